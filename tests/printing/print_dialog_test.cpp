// The print dialog over the program's main frame: Cmd-P in a font window
// opens it on the font table with the window's record; the seven types,
// next and previous wrapping, settings kept for the program's run, and a
// screenshot of each panel (written when VX_DIALOG_SHOTS names a folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/dialogs.h"
#include "printing/font_sample_dlg.h"
#include "printing/printing_dlg.h"
#include "support/font_fixture.h"
#include "support/font_window_frame.h"
#include "support/modal_answers.h"
#include "support/model_test_util.h"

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
  void* firstParams = nullptr;
  ModalAnswers answers(h);
  answers.Answer("print-dialog.png", {53}, "", 0.2, [&] {
    CPrintingDlg* dialog = OpenPrintDialog();
    ASSERT_NE(dialog, nullptr);
    shown.push_back(dialog->ShownIndex());
    firstParams = dialog->Panel(0)->params;
    // Each type's panel, in the bar's order, then around again.
    for (int i = 0; i < CPrintingDlg::kTypeCount; ++i) {
      Shot(h, "print-panel-" + std::to_string(CPrintingDlg::kTypes[dialog->ShownIndex()]) + ".png");
      dialog->NextType();
      shown.push_back(dialog->ShownIndex());
    }
    dialog->PreviousType();
    shown.push_back(dialog->ShownIndex());
  });
  h.Key(35, 0x100);  // Cmd-P
  h.Run();
  ASSERT_EQ(shown.size(), 9u);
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

// The sample window sets its text at the size typed, keeps text and size
// for the next opening, and prints through the text sample job with the
// display name in the title.
TEST_F(PrintDialogFrame, TheSampleWindowKeepsItsSizeAndPrintsTheText) {
  ResetFontSampleState();
  auto sampleSum = [&](const char* family, const std::string& shot, const std::string& pdf) {
    uint64_t sum = 0;
    ModalAnswers answers(h);
    answers.Answer(shot, {}, "", 0.2, [&] {
      CFontSampleDlg* dialog = nullptr;
      for (AFXDialog* d : AfxOpenDialogs())
        if (auto* s = dynamic_cast<CFontSampleDlg*>(d)) dialog = s;
      ASSERT_NE(dialog, nullptr);
      dialog->SetDlgItemText(2292, "Hamburgefonstiv");
      dialog->SetDlgItemText(1222, "36");
      dialog->ApplySize("36");
      Shot(h, shot);
      for (int32_t y = 100; y < 700; y += 2)
        for (int32_t x = 100; x < 900; x += 2) sum = sum * 31 + h.screen->PresentedAt(x, y);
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
    FrameDialogRecord record;
    record.familyName = family;
    record.displayName = "Sans";
    RunFrameDialog(FrameDialogKind::kFontSample, frame.get(), record);
    return sum;
  };
  const std::string pdf = (h.dir.path() / "sample.pdf").string();
  sampleSum("DejaVu Sans", "font-sample-window.png", pdf);
  EXPECT_EQ(FontSampleSize(), 36);
  const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("VX Text-Sans"), std::string::npos) << info;
  EXPECT_NE(CommandOutput("pdftotext '" + pdf + "' -").find("Hamburgefonstiv"), std::string::npos);
  ResetFontSampleState();
}

}  // namespace
