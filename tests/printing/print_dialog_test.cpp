// The print dialog over the program's main frame: Cmd-P in a font window
// opens it on the font table with the window's record; the seven types,
// next and previous wrapping, settings kept for the program's run, and a
// screenshot of each panel (written when VX_DIALOG_SHOTS names a folder).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/buttons/outlook_bar.h"
#include "framework/commands/command_ids.h"
#include "framework/dialogs.h"
#include "platform/user_folders.h"
#include "printing/font_sample_dlg.h"
#include "printing/printing_dlg.h"
#include "support/font_fixture.h"
#include "support/font_window_frame.h"
#include "support/modal_answers.h"
#include "support/model_test_util.h"
#include "support/system_fonts.h"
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
  ResetFontSampleState();
}

}  // namespace
