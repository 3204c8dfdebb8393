// Partner applications: found by Search among the XDG desktop entries,
// remembered as links in the user's Plugins folder, listed, launched by
// their menu command without a second instance, and talking to the
// partner server through the socket named in their environment.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/server/vx_plugins.h"
#include "app/server/vx_server.h"
#include "app/server/vx_server_settings.h"
#include "controls/lists/list_ctrl.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_control.h"
#include "platform/kit/l_window.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A partner written in Python: it notes its start, asks the server for its
// version over the socket it was given, writes the answer and waits until
// told to quit (at most ten seconds).
constexpr const char* kPartnerScript = R"(import os, socket, struct, sys, time
folder = sys.argv[1]
with open(os.path.join(folder, "starts"), "a") as f:
    f.write("start\n")
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(os.environ["VELTRAX_PARTNER_SOCKET"])
s.sendall(b"CHCK" + struct.pack(">I", 4) + struct.pack(">i", 0))
data = b""
while len(data) < 12:
    chunk = s.recv(12 - len(data))
    if not chunk:
        break
    data += chunk
status, length, version = struct.unpack(">iIi", data)
with open(os.path.join(folder, "answer.tmp"), "w") as f:
    f.write("%d %d\n" % (status, version))
os.rename(os.path.join(folder, "answer.tmp"), os.path.join(folder, "answer"))
for _ in range(1000):
    if os.path.exists(os.path.join(folder, "quit")):
        break
    time.sleep(0.01)
)";

class PartnerApps : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) savedRuntime_ = old;
    if (const char* old = std::getenv("XDG_DATA_DIRS")) savedDirs_ = old;
    setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    // Only the test's own application folders are searched.
    setenv("XDG_DATA_DIRS", (work_.path() / "system").c_str(), 1);
    MainFrameTestWith<FMAIN>::SetUp();
    menu = frame->Server().PluginsMenu();
    ASSERT_NE(menu, nullptr);
  }
  void TearDown() override {
    std::ofstream(work_.path() / "quit").put('\n');
    MainFrameTestWith<FMAIN>::TearDown();
    auto restore = [](const char* name, const std::string& value) {
      if (value.empty())
        unsetenv(name);
      else
        setenv(name, value.c_str(), 1);
    };
    restore("XDG_RUNTIME_DIR", savedRuntime_);
    restore("XDG_DATA_DIRS", savedDirs_);
  }
  // A desktop entry in the user's application folder.
  fs::path WriteEntry(const std::string& name, bool partner) {
    const fs::path apps = fs::path(std::getenv("XDG_DATA_HOME")) / "applications";
    fs::create_directories(apps);
    const std::string script = work_.Write("partner.py", kPartnerScript);
    std::ofstream entry(apps / name);
    entry << "[Desktop Entry]\nType=Application\nName=Test partner\n"
          << "Exec=/usr/bin/python3 \"" << script << "\" \"" << work_.path().string() << "\" %U\n";
    if (partner) entry << "X-Veltrax-Partner=true\n";
    return apps / name;
  }
  // Serves the socket until the file exists.
  bool WaitFor(const fs::path& file) {
    for (int i = 0; i < 5000; ++i) {
      if (fs::exists(file)) return true;
      frame->Server().Poll(2);
    }
    return false;
  }

  TempDir runtime_;
  TempDir work_;
  std::string savedRuntime_, savedDirs_;
  CPluginsMenu* menu = nullptr;
};

TEST_F(PartnerApps, SearchListsLaunchesOnceAndConnects) {
  const fs::path entry = WriteEntry("veltrax-test-partner.desktop", true);
  WriteEntry("not-a-partner.desktop", false);
  // A plain file and a link to nothing in the Plugins folder are not listed.
  const fs::path plugins = CPluginsMenu::PluginsFolder();
  fs::create_directories(plugins);
  std::ofstream(plugins / "plain-file").put('x');
  fs::create_symlink(work_.path() / "gone", plugins / "dangling");
  menu->Rescan();
  EXPECT_TRUE(menu->Records().empty());

  EXPECT_EQ(menu->Search(), 1);
  ASSERT_EQ(menu->Records().size(), 1u);
  EXPECT_EQ(menu->Records()[0].target, fs::canonical(entry));
  EXPECT_TRUE(fs::is_symlink(menu->Records()[0].link));
  EXPECT_EQ(menu->Records()[0].link.parent_path(), plugins);
  ASSERT_EQ(menu->GetCount(), 1);
  EXPECT_EQ(menu->GetEntry(0).text, "veltrax-test-partner.desktop");
  // Found again: nothing new.
  EXPECT_EQ(menu->Search(), 0);
  EXPECT_FALSE(menu->AddPartner(work_.path() / "partner.py"));  // not executable

  EXPECT_TRUE(menu->OwnsCommand(kFirstPluginCommand));
  EXPECT_FALSE(menu->OwnsCommand(kPluginCommandEnd));
  EXPECT_TRUE(menu->HandleCommand(kFirstPluginCommand));
  ASSERT_TRUE(WaitFor(work_.path() / "answer"));
  EXPECT_EQ(ReadAll(work_.path() / "answer"), "0 6\n");
  // Still running: a second launch starts nothing.
  EXPECT_GT(menu->RunningProcess(0), 0);
  EXPECT_TRUE(menu->Launch(0));
  EXPECT_TRUE(menu->HandleCommand(kFirstPluginCommand + 5));  // no such partner
  EXPECT_EQ(ReadAll(work_.path() / "starts"), "start\n");

  menu->RemoveAllPartners();
  EXPECT_TRUE(menu->Records().empty());
  EXPECT_TRUE(fs::exists(plugins / "plain-file"));
}

TEST_F(PartnerApps, ExecutablesAreLinkedAndExecLinesSplit) {
  const std::string tool = work_.Write("tool.sh", "#!/bin/sh\nexit 0\n");
  chmod(tool.c_str(), 0755);
  EXPECT_TRUE(menu->AddPartner(tool));
  EXPECT_TRUE(menu->AddPartner(tool));  // listed already: one record
  ASSERT_EQ(menu->Records().size(), 1u);
  EXPECT_EQ(CPluginsMenu::LaunchArguments(tool), std::vector<std::string>{fs::canonical(tool).string()});
  const fs::path entry = WriteEntry("quoted.desktop", true);
  const std::vector<std::string> args = CPluginsMenu::LaunchArguments(entry);
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[0], "/usr/bin/python3");
  EXPECT_EQ(args[2], work_.path().string());
  menu->RemovePartner(0);
  EXPECT_TRUE(menu->Records().empty());
}

// The settings: the list shows the partners and the selected one's path;
// Remove needs a selection, Remove All an entry; Search links the partner
// entries found; a partner listed already is not added twice. The Tools
// item runs them and rescans after OK.
TEST_F(PartnerApps, SettingsListAddRemoveAndSearch) {
  const std::string tool = work_.Write("tool.sh", "#!/bin/sh\nexit 0\n");
  chmod(tool.c_str(), 0755);
  ASSERT_TRUE(menu->AddPartner(tool));
  WriteEntry("veltrax-test-partner.desktop", true);
  ModalAnswers answers(h);
  struct Seen {
    int rows = -1;
    bool remove = true, removeAll = false;
    std::string path;
  };
  std::vector<Seen> seen;
  auto look = [&seen] {
    LWindow* w = LWindow::FetchWindowObject(FrontWindow());
    ASSERT_NE(w, nullptr);
    auto* list = dynamic_cast<LCustomListCtrl*>(w->FindPaneByID(12));
    ASSERT_NE(list, nullptr);
    seen.push_back({list->GetItemCount(), w->FindPaneByID(5)->IsEnabled(), w->FindPaneByID(6)->IsEnabled(),
                    w->FindPaneByID(14)->GetText()});
  };
  auto click = [](int32_t id) {
    LWindow* w = LWindow::FetchWindowObject(FrontWindow());
    ASSERT_NE(w, nullptr);
    dynamic_cast<LControl*>(w->FindPaneByID(id))->SimulateHotSpotClick(1);
  };
  answers.Answer("partner-settings.png", {}, "", 0.2, [&] {
    look();  // one partner, none selected
    LWindow* w = LWindow::FetchWindowObject(FrontWindow());
    auto* list = dynamic_cast<LCustomListCtrl*>(w->FindPaneByID(12));
    const Point row = PaneGlobalPoint(list, 30, list->GetRowHeight(1) / 2);
    h.Mouse(vx::display::InputEvent::kMouseDown, row.h, row.v, 1, 0);
    h.Mouse(vx::display::InputEvent::kMouseUp, row.h, row.v, 1, 0);
  });
  answers.Answer("partner-settings-selected.png", {}, "", 0.4, [&] {
    look();  // the first selected
    click(7);
    look();  // the entry found
  });
  answers.Answer("partner-settings-searched.png", {36}, "", 0.6, [&] {
    click(6);
    look();  // none left
  });
  EXPECT_TRUE(menu->HandleCommand(ID_TOOLS_ENTRY));
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].rows, 1);
  EXPECT_FALSE(seen[0].remove);
  EXPECT_TRUE(seen[0].removeAll);
  EXPECT_EQ(seen[0].path, "");
  EXPECT_TRUE(seen[1].remove);
  EXPECT_EQ(seen[1].path, fs::canonical(tool).string());
  EXPECT_EQ(seen[2].rows, 2);
  EXPECT_EQ(seen[3].rows, 0);
  EXPECT_FALSE(seen[3].remove);
  EXPECT_FALSE(seen[3].removeAll);
  EXPECT_TRUE(menu->Records().empty());
  EXPECT_EQ(menu->GetCount(), 0);

  // Adding what is listed changes nothing; what is no partner beeps.
  ASSERT_TRUE(menu->AddPartner(tool));
  VXServerSettings settings(menu, frame.get());
  const int32_t beeps = SysBeepCount();
  settings.AddPartner(tool);
  settings.AddPartner(work_.path() / "partner.py");
  EXPECT_EQ(menu->Records().size(), 1u);
  EXPECT_EQ(SysBeepCount(), beeps + 1);
}

TEST_F(PartnerApps, ACancelledSearchLinksNothing) {
  WriteEntry("veltrax-test-partner.desktop", true);
  EXPECT_EQ(menu->Search([] { return true; }), 0);
  EXPECT_TRUE(menu->Records().empty());
  EXPECT_FALSE(fs::exists(CPluginsMenu::PluginsFolder()) && !fs::is_empty(CPluginsMenu::PluginsFolder()));
}

}  // namespace
