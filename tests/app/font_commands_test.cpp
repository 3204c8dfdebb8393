// The main frame's font-level commands on small fonts: the automatic
// kerning and metrics classes (which glyphs meet in a class, its name and
// sides) and Add Axis, each through its dialog as a person answers it (PNGs
// written when VX_DIALOG_SHOTS names a folder), and the copying behind
// Assign Master.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/app_dialogs_state.h"
#include "app/dialogs/frame_messages.h"
#include "app/dialogs/get_glyph_dialog.h"
#include "app/dialogs/kerning_classes.h"
#include "app/dialogs/master_dialogs.h"
#include "app/fmain.h"
#include "app/font_command_codes.h"
#include "app/frame_codes.h"
#include "app/frame_objects.h"
#include "app/metrics_window_text.h"
#include "base/text_utils.h"
#include "controls/buttons/combo_box.h"
#include "controls/lists/list_ctrl.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "model/glyph/seac_data.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_window.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/outline_builder.h"
#include "support/pane_points.h"
#include "support/test_document_window.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// A one-layer glyph whose outline is the closed polygon.
GLYPH* PolygonGlyph(const char* name, uint32_t unicode, const Points& points, int advance = 600) {
  auto* glyph = new GLYPH(1);
  glyph->SetName(name, false);
  if (unicode) glyph->AddUnicode(unicode);
  glyph->SetAdvance(0, advance);
  for (size_t k = 0; k < points.size(); ++k)
    AddPoint(*glyph, k == 0 ? nMOVE : nLINE, points[k].first, points[k].second);
  return glyph;
}

const Points kBox = {{50, 0}, {450, 0}, {450, 700}, {50, 700}};
// Straight left side, right side leaning out.
const Points kLeaning = {{50, 0}, {300, 0}, {550, 700}, {50, 700}};
// Left side leaning in, straight right side.
const Points kWedge = {{50, 0}, {450, 0}, {450, 700}, {300, 700}};
// Both sides leaning in.
const Points kRoof = {{50, 0}, {550, 0}, {400, 700}, {200, 700}};

struct GlyphSpec {
  const char* name;
  uint32_t unicode;
  const Points* points;
  int advance;
};

// A font of the glyphs, with the heights the generation measures between:
// the band (baseline to cap height) lies within the glyphs' ink, so that
// the sides alone make the profiles.
std::unique_ptr<FONT> ClassFont(const std::vector<GlyphSpec>& glyphs) {
  auto font = std::make_unique<FONT>();
  font->info.upm = 1000;
  MASTERRECORD& heights = font->masters.masters[0];
  heights.ascender = 750;
  heights.descender = -250;
  heights.cap_height = 600;
  heights.x_height = 500;
  for (const GlyphSpec& g : glyphs) font->AddGlyph(PolygonGlyph(g.name, g.unicode, *g.points, g.advance), 0);
  return font;
}

std::set<std::string> Classes(const FONT& font) {
  return std::set<std::string>(font.classes.data, font.classes.data + font.classes.count);
}

// The sides a kerning class is used on: "L" left, "R" right.
std::string KerningSides(const FONT& font, const char* name) {
  EXARRAY<CLASSFLAGS> flags;
  font.GetClassFlags(flags);
  const int c = font.FindClass(name);
  if (c < 0) return "missing";
  return std::string(flags.data[c].left ? "L" : "") + (flags.data[c].right ? "R" : "");
}

TEST(KerningClassGeneration, RunsOfEqualSidesBecomeClasses) {
  AUTOCLASSOPTIONS kerningOnly;
  kerningOnly.metricsClasses = 0;
  AUTOCLASSOPTIONS widths = kerningOnly;
  widths.equalWidths = 1;
  AUTOCLASSOPTIONS noGroups = kerningOnly;
  noGroups.useGroups = 0;
  AUTOCLASSOPTIONS bothSides = kerningOnly;
  bothSides.bothSidesOnly = 1;
  AUTOCLASSOPTIONS metricsOnly;
  metricsOnly.kerningClasses = 0;
  struct Case {
    const char* what;
    std::vector<GlyphSpec> glyphs;
    AUTOCLASSOPTIONS options;
    std::set<std::string> classes;
    std::vector<std::pair<const char*, const char*>> sides;  // kerning class, its sides
  };
  const std::vector<Case> cases = {
      {"alike on both sides: one class, key the shortest name",
       {{"Agrave", 0xC0, &kBox, 600}, {"V", 0x56, &kRoof, 600}, {"Aacute", 0xC1, &kBox, 600}, {"A", 0x41, &kBox, 600}},
       kerningOnly,
       {"_A: A' Aacute Agrave"},
       {{"_A", "LR"}}},
      {"one side alike: a class for that side, the second one numbered",
       {{"B", 0x42, &kBox, 600}, {"D", 0x44, &kLeaning, 600}, {"W", 0x57, &kWedge, 600}},
       kerningOnly,
       {"_B: B' D", "_B1: B' W"},
       {{"_B", "R"}, {"_B1", "L"}}},
      {"both sides only: a one-sided class goes",
       {{"B", 0x42, &kBox, 600}, {"D", 0x44, &kLeaning, 600}, {"W", 0x57, &kWedge, 600}},
       bothSides,
       {},
       {}},
      {"equal widths kept apart", {{"H", 0x48, &kBox, 600}, {"I", 0x49, &kBox, 300}}, widths, {}, {}},
      {"a block of no script joins nothing",
       {{"H", 0x48, &kBox, 600}, {"arrowleft", 0x2190, &kBox, 600}},
       kerningOnly,
       {},
       {}},
      {"scripts apart with groups", {{"A", 0x41, &kBox, 600}, {"afii10017", 0x410, &kBox, 600}}, kerningOnly, {}, {}},
      {"scripts together without groups",
       {{"A", 0x41, &kBox, 600}, {"afii10017", 0x410, &kBox, 600}},
       noGroups,
       {"_A: A' afii10017"},
       {{"_A", "LR"}}},
      {"metrics classes link widths when they agree",
       {{"H", 0x48, &kBox, 600}, {"N", 0x4E, &kBox, 600}, {"V", 0x56, &kRoof, 600}},
       metricsOnly,
       {".H: H' N"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto font = ClassFont(c.glyphs);
    ASSERT_TRUE(GenerateKerningClasses(font.get(), c.options));
    EXPECT_EQ(Classes(*font), c.classes);
    for (const auto& [name, sides] : c.sides) EXPECT_EQ(KerningSides(*font, name), sides) << name;
  }
}

TEST(KerningClassGeneration, MetricsClassWidthFlagFollowsTheAdvances) {
  AUTOCLASSOPTIONS metricsOnly;
  metricsOnly.kerningClasses = 0;
  auto font = ClassFont({{"H", 0x48, &kBox, 600}, {"N", 0x4E, &kBox, 640}});
  ASSERT_TRUE(GenerateKerningClasses(font.get(), metricsOnly));
  ASSERT_EQ(Classes(*font), std::set<std::string>{".H: H' N"});
  EXARRAY<CLASSMETRICSFLAGS> flags;
  font->GetClassMetricsFlags(flags);
  // Different advances: the sidebearings are linked, not the widths.
  EXPECT_EQ(flags.data[0].left, 1);
  EXPECT_EQ(flags.data[0].right, 1);
  EXPECT_EQ(flags.data[0].width, 0);
}

TEST(KerningClassGeneration, ClassNamesAreNumberedUntilOneIsFree) {
  FONT font;
  EXPECT_EQ(MakeClassName(font, '_', "A"), "_A");
  font.AddClass("_A: A' Aacute");
  EXPECT_EQ(MakeClassName(font, '_', "A"), "_A1");
  EXPECT_EQ(MakeClassName(font, '.', "A"), ".A");
  // Past 100 the numbers go on: a taken name is never given again.
  for (int n = 1; n <= 100; ++n) font.AddClass(("_A" + std::to_string(n) + ": A' Agrave").c_str());
  EXPECT_EQ(MakeClassName(font, '_', "A"), "_A101");
}

class FontCommands : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    MainFrameTestWith<FMAIN>::SetUp();
    h.RunFor(0.6);  // past the first housekeeping tick
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFontList();
  }
  // Adds the font to the open fonts and makes it current.
  FONT* Open(std::unique_ptr<FONT> font, const char* name) {
    StrAssign(&font->info.font_name, name);
    FONT* raw = font.release();
    TheFontList().AddFont(raw, nullptr);
    TheFontList().current = TheFontList().Count() - 1;
    return raw;
  }
  ModalAnswers answers{h};
};

TEST_F(FontCommands, GenerateClassesAsksBeforeReplacingAndMarksTheFont) {
  FONT* font = Open(ClassFont({{"A", 0x41, &kBox, 600}, {"Aacute", 0xC1, &kBox, 600}}), "Classes");
  font->AddClass("_Old: A' Aacute");
  font->AddClass("Caps: A Aacute");
  font->modified = 0;
  answers.Answer("auto-classes.png", {36});                   // the options: OK
  answers.Answer("auto-classes-replace.png", {36}, "", 0.5);  // replace the kerning classes: Yes
  frame->SendMessage(kMsgCommand | uint32_t(ID_PREVIEW_GENERATECLASSES), 0, 0);
  EXPECT_EQ(Classes(*font), (std::set<std::string>{".A: A' Aacute", "Caps: A Aacute", "_A: A' Aacute"}));
  EXPECT_NE(font->modified, 0);
}

TEST_F(FontCommands, AddAxisDoublesTheMastersAndIsRefusedAtSixteen) {
  FONT* font = Open(ClassFont({{"A", 0x41, &kBox, 600}}), "Axes");
  answers.Answer("add-axis.png", {36});                    // the dialog: OK with "Weight"
  answers.Answer("add-axis-question.png", {36}, "", 0.5);  // Yes
  frame->SendMessage(kMsgCommand | uint32_t(ID_ACTION_ADDNEWAXIS), 0, 0);
  ASSERT_EQ(font->LayerCount(), 2);
  ASSERT_EQ(font->design->axisCount, 1);
  EXPECT_STREQ(font->design->axes[0]->name, "Weight");
  EXPECT_STREQ(font->design->axes[0]->shortName, "Wt");
  // Up to 16 masters; a fifth axis would need 32.
  for (const char* axis : {"Width", "Optical", "Serif"}) ASSERT_EQ(font->DefineAxis(axis), 1);
  ASSERT_EQ(font->LayerCount(), 16);
  answers.Answer("", {36});
  answers.Answer("", {36}, "", 0.5);
  frame->SendMessage(kMsgCommand | uint32_t(ID_ACTION_ADDNEWAXIS), 0, 0);
  EXPECT_EQ(font->LayerCount(), 16);
  EXPECT_EQ(font->design->axisCount, 4);
  EXPECT_EQ(font->GetGlyph(0)->layers, 16);
}

// The names the font's axes have are not offered; a chosen name gives its
// short name and type, a typed one gets them from the buttons; OK needs
// all three. The axis takes the three texts; with the links box cleared
// the hints stay hints.
TEST_F(FontCommands, AddAxisOffersTheUnusedNamesAndDerivesShortNameAndType) {
  FONT* font = Open(ClassFont({{"A", 0x41, &kBox, 600}}), "Axes");
  ASSERT_EQ(font->DefineAxis("weight"), 1);
  GLYPH* A = font->GetGlyph(0);
  A->hints = new GLYPHHINTS(A->layers);
  const SHINT stem[2] = {SHINT{50, 80}, SHINT{50, 80}};
  A->hints->AddHint(2, stem);
  std::vector<std::string> names;
  std::string firstShort, firstType, typedShort, typedType;
  bool okWithoutShort = true, okAgain = false;
  answers.Answer("add-axis.png", {36}, "", 0.3, [&] {
    auto* d = dynamic_cast<CAddAxisDlg*>(AfxOpenDialogs().back());
    ASSERT_NE(d, nullptr);
    auto* combo = dynamic_cast<LComboBox*>(d->FindChildPane(CAddAxisDlg::kNames));
    ASSERT_NE(combo, nullptr);
    for (int i = 1; i <= combo->CountItems(); ++i) names.push_back(combo->GetItemText(i));
    firstShort = d->shortName;
    firstType = d->axisType;
    // A name typed by hand: the buttons make its short name and type.
    combo->SetText("Contrast");
    d->SendMessage(kMsgTextChanged | uint32_t(CAddAxisDlg::kNames));
    d->SendMessage(kMsgControlNotify | uint32_t(CAddAxisDlg::kShortButton));
    d->SendMessage(kMsgControlNotify | uint32_t(CAddAxisDlg::kTypeButton));
    typedShort = d->shortName;
    typedType = d->axisType;
    d->FindChildPane(CAddAxisDlg::kShortField)->SetText("");
    d->SendMessage(kMsgControlNotify | uint32_t(CAddAxisDlg::kShortField));
    okWithoutShort = d->FindChildPane(900)->IsEnabled();
    d->FindChildPane(CAddAxisDlg::kShortField)->SetText("Cn");
    d->SendMessage(kMsgControlNotify | uint32_t(CAddAxisDlg::kShortField));
    okAgain = d->FindChildPane(900)->IsEnabled();
    d->FindChildPane(CAddAxisDlg::kLinksBox)->SetValue(0);
  });
  static std::string asked;
  asked.clear();
  TheAppDialogsState().messageShown = [](const std::string&, const std::string& question) { asked = question; };
  answers.Answer("", {36}, "", 0.5);  // Yes
  frame->SendMessage(kMsgCommand | uint32_t(ID_ACTION_ADDNEWAXIS), 0, 0);
  TheAppDialogsState().messageShown = nullptr;
  EXPECT_EQ(names, (std::vector<std::string>{"Width", "OpticalSize", "Serif", "Style"}));
  EXPECT_EQ(firstShort, "Wd");
  EXPECT_EQ(firstType, "Width");
  EXPECT_EQ(typedShort, "Co");
  // No type begins with "Contrast": the one chosen stays.
  EXPECT_EQ(typedType, "Width");
  EXPECT_FALSE(okWithoutShort);
  EXPECT_TRUE(okAgain);
  EXPECT_NE(asked.find("Contrast"), std::string::npos) << asked;
  ASSERT_EQ(font->design->axisCount, 2);
  const MMAXIS* added = font->design->axes[1];
  EXPECT_STREQ(added->name, "Contrast");
  EXPECT_STREQ(added->shortName, "Cn");
  EXPECT_STREQ(added->typeName, "Width");
  EXPECT_EQ(font->LayerCount(), 4);
  ASSERT_NE(font->GetGlyph(0)->hints, nullptr);
  EXPECT_EQ(font->GetGlyph(0)->hints->HintCount(2), 1);
}

// Types the text into the front dialog's field, replacing what it shows.
std::function<void()> SetFrontField(int32_t id, std::string text) {
  return [id, text] {
    LWindow* window = LWindow::FetchWindowObject(FrontWindow());
    ASSERT_NE(window, nullptr);
    LPane* field = window->FindPaneByID(id);
    ASSERT_NE(field, nullptr);
    field->SetText(text);
  };
}

// Chooses a row of the front dialog's list, as a click does.
std::function<void()> ChooseFrontListRow(int32_t id, int32_t row) {
  return [id, row] {
    LWindow* window = LWindow::FetchWindowObject(FrontWindow());
    ASSERT_NE(window, nullptr);
    auto* list = dynamic_cast<LCustomListCtrl*>(window->FindPaneByID(id));
    ASSERT_NE(list, nullptr);
    list->GetListSelector()->UnselectAllCells();
    list->GetListSelector()->SelectCell(STableCell(TableIndexT(row) + 1, 1));
  };
}

TEST_F(FontCommands, RemoveAxisAsksAndBlendsAlongIt) {
  FONT* font = Open(ClassFont({{"A", 0x41, &kBox, 600}}), "Masters");
  ASSERT_EQ(font->DefineAxis("Weight"), 1);
  ASSERT_EQ(font->DefineAxis("Width"), 1);
  ASSERT_EQ(font->LayerCount(), 4);
  for (int m = 0; m < 4; ++m) font->GetGlyph(0)->SetAdvance(m, 100 * (m + 1));
  const int lastFirst[4] = {3, 0, 1, 2};
  font->RearrangeMasters(lastFirst);
  // Remove Axis: nothing chosen leaves OK disabled; No keeps the axes;
  // Yes halves the masters, taken at the middle of the axis.
  answers.Answer("remove-axis-none.png", {36});
  answers.Answer("", {53}, "", 0.5);
  frame->SendMessage(kMsgCommand | uint32_t(ID_ACTION_REMOVEAXIS), 0, 0);
  answers.Answer("remove-axis.png", {36}, "", 0.2, ChooseFrontListRow(1303, 0));
  answers.Answer("remove-axis-question.png", {53}, "", 0.5);
  frame->SendMessage(kMsgCommand | uint32_t(ID_ACTION_REMOVEAXIS), 0, 0);
  EXPECT_EQ(font->LayerCount(), 4);
  answers.Answer("", {36}, "", 0.2, ChooseFrontListRow(1303, 0));
  answers.Answer("", {36}, "", 0.5);
  frame->SendMessage(kMsgCommand | uint32_t(ID_ACTION_REMOVEAXIS), 0, 0);
  EXPECT_EQ(font->LayerCount(), 2);
  ASSERT_EQ(font->design->axisCount, 1);
  EXPECT_STREQ(font->design->axes[0]->name, "Width");
  EXPECT_EQ(font->GetGlyph(0)->layers, 2);
  // Advances 400 100 | 200 300 along the removed axis, halfway.
  EXPECT_EQ(font->GetGlyph(0)->GetAdvance(0, nullptr), 250u);
  EXPECT_EQ(font->GetGlyph(0)->GetAdvance(1, nullptr), 250u);
}

// The position on the axis to remove: its middle at first, line and page
// steps that stop at the ends, a typed value kept within the range.
TEST_F(FontCommands, RemoveAxisPositionStaysOnTheAxis) {
  CRemoveAxisDlg none(frame.get());
  EXPECT_EQ(none.GetAxis(), -1);
  EXPECT_EQ(none.GetPosition(), 0.0);
  FONT* font = Open(ClassFont({{"A", 0x41, &kBox, 600}}), "Axes");
  ASSERT_EQ(font->DefineAxis("Weight"), 1);
  ASSERT_EQ(font->DefineAxis("Width"), 1);
  font->design->map[0][1].design = 999;
  CRemoveAxisDlg dialog(frame.get());
  dialog.SetFont(font);
  std::vector<int32_t> seen;
  int32_t barValue = -1;
  answers.Answer("", {36}, "", 0.2, [&] {
    ChooseFrontListRow(1303, 0)();
    seen.push_back(dialog.DesignPosition());
    dialog.Scroll(4, 997);
    dialog.Scroll(3, 0);  // a page towards the maximum stops at it
    seen.push_back(dialog.DesignPosition());
    dialog.Scroll(1, 0);  // a line past the maximum does nothing
    seen.push_back(dialog.DesignPosition());
    dialog.Scroll(2, 0);
    seen.push_back(dialog.DesignPosition());
    ChooseFrontListRow(1303, 1)();
    SetFrontField(1315, "5000")();
    dialog.SendMessage(kMsgControlNotify | 1315u, 0, 0);
    seen.push_back(dialog.DesignPosition());
    barValue = LWindow::FetchWindowObject(FrontWindow())->FindPaneByID(1304)->GetValue();
  });
  EXPECT_EQ(dialog.DoModal(), 900);
  EXPECT_EQ(seen, (std::vector<int32_t>{499, 999, 999, 994, 1000}));
  EXPECT_EQ(barValue, 1000);
  EXPECT_EQ(dialog.GetAxis(), 1);
  EXPECT_DOUBLE_EQ(dialog.GetPosition(), 1.0);
}

// Edit Axes: the fields go into the dialog's copy of the design when
// another axis is chosen and on OK; the font takes the copy over on OK
// only, master names rebuilt from the short names.
TEST_F(FontCommands, EditAxesRenamesOnOkOnly) {
  FONT* font = Open(ClassFont({{"A", 0x41, &kBox, 600}}), "Axes");
  ASSERT_EQ(font->DefineAxis("Weight"), 1);
  ASSERT_EQ(font->DefineAxis("Width"), 1);
  answers.Answer("edit-axes.png", {53}, "", 0.2, SetFrontField(1316, "Boldness"));  // Cancel
  frame->SendMessage(kMsgCommand | uint32_t(ID_ACTION_MODIFYAXENAMES), 0, 0);
  EXPECT_STREQ(font->design->axes[0]->name, "Weight");
  answers.Answer("", {36}, "", 0.2, [] {
    SetFrontField(1316, "Boldness")();
    SetFrontField(1317, "Bd")();
    LWindow::FetchWindowObject(FrontWindow())->FindPaneByID(1321)->SetValue(2);  // the second axis
    SetFrontField(1316, "Wide")();
    SetFrontField(1323, "Stretch")();
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_ACTION_MODIFYAXENAMES), 0, 0);
  EXPECT_STREQ(font->design->axes[0]->name, "Boldness");
  EXPECT_STREQ(font->design->axes[0]->shortName, "Bd");
  EXPECT_STREQ(font->design->axes[1]->name, "Wide");
  EXPECT_STREQ(font->design->axes[1]->typeName, "Stretch");
  EXPECT_EQ(std::string(font->design->masters[0].name).rfind("Bd", 0), 0u) << font->design->masters[0].name;
}

// The type box offers the usual types; an empty name disables Apply and
// Make From Name.
TEST_F(FontCommands, EditAxesOffersTypesAndNeedsAName) {
  FONT* font = Open(ClassFont({{"A", 0x41, &kBox, 600}}), "Axes");
  ASSERT_EQ(font->DefineAxis("Weight"), 1);
  CEditAxisDlg dialog(frame.get());
  dialog.SetFont(font);
  int32_t types = 0;
  std::vector<bool> enabled;
  answers.Answer("edit-axes-types.png", {53}, "", 0.2, [&] {
    LWindow* window = LWindow::FetchWindowObject(FrontWindow());
    if (auto* box = dynamic_cast<LComboBox*>(window->FindPaneByID(1323))) types = box->CountItems();
    for (const char* name : {"", "Boldness"}) {
      SetFrontField(1316, name)();
      dialog.SendMessage(kMsgControlNotify | 1316u, 0, 0);
      for (int32_t id : {1320, 1324}) enabled.push_back(window->FindPaneByID(id)->IsEnabled());
    }
  });
  EXPECT_EQ(dialog.DoModal(), 901);
  EXPECT_EQ(types, 5);
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, true}));
}

// The rectangle's corners in one layer: left, bottom, right, top.
std::vector<int> OutlineBox(const GLYPH& glyph, int layer) {
  __RECT<short> box;
  glyph.GetBoundingBox(layer, &box);
  return {box.left, std::min(box.top, box.bottom), box.right, std::max(box.top, box.bottom)};
}

void AddComponent(GLYPH* glyph, int index, int dx, int dy) {
  if (!glyph->components) glyph->components = new EXARRAY<SEACDATA>(1);
  SEACDATA c;
  c.index = index;
  for (int l = 0; l < 16; ++l) c.shift[l] = uint32_t(uint16_t(dx)) | uint32_t(uint16_t(dy)) << 16;
  glyph->components->Append(&c, 1);
}

TEST_F(FontCommands, AssignMasterScalesTheSourceAndLeavesItAsItWas) {
  auto target = ClassFont({{"A", 0x41, &kBox, 600}, {"acute", 0xB4, &kWedge, 300}, {"Aacute", 0xC1, &kBox, 600}});
  target->DefineAxis("Weight");
  GLYPH* targetAacute = target->GetGlyph(2);
  targetAacute->DeleteNodes(0, targetAacute->nodeCount);
  AddComponent(targetAacute, 0, 0, 0);
  AddComponent(targetAacute, 1, 100, 700);
  auto source = ClassFont({{"acute", 0xB4, &kWedge, 600},
                           {"A", 0x41, &kBox, 1200},
                           {"Aacute", 0xC1, &kBox, 1200},
                           {"B", 0x42, &kBox, 1200}});
  source->info.upm = 2000;
  source->GetGlyph(1)->Transform(0, 2.0, 2.0, 0, 0);
  source->GetGlyph(1)->SetAdvance(0, 1200);
  GLYPH* sourceAacute = source->GetGlyph(2);
  sourceAacute->DeleteNodes(0, sourceAacute->nodeCount);
  AddComponent(sourceAacute, 0, 240, 1500);  // acute first
  AddComponent(sourceAacute, 1, 0, 0);
  FONT* t = Open(std::move(target), "Target");
  FONT* s = Open(std::move(source), "Source");
  s->modified = 0;
  t->modified = 0;
  frame->AssignMasterFrom(t, *s, 1, nullptr, 2);
  // Twice the units per em: the master gets half the coordinates.
  EXPECT_EQ(OutlineBox(*t->GetGlyph(0), 1), (std::vector<int>{50, 0, 450, 700}));
  EXPECT_EQ(OutlineBox(*t->GetGlyph(0), 0), (std::vector<int>{50, 0, 450, 700}));
  EXPECT_EQ(t->GetGlyph(0)->GetAdvance(1, nullptr), 600u);
  EXPECT_NE(t->modified, 0);
  // The composites match after sorting by part names; the target's master
  // takes the source's placements, the source keeps its order.
  ASSERT_EQ(t->GetGlyph(2)->components->count, 2);
  EXPECT_EQ(t->GetGlyph(2)->nodeCount, 0);
  EXPECT_EQ(s->GetGlyph(2)->components->data[0].index, 0);
  EXPECT_EQ(s->GetGlyph(2)->components->data[1].index, 1);
  EXPECT_EQ(s->modified, 0);
  EXPECT_EQ(OutlineBox(*s->GetGlyph(1), 0), (std::vector<int>{100, 0, 900, 1400}));
  const SEACDATA* parts = t->GetGlyph(2)->components->data;
  const int acute = parts[0].index == 1 ? 0 : 1;
  EXPECT_EQ(parts[acute].shift[1], uint32_t(240) | uint32_t(1500) << 16);
  EXPECT_EQ(parts[acute].shift[0], uint32_t(100) | uint32_t(700) << 16);
}

TEST(MetricsWindowText, EachCellKindWritesItsPieces) {
  GLYPH named(1), coded(1);
  named.SetName("Aacute", false);
  coded.SetName("Aacute", false);
  coded.AddUnicode(0xC1);
  struct Case {
    int32_t cellKind;
    bool encoding;
    const GLYPH* glyph;
    uint32_t code;
    std::string piece;
  };
  const Case cases[] = {
      {FONT::ckEncoding, true, &coded, 'A', "A"},
      {FONT::ckEncoding, true, &coded, '/', "//"},
      {FONT::ckEncoding, true, &coded, '\\', "\\\\"},
      {FONT::ckEncoding, true, &coded, 0x100, "/Aacute"},
      {FONT::ckEncoding, false, &coded, 'A', "/Aacute"},
      {FONT::ckUnicodeRange, false, &coded, 'A', "\\00C1"},
      {FONT::ckUnicodeRange, false, &named, 'A', "/Aacute"},
      {FONT::ckCodePage, false, &coded, 0xC1, "\xC3\x81"},
      {FONT::ckCodePage, false, &named, 0xC1, "/Aacute"},
      {FONT::ckCodePage, false, &named, '/', "//"},
      {FONT::ckGlyphIndex, true, &coded, 'A', "/Aacute"},
  };
  for (const Case& c : cases) {
    FONT font(c.encoding ? 1 : 0);
    font.cellKind = c.cellKind;
    EXPECT_EQ(MetricsTextPiece(font, *c.glyph, c.code), c.piece) << c.cellKind << " " << c.code;
  }
}

class NewMetricsWindow : public FontCommands {
 protected:
  void SetUp() override {
    FontCommands::SetUp();
    RegisterTestDocumentWindows();
  }
  void TearDown() override {
    FontCommands::TearDown();
    ResetFrameObjects();
  }
  TestDocumentWindow* Activate(FrameObjectKind kind) {
    auto* w = static_cast<TestDocumentWindow*>(MakeFrameObject(kind, frame.get(), "W", 0));
    w->fontIndex = 0;
    w->ActivateFrame();
    frame->SendMessage(kMsgActiveWindowChanged, 0, reinterpret_cast<LPARAM>(w));
    h.Run();
    return w;
  }
  // A font of the glyphs g0, g1, ... mapped by glyph index.
  FONT* OpenNumbered(int count) {
    auto font = std::make_unique<FONT>();
    for (int i = 0; i < count; ++i) {
      auto* glyph = new GLYPH(1);
      glyph->SetName(("g" + std::to_string(i)).c_str(), false);
      font->AddGlyph(glyph, 0);
    }
    font->MapCellsByIndex();
    return Open(std::move(font), "Numbered");
  }
  std::string NewWindowText() {
    auto* w = static_cast<TestDocumentWindow*>(frame->OnNewMetricsWindow());
    return w ? w->text : "no window";
  }
};

TEST_F(NewMetricsWindow, TakesTheActiveWindowsGlyphs) {
  OpenNumbered(700);
  // No document window: an empty text.
  EXPECT_EQ(NewWindowText(), "");
  // A font window of 600 selected glyphs: the first 512 in cell order.
  TestDocumentWindow* chart = Activate(FrameObjectKind::kFontWindow);
  for (int g = 650; g >= 50; --g)
    if (g % 601 != 0) chart->selected.push_back(g);
  std::string expected;
  for (int g = 50; g < 50 + 512; ++g) expected += "/g" + std::to_string(g);
  EXPECT_EQ(NewWindowText(), expected);
  // A glyph window: its glyph.
  TestDocumentWindow* glyphWindow = Activate(FrameObjectKind::kGlyphWindow);
  glyphWindow->glyph = 7;
  EXPECT_EQ(NewWindowText(), "/g7");
  // Another metrics window: its text.
  TestDocumentWindow* metrics = Activate(FrameObjectKind::kMetricsWindow);
  metrics->text = "Hamburg/g7";
  EXPECT_EQ(NewWindowText(), "Hamburg/g7");
}

TEST_F(FontCommands, ClearUnicodeAsksAndAddGlyphsSplitsTheList) {
  FONT* font = Open(ClassFont({{"A", 0x41, &kBox, 600}, {"B", 0x42, &kBox, 600}}), "Names");
  font->modified = 0;
  answers.Answer("", {53});  // Cancel
  frame->SendMessage(kMsgCommand | uint32_t(ID_SYMBOL_CLEARUNICODE), 0, 0);
  EXPECT_EQ(font->GetGlyph(0)->UnicodeCount(), 1);
  EXPECT_EQ(font->modified, 0);
  answers.Answer("clear-unicode.png", {36});
  frame->SendMessage(kMsgCommand | uint32_t(ID_SYMBOL_CLEARUNICODE), 0, 0);
  EXPECT_EQ(font->GetGlyph(0)->UnicodeCount(), 0);
  EXPECT_EQ(font->GetGlyph(1)->UnicodeCount(), 0);
  EXPECT_NE(font->modified, 0);
  // Three new names; a taken one is left alone while replacing is off.
  // (The dialog itself is a later library's: here it accepts the list.)
  RegisterFrameDialog(FrameDialogKind::kAddGlyphs, [](AFXHost*, FrameDialogRecord& record) {
    return record.answer = record.font == TheFontList().GetCurrentFont() ? 900 : 901;
  });
  frame->AddGlyphs("a;b, c\tA", -1, "");
  RegisterFrameDialog(FrameDialogKind::kAddGlyphs, nullptr);
  ASSERT_EQ(font->GlyphCount(), 5);
  std::vector<std::string> names;
  for (int g = 0; g < font->GlyphCount(); ++g) names.push_back(font->GetGlyph(g)->name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "a", "b", "c"}));
}

TEST_F(NewMetricsWindow, GoToGlyphCreatesWhatTheEntryNames) {
  auto encoded = std::make_unique<FONT>(1);
  encoded->info.upm = 1000;
  encoded->AddGlyph(PolygonGlyph("B", 0x42, kBox), 0);
  encoded->MapCellsByEncoding();
  FONT* font = Open(std::move(encoded), "Encoded");
  TestDocumentWindow* window = Activate(FrameObjectKind::kFontWindow);
  TheAppDialogsState().messageShown = [](const std::string&, const std::string&) {};
  struct Case {
    int32_t mode;
    const char* text;
    const char* name;  // of the glyph made; null: none made
  };
  const Case cases[] = {
      {0, "B", nullptr},     // found, not made
      {3, "41", "A"},        // the name table's name of U+0041
      {1, "300", nullptr},   // made, with a name of its own (below)
      {1, "many", nullptr},  // no number: nothing made
      {0, "Bcustom", "Bcustom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const int before = font->GlyphCount();
    GetGlyphOptions().mode = c.mode;
    GetGlyphOptions().create = 1;
    // The dialog takes its create box from the preferences.
    if (OPTIONS* preferences = AfxGetOptions()) preferences->CreateUnexistingCharacters = 1;
    answers.Answer(c.mode == 3 ? "get-glyph.png" : "", {36}, c.text);
    if (std::string(c.text) == "many") answers.Answer("", {36}, "", 0.5);  // the message
    frame->SendMessage(kMsgCommand | uint32_t(ID_EDIT_FIND), 0, 0);
    if (std::string(c.text) == "B") {
      EXPECT_EQ(font->GlyphCount(), before);
      EXPECT_EQ(window->glyph, 0);
    } else if (std::string(c.text) == "many") {
      EXPECT_EQ(font->GlyphCount(), before);
    } else {
      ASSERT_EQ(font->GlyphCount(), before + 1);
      const GLYPH* made = font->GetGlyph(before);
      EXPECT_EQ(window->glyph, before);
      if (c.name)
        EXPECT_STREQ(made->name, c.name);
      else  // code 300 lies past the encoding: a made-up name
        EXPECT_TRUE(made->name && *made->name);
    }
  }
  ResetAppDialogsState();
}

}  // namespace
