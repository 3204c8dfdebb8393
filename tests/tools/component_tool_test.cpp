// The component tool on a composite "Aacute" of three components, driven
// by injected mouse input and keys: moves, corner resizes, nudges, the
// make-first command with its node renumbering, and copies to the
// clipboard.
#include "tools/component_tool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/pack_stream.h"
#include "framework/clipboard.h"
#include "model/glyph/glyph_stream.h"
#include "model/glyph/seac_data.h"
#include "support/link_commands.h"
#include "support/outline_builder.h"
#include "support/rect_glyph.h"
#include "support/subtool_fixture.h"
#include "tools/edit_tool.h"

namespace {

// "Aacute" (glyph 0, no nodes of its own) of "A" (4 nodes), "acute" (4)
// and "ring" (8), shifted (0, 0), (50, 0) and (100, 0).
class ComponentTool : public SubToolTest {
 protected:
  bool OpenAacute() {
    GLYPH* aacute = MakeGlyph("Aacute", {}, 600);
    aacute->components = new EXARRAY<SEACDATA>;
    for (int i = 1; i <= 3; ++i) {
      SEACDATA* c = aacute->components->GetAt(aacute->components->count);
      c->Clear();
      c->index = i;
      c->shift[0] = PackShortPoint(int16_t(50 * (i - 1)), 0);
    }
    GLYPH* ring = RectGlyph("ring", 250, 900, 350, 1000);
    AddRect(*ring, 270, 920, 330, 980);
    return OpenAll({aacute, RectGlyph("A", 100, 0, 500, 700), RectGlyph("acute", 250, 750, 350, 850), ring});
  }
  const SEACDATA& Component(int i) const { return Glyph()->components->data[i]; }
  SEACTOOL* Tool() const { return dynamic_cast<SEACTOOL*>(canvas->currentTool); }
  // The edit tool as the canvas's tool, as the window has it.
  void WithEditTool() {
    canvas->DestroyTools();
    canvas->SetCurrentTool(MakeTool(ToolMakerKind::kEdit, canvas, nullptr));
    h.Run();
  }
  void Command(uint32_t id) {
    window->SendMessage(kMsgCommand | id, 0, 0);
    h.Run();
  }
  double Unit() const { return std::abs(1.0 / canvas->viewMap.scaleX); }
};

TEST_F(ComponentTool, APressOnAComponentMovesItAndACornerDraggedAcrossMirrorsIt) {
  ASSERT_TRUE(OpenAacute());
  WithEditTool();
  // The left edge of "A": the edit tool hands the press to the component
  // tool, which drags at once.
  MoveTo(100, 350);
  Press(100, 350);
  SEACTOOL* tool = Tool();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->selection, std::vector<int32_t>{0});
  EXPECT_EQ(tool->kind, kToolKindComponent);
  DragTo(160, 290);
  EXPECT_NEAR(PackedX(Component(0).shift[0]), 60, Unit());
  EXPECT_NEAR(PackedY(Component(0).shift[0]), -60, Unit());
  EXPECT_EQ(Component(0).scale[0][0], 1.0);
  EXPECT_EQ(Tool(), tool) << "the tool stays for the next gesture";
  EXPECT_EQ(tool->state, SEACTOOL::kIdle);
  EXPECT_EQ(font->undo->count, 1) << "one gesture, one undo step";

  // The upper right corner dragged across the left edge, in two steps:
  // the component flips and keeps following the mouse.
  const int32_t right = tool->box.x1, top = tool->box.y1, left = tool->box.x0;
  MoveTo(right, top);
  Press(right, top);
  EXPECT_EQ(tool->state, SEACTOOL::kCorner11);
  MoveTo(left - 100, top + 20);
  MoveTo(left - 200, top);
  Release(left - 200, top);
  EXPECT_NEAR(Component(0).scale[0][0], -0.5, 2 * Unit() / 400);
  EXPECT_NEAR(Component(0).scale[0][1], 1.0, 2 * Unit() / 700);
  EXPECT_LT(tool->box.x0, tool->box.x1) << "ordered again after the release";
  EXPECT_NEAR(tool->box.x0, left - 200, Unit());
  EXPECT_NEAR(tool->box.x1, left, Unit());

  // A click on empty canvas ends the tool; the edit tool resumes.
  MoveTo(-400, -300);
  Press(-400, -300);
  Release(-400, -300);
  EXPECT_TRUE(canvas->currentTool && canvas->currentTool->isEditTool);
}

TEST_F(ComponentTool, ARubberBandAndShiftClicksChooseComponents) {
  ASSERT_TRUE(OpenAacute());
  SEACTOOL* tool = Install(new SEACTOOL(canvas, owner, {0}));
  // From empty canvas, a rectangle over "acute" and "ring" (both shifted
  // right) selects them, the first current.
  MoveTo(800, 980);
  Press(800, 980);
  MoveTo(650, 900);
  MoveTo(280, 740);
  Release(280, 740);
  EXPECT_EQ(canvas->currentTool, tool);
  EXPECT_EQ(tool->selection, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(tool->current, 1);
  // Shift-click on a selected one among others makes it current and last;
  // on "A" adds it.
  MoveTo(350, 950);
  Press(350, 950, 1, kToolShiftKey);
  Release(350, 950, 1, kToolShiftKey);
  EXPECT_EQ(tool->selection, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(tool->current, 2);
  MoveTo(100, 350);
  Press(100, 350, 1, kToolShiftKey);
  Release(100, 350, 1, kToolShiftKey);
  EXPECT_EQ(tool->selection, (std::vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(Component(1).shift[0], PackShortPoint(50, 0)) << "clicks move nothing";
}

TEST_F(ComponentTool, ArrowKeysNudgeBySteps) {
  ASSERT_TRUE(OpenAacute());
  SEACTOOL* tool = Install(new SEACTOOL(canvas, owner, {1}));
  struct Case {
    uint16_t key;
    uint32_t modifiers;
    uint32_t repeat;
    int dx, dy;
  } cases[] = {
      {124, kToolShiftKey, 3, 30, 0},     // Shift-Right, repeated three times
      {123, 0, 0, -1, 0},                 // Left
      {126, kToolCommandKey, 1, 0, 100},  // Command-Up
      {125, 0, 2, 0, -2},                 // Down, repeated twice
  };
  for (const Case& c : cases) {
    const uint32_t before = Component(1).shift[0];
    canvas->SendMessage(WM_KEYDOWN, c.key, LPARAM((c.modifiers << 16) | c.repeat));
    canvas->SendMessage(WM_KEYUP, c.key, LPARAM(c.modifiers << 16));
    h.Run();
    EXPECT_EQ(PackedX(Component(1).shift[0]) - PackedX(before), c.dx) << c.key;
    EXPECT_EQ(PackedY(Component(1).shift[0]) - PackedY(before), c.dy) << c.key;
  }
  EXPECT_EQ(Component(0).shift[0], 0u) << "only the selected component moves";
  EXPECT_EQ(font->undo->count, 4) << "one undo step a key";
  // Tab goes on to the next component.
  canvas->SendMessage(WM_KEYDOWN, 48, 0);
  EXPECT_EQ(tool->selection, std::vector<int32_t>{2});
}

TEST_F(ComponentTool, MakeFirstSwapsTheComponentsAndRenumbersTrueTypeReferences) {
  ASSERT_TRUE(OpenAacute());
  // Nodes 0-3 are "A", 4-7 "acute", 8-15 "ring".
  const std::vector<uint8_t> links = LinkCommands({{0, 3}, {5, 6}, {9, 14}});
  Glyph()->SetInstructions(links.data(), int(links.size()));
  SEACTOOL* tool = Install(new SEACTOOL(canvas, owner, {2}));
  bool enabled = false, checked = true;
  tool->GetOptionState(ID_SEACMENU_MAKEFIRST, &enabled, &checked);
  EXPECT_TRUE(enabled);
  Command(ID_SEACMENU_MAKEFIRST);
  ASSERT_EQ(Glyph()->components->count, 3);
  EXPECT_EQ(Component(0).index, 3);
  EXPECT_EQ(Component(1).index, 2) << "a swap, not a rotation";
  EXPECT_EQ(Component(2).index, 1);
  EXPECT_EQ(Component(0).shift[0], PackShortPoint(100, 0));
  // Now "ring" is 0-7, "acute" 8-11 and "A" 12-15.
  const std::vector<std::pair<int, int>> expected = {{12, 15}, {9, 10}, {1, 6}};
  EXPECT_EQ(ReadLinkCommands(*Glyph()), expected);
  EXPECT_EQ(tool->selection, std::vector<int32_t>{0});
  tool->GetOptionState(ID_SEACMENU_MAKEFIRST, &enabled, &checked);
  EXPECT_FALSE(enabled) << "the first component cannot be made first";
}

// The header numbers of a component block and the names it holds.
struct ComponentBlock {
  std::vector<int32_t> header;
  std::vector<std::string> names;
  std::vector<int32_t> bases;
  std::vector<int32_t> nodeCounts;
};
ComponentBlock ReadComponentBlock(uint32_t flavour, bool counted) {
  ComponentBlock out;
  EXPECT_TRUE(OpenClipboard(false));
  HGLOBAL data = GetClipboardData(false, ClipFormat(flavour));
  CloseClipboard();
  if (!data) return out;
  PACKSTREAM s;
  s.Attach(GlobalLock(data), int32_t(GlobalSize(data)));
  for (int i = 0; i < (counted ? 5 : 4); ++i) out.header.push_back(s.ReadNumber());
  const int32_t n = counted ? out.header[4] : 1, layers = out.header[3];
  for (int32_t i = 0; i < n; ++i) {
    char name[256];
    s.ReadString(name, sizeof name);
    out.names.push_back(name);
    SEACDATA r;
    EXPECT_TRUE(ReadSeacData(r, s, layers));
    out.bases.push_back(r.index);
    CONTOUR c;
    EXPECT_TRUE(ReadNodes(c, s));
    out.nodeCounts.push_back(c.nodeCount);
  }
  EXPECT_EQ(s.Remaining(), 0);
  s.Detach();
  GlobalFree(data);
  return out;
}

TEST_F(ComponentTool, OneComponentCopiesAsVxCpAndSeveralAsVxCcWithTheFontsToken) {
  ASSERT_TRUE(OpenAacute());
  font->info.upm = 1000;
  SEACTOOL* tool = Install(new SEACTOOL(canvas, owner, {1}));
  Command(13);  // Copy
  ComponentBlock one = ReadComponentBlock(kOneComponentFlavor, false);
  const std::vector<int32_t> header = {0, int32_t(font->transferToken), 1000, 1};
  EXPECT_EQ(one.header, header);
  EXPECT_EQ(one.names, std::vector<std::string>{"acute"});
  EXPECT_EQ(one.bases, std::vector<int32_t>{2});
  EXPECT_EQ(one.nodeCounts, std::vector<int32_t>{4});

  const int32_t both[] = {2, 0};
  tool->SelectComponents(both, 2);
  Command(12);  // Cut: copy, then delete
  ComponentBlock two = ReadComponentBlock(kComponentListFlavor, true);
  ASSERT_EQ(two.header.size(), 5u);
  EXPECT_EQ(two.header[4], 2);
  EXPECT_EQ(two.names, (std::vector<std::string>{"ring", "A"}));
  EXPECT_EQ(two.nodeCounts, (std::vector<int32_t>{8, 4}));
  ASSERT_NE(Glyph()->components, nullptr);
  ASSERT_EQ(Glyph()->components->count, 1);
  EXPECT_EQ(Component(0).index, 2);
  // Another glyph shown: the tool's selection means nothing there, and the
  // next command ends it and goes to the window.
  window->SelectGlyph(1);
  h.Run();
  Command(13);
  EXPECT_EQ(canvas->currentTool, owner);
  window->SelectGlyph(0);
  h.Run();
  // Deleting the last one leaves the glyph without components; the tool
  // beneath resumes.
  Install(new SEACTOOL(canvas, owner, {0}));
  Command(15);
  EXPECT_EQ(Glyph()->components, nullptr);
  EXPECT_EQ(canvas->currentTool, owner);
}

}  // namespace
