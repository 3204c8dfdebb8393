// Generate Instance and Assign Master over the program's main frame, each
// opened by its Font menu command. Generate Instance works on a two-master
// font that Blend Fonts made of Nimbus Sans Regular and Bold: its presets
// are the masters and the named instances, a typed position selects the
// preset it equals, a position beyond the axis turns its field yellow, and
// the new font holds the masters' nodes blended at the chosen position.
// Assign Master fills the chosen master of the current font from another
// open font at the position its rows show. Screenshots go to
// VX_DIALOG_SHOTS when it is set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/dialogs.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_pane.h"
#include "support/app_harness.h"
#include "support/font_fixture.h"
#include "support/mm_design_fixture.h"
#include "support/modal_answers.h"
#include "support/nimbus_blend.h"
#include "support/outline_builder.h"
#include "support/pane_points.h"
#include "windows/dialogs/assign_master_dlg.h"
#include "windows/dialogs/generate_instance_dlg.h"
#include "windows/dialogs/mm_dialogs.h"
#include "windows/fontwindow/fchart.h"

namespace {

constexpr uint16_t kGiKeyReturn = 36, kGiKeyDelete = 51, kGiKeyEscape = 53;
constexpr uint32_t kGiYellow = 0xFFFF00u, kGiWhite = 0xFFFFFFu;

template <class Dialog>
Dialog* GiFront() {
  return AfxOpenDialogs().empty() ? nullptr : dynamic_cast<Dialog*>(AfxOpenDialogs().back());
}

// The nodes of one layer of a glyph blended at the weights.
std::vector<std::vector<double>> GiBlendedNodes(const GLYPH& glyph, const WEIGHTVECTOR& weights) {
  std::vector<std::vector<double>> out;
  const std::vector<std::vector<int>> first = Dump(glyph, 0), second = Dump(glyph, 1);
  for (size_t k = 0; k < first.size(); ++k) {
    std::vector<double> node;
    for (size_t p = 0; p < first[k].size(); ++p)
      node.push_back(p == 0 ? first[k][p] : first[k][p] * weights.h[0] + second[k][p] * weights.h[1]);
    out.push_back(node);
  }
  return out;
}

class InstanceAndMasterDialogs : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    CAssignMasterDlg::ResetChoices();
    RegisterFontWindow();
    RegisterMultipleMasterDialogs();
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    ResetFontList();
    CAssignMasterDlg::ResetChoices();
  }
  // Opened fonts become the current font.
  FONT* Open(FONT* font, const char* file) {
    TheFontList().AddFont(font, (h.dir.path() / file).c_str());
    return font;
  }
  void Command(uint32_t id) {
    frame->SendMessage(kMsgCommand | id, 0, 0);
    h.Run();
  }
  // Types the text into the front dialog's field, as a person replaces it.
  void TypeInto(AFXDialog* dialog, int32_t id, const std::string& text) {
    LPane* field = dialog ? dialog->FindChildPane(id) : nullptr;
    ASSERT_NE(field, nullptr);
    SDimension16 size;
    field->GetFrameSize(size);
    const Point in = PaneGlobalPoint(field, size.width - 4, size.height / 2);
    h.Click(in.h, in.v);
    for (size_t i = 0; i < field->GetText().size(); ++i) h.Key(kGiKeyDelete);
    h.Type(text);
    h.Run();
  }
  // The colour inside a field, right of its digits.
  uint32_t FieldColour(AFXDialog* dialog, int32_t id) {
    UpdateAndPresent();
    LPane* field = dialog->FindChildPane(id);
    SDimension16 size;
    field->GetFrameSize(size);
    const Point p = PaneGlobalPoint(field, size.width - 5, size.height / 2);
    return h.PixelAt(p.h, p.v) & 0xFFFFFF;
  }
  void Choose(AFXDialog* dialog, int32_t popupId, int32_t item) {
    auto* popup = dynamic_cast<LControl*>(dialog->FindChildPane(popupId));
    ASSERT_NE(popup, nullptr);
    popup->SetValue(item + 1);
    h.Run();
  }
  ModalAnswers answers{h};
};

TEST_F(InstanceAndMasterDialogs, GenerateInstanceOfABlendOfNimbusSansHoldsTheBlendedNodes) {
  FONT* blend = NewNimbusTwoMasterFont();
  if (!blend) GTEST_SKIP() << "no Nimbus Sans";
  FONT* mm = Open(blend, "mm.kzd");
  ASSERT_EQ(mm->design->axisCount, 1);
  const double lo = mm->design->map[0][0].design, hi = mm->design->map[0][mm->design->mapCount[0] - 1].design;
  const double semi = std::trunc(lo + (hi - lo) * 0.3);
  MMINSTANCE named{}, unnamed{};
  named.position[0] = semi;
  std::strcpy(named.name, "Semi");
  unnamed.position[0] = hi - 10;
  mm->instances.Append(&named, 1);
  mm->instances.Append(&unnamed, 1);

  std::vector<std::string> items;
  int32_t atMaster = -1, atCustom = -1, atSemi = -1;
  uint32_t outside = 0, inside = 0, barColours[2] = {0, 0};
  std::string semiText;
  answers.Answer("generate-instance.png", {kGiKeyReturn}, "", 0.3, [&] {
    auto* d = GiFront<CGenerateInstanceDlg>();
    ASSERT_NE(d, nullptr);
    auto* presets = dynamic_cast<LPopupButton*>(d->FindChildPane(CGenerateInstanceDlg::kPresets));
    ASSERT_NE(presets, nullptr);
    for (int i = 1; i <= CountMenuItems(presets->GetMacMenuH()); ++i)
      items.push_back(GetMenuItemText(presets->GetMacMenuH(), i));
    // The bar reaches half the axis beyond each end for extrapolation and
    // marks the axis itself: the track is white inside it, grey beyond.
    auto* bar = dynamic_cast<LScrollBar*>(d->FindChildPane(CDesignRows::kBar[0]));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->MarkedLow(), int32_t(lo));
    EXPECT_EQ(bar->MarkedHigh(), int32_t(hi));
    UpdateAndPresent();
    SDimension16 barSize;
    bar->GetFrameSize(barSize);
    const Point beyond = PaneGlobalPoint(bar, 15 + 4, barSize.height / 2);
    const Point within = PaneGlobalPoint(bar, barSize.width / 2, barSize.height / 2);
    barColours[0] = h.PixelAt(beyond.h, beyond.v) & 0xFFFFFF;
    barColours[1] = h.PixelAt(within.h, within.v) & 0xFFFFFF;
    // The second master's position typed: its preset; one more: custom,
    // and outside the axis.
    TypeInto(d, CDesignRows::kField[0], std::to_string(int(hi)));
    atMaster = d->ChosenPreset();
    inside = FieldColour(d, CDesignRows::kField[0]);
    TypeInto(d, CDesignRows::kField[0], std::to_string(int(hi) + 1));
    atCustom = d->ChosenPreset();
    outside = FieldColour(d, CDesignRows::kField[0]);
    const char* folder = std::getenv("VX_DIALOG_SHOTS");
    if (folder && *folder) h.screen->Screenshot(std::string(folder) + "/generate-instance-outside.png");
    Choose(d, CGenerateInstanceDlg::kPresets, 3);
    atSemi = d->ChosenPreset();
    semiText = d->FindChildPane(CDesignRows::kField[0])->GetText();
  });
  Command(ID_ACTION_GENERATEINSTANCE);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_NE(barColours[0], 0xFFFFFFu);  // extrapolation: the track's grey
  EXPECT_EQ(barColours[1], 0xFFFFFFu);  // the axis: white
  EXPECT_EQ(items[0], "Custom position");
  EXPECT_EQ(items[2].rfind("Master: ", 0), 0u) << items[2];
  EXPECT_EQ(items[3], "Semi");
  EXPECT_EQ(items[4].rfind("Instance: ", 0), 0u) << items[4];
  EXPECT_EQ(atMaster, 2);
  EXPECT_EQ(inside, kGiWhite);
  EXPECT_EQ(atCustom, 0);
  EXPECT_EQ(outside, kGiYellow);
  EXPECT_EQ(atSemi, 3);
  EXPECT_EQ(semiText, std::to_string(int(semi)));

  // The new font is the instance at "Semi", named after it, in a window.
  ASSERT_EQ(TheFontList().Count(), 2);
  const FONT* instance = TheFontList().GetFont(1);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->LayerCount(), 1);
  EXPECT_NE(std::string(instance->info.font_name).find("Semi"), std::string::npos) << instance->info.font_name;
  EXPECT_NE(frame->SendMessage(kMsgFrameQuery, kQueryFontWindow, 1), 0);
  WEIGHTVECTOR weights;
  mm->design->GetWeightVector(named.position, weights);
  int compared = 0;
  for (int g = 0; g < mm->GlyphCount(); ++g) {
    const GLYPH* master = mm->GetGlyph(g);
    const GLYPH* made = master && master->name ? instance->GetGlyphByName(master->name) : nullptr;
    if (!made || master->components || master->nodeCount == 0) continue;
    SCOPED_TRACE(master->name);
    const std::vector<std::vector<double>> expected = GiBlendedNodes(*master, weights);
    const std::vector<std::vector<int>> got = Dump(*made, 0);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k)
      for (size_t p = 1; p < got[k].size(); ++p) ASSERT_LE(std::abs(got[k][p] - expected[k][p]), 1.0) << k;
    ++compared;
  }
  EXPECT_GE(compared, 30);
  EXPECT_EQ(mm->LayerCount(), 2);
}

TEST_F(InstanceAndMasterDialogs, AnUnnamedInstanceGivesTheNewFontNoInstanceName) {
  FONT* font = Open(NewTwoMasterFontWithInstances(), "two.kzd");
  StrAssign(&font->info.family_name, "Family");
  std::string name = "unset";
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = GiFront<CGenerateInstanceDlg>();
    ASSERT_NE(d, nullptr);
    // Custom, two masters, "Light", then the unnamed one.
    Choose(d, CGenerateInstanceDlg::kPresets, 4);
    d->OnOK();
    name = d->name;
  });
  Command(ID_ACTION_GENERATEINSTANCE);
  EXPECT_EQ(name, "");
  ASSERT_EQ(TheFontList().Count(), 2);
  // The instance keeps the family's own names.
  EXPECT_STREQ(TheFontList().GetFont(1)->info.family_name, "Family");
}

TEST_F(InstanceAndMasterDialogs, AssignMasterFillsTheChosenMasterAtThePositionShown) {
  // The source first: the target, opened last, is the current font.
  FONT* source = Open(NewTestMMFont(), "source.kzd");
  FONT* target = Open(NewTwoMasterFontWithInstances(), "target.kzd");
  AppendTwoMasterRect(*target, "I", 73, {50, 0, 150, 700}, {50, 0, 250, 700});
  const GLYPH* sourceI = source->GetGlyphByName("I");
  ASSERT_NE(sourceI, nullptr);
  const std::vector<std::vector<int>> masterOneBefore = Dump(*target->GetGlyphByName("I"), 0);

  std::vector<std::string> masters;
  int32_t firstChosen = -1;
  bool mastersEnabled = false, rowShown = false, secondRowShown = true;
  uint32_t outside = 0;
  int32_t lo = 0, hi = 0;
  answers.Answer("assign-master.png", {kGiKeyReturn}, "", 0.3, [&] {
    auto* d = GiFront<CAssignMasterDlg>();
    ASSERT_NE(d, nullptr);
    // The list's first font is chosen at the start: here the source.
    firstChosen = d->source;
    auto* popup = dynamic_cast<LPopupButton*>(d->FindChildPane(CAssignMasterDlg::kMasters));
    for (int i = 1; i <= CountMenuItems(popup->GetMacMenuH()); ++i)
      masters.push_back(GetMenuItemText(popup->GetMacMenuH(), i));
    mastersEnabled = popup->IsEnabled();
    rowShown = d->FindChildPane(CDesignRows::kBar[0])->IsVisible();
    secondRowShown = d->FindChildPane(CDesignRows::kBar[1])->IsVisible();
    d->Rows().AxisRange(0, &lo, &hi);
    TypeInto(d, CDesignRows::kField[0], std::to_string(hi + 50));
    outside = FieldColour(d, CDesignRows::kField[0]);
    TypeInto(d, CDesignRows::kField[0], std::to_string(lo));
    Choose(d, CAssignMasterDlg::kMasters, 1);
    UpdateAndPresent();
    const char* folder = std::getenv("VX_DIALOG_SHOTS");
    if (folder && *folder) h.screen->Screenshot(std::string(folder) + "/assign-master-chosen.png");
  });
  Command(ID_ACTION_ASSIGNMASTER);
  EXPECT_EQ(firstChosen, 0);
  EXPECT_EQ(masters.size(), 2u);
  EXPECT_TRUE(mastersEnabled);
  EXPECT_TRUE(rowShown);
  EXPECT_FALSE(secondRowShown);
  EXPECT_EQ(outside, kGiYellow);
  // The second master took the source's light master (the position typed
  // is the axis's lower end); the first stayed.
  const GLYPH* I = target->GetGlyphByName("I");
  EXPECT_EQ(Dump(*I, 0), masterOneBefore);
  __RECT<short> got, want;
  I->GetBoundingBox(1, &got);
  sourceI->GetBoundingBox(0, &want);
  EXPECT_EQ(std::vector<int>({got.left, got.right, got.top, got.bottom}),
            std::vector<int>({want.left, want.right, want.top, want.bottom}));
}

TEST_F(InstanceAndMasterDialogs, AssignMasterOfASingleMasterTargetAndItsRememberedBoxes) {
  auto* single = new FONT(1);
  single->MapCellsByEncoding();
  single->NewGlyph("I", nullptr);
  Open(single, "one.kzd");
  std::string onlyItem;
  bool enabled = true;
  int32_t matchStartsShown = -1;
  answers.Answer("assign-master-single.png", {kGiKeyReturn}, "", 0.3, [&] {
    auto* d = GiFront<CAssignMasterDlg>();
    ASSERT_NE(d, nullptr);
    auto* popup = dynamic_cast<LPopupButton*>(d->FindChildPane(CAssignMasterDlg::kMasters));
    onlyItem = GetMenuItemText(popup->GetMacMenuH(), 1);
    enabled = popup->IsEnabled();
    auto* box = dynamic_cast<LControl*>(d->FindChildPane(CAssignMasterDlg::kMatchStartsBox));
    matchStartsShown = box->GetValue();
    box->SetValue(0);
  });
  CAssignMasterDlg dialog(frame.get());
  dialog.font = single;
  EXPECT_EQ(dialog.DoModal(), 900);
  EXPECT_EQ(onlyItem, "Single master");
  EXPECT_FALSE(enabled);
  // The match-starts box starts set; cleared, it stays so for the next run.
  EXPECT_EQ(matchStartsShown, 1);
  EXPECT_EQ(dialog.MatchingFlags(), 0u);
  int32_t shownAgain = -1;
  answers.Answer("", {kGiKeyEscape}, "", 0.3, [&] {
    auto* d = GiFront<CAssignMasterDlg>();
    shownAgain = dynamic_cast<LControl*>(d->FindChildPane(CAssignMasterDlg::kMatchStartsBox))->GetValue();
  });
  CAssignMasterDlg again(frame.get());
  again.font = single;
  EXPECT_EQ(again.DoModal(), 901);
  EXPECT_EQ(shownAgain, 0);
}

}  // namespace
