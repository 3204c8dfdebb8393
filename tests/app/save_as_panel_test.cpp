// Save As of a font read from a file: the panel proposes the file's name
// with the document's extension, in the file's folder when the user may
// write there and it holds no system fonts, else in the documents folder;
// a path typed into the name field saves into the folder it names, or is
// refused with a message when that folder is not there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/app_dialogs_state.h"
#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "platform/kit/l_window.h"
#include "support/app_harness.h"
#include "support/frame_recorders.h"
#include "support/shown_window_texts.h"
#include "support/system_fonts.h"
#include "support/test_document_window.h"

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kReturn = 36, kSaveAsEscape = 53;

class SaveAsPanel : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    RegisterTestDocumentWindows();
    if (const char* old = std::getenv("XDG_DOCUMENTS_DIR")) savedDocuments_ = old;
    TheAppDialogsState().filePanelStarted = RunFilePanelScript;
    MainFrameTestWith<FMAIN>::SetUp();
    docs_ = h.dir.path() / "docs";
    fs::create_directories(docs_ / "sub");
    setenv("XDG_DOCUMENTS_DIR", docs_.c_str(), 1);
  }
  void TearDown() override {
    MainFrameTestWith<FMAIN>::TearDown();
    FilePanelScript() = nullptr;
    TheAppDialogsState().filePanelStarted = nullptr;
    ResetFrameObjects();
    ResetFontList();
    savedDocuments_ ? setenv("XDG_DOCUMENTS_DIR", savedDocuments_->c_str(), 1) : unsetenv("XDG_DOCUMENTS_DIR");
  }
  // Opens the font file and runs Save As on it: `typed` replaces the
  // proposed name's stem (nothing: the proposal stands), then Return, and
  // Escape for whatever stays open.
  void SaveAs(const std::string& font, const std::string& typed) {
    while (TheFontList().Count() > 0) frame->CloseFont(0, true, true);
    h.Run();
    ASSERT_EQ(frame->OpenDocument(font.c_str(), 3, -1), 1);
    h.Run();
    FilePanelScript() = [&](LWindow* w) {
      ASSERT_NE(w, nullptr);
      if (!typed.empty()) h.Type(typed);
      h.Key(kReturn);
      h.Key(kReturn);  // the message about a path that leads nowhere, if one came
      h.Key(kSaveAsEscape);
    };
    frame->SaveFontAs(0);
    h.Run();
  }
  fs::path docs_;
  std::optional<std::string> savedDocuments_;
};

TEST_F(SaveAsPanel, ProposesTheFileNameAsADocumentBesideItOrInTheDocuments) {
  // A system font: its folder is no place for the document.
  SaveAs(kDejaVuSansFile, "");
  EXPECT_TRUE(fs::exists(docs_ / "DejaVuSans.kzd"));
  EXPECT_FALSE(fs::exists(docs_ / "DejaVuSans.ttf.kzd"));
  // A copy in a folder of the user's: the document goes beside it.
  fs::create_directories(h.dir.path() / "work");
  fs::copy_file(kDejaVuSansFile, h.dir.path() / "work" / "Sans.ttf");
  SaveAs((h.dir.path() / "work" / "Sans.ttf").string(), "");
  EXPECT_TRUE(fs::exists(h.dir.path() / "work" / "Sans.kzd"));
}

TEST_F(SaveAsPanel, APathInTheNameSavesThereOrIsRefusedWithAMessage) {
  ShownWindowTexts shown;
  const std::string absolute = (h.dir.path() / "abs").string();
  fs::create_directories(absolute);
  struct Case {
    std::string typed;    // replaces the stem of "DejaVuSans.kzd"
    fs::path saved;       // where the document is then (empty: nowhere)
    std::string message;  // part of the message shown (empty: none)
  } cases[] = {
      {"sub/Book", docs_ / "sub" / "Book.kzd", ""},
      // A folder alone goes there, the proposed name back in the field.
      {"sub/", docs_ / "sub" / "DejaVuSans.kzd", ""},
      {"./sub/../Light", docs_ / "Light.kzd", ""},
      {absolute + "/Bold", fs::path(absolute) / "Bold.kzd", ""},
      {"nosuch/Book", {}, "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    shown.texts.clear();
    SaveAs(kDejaVuSansFile, c.typed);
    if (!c.saved.empty()) {
      EXPECT_TRUE(fs::exists(c.saved));
    }
    if (c.message.empty()) {
      EXPECT_TRUE(shown.texts.empty()) << shown.texts.front();
    } else {
      ASSERT_EQ(shown.texts.size(), 1u);
      EXPECT_NE(shown.texts[0].find(c.message), std::string::npos) << shown.texts[0];
      EXPECT_FALSE(fs::exists(docs_ / "nosuch"));
    }
  }
}

}  // namespace
