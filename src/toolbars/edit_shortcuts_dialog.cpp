/*
 * Turns the keys held down into a keystroke and edits one command's shortcut list with it. The
 * capture view reads the key map on a key press and, while it is the target, at idle time; it
 * keeps the last full keystroke and calls onChange, through which the dialog looks up conflicts
 * and sets its buttons. The dialog fills its own list from the command table, and Add and Remove
 * change that list alone, then rebuild the rows so that row numbers stay equal to slot numbers.
 * OnInitDialog has to run before controls are read, since it finds the capture view and attaches
 * the popup and the list.
 */
#include "toolbars/edit_shortcuts_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "framework/afx_commands.h"
#include "platform/bundle.h"
#include "platform/carbon/appearance.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/registrar.h"
#include "platform/qd/qd_procs.h"
#include "platform/qd/shapes.h"

namespace {

std::string ShortcutText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// The key map is a row of 128 bits read as bytes, lowest bit first, so the result does not depend
// on the byte order of wider elements. Shift, code 56, is bit 0 of byte 7; Command, code 55, is
// bit 7 of byte 6.
bool KeyDown(const KeyMap keys, uint16_t code) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(keys);
  return code < 128 && (bytes[code >> 3] & (1u << (code & 7))) != 0;
}

// Keys that make a shortcut only together with a modifier: Return, Tab,
// Delete, Enter, Home, Page Up, Forward Delete, End, Page Down, arrows.
bool NeedsModifier(uint16_t code) {
  static constexpr uint16_t kKeys[] = {36, 48, 51, 76, 115, 116, 117, 119, 121, 123, 124, 125, 126};
  return std::find(std::begin(kKeys), std::end(kKeys), code) != std::end(kKeys);
}

}  // namespace

// Scans the whole map once, gathering modifiers and one candidate key, and decides only
// afterwards, because a modifier may have a higher code than the key it goes with. With Command
// (55) and K (40) down, the candidate is found before the modifier.
KeystrokeCapture CaptureKeystroke(const KeyMap keys, bool ignoreControl) {
  KeystrokeCapture out;
  SAccelerator& s = out.stroke;
  int32_t candidate = -1;
  for (uint16_t code = 0; code < 128; ++code) {
    if (!KeyDown(keys, code)) continue;
    switch (code) {
      case kKeyCommand:
        // Command is recorded by clearing a bit, while the other modifiers set theirs.
        s.modifiers &= uint8_t(~kAccelNoCommand);
        out.modifiersHeld = true;
        break;
      case kKeyShift:
        s.modifiers |= kAccelShift;
        out.modifiersHeld = true;
        break;
      case kKeyOption:
        s.modifiers |= kAccelOption;
        out.modifiersHeld = true;
        break;
      case kKeyControl:
        if (!ignoreControl) {
          s.modifiers |= kAccelControl;
          out.modifiersHeld = true;
        }
        break;
      // Needs its own case: in the default branch a locked Caps Lock would become the candidate
      // key.
      case kKeyCapsLock:
        break;
      default:
        // With several ordinary keys down, the one with the lowest code wins and the others are
        // ignored.
        if (candidate < 0) candidate = code;
        break;
    }
  }
  // The modifiers gathered so far still go back to the caller, with `taken` false, so that the
  // view can show them alone.
  if (candidate < 0 || (NeedsModifier(uint16_t(candidate)) && !out.modifiersHeld)) return out;
  // The key's character on the layout, upper-cased; keys that give no
  // printable character are kept by their code.
  const uint8_t character = uint8_t(std::toupper(KeyCharacter(uint16_t(candidate), 0)));
  // `kind` tells how `key` is to be read, as a character or as a key code; the same number can be
  // either. A space is character 32, fails this test and is stored by its key code.
  if (character > 32 && !IsSpecialKey(uint16_t(candidate))) {
    s.key = character;
    s.kind = kAccelCharacter;
  } else {
    s.key = uint8_t(candidate);
    s.kind = kAccelNamedKey;
  }
  out.taken = true;
  return out;
}

std::string KeystrokeDisplayText(const SAccelerator& stroke) {
  std::string text;
  // The test is inverted because the bit means that Command is absent.
  if (!(stroke.modifiers & kAccelNoCommand)) text += "Ctrl+";
  if (stroke.modifiers & kAccelOption) text += "Alt+";
  if (stroke.modifiers & kAccelShift) text += "Shift+";
  if (stroke.modifiers & kAccelControl) text += "Super+";
  if (stroke.kind == kAccelNamedKey)
    text += GetKeyName(stroke.key);
  else if (stroke.kind == kAccelCharacter)
    text += char(stroke.key);
  return text;
}

std::string KeystrokeConflictText(AFXCommands& commands, const SAccelerator& stroke) {
  // Modifiers alone have no kind and are not searched for.
  if (stroke.kind == kAccelNone) return {};
  std::vector<uint32_t> ids;
  commands.FindCommandsForKey(stroke, ids);
  if (ids.empty()) return {};
  std::string text =
      ShortcutText(ids.size() == 1 ? "IDSD_KEYSTROKE_DEFINED_FOR_COMMAND" : "IDSD_KEYSTROKE_DEFINED_FOR_COMMANDS");
  text += ' ';
  for (size_t i = 0; i < ids.size(); ++i) {
    // The first name there is: caption, menu text, description, identifier.
    std::string name;
    if (CCommand* c = commands.FindCommand(ids[i])) {
      // The loop does not stop at a hit; the test for an empty name keeps later candidates from
      // replacing the first one found.
      for (const std::string* candidate : {&c->tooltip, &c->menuText, &c->prompt})
        if (name.empty()) name = *candidate;
      if (name.empty()) name = c->GetName();
    }
    if (i) text += ",  ";
    text += "\"" + name + "\"";
  }
  return text;
}

// CKeyboardStroke -----------------------------------------------------------------------

CKeyboardStroke::CKeyboardStroke(LStream* stream) : LView(stream) { *stream >> traitsID_; }

// The field list has to follow the order in which the constructor reads the stream: the view's own
// fields first, then the traits number.
void CKeyboardStroke::RegisterClass() {
  std::vector<StreamField> fields = ViewStreamFields();
  fields.push_back({"traits", FieldType::kInt16, "0"});
  URegistrar::RegisterClass(
      {FourCC("KSTR"), [](LStream* s) -> LPane* { return new CKeyboardStroke(s); }, fields, 200, 24});
}

// The idle path: -1 adds no key, so the key map alone decides.
bool CKeyboardStroke::CaptureKeys() { return CaptureKeys(-1); }

// Returns whether a full keystroke is held now, even when it equals the one captured before;
// HandleKeyPress relies on this to use up repeated presses.
bool CKeyboardStroke::CaptureKeys(int32_t pressed) {
  KeyMap keys;
  GetKeys(keys);
  // The key being pressed is down, whether or not the key map shows it yet.
  if (pressed >= 0 && pressed < 128) reinterpret_cast<uint8_t*>(keys)[pressed >> 3] |= uint8_t(1u << (pressed & 7));
  const KeystrokeCapture capture = CaptureKeystroke(keys, ignoreControl);
  keysHeld_ = capture.modifiersHeld;
  // Modifiers alone show while they are held; a full keystroke stays the
  // captured one until another is taken, and shows again once they are
  // let go.
  SAccelerator shown = stroke_;
  if (capture.taken)
    shown = capture.stroke;
  else if (capture.modifiersHeld)
    shown = capture.stroke;
  // A key held down gives the same keystroke at each idle read and so counts as a change only
  // once.
  const bool strokeChanged = capture.taken && SAccelerator::IsDifferent(capture.stroke, stroke_);
  // Stored before onChange runs, because the dialog's handler reads it back through HasKeystroke
  // and Keystroke.
  if (strokeChanged) stroke_ = capture.stroke;
  // Modifiers alone also redraw and call onChange. After Ctrl+K was captured, holding Shift shows
  // "Shift+" and letting go shows "Ctrl+K" again, while stroke_ stays Ctrl+K throughout.
  if (SAccelerator::IsDifferent(shown, shown_) || strokeChanged) {
    shown_ = shown;
    Refresh();
    if (onChange) onChange();
  }
  return capture.taken;
}

// Idling is needed because modifier keys pressed alone send no key press; SpendTime finds them by
// polling the key map.
void CKeyboardStroke::ActivateCapture() {
  active_ = true;
  Refresh();
  StartIdling();
}

void CKeyboardStroke::DeactivateCapture() {
  active_ = false;
  Refresh();
  StopIdling();
}

bool CKeyboardStroke::HandleKeyPress(const EventRecord& event) {
  // The second lowest byte of the event message holds the virtual key code. Keys that make no
  // keystroke, such as Return or Tab without a modifier, go on to LCommander.
  if (CaptureKeys(int32_t((event.message >> 8) & 0xFF))) return true;
  return LCommander::HandleKeyPress(event);
}

void CKeyboardStroke::FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark,
                                        unsigned char* name) {
  // Tabbing between fields asks for this command's status to learn whether the view can become the
  // target.
  if (command == cmd_TabSelect) {
    enabled = IsVisible() && IsEnabled();
    return;
  }
  LCommander::FindCommandStatus(command, enabled, usesMark, mark, name);
}

void CKeyboardStroke::SpendTime(const EventRecord&) {
  if (IsTarget()) CaptureKeys();
}

// Becoming the target starts the capture through BeTarget.
void CKeyboardStroke::ClickSelf(const SMouseDownEvent&) { SwitchTarget(this); }

void CKeyboardStroke::DrawSelf() {
  Rect frame;
  if (!CalcLocalFrameRect(frame)) return;
  const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
  const RGBColor edge = active_ ? RGBColor{0x3333, 0x6666, 0xCCCC} : RGBColor{0x8888, 0x8888, 0x8888};
  RGBForeColor(&white);
  PaintRect(&frame);
  RGBForeColor(&edge);
  FrameRect(&frame);
  const RGBColor ink{0, 0, 0};
  const std::string text = KeystrokeDisplayText(shown_);
  const int32_t width = ThemeTextWidth(text);
  const int32_t baseline = frame.top + (frame.bottom - frame.top) / 2 + 5;
  // Centres the text but keeps it at least 4 pixels from the left edge: in a frame 200 wide, text
  // of 100 starts at 50 and text of 196 at 4, not 2.
  DrawThemeText(text, frame.left + std::max<int32_t>(4, (frame.right - frame.left - width) / 2), baseline, ink);
  RGBColor black{};
  RGBForeColor(&black);
}

// CEditShortcutsDialog ----------------------------------------------------------------------

const std::vector<ShortcutContext>& ShortcutContexts() {
  // The order matters: Add uses the popup's index as an index into this table. ID 0 means no
  // limit, and RowTexts shows no suffix for it.
  static const std::vector<ShortcutContext> contexts = {
      {"IDSD_CONTEXT_EVERYWHERE", 0},
      {"IDSD_CONTEXT_GLYPH_WINDOW", 1971},
      {"IDSD_CONTEXT_METRICS_WINDOW", 1972},
      {"IDSD_CONTEXT_FONT_WINDOW", 1973},
  };
  return contexts;
}

CEditShortcutsDialog::CEditShortcutsDialog(const std::string& commandName, uint32_t command, AFXHost* parent,
                                           AFXCommands* commands)
    : AFXDialog(9205, parent), commands_(commands), command_(command) {
  // Without a command table the list and the description stay empty.
  if (commands_) {
    commands_->GetAccelerators(command, shortcuts);
    description_ = commands_->GetPrompt(command);
  }
  title_ = ShortcutText("IDSD_CUSTOMIZE_COMMAND") + ": " + commandName;
  // The class must be registered before a pane of it can be read from a stream; the check keeps
  // later dialogs from registering it again.
  if (!URegistrar::Find(FourCC("KSTR"))) CKeyboardStroke::RegisterClass();
}

int CEditShortcutsDialog::OnInitDialog() {
  // Comes first, as the lines below look up the dialog's controls.
  AFXDialog::OnInitDialog();
  SetButtonRole(2, 901);
  if (AFXHost* title = GetDlgItem(kEditKeysTitle)) title->SetWindowTextUTF8(title_.c_str());
  if (AFXHost* text = GetDlgItem(kEditKeysDescription)) text->SetWindowTextUTF8(description_.c_str());
  capture_ = dynamic_cast<CKeyboardStroke*>(FindChildPane(kEditKeysCapture));
  if (!capture_) throw LException(FourCC("nilP"));
  capture_->onChange = [this] { CheckConflicts(); };
  contexts_.SubclassDlgItem(kEditKeysContextPopup, this);
  contexts_.ResetContent();
  for (const ShortcutContext& c : ShortcutContexts()) contexts_.AddString(ShortcutText(c.nameKey).c_str());
  contexts_.SetCurSel(0);
  list_.SubclassDlgItem(kEditKeysList, this);
  // Runs after the list is attached, because it fills the control and selects its first row.
  FillList(0);
  CheckConflicts();
  return 1;
}

LRESULT CEditShortcutsDialog::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | kEditKeysContextPopup:
      ReadControls();
      return 1;
    case kMsgControlNotify | kEditKeysAddButton:
      Add();
      return 1;
    case kMsgControlNotify | kEditKeysRemoveButton:
      Remove();
      return 1;
    case uint32_t(msg_LCLCSelectionChanged):
    case kMsgListDoubleClick | kEditKeysList:
      ReadControls();
      UpdateButtons();
      return 1;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

void CEditShortcutsDialog::ReadControls() {
  context_ = contexts_.GetCurSel();
  selectedRow_ = list_.GetCurSel();
  // A row past the end of the shortcuts counts as no selection, so Remove cannot index an unused
  // slot.
  if (selectedRow_ >= shortcuts.count) selectedRow_ = -1;
}

void CEditShortcutsDialog::SetContext(int32_t index) {
  contexts_.SetCurSel(index);
  context_ = index;
}

void CEditShortcutsDialog::SelectRow(int32_t row) {
  list_.SetCurSel(row);
  selectedRow_ = row >= 0 && row < shortcuts.count ? row : -1;
  UpdateButtons();
}

// Row i describes slot i, in the same order; selection and removal depend on that.
std::vector<std::string> CEditShortcutsDialog::RowTexts() const {
  std::vector<std::string> rows;
  for (int32_t i = 0; i < shortcuts.count; ++i) {
    const SAccelerator& a = shortcuts.slots[i];
    std::string text = KeystrokeDisplayText(a);
    if (a.window) {
      std::string name;
      for (const ShortcutContext& c : ShortcutContexts())
        if (c.id == a.window) name = ShortcutText(c.nameKey);
      text += " (" + name + ")";
    }
    rows.push_back(text);
  }
  return rows;
}

void CEditShortcutsDialog::FillList(int32_t select) {
  list_.ResetContent();
  for (const std::string& row : RowTexts()) list_.AddString(row.c_str());
  if (shortcuts.count == 0) {
    selectedRow_ = -1;
  } else {
    // Removing the last of three rows passes 2 with a count of 2, which gives row 1. The empty
    // list is handled apart because clamp needs an upper bound not below the lower one.
    selectedRow_ = std::clamp(select, 0, shortcuts.count - 1);
    list_.SetCurSel(selectedRow_);
  }
  UpdateButtons();
}

void CEditShortcutsDialog::Add() {
  if (!capture_ || !capture_->HasKeystroke()) return;
  ReadControls();
  // A copy, so that the chosen context does not get into the capture view's keystroke.
  SAccelerator stroke = capture_->Keystroke();
  const auto& contexts = ShortcutContexts();
  // An index outside the table falls back to 0, everywhere.
  stroke.window = context_ >= 0 && size_t(context_) < contexts.size() ? contexts[size_t(context_)].id : 0;
  // A duplicate or a full list leaves the slots as they are; the rows are still rebuilt with the
  // last one selected.
  if (shortcuts.Find(stroke) < 0 && shortcuts.count < SAcceleratorList::kMaxCount) shortcuts.Add(stroke);
  FillList(shortcuts.count - 1);
  CheckConflicts();
}

void CEditShortcutsDialog::Remove() {
  ReadControls();
  if (selectedRow_ < 0) return;
  const int32_t row = selectedRow_;
  shortcuts.RemoveAt(row);
  // The next shortcut has moved into the freed slot, so passing the same row selects it.
  FillList(row);
  CheckConflicts();
}

// Searches the command table, not the list being edited, so shortcuts added in this dialog do not
// count here.
void CEditShortcutsDialog::CheckConflicts() {
  conflict_.clear();
  if (capture_ && capture_->HasKeystroke() && commands_)
    conflict_ = KeystrokeConflictText(*commands_, capture_->Keystroke());
  if (AFXHost* text = GetDlgItem(kEditKeysConflict)) text->SetWindowTextUTF8(conflict_.c_str());
  UpdateButtons();
}

// Reads selectedRow_ and not the list control, so callers update that member first.
void CEditShortcutsDialog::UpdateButtons() {
  EnableDlgItem(kEditKeysAddButton, capture_ && capture_->HasKeystroke());
  EnableDlgItem(kEditKeysRemoveButton, selectedRow_ >= 0);
}
