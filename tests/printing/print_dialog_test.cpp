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
#include "printing/printing_dlg.h"
#include "support/font_fixture.h"
#include "support/font_window_frame.h"
#include "support/modal_answers.h"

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

}  // namespace
