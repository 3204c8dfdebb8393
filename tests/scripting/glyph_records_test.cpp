// Link, Replace, Component and Feature, free and as elements of a glyph's
// or font's sequence, and the VArray views a component hands out.
#include <gtest/gtest.h>

#include <memory>

#include "model/font/font.h"
#include "opentype/ot_data.h"
#include "script_env.h"
#include "scripting/owner_hooks.h"
#include "scripting/vx_glyph_records.h"
#include "support/font_fixture.h"
#include "support/outline_text.h"

namespace {

using vxtest::RunTable;
using namespace vx::script;

// Each row pairs Python source with its expected outcome: "ok" for a statement, the repr for an
// expression, or the exception's type and text. Names carry over between rows, so the order
// matters. Even a failing row can leave a name behind: l is bound before l.node1 = 2.5 raises, and
// the next row uses it.
TEST(GlyphRecordTypes, FreeRecords) {
  // Several rows pin down conversions. Point(10.7, -20) reads back as 10 and Point(2.9, -2.9) as
  // 2, -2, so fractions are cut toward zero, while scales keep single precision (0.6 becomes
  // 0.6000000238418579). A free component has 16 deltas, so index 15 works and 16 raises. Feature
  // tags are cut to four characters ('ligatures' gives 'liga') but not padded, and the repr shows
  // the first ten characters of a longer value.
  RunTable({
      {"(repr(Link()), repr(Link(Link(3, 7))), Link(3, 7).parent)",
       "('<Link: node1=-1, node2=-1, orphan>', '<Link: node1=3, node2=7, orphan>', None)"},
      {"l = Link(); l.node1 = 2.5", "TypeError: CXX: type error."},
      {"l.node1 = -4", "ok"},
      {"l.node1", "-4"},
      {"l.ToHint(1)", "RuntimeError: Incorrect # of args to Link.ToHint()"},
      {"l.ToHint()", "RuntimeError: In order to be converted to a Hint, Link must not be an orphan"},
      {"Link(1)", "RuntimeError: Link type is expected in arg 1: Link(Link)"},
      {"(repr(Replace()), repr(Replace(255, 12)), Replace(Replace(1, 3)).index)",
       "('<Replace: Unknown replace type, index= 0, orphan>', '<Replace: HintReplace at node 12, orphan>', 3)"},
      {"Replace(3, 0)", "RuntimeError: Replace type is out of possible values"},
      {"Replace(1, -1)", "RuntimeError: Index cannot be negative"},
      {"r = Replace(); r.type = 255; r.type = 256", "RuntimeError: Replace type is out of possible values"},
      {"r.object", "RuntimeError: To use attribute object, Replase must have valid parent"},
      {"Replace(Node())", "RuntimeError: To construct Replace from a Node, Node must not be an orphan"},
      {"repr(Component())", "'<Component: Index: -1, Delta: (0,0), Scale: (1.000000,1.000000), orphan>'"},
      {"c = Component(5, Point(10.7, -20))", "ok"},
      {"(c.index, c.delta.x, c.delta.y, c.scale.x, len(c.deltas), c.deltas[15].x)", "(5, 10.0, -20.0, 1.0, 16, 10)"},
      {"Component(5, Point(0, 0), Point(0.6, 0.6)).scale.x", "0.6000000238418579"},
      {"c.index = 'A'", "RuntimeError: Cannot resolve glyph index by name or Unicode - font is not known"},
      {"c.index = -1", "RuntimeError: Glyph with the selected name or Unicode doesn't exist"},
      {"c.index = 2.0", "TypeError: CXX: type error."},
      {"c.deltas = 1", "RuntimeError: Attempt to write read only attribute \"deltas\" of class Component"},
      {"p = c.deltas", "ok"},
      {"(p is c.deltas, repr(c.scales)[:28])", "(True, '[(1.000000,1.000000),(1.0000')"},
      {"p[1] = Point(2.9, -2.9)", "ok"},
      {"p[16:17]", "RuntimeError: Extension object missing a required method."},
      {"(p[0].x, p[1].x, p[1].y)", "(10, 2, -2)"},
      {"p[16]", "IndexError: Index is out of range"},
      {"p[16] = Point()", "IndexError: Index is out of range"},
      {"c.scales[0] = 1", "RuntimeError: Point expected to be assigned"},
      {"VArray()", "RuntimeError: This auxiliary object cannot be created explicitly"},
      {"c.Paste()", "RuntimeError: In order to be pasted, component must not be an orphan"},
      {"c.Get()", "RuntimeError: In order to get glyph using orphan component specify source font"},
      {"Component('x')",
       "RuntimeError: Component or Int is expected in arg 1:\n Component(Component) \n Component(Int index)"},
      {"repr(Feature())", "'<TagObject: tag=, value=[No Data]..., orphan>'"},
      {"(Feature('ligatures').tag, Feature('ss').tag, Feature('liga').value, Feature('liga', '').value)",
       "('liga', 'ss', None, '')"},
      {"repr(Feature('kern', 'pos A V -50;'))", "'<TagObject: tag=kern, value=pos A V -5..., orphan>'"},
      {"Feature('a', 1)", "RuntimeError: Both arguments must be strings:\n TagObject(string Tag, string Value)"},
      {"Feature(1)",
       "RuntimeError: TagObject or string is expected in arg 1:\n TagObject(TagObject)\n TagObject(string Tag)"},
      {"Feature().tag = 5", "TypeError: CXX: type error."},
      {"Link.__doc__, Replace().__doc__", "('Link', 'Replace')"},
  });
}

// The hook set in the next test is a lambda without captures, so it can reach that test's local
// font only through a global.
FONT* g_hookFont = nullptr;

TEST(GlyphRecordTypes, ElementsOfAGlyph) {
  // Python objects are created below before the first RunTable call, so the interpreter has to be
  // up already.
  vxtest::EnsureScripting();
  FONT font;
  Fill(font, {MakeGlyph("g0", {}, 500, 2), MakeGlyph("g1", {}, 500, 2)});
  // Three nodes in g0: pasting it later must add exactly these to the composite.
  ReadOutline(*font.GetGlyph(0), "M 0 0 L 10 0 L 10 10");
  // Allocated on its own because the font's glyph array stores the pointer, after g0 and g1, as
  // index 2. The 2 given here matches the two deltas its components report, against 16 for a free
  // one.
  GLYPH* g = new GLYPH(2);
  g->SetName("composite", false);
  // Four nodes, 0 to 3. Node 2 is at (20, 30), which is why Replace(255, 2) gives an object with x
  // 20, while index 9 is out of range.
  ReadOutline(*g, "M 0 0 L 0 30 L 20 30 L 20 0");
  *font.glyphs->GetAt(font.glyphs->count) = g;
  AddComponentRef(g, 1, 5, 5);
  AddComponentRef(g, 9);  // names no glyph
  // The first argument is the same direction that HintCount(1) reads at the end, once the script
  // has turned this link into a hint.
  g->GetHints()->AddLink(1, HLINK{1, 2});
  g_hookFont = &font;
  // Lets a component find a font for its glyph, which setting an index by name needs: a free
  // component given 'A' raises because no font is known.
  Hooks().fontOfGlyph = [](PyObject*) { return g_hookFont; };

  // All three sequences share this one handle, so the rows edit a single glyph through different
  // views.
  const ScriptHandle h = ScriptHandles::Acquire(g);
  Py::Object links = VExLinkArray::New(nullptr, h, 0);
  Py::Object comps = VExSeacArray::New(nullptr, h, 0);
  Py::Object table = VExReplaceArray::New(nullptr, h, 0);
  vxtest::SetProbeValue("links", links.ptr());
  vxtest::SetProbeValue("comps", comps.ptr());
  vxtest::SetProbeValue("table", table.ptr());
  // Appending Link(0, 3) makes two links, then k.ToHint() takes out k's own, so the length is 1
  // again and links[0] is the appended one, while k lives on as an orphan with its old nodes 1 and
  // 2. The view d is live: setting comps[0].delta to (7, 8) changes both of its entries. Pasting
  // comps[0] at the end moves the component with index 9 down to place 0.
  RunTable({
      {"k = links[0]", "ok"},
      {"(repr(k), len(links))", "('<HLink: node1=1, node2=2, parent: \"composite\">', 1)"},
      {"links.append(Link(0, 3)); k.ToHint()", "ok"},
      {"(len(links), repr(k), links[0].node2)", "(1, '<Link: node1=1, node2=2, orphan>', 3)"},
      {"table.append(Replace(255, 2)); table.append(Replace(255, 9))", "ok"},
      {"table[0].object.x", "20"},
      {"table[1].object", "RuntimeError: Cannot create node: node index is out of range"},
      {"table[0].object = Node()", "RuntimeError: To assign a Node, Node must not be an orphan"},
      {"repr(comps[0])", "'<Component: Index: 1, Delta: (5,5), Scale: (1.000000,1.000000), parent: \"composite\">'"},
      {"d = comps[0].deltas", "ok"},
      {"(len(d), repr(d))", "(2, '[(5,5),(5,5)]')"},
      {"comps[0].delta = Point(7, 8); comps.append(Component(1))", "ok"},
      {"(repr(d), len(comps[2].deltas))", "('[(7,8),(7,8)]', 2)"},
      {"comps[0].index = 'g0'", "ok"},
      {"comps[0].index", "0"},
      {"comps[0].index = 'none'", "RuntimeError: Glyph with the selected name or Unicode doesn't exist"},
      // A component naming no glyph keeps its place when pasted.
      {"comps[1].Paste()", "None"},
      {"len(comps)", "3"},
      {"c0 = comps[0]; c0.Paste()", "ok"},
      // The pasted component's wrapper, and its view, keep a free copy.
      {"(len(comps), repr(c0)[-7:], comps[0].index, d[0].x)", "(2, 'orphan>', 9, 7)"},
  });
  // The composite's four nodes plus three from g0. Pasting the component that names no glyph added
  // none.
  EXPECT_EQ(g->nodeCount, 7);
  EXPECT_EQ(g->hints->HintCount(1), 1);
  // The font is a local, so the hook must stop handing out its address before the test returns.
  Hooks().fontOfGlyph = nullptr;
  // Clears the names set from here and those the rows made (k, d, c0), so the interpreter's
  // namespace holds no wrapper of this glyph when the font is destroyed.
  vxtest::Probe("links = comps = table = k = d = c0 = None");
}

// Elements read from the sequence write through to the font, while Feature(f) makes a free copy.
// Thus f.tag = 'mark' renames the font's first feature, but c.value = 'x' leaves its text alone.
TEST(GlyphRecordTypes, FeaturesOfAFont) {
  vxtest::EnsureScripting();
  FONT font;
  Py::Object features = VExOTFeatures::New(nullptr, ScriptHandles::Acquire(&font));
  vxtest::SetProbeValue("fs", features.ptr());
  // A new font has no features, so fs is false and the first row skips the lookup, which would
  // raise KeyError as fs['mark'] does later. Assigning fs[1] to fs[0] copies the content over the
  // first entry and does not move it.
  RunTable({
      {"(len(fs), fs['liga'] if fs else None)", "(0, None)"},
      {"fs.append(Feature('kern', 'pos A V -50;')); fs.append(Feature('liga', 'sub f i by fi;'))", "ok"},
      {"len(fs)", "2"},
      {"(fs['liga'].value, fs['LIGA'] if False else fs[0].tag)", "('sub f i by fi;', 'kern')"},
      {"fs['mark']", "KeyError: 'mark'"},
      {"f = fs['kern']; c = Feature(f); c.value = 'x'; f.tag = 'mark'", "ok"},
      {"(fs[0].tag, fs[0].value, c.parent)", "('mark', 'pos A V -50;', None)"},
      {"fs[0] = fs[1]", "ok"},
      {"fs[0].value", "'sub f i by fi;'"},
  });
  // Checks the result in the model itself, not through the wrappers. The cast is needed to reach
  // featureBlocks.
  auto* data = dynamic_cast<OT_DATA*>(font.otData);
  ASSERT_TRUE(data);
  // Still two blocks, since the assignment replaced an entry and added none. Asserted because the
  // next line indexes the vector.
  ASSERT_EQ(data->featureBlocks.size(), 2u);
  // The block's name field holds what scripts see as value, the feature's text, not its tag.
  EXPECT_EQ(data->featureBlocks[0]->name, "sub f i by fi;");
  vxtest::Probe("fs = f = c = None");
}

}  // namespace
