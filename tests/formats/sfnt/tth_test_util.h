// Helpers of the TrueType hinting tests: a TrueType font built with
// fontTools from model glyphs and generated programs, and FreeType's hinted
// points of its glyphs under a chosen bytecode interpreter.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/sfnt/sfnt_test_util.h"
#include "formats/sfnt/tth_programs.h"
#include "model/glyph/glyph.h"
#include "test_paths.h"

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

}  // namespace vx::test
