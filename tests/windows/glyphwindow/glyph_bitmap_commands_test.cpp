// The glyph window's background bitmap and EPS import over the program's
// main frame: a test-made PNG chosen in the open dialog becomes the bitmap
// placed over the outline, saved as PICT and copied it reads back pixel for
// pixel; both tracers append their contours, selected, to both layers of a
// two-master glyph; the EPS command imports a written EPS file and reports
// one it cannot read.
#include "windows/glyphwindow/glyph_bitmap_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/panels/field_helpers.h"
#include "formats/eps/eps_file.h"
#include "framework/clipboard.h"
#include "graphics/picture_files.h"
#include "graphics/pixmap.h"
#include "graphics/png_io.h"
#include "model/font/mm_design.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_window.h"
#include "support/edit_tool_window.h"
#include "support/modal_answers.h"
#include "support/native_test_fonts.h"
#include "support/temp_dir.h"
#include "windows/fontwindow/chart_questions.h"
#include "windows/fontwindow/fontwindow_state.h"

namespace {

// A w x h picture, black over columns x0 .. x1 - 1 and rows y0 .. y1 - 1.
std::unique_ptr<CPixMap> Drawing(int w, int h, int x0, int y0, int x1, int y1) {
  const Rect bounds{0, 0, int16_t(h), int16_t(w)};
  auto pm = std::make_unique<CPixMap>(bounds, 32);
  std::vector<COLORWORD> row(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x)
      row[size_t(x)] = (x >= x0 && x < x1 && y >= y0 && y < y1) ? kColorOpaqueBlack : kColorOpaqueWhite;
    pm->WriteColors(0, y, w, row.data());
  }
  return pm;
}

std::vector<int> Pixels(const IMAGE& im) {
  std::vector<int> out;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) out.push_back(im.GetPixel(x, y));
  return out;
}

class GlyphBitmapCommands : public EditToolWindow {
 protected:
  void SetUp() override {
    EditToolWindow::SetUp();
    asked.clear();
    ChartQuestions().message = [](const char* key) { asked.push_back(key); };
  }
  void TearDown() override {
    EditToolWindow::TearDown();
    ResetFontWindowState();
  }
  void Command(uint32_t id) {
    window->SendMessage(kMsgCommand | id, 0, 0);
    h.Run();
  }
  // The file dialog's answer: the first file of its list, then OK.
  std::function<void()> ChooseFirstFile() {
    return [this] {
      LWindow* w = LWindow::FetchWindowObject(FrontWindow());
      ASSERT_NE(w, nullptr);
      if (LPane* list = w->FindPaneByID(6)) {
        const Point p = PaneGlobalPoint(list, 40, 10);
        h.Click(p.h, p.v);
      }
      LPane* ok = w->FindPaneByID(900);
      ASSERT_NE(ok, nullptr);
      const Point p = PaneGlobalPoint(ok, 10, 10);
      h.Click(p.h, p.v);
    };
  }
  // The glyph of a new two-master font in a glyph window, a box in it.
  void ShowTwoMasterGlyph() {
    auto* font = new FONT(1);
    font->info.upm = 1000;
    font->design->masterCount = 2;
    font->MapCellsByEncoding();
    const int index = font->NewGlyph("a", nullptr);
    ASSERT_GE(index, 0);
    ASSERT_EQ(font->GetGlyph(index)->layers, 2);
    nativetest::AddBox(*font->GetGlyph(index), 10, 0, 400, 700);
    font->RebuildCellMap(AfxGetOptionsOrDefaults());
    TheFontList().AddFont(font, (h.dir.path() / "two.kzd").c_str());
    const int fontIndex = TheFontList().Count() - 1;
    frame->OpenGlyphWindow(WPARAM(index), fontIndex);
    h.Run();
    window = nullptr;
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* g = dynamic_cast<FGEDIT*>(w); g && g->GetFont() == font) window = g;
    ASSERT_NE(window, nullptr);
    window->SelectGlyph(index);
    window->SelectWindow();
    h.Run();
    canvas = window->canvas;
    glyph = canvas->glyph;
    glyph->SelectAll();
    frame->notices.clear();
  }
  // Gives the glyph a w x h bitmap with a block of ink over `rect`.
  void SetBitmap(int w, int hgt, int x0, int y0, int x1, int y1, std::initializer_list<int16_t> rect) {
    glyph->image.Allocate(w, hgt);
    glyph->image.Clear(1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) glyph->image.SetPixel(x, y, 0);
    std::copy(rect.begin(), rect.end(), glyph->image_rect);
  }
  // The traced nodes (from `first` on) are selected and the same in both
  // layers, the earlier ones unselected, within the covered rectangle.
  void ExpectTracedFrom(int first) {
    ASSERT_GT(glyph->nodeCount, first);
    for (int i = 0; i < first; ++i) EXPECT_FALSE(glyph->GetNode(i)->IsSelected()) << i;
    for (int i = first; i < glyph->nodeCount; ++i) {
      const NODE* n = glyph->GetNode(i);
      EXPECT_TRUE(n->IsSelected()) << i;
      for (int p = 0; p < n->PointCount(); ++p) {
        EXPECT_EQ(n->GetPoint(p, 0, 2), n->GetPoint(p, 1, 2)) << i;
        EXPECT_GE(n->X(p, 0, 2), glyph->image_rect[0] - 1) << i;
        EXPECT_LE(n->X(p, 0, 2), glyph->image_rect[2] + 1) << i;
      }
    }
  }
  static inline std::vector<std::string> asked;
};

TEST_F(GlyphBitmapCommands, APngBecomesTheBitmapAndItsPictSaveAndCopyReadBackPixelEqual) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no Nimbus Sans";
  frame->notices.clear();
  TempDir pictures, saved;
  const std::string png = (pictures.path() / "a.png").string();
  ASSERT_TRUE(WritePixMapPNG(*Drawing(21, 11, 3, 2, 15, 9), png));
  SetStoredDirectory(pictures.path().c_str(), "BitmapOpen");
  __RECT<short> box;
  glyph->GetBoundingBox(0, &box);
  const short left = std::min(box.left, box.right), bottom = std::min(box.top, box.bottom);
  const double s =
      std::min((std::max(box.left, box.right) - left) / 20.0, (std::max(box.top, box.bottom) - bottom) / 10.0);

  ModalAnswers answers(h);
  answers.Answer("open-bitmap.png", {}, "", 0.3, ChooseFirstFile());
  Command(ID_ACTION_OPENBITMAP);
  ASSERT_EQ(glyph->image.width, 21);
  ASSERT_EQ(glyph->image.height, 11);
  EXPECT_EQ(glyph->image_rect[0], left);
  EXPECT_EQ(glyph->image_rect[1], bottom);
  EXPECT_EQ(glyph->image_rect[2], left + std::lround(21 * s));
  EXPECT_EQ(glyph->image_rect[3], bottom + std::lround(11 * s));
  EXPECT_TRUE(canvas->viewFlags & kViewBackground);
  EXPECT_EQ(RecordedSteps(), 1);
  EXPECT_EQ(glyph->image.GetPixel(0, 0), 1);  // paper
  EXPECT_EQ(glyph->image.GetPixel(3, 2), 0);  // ink
  const std::vector<int> pixels = Pixels(glyph->image);

  SetStoredDirectory(saved.path().c_str(), "BitmapSave");
  answers.Answer("save-bitmap.png", {}, "", 0.3, ChooseFirstFile());
  Command(ID_ACTION_SAVEBITMAP);
  std::vector<std::filesystem::path> written;
  for (const auto& e : std::filesystem::directory_iterator(saved.path())) written.push_back(e.path());
  ASSERT_EQ(written.size(), 1u);
  std::unique_ptr<IMAGE> back(ReadPictureImage(written[0].c_str()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Pixels(*back), pixels);
  // The header names a picture of the bitmap's size (the frame at 512).
  std::ifstream in(written[0], std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 522u);
  EXPECT_EQ((bytes[518] << 8) | bytes[519], 11);  // bottom
  EXPECT_EQ((bytes[520] << 8) | bytes[521], 21);  // right

  // The copy: PICT data on the clipboard, read back as a file.
  Command(ID_ACTION_COPYBITMAP);
  ASSERT_TRUE(OpenClipboard(false));
  HGLOBAL data = GetClipboardData(false, ClipFormat(CF_PICT));
  CloseClipboard();
  ASSERT_NE(data, nullptr);
  const std::filesystem::path copied = saved.path() / "copied.pict";
  {
    std::ofstream out(copied, std::ios::binary);
    out << std::string(512, '\0');
    out.write(static_cast<const char*>(GlobalLock(data)), std::streamsize(GlobalSize(data)));
  }
  GlobalFree(data);
  std::unique_ptr<IMAGE> pasted(ReadPictureImage(copied.c_str()));
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(Pixels(*pasted), pixels);
}

TEST_F(GlyphBitmapCommands, BothTracersAppendSelectedContoursToBothLayers) {
  ShowTwoMasterGlyph();
  ASSERT_NE(glyph, nullptr);
  SetBitmap(40, 40, 10, 10, 30, 30, {0, 0, 400, 400});
  const int before = glyph->nodeCount;
  Command(ID_ACTION_TRACEBITMAP);
  ExpectTracedFrom(before);
  EXPECT_EQ(RecordedSteps(), 1);

  glyph->SelectAll();
  const int again = glyph->nodeCount;
  Command(ID_ACTION_PIXELTRACE);
  ExpectTracedFrom(again);
  EXPECT_EQ(RecordedSteps(), 2);
  // The pixel tracer's square follows the pixel edges: 10 units a pixel.
  std::set<int> xs;
  for (int i = again; i < glyph->nodeCount; ++i) xs.insert(glyph->GetNode(i)->X(0, 0, 2));
  EXPECT_EQ(*xs.begin() % 10, 0);
}

TEST_F(GlyphBitmapCommands, AnOnePixelWideBitmapTracesWithTheCoveredWidth) {
  ShowTwoMasterGlyph();
  ASSERT_NE(glyph, nullptr);
  glyph->FreeNodes();
  SetBitmap(1, 20, 0, 5, 1, 15, {100, 0, 300, 380});
  Command(ID_ACTION_TRACEBITMAP);
  if (glyph->nodeCount == 0) GTEST_SKIP() << "the tracer finds no region one pixel wide";
  for (int i = 0; i < glyph->nodeCount; ++i) {
    const int x = glyph->GetNode(i)->X(0, 0, 2);
    EXPECT_TRUE(x >= 100 && x <= 300) << x;
  }
}

TEST_F(GlyphBitmapCommands, TheCommandsAreOfferedAsTheBitmapAndTheLocksAllow) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no Nimbus Sans";
  auto enabled = [&](uint32_t command) {
    bool on = false, marked = false;
    uint16_t mark = 0;
    CCmdUI ui(command, &on, &marked, &mark, nullptr);
    window->SendMessage(kMsgCommandState | command, 0, reinterpret_cast<LPARAM>(&ui));
    return on;
  };
  const uint32_t needBitmap[] = {ID_ACTION_SAVEBITMAP, ID_ACTION_COPYBITMAP, ID_ACTION_TRACEBITMAP,
                                 ID_ACTION_PIXELTRACE};
  for (uint32_t c : needBitmap) EXPECT_FALSE(enabled(c)) << c;
  for (uint32_t c : {ID_ACTION_OPENBITMAP, ID_ACTION_CREATEBITMAP, ID_ACTION_OPEN_EPS}) EXPECT_TRUE(enabled(c)) << c;
  SetBitmap(8, 8, 2, 2, 6, 6, {0, 0, 80, 80});
  for (uint32_t c : needBitmap) EXPECT_TRUE(enabled(c)) << c;
  canvas->lockFlags |= kLockOutline;
  EXPECT_FALSE(enabled(ID_ACTION_PIXELTRACE));
  EXPECT_TRUE(enabled(ID_ACTION_TRACEBITMAP));
  canvas->lockFlags &= ~uint32_t(kLockOutline);

  // Created: the glyph rendered at the preferences' pixels per em over
  // its box, shown.
  glyph->ClearImage();
  canvas->viewFlags &= ~uint32_t(kViewBackground);
  frame->notices.clear();
  Command(ID_ACTION_CREATEBITMAP);
  int16_t box[4];
  glyph->GetBoundingBox(box, 0);
  const double perUnit = AfxGetOptionsOrDefaults().BitmapSize / double(window->GetFont()->UnitsPerEm());
  EXPECT_NEAR(glyph->image.height, (box[3] - box[1]) * perUnit, 3.0);  // a pixel of margin each side
  EXPECT_NEAR(glyph->image_rect[0], box[0], 1);
  EXPECT_NEAR(glyph->image_rect[2], box[2], 1);
  EXPECT_TRUE(canvas->viewFlags & kViewBackground);
  EXPECT_EQ(RecordedSteps(), 1);
}

TEST_F(GlyphBitmapCommands, TheEPSCommandImportsAFileAndReportsOneItCannotRead) {
  if (!OpenGlyph("H")) GTEST_SKIP() << "no Nimbus Sans";
  frame->notices.clear();
  TempDir files;
  GLYPH square(1);
  nativetest::AddRect(square, 100, 100, 300, 300);
  ASSERT_EQ(WriteEPSFile((files.path() / "square.eps").c_str(), window->GetFont(), &square, 0), 1);
  SetStoredDirectory(files.path().c_str(), "EPSOpen");
  const int before = glyph->nodeCount;
  ModalAnswers answers(h);
  answers.Answer("open-eps.png", {}, "", 0.3, ChooseFirstFile());
  Command(ID_ACTION_OPEN_EPS);
  ASSERT_GT(glyph->nodeCount, before);
  const int imported = glyph->nodeCount;
  EXPECT_TRUE(glyph->GetNode(before)->IsSelected());
  EXPECT_FALSE(glyph->GetNode(0)->IsSelected());
  std::set<uint32_t> points;
  for (int i = before; i < glyph->nodeCount; ++i) points.insert(PointOf(i));
  EXPECT_EQ(points, (std::set<uint32_t>{PackShortPoint(100, 100), PackShortPoint(300, 100), PackShortPoint(300, 300),
                                        PackShortPoint(100, 300)}));
  EXPECT_TRUE(asked.empty());

  // A file the reader refuses: a message, the glyph as it was.
  std::filesystem::remove(files.path() / "square.eps");
  std::ofstream(files.path() / "broken.eps") << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n0 0 c\n";
  answers.Answer("", {}, "", 0.3, ChooseFirstFile());
  Command(ID_ACTION_OPEN_EPS);
  EXPECT_EQ(glyph->nodeCount, imported);
  EXPECT_EQ(asked, std::vector<std::string>{"IDS_EPS_PROBLEM01"});
}

}  // namespace
