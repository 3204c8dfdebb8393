// The suitcase dialogs over the main frame: the family record dialog keeps
// what it does not show and refuses values that do not fit; Import Mac
// Suitcase asks which faces of a four-face .dfont to open; the export
// dialog starts from an existing suitcase, takes two open documents, keeps
// its rows where drags say, and updates the suitcase in place, which fondu,
// showfond and fontTools read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "formats/mac/fond_style_table.h"
#include "formats/mac/mac_suit.h"
#include "formats/mac/suitcase_export.h"
#include "framework/commands/command_ids.h"
#include "framework/dialogs.h"
#include "framework/settings/profile_store.h"
#include "model/font/font.h"
#include "platform/carbon/carbon_drag.h"
#include "platform/kit/l_text_edit.h"
#include "platform/resources.h"
#include "support/app_harness.h"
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

}  // namespace
