// Engine bitmaps, grey ramps, temporary font files, outline handles and the
// font streams.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/qd/shapes.h"
#include "platform/user_folders.h"
#include "render/engines/engine_bitmap.h"
#include "render/engines/font_streams.h"
#include "render/engines/outline_collector.h"
#include "support/temp_dir.h"

namespace {

// Tests the records the engines exchange: bitmaps with their colour tables, temporary font files,
// outline handles, and memory and file streams. Helpers make small inputs by hand, and the tests
// compare exact sizes, type codes and positions, so a change of layout shows at once. SetBit takes
// bitmap coordinates, subtracts the bounds' top and left, and writes one bit, highest first, at
// depth 1 or one byte at other depths. The current colour table is shared state, so a test that
// depends on it sets it first.
void SetBit(PixMap* pm, int x, int y) {
  uint8_t* row = pm->baseAddr + (pm->rowBytes & 0x7FFF) * (y - pm->bounds.top);
  int i = x - pm->bounds.left;
  if (pm->pixelSize == 1)
    row[i >> 3] |= uint8_t(0x80 >> (i & 7));
  else
    row[i] = 7;
}

}  // namespace

TEST(EngineBitmap, RowsArePaddedToEightBytesAndTablesFollowTheDepth) {
  FIEColorTableSpec standard{72, nullptr};
  SetCurrentColorTable(standard);
  struct Case {
    int16_t depth, width, rowBytes;
    // Rows round up to a multiple of 8 bytes: 65 pixels at 1 bit need 9 bytes and take 16, and 3
    // pixels at 32 bits need 12 and take 16. Depths 4 and 8 carry a colour table; 1 and 32 do not.
    bool table;
  } cases[] = {{1, 9, 8, false}, {8, 9, 16, true}, {1, 65, 16, false}, {4, 3, 8, true}, {32, 3, 16, false}};
  for (const Case& c : cases) {
    // A Rect is top, left, bottom, right. With left at -2 the right edge is width - 2, and the
    // height is 10, which is why the loop below checks rowBytes * 10 bytes for zero.
    PixMap* pm = NewEngineBitmap(c.depth, Rect{-5, -2, 5, int16_t(c.width - 2)});
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->rowBytes & 0x7FFF, c.rowBytes) << c.depth << " bits, " << c.width << " wide";
    // The high bit of rowBytes marks a PixMap as opposed to a plain one-bit BitMap.
    EXPECT_TRUE(pm->rowBytes & 0x8000);
    EXPECT_EQ(pm->pixelSize, c.depth);
    EXPECT_EQ(pm->bounds.top, -5);
    EXPECT_EQ(pm->pmTable != nullptr, c.table);
    // Resolution is 16.16 fixed point, so 72 dots per inch is 72 shifted left by 16.
    EXPECT_EQ(pm->hRes, 72 << 16);
    for (int i = 0; i < c.rowBytes * 10; ++i) ASSERT_EQ(pm->baseAddr[i], 0);
    DisposeEngineBitmap(pm);
  }
  DisposeEngineBitmap(nullptr);
}

TEST(EngineBitmap, AColourTableGivenByHandleGoesToLaterIndexedBitmapsOnly) {
  ColorTable own = MakeColorTable({RGBColor{65535, 0, 0}, RGBColor{0, 0, 0}});
  // The table is used by pointer and not copied. It must therefore outlive the bitmaps that hold
  // it, and another table must be made current before this local goes away.
  SetCurrentColorTable(FIEColorTableSpec{-1, &own});
  PixMap* grey = NewEngineBitmap(8, Rect{0, 0, 2, 2});
  PixMap* mono = NewEngineBitmap(1, Rect{0, 0, 2, 2});
  EXPECT_EQ(grey->pmTable, &own);
  EXPECT_EQ(mono->pmTable, nullptr);
  DisposeEngineBitmap(grey);
  DisposeEngineBitmap(mono);
  SetCurrentColorTable(FIEColorTableSpec{40, nullptr});
  EXPECT_EQ(CurrentColorTable(), GetCTable(40));
  ASSERT_NE(GetCTable(40), nullptr);
  EXPECT_EQ(GetCTable(40)->ctTable[0].rgb.red, 65535);  // white first
  EXPECT_EQ(GetCTable(40)->ctTable[255].rgb.red, 0);
  EXPECT_EQ(GetCTable(3), nullptr);
  // Puts the standard table back for whatever runs next in the same process.
  SetCurrentColorTable(FIEColorTableSpec{72, nullptr});
}

TEST(EngineBitmap, WrappedRowsAreCopiedInOrderOrTurnedOver) {
  const uint8_t rows[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  for (bool bottomUp : {false, true}) {
    // The source rows are 3 bytes apart and the bitmap's are 8, so rows must be copied one at a
    // time. With bottomUp, source row 0 lands in bitmap row 2.
    PixMap* pm = WrapPixelRows(8, 3, 3, 3, &rows[0][0], bottomUp);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->rowBytes & 0x7FFF, 8);
    EXPECT_EQ(pm->bounds.right, 3);
    EXPECT_EQ(pm->bounds.bottom, 3);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(std::memcmp(pm->baseAddr + 8 * (bottomUp ? 2 - r : r), rows[r], 3), 0) << r;
    DisposeEngineBitmap(pm);
  }
  EXPECT_EQ(WrapPixelRows(1, 8, 1, 1, nullptr, false), nullptr);
}

TEST(EngineBitmap, GreyRampsRunFromWhiteToBlack) {
  BuildGreyRamps();
  CTabHandle r17 = GreyRamp17(), r65 = GreyRamp65();
  ASSERT_NE(r17, nullptr);
  ASSERT_NE(r65, nullptr);
  // Building again must keep the existing tables, since callers and bitmaps may hold pointers to
  // them.
  BuildGreyRamps();
  EXPECT_EQ(GreyRamp17(), r17);
  // ctSize is the last index, so 17 greys give 16. Grey falls by 65535 / 16 = 4095 an entry,
  // rounded down: entry 15 is 65535 - 15 * 4095 = 4110. The last entry is exactly 0, where the
  // steps alone would leave 15. The 65-grey ramp does the same in steps of 1023.
  struct Case {
    CTabHandle table;
    int size, index;
    uint16_t grey;
  } cases[] = {{r17, 16, 0, 65535}, {r17, 16, 1, 61440}, {r17, 16, 15, 4110}, {r17, 16, 16, 0},
               {r65, 64, 0, 65535}, {r65, 64, 1, 64512}, {r65, 64, 63, 1086}, {r65, 64, 64, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.table->ctSize, c.size);
    EXPECT_EQ(c.table->ctFlags, 0x8000);
    EXPECT_EQ(c.table->ctTable[size_t(c.index)].value, c.index);
    EXPECT_EQ(c.table->ctTable[size_t(c.index)].rgb.green, c.grey) << c.size << " entry " << c.index;
  }
}

TEST(EngineBitmap, TrimmingFindsTheInkedBox) {
  // Pixels are x, y but the box is top, left, bottom, right with the far edges exclusive, so pixel
  // (3, 5) gives 5, 3, 6, 4. Without ink the answer is false and the box all zero. Depth 4 gives
  // the same answer even when bytes are set.
  struct Case {
    int16_t depth;
    std::vector<std::pair<int, int>> pixels;
    bool inked;
    Rect trimmed;
  } cases[] = {
      {1, {{3, 5}}, true, Rect{5, 3, 6, 4}},
      {8, {{3, 5}}, true, Rect{5, 3, 6, 4}},
      {1, {{-2, -1}, {9, 7}}, true, Rect{-1, -2, 8, 10}},
      {1, {}, false, Rect{0, 0, 0, 0}},
      {4, {{3, 5}}, false, Rect{0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    PixMap* pm = NewEngineBitmap(c.depth, Rect{-4, -3, 10, 12});
    for (auto [x, y] : c.pixels) {
      if (c.depth == 4)
        pm->baseAddr[(pm->rowBytes & 0x7FFF) * (y + 4)] = 0xFF;
      else
        SetBit(pm, x, y);
    }
    Rect r = pm->bounds;
    EXPECT_EQ(TrimBitmapBounds(*pm, &r), c.inked);
    EXPECT_EQ(r.top, c.trimmed.top);
    EXPECT_EQ(r.left, c.trimmed.left);
    EXPECT_EQ(r.bottom, c.trimmed.bottom);
    EXPECT_EQ(r.right, c.trimmed.right);
    DisposeEngineBitmap(pm);
  }
}

TEST(EngineBitmap, PixelCountsAreClippedToTheBitmap) {
  PixMap* pm = NewEngineBitmap(1, Rect{0, 0, 4, 16});
  for (int x : {0, 5, 15}) SetBit(pm, x, 2);
  // Both ends of the range are included, so 5 to 5 counts one pixel, and ends outside the bitmap
  // are cut back to it. A row or column just past the edge, row 4 or column 16 here, counts 0.
  EXPECT_EQ(CountRowPixels(*pm, -10, 40, 2), 3);
  EXPECT_EQ(CountRowPixels(*pm, 5, 5, 2), 1);
  EXPECT_EQ(CountRowPixels(*pm, 0, 15, 4), 0);
  EXPECT_EQ(CountColumnPixels(*pm, -3, 99, 5), 1);
  EXPECT_EQ(CountColumnPixels(*pm, 0, 3, 16), 0);
  DisposeEngineBitmap(pm);
}

TEST(EngineBitmap, DrawingGoesThroughAWorldIntoTheBitmapBox) {
  PixMap* pm = NewEngineBitmap(1, Rect{-10, -2, 4, 8});
  // The callback fills a square around the glyph origin.
  DrawIntoBitmap(
      pm,
      [](void*) {
        // The square lies above the baseline, where v is negative. The trimmed box must come out
        // at the same coordinates, which shows that drawing uses the bitmap's own origin and not
        // its top left corner.
        Rect r{-3, 0, 0, 3};
        PaintRect(&r);
      },
      nullptr, nullptr);
  Rect inked = pm->bounds;
  ASSERT_TRUE(TrimBitmapBounds(*pm, &inked));
  EXPECT_EQ(inked.top, -3);
  EXPECT_EQ(inked.left, 0);
  EXPECT_EQ(inked.bottom, 0);
  EXPECT_EQ(inked.right, 3);
  DisposeEngineBitmap(pm);
}

TEST(EngineBitmap, TemporaryFontFilesArePrivateAndComplete) {
  // 70000 bytes is more than a 16-bit length can hold, so a shortened count would show in the file
  // size.
  std::string bytes(70000, 'x');
  FSSpec a, b;
  ASSERT_EQ(WriteTemporaryFontFile(bytes.data(), uint32_t(bytes.size()), &a), noErr);
  ASSERT_EQ(WriteTemporaryFontFile("abc", 3, &b), noErr);
  EXPECT_NE(a.path, b.path);
  std::filesystem::path folder = std::filesystem::path(a.path).parent_path();
  EXPECT_NE(folder, vx::TempBaseDir());
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // Mode 0700 lets only the owner into the folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // lstat does not follow a symbolic link, so this proves that the path itself is a regular file.
  ASSERT_EQ(lstat(a.path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 70000);
  EXPECT_EQ(std::filesystem::path(a.path).extension(), ".TTF");
  std::filesystem::remove(a.path);
  std::filesystem::remove(b.path);
}

TEST(OutlineHandle, ATriangleRoundTripsThroughAHandle) {
  FIEOutline o;
  o.AddMoveTo({0, 0});
  o.AddLineTo({10, 0});
  o.AddLineTo({5, -8});
  o.AddLineTo({0, 0});
  o.CloseContour();
  o.AddMoveTo({1, 1});
  o.AddQuadTo({2, 3}, {4, 5});
  o.AddCubicTo({6, 7}, {8, 9}, {10, 11});
  o.CloseContour();
  Handle h = o.MakeOutlineHandle();
  ASSERT_NE(h, nullptr);
  // An element is a 2-byte type and 8 bytes a point. The first contour's move and three lines take
  // 4 * 10 = 40; then come a move (10), a two-point curve (2 + 16 = 18) and a three-point curve (2
  // + 24 = 26).
  EXPECT_EQ(GetHandleSize(h), 40 + 10 + 18 + 26);
  FIEOutlineReader r = FIE_OpenOutline(h);
  // The low bits give the kind; 0x80 marks a contour's first element and 0x40 its last. Closing
  // adds no element but sets 0x40 on the one before, so the final line, 2, becomes 0x42.
  const uint16_t types[] = {0x81, 2, 2, 0x42, 0x81, 3, 0x44};
  const uint16_t counts[] = {1, 1, 1, 1, 1, 2, 3};
  for (int i = 0; i < 7; ++i) {
    uint16_t type = 0, count = 0;
    // Three points are enough for the longest element, the cubic.
    FIEPoint p[3];
    ASSERT_EQ(FIE_NextOutlineElement(r, &type, &count, p), 1);
    EXPECT_EQ(type, types[i]) << i;
    EXPECT_EQ(count, counts[i]) << i;
    for (int k = 0; k < count; ++k) {
      EXPECT_EQ(p[k].x, o[i].points[k].x);
      EXPECT_EQ(p[k].y, o[i].points[k].y);
    }
  }
  EXPECT_EQ(FIE_NextOutlineElement(r, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(FIE_CloseOutline(r), 0);
  EXPECT_EQ(FIE_CloseOutline(nullptr), 0);
  DisposeHandle(h);
}

TEST(OutlineHandle, PointsAndSegmentsOpenContoursOnlyWhereOneBegins) {
  FIEOutline o;
  // Closing with nothing open adds nothing, and an empty outline gives a null handle, not an empty
  // one.
  o.CloseContour();
  EXPECT_EQ(o.Count(), 0);
  EXPECT_EQ(o.MakeOutlineHandle(), nullptr);
  o.CloseContour();
  o.AddPoint({0, 0}, true);
  o.AddPoint({1, 0}, false);
  o.CloseContour();
  o.AddPoint({2, 2}, false);
  o.CloseContour();
  o.AddLineSegment({0, 0}, {1, 1});
  o.AddQuadSegment({1, 1}, {2, 2}, {3, 3});
  o.CloseContour();
  o.AddQuadSegment({5, 5}, {6, 6}, {7, 7});
  // A lone point is both first and last, so 6 becomes 0xC6. A segment adds a move to its start
  // only when no contour is open: the first quadratic follows the line and adds just 0x43, while
  // the second opens a contour and adds 0x81 and 3. That last 3 has no 0x40 because its contour is
  // never closed.
  const uint16_t types[] = {0x85, 0x46, 0xC6, 0x81, 2, 0x43, 0x81, 3};
  ASSERT_EQ(o.Count(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(o[i].type, types[i]) << i;
  EXPECT_EQ(o[6].points[0].x, 5);
}

TEST(OutlineHandle, TheReaderStopsAtUnknownKindsAndShortRecords) {
  auto handleOf = [](const std::vector<uint8_t>& bytes) {
    Handle h = NewHandle(Size(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    return h;
  };
  // Builds one raw record, a type in the machine's byte order and then zeroed points, so a case
  // can give a kind the wrong number of points.
  auto element = [](uint16_t type, int points) {
    std::vector<uint8_t> b(2 + 8 * size_t(points), 0);
    std::memcpy(b.data(), &type, 2);
    return b;
  };
  auto join = [](std::vector<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // The reader stops for good at the first record it cannot use: the valid line after kind 7 is
  // not counted. A cubic needs three points, so two end the reading, as does a single byte left
  // where a type needs two.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int elements;
  } cases[] = {
      {"unknown kind", join({element(0x81, 1), element(7, 1), element(2, 1)}), 1},
      {"kind 0", join({element(0, 0), element(2, 1)}), 0},
      {"cubic cut short", join({element(0x81, 1), element(4, 2)}), 1},
      {"odd byte left", join({element(0x85, 1), {0x02}}), 1},
  };
  for (const Case& c : cases) {
    Handle h = handleOf(c.bytes);
    FIEOutlineReader r = FIE_OpenOutline(h);
    int n = 0;
    while (FIE_NextOutlineElement(r, nullptr, nullptr, nullptr)) ++n;
    EXPECT_EQ(n, c.elements) << c.what;
    FIE_CloseOutline(r);
    DisposeHandle(h);
  }
  // A handle of size 0 is a valid handle with no elements, so the reader ends at once.
  Handle empty = NewHandle(0);
  FIEOutlineReader r = FIE_OpenOutline(empty);
  EXPECT_EQ(FIE_NextOutlineElement(r, nullptr, nullptr, nullptr), 0);
  FIE_CloseOutline(r);
  DisposeHandle(empty);
}

TEST(FontStreams, MemoryStreamsGrowAndReadBack) {
  FILE_RAM ram(65536);
  EXPECT_EQ(ram.GetChar(), -1);
  std::vector<uint8_t> bytes(70000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
  EXPECT_EQ(ram.Write(bytes.data(), 70000), 70000);
  // The buffer grew by the size of the write: 65536 + 70000 = 135536.
  EXPECT_EQ(ram.capacity, 135536);
  EXPECT_EQ(ram.GetSize(), 70000);
  EXPECT_EQ(ram.Seek(0, 0), 0);
  uint8_t first[100];
  EXPECT_EQ(ram.Read(first, 100), 100);
  EXPECT_EQ(std::memcmp(first, bytes.data(), 100), 0);
  EXPECT_EQ(ram.Tell(), 100);
  // Seek returns the new position, and origins 0, 1 and 2 are start, current and end, so -10 from
  // the end of 70000 is 69990. Going 100 further is cut back to the end.
  EXPECT_EQ(ram.Seek(-10, 2), 69990);
  EXPECT_EQ(ram.Seek(5, 9), 69990);  // an unknown origin leaves the position
  EXPECT_EQ(ram.Seek(100, 1), 70000);
  EXPECT_TRUE(ram.IsOK());
  // Reaching the end by Seek leaves the stream OK; it is the read that finds nothing there that
  // clears the state.
  EXPECT_EQ(ram.Read(first, 10), 0);
  EXPECT_FALSE(ram.IsOK());
  EXPECT_EQ(ram.GetChar(), -1);
}

TEST(FontStreams, FileStreamsReadWriteAndStayInsideTheFork) {
  TempDir dir;
  FSSpec fileSpec{(dir.path() / "font.bin").string()};
  {
    // Mode 2 writes and mode 1 reads. The inner scope ends the writer before the file is opened
    // for reading.
    FILE_PC out(fileSpec, 2, 1, false);
    ASSERT_TRUE(out.IsOK());
    EXPECT_EQ(out.Write("abcdef", 6), 6);
    out.PutChar('g');
    // Minus one is the end-of-file value and is not written, so the size below is 7: six letters
    // and the g.
    out.PutChar(-1);
  }
  FILE_PC in(fileSpec, 1, 1, false);
  ASSERT_TRUE(in.IsOK());
  EXPECT_EQ(in.GetSize(), 7);
  EXPECT_EQ(in.Seek(100, 0), 7);
  EXPECT_EQ(in.GetChar(), -1);
  EXPECT_EQ(in.Seek(-3, 2), 4);
  EXPECT_EQ(in.GetChar(), 'e');
  // Position 4 was reached from the end, reading the e moved it to 5, and one more makes 6.
  EXPECT_EQ(in.Seek(1, 1), 6);
  // An unknown origin goes to the start here, whereas the memory stream stays where it is. The
  // full read that follows relies on it.
  EXPECT_EQ(in.Seek(3, 7), 0);
  // Zeroed and one byte longer than the file, so the text read back ends in a null for the string
  // comparison.
  char buf[8] = {};
  EXPECT_EQ(in.Read(buf, 8), 7);
  EXPECT_STREQ(buf, "abcdefg");
  EXPECT_EQ(in.Read(buf, 8), 0);
  EXPECT_FALSE(in.IsOK());
  in.Close();
  // A closed stream answers 0 to Tell and Read.
  EXPECT_EQ(in.Tell(), 0);
  EXPECT_EQ(in.Read(buf, 1), 0);
  {
    FILE_PC again(fileSpec, 2, 1, false);  // writing without keep truncates
    EXPECT_EQ(again.GetSize(), 0);
  }
  // Opening a missing file for reading does not throw: the failure is kept in status, and the
  // stream then acts as an empty one.
  FILE_PC missing(FSSpec{(dir.path() / "none").string()}, 1, 1, false);
  EXPECT_EQ(missing.status, fnfErr);
  EXPECT_EQ(missing.GetSize(), 0);
  EXPECT_EQ(missing.GetChar(), -1);
}
