// The built-in names tables and the lookups over them.
#include "framework/commands/command_names.h"

#include <strings.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_map>

namespace {

// Holds three tables of command names and answers lookups in both directions over their merged
// contents. The tables are plain constant rows, handed out whole by the getters. The first lookup
// builds a shared index by loading the kit's rows, then the standard ones, then the program's,
// with a later row replacing an earlier name for the same identifier. Names replaced in this way
// are absent from the index, so they no longer lead back to an identifier.
constexpr SCommandNameRow kKitNames[] = {
#define VX_KIT_COMMAND(name, id) {id, #name, 0},
#include "platform/kit/kit_command_list.h"
#undef VX_KIT_COMMAND
};

// Row order matters where an identifier repeats. 57616 appears first as ID_FILE_MRU_FIRST and
// later as ID_FILE_MRU_FILE1, so within this table the second name wins.
constexpr SCommandNameRow kStandardNames[] = {
    {57606, "ID_FILE_PRINT_SETUP", 0},
    {57608, "ID_FILE_PRINT_DIRECT", 0},
    {57609, "ID_FILE_PRINT_PREVIEW", 0},
    {57610, "ID_FILE_UPDATE", 0},
    {57611, "ID_FILE_SAVE_COPY_AS", 0},
    {57612, "ID_FILE_SEND_MAIL", 0},
    {57633, "ID_EDIT_CLEAR_ALL", 0},
    {57636, "ID_EDIT_FIND", 0},
    {57638, "ID_EDIT_PASTE_LINK", 0},
    {57639, "ID_EDIT_PASTE_SPECIAL", 0},
    {57640, "ID_EDIT_REPEAT", 0},
    {57641, "ID_EDIT_REPLACE", 0},
    {57648, "ID_WINDOW_NEW", 0},
    {57649, "ID_WINDOW_ARRANGE", 0},
    {57650, "ID_WINDOW_CASCADE", 0},
    {57651, "ID_WINDOW_TILE_HORZ", 0},
    {57652, "ID_WINDOW_TILE_VERT", 0},
    {57653, "ID_WINDOW_SPLIT", 0},
    {57654, "ID_WINDOW_SWITCHNEXT", 0},
    {57655, "ID_WINDOW_SWITCHPREV", 0},
    {57666, "ID_HELP_INDEX", 0},
    {57667, "ID_HELP_FINDER", 0},
    {57668, "ID_HELP_USING", 0},
    {57669, "ID_CONTEXT_HELP", 0},
    {57670, "ID_HELP", 0},
    {57671, "ID_DEFAULT_HELP", 0},
    {57616, "ID_FILE_MRU_FIRST", 0},
    {57634, "ID_FILE_MRU_BASEITEM", 0},
    {57616, "ID_FILE_MRU_FILE1", 0},
    {57617, "ID_FILE_MRU_FILE2", 0},
    {57618, "ID_FILE_MRU_FILE3", 0},
    {57619, "ID_FILE_MRU_FILE4", 0},
    {57620, "ID_FILE_MRU_FILE5", 0},
    {57621, "ID_FILE_MRU_FILE6", 0},
    {57622, "ID_FILE_MRU_FILE7", 0},
    {57623, "ID_FILE_MRU_FILE8", 0},
    {57624, "ID_FILE_MRU_FILE9", 0},
    {57625, "ID_FILE_MRU_FILE10", 0},
    {57626, "ID_FILE_MRU_FILE11", 0},
    {57627, "ID_FILE_MRU_FILE12", 0},
    {57628, "ID_FILE_MRU_FILE13", 0},
    {57629, "ID_FILE_MRU_FILE14", 0},
    {57630, "ID_FILE_MRU_FILE15", 0},
    {57631, "ID_FILE_MRU_FILE16", 0},
};

// The program's own names, sorted by identifier; where two rows share one,
// the second is the name the command keeps.
constexpr SCommandNameRow kProgramNames[] = {
#define VX_COMMAND(name, id, flags) {id, #name, flags},
#define VX_UNNAMED_COMMAND(name, id)
#include "framework/commands/command_list.h"
#undef VX_UNNAMED_COMMAND
#undef VX_COMMAND
};
// The comparison is strict, so equal neighbouring identifiers still count as sorted and shared
// identifiers pass. A row out of order stops the build.
static_assert(std::is_sorted(std::begin(kProgramNames), std::end(kProgramNames),
                             [](const SCommandNameRow& a, const SCommandNameRow& b) { return a.id < b.id; }));

// The names every identifier keeps once all three tables are loaded, in
// loading order, and the index from names back to identifiers.
struct NameIndex {
  // The values point at string literals in the tables, so they stay valid for the whole run.
  std::unordered_map<uint32_t, const char*> byID;
  std::unordered_map<std::string, uint32_t> byName;
  NameIndex() {
    for (const auto* table : {&kKitNames[0], &kStandardNames[0], &kProgramNames[0]}) {
      // The loop variable is only a pointer to a first row, so the table's length is found by
      // checking which table it points into.
      size_t count = table == kKitNames        ? std::size(kKitNames)
                     : table == kStandardNames ? std::size(kStandardNames)
                                               : std::size(kProgramNames);
      // Assignment through operator[] overwrites, which makes the last loaded row win; emplace
      // would keep the first instead.
      for (size_t i = 0; i < count; ++i) byID[table[i].id] = table[i].name;
    }
    // Filled from byID after loading is complete, so that only surviving names can be found.
    for (const auto& [id, name] : byID) byName.emplace(name, id);
  }
};

const NameIndex& Index() {
  // Built on first use and not changed afterwards. C++ guarantees that a local static is
  // initialised once even when several threads arrive together.
  static const NameIndex index;
  return index;
}

}  // namespace

const SCommandNameRow* GetKitCommandNames(size_t* count) {
  *count = std::size(kKitNames);
  return kKitNames;
}

const SCommandNameRow* GetStandardCommandNames(size_t* count) {
  *count = std::size(kStandardNames);
  return kStandardNames;
}

const SCommandNameRow* GetProgramCommandNames(size_t* count) {
  *count = std::size(kProgramNames);
  return kProgramNames;
}

uint32_t LookupCommandID(std::string_view name) {
  const NameIndex& index = Index();
  if (auto it = index.byName.find(std::string(name)); it != index.byName.end()) return it->second;
  // A name typed in another case: the lowest identifier that matches.
  uint32_t best = 0;
  // strcasecmp needs a terminated string, which a string_view does not promise.
  std::string wanted(name);
  // This walks every name, but only after the exact lookup has failed. The map has no fixed order,
  // so taking the lowest identifier keeps the answer the same from run to run; 0 in `best` means
  // no match yet.
  for (const auto& [id, text] : index.byID)
    if (strcasecmp(text, wanted.c_str()) == 0 && (best == 0 || id < best)) best = id;
  return best;
}

const char* LookupCommandName(uint32_t id) {
  const NameIndex& index = Index();
  auto it = index.byID.find(id);
  // The returned text belongs to the tables and must not be freed.
  return it == index.byID.end() ? nullptr : it->second;
}
