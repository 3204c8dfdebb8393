// The hint replacement tool's preview: the font exported as a temporary
// Type 1 file, rendered by the imaging engines at the chosen size, and the
// glyph's pixels drawn over the outline. The temporary file lives in a
// private folder of its own, made with mkstemp, and is removed on every
// rebuild and when the tool goes.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "base/text_utils.h"
#include "base/view_map.h"
#include "formats/postscript/t1_font_import.h"
#include "framework/settings/options.h"
#include "graphics/afxdc.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/user_folders.h"
#include "render/engines/fie_context.h"
#include "tools/hint_replace_tool.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// The character of the shown glyph in the temporary font ("question").
constexpr uint16_t kPreviewCharacter = 63;

// The font fields the export sees replaced by the temporary name, kept and
// put back afterwards.
class NAMESWAP {
 public:
  NAMESWAP(FONT* font, const std::string& name) : font_(font) {
    FONTINFOBLOCK& info = font->info;
    for (int i = 0; i < kCount; ++i) {
      saved_[i] = Field(i) ? std::string(Field(i)) : std::string();
      had_[i] = Field(i) != nullptr;
    }
    angle_ = info.italic_angle;
    style_ = info.font_style;
    for (char** f : {&info.font_name, &info.full_name, &info.family_name, &info.menu_name}) StrAssign(f, name.c_str());
    StrAssign(&info.weight, nullptr);
    StrAssign(&info.width, nullptr);
    info.italic_angle = 0.0;
    info.font_style = 64;
  }
  ~NAMESWAP() {
    for (int i = 0; i < kCount; ++i) StrAssign(&Ref(i), had_[i] ? saved_[i].c_str() : nullptr);
    font_->info.italic_angle = angle_;
    font_->info.font_style = style_;
  }
  NAMESWAP(const NAMESWAP&) = delete;
  NAMESWAP& operator=(const NAMESWAP&) = delete;

 private:
  static constexpr int kCount = 6;
  char*& Ref(int i) {
    FONTINFOBLOCK& info = font_->info;
    char** fields[kCount] = {&info.font_name, &info.full_name, &info.family_name,
                             &info.menu_name, &info.weight,    &info.width};
    return *fields[i];
  }
  const char* Field(int i) { return Ref(i); }
  FONT* font_;
  std::string saved_[kCount];
  bool had_[kCount]{};
  double angle_ = 0.0;
  uint16_t style_ = 0;
};

}  // namespace

namespace {

HintReplacePreviewMaker& PreviewMaker() {
  static HintReplacePreviewMaker maker = nullptr;
  return maker;
}

}  // namespace

void SetHintReplacePreviewMaker(HintReplacePreviewMaker maker) { PreviewMaker() = maker; }

namespace {

HintReplaceOptionsMaker& OptionsMaker() {
  static HintReplaceOptionsMaker maker = nullptr;
  return maker;
}

}  // namespace

void SetHintReplaceOptionsMaker(HintReplaceOptionsMaker maker) { OptionsMaker() = maker; }

void HINTREPLACETOOL::MakeOptionsPanel() {
  if (optionsPanel || !OptionsMaker()) return;
  optionsPanel.reset(OptionsMaker()(canvas));
  if (!optionsPanel) return;
  optionsPanel->SetSize(ppem);
  optionsPanel->SetPreview(&preview, 1);
}

void HINTREPLACETOOL::TogglePreviewPanel() {
  if (!previewPanel && PreviewMaker()) previewPanel.reset(PreviewMaker()(canvas));
  if (!previewPanel) return;
  previewPanel->Show(!previewPanel->IsShown());
  previewPanel->Update(engine, loaded ? tempName : std::string(), ppem);
}

void HINTREPLACETOOL::DeleteTempFont() {
  if (previewPanel) previewPanel->Update(engine, std::string(), ppem);
  if (loaded && engine) FIE_ResetEngine(engine);
  std::error_code ec;
  if (!tempFont.empty()) std::filesystem::remove(tempFont, ec);
  tempFont.clear();
  tempName.clear();
  loaded = 0;
  preview.Free();
}

bool HINTREPLACETOOL::RebuildPreviewFont() {
  DeleteTempFont();
  FONT* font = canvas->font;
  if (!font || canvas->glyphIndex < 0 || !engine) return false;
  std::error_code ec;
  if (tempFolder.empty()) {
    tempFolder = vx::MakePrivateTempDir("veltrax-hint-preview", ec);
    if (ec || tempFolder.empty()) {
      tempFolder.clear();
      return false;
    }
  }
  // The font's name is "F" and four hexadecimal digits of the tick count;
  // the file itself gets a unique name of mkstemp's.
  const auto ticks =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  char name[8];
  std::snprintf(name, sizeof name, "F%.4x", unsigned(ticks & 0xFFFF));
  std::string pattern = (tempFolder / (std::string(name) + "-XXXXXX.~t1")).string();
  const int fd = mkstemps(pattern.data(), 4);
  if (fd < 0) return false;
  close(fd);
  tempFont = pattern;
  tempName = name;
  bool written;
  {
    NAMESWAP swap(font, tempName);
    uint32_t options = 0x1000;
    if (AfxGetOptionsOrDefaults().EditNotFillOpen) options |= 0x20;
    std::string message;
    // The test font names its glyphs by position from the standard
    // encoding, the first being a .notdef of its own: the glyph shown is
    // the second, at character code 63.
    const int32_t glyphList[3] = {2, canvas->glyphIndex, canvas->glyphIndex};
    written = WriteType1File(font, tempFont.c_str(), false, options, &message, glyphList, nullptr, false);
  }
  if (written) {
    const bool atsui = AfxGetOptionsOrDefaults().ATMScaler == FourCC("atsu");
    const uint32_t engineId = atsui ? kFIEEngineATSUI : kFIEEngineFreeType;
    FSSpec fontFile{tempFont.string()};
    Str255 face = {0};
    uint8_t style = 0;
    if (FIE_SelectEngine(engine, engineId) == 0 && FIE_SetEngineOption(engine, FourCC(atsui ? "atsu" : "free")) == 0 &&
        FIE_OpenFontFile(engine, &fontFile, 5) == 0 && FIE_GetFontName(engine, 0, face, &style) == 0 &&
        FIE_SetFont(engine, face, style, int16_t(ppem)) == 0)
      loaded = 1;
  }
  if (!loaded) {
    std::filesystem::remove(tempFont, ec);
    tempFont.clear();
    tempName.clear();
  }
  return !loaded;
}

void HINTREPLACETOOL::RenderGlyphBitmap() {
  preview.Free();
  std::fill(bounds, bounds + 4, 0);
  if (previewPanel) previewPanel->Update(engine, loaded ? tempName : std::string(), ppem);
  const GLYPH* g = canvas->glyph;
  if (!loaded || !engine || !g) {
    if (optionsPanel) optionsPanel->SetPreview(&preview, 1);
    return;
  }
  FIE_SetSize(engine, int16_t(ppem));
  FIE_SetFlag(engine, 0);
  FIE_SetBitDepth(engine, 1);
  FIE_SetHinting(engine, 1);
  PixMap* bitmap = nullptr;
  FIEGlyphMetrics m;
  const int32_t err = FIE_RenderUnicode(engine, kPreviewCharacter, &bitmap, &m);
  if (err != 0 || !bitmap) {
    if (bitmap) FIE_DisposeBitmap(bitmap);
    return;
  }
  const Rect& b = bitmap->bounds;
  const int w = b.right - b.left, h = b.bottom - b.top;
  if (w > 0 && h > 0) {
    preview.Allocate(w, h);
    const int rowBytes = bitmap->rowBytes & 0x7FFF;
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = bitmap->baseAddr + rowBytes * y;
      for (int x = 0; x < w; ++x) preview.SetPixel(x, y, (row[x >> 3] >> (7 - (x & 7))) & 1);
    }
  }
  // In 1/64 pixel, y upward: left and right, bottom and top of the rows.
  bounds[0] = 64 * b.left;
  bounds[2] = 64 * (b.left + int(std::lround(m.advanceX)));
  bounds[1] = std::min(-64 * b.top, -64 * b.bottom);
  bounds[3] = std::max(-64 * b.top, -64 * b.bottom);
  FIE_DisposeBitmap(bitmap);
  if (optionsPanel) optionsPanel->SetPreview(&preview, 1);
}

void HINTREPLACETOOL::RefreshPreview() {
  RebuildPreviewFont();
  RenderGlyphBitmap();
  canvas->Invalidate();
}

void HINTREPLACETOOL::DrawBitmapOverlay(AFXDC* dc) {
  if (!showBitmap || !preview.HasContent() || !canvas->font) return;
  const double unit = double(canvas->font->UnitsPerEm()) / ppem;
  const int size = std::max(1, int(std::ceil(unit * canvas->viewMap.scaleX - 0.5)));
  const int left = bounds[0] / 64, top = bounds[3] / 64;
  dc->SaveDC();
  dc->SelectPen(nullptr);
  dc->SelectBrush(StockBrush(11));
  for (int j = 0; j < preview.height; ++j)
    for (int i = 0; i < preview.width; ++i) {
      if (!preview.GetPixel(i, j)) continue;
      // Row j lies below the bitmap's top edge by j pixels.
      const LONGPOINT d =
          canvas->viewMap.ToDeviceXY(int32_t(std::lround((left + i) * unit)), int32_t(std::lround((top - j) * unit)));
      LONGRECT r = RectLTRB(int32_t(d.x), int32_t(d.y), int32_t(d.x) + size + 1, int32_t(d.y) + size);
      if (squarePixels) {
        r.right += 1;
        r.bottom += 1;
        dc->FillRect(r, StockBrush(11));
      } else {
        dc->Ellipse(r);
      }
    }
  dc->RestoreDC();
}
