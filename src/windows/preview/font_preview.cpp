/*
 * Draws a line, a wrapped text or a waterfall of sizes in an open font and lets the user drag it
 * about and pick glyphs from it. Text is parsed into glyph indices by SetTextW and stored with its
 * kerning in slots by SetGlyphRun. OnDraw works out the scale through RecalcLayout, draws the
 * slots and leaves behind the item boxes and the scroll ranges. HitTest and OnMouseMove depend on
 * those results, so they reflect the last drawing rather than the latest change.
 */
#include "windows/preview/font_preview.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/dragdrop/host_drag.h"
#include "controls/panels/field_helpers.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/sfnt/name_table.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "graphics/afxdc.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "platform/text_encoding.h"
#include "windows/preview/pane_painting.h"

namespace {

// The hand that shows while the text is dragged.
constexpr int16_t kDragCursor = 172;

int32_t CeilHalf(double v) { return int32_t(std::ceil(v - 0.5)); }

LONGRECT ToLong(const Rect& r) { return LONGRECT(r.left, r.top, r.right, r.bottom); }

}  // namespace

CFontPreview::CFontPreview() : AFXHost(nullptr) {
  const char* sizes = AfxGetOptionsOrDefaults().PreviewPointSize;
  waterfallSizes.reset(ParseNumberRanges(&waterfallCount, sizes));
  // Keeps the count in step with the list, so that a null list is passed on with no entries.
  if (!waterfallSizes) waterfallCount = 0;
}

CFontPreview::~CFontPreview() = default;

// In thousandths of the em. Anchor mode takes half as much again, 800 becoming 1200, which makes
// RecalcLayout choose a smaller scale and leaves more room around the glyphs.
int32_t CFontPreview::FitAscender() const {
  const int32_t a = AfxGetOptionsOrDefaults().FitAscender;
  return anchorMode ? a * 3 / 2 : a;
}

int32_t CFontPreview::FitDescender() const {
  const int32_t d = AfxGetOptionsOrDefaults().FitDescender;
  return anchorMode ? d * 3 / 2 : d;
}

// Keeps one weight per master. The current weights survive a change to a font with the same number
// of masters; otherwise the font's saved weights are taken.
void CFontPreview::SetFont(FONT* f) {
  font = f;
  if (f == nullptr) {
    weights.Init(1);
    weights.SetSingleMaster(0);
    return;
  }
  const int masters = std::max(f->LayerCount(), 1);
  if (masters != weights.count) weights.Copy(&f->savedWeights);
  // The saved weights may not match the master count either, and then a fresh vector of the right
  // length is set up.
  if (weights.count != masters) weights.Init(masters);
}

// Without reparse the slots keep the glyph indices found earlier and no repaint is requested.
void CFontPreview::SetFontAndLayout(FONT* f, int reparse) {
  SetFont(f);
  RecalcLayout();
  if (reparse) SetTextW(text);
}

void CFontPreview::SetText(const char* utf8) {
  char32_t wide[kMaxText + 1] = {};
  if (utf8) vx::ConvertToWideString(wide, utf8, kMaxText + 1, true);
  SetTextW(wide);
}

void CFontPreview::SetTextW(const char32_t* wide) {
  // SetFontAndLayout passes the pane's own buffer to have it parsed again, so there is nothing to
  // copy. Other text is cut at kMaxText characters, and null empties it.
  if (wide != text) {
    int n = 0;
    for (; wide && wide[n] && n < kMaxText; ++n) text[n] = wide[n];
    text[n] = 0;
  }
  int glyphs[kMaxParsed];
  int n = 0;
  if (font) {
    // Preview text maps characters by Unicode, also in a font whose cells
    // follow a code page.
    const int kind = font->cellKind;
    if (kind == FONT::ckCodePage) font->cellKind = FONT::ckEncoding;
    n = font->ParseGlyphText(glyphs, kMaxParsed, text, nullptr, currentGlyph, multiLine ? 1u : 0u);
    // The cell kind belongs to the font and not to this pane, so it is put back before anything
    // else can read it.
    font->cellKind = kind;
  }
  SetGlyphRun(glyphs, n);
  if (GetPane()) Invalidate();
}

// Replaces the whole run. Indices outside the font are stored as they come; the loops that look
// glyphs up check the range themselves.
void CFontPreview::SetGlyphRun(const int* glyphs, int count) {
  count = std::clamp(count, 0, kMaxSlots);
  for (auto& s : slots) s = PREVIEWGLYPHSLOT{};
  glyphCount = count;
  for (int i = 0; i < count; ++i) slots[i].glyph = glyphs[i];
  if (!showKerning || font == nullptr) return;
  // A pair's kerning is kept in the slot of its left glyph, so the last slot gets none. It is
  // computed with the weights set at this moment.
  for (int i = 0; i + 1 < count; ++i) {
    const int g = slots[i].glyph;
    if (g < 0 || g >= font->GlyphCount()) continue;
    const GLYPH* glyph = font->GetGlyph(g);
    if (glyph == nullptr) continue;
    const int pair = glyph->FindKerningPair(slots[i + 1].glyph);
    if (pair >= 0) slots[i].kern = glyph->GetKerningValue(pair, -1, &weights);
  }
}

void CFontPreview::GetWeightVector(WEIGHTVECTOR* out) const {
  if (out) out->Copy(&weights);
}

void CFontPreview::SetWeightVector(const WEIGHTVECTOR* in) {
  if (in) weights.Copy(in);
}

void CFontPreview::SetInstance(const double* position) {
  // A font without a design has no position to convert, and the call changes nothing.
  if (font == nullptr || font->design == nullptr || position == nullptr) return;
  font->design->GetWeightVector(position, weights);
  if (GetPane()) Invalidate();
}

// A negative size makes RecalcLayout fit the text to the pane instead.
void CFontPreview::SetPointSize(int pixelsPerEm) {
  pointSize = pixelsPerEm;
  RecalcLayout();
  if (GetPane()) Invalidate();
}

// Sets the scale from font units to pixels. scaleY is negative because font coordinates grow
// upwards and device coordinates downwards; scaleX is its positive twin. OnDraw has to set
// captionHeight first, since the fitted height leaves the caption out.
void CFontPreview::RecalcLayout() {
  if (font == nullptr) return;
  Rect client{0, 0, 0, 0};
  if (GetPane()) GetClientRect(&client);
  const int32_t width = std::max(client.right - client.left - 4, 0);
  const int32_t height = std::max(client.bottom - client.top - 4, 0);
  const double upm = std::max(font->UnitsPerEm(), 1);
  if (pointSize >= 0 && !waterfall) {
    // 50 pixels per em in a font of 1000 units give -0.05, so a height of 700 units takes 35
    // pixels.
    view.scaleY = -pointSize / upm;
  } else if (style & kRunVertical) {
    // A vertical run fits 1.75 ems across the pane: a width of 175 and 1000 units per em give
    // -0.1.
    view.scaleY = width / (upm * -1.75);
  } else {
    const int32_t span = std::max(FitAscender() - FitDescender(), 1);
    // A free height of 100 with a span of 1000 thousandths and 1000 units per em gives -0.1. The
    // span is held at 1 or more to keep the division valid.
    view.scaleY = -(double(height - captionHeight) * 1000.0) / (upm * span);
    if (fitRunWidth && !multiLine && !waterfall) {
      // The wider of this run and the partner's sets the limit. Both scales are negative, so max
      // picks the smaller text: 5000 units in 300 pixels give -0.06, which wins over -0.1.
      const int32_t units = std::max(RunWidthUnits(), fitPartner ? fitPartner->RunWidthUnits() : 0);
      // The run starts 2 pixels in; as much is left free at its end.
      if (units > 0) view.scaleY = std::max(view.scaleY, -std::max(width - 4, 1) / double(units));
    }
  }
  view.scaleX = -view.scaleY;
}

int32_t CFontPreview::RunWidthUnits() const {
  if (font == nullptr) return 0;
  int32_t units = 0;
  for (int i = 0; i < glyphCount && i < kMaxSlots; ++i) {
    const PREVIEWGLYPHSLOT& slot = slots[i];
    const GLYPH* glyph = slot.glyph >= 0 && slot.glyph < font->GlyphCount() ? font->GetGlyph(slot.glyph) : nullptr;
    if (!glyph) continue;
    units += (slot.flags & PREVIEWGLYPHSLOT::sfUseAdvance) ? slot.advance : PackedX(glyph->GetAdvance(-1, &weights));
    // kNoPair marks a slot without kerning and must not be added as if it were a distance.
    if (slot.kern != kNoPair) units += slot.kern;
  }
  return units;
}

// For use before a font goes away. With the pointer cleared, the next OnDraw takes up the list's
// current font.
void CFontPreview::DetachFont(const FONT* f) {
  if (f && font == f) font = nullptr;
}

void CFontPreview::SetCaption(const char* utf8) {
  // Cuts between characters, so a long caption does not end in half a UTF-8 sequence, and leaves
  // one byte for the terminator. Null clears the caption.
  const std::string_view cut = vx::Utf8Prefix(utf8 ? utf8 : "", kCaptionBytes - 1);
  std::memcpy(caption, cut.data(), cut.size());
  caption[cut.size()] = 0;
  if (GetPane()) Invalidate();
}

// The area inside the frame and below the caption. It relies on the captionHeight of the latest
// OnDraw.
LONGRECT CFontPreview::DrawingRect() {
  Rect client;
  GetClientRect(&client);
  return LONGRECT(client.left + 2, client.top + 2 + captionHeight, client.right - 2, client.bottom - 2);
}

LRESULT CFontPreview::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      // The base class handles the new size first; the client rectangle is measured after that.
      const LRESULT r = AFXHost::WindowProc(message, wParam, lParam);
      Rect client;
      GetClientRect(&client);
      OnSize(0, client.right - client.left, client.bottom - client.top);
      return r;
    }
    case WM_PAINT:
      OnDraw();
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case WM_LBUTTONDOWN:
      OnLButtonDown(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case WM_LBUTTONUP:
      return OnLButtonUp(uint32_t(wParam), PointFromParam(lParam));
    case WM_LBUTTONDBLCLK:
      PickGlyphAt(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case WM_RBUTTONDOWN:
      OnRButtonDown(uint32_t(wParam), PointFromParam(lParam));
      return 1;
    case kMsgDragAccept:
      return QueryDrop(wParam, lParam);
    case kMsgDragEnter:
      return OnDragEnter(wParam, lParam);
    case kMsgDragLeave:
      return OnDragLeave(wParam, lParam);
    case kMsgDragDrop:
      return OnDrop(wParam, lParam);
    case kMsgDragEnd:
      return SetDragSource(wParam, lParam);
    default:
      return AFXHost::WindowProc(message, wParam, lParam);
  }
}

// Says yes to kinds 2 and 3 alone; the drop itself is handed to the parent by OnDrop.
LRESULT CFontPreview::QueryDrop(WPARAM kind, LPARAM) { return kind == 2 || kind == 3 ? kDragAccepted : 0; }

LRESULT CFontPreview::OnDrop(WPARAM kind, LPARAM data) {
  AFXHost* parent = GetParent();
  return parent ? parent->SendMessage(kMsgDragDrop, kind, data) : 0;
}

LRESULT CFontPreview::SetDragSource(WPARAM, LPARAM source) {
  dragSource = reinterpret_cast<AFXHost*>(source);
  return 0;
}

void CFontPreview::OnDraw() {
  if (GetPane() == nullptr) return;
  if (font == nullptr) SetFontAndLayout(TheFontList().GetCurrentFont(), 0);
  Rect qdClient;
  GetClientRect(&qdClient);
  const LONGRECT client = ToLong(qdClient);
  // The pane's top-left becomes (0, 0) and drawing is clipped to it.
  AFXDC dc = AFXDC::AFXDCOnHost(GetPane());
  dc.BeginPaint();
  if (!IsWindowEnabled())
    dc.FillRect(client, StockBrush(9));
  else
    dc.FillSolidRect(client, (style & kPreviewInverse) ? RGB(0, 0, 0) : RGB(255, 255, 255));
  // Cleared before measuring, so that a caption removed since the last drawing takes no more room.
  captionHeight = 0;
  hRange = vRange = 0;
  // The number of masters is compared again here because it can differ from what SetFont saw.
  if (font && std::max(font->LayerCount(), 1) != weights.count) weights.Copy(&font->savedWeights);
  TEXTSIZE16 captionSize;
  const int32_t captionLength = int32_t(std::strlen(caption));
  if (captionLength) {
    dc.SaveDC();
    dc.SelectFont(StockFont(1));
    dc.MeasureText(caption, captionLength, &captionSize, false);
    dc.RestoreDC();
    captionHeight = captionSize.height + 1;
  }
  // Has to follow the caption measurement and come before the origin, which is computed from the
  // new scale.
  RecalcLayout();
  if (font) {
    const LONGRECT area = DrawingRect();
    dc.SaveDC();
    const bool rtl = (style & kRunRightToLeft) != 0;
    view.originX = int32_t(rtl ? area.right - 2 : area.left + 2) + scroll.h;
    // Negative, as scaleY is: an ascender of 800 at 1000 units per em and -0.1 gives -80.
    // Subtracting it puts the baseline 80 pixels below the caption.
    const int32_t a = CeilHalf(FitAscender() * font->UnitsPerEm() / 1000.0 * view.scaleY);
    view.originY = (style & kRunVertical) ? scroll.v + 10 : captionHeight - a + scroll.v;
    DRAWPARAMS params(-1, &weights, previewRendering ? 0x100u : 0u, &view);
    const int32_t areaWidth = int32_t(area.right - area.left), areaHeight = int32_t(area.bottom - area.top);
    if (waterfall) {
      const uint32_t flags = style & ~uint32_t(kRunLayoutOnly);
      const int32_t end =
          DrawGlyphWaterfall(&params, &dc, area, font, currentGlyph, waterfallSizes.get(), waterfallCount, flags);
      hRange = (style & kRunVertical) ? end - int32_t(area.top) - areaHeight : end - view.originX - areaWidth;
      dc.CopyPixMapToPort();  // the glyphs, before their labels go over them
      dc.ReleasePixMap();
      DrawGlyphWaterfall(&params, &dc, area, font, currentGlyph, waterfallSizes.get(), waterfallCount,
                         (flags | kRunLayoutOnly) & ~uint32_t(kRunBaseline));
    } else if (anchorMode) {
      DrawAnchoredRun(&params, &dc, area, slots, glyphCount, font, currentGlyph, anchorIndex, style | kRunBaseline,
                      items);
      const GLYPH* base =
          currentGlyph >= 0 && currentGlyph < font->GlyphCount() ? font->GetGlyph(currentGlyph) : nullptr;
      const int32_t advance = base ? PackedX(base->GetAdvance(-1, &weights)) : 0;
      hRange = CeilHalf(advance * view.scaleX) - areaWidth;
    } else {
      PREVIEWSTYLE run;
      run.flags = style | (multiLine ? uint32_t(kRunWrap) : 0u);
      run.colour = (style & kPreviewInverse) ? RGB(255, 255, 255) : RGB(0, 0, 0);
      if (centreSingle && glyphCount == 1 && slots[0].glyph >= 0 && slots[0].glyph < font->GlyphCount() &&
          font->GetGlyph(slots[0].glyph)) {
        const int32_t advance = PackedX(font->GetGlyph(slots[0].glyph)->GetAdvance(-1, &weights));
        const int32_t w = CeilHalf(advance * view.scaleX);
        // A single glyph narrower than the area is centred: 80 pixels in 200 leave 60 on either
        // side. It has nothing to scroll, so the horizontal offset is dropped; a wider glyph keeps
        // its offset.
        if (w < areaWidth) {
          view.originX = rtl ? int32_t(area.right) - (areaWidth - w) / 2 : int32_t(area.left) + (areaWidth - w) / 2;
          scroll.h = 0;
        }
      }
      PREVIEWSTYLE first = run;
      // The decorations are held back for the second pass, after the glyph pixels have reached the
      // buffer.
      first.flags &= ~uint32_t(kRunBaseline | kRunOriginCross | kRunAdvanceArrows);
      const int32_t advance = DrawGlyphRun(&params, &dc, area, slots, glyphCount, font, items, first);
      const bool vertical = (style & kRunVertical) != 0;
      if (!vertical) {
        int32_t right = 0;
        for (int i = 0; i < glyphCount; ++i)
          if (!items[i].box.IsEmpty()) right = std::max<int32_t>(right, items[i].box.right);
        // Taking the scroll offset out makes the range independent of the current position: a
        // right edge at 500 while scrolled by -100 in an area of 300 gives 300.
        hRange = right - scroll.h - areaWidth;
      } else {
        // For a vertical run the range is negative when the text overflows: 5000 units at -0.1 are
        // 500 pixels, and an area of 300 leaves -200. OnMouseMove uses that as the lower limit of
        // the vertical offset.
        hRange = -CeilHalf(std::abs(advance) * -view.scaleY) + areaHeight;
      }
      int32_t bottom = 0;
      for (int i = 0; i < glyphCount; ++i)
        if (!items[i].box.IsEmpty()) bottom = std::max<int32_t>(bottom, items[i].box.bottom);
      vRange = bottom > 0 ? std::max(bottom - (scroll.v + areaHeight), 0) : 0;
      dc.CopyPixMapToPort();
      dc.ReleasePixMap();
      if (run.flags & (kRunBaseline | kRunOriginCross | kRunAdvanceArrows)) {
        // The decorations over the glyphs: a pass that draws no glyph.
        DRAWPARAMS marks = params;
        marks.options = 0x80000200u;
        // Passes null for the items, so the boxes recorded by the first pass stay as they are for
        // HitTest.
        DrawGlyphRun(&marks, &dc, area, slots, glyphCount, font, nullptr, run);
      }
    }
    // Antialiased glyphs are blended in the context's own pixmap: it goes
    // to the buffer before anything is drawn over them.
    dc.CopyPixMapToPort();
    dc.ReleasePixMap();
    if (showUnderline) {
      const int32_t position = font->info.underline_position, thickness = font->info.underline_thickness;
      // The position is the middle of the line: -100 with a thickness of 50 spans -125 to -75. The
      // added pixel below keeps a thin line visible at small scales.
      const int32_t y0 = view.ToDeviceY(position - thickness / 2), y1 = view.ToDeviceY(position + thickness / 2);
      dc.FillSolidRect(LONGRECT(area.left + 1, std::min(y0, y1), area.right - 1, std::max(y0, y1) + 1), RGB(0, 0, 0));
    }
    dc.RestoreDC();
  }
  // The caption strip and the frame go over the glyphs, which may reach
  // beyond the drawing rectangle.
  if (captionLength) {
    dc.SaveDC();
    dc.SelectFont(StockFont(1));
    const LONGRECT strip(client.left, client.top, client.right, client.top + captionSize.height + 3);
    dc.FillSolidRect(strip, RGB(245, 245, 245));
    dc.SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
    dc.TextOut(int32_t(client.left + 4), int32_t(client.top + 1), caption, captionLength);
    dc.RestoreDC();
  }
  if (themeFrame)
    dc.FrameRectGray(client);
  else
    dc.Draw3dSunken(client);
  dc.EndPaint();
  RestorePaneFocus(GetPane());
}

void CFontPreview::OnLButtonDown(uint32_t, Point p) {
  // The focus goes to the owner or, without one, to the parent, not to this pane.
  if (owner)
    owner->SetFocus();
  else if (AFXHost* parent = GetParent())
    parent->SetFocus();
  Rect client;
  GetClientRect(&client);
  const int32_t width = client.right - client.left, height = client.bottom - client.top;
  // With kRunAutoVertical a pane more than three times as high as wide starts no drag: 100 by 400
  // fails because 300 is less than 400.
  if (((style & kRunAutoVertical) == 0 || width * 3 >= height) && !dragging) {
    dragging = 1;
    lastMouse = press = p;
    SetCapture();
  }
}

void CFontPreview::OnMouseMove(uint32_t, Point p) {
  if (!dragging || (p.h == lastMouse.h && p.v == lastMouse.v)) return;
  // A press point of (-1, -1) means that the drag has already passed the threshold.
  const bool moved = press.h == -1 && press.v == -1;
  // Up to 2 pixels count as an unsteady click. lastMouse stays unchanged meanwhile, so the first
  // real move covers the whole distance from the press.
  if (!moved && std::abs(p.h - press.h) <= 2 && std::abs(p.v - press.v) <= 2) return;
  press = Point{-1, -1};
  SetAppCursor(kDragCursor);
  int32_t h = scroll.h, v = scroll.v;
  const int32_t dx = p.h - lastMouse.h, dy = p.v - lastMouse.v;
  // Vertical runs and waterfalls move up and down only, and for them hRange holds the vertical
  // limit.
  if ((style & kRunVertical) || waterfall) {
    h = 0;
    v = std::clamp(v + dy, std::min(hRange, 0), 0);
  } else {
    h += dx;
    // Text from right to left overflows on the left, so its offset runs from 0 up to hRange; other
    // text runs from -hRange to 0.
    h = (style & kRunRightToLeft) ? std::clamp(h, 0, std::max(hRange, 0)) : std::clamp(h, -std::max(hRange, 0), 0);
    v = std::clamp(v + dy, -std::max(vRange, 0), 0);
  }
  if (h != scroll.h || v != scroll.v) {
    const LONGRECT area = DrawingRect();
    const Rect r{int16_t(area.top), int16_t(area.left), int16_t(area.bottom), int16_t(area.right)};
    const int32_t sx = h - scroll.h, sy = v - scroll.v;
    scroll = Point{int16_t(v), int16_t(h)};
    // Limited to the drawing area, so the caption strip and the frame do not move with the text.
    ScrollWindow(sx, sy, &r, &r);
  }
  lastMouse = p;
}

int CFontPreview::OnLButtonUp(uint32_t, Point) {
  ReleaseCapture();
  const int was = dragging;
  dragging = 0;
  // Tells the caller whether a drag was under way, also when the mouse did not move.
  return was;
}

void CFontPreview::OnRButtonDown(uint32_t, Point p) {
  const int item = HitTest(p.h, p.v);
  // The handler sees the click first, with -1 when no glyph was hit. If it returns 0, the click
  // brings scrolled text back to its origin.
  if (OnGlyphRightClick(item) == 0 && (scroll.h != 0 || scroll.v != 0)) {
    scroll = Point{0, 0};
    Invalidate();
  }
}

void CFontPreview::PickGlyphAt(uint32_t, Point p) {
  // A waterfall is drawn without filling the items, so there would be nothing valid to look up.
  if (!picking || waterfall) return;
  const int item = HitTest(p.h, p.v);
  // A handler that returns nonzero has dealt with the click; otherwise the main window is told to
  // select the glyph.
  if (item < 0 || OnGlyphClick(item) != 0) return;
  SendToMainWindow(kMsgSelectGlyph, WPARAM(items[item].glyph), 0);
}

int CFontPreview::HitTest(int x, int y) {
  for (int i = 0; i < glyphCount && i < kMaxSlots; ++i) {
    // The right and bottom edges are excluded, so a point on the border of two adjoining items
    // belongs to one of them.
    const PREVIEWRUNITEM& it = items[i];
    if (it.left <= x && x < it.right && it.lineTop <= y && y < it.lineBottom) return i;
  }
  return -1;
}

void CFontPreview::OnSize(int, int width, int height) {
  // A fitted size changes its scale with the pane, which makes the old offset meaningless. A fixed
  // size keeps its offset, except for a vertical run or, without kRunAutoVertical, a pane such as
  // 100 by 400 whose tripled width is less than its height.
  if (pointSize < 0) {
    RecalcLayout();
    scroll = Point{0, 0};
    Invalidate();
  } else if (scroll.v != 0 && ((style & kRunVertical) || ((style & kRunAutoVertical) == 0 && width * 3 < height))) {
    scroll = Point{0, 0};
    Invalidate();
  }
}
