// The font file dialogs over the program's main frame: Open Installed Font
// lists the fontconfig fonts with their files and sizes, sorts by bytes and
// opens the chosen face; the Open panel names a suitcase's and an LWFN
// file's font, takes room for its whole options view, and shows no name
// and no sample for damaged files. Screenshots go to VX_DIALOG_SHOTS when
// it is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/app_dialogs_state.h"
#include "app/fmain.h"
#include "app/frame_objects.h"
#include "base/text_utils.h"
#include "formats/fontlist/file_kinds.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/mac/suitcase_export.h"
#include "framework/commands/command_ids.h"
#include "framework/dialogs.h"
#include "framework/file_dialog.h"
#include "framework/window_messages.h"
#include "graphics/pixmap.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/appearance.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_window.h"
#include "platform/kit/layout.h"
#include "support/app_harness.h"
#include "support/file_contents.h"
#include "support/harfbuzz_reading.h"
#include "support/modal_answers.h"
#include "support/native_test_fonts.h"
#include "support/pane_points.h"
#include "support/system_fonts.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "windows/dialogs/font_file_dialog.h"
#include "windows/dialogs/open_installed_dlg.h"
#include "windows/fontwindow/fchart.h"

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kFileDialogsReturnKey = 36;

std::function<void(LWindow*)>& FileDialogsPanelScript() {
  static std::function<void(LWindow*)> script;
  return script;
}

class FontFileDialogs : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    RegisterFontWindow();
    RegisterFontFileDialogs();
    TheAppDialogsState().filePanelStarted = [](LWindow* w) {
      if (FileDialogsPanelScript()) FileDialogsPanelScript()(w);
    };
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    FileDialogsPanelScript() = nullptr;
    TheAppDialogsState().filePanelStarted = nullptr;
    RegisterFramePanelMaker(nullptr);
    ResetFrameObjects();
    ResetFontList();
  }
  bool CommandEnabled(uint32_t id) {
    bool on = false, usesMark = false;
    uint16_t mark = 0;
    unsigned char text[256] = {};
    CCmdUI ui(id, &on, &usesMark, &mark, text);
    frame->SendMessage(kMsgCommandState | id, id, reinterpret_cast<LPARAM>(&ui));
    return on;
  }
  ModalAnswers answers{h};
};

TEST(OpenInstalledRows, SizesKindsAndOrders) {
  const struct {
    int64_t bytes;
    const char* text;
  } sizes[] = {{0, "0K"}, {1023, "0K"}, {1048575, "1023K"}, {1048576, "1M"}, {5 * 1048576 + 1, "5M"}};
  for (const auto& c : sizes) EXPECT_EQ(InstalledFontSizeText(c.bytes), c.text) << c.bytes;
  const struct {
    const char* path;
    const char* format;
    int32_t icon;
  } kinds[] = {{"/f/a.pfb", "Type 1", 2},   {"/f/a.otf", "CFF", 1},        {"/f/a.OTF", "CFF", 1},
               {"/f/a.ttf", "TrueType", 0}, {"/f/a.dfont", "TrueType", 5}, {"/f/a.dfont", "CFF", 4},
               {"/f/a.suit", "Type 1", 5},  {"/f/a.pcf", "PCF", 0}};
  for (const auto& c : kinds) EXPECT_EQ(InstalledFontIcon(c.path, c.format), c.icon) << c.path << " " << c.format;
  // 900K before 2M by bytes, though not by the text shown.
  INSTALLEDFONTROW small, large;
  small.size = 900 * 1024, small.fontName = "B", small.fileName = "z.ttf", small.icon = 1;
  large.size = 2 * 1048576, large.fontName = "A", large.fileName = "a.otf", large.icon = 0;
  EXPECT_LT(CompareInstalledFontRows(small, large, 3), 0);
  EXPECT_GT(CompareInstalledFontRows(small, large, 1), 0);
  EXPECT_GT(CompareInstalledFontRows(small, large, 2), 0);
  EXPECT_GT(CompareInstalledFontRows(small, large, 0), 0);
}

// A font of a suitcase that the system does not read whole gets the face
// of the suitcase's outline font in its style; other fonts, other styles
// and damaged suitcases none.
TEST_F(FontFileDialogs, OpenInstalledFindsTheFaceOfASuitcaseFontByItsStyle) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  const fs::path suitcase = h.dir.path() / "DejaVu.dfont";
  std::string why;
  const int16_t sizes[] = {12};
  ASSERT_EQ(ExportSuitcase({{kDejaVuSansFile, -1}}, suitcase.string(), vx::ForkContainer::kDataFork, sizes, 1, &why), 0)
      << why;
  const fs::path damaged = h.dir.path() / "damaged.dfont";
  WriteAll(damaged, std::string("\0\0\1\0\0\0\0\x10\0\0\0\0\0\0\0\0", 16) + std::string(64, '\xee'));
  const struct {
    std::string path;
    const char* format;
    const char* style;
    int32_t face;
  } cases[] = {{suitcase.string(), "CFF", "Regular", 0},
               {suitcase.string(), "CFF", "Bold Italic", -1},
               {suitcase.string(), "TrueType", "Regular", -1},
               {damaged.string(), "CFF", "Regular", -1},
               {kDejaVuSansFile, "CFF", "Book", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(InstalledSuitcaseFace(c.path, c.format, c.style), c.face) << c.path << " " << c.format << " " << c.style;
}

TEST_F(FontFileDialogs, OpenInstalledFontListsDejaVuSortsByBytesAndOpensIt) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  ASSERT_TRUE(CommandEnabled(ID_FILE_OPENINSTALLED));
  std::vector<int64_t> sizes;
  std::string shownSize, name;
  answers.Answer("open-installed.png", {kFileDialogsReturnKey}, "", 0.4, [&] {
    COpenInstalledDlg* d = nullptr;
    for (AFXDialog* dialog : AfxOpenDialogs())
      if (auto* o = dynamic_cast<COpenInstalledDlg*>(dialog)) d = o;
    ASSERT_NE(d, nullptr);
    CListCtrl& list = d->List();
    d->OnColumnClick(3);
    for (int32_t r = 0; r < list.GetItemCount(); ++r) sizes.push_back(d->Rows()[size_t(list.GetItemData(r))].size);
    // DejaVu Sans's row, chosen.
    for (int32_t r = 0; r < list.GetItemCount(); ++r) {
      const INSTALLEDFONTROW& row = d->Rows()[size_t(list.GetItemData(r))];
      if (row.path != kDejaVuSansFile) continue;
      name = list.GetItemText(r, 1).c_str();
      shownSize = list.GetItemText(r, 3).c_str();
      list.SetItemState(r, 2, 2);
      d->OnItemChanged();
      break;
    }
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_FILE_OPENINSTALLED), 0, 0);
  h.Run();
  ASSERT_GT(sizes.size(), 1u);
  EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
  EXPECT_EQ(name, "DejaVuSans");
  EXPECT_EQ(shownSize, InstalledFontSizeText(int64_t(fs::file_size(kDejaVuSansFile))));
  ASSERT_EQ(TheFontList().Count(), 1);
  EXPECT_STREQ(TheFontList().GetFont(0)->filePath, kDejaVuSansFile);
}

TEST_F(FontFileDialogs, OpenInstalledFontWithoutFontsChoosesNothing) {
  std::vector<INSTALLEDFONTROW> none;
  COpenInstalledDlg::rowsOverride = &none;
  std::string path = "x";
  int32_t face = 0;
  answers.Answer("", {}, "", 0.3, [&] {
    for (AFXDialog* dialog : AfxOpenDialogs())
      if (auto* o = dynamic_cast<COpenInstalledDlg*>(dialog)) {
        path = o->GetSelection(&face);
        o->EndDialog(901);
      }
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_FILE_OPENINSTALLED), 0, 0);
  h.Run();
  COpenInstalledDlg::rowsOverride = nullptr;
  EXPECT_EQ(path, "");
  EXPECT_EQ(face, -1);
  EXPECT_EQ(TheFontList().Count(), 0);
}

// A suitcase and the LWFN file beside it, generated from a small Type 1
// font, are named by the panel; the same file is read once.
TEST_F(FontFileDialogs, ThePanelNamesASuitcaseAndAnLwfnFileOnce) {
  FONT* font = nativetest::MakeRichFont();
  StrAssign(&font->info.font_name, "PanelSans-Bold");
  StrAssign(&font->info.family_name, "Panel Sans");
  TheFontList().interactive = 0;
  TheFontList().AddFont(font, (h.dir.path() / "PanelSans.kzd").c_str());
  const fs::path suitcase = h.dir.path() / "PanelSans.dfont";
  ASSERT_EQ(TheFontList().GenerateFont(0, suitcase.c_str(), 0, -1), 0) << TheFontList().failureDetail;
  const fs::path lwfn = h.dir.path() / "PanelSans.lwfn";
  ASSERT_EQ(TheFontList().GenerateFont(0, lwfn.c_str(), 0, KindNumber(FileKind::kLwfn)), 0)
      << TheFontList().failureDetail;
  EXPECT_EQ(FontNameOfFile(suitcase.string()), "PanelSans-Bold");
  EXPECT_EQ(FontNameOfFile(lwfn.string()), "PanelSans-Bold");
  CFontFileDialog panel(true, "kzd", "", 0, nullptr, nullptr);
  panel.ShowFontName(lwfn.string());
  panel.ShowFontName(lwfn.string());
  EXPECT_EQ(panel.ShownName(), "PanelSans-Bold");
  EXPECT_EQ(panel.NameReads(), 1);
  // A font file the sample can be set in shows it.
  if (fs::exists(kDejaVuSansFile)) {
    panel.ShowFontName(kDejaVuSansFile);
    EXPECT_EQ(panel.ShownName(), "DejaVuSans");
    EXPECT_NE(panel.RenderPreview(300, 120), nullptr);
  }
}

// The Generate view's install box is the item the panels count as the
// install item, and each hit turns it over.
TEST_F(FontFileDialogs, TheGenerateInstallBoxIsItsItemAndToggles) {
  int32_t width = 0, height = 0;
  EXPECT_TRUE(MeasureLayout(kGenerateOptionsView, &width, &height));
  const std::string layout = ReadAll(FindLayoutFile(kGenerateOptionsView));
  EXPECT_NE(layout.find("pane class=stxt id=32111"), std::string::npos);
  EXPECT_NE(layout.find("pane class=cbox id=" + std::to_string(32111 + kGenerateInstallItem)), std::string::npos);
  CFontFileDialog font(false, "pfb", "A", 0, nullptr, nullptr);
  CFramePanel plain(false, "pfb", "A", 0, nullptr, nullptr);
  plain.customLayout = kGenerateOptionsView;
  for (CFramePanel* panel : {static_cast<CFramePanel*>(&font), &plain}) {
    panel->OnCustomItemHit(kGenerateInstallItem, nullptr);
    EXPECT_TRUE(panel->install);
    panel->OnCustomItemHit(kGenerateInstallItem, nullptr);
    EXPECT_FALSE(panel->install);
  }

  // Generate Font's panel: the box in the small system font, a click on it
  // sets it; Cancel generates nothing.
  auto* made = new FONT(1);
  made->MapCellsByEncoding();
  made->NewGlyph("A", nullptr);
  TheFontList().AddFont(made, nullptr);
  int16_t face = 0, size = 0;
  int32_t clicked = -1;
  AppHarness& harness = h;
  FileDialogsPanelScript() = [&](LWindow* w) {
    auto* box = dynamic_cast<LControlPane*>(w->FindPaneByID(PaneIDT(32111 + kGenerateInstallItem)));
    ASSERT_NE(box, nullptr);
    box->TextStyle(&face, &size);
    Rect r;
    box->CalcPortFrameRect(r);
    Point p{int16_t((r.top + r.bottom) / 2), int16_t(r.left + 7)};
    box->PortToGlobalPoint(p);
    harness.Click(p.h, p.v);
    harness.Run();
    clicked = box->GetValue();
    const char* shots = std::getenv("VX_DIALOG_SHOTS");
    if (shots && *shots) harness.screen->Screenshot((fs::path(shots) / "font-generate-panel.png").string());
    if (auto* cancel = dynamic_cast<LControl*>(w->FindPaneByID(901))) cancel->SimulateHotSpotClick(1);
  };
  frame->SendMessage(kMsgCommand | uint32_t(ID_FILE_GENERATEFONT), 0, 0);
  h.Run();
  EXPECT_EQ(size, kThemeSmallTextSize);
  EXPECT_EQ(clicked, 1);
}

// Generate Font writes the format the typed name's extension names, not
// the one the pop-up kept from the last run ("OpenType PS" after an .otf):
// x.ttf is a TrueType font that fontTools and HarfBuzz read. A name whose
// extension names no format is refused with a message and the panel comes
// back for another.
TEST_F(FontFileDialogs, GenerateFontWritesTheFormatOfTheTypedExtension) {
  const fs::path source = kUrwBase35 / "NimbusSans-Regular.t1";
  if (!fs::exists(source) || !fs::exists("/usr/libexec/afdko/makeotfexe")) GTEST_SKIP() << "no URW fonts or no AFDKO";
  ASSERT_EQ(TheFontList().OpenFont(source.c_str(), nullptr, -1), 0) << TheFontList().failureDetail;
  TempDir dir;
  std::vector<std::string> names;  // typed at each start of the panel
  std::vector<int32_t> shownFormats;
  int starts = 0, messages = 0;
  AppHarness& harness = h;
  FileDialogsPanelScript() = [&](LWindow* w) {
    if (size_t(starts) >= names.size()) return;
    const std::string name = names[size_t(starts++)];
    if (auto* popup = w->FindPaneByID(CFileDialogEx::kFilterPopup)) shownFormats.push_back(popup->GetValue());
    w->FindPaneByID(3)->SetText((dir.path() / name).string());  // the name field, with its folder
    LPane* save = w->FindPaneByID(900);
    SDimension16 size;
    save->GetFrameSize(size);
    const Point p = PaneGlobalPoint(save, size.width / 2, size.height / 2);
    harness.Click(p.h, p.v);
  };
  auto generate = [&](std::vector<std::string> typed) {
    names = std::move(typed);
    starts = 0;
    frame->SendMessage(kMsgCommand | uint32_t(ID_FILE_GENERATEFONT), 0, 0);
    h.Run();
  };
  auto outlines = [&](const std::string& file) {
    return RunCapture({"/usr/bin/python3", "-c",
                       "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                       "print('glyf' in f, 'CFF ' in f)",
                       (dir.path() / file).string()});
  };
  generate({"first.otf"});
  EXPECT_EQ(outlines("first.otf"), "False True\n");
  // The pop-up now says "OpenType PS"; the typed .ttf decides.
  generate({"x.ttf"});
  ASSERT_EQ(shownFormats.back(), 2);
  EXPECT_EQ(outlines("x.ttf"), "True False\n");
  EXPECT_EQ(HarfBuzzReadingDifference((dir.path() / "x.ttf").string()), "");
  // A name of no format: the message (answered), then the panel again.
  answers.Answer("generate-no-format.png", {kFileDialogsReturnKey}, "", 0.3, [&] { ++messages; });
  generate({"x.fnt", "y.otf"});
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(messages, 1);
  EXPECT_FALSE(fs::exists(dir.path() / "x.fnt"));
  EXPECT_EQ(outlines("y.otf"), "False True\n");
}

TEST_F(FontFileDialogs, DamagedFilesShowNoNameAndNoSample) {
  const std::string longLength = std::string("\x80\x01\xff\xff\xff\x7f", 6) + "%!PS-AdobeFont-1.0: X";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut.ttf", std::string("\0\1\0\0\0\x20\0\0", 8)},
      {"tables.otf", std::string("OTTO\0\x09\0\x80\0\x03\0\x10", 12) + std::string(40, '\xff')},
      {"length.pfb", longLength},
      {"text.pfa", "%!PS-AdobeFont-1.0: Broken 001\n/FontName /"},
      {"map.dfont", std::string("\0\0\1\0\0\0\0\x10\0\0\0\0\0\0\0\0", 16) + std::string(64, '\xee')},
      {"empty.kzd", ""},
      {"noise.kzd", std::string(300, '\x7f')},
      {"zero.ikv", std::string(64, '\0')},
  };
  CFontFileDialog panel(true, "kzd", "", 0, nullptr, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = h.dir.path() / c.name;
    WriteAll(path, c.bytes);
    EXPECT_EQ(FontNameOfFile(path.string()), "");
    panel.ShowFontName(path.string());
    EXPECT_EQ(panel.ShownName(), "");
    EXPECT_EQ(panel.RenderPreview(300, 120), nullptr);
  }
}

// The Open panel is the font panel, its options view shown whole below the
// list: the name text and the preferences button within the window, above
// the action buttons; choosing a file names its font, unless the panels
// take no selection info.
TEST_F(FontFileDialogs, TheOpenPanelShowsItsWholeOptionsViewAndTheChosenFontsName) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  const fs::path folder = h.dir.path() / "fonts";
  fs::create_directories(folder);
  fs::copy_file(kDejaVuSansFile, folder / "DejaVuSans.ttf");
  h.app->GetProfileStore().WriteString("Directories", "FontOpen", folder.c_str());
  Rect nameFrame{}, buttonFrame{}, openFrame{};
  SDimension16 window{};
  std::string shownName;
  int16_t nameFace = 0, nameSize = 0, labelSize = -1;
  AppHarness& harness = h;
  FileDialogsPanelScript() = [&](LWindow* w) {
    LPane* name = w->FindPaneByID(CFontFileDialog::kOpenNameText);
    LPane* prefs = w->FindPaneByID(32123);
    LPane* open = w->FindPaneByID(900);
    ASSERT_TRUE(name && prefs && open);
    name->CalcPortFrameRect(nameFrame);
    prefs->CalcPortFrameRect(buttonFrame);
    open->CalcPortFrameRect(openFrame);
    w->GetFrameSize(window);
    if (LPane* list = w->FindPaneByID(6)) {
      Rect r;
      list->CalcPortFrameRect(r);
      Point p{int16_t(r.top + 10), int16_t(r.left + 40)};
      list->PortToGlobalPoint(p);
      harness.Click(p.h, p.v);
    }
    harness.Run();
    shownName = name->GetText();
    // The name is a note in the small system font; the label beside it
    // keeps the interface font.
    if (auto* control = dynamic_cast<LControlPane*>(name)) control->TextStyle(&nameFace, &nameSize);
    if (auto* label = dynamic_cast<LControlPane*>(w->FindPaneByID(32122))) label->TextStyle(&nameFace, &labelSize);
    const char* shots = std::getenv("VX_DIALOG_SHOTS");
    if (shots && *shots) harness.screen->Screenshot((fs::path(shots) / "font-open-panel.png").string());
    if (auto* cancel = dynamic_cast<LControl*>(w->FindPaneByID(901))) cancel->SimulateHotSpotClick(1);
  };
  // Without selection info the chosen file is not looked at.
  CFontFileDialog::noSelectionInfo = 1;
  frame->SendMessage(kMsgCommand | uint32_t(ID_FILE_OPEN), 0, 0);
  h.Run();
  CFontFileDialog::noSelectionInfo = 0;
  EXPECT_EQ(shownName, "");
  shownName = "?";
  frame->SendMessage(kMsgCommand | uint32_t(ID_FILE_OPEN), 0, 0);
  h.Run();
  EXPECT_EQ(shownName, "DejaVuSans");
  EXPECT_EQ(nameSize, kThemeSmallTextSize);
  EXPECT_EQ(labelSize, 0);
  EXPECT_LE(nameFrame.right, window.width);
  EXPECT_LE(buttonFrame.right, window.width);
  EXPECT_GT(nameFrame.right - nameFrame.left, 150);
  EXPECT_LE(nameFrame.bottom, openFrame.top);
  EXPECT_EQ(TheFontList().Count(), 0);
}

}  // namespace
