/*
 * Checks the anchors and ligature carets kept for a glyph: lookup by name, deep copies, reduction
 * to one layer or to a weighted instance, and storage in a stream. An anchor holds a position per
 * layer beside its current x and y values, and flattening or instancing derives those values from
 * the positions. In the stream, the extras and the layer positions are separate blocks that must
 * be read in the order they were written.
 */
#include "model/glyph/ot_glyph_data.h"

#include <gtest/gtest.h>

#include "base/pack_stream.h"
#include "base/weight_vector.h"

TEST(OTGlyphData, FindAnchorIgnoringTrailingDigits) {
  OTGLYPHDATA d;
  d.AddAnchor("_top12");
  d.AddAnchor("12");
  d.AddAnchor("");
  d.AddAnchor("top");
  // With the flag set, the digits at the end of the stored name are ignored, so "_top" matches
  // "_top12".
  EXPECT_EQ(d.FindAnchor("_top", true), 0);
  EXPECT_EQ(d.FindAnchor("_top", false), -1);
  EXPECT_EQ(d.FindAnchor("_top12", false), 0);
  EXPECT_EQ(d.FindAnchor("12", true), 1);  // a name of digits only stays whole
  EXPECT_EQ(d.FindAnchor("", true), -1);
  EXPECT_EQ(d.FindAnchor("top", true), 3);
  std::string longName(80, 'x');
  d.AddAnchor(longName.c_str());
  EXPECT_EQ(d.FindAnchor((longName + "yz").c_str(), false), 4);  // 63 characters compared
}

TEST(OTGlyphData, CaretsCopiesAndFlattening) {
  OTGLYPHDATA d;
  // Three components need two carets, spread evenly over the width: 600 / 3 = 200, then 400.
  d.SetCaretCount(3, 600);
  ASSERT_EQ(d.carets.count, 2);
  EXPECT_EQ(d.carets.GetAt(0)->value, 200);
  EXPECT_EQ(d.carets.GetAt(1)->value, 400);
  EXPECT_EQ(d.carets.GetAt(1)->point, 0xFFFF);
  d.carets.GetAt(0)->device = new int16_t[2]{1, 2};
  d.carets.GetAt(0)->deviceCount = 2;
  OTANCHOR* a = d.AddAnchor("top");
  for (int l = 0; l < 4; ++l) {
    a->positions[l][0] = 100 * l;
    a->positions[l][1] = 10 * l;
  }
  a->x.device = new int16_t[1]{5};
  a->x.deviceCount = 1;
  d.glyphClass = 3;
  OTGLYPHDATA copy;
  copy.Assign(&d);
  EXPECT_EQ(copy.glyphClass, 3);
  ASSERT_EQ(copy.carets.count, 2);
  // The copy needs device arrays of its own, so the pointers must differ while the contents agree.
  EXPECT_NE(copy.carets.GetAt(0)->device, d.carets.GetAt(0)->device);
  EXPECT_EQ(copy.carets.GetAt(0)->device[1], 2);
  EXPECT_NE(copy.anchors.GetAt(0)->x.device, a->x.device);
  OTANCHOR* c = copy.anchors.GetAt(0);
  // Flattening writes the chosen layer's position to the other layers too, even those past the
  // four set here.
  c->FlattenToLayer(1, nullptr);
  EXPECT_EQ(c->x.value, 100);
  EXPECT_EQ(c->positions[15][0], 100);
  WEIGHTVECTOR w(4);
  w.SetEqual();
  // Equal weights average the four layers: (0 + 100 + 200 + 300) / 4 = 150 for x, and 60 / 4 = 15
  // for y.
  OTGLYPHDATA inst(&d, -1, &w);
  EXPECT_EQ(inst.anchors.GetAt(0)->x.value, 150);
  EXPECT_EQ(inst.anchors.GetAt(0)->y.value, 15);
  d.SetCaretCount(1, 0);
  EXPECT_EQ(d.carets.count, 0);
  copy.Assign(nullptr);
  EXPECT_EQ(copy.glyphClass, 0);
  EXPECT_EQ(copy.anchors.count, 0);
}

TEST(OTGlyphData, LayerHousekeepingAndStreams) {
  OTGLYPHDATA d;
  OTANCHOR* a = d.AddAnchor("bottom");
  a->positions[0][0] = 10;
  a->positions[1][0] = 13;
  a->positions[2][0] = 30;
  const int map[3] = {2, 0, 1};
  // Entry i of the map names the old layer that moves to i, so layer 0 receives old layer 2 and
  // its 30.
  d.ReorderLayers(map, 3);
  EXPECT_EQ(a->positions[0][0], 30);
  EXPECT_EQ(a->positions[1][0], 10);
  const int pairs[2] = {1, 2};
  a->InterpolateLayers(1, pairs, 0.5);  // 10 -> 13: 11.5 rounds to 11
  EXPECT_EQ(a->positions[0][0], 11);
  EXPECT_EQ(a->positions[1][0], 0);
  a->mark = 7;
  a->data = 99;
  PACKSTREAM s;
  s.Create(64);
  s.grow = 1;
  d.WriteAnchorExtras(s);
  d.WriteLayerPositions(s, 2);
  s.Rewind();
  OTGLYPHDATA back;
  // The extras must be consumed even when dropped, or the positions would be read from the wrong
  // place. Reading the positions then makes the anchor, with its default mark of 1, and a second
  // pass over the extras can fill it.
  back.ReadAnchorExtras(s);  // no anchor yet: the values are dropped
  back.ReadLayerPositions(s, 2);
  ASSERT_EQ(back.anchors.count, 1);
  EXPECT_EQ(back.anchors.GetAt(0)->positions[0][0], 11);
  EXPECT_EQ(back.anchors.GetAt(0)->mark, 1);
  s.Rewind();
  back.ReadAnchorExtras(s);
  EXPECT_EQ(back.anchors.GetAt(0)->mark, 7);
  EXPECT_EQ(back.anchors.GetAt(0)->data, 99u);
}

// Positions stored for no layers carry no bytes: a huge anchor count then
// makes no anchors out of the bytes of the fields that follow.
TEST(OTGlyphData, LayerPositionsWithoutLayersMakeNoAnchors) {
  PACKSTREAM s;
  s.Create(64);
  s.grow = 1;
  s.WriteNumber(1000000);
  s.WriteNumber(0);
  // The reader has to stop here, just after the two counts.
  const int64_t counts = s.position;
  for (int i = 0; i < 20; ++i) s.WriteNumber(7);  // the next field's bytes
  s.Rewind();
  OTGLYPHDATA d;
  d.ReadLayerPositions(s, 2);
  EXPECT_EQ(d.anchors.count, 0);
  EXPECT_EQ(s.position, counts);
}
