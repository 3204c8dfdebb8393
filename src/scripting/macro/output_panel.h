// The output panel: a floating bar of the main window (CMacroOutputBar)
// holding a page (COutputPanelDlg, layout 563) whose one control is the
// read-only text of what scripts print (COutputEdit). The main frame hands
// it every whole line it writes (kMsgOutputText to the bar); the text keeps
// the newest lines, dropping the oldest twenty whole lines when it passes
// 500.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "controls/editor/crystal_text_view.h"
#include "framework/dialogs.h"
#include "framework/windows.h"

class FMAIN;

// The text of the panel: a read-only code-editor pane without syntax
// colouring, margin or caret editing.
class COutputEdit : public CCrystalTextView {
 public:
  static constexpr int32_t kMaxLines = 500;
  static constexpr int32_t kDropLines = 20;

  explicit COutputEdit(AFXHost* parent = nullptr);
  // Appends one line at the end (trailing CR and LF removed from a line of
  // two or more characters); first, past 500 lines, the oldest 20 whole
  // lines go.
  void AppendLine(std::string_view line);
  void Clear();
  void DeleteSelectionText();
  void SelectAll();
  bool HasText() const;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
};

class COutputPanelDlg : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 563;
  static constexpr int32_t kTextId = 1734;
  static constexpr int32_t kPlaceholderId = 1735;
  explicit COutputPanelDlg(AFXHost* parent);
  ~COutputPanelDlg() override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // The panel's commands; true when handled. State: -1 not the panel's.
  bool OnPanelCommand(uint32_t id);
  int PanelCommandState(uint32_t id);
  // Makes the text control (done at the page's creation).
  void MakeText();
  // Places the text and its two scroll bars in the page.
  void Layout();

  COutputEdit* text = nullptr;  // owned
};

class CMacroOutputBar : public AFXMiniGluedWindow {
 public:
  explicit CMacroOutputBar(AFXHost* parent) : AFXMiniGluedWindow(parent) {}
  ~CMacroOutputBar() override;
  int OnCreate(LPARAM lParam) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void AfterFinalDetach() override { delete this; }

  COutputPanelDlg* panel = nullptr;  // owned
  COutputEdit* text = nullptr;       // the panel's
};

// The main frame's maker of the bar (hidden), registered for its kind.
AFXHost* MakeOutputBar(FMAIN* frame, const char* caption, uint32_t style);
