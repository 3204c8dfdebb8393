// The hinting tool's panels on NimbusSans "H" in a real glyph window: the
// instruction listing with its property dialogs, the hinting sheet's
// Stems, Zones and General pages, the autohinting options from the tool's
// menu and the hint-replacement tool's options panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/sfnt/tth_interpreter.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "platform/bundle.h"
#include "platform/kit/l_pane.h"
#include "support/hinting_tool_window.h"
#include "support/modal_answers.h"
#include "tools/hint_replace_tool.h"
#include "windows/glyphwindow/mini_frames.h"
#include "windows/hinting/hr_options.h"
#include "windows/hinting/tt_options.h"
#include "windows/hinting/tt_tool.h"
#include "windows/hinting/tth_autohint.h"
#include "windows/hinting/tth_command_dialogs.h"
#include "windows/hinting/tth_program.h"
#include "windows/hinting/tth_sheet.h"
#include "windows/hinting/tth_sheet_shared.h"

namespace {

// Drives the listing, the sheet and the options panels by sending the messages their controls
// would send, then checks the font's stem and zone records, the compiled glyph program and the
// drawn pixels. StartOnH gives the font known stems and zones and starts the tool; HintH then
// draws the links and aligns that the tests edit. The sheet is modal, so its steps are queued in
// ModalAnswers before RunHintingSheet is called and run while the sheet waits. Values captured in
// those callbacks are checked after the sheet has closed.
constexpr uint16_t kPanelsReturn = 36, kPanelsEscape = 53;

// Does nothing unless VX_DIALOG_SHOTS names a folder. The event loop runs first so that pending
// drawing is in the picture.
void PanelShot(AppHarness& h, const char* name) {
  if (const char* folder = std::getenv("VX_DIALOG_SHOTS")) {
    h.Run();
    h.screen->Screenshot((std::filesystem::path(folder) / name).string());
  }
}

// Leaves each test to call StartOnH itself, because a test must be able to skip when the font
// cannot be opened.
class HintingPanelsTest : public HintingToolWindow {
 protected:
  void SetUp() override {
    // stemListMode is static and outlives a test, so it is set before each one; the stem tests
    // look up rows of the list by their item data and need those rows listed.
    CTTHPage_Stems::stemListMode = 3;
    SetUpHintingTool();
  }
  void TearDown() override { TearDownHintingTool(); }
  // NimbusSans "H" with two vertical stems (x widths) and two zones a
  // side, then the tool picked from the Font menu (its conversion
  // question answered Return).
  TTTOOL* StartOnH() {
    if (!OpenGlyph("H")) return nullptr;
    TTINFO& tt = window->GetFont()->ttInfo;
    // The font's own records go first, so that the indices used by the tests are exact: horizontal
    // stem 0 is 80, vertical stems 0 and 1 are 88 and 140. GetAt on the emptied arrays is used to
    // make the new entries.
    tt.hstem_data.RemoveAt(0, tt.hstem_data.count);
    tt.vstem_data.RemoveAt(0, tt.vstem_data.count);
    tt.top_zones.RemoveAt(0, tt.top_zones.count);
    tt.bottom_zones.RemoveAt(0, tt.bottom_zones.count);
    tt.zone_deltas.RemoveAt(0, tt.zone_deltas.count);
    *tt.hstem_data.GetAt(0) = TTINFO_STEMRECORD(80, 1000);
    *tt.vstem_data.GetAt(0) = TTINFO_STEMRECORD(88, 1000);
    *tt.vstem_data.GetAt(1) = TTINFO_STEMRECORD(140, 1000);
    *tt.bottom_zones.GetAt(0) = TTZONE(-15, 0);
    // A bottom zone's position is its upper edge and its height reaches down from there: position
    // 0 with height 15 covers -15 to 0.
    tt.bottom_zones.data[0].position = 0;
    tt.bottom_zones.data[0].height = 15;
    *tt.bottom_zones.GetAt(1) = TTZONE(-233, -218);
    tt.bottom_zones.data[1].position = -218;
    tt.bottom_zones.data[1].height = 15;
    *tt.top_zones.GetAt(0) = TTZONE(523, 538);
    *tt.top_zones.GetAt(1) = TTZONE(718, 733);
    // The answer must be queued before the command is sent, since the conversion question is modal
    // and SendMessage would not come back until it is closed.
    ModalAnswers answers(h);
    answers.Answer("", {kPanelsReturn});
    window->SendMessage(kMsgCommand | 32831u, 0, 0);
    h.Run();
    // The cast gives null when the command did not end in the hinting tool, and the callers take
    // null as a reason to skip.
    auto* tool = dynamic_cast<TTTOOL*>(canvas->currentTool);
    if (tool) {
      canvas->FitGlyph();
      h.Run();
    }
    return tool;
  }
  // The aligns and links of the tool's gesture test: the baseline nodes
  // aligned (to the baseline zone), the bar linked, a link across each stem.
  void HintH() {
    // The sorted distinct coordinates name the parts of the H without fixed numbers: xs[0] to
    // xs[1] is the left stem, xs[2] to xs[3] the right one, and ys[1] to ys[2] the bar. Four of
    // each are required, or the drags below would start from the wrong nodes.
    std::vector<int> xs, ys;
    for (int i = 0; i < glyph->nodeCount; ++i) {
      xs.push_back(glyph->GetNode(i)->X(0, 0, 1));
      ys.push_back(glyph->GetNode(i)->Y(0, 0, 1));
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    ASSERT_EQ(xs.size(), 4u);
    ASSERT_EQ(ys.size(), 4u);
    Click(NodeAt(xs[0], 0));
    Click(NodeAt(xs[2], 0));
    // The mode is changed only after the two clicks, which make the aligns; the drags after it
    // make single links. The bar is linked before the switch to horizontal, because the direction
    // in force decides whether a drag gives a V or an H link. Vertical is restored at the end for
    // the tests that follow.
    Command(kTthModeSingle);
    DragNodes(NodeAt(xs[1], ys[1]), NodeAt(xs[1], ys[2]));
    Command(ID_TTH_HORIZONTAL_MODE);
    DragNodes(NodeAt(xs[0], 0), NodeAt(xs[1], 0));
    DragNodes(NodeAt(xs[2], 0), NodeAt(xs[3], 0));
    Command(ID_TTH_VERTICAL_MODE);
  }
  // Returns a copy, so that a program taken before an edit can still be compared after the glyph
  // has been recompiled. A glyph without instructions gives an empty vector.
  std::vector<uint8_t> Program() const {
    return glyph->instructions
               ? std::vector<uint8_t>(glyph->instructions, glyph->instructions + glyph->instructionLength)
               : std::vector<uint8_t>();
  }
  // Gives the index of the first command with this code, or -1. Tests use a result below 0 as
  // proof that no such command is left.
  int FirstOfCode(TTTOOL* tool, int code) const {
    for (int i = 0; i < tool->interpreter.commands.count; ++i)
      if (tool->interpreter.Command(i)->code == code) return i;
    return -1;
  }
  // Counts the set pixels, a simple measure by which a wider stem shows as a larger number.
  static int InkOf(const IMAGE& image) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) n += image.GetPixel(x, y) ? 1 : 0;
    return n;
  }
  // Setting the row in the list is followed by the list's selection message, which is what the
  // panel acts on to update its selection and property dialog. 1524 is the list's pane id.
  void SelectRow(CTTH_Program* panel, int row) {
    panel->list.SetCurSel(row);
    panel->SendMessage(kMsgListSelection | 1524u, 0, 0);
    h.Run();
  }
};

// ---- The listing ------------------------------------------------------------------------------

TEST(HintListingText, FormatsTakeTheirArgumentsAndTheEndingsFollowTheParameters) {
  // Each format's conversions against the arguments the listing passes.
  const struct {
    const char* key;
    int args;
  } formats[] = {{"IDS_TTH_8", 2},  {"IDS_TTH_9", 2},  {"IDS_TTH_10", 2}, {"IDS_TTH_11", 1}, {"IDS_TTH_12", 2},
                 {"IDS_TTH_13", 1}, {"IDS_TTH_14", 2}, {"IDS_TTH_15", 1}, {"IDS_TTH_16", 2}, {"IDS_TTH_17", 1},
                 {"IDS_TTH_20", 3}, {"IDS_TTH_21", 3}, {"IDS_TTH_22", 2}, {"IDS_TTH_23", 2}, {"IDS_TTH_24", 4},
                 {"IDS_TTH_25", 4}, {"IDS_TTH_26", 4}, {"IDS_TTH_27", 4}};
  for (const auto& f : formats) {
    const std::string text = vx::BundleCopyLocalizedString(f.key, "");
    ASSERT_FALSE(text.empty()) << f.key;
    int conversions = 0;
    // A percent sign must be followed by d, since the listing passes integers only; any other
    // conversion would misread its argument. The extra step of i skips the d just checked.
    for (size_t i = 0; i + 1 < text.size(); ++i)
      if (text[i] == '%') {
        EXPECT_EQ(text[i + 1], 'd') << f.key;
        ++conversions;
        ++i;
      }
    EXPECT_EQ(conversions, f.args) << f.key;
  }
  auto format = [](const char* key, std::vector<int> a) {
    char text[256];
    // Padding to four values lets one call serve every format, as snprintf ignores arguments
    // beyond those its format uses. Expected texts are built from the same localized strings, so
    // the rows hold in any language.
    a.resize(4, 0);
    std::snprintf(text, sizeof text, vx::BundleCopyLocalizedString(key, key).c_str(), a[0], a[1], a[2], a[3]);
    return std::string(text);
  };
  // The suffixes depend on the stem and rounding parameters. Stem -2 adds " r", stem -1 adds
  // nothing, and a stem from 0 up adds its own text; rounding -1 adds " na" and other values their
  // number. An interpolation names its middle parameter first, so 5, 7, 9 is written as 7, 5, 9. A
  // code without a format gives an empty text.
  const struct {
    TTH_BASIC_COMMAND command;
    std::string text;
  } rows[] = {
      {TTH_COMMAND_SINGLELINKH(3, 4, -2, -1), format("IDS_TTH_14", {3, 4}) + " r na"},
      {TTH_COMMAND_SINGLELINKV(3, 4, -1, 2), format("IDS_TTH_16", {3, 4}) + " 2"},
      {TTH_COMMAND_SINGLELINKV(3, 4, 1, 0), format("IDS_TTH_16", {3, 4}) + format("IDS_TTH_17", {1}) + " 0"},
      {TTH_COMMAND_DOUBLELINKH(5, 6, -1), format("IDS_TTH_10", {5, 6})},
      {TTH_COMMAND_DOUBLELINKV(5, 6, 2), format("IDS_TTH_12", {5, 6}) + format("IDS_TTH_13", {2})},
      {TTH_COMMAND_INTERPOLATEH(5, 7, 9, -1), format("IDS_TTH_20", {7, 5, 9}) + " na"},
      {TTH_COMMAND_ALIGNBOTTOM(2, 0), format("IDS_TTH_23", {2, 0})},
      {TTH_COMMAND_FINALDELTAV(8, -3, 12, 14), format("IDS_TTH_25", {8, -3, 12, 14})},
      {TTH_BASIC_COMMAND(9, 1, 2), ""},
  };
  for (const auto& row : rows) EXPECT_EQ(CTTH_Program::FormatCommand(row.command), row.text) << row.command.code;
  // The second argument is a count, so 12 points allow 0 to 11. A number outside that range on
  // either side becomes the last point, not the nearest end: -1 gives 11 as well.
  EXPECT_EQ(CTTHC_Base::LimitPoint(40, 12), 11);
  EXPECT_EQ(CTTHC_Base::LimitPoint(-1, 12), 11);
  EXPECT_EQ(CTTHC_Base::LimitPoint(5, 12), 5);
  // A single link without stem or rounding shows the first line of each
  // pop-up; the third stem line is stem 0.
  CTTHC_SingleLink single(nullptr);
  TTH_COMMAND_SINGLELINKH link(3, 40, -2, -1);
  single.Fill(link);
  EXPECT_EQ(single.stemIndex, 0);
  EXPECT_EQ(single.roundIndex, 0);
  single.stemIndex = 2;
  single.Read(link, 12);
  EXPECT_EQ((std::vector<int>{link.params[0], link.params[1], link.params[2], link.params[3]}),
            (std::vector<int>{3, 11, 0, -1}));
  // A delta whose last size is typed below its first covers the first only.
  CTTHC_Delta delta(nullptr);
  TTH_COMMAND_FINALDELTAV shift(8, -3, 14, 16);
  delta.Fill(shift);
  // The first size is 14, so a last size of 12 is raised to 14 and the range shrinks to one size.
  // The amount comes from the control's value, 2, in place of -3.
  delta.lastSize = 12;
  delta.deltaControl.value = 2;
  delta.Read(shift, 20);
  EXPECT_EQ((std::vector<int>{shift.params[0], shift.params[1], shift.params[2], shift.params[3]}),
            (std::vector<int>{8, 2, 14, 14}));
}

TEST_F(HintingPanelsTest, TheListingShowsTheCommandsAndItsDialogRewritesALink) {
  TTTOOL* tool = StartOnH();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  HintH();
  CTTH_Program* panel = tool->programPanel;
  ASSERT_NE(panel, nullptr);
  // The listing is opened before its rows are counted, and each row must be the command's index, a
  // colon, a tab and the text of FormatCommand.
  Command(ID_TTH_PROGRAM);
  EXPECT_EQ(tool->programShown, 1);
  const TTH_INTERPRETER& in = tool->interpreter;
  ASSERT_EQ(panel->list.GetCount(), in.commands.count);
  for (int i = 0; i < in.commands.count; ++i) {
    CRefString text;
    panel->list.GetText(i, text);
    EXPECT_EQ(std::string(text.c_str()), std::to_string(i) + ":\t" + CTTH_Program::FormatCommand(*in.Command(i)));
  }
  // Expanded, a selected horizontal link shows its dialog with the stems
  // of x (the vertical stems).
  panel->SendMessage(kMsgControlNotify | kTthProgramToggle, 0, 0);
  const int link = FirstOfCode(tool, kTthSingleLinkH);
  ASSERT_GE(link, 0);
  SelectRow(panel, link);
  auto* dialog = dynamic_cast<CTTHC_SingleLink*>(panel->commandDialog);
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->stemCombo.GetCount(), 4);
  CRefString stem;
  dialog->stemCombo.GetLBText(3, stem);
  EXPECT_STREQ(stem.c_str(), "X: 140");
  PanelShot(h, "tth_program.png");

  // The ink is counted before the edit at the same 12 ppem used afterwards. At 1000 units per em,
  // 88 units measure about 1.06 pixels there and 140 units about 1.68, so the change of stem can
  // show as an extra pixel of width.
  tool->Update(12, false, false);
  const int inkBefore = InkOf(tool->raster);
  const std::vector<uint8_t> before = Program();
  // The 140-unit stem for the link.
  dialog->stemCombo.SetCurSel(3);
  panel->SendMessage(kMsgControlNotify | kTthProgramApply, 0, 0);
  h.Run();
  int changed = -1;
  // The commands are searched again for a link on stem 1 instead of trusting the old index,
  // because Apply recompiles the program.
  for (int i = 0; i < in.commands.count; ++i)
    if (in.Command(i)->code == kTthSingleLinkH && in.Command(i)->params[2] == 1) changed = i;
  ASSERT_GE(changed, 0) << "the link takes stem 1";
  EXPECT_NE(Program(), before) << "recompiled into the glyph";
  tool->Update(12, true, false);
  EXPECT_GT(InkOf(tool->raster), inkBefore) << "the raster at 12 ppem shows the wider stem";
  // OK and Cancel of a property dialog change nothing.
  if (auto* now = dynamic_cast<CTTHC_Base*>(panel->commandDialog)) {
    now->OnOK();
    now->OnCancel();
    EXPECT_EQ(panel->commandDialog, now);
  }
  // The Apply was one undo step.
  window->UndoGlyph();
  h.Run();
  EXPECT_EQ(Program(), before);
}

TEST_F(HintingPanelsTest, DeleteAndClearActOnTheCanvasAndUndoBringsTheCommandsBack) {
  TTTOOL* tool = StartOnH();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  HintH();
  CTTH_Program* panel = tool->programPanel;
  ASSERT_NE(panel, nullptr);
  const int count = tool->interpreter.commands.count;
  // More than two commands are needed so that row 1 exists and Clear still has something to remove
  // after the deletion.
  ASSERT_GT(count, 2);
  const std::vector<uint8_t> full = Program();
  SelectRow(panel, 1);
  panel->SendMessage(kMsgControlNotify | kTthProgramDelete, 0, 0);
  h.Run();
  EXPECT_EQ(tool->interpreter.commands.count, count - 1);
  EXPECT_EQ(panel->list.GetCount(), count - 1);
  panel->SendMessage(kMsgControlNotify | kTthProgramClear, 0, 0);
  h.Run();
  EXPECT_EQ(tool->interpreter.commands.count, 0);
  EXPECT_EQ(panel->list.GetCount(), 0);
  // With no rows left the panel's selection must fall back to -1, or a later Delete or Apply would
  // refer to a command that is gone.
  EXPECT_EQ(panel->selection, -1);
  window->UndoGlyph();
  h.Run();
  // The undos run in reverse: the first takes back Clear and the second Delete, giving count - 1
  // and then count commands.
  window->UndoGlyph();
  h.Run();
  // The current tool is asked for again instead of assuming that undo kept the same object.
  tool = dynamic_cast<TTTOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->interpreter.commands.count, count);
  EXPECT_EQ(Program(), full);
  EXPECT_EQ(tool->programPanel->list.GetCount(), count);
}

TEST_F(HintingPanelsTest, AClickOnACommandMarkerSelectsItsRow) {
  TTTOOL* tool = StartOnH();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  HintH();
  const int link = FirstOfCode(tool, kTthSingleLinkV);
  ASSERT_GE(link, 0);
  // The marker is in the canvas pane's coordinates and must be converted to global ones for the
  // mouse. The vertical link on the bar is used, as the tool was left in vertical mode.
  const LONGPOINT m = tool->GetCommandMarker(link);
  const Point at = PaneGlobalPoint(canvas->GetPane(), int(m.x), int(m.y));
  Down(at);
  Up(at);
  h.Run();
  // This test never sends the command that shows the listing, yet it must be showing after the
  // click.
  EXPECT_EQ(tool->programShown, 1);
  EXPECT_EQ(tool->programPanel->selection, link);
  EXPECT_EQ(tool->programPanel->list.GetCurSel(), link);
}

// ---- The autohinting options from the tool's menu --------------------------------------------

TEST_F(HintingPanelsTest, TheToolsMenuOpensTheAutohintingOptions) {
  TTTOOL* tool = StartOnH();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  OPTIONS* o = AfxGetOptions();
  ASSERT_NE(o, nullptr);
  o->TTHHintingOptions = 0x4000 | 0x3B07;
  ModalAnswers answers(h);
  bool shown = false;
  // The dialog exists only while RunMenuCommand waits, so its presence is noted in the callback
  // and checked afterwards.
  answers.Answer("", {kPanelsReturn}, "", 0.2, [&] { shown = OpenDialogOf<CTTH_Autohint>() != nullptr; });
  EXPECT_TRUE(tool->RunMenuCommand(40207));
  EXPECT_TRUE(shown);
  EXPECT_EQ(o->TTHHintingOptions, 0x4000 | 0x3B07) << "bit 14 kept";
}

// ---- The sheet --------------------------------------------------------------------------------

TEST_F(HintingPanelsTest, StemsPageThresholdsAndRemovedStemsRenumberTheLinks) {
  TTTOOL* tool = StartOnH();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  HintH();
  FONT* font = window->GetFont();
  // The two stem links: one on stem 0 (88), one on stem 1 (140).
  std::vector<int> links;
  for (int i = 0; i < tool->interpreter.commands.count; ++i)
    if (tool->interpreter.Command(i)->code == kTthSingleLinkH) links.push_back(i);
  ASSERT_EQ(links.size(), 2u);
  // Both links are set explicitly, so the result does not depend on which stems the drags picked.
  // The edit goes through ChangeProgram so that the program is rebuilt along with the command
  // list.
  tool->ChangeProgram([&] {
    tool->interpreter.Command(links[0])->params[2] = 0;
    tool->interpreter.Command(links[1])->params[2] = 1;
  });
  ModalAnswers answers(h);
  std::vector<std::string> thresholds;
  // This answer sends no key, so the sheet stays open after the callback; the next answer's Return
  // closes it.
  answers.Answer("tth_sheet_stems.png", {}, "", 0.2, [&] {
    CTTH_Sheet* sheet = OpenDialogOf<CTTH_Sheet>();
    ASSERT_NE(sheet, nullptr);
    CTTHPage_Stems& page = sheet->stemsPage;
    // A new horizontal stem: width 100 at 1000 units.
    page.SendMessage(kMsgCommand | 33261u, 0, 0);
    // The thresholds are the sizes at which the width reaches half a pixel more than a whole
    // number. A stem of 100 in 1000 units is 1.5 pixels at 15 ppem, 2.5 at 25, and so on up to 5.5
    // at 55.
    for (int id : {1553, 1554, 1567, 1571, 1573}) thresholds.push_back(page.GetDlgItemText(id).c_str());
    // The vertical stem 0 (88) deleted.
    for (int r = 0; r < page.list.GetItemCount(); ++r)
      if (page.list.GetItemData(r) == 0x8000) {
        page.list.SetItemState(r, kLCLCSelected, kLCLCSelected);
        // The delete command works on currentRow; selecting the item in the list keeps what is
        // shown in line with it. Item data 0x8000 marks vertical stem 0.
        page.currentRow = r;
      }
    page.SendMessage(kMsgCommand | 33257u, 0, 0);
  });
  answers.Answer("", {kPanelsReturn}, "", 0.5);
  answers.Answer("tth_stems_removed_question.png", {kPanelsReturn}, "", 0.8);
  // The sheet's OK (Return), then the removed-stems question's Yes.
  RunHintingSheet(window, font, window);
  h.Run();
  EXPECT_EQ(thresholds, (std::vector<std::string>{"15", "25", "35", "45", "55"}));
  ASSERT_EQ(font->ttInfo.vstem_data.count, 1);
  EXPECT_EQ(font->ttInfo.vstem_data.data[0].width, 140);
  EXPECT_EQ(font->ttInfo.hstem_data.count, 2);
  tool = dynamic_cast<TTTOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  std::vector<int> stems;
  // Collected in program order and then sorted, because only the set of stem numbers matters.
  // Removing stem 0 turns its link to -2 and moves the link on stem 1 down to 0.
  for (int i = 0; i < tool->interpreter.commands.count; ++i)
    if (tool->interpreter.Command(i)->code == kTthSingleLinkH) stems.push_back(tool->interpreter.Command(i)->params[2]);
  std::sort(stems.begin(), stems.end());
  EXPECT_EQ(stems, (std::vector<int>{-2, 0})) << "the 88 link lost its stem, the 140 link follows its stem";
}

TEST_F(HintingPanelsTest, AStemDeletedAndAddedAgainAtItsWidthKeepsItsLinks) {
  TTTOOL* tool = StartOnH();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  HintH();
  FONT* font = window->GetFont();
  const int link = FirstOfCode(tool, kTthSingleLinkH);
  // Ties the first link to the 88 stem, so that there is a known link to follow through the
  // removal and the new stem.
  tool->ChangeProgram([&] { tool->interpreter.Command(link)->params[2] = 0; });
  ModalAnswers answers(h);
  answers.Answer("", {}, "", 0.2, [&] {
    CTTHPage_Stems& page = OpenDialogOf<CTTH_Sheet>()->stemsPage;
    for (int r = 0; r < page.list.GetItemCount(); ++r)
      if (page.list.GetItemData(r) == 0x8000) page.currentRow = r;
    page.SendMessage(kMsgCommand | 33257u, 0, 0);  // 88 gone; 140 is stem 0
    page.SendMessage(kMsgCommand | 33256u, 0, 0);  // a vertical stem, stem 1
    // Setting the text alone is followed by the text-changed message, which makes the page take
    // the new width. Links are matched by width, so 88 must be in place before the sheet is
    // accepted.
    page.SetDlgItemText(1556, "88");
    page.SendMessage(kMsgTextChanged | 1556u, 0, 0);
  });
  answers.Answer("", {kPanelsReturn}, "", 0.5);
  answers.Answer("", {kPanelsReturn}, "", 0.8);
  RunHintingSheet(window, font, window);
  h.Run();
  ASSERT_EQ(font->ttInfo.vstem_data.count, 2);
  EXPECT_EQ(font->ttInfo.vstem_data.data[1].width, 88);
  tool = dynamic_cast<TTTOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  // -9 is neither a stem number nor one of the markers -1 and -2, so a program without a link on a
  // stem fails the check plainly.
  int stem = -9;
  for (int i = 0; i < tool->interpreter.commands.count; ++i)
    if (tool->interpreter.Command(i)->code == kTthSingleLinkH && tool->interpreter.Command(i)->params[2] >= 0)
      stem = tool->interpreter.Command(i)->params[2];
  EXPECT_EQ(stem, 1) << "the link follows the 88 stem to its new index";
}

TEST_F(HintingPanelsTest, DeletingTheBaselineZoneRenumbersOnceWhetherAppliedFirstOrNot) {
  TTTOOL* tool = StartOnH();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  HintH();
  FONT* font = window->GetFont();
  ASSERT_GE(FirstOfCode(tool, kTthAlignBottom), 0) << "the baseline aligns";
  // Zone deltas of the second bottom zone (1) and the second top zone (3).
  font->ttInfo.SetDelta(1, 12, 2);
  font->ttInfo.SetDelta(3, 14, -1);
  std::vector<uint8_t> afterApply;
  std::vector<int> deltasAfterApply;
  // Lists just the zone numbers, sorted, so that the order of the delta records does not affect
  // the comparison.
  auto deltas = [&] {
    std::vector<int> zones;
    for (int i = 0; i < font->ttInfo.zone_deltas.count; ++i) zones.push_back(font->ttInfo.zone_deltas.data[i].zone);
    std::sort(zones.begin(), zones.end());
    return zones;
  };
  ModalAnswers answers(h);
  answers.Answer("", {}, "", 0.2, [&] {
    CTTH_Sheet* sheet = OpenDialogOf<CTTH_Sheet>();
    sheet->SendMessage(0xDDD80000u | 9008u, 0, 0);
    // Tabs count from 0 and pages from 1, so tab 1 is page 2, Zones. The message after SetCurSel
    // is what makes the sheet change its page.
    sheet->tabs.SetCurSel(1);
    sheet->SendMessage(0xDDD80000u | 9008u, 0, 0);
    CTTHPage_Zones& page = sheet->zonesPage;
    page.currentBottomRow = 0;
    page.bottomList.SetItemState(0, kLCLCSelected, kLCLCSelected);
    page.SendMessage(kMsgCommand | 33751u, 0, 0);
    // Apply: the removed-zones question comes (Yes).
    sheet->SendMessage(kMsgControlNotify | 9004u, 0, 0);
  });
  answers.Answer("tth_zones_removed_question.png", {kPanelsReturn}, "", 0.4, [&] {});
  // By now Apply has stored its changes, and the state is recorded before Return closes the sheet.
  // If OK repeated the renumbering, the deltas at 0 and 2 would be shifted a second time and
  // differ from these copies.
  answers.Answer("tth_sheet_zones.png", {kPanelsReturn}, "", 0.8, [&] {
    afterApply = Program();
    deltasAfterApply = deltas();
  });
  RunHintingSheet(window, font, window);
  h.Run();
  EXPECT_EQ(font->ttInfo.bottom_zones.count, 1);
  EXPECT_EQ(deltasAfterApply, (std::vector<int>{0, 2})) << "zone 1 became 0, zone 3 became 2";
  EXPECT_EQ(deltas(), deltasAfterApply) << "OK after Apply renumbers nothing again";
  EXPECT_EQ(Program(), afterApply);
  tool = dynamic_cast<TTTOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  EXPECT_LT(FirstOfCode(tool, kTthAlignBottom), 0) << "no align is left on the removed zone";
  EXPECT_EQ(CTTH_Sheet::lastSheetPage, 2) << "closed on the Zones page";
}

// A name of 70 bytes of two-byte characters keeps 31 of them (62 bytes)
// in a 64-byte record: the 63rd byte would split a character.
TEST(HintSheetNames, NamesAreCutAtACharacterBoundary) {
  std::string name;
  for (int i = 0; i < 35; ++i) name += "\xC3\xA9";
  char field[64];
  // Filled with a non-zero byte so that the end of the string must be written by the call and
  // cannot come from cleared memory.
  std::memset(field, 'x', sizeof field);
  TthCopyName(field, sizeof field, name.c_str());
  EXPECT_EQ(std::strlen(field), 62u);
  EXPECT_EQ(std::string(field), name.substr(0, 62));
  // A short name over the longer one shows that the terminator is written right after it, with the
  // old bytes behind it unseen.
  TthCopyName(field, sizeof field, "t: 0");
  EXPECT_STREQ(field, "t: 0");
}

TEST(HintSheetBlues, ExportWritesAtMostFourteenBlueValuesAndTenOtherBlues) {
  const struct {
    int tops, bottoms;
    // Each zone gives two values. The first bottom zone goes with the top zones into the blue
    // values, which hold seven pairs; the remaining bottom zones go into the other blues, which
    // hold five. With 8 tops and 1 bottom, one pair plus six make 14; with 7 bottoms, one pair is
    // followed by five others, and the seventh zone is dropped.
    int blues, others;
  } rows[] = {{8, 1, 14, 0}, {0, 7, 2, 10}, {2, 2, 6, 2}};
  for (const auto& row : rows) {
    FONT font(1);
    // The page is used without a window: it exports from its own ttInfo into the font it is
    // pointed at, so both are filled by hand.
    CTTHPage_Zones page;
    page.font = &font;
    for (int i = 0; i < row.tops; ++i) *page.ttInfo.top_zones.GetAt(i) = TTZONE(500 + 20 * i, 510 + 20 * i);
    for (int i = 0; i < row.bottoms; ++i) {
      TTZONE* z = page.ttInfo.bottom_zones.GetAt(i);
      z->Clear();
      z->position = int16_t(-20 * i);
      z->height = 10;
    }
    page.ExportToBlueValues();
    EXPECT_EQ(font.info.blue_values_num, row.blues) << row.tops << " " << row.bottoms;
    EXPECT_EQ(font.info.other_blues_num, row.others) << row.tops << " " << row.bottoms;
    const MASTERRECORD& m = font.masters.masters[0];
    if (row.bottoms > 0) {
      // The bottom zone at position 0 with height 10 is written lower edge first, -10 and then 0.
      EXPECT_EQ(m.blue_values[0], -10);
      EXPECT_EQ(m.blue_values[1], 0);
    }
    if (row.tops == 8) {
      EXPECT_EQ(m.blue_values[13], 510 + 20 * 5) << "the sixth top zone is the last";
    }
    if (row.bottoms == 7) {
      EXPECT_EQ(m.other_blues[9], -100) << "the sixth bottom zone is the last";
    }
  }
}

TEST_F(HintingPanelsTest, GeneralPageShowsTheCutInInSixteenthsAndKeepsAnUntouchedValue) {
  TTTOOL* tool = StartOnH();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  FONT* font = window->GetFont();
  // The stored value is in 64ths and the field shows whole 16ths, so it is divided by 4 and cut:
  // 70 shows as 17. Writing 17 back would give 68, which is why an untouched field must leave 70
  // alone. A typed 18 is stored as 72.
  const struct {
    int stored;
    const char* typed;  // null: the page is left alone
    int shown, after;
  } rows[] = {{70, nullptr, 17, 70}, {68, "17", 17, 68}, {70, "18", 17, 72}};
  for (const auto& row : rows) {
    font->ttInfo.cvt_cut_in = uint16_t(row.stored);
    std::string shown;
    ModalAnswers answers(h);
    answers.Answer("tth_sheet_general.png", {kPanelsReturn}, "", 0.2, [&] {
      CTTH_Sheet* sheet = OpenDialogOf<CTTH_Sheet>();
      sheet->SetActivePage(3);
      shown = sheet->generalPage.GetDlgItemText(1574).c_str();
      if (row.typed) sheet->generalPage.SetDlgItemText(1574, row.typed);
    });
    RunHintingSheet(window, font, window);
    h.Run();
    EXPECT_EQ(shown, std::to_string(row.shown)) << row.stored;
    EXPECT_EQ(font->ttInfo.cvt_cut_in, row.after) << row.stored;
  }
  // The zone size from the first bottom zone: 1000 / (2 x 15) gives 34; a
  // zone of width 0 leaves the field.
  for (const auto& [width, want] : {std::pair{15, "34"}, std::pair{0, "48"}}) {
    font->ttInfo.bottom_zones.data[0].height = int16_t(width);
    font->ttInfo.zoneppm = 48;
    std::string got;
    ModalAnswers answers(h);
    // Escape closes the sheet, so the computed value has to be read from the field in the
    // callback.
    answers.Answer("", {kPanelsEscape}, "", 0.2, [&] {
      CTTHPage_General& page = OpenDialogOf<CTTH_Sheet>()->generalPage;
      page.SendMessage(kMsgControlNotify | 2281u, 0, 0);
      got = page.GetDlgItemText(1575).c_str();
    });
    RunHintingSheet(window, font, window);
    h.Run();
    EXPECT_EQ(got, want) << width;
  }
}

TEST_F(HintingPanelsTest, TheOptionsPanelsStemsButtonOpensTheSheetOnTheToolsFont) {
  TTTOOL* tool = StartOnH();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  ASSERT_NE(tool->optionsPanel, nullptr);
  // Starts as null, so the final comparison also fails if the button opened no sheet.
  FONT* seen = nullptr;
  ModalAnswers answers(h);
  answers.Answer("", {kPanelsEscape}, "", 0.2, [&] {
    if (CTTH_Sheet* sheet = OpenDialogOf<CTTH_Sheet>()) seen = sheet->stemsPage.font;
  });
  tool->optionsPanel->SendMessage(kMsgControlNotify | 1556u, 0, 0);
  h.Run();
  EXPECT_EQ(seen, window->GetFont());
}

TEST_F(HintingPanelsTest, TheSheetReopensOnItsLastPageWithItsTabInStep) {
  TTTOOL* tool = StartOnH();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  FONT* font = window->GetFont();
  int firstPage = 0, tab = -1, page = 0;
  Rect firstPlace{}, place{};
  {
    ModalAnswers answers(h);
    answers.Answer("", {kPanelsEscape}, "", 0.2, [&] {
      CTTH_Sheet* sheet = OpenDialogOf<CTTH_Sheet>();
      firstPage = sheet->GetActiveIndex();
      // Tab 2 is the third page. The page is changed through the tab and its message, as a click
      // would do, so that the second opening can be checked for both page and tab.
      sheet->tabs.SetCurSel(2);
      sheet->SendMessage(0xDDD80000u | 9008u, 0, 0);
      sheet->SetWindowPos(120, 90, 0, 0, 2);
      // The place is read back instead of being taken as 120, 90, so the comparison rests on where
      // the window really ended up.
      sheet->GetWindowRect(&firstPlace);
    });
    RunHintingSheet(window, font, window);
    h.Run();
  }
  {
    ModalAnswers answers(h);
    answers.Answer("tth_sheet_reopened.png", {kPanelsEscape}, "", 0.2, [&] {
      CTTH_Sheet* sheet = OpenDialogOf<CTTH_Sheet>();
      page = sheet->GetActiveIndex();
      tab = sheet->tabs.GetCurSel();
      sheet->GetWindowRect(&place);
    });
    RunHintingSheet(window, font, window);
    h.Run();
  }
  EXPECT_EQ(firstPage, 1) << "Stems first";
  EXPECT_EQ(page, 3);
  EXPECT_EQ(tab, 2) << "the tabs show the page the sheet opened on";
  EXPECT_EQ(place.left, firstPlace.left);
  EXPECT_EQ(place.top, firstPlace.top);
}

// The listing's frame grows and shrinks in height only, its list taking
// the difference; the next tool opens it at the height it had, and More
// keeps the list's height.
TEST_F(HintingPanelsTest, TheListingsFrameIsMadeTallerByItsGrowBoxAndOpensAtThatHeight) {
  TTTOOL* tool = StartOnH();
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  Command(ID_TTH_PROGRAM);
  CTTFrame* frame = tool->programFrame;
  ASSERT_NE(frame, nullptr);
  LPane* list = tool->programPanel->FindChildPane(1524);
  LPane* clear = tool->programPanel->FindChildPane(int32_t(kTthProgramClear));
  ASSERT_TRUE(list && clear);
  Rect before{}, content{};
  frame->GetWindowRect(&before);
  GetWindowBounds(frame->GetWindow()->GetMacWindow(), kWindowContentRgn, &content);
  SDimension16 listBefore;
  list->GetFrameSize(listBefore);
  // Measured inside the parent pane, so the value changes only if the panel's own layout moves the
  // button.
  const int32_t clearTop = clear->GetFrameLocationInSuper().v;
  // The grow box in the content's bottom-right corner, dragged down and
  // to the right.
  const Point grow{int16_t(content.bottom - 5), int16_t(content.right - 5)};
  Down(grow);
  // A Point holds the vertical value first. The drag passes a halfway position and ends 120 down
  // and 80 to the right; the height must follow the 120 while the 80 is ignored.
  Move(Point{int16_t(grow.v + 60), int16_t(grow.h + 40)});
  Up(Point{int16_t(grow.v + 120), int16_t(grow.h + 80)});
  h.Run();
  Rect after{};
  frame->GetWindowRect(&after);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 120);
  EXPECT_EQ(after.right - after.left, before.right - before.left) << "the width stays";
  SDimension16 listAfter;
  list->GetFrameSize(listAfter);
  EXPECT_EQ(listAfter.height, listBefore.height + 120);
  EXPECT_EQ(clear->GetFrameLocationInSuper().v, clearTop + 120) << "the buttons stay under the list";
  PanelShot(h, "tth_program_taller.png");
  // More shows the property area below; the list keeps its height.
  tool->programPanel->SendMessage(kMsgControlNotify | kTthProgramToggle, 0, 0);
  h.Run();
  list->GetFrameSize(listAfter);
  EXPECT_EQ(listAfter.height, listBefore.height + 120);
  Rect expanded{};
  // The expanded height is kept only to show that the remembered one is smaller: the area is
  // closed again before the tool ends, so the stored height is that of the closed panel.
  frame->GetWindowRect(&expanded);
  tool->programPanel->SendMessage(kMsgControlNotify | kTthProgramToggle, 0, 0);
  h.Run();
  // The tool ends and starts again: the listing opens at its height.
  Command(32831);
  EXPECT_EQ(h.app->GetProfileStore().GetInt("General", "TTH_ProgramHeight", -1), after.bottom - after.top);
  // (The glyph is quadratic now: no question this time.)
  Command(32831);
  tool = dynamic_cast<TTTOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  Rect reopened{};
  tool->programFrame->GetWindowRect(&reopened);
  EXPECT_EQ(reopened.bottom - reopened.top, after.bottom - after.top);
  EXPECT_GT(expanded.bottom - expanded.top, after.bottom - after.top);
}

// ---- The hint-replacement options panel -------------------------------------------------------

TEST_F(HintingPanelsTest, TheHintReplacementPanelShowsTheRasterMagnified) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no NimbusSans";
  Command(32822);
  auto* tool = dynamic_cast<HINTREPLACETOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  ASSERT_NE(tool->optionsPanel, nullptr);
  CHR_Options* panel = OpenDialogOf<CHR_Options>();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->raster.image.HasContent());
  panel->SendMessage(kMsgControlNotify | 2233u, 0, 0);
  EXPECT_EQ(panel->raster.zoom, 6);
  PanelShot(h, "hr_options.png");
  // The first set pixel of the raster: a 6 x 6 square of ink on white.
  const IMAGE& image = panel->raster.image;
  int px = -1, py = -1;
  // Finds the first pair of set pixels side by side, row by row; the tests of px in both loop
  // conditions end the search at once. py is set together with px.
  for (int y = 0; y < image.height && px < 0; ++y)
    for (int x = 0; x < image.width && px < 0; ++x)
      if (image.GetPixel(x, y) && image.GetPixel(x + 1, y)) px = x, py = y;
  ASSERT_GE(px, 0);
  Rect client;
  panel->raster.GetClientRect(&client);
  // The enlarged image is centred in the pane, so half of the space left over at 6 screen pixels
  // per image pixel comes before it.
  const int left = client.left + (client.right - client.left - image.width * 6) / 2;
  const int top = client.top + (client.bottom - client.top - image.height * 6) / 2;
  const Point origin = PaneGlobalPoint(panel->raster.GetPane(), left + px * 6, top + py * 6);
  h.Run();
  // Offsets 0 and 5 are the first and last pixel of the 6 x 6 square along its diagonal. The mask
  // drops the top byte, leaving the colour to compare with black.
  for (int d : {0, 5}) EXPECT_EQ(h.PixelAt(origin.h + d, origin.v + d) & 0xFFFFFF, 0u) << d;
  // The search wanted two pixels in a row, so a single set pixel could still lie above this one.
  // The check for white is made only where the pixel above is clear or there is no row above.
  if (py == 0 || !image.GetPixel(px, py - 1)) {
    EXPECT_NE(h.PixelAt(origin.h, origin.v - 1) & 0xFFFFFF, 0u) << "white above the square";
  }
  // A typed size reaches the tool; Escape changes nothing; Return ends it.
  panel->sizeCombo.SetWindowText("20");
  // The message stands for the typing: it is what carries the new text from the combo box to the
  // tool's ppem.
  panel->SendMessage(kMsgTextChanged | 2234u, 0, 0);
  h.Run();
  EXPECT_EQ(tool->ppem, 20);
  panel->OnCancel();
  h.Run();
  EXPECT_EQ(canvas->currentTool, tool);
  panel->OnOK();
  h.Run();
  // Only the pointers are compared, as the tool may no longer exist once Return has ended it.
  EXPECT_NE(dynamic_cast<HINTREPLACETOOL*>(canvas->currentTool), tool);
}

}  // namespace
