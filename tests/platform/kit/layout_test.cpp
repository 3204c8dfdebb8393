// Layouts: parsing with clear errors, automatic sizing and placing, and
// panes made by the registrar from streams written in their fields' order.
#include "platform/kit/layout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/bundle.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/display/backend.h"
#include "platform/kit/l_control.h"
#include "platform/kit/l_scroller_view.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/l_window.h"
#include "platform/kit/registrar.h"
#include "support/temp_dir.h"

namespace {

// A class that reads fields of its own after the pane's.
struct Reader : LPane {
  std::string title;
  int16_t count = 0;
  int32_t code = 0;
  explicit Reader(LStream* s) : LPane(s) {
    title = s->ReadLongText();
    *s >> count >> code;
  }
};

LPane* MakeReader(LStream* s) { return new Reader(s); }

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEventPlatform();
    UseTestEventClock(0);
    ASSERT_TRUE(backend_.Open(800, 600, "test", nullptr));
    InitWindowManager(&backend_);
    RegisterKitClasses();
    std::vector<StreamField> fields = PaneStreamFields();
    fields.push_back({"title", FieldType::kStringText, ""});
    fields.push_back({"count", FieldType::kInt16, "3"});
    fields.push_back({"code", FieldType::kOSType, "0"});
    URegistrar::RegisterClass({FourCC("tRdr"), MakeReader, fields, 100, 22, 20});
    std::ofstream(dir_.path() / "Test.strings") << "\"T_NAME\" = \"Name:\";\n\"T_TITLE\" = \"Options\";\n"
                                                   "\"T_LONG\" = \"A rather long label for a small pane\";\n";
    vx::SetStringTablesDir(dir_.path());
  }
  void TearDown() override {
    vx::ResetStringTables();
    URegistrar::Reset();
    InitWindowManager(nullptr);
    ResetEventPlatform();
  }

  vx::display::HeadlessBackend backend_;
  TempDir dir_;
};

TEST_F(LayoutTest, ParseErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "line 0: the layout is empty"},
      {"row\n", "line 1: a layout starts with a window or a view"},
      {"window\n  button id=1\n", "line 2: unknown node \"button\""},
      {"window\n   pane\n", "line 2: indentation must be a multiple of two spaces"},
      {"window\n    pane\n", "line 2: indented too deep"},
      {"window\n  pane\n    row\n", "line 3: a pane holds only panes"},
      {"window\n  tabs\n    pane\n", "line 3: tabs hold only tab nodes"},
      {"window\n  pane title=\"open\n", "line 2: unterminated quote"},
      {"window\nwindow\n", "line 2: only one top node"},
  };
  for (const Case& c : cases) {
    LayoutNode root;
    std::string error;
    EXPECT_FALSE(ParseLayout(c.text, root, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  LayoutNode root;
  ASSERT_TRUE(ParseLayout("# a dialog\nwindow title=\"Two words\" default\n", root, nullptr));
  EXPECT_EQ(root.Get("title"), "Two words");
  EXPECT_EQ(root.Get("default"), "1");
}

TEST_F(LayoutTest, BuildsSizedPanesFromStreams) {
  const char* text =
      "window kind=movableModal title=T_TITLE strings=Test\n"
      "  row\n"
      "    pane class=tRdr id=1 title=T_NAME code='okay' count=7\n"
      "    pane class=cntl id=2 width=150 message='valu' value=4 max=10 bind=lr\n"
      "  group id=3 title=T_TITLE\n"
      "    pane class=tRdr id=4 title=T_LONG\n"
      "  tabs id=5\n"
      "    tab id=6 title=T_NAME\n"
      "      pane id=7 width=40 height=40\n"
      "    tab id=8\n"
      "      pane id=9 width=300 height=10\n"
      "  row align=right\n"
      "    pane class=cntl id=10 width=60\n";
  LayoutNode root;
  std::string error;
  ASSERT_TRUE(ParseLayout(text, root, &error)) << error;
  auto* window = dynamic_cast<LWindow*>(BuildLayout(root, nullptr, nullptr, &error));
  ASSERT_NE(window, nullptr) << error;
  EXPECT_EQ(window->GetText(), "Options");
  EXPECT_EQ(GetWindowClass(window->GetMacWindow()), kMovableModalWindowClass);

  auto* name = dynamic_cast<Reader*>(window->FindPaneByID(1));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->title, "Name:");  // the string key's text
  EXPECT_EQ(name->count, 7);
  EXPECT_EQ(name->code, int32_t(FourCC("okay")));
  auto* value = dynamic_cast<LControl*>(window->FindPaneByID(2));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->GetValueMessage(), int32_t(FourCC("valu")));
  EXPECT_EQ(value->GetValue(), 4);
  EXPECT_EQ(value->GetMaxValue(), 10);
  SBooleanRect bind;
  value->GetFrameBinding(bind);
  EXPECT_TRUE(bind.left && bind.right && !bind.top);

  // Places: the window's margin, the row's spacing, the group's title
  // band; the long label widened its pane past the class's 100.
  SPoint32 at;
  name->GetFrameLocation(at);
  EXPECT_EQ(at.h, 12);
  EXPECT_EQ(at.v, 12);
  value->GetFrameLocation(at);
  SDimension16 nameSize;
  name->GetFrameSize(nameSize);
  EXPECT_EQ(at.h, 12 + nameSize.width + 8);
  auto* long_ = window->FindPaneByID(4);
  SDimension16 longSize;
  long_->GetFrameSize(longSize);
  EXPECT_GT(longSize.width, 100);
  long_->GetFrameLocation(at);
  SPoint32 group;
  window->FindPaneByID(3)->GetFrameLocation(group);
  EXPECT_EQ(at.h, group.h + 10);
  EXPECT_EQ(at.v, group.v + 20);
  EXPECT_EQ(window->FindPaneByID(3)->GetText(), "Options");

  // Tabs: pages share one place; only the first shows; the tabs are as
  // wide as the widest page.
  LPane* page1 = window->FindPaneByID(6);
  LPane* page2 = window->FindPaneByID(8);
  SPoint32 p1, p2;
  page1->GetFrameLocation(p1);
  page2->GetFrameLocation(p2);
  EXPECT_EQ(p1.h, p2.h);
  EXPECT_EQ(p1.v, p2.v);
  EXPECT_EQ(page1->GetVisibleState(), triState_Latent);  // the window is hidden yet
  EXPECT_EQ(page2->GetVisibleState(), triState_Off);
  SDimension16 tabs;
  window->FindPaneByID(5)->GetFrameSize(tabs);
  EXPECT_EQ(tabs.width, 300 + 20);

  // The last row keeps its pane at the right edge.
  SDimension16 frame;
  window->GetFrameSize(frame);
  window->FindPaneByID(10)->GetFrameLocation(at);
  EXPECT_EQ(at.h, frame.width - 12 - 60);
  window->Show();
  EXPECT_TRUE(page1->IsVisible());
  delete window;
}

// Windows built on an 800 x 600 screen: a dialog too large for it takes
// the free screen, its panes scrolled in a view of their own size, and its
// last pane (where OK stands) scrolls into sight; a dialog that fits lies
// wholly on the screen; a document window keeps the size it asked for.
TEST_F(LayoutTest, DialogsLargerThanTheScreenScrollWithinIt) {
  Rect free;
  GetAvailableWindowPositioningBounds(nullptr, &free);
  struct Case {
    const char* kind;
    int32_t width, height;
    bool scrolled;
  } cases[] = {{"movableModal", 900, 700, true},
               {"alert", 300, 700, true},
               {"movableModal", 400, 540, false},
               {"document", 900, 700, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.width << " x " << c.height);
    // The window's margins (12), the column's spacing (8) and the last
    // row's control (20 high) make up the content's size.
    const std::string text =
        std::string("window kind=") + c.kind + "\n  column\n    pane id=1 width=" + std::to_string(c.width - 24) +
        " height=" + std::to_string(c.height - 52) + "\n    row align=right\n      pane class=cntl id=900 width=60\n";
    LayoutNode root;
    std::string error;
    ASSERT_TRUE(ParseLayout(text, root, &error)) << error;
    auto* window = dynamic_cast<LWindow*>(BuildLayout(root, nullptr, nullptr, &error));
    ASSERT_NE(window, nullptr) << error;
    Rect structure, content;
    GetWindowBounds(window->GetMacWindow(), kWindowStructureRgn, &structure);
    GetWindowBounds(window->GetMacWindow(), kWindowContentRgn, &content);
    const bool dialog = std::string(c.kind) != "document";
    const bool onScreen = structure.left >= free.left && structure.top >= free.top && structure.right <= free.right &&
                          structure.bottom <= free.bottom;
    EXPECT_EQ(onScreen, dialog);
    auto* scroller = dynamic_cast<LScrollerView*>(window->GetSubPanes().front());
    ASSERT_EQ(scroller != nullptr, c.scrolled);
    if (!scroller) {
      EXPECT_EQ(content.right - content.left, c.width);
      EXPECT_EQ(content.bottom - content.top, c.height);
    } else {
      // Scrolled to its end, the view shows the last pane whole.
      scroller->GetScrollingView()->ScrollPinnedImageBy(100000, 100000, false);
      Rect ok, shown;
      window->FindPaneByID(900)->CalcPortFrameRect(ok);
      EXPECT_TRUE(window->FindPaneByID(900)->CalcRevealedRect(shown));
      EXPECT_EQ(ok.left, shown.left);
      EXPECT_EQ(ok.right, shown.right);
      EXPECT_EQ(ok.top, shown.top);
      EXPECT_EQ(ok.bottom, shown.bottom);
    }
    delete window;
  }
}

TEST_F(LayoutTest, AnUnknownClassThrowsNilP) {
  LayoutNode root;
  ASSERT_TRUE(ParseLayout("window\n  pane class=zzzz id=1\n", root, nullptr));
  try {
    BuildLayout(root, nullptr, nullptr, nullptr);
    FAIL() << "no exception";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), int32_t(FourCC("nilP")));
  }
  EXPECT_EQ(GetWindowList(), nullptr);  // the half-built window went away
  ASSERT_TRUE(ParseLayout("window\n  pane id=x\n", root, nullptr));
  std::string error;
  EXPECT_EQ(BuildLayout(root, nullptr, nullptr, &error), nullptr);
  EXPECT_EQ(error, "line 2: \"id\" is not a number");
}

}  // namespace
