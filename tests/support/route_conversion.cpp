/*
 * Drives the shared font list to open a font, pass it through a native document if asked, and
 * generate the output file. Each conversion empties the list first and leaves its last opened font
 * there. Failures are added to the running test and give an empty path. The fixture loads the
 * encodings before a test and clears them with the list afterwards.
 */
#include "support/route_conversion.h"

#include <gtest/gtest.h>

#include "formats/fontlist/open_font_list.h"
#include "model/encoding/encoding.h"
#include "platform/data_dir.h"
#include "support/test_files.h"

namespace vx::test {

// The list keeps the pointer, so the preferences must live until the next reset; RouteTest resets
// it in TearDown, while prefs_ still exists.
void ResetRouteFontList(OPTIONS* preferences) {
  ResetFontList();
  TheFontList().interactive = 0;
  TheFontList().preferences = preferences;
}

std::string ConvertOnRoute(const std::string& source, const std::string& ext, const std::filesystem::path& dir,
                           OPTIONS* preferences, int* written) {
  namespace fs = std::filesystem;
  ResetRouteFontList(preferences);
  int index = -1;
  if (TheFontList().OpenFont(source.c_str(), &index, -1) != 0) {
    ADD_FAILURE() << "cannot open " << source;
    return {};
  }
  std::string target = ext;
  // With "a.otf" and ".kzd" the source goes to font.kzd, is read back, and ends as out1.otf.
  if (ext == ".kzd") {
    const std::string native = (dir / "font.kzd").string();
    if (TheFontList().GenerateFont(TheFontList().current, native.c_str(), 0, -1) != 0) {
      ADD_FAILURE() << "cannot write " << native << ": " << TheFontList().failureDetail;
      return {};
    }
    // Emptying the list here makes the final output come from what the native file holds, not from
    // the source still open.
    ResetRouteFontList(preferences);
    if (TheFontList().OpenFont(native.c_str(), &index, -1) != 0) {
      ADD_FAILURE() << "cannot open " << native;
      return {};
    }
    target = fs::path(source).extension().string();
  }
  // The number goes up before the write, so a failed write uses one up too.
  const std::string out = (dir / ("out" + std::to_string(++*written) + target)).string();
  if (TheFontList().GenerateFont(TheFontList().current, out.c_str(), 0, -1) != 0) {
    ADD_FAILURE() << "cannot write " << out << ": " << TheFontList().failureDetail;
    return {};
  }
  std::string report;
  // A .pfb is Type 1, not sfnt, so the sanitizer does not apply.
  if (target != ".pfb") {
    EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", out}, &report), 0) << out << ": " << report;
  }
  return out;
}

std::string InspectFont(const char* script, const std::string& font, const std::vector<std::string>& args) {
  // After -c, Python sees the font as sys.argv[1] and the further arguments from sys.argv[2] on.
  std::vector<std::string> command{"/usr/bin/python3", "-c", script, font};
  command.insert(command.end(), args.begin(), args.end());
  return RunCapture(command);
}

// ceil(v - 0.5) rounds halves down: an xMin of 800 is 12.5 units and prints 12.
const char* const kBearingsScript = R"(
import math, sys, freetype
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
glyphs = f.getGlyphSet()
face = freetype.Face(sys.argv[1])
# One pixel a unit: the box in 26.6 holds the extreme to a 64th of a unit.
face.set_pixel_sizes(0, f['head'].unitsPerEm)
for name in sys.argv[2:]:
    pen = BoundsPen(glyphs)
    glyphs[name].draw(pen)
    face.load_glyph(f.getGlyphID(name), freetype.FT_LOAD_NO_HINTING)
    box = face.glyph.outline.get_bbox()
    print(name, f['hmtx'][name][1], math.ceil(pen.bounds[0] - 0.5), math.ceil(box.xMin / 64 - 0.5))
)";

void RouteTest::SetUp() {
  ENCODINGLIBRARY::LoadFromFolders({(vx::ApplicationDataDir() / "Encoding").string()});
  ResetRouteFontList(&prefs_);
}

void RouteTest::TearDown() {
  ResetFontList();
  ENCODINGLIBRARY::Clear();
}

}  // namespace vx::test
