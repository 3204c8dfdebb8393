// The suitcase dialogs over the main frame: the family record dialog keeps
// what it does not show and refuses values that do not fit; Import Mac
// Suitcase asks which faces of a four-face .dfont to open; the export
// dialog starts from an existing suitcase, takes two open documents, keeps
// its rows where drags say, and updates the suitcase in place, which fondu,
// showfond and fontTools read back.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "formats/mac/fond_style_table.h"
#include "formats/mac/mac_suit.h"
#include "formats/mac/suitcase_export.h"
#include "framework/commands/command_ids.h"
#include "framework/dialogs.h"
#include "framework/settings/profile_store.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_drag.h"
#include "platform/kit/l_text_edit.h"
#include "platform/resource_map.h"
#include "platform/resources.h"
#include "support/app_harness.h"
#include "support/mm_design_fixture.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "windows/suitcase/family_outline_table.h"
#include "windows/suitcase/mac_fond_dlg.h"
#include "windows/suitcase/mac_suit_export_dlg.h"
#include "windows/suitcase/mac_suit_open_dlg.h"

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kReturn = 36, kEscape = 53;
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

template <class Dialog>
Dialog* FrontDialog() {
  Dialog* found = nullptr;
  for (AFXDialog* d : AfxOpenDialogs())
    if (auto* dialog = dynamic_cast<Dialog*>(d)) found = dialog;
  return found;
}

std::string FieldText(AFXDialog* dialog, int32_t id) {
  LPane* pane = dialog->FindChildPane(id);
  return pane ? pane->GetText() : "";
}

// A font of two masters on a weight axis, 200 to 900.
FONT* TwoMasterFont() {
  FONT* font = NewTestMMFont();
  font->info.fond_id = 1300;
  return font;
}

class SuitcaseDialogs : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    MainFrameTestWith<FMAIN>::SetUp();
    RegisterSuitcaseDialogs();
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    OpenQuestions().chooseSuitcaseFaces = nullptr;
    ResetFrameObjects();
    ResetFontList();
    ResetResourceFiles();
  }
  std::string In(const std::string& name) const { return (dir.path() / name).string(); }
  // DejaVu Sans in the given styles as a .dfont.
  std::string MakeDfont(const std::string& name, const std::vector<std::string>& files) {
    std::vector<SuitcaseSource> sources;
    for (const std::string& f : files) sources.push_back({kDejaVu + f, -1});
    std::string why;
    EXPECT_EQ(ExportSuitcase(sources, In(name), vx::ForkContainer::kDataFork, nullptr, 0, &why), 0) << why;
    return In(name);
  }
  ModalAnswers answers{h};
  TempDir dir;
};

TEST_F(SuitcaseDialogs, FamilyRecordKeepsHiddenBitsAndRefusesWhatDoesNotFit) {
  CMacFOND family(nullptr);
  family.name = "Sans";
  family.familyId = 1200;
  family.flags = 0x8002;
  family.ascent = 0x0CCD;
  family.descent = -0x0300;
  family.NewStyleTable("Sans");
  family.GetStyleTable()->fontClass = 0x203;

  // Shown: 800 thousandths; OK keeps header bit 0x2 and font-class bit 0x2
  // and clears class bit 0x200, which no box shows. A metric left as shown
  // keeps its exact value; a typed one is stored as FixDiv(v << 16, 1000 <<
  // 16) >> 4.
  CMacFONDDlg dialog(frame.get());
  dialog.family = &family;
  std::string ascent;
  answers.Answer("family-record.png", {kReturn}, "", 0.2, [&] {
    ascent = FieldText(&dialog, 11);
    if (auto* field = dynamic_cast<LEditText*>(dialog.FindChildPane(13))) field->SetText("90");
  });
  EXPECT_EQ(dialog.DoModal(), 900);
  EXPECT_EQ(ascent, "800");
  EXPECT_EQ(family.flags, 0x8002);
  EXPECT_EQ(family.GetStyleTable()->fontClass, 0x3);
  EXPECT_EQ(family.ascent, 0x0CCD);
  EXPECT_EQ(family.descent, -0x0300);
  int16_t stored = 0;
  ASSERT_TRUE(ThousandthsTo412(90, &stored));
  EXPECT_EQ(family.leading, stored);
  EXPECT_EQ(stored, int16_t((90LL * 65536 + 500) / 1000 >> 4));
  ASSERT_TRUE(ThousandthsTo412(800, &stored));
  EXPECT_EQ(stored, 3276);

  // A metric that does not fit: a message, the dialog stays open, and
  // Cancel then leaves the record as it was.
  answers.Clear();
  CMacFONDDlg tooLarge(frame.get());
  tooLarge.family = &family;
  answers.Answer("", {kReturn}, "", 0.2, [&] {
    if (auto* field = dynamic_cast<LEditText*>(tooLarge.FindChildPane(12))) field->SetText("-9000");
  });
  answers.Answer("family-record-refused.png", {kReturn}, "", 0.5);  // the message
  answers.Answer("", {kEscape}, "", 0.8);                           // the dialog, still open
  EXPECT_EQ(tooLarge.DoModal(), 901);
  EXPECT_EQ(family.descent, -0x0300);
  EXPECT_FALSE(ThousandthsTo412(9000, &stored));
  EXPECT_TRUE(ThousandthsTo412(-8000, &stored));
}

TEST_F(SuitcaseDialogs, FamilyIdFieldNamesItsScriptWhileTyped) {
  CMacFONDDlg dialog(frame.get());
  struct Step {
    const char* typed;
    int script;  // the pop-up's item after the keystroke
  };
  // A half-typed value leaves the field and the pop-up as they are.
  const Step steps[] = {{"1638", 0}, {"16384", 1}, {"", 1}, {"-", 1}, {"163840", 1}, {"1024", 0}};
  std::vector<std::string> texts;
  std::vector<int> scripts;
  bool caretKept = true;
  answers.Answer("", {kEscape}, "", 0.2, [&] {
    auto* field = dynamic_cast<LEditText*>(dialog.FindChildPane(10));
    ASSERT_NE(field, nullptr);
    for (const Step& step : steps) {
      field->SetText(step.typed);
      const int32_t end = int32_t(std::string(step.typed).size());
      field->SetSelection(end, end);
      dialog.SendMessage(kMsgControlNotify | 10, 0, 0);
      int32_t from = 0, to = 0;
      field->GetSelection(from, to);
      caretKept &= from == end && to == end;
      texts.push_back(field->GetText());
      scripts.push_back(int(dialog.FindChildPane(30)->GetValue()) - 1);
    }
  });
  EXPECT_EQ(dialog.DoModal(), 901);
  EXPECT_TRUE(caretKept);
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(texts[i], steps[i].typed) << i;
    EXPECT_EQ(scripts[i], steps[i].script) << steps[i].typed;
  }
}

TEST_F(SuitcaseDialogs, ImportAsksForTheFacesOfAFourFaceDfont) {
  const std::string four = MakeDfont(
      "Four.dfont", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"});
  fs::copy_file(four, In("Again.dfont"));

  // Nothing selected and OK off at first; two chosen faces open as two fonts.
  bool okOnAtStart = true, selectedAtStart = true;
  answers.Answer("", {kReturn}, four);  // the file dialog takes the typed path
  answers.Answer("suitcase-open.png", {}, "", 0.5, [&] {
    CMacSuitOpenDlg* open = FrontDialog<CMacSuitOpenDlg>();
    ASSERT_NE(open, nullptr);
    selectedAtStart = open->Tree().GetSelectedItem() != nullptr;
    okOnAtStart = open->FindChildPane(900)->IsEnabled();
    LTreeControlTable* tree = open->Tree().GetTreePane();
    for (HTREEITEM item : tree->AllItems())
      if (item->GetData() == 1 || item->GetData() == 3)
        tree->GetTableSelector()->SelectCell(STableCell(tree->FindRowForItem(item), 1));
    open->OnSelChanged();
    open->OnOK();
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_IMPORT_MACSUITCASE), 0, 0);
  h.Run();
  EXPECT_FALSE(selectedAtStart);
  EXPECT_FALSE(okOnAtStart);
  ASSERT_EQ(TheFontList().Count(), 2);
  EXPECT_STREQ(TheFontList().GetFont(0)->info.font_name, "DejaVuSans-Bold");
  EXPECT_STREQ(TheFontList().GetFont(1)->info.font_name, "DejaVuSans-BoldOblique");

  // Open Metrics on the suitcase imports the family metrics of the face chosen.
  answers.Clear();
  FONT* bold = TheFontList().GetFont(0);
  bold->SetModified(0);
  answers.Answer("", {}, "", 0.3, [&] {
    CMacSuitOpenDlg* open = FrontDialog<CMacSuitOpenDlg>();
    LTreeControlTable* tree = open->Tree().GetTreePane();
    for (HTREEITEM item : tree->AllItems())
      if (item->GetData() == 1) tree->GetTableSelector()->SelectCell(STableCell(tree->FindRowForItem(item), 1));
    open->OnOK();
  });
  EXPECT_TRUE(frame->ReadMetricsFile(0, four, -1));
  EXPECT_NE(bold->modified, 0);

  // All opens every face, whatever is selected.
  answers.Clear();
  answers.Answer("", {kReturn}, In("Again.dfont"));
  answers.Answer("", {}, "", 0.5, [&] { FrontDialog<CMacSuitOpenDlg>()->OnAll(); });
  frame->SendMessage(kMsgCommand | uint32_t(ID_IMPORT_MACSUITCASE), 0, 0);
  h.Run();
  EXPECT_EQ(TheFontList().Count(), 6);

  // A damaged suitcase opens with a message and lists nothing.
  answers.Clear();
  std::vector<int32_t> faces;
  std::ofstream(In("Broken.dfont"), std::ios::binary) << std::string(300, '\x7F');
  answers.Answer("", {kReturn});
  EXPECT_EQ(ChooseSuitcaseFaces(In("Broken.dfont").c_str(), &faces), 0);
  EXPECT_TRUE(faces.empty());
}

TEST_F(SuitcaseDialogs, ExportUpdatesAnExistingSuitcaseWithTwoOpenDocuments) {
  // Two styles from files in a suitcase, two open documents.
  const std::string start = MakeDfont("DejaVu.dfont", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"});
  int16_t familyId = 0;
  {
    CMacOSXSuitcase read(start, fsRdPerm);
    ASSERT_EQ(read.GetFamilyCount(), 1);
    familyId = read.GetFOND(0)->familyId;
  }
  int index = -1;
  for (const char* f : {"DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"})
    ASSERT_GE(TheFontList().OpenFont((kDejaVu + f).c_str(), &index, -1), 0) << TheFontList().failureDetail;
  TheFontList().SetCurrent(0);
  // The written suitcase takes the template's version and icons.
  ASSERT_NE(AfxGetProfileStore(), nullptr);
  AfxGetProfileStore()->WriteInt("MacSuitcasePolicy", "UseSuitcaseTemplate", 1);

  bool tableChecked = false;
  answers.Answer("", {}, "", 0.3, [&] {
    CMacSuitExportDlg* dialog = FrontDialog<CMacSuitExportDlg>();
    ASSERT_NE(dialog, nullptr);
    CProjectStorage* organiser = dialog->Organiser();
    CFamilyOutlineTable* table = dialog->Table();
    ASSERT_TRUE(organiser && table);
    ASSERT_TRUE(dialog->OpenSuitcase(start));
    EXPECT_FALSE(dialog->NewSuitcaseMode());
    EXPECT_EQ(dialog->format, 2);
    // Add menu: every open font is an item of its own from item 4 on.
    std::vector<bool> enabled;
    const std::vector<std::string> items = dialog->AddMenuItems(&enabled);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[3], "DejaVuSans-Oblique");
    dialog->OnAddItem(1);
    ASSERT_EQ(organiser->GetFamilyCount(), 1);
    EXPECT_EQ(organiser->CountFonts({1, 0, 0}), 4);

    // A suitcase font's row starts no drag; an open document's does.
    DragReference drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    CFamilyOutlineItem* plain = table->FindRow(FamilyRowKind::kFont, {1, 1, 1});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->AddDragFlavors(drag, 1), -128);
    const int32_t italicStyle = organiser->GetFamilyAt(1)->FindStyle(2);
    CFamilyOutlineItem* italic = table->FindRow(FamilyRowKind::kFont, {1, italicStyle, 1});
    ASSERT_NE(italic, nullptr);
    EXPECT_EQ(italic->AddDragFlavors(drag, 1), noErr);
    EXPECT_TRUE(table->AcceptsFlavors(drag, 1));
    DisposeDrag(drag);

    // Dropped on its own family it stays; another sender's rows are refused.
    CFamilyOutlineItem* familyRow = table->FindRow(FamilyRowKind::kFamily, {1, 0, 0});
    ASSERT_NE(familyRow, nullptr);
    EXPECT_EQ(table->DropRows(table->RowFlavor(italic->GetPath()), familyRow, kMoveItems), kMoveDone);
    EXPECT_EQ(organiser->CountFonts({1, 0, 0}), 4);
    CFamilyOutlineTable* other = table;  // a second table's token differs
    std::vector<uint8_t> foreign = other->RowFlavor({1, italicStyle, 1});
    foreign[0] ^= 0x55;
    DragReference stranger = nullptr;
    ASSERT_EQ(NewDrag(&stranger), noErr);
    AddDragItemFlavor(stranger, 1, kFamilyRowFlavor, foreign.data(), Size(foreign.size()), 0);
    EXPECT_FALSE(table->AcceptsFlavors(stranger, 1));
    DisposeDrag(stranger);
    EXPECT_EQ(table->DropRows(foreign, familyRow, kMoveItems), kMoveOtherStorage);
    EXPECT_EQ(DragModeFromModifiers(0x0900), kCopyItems);
    EXPECT_EQ(DragModeFromModifiers(0x0800), kMoveItems);
    EXPECT_TRUE(dialog->FindChildPane(900)->IsEnabled());
    tableChecked = true;
    UpdateAndPresent();
  });
  answers.Answer("suitcase-export.png", {}, "", 0.6, [&] {
    const Point ok = PaneGlobalPoint(FrontDialog<CMacSuitExportDlg>()->FindChildPane(900), 10, 10);
    h.Click(ok.h, ok.v);
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_FILE_MACEXPORT), 0, 0);
  h.Run();
  ASSERT_TRUE(tableChecked);

  // Updated in place: four TrueType fonts in one family of the same ID.
  CMacOSXSuitcase updated(start, fsRdPerm);
  ASSERT_EQ(updated.status, 0);
  ASSERT_EQ(updated.GetFamilyCount(), 1);
  EXPECT_EQ(updated.GetFOND(0)->familyId, familyId);
  ASSERT_EQ(updated.BuildFontList(), 0);
  EXPECT_EQ(updated.GetFontCount(), 4);

  RunCapture({"/usr/bin/env", "-C", dir.path().string(), "fondu", "-force", start}, true);
  int extracted = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) extracted += e.path().extension() == ".ttf";
  EXPECT_EQ(extracted, 4) << RunCapture({"/usr/bin/showfond", start}, true).substr(0, 3000);
  const std::string show = RunCapture({"/usr/bin/showfond", start}, true);
  EXPECT_NE(show.find("FOND DejaVu Sans\n"), std::string::npos) << show.substr(0, 1500);
  EXPECT_NE(show.find(std::to_string(familyId)), std::string::npos) << show.substr(0, 1500);
  const std::string listing = RunCapture({"/usr/bin/python3", "-c",
                                          "import sys\n"
                                          "from fontTools.misc.macRes import ResourceReader\n"
                                          "r = ResourceReader(sys.argv[1])\n"
                                          "print(len(r['sfnt']), [x.id for x in r['FOND']], [x.id for x in r['icl8']],"
                                          " len(r['vers']))\n",
                                          start});
  EXPECT_EQ(listing, "4 [" + std::to_string(familyId) + "] [-16455] 2\n");
}

TEST_F(SuitcaseDialogs, ExportWritesAFreshDfontAndAnUpdateDropsRemovedFamilies) {
  int index = -1;
  for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
    ASSERT_GE(TheFontList().OpenFont((kDejaVu + f).c_str(), &index, -1), 0) << TheFontList().failureDetail;
  TheFontList().SetCurrent(0);
  // The Preferences button goes through the main frame, at the Type 1 page.
  static int32_t preferencesPage;
  static const OPTIONS* preferencesOptions;
  preferencesPage = 0;
  preferencesOptions = nullptr;
  RegisterFrameDialog(FrameDialogKind::kPreferences, [](AFXHost*, FrameDialogRecord& record) {
    preferencesPage = record.page;
    preferencesOptions = record.options;
    return record.answer = 901;
  });

  // TrueType in a .dfont: a new suitcase, saved where the typed path says.
  const std::string out = In("Fresh.dfont");
  int32_t familyId = 0;
  answers.Answer("", {}, "", 0.3, [&] {
    CMacSuitExportDlg* dialog = FrontDialog<CMacSuitExportDlg>();
    ASSERT_NE(dialog, nullptr);
    auto* preferences = dynamic_cast<LControl*>(dialog->FindChildPane(914));
    ASSERT_NE(preferences, nullptr);
    preferences->SimulateHotSpotClick(1);
    dialog->FindChildPane(915)->SetValue(2);
    dialog->OnFormatChanged();
    dialog->FindChildPane(917)->SetValue(1);
    dialog->OnDfont();
    ASSERT_EQ(dialog->format, 2);
    ASSERT_EQ(dialog->dfont, 1);
    dialog->OnAddItem(1);
    ASSERT_EQ(dialog->Organiser()->GetFamilyCount(), 1);
    familyId = dialog->Organiser()->GetFamilyAt(1)->info.familyId;
    const Point ok = PaneGlobalPoint(dialog->FindChildPane(900), 10, 10);
    h.Click(ok.h, ok.v);
  });
  // The save dialog takes the typed path in place of the selected name,
  // before the extension.
  answers.Answer("suitcase-save.png", {kReturn}, In("Fresh"), 0.5);
  frame->SendMessage(kMsgCommand | uint32_t(ID_FILE_MACEXPORT), 0, 0);
  h.Run();
  EXPECT_EQ(preferencesPage, 511);
  EXPECT_EQ(preferencesOptions, AfxGetOptions());

  // Read back by our reader, fontTools, FreeType, showfond and fondu.
  {
    CMacOSXSuitcase fresh(out, fsRdPerm);
    ASSERT_EQ(fresh.status, 0);
    ASSERT_EQ(fresh.GetFamilyCount(), 1);
    EXPECT_EQ(fresh.GetFOND(0)->familyId, familyId);
    ASSERT_EQ(fresh.BuildFontList(), 0);
    EXPECT_EQ(fresh.GetFontCount(), 2);
  }
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c",
                        "import sys\n"
                        "from fontTools.misc.macRes import ResourceReader\n"
                        "from fontTools.ttLib import TTFont\n"
                        "r = ResourceReader(sys.argv[1])\n"
                        "print([x.id for x in r['FOND']], sorted(TTFont(sys.argv[1], res_name_or_index=i + 1)"
                        "['name'].getDebugName(2) for i in range(len(r['sfnt']))))\n",
                        out}),
            "[" + std::to_string(familyId) + "] ['Bold', 'Book']\n");
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, out.c_str(), -1, &face), 0);
  EXPECT_EQ(face->num_faces, 2);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  const std::string show = RunCapture({"/usr/bin/showfond", out}, true);
  EXPECT_NE(show.find("FOND DejaVu Sans\n"), std::string::npos) << show.substr(0, 1500);
  fs::create_directory(In("fondu"));
  RunCapture({"/usr/bin/env", "-C", In("fondu"), "fondu", "-force", out}, true);
  EXPECT_EQ(std::distance(fs::directory_iterator(In("fondu")), fs::directory_iterator()), 2);

  // An update writes only the families the organiser still holds.
  const std::string start = MakeDfont("Two.dfont", {"DejaVuSans.ttf", "DejaVuSerif.ttf"});
  bool removed = false;
  answers.Clear();
  answers.Answer("", {}, "", 0.3, [&] {
    CMacSuitExportDlg* dialog = FrontDialog<CMacSuitExportDlg>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->OpenSuitcase(start));
    ASSERT_EQ(dialog->Organiser()->GetFamilyCount(), 2);
    dialog->OnAddItem(5);  // the bold open document
    CFamilyOutlineTable* table = dialog->Table();
    CFamilyOutlineItem* serif = table->FindRow(FamilyRowKind::kFamily, {2, 0, 0});
    ASSERT_NE(serif, nullptr);
    table->GetTableSelector()->SelectCell(STableCell(table->FindRowForItem(serif), 1));
    ASSERT_TRUE(dialog->CanRemove());
    dialog->OnRemove();
    removed = dialog->Organiser()->GetFamilyCount() == 1;
    const Point ok = PaneGlobalPoint(dialog->FindChildPane(900), 10, 10);
    h.Click(ok.h, ok.v);
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_FILE_MACEXPORT), 0, 0);
  h.Run();
  EXPECT_TRUE(removed);
  CMacOSXSuitcase updated(start, fsRdPerm);
  ASSERT_EQ(updated.status, 0);
  ASSERT_EQ(updated.GetFamilyCount(), 1);
  EXPECT_EQ(updated.GetFOND(0)->name, "DejaVu Sans");
  ASSERT_EQ(updated.BuildFontList(), 0);
  EXPECT_EQ(updated.GetFontCount(), 2);
  EXPECT_EQ(RunCapture({"/usr/bin/showfond", start}, true).find("Serif"), std::string::npos);
}

TEST_F(SuitcaseDialogs, OneFamilyPerStyleSplitsAndRefusesAFamilyIdInUse) {
  int index = -1;
  for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf"})
    ASSERT_GE(TheFontList().OpenFont((kDejaVu + f).c_str(), &index, -1), 0) << TheFontList().failureDetail;
  // Each with a family ID and a menu name of its own.
  const char* const menus[] = {"DejaVu Sans", "DejaVu Sans Bold", "DejaVu Sans Oblique"};
  for (int i = 0; i < 3; ++i) {
    TheFontList().GetFont(i)->info.fond_id = int16_t(1200 + i);
    StrAssign(&TheFontList().GetFont(i)->info.menu_name, menus[i]);
  }
  TheFontList().current = 0;

  struct Family {
    int32_t id;
    std::vector<std::pair<int32_t, int32_t>> fonts;  // style bits, open font; copies negative
    bool operator==(const Family&) const = default;
  };
  auto families = [](CProjectStorage* organiser) {
    std::vector<Family> out;
    for (int32_t f = 1; f <= organiser->GetFamilyCount(); ++f) {
      const CFamily* family = organiser->GetFamilyAt(f);
      Family row{family->info.familyId, {}};
      for (const auto& s : family->styles)
        for (const auto& i : s->items)
          if (i->entry->outline)
            row.fonts.push_back(
                {s->info.styleBits, i->entry->copied ? -1 - i->entry->openFontIndex : i->entry->openFontIndex});
      out.push_back(row);
    }
    std::sort(out.begin(), out.end(), [](const Family& a, const Family& b) { return a.id < b.id; });
    return out;
  };
  std::vector<Family> split, refused;
  std::vector<std::pair<int16_t, uint16_t>> looks;  // face, red of the colour
  std::vector<bool> scrolls;
  bool boxOnAtStart = true, boxEnabled = false, dragsOff = false, stillOn = true;
  answers.Answer("", {}, "", 0.3, [&] {
    CMacSuitExportDlg* dialog = FrontDialog<CMacSuitExportDlg>();
    ASSERT_NE(dialog, nullptr);
    dialog->OnAddItem(1);
    LPane* box = dialog->FindChildPane(916);
    boxOnAtStart = box->GetValue() == 1;
    boxEnabled = box->IsEnabled();
    box->SetValue(1);
    dialog->OnMultipleFamilies();
    split = families(dialog->Organiser());
    dragsOff = dialog->Table()->DragsDisabled();
    // Families bold, empty styles grey, copies italic, open documents grey.
    CFamilyOutlineTable* table = dialog->Table();
    table->RebuildRows(true);
    for (CFamilyOutlineItem* row :
         {table->FindRow(FamilyRowKind::kFamily, {1, 0, 0}), table->FindRow(FamilyRowKind::kStyle, {1, 4, 0}),
          table->FindRow(FamilyRowKind::kLinkedFont, {2, 1, 1})}) {
      ASSERT_NE(row, nullptr);
      RGBColor color{};
      int16_t face = 0;
      row->GetTextLook(&color, &face);
      looks.push_back({face, color.red});
    }
    // With every row open the tree outgrows the table: a drag held at its
    // bottom or top edge scrolls it, one held in the middle does not.
    for (HTREEITEM item : table->AllItems())
      if (CFamilyOutlineItem* row = table->RowOf(item)) row->Open();
    Rect frame{};
    ASSERT_TRUE(table->CalcPortFrameRect(frame));
    const int16_t across = int16_t((frame.left + frame.right) / 2);
    scrolls = {table->ScrollNearEdge(Point{int16_t((frame.top + frame.bottom) / 2), across}),
               table->ScrollNearEdge(Point{int16_t(frame.bottom - 2), across}),
               table->ScrollNearEdge(Point{int16_t(frame.top + 2), across}),
               table->ScrollNearEdge(Point{int16_t(frame.top + 2), across})};
    UpdateAndPresent();
    // Off again, and on with the bold font holding the plain one's ID.
    box->SetValue(0);
    dialog->OnMultipleFamilies();
    TheFontList().GetFont(1)->info.fond_id = 1200;
    box->SetValue(1);
    dialog->OnMultipleFamilies();
  });
  answers.Answer("suitcase-split-refused.png", {kReturn}, "", 0.5);  // the conflict
  answers.Answer("suitcase-split.png", {kEscape}, "", 0.8, [&] {
    CMacSuitExportDlg* dialog = FrontDialog<CMacSuitExportDlg>();
    refused = families(dialog->Organiser());
    stillOn = dialog->multipleFamilies != 0 || dialog->FindChildPane(916)->GetValue() == 1;
  });
  frame->SendMessage(kMsgCommand | uint32_t(ID_FILE_MACEXPORT), 0, 0);
  h.Run();
  EXPECT_FALSE(boxOnAtStart);
  EXPECT_TRUE(boxEnabled);
  EXPECT_TRUE(dragsOff);
  // The family keeps its fonts; the bold and the italic font each found a
  // family of their own whose plain style they are.
  const std::vector<Family> expected = {{1200, {{0, 0}, {1, 1}, {2, 2}}}, {1201, {{0, -2}}}, {1202, {{0, -3}}}};
  EXPECT_TRUE(split == expected) << split.size();
  EXPECT_EQ(scrolls, (std::vector<bool>{false, true, true, false}));  // the last one at the top already
  EXPECT_EQ(looks, (std::vector<std::pair<int16_t, uint16_t>>{{1, 0}, {3, 0x7000}, {2, 0x7FFF}}));
  const std::vector<Family> whole = {{1200, {{0, 0}, {1, 1}, {2, 2}}}};
  EXPECT_TRUE(refused == whole) << refused.size();
  EXPECT_FALSE(stillOn);
}

TEST_F(SuitcaseDialogs, TwoMasterFontAsksAndKeepsItsFamilyIdsExportedTwice) {
  TheFontList().AddFont(TwoMasterFont(), In("TestMM.kzd").c_str());
  TheFontList().SetCurrent(0);
  const std::string out = In("TestMM.suit");
  std::vector<int> formatItems;
  std::vector<bool> addable;
  bool dragsOff = false, openOff = false;
  auto exportOnce = [&](const std::string& shot) {
    answers.Clear();
    answers.Answer(shot, {kReturn}, "", 0.3);  // "Multiple"
    answers.Answer("", {}, "", 0.6, [&] {
      CMacSuitExportDlg* dialog = FrontDialog<CMacSuitExportDlg>();
      ASSERT_NE(dialog, nullptr);
      EXPECT_TRUE(dialog->multipleMaster);
      auto* formats = dynamic_cast<LControl*>(dialog->FindChildPane(915));
      ASSERT_NE(formats, nullptr);
      formatItems.push_back(formats->GetMaxValue());
      dialog->AddMenuItems(&addable);
      dragsOff = dialog->Table()->DragsDisabled();
      openOff = !dialog->FindChildPane(910)->IsEnabled();
      const Point ok = PaneGlobalPoint(dialog->FindChildPane(900), 10, 10);
      h.Click(ok.h, ok.v);
    });
    answers.Answer("", {kReturn}, In("TestMM"), 0.9);  // the save dialog, before ".suit"
    frame->SendMessage(kMsgCommand | uint32_t(ID_FILE_MACEXPORT), 0, 0);
    h.Run();
  };
  auto families = [&] {
    std::vector<std::pair<std::string, int16_t>> ids;
    CMacOSXSuitcase suit(out, fsRdPerm);
    for (int k = 0; k < suit.GetFamilyCount(); ++k) ids.push_back({suit.GetFOND(k)->name, suit.GetFOND(k)->familyId});
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  exportOnce("suitcase-multiple-master.png");
  const auto first = families();
  exportOnce("");
  EXPECT_EQ(formatItems, (std::vector<int>{1, 1}));
  EXPECT_TRUE(dragsOff);
  EXPECT_TRUE(openOff);
  ASSERT_EQ(addable.size(), 4u);
  EXPECT_FALSE(addable[0]);  // Add All
  EXPECT_FALSE(addable[3]);  // the font, in already
  // A family per master and the current position, from the organiser's ID.
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(families(), first);
  std::set<int16_t> ids;
  for (const auto& f : first) ids.insert(f.second);
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(*ids.begin(), 1300);
  // fontTools reads the same families out of the AppleDouble resource fork.
  std::string names;
  for (const auto& f : first) names += f.first + " " + std::to_string(f.second) + "\n";
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c",
                        "import io, struct, sys\n"
                        "from fontTools.misc.macRes import ResourceReader\n"
                        "d = open(sys.argv[1], 'rb').read()\n"
                        "n = struct.unpack('>H', d[24:26])[0]\n"
                        "e = [struct.unpack('>III', d[26 + 12 * i:38 + 12 * i]) for i in range(n)]\n"
                        "r = ResourceReader(io.BytesIO([d[o:o + l] for k, o, l in e if k == 2][0]))\n"
                        "for name, id in sorted((x.name, x.id) for x in r['FOND']): print(name, id)\n",
                        vx::AppleDoubleCompanion(out)}),
            names);
}

}  // namespace
