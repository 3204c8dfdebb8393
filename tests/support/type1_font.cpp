/*
 * Builds a one-master FONT from a Type 1 file and the AFM file beside it. FreeType supplies the em
 * size, the private hint values and the outlines; the AFM supplies names, font metrics, glyph
 * order, advances and kerning. One pass over the AFM adds the glyphs and collects the pairs, which
 * are set at the end, once the glyph indices are known. The result is null when either file cannot
 * be opened.
 */
#include "support/type1_font.h"

#include <ft2build.h>
#include FT_TYPE1_TABLES_H

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "base/text_utils.h"
#include "model/glyph/glyph.h"
#include "support/freetype_font.h"

std::unique_ptr<FONT> LoadType1Font(const std::string& name, int maxGlyphs) {
  const std::string base = std::string(kUrwFolder) + name;
  std::ifstream afm(base + ".afm");
  if (!afm) return nullptr;
  const FreeTypeFont ft(base + ".t1");
  if (!ft.ok()) return nullptr;
  FT_Face face = ft.face();
  auto font = std::make_unique<FONT>(1);
  FONTINFOBLOCK& info = font->info;
  info.upm = uint16_t(face->units_per_EM);
  MASTERRECORD& m = font->masters.masters[0];
  PS_PrivateRec priv;
  // On failure the hint fields keep what the FONT constructor gave them.
  if (FT_Get_PS_Font_Private(face, &priv) == 0) {
    info.blue_values_num = priv.num_blue_values;
    info.other_blues_num = priv.num_other_blues;
    // The pairing is not crossed: FreeType fills its snap widths from StemSnapH and its heights
    // from StemSnapV, and likewise standard_width from StdHW and standard_height from StdVW.
    info.stem_snap_h_num = priv.num_snap_widths;
    info.stem_snap_v_num = priv.num_snap_heights;
    for (int i = 0; i < priv.num_blue_values; ++i) m.blue_values[i] = priv.blue_values[i];
    for (int i = 0; i < priv.num_other_blues; ++i) m.other_blues[i] = priv.other_blues[i];
    for (int i = 0; i < priv.num_snap_widths; ++i) m.stem_snap_h[i] = priv.snap_widths[i];
    for (int i = 0; i < priv.num_snap_heights; ++i) m.stem_snap_v[i] = priv.snap_heights[i];
    m.blue_scale = priv.blue_scale / 65536.0;
    m.blue_shift = priv.blue_shift;
    m.blue_fuzz = priv.blue_fuzz;
    m.stem_value_h = priv.standard_width[0];
    m.stem_value_v = priv.standard_height[0];
  }

  std::map<std::string, int> indexByName;
  std::vector<std::pair<std::string, std::pair<std::string, int>>> kerning;
  std::string line;
  while (std::getline(afm, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    std::string rest;
    std::getline(words, rest);
    // Only the one separating blank goes, so values of several words keep their inner spaces.
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    if (key == "FontName")
      StrAssign(&info.font_name, rest.c_str());
    else if (key == "FullName")
      StrAssign(&info.full_name, rest.c_str());
    else if (key == "FamilyName")
      StrAssign(&info.family_name, rest.c_str());
    else if (key == "Weight")
      StrAssign(&info.weight, rest.c_str());
    else if (key == "Notice")
      StrAssign(&info.notice, rest.c_str());
    else if (key == "Version")
      StrAssign(&info.version, rest.c_str());
    else if (key == "ItalicAngle")
      info.italic_angle = std::stod(rest);
    else if (key == "UnderlinePosition")
      info.underline_position = int16_t(std::stoi(rest));
    else if (key == "UnderlineThickness")
      info.underline_thickness = int16_t(std::stoi(rest));
    else if (key == "CapHeight")
      m.cap_height = std::stoi(rest);
    else if (key == "XHeight")
      m.x_height = std::stoi(rest);
    else if (key == "C" && font->GlyphCount() < maxGlyphs) {
      // C code ; WX width ; N name ; B ...
      int width = 0;
      std::string glyphName;
      std::istringstream fields(line);
      std::string field;
      // The whole line is split again at semicolons: the field " WX 278 " gives the key WX and the
      // width 278. Fields with other keys, such as the code and the box, are passed over.
      while (std::getline(fields, field, ';')) {
        std::istringstream f(field);
        std::string k;
        f >> k;
        if (k == "WX")
          f >> width;
        else if (k == "N")
          f >> glyphName;
      }
      auto* g = new GLYPH(1);
      g->SetName(glyphName.c_str(), false);
      g->SetAdvance(0, width);
      // Without a glyph index above 0 no outline is loaded, and the glyph has just its name and
      // advance.
      if (const int gid = ft.Index(glyphName); gid > 0) ft.Load(gid, g);
      // Must come before the glyph is appended, while the count still equals the index it will
      // get: 0 for the first.
      indexByName[glyphName] = font->GlyphCount();
      *font->glyphs->GetAt(font->glyphs->count) = g;
    } else if (key == "KPX") {
      std::istringstream k(rest);
      std::string left, right;
      int value = 0;
      k >> left >> right >> value;
      // Kept by name for now, since the glyph list may not yet hold both sides.
      kerning.push_back({left, {right, value}});
    }
  }
  for (const auto& [left, pair] : kerning) {
    auto l = indexByName.find(left), r = indexByName.find(pair.first);
    // Pairs naming a glyph that was not taken, for instance one beyond maxGlyphs, are left out.
    if (l == indexByName.end() || r == indexByName.end()) continue;
    // The pair is stored in the left glyph under the right one's index: "KPX A V -70" gives A the
    // value -70 for V.
    font->GetGlyph(l->second)->SetKerningPair(r->second, pair.second, 0, false, nullptr);
  }
  return font;
}
