// The glyphs' stored bitmaps in the hinting tool: importing a BDF strike
// into the font's glyphs.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "controls/panels/field_helpers.h"
#include "controls/panels/msg_dlg.h"
#include "formats/legacy/bdf_font.h"
#include "formats/sfnt/tt_import.h"
#include "framework/afx_host.h"
#include "framework/file_dialog.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_stream.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_events.h"
#include "platform/file_access.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/hinting/tt_tool.h"

namespace {

// The choice rests on the path's extension alone, not on the file's content, so "A.BDF" and
// "a.bdf" both count. The lambda takes unsigned char because tolower is undefined for negative
// values other than EOF.
bool IsBdf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return extension == ".bdf";
}

}  // namespace

// Gives an index into the glyph's bitmaps, or -1 when no glyph is open or FindBitmap reports none.
// The test for a glyph lets callers ask before they have checked canvas->glyph themselves.
int32_t TTTOOL::StoredBitmap(int32_t size) const { return canvas->glyph ? FindBitmap(*canvas->glyph, size) : -1; }

// Called by ImportBitmapFile for paths without the BDF extension, after it has checked that there
// is a font. Failure returns -1 with a string key in message, which may be null.
int32_t TTTOOL::ImportEmbeddedBitmaps(const std::string& path, bool replace, std::string* message) {
  FONT* font = canvas->font;
  vx::TT_IMPORTER importer(path.c_str());
  if (importer.abortCode) {
    if (message) *message = "IDSD_OPEN_FAILED";
    return -1;
  }
  // Each glyph's step begins before its first bitmap; a file without
  // strikes for the font's glyphs makes no step and leaves it unmarked.
  GLYPHCHANGES changes(font, font->GlyphCount());
  std::vector<int> changed;
  // The callback is told of each glyph as its step begins, and the index is kept because the
  // matching End has to wait until the importer has returned.
  const int done = importer.ImportTrueTypeBitmaps(font, replace ? 1 : 0, [&](int index) {
    changes.Begin(index);
    changed.push_back(index);
  });
  for (int index : changed) changes.End(index);
  changes.Finish();
  if (!done) {
    if (message) *message = "IDSD_TTH_NO_EMBEDDED_BITMAPS";
    return -1;
  }
  // The views are redrawn only when a glyph was touched; a successful import that reported none
  // leaves them as they are.
  if (!changed.empty()) {
    canvas->Invalidate();
    UpdateOptionsBitmap();
    if (previewPanel) previewPanel->area.Invalidate();
  }
  return 0;
}

// Returns 0 on success, -1 or a BDF reader code on failure. The replace flag reaches only the
// embedded-bitmap route: a BDF strike takes the place of a stored bitmap of the same ppem whatever
// the flag says.
int32_t TTTOOL::ImportBitmapFile(const std::string& path, std::string* message, bool replace) {
  FONT* font = canvas->font;
  if (!font) return -1;
  std::ifstream in;
  if (!vx::OpenUserStream(in, path, vx::kFontFileLimit)) {
    if (message) *message = "IDSD_OPEN_FAILED";
    return -1;
  }
  if (!IsBdf(path)) return ImportEmbeddedBitmaps(path, replace, message);
  int code = 0;
  std::unique_ptr<BDFFONT> bdf(ReadBDFFont(in, &code));
  if (code != 0 || !bdf) {
    if (message) *message = BDFErrorText(code ? code : kBdfBadLine);
    return code ? code : kBdfBadLine;
  }
  const int32_t size = bdf->PixelSize();
  // The size is stored as a 16-bit ppem, so it must lie in 1 to 65535. The test comes before any
  // glyph is changed, so a refused strike leaves the font as it was.
  if (size <= 0 || size > 0xFFFF) {
    if (message) *message = BDFErrorText(kBdfBadLine);
    return kBdfBadLine;
  }
  GLYPHCHANGES changes(font, int(bdf->glyphs.size()));
  char name[256];
  for (const std::unique_ptr<BDFGLYPH>& b : bdf->glyphs) {
    if (!b->bitmap || b->width == 0 || b->height == 0) continue;
    const int32_t unicode = GetBDFGlyphCode(b.get(), name, sizeof name);
    int index = -1;
    // A usable code decides the lookup; a negative code or 0xFFFF falls back to the name. If
    // neither finds a glyph, index stays -1 and the bitmap is skipped.
    if (unicode >= 0 && unicode != 0xFFFF)
      index = font->FindGlyphByUnicode(uint32_t(unicode));
    else if (*name)
      font->FindGlyphByName(name, &index, 1);
    if (index < 0 || index >= font->GlyphCount()) continue;
    GLYPH* g = font->GetGlyph(index);
    if (!g) continue;
    changes.Begin(index);
    auto* image = new IMAGE;
    image->Allocate(b->width, b->height);
    image->Clear(0);
    // The BDF rows run from the top; the image's rows from the bottom.
    for (int y = 0; y < b->height; ++y) {
      // Rows are rowBytes apart and pixels are packed with the leftmost in the high bit. For x =
      // 10 the byte is row[1] and the shift is 5, which picks the third bit from the left.
      const uint8_t* row = b->bitmap + size_t(y) * size_t(b->rowBytes);
      for (int x = 0; x < b->width; ++x)
        if ((row[x >> 3] >> (7 - (x & 7))) & 1) image->SetPixel(x, b->height - 1 - y, 1);
    }
    GLYPHBITMAP* record = nullptr;
    for (int i = 0; i < g->bitmaps.count && !record; ++i)
      if (g->bitmaps.data[i].ppem == size) record = g->bitmaps.GetAt(i);
    // A record of the same ppem is reused and its old image freed, since the pointer is
    // overwritten below. Otherwise the element at index count is requested, which appends, and is
    // reset before its fields are filled.
    if (record) {
      delete record->image;
    } else {
      record = g->bitmaps.GetAt(g->bitmaps.count);
      *record = GLYPHBITMAP{};
    }
    record->ppem = uint16_t(size);
    record->xOffset = b->xOffset;
    record->yOffset = b->yOffset;
    record->image = image;
    // The BDF advance may be negative while the field is unsigned, so -3 is stored as 0 instead of
    // wrapping round to 65533.
    record->advance = uint16_t(std::clamp<int32_t>(b->dWidth, 0, 0xFFFF));
    changes.End(index);
  }
  changes.Finish();
  // Brings the tool to the imported size so the new bitmaps can be seen. SetPPM clamps to 2 to
  // 128, so a strike of 200 is stored at 200 while the tool shows 128.
  SetPPM(size);
  canvas->Invalidate();
  return 0;
}

void TTTOOL::RunImportBitmaps() {
  CFileDialogEx dialog(true, "bdf", "", 0x1004, "156", frameWindow ? frameWindow : AfxGetMainWnd());
  if (const char* folder = GetStoredDirectory("BitmapFonts")) dialog.initialFolder = folder;
  if (dialog.DoModal() != 900) return;
  const std::string path = dialog.GetPathName();
  // Just the folder of a BDF file is remembered; picking a font file leaves the stored
  // "BitmapFonts" folder alone.
  if (IsBdf(path)) SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), "BitmapFonts");
  std::string message;
  // The modifier keys are read after the dialog has closed, so the command key has to be down at
  // that moment to ask for replacement.
  const bool replace = (GetCurrentKeyModifiers() & kToolCommandKey) != 0;
  if (ImportBitmapFile(path, &message, replace) == 0) return;
  CMsgDlg box(AfxGetMainWnd());
  box.message = vx::BundleCopyLocalizedString(message, message).c_str();
  box.okCaption = vx::BundleCopyLocalizedString("IDSD_OK", "OK").c_str();
  box.showCancel = 0;
  box.DoModal();
}

// Stores the raster now shown as the glyph's bitmap for the current size, replacing one already
// there. It reads raster, rasterBox and Points() as the last Update left them.
void TTTOOL::GenerateBitmap() {
  GLYPH* g = canvas->glyph;
  if (!g) return;
  GLYPHCHANGE change(canvas->font, canvas->glyphIndex, 0, canvas);
  // The raster with a margin of one pixel all round; its rows run from the
  // top, the stored bitmap's from the bottom.
  auto* image = new IMAGE;
  image->Allocate(raster.width + 2, raster.height + 2);
  image->Clear(0);
  for (int y = 0; y < raster.height; ++y)
    for (int x = 0; x < raster.width; ++x)
      if (raster.GetPixel(x, y)) image->SetPixel(x + 1, raster.height - y, 1);
  const std::vector<TTH_POINT>& points = Points();
  // The last point is the advance phantom point, in 64ths of a pixel. Adding 32 before the shift
  // rounds to the nearest pixel: 600 gives 9 and 608 gives 10.
  const int32_t advance = points.empty() ? 0 : (points.back().x + 32) >> 6;
  const int32_t at = StoredBitmap(interpreter.ppm);
  GLYPHBITMAP* record = at >= 0 ? g->bitmaps.GetAt(at) : g->bitmaps.GetAt(g->bitmaps.count);
  if (at >= 0)
    delete record->image;
  else
    *record = GLYPHBITMAP{};
  record->ppem = uint16_t(interpreter.ppm);
  // rasterBox holds 64ths of a pixel, left in [0] and bottom in [3]. The extra -1 accounts for the
  // added margin: a left edge of 128 is pixel 2, so the image with its margin starts at 1.
  record->xOffset = int16_t(rasterBox[0] / 64 - 1);
  record->yOffset = int16_t(rasterBox[3] / 64 - 1);
  record->image = image;
  record->advance = uint16_t(std::clamp<int32_t>(advance, 0, 0xFFFF));
  canvas->Invalidate();
  UpdateOptionsBitmap();
  UpdatePreview();
}

void TTTOOL::RemoveBitmap() {
  GLYPH* g = canvas->glyph;
  const int32_t at = StoredBitmap(interpreter.ppm);
  if (!g || at < 0) return;
  // The change scope opens after the early return, so a call with nothing to remove records
  // nothing, and it lasts until the views have been refreshed.
  GLYPHCHANGE change(canvas->font, canvas->glyphIndex, 0, canvas);
  // The record holds its image by plain pointer, so the image is freed while the record can still
  // be reached through at.
  delete g->bitmaps.data[at].image;
  g->bitmaps.RemoveAt(at, 1);
  canvas->Invalidate();
  UpdateOptionsBitmap();
  UpdatePreview();
}

// Copies the stored bitmap of the current size into the glyph's background image and places it in
// font units, so that it lies under the outline.
void TTTOOL::CopyBitmapToBackground() {
  GLYPH* g = canvas->glyph;
  const int32_t at = StoredBitmap(interpreter.ppm);
  if (!g || at < 0 || !g->bitmaps.data[at].image) return;
  GLYPHCHANGE change(canvas->font, canvas->glyphIndex, 0, canvas);
  const GLYPHBITMAP& b = g->bitmaps.data[at];
  const IMAGE& from = *b.image;
  // The background image's rows run from the top; it shows black as 0.
  g->image.Allocate(from.width, from.height);
  g->image.Clear(0);
  for (int y = 0; y < from.height; ++y)
    for (int x = 0; x < from.width; ++x)
      if (from.GetPixel(x, from.height - 1 - y)) g->image.SetPixel(x, y, 1);
  g->image.Invert();
  // Font units per pixel, with ppm held to at least 1 against division by zero. With 2048 units at
  // 16 ppm a pixel is 128 units, so an offset of -1 and a width of 10 span -128 to 1152.
  const int unit = interpreter.upm / std::max(interpreter.ppm, 1);
  const int x0 = b.xOffset * unit, y0 = b.yOffset * unit;
  const int x1 = (b.xOffset + from.width) * unit, y1 = (b.yOffset + from.height) * unit;
  g->image_rect[0] = int16_t(std::min(x0, x1));
  g->image_rect[1] = int16_t(std::min(y0, y1));
  g->image_rect[2] = int16_t(std::max(x0, x1));
  g->image_rect[3] = int16_t(std::max(y0, y1));
  canvas->Invalidate();
}

// Sets one pixel of the stored bitmap: value 0 or 1 writes that colour, a negative value flips the
// pixel. The colour before the change is returned; 0 also comes back when there is no bitmap or
// the point lies outside it.
int32_t TTTOOL::PaintBitmapPixel(uint32_t canvasPoint, int32_t value) {
  GLYPH* g = canvas->glyph;
  const int32_t at = StoredBitmap(interpreter.ppm);
  if (!g || at < 0 || !g->bitmaps.data[at].image) return 0;
  GLYPHBITMAP& b = g->bitmaps.data[at];
  IMAGE& image = *b.image;
  const double s = double(interpreter.upm) / std::max(interpreter.ppm, 1);
  const LONGPOINT f = FontPointOf(canvasPoint);
  // Turns the font position into image pixels, y counted up from the bottom row as stored. At 50
  // units per pixel with xOffset -1, x = 175 gives 3.5 + 1 = 4.5, which is column 4.
  const double fx = f.x / s - b.xOffset, fy = f.y / s - b.yOffset;
  // Tested before the conversion to int, because that truncates toward zero and -0.5 would
  // otherwise count as pixel 0.
  if (fx < 0 || fy < 0 || fx >= image.width || fy >= image.height) return 0;
  const int px = int(fx), py = int(fy);
  const int32_t old = image.GetPixel(px, py) ? 1 : 0;
  if (value < 0) value = old ? 0 : 1;
  if (value == old) return old;
  image.SetPixel(px, py, value);
  canvas->Invalidate();
  UpdateOptionsBitmap();
  UpdatePreview();
  return old;
}
