/*
 * Draws sample text in a font and shows it in a preview pane. Render turns the chosen file or open
 * font into a picture, and OnDraw only paints that picture or a message in its place. Native and
 * Inkvale files are read into a temporary font and drawn as wrapped lines, other files go through
 * a grey raster, and an open font is drawn in its current state. The render functions answer null
 * on failure, and their caller owns the picture. The small button class at the end manages four
 * icons.
 */
#include "windows/preview/file_preview.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/view_map.h"
#include "formats/fontlist/file_kinds.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/legacy/ikv_reader.h"
#include "formats/native/kzd_file.h"
#include "formats/sfnt/ttf_file.h"
#include "framework/settings/options.h"
#include "graphics/ext_gworld.h"
#include "graphics/pixmap.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "platform/bundle.h"
#include "platform/text_encoding.h"
#include "windows/preview/file_preview_raster.h"
#include "windows/preview/glyph_run.h"
#include "windows/preview/pane_painting.h"

namespace {

// Counts bytes of UTF-8, not characters.
constexpr size_t kSampleBytes = 255;

// Draws into a new white 32-bit world of the size and answers its pixels,
// or null when no world can be had.
template <class Draw>
CPixMap* DrawOffscreen(int32_t width, int32_t height, Draw draw) {
  // Rect holds 16-bit coordinates, so the limit keeps the casts below from wrapping round.
  if (width <= 0 || height <= 0 || width > 32000 || height > 32000) return nullptr;
  const Rect bounds{0, 0, int16_t(height), int16_t(width)};
  std::unique_ptr<LExtGWorld> world;
  try {
    world = std::make_unique<LExtGWorld>(bounds, 32, nullptr);
  } catch (...) {
    return nullptr;
  }
  // One white row is built and written to every line, so that whatever the callback leaves undrawn
  // is white.
  const std::vector<COLORWORD> white(size_t(width), RGB(255, 255, 255));
  for (int32_t r = 0; r < height; ++r) world->WriteColors(0, r, width, white.data());
  if (!world->BeginDrawing()) return nullptr;
  {
    // The inner block ends the life of the drawing context before EndDrawing is called on its
    // world.
    AFXDC dc(0);
    dc.BeginPaint();
    draw(dc);
    dc.EndPaint();
  }
  world->EndDrawing();
  return new CPixMap(*world, true);
}

// The weights a sample of an open font is drawn with: its own blend when
// it has one for all its masters, else its first master.
DRAWPARAMS SampleParams(const FONT* font, const VIEWMAP* view) {
  // A font reporting 0 layers is counted as having one. With two masters the blend is used only
  // when exactly two weights are saved.
  const bool blend = font->savedWeights.count == std::max(font->LayerCount(), 1);
  return DRAWPARAMS(blend ? -1 : 0, blend ? &font->savedWeights : nullptr, 0x100, view);
}

// A native document or an Inkvale database read into a font of its own, or
// null. Files beyond the preview's limit are not read.
FONT* ReadSampleFont(const char* path, int kind) {
  // This form of file_size reports errors through `ec` instead of throwing, which matters because
  // it stands outside the try block.
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(path, ec);
  if (ec || bytes == 0 || bytes > kPreviewFileLimit) return nullptr;
  try {
    if (kind == KindNumber(FileKind::kNative)) {
      KZDREADER reader(path);
      if (!reader.IsOk()) return nullptr;
      FONT* font = nullptr;
      FONT* companion = nullptr;
      const int ok = reader.ReadFont(&font, &companion);
      // The reader can hand back a second font, which the preview does not need. It is freed
      // before the result is tested, so no path leaks it.
      delete companion;
      if (!ok) {
        delete font;
        return nullptr;
      }
      // The cells are mapped by encoding in both branches. For a font that is not Unicode mapped,
      // the view stored in the file is set first, and a negative index means there is none to set.
      if (font->IsUnicodeMapped()) {
        font->MapCellsByEncoding();
        font->cellKind = FONT::ckEncoding;
      } else {
        if (reader.cellViewIndex >= 0) font->SetEncodingKind(reader.cellViewIndex);
        font->MapCellsByEncoding();
      }
      return font;
    }
    vx::TTF_FILE_BUFFERED file(path, 0);
    if (!file.IsOK()) return nullptr;
    IKVREADER reader(&file);
    return reader.ImportFont();
  } catch (...) {
    // A damaged file may end a reader with a thrown code: nothing is shown.
    return nullptr;
  }
}

// The sample of a temporary font wrapped into the rectangle.
CPixMap* RenderWrappedSample(const LONGRECT& rect, const FONT* font, const char* text, int size) {
  // Fills lines from the top until the text or the space runs out.
  const int32_t width = int32_t(rect.right - rect.left), height = int32_t(rect.bottom - rect.top);
  return DrawOffscreen(width, height, [&](AFXDC& dc) {
    VIEWMAP view;
    // Scales font units to pixels: size 48 with 1000 units per em gives 0.048. The vertical scale
    // is negative because font heights grow upwards and pixel rows downwards.
    view.scaleX = double(size) / std::max(font->UnitsPerEm(), 1);
    view.scaleY = -view.scaleX;
    DRAWPARAMS params = SampleParams(font, &view);
    const std::vector<PREVIEWGLYPHSLOT> slots = SampleSlots(&params, text, font, true);
    const LONGRECT area(0, 0, width, height);
    // For size 48 the first baseline is 56 and each next one 52 lower, so 108, then 160.
    int32_t baseline = size + 8;
    size_t first = 0;
    // The limit is one size past the bottom edge, so a last line that is only partly inside is
    // still drawn.
    while (first < slots.size() && baseline < height + size) {
      // Each line takes glyphs while their scaled advances stay within the
      // width; at least one.
      size_t end = first + 1;
      // The first glyph is taken without a width test. This guarantees progress: a glyph wider
      // than the picture would otherwise never be passed.
      double used = SlotAdvance(&params, font, slots[first]) * view.scaleX;
      while (end < slots.size()) {
        const double next = used + SlotAdvance(&params, font, slots[end]) * view.scaleX;
        // The 8 pixels are the left inset of 4 and the same again at the right.
        if (next >= width - 8) break;
        used = next;
        ++end;
      }
      // The origin is set anew for every line in the view whose address `params` was given, so
      // `view` has to outlive `params`.
      view.originX = 4;
      view.originY = baseline;
      PREVIEWSTYLE style;
      style.colour = RGB(0, 0, 0);
      DrawGlyphRun(&params, &dc, area, slots.data() + first, int(end - first), font, nullptr, style);
      first = end;
      baseline += size + 4;
    }
  });
}

// The 256-level grey bitmap (0 white) as an 8-bit picture of the grey table.
CPixMap* GreyPicture(const PREVIEWBITMAP& grey) {
  const Rect bounds{0, 0, int16_t(grey.rows), int16_t(grey.width)};
  auto* picture = new CPixMap(bounds, 8, MakeGrayRampTable());
  // Source rows are stepped by the pitch, which may be larger than the width, while only the
  // visible width is copied.
  for (int32_t r = 0; r < grey.rows; ++r)
    picture->WriteRowBytes(0, r, grey.width, grey.buffer + size_t(r) * size_t(grey.pitch));
  return picture;
}

}  // namespace

// Draws at the given origin without wrapping, unlike the sample of a native or Inkvale file.
CPixMap* RenderOpenFontSample(const LONGRECT& rect, LONGPOINT origin, const FONT* font, const char* text, int size,
                              bool dimmed) {
  if (font == nullptr || text == nullptr) return nullptr;
  // Slashes and backslashes doubled: the sample shows them as characters.
  std::string doubled;
  for (const char* c = text; *c; ++c) {
    doubled += *c;
    if (*c == '/' || *c == '\\') doubled += *c;
  }
  const int32_t width = int32_t(rect.right - rect.left), height = int32_t(rect.bottom - rect.top);
  return DrawOffscreen(width, height, [&](AFXDC& dc) {
    VIEWMAP view;
    view.originX = origin.x;
    view.originY = origin.y;
    view.scaleX = double(size) / std::max(font->UnitsPerEm(), 1);
    view.scaleY = -view.scaleX;
    DRAWPARAMS params = SampleParams(font, &view);
    DrawTextSample(&params, &dc, doubled.c_str(), LONGRECT(0, 0, width, height), font, nullptr, true, -1, false,
                   dimmed ? kDimmedSample : RGB(0, 0, 0));
  });
}

// The origin is taken but not used, as both ways of drawing place the text themselves. The file's
// extension alone decides which way is taken.
CPixMap* RenderFontFileSample(const LONGRECT& rect, LONGPOINT, const char* path, const char* text, int size) {
  if (path == nullptr || text == nullptr || size <= 0) return nullptr;
  const int kind = OPENFONTLIST::KindFromExtension(path);
  if (kind == KindNumber(FileKind::kNative) || kind == KindNumber(FileKind::kInkvale)) {
    // Owns the temporary font until the picture has been drawn, then frees it.
    std::unique_ptr<FONT> font(ReadSampleFont(path, kind));
    if (!font) return nullptr;
    return RenderWrappedSample(rect, font.get(), text, size);
  }
  FILEPREVIEWRASTER raster(text);
  // Zero is the success answer of both SetTargetSize and RenderFile.
  if (!raster.Ready() || raster.SetTargetSize(int(rect.right - rect.left), int(rect.bottom - rect.top)) != 0)
    return nullptr;
  if (raster.RenderFile(path, size) != 0) return nullptr;
  return GreyPicture(raster.target);
}

CFontFilePreview::CFontFilePreview() : AFXHost(nullptr) {
  sampleText = std::string(vx::Utf8Prefix(AfxGetOptionsOrDefaults().FileOpenSample, kSampleBytes)).c_str();
}

CFontFilePreview::~CFontFilePreview() = default;

// Painting does not render: after a change of path, font, text or size, Render has to be called
// before the new sample can appear.
LRESULT CFontFilePreview::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    OnDraw();
    return 1;
  }
  return AFXHost::WindowProc(message, wParam, lParam);
}

void CFontFilePreview::Render() {
  // Dropped first, so every early exit below leaves no picture and OnDraw shows a message, not an
  // old sample.
  picture.reset();
  if (sampleText.GetLength() == 0 || (path.GetLength() == 0 && font == nullptr)) return;
  Rect client{0, 0, 0, 0};
  if (GetPane()) GetClientRect(&client);
  // Leaves 2 pixels free on each side, matching the offset at which OnDraw places the picture.
  const int32_t width = client.right - client.left - 4, height = client.bottom - client.top - 4;
  if (width <= 0 || height <= 0) return;
  // A negative size means automatic, two thirds of the height: 216 gives 144, and 100 gives 66
  // after integer division.
  const int pixels = size >= 0 ? size : height * 144 / 216;
  const LONGRECT area(0, 0, width, height);
  // A path takes precedence; the open font is drawn only while the path is empty.
  if (path.GetLength() == 0) {
    picture.reset(RenderOpenFontSample(area, LONGPOINT{8, height - height / 3}, font, sampleText, pixels, dimmed));
    return;
  }
  picture.reset(RenderFontFileSample(area, LONGPOINT{8, height - height / 3}, path, sampleText, pixels));
  // Once a file has been shown the open font is forgotten, so clearing the path later gives "No
  // font selected" and not the earlier font.
  if (picture) font = nullptr;
}

void CFontFilePreview::OnDraw() {
  if (GetPane() == nullptr) return;
  Rect qd;
  GetClientRect(&qd);
  const LONGRECT client(qd.left, qd.top, qd.right, qd.bottom);
  AFXDC dc = AFXDC::AFXDCOnHost(GetPane());
  dc.BeginPaint();
  const bool enabled = IsWindowEnabled();
  // A disabled pane gets only the background brush and the frame, with neither picture nor
  // message.
  if (!enabled)
    dc.FillRect(client, StockBrush(9));
  else
    dc.FillSolidRect(client, RGB(255, 255, 255));
  if (enabled) {
    if (picture) {
      const Rect b = picture->GetBounds();
      dc.DrawPixMap(picture.get(), int32_t(client.left + 2), int32_t(client.top + 2), b.right - b.left,
                    b.bottom - b.top, 0, 0, 0);
    } else {
      // With a path set, a missing picture means that the file could not be drawn; without one it
      // is reported as no selection.
      const std::string text =
          path.GetLength() == 0
              ? vx::BundleCopyLocalizedString("IDSD_NO_FONT_SELECTED", "No font selected")
              : vx::BundleCopyLocalizedString("IDSD_FONT_IS_NOT_LOADED", "This font cannot be shown.");
      // Saved and restored around the message, so its font and colours do not affect the frame
      // drawn afterwards.
      dc.SaveDC();
      dc.SelectFont(StockFont(4));
      dc.SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
      TEXTSIZE16 measured;
      dc.MeasureText(text.c_str(), int32_t(text.size()), &measured, false);
      // The measured height is added to the top inset, because the text is placed by its baseline.
      dc.TextOut(int32_t(client.left + 4), int32_t(client.top + 4 + measured.height), text.c_str(),
                 int32_t(text.size()));
      dc.RestoreDC();
    }
  }
  // Drawn last, so that the background and picture cannot cover the frame.
  dc.Draw3dSunken(client);
  dc.EndPaint();
  RestorePaneFocus(GetPane());
}

CExpandButton::CExpandButton() { SetIcons(3617, 3616, 3609, 3608); }

// The button owns its icon handles; clearing each one after disposal leaves no stale handle
// behind.
CExpandButton::~CExpandButton() {
  for (CIconHandle& icon : icons) {
    DisposeCIcon(icon);
    icon = nullptr;
  }
}

// Replaces all four icons, disposing of each old handle before it is overwritten, as it would
// otherwise leak. The constructor uses it too, so `icons` must already hold valid initial values
// by then.
void CExpandButton::SetIcons(int16_t a, int16_t b, int16_t c, int16_t d) {
  const int16_t ids[4] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) {
    DisposeCIcon(icons[i]);
    icons[i] = GetCIcon(ids[i]);
  }
}
