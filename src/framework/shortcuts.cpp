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
#include "framework/settings/app_preferences.h"
#include "framework/submenus.h"
#include "framework/windows.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_menu.h"

namespace {

constexpr SKeyName kKeyNames[] = {
    {51, 23, "Backspace"}, {117, 10, "Del"},   {114, 103, "Help"}, {53, 27, "Esc"},     {48, 2, "Tab"},
    {126, 104, "Up"},      {125, 106, "Down"}, {123, 100, "Left"}, {124, 101, "Right"}, {116, 98, "PgUp"},
    {121, 107, "PgDn"},    {115, 102, "Home"}, {119, 105, "End"},  {49, 9, "Space"},    {36, 11, "Enter"},
    {53, 27, "Esc"},       {122, 111, "F1"},   {120, 112, "F2"},   {99, 113, "F3"},     {118, 114, "F4"},
    {96, 115, "F5"},       {97, 116, "F6"},    {98, 117, "F7"},    {100, 118, "F8"},    {101, 119, "F9"},
    {109, 120, "F10"},     {103, 121, "F11"},  {111, 122, "F12"},  {105, 135, "F13"},   {107, 136, "F14"},
    {113, 137, "F15"},
};

constexpr uint16_t kSpecialKeys[] = {36, 48, 51, 76, 115, 116, 117, 119, 121, 123, 124, 125, 126};

// key, command, kind, menu modifiers
constexpr SShortcutDef kDefaultShortcuts[] = {
    {'0', 10140, 2, 11},  // Shift-Opt-0 ID_MACRO_0
    {'0', 32852, 2, 0},   // Cmd-0 ID_TOOL_ZOOMOUT
    {'1', 10141, 2, 11},  // Shift-Opt-1 ID_MACRO_1
    {'1', 31923, 2, 0},   // Cmd-1 ID_ZOOM_625
    {'2', 32891, 2, 1},   // Cmd-Shift-2 ID_ACTION_CONVERTTOSPLINE
    {'2', 10142, 2, 11},  // Shift-Opt-2 ID_MACRO_2
    {'2', 31922, 2, 0},   // Cmd-2 ID_ZOOM_125
    {'3', 32892, 2, 1},   // Cmd-Shift-3 ID_ACTION_CONVERTTOBEZIERS
    {'3', 10143, 2, 11},  // Shift-Opt-3 ID_MACRO_3
    {'3', 33066, 2, 0},   // Cmd-3 ID_ZOOM_25
    {'4', 10144, 2, 11},  // Shift-Opt-4 ID_MACRO_4
    {'4', 33067, 2, 0},   // Cmd-4 ID_ZOOM_50
    {'5', 10145, 2, 11},  // Shift-Opt-5 ID_MACRO_5
    {'5', 33069, 2, 0},   // Cmd-5 ID_ZOOM_100
    {'6', 10146, 2, 11},  // Shift-Opt-6 ID_MACRO_6
    {'6', 33072, 2, 0},   // Cmd-6 ID_ZOOM_200
    {'7', 10147, 2, 11},  // Shift-Opt-7 ID_MACRO_7
    {'8', 10148, 2, 11},  // Shift-Opt-8 ID_MACRO_8
    {'9', 32830, 2, 0},   // Cmd-9 ID_OPER_TRANSFORM
    {'9', 10149, 2, 11},  // Shift-Opt-9 ID_MACRO_9
    {'A', 16, 2, 0},      // Cmd-A ID_EDIT_SELECTALL
    {'B', 32988, 2, 0},   // Cmd-B ID_ACTION_CREATEBITMAP
    {'B', 32987, 2, 2},   // Cmd-Opt-B ID_OPER_BITMAP
    {'B', 32858, 2, 1},   // Cmd-Shift-B ID_TOOL_BITMAP
    {'C', 13, 2, 0},      // Cmd-C ID_EDIT_COPY
    {'C', 33046, 2, 2},   // Cmd-Opt-C ID_OPER_CURVE
    {'C', 32861, 2, 1},   // Cmd-Shift-C ID_TOOL_CONNECTIONS
    {'D', 32872, 2, 0},   // Cmd-D ID_EDIT_DUPLICATE
    {'E', 32911, 2, 0},   // Cmd-E ID_ACTION_OPTIMIZE
    {'E', 32994, 2, 2},   // Cmd-Opt-E ID_ACTION_WARP
    {'F', 57636, 2, 0},   // Cmd-F ID_EDIT_FIND
    {'F', 33001, 2, 2},   // Cmd-Opt-F ID_FILE_FONTINFO
    {'F', 32939, 2, 1},   // Cmd-Shift-F ID_TOOL_AUDIT
    {'G', 33531, 2, 2},   // Cmd-Opt-G ID_FILE_GENERATEFONT
    {'G', 33212, 2, 0},   // Cmd-G ID_SYMBOL_SYMBOLNAMES_GENERATEGLYPHS
    {'G', 32855, 2, 1},   // Cmd-Shift-G ID_TOOL_GRID
    {'H', 33181, 2, 12},  // Ctrl-H ID_ACTION_EXCHANGEMASK
    {'H', 32857, 2, 1},   // Cmd-Shift-H ID_TOOL_HINTS
    {'I', 32875, 2, 0},   // Cmd-I ID_EDIT_INVERTSELECTOIN
    {'I', 32817, 2, 2},   // Cmd-Opt-I ID_OPER_REVERSECONTOURS
    {'J', 33146, 2, 0},   // Cmd-J ID_ACTION_MASKTOMASTER
    {'J', 32378, 2, 1},   // Cmd-Shift-J ID_ACTION_MASKMETRICSTOMASTER
    {'K', 32907, 2, 0},   // Cmd-K ID_ACTION_MASKCLEAR
    {'K', 33186, 2, 1},   // Cmd-Shift-K ID_ACTION_MASK_GLOBALCLEAR
    {'L', 32906, 2, 0},   // Cmd-L ID_ACTION_MASKPASTE
    {'L', 32856, 2, 1},   // Cmd-Shift-L ID_TOOL_GUIDES
    {'M', 33182, 2, 1},   // Cmd-Shift-M ID_ACTION_MASK_COPYGLOBAL
    {'M', 32904, 2, 0},   // Cmd-M ID_ACTION_MASKCOPY
    {'M', 32991, 2, 3},   // Cmd-Shift-Opt-M ID_NEW_METRICS
    {'N', 2, 2, 0},       // Cmd-N ID_FILE_NEW
    {'N', 32859, 2, 1},   // Cmd-Shift-N ID_TOOL_NODES
    {'O', 3, 2, 0},       // Cmd-O ID_FILE_OPEN
    {'P', 9, 2, 0},       // Cmd-P ID_FILE_PRINT
    {'P', 32918, 2, 2},   // Cmd-Opt-P ID_OPER_MORPH
    {'P', 32862, 2, 1},   // Cmd-Shift-P ID_TOOL_PREVIEW
    {'Q', 10, 2, 0},      // Cmd-Q ID_FILE_EXIT
    {'R', 32989, 2, 2},   // Cmd-Opt-R ID_ACTION_REMOVEBITMAP
    {'R', 33233, 2, 1},   // Cmd-Shift-R ID_FILE_REVERT
    {'R', 33342, 2, 0},   // Cmd-R ID_TOOLS_MACRORUN
    {'S', 5, 2, 0},       // Cmd-S ID_FILE_SAVE
    {'S', 6, 2, 1},       // Cmd-Shift-S ID_FILE_SAVE_AS
    {'S', 33048, 2, 2},   // Cmd-Opt-S ID_OPER_SET
    {'T', 32978, 2, 0},   // Cmd-T ID_ACTION_ONEACTION
    {'T', 32976, 2, 1},   // Cmd-Shift-T ID_ACTION_RANGE
    {'T', 32818, 2, 2},   // Cmd-Opt-T ID_OPER_SETNEWSTARTPOINT
    {'U', 32895, 2, 0},   // Cmd-U ID_EDIT_DESELECT
    {'V', 33183, 2, 1},   // Cmd-Shift-V ID_EDIT_INSERT
    {'V', 14, 2, 0},      // Cmd-V ID_EDIT_PASTE
    {'V', 57639, 2, 2},   // Cmd-Opt-V ID_EDIT_PASTE_SPECIAL
    {'W', 33660, 2, 2},   // Cmd-Opt-W ID_ACTION_METRICS_PROPERTIES
    {'W', 33078, 2, 12},  // Ctrl-W ID_GLYPH_SHOWINFONTWINDOW
    {'W', 4, 2, 0},       // Cmd-W ID_FILE_CLOSE
    {'W', 32860, 2, 1},   // Cmd-Shift-W ID_TOOL_VECTORS
    {'X', 12, 2, 0},      // Cmd-X ID_EDIT_CUT
    {'Y', 33045, 2, 2},   // Cmd-Opt-Y ID_ACTION_COPYBITMAP
    {'Y', 28, 2, 0},      // Cmd-Y ID_TOOL_REDO
    {'Z', 11, 2, 0},      // Cmd-Z ID_TOOL_UNDO
    {'Z', 32807, 2, 1},   // Cmd-Shift-Z ID_TOOL_BLUES
    {51, 57636, 1, 0},    // Cmd-Backspace ID_EDIT_FIND
    {51, 11, 1, 10},      // Opt-Backspace ID_TOOL_UNDO
    {51, 28, 1, 11},      // Shift-Opt-Backspace ID_TOOL_REDO
    {53, 32892, 1, 0},    // Cmd-Esc ID_ACTION_CONVERTTOBEZIERS
    {117, 12, 1, 9},      // Shift-Del ID_EDIT_CUT
    {109, 27, 1, 8},      // F10 ID_TOOLS_OPTIONS
    {',', 27, 2, 0},      // Cmd-, ID_TOOLS_OPTIONS
    {109, 32846, 1, 0},   // Cmd-F10 ID_ACTION_OVERLAP
    {99, 33947, 1, 8},    // F3 ID_EDIT_FIND_OUTLINE
    {98, 32816, 1, 8},    // F7 ID_ACTION_AUTOHINTING
    {98, 32815, 1, 9},    // Shift-F7 ID_ACTION_REMOVEHINTS
    {98, 32822, 1, 0},    // Cmd-F7 ID_OPER_HINTING
    {98, 33079, 1, 10},   // Opt-F7 ID_ACTION_AUTOREPLACING
    {98, 32831, 1, 1},    // Cmd-Shift-F7 ID_OPER_TRUETYPE
    {101, 32890, 1, 0},   // Cmd-F9 ID_ACTION_SNAPTOGUIDES
    {114, 13, 1, 0},      // Cmd-Help ID_EDIT_COPY
    {114, 33169, 1, 10},  // Opt-Help ID_ACTION_EDITCOMPOSITE
    {114, 14, 1, 9},      // Shift-Help ID_EDIT_PASTE
    {114, 33183, 1, 11},  // Shift-Opt-Help ID_EDIT_INSERT
    {121, 33805, 1, 0},   // Cmd-PgDn command 33805 (no name)
    {116, 33806, 1, 0},   // Cmd-PgUp command 33806 (no name)
    {36, 32887, 1, 10},   // Opt-Enter ID_ACTION_PROPERTIES
    {48, 31738, 1, 9},    // Shift-Tab ID_SHIFTTAB_KEY
    {48, 33731, 1, 8},    // Tab ID_TAB_KEY
    {'[', 32863, 2, 0},   // Cmd-[ ID_AB_PREV
    {']', 32864, 2, 0},   // Cmd-] ID_AB_NEXT
    {'\\', 32930, 2, 0},  // Cmd-\ ID_SYMBOL_RENAMESYMBOL
    {47, 32864, 1, 8},    // virtual key 47 without modifiers (kind 1, no Command) ID_AB_NEXT
    {43, 32863, 1, 8},    // virtual key 43 without modifiers ID_AB_PREV
    {126, 40143, 1, 12},  // Ctrl-Up ID_VIEW_NEXTPOINT
    {125, 40144, 1, 12},  // Ctrl-Down ID_VIEW_PREVPOINT
    {124, 40143, 1, 12},  // Ctrl-Right ID_VIEW_NEXTPOINT
    {123, 40144, 1, 12},  // Ctrl-Left ID_VIEW_PREVPOINT
};

// Removes the first occurrence of `word`; true when there was one.
bool TakeWord(std::string& text, const char* word) {
  size_t at = text.find(word);
  if (at == std::string::npos) return false;
  text.erase(at, std::strlen(word));
  return true;
}

constexpr char kWindowSuffix[] = "(MDI_ID=";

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
  if (std::find(seen.begin(), seen.end(), m) != seen.end()) return;
  seen.push_back(m);
  UInt16 count = CountMenuItems(m);
  for (UInt16 i = 1; i <= count; ++i) {
    MenuID submenu = 0;
    GetMenuItemHierarchicalID(m, i, &submenu);
    out.push_back({menu->CommandFromIndex(SInt16(i)), m, i, submenu != 0});
    if (submenu) CollectItems(bar, bar->FetchMenu(submenu), seen, out);
  }
}

std::vector<MenuPlace> MenuItemsOf(const LMenuBar* bar) {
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

std::string GetKeyName(uint16_t keyCode) {
  for (const SKeyName& k : kKeyNames)
    if (k.keyCode == keyCode) return k.name;
  UInt8 c = KeyCharacter(keyCode, 0);
  if (!c) return {};
  return std::string(1, char(std::toupper(c)));
}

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
  if (!(modifiers & kAccelNoCommand)) text += "Cmd-";
  if (modifiers & kAccelShift) text += "Shift-";
  if (modifiers & kAccelOption) text += "Opt-";
  if (modifiers & kAccelControl) text += "Ctrl-";
  if (kind == kAccelNamedKey)
    text += GetKeyName(key);
  else if (kind == kAccelCharacter)
    text += char(key);
}

void SAccelerator::Parse(const char* source) {
  std::string text = source ? source : "";
  // The window kind a shortcut is limited to, in decimal.
  if (size_t at = text.rfind(kWindowSuffix); at != std::string::npos && !text.empty() && text.back() == ')') {
    std::string digits = text.substr(at + std::strlen(kWindowSuffix));
    digits.pop_back();
    char* end = nullptr;
    long value = std::strtol(digits.c_str(), &end, 10);
    if (!digits.empty() && end && *end == 0) {
      window = int32_t(value);
      text.erase(at);
    }
  }
  if (TakeWord(text, "Cmd-")) modifiers &= uint8_t(~kAccelNoCommand);
  if (TakeWord(text, "Shift-")) modifiers |= kAccelShift;
  if (TakeWord(text, "Opt-")) modifiers |= kAccelOption;
  if (TakeWord(text, "Ctrl-")) modifiers |= kAccelControl;
  uint8_t k = key;
  kind = ParseKeyName(text.c_str(), &k);
  key = k;
}

void SAccelerator::FormatRecord(uint32_t command, std::string& text) const {
  text = std::to_string(long(command)) + " " + std::to_string(key) + " " + std::to_string(kind) + " " +
         std::to_string(modifiers) + " " + std::to_string(window);
}

bool SAccelerator::IsDifferent(const SAccelerator& a, const SAccelerator& b) {
  return a.key != b.key || a.kind != b.kind || a.modifiers != b.modifiers || a.window != b.window;
}

bool SAccelerator::CollidesWith(const SAccelerator& o) const {
  if (key != o.key || kind != o.kind || modifiers != o.modifiers) return false;
  return window == o.window || (window == 0) != (o.window == 0);
}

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

int32_t SAcceleratorList::Find(const SAccelerator& accelerator) const {
  for (int32_t i = 0; i < count; ++i)
    if (slots[i].CollidesWith(accelerator)) return i;
  return -1;
}

void SAcceleratorList::Add(const SAccelerator& accelerator) {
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
  for (int32_t i = index; i + 1 < count; ++i) slots[i] = slots[i + 1];
  slots[--count].Reset();
}

void SAcceleratorList::RemoveColliding(const SAccelerator& accelerator) {
  for (int32_t i = count - 1; i >= 0; --i)
    if (slots[i].CollidesWith(accelerator)) RemoveAt(i);
}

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
      value = m << 16 | (a.kind == kAccelNamedKey ? a.key : a.kind == kAccelCharacter ? uint32_t(a.key) << 8 : 0);
    } else {
      text += (separator ? separator : "") + one;
    }
  }
  return value;
}

bool SAcceleratorList::operator==(const SAcceleratorList& other) const {
  if (count != other.count) return false;
  for (int32_t i = 0; i < count; ++i)
    if (SAccelerator::IsDifferent(slots[i], other.slots[i])) return false;
  return true;
}

// The command table's shortcuts ----------------------------------------------------------

void LoadDefaultShortcuts(AFXCommands* commands) {
  size_t count = 0;
  const SShortcutDef* rows = GetDefaultShortcuts(&count);
  commands->AddDefaultShortcuts(rows, count, 0);
}

void AFXCommands::AddDefaultShortcuts(const SShortcutDef* rows, size_t count, int32_t window) {
  for (size_t i = 0; i < count; ++i)
    Ensure(rows[i].command)->accelerators.AddKey(uint8_t(rows[i].key & 0xFF), rows[i].kind, rows[i].modifiers, window);
  keyIndexValid_ = false;
}

void AFXCommands::AddWindowShortcuts(const SShortcutDef* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint32_t id = rows[i].command;
    auto it = std::lower_bound(direct_.begin(), direct_.end(), id,
                               [](const CDirectCommand* d, uint32_t v) { return d->id < v; });
    if (it == direct_.end() || (*it)->id != id) {
      auto* d = new CDirectCommand;
      d->id = id;
      it = direct_.insert(it, d);
    }
    (*it)->accelerators.AddKey(uint8_t(rows[i].key & 0xFF), rows[i].kind, rows[i].modifiers, 0);
  }
}

int32_t AFXCommands::GetAccelerators(uint32_t id, SAcceleratorList& list) const {
  list.Reset();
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

void AFXCommands::SetAccelerators(uint32_t id, const SAcceleratorList& list) {
  CCommand* target = FindCommand(id);
  if (!target) return;
  for (int32_t i = 0; i < list.count; ++i) {
    std::vector<uint32_t> holders;
    FindCommandsForKey(list.slots[i], holders);
    for (uint32_t holder : holders)
      if (CCommand* c = FindCommand(holder)) c->accelerators.RemoveColliding(list.slots[i]);
  }
  target->accelerators = list;
  if (target->accelerators.count > SAcceleratorList::kMaxCount)
    target->accelerators.count = SAcceleratorList::kMaxCount;
  keyIndexValid_ = false;
}

void AFXCommands::ClearAllAccelerators(void (*loader)(AFXCommands*)) {
  for (CCommand* c : commands_) c->accelerators.Reset();
  keyIndexValid_ = false;
  if (loader) loader(this);
}

void AFXCommands::BuildKeyIndex() {
  keyIndex_.clear();
  for (CCommand* c : commands_)
    for (int32_t i = 0; i < c->accelerators.count; ++i) {
      uint32_t key = c->accelerators.slots[i].PackedKey();
      auto it = std::lower_bound(keyIndex_.begin(), keyIndex_.end(), key,
                                 [](const SAcceleratorsIndex& e, uint32_t v) { return e.key < v; });
      if (it != keyIndex_.end() && it->key == key) {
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
  if (!keyIndexValid_) BuildKeyIndex();
  uint32_t key = accelerator.PackedKey();
  auto it = std::lower_bound(keyIndex_.begin(), keyIndex_.end(), key,
                             [](const SAcceleratorsIndex& e, uint32_t v) { return e.key < v; });
  if (it != keyIndex_.end() && it->key == key) ids.assign(it->ids, it->ids + it->count);
  return int32_t(ids.size());
}

uint8_t AFXCommands::MenuModifiers(uint32_t m) {
  return uint8_t((m & 0x200 ? kAccelShift : 0) | (m & 0x800 ? kAccelOption : 0) | (m & 0x1000 ? kAccelControl : 0) |
                 (m & 0x100 ? 0 : kAccelNoCommand));
}

bool AFXCommands::MatchesModifiers(uint32_t eventModifiers, uint8_t menuModifiers) {
  return MenuModifiers(eventModifiers) == menuModifiers;
}

uint8_t AFXCommands::KeyEventCharacter(uint16_t keyCode) { return uint8_t(std::toupper(KeyCharacter(keyCode, 0))); }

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
  if (keyCode > 0xFF || !FindCommandsForKey(probe, ids)) {
    probe.kind = kAccelCharacter;
    probe.key = character;
    if (!character || !FindCommandsForKey(probe, ids)) return 0;
  }
  int32_t windowKind = 0;
  if (AFXMDIWindow* active = GetActiveMDIWindow()) windowKind = active->GetPaneID();
  if (windowOnly && windowKind == 0) return 0;
  for (int pass = 0; pass < (windowOnly ? 1 : 2); ++pass) {
    int32_t wanted = pass == 0 ? windowKind : 0;
    if (pass == 1 && windowKind == 0) break;
    for (uint32_t id : ids) {
      CCommand* c = FindCommand(id);
      if (!c) continue;
      for (int32_t i = 0; i < c->accelerators.count; ++i) {
        const SAccelerator& a = c->accelerators.slots[i];
        if (a.key != probe.key || a.kind != probe.kind || a.modifiers != modifiers || a.window != wanted) continue;
        if (!checkEnabled) return id;
        bool enabled = false, usesMark = false;
        UInt16 mark = 0;
        Str255 name;
        name[0] = 0;
        commander->ProcessCommandStatus(CommandT(id), enabled, usesMark, mark, name);
        if (enabled) return id;
      }
    }
  }
  return 0;
}

uint32_t AFXCommands::MatchShortcutTable(uint16_t keyCode, uint32_t eventModifiers, const SShortcutDef* rows,
                                         size_t count) {
  uint8_t character = KeyEventCharacter(keyCode);
  uint8_t modifiers = MenuModifiers(eventModifiers);
  for (size_t i = 0; i < count; ++i) {
    const SShortcutDef& r = rows[i];
    bool key = (r.kind == kAccelNamedKey && (r.key & 0xFF) == keyCode) ||
               (r.kind == kAccelCharacter && (r.key & 0xFF) == character && character);
    if (key && r.modifiers == modifiers) return r.command;
  }
  return 0;
}

void AFXCommands::ClearMenuShortcuts(LMenuBar* menuBar) {
  if (!menuBar) menuBar = LMenuBar::GetCurrentMenuBar();
  if (!menuBar) return;
  for (const MenuPlace& p : MenuItemsOf(menuBar)) {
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
    if (key != 0 || modifiers != 0) continue;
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
      SetMenuItemModifiers(m, item, a.modifiers);
      break;
    }
  }
}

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
  if (c) text = !c->tooltip.empty() ? c->tooltip : !c->prompt.empty() ? c->prompt : GetDisplayName(id);
  SAcceleratorList list;
  GetAccelerators(id, list);
  int32_t windowKind = 0;
  if (AFXMDIWindow* active = GetActiveMDIWindow()) windowKind = active->GetPaneID();
  std::vector<std::string> used;
  for (int32_t i = 0; i < list.count; ++i) {
    if (list.slots[i].window != 0 && list.slots[i].window != windowKind) continue;
    std::string one;
    list.slots[i].Format(one);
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
  store.ClearList("AFXCommands", "Accelerators");
  for (CCommand* c : commands_)
    for (int32_t i = 0; i < c->accelerators.count; ++i) {
      std::string line;
      c->accelerators.slots[i].FormatRecord(c->id, line);
      store.AppendListString("AFXCommands", "Accelerators", line.c_str());
    }
}
