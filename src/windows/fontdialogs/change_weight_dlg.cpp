// The Change Weight dialog and its command in the font window.
#include "windows/fontdialogs/change_weight_dlg.h"

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "render/glyph_fill.h"
#include "render/glyph_ref.h"
#include "windows/fontdialogs/change_weight.h"
#include "windows/fontdialogs/dialog_sample.h"
#include "windows/fontwindow/chart_actions.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace {

constexpr int32_t kAmountField = 2310, kHorizontalBox = 2308, kVerticalBox = 2312, kKeepHeightsBox = 2309,
                  kDirectionsBox = 2311, kSamplePlaceholder = 1865;

// The per-glyph action of the command: the settings of the dialog's last
// run; a shown mask goes back first.
uint32_t ChangeWeightAction(int32_t layer, GLYPH* g, FONT* font, int test, const void*) {
  if (!g) return 0;
  // A test call just reports whether the glyph has something to work on and changes nothing.
  if (test) return g->Present(g->maskShown ? 128 : 1);
  if (g->maskShown) GLYPH::SwapMask(g, 0);
  // The settings come from the shared record, so the action ignores its data argument and the
  // command passes null for it.
  const CHANGEWEIGHTSETTINGS& s = ChangeWeightSettings();
  std::unique_ptr<GLYPH> changed(
      ChangeWeight(g, font, s.amount, s.correctDirections, s.horizontal, s.vertical, s.keepHeights, layer));
  // The result is copied into the font's own glyph, which keeps its address, and the temporary one
  // is freed. A null result, as for an amount of 0, leaves the glyph alone and answers 0.
  if (changed) g->Assign(changed.get());
  return changed ? 1 : 0;
}

}  // namespace

bool RunChangeWeightCommand(FCHART* window) {
  FONT* font = window ? window->GetFont() : nullptr;
  if (!font || !window->chart) return false;
  CChangeWeightDlg dialog(AfxGetMainWnd());
  dialog.font = font;
  dialog.glyphIndex = font->CellToGlyphIndex(window->chart->currentCell);
  // Any answer but 900 leaves the glyphs unchanged. The shared settings still hold what was
  // entered, because OnSettingsChanged writes them while the dialog is open.
  if (dialog.DoModal() != 900) return false;
  ApplyToSelection(window, ChangeWeightAction, nullptr);
  return true;
}

void CWeightSampleWnd::DrawOverlay(AFXDC* dc, const LONGRECT&) {
  // The mask of the previewed glyph carries the old outline, put there by UpdatePreview; without
  // it there is nothing to lay over the sample.
  if (!dc || !glyph || !glyph->mask || !font) return;
  // The mask is a bare contour while the drawing call takes a glyph, hence this temporary one with
  // the same number of layers.
  GLYPH old(glyph->mask->layers);
  old.CONTOUR::Assign(glyph->mask);
  GLYPHREF ref(&old);
  ref.layers = old.layers;
  DrawGlyphInPreview(&ref, &params, dc, RGB(128, 128, 255), font, 0.0, 50);
  dc->CopyPixMapToPort();
  dc->ReleasePixMap();
}

CChangeWeightDlg::CChangeWeightDlg(AFXHost* parent)
    : AFXDialog(27474, parent), sample(std::make_unique<CWeightSampleWnd>()) {}

CChangeWeightDlg::~CChangeWeightDlg() = default;

void CChangeWeightDlg::DoDataExchange(CDataExchange* dx) {
  CHANGEWEIGHTSETTINGS& s = ChangeWeightSettings();
  DDX_Value(dx, kHorizontalBox, s.horizontal);
  DDX_Value(dx, kVerticalBox, s.vertical);
  DDX_Value(dx, kKeepHeightsBox, s.keepHeights);
  DDX_Value(dx, kDirectionsBox, s.correctDirections);
  DDX_EditInt(dx, kAmountField, s.amount);
  DDX_Control(dx, kSamplePlaceholder, placeholder_);
}

int CChangeWeightDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // The sample is placed before UpdatePreview hands it a glyph and redraws it.
  PlaceDialogSample(this, sample.get(), font);
  UpdateData(false);
  UpdatePreview();
  // The zoom is fitted for the opening preview; UpdatePreview does not fit again, so a change of
  // amount does not rescale the view.
  if (preview) sample->FitGlyph();
  // Return takes the settings.
  SetButtonRole(1, 900);
  if (AFXHost* amount = GetDlgItem(kAmountField)) amount->SetFocus();
  return 1;
}

void CChangeWeightDlg::OnSettingsChanged() {
  UpdateData(true);
  UpdatePreview();
}

void CChangeWeightDlg::UpdatePreview() {
  // The sample is detached before the preview is freed, otherwise it would hold a pointer to a
  // deleted glyph.
  sample->SetGlyph(nullptr);
  preview.reset();
  const CHANGEWEIGHTSETTINGS& s = ChangeWeightSettings();
  // The preview is built for layer 0, while the command's action uses the layer it is handed.
  GLYPH* source = font && glyphIndex >= 0 ? font->GetGlyph(glyphIndex) : nullptr;
  if (source && s.amount != 0) {
    preview.reset(
        ChangeWeight(source, font, s.amount, s.correctDirections, s.horizontal, s.vertical, s.keepHeights, 0));
    if (preview) {
      // The changed glyph may have brought a mask along from the source; it is freed and replaced
      // by the source's outline for DrawOverlay.
      delete preview->mask;
      preview->mask = new CONTOUR(preview->layers);
      preview->mask->Assign(source);
    }
  }
  sample->SetGlyph(preview.get());
  sample->Redraw();
}
