// The hint replacement tool on NimbusSans "B" in a real glyph window,
// chosen by the window's command: a replacement point added at a node by
// the right button and its command, and the table rebuilt automatically,
// come out of the Type 1 export as one replacement call per point (read by
// t1disasm); the preview at 16 pixels equals FreeType's own rendering of
// the temporary font, which is gone with the tool; the restart after an
// undo marks the glyph it corrects modified without a new undo step.
#include "tools/hint_replace_tool.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "formats/postscript/t1_font_import.h"
#include "geometry/contours/contour_direction.h"
#include "model/glyph/glyph.h"
#include "model/outline/contour_direction.h"
#include "platform/process.h"
#include "support/edit_tool_window.h"

namespace {

constexpr uint32_t kHintReplaceCommand = 32822;

class HintReplaceToolTest : public EditToolWindow {
 protected:
  void TearDown() override {
    SetHintReplaceQuestion(nullptr);
    EditToolWindow::TearDown();
  }
  HINTREPLACETOOL* Open(const char* name) {
    if (!OpenGlyph(name)) return nullptr;
    return Choose();
  }
  HINTREPLACETOOL* Choose() {
    window->SendMessage(kMsgCommand | kHintReplaceCommand, 0, 0);
    h.Run();
    return dynamic_cast<HINTREPLACETOOL*>(canvas->currentTool);
  }
  uint32_t CanvasAtNode(int i) const {
    const NODE* n = glyph->GetNode(i);
    const LONGPOINT d = canvas->viewMap.ToDeviceXY(n->X(0, 0, glyph->layers), n->Y(0, 0, glyph->layers));
    return PackCanvasPoint(int32_t(d.x), int32_t(d.y));
  }
  int ReplacementPoints() const {
    int n = 0;
    for (int i = 0; glyph->hints && i < glyph->hints->replace.count; ++i)
      n += glyph->hints->replace.data[i].type == 255;
    return n;
  }
  // The glyph's charstring as t1disasm shows it in a Type 1 export of the
  // font.
  std::string ExportedCharString(const char* name) {
    const std::string path = (h.dir.path() / "export.pfb").string();
    std::string message;
    if (!WriteType1File(window->GetFont(), path.c_str(), false, 0, &message)) return "";
    std::string text, why;
    if (vx::RunProgram({"/usr/bin/t1disasm", path}, &text, &why) != 0) return "";
    const size_t at = text.find(std::string("\n/") + name + " {");
    if (at == std::string::npos) return "";
    return text.substr(at, text.find("} ND", at) - at);
  }
};

TEST_F(HintReplaceToolTest, EveryReplacementPointIsOneReplacementCallInTheExport) {
  HINTREPLACETOOL* tool = Open("B");
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  EXPECT_EQ(canvas->GetToolKind(), kToolKindHintReplace);
  ASSERT_NE(glyph->hints, nullptr);
  // The table rebuilt automatically, then a point of our own at a node
  // inside a set: the right button on it offers to add a point.
  window->SendMessage(kMsgCommand | uint32_t(IDC_TOOL_AUTOHINT), 0, 0);
  h.Run();
  const int automatic = ReplacementPoints();
  int node = glyph->nodeCount / 2;
  while (node > 1 && glyph->hints->FindReplacePoint(node) >= 0) --node;
  tool->OnRButtonDown(0, CanvasAtNode(node));
  EXPECT_EQ(tool->selectedNode, node);
  EXPECT_EQ(tool->lastMenu.submenu, HINTREPLACETOOL::kMenuAddPoint);
  EXPECT_EQ(tool->lastMenu.menu, IDR_HINTREPLACE);
  window->SendMessage(kMsgCommand | uint32_t(ID_HR_ADDHR), 0, 0);
  h.Run();
  ASSERT_EQ(ReplacementPoints(), automatic + 1);
  const int at = glyph->hints->FindReplacePoint(node);
  ASSERT_GE(at, 0);
  EXPECT_EQ(tool->currentSet, at + 1) << "the new set is current";
  // On the point the right button offers to remove it.
  tool->OnRButtonDown(0, CanvasAtNode(node));
  EXPECT_EQ(tool->lastMenu.submenu, HINTREPLACETOOL::kMenuRemovePoint);
  // A left click on the outline picks the set of the node clicked.
  tool->OnLButtonDown(0, CanvasAtNode(0));
  EXPECT_EQ(tool->currentSet, 0);

  const std::string cs = ExportedCharString("B");
  ASSERT_FALSE(cs.empty());
  const std::regex call(R"((^|\s)\d+ 4 callsubr)");
  const auto calls = std::distance(std::sregex_iterator(cs.begin(), cs.end(), call), std::sregex_iterator());
  EXPECT_EQ(calls, ReplacementPoints()) << cs;
}

TEST_F(HintReplaceToolTest, ThePreviewIsFreeTypesRenderingOfTheTemporaryFontWhichGoesWithTheTool) {
  HINTREPLACETOOL* tool = Open("B");
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  ASSERT_TRUE(tool->loaded);
  const std::filesystem::path first = tool->tempFont, folder = tool->tempFolder;
  ASSERT_TRUE(std::filesystem::exists(first));
  EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::others_all,
            std::filesystem::perms::none);
  // The size buttons stop at 2 and 128.
  tool->ppem = 3;
  for (int i = 0; i < 3; ++i) tool->OnFrameCommand(kHRSmallerButton, 0, 0);
  EXPECT_EQ(tool->ppem, 2);
  tool->ppem = 127;
  for (int i = 0; i < 3; ++i) tool->OnFrameCommand(kHRLargerButton, 0, 0);
  EXPECT_EQ(tool->ppem, 128);
  // A rebuild replaces the file.
  tool->RefreshPreview();
  EXPECT_FALSE(std::filesystem::exists(first));
  ASSERT_TRUE(std::filesystem::exists(tool->tempFont));
  tool->SetPixelsPerEm(16);
  ASSERT_TRUE(tool->preview.HasContent());
  // The pixels over the outline, for a look (kept with the variable set).
  h.Run();
  const std::filesystem::path png = h.dir.path() / "hint_replace.png";
  ASSERT_TRUE(h.screen->Screenshot(png.string()));
  if (const char* keep = std::getenv("VX_KEEP_HR_SCREENSHOT"))
    std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);

  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(lib, tool->tempFont.c_str(), 0, &face), 0);
  EXPECT_EQ(std::string(FT_Get_Postscript_Name(face)), tool->tempName);
  FT_Set_Pixel_Sizes(face, 16, 16);
  // The shown glyph is the temporary font's "question", with B's outline.
  ASSERT_EQ(FT_Load_Char(face, '?', FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO | FT_LOAD_NO_SCALE), 0);
  FT_BBox cbox;
  FT_Outline_Get_CBox(&face->glyph->outline, &cbox);
  __RECT<short> box;
  glyph->GetBoundingBox(0, &box);
  EXPECT_EQ(cbox.xMin, box.left);
  EXPECT_EQ(cbox.xMax, box.right);
  ASSERT_EQ(FT_Load_Char(face, '?', FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO), 0);
  ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO), 0);
  const FT_Bitmap& bm = face->glyph->bitmap;
  EXPECT_EQ(tool->preview.width, int(bm.width));
  EXPECT_EQ(tool->preview.height, int(bm.rows));
  EXPECT_EQ(tool->bounds[0], 64 * face->glyph->bitmap_left);
  EXPECT_EQ(tool->bounds[3], 64 * face->glyph->bitmap_top);
  int differing = 0;
  for (int y = 0; y < int(bm.rows); ++y)
    for (int x = 0; x < int(bm.width); ++x) {
      const int ft = (bm.buffer[y * bm.pitch + (x >> 3)] >> (7 - (x & 7))) & 1;
      differing += tool->preview.GetPixel(x, y) != ft;
    }
  EXPECT_EQ(differing, 0);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  // The font's own names came back after the export.
  EXPECT_STREQ(window->GetFont()->info.font_name, "NimbusSans-Regular");

  // Return ends the tool; no temporary file remains.
  const std::filesystem::path last = tool->tempFont;
  window->SendMessage(kMsgCommand | kHintReplaceCommand, 0, 0);
  h.Run();
  EXPECT_NE(canvas->GetToolKind(), kToolKindHintReplace);
  EXPECT_FALSE(std::filesystem::exists(last));
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// The restart after an undo corrects the glyph's directions again; it may
// make no undo step (that would cut the redo list), but the glyph is
// marked modified.
TEST_F(HintReplaceToolTest, TheRestartAfterUndoMarksTheCorrectedGlyphModified) {
  if (!OpenGlyph("B")) GTEST_SKIP() << "no NimbusSans";
  std::vector<std::string> asked;
  static std::vector<std::string>* questions = nullptr;
  questions = &asked;
  SetHintReplaceQuestion([](const char* message, const char*, const char*, int*) {
    questions->push_back(message);
    return true;
  });
  ReverseAllContours(glyph);
  auto topArea = [this] {
    int top = 0;
    for (int i = 1; i < glyph->nodeCount; ++i)
      if (glyph->GetNode(i)->Y(0, 0, 1) > glyph->GetNode(top)->Y(0, 0, 1)) top = i;
    return ContourSignedArea2(glyph, top, 0);
  };
  ASSERT_LT(topArea(), 0) << "the glyph runs the TrueType way";
  HINTREPLACETOOL* tool = Choose();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"IDSD_T1H_WARNING"}));
  EXPECT_GT(topArea(), 0) << "corrected at the start";
  EXPECT_EQ(UndoSteps(), 1);
  // Another change, undone: the restart corrects the restored glyph again.
  window->SendMessage(kMsgCommand | uint32_t(IDC_TOOL_AUTOHINT), 0, 0);
  h.Run();
  window->UndoGlyph();
  h.Run();
  window->UndoGlyph();
  h.Run();
  glyph = canvas->glyph;
  ASSERT_EQ(canvas->currentTool, tool) << "the tool stays";
  // The second undo brought back the reversed outline, which the restart
  // set right without asking and without an undo step.
  EXPECT_GT(topArea(), 0);
  EXPECT_NE(glyph->modified, 0);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_GT(window->CanRedoGlyph(), 0) << "the redo list is kept";
}

// Cancelling the question leaves the glyph and the tool unmade.
TEST_F(HintReplaceToolTest, CancellingTheStartQuestionMakesNoTool) {
  if (!OpenGlyph("B")) GTEST_SKIP() << "no NimbusSans";
  SetHintReplaceQuestion([](const char*, const char*, const char*, int*) { return false; });
  ReverseAllContours(glyph);
  const std::vector<uint32_t> before = AllPoints();
  EXPECT_EQ(Choose(), nullptr);
  EXPECT_EQ(AllPoints(), before);
  EXPECT_EQ(UndoSteps(), 0);
}

}  // namespace
