// TTStem, TTGasp, TTVdmx, TTPoint and TTInfo: records, the block's value
// fields and views, and list writes that check every item before the
// block changes.
#include <gtest/gtest.h>

#include <memory>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "script_env.h"
#include "scripting/vx_ttinfo.h"

namespace {

using vxtest::RunTable;

TEST(TrueTypeTypes, Records) {
  // The ppm values are the sizes at which the stem rounds up to 2, 3, 4, 5 and 6 pixels: 80 * 18 /
  // 1000 = 1.44 but 80 * 19 / 1000 = 1.52, so ppm2 is 19. They are worked out on construction:
  // setting width to 100 leaves ppm2 at 19. A zero width gives 0. Names are cut to 63 characters,
  // and a flag keeps its low 8 bits, so 257 reads as 1.
  RunTable({
      {"(repr(TTStem(80, 1000)), TTStem(80, 1000).width, TTStem(0, 1000).ppm6)",
       "('<TTStem: ppms: 19, 32, 44, 57, 69>', 80, 0)"},
      {"(repr(TTStem()), TTStem().name, TTStem().width)", "('<TTStem: ppms: 0, 0, 0, 0, 0>', '', 0)"},
      {"s = TTStem(80, 1000); s.width = 100; s.name = 'x' * 70", "ok"},
      {"(s.ppm2, len(s.name), TTStem(s).width)", "(19, 63, 100)"},
      {"TTStem(1)", "RuntimeError: Stem is expected in arg 1: TTStem(TTStem)"},
      {"(repr(TTGasp(8, 2)), TTGasp(70000, 1).ppm)", "('<TTGasp: 8, 2, Orphan>', 4464)"},
      {"v = TTVdmx(); v.y_pel_height = 12; v.y_max = 10; v.y_min = -3", "ok"},
      {"repr(v)", "'<TTVdmx: PelHeight: 12, Min: -3, Max: 10, Orphan>'"},
      {"TTVdmx(1, 2)", "RuntimeError: Incorrect # of args to:\n TTVdmx(void)\n TTVdmx(TTVdmx)"},
      {"p = TTPoint(); p.flag = 257", "ok"},
      {"(repr(TTPoint()), p.flag)", "('<TTPoint: flags: 255, x: 32767, y: 32767, Orphan>', 1)"},
      {"p.other = 1", "RuntimeError: class TTPoint has no attribute other"},
      {"TTPoint(1)", "RuntimeError: Incorrect # of args to: TTPoint(void)"},
      {"e = VExTTStemArray(); e.append(TTStem(80, 1000)); e", "ok"},
      {"(repr(e), e[0].width)", "('[<TTStem>]', 80)"},
      {"e.append(TTGasp())", "RuntimeError: Element being assigned has inappropriate type"},
  });
}

TEST(TrueTypeTypes, InformationBlock) {
  // The os2_panose and os2_ul_unicode_range views write through to the block, though the panose
  // attribute itself can't be assigned. Items of prep are signed bytes: 0xB0 is 176 - 256 = -80,
  // and 0x1FF keeps 0xFF, which is -1. A refused list leaves the earlier one in place, so gasp
  // still has its one record. Storing at g[3] then grows it to four, with zeroed records between.
  // TTInfo(t) is a separate copy: setting c.zoneppm leaves t at 4464.
  RunTable({
      {"t = TTInfo(); t.zoneppm = 70000; t.hhea_descender = -200; t.os2_ul_code_page_range1 = -1", "ok"},
      {"(t.zoneppm, t.hhea_descender, t.os2_ul_code_page_range1, repr(t))", "(4464, -200, -1, '<TTInfo: orphan>')"},
      {"t.head_units_per_em = 1.5", "TypeError: CXX: type error."},
      {"pan = t.os2_panose; pan[0] = 2; r = t.os2_ul_unicode_range; r[1] = 7", "ok"},
      {"(len(pan), t.os2_panose[0], list(t.os2_ul_unicode_range), pan[1])", "(10, 2, [0, 7, 0, 0], 0)"},
      {"t.os2_panose = [0] * 10", "RuntimeError: class TTInfo has no attribute os2_panose or it's read-only"},
      {"t.prep = [0xB0, 1, 0x1FF]; list(t.prep)", "ok"},
      {"list(t.prep)", "[-80, 1, -1]"},
      {"t.prep = 5", "RuntimeError: Sequence expected to be assigned"},
      // Every item is checked before the block changes.
      {"t.prep = [1, 'x']", "TypeError: CXX: type error."},
      {"(len(t.prep), t.prep)", "(3, <VSArray: 3 elements>)"},
      {"t.gasp = [TTGasp(8, 2)]; t.gasp = [TTGasp(9, 3), 5]",
       "RuntimeError: Element being assigned has inappropriate type"},
      {"(len(t.gasp), t.gasp[0].ppm, repr(t.gasp[0]))", "(1, 8, '<TTGasp: 8, 2, Reference>')"},
      {"g = t.gasp; g[3] = TTGasp(20, 1); (len(g), g[1].ppm, g[-1:][0].ppm, len(g[:]))", "ok"},
      {"(len(g), g[1].ppm, g[-1:][0].ppm, len(g[:]))", "(4, 0, 20, 4)"},
      {"g[0:0] = [TTGasp(1, 1), 5]", "RuntimeError: Element being assigned has inappropriate type"},
      {"len(g)", "4"},
      {"t.hdmx = list(range(256))", "RuntimeError: Error in Reference Array module"},
      {"t.hstem_data = [TTStem(80, 1000)]; t.hstem_data = 5", "TypeError: CXX: type error."},
      {"(len(t.hstem_data), t.hstem_data[0].width)", "(1, 80)"},
      {"t.hstem_data = None; len(t.hstem_data)", "ok"},
      {"len(t.hstem_data)", "0"},
      {"c = TTInfo(t); c.zoneppm = 1; (t.zoneppm, len(c.gasp), repr(c))", "ok"},
      {"(t.zoneppm, len(c.gasp), repr(c))", "(4464, 4, '<TTInfo: orphan>')"},
      {"t.foo", "AttributeError: foo"},
      {"t.foo = 1", "RuntimeError: class TTInfo has no attribute foo or it's read-only"},
      {"TTInfo(1)", "RuntimeError: TTInfo is expected in arg 1: TTInfo(TTInfo)"},
  });
}

TEST(TrueTypeTypes, FontBlockAndGlyphPoints) {
  vxtest::EnsureScripting();
  // The C++ side owns the font and the glyph, and the wrappers bound below only refer to them.
  // That lets the test destroy both while scripts still hold names for them.
  auto font = std::make_unique<FONT>();
  auto glyph = std::make_unique<GLYPH>(1);
  glyph->SetName("A", false);
  Py::Object info = vx::script::VX_TTInfo::NewAttached(nullptr, font.get());
  Py::Object points = vx::script::GlyphTTPoints(nullptr, glyph.get());
  vxtest::SetProbeValue("ti", info.ptr());
  vxtest::SetProbeValue("pts", points.ptr());
  // v refers to the record inside the font's block, so y_max = 10 is seen through ti, while cp is
  // an orphan copy whose 3 goes nowhere else. A point held across clean() raises, unlike a deleted
  // table, which lives on as an orphan.
  RunTable({
      {"ti.vdmx = [TTVdmx()]; v = ti.vdmx[0]; v.y_max = 10; cp = TTVdmx(v); cp.y_max = 3", "ok"},
      {"(ti.vdmx[0].y_max, repr(cp)[-7:])", "(10, 'Orphan>')"},
      {"pts.append(TTPoint()); pts[0].x = 5; repr(pts[0])", "ok"},
      {"repr(pts[0])", "'<TTPoint: flags: 255, x: 5, y: 32767, Parent: \"A\">'"},
      {"held = pts[0]; pts.clean()", "ok"},
      {"held.x", "RuntimeError: TTPoint element no longer exists"},
  });
  // Checks the model itself, to show that the script's writes reached the font and not a copy.
  EXPECT_EQ(font->ttInfo.vdmx_count, 1);
  EXPECT_EQ(font->ttInfo.vdmx[0].y_max, 10);
  // Both owners go while ti, pts and v are still bound. The record v has no lifetime of its own,
  // so it raises the TTInfo error.
  font.reset();
  glyph.reset();
  RunTable({
      {"v.y_max", "RuntimeError: TTInfo object refers to a font or glyph that no longer exists"},
      {"ti.zoneppm", "RuntimeError: TTInfo object refers to a font or glyph that no longer exists"},
      {"len(pts)", "RuntimeError: TTPoint object refers to a font or glyph that no longer exists"},
  });
  // The namespace is shared with later tests, so the stale wrappers are released here.
  vxtest::Probe("ti = pts = v = cp = held = None");
}

}  // namespace
