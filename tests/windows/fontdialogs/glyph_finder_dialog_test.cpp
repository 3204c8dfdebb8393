// The glyph finder run by the main frame's Find command over DejaVu Sans in
// its font window, with typed text and chosen pop-ups: the list and its
// limit, the buttons that select and mark, and the sample (PNGs written
// when VX_DIALOG_SHOTS names a folder).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/dialogs/app_dialogs_state.h"
#include "app/dialogs/get_glyph_dialog.h"
#include "app/fmain.h"
#include "app/font_command_codes.h"
#include "app/frame_codes.h"
#include "app/frame_objects.h"
#include "base/weight_vector.h"
#include "controls/lists/list_ctrl.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/legacy/template_font.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "model/outline/contour.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_control.h"
#include "platform/kit/l_window.h"
#include "platform/qd/region.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/system_fonts.h"
#include "support/test_document_window.h"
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
    ResetAppDialogsState();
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

TEST_F(GlyphFinderDialog, MarkRedrawsTheActiveWindow) {
  // An active window of the font beside the dialog, drawn and up to date.
  auto* window = new TestDocumentWindow(frame.get(), kGlyphWindowKind);
  window->CreateMDI("A", 0x10000000u, Rect{200, 860, 400, 1020}, frame.get(), kDocumentWindowID);
  window->fontIndex = 0;
  window->ActivateFrame();
  frame->SendMessage(kMsgActiveWindowChanged, 0, reinterpret_cast<LPARAM>(window));
  h.Run();
  RgnHandle update = NewRgn();
  const auto pending = [&] {
    GetWindowRegion(window->GetWindow()->GetMacWindow(), kWindowUpdateRgn, update);
    return !EmptyRgn(update);
  };
  ASSERT_FALSE(pending());
  answers.Answer("", {}, "acute", 0.2, Choose(1, 5, 27494));
  answers.Answer("", {}, "", 0.6, Press(27506));
  Find();
  EXPECT_TRUE(pending());
  DisposeRgn(update);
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

TEST_F(GlyphFinderDialog, WidthsAreThoseWhereTheFontIsLookedAt) {
  // A two-master font: "A" 400 wide in master 0 and 800 in master 1, "B"
  // 700 in both; its glyph window looks at it at weight 750.
  auto* mm = new FONT(1);
  mm->NewGlyphHalfEm("A");
  mm->NewGlyphHalfEm("B");
  ASSERT_EQ(mm->DefineAxis("Weight"), 1);
  GLYPH* a = mm->GetGlyph(0);
  a->SetAdvance(0, 400);
  a->SetAdvance(1, 800);
  for (int m = 0; m < 2; ++m) mm->GetGlyph(1)->SetAdvance(m, 700);
  TheFontList().AddFont(mm, nullptr);
  const double at750[kMaxAxes] = {750, 0, 0, 0};
  WEIGHTVECTOR instance;
  mm->design->GetWeightVector(at750, instance);
  auto* window = new TestDocumentWindow(frame.get(), kGlyphWindowKind);
  window->CreateMDI("A", 0x10000000u, rectDefault, frame.get(), kDocumentWindowID);
  window->fontIndex = TheFontList().Count() - 1;
  window->weights = reinterpret_cast<intptr_t>(&instance);
  window->ActivateFrame();
  frame->SendMessage(kMsgActiveWindowChanged, 0, reinterpret_cast<LPARAM>(window));
  h.Run();
  ASSERT_EQ(TheFontList().GetCurrentFont(), mm);
  const auto widthEquals = [&](const char* width) {
    answers.Answer("", {}, width, 0.2, Choose(5, 1, 27502));
    answers.Answer("", {53}, "", 0.6, Read());
    Find();
    return values;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(widthEquals("700"), (V{"700", "700"}));
  // Without a design position, master 0.
  window->weights = 0;
  EXPECT_EQ(widthEquals("700"), V{"700"});
  EXPECT_EQ(widthEquals("400"), V{"400"});
  window->weights = reinterpret_cast<intptr_t>(&instance);
  // A's mask, shown without its metrics, keeps the widths 300 and 500:
  // with mask metrics on, A is as wide as its mask (450 at 750).
  a->mask = new CONTOUR(2);
  a->maskMetrics[0][0] = 300;
  a->maskMetrics[1][0] = 500;
  GLYPH::SwapMask(a, 0, 0);
  EXPECT_EQ(widthEquals("450"), V{});
  AfxGetOptions()->MaskMetrics = 1;
  EXPECT_EQ(widthEquals("450"), V{"450"});
  AfxGetOptions()->MaskMetrics = 0;
}

TEST_F(GlyphFinderDialog, ATallerDialogGrowsItsListAndOpensAgainAsTall) {
  const auto frameOf = [](int32_t id) {
    Rect r{0, 0, 0, 0};
    if (LPane* pane = FrontPane(id)) pane->CalcPortFrameRect(r);
    return r;
  };
  Rect list0{}, status0{}, ok0{}, list1{}, status1{}, ok1{}, select1{}, list2{}, ok2{};
  // Glyph indices below 30 fill the list.
  answers.Answer("", {}, "30", 0.2, Choose(9, 2, 27502));
  answers.Answer("", {}, "", 0.4, [&] {
    list0 = frameOf(27503), status0 = frameOf(27504), ok0 = frameOf(900);
    Rect content;
    GetWindowBounds(FrontWindow(), kWindowContentRgn, &content);
    SizeWindow(FrontWindow(), int16_t(content.right - content.left), int16_t(content.bottom - content.top + 120), true);
  });
  answers.Answer("get-glyph-taller.png", {53}, "", 0.8, [&] {
    list1 = frameOf(27503), status1 = frameOf(27504), ok1 = frameOf(900), select1 = frameOf(27505);
  });
  Find();
  EXPECT_EQ(list1.top, list0.top);
  EXPECT_EQ(list1.bottom, list0.bottom + 120);
  EXPECT_EQ(status1.top, status0.top + 120);
  EXPECT_EQ(ok1.top, ok0.top + 120);
  EXPECT_EQ(ok1.left, ok0.left);
  EXPECT_GT(select1.top, list1.bottom);
  // The next opening has the height the last one was given.
  answers.Answer("", {}, "30", 0.2, Choose(9, 2, 27502));
  answers.Answer("get-glyph-reopened.png", {53}, "", 0.6, [&] { list2 = frameOf(27503), ok2 = frameOf(900); });
  Find();
  EXPECT_EQ(list2.bottom, list1.bottom);
  EXPECT_EQ(ok2.top, ok1.top);
}

}  // namespace
