// The classes panel over the program's main frame: it follows the current
// font, and its edits (add, apply, flags, reorder, remove, select, mark)
// go into the font at once; the class files round-trip, a bad file changes
// nothing, a missing glyph is made on request, reset of the kerning
// classes keeps the metrics flags, and import takes one kind. A small
// font with kerning and metrics classes shows each case; DejaVu Sans
// shows the panel over a real font (screenshot when VX_DIALOG_SHOTS is set).
#include "windows/fontdialogs/class_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dialogs/app_dialogs_state.h"
#include "app/fmain.h"
#include "app/frame_objects.h"
#include "base/text_utils.h"
#include "controls/lists/list_ctrl.h"
#include "controls/lists/string_helpers.h"
#include "controls/panels/field_helpers.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/profile_store.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/file_access.h"
#include "platform/kit/l_window.h"
#include "support/app_harness.h"
#include "support/frame_recorders.h"
#include "support/modal_answers.h"
#include "support/open_menu_look.h"
#include "support/pane_points.h"
#include "support/system_fonts.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontwindow/fchart.h"

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kReturn = 36, kEscape = 53;
constexpr uint32_t kShift = 0x200;

// The main frame, with the settings it is sent kept for the test.
class RecordingFrame : public FMAIN {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == kMsgFrameSetting) settings.emplace_back(int32_t(wParam), int32_t(lParam));
    if (message == kMsgFontChanged) fontChanges.emplace_back(int32_t(wParam), int32_t(lParam));
    return FMAIN::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<int32_t, int32_t>> settings, fontChanges;
};

GLYPH* NamedGlyph(const char* name) {
  GLYPH* g = new GLYPH(1);
  g->SetName(name, true);
  g->SetAdvance(0, 500);
  return g;
}

// A font with two kerning classes (the first with its key marked), one
// metrics class with left and width set, and an OpenType class.
FONT* MakeClassFont() {
  FONT* f = new FONT(1);
  f->info.upm = 1000;
  for (const char* name : {"A", "Aacute", "V", "W", "o", "oacute", "period"}) f->AddGlyph(NamedGlyph(name), 0);
  f->AddClass("_A: Aacute A'");
  f->AddClass("_V: V W");
  f->AddClass(".o: o oacute");
  f->AddClass("smcp: A V");
  EXARRAY<CLASSFLAGS> k;
  EXARRAY<CLASSMETRICSFLAGS> m;
  f->GetClassFlags(k);
  f->GetClassMetricsFlags(m);
  k.data[0].left = 1;
  k.data[1].right = 1;
  m.data[2].left = 1;
  m.data[2].width = 1;
  f->SetClassFlags(k);
  f->SetClassMetricsFlags(m);
  f->SetModified(0);
  return f;
}

std::vector<std::string> ClassNames(const FONT* f) {
  std::vector<std::string> names;
  for (int i = 0; i < f->classes.count; ++i) names.push_back(ClassNameOf(f->classes.data[i]));
  return names;
}

// Clicks the middle of a pane of the front window (a modal dialog).
void ClickFrontPane(AppHarness& h, int32_t id) {
  LWindow* window = LWindow::FetchWindowObject(FrontWindow());
  ASSERT_NE(window, nullptr);
  LPane* pane = window->FindPaneByID(id);
  ASSERT_NE(pane, nullptr);
  ClickPaneMiddle(h, pane);
}

class ClassPanel : public MainFrameTestWith<RecordingFrame> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    RegisterFontWindow();
    RegisterFontDialogs();
    CClassDlg::DoNotAsk() = 0;
    MainFrameTestWith<RecordingFrame>::SetUp();
    panel = dynamic_cast<CClassDlg*>(frame->Panel(FMAIN::FramePanel::kClasses));
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<RecordingFrame>::TearDown();
    ResetFrameObjects();
    TheFontList().fontWindowRect = nullptr;
    ResetFontList();
  }
  // The font in the open-font list and a window, with the panel shown.
  FONT* Show(FONT* font, const char* file) {
    TheFontList().AddFont(font, (h.dir.path() / file).c_str());
    TheFontList().SetCurrent(TheFontList().Count() - 1);
    frame->OpenFontWindow();
    h.Run();
    if (!frame->PanelShown(FMAIN::FramePanel::kCollection)) frame->SendMessage(kMsgCommand | 33272, 0, 0);
    h.Run();
    return font;
  }
  std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    for (int32_t r = 0; r < panel->RowCount(); ++r) names.push_back(panel->classList.GetItemText(r, 0).c_str());
    return names;
  }
  void SetText(const std::string& text) { panel->textField.SetWindowText(text.c_str()); }
  ModalAnswers answers{h};
  CClassDlg* panel = nullptr;
};

TEST_F(ClassPanel, FollowsTheCurrentFontAndListsItsClassesByKind) {
  ASSERT_NE(panel, nullptr);
  FONT* font = Show(MakeClassFont(), "classes.vxf");
  EXPECT_EQ(panel->font, font);
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"_A", "_V", ".o", "smcp"}));
  // The first row is current: its glyphs, the key first marked.
  EXPECT_EQ(panel->currentRow, 0);
  EXPECT_EQ(panel->GlyphListGlyphs(), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(panel->keyGlyph, 0);
  EXPECT_STREQ(panel->infoText.c_str(), "2 glyphs in this kerning class");
  EXPECT_STREQ(font->selectedClass, "_A");
  // The filter: kerning classes only, with the narrow flags column.
  struct Case {
    int32_t filter;
    std::vector<std::string> rows;
  };
  for (const Case& c :
       {Case{1, {"_A", "_V"}}, Case{2, {".o"}}, Case{3, {"smcp"}}, Case{0, {"_A", "_V", ".o", "smcp"}}}) {
    CClassDlg::Filter() = c.filter;
    panel->FillClassList(1);
    EXPECT_EQ(RowNames(), c.rows) << c.filter;
  }
  // A second font becomes current: the panel takes it; a font-change
  // notice of another font leaves the panel alone.
  FONT* other = Show(MakeClassFont(), "other.vxf");
  other->ClearClasses();
  frame->SendMessage(kMsgSetFontIndex, 0, 0);
  panel->SendMessage(kMsgSetFontIndex, 1, 1);
  EXPECT_EQ(panel->font, other);
  EXPECT_EQ(panel->RowCount(), 0);
  // A change of another font leaves the panel as it was; one of its own
  // font refills it.
  panel->SetFont(font, 1, 1);
  font->AddClass("liga: period");
  panel->SendMessage(kMsgFontChanged, 1, 2);
  EXPECT_EQ(panel->RowCount(), 4);
  panel->SendMessage(kMsgFontChanged, 0, 2);
  EXPECT_EQ(panel->RowCount(), 5);
  // A closing font is forgotten.
  panel->SendMessage(kMsgCloseFont, 0, 0);
  EXPECT_EQ(panel->font, nullptr);
}

TEST_F(ClassPanel, NewClassNamesAreFreeNamesAndEveryAddReachesTheFont) {
  FONT* font = Show(MakeClassFont(), "classes.vxf");
  font->AddClass("class6: o");  // the name "class%d" gives next
  panel->SetFont(font, 1, 1);
  panel->AddClass(-1, ClassKind::kOpenType);
  panel->AddClass(-1, ClassKind::kMetrics);
  panel->AddClass(-1, ClassKind::kMetrics);
  panel->AddClass(-1, ClassKind::kKerning);
  EXPECT_EQ(ClassNames(font),
            (std::vector<std::string>{"_A", "_V", ".o", "smcp", "class6", "class7", ".mtrx7", ".mtrx8", "_kern9"}));
  EXPECT_TRUE(font->modified);
  EXPECT_EQ(panel->currentRow, 8);
  EXPECT_STREQ(panel->classText.c_str(), "_kern9: ");
  ASSERT_FALSE(frame->fontChanges.empty());
  EXPECT_EQ(frame->fontChanges.back(), (std::pair<int32_t, int32_t>{0, 32}));
  // The flag records follow the classes: the old ones keep theirs.
  EXARRAY<CLASSMETRICSFLAGS> m;
  font->GetClassMetricsFlags(m);
  ASSERT_EQ(m.count, 9);
  EXPECT_EQ(m.data[2].left, 1);
  EXPECT_EQ(m.data[6].left, 0);
  // With Shift, a kerning class named after the glyph: _A and _A1 are taken.
  font->AddClass("_A1: A");
  panel->SetFont(font, 1, 1);
  h.Modifiers(kShift);
  h.Run();
  panel->AddClass(0, ClassKind::kOpenType);
  h.Modifiers(0);
  h.Run();
  EXPECT_EQ(ClassNames(font).back(), "_A2");
  // The add button's menu (title, metrics, OpenType, kerning) adds and
  // reads "Add class" again.
  panel->addButton.SetCheck(4);
  panel->SendMessage(kMsgControlNotify | uint32_t(CClassDlg::kAddButton), 0, 0);
  EXPECT_EQ(ClassNames(font).back(), "_kern12");
  EXPECT_EQ(panel->addButton.GetCheck(), 1);
}

TEST_F(ClassPanel, AppliedTextRepairsTheNameAndAnEmptyTextRemovesTheClass) {
  FONT* font = Show(MakeClassFont(), "classes.vxf");
  panel->SelectClassRow(3);
  SetText("small caps: A V period");
  panel->ApplyClassText(true);
  EXPECT_STREQ(font->classes.data[3], "small_caps: A V period");
  EXPECT_EQ(RowNames()[3], "small_caps");
  EXPECT_EQ(panel->GlyphListGlyphs(), (std::vector<int32_t>{0, 2, 6}));
  EXPECT_TRUE(font->modified);
  // Renaming a kerning class keeps it a kerning class; the key moves.
  panel->SelectClassRow(1);
  SetText("_VW: V W'");
  panel->ApplyClassText(true);
  EXPECT_EQ(panel->keyGlyph, 3);
  char key[64];
  FONT::GetClassKeyGlyphName(key, sizeof key, font->classes.data[1]);
  EXPECT_STREQ(key, "W");
  // An empty text removes the class after the question (Return: Yes).
  SetText("");
  answers.Answer("class_remove.png", {kReturn});
  panel->ApplyClassText(true);
  EXPECT_EQ(ClassNames(font), (std::vector<std::string>{"_A", ".o", "small_caps"}));
  EXPECT_EQ(panel->currentRow, 1);
  EXPECT_STREQ(panel->classText.c_str(), ".o: o oacute");
}

TEST_F(ClassPanel, ReturnAppliesTheTypedTextAndCommandPageDownStepsOn) {
  FONT* font = Show(MakeClassFont(), "classes.vxf");
  panel->SelectClassRow(3);
  panel->textField.SetFocus();
  h.Run();
  SetText("");
  h.Type("liga: period A");
  h.Key(kReturn);
  h.Run();
  EXPECT_STREQ(font->classes.data[3], "liga: period A");
  EXPECT_EQ(RowNames()[3], "liga");
  EXPECT_EQ(panel->GlyphListGlyphs(), (std::vector<int32_t>{6, 0}));
  panel->SelectClassRow(0);
  panel->textField.SetFocus();
  h.Run();
  h.Key(121, 0x100);  // Command-Page Down
  h.Run();
  EXPECT_EQ(panel->currentRow, 1);
  EXPECT_STREQ(panel->classText.c_str(), "_V: V W");
  // A click on the name column sorts the glyphs; the text follows.
  panel->SelectClassRow(0);
  LCLC_Notify column;
  column.w[4] = 0;
  panel->SendMessage(kMsgReflected + ((uint32_t(kLVNColumnClick) & 0xFFF) << 16) + uint32_t(CClassDlg::kGlyphList), 0,
                     reinterpret_cast<LPARAM>(&column));
  EXPECT_STREQ(panel->classText.c_str(), "_A: A' Aacute");
}

TEST_F(ClassPanel, FlagBoxesToggleAndNeverSetAllThreeMetricsFlags) {
  FONT* font = Show(MakeClassFont(), "classes.vxf");
  font->SetModified(0);
  // Kerning: the left box (R-34..R-23) and the right box (R-11..R).
  EXPECT_TRUE(panel->ClickFlags(0, 5));
  EXPECT_TRUE(panel->ClickFlags(0, 30));
  EXPECT_FALSE(panel->ClickFlags(0, 17));  // between the boxes
  EXPECT_FALSE(panel->ClickFlags(3, 5));   // an OpenType class has none
  EXARRAY<CLASSFLAGS> k;
  font->GetClassFlags(k);
  EXPECT_EQ(k.data[0].left, 0);
  EXPECT_EQ(k.data[0].right, 1);
  EXPECT_TRUE(font->modified);
  // Metrics, left and width set: setting right clears left; setting left
  // again (width set) clears right.
  EXPECT_TRUE(panel->ClickFlags(2, 5));
  EXARRAY<CLASSMETRICSFLAGS> m;
  font->GetClassMetricsFlags(m);
  EXPECT_EQ((std::vector<int32_t>{m.data[2].left, m.data[2].width, m.data[2].right}), (std::vector<int32_t>{0, 1, 1}));
  EXPECT_TRUE(panel->ClickFlags(2, 50));
  font->GetClassMetricsFlags(m);
  EXPECT_EQ((std::vector<int32_t>{m.data[2].left, m.data[2].width, m.data[2].right}), (std::vector<int32_t>{1, 1, 0}));
}

// The flags column draws ticked and empty boxes where the clicks land, with
// the kerning and metrics pictures between them and nothing for an OpenType
// class; a mouse click on a box toggles the flag and redraws the box.
TEST_F(ClassPanel, FlagColumnDrawsTheBoxesAndAMouseClickTogglesThem) {
  // Two OpenType classes first, then _A (left on), _V (right on), .o (left
  // and width on) and smcp in rows 2 to 5.
  FONT* font = new FONT(1);
  font->info.upm = 1000;
  for (const char* name : {"A", "V", "W", "o", "oacute"}) font->AddGlyph(NamedGlyph(name), 0);
  for (const char* def : {"liga: A", "ss01: V", "_A: A'", "_V: V W", ".o: o oacute", "smcp: A V"}) font->AddClass(def);
  EXARRAY<CLASSFLAGS> k;
  EXARRAY<CLASSMETRICSFLAGS> m;
  font->GetClassFlags(k);
  font->GetClassMetricsFlags(m);
  k.data[2].left = 1;
  k.data[3].right = 1;
  m.data[4].left = 1;
  m.data[4].width = 1;
  font->SetClassFlags(k);
  font->SetClassMetricsFlags(m);
  Show(font, "flags.vxf");
  h.Run();
  LCustomListCtrl* list = panel->classList.GetList();
  ASSERT_NE(list, nullptr);
  // The global point (dx, dy) inside the 11-pixel square whose left edge is
  // `start` pixels left of the flags cell's right edge in a row.
  auto at = [&](int32_t row, int32_t start, int dx, int dy) {
    Rect cell{};
    EXPECT_TRUE(panel->classList.GetSubItemRect(row, 1, 0, &cell));
    const int top = cell.top + (cell.bottom - cell.top - 11) / 2;
    Point p{int16_t(top + dy), int16_t(cell.right - start + dx)};
    list->PortToGlobalPoint(p);
    return p;
  };
  auto pixel = [&](int32_t row, int32_t start, int dx, int dy) {
    const Point p = at(row, start, dx, dy);
    return h.PixelAt(p.h, p.v) & 0xFFFFFF;
  };
  constexpr uint32_t kWhite = 0xFFFFFF, kBoxFrame = 0x707070, kGround = 0xF0F0F0, kKerning = 0x2654AA,
                     kMetrics = 0x207840;
  // The inside of a box: "ticked" with dark pixels, "empty" all white.
  auto inside = [&](int32_t row, int32_t start) {
    int dark = 0, white = 0;
    for (int y = 1; y < 10; ++y)
      for (int x = 1; x < 10; ++x) {
        const uint32_t v = pixel(row, start, x, y);
        dark += (v & 0xFF) < 0x60;
        white += v == kWhite;
      }
    return dark >= 8 ? "ticked" : white == 81 ? "empty" : "other";
  };
  struct Case {
    int32_t row, start;
    const char* state;
  };
  for (const Case& c : {Case{2, 34, "ticked"}, Case{2, 11, "empty"}, Case{3, 34, "empty"}, Case{3, 11, "ticked"},
                        Case{4, 57, "ticked"}, Case{4, 34, "ticked"}, Case{4, 11, "empty"}}) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " box at R-" << c.start);
    EXPECT_EQ(pixel(c.row, c.start, 0, 5), kBoxFrame);
    EXPECT_STREQ(inside(c.row, c.start), c.state);
  }
  EXPECT_EQ(pixel(2, 22, 5, 5), kKerning);
  EXPECT_EQ(pixel(4, 22, 5, 5), kMetrics);  // the metrics row's right-side picture there
  EXPECT_EQ(pixel(4, 69, 1, 5), kMetrics);
  EXPECT_EQ(pixel(4, 45, 0, 5), kMetrics);
  for (int32_t start : {57, 34, 22, 11}) EXPECT_EQ(pixel(5, start, 5, 7), kGround) << start;
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
    h.screen->Screenshot((fs::path(folder) / "class_panel_flags.png").string());

  // A click on _V's empty left box sets its flag; a click between the
  // boxes changes nothing.
  font->SetModified(0);
  for (const Point p : {at(3, 34, 5, 5), at(3, 22, 5, 5)}) {
    h.Click(p.h, p.v);
    h.Run();
  }
  font->GetClassFlags(k);
  EXPECT_EQ(k.data[3].left, 1);
  EXPECT_EQ(k.data[3].right, 1);
  EXPECT_TRUE(font->modified);
  EXPECT_STREQ(inside(3, 34), "ticked");
  // A click on .o's empty right box: left and width were on, so left goes.
  const Point p = at(4, 11, 5, 5);
  h.Click(p.h, p.v);
  h.Run();
  EXPECT_STREQ(inside(4, 11), "ticked");
  EXPECT_STREQ(inside(4, 57), "empty");
  EXPECT_STREQ(inside(4, 34), "ticked");
}

TEST_F(ClassPanel, ADraggedRowMovesItsClassAndItsFlags) {
  FONT* font = Show(MakeClassFont(), "classes.vxf");
  panel->SelectClassRow(2);  // .o, with its metrics flags
  panel->classList.MoveRow(2, 0);
  h.Run();
  EXPECT_EQ(ClassNames(font), (std::vector<std::string>{".o", "_A", "_V", "smcp"}));
  EXPECT_EQ(RowNames(), (std::vector<std::string>{".o", "_A", "_V", "smcp"}));
  for (int32_t r = 0; r < 4; ++r) EXPECT_EQ(panel->RowClass(r), r);
  EXARRAY<CLASSFLAGS> k;
  EXARRAY<CLASSMETRICSFLAGS> m;
  font->GetClassFlags(k);
  font->GetClassMetricsFlags(m);
  EXPECT_EQ(m.data[0].width, 1);
  EXPECT_EQ(k.data[1].left, 1);
  EXPECT_EQ(k.data[2].right, 1);
  // Downwards: _A after _V.
  panel->SelectClassRow(1);
  panel->classList.MoveRow(1, 3);
  h.Run();
  EXPECT_EQ(ClassNames(font), (std::vector<std::string>{".o", "_V", "_A", "smcp"}));
  font->GetClassFlags(k);
  EXPECT_EQ(k.data[2].left, 1);
  EXPECT_EQ(k.data[1].right, 1);
}

TEST_F(ClassPanel, RemovingRowsKeepsRowsAndClassesInStep) {
  FONT* font = Show(MakeClassFont(), "classes.vxf");
  // Cancel leaves the font as it was.
  panel->SelectClassRow(3);
  answers.Answer("", {kEscape});
  panel->RemoveClass();
  EXPECT_EQ(font->classes.count, 4);
  // The last row goes: the one before it becomes current; "do not ask"
  // ticked is kept.
  answers.Answer("", {kReturn}, "", 0.2, [this] { ClickFrontPane(h, 1759); });
  panel->RemoveClass();
  EXPECT_EQ(ClassNames(font), (std::vector<std::string>{"_A", "_V", ".o"}));
  EXPECT_EQ(panel->currentRow, 2);
  EXPECT_EQ(CClassDlg::DoNotAsk(), 1);
  // The first row goes without a question; the rows below point one lower.
  panel->SelectClassRow(0);
  panel->RemoveClass();
  EXPECT_EQ(ClassNames(font), (std::vector<std::string>{"_V", ".o"}));
  EXPECT_EQ(panel->RowClass(0), 0);
  EXPECT_EQ(panel->RowClass(1), 1);
  EXARRAY<CLASSFLAGS> k;
  font->GetClassFlags(k);
  EXPECT_EQ(k.data[0].right, 1);
  panel->RemoveClass();
  panel->RemoveClass();
  EXPECT_EQ(font->classes.count, 0);
  EXPECT_EQ(panel->currentRow, -1);
  EXPECT_TRUE(panel->GlyphListGlyphs().empty());
  EXPECT_STREQ(font->selectedClass, "");
}

TEST_F(ClassPanel, SelectsAndMarksTheGlyphsOfClasses) {
  FONT* font = Show(MakeClassFont(), "classes.vxf");
  auto* doc = dynamic_cast<FrameDocument*>(GetActiveMDIWindow());
  ASSERT_NE(doc, nullptr);
  doc->SelectGlyphCell(6, false);
  panel->SelectClassRow(1);
  frame->settings.clear();
  panel->SendMessage(kMsgCommand | 33536, 0, 0);  // the current class
  h.Run();
  ASSERT_FALSE(frame->settings.empty());
  EXPECT_EQ(frame->settings.front(), (std::pair<int32_t, int32_t>{kSettingSelectCell, int32_t(kAllCells)}));
  EXPECT_TRUE(doc->IsGlyphCellSelected(2));
  EXPECT_TRUE(doc->IsGlyphCellSelected(3));
  EXPECT_FALSE(doc->IsGlyphCellSelected(6));
  panel->SendMessage(kMsgCommand | 34049, 0, 0);  // every class
  h.Run();
  for (int32_t g : {0, 1, 2, 3, 4, 5}) EXPECT_TRUE(doc->IsGlyphCellSelected(g)) << g;
  EXPECT_FALSE(doc->IsGlyphCellSelected(6));
  // Marking: the glyphs of the list get colour 245; the font is modified.
  font->SetModified(0);
  panel->SendMessage(kMsgCommand | 33537, 0, 0);
  EXPECT_EQ(font->GetGlyph(2)->mark, 245);
  EXPECT_EQ(font->GetGlyph(3)->mark, 245);
  EXPECT_EQ(font->GetGlyph(0)->mark, 0);
  EXPECT_TRUE(font->modified);
}

// A right click on a row of the class list or of the glyph list chooses
// that row and opens the list's own menu there; an item picked with the
// keys runs its command on the panel. Each case starts from the fixture
// font with the class _V current.
TEST_F(ClassPanel, ARightClickOnEitherListOpensItsMenuAndTheItemsRunTheirCommands) {
  constexpr uint16_t kDown = 125;
  using Kind = vx::display::InputEvent::Kind;
  struct Case {
    const char* item;
    bool classList;
    int32_t row;                       // the row clicked
    int downs;                         // Down presses to the item (greyed items and separators are passed over)
    std::vector<std::string> classes;  // the font's classes afterwards
    std::vector<int32_t> selected;     // the glyphs selected in the font window (none: not checked)
    int32_t style;                     // the glyph list's view afterwards
    bool bothGlyphs = false;           // both glyph rows selected before the click
  };
  const std::vector<std::string> fixture = {"_A: Aacute A'", "_V: V W", ".o: o oacute", "smcp: A V"};
  const Case cases[] = {
      {"Add Class", true, 2, 1, {"_A: Aacute A'", "_V: V W", ".o: o oacute", "smcp: A V", "class5: "}, {}, 1},
      {"Remove Class", true, 0, 2, {"_V: V W", ".o: o oacute", "smcp: A V"}, {}, 1},
      {"Select Glyphs of the Class (the row clicked)", true, 2, 3, fixture, {4, 5}, 1},
      {"Select Glyphs of All Classes", true, 1, 5, fixture, {0, 1, 2, 3, 4, 5}, 1},
      {"Remove Glyphs from Class (the row clicked)",
       false,
       1,
       2,
       {"_A: Aacute A'", "_V: V'", ".o: o oacute", "smcp: A V"},
       {},
       1},
      {"Select Glyphs", false, 0, 3, fixture, {2, 3}, 1},
      {"Large Icons", false, 0, 6, fixture, {}, 0},
      {"Small Icons", false, 0, 7, fixture, {}, 3},
      // Both glyphs selected before the click keep their selection, so
      // Add as Component (one glyph) is greyed and passed over.
      {"Large Icons past a greyed item", false, 0, 5, fixture, {}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    CClassDlg::DoNotAsk() = 1;  // the remove question is not asked
    FONT* font = Show(MakeClassFont(), "classes.vxf");
    auto* doc = dynamic_cast<FrameDocument*>(GetActiveMDIWindow());
    ASSERT_NE(doc, nullptr);
    doc->SelectGlyphCell(6, false);
    panel->glyphList.ModifyStyle(kLCLCViewMask, kLCLCReportView);
    panel->classList.SetItemState(1, kLCLCSelected, kLCLCSelected);
    h.Run();
    ASSERT_EQ(panel->glyphList.GetItemCount(), 2);
    for (int32_t row = 0; row < 2 && c.bothGlyphs; ++row)
      panel->glyphList.SetItemState(row, kLCLCSelected, kLCLCSelected);
    CListCtrl& list = c.classList ? static_cast<CListCtrl&>(panel->classList) : panel->glyphList;
    Rect cell{};
    ASSERT_TRUE(list.GetSubItemRect(c.row, 0, 0, &cell));
    Point p{int16_t((cell.top + cell.bottom) / 2), int16_t(cell.left + 12)};
    list.GetList()->PortToGlobalPoint(p);
    h.Mouse(Kind::kMouseDown, p.h, p.v, 2);
    h.Mouse(Kind::kMouseUp, p.h, p.v, 2);
    for (int i = 0; i < c.downs; ++i) h.Key(kDown);
    h.Key(kReturn);
    h.Run();
    std::vector<std::string> classes;
    for (int i = 0; i < font->classes.count; ++i) classes.push_back(font->classes.data[i]);
    EXPECT_EQ(classes, c.classes);
    for (int32_t g = 0; g < 7 && !c.selected.empty(); ++g)
      EXPECT_EQ(doc->IsGlyphCellSelected(g), std::find(c.selected.begin(), c.selected.end(), g) != c.selected.end())
          << g;
    EXPECT_EQ(panel->glyphList.GetStyle() & kLCLCViewMask, uint32_t(c.style));
  }
  // Each menu open on the screen, whole (screenshots when VX_DIALOG_SHOTS
  // is set); Escape closes it with nothing run.
  for (const bool classes : {true, false}) {
    const std::string before = panel->font->classes.data[1];
    CListCtrl& list = classes ? static_cast<CListCtrl&>(panel->classList) : panel->glyphList;
    Rect cell{};
    ASSERT_TRUE(list.GetSubItemRect(0, 0, 0, &cell));
    Point p{int16_t((cell.top + cell.bottom) / 2), int16_t(cell.left + 12)};
    list.GetList()->PortToGlobalPoint(p);
    EXPECT_TRUE(LookAtOpenMenu(h, classes ? "class_panel_class_list_menu.png" : "class_panel_glyph_list_menu.png", [&] {
      h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v, 2);
      h.Mouse(vx::display::InputEvent::kMouseUp, p.h, p.v, 2);
      h.Run();
    }));
    EXPECT_EQ(panel->font->classes.data[1], before);
  }
}

TEST_F(ClassPanel, TheFrameClosesHiddenTellsTheMainFrameAndTheListWidthIsKept) {
  Show(MakeClassFont(), "classes.vxf");
  AFXHost* collect = frame->Panel(FMAIN::FramePanel::kCollection);
  ASSERT_TRUE(collect->IsWindowVisible());
  frame->settings.clear();
  collect->SendMessage(WM_CLOSE, 0, 0);
  EXPECT_FALSE(collect->IsWindowVisible());
  EXPECT_EQ(frame->settings, (std::vector<std::pair<int32_t, int32_t>>{{20, 0}}));
  panel->listWidth = 211;
  panel->StoreListWidth();
  EXPECT_EQ(AfxGetProfileStore()->GetInt("General", "ClassListWidth", 0), 211);
  panel->listWidth = 100;
  panel->RestoreListWidth();
  EXPECT_EQ(panel->listWidth, 211);
}

TEST_F(ClassPanel, TheSplitterBarsMoveTheListsWithinTheirLimitsAndTheWidthIsKept) {
  Show(MakeClassFont(), "classes.vxf");
  h.Run();
  ASSERT_NE(panel->listBar.GetPane(), nullptr);
  ASSERT_NE(panel->textBar.GetPane(), nullptr);
  auto place = [this](AFXHost& host) {
    Rect r{};
    host.GetWindowRect(&r);
    panel->ScreenToClientRect(&r);
    return r;
  };
  // A press on the middle of a bar, a move by (dx, dy) and the release
  // there, through the screen's mouse.
  auto drag = [this](CSplitterBar& bar, int dx, int dy) {
    Rect r{};
    bar.GetClientRect(&r);
    const Point grab = PaneGlobalPoint(bar.GetPane(), (r.right - r.left) / 2, (r.bottom - r.top) / 2);
    h.Mouse(vx::display::InputEvent::kMouseDown, grab.h, grab.v);
    h.Mouse(vx::display::InputEvent::kMouseMove, grab.h + dx, grab.v + dy);
    h.Mouse(vx::display::InputEvent::kMouseUp, grab.h + dx, grab.v + dy);
    h.Run();
  };
  const Rect list = place(panel->classList), glyphs = place(panel->glyphList), text = place(panel->textField);
  const int32_t width = list.right - list.left;
  // The list bar stands between the class list and the glyph list, the
  // text bar between the glyph list and the class text.
  EXPECT_EQ(place(panel->listBar).left, list.right);
  EXPECT_GE(place(panel->textBar).top, glyphs.bottom);
  EXPECT_LE(place(panel->textBar).bottom, text.top);

  // Sideways: the class list and the filter box widen, the glyph list and
  // the class text start 3 pixels right of it, the name column follows,
  // and the new width is what the panel stores.
  ASSERT_NE(panel->classList.GetList(), nullptr);
  const int32_t nameColumn = panel->classList.GetList()->GetColWidth(1);
  drag(panel->listBar, 40, 0);
  Rect moved = place(panel->classList);
  EXPECT_EQ(moved.right - moved.left, width + 40);
  EXPECT_EQ(place(panel->filterBox).right, moved.right);
  EXPECT_EQ(place(panel->glyphList).left, moved.right + 3);
  EXPECT_EQ(place(panel->textField).left, moved.right + 3);
  EXPECT_EQ(place(panel->glyphList).right, glyphs.right);
  EXPECT_EQ(panel->classList.GetList()->GetColWidth(1), nameColumn + 40);
  EXPECT_EQ(place(panel->listBar).left, moved.right);
  panel->StoreListWidth();
  EXPECT_EQ(AfxGetProfileStore()->GetInt("General", "ClassListWidth", 0), width + 40);
  // Far either way: each side keeps 50 pixels.
  drag(panel->listBar, -1000, 0);
  moved = place(panel->classList);
  EXPECT_EQ(moved.right - moved.left, 50);
  drag(panel->listBar, 2000, 0);
  EXPECT_GE(place(panel->glyphList).right - place(panel->glyphList).left, 50);
  drag(panel->listBar, -2000, 0);
  drag(panel->listBar, width - 50, 0);
  EXPECT_EQ(place(panel->classList).right - place(panel->classList).left, width);

  // Up and down: the glyph list gives height to the class text, the class
  // list keeps its size, and a resize keeps the new share.
  drag(panel->textBar, 0, -30);
  EXPECT_EQ(place(panel->glyphList).bottom, glyphs.bottom - 30);
  EXPECT_LT(place(panel->textField).top, text.top - 25);
  EXPECT_EQ(place(panel->textField).bottom, text.bottom);
  EXPECT_EQ(place(panel->classList).bottom, list.bottom);
  const Rect g = place(panel->glyphList), t = place(panel->textField);
  const double share = double(g.bottom - g.top) / double(t.bottom - g.top);
  Rect client{};
  panel->GetClientRect(&client);
  panel->LayOut(client.right - client.left, client.bottom - client.top + 120);
  const Rect g2 = place(panel->glyphList), t2 = place(panel->textField);
  EXPECT_NEAR(double(g2.bottom - g2.top) / double(t2.bottom - g2.top), share, 0.01);
  panel->LayOut(client.right - client.left, client.bottom - client.top);
  drag(panel->textBar, 0, 1000);
  EXPECT_GE(place(panel->textField).bottom - place(panel->textField).top, 49);
  drag(panel->textBar, 0, -1000);
  EXPECT_GE(place(panel->glyphList).bottom - place(panel->glyphList).top, 49);
  drag(panel->textBar, 0, 40);
  drag(panel->listBar, 30, 0);
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
    h.screen->Screenshot((fs::path(folder) / "class_panel_splitters.png").string());
}

// ---- Class files ----

class ClassFiles : public ClassPanel {
 protected:
  fs::path Write(const char* name, const std::string& bytes) {
    const fs::path path = h.dir.path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(ClassFiles, SavedClassesLoadBackIntoAnotherFontWithTheirFlags) {
  FONT* font = Show(MakeClassFont(), "classes.vxf");
  const fs::path path = h.dir.path() / "all.vxc";
  ASSERT_TRUE(panel->WriteClassFile(path.string()));
  FONT* other = Show(MakeClassFont(), "other.vxf");
  other->ClearClasses();
  other->SetClassFlags(EXARRAY<CLASSFLAGS>());
  other->SetClassMetricsFlags(EXARRAY<CLASSMETRICSFLAGS>());
  panel->SetFont(other, 1, 1);
  panel->LoadClassFile(path.string());
  EXPECT_EQ(ClassNames(other), ClassNames(font));
  for (int i = 0; i < font->classes.count; ++i) EXPECT_STREQ(other->classes.data[i], font->classes.data[i]);
  EXARRAY<CLASSFLAGS> k;
  EXARRAY<CLASSMETRICSFLAGS> m;
  other->GetClassFlags(k);
  other->GetClassMetricsFlags(m);
  EXPECT_EQ(k.data[0].left, 1);
  EXPECT_EQ(k.data[1].right, 1);
  EXPECT_EQ(m.data[2].width, 1);
  EXPECT_TRUE(other->modified);
  EXPECT_EQ(RowNames(), ClassNames(font));
  // Loaded again with "append" ticked: the font's classes stay and the
  // file's replace those of the same name; unticked, the file's alone.
  other->AddClass("extra: o");
  panel->SetFont(other, 1, 1);
  answers.Answer("class_load.png", {kReturn}, "", 0.2, [this] { ClickFrontPane(h, 1759); });
  panel->LoadClassFile(path.string());
  EXPECT_EQ(ClassNames(other), (std::vector<std::string>{"_A", "_V", ".o", "smcp", "extra"}));
  answers.Answer("", {kReturn});
  panel->LoadClassFile(path.string());
  EXPECT_EQ(ClassNames(other), ClassNames(font));
  // The file is text the readers of the field take as such.
  std::string text;
  ASSERT_TRUE(vx::ReadWholeFile(path, &text));
  EXPECT_EQ(text.rfind("%%VELTRAX CLASSES\n", 0), 0u);
  EXPECT_NE(text.find("%%CLASS _A\n%%GLYPHS Aacute A'\n%%KERNING L 0\n%%END\n"), std::string::npos);
}

TEST_F(ClassFiles, TheMenuCommandsSaveThroughTheFilePanelLoadADroppedFileAndCheck) {
  FONT* font = Show(MakeClassFont(), "classes.vxf");
  SetStoredDirectory(h.dir.path().c_str(), "GlyphClasses");
  FilePanelScript() = [&](LWindow* w) {
    ASSERT_NE(w, nullptr);
    h.Type("mine");
    LPane* save = w->FindPaneByID(900);
    ASSERT_NE(save, nullptr);
    const Point p = PaneGlobalPoint(save, 10, 10);
    h.Click(p.h, p.v);
  };
  TheAppDialogsState().filePanelStarted = RunFilePanelScript;
  frame->SendMessage(kMsgCommand | 33558, 0, 0);
  h.Run();
  TheAppDialogsState().filePanelStarted = nullptr;
  FilePanelScript() = nullptr;
  const fs::path saved = h.dir.path() / "mine.vxc";
  ASSERT_TRUE(fs::exists(saved));
  // A class file dropped on the glyph list of a font without classes.
  FONT* other = Show(MakeClassFont(), "other.vxf");
  other->ClearClasses();
  panel->SetFont(other, 1, 1);
  const std::string path = saved.string();
  panel->SendMessage(kMsgPanelCommand, 2001, reinterpret_cast<LPARAM>(path.c_str()));
  EXPECT_EQ(ClassNames(other), ClassNames(font));
  EXPECT_EQ(RowNames(), ClassNames(font));
  // The check from the menu: the classes stay in their order, the main
  // frame hears of it.
  frame->fontChanges.clear();
  answers.Answer("", {kReturn});
  frame->SendMessage(kMsgCommand | 34051, 0, 0);
  h.Run();
  EXPECT_EQ(ClassNames(other), ClassNames(font));
  ASSERT_FALSE(frame->fontChanges.empty());
  EXPECT_EQ(frame->fontChanges.front(), (std::pair<int32_t, int32_t>{1, 32}));
}

TEST_F(ClassFiles, ABadFileChangesNothingAndSaysSo) {
  FONT* font = Show(MakeClassFont(), "classes.vxf");
  font->SetModified(0);
  const std::string before = font->classes.data[0];
  for (const std::string& bytes :
       {std::string("%%VELTRAX CLASSES\n%%CLASS \xff\xfe\n"), std::string("%%VELTRAX CLASSES\n\0%%CLASS x\n", 30),
        std::string("no classes in here\n")}) {
    const fs::path path = Write("bad.vxc", bytes);
    answers.Answer("class_bad_file.png", {kReturn});  // the error box, or "replace all?"
    answers.Answer("", {kReturn});
    panel->LoadClassFile(path.string());
    answers.Clear();
    EXPECT_EQ(font->classes.count, bytes.rfind("no", 0) == 0 ? 0 : 4);
    if (font->classes.count == 4) {
      EXPECT_EQ(font->classes.data[0], before);
      EXPECT_FALSE(font->modified);
    }
    // A file that is text but no class file empties nothing more.
    if (font->classes.count == 0) break;
  }
  // A file that cannot be read is ignored.
  panel->LoadClassFile((h.dir.path() / "missing.vxc").string());
}

TEST_F(ClassFiles, AGlyphTheFontLacksIsMadeWithMark245OnRequest) {
  FONT* font = Show(MakeClassFont(), "classes.vxf");
  font->ClearClasses();
  panel->SetFont(font, 1, 1);
  const fs::path path = Write("missing.vxc", "%%VELTRAX CLASSES\n\n%%CLASS _B\n%%GLYPHS B' A\n%%KERNING R 0\n%%END\n");
  frame->fontChanges.clear();
  answers.Answer("class_missing_glyphs.png", {kReturn});
  panel->LoadClassFile(path.string());
  GLYPH* made = font->GetGlyphByName("B");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->mark, 245);
  EXPECT_EQ(CClassDlg::CreatedMissing(), 1);
  ASSERT_FALSE(frame->fontChanges.empty());
  EXPECT_EQ(frame->fontChanges.back().second, 2);
  // Cancel keeps the classes as read and makes nothing.
  font->ClearClasses();
  const fs::path second = Write("missing2.vxc", "%%VELTRAX CLASSES\n\n%%CLASS _C\n%%GLYPHS C A\n%%END\n");
  answers.Answer("", {kEscape});
  panel->LoadClassFile(second.string());
  EXPECT_EQ(ClassNames(font), (std::vector<std::string>{"_C"}));
  EXPECT_EQ(font->GetGlyphByName("C"), nullptr);
}

TEST_F(ClassFiles, ResetOfKerningClassesKeepsTheMetricsFlags) {
  FONT* font = Show(MakeClassFont(), "classes.vxf");
  answers.Answer("class_reset.png", {kReturn}, "", 0.2, [this] { ClickFrontPane(h, 1759); });
  panel->ResetClasses();
  EXPECT_EQ(ClassNames(font), (std::vector<std::string>{".o", "smcp"}));
  EXARRAY<CLASSMETRICSFLAGS> m;
  font->GetClassMetricsFlags(m);
  ASSERT_EQ(m.count, 2);
  EXPECT_EQ(m.data[0].left, 1);
  EXPECT_EQ(m.data[0].width, 1);
  EXPECT_EQ(RowNames(), (std::vector<std::string>{".o", "smcp"}));
  answers.Answer("", {kReturn});
  panel->ResetClasses();
  EXPECT_EQ(font->classes.count, 0);
  EXPECT_EQ(panel->RowCount(), 0);
}

TEST_F(ClassFiles, CheckAndImportOfKerningClassesOnly) {
  FONT* font = Show(MakeClassFont(), "classes.vxf");
  // Every glyph exists: no names dialog, the order stays.
  answers.Answer("class_check.png", {kReturn});
  panel->CheckClasses();
  EXPECT_EQ(ClassNames(font), (std::vector<std::string>{"_A", "_V", ".o", "smcp"}));
  EXARRAY<CLASSFLAGS> k;
  font->GetClassFlags(k);
  EXPECT_EQ(k.data[0].left, 1);
  // Import: the other font's kerning classes replace these; the metrics
  // and OpenType classes stay.
  FONT* other = MakeClassFont();
  other->ClearClasses();
  other->AddClass("_o: o' oacute");
  other->AddClass("liga: period");
  TheFontList().AddFont(other, (h.dir.path() / "source.vxf").c_str());
  CClassDlg::ImportChoices()[0] = 1;
  answers.Answer("class_import.png", {kReturn}, "", 0.2, [this] {
    ClickFrontPane(h, 1472);  // OpenType classes off
    ClickFrontPane(h, 1473);  // metrics classes off
  });
  panel->ImportClasses();
  EXPECT_EQ(ClassNames(font), (std::vector<std::string>{".o", "smcp", "_o"}));
  EXPECT_EQ(CClassDlg::ImportChoices()[0], 0);
  EXPECT_EQ(RowNames(), ClassNames(font));
  CClassDlg::ImportChoices()[0] = CClassDlg::ImportChoices()[1] = CClassDlg::ImportChoices()[2] = 1;
}

TEST_F(ClassPanel, ShowsDejaVuSansWithClassesMadeForIt) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_EQ(frame->OpenDocument(kDejaVuSansFile, 1, -1), 1);
  h.Run();
  FONT* font = TheFontList().GetCurrentFont();
  ASSERT_NE(font, nullptr);
  frame->SendMessage(kMsgCommand | 33272, 0, 0);
  h.Run();
  ASSERT_EQ(panel->font, font);
  // DejaVu Sans brings classes of its own; three more are made here.
  const int32_t before = font->classes.count;
  auto addWith = [&](ClassKind kind, const std::string& glyphs) {
    panel->AddClass(-1, kind);
    const int32_t row = panel->currentRow;
    SetText(ClassNameOf(panel->classText.c_str()) + ": " + glyphs);
    panel->ApplyClassText(true);
    return row;
  };
  const int32_t kern =
      addWith(ClassKind::kKerning, "A' Agrave Aacute Acircumflex Atilde Adieresis Aring Amacron Abreve Aogonek");
  addWith(ClassKind::kMetrics, "o' ograve oacute ocircumflex otilde odieresis");
  addWith(ClassKind::kOpenType, "a b c d e f g h i j k l m n o p q r s t u v w x y z");
  EXPECT_EQ(font->classes.count, before + 3);
  EXPECT_EQ(panel->RowCount(), before + 3);
  panel->SelectClassRow(kern);
  EXPECT_EQ(panel->GlyphListGlyphs().size(), 10u);
  ASSERT_GE(panel->keyGlyph, 0);
  EXPECT_STREQ(font->GetGlyph(panel->keyGlyph)->name, "A");
  h.Run();
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
    h.screen->Screenshot((fs::path(folder) / "class_panel_dejavu.png").string());
  // The glyph list's Unicode title fits its column (a heading keeps 4
  // pixels either side of its title).
  ASSERT_NE(panel->glyphList.GetList(), nullptr);
  EXPECT_GE(panel->glyphList.GetList()->GetColWidth(2),
            panel->glyphList.GetStringWidth(GetResString("IDSD_UNICODE")) + 8);
  // The selected class row stands out from the white and the face
  // (236) of the rows: down the name column, right of the names, a row's
  // height of the selection colour (the active one's blue now that a
  // floating panel is active while the program is, grey otherwise: its
  // darkest channel is what tells).
  LCustomListCtrl* classes = panel->classList.GetList();
  ASSERT_NE(classes, nullptr);
  const int32_t nameWidth = classes->GetColWidth(1);
  const Point top = PaneGlobalPoint(classes, nameWidth - 4, 0);
  SDimension16 size;
  classes->GetFrameSize(size);
  int32_t run = 0, longest = 0;
  for (int32_t y = top.v; y < top.v + size.height; ++y) {
    const uint32_t c = h.PixelAt(top.h, y);
    run = std::min({c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF}) <= 0xD8 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_GE(longest, 12);
}

}  // namespace
