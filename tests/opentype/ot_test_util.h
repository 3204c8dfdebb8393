// Helpers of the layout tests: sfnt tables read by a small directory walk,
// glyph names and classes from fontTools, and Python run without a shell.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "opentype/ot_data.h"
#include "support/file_contents.h"

namespace ottest {

inline const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
inline const char* kUrwBookman = "/usr/share/fonts/opentype/urw-base35/URWBookman-Light.otf";

// The bytes of one table of an sfnt file (empty when it has none).
std::vector<uint8_t> ReadSfntTable(const std::string& fontPath, const char* tag);

// Runs /usr/bin/python3 with the script and arguments; its standard output.
std::string RunPython(const std::string& script, const std::vector<std::string>& args, int* exitCode);

// Glyph names (fontTools' glyph order) and GDEF classes of a font.
class FontGlyphs : public OT_GLYPHSOURCE {
 public:
  explicit FontGlyphs(const std::string& fontPath);
  bool GlyphExists(uint16_t id) const override { return id < names_.size(); }
  std::string GlyphName(uint16_t id) const override { return id < names_.size() ? names_[id] : ""; }
  uint16_t GlyphClass(uint16_t id) const override {
    auto it = classes_.find(id);
    return it == classes_.end() ? 0 : it->second;
  }
  bool NameTaken(const std::string& name) const override { return IdOf(name) != 0xFFFF; }
  uint16_t IdOf(const std::string& name) const;
  size_t Count() const { return names_.size(); }

 private:
  std::vector<std::string> names_;
  std::map<uint16_t, uint16_t> classes_;
};

// Reads the mark classes of GDEF, then GPOS and GSUB of the font into data
// (as the sfnt import does).
// Returns the first non-zero reading code.
int32_t ReadLayout(OT_DATA& data, const std::string& fontPath, const OT_GLYPHSOURCE* glyphs, std::vector<uint8_t>& gpos,
                   std::vector<uint8_t>& gsub);

// A glyph reference of the font by name.
OT_GLYPHREF Ref(const FontGlyphs& glyphs, const std::string& name);

}  // namespace ottest
