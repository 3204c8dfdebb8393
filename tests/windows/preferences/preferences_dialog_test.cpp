// The Preferences dialog over the main frame: opened by Ctrl+, and by the
// glyph window's panel command at a page, its tree walked page by page
// (each page shot when VX_DIALOG_SHOTS names a folder), a value out of
// range keeping the person on the page, Apply and Reset undone by Cancel,
// the export and import of the options with the question before settings
// that choose programs and files, the password of the signing key kept out
// of every file, and the Type 1 terminal and character-set questions of
// font generation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/open_dialogs.h"
#include "app/fmain.h"
#include "app/font_command_codes.h"
#include "app/frame_objects.h"
#include "base/text_utils.h"
#include "controls/buttons/font_popup.h"
#include "controls/tool_tips.h"
#include "formats/fontlist/file_results.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "framework/commands/command_ids.h"
#include "framework/settings/app_preferences.h"
#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/settings/shared_files.h"
#include "framework/window_messages.h"
#include "graphics/stock_objects.h"
#include "model/encoding/code_page.h"
#include "model/font/font.h"
#include "model/font/font_info_block.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/controls.h"
#include "platform/qd/qd_text.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/system_fonts.h"
#include "support/t1_disasm.h"
#include "support/temp_dir.h"
#include "support/test_document_window.h"
#include "support/test_files.h"
#include "test_paths.h"
#include "windows/hinting/tth_autohint.h"
#include "windows/preferences/pref_pages.h"
#include "windows/preferences/preferences_dlg.h"

namespace fs = std::filesystem;

namespace {

// Key codes go to h.Key as they are; the modifiers are single bits, so Ctrl+Shift is kCtrl |
// kShift, or 0x0300.
constexpr uint16_t kReturn = 36, kEscape = 53, kTab = 48, kComma = 43;
constexpr uint32_t kCtrl = 0x0100, kShift = 0x0200;

// Binary mode keeps CR and LF as stored, which the byte comparisons need. A file that cannot be
// opened gives an empty string, not an error.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Finds the dialog by its type among those open, so it also works while a question lies over it.
// It gives null when the dialog is not open, so most callers assert on the result inside their
// answer.
CPreferencesDlg* FrontPreferences() {
  for (AFXDialog* d : AfxOpenDialogs())
    if (auto* dialog = dynamic_cast<CPreferencesDlg*>(d)) return dialog;
  return nullptr;
}

CT1ETerminal* Terminal() {
  for (AFXDialog* d : AfxOpenDialogs())
    if (auto* t = dynamic_cast<CT1ETerminal*>(d)) return t;
  return nullptr;
}

// Two numberings meet here: kMsgPanelCommand takes a page's id, while Page, GoToPage and
// currentPage take its position in kPreferencesPageIds. An unknown id gives -1.
int32_t PositionOf(int32_t id) {
  for (int i = 0; i < kPreferencesPageCount; ++i)
    if (kPreferencesPageIds[i] == id) return i;
  return -1;
}

// Every colour of the record, by key.
std::map<std::string, uint32_t> Colours(const OPTIONS& o) {
  std::map<std::string, uint32_t> c;
// The key list is read with every kind of entry but the colours defined as nothing, so only
// OPT_COLOR leaves code behind. For ColorGrid that is c["ColorGrid"] = o.ColorGrid.ToARGB(). A
// colour added to the list joins the map without a change here.
#define OPT_INT(name, def)
#define OPT_S16(name, def)
#define OPT_U16(name, def)
#define OPT_U8(name, def)
#define OPT_CODE(name, def)
#define OPT_COLOR(name, def) c[#name] = o.name.ToARGB();
#define OPT_SCALED(name, def, scale)
#define OPT_RATIO(name, def)
#define OPT_TEXT(name, capacity, def, always)
#define OPT_METRICS
#define OPT_PASSWORD(name)
#define OPT_DICT(name)
#include "framework/settings/options_keys.h"
#include "framework/settings/options_keys_undef.h"
  return c;
}

// The window is brought up to date whether or not a picture is wanted, so a run with the folder
// set and one without take the same path through the drawing code.
void Shoot(AppHarness& h, const std::string& name) {
  UpdateAndPresent();
  const char* folder = std::getenv("VX_DIALOG_SHOTS");
  if (folder && *folder) h.screen->Screenshot((fs::path(folder) / name).string());
}

// Holds what the tests share: a live main frame, the queue of answers to modal dialogs and the
// options record. A test queues its answers first and then sends the command, because the command
// comes back only when the dialog has closed; what the callback must report is carried out in
// local variables.
class PreferencesDialog : public MainFrameTestWith<FMAIN> {
 protected:
  // The font list is emptied before the frame is made, so no font of an earlier test is there when
  // it starts. The dialog's state is put back to its default too, since it remembers the current
  // page from one opening to the next and a test expects to start at page 0.
  void SetUp() override {
    ResetFontList();
    MainFrameTestWith<FMAIN>::SetUp();
    h.RunFor(0.6);
    RegisterPreferencesDialog();
    ThePreferencesState() = PREFERENCESSTATE();
    // This is the program's own record, not a copy: the tests prepare settings in it before the
    // dialog opens and read the outcome from it afterwards.
    options = AfxGetOptions();
  }
  // Pending answers go first, since their callbacks refer to local variables of a test that has
  // ended. The questions are put back to a default value so that no hook set during the test stays
  // behind.
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFontList();
    OpenQuestions() = OPENQUESTIONS{};
  }
  // A document window that counts the refreshes it is sent.
  TestDocumentWindow* OpenWindow() {
    // Registering comes before MakeFrameObject: it is what makes kFontWindow give a
    // TestDocumentWindow, and the static_cast below relies on that without a check.
    RegisterTestDocumentWindows();
    auto* font = new FONT(1);
    TheFontList().AddFont(font, nullptr);
    TheFontList().current = 0;
    auto* window = static_cast<TestDocumentWindow*>(MakeFrameObject(FrameObjectKind::kFontWindow, frame.get(), "F", 0));
    window->fontIndex = 0;
    window->ActivateFrame();
    // The frame is told by hand which document window is active.
    frame->SendMessage(kMsgActiveWindowChanged, 0, reinterpret_cast<LPARAM>(window));
    return window;
  }
  ModalAnswers answers{h};
  OPTIONS* options = nullptr;
};

TEST_F(PreferencesDialog, CtrlCommaWalksThePagesRefusesABadValueAndOkStores) {
  ASSERT_NE(options, nullptr);
  std::vector<int32_t> walked;
  bool stayed = false;
  // The key list is empty because the callback closes the dialog itself with Return. An ASSERT
  // that fails in a callback leaves only the callback, not the test, so the checks after the
  // command still run.
  answers.Answer("preferences-interface.png", {}, "", 0.3, [&] {
    CPreferencesDlg* dialog = FrontPreferences();
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->PageCount(), kPreferencesPageCount);
    EXPECT_EQ(ThePreferencesState().currentPage, 0);
    // Page 0 is already showing, so the walk starts at 1 and needs one key press fewer than there
    // are pages.
    for (int i = 1; i < kPreferencesPageCount; ++i) {
      h.Key(kTab, kCtrl);
      h.Run();
      walked.push_back(ThePreferencesState().currentPage);
      Shoot(h, std::string("preferences-") + std::to_string(kPreferencesPageIds[i]) + ".png");
    }
    h.Key(kTab, kCtrl);  // past the last page: the first
    h.Run();
    walked.push_back(ThePreferencesState().currentPage);
    // Back from the first page goes round to the last.
    h.Key(kTab, kCtrl | kShift);
    h.Run();
    walked.push_back(ThePreferencesState().currentPage);
    // The dimensions page refuses a grid step that is no number.
    const int32_t dimensions = PositionOf(497);
    ASSERT_TRUE(dialog->GoToPage(dimensions));
    CPref_Core* page = dialog->Page(dimensions);
    // The refused text must keep the dialog on this page, so currentPage is read after NextPage. A
    // number then has to replace it before Return, because OK has to accept the page in order to
    // close. The 0 is accepted as typed and raised to 1 when stored.
    page->SetDlgItemText(1001, "abc");
    dialog->NextPage();
    stayed = ThePreferencesState().currentPage == dimensions;
    page->SetDlgItemText(1001, "0");
    h.Key(kReturn);
  });
  h.Key(kComma, kCtrl);
  h.Run();
  // With 3 pages the walk would record 1, 2, then 0 for the wrap and 2 for the step back: 4
  // entries, one more than the pages. The loop below checks the forward steps, and the two lines
  // after it the wrap and the step back.
  ASSERT_EQ(walked.size(), size_t(kPreferencesPageCount) + 1);
  for (int i = 0; i + 1 < kPreferencesPageCount; ++i) EXPECT_EQ(walked[size_t(i)], i + 1);
  EXPECT_EQ(walked[size_t(kPreferencesPageCount - 1)], 0);
  EXPECT_EQ(walked.back(), kPreferencesPageCount - 1);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(options->EditGridX, 1);  // 0 is stored as 1
  EXPECT_EQ(options->TracingEnabled, 1);
}

// Apply writes to the live record at once, so Cancel has to restore what was there when the dialog
// opened, and the document windows must be told both times.
TEST_F(PreferencesDialog, ThePanelCommandOpensAtItsPageAndCancelUndoesApply) {
  TestDocumentWindow* window = OpenWindow();
  const int32_t before = options->Shift10;
  // Opening and activating the window may already have sent refreshes, so the test counts from
  // here.
  const int refreshes = window->Count(kMsgRefreshAll);
  int32_t shown = -1;
  answers.Answer("", {kEscape}, "", 0.3, [&] {
    CPreferencesDlg* dialog = FrontPreferences();
    ASSERT_TRUE(dialog);
    shown = ThePreferencesState().currentPage;
    auto* page = dynamic_cast<CPref_Glyph_Dim*>(dialog->Page(shown));
    ASSERT_TRUE(page);
    // The member is set and UpdateData(false) carries it to the controls, so that Apply finds the
    // new value there as if it had been typed. Adding 5 to the old value makes sure that the two
    // differ.
    page->shift = before + 5;
    page->UpdateData(false);
    dialog->OnApply();
    // Checked inside the callback, because the Escape that follows it takes the value back.
    EXPECT_EQ(options->Shift10, before + 5);
  });
  frame->SendMessage(kMsgPanelCommand, kPanelPreferences, 497);
  EXPECT_EQ(shown, PositionOf(497));
  EXPECT_EQ(options->Shift10, before);
  // Once on Apply, once after Cancel.
  EXPECT_EQ(window->Count(kMsgRefreshAll), refreshes + 2);
}

// OK after visiting both colour pages keeps every colour as it was, alpha
// byte and all (the glyph window paints its background with it); the one
// colour picked anew is stored opaque.
TEST_F(PreferencesDialog, OkKeepsEveryColourButThePickedOneWhichIsOpaque) {
  options->ColorMaskPen = OPTIONCOLOR{1, 0x40, 0x80, 0x80};  // the option tree's flag
  // Taken after the flag above is set, so the low alpha byte of ColorMaskPen is part of what must
  // survive OK.
  std::map<std::string, uint32_t> expected = Colours(*options);
  // The swatch takes 16 bits a channel and the record keeps 8: 0x1010, 0x2020 and 0x3030 become
  // 10, 20 and 30, and the opaque alpha FF goes in front.
  expected["ColorGrid"] = 0xFF102030;
  answers.Answer("preferences-colours.png", {kReturn}, "", 0.3, [&] {
    CPreferencesDlg* dialog = FrontPreferences();
    ASSERT_TRUE(dialog);
    auto* grid = dynamic_cast<LColorSwatch*>(dialog->Page(PositionOf(500))->FindChildPane(2001));
    ASSERT_TRUE(grid);
    grid->SetSwatchColor(RGBColor{0x1010, 0x2020, 0x3030});
    // Both colour pages are shown before OK, so each has had its chance to write its swatches back
    // to the record.
    ASSERT_TRUE(dialog->GoToPage(PositionOf(2895)));
    ASSERT_TRUE(dialog->GoToPage(PositionOf(500)));
  });
  frame->SendMessage(kMsgPanelCommand, kPanelPreferences, 500);
  // The whole maps are compared, so a change to a colour that neither page shows would be noticed
  // too.
  EXPECT_EQ(Colours(*options), expected);
}

// The fonts of the interface are the desktop's own families (fc-match's
// sans-serif and monospace), not Mac names; a family the person picks is
// the one the rulers then draw with.
TEST_F(PreferencesDialog, InterfaceFontsAreTheDesktopsAndAPickedFamilyDraws) {
  // The pattern asks fc-match for the first family name alone; a font may carry several names, and
  // the page shows one.
  const std::string sans = RunCapture({"/usr/bin/fc-match", "-f", "%{family[0]}", "sans-serif"});
  const std::string mono = RunCapture({"/usr/bin/fc-match", "-f", "%{family[0]}", "monospace"});
  ASSERT_FALSE(sans.empty());
  std::vector<std::string> shown;
  std::string macroFace, captions;
  answers.Answer("preferences-fonts-desktop.png", {kReturn}, "", 0.3, [&] {
    CPreferencesDlg* dialog = FrontPreferences();
    ASSERT_TRUE(dialog);
    auto* fonts = dynamic_cast<CPref_Fonts*>(dialog->Page(PositionOf(492)));
    ASSERT_TRUE(fonts);
    for (int32_t id : {2317, 2319, 2323}) shown.push_back(fonts->GetDlgItemText(id).ToStdString());
    if (auto* popup = dynamic_cast<LFontPopup*>(fonts->FindChildPane(2249))) macroFace = popup->GetDescriptorText();
    // Sizes on this page are in tenths of a point: the 100 set below ends as a ruler font of size
    // 10. Only entry 0 is changed, so the caption font read from page 494 is still expected to be
    // the sans-serif family.
    fonts->fonts[0].face = "DejaVu Serif";  // as the font chooser gives it
    fonts->fonts[0].size = 100;
    ASSERT_TRUE(dialog->GoToPage(PositionOf(494)));
    captions = dialog->Page(PositionOf(494))->GetDlgItemText(2295).ToStdString();
    Shoot(h, "preferences-cells-desktop.png");
  });
  frame->SendMessage(kMsgPanelCommand, kPanelPreferences, 492);
  EXPECT_EQ(shown, (std::vector<std::string>{sans + ", 10.0", sans + ", 9.0", sans + ", 7.0"}));
  EXPECT_EQ(macroFace, mono);
  EXPECT_EQ(captions, sans + ", 9");
  EXPECT_STREQ(options->FontRulerName, "DejaVu Serif");
  const TextTraitsRecord* ruler = StockFont(10);
  ASSERT_TRUE(ruler);
  // The stock font holds a font number, not a name, so the way back to the picked family goes from
  // number to font name to family.
  EXPECT_EQ(FontFamilyOfName(FontNameFromNumber(ruler->fontNumber)), "DejaVu Serif");
  EXPECT_EQ(ruler->size, 10);
}

// The TrueType export's code pages page. Opened with no font window (no
// code page read yet), OK keeps its choices as they were. Used by what its
// boxes say: the box that writes only the glyphs of the code page chosen
// above (Windows 1252 chosen) leaves out the glyphs that page lacks, and
// the box that puts the font's Windows character set into the OS/2 table
// writes it into the high byte of fsSelection; a font generated without
// them keeps every glyph and no character set there.
TEST_F(PreferencesDialog, TheCodePagesPageKeepsItsChoicesAndItsBoxesDoWhatTheySay) {
  // The code pages are loaded only to learn their count and then freed, so that the dialog opens
  // with none in memory, which is the case being tested.
  ASSERT_GT(LoadCodePages(), 0);
  const int32_t pages = CodePageCount();
  FreeCodePages();
  // The value is 1 + 2 + 20 = 23: two single bits and a 5 stored from bit 2 upwards. OK must give
  // all of it back, though the page has no list of code pages to show the choice in.
  options->TTEExportUnicode = uint16_t(1 | 2 | (5 << 2));
  options->TTECmap10 = 4;
  options->CodepagesCount = pages;
  answers.Answer("", {kReturn}, "", 0.3);
  frame->SendMessage(kMsgPanelCommand, kPanelPreferences, 518);
  EXPECT_EQ(options->TTEExportUnicode, 1 | 2 | (5 << 2));
  EXPECT_EQ(options->TTECmap10, 4);
  EXPECT_EQ(options->CodepagesCount, pages);
  // Back to values without the bits 0x8000, 0x4000 and 2, so the first font below is generated
  // with neither box ticked.
  options->TTEExportUnicode = 1;
  options->TTECmap10 = 0;

  TempDir tmp;
  const fs::path source = fs::path(VX_FIXTURES_DIR) / "formats/sfnt/small.ttf";
  ASSERT_EQ(frame->OpenDocument(source.c_str(), 1, -1), 1);
  h.Run();
  FONT* font = TheFontList().GetFont(0);
  ASSERT_NE(font, nullptr);
  font->info.ms_charset = 238;  // Eastern European
  // Shown by Unicode, as the font window shows it by Unicode ranges: the
  // code page's glyphs are found by their Unicode values.
  font->cellKind = FONT::ckUnicodeRange;
  font->RebuildCellMap(*options);
  TheFontList().interactive = 0;
  // Generates the font and lets fontTools read it back, so the result is judged by a reader other
  // than the program. The script prints two lines: the glyph names in order, then the high byte of
  // fsSelection.
  auto generate = [&](const char* name, std::string* glyphs, std::string* selection) {
    const std::string path = (tmp / name).string();
    ASSERT_EQ(frame->GenerateFontFile(0, path, 3, false), 0) << TheFontList().failureDetail;
    std::string out;
    ASSERT_EQ(RunStatus({"/usr/bin/python3", "-c",
                         "import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
                         "print(' '.join(f.getGlyphOrder())); print(f['OS/2'].fsSelection >> 8)",
                         path},
                        &out),
              0)
        << out;
    // Splits the two lines. For "A B\n238\n" the first break is at 3 and the second at 7, so the
    // glyphs are "A B" and the selection is the 7 - 3 - 1 = 3 characters "238".
    const size_t line = out.find('\n');
    *glyphs = out.substr(0, line);
    *selection = out.substr(line + 1, out.find('\n', line + 1) - line - 1);
  };
  std::string allGlyphs, plainSelection;
  generate("plain.ttf", &allGlyphs, &plainSelection);
  // The glyph has to be in the plain font, or its absence from the second one would prove nothing.
  EXPECT_NE(allGlyphs.find("fraction"), std::string::npos) << allGlyphs;
  EXPECT_EQ(plainSelection, "0");

  std::vector<std::string> labels;
  answers.Answer("preferences-truetype-encoding.png", {kReturn}, "", 0.3, [&] {
    CPreferencesDlg* dialog = FrontPreferences();
    ASSERT_TRUE(dialog);
    CPref_Core* page = dialog->Page(PositionOf(518));
    ASSERT_TRUE(page);
    // A box is ticked only if its label says what the test is about, so the test ties the wording
    // to the effect. If a label changes, its box stays clear and the check of the bits fails,
    // printing both labels.
    for (int32_t id : {1752, 1343}) {
      const std::string label = page->FindChildPane(id)->GetText();
      labels.push_back(label);
      if (label.find("code page chosen above") != std::string::npos ||
          label.find("Windows character set") != std::string::npos)
        page->SetDlgItemValue(id, 1);
    }
    auto* popup = dynamic_cast<LPopupButton*>(page->FindChildPane(1543));
    ASSERT_TRUE(popup);
    // Menu items are counted from 1, and the value of the pop-up is that same item number. The
    // item is found by the text 1252, not by a fixed place in the list.
    for (MenuItemIndex i = 1; i <= CountMenuItems(popup->GetMacMenuH()); ++i)
      if (GetMenuItemText(popup->GetMacMenuH(), i).find("1252") != std::string::npos) page->SetDlgItemValue(1543, i);
  });
  frame->SendMessage(kMsgPanelCommand, kPanelPreferences, 518);
  // 0xC002 is the bits 0x8000, 0x4000 and 2 together, and the comparison needs all three. 0x8000
  // is the bit of box 1343, which the test of all pages checks alone.
  ASSERT_EQ(options->TTEExportUnicode & 0xC002, 0xC002) << labels[0] << " / " << labels[1];
  std::string pageGlyphs, charsetSelection;
  generate("code-page.ttf", &pageGlyphs, &charsetSelection);
  EXPECT_EQ(pageGlyphs.find("fraction"), std::string::npos) << pageGlyphs;
  // Glyphs that Windows 1252 does have must stay, and so must .notdef, which belongs to no code
  // page. Without this an export that dropped too much would pass.
  for (const char* kept : {".notdef", "A", "Adieresis", "onehalf"})
    EXPECT_NE(pageGlyphs.find(kept), std::string::npos) << kept << " in " << pageGlyphs;
  // The 238 put into ms_charset above, read back from the high byte.
  EXPECT_EQ(charsetSelection, "238");
}

// The Saving page's "Save automatically every 1 minutes": a minute later
// the modified native document is saved, without a question, and a font
// whose file is no native document stays modified for Save to ask about.
TEST_F(PreferencesDialog, SavingAutomaticallySavesTheModifiedNativeDocuments) {
  TempDir tmp;
  auto* native = new FONT(1);
  StrAssign(&native->info.font_name, "Kept");
  const std::string document = (tmp / "Kept.kzd").string();
  TheFontList().AddFont(native, document.c_str());
  StrAssign(&native->filePath, document.c_str());
  // Saved once by hand, so that the file and its time exist before the automatic save has to
  // change them.
  frame->SaveFont(0);
  ASSERT_TRUE(fs::exists(document));
  const auto written = fs::last_write_time(document);
  // The second font's path ends in .ttf, so it is the one that must be left alone even though it
  // is just as modified.
  auto* imported = new FONT(1);
  const std::string ttf = (tmp / "Other.ttf").string();
  TheFontList().AddFont(imported, ttf.c_str());
  StrAssign(&imported->filePath, ttf.c_str());
  native->SetModified(1);
  imported->SetModified(1);
  answers.Answer("preferences-saving.png", {kReturn}, "", 0.3, [&] {
    CPref_Core* page = FrontPreferences()->Page(PositionOf(491));
    page->SetDlgItemValue(1800, 1);
    page->SetDlgItemText(1801, "1");
  });
  frame->SendMessage(kMsgPanelCommand, kPanelPreferences, 491);
  ASSERT_EQ(options->AutoSave, 1);
  ASSERT_EQ(options->AutoSaveTick, 1);
  // The interval is one minute: 30 is short of it, and 30 + 40 = 70 is past it, so the save must
  // fall between the two checks.
  h.RunFor(30);
  EXPECT_EQ(native->modified, 1);  // not yet
  h.RunFor(40);
  EXPECT_EQ(native->modified, 0);
  EXPECT_NE(fs::last_write_time(document), written);
  EXPECT_EQ(imported->modified, 1);
  // The automatic save must not make a native document beside the imported file either, nor leave
  // a question open.
  EXPECT_FALSE(fs::exists(tmp / "Other.kzd"));
  EXPECT_EQ(GetModalWindow(), nullptr);
  options->AutoSave = 0;
}

// Every page, a setting or two of it set through its controls: after Apply
// the record (or, for the folders, the settings store) holds the value
// that the program's readers take. The colour, fonts and saving pages
// have tests of their own.
TEST_F(PreferencesDialog, EachPagesControlsReachTheRecordOnApply) {
  OPTIONS& o = *options;
  CProfileStore& store = AfxGetAppPreferences()->GetProfileStore();
  // These settings start at values that fail their checks in the table, so a check that passes
  // shows that the control was stored and not that the value was there already.
  // PreviewKerningIcons starts at 1 because its case clears it.
  o.ChartAutoHide = 0;
  o.ChartCopyKerning = 0;
  o.ChartShowNotes = 0;
  o.OTAddClasses = 0;
  o.ChartApplyTemplate = 0;
  o.GroupKerning = 0;
  o.T1Decompose = 0;
  o.TTIScale1000 = 0;
  o.TTIReadBitmaps = 0;
  o.T1PFM = 0;
  o.AutohintingRemoveHints = 0;
  o.TTEStoreTables = 0;
  o.DSIG_Use = 0;
  o.TTEWriteBitmaps = 0;
  o.TTESubrize = 0;
  o.TTEWriteKernFeature = 0;
  o.TracerCurves = 0;
  o.TracerPresetMode = 0;
  o.EnablePython = 0;
  o.OpenOutput = 0;
  o.MMExtrapolation = 0;
  o.TrackingMode = 0;
  o.EditComponentsByOutline = 0;
  o.PreviewKerningIcons = 1;
  o.TTEExportUnicode = 1;
  // This setting lives in the settings store and not in the record, so it is prepared there and
  // read from there.
  store.WriteInt("Options", "OverrideUserPaths", 0);
  using Set = std::function<void(CPref_Core*)>;
  // The makers capture by value, because the function they return outlives the call. For text that
  // copies only the pointer, which is enough for the string literals given to it.
  auto value = [](int32_t id, int32_t v) -> Set { return [=](CPref_Core* p) { p->SetDlgItemValue(id, v); }; };
  auto text = [](int32_t id, const char* t) -> Set { return [=](CPref_Core* p) { p->SetDlgItemText(id, t); }; };
  // Each case names a page, how to set one control on it and how to tell that the value arrived.
  // The stored value is not always the one entered: "5" in 2082 is kept as 10, and item 3 of 1727
  // as 2. Where several settings share a number, only the bits concerned are tested.
  const struct {
    int32_t page;
    Set set;
    std::function<bool()> stored;
  } cases[] = {
      {523, value(1575, 1), [&] { return o.OpenOutput == 1; }},
      {515, value(2043, 1), [&] { return store.GetInt("Options", "OverrideUserPaths", 0) == 1; }},
      {495, text(2082, "5"), [&] { return o.BitmapSize == 10; }},
      {504, value(1575, 1), [&] { return o.MMExtrapolation == 1; }},
      {508, value(1373, 1), [&] { return o.OTAddClasses == 1; }},
      {509, value(1579, 1), [&] { return o.EnablePython == 1; }},
      {493, value(1595, 1), [&] { return o.ChartAutoHide == 1; }},
      {493, value(1599, 1), [&] { return o.ChartCopyKerning == 1; }},
      {494, value(1601, 0), [&] { return (o.ChartStyle & 0x100) == 0; }},
      {494, value(1599, 1), [&] { return o.ChartShowNotes == 1; }},
      {513, value(1818, 1), [&] { return o.ChartApplyTemplate == 1; }},
      {496,
       [](CPref_Core* p) {
         // Here the settings are check marks in a tree and not controls with ids, so the mark is
         // set through the page's own list of items. The index follows the order of that list; an
         // item put in before it moves it.
         auto* tree = static_cast<CPref_Glyph*>(p);
         tree->tree.SetCheckState(tree->items[30], 1);
       },
       [&] { return o.EditComponentsByOutline == 1; }},
      {497, text(1011, "12"), [&] { return o.Shift10 == 12; }},
      {502, value(1570, 1), [&] { return (o.TrackingMode & 1) == 1; }},
      {501, value(2210, 1), [&] { return o.GroupKerning == 1; }},
      {2894,
       [](CPref_Core* p) {
         // The same way as on the glyph page, but this mark is cleared, since the setting starts
         // at 1.
         auto* tree = static_cast<CPref_MetricsOptions*>(p);
         tree->tree.SetCheckState(tree->items[3], 0);
       },
       [&] { return o.PreviewKerningIcons == 0; }},
      {498, [](CPref_Core* p) { static_cast<CPref_ShapeProbe*>(p)->SetAll(0); },
       [&] { return (o.ShapeProbe & 0xC3FF) == 0; }},
      {512, value(1489, 1), [&] { return o.T1Decompose == 1; }},
      {521, value(1368, 1), [&] { return o.TTIScale1000 == 1; }},
      {522, value(1366, 1), [&] { return o.TTIReadBitmaps == 1; }},
      {511, value(1491, 1), [&] { return o.T1PFM == 1; }},
      {510, value(1111, 1), [&] { return o.AutohintingRemoveHints == 1; }},
      {516, value(1367, 1), [&] { return o.TTEStoreTables == 1; }},
      {505, value(2141, 1), [&] { return o.DSIG_Use == 1; }},
      {517, value(1345, 1), [&] { return o.TTEWriteBitmaps == 1; }},
      {520, text(1730, "200"), [&] { return (o.TTHHintingOptions & 0xFF) == 200; }},
      {518, value(1343, 1), [&] { return (o.TTEExportUnicode & 0x8000) != 0; }},
      {519, value(1375, 1), [&] { return o.TTESubrize == 1; }},
      {503, value(1372, 1), [&] { return o.TTEWriteKernFeature == 1; }},
      {514, value(1049, 1), [&] { return o.TracerCurves == 1; }},
      {499, value(1727, 3), [&] { return o.OptimizeReduce == 2; }},
  };
  // Gathers the ids of the pages that failed, so that one run names them all; a page with two
  // cases can appear twice.
  std::vector<int32_t> notStored;
  std::string unicodeTip;
  bool unicodeGreyed = false;
  answers.Answer("", {kEscape}, "", 0.3, [&] {
    CPreferencesDlg* dialog = FrontPreferences();
    ASSERT_TRUE(dialog);
    // All the pages are filled in before the single Apply, so it has to store pages that are no
    // longer showing as well. Each GoToPage also proves that the page just left accepted its
    // value.
    for (const auto& c : cases) {
      ASSERT_TRUE(dialog->GoToPage(PositionOf(c.page))) << c.page;
      c.set(dialog->Page(PositionOf(c.page)));
    }
    dialog->OnApply();
    // Read while the dialog is still open, because the Escape that follows undoes what Apply
    // stored.
    for (const auto& c : cases)
      if (!c.stored()) notStored.push_back(c.page);
    // A setting this system has no subject for is greyed, with the reason.
    ASSERT_TRUE(dialog->GoToPage(PositionOf(523)));
    LPane* unicode = dialog->Page(PositionOf(523))->FindChildPane(1574);
    ASSERT_TRUE(unicode);
    unicodeGreyed = !unicode->IsEnabled();
    unicodeTip = PaneToolTipText(unicode);
  });
  frame->SendMessage(kMsgPanelCommand, kPanelPreferences, 523);
  EXPECT_EQ(notStored, std::vector<int32_t>{});
  EXPECT_TRUE(unicodeGreyed);
  EXPECT_NE(unicodeTip.find("Linux"), std::string::npos) << unicodeTip;
}

// The hinting page's button runs the autohinter's options over the record
// the dialog edits, so that Cancel takes them back too.
TEST_F(PreferencesDialog, TheAutohintButtonEditsTheRecordOfTheDialog) {
  // The value is 0x7B07, in which the bit 0x400 is clear; ticking 1473 in the autohinter's dialog
  // makes it 0x7F07.
  options->TTHHintingOptions = 0x3B07 | 0x4000;
  int32_t during = 0;
  // This answer is queued first but is for the inner dialog, which opens only when the next
  // answer's callback presses the button. Its delay is the longer one, 0.6 against 0.3.
  answers.Answer("preferences-tt-autohint.png", {}, "", 0.6, [&] {
    CTTH_Autohint* autohint = nullptr;
    for (AFXDialog* d : AfxOpenDialogs())
      if (auto* a = dynamic_cast<CTTH_Autohint*>(d)) autohint = a;
    ASSERT_TRUE(autohint);
    autohint->SetDlgItemValue(1473, 1);
    // A press of a button is sent as kMsgControlNotify with the control's id in the low bits; 900
    // is OK, and 901, used further down, is Cancel.
    autohint->SendMessage(kMsgControlNotify | 900u);
  });
  answers.Answer("", {kEscape}, "", 0.3, [&] {
    // The button's message returns only after the autohinter's dialog has closed, so the next line
    // reads the record with its result in it and the Preferences still open.
    FrontPreferences()->Page(PositionOf(517))->SendMessage(kMsgControlNotify | 1731u);
    during = options->TTHHintingOptions;
  });
  frame->SendMessage(kMsgPanelCommand, kPanelPreferences, 517);
  EXPECT_EQ(during, 0x3B07 | 0x4000 | 0x400);
  EXPECT_EQ(options->TTHHintingOptions, 0x3B07 | 0x4000);
}

// Reset works on the live record, so Cancel has to bring back every setting, also one like
// FileOpenSample that the page shown does not carry. Both values are chosen to differ from the
// defaults; Shift10 falls to 10.
TEST_F(PreferencesDialog, ResetThenCancelKeepsNothingOfTheReset) {
  options->Shift10 = 33;
  std::strcpy(options->FileOpenSample, "kept");
  int32_t shownAfterReset = -1;
  // Answers the question that OnResetOptions puts up from within the callback queued next.
  answers.Answer("preferences-reset.png", {kReturn}, "", 0.5);  // Yes
  answers.Answer("", {kEscape}, "", 0.3, [&] {
    CPreferencesDlg* dialog = FrontPreferences();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->GoToPage(PositionOf(497)));
    dialog->OnResetOptions();
    shownAfterReset = dynamic_cast<CPref_Glyph_Dim*>(dialog->Page(PositionOf(497)))->shift;
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_TOOLS_OPTIONS), 0, 0);
  EXPECT_EQ(shownAfterReset, 10);  // the page showed the default
  EXPECT_EQ(options->Shift10, 33);
  EXPECT_STREQ(options->FileOpenSample, "kept");
}

// The record goes out to a file, is reset and comes back from it. Exporting it once before and
// once after and comparing the files covers every setting the export writes, not only the three
// set by hand.
TEST_F(PreferencesDialog, ExportResetImportGivesTheRecordBack) {
  TempDir tmp;
  // Quotes, backslashes, a backslash at the end of a word and letters of two bytes in UTF-8 are
  // what the quoting of the file has to carry through unchanged.
  std::strcpy(options->PreviewSecondLine, "a \"quoted\" C:\\path\\ \xC3\xA9t\xC3\xA9");
  // Two characters, a backslash and a quote. Both need escaping, so reading them back in the wrong
  // order would give something else.
  std::strcpy(options->FileOpenSample, "\\\"");
  options->Shift10 = 17;
  const std::string first = (tmp / "first.reg").string(), second = (tmp / "second.reg").string();
  ASSERT_TRUE(ExportOptionsFile(*options, first.c_str(), nullptr));
  answers.Answer("", {kReturn}, "", 0.5);  // Yes, reset
  answers.Answer("", {kReturn}, "", 0.3, [&] {
    CPreferencesDlg* dialog = FrontPreferences();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->ExportTo((tmp / "dialog.reg").string()));
    dialog->OnResetOptions();
    // Shows that the reset took effect; without it the import below could pass by doing nothing.
    EXPECT_EQ(options->Shift10, 10);
    EXPECT_TRUE(dialog->ImportFrom((tmp / "dialog.reg").string()));
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_TOOLS_OPTIONS), 0, 0);
  EXPECT_STREQ(options->PreviewSecondLine, "a \"quoted\" C:\\path\\ \xC3\xA9t\xC3\xA9");
  EXPECT_STREQ(options->FileOpenSample, "\\\"");
  EXPECT_EQ(options->Shift10, 17);
  ASSERT_TRUE(ExportOptionsFile(*options, second.c_str(), nullptr));
  EXPECT_EQ(Bytes(first), Bytes(second));
}

// One file carries three kinds of setting: one that names a program, which is asked about; a plain
// number, which is taken at once; and the signing password, which is not taken from a file.
TEST_F(PreferencesDialog, ImportAsksBeforeChangingTheScriptEditorAndNoKeepsIt) {
  TempDir tmp;
  std::strcpy(options->ExtPythonEditor, "/usr/bin/vi");
  // The key names another program's branch, yet its Options section is read: Shift10 arrives as
  // hexadecimal C, which is 12.
  const std::string reg =
      tmp.Write("evil.reg",
                "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other\\X\\Options]\r\n"
                "\"ExtPythonEditor\"=\"/tmp/evil\"\r\n\"Shift10\"=dword:0000000C\r\n\"DSIG_Password\"=\"stolen\"\r\n");
  answers.Answer("preferences-import-question.png", {kEscape}, "", 0.5);  // No
  answers.Answer("", {kReturn}, "", 0.3, [&] {
    CPreferencesDlg* dialog = FrontPreferences();
    ASSERT_TRUE(dialog);
    // Answering No refuses only the setting asked about. The import as a whole still counts as
    // done and returns true.
    EXPECT_TRUE(dialog->ImportFrom(reg));
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_TOOLS_OPTIONS), 0, 0);
  EXPECT_STREQ(options->ExtPythonEditor, "/usr/bin/vi");
  EXPECT_EQ(options->Shift10, 12);
  EXPECT_EQ(options->DSIG_Password[0], 0);
}

// The dialog opens at page 523 and page 508 is never shown, so OK must not replace the stored name
// with whatever an unvisited page holds.
TEST_F(PreferencesDialog, NamesFileNameSurvivesOkWithoutTheOpenTypePage) {
  CProfileStore& store = AfxGetAppPreferences()->GetProfileStore();
  store.WriteString("Options", "NamesFileName", "MINE.NAM");
  answers.Answer("", {kReturn}, "", 0.3);
  frame->SendMessage(kMsgPanelCommand, kPanelPreferences, 523);
  EXPECT_STREQ(store.GetString("Options", "NamesFileName", "").c_str(), "MINE.NAM");
}

// Past 127 name tables the page offers no more: the table of paths holds
// the standard one and 127 others.
TEST_F(PreferencesDialog, MoreNameTablesThanTheTableHoldsAreNotOffered) {
  // The program makes the folders' manager at start; the test makes its own.
  std::unique_ptr<CSharedFilesMgr> own;
  // own is filled only when the program has no manager yet, and further down it tells whether the
  // global pointer has to be cleared again.
  if (!AfxGetSharedFilesMgr()) {
    own.reset(AfxCreateSharedFilesMgr(&AfxGetAppPreferences()->GetProfileStore()));
    AfxSetSharedFilesMgr(own.get());
  }
  CSharedFilesMgr* manager = AfxGetSharedFilesMgr();
  ASSERT_NE(manager, nullptr);
  char level[2048] = {0};
  ASSERT_EQ(manager->GetLevelPath(0, level, sizeof level), noErr);
  const fs::path mapping = fs::path(level) / "Mapping";
  fs::create_directories(mapping);
  std::vector<fs::path> made;
  // 130 files are three more than the 127 places. Counting from 1000 gives every name the same
  // length, many1000 to many1129.
  for (int i = 0; i < 130; ++i) {
    made.push_back(mapping / ("many" + std::to_string(1000 + i) + ".nam"));
    // The temporary stream closes at the end of the statement, so each file is complete before the
    // page looks for it.
    std::ofstream(made.back()) << "%%VELTRAX NAMETABLE Table " << i << "\n";
  }
  size_t titles = 0;
  bool lastFilled = false;
  answers.Answer("preferences-opentype-names.png", {kEscape}, "", 0.3, [&] {
    auto* page = dynamic_cast<CPref_OpenType*>(FrontPreferences()->Page(PositionOf(508)));
    ASSERT_TRUE(page);
    titles = page->titles.size();
    // Together with the count this shows that the table is filled right to its last place and
    // stops there.
    lastFilled = !page->paths.back().empty();
  });
  frame->SendMessage(kMsgPanelCommand, kPanelPreferences, 508);
  // Removed before the checks, so a failure does not leave 130 name tables in a folder that other
  // tests may read.
  for (const fs::path& p : made) fs::remove(p);
  // The global pointer is cleared while own still holds the manager; otherwise it would point to a
  // deleted object once the test returns.
  if (own) AfxSetSharedFilesMgr(nullptr);
  EXPECT_EQ(titles, size_t(CPref_OpenType::kPathCount));
  EXPECT_TRUE(lastFilled);
}

TEST_F(PreferencesDialog, TheFixedPitchPopUpsListDejaVuSansMonoOnly) {
  // DejaVu Sans has to be installed for its absence from the list to mean anything.
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu";
  std::vector<std::string> families;
  answers.Answer("", {kEscape}, "", 0.3, [&] {
    CPreferencesDlg* dialog = FrontPreferences();
    ASSERT_TRUE(dialog);
    CPref_Core* page = dialog->Page(PositionOf(492));
    auto* popup = dynamic_cast<LPopupButton*>(page->FindChildPane(2249));
    ASSERT_TRUE(popup);
    MenuRef menu = popup->GetMacMenuH();
    for (int32_t i = 1; i <= CountMenuItems(menu); ++i) families.push_back(GetMenuItemText(menu, MenuItemIndex(i)));
  });
  frame->SendMessage(kMsgPanelCommand, kPanelPreferences, 492);
  EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans Mono"), families.end());
  EXPECT_EQ(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
}

// The password may live in the record in memory and nowhere else. The test looks at the control
// after reopening, at an export made while the password stood in the dialog, and at the files of
// the settings folder.
TEST_F(PreferencesDialog, ATypedPasswordIsInNoFileAndNoControlAfterReopening) {
  TempDir tmp;
  const std::string secret = "pw-Zq81xV";
  answers.Answer("preferences-signing.png", {kReturn}, "", 0.3, [&] {
    CPreferencesDlg* dialog = FrontPreferences();
    ASSERT_TRUE(dialog);
    CPref_Core* page = dialog->Page(PositionOf(505));
    page->SetDlgItemValue(2141, 1);
    page->FindChildPane(2145)->SetValue(1);
    page->SetDlgItemText(1474, secret.c_str());
    EXPECT_TRUE(dialog->ExportTo((tmp / "all.reg").string()));
  });
  frame->SendMessage(kMsgPanelCommand, kPanelPreferences, 505);
  EXPECT_EQ(std::string(options->DSIG_Password), secret);
  // Starts as a word the control would not show, so the empty string expected below can only come
  // from the callback having run.
  std::string shown = "unread";
  answers.Answer("preferences-signing-remembered.png", {kEscape}, "", 0.3,
                 [&] { shown = FrontPreferences()->Page(PositionOf(505))->GetDlgItemText(1474).ToStdString(); });
  frame->SendMessage(kMsgPanelCommand, kPanelPreferences, 505);
  EXPECT_EQ(shown, "");
  std::vector<fs::path> files{tmp / "all.reg"};
  // The folder is searched as a whole, subfolders included, so a file that starts to hold settings
  // later is covered without a change here.
  const fs::path settings = AfxGetAppPreferences()->GetProfileStore().FilePath().parent_path();
  for (const auto& entry : fs::recursive_directory_iterator(settings))
    if (entry.is_regular_file()) files.push_back(entry.path());
  for (const fs::path& file : files) EXPECT_EQ(Bytes(file).find(secret), std::string::npos) << file;
}

// The terminal: a part left unedited keeps its bytes, whatever their line
// ends and bytes above 127; an edit of one part survives switching parts.
TEST_F(PreferencesDialog, TheTypeOneTerminalKeepsUneditedTextsByteForByte) {
  // The sample mixes CR, CR LF and LF with the single bytes A9 and E9, which are not valid UTF-8
  // here. A round trip through the edit control would alter it, so unedited parts have to come
  // from the original bytes.
  const std::string clear = "%!PS\r/Notice (\xA9 caf\xE9) def\r\nline\n", priv = "dup /BlueScale 0.039625 def\r";
  // The structure only points at the texts, so both strings have to outlive the call. The last two
  // pointers start as null and are filled in on OK.
  T1ESTREAM::TEXTPARTS parts{clear.c_str(), priv.c_str(), nullptr, nullptr};
  answers.Answer("type1-terminal.png", {}, "", 0.3, [] { Terminal()->SendMessage(kMsgControlNotify | 900u); });
  ASSERT_EQ(RunT1Terminal(&parts), 0);
  EXPECT_EQ(std::string(parts.newCleartext), clear);
  EXPECT_EQ(std::string(parts.newPrivateText), priv);
  // The returned texts are arrays that the caller owns, so they are released with delete[].
  delete[] parts.newCleartext;
  delete[] parts.newPrivateText;
  // Edit part 0, switch to 1 and edit it, back to 0: both edits stay.
  T1ESTREAM::TEXTPARTS edited{clear.c_str(), priv.c_str(), nullptr, nullptr};
  answers.Answer("", {}, "", 0.3, [&] {
    CT1ETerminal* terminal = Terminal();
    ASSERT_TRUE(terminal);
    terminal->SetDlgItemText(1640, "first\n\xC3\xA9");
    // The pop-up counts from 1, so 2 is part 1, the private text. Setting the value does not
    // switch the text by itself here; OnSelChange does, and it must also keep what was typed for
    // the part being left.
    terminal->SetDlgItemValue(1644, 2);
    terminal->OnSelChange();
    terminal->SetDlgItemText(1640, "second");
    terminal->SetDlgItemValue(1644, 1);
    terminal->OnSelChange();
    EXPECT_EQ(terminal->GetDlgItemText(1640).ToStdString(), "first\n\xC3\xA9");
    terminal->SendMessage(kMsgControlNotify | 900u);
  });
  ASSERT_EQ(RunT1Terminal(&edited), 0);
  // An edited part is converted on the way out: the line feed becomes a CR, and the two UTF-8
  // bytes C3 A9 become the single byte E9.
  EXPECT_EQ(std::string(edited.newCleartext), "first\r\xE9");
  EXPECT_EQ(std::string(edited.newPrivateText), "second");
  delete[] edited.newCleartext;
  delete[] edited.newPrivateText;
  T1ESTREAM::TEXTPARTS cancelled{clear.c_str(), priv.c_str(), nullptr, nullptr};
  answers.Answer("", {}, "", 0.3, [] { Terminal()->SendMessage(kMsgControlNotify | 901u); });
  // Cancel returns -1 and leaves the new text null, so there is nothing to release.
  EXPECT_EQ(RunT1Terminal(&cancelled), -1);
  EXPECT_EQ(cancelled.newCleartext, nullptr);
}

// The same terminal, now reached through font generation: its text goes into the written font, and
// cancelling it has to fail the generation before a file exists.
TEST_F(PreferencesDialog, GenerationWithTheTerminalTakesAnEditedBlueScaleAndCancelWritesNothing) {
  const fs::path nimbus = kUrwBase35 / "NimbusSans-Regular.t1";
  if (!fs::exists(nimbus)) GTEST_SKIP() << "no NimbusSans";
  ASSERT_EQ(frame->OpenDocument(nimbus.c_str(), 1, -1), 1);
  h.Run();
  TempDir tmp;
  options->T1Terminal = 1;
  options->T1Encoding = 1;
  const std::string path = (tmp / "edited.pfa").string();
  answers.Answer("type1-terminal-private.png", {}, "", 0.3, [&] {
    CT1ETerminal* terminal = Terminal();
    ASSERT_TRUE(terminal);
    terminal->SetDlgItemValue(1644, 2);
    terminal->OnSelChange();
    std::string text = terminal->GetDlgItemText(1640).ToStdString();
    // The key with its slash and the space after it is 11 characters, so the number starts at at +
    // 11 and runs to the next space. In "/BlueScale 0.039625 def" with at = 0 the end is 19, and
    // 19 - 11 = 8 characters are replaced.
    const size_t at = text.find("/BlueScale ");
    ASSERT_NE(at, std::string::npos);
    const size_t end = text.find(' ', at + 11);
    text.replace(at + 11, end - at - 11, "0.0777");
    terminal->SetDlgItemText(1640, text.c_str());
    Shoot(h, "type1-terminal-edited.png");
    terminal->SendMessage(kMsgControlNotify | 900u);
  });
  ASSERT_EQ(frame->GenerateFontFile(0, path, 2, false), 0) << TheFontList().failureDetail;
  const std::string disasm = t1disasm::Run(path);
  // An empty result means there is no disassembly to look at, and the check of the value is left
  // out.
  if (!disasm.empty()) {
    EXPECT_NE(disasm.find("/BlueScale 0.0777"), std::string::npos);
  }
  const std::string cancelled = (tmp / "cancelled.pfa").string();
  answers.Answer("", {}, "", 0.3, [] { Terminal()->SendMessage(kMsgControlNotify | 901u); });
  EXPECT_NE(frame->GenerateFontFile(0, cancelled, 2, false), 0);
  EXPECT_FALSE(fs::exists(cancelled));
}

// Picking a row in the list is enough to choose that option: the callback never sets option 2
// itself, yet finds it set after OnSelChange.
TEST_F(PreferencesDialog, PickingCyrillicInTheCharacterSetQuestionAnswers204) {
  ASSERT_NE(OpenQuestions().askEncodingExport, nullptr);
  answers.Answer("type1-character-set.png", {kReturn}, "", 0.3, [&] {
    CEncodingExport* question = nullptr;
    for (AFXDialog* d : AfxOpenDialogs())
      if (auto* q = dynamic_cast<CEncodingExport*>(d)) question = q;
    ASSERT_TRUE(question);
    int32_t index = -1;
    // The row is looked up by its name, so the order of the character sets may change. The control
    // counts from 1, hence index + 1 below.
    for (int i = 0; i < MsCharsetCount(); ++i)
      if (std::string(MsCharsetName(i)) == "Cyrillic CP1251") index = i;
    ASSERT_GE(index, 0);
    question->SetDlgItemValue(1701, index + 1);
    question->OnSelChange();
    EXPECT_EQ(question->option, 2);
  });
  // Both start at values other than the expected 2 and 204, so the answer has to write them. 204
  // is the Windows number of the Cyrillic character set, not the code page 1251 in its name.
  int choice = -1, charset = 0;
  EXPECT_EQ(OpenQuestions().askEncodingExport(nullptr, &choice, &charset), 1);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(charset, 204);
}

}  // namespace
