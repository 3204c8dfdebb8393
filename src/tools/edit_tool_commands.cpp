// The contour editing tool's commands: those of its element menus (node,
// selection, guide, hint, link, component, anchor and neighbour menus) and
// the edit-mode commands the frame passes on, with the states the menus
// show. The element a menu command concerns is menuSubject with
// menuElementIndex; the states, asked while the menu is built, read
// menuElementKind.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/view_transform.h"
#include "framework/afx_host.h"
#include "framework/commands/command_ids.h"
#include "framework/commands/command_rows.h"
#include "framework/settings/options.h"
#include "geometry/boolean/glyph_overlap.h"
#include "geometry/contours/contour_cuts.h"
#include "geometry/contours/contour_direction.h"
#include "geometry/contours/segment_conversion.h"
#include "geometry/contours/start_nodes.h"
#include "geometry/editing/node_operations.h"
#include "geometry/stroking/offset_paths.h"
#include "model/font/font.h"
#include "model/font/tt_info.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/ot_glyph_data.h"
#include "model/glyph/seac_data.h"
#include "tools/edit_tool.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/parallel_dialog.h"

namespace {

// Messages to the main frame.
constexpr int32_t kPanelAnchorView = 2013;
// Sent with the canvas's frame after an anchor is added at a node or deleted; kPanelAnchorView
// goes out with 0 when the anchor display is switched on.
constexpr int32_t kPanelAnchors = 2015;

// The edit modes of the mode commands, in the order of kModeCommands.
constexpr struct {
  uint32_t id;
  int32_t mode;
} kModeCommands[] = {
    {ID_IC_EDIT, kEditModeEdit},          {ID_IC_CORNER, kEditModeAddCorner}, {ID_IC_CURVE, kEditModeAddCurve},
    {ID_IC_TANGENT, kEditModeAddTangent}, {ID_IC_DRAW, kEditModeDraw},        {ID_IC_ERASE, kEditModeKnife},
    {ID_IC_ERASER, kEditModeEraser},      {ID_MAGIC, kEditModePick},          {ID_IC_SCALE, kEditModeScale},
    {ID_IC_ROTATE, kEditModeRotate},      {ID_IC_SLANT, kEditModeSlant}};

// The answer -1 marks an id that is no mode command. GetModeState and OnCommand test the sign, so
// the modes in the table must not be negative.
int32_t ModeOfCommand(uint32_t id) {
  for (const auto& m : kModeCommands)
    if (m.id == id) return m.mode;
  return -1;
}

// The anchor colours of ID_ACOLOR_RED to ID_ACOLOR_CYAN.
constexpr uint16_t kAnchorColours[5] = {1, 80, 170, 210, 130};

// The main window is asked on each call and nothing is kept here; without a main window the answer
// is 0.
LRESULT CurrentFontIndex() {
  AFXHost* main = AfxGetMainWnd();
  return main ? main->SendMessage(kMsgQueryCurrentFontIndex, 0, 0) : 0;
}

// A selection counts as a node kind, so DeleteElement treats it like a single node and works with
// the menu's index.
bool IsNodeKind(int32_t kind) { return kind == kElementNode || kind == kElementNodePoint || kind == kElementSelection; }
bool IsGlyphGuideKind(int32_t kind) { return kind == kElementHGuide || kind == kElementVGuide; }
bool IsFontGuideKind(int32_t kind) { return kind == kElementFontHGuide || kind == kElementFontVGuide; }
bool IsHintKind(int32_t kind) { return kind == kElementHHint || kind == kElementVHint; }
bool IsLinkKind(int32_t kind) { return kind == kElementHLink || kind == kElementVLink; }
// 1 horizontal, 2 vertical, for the guide, hint and link kinds.
int32_t DirectionOf(int32_t kind) {
  // Every kind not named here gives 2, a node or component as well, so the kind has to be checked
  // before the direction is used.
  return kind == kElementHGuide || kind == kElementFontHGuide || kind == kElementHHint || kind == kElementHLink ? 1 : 2;
}

// A node's type describes the segment that ends at it, so the node and its successor are looked
// at. The successor must lie in the same contour: with a contour ending at node 7, asking for 7
// tests node 7 alone, not the first node of the next contour.
bool HasCurveAt(const GLYPH* g, int32_t i) {
  if (g->GetNode(i)->Type() == nCURVE) return true;
  return i + 1 <= g->GetContourEnd(i) && g->GetNode(i + 1)->Type() == nCURVE;
}

// Turning a node into a corner: the smooth and fixed marks go, so its
// control points move independently. With apply 0 only whether that would
// change anything.
int32_t MakeCorner(GLYPH* g, int32_t i, bool apply) {
  // CornerEnabled asks with apply false and Corner runs with apply true, so state and command
  // share one test.
  NODE* n = g->GetNode(i);
  if (n->Alignment() == nSHARP) return 0;
  if (apply) n->SetAlignment(nSHARP);
  return 1;
}

// Every selected node, from the last to the first (so that an operation
// that inserts nodes leaves the indices still to come alone).
std::vector<int32_t> SelectedNodesBackwards(const GLYPH* g) {
  std::vector<int32_t> out;
  for (int32_t i = g->nodeCount - 1; i >= 0; --i)
    if (g->GetNode(i)->IsSelected()) out.push_back(i);
  return out;
}

// The guide record of the kind (glyph or font guides) and its list.
GLYPHGUIDES* GuidesOf(GLYPH* g, FONT* f, int32_t kind) {
  // The result may be null. Guide and DeleteElement test for that; GuideCommand relies on
  // GuideEnabled having found the guide before the run.
  if (IsGlyphGuideKind(kind)) return g->guides;
  if (IsFontGuideKind(kind)) return f ? f->guides : nullptr;
  return nullptr;
}

void RemoveGuide(GLYPHGUIDES* guides, int32_t dir, int32_t i) {
  EXARRAY<SHINT>* list = guides->Guides(dir);
  EXARRAY<GUIDENAME*>& names = dir == 1 ? guides->hnames : guides->vnames;
  // Names pair with guides by index, but the name list may be the shorter one. The name is freed
  // and taken out together with its guide, else the later names would slide onto the wrong guides.
  if (i < names.count) {
    delete names.data[i];
    names.RemoveAt(i, 1, false);
  }
  list->RemoveAt(i, 1, false);
}

// Appends guide i of `from` to `to` (with its name), its values spread over
// the layers of `to`; slopes negated and positions given by `place` when
// set. The index of the new guide.
template <class Place>
int32_t CopyGuide(const GLYPHGUIDES* from, int32_t fromDir, int32_t i, GLYPHGUIDES* to, int32_t toDir, Place place) {
  // The data holds one value per layer for each guide in turn: with 2 layers, guide 3 starts at
  // value 6.
  const SHINT* src = from->Guides(fromDir)->data + size_t(i) * size_t(from->layers);
  // The values are gathered before AddGuide is called, because an orthogonal guide is added to the
  // very list it is read from and src points into that list's data.
  std::vector<SHINT> values(size_t(std::max(to->layers, 1)));
  // When the target has more layers than the source, the last source layer is repeated: from 2
  // layers to 4, the layers read are 0, 1, 1, 1.
  for (int l = 0; l < to->layers; ++l) values[size_t(l)] = place(src[std::min(l, from->layers - 1)]);
  const int32_t added = to->AddGuide(toDir, values.data());
  const EXARRAY<GUIDENAME*>& fromNames = fromDir == 1 ? from->hnames : from->vnames;
  EXARRAY<GUIDENAME*>& toNames = toDir == 1 ? to->hnames : to->vnames;
  // The name is duplicated rather than shared, since the conversion to a font guide removes the
  // source guide and frees its name straight afterwards.
  if (i < fromNames.count && fromNames.data[i] && added < toNames.count)
    toNames.data[added] = new GUIDENAME(*fromNames.data[i]);
  return added;
}

}  // namespace

// ---- States ---------------------------------------------------------------------

void EDITTOOL::GetModeState(uint32_t id, bool* enabled, bool* checked) {
  // Ids that are not in kModeCommands are left to the base class.
  const int32_t mode = ModeOfCommand(id);
  if (mode < 0) return TOOL::GetModeState(id, enabled, checked);
  const bool locked = Locked(kLockOutline);
  // Asking for a state can change the mode: once the outline is locked, a canvas in any mode but
  // edit or pick is put back to edit here, so the check mark below already shows the new mode.
  if (locked && canvas->editToolMode != kEditModeEdit && canvas->editToolMode != kEditModePick) {
    canvas->editToolMode = kEditModeEdit;
    ShowCursor();
  }
  // With a locked outline edit is the one mode offered. Pick may stay the current mode and be
  // checked, though its command is disabled.
  if (enabled) *enabled = mode == kEditModeEdit || !locked;
  if (checked) *checked = canvas->editToolMode == mode;
}

void EDITTOOL::GetOptionState(uint32_t id, bool* enabledOut, bool* checkedOut) {
  // These defaults stand for a command without a row, as CommandState then leaves both values
  // alone. Without a glyph CommandState is not reached, because its context reads the glyph.
  bool enabled = true, checked = false;
  if (!canvas->HasGlyph())
    enabled = false;
  else
    CommandState(id, menuElementKind, &enabled, &checked);
  if (enabledOut) *enabledOut = enabled;
  if (checkedOut) *checkedOut = checked;
}

// ---- Execution ------------------------------------------------------------------

void EDITTOOL::OnCommand(uint32_t id, int32_t) {
  // Commands are ignored while the tool is tracking, so the glyph is not changed by one in the
  // middle of that.
  if (tracking) return;
  // A popup still pending is handled first, before the menu's subject is read below.
  if (menuPending) OnMenuPopup();
  // Kept for the test at the end, since the mode may change below.
  const int32_t modeAtEntry = canvas->editToolMode;
  CEditWnd* view = canvas;
  const int32_t mode = ModeOfCommand(id);
  if (mode >= 0) {
    canvas->editToolMode = mode;
    if (mode == kEditModeDraw) drawnHandle = 0;
  } else if (canvas->HasGlyph()) {
    // The state is worked out again for the run, this time with menuSubject, because the element
    // may have changed since the menu was built. The run functions count on this test for their
    // index and null checks.
    bool enabled = true, checked = false;
    CommandState(id, menuSubject, &enabled, &checked);
    // A command whose element has gone does nothing.
    if (enabled && RunCommand(id)) return;  // the tool may be gone
  }
  // Leaving draw mode repaints the view; a change between two other modes does not repaint here.
  if (modeAtEntry == kEditModeDraw && view->editToolMode != modeAtEntry) view->Invalidate();
}

// The undo step, the glyph redrawn and the change announced.
void EDITTOOL::Done() {
  // PostUndo is not called here: callers post the step before their first change and come here
  // when the glyph is complete again.
  canvas->Invalidate();
  SendChanged();
}

// For this call the value sent along is the canvas pointer, where the element kinds of the menus
// send an index.
void EDITTOOL::SendCanvasElement(int32_t kind) { SendElement(kind, reinterpret_cast<intptr_t>(canvas)); }

// ---- The element menus' commands ---------------------------------------------------

// What a menu question or run concerns: the element of the menu (kind and
// index) on the shown glyph, and whether that element is a node, selected.
struct EDITTOOL::MenuCommands {
  struct Context {
    // The glyph must exist, as its node count is read at once; GetOptionState and OnCommand both
    // check HasGlyph first. The kind is handed in because states and runs take it from different
    // members, while the index comes from menuElementIndex for both.
    Context(EDITTOOL* t, int32_t elementKind)
        : tool(t),
          g(t->canvas->glyph),
          f(t->canvas->font),
          kind(elementKind),
          index(t->menuElementIndex),
          node(index >= 0 && index < g->nodeCount ? index : -1),
          selected(node >= 0 && g->GetNode(node)->IsSelected()),
          layer(std::max(t->canvas->drawParams.layer, 0)) {}
    // Members are initialised in the order they are declared here: node reads g and index, and
    // selected reads g and node. Moving one of them up would make it read values not yet set.
    EDITTOOL* tool;
    GLYPH* g;
    FONT* f;
    int32_t kind;
    int32_t index;
    int32_t node;  // the index when it names a node, else -1
    // Fixed when the context is built, so after a run it still tells whether the command was meant
    // for the whole selection.
    bool selected;
    // Raised to 0 but not limited to the layers of a guide list, which may have fewer; Guide
    // limits it itself.
    int32_t layer;
    // For a run: the drawing parameters, taken before it starts.
    DRAWPARAMS* p = nullptr;
    // Set by a run after which the tool may no longer exist.
    bool toolGone = false;
  };
  using Row = CommandRow<Context>;
  static const Row kRows[];

  // ---- states
  static bool OnNode(Context& c, uint32_t) { return c.node >= 0; }
  static bool Selected(Context& c, uint32_t) { return c.selected; }
  static bool ContourSelected(Context& c, uint32_t) { return c.node >= 0 && c.g->IsContourFullySelected(c.index); }
  // For a selected node the command is offered without looking at the other selected nodes; for a
  // single node a curve has to meet it.
  static bool ConnectionEnabled(Context& c, uint32_t) {
    return c.node >= 0 && (c.selected || HasCurveAt(c.g, c.index));
  }
  // Both connection rows share this test. For a smooth node the smooth row compares true with true
  // and is checked, the sharp row compares true with false and is not. A selected node checks
  // neither, as the selection may be mixed.
  static bool ConnectionChecked(Context& c, uint32_t id) {
    return c.node >= 0 && !c.selected &&
           ((c.g->GetNode(c.index)->header & nSMOOTH) != 0) == (id == ID_NODE_CONNECTION_SMOOTH);
  }
  // Unlike the connection rows, this one asks for a curve at the menu's node even when that node
  // is selected.
  static bool FixedEnabled(Context& c, uint32_t) { return c.node >= 0 && HasCurveAt(c.g, c.index); }
  static bool FixedChecked(Context& c, uint32_t) {
    return c.node >= 0 && (c.g->GetNode(c.index)->header & nFIXEDBIT) != 0;
  }
  // For a single node this is a trial without change: a node that is already sharp leaves the
  // command disabled.
  static bool CornerEnabled(Context& c, uint32_t) {
    return c.node >= 0 && (c.selected || MakeCorner(c.g, c.index, false));
  }
  // The last argument 0 only asks whether there are handles to retract; Retract passes 1 to do it.
  static bool RetractEnabled(Context& c, uint32_t) {
    return c.node >= 0 && (c.selected || c.g->RetractHandles(c.tool->Params(), c.index, 3, 0) != 0);
  }
  static bool BreakEnabled(Context& c, uint32_t) {
    // OpenContourAt takes the index by pointer, so a copy is given and the context keeps its own.
    // Here 1 as the last argument asks and 0 in Break acts, the reverse of RetractHandles.
    int32_t i = c.index;
    return c.node >= 0 && OpenContourAt(c.g, c.tool->Params(), &i, 1) != 0;
  }
  static bool AlignEnabled(Context& c, uint32_t) {
    int32_t last = 0;
    // Aligning needs two selected nodes or more. The menu's own node plays no part.
    return c.g->CountSelected(&last) > 1;
  }
  // The guide the menu concerns, or null.
  static const SHINT* Guide(Context& c) {
    const GLYPHGUIDES* guides = GuidesOf(c.g, c.f, c.kind);
    const int32_t dir = DirectionOf(c.kind);
    if (!guides || c.index < 0 || c.index >= guides->Guides(dir)->count) return nullptr;
    // Guide 2 in a list of 3 layers, asked for layer 1, is value 2 * 3 + 1 = 7. A layer beyond the
    // list's last reads the last one.
    return &guides->Guides(dir)
                ->data[size_t(c.index) * size_t(guides->layers) + size_t(std::min(c.layer, guides->layers - 1))];
  }
  static bool GuideEnabled(Context& c, uint32_t id) {
    const SHINT* guide = Guide(c);
    if (!guide) return false;
    switch (id) {
      case ID_GUIDE_ALIGN:
        // The width of a guide holds its slope, so a guide with width 0 is straight already and
        // has nothing to align.
        return guide->width != 0;
      case ID_GUIDE_CREATEORTOGONAL:
      case ID_GUIDE_CONVERTTOGLOBAL:
        return IsGlyphGuideKind(c.kind);
      case ID_GUIDE_CREATELOCAL:
        return IsFontGuideKind(c.kind);
      default:  // the font's metrics from a horizontal font guide
        // A sloped guide has no single height that could serve as a metric, so it is refused.
        return c.kind == kElementFontHGuide && guide->width == 0;
    }
  }
  static bool HintEnabled(Context& c, uint32_t id) {
    GLYPHHINTS* hints = c.g->hints;
    const int32_t dir = DirectionOf(c.kind);
    // These two commands start from a link, the other three from a hint. When the kind of the
    // element does not match, the count below becomes 0 and the index test refuses the command.
    const bool linkRow = id == ID_HINT_CONVERTTOHINT || id == ID_LINK_REVERSE;
    const int32_t count = !hints                           ? 0
                          : linkRow && IsLinkKind(c.kind)  ? hints->LinkCount(dir)
                          : !linkRow && IsHintKind(c.kind) ? hints->HintCount(dir)
                                                           : 0;
    if (c.index < 0 || c.index >= count) return false;
    // The last argument false asks whether the conversion would work; HintOrLink passes true to
    // carry it out. SwapLinkEnds below is used the same way.
    if (id == ID_HINT_CONVERTTOLINK) return hints->ConvertHintToLink(c.g, c.index, dir, false);
    if (id == ID_HINT_DEFINESTEM) return c.tool->StemToDefine(dir, c.index, nullptr, nullptr);
    if (id == ID_LINK_REVERSE) return hints->SwapLinkEnds(c.index, dir, false);
    return true;
  }
  static bool ComponentEnabled(Context& c, uint32_t id) {
    // ComponentGlyph checks the index itself and answers null when it finds nothing, so it can be
    // called before the kind is known to be a component.
    const GLYPH* part = c.tool->ComponentGlyph(c.index);
    if (c.kind != kElementComponent || !c.g->components || c.index < 0 || c.index >= c.g->components->count)
      return false;
    // Centring reads the outline of the component's glyph, and ComponentCommand does not test that
    // glyph again.
    if (id == ID_SEACMENU_CENTER) return part != nullptr;
    // Copying first removes the glyph's own anchors, so a component without anchors would merely
    // empty the list.
    if (id == ID_SEACMENU_COPYANCHORS) return part && part->otdata && part->otdata->anchors.count > 0;
    return true;
  }
  // The kind is tested too, so an index that belongs to a node or a guide is not taken for an
  // anchor.
  static const OTANCHOR* Anchor(Context& c) {
    return c.kind == kElementAnchor && c.g->otdata && c.index >= 0 && c.index < c.g->otdata->anchors.count
               ? &c.g->otdata->anchors.data[c.index]
               : nullptr;
  }
  static bool AnchorEnabled(Context& c, uint32_t) { return Anchor(c) != nullptr; }
  static bool AnchorColourChecked(Context& c, uint32_t id) {
    const OTANCHOR* a = Anchor(c);
    // The colour ids must be consecutive and in the order of kAnchorColours: the red id gives
    // entry 0, which is 1, and the id after it gives entry 1, which is 80. AnchorColour uses the
    // same subtraction.
    return a && a->mark == kAnchorColours[id - ID_ACOLOR_RED];
  }
  static bool NeighbourEnabled(Context& c, uint32_t id) {
    EDITTOOL* t = c.tool;
    const bool neighbour = c.kind == kElementLeftNeighbour || c.kind == kElementRightNeighbour;
    const int32_t at = c.kind == kElementLeftNeighbour ? t->canvas->leftNeighbourIndex : t->canvas->rightNeighbourIndex;
    // A neighbour can be chosen while none is set; going to it needs an index of 0 or more.
    return neighbour && (id == ID_NEIGHBOUR_CHOOSE || at >= 0);
  }

  // ---- runs
  // The end of most node commands: the glyph redrawn, then the panel or
  // the node as the canvas's current element.
  static void FinishNode(Context& c, int32_t current) {
    // Called after the nodes have changed and before Done redraws the glyph.
    ClearEditProblems(c.g);
    c.tool->Done();
    if (c.selected)
      c.tool->SendCanvasElement(kElementCanvas);
    else if (current >= 0 && current < c.g->nodeCount)
      c.tool->SelectElement(kElementNodePoint, current, 0);
  }
  // The nodes a node command changes: the selected ones when the menu's
  // node is selected, last first, else that node.
  static std::vector<int32_t> Nodes(const Context& c) {
    // The list is built once, before the first change. Duplicating from the last node keeps the
    // smaller indices still in the list valid.
    return c.selected ? SelectedNodesBackwards(c.g) : std::vector<int32_t>{c.node};
  }
  static void Neighbour(Context& c, uint32_t id) {
    // OpenNeighbour and ChooseNeighbour take 0 for the left side and 1 for the right.
    const int side = c.kind == kElementLeftNeighbour ? 0 : 1;
    if (id == ID_NEIGHBOUR_GO)
      c.tool->OpenNeighbour(side);
    else
      c.tool->ChooseNeighbour(side);
    c.toolGone = true;  // another glyph may have replaced this tool's
  }
  static void SelectNode(Context& c, uint32_t) {
    EDITTOOL* t = c.tool;
    // Only the selection changes here, so the selection's own undo step is posted instead of the
    // full one used by the outline commands.
    t->PostSelectionUndo();
    c.g->GetNode(c.node)->ToggleSelected();
    t->canvas->Invalidate();
    t->SendChanged();
    t->SendCanvasElement(kElementCanvas);
  }
  static void SelectContour(Context& c, uint32_t) {
    DRAWPARAMS* p = c.p;
    // Read before the next line clears the selection. The contour is cleared in both cases so that
    // the toggle starts from an even state: a partly selected contour ends up fully selected, a
    // fully selected one ends up clear.
    const bool was = c.g->IsContourFullySelected(c.node);
    c.g->UnselectContour(p, c.node);
    if (!was) c.g->ToggleContourSelection(p, c.node);
    c.tool->Done();
    c.tool->SendCanvasElement(kElementNone);
  }
  static void Connection(Context& c, uint32_t id) {
    DRAWPARAMS* p = c.p;
    c.tool->PostUndo();
    for (const int32_t i : Nodes(c)) {
      NODE* n = c.g->GetNode(i);
      n->SetSmooth(id == ID_NODE_CONNECTION_SMOOTH);
      // Setting the mark alone would leave the handles at an angle, so a node made smooth is also
      // adjusted on all layers. Making it sharp needs no adjustment.
      if (id == ID_NODE_CONNECTION_SMOOTH) SmoothNodeAllLayers(c.g, p, i, 0);
    }
    FinishNode(c, c.node);
  }
  static void Fixed(Context& c, uint32_t) {
    c.tool->PostUndo();
    // Each node is flipped on its own, so a selection of fixed and free nodes has the two swapped
    // rather than made equal.
    for (const int32_t i : Nodes(c)) c.g->GetNode(i)->ToggleFixed();
    FinishNode(c, c.node);
  }
  static void Duplicate(Context& c, uint32_t) {
    c.tool->PostUndo();
    for (const int32_t i : Nodes(c)) c.g->DuplicateNode(c.p, i);
    FinishNode(c, c.node);
  }
  static void Corner(Context& c, uint32_t) {
    c.tool->PostUndo();
    for (const int32_t i : Nodes(c)) MakeCorner(c.g, i, true);
    FinishNode(c, c.node);
  }
  static void Retract(Context& c, uint32_t) {
    c.tool->PostUndo();
    for (const int32_t i : Nodes(c)) c.g->RetractHandles(c.p, i, 3, 1);
    FinishNode(c, c.node);
  }
  static void Convert(Context& c, uint32_t) {
    EDITTOOL* t = c.tool;
    GLYPH* g = c.g;
    DRAWPARAMS* p = c.p;
    t->PostUndo();
    // The current element is dropped before the conversion, which may add or remove nodes and
    // leave an old index pointing at another node.
    t->ResetCurrentElement();
    t->SendCanvasElement(kElementNone);
    int32_t i = c.node;
    // The type chooses the direction. A curve becomes a quadratic run, or a line if the glyph has
    // several layers or CommandDown(0) holds; an off-curve point has its run turned to cubic;
    // everything else becomes a curve. The menu's node alone is converted, even when it is
    // selected.
    const int type = g->GetNode(i)->Type();
    if (type == nCURVE) {
      if (g->layers == 1 && !t->CommandDown(0))
        SegmentToQuadratic(g, p, i);
      else
        g->CurveToLine(p, &i);
    } else if (type == nOFF) {
      QuadraticRunToCubic(g, p, i);
    } else {
      SegmentToCurve(g, p, &i, 0);
    }
    ClearEditProblems(g);
    t->Done();
  }
  static void Break(Context& c, uint32_t) {
    EDITTOOL* t = c.tool;
    t->PostUndo();
    t->SendCanvasElement(kElementNone);
    // A copy, because OpenContourAt takes the index by pointer.
    int32_t i = c.node;
    OpenContourAt(c.g, c.p, &i, 0);
    // The contour has been opened and its nodes may be numbered anew, so neither the selection nor
    // the current element is carried over.
    c.g->UnselectAll();
    t->ResetCurrentElement();
    ClearEditProblems(c.g);
    t->Done();
  }
  static void HintOrLink(Context& c, uint32_t id) {
    EDITTOOL* t = c.tool;
    GLYPH* g = c.g;
    const int32_t dir = DirectionOf(c.kind);
    const int32_t index = c.index;
    t->PostUndo();
    c.p->EmptyRect();
    // The id is the same for all four tests, so one of them at most applies. HintEnabled has
    // already checked that the hints exist and that the index fits the list concerned.
    if (id == ID_HINT_CONVERTTOLINK) g->hints->ConvertHintToLink(g, index, dir, true);
    if (id == ID_HINT_REVERSE) g->hints->ReverseHint(index, dir);
    if (id == ID_HINT_CONVERTTOHINT) g->hints->RemoveLink(g, index, dir);
    if (id == ID_LINK_REVERSE) g->hints->SwapLinkEnds(index, dir, true);
    // Hints and links may have moved between their lists, so the flags are brought up to date
    // before the redraw.
    g->UpdateHintReplaceFlags();
    t->ResetCurrentElement();
    t->Done();
    t->SendCanvasElement(kElementNone);
  }
  static void OpenComponent(Context& c, uint32_t) {
    // A component names its glyph by the index in the font, and the new window is asked for with
    // that index and the current font's.
    const int32_t target = c.g->components->data[c.index].index;
    const LRESULT font = CurrentFontIndex();
    SendToMainWindow(kMsgOpenNewGlyphWindow, WPARAM(target), font);
    c.toolGone = true;
  }
  static void NextPoint(Context& c, uint32_t id) {
    // Stepping is left to the key handler, so the menu and the keyboard move through the points in
    // the same way.
    c.tool->OnKeyDown(id == ID_VIEW_NEXTPOINT ? 121 : 116, 1, 0);
    // No key was really pressed, so the mark the handler may have left is cleared.
    c.tool->keyHandled = 0;
  }
  static void Cancel(Context& c, uint32_t) {
    // Closing a node's menu without a choice makes that node the current point again; other kinds
    // need nothing.
    if (c.node >= 0 && (c.kind == kElementNode || c.kind == kElementNodePoint))
      c.tool->SelectElement(kElementNodePoint, c.node, 0);
  }
  // The name field posts the undo step when a new name is kept: one step
  // for the rename, none for a field closed unchanged.
  static void RenameAnchor(Context& c, uint32_t) {
    if (c.kind == kElementAnchor) c.tool->canvas->BeginAnchorRename(c.index);
  }
  static void AnchorColour(Context& c, uint32_t id) {
    c.tool->PostUndo();
    // Nothing is tested here: AnchorEnabled found the anchor immediately before the run.
    c.g->otdata->anchors.data[c.index].mark = kAnchorColours[id - ID_ACOLOR_RED];
    c.tool->Done();
  }
  // The rows using this all require a node in range, so NodeOperation gets a valid index.
  static void NodeCommand(Context& c, uint32_t id) { c.tool->NodeOperation(id, c.node, c.kind); }
  static void Selection(Context& c, uint32_t id) { c.tool->SelectionCommand(id); }
  static void GuideRun(Context& c, uint32_t id) { c.tool->GuideCommand(id, c.kind, c.index); }
  static void FontMetric(Context& c, uint32_t id) { c.tool->FontGuideMetric(id, c.index); }
  static void Component(Context& c, uint32_t id) { c.tool->ComponentCommand(id, c.index); }
};

// The node commands need the menu's node; the others their element.
constexpr EDITTOOL::MenuCommands::Row EDITTOOL::MenuCommands::kRows[] = {
    {ID_NODE_SELECTNODE, SelectNode, OnNode, Selected},
    {ID_NODE_SELECTCONTOUR, SelectContour, OnNode, ContourSelected},
    {ID_NODE_CONNECTION_SMOOTH, Connection, ConnectionEnabled, ConnectionChecked},
    {ID_NODE_CONNECTION_SHARP, Connection, ConnectionEnabled, ConnectionChecked},
    {ID_NODE_CONNECTION_FIXED, Fixed, FixedEnabled, FixedChecked},
    {ID_NODE_DUPLICATENODE, Duplicate, OnNode},
    {ID_NODE_MAKECORNER, Corner, CornerEnabled},
    {ID_NODE_RETRACTBCP, Retract, RetractEnabled},
    {ID_NODE_CONVERT, Convert, OnNode},
    {ID_NODE_BREAK, Break, BreakEnabled},
    {ID_NODE_MAKEITFIRST, NodeCommand,
     [](Context& c, uint32_t) { return c.node >= 0 && c.g->GetContourStart(c.index) != c.index; }},
    {ID_NODE_MAKECONTOURFIRST, NodeCommand,
     [](Context& c, uint32_t) { return c.node >= 0 && c.g->GetContourIndex(c.index) != 0; }},
    {ID_NODE_DELETECONTOUR, NodeCommand, OnNode},
    {ID_NODE_REVERSECONTOUR, NodeCommand, OnNode},
    {ID_NODE_SUBSTRACTCONTOUR, NodeCommand, OnNode},
    {ID_NODE_CLOSECONTOUR, NodeCommand,
     [](Context& c, uint32_t) {
       // The open mark is kept on the first node of the contour, so it is looked up there and not
       // on the menu's node.
       return c.node >= 0 && (c.g->GetNode(c.g->GetContourStart(c.index))->header & nOPEN) != 0;
     }},
    {ID_NODE_ADDANCHOR, [](Context& c, uint32_t) { c.tool->AddAnchorAtNode(c.node); },
     [](Context& c, uint32_t) { return c.node >= 0 && c.kind != kElementSelection; }},
    {ID_NODE_PARALLELCONTOUR, [](Context& c, uint32_t) { c.tool->ParallelContour(c.node); }, OnNode},
    {ID_SELECTION_TOLINES, Selection},
    {ID_SELECTION_TOCURVES, Selection},
    {ID_SELECTION_TOOFFCURVEPOINTS, Selection},
    {ID_SELECTION_ALIGNPOINTS, Selection, AlignEnabled},
    {ID_GUIDE_ALIGN, GuideRun, GuideEnabled},
    {ID_GUIDE_CREATEORTOGONAL, GuideRun, GuideEnabled},
    {ID_GUIDE_CONVERTTOGLOBAL, GuideRun, GuideEnabled},
    {ID_GUIDE_CREATELOCAL, GuideRun, GuideEnabled},
    {ID_GLOBALGUIDE_ASCENDER, FontMetric, GuideEnabled},
    {ID_GLOBALGUIDE_DESCENDER, FontMetric, GuideEnabled},
    {ID_GLOBALGUIDE_CAPSHEIGHT, FontMetric, GuideEnabled},
    {ID_GLOBALGUIDE_XHEIGHT, FontMetric, GuideEnabled},
    {ID_GLOBALGUIDE_VISUALASCENDER, FontMetric, GuideEnabled},
    {ID_GLOBALGUIDE_VISUALDESCENDER, FontMetric, GuideEnabled},
    {ID_HINT_CONVERTTOLINK, HintOrLink, HintEnabled},
    {ID_HINT_REVERSE, HintOrLink, HintEnabled},
    {ID_HINT_CONVERTTOHINT, HintOrLink, HintEnabled},
    {ID_LINK_REVERSE, HintOrLink, HintEnabled},
    {ID_HINT_DEFINESTEM, [](Context& c, uint32_t) { c.tool->DefineStem(DirectionOf(c.kind), c.index); }, HintEnabled},
    {ID_SEACMENU_DECOMPOSE, Component, ComponentEnabled},
    {ID_SEACMENU_DELETE, Component, ComponentEnabled},
    {ID_SEACMENU_CENTER, Component, ComponentEnabled},
    {ID_SEACMENU_COPYMETRICS, Component, ComponentEnabled},
    {ID_SEACMENU_COPYANCHORS, Component, ComponentEnabled},
    {ID_SEACMENU_OPENCOMPONENT, OpenComponent, ComponentEnabled},
    {ID_SEACMENU_PROPERTIES, [](Context& c, uint32_t) { c.tool->SendElement(kElementComponent, c.index); },
     ComponentEnabled},
    {ID_MENU_DELETE, [](Context& c, uint32_t) { c.tool->DeleteElement(c.kind, c.index); }},
    {ID_MENU_PROPERTY, [](Context& c, uint32_t) { c.tool->SendElement(c.kind, c.index); }},
    {ID_VIEW_NEXTPOINT, NextPoint},
    {ID_VIEW_PREVPOINT, NextPoint},
    {ID_CANCEL, Cancel},
    {ID_ANCHOR_RENAME, RenameAnchor, AnchorEnabled},
    {ID_ACOLOR_RED, AnchorColour, AnchorEnabled, AnchorColourChecked},
    {ID_ACOLOR_GREEN, AnchorColour, AnchorEnabled, AnchorColourChecked},
    {ID_ACOLOR_BLUE, AnchorColour, AnchorEnabled, AnchorColourChecked},
    {ID_ACOLOR_MAGENTA, AnchorColour, AnchorEnabled, AnchorColourChecked},
    {ID_ACOLOR_CYAN, AnchorColour, AnchorEnabled, AnchorColourChecked},
    {ID_NEIGHBOUR_GO, Neighbour, NeighbourEnabled},
    {ID_NEIGHBOUR_CHOOSE, Neighbour, NeighbourEnabled},
};

// A command without a row is enabled and unchecked.
void EDITTOOL::CommandState(uint32_t id, int32_t kind, bool* enabled, bool* checked) {
  // The lookup goes by id alone, so a second row with the same id could not be told apart; the
  // build stops on one.
  static_assert(CommandRowsUnique(MenuCommands::kRows));
  const MenuCommands::Row* row = FindCommandRow(MenuCommands::kRows, id);
  // Neither value is written, so callers set enabled to true and checked to false beforehand.
  if (!row) return;
  MenuCommands::Context context(this, kind);
  *enabled = row->IsEnabled(context);
  // A negative answer means that the row has no check test, and the caller's value stays.
  if (const int check = row->CheckState(context); check >= 0) *checked = check == 1;
}

// Runs the command on the menu's element; true when the tool may no longer
// exist afterwards (the caller then returns at once).
bool EDITTOOL::RunCommand(uint32_t id) {
  const MenuCommands::Row* row = FindCommandRow(MenuCommands::kRows, id);
  if (!row) return false;
  MenuCommands::Context context(this, menuSubject);
  // Set for runs alone: state functions are given a null p and must ask the tool for Params
  // themselves.
  context.p = Params();
  row->run(context, id);
  // The context lives on the stack, so this can be read even when the run has replaced the tool.
  // No member may be touched between the run and this return.
  return context.toolGone;
}

// The commands that rebuild a contour's structure: one undo step, the hint
// links kept through the change, the current element forgotten.
void EDITTOOL::NodeOperation(uint32_t id, int32_t node, int32_t kind) {
  GLYPH* g = canvas->glyph;
  // Posted before anything else, so that the step holds the glyph as it was.
  PostUndo();
  ResetCurrentElement();
  SendCanvasElement(kElementNone);
  // Must be matched by EndChange below, so no case may return early. In between the node indices
  // change, and the links would otherwise point at the wrong nodes.
  if (g->hints) g->hints->BeginChange(g);
  switch (id) {
    case ID_NODE_MAKEITFIRST:
      SetStartNode(g, node);
      break;
    case ID_NODE_MAKECONTOURFIRST:
      ReorderContour(g, node, 0);
      break;
    case ID_NODE_DELETECONTOUR:
      // DeleteContour wants the number of the contour, not a node, so the node is translated
      // first.
      g->DeleteContour(g->GetContourIndex(node));
      break;
    case ID_NODE_REVERSECONTOUR:
      if (kind == kElementSelection) {
        // Every contour with a selected node, once; from the last so that a
        // reversal that changes the node count leaves the others in place.
        std::vector<int32_t> starts;
        // Goes from contour start to contour start: with contours 0 to 3 and 4 to 9, s takes the
        // values 0 and 4 and stops at 10.
        for (int32_t s = 0; s < g->nodeCount; s = g->GetContourEnd(s) + 1)
          for (int32_t k = s; k <= g->GetContourEnd(s); ++k)
            if (g->GetNode(k)->IsSelected()) {
              starts.push_back(s);
              // One selected node is enough. Going on would list the contour twice and reverse it
              // back again.
              break;
            }
        for (auto it = starts.rbegin(); it != starts.rend(); ++it) ReverseContour(g, *it);
      } else {
        ReverseContour(g, node);
      }
      break;
    case ID_NODE_SUBSTRACTCONTOUR:
      g->InvalidateCaches();
      SubtractOwnContour(g, node, std::max(canvas->drawParams.layer, 0), AfxGetOptionsOrDefaults());
      break;
    case ID_NODE_CLOSECONTOUR:
      g->CloseContour(node);
      break;
    default:
      break;
  }
  if (g->hints) g->hints->EndChange(g);
  ClearEditProblems(g);
  Done();
}

void EDITTOOL::AddAnchorAtNode(int32_t node) {
  GLYPH* g = canvas->glyph;
  PostUndo();
  // The glyph's otdata may be null, as the state functions allow for, so the record is fetched
  // through GetOTData, whose result is used without a test.
  OTGLYPHDATA* data = g->GetOTData();
  // If anchors are hidden they are switched on, in the view and in the options, so that the new
  // one can be seen and named.
  if (!(canvas->viewFlags & kViewOpenType)) {
    canvas->viewFlags |= kViewOpenType;
    if (OPTIONS* o = AfxGetOptions()) o->PaintStyleEx |= int32_t(kViewOpenType);
    SendPanels(kPanelAnchorView, 0);
    canvas->Invalidate();
  }
  char name[32];
  // A provisional name from the node's index, such as node7 for node 7.
  std::snprintf(name, sizeof name, "node%d", int(node));
  OTANCHOR* a = data->AddAnchor(name);
  const NODE* n = g->GetNode(node);
  const int32_t layer = std::clamp(canvas->drawParams.layer, 0, g->layers - 1);
  // The anchor is placed on the node in each layer, up to 16, so it follows the node's position
  // from master to master.
  for (int l = 0; l < g->layers && l < 16; ++l) {
    a->positions[l][0] = n->X(0, l, g->layers);
    a->positions[l][1] = n->Y(0, l, g->layers);
  }
  // The single coordinates take the position in the layer being shown.
  a->x.value = int16_t(n->X(0, layer, g->layers));
  a->y.value = int16_t(n->Y(0, layer, g->layers));
  Done();
  SendPanels(kPanelAnchors, reinterpret_cast<intptr_t>(canvas->Frame()));
  SendCanvasElement(kElementNone);
  // The new anchor's name is typed at once (its own undo step).
  canvas->BeginAnchorRename(data->anchors.count - 1);
}

// A parallel copy of the node's contour, with the distances and side the
// person chose in the dialog.
void EDITTOOL::ParallelContour(int32_t node) {
  {
    // The inner block destroys the dialog before the glyph is worked on.
    CParallelDlg dialog(canvas->Frame());
    // Every result other than 900 ends the command with nothing changed.
    if (dialog.DoModal() != 900) return;
  }
  GLYPH* g = canvas->glyph;
  // Checked again although the menu did so: messages are handled while the dialog is open, so the
  // glyph or its node count may be different now.
  if (!canvas->HasGlyph() || node < 0 || node >= g->nodeCount) return;
  const PARALLELPATHSETTINGS& s = ParallelPathSettings();
  const int32_t layer = std::clamp(canvas->drawParams.layer, 0, g->layers - 1);
  const uint32_t distances = PackParallelDistances(s);
  const int32_t flag = ParallelPathFlag(s);
  // The path is built before the undo step is posted, so an empty result leaves no step behind.
  std::unique_ptr<CONTOUR> copy(ParallelPath(g, layer, node, distances, flag));
  if (!copy || copy->nodeCount == 0) return;
  // Side 2 stands for both sides: a second path is built with flag 2 and its nodes are added to
  // the first. If that one is empty, the first is used alone.
  if (s.side == 2)
    if (std::unique_ptr<CONTOUR> other{ParallelPath(g, layer, node, distances, 2)}; other && other->nodeCount)
      copy->AppendNodes(other.get(), 0, other->nodeCount);
  PostUndo();
  SendCanvasElement(kElementNone);
  copy->SelectAll();
  // The source goes only now, as ParallelPath has read it for both sides. The hint links are kept
  // through the deletion as in NodeOperation.
  if (s.removeSource) {
    if (g->hints) g->hints->BeginChange(g);
    g->DeleteContour(g->GetContourIndex(node));
    if (g->hints) g->hints->EndChange(g);
  }
  // With the old selection cleared, the copy, whose nodes were all selected above, is the whole
  // selection.
  g->UnselectAll();
  // The copy is one layer: every layer of the glyph gets it.
  CONTOUR layered(g->layers);
  layered.AssignAnyLayers(copy.get(), 0);
  g->AppendNodes(&layered, 0, layered.nodeCount);
  ResetCurrentElement();
  Done();
}

void EDITTOOL::SelectionCommand(uint32_t id) {
  GLYPH* g = canvas->glyph;
  DRAWPARAMS* p = Params();
  PostUndo();
  SendCanvasElement(kElementNone);
  // Aligning adds or removes no segments, so it needs none of the list below, and the selection
  // becomes the current element again.
  if (id == ID_SELECTION_ALIGNPOINTS) {
    AlignSelectedNodes(g, p);
    ClearEditProblems(g);
    Done();
    SendCanvasElement(kElementCanvas);
    return;
  }
  // The nodes ending a segment whose both ends are selected, from the last.
  std::vector<int32_t> ends;
  for (int32_t s = 0; s < g->nodeCount; s = g->GetContourEnd(s) + 1) {
    const int32_t e = g->GetContourEnd(s);
    // An open contour has no segment from its last node to its first.
    const int32_t last = (g->GetNode(s)->header & nOPEN) ? e - 1 : e;
    // In a closed contour of nodes 0 to 3, all selected, the pairs end at 1, 2, 3 and 0; in an
    // open one at 1, 2 and 3.
    for (int32_t i = s; i <= last; ++i) {
      const int32_t next = i < e ? i + 1 : s;
      // The first test leaves out a contour of one node, which would otherwise be joined to
      // itself.
      if (next != i && g->GetNode(i)->IsSelected() && g->GetNode(next)->IsSelected()) ends.push_back(next);
    }
  }
  // The closing segment is entered under the contour's first node, after the larger indices, as in
  // 1, 2, 3, 0. The loop below needs rising order so that it can work from the back.
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
    int32_t i = *it;
    // Conversions may have removed nodes, so an index can now lie past the end.
    if (i >= g->nodeCount) continue;
    NODE* n = g->GetNode(i);
    if (id == ID_SELECTION_TOLINES && n->Type() == nCURVE) {
      g->CurveToLine(p, &i);
    } else if (id == ID_SELECTION_TOCURVES && (n->Type() == nLINE || n->Type() == nMOVE)) {
      // The type nMOVE is accepted because a contour's first node carries its closing segment. An
      // open contour's first node is not in the list.
      SegmentToCurve(g, p, &i, 0);
    } else if (id == ID_SELECTION_TOOFFCURVEPOINTS && n->Type() == nLINE) {
      // The node is changed in place, with no node inserted or removed.
      n->SetType(nOFF);
    }
  }
  ClearEditProblems(g);
  Done();
}

void EDITTOOL::GuideCommand(uint32_t id, int32_t kind, int32_t index) {
  GLYPH* g = canvas->glyph;
  FONT* f = canvas->font;
  GLYPHGUIDES* guides = GuidesOf(g, f, kind);
  const int32_t dir = DirectionOf(kind);
  // Reads guides without a null test, as GuideEnabled has already found the guide in this record.
  const int32_t layer = std::clamp(canvas->drawParams.layer, 0, guides->layers - 1);
  OPTIONS* o = AfxGetOptions();
  PostUndo();
  switch (id) {
    case ID_GUIDE_ALIGN:
      // Straightens the guide in the shown layer; the slopes in the other layers stay. The slope
      // option below is cleared for the same direction, stored at dir - 1.
      guides->Guides(dir)->data[size_t(index) * size_t(guides->layers) + size_t(layer)].width = 0;
      if (o) o->GuideSlope[dir - 1] = 0;
      break;
    case ID_GUIDE_CREATEORTOGONAL: {
      // The point where the menu was opened, in font units with x and y packed into one value.
      const uint32_t at = ToFont(menuPoint);
      const int32_t other = dir == 1 ? 2 : 1;
      // A new vertical guide runs through x at the height y (and the
      // other way round): position = coordinate - slope x across / 10000.
      const int32_t coordinate = other == 2 ? PackedX(at) : PackedY(at);
      const int32_t across = other == 2 ? PackedY(at) : PackedX(at);
      int32_t slope = 0;
      // For a horizontal guide of slope 1000 and a menu point of (300, 500), the new vertical
      // guide gets slope -1000, shift -1000 * 500 / 10000 = -50 and position 300 + 50 = 350. At
      // height 500 it is back at x 300.
      CopyGuide(guides, dir, index, guides, other, [&](SHINT v) {
        v.width = int16_t(-v.width);
        // Runs once per layer, so the slope kept for the option is that of the last layer.
        slope = v.width;
        const long shift = std::lround(double(v.width) * across / 10000.0);
        v.position = int16_t(std::clamp<long>(coordinate - shift, INT16_MIN, INT16_MAX));
        return v;
      });
      if (o) o->GuideSlope[other - 1] = slope;
      break;
    }
    case ID_GUIDE_CONVERTTOGLOBAL: {
      // A font without guides gets a record first, with at least one layer even if the font
      // reports none.
      if (!f->guides) f->guides = new GLYPHGUIDES(std::max(f->LayerCount(), 1));
      CopyGuide(guides, dir, index, f->guides, dir, [](SHINT v) { return v; });
      // Removed after the copy, because this frees the name the copy was made from.
      RemoveGuide(guides, dir, index);
      break;
    }
    case ID_GUIDE_CREATELOCAL:
      // The font guide stays where it is; the glyph receives a copy of its own.
      CopyGuide(guides, dir, index, g->GetGuides(), dir, [](SHINT v) { return v; });
      break;
    default:
      break;
  }
  ResetCurrentElement();
  Done();
  SendCanvasElement(kElementNone);
}

// A straight horizontal font guide taken as a vertical metric of the
// current master, or as the visual ascender or descender.
void EDITTOOL::FontGuideMetric(uint32_t id, int32_t index) {
  FONT* f = canvas->font;
  SendCanvasElement(kElementNone);
  // Two limits for one layer number: the master indexes the font's metrics, the layer the guide's
  // values, and the guide list may have fewer.
  const int32_t master = std::clamp(canvas->drawParams.layer, 0, kMaxMasters - 1);
  const int32_t layer = std::clamp(canvas->drawParams.layer, 0, f->guides->layers - 1);
  const int32_t position = f->guides->hguides->data[size_t(index) * size_t(f->guides->layers) + size_t(layer)].position;
  if (id == ID_GLOBALGUIDE_VISUALASCENDER || id == ID_GLOBALGUIDE_VISUALDESCENDER) {
    OPTIONS* o = AfxGetOptions();
    if (!o) return;
    int32_t& fit = id == ID_GLOBALGUIDE_VISUALASCENDER ? o->FitAscender : o->FitDescender;
    // Stored for an em of 1000 units, whatever the font's own: position 1536 at 2048 units per em
    // gives 750. A upm of 0 is read as 1 to avoid dividing by zero.
    const int32_t value = int32_t(std::lround(1000.0 / std::max<int>(f->info.upm, 1) * position));
    // An unchanged value skips the costly part, the refresh of everything.
    if (fit == value) return;
    fit = value;
    SendToMainWindow(kMsgRefreshAll, 0, 0);
    return;
  }
  MASTERRECORD& r = f->masters.masters[master];
  // A reference, so the assignment below writes into the master's record. Any id not named here
  // means the x-height.
  int32_t& value = id == ID_GLOBALGUIDE_ASCENDER     ? r.ascender
                   : id == ID_GLOBALGUIDE_DESCENDER  ? r.descender
                   : id == ID_GLOBALGUIDE_CAPSHEIGHT ? r.cap_height
                                                     : r.x_height;
  if (value == position) return;
  value = position;
  const LRESULT font = CurrentFontIndex();
  NotifyFontChanged(font, 0);
}

// Whether the width of hint `index` is not yet one of the master's
// standard stems or not yet in the font's TrueType stems of its direction.
bool EDITTOOL::StemToDefine(int32_t dir, int32_t index, bool* inMaster, bool* inTrueType) {
  GLYPH* g = canvas->glyph;
  FONT* f = canvas->font;
  const GLYPHHINTS* hints = g->hints;
  const int32_t layer = std::clamp(canvas->drawParams.layer, 0, hints->layers - 1);
  // A hint's width may be negative, and -21 is the same stem as 21.
  const int32_t width = std::abs(hints->Hints(dir)->data[size_t(index) * size_t(hints->layers) + size_t(layer)].width);
  const int32_t master = std::clamp(canvas->drawParams.layer, 0, kMaxMasters - 1);
  // Kept between 0 and 12 before it is used to read the stem array.
  const int32_t count = std::clamp(dir == 1 ? f->info.stem_snap_h_num : f->info.stem_snap_v_num, 0, 12);
  const int32_t* stems = dir == 1 ? f->masters.masters[master].stem_snap_h : f->masters.masters[master].stem_snap_v;
  bool master_ = false, tt = false;
  for (int i = 0; i < count; ++i) master_ |= stems[i] == width;
  const EXARRAY<TTINFO_STEMRECORD>& list = dir == 1 ? f->ttInfo.hstem_data : f->ttInfo.vstem_data;
  for (int i = 0; i < list.count; ++i) tt |= list.data[i].width == width;
  if (inMaster) *inMaster = master_;
  if (inTrueType) *inTrueType = tt;
  // True while one of the two lists still lacks the width, so the command is offered until both
  // have it. Both pointers may be null, as when HintEnabled asks.
  return !master_ || !tt;
}

// The hint's width becomes a stem of the font: no undo step (the glyph does
// not change), but the font is marked changed so that a close asks to save.
void EDITTOOL::DefineStem(int32_t dir, int32_t index) {
  GLYPH* g = canvas->glyph;
  FONT* f = canvas->font;
  bool inMaster = false, inTrueType = false;
  // The answer itself is ignored; the two flags tell which list still needs the width.
  StemToDefine(dir, index, &inMaster, &inTrueType);
  const GLYPHHINTS* hints = g->hints;
  const int32_t layer = std::clamp(canvas->drawParams.layer, 0, hints->layers - 1);
  auto widthIn = [&](int32_t l) {
    return std::abs(hints->Hints(dir)->data[size_t(index) * size_t(hints->layers) + size_t(l)].width);
  };
  bool changed = false;
  if (!inTrueType) {
    // The new record goes to the index just past the end, where GetAt is relied on to extend the
    // list.
    EXARRAY<TTINFO_STEMRECORD>& list = dir == 1 ? f->ttInfo.hstem_data : f->ttInfo.vstem_data;
    *list.GetAt(list.count) = TTINFO_STEMRECORD(widthIn(layer), f->info.upm);
    changed = true;
  }
  int32_t& count = dir == 1 ? f->info.stem_snap_h_num : f->info.stem_snap_v_num;
  // Takes a new stem up to a count of 11, which makes 12, the limit StemToDefine reads. A full
  // list is left as it is, while the TrueType stem may still have been added.
  if (!inMaster && count >= 0 && count <= 11) {
    // The count is shared by all masters, so each master needs a value in the new slot.
    for (int l = 0; l < std::min(f->LayerCount(), kMaxMasters); ++l) {
      int32_t* stems = dir == 1 ? f->masters.masters[l].stem_snap_h : f->masters.masters[l].stem_snap_v;
      // Each master takes the width of its own hint layer, the last one repeating: 4 masters and 2
      // hint layers read layers 0, 1, 1, 1.
      stems[count] = widthIn(std::min(l, hints->layers - 1));
    }
    // Raised after the loop, since every master writes to the same slot.
    ++count;
    changed = true;
  }
  if (changed) f->SetModified(1);
}

const GLYPH* EDITTOOL::ComponentGlyph(int32_t index) const {
  const GLYPH* g = canvas->glyph;
  const FONT* f = canvas->font;
  // Null stands for every way of finding no glyph: no components, an index out of range, no glyph
  // list or, below, a target outside the font.
  if (!g->components || index < 0 || index >= g->components->count || !f->glyphs) return nullptr;
  const int32_t target = g->components->data[index].index;
  return target >= 0 && target < f->glyphs->count ? f->glyphs->data[target] : nullptr;
}

void EDITTOOL::ComponentCommand(uint32_t id, int32_t index) {
  GLYPH* g = canvas->glyph;
  FONT* f = canvas->font;
  // May be null. Centring and copying anchors use it untested, as ComponentEnabled refuses them
  // without it; copying metrics tests it.
  const GLYPH* part = ComponentGlyph(index);
  PostUndo();
  // Refers into the component list, so it must not be used once decomposing or deleting has
  // changed that list.
  SEACDATA& c = g->components->data[index];
  switch (id) {
    case ID_SEACMENU_DECOMPOSE:
      g->DecomposeComponent(index, f->glyphs);
      g->UpdateHintReplaceFlags();
      g->InvalidateCaches();
      break;
    case ID_SEACMENU_DELETE:
      g->components->RemoveAt(index, 1, false);
      // The last component takes the list with it, so that a glyph without components has a null
      // pointer here again.
      if (g->components->count == 0) {
        delete g->components;
        g->components = nullptr;
      }
      break;
    case ID_SEACMENU_CENTER: {
      const double slant = std::sin(f->info.italic_angle * M_PI / 180.0);
      for (int l = 0; l < g->layers && l < 16; ++l) {
        // The component's glyph may have fewer layers than this one; its last layer then serves
        // for the rest.
        const int32_t pl = std::min(l, part->layers - 1);
        int16_t box[4];
        part->CONTOUR::GetBoundingBox(box, pl);
        // Left beyond right means that the layer has no outline, so its shift is left alone.
        if (box[0] > box[2]) continue;
        // The box through the component's scale, rounded outward (a
        // mirrored component's sides swap).
        const __RECT<long> scaled =
            ViewTransform(0, 0, c.scale[l][0], c.scale[l][1]).MapRect(__RECT<short>(box[0], box[1], box[2], box[3]));
        // The box was passed with its low y first, so the rectangle's top field holds the lower
        // edge and its bottom field the upper one.
        const double left = scaled.left, right = scaled.right, bottom = scaled.top, top = scaled.bottom;
        const int32_t advance = PackedX(g->GetAdvance(l, nullptr));
        // With an advance of 600, an upright font and a scaled box from 50 to 450, the shift is
        // 300 - 250 = 50, and the outline runs from 100 to 500 with 100 free on each side. In an
        // italic font the slant at the box's middle height is taken off as well.
        const long x = std::lround(advance / 2.0 - (left + right) / 2.0 - std::lround(slant * (bottom + top) / 2.0));
        // Only x is replaced; the vertical shift is kept.
        c.shift[l] = PackShortPoint(int32_t(std::clamp<long>(x, INT16_MIN, INT16_MAX)), PackedY(c.shift[l]));
      }
      break;
    }
    case ID_SEACMENU_COPYMETRICS:
      // Each layer is first moved back by the component's x shift, by -40 for a shift of 40, so
      // that the copied metrics are measured from the component's own origin.
      for (int l = 0; l < g->layers && l < 16; ++l) g->Shift(l, PackShortPoint(-PackedX(c.shift[l]), 0));
      if (part) g->CopyMetrics(part);
      break;
    case ID_SEACMENU_COPYANCHORS: {
      OTGLYPHDATA* data = g->GetOTData();
      // Removed from the last, so that the indices still to come stay valid.
      for (int i = data->anchors.count; i-- > 0;) data->RemoveAnchor(i);
      for (int i = 0; i < part->otdata->anchors.count; ++i)
        data->AddAnchor(part->otdata->anchors.data[i].name)->Assign(part->otdata->anchors.data[i]);
      break;
    }
    default:
      break;
  }
  Done();
}

void EDITTOOL::DeleteElement(int32_t kind, int32_t index) {
  GLYPH* g = canvas->glyph;
  FONT* f = canvas->font;
  // The delete row has no state test, so each branch checks its index itself, and does so before
  // PostUndo: a missing element leaves no empty undo step.
  if (IsNodeKind(kind)) {
    if (index < 0 || index >= g->nodeCount) return;
    PostUndo();
    g->DeleteNode(Params(), index, 0);
    ResetCurrentElement();
  } else if (IsGlyphGuideKind(kind) || IsFontGuideKind(kind)) {
    GLYPHGUIDES* guides = GuidesOf(g, f, kind);
    if (!guides || index < 0 || index >= guides->Guides(DirectionOf(kind))->count) return;
    PostUndo();
    RemoveGuide(guides, DirectionOf(kind), index);
  } else if (IsHintKind(kind) || IsLinkKind(kind)) {
    const int32_t dir = DirectionOf(kind);
    GLYPHHINTS* hints = g->hints;
    // Hints and links are counted separately, so the index is held against the list it belongs to.
    if (!hints || index < 0 || index >= (IsHintKind(kind) ? hints->HintCount(dir) : hints->LinkCount(dir))) return;
    PostUndo();
    if (IsHintKind(kind))
      hints->RemoveHint(dir, index);
    else
      hints->RemoveLinkAt(dir, index);
    // Removing an entry shifts the indices after it, so the replacement table is cleared before
    // the flags are worked out again.
    hints->ClearReplaceTable();
    g->UpdateHintReplaceFlags();
  } else if (kind == kElementAnchor) {
    if (!g->otdata || index < 0 || index >= g->otdata->anchors.count) return;
    PostUndo();
    g->otdata->RemoveAnchor(index);
    SendPanels(kPanelAnchors, reinterpret_cast<intptr_t>(canvas->Frame()));
  } else {
    // Other kinds, components among them, are not deleted here; components have their own command.
    return;
  }
  ResetCurrentElement();
  Done();
  SendCanvasElement(kElementNone);
}
