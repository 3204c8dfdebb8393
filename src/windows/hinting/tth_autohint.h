// CTTH_Autohint: the modal dialog of the TrueType autohinter's options. It
// edits one 32-bit word, the preference TTHHintingOptions: six switches in
// bits 8 to 13 and a tolerance in thousandths of the em in the low byte.
// Bits the dialog does not show (0x4000 and up) are kept as they were.
//
// Callers (the hinting tool's menu, the Font Info TrueType export page,
// the Preferences autohinting page) either run the dialog themselves or
// call RunTTHAutohintDialog.
#pragma once

#include <cstdint>

#include "framework/dialogs.h"

inline constexpr int32_t kTthAutohintLayout = 27285;

class CTTH_Autohint : public AFXDialog {
 public:
  // Edits `word` when given, else TTHHintingOptions of the program's
  // OPTIONS record.
  explicit CTTH_Autohint(AFXHost* parent, int32_t* word = nullptr);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;

  // The fields of the controls, each 0 or 1, and the tolerance.
  int32_t threeStems = 0;   // 1729, 0x100
  int32_t thinStems = 0;    // 1475, 0x200
  int32_t twoStems = 0;     // 1473, 0x400
  int32_t corners = 0;      // 1474, 0x800
  int32_t overlaps = 0;     // 1477, 0x1000
  int32_t advanceLink = 0;  // 1476, 0x2000
  int32_t tolerance = 0;    // 1730, the low byte

  // The word the fields give over the bits of `old` that the dialog does
  // not show.
  int32_t Compose(int32_t old) const;
  // Sets the fields from a word.
  void Load(int32_t word);

 private:
  int32_t* word_;
};

// Runs the dialog modally over `word` (null: the program's preference);
// true when it was accepted (the word then holds the new options).
bool RunTTHAutohintDialog(AFXHost* parent, int32_t* word = nullptr);
