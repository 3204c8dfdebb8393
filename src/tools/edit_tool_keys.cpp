// The contour editing tool's keyboard (arrow nudges, page keys, Tab), its
// double click and its meter values.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/dialogs/get_glyph_dialog.h"
#include "framework/afx_host.h"
#include "framework/commands/command_ids.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "geometry/contours/contour_cuts.h"
#include "geometry/editing/glyph_hit_test.h"
#include "geometry/editing/node_drag.h"
#include "geometry/editing/node_operations.h"
#include "model/encoding/neighbors.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "tools/edit_tool.h"
#include "tools/point_tools.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// Turns key presses, double clicks and right presses on the glyph canvas into changes of the
// current element, the selection, a contour edit or a message to the frame. Arrow keys run through
// OnKeyDown into Nudge, which moves either the selected nodes or the current element; Tab and the
// page keys just choose another element. OnKeyDown and OnKeyUp share keyHandled and arrowDiagonal,
// which join key repeats into one undo step and let two arrows combine. A double click tries the
// glyph's own outline first, then another master, then what is drawn beside the glyph. A right
// press or the space command fills the menu fields, and RequestElementMenu then reads them to ask
// the frame for a menu.
enum : uint32_t {
  // kKeyTab is the lowest code here and kKeyUp the highest. OnKeyDown uses the two as bounds, so a
  // key added outside them would be dropped before the switch.
  kKeyTab = 48,
  kKeyBackspace = 51,
  kKeyCommandKey = 55,
  kKeyShiftKey = 56,
  kKeyOptionKey = 58,
  kKeyPageUp = 116,
  kKeyForwardDelete = 117,
  kKeyPageDown = 121,
  // The four arrows are consecutive, 123 to 126; OnKeyUp walks from kKeyLeft to kKeyUp and relies
  // on that.
  kKeyLeft = 123,
  kKeyRight = 124,
  kKeyDown = 125,
  kKeyUp = 126,
};
// Added to the mouse flags when OnLButtonDblClk passes its own event on to OnLButtonDown, which
// marks that press as a forwarded one.
constexpr uint32_t kReissuedPress = 0x1000;
// The frame's command that trades the mask and the outline.
// The frame's notice that toggles the background image tool.
constexpr int32_t kPanelsBitmapTool = 2003;

// The high bit of the state says the key is down at this moment; the low bit is masked off.
bool KeyHeld(uint32_t key) { return (GetAsyncKeyState(int32_t(key)) & 0x8000) != 0; }

// A coordinate moved by d, stopped at the 16-bit edge.
int32_t ClampedSum(int32_t v, int32_t d) { return std::clamp(v + d, int32_t(INT16_MIN), int32_t(INT16_MAX)); }

// The info is a local variable of GetMeterInfo and travels as a bare address, so the receiver may
// read it during the call but must not keep it.
void SendMeter(CEditWnd* canvas, const METERINFO* info) {
  if (AFXHost* frame = canvas->Frame()) frame->SendMessage(kMsgMeterInfo, 1, reinterpret_cast<LPARAM>(info));
}

}  // namespace

// ---- Keys ------------------------------------------------------------------------

void EDITTOOL::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t modifiers) {
  // During a drag the keys do nothing, so a nudge cannot change the nodes under the drag.
  if (tracking || !canvas->HasGlyph()) return;
  if (key < kKeyTab || key > kKeyUp) return;
  GLYPH* g = canvas->glyph;
  const bool command = CommandDown(modifiers), shift = ShiftDown(modifiers);
  int32_t step = 1, flag = 0;
  // Command is tested first, so with Shift also down the step is still 100 and the Shift10 option
  // is not consulted.
  if (command) {
    step = 100;
    flag = 2;
  } else if (shift) {
    step = AfxGetOptionsOrDefaults().Shift10;
  }
  // The arrows held now, so that two of them combine.
  const int32_t heldY = KeyHeld(kKeyDown) ? -step : KeyHeld(kKeyUp) ? step : 0;
  // Font y grows upwards, so Down and Left are the negative directions. If both keys of a pair are
  // held, Left wins over Right, as Down does over Up.
  const int32_t heldX = KeyHeld(kKeyLeft) ? -step : KeyHeld(kKeyRight) ? step : 0;
  switch (key) {
    case kKeyTab:
      if (shift)
        OnShiftTab();
      else
        OnTab();
      keyHandled = 1;
      return;
    // The modifier keys refresh the cursor and leave keyHandled as it was, so pressing one amid a
    // run of nudges does not start a new undo step.
    case kKeyCommandKey:
    case kKeyShiftKey:
    case kKeyOptionKey:
      ShowCursor();
      return;
    case kKeyBackspace:
    case kKeyForwardDelete:
      // Either key is the window's Delete (with a modifier it is a
      // shortcut of its own, which the menus took first).
      if (!command && !shift && !OptionDown(modifiers))
        if (AFXHost* frame = canvas->Frame()) frame->SendMessage(kMsgCommand | ID_EDIT_DELETE, 0, 0);
      // The key counts as handled even when a modifier kept the delete command from being sent.
      keyHandled = 1;
      return;
    case kKeyPageUp:
    case kKeyPageDown: {
      if (g->nodeCount > 0) {
        const int32_t n = g->nodeCount;
        int32_t node = 0, kind = kElementNodePoint, part = 0;
        if (g->currentNode >= 0 && g->currentNode < n) {
          // Adding n - 1 steps back without going negative. With 5 nodes, Page Up on node 0 gives
          // (0 + 4) % 5 = 4, and Page Down on node 4 gives 5 % 5 = 0. With no valid current node,
          // node 0 is taken.
          node = (g->currentNode + (key == kKeyPageUp ? n - 1 : 1)) % n;
          // If a segment was current, the step goes to the neighbouring segment and not to its
          // node, so paging keeps the kind of element.
          if (g->handle == 3) {
            kind = kElementSegment;
            part = 3;
          }
        }
        SelectElement(kind, node, part, true);
      }
      keyHandled = 1;
      return;
    }
    case kKeyLeft:
    case kKeyRight:
    case kKeyDown:
    case kKeyUp: {
      const bool horizontal = key == kKeyLeft || key == kKeyRight;
      const int32_t other = horizontal ? heldY : heldX;
      // Repeats that arrived together are made up for in one move: repeat 3 with Command gives 3 *
      // 100 = 300 units. A repeat of 0 or 1 counts as one step.
      const int32_t count = repeat >= 2 ? int32_t(repeat) : 1;
      const int32_t sign = key == kKeyLeft || key == kKeyDown ? -1 : 1;
      if (g->IsAnySelected() || g->currentNode >= 0) {
        // The second axis joins in once arrowDiagonal is set. With it set, Left pressed while Up
        // is held gives along = -1 and across = 1, so the move is (-1, 1).
        const int32_t along = sign * count * step, across = arrowDiagonal ? other : 0;
        if (horizontal)
          Nudge(along, across, flag);
        else
          Nudge(across, along, flag);
      }
      // This is set after the nudge on purpose: the press that adds a second arrow still moves
      // along its own axis, and the following repeats move diagonally.
      if (other != 0) arrowDiagonal = 1;
      keyHandled = 1;
      return;
    }
    default:
      return;
  }
}

void EDITTOOL::OnKeyUp(uint32_t key, uint32_t, uint32_t) {
  ShowCursor();
  // Ends the run of repeats, so the next nudge posts an undo step again. The release of any key
  // does this, not just that of an arrow.
  keyHandled = 0;
  // The diagonal ends with the last arrow let go.
  bool anyArrow = false;
  // The key being released is left out, so the result does not depend on whether its state already
  // reads as up.
  for (uint32_t k = kKeyLeft; k <= kKeyUp; ++k)
    if (k != key && KeyHeld(k)) anyArrow = true;
  if (!anyArrow) arrowDiagonal = 0;
}

// Applies one keyboard move in font units: posts undo where needed, picks what is to move, then
// refreshes the canvas and reports the change. It does nothing if the outline is locked or there
// is neither a selection nor a current node.
void EDITTOOL::Nudge(int32_t dx, int32_t dy, int32_t) {
  if (!canvas->HasGlyph() || Locked(kLockOutline)) return;
  GLYPH* g = canvas->glyph;
  const bool hasCurrent = g->currentNode >= 0 && g->currentNode < g->nodeCount;
  if (!g->IsAnySelected() && !hasCurrent) return;
  // The repeats of one held key are one undo step.
  if (!keyHandled) PostUndo();
  const bool onControlPoint = hasCurrent && (g->handle == 1 || g->handle == 2);
  // With EditEditSelection on, the selection moves just when there is no current element; with it
  // off, it moves unless a control point is current. So with a current node at handle 0 and
  // several nodes selected, the option on moves the current node alone and the option off moves
  // the selection.
  const bool moveSelection =
      g->IsAnySelected() && (AfxGetOptionsOrDefaults().EditEditSelection ? !hasCurrent : !onControlPoint);
  DRAWPARAMS* p = Params();
  if (moveSelection) {
    const int layer = std::max(canvas->drawParams.layer, 0);
    // The two axes are limited separately, false standing for x and true for y, before the result
    // is packed into a short point.
    dx = LimitSelectionOffset(g, layer, dx, false);
    dy = LimitSelectionOffset(g, layer, dy, true);
    g->MoveSelectedNodes(p, PackShortPoint(dx, dy), OptionDown(0) ? 1 : 0);
  } else {
    NudgeCurrentElement(dx, dy);
  }
  // currentNode is read again because NudgeCurrentElement may join two contours and make a node
  // with another index current.
  if (hasCurrent && g->currentNode >= 0) {
    SendElement(kElementNodePoint, g->currentNode);
    canvas->ShowNode(g->currentNode, g->handle, g->handle == 3);
  }
  g->ClearTrueTypeData();
  canvas->InvalidateEditRect();
  SendChanged();
}

// Moves the glyph's current element by (dx, dy): a segment its two ends
// (or, with "EditKeyboardEditBCP", a curve its middle), a node or control
// point through the drag record.
void EDITTOOL::NudgeCurrentElement(int32_t dx, int32_t dy) {
  GLYPH* g = canvas->glyph;
  DRAWPARAMS* p = Params();
  const int layer = std::max(canvas->drawParams.layer, 0), L = g->layers;
  const int32_t node = g->currentNode;
  const int32_t part = g->handle;
  NODE* n = g->GetNode(node);
  if (part == 3) {
    // A segment is named by the node it ends at. For a contour of nodes 4 to 7, node 6 has its
    // other end at 5, while the start node 4 stands for the closing segment and has its other end
    // at 7.
    const int32_t prev = n->Type() == nMOVE ? g->GetContourEnd(node) : node - 1;
    if (prev < 0) return;
    if (AfxGetOptionsOrDefaults().EditKeyboardEditBCP && n->Type() == nCURVE) {
      const uint32_t middle = g->PointOnSegment(layer, nullptr, node, 0, 0.5);
      // A drag is three calls: MoveNode begins it, here at the curve's middle (0.5), MoveNodeTo
      // puts the grabbed point at an absolute place, and DeleteNodeDrag ends it. The last call is
      // needed before the return.
      MoveNode(g, p, node, 0, 0.5, 0);
      // The sums are clamped before packing because a packed coordinate has 16 bits: 32760 + 100
      // stops at 32767 and does not wrap to a negative value.
      MoveNodeTo(g, p, PackShortPoint(ClampedSum(PackedX(middle), dx), ClampedSum(PackedY(middle), dy)));
      DeleteNodeDrag(g);
      return;
    }
    // The two ends move as a selection of their own.
    NODE* a = g->GetNode(prev);
    // The flags of both ends are kept here, since the move borrows the selection, and are put back
    // after it.
    const bool savedA = a->IsSelected(), savedB = n->IsSelected();
    g->UnselectAll();
    a->SetSelected(true);
    n->SetSelected(true);
    const int32_t mx = LimitSelectionOffset(g, layer, dx, false), my = LimitSelectionOffset(g, layer, dy, true);
    g->MoveSelectedNodes(p, PackShortPoint(mx, my), 0);
    a->SetSelected(savedA);
    n->SetSelected(savedB);
    return;
  }
  // The handle may name a point this node does not have; then nothing moves.
  if (part >= n->PointCount()) return;
  const uint32_t from = n->GetPoint(part, layer, L);
  MoveNode(g, p, node, part, 1.0, 0);
  // The target is the old position plus the offset. The position that MoveNodeTo returns is kept,
  // as the search for a contour end below compares against it.
  const uint32_t to = MoveNodeTo(g, p, PackShortPoint(ClampedSum(PackedX(from), dx), ClampedSum(PackedY(from), dy)));
  DeleteNodeDrag(g);
  // Control points never join contours; just the node's own point goes on to the search.
  if (part != 0) return;
  // A node brought exactly onto an open contour's end is joined with it.
  for (int k = 0; k < g->nodeCount; ++k) {
    // Packed points are compared whole, so x and y must both match exactly, and just on the
    // current layer.
    if (k == node || g->GetNode(k)->GetPoint(0, layer, L) != to) continue;
    int a = node, b = k;
    // The first call, with 1 as its last argument, decides whether the pair qualifies; the second,
    // with 0, does the join. Both take the indices by address, so a and b are set afresh in
    // between.
    if (!JoinContours(g, p, &a, &b, 1)) continue;
    a = node;
    b = k;
    if (JoinContours(g, p, &a, &b, 0)) {
      // The join may leave fewer nodes than before, so the index is held to the last one.
      g->SetHandle(p, std::min(a, g->nodeCount - 1), 0, true);
      canvas->Invalidate();
    }
    // The search stops at the first qualifying pair, because after a join neither k nor node need
    // name the same nodes.
    break;
  }
}

// ---- Tab -------------------------------------------------------------------------

void EDITTOOL::TabTo(int32_t node, int32_t part) {
  GLYPH* g = canvas->glyph;
  // Callers may compute an index outside the glyph, such as node - 1 from node 0; the request is
  // then dropped.
  if (node < 0 || node >= g->nodeCount) return;
  SelectElement(kElementNodePoint, node, part, true);
}

// Steps forward round a node and its control points. Between two curves ending at nodes 5 and 6,
// the (node, handle) pairs run (5,0), (5,2), (6,1) and back to (5,0). Returns false when there is
// no current node to start from.
bool EDITTOOL::OnTab() {
  if (!canvas->HasGlyph()) return false;
  GLYPH* g = canvas->glyph;
  const int32_t node = g->currentNode;
  if (node < 0 || node >= g->nodeCount) return false;
  if (tracking) return true;
  if (g->handle == 3) {
    TabTo(node, 0);
    return true;
  }
  // The node after the contour's last one is its start: in a contour of nodes 4 to 7, node 7 is
  // followed by 4.
  const int32_t next = node < g->GetContourEnd(node) ? node + 1 : g->GetContourStart(node);
  const bool curve = g->GetNode(node)->Type() == nCURVE, nextCurve = g->GetNode(next)->Type() == nCURVE;
  switch (g->handle) {
    case 0:
      // A node that ends a curve has its incoming control point at its own handle 2. Without one,
      // the outgoing point is tried, which is stored as handle 1 of the next node.
      if (curve)
        TabTo(node, 2);
      else if (nextCurve)
        TabTo(next, 1);
      break;
    case 1:
      // Handle 1 of a curve belongs visually to the node before it, so the round closes there and
      // not at the node that stores the point.
      TabTo(curve ? node - 1 : node, 0);
      break;
    default:
      if (nextCurve)
        TabTo(next, 1);
      else
        TabTo(node, 0);
      break;
  }
  return true;
}

// Node, its outgoing control point, its incoming control point, node.
bool EDITTOOL::OnShiftTab() {
  if (!canvas->HasGlyph()) return false;
  GLYPH* g = canvas->glyph;
  const int32_t node = g->currentNode;
  if (node < 0 || node >= g->nodeCount) return false;
  if (tracking) return true;
  if (g->handle == 3) {
    TabTo(node, 0);
    return true;
  }
  const int32_t next = node < g->GetContourEnd(node) ? node + 1 : g->GetContourStart(node);
  const bool curve = g->GetNode(node)->Type() == nCURVE, nextCurve = g->GetNode(next)->Type() == nCURVE;
  // The round of OnTab in reverse: (5,0) goes to (6,1), then (5,2), then (5,0) again. The outgoing
  // point is therefore tried first here.
  switch (g->handle) {
    case 0:
      if (nextCurve)
        TabTo(next, 1);
      else if (curve)
        TabTo(node, 2);
      break;
    case 1: {
      // The owner of an outgoing control point is the node before the curve.
      if (!curve || node == 0) {
        TabTo(node, 0);
        break;
      }
      const int32_t owner = g->GetNode(node)->Type() == nMOVE ? g->GetContourEnd(node) : node - 1;
      // From the outgoing point the step goes to the owner's incoming one if the owner ends a
      // curve, else straight to the owner.
      TabTo(owner, g->GetNode(owner)->Type() == nCURVE ? 2 : 0);
      break;
    }
    default:
      TabTo(node, 0);
      break;
  }
  return true;
}

// ---- Double click ----------------------------------------------------------------

int32_t EDITTOOL::OnLButtonDblClk(uint32_t flags, uint32_t point) {
  if (!canvas->HasGlyph() || tracking) return 0;
  GLYPH* g = canvas->glyph;
  contourDrag = 1;
  const bool command = CommandDown(flags), option = OptionDown(flags), shift = ShiftDown(flags);
  // HitOutline has to run before the lines below, which read hitNode, hitKind and hitParameter.
  // Command skips the outline altogether, so what lies beside or under it can be reached.
  if (!command && !Locked(kLockOutline) && HitOutline(point, false) >= 0) {
    const bool onNode = hitKind == 0 && hitParameter == 1.0;
    const bool selected = IsElementSelected(hitNode, hitKind, hitParameter);
    int32_t selectedCount = 0;
    // Counting stops at two, since it matters only whether more than one node is selected.
    for (int i = 0; i < g->nodeCount && selectedCount < 2; ++i)
      if (g->GetNode(i)->IsSelected()) ++selectedCount;
    // A double click on part of a larger selection asks for the transform tool and leaves the
    // selection as it is.
    if (selected && !shift && selectedCount > 1) {
      SendElement(kElementNone, 0);
      if (g->currentNode >= 0) {
        ResetCurrentElement();
        canvas->Invalidate();
      }
      if (AFXHost* frame = canvas->Frame()) frame->SendMessage(kMsgSelectTransformTool, 0, 0);
      return 1;
    }
    if (onNode && !shift) {
      // A node turns between smooth and corner.
      PostUndo();
      NODE* n = g->GetNode(hitNode);
      // With Option the node is made sharp first, so the toggle starts from that state whatever
      // the node was before.
      if (option) n->SetAlignment(nSHARP);
      DRAWPARAMS* p = Params();
      p->EmptyRect();
      g->ToggleNodeAlignment(p, hitNode, 0);
      SmoothNodeAllLayers(g, p, hitNode, 0);
      canvas->InvalidateEditRect();
      SendChanged();
      if (g->currentNode >= 0) SendElement(kElementNodePoint, hitNode);
      return 1;
    }
    // A segment (or Shift): the whole contour is selected and dragged.
    const bool nodeWasSelected = g->GetNode(hitNode)->IsSelected();
    // Posted before the selection is touched, so undo brings back the state from before the double
    // click.
    PostSelectionUndo();
    SendElement(kElementNone, 0);
    DRAWPARAMS* p = Params();
    if (!shift) g->UnselectAll();
    // Clearing the contour first gives the toggle a uniform start, so it selects all of it. With
    // Shift, the toggle runs just if the hit node was selected when this event came; otherwise the
    // contour stays unselected.
    g->UnselectContour(p, hitNode);
    if (!shift || nodeWasSelected) g->ToggleContourSelection(p, hitNode);
    ResetCurrentElement();
    canvas->Invalidate();
    // Shift on an unselected node has just cleared the contour, so there is nothing to drag and
    // the press is not passed on.
    if (shift && onNode && !nodeWasSelected) {
      SendChanged();
      return 1;
    }
    OnLButtonDown(flags | kReissuedPress, point);
    return 1;
  }
  // Another master's outline: that master becomes the current one.
  if (g->layers > 1) {
    const int32_t master =
        HitTestOtherLayers(g, Params(), AfxGetOptionsOrDefaults().EditHitDistance, ToDevicePacked(point), nullptr);
    if (master >= 0) {
      if (AFXHost* frame = canvas->Frame()) frame->SendMessage(kMsgFrameRequest, 3, master);
      return 1;
    }
  }
  if (DoubleClickBeside(flags, point)) return 1;
  // The last resort: in filled view, a double click inside a contour reports the glyph itself as
  // the element.
  if (!command && (canvas->viewFlags & kViewFilled) && ContourAt(point) >= 0) SendElement(kElementGlyph, 0);
  return 1;
}

// Tries the mask, the background image, the group members and the neighbours in that order, and
// the first match takes the click. Returns true when one did.
bool EDITTOOL::DoubleClickBeside(uint32_t flags, uint32_t point) {
  GLYPH* g = canvas->glyph;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  AFXHost* frame = canvas->Frame();
  const int layer = std::max(canvas->drawParams.layer, 0);
  const uint32_t f = ToFont(point);
  // The mask's outline: the mask and the outline trade places.
  if (o.EditDoubleClickMask && g->mask && g->mask->nodeCount > 0 && (canvas->viewFlags & kViewMask) &&
      !Locked(kLockMask)) {
    // The hit test works on a glyph, so the mask's nodes are copied into a temporary one.
    GLYPH shape(g->mask->layers);
    shape.CopyNodes(g->mask);
    // The mask may have fewer layers than the glyph: with layer 3 current and 2 layers in the
    // mask, layer 1 is tested.
    DRAWPARAMS p(std::min(layer, shape.layers - 1), nullptr, kViewNodes, &canvas->viewMap);
    p.preferences = &o;
    if (HitTest(&shape, &p, o.EditHitDistance, ToDevicePacked(point), kHitNodes | kHitSegments, nullptr, nullptr, -1) >=
        0) {
      if (frame) frame->SendMessage(kMsgCommand | ID_ACTION_EXCHANGEMASK, 0, 0);
      return true;
    }
  }
  // The background image's rectangle: the image tool.
  if (o.EditDoubleClickBitmap && g->image.HasContent() && (canvas->viewFlags & kViewBackground)) {
    const int16_t* r = g->image_rect;
    const int32_t x = PackedX(f), y = PackedY(f);
    // The corners may be stored in either order, so they are sorted per axis; with r = {100, 700,
    // 500, 0}, y may run from 0 to 700. The edges count as inside.
    if (x >= std::min(r[0], r[2]) && x <= std::max(r[0], r[2]) && y >= std::min(r[1], r[3]) &&
        y <= std::max(r[1], r[3])) {
      SendPanels(kPanelsBitmapTool, 0);
      return true;
    }
  }
  // The group members drawn beside (or over) the glyph: a double click on
  // one opens it.
  if (const int32_t member = GroupMemberAt(point); member >= 0) {
    SendToMainWindow(kMsgSelectGlyph, WPARAM(member), 0);
    return true;
  }
  // The neighbours: each stands in the band of its own advance beside the
  // glyph. A double click opens it; with Option another glyph is chosen to
  // stand there.
  const int side = NeighbourAt(f);
  if (side < 0) return false;
  if (OptionDown(flags))
    ChooseNeighbour(side);
  else
    OpenNeighbour(side);
  return true;
}

// The group member under a canvas point, as it was drawn last: inside its
// outline when the canvas fills outlines and the members are filled, else
// on its outline. Its glyph index, or -1.
int32_t EDITTOOL::GroupMemberAt(uint32_t point) const {
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  if (!(canvas->viewFlags & kViewGroup) || !o.GroupDoubleClick || !canvas->font) return -1;
  FONT* font = canvas->font;
  const int layer = std::max(canvas->drawParams.layer, 0);
  const bool byFill = canvas->BesideFillOpacity() > 0;
  // Members and offsets are parallel lists read with one index, so the shorter one sets the end.
  const size_t count = std::min(canvas->groupMembers.size(), canvas->groupOffsets.size());
  for (size_t k = 0; k < count; ++k) {
    const int32_t index = canvas->groupMembers[k];
    // An index outside the font is skipped and the search goes on.
    const GLYPH* member = index >= 0 && index < font->GlyphCount() ? font->GetGlyph(index) : nullptr;
    if (!member) continue;
    // Its components count as its outline.
    GLYPH shape(*member);
    // This step and Decompose work on the copy, so the font's own glyph keeps its components.
    canvas->AsGroupMemberShape(&shape);
    if (shape.components && shape.components->count) shape.Decompose(font->glyphs, 0);
    // The member is tested in its own coordinates. Shifting the origin of a copied view map by the
    // member's offset puts the test where the member was drawn and leaves the canvas's map alone.
    VIEWMAP shifted = canvas->viewMap;
    shifted.originX += canvas->groupOffsets[k].h;
    shifted.originY += canvas->groupOffsets[k].v;
    DRAWPARAMS p(std::min(layer, shape.layers - 1), nullptr, kViewNodes, &shifted);
    p.preferences = &o;
    const uint32_t device = ToDevicePacked(point);
    bool hit;
    if (byFill) {
      const LONGPOINT f = shifted.ToFontXY(CanvasH(point), CanvasV(point));
      hit = ContourContaining(&shape, p.layer, PackShortPoint(int32_t(f.x), int32_t(f.y))) >= 0;
    } else {
      hit = HitTest(&shape, &p, o.EditHitDistance, device, kHitNodes | kHitSegments, nullptr, nullptr, -1) >= 0;
    }
    if (hit) return index;
  }
  return -1;
}

// The neighbour standing under a font point: each stands in the band of
// its own advance beside the glyph. 0 left, 1 right, -1 none.
int EDITTOOL::NeighbourAt(uint32_t fontPoint) const {
  if (!(canvas->viewFlags & kViewNeighbours) || !canvas->font) return -1;
  const int layer = std::max(canvas->drawParams.layer, 0);
  for (int side = 0; side < 2; ++side) {
    const GLYPH* other = nullptr;
    const int32_t origin = canvas->NeighbourOrigin(side, &other);
    if (!other) continue;
    const int32_t width = PackedX(other->GetAdvance(std::min(layer, other->layers - 1), nullptr));
    const int32_t x = PackedX(fontPoint);
    // The band includes its left edge and not its right: origin 500 and width 300 cover 500 to
    // 799. A neighbour without advance cannot be hit, and the left one is tried first.
    if (width > 0 && x >= origin && x < origin + width) return side;
  }
  return -1;
}

void EDITTOOL::OpenNeighbour(int side) {
  const int32_t index = side == 0 ? canvas->leftNeighbourIndex : canvas->rightNeighbourIndex;
  if (index < 0) return;
  SendToMainWindow(kMsgSelectGlyph, WPARAM(index), 0);
}

// The find-glyphs dialog, picking only: the glyph found becomes the
// neighbour on that side in the program's table (and so for every font).
void EDITTOOL::ChooseNeighbour(int side) {
  FONT* font = canvas->font;
  NEIGHBORS* table = NEIGHBORS::global;
  // The table is keyed by glyph name, so a glyph without a name can have no entry.
  if (!table || !canvas->glyph->name) return;
  CGetGlyphDlg dialog(canvas->Frame());
  dialog.font = font;
  dialog.mayCreate = false;
  // No tool takes the canvas's events while the dialog runs.
  TOOL* saved = canvas->currentTool;
  canvas->SetCurrentTool(nullptr);
  const int32_t answer = dialog.DoModal();
  canvas->SetCurrentTool(saved);
  // Other events can run while the dialog is open, so the table, glyph, font and name are checked
  // anew before use.
  table = NEIGHBORS::global;
  if (!table || !canvas->HasGlyph() || canvas->font != font || !canvas->glyph->name) return;
  // Any answer but 900, or an index outside the font, leaves the table unchanged.
  if (answer != 900 || dialog.found < 0 || dialog.found >= font->GlyphCount()) return;
  const GLYPH* chosen = font->GetGlyph(dialog.found);
  if (!chosen || !chosen->name) return;
  const char* name = canvas->glyph->name;
  int entry = table->Find(name);
  if (entry < 0) {
    // A new entry starts with both sides empty, so the side not chosen stays without a name. The
    // entry is then reached by index, as push_back may move the others.
    table->entries.push_back(NEIGHBORS::ENTRY{name, "", ""});
    entry = int(table->entries.size()) - 1;
  }
  (side == 0 ? table->entries[size_t(entry)].left : table->entries[size_t(entry)].right) = chosen->name;
  canvas->BuildNeighbours();
  canvas->Invalidate();
}

// ---- Meter values ----------------------------------------------------------------

int32_t EDITTOOL::GetMeterInfo(int32_t* value1, int32_t* value2, char* text1, char* text2) {
  // Fills the meter and also sends the frame a fuller METERINFO. Returns 12 when the two texts
  // were written and 3 when the two values were; without a node to show, the base class answers.
  if (!canvas->HasGlyph()) return TOOL::GetMeterInfo(value1, value2, text1, text2);
  GLYPH* g = canvas->glyph;
  METERINFO info;
  info.originX = g->rpoint[0];
  info.originY = g->rpoint[1];
  if (tracking) {
    info.x = PackedX(dragPoint);
    info.y = PackedY(dragPoint);
    info.dx = PackedX(dragPoint) - PackedX(startPoint);
    info.dy = PackedY(dragPoint) - PackedY(startPoint);
    // A drag from (100, 100) to (130, 140) gives dx 30, dy 40, length 50 and an angle of about
    // 53.1 degrees. With no movement the angle is set to 0.
    info.length = std::hypot(double(info.dx), double(info.dy));
    info.angle = info.dx || info.dy ? std::atan2(double(info.dy), double(info.dx)) * 180.0 / M_PI : 0.0;
    info.fields = 63;
    SendMeter(canvas, &info);
    // Dragging something that was already selected shows the distance moved; otherwise the
    // position is shown.
    if (grabbedWasSelected) {
      if (text1) std::snprintf(text1, kMeterTextSize, "DX: %i", info.dx);
      if (text2) std::snprintf(text2, kMeterTextSize, "DY: %i", info.dy);
      return 12;
    }
    if (value1) *value1 = info.x;
    if (value2) *value2 = info.y;
    return 3;
  }
  // At rest: the only selected node, else the current one.
  int32_t shown = -1, selected = 0;
  for (int i = 0; i < g->nodeCount && selected < 2; ++i) {
    if (!g->GetNode(i)->IsSelected()) continue;
    shown = i;
    ++selected;
  }
  // With no node or several selected, the current element decides.
  if (selected != 1) {
    // A segment as current element shows no node.
    shown = g->handle == 3 ? -1 : g->currentNode;
  }
  if (shown < 0 || shown >= g->nodeCount) return TOOL::GetMeterInfo(value1, value2, text1, text2);
  const int layer = std::max(canvas->drawParams.layer, 0);
  const bool over = MouseOverCanvas();
  const uint32_t mouse = MouseCanvasPoint();
  const uint32_t pointer = ToFont(mouse);
  const uint32_t at = g->GetNode(shown)->GetPoint(0, layer, g->layers);
  info.x = PackedX(at);
  info.y = PackedY(at);
  // 3 goes with x and y alone; 63 is used when dx, dy, length and angle are filled as well, which
  // here needs the mouse over the canvas.
  info.fields = 3;
  if (over) {
    // At rest the distance runs from the pointer to the node, whereas in a drag it runs from the
    // start to the dragged point.
    info.dx = PackedX(at) - PackedX(pointer);
    info.dy = PackedY(at) - PackedY(pointer);
    info.length = std::hypot(double(info.dx), double(info.dy));
    info.angle = info.dx || info.dy ? std::atan2(double(info.dy), double(info.dx)) * 180.0 / M_PI : 0.0;
    info.fields = 63;
  }
  SendMeter(canvas, &info);
  // The two plain values are the pointer's position; the node's own goes out in the METERINFO.
  if (value1) *value1 = PackedX(pointer);
  if (value2) *value2 = PackedY(pointer);
  return 3;
}

// ---- Element menus ---------------------------------------------------------------

namespace {

// The submenu of the tools menu for an element kind, -1 for none.
int32_t ElementSubmenu(int32_t kind) {
  switch (kind) {
    case kElementNode:
      return 0;
    case kElementSelection:
      return 2;
    case kElementHGuide:
    case kElementVGuide:
      return 3;
    case kElementHHint:
    case kElementVHint:
      return 4;
    case kElementSidebearing:
    case kElementAdvance:
    case kElementBaseline:
    case kElementVAdvance:
    case kElementVOrigin:
    case kElementFontLine:
      return 5;
    case kElementHLink:
    case kElementVLink:
      return 6;
    case kElementFontHGuide:
    case kElementFontVGuide:
      return 7;
    case kElementAnchor:
      return 8;
    case kElementComponent:
      return 9;
    case kElementLeftNeighbour:
    case kElementRightNeighbour:
      return 10;
    // RequestElementMenu takes -1 as a sign to ask for no menu.
    default:
      return -1;
  }
}

}  // namespace

// Decides what a right press means. True says the tool has dealt with it, by a menu request or by
// the position tool; false leaves it to the caller.
bool EDITTOOL::WantsRightButton(uint32_t flags, uint32_t point) {
  if (!canvas->HasGlyph()) return false;
  GLYPH* g = canvas->glyph;
  if (OptionDown(flags) && ShiftDown(flags)) return true;
  // The outline is caught from half as far again as usual: a distance of 4 becomes 6, and 5
  // becomes 7.5, rounded to 8.
  const int tol = int(std::lround(1.5 * AfxGetOptionsOrDefaults().EditHitDistance));
  int part = -1;
  // 1.0 stands for the node itself; any other value after the test means a place along the
  // segment.
  double t = 1.0;
  const int hit = HitTest(g, Params(), tol, ToDevicePacked(point), kHitNodes | kHitSegments, &part, &t, -1);
  menuPoint = point;
  menuElementKind = 0;
  const bool outlineLocked = Locked(kLockOutline);
  const bool selected = hit >= 0 && IsElementSelected(hit, std::max(part, 0), t);
  // With Command, or on an unselected segment, the press shows the
  // position under the mouse until the button comes up.
  if ((!outlineLocked && hit >= 0 && !selected && t != 1.0) || CommandDown(flags)) {
    canvas->SetCurrentTool(new POSITIONTOOL(canvas, this, flags, point));
    return true;
  }
  menuElementIndex = hit;
  if (!outlineLocked && hit >= 0) {
    // With Option, a press that misses the outline still gets the selection's menu. The index is
    // then -1, so RequestElementMenu changes no current node.
    menuElementKind = selected ? kElementSelection : kElementNode;
  } else if (!outlineLocked && OptionDown(flags) && g->IsAnySelected()) {
    menuElementKind = kElementSelection;
  } else {
    int32_t kind = 0, index = -1;
    if (!MenuElementAt(point, &kind, &index)) return false;
    menuElementKind = kind;
    menuElementIndex = index;
    if (kind == kElementLeftNeighbour || kind == kElementRightNeighbour) {
      // A neighbour is no element of the glyph: nothing is selected, the
      // menu is asked for at once.
      menuSubject = kind;
      TOOLMENUREQUEST request;
      request.point = menuPoint;
      request.submenu = ElementSubmenu(kind);
      request.menu = IDR_TOOLSMENU;
      request.own = 0;
      if (AFXHost* frame = canvas->Frame()) frame->SendMessage(kMsgFrameRequest, 2, reinterpret_cast<LPARAM>(&request));
      return true;
    }
  }
  RequestElementMenu();
  return true;
}

// The element other than the outline under a right press, in the order the
// element menus take them; false when there is none.
bool EDITTOOL::MenuElementAt(uint32_t point, int32_t* kind, int32_t* index) {
  // The first kind hit wins, so the order of the blocks is the priority. Locked kinds are passed
  // over, which lets a press reach what lies below them.
  GLYPH* g = canvas->glyph;
  FONT* font = canvas->font;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const int tol = o.EditHitDistance;
  const uint32_t view = canvas->viewFlags;
  DRAWPARAMS* p = Params();
  const uint32_t device = ToDevicePacked(point);
  const int32_t v = CanvasV(point);
  const int master = std::max(canvas->drawParams.layer, 0);
  // The outputs are written here and nowhere else, so they keep the caller's values when nothing
  // is hit.
  auto found = [&](int32_t k, int32_t i) {
    *kind = k;
    *index = i;
    return true;
  };
  // Compares in device rows, so the reach is the same at any zoom: with the press at row 200, a
  // line at row 204 is hit and one at 205 is not.
  auto nearRow = [&](int32_t value) { return std::abs(canvas->viewMap.ToDeviceY(value) - v) <= 4; };
  if (g->components && g->components->count && !Locked(kLockComponents)) {
    const int32_t c = HitComponent(point);
    if (c >= 0) return found(kElementComponent, c);
  }
  if ((view & kViewOpenType) && !Locked(kLockOpenType)) {
    const int32_t a = p->HitTestAnchor(g, tol, device);
    if (a >= 0) return found(kElementAnchor, a);
  }
  if (!Locked(kLockGuides)) {
    // The glyph's guides come before the font's. The font's set is left out when the template is
    // locked or there is no font.
    GLYPHGUIDES* sets[2] = {g->guides, Locked(kLockTemplate) || !font ? nullptr : font->guides};
    for (int set = 0; set < 2; ++set) {
      if (!sets[set]) continue;
      for (int dir = 1; dir <= 2; ++dir) {
        const int i = sets[set]->HitTestGuide(*p, device, 4, dir, nullptr);
        if (i >= 0)
          return found(set == 0 ? (dir == 1 ? kElementHGuide : kElementVGuide)
                                : (dir == 1 ? kElementFontHGuide : kElementFontVGuide),
                       i);
      }
    }
  }
  if (g->hints && !g->maskShown && !Locked(kLockHints)) {
    for (int dir = 1; dir <= 2; ++dir) {
      int edge = 0;
      const int i = g->hints->HitTestHint(*p, device, tol, dir, &edge, nullptr);
      if (i >= 0) return found(dir == 1 ? kElementHHint : kElementVHint, i);
    }
    for (int dir = 1; dir <= 2; ++dir) {
      int edge = 0;
      const int i = g->hints->HitTestLink(g, *p, device, tol, dir, &edge, nullptr);
      if (i >= 0) return found(dir == 1 ? kElementHLink : kElementVLink, i);
    }
  }
  if ((view & kViewMetrics) && !Locked(kLockMetrics)) {
    const int mask = p->HitTestMetrics(g, tol, device, 0);
    // Several bits may be set at once and the sidebearing bits come first: a mask of 6 gives
    // sidebearing 2, not the baseline.
    if (mask & 3) return found(kElementSidebearing, (mask & 2) ? 2 : 1);
    if (mask & 4) return found(kElementBaseline, 0);
    if (mask & 16) return found(kElementVOrigin, 0);
    if (mask & 8) return found(kElementVAdvance, 0);
  }
  const bool fontLines = font && (view & kViewVMetrics) && !Locked(kLockVMetrics);
  if (fontLines) {
    // The code of the line doubles as the element index; 0 is left for the measurement line below.
    for (int code = 2; code <= 5; ++code)
      if (nearRow(GetMetricLine(*font, master, code))) return found(kElementFontLine, code);
    if (o.EditShowMeasurementLine && nearRow(font->measurement)) return found(kElementFontLine, 0);
  }
  const int side = NeighbourAt(ToFont(point));
  if (side >= 0) return found(side == 0 ? kElementLeftNeighbour : kElementRightNeighbour, 0);
  return false;
}

void EDITTOOL::RequestElementMenu() {
  const int32_t kind = menuElementKind;
  const int32_t submenu = ElementSubmenu(kind);
  if (submenu < 0) return;
  GLYPH* g = canvas->glyph;
  // Read before SetHandle below, which would otherwise make a current node look as if it had been
  // there all along.
  const bool hadCurrent = g->currentNode >= 0;
  menuPending = 1;
  if (kind == kElementNode || kind == kElementSelection) {
    GLYPH* glyph = canvas->glyph;
    // A selection menu can come with index -1; the current node then stays as it is.
    if (menuElementIndex >= 0 && menuElementIndex < glyph->nodeCount) {
      DRAWPARAMS* p = Params();
      p->EmptyRect();
      glyph->SetHandle(p, menuElementIndex, 0, true);
      canvas->InvalidateEditRect();
    }
  }
  // Paints the new current node at once, so it shows before the menu is asked for.
  canvas->UpdateWindow();
  if (kind == kElementNode && hadCurrent) SendElement(kElementNodePoint, menuElementIndex);
  TOOLMENUREQUEST request;
  request.point = menuPoint;
  request.submenu = submenu;
  request.menu = IDR_TOOLSMENU;
  request.own = 0;
  if (AFXHost* frame = canvas->Frame()) frame->SendMessage(kMsgFrameRequest, 2, reinterpret_cast<LPARAM>(&request));
}

void EDITTOOL::OnSpace(int32_t value) {
  GLYPH* g = canvas->HasGlyph() ? canvas->glyph : nullptr;
  // Without a valid current node there is nothing to open a menu on, and the base class handles
  // the command.
  if (!g || g->currentNode < 0 || g->currentNode >= g->nodeCount) {
    TOOL::OnSpace(value);
    return;
  }
  const int layer = std::max(canvas->drawParams.layer, 0);
  const int32_t node = g->currentNode;
  const NODE* n = g->GetNode(node);
  uint32_t at = 0;
  // A segment has no point of its own, so the menu stands at its middle; otherwise it stands at
  // the current point, or at the node if the handle is out of range.
  if (g->handle == 3)
    at = g->PointOnSegment(layer, nullptr, node, 0, 0.5);
  else
    at = n->GetPoint(g->handle < n->PointCount() ? g->handle : 0, layer, g->layers);
  menuElementKind = kElementNode;
  menuElementIndex = node;
  // The menu point is in canvas coordinates, as after a right press, so the font position goes
  // through the view map first.
  menuPoint = PackCanvasPoint(canvas->viewMap.ToDeviceX(PackedX(at)), canvas->viewMap.ToDeviceY(PackedY(at)));
  RequestElementMenu();
}
