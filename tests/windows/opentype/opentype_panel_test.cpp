// The OpenType feature editor on the program's main frame, tried as a type
// designer would: View > Panels > OpenType shows it on the current font;
// the list follows the blocks (added, re-tagged by typing, removed,
// reordered); a compile of DejaVu Sans' own layout code gives back its
// lookups; a syntax error selects its line and keeps the compiled data;
// glyphs the font lacks are listed once and can be made; a saved ".fea"
// compiles with fontTools' feaLib and opens again.
#include "windows/opentype/opentype_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/dialogs/frame_notifications.h"
#include "app/fmain.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/font_layout.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/system_fonts.h"
#include "support/test_files.h"
#include "windows/fontwindow/fchart.h"

namespace {

constexpr uint16_t kReturn = 36;

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class OpenTypePanel : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    RegisterFontWindow();
    RegisterOpenTypePanels();
    MainFrameTestWith<FMAIN>::SetUp();
    bar = dynamic_cast<COpenTypeBar*>(frame->Panel(FMAIN::FramePanel::kOpenTypeBar));
    ASSERT_NE(bar, nullptr);
    panel = bar->panel;
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(frame->Panel(FMAIN::FramePanel::kOpenTypeDialog), panel);
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    TheFontList().fontWindowRect = nullptr;
    ResetFontList();
  }
  // DejaVu Sans opened as the current font, its window open, the panel
  // shown through View > Panels > OpenType.
  FONT* OpenDejaVu() {
    int code = 0;
    FONT* font = TheFontList().ReadFontFile(kDejaVuSansFile, &code, 0, 0);
    EXPECT_NE(font, nullptr) << code;
    if (!font) return nullptr;
    TheFontList().AddFont(font, (h.dir.path() / "DejaVuSans.vfb").c_str());
    TheFontList().SetCurrent(TheFontList().Count() - 1);
    frame->OpenFontWindow();
    h.Run();
    if (!bar->IsWindowVisible()) frame->SendMessage(kMsgCommand | CG_ID_VIEW_OPENTYPE, 0, 0);
    h.Run();
    return font;
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int32_t r = 0; r < panel->RowCount(); ++r) rows.push_back(panel->list.GetItemText(r, 0).c_str());
    return rows;
  }
  std::string CodeText() {
    std::string t;
    panel->code->GetText(t);
    return t;
  }
  // The code editor's text replaced as typing replaces a selection.
  void TypeCode(const std::string& text) {
    panel->code->SetSelection(CTextPos{0, 0}, CTextPos{panel->code->GetLineCount() - 1,
                                                       panel->code->GetLineLength(panel->code->GetLineCount() - 1)});
    panel->code->ReplaceSelectionWith(text);
  }
  void TypePrefix(const std::string& text) {
    panel->prefix->SetSelection(
        CTextPos{0, 0},
        CTextPos{panel->prefix->GetLineCount() - 1, panel->prefix->GetLineLength(panel->prefix->GetLineCount() - 1)});
    panel->prefix->ReplaceSelectionWith(text);
  }
  int CommandEnabled(uint32_t id, AFXHost* target = nullptr) {
    bool on = false, usesMark = false;
    uint16_t mark = 0;
    unsigned char text[256] = {};
    CCmdUI ui(id, &on, &usesMark, &mark, text);
    (target ? target : frame.get())->SendMessage(kMsgCommandState | id, id, reinterpret_cast<LPARAM>(&ui));
    return on ? 1 : 0;
  }
  // The lookups of the layout data by table, type and subtable count (a
  // contextual lookup's subtables are the compiler's to arrange: 0 for
  // them); with substitutionsAndPairs, only GSUB's and GPOS pair kerning.
  static std::multiset<std::tuple<int, int, size_t>> LookupShapes(const OT_DATA& data, bool substitutionsAndPairs) {
    std::multiset<std::tuple<int, int, size_t>> shapes;
    for (const auto& lookup : data.lookups)
      if (lookup && (!substitutionsAndPairs || lookup->tableKind == OT_KIND_GSUB || lookup->lookupType == 2))
        shapes.insert({lookup->tableKind, lookup->lookupType,
                       lookup->lookupType >= 5 && lookup->tableKind == OT_KIND_GSUB ? 0 : lookup->subtables.size()});
    return shapes;
  }
  bool OutputHas(const std::string& line, int* count = nullptr) {
    int n = 0;
    for (const std::string& l : frame->OutputLines())
      if (l == line) ++n;
    if (count) *count = n;
    return n > 0;
  }
  void Shot(const char* name) {
    if (const char* folder = std::getenv("VX_DIALOG_SHOTS"); folder && *folder) {
      UpdateAndPresent();
      h.screen->Screenshot((std::filesystem::path(folder) / name).string());
    }
  }

  COpenTypeBar* bar = nullptr;
  COpenTypeDlg* panel = nullptr;
  ModalAnswers answers{h};
};

}  // namespace

TEST_F(OpenTypePanel, ViewPanelsOpenTypeShowsTheCurrentFontsBlocksAndTheirCodeCompiles) {
  EXPECT_FALSE(bar->IsWindowVisible()) << "made hidden with the main window";
  EXPECT_EQ(CommandEnabled(CG_ID_VIEW_OPENTYPE), 1);
  EXPECT_EQ(CommandEnabled(CG_ID_VIEW_OPENTYPESAMPLE), 0) << "the preview frame is not made here";
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_EQ(panel->Font(), font);
  OT_DATA* data = FontLayoutData(font, false);
  ASSERT_NE(data, nullptr);
  ASSERT_FALSE(data->featureBlocks.empty()) << "DejaVu's GSUB and GPOS read as feature code";
  std::vector<std::string> tags;
  for (const auto& block : data->featureBlocks) tags.push_back(TagToString(block->tag));
  EXPECT_EQ(Rows(), tags);
  EXPECT_EQ(panel->SelectedRow(), 0);
  EXPECT_NE(CodeText().find("feature " + tags[0]), std::string::npos) << CodeText().substr(0, 200);
  Shot("opentype-panel.png");

  // Compiling the code built from the font's tables gives its lookups.
  // The substitutions and the pair kerning come back as they were read.
  const auto before = LookupShapes(*data, true);
  std::set<std::string> featuresBefore;
  // Mark attachment is written as comments (it returns as anchors), and the
  // required feature has no tag of its own: the others are compared.
  auto tagOf = [](const auto& feature) { return std::string(TagToString(feature->tag)); };
  for (const auto& feature : data->features)
    if (const std::string tag = tagOf(feature); tag != "mark" && tag != "mkmk" && tag.find(' ') == std::string::npos)
      featuresBefore.insert(tag);
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(CommandEnabled(ID_OT_COMPILE, panel), 1);
  const FEATURECOMPILE result = panel->OnCompile();
  for (const std::string& line : frame->OutputLines())
    if (line.rfind("[ERROR]", 0) == 0 || line.rfind("[FATAL]", 0) == 0) ADD_FAILURE() << "output: " << line;
  EXPECT_TRUE(result.compiled);
  EXPECT_TRUE(result.missing.empty());
  // A lookup that several features share is written into each of them, so
  // the compiler may make copies: the kinds of lookups and the features
  // that use them are compared.
  const auto after = LookupShapes(*data, true);
  EXPECT_EQ(std::set(after.begin(), after.end()), std::set(before.begin(), before.end()));
  EXPECT_GE(after.size(), before.size());
  std::set<std::string> featuresAfter;
  for (const auto& feature : data->features)
    if (const std::string tag = tagOf(feature); tag.find(' ') == std::string::npos) featuresAfter.insert(tag);
  EXPECT_EQ(featuresAfter, featuresBefore);
  EXPECT_EQ(Rows(), tags) << "the feature text stays";
}

TEST_F(OpenTypePanel, TheListFollowsAddedRetaggedRemovedAndMovedBlocks) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  OT_DATA* data = FontLayoutData(font, false);
  ASSERT_NE(data, nullptr);
  const size_t blocks = data->featureBlocks.size();
  ASSERT_GE(blocks, 3u);
  std::vector<std::string> rows = Rows();

  // Added above the selected row; the new block is the array's last.
  panel->list.SetItemState(2, 2, 2);
  panel->SelectRow(2);
  panel->SendMessage(kMsgControlNotify + COpenTypeDlg::kAdd, COpenTypeDlg::kAdd, 0);
  rows.insert(rows.begin() + 2, "xxxx");
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(panel->SelectedRow(), 2);
  EXPECT_EQ(panel->list.GetItemData(2), intptr_t(blocks));
  EXPECT_EQ(CodeText(), COpenTypeDlg::kNewBlockText);
  EXPECT_STREQ(font->selectedFeature, "xxxx");

  // The tag typed after "feature" renames the row; five letters do not.
  TypeCode("feature liga {\n  sub f i by fi;\n} liga;");
  rows[2] = "liga";
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(TagToString(data->featureBlocks[blocks]->tag), std::string("liga"));
  EXPECT_EQ(data->featureBlocks[blocks]->name, "feature liga {\n  sub f i by fi;\n} liga;");
  TypeCode("# feature comm {\nfeature ligat {\n} ligat;");
  EXPECT_EQ(Rows(), rows) << "a comment and a five-letter token leave the tag";

  // Moved rows set the order of writing and compiling.
  panel->list.MoveRow(2, 0);
  EXPECT_EQ(panel->SelectedRow(), 0);
  std::rotate(rows.begin(), rows.begin() + 2, rows.begin() + 3);
  EXPECT_EQ(Rows(), rows);
  std::vector<std::string> order;
  for (const auto& block : data->featureBlocks) order.push_back(TagToString(block->tag));
  EXPECT_EQ(order, rows);

  // Removing the last row leaves none selected and the editor empty.
  while (panel->RowCount() > 0) {
    panel->SelectRow(panel->RowCount() - 1);
    panel->SendMessage(kMsgControlNotify + COpenTypeDlg::kRemove, COpenTypeDlg::kRemove, 0);
  }
  EXPECT_TRUE(data->featureBlocks.empty());
  EXPECT_EQ(panel->SelectedRow(), -1);
  EXPECT_EQ(CodeText(), "");
  Shot("opentype-panel-empty.png");
}

TEST_F(OpenTypePanel, AFailingLineIsSelectedAndMissingGlyphsAreListedOnce) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  OT_DATA* data = FontLayoutData(font, false);
  ASSERT_NE(data, nullptr);
  // Two blocks of the person's own.
  while (panel->RowCount() > 0) {
    panel->SelectRow(0);
    panel->SendMessage(kMsgControlNotify + COpenTypeDlg::kRemove, COpenTypeDlg::kRemove, 0);
  }
  TypePrefix("languagesystem DFLT dflt;\n");
  EXPECT_EQ(data->prefixText, "languagesystem DFLT dflt;\n");
  panel->AddBlock();
  TypeCode("feature smcp {\n  sub a by b;\n} smcp;");
  panel->SelectRow(-1);
  panel->AddBlock();
  TypeCode("feature salt {\n  sub b by c;\n  sub c by d;\n  sub d by ;;;\n} salt;");
  panel->SyncBlockOrder();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"salt", "smcp"}));

  // Line 4 of the first row's block is wrong: the message, that line
  // selected, the old compiled data kept.
  panel->SelectRow(1);
  const size_t lookupsBefore = data->lookups.size();
  FEATURECOMPILE result = panel->OnCompile();
  EXPECT_FALSE(result.compiled);
  EXPECT_EQ(result.errorBlock, 0);
  EXPECT_EQ(result.errorLineInPart, 4);
  EXPECT_EQ(panel->SelectedRow(), 0);
  CTextPos start, end;
  panel->code->GetSelection(start, end);
  EXPECT_EQ(start.line, 3);
  EXPECT_EQ(start.ch, 0);
  EXPECT_GT(end.ch, 0);
  EXPECT_EQ(data->lookups.size(), lookupsBefore);
  const auto& lines = frame->OutputLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("[", 0) == 0; }));
  Shot("opentype-panel-error.png");

  // Two unknown glyphs, one used twice: each listed once, then made.
  TypeCode("feature salt {\n  sub b by foo.one;\n  sub c by foo.two;\n  sub d by foo.one;\n} salt;");
  answers.Answer("opentype-missing-glyphs.png", {kReturn});
  result = panel->OnCompile();
  EXPECT_FALSE(result.compiled);
  EXPECT_EQ(result.missing, (std::vector<std::string>{"foo.one", "foo.two"}));
  int count = 0;
  EXPECT_TRUE(OutputHas("Missing glyph: foo.one", &count));
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(OutputHas("[ERROR] One of more glyphs not found in the font", &count));
  EXPECT_EQ(count, 1);
  for (const char* name : {"foo.one", "foo.two"}) {
    const GLYPH* made = font->FindGlyphByNameOrUnicode(name, -1);
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(made->mark, 245);
  }
  // Now the code compiles, and its lookups are the font's.
  result = panel->OnCompile();
  EXPECT_TRUE(result.compiled);
  EXPECT_EQ(data->lookups.size(), 2u);
}

TEST_F(OpenTypePanel, ASavedFeatureFileCompilesWithFeaLibAndOpensAgain) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  OT_DATA* data = FontLayoutData(font, false);
  ASSERT_NE(data, nullptr);
  // Blocks the code reads back by their tags (a required feature's block
  // has none of its own).
  auto tagged = [this] {
    std::vector<std::string> rows = Rows();
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const std::string& r) { return r.empty() || r[0] == ' '; }),
               rows.end());
    return rows;
  };
  const std::vector<std::string> rows = tagged();
  const std::string fea = (h.dir.path() / "DejaVu.fea").string();
  ASSERT_TRUE(panel->SaveFeatureFile(fea));
  const std::string check =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "from fontTools.feaLib.builder import addOpenTypeFeatures\n"
      "font = TTFont(sys.argv[1])\n"
      "for t in ('GSUB', 'GPOS', 'GDEF'):\n"
      "    if t in font: del font[t]\n"
      "addOpenTypeFeatures(font, sys.argv[2])\n"
      "print(len(font['GSUB'].table.LookupList.Lookup), len(font['GPOS'].table.LookupList.Lookup))\n";
  std::string out;
  EXPECT_EQ(RunStatus({"/usr/bin/python3", "-c", check, kDejaVuSansFile, fea}, &out), 0) << out;

  // Opening it replaces the data after a question (Return: Yes).
  answers.Answer("opentype-replace-question.png", {kReturn});
  ASSERT_TRUE(panel->LoadFeatureFile(fea));
  EXPECT_EQ(tagged(), rows);
  // A dropped file that is no feature file is not taken; an empty one
  // changes nothing.
  const std::string other = (h.dir.path() / "notes.py").string();
  WriteText(other, "feature liga { sub f i by fi; } liga;\n");
  panel->SendMessage(kMsgPanelCommand, COpenTypeDlg::kOpenFile, reinterpret_cast<LPARAM>(other.c_str()));
  EXPECT_EQ(tagged(), rows);
  const std::string empty = (h.dir.path() / "empty.fea").string();
  WriteText(empty, "");
  EXPECT_FALSE(panel->LoadFeatureFile(empty));
  EXPECT_EQ(tagged(), rows);

  // A save that cannot be written says so and returns false.
  const std::string blocked = (h.dir.path() / "notes.py" / "a.fea").string();
  answers.Answer("", {kReturn});
  EXPECT_FALSE(panel->SaveFeatureFile(blocked));
}

TEST_F(OpenTypePanel, DropsGoInAsFeatureCodeAndControlRCompiles) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  CMyRichEditCtrl& code = *panel->code;
  panel->AddBlock();
  TypeCode("feature liga {\n  sub ;\n} liga;");
  // One name: a blank after it, none before a semicolon; several in brackets.
  code.SetSelection(CTextPos{1, 6}, CTextPos{1, 6});
  code.SetCursorPos(CTextPos{1, 6});
  EXPECT_EQ(code.GlyphNamesText({"a"}), "a");
  code.SetCursorPos(CTextPos{1, 2});
  EXPECT_EQ(code.GlyphNamesText({"a"}), "a ");
  EXPECT_EQ(code.GlyphNamesText({"a", "b", "c"}), "[a b c]");
  // A class: its name, or with Option held its glyphs; a drop of text
  // rows without their list, or of another kind, inserts nothing.
  font->AddClass("lowers: a b c");
  const LPARAM entry = font->classes.count - 1;
  EXPECT_EQ(code.DropText(5, entry), "@lowers ");
  code.classGlyphsHeld = true;
  EXPECT_EQ(code.DropText(5, entry), "[a b c ]");
  EXPECT_EQ(code.DropText(5, entry + 1), "");
  EXPECT_EQ(code.DropText(4, 0), "");
  EXPECT_EQ(code.DropText(7, 0), "");
  EXPECT_EQ(code.SendMessage(kMsgDragAccept, 4, 0), code.SendMessage(kMsgDragAccept, 5, 0));
  EXPECT_EQ(code.SendMessage(kMsgDragAccept, 6, 0), 0);

  // Control-R compiles: the code's error reaches the output.
  code.SendMessage(WM_CHAR, 18, 0);
  EXPECT_FALSE(frame->OutputLines().empty());
}

TEST(FeatureWords, TheWordUnderTheCursor) {
  const struct {
    const char* line;
    int32_t column;
    const char* word;
  } cases[] = {{"  sub a.sc by a;", 7, "a.sc"}, {"  sub a.sc by a;", 2, "sub"}, {"  sub [@lc b];", 7, "@lc"},
               {"  sub [@lc b];", 6, "@lc"},    {"  sub a by b;", 13, ""},      {"  sub a by b;", 12, ""}};
  for (const auto& c : cases) EXPECT_EQ(FeatureWordAt(c.line, c.column), c.word) << c.line << " at " << c.column;
}

TEST_F(OpenTypePanel, RenamingFollowsWholeWordsAndRefusesReservedWords) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  while (panel->RowCount() > 0) {
    panel->SelectRow(0);
    panel->SendMessage(kMsgControlNotify + COpenTypeDlg::kRemove, COpenTypeDlg::kRemove, 0);
  }
  font->ClearClasses();
  font->AddClass("lc: a b ab");
  TypePrefix("@uc = [A B];\n");
  panel->AddBlock();
  const std::string code = "feature smcp {\n  sub a by a.sc;\n  sub ab by b;\n  sub @lc by @uc;\n} smcp;";
  TypeCode(code);
  OT_DATA* data = FontLayoutData(font, false);
  ASSERT_NE(data, nullptr);

  // a to a.alt: only the whole word a, in the code and the classes.
  ASSERT_TRUE(panel->RenameInFeatureCode("a", "a.alt", true, false));
  EXPECT_EQ(CodeText(), "feature smcp {\n  sub a.alt by a.sc;\n  sub ab by b;\n  sub @lc by @uc;\n} smcp;");
  EXPECT_STREQ(font->classes.data[0], "lc: a.alt b ab");
  // A class from @lc to @lower: its definition keeps its glyphs.
  ASSERT_TRUE(panel->RenameInFeatureCode("@lc", "@lower", true, false));
  EXPECT_STREQ(font->classes.data[0], "lower: a.alt b ab");
  EXPECT_NE(CodeText().find("sub @lower by @uc;"), std::string::npos);

  // Reserved words: neither a new name nor a name to rewrite.
  const std::string before = CodeText();
  for (const auto& [from, to] : {std::pair<const char*, const char*>{"b", "sub"}, {"sub", "substitute"}}) {
    answers.Answer(std::string("opentype-reserved-") + from + ".png", {kReturn});
    EXPECT_FALSE(panel->RenameInFeatureCode(from, to, true, false)) << from << " to " << to;
    EXPECT_EQ(CodeText(), before);
  }
  // The dialog opens on the word under the cursor, "@" ready for a class.
  bool seen = false;
  COTRename dialog(panel);
  dialog.oldName = FeatureWordAt(panel->code->GetLineChars(3), 8).c_str();
  EXPECT_STREQ(dialog.oldName.c_str(), "@lower");
  answers.Answer("opentype-rename.png", {}, "", 0.2, [&] {
    seen = true;
    dialog.SendMessage(kMsgControlNotify + 900, 900, 0);
  });
  EXPECT_EQ(dialog.DoModal(), 900);
  EXPECT_TRUE(seen);
  EXPECT_STREQ(dialog.newName.c_str(), "@");
}

TEST_F(OpenTypePanel, TheMainFrameHandsThePanelItsFontAgainAndTakesItAway) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  OT_DATA* data = FontLayoutData(font, false);
  ASSERT_NE(data, nullptr);
  // A block added behind the panel's back (the kern rebuild): panel
  // command 2033 shows the font again.
  data->featureBlocks.push_back(std::make_unique<OT_FEATURE_INFO>(MakeTag("ss01"), "feature ss01 {\n} ss01;"));
  const int32_t rows = panel->RowCount();
  frame->SendMessage(kMsgPanelCommand, kPanelOpenTypeFont, -1);
  EXPECT_EQ(panel->RowCount(), rows + 1);
  EXPECT_EQ(Rows().back(), "ss01");
  // Closing the font lets the panel go of it.
  frame->CloseFont(TheFontList().IndexOf(font), true, true);
  h.Run();
  EXPECT_EQ(panel->Font(), nullptr);
  EXPECT_EQ(CommandEnabled(ID_OT_COMPILE, panel), 0);
}
