// The Font methods over the design space, instances, merging, renaming by
// an encoding, generated glyphs, class flags and the 'kern' feature, whose
// text fontTools' feature compiler must accept.
#include <gtest/gtest.h>

#include "script_env.h"
#include "scripting/objects/objects_module.h"

namespace {

using vxtest::RunTable;

const bool kMethodTypesRegistered = (vx::script::RegisterObjectTypes(), true);

TEST(FontMethods, AxesDoubleAndJoinMasters) {
  ASSERT_TRUE(kMethodTypesRegistered);
  RunTable({
      {"f = Font(); g = Glyph(); g.width = 100; f['a'] = g", "ok"},
      {"f.DefineAxis('Weight')", "1"},
      {"(f['a'].layers_number, f.weight, f.weight_code)", "(2, 'All', 0)"},
      {"f.DefineAxis('Width', 'Width', 'widthy')", "1"},
      {"(f['a'].layers_number, f.axis[1])", "(4, ('Width', 'width', 'Width'))"},
      {"f.DefineAxis('a', 5)",
       "RuntimeError: String is expected in arg 2:\n  Font.DefineAxis(string name, string type)"},
      {"f.DefineAxis('a', 'b', 5)",
       "RuntimeError: string is expected in arg 3:\n  Font.DefineAxis(string name, string type, string short_name)"},
      {"f.DefineAxis()",
       "RuntimeError: Incorrect # of args to:\n  Font.DefineAxis(string name)\n  Font.DefineAxis(string name, string "
       "type)\n  Font.DefineAxis(string name, string type, string short_name)\n"},
      {"f.DefineAxis('x'), f.DefineAxis('y'), f.DefineAxis('z', 't'), f.DefineAxis('z', 't', 's')", "(3, 4, -1, -1)"},
      {"f['a'].layers_number", "16"},
      // The weight axis is joined at its end: the names follow the design position.
      {"(f.DeleteAxis(7), f.DeleteAxis(0, 1.0), f['a'].layers_number, f.weight, f.weight_code)",
       "(0, 1, 8, 'Heavy', 900)"},
      {"(len(Font().__doc__.split('\\n')), Font().__doc__.split('\\n')[8], Font().__doc__.endswith('LSB, RSB and Width "
       "flags of the metrics class'))",
       "(108, 'ATTRIBUTES:', True)"},
      {"e = Font()", "ok"},
      {"e.DeleteAxis(0)", "0"},
  });
}

TEST(FontMethods, InstancesAndMerges) {
  RunTable({
      {"f = Font(); g = Glyph(); f['a'] = g; f.DefineAxis('Weight'); a = f['a']", "ok"},
      {"a.SetMetrics(Point(100, 0), 0); a.SetMetrics(Point(300, 0), 1)", "ok"},
      {"w = WeightVector(f.weight_vector); w[0] = 0.5; w[1] = 0.5; i = f.GenerateInstance(w)", "ok"},
      {"(len(i), i['a'].layers_number, i['a'].width, len(f))", "(1, 1, 200, 1)"},
      {"f.GenerateInstance(WeightVector())",
       "RuntimeError: Incorrect parameters passed to:\n  Font.GenerateInstance(WeightVector vector)"},
      {"f.GenerateInstance(1)",
       "RuntimeError: WeightVector is expected in arg 1:\n  Font.GenerateInstance(WeightVector vector)"},
      {"(Font(f, [1000])['a'].width, Font(f, 0)['a'].layers_number, Font(Font(), 0.5)['a'])", "(300, 1, None)"},
      {"Font(1, 2)", "RuntimeError: Font is expected in arg 1:\n  Font(Font f, Position p)\n"},
      {"m = Font(); b = Glyph(); m['a'] = b; m['b'] = b", "ok"},
      {"m.MergeFonts(i)", "None"},
      {"(len(m), m.MergeFonts(i, mfOVERLAP_SKIP), len(m))", "(3, None, 3)"},
      {"m.MergeFonts(m)", "None"},
      {"len(m)", "6"},
      {"m.MergeFonts(1)",
       "RuntimeError: Font is expected in arg 1:\n  Font.MergeFonts(Font source)\n  Font.MergeFonts(Font source, "
       "flags)"},
  });
}

TEST(FontMethods, NamesFromEncodingsRecipesAndTables) {
  RunTable({
      {"f = Font(); f['A'] = Glyph(); f['B'] = Glyph(); e = Encoding(); e.append(EncodingRecord())", "ok"},
      {"gen = f.GenerateGlyph('A=Acopy')", "ok"},
      {"(gen.name, len(f), gen.parent)", "('Acopy', 2, None)"},
      {"f.GenerateGlyph('A', 1, 0, 9)", "RuntimeError: Incorrect # of args to:\n  Font.GenerateGlyph(string name)"},
      {"f.GenerateGlyph(5)", "RuntimeError: String is expected in arg 1:\n  Font.GenerateGlyph(string name)"},
      // A glyph in each of cells 65 and 66 (named by the font's encoding):
      // an encoding naming them otherwise renames them through the cells.
      {"r = Font(); a = r.encoding[65].name; b = r.encoding[66].name; r[a] = Glyph(); r[b] = Glyph()", "ok"},
      {"e = Encoding(r.encoding); e[65].name = b; e[66].name = 'Z'", "ok"},
      {"(r.Reencode(e, 1), r[0].name == b, r[1].name, r.Reencode(Encoding(r.encoding)))", "(1, True, 'Z', 1)"},
      {"f.Reencode(5)",
       "RuntimeError: Encoding is expected in arg 1:\n  Font.Reencode(Encoding E)\n  Font.Reencode(Encoding E, "
       "integer style)"},
      {"f['A'].unicode = 0x41; f.GenerateUnicode(1)", "ok"},
      {"f['A'].unicode", "65"},
      {"(f.FindGlyph('A'), f.FindGlyph(65), f.FindGlyph(Uni(65)), f.FindGlyph(65.9), f.has_key('A'), f.has_key('a'))",
       "(0, 0, 0, 0, 1, 0)"},
      {"f.FindGlyph([])",
       "RuntimeError: String, integer or Uni is expected in arg 1:\n  Font.FindGlyph(string name)\n  "
       "Font.FindGlyph(integer unicode)\n  Font.FindGlyph(Uni uncode)"},
      {"f.has_key('A', 'B')",
       "RuntimeError: Incorrect # of args to:\n  Font.has_key(string name)\n  Font.has_key(integer unicode)\n  "
       "Font.has_key(Uni unicode)"},
      {"f.GenerateNames()", "None"},
      {"(f[0].name, f[1].name)", "('A', 'B')"},
      {"f.GenerateNames(1, 2)", "RuntimeError: Incorrect # of args to:\n  Font.GenerateNames()"},
  });
}

TEST(FontMethods, ClassFlagsOnlyOnValidClasses) {
  RunTable({
      {"f = Font(); f.classes = ['_A: A Agrave', 'O: O Q']", "ok"},
      {"f.SetClassFlags(0, 1, 0)", "None"},
      {"(f.GetClassLeft(0), f.GetClassRight(0))", "(1, 0)"},
      {"f.SetClassFlags(1, 1, 1); f.SetClassFlags(0, 5, 0)", "ok"},
      {"(f.GetClassLeft(1), f.GetClassLeft(0))", "(0, 1)"},
      {"f.SetClassFlags(1, 1, 0, 1)", "None"},
      {"f.GetClassMetricsFlags(1)", "(1, 0, 1)"},
      {"(f.GetClassLeft(-1), f.GetClassRight(2), f.SetClassFlags(99, 1, 1), f.GetClassMetricsFlags(2))",
       "(None, None, None, None)"},
      {"f.SetClassFlags(0, 1)",
       "RuntimeError: Incorrect # of args to:\n  Font.SetClassFlags(integer class_index, bool left, bool right)\n  "
       "Font.SetClassFlags(integer class_index, bool lsb, bool rsb, bool width)"},
      {"f.GetClassMetricsFlags()",
       "RuntimeError: Incorrect # of args to:\n  Font.GetClassMetricsFlags(integer class_index)"},
  });
}

TEST(FontMethods, KernFeatureBlendsMastersAndCompiles) {
  RunTable({
      {"f = Font(); f.DefineAxis('Weight'); f['A'] = Glyph(); f['V'] = Glyph(); f['O'] = Glyph()", "ok"},
      {"k = f['A'].kerning; k.append(KerningPair(f.FindGlyph('V'), -80)); k[0].values[1] = -40", "ok"},
      {"f['O'].kerning.append(KerningPair(f.FindGlyph('A'), 25))", "None"},
      {"t = f.MakeKernFeature()", "ok"},
      {"(t.tag, '   pos A V -80;' in t.value, len(f.features))", "('kern', True, 0)"},
      {"w = WeightVector(f.weight_vector); w[0] = 0.5; w[1] = 0.5", "ok"},
      {"'   pos A V -60;' in f.MakeKernFeature(w).value", "True"},
      {"'   pos A V -80;' in f.MakeKernFeature(w, w).value", "True"},
      {"f.MakeKernFeature(1)",
       "RuntimeError: WeightVector is expected in arg 1:\n  Font.MakeKernFeature(WeightVector vector)"},
      {"from fontTools.fontBuilder import FontBuilder; from fontTools.feaLib.builder import "
       "addOpenTypeFeaturesFromString as compile_fea",
       "ok"},
      {"fb = FontBuilder(1000, isTTF=True); fb.setupGlyphOrder(['.notdef', 'A', 'V', 'O'])", "ok"},
      {"compile_fea(fb.font, t.value)", "None"},
      {"fb.font['GPOS'].table.FeatureList.FeatureRecord[0].FeatureTag", "'kern'"},
  });
}

}  // namespace
