// Fonts of the Debian font packages opened and generated again with the
// command line, with no edit, on the routes a type designer takes (.ttf and
// .otf to themselves and to each other, and through .kzd): the written font
// must hold what the source held. tools/check_fonts.py compares the two
// (fontTools reads both, ots-sanitize checks the output, HarfBuzz shapes
// both); `make check-fonts` runs the same comparison over every installed
// font.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "test_paths.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

// Runs a program and returns its exit status, with what it printed (both
// streams) in `out`.
int RunRouteProgram(const std::vector<std::string>& args, std::string* out) {
  char pattern[] = "/tmp/vxrouteXXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, 1);
  posix_spawn_file_actions_adddup2(&actions, fd, 2);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  close(fd);
  out->clear();
  if (FILE* f = std::fopen(pattern, "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
    std::fclose(f);
  }
  unlink(pattern);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// tools/check_fonts.py --serve, started once for all the cases of this
// process: Python's start-up and fontTools' import are paid once, and a
// source compared again is read once.
class Comparer {
 public:
  ~Comparer() {
    if (to_ >= 0) close(to_);
    if (from_) std::fclose(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  // The findings, one a line; false when the comparison failed (the
  // traceback is in `out`) or the comparer is gone.
  bool Compare(const std::string& source, const std::string& written, std::string* out) {
    out->clear();
    if (pid_ < 0 && !Start()) return false;
    if (!from_) return false;
    const std::string request = source + "\t" + written + "\n";
    // A socket, so that a comparer that died is an error here, not SIGPIPE.
    for (size_t sent = 0; sent < request.size();) {
      const ssize_t n = send(to_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    char line[4096];
    while (std::fgets(line, sizeof line, from_)) {
      if (line[0] == '\x1e') return line[1] == '0';
      out->append(line);
    }
    return false;
  }

 private:
  bool Start() {
    int in[2], back[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) return false;
    if (pipe2(back, O_CLOEXEC) != 0) {
      close(in[0]);
      close(in[1]);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[1], 0);
    posix_spawn_file_actions_adddup2(&actions, back[1], 1);
    posix_spawn_file_actions_adddup2(&actions, back[1], 2);
    const std::string tool = std::string(VX_FIXTURES_DIR) + "/../../tools/check_fonts.py";
    std::vector<std::string> args = {"/usr/bin/python3", tool, "--serve"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // What the comparer measured of a source is kept in the build folder,
    // so that the other processes of this suite (and later runs) comparing
    // the same source read it instead of measuring it again.
    std::string cache = "VX_CHECK_FONTS_CACHE=" VX_BINARY_DIR "/check_fonts_cache";
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "VX_CHECK_FONTS_CACHE=", 21) != 0) env.push_back(*e);
    env.push_back(cache.data());
    env.push_back(nullptr);
    pid_t pid;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(in[1]);
    close(back[1]);
    if (!started) {
      close(in[0]);
      close(back[0]);
      return false;
    }
    pid_ = pid;
    to_ = in[0];
    from_ = fdopen(back[0], "r");
    return from_ != nullptr;
  }

  pid_t pid_ = -1;
  int to_ = -1;
  FILE* from_ = nullptr;
};

Comparer& TheComparer() {
  static Comparer comparer;
  return comparer;
}

struct RouteCase {
  const char* source;               // a file of the font packages
  std::vector<const char*> steps;   // the extensions written, in turn
  std::vector<const char*> absent;  // texts the comparison must not report
};

// Each case stands for a way a font lost data: codes from glyph names that
// overrode the cmap (Andika's "a" beside "a.SngStory" at U+0061), renamed
// standard glyph names (".null", "macron", "Delta"), the hhea metrics and
// the revision replaced, the MATH table dropped, a kern table added where
// GPOS kerns, a composite with a rotated component written empty (Noto Sans
// "RotatedQ" and those built on it), and codes added from names on the way
// through .kzd.
const RouteCase kRouteCases[] = {
    {"/usr/share/fonts/truetype/andika/Andika-Regular.ttf", {".otf"}, {"convert", "ots", "cmap", "names:"}},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
     {".ttf"},
     {"ots", "names:", "cmap", "vmetrics", "fontRevision", "tables:"}},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", {".kzd", ".ttf"}, {"ots", "names:", "cmap", "vmetrics"}},
    // Composites of composites keep their composite components, and every
    // component its flags, so hinted rendering stays the same.
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", {".ttf"}, {"ots", "names:", "outline", "hinting"}},
    {"/usr/share/fonts/truetype/crosextra/Caladea-Regular.ttf", {".ttf"}, {"ots", "names:", "outline", "hinting"}},
    // A font whose programs (prep, fpgm, cvt) hint glyphs that have no
    // instructions of their own keeps them, and is not autohinted; its
    // glyphs keep boxes wider than their points, which place them.
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf", {".ttf"}, {"ots", "names:", "outline", "hinting"}},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf", {".kzd", ".ttf"}, {"ots", "names:", "hinting"}},
    // A font whose glyphs have no names in the file gets none written.
    {"/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf", {".kzd", ".ttf"}, {"ots", "names:", "cmap"}},
    // The cmap read from the font stays the whole cmap through .kzd: no
    // private-use codes from names ("Acute" -> U+F6C9).
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", {".kzd", ".otf"}, {"convert", "ots", "cmap"}},
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", {".ttf"}, {"ots", "names:", "kern", "outline"}},
    {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
     {".ttf"},
     {"ots", "names:", "vmetrics", "fontRevision"}},
    // Overlapping and nested contours keep their directions (the outlined
    // stars of DejaVu Sans Bold, the two f of EB Garamond's "f_f.short").
    // DejaVu Sans Bold's OS/2 table of version 1 also stays version 1, and
    // its typographic names (IDs 16 and 17, equal to the family and style)
    // stay.
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
     {".otf"},
     {"convert", "ots", "names:", "outline", "cmap", "fields", "name records"}},
    {"/usr/share/fonts/opentype/ebgaramond/EBGaramond08-Italic.otf", {".ttf"}, {"ots", "names:", "outline"}},
    // Subfamily names in other languages than English; the Mac-compatible
    // full name (ID 18) on the Mac platform.
    {"/usr/share/fonts/opentype/freefont/FreeSans.otf", {".otf"}, {"convert", "ots", "name records"}},
    // The condensed bit of head.macStyle stays in .otf.
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf", {".otf"}, {"convert", "ots", "fields"}},
    {"/usr/share/fonts/opentype/ebgaramond/EBGaramond08-Italic.otf", {".otf"}, {"convert", "ots", "name records"}},
    // A vertical header's descender below the centre line stays negative.
    {"/usr/share/fonts/truetype/noto/NotoSansMongolian-Regular.ttf", {".ttf"}, {"ots", "vmetrics", "names:"}},
    // A CFF font gets vertical metrics too; the context length of compiled
    // layout tables is counted; the font's own subfamily name ("Initials")
    // replaces the one the compiler makes from the style.
    {"/usr/share/fonts/truetype/noto/NotoSansMongolian-Regular.ttf",
     {".otf"},
     {"convert", "ots", "vmetrics", "tables:", "fields"}},
    {"/usr/share/fonts/opentype/urw-base35/P052-Roman.otf", {".otf"}, {"convert", "ots", "fields", "tables:"}},
    // A CFF font's grid-fitting ranges (gasp) stay in either format.
    {"/usr/share/fonts/opentype/urw-base35/D050000L.otf", {".ttf"}, {"convert", "ots", "tables:"}},
    {"/usr/share/fonts/opentype/linux-libertine/LinLibertine_I.otf", {".otf"}, {"convert", "ots", "name records"}},
    // Two codes of one glyph whose name spells one of them (Cantarell's
    // U+2000 and U+2002 on "uni2002"), and a name whose standard code another
    // glyph holds ("Gcedilla" beside "Gcommaaccent" at U+0122 in TeX Gyre).
    {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", {".otf"}, {"convert", "ots", "cmap", "names:"}},
    // The REGULAR bit of fsSelection on a weight other than regular stays.
    {"/usr/share/fonts/opentype/cantarell/Cantarell-Light.otf", {".otf"}, {"convert", "ots", "fields"}},
    {"/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyretermes-regular.otf",
     {".kzd", ".otf"},
     {"convert", "ots", "cmap", "names:"}},
    // A Mac name record with characters past ASCII (the trademark sign of
    // the description) keeps them.
    {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", {".otf"}, {"convert", "ots", "name records"}},
    // A glyph really named "null" (beside ".null") keeps its name.
    {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", {".otf"}, {"convert", "ots", "null→"}},
    {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", {".ttf"}, {"ots", "names:", "cmap", "shaping"}},
    // Names the font gives that look made by index ("_670") stay; only
    // glyphs it left unnamed take names from the layout.
    {"/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf", {".ttf"}, {"ots", "names:", "shaping"}},
    // Duplicate CFF glyph names keep their glyphs, named as fontTools names
    // them ("name#1"); fractional coordinates are rounded once, not
    // accumulated.
    {"/usr/share/fonts/opentype/linux-libertine/LinLibertine_RI.otf",
     {".otf"},
     {"ots", "glyph count", "kern", "names:"}},
    {"/usr/share/fonts/opentype/linux-libertine/LinLibertine_RI.otf", {".kzd", ".otf"}, {"ots", "names:"}},
    {"/usr/share/fonts/opentype/linux-libertine/LinBiolinum_R.otf", {".otf"}, {"ots", "names:", "outline"}},
    // Points and stem hints with fractions keep them in CFF (straight and
    // through .kzd); hmtx bearings sit on the glyphs' exact xMin, and on the
    // xMin of the TrueType points (off-curve ones included) in .ttf.
    {"/usr/share/fonts/opentype/linux-libertine/LinBiolinum_RB.otf",
     {".otf"},
     {"convert", "ots", "outline", "fractions", "stems", "hmtx"}},
    {"/usr/share/fonts/opentype/linux-libertine/LinBiolinum_RB.otf",
     {".kzd", ".otf"},
     {"convert", "ots", "fractions", "stems"}},
    {"/usr/share/fonts/opentype/linux-libertine/LinBiolinum_RB.otf", {".ttf"}, {"convert", "ots", "hmtx"}},
    // Type 1 fonts hold no codes, only glyph names: the names give the cmap
    // (standard names, a symbol font, dingbats named a1..a191), also through
    // .kzd, and with a stand-in name in the compiler's glyph order file.
    {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", {".otf"}, {"convert", "ots", "cmap", "names:"}},
    {"/usr/share/fonts/type1/urw-base35/NimbusRoman-BoldItalic.t1", {".otf"}, {"convert", "ots", "cmap", "names:"}},
    {"/usr/share/fonts/type1/urw-base35/C059-Roman.t1", {".otf"}, {"convert", "ots", "cmap", "names:"}},
    {"/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.t1", {".otf"}, {"convert", "ots", "cmap", "names:"}},
    {"/usr/share/fonts/type1/urw-base35/D050000L.t1", {".otf"}, {"convert", "ots", "cmap", "names:"}},
    {"/usr/share/fonts/type1/urw-base35/URWGothic-Book.t1", {".kzd", ".otf"}, {"convert", "ots", "cmap", "names:"}},
    {"/usr/share/fonts/X11/Type1/P052-Italic.pfb", {".otf"}, {"convert", "ots", "cmap", "names:"}},
    {"/usr/share/fonts/X11/Type1/lmdunh10.pfb", {".otf"}, {"convert", "ots", "cmap", "names:"}},
    // A font without a "space" gets none added, nor U+0020 mapped.
    {"/usr/share/fonts/truetype/noto/NotoSansTamilSupplement-Regular.ttf",
     {".otf"},
     {"convert", "ots", "cmap", "glyph count", "names:"}},
};

class FontRoutes : public testing::TestWithParam<RouteCase> {};

TEST_P(FontRoutes, WrittenFontHoldsWhatTheSourceHeld) {
  const RouteCase& c = GetParam();
  if (!fs::exists(c.source)) GTEST_SKIP() << "not installed: " << c.source;
  char pattern[] = "/tmp/vxroutesXXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  const fs::path dir = pattern;
  std::string current = c.source, text;
  const std::string base = fs::path(c.source).stem().string();
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const std::string out = (dir / (base + "." + std::to_string(i) + c.steps[i])).string();
    ASSERT_EQ(RunRouteProgram({VX_VELTRAX_BIN, "convert", current, out}, &text), 0) << current << " -> " << out << "\n"
                                                                                    << text;
    current = out;
  }
  ASSERT_TRUE(TheComparer().Compare(c.source, current, &text)) << text;
  for (const char* what : c.absent) EXPECT_EQ(text.find(what), std::string::npos) << what << " in:\n" << text;
  // On every route HarfBuzz names and draws the glyphs it named and drew in
  // the source.
  EXPECT_EQ(text.find("harfbuzz:"), std::string::npos) << text;
  fs::remove_all(dir);
}

// The vertical header's typographic values read from a font (ascender,
// descender, line gap) come back on every route; only a font without them
// gets the centred half-em values.
TEST(FontRoutesVertical, TheVerticalHeaderKeepsItsTypographicValues) {
  char pattern[] = "/tmp/vxroutesXXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  const fs::path dir = pattern;
  const std::string source = (dir / "vertical.ttf").string();
  const std::string make =
      "import sys\nfrom fontTools.fontBuilder import FontBuilder\nfrom fontTools.pens.ttGlyphPen import TTGlyphPen\n"
      "names = ['.notdef', 'A']\nfb = FontBuilder(1000, isTTF=True)\nfb.setupGlyphOrder(names)\n"
      "fb.setupCharacterMap({65: 'A'})\npen = TTGlyphPen(None)\npen.moveTo((100, 0))\npen.lineTo((100, 700))\n"
      "pen.lineTo((500, 700))\npen.closePath()\ng = pen.glyph()\nfb.setupGlyf({'.notdef': g, 'A': g})\n"
      "fb.setupHorizontalMetrics({n: (600, 100) for n in names})\nfb.setupHorizontalHeader(ascent=800, "
      "descent=-200)\nfb.setupVerticalMetrics({n: (1000, 150) for n in names})\n"
      "fb.setupVerticalHeader(ascent=846, descent=-140, lineGap=12)\n"
      "fb.setupNameTable({'familyName': 'Vertical', 'styleName': 'Regular'})\nfb.setupOS2()\nfb.setupPost()\n"
      "fb.save(sys.argv[1])";
  std::string text;
  ASSERT_EQ(RunRouteProgram({"/usr/bin/python3", "-c", make, source}, &text), 0) << text;
  const std::vector<std::vector<const char*>> routes = {{".ttf"}, {".otf"}, {".kzd", ".ttf"}, {".kzd", ".otf"}};
  for (const auto& steps : routes) {
    std::string current = source;
    for (size_t i = 0; i < steps.size(); ++i) {
      const std::string out = (dir / ("v" + std::to_string(i) + steps[i])).string();
      ASSERT_EQ(RunRouteProgram({VX_VELTRAX_BIN, "convert", current, out}, &text), 0) << text;
      current = out;
    }
    const std::string read =
        "import sys\nfrom fontTools.ttLib import TTFont\nv = TTFont(sys.argv[1])['vhea']\n"
        "print(v.ascent, v.descent, v.lineGap)";
    ASSERT_EQ(RunRouteProgram({"/usr/bin/python3", "-c", read, current}, &text), 0) << text;
    EXPECT_EQ(text, "846 -140 12\n") << steps.back() << " after " << steps.size() << " steps";
  }
  fs::remove_all(dir);
}

std::string RouteCaseName(const testing::TestParamInfo<RouteCase>& info) {
  std::string name = fs::path(info.param.source).stem().string();
  for (const char* step : info.param.steps) name += std::string("_to_") + (step + 1);
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Packages, FontRoutes, testing::ValuesIn(kRouteCases), RouteCaseName);

}  // namespace
