// The main frame's naming commands on small fonts: Generate Names and
// Generate Unicode by the table chosen in their dialog (the stored table,
// another one for one run, another one made the default, one that cannot
// be read), only the font window's selection, Rename Glyph and the panel
// commands that reach them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/dialogs/frame_messages.h"
#include "app/dialogs/generate_dialog.h"
#include "app/dialogs/rename_glyph_dialog.h"
#include "app/fmain.h"
#include "app/font_command_codes.h"
#include "app/frame_objects.h"
#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/profile_store.h"
#include "framework/window_messages.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/ot_data.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_window.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/test_document_window.h"

namespace {

// Glyphs of the names and values (0: none).
std::unique_ptr<FONT> NamingFont(const std::vector<std::pair<const char*, uint32_t>>& glyphs) {
  auto font = std::make_unique<FONT>();
  font->info.upm = 1000;
  for (const auto& [name, unicode] : glyphs) {
    auto* glyph = new GLYPH(1);
    glyph->SetName(name, false);
    if (unicode) glyph->AddUnicode(unicode);
    font->AddGlyph(glyph, 0);
  }
  return font;
}

std::vector<std::string> GlyphNames(const FONT& font) {
  std::vector<std::string> names;
  for (int g = 0; g < font.GlyphCount(); ++g) names.push_back(font.GetGlyph(g)->name ? font.GetGlyph(g)->name : "");
  return names;
}

std::string TableNameOf(uint32_t value) {
  char name[NAMETABLE::kNameBufferSize] = {};
  return NAMETABLE::global && NAMETABLE::global->GetNameForUnicode(name, value) ? name : "";
}

// Chooses the item of the front dialog's table pop-up.
std::function<void()> ChooseTable(const std::string& file) {
  return [file] {
    const std::vector<std::string> tables = NameTableFiles();
    const auto at = std::find(tables.begin(), tables.end(), file);
    ASSERT_NE(at, tables.end()) << file;
    LWindow* window = LWindow::FetchWindowObject(FrontWindow());
    ASSERT_NE(window, nullptr);
    LPane* popup = window->FindPaneByID(1722);
    ASSERT_NE(popup, nullptr);
    popup->SetValue(int32_t(at - tables.begin()) + 1);
  };
}

void PressBox(int32_t id) {
  if (LWindow* window = LWindow::FetchWindowObject(FrontWindow()))
    if (LPane* box = window->FindPaneByID(id)) box->SetValue(1);
}

class GlyphNaming : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    MainFrameTestWith<FMAIN>::SetUp();
    h.RunFor(0.6);
    const std::filesystem::path mapping = h.dir.path() / "data" / "veltrax" / "Mapping";
    std::filesystem::create_directories(mapping);
    std::ofstream(mapping / "OTHER.NAM") << "%%VELTRAX NAMETABLE   Greek letters\n0x0041 Alpha\n0x0042 Beta\n";
    std::ofstream(mapping / "BROKEN.NAM") << "not a name table\n";
    std::ofstream(mapping / "UNTITLED.NAM") << "%%VELTRAX NAMETABLE\n0x0041 Untitled\n";
  }
  void TearDown() override {
    answers.Clear();
    GenerateOptions(CGenerateDlg::kNamesLayout) = {};
    GenerateOptions(CGenerateDlg::kUnicodeLayout) = {};
    CRenameGlyph::Choices() = {};
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFontList();
    ResetFrameObjects();
  }
  FONT* Open(std::unique_ptr<FONT> font) {
    StrAssign(&font->info.font_name, "Naming");
    TheFontList().AddFont(font.release(), nullptr);
    TheFontList().current = TheFontList().Count() - 1;
    return TheFontList().GetCurrentFont();
  }
  void Command(uint32_t id) { frame->SendMessage(kMsgCommand | id, 0, 0); }
  std::string Stored() { return AfxGetProfileStore()->GetString("Options", "NamesFileName", "STANDARD.NAM").c_str(); }
  ModalAnswers answers{h};
};

TEST_F(GlyphNaming, GenerateNamesByTheChosenTable) {
  ASSERT_EQ(TableNameOf(0x41), "A");
  FONT* font = Open(NamingFont({{"first", 0x41}, {"second", 0x42}, {"custom", 0}}));
  font->modified = 0;
  // The stored table, keeping the names it has none for.
  GenerateOptions(CGenerateDlg::kNamesLayout).keep = 1;
  answers.Answer("generate-names.png", {36});
  Command(ID_SYMBOL_GENERATENAMES);
  EXPECT_EQ(GlyphNames(*font), (std::vector<std::string>{"A", "B", "custom"}));
  EXPECT_NE(font->modified, 0);
  // Another table for this run only: afterwards the stored one is in force.
  answers.Answer("", {36}, "", 0.2, ChooseTable("OTHER.NAM"));
  Command(ID_SYMBOL_GENERATENAMES);
  EXPECT_EQ(GlyphNames(*font), (std::vector<std::string>{"Alpha", "Beta", "custom"}));
  EXPECT_EQ(Stored(), "STANDARD.NAM");
  EXPECT_EQ(TableNameOf(0x41), "A");
  // Without keeping, a glyph without a value gets a made-up name.
  GenerateOptions(CGenerateDlg::kNamesLayout).keep = 0;
  answers.Answer("", {36});
  Command(ID_SYMBOL_GENERATENAMES);
  EXPECT_EQ(GlyphNames(*font)[0], "A");
  EXPECT_NE(GlyphNames(*font)[2], "custom");
  EXPECT_FALSE(GlyphNames(*font)[2].empty());
  // Cancel leaves the font, but a table made the default stays so.
  answers.Answer("", {53}, "", 0.2, [] {
    ChooseTable("OTHER.NAM")();
    PressBox(1728);
  });
  Command(ID_SYMBOL_GENERATENAMES);
  EXPECT_EQ(GlyphNames(*font)[0], "A");
  EXPECT_EQ(Stored(), "OTHER.NAM");
  EXPECT_EQ(TableNameOf(0x41), "Alpha");
}

TEST_F(GlyphNaming, TheChooserOffersTitledTablesAndClosesWhenMakingTheDefault) {
  Open(NamingFont({{"first", 0x41}}));
  // The standard table first; a file without the header, or with the bare
  // header and no title, is left out.
  std::vector<std::string> titles;
  for (const NAMETABLECHOICE& choice : NameTableChoices()) titles.push_back(choice.file + "|" + choice.title);
  EXPECT_EQ(titles,
            (std::vector<std::string>{"STANDARD.NAM|" + FrameText("IDSD_STANDARD_TABLE"), "OTHER.NAM|Greek letters"}));
  std::string cancelTitle, closeTitle;
  answers.Answer("generate-names-default.png", {53}, "", 0.2, [&] {
    LWindow* window = LWindow::FetchWindowObject(FrontWindow());
    ASSERT_NE(window, nullptr);
    cancelTitle = window->FindPaneByID(901)->GetText();
    ChooseTable("OTHER.NAM")();
    window->FindPaneByID(1728)->SetValue(1);  // tells the dialog
    closeTitle = window->FindPaneByID(901)->GetText();
  });
  Command(ID_SYMBOL_GENERATENAMES);
  EXPECT_EQ(cancelTitle, FrameText("IDSD_CANCEL"));
  EXPECT_EQ(closeTitle, FrameText("IDSD_CLOSE"));
  EXPECT_EQ(Stored(), "OTHER.NAM");
}

TEST_F(GlyphNaming, GenerateUnicodeFromNamesAndOnlyTheSelection) {
  RegisterTestDocumentWindows();
  FONT* font = Open(NamingFont({{"A", 0}, {"B", 0x1234}, {"uni0416", 0}, {"odd", 0}}));
  font->MapCellsByIndex();
  auto* window = static_cast<TestDocumentWindow*>(MakeFrameObject(FrameObjectKind::kFontWindow, frame.get(), "F", 0));
  window->fontIndex = 0;
  window->ActivateFrame();
  h.Run();
  // Only the selected glyph, keeping nothing.
  window->selected = {0};
  GenerateOptions(CGenerateDlg::kUnicodeLayout).selectedOnly = 1;
  answers.Answer("generate-unicode.png", {36});
  Command(ID_SYMBOL_CALCULATEUNICODE);
  EXPECT_EQ(font->GetGlyph(0)->GetUnicode(0), 0x41u);
  EXPECT_EQ(font->GetGlyph(1)->GetUnicode(0), 0x1234u);
  EXPECT_EQ(font->GetGlyph(2)->UnicodeCount(), 0);
  // All glyphs, the rest in the private-use area.
  GenerateOptions(CGenerateDlg::kUnicodeLayout) = {0, 1, 0};
  answers.Answer("", {36});
  Command(ID_SYMBOL_CALCULATEUNICODE);
  EXPECT_EQ(font->GetGlyph(1)->GetUnicode(0), 0x42u);
  EXPECT_EQ(font->GetGlyph(2)->GetUnicode(0), 0x416u);
  EXPECT_EQ(font->GetGlyph(3)->GetUnicode(0), 0xE000u);
}

TEST_F(GlyphNaming, RenameGlyphAndThePanelCommands) {
  RegisterTestDocumentWindows();
  FONT* font = Open(NamingFont({{"A", 0x41}, {"B", 0x42}, {"C", 0x43}}));
  auto* window = static_cast<TestDocumentWindow*>(MakeFrameObject(FrameObjectKind::kGlyphWindow, frame.get(), "G", 0));
  window->fontIndex = 0;
  window->glyph = 2;
  window->ActivateFrame();
  frame->SendMessage(kMsgActiveWindowChanged, 0, reinterpret_cast<LPARAM>(window));
  h.Run();
  // A name another glyph has: that one takes a variant; the value moves.
  auto setFields = [](const char* name, const char* values) {
    return [name, values] {
      LWindow* w = LWindow::FetchWindowObject(FrontWindow());
      ASSERT_NE(w, nullptr);
      LPane* nameField = w->FindPaneByID(27510);
      LPane* valueField = w->FindPaneByID(27511);
      ASSERT_TRUE(nameField && valueField);
      nameField->SetText(name);
      valueField->SetText(values);
    };
  };
  // Taken by another glyph: OK only with Replace on.
  CRenameGlyph::Choices().replace = 1;
  answers.Answer("rename-glyph.png", {36}, "", 0.2, setFields("B", "0042 00C0"));
  Command(ID_SYMBOL_RENAMESYMBOL);
  EXPECT_STREQ(font->GetGlyph(2)->name, "B");
  ASSERT_EQ(font->GetGlyph(2)->UnicodeCount(), 2);
  EXPECT_EQ(font->GetGlyph(2)->GetUnicode(1), 0xC0u);
  EXPECT_STRNE(font->GetGlyph(1)->name, "B");
  EXPECT_EQ(font->GetGlyph(1)->UnicodeCount(), 0);
  // Values that do not parse keep the dialog open; Cancel then changes
  // nothing (panel command 2005 runs the same dialog).
  answers.Answer("", {36}, "", 0.2, setFields("D", "00Q1"));
  answers.Answer("", {53}, "", 0.4);
  frame->SendMessage(kMsgPanelCommand, kPanelRenameGlyph, 0);
  EXPECT_STREQ(font->GetGlyph(2)->name, "B");
  // Panel command 2034: the Add Glyphs dialog with the list given.
  // (The dialog itself is a later library's: here it accepts the list.)
  const ADDGLYPHSREQUEST request{"x y", ""};
  RegisterFrameDialog(FrameDialogKind::kAddGlyphs, [](AFXHost*, FrameDialogRecord& record) {
    return record.answer = record.text == "x y" ? 900 : 901;
  });
  frame->SendMessage(kMsgPanelCommand, kPanelAddGlyphs, reinterpret_cast<LPARAM>(&request));
  ASSERT_EQ(font->GlyphCount(), 5);
  EXPECT_STREQ(font->GetGlyph(4)->name, "y");
}

TEST_F(GlyphNaming, RenameValidatesGeneratesAndStepsToThePreviousGlyph) {
  FONT* font = Open(NamingFont({{"A", 0x41}, {"B", 0x42}, {"C", 0}}));
  CRenameGlyph* shown = nullptr;
  bool takenNameOff = false, takenValueOff = false, replaceOn = false;
  std::string generatedName, generatedValues;
  answers.Answer("rename-glyph-grown.png", {53}, "", 0.2, [&] {
    shown = dynamic_cast<CRenameGlyph*>(AfxOpenDialogs().back());
    if (!shown) return;
    auto set = [&](const char* name, const char* values) {
      shown->name = name;
      shown->unicodes = values;
      shown->UpdateData(false);
      return shown->Validate();
    };
    takenNameOff = !set("B", "");
    takenValueOff = !set("X", "0041,0042;0041 e9");
    CRenameGlyph::Choices().replace = 1;
    replaceOn = set("B", "0041");
    CRenameGlyph::Choices().replace = 0;
    // Names from the table's values and back.
    set("", "00C9");
    shown->OnGenerateName();
    generatedName = shown->name;
    shown->OnGenerateUnicode();
    generatedValues = shown->unicodes;
    // Apply on glyph 0 ("A" renamed "Alpha") steps to the last glyph.
    set("Alpha", "0041");
    shown->OnApplyAndPrevious();
  });
  // The dialog opens on the glyph given through the panel command's window.
  CRenameGlyph dialog(frame.get());
  dialog.font = font;
  dialog.glyph = 0;
  dialog.fontIndex = 0;
  dialog.DoModal();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(takenNameOff);
  EXPECT_TRUE(takenValueOff);
  EXPECT_TRUE(replaceOn);
  EXPECT_EQ(generatedName, "Eacute");
  EXPECT_EQ(generatedValues, "00C9");
  EXPECT_STREQ(font->GetGlyph(0)->name, "Alpha");
  EXPECT_EQ(dialog.glyph, 2);
  EXPECT_EQ(dialog.name, "C");
}

TEST(RenameGlyphEverywhere, ReachesClassesAndFeatureCodeButNotLongerNames) {
  auto font = NamingFont({{"a", 0x61}, {"b", 0x62}, {"a.sc", 0}});
  font->AddClass("@lower: a b a.sc");
  font->AddClass("_a_kern: a");
  auto* features = new OT_DATA();
  features->ReadFeatureCode("@c = [a b];\nfeature smcp { sub a by a.sc; } smcp;\n");
  font->otData = features;
  struct Case {
    bool classes, features;
    const char* lower;
    const char* kerning;  // a class whose name holds "a" inside a longer name
    bool featureRenamed;
  };
  const Case cases[] = {{false, false, "@lower: a b a.sc", "_a_kern: a", false},
                        {true, true, "@lower: alpha b a.sc", "_a_kern: alpha", true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(RenameGlyphEverywhere(font.get(), 0, "alpha", {0x61}, 0, c.classes, c.features));
    EXPECT_STREQ(font->classes.data[0], c.lower);
    EXPECT_STREQ(font->classes.data[1], c.kerning);
    std::ostringstream code;
    features->WriteFeatureCode(code, nullptr);
    EXPECT_EQ(code.str().find("sub alpha by a.sc") != std::string::npos, c.featureRenamed) << code.str();
    EXPECT_NE(code.str().find("a.sc"), std::string::npos);
    // Back for the next case.
    RenameGlyphEverywhere(font.get(), 0, "a", {0x61}, 0, c.classes, c.features);
  }
  EXPECT_FALSE(RenameGlyphEverywhere(font.get(), 9, "x", {}, 0, true, true));
}

TEST(UnicodeList, ParsesHexadecimalValues) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<uint32_t> values;
  };
  const Case cases[] = {
      {"", true, {}},           {"0041, 00c1;1F600", true, {0x41, 0xC1, 0x1F600}},
      {"0041 zz", false, {}},   {"110000", false, {}},
      {"123456789", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> values;
    EXPECT_EQ(ParseUnicodeList(c.text, values), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(values, c.values) << c.text;
    }
  }
}

}  // namespace
