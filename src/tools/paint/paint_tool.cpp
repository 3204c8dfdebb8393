// The paint tool.
#include "tools/paint/paint_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numbers>
#include <optional>

#include "framework/afx_host.h"
#include "framework/commands/command_ids.h"
#include "framework/settings/options.h"
#include "model/glyph/flattener.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_menus.h"
#include "tools/paint/paint_options.h"
#include "tools/sketch_tool.h"
#include "tools/tool_messages.h"
#include "tools/tools_state.h"
#include "windows/glyphwindow/edit_wnd.h"

// Hosts the painting tool: it holds one set of brush settings and one live subtool, and forwards
// the canvas's mouse, key and paint events to that subtool. Settings come from the preferences at
// construction, change through commands or the options dialog, and reach the subtool through
// PassSettings. SetSubTool swaps the subtool and passes the settings on itself. After a button
// event the tool copies the subtool's busy state, which governs its timer and autoscroll. The
// canvas's view flags are exchanged on entry and exit when the automatic view preference is on.
const double kPaintBodyProfiles[7][5] = {
    {1.0, 1.0, 1.0, 1.0, 1.0},    {1.0, 0.7, 0.5, 0.7, 1.0}, {1.0, 0.87, 0.75, 0.72, 0.5}, {1.0, 0.7, 0.5, 0.3, 0.0},
    {0.5, 0.72, 0.75, 0.87, 1.0}, {0.0, 0.3, 0.5, 0.7, 1.0}, {0.5, 0.85, 1.0, 0.85, 0.5},
};

namespace {

// The canvas view flags of painting, kept for the run of the program.
std::optional<uint32_t>& PaintingViewFlags() { return TheToolsState().paintingViewFlags; }

// Sent after the constructor or destructor has written the canvas's view flags itself.
constexpr uint32_t kPanelViewFlags = 2013;

// The brush presets of the stroke commands: (body, cap).
constexpr int32_t kBrushPresets[8][2] = {{4, 2}, {0, 3}, {0, 0}, {1, 3}, {5, 2}, {2, 1}, {3, 1}, {6, 3}};
// The paint bar's brush menu (data/menus): four widths, then the options.
constexpr int16_t kBrushMenu = 163;
// The order is that of the menu items, since PassSettings ticks item i + 1 for entry i. The values
// must agree with the ID_BRUSH_WIDTH cases in OnCommand and GetModeState.
constexpr int32_t kBrushMenuWidths[] = {20, 40, 80, 120};
// The items of the paint bar's brush menu, in its order.
constexpr uint32_t kBrushMenuItems[] = {ID_BRUSH_WIDTH1, ID_BRUSH_WIDTH2, ID_BRUSH_WIDTH3, ID_BRUSH_WIDTH4,
                                        ID_BRUSH_WIDTH_SET};

TOOL* MakePaint(CEditWnd* canvas, TOOL* parent, int32_t flags, uint32_t) {
  return new PAINTTOOL(canvas, parent, flags);
}

// Whether the device point lies inside the polygons by the non-zero rule.
bool InsidePolygons(const LONGPOINT* points, const int* counts, int contours, int32_t x, int32_t y) {
  // Counts edges crossing the horizontal line through the point on one side of it: +1 for rising
  // y, -1 for falling. For the square (0,0) (10,0) (10,10) (0,10) and the point (5,5), only the
  // edge at x = 10 counts, giving 1, so the point is inside. At (-5,5) both vertical edges count
  // and cancel to 0.
  int winding = 0;
  int start = 0;
  for (int c = 0; c < contours; ++c) {
    const int n = counts[c];
    for (int i = 0; i < n; ++i) {
      // The modulus joins the last point of a contour back to its first, so contours need no
      // repeated closing point.
      const LONGPOINT a = points[start + i], b = points[start + (i + 1) % n];
      if (a.y <= y) {
        // One end is tested with <= and the other with >, so a vertex exactly at y is not counted
        // for both of its edges. The products are taken in double to keep large coordinates out of
        // integer multiplication.
        if (b.y > y && (b.x - a.x) * double(y - a.y) - (x - a.x) * double(b.y - a.y) > 0) ++winding;
      } else if (b.y <= y && (b.x - a.x) * double(y - a.y) - (x - a.x) * double(b.y - a.y) < 0) {
        --winding;
      }
    }
    // The contours lie one after another in a single array, so start moves on to the next one's
    // first point.
    start += n;
  }
  // The sum runs over all contours: an inner contour of opposite direction brings +1 back to 0,
  // which makes a hole count as outside.
  return winding != 0;
}

}  // namespace

PAINTTOOL::PAINTTOOL(CEditWnd* owner, TOOL* lender, int32_t kind) : TOOL(owner, lender) {
  ToolAnnounce(canvas);
  // Must precede the choice of subtool, which needs the saved kind when `kind` is negative and
  // passes the loaded settings on.
  LoadSettings();
  // Taken before the painting view replaces the flags, so the destructor can put them back.
  savedViewFlags = canvas->viewFlags;
  if (AfxGetOptionsOrDefaults().PaintAutoView) {
    if (PaintingViewFlags()) {
      canvas->viewFlags = *PaintingViewFlags();
      canvas->Invalidate();
      SendPanelCommand(kPanelViewFlags, 0);
    }
    // On the first use in a run nothing is stored yet, so the canvas keeps its view and that view
    // becomes the painting view.
    PaintingViewFlags() = canvas->viewFlags;
  }
  const int32_t wanted = kind >= 0 ? kind : subtoolKind;
  // SetSubTool returns early when the kind is unchanged. Without this reset, a saved kind of 1
  // would match a wanted kind of 1 and no subtool would be created.
  subtoolKind = -1;
  // A damaged preference is brought into range: 12 becomes 10, and a negative value becomes 0,
  // which means no subtool.
  SetSubTool(std::clamp(wanted, 0, int32_t(kPaintText)));
  if (GLYPH* g = canvas->glyph) {
    // Painting shows no active handle of the edit tool.
    if (g->HasActiveHandle()) {
      g->ResetHandle();
      canvas->InvalidateEditRect();
    }
  }
}

PAINTTOOL::~PAINTTOOL() {
  SaveSettings();
  subtool.reset();
  if (AfxGetOptionsOrDefaults().PaintAutoView) {
    // The old view returns only if the flags are still those of painting. With 5 on entry and 9
    // for painting, leaving at 9 restores 5, while leaving at 12 keeps 12 and stores it for the
    // next use.
    if (PaintingViewFlags() && canvas->viewFlags == *PaintingViewFlags()) {
      if (canvas->viewFlags != savedViewFlags) {
        canvas->viewFlags = savedViewFlags;
        canvas->Invalidate();
        SendPanelCommand(kPanelViewFlags, 0);
      }
    } else {
      // A view chosen while painting is the painting view next time.
      PaintingViewFlags() = canvas->viewFlags;
    }
  }
}

void PAINTTOOL::LoadSettings() {
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  subtoolKind = o.PaintTool;
  width = std::clamp(o.PaintBrushWidth, 1, 1000);
  // The preference holds thousandths: 700 is a roundness of 0.7.
  roundness = o.PaintBrushRoundness / 1000.0;
  colour = std::clamp(o.PaintColor, 1, 4);
  nibX = o.PaintBrushVectorX;
  nibY = o.PaintBrushVectorY;
  // A zero vector has no direction, so the nib falls back to the x axis.
  if (nibX == 0 && nibY == 0) nibX = 1.0;
  // Just two shapes exist: 1 is flat, and any other stored value is read as 2, round.
  brushShape = o.PaintMode == 1 ? 1 : 2;
  cap = std::clamp(o.PaintBrushCap, 0, 3);
  join = o.PaintBrushJoin;
  trace = o.PaintTracePolygon ? 1 : 0;
  // Keeps the index within the seven rows of kPaintBodyProfiles.
  body = std::clamp(o.PaintBrushBody, 0, 6);
}

void PAINTTOOL::SaveSettings() const {
  OPTIONS* o = AfxGetOptions();
  // Without an options object the settings are dropped; loading falls back to defaults instead.
  if (!o) return;
  o->PaintTool = subtoolKind;
  o->PaintBrushWidth = width;
  // Rounds to the nearest thousandth, so a product just under a whole number does not lose a step
  // by truncation.
  o->PaintBrushRoundness = int32_t(std::lround(roundness * 1000.0));
  o->PaintColor = colour;
  o->PaintBrushVectorX = nibX;
  o->PaintBrushVectorY = nibY;
  o->PaintMode = brushShape;
  o->PaintBrushCap = cap;
  o->PaintBrushJoin = join;
  o->PaintTracePolygon = trace;
  o->PaintBrushBody = body;
}

void PAINTTOOL::SetSubTool(int32_t k) {
  if (k == subtoolKind) return;
  // The old subtool is destroyed before its successor is built, so the two never exist together on
  // the canvas.
  subtool.reset();
  // Kind and object must change together, because PassSettings picks its static_cast from
  // subtoolKind.
  subtoolKind = k;
  switch (k) {
    case kPaintRoundBrush:
      subtool = std::make_unique<ROUNDBRUSHSUBTOOL>(canvas);
      break;
    case kPaintFlatBrush:
      subtool = std::make_unique<FLATBRUSHSUBTOOL>(canvas);
      break;
    case kPaintPencil:
      subtool = std::make_unique<PENSUBTOOL>(canvas);
      break;
    case kPaintFlatLine:
      subtool = std::make_unique<FLATLINESUBTOOL>(canvas);
      break;
    case kPaintRoundLine:
      subtool = std::make_unique<ROUNDLINESUBTOOL>(canvas);
      break;
    case kPaintEllipse:
      subtool = std::make_unique<CIRCLESUBTOOL>(canvas);
      break;
    case kPaintRectangle:
      subtool = std::make_unique<RECTSUBTOOL>(canvas);
      break;
    case kPaintPolygon:
      subtool = std::make_unique<POLYGONSUBTOOL>(canvas);
      break;
    case kPaintLasso:
      subtool = std::make_unique<SELECTSUBTOOL>(canvas);
      break;
    case kPaintText:
      subtool = std::make_unique<TEXTSUBTOOL>(canvas);
      break;
    default:
      break;
  }
  // A new subtool starts with its own defaults and must have the tool's settings before its first
  // event.
  PassSettings();
  ChooseCursor();
  RefreshCursor();
}

void PAINTTOOL::PassSettings() {
  // The paint bar's brush menu ticks the width in use.
  if (MenuRef menu = GetMenu(kBrushMenu))
    for (size_t i = 0; i < std::size(kBrushMenuWidths) && i < size_t(CountMenuItems(menu)); ++i)
      CheckMenuItem(menu, MenuItemIndex(i + 1), kBrushMenuWidths[i] == width);
  // The menu ticks above are refreshed even when no subtool exists. A width outside the four, such
  // as 50, leaves every width item unticked.
  if (!subtool) return;
  // With automatic colour this is only a placeholder; OnLButtonDown puts the real mode in its
  // place when a gesture starts.
  subtool->paintMode = colour;
  const auto brushes = [this](CONTOURCORESUBTOOL* s) {
    s->nibX = nibX;
    s->nibY = nibY;
    s->width = width;
    s->roundness = roundness;
    s->cap = cap;
    s->join = join;
    // Copies the five widths of the chosen row: body 3 gives 1.0, 0.7, 0.5, 0.3, 0.0, a stroke
    // tapering to nothing.
    s->profile.assign(kPaintBodyProfiles[body], kPaintBodyProfiles[body] + 5);
  };
  switch (subtoolKind) {
    case kPaintRoundBrush:
    case kPaintFlatBrush:
      brushes(static_cast<CONTOURCORESUBTOOL*>(subtool.get()));
      break;
    case kPaintFlatLine:
    case kPaintRoundLine: {
      // Line subtools receive no join, profile or trace; changing those settings does not affect
      // them.
      auto* s = static_cast<LINECORESUBTOOL*>(subtool.get());
      s->nibX = nibX;
      s->nibY = nibY;
      s->width = width;
      s->roundness = roundness;
      s->cap = cap;
      break;
    }
    case kPaintPolygon: {
      auto* s = static_cast<POLYGONSUBTOOL*>(subtool.get());
      s->trace = trace;
      s->brushShape = brushShape;
      brushes(s);
      break;
    }
    default:
      break;
  }
}

int32_t PAINTTOOL::AutomaticMode(uint32_t point) {
  // The result when there is no glyph or the outline is empty, before any swap by the preference.
  int32_t mode = kPaintAdd;
  if (GLYPH* g = canvas->glyph) {
    FLATTENER flattener(g, ToolDrawParams(canvas));
    LONGPOINT* points = nullptr;
    int* counts = nullptr;
    const int n = flattener.Flatten(&points, &counts);
    if (n > 0 && points) {
      // When no counts array comes back, n is the number of points in one contour rather than the
      // number of contours. Pointing at `single` lets both cases share one test.
      int single = n;
      const int contours = counts ? n : 1;
      const int* perContour = counts ? counts : &single;
      mode = InsidePolygons(points, perContour, contours, CanvasH(point), CanvasV(point)) ? kPaintAdd : kPaintSubtract;
    }
    // The arrays belong to this method after Flatten. free accepts null, so a result without
    // counts needs no test.
    std::free(points);
    std::free(counts);
  }
  // The swap comes last and so also turns the default for an empty glyph into subtract.
  if (AfxGetOptionsOrDefaults().PaintReverseBrushAutoColor) mode = mode == kPaintAdd ? kPaintSubtract : kPaintAdd;
  return mode;
}

void PAINTTOOL::FollowBusy() {
  // Called after each button event, since a press, release or double click may begin or end the
  // subtool's gesture.
  tracking = subtool && subtool->busy ? 1 : 0;
  if (tracking)
    StartTimer();
  else
    StopTimer();
}

void PAINTTOOL::ChooseCursor() {
  if (!subtool) {
    TOOL::ChooseCursor();
    return;
  }
  subtool->ChooseCursor();
  cursorId = subtool->cursorId;
}

void PAINTTOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  if (!subtool) return;
  // The mode is settled before the subtool sees the press, and only when it is idle. Further
  // presses within a busy gesture keep the mode of the first.
  if (!subtool->busy && colour == kPaintAutomatic) subtool->paintMode = AutomaticMode(point);
  subtool->OnLButtonDown(flags, point);
  FollowBusy();
}

void PAINTTOOL::OnLButtonUp(uint32_t flags, uint32_t point) {
  if (!subtool) return;
  subtool->OnLButtonUp(flags, point);
  FollowBusy();
}

int32_t PAINTTOOL::OnLButtonDblClk(uint32_t flags, uint32_t point) {
  if (!subtool) return 0;
  subtool->OnLButtonDblClk(flags, point);
  FollowBusy();
  return 0;
}

void PAINTTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  ClampPoint(&point);
  if (!subtool) return;
  subtool->OnMouseMove(flags, point);
  // Only the flag is refreshed here; the timer is started and stopped by the button handlers
  // through FollowBusy.
  tracking = subtool->busy ? 1 : 0;
  if (tracking && autoScroll) AutoScroll(point, false, true);
}

void PAINTTOOL::OnRButtonDown(uint32_t flags, uint32_t point) {
  if (!subtool) return;
  subtool->OnRButtonDown(flags, point);
  FollowBusy();
}

void PAINTTOOL::OnRButtonUp(uint32_t flags, uint32_t point) {
  if (!subtool) return;
  subtool->OnRButtonUp(flags, point);
  FollowBusy();
}

void PAINTTOOL::OnRButtonDblClk(uint32_t flags, uint32_t point) {
  if (!subtool) return;
  subtool->OnRButtonDblClk(flags, point);
  FollowBusy();
}

void PAINTTOOL::OnKeyDown(uint32_t key, uint32_t low, uint32_t high) {
  if (subtool) subtool->OnKeyDown(key, low, high);
}

void PAINTTOOL::ShowToolPanel(int32_t show) {
  if (parent) parent->ShowToolPanel(show);
}

void PAINTTOOL::OnSuspend() {
  if (subtool) subtool->HideFeedback();
}

void PAINTTOOL::Paint(AFXDC* dc) {
  if (subtool) subtool->Paint(dc);
}

void PAINTTOOL::ShowCursor() {
  if (subtool)
    subtool->ShowCursor();
  else
    TOOL::ShowCursor();
}

int32_t PAINTTOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  // A kind of 0 from the subtool means it has nothing to show, and the base class answers instead.
  if (subtool)
    if (const int32_t kind = subtool->GetMeterInfo(value1, value2)) return kind;
  return TOOL::GetMeterInfo(value1, value2, text1, text2);
}

const char* PAINTTOOL::GetStatusKey() {
  switch (subtoolKind) {
    case kPaintRoundBrush:
    case kPaintFlatBrush:
      return "IDSTP_BRUSH";
    case kPaintFlatLine:
    case kPaintRoundLine:
      return "IDSTP_LINE";
    case kPaintEllipse:
      return "IDSTP_ELLIPSE";
    case kPaintRectangle:
      return "IDSTP_RECTANGLE";
    case kPaintPolygon:
      return "IDSTP_POLYGON";
    case kPaintLasso:
      return "IDSTP_SELECT";
    case kPaintText:
      return "IDSTP_TEXT";
    // The pencil has no case of its own and takes this key, as does the state without a subtool.
    default:
      return "IDSTP_CONTOUR";
  }
}

void PAINTTOOL::OnCommand(uint32_t id, int32_t item) {
  // The paint bar's two menu buttons come with the chosen item (1 and
  // on): the brush menu's widths and options, the stroke menu's presets.
  if (id == ID_PAINT_BRUSH_MENU) {
    // Item 1 becomes ID_BRUSH_WIDTH1 and item 5 opens the options dialog. Item 0 or one past the
    // end is ignored.
    if (item >= 1 && size_t(item) <= std::size(kBrushMenuItems)) OnCommand(kBrushMenuItems[item - 1], 0);
    return;
  }
  if (id == ID_PAINT_BRUSH_STROKES) {
    // Relies on the eight ID_ST_BRUSH commands being consecutive: item 3 becomes ID_ST_BRUSH1 + 2,
    // which selects the preset (0, 0).
    if (item >= 1 && item <= int32_t(std::size(kBrushPresets))) OnCommand(ID_ST_BRUSH1 + uint32_t(item - 1), 0);
    return;
  }
  // Cases that change a setting break out to PassSettings below. Those that return have changed
  // none, or have already passed them on through SetSubTool or the dialog.
  switch (id) {
    case ID_IC_TANGENT:
      if (subtool) subtool->OnKeyDown(48, 0, 0);
      return;
    case ID_IC_DRAW:
      if (subtool) subtool->OnKeyDown(26, 0, 0);
      return;
    case ID_BRUSH_AUTO:
      colour = kPaintAutomatic;
      break;
    case ID_BRUSH_CONTOUR:
      colour = kPaintContour;
      break;
    case ID_BRUSH_WHITE:
      colour = kPaintSubtract;
      break;
    case ID_BRUSH_BLACK:
      colour = kPaintAdd;
      break;
    case ID_PAINT_TEXT:
      SetSubTool(kPaintText);
      return;
    case ID_PAINT_SELECT:
      SetSubTool(kPaintLasso);
      return;
    case ID_PAINT_BRUSH:
      SetSubTool(brushShape == 2 ? kPaintRoundBrush : kPaintFlatBrush);
      return;
    case ID_PAINT_LINE:
      SetSubTool(brushShape == 2 ? kPaintRoundLine : kPaintFlatLine);
      return;
    case ID_PAINT_POLYGON:
      SetSubTool(kPaintPolygon);
      return;
    case ID_PAINT_RECTANGLE:
      SetSubTool(kPaintRectangle);
      return;
    case ID_PAINT_ELLIPSE:
      SetSubTool(kPaintEllipse);
      return;
    case ID_PAINT_PENCIL:
      SetSubTool(kPaintPencil);
      return;
    case ID_BRUSH_WIDTH4:
      width = 120;
      break;
    case ID_BRUSH_WIDTH3:
      width = 80;
      break;
    case ID_BRUSH_WIDTH2:
      width = 40;
      break;
    case ID_BRUSH_WIDTH1:
      width = 20;
      break;
    case ID_BRUSH_WIDTH_SET:
      RunOptionsDialog();
      return;
    case ID_BRUSH_FLAT:
      if (brushShape == 1) return;
      brushShape = 1;
      // At most one of these two swaps applies. Any other subtool stays, and the new shape counts
      // when a brush or line is next chosen.
      if (subtoolKind == kPaintRoundBrush) SetSubTool(kPaintFlatBrush);
      if (subtoolKind == kPaintRoundLine) SetSubTool(kPaintFlatLine);
      break;
    case ID_BRUSH_ROUND:
      if (brushShape == 2) return;
      brushShape = 2;
      if (subtoolKind == kPaintFlatBrush) SetSubTool(kPaintRoundBrush);
      if (subtoolKind == kPaintFlatLine) SetSubTool(kPaintRoundLine);
      break;
    default:
      if (id >= ID_ST_BRUSH1 && id <= ID_ST_BRUSH8) {
        body = kBrushPresets[id - ID_ST_BRUSH1][0];
        cap = kBrushPresets[id - ID_ST_BRUSH1][1];
        // Body and cap are set first so that a new round brush receives them. If the round brush
        // is already current this call does nothing, and the PassSettings after the switch
        // delivers them.
        SetSubTool(kPaintRoundBrush);
        break;
      }
      return;
  }
  PassSettings();
}

void PAINTTOOL::GetOptionState(uint32_t id, bool* enabled, bool* checked) {
  if (enabled) *enabled = id >= ID_ST_BRUSH1 && id <= ID_ST_BRUSH8;
  if (checked) *checked = false;
}

void PAINTTOOL::GetModeState(uint32_t id, bool* enabled, bool* checked) {
  bool on = true, mark = false;
  switch (id) {
    case ID_PAINT_BRUSH_STROKES:
    case ID_IC_TANGENT:
    case ID_IC_DRAW:
    case ID_PAINT_BRUSH_MENU:
    case ID_BRUSH_WIDTH_SET:
      // These commands open something or act at once, so they are enabled but never marked.
      break;
    case ID_BRUSH_AUTO:
      mark = colour == kPaintAutomatic;
      break;
    case ID_BRUSH_CONTOUR:
      mark = colour == kPaintContour;
      break;
    case ID_BRUSH_WHITE:
      mark = colour == kPaintSubtract;
      break;
    case ID_BRUSH_BLACK:
      mark = colour == kPaintAdd;
      break;
    case ID_PAINT_TEXT:
      mark = subtoolKind == kPaintText;
      break;
    case ID_PAINT_SELECT:
      mark = subtoolKind == kPaintLasso;
      break;
    case ID_PAINT_BRUSH:
      mark = subtoolKind == kPaintRoundBrush || subtoolKind == kPaintFlatBrush;
      break;
    case ID_PAINT_LINE:
      mark = subtoolKind == kPaintFlatLine || subtoolKind == kPaintRoundLine;
      break;
    case ID_PAINT_POLYGON:
      mark = subtoolKind == kPaintPolygon;
      break;
    case ID_PAINT_RECTANGLE:
      mark = subtoolKind == kPaintRectangle;
      break;
    case ID_PAINT_ELLIPSE:
      mark = subtoolKind == kPaintEllipse;
      break;
    case ID_PAINT_PENCIL:
      mark = subtoolKind == kPaintPencil;
      break;
    case ID_BRUSH_WIDTH4:
      mark = width == 120;
      break;
    case ID_BRUSH_WIDTH3:
      mark = width == 80;
      break;
    case ID_BRUSH_WIDTH2:
      mark = width == 40;
      break;
    case ID_BRUSH_WIDTH1:
      mark = width == 20;
      break;
    case ID_BRUSH_FLAT:
      mark = brushShape == 1;
      break;
    case ID_BRUSH_ROUND:
      mark = brushShape == 2;
      break;
    default:
      // Commands unknown to the tool are reported as disabled.
      on = false;
      break;
  }
  if (enabled) *enabled = on;
  if (checked) *checked = mark;
}

void PAINTTOOL::FillOptions(CPaintOptions* d) const {
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  d->cap = cap;
  // The tool counts joins from 1 and the dialog from 0; TakeOptions adds the 1 back.
  d->join = join - 1;
  d->trace = trace;
  d->width = width;
  // Rounds to the nearest percent with halves going down: 0.625 gives 62.5, then ceil(62.0) = 62.
  d->roundness = int32_t(std::ceil(100.0 * roundness - 0.5));
  // With x as the first argument the angle is measured from the y axis: nib (0, 1) is 0 degrees
  // and (1, 0) is 90. The default nib gives 56.31, shown as 56.
  d->angle = int32_t(std::ceil(std::atan2(nibX, nibY) * 180.0 / std::numbers::pi - 0.5));
  d->autoTransform = o.PaintAutoTransform;
  d->reverseAutoColour = o.PaintReverseBrushAutoColor;
  d->autoView = o.PaintAutoView;
  d->body = body;
}

void PAINTTOOL::TakeOptions(const CPaintOptions& d) {
  body = std::clamp(d.body, 0, 6);
  width = std::clamp(d.width, 1, 1000);
  roundness = std::max(d.roundness, 0) / 100.0;
  const double a = d.angle * std::numbers::pi / 180.0;
  // Inverse of the angle in FillOptions, giving a vector of unit length. Whole degrees are kept:
  // the default nib (0.832, 0.555) comes back from 56 degrees as about (0.829, 0.559).
  nibX = std::sin(a);
  nibY = std::cos(a);
  cap = std::clamp(d.cap, 0, 3);
  join = d.join + 1;
  trace = d.trace == 1 ? 1 : 0;
  // These three live only in the preferences, not in fields of the tool, so SaveSettings does not
  // cover them.
  if (OPTIONS* o = AfxGetOptions()) {
    o->PaintAutoTransform = d.autoTransform;
    o->PaintReverseBrushAutoColor = d.reverseAutoColour;
    o->PaintAutoView = d.autoView;
  }
  SaveSettings();
}

void PAINTTOOL::RunOptionsDialog() {
  CPaintOptions dialog(AfxGetMainWnd());
  FillOptions(&dialog);
  // Any other result leaves the settings untouched; focus still goes back to the canvas.
  if (dialog.DoModal() == 900) TakeOptions(dialog);
  canvas->SetFocus();
  PassSettings();
}

void RegisterPaintTool() { RegisterToolMaker(ToolMakerKind::kPaint, MakePaint); }
