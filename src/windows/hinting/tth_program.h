// CTTH_Program: the hinting tool's floating instruction listing. One row
// per hint command of the glyph in execution order ("index:\ttext"); a
// selected row shows the command's property dialog (tth_command_dialogs.h)
// in the property area below the list when the panel is expanded (More),
// and Apply writes it back. Delete and Clear All act on the glyph's
// program through the tool. Notifications reach the owner (the tool's
// window) as commands: 40976 clear, 40980 delete `selection`, 40983 the
// selected command's dialog is to be stored (the tool calls
// StoreCommandDialog inside its undoable change), 40985 highlight
// `hoverCommand`.
#pragma once

#include <cstdint>
#include <string>

#include "controls/lists/list_box.h"
#include "framework/dialogs.h"

class CTTHC_Base;
class FONT;
class TTH_COMMAND;
class TTH_INTERPRETER;

inline constexpr int32_t kTthProgramLayout = 554;
inline constexpr int16_t kTthProgramWidth = 312;
inline constexpr uint32_t kTthProgramClear = 40976, kTthProgramDelete = 40980, kTthProgramApply = 40983,
                          kTthProgramToggle = 40984, kTthProgramHover = 40985;

class CTTH_Program : public AFXDialog {
 public:
  explicit CTTH_Program(AFXHost* parent);
  ~CTTH_Program() override;
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override;
  void OnDestroy() override;

  // The row text of a command (empty for codes outside the listing).
  static std::string FormatCommand(const TTH_COMMAND& command);
  // Rebuilds the rows from the interpreter, keeping the selection (capped
  // to the last row), and shows the selected command's dialog.
  void Refresh();
  // Selects a row (-1 none) and shows its command's dialog.
  void SelectCommand(int32_t row);
  void ShowCommandDialog();
  void CloseCommandDialog();
  // Writes the property dialog's fields into the selected command; false
  // without a dialog, an interpreter or a selection.
  bool StoreCommandDialog();
  void OnApply();
  void OnToggleExpanded();
  void OnListDblClk();
  // The panel's height collapsed and expanded.
  int16_t PanelHeight(bool expanded) const;
  // Shows or hides the property area and fits the frame to it; the list
  // keeps the height the user gave it.
  void UpdateExpanded();
  // The list takes the panel's height (pixels) beyond its other rows.
  void FitListTo(int16_t height);

  AFXHost* owner = nullptr;
  CTTHC_Base* commandDialog = nullptr;
  FONT* font = nullptr;
  TTH_INTERPRETER* interpreter = nullptr;
  int32_t commandTemplate = 0;
  int32_t applying = 0;
  int32_t hoverCommand = -1;
  int32_t selection = -1;
  CListBox list;

 private:
  void Notify(uint32_t command);
  void FillStemCombo(bool horizontal);
  bool made_ = false;
};
