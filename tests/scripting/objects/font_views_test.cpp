// The Font's per-master value views and their counts, the font-wide
// guides, classes, code pages, Unicode ranges, the collection and the
// TrueType, OpenType and weight blocks, read against the model.
#include <gtest/gtest.h>

#include "model/font/font.h"
#include "script_env.h"
#include "scripting/objects/objects_module.h"
#include "scripting/objects/vx_font.h"

namespace {

using vxtest::RunTable;

// The comma expression calls RegisterObjectTypes for its side effect while static objects are
// initialized, so the script types exist before a test body makes a wrapper. The value is true
// whatever the call does.
const bool kViewTypesRegistered = (vx::script::RegisterObjectTypes(), true);

// A new Font bound to `name` in the probe's namespace, and its FONT.
FONT& ProbedFont(const char* name) {
  // The probe's binding keeps the wrapper alive once the local handle is gone, and the returned
  // FONT is reached through that wrapper. A script that rebinds the name could leave the caller's
  // reference dangling, so the tests that hold one do not assign to `f` itself.
  Py::Object made = vx::script::VX_Font::Own(new vx::script::VX_Font);
  vxtest::SetProbeValue(name, made.ptr());
  return vx::script::VX_Font::Cast(made.ptr())->Font();
}

TEST(FontViews, PerMasterValuesReachTheMasterRecords) {
  FONT& f = ProbedFont("f");
  ASSERT_TRUE(kViewTypesRegistered);
  // A row pairs a script with its expected answer. A source with statements answers "ok" even when
  // it ends in an expression, so a value is read by a row of its own. Nested views take the master
  // first: bv[1][2] is value 2 of master 1.
  RunTable({
      {"a = f.ascender; a[1] = 700; f.blue_values_num = 4", "ok"},
      {"(len(a), a[1], f.ascender is a, type(f.blue_scale[0]).__name__, len(f.panose))",
       "(16, 700, True, 'float', 10)"},
      {"bv = f.blue_values", "ok"},
      {"(len(bv), len(bv[0]), len(bv[15]))", "(16, 4, 4)"},
      {"bv[1][2] = -15; f.stem_snap_v_num = 2; f.stem_snap_v[3][1] = 88", "ok"},
      // A held view keeps the count it was made with.
      {"f.blue_values_num = 6", "ok"},
      {"(len(f.blue_values[0]), f.blue_values[0] is bv[0])", "(4, True)"},
      {"f.ascender = [1]", "RuntimeError: Class Font has no attribute ascender or it is read-only"},
      {"f.panose[0] = 300", "ok"},
  });
  // Reading the model directly shows that the views wrote through to the master records; a view
  // over a private copy would still have passed the script rows above.
  EXPECT_EQ(f.masters.masters[1].ascender, 700);
  EXPECT_EQ(f.masters.masters[1].blue_values[2], -15);
  EXPECT_EQ(f.masters.masters[3].stem_snap_v[1], 88);
}

TEST(FontViews, CountsRefuseValuesPastTheirArrays) {
  struct Case {
    const char* name;
    int capacity;
  };
  // The capacity itself is a legal count and the next number is not: blue_values_num takes 14 and
  // refuses 15 and -1. The last read in the loop checks that a refused value left the old count in
  // place.
  for (Case c : {Case{"blue_values_num", 14}, Case{"other_blues_num", 10}, Case{"family_blues_num", 14},
                 Case{"family_other_blues_num", 10}, Case{"stem_snap_h_num", 12}, Case{"stem_snap_v_num", 12},
                 Case{"xuid_num", 20}}) {
    std::string n = c.name, top = std::to_string(c.capacity);
    std::string error = "RuntimeError: New \"" + n + "\" is out of range 0.." + top;
    vxtest::Probe("f = Font()");
    EXPECT_EQ(vxtest::Probe("f." + n + " = " + top + "; f." + n), "ok") << n;
    EXPECT_EQ(vxtest::Probe("f." + n), top) << n;
    EXPECT_EQ(vxtest::Probe("f." + n + " = " + std::to_string(c.capacity + 1)), error);
    EXPECT_EQ(vxtest::Probe("f." + n + " = -1"), error);
    EXPECT_EQ(vxtest::Probe("f." + n), top) << n;
  }
  EXPECT_EQ(vxtest::Probe("f.xuid_num = 3; len(f.xuid)"), "ok");
  EXPECT_EQ(vxtest::Probe("len(f.xuid)"), "3");
}

TEST(FontViews, ReplacedFontEmptiesHeldViews) {
  // The middle test passes if either the value or the view object is new, so it holds even for a
  // font whose own first ascender happens to be 800.
  RunTable({
      {"f = Font(); a = f.ascender; a[0] = 800; g = f.glyphs; f.New()", "ok"},
      // The old views show nothing; new reads see the new font.
      {"(len(a), f.ascender[0] != 800 or f.ascender is not a, f.glyphs is g)", "(0, True, False)"},
  });
}

TEST(FontViews, BitSetsAndClassesAreCheckedBeforeTheyChange) {
  FONT& f = ProbedFont("f");
  // Numbers outside the bit range (64 and -1, or 128) are dropped silently, while an element of
  // the wrong type refuses the whole list: after [2, 'x'] bit 2 is still clear. The two angles
  // differ in strictness, since italic_angle takes the integer 12 and slant_angle wants a float.
  // The ID is written through vpid and read through vp_id.
  RunTable({
      {"f.codepages = [0, 1, 63, 64, -1]; f.unicoderanges = [0, 127, 128]", "ok"},
      {"(f.codepages, f.unicoderanges)", "([0, 1, 63], [0, 127])"},
      {"f.codepages = 5", "RuntimeError: Sequence is expected to assigned to argument \"codepages\" of class Font"},
      {"f.codepages = [2, 'x']", "TypeError: CXX: type error."},
      {"f.unicoderanges = [3, None]", "TypeError: CXX: type error."},
      {"(f.codepages, f.unicoderanges)", "([0, 1, 63], [0, 127])"},
      {"f.classes = ['_A: A Agrave', 'O: O Q']; f.classes", "ok"},
      {"f.classes", "['_A: A Agrave', 'O: O Q']"},
      {"f.classes = ['x: y', 5]", "TypeError: CXX: type error."},
      {"f.classes = 7", "RuntimeError: Sequence is expected to assigned to argument \"classes\" of class Font"},
      {"f.classes", "['_A: A Agrave', 'O: O Q']"},
      {"f.customdata = 'keep'; f.customdata = 5",
       "RuntimeError: String, bytes or None is expected to be assigned to \"customdata\" of class Font"},
      {"f.customdata", "b'keep'"},
      {"f.customdata = bytearray(b'\\x01\\x02'); f.customdata", "ok"},
      {"f.customdata", "b'\\x01\\x02'"},
      {"f.customdata = b''", "ok"},
      {"f.customdata", "None"},
      {"f.italic_angle = 12; f.vpid = 3; f.slant_angle = 1.5", "ok"},
      {"(f.italic_angle, f.vp_id, f.slant_angle)", "(12.0, 3, 1.5)"},
      {"f.italic_angle = 'x'", "RuntimeError: \"italic_angle\" must be number"},
      {"f.slant_angle = 12", "TypeError: CXX: type error."},
      {"f.vp_id = 4", "RuntimeError: Class Font has no attribute vp_id or it is read-only"},
      {"f.customdict = [1]", "RuntimeError: Only dictionary object can be assigned to \"customdict\""},
  });
  // The sets are stored as 32-bit words. Code page 63 is bit 63 - 32 = 31 of the second word, and
  // Unicode range 127 = 3 * 32 + 31 is bit 31 of word 3, hence the same top-bit value in both.
  EXPECT_EQ(f.ttInfo.os2_ul_code_page_range2, 0x80000000u);
  EXPECT_EQ(f.ttInfo.os2_ul_unicode_range[3], 0x80000000u);
  ASSERT_EQ(f.classes.count, 2);
}

TEST(FontViews, ClassTextsAndLayoutClasses) {
  RunTable({
      {"f = Font()", "ok"},
      {"(f.ot_classes, f.classes_text)", "(None, None)"},
      {"f.ot_classes = '@caps = [A B];'; f.ot_classes", "ok"},
      {"f.ot_classes", "'@caps = [A B];'"},
      {"f['A'] = Glyph(); f['B'] = Glyph(); f.classes = ['_k: A B']", "ok"},
      {"'@_k' in f.classes_text", "True"},
      {"'\\r' in f.classes_text", "False"},
  });
}

TEST(FontViews, FontWideGuidesCollectionAndBlocks) {
  FONT& f = ProbedFont("f");
  // DefineAxis doubles the masters, so the guide held from before must grow to two positions and
  // keep both its parent and its value of 120. The new weight vector (1.0, 0.0) puts the full
  // weight on the first master.
  RunTable({
      {"h = f.hguides", "ok"},
      {"(len(h), f.hguides is h, len(f.vguides))", "(0, True, 0)"},
      {"h.append(Guide(120, 0)); f.vguides.append(Guide(40))", "ok"},
      {"(len(f.hguides), f.hguides[0].position, f.vguides[0].position)", "(1, 120, 40)"},
      // The guides follow the masters when an axis doubles them.
      {"held = h[0]; f.DefineAxis('Weight')", "ok"},
      {"(len(f.hguides), f.hguides[0].position)", "(1, 120)"},
      {"(held.position, held.parent is f, len(held.positions))", "(120, True, 2)"},
      {"f.collection.append(3); f.collection.append(7)", "ok"},
      {"list(f.collection)", "[3, 7]"},
      {"w = f.weight_vector", "ok"},
      {"(len(w), w[0], w[1])", "(2, 1.0, 0.0)"},
      {"f.axis", "[('Weight', 'Wt', 'Weight')]"},
      {"t = f.ttinfo; t.max_zones = 2; o = Font(); o.ttinfo = f.ttinfo", "ok"},
      {"o.ttinfo.max_zones", "2"},
      {"f.ttinfo = f.ttinfo", "ok"},
      {"f.ttinfo = 3", "RuntimeError: TTInfo is expected to be assigned"},
  });
  // The guides pointer must be set before it is followed in the next check. The script's
  // collection is stored in glyphList.
  ASSERT_NE(f.guides, nullptr);
  EXPECT_EQ(f.guides->hguides->count, 1);
  ASSERT_EQ(f.glyphList.count, 2);
  EXPECT_EQ(f.glyphList.data[1], 7);
}

}  // namespace
