// Copying font information between open fonts from the Font Info dialog:
// the shown page or all of it, into the edited font from another one, or
// from the edited font into others.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"

struct FONT;

// A font's name in the lists of open fonts: its font name, else its full
// name, else its family name.
std::string FontListName(const FONT& font);

class CFICopyDlg : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 27354;
  explicit CFICopyDlg(AFXHost* parent);

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;

  // Shows the list of the direction and the prompt that goes with it.
  void ApplyDirection();
  void UpdateButtons();
  int32_t CountChecked() const;
  // Checks (or clears) every font of the target list.
  void CheckAll(bool checked);
  // Puts the target list in the source list's place.
  void OverlayLists();

  // The open-font indices to copy into (direction 1).
  std::vector<int32_t> targets;
  // The Font Info dialog's font: in neither list.
  FONT* font = nullptr;
  int32_t chosenRow = -1;
  int32_t chosenIndex = -1;
  // 0: from the chosen font into `font`; 1: from `font` into the checked ones.
  int32_t direction = 0;
  CRefString prompt;
  // 0: the page shown; 1: all font information.
  int32_t scope = 0;

 private:
  CCheckListBox targetList_;
  CListBox sourceList_;
  bool bound_ = false;
};
