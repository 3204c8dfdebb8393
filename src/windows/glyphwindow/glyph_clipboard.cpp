// The glyph window's clipboard commands and drops.
#include "windows/glyphwindow/glyph_clipboard.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "base/pack_stream.h"
#include "formats/eps/eps_file.h"
#include "framework/afx_host.h"
#include "framework/clipboard.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "geometry/contours/outline_signature.h"
#include "geometry/editing/node_deletion.h"
#include "geometry/editing/outline_selection.h"
#include "graphics/picture_files.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/glyph_transfer.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_stream.h"
#include "model/glyph/seac_data.h"
#include "windows/fontdialogs/paste_special_dlg.h"
#include "windows/fontwindow/chart_clipboard.h"
#include "windows/fontwindow/chart_questions.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/glyph_change.h"
#include "windows/glyphwindow/tool.h"

namespace {

// The undo kind of a step that changes only the selection.
constexpr uint16_t kClipSelectionUndo = kUndoNoModify;
// The scrap format number of EPS text.
constexpr uint32_t kEPSScrapNumber = 4;
// Paste Special's part bits of the kerning items.
constexpr uint32_t kPartLeftKerning = 0x10;
constexpr uint32_t kPartRightKerning = 0x20;
// Masked out of the dialog's answer by GlyphPasteSpecial, which has a single target.
constexpr uint32_t kPartsByName = 0x4000;

bool OutlineLocked(const CEditWnd* canvas) { return (canvas->lockFlags & kLockOutline) != 0; }
bool Captured() { return AFXHost::GetCapture() != nullptr; }

using glyph_change::Changed;
using glyph_change::WillChange;

// The kinds of the glyph's active handle that Delete removes without a
// selection (a whole node is kind 1): a control point and a segment.
constexpr uint16_t kDeleteNodePoint = 17;
constexpr uint16_t kDeleteSegment = 18;

bool Offers(uint32_t flavour) { return IsClipboardFormatAvailable(false, ClipFormat(flavour)); }
// EPS text may lie in either of two places: under the scrap number or as a pasteboard flavour
// (`true`). GlyphCopyNodes writes both.
bool OffersEPS() {
  return IsClipboardFormatAvailable(false, ClipFormat(kEPSScrapNumber)) ||
         IsClipboardFormatAvailable(true, ClipFormat(kEPSFlavor));
}

// The bytes of a flavour (the clipboard open), or false.
bool ReadBytes(bool pasteboard, const ClipFormat& format, std::vector<uint8_t>* out) {
  if (!IsClipboardFormatAvailable(pasteboard, format)) return false;
  HGLOBAL h = GetClipboardData(pasteboard, format);
  if (!h) return false;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
  // Copied out before the handle is unlocked and freed, as `p` is good only until then.
  out->assign(p, p + GlobalSize(h));
  GlobalUnlock(h);
  GlobalFree(h);
  return true;
}
// One flavour read with its own opening of the clipboard.
bool TakeFlavour(uint32_t flavour, std::vector<uint8_t>* out) {
  // Opens and closes the clipboard itself, so the pastes call it with the clipboard closed.
  if (!OpenClipboard(false)) return false;
  const bool ok = ReadBytes(false, ClipFormat(flavour), out);
  CloseClipboard();
  // An empty flavour counts as missing, so the readers that follow get at least one byte.
  return ok && !out->empty();
}

// Appends the nodes of `c` (all selected) to the shown glyph as one undo
// step, the glyph's own selection cleared first.
void AppendSelected(CEditWnd* canvas, CONTOUR* c) {
  GLYPH* g = canvas->glyph;
  c->SelectAll();
  // Recorded before UnselectAll, so the step still holds the old selection along with the old
  // nodes.
  WillChange(canvas);
  g->UnselectAll();
  g->InvalidateCaches();
  g->AppendNodes(c, 0, c->nodeCount);
  Changed(canvas);
}

// A contour of `layers` layers holding layer `from` of `c` in all of them.
std::unique_ptr<GLYPH> SpreadLayer(const CONTOUR* c, int layers, int from) {
  auto out = std::make_unique<GLYPH>(layers);
  // A `from` outside the contour goes to the nearest layer: 5 of a two-layer contour reads layer
  // 1.
  out->AssignAnyLayers(c, std::clamp(from, 0, c->layers - 1));
  return out;
}

// ---- The five pastes --------------------------------------------------------------------

// A glyph block: the first glyph's nodes, fitted to the font.
int32_t PasteGlyphBlock(CEditWnd* canvas) {
  FONT* font = canvas->font;
  std::vector<uint8_t> bytes;
  if (!TakeFlavour(kGlyphBlockFlavor, &bytes)) return 0;
  int count = 0, layers = 0, tag = 0, token = 0, upm = 0;
  if (!GLYPHTRANSFER::ReadHeader(bytes.data(), int(bytes.size()), &count, &layers, &tag, &token, &upm)) return 0;
  // A one-layer block fits any font, because the doubling below brings it up to the font's count;
  // other unequal counts are refused with a message.
  if (layers != font->LayerCount() && layers != 1) {
    if (ChartQuestions().message) ChartQuestions().message("IDSD_UNEQUAL_LAYERSNUM");
    return 0;
  }
  GLYPHTRANSFER t;
  t.Unpack(int(bytes.size()), bytes.data(), 0, font);
  GLYPH* g = canvas->glyph;
  g->UnselectAll();
  g->InvalidateCaches();
  GLYPH* pasted = t.glyphs.count > 0 ? t.RemapComponents(0, font) : nullptr;
  if (!pasted) return 1;
  // The scaling and doubling work on a copy, so the glyph held by the transfer stays as it was
  // unpacked.
  std::unique_ptr<GLYPH> fitted(new GLYPH(*pasted));
  fitted->SelectAll();
  if (upm > 0 && upm != font->UnitsPerEm()) {
    // A block of 1000 units pasted into a font of 2048 gives r = 2.048, so a coordinate of 500
    // becomes 1024.
    const double r = double(font->UnitsPerEm()) / double(upm);
    fitted->Transform(-1, r, r, 0, 0x5F);
  }
  // One layer becomes 2, then 4. A null from DoubleLayers ends the loop and leaves the count to
  // the test below.
  while (fitted->layers < font->LayerCount()) {
    std::unique_ptr<GLYPH> doubled(fitted->DoubleLayers());
    if (!doubled) break;
    fitted = std::move(doubled);
  }
  // Doubling can overshoot: for a font of 3 layers, 1 becomes 2 and then 4, and no nodes are
  // added. The 1 answered here says that the flavour was dealt with, not that the outline grew.
  if (fitted->layers != g->layers) return 1;
  WillChange(canvas);
  g->AppendNodes(fitted.get(), 0, fitted->nodeCount);
  Changed(canvas);
  return 1;
}

// The clipboard's outline fragment: node records, then the layer they
// were copied from (0 when the data ends before it). False when there is
// none or it does not read.
bool TakeFragment(CONTOUR* read, int32_t* layer) {
  std::vector<uint8_t> bytes;
  if (!TakeFlavour(kNodeSelectionFlavor, &bytes)) return false;
  PACKSTREAM s;
  // The stream reads the vector's bytes in place, so it is detached before the vector goes.
  s.Attach(bytes.data(), int32_t(bytes.size()));
  const bool ok = ReadNodes(*read, s);
  *layer = ok && s.Remaining() > 0 ? s.ReadNumber() : 0;
  s.Detach();
  return ok;
}

int32_t PasteFragment(CEditWnd* canvas) {
  CONTOUR read;
  int32_t layer = 0;
  if (!TakeFragment(&read, &layer) || read.nodeCount == 0) return 1;
  GLYPH* g = canvas->glyph;
  std::unique_ptr<GLYPH> fitted;
  // The fragment must be brought to the glyph's layer count. For a glyph of 4 layers, a fragment
  // of 4 is taken layer by layer, one of 1 is spread over all four, and one of 2 pastes nothing.
  if (read.layers == g->layers) {
    fitted = std::make_unique<GLYPH>(g->layers);
    fitted->CopyNodes(&read);
  } else if (read.layers == 1) {
    fitted = SpreadLayer(&read, g->layers, 0);
  } else if (g->layers == 1 && layer >= 0 && layer < read.layers) {
    // A one-layer glyph takes the layer that was shown at the copy: a four-layer fragment copied
    // from layer 2 gives its layer 2. The number comes from the clipboard, hence the range test
    // before it.
    fitted = SpreadLayer(&read, 1, layer);
  } else {
    return 1;
  }
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  // The preferred paste offset: with 10 and 10, a node copied at (100, 200) lands at (110, 210).
  fitted->ShiftNodes(-1, PackShortPoint(o.PasteX, o.PasteY), 0, -1);
  fitted->SelectAll();
  AppendSelected(canvas, fitted.get());
  return 1;
}

// EPS text, fitted to the font as EditScaleEPS says.
int32_t PasteEPS(CEditWnd* canvas) {
  std::vector<uint8_t> bytes;
  if (!OpenClipboard(false)) return 0;
  // The pasteboard flavour is read only when the scrap gives nothing. Either way the clipboard is
  // closed before the text is parsed.
  const bool ok =
      ReadBytes(false, ClipFormat(kEPSScrapNumber), &bytes) || ReadBytes(true, ClipFormat(kEPSFlavor), &bytes);
  CloseClipboard();
  if (!ok) return 1;
  FONT* font = canvas->font;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const int32_t upm = font->UnitsPerEm();
  int32_t ascender = GetMetricLine(*font, 0, 2);
  // An ascender under a quarter of the em is not used for fitting: at 1000 units, 200 is replaced
  // by 700.
  if (ascender < upm / 4) ascender = upm * 7 / 10;
  int32_t descent = 0, height = 0;
  // With 1 the outline is fitted between descender and ascender: 750 and -250 give a height of
  // 1000 and a shift of -250 below. Other nonzero values fit it from the baseline to the ascender.
  // With 0 the height stays 0 and the em factor scales instead.
  if (o.EditScaleEPS == 1) {
    const int32_t d = GetMetricLine(*font, 0, 3);
    // A descender above the baseline counts as 0, so it cannot shrink the height.
    descent = d < 0 ? d : 0;
    height = ascender - descent;
  } else if (o.EditScaleEPS != 0) {
    height = ascender;
  }
  std::stringbuf in(std::string(bytes.begin(), bytes.end()), std::ios::in);
  std::unique_ptr<CONTOUR> read(ReadEPS(&in, 1, height));
  // Unreadable or empty EPS ends here, before AppendSelected records a step.
  if (!read || read->nodeCount == 0) return 1;
  // Used only without fitting. With an EPSImportScale of 1, a font of 2000 units gives a factor of
  // 2.
  const double factor = o.EditScaleEPS == 0 ? (upm / 1000.0) / EPSImportScale : 1.0;
  std::unique_ptr<GLYPH> work = SpreadLayer(read.get(), canvas->glyph->layers, 0);
  if (factor != 1.0) work->Transform(-1, factor, factor, 0, 0x5F);
  // Done after the scaling, since `descent` is already in the font's units.
  if (descent != 0) work->ShiftNodes(-1, PackShortPoint(0, descent), 0, -1);
  AppendSelected(canvas, work.get());
  return 1;
}

// Components: the same font's glyphs become components of the shown
// glyph; components of another font (or of glyphs this font lacks) come
// as their outlines.
int32_t PasteComponents(FGEDIT* window, CEditWnd* canvas) {
  std::vector<uint8_t> bytes;
  bool several = false;
  // The two flavours differ in their header: the list has a count after the layer number, the
  // single component has none. `several` remembers which one was read.
  if (!TakeFlavour(kOneComponentFlavor, &bytes)) {
    if (!TakeFlavour(kComponentListFlavor, &bytes)) return 0;
    several = true;
  }
  FONT* font = canvas->font;
  GLYPH* g = canvas->glyph;
  PACKSTREAM s;
  s.Attach(bytes.data(), int32_t(bytes.size()));
  // The numbers are read in the order of the block's header; changing the order shifts everything
  // read after it.
  const int32_t format = s.ReadNumber();
  const int32_t token = s.ReadNumber();
  const int32_t sourceUnits = s.ReadNumber();
  const int32_t layers = s.ReadNumber();
  int32_t count = several ? s.ReadNumber() : 1;
  // The layer count is bounded before the loops below use it to index the 16 shift and scale slots
  // of a component. A refusal comes before WillChange and so leaves no step.
  if (!s.IsWithinLimit() || format != 0 || sourceUnits <= 0 || layers < 1 || layers > 16 || count < 0) {
    s.Detach();
    return 1;
  }
  // Every component takes at least a few bytes: a count beyond them is
  // not believed.
  count = std::min(count, s.Remaining());
  // Component references hold only if this is the target font itself; with any other answer the
  // outlines are pasted.
  const FONT* source = OpenFontOfBlock(uint32_t(token));
  const double factor = double(font->UnitsPerEm()) / double(sourceUnits);
  // A blend has a negative layer and takes layer 0.
  const int32_t master = std::max(canvas->drawParams.layer, 0);
  // One step covers the whole loop, however many components follow; the matching End is after it.
  WillChange(canvas);
  std::vector<int32_t> added;
  bool outlinePasted = false;
  for (int32_t k = 0; k < count; ++k) {
    char name[256];
    s.ReadString(name, sizeof name);
    SEACDATA r;
    CONTOUR outline;
    // Data that ends early or does not read stops the loop; the components handled before it stay.
    if (!ReadSeacData(r, s, layers) || !ReadNodes(outline, s) || !s.IsWithinLimit()) break;
    int base = -1;
    // The base glyph is found by its name, and `r.index` is set from that, so the stored index
    // need not still be right. An empty name goes to the outline branch.
    if (source == font && name[0] && font->FindGlyphByName(name, &base, 1) && base >= 0) {
      for (int l = 0; l < layers; ++l) {
        // Rounds to the nearest unit with halves going down: 10.6 gives 11, 10.5 gives 10 and
        // -10.5 gives -11.
        r.shift[l] = PackShortPoint(int16_t(std::ceil(PackedX(r.shift[l]) * factor - 0.5)),
                                    int16_t(std::ceil(PackedY(r.shift[l]) * factor - 0.5)));
        r.scale[l][0] *= factor;
        r.scale[l][1] *= factor;
      }
      r.index = base;
      // The component list is made on demand, as a glyph without components may have none.
      if (!g->components) g->components = new EXARRAY<SEACDATA>;
      if (layers != g->layers) {
        // With unequal layer counts one source layer serves all masters: the shown one, or the
        // last one there is, so master 3 of a two-layer block reads layer 1. The loop may
        // overwrite in place because slot `from` is written with its own value.
        const int from = std::min(master, layers - 1);
        for (int l = 0; l < 16; ++l) {
          r.shift[l] = r.shift[from];
          r.scale[l][0] = r.scale[from][0];
          r.scale[l][1] = r.scale[from][1];
        }
      }
      // Taken before the Append, when the count is still the index the new component will get:
      // with 2 present, it is 2.
      added.push_back(g->components->count);
      g->components->Append(&r, 1);
      continue;
    }
    // The outline instead, in the glyph's masters.
    std::unique_ptr<GLYPH> work;
    if (outline.layers == g->layers) {
      work = std::make_unique<GLYPH>(g->layers);
      work->CopyNodes(&outline);
    } else {
      work = SpreadLayer(&outline, g->layers, std::min(master, outline.layers - 1));
    }
    // Scaled before the nodes are appended, so the glyph's own nodes are not touched by the
    // factor.
    if (factor != 1.0) work->Transform(-1, factor, factor, 0, 0x5F);
    work->SelectAll();
    g->UnselectAll();
    g->AppendNodes(work.get(), 0, work->nodeCount);
    outlinePasted = true;
  }
  s.Detach();
  // Changed is not used here because the canvas is painted at once, before the windows are told.
  g->InvalidateCaches();
  canvas->Invalidate();
  canvas->UpdateWindow();
  GLYPHCHANGE::End(canvas->font, canvas->glyphIndex, canvas);
  // The component tool comes up only if everything arrived as components. As soon as one outline
  // was pasted, the current tool stays.
  if (!outlinePasted && !added.empty()) {
    TOOL* tool = canvas->currentTool;
    // A component tool already in use just gets the new selection; otherwise one is made on the
    // first added component, and the window is told of the tool change.
    if (!tool || tool->kind != kToolKindComponent) {
      if (TOOL* made = MakeTool(ToolMakerKind::kComponent, canvas, tool, added.front(), kNoToolPoint)) {
        canvas->SetCurrentTool(made);
        made->SelectComponents(added.data(), int32_t(added.size()));
        window->NotifyToolChanged();
      }
    } else {
      tool->SelectComponents(added.data(), int32_t(added.size()));
    }
  }
  return 1;
}

// A picture on the clipboard as the glyph's background (PICT data without
// a file's 512-byte header). The load is one change of the glyph, its step
// recorded here or (`announce` false) by the caller already.
int32_t PastePicture(CEditWnd* canvas, bool announce = true) {
  std::vector<uint8_t> bytes;
  if (!TakeFlavour(CF_PICT, &bytes)) return 0;
  // The scope cannot be copied and its constructor is chosen at run time, hence the optional. It
  // ends on return, after the view flag is set, so the redraw takes in the background. Taking the
  // data first means that a clipboard without a picture starts no change.
  std::optional<glyph_change::CanvasChange> change;
  if (announce)
    change.emplace(canvas);
  else
    change.emplace(GLYPHCHANGE::kBegun, canvas);
  const int32_t done = LoadGlyphPictureData(canvas->font, canvas->glyphIndex, canvas->glyph, bytes.data(), bytes.size(),
                                            glyph_change::WorkLayer(canvas));
  if (done) canvas->viewFlags |= kViewBackground;
  return done ? 1 : 0;
}

// The shown glyph's kerning with the glyph of `source`'s name (Paste
// Special's kerning items).
void PasteKerning(FONT* font, GLYPH* shown, int32_t shownIndex, const GLYPH* source, uint32_t parts) {
  int n = -1;
  // The source glyph comes from a block, so its kerning is looked up through the glyph of the same
  // name in this font. Without one, nothing is changed.
  if (!source || !source->name || !font->FindGlyphByName(source->name, &n, 1) || n < 0) return;
  const int layers = font->LayerCount();
  if (parts & kPartLeftKerning) {
    for (int i = 0; i < font->GlyphCount(); ++i) {
      // Every glyph that kerns with `n` on its right gets the same values with the shown glyph. If
      // A has -80 with V and V is pasted into W, A gets -80 with W.
      GLYPH* left = font->GetGlyph(i);
      if (!left) continue;
      const int withN = left->FindKerningPair(n);
      if (withN < 0) continue;
      // All layers are read before the first SetKerningPair, since `withN` is a position in the
      // list that this call writes.
      std::vector<int> values;
      for (int l = 0; l < layers; ++l) values.push_back(left->GetKerningValue(withN, l, nullptr));
      for (int l = 0; l < layers; ++l) left->SetKerningPair(shownIndex, values[size_t(l)], l, false, nullptr);
    }
  }
  if (parts & kPartRightKerning) {
    const GLYPH* from = font->GetGlyph(n);
    // Pasting a glyph onto itself must stop here, or ClearKerning would wipe the very pairs about
    // to be copied.
    if (from && from != shown) {
      shown->ClearKerning();
      for (int k = 0; k < from->KerningPairCount(); ++k)
        for (int l = 0; l < layers; ++l)
          shown->SetKerningPair(from->kernRight.data[k], from->GetKerningValue(k, l, nullptr), l, false, nullptr);
    }
  }
}

}  // namespace

// ---- The background image -----------------------------------------------------------------

// The picture goes onto the clipboard as PastePicture reads it back.
bool CEditWnd::CopyImageToClipboard() {
  if (!HasGlyph() || !glyph->image.HasContent()) return false;
  const std::vector<uint8_t> bytes = GlyphPictureData(&glyph->image);
  if (bytes.empty() || !OpenClipboard(false)) return false;
  const bool emptied = EmptyClipboard();
  if (emptied) SetClipboardBytes(false, ClipFormat(CF_PICT), bytes.data(), bytes.size());
  CloseClipboard();
  return emptied;
}

bool CEditWnd::PasteImageFromClipboard(bool announce) { return HasGlyph() && PastePicture(this, announce) != 0; }

bool CEditWnd::ClipboardHasPicture() { return Offers(CF_PICT); }

// ---- Copy, cut and paste ------------------------------------------------------------------

std::unique_ptr<CONTOUR> ClipboardOutline(int32_t layers) {
  auto read = std::make_unique<CONTOUR>();
  int32_t layer = 0;
  // Stricter than PasteFragment: the layer counts must be equal, nothing is spread and the stored
  // layer is ignored.
  if (!TakeFragment(read.get(), &layer) || read->nodeCount == 0 || read->layers != layers) return nullptr;
  return read;
}

int32_t GlyphCopyNodes(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  // From here on each way out has to close the clipboard.
  if (!canvas || Captured() || !OpenClipboard(false)) return 0;
  if (!EmptyClipboard()) {
    CloseClipboard();
    return 0;
  }
  std::unique_ptr<CONTOUR> copy(CopySelection(canvas->glyph, 1));
  if (!copy) {
    CloseClipboard();
    return 0;
  }
  const int32_t layer = glyph_change::WorkLayer(canvas);
  PACKSTREAM s;
  s.Create(30000);
  s.grow = 1;
  WriteNodes(*copy, s);
  // The layer goes after the nodes, where TakeFragment looks for it.
  s.WriteNumber(layer);
  SetClipboardBytes(false, ClipFormat(uint32_t(kNodeSelectionFlavor)), s.start, size_t(s.GetLength()));
  // WriteEPS takes a glyph, so the copied contour is put into a temporary one.
  GLYPH asGlyph(copy->layers);
  asGlyph.CopyNodes(copy.get());
  std::stringbuf eps;
  // If no EPS can be written, the node fragment alone stays on the clipboard and the copy still
  // counts.
  if (WriteEPS(&eps, canvas->font, &asGlyph, layer, AfxGetOptionsOrDefaults())) {
    const std::string text = eps.str();
    SetClipboardBytes(false, ClipFormat(kEPSScrapNumber), text.data(), text.size());
    SetClipboardBytes(true, ClipFormat(kEPSFlavor), text.data(), text.size());
  }
  CloseClipboard();
  return 1;
}

int32_t GlyphCutNodes(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  // The lock is tested after the copy, so Cut on a locked outline still fills the clipboard but
  // removes nothing and answers 0. GlyphCopyNodes also covers the mouse capture.
  if (!canvas || !GlyphCopyNodes(window) || OutlineLocked(canvas)) return 0;
  WillChange(canvas);
  const int32_t layer = glyph_change::WorkLayer(canvas);
  CutSelection(canvas->glyph, &layer);
  canvas->glyph->InvalidateCaches();
  window->SendMessage(kMsgUpdateProperties, 0, reinterpret_cast<LPARAM>(canvas));
  Changed(canvas);
  return 1;
}

int32_t GlyphDeleteSelection(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  // Works only with tool kind 0; with another tool active the nodes stay.
  if (!canvas || Captured() || OutlineLocked(canvas) || canvas->GetToolKind() != 0) return 0;
  GLYPH* g = canvas->glyph;
  // A selection goes before the active handle: the handle is deleted only when nothing is
  // selected.
  const bool selection = g->IsAnySelected();
  if (!selection && !g->HasActiveHandle()) return 0;
  {
    // The inner block ends the change, with its redraw and notice, before the properties message
    // is sent below.
    glyph_change::CanvasChange change(canvas);
    DRAWPARAMS* params = &canvas->drawParams;
    if (selection) {
      // The shape is kept by merging the curves around each node, unless
      // the preference asks to leave the contours open where they were.
      if (AfxGetOptionsOrDefaults().EditDeleteAlt)
        CutSelectedNodes(g, params);
      else
        DeleteSelectedNodes(g);
    } else if (g->secondKind == kDeleteSegment) {
      CutSegmentBefore(g, params, g->secondNode);
    } else {
      // A node, or one of its control points (parts 1 and 2).
      g->DeleteNode(params, g->secondNode, g->secondKind == kDeleteNodePoint ? g->secondValue : 0);
    }
    // The handle names a node by its index, which after the deletion may be gone or belong to
    // another node.
    g->ResetHandle();
    g->InvalidateCaches();
  }
  window->SendMessage(kMsgUpdateProperties, 0, reinterpret_cast<LPARAM>(canvas));
  return 1;
}

bool GlyphCanPaste(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  // Opens the clipboard itself, so it is called with the clipboard closed. Pictures are left out
  // on purpose of the list below: GlyphPaste tries them when this answers false.
  if (!canvas || OutlineLocked(canvas) || !OpenClipboard(false)) return false;
  const bool can = Offers(kNodeSelectionFlavor) || OffersEPS() || Offers(kOneComponentFlavor) ||
                   Offers(kComponentListFlavor) || Offers(kGlyphBlockFlavor);
  CloseClipboard();
  return can;
}

int32_t GlyphPaste(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas || Captured()) return 0;
  // False also comes from a locked outline, so a picture can still be pasted as the background
  // then.
  if (!GlyphCanPaste(window)) return PastePicture(canvas);
  if (!OpenClipboard(false)) return 0;
  // All flavours are asked in one opening, which is closed again because each paste opens the
  // clipboard for itself.
  const bool block = Offers(kGlyphBlockFlavor), fragment = Offers(kNodeSelectionFlavor), eps = OffersEPS();
  const bool components = Offers(kOneComponentFlavor) || Offers(kComponentListFlavor);
  CloseClipboard();
  // The order is a preference. GlyphCopyNodes offers its nodes as EPS too, and returning after the
  // fragment keeps them from being pasted twice. EPS and components can both run; the answer is
  // then that of the components.
  if (block) return PasteGlyphBlock(canvas);
  if (fragment) return PasteFragment(canvas);
  int32_t result = 1;
  if (eps) result = PasteEPS(canvas);
  if (components) result = PasteComponents(window, canvas);
  return result;
}

int32_t GlyphCopyGlyph(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas || !OpenClipboard(false)) return 0;
  if (!EmptyClipboard()) {
    CloseClipboard();
    return 0;
  }
  // A copy is decomposed, so the record carries outlines in place of references to this font's
  // glyphs, and the shown glyph keeps its components.
  GLYPH copy(*canvas->glyph);
  copy.Decompose(canvas->font->glyphs, 7);
  PACKSTREAM s;
  s.Create(30000);
  s.grow = 1;
  WriteGlyphParts(copy, s);
  SetClipboardBytes(false, ClipFormat(uint32_t(kOneGlyphFlavor)), s.start, size_t(s.GetLength()));
  CloseClipboard();
  return 1;
}

int32_t GlyphPasteGlyph(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas || Captured() || OutlineLocked(canvas)) return 0;
  std::vector<uint8_t> bytes;
  if (!TakeFlavour(kOneGlyphFlavor, &bytes)) return 0;
  PACKSTREAM s;
  s.Attach(bytes.data(), int32_t(bytes.size()));
  // Made with one layer; the count compared below is the one found after reading the data.
  auto pasted = std::make_unique<GLYPH>(1);
  const int ok = ReadGlyphParts(*pasted, s);
  s.Detach();
  // The glyph replaces one of the font's, so its layers must match exactly. The test precedes
  // WillChange, so a refusal records nothing.
  if (!ok || pasted->layers != canvas->glyph->layers) return 0;
  FONT* font = canvas->font;
  const int32_t index = canvas->glyphIndex;
  WillChange(canvas);
  pasted->ClearTrueTypeCaches();
  GLYPH* old = canvas->glyph;
  // The pasted glyph takes over the slot's identity: an A pasted into B keeps B's name and
  // Unicodes. Both are taken from `old` before it is deleted.
  pasted->CopyUnicodes(old);
  pasted->SetName(old->name, false);
  // The tools read the canvas's glyph at each event: the canvas takes the
  // new one before anything runs again.
  font->glyphs->data[index] = pasted.release();
  delete old;
  // Cleared because it still points to the deleted glyph; SelectGlyph must not meet that pointer.
  canvas->glyph = nullptr;
  window->SelectGlyph(index);
  canvas->Invalidate();
  // Uses the font and index saved before the selection was renewed, so the end names the same
  // glyph as the beginning.
  GLYPHCHANGE::End(font, index, canvas);
  return 1;
}

int32_t GlyphPasteSpecial(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas || Captured()) return 0;
  FONT* font = canvas->font;
  std::vector<uint8_t> bytes;
  if (!TakeFlavour(kGlyphBlockFlavor, &bytes)) return 0;
  int count = 0, layers = 0, tag = 0, token = 0, upm = 0;
  if (!GLYPHTRANSFER::ReadHeader(bytes.data(), int(bytes.size()), &count, &layers, &tag, &token, &upm)) return 0;
  // A one-layer block is refused here for a font with more layers, unlike in PasteGlyphBlock, as
  // nothing is doubled.
  if (layers != font->LayerCount()) {
    if (ChartQuestions().message) ChartQuestions().message("IDSD_UNEQUAL_LAYERSNUM");
    return 0;
  }
  if (tag != 0) {
    if (ChartQuestions().message) ChartQuestions().message("IDSD_PASTE_SPECIAL_IS_AVAILABLE_ONLY_IF");
    return 0;
  }
  // May be null when that font is not open; the source index is then -1 and the source glyph list
  // null.
  const FONT* source = OpenFontOfBlock(uint32_t(token));
  uint32_t parts = 0;
  // The dialog's choice of targets by name is the font window's; here the
  // shown glyph is the target.
  if (!ChartQuestions().pasteSpecialParts || !ChartQuestions().pasteSpecialParts(source == font, &parts) ||
      (parts &= ~kPartsByName) == 0)
    return 0;
  WillChange(canvas);
  GLYPHTRANSFER t;
  t.Unpack(int(bytes.size()), bytes.data(), 0, font);
  if (t.glyphs.count == 0 || !t.glyphs.data[0]) return 0;
  GLYPH* pasted = t.RemapComponents(0, font);
  if (upm > 0 && upm != font->UnitsPerEm()) {
    const double r = double(font->UnitsPerEm()) / double(upm);
    pasted->Transform(-1, r, r, 0, 95);
  }
  GLYPH* shown = canvas->glyph;
  // The block stores chart cells, which the source font turns into glyph indexes.
  const int sourceIndex = source && t.positions.count > 0 ? source->CellToGlyphIndex(t.positions.data[0]) : -1;
  shown->CopyParts(pasted, parts, sourceIndex, font->glyphs, source ? source->glyphs : nullptr, 0, 0,
                   AfxGetOptionsOrDefaults());
  // Kept apart from CopyParts because the left pairs belong to other glyphs of the font.
  if (parts & (kPartLeftKerning | kPartRightKerning)) PasteKerning(font, shown, canvas->glyphIndex, pasted, parts);
  shown->InvalidateCaches();
  Changed(canvas);
  window->SendMessage(kMsgUpdateProperties, 0, reinterpret_cast<LPARAM>(canvas));
  return 1;
}

int32_t GlyphInsertNodes(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas || Captured() || OutlineLocked(canvas)) return 0;
  GLYPH* g = canvas->glyph;
  // The clipboard's nodes take the place of the selected ones, so there has to be a selection.
  if (g->nodeCount == 0 || !g->IsAnySelected()) return 0;
  CONTOUR read;
  int32_t layer = 0;
  if (!TakeFragment(&read, &layer) || read.layers != g->layers) return 0;
  WillChange(canvas);
  if (!ReplaceSelectedNodes(g, &read)) return 0;
  Changed(canvas);
  return 1;
}

int32_t GlyphSelectAll(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas || Captured()) return 0;
  GLYPH* g = canvas->glyph;
  // Nodes come first: components are selected only in a glyph that has no nodes.
  if (g->nodeCount > 0) {
    // The step is optional by preference, while Changed below runs in both cases for the redraw
    // and the notice.
    if (AfxGetOptionsOrDefaults().EditUndoSelection) WillChange(canvas, kClipSelectionUndo);
    g->SelectAll();
    g->ResetHandle();
    Changed(canvas);
    window->SendMessage(kMsgUpdateProperties, 0, reinterpret_cast<LPARAM>(canvas));
    return 1;
  }
  if (g->components && g->components->count > 0) {
    std::vector<int32_t> all;
    for (int32_t i = 0; i < g->components->count; ++i) all.push_back(i);
    TOOL* tool = canvas->currentTool;
    if (tool && tool->kind == kToolKindComponent) return tool->SelectComponents(all.data(), int32_t(all.size()));
    TOOL* made = MakeTool(ToolMakerKind::kComponent, canvas, tool, 0, kNoToolPoint);
    if (!made) return 0;
    canvas->SetCurrentTool(made);
    made->SelectComponents(all.data(), int32_t(all.size()));
    window->NotifyToolChanged();
    return 1;
  }
  return 0;
}

int32_t GlyphEditComponents(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas || (canvas->lockFlags & kLockComponents)) return 0;
  const GLYPH* g = canvas->glyph;
  // Started only from tool kind 0, and with the first component, which the count test guarantees
  // to exist.
  if (!g->components || g->components->count == 0 || canvas->GetToolKind() != 0) return 0;
  TOOL* made = MakeTool(ToolMakerKind::kComponent, canvas, canvas->currentTool, 0, kNoToolPoint);
  if (!made) return 0;
  canvas->SetCurrentTool(made);
  window->NotifyToolChanged();
  return 1;
}

// ---- Drops --------------------------------------------------------------------------------

void GlyphDragEnded(FGEDIT* window, AFXHost* source) {
  // Kept until the next GlyphDrop, which uses it to find the font the drag came from.
  if (window) window->dragSource = source;
}

int32_t GlyphDrop(FGEDIT* window, int32_t kind, intptr_t value) {
  if (!window || !window->canvas) return 0;
  AFXHost* source = window->dragSource;
  // Forgotten at once, so a later drop without a source does not take this one.
  window->dragSource = nullptr;
  FONT* sourceFont = nullptr;
  int32_t sourceIndex = -1;
  // The source window may have closed since the drag, hence the test before a message is sent to
  // it.
  if (source && AfxIsLiveHost(source)) {
    sourceIndex = int32_t(source->SendMessage(kMsgQueryFontIndex, 0, 0));
    sourceFont = reinterpret_cast<FONT*>(SendToMainWindow(kMsgQueryFontByIndex, WPARAM(sourceIndex), 0));
  }
  const bool command = IsCommandKeyDown();
  // A component can refer only to a glyph of its own font, so a Command drop from another font
  // beeps. A plain drop moves the window to that font.
  if (sourceFont && sourceFont != window->GetFont()) {
    if (command) {
      SysBeep(1);
      return 0;
    }
    window->SetFontIndex(sourceIndex);
  }
  // Asked again because the window may have changed its font just above.
  FONT* font = window->GetFont();
  if (!font) return 0;
  CEditWnd* canvas = window->canvas;
  // Here `value` is the index of a kerning class, and the first member of the class is shown.
  if (kind == 5) {
    if (value < 0 || value >= font->classes.count || !font->classes.data[value]) return 0;
    EXARRAY<int> members;
    font->ParseKerningClass(members, font->classes.data[value]);
    if (members.count == 0) return 0;
    window->SelectGlyph(members.data[0]);
    return 1;
  }
  // Kind 2 carries a chart cell, the others a glyph index; both are checked against the font
  // before use.
  const int32_t index = kind == 2 ? font->CellToGlyphIndex(int32_t(value)) : int32_t(value);
  if (index < 0 || index >= font->GlyphCount() || !font->GetGlyph(index)) return 0;
  if (command && (kind == 2 || kind == 3) && canvas->HasGlyph() && canvas->font == font) {
    GLYPH* g = canvas->glyph;
    // This first AddComponent call only asks whether the component is possible, so a refusal beeps
    // before a step is recorded. The second call adds it. A glyph is not offered to itself.
    if (index == canvas->glyphIndex || !g->AddComponent(&canvas->drawParams, index, font->glyphs, nullptr, 2)) {
      SysBeep(1);
      return 0;
    }
    WillChange(canvas);
    uint32_t positions[16] = {};
    Point p;
    GetCursorPos(&p);
    canvas->ScreenToClient(&p);
    // With Option held the mouse position is not used: null is passed for the positions.
    const bool option = IsOptionDown();
    // The same point goes into all 16 slots, so the component lands at one place in every master.
    for (uint32_t& q : positions) q = PackShortPoint(p.h, p.v);
    // The positions are in canvas coordinates, so the view map is set before the call that
    // receives them.
    canvas->drawParams.viewmap = &canvas->viewMap;
    g->AddComponent(&canvas->drawParams, index, font->glyphs, option ? nullptr : positions, 0);
    Changed(canvas);
    return 1;
  }
  window->SelectGlyph(index);
  return 1;
}

// ---- The command table's entries ----------------------------------------------------------

bool GlyphClipboardCommand(FGEDIT* window, uint32_t id) {
  // True says only that the id is one of these; a command that refused to run answers true as
  // well.
  switch (id) {
    case ID_EDIT_COPY:
    case ID_ACTION_COPY:
      GlyphCopyNodes(window);
      return true;
    case ID_EDIT_CUT:
    case ID_ACTION_CUT:
      GlyphCutNodes(window);
      return true;
    case ID_EDIT_DELETE:
    case ID_ACTION_DELETE:
      GlyphDeleteSelection(window);
      return true;
    case ID_EDIT_PASTE:
    case ID_ACTION_PASTE:
      GlyphPaste(window);
      return true;
    case ID_ACTION_COPYGLYPH:
    case ID_EDIT_COPYGLYPH:
      GlyphCopyGlyph(window);
      return true;
    case ID_ACTION_PASTEGLYPH:
      GlyphPasteGlyph(window);
      return true;
    case ID_EDIT_PASTE_SPECIAL:
      GlyphPasteSpecial(window);
      return true;
    case ID_EDIT_INSERT:
      GlyphInsertNodes(window);
      return true;
    case ID_EDIT_SELECT_ALL:
    case ID_ACTION_SELECTALL:
      GlyphSelectAll(window);
      return true;
    case ID_ACTION_EDITCOMPOSITE:
      GlyphEditComponents(window);
      return true;
    default:
      return false;
  }
}

bool GlyphClipboardState(FGEDIT* window, uint32_t id, bool* enabled) {
  CEditWnd* canvas = glyph_change::Shown(window);
  const GLYPH* g = canvas ? canvas->glyph : nullptr;
  // Opens the clipboard for each question, so the cases below test the glyph and the lock first
  // and often need not ask.
  auto offered = [](uint32_t flavour) {
    if (!OpenClipboard(false)) return false;
    const bool there = Offers(flavour);
    CloseClipboard();
    return there;
  };
  bool on = false;
  switch (id) {
    case ID_EDIT_COPY:
    case ID_ACTION_COPY:
    case ID_EDIT_CUT:
    case ID_ACTION_CUT:
      // The lock is not asked, in keeping with Cut still copying from a locked outline.
      on = g && g->IsAnySelected();
      break;
    case ID_EDIT_DELETE:
    case ID_ACTION_DELETE:
      on = g && !OutlineLocked(canvas) && canvas->GetToolKind() == 0 && (g->IsAnySelected() || g->HasActiveHandle());
      break;
    case ID_EDIT_PASTE:
    case ID_ACTION_PASTE:
      // The same two ways as in GlyphPaste, so a picture enables Paste even on a locked outline.
      on = GlyphCanPaste(window) || (g && offered(CF_PICT));
      break;
    case ID_ACTION_COPYGLYPH:
    case ID_EDIT_COPYGLYPH:
      on = g != nullptr;
      break;
    case ID_ACTION_PASTEGLYPH:
      on = g && !OutlineLocked(canvas) && offered(kOneGlyphFlavor);
      break;
    case ID_EDIT_PASTE_SPECIAL:
      on = g && offered(kGlyphBlockFlavor);
      break;
    case ID_EDIT_INSERT:
      on = g && !OutlineLocked(canvas) && g->IsAnySelected() && offered(kNodeSelectionFlavor);
      break;
    case ID_EDIT_SELECT_ALL:
    case ID_ACTION_SELECTALL:
      on = g && (g->nodeCount > 0 || (g->components && g->components->count > 0));
      break;
    case ID_ACTION_EDITCOMPOSITE:
      on = g && !(canvas->lockFlags & kLockComponents) && g->components && g->components->count > 0 && !g->maskShown &&
           canvas->GetToolKind() == 0;
      break;
    default:
      // `*enabled` stays untouched for an id of another group.
      return false;
  }
  if (enabled) *enabled = on;
  return true;
}
