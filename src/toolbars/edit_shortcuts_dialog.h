// The shortcut editor of one command: CKeyboardStroke, a view that captures
// the key combination held while it is the keyboard target (from the key
// map, so modifiers alone show too), and CEditShortcutsDialog, which shows
// the commands that already use the captured keystroke, lets the person
// choose the window context it applies in, and adds it to or removes it
// from the command's list of at most seven shortcuts. The caller reads the
// edited list after OK and stores it in the command table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"
#include "framework/shortcuts.h"
#include "platform/carbon/carbon_events.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_periodical.h"
#include "platform/kit/l_view.h"

class AFXCommands;

// Virtual key codes of the modifier keys in the key map.
enum : uint16_t { kKeyCommand = 55, kKeyShift = 56, kKeyCapsLock = 57, kKeyOption = 58, kKeyControl = 59 };

// What the keys held in `keys` make: `taken` when a key (with the
// modifiers, or alone where it may be alone) makes a keystroke, else the
// modifiers alone when any is held (`modifiersHeld`). Return, Tab, Delete,
// Enter, Home, End, the page keys, Forward Delete and the arrows count only
// with a modifier. With `ignoreControl` the Control key is no modifier.
struct KeystrokeCapture {
  SAccelerator stroke;
  bool taken = false;
  bool modifiersHeld = false;
};
KeystrokeCapture CaptureKeystroke(const KeyMap keys, bool ignoreControl);

// The shortcut text as it is typed here ("Ctrl+Shift+K"): Command is typed
// with Ctrl, Option with Alt, Control with Super; modifiers alone end in
// "+".
std::string KeystrokeDisplayText(const SAccelerator& stroke);

// The conflict text of a keystroke: empty when no command uses it, else
// "Keystroke is already defined for command(s)" and the names in double
// quotes, separated by a comma and two blanks.
std::string KeystrokeConflictText(AFXCommands& commands, const SAccelerator& stroke);

class CKeyboardStroke : public LView, public LPeriodical, public LCommander {
 public:
  explicit CKeyboardStroke(LStream* stream);
  // Registers the class 'KSTR'.
  static void RegisterClass();

  // Reads the key map; true when a key made a keystroke.
  virtual bool CaptureKeys();
  // The same with the key of a key press taken as down.
  bool CaptureKeys(int32_t pressed);
  virtual void ActivateCapture();
  virtual void DeactivateCapture();
  bool HandleKeyPress(const EventRecord& event) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) override;
  void SpendTime(const EventRecord& event) override;

  // The keystroke captured last, and what the view shows (modifiers alone
  // while only they are held).
  const SAccelerator& Keystroke() const { return stroke_; }
  const SAccelerator& Shown() const { return shown_; }
  // A keystroke (not modifiers alone) is held.
  bool HasKeystroke() const { return stroke_.kind != kAccelNone; }
  // Told whenever the keystroke changes.
  std::function<void()> onChange;
  bool ignoreControl = false;

 protected:
  void DrawSelf() override;
  void ClickSelf(const SMouseDownEvent& event) override;
  void BeTarget() override { ActivateCapture(); }
  void DontBeTarget() override { DeactivateCapture(); }

 private:
  int16_t traitsID_ = 0;
  SAccelerator stroke_;
  SAccelerator shown_;
  bool keysHeld_ = false;
  bool active_ = false;
};

// Control IDs of template 9205.
inline constexpr uint32_t kEditKeysTitle = 9295;
inline constexpr uint32_t kEditKeysDescription = 9220;
inline constexpr uint32_t kEditKeysCapture = 9230;
inline constexpr uint32_t kEditKeysContextPopup = 9255;
inline constexpr uint32_t kEditKeysList = 9225;
inline constexpr uint32_t kEditKeysConflict = 9235;
inline constexpr uint32_t kEditKeysAddButton = 9240;
inline constexpr uint32_t kEditKeysRemoveButton = 9245;

// The window contexts a shortcut may be limited to: their names and IDs
// (index 0, everywhere, first).
struct ShortcutContext {
  const char* nameKey;
  int32_t id;
};
const std::vector<ShortcutContext>& ShortcutContexts();

class CEditShortcutsDialog : public AFXDialog {
 public:
  CEditShortcutsDialog(const std::string& commandName, uint32_t command, AFXHost* parent, AFXCommands* commands);
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // The edited list (read it after OK).
  SAcceleratorList shortcuts;
  const std::string& ConflictText() const { return conflict_; }
  const std::string& TitleText() const { return title_; }
  CKeyboardStroke* Capture() const { return capture_; }
  // The row texts of the list.
  std::vector<std::string> RowTexts() const;
  void SetContext(int32_t index);
  void SelectRow(int32_t row);
  // Adds the captured keystroke in the chosen context; removes the
  // selected row.
  void Add();
  void Remove();
  void CheckConflicts();

 private:
  void ReadControls();
  void FillList(int32_t select);
  void UpdateButtons();

  AFXCommands* commands_;
  uint32_t command_;
  std::string title_;
  std::string description_;
  std::string conflict_;
  int32_t context_ = 0;
  int32_t selectedRow_ = -1;
  CKeyboardStroke* capture_ = nullptr;
  CComboBox contexts_;
  CListBox list_;
};
