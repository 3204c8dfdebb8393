// The text preview control: its escape syntax against a table of texts, the
// limits of text and glyph count, and, in a dialog on the headless screen,
// what it paints (glyphs, caption strip), the drag limits of a text that
// does not fit, the glyph a double click reports to the main frame and the
// drags it accepts.
#include "windows/preview/font_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/dragdrop/host_drag.h"
#include "framework/application.h"
#include "framework/dialogs.h"
#include "framework/window_messages.h"
#include "graphics/stock_objects.h"
#include "support/app_harness.h"
#include "support/pane_points.h"
#include "support/rect_glyph.h"
#include "test_paths.h"

namespace {

// A = 0, B = 1, slash = 2, at = 3, backslash = 4, b (named, no Unicode) = 5.
void FillPreviewFont(FONT& f) {
  Fill(f, {RectGlyph("A", 0, 0, 400, 700, 500), RectGlyph("B", 50, 0, 550, 700, 600),
           RectGlyph("slash", 0, 0, 100, 700, 300), RectGlyph("at", 0, 0, 700, 700, 800),
           RectGlyph("backslash", 0, 0, 100, 700, 300), RectGlyph("b", 0, 0, 400, 500, 500)});
  f.GetGlyph(0)->AddUnicode('A');
  f.GetGlyph(1)->AddUnicode('B');
  f.GetGlyph(2)->AddUnicode('/');
  f.GetGlyph(3)->AddUnicode('@');
  f.GetGlyph(4)->AddUnicode('\\');
  f.masters.masters[0].ascender = 800;
  f.masters.masters[0].descender = -200;
}

class PreviewTextTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    FillPreviewFont(font_);
    preview_.SetFont(&font_);
  }
  FONT font_;
  CFontPreview preview_;
};

std::vector<int> RunOf(const CFontPreview& p) {
  std::vector<int> out;
  for (int i = 0; i < p.glyphCount; ++i) out.push_back(p.slots[i].glyph);
  return out;
}

TEST_F(PreviewTextTest, EscapeTable) {
  struct Case {
    const char* text;
    int current;
    int multiLine;
    std::vector<int> glyphs;
  } cases[] = {
      {"AB", -1, 0, {0, 1}},
      {"A/b", -1, 0, {0, 5}},        // a name
      {"A//b", -1, 0, {0, 2, 5}},    // "//" is the slash; the letter b maps through its name
      {"A// /b", -1, 0, {0, 2, 5}},  // ... and a separator before the name
      {"@", -1, 0, {3}},             // no current glyph: the at sign itself
      {"@A", 1, 0, {1, 0}},          // the current glyph
      {"@@", 1, 0, {3}},             // two at signs: the at sign
      {"\\\\A", -1, 0, {4, 0}},      // two backslashes: the backslash
      {"A\\nB", -1, 1, {0, -2, 1}},  // a line break when multi-line
      {"A\\nB B", -1, 0, {0, 1}},    // otherwise "\nB" is no hex number: dropped with its word
      {"\\u0041B", -1, 0, {}},       // the token runs on to the next separator: 0x41B has no glyph
      {"\\u0041 B", -1, 0, {0, 1}},  // one separator is consumed
      {"\\42/A", -1, 0, {1, 0}},     // hex without u; "/" ends the token
      {"/#41", -1, 0, {0}},          // "/#" hex Unicode
      {"/66", -1, 0, {1}},           // "/" decimal character code
      {"/B\tA", -1, 0, {1, 0}},
      {"/nosuch A", -1, 0, {0}},  // unknown names are dropped
      {"\\ZZ A", -1, 0, {0}},
  };
  for (const auto& c : cases) {
    preview_.currentGlyph = c.current;
    preview_.multiLine = c.multiLine;
    preview_.SetText(c.text);
    EXPECT_EQ(RunOf(preview_), c.glyphs) << c.text;
  }
}

TEST_F(PreviewTextTest, TextAndRunLimits) {
  preview_.SetText(std::string(2000, 'A').c_str());
  int length = 0;
  while (preview_.text[length]) ++length;
  EXPECT_EQ(length, 1023);
  EXPECT_EQ(preview_.glyphCount, 255);
  // A font whose cells follow a code page still maps the text by Unicode.
  font_.cellKind = FONT::ckCodePage;
  preview_.SetText("BA");
  EXPECT_EQ(RunOf(preview_), (std::vector<int>{1, 0}));
  EXPECT_EQ(font_.cellKind, FONT::ckCodePage);
}

TEST_F(PreviewTextTest, KerningAndScale) {
  AddKern(font_.GetGlyph(0), 1, -80);
  preview_.showKerning = 1;
  preview_.SetText("ABA");
  EXPECT_EQ(preview_.slots[0].kern, -80);
  EXPECT_EQ(preview_.slots[1].kern, kNoPair);
  preview_.SetPointSize(50);  // no pane: the scale only
  EXPECT_DOUBLE_EQ(preview_.view.scaleY, -0.05);
  EXPECT_DOUBLE_EQ(preview_.view.scaleX, 0.05);
  // The waterfall sizes come from the option's default "5-36, 38, 40, 42, 48".
  EXPECT_EQ(preview_.waterfallCount, 32 + 4);
  EXPECT_EQ(preview_.waterfallSizes[0], 5);
  EXPECT_EQ(preview_.waterfallSizes[35], 48);
}

TEST_F(PreviewTextTest, CaptionCutsOnACharacterBoundary) {
  std::string text(253, 'x');
  text += "\xC3\xA9\xC3\xA9";  // é twice: the second would end at byte 257
  preview_.SetCaption(text.c_str());
  EXPECT_EQ(std::string(preview_.caption), std::string(253, 'x') + "\xC3\xA9");
  text = std::string(254, 'x') + "\xE2\x82\xAC";  // a euro sign from byte 254
  preview_.SetCaption(text.c_str());
  EXPECT_EQ(std::string(preview_.caption), std::string(254, 'x'));
}

// The main frame that records the glyphs it is asked to show.
class ShowGlyphFrame : public AFXMainFrameWnd {
 public:
  std::vector<intptr_t> shown;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == 0x90000408) {
      shown.push_back(w);
      return 1;
    }
    return AFXMainFrameWnd::WindowProc(message, w, l);
  }
};

class PreviewDialog : public AFXDialog {
 public:
  explicit PreviewDialog(AFXHost* parent) : AFXDialog(20000, parent) {}
  std::vector<std::pair<intptr_t, intptr_t>> drops;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == kMsgDragDrop) {
      drops.emplace_back(w, l);
      return 1;
    }
    return AFXDialog::WindowProc(message, w, l);
  }
};

class PreviewWindowTest : public MainFrameTestWith<ShowGlyphFrame> {
 protected:
  void SetUp() override {
    MainFrameTestWith<ShowGlyphFrame>::SetUp();
    tables_.SetUp();
    stock_ = std::make_unique<CStockObjects>();
    SetStockObjects(stock_.get());
    FillPreviewFont(font_);
    dialog_ = std::make_unique<PreviewDialog>(frame.get());
    ASSERT_TRUE(dialog_->CreateFromResource(20000, frame.get(), false, -1));
    dialog_->GetWindow()->DoSetBounds(Rect{60, 60, 360, 560});
    dialog_->GetWindow()->Show();
    ASSERT_TRUE(preview_.Create(0x50000000u, Rect{20, 20, 104, 324}, dialog_.get(), 90));
    preview_.SetFontAndLayout(&font_, 0);
    h.Run();
  }
  void TearDown() override {
    preview_.DestroyWindow();
    dialog_->DestroyWindow();
    dialog_.reset();
    tables_.TearDown();
    SetStockObjects(nullptr);
    stock_.reset();
    MainFrameTestWith<ShowGlyphFrame>::TearDown();
  }
  // A screen pixel at a point of the control.
  uint32_t At(int x, int y) {
    const Point p = PaneGlobalPoint(preview_.GetPane(), x, y);
    return h.PixelAt(p.h, p.v) & 0xFFFFFF;
  }
  struct Tables : FontTest {
    void TestBody() override {}
    using FontTest::SetUp;
    using FontTest::TearDown;
  } tables_;
  std::unique_ptr<CStockObjects> stock_;
  FONT font_;
  std::unique_ptr<PreviewDialog> dialog_;
  CFontPreview preview_;
};

TEST_F(PreviewWindowTest, PaintsGlyphsAndCaptionAndReportsThePickedGlyph) {
  preview_.SetCaption("Sample");
  preview_.SetText("AB/b");
  preview_.picking = 1;
  h.Run();
  h.screen->Screenshot(std::string(VX_BINARY_DIR) + "/preview_control.png");
  // 84 pixels high, inset 2, minus the caption; fit 1.4 em: scale = (80 - c) / 1400.
  ASSERT_GT(preview_.captionHeight, 0);
  const double scale = (80.0 - preview_.captionHeight) / 1400.0;
  EXPECT_NEAR(preview_.view.scaleX, scale, 1e-9);
  EXPECT_EQ(At(150, 2), 0xF5F5F5u);  // the caption strip
  // Ink in the middle of A (its box 0..400 x 0..700 from the pen at x 4).
  const int baseline = preview_.view.originY;
  EXPECT_EQ(At(4 + int(200 * scale), baseline - int(350 * scale)), 0u);
  EXPECT_EQ(At(4 + int(450 * scale), baseline - int(350 * scale)), 0xFFFFFFu);  // between A and B
  ASSERT_EQ(preview_.HitTest(4 + int(600 * scale), baseline - 5), 1);
  preview_.SendMessage(WM_LBUTTONDBLCLK, 0, MakePointParam(Point{int16_t(baseline - 5), int16_t(4 + 600 * scale)}));
  preview_.SendMessage(WM_LBUTTONDBLCLK, 0,
                       MakePointParam(Point{int16_t(baseline - 5), int16_t(300)}));            // past the run
  preview_.SendMessage(WM_LBUTTONDBLCLK, 0, MakePointParam(Point{int16_t(83), int16_t(10)}));  // below the line
  EXPECT_EQ(frame->shown, (std::vector<intptr_t>{1}));
  preview_.picking = 0;
  preview_.SendMessage(WM_LBUTTONDBLCLK, 0, MakePointParam(Point{int16_t(baseline - 5), int16_t(4 + 600 * scale)}));
  EXPECT_EQ(frame->shown.size(), 1u);
}

TEST_F(PreviewWindowTest, DragStaysWithinTheText) {
  preview_.SetPointSize(60);
  preview_.SetText("ABABABABAB");  // 5,500 units: 330 pixels in a 300-pixel control
  h.Run();
  ASSERT_GT(preview_.hRange, 0);
  auto drag = [&](int dx) {
    const Point start = PaneGlobalPoint(preview_.GetPane(), 150, 40);
    h.Mouse(vx::display::InputEvent::kMouseDown, start.h, start.v);
    h.Run();
    h.Mouse(vx::display::InputEvent::kMouseMove, start.h + dx / 2, start.v);
    h.Mouse(vx::display::InputEvent::kMouseMove, start.h + dx, start.v);
    h.Mouse(vx::display::InputEvent::kMouseUp, start.h + dx, start.v);
    h.Run();
  };
  drag(40);  // never to the right of its start
  EXPECT_EQ(preview_.scroll.h, 0);
  drag(-200);  // never beyond its right end
  EXPECT_EQ(preview_.scroll.h, -preview_.hRange);
  EXPECT_EQ(preview_.scroll.v, 0);
  EXPECT_FALSE(preview_.dragging);
  // The secondary button brings the text back.
  preview_.SendMessage(WM_RBUTTONDOWN, 2, MakePointParam(Point{40, 150}));
  EXPECT_EQ(preview_.scroll.h, 0);
}

TEST_F(PreviewWindowTest, AcceptsGlyphDragsAndPassesDropsToItsOwner) {
  EXPECT_EQ(preview_.SendMessage(kMsgDragAccept, 2, 0), kDragAccepted);
  EXPECT_EQ(preview_.SendMessage(kMsgDragAccept, 3, 0), kDragAccepted);
  EXPECT_EQ(preview_.SendMessage(kMsgDragAccept, 4, 0), 0);
  EXPECT_EQ(preview_.SendMessage(kMsgDragEnter, 0, 0), 0);
  preview_.SendMessage(kMsgDragEnd, 0, reinterpret_cast<LPARAM>(dialog_.get()));
  EXPECT_EQ(preview_.dragSource, dialog_.get());
  preview_.SendMessage(kMsgDragDrop, 2, 77);
  EXPECT_EQ(dialog_->drops, (std::vector<std::pair<intptr_t, intptr_t>>{{2, 77}}));
}

}  // namespace

namespace {

TEST_F(PreviewWindowTest, WaterfallDrawsTheCurrentGlyphAtItsSizes) {
  preview_.waterfall = 1;
  preview_.currentGlyph = 1;
  preview_.waterfallSizes.reset(new uint8_t[3]{12, 24, 36});
  preview_.waterfallCount = 3;
  preview_.Invalidate();
  h.Run();
  h.screen->Screenshot(std::string(VX_BINARY_DIR) + "/preview_waterfall_control.png");
  // Three glyphs, each as tall as its size at 96 dpi: 700 units of 1000.
  int runs = 0;
  bool inRun = false;
  for (int x = 3; x < 300; ++x) {
    bool ink = false;
    for (int y = 3; y < 80; ++y) ink = ink || At(x, y) == 0u;
    runs += ink && !inRun;
    inRun = ink;
  }
  EXPECT_EQ(runs, 3);
  // A double click picks nothing in a waterfall.
  preview_.picking = 1;
  preview_.SendMessage(WM_LBUTTONDBLCLK, 0, MakePointParam(Point{40, 20}));
  EXPECT_TRUE(frame->shown.empty());
}

}  // namespace
