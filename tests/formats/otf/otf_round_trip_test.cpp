// The notice and copyright of an OpenType font the compiler builds hold the
// font's own text: the compiler's Type 1 parser keeps escapes as written, so
// the font given to it escapes only what would break the string. tx and
// fontTools read the result.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/otf/otf_generate.h"
#include "framework/settings/options.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "platform/cpu_count.h"
#include "support/one_core.h"
#include "support/outline_builder.h"
#include "support/same_tables.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// A CFF font of family `family` whose glyphs, .notdef and `glyphs` (the
// first at "A", the next at "B" and so on), are one box each.
std::string MakeBoxFont(const std::string& path, const std::string& family = "Notice Test",
                        const std::string& glyphs = "A") {
  const std::string script = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
family = sys.argv[2]
order = ['.notdef'] + sys.argv[3].split(',')
def box():
    p = T2CharStringPen(600, None)
    p.moveTo((50, 0)); p.lineTo((50, 500)); p.lineTo((400, 500)); p.lineTo((400, 0)); p.closePath()
    return p.getCharString()
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x41 + i: g for i, g in enumerate(order[1:])})
fb.setupCFF(family.replace(' ', '') + '-Regular', {'FullName': family}, {g: box() for g in order}, {})
fb.setupHorizontalMetrics({g: (600, 50) for g in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': family, 'styleName': 'Regular'})
fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.save(sys.argv[1])
)";
  return RunCapture({"/usr/bin/python3", "-c", script, path, family, glyphs}, true);
}

// Opens `source`, lets `edit` change the font, and compiles it into `out`
// (with the encoded glyphs first when `reorder`); an empty text when that
// worked, else what failed.
std::string Recompile(const std::string& source, const std::string& out, const std::function<void(FONT*)>& edit,
                      bool reorder = false) {
  OPENFONTLIST list;
  list.interactive = 0;
  if (list.OpenFont(source.c_str(), nullptr, -1) != 0) return "not opened: " + list.failureDetail;
  FONT* font = list.GetFont(0);
  if (!font) return "no font";
  if (edit) edit(font);
  OPTIONS preferences;
  EXPORTOPTIONS options;
  LoadOpenTypeExportOptions(font, preferences, &options);
  if (reorder) options.TTENoReorder = 0;
  OTFGENERATION job;
  job.options = &options;
  job.preferences = &preferences;
  job.unicodeMode = true;
  std::string why;
  return GenerateOpenTypeFont(font, out.c_str(), job, &why) == 0 ? std::string() : "not compiled: " + why;
}

struct NoticeCase {
  const char* text;
  const char* compiled;  // what the compiled font holds
};

// Text with parentheses in pairs or a backslash comes through as it stands;
// a backslash at the end and an unpaired parenthesis keep the escape they
// need, in a font that still reads.
const NoticeCase kNoticeCases[] = {
    {"(URW)++,Copyright 2014 by (URW)++ Design", "(URW)++,Copyright 2014 by (URW)++ Design"},
    {"a\\b (c\\d) \\\\e", "a\\b (c\\d) \\\\e"},
    {"a (b (c) d) e", "a (b (c) d) e"},
    {"ends\\", "ends\\\\"},
    {"un(balanced", "un\\050balanced"},
};

TEST(OtfStrings, NoticeAndCopyrightAsTheFontHoldsThem) {
  if (!fs::exists("/usr/libexec/afdko/makeotfexe")) GTEST_SKIP() << "no AFDKO";
  TempDir dir;
  const std::string source = dir / "NoticeTest.otf", out = dir / "out.otf";
  ASSERT_EQ(MakeBoxFont(source), "");
  for (const NoticeCase& c : kNoticeCases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(Recompile(source, out,
                        [&](FONT* font) {
                          StrAssign(&font->info.notice, c.text);
                          StrAssign(&font->info.copyright, (std::string("Copyright ") + c.text).c_str());
                        }),
              "");
    std::string dump;
    ASSERT_EQ(RunStatus({"/usr/libexec/afdko/tx", "-dump", "-0", out}, &dump), 0) << dump;
    EXPECT_NE(dump.find(std::string("Notice              \"") + c.compiled + "\""), std::string::npos) << dump;
    EXPECT_NE(dump.find(std::string("Copyright           \"Copyright ") + c.compiled + "\""), std::string::npos)
        << dump;
    EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c",
                          "import sys\nfrom fontTools.ttLib import TTFont\n"
                          "d = TTFont(sys.argv[1])['CFF '].cff.topDictIndex[0]\nprint(d.Notice)\nprint(d.Copyright)",
                          out}),
              std::string(c.compiled) + "\nCopyright " + c.compiled + "\n");
  }
}

// The glyphs of a tx path dump without their positions, and without the
// marks of a hint set starting (the compiler starts the first set with a
// mask when later ones follow).
std::string GlyphDump(const std::string& font, const std::string& glyphs) {
  std::string dump = RunCapture({"/usr/libexec/afdko/tx", "-dump", "-6", "-g", glyphs, font});
  std::string out;
  size_t at = 0;
  while ((at = dump.find("\nglyph[", at)) != std::string::npos) {
    const size_t name = dump.find('{', at), end = dump.find('}', at);
    std::istringstream lines(dump.substr(name, end - name));
    for (std::string line; std::getline(lines, line);)
      if (line != "  newhints") out += line + "\n";
    at = end;
  }
  return out;
}

// FreeSans draws the last contour of some glyphs after a hint mask that
// turns every stem off: the stems still hold for the contours before it,
// and every contour comes back closed.
TEST(OtfRoundTrip, StemsBeforeALateHintMaskAreKept) {
  const std::string freeSans = "/usr/share/fonts/opentype/freefont/FreeSans.otf";
  if (!fs::exists("/usr/libexec/afdko/makeotfexe") || !fs::exists(freeSans)) GTEST_SKIP() << "no AFDKO or FreeSans";
  TempDir dir;
  const std::string source = dir / "FreeSansPart.otf", out = dir / "out.otf";
  const std::string glyphs = "circleequal,nand,uni2258";
  ASSERT_EQ(RunStatus({"/usr/bin/python3", "-m", "fontTools.subset", freeSans, "--glyphs=" + glyphs,
                       "--output-file=" + source, "--notdef-outline", "--hinting"}),
            0);
  ASSERT_EQ(Recompile(source, out, nullptr), "");
  const std::string before = GlyphDump(source, glyphs);
  ASSERT_NE(before.find("hstem"), std::string::npos);
  EXPECT_EQ(GlyphDump(out, glyphs), before);
  // fontTools draws the same closed contours.
  const std::string contours =
      "import sys\nfrom fontTools.ttLib import TTFont\nfrom fontTools.pens.recordingPen import RecordingPen\n"
      "s = TTFont(sys.argv[1]).getGlyphSet()\n"
      "for n in sys.argv[2].split(','):\n  p = RecordingPen(); s[n].draw(p); print(n, p.value)";
  const std::string drawn = RunCapture({"/usr/bin/python3", "-c", contours, out, glyphs});
  EXPECT_EQ(drawn, RunCapture({"/usr/bin/python3", "-c", contours, source, glyphs}));
  EXPECT_EQ(drawn.find("endPath"), std::string::npos);
}

// Latin Modern's percent sign has three overlapping horizontal stems under
// a counter mask (the compiler's form of an hstem3): the written glyph has
// the same stems and counter mask, not hint replacement that drops one.
TEST(OtfRoundTrip, CounterMaskedStem3IsKept) {
  const std::string lm = "/usr/share/texmf/fonts/opentype/public/lm/lmroman8-italic.otf";
  if (!fs::exists("/usr/libexec/afdko/makeotfexe") || !fs::exists(lm)) GTEST_SKIP() << "no AFDKO or Latin Modern";
  TempDir dir;
  const std::string source = dir / "LmPart.otf", out = dir / "out.otf";
  ASSERT_EQ(RunStatus({"/usr/bin/python3", "-m", "fontTools.subset", lm, "--glyphs=percent,o",
                       "--output-file=" + source, "--notdef-outline", "--hinting"}),
            0);
  ASSERT_EQ(Recompile(source, out, nullptr), "");
  const std::string before = GlyphDump(source, "percent,o");
  ASSERT_NE(before.find("319 347 hstem3"), std::string::npos) << before;
  EXPECT_EQ(GlyphDump(out, "percent,o"), before);
  // The hint operators of the program as fontTools reads them.
  const std::string program =
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "cs = TTFont(sys.argv[1])['CFF '].cff.topDictIndex[0].CharStrings['percent']\ncs.decompile()\n"
      "print(' '.join(str(x) for x in cs.program if x in ('hstem', 'hstemhm', 'hintmask', 'cntrmask', "
      "b'\\xe0')))";
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", program, out}), "hstem cntrmask b'\\xe0'\n");
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", program, out}),
            RunCapture({"/usr/bin/python3", "-c", program, source}));
}

// With more than one core the subroutines are found on a thread while the
// other tables are patched: the font is the one written on one core, its
// subroutines and ForceBold (patched into the same CFF table) included. On
// one core the CFF of a font whose glyph names the compiler keeps (the
// OpenType Nimbus Sans; the Type 1 one gets names of its own) is left for
// the last patch, with the same result.
TEST(OtfRoundTrip, SubroutinesFoundAlongsideGiveTheOneCoreFont) {
  if (!fs::exists("/usr/libexec/afdko/makeotfexe")) GTEST_SKIP() << "no AFDKO";
  if (vx::UsableCores() < 2) GTEST_SKIP() << "one core only";
  for (const std::string source : {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1",
                                   "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"}) {
    SCOPED_TRACE(source);
    if (!fs::exists(source)) continue;
    TempDir dir;
    const std::string alone = dir / "alone.otf", alongside = dir / "alongside.otf";
    auto bold = [](FONT* font) { font->masters.masters[0].force_bold = 1; };
    {
      OneCore pin;
      ASSERT_TRUE(pin.Pinned());
      ASSERT_EQ(Recompile(source, alone, bold), "");
    }
    ASSERT_EQ(Recompile(source, alongside, bold), "");
    EXPECT_EQ(vx::test::DifferingTables(alone, alongside), "[]\n");
    // The CFF written has subroutines and ForceBold.
    const std::string held =
        "import sys\nfrom fontTools.ttLib import TTFont\nc = TTFont(sys.argv[1])['CFF '].cff\n"
        "print(len(c.GlobalSubrs) > 0, c[0].Private.ForceBold)";
    EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", held, alone}), "True 1\n");
  }
}

// A glyph the compiler knows by a stand-in gets its own metrics in the
// font it writes, also where the compiler puts the encoded glyphs first:
// the compiled glyphs are matched to the font's by their names in the CFF
// with the font's own names, alone and with the subroutines found
// alongside.
TEST(OtfRoundTrip, StandInNamedGlyphsKeepTheirMetrics) {
  if (!fs::exists("/usr/libexec/afdko/makeotfexe")) GTEST_SKIP() << "no AFDKO";
  const std::string script = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
order = ['.notdef', 'B.alt', 'A', 'C']
def box(x, w):
    p = T2CharStringPen(w, None)
    p.moveTo((x, 0)); p.lineTo((x, 500)); p.lineTo((x + 100, 500)); p.lineTo((x + 100, 0)); p.closePath()
    return p.getCharString()
metrics = {'.notdef': (500, 20), 'B.alt': (610, 30), 'A': (32500, 40), 'C': (830, 50)}
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x41: 'A', 0x43: 'C'})
fb.setupCFF('StandInTest-Regular', {'FullName': 'Stand In Test'}, {g: box(metrics[g][1], metrics[g][0]) for g in order}, {})
fb.setupHorizontalMetrics(metrics)
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Stand In Test', 'styleName': 'Regular'})
fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.save(sys.argv[1])
)";
  TempDir dir;
  const std::string source = dir / "standin.otf";
  ASSERT_EQ(RunCapture({"/usr/bin/python3", "-c", script, source}, true), "");
  // Names the compiler cannot take: each goes to it as its stand-in. The
  // compiler adds a .notdef of its own to a font without one, so that its
  // glyphs are no longer the font's one for one.
  auto rename = [](FONT* font) {
    for (int i = 0; i < font->GlyphCount(); ++i)
      if (GLYPH* g = font->GetGlyph(i); g && g->name) {
        if (std::strcmp(g->name, "A") == 0 || std::strcmp(g->name, "C") == 0)
          g->SetName(std::string(g->name).append(";x").c_str(), false);
        else if (std::strcmp(g->name, ".notdef") == 0)
          g->SetName("first", false);
      }
    font->InvalidateNameIndex();
  };
  const std::string metrics =
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "print(' '.join('%s:%d,%d' % (g, *f['hmtx'][g]) for g in sorted(f.getGlyphOrder()) if g != '.notdef'))";
  const std::string expected = "A;x:32500,40 B.alt:610,30 C;x:830,50 first:500,20\n";
  for (const bool oneCore : {true, false}) {
    SCOPED_TRACE(oneCore ? "one core" : "alongside");
    const std::string out = dir / (oneCore ? "alone.otf" : "alongside.otf");
    std::optional<OneCore> pin;
    if (oneCore) pin.emplace();
    ASSERT_EQ(Recompile(source, out, rename, true), "");
    EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", metrics, out}), expected);
  }
}

// The left side bearings written are the outlines' least x: a curve's or a
// quadratic piece's extreme where a control lies left of every on-curve
// point, else the least on-curve point, a move among them only when its
// contour draws.
TEST(OtfRoundTrip, BearingsAreTheLeastXOfWhatIsDrawn) {
  if (!fs::exists("/usr/libexec/afdko/makeotfexe")) GTEST_SKIP() << "no AFDKO";
  struct Case {
    const char* name;
    std::vector<NODE> nodes;
    int bearing;
  };
  const std::vector<Case> cases = {
      {"a", {Pt(nMOVE, 100, 0), Pt(nLINE, 100, 500), Curve(150, 600, 300, 600, 400, 500), Pt(nLINE, 400, 0)}, 100},
      {"b", {Pt(nMOVE, 10, 0), Pt(nMOVE, 200, 0), Pt(nLINE, 200, 500), Pt(nLINE, 400, 0)}, 200},
      {"c", {Pt(nMOVE, 200, 0), Pt(nLINE, 200, 500), Pt(nLINE, 400, 0), Pt(nMOVE, 5, 300)}, 200},
      {"d", {Pt(nMOVE, 300, 0), Curve(100, 100, 100, 400, 300, 500), Pt(nLINE, 500, 500)}, 150},
      {"e", {Pt(nMOVE, 300, 0), Pt(nOFF, 100, 250), Pt(nLINE, 300, 500), Pt(nLINE, 500, 250)}, 200},
      {"f", {Pt(nMOVE, 100, 0), Pt(nOFF, 300, 250), Pt(nLINE, 100, 500), Pt(nLINE, 50, 250)}, 50},
      {"g", {Pt(nMOVE, 50, 0), Pt(nOFF, 400, 200), Pt(nLINE, 400, 400)}, 50},
      {"h", {Pt(nMOVE, 400, 0), Pt(nLINE, 400, 400), Pt(nMOVE, 60, 0), Pt(nOFF, 300, 200), Pt(nLINE, 300, 400)}, 60},
      {"i",
       {Pt(nMOVE, 5, 0), Pt(nMOVE, 6, 0), Pt(nMOVE, 80, 0), Curve(300, 100, 300, 300, 200, 400), Pt(nLINE, 150, 200)},
       80},
      {"j", {Pt(nMOVE, 300, 0), Curve(200, 0, 120, 100, 120, 200), Pt(nLINE, 300, 400)}, 120},
      {"k", {Pt(nMOVE, 300, 0), Curve(300, 100, 100, 400, 300, 500), Pt(nLINE, 500, 500)}, 211},
  };
  std::string names, expected;
  for (const Case& c : cases) {
    names += (names.empty() ? "" : ",") + std::string(c.name);
    expected += std::string(c.name) + ":" + std::to_string(c.bearing) + " ";
  }
  TempDir dir;
  const std::string source = dir / "bearings.otf";
  ASSERT_EQ(MakeBoxFont(source, "Bearing Test", names), "");
  auto draw = [&](FONT* font) {
    for (int i = 0; i < font->GlyphCount(); ++i) {
      GLYPH* g = font->GetGlyph(i);
      for (const Case& c : cases)
        if (g && g->name && std::strcmp(g->name, c.name) == 0) {
          g->ClearNodes();
          for (const NODE& n : c.nodes) Add(*g, n);
        }
    }
  };
  const std::string out = dir / "out.otf";
  ASSERT_EQ(Recompile(source, out, draw), "");
  const std::string bearings =
      "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
      "print(''.join('%s:%d ' % (g, f['hmtx'][g][1]) for g in f.getGlyphOrder() if g != '.notdef'))";
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c", bearings, out}), expected + "\n");
}

}  // namespace
