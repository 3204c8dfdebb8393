// The glyph window's layer, master, mask and template commands.
#include "windows/glyphwindow/glyph_layer_commands.h"

#include <algorithm>
#include <memory>

#include "base/ref_string.h"
#include "controls/panels/msg_dlg.h"
#include "framework/afx_host.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "geometry/editing/outline_selection.h"
#include "geometry/quality/master_layers.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "toolbars/toolbar_manager.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/glyph_change.h"
#include "windows/glyphwindow/glyphwindow_state.h"
#include "windows/glyphwindow/local_bar.h"
#include "windows/glyphwindow/rulers.h"
#include "windows/glyphwindow/tool.h"

namespace {

// The main frame's notice that the glyph's structure changed.
constexpr int32_t kLayerStructureChanged = 2015;
// The element kinds the properties panel shows for a layer change.
constexpr int32_t kLayerElementHandle = 17, kLayerElementComponent = 10, kLayerElementGlyph = 22;

// Commands that edit the glyph return 0 while a window holds the mouse capture, so a menu or key
// command can't change the outline or mask under a drag in progress. The template commands don't
// test it.
bool LayerCaptured() { return AFXHost::GetCapture() != nullptr; }
bool LayerLocked(const CEditWnd* canvas, uint32_t bit) { return (canvas->lockFlags & bit) != 0; }
bool LayerHasMask(const GLYPH* g) { return g->mask != nullptr; }
// Read afresh at each call, so a changed option takes effect at the next command. It decides what
// the two swap commands pass to SwapMask, and whether the mask metrics command is enabled.
bool LayerMaskMetricsOn() { return AfxGetOptionsOrDefaults().MaskMetrics != 0; }

// The template belongs to the font, not to the glyph: the window's own
// font is marked modified (a close then asks to save it) and no undo step
// is recorded.
void LayerTemplateChanged(CEditWnd* canvas) {
  canvas->font->SetModified(1);
  canvas->Invalidate();
  GLYPHCHANGE::End(canvas->font, -1, canvas);
}

// Turns the edited layer into an index that exists: with 4 layers, 2 stays 2, while -1 (the blend)
// becomes 0 and 7 becomes 3. The inner max keeps the upper bound at 0 for a glyph without layers,
// since std::clamp needs its low bound not above its high one.
int32_t LayerCurrentLayer(const CEditWnd* canvas) {
  return std::clamp(canvas->drawParams.layer, 0, std::max(canvas->glyph->layers, 1) - 1);
}

// The question of the mask-to-master command: 1 points may be inserted, 0
// not, -1 the command is cancelled; *remember the check box.
int LayerAskMaskToMaster(FGEDIT* window, int answer, bool* remember) {
  CMsgDlg box(window, 27298);
  box.message.LoadString("IDSD_VELTRAX_CAN_USE_THE_FONT_BLENDING");
  box.headline.LoadString("IDSD_ALLOW_VELTRAX_TO_INSERT_POINTS");
  box.okCaption.LoadString("IDS_YES");
  box.thirdCaption.LoadString("IDS_NO");
  box.showThird = 1;
  box.firstCheckCaption.LoadString("IDSD_REMEMBER_MY_ANSWER");
  const int end = box.DoModal();
  // A cancel leaves before *remember is written. The caller then returns too, so an answer
  // remembered earlier survives.
  if (end == 901) return -1;
  if (end == 900) answer = 1;
  *remember = box.firstCheck != 0;
  return answer;
}

void LayerTellMastersMismatch(FGEDIT* window) {
  CMsgDlg box(window, 555);
  box.message.LoadString("IDSD_MASTERS_IN_THIS_GLYPH_DO_NOT_MATCH_EACH_OTHER");
  box.showCancel = 0;
  box.DoModal();
}

void LayerShowMaskView(FGEDIT* window) {
  // ToggleFlag would switch a visible mask off again, hence the test of the bit first.
  if (!(window->canvas->viewFlags & kViewMask)) window->ToggleFlag(0, kViewMask);
}

}  // namespace

// Stores the layer first, then brings the properties panel, the local bar's pop-up, the main
// frame, the tool and the rulers into line with it. The value isn't checked against the glyph's
// layer count, so readers that index by layer clamp or test it themselves.
void GlyphSelectLayer(FGEDIT* window, int32_t layer) {
  CEditWnd* canvas = window ? window->canvas : nullptr;
  if (!canvas) return;
  const int32_t old = canvas->drawParams.layer;
  // Set before anything is notified: whatever reads the layer during the calls below already sees
  // the new one.
  canvas->drawParams.layer = layer;
  canvas->Invalidate();
  // The properties panel keeps what is current, now in the new layer.
  const GLYPH* g = canvas->glyph;
  // The most specific item wins: the active handle, then a selected component, and the whole glyph
  // when neither is current.
  if (g && g->HasActiveHandle())
    UpdateProperties(kLayerElementHandle, g->secondNode);
  else if (g && g->secondNode >= 0 && g->secondKind == kLayerElementComponent)
    UpdateProperties(kLayerElementComponent, g->secondNode);
  else
    UpdateProperties(kLayerElementGlyph, reinterpret_cast<LPARAM>(canvas));
  if (window->GetFont() && window->localBar) {
    CToolbarManager* manager = AfxGetToolbarManager();
    CComboBox* masters = window->localBar->MastersPopup();
    // The blend (-1) has no row of its own, so the pop-up is left alone for it. The comparison
    // avoids setting a row that is already selected, as when the choice came from the pop-up
    // itself.
    if (manager && manager->FindToolbarObject(IDD_TOOLBAR_LOCAL_MM, 0, nullptr) && masters && layer >= 0 &&
        masters->GetCurSel() != layer)
      masters->SetCurSel(layer);
  }
  // The main frame and the tool hear of real changes only. If the frame answers by calling back
  // with the same layer, old equals layer and the exchange stops there.
  if (layer != old) {
    SendToMainWindow(kMsgSetMaster, 1, layer);
    if (canvas->currentTool) canvas->currentTool->OnLayerChanged();
  }
  if (window->hRuler) window->hRuler->Invalidate();
  if (window->vRuler) window->vRuler->Invalidate();
}

void GlyphMastersChanged(FGEDIT* window, int32_t fontIndex) {
  // The notice carries a font index, and a window showing another font ignores it.
  if (!window || fontIndex != window->fontNumber || !window->canvas || !window->canvas->font) return;
  CEditWnd* canvas = window->canvas;
  // The glyph is read again from the font, whose masters (and glyph
  // records) may have been rebuilt; master 0 when the edited one is gone.
  if (FONT* font = window->GetFont()) {
    // The same glyph index is looked up again, so canvas->glyph may be a different object
    // afterwards; a pointer taken before this call must not be used after it.
    canvas->SetGlyph(font, canvas->glyphIndex);
    // The blend weights are sized by the number of masters and have to follow the new count.
    canvas->weights.Init(font->LayerCount());
  }
  // Tested against the glyph just read again: going from 4 masters to 2, layer 3 falls back to 0,
  // layer 1 stays, and the blend (-1) stays as well.
  if (canvas->glyph && canvas->drawParams.layer >= canvas->glyph->layers) canvas->drawParams.layer = 0;
  window->RefreshBarsForFont();
  canvas->Invalidate();
}

int32_t GlyphExpandMaster(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas || LayerCaptured()) return 0;
  GLYPH* g = canvas->glyph;
  const int32_t layer = canvas->drawParams.layer;
  // The raw layer is used here, not the clamped one: in the blend view (-1) no single master is
  // the source, so nothing is expanded. A glyph with one layer has nothing to copy to.
  if (g->layers < 2 || layer < 0 || layer >= g->layers) return 0;
  glyph_change::WillChange(canvas);
  ExpandMasterToAllLayers(g, layer);
  glyph_change::Changed(canvas);
  return 1;
}

int32_t GlyphMatchMasters(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas || LayerCaptured()) return 0;
  // The step comes first, whatever the outcome.
  glyph_change::WillChange(canvas);
  // Result 1 is a completed match and the one case that reports a change. Result 0 tells the user
  // the masters don't fit each other, and other results end silently.
  switch (MatchLayersToMaster(canvas->glyph, LayerCurrentLayer(canvas))) {
    case 1:
      glyph_change::Changed(canvas);
      return 1;
    case 0:
      LayerTellMastersMismatch(window);
      return 0;
    default:
      return 0;
  }
}

int32_t GlyphMaskToMaster(FGEDIT* window) {
  // Works in three stages: compare the outlines on copies, ask about inserting points if needed,
  // then look up the canvas again and change the glyph. The undo step is taken last, so a
  // cancelled question leaves none behind.
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas || LayerCaptured()) return 0;
  GLYPH* g = canvas->glyph;
  if (!LayerHasMask(g)) return 0;
  // The remembered answer: 0 none, else the answer + 1.
  int16_t& remembered = TheGlyphWindowState().maskToMasterAnswer;
  // Stored 1 gives answer 0 and stored 2 gives answer 1. Stored 0 also starts from answer 0, but
  // then the question is asked if the outlines differ.
  int answer = remembered != 0 ? remembered - 1 : 0;
  const bool shift = IsShiftKeyDown();
  // One-layer copies with their repeated closing points closed.
  const int32_t layer = LayerCurrentLayer(canvas);
  CONTOUR outline(g, layer, nullptr);
  // The mask may have fewer layers than the glyph: with layer 2 and a one-layer mask, min(2, 0)
  // picks layer 0. Both objects are local copies, so removing closing lines doesn't touch the
  // glyph before its undo step.
  CONTOUR mask(g->mask, std::min(layer, g->mask->layers - 1), nullptr);
  outline.RemoveClosingLines();
  mask.RemoveClosingLines();
  // Shift brings the question back despite a remembered answer. When the comparison yields 0 there
  // is no question and the current answer stands.
  if (outline.CompareOutlines(&mask, 1) != 0 && (shift || remembered == 0)) {
    bool remember = false;
    answer = LayerAskMaskToMaster(window, answer, &remember);
    if (answer < 0) return 0;
    // The answer is stored one higher so that 0 can mean "ask". Leaving the box unchecked clears
    // what was remembered before.
    remembered = remember ? int16_t(answer + 1) : 0;
  }
  // The glyph may have gone while the question was open.
  canvas = glyph_change::Shown(window);
  if (!canvas || canvas->glyph != g) return 0;
  glyph_change::WillChange(canvas);
  // The answer allows inserting points; the layer operation's own flag
  // forbids the blend matching that inserts them.
  MaskToLayer(g, layer, kLayerMatchStarts | (answer ? 0 : kLayerNoBlend), AfxGetOptionsOrDefaults());
  glyph_change::Changed(canvas);
  return 1;
}

int32_t GlyphMaskMetricsToMaster(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas || LayerCaptured()) return 0;
  GLYPH* g = canvas->glyph;
  // The first value of layer 0 stands for the whole table: if it holds the unset mark, the mask
  // has no metrics of its own to copy.
  if (!LayerHasMask(g) || g->maskMetrics[0][0] == GLYPH::kMaskMetricsUnset) return 0;
  const int32_t layer = LayerCurrentLayer(canvas);
  glyph_change::WillChange(canvas);
  // Both values of the current layer are copied and the other masters keep theirs. In the blend
  // view the clamped layer makes this master 0.
  g->metrics[layer][0] = g->maskMetrics[layer][0];
  g->metrics[layer][1] = g->maskMetrics[layer][1];
  glyph_change::Changed(canvas);
  return 1;
}

int32_t GlyphExchangeMask(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas || LayerCaptured()) return 0;
  glyph_change::WillChange(canvas);
  window->SendMessage(kMsgUpdateProperties, 0, reinterpret_cast<LPARAM>(canvas));
  // SwapMask exchanges the contents of outline and mask, so running the command again turns the
  // view back. Caches built from the old outline are dropped right after it, before the neighbours
  // are rebuilt.
  GLYPH::SwapMask(canvas->glyph, 0, LayerMaskMetricsOn() ? 1 : 0);
  canvas->glyph->InvalidateCaches();
  canvas->BuildNeighbours();
  glyph_change::Changed(canvas);
  SendPanelCommand(kLayerStructureChanged, reinterpret_cast<LPARAM>(window));
  return 1;
}

int32_t GlyphChangeMask(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas || LayerCaptured()) return 0;
  GLYPH* g = canvas->glyph;
  glyph_change::WillChange(canvas);
  window->SendMessage(kMsgUpdateProperties, 0, reinterpret_cast<LPARAM>(canvas));
  // The outline that becomes the mask keeps its components' shapes.
  if (!g->maskShown) g->Decompose(canvas->font->glyphs, 7);
  GLYPH::SwapMask(g, 1, LayerMaskMetricsOn() ? 1 : 0);
  g->InvalidateCaches();
  glyph_change::Changed(canvas);
  SendPanelCommand(kLayerStructureChanged, reinterpret_cast<LPARAM>(window));
  return 1;
}

int32_t GlyphPasteMask(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas || LayerCaptured()) return 0;
  GLYPH* g = canvas->glyph;
  if (!LayerHasMask(g)) return 0;
  glyph_change::WillChange(canvas);
  g->UnselectAll();
  // The mask is selected just for the copy and unselected again below, so no selection stays
  // behind in it. The glyph's earlier selection is dropped first.
  g->mask->SelectAll();
  g->InvalidateCaches();
  // Nodes can be appended directly when the layer counts agree. Otherwise, say a one-layer mask in
  // a four-layer glyph, a temporary contour with the glyph's layer count is filled from the mask
  // and appended instead.
  if (g->mask->layers == g->layers) {
    g->AppendNodes(g->mask, 0, g->mask->nodeCount);
  } else {
    CONTOUR fitted(g->layers);
    fitted.AssignAnyLayers(g->mask, 0);
    g->AppendNodes(&fitted, 0, fitted.nodeCount);
  }
  g->mask->UnselectAll();
  glyph_change::Changed(canvas);
  return 1;
}

int32_t GlyphCopyToMask(FGEDIT* window, bool fromCurrentMaster) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas || LayerCaptured()) return 0;
  GLYPH* g = canvas->glyph;
  // With the mask shown, the outline in place is the mask itself, so copying it to the mask is
  // refused.
  if (g->nodeCount == 0 || g->maskShown) return 0;
  glyph_change::WillChange(canvas);
  const int32_t layer = LayerCurrentLayer(canvas);
  CopySelectionToMask(g, &layer, fromCurrentMaster ? 1 : 0);
  glyph_change::Changed(canvas);
  LayerShowMaskView(window);
  return 1;
}

int32_t GlyphClearMask(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas || LayerCaptured()) return 0;
  GLYPH* g = canvas->glyph;
  // Refused while the mask is shown, because g->mask then holds the real outline and clearing it
  // would lose that.
  if (!LayerHasMask(g) || g->maskShown) return 0;
  glyph_change::WillChange(canvas);
  g->ClearMask();
  glyph_change::Changed(canvas);
  return 1;
}

int32_t GlyphCopyMaskToTemplate(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas) return 0;
  GLYPH* g = canvas->glyph;
  // While the mask is shown the outline is the mask.
  const CONTOUR* source = g->maskShown ? static_cast<const CONTOUR*>(g) : g->mask;
  if (!source) return 0;
  FONT* font = canvas->font;
  // The font owns the template. An existing one is overwritten in place, and the first one is
  // allocated here and freed by GlyphClearTemplate.
  if (font->fontContour)
    font->fontContour->Assign(source);
  else
    font->fontContour = CONTOUR::ConstructCopy(source);
  LayerTemplateChanged(canvas);
  return 1;
}

int32_t GlyphCopyOutlineToTemplate(FGEDIT* window) {
  // Borrows the glyph's mask slot: the mask is set aside, CopySelectionToMask writes into the
  // empty slot, the result goes to the template, and the mask is put back. The glyph ends as it
  // began, which is why no undo step is taken.
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas) return 0;
  GLYPH* g = canvas->glyph;
  FONT* font = canvas->font;
  const bool wasShown = g->maskShown != 0;
  // Brings the real outline into place for the copy. Each way out from here swaps again, or the
  // window would be left showing the wrong one.
  if (wasShown) GLYPH::SwapMask(g, 0);
  if (g->nodeCount == 0) {
    if (wasShown) GLYPH::SwapMask(g, 0);
    return 0;
  }
  // The glyph's own mask waits aside while the outline passes through it.
  std::unique_ptr<CONTOUR> kept(g->mask ? g->mask : new CONTOUR(g->layers));
  // The slot must be empty before the copy: `kept` now owns the old mask, and the ClearMask below
  // would otherwise destroy it.
  g->mask = nullptr;
  int16_t keptMetrics[16][2];
  // All 16 layers with two values each, 32 in total, are saved because the mask calls below may
  // overwrite them.
  std::copy(&g->maskMetrics[0][0], &g->maskMetrics[0][0] + 32, &keptMetrics[0][0]);
  CopySelectionToMask(g, nullptr, 0);
  bool copied = false;
  if (g->mask && g->mask->nodeCount > 0) {
    if (!font->fontContour) font->fontContour = new CONTOUR(g->layers);
    font->fontContour->Assign(g->mask);
    copied = true;
  }
  g->ClearMask();
  // The metrics go back after ClearMask, the last call that could alter them.
  std::copy(&keptMetrics[0][0], &keptMetrics[0][0] + 32, &g->maskMetrics[0][0]);
  // A mask with no nodes isn't handed back; `kept` frees it and the glyph is left without a mask.
  // This also covers the empty placeholder made when there was none.
  if (kept->nodeCount > 0) g->mask = kept.release();
  if (wasShown) GLYPH::SwapMask(g, 0);
  g->InvalidateCaches();
  if (!copied) return 0;
  // The template view is switched on so the result can be seen, and the storable view bits are
  // written to the options as well.
  canvas->viewFlags |= kViewTemplate;
  if (OPTIONS* o = AfxGetOptions()) o->PaintStyleEx = int32_t(canvas->viewFlags & kStoredViewBits);
  LayerTemplateChanged(canvas);
  return 1;
}

int32_t GlyphPasteTemplateToMask(FGEDIT* window) {
  CEditWnd* canvas = glyph_change::Shown(window);
  if (!canvas) return 0;
  GLYPH* g = canvas->glyph;
  const CONTOUR* templ = canvas->font->fontContour;
  if (!templ) return 0;
  // The glyph's mask is replaced: undoable like any change of the glyph.
  glyph_change::WillChange(canvas);
  const bool wasShown = g->maskShown != 0;
  // Puts the mask back into g->mask if it is being shown, so that the template replaces the mask
  // and not the outline.
  if (wasShown) GLYPH::SwapMask(g, 0);
  if (g->mask) {
    g->mask->Assign(templ);
  } else {
    g->mask = CONTOUR::ConstructCopy(templ);
    // A newly made mask starts with the glyph's own metrics in each layer. A mask that already
    // existed keeps the metrics it had.
    for (int l = 0; l < g->layers; ++l) {
      g->maskMetrics[l][0] = g->metrics[l][0];
      g->maskMetrics[l][1] = g->metrics[l][1];
    }
  }
  if (wasShown) GLYPH::SwapMask(g, 0);
  g->InvalidateCaches();
  canvas->font->SetModified(1);
  canvas->Invalidate();
  GLYPHCHANGE::End(canvas->font, -1, canvas);
  return 1;
}

int32_t GlyphClearTemplate(FGEDIT* window) {
  // Needs the canvas and its font but no shown glyph, as the template belongs to the font.
  CEditWnd* canvas = window ? window->canvas : nullptr;
  FONT* font = canvas ? canvas->font : nullptr;
  if (!font || !font->fontContour) return 0;
  delete font->fontContour;
  // Cleared before the repaint and the notice, so that nothing they trigger can reach the freed
  // contour.
  font->fontContour = nullptr;
  LayerTemplateChanged(canvas);
  return 1;
}

// True means the id was recognised, even when the command itself declined and returned 0; the
// results are dropped here.
bool GlyphLayerCommand(FGEDIT* window, uint32_t id) {
  switch (id) {
    case ID_ACTION_EXPANDMASTER:
      GlyphExpandMaster(window);
      return true;
    case ID_ACTION_MATCHMASTERS:
      GlyphMatchMasters(window);
      return true;
    case ID_ACTION_MASKTOMASTER:
      GlyphMaskToMaster(window);
      return true;
    case ID_ACTION_MASKMETRICSTOMASTER:
      GlyphMaskMetricsToMaster(window);
      return true;
    case ID_ACTION_EXCHANGEMASK:
      GlyphExchangeMask(window);
      return true;
    case ID_ACTION_CHANGEMASK:
      GlyphChangeMask(window);
      return true;
    case ID_ACTION_MASKPASTE:
      GlyphPasteMask(window);
      return true;
    case ID_ACTION_MASKCOPY:
    case ID_ACTION_MASKCOPY_EXPAND:  // the current master's points for every master
      GlyphCopyToMask(window, id == ID_ACTION_MASKCOPY_EXPAND);
      return true;
    case ID_ACTION_MASKCLEAR:
      GlyphClearMask(window);
      return true;
    case ID_ACTION_MASK_GLOBALCOPY:
      GlyphCopyMaskToTemplate(window);
      return true;
    case ID_ACTION_MASK_COPYGLOBAL:
      GlyphCopyOutlineToTemplate(window);
      return true;
    case ID_ACTION_MASK_GLOBALPASTE:
      GlyphPasteTemplateToMask(window);
      return true;
    case ID_ACTION_MASK_GLOBALCLEAR:
      GlyphClearTemplate(window);
      return true;
    default:
      return false;
  }
}

bool GlyphLayerState(FGEDIT* window, uint32_t id, bool* enabled, int* checked) {
  CEditWnd* canvas = glyph_change::Shown(window);
  GLYPH* g = canvas ? canvas->glyph : nullptr;
  const FONT* font = window && window->canvas ? window->canvas->font : nullptr;
  // False without a glyph, so the tests that follow it with && can use g and canvas freely.
  auto unlocked = [&](uint32_t bit) { return g && !LayerLocked(canvas, bit); };
  // No tool operation may be under way for commands that swap the outline or copy it to the mask.
  const bool idle = canvas && canvas->GetToolKind() == 0;
  bool on = false;
  *checked = 0;
  switch (id) {
    case ID_ACTION_EXPANDMASTER:
      on = unlocked(kLockOutline) && g->layers > 1 && canvas->drawParams.layer >= 0;
      break;
    case ID_ACTION_MATCHMASTERS:
      on = unlocked(kLockOutline) && g->layers > 1;
      break;
    case ID_ACTION_MASKTOMASTER:
      if (unlocked(kLockOutline)) {
        // Run first to bring gfMaskCompared up to date, since the next line reads that flag for
        // glyphs with several masters.
        g->CompareWithMask();
        on = g->layers == 1 || (g->flags & GLYPH::gfMaskCompared) != 0;
      }
      break;
    case ID_ACTION_MASKMETRICSTOMASTER:
      on = LayerMaskMetricsOn() && unlocked(kLockMetrics) && LayerHasMask(g) &&
           g->maskMetrics[0][0] != GLYPH::kMaskMetricsUnset;
      break;
    case ID_ACTION_EXCHANGEMASK:
      on = unlocked(kLockOutline) && !LayerLocked(canvas, kLockMask) && idle;
      *checked = g && g->maskShown ? 1 : 0;
      break;
    case ID_ACTION_CHANGEMASK:
      on = unlocked(kLockOutline) && !LayerLocked(canvas, kLockMask) && idle;
      break;
    case ID_ACTION_MASKPASTE:
      on = unlocked(kLockOutline) && LayerHasMask(g);
      break;
    case ID_ACTION_MASKCOPY:
    case ID_ACTION_MASKCOPY_EXPAND:
    case ID_ACTION_MASK_COPYGLOBAL:
      on = unlocked(kLockMask) && idle && g->nodeCount > 0 && !g->maskShown;
      break;
    case ID_ACTION_MASKCLEAR:
      on = unlocked(kLockMask) && LayerHasMask(g) && !g->maskShown;
      break;
    case ID_ACTION_MASK_GLOBALCOPY:
      on = unlocked(kLockTemplate) && (g->maskShown || LayerHasMask(g));
      break;
    case ID_ACTION_MASK_GLOBALPASTE:
    case ID_ACTION_MASK_GLOBALCLEAR:
      // A non-null font implies that window and canvas exist, so the lock flags can be read
      // directly. No glyph is required.
      on = font && font->fontContour && !(window->canvas->lockFlags & kLockTemplate);
      break;
    default:
      // For a foreign id *enabled keeps the caller's value, while *checked has already been set to
      // 0.
      return false;
  }
  *enabled = on;
  return true;
}
