/*
 * Writes the parts of a glyph to a packed byte stream, reads them back, and checks the format in
 * both directions. Written collects what a writer produces, and ReadFrom runs a reader over a
 * given run of bytes; Records pairs the two for seven kinds of record, so that the round trip and
 * damage tests can loop over them. The other tests feed hand-made bytes to pin single rules. In
 * those bytes a small number n is stored as 139 + n, and 255 introduces a four-byte number with
 * the high byte first.
 */
#include "model/glyph/glyph_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "support/glyph_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The result is a copy of the stream's bytes, so it stays valid after the local stream is gone.
Bytes Written(const std::function<void(PACKSTREAM&)>& write) {
  PACKSTREAM s;
  s.Create(64);
  s.grow = 1;
  write(s);
  return Bytes(s.start, s.start + s.GetLength());
}

// Reads with a stream attached to a private copy of exactly these bytes, so
// that AddressSanitizer sees any read past them.
template <class Read>
auto ReadFrom(const Bytes& bytes, Read read) {
  uint8_t* copy = new uint8_t[bytes.size() + 1];
  // An empty vector may return a null data pointer, which memcpy must not be given even for a
  // length of zero.
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  PACKSTREAM s;
  s.Attach(copy, int32_t(bytes.size()));
  auto result = read(s);
  // The buffer belongs to this function, so the stream lets go of it before the delete. For the
  // same reason the result must not point into the stream.
  s.Detach();
  delete[] copy;
  return result;
}

// One kind of record with its writer and reader. The reader returns true on success, which hides
// that ReadGlyphParts reports success as the number 1.
struct Record {
  const char* name;
  std::function<void(const GLYPH&, PACKSTREAM&)> write;
  std::function<bool(GLYPH&, PACKSTREAM&)> read;
};

// The order matters to the round trip, which reads all records into one glyph: the body comes
// first because it brings the layer count and the guides that the later records rely on.
std::vector<Record> Records() {
  return {
      {"body", [](const GLYPH& g, PACKSTREAM& s) { WriteGlyphParts(g, s); },
       [](GLYPH& g, PACKSTREAM& s) { return ReadGlyphParts(g, s) == 1; }},
      {"links", [](const GLYPH& g, PACKSTREAM& s) { WriteLinks(*g.hints, s); },
       [](GLYPH& g, PACKSTREAM& s) {
         // The damage test reads this record into a glyph that has had no body, so the hints may
         // still be missing.
         if (!g.hints) g.hints = new GLYPHHINTS(g.layers);
         return ReadLinks(*g.hints, s);
       }},
      {"image", [](const GLYPH& g, PACKSTREAM& s) { WriteGlyphImage(g, s); },
       [](GLYPH& g, PACKSTREAM& s) { return ReadGlyphImage(g, s); }},
      {"mask", [](const GLYPH& g, PACKSTREAM& s) { WriteGlyphMask(g, s); },
       [](GLYPH& g, PACKSTREAM& s) { return ReadGlyphMask(g, s); }},
      {"bitmaps", [](const GLYPH& g, PACKSTREAM& s) { WriteGlyphBitmaps(g, s); },
       [](GLYPH& g, PACKSTREAM& s) { return ReadGlyphBitmaps(g, s); }},
      {"opentype", [](const GLYPH& g, PACKSTREAM& s) { WriteOTData(*g.otdata, s); },
       [](GLYPH& g, PACKSTREAM& s) {
         if (!g.otdata) g.otdata = new OTGLYPHDATA();
         return ReadOTData(*g.otdata, s);
       }},
      {"guide names", [](const GLYPH& g, PACKSTREAM& s) { WriteGuideNames(*g.guides, s); },
       [](GLYPH& g, PACKSTREAM& s) { return ReadGuideNames(*g.guides, s); }},
  };
}

}  // namespace

TEST(GlyphStream, EveryRecordRoundTripsByteIdentically) {
  for (int layers = 1; layers <= 16; ++layers) {
    GLYPH g(layers);
    FillGlyph(g);
    // Starts with one layer on purpose: reading the body must raise it to the source's count.
    GLYPH back(1);
    for (const Record& r : Records()) {
      Bytes first = Written([&](PACKSTREAM& s) { r.write(g, s); });
      // Nothing may remain, which proves that the reader consumes exactly what the writer
      // produced.
      ASSERT_TRUE(ReadFrom(first, [&](PACKSTREAM& s) { return r.read(back, s) && s.Remaining() == 0; }))
          << r.name << " with " << layers << " layers";
      Bytes second = Written([&](PACKSTREAM& s) { r.write(back, s); });
      EXPECT_EQ(first, second) << r.name << " with " << layers << " layers";
    }
    // Equal bytes would not reveal a value that the writer leaves out both times, so a few values
    // are checked directly. With 16 layers, for example, the last kerning value is -90 - 15 =
    // -105.
    EXPECT_EQ(back.layers, layers);
    EXPECT_STREQ(back.name, "a_name_longer_than_fifteen");
    EXPECT_EQ(back.GetKerningValue(1, layers - 1, nullptr), -90 - (layers - 1));
    EXPECT_DOUBLE_EQ(back.components->data[0].scale[layers - 1][1], 1.0 / 3.0);
    EXPECT_EQ(back.image.GetPixel(3, 3), g.image.GetPixel(3, 3));
    EXPECT_EQ(back.image.GetPixel(4, 3), g.image.GetPixel(4, 3));
    EXPECT_STREQ(back.guides->vnames.data[1]->name, "baseline");
  }
}

TEST(GlyphStream, SmallestForms) {
  GLYPH g(1);
  Bytes body = Written([&](PACKSTREAM& s) { WriteGlyphParts(g, s); });
  // Header, part 1 (empty name), part 8 (1, 0, 0), part 2 (0, 0), end.
  EXPECT_EQ(body, (Bytes{1, 9, 7, 1, 1, 139, 8, 140, 139, 139, 2, 139, 139, 15}));

  GLYPH two(2);
  AddNode(two, nMOVE, {0, 0});
  AddNode(two, nCURVE, {1, 2, 3, 4, 5, 6});
  // A move has 1 point on 2 layers with 2 coordinates, 4 numbers; a curve has 3 points and so 12.
  // Each takes a single byte because the coordinate steps are small.
  Bytes nodes = Written([&](PACKSTREAM& s) { WriteNodes(two, s); });
  // Layer count, size, count, move (code, 4 numbers), curve (code, 12 numbers).
  EXPECT_EQ(nodes.size(), 3u + 1 + 4 + 1 + 12);
  // The move takes five bytes after the three leading ones, which puts the curve's code at index
  // 8.
  EXPECT_EQ(nodes[3 + 5], 3);
}

TEST(GlyphStream, ReaderRules) {
  // The end tag after part 2 ends the body even when more bytes follow.
  GLYPH g(1);
  Bytes body{1, 9, 7, 1, 1, 139 + 1, 'A', 8, 140, 139, 139, 2, 139 + 5, 139, 15, 1, 2, 3};
  EXPECT_EQ(ReadFrom(body, [&](PACKSTREAM& s) { return ReadGlyphParts(g, s); }), 1);
  EXPECT_STREQ(g.name, "A");
  EXPECT_EQ(g.metrics[0][0], 5);

  // A wrong header leaves the glyph alone.
  Bytes wrong{1, 9, 7, 2, 15};
  // Only the fourth header byte differs. The name "A" from the read before must survive the
  // refusal.
  EXPECT_EQ(ReadFrom(wrong, [&](PACKSTREAM& s) { return ReadGlyphParts(g, s); }), 0);
  EXPECT_STREQ(g.name, "A");

  // A name of 300 bytes keeps its first 255; the stream goes on after it.
  std::string longName(300, 'x');
  longName[299] = 'y';
  GLYPH named(1);
  named.SetName(longName.c_str(), false);
  Bytes b = Written([&](PACKSTREAM& s) { WriteGlyphParts(named, s); });
  GLYPH back(1);
  ASSERT_EQ(ReadFrom(b, [&](PACKSTREAM& s) { return ReadGlyphParts(back, s); }), 1);
  EXPECT_EQ(std::strlen(back.name), 255u);

  // The same right glyph twice: the first pair's values stay.
  Bytes kern{1, 9, 7, 1, 6, 139 + 2, 139 + 4, 139 + 10, 139 + 4, 139 - 10, 15};
  // Both pairs name right glyph 4, with the values 10 and -10; a single entry with 10 remains.
  GLYPH k(1);
  ASSERT_EQ(ReadFrom(kern, [&](PACKSTREAM& s) { return ReadGlyphParts(k, s); }), 1);
  ASSERT_EQ(k.kernRight.count, 1);
  EXPECT_EQ(k.GetKerningValue(0, 0, nullptr), 10);

  // Guide names land in the array of their direction.
  GLYPH guides(1);
  guides.guides = new GLYPHGUIDES(1);
  SHINT gl{10, 0};
  guides.guides->AddGuide(2, &gl);
  Bytes names{139, 139 + 1, 139 + 3, 139 + 1, 'v', 139};
  ASSERT_TRUE(ReadFrom(names, [&](PACKSTREAM& s) { return ReadGuideNames(*guides.guides, s); }));
  ASSERT_EQ(guides.guides->vnames.count, 1);
  EXPECT_STREQ(guides.guides->vnames.data[0]->name, "v");
  EXPECT_EQ(guides.guides->hnames.count, 0);
}

TEST(GlyphStream, DamagedRecordsFailCleanly) {
  GLYPH g(3);
  FillGlyph(g);
  for (const Record& r : Records()) {
    Bytes whole = Written([&](PACKSTREAM& s) { r.write(g, s); });
    // Every cut of a record fails its read.
    for (size_t n = 0; n < whole.size(); ++n) {
      Bytes cut(whole.begin(), whole.begin() + long(n));
      GLYPH back(3);
      // ReadGuideNames is handed *g.guides, and no body is read here that could create them.
      back.guides = new GLYPHGUIDES(3);
      EXPECT_FALSE(ReadFrom(cut, [&](PACKSTREAM& s) { return r.read(back, s); }))
          << r.name << " cut to " << n << " of " << whole.size();
    }
    // Random damage never reads outside the record (AddressSanitizer).
    std::mt19937 random(7);
    // The fixed seed repeats the same damage on every run.
    for (int round = 0; round < 300; ++round) {
      Bytes bad = whole;
      for (int k = 0; k < 3; ++k) bad[random() % bad.size()] = uint8_t(random());
      GLYPH back(3);
      back.guides = new GLYPHGUIDES(3);
      // The result is ignored because changed bytes can still form a valid record.
      ReadFrom(bad, [&](PACKSTREAM& s) { return r.read(back, s); });
    }
  }
}

TEST(GlyphStream, ImplausibleCountsAndSizes) {
  // Bytes that break one rule each, after a valid header. Part 8 gives layers, size and node
  // count; a single one-point node on one layer has size 6, so 8 and 4 are refused, while the row
  // with node code 1 has the right size and fails by its type.
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"17 layers", {1, 9, 7, 1, 8, 139 + 17, 139, 139, 15}},
      {"no layers", {1, 9, 7, 1, 8, 139, 139, 139, 15}},
      {"huge node count", {1, 9, 7, 1, 8, 140, 139 + 6, 255, 0x7F, 0xFF, 0xFF, 0xFF, 15}},
      {"size above the records", {1, 9, 7, 1, 8, 140, 139 + 8, 140, 0, 139, 139, 15}},
      {"size below the records", {1, 9, 7, 1, 8, 140, 139 + 4, 140, 0, 139, 139, 15}},
      {"first node not a move", {1, 9, 7, 1, 8, 140, 139 + 6, 140, 1, 139, 139, 15}},
      {"a node without points", {1, 9, 7, 1, 8, 140, 139 + 8, 141, 0, 139, 139, 2, 15}},
      {"negative node count", {1, 9, 7, 1, 8, 140, 139, 138, 15}},
      {"huge hint count", {1, 9, 7, 1, 3, 255, 0x10, 0, 0, 0, 139, 139, 15}},
      {"instructions beyond the data", {1, 9, 7, 1, 10, 139 + 50, 1, 15}},
      {"unknown part", {1, 9, 7, 1, 7 + 4, 15}},
      {"outline changing the layers after metrics", {1, 9, 7, 1, 2, 139, 139, 8, 141, 139, 139, 15}},
  };
  for (const Case& c : cases) {
    GLYPH g(1);
    int result = ReadFrom(c.bytes, [&](PACKSTREAM& s) { return ReadGlyphParts(g, s); });
    if (std::string(c.what) == "unknown part") {
      EXPECT_EQ(result, 1) << c.what;  // tags above 10 end the body
    } else {
      EXPECT_EQ(result, 0) << c.what;
    }
  }
  // An image far larger than its packed bytes could fill.
  Bytes image{139, 139, 139, 139, 255, 0, 1, 0, 0, 255, 0, 1, 0, 0, 139 + 2, 0x81, 0xFF};
  // Both dimensions read as 0x00010000, so the image claims 65536 by 65536 pixels with two packed
  // bytes behind it.
  GLYPH g(1);
  EXPECT_FALSE(ReadFrom(image, [&](PACKSTREAM& s) { return ReadGlyphImage(g, s); }));
  // A mask of another layer count than the glyph's.
  GLYPH two(2);
  Bytes mask = Written([&](PACKSTREAM& s) {
    WEIGHTVECTOR w;
    w.Write(&s);
    WriteNodes(CONTOUR(1), s);
  });
  EXPECT_FALSE(ReadFrom(mask, [&](PACKSTREAM& s) { return ReadGlyphMask(two, s); }));
  // A refused mask must not stay attached to the glyph.
  EXPECT_EQ(two.mask, nullptr);
}

// Node deltas add up in 16 bits: a huge delta wraps instead of
// overflowing the sum.
TEST(GlyphStream, NodeDeltasWrapWithoutOverflow) {
  const Bytes body{1, 9, 7, 1, 8, 140, 139 + 12, 141, 0, 140, 139, 1, 255, 0x7F, 0xFF, 0xFF, 0xFF, 139, 15};
  GLYPH g(1);
  ASSERT_EQ(ReadFrom(body, [&](PACKSTREAM& s) { return ReadGlyphParts(g, s); }), 1);
  ASSERT_EQ(g.nodeCount, 2);
  // The sum is 0x80000000, whose low 16 bits are 0, so the second node lands at x = 0. The
  // expected value is added unsigned because a signed sum would overflow.
  EXPECT_EQ(g.GetNode(1)->X(0, 0, 1), int16_t(uint16_t(1u + 0x7FFFFFFFu)));
}

TEST(GlyphStream, PointNotesAndBitmapsLookup) {
  POINTNOTE note;
  note.Reset();
  StrAssign(&note.text, "check this");
  // Outside the 16-bit range, so a position cut to 16 bits on its way would show.
  note.positions[1][0] = -70000;
  note.positions[1][1] = 5;
  Bytes b = Written([&](PACKSTREAM& s) { WritePointNote(note, s, 2); });
  POINTNOTE back;
  back.Reset();
  ASSERT_TRUE(ReadFrom(b, [&](PACKSTREAM& s) { return ReadPointNote(back, s, 2); }));
  EXPECT_STREQ(back.text, "check this");
  EXPECT_EQ(back.positions[1][0], -70000);
  note.Free();
  back.Free();

  GLYPH g(1);
  FillGlyph(g);
  EXPECT_EQ(FindBitmap(g, 12), 0);
  EXPECT_EQ(FindBitmap(g, 13), -1);
}

TEST(GlyphStream, SketchStrokes) {
  // The tool's 88-byte stroke record: x, y and a value first, then more.
  struct StrokePoint {
    int32_t x = 0, y = 0;
    int16_t value = 0;
    // Filled with ones so that a properly constructed point can be told from zeroed memory after
    // unpacking.
    double more[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  };
  // Two 4-byte numbers, one 2-byte number and 6 bytes of padding make 16; nine doubles add 72.
  static_assert(sizeof(StrokePoint) == 88);
  EXARRAY<StrokePoint> points;
  GLYPH g(1);
  PackSketch(g, points);
  EXPECT_EQ(g.sketch, nullptr);  // no blob without points
  for (int i = 0; i < 3; ++i) {
    // Asking for the element at index count appends a new one.
    StrokePoint* p = points.GetAt(points.count);
    p->x = 100000 * i - 5;
    p->y = -i;
    p->value = int16_t(7 + i);
  }
  PackSketch(g, points);
  ASSERT_NE(g.sketch, nullptr);
  EXARRAY<StrokePoint> back;
  ASSERT_TRUE(UnpackSketch(g, back));
  ASSERT_EQ(back.count, 3);
  EXPECT_EQ(back.data[2].x, 199995);
  EXPECT_EQ(back.data[2].y, -2);
  EXPECT_EQ(back.data[2].value, 9);
  EXPECT_EQ(back.data[2].more[0], 1.0);  // made by the constructor
  g.sketchLength -= 1;                   // a cut blob
  EXPECT_FALSE(UnpackSketch(g, back));
  // The array held three points from the successful read, so a failed one must also empty it.
  EXPECT_EQ(back.count, 0);  // counts as none
}
