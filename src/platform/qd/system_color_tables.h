// The standard colour tables that indexed pixmaps share: two sets of four
// tables (depths 1, 2, 4 and 8), loaded once and kept for the process. The
// first set holds the system's default colour tables (ids 161, 162, 164,
// 168), the second its grey tables (ids 193, 194, 196, 200).
#pragma once

#include "platform/qd_color.h"

// Depth class slot: 1 bit → 0, 2 → 1, 3..4 → 2, 5..8 → 3, 9..16 → 4, above → 5.
int DepthClassSlot(int depth);

void LoadSystemColorTable(int depth, bool firstSet);
// Loads depths 1, 2, 4 and 8 of both sets (once; later calls do nothing).
void LoadSystemColorTables();
// The table of the depth's slot, or none (above 8 bits, or not loaded).
CTabHandle GetSystemColorTable(int depth, bool firstSet);

// 0 when equal (same handle, or same size and byte-equal entries); -1 when a
// has fewer entries or only a exists; 1 the other way round; otherwise the
// sign of the byte comparison of the entries.
int CompareColorTables(CTabHandle a, CTabHandle b);
