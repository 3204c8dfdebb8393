// The partner server's name-clash question: glyphs that come from a partner
// program bear names the font already has; the font window's glyph-name
// dialog lists those names and asks whether to add the glyphs anyway.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Shows the names with "IDS_DROPOVERLAP" over the main frame: 900 when the
// user goes on, with the dialog's check box (kept for the run) in `checked`.
int32_t RunNameClashDialog(const std::vector<std::string>& names, bool* checked);
