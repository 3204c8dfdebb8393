/*
 * Runs hb-shape as a separate program and compares its printed output, either with what FreeType
 * reads from the same font or with its output for a second font. HarfBuzzReadingDifference
 * collects mapped characters and their glyph indices, shapes them in one run, and matches the
 * parsed entries to the indices by position. The results are messages, with an empty string
 * meaning that no difference was found.
 */
#include "support/harfbuzz_reading.h"

#include <cstdio>
#include <vector>

#include "support/freetype_font.h"
#include "support/test_files.h"

namespace {

constexpr const char* kHbShape = "/usr/bin/hb-shape";

// The entries "name<x,y,w,h>" of one hb-shape line, split at the "|" that
// ends each box (a glyph name may hold "|" itself).
std::vector<std::pair<std::string, bool>> ShapedGlyphs(const std::string& line) {
  std::vector<std::pair<std::string, bool>> out;
  size_t at = line.find('[');
  if (at == std::string::npos) return out;
  ++at;
  while (at < line.size()) {
    // In "[a|b<1,2,3,4>|c<0,0,0,0>]" the first ">|" follows the 4, so the name a|b stays whole;
    // the last entry ends in ">]" instead. The result is a|b with a box and c without one.
    size_t close = line.find(">|", at);
    if (close == std::string::npos) close = line.rfind(">]");
    if (close == std::string::npos || close < at) break;
    const size_t open = line.rfind('<', close);
    if (open == std::string::npos || open < at) break;
    int x = 0, y = 0, w = 0, h = 0;
    // Numbers that cannot be read stay 0, which counts as no box.
    std::sscanf(line.c_str() + open, "<%d,%d,%d,%d>", &x, &y, &w, &h);
    out.emplace_back(line.substr(at, open - at), w != 0 || h != 0);
    at = close + 2;
  }
  return out;
}

}  // namespace

bool HarfBuzzShapeInstalled() { return access(kHbShape, X_OK) == 0; }

std::string HarfBuzzReadingDifference(const std::string& path, int limit) {
  if (!HarfBuzzShapeInstalled()) return "hb-shape is not installed";
  FreeTypeFont font(path);
  if (!font.ok()) return "FreeType cannot open " + path;
  FT_Face face = font.face();
  // A font without a Unicode charmap has nothing to compare and gives the empty result.
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return "";
  std::string codes;
  std::vector<FT_UInt> gids;
  FT_UInt gid = 0;
  for (FT_ULong code = FT_Get_First_Char(face, &gid); gid != 0 && int(gids.size()) < limit;
       code = FT_Get_Next_Char(face, code, &gid)) {
    char text[16];
    std::snprintf(text, sizeof text, "%sU+%04lX", codes.empty() ? "" : ",", code);
    codes += text;
    gids.push_back(gid);
  }
  if (gids.empty()) return "";
  // The fallback shaper maps each character to its glyph and substitutes
  // nothing: one glyph per character, in order.
  const std::vector<std::string> args{
      kHbShape, "--shapers=fallback", "--show-extents", "--no-positions", "--no-clusters", "--unicodes=" + codes, path};
  const std::vector<std::pair<std::string, bool>> shaped = ShapedGlyphs(RunCapture(args));
  // The loop below pairs entries by index, so the counts must agree first; this also catches a run
  // that printed nothing.
  if (shaped.size() != gids.size())
    return "hb-shape gave " + std::to_string(shaped.size()) + " glyphs for " + std::to_string(gids.size()) +
           " characters";
  const bool named = FT_HAS_GLYPH_NAMES(face);
  for (size_t i = 0; i < gids.size(); ++i) {
    // Without glyph names the "gid" form only labels the box message, as the name check is
    // skipped.
    const std::string name = named ? font.Name(int(gids[i])) : "gid" + std::to_string(gids[i]);
    if (named && shaped[i].first != name)
      return "glyph " + std::to_string(gids[i]) + " is '" + shaped[i].first + "' to HarfBuzz, '" + name +
             "' to FreeType";
    // A space loads but has no points, so it must have an empty box in hb-shape's output too.
    const bool outline = FT_Load_Glyph(face, gids[i], FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0 &&
                         face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points > 0;
    if (outline != shaped[i].second)
      return "glyph " + name +
             (outline ? " has no box to HarfBuzz but an outline to FreeType"
                      : " has a box to HarfBuzz but no outline to FreeType");
  }
  return "";
}

std::string HarfBuzzShapingDifference(const std::string& source, const std::string& written,
                                      const std::vector<std::string>& texts) {
  if (!HarfBuzzShapeInstalled()) return "hb-shape is not installed";
  for (const std::string& text : texts) {
    const std::string a = RunCapture({kHbShape, "--no-glyph-names", source, text});
    const std::string b = RunCapture({kHbShape, "--no-glyph-names", written, text});
    // An empty first line is a difference as well, otherwise two failed runs would pass as equal.
    if (a.empty() || a != b) return text + ": " + a + " / " + b;
  }
  return "";
}
