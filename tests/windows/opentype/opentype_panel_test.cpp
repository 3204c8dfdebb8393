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
#include <cstdio>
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
#include "controls/editor/find_dialogs.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/otf/feature_compiler.h"
#include "formats/otf/otf_generate.h"
#include "framework/commands/command_ids.h"
#include "framework/menu_tree.h"
#include "framework/settings/macro_registry.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "framework/workspace.h"
#include "model/font/font.h"
#include "model/font/glyph_undo.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph.h"
#include "model/glyph/ot_glyph_data.h"
#include "opentype/font_layout.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "support/system_fonts.h"
#include "support/test_files.h"
#include "test_paths.h"
#include "windows/fontwindow/fchart.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/opentype/ot_sample_frame.h"

namespace {

constexpr uint16_t kReturn = 36, kEscape = 53, kDown = 125, kBackspace = 51;

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class OpenTypePanel : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    RegisterFontWindow();
    RegisterGlyphWindow();
    RegisterOpenTypePanels();
    if (withPreview) RegisterOpenTypeFramePanels();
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
  // Every block removed through the remove button.
  void RemoveAllRows() {
    while (panel->RowCount() > 0) {
      panel->SelectRow(0);
      panel->SendMessage(kMsgControlNotify + COpenTypeDlg::kRemove, COpenTypeDlg::kRemove, 0);
    }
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
  // Alternates of one glyph each are a single substitution (the compiler
  // makes "aalt" of them so).
  static std::multiset<std::tuple<int, int, size_t>> LookupShapes(const OT_DATA& data, bool substitutionsAndPairs) {
    std::multiset<std::tuple<int, int, size_t>> shapes;
    for (const auto& lookup : data.lookups) {
      if (!lookup || (substitutionsAndPairs && lookup->tableKind != OT_KIND_GSUB && lookup->lookupType != 2)) continue;
      int type = lookup->lookupType;
      if (lookup->tableKind == OT_KIND_GSUB && type == 3) {
        bool single = true;
        for (const auto& s : lookup->subtables)
          if (const auto* alternates = dynamic_cast<const OT_LSS_ALTERNATE*>(s.get()))
            for (const auto& set : alternates->sequences) single = single && set->Count() == 1;
        if (single) type = 1;
      }
      shapes.insert({lookup->tableKind, type,
                     lookup->lookupType >= 5 && lookup->tableKind == OT_KIND_GSUB ? 0 : lookup->subtables.size()});
    }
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
  // The OpenType preview window made as well, as the program makes it.
  bool withPreview = false;
};

class OpenTypePanelAndPreview : public OpenTypePanel {
 protected:
  OpenTypePanelAndPreview() { withPreview = true; }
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
  auto tagOf = [](const auto& feature) { return std::string(TagToString(feature->tag)); };
  for (const auto& feature : data->features) featuresBefore.insert(tagOf(feature));
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(CommandEnabled(ID_OT_COMPILE, panel), 1);
  const FEATURECOMPILE result = panel->OnCompile();
  for (const std::string& line : frame->OutputLines())
    if (line.rfind("[ERROR]", 0) == 0 || line.rfind("[FATAL]", 0) == 0) ADD_FAILURE() << "output: " << line;
  EXPECT_TRUE(result.compiled);
  EXPECT_TRUE(result.missing.empty());
  // The kinds of lookups and the features that use them are compared (the
  // compiler makes "aalt" one lookup of each kind from the font's three).
  const auto after = LookupShapes(*data, true);
  EXPECT_EQ(std::set(after.begin(), after.end()), std::set(before.begin(), before.end()));
  std::set<std::string> featuresAfter;
  for (const auto& feature : data->features) featuresAfter.insert(tagOf(feature));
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
  RemoveAllRows();
  TypePrefix("languagesystem DFLT dflt;\n");
  EXPECT_EQ(data->PrefixText(), "languagesystem DFLT dflt;\n");
  panel->AddBlock();
  TypeCode("feature salt {\n  sub b by c;\n  sub c by d;\n  sub d by ;;;\n} salt;");
  panel->SelectRow(-1);
  panel->AddBlock();
  TypeCode("feature smcp {\n  sub a by b;\n} smcp;");
  panel->SyncBlockOrder();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"smcp", "salt"}));

  // Line 4 of the second block is wrong: the message, that line selected,
  // the old compiled data kept, the compiler's file gone.
  panel->SelectRow(0);
  const size_t lookupsBefore = data->lookups.size();
  FEATURECOMPILE result = panel->OnCompile();
  EXPECT_FALSE(result.compiled);
  EXPECT_EQ(result.errorBlock, 1);
  EXPECT_EQ(result.errorLineInPart, 4);
  EXPECT_EQ(panel->SelectedRow(), 1);
  ASSERT_FALSE(FEATURECOMPILER::ErrorFile.empty());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(FEATURECOMPILER::ErrorFile).parent_path()))
      << FEATURECOMPILER::ErrorFile;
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
  // The blocks come back with their tags (the required feature's " RQD"
  // too).
  auto tagged = [this] { return Rows(); };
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
  EXPECT_EQ(code.SendMessage(kMsgDragAccept, 7, 0), 0);
  // Text dragged out of a code editor is taken as well.
  EXPECT_EQ(code.SendMessage(kMsgDragAccept, CDragRichEditCtrl::kTextDragKind, 0), kDragAccepted);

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
  RemoveAllRows();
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
  // Return renames.
  answers.Answer("opentype-rename.png", {kReturn}, "", 0.2, [&] { seen = true; });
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

namespace {

int AnchorCount(FONT* font) {
  int n = 0;
  for (int g = 0; g < font->GlyphCount(); ++g)
    if (const GLYPH* glyph = font->GetGlyph(g); glyph && glyph->otdata) n += glyph->otdata->anchors.count;
  return n;
}

// The font's stored GPOS and GSUB read as they stand.
std::unique_ptr<OT_DATA> StoredLayout(FONT* font) {
  auto data = std::make_unique<OT_DATA>();
  OT_FONTGLYPHS glyphs(font);
  for (const char* tag : {"GDEF", "GPOS", "GSUB"}) {
    const int at = font->FindStoredTable(tag);
    if (at < 0) continue;
    const TT_CUSTOM_TABLE* table = font->storedTables.data[at];
    std::vector<uint8_t> bytes(table->data, table->data + table->length);
    if (tag[1] == 'D')
      data->ReadGDEF(bytes.data(), uint32_t(bytes.size()), &glyphs);
    else
      data->ReadTable(bytes.data(), uint32_t(bytes.size()), tag[1] == 'P' ? OT_KIND_GPOS : OT_KIND_GSUB, &glyphs);
  }
  data->SetData(nullptr, 0);
  return data;
}

}  // namespace

TEST_F(OpenTypePanel, CodeBuiltFromTheStoredTablesCompilesToTheFontsLookupsAndGivesBackTheAnchors) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(CommandEnabled(ID_OT_DECOMPILE, panel), 1);
  // The code, the anchors and the kerning gone: everything comes from the
  // stored tables.
  answers.Answer("", {kReturn});
  panel->RemoveAllData();
  ASSERT_EQ(font->otData, nullptr);
  const int anchors = AnchorCount(font);
  ASSERT_GT(anchors, 0);
  for (int g = 0; g < font->GlyphCount(); ++g)
    if (GLYPH* glyph = font->GetGlyph(g)) {
      if (glyph->otdata) glyph->otdata->Empty();
      glyph->ClearKerning();
    }
  ASSERT_EQ(font->CountKerningPairs(0), 0);

  // No question: there is no code to lose, and no kerning.
  ASSERT_TRUE(panel->BuildFromBinaryTables());
  OT_DATA* data = FontLayoutData(font, false);
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->featureBlocks.empty());
  EXPECT_EQ(AnchorCount(font), anchors) << "mark attachment returns as anchors";
  EXPECT_GT(font->CountKerningPairs(0), 0) << "the kern feature became the font's kerning";
  // The required feature's block keeps its tag through a feature file.
  const std::vector<std::string> rows = Rows();
  EXPECT_NE(std::find(rows.begin(), rows.end(), " RQD"), rows.end());
  const std::string fea = (h.dir.path() / "built.fea").string();
  ASSERT_TRUE(panel->SaveFeatureFile(fea));
  answers.Answer("", {kReturn});
  ASSERT_TRUE(panel->LoadFeatureFile(fea));
  EXPECT_EQ(Rows(), rows);
  data = FontLayoutData(font, false);

  // The code compiles, and its substitutions and pair kerning are the
  // font's.
  const auto stored = StoredLayout(font);
  const FEATURECOMPILE result = panel->OnCompile();
  for (const std::string& line : frame->OutputLines())
    if (line.rfind("[ERROR]", 0) == 0 || line.rfind("[FATAL]", 0) == 0) ADD_FAILURE() << "output: " << line;
  EXPECT_TRUE(result.compiled);
  const auto want = LookupShapes(*stored, true), got = LookupShapes(*data, true);
  EXPECT_EQ(std::set(got.begin(), got.end()), std::set(want.begin(), want.end()));
  Shot("opentype-built-from-tables.png");

  // Compiled and stored, the tables put into the font file in place of its
  // own give its lookups, feature by feature, as the layout tests compare
  // them (fontTools reading both; mark attachment left out on both sides).
  answers.Answer("", {kReturn});
  ASSERT_TRUE(panel->OnCompileAndStore().compiled);
  SFNTTABLES tables;
  for (const char* tag : {"GDEF", "GPOS", "GSUB"}) {
    // A table the compile did not make is left out of the copy too.
    const int at = font->FindStoredTable(tag);
    if (tag[1] != 'D') {
      ASSERT_GE(at, 0) << tag;
    }
    const TT_CUSTOM_TABLE* table = at >= 0 ? font->storedTables.data[at] : nullptr;
    tables.push_back({uint32_t(uint8_t(tag[0])) << 24 | uint32_t(uint8_t(tag[1])) << 16 |
                          uint32_t(uint8_t(tag[2])) << 8 | uint8_t(tag[3]),
                      table ? std::vector<uint8_t>(table->data, table->data + table->length) : std::vector<uint8_t>()});
  }
  const std::string patched = PatchSfntTables(ReadAll(kDejaVuSansFile), tables);
  ASSERT_FALSE(patched.empty());
  const std::string compiledFont = (h.dir.path() / "compiled.ttf").string();
  WriteText(compiledFont, patched);
  const std::string report = RunCapture(
      {"/usr/bin/python3", VX_FIXTURES_DIR "/opentype/compare_layout.py", kDejaVuSansFile, "--compiled", compiledFont});
  EXPECT_NE(report.find("compared "), std::string::npos) << report;
  EXPECT_NE(report.find(" kern"), std::string::npos) << report;
  EXPECT_EQ(report.find("MISMATCH"), std::string::npos) << report;

  // Built again over the code: asked first; No keeps the code.
  const std::string before = CodeText();
  answers.Answer("opentype-rebuild-question.png", {kEscape});
  EXPECT_FALSE(panel->BuildFromBinaryTables());
  EXPECT_EQ(CodeText(), before);
}

TEST_F(OpenTypePanel, CompileAndStoreKeepsTheCompiledTablesAndControlShiftInstallsGeneratedCode) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  RemoveAllRows();
  TypePrefix("languagesystem DFLT dflt;\n");
  panel->AddBlock();
  TypeCode("feature smcp {\n  sub a by b;\n  sub c by d;\n} smcp;");
  ASSERT_GE(font->FindStoredTable("GDEF"), 0);

  // Stored after a question: the compiled GSUB holds the one lookup, GPOS
  // and GDEF are gone (nothing compiled for them).
  answers.Answer("opentype-store-question.png", {kReturn});
  EXPECT_EQ(CommandEnabled(ID_OT_COMPILE_AND_STORE, panel), 1);
  EXPECT_TRUE(panel->OnCompileAndStore().compiled);
  EXPECT_LT(font->FindStoredTable("GDEF"), 0);
  EXPECT_LT(font->FindStoredTable("GPOS"), 0);
  ASSERT_GE(font->FindStoredTable("GSUB"), 0);
  auto stored = StoredLayout(font);
  ASSERT_EQ(stored->lookups.size(), 1u);
  EXPECT_EQ(stored->lookups[0]->lookupType, 1);
  EXPECT_EQ(CodeText(), "feature smcp {\n  sub a by b;\n  sub c by d;\n} smcp;") << "the code stays";

  // Without stored layout tables nothing is stored and nothing asked.
  font->RemoveBinaryLayoutTables(false);
  EXPECT_FALSE(panel->OnCompileAndStore().compiled);
  EXPECT_LT(font->FindStoredTable("GSUB"), 0);

  // Control and Shift held: the code generated from the compiled tables
  // replaces the typed code.
  panel->installHeld = true;
  EXPECT_TRUE(panel->OnCompile().compiled);
  panel->installHeld = false;
  EXPECT_EQ(Rows(), (std::vector<std::string>{"aalt", "smcp"})) << "with the access-all block";
  panel->SelectRow(1);
  EXPECT_NE(CodeText().find("sub [a c] by [b d];"), std::string::npos) << CodeText();
  EXPECT_TRUE(panel->OnCompile().compiled) << "the generated code compiles";
}

TEST_F(OpenTypePanel, FeaturesAreCopiedFromAnotherOpenFont) {
  FONT* dejavu = OpenDejaVu();
  ASSERT_NE(dejavu, nullptr);
  const std::vector<std::string> rows = Rows();
  int code = 0;
  FONT* other = TheFontList().ReadFontFile(kDejaVuSansFile, &code, 0, 0);
  ASSERT_NE(other, nullptr);
  TheFontList().AddFont(other, (h.dir.path() / "Other.vfb").c_str());
  TheFontList().SetCurrent(TheFontList().Count() - 1);
  panel->SetFont(other, true);
  answers.Answer("", {kReturn});
  panel->RemoveAllData();
  EXPECT_EQ(CommandEnabled(ID_OT_IMPORT_FEATURES, panel), 1);

  // The code comes, not the compiled lookups.
  panel->CopyFeaturesFrom(dejavu);
  EXPECT_EQ(Rows(), rows);
  ASSERT_NE(other->otData, nullptr);
  EXPECT_TRUE(FontLayoutData(other, false)->lookups.empty());
  EXPECT_EQ(FontLayoutData(other, false)->PrefixText(), FontLayoutData(dejavu, false)->PrefixText());

  // From a font without features: asked whether to remove this one's;
  // No keeps them, Yes removes them.
  panel->SetFont(dejavu, true);
  answers.Answer("", {kReturn});
  panel->RemoveAllData();
  panel->SetFont(other, true);
  answers.Answer("opentype-copy-nothing.png", {kEscape});
  panel->CopyFeaturesFrom(dejavu);
  EXPECT_EQ(Rows(), rows);
  answers.Answer("", {kReturn});
  panel->CopyFeaturesFrom(dejavu);
  EXPECT_EQ(other->otData, nullptr);
  EXPECT_EQ(panel->RowCount(), 0);
}

TEST_F(OpenTypePanel, SearchGoesOnInTheOtherBlocksAndDefinitionsAreFound) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  RemoveAllRows();
  TypePrefix("languagesystem DFLT dflt;\n@lc = [a b];\n");
  const char* texts[] = {"feature ss01 {\n  sub a by b;\n} ss01;", "feature ss02 {\n  sub @lc by c;\n} ss02;",
                         "feature ss03 {\n  sub d by e;\n} ss03;", "feature ss04 {\n  sub x by @lc;\n} ss04;"};
  for (const char* text : texts) {
    panel->SelectRow(-1);
    panel->AddBlock();
    TypeCode(text);
  }
  panel->SyncBlockOrder();
  ASSERT_EQ(Rows(), (std::vector<std::string>{"ss04", "ss03", "ss02", "ss01"}));

  // From ss03 down, "@lc" is next in ss02; up, in ss04; the selected
  // block itself is never found again.
  const struct {
    int32_t from;
    uint32_t flags;
    const char* what;
    int32_t row;  // -1: not found
  } cases[] = {{1, FIND_WHOLE_WORD, "@lc", 2},
               {1, FIND_DIRECTION_UP, "@lc", 0},
               {2, 0, "@LC", 0},
               {2, FIND_MATCH_CASE, "@LC", -1},
               {0, 0, "sub x", -1},
               {3, FIND_WHOLE_WORD, "a", -1}};
  for (const auto& c : cases) {
    panel->SelectRow(c.from);
    CTextPos found;
    const bool hit = panel->SearchOtherBlocks(c.what, c.flags, found);
    EXPECT_EQ(hit, c.row >= 0) << c.what << " from " << c.from;
    if (!hit) continue;
    EXPECT_EQ(panel->SelectedRow(), c.row) << c.what;
    EXPECT_EQ(found.line, 1) << c.what;
  }
  // The find dialog's own path: a search of all that ends in the block
  // goes on.
  panel->SelectRow(0);
  CFindTextDlg find(panel->code);
  find.m_sText = "@lc";
  find.m_bSearchAll = 1;
  find.m_nDirection = 1;
  find.m_ptCurrentPos = CTextPos{2, 0};
  ASSERT_TRUE(find.Search());
  EXPECT_EQ(panel->SelectedRow(), 2);
  EXPECT_EQ(find.m_ptFoundPos.line, 1);
  EXPECT_EQ(find.m_ptFoundPos.ch, 6);

  // Control-click on "@lc" in the code selects its definition in the
  // prefix; go to definition from the prefix selects its use in the code.
  const Point point = panel->code->TextPosToPoint(CTextPos{1, 7});
  panel->code->SendMessage(WM_LBUTTONDOWN, 0x100, MakePointParam(point));
  EXPECT_EQ(panel->prefix->GetSelectedText(), "@lc");
  EXPECT_EQ(panel->activeEditor, panel->prefix) << "the definition's editor has the keyboard";
  CTextPos start, end;
  panel->prefix->GetSelection(start, end);
  EXPECT_EQ(start.line, 1);
  panel->activeEditor = panel->prefix;
  panel->prefix->SetCursorPos(CTextPos{1, 2});
  panel->code->SetSelection(CTextPos{0, 0}, CTextPos{0, 0});
  panel->SendMessage(kMsgCommand | ID_FIND_CHARACTER, 0, 0);
  EXPECT_EQ(panel->code->GetSelectedText(), "@lc");
  // A glyph name shows the glyph in the program.
  panel->activeEditor = panel->code;
  panel->code->SetCursorPos(CTextPos{1, 13});
  panel->GoToDefinition();
  EXPECT_EQ(panel->code->GetSelectedText(), "c");
}

TEST_F(OpenTypePanel, AnchorsAreAddedToTheGlyphWindowsGlyph) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(CommandEnabled(ID_OT_ADDANCHOR, panel), 0) << "no glyph window";
  int glyph = -1;
  ASSERT_TRUE(font->FindGlyphByName("x", &glyph, 1));
  if (GLYPH* g = font->GetGlyph(glyph); g->otdata) g->otdata->Empty();
  frame->OpenGlyphWindow(WPARAM(glyph), TheFontList().IndexOf(font));
  h.Run();
  ASSERT_EQ(CommandEnabled(ID_OT_ADDANCHOR, panel), 1);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(panel->AddAnchorToCurrentGlyph());
  const GLYPH* g = font->GetGlyph(glyph);
  ASSERT_NE(g->otdata, nullptr);
  ASSERT_EQ(g->otdata->anchors.count, 3);
  const OTANCHOR& third = g->otdata->anchors.data[2];
  EXPECT_STREQ(third.name, "anchor2");
  for (const auto& position : third.positions) {
    EXPECT_EQ(position[0], 300);
    EXPECT_EQ(position[1], 200);
  }
  Shot("opentype-anchor-added.png");
}

// Add Anchor of the feature panel and of the anchors tab: one undo step in
// the history of the glyph window's own font, also while the program's
// current font is another (a script chose it).
TEST_F(OpenTypePanelAndPreview, AddAnchorRecordsItsStepInTheGlyphsOwnFont) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  int glyph = -1;
  ASSERT_TRUE(font->FindGlyphByName("x", &glyph, 1));
  if (GLYPH* g = font->GetGlyph(glyph); g->otdata) g->otdata->Empty();
  frame->OpenGlyphWindow(WPARAM(glyph), TheFontList().IndexOf(font));
  h.Run();
  int code = 0;
  FONT* other = TheFontList().ReadFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", &code, 0, 0);
  ASSERT_NE(other, nullptr) << code;
  TheFontList().AddFont(other, (h.dir.path() / "DejaVuSansMono.vfb").c_str());
  TheFontList().SetCurrent(TheFontList().IndexOf(other));
  AFXHost* anchorsTab = frame->Panel(FMAIN::FramePanel::kAnchors);
  ASSERT_NE(anchorsTab, nullptr);
  const int32_t otherSteps = other->undo ? other->undo->count : 0;
  const struct {
    const char* route;
    AFXHost* target;
  } routes[] = {{"feature panel", panel}, {"anchors tab", anchorsTab}};
  for (const auto& r : routes) {
    r.target->SendMessage(kMsgCommand | ID_OT_ADDANCHOR, 0, 0);
    h.Run();
    const GLYPH* g = font->GetGlyph(glyph);
    ASSERT_NE(g->otdata, nullptr) << r.route;
    ASSERT_EQ(g->otdata->anchors.count, 1) << r.route;
    EXPECT_EQ(other->undo ? other->undo->count : 0, otherSteps) << r.route;
    ASSERT_TRUE(RestoreGlyphStep(font, glyph, false)) << r.route;
    EXPECT_EQ(font->GetGlyph(glyph)->otdata ? font->GetGlyph(glyph)->otdata->anchors.count : 0, 0) << r.route;
  }
}

TEST_F(OpenTypePanel, TheSplitterBarsMoveTheBordersWithinTheirLimits) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  auto place = [this](AFXHost& host) {
    Rect r{};
    host.GetWindowRect(&r);
    panel->ScreenToClientRect(&r);
    return r;
  };
  // A drag of the bar from its corner by dx, dy.
  auto drag = [](CSplitterBar& bar, int dx, int dy) {
    const Point from{0, 0};
    bar.SendMessage(WM_LBUTTONDOWN, 0, MakePointParam(from));
    bar.SendMessage(WM_LBUTTONUP, 0, MakePointParam(Point{int16_t(from.v + dy), int16_t(from.h + dx)}));
  };
  const Rect list = place(panel->list), code = place(*panel->code), prefix = place(*panel->prefix);
  const int16_t listWidth = int16_t(list.right - list.left);

  // Sideways: the list widens and both editors start right of the bar.
  drag(panel->listBar, 60, 0);
  Rect moved = place(panel->list);
  EXPECT_EQ(moved.right - moved.left, listWidth + 60);
  EXPECT_EQ(place(*panel->code).left, code.left + 60);
  EXPECT_EQ(place(*panel->prefix).left, prefix.left + 60);
  EXPECT_GT(place(panel->listBar).left, moved.right - 1);
  // Far to the left: the list keeps its first width.
  drag(panel->listBar, -400, 0);
  moved = place(panel->list);
  EXPECT_EQ(moved.right - moved.left, listWidth);

  // Up and down: the code editor gives height to the prefix editor, each
  // keeping 50 pixels.
  drag(panel->editorBar, 0, -40);
  EXPECT_NEAR(place(*panel->code).bottom, code.bottom - 40, 4) << "the share of the height, rounded";
  EXPECT_LT(place(*panel->prefix).top, prefix.top);
  EXPECT_EQ(place(*panel->prefix).bottom, prefix.bottom);
  drag(panel->editorBar, 0, 1000);
  EXPECT_GE(place(*panel->prefix).bottom - place(*panel->prefix).top, 49);
  drag(panel->editorBar, 0, -1000);
  EXPECT_GE(place(*panel->code).bottom - place(*panel->code).top, 49);
  Shot("opentype-splitters.png");
}

TEST_F(OpenTypePanel, TheMacroMenuListsTheOpenTypeMacrosAndRunsThemByRank) {
  frame->SendMessage(kMsgCommand | CG_ID_VIEW_OPENTYPE, 0, 0);
  h.Run();
  EventMacroTable* table = AfxGetMacroTable();
  ASSERT_NE(table, nullptr);
  const size_t before = table->records.size();
  // Another panel's macro, then two OpenType ones.
  for (const auto& [key, title] : {std::pair<int32_t, const char*>{600, "Fonts"}, {650, "Mark pairs"}, {650, "Tidy"}}) {
    auto record = std::make_unique<MACRORECORD>();
    record->category = key;
    std::snprintf(record->title, sizeof record->title, "%s", title);
    table->records.push_back(std::move(record));
  }
  panel->SendMessage(kMsgPanelCommand, kPanelRestartScripting, 0);
  EXPECT_TRUE(panel->macroButton.IsWindowVisible());
  ASSERT_EQ(panel->macroButton.GetItemCount(), 2);
  char name[64] = {};
  panel->macroButton.GetMenuString(1, name, sizeof name - 1, CMenuButton::MF_BYPOSITION);
  EXPECT_STREQ(name, "Tidy");
  EXPECT_EQ(CommandEnabled(ID_OT_MACRO, panel), 1);
  // Rank 1 is the second OpenType macro; the commands from 11650 count
  // the ranks, and one past the last runs nothing.
  EXPECT_EQ(FindNthRecordWithKey(table, COpenTypeDlg::kOpenTypeMacroKey, 1), int32_t(before + 2));
  EXPECT_TRUE(COpenTypeDlg::RunMacro(1));
  EXPECT_FALSE(COpenTypeDlg::RunMacro(2));
  table->records.resize(before);
  panel->SendMessage(kMsgPanelCommand, kPanelRestartScripting, 0);
  EXPECT_FALSE(panel->macroButton.IsWindowVisible());
  EXPECT_EQ(CommandEnabled(ID_OT_MACRO, panel), 0);
}

TEST_F(OpenTypePanelAndPreview, TheEditorsMenuCompilesAndTheSampleTabFollows) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  auto* window = dynamic_cast<COTS_Frame*>(frame->Panel(FMAIN::FramePanel::kOpenTypeSample));
  ASSERT_NE(window, nullptr);
  COTSampleDlg& sample = *window->sample;
  EXPECT_EQ(panel->SamplePanel(), &sample);
  // The compiled part gone: the sample tab has no scripts.
  OT_DATA* data = FontLayoutData(font, false);
  ASSERT_NE(data, nullptr);
  data->scripts.clear();
  data->features.clear();
  data->lookups.clear();
  panel->SetFont(font, true);
  EXPECT_EQ(sample.Font(), font);
  EXPECT_EQ(sample.scripts.GetCount(), 0);

  // A right click in the prefix editor while the code editor has the
  // focus: the prefix editor takes it, and its menu's Compile (the fourth
  // item) compiles; the sample tab lists the compiled scripts.
  panel->code->SetFocus();
  h.Run();
  EXPECT_EQ(panel->activeEditor, panel->code);
  const Point inPrefix = panel->prefix->TextPosToPoint(CTextPos{0, 2});
  for (uint16_t key : {kDown, kDown, kDown, kDown, kReturn}) h.Key(key);
  panel->prefix->SendMessage(WM_RBUTTONDOWN, 0, MakePointParam(inPrefix));
  h.Run();
  EXPECT_EQ(panel->activeEditor, panel->prefix);
  EXPECT_FALSE(data->lookups.empty()) << "compiled from the menu";
  EXPECT_GT(sample.scripts.GetCount(), 0) << "the sample tab was told";
  EXPECT_GT(sample.FeatureRowCount(), 0);
  // With Command (Ctrl) held the click leaves the focus where it is.
  h.Key(kEscape);
  panel->code->SendMessage(WM_RBUTTONDOWN, 0x100, MakePointParam(panel->code->TextPosToPoint(CTextPos{0, 2})));
  h.Run();
  EXPECT_EQ(panel->activeEditor, panel->prefix);

  // The menu holds compile and store, which the panel carries out.
  WORKSPACE* ws = AfxGetWorkspace();
  ASSERT_NE(ws, nullptr);
  AFXMenu* menu = ws->FindMenu(IDR_CONTEXT_OPENTYPE);
  ASSERT_NE(menu, nullptr);
  AFXPopup* popup = menu->GetPopup(0, true);
  ASSERT_NE(popup, nullptr);
  std::set<uint32_t> commands;
  for (int16_t i = 1; i <= CountMenuItems(popup->menu->GetMacMenuH()); ++i) {
    MenuCommand command = 0;
    GetMenuItemCommandID(popup->menu->GetMacMenuH(), uint16_t(i), &command);
    commands.insert(command);
  }
  for (uint32_t id : {uint32_t(ID_OT_COMPILE), uint32_t(ID_OT_COMPILE_AND_STORE), uint32_t(ID_OT_SAMPLE),
                      uint32_t(ID_OTRENAME), uint32_t(ID_FIND_CHARACTER)})
    EXPECT_EQ(commands.count(id), 1u) << id;

  // Show Sample: the preview window comes up on its sample tab, checked.
  window->ShowWindow(0);
  window->SelectTab(1);
  EXPECT_EQ(CommandEnabled(ID_OT_SAMPLE, panel), 1);
  panel->SendMessage(kMsgCommand | ID_OT_SAMPLE, 0, 0);
  h.Run();
  EXPECT_TRUE(window->IsWindowVisible());
  EXPECT_EQ(window->tabs.GetCurSel(), 0);
  EXPECT_TRUE(sample.IsWindowVisible());
  EXPECT_FALSE(window->preview->IsWindowVisible());
  bool on = false, usesMark = false;
  uint16_t mark = 0;
  unsigned char text[256] = {};
  CCmdUI ui(ID_OT_SAMPLE, &on, &usesMark, &mark, text);
  panel->SendMessage(kMsgCommandState | ID_OT_SAMPLE, ID_OT_SAMPLE, reinterpret_cast<LPARAM>(&ui));
  EXPECT_TRUE(usesMark && mark != 0) << "checked while the sample tab shows";
  Shot("opentype-sample-shown.png");

  // No rows: the remove button is off.
  EXPECT_TRUE(panel->removeButton.IsWindowEnabled());
  RemoveAllRows();
  EXPECT_FALSE(panel->removeButton.IsWindowEnabled());
  panel->AddBlock();
  EXPECT_TRUE(panel->removeButton.IsWindowEnabled());
}

TEST_F(OpenTypePanel, AClickOnAddOrRemoveChangesOneBlock) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  auto click = [&](CButton& button) {
    Rect r{};
    button.GetPane()->CalcPortFrameRect(r);
    Point p{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
    button.GetPane()->PortToGlobalPoint(p);
    h.Click(p.h, p.v);
    h.Run();
  };
  // The buttons are bound to the panel's members, and the panel hears each
  // click once.
  const int32_t rows = panel->RowCount();
  click(panel->addButton);
  EXPECT_EQ(panel->RowCount(), rows + 1);
  click(panel->removeButton);
  EXPECT_EQ(panel->RowCount(), rows);
}

TEST_F(OpenTypePanel, ThePrefixEditorShowsOnlyItsNewTextAndTheTopOfThePanelIsPlain) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  CMyRichEditCtrl& prefix = *panel->prefix;
  ASSERT_GT(prefix.GetLineCount(), 20) << "DejaVu's prefix is long";
  // Dark pixels of the prefix editor from a text line down, the border
  // left out.
  auto inkFromLine = [&](int32_t line) {
    UpdateAndPresent();
    const LPane* pane = prefix.GetPane();
    Rect frame{};
    pane->CalcPortFrameRect(frame);
    const int top = std::max(2, int(prefix.TextPosToPoint(CTextPos{line, 0}).v));
    int ink = 0;
    for (int y = top; y < frame.bottom - frame.top - 2; ++y)
      for (int x = 2; x < frame.right - frame.left - 2; ++x) {
        const Point p = PaneGlobalPoint(pane, x, y);
        const uint32_t c = h.PixelAt(p.h, p.v);
        if ((c & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && ((c >> 16) & 0xFF) < 0x80) ++ink;
      }
    return ink;
  };
  EXPECT_GT(inkFromLine(1), 0) << "the long prefix shows";

  // Scrolled to its end, then replaced by one line as typing replaces the
  // whole text: the one line shows, nothing below it.
  prefix.ScrollToLine(prefix.GetLineCount() - 1);
  UpdateAndPresent();
  TypePrefix("languagesystem DFLT dflt;");
  EXPECT_EQ(FontLayoutData(font, false)->PrefixText(), "languagesystem DFLT dflt;");
  EXPECT_EQ(prefix.GetTopLine(), 0);
  EXPECT_GT(inkFromLine(0), 0);
  EXPECT_EQ(inkFromLine(1), 0) << "old lines left in the prefix editor";
  Shot("opentype-prefix-replaced.png");

  // The same when another font's shorter prefix is loaded.
  int code = 0;
  FONT* other = TheFontList().ReadFontFile(kDejaVuSansFile, &code, 0, 0);
  ASSERT_NE(other, nullptr);
  TheFontList().AddFont(other, (h.dir.path() / "Other.vfb").c_str());
  panel->SetFont(other, true);
  prefix.ScrollToLine(prefix.GetLineCount() - 1);
  UpdateAndPresent();
  FontLayoutData(font, false)->SetPrefix("languagesystem DFLT dflt;\nlanguagesystem latn dflt;");
  panel->SetFont(font, true);
  EXPECT_EQ(prefix.GetLineCount(), 2);
  EXPECT_GT(inkFromLine(1), 0);
  EXPECT_EQ(inkFromLine(2), 0) << "old lines left after a font change";

  // Everything selected and deleted by the keyboard: nothing shows.
  prefix.SetFocus();
  h.Run();
  prefix.SendMessage(kMsgCommand | ID_EDIT_SELECT_ALL, 0, 0);
  h.Key(kBackspace);
  h.Run();
  EXPECT_EQ(FontLayoutData(font, false)->PrefixText(), "");
  EXPECT_EQ(inkFromLine(0), 0) << "old lines left after deleting the text";

  // Between the panel's top and the list and editors, only the panel's
  // own ground: no strip of the prefix editor's tint.
  Rect list{}, panelRect{};
  panel->list.GetPane()->CalcPortFrameRect(list);
  panel->GetPane()->CalcPortFrameRect(panelRect);
  int tinted = 0;
  for (int y = 0; y < list.top - panelRect.top - 2; ++y)
    for (int x = 0; x < panelRect.right - panelRect.left; ++x) {
      const Point p = PaneGlobalPoint(panel->GetPane(), x, y);
      if ((h.PixelAt(p.h, p.v) & 0xFFFFFF) == 0xFAFAF0) ++tinted;
    }
  EXPECT_EQ(tinted, 0);

  // The list's heading (the strip above its rows) is drawn in black, not
  // greyed, while the program is active.
  uint32_t darkest = 0xFF;
  for (int y = -14; y < -1; ++y)
    for (int x = 0; x < list.right - list.left; ++x) {
      const Point p = PaneGlobalPoint(panel->list.GetPane(), x, y);
      const uint32_t c = h.PixelAt(p.h, p.v);
      darkest = std::min({darkest, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF});
    }
  EXPECT_LT(darkest, 0x40u) << "the heading looks greyed";
}

TEST_F(OpenTypePanelAndPreview, AGlyphWindowsChangeReachesThePreviewAndAnchorsAndTheEditorsTakeTheCodeFont) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  auto* window = dynamic_cast<COTS_Frame*>(frame->Panel(FMAIN::FramePanel::kOpenTypeSample));
  ASSERT_NE(window, nullptr);
  int x = -1, y = -1;
  ASSERT_TRUE(font->FindGlyphByName("x", &x, 1));
  ASSERT_TRUE(font->FindGlyphByName("y", &y, 1));
  frame->OpenGlyphWindow(WPARAM(x), TheFontList().IndexOf(font));
  h.Run();
  auto* glyphWindow = dynamic_cast<FGEDIT*>(frame->GetActiveGlyphWindow());
  ASSERT_NE(glyphWindow, nullptr);

  // The glyph window tells the main frame (2015, itself) that its glyph
  // changed: the preview and the anchors tab take its font and glyph.
  glyphWindow->SelectGlyph(y);
  frame->SendMessage(kMsgPanelCommand, 2015, reinterpret_cast<LPARAM>(glyphWindow));
  h.Run();
  EXPECT_EQ(window->preview->Font(), font);
  EXPECT_EQ(window->preview->Glyph(), y);
  EXPECT_EQ(window->anchors->Font(), font);
  EXPECT_EQ(window->anchors->Glyph(), y);
  // Another window's notice changes nothing.
  glyphWindow->SelectGlyph(x);
  frame->SendMessage(kMsgPanelCommand, 2015, reinterpret_cast<LPARAM>(panel));
  h.Run();
  EXPECT_EQ(window->preview->Glyph(), y);

  // 2043: both code editors take "MacroFontName" at 12 points.
  OPTIONS* options = AfxGetOptions();
  ASSERT_NE(options, nullptr);
  std::snprintf(options->MacroFontName, sizeof options->MacroFontName, "%s", "Monaco");
  frame->SendMessage(kMsgPanelCommand, 2043, 0);
  for (CMyRichEditCtrl* editor : {panel->code, panel->prefix}) {
    EXPECT_STREQ(editor->GetFont().lfFaceName, "Monaco");
    EXPECT_EQ(editor->GetFont().lfHeight, 120);
  }
}

TEST_F(OpenTypePanelAndPreview, TheViewPanelsRowsShowAndHideTheEditorAndThePreviewWindow) {
  FONT* font = OpenDejaVu();
  ASSERT_NE(font, nullptr);
  auto* window = dynamic_cast<COTS_Frame*>(frame->Panel(FMAIN::FramePanel::kOpenTypeSample));
  ASSERT_NE(window, nullptr);
  auto checked = [this](uint32_t id) {
    bool on = false, usesMark = false;
    uint16_t mark = 0;
    unsigned char text[256] = {};
    CCmdUI ui(id, &on, &usesMark, &mark, text);
    frame->SendMessage(kMsgCommandState | id, id, reinterpret_cast<LPARAM>(&ui));
    return usesMark && mark != 0;
  };
  ASSERT_TRUE(bar->IsWindowVisible());
  EXPECT_TRUE(checked(CG_ID_VIEW_OPENTYPE));
  frame->SendMessage(kMsgCommand | CG_ID_VIEW_OPENTYPE, 0, 0);
  h.Run();
  EXPECT_FALSE(bar->IsWindowVisible());
  EXPECT_FALSE(checked(CG_ID_VIEW_OPENTYPE));
  frame->SendMessage(kMsgCommand | CG_ID_VIEW_OPENTYPE, 0, 0);
  h.Run();
  EXPECT_TRUE(bar->IsWindowVisible());

  EXPECT_EQ(CommandEnabled(CG_ID_VIEW_OPENTYPESAMPLE), 1);
  const bool shown = window->IsWindowVisible();
  for (int i = 0; i < 2; ++i) {
    frame->SendMessage(kMsgCommand | CG_ID_VIEW_OPENTYPESAMPLE, 0, 0);
    h.Run();
    EXPECT_EQ(window->IsWindowVisible(), i == 0 ? !shown : shown) << i;
    EXPECT_EQ(checked(CG_ID_VIEW_OPENTYPESAMPLE), window->IsWindowVisible()) << i;
  }
}
