// Assign Names from the font window on the program's main frame: the
// code-page and encoding dialogs with a row chosen in their lists, what
// the glyphs are called afterwards, and the OpenType kerning dialog.
// Screenshots are written when VX_DIALOG_SHOTS names a folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "controls/lists/list_ctrl.h"
#include "model/encoding/code_page.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_window.h"
#include "support/font_window_frame.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/fontdialogs/ot_kerning_dlg.h"
#include "windows/fontdialogs/reencode_dlg.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"

namespace {

constexpr uint32_t kAssignNames = 32929;

TEST(ReencodeRows, TabsOfCodePageNamesAndRowsAcrossUnnamedPages) {
  struct Case {
    const char* name;
    const char* shown;
  };
  for (const Case& c : {Case{"\tLatin", "Latin"}, Case{"A\tB", "A     B"}, Case{"ab\tc", "ab    c"},
                        Case{"abcdef\tg", "abcdef      g"}, Case{"Latin 1", "Latin 1"}})
    EXPECT_EQ(CodePageRowText(c.name), c.shown) << c.name;

  const bool loaded = CodePageCount() == 0;
  if (loaded) LoadCodePages();
  ASSERT_GE(CodePageCount(), 3);
  // A code page without a name gets no row; the rows after it still name
  // the right code pages.
  char saved[80];
  std::memcpy(saved, CodePageAt(1)->name, sizeof saved);
  CodePageAt(1)->name[0] = 0;
  CReencodeDlg dialog(nullptr);
  std::memcpy(CodePageAt(1)->name, saved, sizeof saved);
  EXPECT_EQ(dialog.rowCount, CodePageCount() - 1);
  EXPECT_EQ(dialog.CodePageOfRow(0), 0);
  EXPECT_EQ(dialog.CodePageOfRow(1), 2);
  EXPECT_EQ(dialog.RowOfCodePage(2), 1);
  EXPECT_EQ(dialog.RowOfCodePage(1), -1);
  EXPECT_EQ(dialog.CodePageOfRow(dialog.rowCount), -1);
  if (loaded) FreeCodePages();
}

class AssignNames : public FontWindowFrameTest {
 protected:
  void SetUp() override {
    RegisterFontDialogs();
    FontWindowFrameTest::SetUp();
    codePagesLoaded_ = CodePageCount() == 0;
    if (codePagesLoaded_) LoadCodePages();
    if (ENCODINGLIBRARY::Records().count == 0) ENCODINGLIBRARY::Load();
  }
  // Runs inside the next modal loop: the list row chosen (none when
  // negative), a screenshot, then Return (or Escape).
  struct RowStep {
    AppHarness* h = nullptr;
    std::string shot;
    int32_t row = -1;
    bool cancel = false;
    EventLoopTimerRef timer = nullptr;
    bool ran = false;
  };
  static void RunRowStep(EventLoopTimerRef, void* data) {
    auto* step = static_cast<RowStep*>(data);
    if (step->ran) return;
    step->ran = true;
    LWindow* window = LWindow::FetchWindowObject(FrontNonFloatingWindow());
    auto* list = window ? dynamic_cast<LCustomListCtrl*>(window->FindPaneByID(1589)) : nullptr;
    if (list && step->row >= 0) list->GetListSelector()->SelectCell(STableCell(TableIndexT(step->row) + 1, 1));
    UpdateAndPresent();
    const char* folder = std::getenv("VX_DIALOG_SHOTS");
    if (folder && *folder) step->h->screen->Screenshot((std::filesystem::path(folder) / step->shot).string());
    step->h->Key(step->cancel ? 53 : 36);
  }
  void ChooseRowInNextDialog(const std::string& shot, int32_t row, bool cancel = false) {
    rowStep_ = RowStep{&h, shot, row, cancel};
    AllowTestEventClock(1.0);
    InstallEventLoopTimer(GetMainEventLoop(), 0.2, 0, RunRowStep, &rowStep_, &rowStep_.timer);
  }
  void TearDown() override {
    if (rowStep_.timer) RemoveEventLoopTimer(rowStep_.timer);
    FontWindowFrameTest::TearDown();
    if (codePagesLoaded_) FreeCodePages();
  }
  // The code page whose name is the prefix and a space and more.
  static int32_t CodePageNamed(const std::string& prefix) {
    for (int32_t i = 0; i < CodePageCount(); ++i)
      if (std::string(CodePageAt(i)->name).rfind(prefix + " ", 0) == 0) return i;
    return -1;
  }
  static bool AssignNamesEnabled(FCHART* w) {
    bool enabled = false, marked = false;
    uint16_t mark = 0;
    CCmdUI ui(kAssignNames, &enabled, &marked, &mark, nullptr);
    w->SendMessage(kMsgCommandState | kAssignNames, 0, reinterpret_cast<LPARAM>(&ui));
    return enabled;
  }
  RowStep rowStep_;
  bool codePagesLoaded_ = false;
};

TEST_F(AssignNames, ACodePageGivesTheGlyphsOfItsCellsItsValues) {
  const int32_t latin1 = CodePageNamed("ISO 8859-1"), latin2 = CodePageNamed("ISO 8859-2");
  ASSERT_GE(latin1, 0);
  ASSERT_GE(latin2, 0);
  auto* font = new FONT(1);
  font->info.upm = 1000;
  const int a = font->NewGlyph("A", nullptr), c = font->NewGlyph("copyright", nullptr);
  font->GetGlyph(a)->AddUnicode(0x41);
  font->GetGlyph(c)->AddUnicode(0xA9);
  FCHART* w = ShowFont(font, "cp.kzd");
  ASSERT_NE(w, nullptr);
  w->SetMappingKind(FONT::ckCodePage);
  w->ChooseMappingItem(latin1);
  ASSERT_EQ(font->CellToGlyphIndex(0xA9), c);
  font->SetModified(0);
  ResetFontDialogsState();

  CReencodeDlg rows(nullptr);
  ChooseRowInNextDialog("reencode_code_page.png", rows.RowOfCodePage(latin2));
  w->SendMessage(kMsgCommand | kAssignNames, 0, 0);
  h.Run();
  EXPECT_TRUE(rowStep_.ran);
  // Cell 0xA9 of Latin 2 is U+0160: the glyph there takes it instead of
  // U+00A9 and stays in its cell, which is now the selection.
  const GLYPH* moved = font->GetGlyph(c);
  EXPECT_EQ(moved->UnicodeCount(), 1);
  EXPECT_EQ(moved->GetUnicode(0), 0x160u);
  EXPECT_EQ(font->GetGlyph(a)->GetUnicode(0), 0x41u);
  // Names follow the new values; one the table cannot give stays.
  EXPECT_STREQ(moved->name, "Scaron");
  EXPECT_STREQ(font->GetGlyph(a)->name, "A");
  EXPECT_EQ(w->CurrentMappingItem(), latin2);
  EXPECT_EQ(font->CellToGlyphIndex(0xA9), c);
  EXPECT_TRUE(font->modified);
  EXPECT_EQ(w->chart->CountSelected(), 1);
  EXPECT_TRUE(w->chart->IsSelected(w->chart->currentCell));

  // Back to Latin 1 keeping the old values as well: both codes.
  CodePageReencodeOptions().naming = 1;
  ChooseRowInNextDialog("reencode_code_page_keep.png", rows.RowOfCodePage(latin1));
  w->SendMessage(kMsgCommand | kAssignNames, 0, 0);
  h.Run();
  EXPECT_GE(moved->FindUnicode(0x160), 0);
  EXPECT_GE(moved->FindUnicode(0xA9), 0);
}

TEST_F(AssignNames, AnEncodingRenamesTheGlyphsOfItsCodesAndBecomesTheFonts) {
  const EXARRAY<ENCODINGRECORD>& records = ENCODINGLIBRARY::Records();
  int32_t macRoman = -1;
  for (int i = 0; i < records.count; ++i)
    if (records.data[i].identifier == 4) macRoman = i;
  ASSERT_GE(macRoman, 0) << "no Macintosh Roman encoding among the data";
  // Standard encoding: 0xA9 is "quotesingle", 0x41 "A"; Mac Roman calls
  // 0xA9 "copyright".
  auto* font = new FONT(1);
  font->info.upm = 1000;
  const int q = font->NewGlyph("quotesingle", nullptr), a = font->NewGlyph("A", nullptr);
  FCHART* w = ShowFont(font, "enc.kzd");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(font->cellKind, FONT::ckEncoding);
  ASSERT_EQ(font->CellToGlyphIndex(0xA9), q);
  ResetFontDialogsState();

  // Cancelled: nothing changes.
  ChooseRowInNextDialog("reencode_names_cancel.png", macRoman + 1, true);
  w->SendMessage(kMsgCommand | kAssignNames, 0, 0);
  h.Run();
  EXPECT_TRUE(rowStep_.ran);
  EXPECT_STREQ(font->GetGlyph(q)->name, "quotesingle");

  ChooseRowInNextDialog("reencode_names.png", macRoman + 1);
  w->SendMessage(kMsgCommand | kAssignNames, 0, 0);
  h.Run();
  EXPECT_STREQ(font->GetGlyph(q)->name, "copyright");
  ASSERT_EQ(font->GetGlyph(q)->UnicodeCount(), 1);
  EXPECT_EQ(font->GetGlyph(q)->GetUnicode(0), 0xA9u);
  EXPECT_STREQ(font->GetGlyph(a)->name, "A");
  EXPECT_EQ(font->encodingId, 4);
  EXPECT_EQ(font->CellToGlyphIndex(0xA9), q);
  EXPECT_EQ(w->CurrentMappingItem(), macRoman + 1);
  EXPECT_TRUE(font->modified);

  // Glyph indices give the cells nothing to take.
  EXPECT_TRUE(AssignNamesEnabled(w));
  w->SetMappingKind(FONT::ckGlyphIndex);
  EXPECT_FALSE(AssignNamesEnabled(w));
  for (int32_t kind : {FONT::ckUnicodeRange, FONT::ckCodePage}) {
    w->SetMappingKind(kind);
    EXPECT_TRUE(AssignNamesEnabled(w)) << kind;
  }
}

// A font mapped by a Unicode range is read through the code page its
// window showed last and then shows the code page chosen.
TEST_F(AssignNames, AUnicodeRangeFontTakesACodePage) {
  const int32_t latin1 = CodePageNamed("ISO 8859-1"), latin2 = CodePageNamed("ISO 8859-2");
  ASSERT_GE(latin1, 0);
  ASSERT_GE(latin2, 0);
  auto* font = new FONT(1);
  font->info.upm = 1000;
  const int c = font->NewGlyph("copyright", nullptr);
  font->GetGlyph(c)->AddUnicode(0xA9);
  FCHART* w = ShowFont(font, "range.kzd");
  ASSERT_NE(w, nullptr);
  w->SetMappingKind(FONT::ckCodePage);
  w->ChooseMappingItem(latin1);
  w->SetMappingKind(FONT::ckUnicodeRange);
  ASSERT_EQ(font->cellKind, FONT::ckUnicodeRange);
  ResetFontDialogsState();

  CReencodeDlg rows(nullptr);
  ChooseRowInNextDialog("reencode_unicode_range.png", rows.RowOfCodePage(latin2));
  w->SendMessage(kMsgCommand | kAssignNames, 0, 0);
  h.Run();
  EXPECT_TRUE(rowStep_.ran);
  ASSERT_EQ(font->GetGlyph(c)->UnicodeCount(), 1);
  EXPECT_EQ(font->GetGlyph(c)->GetUnicode(0), 0x160u);
  EXPECT_STREQ(font->GetGlyph(c)->name, "Scaron");
  EXPECT_EQ(font->cellKind, FONT::ckCodePage);
  EXPECT_EQ(w->CurrentMappingItem(), latin2);
  EXPECT_EQ(font->CellToGlyphIndex(0xA9), c);
  EXPECT_TRUE(font->modified);
}

TEST_F(AssignNames, TheOpenTypeKerningDialogSaysTheCountsAndKeepsItsOptions) {
  ResetFontDialogsState();
  ChooseRowInNextDialog("opentype_kerning.png", -1);
  EXPECT_TRUE(AskOTKerning(frame.get(), 1234, 56));
  EXPECT_TRUE(rowStep_.ran);
  EXPECT_EQ(OTKerningOptions().mode, 0);
  EXPECT_EQ(OTKerningOptions().classPairs, 1);
  ChooseRowInNextDialog("opentype_kerning_cancel.png", -1, true);
  EXPECT_FALSE(AskOTKerning(frame.get(), 1, 1));
}

}  // namespace
