// The editing tools' process-wide state in one record: what the tools
// remember while the program runs (the answers of the hint replacement
// tool's start questions, the painting view flags, the sketch settings) and
// the dialogs later libraries or tests give them. One reset puts it back as
// it was at start, for tests.
#pragma once

#include <cstdint>
#include <optional>

#include "tools/envelope_tool.h"
#include "tools/hint_replace_tool.h"
#include "tools/morph_tool.h"
#include "tools/sketch_tool.h"

struct ToolsState {
  // The hint replacement tool's "do not ask again" boxes of its two start
  // questions, and who asks them (null: the message box).
  int dontAskPostScript = 0;
  int dontAskOpenContours = 0;
  HintReplaceQuestion hintReplaceQuestion = nullptr;
  // The interpolation tool's set dialog and the envelope tool's preset
  // panel (null: none, the command is off).
  MorphSetDialog morphSetDialog = nullptr;
  WarpPresetPanel warpPresetPanel = nullptr;
  // The canvas view flags of painting: none until the first paint tool
  // ends.
  std::optional<uint32_t> paintingViewFlags;
  SKETCHSETTINGS sketch;
};

ToolsState& TheToolsState();
void ResetToolsState();
