// OpenType (CFF) output of the generate procedure: fonts that other readers
// accept whole, outlines and kerning as in the source, compiled features,
// and a failed compile that leaves an older output as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "formats/fontlist/file_results.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "formats/postscript/autohint.h"
#include "formats/postscript/default_features.h"
#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/font/tt_info.h"
#include "model/glyph/glyph.h"
#include "opentype/font_layout.h"
#include "platform/data_dir.h"
#include "support/freetype_font.h"
#include "support/glyph_shapes.h"
#include "support/harfbuzz_reading.h"
#include "support/same_tables.h"
#include "support/system_fonts.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

const std::string kAfdko = "/usr/libexec/afdko/";

// Python that builds a TrueType font of rectangles, each glyph one of its
// own width: boxFont(order, cmap, family) gives the font builder to finish.
const std::string kBoxFontScript = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
def box(w):
    p = TTGlyphPen(None)
    p.moveTo((50, 0)); p.lineTo((50, 500)); p.lineTo((w, 500)); p.lineTo((w, 0)); p.closePath()
    return p.glyph()
def boxFont(order, cmap, family):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({g: box(100 + 50 * i) for i, g in enumerate(order)})
    fb.setupHorizontalMetrics({g: (600, 50) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': family, 'styleName': 'Regular'})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    return fb
)";

std::vector<std::string> g_messages;

class OpenTypeGenerate : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kUrwBase35 / "NimbusSans-Regular.t1") || !fs::exists(kAfdko + "makeotfexe"))
      GTEST_SKIP() << "no URW fonts or no AFDKO";
    ResetFontList();
    ENCODINGLIBRARY::LoadFromFolders({(vx::ApplicationDataDir() / "Encoding").string()});
    g_messages.clear();
    Listen();
  }
  // The compiler's messages are collected from the list (made anew by
  // ResetFontList).
  static void Listen() {
    TheFontList().notifier = [](FontListEvent event, intptr_t, intptr_t text) -> intptr_t {
      if (event == FontListEvent::kCompilerOutput) g_messages.push_back(reinterpret_cast<const char*>(text));
      return 0;
    };
  }
  void TearDown() override {
    TheFontList().notifier = nullptr;
    ResetFontList();
    ENCODINGLIBRARY::Clear();
  }
  // Opens a font made by a test and writes it as .otf, which ots passes and
  // HarfBuzz reads as the source.
  // The source opened (and changed by `edit`, when given) and written.
  void GenerateChecked(const std::string& source, const std::string& out,
                       const std::function<void(FONT*)>& edit = nullptr) {
    OPENFONTLIST& list = TheFontList();
    list.interactive = 0;
    int index = -1;
    ASSERT_EQ(list.OpenFont(source.c_str(), &index, -1), 0) << list.failureDetail;
    if (edit) edit(list.GetCurrentFont());
    ASSERT_EQ(list.GenerateFont(list.current, out.c_str(), 0, -1), 0) << list.failureDetail << Messages();
    std::string report;
    EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &report), 0) << report;
    EXPECT_EQ(HarfBuzzReadingDifference(out), "");
  }
  FONT* Open(const std::string& name) {
    // The AFM beside the font brings its kerning.
    // (Again for a test that opens it twice.)
    const auto again = fs::copy_options::overwrite_existing;
    fs::copy_file(kUrwBase35 / (name + ".t1"), fs::path(dir.path()) / (name + ".t1"), again);
    fs::copy_file(kUrwBase35 / (name + ".afm"), fs::path(dir.path()) / (name + ".afm"), again);
    OPENFONTLIST& list = TheFontList();
    list.interactive = 0;
    int index = -1;
    EXPECT_EQ(list.OpenFont((dir.path().string() + "/" + name + ".t1").c_str(), &index, -1), 0);
    return list.GetCurrentFont();
  }
  std::string Messages() const {
    std::string all;
    for (const std::string& m : g_messages) all += m;
    return all;
  }
  TempDir dir;
};

// The glyphs of a font as tx dumps their charstrings (hints and paths),
// without the glyph index and encoding, which differ between formats.
std::string GlyphPaths(const std::string& font) {
  std::istringstream in(RunCapture({kAfdko + "tx", "-dump", "-5", font}));
  std::map<std::string, std::string> glyphs;
  std::string line, name, body;
  auto flush = [&] {
    if (!name.empty()) glyphs[name] = body;
  };
  while (std::getline(in, line)) {
    if (line.rfind("glyph[", 0) == 0) {
      flush();
      const size_t open = line.find('{'), comma = line.find(',');
      name = line.substr(open + 1, comma - open - 1);
      body.clear();
    } else if (!name.empty()) {
      body += line + "\n";
    }
  }
  flush();
  // Hints may be added by the generation; the paths must stay.
  std::string out;
  for (const auto& [n, b] : glyphs) {
    std::istringstream words(b);
    std::string word, operands;
    out += n + ":";
    while (words >> word) {
      if (!word.empty() && (std::isdigit(uint8_t(word[0])) || word[0] == '-' || word[0] == '.')) {
        operands += word + " ";
        continue;
      }
      const bool hint = word.find("stem") != std::string::npos || word.find("edge") != std::string::npos ||
                        word.find("mask") != std::string::npos || word == "newhints";
      if (!hint) out += operands + word + " ";
      operands.clear();
    }
    out += "\n";
  }
  return out;
}

// Every kerning pair of the GPOS table as "left right value" lines, sorted.
std::string GposPairs(const std::string& font) {
  const std::string script = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1]); out = set()
for l in f['GPOS'].table.LookupList.Lookup:
    for s in l.SubTable:
        if s.Format == 1:
            for first, ps in zip(s.Coverage.glyphs, s.PairSet):
                for r in ps.PairValueRecord: out.add((first, r.SecondGlyph, r.Value1.XAdvance))
        else:
            c1 = s.ClassDef1.classDefs; c2 = s.ClassDef2.classDefs
            for a in s.Coverage.glyphs:
                for b in f.getGlyphOrder():
                    v = s.Class1Record[c1.get(a, 0)].Class2Record[c2.get(b, 0)].Value1
                    if v and v.XAdvance: out.add((a, b, v.XAdvance))
print(''.join('%s %s %d\n' % p for p in sorted(out)), end='')
)";
  return RunCapture({"/usr/bin/python3", "-c", script, font});
}

std::string AfmPairs(const fs::path& afm) {
  std::istringstream in(ReadAll(afm.string()));
  std::set<std::string> pairs;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kpx, a, b;
    int v = 0;
    if (words >> kpx >> a >> b >> v && kpx == "KPX" && v != 0) pairs.insert(a + " " + b + " " + std::to_string(v));
  }
  std::string out;
  for (const std::string& p : pairs) out += p + "\n";
  return out;
}

// Reads every table with fontTools; prints the table tags.
std::string FontToolsTables(const std::string& font) {
  return RunCapture({"/usr/bin/python3", "-c",
                     "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                     "for t in sorted(f.keys()):\n    f[t]\n    print(t)",
                     font});
}

TEST_F(OpenTypeGenerate, Type1FontsBecomeOpenTypeFontsWithTheirOutlinesAndKerning) {
  for (const char* name : {"NimbusSans-Regular", "C059-Italic"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(Open(name), nullptr);
    const std::string out = dir.path().string() + "/" + name + ".otf";
    ASSERT_EQ(TheFontList().GenerateFont(TheFontList().current, out.c_str(), 0, -1), 0)
        << TheFontList().failureDetail << Messages();
    std::string ots;
    EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &ots), 0) << ots;
    EXPECT_EQ(HarfBuzzReadingDifference(out), "") << out;
    EXPECT_EQ(RunStatus({kAfdko + "spot", "-t", "name,OS/2,hhea,head,cmap,GPOS", out}), 0);
    const std::string tables = FontToolsTables(out);
    EXPECT_NE(tables.find("CFF "), std::string::npos) << tables;
    EXPECT_NE(tables.find("GPOS"), std::string::npos) << tables;
    const std::string source = GlyphPaths((kUrwBase35 / (std::string(name) + ".t1")).string());
    ASSERT_FALSE(source.empty());
    std::istringstream a(source), b(GlyphPaths(out));
    std::string la, lb;
    int differing = 0;
    while (std::getline(a, la)) {
      std::getline(b, lb);
      if (la != lb && differing++ == 0) ADD_FAILURE() << "outlines differ:\n" << la << "\n" << lb;
    }
    EXPECT_FALSE(std::getline(b, lb)) << "more glyphs in the output";
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(GposPairs(out), AfmPairs(kUrwBase35 / (std::string(name) + ".afm")));
    ResetFontList();
  }
  // Nothing is left beside the outputs.
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string ext = e.path().extension().string();
    EXPECT_TRUE(ext == ".t1" || ext == ".afm" || ext == ".otf") << e.path();
  }
}

// The glyphs that tx finds drawn but without a hint in a font.
std::set<std::string> UnhintedGlyphs(const std::string& font) {
  std::istringstream in(RunCapture({kAfdko + "tx", "-dump", "-5", font}));
  std::set<std::string> out;
  std::string line, name;
  bool drawn = false, hinted = false;
  auto flush = [&] {
    if (!name.empty() && drawn && !hinted) out.insert(name);
  };
  while (std::getline(in, line)) {
    if (line.rfind("glyph[", 0) == 0) {
      flush();
      const size_t open = line.find('{'), comma = line.find(',');
      name = line.substr(open + 1, comma - open - 1);
      drawn = hinted = false;
    }
    if (line.find("stem") != std::string::npos || line.find("mask") != std::string::npos) hinted = true;
    if (line.find("line") != std::string::npos || line.find("curve") != std::string::npos) drawn = true;
  }
  flush();
  return out;
}

// Opening a PostScript outline font and writing it again gives back the
// glyphs it held without hints as they were, although generation autohints
// unhinted glyphs; a glyph changed in the program is autohinted.
TEST_F(OpenTypeGenerate, GlyphsReadWithoutHintsAreWrittenAsRead) {
  const fs::path otf = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
  if (!fs::exists(otf)) GTEST_SKIP() << "no " << otf;
  const struct {
    fs::path source;
    const char* written;
  } kRoutes[] = {{otf, ".otf"}, {kUrwBase35 / "NimbusSans-Regular.t1", ".otf"}, {otf, ".pfb"}};
  const std::string changed = "asciicircum";
  for (const auto& r : kRoutes) {
    SCOPED_TRACE(r.source.string() + " -> " + r.written);
    const std::set<std::string> before = UnhintedGlyphs(r.source.string());
    ASSERT_GT(before.count(changed), 0u);
    ASSERT_GT(before.size(), 20u);
    const std::string source = dir / ("in" + r.source.extension().string());
    const std::string out = dir / (std::string("out") + r.written);
    fs::copy_file(r.source, source, fs::copy_options::overwrite_existing);
    OPENFONTLIST& list = TheFontList();
    list.interactive = 0;
    int index = -1;
    ASSERT_EQ(list.OpenFont(source.c_str(), &index, -1), 0) << list.failureDetail;
    FONT* font = list.GetCurrentFont();
    ASSERT_NE(font, nullptr);
    GLYPH* g = font->GetGlyphByName(changed.c_str());
    ASSERT_NE(g, nullptr);
    g->Transform(0, 1.0, 1.1, 0, 0);
    ASSERT_EQ(list.GenerateFont(list.current, out.c_str(), 0, -1), 0) << list.failureDetail << Messages();
    std::set<std::string> expected = before;
    expected.erase(changed);
    EXPECT_EQ(UnhintedGlyphs(out), expected);
    ResetFontList();
    Listen();
  }
}

// An autohinter that cannot run (an interpreter without the site folder,
// where psautohint is not found; our own child that cannot load the
// hinter's library) is started once per generation, not once per glyph:
// the glyphs it was to hint are written unhinted, the font is written, and
// a note says why. The next generation tries again.
TEST_F(OpenTypeGenerate, AHinterThatCannotRunIsTriedOncePerFont) {
  const std::string python = dir / "python-without-site";
  std::ofstream(python) << "#!/bin/sh\nexec /usr/bin/python3 -S \"$@\"\n";
  fs::permissions(python, fs::perms::owner_all);
  // Our child's greeting when the library does not load there.
  const std::string own = dir / "hinter-without-library", why = "psautohint cannot be loaded: no module here";
  std::ofstream(own) << "#!/bin/sh\nprintf 'ER " << why.size() << "\\n" << why << "'\nexit 1\n";
  fs::permissions(own, fs::perms::owner_all);
  AUTOHINTPROCESS& pool = SharedAutohintProcess();
  const std::string savedPython = pool.python, savedProgram = pool.hinterProgram;
  const bool savedLocal = pool.allowLocal;
  FONT* font = Open("NimbusSans-Regular");
  ASSERT_NE(font, nullptr);
  // Glyphs whose hints were taken away go to the hinter.
  std::vector<std::string> changed;
  for (int i = 0; i < font->GlyphCount() && changed.size() < 40; ++i)
    if (GLYPH* g = font->GetGlyph(i); g->nodeCount > 0 && g->hints && !(g->components && g->components->count)) {
      delete g->hints;
      g->hints = nullptr;
      changed.push_back(g->name);
    }
  ASSERT_EQ(changed.size(), 40u);
  OPENFONTLIST& list = TheFontList();
  for (const bool ownChild : {false, true}) {
    if (ownChild && !AutohintLibraryAvailable()) continue;  // our child is not used
    pool.Stop();
    pool.python = ownChild ? savedPython : python;
    pool.hinterProgram = ownChild ? own : "";
    pool.allowLocal = false;
    // The second font's children are all started before it, as the
    // command line starts them for a TrueType font.
    for (const char* name : {"first.otf", "second.otf"}) {
      SCOPED_TRACE(std::string(name) + (ownChild ? ", our child" : ", Python's"));
      const int starts = pool.ChildStarts();
      if (name[0] == 's') pool.StartAll();
      const std::string out = dir / name;
      ASSERT_EQ(list.GenerateFont(list.current, out.c_str(), 0, -1), 0) << list.failureDetail << Messages();
      EXPECT_EQ(pool.ChildStarts() - starts, 1);
      const std::set<std::string> unhinted = UnhintedGlyphs(out);
      for (const std::string& g : changed) EXPECT_EQ(unhinted.count(g), 1u) << g;
      ASSERT_EQ(list.generateNotes.size(), 1u);
      EXPECT_EQ(list.generateNotes[0].rfind("the autohinter could not run (psautohint cannot be loaded: ", 0), 0u)
          << list.generateNotes[0];
      EXPECT_NE(list.generateNotes[0].find("): the glyphs without hints were written unhinted"), std::string::npos);
    }
  }
  pool.Stop();
  pool.python = savedPython;
  pool.hinterProgram = savedProgram;
  pool.allowLocal = savedLocal;
}

// A glyph whose mask is shown in its place is written with its real
// outline, and hmtx takes that outline's left side bearing, not the mask's.
TEST_F(OpenTypeGenerate, AShownMaskLeavesTheOutlineAndItsBearing) {
  FONT* font = Open("NimbusSans-Regular");
  ASSERT_NE(font, nullptr);
  GLYPH* a = font->GetGlyphByName("A");
  const GLYPH* period = font->GetGlyphByName("period");
  ASSERT_TRUE(a && period);
  a->mask = new CONTOUR(a->layers);
  a->mask->CopyNodes(period);
  a->mask->ShiftNodes(0, __POINT<short, short>(200, 0).Get(), 0, -1);
  GLYPH::SwapMask(a, 0);
  ASSERT_TRUE(a->maskShown);
  const std::string out = dir / "masked.otf";
  ASSERT_EQ(TheFontList().GenerateFont(TheFontList().current, out.c_str(), 0, -1), 0)
      << TheFontList().failureDetail << Messages();
  const std::string script = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.boundsPen import BoundsPen
f = TTFont(sys.argv[1]); gs = f.getGlyphSet(); p = BoundsPen(gs); gs['A'].draw(p)
print(f['hmtx']['A'][1], round(p.bounds[0]), round(p.bounds[2]))
)";
  std::istringstream said(RunCapture({"/usr/bin/python3", "-c", script, out}));
  int bearing = 0, xMin = 0, xMax = 0;
  ASSERT_TRUE(said >> bearing >> xMin >> xMax) << said.str();
  // The real A is wider than a period.
  EXPECT_GT(xMax - xMin, 500);
  EXPECT_EQ(bearing, xMin);
}

// A lone point (a contour of one move, as FreeMono's uni2210 holds one) left
// of a glyph's outline draws nothing, and the compiled outline leaves it
// out: hmtx takes the drawn outline's least x. So it does where that lies
// on a curve left of every point of the outline but the curve's controls.
TEST_F(OpenTypeGenerate, ALonePointLeavesTheBearingToTheOutline) {
  struct Case {
    const char* what;
    bool lone;  // else a contour bulging left: (100, 0) to (100, 300), controls at x -100
    int xMin;   // 0: past the lone point, whatever the outline's own is
  } cases[] = {{"a lone point", true, 0}, {"a curve bulging left", false, -50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetFontList();
    FONT* font = Open("NimbusSans-Regular");
    ASSERT_NE(font, nullptr);
    int index = -1;
    ASSERT_TRUE(font->FindGlyphByName("A", &index, 1));
    {
      GLYPHCHANGE change(font, index);
      GLYPH* a = font->GetGlyph(index);
      const int L = a->layers;
      CONTOUR outline(L);
      NODE rec;
      auto add = [&](uint16_t type, std::initializer_list<std::pair<int, int>> points) {
        NODE::Init(&rec, L, type);
        int p = 0;
        for (const auto& [x, y] : points) {
          for (int l = 0; l < L; ++l) rec.SetXY(p, l, L, x, y);
          ++p;
        }
        outline.AppendNode(&rec);
      };
      if (c.lone) {
        add(nMOVE, {{-150, 300}});
      } else {
        add(nMOVE, {{100, 0}});
        add(nCURVE, {{100, 300}, {-100, 100}, {-100, 200}});  // end, then the controls
        add(nLINE, {{110, 150}});
      }
      for (int i = 0; i < a->nodeCount; ++i) outline.AppendNode(a->GetNode(i));
      a->CopyNodes(&outline);
    }
    const std::string out = dir / "lone.otf";
    ASSERT_EQ(TheFontList().GenerateFont(TheFontList().current, out.c_str(), 0, -1), 0)
        << TheFontList().failureDetail << Messages();
    const std::string script = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.boundsPen import BoundsPen
f = TTFont(sys.argv[1]); gs = f.getGlyphSet(); p = BoundsPen(gs); gs['A'].draw(p)
print(f['hmtx']['A'][1], round(p.bounds[0]))
)";
    std::istringstream said(RunCapture({"/usr/bin/python3", "-c", script, out}));
    int bearing = 0, xMin = 0;
    ASSERT_TRUE(said >> bearing >> xMin) << said.str();
    if (c.xMin)
      EXPECT_EQ(xMin, c.xMin);
    else
      EXPECT_GT(xMin, -150);
    EXPECT_EQ(bearing, xMin);
  }
}

// A one-shot conversion writes the open font itself instead of a copy:
// each file is the one written from a copy, table by table (the dates in
// 'head' aside), for a Type 1, a CFF and a TrueType source (whose bearings
// come from its quadratic outlines).
TEST_F(OpenTypeGenerate, TheOpenFontItselfWritesWhatACopyWrites) {
  const fs::path noto = "/usr/share/fonts/truetype/noto/NotoSansRunic-Regular.ttf";
  for (const fs::path& source : {kUrwBase35 / "NimbusSans-Regular.t1",
                                 fs::path("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"), noto}) {
    if (!fs::exists(source)) GTEST_SKIP() << "no " << source;
    SCOPED_TRACE(source.filename().string());
    std::string files[2];
    for (int k = 0; k < 2; ++k) {
      // Generation settles zones and stems in the font: each file from a
      // freshly opened one.
      ResetFontList();
      Listen();
      OPENFONTLIST& list = TheFontList();
      list.interactive = 0;
      list.generateInPlace = k == 1;
      int index = -1;
      ASSERT_EQ(list.OpenFont(source.c_str(), &index, -1), 0) << list.failureDetail;
      files[k] = dir / ("inplace" + std::to_string(k) + ".otf");
      ASSERT_EQ(list.GenerateFont(list.current, files[k].c_str(), 0, -1), 0) << list.failureDetail << Messages();
    }
    EXPECT_EQ(vx::test::DifferingTables(files[0], files[1]), "[]\n");
  }
}

// Compares the lookups of a generated font, feature by feature, with those
// of the source font it has the glyph order of; the report ends with
// "compared ..." and names the features, and says MISMATCH for each lookup
// that differs.
std::string CompareLayout(const std::string& source, const std::string& generated) {
  return RunCapture(
      {"/usr/bin/python3", VX_FIXTURES_DIR "/opentype/compare_layout.py", source, "--compiled", generated});
}

// Whether every character of the source's cmap leads to the glyph index it
// has in the source (the generated font may map more characters).
std::string CmapIndexesKept(const std::string& source, const std::string& generated) {
  const std::string script = R"(
import sys
from fontTools.ttLib import TTFont
a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])
ia = {c: a.getGlyphID(n) for c, n in a.getBestCmap().items()}
ib = {c: b.getGlyphID(n) for c, n in b.getBestCmap().items()}
moved = ['U+%04X %d %s' % (c, g, ib.get(c)) for c, g in sorted(ia.items()) if ib.get(c) != g]
print('kept' if not moved else ' '.join(moved[:8]))
)";
  return RunCapture({"/usr/bin/python3", "-c", script, source, generated});
}

// A TrueType source: quadratic outlines become cubic ones, the glyph order
// stays (the binary layout tables kept from the source name glyphs by
// index), and the lookups, the kern feature's pair values among them, equal
// the source's.
// "same different" for the glyphs whose CFF outline has whole-unit bounds
// (fontTools' exact bounds): whether hmtx's left side bearing is the xMin.
std::string HmtxBearingsAgainstBounds(const std::string& font) {
  const std::string script = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.boundsPen import BoundsPen
f = TTFont(sys.argv[1]); gs = f.getGlyphSet(); same = other = 0
for n in f.getGlyphOrder():
    p = BoundsPen(gs); gs[n].draw(p)
    if p.bounds is None or p.bounds[0] != int(p.bounds[0]): continue
    if f['hmtx'][n][1] == p.bounds[0]: same += 1
    else: other += 1
print(same, other)
)";
  return RunCapture({"/usr/bin/python3", "-c", script, font});
}

TEST_F(OpenTypeGenerate, TrueTypeFontBecomesOpenTypeFontWithItsOutlinesAndLayout) {
  const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!fs::exists(ttf)) GTEST_SKIP() << "no DejaVu Sans";
  OPENFONTLIST& list = TheFontList();
  list.interactive = 0;
  int index = -1;
  ASSERT_EQ(list.OpenFont(ttf.c_str(), &index, -1), 0);
  FONT* font = list.GetCurrentFont();
  ASSERT_NE(font, nullptr);
  ASSERT_GE(font->FindStoredTable("GPOS"), 0);
  const std::string out = dir / "DejaVuSans.otf";
  ASSERT_EQ(list.GenerateFont(list.current, out.c_str(), 0, -1), 0) << list.failureDetail << Messages();
  std::string report;
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &report), 0) << report;
  EXPECT_EQ(HarfBuzzReadingDifference(out), "");
  EXPECT_EQ(RunStatus({kAfdko + "spot", "-t", "name,OS/2,hhea,head,cmap,GSUB,GPOS", out}, &report), 0) << report;
  const std::string tables = FontToolsTables(out);
  for (const char* tag : {"CFF ", "GDEF", "GPOS", "GSUB"}) EXPECT_NE(tables.find(tag), std::string::npos) << tables;
  EXPECT_EQ(tables.find("glyf"), std::string::npos) << tables;
  EXPECT_EQ(CmapIndexesKept(ttf, out), "kept\n");

  FreeTypeFont source(ttf), written(out);
  ASSERT_TRUE(source.ok() && written.ok());
  EXPECT_EQ(written.GlyphCount(), source.GlyphCount());
  EXPECT_GT(CompareGlyphShapes(source, written, 7), 500);
  // The compiler put most bearings one unit left of the outline (5,063 of
  // DejaVu Sans' glyphs); the outlines' own least x replaces them, taken
  // from the curves (the model's box of one of uni0540's curves ends a unit
  // beyond the exact extreme).
  std::istringstream bearings(HmtxBearingsAgainstBounds(out));
  int same = 0, other = -1;
  bearings >> same >> other;
  EXPECT_GT(same, 5000);
  EXPECT_EQ(other, 0);

  const std::string layout = CompareLayout(ttf, out);
  EXPECT_NE(layout.find("compared "), std::string::npos) << layout;
  EXPECT_NE(layout.find(" kern"), std::string::npos) << layout;
  EXPECT_EQ(layout.find("MISMATCH"), std::string::npos) << layout;
}

// A generation that compiles the feature code (the glyph order not kept,
// so the stored tables cannot serve) ends with a note of the lookups the
// feature text holds only as comments: none of DejaVu Sans, whose every
// kind is written, and the one lookup of a copy whose subtable has a format
// no reader takes. The stored tables, when they serve, leave nothing out.
TEST_F(OpenTypeGenerate, GenerationNotesTheLookupsItLeftOut) {
  const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!fs::exists(ttf)) GTEST_SKIP() << "no DejaVu Sans";
  // The copy: the first subtable of GSUB lookup 6 (a single substitution)
  // gets format 3.
  const std::string damaged = dir / "Damaged.ttf";
  ASSERT_EQ(RunCapture({"/usr/bin/python3", "-c", R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable
f = TTFont(sys.argv[1])
data = bytearray(f.reader['GSUB'])
u16 = lambda at: int.from_bytes(data[at:at + 2], 'big')
lookups = u16(8)
lookup = lookups + u16(lookups + 2 + 2 * 6)
subtable = lookup + u16(lookup + 6)
data[subtable:subtable + 2] = (3).to_bytes(2, 'big')
table = DefaultTable('GSUB')
table.data = bytes(data)
f['GSUB'] = table
f.save(sys.argv[2])
)",
                        ttf, damaged}),
            "");
  struct Case {
    const std::string* source;
    bool keepOrder;
    const char* note;
  } cases[] = {{&ttf, false, nullptr}, {&damaged, false, "1 lookup was left out"}, {&damaged, true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.source + (c.keepOrder ? ", stored tables" : ", compiled features"));
    ResetFontList();
    Listen();
    g_messages.clear();
    OPTIONS preferences;
    preferences.TTENoReorder = c.keepOrder;
    OPENFONTLIST& list = TheFontList();
    list.preferences = &preferences;
    list.interactive = 0;
    int index = -1;
    ASSERT_EQ(list.OpenFont(c.source->c_str(), &index, -1), 0);
    const std::string out = dir / "notes.otf";
    ASSERT_EQ(list.GenerateFont(list.current, out.c_str(), 0, -1), 0) << list.failureDetail << Messages();
    if (!c.note) {
      EXPECT_TRUE(list.generateNotes.empty()) << list.generateNotes[0];
    } else {
      ASSERT_EQ(list.generateNotes.size(), 1u);
      EXPECT_EQ(list.generateNotes[0].rfind(c.note, 0), 0u) << list.generateNotes[0];
      EXPECT_NE(Messages().find(std::string("[NOTE] ") + c.note), std::string::npos) << Messages();
    }
    list.preferences = nullptr;
  }
}

// Every pair of the kern table as "left right value" lines, sorted.
std::string KernTablePairs(const std::string& font) {
  const std::string script = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1]); out = set()
for t in f['kern'].kernTables:
    for (a, b), v in t.kernTable.items(): out.add((a, b, v))
print(''.join('%s %s %d\n' % p for p in sorted(out)), end='')
)";
  return RunCapture({"/usr/bin/python3", "-c", script, font});
}

// A font that keeps its glyph order gets the TrueType exporter's kern
// table (the same pairs as the kern feature) and, when it says so, the
// cmap of its own records in place of the compiler's; FreeType and
// HarfBuzz find the glyphs through it.
TEST_F(OpenTypeGenerate, KernAndCmapTablesOfTheTrueTypeExporter) {
  FONT* font = Open("NimbusSans-Regular");
  ASSERT_NE(font, nullptr);
  for (const auto& [name, code] :
       {std::pair<const char*, uint32_t>{"A", 0x41}, {"V", 0x56}, {"eacute", 0xE9}, {"quoteright", 0x2019}})
    font->GetGlyphByName(name)->AddUnicode(code);
  font->exportFlags |= 4;
  for (uint16_t pid : {0, 3}) {
    auto* rec = new CMAPTABLERECORD();
    rec->pid = pid, rec->eid = pid == 0 ? 3 : 1, rec->format = 4, rec->type = 0;
    font->ttInfo.cmaps.Append(&rec, 1);
  }
  const std::string out = dir / "tables.otf";
  ASSERT_EQ(TheFontList().GenerateFont(TheFontList().current, out.c_str(), 0, -1), 0)
      << TheFontList().failureDetail << Messages();
  std::string ots;
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &ots), 0) << ots;
  EXPECT_EQ(HarfBuzzReadingDifference(out), "");
  // (Debian's spot crashes on any kern table, DejaVu's own too.)
  EXPECT_EQ(RunStatus({kAfdko + "spot", "-t", "cmap", out}), 0);
  const std::string pairs = AfmPairs(kUrwBase35 / "NimbusSans-Regular.afm");
  EXPECT_EQ(KernTablePairs(out), pairs);
  EXPECT_EQ(GposPairs(out), pairs);
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c",
                        "import sys\nfrom fontTools.ttLib import TTFont\nc = TTFont(sys.argv[1])['cmap']\n"
                        "print([(t.platformID, t.platEncID) for t in c.tables], c.getcmap(3, 1).cmap[0xE9], "
                        "c.getcmap(3, 1).cmap[0x2019])",
                        out}),
            "[(0, 3), (3, 1)] eacute quoteright\n");
  // FreeType finds the glyphs through that cmap and the pair in that table.
  FreeTypeFont written(out);
  ASSERT_TRUE(written.ok());
  const FT_UInt a = FT_Get_Char_Index(written.face(), 'A'), v = FT_Get_Char_Index(written.face(), 'V');
  EXPECT_EQ(written.Name(int(a)) + written.Name(int(v)), "AV");
  FT_Vector kerning{};
  ASSERT_EQ(FT_Get_Kerning(written.face(), a, v, FT_KERNING_UNSCALED, &kerning), 0);
  EXPECT_EQ(kerning.x, -71);
}

// A user's answers change what is written; a question nobody answers
// leaves generation as it is without a user.
TEST_F(OpenTypeGenerate, QuestionsOfAUserDecideWhatIsWritten) {
  FONT* font = Open("NimbusSans-Regular");
  ASSERT_NE(font, nullptr);
  OPENFONTLIST& list = TheFontList();
  static OPTIONS preferences;
  preferences = OPTIONS();
  preferences.TTEStoreTables = 1;
  list.preferences = &preferences;
  list.interactive = 1;
  OPENQUESTIONS& q = OpenQuestions();
  struct Restore {
    OPENQUESTIONS kept = OpenQuestions();
    ~Restore() {
      OpenQuestions() = kept;
      TheFontList().interactive = 0;
      TheFontList().preferences = nullptr;
    }
  } restore;
  static std::string asked;
  static int answer;
  asked.clear();
  // The font's own options: glyphs may be reordered, only OpenType names.
  font->exportOptions = new EXPORTOPTIONS();
  font->exportOptions->LoadDefaults(preferences);
  font->exportOptions->TTENoReorder = 0;
  font->exportFlags |= 1;
  auto store = [&](const char* tag, const std::vector<uint8_t>& bytes) {
    auto* t = new TT_CUSTOM_TABLE();
    t->tag = uint8_t(tag[0]) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
             uint32_t(uint8_t(tag[3])) << 24;
    t->SetData(bytes.data(), int(bytes.size()));
    t->length = uint32_t(bytes.size());
    font->storedTables.Append(&t, 1);
  };
  for (int i = 0; i < font->GlyphCount(); ++i) font->GetGlyph(i)->AddUnicode(0xE000 + uint32_t(i));
  store("GSUB", {0, 1, 0, 0, 0, 10, 0, 12, 0, 14, 0, 0, 0, 0, 0, 0});
  store("vxTs", {'T', 'E', 'S', 'T'});
  q.askOpenTypeUnitsPerEm = [](FONT*, int* doNotShow) {
    asked += "upm ";
    *doNotShow = 1;
    return answer;
  };
  q.askKeepOrderForKernTable = [](FONT*) { return asked += "order ", answer; };
  q.askContinueWithoutNameRecords = [](FONT*) { return asked += "names ", answer; };
  q.askBinaryLayout = [](FONT*, bool) { return asked += "binary ", answer; };
  q.askUnicodeMode = [](FONT*) { return asked += "unicode ", answer; };
  q.chooseCustomTables = [](FONT*, std::vector<uint32_t>* leftOut) {
    asked += "tables ";
    if (!answer) leftOut->push_back(uint32_t('v') << 24 | uint32_t('x') << 16 | uint32_t('T') << 8 | 's');
  };
  const std::string out = dir / "asked.otf";
  auto generate = [&] {
    asked.clear();
    return list.GenerateFont(list.current, out.c_str(), 0, -1);
  };

  // Units per em other than 1000: "Font Info" stops before anything is
  // written, and the check box is kept.
  font->info.upm = 2048;
  answer = 1;
  EXPECT_EQ(generate(), kGenerateOpenFontInfo);
  EXPECT_EQ(asked, "upm ");
  EXPECT_EQ(q.skipOtUpmWarning, 1);
  EXPECT_FALSE(fs::exists(out));
  font->info.upm = 1000;

  // Yes to all: the glyph order is kept (for this file: the font's own
  // options stay), so the kern table and the stored binary GSUB are
  // written (no GPOS from the compiler then).
  answer = 1;
  ASSERT_EQ(generate(), 0) << list.failureDetail << Messages();
  EXPECT_EQ(asked, "order binary tables ");
  EXPECT_EQ(FontToolsTables(out),
            "CFF \nGSUB\nGlyphOrder\nOS/2\ncmap\nhead\nhhea\nhmtx\nkern\nmaxp\nname\npost\nvxTs\n");

  // No to all: the compiler orders the glyphs (no kern table), the
  // layout is compiled, and the stored table stays out.
  answer = 0;
  ASSERT_EQ(generate(), 0) << list.failureDetail << Messages();
  EXPECT_EQ(asked, "order tables ");
  EXPECT_EQ(FontToolsTables(out), "CFF \nGPOS\nGlyphOrder\nOS/2\ncmap\nhead\nhhea\nhmtx\nmaxp\nname\npost\n");

  // Few Unicode values are asked about; only OpenType names without
  // name records: No stops.
  font->ClearAllUnicodes();
  font->exportOptions->TTEFontNames = 2;
  EXPECT_EQ(generate(), kGenerateFailed);
  EXPECT_EQ(asked, "order names ");
  font->exportOptions->TTEFontNames = 0;
  ASSERT_EQ(generate(), 0) << list.failureDetail << Messages();
  EXPECT_EQ(asked, "order unicode tables ");

  // Nobody to answer: generation goes on as without a user.
  q = OPENQUESTIONS();
  font->info.upm = 2048;
  EXPECT_EQ(generate(), 0) << list.failureDetail << Messages();
  font->info.upm = 1000;
}

TEST_F(OpenTypeGenerate, DefaultFeaturesCompile) {
  FONT* font = Open("NimbusSans-Regular");
  ASSERT_NE(font, nullptr);
  ASSERT_GT(GenerateDefaultFeatures(font), 0);
  const std::string out = dir / "features.otf";
  ASSERT_EQ(TheFontList().GenerateFont(TheFontList().current, out.c_str(), 0, -1), 0) << Messages();
  const std::string tags = RunCapture({"/usr/bin/python3", "-c",
                                       "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                                       "print(' '.join(sorted({r.FeatureTag for t in ('GSUB', 'GPOS') if t in f "
                                       "for r in f[t].table.FeatureList.FeatureRecord})))",
                                       out});
  EXPECT_EQ(tags, "cpsp frac kern liga ordn\n");
}

TEST_F(OpenTypeGenerate, FailedCompileKeepsTheOlderOutput) {
  FONT* font = Open("NimbusSans-Regular");
  ASSERT_NE(font, nullptr);
  const std::string out = dir.Write("kept.otf", "an older font");
  const std::string code = "languagesystem DFLT dflt;\nfeature liga {\n  sub f i by\n} liga;\n";
  std::istringstream in(code);
  FontReadFeatureCode(font, in, code.size());
  const int result = TheFontList().GenerateFont(TheFontList().current, out.c_str(), 0, -1);
  EXPECT_EQ(result, kGenerateFailed);
  EXPECT_EQ(ReadAll(out), "an older font");
  const std::string messages = Messages();
  EXPECT_NE(messages.find("ERROR: There was a problem while compiling OpenType font. Final .otf font is not saved."),
            std::string::npos)
      << messages;
  // The compiler's own message names the line of the fault.
  EXPECT_NE(messages.find(" 4]"), std::string::npos) << messages;
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_TRUE(e.path().filename() == "kept.otf" || e.path().extension() != ".otf") << e.path();
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

// A font read from a file holds exactly the glyphs and codes it was read
// with: one without a "space" (Noto Sans Tamil Supplement has none) gets no
// space added, and U+0020 stays unmapped. A Type 1 font, which holds no
// cmap, still gets one (see the Type 1 preparation tests).
TEST_F(OpenTypeGenerate, FontWithoutASpaceKeepsItsGlyphsAndCodes) {
  const std::string source = dir / "NoSpace.ttf", out = dir / "NoSpace.otf";
  const std::string script = kBoxFontScript + R"(
boxFont(['.notdef', 'A', 'B', 'uni00A0'], {0x41: 'A', 0x42: 'B'}, 'No Space').save(sys.argv[1])
)";
  ASSERT_EQ(RunCapture({"/usr/bin/python3", "-c", script, source}, true), "");
  ASSERT_NO_FATAL_FAILURE(GenerateChecked(source, out));
  const std::string dump = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
print(' '.join(f.getGlyphOrder()))
print(' '.join('U+%04X=%s' % c for c in sorted(f.getBestCmap().items())))
)";
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", dump, out}), RunCapture({"/usr/bin/python3", "-c", dump, source}));
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", dump, out}), ".notdef A B uni00A0\nU+0041=A U+0042=B\n");
}

}  // namespace

namespace {

// Glyph names the compiler cannot read (a space, ";", "?", "|") or that no
// PostScript name can spell (a space, ">", "("): every glyph comes back in
// its place with its code and outline, directly and through the native
// document; names a CFF table cannot carry are replaced by unique names,
// which the note lists.
TEST_F(OpenTypeGenerate, GlyphsOfEveryNameComeBack) {
  const std::string source = dir / "Names.otf";
  const std::string script = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
order = ['.notdef', 'A', 'glyph 27', 'glyph 28', 'glyph', 'uniFB3;', 'q?', 'x>y', 'x_y', 'a|b', 'p(q']
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x41 + i: g for i, g in enumerate(order[1:])})
charStrings = {}
for i, g in enumerate(order):
    pen = T2CharStringPen(600, None)
    pen.moveTo((50, 0)); pen.lineTo((50, 100 + 50 * i)); pen.lineTo((500, 700)); pen.closePath()
    charStrings[g] = pen.getCharString()
fb.setupCFF('Names', {'FullName': 'Names'}, charStrings, {})
fb.setupHorizontalMetrics({g: (600, 50) for g in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Names', 'styleName': 'Regular'})
fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.save(sys.argv[1])
)";
  ASSERT_EQ(RunCapture({"/usr/bin/python3", "-c", script, source}, true), "");
  // Glyph order, the cmap by glyph identifier and each glyph's height.
  const std::string dump = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.boundsPen import BoundsPen
f = TTFont(sys.argv[1])
order = f.getGlyphOrder()
print(' '.join(order))
print(' '.join('%04X=%d' % (c, order.index(g)) for c, g in sorted(f.getBestCmap().items())))
gs = f.getGlyphSet()
def height(g):
    pen = BoundsPen(gs)
    gs[g].draw(pen)
    return str(pen.bounds[3] if pen.bounds else None)
print(' '.join(height(g) for g in order))
)";
  const std::string own = RunCapture({"/usr/bin/python3", "-c", dump, source});
  ASSERT_FALSE(own.empty());
  const std::string expected =
      ".notdef A glyph_27 glyph_28 glyph uniFB3; q? x_y_1 x_y a|b p_q\n" + own.substr(own.find('\n') + 1);
  for (const bool throughNative : {false, true}) {
    SCOPED_TRACE(throughNative ? "through .kzd" : "direct");
    TheFontList().interactive = 0;
    int index = -1;
    ASSERT_EQ(TheFontList().OpenFont(source.c_str(), &index, -1), 0) << TheFontList().failureDetail;
    if (throughNative) {
      const std::string native = dir / "Names.kzd";
      ASSERT_EQ(TheFontList().GenerateFont(TheFontList().current, native.c_str(), 0, -1), 0)
          << TheFontList().failureDetail;
      ResetFontList();
      Listen();
      TheFontList().interactive = 0;
      ASSERT_EQ(TheFontList().OpenFont(native.c_str(), &index, -1), 0) << TheFontList().failureDetail;
    }
    const std::string out = dir / (throughNative ? "Names2.otf" : "Names1.otf");
    OPENFONTLIST& list = TheFontList();
    ASSERT_EQ(list.GenerateFont(list.current, out.c_str(), 0, -1), 0) << list.failureDetail << Messages();
    EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", dump, out}), expected);
    std::string report;
    EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &report), 0) << report;
    EXPECT_EQ(RunStatus({kAfdko + "tx", "-dump", "-4", "-g", "glyph_27,uniFB3;,a|b", out}, &report), 0) << report;
    EXPECT_NE(report.find("{uniFB3;,"), std::string::npos) << report.substr(0, 400);
    EXPECT_EQ(HarfBuzzReadingDifference(out), "");
    ASSERT_EQ(list.generateNotes.size(), 1u);
    EXPECT_EQ(list.generateNotes[0],
              "4 glyph names were replaced, as no PostScript name can spell them: \"glyph 27\" -> glyph_27; "
              "\"glyph 28\" -> glyph_28; \"x>y\" -> x_y_1; \"p(q\" -> p_q");
    ResetFontList();
    Listen();
  }
}

// Glyph names longer than the 63 characters the compiler reads (it overran
// its buffers on them and stopped): a TrueType font with two such glyphs,
// alike in their first 63 characters, one encoded and one reached by a
// substitution, becomes an OpenType font with both glyphs in place under
// their own names, the cmap and the substitution kept, and a note.
TEST_F(OpenTypeGenerate, GlyphsOfLongNamesKeepTheirNamesAndPlaces) {
  const std::string source = dir / "Long.ttf", out = dir / "Long.otf";
  // feaLib refuses names past 63 characters, so the font is built with
  // short ones that are then renamed in its glyph order.
  const std::string script = kBoxFontScript + R"(
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib import TTFont
fb = boxFont(['.notdef', 'A', 'one', 'two', 'B'], {0x41: 'A', 0x42: 'B', 0xE000: 'one'}, 'Long Names')
addOpenTypeFeaturesFromString(fb.font, 'feature salt { sub A by two; } salt;')
fb.save(sys.argv[1] + '.short')
f = TTFont(sys.argv[1] + '.short', lazy=True)
f['post']
f.setGlyphOrder(['.notdef', 'A', 'a.' + 'x' * 70, 'a.' + 'x' * 69 + 'y', 'B'])
f.save(sys.argv[1])
)";
  ASSERT_EQ(RunCapture({"/usr/bin/python3", "-c", script, source}, true), "");
  const std::string dump = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
print(' '.join(f.getGlyphOrder()))
print(' '.join('U+%04X=%s' % c for c in sorted(f.getBestCmap().items())))
print(f['GSUB'].table.LookupList.Lookup[0].SubTable[0].mapping)
)";
  const std::string expected = RunCapture({"/usr/bin/python3", "-c", dump, source});
  ASSERT_NE(expected.find("a.xxxxxxxx"), std::string::npos) << expected;
  ASSERT_NO_FATAL_FAILURE(GenerateChecked(source, out));
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", dump, out}), expected);
  std::string report;
  EXPECT_EQ(RunStatus({kAfdko + "tx", "-mtx", out}, &report), 0) << report;
  EXPECT_NE(report.find("{a." + std::string(69, 'x') + "y,-,600,{50,0,250,500}}"), std::string::npos) << report;
  const OPENFONTLIST& list = TheFontList();
  ASSERT_EQ(list.generateNotes.size(), 1u);
  EXPECT_EQ(list.generateNotes[0], "2 glyph names are longer than the 63 characters the OpenType compiler reads (\"a." +
                                       std::string(70, 'x') +
                                       "\"): it was given short names, and the font carries the glyphs' own names");
}

}  // namespace

namespace {

// The compiler calls no subroutine numbered past 32,000, and every hint
// set a glyph switches to is one: a font of 34,400 such sets (CJK fonts have
// hundreds of thousands) is written with every glyph's hint replacement,
// the sets past the limit carried in the glyphs' own charstrings.
TEST_F(OpenTypeGenerate, FontOfMoreHintSetsThanTheCompilerCallsIsWritten) {
  const std::string source = dir / "Hints.otf", out = dir / "Hints2.otf";
  // 8,600 glyphs of five rectangles, each under its own hint set: a stem
  // across it and a vertical stem at a place of the glyph's own.
  const std::string script = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.misc.psCharStrings import T2CharString
names = ['.notdef'] + ['g%05d' % i for i in range(1, 8600)]
charStrings = {}
for i, g in enumerate(names):
    q, x = (i // 400) % 80, 100 + i % 400
    ys = [j * 100 + q for j in range(5)]
    prog = [ys[0], 20] + sum([[ys[j] - ys[j - 1] - 20, 20] for j in range(1, 5)], []) + ['hstemhm', x, 20, 'vstemhm']
    prog += ['hintmask', bytes([0x80]), 50, ys[0], 'rmoveto', 20, 0, 0, 20, -20, 0, 'rlineto']
    px, py = 50, ys[0]
    for j in range(1, 5):
        prog += ['hintmask', bytes([(0x80 >> j) | 0x04]), x - px, ys[j] - py, 'rmoveto', 20, 0, 0, 20, -20, 0, 'rlineto']
        px, py = x, ys[j]
    charStrings[g] = T2CharString(program=prog + ['endchar'])
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x4E00 + i: names[i] for i in range(1, len(names))})
fb.setupCFF('Hints', {'FullName': 'Hints'}, charStrings, {})
fb.setupHorizontalMetrics({g: (600, 50) for g in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Hints', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.save(sys.argv[1])
)";
  ASSERT_EQ(RunCapture({"/usr/bin/python3", "-c", script, source}, true), "");
  ASSERT_NO_FATAL_FAILURE(GenerateChecked(source, out));
  OPENFONTLIST& list = TheFontList();
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c",
                        "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                        "print(len(f.getGlyphOrder()), len(f.getBestCmap()))",
                        out}),
            "8600 8599\n");
  // tx shows each hint set a glyph switches to as "newhints".
  auto hintSets = [&](const char* glyph) {
    const std::string dump = RunCapture({kAfdko + "tx", "-dump", "-6", "-g", glyph, out});
    int n = 0;
    for (size_t at = dump.find("newhints"); at != std::string::npos; at = dump.find("newhints", at + 1)) ++n;
    return std::to_string(n) + (dump.find(" hstem") != std::string::npos ? " hinted" : " unhinted");
  };
  EXPECT_EQ(hintSets("g00010"), "5 hinted");
  EXPECT_EQ(hintSets("g08599"), "5 hinted");
  EXPECT_EQ(hintSets("g08000"), "5 hinted");
  EXPECT_TRUE(list.generateNotes.empty()) << list.generateNotes[0];
}

}  // namespace

namespace {

// A CFF table names at most some 65,100 glyphs of their own: a font of
// 65,200 glyphs is written CID-keyed (glyph identifiers as the font's
// order, codes from its cmap, kerning compiled against the CIDs), and the
// note says its names are not kept.
TEST_F(OpenTypeGenerate, FontOfMoreGlyphsThanACffTableNamesIsWrittenCidKeyed) {
  const std::string source = dir / "Many.ttf", out = dir / "Many.otf";
  const std::string script = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0
names = ['.notdef'] + ['g%05d' % i for i in range(1, 65200)]
empty = TTGlyphPen(None).glyph()
def square(x):
    pen = TTGlyphPen(None)
    pen.moveTo((x, 0)); pen.lineTo((x, 500)); pen.lineTo((x + 400, 500)); pen.lineTo((x + 400, 0)); pen.closePath()
    return pen.glyph()
drawn = {1: 50, 2: 60, 40000: 70, 65199: 80}
glyphs = {g: square(drawn[i]) if i in drawn else empty for i, g in enumerate(names)}
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
cmap = {0x4E00 + i - 1: names[i] for i in range(1, 20001)}
cmap[0x20000] = names[65199]
cmap[0x41] = names[40000]
fb.setupCharacterMap(cmap)
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({g: (600 if i % 3 else 500, glyphs[g].xMin if hasattr(glyphs[g], 'xMin') else 0) for i, g in enumerate(names)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Many', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
kern = newTable('kern')
kern.version = 0
sub = KernTable_format_0()
sub.version, sub.coverage, sub.format = 0, 1, 0
sub.kernTable = {(names[1], names[2]): -100}
kern.kernTables = [sub]
fb.font['kern'] = kern
fb.save(sys.argv[1])
)";
  ASSERT_EQ(RunCapture({"/usr/bin/python3", "-c", script, source}, true), "");
  // The pair is taken as kerning of the font's own, not of a kern table
  // alone, so that its kern feature is compiled.
  ASSERT_NO_FATAL_FAILURE(
      GenerateChecked(source, out, [](FONT* font) { font->ttInfo.head_flags &= ~kTTKernTableOnly; }));
  OPENFONTLIST& list = TheFontList();
  // The glyphs in the font's order, CID-keyed, with the source's codes and
  // advances.
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c",
                        "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                        "cff = f['CFF '].cff\norder = f.getGlyphOrder()\ncmap = f.getBestCmap()\n"
                        "mtx = f['hmtx'].metrics\n"
                        "print(cff[0].ROS, len(order), len(cmap), order.index(cmap[0x4E01]), "
                        "order.index(cmap[0x41]), order.index(cmap[0x20000]), mtx[order[3]][0], mtx[order[4]][0])",
                        out}),
            "('Adobe', 'Identity', 0) 65200 20002 2 40000 65199 500 600\n");
  // The kerning pair, compiled against the CIDs, moves the second glyph.
  const std::string shaped = RunCapture({"/usr/bin/hb-shape", "--no-glyph-names", out, "\xE4\xB8\x80\xE4\xB8\x81"});
  EXPECT_EQ(shaped, "[1=0+500|2=1+600]\n") << shaped;
  // The glyphs drawn keep their outlines where their identifiers say.
  const std::string drawn = RunCapture({kAfdko + "tx", "-dump", "-6", "-g", "40000", out});
  EXPECT_NE(drawn.find("70 0 move"), std::string::npos) << drawn.substr(0, 400);
  ASSERT_EQ(list.generateNotes.size(), 1u);
  EXPECT_EQ(list.generateNotes[0],
            "the font was written CID-keyed, its 65200 glyphs without names: a CFF table cannot name so many glyphs");
}

}  // namespace

namespace {

// The glyph order file lists only the glyphs up to the last one that needs
// a line (an alias, codes its name does not spell, or more than one): the
// glyphs after it, named by their codes, keep their places, names and
// codes all the same.
TEST_F(OpenTypeGenerate, GlyphOrderAndCodesStayWithAShortGlyphOrderFile) {
  const std::string source = dir / "Order.ttf", out = dir / "Order.otf";
  const std::string script = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
names = ['.notdef', 'uni4E00', 'uni4E01', 'A', 'uni4E02', 'u1F600', 'a.alt', 'uni4E03', 'uni4E06', 'uni4E05',
         'space', 'u1F601', 'uni4E07']
def square(x):
    pen = TTGlyphPen(None)
    pen.moveTo((x, 0)); pen.lineTo((x, 500)); pen.lineTo((x + 400, 500)); pen.lineTo((x + 400, 0)); pen.closePath()
    return pen.glyph()
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x4E00: 'uni4E00', 0x4E01: 'uni4E01', 0x41: 'A', 0x4E02: 'uni4E02', 0x4E10: 'uni4E02',
                      0x1F600: 'u1F600', 0x4E04: 'uni4E03', 0x20: 'space', 0x4E05: 'uni4E05', 0x1F601: 'u1F601',
                      0x4E16: 'uni4E06', 0x4E07: 'uni4E07'})
fb.setupGlyf({g: square(10 * i) for i, g in enumerate(names)})
fb.setupHorizontalMetrics({g: (600, 10 * i) for i, g in enumerate(names)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Order', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.save(sys.argv[1])
)";
  ASSERT_EQ(RunCapture({"/usr/bin/python3", "-c", script, source}, true), "");
  OPENFONTLIST& list = TheFontList();
  list.interactive = 0;
  int index = -1;
  ASSERT_EQ(list.OpenFont(source.c_str(), &index, -1), 0) << list.failureDetail;
  ASSERT_EQ(list.GenerateFont(list.current, out.c_str(), 0, -1), 0) << list.failureDetail << Messages();
  const std::string dump =
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "print(' '.join(f.getGlyphOrder()))\nprint(sorted((hex(u), g) for u, g in f.getBestCmap().items()))";
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", dump, out}), RunCapture({"/usr/bin/python3", "-c", dump, source}));
}

}  // namespace
