// AFXDialog: the base of every dialog and panel. A dialog is built from a
// layout, runs modally (its own modal loop inside the event loop, while the
// modal counter disables the menu commands) or modelessly, moves values
// between its controls and its member variables in a data-exchange pass,
// ends with a result (900 OK, 901 Cancel), presses its default and cancel
// buttons for Return, Enter, Escape and Command-period, its other buttons
// for Command and a letter of their titles, and moves the focus with Tab.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/settings/system_services.h"
#include "framework/windows.h"

class AFXDialog;
class LView;

// The record of one data-exchange pass.
struct CDataExchange {
  bool m_bSaveAndValidate;  // true: controls into variables
  AFXDialog* m_pDlgWnd;
  LPane* m_pCurrent = nullptr;
  bool m_bEditField = false;
  // The pass of OK: a field whose text is no value of its kind is refused
  // with a message naming it, and takes the focus with its text selected.
  // Passes while the person types (a field's text-changed notice) fail
  // quietly and leave the field as it is: "-" is on its way to "-12".
  bool m_bReportFailure = false;
};

class AFXDialog : public AFXWindow {
 public:
  explicit AFXDialog(int32_t templateId, AFXHost* parent = nullptr);
  ~AFXDialog() override;

  virtual void SetUserValue(int32_t value) { userValue_ = value; }
  virtual void DoDataExchange(CDataExchange*) {}
  virtual int UpdateData(bool save);
  virtual int DoModal();
  virtual int RunModalLoop();
  virtual int OnInitDialog();
  virtual void EndDialog(int result);
  virtual void OnOK();
  virtual void OnCancel();
  virtual void SetFloatingClass(bool flag);
  void BroadcastActivation(bool flag);
  void SetButtonRole(int role, int32_t id);

  uint32_t GetWindowAttributes() override { return 0x88620000u; }
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int PreTranslateMessage(MSG_RECORD* record) override;
  int OnCreate(LPARAM lParam) override;
  void OnDestroy() override;
  void OnKeyDown(uint32_t keyCode, uint32_t repeat, uint32_t modifiers) override;
  void OnClose() override { OnOK(); }
  void OnUnhandledNotify(uint32_t, uint32_t, LPARAM) override { UpdateData(true); }

  int32_t GetResult() const { return result_; }
  bool InModalLoop() const { return inModal_; }
  // A modeless dialog made over a dialog in its modal run floats as a
  // utility window until it is destroyed.
  bool IsFloatingOverModal() const { return floating_; }
  int32_t GetDefaultButton() const { return defaultId_; }
  int32_t GetCancelButton() const { return cancelId_; }
  int32_t templateId;

 protected:
  // Presses the button with the ID as a click would.
  bool PressButton(int32_t id);

 private:
  // Whether the nearest ancestor with a window is a dialog in its modal run.
  bool OverModalRun() const;
  int32_t result_ = -1;
  bool inModal_ = false;
  bool floating_ = false;
  int32_t defaultId_ = -1;
  int32_t cancelId_ = -1;
  int32_t userValue_ = 0;
};

// A dialog without a template (its window comes from elsewhere).
inline AFXDialog* AFXDialogNoTemplate(AFXHost* parent) { return new AFXDialog(-1, parent); }
const std::vector<AFXDialog*>& AfxOpenDialogs();
// Ends every modal run as its Cancel button would, innermost first: the
// dialogs in their modal run end with 901, the platform's own modal
// windows (file and colour choosers, their questions) as cancelled. The
// number of runs ended; each returns once the runs inside it have.
int32_t AfxCancelModalRuns();

// Makes the host's own view hear every control of its layout, as a dialog
// made from a layout hears them: a page embedded into another dialog's
// view is told only of the controls its exchange binds otherwise, and its
// other buttons say nothing when clicked.
void AfxListenToControls(AFXHost* host);

// The commander of a dialog's window: Tab moves the target to the next (or
// previous) commander that takes it, wrapping around.
class AFXTabGroup {
 public:
  explicit AFXTabGroup(LWindow* window) : window_(window) {}
  virtual ~AFXTabGroup() = default;
  virtual void RotateTarget(bool backward);

 private:
  LWindow* window_;
};

// Data exchange: each looks the item up (throwing 'nilP' when it is
// missing) and lets the dialog hear it; loads run with broadcasting off.
void DDX_Control(CDataExchange* dx, int32_t id, AFXHost& control);
void DDX_Value(CDataExchange* dx, int32_t id, int32_t& value);
inline void DDX_Value2(CDataExchange* dx, int32_t id, int32_t& value) { DDX_Value(dx, id, value); }
inline void DDX_Value3(CDataExchange* dx, int32_t id, int32_t& value) { DDX_Value(dx, id, value); }
// The whole number an edit field shows. Saving a field whose text is no
// whole number within 32 bits fails the pass, so OK keeps the dialog open
// with what the person typed instead of storing a made-up 0 (see
// m_bReportFailure).
void DDX_EditInt(CDataExchange* dx, int32_t id, int32_t& value);
inline void DDX_EditNumber(CDataExchange* dx, int32_t id, int32_t& value) { DDX_EditInt(dx, id, value); }
void DDX_Text(CDataExchange* dx, int32_t id, CRefString& text);
// A string of the platform's text (UTF-8); loading redraws the item.
void DDX_CFText(CDataExchange* dx, int32_t id, std::string& text);
// A real number; a field whose text is none keeps the variable as it was,
// and fails the pass of OK.
void DDX_TextDouble(CDataExchange* dx, int32_t id, double& value);
void DDX_Radio(CDataExchange* dx, int32_t firstId, int32_t& index);
void DDX_CBIndex(CDataExchange* dx, int32_t id, int32_t& index);
void DDX_CBString(CDataExchange* dx, int32_t id, CRefString& text);
// The date and time of a clock control (its absolute-time tag); saving a
// control that holds no time leaves the variable as it was.
void DDX_DateTime(CDataExchange* dx, int32_t id, CTime& time);
