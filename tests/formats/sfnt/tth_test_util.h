// Helpers of the TrueType hinting tests: a TrueType font built with
// fontTools from model glyphs and generated programs, and FreeType's hinted
// points of its glyphs under a chosen bytecode interpreter.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/sfnt/sfnt_test_util.h"
#include "formats/sfnt/tth_hinting.h"
#include "formats/sfnt/tth_interpreter.h"
#include "formats/sfnt/tth_programs.h"
#include "geometry/contours/curve_conversion.h"
#include "geometry/hinting/font_stems.h"
#include "geometry/hinting/glyph_autohint.h"
#include "geometry/hinting/stem_finder.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/glyph/glyph.h"
#include "support/freetype_font.h"
#ifndef VX_FIXTURES_DIR
#include "test_paths.h"
#endif

namespace vx::test {

struct HintedFontGlyph {
  std::string name;
  const GLYPH* outline = nullptr;  // null: an empty glyph
  std::vector<uint8_t> program;
};

inline std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string s;
  char b[3];
  for (uint8_t v : bytes) {
    std::snprintf(b, sizeof b, "%02x", v);
    s += b;
  }
  return s;
}

// Writes the font: the glyphs' nodes become TrueType points one for one
// (off-curve nodes off-curve), with the builder's fpgm, prep, cvt and maxp
// values. Answers whether fontTools wrote it.
inline bool WriteHintedFont(const std::string& out, int upm, const std::vector<HintedFontGlyph>& glyphs,
                            const TTH_PROGRAM_BUILDER* programs) {
  std::ostringstream j;
  j << "{\"upm\": " << upm << ", \"glyphs\": [";
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const HintedFontGlyph& hg = glyphs[i];
    const GLYPH* g = hg.outline;
    j << (i ? "," : "") << "{\"name\": \"" << hg.name
      << "\", \"advance\": " << (g ? PackedX(g->GetAdvance(0, nullptr)) : 0) << ", \"program\": \"" << Hex(hg.program)
      << "\", \"contours\": [";
    bool open = false;
    for (int k = 0; g && k < g->nodeCount; ++k) {
      const NODE* n = g->GetNode(k);
      if (n->Type() == nMOVE) {
        if (open) j << "]";
        j << (k ? "," : "") << "[";
        open = true;
      } else {
        j << ",";
      }
      const int last = 0;
      j << "[" << n->X(last, 0, g->layers) << "," << n->Y(last, 0, g->layers) << "," << (n->Type() == nOFF ? 0 : 1)
        << "]";
    }
    if (open) j << "]";
    j << "]}";
  }
  j << "]";
  if (programs) {
    j << ", \"fpgm\": \"" << Hex(programs->FontProgram()) << "\", \"prep\": \"" << Hex(programs->ControlProgram())
      << "\", \"cvt\": [";
    for (size_t i = 0; i < programs->cvt.values.size(); ++i) j << (i ? "," : "") << programs->cvt.values[i];
    j << "], \"maxp\": {\"maxFunctionDefs\": " << programs->maxFunctionDefs
      << ", \"maxStackElements\": " << programs->maxStackElements
      << ", \"maxSizeOfInstructions\": " << programs->maxGlyphProgram << ", \"maxZones\": " << programs->maxZones
      << ", \"maxStorage\": " << programs->maxStorage << "}";
  }
  j << "}";
  const std::string json = out + ".json";
  std::ofstream(json) << j.str();
  std::string log;
  const int rc =
      Run({"/usr/bin/python3", std::string(VX_FIXTURES_DIR) + "/formats/sfnt/build_hinted_font.py", json, out}, &log);
  if (rc != 0) std::fprintf(stderr, "%s\n", log.c_str());
  return rc == 0;
}

// A font opened in FreeType with one bytecode interpreter version.
class HintedFace {
 public:
  HintedFace(const std::string& path, unsigned interpreterVersion) {
    if (FT_Init_FreeType(&lib_)) return;
    FT_Property_Set(lib_, "truetype", "interpreter-version", &interpreterVersion);
    if (FT_New_Face(lib_, path.c_str(), 0, &face_)) face_ = nullptr;
  }
  ~HintedFace() {
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
  }
  HintedFace(const HintedFace&) = delete;
  HintedFace& operator=(const HintedFace&) = delete;
  FT_Face face() const { return face_; }

  // Loads a glyph hinted at a size with bytecode errors reported; 0 when
  // it ran cleanly.
  int Load(int gid, int ppem, FT_Int32 target = FT_LOAD_TARGET_MONO) {
    if (!face_) return -1;
    if (FT_Set_Pixel_Sizes(face_, 0, FT_UInt(ppem))) return -2;
    return FT_Load_Glyph(face_, FT_UInt(gid), FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT | FT_LOAD_PEDANTIC | target);
  }
  // The hinted points of the glyph loaded last, 26.6.
  std::vector<FT_Vector> Points() const {
    const FT_Outline& o = face_->glyph->outline;
    return std::vector<FT_Vector>(o.points, o.points + o.n_points);
  }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

inline const char* const kLatin =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,:;!?-()[]{}/&@#%$*+=<>\"'";

// The printable ASCII glyphs of a font file as a font of TrueType outlines
// (quadratic, one point per node), hinted as the TrueType import does:
// zones from the glyphs, PostScript hints, then TrueType zones and stems.
inline std::unique_ptr<FONT> SubsetFont(const std::string& path) {
  FreeTypeFont ft(path);
  if (!ft.ok()) return nullptr;
  auto font = std::make_unique<FONT>(0);
  font->info.upm = ft.UnitsPerEm();
  font->ttInfo.Reset(ft.UnitsPerEm());
  for (const char* c = kLatin; *c; ++c) {
    const FT_UInt gid = FT_Get_Char_Index(ft.face(), FT_ULong(uint8_t(*c)));
    if (gid == 0) continue;
    auto* g = new GLYPH(1);
    if (!ft.LoadPoints(int(gid), g)) {
      delete g;
      continue;
    }
    if (g->HasCurves()) ConvertToQuadratic(g);
    g->SetAdvance(0, ft.Advance());
    g->SetName(ft.Name(int(gid)).c_str(), true);
    g->AddUnicode(uint8_t(*c));
    font->AddGlyph(g, 0);
  }
  font->AutoZones();
  int16_t pairs[STEMFINDER::kMaxZones][2];
  int zoneCount = 0;
  GetZones(*font, pairs, &zoneCount, 0);
  SHINT zones[STEMFINDER::kMaxZones];
  for (int z = 0; z < zoneCount; ++z) zones[z] = SHINT{pairs[z][0], pairs[z][1]};
  const AUTOHINTSETTINGS settings;
  for (int i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    g->BuildNodeIndex();
    AutoHint(g, 0, zones, zoneCount, 0, font->info.upm, &settings);
    g->UpdateHintReplaceFlags();
  }
  ZonesFromBlueValues(*font);
  AutoStems(font.get(), 0, 6, 6, false);
  return font;
}

// Widths in pixels of the black runs of one bitmap row at a height in font
// units (monochrome rendering).
inline std::vector<int> RunsAt(FT_Face face, int height) {
  const FT_Bitmap& b = face->glyph->bitmap;
  const int rowY = face->glyph->bitmap_top - 1 - int(FT_MulFix(height, face->size->metrics.y_scale) / 64);
  std::vector<int> runs;
  if (rowY < 0 || rowY >= int(b.rows)) return runs;
  const uint8_t* row = b.buffer + rowY * b.pitch;
  int run = 0;
  for (unsigned x = 0; x <= b.width; ++x) {
    const bool on = x < b.width && (row[x >> 3] & (0x80 >> (x & 7)));
    if (on) {
      ++run;
    } else if (run) {
      runs.push_back(run);
      run = 0;
    }
  }
  return runs;
}

// Sizes of 9 to 24 ppem at which the vertical stems of H, n, o and l have
// equal pixel widths inside each glyph and across glyphs that share a font
// stem (the stems of `font`, made from the same outlines). The file's glyphs
// are found by their names with `byName`, else at the font's glyph order
// after .notdef.
inline int EvenStemSizes(FONT& font, const std::string& path, bool hinted, bool byName = false) {
  struct Probe {
    char c;
    double height;  // fraction of the glyph's height where the row is taken
    size_t runs;
  };
  const Probe probes[] = {{'H', 0.25, 2}, {'n', 0.3, 2}, {'o', 0.5, 2}, {'l', 0.5, 1}};
  HintedFace face(path, 35);
  TTH_INTERPRETER in;
  in.SetFont(&font);
  int even = 0;
  for (int ppem = 9; ppem <= 24; ++ppem) {
    bool ok = true;
    std::map<int, int> stemWidth;  // font stem -> pixel width
    for (const Probe& p : probes) {
      const int index = font.FindGlyphByUnicode(uint32_t(p.c));
      const GLYPH* g = font.GetGlyph(index);
      if (!g) return -1;
      const FT_UInt gid = !byName ? FT_UInt(index + 1) : face.face() ? FT_Get_Name_Index(face.face(), g->name) : 0;
      if (gid == 0) return -1;
      FT_Set_Pixel_Sizes(face.face(), 0, FT_UInt(ppem));
      const FT_Int32 flags = FT_LOAD_NO_AUTOHINT | FT_LOAD_TARGET_MONO | (hinted ? 0 : FT_LOAD_NO_HINTING);
      if (FT_Load_Glyph(face.face(), gid, flags) || FT_Render_Glyph(face.face()->glyph, FT_RENDER_MODE_MONO)) return -1;
      int16_t box[4];
      g->GetBoundingBox(box, 0);
      const std::vector<int> runs = RunsAt(face.face(), int(box[1] + (box[3] - box[1]) * p.height));
      if (runs.size() != p.runs || std::adjacent_find(runs.begin(), runs.end(), std::not_equal_to<>()) != runs.end()) {
        ok = false;
        continue;
      }
      // The font stem of the glyph's vertical hints.
      int stem = -1;
      if (g->hints && g->hints->LinkCount(2) > 0) {
        const HLINK& l = g->hints->vlinks->data[0];
        stem = in.MatchStem(std::abs(g->GetNode(l.node2)->X(0, 0, 1) - g->GetNode(l.node1)->X(0, 0, 1)), true);
      } else if (g->hints && g->hints->HintCount(2) > 0) {
        stem = in.MatchStem(std::abs(g->hints->Hint(2, 0)->width), true);
      }
      if (stem < 0) continue;
      auto [it, added] = stemWidth.insert({stem, runs[0]});
      if (!added && it->second != runs[0]) ok = false;
    }
    even += ok;
  }
  return even;
}

// Writes the font with its glyphs' programs: autohinted, or compiled from
// their stored commands.
inline bool GenerateHinted(FONT& font, bool autohint, const std::string& out, std::string* problems) {
  SetTthBasePpem(9);
  TTH_FONT_HINTER hinter(&font, false);
  std::vector<HintedFontGlyph> glyphs = {{".notdef", nullptr, {}}};
  for (int i = 0; i < font.GlyphCount(); ++i) {
    GLYPH* g = font.GetGlyph(i);
    HintedFontGlyph hg{g->name, g, {}};
    if (hinter.HintGlyph(g, g, autohint, kTthDefaultOptions, &hg.program) != TTH_PROGRAM_BUILDER::kOk)
      *problems += std::string(g->name) + ": program too large\n";
    for (const TTH_PROBLEM& p : hinter.Problems())
      if (p.id == IDS_TTH_BAD_INDEX) *problems += std::string(g->name) + ": " + p.id + "\n";
    glyphs.push_back(hg);
  }
  return test::WriteHintedFont(out, font.UnitsPerEm(), glyphs, &hinter.Programs());
}

}  // namespace vx::test
