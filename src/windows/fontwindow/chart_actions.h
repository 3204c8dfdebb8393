// The font window's per-glyph actions and their run over the selection.
// An action is called twice a glyph: with test 1 it answers whether the
// glyph would change, with test 0 it changes it. A glyph that shows its
// mask layer is tested on the mask's content and changed on its own
// outline. ApplyToSelection asks before a run over more than 128 glyphs,
// shows progress from 5 on (a cancel keeps what was done), records an undo
// step per changed glyph and tells the windows.
#pragma once

#include <cstdint>

class FCHART;
class FONT;
class GLYPH;

// (layer, glyph, font, test, parameter) -> non-zero when the glyph would
// change (test 1); the change call's answer is ignored.
using ChartGlyphAction = uint32_t (*)(int32_t layer, GLYPH* glyph, FONT* font, int test, const void* parameter);

struct ChartActionEntry {
  uint32_t command;
  ChartGlyphAction action;
  // The content mask that enables the command (GLYPH::Present bits, 1 and
  // 128 exchanged for a glyph showing its mask); 0: the action's own test.
  uint32_t enableMask;
};
// The entry of a command, or null.
const ChartActionEntry* FindChartAction(uint32_t command);

// 0 cancels, 1 runs without progress, 2 runs with the progress dialog open
// (the caller ends it). `count` -1 counts the selected cells.
int ConfirmChartAction(FCHART* window, int32_t count, bool ask);
// Runs the action over the selected glyphs; answers how many changed.
int32_t ApplyToSelection(FCHART* window, ChartGlyphAction action, const void* parameter);
// Runs a command's action with the parameter the command gives it (the
// command key for hint replacement, the run's autohinter); answers how many
// glyphs changed.
int32_t RunChartAction(FCHART* window, const ChartActionEntry& entry);
// Whether the command's state query enables it.
bool ChartActionEnabled(FCHART* window, const ChartActionEntry& entry);

// Commands whose dialogs live in the font dialogs' library: the handler
// runs its dialog and then its work. Enabled when a selected glyph has the
// content of the mask (any selected glyph for 0) and, when a test is given,
// passes that action's test call (with a null parameter).
using ChartDialogCommand = bool (*)(FCHART* window);
void SetChartDialogCommand(uint32_t command, ChartDialogCommand run, uint32_t enableMask,
                           ChartGlyphAction enableTest = nullptr);
ChartDialogCommand FindChartDialogCommand(uint32_t command);
bool ChartDialogCommandEnabled(FCHART* window, uint32_t command);
