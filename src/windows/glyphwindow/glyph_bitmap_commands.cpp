// The glyph window's background bitmap commands and the EPS import.
#include "windows/glyphwindow/glyph_bitmap_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/frame_messages.h"
#include "controls/panels/field_helpers.h"
#include "formats/eps/eps_file.h"
#include "framework/afx_host.h"
#include "framework/clipboard.h"
#include "framework/file_dialog.h"
#include "framework/settings/options.h"
#include "geometry/fitting/bitmap_tracer.h"
#include "geometry/fitting/pixel_tracer.h"
#include "graphics/picture_files.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "render/glyph_image_outline.h"
#include "windows/fontwindow/chart_questions.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/glyph_change.h"
#include "windows/glyphwindow/tool.h"

// Named, not anonymous: the helpers share a unity build with the other
// commands of the window.
namespace bitmap_commands {

using glyph_change::Changed;
using glyph_change::Shown;
using glyph_change::WillChange;
using glyph_change::WorkLayer;

// The file dialogs' flags and filter sets.
constexpr uint32_t kOpenPictureFlags = 6148, kSavePictureFlags = 6, kOpenEPSFlags = 0x1814;
constexpr const char* kPictureFilter = "140";
constexpr const char* kEPSFilter = "148";

// Null counts as no picture, so the state query can pass the glyph of a window that shows none.
bool HasBitmap(const GLYPH* g) { return g && g->image.HasContent(); }
// The message hook may be unset; the key is then dropped and the command goes on.
void Message(const char* key) {
  if (ChartQuestions().message) ChartQuestions().message(key);
}

// Appends the traced contours (selected) to the glyph as one undo step,
// the glyph's own nodes unselected first; the pixel tracer's outline drops
// the glyph's TrueType data, which no longer fits it.
void AppendTraced(CEditWnd* canvas, CONTOUR* traced, bool dropTrueType) {
  // WillChange comes before the first edit, the clearing of the TrueType data included, so the
  // recorded step holds the glyph as it was.
  GLYPH* g = canvas->glyph;
  WillChange(canvas);
  if (dropTrueType) g->ClearTrueTypeData();
  traced->SelectAll();
  g->InvalidateCaches();
  g->UnselectAll();
  // Only the traced nodes come in selected, so they alone can be moved or deleted right after the
  // command. The caller keeps `traced` and frees it.
  g->AppendNodes(traced, 0, traced->nodeCount);
  Changed(canvas);
}

// Answers the loader's result, or 0 when no glyph is shown or the dialog is dismissed. There is no
// WillChange here, as a second step would be recorded for one load.
int32_t RunOpenBitmap(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas) return 0;
  CFileDialogEx dialog(true, "", "", kOpenPictureFlags, kPictureFilter, AfxGetMainWnd());
  if (const char* folder = GetStoredDirectory("BitmapOpen")) dialog.initialFolder = folder;
  int32_t done = 0;
  if (dialog.DoModal() == 900) {
    const std::string path = dialog.GetPathName();
    // The folder is stored as soon as a file is chosen, so the next dialog starts there even when
    // this picture does not load.
    SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), "BitmapOpen");
    // The checked picture readers; the load records the glyph's undo step.
    done = LoadGlyphPicture(canvas->font, canvas->glyphIndex, canvas->glyph, path.c_str(), WorkLayer(canvas));
    if (done) {
      // The background is switched on in the view, so a picture just loaded is seen even if
      // backgrounds were hidden before. A failed load leaves the view as it was.
      canvas->viewFlags |= kViewBackground;
      Changed(canvas);
    }
  }
  // The focus returns to the glyph window after a cancelled dialog too.
  window->SetFocus();
  return done;
}

// Writes the picture and leaves the glyph alone, hence no WillChange and Changed around it.
int32_t RunSaveBitmap(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || !HasBitmap(canvas->glyph)) return 0;
  CFileDialogEx dialog(false, "pict", "", kSavePictureFlags, kPictureFilter, AfxGetMainWnd());
  if (const char* folder = GetStoredDirectory("BitmapSave")) dialog.initialFolder = folder;
  int32_t done = 0;
  if (dialog.DoModal() == 900) {
    const std::string path = dialog.GetPathName();
    SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), "BitmapSave");
    done = SaveGlyphPicture(path.c_str(), &canvas->glyph->image);
  }
  window->SetFocus();
  return done;
}

int32_t RunCopyBitmap(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || !HasBitmap(canvas->glyph)) return 0;
  // The bytes are made before the clipboard is opened, so a picture that yields none leaves the
  // clipboard's old content in place.
  const std::vector<uint8_t> bytes = GlyphPictureData(&canvas->glyph->image);
  if (bytes.empty()) return 0;
  if (!OpenClipboard(false)) return 0;
  int32_t done = 0;
  if (EmptyClipboard()) {
    SetClipboardBytes(false, ClipFormat(CF_PICT), bytes.data(), bytes.size());
    done = 1;
  }
  CloseClipboard();
  return done;
}

int32_t RunCreateBitmap(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas) return 0;
  const OPTIONS& options = AfxGetOptionsOrDefaults();
  // Checked before WillChange: a size of 0 or less leaves no empty undo step behind.
  if (options.BitmapSize <= 0) return 0;
  WillChange(canvas);
  RenderGlyphIntoImage(canvas->glyph, WorkLayer(canvas), canvas->font, options.BitmapSize, AfxGetOptions());
  canvas->viewFlags |= kViewBackground;
  Changed(canvas);
  return 1;
}

int32_t RunTraceBitmap(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  // While some window holds the mouse capture, as during a drag, the trace is refused, since it
  // would change the nodes under the running action.
  if (!canvas || AFXHost::GetCapture() || !kOutlineTracerOffered) return 0;
  // A null result ends the command before AppendTraced, so a trace that finds nothing records no
  // step.
  std::unique_ptr<CONTOUR> placed = TraceGlyphImageCurves(canvas->glyph, AfxGetOptionsOrDefaults());
  if (!placed) return 0;
  AppendTraced(canvas, placed.get(), false);
  return 1;
}

int32_t RunPixelTrace(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas) return 0;
  std::unique_ptr<CONTOUR> spread = TraceGlyphImagePixels(canvas->glyph);
  if (!spread) return 0;
  // `true` drops the TrueType data, which the curve trace above keeps.
  AppendTraced(canvas, spread.get(), true);
  return 1;
}

// A given glyph wins over `index`, which is then passed on unchecked; with a null glyph the index
// must name one. For example, null and 5 import into glyph 5, while null and -1 answer 0 before a
// dialog opens. The caller has to run Changed on a nonzero answer, because no window is known
// here.
int32_t RunImportEPSDialog(FONT* font, int index, GLYPH* glyph, AFXHost* parent) {
  if (!font) return 0;
  if (!glyph && (index < 0 || !font->GetGlyph(index))) return 0;
  if (!glyph) glyph = font->GetGlyph(index);
  CFileDialogEx dialog(true, "eps", "", kOpenEPSFlags, kEPSFilter, parent);
  dialog.title = FrameText("IDSD_10");
  if (const char* folder = GetStoredDirectory("EPSOpen")) dialog.initialFolder = folder;
  if (dialog.DoModal() != 900) return 0;
  const std::string path = dialog.GetPathName();
  // Stored under its own key, so the EPS folder and the bitmap folders do not move each other.
  SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), "EPSOpen");
  BeginWaitCursor();
  // The checked EPS reader; the import records the glyph's undo step.
  const int read = ImportEPSIntoGlyph(font, index, glyph, path.c_str(), AfxGetOptionsOrDefaults());
  EndWaitCursor();
  if (!read)
    Message("IDS_EPS_PROBLEM01");
  else if (!glyph->IsAnySelected())
    Message("IDSD_VELTRAX_WAS_UNABLE_TO_FIND_ANY_OUTLINE_DATA_IN_THE_IMPORTED_EPS_FILE");
  return read;
}

// True means that the id belongs to this group, not that the command did something: the results of
// the single commands are dropped.
bool RunBitmapCommand(FGEDIT* window, uint32_t id) {
  switch (id) {
    case ID_ACTION_OPENBITMAP:
      RunOpenBitmap(window);
      return true;
    case ID_ACTION_SAVEBITMAP:
      RunSaveBitmap(window);
      return true;
    case ID_ACTION_COPYBITMAP:
      RunCopyBitmap(window);
      return true;
    case ID_ACTION_CREATEBITMAP:
      RunCreateBitmap(window);
      return true;
    case ID_ACTION_TRACEBITMAP:
      RunTraceBitmap(window);
      return true;
    case ID_ACTION_PIXELTRACE:
      RunPixelTrace(window);
      return true;
    case ID_ACTION_OPEN_EPS: {
      CEditWnd* canvas = Shown(window);
      // The checks sit here because RunImportEPSDialog sees only a font and a glyph. The id still
      // counts as handled, so true is answered.
      if (!canvas || AFXHost::GetCapture()) return true;
      if (RunImportEPSDialog(canvas->font, canvas->glyphIndex, canvas->glyph, AfxGetMainWnd())) {
        // Also reached when the file was read but held no outline, as the import answers nonzero
        // then too.
        Changed(canvas);
      }
      window->SetFocus();
      return true;
    }
    default:
      return false;
  }
}

// Answers false for an id of another group and leaves `*enabled` untouched then; `enabled` may be
// null when only the ownership of the id is asked.
bool RunBitmapState(FGEDIT* window, uint32_t id, bool* enabled) {
  CEditWnd* canvas = Shown(window);
  const GLYPH* g = canvas ? canvas->glyph : nullptr;
  bool on = false;
  switch (id) {
    case ID_ACTION_OPENBITMAP:
    case ID_ACTION_CREATEBITMAP:
    case ID_ACTION_OPEN_EPS:
      on = g != nullptr;
      break;
    case ID_ACTION_SAVEBITMAP:
    case ID_ACTION_COPYBITMAP:
      on = HasBitmap(g);
      break;
    case ID_ACTION_TRACEBITMAP:
      on = kOutlineTracerOffered && HasBitmap(g);
      break;
    case ID_ACTION_PIXELTRACE:
      // HasBitmap is false for a null glyph, so `canvas` is read only when there is one. The order
      // of the two tests matters.
      on = HasBitmap(g) && !(canvas->lockFlags & kLockOutline);
      break;
    default:
      return false;
  }
  if (enabled) *enabled = on;
  return true;
}

}  // namespace bitmap_commands

bool GlyphBitmapCommand(FGEDIT* window, uint32_t id) { return bitmap_commands::RunBitmapCommand(window, id); }
bool GlyphBitmapState(FGEDIT* window, uint32_t id, bool* enabled) {
  return bitmap_commands::RunBitmapState(window, id, enabled);
}
int32_t GlyphOpenBitmap(FGEDIT* window) { return bitmap_commands::RunOpenBitmap(window); }
int32_t GlyphSaveBitmap(FGEDIT* window) { return bitmap_commands::RunSaveBitmap(window); }
int32_t GlyphCopyBitmap(FGEDIT* window) { return bitmap_commands::RunCopyBitmap(window); }
int32_t GlyphCreateBitmap(FGEDIT* window) { return bitmap_commands::RunCreateBitmap(window); }
int32_t GlyphTraceBitmap(FGEDIT* window) { return bitmap_commands::RunTraceBitmap(window); }
int32_t GlyphPixelTrace(FGEDIT* window) { return bitmap_commands::RunPixelTrace(window); }
int32_t ImportEPSFromDialog(FONT* font, int index, GLYPH* glyph, AFXHost* parent) {
  return bitmap_commands::RunImportEPSDialog(font, index, glyph, parent);
}
