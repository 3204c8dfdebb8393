// The layout objects held by OT_DATA: scripts, language systems, features,
// feature-code blocks and lookups.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "opentype/ot_glyph_list.h"
#include "opentype/ot_tag.h"

class OT_DATA;
class OT_LOOKUP_SUBTABLE;
class OT_LANGUAGE;

class OT_OBJECT {
 public:
  virtual ~OT_OBJECT() = default;
  const char* Name() const { return hasName ? name.c_str() : nullptr; }
  bool hasName = false;
  std::string name;  // the name, or for OT_FEATURE_INFO the block's text
};

class OT_TAGOBJECT : public OT_OBJECT {
 public:
  OT_TAGOBJECT() = default;
  explicit OT_TAGOBJECT(OT_TAG t) : tag(t) {}
  OT_TAGOBJECT(OT_TAG t, const char* n) : tag(t) { SetName(n); }
  // Stores a copy of text; null removes it.
  void SetName(const char* text);
  // Takes the text up to its first null character, without a copy (a
  // feature block's text may run to tens of megabytes).
  void SetName(std::string&& text);
  void SetComment(const char* text);
  const char* Comment() const { return hasComment ? comment.c_str() : nullptr; }

  OT_TAG tag = 0;
  bool hasComment = false;
  std::string comment;
};

class OT_LANGUAGE : public OT_TAGOBJECT {
 public:
  using OT_TAGOBJECT::OT_TAGOBJECT;
  std::vector<int32_t> featureIndices;  // ascending, into the holder's features
  int32_t requiredFeature = -1;
  int32_t scriptIndex = -1;
};

class OT_SCRIPT : public OT_TAGOBJECT {
 public:
  using OT_TAGOBJECT::OT_TAGOBJECT;
  std::vector<std::unique_ptr<OT_LANGUAGE>> languages;
  std::unique_ptr<OT_LANGUAGE> defaultLanguage;  // tag "dflt", not in the list
};

class OT_FEATURE : public OT_TAGOBJECT {
 public:
  using OT_TAGOBJECT::OT_TAGOBJECT;
  std::vector<int32_t> lookupIndices;   // into the holder's lookups, table order
  std::vector<OT_LANGUAGE*> languages;  // borrowed: every language listing it
};

struct OT_FEATUREENTRY {
  OT_LANGUAGE* language = nullptr;  // borrowed
  int32_t lookupIndex = 0;
};

// One block of the font's feature code: its text in the name string.
class OT_FEATURE_INFO : public OT_TAGOBJECT {
 public:
  using OT_TAGOBJECT::OT_TAGOBJECT;
  // A copy takes tag, text and comment, not the entries.
  OT_FEATURE_INFO(const OT_FEATURE_INFO& other) : OT_TAGOBJECT(other) {}
  std::vector<OT_FEATUREENTRY> entries;
};

enum : uint16_t { OT_KIND_GPOS = 1, OT_KIND_GSUB = 2 };
enum : uint16_t {
  OT_FLAG_RIGHT_TO_LEFT = 1,
  OT_FLAG_IGNORE_BASE = 2,
  OT_FLAG_IGNORE_LIGATURES = 4,
  OT_FLAG_IGNORE_MARKS = 8,
  OT_FLAG_USE_MARK_FILTERING_SET = 0x10,
  OT_FLAG_MARK_ATTACHMENT_TYPE = 0xFF00,  // the GDEF mark attachment class, in the high byte
};

// One glyph's position adjustments in the preview.
struct OT_POSITION {
  uint16_t glyphId = 0;
  int32_t xPlacement = 0, yPlacement = 0, xAdvance = 0, yAdvance = 0;
};

class OT_LOOKUP : public OT_TAGOBJECT {
 public:
  OT_LOOKUP();
  ~OT_LOOKUP() override;
  virtual int32_t Substitute(const OT_COVERAGE& input, OT_COVERAGE& output, OT_DATA& data, uint16_t mask);
  virtual void Position(const OT_COVERAGE& run, OT_POSITION* records, int32_t recordCount, OT_DATA& data,
                        uint16_t mask);
  // Whether the flag skips a glyph of this class.
  bool Skips(uint16_t glyphClass) const;

  uint16_t tableKind = 0;  // OT_KIND_GPOS or OT_KIND_GSUB
  uint16_t lookupType = 0;
  uint16_t lookupFlag = 0;
  // Index of the GDEF mark glyph set the lookup filters marks with, when
  // its flag has OT_FLAG_USE_MARK_FILTERING_SET.
  uint16_t markFilteringSet = 0;
  int32_t used = 0;
  // Read as an extension lookup: its subtables may lie past the reach of a
  // 16-bit offset, so it is compiled as one again.
  bool extension = false;
  std::vector<std::unique_ptr<OT_LOOKUP_SUBTABLE>> subtables;
};

// Positional forms of GetPositionalForm and the preview's feature masks.
enum : uint16_t { OT_FORM_INITIAL = 1, OT_FORM_FINAL = 2, OT_FORM_MEDIAL = 4, OT_FORM_ISOLATED = 8 };
uint16_t GetPositionalForm(const OT_COVERAGE& run, int32_t index, int32_t boundaryGlyph);
