// Shortcut records, their text form, the key index and the matching of
// key events, and the shortcuts shown in the menus.
#include "framework/shortcuts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "framework/afx_commands.h"
#include "framework/commands/command_ids.h"
#include "framework/settings/app_preferences.h"
#include "framework/submenus.h"
#include "framework/windows.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_menu.h"

namespace {

// Each row holds the virtual key code, the menu glyph and the name. Searches run from the top and
// take the first match, so code 53 is found at row 4. FindKeyIndex hands out row positions, so
// moving rows changes its results.
constexpr SKeyName kKeyNames[] = {
    {51, 23, "Backspace"}, {117, 10, "Del"},   {114, 103, "Help"}, {53, 27, "Esc"},     {48, 2, "Tab"},
    {126, 104, "Up"},      {125, 106, "Down"}, {123, 100, "Left"}, {124, 101, "Right"}, {116, 98, "PgUp"},
    {121, 107, "PgDn"},    {115, 102, "Home"}, {119, 105, "End"},  {49, 9, "Space"},    {36, 11, "Enter"},
    {53, 27, "Esc"},       {122, 111, "F1"},   {120, 112, "F2"},   {99, 113, "F3"},     {118, 114, "F4"},
    {96, 115, "F5"},       {97, 116, "F6"},    {98, 117, "F7"},    {100, 118, "F8"},    {101, 119, "F9"},
    {109, 120, "F10"},     {103, 121, "F11"},  {111, 122, "F12"},  {105, 135, "F13"},   {107, 136, "F14"},
    {113, 137, "F15"},
};

// Virtual key codes for IsSpecialKey. The list stands apart from kKeyNames: 76 is here without
// having a name there, and the function keys have names but are not here.
constexpr uint16_t kSpecialKeys[] = {36, 48, 51, 76, 115, 116, 117, 119, 121, 123, 124, 125, 126};

// key, command, kind, menu modifiers
constexpr SShortcutDef kDefaultShortcuts[] = {
    {'0', ID_MACRO_0, 2, 11},                           // Shift-Opt-0
    {'0', ID_TOOL_ZOOMOUT, 2, 0},                       // Cmd-0
    {'1', ID_MACRO_1, 2, 11},                           // Shift-Opt-1
    {'1', ID_ZOOM_625, 2, 0},                           // Cmd-1
    {'2', ID_ACTION_CONVERTTOSPLINE, 2, 1},             // Cmd-Shift-2
    {'2', ID_MACRO_2, 2, 11},                           // Shift-Opt-2
    {'2', ID_ZOOM_125, 2, 0},                           // Cmd-2
    {'3', ID_ACTION_CONVERTTOBEZIERS, 2, 1},            // Cmd-Shift-3
    {'3', ID_MACRO_3, 2, 11},                           // Shift-Opt-3
    {'3', ID_ZOOM_25, 2, 0},                            // Cmd-3
    {'4', ID_MACRO_4, 2, 11},                           // Shift-Opt-4
    {'4', ID_ZOOM_50, 2, 0},                            // Cmd-4
    {'5', ID_MACRO_5, 2, 11},                           // Shift-Opt-5
    {'5', ID_ZOOM_100, 2, 0},                           // Cmd-5
    {'6', ID_MACRO_6, 2, 11},                           // Shift-Opt-6
    {'6', ID_ZOOM_200, 2, 0},                           // Cmd-6
    {'7', ID_MACRO_7, 2, 11},                           // Shift-Opt-7
    {'8', ID_MACRO_8, 2, 11},                           // Shift-Opt-8
    {'9', ID_OPER_TRANSFORM, 2, 0},                     // Cmd-9
    {'9', ID_MACRO_9, 2, 11},                           // Shift-Opt-9
    {'A', ID_EDIT_SELECTALL, 2, 0},                     // Cmd-A
    {'A', ID_TOOL_BLUES, 2, 1},                         // Cmd-Shift-A
    {'B', ID_ACTION_CREATEBITMAP, 2, 0},                // Cmd-B
    {'B', ID_OPER_BITMAP, 2, 2},                        // Cmd-Opt-B
    {'B', ID_TOOL_BITMAP, 2, 1},                        // Cmd-Shift-B
    {'C', ID_EDIT_COPY, 2, 0},                          // Cmd-C
    {'C', ID_OPER_CURVE, 2, 2},                         // Cmd-Opt-C
    {'C', ID_TOOL_CONNECTIONS, 2, 1},                   // Cmd-Shift-C
    {'D', ID_EDIT_DUPLICATE, 2, 0},                     // Cmd-D
    {'E', ID_ACTION_OPTIMIZE, 2, 0},                    // Cmd-E
    {'E', ID_ACTION_WARP, 2, 2},                        // Cmd-Opt-E
    {'F', ID_EDIT_FIND, 2, 0},                          // Cmd-F
    {'F', ID_FILE_FONTINFO, 2, 2},                      // Cmd-Opt-F
    {'F', ID_TOOL_AUDIT, 2, 1},                         // Cmd-Shift-F
    {'G', ID_FILE_GENERATEFONT, 2, 2},                  // Cmd-Opt-G
    {'G', ID_SYMBOL_SYMBOLNAMES_GENERATEGLYPHS, 2, 0},  // Cmd-G
    {'G', ID_TOOL_GRID, 2, 1},                          // Cmd-Shift-G
    {'H', ID_ACTION_EXCHANGEMASK, 2, 10},               // Opt-H
    {'H', ID_TOOL_HINTS, 2, 1},                         // Cmd-Shift-H
    {'I', ID_EDIT_INVERTSELECTOIN, 2, 0},               // Cmd-I
    {'I', ID_OPER_REVERSECONTOURS, 2, 2},               // Cmd-Opt-I
    {'J', ID_ACTION_MASKTOMASTER, 2, 0},                // Cmd-J
    {'J', ID_ACTION_MASKMETRICSTOMASTER, 2, 1},         // Cmd-Shift-J
    {'K', ID_ACTION_MASKCLEAR, 2, 0},                   // Cmd-K
    {'K', ID_ACTION_MASK_GLOBALCLEAR, 2, 1},            // Cmd-Shift-K
    {'L', ID_ACTION_MASKPASTE, 2, 0},                   // Cmd-L
    {'L', ID_TOOL_GUIDES, 2, 1},                        // Cmd-Shift-L
    {'M', ID_ACTION_MASK_COPYGLOBAL, 2, 1},             // Cmd-Shift-M
    {'M', ID_ACTION_MASKCOPY, 2, 0},                    // Cmd-M
    {'M', ID_NEW_METRICS, 2, 3},                        // Cmd-Shift-Opt-M
    {'N', ID_FILE_NEW, 2, 0},                           // Cmd-N
    {'N', ID_TOOL_NODES, 2, 1},                         // Cmd-Shift-N
    {'O', ID_FILE_OPEN, 2, 0},                          // Cmd-O
    {'P', ID_FILE_PRINT, 2, 0},                         // Cmd-P
    {'P', ID_OPER_MORPH, 2, 2},                         // Cmd-Opt-P
    {'P', ID_TOOL_PREVIEW, 2, 1},                       // Cmd-Shift-P
    {'Q', ID_FILE_EXIT, 2, 0},                          // Cmd-Q
    {'R', ID_ACTION_REMOVEBITMAP, 2, 2},                // Cmd-Opt-R
    {'R', ID_FILE_REVERT, 2, 1},                        // Cmd-Shift-R
    {'R', ID_TOOLS_MACRORUN, 2, 0},                     // Cmd-R
    {'S', ID_FILE_SAVE, 2, 0},                          // Cmd-S
    {'S', ID_FILE_SAVE_AS, 2, 1},                       // Cmd-Shift-S
    {'S', ID_OPER_SET, 2, 2},                           // Cmd-Opt-S
    {'T', ID_ACTION_ONEACTION, 2, 0},                   // Cmd-T
    {'T', ID_ACTION_RANGE, 2, 1},                       // Cmd-Shift-T
    {'T', ID_OPER_SETNEWSTARTPOINT, 2, 2},              // Cmd-Opt-T
    {'U', ID_EDIT_DESELECT, 2, 0},                      // Cmd-U
    {'V', ID_EDIT_INSERT, 2, 1},                        // Cmd-Shift-V
    {'V', ID_EDIT_PASTE, 2, 0},                         // Cmd-V
    {'V', ID_EDIT_PASTE_SPECIAL, 2, 2},                 // Cmd-Opt-V
    {'W', ID_ACTION_METRICS_PROPERTIES, 2, 2},          // Cmd-Opt-W
    {'W', ID_GLYPH_SHOWINFONTWINDOW, 2, 10},            // Opt-W
    {'W', ID_FILE_CLOSE, 2, 0},                         // Cmd-W
    {'W', ID_TOOL_VECTORS, 2, 1},                       // Cmd-Shift-W
    {'X', ID_EDIT_CUT, 2, 0},                           // Cmd-X
    {'Y', ID_ACTION_COPYBITMAP, 2, 2},                  // Cmd-Opt-Y
    {'Y', ID_TOOL_REDO, 2, 0},                          // Cmd-Y
    {'Z', ID_TOOL_UNDO, 2, 0},                          // Cmd-Z
    {'Z', ID_TOOL_REDO, 2, 1},                          // Cmd-Shift-Z
    {51, ID_EDIT_FIND, 1, 0},                           // Cmd-Backspace
    {51, ID_TOOL_UNDO, 1, 10},                          // Opt-Backspace
    {51, ID_TOOL_REDO, 1, 11},                          // Shift-Opt-Backspace
    {53, ID_ACTION_CONVERTTOBEZIERS, 1, 0},             // Cmd-Esc
    {117, ID_EDIT_CUT, 1, 9},                           // Shift-Del
    {109, ID_TOOLS_OPTIONS, 1, 8},                      // F10
    {',', ID_TOOLS_OPTIONS, 2, 0},                      // Cmd-,
    {109, ID_ACTION_OVERLAP, 1, 0},                     // Cmd-F10
    {99, ID_EDIT_FIND_OUTLINE, 1, 8},                   // F3
    {98, ID_ACTION_AUTOHINTING, 1, 8},                  // F7
    {98, ID_ACTION_REMOVEHINTS, 1, 9},                  // Shift-F7
    {98, ID_OPER_HINTING, 1, 0},                        // Cmd-F7
    {98, ID_ACTION_AUTOREPLACING, 1, 10},               // Opt-F7
    {98, ID_OPER_TRUETYPE, 1, 1},                       // Cmd-Shift-F7
    {101, ID_ACTION_SNAPTOGUIDES, 1, 0},                // Cmd-F9
    {114, ID_EDIT_COPY, 1, 0},                          // Cmd-Help
    {114, ID_ACTION_EDITCOMPOSITE, 1, 10},              // Opt-Help
    {114, ID_EDIT_PASTE, 1, 9},                         // Shift-Help
    {114, ID_EDIT_INSERT, 1, 11},                       // Shift-Opt-Help
    {121, ID_STRING_NEXT, 1, 0},                        // Cmd-PgDn
    {116, ID_STRING_PREV, 1, 0},                        // Cmd-PgUp
    {36, ID_ACTION_PROPERTIES, 1, 10},                  // Opt-Enter
    {48, ID_SHIFTTAB_KEY, 1, 9},                        // Shift-Tab
    {48, ID_TAB_KEY, 1, 8},                             // Tab
    {'[', ID_AB_PREV, 2, 0},                            // Cmd-[
    {']', ID_AB_NEXT, 2, 0},                            // Cmd-]
    {'\\', ID_SYMBOL_RENAMESYMBOL, 2, 0},               // Cmd-Backslash
    {'=', ID_ACTION_QUICKZOOMIN, 2, 0},                 // Cmd-= (at the pointer)
    {'-', ID_ACTION_QUICKZOOMOUT, 2, 0},                // Cmd--
    {109, ID_SPACE, 1, 9},                              // Shift-F10: the context menu of the glyph window
    {47, ID_AB_NEXT, 1, 8},                             // virtual key 47 without modifiers (kind 1, no Command)
    {43, ID_AB_PREV, 1, 8},                             // virtual key 43 without modifiers
    {121, ID_VIEW_NEXTPOINT, 1, 10},                    // Opt-PgDn
    {116, ID_VIEW_PREVPOINT, 1, 10},                    // Opt-PgUp
};

// Removes the first occurrence of `word`; true when there was one.
bool TakeWord(std::string& text, const char* word) {
  // The word is taken out wherever it stands, and only once. From "Cmd--" this leaves "-", so the
  // minus key survives as the key name.
  size_t at = text.find(word);
  if (at == std::string::npos) return false;
  text.erase(at, std::strlen(word));
  return true;
}

// Starts the window part that SAcceleratorList::Format writes and SAccelerator::Parse reads, as in
// "F5(MDI_ID=3)". It must stay free of spaces, because the list form separates shortcuts at
// spaces.
constexpr char kWindowSuffix[] = "(MDI_ID=";

// One menu item and the command it carries. The item number counts from 1, as the menu calls
// expect.
struct MenuPlace {
  CommandT command;
  MenuRef menu;
  MenuItemIndex item;
  bool hasSubmenu;
};

// Every item of the bar's menus and of the submenus they open, depth first.
void CollectItems(const LMenuBar* bar, LMenu* menu, std::vector<MenuRef>& seen, std::vector<MenuPlace>& out) {
  if (!menu) return;
  MenuRef m = menu->GetMacMenuH();
  // A menu can be reached from several items or even from itself. Each is walked once, which
  // avoids double entries and ends the recursion.
  if (std::find(seen.begin(), seen.end(), m) != seen.end()) return;
  seen.push_back(m);
  UInt16 count = CountMenuItems(m);
  for (UInt16 i = 1; i <= count; ++i) {
    MenuID submenu = 0;
    GetMenuItemHierarchicalID(m, i, &submenu);
    // The item goes in before the items of its submenu, so the result follows the order seen in
    // the menus. ApplyAcceleratorsToMenus and AfxFindMenuItem rely on that order to pick the first
    // item of a command.
    out.push_back({menu->CommandFromIndex(SInt16(i)), m, i, submenu != 0});
    if (submenu) CollectItems(bar, bar->FetchMenu(submenu), seen, out);
  }
}

std::vector<MenuPlace> MenuItemsOf(const LMenuBar* bar) {
  // One list of visited menus serves the whole bar, so a submenu shared by two menus appears only
  // under the first.
  std::vector<MenuRef> seen;
  std::vector<MenuPlace> out;
  LMenu* menu = nullptr;
  while (bar->FindNextMenu(menu)) CollectItems(bar, menu, seen, out);
  return out;
}

}  // namespace

// Key names -------------------------------------------------------------------------

const SKeyName* GetKeyNames(size_t* count) {
  *count = std::size(kKeyNames);
  return kKeyNames;
}

// Gives the table name where there is one, so 51 becomes "Backspace". Other keys give their
// character in upper case, and a key without a character gives an empty string.
std::string GetKeyName(uint16_t keyCode) {
  for (const SKeyName& k : kKeyNames)
    if (k.keyCode == keyCode) return k.name;
  UInt8 c = KeyCharacter(keyCode, 0);
  if (!c) return {};
  return std::string(1, char(std::toupper(c)));
}

// Tries the names first, ignoring case, then accepts text of exactly one character. "F5" gives
// named key 96, while "5" gives the character '5'. The key is written only on success. A single
// letter keeps the case it was given, whereas key events are looked up in upper case.
uint8_t ParseKeyName(const char* text, uint8_t* key) {
  if (!text) return kAccelNone;
  for (const SKeyName& k : kKeyNames)
    if (strcasecmp(k.name, text) == 0) {
      *key = uint8_t(k.keyCode);
      return kAccelNamedKey;
    }
  if (text[0] && !text[1]) {
    *key = uint8_t(text[0]);
    return kAccelCharacter;
  }
  return kAccelNone;
}

// The result counts from 1 so that 0 can mean "not in the table"; subtract 1 before indexing
// kKeyNames. Code 117 gives 2.
int32_t FindKeyIndex(uint16_t keyCode) {
  for (size_t i = 0; i < std::size(kKeyNames); ++i)
    if (kKeyNames[i].keyCode == keyCode) return int32_t(i) + 1;
  return 0;
}

bool IsSpecialKey(uint16_t keyCode) {
  return std::find(std::begin(kSpecialKeys), std::end(kSpecialKeys), keyCode) != std::end(kSpecialKeys);
}

const SShortcutDef* GetDefaultShortcuts(size_t* count) {
  *count = std::size(kDefaultShortcuts);
  return kDefaultShortcuts;
}

// SAccelerator ----------------------------------------------------------------------

void SAccelerator::Format(std::string& text) const {
  text.clear();
  // The Command bit is inverted: a clear kAccelNoCommand means that Command is part of the
  // shortcut. Key 'A' with modifiers 1 therefore gives "Cmd-Shift-A", and with modifiers 10
  // "Opt-A". The window is left out here; the list's Format adds it.
  if (!(modifiers & kAccelNoCommand)) text += "Cmd-";
  if (modifiers & kAccelShift) text += "Shift-";
  if (modifiers & kAccelOption) text += "Opt-";
  if (modifiers & kAccelControl) text += "Ctrl-";
  if (kind == kAccelNamedKey)
    text += GetKeyName(key);
  else if (kind == kAccelCharacter)
    text += char(key);
}

// Reads text such as "Cmd-Shift-A(MDI_ID=3)": first the window at the end, then the modifier
// words, and what remains must be the key. Modifiers are changed only for words that are found, so
// the result builds on the record's earlier state. Use a new or reset record to read a shortcut
// from scratch.
void SAccelerator::Parse(const char* source) {
  std::string text = source ? source : "";
  // The window kind a shortcut is limited to, in decimal.
  if (size_t at = text.rfind(kWindowSuffix); at != std::string::npos && !text.empty() && text.back() == ')') {
    std::string digits = text.substr(at + std::strlen(kWindowSuffix));
    digits.pop_back();
    char* end = nullptr;
    long value = std::strtol(digits.c_str(), &end, 10);
    // The window part is accepted only when everything between "=" and ")" is a number. Otherwise
    // it stays in the text and the key name will not be recognised.
    if (!digits.empty() && end && *end == 0) {
      window = int32_t(value);
      text.erase(at);
    }
  }
  // "Cmd-" clears a bit while the other words set one, because the record stores the absence of
  // Command.
  if (TakeWord(text, "Cmd-")) modifiers &= uint8_t(~kAccelNoCommand);
  if (TakeWord(text, "Shift-")) modifiers |= kAccelShift;
  if (TakeWord(text, "Opt-")) modifiers |= kAccelOption;
  if (TakeWord(text, "Ctrl-")) modifiers |= kAccelControl;
  // ParseKeyName writes only on success, so with an unknown name the old key stays and just the
  // kind becomes kAccelNone.
  uint8_t k = key;
  kind = ParseKeyName(text.c_str(), &k);
  key = k;
}

// Writes five decimal numbers in a fixed order: command, key, kind, modifiers, window. Cmd-Shift-A
// for all windows ends in "65 2 1 0". SaveAccelerators stores one such line per shortcut.
void SAccelerator::FormatRecord(uint32_t command, std::string& text) const {
  text = std::to_string(long(command)) + " " + std::to_string(key) + " " + std::to_string(kind) + " " +
         std::to_string(modifiers) + " " + std::to_string(window);
}

// Strict comparison, window included. CollidesWith is the looser test for shortcuts that compete
// for the same key press.
bool SAccelerator::IsDifferent(const SAccelerator& a, const SAccelerator& b) {
  return a.key != b.key || a.kind != b.kind || a.modifiers != b.modifiers || a.window != b.window;
}

bool SAccelerator::CollidesWith(const SAccelerator& o) const {
  if (key != o.key || kind != o.kind || modifiers != o.modifiers) return false;
  // Window 0 stands for all windows, so it collides with every window kind. Window 3 collides with
  // 3 and 0 but not with 4, which lets two window kinds use one key for different things.
  return window == o.window || (window == 0) != (o.window == 0);
}

// The sort key of the index. Named keys use bits 16 to 23 and characters bits 8 to 15, so the two
// kinds cannot be confused: F5 without Command is 0x600008, Cmd-Shift-A is 0x4101. The window is
// not part of it, so users of the index must compare windows themselves.
uint32_t SAccelerator::PackedKey() const {
  if (kind == kAccelNamedKey) return uint32_t(key) << 16 | modifiers;
  if (kind == kAccelCharacter) return uint32_t(key) << 8 | modifiers;
  return 0;
}

// SAcceleratorList ----------------------------------------------------------------------

void SAcceleratorList::Reset() {
  count = 0;
  for (SAccelerator& a : slots) a.Reset();
}

// Finds the first slot that collides, not an equal one: a shortcut for all windows also finds a
// slot limited to window 3. Gives -1 when there is none.
int32_t SAcceleratorList::Find(const SAccelerator& accelerator) const {
  for (int32_t i = 0; i < count; ++i)
    if (slots[i].CollidesWith(accelerator)) return i;
  return -1;
}

void SAcceleratorList::Add(const SAccelerator& accelerator) {
  // A full list or a colliding shortcut is skipped without notice, so the shortcut added first
  // wins. After Cmd-A for all windows, Cmd-A for window 3 is not taken.
  if (count < kMaxCount && Find(accelerator) < 0) slots[count++] = accelerator;
}

void SAcceleratorList::AddKey(uint8_t key, uint8_t kind, uint8_t modifiers, int32_t window) {
  SAccelerator a;
  a.key = key;
  a.kind = kind;
  a.modifiers = modifiers;
  a.window = window;
  Add(a);
}

void SAcceleratorList::RemoveAt(int32_t index) {
  if (index < 0 || index >= count) return;
  // Later slots move down and keep their order, which matters because the menus show the first
  // slot that can be displayed.
  for (int32_t i = index; i + 1 < count; ++i) slots[i] = slots[i + 1];
  slots[--count].Reset();
}

void SAcceleratorList::RemoveColliding(const SAccelerator& accelerator) {
  // Runs from the end because RemoveAt moves later slots down; going forward would step over the
  // slot that moved into the gap.
  for (int32_t i = count - 1; i >= 0; --i)
    if (slots[i].CollidesWith(accelerator)) RemoveAt(i);
}

// Replaces the list with the shortcuts of a text separated by spaces, such as "Cmd-Y Cmd-Shift-Z".
// Extra spaces are passed over, and reading stops once the list is full. Unlike Add, this makes no
// check for collisions.
void SAcceleratorList::Parse(const char* text) {
  Reset();
  std::string all = text ? text : "";
  size_t p = 0;
  while (p < all.size() && count < kMaxCount) {
    size_t e = all.find(' ', p);
    if (e == std::string::npos) e = all.size();
    if (e > p) {
      SAccelerator a;
      a.Parse(all.substr(p, e - p).c_str());
      slots[count++] = a;
    }
    p = e + 1;
  }
}

// Joins the shortcuts into one text and returns the first one packed for event use; an empty list
// gives 0. The text can be read back by Parse when the separator is a space and withWindow is set.
uint32_t SAcceleratorList::Format(std::string& text, const char* separator, bool withWindow) const {
  text.clear();
  uint32_t value = 0;
  for (int32_t i = 0; i < count; ++i) {
    std::string one;
    slots[i].Format(one);
    if (withWindow && slots[i].window != 0) one += kWindowSuffix + std::to_string(slots[i].window) + ")";
    if (text.empty()) {
      text = one;
      const SAccelerator& a = slots[i];
      uint32_t m = (a.modifiers & kAccelNoCommand ? 0 : 0x100u) | (a.modifiers & kAccelShift ? 0x200u : 0) |
                   (a.modifiers & kAccelOption ? 0x800u : 0) | (a.modifiers & kAccelControl ? 0x1000u : 0);
      // The upper half holds the modifiers as event bits, the lower half the key code or the
      // character shifted by 8. Cmd-Shift-A gives 0x03004100 and plain F5 gives 0x00000060. This
      // is not the layout of PackedKey.
      value = m << 16 | (a.kind == kAccelNamedKey ? a.key : a.kind == kAccelCharacter ? uint32_t(a.key) << 8 : 0);
    } else {
      text += (separator ? separator : "") + one;
    }
  }
  return value;
}

// The order counts: the same shortcuts in different slots make the lists unequal.
bool SAcceleratorList::operator==(const SAcceleratorList& other) const {
  if (count != other.count) return false;
  for (int32_t i = 0; i < count; ++i)
    if (SAccelerator::IsDifferent(slots[i], other.slots[i])) return false;
  return true;
}

// The command table's shortcuts ----------------------------------------------------------

void LoadDefaultShortcuts(AFXCommands* commands) {
  // The signature fits the loader argument of ClearAllAccelerators, so this can be passed there to
  // bring back the built-in keys.
  size_t count = 0;
  const SShortcutDef* rows = GetDefaultShortcuts(&count);
  commands->AddDefaultShortcuts(rows, count, 0);
}

// AddKey looks for collisions only inside the list of one command. Two commands may thus hold the
// same key, and FindCommandForKey chooses between them by window and, if asked, by enabled state.
void AFXCommands::AddDefaultShortcuts(const SShortcutDef* rows, size_t count, int32_t window) {
  for (size_t i = 0; i < count; ++i)
    Ensure(rows[i].command)->accelerators.AddKey(uint8_t(rows[i].key & 0xFF), rows[i].kind, rows[i].modifiers, window);
  // Any change to the lists in commands_ must clear this flag, or key lookups go on using the old
  // index.
  keyIndexValid_ = false;
}

// Records shortcuts in direct_, apart from the command table. GetAccelerators can report them, but
// BuildKeyIndex does not read direct_, so FindCommandForKey never finds them and the index stays
// valid.
void AFXCommands::AddWindowShortcuts(const SShortcutDef* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t id = rows[i].command;
    auto it = std::lower_bound(direct_.begin(), direct_.end(), id,
                               [](const CDirectCommand* d, uint32_t v) { return d->id < v; });
    if (it == direct_.end() || (*it)->id != id) {
      auto* d = new CDirectCommand;
      d->id = id;
      // Inserting at the lower bound keeps direct_ sorted by id, which the search above needs. The
      // iterator is taken anew because the insertion makes the old one invalid.
      it = direct_.insert(it, d);
    }
    (*it)->accelerators.AddKey(uint8_t(rows[i].key & 0xFF), rows[i].kind, rows[i].modifiers, 0);
  }
}

int32_t AFXCommands::GetAccelerators(uint32_t id, SAcceleratorList& list) const {
  list.Reset();
  // The command's own list wins when it has entries. An empty list falls through to direct_, so a
  // command without keys of its own can still report those from AddWindowShortcuts.
  if (CCommand* c = FindCommand(id); c && c->accelerators.count > 0) {
    list = c->accelerators;
    return list.count;
  }
  for (const CDirectCommand* d : direct_)
    if (d->id == id) {
      list = d->accelerators;
      return list.count;
    }
  return 0;
}

// Gives the command a new list and takes its keys away from other holders first. An unknown id
// changes nothing.
void AFXCommands::SetAccelerators(uint32_t id, const SAcceleratorList& list) {
  CCommand* target = FindCommand(id);
  if (!target) return;
  for (int32_t i = 0; i < list.count; ++i) {
    std::vector<uint32_t> holders;
    FindCommandsForKey(list.slots[i], holders);
    // The index ignores windows, so a holder may use the key in another window kind only;
    // RemoveColliding leaves such a slot alone. The index can stay as it is during the loop,
    // because a holder listed after losing its slot has nothing left to remove.
    for (uint32_t holder : holders)
      if (CCommand* c = FindCommand(holder)) c->accelerators.RemoveColliding(list.slots[i]);
  }
  target->accelerators = list;
  if (target->accelerators.count > SAcceleratorList::kMaxCount)
    target->accelerators.count = SAcceleratorList::kMaxCount;
  keyIndexValid_ = false;
}

// Empties the lists in commands_ and leaves direct_ untouched. With a null loader the commands end
// up without keys.
void AFXCommands::ClearAllAccelerators(void (*loader)(AFXCommands*)) {
  for (CCommand* c : commands_) c->accelerators.Reset();
  // Cleared before the loader runs, so that a key lookup made by the loader would see the emptied
  // lists.
  keyIndexValid_ = false;
  if (loader) loader(this);
}

namespace {

// A rule for moving a command from an old key to a new one. The keys are written in the text form
// that SAccelerator::Parse reads.
struct RetiredShortcut {
  const char* command;
  const char* old;   // the key the command held
  const char* now;   // its key instead (none: "")
  const char* heir;  // the command the old key goes to (none: "")
};
// A command may have several rows with the same new key. Once the first has given Opt-PgDn to
// ID_VIEW_NEXTPOINT, the second still removes its old key but adds nothing, as the new one is
// already held.
constexpr RetiredShortcut kRetiredShortcuts[] = {
    {"ID_TOOL_BLUES", "Cmd-Shift-Z", "Cmd-Shift-A", "ID_TOOL_REDO"},
    {"ID_GLYPH_SHOWINFONTWINDOW", "Ctrl-W", "Opt-W", ""},
    {"ID_ACTION_EXCHANGEMASK", "Ctrl-H", "Opt-H", ""},
    {"ID_VIEW_NEXTPOINT", "Ctrl-Up", "Opt-PgDn", ""},
    {"ID_VIEW_NEXTPOINT", "Ctrl-Right", "Opt-PgDn", ""},
    {"ID_VIEW_PREVPOINT", "Ctrl-Down", "Opt-PgUp", ""},
    {"ID_VIEW_PREVPOINT", "Ctrl-Left", "Opt-PgUp", ""},
};

}  // namespace

// Applies the table to the present shortcuts. A row acts only while its command still holds the
// old key, so commands whose key was changed are left alone and a second run finds nothing more to
// do for the rows handled.
void AFXCommands::ReplaceRetiredShortcuts() {
  auto give = [this](uint32_t id, const char* text) {
    CCommand* c = id ? FindCommand(id) : nullptr;
    if (!c || !*text) return;
    SAccelerator key;
    key.Parse(text);
    std::vector<uint32_t> holders;
    // A key that already has a holder is not given away, whatever window the holder is limited to,
    // because the index does not tell windows apart.
    if (FindCommandsForKey(key, holders) > 0) return;
    c->accelerators.Add(key);
    keyIndexValid_ = false;
  };
  for (const RetiredShortcut& r : kRetiredShortcuts) {
    const uint32_t id = FindCommandByName(r.command);
    CCommand* c = id ? FindCommand(id) : nullptr;
    if (!c) continue;
    SAccelerator old;
    old.Parse(r.old);
    const int32_t at = c->accelerators.Find(old);
    if (at < 0) continue;
    c->accelerators.RemoveAt(at);
    // This must come before give, which consults the index. With the old index, Cmd-Shift-Z would
    // still seem to belong to ID_TOOL_BLUES and ID_TOOL_REDO would not get it.
    keyIndexValid_ = false;
    give(id, r.now);
    if (*r.heir) give(FindCommandByName(r.heir), r.old);
  }
}

// Rebuilds a list sorted by packed key, with one entry per key and the ids of its commands in the
// order of commands_. That order later decides between commands that fit equally well.
void AFXCommands::BuildKeyIndex() {
  keyIndex_.clear();
  for (CCommand* c : commands_)
    for (int32_t i = 0; i < c->accelerators.count; ++i) {
      uint32_t key = c->accelerators.slots[i].PackedKey();
      auto it = std::lower_bound(keyIndex_.begin(), keyIndex_.end(), key,
                                 [](const SAcceleratorsIndex& e, uint32_t v) { return e.key < v; });
      if (it != keyIndex_.end() && it->key == key) {
        // An entry keeps at most seven ids. A command that holds the key for two window kinds is
        // entered once, since the lookup goes through all its slots anyway.
        if (it->count < 7 && std::find(it->ids, it->ids + it->count, c->id) == it->ids + it->count)
          it->ids[it->count++] = c->id;
      } else {
        SAcceleratorsIndex e;
        e.key = key;
        e.count = 1;
        e.ids[0] = c->id;
        keyIndex_.insert(it, e);
      }
    }
  keyIndexValid_ = true;
}

int32_t AFXCommands::FindCommandsForKey(const SAccelerator& accelerator, std::vector<uint32_t>& ids) {
  ids.clear();
  // The index is rebuilt here on demand, so a run of changes costs one rebuild at the next lookup.
  if (!keyIndexValid_) BuildKeyIndex();
  uint32_t key = accelerator.PackedKey();
  auto it = std::lower_bound(keyIndex_.begin(), keyIndex_.end(), key,
                             [](const SAcceleratorsIndex& e, uint32_t v) { return e.key < v; });
  // The ids are those of all commands with this key in any window. The caller has to check the
  // windows.
  if (it != keyIndex_.end() && it->key == key) ids.assign(it->ids, it->ids + it->count);
  return int32_t(ids.size());
}

// Turns event modifier bits into the form stored in shortcuts. 0x300 (Command and Shift) gives 1,
// and 0x800 (Option alone) gives 10, because missing Command sets kAccelNoCommand. Other bits,
// such as Caps Lock, are dropped, so they do not prevent a match.
uint8_t AFXCommands::MenuModifiers(uint32_t m) {
  return uint8_t((m & 0x200 ? kAccelShift : 0) | (m & 0x800 ? kAccelOption : 0) | (m & 0x1000 ? kAccelControl : 0) |
                 (m & 0x100 ? 0 : kAccelNoCommand));
}

bool AFXCommands::MatchesModifiers(uint32_t eventModifiers, uint8_t menuModifiers) {
  return MenuModifiers(eventModifiers) == menuModifiers;
}

// The character depends on the key code alone, as the event's modifiers are not passed in.
// Cmd-Shift-2 is therefore looked up as '2' with Shift, which is how the tables list it.
uint8_t AFXCommands::KeyEventCharacter(uint16_t keyCode) { return uint8_t(std::toupper(KeyCharacter(keyCode, 0))); }

// Finds the command for a key event: the index gives the candidates, then the active window's own
// shortcuts are tried before those for all windows. With checkEnabled, the commander must be on
// duty and must report the command as enabled. Returns 0 when nothing fits.
uint32_t AFXCommands::FindCommandForKey(const EventRecord& event, bool checkEnabled, LCommander* commander,
                                        bool windowOnly) {
  if (!acceleratorsEnabled) return 0;
  if (checkEnabled && (!commander || !commander->IsOnDuty())) return 0;
  if (!keyIndexValid_) BuildKeyIndex();
  uint16_t keyCode = uint16_t((event.message & keyCodeMask) >> 8);
  uint8_t character = KeyEventCharacter(keyCode);
  uint8_t modifiers = MenuModifiers(event.modifiers);
  SAccelerator probe;
  probe.modifiers = modifiers;
  probe.kind = kAccelNamedKey;
  probe.key = uint8_t(keyCode);
  std::vector<uint32_t> ids;
  // The key code is tried as a named key first. If any command holds it in that form, the
  // character form is not tried, even when no candidate fits the window.
  if (keyCode > 0xFF || !FindCommandsForKey(probe, ids)) {
    probe.kind = kAccelCharacter;
    probe.key = character;
    if (!character || !FindCommandsForKey(probe, ids)) return 0;
  }
  int32_t windowKind = 0;
  if (AFXMDIWindow* active = GetActiveMDIWindow()) windowKind = active->GetPaneID();
  // Without an active window no shortcut limited to a window can match.
  if (windowOnly && windowKind == 0) return 0;
  // If one command has the key for window 3 and another for all windows, an active window of kind
  // 3 gets the first. When that one is disabled, the second pass can still find the other.
  for (int pass = 0; pass < (windowOnly ? 1 : 2); ++pass) {
    int32_t wanted = pass == 0 ? windowKind : 0;
    // With no active window, the first pass has already looked for window 0.
    if (pass == 1 && windowKind == 0) break;
    for (uint32_t id : ids) {
      CCommand* c = FindCommand(id);
      if (!c) continue;
      for (int32_t i = 0; i < c->accelerators.count; ++i) {
        const SAccelerator& a = c->accelerators.slots[i];
        // The candidates share a packed key only, so each slot is compared in full, now with the
        // window.
        if (a.key != probe.key || a.kind != probe.kind || a.modifiers != modifiers || a.window != wanted) continue;
        if (!checkEnabled) return id;
        bool enabled = false, usesMark = false;
        UInt16 mark = 0;
        Str255 name;
        name[0] = 0;
        commander->ProcessCommandStatus(CommandT(id), enabled, usesMark, mark, name);
        // A disabled command does not end the search; the next slot or command gets its chance.
        if (enabled) return id;
      }
    }
  }
  return 0;
}

// Searches a plain table instead of the index and returns the command of the first matching row.
// Neither windows nor the enabled state play a part here.
uint32_t AFXCommands::MatchShortcutTable(uint16_t keyCode, uint32_t eventModifiers, const SShortcutDef* rows,
                                         size_t count) {
  uint8_t character = KeyEventCharacter(keyCode);
  uint8_t modifiers = MenuModifiers(eventModifiers);
  for (size_t i = 0; i < count; ++i) {
    const SShortcutDef& r = rows[i];
    // The test for a nonzero character keeps a key that produces none from matching a row whose
    // key is 0.
    bool key = (r.kind == kAccelNamedKey && (r.key & 0xFF) == keyCode) ||
               (r.kind == kAccelCharacter && (r.key & 0xFF) == character && character);
    if (key && r.modifiers == modifiers) return r.command;
  }
  return 0;
}

// Removes the shown shortcuts from the menu items of known commands. ApplyAcceleratorsToMenus
// skips items that already show a key, so call this first when changed shortcuts are to appear. A
// null bar means the current one.
void AFXCommands::ClearMenuShortcuts(LMenuBar* menuBar) {
  if (!menuBar) menuBar = LMenuBar::GetCurrentMenuBar();
  if (!menuBar) return;
  for (const MenuPlace& p : MenuItemsOf(menuBar)) {
    // Items that open submenus and items without a known command keep what they show.
    if (p.hasSubmenu || p.command < 1 || !FindCommand(uint32_t(p.command))) continue;
    SetItemCmd(p.menu, p.item, 0);
    SetMenuItemKeyGlyph(p.menu, p.item, 0);
    SetMenuItemModifiers(p.menu, p.item, 0);
  }
}

void AFXCommands::ApplyAcceleratorsToMenus(LMenuBar* menuBar) {
  if (!menuBar) menuBar = LMenuBar::GetCurrentMenuBar();
  if (!menuBar) return;
  // Where each command sits: the first item that carries it.
  std::vector<MenuPlace> places = MenuItemsOf(menuBar);
  places.erase(
      std::remove_if(places.begin(), places.end(), [](const MenuPlace& p) { return p.hasSubmenu || p.command < 1; }),
      places.end());
  // The sort brings equal commands together, and being stable it keeps them in menu order. The
  // check in the loop can then skip all but the first item of each command.
  std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.command < b.command; });
  for (size_t p = 0; p < places.size(); ++p) {
    if (p > 0 && places[p].command == places[p - 1].command) continue;
    CCommand* c = FindCommand(uint32_t(places[p].command));
    if (!c) continue;
    MenuRef m = places[p].menu;
    MenuItemIndex item = places[p].item;
    CharParameter key = 0;
    UInt8 modifiers = 0;
    GetItemCmd(m, item, &key);
    GetMenuItemModifiers(m, item, &modifiers);
    // A key or modifier already set on the item stays.
    if (key != 0 || modifiers != 0) continue;
    // The menu has room for one shortcut, so the first that can be shown is taken. Named keys
    // without a row or a glyph are passed over in favour of the next slot.
    for (int32_t i = 0; i < c->accelerators.count; ++i) {
      const SAccelerator& a = c->accelerators.slots[i];
      if (a.kind == kAccelCharacter) {
        SetItemCmd(m, item, CharParameter(a.key));
      } else if (a.kind == kAccelNamedKey) {
        int32_t row = FindKeyIndex(a.key);
        if (row == 0 || kKeyNames[row - 1].glyph == 0) continue;
        SetItemCmd(m, item, -1);
        SetMenuItemKeyGlyph(m, item, int16_t(kKeyNames[row - 1].glyph));
      } else {
        continue;
      }
      // The stored modifiers use the bits of the menu calls, so they go in unchanged.
      SetMenuItemModifiers(m, item, a.modifiers);
      break;
    }
  }
}

// Finds the first item with the command, depth first. Items that open submenus count here too, and
// a null bar is not replaced by the current one. Either output may be null; both stay unchanged
// when nothing is found.
bool AfxFindMenuItem(const LMenuBar* bar, CommandT command, MenuRef* menu, MenuItemIndex* item) {
  if (!bar) return false;
  for (const MenuPlace& p : MenuItemsOf(bar))
    if (p.command == command) {
      if (menu) *menu = p.menu;
      if (item) *item = p.item;
      return true;
    }
  return false;
}

void AFXCommands::GetTooltipWithShortcuts(uint32_t id, std::string& text) const {
  CCommand* c = FindCommand(id);
  text.clear();
  // Takes the tooltip, else the prompt, else the display name. An unknown command gives no text,
  // though shortcuts from direct_ may still follow.
  if (c) text = !c->tooltip.empty() ? c->tooltip : !c->prompt.empty() ? c->prompt : GetDisplayName(id);
  SAcceleratorList list;
  GetAccelerators(id, list);
  int32_t windowKind = 0;
  if (AFXMDIWindow* active = GetActiveMDIWindow()) windowKind = active->GetPaneID();
  std::vector<std::string> used;
  for (int32_t i = 0; i < list.count; ++i) {
    // Shortcuts of other window kinds are left out, so the tooltip depends on the window active at
    // the time of the call.
    if (list.slots[i].window != 0 && list.slots[i].window != windowKind) continue;
    std::string one;
    list.slots[i].Format(one);
    // The text form lacks the window, so two slots can read the same; it is shown once. Two
    // different keys give " (Cmd-Y, Cmd-Shift-Z)".
    if (one.empty() || std::find(used.begin(), used.end(), one) != used.end()) continue;
    text += used.empty() ? " (" : ", ";
    text += one;
    used.push_back(one);
  }
  if (!used.empty()) text += ")";
}

void AFXCommands::SaveAccelerators() {
  CAppPreferences* prefs = AfxGetAppPreferences();
  if (!prefs) return;
  CProfileStore& store = prefs->GetProfileStore();
  // The list is emptied first because lines are only appended below; otherwise removed shortcuts
  // would remain and the others would be stored twice.
  store.ClearList("AFXCommands", "Accelerators");
  // Only commands_ is stored. A command without shortcuts leaves no line, and the entries of
  // direct_ are not saved.
  for (CCommand* c : commands_)
    for (int32_t i = 0; i < c->accelerators.count; ++i) {
      std::string line;
      c->accelerators.slots[i].FormatRecord(c->id, line);
      store.AppendListString("AFXCommands", "Accelerators", line.c_str());
    }
}
