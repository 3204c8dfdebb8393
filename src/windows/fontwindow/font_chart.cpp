// The font window's chart: cells of a font, their painting and captions.
#include "windows/fontwindow/font_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/legacy/template_font.h"
#include "framework/application.h"
#include "framework/drag_drop_mixin.h"
#include "framework/event_loop.h"
#include "framework/menu_tree.h"
#include "framework/settings/options.h"
#include "framework/submenus.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "framework/workspace.h"
#include "graphics/afxdc.h"
#include "graphics/ext_gworld.h"
#include "graphics/pixmap.h"
#include "model/encoding/code_page.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "platform/bundle.h"
#include "platform/qd/copy_bits.h"
#include "platform/qd/port.h"
#include "platform/text_encoding.h"
#include "render/cell_images.h"
#include "render/glyph_raster.h"
#include "render/glyph_ref.h"
#include "windows/chart_cell_size.h"
#include "windows/fontwindow/chart_clipboard.h"
#include "windows/fontwindow/chart_file_commands.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/fontwindow_state.h"
#include "windows/fontwindow/note_dialog.h"

namespace {

constexpr COLORWORD Rgb(uint8_t r, uint8_t g, uint8_t b) { return MakeColorWord(255, r, g, b); }
constexpr COLORWORD kWhite = Rgb(255, 255, 255);
constexpr COLORWORD kBlack = Rgb(0, 0, 0);
constexpr COLORWORD kTeal = Rgb(0, 128, 128);
constexpr COLORWORD kNavy = Rgb(0, 0, 128);
constexpr COLORWORD kCaptionPaper = Rgb(255, 255, 180);
constexpr COLORWORD kCaptionSelected = Rgb(128, 128, 0);
constexpr COLORWORD kEmptyCell = Rgb(215, 215, 220);
constexpr COLORWORD kMaskShown = Rgb(230, 230, 230);
constexpr COLORWORD kFrameGrey = Rgb(80, 80, 80);
constexpr COLORWORD kOutlineFrame = Rgb(247, 247, 160);
constexpr COLORWORD kOutlineFrameSelected = Rgb(128, 128, 0);

const OPTIONS& Options() { return AfxGetOptionsOrDefaults(); }

// QuickDraw colours have 16 bits a channel: times 257 maps 255 to 65535 and 128 to 32896. The
// port's foreground colour stays changed afterwards, which is why the copying code below sets its
// own colours before each CopyBits.
void Line(COLORWORD colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const RGBColor c{uint16_t(ColorRed(colour) * 257), uint16_t(ColorGreen(colour) * 257),
                   uint16_t(ColorBlue(colour) * 257)};
  RGBForeColor(&c);
  PenNormal();
  MoveTo(x0, y0);
  LineTo(x1, y1);
}

// Cuts to at most 254 bytes without splitting a UTF-8 character; a shorter text stays whole.
std::string Cut(std::string text) {
  text.resize(vx::Utf8Prefix(text, 254).size());
  return text;
}

// The format must take exactly one long long. The longest result, a 64-bit value in octal, has 22
// digits and fits the buffer.
std::string Number(const char* format, long long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// An index outside the font, such as the -1 of an empty cell, gives null, so callers need to test
// just the glyph.
GLYPH* GlyphOf(const FONT* font, int32_t index) {
  return font && index >= 0 && index < font->GlyphCount() ? font->GetGlyph(index) : nullptr;
}

// A font with several layers gives the advance blended by its weight vector (layer -1 with
// weights); a font with one layer gives that of layer 0.
int32_t BlendedAdvance(const FONT* font, const GLYPH* g) {
  const WEIGHTVECTOR* weights = font->LayerCount() > 1 ? &font->info.weight_vector : nullptr;
  return PackedX(g->GetAdvance(weights ? -1 : 0, weights));
}

// The cached bounding box of the glyph, computed when empty; false when
// the glyph has no outline.
bool CachedBounds(GLYPH* g, int16_t box[4]) {
  // A box whose minimum exceeds its maximum counts as empty. Refresh writes such a box on purpose
  // to have it computed again here. If it is still inverted after that, the result is false.
  if (g->cellRect[0] > g->cellRect[2] || g->cellRect[1] > g->cellRect[3]) g->GetBoundingBox(g->cellRect, 0);
  std::memcpy(box, g->cellRect, sizeof g->cellRect);
  return box[0] <= box[2] && box[1] <= box[3];
}

// The code a cell shows in caption modes 1 and 9: the cell code of a
// Unicode-mapped font (empty cells too), else the glyph's first value.
uint32_t CellUnicode(const FONT* font, int32_t cell, const GLYPH* g, bool* none) {
  *none = false;
  // An empty cell past the font's cell count returns 0xFFFF with none still false, so callers have
  // to test the code as well as the flag.
  if (font->IsUnicodeMapped()) {
    if (!g) return cell < font->cellCount ? font->GetCellCode(cell) : 0xFFFF;
    if (g->UnicodeCount() > 0) return font->GetCellCode(cell);
    *none = true;
    return 0xFFFF;
  }
  if (g && g->UnicodeCount() > 0) return g->GetUnicode(0);
  *none = true;
  return 0xFFFF;
}

// What a paint pass makes once: the caption font and the picture buffer.
struct CChartPaintCache {
  // BeginDrawCells makes one of these, the pass carries it as an integer and EndDrawCells deletes
  // it. The ports draw into the memory of the two pixel vectors, so a vector must not be resized
  // while its port exists.
  CFont caption;
  CFont placeholder;
  // The marker sheet (picture 232) and the note icon (picture 222), read
  // when a cell first needs them.
  std::unique_ptr<CPixMap> markers, note;
  bool markersRead = false, noteRead = false;
  std::vector<uint32_t> pixels;
  GrafPtr port = nullptr;
  int32_t width = 0, height = 0;
  std::vector<uint32_t> templatePixels;
  GrafPtr templatePort = nullptr;
  // The body of a destructor runs before the members are destroyed, so the ports go while their
  // pixel memory is still there.
  ~CChartPaintCache() {
    if (port) DisposePort(port);
    if (templatePort) DisposePort(templatePort);
  }
};

// Copies a cell of a sprite sheet to (x, y) of the current port; white
// pixels of the sheet leave the cell's own pixels.
void DrawSprite(const CPixMap* sheet, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x, int32_t y) {
  // A sheet that could not be loaded, or one too small for the requested cell, draws nothing.
  // Callers can therefore pass a null sheet.
  if (!sheet || sx + w > sheet->GetWidth() || sy + h > sheet->GetHeight()) return;
  const Rect bounds = sheet->GetBounds();
  const Rect src{int16_t(bounds.top + sy), int16_t(bounds.left + sx), int16_t(bounds.top + sy + h),
                 int16_t(bounds.left + sx + w)};
  const Rect dst{int16_t(y), int16_t(x), int16_t(y + h), int16_t(x + w)};
  // Transparent mode skips the source pixels that equal the background colour, so the background
  // must be white here. Line and the text drawing may have left other colours in the port.
  ForeColor(33);
  BackColor(30);
  CopyBits(&sheet->GetPixMapRecord(), GetPortBitMapForCopyBits(GetQDGlobalsThePort()), &src, &dst, transparent,
           nullptr);
}

// The code an empty cell stands for: the cell code of a Unicode-mapped
// font, else the Unicode value of the encoding's name for the cell.
uint32_t PlaceholderCode(FONT* font, int32_t cell, bool inRange) {
  // 0xFFFF means that the cell has no character. For a font mapped by its encoding the Unicode
  // list is filled first if it is shorter than the list of names, and a cell it still does not
  // cover gives 0xFFFF.
  if (font->IsUnicodeMapped()) return font->GetCellCode(cell);
  ENCODING* encoding = font->encoding;
  if (!encoding || !inRange || cell < 0 || cell >= encoding->Count()) return 0xFFFF;
  if (encoding->unicodes.count < encoding->names.count) encoding->FillUnicodes();
  return cell < encoding->unicodes.count ? uint32_t(encoding->unicodes.data[cell]) : 0xFFFF;
}

}  // namespace

void SetChartCaptionHook(ChartCaptionHook hook) { TheFontWindowState().captionHook = hook; }
ChartCaptionHook GetChartCaptionHook() { return TheFontWindowState().captionHook; }
void SetChartPaintHook(ChartPaintHook hook) { TheFontWindowState().paintHook = hook; }
void ChartPaintHookForTests(bool starting) {
  // The hook is optional. Its argument is true when a paint pass begins and false when it ends.
  if (ChartPaintHook hook = TheFontWindowState().paintHook) hook(starting);
}

// Clears the font's preview caches and then those of each glyph. Null entries in the glyph list
// are skipped.
void DropCellPictures(FONT* font) {
  if (!font) return;
  font->ClearGlyphPreviewCaches();
  // The glyph's own caches keep the picture; it goes here.
  for (int i = 0; i < font->GlyphCount(); ++i)
    if (GLYPH* g = font->GetGlyph(i)) g->ResetBoundsCache();
}

// Indexes 0 to 6 are the valid sizes: index 3 gives 48 pixels, and an index outside the table
// gives 32.
int32_t ChartPictureSize(int32_t sizeIndex) {
  static const int32_t sizes[7] = {16, 24, 32, 48, 64, 96, 128};
  return sizeIndex >= 0 && sizeIndex < 7 ? sizes[sizeIndex] : 32;
}

// Turns a mark number into a hue and converts hue, lightness l and saturation s to RGB. Mark 127
// has hue 0.5; with l and s at 0.7, m2 is 0.91 and m1 is 0.49, which gives (125, 232, 232). A mark
// above 254 is held at hue 1, the same red as hue 0.
COLORWORD MarkColor(uint16_t mark, double l, double s) {
  const double h = std::min((mark + 0.5) / 255.0, 1.0);
  auto value = [](double m1, double m2, double hue) {
    // Red and blue are read a third of a turn to either side of the hue, so the value can leave
    // the range 0 to 1. Taking off the floor wraps it: 1.23 becomes 0.23 and -0.2 becomes 0.8.
    hue -= std::floor(hue);
    if (hue < 1.0 / 6) return m1 + (m2 - m1) * hue * 6;
    if (hue < 0.5) return m2;
    if (hue < 2.0 / 3) return m1 + (m2 - m1) * (2.0 / 3 - hue) * 6;
    return m1;
  };
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s, m1 = 2 * l - m2;
  auto byte = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return Rgb(byte(value(m1, m2, h + 1.0 / 3)), byte(value(m1, m2, h)), byte(value(m1, m2, h - 1.0 / 3)));
}

// Gives the caption of a cell for a mode number. "---" mostly stands for a value the cell does not
// have, while an empty string tells DrawCell to paint a bare strip. The cell need not hold a
// glyph: modes 6, 7 and 8 show the cell number in decimal, hexadecimal and octal, so cell 65 reads
// 65, 41 or 101.
std::string ChartCaptionText(FONT* font, int32_t cell, int32_t mode) {
  if (!font) return "---";
  const int32_t index = font->CellToGlyphIndex(cell);
  GLYPH* g = GlyphOf(font, index);
  switch (mode) {
    case 0: {
      const char* name = font->GetCellName(cell);
      return name && name[0] ? Cut(name) : "---";
    }
    case 1: {
      bool none = false;
      const uint32_t code = CellUnicode(font, cell, g, &none);
      // The flag and three special values all mean "no code". Other values from 0xFFFF0000 up show
      // as a single dash, and an ordinary code has at least four digits: 0x41 reads 0041.
      if (none || code == 0xFFFF || code == 0xFFFFFFFEu || code == 0xFFFFFFFFu) return "---";
      if (code >= 0xFFFF0000u) return "-";
      return Number("%.4llX", code);
    }
    case 2:
      return Number("%lld", g ? index : -1);
    case 3:
      return g ? Number("%lld", BlendedAdvance(font, g)) : "---";
    case 4:
    case 5: {
      int16_t box[4];
      if (!g || !CachedBounds(g, box)) return "---";
      // Mode 4 is the space left of the outline and mode 5 the space right of it. With an advance
      // of 600 and an outline from 50 to 540 they read 50 and 60.
      return Number("%lld", mode == 4 ? box[0] : BlendedAdvance(font, g) - box[2]);
    }
    case 6:
      return Number("%lld", cell);
    case 7:
      return Number("%llX", cell);
    case 8:
      return Number("%llo", cell);
    case 9: {
      if (cell >= 256) return "";
      bool none = false;
      // The code is cut to 16 bits. A surrogate is half a character and has no UTF-8 form of its
      // own, so it shows dashes.
      const uint32_t code = CellUnicode(font, cell, g, &none) & 0xFFFF;
      if (none || code == 0xFFFF || (code >= 0xD800 && code < 0xE000)) return "---";
      std::string text;
      vx::AppendUtf8(text, char32_t(code));
      return text;
    }
    case 10: {
      const ChartCaptionHook captionHook = TheFontWindowState().captionHook;
      // Without a hook this mode shows the glyph index, which is -1 for an empty cell. With one,
      // the hook writes the text, and a false result shows dashes.
      if (!captionHook) return Number("%lld", index);
      std::string text;
      return captionHook(font, index, &text) ? Cut(text) : "---";
    }
    default:
      return Number("%lld", cell);
  }
}

// ---- The chart ---------------------------------------------------------------

CFontChart::CFontChart(AFXHost* parent) : CCellChart(parent) { styleFlags = Options().ChartDragDrop ? 3 : 2; }

CFontChart::~CFontChart() = default;

// The cell map must be built before lastCell is read, or the chart would get the wrong number of
// cells. The destructor does not delete the font, so the chart merely refers to it. A null font
// empties the chart.
void CFontChart::SetFont(FONT* newFont) {
  font = newFont;
  if (font) {
    if (!font->cellMapBuilt) font->RebuildCellMap(Options());
    SetCellCount(font->lastCell + 1, true, true);
  } else {
    SetCellCount(0, true, true);
  }
  Invalidate();
}

// Copies the options into the chart: bits 0, 1 and 11 of ChartStyle are captions, placeholders and
// smooth pictures. It neither lays out nor repaints, so a caller on a live chart has to follow it
// with RecalcLayout, as OnOptionsChanged does.
void CFontChart::ApplyOptions() {
  const OPTIONS& o = Options();
  captionsShown = o.ChartStyle & 1;
  placeholdersShown = (o.ChartStyle >> 1) & 1;
  smoothPictures = (o.ChartStyle >> 11) & 1;
  sizeIndex = o.ChartSampleSize;
  CHARTCELLSIZE size;
  UpdateCellSize(ChartFontPrefs(o), sizeIndex, captionsShown != 0, size);
  captionFont = size.captionFont;
  templateFont = size.templateFont;
  pictureWidth = size.sampleWidth;
  pictureHeight = size.sampleHeight;
  cellWidth = size.cellWidth;
  cellHeight = size.cellHeight;
  captionHeight = size.captionHeight;
}

// Changes this chart and leaves the option alone, so the next ApplyOptions brings back the
// option's value. The cell size is worked out again, because the caption strip is part of the
// cell's height.
void CFontChart::ShowCaptions(bool on) {
  const OPTIONS& o = Options();
  captionsShown = on ? 1 : 0;
  CHARTCELLSIZE size;
  UpdateCellSize(ChartFontPrefs(o), sizeIndex, on, size);
  cellWidth = size.cellWidth;
  cellHeight = size.cellHeight;
  captionHeight = size.captionHeight;
  RecalcLayout();
}

void CFontChart::OnOptionsChanged() {
  const OPTIONS& o = Options();
  if (font && (font->previewStamp & 1)) {
    // DrawCell packs the stamp: bit 0 says pictures were made, bit 1 is smoothing, and the size
    // index starts at bit 2. Size 2 with smoothing is 8 + 2 + 1 = 11. Pictures are dropped just
    // when one of the two differs from the new options, since making them again takes time.
    const int32_t stampSize = font->previewStamp >> 2, stampSmooth = (font->previewStamp >> 1) & 1;
    if (stampSize != o.ChartSampleSize || stampSmooth != ((o.ChartStyle >> 11) & 1)) DropCellPictures(font);
  }
  // Bit 0 follows the drag and drop option, as in the constructor; bit 1 stays set.
  styleFlags = o.ChartDragDrop ? 3 : 2;
  if (font) {
    // The selection shrinks to the current cell before the map is rebuilt, because the old cell
    // numbers may then show other glyphs.
    SelectRange(currentCell, currentCell);
    font->RebuildCellMap(o);
    SetCellCount(font->lastCell + 1, false, true);
  }
  // The new cell size has to be set before RecalcLayout uses it.
  ApplyOptions();
  NotifySelection();
  RecalcLayout();
}

void CFontChart::Refresh() {
  if (!font) return;
  SetCellCount(font->lastCell + 1, false, true);
  if (currentCell > font->lastCell) currentCell = 0;
  for (int i = 0; i < font->GlyphCount(); ++i)
    if (GLYPH* g = font->GetGlyph(i)) {
      // An inverted box is the "not computed" state that CachedBounds looks for, so captions with
      // side spaces are measured afresh.
      g->cellRect[0] = g->cellRect[1] = 32767;
      g->cellRect[2] = g->cellRect[3] = -32767;
    }
  Invalidate();
}

// Repaints the cells of a changed glyph and of the glyphs that use it as a component. An index
// outside the font does nothing.
void CFontChart::InvalidateGlyph(int32_t glyphIndex) {
  if (!font) return;
  GLYPH* changed = GlyphOf(font, glyphIndex);
  if (!changed) return;
  std::vector<char> hit(size_t(font->GlyphCount()), 0);
  hit[size_t(glyphIndex)] = 1;
  for (int i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (g && (i == glyphIndex || g->UsesComponent(glyphIndex))) {
      // Caches are reset for all affected glyphs, not just the visible ones, so that a cell
      // scrolled into view later does not show an old picture.
      g->ResetBoundsCache();
      hit[size_t(i)] = 1;
    }
  }
  // Only cells on the screen need a repaint. Going by cell instead of by glyph also catches a
  // glyph that stands in several cells.
  for (int32_t cell = std::max(firstVisible, 0); cell <= lastVisible && cell < count; ++cell) {
    const int32_t index = font->CellToGlyphIndex(cell);
    if (index >= 0 && index < int32_t(hit.size()) && hit[size_t(index)]) InvalidateCell(cell);
  }
}

bool CFontChart::HasOutline(const GLYPH* glyph, const FONT* f) {
  if (!glyph || !f) return false;
  // While a glyph shows its mask, the nodes of the mask count in place of its own.
  auto nodes = [](const GLYPH* g) { return g->maskShown && g->mask ? g->mask->nodeCount : g->nodeCount; };
  if (nodes(glyph) > 0) return true;
  if (!glyph->components || glyph->components->count == 0) return false;
  // A glyph without nodes still has an outline if one of its direct components has nodes.
  // Components that point to no glyph are passed over. DrawCell paints glyphs without an outline
  // in grey.
  int total = 0;
  for (int i = 0; i < glyph->components->count; ++i) {
    const GLYPH* base = GlyphOf(f, glyph->components->GetAt(i)->index);
    if (base) total += nodes(base);
  }
  return total > 0;
}

// ---- Painting -------------------------------------------------------------

intptr_t CFontChart::BeginDrawCells(AFXDC&) {
  if (ChartPaintHook hook = TheFontWindowState().paintHook) hook(true);
  // The cache is handed on as an integer through DrawCell to EndDrawCells, which deletes it. Each
  // begin therefore needs its end, or the cache and its ports leak.
  auto* cache = new CChartPaintCache;
  cache->caption.CreateFontIndirect(captionFont);
  return reinterpret_cast<intptr_t>(cache);
}

void CFontChart::EndDrawCells(AFXDC&, intptr_t value) {
  delete reinterpret_cast<CChartPaintCache*>(value);
  if (ChartPaintHook hook = TheFontWindowState().paintHook) hook(false);
}

// Expands the glyph's packed picture into 32-bit pixels in the shared buffer and copies that to
// (x, y) of the current port. The glyph must already have a picture of the chart's present size,
// because the loops read pictureWidth by pictureHeight pixels from it; DrawCell sees to that.
void CFontChart::DrawPicture(AFXDC&, GLYPH* g, int32_t x, int32_t y, COLORWORD ink, COLORWORD paper, intptr_t value) {
  auto* cache = reinterpret_cast<CChartPaintCache*>(value);
  const int32_t w = pictureWidth, h = pictureHeight;
  if (!g->cellPixels || w <= 0 || h <= 0) return;
  // The buffer is shared by the cells of a pass. When the size changes, the old port goes first,
  // since assign may move the memory it draws into.
  if (!cache->port || cache->width != w || cache->height != h) {
    if (cache->port) DisposePort(cache->port);
    cache->pixels.assign(size_t(w) * size_t(h), 0);
    cache->port = NewPortOnBuffer(reinterpret_cast<uint8_t*>(cache->pixels.data()), w, h, w * 4);
    cache->width = w;
    cache->height = h;
  }
  const int rowBytes = CellRowBytes(w), planeBytes = rowBytes * h;
  // A grey picture has three bit planes one after the other, a plain one has a single plane. With
  // planes of 32 bytes, 96 bytes or more mean grey.
  const bool grey = g->cellBytes >= uint32_t(planeBytes) * 3;
  auto argb = [](COLORWORD c) {
    return 0xFF000000u | (uint32_t(ColorRed(c)) << 16) | (uint32_t(ColorGreen(c)) << 8) | ColorBlue(c);
  };
  const uint32_t inkPixel = argb(ink), paperPixel = argb(paper);
  // The eight grey levels mixed once a cell: level 7 is paper, 0 full ink.
  uint32_t levels[8];
  for (int level = 0; level < 8; ++level) {
    const int a = 7 - level;
    auto mix = [&](int shift) {
      // A weighted mean in sevenths, where adding 3 rounds to the nearest. Black ink on white
      // paper at level 3 has a = 4, so (0 * 4 + 255 * 3 + 3) / 7 = 109.
      const int i = int((inkPixel >> shift) & 0xFF), p = int((paperPixel >> shift) & 0xFF);
      return uint32_t((i * a + p * (7 - a) + 3) / 7) << shift;
    };
    levels[level] = 0xFF000000u | mix(16) | mix(8) | mix(0);
  }
  for (int32_t row = 0; row < h; ++row) {
    uint32_t* out = cache->pixels.data() + size_t(row) * size_t(w);
    const uint8_t* line = g->cellPixels + size_t(row) * size_t(rowBytes);
    for (int32_t col = 0; col < w; ++col) {
      const uint8_t bit = uint8_t(0x80 >> (col & 7));
      // The two forms have opposite senses: in a plain picture a set bit is ink, while in a grey
      // one all three bits set is level 7, bare paper.
      if (!grey) {
        out[col] = (line[col / 8] & bit) ? inkPixel : paperPixel;
        continue;
      }
      // Plane k supplies bit k of the level: bits set in planes 0 and 2 make level 5.
      int level = 0;
      for (int k = 0; k < 3; ++k)
        if (line[size_t(k) * size_t(planeBytes) + size_t(col / 8)] & bit) level |= 1 << k;
      out[col] = levels[level];
    }
  }
  // Copying in black on white copies the colours as they are.
  ForeColor(33);
  BackColor(30);
  const Rect src{0, 0, int16_t(h), int16_t(w)};
  const Rect dst{int16_t(y), int16_t(x), int16_t(y + h), int16_t(x + w)};
  CopyBits(GetPortBitMapForCopyBits(cache->port), GetPortBitMapForCopyBits(GetQDGlobalsThePort()), &src, &dst, 0,
           nullptr);
}

void CFontChart::DrawTemplatePicture(const uint8_t* bits, int32_t x, int32_t y, COLORWORD ink, COLORWORD paper,
                                     intptr_t value) {
  auto* cache = reinterpret_cast<CChartPaintCache*>(value);
  const int32_t n = kTemplateCellSize;
  // The picture size is fixed, so the port is made once a pass and just its pixels are rewritten
  // for each cell.
  if (!cache->templatePort) {
    cache->templatePixels.assign(size_t(n) * size_t(n), 0);
    cache->templatePort = NewPortOnBuffer(reinterpret_cast<uint8_t*>(cache->templatePixels.data()), n, n, n * 4);
  }
  auto argb = [](COLORWORD c) {
    return 0xFF000000u | (uint32_t(ColorRed(c)) << 16) | (uint32_t(ColorGreen(c)) << 8) | ColorBlue(c);
  };
  // A template bit of 0 is ink.
  for (int32_t row = 0; row < n; ++row)
    for (int32_t col = 0; col < n; ++col)
      cache->templatePixels[size_t(row) * size_t(n) + size_t(col)] =
          ((bits[row * 3 + col / 8] >> (7 - col % 8)) & 1) ? argb(paper) : argb(ink);
  ForeColor(33);
  BackColor(30);
  const Rect src{0, 0, int16_t(n), int16_t(n)};
  const Rect dst{int16_t(y), int16_t(x), int16_t(y + n), int16_t(x + n)};
  CopyBits(GetPortBitMapForCopyBits(cache->templatePort), GetPortBitMapForCopyBits(GetQDGlobalsThePort()), &src, &dst,
           0, nullptr);
}

// Paints one cell from the outside in: frame, caption strip with its line, then either the glyph's
// picture with its markers or the grey placeholder of an empty cell. value is the cache from
// BeginDrawCells; without it nothing is drawn. Each part fills its own background, so nothing
// needs erasing first.
void CFontChart::DrawCell(AFXDC& dc, const Rect& rect, int32_t cell, bool isCurrent, bool isSelected, intptr_t value) {
  if (!value || !font) return;
  const OPTIONS& o = Options();
  const int32_t index = font->CellToGlyphIndex(cell);
  GLYPH* g = GlyphOf(font, index);
  const bool inRange = cell < font->lastCell + 1;
  const bool marked = isCurrent || isSelected;
  const int32_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  // The frame: top edge, then the right edge down and the bottom edge back.
  Line(kFrameGrey, left, top, right, top);
  Line(kFrameGrey, right - 1, top, right - 1, bottom);
  Line(kFrameGrey, right - 1, bottom, left - 1, bottom);
  // areaTop moves down as parts are drawn. The rest of the cell is laid out from it, so the
  // caption must come before the picture.
  int32_t areaTop = top + 1;
  const int32_t areaLeft = left, areaRight = right - 1, areaBottom = bottom;
  if (captionsShown && captionHeight > 0) {
    const LONGRECT strip = RectLTRB(areaLeft, areaTop, areaRight, areaTop + captionHeight);
    Line(marked ? kBlack : kFrameGrey, strip.left, strip.bottom, strip.right - 1, strip.bottom);
    // "ChartStyle" bit 8 colours the captions: cream paper and each glyph's
    // mark colour; without it they are plain, as the cells are.
    const bool coloured = (o.ChartStyle & 0x100) != 0;
    COLORWORD paper = !inRange   ? GetSysColor(marked ? 16 : 15)
                      : coloured ? (marked ? kCaptionSelected : kCaptionPaper)
                                 : (marked ? GetSysColor(16) : kWhite);
    // A glyph's mark colour replaces the selection paper too. In a coloured caption a marked
    // glyph's selection then shows by the inverted text and the dark line below the strip.
    if (coloured && g && g->mark) paper = MarkColor(g->mark, 0.7, 0.7);
    const std::string text = ChartCaptionText(font, cell, captionMode < 0 ? 0 : captionMode);
    // ExtTextOut paints the paper along with the text, so a strip without text has to be filled
    // separately.
    if (text.empty()) {
      dc.FillSolidRect(strip, paper);
    } else {
      auto* cache = reinterpret_cast<CChartPaintCache*>(value);
      dc.SelectFont(cache->caption.GetFontRecord());
      SIZE extent{};
      dc.GetTextExtentPoint(text.c_str(), int32_t(text.size()), &extent);
      COLORWORD ink = GetSysColor(18);
      if (marked)
        ink = MakeColorWord(255, uint8_t(~ColorRed(ink)), uint8_t(~ColorGreen(ink)), uint8_t(~ColorBlue(ink)));
      dc.SetColors(ink, paper);
      // A text wider than the strip starts at its left edge and is clipped on the right: 60 pixels
      // in a strip of 40 would centre at -10, which becomes 0.
      const int32_t x = strip.left + std::max<int32_t>(0, (strip.right - strip.left - extent.cx) / 2);
      const int32_t y = strip.top + (strip.bottom - strip.top - extent.cy) / 2;
      dc.ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &strip, text.c_str(), int32_t(text.size()));
    }
    // The picture area starts below the line drawn under the strip, so filling it does not wipe
    // that line out.
    areaTop = strip.bottom + 1;
  }
  const LONGRECT area = RectLTRB(areaLeft, areaTop, areaRight, areaBottom);
  // The order of the tests is the priority: selected and current, selected, current, the glyph's
  // mark, then a shown mask. A mark colour is therefore hidden while its cell is selected.
  COLORWORD back = kWhite;
  if (isSelected && isCurrent)
    back = kNavy;
  else if (isSelected)
    back = kTeal;
  else if (isCurrent)
    back = kBlack;
  else if (g && g->mark)
    back = MarkColor(g->mark, 0.85, 1.0);
  else if (g && g->maskShown)
    back = kMaskShown;
  if (!g) {
    const COLORWORD brush = (isSelected && isCurrent) ? kNavy : isSelected ? kTeal : isCurrent ? kBlack : kEmptyCell;
    dc.FillSolidRect(area, brush);
    // The placeholder: the template font's picture of the cell's character,
    // or the character itself in the placeholder font.
    const uint32_t code = placeholdersShown && inRange ? PlaceholderCode(font, cell, inRange) : 0xFFFF;
    const COLORWORD grey = marked ? Rgb(192, 192, 192) : Rgb(96, 96, 96);
    // With template pictures switched on, a picture less than 17 pixels wide gets no placeholder
    // at all, because the text branch below requires the option to be off.
    if (code != 0xFFFF && code != 0xFFFFFFFFu && o.ChartUseTemplate && pictureWidth >= 17) {
      // The template font is loaded when an empty cell first needs it.
      if (TemplateStore().cells.empty()) LoadTemplateFont();
      if (const TEMPLATECELL* picture = FindTemplateCell(code)) {
        const int32_t x0 = area.left + (area.right - area.left - kTemplateCellSize) / 2;
        const int32_t y0 = area.top + (area.bottom - area.top - kTemplateCellSize) / 2;
        DrawTemplatePicture(picture->bits, x0, y0, grey, brush, value);
      }
    } else if (code != 0xFFFF && code != 0xFFFFFFFFu && !o.ChartUseTemplate) {
      auto* cache = reinterpret_cast<CChartPaintCache*>(value);
      // Created once a paint pass, by the first empty cell that shows its character as text.
      if (!cache->placeholder.GetFontRecord()) cache->placeholder.CreateFontIndirect(templateFont);
      dc.SelectFont(cache->placeholder.GetFontRecord());
      // One UTF-16 unit: the code's low 16 bits (a surrogate shows nothing).
      const uint32_t unit = code & 0xFFFF;
      std::string text;
      if (unit < 0xD800 || unit >= 0xE000) vx::AppendUtf8(text, char32_t(unit));
      SIZE em{}, extent{};
      dc.GetTextExtentPoint("M", 1, &em);
      dc.GetTextExtentPoint(text.c_str(), int32_t(text.size()), &extent);
      const int32_t inset = std::max<int32_t>(0, ((area.bottom - area.top) - em.cy) / 2);
      const LONGRECT box = RectLTRB(area.left, area.top + inset, area.right, area.bottom - inset);
      dc.SetColors(grey, brush);
      const int32_t x = box.left + ((box.right - box.left) - extent.cx) / 2;
      const int32_t y = box.top + ((box.bottom - box.top) - extent.cy) / 2;
      if (!text.empty()) dc.ExtTextOut(x, y, ETO_CLIPPED, &area, text.c_str(), int32_t(text.size()));
    }
  } else {
    dc.FillSolidRect(area, back);
    const COLORWORD ink = HasOutline(g, font) ? (marked ? kWhite : kBlack) : Rgb(192, 192, 192);
    const int32_t boxLeft = areaLeft + 2, boxTop = areaTop + 2;
    // Pictures are made when a cell is first painted, and again when the chart's picture size no
    // longer matches. A large font thus costs time only for the cells that come into view.
    if (!g->cellPixels || g->cellWidth != pictureWidth || g->cellHeight != pictureHeight) {
      GLYPHREF ref(g);
      const WEIGHTVECTOR* weights = font->LayerCount() > 1 ? &font->info.weight_vector : nullptr;
      MakeChartCellImage(&ref, PackCellSize(pictureWidth, pictureHeight), font, font->UnitsPerEm(), weights, o);
      // Records the size and smoothing of the pictures for OnOptionsChanged, which compares them
      // with the new options.
      font->previewStamp = uint16_t((sizeIndex << 2) | (smoothPictures << 1) | 1);
      g->CompareWithMask();
    }
    DrawPicture(dc, g, boxLeft, boxTop, ink, back, value);
    // A changed glyph gets a bar along the top of its area, three pixels high without captions and
    // two with them. DrawMarkers moves the mask mark down to clear it.
    if (g->modified)
      dc.FillSolidRect(RectLTRB(areaLeft, areaTop, areaRight, areaTop + (captionsShown ? 2 : 3)),
                       marked ? Rgb(128, 128, 128) : kBlack);
    // At the smallest size the markers are left out.
    if (sizeIndex > 0) DrawMarkers(g, boxLeft, boxTop, value);
  }
  // Without a caption strip a coloured line inside the frame is what tells the cells within the
  // font's range.
  if (inRange && !captionsShown) {
    const COLORWORD pen = marked ? kOutlineFrameSelected : kOutlineFrame;
    Line(pen, areaLeft, top + 1, areaRight - 1, top + 1);
    Line(pen, areaRight - 1, top + 1, areaRight - 1, areaBottom - 1);
    Line(pen, areaRight - 1, areaBottom - 1, areaLeft, areaBottom - 1);
    Line(pen, areaLeft, areaBottom - 1, areaLeft, top + 1);
  }
}

// Draws small signs over the finished picture, each in its own corner or edge so that they do not
// hide one another: instructions at the lower right, hints at the lower left, several Unicode
// values at the upper left, mask and note at the upper right, classes at the bottom centre.
void CFontChart::DrawMarkers(GLYPH* g, int32_t boxLeft, int32_t boxTop, intptr_t value) {
  auto* cache = reinterpret_cast<CChartPaintCache*>(value);
  const OPTIONS& o = Options();
  const int32_t boxRight = boxLeft + pictureWidth, boxBottom = boxTop + pictureHeight;
  // previewMarks overrides the option when it is 0 or more; a negative value follows the option.
  // The signs for several Unicode values and for notes do not depend on it.
  const bool marks = previewMarks >= 0 ? previewMarks != 0 : o.ChartPreviewMarks != 0;
  // The flag is set even if the picture could not be loaded, so a pass tries once instead of once
  // a cell. DrawSprite ignores the null sheet.
  if (!cache->markersRead) {
    cache->markers = LoadPictureToPixMap(232, 32);
    cache->markersRead = true;
  }
  const CPixMap* sheet = cache->markers.get();
  if (marks && (o.ChartStyle & 16)) {
    // Instructions (the sheet's hint-command cell stays for a command
    // list the glyph model does not keep).
    if (g->instructionLength > 0) DrawSprite(sheet, 5, 0, 5, 5, boxRight - 4, boxBottom - 4);
    const GLYPHHINTS* h = g->hints;
    const bool hinted = h && ((h->hhints && h->hhints->count) || (h->vhints && h->vhints->count) ||
                              (h->hlinks && h->hlinks->count) || (h->vlinks && h->vlinks->count));
    // Both hint signs use the same corner, so a conflict takes precedence over hint replacement.
    if (hinted && (g->flags & GLYPH::gfHintConflict))
      DrawSprite(sheet, 15, 0, 5, 5, boxLeft, boxBottom - 4);
    else if (hinted && (g->flags & GLYPH::gfHintReplace))
      DrawSprite(sheet, 20, 0, 5, 5, boxLeft, boxBottom - 4);
  }
  if (font->IsUnicodeMapped() && g->UnicodeCount() > 1) DrawSprite(sheet, 10, 0, 5, 4, boxLeft - 1, boxTop - 1);
  if (marks && (o.ChartStyle & 64) && g->mask && (g->flags & GLYPH::gfMaskChecked))
    DrawSprite(sheet, (g->flags & GLYPH::gfMaskCompared) ? 32 : 27, 0, 3, 3, boxRight - 2,
               boxTop - 1 + (g->modified ? 3 : 0));
  if (marks && (o.ChartStyle & 128) && g->keyClasses.count > 0)
    DrawSprite(sheet, 45, 0, 5, 3, boxLeft + pictureWidth / 2 - 2, boxBottom - 3);
  if (o.ChartShowNotes && g->note && g->note[0]) {
    if (!cache->noteRead) {
      cache->note = LoadPictureToPixMap(222, 32);
      cache->noteRead = true;
    }
    DrawSprite(cache->note.get(), 0, 0, 10, 10, boxRight - 8, boxTop - 2);
  }
}

// ---- Input -----------------------------------------------------------------

void CFontChart::OnMouseMoved(uint32_t modifiers, Point point) {
  ShowStatusKey("IDS_HELP_FONTCHART");
  CCellChart::OnMouseMoved(modifiers, point);
}

// A plain turn scrolls the chart. With Command (0x100) held it moves the current cell instead, and
// with Shift (0x200) as well it extends the selection.
void CFontChart::OnMouseWheel(uint32_t modifiers, int32_t delta) {
  if (!(modifiers & 0x100)) {
    OnVScroll(delta < 0 ? 1 : 0, 0);
    return;
  }
  if (count <= 0) return;
  const int32_t old = currentCell;
  // The step is one cell, whatever the size of delta, and stops at the first and last cell.
  const int32_t cell = delta < 0 ? std::min(old + 1, count - 1) : std::max(old - 1, 0);
  InvalidateCell(old);
  // Without Shift the new cell becomes the selection. With it the old and new cells are joined to
  // what is selected: from cell 10 downwards, 10 and 11 are added.
  if (!(modifiers & 0x200)) {
    SelectRange(cell, cell);
  } else if (!AnySelected()) {
    SelectRange(std::min(old, cell), std::max(old, cell));
  } else {
    AddRange(std::min(old, cell), std::max(old, cell));
  }
  currentCell = cell;
  InvalidateCell(cell);
  EnsureVisible(cell, cell);
  NotifySelection();
}

namespace {

// The first code page whose single-byte table holds the Unicode value, -1
// for none.
int32_t CodePageHolding(uint32_t character) {
  // The index found is also an item of the mapping list, so GoToCharacter can pass it to
  // ChooseMappingItem. Slot 0 of the table is skipped, as in the font's codeTable; sub-pages are
  // not searched.
  for (int32_t i = 0; i < CodePageCount(); ++i)
    if (const CODEPAGE* page = CodePageAt(i))
      for (int c = 0; c < 256; ++c)
        if (page->table[1 + c] == int32_t(character)) return i;
  return -1;
}

}  // namespace

void CFontChart::GoToCharacter(uint32_t character) {
  // Control characters and the space do not move the current cell.
  if (!font || character <= 32) return;
  const int index = font->FindGlyphByUnicode(character);
  if (index >= 0) {
    int32_t cell = font->CellToGlyphIndexReverse(index);
    // "Switch to the code page of a typed character": a glyph the shown
    // code page lacks (no cell, or one past its 256 codes, where the other
    // glyphs follow) brings the first code page that holds it.
    if ((cell < 0 || cell > 255) && font->cellKind == FONT::ckCodePage && Options().ChartAutoActivateCodepage)
      if (auto* owner = dynamic_cast<FCHART*>(GetParent()))
        if (const int32_t page = CodePageHolding(character); page >= 0) {
          // Choosing another code page rebuilds the cell map, so the cell has to be looked up
          // again. It can still be negative, and then the current cell stays.
          owner->ChooseMappingItem(page);
          cell = font->CellToGlyphIndexReverse(index);
        }
    if (cell >= 0) SetCurrentCell(cell);
    return;
  }
  SetCurrentCell(int32_t(character));
}

// Takes the text typed so far. A single character goes to its glyph by Unicode value; a longer
// text is tried as the start of a glyph name, and if no name fits, its last character is used
// alone.
void CFontChart::FindByTypedText(const char* prefix) {
  if (!font || !prefix || !prefix[0]) return;
  const size_t n = std::strlen(prefix);
  // The last character typed.
  auto lastOf = [](const char* text) {
    const char* last = text;
    for (const char* p = text; *p;) {
      last = p;
      char32_t skipped = 0;
      const int used = vx::DecodeUtf8Char(p, skipped);
      // A byte that does not decode counts as one step, so the loop reaches the end of malformed
      // text as well.
      p += used > 0 ? used : 1;
    }
    return last;
  };
  // "Type Unicode values in the font window": a typed character goes to
  // the glyph of its Unicode value, whatever names start with the text.
  const bool byUnicode = Options().UnicodeKeyboard != 0;
  const char* last = byUnicode ? lastOf(prefix) : prefix;
  // A longer text goes to the glyph with the shortest name that starts
  // with it (the first of equal length; a name equal to it ends the search).
  if (char32_t c = 0; !byUnicode && vx::DecodeUtf8Char(prefix, c) < int(n)) {
    int best = -1;
    // Names of 256 bytes or more are not considered, because a name has to be shorter than the
    // best so far.
    size_t bestLength = 256;
    for (int g = 0; g < font->GlyphCount(); ++g) {
      const GLYPH* glyph = font->GetGlyph(g);
      const char* name = glyph ? glyph->name : nullptr;
      if (!name || std::strncmp(name, prefix, n) != 0) continue;
      const size_t length = std::strlen(name);
      // The strict comparison keeps the first of several names of equal length. For "ac", "acute"
      // with 5 letters wins over "acircumflex" with 11, wherever they stand in the font.
      if (length < bestLength) {
        best = g;
        bestLength = length;
      }
      if (length == n) break;
    }
    if (best >= 0) {
      // The choice goes through the main frame when there is one; otherwise the chart moves its
      // own current cell. Either way the search ends here, without trying the last character.
      if (AFXHost* main = AfxGetMainWnd()) {
        main->SendMessage(kMsgSelectGlyph, WPARAM(best), 0);
      } else if (const int32_t cell = font->CellToGlyphIndexReverse(best); cell >= 0) {
        SetCurrentCell(cell);
      }
      return;
    }
    // No name starts so: the last character typed counts alone.
    last = lastOf(prefix);
  }
  char32_t c = 0;
  if (vx::DecodeUtf8Char(last, c) > 0) GoToCharacter(uint32_t(c));
}

LRESULT CFontChart::AcceptsDrag(intptr_t kind, AFXHost* source) {
  // Cleared first, so that a refused drag or one within the font does not leave the answer of an
  // earlier drag for the frame query in WindowProc.
  dropBetweenFonts = 0;
  (void)kind;
  if (!source || !font) return 0;
  const intptr_t sourceFont = source->SendMessage(kMsgQueryFontIndex, 0, 0);
  const intptr_t ownFont = SendMessage(kMsgQueryFontIndex, 0, 0);
  const bool command = (GetCurrentKeyModifiers() & 0x100) != 0;
  // A drag within the same font is a plain move of cells. Holding Command treats it like a drag
  // between fonts, except in the glyph index mapping.
  if ((!command || font->cellKind == FONT::ckGlyphIndex) && sourceFont == ownFont) return kDragAccepted;
  AFXHost* main = AfxGetMainWnd();
  auto* other =
      main ? reinterpret_cast<FONT*>(main->SendMessage(kMsgQueryFontByIndex, WPARAM(sourceFont), 0)) : nullptr;
  if (!other) return 0;
  // Glyphs pass between fonts with equal layer counts, or from a font with one layer: 1 into 4 is
  // accepted, while 2 into 4 and 4 into 1 are refused.
  if (other->LayerCount() == font->LayerCount() || other->LayerCount() <= 1) {
    dropBetweenFonts = 1;
    return kDragAccepted;
  }
  return 0;
}

LRESULT CFontChart::OnDrop(intptr_t, intptr_t) {
  // The cells land where the drag showed them (the first of the range).
  auto* source = dynamic_cast<CFontChart*>(dragSource);
  // dragSource was stored by the drag end message. The cast turns a source that is not a font
  // chart into null.
  return ChartDropCells(this, source, dropFirst, GetCurrentKeyModifiers()) ? 1 : 0;
}

void CFontChart::OnDoubleClick(uint32_t modifiers, Point point) {
  // The note icon is tested first, so a double click on it edits the note even when double clicks
  // are switched off by the option.
  if (const int32_t noteCell = NoteIconCellAt(this, point.h, point.v); noteCell >= 0) {
    ChartEditNote(this, noteCell, true);
    return;
  }
  const int32_t setting = AfxGetOptionsOrDefaults().ChartDoubleClick;
  if (setting == 0) return;
  const int index = font ? font->CellToGlyphIndex(currentCell) : -1;
  AFXHost* main = AfxGetMainWnd();
  // Command or bit 1 of the option opens a new glyph window. An empty cell has no index and goes
  // to the parent, which is sent the cell number instead of the glyph.
  if (index >= 0 && main && ((modifiers & 0x100) || (setting & 2))) {
    main->SendMessage(kMsgOpenNewGlyphWindow, WPARAM(index), reinterpret_cast<LPARAM>(GetParent()));
    return;
  }
  if (GetParent()) GetParent()->SendMessage(kMsgOpenGlyphWindow, WPARAM(currentCell), 0);
}

// A click on a note icon or with Command held edits a note; otherwise the context menu opens for
// the selection. The menu belongs to the workspace and is used again, so whatever is added to it
// here has to be taken out afterwards.
void CFontChart::OnContextClick(uint32_t modifiers, Point point) {
  if (!font) return;
  SetFocus();
  if (const int32_t noteCell = NoteIconCellAt(this, point.h, point.v); noteCell >= 0) {
    ChartEditNote(this, noteCell, false);
    return;
  }
  if (modifiers & 0x100) {
    ChartEditNote(this, currentCell, true);
    return;
  }
  // A click outside the selection makes that cell the selection. A click inside leaves it whole,
  // so that the menu's commands apply to all selected cells.
  if (const int32_t cell = CellAtPoint(point); cell >= 0 && cell < count && !IsSelected(cell)) {
    DeselectAll();
    SetCurrentCell(cell);
    SetSelected(cell, true);
    Invalidate();
    NotifySelection();
  }
  if (!AnySelected() || !GetParent()) return;
  Point global = point;
  ClientToScreen(&global);
  WORKSPACE* ws = AfxGetWorkspace();
  AFXMenu* menu = ws ? ws->FindMenu(IDR_CONTEXT_FONT) : nullptr;
  AFXPopup* popup = menu && menu->GetCount() > 0 ? menu->GetPopup(0, true) : nullptr;
  if (!popup) return;
  // The current glyph's classes make a submenu while the menu is open; a
  // plain item of that title in the workspace's menu gives way to it.
  const std::string title = vx::BundleCopyLocalizedString("IDSD_KEY_GLYPH", "IDSD_KEY_GLYPH");
  MenuRef macMenu = popup->GetMenu()->GetMacMenuH();
  // The loop runs backwards because deleting an item shifts the numbers of those after it. Items
  // that have a submenu are kept.
  for (int32_t i = popup->itemCount; i >= 1; --i) {
    MenuID sub = 0;
    GetMenuItemHierarchicalID(macMenu, MenuItemIndex(i), &sub);
    if (!sub && popup->CopyItemText(i) == title) popup->DeleteItem(i);
  }
  std::unique_ptr<AFXMenu> classes = BuildClassesMenu(title);
  // Both identifiers are read now because release() below empties the pointer. After that they are
  // the only way to find the submenu again.
  const int32_t barID = classes ? classes->GetID() : 0;
  const int16_t subID = classes ? classes->GetPopup(0, false)->GetMenuID() : 0;
  if (classes) {
    ws->AddMenu(classes.release());
    popup->AppendItem(title, 0, subID, -1, true);
  }
  AFXContextualMenusMixIn menus;
  menus.ShowMenu(popup->GetMenu(), global, GetParent()->GetCommander(), true);
  // The item is found by the submenu it carries, not by position or title, and is deleted before
  // the menu it refers to is removed from the workspace.
  if (barID) {
    for (int32_t i = popup->itemCount; i >= 1; --i) {
      MenuID sub = 0;
      GetMenuItemHierarchicalID(macMenu, MenuItemIndex(i), &sub);
      if (sub == subID) popup->DeleteItem(i);
    }
    ws->RemoveMenu(barID);
  }
}

// Returns null when the current cell has no glyph, no menu identifier is free or no class names
// the glyph. OnContextClick then shows the menu without the submenu.
std::unique_ptr<AFXMenu> CFontChart::BuildClassesMenu(const std::string& title) const {
  const int glyph = font && currentCell >= 0 && currentCell < count ? font->CellToGlyphIndex(currentCell) : -1;
  if (glyph < 0) return nullptr;
  const int16_t id = AfxAllocateMenuID(3200);
  if (!id) return nullptr;
  auto bar = std::make_unique<AFXMenu>(30200);
  AFXPopup* sub = AFXPopup::Create(id, title, true);
  bar->InsertPopup(sub, -1);
  // Every class whose list names the glyph, as the key or a member.
  for (int c = 0; c < font->classes.count && c < 1000; ++c) {
    const char* definition = font->classes.data[c];
    if (!definition) continue;
    EXARRAY<int> members;
    font->ParseKerningClass(members, definition);
    if (std::find(members.data, members.data + members.count, glyph) == members.data + members.count) continue;
    char name[128] = {};
    FONT::GetClassName(name, int(sizeof name), definition);
    // The command carries the index of the class in the font, not its place in the submenu: if
    // classes 2 and 7 match, the commands are kClassCommandFirst + 2 and + 7.
    sub->AppendItem(name, uint32_t(kClassCommandFirst + c), 0, -1, true);
  }
  if (sub->itemCount == 0) return nullptr;
  return bar;
}

void CFontChart::OnDropFiles(std::vector<AFXFileFlavor>& files, Point portPoint) {
  // The drop point comes in the window's coordinates.
  Point point = portPoint;
  // Taking off the pane's origin makes the point local to the chart: with a frame starting at 200,
  // a drop at 250 lands at 50.
  if (LPane* pane = GetPane()) {
    Rect frame;
    pane->CalcPortFrameRect(frame);
    point.h = int16_t(point.h - frame.left);
    point.v = int16_t(point.v - frame.top);
  }
  const int32_t cell = font ? CellFromPoint(point.h, point.v) : -1;
  // A drop outside the cells, or on a chart without a font, passes the whole list to the parent to
  // open as documents.
  if (cell < 0 || cell >= count) {
    if (GetParent()) GetParent()->SendMessage(WM_OPENDOCUMENTS, 0, reinterpret_cast<LPARAM>(&files));
    return;
  }
  std::vector<std::string> paths, others;
  for (const AFXFileFlavor& file : files) paths.push_back(file.path);
  // Offers all paths to the cell first; those the chart does not use come back in others.
  ChartDropFiles(this, cell, paths, &others);
  if (others.empty()) return;
  // The rest are documents for the main frame to open.
  std::vector<AFXFileFlavor> rest;
  for (const AFXFileFlavor& file : files)
    if (std::find(others.begin(), others.end(), file.path) != others.end()) rest.push_back(file);
  // The message carries a pointer to a local list, so the receiver must finish with it before
  // SendMessage returns.
  if (AFXHost* main = AfxGetMainWnd()) main->SendMessage(WM_OPENDOCUMENTS, 0, reinterpret_cast<LPARAM>(&rest));
}

LRESULT CFontChart::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgQueryFontIndex:
      // The chart does not know its font's number and asks its parent; without a parent the answer
      // is -1. AcceptsDrag relies on this to compare the two fonts.
      return GetParent() ? GetParent()->SendMessage(message, wParam, lParam) : -1;
    case kMsgQueryWindowKind:
      return kFontChartKind;
    case kMsgRefreshAll:
      OnOptionsChanged();
      return 1;
    case kMsgFrameQuery:
      // Query 1002 reports whether the last drag accepted was one between fonts, as AcceptsDrag
      // left it.
      return wParam == 1002 ? dropBetweenFonts : 0;
    case kMsgDragEnter:
      if (GetParent()) GetParent()->SelectWindow();
      return CCellChart::WindowProc(message, wParam, lParam);
    case kMsgDragEnd:
      // Kept for OnDrop, which has no source argument of its own.
      dragSource = reinterpret_cast<AFXHost*>(lParam);
      return 0;
    case WM_MOUSEWHEEL:
      // The low word holds the modifier keys and the high word the signed turn: the cast through
      // int16_t makes 0xFF88 into -120 instead of 65416.
      OnMouseWheel(uint32_t(wParam) & 0xFFFF, int32_t(int16_t(uint32_t(wParam) >> 16)));
      return 1;
    case WM_LBUTTONDBLCLK:
      OnDoubleClick(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case WM_RBUTTONDOWN:
      OnContextClick(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case WM_OPENDOCUMENTS:
      if (lParam) OnDropFiles(*reinterpret_cast<std::vector<AFXFileFlavor>*>(lParam), CDragDropMixIn::GetDropPoint());
      return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    // These messages are answered here and do not reach CCellChart.
    case 0xF000009A:
      return 1;
    default:
      return CCellChart::WindowProc(message, wParam, lParam);
  }
}
