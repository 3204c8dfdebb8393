// Glyph references and the glyph lists built from them: coverage tables,
// class definitions, value records and anchors of the layout model.
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

class OT_DATA;
class OT_BUFFER;

struct OT_ANCHOR;
struct OT_GLYPHREF;

// What the layout reader needs of the font it fills: whether a glyph id
// exists, its name (a font may name an unnamed glyph on the way), the class
// of its OpenType data (0 none, 1 base, 2 ligature, 3 mark, 4 component),
// and the places where anchors and new glyph names go.
class OT_GLYPHSOURCE {
 public:
  virtual ~OT_GLYPHSOURCE() = default;
  virtual bool GlyphExists(uint16_t glyphId) const = 0;
  virtual std::string GlyphName(uint16_t glyphId) const = 0;
  virtual uint16_t GlyphClass(uint16_t) const { return 0; }
  // An anchor read for the glyph (attachment positioning).
  virtual void AddAnchor(uint16_t, const OT_ANCHOR&) const {}
  // Whether a glyph of the font has this name; renaming a glyph.
  virtual bool NameTaken(const std::string&) const { return false; }
  virtual bool SetGlyphName(uint16_t, const std::string&) const { return false; }
  // A source may keep the references it resolved (a table names one glyph
  // in many lists): the one kept for the id, or null; and keeping one. A
  // source that keeps them forgets a glyph's when it renames it.
  virtual const OT_GLYPHREF* ResolvedBefore(uint16_t) const { return nullptr; }
  virtual void KeepResolved(const OT_GLYPHREF&) const {}
};

// Whether two name fields of glyph references (64 bytes each, the name
// ending in them) hold the same name: eight bytes at a time while they
// agree, the C library's comparison from the first word that differs
// (the bytes after a name's end need not agree).
inline bool SameNameField(const char* a, const char* b) {
  for (size_t i = 0; i < 64; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return std::strcmp(a + i, b + i) == 0;
    if ((x - 0x0101010101010101u) & ~x & 0x8080808080808080u) return true;  // the name ends here
  }
  return true;
}

struct OT_GLYPHREF {
  int16_t nameIndex = -1;     // index in the global glyph-name table, -1 when not there
  uint16_t glyphId = 0xFFFF;  // glyph index in the font file
  char name[64] = {};
  uint16_t glyphClass = 0;  // 0 none, 1 base, 2 ligature, 3 mark (4 component)

  void SetName(const char* text, int16_t index = -1);
  void Clear();
  bool SameGlyph(const OT_GLYPHREF& other) const;
  bool HasName() const { return name[0] != 0; }
  // Resolves the glyph id against the font: name and class. A reference
  // the font kept is taken as it is, here where the caller needs it.
  static void Resolve(OT_GLYPHREF& reference, const OT_GLYPHSOURCE* font, uint16_t glyphId) {
    if (font)
      if (const OT_GLYPHREF* known = font->ResolvedBefore(glyphId)) {
        reference = *known;
        return;
      }
    ResolveAnew(reference, font, glyphId);
  }
  // The same, the reference put at the end of the list (copied there once).
  static void Append(std::vector<OT_GLYPHREF>& list, const OT_GLYPHSOURCE* font, uint16_t glyphId) {
    if (font)
      if (const OT_GLYPHREF* known = font->ResolvedBefore(glyphId)) {
        list.push_back(*known);
        return;
      }
    ResolveAnew(list.emplace_back(), font, glyphId);
  }
  // Resolve again by the reference's own glyph id; whether its name changed.
  static bool ResolveAgain(OT_GLYPHREF& reference, const OT_GLYPHSOURCE* font) {
    if (font)
      if (const OT_GLYPHREF* known = font->ResolvedBefore(reference.glyphId)) {
        const bool same = SameNameField(known->name, reference.name);
        reference = *known;
        return !same;
      }
    char before[sizeof reference.name];
    std::memcpy(before, reference.name, sizeof before);
    ResolveAnew(reference, font, reference.glyphId);
    return !SameNameField(before, reference.name);
  }

 private:
  // Resolve for an id the font kept no reference for.
  static void ResolveAnew(OT_GLYPHREF& reference, const OT_GLYPHSOURCE* font, uint16_t glyphId);
};

static_assert(sizeof(OT_GLYPHREF::name) == 64);  // as SameNameField reads it

// "_" followed by digits only, or no name at all.
bool IsAutoGlyphName(const char* name);

class OT_COVERAGE {
 public:
  std::vector<OT_GLYPHREF> glyphs;
  int32_t classIndex = -1;   // class record under whose name the list is written
  int32_t groupNumber = -1;  // VOLT group number

  int32_t Count() const { return int32_t(glyphs.size()); }
  int32_t IndexOf(const OT_GLYPHREF& glyph) const;
  bool Equals(const OT_COVERAGE& other) const;
  bool MatchAt(const OT_COVERAGE& run, int32_t position, int32_t count) const;
  // Resolves every glyph again; whether a glyph's name changed.
  bool Refresh(const OT_GLYPHSOURCE* font);
  void Append(const OT_GLYPHREF& g) { glyphs.push_back(g); }

  static void Read(OT_COVERAGE& coverage, OT_DATA& buffer, uint32_t offset, const OT_GLYPHSOURCE* font);
  // mode 0: bare list; 1: brackets for two or more; 2: brackets always.
  static void Write(const OT_COVERAGE& coverage, std::ostream& out, const OT_DATA& data, int32_t start, int32_t count,
                    int mode);
};

class OT_CLASSDEFINITION {
 public:
  std::vector<OT_GLYPHREF> glyphs;
  std::vector<uint16_t> classes;  // parallel to glyphs

  // Appends the glyphs listed with class value cls; returns how many.
  int32_t CollectClass(OT_COVERAGE& coverage, uint16_t cls) const;
  // CollectClass for every class value from 1 below lists.size() in one
  // pass: into lists[value].
  void CollectClasses(std::vector<OT_COVERAGE>& lists) const;
  static void Read(OT_CLASSDEFINITION& definition, OT_DATA& buffer, uint32_t offset, const OT_GLYPHSOURCE* font);
};

// Twelve values in the order of the ValueFormat bits 0x0001 to 0x0800.
struct OT_VALUE {
  int16_t v[12] = {};
  int16_t XPlacement() const { return v[0]; }
  int16_t YPlacement() const { return v[1]; }
  int16_t XAdvance() const { return v[2]; }
  int16_t YAdvance() const { return v[3]; }
  bool IsZero() const { return !v[0] && !v[1] && !v[2] && !v[3]; }

  static void Read(OT_VALUE& value, OT_BUFFER& buffer, uint32_t position, uint16_t format);
  // Just the x advance when the others are 0, else "<xp yp xa ya>".
  static void Write(const OT_VALUE& value, std::ostream& out);
  static void WriteFull(const OT_VALUE& value, std::ostream& out);
  // The same texts, put at `at`, which has room for kTextRoom characters;
  // they answer the end of the text.
  static constexpr size_t kTextRoom = 32;
  static char* Print(const OT_VALUE& value, char* at);
  static char* PrintFull(const OT_VALUE& value, char* at);
};

// An attachment point read from GPOS. point: -2 absent, -1 present without a
// contour point, else the contour point.
struct OT_ANCHOR {
  std::string name;
  int16_t x = 0, y = 0;
  int32_t point = -1;
  bool Present() const { return point != -2; }
};

void ReadAnchor(OT_BUFFER& buffer, uint32_t offset, OT_ANCHOR& anchor);
void WriteAnchor(std::ostream& out, const OT_ANCHOR& anchor);
