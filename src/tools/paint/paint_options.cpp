// The paint options dialog.
#include "tools/paint/paint_options.h"

#include "framework/windows.h"

namespace {

constexpr int32_t kPaintOptionsTemplate = 221;
// The ids of a radio group run upward from its first one without gaps, so an id minus the first is
// the stored value: with 1144 as the first cap button, id 1146 gives cap 2.
constexpr int32_t kCapRadio = 1144, kCapCount = 4;
constexpr int32_t kJoinRadio = 1149, kJoinCount = 3;
constexpr int32_t kTraceRadio = 1139, kTraceCount = 2;
constexpr int32_t kWidthField = 1001, kRoundnessField = 1004, kAngleField = 1002;
constexpr int32_t kAutoTransformBox = 1015, kReverseColourBox = 1017, kAutoViewBox = 1016;
constexpr int32_t kBodyPopup = 1993;

}  // namespace

CPaintOptions::CPaintOptions(AFXHost* parent) : AFXDialog(kPaintOptionsTemplate, parent) {}

void CPaintOptions::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, kCapRadio, cap);
  DDX_Radio(dx, kJoinRadio, join);
  DDX_Radio(dx, kTraceRadio, trace);
  DDX_EditInt(dx, kWidthField, width);
  DDX_EditInt(dx, kRoundnessField, roundness);
  DDX_EditInt(dx, kAngleField, angle);
  DDX_Value(dx, kAutoTransformBox, autoTransform);
  DDX_Value(dx, kReverseColourBox, reverseAutoColour);
  DDX_Value(dx, kAutoViewBox, autoView);
  DDX_Control(dx, kBodyPopup, bodies);
  DDX_CBIndex(dx, kBodyPopup, body);
}

int CPaintOptions::OnInitDialog() {
  AFXDialog::OnInitDialog();
  UpdateData(false);
  // bodies is attached to its control by DDX_Control during the exchange above, so selecting the
  // preset has to follow UpdateData(false).
  bodies.SelectItem(body);
  if (AFXHost* field = GetDlgItem(kWidthField)) field->SetFocus();
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  return 1;
}

void CPaintOptions::OnUnhandledNotify(uint32_t id, uint32_t, LPARAM) {
  // A radio button chosen: its group shows it alone.
  const auto pick = [id](int32_t first, int32_t count, int32_t* value) {
    // The range is half open. An id outside the group leaves the value as it was, so one
    // notification can be offered to all three groups in turn.
    if (id >= uint32_t(first) && id < uint32_t(first + count)) *value = int32_t(id) - first;
  };
  // Read the controls first: the UpdateData(false) below writes every field back and would
  // otherwise overwrite numbers typed since the last exchange.
  UpdateData(true);
  pick(kCapRadio, kCapCount, &cap);
  pick(kJoinRadio, kJoinCount, &join);
  pick(kTraceRadio, kTraceCount, &trace);
  UpdateData(false);
}

LRESULT CPaintOptions::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The top four bits mark the message kind. They are exchanged for those of kMsgCommandState and
  // the low 28 bits pass on unchanged.
  if ((message & 0xF0000000u) == kMsgStateHandler)
    return AFXDialog::WindowProc((message & 0x0FFFFFFFu) | kMsgCommandState, wParam, lParam);
  return AFXDialog::WindowProc(message, wParam, lParam);
}
