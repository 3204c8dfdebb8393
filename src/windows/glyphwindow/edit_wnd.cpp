// The glyph editing canvas: events to the current tool, wheel and zoom,
// type-ahead and painting.
#include "windows/glyphwindow/edit_wnd.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "formats/eps/eps_file.h"
#include "framework/application.h"
#include "framework/event_loop.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "geometry/editing/glyph_view.h"
#include "graphics/afxdc.h"
#include "graphics/picture_files.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/stock_objects.h"
#include "model/encoding/glyph_groups.h"
#include "model/encoding/neighbors.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "model/glyph/ot_glyph_data.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/cursors.h"
#include "platform/text_encoding.h"
#include "render/glyph_drawing.h"
#include "render/glyph_fill.h"
#include "render/glyph_overlays.h"
#include "render/glyph_ref.h"
#include "windows/fontwindow/note_dialog.h"
#include "windows/glyphwindow/place_edit.h"
#include "windows/glyphwindow/tool.h"
#include "windows/preview/glyph_run.h"

namespace {

constexpr uint32_t kCommandWatchTimer = 13;
constexpr uint32_t kKeySpace = 49;
constexpr uint32_t kKeyEscape = 53;
constexpr uint32_t kKeyReturn = 36;
constexpr uint32_t kKeyEnter = 76;
constexpr uint32_t kKeyCommand = 55;

// Repacks the message's point into the single 32-bit value that the canvas's event handlers and
// the tools take. The wheel message is the exception and keeps its Point, because OnMouseWheel
// still has to convert it from screen coordinates.
uint32_t CanvasPointOf(LPARAM lParam) {
  const Point p = PointFromParam(lParam);
  return PackCanvasPoint(p.h, p.v);
}

// Event time runs in seconds since system startup, so these values serve for measuring intervals,
// not as clock times.
int64_t NowMilliseconds() { return int64_t(GetCurrentEventTime() * 1000.0); }

// The longest anchor name, in bytes.
constexpr size_t kAnchorNameMax = 63;
// The frame's anchor panels take a changed anchor list.
constexpr WPARAM kPanelAnchors = 2015;

// The size of a text in the canvas's small interface font.
SIZE SmallTextSize(const char* text) {
  // Stays 0 by 0 when the stock font is missing, so a caller that needs a usable height has to set
  // its own minimum, as BeginAnchorRename does.
  SIZE size{0, 0};
  if (TextTraitsRecord* traits = StockFont(1)) {
    AFXDC dc;
    dc.SelectFont(traits);
    dc.GetTextExtentPoint(text, int32_t(std::strlen(text)), &size);
  }
  return size;
}

}  // namespace

// Finds the origin that keeps the glyph point under p in place while the scale changes by factor.
// With origin 100, p 300 and factor 2 the result is -100: the point lay 200 pixels from the
// origin, now lies 400 from it, and so stays at 300. Taking ceil of the value less 0.5 rounds to
// the nearest pixel, with exact halves going down.
int32_t ZoomedOrigin(int32_t origin, int32_t p, double factor) {
  return int32_t(std::ceil(p * (1.0 - factor) + origin * factor - 0.5));
}

// drawParams keeps the addresses of weights and viewMap, so a later change to either member
// reaches drawing without being copied over.
CEditWnd::CEditWnd(AFXHost* parent) : CDragWnd(parent), drawParams(0, &weights, 0, &viewMap) {
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  viewFlags = uint32_t(o.PaintStyleEx) & kStoredViewBits;
  snapFlags = uint32_t(int32_t(int16_t(o.SnapStyleEx))) & kStoredSnapBits;
  lockFlags = uint32_t(uint16_t(o.LockStyleEx)) & kStoredLockBits;
  visibleLayers = o.HideAllLayers ? 0 : 0xFFFF;
  // Font y grows upward and canvas y downward, hence the negative scale. Code that maps a box to
  // the canvas must expect its top and bottom to swap.
  viewMap.scaleY = -1.0;
  lastTypeTime = NowMilliseconds();
  commandPressTime = lastTypeTime;
}

CEditWnd::~CEditWnd() {
  // The field was given a pointer to this canvas when it was made, so it is told before the canvas
  // goes.
  if (placeEdit) placeEdit->CanvasGone();
  DestroyTools();
}

int32_t CEditWnd::GetToolKind() const { return currentTool ? currentTool->kind : 0; }

void CEditWnd::DestroyTools() {
  // Walks from the current tool down through its parents. currentTool moves on before the delete,
  // so the canvas does not point at a tool that is being destroyed.
  while (TOOL* tool = currentTool) {
    currentTool = tool->parent;
    delete tool;
  }
}

void CEditWnd::SetGlyph(FONT* newFont, int32_t index) {
  // Compared before font and glyphIndex are overwritten. The pending name must also be committed
  // this early, because CommitAnchorRename drops a name once glyphIndex differs from
  // renameGlyphIndex.
  const bool same = newFont == font && index == glyphIndex;
  // A name being typed belongs to the glyph shown so far.
  if (!same && placeEdit) placeEdit->Commit();
  // Another font: the canvas takes that font's own instance.
  if (newFont != font) {
    if (newFont)
      weights.Copy(&newFont->info.weight_vector);
    else
      weights.Init(1);
  }
  font = newFont;
  // An index out of range and an empty glyph slot both end as glyphIndex -1 with a null glyph, so
  // the two members agree on whether a glyph is shown.
  glyphIndex = font && index >= 0 && index < font->GlyphCount() ? index : -1;
  glyph = glyphIndex >= 0 ? font->GetGlyph(glyphIndex) : nullptr;
  if (!glyph) glyphIndex = -1;
  // Setting the same glyph again keeps the user's zoom and position, but still rebuilds the
  // neighbours and group members, which depend on options and tables as well as on the glyph.
  if (!same) FitGlyph();
  BuildNeighbours();
  BuildGroupMembers();
  Invalidate();
}

namespace {

// The name a glyph is looked up by in the group and neighbour tables: a
// composite of two components and no contours stands for its first
// component.
const char* TableName(const FONT* font, const GLYPH* g) {
  // An accented letter built from a base letter and an accent thus shares the base letter's table
  // entry. A component index outside the font, or an empty slot there, falls back to the glyph's
  // own name.
  if (g->nodeCount == 0 && g->components && g->components->count == 2) {
    const int32_t base = g->components->data[0].index;
    if (base >= 0 && base < font->GlyphCount() && font->GetGlyph(base)) return font->GetGlyph(base)->name;
  }
  return g->name;
}

}  // namespace

// Finds the group that holds this glyph and turns its other names into glyph indexes. With no
// glyph, table, name or matching group, the member list stays empty and both group indexes stay
// -1.
void CEditWnd::BuildGroupMembers() {
  groupMembers.clear();
  groupOffsets.clear();
  groupIndex = groupOwnIndex = -1;
  const GLYPHGROUPS* table = GLYPHGROUPS::global;
  if (!HasGlyph() || !table || !glyph->name) return;
  int item = -1;
  groupIndex = table->Find(glyph->name, &item);
  // The glyph's own name wins, and the base name is tried after it. Comparing pointers is enough
  // here: TableName returns glyph->name itself when there is no base to stand in, and a second
  // search would then repeat the first.
  if (groupIndex < 0) {
    const char* base = TableName(font, glyph);
    if (base && base != glyph->name) groupIndex = table->Find(base, &item);
  }
  if (groupIndex < 0) return;
  groupOwnIndex = item;
  const std::vector<std::string>& group = table->groups[size_t(groupIndex)];
  for (size_t k = 0; k < group.size(); ++k) {
    int index = -1;
    // Skips the slot the glyph was matched by, names this font lacks, and the glyph itself should
    // it turn up under another slot. A composite matched through its base A in a group A, B, C
    // therefore gets B and C, but not A.
    if (int(k) == item || !font->FindGlyphByName(group[k].c_str(), &index, 0) || index == glyphIndex) continue;
    groupMembers.push_back(index);
  }
  // Offsets run parallel to groupMembers and stay zero until DrawGroupMembers records where the
  // members were drawn.
  groupOffsets.assign(groupMembers.size(), Point{0, 0});
}

bool CEditWnd::IsGroupMember(int32_t index) const {
  return std::find(groupMembers.begin(), groupMembers.end(), index) != groupMembers.end();
}

// Gives the place of member k in font units relative to the glyph's origin. Members stand either
// in a row by their advance widths or at a fixed step per member. An index out of range gives 0,
// 0.
Point CEditWnd::GroupMemberOrigin(size_t k) const {
  if (!HasGlyph() || k >= groupMembers.size()) return Point{0, 0};
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const int layer = std::max(drawParams.layer, 0);
  // A member may have fewer layers than the glyph being edited, so the layer is held to that
  // glyph's last one.
  auto advance = [&](const GLYPH* g) { return PackedX(g->GetAdvance(std::min(layer, g->layers - 1), nullptr)); };
  auto member = [&](size_t i) { return font->GetGlyph(groupMembers[i]); };
  auto point = [](int64_t x, int64_t y) {
    return Point{int16_t(std::clamp<int64_t>(y, INT16_MIN, INT16_MAX)),
                 int16_t(std::clamp<int64_t>(x, INT16_MIN, INT16_MAX))};
  };
  if (o.GroupUseMetrics) {
    // The first half stands left of the glyph, the rest right of it.
    const size_t left = groupMembers.size() / 2;
    // With four members, 0 and 1 stand left at minus the advances of 0 and 1 together and at minus
    // the advance of 1. Member 2 starts at the glyph's own advance, and member 3 follows after
    // member 2. With an odd count the extra member goes to the right.
    int64_t x = 0;
    if (k < left) {
      for (size_t i = k; i < left; ++i) x -= advance(member(i));
    } else {
      x = advance(glyph);
      for (size_t i = left; i < k; ++i) x += advance(member(i));
    }
    return point(x, 0);
  }
  // The shift options are percentages of the em, multiplied by the member's place counted from
  // one. With an em of 1000 and a shift of 50, members 0 and 1 stand at 500 and 1000. The 64-bit
  // products leave room before point() clamps them to 16 bits.
  const int64_t em = font->UnitsPerEm(), step = int64_t(k) + 1;
  int64_t x = step * o.GroupShiftX * em / 100, y = step * o.GroupShiftY * em / 100;
  // Centring moves the member by half the difference in width: a member 400 wide beside a glyph
  // 600 wide moves 100 to the right.
  if (o.GroupCenter) x += (advance(glyph) - advance(member(k))) / 2;
  return point(x, y);
}

void CEditWnd::BuildNeighbours() {
  leftNeighbourIndex = rightNeighbourIndex = -1;
  const NEIGHBORS* table = NEIGHBORS::global;
  if (!HasGlyph() || !table || table->entries.empty()) return;
  // In the group mask view the glyph is shown without neighbours, so both indexes keep the -1 set
  // above.
  if (AfxGetOptionsOrDefaults().GroupMask == 1 && glyph->maskShown) return;
  const char* name = TableName(font, glyph);
  // A name that is not in the table uses the first entry as its default. This is why an empty
  // table has to be turned away above.
  const int entry = std::max(table->Find(name), 0);
  const NEIGHBORS::ENTRY& e = table->entries[size_t(entry)];
  auto lookUp = [&](const std::string& n) {
    int index = -1;
    // An empty name in the entry, or one the font lacks, means that side has no neighbour.
    if (!n.empty() && font->FindGlyphByName(n.c_str(), &index, 0)) return index;
    return -1;
  };
  leftNeighbourIndex = lookUp(e.left);
  rightNeighbourIndex = lookUp(e.right);
}

// ---- Anchor names in place ---------------------------------------------------------

bool CEditWnd::RenamingAnchor() const { return placeEdit && placeEdit->IsVisible(); }

namespace {

// The canvas point of an anchor in the layer drawn.
LONGPOINT AnchorDevicePoint(const DRAWPARAMS& params, const OTANCHOR& a) {
  // Goes through the view map held in params, so callers point drawParams.viewmap at the canvas's
  // map first.
  const LONGPOINT f = params.GetLayerPoint(a.positions);
  return params.ToDeviceXY(f.x, f.y);
}

}  // namespace

// Opens the in-place name field just right of and below the anchor's mark. The anchor and glyph
// indexes are remembered here, and CommitAnchorRename later checks them before it changes
// anything. A bad index, or a pane that is not an LView, leaves the canvas as it is.
void CEditWnd::BeginAnchorRename(int32_t anchor) {
  if (!HasGlyph() || !glyph->otdata || anchor < 0 || anchor >= glyph->otdata->anchors.count) return;
  LView* view = dynamic_cast<LView*>(GetPane());
  if (!view) return;
  // A name still being typed is stored first, because the lines below overwrite the record of
  // which anchor is being renamed.
  if (placeEdit) placeEdit->Commit();
  const OTANCHOR& a = glyph->otdata->anchors.data[anchor];
  renamedAnchor = anchor;
  renameText = a.name;
  renameGlyphIndex = glyphIndex;
  drawParams.viewmap = &viewMap;
  const LONGPOINT p = AnchorDevicePoint(drawParams, a);
  // The field is sized for nine wide letters plus padding. The minimum text height of 8 keeps it
  // usable when the font could not be measured.
  const SIZE room = SmallTextSize("WWWWWWWWW");
  const int16_t width = int16_t(room.cx + 35), height = int16_t(std::max<int32_t>(room.cy, 8) + 8);
  const int32_t left = int32_t(p.x) + 4, top = int32_t(p.y) + 5;
  // The field is built once, hidden, and later moved and resized for further renames. It is shown
  // after its font, text and selection are in place.
  if (!placeEdit) {
    SPaneInfo info;
    info.paneID = 998;
    info.width = width;
    info.height = height;
    info.left = left;
    info.top = top;
    info.visible = false;
    info.enabled = true;
    info.superView = view;
    placeEdit = new CPlaceEdit(info, this, GetCommander());
  } else {
    placeEdit->ResizeFrameTo(width, height, false);
    placeEdit->PlaceInSuperImageAt(left, top, false);
  }
  if (TextTraitsRecord* traits = StockFont(1)) placeEdit->SetTextTraits(*traits);
  placeEdit->SetText(renameText);
  placeEdit->SelectAll();
  placeEdit->Show();
  LCommander::SwitchTarget(placeEdit);
  placeEdit->Refresh();
}

void CEditWnd::CommitAnchorRename(const std::string& text) {
  // The index is taken and cleared before anything else, so a second commit for the same edit
  // finds -1 and does nothing.
  const int32_t anchor = renamedAnchor;
  renamedAnchor = -1;
  // The glyph or its anchor list may have changed since the field opened. A name that no longer
  // has its anchor is dropped instead of landing on another one.
  if (anchor < 0 || !HasGlyph() || glyphIndex != renameGlyphIndex || !glyph->otdata ||
      anchor >= glyph->otdata->anchors.count)
    return;
  OTANCHOR& a = glyph->otdata->anchors.data[anchor];
  // Limits the name to 63 bytes without splitting a character. The comparison below uses this
  // shortened form, so typing past the limit of an already full name records no change.
  const std::string name(vx::Utf8Prefix(text, kAnchorNameMax));
  if (name == a.name) return;
  GLYPHCHANGE change(font, glyphIndex, 0, this);
  // The label is drawn right of and below the anchor's mark.
  auto invalidateLabel = [&] {
    drawParams.viewmap = &viewMap;
    const LONGPOINT p = AnchorDevicePoint(drawParams, a);
    const std::string label = std::string(a.name) + " ";
    const SIZE size = SmallTextSize(label.c_str());
    const auto clamp16 = [](int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); };
    InvalidateClientArea(
        Rect{clamp16(p.y - 6), clamp16(p.x - 6), clamp16(p.y + 9 + size.cy), clamp16(p.x + 7 + size.cx)});
  };
  // Invalidated before and after the rename, because the label's width follows its text: the first
  // call covers the old name, the second the new one.
  invalidateLabel();
  a.SetName(name.c_str());
  invalidateLabel();
  InvalidateEditRect();
  SendPanelCommand(kPanelAnchors, reinterpret_cast<LPARAM>(Frame()));
}

// Brings a node, one of its points or the middle of its segment into view. The canvas moves only
// when the target lies outside it, so stepping through visible nodes leaves the view still.
void CEditWnd::ShowNode(int32_t node, int32_t part, bool middle) {
  if (!HasGlyph() || node < 0 || node >= glyph->nodeCount) return;
  const int layer = std::max(drawParams.layer, 0);
  const NODE* n = glyph->GetNode(node);
  // A part the node does not have falls back to point 0, and so does a request for the middle,
  // where the parameter 0.5 selects the place instead.
  const int32_t point = middle || part < 0 || part >= n->PointCount() ? 0 : part;
  const uint32_t at = glyph->PointOnSegment(layer, nullptr, node, point, middle ? 0.5 : 1.0);
  const int32_t x = viewMap.ToDeviceX(PackedX(at)), y = viewMap.ToDeviceY(PackedY(at));
  Rect client;
  GetClientRect(&client);
  if (x >= client.left && x < client.right && y >= client.top && y < client.bottom) return;
  // Moves the target to the centre. In a canvas 400 wide with the point at 900 the shift is 200 -
  // 900 = -700, which puts the point at 200.
  Scroll((client.left + client.right) / 2 - x, (client.top + client.bottom) / 2 - y);
  Invalidate();
}

void CEditWnd::FitGlyph() {
  if (!HasGlyph()) return;
  Rect client;
  GetClientRect(&client);
  __RECT<long> device(client.left, client.top, client.right, client.bottom);
  drawParams.viewmap = &viewMap;
  // The metrics option is added for the fitting alone, and the last line puts the view's own
  // options back. Without a glyph the zoom and origin stay untouched.
  drawParams.options = viewFlags | kDrawMetrics;
  // The em's vertical range, with the glyph's advance, fills the canvas.
  FitGlyphView(glyph, &drawParams, 100, &device, font, 1, font->UnitsPerEm());
  drawParams.options = viewFlags;
}

// Returns the canvas rectangle around the glyph's points and components, with right and bottom
// exclusive. The reversed starting limits double as a flag: if nothing was included, left is still
// greater than right and the empty box is returned.
Rect CEditWnd::GlyphExtent() const {
  Rect box{0, 0, 0, 0};
  if (!HasGlyph()) return box;
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  auto include = [&](int32_t fx, int32_t fy) {
    // Corners are sorted after mapping because the vertical flip turns a font box's top into its
    // canvas bottom. The added 1 makes a single point a box one pixel wide and high.
    const int32_t x = viewMap.ToDeviceX(fx), y = viewMap.ToDeviceY(fy);
    left = std::min(left, x);
    right = std::max(right, x + 1);
    top = std::min(top, y);
    bottom = std::max(bottom, y + 1);
  };
  const int L = glyph->layers, layer = std::clamp(drawParams.layer, 0, std::max(L - 1, 0));
  // Every point, control points too: their markers are drawn.
  for (int i = 0; i < glyph->nodeCount; ++i) {
    const NODE* n = glyph->GetNode(i);
    for (int k = 0; k < n->PointCount(); ++k) include(n->X(k, layer, L), n->Y(k, layer, L));
  }
  if (glyph->components && glyph->components->count > 0) {
    // These parameters carry no view map, since the component box is wanted in font units; include
    // then maps its two corners to the canvas.
    DRAWPARAMS unit(layer, nullptr);
    unit.preferences = &AfxGetOptionsOrDefaults();
    __RECT<short> parts;
    parts.SetEmpty();
    glyph->GetBlendedBoundingBox(&unit, &parts, font->glyphs);
    if (!parts.IsEmpty()) {
      include(parts.left, parts.top);
      include(parts.right, parts.bottom);
    }
  }
  if (left > right) return box;
  // Clamped to half the 16-bit range so that the margins InvalidateEditRect adds, up to 68, cannot
  // overflow a coordinate.
  auto clamp16 = [](int32_t v) { return int16_t(std::clamp(v, int32_t(INT16_MIN / 2), int32_t(INT16_MAX / 2))); };
  return Rect{clamp16(top), clamp16(left), clamp16(bottom), clamp16(right)};
}

void CEditWnd::InvalidateEditRect() {
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  // The margin below is 18 pixels, or 68 while positions are shown, because that text extends
  // beneath the glyph.
  const int16_t below = int16_t(18 + (o.EditShowPosition || (viewFlags & kViewPositions) ? 50 : 0));
  // Where the glyph was drawn last and where it stands now: a change is
  // erased from the one and drawn into the other.
  Rect area = GlyphExtent();
  const bool drawn = glyphRect.right > glyphRect.left && glyphRect.bottom > glyphRect.top;
  if (drawn && area.right > area.left) {
    area = Rect{std::min(area.top, glyphRect.top), std::min(area.left, glyphRect.left),
                std::max(area.bottom, glyphRect.bottom), std::max(area.right, glyphRect.right)};
  } else if (drawn) {
    // The glyph has become empty but its last drawing is still on the canvas, so that old area is
    // what needs erasing.
    area = glyphRect;
  } else if (area.right <= area.left) {
    return;
  }
  const Rect r{int16_t(area.top - 18), int16_t(area.left - 18), int16_t(area.bottom + below), int16_t(area.right + 18)};
  InvalidateClientArea(r);
}

// Moves the view by canvas pixels, shifting what is already drawn instead of repainting the whole
// canvas. The origin has to move by the same amount as the pixels, or newly painted parts would
// not join the old ones.
void CEditWnd::Scroll(int32_t dx, int32_t dy) {
  Rect client;
  GetClientRect(&client);
  // The edge strips, 14 pixels at top and bottom and 38 at the sides, are kept out of the shift.
  // Their labels stay at the edges and would otherwise be smeared across the drawing, so they are
  // repainted below.
  const Rect inner{int16_t(client.top + 14), int16_t(client.left + 38), int16_t(client.bottom - 14),
                   int16_t(client.right - 38)};
  if (dx) {
    viewMap.originX += dx;
    ScrollWindow(dx, 0, &inner, &inner);
  }
  if (dy) {
    viewMap.originY += dy;
    ScrollWindow(0, dy, &inner, &inner);
  }
  // The strips hold labels drawn against the edges.
  const Rect strips[4] = {{client.top, client.left, int16_t(client.top + 14), client.right},
                          {int16_t(client.bottom - 14), client.left, client.bottom, client.right},
                          {client.top, client.left, client.bottom, int16_t(client.left + 38)},
                          {client.top, int16_t(client.right - 38), client.bottom, client.right}};
  for (const Rect& r : strips) InvalidateClientArea(r);
  if ((dx || dy) && Frame()) Frame()->SendMessage(kMsgViewChanged, 0, 0);
}

// Zooms in about a canvas point by dividing by QuickZoomScale, which has to lie between 0 and 1: a
// setting of 0.5 doubles the scale. Other settings do nothing.
void CEditWnd::ZoomAt(uint32_t point, bool showNode) {
  (void)showNode;
  const double z = AfxGetOptionsOrDefaults().QuickZoomScale;
  if (z <= 0 || z >= 1) return;
  // The limit is tested before the step, so the last step may end beyond it. The frame is notified
  // either way.
  if (std::abs(viewMap.scaleX) < kMaxZoomScale) {
    viewMap.scaleX /= z;
    viewMap.scaleY /= z;
    viewMap.originX = ZoomedOrigin(viewMap.originX, CanvasH(point), 1.0 / z);
    viewMap.originY = ZoomedOrigin(viewMap.originY, CanvasV(point), 1.0 / z);
    Invalidate();
  }
  if (Frame()) {
    Frame()->SendMessage(kMsgViewChanged, 0, 0);
    Frame()->SendMessage(kMsgPanelCommand, 2007, 0);
  }
}

// The reverse of ZoomAt, multiplying by the same setting. A step in and a step out about one point
// return to the same scale, while the origin may differ by rounding.
void CEditWnd::ZoomOutAt(uint32_t point) {
  const double z = AfxGetOptionsOrDefaults().QuickZoomScale;
  if (z <= 0 || z >= 1) return;
  if (std::abs(viewMap.scaleX) >= kMinZoomScale) {
    viewMap.scaleX *= z;
    viewMap.scaleY *= z;
    viewMap.originX = ZoomedOrigin(viewMap.originX, CanvasH(point), z);
    viewMap.originY = ZoomedOrigin(viewMap.originY, CanvasV(point), z);
    Invalidate();
  }
  if (Frame()) {
    Frame()->SendMessage(kMsgViewChanged, 0, 0);
    Frame()->SendMessage(kMsgPanelCommand, 2007, 0);
  }
}

// Looks the character up as Unicode first and then as a cell of the font's encoding. The main
// window is asked to select the glyph; the canvas does not switch by itself.
void CEditWnd::GoToCharacter(uint32_t character) {
  if (!font) return;
  int32_t index = font->FindGlyphByUnicode(character);
  if (index < 0) index = font->CellToGlyphIndex(int32_t(character));
  if (index >= 0) SendToMainWindow(kMsgSelectGlyph, index, 0);
}

// A single character selects its glyph directly, and longer text is matched against glyph names.
// If A and c have been typed and x then matches no name, the buffer shrinks to x and the glyph for
// x is selected, so typing goes on without waiting for the pause.
void CEditWnd::TypeAhead(const std::string& text) {
  if (!font || text.empty()) return;
  std::u32string chars;
  if (!vx::DecodeUtf8(text, chars) || chars.empty()) return;
  // One character, however many bytes it takes.
  if (chars.size() == 1) {
    GoToCharacter(chars[0]);
    return;
  }
  const int32_t found = FindGlyphByTypedName(font, text);
  if (found >= 0) {
    SendToMainWindow(kMsgSelectGlyph, found, 0);
    return;
  }
  // Nothing begins so: start again from the last character typed.
  typeBuffer.clear();
  // OnKeyDown passes typeBuffer itself as text, so text is empty after the clear. The last
  // character must come from chars, the decoded copy.
  vx::AppendUtf8(typeBuffer, chars.back());
  if (chars.back() > 32) GoToCharacter(chars.back());
}

void CEditWnd::ContextMenuAtCursor() {
  Point p;
  GetCursorPos(&p);
  ScreenToClient(&p);
  TOOLMENUREQUEST request;
  request.point = PackCanvasPoint(p.h, p.v);
  // The request lives on this stack frame, so its address holds good just until SendMessage
  // returns.
  if (Frame()) Frame()->SendMessage(kMsgFrameRequest, 2, reinterpret_cast<LPARAM>(&request));
}

// ---- Events ----------------------------------------------------------------------

void CEditWnd::AfterToolEvent(bool refreshPanels) {
  // The tool called may have finished or pushed another: read it again.
  if (currentTool) currentTool->UpdateStatus();
  if (refreshPanels) SendToMainWindow(kMsgToolEventDone, 0, 0);
}

// Offers a press to the name field, then to the temporary hand and measuring tools, and last to
// the current tool. A temporary tool gets the current one as its parent, and if it cannot be made
// the press goes on to the next choice.
void CEditWnd::OnLButtonDown(uint32_t flags, uint32_t point) {
  // Clearing the time makes the interval that OnKeyUp measures very long, so holding Command while
  // clicking does not count as a tap that switches tools.
  commandPressTime = 0;
  // A press beside the name field ends the edit and nothing more.
  if (RenamingAnchor()) {
    placeEdit->Commit();
    return;
  }
  SetFocus();
  UpdateWindow();
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const bool command = flags & kToolCommandKey, shift = flags & kToolShiftKey, option = flags & kToolOptionKey;
  if (o.EditHandleTool && GetAsyncKeyState(kKeySpace) && !command && !shift) {
    if (TOOL* hand = MakeTool(ToolMakerKind::kHand, this, currentTool, 1, point)) {
      currentTool = hand;
      return;
    }
  }
  if (command && shift && option) {
    if (TOOL* meter = MakeTool(ToolMakerKind::kMeasurement, this, currentTool, 0, point)) {
      currentTool = meter;
      return;
    }
  }
  if (!ToolAndGlyph()) return;
  currentTool->OnLButtonDown(flags | kToolLeftButton, point);
  AfterToolEvent(true);
}

void CEditWnd::OnLButtonUp(uint32_t flags, uint32_t point) {
  commandPressTime = 0;
  if (!ToolAndGlyph()) return;
  currentTool->OnLButtonUp(flags & ~kToolLeftButton, point);
  AfterToolEvent(true);
}

bool CEditWnd::InNoteBox(uint32_t point) {
  if (!HasGlyph() || !glyph->note || !glyph->note[0]) return false;
  Rect client;
  GetClientRect(&client);
  const int32_t h = CanvasH(point), v = CanvasV(point);
  // A box 10 pixels square near the top right corner: in a client area 400 wide starting at 0, h
  // runs from 388 to 397 and v from 2 to 11. OnPaint draws the note icon from the same corner, so
  // the two must change together.
  return h >= client.right - 12 && h < client.right - 2 && v >= client.top + 2 && v < client.top + 12;
}

Point CEditWnd::GlobalPointOf(uint32_t point) {
  Point p{int16_t(CanvasV(point)), int16_t(CanvasH(point))};
  ClientToScreen(&p);
  return p;
}

// Shows the note and returns 1 if it was changed. Cancelling, reading without editing, or leaving
// the text as it was gives 0 and records no change.
int32_t CEditWnd::OpenNoteDialog(bool readOnly, const Point* mouse) {
  if (!HasGlyph()) return 0;
  // Kept to notice a change of glyph: the dialog handles events while it is open, and the edited
  // text must not go to whichever glyph is shown afterwards.
  GLYPH* g = glyph;
  CNoteDlg dialog(Frame());
  // At the note box's corner while the mouse is near it, else at the mouse.
  Rect client;
  GetClientRect(&client);
  Point corner{int16_t(client.top + 2), int16_t(client.right - 12)};
  ClientToScreen(&corner);
  Point pointer;
  if (mouse)
    pointer = *mouse;
  else
    GetGlobalMouse(&pointer);
  dialog.PlaceAt(NotePlaceNear(corner, pointer));
  dialog.note = g->note ? g->note : "";
  dialog.readOnly = readOnly ? 1 : 0;
  if (dialog.DoModal() != 900 || readOnly) return 0;
  // The canvas may show another glyph now.
  if (glyph != g) return 0;
  const std::string before = g->note ? g->note : "";
  // Compared as a C string because SetNote receives it that way; text after an embedded zero byte
  // does not count as a change.
  if (before == dialog.note.c_str()) return 0;
  GLYPHCHANGE change(font, glyphIndex, 0, this);
  g->SetNote(dialog.note.c_str());
  InvalidateClientArea(Rect{client.top, int16_t(client.right - 14), int16_t(client.top + 14), client.right});
  return 1;
}

void CEditWnd::OnLButtonDblClk(uint32_t flags, uint32_t point) {
  if (InNoteBox(point)) {
    const Point mouse = GlobalPointOf(point);
    OpenNoteDialog(false, &mouse);
    return;
  }
  if (!ToolAndGlyph()) return;
  currentTool->OnLButtonDblClk(flags | kToolLeftButton, point);
  AfterToolEvent(false);
}

void CEditWnd::OnRButtonDown(uint32_t flags, uint32_t point) {
  commandPressTime = 0;
  if (RenamingAnchor()) {
    placeEdit->Commit();
    return;
  }
  if (InNoteBox(point)) {
    const Point mouse = GlobalPointOf(point);
    OpenNoteDialog(true, &mouse);
    return;
  }
  // With no glyph shown, the frame is asked to update first, and ToolAndGlyph below then decides
  // whether there is something to act on.
  if (!HasGlyph() && Frame()) Frame()->SendMessage(kMsgUpdateProperties, 22, reinterpret_cast<LPARAM>(this));
  const LONGPOINT f = viewMap.ToFontXY(CanvasH(point), CanvasV(point));
  // Kept in font units, so the place remains right if the view is scrolled or zoomed afterwards.
  lastRightClick = PackShortPoint(int32_t(f.x), int32_t(f.y));
  SetFocus();
  UpdateWindow();
  if (!ToolAndGlyph()) return;
  // A tool in the middle of a drag, or one that asks for the right button, gets the press.
  // Otherwise the press opens the context menu.
  if (currentTool->tracking || currentTool->WantsRightButton(flags, point)) {
    currentTool->OnRButtonDown(flags | kToolRightButton, point);
    AfterToolEvent(true);
    return;
  }
  TOOLMENUREQUEST request;
  request.point = point;
  if (Frame()) Frame()->SendMessage(kMsgFrameRequest, 2, reinterpret_cast<LPARAM>(&request));
}

void CEditWnd::OnRButtonUp(uint32_t flags, uint32_t point) {
  commandPressTime = 0;
  if (!ToolAndGlyph()) return;
  currentTool->OnRButtonUp(flags, point);
  AfterToolEvent(true);
}

void CEditWnd::OnRButtonDblClk(uint32_t flags, uint32_t point) {
  if (!ToolAndGlyph()) return;
  currentTool->OnRButtonDblClk(flags, point);
  AfterToolEvent(true);
}

void CEditWnd::OnMouseMove(uint32_t flags, uint32_t point) {
  if (!ToolAndGlyph()) {
    ShowStatusKey("IDST_DEFAULT");
    return;
  }
  currentTool->OnMouseMove(flags, point);
  AfterToolEvent(true);
}

void CEditWnd::OnMouseWheel(uint32_t flags, int32_t delta, Point global) {
  Point p = global;
  ScreenToClient(&p);
  const uint32_t point = PackCanvasPoint(p.h, p.v);
  // The tool has first claim on the wheel, and zooming, stepping and scrolling happen if it
  // declines. The position arrives in screen coordinates and is converted above for both uses.
  if (ToolAndGlyph() && currentTool->OnMouseWheel(flags, delta, p.h, p.v)) return;
  AFXHost* frame = Frame();
  // Ctrl and the wheel zoom about the pointer, as in the desktop's
  // programs; Alt and the wheel step through the glyphs.
  if (flags & kToolCommandKey) {
    if (delta > 0)
      ZoomAt(point, false);
    else
      ZoomOutAt(point);
  } else if (flags & kToolOptionKey) {
    if (frame) frame->SendMessage(kMsgCommand | (delta >= 0 ? ID_AB_PREV : ID_AB_NEXT), 0, 0);
  } else if (frame) {
    frame->SendMessage(flags & kToolShiftKey ? WM_HSCROLL : WM_VSCROLL, delta >= 0 ? 2 : 3, 0);
  }
}

LRESULT CEditWnd::OnSetCursor(WPARAM wParam, LPARAM hit, int) {
  // A hit code other than 1, the client area, is left to the base class.
  if ((hit & 0xFFFF) != 1) return CDragWnd::OnSetCursor(wParam, hit, 0);
  if (RenamingAnchor()) {
    SetThemeCursor(kThemeIBeamCursor);
    return 1;
  }
  Point mouse;
  GetCursorPos(&mouse);
  ScreenToClient(&mouse);
  if (InNoteBox(PackCanvasPoint(mouse.h, mouse.v))) {
    SetAppCursor(0);
    return 1;
  }
  if (ToolAndGlyph()) {
    // The space bar's cursor is shown when space is held alone and no mouse drag is under way.
    // During a drag, or with a modifier down, the current tool chooses the cursor.
    const bool spaceOnly = GetAsyncKeyState(kKeySpace) && !AFXHost::GetCapture() &&
                           !(GetCurrentKeyModifiers() & (kToolCommandKey | kToolShiftKey | kToolOptionKey | 0x1000));
    if (spaceOnly)
      SetAppCursor(spaceCursorId);
    else
      currentTool->ShowCursor();
    return 1;
  }
  SetAppCursor(0);
  return 1;
}

// Handles, in order, the preview key, Command as a tool switch, Escape and Return, and type-ahead;
// what is left goes to the tool. The modifiers arrive in the high word.
void CEditWnd::OnKeyDown(uint32_t key, uint32_t low, uint32_t high) {
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const uint32_t modifiers = high;
  const bool shift = modifiers & kToolShiftKey;
  if ((int32_t(key) == o.EditPreviewKey || key == 50) && !previewing && !shift) {
    previewing = 1;
    Invalidate();
    return;
  }
  if (key == kKeyCommand) {
    if (o.ControlSwitch) {
      // The pending flag keeps key repeat from restarting the time. With ControlSwitch on, nothing
      // switches yet: OnKeyUp decides by how long Command was held.
      if (!commandSwitchPending) {
        commandSwitchPending = 1;
        commandPressTime = NowMilliseconds();
      }
    } else if (!commandSwitchPending && !AfxMouseButtonState()) {
      // Without ControlSwitch the edit tool takes over at once and lasts while Command is held. A
      // press during a mouse drag is ignored, so the tool is not changed in mid-drag.
      commandSwitchPending = 1;
      SwitchTemporaryEditTool(true);
    }
    if (currentTool && currentTool->secondaryId != 31 && currentTool->secondaryId != 27 &&
        GetAsyncKeyState(kKeySpace) && !shift) {
      if (Frame()) Frame()->SendMessage(kMsgFrameRequest, 1, 0);
      return;
    }
  } else if (o.ControlSwitch) {
    // Another key while Command is down makes it a shortcut, so the coming release must not count
    // as a tap.
    commandSwitchPending = 0;
  }
  if (previewing) return;
  if (currentTool) currentTool->UpdateStatus();
  SendToMainWindow(kMsgToolEventDone, 0, 0);
  if (!currentTool) return;
  if (key == kKeyEscape) {
    currentTool->OnEscape();
    return;
  }
  if (key == kKeyReturn || key == kKeyEnter) {
    currentTool->OnReturn();
    return;
  }
  const uint8_t character = GetLastKeyChar();
  // Values up to 32, the control characters and the space, and keys with Command go to the tool
  // instead of the typed name.
  if (typeAhead && character > 32 && !(modifiers & kToolCommandKey)) {
    const int64_t now = NowMilliseconds();
    if (now - lastTypeTime > 1000) typeBuffer.clear();
    typeBuffer += char(character);
    // The buffer keeps whole characters only.
    typeBuffer.resize(vx::Utf8Prefix(typeBuffer, 63).size());
    lastTypeTime = now;
    TypeAhead(typeBuffer);
    return;
  }
  currentTool->OnKeyDown(key, low, high);
}

void CEditWnd::OnKeyUp(uint32_t key, uint32_t low, uint32_t high) {
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  // While the preview shows, releases of other keys are swallowed, as their presses were kept from
  // the tool.
  if (previewing) {
    if (int32_t(key) == o.EditPreviewKey || key == 50) {
      previewing = 0;
      Invalidate();
    }
    return;
  }
  if (currentTool) currentTool->OnKeyUp(key, low, high);
  if (key == kKeyCommand && commandSwitchPending) {
    // With ControlSwitch on, a tap of up to 399 ms switches tools: Command down at 5000 and up at
    // 5300 switches, up at 5400 does not. With it off, the release ends the temporary tool however
    // long the key was held.
    if (!o.ControlSwitch || (NowMilliseconds() - commandPressTime <= 399 && !AfxMouseButtonState()))
      SwitchTemporaryEditTool(false);
    commandSwitchPending = 0;
  }
}

void CEditWnd::OnTimer(uint32_t id) {
  if (currentTool && currentTool->OnTimer(id)) return;
  // Polls for a Command release that did not reach the canvas as a key event; without this the
  // temporary tool would stay on. A tool that claims the tick stops this check for that tick.
  if (id == kCommandWatchTimer && commandSwitchPending && !IsCommandKeyDown()) {
    if (!AfxGetOptionsOrDefaults().ControlSwitch) SwitchTemporaryEditTool(false);
    commandSwitchPending = 0;
  }
}

// Turns the temporary edit tool on or off in three cases: the default edit tool changes its mode,
// a pushed edit tool is finished, and another tool gets an edit tool pushed above it. With
// ControlSwitch on, the on argument matters little and repeated calls toggle.
void CEditWnd::SwitchTemporaryEditTool(bool on) {
  TOOL* tool = currentTool;
  if (!tool) return;
  const bool controlSwitch = AfxGetOptionsOrDefaults().ControlSwitch != 0;
  if (tool->isEditTool && !tool->parent) {
    // The default edit tool: only its mode changes.
    if ((on && !controlSwitch) || (controlSwitch && editToolMode != 0)) {
      savedEditMode = editToolMode;
      if (controlSwitch) {
        editToolMode = 0;
      } else {
        // Mode 6, and mode 5 during a drag, are not interrupted. The mode was saved just above, so
        // the matching release restores the same value.
        if (editToolMode == 6 || (editToolMode == 5 && tool->tracking)) return;
        if (editToolMode != 0) tool->SetTemporaryEdit(1);
        editToolMode = 0;
      }
    } else {
      editToolMode = savedEditMode;
      savedEditMode = 0;
      tool->SetTemporaryEdit(0);
    }
    savedKindNumber = 0;
    return;
  }
  if (tool->isEditTool) {
    // A pushed temporary edit tool gives the canvas back.
    if (on && !controlSwitch) return;
    // Finishing may change currentTool, so the lines below read that member again instead of using
    // tool.
    tool->Finish();
    SendFrameSetting(3, !currentTool || currentTool->kind == 0 ? 1 : 0);
    mainToolKind = savedMainToolKind;
    if (currentTool) currentTool->suspended = 0;
    // Adds back just the bits that were set when the edit tool was pushed; bits that were off then
    // are not turned on.
    viewFlags |= savedViewBits;
    if (Frame()) Frame()->SendMessage(kMsgUpdateProperties, 0, reinterpret_cast<LPARAM>(this));
    if (glyph) glyph->ResetHandle();
    Invalidate();
    savedKindNumber = 0;
    return;
  }
  if (!on && !controlSwitch) return;
  // In the held mode a tool may refuse to be covered. In the tap mode it is not asked.
  if (!controlSwitch && !tool->AllowsTemporaryEditTool()) return;
  TOOL* edit = MakeTool(ToolMakerKind::kEdit, this, tool, controlSwitch ? 0 : 1);
  if (!edit) return;
  // A suspended tool stays in the parent chain but is skipped by OnPaint until the edit tool gives
  // the canvas back.
  tool->suspended = 1;
  tool->OnSuspend();
  savedViewBits = viewFlags & 0x01000200u;
  viewFlags &= ~0x01000200u;
  savedMainToolKind = mainToolKind;
  savedKindNumber = tool->kind;
  currentTool = edit;
  if (!controlSwitch) {
    editToolMode = 0;
    edit->SetTemporaryEdit(1);
  }
  SendFrameSetting(3, 1);
  mainToolKind = 1;
  Invalidate();
}

// ---- Dropped files -------------------------------------------------------------------

int32_t CEditWnd::OnDropFile(const std::string& path) {
  // A path is used whole or not at all: a cut one could name another file.
  if (path.empty() || path.size() >= PATH_MAX || path.find('\0') != std::string::npos) return 0;
  if (!HasGlyph()) return 0;
  // One change, the reader's own included.
  GLYPHCHANGE change(font, glyphIndex, 0, this);
  const int32_t layer = std::max(drawParams.layer, 0);
  // Only the checked readers see the file: the picture readers first, then
  // the EPS reader.
  int32_t done = LoadGlyphPicture(font, glyphIndex, glyph, path.c_str(), layer);
  // The EPS reader runs just when the picture readers returned 0, so one file is not imported
  // twice. The canvas is repainted even if both fail.
  if (!done) done = ImportEPSIntoGlyph(font, glyphIndex, glyph, path.c_str(), AfxGetOptionsOrDefaults());
  Invalidate();
  return done;
}

// ---- Painting ----------------------------------------------------------------------

void CEditWnd::OnPaint() {
  LPane* pane = GetPane();
  if (!pane || !pane->GetMacPort()) return;
  AFXDC dc = AFXDC::AFXDCOnHost(pane);
  dc.BeginPaint();
  Rect client;
  GetClientRect(&client);
  LONGRECT r = RectLTRB(client.left, client.top, client.right, client.bottom);
  dc.SaveDC();
  // Draws the left and top border lines, then moves r in by a pixel so the background fill does
  // not cover them.
  dc.SelectPen(StockPen(7));
  dc.MoveTo(r.left, r.bottom - 1);
  dc.LineTo(r.left, r.top);
  dc.LineTo(r.right, r.top);
  dc.RestoreDC();
  r.left += 1;
  r.top += 1;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  // The drawing parameters are refreshed at each paint, so changes to options, view flags or grid
  // step need no more than an Invalidate. Steps below 1 become 1.
  drawParams.viewmap = &viewMap;
  drawParams.preferences = &o;
  drawParams.options = viewFlags;
  drawParams.gridX = uint16_t(std::max<int16_t>(gridStep[0], 1));
  drawParams.gridY = uint16_t(std::max<int16_t>(gridStep[1], 1));
  drawParams.viewRect = r;
  if (!previewing) {
    const bool mask = glyph && glyph->maskShown;
    const COLORWORD background = (mask ? o.ColorBackgroundMask : o.ColorBackground).ToARGB();
    dc.FillSolidRect(r, background);
    if (!currentTool || !currentTool->HasExtent()) DrawContents(dc, r);
    // The tools paint bottom-most first, the current one last.
    TOOL* chain[32];
    // Collects the tools from the current one down to the bottom and paints them in reverse. The
    // walk stops at 32, which would leave out the bottom-most tools of a deeper chain.
    int n = 0;
    for (TOOL* t = currentTool; t && n < 32; t = t->parent) chain[n++] = t;
    for (int i = n - 1; i >= 0; --i)
      if (!chain[i]->suspended) chain[i]->Paint(&dc);
    if (HasGlyph() && !(viewFlags & kViewAutoScrolling)) {
      // The pixmap is put onto the port before the icon is drawn, so that it cannot cover the
      // icon.
      dc.CopyPixMapToPort();
      dc.ReleasePixMap();
      DrawGlyphNoteIcon(&dc, glyph, nullptr, LONGPOINT{client.right - 12, client.top + 2});
    }
  } else {
    dc.FillSolidRect(r, MakeColorWord(255, 255, 255, 255));
    if (HasGlyph()) {
      GLYPHREF ref(glyph);
      ref.layers = glyph->layers;
      DrawGlyphSmooth(&ref, &drawParams, &dc, nullptr, glyph->maskShown ? nullptr : font, 0.0);
      dc.CopyPixMapToPort();
      dc.ReleasePixMap();
    }
  }
  dc.EndPaint();
}

// Empty in this class; WGEDIT::DrawContents draws the glyph with its surroundings.
void CEditWnd::DrawContents(AFXDC&, const LONGRECT&) {}

// Gives the neighbour's origin in font units from the glyph's own. A left neighbour 500 wide with
// kerning -20 starts at -480; a right one beside a glyph 600 wide with kerning -30 starts at 570.
// Test neighbour, not the result: it is null when there is none or when it is the glyph itself.
int32_t CEditWnd::NeighbourOrigin(int side, const GLYPH** neighbour) const {
  *neighbour = nullptr;
  if (!HasGlyph()) return 0;
  const int32_t index = side == 0 ? leftNeighbourIndex : rightNeighbourIndex;
  const GLYPH* other = index >= 0 && index < font->GlyphCount() ? font->GetGlyph(index) : nullptr;
  if (!other || other == glyph) return 0;
  *neighbour = other;
  const int layer = std::max(drawParams.layer, 0);
  // Kerning is stored with the left glyph of a pair, under the index of the right one, so the
  // roles swap with the side.
  const GLYPH* first = side == 0 ? other : glyph;
  const int32_t second = side == 0 ? glyphIndex : index;
  int32_t kern = 0;
  if (AfxGetOptionsOrDefaults().GroupKerning) {
    const int pair = first->FindKerningPair(second);
    if (pair >= 0) kern = first->GetKerningValue(pair, std::min(layer, first->layers - 1), nullptr);
  }
  if (side == 0) return -(PackedX(other->GetAdvance(std::min(layer, other->layers - 1), nullptr)) + kern);
  return PackedX(glyph->GetAdvance(layer, nullptr)) + kern;
}

// The neighbours, outlined, each at its origin beside the glyph.
void WGEDIT::DrawNeighbours(AFXDC& dc) {
  int32_t* shifts[2] = {&leftShift, &rightShift};
  for (int side = 0; side < 2; ++side) {
    *shifts[side] = 0;
    const GLYPH* other = nullptr;
    const int32_t origin = NeighbourOrigin(side, &other);
    if (other) *shifts[side] = DrawBeside(dc, other, origin, 0, StockPen(32)).h;
  }
}

bool CEditWnd::GroupMaskView() const {
  return HasGlyph() && glyph->maskShown && AfxGetOptionsOrDefaults().GroupMask == 1;
}

// Gives a copy the outline of its mask. Components are dropped because the mask replaces the whole
// shape, and the caches because they were computed for the old outline. The argument is modified,
// so pass a copy, not the font's glyph.
void CEditWnd::AsGroupMemberShape(GLYPH* copy) const {
  if (!copy || !GroupMaskView() || !copy->mask || copy->maskShown) return;
  copy->CONTOUR::Assign(static_cast<const CONTOUR*>(copy->mask));
  if (copy->components) copy->components->count = 0;
  copy->InvalidateCaches();
}

int32_t CEditWnd::BesideFillOpacity() const {
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  // 0 tells DrawBeside to draw an outline, so an opacity setting of 0 is raised to 1 and still
  // counts as filled.
  if (GroupMaskView() ? o.GroupShapeMask : o.GroupShapeFill) return std::clamp<int32_t>(o.GroupShapeOpacity, 1, 100);
  return (viewFlags & kViewFilled) && o.GroupFill ? 100 : 0;
}

// The group members in the group colour, each at its place beside the
// glyph; in the mask view each member that has a mask shows it.
void WGEDIT::DrawGroupMembers(AFXDC& dc) {
  groupOffsets.assign(groupMembers.size(), Point{0, 0});
  const bool masks = GroupMaskView();
  for (size_t k = 0; k < groupMembers.size(); ++k) {
    const GLYPH* member = groupMembers[k] < font->GlyphCount() ? font->GetGlyph(groupMembers[k]) : nullptr;
    // A skipped member keeps its zero offset, so groupOffsets[k] still belongs to groupMembers[k].
    if (!member || member == glyph) continue;
    const Point origin = GroupMemberOrigin(k);
    if (masks && member->mask && !member->maskShown) {
      // A copy shows the mask: the font's glyph stays as it is.
      GLYPH shown(*member);
      AsGroupMemberShape(&shown);
      groupOffsets[k] = DrawBeside(dc, &shown, origin.h, origin.v, StockPen(31));
    } else {
      groupOffsets[k] = DrawBeside(dc, member, origin.h, origin.v, StockPen(31));
    }
  }
}

// Draws another glyph at a font-unit offset and returns the shift in canvas pixels. Moving a copy
// of the view map leaves the canvas's own view alone: an x of 500 at scale 0.4 moves the drawing
// 200 pixels right, and a positive y moves it up because scaleY is negative.
Point WGEDIT::DrawBeside(AFXDC& dc, const GLYPH* other, int32_t x, int32_t y, PixPatBrush* pen) {
  VIEWMAP shifted = viewMap;
  shifted.originX += int32_t(std::lround(x * viewMap.scaleX));
  shifted.originY += int32_t(std::lround(y * viewMap.scaleY));
  GLYPHREF ref(const_cast<GLYPH*>(other));
  ref.layers = other->layers;
  DRAWPARAMS p(std::min(std::max(drawParams.layer, 0), other->layers - 1), nullptr, 0, &shifted);
  p.preferences = &AfxGetOptionsOrDefaults();
  if (const int32_t opacity = BesideFillOpacity(); opacity > 0) {
    // Pending smooth drawing goes onto the port first, so that this fill is laid over it in the
    // right order.
    dc.CopyPixMapToPort();
    dc.ReleasePixMap();
    DrawGlyphInPreview(&ref, &p, &dc, pen->GetColour(), font, 0.0, opacity);
  } else {
    DrawGlyphSmooth(&ref, &p, &dc, pen, font, 0.0);
  }
  dc.CopyPixMapToPort();
  dc.ReleasePixMap();
  auto clamp16 = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
  // Taken from the rounded origins, so it matches the pixels actually drawn.
  return Point{clamp16(shifted.originY - viewMap.originY), clamp16(shifted.originX - viewMap.originX)};
}

// Paints from back to front: grid, metrics and zones, group and neighbours, hints and guides, the
// glyph, then its marks. Without a glyph it draws a diagonal cross. Hints and links are left out
// while the mask is shown.
void WGEDIT::DrawContents(AFXDC& dc, const LONGRECT& r) {
  if (!HasGlyph()) {
    dc.SaveDC();
    dc.SelectPen(StockPen(0));
    dc.MoveTo(r.left, r.top);
    dc.LineTo(r.right, r.bottom);
    dc.MoveTo(r.right, r.top);
    dc.LineTo(r.left, r.bottom);
    dc.RestoreDC();
    return;
  }
  if (viewFlags & kViewNothing) return;
  GLYPHREF ref(glyph);
  ref.layers = glyph->layers;
  DRAWPARAMS* p = &drawParams;
  if (viewFlags & kViewGrid) DrawGrid(&ref, p, &dc, r);
  if (viewFlags & kViewVMetrics) DrawFontMetricLines(p, &dc, font, r);
  if (viewFlags & kViewZones) DrawAlignmentZones(p, &dc, font, r);
  // The em box of ideographic design is a choice of its own, not the
  // vertical metrics: a Latin glyph shows no box and circle behind it.
  if (AfxGetOptionsOrDefaults().PaintJapanese) DrawVMetricsBox(&ref, p, &dc, r, font->UnitsPerEm());
  if ((viewFlags & kViewGroup) && !groupMembers.empty()) DrawGroupMembers(dc);
  if (viewFlags & kViewNeighbours) DrawNeighbours(dc);
  const bool maskShown = glyph->maskShown != 0;
  if (viewFlags & kViewMetrics) DrawMetricLines(&ref, p, &dc, r);
  if ((viewFlags & kViewHints) && !maskShown) DrawGlyphLinks(&ref, p, &dc, r);
  if ((viewFlags & kViewMask) && glyph->mask) DrawMaskOutline(&ref, p, &dc);
  if ((viewFlags & kViewHints) && !maskShown) DrawGlyphHints(&ref, p, &dc, glyph->hints, nullptr, r);
  if (viewFlags & kViewGuides) {
    DrawGuides(&ref, p, &dc, glyph->guides, false, r);
    DrawGuides(&ref, p, &dc, font->guides, true, r);
  }
  p->EmptyRect();
  DrawGlyphWithOptions(&ref, p, &dc, nullptr, font, true, 0.0);
  // A smooth outline is drawn into the context's alpha pixmap: onto the
  // port before the marks above it.
  dc.CopyPixMapToPort();
  dc.ReleasePixMap();
  // Remembered for InvalidateEditRect, which must erase the glyph from where it was last drawn
  // even after its shape has changed.
  glyphRect = GlyphExtent();
  if (viewFlags & kViewProblems) DrawProblemMarks(&ref, p, &dc);
  if (viewFlags & kViewOpenType) {
    DrawLigatureCarets(&ref, p, &dc, nullptr, r);
    DrawAnchors(&ref, p, &dc);
  }
  DrawGlyphHighlight(&ref, p, &dc, r, font);
}

// ---- Window procedure ---------------------------------------------------------------

LRESULT CEditWnd::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const uint32_t flags = uint32_t(wParam);
  switch (message) {
    case WM_CREATE:
      SetTimer(kCommandWatchTimer, 100);
      return CDragWnd::WindowProc(message, wParam, lParam);
    case WM_DESTROY:
      // A child's notice of its end leaves the canvas as it is.
      if (lParam != 0 && lParam != reinterpret_cast<LPARAM>(this)) return 1;
      KillTimer(kCommandWatchTimer);
      // An unfinished name is dropped, not stored, and the field and tools go before the font and
      // glyph pointers are cleared.
      if (placeEdit) placeEdit->Cancel();
      DestroyTools();
      font = nullptr;
      glyph = nullptr;
      glyphIndex = -1;
      return CDragWnd::WindowProc(message, wParam, lParam);
    case WM_PAINT:
      OnPaint();
      return 1;
    case WM_LBUTTONDOWN:
      OnLButtonDown(flags, CanvasPointOf(lParam));
      return 1;
    case WM_LBUTTONUP:
      OnLButtonUp(flags, CanvasPointOf(lParam));
      return 1;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(flags, CanvasPointOf(lParam));
      return 1;
    case WM_RBUTTONDOWN:
      OnRButtonDown(flags, CanvasPointOf(lParam));
      return 1;
    case WM_RBUTTONUP:
      OnRButtonUp(flags, CanvasPointOf(lParam));
      return 1;
    case WM_RBUTTONDBLCLK:
      OnRButtonDblClk(flags, CanvasPointOf(lParam));
      return 1;
    case WM_MOUSEMOVE:
      OnMouseMove(flags, CanvasPointOf(lParam));
      return 1;
    case WM_MOUSEWHEEL:
      // The low word holds the key flags and the high word a signed distance: 0xFF88 there means
      // -120.
      OnMouseWheel(flags & 0xFFFF, int32_t(int16_t(flags >> 16)), PointFromParam(lParam));
      return 1;
    case WM_KEYDOWN:
      SetHandled(true);
      OnKeyDown(uint32_t(wParam), uint32_t(lParam) & 0xFFFF, uint32_t(lParam) >> 16);
      return 1;
    case WM_KEYUP:
      OnKeyUp(uint32_t(wParam), uint32_t(lParam) & 0xFFFF, uint32_t(lParam) >> 16);
      return 1;
    case WM_TIMER:
      OnTimer(uint32_t(wParam));
      return 1;
    case WM_SETCURSOR:
      return OnSetCursor(wParam, lParam, 0);
    case WM_OPENDOCUMENTS: {
      const auto* files = reinterpret_cast<const std::vector<AFXFileFlavor>*>(lParam);
      // When several files are dropped, the first is used and the others are ignored.
      return files && !files->empty() ? OnDropFile(files->front().path) : 0;
    }
    case kMsgDragAccept:
    case kMsgDragEnter:
    case kMsgDragLeave:
    case kMsgDragDrop:
    case kMsgDragEnd:
      // Drags over the canvas are the frame's business, and its answer is returned unchanged;
      // without a frame the answer is 0.
      return Frame() ? Frame()->SendMessage(message, wParam, lParam) : 0;
    default:
      return CDragWnd::WindowProc(message, wParam, lParam);
  }
}

// Records which element the panels have chosen. Kind 0 clears the choice and kind 1 is a node,
// whose index is checked; other kinds store their value as given and reset the handle part.
void CEditWnd::SetCurrentElement(int32_t kind, intptr_t value) {
  if (!HasGlyph()) return;
  GLYPH* g = glyph;
  if (kind == 0) {
    g->secondNode = -1;
    g->secondKind = 0;
    g->secondValue = 0;
    return;
  }
  if (kind == 1) {
    if (value < 0 || value >= g->nodeCount) return;
    // A node chosen by the panel (its stepping buttons) keeps the handle
    // part a tool chose for the same node.
    if (g->secondNode != int32_t(value) || g->secondKind != 1) g->secondValue = 0;
    drawParams.EmptyRect();
    g->SetHandle(&drawParams, int(value), g->secondValue, true);
    InvalidateEditRect();
  } else {
    g->secondValue = 0;
  }
  g->secondNode = int32_t(value);
  g->secondKind = uint16_t(kind);
}
