// The file dialogs, driven headless by injected clicks, keys and typing:
// browsing with the caller's filter, opening and choosing, saving (with the
// question before a file is replaced), the caller's custom area and the
// calls it makes while the dialog runs.
#include "platform/kit/nav_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bundle.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/data_dir.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_event_dispatcher.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/kit/l_window.h"
#include "platform/kit/registrar.h"
#include "support/shown_window_texts.h"
#include "support/temp_dir.h"
#include "support/window_harness.h"

namespace fs = std::filesystem;

namespace {

using vx::display::InputEvent;

// What the dialog's callback heard, and what the test does when it starts.
struct Script {
  WindowHarness* h = nullptr;
  std::vector<NavEventCallbackMessage> heard;
  std::vector<int16_t> itemsHit;
  std::vector<std::string> listedAtStart;
  std::function<void(NavCBRecPtr)> onCustomize;
  std::function<void(NavCBRecPtr)> onStart;
  struct {
    std::vector<std::string> files;
    Rect area{};
  } previews;
};

void Callback(NavEventCallbackMessage message, NavCBRecPtr rec, void* data) {
  auto* s = static_cast<Script*>(data);
  s->heard.push_back(message);
  if (message == kNavCBEvent) s->itemsHit.push_back(rec->eventData.itemHit);
  if (message == kNavCBCustomize && s->onCustomize) s->onCustomize(rec);
  if (message == kNavCBStart && s->onStart) s->onStart(rec);
}

// Shows folders and .kzd files.
Boolean KzdOnly(AEDesc* item, void* info, void*, NavFilterModes) {
  FSRef ref;
  AEKeyword k;
  DescType t;
  Size size;
  AEDescList one;
  AECreateList(nullptr, 0, false, &one);
  AEPutDesc(&one, 0, item);
  AEGetNthPtr(&one, 1, typeFSRef, &k, &t, &ref, sizeof ref, &size);
  return static_cast<NavFileOrFolderInfo*>(info)->isFolder ||
         (ref.path.size() > 4 && ref.path.compare(ref.path.size() - 4, 4, ".kzd") == 0);
}

class NavServicesTest : public ::testing::Test {
 public:  // the tests' event handlers reach the harness
  void SetUp() override {
    ASSERT_TRUE(h_.Open(900, 700));
    InitMenuManager();
    RegisterKitClasses();
    RegisterControlClasses();
    app_ = new LCommander(nullptr);
    dispatcher_ = new LEventDispatcher;
    for (const char* f : {"a.kzd", "b.otf", "notes.txt", ".hidden.kzd", "Fonts/c.kzd", "Fonts/d.kzd", "Fonts/e.pfb"}) {
      fs::create_directories((dir_.path() / f).parent_path());
      dir_.Write(f, "x");
    }
    script_.h = &h_;
  }
  void TearDown() override {
    delete dispatcher_;
    delete app_;
    ResetMenuManager();
    URegistrar::Reset();
    h_.Close();
  }

  static LWindow* Window(NavCBRecPtr rec) { return LWindow::FetchWindowObject(rec->window); }
  // A point of a pane in global coordinates, (dx, dy) from its top-left.
  static Point At(LPane* pane, int dx, int dy) {
    Rect r;
    pane->CalcPortFrameRect(r);
    Point p{int16_t(r.top + dy), int16_t(r.left + dx)};
    pane->PortToGlobalPoint(p);
    return p;
  }
  void Click(Point p, int times = 1) {
    for (int i = 0; i < times; ++i) h_.Click(p.h, p.v);
  }
  // The middle of row `row` of the file list.
  static Point Row(LWindow* w, int row) { return At(w->FindPaneByID(6), 40, 1 + row * 18 + 9); }
  static Point Button(LWindow* w, PaneIDT id) { return At(w->FindPaneByID(id), 10, 10); }

  NavDialogCreationOptions Options() {
    NavDialogCreationOptions o;
    NavGetDefaultDialogCreationOptions(&o);
    o.optionFlags &= ~kNavAllowMultipleFiles;
    return o;
  }
  void StartIn(NavDialogRef d, const fs::path& folder) {
    AEDesc where;
    FSRef ref{folder.string()};
    AECreateDesc(typeFSRef, &ref, sizeof ref, &where);
    ASSERT_EQ(NavCustomControl(d, kNavCtlSetLocation, &where), noErr);
  }
  static std::vector<std::string> Paths(const NavReplyRecord& reply) {
    std::vector<std::string> paths;
    long count = 0;
    AECountItems(&reply.selection, &count);
    for (long i = 1; i <= count; ++i) {
      FSRef ref;
      AEKeyword k;
      DescType t;
      Size size;
      AEGetNthPtr(&reply.selection, i, typeFSRef, &k, &t, &ref, sizeof ref, &size);
      paths.push_back(ref.path);
    }
    return paths;
  }

  WindowHarness h_;
  LCommander* app_ = nullptr;
  LEventDispatcher* dispatcher_ = nullptr;
  TempDir dir_;
  Script script_;
};

// The list shows what the filter lets through (no hidden files), a double
// click opens a folder, and the file clicked there is the answer.
TEST_F(NavServicesTest, OpenDialogBrowsesWithTheFilterAndAnswersTheChosenFile) {
  NavDialogRef d = nullptr;
  NavDialogCreationOptions o = Options();
  o.message = "Choose a font";
  ASSERT_EQ(NavCreateGetFileDialog(&o, nullptr, Callback, nullptr, KzdOnly, &script_, &d), noErr);
  StartIn(d, dir_.path());
  script_.onStart = [&](NavCBRecPtr rec) {
    LWindow* w = Window(rec);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetText(), "Open");
    EXPECT_EQ(w->FindPaneByID(1)->GetText(), "Choose a font");
    EXPECT_FALSE(w->FindPaneByID(900)->IsEnabled()) << "nothing chosen yet";
    // a.kzd, then the folder Fonts: b.otf, notes.txt and .hidden.kzd are not shown.
    Click(Row(w, 1), 2);
    Click(Row(w, 1));  // d.kzd in Fonts
    Click(Button(w, 900));
  };
  ASSERT_EQ(NavDialogRun(d), noErr);
  EXPECT_EQ(NavDialogGetUserAction(d), kNavUserActionOpen);
  EXPECT_EQ(NavDialogGetWindow(d), nullptr);
  NavReplyRecord reply;
  ASSERT_EQ(NavDialogGetReply(d, &reply), noErr);
  EXPECT_TRUE(reply.validRecord);
  EXPECT_EQ(Paths(reply), std::vector<std::string>{(dir_.path() / "Fonts" / "d.kzd").string()});
  EXPECT_EQ(script_.heard.front(), kNavCBCustomize);
  ASSERT_GE(script_.heard.size(), 3u);
  EXPECT_EQ(std::vector<NavEventCallbackMessage>(script_.heard.end() - 3, script_.heard.end()),
            (std::vector<NavEventCallbackMessage>{kNavCBUserAction, kNavCBAccept, kNavCBTerminate}));
  EXPECT_EQ(NavDefaultLocation(), (dir_.path() / "Fonts").string()) << "the next dialog opens where this one ended";
  NavDisposeReply(&reply);
  NavDialogDispose(d);
}

// The older call: options in Pascal strings, the answer in the reply.
TEST_F(NavServicesTest, ChooseFileTheOlderWay) {
  NavDialogOptions o;
  ASSERT_EQ(NavGetDefaultDialogOptions(&o), noErr);
  const char title[] = "Choose plugin application";
  o.windowTitle[0] = sizeof title - 1;
  std::copy(title, title + sizeof title - 1, o.windowTitle + 1);
  AEDesc start;
  FSRef ref{(dir_.path() / "Fonts").string()};
  AECreateDesc(typeFSRef, &ref, sizeof ref, &start);
  script_.onStart = [&](NavCBRecPtr rec) {
    LWindow* w = Window(rec);
    EXPECT_EQ(w->GetText(), title);
    Click(Row(w, 2));  // e.pfb
    Click(Button(w, 900));
  };
  NavReplyRecord reply;
  ASSERT_EQ(NavChooseFile(&start, &reply, &o, Callback, nullptr, nullptr, nullptr, &script_), noErr);
  EXPECT_EQ(Paths(reply), std::vector<std::string>{(dir_.path() / "Fonts" / "e.pfb").string()});
  script_.onStart = [&](NavCBRecPtr) { h_.Key(0x35); };
  EXPECT_EQ(NavChooseFile(&start, &reply, &o, Callback, nullptr, nullptr, nullptr, &script_), userCanceledErr);
  EXPECT_FALSE(reply.validRecord);
}

// Several files with Shift; the Where pop-up goes back up; Escape cancels.
TEST_F(NavServicesTest, SeveralFilesTheWherePopupAndCancel) {
  NavDialogRef d = nullptr;
  NavDialogCreationOptions o = Options();
  o.optionFlags |= kNavAllowMultipleFiles;
  ASSERT_EQ(NavCreateGetFileDialog(&o, nullptr, Callback, nullptr, nullptr, &script_, &d), noErr);
  StartIn(d, dir_.path() / "Fonts");
  script_.onStart = [&](NavCBRecPtr rec) {
    LWindow* w = Window(rec);
    Click(Row(w, 0));
    h_.Mouse(InputEvent::kMouseDown, Row(w, 2).h, Row(w, 2).v, 1, vx::display::kShiftKey);
    h_.Mouse(InputEvent::kMouseUp, Row(w, 2).h, Row(w, 2).v, 1, vx::display::kShiftKey);
    h_.Key(0x24);  // Return
  };
  ASSERT_EQ(NavDialogRun(d), noErr);
  NavReplyRecord reply;
  ASSERT_EQ(NavDialogGetReply(d, &reply), noErr);
  const fs::path fonts = dir_.path() / "Fonts";
  EXPECT_EQ(Paths(reply), (std::vector<std::string>{(fonts / "c.kzd").string(), (fonts / "d.kzd").string(),
                                                    (fonts / "e.pfb").string()}));

  // The pop-up's second item is the folder above; Escape then cancels.
  script_.onStart = [&](NavCBRecPtr rec) {
    LWindow* w = Window(rec);
    Point popup = Button(w, 5);
    h_.Click(popup.h, popup.v);
    h_.Key(0x7D);  // down to the second item
    h_.Key(0x24);
    h_.Key(0x35);  // Escape
  };
  script_.heard.clear();
  ASSERT_EQ(NavDialogRun(d), noErr);
  EXPECT_EQ(NavDialogGetUserAction(d), kNavUserActionCancel);
  EXPECT_EQ(NavDialogGetReply(d, &reply), userCanceledErr);
  AEDesc where;
  ASSERT_EQ(NavCustomControl(d, kNavCtlGetLocation, &where), noErr);
  EXPECT_EQ(std::string(where.data.begin(), where.data.end()), dir_.path().string());
  EXPECT_EQ(script_.heard.back(), kNavCBTerminate);
  EXPECT_NE(std::find(script_.heard.begin(), script_.heard.end(), kNavCBCancel), script_.heard.end());
  NavDialogDispose(d);
}

// Saving: the name's stem is selected so typing replaces it; a name whose
// path names a folder that is not there is refused with a message; an
// existing file is replaced only when the person says so in the question
// that comes up.
TEST_F(NavServicesTest, SaveDialogTakesTheNameAndAsksBeforeReplacing) {
  NavDialogRef d = nullptr;
  NavDialogCreationOptions o = Options();
  o.saveFileName = "Untitled.kzd";
  ASSERT_EQ(NavCreatePutFileDialog(&o, FourCC("KZD "), FourCC("Vltx"), Callback, &script_, &d), noErr);
  StartIn(d, dir_.path());
  ShownWindowTexts messages;
  script_.onStart = [&](NavCBRecPtr rec) {
    LWindow* w = Window(rec);
    EXPECT_EQ(w->GetText(), "Save");
    EXPECT_EQ(w->FindPaneByID(900)->GetText(), "Save");
    h_.Type("x/y");
    Click(Button(w, 900));  // refused: there is no folder x
  };
  ASSERT_EQ(NavDialogRun(d), noErr);
  EXPECT_EQ(NavDialogGetUserAction(d), kNavUserActionCancel) << "the loop ran out of input unanswered";
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "The folder \u201c" + (dir_.path() / "x").string() + "\u201d does not exist.");
  EXPECT_EQ(NavDialogGetSaveFileName(d), "x/y.kzd") << "typing replaced the selected stem";
  NavDialogDispose(d);

  // "a.kzd" exists: Cancel in the question keeps the dialog, Replace ends it.
  ASSERT_EQ(NavCreatePutFileDialog(&o, 0, 0, Callback, &script_, &d), noErr);
  StartIn(d, dir_.path());
  ASSERT_EQ(NavDialogSetSaveFileName(d, "a.kzd"), noErr);
  // The first question is answered Cancel (and Save clicked again), the
  // second Replace.
  struct Asked {
    NavServicesTest* test;
    Point save;
    int questions = 0;
  } asked{this, {}};
  EventHandlerRef shown = nullptr;
  EventTypeSpec eventType{kEventClassWindow, kEventWindowShown};
  InstallApplicationEventHandler(
      [](EventHandlerCallRef, EventRef e, void* data) -> OSStatus {
        auto* a = static_cast<Asked*>(data);
        WindowRef window = nullptr;
        GetEventParameter(e, kEventParamDirectObject, typeWindowRef, nullptr, sizeof window, nullptr, &window);
        LWindow* w = LWindow::FetchWindowObject(window);
        if (!w || !w->FindPaneByID(1) || w->FindPaneByID(1)->GetText().find("already exists") == std::string::npos)
          return eventNotHandledErr;
        Point p = Button(w, ++a->questions == 1 ? 901 : 900);
        a->test->h_.Click(p.h, p.v);
        if (a->questions == 1) a->test->h_.Click(a->save.h, a->save.v);
        return eventNotHandledErr;
      },
      1, &eventType, &asked, &shown);
  script_.onStart = [&](NavCBRecPtr rec) {
    asked.save = Button(Window(rec), 900);
    Click(asked.save);
  };
  ASSERT_EQ(NavDialogRun(d), noErr);
  RemoveEventHandler(shown);
  EXPECT_EQ(asked.questions, 2);
  EXPECT_EQ(NavDialogGetUserAction(d), kNavUserActionSaveAs);
  NavReplyRecord reply;
  ASSERT_EQ(NavDialogGetReply(d, &reply), noErr);
  EXPECT_TRUE(reply.replacing);
  EXPECT_EQ(reply.saveFileName, "a.kzd");
  EXPECT_EQ(Paths(reply), std::vector<std::string>{dir_.path().string()});
  NavDialogDispose(d);
}

// A path typed in the open dialog's path field (or started by typing "/"
// in the list): a folder is shown, a file is the answer even where the
// filter hides it, and one that is not there gets a message.
TEST_F(NavServicesTest, OpenDialogTakesATypedPath) {
  const std::string fonts = (dir_.path() / "Fonts").string();
  struct Case {
    std::vector<std::string> typed;  // each followed by Return
    bool inField;                    // typed into the path field, else into the list
    std::string answer;              // empty: cancelled
    std::string message;
  } cases[] = {
      {{fonts + "/e.pfb"}, false, fonts + "/e.pfb", ""},
      {{"Fonts", "../Fonts/./c.kzd"}, true, fonts + "/c.kzd", ""},
      {{"Fonts/none.kzd"}, true, "", "\u201cFonts/none.kzd\u201d cannot be found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.back());
    ShownWindowTexts shown;
    NavDialogRef d = nullptr;
    NavDialogCreationOptions o = Options();
    ASSERT_EQ(NavCreateGetFileDialog(&o, nullptr, Callback, nullptr, KzdOnly, &script_, &d), noErr);
    StartIn(d, dir_.path());
    script_.onStart = [&](NavCBRecPtr rec) {
      LWindow* w = Window(rec);
      ASSERT_NE(w->FindPaneByID(12), nullptr);
      EXPECT_EQ(w->FindPaneByID(13)->GetText(), "Path:");
      if (c.inField) Click(At(w->FindPaneByID(12), 10, 8));
      for (const std::string& typed : c.typed) {
        h_.Type(typed);
        h_.Key(0x24);
      }
      h_.Key(0x24);  // closes the message, if one came
      h_.Key(0x35);
    };
    ASSERT_EQ(NavDialogRun(d), noErr);
    h_.Run();  // what the dialog left unread goes nowhere
    NavReplyRecord reply;
    if (c.answer.empty()) {
      EXPECT_EQ(NavDialogGetUserAction(d), kNavUserActionCancel);
    } else {
      ASSERT_EQ(NavDialogGetReply(d, &reply), noErr);
      EXPECT_EQ(Paths(reply), std::vector<std::string>{c.answer});
    }
    EXPECT_EQ(shown.texts, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    NavDialogDispose(d);
  }
}

// The list's scroll bar: its pane in the window.
LScrollBar* ListBar(LWindow* w) {
  std::vector<LPane*> panes(w->GetSubPanes().begin(), w->GetSubPanes().end());
  for (size_t i = 0; i < panes.size(); ++i) {
    if (auto* bar = dynamic_cast<LScrollBar*>(panes[i])) return bar;
    if (auto* v = dynamic_cast<LView*>(panes[i]))
      panes.insert(panes.end(), v->GetSubPanes().begin(), v->GetSubPanes().end());
  }
  return nullptr;
}

// A long folder: the list has a scroll bar whose thumb follows the rows in
// sight; the wheel scrolls three rows a notch; typing the start of a name
// selects the first item so named (letter case aside), and a pause starts
// a new name. Also the screenshot of the dialog with its path field.
TEST_F(NavServicesTest, LongListsScrollByWheelAndBarAndTypingFindsNames) {
  for (int i = 0; i < 40; ++i) dir_.Write("many/f" + std::to_string(10 + i) + ".kzd", "x");
  dir_.Write("many/Zeta.kzd", "x");
  NavDialogRef d = nullptr;
  NavDialogCreationOptions o = Options();
  ASSERT_EQ(NavCreateGetFileDialog(&o, nullptr, Callback, nullptr, nullptr, &script_, &d), noErr);
  StartIn(d, dir_.path() / "many");
  struct Seen {
    int max = 0, afterZ = 0, afterWheel = 0;
    bool enabled = false;
  } seen;
  std::vector<std::string> chosen;
  auto selection = [&](NavDialogRef dialog) {
    AEDescList list;
    NavCustomControl(dialog, kNavCtlGetSelection, &list);
    NavReplyRecord r;
    r.selection = list;
    const std::vector<std::string> paths = Paths(r);
    chosen.push_back(paths.empty() ? "" : fs::path(paths[0]).filename().string());
  };
  script_.onStart = [&](NavCBRecPtr rec) {
    LWindow* w = Window(rec);
    LScrollBar* bar = ListBar(w);
    ASSERT_NE(bar, nullptr);
    seen.max = bar->GetMaxValue();
    seen.enabled = bar->IsEnabled();
    h_.Type("z");
    h_.Run();
    selection(rec->context);
    seen.afterZ = bar->GetValue();
    InputEvent wheel = MouseInput(InputEvent::kWheel, Row(w, 2).h, Row(w, 2).v, 0, 0);
    wheel.wheelY = 2;  // two notches away from the person: up
    h_.backend.PushEvent(wheel);
    h_.Run();
    seen.afterWheel = bar->GetValue();
    AdvanceTestEventClock(1.5);
    h_.Type("F1");
    h_.Type("9");
    h_.Run();
    selection(rec->context);
    AdvanceTestEventClock(1.5);
    h_.Type("f2");
    h_.Run();
    selection(rec->context);
    // A path typed in the list goes to the path field, in place of the
    // chosen name it showed; the screenshot shows it there.
    EXPECT_EQ(w->FindPaneByID(12)->GetText(), "f20.kzd");
    h_.Type("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    h_.Run();
    EXPECT_EQ(w->FindPaneByID(12)->GetText(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
      h_.backend.Screenshot((fs::path(folder) / "open-dialog-path-field.png").string());
    h_.Key(0x35);
  };
  ASSERT_EQ(NavDialogRun(d), noErr);
  // 41 names, 14 rows in sight.
  EXPECT_TRUE(seen.enabled);
  EXPECT_EQ(seen.max, 41 - 14);
  EXPECT_EQ(seen.afterZ, 41 - 14) << "the row typed to is scrolled into sight";
  EXPECT_EQ(seen.afterWheel, 41 - 14 - 6);
  EXPECT_EQ(chosen, (std::vector<std::string>{"Zeta.kzd", "f19.kzd", "f20.kzd"}));
  NavDialogDispose(d);
}

// Notes what the caller's preview procedure was asked to draw.
Boolean DrawPreview(NavCBRecPtr rec, void* data) {
  auto* p = static_cast<Script*>(data);
  AEDescList chosen;
  NavCustomControl(rec->context, kNavCtlGetSelection, &chosen);
  FSRef ref;
  AEKeyword k;
  DescType t;
  Size size = 0;
  AEGetNthPtr(&chosen, 1, typeFSRef, &k, &t, &ref, sizeof ref, &size);
  p->previews.files.push_back(fs::path(ref.path).filename().string());
  p->previews.area = rec->previewRect;
  return true;
}

// The sort pop-up orders the list, the preview shows the one chosen file,
// the Desktop button goes there; an open dialog offers no New Folder, and
// without a preview procedure the list takes the preview's room.
TEST_F(NavServicesTest, SortingPreviewAndTheDesktop) {
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(dir_.path() / "a.kzd", now - std::chrono::hours(3));
  fs::last_write_time(dir_.path() / "b.otf", now - std::chrono::hours(1));
  fs::last_write_time(dir_.path() / "notes.txt", now - std::chrono::hours(2));
  fs::last_write_time(dir_.path() / "Fonts", now - std::chrono::hours(4));
  const char* old = std::getenv("XDG_DESKTOP_DIR");
  const std::string saved = old ? old : "";
  setenv("XDG_DESKTOP_DIR", (dir_.path() / "Fonts").c_str(), 1);

  NavDialogRef d = nullptr;
  NavDialogCreationOptions o = Options();
  ASSERT_EQ(NavCreateGetFileDialog(&o, nullptr, Callback, DrawPreview, nullptr, &script_, &d), noErr);
  StartIn(d, dir_.path());
  std::vector<std::string> firstRows;
  std::string desktop;
  script_.onStart = [&](NavCBRecPtr rec) {
    LWindow* w = Window(rec);
    EXPECT_FALSE(w->FindPaneByID(10)->IsVisible()) << "no New Folder when opening files";
    EXPECT_TRUE(w->FindPaneByID(11)->IsVisible());
    auto first = [&] {
      AEDescList chosen;
      NavCustomControl(rec->context, kNavCtlGetSelection, &chosen);
      NavReplyRecord r;
      r.selection = chosen;
      return fs::path(Paths(r).front()).filename().string();
    };
    for (int order = 1; order <= 4; ++order) {
      dynamic_cast<LControl*>(w->FindPaneByID(9))->SetValue(order);
      h_.Key(0x7D);  // Down: the first row
      h_.Run();
      firstRows.push_back(first());
    }
    // One file chosen: the preview draws it inside its frame.
    Click(Row(w, 1));
    h_.Run();
    Rect frame;
    w->FindPaneByID(11)->CalcPortFrameRect(frame);
    EXPECT_GT(script_.previews.area.right, script_.previews.area.left);
    EXPECT_GE(script_.previews.area.left, frame.left);
    EXPECT_LE(script_.previews.area.bottom, frame.bottom);
    Click(Button(w, 8));
    h_.Run();
    AEDesc where;
    NavCustomControl(rec->context, kNavCtlGetLocation, &where);
    desktop = std::string(where.data.begin(), where.data.end());
    h_.Key(0x35);
  };
  ASSERT_EQ(NavDialogRun(d), noErr);
  // By name, name reversed, newest and oldest first.
  EXPECT_EQ(firstRows, (std::vector<std::string>{"a.kzd", "notes.txt", "b.otf", "Fonts"}));
  ASSERT_FALSE(script_.previews.files.empty());
  EXPECT_EQ(script_.previews.files.back(), "a.kzd") << "the second row, oldest first";
  EXPECT_EQ(desktop, (dir_.path() / "Fonts").string());
  NavDialogDispose(d);

  // Without a preview procedure the list and its scroll bar are as wide as
  // the dialog.
  ASSERT_EQ(NavCreateGetFileDialog(&o, nullptr, Callback, nullptr, nullptr, &script_, &d), noErr);
  script_.onStart = [&](NavCBRecPtr rec) {
    LWindow* w = Window(rec);
    EXPECT_FALSE(w->FindPaneByID(11)->IsVisible());
    SDimension16 size;
    w->FindPaneByID(6)->GetFrameSize(size);
    EXPECT_EQ(size.width, 480 - LScrollerView::kBarWidth);
    h_.Key(0x35);
  };
  ASSERT_EQ(NavDialogRun(d), noErr);
  NavDialogDispose(d);
  old ? setenv("XDG_DESKTOP_DIR", saved.c_str(), 1) : unsetenv("XDG_DESKTOP_DIR");
}

// New Folder makes a folder of the name given and goes into it; a name
// with a path in it, or one taken already, makes nothing.
TEST_F(NavServicesTest, NewFolderInTheSaveDialog) {
  NavDialogRef d = nullptr;
  NavDialogCreationOptions o = Options();
  o.saveFileName = "out.kzd";
  ASSERT_EQ(NavCreatePutFileDialog(&o, 0, 0, Callback, &script_, &d), noErr);
  StartIn(d, dir_.path());
  const int beeps = SysBeepCount();
  script_.onStart = [&](NavCBRecPtr rec) {
    LWindow* w = Window(rec);
    for (const char* name : {"../outside", "Fonts", "Proofs"}) {
      Click(Button(w, 10));
      h_.Type(name);
      h_.Key(0x24);
    }
    Click(Button(w, 10));
    h_.Key(0x35);  // cancelled: nothing made
    Click(Button(w, 900));
  };
  ASSERT_EQ(NavDialogRun(d), noErr);
  EXPECT_EQ(SysBeepCount() - beeps, 2);
  EXPECT_FALSE(fs::exists(dir_.path().parent_path() / "outside"));
  EXPECT_TRUE(fs::is_directory(dir_.path() / "Proofs"));
  EXPECT_FALSE(fs::exists(dir_.path() / "Proofs" / "untitled folder"));
  NavReplyRecord reply;
  ASSERT_EQ(NavDialogGetReply(d, &reply), noErr);
  EXPECT_EQ(Paths(reply), std::vector<std::string>{(dir_.path() / "Proofs").string()});
  EXPECT_EQ(reply.saveFileName, "out.kzd");
  NavDialogDispose(d);
}

// The caller's custom area: sized in the customize call, filled from a
// layout when the dialog starts, its controls reported by pane ID; the
// action state set by the caller holds the action button back.
TEST_F(NavServicesTest, CustomAreaAndCustomControlCalls) {
  const fs::path source = vx::ApplicationDataDir();
  TempDir data;
  fs::create_directories(data.path() / "layouts");
  for (const auto& e : fs::directory_iterator(source / "layouts"))
    fs::copy(e.path(), data.path() / "layouts" / e.path().filename());
  data.Write("layouts/32100-custom.layout",
             "view\n"
             "  row\n"
             "    pane class=cbox id=20 title=\"Install\" max=1\n"
             "    pane class=push id=21 title=\"Options\"\n");
  const char* old = std::getenv("VELTRAX_DATA");
  const std::string saved = old ? old : "";
  setenv("VELTRAX_DATA", data.path().c_str(), 1);
  vx::SetStringTablesDir(source / "strings");

  NavDialogRef d = nullptr;
  NavDialogCreationOptions o = Options();
  ASSERT_EQ(NavCreateChooseFolderDialog(&o, Callback, nullptr, &script_, &d), noErr);
  StartIn(d, dir_.path());
  Rect grown;
  script_.onCustomize = [&](NavCBRecPtr rec) {
    EXPECT_EQ(rec->customRect.bottom, rec->customRect.top) << "proposed empty";
    rec->customRect.right = int16_t(rec->customRect.left + 300);
    rec->customRect.bottom = int16_t(rec->customRect.top + 40);
  };
  script_.onStart = [&](NavCBRecPtr rec) {
    LWindow* w = Window(rec);
    EXPECT_EQ(rec->customRect.bottom - rec->customRect.top, 40);
    ResIDT layout = 32100;
    ASSERT_EQ(NavCustomControl(rec->context, kNavCtlAddControlList, &layout), noErr);
    ResIDT missing = 32199;
    EXPECT_EQ(NavCustomControl(rec->context, kNavCtlAddControlList, &missing), paramErr);
    UInt16 first = 0;
    ASSERT_EQ(NavCustomControl(rec->context, kNavCtlGetFirstControlID, &first), noErr);
    EXPECT_EQ(first, 20);
    GetWindowBounds(rec->window, kWindowContentRgn, &grown);
    // Only folders are listed: "Fonts".
    Click(At(w->FindPaneByID(20), 4, 4));
    Click(At(w->FindPaneByID(21), 10, 10));
    NavActionState dont = kNavDontChooseState;
    NavCustomControl(rec->context, kNavCtlSetActionState, &dont);
    EXPECT_FALSE(w->FindPaneByID(900)->IsEnabled());
    NavActionState normal = kNavNormalState;
    NavCustomControl(rec->context, kNavCtlSetActionState, &normal);
    Click(Row(w, 0));
    Click(Button(w, 900));
  };
  ASSERT_EQ(NavDialogRun(d), noErr);
  EXPECT_GE(grown.bottom - grown.top, 40 + 254) << "the window grew to hold the area";
  EXPECT_EQ(script_.itemsHit, (std::vector<int16_t>{20, 21}));
  NavReplyRecord reply;
  ASSERT_EQ(NavDialogGetReply(d, &reply), noErr);
  EXPECT_EQ(Paths(reply), std::vector<std::string>{(dir_.path() / "Fonts").string()});
  EXPECT_EQ(NavCustomControl(d, 9999, nullptr), kNavInvalidCustomControlMessageErr);
  NavDialogDispose(d);

  if (old)
    setenv("VELTRAX_DATA", saved.c_str(), 1);
  else
    unsetenv("VELTRAX_DATA");
  vx::ResetStringTables();
}

}  // namespace
