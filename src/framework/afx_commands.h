// AFXCommands: the one command table of the running program. For every
// known command identifier it keeps a CCommand with the command's name,
// description texts, the texts and category gathered from the menus, its
// icon and its keyboard shortcuts; it finds commands by name, lists them
// for the customisation dialogs, and turns key events into commands
// through an index of the shortcuts.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/commands/command_names.h"
#include "framework/shortcuts.h"
#include "platform/carbon/carbon_events.h"
#include "platform/kit/kit_types.h"

class LCommander;
class LMenuBar;
class LMenu;
struct OpaqueMenuRef;

class CCommand {
 public:
  CCommand(uint32_t id, const char* name = nullptr, const char* prompt = nullptr, const char* tooltip = nullptr,
           const char* menuText = nullptr, const char* menuPath = nullptr);

  // The name; an unnamed command is named "Cmd_" + its identifier from the
  // first request on.
  const std::string& GetName();
  // The menu text, else the tool tip, else the menu path, else the name
  // (null with noFallback).
  const char* GetDisplayName(int32_t category, bool noFallback);
  bool IsDocumented() const { return listed || !prompt.empty() || !tooltip.empty(); }

  uint32_t id;
  std::string name;
  std::string prompt;   // first line of the description
  std::string tooltip;  // second line of the description
  std::string menuText;
  std::string menuPath;
  int32_t iconResource = 0;
  int32_t iconKind = 0;
  int32_t unused1 = -1;
  int32_t unused2 = -1;
  int32_t category = -1;  // the top-level menu last found in, -1 none
  int32_t listed = 0;
  SAcceleratorList accelerators;
};

// Shortcuts that a document-window class declares for its own commands.
struct CDirectCommand {
  uint32_t id = 0;
  SAcceleratorList accelerators;
};

struct SAcceleratorsIndex {
  uint32_t key = 0;
  uint32_t count = 0;
  uint32_t ids[8] = {};
};

// One row of the icon table.
struct SCommandIconRow {
  uint32_t id;
  int32_t kind;
  int32_t resource;
};
// One row of the description table.
struct SCommandDescriptionRow {
  uint32_t id;
  const char* key;
};

class AFXCommands {
 public:
  // Loads the kit and standard names.
  AFXCommands();
  // Saves the shortcuts into the settings store.
  virtual ~AFXCommands();
  AFXCommands(const AFXCommands&) = delete;
  AFXCommands& operator=(const AFXCommands&) = delete;

  // The program's tables: descriptions, names and default shortcuts
  // (twice, which changes nothing the second time).
  void LoadTables();
  void AddNames(const SCommandNameRow* rows, size_t count);
  void AddDescriptions(const SCommandDescriptionRow* rows, size_t count);
  void AddIcons(const SCommandIconRow* rows, size_t count);

  CCommand* FindCommand(uint32_t id) const;
  int32_t GetCommandCount() const { return int32_t(commands_.size()); }
  CCommand* GetCommandAt(int32_t i) const;
  std::string GetName(uint32_t id) const;
  std::string GetPrompt(uint32_t id) const;
  std::string GetTooltip(uint32_t id) const;
  std::string GetDisplayName(uint32_t id) const;
  bool GetIcon(uint32_t id, int32_t* kind, int32_t* resource) const;
  int32_t GetCategoryCount() const { return int32_t(categories_.size()) + 2; }
  // The text is kept until the next call.
  const char* GetCategoryName(int32_t index);
  void ClearCategories() { categories_.clear(); }
  int32_t AddCategory(const std::string& name);
  uint32_t FindCommandByName(const char* name);
  int32_t FillCommandList(int32_t category, std::vector<std::pair<std::string, uint32_t>>& list, const char* filter,
                          bool noFallback);
  // Records the commands of a menu and its submenus (category, paths,
  // texts) and removes the key equivalents the menu carried.
  void ScanMenu(LMenuBar* menuBar, LMenu* menu, int32_t category, bool topLevel, const std::string& path,
                const std::string& parentText);

  // Shortcuts.
  void AddDefaultShortcuts(const SShortcutDef* rows, size_t count, int32_t window);
  void AddWindowShortcuts(const SShortcutDef* rows, size_t count);
  int32_t GetAccelerators(uint32_t id, SAcceleratorList& list) const;
  void SetAccelerators(uint32_t id, const SAcceleratorList& list);
  void ClearAllAccelerators(void (*loader)(AFXCommands*));
  // Older workspaces gave commands keys that clash with this desktop: the
  // Mac Control key (Super here, the window manager's) and Ctrl+Shift+Z,
  // which desktop programs give Redo. A command that holds such a key
  // gives it up for its new one, and the freed key goes to the command
  // that has it now, each only when no other command holds it.
  void ReplaceRetiredShortcuts();
  void BuildKeyIndex();
  int32_t FindCommandsForKey(const SAccelerator& accelerator, std::vector<uint32_t>& ids);
  // The command of a key event: shortcuts limited to the active document
  // window's kind first, then general ones; with checkEnabled only commands
  // the commander reports enabled. With windowOnly, only shortcuts limited
  // to the active window's kind.
  uint32_t FindCommandForKey(const EventRecord& event, bool checkEnabled, LCommander* commander,
                             bool windowOnly = false);
  static uint32_t MatchShortcutTable(uint16_t keyCode, uint32_t eventModifiers, const SShortcutDef* rows, size_t count);
  static bool MatchesModifiers(uint32_t eventModifiers, uint8_t menuModifiers);
  // Menu modifiers of an event's modifier word.
  static uint8_t MenuModifiers(uint32_t eventModifiers);
  // The upper-cased character a key gives with the Command key.
  static uint8_t KeyEventCharacter(uint16_t keyCode);
  void ClearMenuShortcuts(LMenuBar* menuBar);
  void ApplyAcceleratorsToMenus(LMenuBar* menuBar);
  void GetTooltipWithShortcuts(uint32_t id, std::string& text) const;
  void SaveAccelerators();

  bool acceleratorsEnabled = true;

 private:
  CCommand* Ensure(uint32_t id);
  size_t LowerBound(uint32_t id) const;
  std::vector<CCommand*> commands_;  // sorted by identifier, owned
  std::vector<SAcceleratorsIndex> keyIndex_;
  bool keyIndexValid_ = false;
  std::vector<CDirectCommand*> direct_;  // sorted by identifier, owned
  std::vector<std::pair<const char*, int32_t>> nameIndex_;
  bool nameIndexValid_ = false;
  std::vector<std::string> categories_;
  std::string categoryText_;
};

// The command table while it exists.
AFXCommands* AfxGetCommands();
// Loads the default shortcut table (the loader for ClearAllAccelerators).
void LoadDefaultShortcuts(AFXCommands* commands);
// The built-in icon rows (kind 2 and a picture number for every command
// that has a toolbar picture) and description rows ("IDSCMD_" + name).
const std::vector<SCommandIconRow>& GetBuiltinCommandIcons();
const std::vector<SCommandDescriptionRow>& GetBuiltinCommandDescriptions();
