/*
 * Turns a hint command into a property dialog and back. MakeCommandDialog picks the class by
 * command code and calls Fill, which copies the parameters into plain fields; DoDataExchange moves
 * those fields to and from the controls, and Read writes them back into a command. Read sees only
 * the fields, so the controls have to be exchanged into them first; the delta's shift is the
 * exception, read straight from its control. Pop-up indices depend on the order in which entries
 * are added here, so the offsets in Fill and Read must change together with the lists.
 */
#include "windows/hinting/tth_command_dialogs.h"

#include <algorithm>

#include "model/glyph/tth_command.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/controls.h"
#include "windows/preview/host_geometry.h"

namespace {

// The dialogs share these ids but not their meaning: 1841 is a link's first point, the
// interpolation's second point and the delta's first size.
constexpr int32_t kCdRoundPopup = 1205, kCdPointA = 1841, kCdPointB = 1842, kCdStemPopup = 1843, kCdPointMain = 1844,
                  kCdDeltaPane = 1561;

std::string CdText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

}  // namespace

// Safe to repeat: a combo that already has its pane is left alone, so DoDataExchange can call this
// on every exchange. An id that finds no pop-up button leaves the combo unbound.
void BindCommandPopup(AFXHost& dialog, int32_t id, CComboBox& combo) {
  if (combo.GetPane()) return;
  // The layouts' pop-ups come without a menu: they get an empty one to fill.
  auto* popup = dynamic_cast<LPopupButton*>(dialog.FindChildPane(id));
  if (!popup) return;
  if (!IsValidMenu(popup->GetMacMenuH())) {
    MenuRef menu = nullptr;
    CreateNewMenu(0, 0, &menu);
    popup->SetMacMenuH(menu);
    // Gives up the reference that CreateNewMenu returned; from here on the menu depends on the
    // button holding its own.
    ReleaseMenu(menu);
  }
  combo.SubclassDlgItem(id, &dialog);
}

// With 12 points the last is 11: 40 becomes 11, and -1, huge when unsigned, becomes 11 too. A
// count of zero or less is treated as one point, so the result is 0.
int32_t CTTHC_Base::LimitPoint(int32_t point, int32_t points) {
  const uint32_t last = uint32_t(std::max(points, 1) - 1);
  return uint32_t(point) > last ? int32_t(last) : point;
}

int CTTHC_Base::OnInitDialog() {
  AFXDialog::OnInitDialog();
  if (HasRounding()) {
    BindCommandPopup(*this, kCdRoundPopup, roundCombo_);
    // Emptied first so that entries are not doubled, which would shift the indices the fields
    // hold.
    roundCombo_.ResetContent();
    if (RoundingHasNone()) roundCombo_.AddString(CdText("IDSD_TTHC_NO_ROUNDING").c_str());
    for (const char* key : {"IDSD_TTHC_ROUND_GRID", "IDSD_TTHC_ROUND_DOWN", "IDSD_TTHC_ROUND_UP",
                            "IDSD_TTHC_ROUND_HALF_GRID", "IDSD_TTHC_ROUND_DOUBLE_GRID"})
      roundCombo_.AddString(CdText(key).c_str());
  }
  return 1;
}

// ---- Align to a zone -------------------------------------------------------------------------

void CTTHC_AlignZone::DoDataExchange(CDataExchange* dx) { DDX_EditNumber(dx, kCdPointMain, point); }

void CTTHC_AlignZone::Fill(const TTH_COMMAND& c) { point = c.params[0]; }

void CTTHC_AlignZone::Read(TTH_COMMAND& c, int32_t points) const { c.params[0] = LimitPoint(point, points); }

// ---- Single link -----------------------------------------------------------------------------

void CTTHC_SingleLink::DoDataExchange(CDataExchange* dx) {
  // Bound before the exchanges below, so that the pop-up has a menu by the time its index is
  // transferred.
  BindCommandPopup(*this, kCdStemPopup, stemCombo);
  DDX_Control(dx, kCdStemPopup, stemCombo);
  DDX_CBIndex(dx, kCdRoundPopup, roundIndex);
  DDX_EditNumber(dx, kCdPointA, fromPoint);
  DDX_CBIndex(dx, kCdStemPopup, stemIndex);
  DDX_EditNumber(dx, kCdPointB, toPoint);
}

void CTTHC_SingleLink::Fill(const TTH_COMMAND& c) {
  fromPoint = c.params[0];
  toPoint = c.params[1];
  // The parameter is -2 for "round without stem" and -1 for "do not round", giving entries 0 and
  // 1; stem 0 is entry 2.
  stemIndex = c.params[2] + 2;
  roundIndex = c.params[3] + 1;
}

void CTTHC_SingleLink::Read(TTH_COMMAND& c, int32_t points) const {
  c.params[0] = LimitPoint(fromPoint, points);
  c.params[1] = LimitPoint(toPoint, points);
  c.params[2] = stemIndex - 2;
  c.params[3] = roundIndex - 1;
}

// ---- Double link -----------------------------------------------------------------------------

void CTTHC_DoubleLink::DoDataExchange(CDataExchange* dx) {
  BindCommandPopup(*this, kCdStemPopup, stemCombo);
  DDX_Control(dx, kCdStemPopup, stemCombo);
  DDX_EditNumber(dx, kCdPointA, firstPoint);
  DDX_CBIndex(dx, kCdStemPopup, stemIndex);
  DDX_EditNumber(dx, kCdPointB, secondPoint);
}

void CTTHC_DoubleLink::Fill(const TTH_COMMAND& c) {
  firstPoint = c.params[0];
  secondPoint = c.params[1];
  stemIndex = c.params[2] + 2;
}

void CTTHC_DoubleLink::Read(TTH_COMMAND& c, int32_t points) const {
  c.params[0] = LimitPoint(firstPoint, points);
  c.params[1] = LimitPoint(secondPoint, points);
  // The fourth parameter is left as it was, since this dialog has no rounding.
  c.params[2] = stemIndex - 2;
}

// ---- Align to the grid -----------------------------------------------------------------------

void CTTHC_Align::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kCdRoundPopup, roundIndex);
  DDX_EditNumber(dx, kCdPointMain, point);
}

void CTTHC_Align::Fill(const TTH_COMMAND& c) {
  point = c.params[0];
  // No offset here: RoundingHasNone is false, so type 0 is entry 0, where a single link has it at
  // entry 1.
  roundIndex = c.params[1];
}

void CTTHC_Align::Read(TTH_COMMAND& c, int32_t points) const {
  c.params[0] = LimitPoint(point, points);
  c.params[1] = roundIndex;
}

// ---- Interpolation ---------------------------------------------------------------------------

void CTTHC_Interpolate::DoDataExchange(CDataExchange* dx) {
  // The main point field holds the first reference point here, not the point being moved, which is
  // in 1842.
  DDX_EditNumber(dx, kCdPointMain, firstPoint);
  DDX_EditNumber(dx, kCdPointA, secondPoint);
  DDX_EditNumber(dx, kCdPointB, point);
  DDX_CBIndex(dx, kCdRoundPopup, roundIndex);
}

void CTTHC_Interpolate::Fill(const TTH_COMMAND& c) {
  firstPoint = c.params[0];
  secondPoint = c.params[1];
  point = c.params[2];
  roundIndex = c.params[3] + 1;
}

void CTTHC_Interpolate::Read(TTH_COMMAND& c, int32_t points) const {
  c.params[0] = LimitPoint(firstPoint, points);
  c.params[1] = LimitPoint(secondPoint, points);
  c.params[2] = LimitPoint(point, points);
  c.params[3] = roundIndex - 1;
}

// ---- Delta -----------------------------------------------------------------------------------

int CTTHC_Delta::OnInitDialog() {
  CTTHC_Base::OnInitDialog();
  deltaControl.Create(0x50000000u, TakePlaceholder(*this, kCdDeltaPane), this, kCdDeltaPane);
  deltaControl.notifyTarget = this;
  deltaControl.TakeBounds();
  deltaControl.value = std::clamp(shift, -8, 8);
  return 1;
}

LRESULT CTTHC_Delta::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The control's changes are read back on Apply.
  if (message == WM_COMMAND && uint32_t(wParam) == kDeltaControlNotify) return 1;
  return CTTHC_Base::WindowProc(message, wParam, lParam);
}

void CTTHC_Delta::DoDataExchange(CDataExchange* dx) {
  DDX_EditNumber(dx, kCdPointA, firstSize);
  DDX_EditNumber(dx, kCdPointB, lastSize);
  DDX_EditNumber(dx, kCdPointMain, point);
}

void CTTHC_Delta::Fill(const TTH_COMMAND& c) {
  point = c.params[0];
  shift = c.params[1];
  firstSize = c.params[2];
  lastSize = c.params[3];
}

void CTTHC_Delta::Read(TTH_COMMAND& c, int32_t points) const {
  c.params[0] = LimitPoint(point, points);
  // Taken from the control, not from the shift field, which keeps the value Fill gave it.
  c.params[1] = deltaControl.value;
  c.params[2] = firstSize;
  // A last size typed below the first covers the first size only.
  c.params[3] = std::max(firstSize, lastSize);
}

// ---- Making -----------------------------------------------------------------------------------

CTTHC_Base* MakeCommandDialog(const TTH_COMMAND& command, AFXHost* parent) {
  CTTHC_Base* dialog = nullptr;
  // Codes that share a class share its parameter layout, so a new code belongs in a group only if
  // its parameters have the same order and offsets.
  switch (command.code) {
    case 1:
    case 2:
      dialog = new CTTHC_AlignZone(parent);
      break;
    case 3:
    case 4:
      dialog = new CTTHC_SingleLink(parent);
      break;
    case 5:
    case 6:
      dialog = new CTTHC_DoubleLink(parent);
      break;
    case 7:
    case 8:
      dialog = new CTTHC_Align(parent);
      break;
    case 13:
    case 14:
      dialog = new CTTHC_Interpolate(parent);
      break;
    case 20:
    case 21:
    case 22:
    case 23:
      dialog = new CTTHC_Delta(parent);
      break;
    default:
      return nullptr;
  }
  // Filled before it is returned, so the fields already hold the command's values when the dialog
  // is initialised.
  dialog->Fill(command);
  return dialog;
}

// The two fixed entries must stay first and stay two: they are the 2 that the link dialogs add in
// Fill and subtract in Read.
void FillStemPopup(CComboBox& combo, const std::vector<std::string>& stems) {
  combo.ResetContent();
  combo.AddString(CdText("IDSD_ROUND_WITHOUT_STEM").c_str());
  combo.AddString(CdText("IDSD_DO_NOT_ROUND").c_str());
  for (const std::string& s : stems) combo.AddString(s.c_str());
}
