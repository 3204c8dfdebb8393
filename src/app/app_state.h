// The main frame's process-wide state in one record: the frame itself
// while it exists, the scripting runtime's hooks the program fills, what
// the frame remembers while the program runs (the kerning-expansion
// choice, the BDF import's choices, the print settings), and the observer
// tests give its start and quit steps. One reset puts it back as it was at
// start, for tests (with no frame alive).
#pragma once

#include <memory>

#include "app/fmain.h"
#include "framework/print_support.h"

struct AppState {
  // The main frame, from its construction to its destruction.
  FMAIN* mainFrame = nullptr;
  // The interpreter's hooks (FMAIN::Scripting).
  FMAIN::ScriptingHooks scripting;
  // Told of every start-up and quit step, with its name (tests).
  void (*stepObserver)(const char* step) = nullptr;
  KERNEXPANSIONSEED kernExpansion;
  // The BDF import's choices: glyphs made for bitmaps the font lacks, and
  // whether those glyphs are marked.
  bool bdfGenerateCreatedGlyphs = false, bdfMarkCreatedGlyphs = false;
  // The page setup and print settings of the run.
  std::unique_ptr<CPMSupport> printRecord = std::make_unique<CPMSupport>();
};

AppState& TheAppState();
void ResetAppState();
