// The cmap of an OpenType font the compiler builds: the glyphs' own Unicode
// values decide it, whatever their names spell, and a name gives a code
// only to a glyph without values (a Type 1 font's glyphs). fontTools reads
// the result and ots-sanitize checks it.
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/fontlist/open_font_list.h"
#include "formats/otf/otf_generate.h"
#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "model/encoding/name_table.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/font/name_codes.h"
#include "model/glyph/glyph.h"
#include "platform/data_dir.h"
#include "support/harfbuzz_reading.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// A small CFF font whose names and codes disagree: "uni0042" holds U+0043,
// "uniD800" (a surrogate, no character) holds nothing, "A" holds U+0041 and
// U+0391, "null" and "null.alt" are plain names holding nothing.
std::string MakeCodesFont(const std::string& path) {
  const std::string script = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
order = ['.notdef', 'uni0042', 'uniD800', 'A', 'a', 'null', 'null.alt']
def box(w):
    p = T2CharStringPen(600, None)
    p.moveTo((50, 0)); p.lineTo((50, 500)); p.lineTo((w, 500)); p.lineTo((w, 0)); p.closePath()
    return p.getCharString()
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(order)
fb.setupCharacterMap({0x43: 'uni0042', 0x41: 'A', 0x391: 'A', 0x61: 'a'})
fb.setupCFF('CodesTest-Regular', {'FullName': 'Codes Test'}, {g: box(100 + 50 * i) for i, g in enumerate(order)}, {})
fb.setupHorizontalMetrics({g: (600, 50) for g in order})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Codes Test', 'styleName': 'Regular'})
fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.save(sys.argv[1])
)";
  return RunCapture({"/usr/bin/python3", "-c", script, path}, true);
}

// "U+XXXX name" lines of the font's best cmap, then the glyph order.
std::string CmapAndOrder(const std::string& font) {
  return RunCapture({"/usr/bin/python3", "-c",
                     "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                     "for c, g in sorted(f.getBestCmap().items()): print('U+%04X %s' % (c, g))\n"
                     "print(' '.join(f.getGlyphOrder()))",
                     font});
}

struct CmapCase {
  const char* what;
  bool fromNames;  // the font's values dropped, as a Type 1 font has none
  const char* cmap;
};

// Through its own values the font keeps its cmap as read; without them the
// names give the codes (the Adobe Glyph List, uniXXXX), but never a
// surrogate and never a plain name like "null".
const CmapCase kCmapCases[] = {
    {"own values", false, "U+0041 A\nU+0043 uni0042\nU+0061 a\nU+0391 A\n"},
    {"names", true, "U+0041 A\nU+0042 uni0042\nU+0061 a\n"},
};

class OtfCmap : public testing::TestWithParam<CmapCase> {};

TEST_P(OtfCmap, CodesComeFromTheGlyphsBeforeTheirNames) {
  if (!fs::exists("/usr/libexec/afdko/makeotfexe")) GTEST_SKIP() << "no AFDKO";
  ENCODINGLIBRARY::LoadFromFolders({(vx::ApplicationDataDir() / "Encoding").string()});
  NAMETABLE names;
  ASSERT_TRUE(names.Load((vx::ApplicationDataDir() / "Mapping" / "STANDARD.NAM").c_str()));
  NAMETABLE::global = &names;
  struct Restore {
    ~Restore() { NAMETABLE::global = nullptr; }
  } restore;
  TempDir dir;
  const std::string source = dir / "CodesTest.otf", out = dir / "out.otf";
  ASSERT_EQ(MakeCodesFont(source), "");
  OPENFONTLIST list;
  list.interactive = 0;
  ASSERT_EQ(list.OpenFont(source.c_str(), nullptr, -1), 0) << list.failureDetail;
  FONT* font = list.GetFont(0);
  ASSERT_NE(font, nullptr);
  if (GetParam().fromNames) {
    font->ttInfo.head_flags &= ~kTTCmapRead;
    for (int i = 0; i < font->GlyphCount(); ++i) font->GetGlyph(i)->ResetUnicodes();
  }
  OPTIONS preferences;
  EXPORTOPTIONS options;
  LoadOpenTypeExportOptions(font, preferences, &options);
  OTFGENERATION job;
  job.options = &options;
  job.preferences = &preferences;
  job.unicodeMode = true;
  std::string why;
  ASSERT_EQ(GenerateOpenTypeFont(font, out.c_str(), job, &why), 0) << why;
  std::string report;
  EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &report), 0) << report;
  EXPECT_EQ(HarfBuzzReadingDifference(out), "");
  EXPECT_EQ(CmapAndOrder(out), std::string(GetParam().cmap) + ".notdef uni0042 uniD800 A a null null.alt\n");
  ENCODINGLIBRARY::Clear();
}

INSTANTIATE_TEST_SUITE_P(Sources, OtfCmap, testing::ValuesIn(kCmapCases),
                         [](const testing::TestParamInfo<CmapCase>& info) {
                           return std::string(info.param.fromNames ? "FromNames" : "OwnValues");
                         });

}  // namespace
