// The font units of stored tables scaled in place, checked by fontTools:
// every value of a field in font units must be the source's scaled and
// rounded as the model rounds, every other value (device corrections,
// contour points, classes, percentages) must be as it was. The tables are
// DejaVu Sans' own (GPOS, GDEF, MATH, cvt) and those fontTools compiles
// from a feature file that uses every positioning lookup kind, shared
// anchors and an extension lookup, with a kern and a VORG table.
#include "model/font/stored_table_units.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_contents.h"
#include "support/system_fonts.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

// Builds small.ttf in the folder and writes the raw bytes of the tables
// named on the command line of small.ttf (or of DejaVu Sans for the
// tables given as "dejavu:TAG") as TAG.bin.
const char* const kWriteTables = R"(
import sys, os
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0
folder = sys.argv[1]
names = ['.notdef', 'A', 'B', 'C', 'V', 'W', 'acute', 'grave', 'f_i']
fb = FontBuilder(2048, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x41: 'A', 0x42: 'B', 0x43: 'C', 0x56: 'V', 0x57: 'W', 0x301: 'acute', 0x300: 'grave'})
pen = TTGlyphPen(None)
pen.moveTo((0, 0)); pen.lineTo((0, 700)); pen.lineTo((500, 700)); pen.closePath()
box = pen.glyph()
fb.setupGlyf({n: box for n in names})
fb.setupHorizontalMetrics({n: (1000, 0) for n in names})
fb.setupHorizontalHeader(ascent=1900, descent=-500)
fb.setupOS2()
fb.setupPost()
fb.setupNameTable({'familyName': 'Units', 'styleName': 'Regular'})
addOpenTypeFeaturesFromString(fb.font, '''
languagesystem DFLT dflt;
markClass [acute grave] <anchor 101 503> @TOP;
@L = [A B];
@R = [V W];
lookup EXT useExtension { pos C V -25; } EXT;
feature test {
  pos A 31;
  pos [B C] <11 -21 33 45 <device 11 1> <device NULL> <device 12 -1> <device NULL>>;
  pos A V -81;
  pos @L @R -41;
  pos cursive A <anchor 3 207> <anchor 505 207>;
  pos base [A B] <anchor 251 707> mark @TOP;
  pos base C <anchor 251 707 contourpoint 2> mark @TOP;
  pos ligature f_i <anchor 103 709> mark @TOP ligComponent <anchor 407 709> mark @TOP;
  pos mark acute <anchor 103 903> mark @TOP;
  lookup EXT;
} test;
table GDEF { LigatureCaretByPos f_i 301; } GDEF;
table BASE {
  HorizAxis.BaseTagList ideo romn;
  HorizAxis.BaseScriptList latn romn -121 0, DFLT romn -121 0;
} BASE;
''')
kern = newTable('kern'); kern.version = 0
sub = KernTable_format_0(); sub.version = 0; sub.coverage = 1; sub.format = 0
sub.kernTable = {('A', 'V'): -83, ('V', 'A'): -77, ('W', 'B'): 15}
kern.kernTables = [sub]
fb.font['kern'] = kern
vorg = newTable('VORG'); vorg.majorVersion = 1; vorg.minorVersion = 0
vorg.defaultVertOriginY = 1801; vorg.VOriginRecords = {'A': 1777, 'acute': 1003}
fb.font['VORG'] = vorg
fb.save(os.path.join(folder, 'small.ttf'))
small = TTFont(os.path.join(folder, 'small.ttf'))
dejavu = TTFont(sys.argv[2])
for arg in sys.argv[3:]:
    font, tag = (dejavu, arg[7:]) if arg.startswith('dejavu:') else (small, arg)
    open(os.path.join(folder, tag.strip() + '.bin'), 'wb').write(font.reader[tag])
)";

// Compares TAG.bin with TAG.scaled (scaled by 1000/2048) for each tag on
// the command line,
// decompiled in the font they come from; prints the fields that differ
// from what they should be, and "ok" when none does.
const char* const kCompare = R"(
import sys, os, math, array
from fontTools.ttLib import TTFont, newTable
folder, ratio = sys.argv[1], 1000 / 2048  # the test's ratio
UNITS = {'XPlacement', 'YPlacement', 'XAdvance', 'YAdvance', 'XCoordinate', 'YCoordinate', 'Coordinate', 'Value',
         'DelimitedSubFormulaMinHeight', 'DisplayOperatorMinHeight', 'MinConnectorOverlap', 'StartConnectorLength',
         'EndConnectorLength', 'FullAdvance', 'AdvanceMeasurement', 'kernTable', 'defaultVertOriginY',
         'VOriginRecords', 'values'}
def scaled(v, low, high):
    return max(low, min(high, math.ceil(v * ratio - 0.5)))
bad = []
def compare(a, b, path, units):
    if isinstance(a, bool) or a is None or isinstance(a, str):
        if a != b: bad.append(path)
    elif isinstance(a, int):
        want = scaled(a, -32768, 65535 if a >= 0 and 'Connector' in path else 32767) if units else a
        if b != want: bad.append('%s: %r -> %r, not %r' % (path, a, b, want))
    elif isinstance(a, (list, tuple, array.array)):
        if len(a) != len(b): bad.append(path + ' length')
        for i, (x, y) in enumerate(zip(a, b)): compare(x, y, '%s[%d]' % (path, i), units)
    elif isinstance(a, dict):
        if a.keys() != b.keys(): bad.append(path + ' keys')
        for k in a: compare(a[k], b[k], '%s[%r]' % (path, k), units)
    elif hasattr(a, '__dict__'):
        for k, v in vars(a).items():
            if not k.startswith('_') and k not in ('reader', 'font'):
                compare(v, getattr(b, k, None), path + '.' + k, k in UNITS)
    elif a != b:
        bad.append(path)
def table(tag, data, font):
    t = newTable(tag)
    t.decompile(data, font)
    if hasattr(t, 'ensureDecompiled'): t.ensureDecompiled(recurse=True)
    return t
small, dejavu = TTFont(os.path.join(folder, 'small.ttf')), TTFont(os.environ['DEJAVU'])
for arg in sys.argv[2:]:
    font = small
    if arg.startswith('dejavu:'):
        font, arg = dejavu, arg[7:]
    read = lambda ext: open(os.path.join(folder, arg.strip() + ext), 'rb').read()
    compare(table(arg, read('.bin'), font), table(arg, read('.scaled'), font), arg, arg.strip() == 'cvt')
print('\n'.join(bad[:20]) if bad else 'ok')
)";

TEST(StoredTableUnits, EveryValueInFontUnitsIsScaledOnceAndNothingElse) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << "no DejaVu Sans";
  TempDir dir;
  const std::vector<std::string> tags = {"GPOS",        "GDEF",        "BASE",        "kern",       "VORG",
                                         "dejavu:GPOS", "dejavu:GDEF", "dejavu:MATH", "dejavu:cvt "};
  std::vector<std::string> args = {"/usr/bin/python3", "-c", kWriteTables, dir.path().string(), kDejaVuSansFile};
  args.insert(args.end(), tags.begin(), tags.end());
  std::string log;
  ASSERT_EQ(RunStatus(args, &log), 0) << log;
  const double ratio = 1000.0 / 2048.0;
  for (const std::string& tag : tags) {
    const std::string file = tag.substr(tag.rfind(':') == std::string::npos ? 0 : tag.rfind(':') + 1);
    const std::string stem = file.substr(0, file.find(' '));
    std::vector<uint8_t> bytes = ReadBytes(dir / (stem + ".bin"));
    ASSERT_FALSE(bytes.empty()) << tag;
    const uint32_t fileTag = uint32_t(uint8_t(file[0])) << 24 | uint32_t(uint8_t(file[1])) << 16 |
                             uint32_t(uint8_t(file[2])) << 8 | uint32_t(uint8_t(file[3]));
    EXPECT_EQ(ScaleStoredTableUnits(fileTag, bytes.data(), uint32_t(bytes.size()), ratio), StoredUnits::kScaled) << tag;
    WriteBytes(dir / (stem + ".scaled"), bytes);
  }
  setenv("DEJAVU", kDejaVuSansFile, 1);
  std::vector<std::string> compare = {"/usr/bin/python3", "-c", kCompare, dir.path().string()};
  compare.insert(compare.end(), tags.begin(), tags.end());
  EXPECT_EQ(RunCapture(compare), "ok\n");
}

TEST(StoredTableUnits, TablesOfUnitsThatCannotBeScaledAreToldApart) {
  uint8_t colr1[] = {0, 1, 0, 0}, colr0[] = {0, 0, 0, 0}, name[] = {0, 0, 0, 0};
  auto tag = [](const char* t) {
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
           uint32_t(uint8_t(t[3]));
  };
  EXPECT_EQ(ScaleStoredTableUnits(tag("kerx"), name, 4, 0.5), StoredUnits::kUnscalable);
  EXPECT_EQ(ScaleStoredTableUnits(tag("COLR"), colr1, 4, 0.5), StoredUnits::kUnscalable);
  EXPECT_EQ(ScaleStoredTableUnits(tag("COLR"), colr0, 4, 0.5), StoredUnits::kNone);
  EXPECT_EQ(ScaleStoredTableUnits(tag("name"), name, 4, 0.5), StoredUnits::kNone);
  // A kern table whose subtable is a state table (Apple's format 1).
  uint8_t kern1[] = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 8, 0, 1, 0, 0};
  EXPECT_EQ(ScaleStoredTableUnits(tag("kern"), kern1, sizeof kern1, 0.5), StoredUnits::kUnscalable);
}

TEST(StoredTableUnits, InstructionsTakingFontUnitsAreFoundPastPushedData) {
  const struct {
    std::vector<uint8_t> code;
    bool takes;
  } cases[] = {
      {{0xB1, 0x00, 0x10, 0x70}, true},         // PUSHB[1] 0 16, WCVTF
      {{0xB0, 0x40, 0x1F}, true},               // PUSHB[0] 64, SSW
      {{0x40, 0x02, 0x70, 0x1F, 0x21}, false},  // NPUSHB 2 with those bytes as data, POP
      {{0xB8, 0x00, 0x70, 0x44}, false},        // PUSHW[0] 0x0070, WCVTP
      {{0x41, 0x01, 0x00, 0x1F, 0x2B}, false},  // NPUSHW 1 word, CALL
      {{0x40, 0x05, 0x70}, false},              // data cut short
  };
  for (const auto& c : cases)
    EXPECT_EQ(InstructionsTakeFontUnits(c.code.data(), uint32_t(c.code.size())), c.takes)
        << testing::PrintToString(c.code);
}

}  // namespace
