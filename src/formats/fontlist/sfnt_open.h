// The open procedure's step for TrueType and OpenType files that carry no
// native document: the sfnt import with the preferences' flags, progress
// in the status dialog, and the layout holder attached to the new font.
#pragma once

#include <string>
#include <vector>

#include "formats/sfnt/ttf_file.h"
#include "framework/settings/options_fwd.h"

class FONT;

// The font read from the file as the preferences ask, or null with the
// open procedure's code and what went wrong. `notes` receives the tables
// that were left out.
FONT* ReadSfntFont(vx::TTF_FILE& file, const char* path, bool interactive, int* code, std::string* detail,
                   std::vector<std::string>* notes, const OPTIONS& preferences = DefaultOptions());
