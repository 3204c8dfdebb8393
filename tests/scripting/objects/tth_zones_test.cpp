// The alignment zones of a TTH as sequences of Hints: zones read from a
// hinting text file are shown, edits through the Hints reach the
// interpreter (written back to a file), and a removed zone's held Hint
// keeps a copy.
#include <gtest/gtest.h>

#include <fstream>

#include "script_env.h"
#include "scripting/objects/objects_module.h"
#include "support/file_contents.h"
#include "support/temp_dir.h"

namespace {

using vxtest::RunTable;

const bool kZoneTypesRegistered = (vx::script::RegisterObjectTypes(), true);

TEST(TTHZones, ZoneListsAreHintsOverTheInterpreter) {
  ASSERT_TRUE(kZoneTypesRegistered);
  TempDir dir;
  std::string in = (dir.path / "in.txt").string(), out = (dir.path / "out.txt").string();
  std::ofstream(in) << "0 POINTS\n\n1 BOTTOMZONES\n-15 15\n\n2 TOPZONES\n700 12\n520 10\n\n0 HSTEMS\n\n0 VSTEMS\n\n"
                       "0 PROGRAM\n";
  vxtest::SetProbeValue("zin", Py::String(in).ptr());
  vxtest::SetProbeValue("zout", Py::String(out).ptr());
  RunTable({
      {"t = TTH()", "ok"},
      {"t.LoadFromTextFile(zin)", "0"},
      {"[(h.position, h.width) for h in t.base_top_zones]", "[(700, 12), (520, 10)]"},
      {"(len(t.top_zones), t.bottom_zones[0].position, type(t.top_zones[0]).__name__)", "(2, -15, 'Hint')"},
      {"h = t.base_top_zones[1]; h.position = 530; t.base_bottom_zones.append(Hint(-30, 30))", "ok"},
      {"held = t.base_top_zones[0]; del t.base_top_zones[0]", "ok"},
      {"(held.position, len(t.base_top_zones), h.position)", "(700, 1, 530)"},
      {"t.base_top_zones[0].positions[0]", "530"},
      {"h.ToLink()", "RuntimeError: In order to be converted to a Link, Hint must be a hint of a glyph"},
      {"t.top_zones = []", "RuntimeError: attempt to write to read-only attribute \"top_zones\" of class TTH"},
      {"saved = t.SaveToTextFile(zout)", "ok"},
  });
  const std::string written = ReadAll(out);
  EXPECT_NE(written.find("2 BOTTOMZONES\n-15 15\n-30 30\n"), std::string::npos) << written;
  EXPECT_NE(written.find("1 TOPZONES\n530 10\n"), std::string::npos) << written;
  vxtest::Probe("t = h = held = None");
}

TEST(TTHZones, TTHOfAFontGlyph) {
  RunTable({
      {"f = Font(); f.upm = 2048; f['H'] = Glyph(1, [Node(nMOVE, Point(0, 0)), Node(nLINE, Point(0, 700)), "
       "Node(nLINE, Point(100, 700))])",
       "ok"},
      {"t = TTH(f['H'], f)", "ok"},
      {"(len(t.outline) >= 3, t.upm, repr(t))", "(True, 2048, '<TTH: Glyph: \"H\", Font: \"\">')"},
  });
  vxtest::Probe("t = f = None");
}

}  // namespace
