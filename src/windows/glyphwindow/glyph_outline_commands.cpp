// The glyph window's outline commands.
#include "windows/glyphwindow/glyph_outline_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/dialogs/get_glyph_dialog.h"
#include "formats/postscript/autohint.h"
#include "framework/afx_host.h"
#include "framework/commands/command_rows.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "geometry/contours/start_nodes.h"
#include "geometry/editing/glyph_operations.h"
#include "geometry/editing/node_operations.h"
#include "geometry/quality/outline_optimizer.h"
#include "geometry/stroking/offset_paths.h"
#include "geometry/stroking/pen_stroke.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/seac_data.h"
#include "model/outline/node.h"
#include "windows/fontdialogs/change_weight.h"
#include "windows/fontdialogs/change_weight_dlg.h"
#include "windows/fontdialogs/cleanup_dlg.h"
#include "windows/fontdialogs/dialog_sample.h"
#include "windows/fontdialogs/relocate_dlg.h"
#include "windows/fontdialogs/stroke_options_dlg.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/find_outline_dlg.h"
#include "windows/glyphwindow/glyph_change.h"
#include "windows/glyphwindow/parallel_dialog.h"
#include "windows/glyphwindow/tool.h"
#include "windows/preview/sample_wnd.h"

// Named, not anonymous: the helpers share a unity build with the other
// commands of the window.
namespace outline_commands {

using glyph_change::Changed;
using glyph_change::Shown;
using glyph_change::WillChange;
using glyph_change::WorkLayer;

// Runs the glyph window's outline, hint, guide and component commands. The table kOutlineCommands
// pairs each command id with a run function and a rule for when it is enabled; GlyphOutlineCommand
// and GlyphOutlineState look up the row and hand it an OutlineContext made from the window's shown
// canvas. The rule is read only for the state, so the functions that do the work make their own
// checks. A change keeps one order: checks, the dialog if there is one, WillChange before the
// first write to the glyph, the operation, then Changed. Simple wraps that order for operations
// that need nothing more.
bool OutlineLocked(const CEditWnd* canvas) { return (canvas->lockFlags & kLockOutline) != 0; }
bool Captured() { return AFXHost::GetCapture() != nullptr; }
bool HasSelection(const GLYPH* g) { return g->IsAnySelected(); }

// A wait cursor for the length of a scope.
struct WaitCursor {
  WaitCursor() { BeginWaitCursor(); }
  ~WaitCursor() { EndWaitCursor(); }
  // Each BeginWaitCursor must meet exactly one EndWaitCursor; a copy would end the cursor twice.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// A simple change: undo step, the operation, redraw and the notice.
template <class Operation>
int32_t Simple(FGEDIT* window, bool wait, Operation op) {
  // Returns 1 once the operation ran, even if it altered nothing. Commands that must know whether
  // something changed call WillChange and Changed themselves.
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured()) return 0;
  // Locals are destroyed in reverse order, so the wait cursor ends first and the change is
  // completed last, after the operation has returned.
  glyph_change::CanvasChange change(canvas);
  std::unique_ptr<WaitCursor> cursor(wait ? new WaitCursor : nullptr);
  op(canvas->glyph, WorkLayer(canvas));
  return 1;
}

// The directions of the remove commands: bit 1 horizontal, 2 vertical.
int32_t RemoveDirections(uint32_t id) {
  // The default covers the commands for both directions, as 3 is 1 | 2. The enabling rules use
  // this same mapping, so a command is offered for just the directions it would remove.
  switch (id) {
    case ID_ACTION_REMOVEHHINTS:
    case ID_ACTION_REMOVEHGUIDES:
      return 1;
    case ID_ACTION_REMOVEVHINTS:
    case ID_ACTION_REMOVEVGUIDES:
      return 2;
    default:
      return 3;
  }
}

// The hints and links of the directions go, the replacement table with
// them; the record goes when nothing is left in it.
int32_t RemoveHints(FGEDIT* window, int32_t directions) {
  CEditWnd* canvas = Shown(window);
  // A glyph without a hint record returns here, before Simple makes an undo step.
  if (!canvas || Captured() || !canvas->glyph->hints) return 0;
  return Simple(window, false, [directions](GLYPH* g, int32_t) { RemoveGlyphHints(g, directions); });
}

// The guides of the directions go: one undo step, and the redraw and the
// change notice only when a guide went.
int32_t RemoveGuides(FGEDIT* window, int32_t directions) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured() || !canvas->glyph->guides) return 0;
  // RemoveGlyphGuides removes and reports in one call, so the undo step has to be made before it
  // is known whether a guide will go.
  WillChange(canvas);
  if (!RemoveGlyphGuides(canvas->glyph, directions)) return 0;
  Changed(canvas);
  return 1;
}

// One undo step always; the redraw and the change notice only when a
// contour closed.
int32_t CloseAllContours(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured() || OutlineLocked(canvas)) return 0;
  WillChange(canvas);
  if (!CloseGlyphContours(canvas->glyph)) return 0;
  Changed(canvas);
  return 1;
}

// Ends that meet within a pixel of the view join.
int32_t JoinAllContours(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured() || OutlineLocked(canvas)) return 0;
  return Simple(window, false, [&](GLYPH* g, int32_t) {
    // The joining distance is counted in pixels, so the draw parameters must point at this
    // canvas's view map before the call.
    canvas->drawParams.viewmap = &canvas->viewMap;
    JoinGlyphContours(g, &canvas->drawParams, 1);
  });
}

int32_t SetDirections(FGEDIT* window, int clockwise) {
  return Simple(window, false, [&](GLYPH* g, int32_t) { SetGlyphDirections(g, clockwise); });
}

int32_t AutoHint(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || !canvas->font) return 0;
  // The AFDKO hinter is the one method built; the Control key's
  // alternative method falls back to it.
  CAutoHint hinter(1, canvas->font);
  // The operation may capture locals such as hinter by reference, because Simple calls it before
  // returning and does not keep it.
  return Simple(window, false, [&](GLYPH* g, int32_t layer) { hinter.Autohint(layer, g); });
}

int32_t ChangeWeightCommand(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured()) return 0;
  CChangeWeightDlg dialog(AfxGetMainWnd());
  dialog.font = canvas->font;
  dialog.glyphIndex = canvas->glyphIndex;
  const int answer = dialog.DoModal();
  // The focus goes back to the window whatever the answer, so this stands before the answer is
  // tested.
  window->SetFocus();
  if (answer != 900) return 0;
  return Simple(window, true, [&](GLYPH* g, int32_t layer) {
    // The accepted values are read from the shared ChangeWeightSettings(), not from the dialog
    // object.
    const CHANGEWEIGHTSETTINGS& s = ChangeWeightSettings();
    std::unique_ptr<GLYPH> changed(
        ChangeWeight(g, canvas->font, s.amount, s.correctDirections, s.horizontal, s.vertical, s.keepHeights, layer));
    // ChangeWeight gives a separate glyph that is owned here. Its contents are assigned into the
    // existing one, so the canvas's glyph pointer stays valid; a null result leaves the glyph as
    // it was.
    if (changed) g->Assign(changed.get());
  });
}

int32_t SimplifyCommand(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured()) return 0;
  CCleanUpDlg dialog(AfxGetMainWnd());
  dialog.font = canvas->font;
  dialog.glyphIndex = canvas->glyphIndex;
  const int answer = dialog.DoModal();
  window->SetFocus();
  if (answer != 900) return 0;
  // CleanUpSettings() is read when the operation runs, after the dialog was accepted, and the work
  // layer comes from Simple.
  return Simple(window, true,
                [&](GLYPH* g, int32_t layer) { CleanUpGlyph(g, canvas->font, layer, CleanUpSettings()); });
}

int32_t RelocateCommand(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured()) return 0;
  CRelocateStartpointsDlg dialog(AfxGetMainWnd());
  dialog.font = canvas->font;
  dialog.glyphIndex = canvas->glyphIndex;
  const int answer = dialog.DoModal();
  window->SetFocus();
  if (answer != 900) return 0;
  GLYPH* g = canvas->glyph;
  const int32_t layer = WorkLayer(canvas);
  // A zero from AutoStartPoints ends the command here, before Simple makes an undo step.
  if (!AutoStartPoints(g, layer, RelocateCorner(), 1, 1)) return 0;
  return Simple(window, false, [&](GLYPH* glyph, int32_t l) { RelocateGlyphStartPoints(glyph, l, RelocateCorner()); });
}

int32_t ExpandStrokeCommand(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured()) return 0;
  OPTIONS* options = AfxGetOptions();
  CStrokeOptions dialog(AfxGetMainWnd());
  // With no options record the dialog starts from the defaults. In that case there is also nowhere
  // to store the brush, hence the test before GiveBrush below.
  dialog.TakeBrush(options ? *options : AfxGetOptionsOrDefaults());
  const int answer = dialog.DoModal();
  window->SetFocus();
  if (answer != 900) return 0;
  // The brush is stored only after the dialog is accepted, so a cancelled dialog leaves the
  // options as they were.
  if (options) dialog.GiveBrush(options);
  GLYPH* g = canvas->glyph;
  const int32_t layer = WorkLayer(canvas);
  // One undo step covers both ways of stroking, so it is made before the mode is looked at.
  WillChange(canvas);
  if (StrokeExpansion().mode == 1) {
    // The pen strokes every contour.
    const STROKEOPTIONS brush = dialog.Brush();
    StrokeGlyph(g, layer, &brush, 0, true);
  } else {
    // Without a selection every contour is stroked; with one, the others
    // come back unchanged.
    UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
    StrokeGlyph(g, layer, nullptr, StrokeHalfWidths(), false);
  }
  Changed(canvas);
  return 1;
}

int32_t RunParallelCopies(FGEDIT* window);

int32_t ParallelCommand(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured()) return 0;
  CParallelDlg dialog(AfxGetMainWnd());
  const int answer = dialog.DoModal();
  window->SetFocus();
  if (answer != 900) return 0;
  // Nothing is passed on from the dialog, because RunParallelCopies reads ParallelPathSettings()
  // itself.
  return RunParallelCopies(window);
}

}  // namespace outline_commands

std::unique_ptr<GLYPH> ComponentPreview(const GLYPH& edited, int32_t editedIndex, const FONT& font, int32_t index,
                                        int32_t dx, int32_t dy) {
  // The edited glyph is only read. The work is done on a copy, and the copy is returned even when
  // no component can be added, so the result is never null.
  auto preview = std::make_unique<GLYPH>(edited);
  if (index < 0 || index == editedIndex || !preview->AddComponent(nullptr, index, font.glyphs, nullptr, 2))
    return preview;
  // The call above with null offsets and the flag 2 is the trial; its result decides whether the
  // component is really added below. AddComposite uses the same pair of calls.
  uint32_t offsets[16];
  // Each coordinate is packed into 16 bits, so a typed value is held to that range first: 40000
  // becomes 32767. All sixteen entries get the same offset.
  for (uint32_t& o : offsets) o = PackShortPoint(std::clamp(dx, -32768, 32767), std::clamp(dy, -32768, 32767));
  preview->AddComponent(nullptr, index, font.glyphs, offsets, 0);
  return preview;
}

namespace outline_commands {

// The component picker: a glyph found as Go to Glyph finds it (never
// created), with the offset of a single-master font's component, and a
// sample of the glyph with the chosen component added where the offsets
// put it, following what is typed.
class CGetGlyphDlgComposite : public CGetGlyphDlg {
 public:
  enum : int32_t { kLayout = 27499, kOffsetX = 0x7FE, kLabelX = 0x7FF, kLabelY = 0x800, kOffsetY = 0x5C0 };
  explicit CGetGlyphDlgComposite(AFXHost* parent)
      : CGetGlyphDlg(kLayout, parent), sample(std::make_unique<CSampleWnd>()) {
    mayCreate = false;
  }
  // The entry and its mode, as Go to Glyph has them (no create box), and
  // the offsets.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_CFText(dx, kEntryField, text);
    DDX_Radio(dx, kModePopup, options.mode);
    // The offset fields are hidden unless single is set, so they are exchanged only then;
    // otherwise x and y stay 0.
    if (single) {
      DDX_EditInt(dx, kOffsetX, x);
      DDX_EditInt(dx, kOffsetY, y);
    }
  }
  int OnInitDialog() override {
    // The base class goes first, so that the fields are set up before UpdatePreview reads them.
    CGetGlyphDlg::OnInitDialog();
    // 5 and 0 are the Win32 codes for showing and hiding a window.
    for (int32_t id : {kOffsetX, kLabelX, kLabelY, kOffsetY}) ShowDlgItem(id, single ? 5 : 0);
    PlaceDialogSample(this, sample.get(), font);
    UpdatePreview();
    return 1;
  }
  // Typing in the entry or the offsets, or another mode: the sample follows.
  void OnUnhandledNotify(uint32_t id, uint32_t code, LPARAM lParam) override {
    if (id == uint32_t(kEntryField) || id == uint32_t(kModePopup) || id == uint32_t(kOffsetX) ||
        id == uint32_t(kOffsetY)) {
      // These notices end here and do not reach the base class.
      UpdatePreview();
      return;
    }
    CGetGlyphDlg::OnUnhandledNotify(id, code, lParam);
  }
  // The sample: a copy of the edited glyph with the glyph the entry names
  // added as a component at the typed offsets (the glyph alone when the
  // entry names none, or one the glyph cannot take).
  void UpdatePreview() {
    // The sample is given a plain pointer to the preview glyph, so it must let go of it before
    // preview.reset() destroys that glyph.
    sample->SetGlyph(nullptr);
    preview.reset();
    if (!font || !edited) return;
    // The fields are read directly, because while the user types the members text, x and y need
    // not hold what is on screen.
    const int32_t index = FindGlyphByEntry(*font, PaneText(kEntryField), ModeShown());
    // std::atoi gives 0 for an empty field or a lone minus sign, so a half-typed offset still
    // gives a preview.
    const int32_t dx = single ? std::atoi(PaneText(kOffsetX).c_str()) : 0;
    const int32_t dy = single ? std::atoi(PaneText(kOffsetY).c_str()) : 0;
    preview = ComponentPreview(*edited, editedIndex, *font, index, dx, dy);
    chosen = index;
    sample->SetGlyph(preview.get());
    sample->FitGlyph();
    sample->Redraw();
  }
  bool single = true;
  int32_t x = 0, y = 0;
  const GLYPH* edited = nullptr;  // the glyph the component goes into
  int32_t editedIndex = -1;
  int32_t chosen = -1;  // the glyph the sample shows added, -1 for none
  std::unique_ptr<CSampleWnd> sample;
  std::unique_ptr<GLYPH> preview;

 private:
  static constexpr int32_t kEntryField = 27494, kModePopup = 27495;
  std::string PaneText(int32_t id) {
    LPane* pane = FindChildPane(id);
    return pane ? pane->GetText() : std::string();
  }
  int32_t ModeShown() {
    LPane* pane = FindChildPane(kModePopup);
    // The popup counts from 1 and the mode from 0, so a value of 3 means mode 2; a value of 0 is
    // held at mode 0. Without the pane the stored mode is used.
    return pane ? std::max(0, pane->GetValue() - 1) : options.mode;
  }
};

int32_t AddComposite(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured() || (canvas->lockFlags & kLockComponents)) return 0;
  FONT* font = canvas->font;
  CGetGlyphDlgComposite dialog(AfxGetMainWnd());
  dialog.font = font;
  // The typed offset is a single pair, so it is offered only for a font with one layer.
  dialog.single = font->LayerCount() == 1;
  // The dialog borrows the glyph through a const pointer and builds its sample from a copy, so
  // nothing needs undoing when it is cancelled.
  dialog.edited = canvas->glyph;
  dialog.editedIndex = canvas->glyphIndex;
  const int answer = dialog.DoModal();
  int32_t done = 0;
  GLYPH* g = canvas->glyph;
  const int index = dialog.found;
  // A glyph cannot be its own component. The trial call with the flag 2 comes before WillChange,
  // so a refused component makes no undo step.
  if (answer == 900 && index >= 0 && index != canvas->glyphIndex &&
      g->AddComponent(nullptr, index, font->glyphs, nullptr, 2)) {
    WillChange(canvas);
    uint32_t offsets[16];
    for (uint32_t& o : offsets) o = PackShortPoint(int16_t(dialog.x), int16_t(dialog.y));
    // The flag is 4 only for a glyph that has neither nodes nor components yet. It has to be
    // worked out before the call below, which changes the component count.
    const int flags = g->nodeCount > 0 ? 0 : (!g->components || g->components->count == 0) ? 4 : 0;
    g->AddComponent(nullptr, index, font->glyphs, offsets, flags);
    g->InvalidateCaches();
    Changed(canvas);
    done = 1;
  }
  if (done && g->components && g->components->count > 0) {
    // The last entry of the array is taken as the component just added, and it becomes the
    // selection.
    const int32_t last = g->components->count - 1;
    TOOL* tool = canvas->currentTool;
    if (tool && tool->kind == kToolKindComponent) {
      // A component tool already in use is kept and only its selection changes; otherwise a new
      // tool is made, set on the canvas and announced to the window.
      tool->SelectComponents(&last, 1);
    } else if (TOOL* made = MakeTool(ToolMakerKind::kComponent, canvas, tool, last, kNoToolPoint)) {
      canvas->SetCurrentTool(made);
      made->SelectComponents(&last, 1);
      window->NotifyToolChanged();
    }
  }
  window->SetFocus();
  return done;
}

// Works in two stages. The loop only reads the glyph and gathers two sets of nodes: the contours
// to keep and the new copies. Only then is the undo step made and the glyph's outline replaced by
// both.
int32_t RunParallelCopies(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas) return 0;
  GLYPH* g = canvas->glyph;
  const int32_t layer = WorkLayer(canvas);
  const PARALLELPATHSETTINGS& s = ParallelPathSettings();
  const uint32_t distances = PackParallelDistances(s);
  // The choices are added as bits to the value from ParallelPathFlag: 4 to remove the source and 8
  // to join, so both together add 12.
  const int flags = ParallelPathFlag(s) | (s.removeSource ? 4 : 0) | (s.join ? 8 : 0);
  const bool selection = HasSelection(g);
  CONTOUR kept(g->layers), copies(g->layers);
  // GetContourEnd gives a contour's last node, so the next contour starts one past it. With
  // contours at 0..3 and 4..9, i takes the values 0 and 4 and the loop ends at 10.
  for (int i = 0; i < g->nodeCount; i = g->GetContourEnd(i) + 1) {
    const int last = g->GetContourEnd(i);
    // With a selection, contours outside it are kept as they are and get no copy. Without one,
    // every contour is copied.
    if (selection && !g->IsContourSelected(i)) {
      kept.AppendNodes(g, i, last - i + 1);
      continue;
    }
    std::unique_ptr<CONTOUR> a(ParallelPath(g, layer, i, distances, flags));
    // The source contour stays beside its copies unless the settings remove it.
    if (!s.removeSource) kept.AppendNodes(g, i, last - i + 1);
    std::unique_ptr<CONTOUR> b;
    // Only side 2 needs a second path; for the others b stays null and the loop below skips it.
    if (s.side == 2) b.reset(ParallelPath(g, layer, i, distances, 6));
    // Joined, the two sides of an open contour make one closed contour.
    if (s.join) JoinParallelCopies(a.get(), b.get());
    for (CONTOUR* c : {a.get(), b.get()}) {
      if (!c || c->nodeCount == 0) continue;
      CONTOUR spread(g->layers);
      // The path is brought into a contour with the glyph's layer count before its nodes join the
      // others, as kept, copies and the glyph all use that count.
      spread.AssignAnyLayers(c, 0);
      copies.AppendNodes(&spread, 0, spread.nodeCount);
    }
  }
  WillChange(canvas);
  UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
  g->InvalidateCaches();
  // The handle refers to nodes by index, so it is dropped before the nodes are replaced.
  g->ResetHandle();
  // The qualified call replaces only the contour part of the glyph; its hints, guides and
  // components are not assigned.
  g->CONTOUR::Assign(&kept);
  // The kept nodes are unselected before the selected copies are added, so that just the new
  // contours end up selected.
  g->UnselectAll();
  copies.SelectAll();
  g->AppendNodes(&copies, 0, copies.nodeCount);
  Changed(canvas);
  return 1;
}

int32_t RunOptimize(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured()) return 0;
  // The undo step is made whether or not the optimizer then finds anything to change.
  WillChange(canvas);
  OUTLINE_OPTIMIZER optimizer;
  optimizer.SetFromPreferences(AfxGetOptionsOrDefaults());
  // With a selection only the contours holding it.
  OptimizeGlyph(canvas->glyph, WorkLayer(canvas), optimizer, true);
  Changed(canvas);
  return 1;
}

// Without a selection the whole layer turns, as in the font window; with
// one, the selected nodes' points turn about the box of those points.
int32_t RunMirror(FGEDIT* window, bool horizontal) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured()) return 0;
  GLYPH* g = canvas->glyph;
  const int32_t layer = WorkLayer(canvas);
  const bool reverse = AfxGetOptionsOrDefaults().EditMirrorReverse != 0;
  // An empty glyph returns before any undo step is made.
  if (g->nodeCount == 0) return 0;
  if (!HasSelection(g)) {
    WaitCursor cursor;
    WillChange(canvas);
    MirrorGlyph(g, layer, horizontal, reverse);
    Changed(canvas);
    return 1;
  }
  const int L = g->layers;
  int32_t lo = INT32_MAX, hi = INT32_MIN;
  for (int i = 0; i < g->nodeCount; ++i) {
    const NODE* n = g->GetNode(i);
    if (!n->IsSelected()) continue;
    for (int p = 0; p < n->PointCount(); ++p) {
      // Every point of a selected node counts, control points included, so the box can be wider
      // than the visible curve.
      const int32_t v = horizontal ? n->X(p, layer, L) : n->Y(p, layer, L);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  WaitCursor cursor;
  WillChange(canvas);
  g->ResetHandle();
  g->InvalidateCaches();
  for (int i = 0; i < g->nodeCount; ++i) {
    NODE* n = g->GetNode(i);
    if (!n->IsSelected()) continue;
    for (int p = 0; p < n->PointCount(); ++p) {
      const uint32_t q = n->GetPoint(p, layer, L);
      const int32_t x = PackedX(q), y = PackedY(q);
      // The sum lo + hi - x reflects a point within the box and leaves the box where it was. With
      // lo = 100 and hi = 300, a point at 100 goes to 300 and one at 150 to 250. The other
      // coordinate is kept.
      const uint32_t mirrored = horizontal ? PackShortPoint(int16_t(lo + hi - x), int16_t(y))
                                           : PackShortPoint(int16_t(x), int16_t(lo + hi - y));
      n->SetPoint(p, layer, L, mirrored);
    }
  }
  if (reverse) {
    // Only contours mirrored whole turn back to their direction.
    CONTOUR rebuilt(L);
    bool any = false;
    for (int i = 0; i < g->nodeCount; i = g->GetContourEnd(i) + 1) {
      const int last = g->GetContourEnd(i);
      // Each contour is copied into a glyph of its own, so it can be tested as contour 0 and
      // reversed without touching the rest.
      GLYPH one(L);
      one.AppendNodes(g, i, last - i + 1);
      if (one.IsContourFullySelected(0)) {
        one.ReverseAllContours();
        any = true;
      }
      // Contours that are not reversed are added too, so the rebuilt outline keeps all contours in
      // their order.
      rebuilt.AppendNodes(&one, 0, one.nodeCount);
    }
    // When no contour was turned the nodes are already right and are not assigned again.
    if (any) g->CONTOUR::Assign(&rebuilt);
  }
  // The flags are brought up to date last, once the nodes have their final points and order.
  g->UpdateHintReplaceFlags();
  Changed(canvas);
  return 1;
}

int32_t RunConvertToComponent(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured() || OutlineLocked(canvas)) return 0;
  GLYPH* g = canvas->glyph;
  FONT* font = canvas->font;
  CONTOUR taken(g->layers);
  // The selected contours are gathered in taken, while the glyph keeps its own until the loop
  // further down deletes them.
  SplitContoursBySelection(g, &taken, nullptr);
  // With no contour taken the command ends before the undo step.
  if (taken.nodeCount == 0) return 0;
  WillChange(canvas);
  SEACDATA component;
  uint32_t shifts[16] = {};
  // A glyph that already has this shape is reused, with a shift for each layer to put it where the
  // contours stood. The edited glyph's own index is passed along with the search.
  int index = font->FindSameShapeGlyph(&taken, canvas->glyphIndex, shifts);
  if (index >= 0) {
    // Both arrays are indexed by layer, and shifts has sixteen entries, so the loop is bounded by
    // 16 as well as by the layer count.
    for (int l = 0; l < g->layers && l < 16; ++l) component.shift[l] = shifts[l];
  } else {
    char name[256] = {};
    font->MakeNewGlyphName(font->GlyphCount(), name, false);
    int16_t widths[16] = {};
    // The new glyph gets the edited glyph's advance width in each layer.
    for (int l = 0; l < g->layers && l < 16; ++l) widths[l] = int16_t(PackedX(g->GetAdvance(l, nullptr)));
    index = font->NewGlyph(name, widths);
    GLYPH* made = index >= 0 ? font->GetGlyph(index) : nullptr;
    if (made) {
      // The contours move over at their own coordinates, so a new glyph needs no shift in the
      // component record.
      made->CONTOUR::Assign(&taken);
      made->UnselectAll();
      NotifyFontChanged(-1, 2);
    }
  }
  // Without a glyph to refer to, the selected contours must stay, so this comes before anything is
  // deleted.
  if (index < 0) return 0;
  component.index = index;
  g->ResetHandle();
  // Contours are visited from the last to the first, so deleting one does not move the indices of
  // those still to come. With contours at 0..3 and 4..9, i is 9, then 3, then -1.
  for (int i = g->nodeCount - 1; i >= 0;) {
    const int first = g->GetContourStart(i);
    if (g->IsContourSelected(first)) {
      if (g->hints) g->hints->ClearReplaceTable();
      // References to the nodes are removed by index, so this must happen while the nodes still
      // have those indices.
      g->RemoveNodeRefs(nullptr, first, i - first + 1);
      g->DeleteNodes(first, i - first + 1);
    }
    i = first - 1;
  }
  g->InvalidateCaches();
  // A glyph that never had components may have no array yet, so it is made on first use.
  if (!g->components) g->components = NewComponentArray();
  g->components->Append(&component, 1);
  Changed(canvas);
  UpdateProperties(0, reinterpret_cast<LPARAM>(canvas));
  return 1;
}

// What the table's rules read: the window and its shown glyph.
struct OutlineContext {
  // g is null whenever there is no canvas, so a rule that has tested g may use canvas as well.
  explicit OutlineContext(FGEDIT* w) : window(w), canvas(Shown(w)), g(canvas ? canvas->glyph : nullptr) {}
  FGEDIT* window;
  CEditWnd* canvas;
  const GLYPH* g;
  // A glyph with its outline unlocked.
  bool Unlocked() const { return g && !OutlineLocked(canvas); }
  // Outline ready: a glyph with nodes, the outline unlocked, no temporary
  // tool.
  bool Ready() const { return Unlocked() && canvas->GetToolKind() == 0 && g->nodeCount > 0; }
  // This reads canvas without a test, so a caller must have checked g first, as the rules in this
  // file do.
  bool Locked(uint32_t lock) const { return (canvas->lockFlags & lock) != 0; }
};
using OutlineRow = CommandRow<OutlineContext>;

void RunOverlap(OutlineContext& c, uint32_t) {
  Simple(c.window, true, [](GLYPH* g, int32_t layer) { RemoveGlyphOverlap(g, layer, AfxGetOptionsOrDefaults()); });
}

void RunIntersection(OutlineContext& c, uint32_t) {
  Simple(c.window, true, [](GLYPH* g, int32_t layer) { IntersectGlyphContours(g, layer, AfxGetOptionsOrDefaults()); });
}

// The area where an odd number of contours overlap.
void RunXor(OutlineContext& c, uint32_t) {
  Simple(c.window, true, [](GLYPH* g, int32_t layer) { ExcludeGlyphContours(g, layer, AfxGetOptionsOrDefaults()); });
}

void RunReverse(OutlineContext& c, uint32_t) {
  Simple(c.window, false, [](GLYPH* g, int32_t) { ReverseGlyphContours(g); });
}

// One function serves both rows of the table and tells them apart by the id.
void RunDirections(OutlineContext& c, uint32_t id) { SetDirections(c.window, id == ID_ACTION_SETCLOCKWISE ? 1 : 0); }

void RunExtremes(OutlineContext& c, uint32_t) {
  Simple(c.window, false, [](GLYPH* g, int32_t layer) { AddGlyphExtremes(g, layer); });
}

void RunToCubic(OutlineContext& c, uint32_t) {
  Simple(c.window, true, [](GLYPH* g, int32_t) { ConvertGlyphToCubic(g); });
}

void RunToQuadratic(OutlineContext& c, uint32_t) {
  Simple(c.window, true, [](GLYPH* g, int32_t) { ConvertGlyphToQuadratic(g); });
}

void RunSnapToGuides(OutlineContext& c, uint32_t) {
  CEditWnd* canvas = c.canvas;
  if (!canvas) return;
  // Three pixels of the view, in font units.
  const double scale = canvas->viewMap.scaleX;
  // The scale is pixels per font unit: at 0.5, three pixels are 6 units. At 10 the result 0.3 is
  // cut to 0 and raised to 1; at 0.01 the result 300 is held to 100. A scale that is not positive
  // also gives 100.
  const int distance = scale > 0 ? int(std::clamp(std::trunc(3.0 / scale), 1.0, 100.0)) : 100;
  // The parameters are copied, so setting the layer for this operation leaves the canvas's own
  // drawing parameters alone.
  DRAWPARAMS params = canvas->drawParams;
  Simple(c.window, true, [&params, distance](GLYPH* g, int32_t layer) {
    g->ResetHandle();
    params.layer = layer;
    SnapNodesToGuides(g, &params, distance);
  });
}

void RunCheckConnection(OutlineContext& c, uint32_t) {
  // From every layer in turn.
  Simple(c.window, true, [](GLYPH* g, int32_t) { MarkGlyphConnections(g, -1); });
}

void RunDecompose(OutlineContext& c, uint32_t) {
  CEditWnd* canvas = c.canvas;
  // Decomposing needs at least one component; without any, this returns before Simple makes an
  // undo step.
  if (!canvas || !canvas->glyph->components || canvas->glyph->components->count == 0) return;
  FONT* font = canvas->font;
  Simple(c.window, true, [font](GLYPH* g, int32_t) { DecomposeGlyph(g, font->glyphs); });
}

void RunMirrorCommand(OutlineContext& c, uint32_t id) { RunMirror(c.window, id == ID_ACTION_HMIRROR); }
void RunRemoveHints(OutlineContext& c, uint32_t id) { RemoveHints(c.window, RemoveDirections(id)); }
void RunRemoveGuides(OutlineContext& c, uint32_t id) { RemoveGuides(c.window, RemoveDirections(id)); }

bool Ready(OutlineContext& c, uint32_t) { return c.Ready(); }
// Hint commands are off while maskShown is set, as well as when the hints are locked.
bool HintsUnlocked(OutlineContext& c, uint32_t) { return c.g && !c.g->maskShown && !c.Locked(kLockHints); }
// Unlike Ready, this asks for at least two nodes and does not look at the tool in use.
bool ManyNodes(OutlineContext& c, uint32_t) { return c.Unlocked() && c.g->nodeCount > 1; }
bool NodesAndFont(OutlineContext& c, uint32_t) { return c.Unlocked() && c.g->nodeCount > 0 && c.canvas->font; }
bool HintsToRemove(OutlineContext& c, uint32_t id) {
  // HintsUnlocked is tested first because it also makes sure that g is not null for the second
  // call.
  return HintsUnlocked(c, id) && GlyphHasHintsOf(c.g, RemoveDirections(id));
}
bool GuidesToRemove(OutlineContext& c, uint32_t id) {
  // Guides have their own lock and do not depend on maskShown.
  return c.g && !c.Locked(kLockGuides) && GlyphHasGuidesOf(c.g, RemoveDirections(id));
}

// A new command needs only a row here: its id, what runs it and the rule that enables it. Rows
// that share a run function are told apart by the id it receives.
constexpr OutlineRow kOutlineCommands[] = {
    {ID_ACTION_OVERLAP, RunOverlap, Ready},
    {ID_ACTION_INTERSECTION, RunIntersection, Ready},
    {ID_ACTION_XOR, RunXor, Ready},
    {ID_ACTION_REVERSE, RunReverse, Ready},
    {ID_ACTION_SETCLOCKWISE, RunDirections, Ready},
    {ID_ACTION_SETCOUNTERCLOCKWISE, RunDirections, Ready},
    {ID_ACTION_EXTREMUMS, RunExtremes, Ready},
    {ID_ACTION_SNAPTOGUIDES, RunSnapToGuides, Ready},
    {ID_ACTION_CHECKCONNECTION, RunCheckConnection, Ready},
    {ID_ACTION_CLOSEALL, [](OutlineContext& c, uint32_t) { CloseAllContours(c.window); }, Ready},
    {ID_ACTION_HMIRROR, RunMirrorCommand, Ready},
    {ID_ACTION_VMIRROR, RunMirrorCommand, Ready},
    {ID_ACTION_CONVERTTOBEZIERS, RunToCubic,
     [](OutlineContext& c, uint32_t) { return c.Ready() && c.g->HasOffCurvePoints(); }},
    {ID_ACTION_CONVERTTOSPLINE, RunToQuadratic,
     [](OutlineContext& c, uint32_t) { return c.Ready() && c.g->HasCurves(); }},
    {ID_ACTION_JOINALL, [](OutlineContext& c, uint32_t) { JoinAllContours(c.window); },
     [](OutlineContext& c, uint32_t) { return c.Ready() && c.g->HasOpenContours(); }},
    {ID_ACTION_CONVERTOCOMPONENT, [](OutlineContext& c, uint32_t) { RunConvertToComponent(c.window); },
     [](OutlineContext& c, uint32_t) { return c.Ready() && c.g->IsAnySelected(); }},
    {ID_ACTION_OPTIMIZE, [](OutlineContext& c, uint32_t) { RunOptimize(c.window); }, ManyNodes},
    {ID_ACTION_EXPANDSTROKE, [](OutlineContext& c, uint32_t) { ExpandStrokeCommand(c.window); }, ManyNodes},
    {ID_ACTION_PARALLELPATH, [](OutlineContext& c, uint32_t) { ParallelCommand(c.window); }, ManyNodes},
    {ID_ACTION_SIMPLIFYPATH, [](OutlineContext& c, uint32_t) { SimplifyCommand(c.window); }, NodesAndFont},
    {ID_ACTION_CHANGEWEIGHT, [](OutlineContext& c, uint32_t) { ChangeWeightCommand(c.window); }, NodesAndFont},
    {ID_ACTION_RELOCATESTARTPOINTS, [](OutlineContext& c, uint32_t) { RelocateCommand(c.window); }, NodesAndFont},
    {ID_ACTION_AUTOHINTING, [](OutlineContext& c, uint32_t) { AutoHint(c.window); }, HintsUnlocked},
    {ID_ACTION_REMOVEHINTS, RunRemoveHints, HintsToRemove},
    {ID_ACTION_REMOVEHHINTS, RunRemoveHints, HintsToRemove},
    {ID_ACTION_REMOVEVHINTS, RunRemoveHints, HintsToRemove},
    {ID_ACTION_REMOVEGUIDES, RunRemoveGuides, GuidesToRemove},
    {ID_ACTION_REMOVEHGUIDES, RunRemoveGuides, GuidesToRemove},
    {ID_ACTION_REMOVEVGUIDES, RunRemoveGuides, GuidesToRemove},
    {ID_ACTION_ADDCOMPOSITE, [](OutlineContext& c, uint32_t) { AddComposite(c.window); },
     [](OutlineContext& c, uint32_t) { return c.g && !c.Locked(kLockComponents); }},
    {ID_EDIT_FIND_OUTLINE, [](OutlineContext& c, uint32_t) { GlyphFindOutline(c.window); },
     [](OutlineContext& c, uint32_t) { return c.g != nullptr && !Captured(); }},
    {ID_ACTION_DECOMPOSE, RunDecompose,
     [](OutlineContext& c, uint32_t) {
       // Both locks are tested, since decomposing turns components into outline and so changes
       // both.
       return c.Unlocked() && !c.Locked(kLockComponents) && c.canvas->GetToolKind() == 0 && c.g->components &&
              c.g->components->count > 0;
     }},
};
// Rows are looked up by id, so a repeated id stops the build here.
static_assert(CommandRowsUnique(kOutlineCommands));

}  // namespace outline_commands

bool GlyphOutlineCommand(FGEDIT* window, uint32_t id) {
  const outline_commands::OutlineRow* row = FindCommandRow(outline_commands::kOutlineCommands, id);
  if (!row) return false;
  // The context is made afresh for each call, because the shown canvas and glyph can differ from
  // one command to the next.
  outline_commands::OutlineContext context(window);
  row->run(context, id);
  // True means that the id is in the table, even if the function found nothing to do; its own
  // result is not passed on.
  return true;
}

bool GlyphOutlineState(FGEDIT* window, uint32_t id, bool* enabled) {
  const outline_commands::OutlineRow* row = FindCommandRow(outline_commands::kOutlineCommands, id);
  if (!row) return false;
  outline_commands::OutlineContext context(window);
  // A caller that only wants to know whether the id belongs here may pass a null pointer.
  if (enabled) *enabled = row->IsEnabled(context);
  return true;
}

int32_t GlyphConvertToComponent(FGEDIT* window) { return outline_commands::RunConvertToComponent(window); }
int32_t GlyphOptimize(FGEDIT* window) { return outline_commands::RunOptimize(window); }
// Makes the copies with the stored settings and shows no dialog, unlike the menu command, which
// asks first.
int32_t GlyphParallelCopies(FGEDIT* window) { return outline_commands::RunParallelCopies(window); }
int32_t GlyphMirror(FGEDIT* window, bool horizontal) { return outline_commands::RunMirror(window, horizontal); }
