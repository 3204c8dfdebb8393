// The main frame keeping windows and panels in step: the state rules of its
// window, panel, toolbar and master commands, the status-bar fields of the
// current glyph, notifications passed to every document window in broadcast
// order, the font-change fan-out, undo steps, settings, the Properties
// page choice, the panel routing, and the masters of the windows of one
// font moving together when the preferences ask for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_codes.h"
#include "app/frame_objects.h"
#include "base/weight_vector.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "support/app_harness.h"
#include "support/test_document_window.h"
#include "toolbars/toolbar_manager.h"

namespace {

// A floating panel of the main frame: it logs what it is told, answers
// the frame's questions with `answer` and takes the command offers when
// `handles` is set.
class CoordinationPanel : public AFXWindow {
 public:
  using AFXWindow::AFXWindow;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if ((message & 0xF0000000u) == 0x90000000u || message == WM_COMMAND) received.push_back(message);
    if (message == WM_COMMAND) return handles ? 1 : 0;
    if (message == kMsgFrameQuery) return answer;
    return AFXWindow::WindowProc(message, w, l);
  }
  int Count(uint32_t message) const { return int(std::count(received.begin(), received.end(), message)); }
  bool handles = false;
  LRESULT answer = 0;
  std::vector<uint32_t> received;
};

class MainFrameCoordination : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    // The states below start from no open font, whatever ran before.
    ResetFontList();
    MainFrameTestWith<FMAIN>::SetUp();
    RegisterTestDocumentWindows();
    // The dialogs and panel frames the commands below open have makers
    // (commands without one are tested on their own).
    for (FrameDialogKind kind :
         {FrameDialogKind::kFindFontFiles, FrameDialogKind::kGenerateFonts, FrameDialogKind::kGenerateInstance})
      RegisterFrameDialog(kind, [](AFXHost*, FrameDialogRecord&) { return int32_t(901); });
    for (FrameObjectKind kind : {FrameObjectKind::kPropertyFrame, FrameObjectKind::kMastersFrame,
                                 FrameObjectKind::kPrimitivesFrame, FrameObjectKind::kTransformationFrame})
      RegisterFrameObject(kind, [](FMAIN*, const char*, uint32_t) -> AFXHost* { return nullptr; });
  }
  void TearDown() override {
    for (auto& panel : panels) panel->DestroyWindow();
    panels.clear();
    for (int p = 0; p < int(FMAIN::FramePanel::kCount); ++p) frame->AttachPanel(FMAIN::FramePanel(p), nullptr);
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    ResetFontList();
  }
  // A font with the masters and axes given and the glyphs named.
  FONT* AddFont(int masters, int axes, const std::vector<const char*>& glyphs = {}) {
    auto* font = new FONT(1);
    font->design->masterCount = masters;
    font->design->axisCount = axes;
    for (const char* name : glyphs) font->NewGlyphHalfEm(name);
    TheFontList().AddFont(font, nullptr);
    return font;
  }
  TestDocumentWindow* Window(FrameObjectKind kind, int32_t font, int32_t glyph = -1) {
    auto* w = static_cast<TestDocumentWindow*>(MakeFrameObject(kind, frame.get(), "W", 0));
    w->fontIndex = font;
    w->glyph = glyph;
    return w;
  }
  void Activate(TestDocumentWindow* w) {
    w->ActivateFrame();
    frame->SendMessage(kMsgActiveWindowChanged, 0, reinterpret_cast<LPARAM>(w));
    h.Run();
  }
  CoordinationPanel* Panel(FMAIN::FramePanel kind, bool shown) {
    panels.push_back(std::make_unique<CoordinationPanel>(frame.get()));
    CoordinationPanel* panel = panels.back().get();
    panel->CreateWindow("panel", 0x10000000u, Rect{100, 700, 200, 900}, frame.get(), 90 + int(panels.size()));
    panel->ShowWindow(shown ? 1 : 0);
    frame->AttachPanel(kind, panel);
    return panel;
  }
  struct CommandState {
    bool enabled = false;
    bool marked = false;
    std::string text;
  };
  CommandState State(uint32_t command) {
    bool on = false, usesMark = false;
    uint16_t mark = 0;
    unsigned char text[256] = {0};
    CCmdUI ui(command, &on, &usesMark, &mark, text);
    frame->SendMessage(kMsgCommandState + command, command, reinterpret_cast<LPARAM>(&ui));
    // The text comes back as a Pascal string.
    return {on, mark != 0, std::string(reinterpret_cast<const char*>(text + 1), text[0])};
  }
  void Command(uint32_t command) { frame->SendMessage(kMsgCommand + command, command, 0); }
  std::vector<std::unique_ptr<CoordinationPanel>> panels;
};

TEST_F(MainFrameCoordination, CommandStatesFollowTheFontsTheActiveWindowAndThePanels) {
  struct Row {
    uint32_t command;
    bool enabled;
    bool marked;
  };
  auto expect = [&](const char* situation, std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
      const CommandState s = State(row.command);
      EXPECT_EQ(s.enabled, row.enabled) << situation << ": " << row.command;
      EXPECT_EQ(s.marked, row.marked) << situation << ": " << row.command;
    }
  };
  expect("no font", {{ID_NEW_GLYPHEDIT, false, false},
                     {ID_SHOW_LAYERS, false, false},
                     {ID_ACTION_SCROLL_MASTERS, false, false},
                     {ID_ACTION_ADDNEWAXIS, false, false},
                     {ID_ACTION_GENERATEINSTANCE, false, false},
                     {ID_FILE_GENERATEALL, false, false},
                     {ID_WINDOW_MANAGER, false, false},
                     {ID_FILE_SEARCH, true, false},
                     {ID_SHOW_TRANSFORMATION, true, false},
                     {ID_ACTION_PROPERTIES, true, false}});

  FONT* masters = AddFont(4, 3, {"A"});
  AddFont(1, 0);
  TestDocumentWindow* glyphWindow = Window(FrameObjectKind::kGlyphWindow, 0, 0);
  TestDocumentWindow* chart = Window(FrameObjectKind::kFontWindow, 1);
  Activate(glyphWindow);
  expect("glyph window of a four-master font", {{ID_NEW_GLYPHEDIT, true, false},
                                                {ID_SHOW_LAYERS, true, false},
                                                {ID_SHOW_AXIS, true, false},
                                                {ID_SHOW_PRIMITIVES, true, false},
                                                {ID_ACTION_SCROLL_MASTERS, true, false},
                                                {ID_ACTION_SCROLL_MASTERS_BACK, true, false},
                                                {ID_ACTION_ADDNEWAXIS, true, false},
                                                {ID_ACTION_GENERATEINSTANCE, true, false},
                                                {ID_FILE_GENERATEALL, true, false}});
  masters->design->axisCount = 4;
  expect("four axes", {{ID_ACTION_ADDNEWAXIS, false, false}});
  glyphWindow->glyph = -1;
  expect("no current glyph", {{ID_NEW_GLYPHEDIT, false, false}});
  Activate(chart);
  expect("font window of a one-master font", {{ID_SHOW_LAYERS, false, false},
                                              {ID_SHOW_AXIS, false, false},
                                              {ID_SHOW_PRIMITIVES, false, false},
                                              {ID_ACTION_SCROLL_MASTERS, false, false},
                                              {ID_ACTION_ADDNEWAXIS, true, false}});

  // Document tabs: marked by the flag, never enabled, flipped all the same.
  expect("tabs off", {{ID_VIEW_MDI_TABS, false, false}});
  Command(ID_VIEW_MDI_TABS);
  expect("tabs on", {{ID_VIEW_MDI_TABS, false, true}});

  // A toolbar opens and closes; the automatic hiding flips its option.
  Command(ID_TOOLBARS_SKETCH);
  expect("sketch bar open", {{ID_TOOLBARS_SKETCH, true, true}});
  EXPECT_NE(AfxGetToolbarManager()->FindToolbarObject(26038, 0, nullptr), nullptr);
  Command(ID_TOOLBARS_SKETCH);
  expect("sketch bar closed", {{ID_TOOLBARS_SKETCH, true, false}});
  Command(ID_TOOLBARS_AUTO);
  expect("hide toolbars", {{ID_TOOLBARS_AUTO, true, true}});
  EXPECT_EQ(AfxGetOptions()->HideToolbars, 1);

  // A panel command shows and hides its panel and remembers the state.
  Panel(FMAIN::FramePanel::kTransformation, false);
  Command(ID_SHOW_TRANSFORMATION);
  expect("transformation shown", {{ID_SHOW_TRANSFORMATION, true, true}});
  EXPECT_EQ(frame->RememberedPanelState(25), 1);
  Command(ID_SHOW_TRANSFORMATION);
  expect("transformation hidden", {{ID_SHOW_TRANSFORMATION, true, false}});
  EXPECT_EQ(frame->RememberedPanelState(25), 0);
  // No panel: the command changes nothing.
  Command(ID_SHOW_EDITLAYERS);
  EXPECT_EQ(frame->RememberedPanelState(19), 0);
}

TEST_F(MainFrameCoordination, StatusFieldsShowTheCurrentGlyph) {
  FONT* font = AddFont(1, 0, {"none", "two", "five"});
  font->GetGlyph(1)->AddUnicode(0x41);
  font->GetGlyph(1)->AddUnicode(0xC0);
  for (uint32_t u : {0x41u, 0xC0u, 0xC1u, 0xC2u, 0xC3u}) font->GetGlyph(2)->AddUnicode(u);
  TestDocumentWindow* w = Window(FrameObjectKind::kGlyphWindow, 0, 0);
  Activate(w);
  const struct {
    int32_t glyph;
    bool enabled;
    const char* unicodes;
    const char* name;
  } rows[] = {
      {0, true, "....", "none"}, {1, true, "0041, 00C0", "two"}, {2, true, "0041, 00C0, ...", "five"},
      {3, false, "---", "---"},  // past the glyphs
      {-1, false, "---", "---"},
  };
  for (const auto& row : rows) {
    w->glyph = row.glyph;
    const CommandState unicodes = State(ID_INDICATOR_UNICODE), name = State(ID_INDICATOR_GLYPHNAME);
    EXPECT_EQ(unicodes.enabled, row.enabled) << row.glyph;
    EXPECT_EQ(unicodes.text, row.unicodes) << row.glyph;
    EXPECT_EQ(name.text, row.name) << row.glyph;
  }
  w->glyph = 1;
  EXPECT_FALSE(State(ID_INDICATOR_HINTS).enabled);
  GLYPH* glyph = font->GetGlyph(1);
  glyph->instructions = static_cast<uint8_t*>(malloc(2));
  glyph->instructionLength = 2;
  EXPECT_TRUE(State(ID_INDICATOR_HINTS).enabled);
  for (uint32_t field : {ID_STATUS_POSITION_X, ID_STATUS_POSITION_Y, ID_STATUS_NODE_X, ID_STATUS_NODE_Y}) {
    const CommandState s = State(field);
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.text, "");
  }
}

TEST_F(MainFrameCoordination, NotificationsReachEveryDocumentOnceInBroadcastOrder) {
  FONT* font = AddFont(1, 0, {"A", "B"});
  TheFontList().current = 0;
  TestDocumentWindow* glyphWindow = Window(FrameObjectKind::kGlyphWindow, 0, 0);
  TestDocumentWindow* metrics = Window(FrameObjectKind::kMetricsWindow, 0, 0);
  TestDocumentWindow* chart = Window(FrameObjectKind::kFontWindow, 0);
  Activate(metrics);
  auto sequenceOf = [](TestDocumentWindow* w, uint32_t code) {
    int64_t s = -1;
    for (const auto& r : w->log)
      if (r.message == code) s = r.sequence;
    return s;
  };
  for (uint32_t code : {kMsgFontReplaced, kMsgGlyphRenamed, kMsgGlyphDeleted, kMsgGlyphMoved, kMsgGlyphEditsBegin,
                        kMsgGlyphEditsEnd, kMsgGlyphEdited, kMsgGlyphChanging, kMsgFontGlyphChanged,
                        kMsgGlyphMarkChanged, kMsgBatchGlyphEdited, kMsgGlyphMetricsChanged, kMsgGlyphKerningChanged}) {
    frame->SendMessage(code, 1, 0);
    for (TestDocumentWindow* w : {glyphWindow, metrics, chart}) EXPECT_EQ(w->Count(code), 1) << std::hex << code;
    // The active window hears it first.
    EXPECT_LT(sequenceOf(metrics, code), sequenceOf(glyphWindow, code)) << std::hex << code;
    EXPECT_LT(sequenceOf(metrics, code), sequenceOf(chart, code)) << std::hex << code;
  }

  // A font change: font windows first; flag 8 reaches the windows only,
  // 32 the Properties panel but no other panel, 4 leaves the classes panel
  // alone.
  CoordinationPanel* properties = Panel(FMAIN::FramePanel::kProperties, true);
  CoordinationPanel* classes = Panel(FMAIN::FramePanel::kClasses, true);
  CoordinationPanel* anchors = Panel(FMAIN::FramePanel::kAnchors, true);
  frame->SendMessage(kMsgFontChanged, WPARAM(-1), 0);
  EXPECT_LT(sequenceOf(chart, kMsgFontChanged), sequenceOf(metrics, kMsgFontChanged));
  EXPECT_EQ(glyphWindow->Count(kMsgFontChanged), 1);
  EXPECT_EQ(classes->Count(kMsgFontChanged), 1);
  const struct {
    LPARAM flags;
    int properties, classes, anchors;
  } fanOut[] = {{8, 0, 0, 0}, {64, 0, 0, 0}, {32, 1, 0, 0}, {4, 1, 0, 1}, {2, 1, 1, 1}};
  for (const auto& row : fanOut) {
    for (CoordinationPanel* p : {properties, classes, anchors}) p->received.clear();
    const int before = chart->Count(kMsgFontChanged);
    frame->SendMessage(kMsgFontChanged, 0, row.flags);
    EXPECT_EQ(chart->Count(kMsgFontChanged), before + 1) << row.flags;
    EXPECT_EQ(properties->Count(kMsgUpdateProperties) > 0, row.properties != 0) << row.flags;
    EXPECT_EQ(classes->Count(kMsgFontChanged), row.classes) << row.flags;
    EXPECT_EQ(anchors->Count(kMsgFontChanged), row.anchors) << row.flags;
  }

  // The fonts of the list tell the windows of their glyph changes through
  // the frame: a change made in a view names the view, any other the font;
  // a glyph of a small run comes as a run's glyph, a large run ends once.
  auto lastHeard = [&](uint32_t code) {
    for (auto r = chart->log.rbegin(); r != chart->log.rend(); ++r)
      if (r->message == code) return std::make_pair(intptr_t(r->wParam), intptr_t(r->lParam));
    return std::make_pair(intptr_t(-2), intptr_t(0));
  };
  const int view = 0;
  const auto fontWord = reinterpret_cast<intptr_t>(font);
  { GLYPHCHANGE change(font, 1, 0, &view); }
  EXPECT_EQ(lastHeard(kMsgGlyphEdited), std::make_pair(intptr_t(1), reinterpret_cast<intptr_t>(&view)));
  { GLYPHCHANGE change(font, 0); }
  EXPECT_EQ(lastHeard(kMsgFontGlyphChanged), std::make_pair(intptr_t(0), fontWord));
  {
    GLYPHCHANGES run(font, 2);
    run.End(1);
  }
  EXPECT_EQ(lastHeard(kMsgBatchGlyphEdited), std::make_pair(intptr_t(1), fontWord));
  {
    GLYPHCHANGES run(font, GLYPHCHANGES::kMostSingleNotices + 1);
    run.End(1);
  }
  EXPECT_EQ(lastHeard(kMsgFontGlyphChanged), std::make_pair(intptr_t(-1), fontWord));

  // Setting 15 selects or deselects a glyph's cell in the active font
  // window, whole glyph indices (65,536 is no alias of 0); the whole
  // font's value empties the selection.
  Activate(chart);
  frame->SendMessage(kMsgFrameSetting, 15, SelectCellValue(1, false));
  frame->SendMessage(kMsgFrameSetting, 15, SelectCellValue(0, false));
  frame->SendMessage(kMsgFrameSetting, 15, SelectCellValue(65536 + 2, false));
  EXPECT_EQ(chart->selected, (std::vector<int32_t>{1, 0, 65538}));
  EXPECT_EQ(frame->SendMessage(kMsgFrameQuery, 16, 0), 3);
  EXPECT_EQ(frame->SendMessage(kMsgFrameQuery, 1007, 1), 1);
  frame->SendMessage(kMsgFrameSetting, 15, SelectCellValue(1, true));
  EXPECT_EQ(chart->selected, (std::vector<int32_t>{0, 65538}));
  frame->SendMessage(kMsgFrameSetting, 15, kAllCells);
  EXPECT_TRUE(chart->selected.empty());
  // Remembered panel states.
  frame->SendMessage(kMsgFrameSetting, 13, 1);
  EXPECT_EQ(frame->RememberedPanelState(13), 1);
}

TEST_F(MainFrameCoordination, QueriesAndRoutingWithoutAndWithPanels) {
  EXPECT_EQ(frame->SendMessage(kMsgQueryActiveGlyph, 0, 0), -1);
  EXPECT_EQ(frame->SendMessage(kMsgQueryCurrentFont), 0);
  EXPECT_EQ(frame->SendMessage(kMsgFontChanged, WPARAM(-1), 0), 0);  // no font: nothing
  const struct {
    WPARAM question;
    LRESULT withoutPanels;
  } noPanels[] = {{1, 0}, {2, 0}, {5, -1}, {6, -1}, {9, 0}, {17, -1}, {1005, -1}, {1008, 0}, {1011, 0}, {8, 0}};
  for (const auto& q : noPanels)
    EXPECT_EQ(frame->SendMessage(kMsgFrameQuery, q.question, 0), q.withoutPanels) << q.question;
  EXPECT_EQ(frame->SendMessage(kMsgRouteToPanels, 33000, 0), 0);

  CoordinationPanel* layers = Panel(FMAIN::FramePanel::kLayers, true);
  layers->answer = 2;
  Panel(FMAIN::FramePanel::kVectors, false)->answer = 7;
  EXPECT_EQ(frame->SendMessage(kMsgFrameQuery, 1, 0), 1);
  EXPECT_EQ(frame->SendMessage(kMsgFrameQuery, 2, 0), 0);
  EXPECT_EQ(frame->SendMessage(kMsgFrameQuery, 5, 0), 2);
  EXPECT_EQ(frame->SendMessage(kMsgFrameQuery, 6, 0), 7);

  // The first panel that takes a command keeps it from the others.
  CoordinationPanel* openType = Panel(FMAIN::FramePanel::kOpenTypeDialog, true);
  CoordinationPanel* classes = Panel(FMAIN::FramePanel::kClasses, true);
  CoordinationPanel* coverage = Panel(FMAIN::FramePanel::kCoverageMap, true);
  EXPECT_EQ(frame->SendMessage(kMsgRouteToPanels, 33000, 0), 0);
  EXPECT_EQ(coverage->Count(WM_COMMAND), 1);
  openType->handles = true;
  classes->received.clear();
  EXPECT_EQ(frame->SendMessage(kMsgRouteToPanels, 33000, 0), 1);
  EXPECT_EQ(classes->Count(WM_COMMAND), 0);

  // Setting 22 brings up the collection window for a hidden classes panel,
  // which then selects the class.
  CoordinationPanel* collection = Panel(FMAIN::FramePanel::kCollection, false);
  classes->ShowWindow(0);
  frame->SendMessage(kMsgFrameSetting, 22, 3);
  EXPECT_TRUE(collection->IsWindowVisible());
  EXPECT_EQ(classes->Count(kMsgFrameSetting), 1);
}

TEST_F(MainFrameCoordination, PropertiesPagesFollowTheSelectionKind) {
  AddFont(1, 0, {"A"});
  TestDocumentWindow* w = Window(FrameObjectKind::kGlyphWindow, 0, 0);
  Activate(w);
  // Without the panel the glyph window is asked to show its own.
  frame->SendMessage(kMsgUpdateProperties, 11, 0);
  EXPECT_EQ(w->Count(kMsgUpdateProperties), 1);
  EXPECT_EQ(frame->PropertiesPage(), -1);

  CoordinationPanel* panel = Panel(FMAIN::FramePanel::kProperties, false);
  // Kind 17 while the panel is hidden does nothing.
  frame->SendMessage(kMsgUpdateProperties, 17, 0);
  EXPECT_FALSE(panel->IsWindowVisible());
  EXPECT_EQ(frame->PropertiesPage(), -1);
  const struct {
    int32_t kind;
    int32_t page;
    const char* caption;
  } rows[] = {
      {1, 1, "IDS_PCAP_NODE"},
      {3, 2, "IDS_PCAP_GUIDE"},
      {5, 3, "IDS_PCAP_HINT"},
      // The caption changes with the page only.
      {11, 5, "IDS_PCAP_SELECTION"},
      {20, 7, "IDS_PCAP_VMETRICS"},
      {8, 7, "IDS_PCAP_VMETRICS"},
      {19, 10, "IDS_PCAP_ANCHOR"},
      {23, 13, "IDS_PCAP_LINE"},
      {14, 4, "IDS_PCAP_GLYPH"},
  };
  for (const auto& row : rows) {
    frame->SendMessage(kMsgUpdateProperties, WPARAM(row.kind), 0);
    EXPECT_TRUE(panel->IsWindowVisible()) << row.kind;
    EXPECT_EQ(frame->PropertiesPage(), row.page) << row.kind;
    EXPECT_EQ(frame->PropertiesCaption(), row.caption) << row.kind;
  }
  // A kind without a page hides the panel.
  frame->SendMessage(kMsgUpdateProperties, 18, 0);
  EXPECT_FALSE(panel->IsWindowVisible());
  // Without a current glyph only the glyph page is offered.
  w->glyph = -1;
  frame->SendMessage(kMsgUpdateProperties, 1, 0);
  EXPECT_FALSE(panel->IsWindowVisible());
  frame->SendMessage(kMsgUpdateProperties, 14, 0);
  EXPECT_TRUE(panel->IsWindowVisible());
  EXPECT_EQ(frame->PropertiesPage(), 4);
}

TEST_F(MainFrameCoordination, MastersOfTheWindowsOfOneFontMoveTogetherWhenAsked) {
  AddFont(4, 2, {"A"});
  AddFont(4, 2, {"A"});
  TestDocumentWindow* glyphs = Window(FrameObjectKind::kGlyphWindow, 0, 0);
  TestDocumentWindow* metrics = Window(FrameObjectKind::kMetricsWindow, 0, 0);
  TestDocumentWindow* other = Window(FrameObjectKind::kGlyphWindow, 1, 0);
  Activate(glyphs);
  OPTIONS* options = AfxGetOptions();
  const struct {
    int32_t sync;
    WPARAM fromWindow;
    int active, sameFont, otherFont;
  } rows[] = {
      {1, 1, 0, 1, 0},
      {1, 0, 1, 1, 0},
      {0, 1, 0, 0, 0},
      {0, 0, 1, 0, 0},
  };
  for (const auto& row : rows) {
    options->SyncronizeMasters = row.sync;
    for (TestDocumentWindow* w : {glyphs, metrics, other}) w->log.clear();
    frame->SendMessage(kMsgSetMaster, row.fromWindow, 2);
    EXPECT_EQ(glyphs->Count(kMsgSetMaster), row.active) << row.sync << row.fromWindow;
    EXPECT_EQ(metrics->Count(kMsgSetMaster), row.sameFont) << row.sync << row.fromWindow;
    EXPECT_EQ(other->Count(kMsgSetMaster), row.otherFont) << row.sync << row.fromWindow;
  }
  // The weights follow unless the Vectors panel's value is 0 (without the
  // panel it is -1).
  options->SyncronizeMasters = 1;
  CoordinationPanel* vectors = Panel(FMAIN::FramePanel::kVectors, true);
  for (LRESULT value : {LRESULT(0), LRESULT(1)}) {
    vectors->answer = value;
    metrics->log.clear();
    frame->SendMessage(kMsgSetMaster, 1, 3);
    ASSERT_EQ(metrics->Count(kMsgWeightsChanged), value ? 1 : 0);
    if (value) {
      EXPECT_EQ(reinterpret_cast<const WEIGHTVECTOR*>(metrics->log.back().lParam)->count, 4);
    }
  }

  // Next and previous master wrap around.
  options->SyncronizeMasters = 0;
  const struct {
    uint32_t command;
    int32_t from, to;
  } steps[] = {{ID_ACTION_SCROLL_MASTERS, 3, 0},
               {ID_ACTION_SCROLL_MASTERS, 1, 2},
               {ID_ACTION_SCROLL_MASTERS_BACK, 0, 3},
               {ID_ACTION_SCROLL_MASTERS_BACK, 2, 1}};
  for (const auto& step : steps) {
    glyphs->master = step.from;
    glyphs->log.clear();
    Command(step.command);
    ASSERT_EQ(glyphs->Count(kMsgSetMaster), 1);
    EXPECT_EQ(glyphs->log.back().lParam, step.to) << step.from;
  }
  glyphs->master = -1;
  glyphs->log.clear();
  Command(ID_ACTION_SCROLL_MASTERS);
  EXPECT_EQ(glyphs->Count(kMsgSetMaster), 0);

  // A new glyph window from the command opens on the current glyph.
  glyphs->glyph = 0;
  Command(ID_NEW_GLYPHEDIT);
  ASSERT_EQ(TestDocumentWindows().size(), 4u);
  EXPECT_EQ(TestDocumentWindows().back()->fontIndex, 0);
  EXPECT_EQ(TestDocumentWindows().back()->glyph, 0);
  EXPECT_EQ(TestDocumentWindows().back()->style, 0x40CF0000u);
}

TEST_F(MainFrameCoordination, DesignPositionIsWhereTheCurrentFontsFirstWindowBesidesTheChartLooks) {
  double position[kMaxAxes] = {-1, -1, -1, -1};
  const auto ask = [&] { return frame->SendMessage(kMsgFrameQuery, kQueryDesignPosition, LPARAM(position)); };
  EXPECT_EQ(ask(), 0);  // no font
  FONT* font = AddFont(1, 0, {"A"});
  ASSERT_EQ(font->DefineAxis("Weight"), 1);  // two masters, 0 to 1000
  AddFont(1, 0, {"A"});
  WEIGHTVECTOR masterOne(2), instance(2);
  masterOne.SetSingleMaster(1);
  instance.h[0] = 0.25, instance.h[1] = 0.75;
  // Neither the font's own chart nor a window of another font tells.
  TestDocumentWindow* chart = Window(FrameObjectKind::kFontWindow, 0);
  chart->weights = reinterpret_cast<intptr_t>(&masterOne);
  Window(FrameObjectKind::kGlyphWindow, 1)->weights = reinterpret_cast<intptr_t>(&masterOne);
  Activate(chart);
  ASSERT_EQ(TheFontList().current, 0);
  EXPECT_EQ(ask(), 0);
  EXPECT_EQ(position[0], -1);
  // A window of the font that shows no weights answers nothing either.
  TestDocumentWindow* glyphs = Window(FrameObjectKind::kGlyphWindow, 0);
  EXPECT_EQ(ask(), 0);
  glyphs->weights = reinterpret_cast<intptr_t>(&instance);
  EXPECT_EQ(ask(), 1);
  EXPECT_DOUBLE_EQ(position[0], 750);
  EXPECT_EQ(position[1], 0);
  EXPECT_EQ(frame->SendMessage(kMsgFrameQuery, kQueryDesignPosition, 0), 1);
}

TEST_F(MainFrameCoordination, PanelsAndBarsFollowTheActiveWindow) {
  AddFont(4, 2, {"A"});
  AddFont(1, 0, {"A"});
  using P = FMAIN::FramePanel;
  CoordinationPanel* layers = Panel(P::kLayers, false);
  CoordinationPanel* vectors = Panel(P::kVectors, false);
  CoordinationPanel* primitives = Panel(P::kPrimitives, false);
  CoordinationPanel* editLayers = Panel(P::kELayers, false);
  for (WPARAM setting : {11, 12, 13, 19}) frame->SendMessage(kMsgFrameSetting, setting, 1);
  TestDocumentWindow* glyphs = Window(FrameObjectKind::kGlyphWindow, 0, 0);
  TestDocumentWindow* chart = Window(FrameObjectKind::kFontWindow, 0);
  TestDocumentWindow* single = Window(FrameObjectKind::kGlyphWindow, 1, 0);
  glyphs->master = 2;
  const struct {
    TestDocumentWindow* window;
    bool layers, vectors, primitives, editLayers;
  } rows[] = {
      {glyphs, true, true, true, true},
      {chart, false, true, false, false},     // no Layers panel for a font window
      {single, false, false, true, true},     // one master: no Layers or Vectors
      {nullptr, false, false, false, false},  // no document window left
  };
  for (const auto& row : rows) {
    if (row.window)
      Activate(row.window);
    else
      frame->SendMessage(kMsgActiveWindowChanged, 1, 0);
    const int32_t kind = row.window ? row.window->kind : 0;
    EXPECT_EQ(layers->IsWindowVisible(), row.layers) << kind;
    EXPECT_EQ(vectors->IsWindowVisible(), row.vectors) << kind;
    EXPECT_EQ(primitives->IsWindowVisible(), row.primitives) << kind;
    EXPECT_EQ(editLayers->IsWindowVisible(), row.editLayers) << kind;
  }
  // The Layers panel took the glyph window's master.
  EXPECT_GE(layers->Count(kMsgSetMaster), 1);

  // "HideToolbars": the edit bar closes with the last document window and
  // comes back with a glyph window; the paint bar, closed before, stays so.
  AfxGetOptions()->HideToolbars = 1;
  Activate(glyphs);
  CToolbarManager* bars = AfxGetToolbarManager();
  bars->ShowToolbar(nullptr, 26037, 128, true, 0);
  frame->SendMessage(kMsgActiveWindowChanged, 1, 0);
  EXPECT_EQ(bars->FindToolbarObject(26037, 0, nullptr), nullptr);
  Activate(chart);
  Activate(glyphs);
  EXPECT_NE(bars->FindToolbarObject(26037, 0, nullptr), nullptr);
  EXPECT_EQ(bars->FindToolbarObject(26040, 0, nullptr), nullptr);
}

// A window's transformation request (its Apply One Action) opens the
// one-action dialog on that window's glyph, and its Transform Range request
// the program editor; the Transformation panel stays as it was.
TEST_F(MainFrameCoordination, AWindowsTransformationRequestOpensTheOneActionDialog) {
  AddFont(1, 0, {"A"});
  TestDocumentWindow* glyphs = Window(FrameObjectKind::kGlyphWindow, 0, 0);
  Activate(glyphs);
  static std::vector<FrameDialogRecord::ONEACTION> runs;
  runs.clear();
  RegisterFrameDialog(FrameDialogKind::kOneAction, [](AFXHost*, FrameDialogRecord& record) {
    if (record.oneAction.mode == FrameDialogRecord::ONEACTION::kRun) runs.push_back(record.oneAction);
    return int32_t(901);
  });
  CoordinationPanel* transformation = Panel(FMAIN::FramePanel::kTransformation, false);
  EXPECT_EQ(frame->SendMessage(kMsgPanelCommand, 2027, -1), 0);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].preset, -1);
  EXPECT_EQ(runs[0].firstCell, -1) << "a glyph window designates its glyph";
  EXPECT_FALSE(transformation->IsWindowVisible());
  EXPECT_FALSE(State(ID_SHOW_TRANSFORMATION).marked);
  RegisterFrameDialog(FrameDialogKind::kOneAction, nullptr);
  // Its Transform Range request runs the program editor on its glyph.
  static int ranges = 0;
  ranges = 0;
  RegisterFrameDialog(FrameDialogKind::kTransformRange, [](AFXHost*, FrameDialogRecord& record) {
    ranges += record.oneAction.glyph >= 0;
    return int32_t(901);
  });
  EXPECT_EQ(frame->SendMessage(kMsgPanelCommand, 2011, -1), 0);
  EXPECT_EQ(ranges, 1);
  RegisterFrameDialog(FrameDialogKind::kTransformRange, nullptr);
}

// Panel commands that reach the font list and the windows: a font made
// elsewhere joins the list as the current one and gets its font window;
// the glyph windows whose glyphs are selected in the active font window
// close, the others stay.
TEST_F(MainFrameCoordination, PanelCommandsAddAFontAndCloseTheSelectedGlyphsWindows) {
  AddFont(1, 0, {"a", "b"});
  auto* made = new FONT(1);
  frame->SendMessage(kMsgPanelCommand, 2017, reinterpret_cast<LPARAM>(made));
  h.Run();
  ASSERT_EQ(TheFontList().Count(), 2);
  EXPECT_EQ(TheFontList().GetFont(1), made);
  EXPECT_EQ(TheFontList().current, 1);
  EXPECT_NE(frame->FindFontWindow(1), nullptr);
  TestDocumentWindow* chart = Window(FrameObjectKind::kFontWindow, 0);
  TestDocumentWindow* onA = Window(FrameObjectKind::kGlyphWindow, 0, 0);
  TestDocumentWindow* onB = Window(FrameObjectKind::kGlyphWindow, 0, 1);
  TestDocumentWindow* otherFont = Window(FrameObjectKind::kGlyphWindow, 1, 0);
  chart->selected = {0};
  Activate(chart);
  frame->SendMessage(kMsgPanelCommand, 2049, 0);
  h.Run();
  const std::vector<TestDocumentWindow*>& open = TestDocumentWindows();
  auto isOpen = [&](TestDocumentWindow* w) { return std::find(open.begin(), open.end(), w) != open.end(); };
  EXPECT_FALSE(isOpen(onA));
  EXPECT_TRUE(isOpen(onB));
  EXPECT_TRUE(isOpen(otherFont));
  EXPECT_TRUE(isOpen(chart));
}

}  // namespace
