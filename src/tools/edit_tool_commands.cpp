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

#include "framework/afx_host.h"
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

// The commands of the element menus.
enum : uint32_t {
  kCmdSeacDecompose = 40110,
  kCmdSeacDelete = 40111,
  kCmdSeacCenter = 40116,
  kCmdNeighbourGo = 40117,
  kCmdNeighbourChoose = 40118,
  kCmdSharp = 40140,
  kCmdSmooth = 40141,
  kCmdFixed = 40142,
  kCmdNextPoint = 40143,
  kCmdPrevPoint = 40144,
  kCmdParallel = 40147,
  kCmdSelectContour = 40148,
  kCmdSelectNode = 40149,
  kCmdDelete = 40150,
  kCmdProperty = 40151,
  kCmdConvert = 40153,
  kCmdGuideOrthogonal = 40155,
  kCmdBreak = 40156,
  kCmdMakeFirst = 40158,
  kCmdHintToLink = 40159,
  kCmdContourFirst = 40160,
  kCmdDeleteContour = 40161,
  kCmdReverseContour = 40162,
  kCmdSubtractContour = 40163,
  kCmdLinkToHint = 40164,
  kCmdHintReverse = 40165,
  kCmdLinkReverse = 40166,
  kCmdToCurves = 40168,
  kCmdGuideAlign = 40169,
  kCmdToLines = 40171,
  kCmdGuideToFont = 40172,
  kCmdToOffCurve = 40173,
  kCmdAnchorRename = 40174,
  kCmdAddAnchor = 40176,
  kCmdCloseContour = 40177,
  kCmdFontAscender = 40180,
  kCmdFontDescender = 40181,
  kCmdFontCapsHeight = 40182,
  kCmdFontXHeight = 40183,
  kCmdVisualAscender = 40184,
  kCmdVisualDescender = 40185,
  kCmdDefineStem = 40186,
  kCmdGuideToGlyph = 40187,
  kCmdDuplicate = 40190,
  kCmdMakeCorner = 40191,
  kCmdAlignPoints = 40193,
  kCmdRetract = 40194,
  kCmdSeacCopyAnchors = 40195,
  kCmdSeacOpen = 40197,
  kCmdSeacCopyMetrics = 40199,
  kCmdSeacProperties = 40399,
  kCmdCancel = 40500,
  kCmdAnchorRed = 40601,
  kCmdAnchorCyan = 40605,
};

// Messages to the main frame.
enum : uint32_t {
  kMsgCurrentFontIndex = 0x9000040D,
  kMsgFontChanged = 0x90000411,
  kMsgRefreshAll = 0x90000413,
  kMsgOpenComponent = 0x90000425,
};
constexpr int32_t kPanelAnchorView = 2013;
constexpr int32_t kPanelAnchors = 2015;

// The edit modes of the mode commands, in the order of kModeCommands.
constexpr struct {
  uint32_t id;
  int32_t mode;
} kModeCommands[] = {{40035, kEditModeEdit},       {40036, kEditModeAddCorner}, {40038, kEditModeAddCurve},
                     {40037, kEditModeAddTangent}, {40048, kEditModeDraw},      {40021, kEditModeKnife},
                     {40025, kEditModeEraser},     {40013, kEditModePick},      {40046, kEditModeScale},
                     {40045, kEditModeRotate},     {40047, kEditModeSlant}};

int32_t ModeOfCommand(uint32_t id) {
  for (const auto& m : kModeCommands)
    if (m.id == id) return m.mode;
  return -1;
}

// The anchor colours of ID_ACOLOR_RED to ID_ACOLOR_CYAN.
constexpr uint16_t kAnchorColours[5] = {1, 80, 170, 210, 130};

LRESULT CurrentFontIndex() {
  AFXHost* main = AfxGetMainWnd();
  return main ? main->SendMessage(kMsgCurrentFontIndex, 0, 0) : 0;
}

bool IsNodeKind(int32_t kind) { return kind == kElementNode || kind == kElementNodePoint || kind == kElementSelection; }
bool IsGlyphGuideKind(int32_t kind) { return kind == kElementHGuide || kind == kElementVGuide; }
bool IsFontGuideKind(int32_t kind) { return kind == kElementFontHGuide || kind == kElementFontVGuide; }
bool IsHintKind(int32_t kind) { return kind == kElementHHint || kind == kElementVHint; }
bool IsLinkKind(int32_t kind) { return kind == kElementHLink || kind == kElementVLink; }
// 1 horizontal, 2 vertical, for the guide, hint and link kinds.
int32_t DirectionOf(int32_t kind) {
  return kind == kElementHGuide || kind == kElementFontHGuide || kind == kElementHHint || kind == kElementHLink ? 1 : 2;
}

bool HasCurveAt(const GLYPH* g, int32_t i) {
  if (g->GetNode(i)->Type() == nCURVE) return true;
  return i + 1 <= g->GetContourEnd(i) && g->GetNode(i + 1)->Type() == nCURVE;
}

// Turning a node into a corner: the smooth and fixed marks go, so its
// control points move independently. With apply 0 only whether that would
// change anything.
int32_t MakeCorner(GLYPH* g, int32_t i, bool apply) {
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
  if (IsGlyphGuideKind(kind)) return g->guides;
  if (IsFontGuideKind(kind)) return f ? f->guides : nullptr;
  return nullptr;
}

void RemoveGuide(GLYPHGUIDES* guides, int32_t dir, int32_t i) {
  EXARRAY<SHINT>* list = guides->Guides(dir);
  EXARRAY<GUIDENAME*>& names = dir == 1 ? guides->hnames : guides->vnames;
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
  const SHINT* src = from->Guides(fromDir)->data + size_t(i) * size_t(from->layers);
  std::vector<SHINT> values(size_t(std::max(to->layers, 1)));
  for (int l = 0; l < to->layers; ++l) values[size_t(l)] = place(src[std::min(l, from->layers - 1)]);
  const int32_t added = to->AddGuide(toDir, values.data());
  const EXARRAY<GUIDENAME*>& fromNames = fromDir == 1 ? from->hnames : from->vnames;
  EXARRAY<GUIDENAME*>& toNames = toDir == 1 ? to->hnames : to->vnames;
  if (i < fromNames.count && fromNames.data[i] && added < toNames.count)
    toNames.data[added] = new GUIDENAME(*fromNames.data[i]);
  return added;
}

}  // namespace

// ---- States ---------------------------------------------------------------------

void EDITTOOL::GetModeState(uint32_t id, bool* enabled, bool* checked) {
  const int32_t mode = ModeOfCommand(id);
  if (mode < 0) return TOOL::GetModeState(id, enabled, checked);
  const bool locked = Locked(kLockOutline);
  if (locked && EditToolMode != kEditModeEdit && EditToolMode != kEditModePick) {
    EditToolMode = kEditModeEdit;
    ShowCursor();
  }
  if (enabled) *enabled = mode == kEditModeEdit || !locked;
  if (checked) *checked = EditToolMode == mode;
}

void EDITTOOL::GetOptionState(uint32_t id, bool* enabledOut, bool* checkedOut) {
  bool enabled = true, checked = false;
  if (!canvas->HasGlyph())
    enabled = false;
  else
    CommandState(id, menuElementKind, &enabled, &checked);
  if (enabledOut) *enabledOut = enabled;
  if (checkedOut) *checkedOut = checked;
}

void EDITTOOL::CommandState(uint32_t id, int32_t kind, bool* enabled, bool* checked) {
  GLYPH* g = canvas->glyph;
  FONT* f = canvas->font;
  const int32_t index = menuElementIndex;
  const int32_t layer = std::max(canvas->drawParams.layer, 0);
  const bool validNode = index >= 0 && index < g->nodeCount;
  const bool selected = validNode && g->GetNode(index)->IsSelected();
  // The node commands need the node; the others their element.
  switch (id) {
    case kCmdSelectNode:
    case kCmdSelectContour:
    case kCmdSmooth:
    case kCmdSharp:
    case kCmdFixed:
    case kCmdDuplicate:
    case kCmdMakeCorner:
    case kCmdRetract:
    case kCmdConvert:
    case kCmdBreak:
    case kCmdMakeFirst:
    case kCmdContourFirst:
    case kCmdDeleteContour:
    case kCmdReverseContour:
    case kCmdSubtractContour:
    case kCmdCloseContour:
    case kCmdAddAnchor:
    case kCmdParallel:
      if (!validNode) {
        *enabled = false;
        return;
      }
      break;
    default:
      break;
  }
  switch (id) {
    case kCmdSelectNode:
      *checked = selected;
      return;
    case kCmdSelectContour:
      *checked = g->IsContourFullySelected(index);
      return;
    case kCmdSmooth:
    case kCmdSharp:
      if (selected) return;
      *enabled = HasCurveAt(g, index);
      *checked = ((g->GetNode(index)->header & nSMOOTH) != 0) == (id == kCmdSmooth);
      return;
    case kCmdFixed:
      *enabled = HasCurveAt(g, index);
      *checked = (g->GetNode(index)->header & nFIXEDBIT) != 0;
      return;
    case kCmdMakeCorner:
      *enabled = selected || MakeCorner(g, index, false);
      return;
    case kCmdRetract:
      if (!selected) *enabled = g->RetractHandles(Params(), index, 3, 0) != 0;
      return;
    case kCmdBreak: {
      int32_t i = index;
      *enabled = OpenContourAt(g, Params(), &i, 1) != 0;
      return;
    }
    case kCmdMakeFirst:
      *enabled = g->GetContourStart(index) != index;
      return;
    case kCmdContourFirst:
      *enabled = g->GetContourIndex(index) != 0;
      return;
    case kCmdCloseContour:
      *enabled = (g->GetNode(g->GetContourStart(index))->header & nOPEN) != 0;
      return;
    case kCmdAddAnchor:
      *enabled = kind != kElementSelection;
      return;
    case kCmdAlignPoints: {
      int32_t last = 0;
      *enabled = g->CountSelected(&last) > 1;
      return;
    }
    case kCmdGuideAlign:
    case kCmdGuideOrthogonal:
    case kCmdGuideToFont:
    case kCmdGuideToGlyph:
    case kCmdFontAscender:
    case kCmdFontDescender:
    case kCmdFontCapsHeight:
    case kCmdFontXHeight:
    case kCmdVisualAscender:
    case kCmdVisualDescender: {
      const GLYPHGUIDES* guides = GuidesOf(g, f, kind);
      const int32_t dir = DirectionOf(kind);
      if (!guides || index < 0 || index >= guides->Guides(dir)->count) {
        *enabled = false;
        return;
      }
      const SHINT& guide =
          guides->Guides(dir)
              ->data[size_t(index) * size_t(guides->layers) + size_t(std::min(layer, guides->layers - 1))];
      if (id == kCmdGuideAlign) *enabled = guide.width != 0;
      if (id == kCmdGuideOrthogonal || id == kCmdGuideToFont) *enabled = IsGlyphGuideKind(kind);
      if (id == kCmdGuideToGlyph) *enabled = IsFontGuideKind(kind);
      if (id >= kCmdFontAscender && id <= kCmdVisualDescender)
        *enabled = kind == kElementFontHGuide && guide.width == 0;
      return;
    }
    case kCmdHintToLink:
    case kCmdHintReverse:
    case kCmdDefineStem:
    case kCmdLinkToHint:
    case kCmdLinkReverse: {
      GLYPHHINTS* hints = g->hints;
      const int32_t dir = DirectionOf(kind);
      const bool linkRow = id == kCmdLinkToHint || id == kCmdLinkReverse;
      const int32_t count = !hints                         ? 0
                            : linkRow && IsLinkKind(kind)  ? hints->LinkCount(dir)
                            : !linkRow && IsHintKind(kind) ? hints->HintCount(dir)
                                                           : 0;
      if (index < 0 || index >= count) {
        *enabled = false;
        return;
      }
      if (id == kCmdHintToLink) *enabled = hints->ConvertHintToLink(g, index, dir, false);
      if (id == kCmdDefineStem) *enabled = StemToDefine(dir, index, nullptr, nullptr);
      if (id == kCmdLinkReverse) *enabled = hints->SwapLinkEnds(index, dir, false);
      return;
    }
    case kCmdSeacDecompose:
    case kCmdSeacDelete:
    case kCmdSeacCenter:
    case kCmdSeacCopyMetrics:
    case kCmdSeacCopyAnchors:
    case kCmdSeacOpen:
    case kCmdSeacProperties: {
      const GLYPH* part = ComponentGlyph(index);
      if (kind != kElementComponent || !g->components || index < 0 || index >= g->components->count) {
        *enabled = false;
        return;
      }
      if (id == kCmdSeacCenter) *enabled = part != nullptr;
      if (id == kCmdSeacCopyAnchors) *enabled = part && part->otdata && part->otdata->anchors.count > 0;
      return;
    }
    case kCmdAnchorRename:
      *enabled = kind == kElementAnchor && g->otdata && index >= 0 && index < g->otdata->anchors.count;
      return;
    default:
      break;
  }
  if (id >= kCmdAnchorRed && id <= kCmdAnchorCyan) {
    const OTANCHOR* a = kind == kElementAnchor && g->otdata && index >= 0 && index < g->otdata->anchors.count
                            ? &g->otdata->anchors.data[index]
                            : nullptr;
    *enabled = a != nullptr;
    *checked = a && a->mark == kAnchorColours[id - kCmdAnchorRed];
    return;
  }
  if (id == kCmdNeighbourGo || id == kCmdNeighbourChoose) {
    const bool neighbour = kind == kElementLeftNeighbour || kind == kElementRightNeighbour;
    const int32_t at = kind == kElementLeftNeighbour ? canvas->leftNeighbourIndex : canvas->rightNeighbourIndex;
    *enabled = neighbour && (id == kCmdNeighbourChoose || at >= 0);
    return;
  }
}

// ---- Execution ------------------------------------------------------------------

void EDITTOOL::OnCommand(uint32_t id, int32_t) {
  if (tracking) return;
  if (menuPending) OnMenuPopup();
  const int32_t modeAtEntry = EditToolMode;
  CEditWnd* view = canvas;
  const int32_t mode = ModeOfCommand(id);
  if (mode >= 0) {
    EditToolMode = mode;
    if (mode == kEditModeDraw) drawnHandle = 0;
  } else if (canvas->HasGlyph()) {
    bool enabled = true, checked = false;
    CommandState(id, menuSubject, &enabled, &checked);
    // A command whose element has gone does nothing.
    if (enabled && RunCommand(id)) return;  // the tool may be gone
  }
  if (modeAtEntry == kEditModeDraw && EditToolMode != modeAtEntry) view->Invalidate();
}

// The undo step, the glyph redrawn and the change announced.
void EDITTOOL::Done() {
  canvas->Invalidate();
  SendChanged();
}

void EDITTOOL::SendCanvasElement(int32_t kind) { SendElement(kind, reinterpret_cast<intptr_t>(canvas)); }

// Runs the command on the menu's element; true when the tool may no longer
// exist afterwards (the caller then returns at once).
bool EDITTOOL::RunCommand(uint32_t id) {
  GLYPH* g = canvas->glyph;
  const int32_t kind = menuSubject;
  const int32_t index = menuElementIndex;
  const int32_t node = index >= 0 && index < g->nodeCount ? index : -1;
  const bool selectedVariant = node >= 0 && g->GetNode(node)->IsSelected();
  DRAWPARAMS* p = Params();
  if (id == kCmdNeighbourGo || id == kCmdNeighbourChoose) {
    const int side = kind == kElementLeftNeighbour ? 0 : 1;
    if (id == kCmdNeighbourGo)
      OpenNeighbour(side);
    else
      ChooseNeighbour(side);
    return true;  // another glyph may have replaced this tool's
  }
  // The end of most node commands: the glyph redrawn, then the panel or
  // the node as the canvas's current element.
  auto finishNode = [&](int32_t current) {
    ClearEditProblems(g);
    Done();
    if (selectedVariant)
      SendCanvasElement(kElementCanvas);
    else if (current >= 0 && current < g->nodeCount)
      SelectElement(kElementNodePoint, current, 0);
  };
  switch (id) {
    case kCmdSelectNode:
      PostSelectionUndo();
      g->GetNode(node)->ToggleSelected();
      canvas->Invalidate();
      SendChanged();
      SendCanvasElement(kElementCanvas);
      return false;
    case kCmdSelectContour: {
      const bool was = g->IsContourFullySelected(node);
      g->UnselectContour(p, node);
      if (!was) g->ToggleContourSelection(p, node);
      Done();
      SendCanvasElement(kElementNone);
      return false;
    }
    case kCmdSmooth:
    case kCmdSharp: {
      PostUndo();
      const std::vector<int32_t> nodes = selectedVariant ? SelectedNodesBackwards(g) : std::vector<int32_t>{node};
      for (const int32_t i : nodes) {
        NODE* n = g->GetNode(i);
        n->SetSmooth(id == kCmdSmooth);
        if (id == kCmdSmooth) SmoothNodeAllLayers(g, p, i, 0);
      }
      finishNode(node);
      return false;
    }
    case kCmdFixed: {
      PostUndo();
      const std::vector<int32_t> nodes = selectedVariant ? SelectedNodesBackwards(g) : std::vector<int32_t>{node};
      for (const int32_t i : nodes) g->GetNode(i)->ToggleFixed();
      finishNode(node);
      return false;
    }
    case kCmdDuplicate: {
      PostUndo();
      const std::vector<int32_t> nodes = selectedVariant ? SelectedNodesBackwards(g) : std::vector<int32_t>{node};
      for (const int32_t i : nodes) g->DuplicateNode(p, i);
      finishNode(node);
      return false;
    }
    case kCmdMakeCorner: {
      PostUndo();
      const std::vector<int32_t> nodes = selectedVariant ? SelectedNodesBackwards(g) : std::vector<int32_t>{node};
      for (const int32_t i : nodes) MakeCorner(g, i, true);
      finishNode(node);
      return false;
    }
    case kCmdRetract: {
      PostUndo();
      const std::vector<int32_t> nodes = selectedVariant ? SelectedNodesBackwards(g) : std::vector<int32_t>{node};
      for (const int32_t i : nodes) g->RetractHandles(p, i, 3, 1);
      finishNode(node);
      return false;
    }
    case kCmdConvert: {
      PostUndo();
      ResetCurrentElement();
      SendCanvasElement(kElementNone);
      int32_t i = node;
      const int type = g->GetNode(i)->Type();
      if (type == nCURVE) {
        if (g->layers == 1 && !CommandDown(0))
          SegmentToQuadratic(g, p, i);
        else
          g->CurveToLine(p, &i);
      } else if (type == nOFF) {
        QuadraticRunToCubic(g, p, i);
      } else {
        SegmentToCurve(g, p, &i, 0);
      }
      ClearEditProblems(g);
      Done();
      return false;
    }
    case kCmdBreak: {
      PostUndo();
      SendCanvasElement(kElementNone);
      int32_t i = node;
      OpenContourAt(g, p, &i, 0);
      g->UnselectAll();
      ResetCurrentElement();
      ClearEditProblems(g);
      Done();
      return false;
    }
    case kCmdMakeFirst:
    case kCmdContourFirst:
    case kCmdDeleteContour:
    case kCmdReverseContour:
    case kCmdSubtractContour:
    case kCmdCloseContour:
      NodeOperation(id, node, kind);
      return false;
    case kCmdAddAnchor:
      AddAnchorAtNode(node);
      return false;
    case kCmdParallel:
      ParallelContour(node);
      return false;
    case kCmdToLines:
    case kCmdToCurves:
    case kCmdToOffCurve:
    case kCmdAlignPoints:
      SelectionCommand(id);
      return false;
    case kCmdGuideAlign:
    case kCmdGuideOrthogonal:
    case kCmdGuideToFont:
    case kCmdGuideToGlyph:
      GuideCommand(id, kind, index);
      return false;
    case kCmdFontAscender:
    case kCmdFontDescender:
    case kCmdFontCapsHeight:
    case kCmdFontXHeight:
    case kCmdVisualAscender:
    case kCmdVisualDescender:
      FontGuideMetric(id, index);
      return false;
    case kCmdHintToLink:
    case kCmdHintReverse:
    case kCmdLinkToHint:
    case kCmdLinkReverse: {
      const int32_t dir = DirectionOf(kind);
      PostUndo();
      p->EmptyRect();
      if (id == kCmdHintToLink) g->hints->ConvertHintToLink(g, index, dir, true);
      if (id == kCmdHintReverse) g->hints->ReverseHint(index, dir);
      if (id == kCmdLinkToHint) g->hints->RemoveLink(g, index, dir);
      if (id == kCmdLinkReverse) g->hints->SwapLinkEnds(index, dir, true);
      g->UpdateHintReplaceFlags();
      ResetCurrentElement();
      Done();
      SendCanvasElement(kElementNone);
      return false;
    }
    case kCmdDefineStem:
      DefineStem(DirectionOf(kind), index);
      return false;
    case kCmdSeacDecompose:
    case kCmdSeacDelete:
    case kCmdSeacCenter:
    case kCmdSeacCopyMetrics:
    case kCmdSeacCopyAnchors:
      ComponentCommand(id, index);
      return false;
    case kCmdSeacOpen: {
      const int32_t target = g->components->data[index].index;
      const LRESULT font = CurrentFontIndex();
      ToolSendToMain(kMsgOpenComponent, WPARAM(target), font);
      return true;
    }
    case kCmdSeacProperties:
      SendElement(kElementComponent, index);
      return false;
    case kCmdDelete:
      DeleteElement(kind, index);
      return false;
    case kCmdProperty:
      SendElement(kind, index);
      return false;
    case kCmdNextPoint:
    case kCmdPrevPoint:
      OnKeyDown(id == kCmdNextPoint ? 121 : 116, 1, 0);
      keyHandled = 0;
      return false;
    case kCmdCancel:
      if (node >= 0 && (kind == kElementNode || kind == kElementNodePoint)) SelectElement(kElementNodePoint, node, 0);
      return false;
    case kCmdAnchorRename:
      // The name field posts the undo step when a new name is kept: one
      // step for the rename, none for a field closed unchanged.
      if (kind == kElementAnchor) canvas->BeginAnchorRename(index);
      return false;
    default:
      break;
  }
  if (id >= kCmdAnchorRed && id <= kCmdAnchorCyan) {
    PostUndo();
    g->otdata->anchors.data[index].mark = kAnchorColours[id - kCmdAnchorRed];
    Done();
  }
  return false;
}

// The commands that rebuild a contour's structure: one undo step, the hint
// links kept through the change, the current element forgotten.
void EDITTOOL::NodeOperation(uint32_t id, int32_t node, int32_t kind) {
  GLYPH* g = canvas->glyph;
  PostUndo();
  ResetCurrentElement();
  SendCanvasElement(kElementNone);
  if (g->hints) g->hints->BeginChange(g);
  switch (id) {
    case kCmdMakeFirst:
      SetStartNode(g, node);
      break;
    case kCmdContourFirst:
      ReorderContour(g, node, 0);
      break;
    case kCmdDeleteContour:
      g->DeleteContour(g->GetContourIndex(node));
      break;
    case kCmdReverseContour:
      if (kind == kElementSelection) {
        // Every contour with a selected node, once; from the last so that a
        // reversal that changes the node count leaves the others in place.
        std::vector<int32_t> starts;
        for (int32_t s = 0; s < g->nodeCount; s = g->GetContourEnd(s) + 1)
          for (int32_t k = s; k <= g->GetContourEnd(s); ++k)
            if (g->GetNode(k)->IsSelected()) {
              starts.push_back(s);
              break;
            }
        for (auto it = starts.rbegin(); it != starts.rend(); ++it) ReverseContour(g, *it);
      } else {
        ReverseContour(g, node);
      }
      break;
    case kCmdSubtractContour:
      g->InvalidateCaches();
      SubtractOwnContour(g, node, std::max(canvas->drawParams.layer, 0), AfxGetOptionsOrDefaults());
      break;
    case kCmdCloseContour:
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
  OTGLYPHDATA* data = g->GetOTData();
  if (!(canvas->viewFlags & kViewOpenType)) {
    canvas->viewFlags |= kViewOpenType;
    if (OPTIONS* o = AfxGetOptions()) o->PaintStyleEx |= int32_t(kViewOpenType);
    SendPanels(kPanelAnchorView, 0);
    canvas->Invalidate();
  }
  char name[32];
  std::snprintf(name, sizeof name, "node%d", int(node));
  OTANCHOR* a = data->AddAnchor(name);
  const NODE* n = g->GetNode(node);
  const int32_t layer = std::clamp(canvas->drawParams.layer, 0, g->layers - 1);
  for (int l = 0; l < g->layers && l < 16; ++l) {
    a->positions[l][0] = n->X(0, l, g->layers);
    a->positions[l][1] = n->Y(0, l, g->layers);
  }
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
    CParallelDlg dialog(canvas->Frame());
    if (dialog.DoModal() != 900) return;
  }
  GLYPH* g = canvas->glyph;
  if (!canvas->HasGlyph() || node < 0 || node >= g->nodeCount) return;
  const PARALLELPATHSETTINGS& s = ParallelPathSettings();
  const int32_t layer = std::clamp(canvas->drawParams.layer, 0, g->layers - 1);
  const uint32_t distances = PackParallelDistances(s);
  const int32_t flag = ParallelPathFlag(s);
  std::unique_ptr<CONTOUR> copy(ParallelPath(g, layer, node, distances, flag));
  if (!copy || copy->nodeCount == 0) return;
  if (s.side == 2)
    if (std::unique_ptr<CONTOUR> other{ParallelPath(g, layer, node, distances, 2)}; other && other->nodeCount)
      copy->AppendNodes(other.get(), 0, other->nodeCount);
  PostUndo();
  SendCanvasElement(kElementNone);
  copy->SelectAll();
  if (s.removeSource) {
    if (g->hints) g->hints->BeginChange(g);
    g->DeleteContour(g->GetContourIndex(node));
    if (g->hints) g->hints->EndChange(g);
  }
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
  if (id == kCmdAlignPoints) {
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
    for (int32_t i = s; i <= last; ++i) {
      const int32_t next = i < e ? i + 1 : s;
      if (next != i && g->GetNode(i)->IsSelected() && g->GetNode(next)->IsSelected()) ends.push_back(next);
    }
  }
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
  for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
    int32_t i = *it;
    if (i >= g->nodeCount) continue;
    NODE* n = g->GetNode(i);
    if (id == kCmdToLines && n->Type() == nCURVE) {
      g->CurveToLine(p, &i);
    } else if (id == kCmdToCurves && (n->Type() == nLINE || n->Type() == nMOVE)) {
      SegmentToCurve(g, p, &i, 0);
    } else if (id == kCmdToOffCurve && n->Type() == nLINE) {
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
  const int32_t layer = std::clamp(canvas->drawParams.layer, 0, guides->layers - 1);
  OPTIONS* o = AfxGetOptions();
  PostUndo();
  switch (id) {
    case kCmdGuideAlign:
      guides->Guides(dir)->data[size_t(index) * size_t(guides->layers) + size_t(layer)].width = 0;
      if (o) o->GuideSlope[dir - 1] = 0;
      break;
    case kCmdGuideOrthogonal: {
      const uint32_t at = ToFont(menuPoint);
      const int32_t other = dir == 1 ? 2 : 1;
      // A new vertical guide runs through x at the height y (and the
      // other way round): position = coordinate - slope x across / 10000.
      const int32_t coordinate = other == 2 ? PackedX(at) : PackedY(at);
      const int32_t across = other == 2 ? PackedY(at) : PackedX(at);
      int32_t slope = 0;
      CopyGuide(guides, dir, index, guides, other, [&](SHINT v) {
        v.width = int16_t(-v.width);
        slope = v.width;
        const long shift = std::lround(double(v.width) * across / 10000.0);
        v.position = int16_t(std::clamp<long>(coordinate - shift, INT16_MIN, INT16_MAX));
        return v;
      });
      if (o) o->GuideSlope[other - 1] = slope;
      break;
    }
    case kCmdGuideToFont: {
      if (!f->guides) f->guides = new GLYPHGUIDES(std::max(f->LayerCount(), 1));
      CopyGuide(guides, dir, index, f->guides, dir, [](SHINT v) { return v; });
      RemoveGuide(guides, dir, index);
      break;
    }
    case kCmdGuideToGlyph:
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
  const int32_t master = std::clamp(canvas->drawParams.layer, 0, kMaxMasters - 1);
  const int32_t layer = std::clamp(canvas->drawParams.layer, 0, f->guides->layers - 1);
  const int32_t position = f->guides->hguides->data[size_t(index) * size_t(f->guides->layers) + size_t(layer)].position;
  if (id == kCmdVisualAscender || id == kCmdVisualDescender) {
    OPTIONS* o = AfxGetOptions();
    if (!o) return;
    int32_t& fit = id == kCmdVisualAscender ? o->FitAscender : o->FitDescender;
    const int32_t value = int32_t(std::lround(1000.0 / std::max<int>(f->info.upm, 1) * position));
    if (fit == value) return;
    fit = value;
    ToolSendToMain(kMsgRefreshAll, 0, 0);
    return;
  }
  MASTERRECORD& r = f->masters.masters[master];
  int32_t& value = id == kCmdFontAscender     ? r.ascender
                   : id == kCmdFontDescender  ? r.descender
                   : id == kCmdFontCapsHeight ? r.cap_height
                                              : r.x_height;
  if (value == position) return;
  value = position;
  const LRESULT font = CurrentFontIndex();
  ToolSendToMain(kMsgFontChanged, WPARAM(font), 0);
}

// Whether the width of hint `index` is not yet one of the master's
// standard stems or not yet in the font's TrueType stems of its direction.
bool EDITTOOL::StemToDefine(int32_t dir, int32_t index, bool* inMaster, bool* inTrueType) {
  GLYPH* g = canvas->glyph;
  FONT* f = canvas->font;
  const GLYPHHINTS* hints = g->hints;
  const int32_t layer = std::clamp(canvas->drawParams.layer, 0, hints->layers - 1);
  const int32_t width = std::abs(hints->Hints(dir)->data[size_t(index) * size_t(hints->layers) + size_t(layer)].width);
  const int32_t master = std::clamp(canvas->drawParams.layer, 0, kMaxMasters - 1);
  const int32_t count = std::clamp(dir == 1 ? f->info.stem_snap_h_num : f->info.stem_snap_v_num, 0, 12);
  const int32_t* stems = dir == 1 ? f->masters.masters[master].stem_snap_h : f->masters.masters[master].stem_snap_v;
  bool master_ = false, tt = false;
  for (int i = 0; i < count; ++i) master_ |= stems[i] == width;
  const EXARRAY<TTINFO_STEMRECORD>& list = dir == 1 ? f->ttInfo.hstem_data : f->ttInfo.vstem_data;
  for (int i = 0; i < list.count; ++i) tt |= list.data[i].width == width;
  if (inMaster) *inMaster = master_;
  if (inTrueType) *inTrueType = tt;
  return !master_ || !tt;
}

// The hint's width becomes a stem of the font: no undo step (the glyph does
// not change), but the font is marked changed so that a close asks to save.
void EDITTOOL::DefineStem(int32_t dir, int32_t index) {
  GLYPH* g = canvas->glyph;
  FONT* f = canvas->font;
  bool inMaster = false, inTrueType = false;
  StemToDefine(dir, index, &inMaster, &inTrueType);
  const GLYPHHINTS* hints = g->hints;
  const int32_t layer = std::clamp(canvas->drawParams.layer, 0, hints->layers - 1);
  auto widthIn = [&](int32_t l) {
    return std::abs(hints->Hints(dir)->data[size_t(index) * size_t(hints->layers) + size_t(l)].width);
  };
  bool changed = false;
  if (!inTrueType) {
    EXARRAY<TTINFO_STEMRECORD>& list = dir == 1 ? f->ttInfo.hstem_data : f->ttInfo.vstem_data;
    *list.GetAt(list.count) = TTINFO_STEMRECORD(widthIn(layer), f->info.upm);
    changed = true;
  }
  int32_t& count = dir == 1 ? f->info.stem_snap_h_num : f->info.stem_snap_v_num;
  if (!inMaster && count >= 0 && count <= 11) {
    for (int l = 0; l < std::min(f->LayerCount(), kMaxMasters); ++l) {
      int32_t* stems = dir == 1 ? f->masters.masters[l].stem_snap_h : f->masters.masters[l].stem_snap_v;
      stems[count] = widthIn(std::min(l, hints->layers - 1));
    }
    ++count;
    changed = true;
  }
  if (changed) f->SetModified(1);
}

const GLYPH* EDITTOOL::ComponentGlyph(int32_t index) const {
  const GLYPH* g = canvas->glyph;
  const FONT* f = canvas->font;
  if (!g->components || index < 0 || index >= g->components->count || !f->glyphs) return nullptr;
  const int32_t target = g->components->data[index].index;
  return target >= 0 && target < f->glyphs->count ? f->glyphs->data[target] : nullptr;
}

void EDITTOOL::ComponentCommand(uint32_t id, int32_t index) {
  GLYPH* g = canvas->glyph;
  FONT* f = canvas->font;
  const GLYPH* part = ComponentGlyph(index);
  PostUndo();
  SEACDATA& c = g->components->data[index];
  switch (id) {
    case kCmdSeacDecompose:
      g->DecomposeComponent(index, f->glyphs);
      g->UpdateHintReplaceFlags();
      g->InvalidateCaches();
      break;
    case kCmdSeacDelete:
      g->components->RemoveAt(index, 1, false);
      if (g->components->count == 0) {
        delete g->components;
        g->components = nullptr;
      }
      break;
    case kCmdSeacCenter: {
      const double slant = std::sin(f->info.italic_angle * M_PI / 180.0);
      for (int l = 0; l < g->layers && l < 16; ++l) {
        const int32_t pl = std::min(l, part->layers - 1);
        int16_t box[4];
        part->CONTOUR::GetBoundingBox(box, pl);
        if (box[0] > box[2]) continue;
        // The box through the component's scale, rounded outward.
        const double left = std::floor(box[0] * c.scale[l][0]), right = std::ceil(box[2] * c.scale[l][0]);
        const double bottom = std::floor(box[1] * c.scale[l][1]), top = std::ceil(box[3] * c.scale[l][1]);
        const int32_t advance = PackedX(g->GetAdvance(l, nullptr));
        const long x = std::lround(advance / 2.0 - (left + right) / 2.0 - std::lround(slant * (bottom + top) / 2.0));
        c.shift[l] = PackShortPoint(int32_t(std::clamp<long>(x, INT16_MIN, INT16_MAX)), PackedY(c.shift[l]));
      }
      break;
    }
    case kCmdSeacCopyMetrics:
      for (int l = 0; l < g->layers && l < 16; ++l) g->Shift(l, PackShortPoint(-PackedX(c.shift[l]), 0));
      if (part) g->CopyMetrics(part);
      break;
    case kCmdSeacCopyAnchors: {
      OTGLYPHDATA* data = g->GetOTData();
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
    if (!hints || index < 0 || index >= (IsHintKind(kind) ? hints->HintCount(dir) : hints->LinkCount(dir))) return;
    PostUndo();
    if (IsHintKind(kind))
      hints->RemoveHint(dir, index);
    else
      hints->RemoveLinkAt(dir, index);
    hints->ClearReplaceTable();
    g->UpdateHintReplaceFlags();
  } else if (kind == kElementAnchor) {
    if (!g->otdata || index < 0 || index >= g->otdata->anchors.count) return;
    PostUndo();
    g->otdata->RemoveAnchor(index);
    SendPanels(kPanelAnchors, reinterpret_cast<intptr_t>(canvas->Frame()));
  } else {
    return;
  }
  ResetCurrentElement();
  Done();
  SendCanvasElement(kElementNone);
}
