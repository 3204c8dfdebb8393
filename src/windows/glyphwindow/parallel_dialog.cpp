// The parallel path dialog.
#include "windows/glyphwindow/parallel_dialog.h"

#include <algorithm>

#include "windows/glyphwindow/glyphwindow_state.h"

namespace {

// Edits the parallel path settings and turns them into the packed values a caller can pass on. The
// dialog holds no copy: DoDataExchange reads and writes the record in the glyph window's state
// directly, so the values are still there the next time it opens. Changing the same-distance box
// stores all the controls at once, because the second field's enabling depends on the stored
// value.
constexpr int32_t kLayoutID = 27379;
constexpr int32_t kFirstField = 1471, kSecondField = 1472, kSameBox = 2070, kFirstSide = 1473;
constexpr int32_t kRemoveBox = 2094, kJoinBox = 2095;

}  // namespace

PARALLELPATHSETTINGS& ParallelPathSettings() { return TheGlyphWindowState().parallel; }

// First goes in the low half and second in the high half; 10 and -3 give 0xFFFD000A. The cast
// through uint16_t keeps a negative first from filling the high half with sign bits. With `same`
// set, the stored second is ignored but not changed.
uint32_t PackParallelDistances(const PARALLELPATHSETTINGS& s) {
  const int32_t first = std::clamp(s.first, -kParallelDistanceLimit, kParallelDistanceLimit);
  const int32_t second = s.same ? first : std::clamp(s.second, -kParallelDistanceLimit, kParallelDistanceLimit);
  return uint32_t(uint16_t(int16_t(first))) | (uint32_t(uint16_t(int16_t(second))) << 16);
}

// Side 0 gives 2; sides 1 and 2 both give 0.
int32_t ParallelPathFlag(const PARALLELPATHSETTINGS& s) { return s.side == 0 ? 2 : 0; }

CParallelDlg::CParallelDlg(AFXHost* parent) : AFXDialog(kLayoutID, parent) {}

CParallelDlg::~CParallelDlg() = default;

void CParallelDlg::DoDataExchange(CDataExchange* dx) {
  PARALLELPATHSETTINGS& s = ParallelPathSettings();
  DDX_Control(dx, kFirstField, firstSpin);
  DDX_Control(dx, kSecondField, secondSpin);
  DDX_EditInt(dx, kFirstField, s.first);
  DDX_EditInt(dx, kSecondField, s.second);
  DDX_Value(dx, kSameBox, s.same);
  DDX_Radio(dx, kFirstSide, s.side);
  DDX_Value(dx, kRemoveBox, s.removeSource);
  DDX_Value(dx, kJoinBox, s.join);
  if (dx->m_bSaveAndValidate) {
    // A typed distance stays within the arrows' range.
    s.first = std::clamp(s.first, -kParallelDistanceLimit, kParallelDistanceLimit);
    s.second = std::clamp(s.second, -kParallelDistanceLimit, kParallelDistanceLimit);
    // A side of -1, which a radio group with no choice yields, becomes 0.
    s.side = std::clamp(s.side, 0, 2);
    s.same = s.same ? 1 : 0;
  }
}

void CParallelDlg::EnableSecond() {
  if (AFXHost* second = GetDlgItem(kSecondField)) second->EnableWindow(!ParallelPathSettings().same);
}

int CParallelDlg::OnInitDialog() {
  // Runs first, so the spin controls are attached before their ranges are set.
  AFXDialog::OnInitDialog();
  firstSpin.SetRange(-kParallelDistanceLimit, kParallelDistanceLimit);
  secondSpin.SetRange(-kParallelDistanceLimit, kParallelDistanceLimit);
  EnableSecond();
  // Return confirms and Escape cancels, whichever button the layout lists
  // first.
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  return 1;
}

void CParallelDlg::OnSameDistance() {
  // The box must be stored before EnableSecond reads it.
  UpdateData(true);
  EnableSecond();
}

LRESULT CParallelDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == (kMsgControlNotify | kSameBox)) {
    OnSameDistance();
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}
