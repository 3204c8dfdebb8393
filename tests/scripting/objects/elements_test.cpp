// Image, Hint and Guide: free-standing records and records shown in place
// for a glyph, which raise once their record or glyph is gone.
#include <gtest/gtest.h>

#include <memory>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "script_env.h"
#include "scripting/objects/objects_module.h"
#include "scripting/objects/vx_font.h"
#include "support/font_fixture.h"
#include "support/rect_glyph.h"

namespace {

using vxtest::Probe;
using vxtest::RunTable;

const bool kElementTypesRegistered = (vx::script::RegisterObjectTypes(), true);

TEST(ImageType, BitmapsAndTheirErrors) {
  ASSERT_TRUE(kElementTypesRegistered);
  RunTable({
      {"i = Image(10, 3); (i.width_bytes, i.size, i.data, i.empty)", "ok"},
      {"(i.width_bytes, i.size, i.data, i.empty)", "(2, 6, b'\\x00\\x00\\x00\\x00\\x00\\x00', 0)"},
      {"Image(17, 1).width_bytes", "4"},
      {"e = Image(); (e, e.empty, e.data)", "ok"},
      {"(e, e.empty, e.data)", "(<Image: *empty*>, 1, b'')"},
      {"e.Clear(1)", "None"},
      {"e.Invert()", "RuntimeError: Image is empty:\n  Image.Invert()"},
      {"i.HLine(5, 2, 0); i.HLine(-10, 100, 1); i.HLine(0, 3, 1, 0); i.SetPixel(3, 0, 1)", "ok"},
      {"i.data", "b'\\x10\\x00\\x0f\\xc0\\x00\\x00'"},
      {"(i.GetPixel(-1, 0), i.GetPixel(10, 0), i.GetPixel(Point(3, 0)), i.GetPixel(4, 0))", "(1, 1, 1, 0)"},
      {"i.data = b'\\xff' * 100; i.data", "ok"},
      {"i.data", "b'\\xff\\xff\\xff\\xff\\xff\\xff'"},
      {"i.width = 3", "RuntimeError: Class Image does not have writable attributes"},
      {"Image(-1, 5)", "RuntimeError: Image size must lie between 0 and 32767 pixels"},
      {"Image(100000, 100000)", "RuntimeError: Image size must lie between 0 and 32767 pixels"},
      {"Image('x')", "RuntimeError: Image type is expected in arg 1: Image(Image)"},
      {"c = Image(i); c.Invert(); (c.data[:1], i.data[:1])", "ok"},
      {"(c.data[:1], i.data[:1])", "(b'\\x00', b'\\xff')"},
      {"i.Trace(5)", "RuntimeError: Expecting Glyph as first argument of Image.Trace(Glyph)"},
  });
}

TEST(ImageType, GlyphImagesAndTracing) {
  RunTable({
      {"g = Glyph(2); img = g.image; (img is g.image, img)", "ok"},
      {"(img is g.image, img)", "(True, <Image: *empty*>)"},
      {"img.Create(32, 32); img.Clear(0)", "ok"},
      {"for y in range(8, 24): img.HLine(8, 23, y)", "ok"},
      {"g.image.width", "32"},
      {"img.Trace(g); n = len(g); c = g.GetContoursNumber(); img.Trace(g)", "ok"},
      {"(n > 0, len(g) == 2 * n, g.GetContoursNumber() == 2 * c)", "(True, True, True)"},
      // Every master gets the traced outline.
      {"g.GetBoundingRect(0).ur.x == g.GetBoundingRect(1).ur.x", "True"},
      {"g.image = Image(3, 3); img.width", "ok"},
      {"img.width", "3"},
  });
}

TEST(HintAndGuideTypes, FreeRecords) {
  RunTable({
      {"Hint()", "<Hint: p=0, w=21, orphan>"},
      {"v = Hint(7, 30); p = v.positions; p[3] = 9; (len(p), p[0], p[3], v.positions is p, v.widths[15])", "ok"},
      {"(len(p), p[0], p[3], v.positions is p, v.widths[15])", "(16, 7, 9, True, 30)"},
      {"h = Hint(7.9, 30); (h.position, h.width)", "ok"},
      {"(h.position, h.width)", "(7, 30)"},
      {"h.position = 1.5", "TypeError: CXX: type error."},
      {"h.Transform(Matrix(2, 0, 0, 3, 10, 5)); (h.position, h.width)", "ok"},
      {"(h.position, h.width)", "(26, 90)"},
      {"h.Transform(Matrix(2, 0, 0, 3, 10, 5), 1); (h.position, h.width)", "ok"},
      {"(h.position, h.width)", "(62, 180)"},
      {"h.Transform(5)", "RuntimeError: Matrix is expected in arg 1: Hint.transform(Matrix)"},
      {"h.ToLink()", "RuntimeError: In order to be converted to a Link, Hint must not be an orphan"},
      {"h.parent = 1", "RuntimeError: Attempt to write read only attribute \"parent\" of class Hint"},
      {"Hint(1, 2, 3)", "RuntimeError: Incorrect # of args to: \n Hint() \n Hint(int pos,int width)\n Hint(Hint H)"},
      {"Hint('x')", "RuntimeError: Hint type is expected in arg 1: Hint(Hint)"},
      {"(Guide(12.9).position, Guide(12.9).width, Guide(12, 45).width, Guide(12, 45).angle)",
       "(12, 0.0, 10000.0, 45.0)"},
      {"(Guide(0, 60).width, Guide(0, -80).width)", "(10000.0, -10000.0)"},
      {"Guide()", "<Guide: p=0, a=0.1, orphan>"},
      {"g = Guide(100); g.angle = 'x'; g.width", "ok"},
      {"g.width", "0.0"},
      {"g.Transform(Matrix(2, 0, 0, 1, 10, 0), 1); g.position", "ok"},
      {"g.position", "210"},
      {"g.TransformLayer(Matrix(), 0, 16)", "RuntimeError: Specified layer is out of Guide's layers range"},
      {"Guide('x')", "RuntimeError: Guide type is expected in arg 1: Guide(Guide)"},
  });
}

TEST(HintAndGuideTypes, RecordsOfAGlyph) {
  auto font = std::make_unique<FONT>(1);
  GLYPH* model = MakeGlyph("a", {}, 500, 1);
  Fill(*font, {model});
  SHINT v[1] = {{100, 40}};
  model->GetHints()->AddHint(2, v);
  model->GetGuides()->AddGuide(1, v);
  Py::Object fw(vx::script::VX_Font::NewAttached(font.get()), true);
  vxtest::SetProbeValue("f", fw.ptr());
  RunTable({
      {"g = f[0]; h = g.vhints[0]; gd = g.hguides[0]", "ok"},
      {"(g.vhints is g.vhints, len(g.hhints), len(g.vhints), len(h.positions))", "(True, 0, 1, 1)"},
  });
  RunTable({
      {"h", "<VHint: p=100, w=40, parent: \"a\">"},
      {"h.position = 120; c = Hint(h); (c.position, c.parent)", "ok"},
      {"(c.position, c.parent, h.parent.name)", "(120, None, 'a')"},
      {"gd", "<HGuide: p=100, a=0.2, parent: \"a\">"},
      {"gd.angle = 45", "ok"},
  });
  EXPECT_EQ(model->hints->Hint(2, 0)[0].position, 120);
  EXPECT_EQ(model->guides->Guides(1)->data[0].width, 10000);
  // The record leaves the glyph's array; then the glyph leaves the font.
  model->hints->RemoveHint(2, 0);
  EXPECT_EQ(Probe("h.position"), "RuntimeError: Hint element no longer exists");
  font->DeleteGlyphs(0, 0);
  EXPECT_EQ(Probe("gd.position"), "RuntimeError: Guide object refers to a font or glyph that no longer exists");
  EXPECT_EQ(Probe("c.position"), "120");
}

// A hint whose list and glyph are held by nothing but the hint itself: the
// conversion must not free them while it works (it did, reading freed
// memory).
TEST(HintAndGuideTypes, ConversionsKeepTheirOwnersAlive) {
  auto font = std::make_unique<FONT>(1);
  GLYPH* model = RectGlyph("a", 100, 0, 140, 700);
  Fill(*font, {model});
  SHINT v[1] = {{100, 40}};
  model->GetHints()->AddHint(2, v);
  Py::Object fw(vx::script::VX_Font::NewAttached(font.get()), true);
  vxtest::SetProbeValue("f", fw.ptr());
  RunTable({
      {"h = f[0].vhints[0]; r = h.ToLink(); del h", "ok"},
      {"(r, len(f[0].vhints), len(f[0].vlinks))", "(1, 0, 1)"},
      {"l = f[0].vlinks[0]; l.ToHint(); del l", "ok"},
      {"(len(f[0].vhints), len(f[0].vlinks), f[0].vhints[0].position)", "(1, 0, 100)"},
  });
}

}  // namespace
