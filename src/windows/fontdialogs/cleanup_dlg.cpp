// The clean-up dialog and its command in the font window.
#include "windows/fontdialogs/cleanup_dlg.h"

#include <algorithm>

#include "geometry/contours/curve_conversion.h"
#include "geometry/fitting/cleanup_fitting.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "windows/fontdialogs/dialog_sample.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/fontwindow/chart_actions.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace {

constexpr int32_t kRefitBox = 2307, kExtremesBox = 2306, kLevelSlider = 2305, kFineLabel = 1945, kCoarseLabel = 1946;
// The sample's option word: outlines with their nodes.
constexpr uint32_t kShowNodes = 0x01;

// A nonzero test returns Present's answer before any change is made, asked with 128 while the mask
// is shown and with 1 otherwise. A real run returns 1 when CleanUpGlyph fitted the glyph and 0
// when it did not.
uint32_t CleanUpAction(int32_t layer, GLYPH* g, FONT* font, int test, const void*) {
  if (!g) return 0;
  if (test) return g->Present(g->maskShown ? 128 : 1);
  if (g->maskShown) GLYPH::SwapMask(g, 0);
  return CleanUpGlyph(g, font, layer, CleanUpSettings()) ? 1 : 0;
}

}  // namespace

CLEANUPSETTINGS& CleanUpSettings() { return TheFontDialogsState().cleanUp; }

bool CleanUpGlyph(GLYPH* glyph, const FONT* font, int32_t layer, const CLEANUPSETTINGS& s) {
  if (!glyph || glyph->nodeCount == 0) return false;
  // No return lies between BeginChange and EndChange, even when the fit gives nothing; one added
  // there would leave the hints' change open.
  if (glyph->hints) glyph->hints->BeginChange(glyph);
  if (glyph->HasOffCurvePoints()) ConvertToCubic(glyph);
  // A negative layer counts as 0, and without a font the fit is given 1000 units to the em. The
  // unique_ptr owns the fitted contour and frees it on return, after AssignAnyLayers has used it.
  std::unique_ptr<CONTOUR> cleaned(CleanupGlyphByFitting(glyph, s.refit, s.keepExtremes != 0, s.level,
                                                         font ? font->UnitsPerEm() : 1000, std::max(layer, 0)));
  if (cleaned) {
    glyph->InvalidateCaches();
    glyph->AssignAnyLayers(cleaned.get(), 0);
  }
  if (glyph->hints) glyph->hints->EndChange(glyph);
  return cleaned != nullptr;
}

CCleanUpDlg::CCleanUpDlg(AFXHost* parent) : AFXDialog(27472, parent), sample(std::make_unique<CSampleWnd>()) {}

LRESULT CCleanUpDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HSCROLL) {
    OnSettingsChanged();
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CCleanUpDlg::DoDataExchange(CDataExchange* dx) {
  CLEANUPSETTINGS& s = CleanUpSettings();
  DDX_Value(dx, kRefitBox, s.refit);
  DDX_Value(dx, kExtremesBox, s.keepExtremes);
  DDX_Control(dx, kLevelSlider, slider_);
  if (dx->m_bSaveAndValidate)
    s.level = std::clamp(slider_.GetScrollPos(), 1, 5);
  else
    slider_.SetScrollPos(s.level);
}

int CCleanUpDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  PlaceDialogSample(this, sample.get(), font);
  sample->params.options |= kShowNodes;
  UpdateData(false);
  // The exchange before this binds slider_, and the one after sets the level again, now that the
  // slider has its range of 1 to 5.
  slider_.SetScrollRange(1, 5);
  UpdateData(false);
  EnableControls();
  UpdatePreview();
  if (preview) sample->FitGlyph();
  SetButtonRole(1, 900);
  return 1;
}

void CCleanUpDlg::OnUnhandledNotify(uint32_t id, uint32_t, LPARAM) {
  // The settings are read first because EnableControls looks at the stored refit, not at the box.
  OnSettingsChanged();
  if (id == kRefitBox) EnableControls();
}

void CCleanUpDlg::OnSettingsChanged() {
  // This writes straight into the shared settings, so a change holds even if the dialog is then
  // cancelled.
  UpdateData(true);
  UpdatePreview();
}

void CCleanUpDlg::EnableControls() {
  const bool on = CleanUpSettings().refit != 0;
  slider_.EnableWindow(on);
  for (int32_t id : {kFineLabel, kCoarseLabel})
    if (AFXHost* label = GetDlgItem(id)) label->EnableWindow(on);
}

void CCleanUpDlg::UpdatePreview() {
  // The sample was given a bare pointer to the preview, so it lets go before reset frees the
  // glyph.
  sample->SetGlyph(nullptr);
  preview.reset();
  const GLYPH* source = font && glyphIndex >= 0 ? font->GetGlyph(glyphIndex) : nullptr;
  if (source) {
    // CleanUpGlyph alters the glyph it is given, so it works on a copy here and the font's own
    // glyph is left out of it.
    preview = std::make_unique<GLYPH>(*source);
    CleanUpGlyph(preview.get(), font, 0, CleanUpSettings());
  }
  sample->SetGlyph(preview.get());
  sample->Redraw();
}

bool RunCleanUpCommand(FCHART* window) {
  FONT* font = window ? window->GetFont() : nullptr;
  if (!font || !window->chart) return false;
  CCleanUpDlg dialog(AfxGetMainWnd());
  dialog.font = font;
  dialog.glyphIndex = font->CellToGlyphIndex(window->chart->currentCell);
  // An answer other than 900 leaves the glyphs alone. The action gets no argument, as
  // CleanUpAction takes its options from the shared settings.
  if (dialog.DoModal() != 900) return false;
  ApplyToSelection(window, CleanUpAction, nullptr);
  return true;
}
