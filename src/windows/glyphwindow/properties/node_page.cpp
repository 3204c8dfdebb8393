// The node page of the Properties panel.
#include "windows/glyphwindow/properties/node_page.h"

#include <cstdio>
#include <string>

#include "framework/window_messages.h"
#include "geometry/editing/node_drag.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "platform/bundle.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"

namespace {

constexpr int32_t kNodeTemplate = 27295;
enum : int32_t {
  kPrevButton = 1704,
  kNextButton = 1705,
  kSmoothRadio = 2025,
  kSharpRadio = 2026,
  kFixedBox = 2027,
  kAbsoluteRadio = 1168,
  kPreviousRadio = 1169,
  kNextRadio = 1170,
  kRetractIn = 2028,
  kRetractOut = 2029,
  kControlPointBox = 1171,
  kSelectedBox = 1143,
  kXField = 1141,
  kYField = 1142,
  kInfoText = 1144,
  kNodePopup = 1013,
};

std::string NodeText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// Point 0 is the node itself. On a curve record point 1 is the control point leaving the previous
// node and point 2 the one arriving at this node, so a node's outgoing point is stored in the
// record after it.
void ReadPoint(const NODE* n, int p, int layer, int layers, int32_t out[2]) {
  out[0] = n->X(p, layer, layers);
  out[1] = n->Y(p, layer, layers);
}

}  // namespace

CNodeProp::CNodeProp() : CParentProperty(kNodeTemplate) {}

int CNodeProp::OnInitDialog() {
  CParentProperty::OnInitDialog();
  for (int32_t id : {kPrevButton, kNextButton, kRetractIn, kRetractOut}) Enable(id, true);
  return 1;
}

// Apply and the click handlers call this before they use the members. It also overwrites
// controlPointMode and positionMode from the boxes, so a caller that needs the old values has to
// save them first.
void CNodeProp::ReadControls() {
  x = FieldInt(kXField, -kPropValueLimit, kPropValueLimit, x);
  y = FieldInt(kYField, -kPropValueLimit, kPropValueLimit, y);
  connection = Check(kSharpRadio) ? 1 : 0;
  fixed = Check(kFixedBox) ? 1 : 0;
  selected = Check(kSelectedBox) ? 1 : 0;
  controlPointMode = Check(kControlPointBox) ? 1 : 0;
  positionMode = Check(kNextRadio) ? 2 : Check(kPreviousRadio) ? 1 : 0;
}

// SetFieldInt and SetCheck silence the controls they fill, so this does not come back to
// WindowProc as clicks or edits.
void CNodeProp::PushControls() {
  SetFieldInt(kXField, x);
  SetFieldInt(kYField, y);
  SetCheck(kSmoothRadio, connection == 0);
  SetCheck(kSharpRadio, connection == 1);
  SetCheck(kFixedBox, fixed);
  SetCheck(kSelectedBox, selected);
  SetCheck(kControlPointBox, controlPointMode);
  SetCheck(kAbsoluteRadio, positionMode == 0);
  SetCheck(kPreviousRadio, positionMode == 1);
  SetCheck(kNextRadio, positionMode == 2);
}

// Loads the page from one node. The neighbours, control points and controlMask have to be read
// before SetControlPointMode, which computes x and y from them, and the controls are filled last.
// The window is remembered even when the node is refused, since the buttons act on it.
void CNodeProp::Update(FGEDIT* w, intptr_t value, int32_t mode) {
  window = w;
  offset[0] = offset[1] = 0;
  GLYPH* g = WindowGlyph(w);
  const int node = int(value);
  if (!g || !HasWindow() || node < 0 || node >= g->nodeCount) return;
  nodeIndex = node;
  const int L = g->layers, layer = WindowLayer(w);
  const NODE* n = g->GetNode(node);
  Enable(kNodePopup, true);
  // Test mode: whether each side has a control point away from the node.
  DRAWPARAMS probe = w->canvas->drawParams;
  // The probe is a copy, so setting its layer leaves the canvas's own parameters alone.
  probe.layer = 0;
  Enable(kRetractIn, g->RetractHandles(&probe, node, 1, 0) != 0);
  Enable(kRetractOut, g->RetractHandles(&probe, node, 2, 0) != 0);
  connection = (n->header & 0x1000) ? 0 : 1;
  fixed = (n->header & 0x2000) ? 1 : 0;
  selected = (n->header & nSELECTED) ? 1 : 0;
  const char* key = nullptr;
  switch (n->Type()) {
    case nMOVE:
      key = "IDS_PN_MOVE";
      break;
    case nLINE:
      key = "IDS_PN_LINE";
      break;
    case nCURVE:
      key = "IDS_PN_CURVE";
      break;
    case nOFF:
      key = "IDS_PN_OFF";
      break;
    default:
      break;
  }
  std::string info;
  if (key) {
    char buffer[160];
    // The text takes the node number, the node count and the contour number in that order. Numbers
    // start at 1: index 4 of 12 nodes shows as 5 and 12.
    std::snprintf(buffer, sizeof buffer, NodeText(key).c_str(), node + 1, g->nodeCount, g->GetContourIndex(node) + 1);
    info = buffer;
  }
  SetItemText(kInfoText, info);
  // The neighbours within the node's contour.
  const int start = g->GetContourStart(node), end = g->GetContourEnd(node);
  // Neighbours wrap within the contour: for nodes 4 to 9, the one before 4 is 9 and the one after
  // 9 is 4.
  const int previous = n->Type() == nMOVE ? end : node - 1;
  // The count is tested first, so the record after the last node is never asked for.
  const bool lastOfContour = node == g->nodeCount - 1 || g->GetNode(node + 1)->Type() == nMOVE;
  const int next = lastOfContour ? start : node + 1;
  ReadPoint(g->GetNode(previous), 0, layer, L, previousPoint);
  ReadPoint(g->GetNode(next), 0, layer, L, nextPoint);
  ReadPoint(n, 0, layer, L, nodePoint);
  x = nodePoint[0];
  y = nodePoint[1];
  // A node has an incoming point if its own record is a curve, and an outgoing one if the next
  // record of the same contour is a curve.
  controlMask = 0;
  if (n->Type() == nCURVE) {
    ReadPoint(n, 2, layer, L, incoming);
    controlMask |= 1;
  }
  if (!lastOfContour && g->GetNode(node + 1)->Type() == nCURVE) {
    ReadPoint(g->GetNode(node + 1), 1, layer, L, outgoing);
    controlMask |= 2;
  }
  // x and y are absolute here, with a zero offset, as SetControlPointMode expects when it turns
  // the mode on.
  positionMode = 0;
  Enable(kControlPointBox, controlMask != 0);
  // Mode 1 shows the outgoing point and mode 2 the incoming one, like the point numbers in a curve
  // record. Any other mode shows the node.
  if (mode == 1)
    SetControlPointMode(true, false);
  else if (mode == 2)
    SetControlPointMode(true, true);
  else
    SetControlPointMode(false, false);
  PushControls();
  // Copied after the switch, because SetControlPointMode refuses the mode for a node without
  // control points.
  shownMode = controlPointMode;
}

void CNodeProp::SetControlPointMode(bool on, bool preferIncoming) {
  // No control point: the page stays in node mode.
  if (on && !controlMask) on = false;
  controlPointMode = on ? 1 : 0;
  if (!on) {
    x = nodePoint[0];
    y = nodePoint[1];
    positionMode = 0;
    offset[0] = offset[1] = 0;
    ShowItem(kAbsoluteRadio, true);
    for (int32_t id : {kAbsoluteRadio, kNodePopup, kSelectedBox, kPreviousRadio, kNextRadio}) Enable(id, true);
    return;
  }
  // x plus offset is the node's absolute position whichever radio was on: 30 relative to a
  // neighbour at 100 gives 130. It has to be saved before offset and x are overwritten below.
  nodePoint[0] = x + offset[0];
  nodePoint[1] = y + offset[1];
  ShowItem(kAbsoluteRadio, false);
  for (int32_t id : {kAbsoluteRadio, kNodePopup, kSelectedBox}) Enable(id, false);
  Enable(kPreviousRadio, (controlMask & 1) != 0);
  Enable(kNextRadio, (controlMask & 2) != 0);
  offset[0] = offset[1] = 0;
  // With both points present the outgoing one wins unless preferIncoming is set. With just one,
  // that one is taken.
  if ((controlMask & 1) && (preferIncoming || !(controlMask & 2))) {
    positionMode = 1;
    // For a node at (100, 100) and an incoming point at (80, 130) the fields show -20 and 30.
    x = incoming[0] - nodePoint[0];
    y = incoming[1] - nodePoint[1];
  } else {
    positionMode = 2;
    x = outgoing[0] - nodePoint[0];
    y = outgoing[1] - nodePoint[1];
  }
}

// Changes what the fields are measured from without moving anything in the glyph.
void CNodeProp::ChangePositionMode(int32_t mode) {
  // Saved first, because ReadControls sets positionMode from the radios, which may already show
  // the click.
  const int32_t old = positionMode;
  ReadControls();
  positionMode = mode;
  if (mode == old) {
    PushControls();
    return;
  }
  if (controlPointMode) {
    const int32_t* point = mode == 2 ? outgoing : incoming;
    x = point[0] - nodePoint[0];
    y = point[1] - nodePoint[1];
  } else {
    // Goes through the absolute position: 130 shows as 30 relative to a previous node at 100, and
    // as -50 relative to a next node at 180.
    const int32_t ax = x + offset[0], ay = y + offset[1];
    const int32_t* from = mode == 1 ? previousPoint : mode == 2 ? nextPoint : nullptr;
    offset[0] = from ? from[0] : 0;
    offset[1] = from ? from[1] : 0;
    x = ax - offset[0];
    y = ay - offset[1];
  }
  PushControls();
}

// Writes either the control point or the node, and opens a change only if something differs. The
// target comes from the glyph's current element, not from nodeIndex.
void CNodeProp::Apply(FGEDIT* w, int32_t) {
  GLYPH* g = WindowGlyph(w);
  if (!g || !HasWindow() || (w->canvas->lockFlags & kLockOutline)) return;
  ReadControls();
  WGEDIT* canvas = w->canvas;
  int node = g->secondNode;
  // Point 1 of record i + 1 is the outgoing point of node i, so the node is one back, as in the
  // panel's ShowElement.
  if (g->secondKind == 17 && g->secondValue == 1) --node;
  if (node < 0 || node >= g->nodeCount) return;
  const int L = g->layers, layer = WindowLayer(w);
  DRAWPARAMS* params = &canvas->drawParams;
  // shownMode is tested because ReadControls has just set controlPointMode from the box. shownMode
  // says in which mode the x and y in the fields are meant.
  if (shownMode == 1) {
    const int32_t nx = nodePoint[0] + x, ny = nodePoint[1] + y;
    const int record = positionMode == 2 ? node + 1 : node;
    const int point = positionMode == 2 ? 1 : 2;
    // A line record, or the end of the node list, has no such control point, and nothing is
    // written.
    if (record >= g->nodeCount || g->GetNode(record)->PointCount() <= point) return;
    const NODE* r = g->GetNode(record);
    if (r->X(point, layer, L) == nx && r->Y(point, layer, L) == ny) return;
    GLYPHCHANGE::Begin(canvas->font, canvas->glyphIndex);
    // The three calls belong together: MoveNode picks the record and point, MoveNodeTo gives the
    // absolute target and DeleteNodeDrag ends the drag.
    MoveNode(g, params, record, point, 1.0, 0);
    MoveNodeTo(g, params, PackShortPoint(nx, ny));
    DeleteNodeDrag(g);
    // Both control points are read back, so the fields show where the move really left them.
    const NODE* n = g->GetNode(node);
    if (n->Type() == nCURVE) ReadPoint(n, 2, layer, L, incoming);
    if (node + 1 < g->nodeCount && g->GetNode(node + 1)->Type() == nCURVE)
      ReadPoint(g->GetNode(node + 1), 1, layer, L, outgoing);
    canvas->InvalidateEditRect();
    GLYPHCHANGE::End(canvas->font, canvas->glyphIndex, canvas);
    const int32_t* chosen = positionMode == 2 ? outgoing : incoming;
    x = chosen[0] - nodePoint[0];
    y = chosen[1] - nodePoint[1];
    PushControls();
    return;
  }
  const int32_t nx = offset[0] + x, ny = offset[1] + y;
  // Connection and the fixed flag are joined in one value, in the form Alignment() returns, so one
  // comparison covers both.
  const uint16_t bits = uint16_t((connection == 0 ? nSMOOTH : 0) | (fixed ? nFIXEDBIT : 0));
  NODE* n = g->GetNode(node);
  if (n->X(0, layer, L) == nx && n->Y(0, layer, L) == ny && n->Alignment() == bits &&
      n->IsSelected() == (selected != 0))
    return;
  GLYPHCHANGE::Begin(canvas->font, canvas->glyphIndex);
  n->SetAlignment(bits);
  MoveNode(g, params, node, 0, 1.0, 0);
  MoveNodeTo(g, params, PackShortPoint(nx, ny));
  DeleteNodeDrag(g);
  n = g->GetNode(node);
  n->SetSelected(selected != 0);
  // Control points are shown relative to nodePoint, so it takes the position the node really got.
  nodePoint[0] = n->X(0, layer, L);
  nodePoint[1] = n->Y(0, layer, L);
  canvas->InvalidateEditRect();
  GLYPHCHANGE::End(canvas->font, canvas->glyphIndex, canvas);
}

// The typed values belong to the mode the box shows. The 1 asks for the focus to go to the canvas
// after applying.
void CNodeProp::OnReturn() {
  shownMode = Check(kControlPointBox) ? 1 : 0;
  TellMain(kMsgApplyProperties, 1, 0);
}

void CNodeProp::Retract(int32_t side) {
  GLYPH* g = WindowGlyph(window);
  if (!g || (window->canvas->lockFlags & kLockOutline)) return;
  WGEDIT* canvas = window->canvas;
  const int node = g->secondNode;
  // With 0 as last argument the call only tests, so a side with nothing to retract opens no
  // change.
  if (node < 0 || node >= g->nodeCount || !g->RetractHandles(&canvas->drawParams, node, side, 0)) return;
  GLYPHCHANGE::Begin(canvas->font, canvas->glyphIndex);
  canvas->drawParams.EmptyRect();
  g->RetractHandles(&canvas->drawParams, node, side, 1);
  canvas->InvalidateEditRect();
  // Reloads the page in node mode, which also disables the button of the side just retracted.
  Update(window, node, 0);
  GLYPHCHANGE::End(canvas->font, canvas->glyphIndex, canvas);
}

LRESULT CNodeProp::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if ((message & 0xFFFF0000u) != kMsgControlNotify) return CParentProperty::WindowProc(message, wParam, lParam);
  GLYPH* g = WindowGlyph(window);
  switch (int32_t(message & 0xFFFFu)) {
    case kSmoothRadio:
    case kSharpRadio:
      // The pair is set by hand so that exactly one of the two is on when the values are applied.
      SetCheck(kSmoothRadio, int32_t(message & 0xFFFFu) == kSmoothRadio);
      SetCheck(kSharpRadio, int32_t(message & 0xFFFFu) == kSharpRadio);
      [[fallthrough]];
    case kFixedBox:
    case kSelectedBox:
    case kNodePopup:
      // Set before the message, because Apply chooses between node and control point by it.
      shownMode = controlPointMode;
      TellMain(kMsgApplyProperties, 0, 0);
      return 1;
    case kAbsoluteRadio:
      ChangePositionMode(0);
      return 1;
    case kPreviousRadio:
      ChangePositionMode(1);
      return 1;
    case kNextRadio:
      ChangePositionMode(2);
      return 1;
    case kControlPointBox: {
      // The new state is kept aside while the box is put back for the apply, then restored for
      // ReadControls.
      const int32_t on = Check(kControlPointBox) ? 1 : 0;
      // Pending values go in under the mode they were typed in.
      SetCheck(kControlPointBox, controlPointMode);
      TellMain(kMsgApplyProperties, 0, 0);
      SetCheck(kControlPointBox, on);
      ReadControls();
      SetControlPointMode(on != 0, false);
      PushControls();
      shownMode = controlPointMode;
      return 1;
    }
    case kPrevButton:
    case kNextButton: {
      if (!g || g->nodeCount <= 0) return 1;
      const int i = g->secondNode, n = g->nodeCount;
      // Stepping wraps around the whole glyph: with 12 nodes, previous from 0 goes to 11 and next
      // from 11 goes to 0.
      const int to = int32_t(message & 0xFFFFu) == kPrevButton ? (i <= 0 ? n - 1 : i - 1) : (i >= n - 1 ? 0 : i + 1);
      // ShowElement takes its mode from secondValue. Left at 1, it would step the target back by
      // one and open the page on a control point.
      g->secondValue = 0;
      TellMain(kMsgUpdateProperties, 1, to);
      return 1;
    }
    case kRetractIn:
      Retract(1);
      return 1;
    case kRetractOut:
      Retract(2);
      return 1;
    default:
      return CParentProperty::WindowProc(message, wParam, lParam);
  }
}
