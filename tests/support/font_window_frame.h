// Tests of the font window and its dialogs over the program's main frame:
// the font window registered, fonts added to the open-font list and shown
// in windows, and the next modal dialog answered by keys (after a
// screenshot, written when VX_DIALOG_SHOTS names a folder). The font
// window's state (the questions of its commands back to the program's
// boxes) is reset afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "platform/carbon/carbon_events.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_commander.h"
#include "support/app_harness.h"
#include "windows/fontwindow/chart_questions.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/fontwindow_state.h"

class FontWindowFrameTest : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    RegisterFontWindow();
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    if (step_.timer) RemoveEventLoopTimer(step_.timer);
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFontWindowState();
    ResetFrameObjects();
    TheFontList().fontWindowRect = nullptr;
    ResetFontList();
  }
  // The font window opened last.
  FCHART* LastFontWindow() {
    FCHART* found = nullptr;
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* f = dynamic_cast<FCHART*>(w)) found = f;
    return found;
  }
  // The font (the list's from now on) in a window of its own.
  FCHART* ShowFont(FONT* font, const char* file) {
    TheFontList().AddFont(font, (h.dir.path() / file).c_str());
    TheFontList().SetCurrent(TheFontList().Count() - 1);
    if (!frame->OpenFontWindow()) return nullptr;
    h.Run();
    return LastFontWindow();
  }

  // Runs once inside the next modal loop: `typed` over the focused field's
  // whole text, a screenshot, then Return.
  struct DialogStep {
    AppHarness* h = nullptr;
    std::string shot;
    std::string typed;
    EventLoopTimerRef timer = nullptr;
    bool ran = false;
  };
  static void RunDialogStep(EventLoopTimerRef, void* data) {
    auto* step = static_cast<DialogStep*>(data);
    if (step->ran) return;
    step->ran = true;
    UpdateAndPresent();
    if (!step->typed.empty()) {
      // The field's whole text selected as a person would drag over it
      // (a modal dialog runs no menu command, so Command-A does nothing).
      if (auto* field = dynamic_cast<LEditText*>(LCommander::GetTarget())) field->SelectAll();
      step->h->Type(step->typed);
      step->h->Run();
      UpdateAndPresent();
    }
    const char* folder = std::getenv("VX_DIALOG_SHOTS");
    if (folder && *folder) step->h->screen->Screenshot((std::filesystem::path(folder) / step->shot).string());
    step->h->Key(36);
  }
  void AnswerNextDialog(const std::string& shot, const std::string& typed = "") {
    step_ = DialogStep{&h, shot, typed};
    AllowTestEventClock(1.0);
    InstallEventLoopTimer(GetMainEventLoop(), 0.2, 0, RunDialogStep, &step_, &step_.timer);
  }
  DialogStep step_;
};
