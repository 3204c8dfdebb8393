// The program's built-in vocabulary of command identifiers: the kit's
// command names, the standard Windows-style names and the program's own
// table of command, menu-bar and toolbar names, as rows that the command
// table loads at start-up. The lookups here read the same rows without a
// command table, so code that runs without the main frame (scripts, the
// command line) can turn a command's name into its identifier and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// One row of a names table. Several rows may share an identifier: the one
// loaded last gives the command its name.
struct SCommandNameRow {
  uint32_t id;
  const char* name;
  uint8_t flags;  // kDescribed, kIcon
};

enum : uint8_t {
  kDescribed = 1,  // the strings carry "IDSCMD_" + name
  kIcon = 2,       // the command has a toolbar picture
};

// The kit's names (About, New, ... JustifyFull) and the standard names
// (ID_FILE_PRINT_SETUP ... ID_FILE_MRU_FILE16), in loading order.
const SCommandNameRow* GetKitCommandNames(size_t* count);
const SCommandNameRow* GetStandardCommandNames(size_t* count);
// The program's own names, in loading order.
const SCommandNameRow* GetProgramCommandNames(size_t* count);

// The identifier a name stands for in the built-in tables (the name a
// command keeps after all tables are loaded; an exact match first, then one
// regardless of case); 0 for an unknown name.
uint32_t LookupCommandID(std::string_view name);
// The name an identifier keeps after all tables are loaded; null when the
// built-in tables do not name it.
const char* LookupCommandName(uint32_t id);
