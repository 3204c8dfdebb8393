// The main frame's dialogs' process-wide state in one record: what the
// dialogs remember from one opening to the next while the program runs
// (never saved), the libraries the About box names, and the observers
// tests give the message boxes and file panels. One reset puts it back as
// it was at start, for tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/generate_dialog.h"
#include "app/dialogs/get_glyph_dialog.h"
#include "app/dialogs/glyph_list_dialog.h"
#include "app/dialogs/kerning_classes.h"

class LWindow;

struct AppDialogsState {
  ADDGLYPHOPTIONS addGlyphs;
  AUTOCLASSOPTIONS autoClasses;
  GETGLYPHOPTIONS getGlyph;
  // The Generate dialog's options of its names and Unicode layouts.
  GENERATEOPTIONS generateNames, generateUnicode;
  // The paths typed into the file message dialogs, newest first.
  std::vector<std::string> fileHistory;
  // Whether an INF file goes beside an AFM file the metrics save panel
  // writes.
  bool writeInf = true;
  // The libraries the About box names besides its own (name, version).
  std::vector<std::pair<std::string, std::string>> aboutLibraries;
  // Told of every message box shown, with its message and question, and
  // of every file panel of the frame (Open, Save As, Generate, the metrics
  // save) that started, with its window: tests drive them from here.
  void (*messageShown)(const std::string& message, const std::string& question) = nullptr;
  void (*filePanelStarted)(LWindow* window) = nullptr;
};

AppDialogsState& TheAppDialogsState();
void ResetAppDialogsState();
