// The print dialog over the program's main frame: Cmd-P in a font window
// opens it on the font table with the window's record; the seven types,
// next and previous wrapping, settings kept for the program's run, and a
// screenshot of each panel (written when VX_DIALOG_SHOTS names a folder).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "controls/buttons/combo_box.h"
#include "controls/buttons/outlook_bar.h"
#include "controls/text/te32k.h"
#include "controls/text/te32k_view.h"
#include "framework/commands/command_ids.h"
#include "framework/dialogs.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/data_dir.h"
#include "platform/kit/controls.h"
#include "platform/user_folders.h"
#include "printing/font_sample_dlg.h"
#include "printing/printing_dlg.h"
#include "support/font_fixture.h"
#include "support/font_window_frame.h"
#include "support/glyph_window_frame.h"
#include "support/modal_answers.h"
#include "support/model_test_util.h"
#include "support/system_fonts.h"
#include "windows/metrics/fpreview.h"
#include "windows/preview/font_preview.h"
#include "windows/preview/sample_wnd.h"

namespace fs = std::filesystem;

namespace {

class PrintDialogFrame : public FontWindowFrameTest {
 protected:
  void SetUp() override {
    ResetPrintPanelSettings();
    FontWindowFrameTest::SetUp();
    RegisterPrintDialog();
  }
  void TearDown() override {
    FontWindowFrameTest::TearDown();
    ResetPrintPanelSettings();
  }
  static CPrintingDlg* OpenPrintDialog() {
    for (AFXDialog* d : AfxOpenDialogs())
      if (auto* p = dynamic_cast<CPrintingDlg*>(d)) return p;
    return nullptr;
  }
  static void Shot(AppHarness& h, const std::string& name) {
    UpdateAndPresent();
    const char* folder = std::getenv("VX_DIALOG_SHOTS");
    if (folder && *folder) h.screen->Screenshot((std::filesystem::path(folder) / name).string());
  }
};

TEST_F(PrintDialogFrame, CmdPInAFontWindowOpensTheFontTableAndTypesWrap) {
  FONT* font = new FONT(1);
  Fill(*font, {MakeGlyph("A", {0x41}), MakeGlyph("B", {0x42})});
  font->MapCellsByEncoding();
  FCHART* window = ShowFont(font, "print.vfb");
  ASSERT_NE(window, nullptr);

  std::vector<int> shown;
  std::vector<int32_t> chosen;  // the bar's pressed button at each step
  void* firstParams = nullptr;
  ModalAnswers answers(h);
  answers.Answer("print-dialog.png", {53}, "", 0.2, [&] {
    CPrintingDlg* dialog = OpenPrintDialog();
    ASSERT_NE(dialog, nullptr);
    shown.push_back(dialog->ShownIndex());
    firstParams = dialog->Panel(0)->params;
    ASSERT_NE(dialog->Bar(), nullptr);
    // Each type's panel, in the bar's order, then around again.
    for (int i = 0; i < CPrintingDlg::kTypeCount; ++i) {
      Shot(h, "print-panel-" + std::to_string(CPrintingDlg::kTypes[dialog->ShownIndex()]) + ".png");
      chosen.push_back(dialog->Bar()->GetChosen());
      dialog->NextType();
      shown.push_back(dialog->ShownIndex());
    }
    dialog->PreviousType();
    shown.push_back(dialog->ShownIndex());
  });
  h.Key(35, 0x100);  // Cmd-P
  h.Run();
  ASSERT_EQ(shown.size(), 9u);
  for (int i = 0; i < CPrintingDlg::kTypeCount; ++i) EXPECT_EQ(chosen[size_t(i)], CPrintingDlg::kTypes[i]);
  EXPECT_EQ(shown[0], 0);  // the font table, first type
  EXPECT_EQ(shown[7], 0);  // next from the kerning table wraps
  EXPECT_EQ(shown[8], 6);  // previous from the font table wraps back
  // The font window's own record, with its font.
  ASSERT_NE(firstParams, nullptr);
  ASSERT_NE(window->printRecord, nullptr);
  EXPECT_EQ(firstParams, window->printRecord.get());
  EXPECT_EQ(window->printRecord->font, font);
  // The type shown last is the one the next dialog opens on.
  EXPECT_EQ(PrintDialogShownIndex(), 6);
}

// The sample panels' previews follow the panels' values as they change:
// the text and its kerning and direction, the named glyph, the first glyph
// of a string.
TEST_F(PrintDialogFrame, ThePreviewsFollowThePanelsValues) {
  int code = 0;
  FONT* font = TheFontList().ReadFontFile((kUrwBase35 / "NimbusSans-Regular.t1").c_str(), &code, 0, 0);
  ASSERT_NE(font, nullptr) << code;
  ASSERT_NE(ShowFont(font, "Nimbus.t1"), nullptr);
  int a = -1, b = -1;
  font->FindGlyphByName("A", &a, 1);
  font->FindGlyphByName("B", &b, 1);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  auto change = [](CPrint_Core* panel, int32_t id, const char* text) {
    panel->SetDlgItemText(id, text);
    panel->SendMessage(kMsgTextChanged | uint32_t(id), 0, 0);
  };
  auto set = [](CPrint_Core* panel, int32_t id, int32_t value) {
    ASSERT_NE(panel->FindChildPane(id), nullptr) << id;
    panel->FindChildPane(id)->SetValue(value);
    panel->SendMessage(kMsgControlNotify | uint32_t(id), 0, 0);
  };
  auto bar = [](int32_t type) {
    return int(std::find(CPrintingDlg::kTypes, CPrintingDlg::kTypes + CPrintingDlg::kTypeCount, type) -
               CPrintingDlg::kTypes);
  };
  ModalAnswers answers(h);
  answers.Answer("", {53}, "", 0.2, [&] {
    CPrintingDlg* dialog = OpenPrintDialog();
    ASSERT_NE(dialog, nullptr);
    for (int32_t type : {kPrintTypeFontSample, kPrintTypeFontWaterfall}) {
      SCOPED_TRACE(type);
      dialog->SelectType(bar(type));
      CPrint_Core* panel = dialog->Panel(bar(type));
      auto* text = dynamic_cast<CFontPreview*>(panel->GetDlgItem(2003));
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->font, font);
      change(panel, 2181, "ABBA");
      Shot(h, "print-text-preview-" + std::to_string(type) + ".png");
      ASSERT_EQ(text->glyphCount, 4);
      EXPECT_EQ(text->slots[1].glyph, b);
      EXPECT_EQ(text->showKerning, 1);
      set(panel, 1474, 0);  // kerning off
      EXPECT_EQ(text->showKerning, 0);
      set(panel, 1478, 1);  // right to left
      EXPECT_NE(text->style & kRunRightToLeft, 0u);
      if (type == kPrintTypeFontSample) {
        // The size: a box of sizes, one chosen, or any typed.
        auto* box = dynamic_cast<LComboBox*>(panel->FindChildPane(2173));
        ASSERT_NE(box, nullptr);
        const int32_t item = box->FindStringExact(0, "24");
        ASSERT_GE(item, 1);
        box->SetCurSel(item);
        panel->SendMessage(kMsgControlNotify | 2173u, 0, 0);
        panel->StoreSettings();
        EXPECT_EQ(static_cast<PreviewPrintParams*>(panel->params)->pointSize, 24);
        change(panel, 2173, "30");
        panel->StoreSettings();
        EXPECT_EQ(static_cast<PreviewPrintParams*>(panel->params)->pointSize, 30);
      }
    }
    for (int32_t type : {kPrintTypeGlyph, kPrintTypeGlyphWaterfall}) {
      SCOPED_TRACE(type);
      dialog->SelectType(bar(type));
      CPrint_Core* panel = dialog->Panel(bar(type));
      auto* glyph = dynamic_cast<CSampleWnd*>(panel->GetDlgItem(2003));
      ASSERT_NE(glyph, nullptr);
      EXPECT_EQ(glyph->glyph, font->GetGlyph(a));  // "A" at first
      change(panel, 2174, "B");
      EXPECT_EQ(glyph->glyph, font->GetGlyph(b));
      Shot(h, "print-glyph-preview-" + std::to_string(type) + ".png");
    }
    // A string of glyphs: its first glyph; switching to it starts it with
    // the glyph named.
    CPrint_Core* panel = dialog->Panel(bar(kPrintTypeGlyph));
    dialog->SelectType(bar(kPrintTypeGlyph));
    auto* glyph = dynamic_cast<CSampleWnd*>(panel->GetDlgItem(2003));
    ASSERT_NE(glyph, nullptr);
    set(panel, 1473, 0);
    set(panel, 1474, 1);
    EXPECT_EQ(glyph->glyph, font->GetGlyph(b));
    change(panel, 2296, "AB");
    EXPECT_EQ(glyph->glyph, font->GetGlyph(a));
    Shot(h, "print-glyph-preview.png");
  });
  h.Key(35, 0x100);  // Cmd-P
  h.Run();
}

// What one run of the font sample window showed: a sum of the screen's
// pixels over the text, and the private folders of this process that held
// a font file while it was open.
struct SampleRun {
  uint64_t sum = 0;
  std::vector<fs::path> fontFolders;
};

// The private folders ("vxs<process>-...") under the temporary folder.
std::vector<fs::path> PrivateFontFolders() {
  std::vector<fs::path> out;
  const std::string prefix = "vxs" + std::to_string(getpid()) + "-";
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(vx::TempBaseDir(), ec))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  return out;
}

// Runs the sample window that `open` opens: "Hamburgefonstiv" at 36 points,
// summed and shot; printed to `pdf` when one is named; then Done.
template <typename Open>
SampleRun RunSampleWindow(AppHarness& h, const std::string& shot, const std::string& pdf, Open open) {
  SampleRun run;
  ModalAnswers answers(h);
  answers.Answer(shot, {}, "", 0.2, [&] {
    CFontSampleDlg* dialog = nullptr;
    for (AFXDialog* d : AfxOpenDialogs())
      if (auto* s = dynamic_cast<CFontSampleDlg*>(d)) dialog = s;
    ASSERT_NE(dialog, nullptr);
    run.fontFolders = PrivateFontFolders();
    dialog->SetDlgItemText(2292, "Hamburgefonstiv");
    dialog->SetDlgItemText(1222, "36");
    dialog->ApplySize("36");
    UpdateAndPresent();
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
      h.screen->Screenshot((fs::path(folder) / shot).string());
    for (int32_t y = 100; y < 700; y += 2)
      for (int32_t x = 100; x < 900; x += 2) run.sum = run.sum * 31 + h.screen->PresentedAt(x, y);
    if (!pdf.empty()) {
      // Print: Tab into the fields, the file, Return; then Done.
      h.Key(48);
      h.Key(48);
      h.Key(48);
      h.Type(pdf);
      h.Key(36);
      dialog->OnPrint();
    }
    h.Key(53);  // Escape: Done
  });
  open();
  return run;
}

// The sample window sets its text at the size typed, keeps text and size
// for the next opening, and prints through the text sample job with the
// display name in the title.
TEST_F(PrintDialogFrame, TheSampleWindowKeepsItsSizeAndPrintsTheText) {
  ResetFontSampleState();
  const std::string pdf = (h.dir.path() / "sample.pdf").string();
  RunSampleWindow(h, "font-sample-window.png", pdf, [&] {
    FrameDialogRecord record;
    record.familyName = "DejaVu Sans";
    record.displayName = "Sans";
    RunFrameDialog(FrameDialogKind::kFontSample, frame.get(), record);
  });
  EXPECT_EQ(FontSampleSize(), 36);
  const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("VX Text-Sans"), std::string::npos) << info;
  EXPECT_NE(CommandOutput("pdftotext '" + pdf + "' -").find("Hamburgefonstiv"), std::string::npos);
  ResetFontSampleState();
}

// A line of the sample window too long for a blank to break it ends before
// the glyph that would cross the window's edge: every line's glyphs are
// drawn whole (in the sample font, as the window lays them out).
TEST_F(PrintDialogFrame, TheSampleWindowDrawsEveryLineWhole) {
  ResetFontSampleState();
  int32_t lines = 0, widest = 0, room = 0;
  ModalAnswers answers(h);
  answers.Answer("", {53}, "", 0.2, [&] {
    CFontSampleDlg* dialog = nullptr;
    for (AFXDialog* d : AfxOpenDialogs())
      if (auto* s = dynamic_cast<CFontSampleDlg*>(d)) dialog = s;
    ASSERT_NE(dialog, nullptr);
    dialog->SetDlgItemText(2292, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890");
    dialog->ApplySize("36");
    auto* view = dynamic_cast<CTE32KView*>(dialog->FindChildPane(2292));
    ASSERT_NE(view, nullptr);
    TE32KHandle te = view->GetTE32KHandle();
    lines = te->nLines;
    room = te->destRect.right - te->destRect.left;
    for (int32_t line = 0; line < te->nLines; ++line) {
      int32_t width = 1;
      for (int32_t i = te->lineStarts[size_t(line)]; i < te->lineStarts[size_t(line + 1)]; ++i)
        width += te->theCharWidths[uint8_t(te->text[size_t(i)])];
      widest = std::max(widest, width);
    }
    UpdateAndPresent();
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder)
      h.screen->Screenshot((fs::path(folder) / "font-sample-long-word.png").string());
  });
  FrameDialogRecord record;
  record.familyName = "DejaVu Sans";
  record.displayName = "Sans";
  RunFrameDialog(FrameDialogKind::kFontSample, frame.get(), record);
  EXPECT_GE(lines, 2);
  EXPECT_LE(widest, room);
  ResetFontSampleState();
}

// The font sample window counting the notices of its print button (and
// printing nothing).
class CountingSampleDlg : public CFontSampleDlg {
 public:
  using CFontSampleDlg::CFontSampleDlg;
  int printNotices = 0;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == (kMsgControlNotify | 2010u)) {
      ++printNotices;
      return 1;
    }
    return CFontSampleDlg::WindowProc(message, wParam, lParam);
  }
};

// The sample window's size: typed into the size box, stepped through its
// sizes with the arrow key, set with the little arrows, each box showing
// what the other set; one click on Print is one notice.
TEST_F(PrintDialogFrame, TheSampleWindowsSizeBoxArrowsAndPrintButtonEachActOnce) {
  ResetFontSampleState();
  auto global = [](LPane* pane, int16_t dx, int16_t dy) {
    Rect r;
    pane->CalcPortFrameRect(r);
    Point at{int16_t(r.top + dy), int16_t(r.left + dx)};
    pane->PortToGlobalPoint(at);
    return at;
  };
  CountingSampleDlg dialog(frame.get());
  dialog.fontName = "DejaVu Sans";
  dialog.displayName = "Sans";
  std::vector<int32_t> sizes;
  std::vector<std::string> boxTexts;
  int32_t itemCount = 0, arrowsAt = 0, printNotices = -1;
  ModalAnswers answers(h);
  answers.Answer("font-sample-size-box.png", {}, "", 0.2, [&] {
    auto* box = dynamic_cast<LComboBox*>(dialog.FindChildPane(1222));
    LPane* arrows = dialog.FindChildPane(2023);
    LPane* print = dialog.FindChildPane(2010);
    ASSERT_TRUE(box && arrows && print);
    itemCount = box->CountItems();
    auto seen = [&] {
      sizes.push_back(FontSampleSize());
      boxTexts.push_back(box->GetText());
    };
    // Typed: the box's text cleared, 30 typed and Return.
    const Point field = global(box, 10, 11);
    h.Click(field.h, field.v);
    for (int i = 0; i < 4; ++i) {
      h.Key(51);   // Backspace
      h.Key(117);  // Delete
    }
    h.Type("30");
    h.Key(36);  // Return: the box reports its text
    h.Run();
    seen();
    // The arrow key steps to the box's sizes: the first, then the next.
    h.Key(0x7D);
    h.Run();
    seen();
    h.Key(0x7D);
    h.Run();
    seen();
    // The little arrows' upper half: one point more.
    const Point up = global(arrows, 8, 4);
    h.Click(up.h, up.v);
    h.Run();
    seen();
    arrowsAt = arrows->GetValue();
    const Point button = global(print, 10, 10);
    h.Click(button.h, button.v);
    h.Run();
    printNotices = dialog.printNotices;
    h.Key(53);  // Done
  });
  dialog.DoModal();
  EXPECT_GE(itemCount, 8);
  EXPECT_EQ(sizes, (std::vector<int32_t>{30, 9, 10, 11}));
  EXPECT_EQ(boxTexts, (std::vector<std::string>{"30", "9", "10", "11"}));
  EXPECT_EQ(arrowsAt, 11);
  EXPECT_EQ(printNotices, 1);
  ResetFontSampleState();
}

// File > Test Font (TrueType) over NimbusSans: the font generated into a
// private folder and activated shows the text in its own shapes (a family
// the drawing layer does not know shows the interface font's), prints
// under the font's name, and leaves no file behind.
TEST_F(PrintDialogFrame, TestFontShowsTheGeneratedFontAndLeavesNoFile) {
  ResetFontSampleState();
  auto inFamily = [&](const char* family) {
    return RunSampleWindow(h, "", "", [&] {
      FrameDialogRecord record;
      record.familyName = family;
      record.displayName = family;
      RunFrameDialog(FrameDialogKind::kFontSample, frame.get(), record);
    });
  };
  const uint64_t dejavu = inFamily("DejaVu Sans").sum;
  EXPECT_EQ(inFamily("No Such Family").sum, dejavu);

  int code = 0;
  FONT* font = TheFontList().ReadFontFile((kUrwBase35 / "NimbusSans-Regular.t1").c_str(), &code, 0, 0);
  ASSERT_NE(font, nullptr) << code;
  ASSERT_NE(ShowFont(font, "Nimbus.t1"), nullptr);
  const std::vector<fs::path> before = PrivateFontFolders();
  const std::string pdf = (h.dir.path() / "test-font.pdf").string();
  const SampleRun run =
      RunSampleWindow(h, "test-font-window.png", pdf, [&] { frame->SendMessage(WM_COMMAND, ID_TESTFONT_TT, -1); });
  EXPECT_NE(run.sum, 0u);
  EXPECT_NE(run.sum, dejavu);
  // While the window was open its font lay in a new private folder.
  ASSERT_EQ(run.fontFolders.size(), before.size() + 1);
  EXPECT_EQ(PrivateFontFolders(), before);
  const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("VX Text-Nimbus Sans"), std::string::npos) << info;
  EXPECT_NE(CommandOutput("pdftotext '" + pdf + "' -").find("Hamburgefonstiv"), std::string::npos);
  // The PDF's font is the generated test font.
  EXPECT_NE(CommandOutput("pdffonts '" + pdf + "'").find("VXSFNT"), std::string::npos);
  // The generation's messages in the Output panel name the font as the
  // person knows it, never by its temporary family.
  bool named = false;
  for (const std::string& line : frame->OutputLines()) {
    EXPECT_EQ(line.find("VXSFNT"), std::string::npos) << line;
    named |= line.find("Nimbus Sans") != std::string::npos;
  }
  EXPECT_TRUE(named || !fs::exists("/usr/libexec/afdko/makeotfexe"));
  ResetFontSampleState();
}

// The sample window's sources: a "Test" file and a code page chosen in the
// submenus, then all of the font's characters. A code page gives the
// values the font carries, in the code page's order.
TEST_F(PrintDialogFrame, TheSampleWindowFillsFromItsSourceSubmenus) {
  ResetFontSampleState();
  FONT font(1);
  Fill(font,
       {MakeGlyph("eacute", {0xE9}), MakeGlyph("B", {0x42}), MakeGlyph("Alpha", {0x391}), MakeGlyph("A", {0x41})});
  std::ifstream file(vx::ApplicationDataDir() / "Test" / "Spacing.txt", std::ios::binary);
  std::string spacing((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  spacing.erase(std::remove(spacing.begin(), spacing.end(), '\r'), spacing.end());
  ASSERT_FALSE(spacing.empty());

  std::vector<std::string> texts, faces;
  bool marked = false;    // the chosen code page alone checked in its group
  std::string firstPage;  // that code page's item
  CFontSampleDlg* dialog = nullptr;
  LPopupButton* popup = nullptr;
  // Each step reads what the last choice gave and makes the next one: a
  // click on the pop-up, then keys (each opening starts on the current
  // item, set back to the first).
  auto choose = [&](std::vector<uint16_t> keys) {
    return [&, keys] {
      if (!dialog) {
        for (AFXDialog* d : AfxOpenDialogs())
          if (auto* s = dynamic_cast<CFontSampleDlg*>(d)) dialog = s;
        ASSERT_NE(dialog, nullptr);
        popup = dynamic_cast<LPopupButton*>(dialog->FindChildPane(3));
        ASSERT_NE(popup, nullptr);
      } else {
        texts.push_back(dialog->SampleText());
        faces.push_back(popup->GetText());
      }
      if (texts.size() == 2) {
        MenuRef codePage = nullptr;
        GetMenuItemHierarchicalMenu(popup->GetMacMenuH(), 3, &codePage);
        MenuRef group = nullptr;
        GetMenuItemHierarchicalMenu(codePage, 1, &group);
        bool checks = IsValidMenu(group);
        for (MenuItemIndex i = 1; checks && i <= CountMenuItems(group); ++i) {
          CharParameter mark = 0;
          GetItemMark(group, i, &mark);
          checks = (mark != 0) == (i == 1);
        }
        marked = checks;
        if (IsValidMenu(group)) firstPage = GetMenuItemText(group, 1);
      }
      if (keys.empty()) {
        dialog->OnTextSource(CFontSampleDlg::kAllCharacters);
        texts.push_back(dialog->SampleText());
        h.Key(53);  // Done
        return;
      }
      {
        StBroadcastingStopper quiet(popup);
        popup->SetValue(1);
      }
      Rect r;
      popup->CalcPortFrameRect(r);
      Point at{int16_t(r.top + 5), int16_t(r.left + 10)};
      popup->PortToGlobalPoint(at);
      h.Click(at.h, at.v);
      for (uint16_t key : keys) h.Key(key);
    };
  };
  ModalAnswers answers(h);
  answers.Answer("font-sample-sources.png", {}, "", 0.2, choose({0x7D, 0x7C, 0x7D, 0x24}));  // Text files > Spacing
  answers.Answer("", {}, "", 0.6, choose({0x7D, 0x7D, 0x7C, 0x7C, 0x24}));  // Code pages > first group > first page
  answers.Answer("font-sample-codepage.png", {}, "", 1.0, choose({}));      // then all characters
  FrameDialogRecord record;
  record.font = &font;
  record.familyName = "DejaVu Sans";
  record.displayName = "Sans";
  RunFrameDialog(FrameDialogKind::kFontSample, frame.get(), record);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], spacing);
  EXPECT_EQ(faces[0], "Spacing");
  EXPECT_EQ(texts[1], "AB\xC3\xA9");  // ISO 8859-1: no Alpha
  EXPECT_EQ(faces[1], firstPage);
  EXPECT_EQ(texts[2], "AB\xC3\xA9\xCE\x91");
  EXPECT_TRUE(marked);
  ResetFontSampleState();
}

// File > Print with Control held in a glyph window opens the dialog on the glyph page with the
// window's record (its area mapped: flags 513); over a metrics window on
// the font sample.
class PrintFromWindows : public GlyphWindowTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetPrintPanelSettings();
    GlyphWindowTestWith<FMAIN>::SetUp();
    RegisterMetricsWindow();
    RegisterPrintDialog();
  }
  void TearDown() override {
    GlyphWindowTestWith<FMAIN>::TearDown();
    ResetPrintPanelSettings();
  }
};

TEST_F(PrintFromWindows, PrintOpensTheGlyphAndTheMetricsWindowsTypes) {
  FGEDIT* glyphWindow = OpenDejaVuGlyph("A");
  ASSERT_NE(glyphWindow, nullptr);
  // The type shown and the record of its panel, at each Cmd-P.
  std::vector<int32_t> types;
  std::vector<void*> records;
  auto read = [&] {
    CPrintingDlg* dialog = nullptr;
    for (AFXDialog* d : AfxOpenDialogs())
      if (auto* p = dynamic_cast<CPrintingDlg*>(d)) dialog = p;
    ASSERT_NE(dialog, nullptr);
    types.push_back(CPrintingDlg::kTypes[dialog->ShownIndex()]);
    records.push_back(dialog->Panel(dialog->ShownIndex())->params);
  };
  ModalAnswers answers(h);
  // Control held: the dialog shows the caller's type (else the type shown
  // last).
  h.Modifiers(0x1000);
  h.Run();
  answers.Answer("print-from-glyph-window.png", {53}, "", 0.2, read);
  glyphWindow->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  h.Run();
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0], kPrintTypeGlyph);
  const auto* glyphRecord = static_cast<const GlyphPrintParams*>(records[0]);
  EXPECT_EQ(glyphRecord->areaFlags & 513u, 513u);
  // The window's glyph by its index, not its cell.
  ASSERT_EQ(glyphRecord->font, glyphWindow->GetFont());
  ASSERT_GE(glyphRecord->glyph, 0);
  EXPECT_STREQ(glyphRecord->font->GetGlyph(glyphRecord->glyph)->name, "A");
  EXPECT_LE(glyphRecord->windowArea[0], glyphRecord->windowArea[2]);

  AFXHost* metrics = frame->OnNewMetricsWindow();
  ASSERT_NE(metrics, nullptr);
  h.Run();
  h.Modifiers(0x1000);  // the Escape let it go
  h.Run();
  answers.Answer("print-from-metrics-window.png", {53}, "", 0.2, read);
  metrics->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  h.Run();
  h.Modifiers(0);
  h.Run();
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[1], kPrintTypeFontSample);
}

}  // namespace
