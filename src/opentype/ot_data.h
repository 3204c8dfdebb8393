// The holder of a font's layout data: the objects read from GSUB and GPOS,
// the named glyph classes, and the font's feature code as text blocks.
#pragma once

#include <algorithm>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <set>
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

// The parameters of a "size" feature: the design size and the range of
// sizes the font is meant for, in tenths of a point, and the subfamily
// with the name record of its menu name.
struct OT_SIZEPARAMS {
  bool present = false;
  uint16_t designSize = 0, subfamilyId = 0, subfamilyNameId = 0, rangeStart = 0, rangeEnd = 0;
};

// A menu name of the "size" feature: a name record's ids and text.
struct OT_MENUNAME {
  uint16_t pid = 3, eid = 1, lid = 0x409;
  std::u32string text;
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
  // The size of the GPOS ([OT_KIND_GPOS]) and GSUB table last read: a
  // table past the reach of 16-bit offsets has its lookups written as
  // extension lookups, or the compiler could not place them all.
  uint32_t tableSizeRead[3] = {};
  bool WritesExtensionLookup(const OT_LOOKUP& lookup) const {
    return lookup.extension || (lookup.tableKind < 3 && tableSizeRead[lookup.tableKind] > 0xFFFF);
  }
  std::vector<std::unique_ptr<OT_SCRIPT>> scripts;
  std::vector<std::unique_ptr<OT_FEATURE>> features;
  std::vector<int32_t> featureIndexMap;  // raw feature index -> feature index, -1 dropped
  int32_t featureBase = 0;
  int32_t boundaryGlyph = -1;
  std::vector<std::unique_ptr<OT_LOOKUP>> lookups;
  int32_t lookupBase = 0;
  std::vector<std::unique_ptr<OT_FEATURE_INFO>> featureBlocks;
  std::vector<OT_CLASSRECORD> classRecords;
  // From GDEF, for the lookup flags that name them: the mark attachment
  // classes (index = class value; 0 stays empty) and the mark glyph sets.
  std::vector<std::unique_ptr<OT_COVERAGE>> markAttachClasses;
  std::vector<std::unique_ptr<OT_COVERAGE>> markGlyphSets;
  bool hasLanguageSystems = false;
  std::string languageSystemText;
  int32_t kernReplaced = 0;
  int32_t lastLookupFlag = 0;
  // As the last flag: the flag in force is not known, the next is written.
  static constexpr int32_t kUnknownLookupFlag = -1;
  int32_t lastMarkFilteringSet = -1;  // with the flag: the set last written, -1 none
  int32_t nestingDepth = 0;           // guards lookups that reach themselves through contexts
  // Glyph references one table may still create. Offsets may point many
  // times at one large coverage, and a class of rules may stand for most
  // of the font: the work on a table is bounded by its size, as shapers
  // bound theirs, and by a ceiling. The lookup that would pass the budget
  // is taken as damaged (OT_EXCEPTION OT_ERR_TOO_MANY_GLYPHS) and left out,
  // instead of the reading exhausting time and memory.
  static constexpr size_t kGlyphBudget = size_t(8) << 20;
  static constexpr size_t kGlyphsPerByte = 64, kSmallTableBudget = size_t(1) << 18;
  static size_t GlyphBudgetFor(uint32_t tableSize) {
    return std::clamp(size_t(tableSize) * kGlyphsPerByte, kSmallTableBudget, kGlyphBudget);
  }
  size_t glyphBudget = kGlyphBudget;
  void SpendGlyphs(size_t n) {
    if (n > glyphBudget) throw OT_EXCEPTION(OT_ERR_TOO_MANY_GLYPHS);
    glyphBudget -= n;
  }

  // ---- reading (GSUB/GPOS) ----
  // Reads one whole table (GPOS first, then GSUB) into this holder; 0 or a
  // negative code. Never throws.
  int32_t ReadTable(uint8_t* bytes, uint32_t size, uint16_t kind, const OT_GLYPHSOURCE* font);
  // Reads the mark attachment classes and mark glyph sets of a GDEF table
  // and registers them as named classes; 0 or a negative code.
  int32_t ReadGDEF(uint8_t* bytes, uint32_t size, const OT_GLYPHSOURCE* font);
  int32_t ReadLookupList(uint32_t offset, const OT_GLYPHSOURCE* font);
  // One lookup of the list at `pos`; throws OT_EXCEPTION when it is damaged.
  void ReadLookup(OT_LOOKUP& lookup, uint32_t pos, const OT_GLYPHSOURCE* font);
  // The lookups of the table last read that were damaged and left out
  // (without rules): their index in the table and the reader's code.
  std::vector<std::pair<int32_t, int32_t>> damagedLookups;
  // The mark classes of the mark-to-base subtables read so far: the next
  // subtable's class c names its anchors "mark" (the bases') and "_mark"
  // (the marks') with this count plus c, so that the anchors of two
  // subtables (a font's top and bottom marks, each its class 0) are told
  // apart.
  int32_t markClassesNamed = 0;
  int32_t ReadFeatureList(uint32_t offset);
  // The "size" feature holds no lookups, only its parameters: they are
  // kept here and written as a block of their own, with the menu names
  // (the name records of sizeParams.subfamilyNameId) the reader of the
  // font gives.
  OT_SIZEPARAMS sizeParams;
  // The language systems a table lists without features (HarfBuzz then
  // shapes by that table and positions no marks of its own): the compiler
  // leaves such a system out, so the feature text names them in comments
  // and the compiler host puts them back (compiler_text.h).
  struct EMPTYSYSTEM {
    uint16_t kind;
    OT_TAG script, language;
  };
  std::vector<EMPTYSYSTEM> emptySystems;
  std::vector<OT_MENUNAME> sizeMenuNames;
  void ReadSizeParams(uint32_t feature, uint32_t featureList, uint16_t offset);
  void WriteSizeFeature(std::ostream& out) const;
  int32_t ReadScriptList(uint32_t offset);
  // Whether the system takes a feature of the table being read.
  bool ReadLangSys(OT_LANGUAGE& language, uint32_t offset);
  std::unique_ptr<OT_LOOKUP_SUBTABLE> CreateSubtable(uint16_t kind, uint16_t type);
  void RegisterClass(OT_COVERAGE& coverage, bool kern);
  // A class that lookup flags name: always written as a named class.
  void RegisterMarkClass(OT_COVERAGE& coverage, const std::string& name);
  void NameClasses();
  // Names unnamed glyphs from the substitutions of the features, then
  // resolves every glyph of every subtable again from the font.
  void NameGlyphs(const OT_GLYPHSOURCE* font, const OT_PROGRESS& progress);
  // Resolves every glyph reference again; whether one's name changed.
  bool RefreshGlyphs(const OT_GLYPHSOURCE* font);
  std::string MakeClassText(const OT_CLASSRECORD& record) const;
  int32_t FindClassRecord(const OT_COVERAGE& coverage) const;
  void Clear();
  void TakeFrom(OT_DATA& other, bool withFeatureCode);
  // Feature text, prefix and positioning lookups follow a new units per em
  // (feature_units.cpp).
  void ScaleUnits(double ratio) override;
  OT_LOOKUP* LookupAtIndex(int64_t index) const {
    return index >= 0 && index < int64_t(lookups.size()) ? lookups[size_t(index)].get() : nullptr;
  }

  // ---- feature-file text ----
  void WriteFeature(std::ostream& out, int32_t blockIndex, const char* overrideTag = nullptr);
  // `shared`, when given, holds the lookups the block names more than once
  // (sorted): each is written as a named block, so that the others name it
  // again. `oneGlyph`, when given, keeps by lookup index whether a lookup
  // has one-glyph rules (0 not known yet, 1 no, 2 yes) for the block's
  // later runs.
  void WriteLookups(std::ostream& out, const std::vector<int32_t>& lookupIndices, OT_TAG tag,
                    std::vector<int32_t>& written, bool kern, const std::vector<int32_t>* shared = nullptr,
                    std::vector<uint8_t>* oneGlyph = nullptr);
  // Lookups that contextual rules name, and those that features of two
  // tags take: each is written once, stand-alone, after the classes of the
  // prefix, and referred to by its name (see NestedLookupName) wherever a
  // feature or rule uses it. In the order written: a lookup comes after
  // those its own rules name.
  std::vector<int32_t> nestedLookups;
  void FindNestedLookups();
  // The stand-alone blocks of the nested lookups (found anew).
  void WriteNestedLookups(std::ostream& out);
  bool IsNestedLookup(int64_t index) const;
  std::string NestedLookupName(int64_t index) const;
  // Whether the lookup is written with at least one rule, so that a
  // contextual rule may name it.
  bool LookupWritesRules(int64_t index);
  // " lookup " and the name of each block the lookup is written in.
  void WriteLookupReference(std::ostream& out, int64_t index);
  // The lookup whose subtables are being written (null outside), and the
  // name of its block.
  const OT_LOOKUP* writingLookup = nullptr;
  std::string writingBlockName;
  // A glyph's name as the feature text writes it: its own name when feature
  // text can hold it (with a backslash before a name that is a keyword),
  // else the alias given to it.
  std::string FeatureGlyphName(const OT_GLYPHREF& glyph) const;
  // Gives every glyph of the layout data whose name feature text cannot
  // hold ("a#1", "87") an alias that no glyph of the font has. Reading and
  // NameGlyphs do it; the writer makes any alias still missing. When the
  // lookups before `firstNewLookup` are known to be held (see heldLists_),
  // only the later ones and the mark lists are checked first.
  void AliasGlyphNames(const OT_GLYPHSOURCE* font, size_t firstNewLookup = 0);
  // Glyph name -> the alias written for it. Whoever compiles the text gives
  // these glyphs the aliases (or maps them back).
  const std::map<std::string, std::string>& GlyphAliases() const { return glyphAliases_; }
  void WriteLookupFlag(std::ostream& out, int32_t flag);
  // The lookup's flag with the mark attachment class and mark filtering set
  // it names; nothing when the flag in force is the same.
  void WriteLookupFlag(std::ostream& out, const OT_LOOKUP& lookup);
  void WriteFeaturePrefix(std::ostream& out);
  void WriteLanguageSystems(std::ostream& out);
  // The feature blocks of the features read; with text, each block's text,
  // the language systems and (with prefix) the prefix written as well.
  void BuildFeatureCode(bool withText, bool withPrefix = true);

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
  // The prefix: whether there is one, its text, and whether that is empty.
  // The text of a prefix left to be built (DeferPrefixBlocks) is built by
  // the first that asks for it.
  bool HasPrefix() const { return hasPrefix_; }
  const std::string& PrefixText() const;
  bool PrefixEmpty() const { return prefixText_.empty(); }  // a head left is never empty
  // Whether the prefix holds anything the compiler acts on: more than
  // blanks, line breaks and comments (a font read without layout tables
  // keeps a prefix of one line break).
  bool PrefixHasCode() const;
  void SetLanguageSystems(const char* text);
  // The prefix of layout data just read, left to be built when first read:
  // `head` (its language systems), then the stand-alone lookups (and with
  // `withClasses` the class definitions before them), as WriteFeaturePrefix
  // writes them from the layout objects now. Built at once instead when
  // writing them would give a glyph an alias (the aliases are read without
  // the text). Whatever changes the layout objects or the prefix, and
  // every writer that can make an alias, builds it first. `nestedFound`:
  // nestedLookups are those of the layout objects as they are now (found
  // by BuildFeatureCode, nothing changed since).
  void DeferPrefixBlocks(std::string head, bool withClasses, bool nestedFound = false);
  bool PrefixPending() const { return pendingPrefix_ != PENDINGPREFIX::kNone; }
  // Empties classRecords; a prefix still to be built keeps them for itself.
  void DropClassRecords();

 private:
  // The prefix and one block as WriteFeatureCode writes them, line end included.
  std::string FeatureCodePrefixPiece();
  std::string FeatureCodeBlockPiece(int32_t index);

  // Builds a prefix left to be built (nothing otherwise).
  void FinishPrefix();
  // Whether every glyph of the layout data is named as feature text can
  // hold it or has its alias; the lookups before `firstLookup` are not
  // looked at.
  bool EveryGlyphNameHeld(size_t firstLookup = 0) const;
  // The lists as AliasGlyphNames left them, every name held or aliased
  // (aliases are only ever added): a later check over the same lists knows
  // its answer. Whatever renames references (RefreshGlyphs), reads tables
  // or replaces the lists forgets it; the counts catch lookups, subtables
  // and mark lists added or dropped since.
  struct HELDLISTS {
    bool known = false;
    size_t lookups = 0, subtables = 0, markLists = 0;
  };
  HELDLISTS heldLists_;
  HELDLISTS CountLists() const;
  bool NamesKnownHeld() const;
  bool hasPrefix_ = false;
  std::string prefixText_;
  enum class PENDINGPREFIX : uint8_t { kNone, kNestedLookups, kClassesAndLookups };
  PENDINGPREFIX pendingPrefix_ = PENDINGPREFIX::kNone;
  bool classesSetAside_ = false;
  std::vector<OT_CLASSRECORD> pendingClasses_;  // classRecords as the prefix is built with them

  std::vector<bool> nestedSet_;  // by lookup index: in nestedLookups
  // The alias of a name, made when it has none: the name with "_" for each
  // character the syntax does not take, unique among the aliases, the
  // taken names and the font's names.
  const std::string& AliasOf(const char* name, const OT_GLYPHSOURCE* font, const std::set<std::string>& taken) const;
  // Filled while writing too, so mutable.
  mutable std::map<std::string, std::string> glyphAliases_;
  mutable std::set<std::string> aliasNames_;
};

// A glyph name as feature text writes it (after a backslash when it is a
// word of the syntax); empty when the syntax cannot hold it.
std::string FeatureTextName(const char* name);

// A quoted feature-file string: Windows records escape every character
// outside printable ASCII as \XXXX (UTF-16), Mac records as \XX, the byte
// of the character in Mac Roman, dropping what Mac Roman cannot hold.
std::string FeatureTextString(const std::u32string& text, bool mac);

// A feature tag as feature text spells it: the syntax takes no blank at a
// tag's start (" RQD"), so each leading blank is written as "_"; the
// compiled tables get the blanks back (compiler_text.h).
std::string FeatureTagText(OT_TAG tag);

// Tokenises text in place; the first token equal to word, skipping comments.
char* FindToken(char* text, const char* word, const char* delimiters);
// A new text with whole-word occurrences of oldWord replaced, or "" with
// changed = false when nothing was replaced.
bool ReplaceWholeWords(const char* text, const char* oldWord, const char* newWord, std::string& result);
