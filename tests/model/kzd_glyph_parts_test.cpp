/*
 * Checks the byte form of a glyph's body and its side records by writing them, reading them back
 * and feeding the readers broken input. Written captures what a writer puts out, and ReadFrom
 * hands such bytes to a reader. FillGlyph builds a glyph with data for every record, and Records
 * pairs each writer with its reader so that the round-trip and damage tests can run over all of
 * them. The remaining tests use bytes spelled out by hand to pin the encoding and the rules for
 * refusing input.
 */
#include "model/kzd_glyph_parts.h"

#include <gtest/gtest.h>

#include "base/text_utils.h"

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The result is copied out of the stream's own buffer, so it stays valid after the stream goes out
// of scope.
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
  // An empty vector may return a null data(), which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  PACKSTREAM s;
  s.Attach(copy, int32_t(bytes.size()));
  auto result = read(s);
  // The stream only borrows the buffer, so it lets go before delete[]. What read returns must not
  // point into these bytes.
  s.Detach();
  delete[] copy;
  return result;
}

// The low four bits of the header give the number of points. Pairs from coords are dealt out layer
// by layer within each point, starting over when they run out, and layer l is shifted by (7l,
// -3l). With two layers and {1, 2, 3, 4, 5, 6}, point 0 gets (1, 2) and (3+7, 4-3) = (10, 1), and
// point 1 gets (5, 6) and then, wrapped, (1+7, 2-3) = (8, -1). The list needs an even, nonzero
// count, because the end is tested only after a whole pair.
void AddNode(GLYPH& g, uint16_t header, std::initializer_list<int> coords) {
  NODE n;
  NODE::Init(&n, g.layers, header);
  auto it = coords.begin();
  int points = header & 0x0F;
  for (int p = 0; p < points; ++p)
    for (int l = 0; l < g.layers; ++l) {
      int x = *it++, y = *it++;
      n.SetXY(p, l, g.layers, x + 7 * l, y - 3 * l);
      if (it == coords.end()) it = coords.begin();
    }
  g.AppendNode(&n);
}

// A glyph with every part of the body and of the per-glyph records.
void FillGlyph(GLYPH& g) {
  const int L = g.layers;
  g.SetName("a_name_longer_than_fifteen", false);
  AddNode(g, nMOVE, {10, 20});
  AddNode(g, nLINE, {300, -20});
  AddNode(g, nCURVE, {400, 0, 500, 200, 450, 400});
  AddNode(g, nCURVE, {420, 600, 100, 700, -1200, 650});
  AddNode(g, nLINE, {10, 20});
  AddNode(g, uint16_t(nMOVE | nOPEN), {2000, 2000});
  AddNode(g, nOFF, {2100, 2300});
  // 70000 does not fit in 16 bits, so this node takes coordinates through the wider number form.
  AddNode(g, nLINE, {-2000, 70000});
  for (int l = 0; l < L; ++l) {
    g.metrics[l][0] = int16_t(500 + l);
    g.metrics[l][1] = int16_t(-l);
  }
  g.hints = new GLYPHHINTS(L);
  // One entry per layer: AddHint and AddGuide get only the address, so the array must be as long
  // as the glyph has layers.
  std::vector<SHINT> h(static_cast<size_t>(L), SHINT());
  for (int l = 0; l < L; ++l) h[size_t(l)] = SHINT{int16_t(100 + l), int16_t(-21)};
  g.hints->AddHint(1, h.data());
  g.hints->AddHint(2, h.data());
  g.hints->AddHint(2, h.data());
  REPLACERECORD r{2, 1};
  g.hints->replace.Append(&r, 1);
  r = {1, 1200};
  g.hints->replace.Append(&r, 1);
  g.hints->AddLink(1, HLINK{1, 2});
  g.hints->AddLink(2, HLINK{3, 4});
  g.guides = new GLYPHGUIDES(L);
  g.guides->AddGuide(1, h.data());
  g.guides->AddGuide(2, h.data());
  g.guides->AddGuide(2, h.data());
  GUIDENAME* gn = new GUIDENAME();
  std::memset(gn->name, 0, sizeof gn->name);
  std::strcpy(gn->name, "baseline");
  gn->number = 4;
  // Slot 0 stays null and only the second guide gets a name, so the record has to keep a name's
  // position and cope with a gap before it.
  while (g.guides->vnames.count < 2) {
    GUIDENAME* none = nullptr;
    g.guides->vnames.Append(&none, 1);
  }
  g.guides->vnames.data[1] = gn;
  g.components = NewComponentArray();
  SEACDATA c;
  c.index = 12;
  for (int l = 0; l < L; ++l) {
    c.shift[l] = PackShortPoint(-30 + l, 2000);
    c.scale[l][0] = 0.75;
    // One third has no exact binary form, so a scale stored with less than double precision would
    // show up in the round trip.
    c.scale[l][1] = 1.0 / 3.0;
  }
  g.components->Append(&c, 1);
  c.index = 0;
  g.components->Append(&c, 1);
  g.kernValues = new EXARRAY<short>(L);
  // kernRight and kernValues grow in step: entry k of one belongs to entry k of the other. Right
  // glyph 5 gets -50 - l in layer l, right glyph 9 gets -90 - l.
  for (int right : {5, 9}) {
    g.kernRight.Append(&right, 1);
    std::vector<short> v(static_cast<size_t>(L));
    for (int l = 0; l < L; ++l) v[size_t(l)] = short(-right * 10 - l);
    g.kernValues->Append(v.data(), 1);
  }
  g.ttdata = new GLYPHTTDATA();
  g.ttdata->advanceWidth = 600;
  g.ttdata->lsb = -5;
  g.ttdata->bbox[0] = 1;
  g.ttdata->contourCount = 2;
  // Each entry is the index of a contour's last point: points 0 to 2, then 3 and 4. The last entry
  // plus one equals pointCount.
  g.ttdata->endPoints = new uint16_t[2]{2, 4};
  g.ttdata->pointCount = 5;
  g.ttdata->points = new TTpoint[5];
  for (int i = 0; i < 5; ++i) g.ttdata->points[i] = TTpoint{uint8_t(i & 1), int16_t(i * 1000 - 30000), int16_t(-i)};
  uint8_t code[3] = {0xB0, 1, 0x2B};
  g.ttdata->instructionCount = 3;
  g.ttdata->instructions = new uint8_t[3]{0xB0, 1, 0x2B};
  g.ttdata->SetHdmx(code, 3);
  g.SetInstructions(code, 3);
  // A width of 37 is no multiple of 8, so a row at one bit per pixel ends inside a byte, after
  // four full bytes and five pixels.
  g.image.Allocate(37, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 37; ++x) g.image.SetPixel(x, y, (x * y) % 3 == 0);
  g.image_rect[0] = 0, g.image_rect[1] = -100, g.image_rect[2] = 370, g.image_rect[3] = 800;
  g.mask = new CONTOUR(L);
  NODE n;
  NODE::Init(&n, L, nMOVE);
  g.mask->AppendNode(&n);
  g.maskWeights.Init(L);
  IMAGE* strike = new IMAGE();
  strike->Allocate(12, 12);
  // Only one pixel is set below, so the others need a known value first; the loop above sets every
  // pixel of its image itself.
  strike->Clear(0);
  strike->SetPixel(3, 4, 1);
  GLYPHBITMAP b{12, -1, 9, strike, 13, 5};
  g.bitmaps.Append(&b, 1);
  g.otdata = new OTGLYPHDATA();
  g.otdata->glyphClass = 2;
  OTANCHOR* a = g.otdata->AddAnchor("top");
  a->x.value = 250, a->y.value = 700, a->x.point = 3;
  g.otdata->AddCaret(120)->point = 7;
  int16_t value = -9;
  g.otdata->values.Append(&value, 1);
}

struct Record {
  const char* name;
  std::function<void(const GLYPH&, PACKSTREAM&)> write;
  std::function<bool(GLYPH&, PACKSTREAM&)> read;
};

// The body stands first because later readers build on what it restores. The guide names reader
// dereferences g.guides without creating it, so a caller that skips the body must supply the
// guides.
std::vector<Record> Records() {
  return {
      {"body", [](const GLYPH& g, PACKSTREAM& s) { WriteGlyphParts(g, s); },
       [](GLYPH& g, PACKSTREAM& s) { return ReadGlyphParts(g, s) == 1; }},
      {"links", [](const GLYPH& g, PACKSTREAM& s) { WriteLinks(*g.hints, s); },
       [](GLYPH& g, PACKSTREAM& s) {
         // ReadLinks takes a reference, so a glyph whose body has not been read needs its hints
         // made here.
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
    // Starts with one layer on purpose: the body must bring the layer count with it. The same
    // glyph then takes all the other records in turn.
    GLYPH back(1);
    for (const Record& r : Records()) {
      Bytes first = Written([&](PACKSTREAM& s) { r.write(g, s); });
      // Success alone is not enough; bytes left over would mean that reader and writer disagree on
      // the record's length.
      ASSERT_TRUE(ReadFrom(first, [&](PACKSTREAM& s) { return r.read(back, s) && s.Remaining() == 0; }))
          << r.name << " with " << layers << " layers";
      // Writing the copy again exposes any written field that the reader dropped or changed. A
      // field the writer itself leaves out would go unnoticed, hence the direct checks after the
      // loop.
      Bytes second = Written([&](PACKSTREAM& s) { r.write(back, s); });
      EXPECT_EQ(first, second) << r.name << " with " << layers << " layers";
    }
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
  // Small numbers take one byte holding the value plus 139, so 139 is 0 and 140 is 1. Header and
  // part tags are plain bytes.
  Bytes body = Written([&](PACKSTREAM& s) { WriteGlyphParts(g, s); });
  // Header, part 1 (empty name), part 8 (1, 0, 0), part 2 (0, 0), end.
  EXPECT_EQ(body, (Bytes{1, 9, 7, 1, 1, 139, 8, 140, 139, 139, 2, 139, 139, 15}));

  GLYPH two(2);
  AddNode(two, nMOVE, {0, 0});
  AddNode(two, nCURVE, {1, 2, 3, 4, 5, 6});
  Bytes nodes = Written([&](PACKSTREAM& s) { WriteNodes(two, s); });
  // Layer count, size, count, move (code, 4 numbers), curve (code, 12 numbers).
  EXPECT_EQ(nodes.size(), 3u + 1 + 4 + 1 + 12);
  // The move takes 1 + 2 layers * 2 coordinates = 5 bytes after the three leading ones, so index 8
  // holds the curve's code.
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
  // The glyph from the read above is used again, so its name "A" shows that nothing was touched.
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
  // The bytes hold part 6 with two pairs: right glyph 4 with value 10, then right glyph 4 with
  // -10. The second is dropped, which leaves one entry.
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
      // The length n stops one short of the whole record. Each cut is read into a new glyph, so
      // nothing left by an earlier attempt can help it succeed.
      Bytes cut(whole.begin(), whole.begin() + long(n));
      GLYPH back(3);
      back.guides = new GLYPHGUIDES(3);
      EXPECT_FALSE(ReadFrom(cut, [&](PACKSTREAM& s) { return r.read(back, s); }))
          << r.name << " cut to " << n << " of " << whole.size();
    }
    // Random damage never reads outside the record (AddressSanitizer).
    std::mt19937 random(7);
    // The generator is seeded anew for each record, so a failure repeats regardless of the records
    // before it. The result is ignored, since changed bytes may still form a readable record.
    for (int round = 0; round < 300; ++round) {
      Bytes bad = whole;
      for (int k = 0; k < 3; ++k) bad[random() % bad.size()] = uint8_t(random());
      GLYPH back(3);
      back.guides = new GLYPHGUIDES(3);
      ReadFrom(bad, [&](PACKSTREAM& s) { return r.read(back, s); });
    }
  }
}

TEST(GlyphStream, ImplausibleCountsAndSizes) {
  // A lead byte of 255 announces four more bytes, high byte first: 0x7FFFFFFF asks for
  // 2,147,483,647 nodes from a stream with one byte left.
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
      {"negative node count", {1, 9, 7, 1, 8, 140, 139, 138, 15}},
      {"huge hint count", {1, 9, 7, 1, 3, 255, 0x10, 0, 0, 0, 139, 139, 15}},
      {"instructions beyond the data", {1, 9, 7, 1, 10, 139 + 50, 1, 15}},
      {"unknown part", {1, 9, 7, 1, 7 + 4, 15}},
      {"outline changing the layers after metrics", {1, 9, 7, 1, 2, 139, 139, 8, 141, 139, 139, 15}},
  };
  for (const Case& c : cases) {
    GLYPH g(1);
    int result = ReadFrom(c.bytes, [&](PACKSTREAM& s) { return ReadGlyphParts(g, s); });
    // The tag here is 7 + 4 = 11, just past the last known part.
    if (std::string(c.what) == "unknown part") {
      EXPECT_EQ(result, 1) << c.what;  // tags above 10 end the body
    } else {
      EXPECT_EQ(result, 0) << c.what;
    }
  }
  // An image far larger than its packed bytes could fill.
  Bytes image{139, 139, 139, 139, 255, 0, 1, 0, 0, 255, 0, 1, 0, 0, 139 + 2, 0x81, 0xFF};
  // The bytes give both sides as 0x00010000 = 65536 pixels, followed by a count of only two packed
  // bytes.
  GLYPH g(1);
  EXPECT_FALSE(ReadFrom(image, [&](PACKSTREAM& s) { return ReadGlyphImage(g, s); }));
  // A mask of another layer count than the glyph's.
  GLYPH two(2);
  // Put together by hand, weights first and then an outline of one layer, because the glyph that
  // reads it has two.
  Bytes mask = Written([&](PACKSTREAM& s) {
    WEIGHTVECTOR w;
    w.Write(&s);
    WriteNodes(CONTOUR(1), s);
  });
  EXPECT_FALSE(ReadFrom(mask, [&](PACKSTREAM& s) { return ReadGlyphMask(two, s); }));
  // A refused mask must not stay attached to the glyph.
  EXPECT_EQ(two.mask, nullptr);
}

TEST(GlyphStream, PointNotesAndBitmapsLookup) {
  POINTNOTE note;
  // Reset gives the fields a defined state before StrAssign and the reader use them; Free ends the
  // note's life, so it comes after the last look at the text.
  note.Reset();
  StrAssign(&note.text, "check this");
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
  // 13 does occur in the bitmap, as its fifth value, but the lookup goes by the first, which is
  // 12.
  EXPECT_EQ(FindBitmap(g, 13), -1);
}
