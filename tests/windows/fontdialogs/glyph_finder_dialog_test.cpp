// The glyph finder run by the main frame's Find command over DejaVu Sans in
// its font window, with typed text and chosen pop-ups: the list and its
// limit, the buttons that select and mark, and the sample (PNGs written
// when VX_DIALOG_SHOTS names a folder).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/fmain.h"
#include "app/font_command_codes.h"
#include "app/frame_codes.h"
#include "app/frame_objects.h"
#include "app/get_glyph_dialog.h"
#include "controls/list_ctrl.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/legacy/template_font.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_control.h"
#include "platform/kit/l_window.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/system_fonts.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontdialogs/get_glyph_sample.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace {

class GlyphFinderDialog : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    RegisterFontWindow();
    RegisterFontDialogs();
    MainFrameTestWith<FMAIN>::SetUp();
    h.RunFor(0.6);
    ASSERT_EQ(frame->OpenDocument(kDejaVuSansFile, 0, -1), 1);
    font = TheFontList().GetCurrentFont();
    ASSERT_NE(font, nullptr);
    GetGlyphOptions() = GETGLYPHOPTIONS();
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    ResetFontList();
  }
  static LPane* FrontPane(int32_t id) {
    LWindow* window = LWindow::FetchWindowObject(FrontWindow());
    return window ? window->FindPaneByID(id) : nullptr;
  }
  // Chooses the criterion and comparison (1-based items) and empties the
  // field that the text is then typed into.
  static std::function<void()> Choose(int32_t criterion, int32_t comparison, int32_t field) {
    return [=] {
      LPane* popup = FrontPane(27495);
      ASSERT_NE(popup, nullptr);
      popup->SetValue(criterion);
      if (LPane* compare = FrontPane(27501)) compare->SetValue(comparison);
      if (LPane* typed = FrontPane(field)) typed->SetText("");
    };
  }
  // What the list and the status show, read inside the modal run.
  std::function<void()> Read() {
    return [this] {
      auto* list = dynamic_cast<LCustomListCtrl*>(FrontPane(27503));
      ASSERT_NE(list, nullptr);
      rows = list->GetItemCount();
      values.clear();
      for (int32_t row = 0; row < rows; ++row) values.push_back(list->GetItemText(row, 1));
      status = FrontPane(27504)->GetText();
    };
  }
  static std::function<void()> Press(int32_t id) {
    return [id] {
      auto* button = dynamic_cast<LControl*>(FrontPane(id));
      ASSERT_NE(button, nullptr);
      button->SimulateHotSpotClick(1);
    };
  }
  void Find() { frame->SendMessage(kMsgCommand | uint32_t(ID_EDIT_FIND), 0, 0); }

  FONT* font = nullptr;
  ModalAnswers answers{h};
  int32_t rows = -1;
  std::vector<std::string> values;
  std::string status;
};

TEST_F(GlyphFinderDialog, ListsAtMost600Rows) {
  // Glyph index less than 601: 601 glyphs, 600 listed.
  answers.Answer("", {}, "601", 0.2, Choose(9, 2, 27502));
  answers.Answer("get-glyph-index.png", {53}, "", 0.6, Read());
  Find();
  EXPECT_EQ(rows, 600);
  EXPECT_EQ(status, "Total: 601, listed: 600");
  ASSERT_EQ(values.size(), 600u);
  EXPECT_EQ(values.front(), "0");
  EXPECT_EQ(values.back(), "599");
  // Less than 600: all are listed.
  answers.Answer("", {}, "600", 0.2, Choose(9, 2, 27502));
  answers.Answer("", {53}, "", 0.6, Read());
  Find();
  EXPECT_EQ(rows, 600);
  EXPECT_EQ(status, "Total: 600");
}

TEST_F(GlyphFinderDialog, UnicodePrefixFourListsTheHexagramsAndPicksTheFirst) {
  // DejaVu Sans maps U+4DC0 to U+4DFF (fontTools counts 64 in 4000-4FFF
  // and none above FFFF starting with 4).
  answers.Answer("", {}, "4", 0.2, Choose(4, 1, 27494));
  answers.Answer("get-glyph-prefix.png", {36}, "", 0.6, Read());
  Find();
  EXPECT_EQ(rows, 64);
  EXPECT_EQ(status, "Total: 64");
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.front(), "4DC0");
  EXPECT_EQ(values.back(), "4DFF");
  // "0041" lists A alone.
  answers.Answer("", {}, "0041", 0.2, Choose(4, 1, 27494));
  answers.Answer("", {53}, "", 0.6, Read());
  Find();
  EXPECT_EQ(values, std::vector<std::string>{"0041"});
}

TEST_F(GlyphFinderDialog, MarkColoursTheFoundGlyphsAndMarksTheFont) {
  int32_t aacute = -1, a = -1;
  ASSERT_TRUE(font->FindGlyphByName("Aacute", &aacute, 1));
  ASSERT_TRUE(font->FindGlyphByName("A", &a, 1));
  font->modified = 0;
  // Names ending with "acute".
  answers.Answer("", {}, "acute", 0.2, Choose(1, 5, 27494));
  answers.Answer("get-glyph-mark.png", {}, "", 0.6, Press(27506));
  Find();
  EXPECT_EQ(font->GetGlyph(aacute)->mark, 245);
  EXPECT_NE(font->GetGlyph(a)->mark, 245);
  EXPECT_NE(font->modified, 0);
}

TEST_F(GlyphFinderDialog, SelectPutsTheFoundGlyphsIntoTheChartSelection) {
  FCHART* window = nullptr;
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (auto* f = dynamic_cast<FCHART*>(w)) window = f;
  ASSERT_TRUE(window && window->chart);
  CFontChart& chart = *window->chart;
  int32_t aacute = -1, a = -1;
  ASSERT_TRUE(font->FindGlyphByName("Aacute", &aacute, 1));
  ASSERT_TRUE(font->FindGlyphByName("A", &a, 1));
  const int32_t cellA = font->CellToGlyphIndexReverse(a), cellAacute = font->CellToGlyphIndexReverse(aacute);
  ASSERT_GE(cellA, 0);
  ASSERT_GE(cellAacute, 0);
  chart.SetSelected(cellA, true);
  // Names equal to "Aacute": the earlier selection goes, Aacute is selected
  // and current.
  answers.Answer("", {}, "Aacute", 0.2, Choose(1, 2, 27494));
  answers.Answer("", {}, "", 0.6, Press(27505));
  Find();
  EXPECT_TRUE(chart.IsSelected(cellAacute));
  EXPECT_FALSE(chart.IsSelected(cellA));
  EXPECT_EQ(chart.CountSelected(), 1);
  EXPECT_EQ(chart.currentCell, cellAacute);
}

TEST_F(GlyphFinderDialog, OkWithNothingListedCreatesTheNamedGlyph) {
  const int32_t before = font->GlyphCount();
  int32_t made = -1;
  // Without the create box nothing is made; with it the name becomes a glyph.
  answers.Answer("", {36}, "zznew", 0.2, Choose(1, 2, 27494));
  Find();
  EXPECT_EQ(font->GlyphCount(), before);
  answers.Answer("", {36}, "zznew", 0.2, [] {
    Choose(1, 2, 27494)();
    FrontPane(27496)->SetValue(1);
  });
  Find();
  EXPECT_TRUE(font->FindGlyphByName("zznew", &made, 1));
  EXPECT_EQ(font->GlyphCount(), before + 1);
}

TEST_F(GlyphFinderDialog, SampleShowsTheGlyphOrTheTemplatePicture) {
  ASSERT_EQ(GlyphFinderSampleMaker(), &MakeGlyphFinderSample);
  // A glyph the font has, then a character the template draws and the
  // font lacks.
  answers.Answer("", {}, "Aring", 0.2, Choose(1, 2, 27494));
  answers.Answer("get-glyph-sample.png", {53}, "", 0.6);
  Find();
  // Without its Unicode value the glyph is not found: the template's
  // picture of U+00C5 stands in.
  int32_t aring = -1;
  ASSERT_TRUE(font->FindGlyphByName("Aring", &aring, 1));
  GLYPH* glyph = font->GetGlyph(aring);
  while (glyph->UnicodeCount() > 0) glyph->RemoveUnicodeAt(0);
  if (TemplateStore().cells.empty()) LoadTemplateFont();
  ASSERT_NE(FindTemplateCell(0xC5), nullptr);
  answers.Answer("", {}, "00C5", 0.2, Choose(4, 2, 27494));
  answers.Answer("get-glyph-template.png", {53}, "", 0.6, Read());
  Find();
  EXPECT_EQ(rows, 0);
}

}  // namespace
