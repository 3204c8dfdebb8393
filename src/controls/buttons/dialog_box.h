// CVXDialogBox, a kit window that behaves as a modal dialog box (default and
// cancel buttons, Command-letter shortcuts for its push buttons, a modal
// result, the OK, Cancel and third-answer messages); LFakeBevelButton, the
// small rounded bevel button with the shared down arrow of small combo
// boxes; and LSingleRowKeySelector, which lets Up and Down move one
// selected row of a table.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/kit/controls.h"
#include "platform/kit/l_broadcaster.h"
#include "platform/kit/l_window.h"
#include "platform/kit/tables/l_table_keys.h"

// Modal results.
enum : int32_t { kModalRunning = 1, kModalOK = 2, kModalCancel = 3, kModalThird = 4 };
// The messages of the OK, Cancel and third-answer buttons.
enum : MessageT { msg_DialogOK = 900, msg_DialogCancel = 901, msg_DialogThird = 5999 };

class CVXDialogBox : public LWindow, public LListener {
 public:
  CVXDialogBox(WindowClass windowClass, WindowAttributes attributes, const Rect& bounds, const std::string& title,
               LCommander* super);
  ~CVXDialogBox() override;

  // The button IDs take effect when the dialog finishes its creation (or
  // at once when set later); -1 for none.
  void SetDefaultButton(PaneIDT id);
  void SetCancelButton(PaneIDT id);
  PaneIDT GetDefaultButton() const { return defaultButton_; }
  PaneIDT GetCancelButton() const { return cancelButton_; }
  // Stores the result; any result but 1 ends the window's modal loop.
  void EndModal(int32_t result);
  int32_t GetResult() const { return result_; }
  void SetResult(int32_t result) { result_ = result; }
  LPushButton* FindShortcut(char letter) const;
  bool IsDialogBox() const { return true; }

  bool HandleKeyPress(const EventRecord& event) override;
  void ListenToMessage(MessageT message, void* ioParam) override;
  // The close box: the window is hidden (not deleted) and the run cancelled.
  void AttemptClose() override;
  // Closing hides, so the same dialog can be shown again.
  void DoClose() override;

 protected:
  void FinishCreateSelf() override;

 private:
  struct CShortcut {
    char letter;
    LPushButton* button;
  };
  void BuildShortcuts();
  // A simulated click on the button part of a control pane; false when
  // the pane is missing or no control.
  bool PressButton(PaneIDT id);

  PaneIDT defaultButton_ = -1;
  PaneIDT cancelButton_ = -1;
  int32_t result_ = 0;
  std::vector<std::unique_ptr<CShortcut>> shortcuts_;
};

// A small rounded bevel button without a title that shows the down arrow
// of the small combo boxes.
class LFakeBevelButton : public LBevelButton {
 public:
  LFakeBevelButton(const SPaneInfo& info, MessageT message);

  // The arrow: 7 x 4 pixels, one bit a pixel, rows of 2 bytes.
  static const uint8_t kArrowBits[8];

 protected:
  void DrawSelf() override;
};

// Up and Down move the one selected row of a table (Shift adds the row to
// the selection); the table does not also take the key.
class LSingleRowKeySelector : public LKeyAttachment {
 public:
  LSingleRowKeySelector(LTableView* table, MessageT message = msg_KeyPress);

 protected:
  bool TakeKey(const EventRecord& event) override;

 private:
  LTableView* table_;
};
