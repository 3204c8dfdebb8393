// The editing preferences that the glyph model reads, taken from the
// program's preferences record; before one exists (tools, tests) the
// record's defaults apply.
#pragma once

struct EDITPREFERENCES {
  // Collect a selected node in every shown layer (multiple-master editing).
  static int MultiMasterNodes();
  // Open contours are not filled; the flattener and measuring may skip them.
  static int EditNotFillOpen();
  // Kerning pairs whose value becomes 0 are removed.
  static int RemoveZeroKerning();
};
