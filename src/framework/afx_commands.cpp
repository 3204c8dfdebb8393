// The command table: commands, names, descriptions, icons, categories and
// the menu scan.
#include "framework/afx_commands.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bundle.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/l_menu.h"

namespace {

// Keeps the running program's commands as CCommand objects in one vector sorted by identifier and
// answers lookups by identifier, by name and by menu category. Rows of the name, description and
// icon tables go in through Ensure, which creates a missing command, so those tables can be loaded
// in either order. ScanMenu comes after them, since it records category, path and text on commands
// already in the table; the display names and the command list are built from what it leaves. Name
// lookups use an index of positions in the vector, which is built on demand and has to be dropped
// whenever a command is inserted or renamed.
AFXCommands* gCommands = nullptr;

// Works byte by byte; the cast keeps bytes above 127 from reaching tolower as negative numbers,
// which it does not accept.
std::string Lowered(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

}  // namespace

AFXCommands* AfxGetCommands() { return gCommands; }

// CCommand ---------------------------------------------------------------------

CCommand::CCommand(uint32_t id, const char* name, const char* prompt, const char* tooltip, const char* menuText,
                   const char* menuPath)
    : id(id),
      name(name ? name : ""),
      prompt(prompt ? prompt : ""),
      tooltip(tooltip ? tooltip : ""),
      menuText(menuText ? menuText : ""),
      menuPath(menuPath ? menuPath : "") {}

// The generated name is stored in the field, so the reference stays good and later calls give the
// same string. Command 57600 becomes "Cmd_57600", a form FindCommandByName turns back into the
// number.
const std::string& CCommand::GetName() {
  if (name.empty()) name = "Cmd_" + std::to_string(id);
  return name;
}

// The result points into the command's own strings and lasts until they change. With noFallback a
// command without menu text, tool tip or menu path gives null, which FillCommandList takes as a
// reason to skip it.
const char* CCommand::GetDisplayName(int32_t, bool noFallback) {
  if (!menuText.empty()) return menuText.c_str();
  if (!tooltip.empty()) return tooltip.c_str();
  if (!menuPath.empty()) return menuPath.c_str();
  return noFallback ? nullptr : GetName().c_str();
}

// AFXCommands ------------------------------------------------------------------

AFXCommands::AFXCommands() {
  gCommands = this;
  size_t count = 0;
  const SCommandNameRow* rows = GetKitCommandNames(&count);
  AddNames(rows, count);
  // Added second, so where both tables hold the same identifier the standard name replaces the
  // kit's.
  rows = GetStandardCommandNames(&count);
  AddNames(rows, count);
}

AFXCommands::~AFXCommands() {
  // Must come before the deletions below: the shortcuts are kept inside the command objects.
  SaveAccelerators();
  for (CCommand* c : commands_) delete c;
  for (CDirectCommand* d : direct_) delete d;
  // A table created later has already put itself here and must not be cleared by the end of an
  // older one.
  if (gCommands == this) gCommands = nullptr;
}

void AFXCommands::LoadTables() {
  const auto& descriptions = GetBuiltinCommandDescriptions();
  // The descriptions may precede the names because Ensure creates the command, and AddNames then
  // fills in nothing but its name.
  AddDescriptions(descriptions.data(), descriptions.size());
  size_t count = 0;
  const SCommandNameRow* names = GetProgramCommandNames(&count);
  AddNames(names, count);
  const SShortcutDef* shortcuts = GetDefaultShortcuts(&count);
  AddDefaultShortcuts(shortcuts, count, 0);
}

// Gives the position of the first command not ordered before the identifier, or the size if there
// is none. The order is the sign of the 32-bit difference, so 0xFFFFFFFF (difference -1) stands
// before 0. Lookup and insertion must share this comparison, or the binary search no longer finds
// what was inserted.
size_t AFXCommands::LowerBound(uint32_t id) const {
  return size_t(std::lower_bound(commands_.begin(), commands_.end(), id,
                                 [](const CCommand* c, uint32_t v) { return int32_t(c->id - v) < 0; }) -
                commands_.begin());
}

CCommand* AFXCommands::FindCommand(uint32_t id) const {
  size_t i = LowerBound(id);
  return i < commands_.size() && commands_[i]->id == id ? commands_[i] : nullptr;
}

CCommand* AFXCommands::Ensure(uint32_t id) {
  size_t i = LowerBound(id);
  if (i < commands_.size() && commands_[i]->id == id) return commands_[i];
  auto* c = new CCommand(id);
  // Inserting at the lower bound keeps the vector sorted. Later commands move up one position,
  // which makes the positions stored in the name index wrong; the CCommand objects themselves do
  // not move, so pointers to them stay good.
  commands_.insert(commands_.begin() + std::ptrdiff_t(i), c);
  nameIndexValid_ = false;
  keyIndexValid_ = false;
  return c;
}

CCommand* AFXCommands::GetCommandAt(int32_t i) const {
  return i >= 0 && i < int32_t(commands_.size()) ? commands_[size_t(i)] : nullptr;
}

void AFXCommands::AddNames(const SCommandNameRow* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) Ensure(rows[i].id)->name = rows[i].name ? rows[i].name : "";
  // Needed even when no command was added: the index holds pointers into the name strings that
  // were just assigned.
  nameIndexValid_ = false;
}

void AFXCommands::AddDescriptions(const SCommandDescriptionRow* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    std::string text = vx::BundleCopyLocalizedString(rows[i].key, rows[i].key);
    // The first line is the prompt, the second the tool tip; empty lines
    // between them do not count, as with a tokeniser.
    std::vector<std::string> lines;
    size_t p = 0;
    // "Save\n\nSave the file" gives "Save" (p 0, e 4), then an empty piece at 5 that is passed
    // over, then "Save the file" from 6. The loop ends at two lines, so a third is ignored, and a
    // CR LF pair counts as one break.
    while (p < text.size() && lines.size() < 2) {
      size_t e = text.find_first_of("\r\n", p);
      if (e == std::string::npos) e = text.size();
      if (e > p) lines.push_back(text.substr(p, e - p));
      p = e + 1;
    }
    CCommand* c = Ensure(rows[i].id);
    // Both fields are written whatever was found, so a one-line description empties a tool tip
    // left by an earlier load.
    c->prompt = lines.size() > 0 ? lines[0] : "";
    c->tooltip = lines.size() > 1 ? lines[1] : "";
  }
}

void AFXCommands::AddIcons(const SCommandIconRow* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    CCommand* c = Ensure(rows[i].id);
    c->iconResource = rows[i].resource;
    c->iconKind = rows[i].kind;
  }
}

// Although const, this may store the generated "Cmd_" name in the command. Unknown identifiers
// give an empty string.
std::string AFXCommands::GetName(uint32_t id) const {
  CCommand* c = FindCommand(id);
  return c ? c->GetName() : std::string();
}

std::string AFXCommands::GetPrompt(uint32_t id) const {
  CCommand* c = FindCommand(id);
  return c ? c->prompt : std::string();
}

std::string AFXCommands::GetTooltip(uint32_t id) const {
  CCommand* c = FindCommand(id);
  return c ? c->tooltip : std::string();
}

// Unlike the command's own GetDisplayName this leaves out the menu path and goes from the tool tip
// straight to the name.
std::string AFXCommands::GetDisplayName(uint32_t id) const {
  CCommand* c = FindCommand(id);
  if (!c) return {};
  if (!c->menuText.empty()) return c->menuText;
  if (!c->tooltip.empty()) return c->tooltip;
  return c->GetName();
}

// False means the command is unknown, and the outputs are then untouched. A known command without
// an icon gives true with resource 0.
bool AFXCommands::GetIcon(uint32_t id, int32_t* kind, int32_t* resource) const {
  CCommand* c = FindCommand(id);
  if (!c) return false;
  if (kind) *kind = c->iconKind;
  if (resource) *resource = c->iconResource;
  return true;
}

int32_t AFXCommands::AddCategory(const std::string& name) {
  categories_.push_back(name);
  return int32_t(categories_.size()) - 1;
}

const char* AFXCommands::GetCategoryName(int32_t index) {
  int32_t n = int32_t(categories_.size());
  // Indexes past the real categories fold onto negative ones: with 3 categories, 3 becomes -1
  // (other commands) and 4 becomes -2 (all commands), the two extra entries GetCategoryCount
  // reports. From 5 on the text is empty.
  if (index >= n) index = n - index - 1;
  if (index >= 0)
    categoryText_ = categories_[size_t(index)];
  else if (index == -1)
    categoryText_ = vx::BundleCopyLocalizedString("AFX_IDS_OTHER_CMDS", "AFX_IDS_OTHER_CMDS", "AFX");
  else if (index == -2)
    categoryText_ = vx::BundleCopyLocalizedString("AFX_IDS_ALL_CMDS", "AFX_IDS_ALL_CMDS", "AFX");
  else
    categoryText_.clear();
  return categoryText_.c_str();
}

uint32_t AFXCommands::FindCommandByName(const char* name) {
  if (!name) return 0;
  // "Cmd_57600" gives 57600 directly, without asking whether the table holds such a command.
  if (std::strncmp(name, "Cmd_", 4) == 0 && name[4] && std::isdigit(static_cast<unsigned char>(name[4])))
    return uint32_t(std::atoi(name + 4));
  if (!nameIndexValid_) {
    nameIndex_.clear();
    nameIndex_.reserve(commands_.size());
    // GetName fills in missing names before their addresses are taken, so the stored pointers are
    // not upset by a later first request for a name.
    for (size_t i = 0; i < commands_.size(); ++i) nameIndex_.emplace_back(commands_[i]->GetName().c_str(), int32_t(i));
    std::sort(nameIndex_.begin(), nameIndex_.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
    nameIndexValid_ = true;
  }
  auto it = std::lower_bound(nameIndex_.begin(), nameIndex_.end(), name,
                             [](const auto& e, const char* v) { return std::strcmp(e.first, v) < 0; });
  if (it != nameIndex_.end() && std::strcmp(it->first, name) == 0) return commands_[size_t(it->second)]->id;
  // Reached when no name matches exactly; case is ignored here, and of several matches the first
  // in identifier order wins.
  for (CCommand* c : commands_)
    if (strcasecmp(c->GetName().c_str(), name) == 0) return c->id;
  return 0;
}

int32_t AFXCommands::FillCommandList(int32_t category, std::vector<std::pair<std::string, uint32_t>>& list,
                                     const char* filter, bool noFallback) {
  int32_t n = int32_t(categories_.size());
  // Same folding as in GetCategoryName. The resulting -1 equals the initial category of a command
  // that no menu scan has found, and -2 turns the category test off.
  if (category >= n) category = n - category - 1;
  list.clear();
  std::string wanted = filter ? Lowered(filter) : std::string();
  for (CCommand* c : commands_) {
    if (!c->IsDocumented()) continue;
    if (category != -2 && category != c->category) continue;
    const char* text = c->GetDisplayName(category, noFallback);
    if (!text || !*text) continue;
    // The filter matches anywhere in the text without regard to case; an empty filter lets
    // everything through. The list keeps identifier order.
    if (!wanted.empty() && Lowered(text).find(wanted) == std::string::npos) continue;
    list.emplace_back(text, c->id);
  }
  return int32_t(list.size());
}

// Called with path "File" and empty parentText, a submenu "Save As" is scanned with path "File >
// SaveAs" and text "Save As"; its item "PDF" then gets the path "File > SaveAs > PDF" and the text
// "Save As PDF".
void AFXCommands::ScanMenu(LMenuBar* menuBar, LMenu* menu, int32_t category, bool topLevel, const std::string& path,
                           const std::string& parentText) {
  if (!menu) return;
  MenuRef macMenu = menu->GetMacMenuH();
  UInt16 count = CountMenuItems(macMenu);
  for (UInt16 item = 1; item <= count; ++item) {
    std::string text = GetMenuItemText(macMenu, item);
    if (text.size() > 255) text.resize(255);
    MenuID submenu = 0;
    GetMenuItemHierarchicalID(macMenu, item, &submenu);
    if (submenu) {
      LMenu* sub = menuBar ? menuBar->FetchMenu(submenu) : nullptr;
      // The second test keeps a menu whose item refers back to that same menu from recursing
      // without end.
      if (sub && sub != menu)
        ScanMenu(menuBar, sub, category, false, path + " > " + WithoutBlanks(text),
                 parentText + (topLevel ? "" : " ") + text);
      continue;
    }
    CommandT command = menu->CommandFromIndex(SInt16(item));
    if (command < 1) continue;
    CCommand* c = FindCommand(uint32_t(command));
    if (!c) continue;
    // Category and path are overwritten, so the last place a command is found in counts, while the
    // menu text below keeps the first one and is set from submenus alone.
    c->category = category;
    c->menuPath = path + " > " + text;
    if (!topLevel && c->menuText.empty()) c->menuText = parentText + " " + text;
    CharParameter key = 0;
    GetItemCmd(macMenu, item, &key);
    // Key equivalents written into the menu itself give way to the
    // command's shortcuts, which are applied to the menus afterwards.
    if (key == -1 || key > 31) {
      // Key, glyph and modifiers go together, or the item would still show parts of the old
      // shortcut. Values from 0 to 31 are left alone: 0 is no key, and the classic Menu Manager
      // gives some low values another meaning, such as 0x1B for a submenu.
      SetItemCmd(macMenu, item, 0);
      SetMenuItemKeyGlyph(macMenu, item, 0);
      SetMenuItemModifiers(macMenu, item, 0);
    }
    // The menu keeps an item's icon as its resource number (256 + the
    // icon number of the menu's description): it is taken as it stands.
    int32_t icon = 0;
    GetMenuItemIconID(macMenu, item, &icon);
    if (icon) c->iconResource = icon;
  }
}

// Built-in tables -----------------------------------------------------------------

const std::vector<SCommandIconRow>& GetBuiltinCommandIcons() {
  static const std::vector<SCommandIconRow> rows = [] {
    std::vector<SCommandIconRow> out;
    size_t count = 0;
    const SCommandNameRow* names = GetProgramCommandNames(&count);
    int32_t next = 355;
    for (size_t i = 0; i < count; ++i) {
      if (!(names[i].flags & kIcon)) continue;
      // The counter advances before the two exceptions are applied, so they use up a number too:
      // if the third flagged row is ID_AB_NEXT it gets 3010 and the fourth still gets 358. The
      // numbers follow row order, so a flagged row put in the middle shifts those after it.
      int32_t resource = next++;
      if (std::strcmp(names[i].name, "ID_AB_NEXT") == 0) resource = 3010;
      if (std::strcmp(names[i].name, "ID_AB_PREV") == 0) resource = 3011;
      out.push_back({names[i].id, 2, resource});
    }
    return out;
  }();
  return rows;
}

const std::vector<SCommandDescriptionRow>& GetBuiltinCommandDescriptions() {
  // Owns the key strings for the life of the program, because the rows below store bare pointers
  // into them.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    size_t count = 0;
    const SCommandNameRow* names = GetProgramCommandNames(&count);
    for (size_t i = 0; i < count; ++i)
      if (names[i].flags & kDescribed) out.push_back(std::string("IDSCMD_") + names[i].name);
    return out;
  }();
  // Relies on the same table, order and flag test as the keys, which is what makes keys[k] belong
  // to the row at hand. The key vector is complete by now and no longer moves its strings.
  static const std::vector<SCommandDescriptionRow> rows = [] {
    std::vector<SCommandDescriptionRow> out;
    size_t count = 0;
    const SCommandNameRow* names = GetProgramCommandNames(&count);
    size_t k = 0;
    for (size_t i = 0; i < count; ++i)
      if (names[i].flags & kDescribed) out.push_back({names[i].id, keys[k++].c_str()});
    return out;
  }();
  return rows;
}
