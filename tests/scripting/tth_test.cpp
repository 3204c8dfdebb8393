// TTH with TTHCommand, TTHPoint and TTHProblem: commands and points free
// and in a program, the program stored into a glyph and read back, deltas
// reset, and writes past the program's end.
#include <gtest/gtest.h>

#include <memory>

#include "model/glyph/glyph.h"
#include "script_env.h"
#include "scripting/owner_hooks.h"
#include "scripting/vx_tth.h"
#include "support/outline_text.h"

namespace {

using vxtest::RunTable;
using namespace vx::script;

TEST(HintingTypes, CommandsAndPoints) {
  // The code fixes how many parameters a command has: code 7 has two, and a missing one reads as
  // 0. Plain coordinates lose their fraction, but those of a Point are cut to 64ths: 2.9 * 64 =
  // 185.6, and 185 / 64 = 2.890625. Copying a TTHPoint resets mode to 1. Assigning x needs a
  // float, while upm needs an integer. In the row that sets hstems to None, that assignment takes
  // effect before commands raises, so the length is 0 afterwards.
  RunTable({
      {"c = TTHCommand(3, 3, 7, -1, 0)", "ok"},
      {"(repr(c), len(c.params))", "('<TTHCommand: SINGLELINKH(3, 7, -1, 0)>', 4)"},
      {"(repr(TTHCommand(7, 12)), repr(TTHCommand(7.9, 3)))",
       "('<TTHCommand: ALIGNH(12, 0)>', '<TTHCommand: ALIGNH(3, 0)>')"},
      {"TTHCommand(1, 1, 2, 3, 4, 5, 6)",
       "RuntimeError: Incorrect # of args to: TTHCommand(Int Code[,<up to 5 Int parameters>])"},
      {"TTHCommand(0)", "RuntimeError: Incorrect instruction code. Value must be within the range from 1 to 23"},
      {"TTHCommand(24)", "RuntimeError: Incorrect instruction code. Value must be within the range from 1 to 23"},
      {"a = TTHCommand(7, 12); p = a.params; a.code = 8; p[0] = 9", "ok"},
      {"(repr(a), p is a.params)", "('<TTHCommand: ALIGNV(9, 0)>', True)"},
      {"a.params = 1", "RuntimeError: Attempt to write read only attribute \"params\" of class TTHCommand"},
      {"(TTHPoint(1.5, 2.9).x, TTHPoint(1.5, 2.9).y, TTHPoint(Point(1.5, 2.9)).y)", "(1.0, 2.0, 2.890625)"},
      {"(TTHPoint(1, 2, 2).mode, TTHPoint(TTHPoint(1, 2, 2)).mode, repr(TTHPoint()))",
       "(2, 1, '<TTHPoint: x: 0, y: 0, mode: 1>')"},
      {"pt = TTHPoint(); pt.x = 3", "TypeError: CXX: type error."},
      {"pt.x = 3.0; pt.mode = 65537; (pt.x, pt.mode)", "ok"},
      {"(pt.x, pt.mode)", "(3.0, 1)"},
      {"TTHProblem()", "RuntimeError: Class TTHProblem is auxiliary and cannot be created explicitly"},
      {"t = TTH()", "ok"},
      {"(t.glyph, t.font, len(t), t.upm, repr(t))", "(None, None, 0, 1000, '<TTH: Glyph: None, Font: None>')"},
      {"t.LoadProgram()", "RuntimeError: Initialize TTH object with Glyph first or specify it explicitly"},
      {"t.upm = 2048.0", "TypeError: CXX: type error."},
      {"t.hstems = [20, 30]; t.hstems = [40, 2.5]", "TypeError: CXX: type error."},
      {"list(t.hstems)", "[20, 30]"},
      {"t.hstems = None; t.commands = 1",
       "RuntimeError: attempt to write to read-only attribute \"commands\" of class TTH"},
      {"len(t.hstems)", "0"},
      {"t.zero_point = 5", "RuntimeError: Point expected to be assigned"},
      {"z = t.zero_point; z.x = 5", "ok"},
      {"t.zero_point.x", "5"},
  });
}

// The glyphOf lambda captures nothing, so it finds the test's glyph through this global.
GLYPH* g_tthGlyph = nullptr;

TEST(HintingTypes, ProgramOfAGlyph) {
  vxtest::EnsureScripting();
  auto g = std::make_unique<GLYPH>(1);
  g->SetName("H", false);
  ReadOutline(*g, "M 0 0 L 0 700 L 100 700 L 100 0");
  g_tthGlyph = g.get();
  // Any Python string now stands for the test glyph, which lets TTH('glyph') attach without a
  // script glyph object. Other arguments give no glyph.
  Hooks().glyphOf = [](PyObject* o) -> GLYPH* { return PyUnicode_Check(o) ? g_tthGlyph : nullptr; };
  // t[0], cs[0] and iteration show the same commands, and a held wrapper follows its position.
  // Storing at t[4] with four commands raises instead of growing the program. ResetAllDeltas drops
  // codes 20, 22 and 23 and leaves the 7. Saving, resetting to length 0 and loading must bring
  // that 7 back from the glyph. A text file that can't be opened returns -1 and doesn't raise.
  RunTable({
      {"t = TTH('glyph'); (repr(t), t.font, len(t.outline))", "ok"},
      {"(repr(t), t.font, len(t.outline) >= 4)", "('<TTH: Glyph: \"H\", Font: None>', None, True)"},
      {"cs = t.commands; cs.append(TTHCommand(3, 0, 3, -2, 0)); cs.append(TTHCommand(20, 1, 8, 9, 12))", "ok"},
      {"cs.append(TTHCommand(22, 1, 8, 9, 12)); cs.append(TTHCommand(23, 0, -8, 9, 12))", "ok"},
      {"len(t)", "4"},
      {"held = t[0]", "ok"},
      {"(held is cs[0], [c.code for c in t])", "(True, [3, 20, 22, 23])"},
      {"t[4] = TTHCommand(7, 1)", "IndexError: Index is out of range"},
      {"t[-1] = 5", "RuntimeError: TTHCommand is expected in arg: TTH.setitem()"},
      // The replaced command is released; the held wrapper shows the new one.
      {"t[0] = TTHCommand(7, 1, 0)", "ok"},
      {"repr(held)", "'<TTHCommand: ALIGNH(1, 0)>'"},
      {"t.ResetAllDeltas()", "None"},
      {"[c.code for c in t]", "[7]"},
      {"t.SaveProgram(); t.ResetProgram(); n = len(t); t.LoadProgram(); (n, [c.code for c in t])", "ok"},
      {"(n, [c.code for c in t])", "(0, [7])"},
      {"t.RunProgram(12)", "None"},
      {"t.ppm", "12"},
      {"(t.TestProgram(), t.problems)", "(1, [])"},
      {"o = t.outline[1]; o.x = 1.5", "ok"},
      {"t.outline[1].x", "1.5"},
      {"t.LoadFromTextFile('/nonexistent/tth.txt')", "-1"},
      {"t.top_zones", "RuntimeError: TTH.top_zones is not available yet"},
  });
  // Shows that SaveProgram wrote instructions into the model glyph and not just into the TTH.
  EXPECT_GT(g->instructionLength, 0);
  vxtest::Probe("t = cs = held = o = None");
  // A TTH whose glyph went no longer reads it.
  vxtest::Probe("t2 = TTH('glyph')");
  // t2 was attached while the glyph lived; now it behaves like a TTH with no glyph, with an empty
  // name and length 0. g_tthGlyph still holds the old address, so no snippet may build a TTH from
  // a string between here and the clearing of the hook.
  g.reset();
  RunTable({
      {"t2.LoadProgram()", "RuntimeError: Initialize TTH object with Glyph first or specify it explicitly"},
      {"(repr(t2), len(t2))", "('<TTH: Glyph: \"\", Font: None>', 0)"},
  });
  vxtest::Probe("t2 = None");
  // The hooks are shared by the whole test program, so the lambda must not stay behind to hand the
  // destroyed glyph to a later test.
  Hooks().glyphOf = nullptr;
}

}  // namespace
