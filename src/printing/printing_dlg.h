// CPrintingDlg: the dialog everything is printed from. A bar at its left
// lists the seven print types; the chosen type's option panel fills the
// panel area; OK stores the panel's settings and runs its print job. The
// font, glyph and metrics windows and the OpenType preview open it through
// the main frame's print slot, each on its type with its own parameters.
//
// The panels (CPrint_Core and its seven kinds) keep their settings in
// process-wide values that outlive the dialog and are never saved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/print_params.h"
#include "base/ref_string.h"
#include "controls/panels/panel_dlg.h"

class CBCGOutlookBar;
class FONT;

// The base of the option panels.
class CPrint_Core : public CPanelDlg {
 public:
  // The panel's type (526 to 532); its layout is 30000 + type.
  CPrint_Core(int32_t type, AFXHost* parent);
  ~CPrint_Core() override;

  int OnInitDialog() override;
  // A control's change is read at once (the preview follows it).
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // Return and Escape inside a panel press the dialog's OK and Cancel.
  void OnOK() override;
  void OnCancel() override;
  // Either way, the preview shows the values afterwards.
  int UpdateData(bool save) override;

  virtual void OnHide() {}
  virtual void LoadSettings() {}
  virtual void MakeDefaultParams() {}
  virtual void StoreSettings() {}
  virtual void Print() {}
  // Enables and hides controls after the values changed.
  virtual void UpdateControls() {}
  // Shows the values in the panel's preview (the sample panels').
  virtual void UpdatePreview() {}

  int32_t type;
  void* params = nullptr;
  bool ownParams = false;
  // The panel's own record, when it made one.
  std::shared_ptr<void> ownRecord;
  bool shown = false;  // its window has been made

 private:
  bool exchanging_ = false;  // inside UpdateData
};

class CPrintingDlg : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 28430;
  static constexpr int kTypeCount = 7;
  // The types in the bar's order.
  static const int32_t kTypes[kTypeCount];

  explicit CPrintingDlg(AFXHost* parent);
  ~CPrintingDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int PreTranslateMessage(MSG_RECORD* record) override;

  void PreviousType();
  void NextType();
  // Shows the panel of bar index i (the shown panel's settings stored first).
  void SelectType(int index);
  CPrint_Core* Panel(int index) { return index >= 0 && index < int(panels_.size()) ? panels_[size_t(index)] : nullptr; }
  int ShownIndex() const;
  CBCGOutlookBar* Bar() const { return bar_.get(); }

  // Set by the caller before DoModal: the type to open on, its record, and
  // whether Control was held (the type then becomes the one shown).
  int32_t initialType = -1;
  void* initialParams = nullptr;
  bool controlHeld = false;
  CRefString caption;

 private:
  void ShowType(int index);
  bool LeaveType();
  std::vector<CPrint_Core*> panels_;
  std::unique_ptr<CBCGOutlookBar> bar_;
};

// The process-wide values of the panels, back to their defaults (tests).
void ResetPrintPanelSettings();
// The process-wide shown type's bar index (0 at start).
int& PrintDialogShownIndex();

// The main frame's print slot (the print dialog over the parent for the
// record's type and parameters) and its font sample slot (the sample
// window over the record's activated family and display name).
void RegisterPrintDialog();
