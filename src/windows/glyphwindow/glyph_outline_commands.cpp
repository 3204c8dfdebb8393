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
#include "formats/postscript/contour_direction.h"
#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_services.h"
#include "geometry/boolean/glyph_overlap.h"
#include "geometry/boolean/overlap.h"
#include "geometry/contours/contour_cuts.h"
#include "geometry/contours/curve_conversion.h"
#include "geometry/contours/start_nodes.h"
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
#include "windows/glyphwindow/glyph_change.h"
#include "windows/glyphwindow/parallel_dialog.h"
#include "windows/glyphwindow/tool.h"
#include "windows/preview/sample_wnd.h"

// Named, not anonymous: the helpers share a unity build with the other
// commands of the window.
namespace outline_commands {

using glyph_change::Changed;
using glyph_change::SendToMain;
using glyph_change::Shown;
using glyph_change::WillChange;
using glyph_change::WorkLayer;

enum : uint32_t {
  kMsgElement = 0x90000400,       // to the main frame: element kind, value
  kMsgGlyphsChanged = 0x90000411  // to the main frame: glyph (-1 all), what
};

bool OutlineLocked(const CEditWnd* canvas) { return (canvas->lockFlags & kLockOutline) != 0; }
bool Captured() { return AFXHost::GetCapture() != nullptr; }
bool HasSelection(const GLYPH* g) { return g->IsAnySelected(); }

// A wait cursor for the length of a scope.
struct WaitCursor {
  WaitCursor() { BeginWaitCursor(); }
  ~WaitCursor() { EndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// A hints change around an outline change, when the glyph has hints.
struct HintsChange {
  explicit HintsChange(GLYPH* g) : g_(g) {
    if (g_->hints) g_->hints->BeginChange(g_);
  }
  ~HintsChange() {
    if (g_->hints) g_->hints->EndChange(g_);
  }
  HintsChange(const HintsChange&) = delete;
  HintsChange& operator=(const HintsChange&) = delete;

 private:
  GLYPH* g_;
};

bool ContourHasSelection(const CONTOUR* c, int first, int last) {
  for (int i = first; i <= last; ++i)
    if (c->GetNode(i)->IsSelected()) return true;
  return false;
}

// Splits the outline into the contours holding a selected node and the
// others, each as a container of the glyph's layer count.
void SplitBySelection(const CONTOUR* g, CONTOUR* selected, CONTOUR* rest) {
  for (int i = 0; i < g->nodeCount; i = g->GetContourEnd(i) + 1) {
    const int last = g->GetContourEnd(i);
    CONTOUR* into = ContourHasSelection(g, i, last) ? selected : rest;
    if (into) into->AppendNodes(g, i, last - i + 1);
  }
}

// A simple change: undo step, the operation, redraw and the notice.
template <class Operation>
int32_t Simple(FGEDIT* window, bool wait, Operation op) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured()) return 0;
  glyph_change::CanvasChange change(canvas);
  std::unique_ptr<WaitCursor> cursor(wait ? new WaitCursor : nullptr);
  op(canvas->glyph, WorkLayer(canvas));
  return 1;
}

// The directions of the remove commands: bit 1 horizontal, 2 vertical.
int32_t RemoveDirections(uint32_t id) {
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

bool HasHintsOf(const GLYPH* g, int32_t directions) {
  if (!g->hints) return false;
  for (int kind = 1; kind <= 2; ++kind)
    if ((directions & kind) && (g->hints->HintCount(kind) > 0 || g->hints->LinkCount(kind) > 0)) return true;
  return false;
}

bool HasGuidesOf(const GLYPH* g, int32_t directions) {
  if (!g->guides) return false;
  for (int kind = 1; kind <= 2; ++kind) {
    const EXARRAY<SHINT>* list = g->guides->Guides(kind);
    if ((directions & kind) && list && list->count > 0) return true;
  }
  return false;
}

// The hints and links of the directions go, the replacement table with
// them; the record goes when nothing is left in it.
int32_t RemoveHints(FGEDIT* window, int32_t directions) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured() || !canvas->glyph->hints) return 0;
  return Simple(window, false, [directions](GLYPH* g, int32_t) {
    g->ResetHandle();
    GLYPHHINTS* h = g->hints;
    if (HasHintsOf(g, directions)) h->ClearReplaceTable();
    for (int kind = 1; kind <= 2; ++kind) {
      if (!(directions & kind)) continue;
      while (h->HintCount(kind) > 0) h->RemoveHint(kind, h->HintCount(kind) - 1);
      while (h->LinkCount(kind) > 0) h->RemoveLinkAt(kind, h->LinkCount(kind) - 1);
    }
    if (!HasHintsOf(g, 3)) {
      delete g->hints;
      g->hints = nullptr;
    }
    g->UpdateHintReplaceFlags();
  });
}

// The guides of the directions go: one undo step, and the redraw and the
// change notice only when a guide went.
int32_t RemoveGuides(FGEDIT* window, int32_t directions) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured() || !canvas->glyph->guides) return 0;
  GLYPH* g = canvas->glyph;
  WillChange(canvas);
  if (!HasGuidesOf(g, directions)) return 0;
  g->ResetHandle();
  for (int kind = 1; kind <= 2; ++kind) {
    if (!(directions & kind)) continue;
    if (EXARRAY<SHINT>* list = g->guides->Guides(kind)) {
      list->count = 0;
      list->Compact(false);
    }
    EXARRAY<GUIDENAME*>& names = kind == 1 ? g->guides->hnames : g->guides->vnames;
    for (int i = 0; i < names.count; ++i) delete names.data[i];
    names.count = 0;
    names.Compact(false);
  }
  Changed(canvas);
  return 1;
}

int32_t CloseAllContours(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured() || OutlineLocked(canvas)) return 0;
  GLYPH* g = canvas->glyph;
  WillChange(canvas);
  bool changed = false;
  for (int i = 0; i < g->nodeCount; i = g->GetContourEnd(i) + 1) {
    NODE* n = g->GetNode(i);
    if (n->header & nOPEN) {
      n->header = uint16_t(n->header & ~nOPEN);
      changed = true;
    }
  }
  if (!changed) return 0;
  g->InvalidateCaches();
  Changed(canvas);
  return 1;
}

int32_t JoinAllContours(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured() || OutlineLocked(canvas)) return 0;
  return Simple(window, false, [&](GLYPH* g, int32_t) {
    g->ResetHandle();
    canvas->drawParams.viewmap = &canvas->viewMap;
    if (JoinAll(g, &canvas->drawParams, 1)) g->InvalidateCaches();
  });
}

int32_t SetDirections(FGEDIT* window, int clockwise) {
  return Simple(window, false, [&](GLYPH* g, int32_t) {
    g->ResetHandle();
    CorrectDirections(g, clockwise);
    g->UpdateHintReplaceFlags();
  });
}

int32_t AutoHint(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || !canvas->font) return 0;
  // The AFDKO hinter is the one method built; the Control key's
  // alternative method falls back to it.
  CAutoHint hinter(1, canvas->font);
  return Simple(window, false, [&](GLYPH* g, int32_t layer) { hinter.Autohint(layer, g); });
}

int32_t ChangeWeightCommand(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured()) return 0;
  CChangeWeightDlg dialog(AfxGetMainWnd());
  dialog.font = canvas->font;
  dialog.glyphIndex = canvas->glyphIndex;
  const int answer = dialog.DoModal();
  window->SetFocus();
  if (answer != 900) return 0;
  return Simple(window, true, [&](GLYPH* g, int32_t layer) {
    const CHANGEWEIGHTSETTINGS& s = ChangeWeightSettings();
    std::unique_ptr<GLYPH> changed(
        ChangeWeight(g, canvas->font, s.amount, s.correctDirections, s.horizontal, s.vertical, s.keepHeights, layer));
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
  if (!AutoStartPoints(g, layer, RelocateCorner(), 1, 1)) return 0;
  return Simple(window, false, [&](GLYPH* glyph, int32_t l) {
    HintsChange change(glyph);
    AutoStartPoints(glyph, l, RelocateCorner(), 1, 0);
  });
}

int32_t ExpandStrokeCommand(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured()) return 0;
  OPTIONS* options = AfxGetOptions();
  CStrokeOptions dialog(AfxGetMainWnd());
  dialog.TakeBrush(options ? *options : AfxGetOptionsOrDefaults());
  const int answer = dialog.DoModal();
  window->SetFocus();
  if (answer != 900) return 0;
  if (options) dialog.GiveBrush(options);
  GLYPH* g = canvas->glyph;
  const int32_t layer = WorkLayer(canvas);
  const STROKEEXPANSION& s = StrokeExpansion();
  if (s.mode == 1) {
    STROKEOPTIONS brush;
    brush.profile = std::clamp(dialog.body, 0, 6);
    brush.cap = dialog.cap;
    brush.join = dialog.join + 1;
    brush.width = dialog.width;
    brush.ratio = dialog.roundness * 10;
    brush.angleSin = std::sin(dialog.angle * std::numbers::pi / 180.0);
    brush.angleCos = std::cos(dialog.angle * std::numbers::pi / 180.0);
    std::unique_ptr<CONTOUR> result(ExpandStroke(g, layer, &brush, 1));
    if (!result) return 0;
    WillChange(canvas);
    g->ClearTrueTypeCaches();
    g->InvalidateCaches();
    g->AssignAnyLayers(result.get(), 0);
    Changed(canvas);
    return 1;
  }
  const int32_t horizontal = s.horizontalWidth / 2, vertical = (s.sameWidths ? s.horizontalWidth : s.verticalWidth) / 2;
  const uint32_t half =
      PackShortPoint(int16_t(std::clamp(horizontal, 0, 32767)), int16_t(std::clamp(vertical, 0, 32767)));
  // Without a selection every contour is stroked; with one, the others
  // come back unchanged.
  std::unique_ptr<CONTOUR> result(OffsetStroke(g, layer, half, HasSelection(g) ? 0 : 1));
  WillChange(canvas);
  SendToMain(kMsgElement, 0, reinterpret_cast<LPARAM>(canvas));
  if (result) {
    g->ClearTrueTypeCaches();
    g->ResetHandle();
    g->InvalidateCaches();
    g->AssignAnyLayers(result.get(), 0);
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
  return RunParallelCopies(window);
}

}  // namespace outline_commands

std::unique_ptr<GLYPH> ComponentPreview(const GLYPH& edited, int32_t editedIndex, const FONT& font, int32_t index,
                                        int32_t dx, int32_t dy) {
  auto preview = std::make_unique<GLYPH>(edited);
  if (index < 0 || index == editedIndex || !preview->AddComponent(nullptr, index, font.glyphs, nullptr, 2))
    return preview;
  uint32_t offsets[16];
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
    if (single) {
      DDX_EditInt(dx, kOffsetX, x);
      DDX_EditInt(dx, kOffsetY, y);
    }
  }
  int OnInitDialog() override {
    CGetGlyphDlg::OnInitDialog();
    for (int32_t id : {kOffsetX, kLabelX, kLabelY, kOffsetY}) ShowDlgItem(id, single ? 5 : 0);
    PlaceDialogSample(this, sample.get(), font);
    UpdatePreview();
    return 1;
  }
  // Typing in the entry or the offsets, or another mode: the sample follows.
  void OnUnhandledNotify(uint32_t id, uint32_t code, LPARAM lParam) override {
    if (id == uint32_t(kEntryField) || id == uint32_t(kModePopup) || id == uint32_t(kOffsetX) ||
        id == uint32_t(kOffsetY)) {
      UpdatePreview();
      return;
    }
    CGetGlyphDlg::OnUnhandledNotify(id, code, lParam);
  }
  // The sample: a copy of the edited glyph with the glyph the entry names
  // added as a component at the typed offsets (the glyph alone when the
  // entry names none, or one the glyph cannot take).
  void UpdatePreview() {
    sample->SetGlyph(nullptr);
    preview.reset();
    if (!font || !edited) return;
    const int32_t index = FindGlyphByEntry(*font, PaneText(kEntryField), ModeShown());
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
    return pane ? std::max(0, pane->GetValue() - 1) : options.mode;
  }
};

int32_t AddComposite(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured() || (canvas->lockFlags & kLockComponents)) return 0;
  FONT* font = canvas->font;
  CGetGlyphDlgComposite dialog(AfxGetMainWnd());
  dialog.font = font;
  dialog.single = font->LayerCount() == 1;
  dialog.edited = canvas->glyph;
  dialog.editedIndex = canvas->glyphIndex;
  const int answer = dialog.DoModal();
  int32_t done = 0;
  GLYPH* g = canvas->glyph;
  const int index = dialog.found;
  if (answer == 900 && index >= 0 && index != canvas->glyphIndex &&
      g->AddComponent(nullptr, index, font->glyphs, nullptr, 2)) {
    WillChange(canvas);
    uint32_t offsets[16];
    for (uint32_t& o : offsets) o = PackShortPoint(int16_t(dialog.x), int16_t(dialog.y));
    const int flags = g->nodeCount > 0 ? 0 : (!g->components || g->components->count == 0) ? 4 : 0;
    g->AddComponent(nullptr, index, font->glyphs, offsets, flags);
    g->InvalidateCaches();
    Changed(canvas);
    done = 1;
  }
  if (done && g->components && g->components->count > 0) {
    const int32_t last = g->components->count - 1;
    TOOL* tool = canvas->currentTool;
    if (tool && tool->kind == kToolKindComponent) {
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

int32_t RunParallelCopies(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas) return 0;
  GLYPH* g = canvas->glyph;
  const int32_t layer = WorkLayer(canvas);
  const PARALLELPATHSETTINGS& s = ParallelPathSettings();
  const uint32_t distances = PackParallelDistances(s);
  const int flags = ParallelPathFlag(s) | (s.removeSource ? 4 : 0) | (s.join ? 8 : 0);
  const bool selection = HasSelection(g);
  CONTOUR kept(g->layers), copies(g->layers);
  for (int i = 0; i < g->nodeCount; i = g->GetContourEnd(i) + 1) {
    const int last = g->GetContourEnd(i);
    if (selection && !ContourHasSelection(g, i, last)) {
      kept.AppendNodes(g, i, last - i + 1);
      continue;
    }
    std::unique_ptr<CONTOUR> a(ParallelPath(g, layer, i, distances, flags));
    if (!s.removeSource) kept.AppendNodes(g, i, last - i + 1);
    std::unique_ptr<CONTOUR> b;
    if (s.side == 2) b.reset(ParallelPath(g, layer, i, distances, 6));
    // Joined, the two sides of an open contour make one closed contour.
    if (s.join && a && b && a->nodeCount > 0 && b->nodeCount > 0 && (a->GetNode(0)->header & nOPEN)) {
      a->GetNode(0)->header = uint16_t(a->GetNode(0)->header & ~nOPEN);
      NODE* first = b->GetNode(0);
      first->header = uint16_t((first->header & 0xFF00 & ~nOPEN) | nLINE);
    }
    for (CONTOUR* c : {a.get(), b.get()}) {
      if (!c || c->nodeCount == 0) continue;
      CONTOUR spread(g->layers);
      spread.AssignAnyLayers(c, 0);
      copies.AppendNodes(&spread, 0, spread.nodeCount);
    }
  }
  WillChange(canvas);
  SendToMain(kMsgElement, 0, reinterpret_cast<LPARAM>(canvas));
  g->InvalidateCaches();
  g->ResetHandle();
  g->CONTOUR::Assign(&kept);
  g->UnselectAll();
  copies.SelectAll();
  g->AppendNodes(&copies, 0, copies.nodeCount);
  Changed(canvas);
  return 1;
}

int32_t RunOptimize(FGEDIT* window) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured()) return 0;
  GLYPH* g = canvas->glyph;
  WillChange(canvas);
  OUTLINE_OPTIMIZER optimizer;
  optimizer.SetFromPreferences(AfxGetOptionsOrDefaults());
  {
    HintsChange change(g);
    GLYPH copy(*g);
    g->InvalidateCaches();
    CONTOUR apart(g->layers);
    if (HasSelection(g)) {
      CONTOUR selected(g->layers);
      SplitBySelection(g, &selected, &apart);
      copy.CONTOUR::Assign(&selected);
    }
    if (copy.nodeCount > 0 && optimizer.SetGlyph(&copy)) optimizer.Run(WorkLayer(canvas));
    copy.AppendNodes(&apart, 0, apart.nodeCount);
    g->ResetHandle();
    g->CONTOUR::Assign(&copy);
  }
  Changed(canvas);
  return 1;
}

int32_t RunMirror(FGEDIT* window, bool horizontal) {
  CEditWnd* canvas = Shown(window);
  if (!canvas || Captured()) return 0;
  GLYPH* g = canvas->glyph;
  const int32_t layer = WorkLayer(canvas);
  const int L = g->layers;
  const bool selection = HasSelection(g);
  // The box of what is mirrored: the selected nodes' points, else the
  // whole outline.
  int32_t lo = INT32_MAX, hi = INT32_MIN;
  for (int i = 0; i < g->nodeCount; ++i) {
    const NODE* n = g->GetNode(i);
    if (selection && !n->IsSelected()) continue;
    for (int p = 0; p < n->PointCount(); ++p) {
      const int32_t v = horizontal ? n->X(p, layer, L) : n->Y(p, layer, L);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  if (lo > hi) return 0;
  const bool reverse = AfxGetOptionsOrDefaults().EditMirrorReverse != 0;
  WaitCursor cursor;
  WillChange(canvas);
  g->ResetHandle();
  g->InvalidateCaches();
  for (int i = 0; i < g->nodeCount; ++i) {
    NODE* n = g->GetNode(i);
    if (selection && !n->IsSelected()) continue;
    for (int p = 0; p < n->PointCount(); ++p) {
      const uint32_t q = n->GetPoint(p, layer, L);
      const int32_t x = PackedX(q), y = PackedY(q);
      const uint32_t mirrored = horizontal ? PackShortPoint(int16_t(lo + hi - x), int16_t(y))
                                           : PackShortPoint(int16_t(x), int16_t(lo + hi - y));
      n->SetPoint(p, layer, L, mirrored);
    }
  }
  if (reverse && !selection) {
    g->ReverseAllContours();
  } else if (reverse) {
    // Only contours mirrored whole turn back to their direction.
    CONTOUR rebuilt(L);
    bool any = false;
    for (int i = 0; i < g->nodeCount; i = g->GetContourEnd(i) + 1) {
      const int last = g->GetContourEnd(i);
      GLYPH one(L);
      one.AppendNodes(g, i, last - i + 1);
      if (one.IsContourFullySelected(0)) {
        one.ReverseAllContours();
        any = true;
      }
      rebuilt.AppendNodes(&one, 0, one.nodeCount);
    }
    if (any) g->CONTOUR::Assign(&rebuilt);
  }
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
  SplitBySelection(g, &taken, nullptr);
  if (taken.nodeCount == 0) return 0;
  WillChange(canvas);
  SEACDATA component;
  uint32_t shifts[16] = {};
  int index = font->FindSameShapeGlyph(&taken, canvas->glyphIndex, shifts);
  if (index >= 0) {
    for (int l = 0; l < g->layers && l < 16; ++l) component.shift[l] = shifts[l];
  } else {
    char name[256] = {};
    font->MakeNewGlyphName(font->GlyphCount(), name, false);
    int16_t widths[16] = {};
    for (int l = 0; l < g->layers && l < 16; ++l) widths[l] = int16_t(PackedX(g->GetAdvance(l, nullptr)));
    index = font->NewGlyph(name, widths);
    GLYPH* made = index >= 0 ? font->GetGlyph(index) : nullptr;
    if (made) {
      made->CONTOUR::Assign(&taken);
      made->UnselectAll();
      SendToMain(kMsgGlyphsChanged, WPARAM(-1), 2);
    }
  }
  if (index < 0) return 0;
  component.index = index;
  g->ResetHandle();
  for (int i = g->nodeCount - 1; i >= 0;) {
    const int first = g->GetContourStart(i);
    if (ContourHasSelection(g, first, i)) {
      if (g->hints) g->hints->ClearReplaceTable();
      g->RemoveNodeRefs(nullptr, first, i - first + 1);
      g->DeleteNodes(first, i - first + 1);
    }
    i = first - 1;
  }
  g->InvalidateCaches();
  if (!g->components) g->components = NewComponentArray();
  g->components->Append(&component, 1);
  Changed(canvas);
  SendToMain(kMsgElement, 0, reinterpret_cast<LPARAM>(canvas));
  return 1;
}

bool RunOutlineCommand(FGEDIT* window, uint32_t id) {
  switch (id) {
    case ID_ACTION_OVERLAP:
      Simple(window, true, [](GLYPH* g, int32_t layer) {
        g->ResetHandle();
        RemoveOverlap(g, layer, kOverlapAllContours, AfxGetOptionsOrDefaults());
      });
      return true;
    case ID_ACTION_INTERSECTION:
      Simple(window, true, [](GLYPH* g, int32_t layer) {
        g->ResetHandle();
        IntersectContours(g, layer, kOverlapAllContours, AfxGetOptionsOrDefaults());
      });
      return true;
    case ID_ACTION_XOR:
      // The area where an odd number of contours overlap.
      Simple(window, true, [](GLYPH* g, int32_t layer) {
        g->ResetHandle();
        RemoveOverlap(g, layer, int(kOverlapAllContours) | int(OVERLAP::kEvenOdd) | int(OVERLAP::kNormalise),
                      AfxGetOptionsOrDefaults());
      });
      return true;
    case ID_ACTION_REVERSE:
      Simple(window, false, [](GLYPH* g, int32_t) {
        g->ResetHandle();
        g->ReverseAllContours();
        g->UpdateHintReplaceFlags();
      });
      return true;
    case ID_ACTION_SETCLOCKWISE:
      SetDirections(window, 1);
      return true;
    case ID_ACTION_SETCOUNTERCLOCKWISE:
      SetDirections(window, 0);
      return true;
    case ID_ACTION_EXTREMUMS:
      Simple(window, false, [](GLYPH* g, int32_t layer) { MakeExtremeNodes(g, layer, 0.2); });
      return true;
    case ID_ACTION_CONVERTTOBEZIERS:
      Simple(window, true, [](GLYPH* g, int32_t) {
        g->ResetHandle();
        ConvertToCubic(g);
      });
      return true;
    case ID_ACTION_CONVERTTOSPLINE:
      Simple(window, true, [](GLYPH* g, int32_t) {
        g->ResetHandle();
        ConvertToQuadratic(g);
      });
      return true;
    case ID_ACTION_SNAPTOGUIDES: {
      CEditWnd* canvas = Shown(window);
      if (!canvas) return true;
      // Three pixels of the view, in font units.
      const double scale = canvas->viewMap.scaleX;
      const int distance = scale > 0 ? int(std::clamp(std::trunc(3.0 / scale), 1.0, 100.0)) : 100;
      DRAWPARAMS params = canvas->drawParams;
      Simple(window, true, [&params, distance](GLYPH* g, int32_t layer) {
        g->ResetHandle();
        params.layer = layer;
        SnapNodesToGuides(g, &params, distance);
      });
      return true;
    }
    case ID_ACTION_REMOVEHINTS:
    case ID_ACTION_REMOVEHHINTS:
    case ID_ACTION_REMOVEVHINTS:
      RemoveHints(window, RemoveDirections(id));
      return true;
    case ID_ACTION_REMOVEGUIDES:
    case ID_ACTION_REMOVEHGUIDES:
    case ID_ACTION_REMOVEVGUIDES:
      RemoveGuides(window, RemoveDirections(id));
      return true;
    case ID_ACTION_CHECKCONNECTION:
      Simple(window, true, [](GLYPH* g, int32_t) {
        for (int l = 0; l < g->layers; ++l) g->MarkSmoothNodes(l);
      });
      return true;
    case ID_ACTION_JOINALL:
      JoinAllContours(window);
      return true;
    case ID_ACTION_CLOSEALL:
      CloseAllContours(window);
      return true;
    case ID_ACTION_OPTIMIZE:
      RunOptimize(window);
      return true;
    case ID_ACTION_SIMPLIFYPATH:
      SimplifyCommand(window);
      return true;
    case ID_ACTION_CHANGEWEIGHT:
      ChangeWeightCommand(window);
      return true;
    case ID_ACTION_RELOCATESTARTPOINTS:
      RelocateCommand(window);
      return true;
    case ID_ACTION_EXPANDSTROKE:
      ExpandStrokeCommand(window);
      return true;
    case ID_ACTION_PARALLELPATH:
      ParallelCommand(window);
      return true;
    case ID_ACTION_HMIRROR:
    case ID_ACTION_VMIRROR:
      RunMirror(window, id == ID_ACTION_HMIRROR);
      return true;
    case ID_ACTION_CONVERTOCOMPONENT:
      RunConvertToComponent(window);
      return true;
    case ID_ACTION_AUTOHINTING:
      AutoHint(window);
      return true;
    case ID_ACTION_ADDCOMPOSITE:
      AddComposite(window);
      return true;
    case ID_ACTION_DECOMPOSE: {
      CEditWnd* canvas = Shown(window);
      if (!canvas || !canvas->glyph->components || canvas->glyph->components->count == 0) return true;
      FONT* font = canvas->font;
      Simple(window, true, [font](GLYPH* g, int32_t) {
        g->ResetHandle();
        g->Decompose(font->glyphs, 7);
        g->InvalidateCaches();
      });
      return true;
    }
    default:
      return false;
  }
}

bool RunOutlineState(FGEDIT* window, uint32_t id, bool* enabled) {
  CEditWnd* canvas = Shown(window);
  const GLYPH* g = canvas ? canvas->glyph : nullptr;
  const bool unlocked = g && !OutlineLocked(canvas);
  // Outline ready: a glyph with nodes, the outline unlocked, no temporary
  // tool.
  const bool ready = unlocked && canvas->GetToolKind() == 0 && g->nodeCount > 0;
  bool on = false;
  switch (id) {
    case ID_ACTION_OVERLAP:
    case ID_ACTION_INTERSECTION:
    case ID_ACTION_XOR:
    case ID_ACTION_REVERSE:
    case ID_ACTION_SETCLOCKWISE:
    case ID_ACTION_SETCOUNTERCLOCKWISE:
    case ID_ACTION_EXTREMUMS:
    case ID_ACTION_SNAPTOGUIDES:
    case ID_ACTION_CHECKCONNECTION:
    case ID_ACTION_CLOSEALL:
    case ID_ACTION_HMIRROR:
    case ID_ACTION_VMIRROR:
      on = ready;
      break;
    case ID_ACTION_CONVERTTOBEZIERS:
      on = ready && g->HasOffCurvePoints();
      break;
    case ID_ACTION_CONVERTTOSPLINE:
      on = ready && g->HasCurves();
      break;
    case ID_ACTION_JOINALL:
      on = ready && g->HasOpenContours();
      break;
    case ID_ACTION_CONVERTOCOMPONENT:
      on = ready && g->IsAnySelected();
      break;
    case ID_ACTION_OPTIMIZE:
    case ID_ACTION_EXPANDSTROKE:
    case ID_ACTION_PARALLELPATH:
      on = unlocked && g->nodeCount > 1;
      break;
    case ID_ACTION_SIMPLIFYPATH:
    case ID_ACTION_CHANGEWEIGHT:
    case ID_ACTION_RELOCATESTARTPOINTS:
      on = unlocked && g->nodeCount > 0 && canvas->font;
      break;
    case ID_ACTION_AUTOHINTING:
      on = g && !g->maskShown && !(canvas->lockFlags & kLockHints);
      break;
    case ID_ACTION_REMOVEHINTS:
    case ID_ACTION_REMOVEHHINTS:
    case ID_ACTION_REMOVEVHINTS:
      on = g && !g->maskShown && !(canvas->lockFlags & kLockHints) && HasHintsOf(g, RemoveDirections(id));
      break;
    case ID_ACTION_REMOVEGUIDES:
    case ID_ACTION_REMOVEHGUIDES:
    case ID_ACTION_REMOVEVGUIDES:
      on = g && !(canvas->lockFlags & kLockGuides) && HasGuidesOf(g, RemoveDirections(id));
      break;
    case ID_ACTION_ADDCOMPOSITE:
      on = g && !(canvas->lockFlags & kLockComponents);
      break;
    case ID_ACTION_DECOMPOSE:
      on = unlocked && !(canvas->lockFlags & kLockComponents) && canvas->GetToolKind() == 0 && g->components &&
           g->components->count > 0;
      break;
    default:
      return false;
  }
  if (enabled) *enabled = on;
  return true;
}

}  // namespace outline_commands

bool GlyphOutlineCommand(FGEDIT* window, uint32_t id) { return outline_commands::RunOutlineCommand(window, id); }
bool GlyphOutlineState(FGEDIT* window, uint32_t id, bool* enabled) {
  return outline_commands::RunOutlineState(window, id, enabled);
}
int32_t GlyphConvertToComponent(FGEDIT* window) { return outline_commands::RunConvertToComponent(window); }
int32_t GlyphOptimize(FGEDIT* window) { return outline_commands::RunOptimize(window); }
int32_t GlyphParallelCopies(FGEDIT* window) { return outline_commands::RunParallelCopies(window); }
int32_t GlyphMirror(FGEDIT* window, bool horizontal) { return outline_commands::RunMirror(window, horizontal); }
