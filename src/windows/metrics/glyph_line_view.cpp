// The glyph line of the metrics window: its line, layout, scales and bands.
#include "windows/metrics/glyph_line_view.h"

#include <algorithm>
#include <cmath>

#include "controls/buttons/control_wrappers.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/glyph_line_text.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "windows/metrics/metrics_edit.h"

namespace {

// The range is symmetric, so -32768 is never produced and negating a result cannot overflow 16
// bits.
int16_t Clamp16(int32_t v) { return int16_t(std::clamp(v, -32767, 32767)); }

}  // namespace

// Halves go towards minus infinity: 2.5 gives 2 and -2.5 gives -3, while 2.6 gives 3. Code that
// must agree on a pixel has to round through this function, since std::round treats halves
// differently.
int32_t RoundPixel(double v) { return int32_t(std::ceil(v - 0.5)); }

// ---- RECT16 and the scroll arithmetic ----------------------------------------

RECT16 RECT16::Of(int32_t l, int32_t t, int32_t r, int32_t b) {
  RECT16 rect;
  // The parameters are 32 bits wide so that callers can add and subtract first; the limiting to 16
  // bits happens here, after the arithmetic.
  rect.left = Clamp16(l), rect.top = Clamp16(t), rect.right = Clamp16(r), rect.bottom = Clamp16(b);
  return rect;
}

void RECT16::Inflate(int16_t d) {
  // An empty rectangle stays empty; growing it would turn it into a real area around its corner.
  if (IsEmpty()) return;
  *this = Of(left - d, top - d, right + d, bottom + d);
}

void RECT16::Deflate(int16_t d) {
  if (IsEmpty()) return;
  // The shrunk rectangle is built aside because its edges may cross. A width of 6 deflated by 4
  // gives left 4 and right 2, and the result becomes Empty() instead of an inverted rectangle.
  const RECT16 r = Of(left + d, top + d, right - d, bottom - d);
  *this = r.left > r.right || r.top > r.bottom ? Empty() : r;
}

RECT16 RECT16::Union(const RECT16& a, const RECT16& b) {
  RECT16 r;
  r.left = std::min(a.left, b.left), r.top = std::min(a.top, b.top);
  r.right = std::max(a.right, b.right), r.bottom = std::max(a.bottom, b.bottom);
  return r;
}

// Turns a scroll bar request into a position without touching the bar. The codes follow the Win32
// SB_ values: line steps 0 and 1, page steps 2 and 3, thumb 4 and 5, the two ends 6 and 7. An
// unknown code keeps the position.
int32_t ScrollRequestPosition(int32_t code, int32_t thumb, int32_t position, int32_t minimum, int32_t maximum) {
  // A line step is a fiftieth of the range and a page a tenth, with floors of 1 and 10 so that a
  // short range still moves. A range of 0 to 1000 gives steps of 20 and 100.
  const int32_t line = std::max((maximum - minimum) / 50, 1);
  const int32_t page = std::max((maximum - minimum) / 10, 10);
  int32_t p = position;
  switch (code) {
    case 0:
      if (p > minimum) p -= line;
      break;
    case 1:
      p = p + line >= maximum ? maximum : p + line;
      break;
    case 2:
      if (p > minimum) p -= page;
      break;
    case 3:
      p = p + page >= maximum ? maximum : p + page;
      break;
    case 4:
    case 5:
      p = thumb;
      break;
    case 6:
      p = minimum;
      break;
    case 7:
      p = maximum;
      break;
    default:
      break;
  }
  // Backward steps may overshoot: from 5, a line step of 20 gives -15, which becomes the minimum 0
  // here. The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // does not allow.
  return std::clamp(p, minimum, std::max(minimum, maximum));
}

// Grows in proportion to the size, with a floor of 30 pixels: 256 gives 60, while 128 and 64 both
// give 30.
int32_t HandleDepthForSize(int32_t pixelsPerEm) { return std::max(30, pixelsPerEm * 30 / 128); }

// ---- The view ----------------------------------------------------------------

WPREVIEW::WPREVIEW(AFXHost* owner) : AFXHost(nullptr), CCaretMixIn(this), owner_(owner) {
  // Both arrays get their full size here; how much of them is valid is told by slotCount and
  // itemCount, not by size().
  slots.resize(kMaxSlots);
  items.resize(kMaxGlyphs + 1);
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  paintOptions = uint32_t(o.PreviewPaintStyle);
  lockOptions = uint32_t(o.PreviewLockStyle);
  previewSize = o.PreviewSize;
  tableAtTop = o.PreviewPanelTop ? 1 : 0;
  autoWrap = o.PreviewAutoWrap ? 1 : 0;
  useClassKerning = o.PreviewShowReferences ? 1 : 0;
  weights.Init(1);
  weights.SetSingleMaster(0);
  viewMap.originY = 200;
  secondLineText = LineTextFromUtf8(o.PreviewSecondLine).substr(0, kMaxCharacters);
  // There may be no pane yet, in which case the bands are worked out from an empty client area and
  // need another RecalcBands once the window has its size.
  RecalcBands();
}

// The scroll bars are the view's own hosts.
WPREVIEW::~WPREVIEW() {
  if (valueEdit) valueEdit->ViewGone();
  delete hBar_;
  delete vBar_;
}

// A result of -1 means a blend of the masters by weights rather than one layer. Modes 0 and 3
// blend when the font has more than one layer; the other modes work on the chosen layer.
int32_t WPREVIEW::ParamsLayer() const {
  if (mode == 0 || mode == 3) return font && font->LayerCount() > 1 ? -1 : 0;
  return layer;
}

// Weights accompany the blend alone; with a definite layer the callers get null.
const WEIGHTVECTOR* WPREVIEW::ParamsWeights() const { return ParamsLayer() < 0 ? &weights : nullptr; }

void WPREVIEW::SetFont(FONT* f) {
  font = f;
  const int masters = f ? std::max(f->LayerCount(), 1) : 1;
  // The number of weights must equal the number of masters. On a mismatch the font's saved weights
  // are taken if their count fits, otherwise the whole weight goes to master 0. When the count
  // already fits, the present weights stay.
  if (weights.count != masters) {
    if (f && f->savedWeights.count == masters)
      weights.Copy(&f->savedWeights);
    else
      weights.Init(masters), weights.SetSingleMaster(0);
  }
  if (layer >= masters) layer = 0;
  // The current item and the selection are positions in the former line, so they are dropped.
  current = -1;
  selFirst = selLast = -1;
  // A previewSize of 0 or more is a fixed size in pixels per em; a negative one means the scale is
  // derived from the window height and zoom.
  if (previewSize >= 0)
    SetPreviewSize(previewSize, true);
  else
    SetZoom(zoom, false);
  Rebuild();
  Layout();
  UpdateScrollBars(true, true);
}

void WPREVIEW::SetText(const std::u32string& t) {
  text = t.substr(0, std::min<size_t>(t.size(), kMaxCharacters));
  Rebuild();
  Layout();
  // Tested after Layout, because itemCount still describes the former text until then.
  if (current >= itemCount) current = -1;
  UpdateScrollBars(true, false);
}

void WPREVIEW::SetMode(int32_t newMode) {
  if (newMode < 0 || newMode > 4) return;
  if (newMode != 3) StopTextCaret();
  mode = newMode;
  // A drag belongs to the handles of the old mode, so it ends here.
  dragging = 0;
  dragKind = kDragNone;
  Rebuild();
  Layout();
  // A current item must suit the new mode (a pair in Kerning mode).
  const int32_t was = current;
  // Cleared first because SelectItem leaves current alone when it refuses. The last item of the
  // line, for example, starts no pair in mode 2, so the view ends up with no current item.
  current = -1;
  if (was >= 0) SelectItem(was, 1);
  if (GetPane()) Invalidate();
}

void WPREVIEW::SetLayer(int32_t newLayer) {
  if (!font || newLayer < 0 || newLayer >= std::max(font->LayerCount(), 1)) return;
  layer = newLayer;
  Rebuild();
  Layout();
  if (GetPane()) Invalidate();
}

// Parses the text into slots, then applies kerning for the present mode, layer and weights. The
// items are not touched, so Layout has to follow before positions or hit tests are used.
void WPREVIEW::Rebuild() {
  std::vector<int> glyphs(kMaxGlyphs);
  int n = 0;
  if (font && font->GlyphCount() > 0) {
    const std::u32string zeroEnded = text + U'\0';
    n = font->ParseGlyphText(glyphs.data(), kMaxGlyphs, zeroEnded.c_str(), nullptr, -1, 1u);
    n = std::clamp(n, 0, int(kMaxGlyphs));
  }
  const int32_t common = std::min(slotCount, int32_t(n));
  // Assumes the common part is equal and keeps its last slot. Old glyphs 5, 8, 9 against new 5, 7,
  // 9, 4 give 1; against 5, 8, 9, 4 they give 2. With nothing in common it is -1, which
  // ScrollToChangedSlot takes as nothing to do.
  firstChangedSlot = common - 1;
  for (int32_t i = 0; i < common; ++i)
    if (slots[size_t(i)].glyph != glyphs[size_t(i)]) {
      firstChangedSlot = i;
      break;
    }
  // The whole array is reset, not just the new part, so no kerning or flags of a longer former
  // line remain. This must come after the comparison above, which reads the old glyphs.
  std::fill(slots.begin(), slots.end(), PREVIEWGLYPHSLOT{});
  slotCount = 0;
  if (!font || font->GlyphCount() == 0) return;
  const LINEMODE lineMode = LINEMODE(std::clamp(mode, 0, 4));
  // The rules must be built for this font and mode before SlotKerning is asked, both here and in
  // BuildSecondLine, which uses the same rules.
  rules.Build(font, useClassKerning != 0, lineMode);
  for (int i = 0; i < n; ++i) slots[size_t(i)].glyph = glyphs[size_t(i)];
  slotCount = n;
  rules.SlotKerning(font, slots.data(), slotCount, lineMode, useClassKerning != 0, ParamsLayer(), ParamsWeights());
  BuildSecondLine();
}

// Relies on the rules Rebuild has just built, hence its place at the end of that method. An empty
// text leaves no slots, which UpdateScrollBars reads as no second line.
void WPREVIEW::BuildSecondLine() {
  secondLineSlots.clear();
  if (!font || font->GlyphCount() == 0 || secondLineText.empty()) return;
  std::vector<int> glyphs(kMaxGlyphs);
  const std::u32string zeroEnded = secondLineText + U'\0';
  const int n = std::clamp(font->ParseGlyphText(glyphs.data(), kMaxGlyphs, zeroEnded.c_str(), nullptr, -1, 1u), 0,
                           int(kMaxGlyphs));
  // Only glyphs: unknown characters and line breaks are left out.
  for (int i = 0; i < n; ++i)
    if (glyphs[size_t(i)] >= 0) {
      PREVIEWGLYPHSLOT slot;
      slot.glyph = glyphs[size_t(i)];
      secondLineSlots.push_back(slot);
    }
  const LINEMODE lineMode = LINEMODE(std::clamp(mode, 0, 4));
  if (!secondLineSlots.empty())
    rules.SlotKerning(font, secondLineSlots.data(), int(secondLineSlots.size()), lineMode, useClassKerning != 0,
                      ParamsLayer(), ParamsWeights());
}

// Gives the distance between baselines in pixels, as a positive number.
int32_t WPREVIEW::LineStep() const {
  if (!font) return 0;
  // The ascender and descender of the layer shown (or of the blend), and
  // the TrueType line gap in the font's units.
  double ascender = 0, descender = 0;
  const int32_t l = ParamsLayer();
  for (int32_t m = 0; m < std::max(font->LayerCount(), 1); ++m) {
    // A definite layer gets weight 1 and the others 0, so one loop serves both the single layer
    // and the blend. Masters beyond the weight count add nothing.
    const double w = l >= 0 ? (m == l ? 1.0 : 0.0) : (m < weights.count ? weights.v[m] : 0.0);
    ascender += w * GetMetricLine(*font, m, 2);
    descender += w * GetMetricLine(*font, m, 3);
  }
  const int32_t trueTypeUnits = font->ttInfo.head_units_per_em;
  // The gap is stored in TrueType units and is converted to the font's: 100 at 2048 units becomes
  // 49 in a font of 1000. Zero TrueType units mean no gap, which also avoids a division by zero.
  const double gap =
      trueTypeUnits > 0 ? RoundPixel(font->ttInfo.hhea_line_gap * double(font->UnitsPerEm()) / trueTypeUnits) : 0;
  // The minus sign undoes the negative scaleY. Ascender 750, descender -250 and gap 100 make 1100
  // units; at -0.128 that is -140.8, rounded to -141, so the step is 141 pixels.
  return -RoundPixel((RoundPixel(ascender) - RoundPixel(descender) + gap) * viewMap.scaleY);
}

// Fills the items by running DrawGlyphRun in layout-only mode with no drawing target. The results
// are window positions that include the origin, so a change of origin, scale, slots or window size
// makes them stale until this runs again.
void WPREVIEW::Layout() {
  itemCount = 0;
  if (!font) {
    lineWidth = 0;
    return;
  }
  Rect client{0, 0, 0, 0};
  if (GetPane()) GetClientRect(&client);
  DRAWPARAMS params(ParamsLayer(), ParamsWeights(), paintOptions, &viewMap);
  PREVIEWSTYLE style;
  style.flags = kRunLayoutOnly | kRunWrap | (autoWrap ? kRunWrapAtEdge : 0u) | (rightToLeft ? kRunRightToLeft : 0u) |
                (useMeasurementLine ? kRunExactSidebearings : 0u);
  // Leaves 40 pixels of the client width out of the run, the same allowance UpdateScrollBars uses
  // when it decides whether the line fits.
  const LONGRECT rect(client.left, client.top, client.right - 40, client.bottom);
  if (slotCount > 0) DrawGlyphRun(&params, nullptr, rect, slots.data(), slotCount, font, items.data(), style);
  itemCount = slotCount;
  MeasureAtMeasurementLine();
  UpdateLineWidth();
}

void WPREVIEW::MeasureAtMeasurementLine() {
  // The measurement needs a definite layer and an upright font; for a blend or an italic angle the
  // sidebearings from the layout run stay.
  if (!useMeasurementLine || !font || ParamsLayer() < 0 || font->info.italic_angle != 0) return;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  for (int32_t i = 0; i < itemCount; ++i) {
    PREVIEWRUNITEM& it = items[size_t(i)];
    if (!ItemHasGlyph(i) || it.leftSidebearing == kNoSidebearing) continue;
    // The start values lie outside real coordinates, so finding them unchanged afterwards means
    // nothing was measured, and that side becomes kNoSidebearing. With an advance of 600 and
    // extremes 50 and 540, the sidebearings are 50 and 60.
    int minX = 1000000, maxX = -999999;
    font->GetGlyph(it.glyph)->MeasureExtremes(ParamsLayer(), font->measurement, &minX, &maxX, font->glyphs, o);
    it.leftSidebearing = minX != 1000000 ? minX : kNoSidebearing;
    it.rightSidebearing = maxX != -999999 ? it.advance - maxX : kNoSidebearing;
  }
}

int32_t WPREVIEW::UpdateLineWidth() {
  int32_t lo = 0, hi = 0;
  for (int32_t i = 0; i < itemCount; ++i) {
    // The first item seeds both bounds, so zero does not count as part of the line. Items from 20
    // to 320 give a width of 300, the widest extent over all wrapped lines.
    if (i == 0 || items[size_t(i)].left < lo) lo = items[size_t(i)].left;
    if (i == 0 || items[size_t(i)].right > hi) hi = items[size_t(i)].right;
  }
  lineWidth = hi - lo;
  return lineWidth;
}

void WPREVIEW::RecalcBands() {
  Rect client{0, 0, 0, 0};
  if (GetPane()) GetClientRect(&client);
  // A hidden band still takes one pixel, so glyphTop is at least 1.
  kernBandHeight = showKernBand ? bandHeight : 1;
  tableHeight = showTable ? kTableHeight : 0;
  tableY = tableAtTop ? 0 : client.bottom - tableHeight;
  tableTopHeight = tableAtTop ? tableHeight : 0;
  // The order matters, as each height builds on those before it. With a band of 40 and a table of
  // 70, glyphTop is 110 and bottomReserved 0 when the table is on top, or 40 and 70 when it is
  // below; reservedHeight is 110 both ways.
  glyphTop = tableTopHeight + kernBandHeight;
  bottomReserved = tableAtTop ? 0 : tableHeight;
  reservedHeight = bottomReserved + glyphTop;
}

void WPREVIEW::ResetOrigin(bool horizontal, bool vertical) {
  Rect client{0, 0, 0, 0};
  if (GetPane()) GetClientRect(&client);
  // Right-to-left lines start 20 pixels from the right edge and grow leftwards; others start 20
  // pixels from the left.
  if (horizontal) viewMap.originX = rightToLeft ? client.right - 20 : 20;
  if (vertical) {
    if (font) {
      const OPTIONS& o = AfxGetOptionsOrDefaults();
      // FitAscender is in thousandths of the em. With 800, 1000 units and scaleY -0.128 the
      // product rounds to -102, so the baseline lies 102 pixels below glyphTop.
      viewMap.originY = glyphTop - RoundPixel(o.FitAscender * viewMap.scaleY * font->UnitsPerEm() / 1000.0);
    } else {
      viewMap.originY = 0;
    }
    // baselineY is the origin without scrolling. The vertical scroll distance is baselineY -
    // originY throughout, so resetting both to the same value scrolls to the top.
    baselineY = viewMap.originY;
  }
}

// Fixes the scale at size pixels per em. Even with relayout set, it does no more than reset the
// horizontal origin; callers run Layout and update the bars themselves.
void WPREVIEW::SetPreviewSize(int32_t size, bool relayout) {
  previewSize = size;
  handleDepth = HandleDepthForSize(size);
  const double units = font ? std::max(font->UnitsPerEm(), 1) : 1000.0;
  // Remembered so that FollowUnitsPerEm can tell when the font's units have changed under this
  // scale.
  scaledUnitsPerEm = font ? font->UnitsPerEm() : 0;
  viewMap.scaleX = size / units;
  // Negative because font coordinates grow upwards and window coordinates downwards.
  viewMap.scaleY = -size / units;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  viewMap.originY = glyphTop - RoundPixel(o.FitAscender * viewMap.scaleY * units / 1000.0);
  baselineY = viewMap.originY;
  if (relayout) ResetOrigin(true, false);
}

void WPREVIEW::SetZoom(double factor, bool rebuild) {
  // Marks the scale as window-derived, in the view and in the options, so that SetFont and
  // FollowUnitsPerEm come back here rather than to SetPreviewSize.
  previewSize = -1;
  zoom = factor;
  if (OPTIONS* o = AfxGetOptions()) o->PreviewSize = -1;
  viewMap.originX = 0;
  scaledUnitsPerEm = font ? font->UnitsPerEm() : 0;
  if (font) {
    const OPTIONS& o = AfxGetOptionsOrDefaults();
    Rect window{0, 0, 0, 0};
    if (GetPane()) GetWindowRect(&window);
    const int32_t h = window.bottom - window.top;
    const int32_t span = o.FitAscender - o.FitDescender;
    // Equal fit heights give no scale: the old one stays.
    if (span != 0 && h - reservedHeight - 20 > 0) {
      // Makes the span from FitAscender to FitDescender fill the window less the bands and 20
      // pixels. A height of 501 with 1 reserved leaves 480; a span of 1000 in a font of 1000 units
      // at factor 1 then gives -0.48, or 480 pixels per em.
      viewMap.scaleY = -factor * (h - reservedHeight - 20) * 1000.0 / (std::max(font->UnitsPerEm(), 1) * double(span));
      viewMap.scaleX = -viewMap.scaleY;
    }
    viewMap.originY = glyphTop - RoundPixel(o.FitAscender * viewMap.scaleY);
    baselineY = viewMap.originY;
  } else {
    viewMap.scaleX = 1.0, viewMap.scaleY = -1.0;
    viewMap.originY = baselineY = 0;
  }
  if (rebuild) Rebuild();
  // The origin has to be set before Layout, which bakes it into the item positions.
  ResetOrigin(true, false);
  Layout();
  UpdateScrollBars(true, false);
}

// Does nothing while the units are unchanged. At a fixed size of 128, a change from 1000 to 2048
// units takes the scale from 0.128 to 0.0625, so the em keeps its size on screen.
void WPREVIEW::FollowUnitsPerEm() {
  if (!font || font->UnitsPerEm() == scaledUnitsPerEm) return;
  if (previewSize >= 0) {
    SetPreviewSize(previewSize, false);
    Layout();
    UpdateScrollBars(true, false);
  } else {
    SetZoom(zoom, false);
  }
}

// The factor is relative to the present scale, unlike the one given to SetZoom.
void WPREVIEW::Zoom(double factor) {
  zoom *= factor;
  viewMap.scaleX *= factor;
  viewMap.scaleY *= factor;
  viewMap.originY = baselineY = glyphTop - RoundPixel(AfxGetOptionsOrDefaults().FitAscender * viewMap.scaleY);
  Layout();
  UpdateScrollBars(true, false);
}

void WPREVIEW::ShowKernBand(bool on) {
  const int32_t before = glyphTop;
  showKernBand = on ? 1 : 0;
  RecalcBands();
  // Origin and baseline move by the same amount, so the scroll distance between them survives.
  // With a band of 40, showing it moves glyphTop from 1 to 41 and both values by 40.
  viewMap.originY += glyphTop - before;
  baselineY += glyphTop - before;
  Layout();
  UpdateScrollBars(true, false);
}

void WPREVIEW::ShowTable(bool on) {
  const int32_t before = glyphTop;
  showTable = on ? 1 : 0;
  RecalcBands();
  // With the table at the bottom glyphTop does not change and this adds zero; the table then shows
  // up in bottomReserved alone.
  viewMap.originY += glyphTop - before;
  baselineY += glyphTop - before;
  Layout();
  UpdateScrollBars(true, false);
}

namespace {
constexpr int32_t kBarSize = 15;
constexpr int32_t kHorizontalBarID = 210, kVerticalBarID = 211;
}  // namespace

void WPREVIEW::CreateScrollBars() {
  // Both bars are made together and once, so a test of hBar_ elsewhere also vouches for vBar_.
  if (hBar_ || !GetPane()) return;
  hBar_ = new CScrollBar;
  hBar_->Create(0x50000000u, Rect{0, 0, kBarSize, 100}, this, kHorizontalBarID);
  vBar_ = new CScrollBar;
  vBar_->Create(0x50000001u, Rect{0, 0, 100, kBarSize}, this, kVerticalBarID);
  for (CScrollBar* bar : {hBar_, vBar_}) {
    if (LPane* pane = bar->GetPane()) pane->SetFrameBinding(SBooleanRect{false, false, false, false});
    // The bars start hidden; UpdateScrollBars shows them when the line needs them.
    bar->ShowScrollBar(false);
  }
  PlaceScrollBars();
}

void WPREVIEW::PlaceScrollBars() {
  if (!hBar_ || !GetPane()) return;
  Rect client;
  GetClientRect(&client);
  // Rect lists top, left, bottom, right. Each bar gives up the corner when the other is shown, so
  // both flags must be settled before this runs.
  hBar_->MoveWindow(
      Rect{int16_t(client.bottom - kBarSize), 0, client.bottom, int16_t(client.right - (vScrollShown ? kBarSize : 0))});
  vBar_->MoveWindow(Rect{int16_t(glyphTop), int16_t(client.right - kBarSize),
                         int16_t(client.bottom - bottomReserved - (hScrollShown ? kBarSize : 0)), client.right});
}

// Measures from the top of the first line to the bottom of the line holding item i. An index equal
// to itemCount is accepted and means the last item.
int32_t WPREVIEW::LinesHeight(int32_t i) const {
  if (!font || i < 0 || i > itemCount || itemCount == 0) return 0;
  i = std::min(i, itemCount - 1);
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const double units = font->UnitsPerEm();
  const int32_t a = RoundPixel(o.FitAscender * viewMap.scaleY * units / 1000.0);
  const int32_t d = RoundPixel(units * viewMap.scaleY * o.FitDescender / 1000.0);
  const int32_t base = items[size_t(i)].baseline;
  // The bottom is the lower of the handle area and the descender. With a = -102, d = 26,
  // handleDepth 30 and baselines 103 and 244, it is 284 - 1 = 283 pixels.
  return std::max(base + handleDepth + 10, base + d) - (items[0].baseline + a);
}

// Decides which bars are needed, pulls the origin back into range and lays out again if it moved.
// It reads the items and lineWidth, so Layout must have run before.
void WPREVIEW::UpdateScrollBars(bool vertical, bool resetHorizontal) {
  if (!GetPane()) return;
  Rect client;
  GetClientRect(&client);
  const int32_t originX = viewMap.originX, originY = viewMap.originY;
  if (vertical) {
    vScrollShown = 0;
    if (!font || itemCount == 0) {
      ResetOrigin(false, true);
    } else {
      const int32_t available = client.bottom - reservedHeight - 2;
      // The second line adds one line step.
      const int32_t needed = LinesHeight(itemCount - 1) + (secondLineSlots.empty() ? 0 : LineStep());
      const int32_t range = needed - available;
      const int32_t scrolled = baselineY - viewMap.originY;
      // Keeps the scroll distance within the text when that gets shorter: needing 500 with 300
      // available allows 200, so a distance of 250 becomes 200. Text that fits gives 0.
      const int32_t position = std::max(std::min(scrolled, range), 0);
      if (position != scrolled) viewMap.originY = baselineY - position;
      vScrollShown = viewMap.originY != baselineY || available < needed;
      if (vScrollShown && vBar_) {
        vBar_->SetScrollRange(0, std::max(range, position));
        vBar_->SetScrollPos(position);
      } else if (!vScrollShown) {
        ResetOrigin(false, true);
      }
    }
  }
  hScrollShown = font && client.right < lineWidth + 40;
  // The extra 60 leaves room past the end of the line. A line of 500 in a client width of 400
  // gives 160; at origin -160 it ends at 340.
  const int32_t range = lineWidth - client.right + 60;
  const int32_t width = client.right - 20;
  if (!hScrollShown || resetHorizontal) {
    ResetOrigin(true, false);
  } else if (!rightToLeft) {
    // The bar is shown here, which means range is greater than 20, so the lower bound stays below
    // the upper one.
    viewMap.originX = std::clamp(viewMap.originX, -range, 20);
  } else {
    viewMap.originX = std::min(std::max(viewMap.originX, lineWidth + 20), width);
  }
  if (hScrollShown && hBar_) {
    hBar_->SetScrollRange(-20, range);
    hBar_->SetScrollPos(rightToLeft ? range + client.right - viewMap.originX - 20 : -viewMap.originX);
  }
  if (hBar_) {
    hBar_->ShowScrollBar(hScrollShown != 0);
    vBar_->ShowScrollBar(vScrollShown != 0);
    PlaceScrollBars();
  }
  // The items were laid out with the old origin, so a change makes their positions wrong.
  if (viewMap.originX != originX || viewMap.originY != originY) Layout();
  Invalidate();
}

// Moves by pixels within the ranges of the visible bars and returns whether anything moved. A
// hidden bar blocks its direction.
bool WPREVIEW::ScrollBy(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return false;
  bool moved = false;
  Rect client{0, 0, 0, 0};
  if (GetPane()) GetClientRect(&client);
  if (hScrollShown && hBar_ && dx) {
    int32_t lo = 0, hi = 0;
    hBar_->GetScrollRange(&lo, &hi);
    const int32_t old = hBar_->GetScrollPos(), now = std::clamp(old + dx, lo, std::max(lo, hi));
    if (now != old) {
      viewMap.originX = rightToLeft ? client.right - 4 + hi - now - 20 : -now;
      hBar_->SetScrollPos(now);
      moved = true;
    }
  }
  if (vScrollShown && vBar_ && dy) {
    int32_t lo = 0, hi = 0;
    vBar_->GetScrollRange(&lo, &hi);
    const int32_t old = vBar_->GetScrollPos(), now = std::clamp(old + dy, lo, std::max(lo, hi));
    if (now != old) {
      // Scrolling down moves the content up. baselineY stays, so its distance to originY keeps
      // matching the bar's position.
      viewMap.originY -= now - old;
      vBar_->SetScrollPos(now);
      moved = true;
    }
  }
  if (!moved) return false;
  Layout();
  if (GetPane()) Invalidate();
  return true;
}

// Returns true when the item called for scrolling, even if the bars' limits then kept ScrollBy
// from moving.
bool WPREVIEW::ScrollItemIntoView(int32_t index) {
  if (!AfxGetOptionsOrDefaults().PreviewAutoScroll || index < 0 || index >= itemCount || !GetPane()) return false;
  Rect client;
  GetClientRect(&client);
  const PREVIEWRUNITEM& it = items[size_t(index)];
  int32_t dx = 0, dy = 0;
  if (hScrollShown) {
    // Both excesses count: an item wider than the view is centred on
    // neither edge but keeps what it can of both.
    if (it.left - 20 < client.left) dx -= client.left - (it.left - 20);
    // In a view from 0 to 300, an item from -30 to 310 gives -50 for the left and +30 for the
    // right, so dx is -20.
    if (it.right + 20 > client.right) dx += it.right + 20 - client.right;
  }
  if (vScrollShown) {
    // The handles under the baseline count as part of the item. The bottom is checked first, so it
    // wins when the item is too tall for the view.
    const int32_t low = std::max(it.baseline + handleDepth + 10, it.lineBottom);
    const int32_t bottomLimit = client.bottom - bottomReserved, topLimit = client.top + glyphTop + 2;
    if (low > bottomLimit)
      dy = low - bottomLimit;
    else if (it.lineTop < topLimit)
      dy = it.lineTop - topLimit;
  }
  if (dx == 0 && dy == 0) return false;
  ScrollBy(dx, dy);
  return true;
}

// Uses up the slot noted by Rebuild. A current item takes precedence, and the note is cleared even
// when no scrolling happens.
void WPREVIEW::ScrollToChangedSlot() {
  if (firstChangedSlot != -1 && current < 0) ScrollItemIntoView(firstChangedSlot);
  firstChangedSlot = -1;
}

void WPREVIEW::OnScroll(bool vertical, int32_t code, int32_t thumb) {
  CScrollBar* bar = vertical ? vBar_ : hBar_;
  // Requests for a hidden bar are ignored, as its range may date from an earlier layout.
  if (!bar || !(vertical ? vScrollShown : hScrollShown)) return;
  int32_t lo = 0, hi = 0;
  bar->GetScrollRange(&lo, &hi);
  const int32_t position = bar->GetScrollPos();
  const int32_t now = ScrollRequestPosition(code, thumb, position, lo, hi);
  // From the position the view is at (a thumb moved the bar's own value).
  if (vertical)
    ScrollBy(0, now - position);
  else
    ScrollBy(now - position, 0);
}

// Rejects line breaks (-2) and other negative codes. Checking the font's present glyph count also
// catches items laid out before glyphs were removed.
bool WPREVIEW::ItemHasGlyph(int32_t i) const {
  return font && i >= 0 && i < itemCount && items[size_t(i)].glyph >= 0 &&
         items[size_t(i)].glyph < font->GlyphCount() && font->GetGlyph(items[size_t(i)].glyph);
}

bool WPREVIEW::LineEndsAfter(int32_t i) const {
  if (i >= itemCount - 1) return true;
  // A break ends the line both for itself and for the item before it; otherwise a higher line
  // number on the next item shows a wrap.
  return items[size_t(i)].glyph == -2 || items[size_t(i + 1)].glyph == -2 ||
         items[size_t(i + 1)].line > items[size_t(i)].line;
}

bool WPREVIEW::PairLocked(int32_t i) const {
  return useClassKerning && dependMode == 2 && i >= 0 && i < slotCount &&
         (slots[size_t(i)].flags & PREVIEWGLYPHSLOT::sfGovernedNext);
}

// Makes an item current, or none with a negative index. A refused index returns false before
// current changes and before anyone is notified.
bool WPREVIEW::SelectItem(int32_t index, int32_t flags) {
  if (index >= 0) {
    if (mode == 2) {
      // Mode 2 selects a pair by its left item, so the item after it must exist and have a glyph
      // too.
      if (index >= itemCount - 1 || !ItemHasGlyph(index) || !ItemHasGlyph(index + 1)) return false;
    } else if (mode == 3) {
      // An index past the end means the caret after the last item. On an empty line this yields
      // -1, which the next test refuses.
      if (index >= itemCount) index = itemCount - 1, caretTrailing = 1;
      if (index < 0) return false;
    } else if (index > itemCount - 1 || !ItemHasGlyph(index)) {
      return false;
    }
  }
  current = index;
  // Deselecting keeps the current line, limited below to the last line that still exists.
  int32_t line = index >= 0 ? items[size_t(index)].line : currentLine;
  if (itemCount > 0) line = std::min(line, items[size_t(itemCount - 1)].line);
  currentLine = itemCount > 0 ? line : 0;
  UpdateClassLists();
  const int32_t code = mode == 1 ? 3 : mode == 2 ? 7 : 0;
  if (!(flags & 1)) {
    Notify(code + 16);
    Notify(32);
  } else if (code) {
    Notify(code);
  }
  if (index >= 0 && ScrollItemIntoView(index)) Layout();
  if (showTable && GetPane()) {
    Rect client;
    GetClientRect(&client);
    const int32_t columns = std::max((client.right - kTableLabelWidth) / kTableColumnWidth, 1);
    // In mode 2 the right glyph of the pair must be visible as well. With 8 columns from 0,
    // selecting item 7 needs column 8, so the table starts at 1.
    const int32_t column = mode == 2 ? index + 1 : index;
    if (index < 0)
      tableFirst = 0;
    else if (index < tableFirst)
      tableFirst = index;
    else if (column >= tableFirst + columns)
      tableFirst = std::max(column - columns + 1, 0);
  }
  SendToMainWindow(kMsgSelectionChanged, 1, 0);
  if (GetPane()) Invalidate();
  // Comes last because the caret is placed from item positions that scrolling above may have
  // changed.
  if (mode == 3) MoveTextCaret();
  return true;
}

int32_t WPREVIEW::CaretHeight() const {
  const double em = font ? font->UnitsPerEm() : 1000.0;
  // One em in pixels, with at least 2 so that the caret stays visible at tiny scales.
  return std::max(RoundPixel(em * std::fabs(viewMap.scaleY)), 2);
}

void WPREVIEW::StartTextCaret() {
  if (mode != 3 || !font || itemCount == 0 || !GetPane()) return;
  if (!caretBlinking) {
    StartCaret(1, int16_t(CaretHeight()));
    caretBlinking = 1;
    SetTimer(kCaretTimer, 100);
  }
  // Places the caret once after it starts; later moves come through MoveTextCaret.
  if (!caretPlaced && current >= 0) {
    caretPlaced = 1;
    MoveTextCaret();
  }
}

void WPREVIEW::MoveTextCaret() {
  if (!caretBlinking) return;
  if (current < 0 || current >= itemCount) {
    HideCaret();
    caretPlaced = 0;
    return;
  }
  const PREVIEWRUNITEM& it = items[size_t(current)];
  const bool after = caretTrailing != 0;
  // The trailing side is the right edge in left-to-right text and the left edge in right-to-left
  // text, so the two flags cancel when both are set.
  caretX = int16_t(after != (rightToLeft != 0) ? it.right : it.left);
  // From 0.8 em above the baseline to 0.2 em below it.
  caretY = int16_t(it.baseline - CaretHeight() * 4 / 5);
  // The scale may have changed: the caret starts afresh.
  HideCaret();
  StopCaret();
  StartCaret(1, int16_t(CaretHeight()));
  // The caret draws in the window's coordinates.
  Rect frame{0, 0, 0, 0};
  if (LPane* pane = GetPane()) pane->CalcPortFrameRect(frame);
  // Point takes the vertical coordinate first.
  SetCaretPos(Point{int16_t(caretY + frame.top), int16_t(caretX + frame.left)});
  ShowCaretNow();
  caretPlaced = 1;
}

void WPREVIEW::StopTextCaret() {
  if (!caretBlinking) return;
  HideCaret();
  StopCaret();
  KillTimer(kCaretTimer);
  caretBlinking = caretPlaced = 0;
}

void WPREVIEW::UpdateClassLists() {
  // The next glyph counts only on the same line, so a pair split by a wrap gives -1.
  const int32_t next = current >= 0 && current + 1 < itemCount && !LineEndsAfter(current) && ItemHasGlyph(current + 1)
                           ? items[size_t(current + 1)].glyph
                           : -1;
  const int32_t glyph = ItemHasGlyph(current) ? items[size_t(current)].glyph : -1;
  rules.UpdateClassLists(font, LINEMODE(std::clamp(mode, 0, 4)), glyph, next, classes);
}

// Updates the selection after the caret has moved: anchor is the position before the move, p the
// one after. The end that matches anchor is the end that moves.
void WPREVIEW::ExtendSelection(int32_t anchor, bool shift) {
  const int32_t p = CaretPosition();
  const int32_t first = selFirst, last = selLast;
  if (!shift) {
    selFirst = selLast = -1;
  } else if (selFirst >= 0 && selLast >= 0 && selFirst <= selLast) {
    if (selFirst == anchor) {
      // For a selection 2 to 5 moved from 2, p = 3 shrinks it to 3 to 5, while p = 7 passes the
      // far end and gives 5 to 7.
      if (p < selFirst || p < selLast) {
        selFirst = p;
      } else {
        selFirst = selLast;
        selLast = p;
      }
    } else if (p > selLast || p > selFirst) {
      selLast = p;
    } else {
      selLast = selFirst;
      selFirst = p;
    }
  } else if (p != anchor) {
    selFirst = std::min(p, anchor);
    selLast = std::max(p, anchor);
  }
  if ((selFirst != first || selLast != last) && GetPane()) Invalidate();
}

// Falls back to the first item's baseline when no item is on the current line, and to the view's
// origin when there are no items.
int32_t WPREVIEW::CurrentBaseline() const {
  for (int32_t i = 0; i < itemCount; ++i)
    if (items[size_t(i)].line == currentLine) return items[size_t(i)].baseline;
  return itemCount > 0 ? items[0].baseline : viewMap.originY;
}

int32_t WPREVIEW::KerningHandleX() const {
  if (current < 0 || current >= itemCount) return 0;
  const PREVIEWRUNITEM& it = items[size_t(current)];
  const int32_t kpx = RoundPixel(it.xAdjust * viewMap.scaleX);
  // The handle sits off the glyph's edge by the scaled adjustment: -50 units at 0.128 rounds to
  // -6, so a right edge of 200 puts it at 194. Right-to-left text mirrors this on the left edge.
  return rightToLeft ? it.left - kpx : it.right + kpx;
}

void WPREVIEW::Notify(int32_t what) {
  if (owner_) owner_->SendMessage(kMsgMetricsRefresh, WPARAM(what), 0);
}

const char* WPREVIEW::StatusKey() const {
  // A drag in progress decides the key before mode and current item are considered.
  if (dragging) {
    switch (dragKind) {
      case kDragLeft:
        return "IDSP_METRICS_LEFT";
      case kDragRight:
        return "IDSP_METRICS_RIGHT";
      case kDragKerning:
        return "IDSP_KERNING_HANDLE";
      case kDragGlyph:
        return "IDSP_METRICS_DRAG";
      case kDragGlyphVertical:
        return "IDSP_METRICS_DRAG_VERTICAL";
      default:
        return "IDSP_DEFAULT";
    }
  }
  if (mode == 1) return current < 0 ? "IDSP_METRICS_EMPTY" : "IDSP_METRICS";
  if (mode == 2) return current < 0 ? "IDSP_KERNING_EMPTY" : "IDSP_KERNING";
  return "IDSP_DEFAULT";
}

// ---- Hit testing ---------------------------------------------------------------

int32_t WPREVIEW::HitTestItem(int32_t x, int32_t y, int32_t line, bool extend) {
  // Cleared on entry; the text mode paths below set it when the caret belongs after the item
  // found.
  caretTrailing = 0;
  for (int32_t i = 0; i < itemCount; ++i) {
    const PREVIEWRUNITEM& it = items[size_t(i)];
    const bool isBreak = it.glyph == -2;
    if (!ItemHasGlyph(i) && !(mode == 3 && isBreak)) continue;
    // A negative line picks the row by y; otherwise y is ignored and the given line is searched.
    const bool inRow = line < 0 ? it.lineTop <= y && y < it.lineBottom : it.line == line;
    if (!inRow) continue;
    if (mode != 3) {
      if (it.left < x && x < it.right) return i;
      // With extend set, a point past the end of the line still hits its last item.
      if (extend && LineEndsAfter(i) && (rightToLeft ? x <= it.left : x >= it.right)) return i;
      continue;
    }
    const bool first = i == 0 || items[size_t(i - 1)].line < it.line;
    if (!rightToLeft) {
      // The limits are midpoints, so the caret goes to the nearer edge. With items 100 to 140 and
      // 140 to 200, the first takes 0 to 120 and the second 120 to 170; beyond 170 at the line's
      // end the caret goes after the second.
      const int32_t from = first ? 0 : (items[size_t(i - 1)].left + it.left) / 2;
      const int32_t to = first ? (it.left + it.right) / 2 : (items[size_t(i - 1)].right + it.right) / 2;
      if (x >= from && x <= to) return i;
      if (LineEndsAfter(i) && x > to) {
        // On a break the caret stays before it, since after it would be the next line.
        if (!isBreak) caretTrailing = 1;
        return i;
      }
    } else {
      // Mirrors the case above: the first item reaches to the largest 16-bit coordinate on the
      // right, and the line ends on the left.
      const int32_t to = first ? 32767 : (items[size_t(i - 1)].right + it.right) / 2;
      const int32_t from = first ? (it.left + it.right) / 2 : (items[size_t(i - 1)].left + it.left) / 2;
      if (x >= from && x <= to) return i;
      if (LineEndsAfter(i) && x < from) {
        if (!isBreak) caretTrailing = 1;
        return i;
      }
    }
  }
  if (mode == 3 && itemCount > 0 && y >= items[size_t(itemCount - 1)].lineBottom) {
    caretTrailing = 1;
    return itemCount - 1;
  }
  return -1;
}

int32_t WPREVIEW::HitTestPart(int32_t x, int32_t y, int32_t* part, bool extend) {
  *part = kPartNone;
  // Below the handle area of the last line nothing is hit.
  if (mode != 3) {
    const int32_t lastBaseline = itemCount > 0 ? items[size_t(itemCount - 1)].baseline : viewMap.originY;
    Rect client{0, 0, 0, 0};
    if (GetPane()) GetClientRect(&client);
    if (y >= lastBaseline + handleDepth + 9 && y < client.bottom - bottomReserved) return -1;
  }
  if (showTable && tableY < y && y < tableY + tableHeight) {
    int32_t tx = x;
    // The fifth row in mode 2 holds values of pairs, so its cells are offset by half a column: the
    // right half of column k and the left half of k + 1 both give pair k.
    if (mode == 2 && y > tableY + 4 * 14 && y < tableY + 5 * 14) tx += kTableColumnWidth / 2;
    const int32_t column = (tx - kTableLabelWidth) / kTableColumnWidth + tableFirst;
    if (tx >= kTableLabelWidth && column >= 0 && column < itemCount && ItemHasGlyph(column)) {
      *part = kPartTable;
      return mode == 2 ? column - 1 : column;
    }
    return -1;
  }
  const bool haveCurrent = current >= 0 && current < itemCount;
  // The current item's handles and marks are tested before the plain items, because they overlap
  // neighbouring boxes and reach below the line.
  if (mode != 3 && haveCurrent) {
    const PREVIEWRUNITEM& it = items[size_t(current)];
    const int32_t bottom = std::max(it.baseline + handleDepth + 10, it.lineBottom);
    if (y >= it.lineTop && y < bottom) {
      const bool firstOfLine = current == 0 || items[size_t(current - 1)].line < it.line;
      const int32_t centre = (it.left + it.right) / 2;
      if (mode == 1) {
        const bool nearRight = std::abs(x - it.right) <= 4 && !(rightToLeft && firstOfLine);
        // The edge where a line starts has no handle: the left one of the first item, or the right
        // one in right-to-left text. On a narrow glyph the left handle wins over the right.
        if (std::abs(x - it.left) < 5 && (rightToLeft || !firstOfLine)) {
          *part = kPartLeft;
          return current;
        }
        if (!nearRight) {
          const bool hasClasses =
              classes.keyOfCurrent.count > 0 || classes.memberOfCurrent.count > 0 || classes.keyOfNext.count > 0;
          // The mark lies under the glyph's own box, so it must be tested before the box or it
          // could not be hit.
          if (hasClasses && x >= centre - 5 && x <= centre + 5 && y >= it.baseline + 10 && y <= it.baseline + 22) {
            *part = kPartClassMark;
            return current;
          }
          if (it.left < x && x < it.right) {
            *part = kPartGlyph;
            return current;
          }
        } else {
          *part = kPartRight;
          return current;
        }
      } else if (mode == 2 && current + 1 < itemCount) {
        // A locked pair offers no handle, so a point there falls through to the marks and glyphs
        // below.
        if (std::abs(x - KerningHandleX()) <= 4 && !PairLocked(current)) {
          *part = kPartRight;
          return current;
        }
        if (!LineEndsAfter(current)) {
          const PREVIEWRUNITEM& next = items[size_t(current + 1)];
          const int32_t nextCentre = (next.left + next.right) / 2;
          if ((classes.keyOfCurrent.count || classes.memberOfCurrent.count) && x >= centre - 6 && x <= centre + 6 &&
              y >= it.baseline + 10 && y <= it.baseline + 22) {
            *part = kPartClassMark;
            return current;
          }
          if ((classes.keyOfNext.count || classes.memberOfNext.count) && x >= nextCentre - 6 && x <= nextCentre + 6 &&
              y >= it.baseline + 10 && y <= it.baseline + 22) {
            *part = kPartRightClassMark;
            return current;
          }
          // The stretch from the current glyph's right edge to the end of the next one, kerning
          // gap included, hits the right glyph of the pair.
          if (it.right < x && x < next.right) {
            *part = kPartGlyph;
            return current + 1;
          }
        }
      }
    }
  }
  const int32_t index = HitTestItem(x, y, -1, extend);
  *part = index >= 0 ? kPartGlyph : kPartNone;
  return index;
}
