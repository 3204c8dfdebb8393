// The start-point dialog and its command in the font window.
#include "windows/fontdialogs/relocate_dlg.h"

#include "geometry/contours/start_nodes.h"
#include "geometry/editing/glyph_operations.h"
#include "graphics/afxdc.h"
#include "graphics/gdi_objects.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/outline/node.h"
#include "windows/fontdialogs/dialog_sample.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/fontwindow/chart_actions.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace {

constexpr int32_t kRelocateCornerRadio = 1473, kRelocateCornerCount = 4;

// Called through ApplyToSelection with a pointer to the corner as its parameter. With test set it
// only reports whether the start points would move; otherwise it relocates them and answers 1.
uint32_t RelocateAction(int32_t layer, GLYPH* g, FONT* font, int test, const void* parameter) {
  (void)font;
  if (!g || !parameter) return 0;
  const int corner = *static_cast<const int32_t*>(parameter);
  if (test) {
    // The test runs on the outline, a shown mask put back for it.
    const bool shown = g->maskShown != 0;
    if (shown) GLYPH::SwapMask(g, 0);
    const int would = AutoStartPoints(g, layer, corner, 1, 1);
    // The second swap undoes the first, so the test leaves the glyph showing its mask as before.
    if (shown) GLYPH::SwapMask(g, 0);
    return uint32_t(would);
  }
  RelocateGlyphStartPoints(g, layer, corner);
  return 1;
}

}  // namespace

int32_t& RelocateCorner() { return TheFontDialogsState().relocateCorner; }

void CRelocateSampleWnd::DrawOverlay(AFXDC* dc, const LONGRECT&) {
  if (!dc || !glyph) return;
  // A 7 x 7 square on the first node of every contour.
  for (int s = 0; s < glyph->nodeCount; s = glyph->GetContourEnd(s) + 1) {
    const NODE* n = glyph->GetNode(s);
    const LONGPOINT p = view.ToDeviceXY(n->X(0, 0, glyph->layers), n->Y(0, 0, glyph->layers));
    // The outer square runs from p - 3 up to but not including p + 4, the inner one from p - 2 to
    // p + 3, which leaves a border one pixel wide around a 5 x 5 centre. For p.x = 10 these are
    // columns 7 to 13 and 8 to 12.
    dc->FillSolidRect(LONGRECT(p.x - 3, p.y - 3, p.x + 4, p.y + 4), GetSysColor(2));
    dc->FillSolidRect(LONGRECT(p.x - 2, p.y - 2, p.x + 3, p.y + 3), GetSysColor(5));
  }
}

CRelocateStartpointsDlg::CRelocateStartpointsDlg(AFXHost* parent)
    : AFXDialog(27475, parent), sample(std::make_unique<CRelocateSampleWnd>()) {}

void CRelocateStartpointsDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, kRelocateCornerRadio, RelocateCorner());
}

int CRelocateStartpointsDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  PlaceDialogSample(this, sample.get(), font);
  UpdateData(false);
  // The sample window has to be placed before it is given a glyph, and the glyph is fitted to it
  // only when there is one.
  UpdateSample();
  if (relocated) sample->FitGlyph();
  SetButtonRole(1, 900);
  return 1;
}

void CRelocateStartpointsDlg::OnUnhandledNotify(uint32_t id, uint32_t, LPARAM) {
  if (id < uint32_t(kRelocateCornerRadio) || id >= uint32_t(kRelocateCornerRadio + kRelocateCornerCount)) return;
  // The four radio ids follow each other in corner order, so 1475 gives corner 2. The click stores
  // the corner at once, and the exchange then shows the radio group from the stored value.
  RelocateCorner() = int32_t(id) - kRelocateCornerRadio;
  UpdateData(false);
  UpdateSample();
}

void CRelocateStartpointsDlg::UpdateSample() {
  // The sample holds a bare pointer to the relocated glyph, so it lets go of it before the glyph
  // is freed.
  sample->SetGlyph(nullptr);
  relocated.reset();
  const GLYPH* source = font && glyphIndex >= 0 ? font->GetGlyph(glyphIndex) : nullptr;
  if (source) {
    // The start points move in a copy, with the last argument 0 where the test in RelocateAction
    // passes 1; the font's own glyph stays unchanged while corners are tried out.
    relocated = std::make_unique<GLYPH>(*source);
    AutoStartPoints(relocated.get(), 0, RelocateCorner(), 1, 0);
  }
  sample->SetGlyph(relocated.get());
  sample->Redraw();
}

bool RunRelocateStartPointsCommand(FCHART* window) {
  FONT* font = window ? window->GetFont() : nullptr;
  if (!font || !window->chart) return false;
  CRelocateStartpointsDlg dialog(AfxGetMainWnd());
  dialog.font = font;
  dialog.glyphIndex = font->CellToGlyphIndex(window->chart->currentCell);
  if (dialog.DoModal() != 900) return false;
  const int32_t corner = RelocateCorner();
  ApplyToSelection(window, RelocateAction, &corner);
  return true;
}
