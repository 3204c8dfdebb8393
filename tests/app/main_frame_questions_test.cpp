// The questions of the open and generate procedures as the main frame asks
// them, answered by keys: open contours, the OpenType units per em, the
// TrueType questions (instructions made for other units per em, slant,
// Unicode mode, name records, binary or compiled layout, stored tables,
// the kern feature), the missing character file of an older outline font;
// and the main frame's own dialogs drawn on the screen (PNGs written when
// VX_DIALOG_SHOTS names a folder).
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_TRUETYPE_TABLES_H

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/app_dialogs_state.h"
#include "app/dialogs/custom_tables_dialog.h"
#include "app/dialogs/frame_dialogs.h"
#include "app/dialogs/frame_messages.h"
#include "app/dialogs/open_dialogs.h"
#include "app/fmain.h"
#include "base/text_utils.h"
#include "formats/fontlist/file_results.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "model/font/font.h"
#include "model/font/tt_info.h"
#include "model/glyph/glyph.h"
#include "opentype/font_layout.h"
#include "opentype/ot_object.h"
#include "opentype/ot_tag.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_window.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/freetype_font.h"
#include "support/modal_answers.h"
#include "support/outline_builder.h"
#include "support/pane_points.h"
#include "support/system_fonts.h"

namespace fs = std::filesystem;

namespace {

class MainFrameQuestions : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    MainFrameTestWith<FMAIN>::SetUp();
    h.RunFor(0.6);  // past the first housekeeping tick
  }
  void TearDown() override {
    answers_.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFontList();
    OpenQuestions() = OPENQUESTIONS{};
  }
  // The next modal dialog is shot and answered with the keys.
  void Answer(const std::string& shot, std::vector<uint16_t> keys, const std::string& text = "", double after = 0.2) {
    answers_.Answer(shot, std::move(keys), text, after);
  }
  ModalAnswers answers_{h};
};

// A font of one glyph whose single contour is open.
FONT* FontWithAnOpenContour() {
  auto* font = new FONT(1);
  font->MapCellsByEncoding();
  StrAssign(&font->info.font_name, "Open");
  auto* glyph = new GLYPH();
  AddPoint(*glyph, nMOVE | nOPEN, 0, 0);
  AddPoint(*glyph, nLINE, 0, 700);
  AddPoint(*glyph, nLINE, 300, 700);
  font->AddGlyph(glyph, 0);
  return font;
}

TEST_F(MainFrameQuestions, OKAtTheOpenContoursQuestionClosesThemAndMarksTheGlyphs) {
  FONT* font = FontWithAnOpenContour();
  TheFontList().AddFont(font, nullptr);
  Answer("open-contours.png", {36});  // OK
  EXPECT_EQ(TheFontList().CheckOpenContours(font, 0), 3);
  EXPECT_EQ(font->GetGlyph(font->GlyphCount() - 1)->mark, 245);
  Answer("", {53});  // Cancel
  EXPECT_EQ(TheFontList().CheckOpenContours(font, 0), 0x1000);
}

TEST_F(MainFrameQuestions, FontInfoAtTheUnitsPerEmQuestionStopsGenerationAndIgnoreGoesOn) {
  ASSERT_EQ(frame->OpenDocument(kDejaVuSansFile, 1, -1), 1);  // 2048 units per em
  const std::string path = (h.dir.path() / "Sans.otf").string();
  Answer("units-per-em.png", {36});  // Font Info
  EXPECT_EQ(frame->GenerateFontFile(0, path, 6, false), kGenerateOpenFontInfo);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(OpenQuestions().skipOtUpmWarning, 0);
  Answer("", {53});  // Ignore
  EXPECT_EQ(frame->GenerateFontFile(0, path, 6, false), 0);
  EXPECT_TRUE(fs::exists(path));
}

// A font read at 2048 units per em and now at 1000, with its glyph
// program and a hinted glyph.
FONT* FontWithInstructionsOfOtherUnits() {
  auto* font = new FONT(1);
  font->MapCellsByEncoding();
  StrAssign(&font->info.font_name, "Hinted");
  auto* glyph = new GLYPH();
  AddPoint(*glyph, nMOVE, 0, 0);
  AddPoint(*glyph, nLINE, 0, 700);
  AddPoint(*glyph, nLINE, 300, 700);
  const uint8_t program[] = {0xB0, 0x00, 0x21};  // PUSHB 0, POP
  glyph->SetInstructions(program, int(sizeof program));
  font->AddGlyph(glyph, 0);
  font->ttInfo.head_units_per_em = 2048;
  font->ttInfo.fpgm = new uint8_t[1]{0x21};
  font->ttInfo.fpgm_length = 1;
  return font;
}

TEST_F(MainFrameQuestions, InstructionsMadeForOtherUnitsPerEmAreDroppedWhenTheUserSaysSo) {
  TheFontList().AddFont(FontWithInstructionsOfOtherUnits(), nullptr);
  TheFontList().current = 0;
  ASSERT_EQ(TheFontList().Preferences().TTEKeep, 1);
  const std::string path = (h.dir.path() / "Hinted.ttf").string();
  int asked = 0;
  // Left as they are: asked, kept.
  answers_.Answer("upm-warning.png", {36}, "", 0.2, [&] { ++asked; });
  EXPECT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(TheFontList().Preferences().TTEKeep, 1);
  // The box ticked: dropped, also for the fonts to come.
  answers_.Answer("", {36}, "", 0.2, [&] {
    ++asked;
    LWindow* window = LWindow::FetchWindowObject(FrontWindow());
    LPane* drop = window ? window->FindPaneByID(1759) : nullptr;
    ASSERT_NE(drop, nullptr);
    const Point p = PaneGlobalPoint(drop, 6, 6);
    h.Click(p.h, p.v);
    h.Run();
  });
  EXPECT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(TheFontList().Preferences().TTEKeep, 0);
  EXPECT_TRUE(fs::exists(path));
  // Nothing to ask once the units agree.
  TheFontList().GetFont(0)->ttInfo.head_units_per_em = 1000;
  ASSERT_NE(TheFontList().preferences, nullptr);
  TheFontList().preferences->TTEKeep = 1;
  EXPECT_EQ(frame->GenerateFontFile(0, path, 3, false), 0);
  EXPECT_EQ(asked, 2);
  answers_.Clear();
}

TEST_F(MainFrameQuestions, CancelAtTheCharacterFileQuestionOpensNothingAndSaysNothing) {
  const std::string ik = h.dir.Write("Old.ik", std::string(64, '\0'));
  TheAppDialogsState().messageShown = [](const std::string&, const std::string&) {
    ADD_FAILURE() << "a message was shown";
  };
  Answer("character-file.png", {53});  // Cancel
  int index = -1;
  EXPECT_EQ(TheFontList().OpenFont(ik.c_str(), &index, -1), kOpenHandled);
  EXPECT_EQ(frame->OpenDocument(ik.c_str(), 3, -1), 1);
  TheAppDialogsState().messageShown = nullptr;
  EXPECT_EQ(TheFontList().Count(), 0);
}

TEST_F(MainFrameQuestions, TheFrameDialogsAnswerAsTheirButtonsSay) {
  {
    CFontClose question(frame.get());
    question.messageText = "Serif Regular";
    Answer("font-close.png", {36});  // Return: Save
    EXPECT_EQ(question.DoModal(), 7);
  }
  {
    std::vector<std::string> names = {"Mine.v2.rc", "Other.rc", "Third.rc"};
    CResetUIDlg reset(frame.get());
    reset.workspaceNames = &names;
    Answer("reset-interface.png", {36});
    EXPECT_EQ(reset.DoModal(), 900);
    EXPECT_EQ(reset.result, 0);
  }
  {
    CPasswordDlg password(frame.get());
    password.keyFile = "/home/me/key.pvk";
    Answer("password.png", {53});
    EXPECT_EQ(password.DoModal(), 901);
  }
  {
    // Typed unseen, read back whole.
    CPasswordDlg password(frame.get());
    Answer("", {}, "s3cret pass");
    Answer("password-typed.png", {36}, "", 0.4);
    EXPECT_EQ(password.DoModal(), 900);
    EXPECT_STREQ(password.password.c_str(), "s3cret pass");
  }
  {
    CUPMWarning warning(frame.get());
    Answer("upm-warning.png", {36});
    EXPECT_EQ(warning.DoModal(), 900);
  }
  Answer("message.png", {36});
  EXPECT_EQ(FrameMessage(frame.get(), FrameText("IDSD_READ_ONLY"), FrameText("IDSD_READ_ONLY_QUESTION"), "IDS_SAVE_AS",
                         "IDSD_CANCEL"),
            900);
  Answer("save-failed.png", {36});
  EXPECT_EQ(FrameMessage(frame.get(), FrameText("IDSD_SAVE_FAILED"),
                         "Serif Display.kzd: the document could not be written: File too large", "IDSD_OK", nullptr),
            900);
  // A message longer than the box wraps onto its lines.
  Answer("long-message.png", {36});
  EXPECT_EQ(FrameMessage(frame.get(), FrameText("IDSD_SAVE_FAILED"),
                         "/home/designer/Projects/Serif Display/Masters/Serif Display Condensed Bold Italic.kzd: the "
                         "document could not be written: No space left on device",
                         "IDSD_OK", nullptr),
            900);
}

// The character-file dialog remembering how many earlier names its combo
// box offered.
class CountingFileMsgDlg : public CFileMsgDlg {
 public:
  using CFileMsgDlg::CFileMsgDlg;
  int OnInitDialog() override {
    const int result = CFileMsgDlg::OnInitDialog();
    offered = FileCombo().GetCount();
    return result;
  }
  int32_t offered = -1;
};

TEST_F(MainFrameQuestions, TheCharacterFileDialogOffersTheEarlierNamesInItsComboBox) {
  CFileMsgDlg::History() = {"/fonts/one.cha", "/fonts/two.cha"};
  CountingFileMsgDlg dialog(27476, frame.get());
  Answer("character-file-history.png", {36});
  EXPECT_EQ(dialog.DoModal(), 900);
  EXPECT_EQ(dialog.offered, 2);
  EXPECT_STREQ(dialog.fileName.c_str(), "/fonts/one.cha");
  CFileMsgDlg::History().clear();
}

// A stored table of the font, by the four characters of its tag.
void AddStoredTable(FONT* font, const char* tag, const std::vector<uint8_t>& bytes) {
  auto* table = new TT_CUSTOM_TABLE;
  table->tag = uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
               uint32_t(uint8_t(tag[3])) << 24;
  table->SetData(bytes.data(), int(bytes.size()));
  table->length = uint32_t(bytes.size());
  font->storedTables.Append(&table, 1);
}
void AddStoredTable(FONT* font, const char* tag, int length) {
  AddStoredTable(font, tag, std::vector<uint8_t>(size_t(length), 7));
}

// The stored-tables dialog with the rows unchecked in `uncheck` and what
// its list showed.
class UncheckingTablesDlg : public CTTCustomTablesDlg {
 public:
  using CTTCustomTablesDlg::CTTCustomTablesDlg;
  int OnInitDialog() override {
    const int result = CTTCustomTablesDlg::OnInitDialog();
    for (int32_t row = 0; row < TableList().GetItemCount(); ++row) {
      rows.push_back(std::string(TableList().GetItemText(row, 0).c_str()) + "|" +
                     TableList().GetItemText(row, 1).c_str() + "|" + TableList().GetItemText(row, 2).c_str());
      checked.push_back(TableList().GetCheck(row));
    }
    for (int32_t row : uncheck) TableList().GetList()->SetCheck(row, 0);
    return result;
  }
  std::vector<int32_t> uncheck;
  std::vector<std::string> rows;
  std::vector<int32_t> checked;
};

TEST_F(MainFrameQuestions, TheStoredTablesDialogLeavesOutWhatIsUnchecked) {
  FONT font(1);
  for (const char* tag : {"GPOS", "cvt ", "tsiv", "EULA", "name"}) AddStoredTable(&font, tag, 3);
  auto fileTag = [](const char* tag) {
    return uint32_t(uint8_t(tag[0])) << 24 | uint32_t(uint8_t(tag[1])) << 16 | uint32_t(uint8_t(tag[2])) << 8 |
           uint32_t(uint8_t(tag[3]));
  };
  const struct {
    std::vector<int32_t> uncheck;
    int32_t skipAll;
    uint16_t key;
    std::vector<uint32_t> leftOut;
  } runs[] = {
      {{1}, 0, 36, {fileTag("tsiv")}},
      {{}, 1, 36, {fileTag("cvt "), fileTag("tsiv"), fileTag("name")}},
      {{0, 1, 2}, 0, 53, {}},  // Cancel writes every table
  };
  for (const auto& run : runs) {
    UncheckingTablesDlg dialog(frame.get());
    dialog.font = &font;
    dialog.uncheck = run.uncheck;
    dialog.skipAll = run.skipAll;
    Answer("custom-tables.png", {run.key});
    EXPECT_EQ(dialog.DoModal(), run.key == 36 ? 900 : 901);
    EXPECT_EQ(dialog.rows, (std::vector<std::string>{"cvt |3|", "tsiv|3|'safe' table", "name|3|"}));
    EXPECT_EQ(dialog.checked, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(dialog.leftOut, run.leftOut) << run.skipAll;
  }
  // Without a font the list stays empty.
  UncheckingTablesDlg empty(frame.get());
  Answer("custom-tables-empty.png", {36});
  EXPECT_EQ(empty.DoModal(), 900);
  EXPECT_TRUE(empty.rows.empty());
}

// A TrueType font of `count` glyphs "g0", "g1"… (one triangle each), the
// first `withUnicode` of them with a Unicode value.
FONT* TrueTypeTestFont(int count, int withUnicode) {
  auto* font = new FONT(1);
  font->MapCellsByEncoding();
  StrAssign(&font->info.font_name, "Questions");
  for (int i = 0; i < count; ++i) {
    auto* glyph = new GLYPH();
    AddPoint(*glyph, nMOVE, 0, 0);
    AddPoint(*glyph, nLINE, 0, 700);
    AddPoint(*glyph, nLINE, 300, 700);
    glyph->SetName(("g" + std::to_string(i)).c_str(), false);
    const int at = font->AddGlyph(glyph, 0);
    if (i < withUnicode) font->GetGlyph(at)->AddUnicode(uint32_t(0xE000 + i));
  }
  return font;
}

// The horizontal extent of glyph "g0" in the written file.
std::pair<long, long> FirstGlyphExtent(const std::string& path) {
  FreeTypeFont file(path);
  GLYPH loaded;
  FT_BBox box{};
  if (!file.ok() || !file.Load(file.Index("g0"), &loaded, &box)) return {-1, -1};
  return {long(box.xMin), long(box.xMax)};
}

// A click on a control of the front dialog while it runs.
void ClickPane(AppHarness& h, int32_t id) {
  LWindow* window = LWindow::FetchWindowObject(FrontWindow());
  LPane* pane = window ? window->FindPaneByID(id) : nullptr;
  ASSERT_NE(pane, nullptr);
  const Point p = PaneGlobalPoint(pane, 6, 6);
  h.Click(p.h, p.v);
  h.Run();
}

// A click on the message box's check box while it runs.
void TickFirstCheckBox(AppHarness& h) { ClickPane(h, 1759); }

TEST_F(MainFrameQuestions, TheSlantQuestionOfTrueTypeStopsOrSlantsTheOutlines) {
  FONT* font = TrueTypeTestFont(1, 1);
  font->info.slant_angle = 12;
  TheFontList().AddFont(font, nullptr);
  const std::string path = (h.dir.path() / "Slant.ttf").string();
  int asked = 0;
  // No: nothing written, and nothing for the frame to report or install.
  TheAppDialogsState().messageShown = [](const std::string&, const std::string&) {
    ADD_FAILURE() << "a message was shown";
  };
  answers_.Answer("tt-slant.png", {53}, "", 0.2, [&] { ++asked; });
  EXPECT_EQ(frame->GenerateFontFile(0, path, 3, false), kGenerateCancelled);
  TheAppDialogsState().messageShown = nullptr;
  EXPECT_FALSE(fs::exists(path));
  // Yes alone: written upright.
  answers_.Answer("", {36}, "", 0.2, [&] { ++asked; });
  ASSERT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_EQ(FirstGlyphExtent(path), std::make_pair(0L, 300L));
  // Yes with the box ticked: the outlines leave the upright box.
  answers_.Answer("tt-slant-ticked.png", {36}, "", 0.2, [&] {
    ++asked;
    TickFirstCheckBox(h);
  });
  ASSERT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_NE(FirstGlyphExtent(path), std::make_pair(0L, 300L));
  EXPECT_EQ(asked, 3);
  answers_.Clear();
  // Not asked: an italic angle alone, or a run without questions.
  font->info.slant_angle = 0;
  font->info.italic_angle = -12;
  EXPECT_EQ(frame->GenerateFontFile(0, path, 3, false), 0);
  font->info.slant_angle = 12;
  TheFontList().interactive = 0;
  EXPECT_EQ(frame->GenerateFontFile(0, path, 3, false), 0);
  TheFontList().interactive = 1;
  EXPECT_EQ(FirstGlyphExtent(path), std::make_pair(0L, 300L));
  EXPECT_EQ(asked, 3);
}

TEST_F(MainFrameQuestions, TheUnicodeQuestionOfTrueTypeComesBelowAThirdOfTheGlyphs) {
  ASSERT_EQ(TheFontList().Preferences().TTEExportUnicode & 1, 1);
  const std::string path = (h.dir.path() / "Codes.ttf").string();
  int asked = 0;
  const struct {
    int withUnicode;
    bool asked;
  } cases[] = {{5, true}, {20, false}, {0, true}};
  for (const auto& c : cases) {
    ResetFontList();
    TheFontList().AddFont(TrueTypeTestFont(30, c.withUnicode), nullptr);
    asked = 0;
    answers_.Answer("tt-unicode.png", {53}, "", 0.2, [&] { ++asked; });  // Names
    EXPECT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << c.withUnicode;
    EXPECT_EQ(asked, c.asked ? 1 : 0) << c.withUnicode;
    // "Names" makes the cmap from the glyph names, which give no code.
    if (c.withUnicode > 0) {
      FreeTypeFont file(path);
      ASSERT_TRUE(file.ok());
      EXPECT_EQ(FT_Get_Char_Index(file.face(), 0xE000) != 0, !c.asked) << c.withUnicode;
    }
    answers_.Clear();
  }
  // The box ticked: not asked again.
  answers_.Answer("", {36}, "", 0.2, [&] {
    ++asked;
    TickFirstCheckBox(h);
  });
  EXPECT_EQ(frame->GenerateFontFile(0, path, 3, false), 0);
  EXPECT_EQ(OpenQuestions().skipUnicodeQuestion, 1);
  answers_.Clear();
  EXPECT_EQ(frame->GenerateFontFile(0, path, 3, false), 0);
  EXPECT_EQ(asked, 2);
}

TEST_F(MainFrameQuestions, TrueTypeWithOnlyOpenTypeNameRecordsAsksAndNoStops) {
  TheFontList().AddFont(TrueTypeTestFont(1, 1), nullptr);
  ASSERT_NE(TheFontList().preferences, nullptr);
  TheFontList().preferences->TTEFontNames = 2;
  const std::string path = (h.dir.path() / "Names.ttf").string();
  Answer("tt-name-records.png", {53});  // No
  EXPECT_EQ(frame->GenerateFontFile(0, path, 3, false), kGenerateCancelled);
  EXPECT_FALSE(fs::exists(path));
  Answer("", {36});  // Yes
  EXPECT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_TRUE(fs::exists(path));
  // Going on leaves the preference as it is.
  EXPECT_EQ(TheFontList().preferences->TTEFontNames, 2);
}

TEST_F(MainFrameQuestions, TrueTypeWritesOnlyTheStoredTablesLeftChecked) {
  FONT* font = TrueTypeTestFont(1, 1);
  AddStoredTable(font, "zzzA", 8);
  AddStoredTable(font, "zzzB", 8);
  TheFontList().AddFont(font, nullptr);
  ASSERT_NE(TheFontList().preferences, nullptr);
  TheFontList().preferences->TTEStoreTables = 1;
  const std::string path = (h.dir.path() / "Tables.ttf").string();
  auto has = [&](const char* tag) {
    FreeTypeFont file(path);
    FT_ULong length = 0;
    return file.ok() &&
           FT_Load_Sfnt_Table(file.face(), FT_MAKE_TAG(tag[0], tag[1], tag[2], tag[3]), 0, nullptr, &length) == 0;
  };
  // Cancel writes every table.
  Answer("tt-custom-tables.png", {53});
  ASSERT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_TRUE(has("zzzA") && has("zzzB"));
  // "Write none" ticked, then OK: neither is.
  answers_.Answer("", {36}, "", 0.2, [&] { ClickPane(h, 2067); });
  ASSERT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_FALSE(has("zzzA"));
  EXPECT_FALSE(has("zzzB"));
  // Without the preference no dialog: both are written.
  TheFontList().preferences->TTEStoreTables = 0;
  ASSERT_EQ(frame->GenerateFontFile(0, path, 3, false), 0);
  EXPECT_TRUE(has("zzzB"));
}

// An empty GPOS 1.0: script, feature and lookup lists without entries.
const std::vector<uint8_t> kEmptyGpos = {0, 1, 0, 0, 0, 10, 0, 12, 0, 14, 0, 0, 0, 0, 0, 0};

// The GPOS table of a written font (empty when it has none).
std::vector<uint8_t> WrittenGpos(const std::string& path) {
  FreeTypeFont file(path);
  FT_ULong length = 0;
  if (!file.ok() || FT_Load_Sfnt_Table(file.face(), FT_MAKE_TAG('G', 'P', 'O', 'S'), 0, nullptr, &length) != 0)
    return {};
  std::vector<uint8_t> bytes(length);
  FT_Load_Sfnt_Table(file.face(), FT_MAKE_TAG('G', 'P', 'O', 'S'), 0, bytes.data(), &length);
  return bytes;
}

TEST_F(MainFrameQuestions, TrueTypeAsksBetweenStoredLayoutTablesAndTheKernFeature) {
  FONT* font = TrueTypeTestFont(2, 2);
  font->GetGlyph(0)->SetKerningPair(1, -50, 0, false, nullptr);
  const std::vector<uint8_t>& stored = kEmptyGpos;
  AddStoredTable(font, "GPOS", stored);
  TheFontList().AddFont(font, nullptr);
  const std::string path = (h.dir.path() / "Layout.ttf").string();
  auto writtenGpos = [&] { return WrittenGpos(path); };
  int asked = 0;
  answers_.Answer("tt-binary-or-compiled.png", {36}, "", 0.2, [&] { ++asked; });  // Binary
  ASSERT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(writtenGpos(), stored);
  answers_.Answer("", {53}, "", 0.2, [&] { ++asked; });  // Compiled: the kern feature's GPOS
  ASSERT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_EQ(asked, 2);
  const std::vector<uint8_t> compiled = writtenGpos();
  EXPECT_FALSE(compiled.empty());
  EXPECT_NE(compiled, stored);
}

// A lookup whose data the reader could not take stays in the feature code
// as a block without rules: the question says that "Compiled" leaves it out.
TEST_F(MainFrameQuestions, TheBinaryOrCompiledQuestionSaysWhatCompiledLeavesOut) {
  FONT* font = TrueTypeTestFont(2, 2);
  AddStoredTable(font, "GSUB", kEmptyGpos);  // no scripts, features or lookups
  FontLayoutData(font, true)
      ->featureBlocks.push_back(std::make_unique<OT_FEATURE_INFO>(
          MakeTag("liga"), "feature liga {\nlookup liga3 {\nlookupflag IgnoreMarks;\n} liga3;\n} liga;\n"));
  TheFontList().AddFont(font, nullptr);
  std::string message;
  answers_.Answer("binary-or-compiled-left-out.png", {36}, "", 0.2, [&] {
    if (LWindow* box = LWindow::FetchWindowObject(FrontWindow()))
      if (LPane* text = box->FindPaneByID(1482)) message = text->GetText();
  });
  ASSERT_EQ(frame->GenerateFontFile(0, (h.dir.path() / "LeftOut.ttf").string(), 3, false), 0)
      << TheFontList().failureDetail;
  EXPECT_NE(message.find("Compiled leaves out 1 lookup (its data could not be read)."), std::string::npos) << message;
}

// Stored tables read before the kerning was edited lack the edit: the
// question says so, Return and Escape take the compiled features (with the
// kern feature rebuilt at its question), and only the Binary button the
// stored tables.
TEST_F(MainFrameQuestions, StoredLayoutTablesOlderThanTheKerningAreOfferedSecond) {
  FONT* font = TrueTypeTestFont(2, 2);
  const std::vector<uint8_t>& stored = kEmptyGpos;
  AddStoredTable(font, "GPOS", stored);
  FontLayoutData(font, true)
      ->featureBlocks.push_back(std::make_unique<OT_FEATURE_INFO>(MakeTag("kern"), "feature kern { } kern;"));
  // As read: the tables and the feature hold the kerning (none).
  font->layoutKerningStamp = font->kernFeatureStamp = font->KerningStamp();
  font->GetGlyph(0)->SetKerningPair(1, -50, 0, false, nullptr);
  TheFontList().AddFont(font, nullptr);
  const std::string path = (h.dir.path() / "Stale.ttf").string();
  auto writtenGpos = [&] { return WrittenGpos(path); };
  std::string said;
  answers_.Answer("tt-binary-stale.png", {36}, "", 0.2, [&] {  // Compiled
    LWindow* window = LWindow::FetchWindowObject(FrontWindow());
    LPane* text = window ? window->FindPaneByID(1482) : nullptr;
    if (text) said = text->GetText();
  });
  answers_.Answer("", {36});  // Yes, rebuild the kern feature
  ASSERT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_EQ(said, FrameText("IDSD_BINARY_TABLES_LACK_THE_KERNING"));
  const std::vector<uint8_t> compiled = writtenGpos();
  EXPECT_FALSE(compiled.empty());
  EXPECT_NE(compiled, stored);
  EXPECT_NE(std::string(FontLayoutData(font, false)->featureBlocks[0]->name).find("-50"), std::string::npos);
  // The tables are still older than the kerning: Escape is Compiled too.
  answers_.Answer("", {53});
  ASSERT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_EQ(writtenGpos(), compiled);
  answers_.Answer("", {}, "", 0.2, [&] { ClickPane(h, 7); });  // Binary
  ASSERT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_EQ(writtenGpos(), stored);
}

// The question comes while the kerning differs from the kern feature's:
// not for a feature that holds it, and not again after a rebuild.
TEST_F(MainFrameQuestions, TrueTypeWithAKernFeatureToCompileOffersToRebuildIt) {
  FONT* font = TrueTypeTestFont(2, 2);
  FontLayoutData(font, true)
      ->featureBlocks.push_back(std::make_unique<OT_FEATURE_INFO>(MakeTag("kern"), "feature kern { } kern;"));
  font->kernFeatureStamp = font->KerningStamp();
  TheFontList().AddFont(font, nullptr);
  const std::string path = (h.dir.path() / "Kern.ttf").string();
  auto kernText = [&] { return std::string(FontLayoutData(font, false)->featureBlocks[0]->name); };
  // Every time the question is put (the dialog itself answers it).
  static int (*dialog)(FONT*) = nullptr;
  static int put = 0;
  dialog = OpenQuestions().askRebuildKern;
  put = 0;
  OpenQuestions().askRebuildKern = [](FONT* f) { return ++put, dialog(f); };
  int asked = 0;
  // Unchanged kerning (none, as the feature): nothing to ask.
  ASSERT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_EQ(put, 0);
  font->GetGlyph(0)->SetKerningPair(1, -80, 0, false, nullptr);
  answers_.Answer("tt-rebuild-kern.png", {53}, "", 0.2, [&] { ++asked; });  // No: the feature stays
  ASSERT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_EQ(kernText(), "feature kern { } kern;");
  answers_.Answer("", {36}, "", 0.2, [&] { ++asked; });  // Yes: rebuilt from the pairs
  ASSERT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_EQ(asked, 2);
  EXPECT_NE(kernText().find("-80"), std::string::npos) << kernText();
  // Rebuilt: the next generation asks nothing.
  ASSERT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
  EXPECT_EQ(put, 2);
  OpenQuestions().askRebuildKern = dialog;
}

// Each report of the open-font list reaches the main frame as the message
// (and words) the frame handles for it.
TEST(FontListReports, BecomeTheMainFrameMessagesOfTheirMeaning) {
  constexpr intptr_t kDatum = 0x5A5A;
  const struct {
    FontListEvent event;
    intptr_t value, datum;
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
  } cases[] = {
      {FontListEvent::kCurrentFontChanged, 3, 0, 0x90000420, 104, 3},  // setting: the current font
      {FontListEvent::kCompilerOutput, 0, kDatum, 0x9000042A, 0, kDatum},
      {FontListEvent::kKernFeatureRebuilt, 0, 0, 0x9000041F, 2033, -1},  // panel command
      {FontListEvent::kOpenFontInfo, 0, 0, 0x9000041F, 2002, -1},
      {FontListEvent::kCellViewQuestion, 2, 0, 0x9000041E, 1003, 2},  // question
      {FontListEvent::kRunProject, 0, kDatum, 0x9000042D, 0, kDatum},
  };
  for (const auto& c : cases) {
    const MSG_RECORD m = FontListMessage(c.event, c.value, c.datum);
    EXPECT_EQ(m.message, c.message) << int(c.event);
    EXPECT_EQ(m.wParam, c.wParam) << int(c.event);
    EXPECT_EQ(m.lParam, c.lParam) << int(c.event);
  }
}

}  // namespace
