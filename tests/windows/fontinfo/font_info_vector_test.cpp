// Font Info's design position page on the two-master font that Blend
// Fonts makes of Nimbus Sans Regular and Bold, with two named instances,
// no document window open: the page shows the font's position and its
// instances; an instance is added at the position, renamed (40 characters
// keep 31), deleted and previewed, which moves the page; taking the
// position of a window when no window shows the font changes nothing;
// leaving the page stores the position. A font of one master has no such
// page.
#include "windows/fontinfo/font_info_vector.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/dialogs.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "platform/kit/l_pane.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/nimbus_blend.h"
#include "support/pane_points.h"
#include "windows/dialogs/instances_dlg.h"
#include "windows/fontinfo/font_info_dlg.h"

namespace {

constexpr int32_t kVectorPagePosition = 34;

class FontInfoVectorPage : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    MainFrameTestWith<FMAIN>::SetUp();
    RegisterFontInfoDialog();
    TheFontInfoState() = FONTINFOSTATE();
  }
  // The Nimbus blend with "Light" at 30 % of its axis and an instance
  // without a name at 80 %; false without the URW fonts.
  bool OpenNimbusBlend() {
    font = NewNimbusTwoMasterFont();
    if (!font) return false;
    const MMDESIGN& d = *font->design;
    lo = int32_t(d.map[0][0].design);
    hi = int32_t(d.map[0][d.mapCount[0] - 1].design);
    MMINSTANCE light{}, unnamed{};
    light.position[0] = lo + (hi - lo) * 3 / 10;
    std::strcpy(light.name, "Light");
    unnamed.position[0] = lo + (hi - lo) * 8 / 10;
    font->instances.Append(&light, 1);
    font->instances.Append(&unnamed, 1);
    TheFontList().AddFont(font, (h.dir.path() / "nimbus-mm.kzd").c_str());
    return true;
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    ResetFontList();
  }
  static CTrueTypeDlg* Dialog() {
    for (AFXDialog* d : AfxOpenDialogs())
      if (auto* dialog = dynamic_cast<CTrueTypeDlg*>(d)) return dialog;
    return nullptr;
  }
  static CTTO_Vector* Page() {
    CTrueTypeDlg* d = Dialog();
    return d ? dynamic_cast<CTTO_Vector*>(d->Page(kVectorPagePosition)) : nullptr;
  }
  void ClickIn(AFXDialog* dialog, int32_t id) {
    LPane* pane = dialog ? dialog->FindChildPane(id) : nullptr;
    ASSERT_NE(pane, nullptr);
    ClickPaneMiddle(h, pane);
  }
  FONT* font = nullptr;
  int32_t lo = 0, hi = 0;
  ModalAnswers answers{h};
};

TEST_F(FontInfoVectorPage, InstancesAreAddedRenamedDeletedAndPreviewed) {
  if (!OpenNimbusBlend()) GTEST_SKIP() << "no Nimbus Sans";
  double own[kMaxAxes] = {};
  font->design->WeightsToDesign(font->info.weight_vector, own);
  const int32_t unnamedAt = int32_t(font->instances.data[1].position[0]);
  int32_t rowsGap = -1;
  int32_t shownAxes = -1, start = -1, listed = -1, afterFromWindow = -1;
  std::string unnamedLabel;
  answers.Answer("", {}, "", 0.1, [&] { ASSERT_TRUE(Dialog() && Dialog()->GoToPage(kVectorPagePosition)); });
  answers.Answer("font-info-vector.png", {}, "", 0.2, [&] {
    CTTO_Vector* page = Page();
    ASSERT_NE(page, nullptr);
    shownAxes = page->axisCount;
    rowsGap = page->DlgItemClientRect(1329).top - page->DlgItemClientRect(CTTO_Vector::kFields[0]).bottom;
    start = page->positions[0];
    listed = page->instancesDlg.List().GetItemCount();
    unnamedLabel = page->instancesDlg.List().GetItemText(1, 0).c_str();
    // No window shows the font: nothing is taken.
    ClickIn(page, CTTO_Vector::kFromWindow);
  });
  answers.Answer("", {}, "", 0.3, [&] {
    afterFromWindow = Page()->positions[0];
    ClickIn(&Page()->instancesDlg, CInstancesDlg::kAdd);
  });
  int32_t added = -1, selectedAfterAdd = -1;
  answers.Answer("", {}, "", 0.4, [&] {
    added = font->instances.count;
    selectedAfterAdd = Page()->instancesDlg.Selected();
    ClickIn(&Page()->instancesDlg, CInstancesDlg::kRename);
  });
  const std::string longName = "Semibold Condensed Display Extra Wide 40";  // 40 bytes
  bool editing = false;
  answers.Answer("", {}, "", 0.5, [&] {
    LCustomListCtrl* list = Page()->instancesDlg.List().GetList();
    editing = list->IsEditing();
    // The label editor ends with the typed name, as Return ends it.
    list->CommitEdit(longName);
    list->CloseEdit();
  });
  std::string stored, shown;
  int32_t selectedAfterDelete = -1, countAfterDelete = -1, previewed = -1;
  answers.Answer("", {}, "", 0.6, [&] {
    stored = font->instances.count > 2 ? font->instances.data[2].name : "";
    shown = Page()->instancesDlg.List().GetItemText(2, 0).c_str();
    ClickIn(&Page()->instancesDlg, CInstancesDlg::kDelete);
  });
  answers.Answer("", {}, "", 0.7, [&] {
    countAfterDelete = font->instances.count;
    selectedAfterDelete = Page()->instancesDlg.Selected();
    ClickIn(&Page()->instancesDlg, CInstancesDlg::kPreview);
  });
  answers.Answer("font-info-vector-previewed.png", {}, "", 0.8, [&] {
    previewed = Page()->positions[0];
    ClickIn(Dialog(), 900);
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_FILE_FONTINFO), 0, 0);
  h.Run();

  EXPECT_EQ(shownAxes, 1);
  // The rows the one axis does not use take no room: the sample follows
  // the first row at the layout's spacing.
  EXPECT_EQ(rowsGap, 6);
  EXPECT_EQ(start, int32_t(own[0]));
  EXPECT_EQ(listed, 2);
  char generated[256] = {};
  WEIGHTVECTOR atUnnamed;
  const double unnamedPosition[kMaxAxes] = {double(unnamedAt), 0, 0, 0};
  font->design->GetWeightVector(unnamedPosition, atUnnamed);
  font->design->MakeInstanceName(generated, sizeof generated, nullptr, atUnnamed, " ");
  EXPECT_EQ(unnamedLabel, generated);
  EXPECT_EQ(afterFromWindow, int32_t(own[0]));
  EXPECT_EQ(added, 3);
  EXPECT_EQ(selectedAfterAdd, 2);
  EXPECT_TRUE(editing);
  EXPECT_EQ(stored, longName.substr(0, 31));
  EXPECT_EQ(shown, longName.substr(0, 31));
  // The last of three deleted: the new last is selected.
  EXPECT_EQ(countAfterDelete, 2);
  EXPECT_EQ(selectedAfterDelete, 1);
  EXPECT_EQ(previewed, unnamedAt);
  // OK left the page: the font's weights are those of the instance.
  EXPECT_TRUE(font->info.weight_vector.IsEqual(atUnnamed));
}

TEST_F(FontInfoVectorPage, OnlyAFontOfSeveralMastersHasThePage) {
  if (!OpenNimbusBlend()) GTEST_SKIP() << "no Nimbus Sans";
  auto* single = new FONT(1);
  single->MapCellsByEncoding();
  single->NewGlyph("A", nullptr);
  TheFontList().AddFont(single, (h.dir.path() / "one.kzd").c_str());
  for (const int current : {0, 1}) {
    TheFontList().current = current;
    bool reached = current != 0;
    answers.Answer("", {}, "", 0.1, [&] {
      reached = Dialog() && Dialog()->GoToPage(kVectorPagePosition) && Page() != nullptr;
      ClickIn(Dialog(), 901);
    });
    frame->SendMessage(kMsgCommand | uint32_t(ID_FILE_FONTINFO), 0, 0);
    h.Run();
    EXPECT_EQ(reached, current == 0) << current;
  }
}

}  // namespace
