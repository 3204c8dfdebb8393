// The class panels of the Font menu on the program's main frame, on Nimbus
// Sans with the kerning classes _A (A, Aacute, Agrave) and _V (V, W) and
// the metrics class .O (O, Q, C): the class kerning panel shows the
// classes and the key glyphs' kerning, writes a kern feature that feaLib
// compiles and HarfBuzz applies, expands class kerning as the font model
// does, removes only the member pairs that repeat their key pair, and its
// check finds a glyph in two left classes; the pair kerning editor adds,
// edits and deletes pairs, drops zero and duplicate pairs at OK and puts
// the current glyph back on Cancel; the metrics classes panel sets the
// members' widths and keeps its settings. Screenshots go to
// VX_DIALOG_SHOTS when it is set.
#include "windows/kerning/kerning_panels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "controls/lists/list_ctrl.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/message_box.h"
#include "framework/window_messages.h"
#include "model/encoding/code_page.h"
#include "model/font/class_check.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/font_layout.h"
#include "platform/carbon/cursors.h"
#include "support/app_harness.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "support/test_files.h"
#include "windows/fontdialogs/class_panel.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontwindow/fchart.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/kerning/kerning_assistance.h"
#include "windows/kerning/kerning_dialog.h"
#include "windows/kerning/metrics_assistance.h"

namespace {

constexpr const char* kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
constexpr uint16_t kKernReturn = 36, kKeyZ = 6;

class KerningPanels : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    RegisterFontWindow();
    RegisterGlyphWindow();
    RegisterKerningPanels();
    if (withClasses) RegisterFontDialogs();
    MainFrameTestWith<FMAIN>::SetUp();
  }
  void TearDown() override {
    answers.Clear();
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFrameObjects();
    TheFontList().fontWindowRect = nullptr;
    ResetFontList();
  }
  int32_t G(const char* name) const {
    int g = -1;
    return font->FindGlyphByName(name, &g, 1) ? g : -1;
  }
  GLYPH* Glyph(const char* name) const { return font->GetGlyph(G(name)); }
  int32_t Pair(const char* left, const char* right, int layer = 0) const {
    const GLYPH* g = Glyph(left);
    const int p = g ? g->FindKerningPair(G(right)) : -1;
    return p < 0 ? 22222 : g->GetKerningValue(p, layer, nullptr);
  }
  // Nimbus Sans as the current font with the classes and the kerning of
  // the tests: A V -80, Aacute V -80 (repeats its key pair), Agrave V -50,
  // T o -60; _A kerns on the left, _V on the right. The glyph A is shown
  // in a glyph window, so that it is the current glyph.
  void OpenNimbus() {
    int code = 0;
    font = TheFontList().ReadFontFile(kNimbusSans, &code, 0, 0);
    ASSERT_NE(font, nullptr) << code;
    TheFontList().AddFont(font, (h.dir.path() / "NimbusSans.vfb").c_str());
    TheFontList().SetCurrent(TheFontList().Count() - 1);
    font->ClearAllKerning();
    font->ClearClasses();
    font->AddClass("_A: A' Aacute Agrave");
    font->AddClass("_V: V' W");
    font->AddClass(".O: O' Q C");
    font->UpdateKeyGlyphClasses();
    EXARRAY<CLASSFLAGS> flags;
    font->GetClassFlags(flags);
    flags.data[0].left = 1;
    flags.data[1].right = 1;
    font->SetClassFlags(flags);
    Glyph("A")->AppendKerningPair(G("V"), -80, 0);
    Glyph("Aacute")->AppendKerningPair(G("V"), -80, 0);
    Glyph("Agrave")->AppendKerningPair(G("V"), -50, 0);
    Glyph("T")->AppendKerningPair(G("o"), -60, 0);
    frame->OpenGlyphWindow(WPARAM(G("A")), TheFontList().Count() - 1);
    h.Run();
    font->SetModified(0);
  }
  void Command(uint32_t id) {
    frame->SendMessage(kMsgCommand | id, 0, 0);
    h.Run();
  }
  int CommandEnabled(uint32_t id) {
    bool on = false, usesMark = false;
    uint16_t mark = 0;
    unsigned char text[256] = {};
    CCmdUI ui(id, &on, &usesMark, &mark, text);
    frame->SendMessage(kMsgCommandState | id, id, reinterpret_cast<LPARAM>(&ui));
    return on ? 1 : 0;
  }
  template <class Dialog>
  static Dialog* Front() {
    for (auto it = AfxOpenDialogs().rbegin(); it != AfxOpenDialogs().rend(); ++it)
      if (auto* d = dynamic_cast<Dialog*>(*it)) return d;
    return nullptr;
  }
  // Every pair of the font, master 0.
  std::set<std::tuple<int, int, int>> Pairs() const {
    std::set<std::tuple<int, int, int>> pairs;
    for (int g = 0; g < font->GlyphCount(); ++g)
      if (const GLYPH* glyph = font->GetGlyph(g))
        for (int p = 0; p < glyph->KerningPairCount(); ++p)
          pairs.insert({g, glyph->kernRight.data[p], glyph->GetKerningValue(p, 0, nullptr)});
    return pairs;
  }
  // The pixels a pane shows on the screen, row by row.
  std::vector<uint32_t> PanePixels(const LPane* pane) {
    UpdateAndPresent();
    Rect frame{};
    pane->CalcPortFrameRect(frame);
    const Point origin = PaneGlobalPoint(pane, 0, 0);
    std::vector<uint32_t> pixels;
    for (int y = 1; y < frame.bottom - frame.top - 1; ++y)
      for (int x = 1; x < frame.right - frame.left - 1; ++x) pixels.push_back(h.PixelAt(origin.h + x, origin.v + y));
    return pixels;
  }
  // A click at a place of a pane.
  void ClickPane(const LPane* pane, int dx, int dy) {
    const Point p = PaneGlobalPoint(pane, dx, dy);
    h.Click(p.h, p.v);
  }
  // A click on the check box of a row of a class list.
  void ClickRowBox(CListCtrl& list, int32_t row) {
    Rect cell{};
    list.GetList()->GetLocalCellRect(STableCell(TableIndexT(row + 1), 1), cell);
    LCLC_CellLayout layout;
    list.GetList()->LayOutCell(STableCell(TableIndexT(row + 1), 1), cell, false, layout);
    Point p{int16_t((layout.check.top + layout.check.bottom) / 2),
            int16_t((layout.check.left + layout.check.right) / 2)};
    list.GetList()->PortToGlobalPoint(p);
    h.Click(p.h, p.v);
  }
  int32_t RowOf(CListCtrl& list, const std::string& text) {
    for (int32_t r = 0; r < list.GetItemCount(); ++r)
      if (text == list.GetItemText(r, 0).c_str()) return r;
    return -1;
  }

  FONT* font = nullptr;
  ModalAnswers answers{h};
  // The classes panel made as well, as the program makes it.
  bool withClasses = false;
};

class KerningPanelsAndClasses : public KerningPanels {
 protected:
  KerningPanelsAndClasses() { withClasses = true; }
};

TEST_F(KerningPanels, ClassKerningPanelShowsTheClassesAndWritesAKernFeatureThatShapes) {
  OpenNimbus();
  // The font's own kern feature (read from its GPOS) goes first: the panel
  // adds its feature without asking.
  if (OT_DATA* own = FontLayoutData(font, false); own && own->FindFeature("kern") >= 0)
    own->featureBlocks.erase(own->featureBlocks.begin() + own->FindFeature("kern"));
  EXPECT_EQ(CommandEnabled(ID_METRICS_KERNINGASSISTANCE), 1);
  std::vector<std::string> first, second;
  std::string kerning, definition;
  int32_t checkState = -1, rtlState = -1, dragCursor = 0, releasedCursor = -1;
  answers.Answer("class-kerning.png", {}, "", 0.3, [&] {
    auto* d = Front<CKerningAssistance>();
    ASSERT_NE(d, nullptr);
    for (int32_t r = 0; r < d->firstList.GetItemCount(); ++r) first.push_back(d->firstList.GetItemText(r, 0).c_str());
    for (int32_t r = 0; r < d->secondList.GetItemCount(); ++r)
      second.push_back(d->secondList.GetItemText(r, 0).c_str());
    kerning = d->kerningText.c_str();
    definition = d->definitionText.c_str();
    // The preview dragged sideways shows the hand, then the arrow again.
    d->preview.SendMessage(WM_LBUTTONDOWN, 0, MakePointParam(Point{20, 20}));
    dragCursor = CurrentThemeCursor();
    d->preview.SendMessage(WM_LBUTTONUP, 0, MakePointParam(Point{20, 10}));
    releasedCursor = CurrentThemeCursor();
    int32_t check = -1;
    checkState = d->CommandState(CKerningAssistance::kCmdCheckFirst, check);
    d->RunCommand(CKerningAssistance::kCmdRightToLeft);
    d->CommandState(CKerningAssistance::kCmdRightToLeft, rtlState);
    d->SendMessage(kMsgControlNotify | uint32_t(CKerningAssistance::kMakeFeature), 0, 0);
  });
  Command(ID_METRICS_KERNINGASSISTANCE);
  // Each list: the classes in use first; the metrics class is not listed.
  EXPECT_EQ(first, (std::vector<std::string>{"_A, A", "_V, V"}));
  EXPECT_EQ(second, (std::vector<std::string>{"_V, V", "_A, A"}));
  EXPECT_EQ(kerning, "Kerning of the key glyphs: -80");
  EXPECT_EQ(definition, "_A: A' Aacute Agrave");
  EXPECT_EQ(checkState, 1);  // _V is unchecked in the first list
  EXPECT_EQ(rtlState, 1);
  EXPECT_EQ(dragCursor, -1) << "a resource cursor (172) while dragging";
  EXPECT_EQ(releasedCursor, kThemeArrowCursor);

  // The kern feature: compiled by feaLib over the font without its GPOS,
  // HarfBuzz gives A before V its advance less 80, and Agrave V less 50.
  OT_DATA* data = FontLayoutData(font, false);
  ASSERT_NE(data, nullptr);
  const int32_t at = data->FindFeature("kern");
  ASSERT_GE(at, 0);
  std::string classes;
  font->WriteClassesFeatureText(classes);
  const std::string fea = (h.dir.path() / "kern.fea").string();
  std::ofstream(fea) << "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n"
                     << classes << "\n"
                     << data->featureBlocks[size_t(at)]->Name();
  const std::string otf = (h.dir.path() / "kerned.otf").string();
  const std::string build =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "from fontTools.feaLib.builder import addOpenTypeFeatures\n"
      "font = TTFont(sys.argv[1])\n"
      "for t in ('GSUB', 'GPOS'):\n"
      "    if t in font: del font[t]\n"
      "addOpenTypeFeatures(font, sys.argv[2])\n"
      "font.save(sys.argv[3])\n";
  std::string out;
  ASSERT_EQ(RunStatus({"/usr/bin/python3", "-c", build, kNimbusSans, fea, otf}, &out), 0) << out;
  const int32_t advanceA = int32_t(Glyph("A")->GetAdvance(0, nullptr) & 0xFFFF);
  const int32_t advanceAgrave = int32_t(Glyph("Agrave")->GetAdvance(0, nullptr) & 0xFFFF);
  ASSERT_EQ(RunStatus({"hb-shape", otf, "AV\xC3\x80V"}, &out), 0) << out;
  std::ifstream feaIn(fea);
  const std::string feaText((std::istreambuf_iterator<char>(feaIn)), std::istreambuf_iterator<char>());
  EXPECT_NE(out.find("A=0+" + std::to_string(advanceA - 80)), std::string::npos) << out << feaText;
  EXPECT_NE(out.find("Agrave=2+" + std::to_string(advanceAgrave - 50)), std::string::npos) << out;

  // A second kern feature asks first; No keeps the first text.
  const std::string kept = data->featureBlocks[size_t(at)]->Name();
  Glyph("A")->kernValues->GetAt(0)[0] = -90;
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = Front<CKerningAssistance>();
    ASSERT_NE(d, nullptr);
    d->SendMessage(kMsgControlNotify | uint32_t(CKerningAssistance::kMakeFeature), 0, 0);
  });
  answers.Answer("kern-replace-question.png", {53}, "", 0.6);
  Command(ID_METRICS_KERNINGASSISTANCE);
  EXPECT_EQ(std::string(FontLayoutData(font, false)->featureBlocks[size_t(at)]->Name()), kept);
}

TEST_F(KerningPanels, ExpansionUnderTheCmapFilterGivesTheModelsPairsWithUndoSteps) {
  OpenNimbus();
  // What the model expands to under the (1,0) cmap's code page (Mac OS
  // Roman while the preference names none).
  std::vector<uint32_t> codes;
  const int32_t* roman = CodePageByIndex(9);
  ASSERT_NE(roman, nullptr);
  for (int c = 1; c <= 256; ++c)
    if (roman[c] >= 0) codes.push_back(uint32_t(roman[c]));
  EXARRAY<KERNPAIRRECORD> expected;
  font->ExpandClassKerning(expected, 2 | 4 | 16 | 32, 10920, codes.data(), int(codes.size()), nullptr, 0);
  std::set<std::tuple<int, int, int>> want;
  for (int i = 0; i < expected.count; ++i)
    want.insert({expected.data[i].left, expected.data[i].right, expected.data[i].values[0]});
  ASSERT_GT(want.size(), 4u);  // the members of _A against V and W

  bool cmapSelected = false, treeEnabledAtStart = true;
  int32_t limit = 0, endCode = -1;
  answers.Answer("class-kerning-expand.png", {}, "", 0.3, [&] {
    auto* d = Front<CKerningAssistance>();
    ASSERT_NE(d, nullptr);
    d->SendMessage(kMsgControlNotify | uint32_t(CKerningAssistance::kExpand), 0, 0);
  });
  answers.Answer("expand-options.png", {}, "", 0.6, [&] {
    auto* d = Front<CMsgExpandKerning>();
    ASSERT_NE(d, nullptr);
    cmapSelected = d->tree.GetSelectedItem() == d->tree.GetRootItem();
    treeEnabledAtStart = d->GetDlgItem(CMsgExpandKerning::kTree)->IsWindowEnabled();
    limit = KernExpansionSeed().count;
    // Restrict to the tables: the cmap's code page stays the choice.
    d->SetDlgItemValue(CMsgExpandKerning::kRestrictBox, 1);
    d->SendMessage(kMsgControlNotify | uint32_t(CMsgExpandKerning::kRestrictBox), 0, 0);
    d->OnOK();
  });
  answers.Answer("expand-question.png", {kKernReturn}, "", 0.9);
  const uint32_t seedFlags = KernExpansionSeed().flags;
  FrameDialogRecord record;
  record.font = font;
  record.answer = 901;
  RunFrameDialog(FrameDialogKind::kKerningAssistance, frame.get(), record);
  h.Run();
  endCode = record.answer;
  EXPECT_TRUE(cmapSelected);
  EXPECT_FALSE(treeEnabledAtStart);
  EXPECT_EQ(limit, 10920);
  EXPECT_EQ(endCode, CKerningAssistance::kEndExpanded);
  EXPECT_EQ(KernExpansionSeed().flags, 2u | 4u | 16u | 32u) << seedFlags;
  EXPECT_EQ(Pairs(), want);

  // Each glyph whose kerning changed has its undo step.
  EXPECT_GT(font->undo->CanUndo(G("Aacute")), 0);
  EXPECT_GT(font->undo->CanUndo(G("A")), 0);
  EXPECT_EQ(font->undo->CanUndo(G("T")), 0);  // unchanged
  // Ctrl+Z in the glyph window of A takes back A's part of the run: its
  // pair with W, which came from the classes, goes; A V was A's own.
  ASSERT_EQ(Pair("A", "W"), -80);
  h.Key(kKeyZ, 0x100);
  h.Run();
  EXPECT_EQ(Pair("A", "W"), 22222);
  EXPECT_EQ(Pair("A", "V"), -80);
  EXPECT_EQ(Pair("Aacute", "W"), -80) << "another glyph's step stays";
}

TEST_F(KerningPanels, MemberPairRemovalKeepsKeyPairsAndTheCheckFindsASharedMember) {
  OpenNimbus();
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = Front<CKerningAssistance>();
    ASSERT_NE(d, nullptr);
    d->SendMessage(kMsgControlNotify | uint32_t(CKerningAssistance::kRemoveMemberPairs), 0, 0);
  });
  answers.Answer("remove-member-pairs.png", {kKernReturn}, "", 0.6);
  Command(ID_METRICS_KERNINGASSISTANCE);
  EXPECT_EQ(Pair("A", "V"), -80);
  EXPECT_EQ(Pair("Aacute", "V"), 22222);  // repeated its key pair
  EXPECT_EQ(Pair("Agrave", "V"), -50);    // its own value stays
  EXPECT_EQ(Pair("T", "o"), -60);

  // Agrave also in a second left class: checked by a click on its box, the
  // Check button finds the conflict, marks both classes and selects the
  // later one; unchecked by a second click, the check finds nothing and
  // leaves no marks.
  font->AddClass("_Agrave: Agrave' Adieresis");
  font->UpdateKeyGlyphClasses();
  int32_t marks0 = -1, marks3 = -1, selected = -1, marksAfter = -1, checkedFirst = -1, checkedThen = -1;
  // The clicks go in as events; the panel takes them once the step ends.
  // The two rounds of clicks lie further apart than a double click.
  auto clickBoxAndCheck = [&] {
    auto* d = Front<CKerningAssistance>();
    ASSERT_NE(d, nullptr);
    const int32_t row = RowOf(d->firstList, "_Agrave, Agrave");
    ASSERT_GE(row, 0);
    ClickRowBox(d->firstList, row);
    ClickPane(d->GetDlgItem(CKerningAssistance::kCheckButton)->GetPane(), 10, 8);
  };
  auto rowChecked = [&] {
    auto* d = Front<CKerningAssistance>();
    return d ? d->firstList.GetCheck(RowOf(d->firstList, "_Agrave, Agrave")) : -1;
  };
  answers.Answer("", {}, "", 0.2, clickBoxAndCheck);
  answers.Answer("class-check-message.png", {kKernReturn}, "", 0.5, [&] {
    auto* d = Front<CKerningAssistance>();
    ASSERT_NE(d, nullptr);
    checkedFirst = rowChecked();
    marks0 = d->MarksOf(0, false);
    marks3 = d->MarksOf(3, false);
    selected = d->CurrentClass(false);
  });
  // The two classes the check marked show light red.
  uint32_t markedTint = 0;
  answers.Answer("class-kerning-check.png", {}, "", 0.8, [&] {
    auto* d = Front<CKerningAssistance>();
    ASSERT_NE(d, nullptr);
    const int32_t row = RowOf(d->firstList, "_A, A");
    Rect cell{};
    d->firstList.GetList()->GetLocalCellRect(STableCell(TableIndexT(row + 1), 1), cell);
    UpdateAndPresent();
    Point p{int16_t(cell.top + 4), int16_t(cell.right - 10)};
    d->firstList.GetList()->PortToGlobalPoint(p);
    markedTint = h.PixelAt(p.h, p.v) & 0xFFFFFF;
    clickBoxAndCheck();
  });
  answers.Answer("class-check-none.png", {kKernReturn}, "", 0.9, [&] {
    auto* d = Front<CKerningAssistance>();
    ASSERT_NE(d, nullptr);
    checkedThen = rowChecked();
    marksAfter = d->MarksOf(0, false) | d->MarksOf(3, false);
  });
  answers.Answer("", {}, "", 0.97, [&] {
    if (auto* d = Front<CKerningAssistance>()) d->SendMessage(kMsgControlNotify | 901, 0, 0);
  });
  Command(ID_METRICS_KERNINGASSISTANCE);
  EXPECT_TRUE(marks0 & CKerningAssistance::kCheckMark);
  EXPECT_TRUE(marks3 & CKerningAssistance::kCheckMark);
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(markedTint, 0xFF8080u) << std::hex << markedTint;
  EXPECT_EQ(checkedFirst, 1);
  EXPECT_EQ(checkedThen, 0);
  EXPECT_EQ(marksAfter & CKerningAssistance::kCheckMark, 0);
}

TEST_F(KerningPanels, PairEditorEditsPairsAndCancelRestoresTheCurrentGlyph) {
  OpenNimbus();
  ASSERT_EQ(frame->GetCurrentGlyphIndex(), G("A"));
  EXPECT_EQ(CommandEnabled(ID_METRICS_KERNINGDIALOG), 1);
  bool cancelEnabledAfterOwnEdit = false, cancelEnabledAfterOther = true, addDisabledOnPair = false;
  int32_t rows = 0, added = 0;
  answers.Answer("kerning-pairs.png", {}, "", 0.3, [&] {
    auto* d = Front<CKerningDialog>();
    ASSERT_NE(d, nullptr);
    rows = d->list.GetItemCount();
    // Typing a right glyph the left one kerns with selects that pair.
    d->ChooseLeft("A");
    d->ChooseRight("V");
    addDisabledOnPair = d->pairIndex == 0 && !d->GetDlgItem(CKerningDialog::kAdd)->IsWindowEnabled();
    d->SetDlgItemText(CKerningDialog::kValue, "-95");
    d->StoreValue();
    cancelEnabledAfterOwnEdit = d->GetDlgItem(CKerningDialog::kCancel)->IsWindowEnabled();
    // A new pair of A: its value in the current master only.
    d->SetDlgItemText(CKerningDialog::kRightCombo, "W");
    d->ChooseRight("W");
    d->SetDlgItemText(CKerningDialog::kValue, "-30");
    d->UpdateData(true);
    d->AddPair();
    added = Pair("A", "W");
    d->SendMessage(kMsgControlNotify | 901, 0, 0);
  });
  Command(ID_METRICS_KERNINGDIALOG);
  EXPECT_EQ(rows, 4);
  EXPECT_TRUE(addDisabledOnPair);
  EXPECT_TRUE(cancelEnabledAfterOwnEdit);
  EXPECT_EQ(added, -30);
  // Cancel: A's kerning as it was.
  EXPECT_EQ(Pair("A", "V"), -80);
  EXPECT_EQ(Pair("A", "W"), 22222);

  // A change of another glyph's pair disables Cancel; OK drops zero pairs
  // and, after Yes to all, the later duplicates.
  Glyph("T")->AppendKerningPair(G("o"), -10, 0);  // a duplicate T o
  Glyph("Agrave")->AppendKerningPair(G("W"), 0, 0);
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = Front<CKerningDialog>();
    ASSERT_NE(d, nullptr);
    d->ChooseLeft("Agrave");
    d->ChooseRight("V");
    d->SetDlgItemText(CKerningDialog::kValue, "-55");
    d->StoreValue();
    cancelEnabledAfterOther = d->GetDlgItem(CKerningDialog::kCancel)->IsWindowEnabled();
    d->SendMessage(kMsgControlNotify | 900, 0, 0);
  });
  answers.Answer("kerning-duplicate.png", {}, "", 0.6, [&] {
    if (auto* box = AfxOpenDialogs().empty() ? nullptr : AfxOpenDialogs().back()) box->EndDialog(7);
  });
  Command(ID_METRICS_KERNINGDIALOG);
  EXPECT_FALSE(cancelEnabledAfterOther);
  EXPECT_EQ(Pair("Agrave", "V"), -55);
  EXPECT_EQ(Pair("Agrave", "W"), 22222);  // 0 in every master
  EXPECT_EQ(Glyph("T")->KerningPairCount(), 1);
  EXPECT_EQ(Pair("T", "o"), -60);  // the first of the duplicates stays

  // Delete all: after a question every listed pair goes, and Cancel can
  // no longer put them back.
  bool cancelAfterDeleteAll = true;
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = Front<CKerningDialog>();
    ASSERT_NE(d, nullptr);
    d->DeleteAllPairs();
    cancelAfterDeleteAll = d->GetDlgItem(CKerningDialog::kCancel)->IsWindowEnabled();
    d->SendMessage(kMsgControlNotify | 900, 0, 0);
  });
  answers.Answer("kerning-delete-all.png", {kKernReturn}, "", 0.6);
  Command(ID_METRICS_KERNINGDIALOG);
  EXPECT_FALSE(cancelAfterDeleteAll);
  EXPECT_TRUE(Pairs().empty());
}

// The value field typed into as a person types: a leading minus gets in
// (each character changes the pair at once), and OK with no number stays
// open with a message that names the field.
TEST_F(KerningPanels, TheValueFieldTakesAMinusAndOkRefusesWhatIsNoNumber) {
  OpenNimbus();
  int32_t typed = 0;
  std::string message;
  bool openAfterMessage = false;
  auto field = [this] { return Front<CKerningDialog>()->GetDlgItem(CKerningDialog::kValue)->GetPane(); };
  // A click into the field and Ctrl+A over its text.
  auto clickField = [&] {
    const Point p = PaneGlobalPoint(field(), 20, 8);
    h.Click(p.h, p.v);
    h.Key(0x00, 0x100);
  };
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = Front<CKerningDialog>();
    ASSERT_NE(d, nullptr);
    d->ChooseLeft("A");
    d->ChooseRight("V");
    clickField();
    for (const char* c : {"-", "1", "2"}) h.Type(c);
  });
  answers.Answer("", {}, "", 0.5, [&] {
    typed = Pair("A", "V");
    clickField();
    h.Type("1x");
    h.Key(kKernReturn);  // OK
  });
  answers.Answer("kerning-pairs-not-a-number.png", {kKernReturn}, "", 0.7, [&] {
    if (auto* box = Front<CMessageBox>()) message = box->Text();
  });
  answers.Answer("", {}, "", 0.9, [&] {
    auto* d = Front<CKerningDialog>();
    openAfterMessage = d != nullptr;
    if (d) d->SendMessage(kMsgControlNotify | 901, 0, 0);
  });
  Command(ID_METRICS_KERNINGDIALOG);
  EXPECT_EQ(typed, -12);
  EXPECT_TRUE(openAfterMessage) << message;
  EXPECT_NE(message.find("Kerning"), std::string::npos) << message;
  EXPECT_NE(message.find("1x"), std::string::npos) << message;
}

TEST_F(KerningPanels, MetricsClassesSetTheMembersWidthsAndKeepTheirSettings) {
  OpenNimbus();
  const int32_t o = int32_t(Glyph("O")->GetAdvance(0, nullptr) & 0xFFFF);
  const int32_t q = int32_t(Glyph("Q")->GetAdvance(0, nullptr) & 0xFFFF);
  std::string row, columns;
  std::vector<uint32_t> shownBefore, shownAfter, shownWithoutRule;
  answers.Answer("metrics-classes.png", {}, "", 0.3, [&] {
    auto* d = Front<CMetricsAssistance>();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->list.GetItemCount(), 1);
    row = d->list.GetItemText(0, 0).c_str();
    shownWithoutRule = PanePixels(d->preview.GetPane());
    // Width, 5 percent.
    d->SetDlgItemValue(CMetricsAssistance::kWidthBox, 1);
    d->SendMessage(kMsgControlNotify | uint32_t(CMetricsAssistance::kWidthBox), 0, 0);
    d->SetDlgItemText(CMetricsAssistance::kValueField, "5");
    d->UnitPopup().SetCurSel(1);
    d->SendMessage(kMsgControlNotify | uint32_t(CMetricsAssistance::kUnitPopup), 0, 0);
    columns = std::string(d->list.GetItemText(0, 1).c_str()) + "|" + d->list.GetItemText(0, 2).c_str();
    shownBefore = PanePixels(d->preview.GetPane());
    d->SendMessage(kMsgControlNotify | uint32_t(CMetricsAssistance::kApply), 0, 0);
  });
  Command(ID_METRICS_METRICSASSISTANCE);
  EXPECT_EQ(row, ".O, O");
  EXPECT_EQ(columns, "width|5%");
  const int32_t target = o + o * 5 / 100;
  EXPECT_EQ(int32_t(Glyph("Q")->GetAdvance(0, nullptr) & 0xFFFF), target);
  EXPECT_EQ(int32_t(Glyph("C")->GetAdvance(0, nullptr) & 0xFFFF), target);
  EXPECT_EQ(int32_t(Glyph("O")->GetAdvance(0, nullptr) & 0xFFFF), o);
  EXPECT_NE(q, target);
  // The members changed have their undo steps; the key glyph has none.
  EXPECT_GT(font->undo->CanUndo(G("Q")), 0);
  EXPECT_GT(font->undo->CanUndo(G("C")), 0);
  EXPECT_EQ(font->undo->CanUndo(G("O")), 0);

  // Reopened: the class keeps its rule and its check box.
  int32_t checked = -1, width = -1, value = 0, unit = -1;
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = Front<CMetricsAssistance>();
    ASSERT_NE(d, nullptr);
    checked = d->list.GetCheck(0);
    width = d->width;
    value = d->value;
    unit = d->unit;
    shownAfter = PanePixels(d->preview.GetPane());
    d->SendMessage(kMsgControlNotify | 901, 0, 0);
  });
  Command(ID_METRICS_METRICSASSISTANCE);
  // The preview showed the members as Apply set them: with the rule kept
  // and the widths applied it looks as it did before Apply (and unlike the
  // members at their own widths).
  ASSERT_FALSE(shownBefore.empty());
  EXPECT_TRUE(shownAfter == shownBefore) << "the preview before Apply shows the metrics Apply gives";
  EXPECT_FALSE(shownWithoutRule == shownBefore);
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(width, 1);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(unit, 1);
}

TEST_F(KerningPanels, AMetricsClassInUseWithoutRulesStaysInUse) {
  OpenNimbus();
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = Front<CMetricsAssistance>();
    ASSERT_NE(d, nullptr);
    d->RunCommand(CMetricsAssistance::kCmdSelectAll);
    d->SendMessage(kMsgControlNotify | 900, 0, 0);
  });
  Command(ID_METRICS_METRICSASSISTANCE);
  int32_t checked = -1;
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = Front<CMetricsAssistance>();
    ASSERT_NE(d, nullptr);
    checked = d->list.GetCheck(0);
    d->SendMessage(kMsgControlNotify | 901, 0, 0);
  });
  Command(ID_METRICS_METRICSASSISTANCE);
  EXPECT_EQ(checked, 1);
}

TEST_F(KerningPanels, SidebearingRulesCopyTheKeyGlyphsSidebearings) {
  OpenNimbus();
  auto box = [&](const char* name) {
    __RECT<short> b;
    Glyph(name)->GetBoundingBox(0, &b, font->glyphs);
    const int32_t advance = int32_t(Glyph(name)->GetAdvance(0, nullptr) & 0xFFFF);
    return std::pair<int32_t, int32_t>{b.left, advance - b.right};
  };
  // Left and right, 10 units more than the key glyph H.
  CLASSMETRICSFLAGS rule{1, 1, 0, 10, 1, 0, 1, -1};
  EXPECT_EQ(ApplyMetricsClass(font, ".H: H' N U", rule, 0, 0, false), 2);
  const auto h = box("H");
  EXPECT_EQ(box("N"), std::make_pair(h.first + 10, h.second + 10));
  EXPECT_EQ(box("U"), std::make_pair(h.first + 10, h.second + 10));
  // Already matching: nothing changes and no step is recorded.
  const int32_t before = font->undo->CanUndo(G("N"));
  EXPECT_EQ(ApplyMetricsClass(font, ".H: H' N U", rule, 0, 0, false), 0);
  EXPECT_EQ(font->undo->CanUndo(G("N")), before);
  // Width -5 units.
  CLASSMETRICSFLAGS width{0, 0, 1, -5, 1, 0, 1, -1};
  ApplyMetricsClass(font, ".H: H' E", width, 0, 0, false);
  EXPECT_EQ(int32_t(Glyph("E")->GetAdvance(0, nullptr) & 0xFFFF),
            int32_t(Glyph("H")->GetAdvance(0, nullptr) & 0xFFFF) - 5);
}

TEST_F(KerningPanels, DefinitionsAreEditedAndNewClassesAdded) {
  OpenNimbus();
  std::string row, afterNameless;
  int32_t rows = 0, current = -1;
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = Front<CKerningAssistance>();
    ASSERT_NE(d, nullptr);
    d->leftActive = 1;
    d->rightActive = 0;
    // Without the leading "_": the panel adds it.
    d->SetDlgItemText(CKerningAssistance::kDefinition, "  A: A' Aacute ");
    d->ApplyDefinition();
    row = d->firstList.GetItemText(0, 0).c_str();
    // Without a class name: ignored.
    d->SetDlgItemText(CKerningAssistance::kDefinition, ": V'");
    d->ApplyDefinition();
    afterNameless = font->classes.data[0];
    d->SendMessage(kMsgControlNotify | uint32_t(CKerningAssistance::kNewClass), 0, 0);
    rows = d->secondList.GetItemCount();
    current = d->CurrentClass(true);
    d->SendMessage(kMsgControlNotify | 901, 0, 0);
  });
  Command(ID_METRICS_KERNINGASSISTANCE);
  EXPECT_EQ(std::string(font->classes.data[0]), "_A: A' Aacute");
  EXPECT_EQ(row, "_A, A");
  EXPECT_EQ(afterNameless, "_A: A' Aacute");
  ASSERT_EQ(font->classes.count, 4);
  EXPECT_EQ(std::string(font->classes.data[3]), "_new: ");
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(current, 3);
}

// The kerning text and the other list's marks speak of the key glyphs the
// definitions name: after a class gets a new key glyph, and for a new
// class that names none yet (glyph 0, .notdef, kerns here to be seen).
TEST_F(KerningPanels, TheKerningShownFollowsTheKeyGlyphADefinitionNames) {
  OpenNimbus();
  font->GetGlyph(0)->AppendKerningPair(G("V"), -30, 0);
  std::string before, afterKey, afterNew;
  int32_t marksOfVAfterNew = -1;
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = Front<CKerningAssistance>();
    ASSERT_NE(d, nullptr);
    before = d->kerningText.c_str();
    d->leftActive = 1;
    d->rightActive = 0;
    d->SetDlgItemText(CKerningAssistance::kDefinition, "_A: Agrave' A Aacute");
    d->SendMessage(kMsgControlNotify | uint32_t(CKerningAssistance::kApplyDefinition), 0, 0);
    afterKey = d->GetDlgItemText(CKerningAssistance::kKerningText).c_str();
    d->SendMessage(kMsgControlNotify | uint32_t(CKerningAssistance::kNewClass), 0, 0);
    afterNew = d->GetDlgItemText(CKerningAssistance::kKerningText).c_str();
    marksOfVAfterNew = d->MarksOf(1, true);
    d->SendMessage(kMsgControlNotify | 901, 0, 0);
  });
  Command(ID_METRICS_KERNINGASSISTANCE);
  EXPECT_EQ(before, "Kerning of the key glyphs: -80");
  EXPECT_EQ(afterKey, "Kerning of the key glyphs: -50") << "Agrave V, as the preview shows it";
  EXPECT_EQ(afterNew, "") << "the new class has no key glyph";
  EXPECT_FALSE(marksOfVAfterNew & CKerningAssistance::kKernedMark) << "_V kerns with no key glyph of the new class";
}

TEST_F(KerningPanels, EquivalenceFilesOpenInThePanels) {
  OpenNimbus();
  const std::string keq = (h.dir.path() / "pairs.KEQ").string();
  std::ofstream(keq) << "header\n0 0 0 (AB) x\nKernEquData1End\n0 0 0 (VW) y\nKernEquData2End\n";
  const std::string meq = (h.dir.path() / "metrics.meq").string();
  std::ofstream(meq) << "header\n65 10,5 1025 (aeiou)\nMetricEquDataEnd\n";
  std::vector<std::string> firstRows;
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = Front<CKerningAssistance>();
    ASSERT_NE(d, nullptr);
    d->LoadClassFile(keq);
    for (int32_t r = 0; r < d->firstList.GetItemCount(); ++r)
      firstRows.push_back(d->firstList.GetItemText(r, 0).c_str());
    d->SendMessage(kMsgControlNotify | 900, 0, 0);
  });
  Command(ID_METRICS_KERNINGASSISTANCE);
  EXPECT_EQ(std::string(font->classes.data[3]), "_ikvleft3: A' B");
  EXPECT_EQ(std::string(font->classes.data[4]), "_ikvright4: V' W");
  EXPECT_NE(std::find(firstRows.begin(), firstRows.end(), "_ikvleft3, A"), firstRows.end());

  std::string rowText, columns;
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = Front<CMetricsAssistance>();
    ASSERT_NE(d, nullptr);
    d->LoadClassFile(meq);
    for (int32_t r = 0; r < d->list.GetItemCount(); ++r)
      if (std::string(d->list.GetItemText(r, 0).c_str()).rfind(".ikv", 0) == 0) {
        rowText = d->list.GetItemText(r, 0).c_str();
        columns = std::string(d->list.GetItemText(r, 1).c_str()) + "|" + d->list.GetItemText(r, 2).c_str();
      }
    d->SendMessage(kMsgControlNotify | 901, 0, 0);
  });
  Command(ID_METRICS_METRICSASSISTANCE);
  EXPECT_EQ(rowText, ".ikv5, A");
  EXPECT_EQ(columns, "left|84 units");
}

}  // namespace

TEST_F(KerningPanels, PanelCommand2010OpensThePairEditorForTheGivenLayerAndCancelPutsTheGlyphBack) {
  OpenNimbus();
  ASSERT_EQ(frame->GetCurrentGlyphIndex(), G("A"));
  int32_t master = -1, left = -1, current = -2;
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = Front<CKerningDialog>();
    ASSERT_NE(d, nullptr);
    master = d->master;
    current = d->currentGlyph;
    d->ChooseLeft("A");
    d->ChooseRight("V");
    left = d->list.GetItemCount();
    d->SetDlgItemText(CKerningDialog::kValue, "-120");
    d->StoreValue();
    d->SendMessage(kMsgControlNotify | 901, 0, 0);
  });
  // The request a panel sends: 0x9000041F with 2010 and the layer.
  frame->SendMessage(kMsgPanelCommand, 2010, 0);
  h.Run();
  EXPECT_EQ(master, 0);
  EXPECT_EQ(current, G("A")) << "the current glyph is handed over";
  EXPECT_GT(left, 0);
  EXPECT_EQ(Pair("A", "V"), -80) << "Cancel put the glyph's kerning back";

  // OK keeps the change.
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = Front<CKerningDialog>();
    ASSERT_NE(d, nullptr);
    d->ChooseLeft("A");
    d->ChooseRight("V");
    d->SetDlgItemText(CKerningDialog::kValue, "-120");
    d->StoreValue();
    d->SendMessage(kMsgControlNotify | 900, 0, 0);
  });
  frame->SendMessage(kMsgPanelCommand, 2010, 0);
  h.Run();
  EXPECT_EQ(Pair("A", "V"), -120);
}

TEST_F(KerningPanelsAndClasses, ThePanelsOpenOnTheClassSelectedInTheClassesPanel) {
  OpenNimbus();
  if (!frame->PanelShown(FMAIN::FramePanel::kCollection)) frame->SendMessage(kMsgCommand | 33272, 0, 0);
  h.Run();
  auto* classes = dynamic_cast<CClassDlg*>(frame->Panel(FMAIN::FramePanel::kClasses));
  ASSERT_NE(classes, nullptr);
  ASSERT_TRUE(frame->PanelShown(FMAIN::FramePanel::kClasses));
  // _V, the font's second class, selected in the classes panel.
  classes->SelectClassRow(1);
  ASSERT_EQ(frame->SendMessage(kMsgFrameQuery, 17, 0), 1);
  std::string left, right, metricsRow = "none";
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = Front<CKerningAssistance>();
    ASSERT_NE(d, nullptr);
    if (d->leftRow >= 0) left = d->firstList.GetItemText(d->leftRow, 0).c_str();
    if (d->rightRow >= 0) right = d->secondList.GetItemText(d->rightRow, 0).c_str();
    d->SendMessage(kMsgControlNotify | 901, 0, 0);
  });
  Command(ID_METRICS_KERNINGASSISTANCE);
  EXPECT_EQ(left, "_V, V");
  EXPECT_EQ(right, "_V, V");
  // .O, the third, in the metrics classes panel.
  classes->SelectClassRow(2);
  answers.Answer("", {}, "", 0.3, [&] {
    auto* d = Front<CMetricsAssistance>();
    ASSERT_NE(d, nullptr);
    const int32_t row = d->currentRow;
    if (row >= 0) metricsRow = d->list.GetItemText(row, 0).c_str();
    d->SendMessage(kMsgControlNotify | 901, 0, 0);
  });
  Command(ID_METRICS_METRICSASSISTANCE);
  EXPECT_EQ(metricsRow, ".O, O");
}

TEST_F(KerningPanels, TheCheckFindsAGlyphInTwoRightClassesByClicks) {
  OpenNimbus();
  // W in _V and in a new right class whose key kerns too.
  font->AddClass("_Y: Y' W");
  font->UpdateKeyGlyphClasses();
  Glyph("A")->AppendKerningPair(G("Y"), -40, 0);
  int32_t marksV = -1, marksY = -1, selected = -1, checked = -1;
  answers.Answer("", {}, "", 0.2, [&] {
    auto* d = Front<CKerningAssistance>();
    ASSERT_NE(d, nullptr);
    const int32_t row = RowOf(d->secondList, "_Y, Y");
    ASSERT_GE(row, 0);
    ClickRowBox(d->secondList, row);
    ClickPane(d->GetDlgItem(CKerningAssistance::kCheckButton)->GetPane(), 10, 8);
  });
  answers.Answer("class-check-right.png", {kKernReturn}, "", 0.5, [&] {
    auto* d = Front<CKerningAssistance>();
    ASSERT_NE(d, nullptr);
    checked = d->secondList.GetCheck(RowOf(d->secondList, "_Y, Y"));
    marksV = d->MarksOf(1, true);
    marksY = d->MarksOf(3, true);
    selected = d->CurrentClass(true);
  });
  answers.Answer("", {}, "", 0.8, [&] {
    if (auto* d = Front<CKerningAssistance>()) d->SendMessage(kMsgControlNotify | 901, 0, 0);
  });
  Command(ID_METRICS_KERNINGASSISTANCE);
  EXPECT_EQ(checked, 1);
  EXPECT_TRUE(marksV & CKerningAssistance::kCheckMark) << marksV;
  EXPECT_TRUE(marksY & CKerningAssistance::kCheckMark) << marksY;
  EXPECT_EQ(selected, 3) << "the later class is selected";
}
