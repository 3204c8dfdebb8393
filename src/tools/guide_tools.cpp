// The guide sub-tools.
#include "tools/guide_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "framework/settings/options.h"
#include "framework/window_services.h"
#include "geometry/editing/nodes_on_line.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "graphics/pix_pat_brush.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tools/hint_link_tools.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
int16_t GuideClamp(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }

// The value at coordinate c of the line through (c1, p1) and (c2, p2).
int32_t LineValueAt(int32_t c1, int32_t p1, int32_t c2, int32_t p2, int32_t c) {
  // Also guards the division: two points at the same coordinate define no usable line, so the
  // first value is returned.
  if (p1 == p2 || c1 == c2) return p1;
  // Through (0, 100) and (1000, 200), the value at 500 is (100 * -500 - 200 * 500) / -1000 = 150.
  // The rounding below sends halves down.
  const double v = (double(p1) * (c - c2) - double(p2) * (c - c1)) / double(c1 - c2);
  return int32_t(std::ceil(v - 0.5));
}

// A colour lightened by 30 % of full scale per channel.
COLORWORD Lightened(uint8_t r, uint8_t g, uint8_t b) {
  // The sum is capped before the cast: 100 becomes 176, while 200 would reach 276 and stops at
  // 255.
  auto up = [](uint8_t c) { return uint8_t(std::min(255, c + 76)); };
  return RGB(up(r), up(g), up(b));
}

}  // namespace

// Removes the guide and its name record together, since the two lists are matched by index.
// Otherwise the later names would shift onto the wrong guides. The name list may be shorter than
// the guide list, hence its own check, and the records are owned through pointers, so they are
// deleted here.
void RemoveGuideAt(GLYPHGUIDES* guides, int kind, int index) {
  if (!guides) return;
  EXARRAY<SHINT>* list = guides->Guides(kind);
  if (!list || index < 0 || index >= list->count) return;
  list->RemoveAt(index, 1, false);
  EXARRAY<GUIDENAME*>& names = kind == 1 ? guides->hnames : guides->vnames;
  if (index < names.count) {
    delete names.data[index];
    names.RemoveAt(index, 1, false);
  }
}

HGUIDELINETOOL::HGUIDELINETOOL(CEditWnd* owner, TOOL* lender, int32_t guideIndex, GLYPHGUIDES* container,
                               int32_t newGuide)
    : HGUIDELINETOOL(owner, lender, guideIndex, container, newGuide, 1) {}

VGUIDELINETOOL::VGUIDELINETOOL(CEditWnd* owner, TOOL* lender, int32_t guideIndex, GLYPHGUIDES* container,
                               int32_t newGuide)
    : HGUIDELINETOOL(owner, lender, guideIndex, container, newGuide, 2) {}

HGUIDELINETOOL::HGUIDELINETOOL(CEditWnd* owner, TOOL* lender, int32_t guideIndex, GLYPHGUIDES* container,
                               int32_t newGuide, int32_t orient)
    : HGUIDETOOL(owner, lender, guideIndex), guides(container), isNew(newGuide) {
  // Orientation and cursors must be in place before Construct, which works out the zone and
  // chooses the cursor from them.
  orientation = orient;
  if (orient == 2) {
    cursorEnd1 = 226;
    cursorEnd2 = 227;
  }
  Construct();
}

HGUIDELINETOOL::~HGUIDELINETOOL() {
  if (brush) DeleteBrushObject(brush);
}

void HGUIDELINETOOL::Construct() {
  SendPanelCommand(2038, 2);
  // A guide counts as the font's when its container is the very object the font holds.
  fontLevel = canvas->font && guides == canvas->font->guides;
  // Marks the change of a new guide as already begun, so BeginChange does nothing for it.
  if (isNew) changeBegun = 1;
  // The guide's own colour, else the preference of its level, lightened.
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const OPTIONCOLOR pref = fontLevel ? o.ColorGlobalGuide : o.ColorGuide;
  uint8_t r = pref.red, g = pref.green, b = pref.blue;
  const EXARRAY<GUIDENAME*>* names = guides ? (orientation == 1 ? &guides->hnames : &guides->vnames) : nullptr;
  // Names can be fewer than guides and entries can be null; a number of -1 means no colour of its
  // own, which leaves the preference in force.
  if (names && index >= 0 && index < names->count && names->data[index] && names->data[index]->number != -1) {
    // Red is in the high byte of the low three: 0xFF8000 gives 255, 128, 0.
    const uint32_t c = uint32_t(names->data[index]->number);
    r = uint8_t(c >> 16);
    g = uint8_t(c >> 8);
    b = uint8_t(c);
  }
  brush = CreateSolidBrushCopy(Lightened(r, g, b));
  // The zone from the press point: near an edge the guide slants about
  // its other end.
  Rect client;
  canvas->GetClientRect(&client);
  const int32_t along = orientation == 1 ? CanvasH(pressPoint) : CanvasV(pressPoint);
  const int32_t low = orientation == 1 ? client.left : client.top;
  const int32_t high = orientation == 1 ? client.right : client.bottom;
  // In a client from 0 to 800, 785 and up is zone 2, below 16 is zone 1, and the rest is zone 0,
  // where the guide moves as a whole. The far end is tested first, so it wins in a very narrow
  // window.
  zone = along >= high - 15 ? 2 : along < low + 16 ? 1 : 0;
  ChooseCursor();
  RefreshCursor();
}

void HGUIDELINETOOL::ChooseCursor() {
  cursorId = zone == 1 ? cursorEnd1 : zone == 2 ? cursorEnd2 : (orientation == 1 ? 195 : 224);
}

// Each list entry is a run of values, one per layer, so the result points at this layer's value
// inside the container. Null stands for a missing container, index or layer, and callers must test
// for it. Fetch the pointer again after the list changes.
SHINT* HGUIDELINETOOL::LayerGuide() const {
  if (!guides) return nullptr;
  EXARRAY<SHINT>* list = guides->Guides(orientation);
  if (!list || index < 0 || index >= list->count || layer >= guides->layers) return nullptr;
  return list->GetAt(index) + layer;
}

// The width field is the rise over 10000 units along the guide, so 0 is level and 10000 is 45
// degrees.
double HGUIDELINETOOL::Angle() const {
  const SHINT* g = LayerGuide();
  return g ? std::atan2(double(g->width), 10000.0) * 180.0 / std::numbers::pi : 0.0;
}

// Runs its body once per drag. It must come before the first write to the guide or to tracked
// nodes, so that the change is announced while the old state still stands.
void HGUIDELINETOOL::BeginChange() {
  if (changeBegun) return;
  changeBegun = 1;
  ToolWillChange(canvas);
  UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
}

void HGUIDELINETOOL::BeginDrag() {
  const SHINT* g = LayerGuide();
  if (!g) return;
  const VIEWMAP& m = canvas->viewMap;
  const int32_t c0 = orientation == 1 ? m.ToFontX(CanvasH(pressPoint)) : m.ToFontY(CanvasV(pressPoint));
  // The value at the start of the drag, used later by TrackNodes to find the nodes on the old line
  // and by the meter for the distance moved.
  savedValue[0] = *g;
  // On a slanted guide the press point lies off the stored position, which is the value at
  // coordinate 0. With position 100 and width 2000, the line at 500 stands at 200, so the offset
  // is 100. Keeping it stops the guide from jumping to the pointer.
  grabOffset = SHINT::GuidePositionAt(*g, c0) - g->position;
  Rect client;
  canvas->GetClientRect(&client);
  const int32_t lowEdge = orientation == 1 ? m.ToFontX(client.left) : m.ToFontY(client.top);
  const int32_t highEdge = orientation == 1 ? m.ToFontX(client.right) : m.ToFontY(client.bottom);
  // The edge near the press is dragged and the opposite edge of the view becomes the pivot. Both
  // are kept in font units.
  if (zone == 1) {
    grabbedCoord = lowEdge;
    fixedCoord = highEdge;
  } else if (zone == 2) {
    grabbedCoord = highEdge;
    fixedCoord = lowEdge;
  }
  fixedPos = zone ? SHINT::GuidePositionAt(*g, fixedCoord) : g->position;
  RefreshCursor();
  // Marks the guide as selected for the length of the drag; Commit and DeleteItem set it back to
  // -1.
  guides->selection[orientation - 1] = index;
  InvalidateFeedback();
  canvas->UpdateWindow();
  LoadPosition();
  DrawFeedback(nullptr);
}

// The counterpart of ApplyPosition: it turns the stored guide into the coordinate being dragged,
// which is the value at the grabbed edge when slanting and the value under the press point when
// moving.
void HGUIDELINETOOL::LoadPosition() {
  const SHINT* g = LayerGuide();
  if (!g) return;
  Across() = GuideClamp(zone ? SHINT::GuidePositionAt(*g, grabbedCoord) : g->position + grabOffset);
}

// Turns the dragged coordinate back into a position and a slope. Zone 0 shifts the guide in
// parallel and keeps its slope; zones 1 and 2 refit the line through the pivot and the dragged
// end.
void HGUIDELINETOOL::ApplyPosition() {
  SHINT* g = LayerGuide();
  if (!g) return;
  BeginChange();
  int32_t moving = Across();
  int32_t movingCoord = grabbedCoord;
  if (zone && (mouseFlags & kToolShiftKey)) {
    // Points in the guide's frame: the coordinate along it, the position
    // across it.
    auto pack = [&](int32_t c, int32_t p) {
      return orientation == 1 ? PackShortPoint(GuideClamp(c), GuideClamp(p))
                              : PackShortPoint(GuideClamp(p), GuideClamp(c));
    };
    const uint32_t snapped = SnapAngle(pack(fixedCoord, fixedPos), pack(grabbedCoord, moving), 0.05235987755982);
    // The snap may also move the point along the guide, so both coordinates are read back from it.
    movingCoord = orientation == 1 ? PackedX(snapped) : PackedY(snapped);
    moving = orientation == 1 ? PackedY(snapped) : PackedX(snapped);
  }
  int32_t position = g->position, slope = g->width;
  if (zone == 0) {
    position = moving - grabOffset;
  } else {
    // The stored form needs the values at 0 and at 10000. With the pivot at (1000, 200) and the
    // dragged end at (0, 100), the position is 100, the value at 10000 is 1100 and the slope is
    // 1000.
    position = LineValueAt(movingCoord, moving, fixedCoord, fixedPos, 0);
    const VIEWMAP& m = canvas->viewMap;
    // Ends that fall on the same pixel row or column count as level, so a slant too small to see
    // is not stored.
    const bool sameLine =
        orientation == 1 ? m.ToDeviceY(moving) == m.ToDeviceY(fixedPos) : m.ToDeviceX(moving) == m.ToDeviceX(fixedPos);
    slope = sameLine ? 0 : LineValueAt(movingCoord, moving, fixedCoord, fixedPos, 10000) - position;
  }
  // At most 45 degrees.
  slope = std::clamp(slope, -10000, 10000);
  slanted = slope != 0;
  SHINT* values = guides->Guides(orientation)->GetAt(index);
  // A new guide gets the same value in every layer, while an existing one changes only in the
  // layer being edited.
  const int first = isNew ? 0 : layer, last = isNew ? guides->layers - 1 : layer;
  for (int l = first; l <= last; ++l) values[l] = SHINT{GuideClamp(position), GuideClamp(slope)};
}

// Moves nodes that lay on the guide's old line over to its new one. Holding Command, a cleared
// mode bit or a missing font turns this off.
void HGUIDELINETOOL::TrackNodes(const SHINT& now) {
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  if ((mouseFlags & kToolCommandKey) || !(o.TrackingMode & 2) || !canvas->font) return;
  // The distance is in thousandths of the em: 5 means 5 units at 1000 per em and 10 at 2048, the
  // fraction being dropped.
  const int t = canvas->font->UnitsPerEm() * o.TrackingDistance / 1000;
  if (!fontLevel || !(o.TrackingMode & 4)) {
    GLYPH* g = canvas->glyph;
    // This call, with false, only asks whether any node would move. The change can then begin
    // before the second call moves them, and no change is begun when nothing matches.
    if (g && MoveNodesOnLine(g, layer, savedValue[0], now, orientation, t, false)) {
      // The nodes belong to the drag's undo step.
      BeginChange();
      MoveNodesOnLine(g, layer, savedValue[0], now, orientation, t, true);
      canvas->Invalidate();
    }
    return;
  }
  // A font guide moves the matching nodes of every glyph; there is no
  // undo step for them, so the font must count as changed.
  FONT* font = canvas->font;
  bool any = false;
  for (int i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    // Glyphs with at most one node, or without the layer being edited, are passed over.
    if (!g || g->nodeCount <= 1 || layer >= g->layers) continue;
    if (MoveNodesOnLine(g, layer, savedValue[0], now, orientation, t, true)) {
      any = true;
      GLYPHCHANGE::End(font, i);
    }
  }
  if (any) {
    font->SetModified(1);
    canvas->Invalidate();
  }
}

void HGUIDELINETOOL::Commit() {
  const SHINT* g = LayerGuide();
  // Taken by value, so the calls that follow do not depend on the pointer into the guide list. If
  // the guide is gone, the value from the start of the drag stands in.
  const SHINT now = g ? *g : savedValue[0];
  if (OPTIONS* o = AfxGetOptions()) o->GuideSlope[orientation - 1] = now.width;
  if (guides) guides->selection[orientation - 1] = -1;
  if (parent) parent->OnChildReport(orientation == 1 ? 101 : 102, nullptr);
  // A click without a drag leaves the nodes alone.
  if (g && !notDragged) TrackNodes(now);
  if (!fontLevel) {
    ToolChanged(canvas);
    InvalidateFeedback();
  } else {
    AFXHost* main = AfxGetMainWnd();
    // The main window supplies the font index for the notice; without a main window, 0 is used.
    const LRESULT r = main ? main->SendMessage(kMsgQueryCurrentFontIndex, 0, 0) : 0;
    NotifyFontChanged(r, 8);
  }
}

// The area is invalidated before the removal, because DeviceEnds reads the guide and afterwards
// the index may belong to another one or to none.
void HGUIDELINETOOL::DeleteItem() {
  if (!LayerGuide()) return;
  BeginChange();
  // BeginDrag has not run in this case, so the guide is first selected and painted that way at
  // once.
  if (notDragged) {
    guides->selection[orientation - 1] = index;
    InvalidateFeedback();
    canvas->UpdateWindow();
  }
  InvalidateFeedback();
  RemoveGuideAt(guides, orientation, index);
  guides->selection[orientation - 1] = -1;
  if (parent) parent->OnChildReport(orientation == 1 ? 101 : 102, nullptr);
  ToolChanged(canvas);
}

// Fills x and y of the first end, then of the second. The far end lies one pixel past the client
// edge so that the line reaches all the way across. Without a guide all four are 0.
void HGUIDELINETOOL::DeviceEnds(int32_t* ends) const {
  const SHINT* g = LayerGuide();
  Rect v;
  canvas->GetClientRect(&v);
  const VIEWMAP& m = canvas->viewMap;
  if (!g) {
    ends[0] = ends[1] = ends[2] = ends[3] = 0;
    return;
  }
  if (orientation == 1) {
    ends[0] = v.left;
    ends[2] = v.right + 1;
    ends[1] = m.ToDeviceY(SHINT::GuidePositionAt(*g, m.ToFontX(v.left)));
    ends[3] = m.ToDeviceY(SHINT::GuidePositionAt(*g, m.ToFontX(v.right + 1)));
  } else {
    ends[1] = v.top;
    ends[3] = v.bottom + 1;
    ends[0] = m.ToDeviceX(SHINT::GuidePositionAt(*g, m.ToFontY(v.top)));
    ends[2] = m.ToDeviceX(SHINT::GuidePositionAt(*g, m.ToFontY(v.bottom + 1)));
  }
}

void HGUIDELINETOOL::InvalidateFeedback() {
  int32_t e[4];
  DeviceEnds(e);
  // A steep guide can leave the view far beyond the range of a short, so the edges are clamped
  // before they go into the Rect.
  auto s = [](int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); };
  // The margins of 12 and 13 pixels leave room for the numbers drawn beside the ends.
  Rect r{s(std::min(e[1], e[3]) - 12), s(std::min(e[0], e[2]) - 12), s(std::max(e[1], e[3]) + 13),
         s(std::max(e[0], e[2]) + 13)};
  canvas->InvalidateClientArea(r);
}

// Without a device context this only invalidates, and the line appears with the next paint. Drag
// code calls it that way before and after a change.
void HGUIDELINETOOL::DrawFeedback(AFXDC* dc) {
  if (!dc) {
    InvalidateFeedback();
    return;
  }
  const SHINT* g = LayerGuide();
  if (!g) return;
  int32_t e[4];
  DeviceEnds(e);
  dc->SaveDC();
  dc->SelectPen(brush);
  dc->MoveTo(e[0], e[1]);
  dc->LineTo(e[2], e[3]);
  dc->SetColors(RGB(255, 255, 255), fontLevel ? RGB(128, 0, 0) : RGB(0, 0, 128));
  // Rounded to whole degrees, and 0 is not drawn, so a slant of half a degree or less shows no
  // number.
  const int32_t degrees = int32_t(std::ceil(Angle() - 0.5));
  if (orientation == 1) {
    dc->DrawNumber(e[0] + 2, e[1] - 7, g->position, 0, 6);
    if (degrees) dc->DrawNumber(e[2] - 3, degrees < 0 ? e[3] + 2 : e[3] - 7, degrees, 1, 6);
  } else {
    dc->DrawNumber(e[0] + 2, e[1] + 2, g->position, 0, 6);
    if (degrees) dc->DrawNumber(degrees < 0 ? e[2] + 2 : e[2] - 3, e[3] - 8, degrees, degrees < 0 ? 0 : 1, 6);
  }
  dc->RestoreDC();
}

int32_t HGUIDELINETOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  const SHINT* g = LayerGuide();
  if (!tracking || !g) return HGUIDETOOL::GetMeterInfo(value1, value2, text1, text2);
  if (value1) *value1 = g->position;
  if (value2) *value2 = g->width;
  // The text buffers are bounded by kToolMeterTextSize, and each of the four outputs may be null.
  if (text1) std::snprintf(text1, kToolMeterTextSize, orientation == 1 ? "Y: %i" : "X: %i", int(g->position));
  if (text2) std::snprintf(text2, kToolMeterTextSize, "A: %.1f", Angle());
  METERINFO info;
  ToolMeterOrigin(canvas, &info);
  if (orientation == 1) {
    info.y = g->position;
    // Start minus present: a guide dragged from 100 to 130 reports -30.
    info.dy = savedValue[0].position - g->position;
    info.fields = isNew ? 34 : 42;
  } else {
    info.x = g->position;
    info.dx = savedValue[0].position - g->position;
    info.fields = isNew ? 33 : 37;
  }
  info.angle = Angle();
  ToolSendToFrame(canvas, kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(&info));
  return 12;
}

// ---- TWOGUIDETOOL ------------------------------------------------------------------------

TWOGUIDETOOL::TWOGUIDETOOL(CEditWnd* owner, TOOL* lender, GLYPHGUIDES* container) : TOOL(owner, lender) {
  SendPanelCommand(2038, 2);
  UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
  GLYPH* g = canvas->glyph;
  // Without a container the glyph's own guides are asked for. If there are none, the constructor
  // stops here and the handlers do nothing, as they test guides first.
  guides = container ? container : g ? g->GetGuides() : nullptr;
  if (!guides) return;
  layer = std::clamp(canvas->drawParams.layer, 0, guides->layers - 1);
  // New guides at the top and left edges of the view, in every layer,
  // each with an empty named record.
  std::vector<SHINT> values(size_t(guides->layers));
  std::fill(values.begin(), values.end(), SHINT{GuideClamp(canvas->viewMap.ToFontY(0)), 0});
  hIndex = guides->AddGuide(1, values.data());
  std::fill(values.begin(), values.end(), SHINT{GuideClamp(canvas->viewMap.ToFontX(0)), 0});
  vIndex = guides->AddGuide(2, values.data());
  for (int kind = 1; kind <= 2; ++kind) {
    // The container takes over these records; RemoveGuideAt deletes them along with their guides.
    auto* record = new GUIDENAME;
    record->name[0] = 0;
    record->number = 0;
    *(kind == 1 ? guides->hnames : guides->vnames).GetAt(kind == 1 ? hIndex : vIndex) = record;
  }
  tracking = 1;
  ChooseCursor();
  RefreshCursor();
  canvas->SetCapture();
  StartTimer();
  // Comes last, since it needs both indexes and a valid layer.
  BeginDrag();
}

TWOGUIDETOOL::~TWOGUIDETOOL() {
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
}

void TWOGUIDETOOL::BeginDrag() {
  guides->selection[0] = hIndex;
  guides->selection[1] = vIndex;
  LoadPosition();
  DrawFeedback(nullptr);
}

void TWOGUIDETOOL::LoadPosition() {
  // A vertical guide holds an x and a horizontal one a y, hence list 2 for x and list 1 for y.
  x = guides->Guides(2)->GetAt(vIndex)[layer].position;
  y = guides->Guides(1)->GetAt(hIndex)[layer].position;
}

// Compares in pixels but returns the node's exact font coordinate. If a pixel spans 4 units and
// the pointer maps to 100, a node at 102 in the same column gives 102. The axes are matched
// separately, perhaps from different nodes, and the first match wins. An axis without a match
// keeps the caller's value, so both must be filled in beforehand.
bool TWOGUIDETOOL::SnapPosition(int16_t* px, int16_t* py, uint32_t point) {
  const GLYPH* g = canvas->glyph;
  if (!g) return false;
  const int32_t column = CanvasH(point), row = CanvasV(point);
  // The guides may have more layers than the glyph, so the layer is limited before nodes are read.
  const int l = std::min(layer, g->layers - 1);
  bool foundX = false, foundY = false;
  for (int i = 0; i < g->nodeCount && !(foundX && foundY); ++i) {
    const NODE* n = g->GetNode(i);
    for (int p = 0; p < n->PointCount() && !(foundX && foundY); ++p) {
      const int32_t nx = n->X(p, l, g->layers), ny = n->Y(p, l, g->layers);
      if (!foundX && canvas->viewMap.ToDeviceX(nx) == column) {
        *px = GuideClamp(nx);
        foundX = true;
      }
      if (!foundY && canvas->viewMap.ToDeviceY(ny) == row) {
        *py = GuideClamp(ny);
        foundY = true;
      }
    }
  }
  return foundX || foundY;
}

// Writes both guides in every layer, as they were created. The width is not touched, so they stay
// straight.
void TWOGUIDETOOL::ApplyPosition() {
  SHINT* h = guides->Guides(1)->GetAt(hIndex);
  SHINT* v = guides->Guides(2)->GetAt(vIndex);
  for (int l = 0; l < guides->layers; ++l) {
    h[l].position = y;
    v[l].position = x;
  }
}

void TWOGUIDETOOL::OnMouseMove(uint32_t, uint32_t point) {
  if (!tracking || !guides) return;
  ClampPoint(&point);
  const LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
  int16_t px = GuideClamp(int32_t(f.x)), py = GuideClamp(int32_t(f.y));
  SnapPosition(&px, &py, point);
  if (px == x && py == y) return;
  // Invalidates the old place while x and y still hold it; the second call below covers the new
  // one.
  DrawFeedback(nullptr);
  x = px;
  y = py;
  ApplyPosition();
  DrawFeedback(nullptr);
}

void TWOGUIDETOOL::End() {
  StopTimer();
  if (AFXHost::GetCapture() == canvas) AFXHost::ReleaseCapture();
  Finish();
}

void TWOGUIDETOOL::OnLButtonUp(uint32_t, uint32_t) {
  if (!tracking || !guides) return;
  // Cleared first so that Paint stops drawing the pair and a repeated release is ignored.
  tracking = 0;
  Rect c;
  canvas->GetClientRect(&c);
  const int32_t dx = canvas->viewMap.ToDeviceX(x), dy = canvas->viewMap.ToDeviceY(y);
  // Both guides must be out of view for the pair to be removed. If just one of them is outside,
  // both are kept.
  const bool outside = (dx < c.left || dx >= c.right) && (dy < c.top || dy >= c.bottom);
  DrawFeedback(nullptr);
  if (AfxGetOptionsOrDefaults().AutoRemoveHints && outside)
    DeleteItem();
  else
    Commit();
  End();
}

// The right button cancels the drag: both new guides are removed wherever they stand.
void TWOGUIDETOOL::OnRButtonDown(uint32_t, uint32_t) {
  if (!tracking || !guides) return;
  tracking = 0;
  DrawFeedback(nullptr);
  DeleteItem();
  End();
}

// The selection is cleared before the owner and the canvas hear of the change, so neither sees the
// pair as still being dragged.
void TWOGUIDETOOL::Commit() {
  guides->selection[0] = guides->selection[1] = -1;
  if (parent) parent->OnChildReport(103, nullptr);
  ToolChanged(canvas);
  InvalidateFeedback();
}

void TWOGUIDETOOL::DeleteItem() {
  // The vertical guide first: removing one guide leaves the other's index.
  RemoveGuideAt(guides, 2, vIndex);
  RemoveGuideAt(guides, 1, hIndex);
  guides->selection[0] = guides->selection[1] = -1;
  if (parent) parent->OnChildReport(103, nullptr);
  ToolChanged(canvas);
}

void TWOGUIDETOOL::InvalidateFeedback() {
  Rect c;
  canvas->GetClientRect(&c);
  const int32_t dx = canvas->viewMap.ToDeviceX(x), dy = canvas->viewMap.ToDeviceY(y);
  // Rect takes top, left, bottom, right, so this is a full-height strip around the vertical guide
  // and the next a full-width one around the horizontal guide.
  canvas->InvalidateClientArea(Rect{c.top, GuideClamp(dx - 30), c.bottom, GuideClamp(dx + 2)});
  canvas->InvalidateClientArea(Rect{GuideClamp(dy - 7), c.left, GuideClamp(dy + 2), c.right});
}

void TWOGUIDETOOL::DrawFeedback(AFXDC* dc) {
  if (!dc) {
    InvalidateFeedback();
    return;
  }
  Rect c;
  canvas->GetClientRect(&c);
  const int32_t dx = canvas->viewMap.ToDeviceX(x), dy = canvas->viewMap.ToDeviceY(y);
  dc->SaveDC();
  dc->SelectPen(ToolPen(35));
  dc->VLine(c.top - 1, c.bottom + 1, dx);
  dc->SelectPen(ToolPen(9));
  dc->HLine(c.left, c.right, dy);
  dc->RestoreDC();
}

void TWOGUIDETOOL::Paint(AFXDC* dc) {
  if (tracking && guides) DrawFeedback(dc);
}

int32_t TWOGUIDETOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  if (!tracking) return TOOL::GetMeterInfo(value1, value2, text1, text2);
  ToolReportPointToMeter(canvas, x, y, value1, value2);
  return 3;
}

// ---- The makers for new guides and hints from the rulers ---------------------------

namespace {

// `inFont` 1: the guide is the font's; else the glyph's.
GLYPHGUIDES* RulerGuides(CEditWnd* canvas, uint32_t inFont) {
  // A missing font, glyph or container gives null, and the makers then answer null instead of
  // creating a tool.
  if (inFont) return canvas->font ? canvas->font->guides : nullptr;
  return canvas->glyph ? canvas->glyph->guides : nullptr;
}

TOOL* MakeHGuideLine(CEditWnd* canvas, TOOL* parent, int32_t index, uint32_t inFont) {
  GLYPHGUIDES* guides = RulerGuides(canvas, inFont);
  // The final 1 marks the guide as new, so ApplyPosition writes every layer and no second change
  // is begun.
  return guides ? new HGUIDELINETOOL(canvas, parent, index, guides, 1) : nullptr;
}

TOOL* MakeVGuideLine(CEditWnd* canvas, TOOL* parent, int32_t index, uint32_t inFont) {
  GLYPHGUIDES* guides = RulerGuides(canvas, inFont);
  return guides ? new VGUIDELINETOOL(canvas, parent, index, guides, 1) : nullptr;
}

// A hint made at the top of the canvas is dragged by its far edge, one at
// the left by its position edge.
TOOL* MakeHHint(CEditWnd* canvas, TOOL* parent, int32_t index, uint32_t) {
  GLYPHHINTS* hints = canvas->glyph ? canvas->glyph->hints : nullptr;
  return hints ? new HHINTTOOL(canvas, parent, index, hints, 1, 1, 0) : nullptr;
}

TOOL* MakeVHint(CEditWnd* canvas, TOOL* parent, int32_t index, uint32_t) {
  GLYPHHINTS* hints = canvas->glyph ? canvas->glyph->hints : nullptr;
  return hints ? new VHINTTOOL(canvas, parent, index, hints, 0, 1, 0) : nullptr;
}

TOOL* MakeTwoGuides(CEditWnd* canvas, TOOL* parent, int32_t, uint32_t) {
  GLYPHGUIDES* guides = RulerGuides(canvas, 0);
  return guides ? new TWOGUIDETOOL(canvas, parent, guides) : nullptr;
}

}  // namespace

// Ties each ruler action to its maker; these have to be registered before the canvas can create
// the tools by kind.
void RegisterRulerTools() {
  RegisterToolMaker(ToolMakerKind::kHGuideLine, MakeHGuideLine);
  RegisterToolMaker(ToolMakerKind::kVGuideLine, MakeVGuideLine);
  RegisterToolMaker(ToolMakerKind::kHHint, MakeHHint);
  RegisterToolMaker(ToolMakerKind::kVHint, MakeVHint);
  RegisterToolMaker(ToolMakerKind::kTwoGuides, MakeTwoGuides);
}
