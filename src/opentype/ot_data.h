// The holder of a font's layout data: the objects read from GSUB and GPOS,
// the named glyph classes, and the font's feature code as text blocks.
#pragma once

#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "opentype/ot_buffer.h"
#include "opentype/ot_subtable.h"

struct OT_CLASSRECORD {
  OT_COVERAGE* coverage = nullptr;  // borrowed
  int32_t useCount = 0;
  char name[128] = {};
  int32_t firstFeature = -1;
  int32_t flags = 0;  // left/right marks of ImportKernClasses
};

// The font owns its layout data through FONT_OTDATA (the model does not
// know this subsystem); OT_DATA is what it holds.
class OT_DATA : public OT_BUFFER, public FONT_OTDATA {
 public:
  OT_DATA() = default;
  ~OT_DATA() override;
  OT_DATA(const OT_DATA&) = delete;
  OT_DATA& operator=(const OT_DATA&) = delete;

  virtual int32_t OnReadError(const int32_t* code) { return *code; }

  uint16_t tableKind = 0;
  std::vector<std::unique_ptr<OT_SCRIPT>> scripts;
  std::vector<std::unique_ptr<OT_FEATURE>> features;
  std::vector<int32_t> featureIndexMap;  // raw feature index -> feature index, -1 dropped
  int32_t featureBase = 0;
  int32_t boundaryGlyph = -1;
  std::vector<std::unique_ptr<OT_LOOKUP>> lookups;
  int32_t lookupBase = 0;
  std::vector<std::unique_ptr<OT_FEATURE_INFO>> featureBlocks;
  std::vector<OT_CLASSRECORD> classRecords;
  bool hasPrefix = false;
  std::string prefixText;
  bool hasLanguageSystems = false;
  std::string languageSystemText;
  int32_t kernReplaced = 0;
  int32_t lastLookupFlag = 0;
  int32_t nestingDepth = 0;  // guards lookups that reach themselves through contexts
  // Glyph references one table may still create. Offsets may point many
  // times at one large coverage; past this a table is taken as forged
  // (OT_EXCEPTION -200) instead of exhausting memory.
  static constexpr size_t kGlyphBudget = size_t(8) << 20;
  size_t glyphBudget = kGlyphBudget;
  void SpendGlyphs(size_t n) {
    if (n > glyphBudget) throw OT_EXCEPTION(OT_ERR_COUNTS);
    glyphBudget -= n;
  }

  // ---- reading (GSUB/GPOS) ----
  // Reads one whole table (GPOS first, then GSUB) into this holder; 0 or a
  // negative code. Never throws.
  int32_t ReadTable(uint8_t* bytes, uint32_t size, uint16_t kind, const OT_GLYPHSOURCE* font);
  int32_t ReadLookupList(uint32_t offset, const OT_GLYPHSOURCE* font);
  int32_t ReadFeatureList(uint32_t offset);
  int32_t ReadScriptList(uint32_t offset);
  void ReadLangSys(OT_LANGUAGE& language, uint32_t offset);
  std::unique_ptr<OT_LOOKUP_SUBTABLE> CreateSubtable(uint16_t kind, uint16_t type);
  void RegisterClass(OT_COVERAGE& coverage, bool kern);
  void NameClasses();
  // Names unnamed glyphs from the substitutions of the features, then
  // resolves every glyph of every subtable again from the font.
  void NameGlyphs(const OT_GLYPHSOURCE* font, const OT_PROGRESS& progress);
  void RefreshGlyphs(const OT_GLYPHSOURCE* font);
  std::string MakeClassText(const OT_CLASSRECORD& record) const;
  int32_t FindClassRecord(const OT_COVERAGE& coverage) const;
  void Clear();
  void TakeFrom(OT_DATA& other, bool withFeatureCode);
  OT_LOOKUP* LookupAtIndex(int64_t index) const {
    return index >= 0 && index < int64_t(lookups.size()) ? lookups[size_t(index)].get() : nullptr;
  }

  // ---- feature-file text ----
  void WriteFeature(std::ostream& out, int32_t blockIndex, const char* overrideTag = nullptr);
  void WriteLookups(std::ostream& out, const std::vector<int32_t>& lookupIndices, OT_TAG tag,
                    std::vector<int32_t>& written, bool kern);
  void WriteLookupFlag(std::ostream& out, int32_t flag);
  void WriteFeaturePrefix(std::ostream& out);
  void WriteLanguageSystems(std::ostream& out);
  void BuildFeatureCode(bool withText);

  // ---- the font's feature code ----
  void ReadFeatureCode(std::istream& in, size_t length);
  void ReadFeatureCode(const std::string& text);
  void WriteFeatureCode(std::ostream& out, const char* excludedTag);
  int32_t FindFeature(const char* tag) const;
  int32_t FindBinaryFeature(const char* tag) const;
  void BuildAalt();
  int LocateLine(int32_t line, int32_t& block, int32_t& lineInBlock);
  void ReplaceGlyphName(const char* oldName, const char* newName);
  void CopyFeatureCode(const OT_DATA& other);
  FONT_OTDATA* CopyFeatureCodeOnly() const override;
  void SetPrefix(const char* text);
  void SetLanguageSystems(const char* text);

 private:
  // The prefix and one block as WriteFeatureCode writes them, line end included.
  std::string FeatureCodePrefixPiece();
  std::string FeatureCodeBlockPiece(int32_t index);

  std::map<std::string, int32_t> classNameMap_;
};

// Tokenises text in place; the first token equal to word, skipping comments.
char* FindToken(char* text, const char* word, const char* delimiters);
// A new text with whole-word occurrences of oldWord replaced, or "" with
// changed = false when nothing was replaced.
bool ReplaceWholeWords(const char* text, const char* oldWord, const char* newWord, std::string& result);
