// The Properties panel over the program's main frame and a DejaVu Sans
// glyph window: the element a tool makes current picks, fills and shows
// the page; values typed into the page and confirmed with Return change
// the glyph with one undo step and a modified mark, unchanged values with
// none; Escape hides the panel and gives the canvas the keyboard.
#include "windows/glyphwindow/properties/property_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "controls/spin_box.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_commander.h"
#include "support/glyph_window_frame.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/properties/glyph_page.h"
#include "windows/glyphwindow/properties/node_page.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kElement = 0x90000400;
constexpr uint16_t kReturnKey = 36, kEscapeKey = 53;

class PropertiesPanel : public GlyphWindowTestWith<FMAIN> {
 protected:
  void SetUp() override {
    GlyphWindowTestWith<FMAIN>::SetUp();
    RegisterPropertyPanel();
  }
  FGEDIT* Open(const char* name) {
    FGEDIT* window = this->OpenDejaVuGlyph(name);
    if (window) window->GetFont()->undo->Clear();
    return window;
  }
  CPropertyFrame* Frame() { return dynamic_cast<CPropertyFrame*>(frame->Panel(FMAIN::FramePanel::kProperties)); }
  CParentProperty* Shown() {
    CPropertyFrame* f = Frame();
    return f && f->panel ? f->panel->current : nullptr;
  }
  // Makes element (kind, value) current as a tool does, and lets the
  // panel follow.
  void Choose(int32_t kind, intptr_t value) {
    frame->SendMessage(kElement, WPARAM(kind), value);
    h.Run();
  }
  // Types `text` over what field `id` of the shown page holds.
  void TypeInto(int32_t id, const std::string& text) {
    CParentProperty* page = Shown();
    ASSERT_NE(page, nullptr);
    LPane* pane = page->FindChildPane(id);
    ASSERT_NE(pane, nullptr) << id;
    LEditText* field = dynamic_cast<LEditText*>(pane);
    if (auto* spin = dynamic_cast<CMESpinBox*>(pane)) field = spin->GetField();
    ASSERT_NE(field, nullptr) << id;
    LCommander::SwitchTarget(field);
    field->SelectAll();
    h.Type(text);
    h.Run();
  }
  std::string FieldText(int32_t id) {
    LPane* pane = Shown() ? Shown()->FindChildPane(id) : nullptr;
    if (auto* spin = dynamic_cast<CMESpinBox*>(pane)) return spin->GetField()->GetText();
    return pane ? pane->GetText() : "";
  }
  void Press(uint16_t key) {
    h.Key(key);
    h.Run();
  }
  void ClickItem(int32_t id) {
    LPane* pane = Shown() ? Shown()->FindChildPane(id) : nullptr;
    ASSERT_NE(pane, nullptr) << id;
    const Point p = PaneGlobalPoint(pane, 5, 5);
    h.Click(p.h, p.v);
    h.Run();
  }
  int32_t Steps(FGEDIT* window) { return window->GetFont()->undo->count; }
  // The screen as it is now, into the folder VX_PROPERTY_SHOTS names (when
  // it is set), to look at a page.
  void Shot(const std::string& name) {
    const char* folder = std::getenv("VX_PROPERTY_SHOTS");
    if (!folder || !*folder) return;
    h.Run();
    h.screen->Screenshot((fs::path(folder) / name).string());
  }
};

TEST_F(PropertiesPanel, ANodeTypedAbsoluteAndRelativeMovesWithOneUndoStepEach) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("H");
  ASSERT_NE(window, nullptr);
  GLYPH* g = window->canvas->glyph;
  ASSERT_GE(g->nodeCount, 4);
  EXPECT_EQ(Frame(), nullptr);
  Choose(1, 2);
  ASSERT_NE(Frame(), nullptr);
  EXPECT_TRUE(Frame()->IsWindowVisible());
  ASSERT_NE(dynamic_cast<CNodeProp*>(Shown()), nullptr);
  const NODE* n = g->GetNode(2);
  const int x = n->X(0, 0, 1), y = n->Y(0, 0, 1);
  EXPECT_EQ(FieldText(1141), std::to_string(x));
  EXPECT_EQ(FieldText(1142), std::to_string(y));
  Shot("node-page.png");

  // Absolute.
  TypeInto(1141, std::to_string(x + 15));
  Press(kReturnKey);
  EXPECT_EQ(g->GetNode(2)->X(0, 0, 1), x + 15);
  EXPECT_EQ(g->GetNode(2)->Y(0, 0, 1), y);
  EXPECT_EQ(Steps(window), 1);
  EXPECT_NE(window->GetFont()->modified, 0);
  // The canvas took the keyboard back; Return again changes nothing.
  Choose(1, 2);
  Press(kReturnKey);
  EXPECT_EQ(Steps(window), 1);

  // Relative to the previous node: the field shows the difference, and a
  // typed difference lands on the previous node's point plus it.
  const NODE* p = g->GetNode(1);
  ClickItem(1169);
  EXPECT_EQ(FieldText(1141), std::to_string(x + 15 - p->X(0, 0, 1)));
  TypeInto(1142, "-7");
  Press(kReturnKey);
  EXPECT_EQ(g->GetNode(2)->Y(0, 0, 1), p->Y(0, 0, 1) - 7);
  EXPECT_EQ(g->GetNode(2)->X(0, 0, 1), x + 15);
  EXPECT_EQ(Steps(window), 2);
  // Typed values are kept within the page's range.
  Choose(1, 2);
  TypeInto(1141, "99999");
  Press(kReturnKey);
  EXPECT_EQ(g->GetNode(2)->X(0, 0, 1), 10000);
}

TEST_F(PropertiesPanel, StepsWrapAroundTheGlyphAndEscapeHidesThePanel) {
  if (!fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  FGEDIT* window = Open("O");
  ASSERT_NE(window, nullptr);
  GLYPH* g = window->canvas->glyph;
  Choose(1, 0);
  ClickItem(1704);
  EXPECT_EQ(g->secondNode, g->nodeCount - 1);
  EXPECT_EQ(g->secondKind, 1);
  const NODE* last = g->GetNode(g->nodeCount - 1);
  EXPECT_EQ(FieldText(1141), std::to_string(last->X(0, 0, 1)));
  ClickItem(1705);
  EXPECT_EQ(g->secondNode, 0);
  EXPECT_EQ(Steps(window), 0);

  // A kind without a page hides the panel; the next element brings it back.
  Choose(18, 0);
  EXPECT_FALSE(Frame()->IsWindowVisible());
  Choose(1, 3);
  EXPECT_TRUE(Frame()->IsWindowVisible());
  TypeInto(1141, "5");
  Press(kEscapeKey);
  EXPECT_FALSE(Frame()->IsWindowVisible());
  ASSERT_NE(window->canvas->GetCommander(), nullptr);
  EXPECT_TRUE(window->canvas->GetCommander()->IsTarget());
  EXPECT_EQ(Steps(window), 0);
}

}  // namespace
