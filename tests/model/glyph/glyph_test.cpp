/*
 * Exercises whole glyphs: copying, blending layers into an instance, exchanging outline and mask,
 * doubling and reducing layers, and clearing. Most tests start from MakeMaster, whose values
 * change by a fixed step per layer, so an expected result can be computed by hand for a chosen
 * layer or set of weights. Blend does that sum with the same rounding as the glyph code. The
 * outline copy test goes further and compares written bytes, stripping a full copy down to what
 * the outline copy should hold. Glyphs returned by MakeMaster, DoubleLayers, ReduceLayers and
 * OutlineCopy belong to the caller.
 */
#include "model/glyph/glyph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "model/glyph/glyph_stream.h"
#include "support/outline_builder.h"

namespace {

// A glyph with a square and a curve whose coordinates differ per layer:
// layer l moves every x by 10 * l and every y by -7 * l, and scales the
// advance; hints, guides, an anchor and a component follow the same rule.
GLYPH* MakeMaster(int L) {
  auto* g = new GLYPH(L);
  NODE n;
  // One node variable serves all calls; Init sets it up again for the new type before the points
  // are filled in. Each point is given for layer 0 and stepped for the other layers.
  auto put = [&](uint16_t type, std::vector<std::pair<int, int>> pts) {
    NODE::Init(&n, L, type);
    for (size_t p = 0; p < pts.size(); ++p)
      for (int l = 0; l < L; ++l) n.SetXY(static_cast<int>(p), l, L, pts[p].first + 10 * l, pts[p].second - 7 * l);
    g->AppendNode(&n);
  };
  put(nMOVE, {{0, 0}});
  put(nLINE, {{300, 0}});
  put(nCURVE, {{301, 350}, {333, 401}, {150, 401}});  // point 0 first, then the controls
  put(nLINE, {{0, 350}});
  for (int l = 0; l < L; ++l) {
    g->SetAdvance(l, 500 + 31 * l, 1000 - l);
    g->vsb[l] = static_cast<int16_t>(100 + 3 * l);
  }
  // Sized for 16 layers, the largest count the tests use; only the first L entries are filled and
  // passed on.
  SHINT h[16];
  for (int l = 0; l < L; ++l) h[l] = {static_cast<int16_t>(0 - 7 * l), static_cast<int16_t>(350 + l)};
  g->GetHints()->AddHint(1, h);
  for (int l = 0; l < L; ++l) h[l] = {static_cast<int16_t>(10 * l), static_cast<int16_t>(300 - 5 * l)};
  g->GetHints()->AddHint(2, h);
  g->GetGuides()->AddGuide(1, h);
  OTANCHOR* a = g->GetOTData()->AddAnchor("top");
  for (int l = 0; l < L; ++l) {
    a->positions[l][0] = 150 + 11 * l;
    a->positions[l][1] = 700 - 13 * l;
  }
  g->components = NewComponentArray();
  // Asking for index 0 of an empty array creates the record.
  SEACDATA* c = g->components->GetAt(0);
  c->Clear();
  c->index = 7;
  for (int l = 0; l < L; ++l) {
    c->shift[l] = PackShortPoint(20 * l, -3 * l);
    c->scale[l][0] = 1.0 + 0.25 * l;
    c->scale[l][1] = 1.0;
  }
  g->SetName("Aring", false);
  g->AddUnicode(0xC5);
  return g;
}

// Expected value of a blend: the weighted sum is formed first and rounded once, with halves going
// down. For base 500, step 31 and equal weights on two layers the sum is 515.5, and ceil(515.0)
// gives 515.
int Blend(const std::vector<double>& w, int base, int step) {
  double s = 0;
  for (size_t l = 0; l < w.size(); ++l) s += w[l] * (base + step * static_cast<int>(l));
  return static_cast<int>(std::ceil(s - 0.5));
}

}  // namespace

TEST(Glyph, NewGlyphDefaults) {
  GLYPH g(4);
  // The 4 in the low half is a default and not the layer count: a one-layer instance further down
  // has the same flags.
  EXPECT_EQ(g.flags, 0xC0000004u);
  EXPECT_EQ(g.flags & 0xFFFF, 4u);
  // The value that mask metrics hold before any are saved. It is negative as an int16_t, -32000,
  // hence the cast before comparing.
  EXPECT_EQ(static_cast<uint16_t>(g.maskMetrics[0][0]), 0x8300);
  EXPECT_EQ(g.nameMatchesUnicode, 1);
  EXPECT_EQ(g.currentNode, -1);
  EXPECT_EQ(g.writerValue1, -1);
  // The rectangle starts inside out, with its low side at 32767 and its high side at -32767, so it
  // reads as empty.
  EXPECT_EQ(g.image_rect[0], 32767);
  EXPECT_EQ(g.image_rect[2], -32767);
  GLYPHTTDATA tt;
  EXPECT_EQ(tt.y_pels, 1);
  // Four layers of metrics do not fit into the glyph's inline storage, while one layer does.
  EXPECT_NE(g.metrics, reinterpret_cast<int16_t(*)[2]>(g.inlineMetrics));
  GLYPH one(1);
  EXPECT_EQ(one.metrics, reinterpret_cast<int16_t(*)[2]>(one.inlineMetrics));
}

TEST(Glyph, AssignAcrossLayerCounts) {
  GLYPH* two = MakeMaster(2);
  two->SetNote("a note\n");
  two->SetCustomData(reinterpret_cast<const uint8_t*>("xyz"), 3);
  GLYPH g(1);
  // The target has one layer, so it must take on the source's two before the per-layer values can
  // be copied.
  g.Assign(two);
  EXPECT_EQ(g.layers, 2);
  EXPECT_TRUE(g.IsEqual(two, -1, -1));
  EXPECT_EQ(g.metrics[1][0], 531);
  // SetNote dropped the line feed at the end.
  EXPECT_STREQ(g.note, "a note");
  EXPECT_EQ(g.customDataLength, 3);
  ASSERT_NE(g.hints, nullptr);
  // The hints are a separate object, so either glyph can be deleted without harming the other.
  EXPECT_NE(g.hints, two->hints);
  // Layer 1 of the vertical hint: 300 - 5 = 295.
  EXPECT_EQ(g.hints->Hint(2, 0)[1].width, 295);
  EXPECT_EQ(g.otdata->anchors.GetAt(0)->positions[1][0], 161);
  EXPECT_EQ(g.components->GetAt(0)->index, 7);
  EXPECT_EQ(g.GetUnicode(0), 0xC5u);
  GLYPH one(1);
  one.SetAdvance(0, 250);
  // Going back to one layer has to remove the parts the source lacks and return the metrics to
  // inline storage.
  g.Assign(&one);
  EXPECT_EQ(g.layers, 1);
  EXPECT_EQ(g.metrics, reinterpret_cast<int16_t(*)[2]>(g.inlineMetrics));
  EXPECT_EQ(g.metrics[0][0], 250);
  EXPECT_EQ(g.hints, nullptr);
  EXPECT_EQ(g.otdata, nullptr);
  EXPECT_EQ(g.components, nullptr);
  EXPECT_EQ(g.nodeCount, 0);
  // The copy constructor takes the source's layer count.
  GLYPH copy(*two);
  EXPECT_EQ(copy.layers, 2);
  EXPECT_STREQ(copy.name, "Aring");
  delete two;
}

// A copy holds its source's components record for record, and takes more
// as any glyph does: each new one a component of nothing at its own place.
TEST(Glyph, CopiedComponentsAreTheSourcesAndGrow) {
  GLYPH source(1);
  source.components = NewComponentArray();
  for (int c = 0; c < 3; ++c) {
    SEACDATA* d = source.components->GetAt(c);
    d->index = 10 + c;
    d->shift[0] = PackShortPoint(5 * c, -7 * c);
    d->scale[0][0] = 0.5 + c;
    d->flags = uint16_t(c);
  }
  // With 5 the target already holds more records than the source, so the copy has to cut the count
  // to 3 as well as overwrite.
  for (int existing : {0, 5}) {
    GLYPH copy(1);
    if (existing) {  // an array of its own with more records, reused
      copy.components = NewComponentArray();
      copy.components->SetSize(existing);
    }
    copy.Assign(&source);
    ASSERT_NE(copy.components, nullptr);
    ASSERT_EQ(copy.components->count, 3);
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(std::memcmp(copy.components->GetAt(c), source.components->GetAt(c), sizeof(SEACDATA)), 0) << c;
    // Growing from 3 to 40 records must leave the copied ones byte for byte as they were, even if
    // the array has to move.
    for (int c = 3; c < 40; ++c) copy.components->GetAt(c);
    EXPECT_EQ(copy.components->count, 40);
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(std::memcmp(copy.components->GetAt(c), source.components->GetAt(c), sizeof(SEACDATA)), 0) << c;
    // In the second round records 3 and 4 existed before the copy, so this also shows that they
    // come back with fresh defaults.
    for (int c = 3; c < 40; ++c) {
      const SEACDATA* d = copy.components->GetAt(c);
      EXPECT_EQ(d->index, -1);
      EXPECT_EQ(d->scale[0][0], 1.0);
      EXPECT_EQ(d->shift[0], 0u);
    }
    EXPECT_EQ(source.components->count, 3);
  }
}

// The copy made for writing an outline holds what a full copy holds of
// the outline, metrics, hints, guides, components, mask, name, flags and
// keys (the body and mask records as the native file stores them, and
// the fields no record stores), and nothing of the other parts.
TEST(Glyph, OutlineCopyHoldsWhatIsWritten) {
  using Bytes = std::vector<uint8_t>;
  // Returns the bytes a writer produces, so that two glyphs can be compared by what would be
  // stored for them.
  auto written = [](auto write) {
    PACKSTREAM s;
    s.Create(64);
    s.grow = 1;
    write(s);
    return Bytes(s.start, s.start + s.GetLength());
  };
  for (int L : {1, 2})
    for (bool withComponents : {true, false})
      for (bool shown : {false, true}) {
        SCOPED_TRACE(testing::Message() << L << " layers, components " << withComponents << ", mask shown " << shown);
        std::unique_ptr<GLYPH> src(MakeMaster(L));
        HLINK link{};
        link.node1 = 1;
        link.node2 = 2;
        src->GetHints()->AddLink(1, link);
        REPLACERECORD r{};
        r.type = 255;
        r.index = 2;
        src->hints->replace.Append(&r, 1);
        src->mask = new CONTOUR(L);
        src->mask->CopyNodes(src.get());
        // The shift makes mask and outline differ; a copy that confused the two would be caught.
        src->mask->ShiftNodes(-1, PackShortPoint(5, 0), 0, -1);
        // A value unlike the glyph's own advance, so an exchange of the metrics is visible too.
        src->maskMetrics[0][0] = 444;
        if (shown) GLYPH::SwapMask(src.get(), 0, 1);
        src->flags = 0x81234567u;
        src->mark = 3;
        src->rpoint[0] = 17;
        src->unhintedReadKey = 0x1234;
        src->trueTypeReadKey = 0x5678;
        // These are held by shared pointers, and the copy is expected to point to the same
        // objects; the checks below compare the pointers.
        src->exactPoints = std::make_shared<EXACTPOINTS>();
        src->exactStems = std::make_shared<EXACTSTEMS>();
        // Parts an outline writer never reads.
        src->ttdata = new GLYPHTTDATA();
        src->SetInstructions(reinterpret_cast<const uint8_t*>("\x01\x02"), 2);
        src->SetNote("a note");
        src->SetCustomData(reinterpret_cast<const uint8_t*>("xyz"), 3);
        src->AppendKerningPair(4, -30, 0, true);
        src->keyClasses.Append(std::vector<int>{2}.data(), 1);

        // The yardstick: a full copy from which the parts that the outline copy omits are removed
        // by hand below.
        GLYPH full(*src);
        // Made without the nodes, the copy has the layers they go into.
        std::unique_ptr<GLYPH> bare(GLYPH::OutlineCopy(*src, withComponents, false));
        ASSERT_EQ(bare->layers, L);
        EXPECT_EQ(bare->nodeCount, 0);
        // Filling in the nodes afterwards must give the same result as letting OutlineCopy bring
        // them.
        bare->CopyNodes(src.get());
        std::unique_ptr<GLYPH> copy(GLYPH::OutlineCopy(*src, withComponents));
        ASSERT_EQ(copy->layers, L);
        EXPECT_TRUE(copy->IsEqual(src.get(), -1, -1));
        EXPECT_EQ(copy->otdata, nullptr);
        EXPECT_EQ(copy->ttdata, nullptr);
        EXPECT_EQ(copy->instructions, nullptr);
        EXPECT_EQ(copy->note, nullptr);
        EXPECT_EQ(copy->customData, nullptr);
        EXPECT_EQ(copy->KerningPairCount(), 0);
        EXPECT_EQ(copy->keyClasses.count, 0);
        EXPECT_EQ(copy->components != nullptr, withComponents);
        // The full copy without what the outline copy leaves out.
        delete full.otdata;
        // The destructor of the full copy runs at the end of each round, so a deleted part must be
        // set to null or it would be freed twice.
        full.otdata = nullptr;
        delete full.ttdata;  // directly: the caches stay while the mask is shown
        full.ttdata = nullptr;
        full.SetInstructions(nullptr, 0);
        full.SetNote(nullptr);
        full.SetCustomData(nullptr, 0);
        full.ClearKerning();
        full.keyClasses.count = 0;
        if (!withComponents) {
          delete full.components;
          full.components = nullptr;
        }
        // Both ways of making the copy have to write the same bytes as the stripped full copy.
        for (const GLYPH* made : {copy.get(), bare.get()}) {
          EXPECT_EQ(written([&](PACKSTREAM& s) { WriteGlyphParts(*made, s); }),
                    written([&](PACKSTREAM& s) { WriteGlyphParts(full, s); }));
          EXPECT_EQ(written([&](PACKSTREAM& s) { WriteLinks(*made->hints, s); }),
                    written([&](PACKSTREAM& s) { WriteLinks(*full.hints, s); }));
          EXPECT_EQ(written([&](PACKSTREAM& s) { WriteGlyphMask(*made, s); }),
                    written([&](PACKSTREAM& s) { WriteGlyphMask(full, s); }));
          EXPECT_EQ(std::memcmp(made->maskMetrics, full.maskMetrics, sizeof(full.maskMetrics)), 0);
          EXPECT_EQ(made->maskShown, full.maskShown);
          EXPECT_EQ(made->maskWithMetrics, full.maskWithMetrics);
          EXPECT_EQ(made->flags, full.flags);
          EXPECT_EQ(made->mark, full.mark);
          EXPECT_EQ(made->rpoint[0], full.rpoint[0]);
          EXPECT_EQ(made->vsb[L - 1], full.vsb[L - 1]);
          EXPECT_EQ(made->unhintedReadKey, full.unhintedReadKey);
          EXPECT_EQ(made->trueTypeReadKey, full.trueTypeReadKey);
          EXPECT_EQ(made->exactPoints, src->exactPoints);
          EXPECT_EQ(made->exactStems, src->exactStems);
          EXPECT_STREQ(made->name, "Aring");
          EXPECT_EQ(made->GetUnicode(0), 0xC5u);
        }
      }
}

TEST(Glyph, ModifiedCallsTheCallbackOnChange) {
  // Static, so that the callback can reach it without a capture.
  static int calls;
  // A static keeps its value when the test is repeated in the same process, so it is set back
  // here.
  calls = 0;
  GLYPH g(1);
  g.changeCallback = [](GLYPH*) { ++calls; };
  g.SetModified(1);
  g.SetModified(1);
  g.SetModified(0);
  // The second SetModified(1) changes nothing and makes no call; the first one and the return to 0
  // make two.
  EXPECT_EQ(calls, 2);
  GLYPH src(1);
  src.modified = 1;
  g.Assign(&src);
  // Assigning a modified glyph to one whose flag is 0 adds the third call.
  EXPECT_EQ(calls, 3);
}

// The instance of each master count blends every per-layer value by the
// weights and rounds with ceil(v - 0.5).
TEST(Glyph, InstancesMatchHandComputedBlends) {
  struct Case {
    int layers;
    std::vector<double> w;
  };
  // The weights of every row add up to 1, and the sets cover one, two, four and sixteen layers.
  // The row 0, 0, 1, 0 must reproduce layer 2 exactly.
  const std::vector<Case> cases = {
      {1, {1.0}},
      {2, {0.5, 0.5}},
      {2, {0.25, 0.75}},
      {4, {0.1, 0.2, 0.3, 0.4}},
      {4, {0.0, 0.0, 1.0, 0.0}},
      {16, std::vector<double>(16, 1.0 / 16)},
      {16, {0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.1, 0.1, 0.1, 0.1, 0.05, 0.05}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layers << " masters");
    GLYPH* src = MakeMaster(c.layers);
    WEIGHTVECTOR w(c.layers);
    // Both weight arrays get the same values, so one Blend call can predict x and y alike.
    for (int l = 0; l < c.layers; ++l) w.h[l] = w.v[l] = c.w[static_cast<size_t>(l)];
    // Layer -1 asks for the blend by the weights; an index with null weights, as used for the last
    // layer below, takes that layer alone.
    GLYPH inst(*src, -1, &w);
    ASSERT_EQ(inst.layers, 1);
    ASSERT_EQ(inst.nodeCount, 4);
    const NODE* curve = inst.GetNode(2);
    // With weights 0.25 and 0.75 the layers hold 301 and 311, the sum is 308.5, and the result is
    // 308.
    EXPECT_EQ(curve->X(0, 0, 1), Blend(c.w, 301, 10));
    EXPECT_EQ(curve->Y(0, 0, 1), Blend(c.w, 350, -7));
    EXPECT_EQ(curve->X(1, 0, 1), Blend(c.w, 333, 10));
    EXPECT_EQ(curve->Y(2, 0, 1), Blend(c.w, 401, -7));
    EXPECT_EQ(inst.metrics[0][0], Blend(c.w, 500, 31));
    EXPECT_EQ(inst.metrics[0][1], Blend(c.w, 1000, -1));
    EXPECT_EQ(inst.vsb[0], Blend(c.w, 100, 3));
    EXPECT_EQ(inst.hints->Hint(1, 0)->position, Blend(c.w, 0, -7));
    EXPECT_EQ(inst.hints->Hint(1, 0)->width, Blend(c.w, 350, 1));
    EXPECT_EQ(inst.hints->Hint(2, 0)->width, Blend(c.w, 300, -5));
    EXPECT_EQ(inst.guides->hguides->GetAt(0)->position, Blend(c.w, 0, 10));
    const OTANCHOR* a = inst.otdata->anchors.GetAt(0);
    if (c.layers > 1) {  // a one-layer source is copied as it is
      EXPECT_EQ(a->x.value, Blend(c.w, 150, 11));
      // The instance has one layer, yet slot 15 of the anchor's positions holds the blended y as
      // well.
      EXPECT_EQ(a->positions[15][1], Blend(c.w, 700, -13));
    } else {
      EXPECT_EQ(a->positions[0][1], 700);
    }
    const SEACDATA* comp = inst.components->GetAt(0);
    EXPECT_EQ(PackedX(comp->shift[0]), Blend(c.w, 0, 20));
    double sx = 0;
    for (int l = 0; l < c.layers; ++l) sx += c.w[static_cast<size_t>(l)] * (1.0 + 0.25 * l);
    // Scales are blended without rounding, unlike the coordinates.
    EXPECT_DOUBLE_EQ(comp->scale[0][0], sx);
    EXPECT_STREQ(inst.name, "Aring");
    EXPECT_EQ(inst.GetUnicode(0), 0xC5u);
    // A single layer of the source is taken as it is.
    GLYPH last(*src, c.layers - 1, nullptr);
    EXPECT_EQ(last.GetNode(1)->X(0, 0, 1), 300 + 10 * (c.layers - 1));
    EXPECT_EQ(last.metrics[0][0], 500 + 31 * (c.layers - 1));
    delete src;
  }
}

TEST(Glyph, InstanceOfAOneLayerGlyphIsACopy) {
  GLYPH* one = MakeMaster(1);
  one->flags = 0x12345;
  GLYPH inst(*one, -1, nullptr);
  // With a single layer there is nothing to blend, so null weights are accepted and flags are
  // kept.
  EXPECT_TRUE(inst.IsEqual(one, -1, -1));
  EXPECT_EQ(inst.flags, 0x12345u);
  GLYPH* two = MakeMaster(2);
  two->flags = 0x12345;
  two->SetInstructions(reinterpret_cast<const uint8_t*>("\x01\x02"), 2);
  two->ttdata = new GLYPHTTDATA();
  WEIGHTVECTOR w(2);
  w.SetEqual();
  GLYPH inst2(*two, -1, &w);
  // An instance blended from two layers starts with the default flags instead of the source's, and
  // it carries no TrueType data.
  EXPECT_EQ(inst2.flags, 0xC0000004u);
  EXPECT_EQ(inst2.ttdata, nullptr);
  EXPECT_EQ(inst2.instructionLength, 2);  // the instruction bytes are copied
  delete one;
  delete two;
}

TEST(Glyph, PresentTestsParts) {
  GLYPH g(1);
  g.GetHints()->AddHint(1, std::vector<SHINT>(1).data());
  EXPECT_TRUE(g.Present(2));
  EXPECT_FALSE(g.Present(128 | 2));  // 128 ends the test
  // The bit 16384 asks for components: false here, true once the array below has a record.
  EXPECT_FALSE(g.Present(16384));
  g.components = NewComponentArray();
  g.components->GetAt(0)->Clear();
  EXPECT_TRUE(g.Present(16384));
  EXPECT_TRUE(g.Present(32));
  EXPECT_FALSE(g.Present(1 | 64 | 4096 | 8192));
}

TEST(Glyph, CachesAndMask) {
  GLYPH* g = MakeMaster(2);
  g->SetInstructions(reinterpret_cast<const uint8_t*>("\x05"), 1);
  g->ttdata = new GLYPHTTDATA();
  g->currentNode = 3;
  // Drops the instructions and the TrueType data and resets the current node.
  g->InvalidateCaches();
  EXPECT_EQ(g->instructions, nullptr);
  EXPECT_EQ(g->ttdata, nullptr);
  EXPECT_EQ(g->currentNode, -1);
  // Without a mask the comparison returns 0.
  EXPECT_EQ(g->CompareWithMask(), 0);
  GLYPH* src = MakeMaster(2);
  // The bit 1024 copies the mask, and a source without one must not create an empty mask here.
  g->CopyParts(src, 1024 | 1, -1);
  EXPECT_EQ(g->mask, nullptr);  // the source has no mask
  EXPECT_EQ(g->SetMaskFromGlyph(src, nullptr, 1.0), 1);
  EXPECT_EQ(g->flags & 0x0C000000, 0x0C000000u);
  // Showing the mask exchanges outline and mask; the mask-shown flag makes
  // the cache operations leave the glyph alone.
  g->mask->ShiftNodes(-1, PackShortPoint(5, 0), 0, -1);
  // After the shift by 5, the x of node 1 tells which outline is in place: 305 for the mask, 300
  // for the glyph's own.
  GLYPH::SwapMask(g, 0);
  EXPECT_TRUE(g->maskShown);
  EXPECT_EQ(g->GetNode(1)->X(0, 0, 2), 305);
  g->SetInstructions(reinterpret_cast<const uint8_t*>("\x05"), 1);
  g->InvalidateCaches();
  EXPECT_EQ(g->instructionLength, 1);
  GLYPH::SwapMask(g, 0);
  EXPECT_FALSE(g->maskShown);
  EXPECT_EQ(g->GetNode(1)->X(0, 0, 2), 300);
  EXPECT_EQ(g->mask->GetNode(1)->X(0, 0, 2), 305);
  delete src;
  delete g;
}

TEST(Glyph, MaskMetricsTravelWithTheExchange) {
  GLYPH g(1);
  g.SetAdvance(0, 600);
  AddSquare(g, 0, 0, 100);
  // The last argument 1 asks for the metrics to be exchanged along with the outline.
  GLYPH::SwapMask(&g, 0, 1);  // no mask yet: the outline moves into a new one
  EXPECT_EQ(g.nodeCount, 0);
  EXPECT_EQ(g.mask->nodeCount, 4);
  EXPECT_EQ(g.metrics[0][0], 600);  // mask metrics were never saved
  EXPECT_EQ(g.maskMetrics[0][0], 600);
  // Set while the mask is shown, so the 400 belongs to the mask and must leave with it.
  g.SetAdvance(0, 400);
  // No third argument: the exchange follows the choice made when the mask was last shown with one.
  GLYPH::SwapMask(&g, 0);  // hiding takes back what showing brought
  EXPECT_EQ(g.metrics[0][0], 600);
  EXPECT_EQ(g.maskMetrics[0][0], 400);
  EXPECT_EQ(g.nodeCount, 4);
  // Hidden for a moment, as the writers do, the mask comes back with its
  // metrics.
  GLYPH::SwapMask(&g, 0);
  EXPECT_EQ(g.metrics[0][0], 400);
  GLYPH::SwapMask(&g, 0);
  EXPECT_EQ(g.metrics[0][0], 600);
  // Shown without its metrics, both ways leave them alone.
  GLYPH::SwapMask(&g, 0, 0);
  EXPECT_EQ(g.metrics[0][0], 600);
  GLYPH::SwapMask(&g, 0);
  EXPECT_EQ(g.metrics[0][0], 600);
  EXPECT_EQ(g.maskMetrics[0][0], 400);
}

TEST(Glyph, DoubleAndReduceLayers) {
  GLYPH* one = MakeMaster(1);
  // Every layer appears twice in the new glyph, and the source stays as it was.
  GLYPH* two = one->DoubleLayers();
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->layers, 2);
  // Compares the glyph with itself, layer 0 against layer 1.
  EXPECT_TRUE(two->IsEqual(two, 0, 1));
  EXPECT_EQ(two->hints->Hint(2, 0)[1].width, 300);
  EXPECT_EQ(two->otdata->anchors.GetAt(0)->positions[1][0], 150);
  delete two;
  delete one;

  GLYPH* four = MakeMaster(4);
  // Source layers in pairs: 0 and 1 make the first new layer, 2 and 3 the second.
  const int pairs[4] = {0, 1, 2, 3};
  // The last argument is the position between the two layers of a pair: 0.5 is the middle, 0.0 the
  // first of them.
  GLYPH* mid = four->ReduceLayers(2, pairs, 0.5);
  ASSERT_NE(mid, nullptr);
  // x of node 1: layers 300, 310, 320, 330; midpoints 305 and 325.
  EXPECT_EQ(mid->GetNode(1)->X(0, 0, 2), 305);
  EXPECT_EQ(mid->GetNode(1)->X(0, 1, 2), 325);
  // y of node 1: 0, -7: -3.5 rounds to -4.
  EXPECT_EQ(mid->GetNode(1)->Y(0, 0, 2), -4);
  // Layers 2 and 3 have the scales 1.5 and 1.75, and their middle is 1.625, kept unrounded.
  EXPECT_DOUBLE_EQ(mid->components->GetAt(0)->scale[1][0], 1.625);
  GLYPH* ends = four->ReduceLayers(2, pairs, 0.0);
  // Position 0.0 takes layer 2 itself, 300 + 20 = 320.
  EXPECT_EQ(ends->GetNode(1)->X(0, 1, 2), 320);
  // The source has no kerning pairs, so no value array is made for the result.
  EXPECT_EQ(ends->kernValues, nullptr);
  delete mid;
  delete ends;
  GLYPH* sixteen = MakeMaster(16);
  // Doubling 16 layers would pass the maximum of 16, so null is returned and the source remains
  // the caller's to delete.
  EXPECT_EQ(sixteen->DoubleLayers(), nullptr);
  delete sixteen;
  delete four;
}

TEST(Glyph, ClearKeepsInlineStorage) {
  GLYPH g(2);
  g.SetName("exactly15chars_", false);
  // Fifteen characters are the longest name kept inside the glyph; the sixteenth moves it to the
  // heap.
  EXPECT_EQ(g.name, g.nameBuffer);
  g.SetName("sixteen_chars___", false);
  EXPECT_NE(g.name, g.nameBuffer);
  // Clearing has to give up the heap name and the two-layer metrics, and it leaves a glyph with
  // one layer.
  g.Clear();
  EXPECT_EQ(g.name, nullptr);
  EXPECT_EQ(g.layers, 1);
  EXPECT_EQ(g.metrics, reinterpret_cast<int16_t(*)[2]>(g.inlineMetrics));
}
