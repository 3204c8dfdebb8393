// The Properties panel over the program's main frame and a DejaVu Sans
// glyph window: the element a tool makes current picks, fills and shows
// the page; values typed into the page and confirmed with Return change
// the glyph with one undo step and a modified mark, unchanged values with
// none; Escape hides the panel and gives the canvas the keyboard.
#include "windows/glyphwindow/properties/property_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "controls/buttons/combo_box.h"
#include "controls/buttons/spin_box.h"
#include "controls/lists/list_ctrl.h"
#include "framework/settings/options.h"
#include "graphics/color_word.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/ot_glyph_data.h"
#include "model/glyph/seac_data.h"
#include "platform/file_access.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/layout.h"
#include "support/glyph_window_frame.h"
#include "support/modal_answers.h"
#include "support/outline_builder.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/properties/element_pages.h"
#include "windows/glyphwindow/properties/glyph_page.h"
#include "windows/glyphwindow/properties/node_page.h"
#include "windows/glyphwindow/properties/properties_state.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kElement = 0x90000400;
constexpr uint16_t kReturnKey = 36, kEscapeKey = 53;

class PropertiesPanel : public GlyphWindowTestWith<FMAIN> {
 protected:
  // The duplicates box is remembered for every glyph page: each test
  // starts with it clear.
  void SetUp() override {
    ResetPropertiesState();
    GlyphWindowTestWith<FMAIN>::SetUp();
    RegisterPropertyPanel();
  }
  void TearDown() override {
    GlyphWindowTestWith<FMAIN>::TearDown();
    ResetPropertiesState();
  }
  FGEDIT* Open(const char* name) {
    FGEDIT* window = this->OpenDejaVuGlyph(name);
    if (window) window->GetFont()->undo->Clear();
    return window;
  }
  CPropertyFrame* Frame() { return dynamic_cast<CPropertyFrame*>(frame->Panel(FMAIN::FramePanel::kProperties)); }
  CParentProperty* Shown() {
    CPropertyFrame* f = Frame();
    return f && f->panel ? f->panel->current : nullptr;
  }
  // Makes element (kind, value) current as a tool does, and lets the
  // panel follow.
  void Choose(int32_t kind, intptr_t value) {
    frame->SendMessage(kElement, WPARAM(kind), value);
    h.Run();
  }
  // Types `text` over what field `id` of the shown page holds.
  void TypeInto(int32_t id, const std::string& text) {
    CParentProperty* page = Shown();
    ASSERT_NE(page, nullptr);
    LPane* pane = page->FindChildPane(id);
    ASSERT_NE(pane, nullptr) << id;
    LEditText* field = dynamic_cast<LEditText*>(pane);
    if (auto* spin = dynamic_cast<CMESpinBox*>(pane)) field = spin->GetField();
    if (auto* combo = dynamic_cast<LComboBox*>(pane)) field = combo->GetEditPart();
    ASSERT_NE(field, nullptr) << id;
    LCommander::SwitchTarget(field);
    field->SelectAll();
    h.Type(text);
    h.Run();
  }
  std::string FieldText(int32_t id) {
    LPane* pane = Shown() ? Shown()->FindChildPane(id) : nullptr;
    if (auto* spin = dynamic_cast<CMESpinBox*>(pane)) return spin->GetField()->GetText();
    return pane ? pane->GetText() : "";
  }
  void Press(uint16_t key) {
    h.Key(key);
    h.Run();
  }
  void ClickItem(int32_t id) {
    LPane* pane = Shown() ? Shown()->FindChildPane(id) : nullptr;
    ASSERT_NE(pane, nullptr) << id;
    const Point p = PaneGlobalPoint(pane, 5, 5);
    h.Click(p.h, p.v);
    h.Run();
  }
  int32_t Steps(FGEDIT* window) { return window->GetFont()->undo->count; }
  // The screen as it is now, into the folder VX_PROPERTY_SHOTS names (when
  // it is set), to look at a page.
  void Shot(const std::string& name) {
    const char* folder = std::getenv("VX_PROPERTY_SHOTS");
    if (!folder || !*folder) return;
    h.Run();
    h.screen->Screenshot((fs::path(folder) / name).string());
  }
};

TEST_F(PropertiesPanel, ANodeTypedAbsoluteAndRelativeMovesWithOneUndoStepEach) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("H");
  ASSERT_NE(window, nullptr);
  GLYPH* g = window->canvas->glyph;
  ASSERT_GE(g->nodeCount, 4);
  EXPECT_EQ(Frame(), nullptr);
  Choose(1, 2);
  ASSERT_NE(Frame(), nullptr);
  EXPECT_TRUE(Frame()->IsWindowVisible());
  ASSERT_NE(dynamic_cast<CNodeProp*>(Shown()), nullptr);
  const NODE* n = g->GetNode(2);
  const int x = n->X(0, 0, 1), y = n->Y(0, 0, 1);
  EXPECT_EQ(FieldText(1141), std::to_string(x));
  EXPECT_EQ(FieldText(1142), std::to_string(y));
  Shot("node-page.png");

  // Absolute.
  TypeInto(1141, std::to_string(x + 15));
  Press(kReturnKey);
  EXPECT_EQ(g->GetNode(2)->X(0, 0, 1), x + 15);
  EXPECT_EQ(g->GetNode(2)->Y(0, 0, 1), y);
  EXPECT_EQ(Steps(window), 1);
  EXPECT_NE(window->GetFont()->modified, 0);
  // The canvas took the keyboard back; Return again changes nothing.
  Choose(1, 2);
  Press(kReturnKey);
  EXPECT_EQ(Steps(window), 1);

  // Relative to the previous node: the field shows the difference, and a
  // typed difference lands on the previous node's point plus it.
  const NODE* p = g->GetNode(1);
  ClickItem(1169);
  EXPECT_EQ(FieldText(1141), std::to_string(x + 15 - p->X(0, 0, 1)));
  TypeInto(1142, "-7");
  Press(kReturnKey);
  EXPECT_EQ(g->GetNode(2)->Y(0, 0, 1), p->Y(0, 0, 1) - 7);
  EXPECT_EQ(g->GetNode(2)->X(0, 0, 1), x + 15);
  EXPECT_EQ(Steps(window), 2);
  // Typed values are kept within the page's range.
  Choose(1, 2);
  TypeInto(1141, "99999");
  Press(kReturnKey);
  EXPECT_EQ(g->GetNode(2)->X(0, 0, 1), 10000);
}

TEST_F(PropertiesPanel, StepsWrapAroundTheGlyphAndEscapeHidesThePanel) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("O");
  ASSERT_NE(window, nullptr);
  GLYPH* g = window->canvas->glyph;
  Choose(1, 0);
  ClickItem(1704);
  EXPECT_EQ(g->secondNode, g->nodeCount - 1);
  EXPECT_EQ(g->secondKind, 1);
  const NODE* last = g->GetNode(g->nodeCount - 1);
  EXPECT_EQ(FieldText(1141), std::to_string(last->X(0, 0, 1)));
  ClickItem(1705);
  EXPECT_EQ(g->secondNode, 0);
  EXPECT_EQ(Steps(window), 0);

  // A kind without a page hides the panel; the next element brings it back.
  Choose(18, 0);
  EXPECT_FALSE(Frame()->IsWindowVisible());
  Choose(1, 3);
  EXPECT_TRUE(Frame()->IsWindowVisible());
  TypeInto(1141, "5");
  Press(kEscapeKey);
  EXPECT_FALSE(Frame()->IsWindowVisible());
  ASSERT_NE(window->canvas->GetCommander(), nullptr);
  EXPECT_TRUE(window->canvas->GetCommander()->IsTarget());
  EXPECT_EQ(Steps(window), 0);
}

}  // namespace

namespace {

TEST(PropertiesUnicodeList, PiecesAreReadAsHexadecimalWithoutRepeatsOrJunk) {
  const struct {
    const char* text;
    std::vector<uint32_t> values;
  } rows[] = {
      {"41, 0041;42 zz", {0x41, 0x42}},
      {"", {}},
      {"zz;;,", {}},
      {" 1F600 00e9", {0x1F600, 0xE9}},
  };
  for (const auto& row : rows) EXPECT_EQ(ParseUnicodeList(row.text), row.values) << row.text;
  // At most 64 values.
  std::string many;
  for (int i = 1; i <= 70; ++i) many += std::to_string(i) + " ";
  EXPECT_EQ(ParseUnicodeList(many).size(), 64u);
}

TEST_F(PropertiesPanel, TheGlyphPageWritesUnicodeValuesNoteClassAndCarets) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("H");
  ASSERT_NE(window, nullptr);
  GLYPH* g = window->canvas->glyph;
  g->SetAdvance(0, 600);
  Choose(14, 0);
  ASSERT_NE(dynamic_cast<CGlyphProp*>(Shown()), nullptr);
  EXPECT_EQ(FieldText(1156), "H");
  EXPECT_EQ(FieldText(1157), "0048");

  // The page starts collapsed, its editing part hidden and the page only
  // as tall as what shows; button 1013 expands it, the controls below
  // moving down, and collapses it again.
  auto height = [&] {
    SDimension16 size{};
    Shown()->GetPane()->GetFrameSize(size);
    return int32_t(size.height);
  };
  auto top = [&](int32_t id) { return Shown()->FindChildPane(id)->GetFrameLocationInSuper().v; };
  EXPECT_EQ(Shown()->FindChildPane(1799)->GetVisibleState(), triState_Off);
  // The panel's frame follows the page's height (the page asks the main
  // frame, which has the frame refit).
  auto frameHeight = [&] {
    Rect outer;
    Frame()->GetWindowRect(&outer);
    return int32_t(outer.bottom - outer.top);
  };
  const int32_t collapsedHeight = height(), collapsedApply = top(1011), collapsedFrame = frameHeight();
  Shot("glyph-page-collapsed.png");
  ClickItem(1013);
  EXPECT_NE(Shown()->FindChildPane(1799)->GetVisibleState(), triState_Off);
  const int32_t grown = height() - collapsedHeight;
  EXPECT_GT(grown, 60);
  EXPECT_EQ(frameHeight() - collapsedFrame, grown);
  EXPECT_EQ(top(1011) - collapsedApply, grown);
  const int32_t expandedNote = top(1799);
  EXPECT_LT(expandedNote + 40, top(2115)) << "the note lies above the statistics";
  ClickItem(1013);
  EXPECT_EQ(height(), collapsedHeight);
  EXPECT_EQ(top(1011), collapsedApply);
  EXPECT_EQ(frameHeight(), collapsedFrame);
  ClickItem(1013);
  EXPECT_EQ(top(1799), expandedNote) << "the editing part stays where it was";
  EXPECT_EQ(top(1011) - collapsedApply, grown);
  Shot("glyph-page.png");

  // Unchanged values: nothing recorded.
  Press(kReturnKey);
  EXPECT_EQ(Steps(window), 0);

  // Values another glyph uses need the duplicates box.
  ClickItem(1753);
  TypeInto(1157, "41, 0041;42 zz");
  Press(kReturnKey);
  ASSERT_EQ(g->UnicodeCount(), 2);
  EXPECT_EQ(g->GetUnicode(0), 0x41u);
  EXPECT_EQ(g->GetUnicode(1), 0x42u);

  // Ligature with three components on an advance of 600, and a note of
  // two-byte characters cut at a character boundary: one undo step, and
  // the font is marked modified.
  Choose(14, 0);
  window->GetFont()->undo->Clear();
  window->GetFont()->modified = 0;
  LPane* popup = Shown()->FindChildPane(1796);
  ASSERT_NE(popup, nullptr);
  popup->SetValue(3);
  h.Run();
  EXPECT_EQ(FieldText(1797), "2");
  TypeInto(1797, "3");
  TypeInto(1799, "stem é");
  ClickItem(1011);
  ASSERT_NE(g->otdata, nullptr);
  EXPECT_EQ(g->otdata->glyphClass, 2);
  ASSERT_EQ(g->otdata->carets.count, 2);
  EXPECT_EQ(g->otdata->carets.data[0].value, 200);
  EXPECT_EQ(g->otdata->carets.data[1].value, 400);
  ASSERT_NE(g->note, nullptr);
  EXPECT_STREQ(g->note, "stem é");
  EXPECT_EQ(Steps(window), 1);
  EXPECT_NE(window->GetFont()->modified, 0);
}

TEST_F(PropertiesPanel, TheMetricsPageMovesTheOutlineByTheNewLeftSidebearing) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("H");
  ASSERT_NE(window, nullptr);
  GLYPH* g = window->canvas->glyph;
  __RECT<short> box{};
  g->GetBoundingBox(0, &box);
  g->Shift(0, PackShortPoint(30 - box.left, 0));
  const int32_t advance = int32_t(int16_t(g->GetAdvance(0, nullptr) & 0xFFFF));
  const int32_t x0 = g->GetNode(0)->X(0, 0, 1);
  Choose(6, 0);
  EXPECT_EQ(FieldText(1175), "30");
  Shot("metrics-page.png");
  Press(kReturnKey);
  EXPECT_EQ(Steps(window), 0);
  TypeInto(1175, "50");
  // The advance width follows, so the right sidebearing stays.
  EXPECT_EQ(FieldText(1181), std::to_string(advance + 20));
  Press(kReturnKey);
  EXPECT_EQ(g->GetNode(0)->X(0, 0, 1), x0 + 20);
  EXPECT_EQ(int32_t(int16_t(g->GetAdvance(0, nullptr) & 0xFFFF)), advance + 20);
  EXPECT_EQ(Steps(window), 1);
}

// The glyph page measures the sidebearings at the measurement line as the
// canvas draws: an open contour counts only while open contours are filled.
TEST_F(PropertiesPanel, TheGlyphPageMeasuresOpenContoursAsThePreferencesSay) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("H");
  ASSERT_NE(window, nullptr);
  GLYPH* g = window->canvas->glyph;
  g->FreeNodes();
  g->ResetHandle();
  for (auto [header, x, y] : {std::tuple{int(nMOVE), 200, 0},
                              {nLINE, 200, 700},
                              {nLINE, 400, 700},
                              {nLINE, 400, 0},
                              {nLINE, 200, 0},
                              {nMOVE | nOPEN, 50, 100},
                              {nLINE, 150, 400},
                              {nLINE, 50, 600}})
    AddPoint(*g, uint16_t(header), x, y);
  window->GetFont()->measurement = 300;
  OPTIONS* o = AfxGetOptions();
  ASSERT_NE(o, nullptr);
  const int32_t notFilled = o->EditNotFillOpen;
  for (int32_t leaveOut : {1, 0}) {
    SCOPED_TRACE(leaveOut);
    o->EditNotFillOpen = leaveOut;
    Choose(14, 0);
    ASSERT_NE(dynamic_cast<CGlyphProp*>(Shown()), nullptr);
    const int left = std::atoi(FieldText(1984).c_str());
    if (leaveOut)
      EXPECT_EQ(left, 200);
    else
      EXPECT_LT(left, 150);
    EXPECT_EQ(FieldText(1980), "50") << "the bounding box counts every contour";
  }
  o->EditNotFillOpen = notFilled;
}

}  // namespace

namespace {

TEST(PropertiesComponentGlyphs, CompositesUniNamesAndNullGlyphsAreNotOffered) {
  const struct {
    const char* name;
    bool listed;
  } cases[] = {{"o", true},        {"uniform", true}, {"uni004", true},   {"uni0041", false}, {"uniFB01.alt", false},
               {"_part", false},   {"", false},       {".notdef", false}, {".null", false},   {"null", false},
               {"nullified", true}};
  for (const auto& c : cases) {
    GLYPH g(1);
    g.SetName(c.name, false);
    EXPECT_EQ(ListedAsComponentGlyph(&g), c.listed) << c.name;
  }
  GLYPH composite(1);
  composite.SetName("Aacute", false);
  composite.components = new EXARRAY<SEACDATA>;
  *composite.components->GetAt(0) = SEACDATA{};
  EXPECT_FALSE(ListedAsComponentGlyph(&composite));
}

TEST(PropertiesTypedNumbers, AnglesAndScalesReadACommaAsThePoint) {
  double degrees = 0;
  ASSERT_TRUE(ReadAngleText("12,5", &degrees));
  EXPECT_DOUBLE_EQ(degrees, 12.5);
  EXPECT_FALSE(ReadAngleText("steep", &degrees));
  const struct {
    double degrees;
    int16_t slant;
  } slants[] = {{60, 10000}, {45, 10000}, {-90, -10000}, {0, 0}, {12.5, 2217}};
  for (const auto& row : slants) EXPECT_EQ(GuideSlantOfAngle(row.degrees), row.slant) << row.degrees;
  const struct {
    const char* text;
    double percent;
  } scales[] = {{"50,0", 50.0}, {"12.5", 12.5}, {"x", 100.0}, {"5000", 1000.0}, {"-3", 0.0}};
  for (const auto& row : scales) EXPECT_DOUBLE_EQ(ReadPercentText(row.text), row.percent) << row.text;
}

TEST_F(PropertiesPanel, GuideLinkAndComponentPagesStoreWhatIsTypedWithinRange) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("O");
  ASSERT_NE(window, nullptr);
  GLYPH* g = window->canvas->glyph;
  ASSERT_GE(g->nodeCount, 2);
  FONT* font = window->GetFont();

  // A vertical guide at 300: the angle is kept within 45 degrees, and a
  // long name is cut at a character boundary within 31 bytes.
  SHINT guide;
  guide.position = 300;
  guide.width = 0;
  g->GetGuides()->AddGuide(2, &guide);
  Choose(3, 0);
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(FieldText(1162), "300");
  Shot("guide-page.png");
  Press(kReturnKey);
  EXPECT_EQ(Steps(window), 0);
  Choose(3, 0);
  TypeInto(1163, "60");
  TypeInto(2249, "éééééééééééééééé-x");  // 32 bytes of é, then more
  Press(kReturnKey);
  const SHINT& stored = *g->guides->Guides(2)->GetAt(0);
  EXPECT_EQ(stored.width, 10000);
  ASSERT_GT(g->guides->vnames.count, 0);
  EXPECT_STREQ(g->guides->vnames.data[0]->name, "ééééééééééééééé");
  EXPECT_EQ(Steps(window), 1);

  // A horizontal link: a node number past the glyph is brought into it.
  HLINK link;
  link.node1 = 0;
  link.node2 = 1;
  g->GetHints()->AddLink(1, link);
  Choose(12, 0);
  TypeInto(1296, "500");
  Press(kReturnKey);
  EXPECT_EQ(g->hints->Links(1)->GetAt(0)->node2, g->nodeCount - 1);
  EXPECT_EQ(Steps(window), 2);
  // The same pair swapped is no change.
  Choose(12, 0);
  TypeInto(1295, std::to_string(g->nodeCount - 1));
  TypeInto(1296, "0");
  Press(kReturnKey);
  EXPECT_EQ(Steps(window), 2);

  // A component of "o" scaled to 50 % as typed with a comma.
  int o = -1;
  ASSERT_TRUE(font->FindGlyphByName("o", &o, 0));
  SEACDATA part;
  part.index = o;
  if (!g->components) g->components = new EXARRAY<SEACDATA>;
  *g->components->GetAt(g->components->count) = part;
  Choose(10, 0);
  EXPECT_EQ(FieldText(1618), "o");
  // The combo lists the glyphs a component may use, "o" among them.
  auto* combo = dynamic_cast<LComboBox*>(Shown()->FindChildPane(1618));
  ASSERT_NE(combo, nullptr);
  bool listsO = false;
  for (int32_t item = 1; item <= combo->CountItems(); ++item) {
    const std::string text = combo->GetItemText(item);
    EXPECT_NE(text, ".notdef");
    EXPECT_NE(text.rfind("uni", 0) == 0 && text.size() == 7, true) << text;
    listsO |= text == "o" && combo->GetItemData(item) == o;
  }
  EXPECT_TRUE(listsO);
  Shot("component-page.png");
  ClickItem(1011);
  EXPECT_EQ(Steps(window), 2);
  TypeInto(1473, "50,0");
  TypeInto(1618, "nosuchglyph");
  Press(kReturnKey);
  EXPECT_EQ(g->components->GetAt(0)->index, o);
  EXPECT_DOUBLE_EQ(g->components->GetAt(0)->scale[0][0], 1.0);
  Choose(10, 0);
  TypeInto(1473, "50,0");
  Press(kReturnKey);
  EXPECT_DOUBLE_EQ(g->components->GetAt(0)->scale[0][0], 0.5);
  EXPECT_DOUBLE_EQ(g->components->GetAt(0)->scale[0][1], 1.0);
  EXPECT_EQ(Steps(window), 3);

  // The guide's own colour: the colour button is live only with the
  // default colour off, and the guide then takes the colour it shows (blue
  // for a glyph's guide).
  Choose(3, 0);
  EXPECT_EQ(Shown()->FindChildPane(2251)->GetEnabledState(), triState_Off);
  ClickItem(2250);
  EXPECT_NE(Shown()->FindChildPane(2251)->GetEnabledState(), triState_Off);
  EXPECT_EQ(uint32_t(g->guides->vnames.data[0]->number), uint32_t(MakeColorWord(0xFF, 0, 0, 255)));
  EXPECT_EQ(Steps(window), 4);
  Shot("guide-page-colour.png");

  // The colour button drops down its colours and "Other…": the third is
  // orange; "Other…", the last (up from the top), opens the colour dialog,
  // whose Cancel keeps the colour.
  ModalAnswers answers(h);
  answers.Answer("guide-colour-popup.png", {0x7D, 0x7D, 0x7D, 0x24});
  ClickItem(2251);
  EXPECT_EQ(uint32_t(g->guides->vnames.data[0]->number), uint32_t(MakeColorWord(0xFF, 0xFF, 0x80, 0)));
  EXPECT_EQ(Steps(window), 5);
  answers.Answer("guide-colour-other.png", {0x7E, 0x24});
  answers.Answer("guide-colour-dialog.png", {53}, "", 0.8);
  ClickItem(2251);
  EXPECT_EQ(uint32_t(g->guides->vnames.data[0]->number), uint32_t(MakeColorWord(0xFF, 0xFF, 0x80, 0)));
  EXPECT_EQ(Steps(window), 5);
}

}  // namespace

namespace {

TEST_F(PropertiesPanel, TheAnchorsPageMovesAndRenamesTheCurrentAnchorAsOneChange) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("O");
  ASSERT_NE(window, nullptr);
  GLYPH* g = window->canvas->glyph;
  OTANCHOR* top = g->GetOTData()->AddAnchor("top");
  const int32_t index = g->otdata->anchors.count - 1;
  top->positions[0][0] = 100;
  top->positions[0][1] = 700;
  Choose(19, index);
  ASSERT_NE(dynamic_cast<CPropAnchors*>(Shown()), nullptr);
  EXPECT_EQ(FieldText(1164), "100");
  EXPECT_EQ(FieldText(1165), "700");
  Shot("anchors-page.png");
  Press(kReturnKey);
  EXPECT_EQ(Steps(window), 0);
  window->GetFont()->modified = 0;
  TypeInto(1164, "150");
  // A name given in the list longer than the record holds is cut at a
  // character boundary (62 bytes of "é" pairs, then more).
  auto* list = dynamic_cast<LCustomListCtrl*>(Shown()->FindChildPane(1891));
  ASSERT_NE(list, nullptr);
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "é";
  list->SetItemText(index, 0, longName.c_str());
  TypeInto(1165, "710");
  Press(kReturnKey);
  const OTANCHOR& a = g->otdata->anchors.data[index];
  EXPECT_EQ(a.positions[0][0], 150);
  EXPECT_EQ(a.positions[0][1], 710);
  EXPECT_EQ(a.x.value, 150);
  EXPECT_EQ(std::string(a.name), longName.substr(0, 62));
  EXPECT_EQ(Steps(window), 1);
  EXPECT_NE(window->GetFont()->modified, 0);
}

}  // namespace

namespace {

TEST_F(PropertiesPanel, HintBaselineAndLinePagesWriteWhatIsTyped) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("H");
  ASSERT_NE(window, nullptr);
  GLYPH* g = window->canvas->glyph;
  FONT* font = window->GetFont();
  SHINT stem;
  stem.position = 100;
  stem.width = 80;
  g->GetHints()->AddHint(2, &stem);
  const int32_t hint = g->hints->HintCount(2) - 1;
  const int32_t y0 = g->GetNode(0)->Y(0, 0, 1);
  // Each row: the element, what is typed into which field, and what the
  // glyph or font holds afterwards; `steps` counts the undo steps so far.
  const struct {
    int32_t kind;
    intptr_t value;
    int32_t field;
    const char* typed;
    std::function<int32_t()> read;
    int32_t expected;
    int32_t steps;
  } rows[] = {
      {5, hint, 1161, "-80", [&] { return int32_t(g->hints->Hint(2, hint)->width); }, 80, 0},
      {5, hint, 1160, "180", [&] { return int32_t(g->hints->Hint(2, hint)->position); }, 180, 1},
      {8, 0, 1183, "0", [&] { return int32_t(g->GetNode(0)->Y(0, 0, 1)); }, y0, 1},
      {8, 0, 1183, "20", [&] { return int32_t(g->GetNode(0)->Y(0, 0, 1)); }, y0 - 20, 2},
      {23, 4, 1160, "530", [&] { return int32_t(font->masters.masters[0].x_height); }, 530, 2},
  };
  for (const auto& row : rows) {
    Choose(row.kind, row.value);
    // Width -80 from 100 names the same stem from its other edge.
    if (row.field == 1161) TypeInto(1160, "180");
    TypeInto(row.field, row.typed);
    Press(kReturnKey);
    EXPECT_EQ(row.read(), row.expected) << row.kind << " " << row.typed;
    EXPECT_EQ(Steps(window), row.steps) << row.kind << " " << row.typed;
  }
  // A font-level line is marked modified without an undo step.
  EXPECT_NE(font->modified, 0);
}

}  // namespace

namespace {

TEST_F(PropertiesPanel, EveryPageIsMadeFromItsLayout) {
  frame->SendMessage(kElement, kPropShowKind, 0);
  h.Run();
  ASSERT_NE(Frame(), nullptr);
  CPropertyPanel* panel = Frame()->panel;
  for (int32_t page = 1; page <= kPropertyPageCount; ++page) {
    std::string error;
    LayoutNode root;
    std::string text;
    ASSERT_TRUE(vx::ReadWholeFile(FindLayoutFile(ResIDT(panel->Page(page)->resource)), &text)) << page;
    EXPECT_TRUE(ParseLayout(text, root, &error)) << page << ": " << error;
    EXPECT_TRUE(panel->SwitchTo(page, "IDS_PCAP_EMPTY")) << page;
    EXPECT_TRUE(panel->Page(page)->HasWindow()) << page;
  }
}

}  // namespace
