// The master chooser of the font window's Mask to Master and Expand Master.
#include "windows/fontdialogs/mask_master_dlg.h"

#include <algorithm>
#include <string>

#include "app/dialogs/frame_messages.h"
#include "base/weight_vector.h"
#include "framework/settings/options.h"
#include "framework/windows.h"
#include "geometry/quality/master_layers.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/fontwindow/chart_actions.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"
#include "windows/preview/font_preview.h"

namespace {

// Runs two commands on the font window's selection through one dialog: putting a glyph's mask into
// a chosen master, and spreading one master over all layers. The dialog lists the masters and
// previews the chosen one; RunMaskMasterCommand then packs the choice and hands it to
// ApplyToSelection with the matching action. Each action has two modes: with test set it reports
// whether a glyph qualifies, otherwise it does the work and needs the packed choice. The dialog's
// font must be set before DoModal, since the list and the preview are built from it.
constexpr int32_t kMasterTextLabel = 1944, kMasterChoicePopup = 1630, kMasterPreviewPlace = 2085,
                  kMasterKeepPointsBox = 2095;
// Content bits of GLYPH::Present: the outline and the mask layer.
constexpr uint32_t kMasterOutlineContent = 1, kMasterMaskContent = 128;

std::string MaskMasterName(const FONT& font, int32_t m) {
  const MMDESIGN* design = font.design;
  // Without a design, or with an empty name, the master gets a number counted from 1, so index 0
  // reads "Master 1".
  if (design && m < design->masterCount && design->masters[m].name[0]) return design->masters[m].name;
  return "Master " + std::to_string(m + 1);
}

bool RunMaskMasterCommand(FCHART* window, CMaskMasterDlg::Mode mode, ChartGlyphAction action) {
  FONT* font = window ? window->GetFont() : nullptr;
  if (!font || !window->chart) return false;
  CMaskMasterDlg dialog(AfxGetMainWnd(), mode);
  dialog.font = font;
  if (dialog.DoModal() != 900) return false;
  MASKMASTERCHOICE choice;
  // The inner max keeps the upper bound at 0 if the font reports no layers.
  choice.master = std::clamp(dialog.master, 0, std::max(font->LayerCount() - 1, 0));
  choice.keepPoints = MaskMasterKeepPoints();
  ApplyToSelection(window, action, &choice);
  return true;
}

}  // namespace

// Returning a reference lets the data exchange write straight into the shared state, so the
// setting outlives the dialog.
int32_t& MaskMasterKeepPoints() { return TheFontDialogsState().maskMasterKeepPoints; }

CMaskMasterDlg::CMaskMasterDlg(AFXHost* parent, Mode mode, int32_t layout) : AFXDialog(layout, parent), mode_(mode) {}

CMaskMasterDlg::~CMaskMasterDlg() = default;

LRESULT CMaskMasterDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == (kMsgControlNotify | uint32_t(kMasterChoicePopup))) {
    // A negative selection index counts as the first master.
    master = std::max(0, masters_.GetCurSel());
    ShowMaster();
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CMaskMasterDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kMasterChoicePopup, masters_);
  DDX_Value(dx, kMasterKeepPointsBox, MaskMasterKeepPoints());
}

int CMaskMasterDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  SetDlgItemText(
      kMasterTextLabel,
      FrameText(mode_ == Mode::kMaskToMaster ? "IDSD_MASK_TO_MASTER_TEXT" : "IDSD_EXPAND_MASTER_TEXT").c_str());
  // Only Mask to Master matches points.
  ShowDlgItem(kMasterKeepPointsBox, mode_ == Mode::kMaskToMaster ? 5 : 0);
  masters_.ResetContent();
  const int32_t count = font ? font->LayerCount() : 1;
  // With one layer or no font the list has a single entry and is disabled below, which leaves
  // master at 0.
  if (font && count > 1) {
    for (int32_t m = 0; m < count; ++m) masters_.AddString(MaskMasterName(*font, m).c_str());
  } else {
    masters_.AddString(FrameText("IDSD_12").c_str());
  }
  master = 0;
  masters_.SetCurSel(0);
  EnableDlgItem(kMasterChoicePopup, font && count > 1);
  Rect r{0, 0, 60, 360};
  if (AFXHost* place = GetDlgItem(kMasterPreviewPlace)) {
    place->GetWindowRect(&r);
    ScreenToClientRect(&r);
    // The placeholder is hidden once its rectangle is known, because the preview takes over its
    // place and its ID.
    place->ShowWindow(0);
  }
  preview_ = std::make_unique<CFontPreview>();
  preview_->Create(0x50000000u, r, this, kMasterPreviewPlace);
  preview_->SetText(FrameText("IDS_DEFAULT_SAMPLE_STRING").c_str());
  preview_->SetFontAndLayout(font, 1);
  // This must follow the creation of preview_, since ShowMaster returns at once without one.
  ShowMaster();
  UpdateData(false);
  SetButtonRole(1, 900);
  return 1;
}

void CMaskMasterDlg::ShowMaster() {
  if (!font || !preview_) return;
  WEIGHTVECTOR weights(font->LayerCount());
  // All the weight goes to one master, so the preview shows it unblended.
  weights.SetSingleMaster(std::clamp(master, 0, font->LayerCount() - 1));
  preview_->SetWeightVector(&weights);
  if (preview_->GetPane()) preview_->Invalidate();
}

uint32_t MaskToMasterAction(int32_t, GLYPH* g, FONT*, int test, const void* parameter) {
  if (!g) return 0;
  if (test) {
    // While maskShown is set, outline and mask have traded places, so the mask is looked for under
    // the outline bit.
    if (!g->Present(g->maskShown ? kMasterOutlineContent : kMasterMaskContent)) return 0;
    g->CompareWithMask();
    // A glyph with one layer qualifies at once; one with several layers needs gfMaskCompared after
    // the comparison.
    return g->layers == 1 || (g->flags & GLYPH::gfMaskCompared) != 0;
  }
  if (!parameter) return 0;
  const auto* choice = static_cast<const MASKMASTERCHOICE*>(parameter);
  // The swap is undone first, so that g->mask holds the mask again when it is tested and copied.
  if (g->maskShown) GLYPH::SwapMask(g, 0);
  // The dialog limited the master to the font's layers, but this glyph may have fewer, so its own
  // count is checked too.
  if (!g->mask || choice->master < 0 || choice->master >= g->layers) return 0;
  // The option inserts no points: no blend matching, only the start points.
  const int flags = kLayerMarkOutcome | (choice->keepPoints ? kLayerNoBlend : kLayerMatchStarts);
  MaskToLayer(g, choice->master, flags, AfxGetOptionsOrDefaults());
  return 1;
}

uint32_t ExpandMasterAction(int32_t, GLYPH* g, FONT*, int test, const void* parameter) {
  if (!g) return 0;
  // With a single layer there is no other layer to spread to.
  if (test) return g->layers > 1;
  if (!parameter) return 0;
  const int32_t layer = static_cast<const MASKMASTERCHOICE*>(parameter)->master;
  if (layer < 0 || layer >= g->layers) return 0;
  ExpandMasterToAllLayers(g, layer);
  return 1;
}

bool RunMaskToMasterCommand(FCHART* window) {
  // The mode sets the dialog's text and the keep-points box, so it must be paired with the action
  // that reads that option.
  return RunMaskMasterCommand(window, CMaskMasterDlg::Mode::kMaskToMaster, MaskToMasterAction);
}

bool RunExpandMasterCommand(FCHART* window) {
  return RunMaskMasterCommand(window, CMaskMasterDlg::Mode::kExpandMaster, ExpandMasterAction);
}
