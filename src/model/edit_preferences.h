// The editing preferences that the glyph model reads. The application copies
// them from its preferences record at start and whenever they change; tests
// reset them.
#pragma once

struct EDITPREFERENCES {
    // Collect a selected node in every shown layer (multiple-master editing).
    static int multiMasterNodes;
    // Open contours are not filled; the flattener and measuring may skip them.
    static int editNotFillOpen;
    // Kerning pairs whose value becomes 0 are removed.
    static int removeZeroKerning;

    static void Reset();
};
