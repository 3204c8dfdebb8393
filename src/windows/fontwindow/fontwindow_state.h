// The font window's process-wide state in one record: the lists its
// mapping menus read, the questions its commands ask, the hooks of its
// cells, and what its dialogs remember while the program runs. One reset
// puts it back as it was at start, for tests.
#pragma once

#include <cstdint>

#include "windows/fontwindow/chart_questions.h"
#include "windows/fontwindow/font_chart.h"

struct FontWindowState {
  // The lists of Unicode ranges and code pages are read when a window first
  // needs them, and let go with the last window when a window read them.
  bool rangesRead = false, codePagesRead = false;
  int32_t openWindows = 0;
  // Who answers the commands' questions: the program's message boxes, the
  // dialogs' library or a test.
  ChartQuestionTable questions = DefaultChartQuestions();
  // The cells' caption and paint hooks (the scripting library's).
  ChartCaptionHook captionHook = nullptr;
  ChartPaintHook paintHook = nullptr;
  // The save-encoding dialog's warning tag is up (one at a time).
  bool encodingWarningShown = false;
  // The check boxes of the glyph-list question and of the new-glyph
  // warning.
  int32_t symbolsCheck = 1, newCharCheck = 1;
};

FontWindowState& TheFontWindowState();
void ResetFontWindowState();
