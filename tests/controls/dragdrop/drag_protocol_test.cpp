// The host drag protocol: a drag static and a drag list moved over three
// test hosts (accepting, refusing, accepting) with the message log each
// host keeps; then the glyph collection list on DejaVu Sans against
// FreeType's metrics, its sort, and a drop of three cells from a font
// window.
#include <ft2build.h>

#include "controls/dragdrop/drag_lists.h"
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/dragdrop/drag_static.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/dialogs.h"
#include "graphics/color_word.h"
#include "graphics/pixmap.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/qd/region.h"
#include "support/app_harness.h"
#include "support/pane_points.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A host that logs the protocol's messages and accepts when told to.
class ProtocolHost : public AFXHost {
 public:
  explicit ProtocolHost(bool accepts) : accepts_(accepts) {}
  std::vector<uint32_t> log;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if ((message & 0xFFFFFF00u) == 0x90004000u) {
      log.push_back(message);
      return message == kMsgDragAccept && accepts_ ? kDragAccepted : 0;
    }
    return AFXHost::WindowProc(message, w, l);
  }

 private:
  bool accepts_;
};

// The dialog that holds the hosts and hears the lists' owner notices.
class DragDialog : public AFXDialog {
 public:
  explicit DragDialog(AFXHost* parent) : AFXDialog(20000, parent) {}
  std::vector<std::pair<intptr_t, intptr_t>> notices;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == kMsgPanelCommand) {
      notices.emplace_back(w, l);
      return 1;
    }
    return AFXDialog::WindowProc(message, w, l);
  }
};

class RowDragList : public CDragListCtrl {
 public:
  intptr_t GetDragKind(Point) override { return 2; }
  intptr_t GetDragValue() override { return 77; }
};

class DragProtocolTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    ASSERT_TRUE(dialog.CreateFromResource(20000, &frame, false, -1));
    // Room for every host the test places.
    dialog.GetWindow()->DoSetBounds(Rect{60, 60, 460, 660});
    dialog.GetWindow()->Show();
    int left = 10;
    for (ProtocolHost* host : {&first, &refusing, &last}) {
      ASSERT_TRUE(host->Create(0x50000000u, Rect{120, int16_t(left), 160, int16_t(left + 60)}, &dialog, 80 + left));
      left += 70;
    }
    h.Run();
  }
  void TearDown() override {
    for (ProtocolHost* host : {&first, &refusing, &last}) host->DestroyWindow();
    dialog.DestroyWindow();
    h.Finish();
    MainFrameTest::TearDown();
  }
  Point Over(AFXHost& host) { return PaneGlobalPoint(host.GetPane(), 30, 20); }
  const std::vector<uint32_t> kAcceptedPath{kMsgDragAccept, kMsgDragEnter, kMsgDragAccept, kMsgDragLeave};
  DragDialog dialog{&frame};
  ProtocolHost first{true}, refusing{false}, last{true};
};

TEST_F(DragProtocolTest, AStaticDraggedOverThreeHostsTalksOnlyToThoseThatAccept) {
  CDragStatic source;
  ASSERT_TRUE(source.Create(0x50000000u, Rect{20, 10, 40, 100}, &dialog, 90));
  int32_t value = 33;
  source.valuePointer = &value;
  h.Run();
  const Point press = PaneGlobalPoint(source.GetPane(), 5, 5);
  h.Mouse(vx::display::InputEvent::kMouseDown, press.h, press.v);
  for (AFXHost* host : {static_cast<AFXHost*>(&first), static_cast<AFXHost*>(&first), static_cast<AFXHost*>(&refusing),
                        static_cast<AFXHost*>(&last)}) {
    const Point p = Over(*host);
    h.Mouse(vx::display::InputEvent::kMouseMove, p.h, p.v);
    h.Run();
    EXPECT_TRUE(source.dragging);
  }
  const Point drop = Over(last);
  h.Mouse(vx::display::InputEvent::kMouseUp, drop.h, drop.v);
  h.Run();
  EXPECT_FALSE(source.dragging);
  // The first: entered, moved over, left for the next; the refusing one
  // only asked; the last: entered, left, told the end, given the drop.
  EXPECT_EQ(first.log,
            (std::vector<uint32_t>{kMsgDragAccept, kMsgDragEnter, kMsgDragAccept, kMsgDragOver, kMsgDragLeave}));
  EXPECT_EQ(refusing.log, std::vector<uint32_t>{kMsgDragAccept});
  EXPECT_EQ(last.log, (std::vector<uint32_t>{kMsgDragAccept, kMsgDragEnter, kMsgDragLeave, kMsgDragEnd, kMsgDragDrop}));
  // The static answers questions about its value.
  EXPECT_EQ(source.SendMessage(kMsgDragQuery, 1, 0), 33);
  EXPECT_EQ(source.SendMessage(kMsgDragQuery, 2, 0), 0);
  source.valuePointer = nullptr;
  EXPECT_EQ(source.SendMessage(kMsgDragQuery, 1, 0), -1);
  source.DestroyWindow();
}

// A static whose highlight the test erases by hand.
class HighlightStatic : public CDragStaticCtrl {};

TEST_F(DragProtocolTest, ErasingTheHighlightRedrawsTheRingWhereTheStaticIs) {
  HighlightStatic source;
  ASSERT_TRUE(source.Create(0x50000000u, Rect{20, 30, 60, 130}, &dialog, 92));
  h.Run();
  WindowRef w = dialog.GetWindow()->GetMacWindow();
  Rect content, frame;
  GetWindowBounds(w, kWindowContentRgn, &content);
  source.GetPane()->CalcPortFrameRect(frame);
  ASSERT_GT(frame.left, 0);
  source.EraseHighlight();
  RgnHandle pending = NewRgn();
  GetWindowRegion(w, kWindowUpdateRgn, pending);
  auto at = [&](int x, int y) { return PtInRgn(Point{int16_t(content.top + y), int16_t(content.left + x)}, pending); };
  // The two-pixel ring around the static, in the window's coordinates.
  EXPECT_TRUE(at(frame.left, frame.top));
  EXPECT_TRUE(at(frame.right - 1, frame.bottom - 2));
  EXPECT_FALSE(at(frame.left + 10, frame.top + 10));
  // Nothing at the window's corner, where the static's own corner would be.
  EXPECT_FALSE(at(1, 1));
  DisposeRgn(pending);
  source.DestroyWindow();
}

TEST_F(DragProtocolTest, AListRowDragCancelledSendsLeaveAndEndButNoDrop) {
  RowDragList list;
  ASSERT_TRUE(list.Create(0x50000000u, Rect{20, 10, 100, 100}, &dialog, 91));
  h.Run();
  list.BeginDrag(PaneGlobalPoint(list.GetOuterPane(), 5, 5));
  EXPECT_TRUE(list.dragging);
  EXPECT_TRUE(list.FeedbackShown());
  list.TrackDrag(Over(first));
  list.TrackDrag(Over(refusing));
  list.TrackDrag(Over(last));
  list.EndDrag(Over(last), false);
  EXPECT_FALSE(list.FeedbackShown());
  EXPECT_EQ(first.log, (std::vector<uint32_t>{kMsgDragAccept, kMsgDragEnter, kMsgDragLeave}));
  EXPECT_EQ(refusing.log, std::vector<uint32_t>{kMsgDragAccept});
  EXPECT_EQ(last.log, (std::vector<uint32_t>{kMsgDragAccept, kMsgDragEnter, kMsgDragLeave, kMsgDragEnd, kMsgDragDrop}));
  last.log.clear();
  list.BeginDrag(PaneGlobalPoint(list.GetOuterPane(), 5, 5));
  list.TrackDrag(Over(last));
  list.CancelDrag();
  EXPECT_EQ(last.log, (std::vector<uint32_t>{kMsgDragAccept, kMsgDragEnter, kMsgDragLeave, kMsgDragEnd}));
  list.DestroyWindow();
}

// Rows of a rearrangeable list dragged with the mouse, as a person does:
// a press on a selected row, moves, a release.
TEST_F(DragProtocolTest, ARowDraggedWithTheMouseMovesWithinTheList) {
  CRearrangeListCtrl list;
  ASSERT_TRUE(list.Create(0x50000000u | kLCLCReportDrags | kLCLCReportView, Rect{20, 10, 200, 300}, &dialog, 93));
  list.InsertColumn(0, "Name", 0, 120);
  for (const char* text : {"A", "B", "C", "D"}) {
    const int32_t row = list.InsertItem(list.GetItemCount(), text, 0);
    list.SetItemData(row, 100 + row);
  }
  h.Run();
  auto centre = [&](int32_t row) {
    Rect r;
    EXPECT_TRUE(list.GetItemRect(row, &r));
    Point p{int16_t((r.top + r.bottom) / 2), int16_t(r.left + 20)};
    list.GetList()->PortToGlobalPoint(p);
    return p;
  };
  auto texts = [&] {
    std::string all;
    for (int32_t row = 0; row < list.GetItemCount(); ++row) all += list.GetItemText(row, 0).c_str();
    return all;
  };
  using vx::display::InputEvent;
  // Selects the row at `from`, then presses on it, moves and lets go at `to`.
  auto drag = [&](Point from, Point to) {
    AdvanceTestEventClock(2.0);
    h.Click(from.h, from.v);
    h.Run();
    AdvanceTestEventClock(2.0);
    h.Mouse(InputEvent::kMouseDown, from.h, from.v);
    h.Mouse(InputEvent::kMouseMove, from.h, from.v + 6);
    h.Mouse(InputEvent::kMouseMove, to.h, to.v);
    h.Mouse(InputEvent::kMouseUp, to.h, to.v);
    h.Run();
  };
  drag(centre(0), centre(2));
  EXPECT_FALSE(list.internalDrag);
  EXPECT_EQ(list.draggedRow, 0);
  for (int32_t row = 0; row < 4; ++row) EXPECT_EQ(list.GetItemState(row, 8), 0u) << "no drop highlight left";
  // Dropped on C, the row goes past it: only A moved, and the owner hears
  // its new index. The data word travelled with it.
  EXPECT_EQ(texts(), "BCAD");
  EXPECT_EQ(list.GetItemData(2), 100);
  ASSERT_FALSE(dialog.notices.empty());
  EXPECT_EQ(dialog.notices.back(), (std::pair<intptr_t, intptr_t>{2015, 2}));
  // A row released outside the list stays where it was.
  dialog.notices.clear();
  drag(centre(0), PaneGlobalPoint(list.GetOuterPane(), 400, 50));
  EXPECT_EQ(texts(), "BCAD");
  EXPECT_TRUE(dialog.notices.empty());
  list.DestroyWindow();
}

// FreeType's unscaled side bearings and advance of a character.
struct FreeTypeMetrics {
  int32_t advance = 0, left = 0, right = 0;
};
FreeTypeMetrics MetricsOf(FT_ULong code) {
  FreeTypeMetrics m;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return m;
  if (FT_New_Face(library, kDejaVuSans, 0, &face) == 0) {
    if (FT_Load_Char(face, code, FT_LOAD_NO_SCALE) == 0) {
      m.advance = int32_t(face->glyph->metrics.horiAdvance);
      m.left = int32_t(face->glyph->metrics.horiBearingX);
      m.right = m.advance - int32_t(face->glyph->metrics.horiBearingX + face->glyph->metrics.width);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return m;
}

// A font window as a drag source: its font, the first and last selected
// cells, and every cell between selected.
class FontWindowHost : public AFXHost {
 public:
  int32_t font = 0, firstCell = 0, lastCell = 0;
  LRESULT WindowProc(uint32_t message, WPARAM w, LPARAM l) override {
    if (message == 0x90000403) return font;
    if (message == kMsgDragQuery) return w == 2 ? firstCell : w == 4 ? lastCell : w == 5 ? 1 : 0;
    return AFXHost::WindowProc(message, w, l);
  }
};

TEST_F(DragProtocolTest, TheCollectionListShowsDejaVuSansAndTakesDroppedCells) {
  int code = 0;
  FONT* font = TheFontList().ReadFontFile(kDejaVuSans, &code, -1, 0);
  ASSERT_NE(font, nullptr) << code;
  TheFontList().AddFont(font, kDejaVuSans);
  const int32_t index = TheFontList().IndexOf(font);
  CCollectListCtrl list;
  ASSERT_TRUE(list.Create(0x50000000u, Rect{20, 10, 200, 400}, &dialog, 92));
  list.SetUpColumns();
  int a = -1, notdef = -1;
  ASSERT_TRUE(font->FindGlyphByName("A", &a, 0));
  ASSERT_TRUE(font->FindGlyphByName(".notdef", &notdef, 0));
  list.AddGlyph(index, font, notdef, false);
  list.AddGlyph(index, font, a, false);
  EXPECT_STREQ(list.GetItemText(1, 0).c_str(), "A");
  EXPECT_STREQ(list.GetItemText(1, 1).c_str(), "0041");
  EXPECT_STREQ(list.GetItemText(0, 1).c_str(), "xxxx");
  const FreeTypeMetrics ft = MetricsOf('A');
  EXPECT_EQ(list.GetItemText(1, 2).ToStdString(), std::to_string(ft.advance));
  EXPECT_EQ(list.GetItemText(1, 3).ToStdString(), std::to_string(ft.left));
  EXPECT_EQ(list.GetItemText(1, 4).ToStdString(), std::to_string(ft.right));
  // Each row's pictures: the glyph's cell pictures of 16 and 32 pixels,
  // ink inside and paper at the corners; a second row of A shares them.
  ASSERT_EQ(list.smallImages.GetImageCount(), 2);
  ASSERT_EQ(list.largeImages.GetImageCount(), 2);
  auto imageOf = [&](int32_t row) {
    LVITEM item;
    item.mask = kLCLCMaskImage;
    item.item = row;
    list.GetItem(item);
    return item.image;
  };
  EXPECT_EQ(imageOf(1), 1);
  for (const CImageList* images : {&list.smallImages, &list.largeImages}) {
    const CPixMap* picture = images->GetImage(1);
    ASSERT_NE(picture, nullptr);
    int ink = 0;
    for (int y = 0; y < picture->GetHeight(); ++y)
      for (int x = 0; x < picture->GetWidth(); ++x) ink += ColorRed(picture->GetPixel(x, y)) < 0x80;
    EXPECT_GT(ink, picture->GetPixelCount() / 20);
    EXPECT_EQ(picture->GetPixel(0, 0), MakeColorWord(0xFF, 0xFF, 0xFF, 0xFF));
  }
  list.AddGlyph(index, font, a, false);
  EXPECT_EQ(imageOf(2), 1);
  EXPECT_EQ(list.smallImages.GetImageCount(), 2);
  h.Run();
  {
    TempDir dir;
    ASSERT_TRUE(h.backend->Screenshot((dir.path() / "collect.png").string()));
    if (const char* keep = std::getenv("VX_KEEP_SCREENSHOT"))
      std::filesystem::copy_file(dir.path() / "collect.png", keep, std::filesystem::copy_options::overwrite_existing);
  }
  // Rows past the 64th make no pictures of their own.
  for (int32_t glyph = 0; list.GetItemCount() < 70 && glyph < font->glyphs->Count(); ++glyph)
    if (glyph != a && glyph != notdef) list.AddGlyph(index, font, glyph, false);
  const int32_t made = list.smallImages.GetImageCount();
  EXPECT_LE(made, CCollectListCtrl::kPictureRows);
  EXPECT_EQ(imageOf(69), 0);
  for (int32_t row = list.GetItemCount() - 1; row >= 2; --row) list.DeleteItem(row);
  list.Sort(1);  // glyphs without a Unicode value last
  EXPECT_STREQ(list.GetItemText(0, 0).c_str(), "A");
  EXPECT_STREQ(list.GetItemText(1, 1).c_str(), "xxxx");

  // Three selected cells dropped from a font window.
  FontWindowHost window;
  window.font = index;
  int32_t cell = 0;
  while (cell < 1000 && !(font->CellToGlyphIndex(cell) >= 0 && font->CellToGlyphIndex(cell + 1) >= 0 &&
                          font->CellToGlyphIndex(cell + 2) >= 0))
    ++cell;
  window.firstCell = cell;
  window.lastCell = cell + 2;
  EXPECT_EQ(list.SendMessage(kMsgDragAccept, 2, 0), kDragAccepted);
  list.SendMessage(kMsgDragEnd, 0, reinterpret_cast<LPARAM>(&window));
  list.SendMessage(kMsgDragDrop, 2, 0);
  std::vector<intptr_t> codes;
  for (const auto& [sub, value] : dialog.notices) codes.push_back(sub);
  EXPECT_EQ(codes, (std::vector<intptr_t>{10004, 10001, 10001, 10001, 10003}));
  ASSERT_EQ(dialog.notices.size(), 5u);
  EXPECT_EQ(dialog.notices[0].second, font->CellToGlyphIndex(cell));
  EXPECT_EQ(dialog.notices[3].second, font->CellToGlyphIndex(cell + 2));
  // Its own font's rows are refused as a drop from a collection list.
  TheFontList().SetCurrent(index);
  EXPECT_EQ(list.SendMessage(kMsgDragAccept, 3, 0), 0);
  // A dropped path is taken whole, or refused when it is no path at all.
  dialog.notices.clear();
  EXPECT_TRUE(list.DropFile(std::string(3000, 'd')));
  EXPECT_FALSE(list.DropFile(std::string(PATH_MAX + 1, 'd')));
  ASSERT_EQ(dialog.notices.size(), 1u);
  EXPECT_EQ(dialog.notices[0].first, 2001);
  list.DestroyWindow();
  TheFontList().RemoveFont(index);
}

}  // namespace
