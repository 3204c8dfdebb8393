#include "windows/hinting/tth_autohint.h"

#include "framework/settings/options.h"

namespace {

// The check boxes and their bits, in the order of the exchange.
struct AutohintSwitch {
  int32_t id;
  int32_t bit;
  int32_t CTTH_Autohint::*field;
};
constexpr AutohintSwitch kSwitches[] = {
    {1729, 0x100, &CTTH_Autohint::threeStems}, {1475, 0x200, &CTTH_Autohint::thinStems},
    {1477, 0x1000, &CTTH_Autohint::overlaps},  {1476, 0x2000, &CTTH_Autohint::advanceLink},
    {1474, 0x800, &CTTH_Autohint::corners},    {1473, 0x400, &CTTH_Autohint::twoStems},
};
constexpr int32_t kToleranceField = 1730;
// The bits the dialog shows: the tolerance byte and the six switches.
constexpr int32_t kShownBits = 0x3FFF;

int32_t* ProgramWord() {
  OPTIONS* options = AfxGetOptions();
  return options ? &options->TTHHintingOptions : nullptr;
}

}  // namespace

CTTH_Autohint::CTTH_Autohint(AFXHost* parent, int32_t* word) : AFXDialog(kTthAutohintLayout, parent), word_(word) {}

LRESULT CTTH_Autohint::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // A state-handler query reaches the base as the plain state query.
  if ((message & 0xF0000000u) == kMsgStateHandler)
    return AFXDialog::WindowProc((message & 0x0FFFFFFFu) | kMsgCommandState, wParam, lParam);
  return AFXDialog::WindowProc(message, wParam, lParam);
}

void CTTH_Autohint::DoDataExchange(CDataExchange* dx) {
  AFXDialog::DoDataExchange(dx);
  for (const AutohintSwitch& s : kSwitches) DDX_Value(dx, s.id, this->*s.field);
  DDX_EditNumber(dx, kToleranceField, tolerance);
}

void CTTH_Autohint::Load(int32_t word) {
  for (const AutohintSwitch& s : kSwitches) this->*s.field = (word & s.bit) ? 1 : 0;
  tolerance = word & 0xFF;
}

int32_t CTTH_Autohint::Compose(int32_t old) const {
  int32_t word = (old & ~kShownBits) | (tolerance & 0xFF);
  for (const AutohintSwitch& s : kSwitches)
    if (this->*s.field) word |= s.bit;
  return word;
}

int CTTH_Autohint::OnInitDialog() {
  AFXDialog::OnInitDialog();
  if (!word_) word_ = ProgramWord();
  Load(word_ ? *word_ : AfxGetOptionsOrDefaults().TTHHintingOptions);
  UpdateData(false);
  return 1;
}

void CTTH_Autohint::OnOK() {
  // A tolerance that is no number keeps the dialog open with what was typed.
  if (!UpdateData(true)) return;
  if (word_) *word_ = Compose(*word_);
  AFXDialog::OnOK();
}

bool RunTTHAutohintDialog(AFXHost* parent, int32_t* word) {
  CTTH_Autohint dialog(parent, word);
  return dialog.DoModal() == 900;
}
