// The program's glyph-name data: the name table, groups, aliases and
// neighbours, created and loaded at start-up and released at the end; the
// neighbours are written back to the user's "Data" folder at quit.
#pragma once

class CProfileStore;

// Reads the setting "NamesFileName" (section "Options", default
// "STANDARD.NAM"); a value that is not a plain file name, or names no file of
// the "Mapping" folders, is set back to "STANDARD.NAM" and stored. Then the
// four tables are created (when missing) and loaded from the data folders.
// Answers whether the name table was loaded; the others may be missing.
// `editorTables` false leaves out the groups and the neighbours, which only
// the editor's windows use: the command line's conversions skip reading
// them at every start.
bool LoadGlyphNameData(CProfileStore* store, bool editorTables = true);
// Writes the neighbours to "neighbors.txt" in the user's "Data" folder.
bool SaveGlyphNeighbors();
// Releases the four tables (also used by tests to start afresh).
void FreeGlyphNameData();
