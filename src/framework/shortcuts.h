// Keyboard shortcuts of commands: one key combination (SAccelerator), the
// list of up to seven that a command holds (SAcceleratorList), the rows of
// compiled shortcut tables (SShortcutDef), the names of the special keys
// and the text form of a shortcut ("Cmd-Shift-S", "F10",
// "Cmd-S(MDI_ID=5)") that workspace files and help tags use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Menu-modifier bits of a shortcut: the Command key is implied unless
// kAccelNoCommand is set.
enum : uint8_t { kAccelShift = 1, kAccelOption = 2, kAccelControl = 4, kAccelNoCommand = 8 };
// Kinds of shortcut keys.
enum : uint8_t { kAccelNone = 0, kAccelNamedKey = 1, kAccelCharacter = 2 };

// A row of a compiled shortcut table: a virtual key code (kind 1) or a
// character (kind 2) in the low byte of `key`, the command, the kind and
// the menu modifiers.
struct SShortcutDef {
  uint32_t key;
  uint32_t command;
  uint8_t kind;
  uint8_t modifiers;
};

struct SAccelerator {
  uint8_t key = 0;
  uint8_t kind = kAccelNone;
  uint8_t modifiers = kAccelNoCommand;
  // The pane ID of the kind of document window the shortcut is limited to;
  // 0 = everywhere.
  int32_t window = 0;

  void Reset() { *this = SAccelerator(); }
  // The shortcut text, without the window.
  void Format(std::string& text) const;
  // Updates this accelerator from a shortcut text; a window suffix
  // "(MDI_ID=n)" sets the window.
  void Parse(const char* text);
  // "command key kind modifiers window".
  void FormatRecord(uint32_t command, std::string& text) const;
  static bool IsDifferent(const SAccelerator& a, const SAccelerator& b);
  // Same keys, and the same window or exactly one of them 0.
  bool CollidesWith(const SAccelerator& other) const;
  // The sort key of the key index (0 for kind 0).
  uint32_t PackedKey() const;
};

struct SAcceleratorList {
  static constexpr int32_t kMaxCount = 7;
  int32_t count = 0;
  SAccelerator slots[8];

  void Reset();
  int32_t Find(const SAccelerator& accelerator) const;
  void Add(const SAccelerator& accelerator);
  void AddKey(uint8_t key, uint8_t kind, uint8_t modifiers, int32_t window);
  void RemoveAt(int32_t index);
  void RemoveColliding(const SAccelerator& accelerator);
  // Blank-separated shortcut texts; at most seven are kept.
  void Parse(const char* text);
  // The shortcut texts joined by `separator` (with the window suffix when
  // asked); answers the first one as a packed hot-key value: event
  // modifiers << 16, plus the key code (kind 1) or the character << 8.
  uint32_t Format(std::string& text, const char* separator, bool withWindow) const;
  bool operator==(const SAcceleratorList& other) const;
};

// The key-name table: 31 rows of virtual key code, menu key glyph and name.
struct SKeyName {
  uint16_t keyCode;
  uint16_t glyph;
  const char* name;
};
const SKeyName* GetKeyNames(size_t* count);
// The key's name, else the character the key gives without modifiers,
// upper-cased.
std::string GetKeyName(uint16_t keyCode);
// kAccelNamedKey with the key's code for a key name (any case), else
// kAccelCharacter with the character for a one-character text, else 0
// (the key left as it was).
uint8_t ParseKeyName(const char* text, uint8_t* key);
// The 1-based row of a key code in the key-name table, 0 when absent.
int32_t FindKeyIndex(uint16_t keyCode);
bool IsSpecialKey(uint16_t keyCode);

// The program's default shortcuts (111 rows).
const SShortcutDef* GetDefaultShortcuts(size_t* count);
