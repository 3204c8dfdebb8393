// KerningPair and KerningArray: free pairs, pairs bound to a glyph's
// kerning (values per layer, keys of all 32 bits), and pairs left behind
// by a deletion.
#include <gtest/gtest.h>

#include <memory>

#include "model/glyph/glyph.h"
#include "script_env.h"
#include "scripting/vx_kerning.h"

namespace {

using vxtest::RunTable;

// A free pair has 16 values, and the constructor fills them with the one given, so values[15] is
// -40 too. Values are kept in 16 bits: 70000 - 65536 = 4464. A negative key is accepted alone but
// refused when a value comes with it.
TEST(KerningTypes, FreePairs) {
  RunTable({
      {"repr(KerningPair())", "'<KerningPair: key=0, value=0, orphan>'"},
      {"p = KerningPair(5, -40)", "ok"},
      {"(p.key, p.value, len(p.values), p.values[15])", "(5, -40, 16, -40)"},
      {"KerningPair(5, 70000).value", "4464"},
      {"KerningPair(-3).key", "-3"},
      {"KerningPair(-3, 10)",
       "RuntimeError: Incorrect value of argument 1 in KerningPair(Int character, Int value)\n 0 or greater "
       "expected\n KerningPair(Int Character, Int Value)"},
      {"KerningPair('x')",
       "RuntimeError: KerningPair or Int is expected in arg 1:\n KerningPair(KerningPair)\n KerningPair(Int "
       "Character)"},
      {"p.value = 1.5", "TypeError: CXX: type error."},
      {"p.values = 1", "RuntimeError: Attempt to write read only attribute \"values\" of class KerningPair"},
      {"KerningArray(1)", "RuntimeError: This auxiliary object cannot be created explicitly"},
      {"KerningPair.__doc__", "'KerningPair'"},
  });
}

TEST(KerningTypes, GlyphKerning) {
  vxtest::EnsureScripting();
  auto g = std::make_unique<GLYPH>(2);
  g->SetName("A", false);
  const uint16_t none[16] = {};
  // This call and the next set layers 0 and 1 of the same key, so the four calls make three pairs,
  // the first holding [-10, -20].
  g->SetKerningPair(3, -10, 0, false, none);
  g->SetKerningPair(3, -20, 1, false, none);
  g->SetKerningPair(4, 5, 0, true, none);
  g->SetKerningPair(7, 9, 0, true, none);
  Py::Object k = vx::script::VX_KerningArray::New(nullptr, g.get());
  vxtest::SetProbeValue("k", k.ptr());
  // A free copy repeats the glyph's two values through its slots: -10, -20, -10, -20. insert(0)
  // without a pair puts in one with key 0, and insert(99, ...) past the end appends. Element
  // wrappers remember an index, not a pair: last stands for index 5, so after del k[0] leaves five
  // pairs it raises, and after clean() so does the view v.
  RunTable({
      {"(repr(k), len(k), k[-1].key)", "('<KerningArray: parent: \"A\", 3 kerning pairs>', 3, 7)"},
      {"k[3]", "IndexError: Index is out of range"},
      {"k[-4]", "IndexError: Index is out of range"},
      {"c = KerningPair(k[0]); [c.values[i] for i in range(4)]", "ok"},
      {"[c.values[i] for i in range(4)]", "[-10, -20, -10, -20]"},
      {"b = k[1]; v = b.values; b.value = 50; v[1] = 7; list(v)", "ok"},
      {"(list(v), b.value)", "([50, 7], 50)"},
      // Keys keep all 32 bits, appended or assigned.
      {"big = KerningPair(40000, 1); k.append(big); k[0] = big; (k[3].key, k[0].key, k[0].values[1])", "ok"},
      {"(k[3].key, k[0].key, k[0].values[1])", "(40000, 40000, 1)"},
      {"k.insert(0); k.insert(99, KerningPair(8)); [p.key for p in [k[i] for i in range(len(k))]]", "ok"},
      {"[k[i].key for i in range(len(k))]", "[0, 40000, 4, 7, 40000, 8]"},
      {"k[0] = 5", "RuntimeError: KerningPair expected to be assigned"},
      {"k.append(5)", "RuntimeError: KerningPair expected in arg 1: KerningArray.append(KerningPair)"},
      {"last = k[5]; del k[0]; (len(k), k[1].key)", "ok"},
      {"(len(k), k[1].key)", "(5, 4)"},
      // A pair whose index the glyph no longer has raises, and adds nothing.
      {"last.key", "RuntimeError: KerningPair element no longer exists"},
      {"k.clean(); len(k)", "ok"},
      {"(len(k), b.values[0] if False else len(k))", "(0, 0)"},
      {"v[0]", "RuntimeError: KerningPair element no longer exists"},
  });
  // Reading through the stale last and v must not have made new pairs in the emptied glyph.
  EXPECT_EQ(g->kernRight.count, 0);
  // Drops the script's wrappers while the glyph still exists, which is why it comes before the
  // reset.
  vxtest::Probe("k = b = v = c = big = last = None");
  g.reset();
}

}  // namespace
