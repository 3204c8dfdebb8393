// The glyph window's process-wide state in one record: what its dialogs
// remember while the program runs and the meter bar its toolbar shows. One
// reset puts it back as it was at start, for tests.
#pragma once

#include <cstdint>

#include "windows/glyphwindow/parallel_dialog.h"

class CMeterBar;

struct GlyphWindowState {
  // The meter bar whose values the meter toolbar's field panes show.
  CMeterBar* boundMeterBar = nullptr;
  // The parallel path dialog's settings.
  PARALLELPATHSETTINGS parallel;
  // The remembered answer of the mask-to-master question: 0 none, else the
  // answer + 1. Kept until the program ends, never saved.
  int16_t maskToMasterAnswer = 0;
};

GlyphWindowState& TheGlyphWindowState();
void ResetGlyphWindowState();
