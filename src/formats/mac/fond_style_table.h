// The style-mapping table of a 'FOND' family record: which PostScript name
// serves each of the 48 QuickDraw style combinations (a base name plus
// suffix strings chosen by an index table), and the family's glyph-name
// encoding. Read from resource bytes, rebuilt from style names, and
// serialised for writing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Counted strings are held as std::string of at most 255 bytes.
class CFONDStyleTable {
 public:
  struct _style_map {
    int16_t style;
    std::string name;
  };
  struct _sym_map {
    uint8_t code;
    std::string name;
  };

  CFONDStyleTable();
  virtual ~CFONDStyleTable() = default;

  // Reads the table at `data` (the bytes up to the end of the resource).
  // False when even the fixed part or a string runs past `size`; a glyph-name
  // list that runs past the end is dropped whole.
  bool Read(const uint8_t* data, size_t size);
  // Sets the built size; with `build`, also the bytes.
  void Build(bool build);
  std::string ComposeStyleName(int style) const;
  void BuildStyleMap();
  int FindStyleByName(const std::string& name) const;
  const std::string* FindStyleName(int style) const;
  std::string FindGlyphName(uint8_t code, const std::string& fallback) const;
  void SetStyleName(int style, const std::string& name);
  // 0, or -1 (no names to derive from), -3 or -4 (names that do not share
  // the base name at a word break).
  int BuildFromNames(bool derive);

  int16_t fontClass = 0;
  uint32_t glyphNameOffset = 0;
  uint32_t reserved = 0;
  uint8_t indexes[48];
  std::string baseName = "Untitled";
  std::vector<std::string> suffixes;  // string number k + 2 is suffixes[k]
  std::vector<_style_map> styleMap;   // ascending style
  std::vector<_sym_map> glyphNames;
  std::vector<uint8_t> built;

 private:
  int CheckNames(std::vector<std::vector<int>>* breaks, bool derive);
};

// The positions of a name's word breaks: each hyphen, capital letter and
// first digit of a run; an underscore ends the name with a break.
std::vector<int> FindWordBreaks(const std::string& name);
// The name without white space.
std::string StripWhiteSpace(const std::string& name);
