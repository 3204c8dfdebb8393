#include "model/font/mm_design.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

TEST(MMDesign, OneAxisWeights) {
  MMDESIGN d;
  d.AddAxis("Weight");
  ASSERT_EQ(d.masterCount, 2);
  EXPECT_STREQ(d.axes[0]->shortName, "Wt");
  WEIGHTVECTOR w;
  double design[4] = {250};
  d.GetWeightVector(design, w);
  EXPECT_EQ(w.count, 2);
  EXPECT_DOUBLE_EQ(w.h[0], 0.75);
  EXPECT_DOUBLE_EQ(w.h[1], 0.25);
  EXPECT_DOUBLE_EQ(w.v[0], 0.75);
  EXPECT_DOUBLE_EQ(w.v[1], 0.25);
  double back[4];
  d.WeightsToDesign(w, back);
  EXPECT_DOUBLE_EQ(back[0], 250);
  EXPECT_STREQ(d.masters[0].name, "Wt0 ");
  EXPECT_STREQ(d.masters[1].name, "Wt1 ");
}

TEST(MMDesign, TwoAxesAndGraph) {
  MMDESIGN d;
  d.AddAxis("Weight");
  d.AddAxis("Width");
  ASSERT_EQ(d.masterCount, 4);
  const double corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(d.masters[m].position[0], corners[m][0]) << m;
    EXPECT_EQ(d.masters[m].position[1], corners[m][1]) << m;
  }
  EXPECT_STREQ(d.masters[1].name, "Wt1 Wd0 ");
  WEIGHTVECTOR w;
  double design[4] = {250, 500};
  d.GetWeightVector(design, w);
  const double expected[4] = {0.75 * 0.5, 0.25 * 0.5, 0.75 * 0.5, 0.25 * 0.5};
  for (int m = 0; m < 4; ++m) EXPECT_DOUBLE_EQ(w.h[m], expected[m]) << m;

  // A bent graph changes only the vertical weights.
  d.axes[0]->graph.RemoveAt(0, d.axes[0]->graph.count);
  for (LONGPOINT p : {LONGPOINT(0, 0), LONGPOINT(500, 800), LONGPOINT(1000, 1000)}) d.axes[0]->graph.Append(&p, 1);
  EXPECT_DOUBLE_EQ(d.AxisGraphValue(0, 0.25), 0.4);
  d.GetWeightVector(design, w);
  EXPECT_DOUBLE_EQ(w.h[1], 0.25 * 0.5);
  EXPECT_DOUBLE_EQ(w.v[1], 0.4 * 0.5);
  EXPECT_DOUBLE_EQ(w.v[0], 0.6 * 0.5);

  char name[256];
  d.MakeInstanceName(name, sizeof name, "Serif", w, " ");
  EXPECT_STREQ(name, "Serif_250 wt 500 wd");

  EXPECT_EQ(d.FindAxis("WIDTH"), 1);
  EXPECT_EQ(d.FindAxis("Slant"), -1);
  EXPECT_EQ(d.AxisGraphValue(3, 0.5), 0.0);
  EXPECT_EQ(d.AxisGraphValue(0, 0.5), 0.8);
}

TEST(MMDesign, DesignMap) {
  MMDESIGN d;
  d.AddAxis("Weight");
  d.mapCount[0] = 3;
  d.map[0][0] = {0, 0.0};
  d.map[0][1] = {400, 0.6};
  d.map[0][2] = {1000, 1.0};
  EXPECT_DOUBLE_EQ(d.DesignToNormal(0, 700), 0.8);
  EXPECT_DOUBLE_EQ(d.NormalToDesign(0, 0.3), 200);
  EXPECT_DOUBLE_EQ(d.DesignToNormal(0, 1300), 1.2);  // the last segment extends
  EXPECT_DOUBLE_EQ(d.NormalToDesign(0, -0.3), -200);
}

TEST(MMDesign, AddRemoveAxesAndCopy) {
  MMDESIGN d;
  d.AddAxis("Weight");
  d.AddAxis("Width");
  EXPECT_EQ(d.RemoveAxis(0), 2);
  d.RemoveAxisMasters(0);
  // The axis record goes first (answering how many masters stay), then the
  // masters at 1.0 on it; the others keep their order and one position each.
  ASSERT_EQ(d.masterCount, 2);
  EXPECT_EQ(d.axisCount, 1);
  EXPECT_STREQ(d.axes[0]->name, "Width");
  EXPECT_EQ(d.masters[0].position[0], 0.0);
  EXPECT_EQ(d.masters[1].position[0], 1.0);

  MMDESIGN e;
  d.AddAxis("Serif");
  d.AddAxis("Optical");
  d.AddAxis("Fifth");
  EXPECT_EQ(d.axisCount, 4);  // a fifth axis is refused
  EXPECT_EQ(d.masterCount, 16);
  EXPECT_STREQ(d.axes[3]->shortName, "Fi");
  // Edited short names and types are copied, not made anew from the name.
  std::strcpy(d.axes[2]->shortName, "Os");
  std::strcpy(d.axes[2]->typeName, "Size");
  e.Assign(d);
  EXPECT_STREQ(e.axes[2]->shortName, "Os");
  EXPECT_STREQ(e.axes[2]->typeName, "Size");
  EXPECT_EQ(e.masterCount, 16);
  EXPECT_EQ(e.axisCount, 4);
  EXPECT_NE(e.axes[0], d.axes[0]);
  EXPECT_STREQ(e.axes[2]->name, "Optical");
  EXPECT_EQ(e.axes[1]->graph.count, 2);

  EXARRAY<LONGPOINT> pairs;
  EXPECT_EQ(e.FindAxisPairs(1, pairs), 8);
  EXPECT_EQ(pairs.data[0].x, 0);
  EXPECT_EQ(pairs.data[0].y, 2);
}

// A copy keeps what was set apart from an axis's name: the short name and
// the type (the edit-axis dialog edits a copy and assigns it back).
TEST(MMDesign, CopyKeepsEditedShortNamesAndTypes) {
  MMDESIGN d;
  d.AddAxis("Weight");
  std::snprintf(d.axes[0]->shortName, sizeof d.axes[0]->shortName, "Bo");
  std::snprintf(d.axes[0]->typeName, sizeof d.axes[0]->typeName, "Boldness");
  MMDESIGN copy;
  copy.Assign(d);
  EXPECT_STREQ(copy.axes[0]->name, "Weight");
  EXPECT_STREQ(copy.axes[0]->shortName, "Bo");
  EXPECT_STREQ(copy.axes[0]->typeName, "Boldness");
  copy.MakeMasterName(1);
  EXPECT_STREQ(copy.masters[1].name, "Bo1 ");
}
