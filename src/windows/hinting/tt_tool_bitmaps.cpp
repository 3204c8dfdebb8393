// The glyphs' stored bitmaps in the hinting tool: importing a BDF strike
// into the font's glyphs.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "controls/panels/field_helpers.h"
#include "controls/panels/msg_dlg.h"
#include "formats/legacy/bdf_font.h"
#include "framework/afx_host.h"
#include "framework/file_dialog.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/hinting/tt_tool.h"

namespace {

bool IsBdf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return extension == ".bdf";
}

}  // namespace

int32_t TTTOOL::StoredBitmap(int32_t size) const {
  const GLYPH* g = canvas->glyph;
  if (!g) return -1;
  for (int i = 0; i < g->bitmaps.count; ++i)
    if (g->bitmaps.data[i].ppem == size) return i;
  return -1;
}

int32_t TTTOOL::ImportBitmapFile(const std::string& path, std::string* message) {
  FONT* font = canvas->font;
  if (!font) return -1;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (message) *message = "IDSD_OPEN_FAILED";
    return -1;
  }
  if (!IsBdf(path)) {
    // Embedded bitmaps of sfnt files are not read yet.
    if (message) *message = "IDSD_OPEN_FAILED";
    return -1;
  }
  int code = 0;
  std::unique_ptr<BDFFONT> bdf(ReadBDFFont(in, &code));
  if (code != 0 || !bdf) {
    if (message) *message = BDFErrorText(code ? code : kBdfBadLine);
    return code ? code : kBdfBadLine;
  }
  const int32_t size = bdf->PixelSize();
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
      const uint8_t* row = b->bitmap + size_t(y) * size_t(b->rowBytes);
      for (int x = 0; x < b->width; ++x)
        if ((row[x >> 3] >> (7 - (x & 7))) & 1) image->SetPixel(x, b->height - 1 - y, 1);
    }
    GLYPHBITMAP* record = nullptr;
    for (int i = 0; i < g->bitmaps.count && !record; ++i)
      if (g->bitmaps.data[i].ppem == size) record = g->bitmaps.GetAt(i);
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
    record->advance = uint16_t(std::clamp<int32_t>(b->dWidth, 0, 0xFFFF));
    changes.End(index);
  }
  changes.Finish();
  SetPPM(size);
  canvas->Invalidate();
  return 0;
}

void TTTOOL::RunImportBitmaps() {
  CFileDialogEx dialog(true, "bdf", "", 0x1004, "156", frameWindow ? frameWindow : AfxGetMainWnd());
  if (const char* folder = GetStoredDirectory("BitmapFonts")) dialog.initialFolder = folder;
  if (dialog.DoModal() != 900) return;
  const std::string path = dialog.GetPathName();
  if (IsBdf(path)) SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), "BitmapFonts");
  std::string message;
  if (ImportBitmapFile(path, &message) == 0) return;
  CMsgDlg box(AfxGetMainWnd());
  box.message = vx::BundleCopyLocalizedString(message, message).c_str();
  box.okCaption = vx::BundleCopyLocalizedString("IDSD_OK", "OK").c_str();
  box.showCancel = 0;
  box.DoModal();
}
