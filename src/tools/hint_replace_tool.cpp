// The hint replacement tool: sets, selection, commands and the overlay.
#include "tools/hint_replace_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/view_transform.h"
#include "controls/panels/msg_dlg.h"
#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_services.h"
#include "geometry/contours/contour_direction.h"
#include "geometry/contours/curve_conversion.h"
#include "geometry/editing/glyph_hit_test.h"
#include "graphics/afxdc.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/contour_direction.h"
#include "render/engines/fie_context.h"
#include "render/glyph_drawing.h"
#include "render/glyph_ref.h"
#include "tools/hint_link_tools.h"
#include "tools/tool_messages.h"
#include "tools/tools_state.h"
#include "windows/glyphwindow/edit_wnd.h"

namespace {

// The constructor sets this bit in the canvas's view flags and the destructor clears it, so it is
// on exactly as long as the tool object lives.
constexpr uint32_t kHintReplaceViewFlag = 0x01000000;
// These values are stored in edgeKind and also sent to the frame as the kind in
// kMsgUpdateProperties; -1 in edgeKind stands for no edge.
constexpr int32_t kEdgeHHint = 4, kEdgeVHint = 5, kEdgeHLink = 12, kEdgeVLink = 13;
constexpr int32_t kHitTolerance = 3;

// An installed question hook answers in place of the dialog. In the dialog only result 900 means
// yes, and the check box is copied to *dontAsk only then: a user who ticks it and cancels is asked
// again next time.
bool Ask(const char* message, const char* question, const char* check, int* dontAsk) {
  if (HintReplaceQuestion ask = TheToolsState().hintReplaceQuestion) return ask(message, question, check, dontAsk);
  CMsgDlg box(AfxGetMainWnd());
  box.message = message;
  box.headline = question;
  box.firstCheckCaption = check;
  box.firstCheck = *dontAsk;
  if (box.DoModal() != 900) return false;
  *dontAsk = box.firstCheck;
  return true;
}

// Start is separate from the constructor because it can refuse. Deleting the tool then runs the
// destructor, which takes back the view flag and the panels the constructor set up.
TOOL* MakeHintReplace(CEditWnd* canvas, TOOL* parent, int32_t, uint32_t) {
  auto* tool = new HINTREPLACETOOL(canvas, parent);
  // Refused at the start: nothing of the tool stays, its lender is current.
  if (!tool->Start(true)) {
    delete tool;
    return nullptr;
  }
  return tool;
}

bool RangesOverlap(int a0, int a1, int b0, int b1) { return a0 <= b1 && b0 <= a1; }

}  // namespace

// A null question brings the message box back, since Ask tests the pointer before calling it.
void SetHintReplaceQuestion(HintReplaceQuestion question) { TheToolsState().hintReplaceQuestion = question; }

// The rendering engine is not made here but in Start, so no preview exists yet. The options panel
// comes last because MakeOptionsPanel hands it ppem, which must be clamped to 2..128 by then. The
// layer is bounded only from below here; Start and RebuildArrays bound it by the glyph's layer
// count.
HINTREPLACETOOL::HINTREPLACETOOL(CEditWnd* owner, TOOL* lender) : TOOL(owner, lender) {
  SendPanelCommand(2038, 3);
  ChooseCursor();
  RefreshCursor();
  ppem = std::clamp<int32_t>(AfxGetOptionsOrDefaults().ATMPPM, 2, 128);
  showBitmap = 1;
  layer = std::max(canvas->drawParams.layer, 0);
  kind = kToolKindHintReplace;
  canvas->Invalidate();
  active = 1;
  canvas->viewFlags |= kHintReplaceViewFlag;
  MakeOptionsPanel();
}

// The order matters. The options panel holds a pointer to preview and the preview panel was given
// the engine, so both go first. DeleteTempFont still resets the engine, so it must run before the
// context is disposed of, and the folder is removed after the file in it.
HINTREPLACETOOL::~HINTREPLACETOOL() {
  optionsPanel.reset();
  previewPanel.reset();
  DeleteTempFont();
  if (engine) FIE_DisposeContext(engine);
  std::error_code ec;
  if (!tempFolder.empty()) std::filesystem::remove_all(tempFolder, ec);
  ToolSendToFrame(canvas, kMsgCloseToolPanel, 0, 0);
  PostToMainWindow(kMsgToolDone, 0, 0);
  canvas->viewFlags &= ~kHintReplaceViewFlag;
  canvas->Invalidate();
}

// This count is also the border inside the entry arrays: entries below it are hints, and entries
// from it upward are links. With 3 hints, entry 5 is link 2.
int32_t HINTREPLACETOOL::HintCount(int kind) const {
  const GLYPH* g = canvas->glyph;
  return g && g->hints ? g->hints->HintCount(kind) : 0;
}

// ---- Start and the arrays -------------------------------------------------------------------

bool HINTREPLACETOOL::Start(bool warnings) {
  // Runs once when the tool is made and again from OnUndoEnd with warnings off. It first brings
  // the outline into the direction and curve type the preview font needs, then rebuilds the
  // arrays, clears the selection and makes the preview. False means that there is no glyph or that
  // the user refused.
  GLYPH* g = canvas->glyph;
  // The context survives restarts after undo; only the first call creates it.
  if (!engine) {
    engine = FIE_CreateContext();
    uint8_t colour[6] = {0x28, 0, 0, 0, 0, 0};
    FIE_SetParameter(engine, FourCC("colr"), sizeof colour, colour);
  }
  hEntries.clear();
  vEntries.clear();
  hCount = vCount = 0;
  if (!g) return false;
  // The inner max keeps the upper bound at 0 or more, so a glyph reporting 0 layers still gives
  // layer 0.
  layer = std::clamp(canvas->drawParams.layer, 0, std::max(g->layers, 1) - 1);
  // The contour holding the highest point of the layer says which way the
  // glyph runs: clockwise there is the TrueType way.
  int top = -1, topY = 0;
  for (int i = 0; i < g->nodeCount; ++i) {
    const NODE* n = g->GetNode(i);
    const int y = n->Y(0, layer, g->layers);
    // The test on top lets the first node in even when its y is negative. The strict comparison
    // keeps the earliest of several equally high nodes.
    if (top < 0 || y > topY) top = i, topY = y;
  }
  const bool trueTypeWay = top >= 0 && ContourSignedArea2(g, top, layer) < 0;
  const bool quadratic = g->HasOffCurvePoints();
  if (trueTypeWay || quadratic) {
    // With warnings off, or once the user has chosen not to be asked, the conversion goes ahead
    // without a question. A refusal returns before anything in the glyph has changed.
    if (warnings && !TheToolsState().dontAskPostScript &&
        !Ask("IDSD_T1H_WARNING", "IDSD_T1H_QUESTION", "IDSD_TTH_ALWAYS", &TheToolsState().dontAskPostScript))
      return false;
    if (warnings)
      ToolWillChange(canvas, 0);
    else
      // After an undo or redo no undo step may be made (it would cut the
      // redo list), yet the glyph changes: it is marked modified.
      g->SetModified(1);
    g->InvalidateCaches();
    // Both conversions sit inside one BeginChange and EndChange pair, so the hints go through them
    // as a single change of the outline.
    if (g->hints) g->hints->BeginChange(g);
    if (trueTypeWay) CorrectDirections(g, 0);
    if (quadratic) ConvertToCubic(g);
    if (g->hints) g->hints->EndChange(g);
    ToolChanged(canvas);
  }
  // The search stops at the first starting node that carries the open flag, as one open contour is
  // enough for the question.
  bool open = false;
  for (int i = 0; i < g->nodeCount && !open; ++i)
    open = (g->GetNode(i)->header & nOPEN) && g->GetNode(i)->Type() == nMOVE;
  if (open && !TheToolsState().dontAskOpenContours &&
      !Ask("IDSD_SOME_CONTOURS_IN_THIS_GLYPH_ARE_NOT_CLOSED1",
           "IDSD_IT_IS_RECOMMENDED_TO_CLOSE_ANY_OPEN_CONTOURS_OR_REMOVE_THEM", "IDSD_DO_NOT_SHOW_THIS_WARNING_ANYMORE",
           &TheToolsState().dontAskOpenContours))
    return false;
  finishing = 0;
  RebuildArrays();
  // These are indexes into the nodes, the table and the arrays. After an undo they may point at
  // something else, so none is carried over.
  selectedNode = selectedPoint = highlightedNode = -1;
  selectedH = selectedV = highlightedH = highlightedV = -1;
  edgeKind = -1;
  RefreshPreview();
  canvas->SetFocus();
  return true;
}

// Reads the glyph's hints and links into hEntries and vEntries again. It must run after every
// change to them, because the tool hits, compares and draws these copies and not the hints
// themselves.
void HINTREPLACETOOL::RebuildArrays() {
  GLYPH* g = canvas->glyph;
  hEntries.clear();
  vEntries.clear();
  hCount = vCount = 0;
  if (!g) return;
  const int tableCount = g->hints ? g->hints->replace.count : 0;
  // currentSet is the table index where the shown set begins. A different node count, or a table
  // too short for it, sends it back to the first set: with currentSet 3 and a table cut from 5
  // records to 3, 3 >= 3 gives 0.
  if (g->nodeCount != rememberedNodes || currentSet >= tableCount) currentSet = 0;
  rememberedNodes = g->nodeCount;
  layer = std::clamp(canvas->drawParams.layer, 0, std::max(g->layers, 1) - 1);
  if (!g->hints) return;
  const int nh = g->hints->HintCount(1) + g->hints->LinkCount(1);
  const int nv = g->hints->HintCount(2) + g->hints->LinkCount(2);
  // Each entry takes 16 consecutive SHINTs, one for each possible layer, so entry 2 at layer 1 is
  // element 33. At least one entry's room is reserved even for a glyph with none, so that data()
  // is a real buffer for CollectHints.
  hEntries.assign(size_t(std::max(nh, 1)) * 16, SHINT{});
  vEntries.assign(size_t(std::max(nv, 1)) * 16, SHINT{});
  GLYPH::CollectHints(g->hints, g, hEntries.data(), vEntries.data(), &hCount, &vCount, false);
  // The flags are sized by the counts CollectHints returned, so any entry number below hCount or
  // vCount is a valid index here too.
  hFlags.assign(size_t(hCount), 0);
  vFlags.assign(size_t(vCount), 0);
}

// Sets bit 0 for the entries of the current set. The table is a flat list: records of type 1 and 2
// name horizontal and vertical entries, and type 255 closes a set. For (1,0) (2,1) (255,7) (1,2),
// currentSet 0 marks H0 and V1, and currentSet 3 marks H2.
void HINTREPLACETOOL::ComputeSetFlags() {
  std::fill(hFlags.begin(), hFlags.end(), 0);
  std::fill(vFlags.begin(), vFlags.end(), 0);
  const GLYPH* g = canvas->glyph;
  if (!g || !g->hints) return;
  const EXARRAY<REPLACERECORD>& t = g->hints->replace;
  for (int i = currentSet; i < t.count; ++i) {
    const REPLACERECORD& r = t.data[i];
    if (r.type == 255) break;
    // The range check matters because the table may still hold an entry number that the rebuilt
    // arrays no longer have.
    if (r.type == 1 && r.index >= 0 && r.index < hCount) hFlags[size_t(r.index)] |= 1;
    if (r.type == 2 && r.index >= 0 && r.index < vCount) vFlags[size_t(r.index)] |= 1;
  }
}

// A width may be negative, so the ends are sorted: position 100 with width -20 gives 80..100. Only
// the current layer's values count.
void HINTREPLACETOOL::EntryRange(int kind, int i, int* low, int* high) const {
  const SHINT& s = (kind == 1 ? hEntries : vEntries)[size_t(i) * 16 + size_t(layer)];
  *low = std::min<int>(s.position, s.position + s.width);
  *high = std::max<int>(s.position, s.position + s.width);
}

bool HINTREPLACETOOL::Overlap(int kind, int i, int j) const {
  int a0, a1, b0, b1;
  EntryRange(kind, i, &a0, &a1);
  EntryRange(kind, j, &b0, &b1);
  return RangesOverlap(a0, a1, b0, b1);
}

// Finds the narrowest entry under the point in each direction, so that a thin stem inside a wide
// one can still be picked. Filter 0 takes every entry, 1 those of the current set, 2 those outside
// it. It also sets edgeKind when the point is near an edge but never clears it, so a caller that
// reads edgeKind must set it to -1 beforehand.
bool HINTREPLACETOOL::HitEntries(uint32_t point, int filter, int* h, int* v) {
  *h = *v = -1;
  ComputeSetFlags();
  const bool hintsHidden = !(canvas->viewFlags & kViewHints);
  for (int kind = 1; kind <= 2; ++kind) {
    const int count = kind == 1 ? hCount : vCount;
    const std::vector<uint16_t>& flags = kind == 1 ? hFlags : vFlags;
    const int coord = kind == 1 ? CanvasV(point) : CanvasH(point);
    int best = -1, bestWidth = 0, bestLow = 0, bestHigh = 0;
    for (int i = 0; i < count; ++i) {
      const bool inSet = flags[size_t(i)] & 1;
      if ((filter == 1 && !inSet) || (filter == 2 && inSet)) continue;
      int f0, f1;
      EntryRange(kind, i, &f0, &f1);
      long d0 = kind == 1 ? canvas->viewMap.ToDeviceY(f0) : canvas->viewMap.ToDeviceX(f0);
      long d1 = kind == 1 ? canvas->viewMap.ToDeviceY(f1) : canvas->viewMap.ToDeviceX(f1);
      // Font units and device pixels may run in opposite directions, as y usually does, so the
      // lower font edge can have the larger device coordinate.
      if (d0 > d1) std::swap(d0, d1);
      if (coord < d0 - 2 || coord > d1 + 2) continue;
      const int width = f1 - f0;
      if (width >= 65535) continue;
      // With equal widths the earlier entry stays, because only a strictly smaller width replaces
      // it.
      if (best < 0 || width < bestWidth) best = i, bestWidth = width, bestLow = int(d0), bestHigh = int(d1);
    }
    if (best < 0) continue;
    (kind == 1 ? *h : *v) = best;
    // Both tests allow 2 pixels, since the values are whole numbers. With hints hidden there are
    // no edges to grab, and the hit counts only as a band.
    if (!hintsHidden && (std::abs(coord - bestHigh) < 3 || std::abs(coord - bestLow) <= 2)) {
      const bool link = best >= HintCount(kind);
      edgeKind = kind == 1 ? (link ? kEdgeHLink : kEdgeHHint) : (link ? kEdgeVLink : kEdgeVHint);
    }
  }
  return *h >= 0 || *v >= 0;
}

// Returns the table index just after the last separator whose node is not beyond n, or 0 when
// there is none. With separators at index 2 for node 5 and at index 6 for node 12, node 3 gives 0,
// node 8 gives 3 and node 12 gives 7. After a separator that ends the table the result equals the
// count: an empty set.
int HINTREPLACETOOL::SetOfNode(int n) const {
  const GLYPH* g = canvas->glyph;
  if (!g || !g->hints) return 0;
  const EXARRAY<REPLACERECORD>& t = g->hints->replace;
  int set = 0;
  for (int i = 0; i < t.count; ++i)
    if (t.data[i].type == 255 && std::abs(t.data[i].index) <= n) set = i + 1;
  return set;
}

// Only the highlight goes. The selected fields stay as they are, and those are what OnCommand
// works on.
void HINTREPLACETOOL::ClearSelection() {
  if (highlightedNode >= 0) highlightedNode = -1;
  highlightedH = highlightedV = -1;
  canvas->Invalidate();
}

// ---- Mouse ------------------------------------------------------------------------------------

void HINTREPLACETOOL::OnLButtonDown(uint32_t flags, uint32_t point) {
  // The tests run in a fixed order and the first hit ends the click: nodes and segments, which
  // choose the set, then hint edges, then links. Without a hints object the click does nothing.
  GLYPH* g = canvas->glyph;
  if (!g || !g->hints) return;
  DRAWPARAMS* p = ToolDrawParams(canvas);
  const uint32_t device = PackShortPoint(CanvasH(point), CanvasV(point));
  int part = -1;
  double t = 1.0;
  int node = HitTest(g, p, kHitTolerance, device, kHitNodes | kHitSegments, &part, &t, -1);
  if (node >= 0) {
    ToolSendToFrame(canvas, kMsgUpdateProperties, 0, 0);
    // The closing segment of a contour belongs to its last node.
    if (t < 1.0 && g->GetNode(node)->Type() == nMOVE) node = g->GetContourEnd(node);
    // The click changes only which set is shown, not the glyph, so the exported font is still
    // right and rendering it again is enough.
    currentSet = SetOfNode(node);
    canvas->Invalidate();
    RenderGlyphBitmap();
    return;
  }
  if (!(canvas->viewFlags & kViewHints)) {
    ToolSendToFrame(canvas, kMsgUpdateProperties, 0, 0);
    return;
  }
  // With the command key a click on a hint or link shows its properties and starts no drag. The
  // key is taken from the message or, failing that, from the keyboard.
  const bool command = (flags & kToolCommandKey) || IsCommandKeyDown();
  for (int kind = 1; kind <= 2; ++kind) {
    int edge = 0;
    const int i = g->hints->HitTestHint(*p, device, kHitTolerance, kind, &edge, nullptr);
    if (i < 0) continue;
    if (command) {
      ToolSendToFrame(canvas, kMsgUpdateProperties, kind == 1 ? kEdgeHHint : kEdgeVHint, i);
      return;
    }
    // The undo step is taken before the sub-tool exists, because the sub-tool changes the hint
    // directly as it drags. This tool passes itself as the owner to return to.
    ToolWillChange(canvas, 0);
    canvas->SetCurrentTool(kind == 1 ? new HHINTTOOL(canvas, this, i, g->hints, edge, 0, 0)
                                     : new VHINTTOOL(canvas, this, i, g->hints, edge, 0, 0));
    return;
  }
  for (int kind = 1; kind <= 2; ++kind) {
    int edge = 0;
    const int i = g->hints->HitTestLink(g, *p, device, kHitTolerance, kind, &edge, nullptr);
    if (i < 0) continue;
    if (command) {
      ToolSendToFrame(canvas, kMsgUpdateProperties, kind == 1 ? kEdgeHLink : kEdgeVLink, i);
      return;
    }
    ToolWillChange(canvas, 0);
    if (kind == 1) {
      canvas->SetCurrentTool(new HLINKTOOL(canvas, this, i, edge, 0));
      return;
    }
    auto* link = new VLINKTOOL(canvas, this, i, edge, 0);
    canvas->SetCurrentTool(link);
    // The vertical link tool's constructor begins no drag, so it is begun here, once the tool is
    // current. A link that cannot be dragged makes BeginDrag throw, and this tool then becomes
    // current again.
    if (link->tracking) {
      try {
        link->BeginDrag();
      } catch (const BadLinkOrHint&) {
        canvas->SetCurrentTool(this);
      }
    }
    return;
  }
  ToolSendToFrame(canvas, kMsgUpdateProperties, 0, 0);
}

// The request is kept in a member because the frame receives its address; a local would be gone as
// soon as this method returned.
void HINTREPLACETOOL::SendMenu(uint32_t point, int32_t submenu, int32_t menu) {
  lastMenu = TOOLMENUREQUEST{};
  lastMenu.point = point;
  lastMenu.submenu = submenu;
  lastMenu.menu = menu;
  ToolSendToFrame(canvas, kMsgFrameRequest, 2, reinterpret_cast<LPARAM>(&lastMenu));
}

void HINTREPLACETOOL::OnRButtonDown(uint32_t flags, uint32_t point) {
  GLYPH* g = canvas->glyph;
  if (!g || !g->hints) return;
  const uint32_t device = PackShortPoint(CanvasH(point), CanvasV(point));
  int part = -1;
  double t = 1.0;
  const int node = HitTest(g, ToolDrawParams(canvas), kHitTolerance, device, kHitNodes, &part, &t, -1);
  if (node >= 0) {
    selectedNode = highlightedNode = node;
    // The table index of the replacement point at this node, or a negative value. It decides here
    // whether the menu offers to remove or to add a point, and ID_HR_REMOVEHR uses it later.
    selectedPoint = g->hints->FindReplacePoint(node);
    canvas->Invalidate();
    SendMenu(point, selectedPoint >= 0 ? kMenuRemovePoint : kMenuAddPoint, IDR_HINTREPLACE);
    return;
  }
  edgeKind = -1;
  int h = -1, v = -1;
  if (!HitEntries(point, 0, &h, &v)) {
    SendMenu(point, -1, -1);
    return;
  }
  const bool command = (flags & kToolCommandKey) || IsCommandKeyDown();
  // Only one direction can be selected. Where a horizontal and a vertical entry cross, the
  // horizontal one is taken, or with the command key the vertical one.
  if (h >= 0 && v >= 0) (command ? h : v) = -1;
  selectedH = highlightedH = h;
  selectedV = highlightedV = v;
  canvas->Invalidate();
  if (edgeKind >= 0) {
    SendMenu(point, kMenuHintCommands, IDR_HINTREPLACE);
    return;
  }
  // Without a table there are no sets, so there is nothing to add the entry to or remove it from.
  if (g->hints->replace.count == 0) return;
  const int kind = h >= 0 ? 1 : 2;
  const int entry = h >= 0 ? h : v;
  const std::vector<uint16_t>& flagsOf = kind == 1 ? hFlags : vFlags;
  // The flags are fresh: HitEntries has just computed them for the current set.
  if (flagsOf[size_t(entry)] & 1) {
    SendMenu(point, kMenuRemoveHint, IDR_HINTREPLACE);
    return;
  }
  bool overlaps = false;
  const int count = kind == 1 ? hCount : vCount;
  // Touching is enough to refuse: an entry 20..40 may not join a set that holds 0..20.
  for (int j = 0; j < count && !overlaps; ++j) overlaps = (flagsOf[size_t(j)] & 1) && Overlap(kind, entry, j);
  if (!overlaps) {
    SendMenu(point, kMenuAddHint, IDR_HINTREPLACE);
    return;
  }
  // An overlapping entry cannot join the set: the set's own entry under the
  // point is offered for removal instead.
  int h1 = -1, v1 = -1;
  if (!HitEntries(point, 1, &h1, &v1)) {
    selectedH = selectedV = highlightedH = highlightedV = -1;
    canvas->Invalidate();
    return;
  }
  // An entry of the direction first hit is preferred. Only when the set has none there does the
  // hit in the other direction take its place.
  selectedH = highlightedH = kind == 1 ? h1 : -1;
  selectedV = highlightedV = kind == 2 ? v1 : -1;
  if (selectedH < 0 && selectedV < 0) {
    selectedH = highlightedH = h1;
    selectedV = highlightedV = v1;
  }
  SendMenu(point, kMenuRemoveHint, IDR_HINTREPLACE);
}

// ---- Commands ---------------------------------------------------------------------------------

void HINTREPLACETOOL::OnCommand(uint32_t id, int32_t) {
  GLYPH* g = canvas->glyph;
  if (!g) return;
  GLYPHHINTS* hints = g->GetHints();
  EXARRAY<REPLACERECORD>& t = hints->replace;
  // Cases that change only how the tool draws set this to false, which spares the export of the
  // whole preview font. Cases that return early skip the repaint at the end as well.
  bool preview = true;
  switch (id) {
    case IDC_TOOL_AUTOHINT:
      ToolWillChange(canvas, 0);
      g->BuildHintReplacement();
      currentSet = 0;
      break;
    case IDC_HR_H3:
      g->flags ^= 0x40000000u;
      break;
    case IDC_HR_V3:
      g->flags ^= 0x80000000u;
      break;
    case ID_FLEX:
      showFlex = !showFlex;
      preview = false;
      break;
    case ID_TTH_IMAGE:
      showBitmap = !showBitmap;
      // The key is read only when the image is switched on, so the choice between square and round
      // pixels lasts until it is switched on again.
      if (showBitmap) squarePixels = IsCommandKeyDown() ? 1 : 0;
      preview = false;
      break;
    case ID_TTH_PREVIEW:
      TogglePreviewPanel();
      preview = false;
      break;
    case kHROptionsSizeChanged:
      if (optionsPanel && optionsPanel->Size() > 0) SetPixelsPerEm(optionsPanel->Size());
      return;
    case ID_MENU_DELETE: {
      // What goes depends on edgeKind, because hints and links share one numbering. For links the
      // hint count is taken off: with 3 horizontal hints, selectedH 5 removes link 2.
      ToolWillChange(canvas, 0);
      if (edgeKind == kEdgeHHint && selectedH >= 0 && selectedH < hints->HintCount(1))
        hints->RemoveHint(1, selectedH);
      else if (edgeKind == kEdgeVHint && selectedV >= 0 && selectedV < hints->HintCount(2))
        hints->RemoveHint(2, selectedV);
      else if (edgeKind == kEdgeHLink && selectedH >= hints->HintCount(1))
        hints->RemoveLinkAt(1, selectedH - hints->HintCount(1));
      else if (edgeKind == kEdgeVLink && selectedV >= hints->HintCount(2))
        hints->RemoveLinkAt(2, selectedV - hints->HintCount(2));
      // The table names entries by number, and a removal moves later ones: with 3 hints, taking
      // one out turns link 0 from entry 3 into entry 2. So the table is built anew and not
      // patched.
      g->BuildHintReplacement();
      g->UpdateHintReplaceFlags();
      selectedH = selectedV = highlightedH = highlightedV = -1;
      RebuildArrays();
      ToolChanged(canvas);
      break;
    }
    case ID_MENU_PROPERTY: {
      int32_t index = 0;
      if (edgeKind == kEdgeHHint) index = selectedH;
      if (edgeKind == kEdgeVHint) index = selectedV;
      if (edgeKind == kEdgeHLink) index = selectedH - hints->HintCount(1);
      if (edgeKind == kEdgeVLink) index = selectedV - hints->HintCount(2);
      ToolSendToFrame(canvas, kMsgUpdateProperties, WPARAM(std::max(edgeKind, 0)), edgeKind < 0 ? 0 : index);
      return;
    }
    case ID_HINT_REVERSE: {
      ToolWillChange(canvas, 0);
      if (edgeKind == kEdgeHHint && selectedH >= 0) hints->ReverseHint(selectedH, 1);
      if (edgeKind == kEdgeVHint && selectedV >= 0) hints->ReverseHint(selectedV, 2);
      if (edgeKind == kEdgeHLink && selectedH >= hints->HintCount(1))
        hints->SwapLinkEnds(selectedH - hints->HintCount(1), 1, true);
      if (edgeKind == kEdgeVLink && selectedV >= hints->HintCount(2))
        hints->SwapLinkEnds(selectedV - hints->HintCount(2), 2, true);
      // The reversal changes the hints themselves, while the tool draws from its copies, so they
      // are read again.
      RebuildArrays();
      ToolChanged(canvas);
      break;
    }
    case ID_HR_REMOVEHR:
      if (selectedPoint < 0) return;
      ToolWillChange(canvas, 0);
      {
        // The merged set starts where the earlier set started.
        int start = 0;
        // With separators at 2 and 5, removing 5 gives start 3, and removing 2 gives 0. The start
        // lies at or before the removed record, so the removal does not move it.
        for (int i = selectedPoint - 1; i >= 0; --i)
          if (t.data[i].type == 255) {
            start = i + 1;
            break;
          }
        g->RemoveReplacementPoint(selectedPoint);
        currentSet = t.count ? start : 0;
      }
      selectedPoint = -1;
      break;
    case ID_HR_ADDHR:
      if (selectedNode < 0) return;
      ToolWillChange(canvas, 0);
      {
        const int set = g->InsertReplacementPoint(selectedNode);
        // A negative result means that no set was given, and the one shown stays current.
        if (set >= 0) currentSet = set;
      }
      break;
    case ID_HR_ADDHHINT:
    case ID_HR_ADDVHINT: {
      const int kind = id == ID_HR_ADDHHINT ? 1 : 2;
      const int entry = kind == 1 ? selectedH : selectedV;
      if (entry < 0) return;
      ToolWillChange(canvas, 0);
      REPLACERECORD r;
      r.type = uint16_t(kind);
      r.index = entry;
      // Inserting at the start of the set puts the record before the set's closing separator even
      // when the set is empty, and currentSet still points at the set's first record.
      t.InsertAt(&r, currentSet, 1);
      g->UpdateHintReplaceFlags();
      break;
    }
    case ID_HR_REMOVEHHINT:
    case ID_HR_REMOVEVHINT: {
      const int kind = id == ID_HR_REMOVEHHINT ? 1 : 2;
      const int entry = kind == 1 ? selectedH : selectedV;
      if (entry < 0) return;
      int found = -1;
      // The search ends at the next separator, so the same entry in another set stays. When
      // nothing is found the command returns before an undo step is made.
      for (int i = currentSet; i < t.count && t.data[i].type != 255 && found < 0; ++i)
        if (t.data[i].type == kind && t.data[i].index == entry) found = i;
      if (found < 0) return;
      ToolWillChange(canvas, 0);
      t.RemoveAt(found, 1);
      g->UpdateHintReplaceFlags();
      break;
    }
    default:
      return;
  }
  canvas->Invalidate();
  if (preview) RefreshPreview();
}

// The one place where the size changes, whether by the panel or the frame's buttons. It is clamped
// to 2..128, so 200 becomes 128, and stored in the options, where the next tool's constructor
// reads it. The font file does not depend on the size, so it is only rendered again.
void HINTREPLACETOOL::SetPixelsPerEm(int n) {
  ppem = std::clamp(n, 2, 128);
  // The panel is written to only when it shows another number, for instance after a button press
  // or when the clamp changed its value.
  if (optionsPanel && optionsPanel->Size() != ppem) optionsPanel->SetSize(ppem);
  if (OPTIONS* o = AfxGetOptions()) o->ATMPPM = ppem;
  RenderGlyphBitmap();
  if (showBitmap) canvas->Invalidate();
}

bool HINTREPLACETOOL::OnFrameCommand(uint32_t id, int32_t, intptr_t) {
  if (id == kHRSmallerButton) {
    SetPixelsPerEm(std::max(ppem - 1, 2));
    return true;
  }
  if (id == kHRLargerButton) {
    SetPixelsPerEm(std::min(ppem + 1, 128));
    return true;
  }
  return false;
}

// Either output pointer may be null. The result tells whether the command belongs to this tool.
bool HINTREPLACETOOL::GetFrameCommandState(uint32_t id, bool* enabled, bool* checked) {
  const bool ours = id == kHRSmallerButton || id == kHRLargerButton;
  if (enabled) *enabled = ours;
  if (checked) *checked = false;
  return ours;
}

// Adding and removing an entry is possible only when one of the matching direction is selected;
// the other menu commands are always on.
void HINTREPLACETOOL::GetOptionState(uint32_t id, bool* enabled, bool* checked) {
  bool on = false;
  switch (id) {
    case ID_MENU_DELETE:
    case ID_MENU_PROPERTY:
    case ID_HINT_REVERSE:
    case ID_HR_REMOVEHR:
    case ID_HR_ADDHR:
    case ID_CANCEL:
      on = true;
      break;
    case ID_HR_ADDHHINT:
    case ID_HR_REMOVEHHINT:
      on = selectedH >= 0;
      break;
    case ID_HR_ADDVHINT:
    case ID_HR_REMOVEVHINT:
      on = selectedV >= 0;
      break;
    default:
      break;
  }
  if (enabled) *enabled = on;
  if (checked) *checked = false;
}

// The check marks are read from the same glyph bits and fields that OnCommand toggles, so there is
// no second state to keep in step.
void HINTREPLACETOOL::GetModeState(uint32_t id, bool* enabled, bool* checked) {
  const GLYPH* g = canvas->glyph;
  bool on = false, check = false;
  switch (id) {
    case IDC_TOOL_AUTOHINT:
      on = true;
      break;
    case IDC_HR_H3:
      on = true;
      check = g && (g->flags & 0x40000000u);
      break;
    case IDC_HR_V3:
      on = true;
      check = g && (g->flags & 0x80000000u);
      break;
    case ID_FLEX:
      on = true;
      check = showFlex != 0;
      break;
    case ID_TTH_IMAGE:
      on = true;
      check = showBitmap != 0;
      break;
    case ID_TTH_PREVIEW:
      on = true;
      check = previewPanel && previewPanel->IsShown();
      break;
    default:
      break;
  }
  if (enabled) *enabled = on;
  if (checked) *checked = check;
}

// ---- Life -------------------------------------------------------------------------------------

void HINTREPLACETOOL::OnUndoBegin(int32_t) {
  // Everything derived from the glyph is dropped before undo changes it. With both counts at 0 a
  // paint in between finds no entries to draw, and OnUndoEnd builds it all again.
  hEntries.clear();
  vEntries.clear();
  hFlags.clear();
  vFlags.clear();
  hCount = vCount = 0;
  DeleteTempFont();
}

void HINTREPLACETOOL::OnUndoEnd() { Start(false); }

void HINTREPLACETOOL::OnLayerChanged() {
  // Only the entry ranges depend on the tool's layer; the temporary font is kept and rendered
  // again.
  RebuildArrays();
  RenderGlyphBitmap();
  canvas->Invalidate();
}

void HINTREPLACETOOL::OnGlyphChanged() {
  RebuildArrays();
  RefreshPreview();
  canvas->Invalidate();
}

void HINTREPLACETOOL::OnReturn() {
  // The mark is set before the notices go out, so a second call that arrives meanwhile returns at
  // once.
  if (finishing == 2) return;
  finishing = 2;
  if (GLYPH* g = canvas->glyph) g->UpdateHintReplaceFlags();
  // The notice names the font rather than a canvas: every glyph window of
  // the glyph redraws, this one too, and the classes panel reads its rows
  // of the font again.
  GLYPHCHANGE::End(canvas->font, canvas->glyphIndex, canvas->font);
  PostToMainWindow(kMsgToolDone, 0, 0);
  ToolSendToFrame(canvas, kMsgCloseToolPanel, 0, 0);
  Finish();
}

void HINTREPLACETOOL::OnEscape() {
  // Escape takes the same way out as Return, so changes already made to the sets are kept.
  finishing = 1;
  OnReturn();
}

// ---- Paint ------------------------------------------------------------------------------------

void HINTREPLACETOOL::Paint(AFXDC* dc) {
  // Later steps cover earlier ones: overlaps are shaded first, then come the bitmap, the entry
  // frames, the outline, the flex lines, the set markers and last the highlights.
  GLYPH* g = canvas->glyph;
  if (!active || !g) return;
  Rect client;
  canvas->GetClientRect(&client);
  const bool table = g->hints && g->hints->replace.count > 0;
  ComputeSetFlags();
  dc->SaveDC();
  // A band from f0 to f1 font units across the client area, 2 pixels
  // beyond its edges, its ends rounded outward.
  const ViewTransform view(canvas->viewMap);
  auto range = [&](int kind, int f0, int f1) {
    // The view maps 16-bit rectangles, while position plus width can go past that range. Clamping
    // turns 40000 into 32767, where a plain cast would wrap it to -25536 at the other side.
    const int16_t a = int16_t(std::clamp(f0, -32768, 32767)), b = int16_t(std::clamp(f1, -32768, 32767));
    if (kind == 1) {
      const __RECT<long> d = view.MapRect(__RECT<short>(0, a, 0, b));
      return RectLTRB(client.left - 2, d.top, client.right + 2, d.bottom + 1);
    }
    const __RECT<long> d = view.MapRect(__RECT<short>(a, 0, b, 0));
    return RectLTRB(d.left, client.top - 2, d.right + 1, client.bottom + 2);
  };
  auto band = [&](int kind, int i, LONGRECT* r) {
    int f0, f1;
    EntryRange(kind, i, &f0, &f1);
    *r = range(kind, f0, f1);
  };
  // Where two entries of a direction overlap, their common range is shaded.
  for (int kind = 1; kind <= 2; ++kind) {
    const int count = kind == 1 ? hCount : vCount;
    for (int i = 0; i < count; ++i)
      for (int j = i + 1; j < count; ++j) {
        if (!Overlap(kind, i, j)) continue;
        int a0, a1, b0, b1;
        EntryRange(kind, i, &a0, &a1);
        EntryRange(kind, j, &b0, &b1);
        // The common part runs from the higher start to the lower end: 0..50 and 30..80 shade
        // 30..50. Starting j at i + 1 visits each pair once.
        dc->FillRect(range(kind, std::max(a0, b0), std::min(a1, b1)), StockBrush(0));
      }
  }
  if (showBitmap) DrawBitmapOverlay(dc);
  // The entries: all of them without a table, the current set's with one.
  dc->SelectPen(ToolPen(15));
  for (int kind = 1; kind <= 2; ++kind) {
    const int count = kind == 1 ? hCount : vCount;
    const std::vector<uint16_t>& flags = kind == 1 ? hFlags : vFlags;
    for (int i = 0; i < count; ++i) {
      if (table && !(flags[size_t(i)] & 1)) continue;
      LONGRECT r;
      band(kind, i, &r);
      dc->FrameRect(r, ToolPen(15));
    }
  }
  // The canvas leaves the outline to the tool while it is active.
  GLYPHREF ref;
  ref.glyph = g;
  ref.layers = g->layers;
  DrawGlyphWithOptions(&ref, ToolDrawParams(canvas), dc, ToolPen(table ? 1 : 7), canvas->font, true, 0.0);
  if (showFlex) DrawFlex(dc);
  if (table) {
    // The nodes where a new set begins.
    for (int i = 0; i < g->hints->replace.count; ++i) {
      const REPLACERECORD& rec = g->hints->replace.data[i];
      const int n = std::abs(rec.index);
      // A separator may name a node the glyph no longer has; it is skipped, as GetNode must not be
      // called beyond the count.
      if (rec.type != 255 || n >= g->nodeCount) continue;
      const NODE* node = g->GetNode(n);
      const LONGPOINT d = canvas->viewMap.ToDeviceXY(node->X(0, layer, g->layers), node->Y(0, layer, g->layers));
      dc->DrawMarker(int32_t(d.x), int32_t(d.y), 13);
    }
  }
  for (int kind = 1; kind <= 2; ++kind) {
    const int i = kind == 1 ? highlightedH : highlightedV;
    // The highlight can outlast a rebuild that left fewer entries, so it is checked against the
    // present count.
    if (i < 0 || i >= (kind == 1 ? hCount : vCount)) continue;
    LONGRECT r;
    band(kind, i, &r);
    dc->FillRect(r, StockBrush(8));
  }
  if (highlightedNode >= 0 && highlightedNode < g->nodeCount) {
    const NODE* node = g->GetNode(highlightedNode);
    const LONGPOINT d = canvas->viewMap.ToDeviceXY(node->X(0, layer, g->layers), node->Y(0, layer, g->layers));
    dc->FrameRectBlack(RectLTRB(int32_t(d.x) - 4, int32_t(d.y) - 4, int32_t(d.x) + 5, int32_t(d.y) + 5));
  }
  dc->RestoreDC();
}

// Marks shallow dips or bumps made of two curves that meet in a joint, by drawing straight lines
// from the start over the joint to the end.
void HINTREPLACETOOL::DrawFlex(AFXDC* dc) {
  GLYPH* g = canvas->glyph;
  const FONT* font = canvas->font;
  if (!g || !font) return;
  // The depth must be below this value, so a blue_shift of 7 accepts 6 and not 7. The minimum of 1
  // still lets a depth of 0 through.
  const int threshold = std::max<int>(font->masters.masters[std::clamp(layer, 0, kMaxMasters - 1)].blue_shift, 1);
  const int L = g->layers;
  dc->SelectPen(ToolPen(4));
  // The loop needs a neighbour on both sides of the joint, so glyphs with fewer than three nodes
  // draw nothing.
  for (int i = 1; i + 1 < g->nodeCount; ++i) {
    const NODE* a = g->GetNode(i);
    const NODE* b = g->GetNode(i + 1);
    if (a->Type() != nCURVE || b->Type() != nCURVE) continue;
    const NODE* prev = g->GetNode(i - 1);
    const int jx = a->X(0, layer, L), jy = a->Y(0, layer, L);
    const int px = prev->X(0, layer, L), py = prev->Y(0, layer, L);
    const int nx = b->X(0, layer, L), ny = b->Y(0, layer, L);
    // Both outer ends must lie at the same height and the handles beside the joint must be level
    // with it. Ends (0,0) and (100,0) with a joint at (50,5), both handles at y 5 and a threshold
    // of 7, pass. The vertical test is the same with x and y exchanged.
    const bool horizontal =
        py == ny && a->Y(2, layer, L) == jy && b->Y(1, layer, L) == jy && std::abs(jy - py) < threshold;
    const bool vertical =
        px == nx && a->X(2, layer, L) == jx && b->X(1, layer, L) == jx && std::abs(jx - px) < threshold;
    if (!horizontal && !vertical) continue;
    const LONGPOINT d0 = canvas->viewMap.ToDeviceXY(px, py), d1 = canvas->viewMap.ToDeviceXY(jx, jy);
    const LONGPOINT d2 = canvas->viewMap.ToDeviceXY(nx, ny);
    dc->MoveTo(int32_t(d0.x), int32_t(d0.y));
    dc->LineTo(int32_t(d1.x), int32_t(d1.y));
    dc->LineTo(int32_t(d2.x), int32_t(d2.y));
  }
}

void RegisterHintReplaceTool() { RegisterToolMaker(ToolMakerKind::kHintReplace, MakeHintReplace); }
