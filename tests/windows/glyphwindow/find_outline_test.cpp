// Find Outline in the glyph window over the program's main frame: nodes
// copied from Nimbus Sans "n" are found in a shifted copy in the next
// glyph (F3 opens the dialog), replaced there as one undo step, and Mark
// All marks the glyphs that still hold them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/clipboard.h"
#include "framework/dialogs.h"
#include "geometry/contours/outline_search.h"
#include "model/font/undo_history.h"
#include "support/edit_tool_window.h"
#include "support/modal_answers.h"
#include "support/outline_text.h"
#include "windows/glyphwindow/find_outline_dlg.h"
#include "windows/glyphwindow/glyph_clipboard.h"

namespace {

constexpr uint16_t kFindOutlineKeyF3 = 99;

CFindDialog* FrontFindOutlineDialog() {
  for (auto it = AfxOpenDialogs().rbegin(); it != AfxOpenDialogs().rend(); ++it)
    if (auto* d = dynamic_cast<CFindDialog*>(*it)) return d;
  return nullptr;
}

std::string FindOutlineSelection(const CONTOUR& c) {
  std::string out;
  for (int i = 0; i < c.nodeCount; ++i) out += c.GetNode(i)->IsSelected() ? '*' : '.';
  return out;
}

class FindOutline : public EditToolWindow {
 protected:
  ModalAnswers answers{h};
};

TEST_F(FindOutline, APatternCopiedFromNIsFoundInAShiftedCopyReplacedAndMarked) {
  if (!OpenGlyph("n")) GTEST_SKIP() << "no Nimbus Sans";
  FONT* font = window->GetFont();
  const int32_t n = canvas->glyphIndex;
  ASSERT_LT(n + 1, font->GlyphCount());
  // The next glyph becomes n moved by (300, -40).
  GLYPH* next = font->GetGlyph(n + 1);
  ASSERT_NE(next, nullptr);
  next->FreeNodes();
  next->CopyNodes(glyph);
  next->UnselectAll();
  next->ShiftNodes(-1, PackShortPoint(300, -40), 0, -1);
  next->InvalidateCaches();
  // Three nodes around n's first curve, copied.
  int first = -1;
  for (int i = 2; i + 1 < glyph->nodeCount && first < 0; ++i)
    if (glyph->GetNode(i)->Type() == nCURVE) first = i - 1;
  ASSERT_GE(first, 1);
  glyph->UnselectAll();
  for (int i = first; i < first + 3; ++i) glyph->GetNode(i)->SetSelected(true);
  ASSERT_EQ(GlyphCopyNodes(window), 1);
  const std::unique_ptr<CONTOUR> copied = ClipboardOutline(1);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->nodeCount, 3);
  // A fragment of other masters is not taken.
  EXPECT_EQ(ClipboardOutline(2), nullptr);
  // n's own selection (its last node) is no run to search for, and the
  // search in n starts after it.
  glyph->UnselectAll();
  glyph->GetNode(glyph->nodeCount - 1)->SetSelected(true);
  if (font->undo) font->undo->Clear();

  std::string before, found;
  int32_t shown = -1, patternNodes = 0;
  window->SelectWindow();
  h.Run();
  answers.Answer("find-outline.png", {}, "", 0.3, [&] {
    CFindDialog* d = FrontFindOutlineDialog();
    ASSERT_NE(d, nullptr);
    d->SendMessage(kMsgControlNotify | uint32_t(CFindDialog::kPastePattern), 0, 0);
    patternNodes = d->Pattern()->nodeCount;
    before = FindOutlineSelection(*next);
    d->OnFindNext();
    shown = canvas->glyphIndex;
    found = FindOutlineSelection(*canvas->glyph);
    CONTOUR peak(1);
    ReadOutline(peak, "M 0 0 L 50 -20 L 100 0 L 150 -20");
    d->SetReplacement(&peak);
    d->SendMessage(kMsgControlNotify | uint32_t(CFindDialog::kReplace), 0, 0);
    d->SendMessage(kMsgControlNotify | uint32_t(CFindDialog::kMarkAll), 0, 0);
  });
  h.Key(kFindOutlineKeyF3);
  h.Run();
  EXPECT_EQ(patternNodes, 3);
  EXPECT_EQ(before.find('*'), std::string::npos);
  EXPECT_EQ(shown, n + 1);
  EXPECT_EQ(found.find('*'), size_t(first));
  EXPECT_EQ(found.rfind('*'), size_t(first + 2));
  // The run of three became the replacement's four nodes, anchored where
  // the run began, as one undo step of that glyph.
  EXPECT_EQ(next->nodeCount, glyph->nodeCount + 1);
  EXPECT_EQ(next->GetNode(first)->X(0, 0, 1), glyph->GetNode(first)->X(0, 0, 1) + 300);
  EXPECT_EQ(next->GetNode(first + 1)->X(0, 0, 1), next->GetNode(first)->X(0, 0, 1) + 50);
  ASSERT_NE(font->undo, nullptr);
  EXPECT_NE(font->undo->CanUndo(n + 1), 0);
  EXPECT_EQ(font->undo->CanUndo(n), 0);
  // n still holds the pattern and is marked; the replaced glyph is not.
  EXPECT_EQ(glyph->mark, kOutlineSearchMark);
  EXPECT_NE(next->mark, kOutlineSearchMark);
  EXPECT_EQ(FrontFindOutlineDialog(), nullptr);
}

// Node records on the clipboard come from anywhere: counts beyond the
// bytes there, or records that do not start with a move, give no outline.
TEST_F(FindOutline, DamagedClipboardNodesGiveNoPattern) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"nothing", {}},
      {"a count far beyond the data", {1, 0x7F, 0xFF, 0xFF, 0x7F, 0x7F, 0xFF, 0xFF, 0x7F, 1, 2}},
      {"a declared size beyond the data", {1, 0x7F, 0xFF, 0xFF, 0x7F, 2, 1, 0, 0}},
      {"no layers", {0, 8, 1, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OpenClipboard(false));
    EmptyClipboard();
    SetClipboardBytes(false, ClipFormat(uint32_t(kNodeSelectionFlavor)), c.bytes.data(), c.bytes.size());
    CloseClipboard();
    EXPECT_EQ(ClipboardOutline(1), nullptr);
  }
}

}  // namespace
