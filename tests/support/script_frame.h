// The program's main frame over the real interpreter, for the tests of the
// windows that run scripts: the test program's shared interpreter gives way
// to the frame's, the frame's data folder is a copy of the program's with
// a user Macros folder beside it (both private to the test), and the frame
// is started as the program starts it. A test registers what it needs
// before the start (BeforeStart).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/fmain.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/macro_registry.h"
#include "framework/settings/shared_files.h"
#include "platform/data_dir.h"
#include "scripting/runtime/frame_scripting.h"
#include "scripting/runtime/script_runtime.h"
#include "support/app_harness.h"
#include "support/test_document_window.h"

class ScriptFrameTest : public MainFrameTestWith<FMAIN> {
 protected:
  virtual void BeforeStart() {}
  void SetUp() override {
    namespace fs = std::filesystem;
    vx::script::ShutdownScripting();
    vx::script::InstallFrameScripting();
    ResetFontList();
    RegisterTestDocumentWindows();
    BeforeStart();
    // Two Macros folders: the user's, and one in a copy of the program's
    // data folder (its entries linked).
    const fs::path data = vx::ApplicationDataDir();
    const fs::path appData = h.dir.path() / "appdata";
    fs::create_directories(appData / "Macros");
    for (const auto& entry : fs::directory_iterator(data))
      fs::create_symlink(entry.path(), appData / entry.path().filename());
    fs::create_directories(h.dir.path() / "data" / "veltrax" / "Macros");
    if (const char* d = std::getenv("VELTRAX_DATA")) savedData = d;
    setenv("VELTRAX_DATA", appData.c_str(), 1);
    // The program's data folders, as the program's start makes them.
    ASSERT_TRUE(h.Open(1024, 768));
    files.reset(AfxCreateSharedFilesMgr(&h.app->GetProfileStore()));
    frame = std::make_unique<FMAIN>();
    h.Start(frame.get());
    folders = MacroFolderList();
    ASSERT_EQ(folders.size(), 2u);
    for (const std::string& f : folders) chmod(f.c_str(), 0755);
  }
  void TearDown() override {
    h.Finish();
    frame.reset();
    files.reset();
    h.Close();
    ResetFrameObjects();
    ResetFontList();
    ResetAppState();
    if (savedData.empty())
      unsetenv("VELTRAX_DATA");
    else
      setenv("VELTRAX_DATA", savedData.c_str(), 1);
  }
  // The first housekeeping tick (it starts the runtime).
  void Tick() { h.RunFor(0.6); }

  std::string savedData;
  std::unique_ptr<CSharedFilesMgr> files;
  std::vector<std::string> folders;
};
