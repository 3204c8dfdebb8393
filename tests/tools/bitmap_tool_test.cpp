// The background image tool in a real glyph window over NimbusSans, chosen
// by the window's command: Shift-dragging corner B keeps the image's pixel
// aspect, the arrow keys move or (with Command) resize, and Copy in the
// tool puts the image itself on the clipboard, so that Paste in another
// glyph gives the same pixels.
#include "tools/bitmap_tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "framework/clipboard.h"
#include "model/glyph/glyph.h"
#include "support/edit_tool_window.h"

namespace {

constexpr uint32_t kBitmapCommand = 32987;
constexpr uint32_t kCopy = 13, kPaste = 14;

class BitmapToolTest : public EditToolWindow {
 protected:
  // Opens the glyph with a 40 x 20 image (an "L" of ink) placed at
  // (100, 100)-(500, 300), and the tool over it.
  BITMAPTOOL* Open(const char* name) {
    if (!OpenGlyph(name)) return nullptr;
    canvas->snapFlags = 0;
    canvas->viewFlags &= ~kViewGrid;
    glyph->image.Allocate(40, 20);
    for (int y = 0; y < 20; ++y) glyph->image.SetPixel(3, y, 1);
    for (int x = 3; x < 30; ++x) glyph->image.SetPixel(x, 17, 1);
    const int16_t placement[4] = {100, 100, 500, 300};
    std::copy(placement, placement + 4, glyph->image_rect);
    return Choose();
  }
  BITMAPTOOL* Choose() {
    window->SendMessage(kMsgCommand | kBitmapCommand, 0, 0);
    h.Run();
    return dynamic_cast<BITMAPTOOL*>(canvas->currentTool);
  }
  std::vector<int16_t> Placement() const { return {glyph->image_rect, glyph->image_rect + 4}; }
  static std::vector<int> Pixels(const IMAGE& im) {
    std::vector<int> out{im.width, im.height};
    for (int y = 0; y < im.height; ++y)
      for (int x = 0; x < im.width; ++x) out.push_back(im.GetPixel(x, y));
    return out;
  }
};

TEST_F(BitmapToolTest, DraggingCornersScalesAndShiftKeepsTheAspect) {
  BITMAPTOOL* tool = Open("B");
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  EXPECT_EQ(canvas->GetToolKind(), kToolKindBitmap);
  // A plain drag of B follows the pointer: the aspect changes.
  Down(At(500, 300));
  Move(At(600, 320));
  h.Run();
  Up(At(600, 320));
  h.Run();
  // (Within the font units of a screen pixel.)
  const std::vector<int16_t> plain = Placement();
  const int pixel = int(std::ceil(1.0 / canvas->viewMap.scaleX));
  EXPECT_EQ(plain[0], 100);
  EXPECT_EQ(plain[1], 100);
  EXPECT_NEAR(plain[2], 600, pixel);
  EXPECT_NEAR(plain[3], 320, pixel);
  // With Shift the larger scale wins (600 / 40 = 15 over 250 / 20) and
  // the rectangle keeps 40 : 20.
  Down(At(plain[2], plain[3]), kModShift);
  Move(At(700, 350), kModShift);
  h.Run();
  Up(At(700, 350), kModShift);
  h.Run();
  const std::vector<int16_t> p = Placement();
  EXPECT_EQ(p[0], 100);
  EXPECT_EQ(p[1], 100);
  // (The corners are whole font units: the height may be one unit off.)
  EXPECT_LE(std::abs((p[2] - p[0]) * 20 - (p[3] - p[1]) * 40), 40) << p[2] << " " << p[3];
  EXPECT_NEAR(p[2], 700, pixel);
  // Dragging the inside moves both corners by the pointer's way, keeping
  // the size.
  Down(At(400, 250));
  Move(At(430, 240));
  h.Run();
  Up(At(430, 240));
  h.Run();
  const std::vector<int16_t> moved = Placement();
  EXPECT_NEAR(moved[0] - p[0], 30, pixel);
  EXPECT_NEAR(moved[1] - p[1], -10, pixel);
  EXPECT_EQ(moved[2] - moved[0], p[2] - p[0]);
  EXPECT_EQ(moved[3] - moved[1], p[3] - p[1]);
  // The frame over the glyph, for a look (kept with the variable set).
  const std::filesystem::path png = h.dir.path() / "bitmap_tool.png";
  ASSERT_TRUE(h.screen->Screenshot(png.string()));
  if (const char* keep = std::getenv("VX_KEEP_BITMAP_SCREENSHOT"))
    std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);
  // The whole life of the tool is one undo step.
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(BitmapToolTest, ArrowKeysMoveAndCommandResizesFromCornerB) {
  BITMAPTOOL* tool = Open("B");
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  const int16_t shift10 = int16_t(AfxGetOptionsOrDefaults().Shift10);
  struct Case {
    uint16_t key;
    uint32_t modifiers;
    std::vector<int16_t> after;
  } cases[] = {
      {124, 0, {101, 100, 501, 300}},
      {126, kToolShiftKey, {101, int16_t(100 + shift10), 501, int16_t(300 + shift10)}},
      {123, kToolCommandKey, {101, int16_t(100 + shift10), 500, int16_t(300 + shift10)}},
  };
  for (const Case& c : cases) {
    tool->OnKeyDown(c.key, 1, c.modifiers);
    EXPECT_EQ(Placement(), c.after) << c.key;
  }
  // Without an image the arrows move nothing.
  glyph->ClearImage();
  const std::vector<int16_t> empty = Placement();
  tool->a[0] = glyph->image_rect[0], tool->a[1] = glyph->image_rect[1];
  tool->b[0] = glyph->image_rect[2], tool->b[1] = glyph->image_rect[3];
  tool->OnKeyDown(124, 1, 0);
  EXPECT_EQ(Placement(), empty);
}

// Copy in the tool used to switch to the temporary editing tool and copy
// nothing; it copies the image, which Paste in another glyph brings back.
TEST_F(BitmapToolTest, CopyThenPasteElsewhereGivesTheSameImage) {
  BITMAPTOOL* tool = Open("B");
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  const std::vector<int> source = Pixels(glyph->image);
  OpenClipboard(false);
  EmptyClipboard();
  CloseClipboard();
  window->SendMessage(kMsgCommand | kCopy, 0, 0);
  h.Run();
  EXPECT_EQ(canvas->currentTool, tool) << "the tool stays";
  ASSERT_TRUE(CEditWnd::ClipboardHasPicture());
  // Another glyph of the window, its own tool, and Paste.
  int other = -1;
  ASSERT_TRUE(window->GetFont()->FindGlyphByName("D", &other, 0));
  window->SelectGlyph(other);
  h.Run();
  glyph = canvas->glyph;
  ASSERT_FALSE(glyph->image.HasContent());
  BITMAPTOOL* second = Choose();
  ASSERT_NE(second, nullptr);
  window->SendMessage(kMsgCommand | kPaste, 0, 0);
  h.Run();
  EXPECT_EQ(Pixels(glyph->image), source);
  EXPECT_EQ(second->a[0], glyph->image_rect[0]) << "the tool takes the new placement";
  EXPECT_EQ(second->b[1], glyph->image_rect[3]);
  EXPECT_EQ(UndoSteps(), 1);
}

}  // namespace
