// Instances of a two-master Type 1 font keep their masters' hints: Nimbus
// Sans Regular and Bold (read with their hints and hint replacement) made
// one font of two masters (Blend Fonts), written as a multiple-master font
// and read back, then written as single-master instances and read back.
// At a master's corner every glyph whose masters replace their hints alike
// has that master's hint sets, in order; where they differ, the font takes
// the first master's hints, so its corner has every stem of it (a glyph it
// leaves unhinted stays unhinted), in its sets unless the second master's
// stems overlap where the first's do not. Between the corners each glyph
// has as many sets as its masters.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "formats/postscript/t1_font_import.h"
#include "geometry/editing/blend_fonts.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/font_fixture.h"
#include "support/temp_dir.h"

namespace {

const char* const kUrw = "/usr/share/fonts/type1/urw-base35/";

// The hint sets of a glyph's layer met along its outline, each its stems
// sorted ("h12+30 v40+80 "); none for a glyph without hints.
std::vector<std::string> HintSets(const GLYPH* g, int layer) {
  std::vector<std::string> out;
  if (!g || !g->hints || g->hints->HintCount(1) + g->hints->HintCount(2) == 0) return out;
  std::vector<std::string> set;
  auto close = [&] {
    std::sort(set.begin(), set.end());
    std::string text;
    for (const std::string& s : set) text += s + " ";
    out.push_back(text);
    set.clear();
  };
  auto stem = [&](int kind, int index) {
    if (index < 0 || index >= g->hints->HintCount(kind)) return;
    SHINT h = g->hints->Hint(kind, index)[layer];
    // Both writers give a negative width as its positive one, its edges
    // kept (-20 and -21 are the ghosts' own).
    if (h.width < 0 && h.width != -20 && h.width != -21) h = SHINT{int16_t(h.position + h.width), int16_t(-h.width)};
    set.push_back(std::string(kind == 1 ? "h" : "v") + std::to_string(h.position) + "+" + std::to_string(h.width));
  };
  const EXARRAY<REPLACERECORD>& rep = g->hints->replace;
  if (rep.count == 0) {
    for (int kind = 1; kind <= 2; ++kind)
      for (int i = 0; i < g->hints->HintCount(kind); ++i) stem(kind, i);
  }
  for (int i = 0; i < rep.count; ++i) {
    if (rep.data[i].type == 255)
      close();
    else
      stem(rep.data[i].type, rep.data[i].index);
  }
  close();
  return out;
}

// Every stem of the sets, once.
std::set<std::string> Stems(const std::vector<std::string>& sets) {
  std::set<std::string> out;
  for (const std::string& set : sets) {
    std::istringstream words(set);
    for (std::string w; words >> w;) out.insert(w);
  }
  return out;
}

// Whether two fonts' glyphs of a name replace their hints alike: as many
// stems of each kind, the same table.
bool ReplaceAlike(const GLYPH* a, const GLYPH* b) {
  auto count = [](const GLYPH* g, int kind) { return g && g->hints ? g->hints->HintCount(kind) : 0; };
  if (count(a, 1) != count(b, 1) || count(a, 2) != count(b, 2)) return false;
  if (count(a, 1) + count(a, 2) == 0) return true;
  const EXARRAY<REPLACERECORD>&ra = a->hints->replace, &rb = b->hints->replace;
  if (ra.count != rb.count) return false;
  for (int k = 0; k < ra.count; ++k)
    if (ra.data[k].type != rb.data[k].type || ra.data[k].index != rb.data[k].index) return false;
  return true;
}

class Type1InstanceHints : public FontTest {
 protected:
  // The masters and the multiple-master font, made once for the tests.
  static void SetUpTestSuite() {
    NAMETABLE::global = &Tables().names;
    ALIASES::global = &Tables().aliases;
    ENCODINGLIBRARY::LoadFromFolders({DataPath("Encoding")});
    dir = new TempDir();
    int error = 0;
    for (int m = 0; m < 2; ++m) {
      const std::string path = std::string(kUrw) + (m == 0 ? "NimbusSans-Regular.t1" : "NimbusSans-Bold.t1");
      masters[m].reset(ReadType1File(path.c_str(), &error));
    }
    if (masters[0] && masters[1]) {
      BLENDFONTSPARAMS params;
      params.mode = 1;
      BLENDFONTSRESULT blend = BlendFonts(masters[0].get(), masters[1].get(), params);
      if (blend.newFont) {
        StrAssign(&blend.newFont->info.font_name, "NimbusSansMM");
        const std::string path = (dir->path() / "mm.pfb").string();
        if (WriteType1File(blend.newFont.get(), path.c_str(), false, 0)) mm.reset(ReadType1File(path.c_str(), &error));
      }
    }
    NAMETABLE::global = nullptr;
    ALIASES::global = nullptr;
    ENCODINGLIBRARY::Clear();
  }
  static void TearDownTestSuite() {
    mm.reset();
    masters[0].reset();
    masters[1].reset();
    delete dir;
  }
  void SetUp() override {
    FontTest::SetUp();
    if (!masters[0] || !masters[1]) GTEST_SKIP() << "no URW fonts";
    ASSERT_TRUE(mm && mm->LayerCount() == 2);
  }
  // The instance at weights (w, 1 - w), written and read back.
  std::unique_ptr<FONT> Instance(double w, const char* name) {
    WEIGHTVECTOR& v = mm->info.weight_vector;
    v.h[0] = v.v[0] = w;
    v.h[1] = v.v[1] = 1 - w;
    std::string why;
    const std::string path = (dir->path() / name).string();
    EXPECT_TRUE(WriteType1File(mm.get(), path.c_str(), false, 0, &why, nullptr, nullptr, false)) << why;
    int error = 0;
    std::unique_ptr<FONT> back(ReadType1File(path.c_str(), &error));
    EXPECT_TRUE(back && back->LayerCount() == 1) << Type1ImportErrorText(error);
    return back;
  }
  static std::string Text(const std::vector<std::string>& sets) {
    std::string text;
    for (const std::string& s : sets) text += "[" + s + "]";
    return text;
  }

  static inline TempDir* dir = nullptr;
  static inline std::unique_ptr<FONT> masters[2];
  static inline std::unique_ptr<FONT> mm;
};

TEST_F(Type1InstanceHints, AnInstanceAtAMastersCornerHasThatMastersHints) {
  for (int m : {0, 1}) {
    SCOPED_TRACE(m == 0 ? "Regular" : "Bold");
    std::unique_ptr<FONT> corner = Instance(m == 0 ? 1.0 : 0.0, m == 0 ? "regular.pfb" : "bold.pfb");
    ASSERT_TRUE(corner);
    int differ = 0, alike = 0, unhinted = 0;
    for (int i = 0; i < masters[0]->GlyphCount(); ++i) {
      const GLYPH* g = masters[0]->GetGlyph(i);
      const GLYPH* other = g && g->name ? masters[1]->GetGlyphByName(g->name) : nullptr;
      if (!other) continue;
      const bool same = ReplaceAlike(g, other);
      if (m == 1 && !same) continue;
      alike += same;
      const std::vector<std::string> want = HintSets(m == 0 ? g : other, 0),
                                     got = HintSets(corner->GetGlyphByName(g->name), 0);
      unhinted += want.empty() && got.empty();
      if ((same ? want != got : Stems(want) != Stems(got)) && ++differ <= 5)
        ADD_FAILURE() << g->name << "\n want " << Text(want) << "\n got  " << Text(got);
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(alike, 600);
    if (m == 0) {
      EXPECT_GT(unhinted, 20);
    }
  }
}

TEST_F(Type1InstanceHints, AnInstanceBetweenKeepsItsMastersSets) {
  std::unique_ptr<FONT> middle = Instance(0.5, "middle.pfb");
  ASSERT_TRUE(middle);
  int differ = 0;
  for (int i = 0; i < masters[0]->GlyphCount(); ++i) {
    const GLYPH* g = masters[0]->GetGlyph(i);
    const GLYPH* other = g && g->name ? masters[1]->GetGlyphByName(g->name) : nullptr;
    if (!other || !ReplaceAlike(g, other)) continue;
    const std::vector<std::string> got = HintSets(middle->GetGlyphByName(g->name), 0);
    if (got.size() != HintSets(g, 0).size() && ++differ <= 5)
      ADD_FAILURE() << g->name << "\n regular " << Text(HintSets(g, 0)) << "\n bold    " << Text(HintSets(other, 0))
                    << "\n got     " << Text(got);
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace
