/*
 * Creates, loads and frees the global glyph name tables. Loading reuses the objects that exist and
 * creates the others, so it can be repeated; the group and neighbor tables are loaded only on
 * request. Its result reports the name table alone, not the other files.
 */
#include "model/encoding/name_data.h"

#include <string>

#include "framework/settings/profile_store.h"
#include "model/encoding/aliases.h"
#include "model/encoding/data_files.h"
#include "model/encoding/glyph_groups.h"
#include "model/encoding/name_table.h"
#include "model/encoding/neighbors.h"

namespace {
const char kDefaultNames[] = "STANDARD.NAM";
}

bool LoadGlyphNameData(CProfileStore* store, bool editorTables) {
  std::string file = kDefaultNames;
  if (store) {
    const CRefString chosen = store->GetString("Options", "NamesFileName", kDefaultNames);
    file = chosen.c_str();
    // The setting names a file inside the data folders, never a path.
    if (FindSharedDataFile("Mapping", file.c_str()).empty()) {
      // Reached for a missing file and for a name with a path in it. The default is also stored,
      // so the next start does not try the bad name again.
      file = kDefaultNames;
      store->WriteString("Options", "NamesFileName", kDefaultNames);
    }
  }
  if (!NAMETABLE::global) NAMETABLE::global = new NAMETABLE();
  if (!ALIASES::global) ALIASES::global = new ALIASES();
  const bool names = NAMETABLE::global->LoadFromMappingFolder(file.c_str());
  // A failed load leaves an empty table, not a null pointer.
  if (!names) NAMETABLE::global->Clear();
  ALIASES::global->Load("alias.dat");
  if (editorTables) {
    if (!GLYPHGROUPS::global) GLYPHGROUPS::global = new GLYPHGROUPS();
    if (!NEIGHBORS::global) NEIGHBORS::global = new NEIGHBORS();
    GLYPHGROUPS::global->Load("groups.txt");
    NEIGHBORS::global->Load("neighbors.txt");
  }
  return names;
}

bool SaveGlyphNeighbors() { return NEIGHBORS::global && NEIGHBORS::global->Save("neighbors.txt"); }

void FreeGlyphNameData() {
  delete NAMETABLE::global;
  delete ALIASES::global;
  delete GLYPHGROUPS::global;
  delete NEIGHBORS::global;
  // Null pointers let a later load create new tables and make SaveGlyphNeighbors return false.
  NAMETABLE::global = nullptr;
  ALIASES::global = nullptr;
  GLYPHGROUPS::global = nullptr;
  NEIGHBORS::global = nullptr;
}
