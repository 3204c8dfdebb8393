// Merge Fonts from the menu: the dialog lists the other open fonts and
// keeps its choices for the run; the main frame merges the chosen font's
// glyphs with the dialog's flags, asks before dropping stored layout
// tables, and merges nothing on Cancel, on No, or without a source.
// Assign Mask: the chosen font's glyphs become the masks of the glyphs of
// the same names, all of them or the font window's selection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "app/fmain.h"
#include "app/font_command_codes.h"
#include "app/frame_codes.h"
#include "app/frame_objects.h"
#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/dialogs.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/font/tt_info.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_control.h"
#include "platform/kit/l_window.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/outline_builder.h"
#include "support/pane_points.h"
#include "support/system_fonts.h"
#include "support/test_document_window.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/fontdialogs/source_font_dlgs.h"

namespace {

constexpr uint16_t kMergeReturn = 36, kMergeEscape = 53;

class SourceFontDialogs : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    MainFrameTestWith<FMAIN>::SetUp();
    RegisterFontDialogs();
    ResetFontDialogsState();
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    ResetFontList();
  }
  FONT* Open(const char* name, const std::vector<const char*>& glyphs, bool outlines = false) {
    auto* font = new FONT();
    StrAssign(&font->info.font_name, name);
    for (const char* g : glyphs) {
      auto* glyph = new GLYPH(1);
      glyph->SetName(g, false);
      if (outlines)
        for (auto [type, x, y] : {std::tuple{nMOVE, 50, 0}, {nLINE, 450, 0}, {nLINE, 450, 700}, {nLINE, 50, 700}})
          AddPoint(*glyph, type, x, y);
      font->AddGlyph(glyph, 0);
    }
    font->MapCellsByIndex();
    font->modified = 0;
    TheFontList().AddFont(font, nullptr);
    return font;
  }
  static std::vector<std::string> Names(const FONT& font) {
    std::vector<std::string> names;
    for (int g = 0; g < font.GlyphCount(); ++g) names.push_back(font.GetGlyph(g)->name);
    return names;
  }
  // A font window of the first font, active.
  TestDocumentWindow* ActivateFontWindow() {
    RegisterTestDocumentWindows();
    auto* w = static_cast<TestDocumentWindow*>(MakeFrameObject(FrameObjectKind::kFontWindow, frame.get(), "W", 0));
    w->fontIndex = 0;
    w->ActivateFrame();
    frame->SendMessage(kMsgActiveWindowChanged, 0, reinterpret_cast<LPARAM>(w));
    h.Run();
    return w;
  }
  void Merge() { frame->SendMessage(kMsgCommand | uint32_t(ID_ACTION_MERGEFONTS), 0, 0); }
  // The front dialog's pane.
  static LPane* Pane(int32_t id) {
    LWindow* w = LWindow::FetchWindowObject(FrontWindow());
    return w ? w->FindPaneByID(id) : nullptr;
  }
  ModalAnswers answers{h};
};

TEST_F(SourceFontDialogs, TheChosenFontJoinsTheCurrentOneWithTheDialogsFlags) {
  FONT* target = Open("Target", {"A", "B"});
  FONT* source = Open("Source", {"B", "C"});
  TheFontList().current = 0;
  std::string info;
  int rows = -1;
  answers.Answer("merge-fonts.png", {kMergeEscape}, "", 0.2, [&] {
    rows = int(dynamic_cast<LCustomListCtrl*>(Pane(1792))->GetItemCount());
    info = Pane(1325)->GetText();
  });
  Merge();
  EXPECT_EQ(rows, 1);  // the current font is not listed
  EXPECT_NE(info.find("\"Source\""), std::string::npos) << info;
  EXPECT_EQ(Names(*target), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(target->modified, 0);

  // A taken name: the merged glyph is renamed; the choice stays for the run.
  answers.Answer("", {kMergeReturn}, "", 0.2, [] { Pane(2150)->SetValue(4); });  // 1-based
  Merge();
  ASSERT_EQ(Names(*target), (std::vector<std::string>{"A", "B", "B.001", "C"}));
  EXPECT_NE(target->modified, 0);
  EXPECT_EQ(target->GetGlyph(2)->mark, 80);  // marked as merged
  EXPECT_EQ(Names(*source), (std::vector<std::string>{"B", "C"}));
  int32_t shown = -1;
  answers.Answer("", {kMergeEscape}, "", 0.2, [&] { shown = Pane(2150)->GetValue(); });
  Merge();
  EXPECT_EQ(shown, 4);
  EXPECT_EQ(target->GlyphCount(), 4);
}

TEST_F(SourceFontDialogs, StoredLayoutTablesGoOnlyWhenThePersonAgrees) {
  FONT* target = Open("Target", {"A"});
  Open("Source", {"C"});
  TheFontList().current = 0;
  auto addTable = [&](uint32_t tag) {
    auto* t = new TT_CUSTOM_TABLE();
    t->tag = tag;
    t->SetData(reinterpret_cast<const uint8_t*>("x"), 1);
    t->length = 1;
    target->storedTables.Append(&t, 1);
  };
  addTable(0x42555347);  // "GSUB" as stored
  addTable(0x20747663);  // "cvt "
  answers.Answer("", {kMergeReturn});
  answers.Answer("merge-fonts-tables.png", {kMergeEscape}, "", 0.5);  // No
  Merge();
  EXPECT_EQ(target->GlyphCount(), 1);
  EXPECT_EQ(target->storedTables.count, 2);
  answers.Answer("", {kMergeReturn});
  answers.Answer("", {kMergeReturn}, "", 0.5);  // Yes
  Merge();
  EXPECT_EQ(target->GlyphCount(), 2);
  EXPECT_EQ(target->storedTables.count, 1);
  EXPECT_EQ(target->FindStoredTable("cvt "), 0);
}

TEST_F(SourceFontDialogs, WithoutASourceNothingIsMerged) {
  FONT* target = Open("Alone", {"A"});
  TheFontList().current = 0;
  answers.Answer("", {kMergeReturn});
  frame->OnMergeFonts();
  EXPECT_EQ(target->GlyphCount(), 1);
  EXPECT_EQ(target->modified, 0);
}

TEST_F(SourceFontDialogs, AssignMaskTakesTheSelectionOrEveryGlyph) {
  FONT* target = Open("Target", {"A", "B", "C"});
  Open("Source", {"A", "B", "C", "D"}, true);
  TheFontList().current = 0;
  auto masked = [&] {
    std::vector<bool> has;
    for (int g = 0; g < target->GlyphCount(); ++g) has.push_back(target->GetGlyph(g)->mask != nullptr);
    return has;
  };
  // Without an active window nothing runs.
  frame->SendMessage(kMsgCommand | uint32_t(ID_ACTION_ASSIGNMASK), 0, 0);
  TestDocumentWindow* chart = ActivateFontWindow();
  chart->selected = {1};
  std::string legend;
  answers.Answer("assign-mask.png", {kMergeReturn}, "", 0.2, [&] {
    dynamic_cast<LCustomListCtrl*>(Pane(1326))->SelectCell(STableCell(2, 1));  // the source
    legend = Pane(1325)->GetText();
    Pane(1571)->SetValue(1);
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_ACTION_ASSIGNMASK), 0, 0);
  EXPECT_NE(legend.find("\"Source\""), std::string::npos) << legend;
  EXPECT_EQ(masked(), (std::vector<bool>{false, true, false}));
  EXPECT_NE(target->modified, 0);
  // Every glyph, the missing one added; the selection then does not count.
  bool selectionEnabled = true;
  answers.Answer("", {kMergeReturn}, "", 0.2, [&] {
    dynamic_cast<LCustomListCtrl*>(Pane(1326))->SelectCell(STableCell(2, 1));
    dynamic_cast<LControl*>(Pane(1570))->SimulateHotSpotClick(1);
    selectionEnabled = Pane(1571)->IsEnabled();
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_ACTION_ASSIGNMASK), 0, 0);
  EXPECT_FALSE(selectionEnabled);
  EXPECT_EQ(masked(), (std::vector<bool>{true, true, true, true}));
}

// One undo step for each selected glyph, unless more than 128 are selected.
TEST_F(SourceFontDialogs, AssignMaskRecordsUndoStepsForSmallSelections) {
  struct Case {
    int selected;
    int steps;
  };
  for (const Case c : {Case{3, 3}, Case{200, 0}}) {
    ResetFontList();
    std::vector<std::string> names;
    for (int g = 0; g < 200; ++g) names.push_back("g" + std::to_string(g));
    std::vector<const char*> list;
    for (const std::string& n : names) list.push_back(n.c_str());
    FONT* target = Open("Target", list);
    Open("Source", list, true);
    TheFontList().current = 0;
    TestDocumentWindow* chart = ActivateFontWindow();
    for (int g = 0; g < c.selected; ++g) chart->selected.push_back(g);
    CAssignMaskDlg::Choices() = {0, 1, 0};
    const int before = target->undo->count;
    answers.Answer("", {kMergeReturn}, "", 0.2,
                   [] { dynamic_cast<LCustomListCtrl*>(Pane(1326))->SelectCell(STableCell(2, 1)); });
    frame->SendMessage(kMsgCommand | uint32_t(ID_ACTION_ASSIGNMASK), 0, 0);
    EXPECT_EQ(target->undo->count - before, c.steps) << c.selected;
    EXPECT_NE(target->GetGlyph(c.selected - 1)->mask, nullptr) << c.selected;
    EXPECT_EQ(target->GetGlyph(199)->mask == nullptr, c.selected < 200) << c.selected;
    chart->DestroyWindow();
  }
}

// A row per axis of the source, and no room for the rows it does not use:
// its range widened by half with extrapolation, scroll steps that stop at the ends, and the position the
// rows show is the one whose weights OK hands on.
TEST_F(SourceFontDialogs, AssignMaskTakesThePositionOfTheSourcesAxes) {
  FONT* target = Open("Target", {"A"});
  FONT* source = Open("Source", {"A"}, true);
  ASSERT_EQ(source->DefineAxis("Weight"), 1);
  ASSERT_EQ(source->DefineAxis("Width"), 1);
  TheFontList().current = 0;
  CAssignMaskDlg dialog(frame.get());
  dialog.font = target;
  std::vector<bool> shown;
  bool byMastersEnabled = true;
  int32_t lo = 0, hi = 0;
  std::vector<int32_t> values;
  // The room between the legend and what stands above it: the layout's
  // spacing, whichever rows are shown.
  std::vector<int32_t> gaps;
  auto gapAbove = [&](int32_t id) { return dialog.DlgItemClientRect(1325).top - dialog.DlgItemClientRect(id).bottom; };
  answers.Answer("assign-mask-axes.png", {kMergeReturn}, "", 0.2, [&] {
    gaps.push_back(gapAbove(1329));
    dynamic_cast<LCustomListCtrl*>(Pane(1326))->SelectCell(STableCell(2, 1));
    gaps.push_back(gapAbove(1331));
    for (int32_t id : {1327, 1330, 1332, 1334}) shown.push_back(Pane(id)->IsVisible());
    byMastersEnabled = Pane(2127)->IsEnabled();
    dialog.AxisRange(0, &lo, &hi);
    dialog.ScrollAxis(0, 4, -498);
    dialog.ScrollAxis(0, 2, 0);  // a page left stops at the end
    values.push_back(dialog.AxisValue(0));
    dialog.ScrollAxis(0, 4, 750);
    dialog.ScrollAxis(1, 3, 0);
    values.push_back(dialog.AxisValue(0));
    values.push_back(dialog.AxisValue(1));
    values.push_back(std::atoi(Pane(1328)->GetText().c_str()));
    UpdateAndPresent();
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
      h.screen->Screenshot(std::string(folder) + "/assign-mask-axes-chosen.png");
  });
  ASSERT_EQ(dialog.DoModal(), 900);
  EXPECT_EQ(dialog.source, 1);
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(gaps, (std::vector<int32_t>{8, 8}));
  // Two axes against a font of none: masters cannot be taken one by one.
  EXPECT_FALSE(byMastersEnabled);
  EXPECT_EQ(lo, -500);
  EXPECT_EQ(hi, 1500);
  EXPECT_EQ(values, (std::vector<int32_t>{-500, 750, 5, 750}));
  WEIGHTVECTOR expected;
  const double position[kMaxAxes] = {750, 5, 0, 0};
  source->design->GetWeightVector(position, expected);
  EXPECT_TRUE(dialog.weights.IsEqual(expected));
}

// The sample shows the chosen source in its own glyphs.
TEST_F(SourceFontDialogs, TheSampleShowsTheChosenFont) {
  Open("Target", {"A"});
  ASSERT_EQ(frame->OpenDocument(kDejaVuSansFile, 1, -1), 1);
  TheFontList().current = 0;
  int dark = 0;
  answers.Answer("merge-fonts-sample.png", {kMergeEscape}, "", 0.4, [&] {
    LPane* place = Pane(1329);
    ASSERT_NE(place, nullptr);
    SDimension16 size;
    place->GetFrameSize(size);
    const Point origin = PaneGlobalPoint(place, 0, 0);
    for (int y = 4; y < size.height - 4; ++y)
      for (int x = 4; x < size.width - 4; ++x)
        if ((h.PixelAt(origin.h + x, origin.v + y) & 0xFF) < 0x60) ++dark;
  });
  Merge();
  EXPECT_GT(dark, 500);
}

}  // namespace
