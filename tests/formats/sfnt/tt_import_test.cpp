// The TrueType import judged by outside readers: every glyph of the DejaVu
// fonts against FreeType's unhinted outline, names, Unicode values, widths
// and kerning against fontTools, and small fonts made with fontTools that
// each show one rule of the glyph conversion.
#include "formats/sfnt/tt_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "base/curve.h"
#include "base/pack_stream.h"
#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/sfnt_catalogues.h"
#include "formats/sfnt/sfnt_test_util.h"
#include "model/encoding/code_page.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph_stream.h"
#include "platform/byte_order.h"
#include "platform/cpu_count.h"
#include "support/file_contents.h"
#include "support/font_fixture.h"
#include "support/freetype_font.h"
#include "support/one_core.h"
#include "support/outline_distance.h"
#include "support/temp_dir.h"
#include "test_paths.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

std::string SfntFixture(const std::string& name) { return std::string(VX_FIXTURES_DIR) + "/formats/sfnt/" + name; }

struct Imported {
  FONT* font = nullptr;
  int result = -1;
  ~Imported() { delete font; }
};

std::unique_ptr<Imported> Import(const std::string& path, uint32_t flags, TTProgress progress = nullptr) {
  auto r = std::make_unique<Imported>();
  TT_IMPORTER im(path.c_str());
  r->result = im.ImportTrueTypeFont(r->font, progress, flags);
  return r;
}

// One node of a glyph's layer 0: its type and point; printed "type x y".
struct NodePoint {
  int type, x, y;
  bool operator==(const NodePoint&) const = default;
};
void PrintTo(const NodePoint& n, std::ostream* os) { *os << n.type << ' ' << n.x << ' ' << n.y; }

// The nodes of a glyph (layer 0); one-point contours are left out, as the
// import drops them.
std::vector<NodePoint> NodeList(const GLYPH& g) {
  std::vector<NodePoint> out;
  size_t contour = 0;  // where the current contour starts in `out`
  auto flush = [&]() {
    if (out.size() - contour < 2) out.resize(contour);
    contour = out.size();
  };
  for (int i = 0; i < g.nodeCount; ++i) {
    const NODE* n = g.GetNode(i);
    if (n->Type() == nMOVE) flush();
    out.push_back({n->Type(), n->X(0, 0, g.layers), n->Y(0, 0, g.layers)});
  }
  flush();
  return out;
}

bool HasComponents(const GLYPH& g) { return g.components && g.components->count > 0; }

// The glyph with its components replaced by their outlines.
std::unique_ptr<GLYPH> Flattened(const FONT& font, const GLYPH& g) {
  auto copy = std::make_unique<GLYPH>(g);
  if (copy->components && copy->components->count) copy->Decompose(font.glyphs, 7);
  return copy;
}

// Node lists equal, coordinates within `tolerance` units.
::testing::AssertionResult SameNodes(const std::vector<NodePoint>& a, const std::vector<NodePoint>& b, int tolerance) {
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " nodes against " << b.size();
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].type != b[i].type || std::abs(a[i].x - b[i].x) > tolerance || std::abs(a[i].y - b[i].y) > tolerance)
      return ::testing::AssertionFailure()
             << "node " << i << ": " << ::testing::PrintToString(a[i]) << " against " << ::testing::PrintToString(b[i]);
  return ::testing::AssertionSuccess();
}

// Every glyph of every DejaVu font, kept quadratic, is FreeType's unhinted
// outline point for point, with the same advance width. Composites kept as
// components are compared flattened, within 1 unit: a scaled component is
// rounded once more, and the implied start point of a contour without
// on-curve points is halved before its component is moved, not after.
TEST(TrueTypeImport, DejaVuOutlinesAreFreeTypesPointForPoint) {
  std::vector<fs::path> fonts;
  for (const auto& e : fs::directory_iterator(kDejaVu))
    if (e.path().extension() == ".ttf") fonts.push_back(e.path());
  ASSERT_GE(fonts.size(), 20u);
  for (const auto& path : fonts) {
    SCOPED_TRACE(path.string());
    auto r = Import(path.string(), kTTIKeepHints);
    ASSERT_EQ(r->result, kTTImportOk);
    FreeTypeFont ft(path.string());
    ASSERT_TRUE(ft.ok());
    ASSERT_EQ(r->font->GlyphCount(), ft.GlyphCount());
    int checked = 0;
    for (int gid = 0; gid < ft.GlyphCount(); ++gid) {
      const GLYPH* g = r->font->GetGlyph(gid);
      ASSERT_NE(g, nullptr);
      GLYPH expected(1);
      ASSERT_TRUE(ft.LoadPoints(gid, &expected));
      EXPECT_EQ(PackedX(g->GetAdvance(0, nullptr)), int(ft.face()->glyph->metrics.horiAdvance)) << "glyph " << gid;
      auto flat = Flattened(*r->font, *g);
      auto ok = SameNodes(NodeList(*flat), NodeList(expected), HasComponents(*g) ? 1 : 0);
      EXPECT_TRUE(ok) << "glyph " << gid << " " << (g->name ? g->name : "");
      if (!ok) break;
      ++checked;
    }
    EXPECT_EQ(checked, ft.GlyphCount());
  }
}

// Contours sampled finely in real coordinates: the glyph's nodes (lines
// and cubic curves) and FreeType's outline (lines and conics), each
// contour closed, so that a deviation of a fraction of a unit shows.
using Polyline = std::vector<DOUBLEPOINT>;
constexpr int kSteps = 32;

std::vector<Polyline> SampledContours(const GLYPH& g) {
  std::vector<Polyline> out;
  DOUBLEPOINT cur, start;
  for (int i = 0; i < g.nodeCount; ++i) {
    const NODE* n = g.GetNode(i);
    const DOUBLEPOINT p{double(n->X(0, 0, 1)), double(n->Y(0, 0, 1))};
    if (n->Type() == nMOVE) {
      if (!out.empty()) out.back().push_back(start);
      out.push_back({p});
      start = cur = p;
      continue;
    }
    if (n->Type() == nCURVE) {
      const CURVE c(LONGPOINT(int32_t(cur.x), int32_t(cur.y)), LONGPOINT(n->X(1, 0, 1), n->Y(1, 0, 1)),
                    LONGPOINT(n->X(2, 0, 1), n->Y(2, 0, 1)), LONGPOINT(n->X(0, 0, 1), n->Y(0, 0, 1)));
      for (int k = 1; k <= kSteps; ++k) out.back().push_back(c.PointAtDouble(double(k) / kSteps));
    } else {
      out.back().push_back(p);
    }
    cur = p;
  }
  if (!out.empty()) out.back().push_back(start);
  return out;
}

std::vector<Polyline> SampledContours(FT_Outline* o) {
  struct State {
    std::vector<Polyline> out;
    DOUBLEPOINT cur;
  } st;
  FT_Outline_Funcs f{};
  f.move_to = [](const FT_Vector* to, void* u) {
    auto* s = static_cast<State*>(u);
    s->cur = {double(to->x), double(to->y)};
    s->out.push_back({s->cur});
    return 0;
  };
  f.line_to = [](const FT_Vector* to, void* u) {
    auto* s = static_cast<State*>(u);
    s->cur = {double(to->x), double(to->y)};
    s->out.back().push_back(s->cur);
    return 0;
  };
  f.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
    auto* s = static_cast<State*>(u);
    const DOUBLEPOINT a = s->cur, b{double(c->x), double(c->y)}, e{double(to->x), double(to->y)};
    for (int k = 1; k <= kSteps; ++k) {
      const double t = double(k) / kSteps, v = 1 - t;
      s->out.back().push_back(
          {v * v * a.x + 2 * t * v * b.x + t * t * e.x, v * v * a.y + 2 * t * v * b.y + t * t * e.y});
    }
    s->cur = e;
    return 0;
  };
  f.cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) { return 1; };
  FT_Outline_Decompose(o, &f, &st);
  // FreeType closes each contour back to its start.
  for (auto& c : st.out) c.push_back(c.front());
  std::erase_if(st.out, [](const Polyline& c) { return c.size() < 3; });
  return st.out;
}

// The largest distance from a point of a to the polyline b.
double PolylineDeviation(const Polyline& a, const Polyline& b) {
  double worst = 0;
  for (const DOUBLEPOINT& p : a) worst = std::max(worst, DistanceToPolyline(p, b));
  return worst;
}

// Converted to cubic curves, the outline stays within a unit of FreeType's.
TEST(TrueTypeImport, CubicOutlinesStayWithinAUnit) {
  const std::string path = kDejaVu + "DejaVuSerif.ttf";
  auto r = Import(path, kTTICubic | kTTIDecompose);
  ASSERT_EQ(r->result, kTTImportOk);
  FreeTypeFont ft(path);
  double worst = 0;
  for (int gid = 1; gid < ft.GlyphCount(); gid += 13) {
    ASSERT_EQ(FT_Load_Glyph(ft.face(), FT_UInt(gid), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    auto b = SampledContours(&ft.face()->glyph->outline);
    const GLYPH* g = r->font->GetGlyph(gid);
    EXPECT_FALSE(g->HasOffCurvePoints());
    auto a = SampledContours(*g);
    ASSERT_EQ(a.size(), b.size()) << "glyph " << gid;
    for (size_t c = 0; c < a.size(); ++c) {
      const double d = std::max(PolylineDeviation(a[c], b[c]), PolylineDeviation(b[c], a[c]));
      worst = std::max(worst, d);
      EXPECT_LE(d, 1.0) << "glyph " << gid << " contour " << c;
    }
  }
  EXPECT_GT(worst, 0.0);
}

class TrueTypeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (dir_.path() / "fixture.ttf").string();
    ASSERT_EQ(test::Run({"/usr/bin/python3", SfntFixture("make_tt_font.py"), path_}), 0);
  }
  GLYPH* Glyph(FONT* f, const char* name) {
    int i = -1;
    return f->FindGlyphByName(name, &i, 0) ? f->GetGlyph(i) : nullptr;
  }
  TempDir dir_;
  std::string path_;
};

// The rules of the glyph conversion, glyph by glyph.
TEST_F(TrueTypeFixture, GlyphConversionRules) {
  auto r = Import(path_, 0);
  ASSERT_EQ(r->result, kTTImportOk);
  FONT* f = r->font;
  // Off-curve points only: one on-curve point at the midpoint of the last
  // and first points starts the contour; the one-point contour is gone.
  GLYPH* off = Glyph(f, "offonly");
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(NodeList(*off),
            (std::vector<NodePoint>{{17, 50, 50}, {65, 0, 100}, {65, 100, 200}, {65, 200, 100}, {65, 100, 0}}));
  // Offsets only: two components; a rotated one keeps its 2 x 2
  // transform (x goes to y, y to -x); a point match out of range and a
  // cycle are decomposed or placed at the origin.
  GLYPH* two = Glyph(f, "twoparts");
  ASSERT_TRUE(two->components && two->components->count == 2);
  EXPECT_EQ(two->nodeCount, 0);
  GLYPH* rotated = Glyph(f, "rotated");
  ASSERT_TRUE(rotated->components && rotated->components->count == 1);
  EXPECT_EQ(rotated->nodeCount, 0);
  const SEACDATA& turn = rotated->components->data[0];
  EXPECT_EQ(std::vector<double>({turn.scale[0][0], turn.scale[0][1], turn.skew[0][0], turn.skew[0][1]}),
            std::vector<double>({0.0, 0.0, 1.0, -1.0}));
  // A nested composite keeps its composite component and the flags it was
  // read with (where its outline lies FreeType tells below).
  GLYPH* outer = Glyph(f, "outer");
  ASSERT_TRUE(outer->components && outer->components->count == 1);
  EXPECT_EQ(outer->components->data[0].index, 4);  // twoparts
  EXPECT_EQ(PackedY(outer->components->data[0].shift[0]), 20);
  EXPECT_NE(outer->components->data[0].flags & ARGS_ARE_XY_VALUES, 0u);
  FreeTypeFont ft(path_);
  for (const char* name : {"twoparts", "rotated", "matched", "outer", "A"}) {
    SCOPED_TRACE(name);
    int gid = -1;
    ASSERT_TRUE(f->FindGlyphByName(name, &gid, 0));
    GLYPH expected(1);
    ASSERT_TRUE(ft.LoadPoints(gid, &expected));
    EXPECT_TRUE(SameNodes(NodeList(*Flattened(*f, *f->GetGlyph(gid))), NodeList(expected), 0));
  }
  // Point numbers out of range place the component at the origin, where
  // the first one lies.
  GLYPH* bad = Glyph(f, "badmatch");
  ASSERT_TRUE(bad->components && bad->components->count == 2);
  EXPECT_EQ(bad->components->data[1].shift[0], bad->components->data[0].shift[0]);
  // The composites that name each other are read without harm.
  EXPECT_NE(Glyph(f, "cycle1"), nullptr);
  EXPECT_NE(Glyph(f, "cycle2"), nullptr);
}

TEST_F(TrueTypeFixture, OneQuadraticSegmentBecomesTheExactCubic) {
  auto r = Import(path_, kTTICubic);
  ASSERT_EQ(r->result, kTTImportOk);
  GLYPH* quad = Glyph(r->font, "quad");
  ASSERT_NE(quad, nullptr);
  // (0,0) on, (100,200) off, (200,0) on: controls two thirds of the way to
  // the off-curve point, then the closing line back to the start.
  ASSERT_EQ(quad->nodeCount, 2);
  const NODE* c = quad->GetNode(1);
  ASSERT_EQ(c->Type(), nCURVE);
  EXPECT_EQ(c->X(0, 0, 1), 200);
  EXPECT_EQ(c->Y(0, 0, 1), 0);
  EXPECT_EQ(c->X(1, 0, 1), 67);
  EXPECT_EQ(c->Y(1, 0, 1), 133);
  EXPECT_EQ(c->X(2, 0, 1), 133);
  EXPECT_EQ(c->Y(2, 0, 1), 133);
}

TEST_F(TrueTypeFixture, AFontWithoutNamesIsUntitled) {
  const std::string noname = (dir_.path() / "noname.ttf").string();
  ASSERT_EQ(test::Run({"/usr/bin/python3", SfntFixture("make_tt_font.py"), noname, "noname"}), 0);
  auto r = Import(noname, 0);
  ASSERT_EQ(r->result, kTTImportOk);
  EXPECT_STREQ(r->font->info.family_name, "UntitledTrueType");
  EXPECT_STREQ(r->font->info.font_name, "UntitledTrueType");
  auto named = Import(path_, 0);
  EXPECT_STREQ(named->font->info.family_name, "Fixture");
  EXPECT_STREQ(named->font->info.style_name, "Regular");
}

// A cancel in the progress callback deletes the half-made font and says so.
TEST_F(TrueTypeFixture, CancelDeletesTheFont) {
  auto r = Import(kDejaVu + "DejaVuSans.ttf", 0,
                  [](int32_t code, intptr_t value) -> int32_t { return code == 1 && value > 100; });
  EXPECT_EQ(r->result, kTTImportCancelled);
  EXPECT_EQ(r->font, nullptr);
}

// Stored tables never include those the export rebuilds from the font,
// and each holds its bytes as the file has them (those decoded on reading,
// cmap and name, and those kept as read alike).
TEST(TrueTypeImport, StoredTablesLeaveOutRebuiltTables) {
  auto r = Import(kDejaVu + "DejaVuSans.ttf", kTTIStoreTables | kTTIReadBinaryOT);
  ASSERT_EQ(r->result, kTTImportOk);
  const std::vector<uint8_t> file = ReadBytes(kDejaVu + "DejaVuSans.ttf");
  std::map<uint32_t, std::vector<uint8_t>> inFile;
  for (uint32_t i = 0; i < GetU16BE(file.data() + 4); ++i) {
    const uint8_t* rec = file.data() + 12 + 16 * i;
    const uint32_t at = GetU32BE(rec + 8), length = GetU32BE(rec + 12);
    inFile[GetU32BE(rec)].assign(file.begin() + at, file.begin() + at + length);
  }
  std::set<std::string> tags;
  for (int i = 0; i < r->font->storedTables.count; ++i) {
    const TT_CUSTOM_TABLE* stored = r->font->storedTables.data[i];
    const uint32_t t = stored->tag;
    tags.insert(std::string{char(t), char(t >> 8), char(t >> 16), char(t >> 24)});
    ASSERT_EQ(inFile.count(stored->FileTag()), 1u);
    EXPECT_TRUE(std::vector<uint8_t>(stored->data, stored->data + stored->length) == inFile[stored->FileTag()])
        << tags.size();
  }
  for (const char* rebuilt : {"glyf", "loca", "head", "hhea", "maxp", "hmtx", "post", "hdmx", "LTSH", "VDMX"})
    EXPECT_EQ(tags.count(rebuilt), 0u) << rebuilt;
  for (const char* kept : {"GSUB", "GPOS", "GDEF", "MATH", "FFTM", "cmap", "name"})
    EXPECT_EQ(tags.count(kept), 1u) << kept;
}

// Glyph names, Unicode values, widths and kern-table pairs are what
// fontTools reads from the same file.
TEST(TrueTypeImport, NamesUnicodesAndKerningMatchFontTools) {
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSansMono.ttf"}) {
    const std::string path = kDejaVu + name;
    SCOPED_TRACE(path);
    auto r = Import(path, 0);
    ASSERT_EQ(r->result, kTTImportOk);
    std::string dump;
    ASSERT_EQ(test::Run({"/usr/bin/python3", SfntFixture("dump_font.py"), path}, &dump), 0) << dump;
    std::istringstream in(dump);
    std::string line;
    std::map<std::pair<int, int>, int> pairs;
    std::map<uint32_t, std::string> nameOf;  // code -> glyph name
    int glyphs = 0;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      std::string kind;
      s >> kind;
      if (kind == "G") {
        int gid, standard, advance;
        std::string gname;
        s >> gid >> gname >> standard >> advance;
        const GLYPH* g = r->font->GetGlyph(gid);
        ASSERT_NE(g, nullptr);
        // Every name comes as read, standard ones in the published spelling
        // that fontTools reads too (".null", not this program's "null").
        EXPECT_STREQ(g->name, gname.c_str()) << gid << " " << standard;
        EXPECT_EQ(PackedX(g->GetAdvance(0, nullptr)), advance) << gname;
        std::set<uint32_t> want, got;
        std::string hex;
        while (s >> hex) want.insert(uint32_t(std::stoul(hex, nullptr, 16)));
        for (uint32_t u : want) nameOf[u] = gname;
        for (int k = 0; k < g->UnicodeCount(); ++k) got.insert(g->GetUnicode(k));
        EXPECT_EQ(got, want) << gname;
        ++glyphs;
      } else if (kind == "K") {
        int left, right, value;
        s >> left >> right >> value;
        pairs[{left, right}] = value;
      }
    }
    EXPECT_EQ(glyphs, r->font->GlyphCount());
    // Each cell of the Windows Latin-1 code page names the glyph of its
    // value, the first cell of a value listed twice.
    const int32_t* page = CodePageByIndex(0);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(r->font->encoding, nullptr);
    std::set<int32_t> seen;
    for (int c = 0; c < 256; ++c) {
      const int32_t u = page[1 + c];
      if (u < 0 || !seen.insert(u).second || !nameOf.count(uint32_t(u))) continue;
      const char* cell = r->font->encoding->GetName(c);
      EXPECT_EQ(cell ? std::string(cell) : "", nameOf[uint32_t(u)]) << c;
    }
    size_t found = 0;
    for (int i = 0; i < r->font->GlyphCount(); ++i) {
      const GLYPH* g = r->font->GetGlyph(i);
      for (int k = 0; k < g->KerningPairCount(); ++k) {
        auto it = pairs.find({i, g->kernRight.data[k]});
        ASSERT_NE(it, pairs.end()) << i << " " << g->kernRight.data[k];
        EXPECT_EQ(g->GetKerningValue(k, 0, nullptr), it->second);
        ++found;
      }
    }
    size_t nonZero = 0;
    for (const auto& p : pairs) nonZero += p.second != 0;
    EXPECT_EQ(found, nonZero);
  }
}

// Scaling to 1000 units rounds every advance of a 2048-unit font.
TEST(TrueTypeImport, ScalingTo1000RoundsAdvances) {
  auto r = Import(kDejaVu + "DejaVuSans.ttf", kTTIScale1000);
  ASSERT_EQ(r->result, kTTImportOk);
  EXPECT_EQ(r->font->info.upm, 1000);
  FreeTypeFont ft(kDejaVu + "DejaVuSans.ttf");
  for (int gid : {1, 36, 68, 1000}) {
    ASSERT_EQ(FT_Load_Glyph(ft.face(), FT_UInt(gid), FT_LOAD_NO_SCALE), 0);
    const double want = ft.face()->glyph->metrics.horiAdvance * 1000.0 / 2048.0;
    EXPECT_EQ(PackedX(r->font->GetGlyph(gid)->GetAdvance(0, nullptr)), int(std::ceil(want - 0.5)));
  }
}

// Everything the import gives a glyph: the packed body (name, nodes,
// metrics, hints, components, TrueType data and instructions) and what it
// leaves out (flags, vertical bearing, codes, the outline keys as read).
std::string Described(const GLYPH& g) {
  PACKSTREAM s;
  s.Create(256);
  s.grow = 1;
  WriteGlyphParts(g, s);
  std::ostringstream out;
  out << std::string(reinterpret_cast<const char*>(s.start), size_t(s.GetLength())) << "|flags " << g.flags << " vsb "
      << g.vsb[0] << " read as TrueType " << g.TrueTypeAsRead() << " unhinted " << g.UnhintedAsRead() << " codes";
  for (int i = 0; i < g.UnicodeCount(); ++i) out << ' ' << g.GetUnicode(i);
  return out.str();
}

// A font read on one core, its glyphs converted on the calling thread.
std::unique_ptr<Imported> ImportOnOneCore(const std::string& path, uint32_t flags) {
  OneCore pin;
  if (!pin.Pinned()) return nullptr;
  return Import(path, flags);
}

// Read on several threads, a font's glyphs are those read on one, glyph by
// glyph and in the same order: quadratic and hinted with components
// (DejaVu Sans), cubic and reversed (DejaVu Sans Mono Oblique), with its
// composites decomposed (Andika), and a large unhinted font whose outer
// contours are turned (Noto Serif Tangut).
TEST(TrueTypeImport, GlyphsConvertedOnSeveralThreadsAreThoseOfOne) {
  if (UsableCores() < 2) GTEST_SKIP() << "one core only";
  const struct {
    std::string path;
    uint32_t flags;
  } cases[] = {
      {kDejaVu + "DejaVuSans.ttf", kTTIKeepHints},
      {kDejaVu + "DejaVuSansMono-Oblique.ttf", kTTIConvert | kTTIKeepHints},
      {"/usr/share/fonts/truetype/andika/Andika-Regular.ttf", kTTIKeepHints | kTTIDecompose},
      {"/usr/share/fonts/truetype/noto/NotoSerifTangut-Regular.ttf", kTTIKeepHints | kTTIOuterCCW},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (!fs::exists(c.path)) continue;
    auto one = ImportOnOneCore(c.path, c.flags);
    if (!one) GTEST_SKIP() << "the affinity cannot be set here";
    auto several = Import(c.path, c.flags);
    ASSERT_EQ(one->result, kTTImportOk);
    ASSERT_EQ(several->result, kTTImportOk);
    ASSERT_EQ(several->font->GlyphCount(), one->font->GlyphCount());
    ASSERT_GE(one->font->GlyphCount(), 2 * 1024);  // enough for two threads
    int differing = 0;
    for (int i = 0; i < one->font->GlyphCount() && differing < 5; ++i) {
      const GLYPH* a = one->font->GetGlyph(i);
      const GLYPH* b = several->font->GetGlyph(i);
      ASSERT_TRUE(a && b) << "glyph " << i;
      if (Described(*a) != Described(*b)) {
        ADD_FAILURE() << "glyph " << i << " (" << (a->name ? a->name : "") << ") differs";
        ++differing;
      }
    }
  }
}

// Glyphs in the middle of a large font whose records are cut short (their
// instructions run past them): the import refuses the font, naming the
// first of them, in the same words on several threads as on one.
TEST(TrueTypeImport, ACutGlyphRecordIsReportedAsOnOneCore) {
  std::vector<uint8_t> bytes = ReadBytes(kDejaVu + "DejaVuSans.ttf");
  ASSERT_FALSE(bytes.empty());
  auto table = [&](const char* tag) -> uint32_t {
    for (uint16_t i = 0, n = GetU16BE(bytes.data() + 4); i < n; ++i) {
      const uint8_t* record = bytes.data() + 12 + 16 * i;
      if (std::memcmp(record, tag, 4) == 0) return GetU32BE(record + 8);
    }
    return 0;
  };
  const uint32_t head = table("head"), loca = table("loca"), glyf = table("glyf");
  ASSERT_TRUE(head && loca && glyf);
  const bool longOffsets = GetU16BE(bytes.data() + head + 50) == 1;
  auto offset = [&](int i) {
    return longOffsets ? GetU32BE(bytes.data() + loca + 4 * i) : 2u * GetU16BE(bytes.data() + loca + 2 * i);
  };
  // Cuts the first simple glyph with contours from `from` on; its index.
  auto cut = [&](int from) {
    for (int i = from;; ++i)
      if (offset(i + 1) > offset(i) && int16_t(GetU16BE(bytes.data() + glyf + offset(i))) > 0) {
        uint8_t* record = bytes.data() + glyf + offset(i);
        PutU16BE(record + 10 + 2 * GetU16BE(record), 0xFFFF);  // the instructions' length
        return i;
      }
  };
  const int index = cut(3000);
  cut(5500);  // a second one, farther on
  TempDir dir;
  const std::string path = (dir.path() / "cut.ttf").string();
  WriteBytes(path, bytes);

  auto read = [&](bool pinned, std::string& failure) {
    std::optional<OneCore> pin;
    if (pinned) pin.emplace();
    FONT* font = nullptr;
    TT_IMPORTER im(path.c_str());
    const int result = im.ImportTrueTypeFont(font, nullptr, kTTIKeepHints);
    failure = im.failure;
    EXPECT_EQ(font, nullptr);
    delete font;
    return result;
  };
  std::string onOne, onSeveral;
  EXPECT_EQ(read(true, onOne), kTTImportUnreadable);
  EXPECT_EQ(read(false, onSeveral), kTTImportUnreadable);
  EXPECT_NE(onOne.find("glyph " + std::to_string(index) + ":"), std::string::npos) << onOne;
  EXPECT_EQ(onSeveral, onOne);
}

// Every glyph of these fonts is read as when these digests were taken:
// its body as Described gives it (nodes with their smooth and fixed marks,
// metrics, components, TrueType data with points and instructions,
// kerning, codes) and each node's whole header. Quadratic and hinted
// (DejaVu Sans, as a conversion reads it), fitted with cubic curves and
// reversed (DejaVu Serif Bold), outer contours turned (Liberation Sans),
// composites decomposed and made cubic (Liberation Serif Italic), and
// scaled to 1000 units (DejaVu Sans Mono).
TEST(TrueTypeImport, EveryGlyphReadAsBefore) {
  const struct {
    std::string path;
    uint32_t flags;
    uint64_t digest;
  } kFonts[] = {
      {kDejaVu + "DejaVuSans.ttf", kTTIKeepHints | kTTIReadBitmaps, 0x6f80b35b518d0fab},
      {kDejaVu + "DejaVuSerif-Bold.ttf", kTTIKeepHints | kTTIConvert, 0xeaaefceef5dca50a},
      {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", kTTIKeepHints | kTTIOuterCCW,
       0xe76412ac2c12ffed},
      {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf", kTTIDecompose | kTTIConvert,
       0xb799a4aaf7cc319f},
      {kDejaVu + "DejaVuSansMono.ttf", kTTIKeepHints | kTTIScale1000, 0x54ea03576485a93a},
  };
  for (const auto& f : kFonts) {
    SCOPED_TRACE(f.path);
    if (!fs::exists(f.path)) continue;
    auto r = Import(f.path, f.flags);
    ASSERT_EQ(r->result, kTTImportOk);
    uint64_t h = 14695981039346656037ull;
    auto add = [&h](const void* data, size_t n) {
      const auto* b = static_cast<const uint8_t*>(data);
      for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (int i = 0; i < r->font->GlyphCount(); ++i) {
      const GLYPH* g = r->font->GetGlyph(i);
      ASSERT_TRUE(g) << "glyph " << i;
      const std::string body = Described(*g);
      add(body.data(), body.size());
      for (int k = 0; k < g->nodeCount; ++k) add(&g->GetNode(k)->header, sizeof g->GetNode(k)->header);
    }
    EXPECT_EQ(h, f.digest) << std::hex << "0x" << h;
  }
}

// After the cmap is read, every glyph's name match stands as its name and
// values give it, as if each value had been added to the glyph by hand.
class TrueTypeNameMatch : public FontTest {};
TEST_F(TrueTypeNameMatch, EachGlyphMatchesAsItsNameAndValuesGive) {
  auto r = Import(kDejaVu + "DejaVuSans.ttf", 0);
  ASSERT_EQ(r->result, kTTImportOk);
  int matching = 0, notMatching = 0;
  for (int i = 0; i < r->font->GlyphCount(); ++i) {
    const GLYPH* g = r->font->GetGlyph(i);
    std::vector<uint32_t> codes;
    for (int k = 0; k < g->UnicodeCount(); ++k) codes.push_back(g->GetUnicode(k));
    std::unique_ptr<GLYPH> byHand(MakeGlyph(g->name, codes));
    EXPECT_EQ(g->UnicodeMatchesName(), byHand->UnicodeMatchesName()) << i << " " << g->name;
    (g->UnicodeMatchesName() ? matching : notMatching)++;
  }
  // The font has glyphs of both kinds.
  EXPECT_GT(matching, 1000);
  EXPECT_GT(notMatching, 0);
}

}  // namespace
}  // namespace vx
