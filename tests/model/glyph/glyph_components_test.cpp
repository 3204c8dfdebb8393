#include <gtest/gtest.h>

#include <memory>

#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/glyph/tth_command.h"
#include "support/freetype_font.h"
#include "support/link_commands.h"
#include "support/outline_builder.h"

namespace {

// A font's glyph array that owns its glyphs.
struct Font {
  EXARRAY<GLYPH*> glyphs;
  ~Font() {
    for (int i = 0; i < glyphs.count; ++i) delete glyphs.data[i];
  }
  GLYPH* Add(GLYPH* g) {
    *glyphs.GetAt(glyphs.count) = g;
    return g;
  }
};

SEACDATA Component(int index, int dx, int dy, double sx = 1, double sy = 1) {
  SEACDATA s;
  s.index = index;
  s.shift[0] = PackShortPoint(dx, dy);
  s.scale[0][0] = sx;
  s.scale[0][1] = sy;
  return s;
}

}  // namespace

TEST(Components, TransformedGlyphRoundsAndPlacesHints) {
  Font font;
  GLYPH* base = font.Add(new GLYPH(1));
  Add(*base, Pt(nMOVE, 3, 7));
  SHINT h{100, 20};
  base->GetHints()->AddHint(1, &h);
  const SEACDATA s = Component(0, 10, -5, 2.0, 0.5);
  std::unique_ptr<GLYPH> t(s.GetTransformedGlyph(&font.glyphs));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetNode(0)->GetPoint(0, 0, 1), PackShortPoint(16, -2));  // round(3.5) = 3
  const SEACDATA s2 = Component(0, 0, 7, 1.0, 1.5);
  std::unique_ptr<GLYPH> t2(s2.GetTransformedGlyph(&font.glyphs));
  EXPECT_EQ(t2->hints->Hint(1, 0)->position, 157);
  EXPECT_EQ(t2->hints->Hint(1, 0)->width, 30);
  EXPECT_EQ(Component(5, 0, 0).GetTransformedGlyph(&font.glyphs), nullptr);
  EXPECT_EQ(s.GetTransformedGlyph(nullptr), nullptr);
}

// A component scaled and shifted beyond the 16-bit coordinates (as a
// damaged file may place one): its box, its placed copy and its hints stop
// at the ends of the range instead of overflowing, and the box and the
// copy agree.
TEST(Components, PlacementsBeyondTheCoordinateRangeStopAtItsEnds) {
  Font font;
  GLYPH* base = font.Add(new GLYPH(1));
  Add(*base, Pt(nMOVE, 1000, 3));
  Add(*base, Pt(nLINE, -1000, -3));
  Add(*base, Pt(nLINE, 0, 1));
  SHINT h{100, 20};
  base->GetHints()->AddHint(2, &h);
  GLYPH* composite = font.Add(new GLYPH(1));
  composite->components = NewComponentArray();
  const SEACDATA part = Component(0, 1024, -1024, 4e6, 1e300);
  composite->components->Append(&part, 1);

  __RECT<short> box;
  composite->GetBoundingBox(0, &box, &font.glyphs);
  EXPECT_EQ(box, __RECT<short>(-32768, -32768, 32767, 32767));
  std::unique_ptr<GLYPH> placed(part.GetTransformedGlyph(&font.glyphs));
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->GetNode(0)->GetPoint(0, 0, 1), PackShortPoint(32767, 32767));
  EXPECT_EQ(placed->GetNode(1)->GetPoint(0, 0, 1), PackShortPoint(-32768, -32768));
  __RECT<short> placedBox;
  placed->GetBoundingBox(0, &placedBox);
  EXPECT_EQ(placedBox, box);
  EXPECT_EQ(placed->hints->Hint(2, 0)->position, 32767);
  GLYPH flat(*composite);
  flat.Decompose(&font.glyphs, 1);
  __RECT<short> flatBox;
  flat.GetBoundingBox(0, &flatBox);
  EXPECT_EQ(flatBox, box);
}

// A point placed by a component: through its scale and skew, rounded
// (halves down), then shifted (by the scaled shift where the component asks
// for one), and kept within the coordinate range.
TEST(Components, PointsArePlacedByScaleSkewAndShift) {
  struct CASE {
    const char* name;
    double sx, sy, skewX, skewY;  // skewX: the share of y in the placed x
    int dx, dy;
    bool scaledShift;
    int x, y, wantX, wantY;
  };
  const CASE cases[] = {
      {"shifted", 1, 1, 0, 0, 10, -20, false, 5, 7, 15, -13},
      {"unshifted, negative", 1, 1, 0, 0, 0, 0, false, -5, -7, -5, -7},
      {"shifted past the range", 1, 1, 0, 0, 1000, -1000, false, 32000, -32000, 32767, -32768},
      {"halved", 0.5, 0.5, 0, 0, 0, 0, false, 5, 7, 2, 3},
      {"mirrored", -1, 1, 0, 0, 3, 0, false, 5, 7, -2, 7},
      {"skewed", 1, 1, 0.5, 0, 0, 0, false, 10, 4, 12, 4},
      {"scaled shift, unscaled", 1, 1, 0, 0, 10, 4, true, 1, 1, 11, 5},
      {"scaled shift, doubled", 2, 2, 0, 0, 10, 0, true, 1, 1, 22, 2},
  };
  for (const CASE& c : cases) {
    SEACDATA s;
    s.Clear();
    s.shift[0] = PackShortPoint(c.dx, c.dy);
    s.scale[0][0] = c.sx, s.scale[0][1] = c.sy;
    s.skew[0][1] = c.skewX, s.skew[0][0] = c.skewY;
    if (c.scaledShift) s.flags |= 0x800;
    int16_t x = 0, y = 0;
    PlacedPoint(s, 0, c.x, c.y, &x, &y);
    EXPECT_EQ(x, c.wantX) << c.name;
    EXPECT_EQ(y, c.wantY) << c.name;
  }
}

// Real glyphs: the composite decomposes to its parts transformed by hand,
// and its box is the union of theirs.
TEST(Components, DecomposeMatchesPartsTransformedByHand) {
  FreeTypeFont ft("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  ASSERT_TRUE(ft.ok());
  Font font;
  const int a = ft.Index("a");
  const int acute = ft.Index("acute");
  ASSERT_GT(a, 0);
  ASSERT_GT(acute, 0);
  ASSERT_TRUE(ft.Load(a, font.Add(new GLYPH(1))));
  ASSERT_TRUE(ft.Load(acute, font.Add(new GLYPH(1))));
  GLYPH* comp = font.Add(new GLYPH(1));
  comp->components = NewComponentArray();
  const SEACDATA parts[2] = {Component(0, 0, 0), Component(1, 40, 15, 1.25, 0.75)};
  comp->components->Append(parts, 2);

  __RECT<short> compositeBox;
  comp->GetBoundingBox(0, &compositeBox, &font.glyphs);

  GLYPH expected(1);
  for (const SEACDATA& s : parts) {
    const GLYPH* src = font.glyphs.data[s.index];
    for (int i = 0; i < src->nodeCount; ++i) {
      NODE n;
      NODE::Copy(&n, src->GetNode(i), 1);
      for (int p = 0; p < n.PointCount(); ++p)
        n.SetXY(p, 0, 1, std::ceil(n.X(p, 0, 1) * s.scale[0][0] - 0.5) + PackedX(s.shift[0]),
                std::ceil(n.Y(p, 0, 1) * s.scale[0][1] - 0.5) + PackedY(s.shift[0]));
      expected.AppendNode(&n);
    }
  }
  GLYPH kept(*comp);
  kept.Decompose(&font.glyphs, 0);
  EXPECT_TRUE(kept.IsEqual(&expected, 0, 0));
  ASSERT_TRUE(kept.components);
  EXPECT_EQ(kept.components->count, 2);

  comp->Decompose(&font.glyphs, 1);
  EXPECT_TRUE(comp->IsEqual(&expected, 0, 0));
  EXPECT_EQ(comp->components, nullptr);
  __RECT<short> box;
  comp->GetBoundingBox(0, &box);
  EXPECT_EQ(box, compositeBox);
}

// A composite whose component is itself a composite decomposes to every
// outline of the chain, each placed by the shifts along it; a composite
// that refers to itself stops instead of recursing.
TEST(Components, DecomposeFlattensNestedComposites) {
  Font font;
  GLYPH* base = font.Add(new GLYPH(1));
  Add(*base, Pt(nMOVE, 10, 20));
  Add(*base, Pt(nLINE, 30, 20));
  GLYPH* mark = font.Add(new GLYPH(1));
  Add(*mark, Pt(nMOVE, 5, 5));
  GLYPH* inner = font.Add(new GLYPH(1));  // base + mark
  inner->components = NewComponentArray();
  const SEACDATA innerParts[2] = {Component(0, 0, 0), Component(1, 100, 200)};
  inner->components->Append(innerParts, 2);
  GLYPH* outer = font.Add(new GLYPH(1));  // the inner composite moved, scaled, and the mark again
  outer->components = NewComponentArray();
  const SEACDATA outerParts[2] = {Component(2, 1000, 0, 2.0, 1.0), Component(1, -1, -1)};
  outer->components->Append(outerParts, 2);

  GLYPH flat(*outer);
  flat.Decompose(&font.glyphs, 1);
  EXPECT_EQ(flat.components, nullptr);
  ASSERT_EQ(flat.nodeCount, 4);
  EXPECT_EQ(flat.GetNode(0)->GetPoint(0, 0, 1), PackShortPoint(1020, 20));
  EXPECT_EQ(flat.GetNode(1)->GetPoint(0, 0, 1), PackShortPoint(1060, 20));
  EXPECT_EQ(flat.GetNode(2)->GetPoint(0, 0, 1), PackShortPoint(1210, 205));
  EXPECT_EQ(flat.GetNode(3)->GetPoint(0, 0, 1), PackShortPoint(4, 4));
  // The placed copy of a component and the box see the nested outlines too.
  std::unique_ptr<GLYPH> placed(outer->components->data[0].GetTransformedGlyph(&font.glyphs));
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->components, nullptr);
  EXPECT_EQ(placed->nodeCount, 3);
  __RECT<short> nestedBox, flatBox;
  outer->GetBoundingBox(0, &nestedBox, &font.glyphs);
  flat.GetBoundingBox(0, &flatBox);
  EXPECT_EQ(nestedBox, flatBox);

  GLYPH* loop = font.Add(new GLYPH(1));  // refers to itself beside the mark
  loop->components = NewComponentArray();
  const SEACDATA loopParts[2] = {Component(4, 0, 0), Component(1, 0, 0)};
  loop->components->Append(loopParts, 2);
  GLYPH loopFlat(*loop);
  loopFlat.Decompose(&font.glyphs, 1);
  EXPECT_GE(loopFlat.nodeCount, 1);
  EXPECT_EQ(loopFlat.components, nullptr);
}

TEST(Components, AddComponentRules) {
  Font font;
  GLYPH* plain = font.Add(new GLYPH(2));
  AddSquare(*plain, 0, 0, 100);
  // Layer 1 is wider, so its box centre differs.
  plain->GetNode(1)->SetXY(0, 1, 2, 300, 0);
  plain->GetNode(2)->SetXY(0, 1, 2, 300, 100);
  GLYPH* composite = font.Add(new GLYPH(2));
  composite->components = NewComponentArray();
  SEACDATA inner = Component(0, 5, 6);
  inner.shift[1] = PackShortPoint(7, 8);
  composite->components->Append(&inner, 1);
  GLYPH* mixed = font.Add(new GLYPH(2));
  AddSquare(*mixed, 0, 0, 10);
  mixed->components = NewComponentArray();
  mixed->components->Append(&inner, 1);

  GLYPH g(2);
  EXPECT_EQ(g.AddComponent(nullptr, 2, &font.glyphs, nullptr, 0), 0);
  EXPECT_EQ(g.AddComponent(nullptr, 9, &font.glyphs, nullptr, 0), 0);
  EXPECT_EQ(g.AddComponent(nullptr, 0, &font.glyphs, nullptr, 2), 1);
  EXPECT_EQ(g.components, nullptr);

  const uint32_t pos[2] = {PackShortPoint(100, 10), PackShortPoint(0, 0)};
  DRAWPARAMS dp(0);
  ASSERT_EQ(g.AddComponent(&dp, 0, &font.glyphs, pos, 0), 1);
  ASSERT_EQ(g.components->count, 1);
  EXPECT_EQ(g.components->data[0].shift[0], PackShortPoint(50, -40));
  EXPECT_EQ(g.components->data[0].shift[1], PackShortPoint(-50, -40));

  const uint32_t off[2] = {PackShortPoint(1, 1), PackShortPoint(2, 2)};
  ASSERT_EQ(g.AddComponent(nullptr, 1, &font.glyphs, off, 0), 1);
  ASSERT_EQ(g.components->count, 2);
  EXPECT_EQ(g.components->data[1].index, 0);
  EXPECT_EQ(g.components->data[1].shift[0], PackShortPoint(6, 7));
  EXPECT_EQ(g.components->data[1].shift[1], PackShortPoint(9, 10));
}

TEST(Components, GlyphReferencesFollowDeletedGlyphs) {
  Font font;
  for (int i = 0; i < 10; ++i) {
    GLYPH* g = font.Add(new GLYPH(1));
    AddSquare(*g, i * 10, 0, 5);
  }
  auto make = [](GLYPH& g) {
    g.components = NewComponentArray();
    const SEACDATA c[3] = {Component(9, 0, 0), Component(6, 0, 0), Component(4, 0, 0)};
    g.components->Append(c, 3);
    g.SetKerningPair(6, -30, 0, true, nullptr);
    g.SetKerningPair(8, -40, 0, true, nullptr);
  };
  GLYPH decomposing(1);
  make(decomposing);
  EXPECT_EQ(decomposing.RemoveGlyphRangeRefs(5, 7, &font.glyphs, 2), 1);  // the kerning pair went
  ASSERT_EQ(decomposing.components->count, 2);
  EXPECT_EQ(decomposing.components->data[0].index, 6);
  EXPECT_EQ(decomposing.components->data[1].index, 4);
  EXPECT_EQ(decomposing.nodeCount, 4);  // glyph 6 became outline
  EXPECT_EQ(decomposing.FindKerningPair(6), -1);
  ASSERT_EQ(decomposing.KerningPairCount(), 1);
  EXPECT_EQ(decomposing.kernRight.data[0], 5);
  EXPECT_EQ(decomposing.GetKerningValue(0, 0, nullptr), -40);

  GLYPH removing(1);
  make(removing);
  EXPECT_EQ(removing.RemoveGlyphRangeRefs(5, 7, &font.glyphs, 0), 1);
  ASSERT_EQ(removing.components->count, 2);
  EXPECT_EQ(removing.nodeCount, 0);
  EXPECT_EQ(removing.UsesComponent(6), 1);
  EXPECT_EQ(removing.UsesComponent(4), 1);

  GLYPH swapped(1);
  make(swapped);
  swapped.SwapGlyphRefs(9, 4);
  EXPECT_EQ(swapped.components->data[0].index, 4);
  EXPECT_EQ(swapped.components->data[2].index, 9);
  swapped.ShiftGlyphRefs(6, 2);
  EXPECT_EQ(swapped.components->data[1].index, 8);
  EXPECT_EQ(swapped.kernRight.data[1], 10);
}

TEST(Components, DecomposeMergesTrueTypeCommandsOntoTheComposite) {
  Font font;
  GLYPH* four = font.Add(new GLYPH(1));
  AddSquare(*four, 0, 0, 10);
  const auto b1 = LinkCommands({{0, 2}, {4, 5}});  // 4 and 5: phantom points
  four->SetInstructions(b1.data(), int(b1.size()));
  GLYPH* six = font.Add(new GLYPH(1));
  AddSquare(*six, 0, 0, 10);
  Add(*six, Pt(nLINE, 0, 5));
  Add(*six, Pt(nLINE, 0, 2));
  const auto b2 = LinkCommands({{1, 5}, {6, 7}});
  six->SetInstructions(b2.data(), int(b2.size()));
  GLYPH g(1);
  g.components = NewComponentArray();
  const SEACDATA c[2] = {Component(0, 0, 0), Component(1, 100, 0)};
  g.components->Append(c, 2);
  g.Decompose(&font.glyphs, 2 | 1);
  EXPECT_EQ(g.nodeCount, 10);
  EXPECT_EQ(ReadLinkCommands(g), (std::vector<std::pair<int, int>>{{0, 2}, {10, 11}, {5, 9}, {10, 11}}));
}

namespace {

// A font whose glyph 2 places the composite glyph 1 (a composite of
// composites), built by each case.
struct NestedCase {
  const char* what;
  int layers;
  void (*build)(Font& font, int layers);
};

// Glyph 0: an outline of lines and a cubic curve whose extreme lies
// between its points, odd coordinates that scaling rounds.
void AddPlainBase(Font& font, int layers) {
  GLYPH* base = font.Add(new GLYPH(layers));
  AddPoint(*base, nMOVE, 5, 7);
  AddPoint(*base, nLINE, 105, 7);
  Add(*base, Curve(155, 57, 155, 157, 105, 207, layers));
  AddPoint(*base, nLINE, 5, 207);
}

void Composite(Font& font, int layers, std::initializer_list<SEACDATA> parts) {
  GLYPH* g = font.Add(new GLYPH(layers));
  g->components = NewComponentArray();
  for (const SEACDATA& s : parts) g->components->Append(&s, 1);
}

SEACDATA Skewed(int index, int dx, int dy, double sx, double sy, double skew0, double skew1) {
  SEACDATA s = Component(index, dx, dy, sx, sy);
  s.skew[0][0] = skew0;
  s.skew[0][1] = skew1;
  return s;
}

const NestedCase kNestedCases[] = {
    // 5 * 0.5 rounds to 3, and 3 * 0.5 to 2, where 5 * 0.25 would give 1.
    {"scaled at each level", 1,
     [](Font& font, int layers) {
       AddPlainBase(font, layers);
       Composite(font, layers, {Component(0, 3, -3, 0.5, 0.5), Component(0, 401, 0, 1.5, 1.0)});
       Composite(font, layers, {Component(1, -7, 11, 0.5, 0.5)});
     }},
    {"skewed, over a quadratic base", 1,
     [](Font& font, int layers) {
       GLYPH* base = font.Add(new GLYPH(layers));
       AddPoint(*base, nMOVE, 0, 0);
       AddPoint(*base, nOFF, 101, 303);
       AddPoint(*base, nOFF, 201, -99);
       AddPoint(*base, nLINE, 300, 0);
       AddPoint(*base, nOFF, 150, -41);
       Composite(font, layers, {Skewed(0, 13, 17, 0.7, 0.9, 0.3, -0.2)});
       Composite(font, layers, {Skewed(1, -5, 3, 1.1, 0.6, -0.25, 0.4)});
     }},
    {"three levels, each layer its own place", 2,
     [](Font& font, int layers) {
       AddPlainBase(font, layers);
       SEACDATA inner = Component(0, 10, 20, 0.75, 0.75);
       inner.shift[1] = PackShortPoint(-30, 45);
       inner.scale[1][0] = 1.25;
       Composite(font, layers, {Component(3, 0, 0, 0.5, 0.5), inner});
       Composite(font, layers, {Component(1, 9, 9, 0.5, 0.5)});
       Composite(font, layers, {Component(0, 2000, 0, 0.9, 0.9)});  // glyph 3, placed by glyph 1
     }},
    {"a shown mask stands for the composite's outline", 1,
     [](Font& font, int layers) {
       AddPlainBase(font, layers);
       Composite(font, layers, {Component(0, 0, 0, 0.5, 0.5)});
       GLYPH* inner = font.glyphs.data[1];
       AddRect(*inner, -500, -500, -400, -400);  // hidden behind the mask
       inner->mask = new CONTOUR(layers);
       AddRect(*inner->mask, 700, 900, 801, 1003);
       inner->maskShown = 1;
       Composite(font, layers, {Component(1, 1, 1, 0.5, 0.5)});
     }},
    // Decomposing stops after eight levels of the glyph within itself: the
    // box shows how many levels were taken.
    {"a composite within itself", 1,
     [](Font& font, int layers) {
       AddPlainBase(font, layers);
       Composite(font, layers, {Component(0, 0, 0), Component(1, 300, 0, 0.9, 0.9)});
       Composite(font, layers, {Component(1, 0, 0)});
     }},
    {"a missing component and an empty one", 1,
     [](Font& font, int layers) {
       AddPlainBase(font, layers);
       Composite(font, layers, {Component(40, 0, 0), Component(3, 0, 0), Component(0, 17, 0, 0.5, 0.5)});
       Composite(font, layers, {Component(1, 0, 5, 1.5, 1.5)});
       font.Add(new GLYPH(layers));  // glyph 3: no outline
     }},
    // Parts the copy joins or refuses: a part starting with a line runs on
    // from the part before it; a part of other layers is left out.
    {"a part that does not start with a move", 1,
     [](Font& font, int layers) {
       AddPlainBase(font, layers);
       Composite(font, layers, {Component(0, 0, 0), Component(3, 0, 0)});
       Composite(font, layers, {Component(1, 0, 0, 0.5, 0.5)});
       GLYPH* open = font.Add(new GLYPH(layers));
       AddPoint(*open, nOFF, 900, 900);
       AddPoint(*open, nLINE, 800, -600);
     }},
    {"a part of other layers", 1,
     [](Font& font, int layers) {
       AddPlainBase(font, layers);
       Composite(font, layers, {Component(0, 0, 0), Component(3, 0, 0)});
       Composite(font, layers, {Component(1, 0, 0, 0.5, 0.5)});
       GLYPH* two = font.Add(new GLYPH(2));
       AddRect(*two, -900, -900, -800, -800);
     }},
};

}  // namespace

// The box of a composite whose component is a composite is that of the
// component's decomposed copy, rounded at each level as the copy is, in
// every layer, slanted or not.
TEST(Components, BoxesOfNestedCompositesAreThoseOfTheirDecomposedCopies) {
  for (const NestedCase& c : kNestedCases) {
    SCOPED_TRACE(c.what);
    Font font;
    c.build(font, c.layers);
    const GLYPH* outer = font.glyphs.data[2];
    ASSERT_TRUE(outer->components && outer->components->count == 1);
    std::unique_ptr<GLYPH> copy(outer->components->data[0].GetTransformedGlyph(&font.glyphs));
    ASSERT_TRUE(copy);
    for (int layer = 0; layer < c.layers; ++layer)
      for (double slant : {0.0, 0.2}) {
        __RECT<short> box, expected;
        outer->GetBoundingBox(layer, &box, &font.glyphs, slant);
        copy->GetBoundingBox(layer, &expected, nullptr, slant);
        EXPECT_FALSE(expected.IsEmpty());
        EXPECT_EQ(box, expected) << "layer " << layer << " slant " << slant;
      }
  }
}
