// The font dialog driven by clicks and typing on the memory screen: a
// DejaVu family, face and size chosen from the lists go into the record; a
// size typed that is not standard leaves the size list without selection;
// a font that no listed family draws comes back as family 1, plain. And
// the static text that fits its height to its text.
#include "framework/font_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/qd/qd_text.h"
#include "render/engines/font_list.h"
#include "support/app_harness.h"
#include "support/pane_points.h"

namespace {

constexpr uint32_t kFontProbe = 0x90000601;

// Runs the steps one posted message at a time, each when the one before
// has taken effect (a step answers false to be tried again).
class StepFontDialog : public CFontDialog {
 public:
  using CFontDialog::CFontDialog;
  std::vector<std::function<bool()>> steps;
  size_t next = 0;
  int tries = 0;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == kFontProbe) {
      if (next < steps.size()) {
        if (steps[next]()) ++next;
        if (++tries < 200) PostMessage(kFontProbe);
      }
      return 1;
    }
    return CFontDialog::WindowProc(message, w, l);
  }
};

class FontDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Open(1024, 768));
    InitQuickDrawFonts();
    h.Start(&frame);
    std::strcpy(record.lfFaceName, "Geneva");
    record.lfHeight = 120;
  }
  void TearDown() override {
    CFontDialog::ReleaseFontList();
    h.Close();
  }
  // Clicks the row of a list that shows the text; false while it has none.
  bool ClickRow(CFontDialog& d, int32_t id, const std::string& text) {
    auto* list = dynamic_cast<CTextList*>(d.FindChildPane(id));
    if (!list) return false;
    int32_t row = list->FindText(text);
    if (row < 0) return false;
    STableCell cell(TableIndexT(row + 1), 1);
    list->ScrollCellIntoFrame(cell);
    Rect r;
    if (!list->GetLocalCellRect(cell, r)) return false;
    Point p{int16_t(r.top + 4), int16_t(r.left + 10)};
    list->PortToGlobalPoint(p);
    h.Click(p.h, p.v);
    return true;
  }
  Point Global(CFontDialog& d, int32_t id) { return PaneGlobalPoint(d.FindChildPane(id), 10, 8); }
  AppHarness h;
  AFXMainFrameWnd frame;
  LOGFONT record;
};

TEST_F(FontDialogTest, ClickingADejaVuFaceAndSizeWritesThemIntoTheRecord) {
  StepFontDialog d(&record, 0, &frame);
  d.steps = {
      [&] { return ClickRow(d, CFontDialog::kFamilyList, "DejaVu Sans Mono"); },
      [&] { return ClickRow(d, CFontDialog::kFaceList, "Bold"); },
      [&] { return ClickRow(d, CFontDialog::kSizeList, "14"); },
      [&] {
        if (d.GetSize() != 14) return false;
        Point ok = Global(d, 900);
        h.Click(ok.h, ok.v);
        return true;
      },
  };
  d.PostMessage(kFontProbe);
  ASSERT_EQ(d.DoModal(), 900);
  // The family is the record's Mac name of DejaVu Sans Mono, bold, 14 points.
  EXPECT_STREQ(record.lfFaceName, "Monaco");
  EXPECT_EQ(record.lfWeight, 700);
  EXPECT_EQ(record.lfItalic, 0);
  EXPECT_EQ(record.lfHeight, 140);
  ATSFontDescription description;
  ASSERT_TRUE(ATSFontDescribe(d.GetFontID(), &description));
  EXPECT_EQ(description.family, "DejaVu Sans Mono");
  // The record's font draws with the chosen face.
  ATSUFontID back = 0;
  ASSERT_EQ(ATSUFONDtoFontID(FontNumberFromName(record.lfFaceName), bold, &back), noErr);
  EXPECT_EQ(back, d.GetFontID());
  h.Finish();
}

TEST_F(FontDialogTest, TheRecordsFontIsSelectedAndATypedSizeNeedNotBeStandard) {
  StepFontDialog d(&record, 0, &frame);
  int32_t familyAtStart = -2, sizeAtStart = -2;
  d.steps = {
      [&] {
        familyAtStart = d.GetFamilyIndex();
        sizeAtStart = d.GetSizeIndex();
        h.Key(48);  // Tab into the size field, its text selected
        h.Type("13");
        return true;
      },
      [&] {
        if (d.GetSize() != 13) return false;
        h.Key(36);
        return true;
      },
  };
  d.PostMessage(kFontProbe);
  ASSERT_EQ(d.DoModal(), 900);
  EXPECT_GE(familyAtStart, 0);  // Geneva's face, DejaVu Sans, is found
  EXPECT_EQ(sizeAtStart, 6);    // 12 points
  EXPECT_EQ(d.GetSizeIndex(), -1);
  EXPECT_EQ(record.lfHeight, 130);
  EXPECT_STREQ(record.lfFaceName, "Geneva");
  h.Finish();
}

TEST_F(FontDialogTest, AFontNoListedFamilyDrawsComesBackAsFamilyOnePlain) {
  // Any installed family other than the DejaVu ones the font list names.
  FIEFontList* list = CFontDialog::CacheFontList();
  std::string other;
  for (int32_t f = 0; f < FIE_CountFontFamilies(list) && other.empty(); ++f) {
    char name[513];
    uint32_t length = sizeof name;
    FIE_GetFontFamilyName(list, uint32_t(f), name, &length);
    std::string family(name, length);
    if (family.rfind("DejaVu", 0) != 0 && family.find("Liberation") != std::string::npos) other = family;
  }
  ASSERT_FALSE(other.empty());
  StepFontDialog d(&record, 0, &frame);
  d.steps = {
      [&] { return ClickRow(d, CFontDialog::kFamilyList, other); },
      [&] {
        auto* families = dynamic_cast<CTextList*>(d.FindChildPane(CFontDialog::kFamilyList));
        if (families->GetSel() < 0 || families->RowText(families->GetSel()) != other) return false;
        h.Key(36);
        return true;
      },
  };
  d.PostMessage(kFontProbe);
  ASSERT_EQ(d.DoModal(), 900);
  EXPECT_EQ(d.GetFamily(), 1);
  EXPECT_EQ(d.GetStyle(), 0);
  EXPECT_STREQ(record.lfFaceName, "Geneva");
  h.Finish();
}

// A text that needs more lines grows the pane by whole lines and moves the
// panes below it; the same number of lines changes nothing.
TEST_F(FontDialogTest, DynamicHeightTextMovesThePanesBelow) {
  AFXWindow window(&frame);
  ASSERT_EQ(window.CreateWindow("w", 0x10000000u, Rect{100, 100, 400, 500}, &frame, 0), 1);
  auto* view = dynamic_cast<LView*>(window.GetPane());
  ASSERT_NE(view, nullptr);
  SPaneInfo info;
  info.superView = view;
  info.left = 10;
  info.top = 10;
  info.width = 200;
  FontInfo font;
  FetchFontInfo(kFontSystem, 0, 0, &font);
  int32_t line = font.ascent + font.descent + font.leading;
  info.height = int16_t(line + font.leading);
  auto* text = new CDynHeightStaticText(info, 0, 0, 0, 0, "One");
  info.top = 10 + info.height + 5;
  info.height = 20;
  auto* below = new LStaticText(info, 0, 0, 0, 0, "below");
  info.left = 250;
  info.top = 0;
  auto* beside = new LStaticText(info, 0, 0, 0, 0, "beside");
  int32_t belowTop = below->GetFrameLocationInSuper().v;
  text->SetText("Two");
  EXPECT_EQ(below->GetFrameLocationInSuper().v, belowTop);
  text->SetText("One\nTwo");
  EXPECT_EQ(text->GetText(), "One\rTwo");
  EXPECT_EQ(below->GetFrameLocationInSuper().v, belowTop + line);
  EXPECT_EQ(beside->GetFrameLocationInSuper().v, 0);
  SDimension16 size;
  text->GetFrameSize(size);
  EXPECT_EQ(size.height, 2 * line + font.leading);
  window.DestroyWindow();
  h.Finish();
}

}  // namespace
