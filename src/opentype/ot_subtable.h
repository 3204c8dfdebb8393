// Lookup subtables: GSUB (OT_LSS_*) and GPOS (OT_LSP_*) kinds, with their
// reading, feature-file text, VOLT project text and preview application.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "opentype/ot_object.h"

// Progress of long operations: called with (0, 0) after each step.
using OT_PROGRESS = std::function<int(int, int)>;

class OT_LOOKUP_SUBTABLE : public OT_OBJECT {
 public:
  virtual void Read(OT_DATA& buffer, uint32_t offset, const OT_GLYPHSOURCE* font) = 0;
  virtual void WriteFeatureText(std::ostream& out, OT_DATA& data) = 0;
  virtual void WriteProjectText(std::ostream&, OT_DATA&) {}
  // Appends to out the result of the subtable at position p of the working
  // run, moves p past the input used and returns the count of glyphs output
  // (0 when it does not apply).
  virtual int32_t Substitute(const OT_COVERAGE&, OT_COVERAGE&, OT_DATA&, int32_t&) { return 0; }
  virtual void Position(const OT_COVERAGE&, OT_POSITION*, int32_t, OT_DATA&, int32_t&) {}
  virtual void CollectInput(OT_COVERAGE&) {}
  virtual void GetCounts(int32_t& inputCount, int32_t& outputCount) {
    inputCount = 1;
    outputCount = 1;
  }
  virtual void RegisterClasses(OT_DATA&) {}
  virtual void MarkClassUse(OT_DATA&, int32_t) {}
  // Gives glyphs that have only automatic names a name from their source
  // glyphs and the feature tag.
  virtual void NameGlyphs(OT_DATA&, OT_TAG, const OT_GLYPHSOURCE*, const OT_PROGRESS&) {}
  // Every glyph list the subtable holds.
  virtual void ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) = 0;
  // Resolves every glyph again from the font by its glyph id; whether a
  // reference's name changed.
  virtual bool RefreshGlyphs(const OT_GLYPHSOURCE* font) {
    bool renamed = false;
    ForEachGlyphList([&](OT_COVERAGE& c) { renamed |= c.Refresh(font); });
    return renamed;
  }

  uint16_t format = 0;
  int32_t commentOut = 0;  // set by the writer while it writes the subtable
};

class OT_LSS_SINGLE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE coverage;
  OT_COVERAGE substitutes;  // parallel to the coverage
  void Read(OT_DATA&, uint32_t, const OT_GLYPHSOURCE*) override;
  void WriteFeatureText(std::ostream&, OT_DATA&) override;
  void WriteProjectText(std::ostream&, OT_DATA&) override;
  int32_t Substitute(const OT_COVERAGE&, OT_COVERAGE&, OT_DATA&, int32_t&) override;
  void CollectInput(OT_COVERAGE& c) override;
  void RegisterClasses(OT_DATA&) override;
  void MarkClassUse(OT_DATA&, int32_t) override;
  void NameGlyphs(OT_DATA&, OT_TAG, const OT_GLYPHSOURCE*, const OT_PROGRESS&) override;
  void ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) override;
};

class OT_LSS_MULTIPLE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE coverage;
  std::vector<std::unique_ptr<OT_COVERAGE>> sequences;  // one per coverage glyph
  void Read(OT_DATA&, uint32_t, const OT_GLYPHSOURCE*) override;
  void WriteFeatureText(std::ostream&, OT_DATA&) override;
  void WriteProjectText(std::ostream&, OT_DATA&) override;
  int32_t Substitute(const OT_COVERAGE&, OT_COVERAGE&, OT_DATA&, int32_t&) override;
  void CollectInput(OT_COVERAGE& c) override;
  void GetCounts(int32_t&, int32_t&) override;
  void RegisterClasses(OT_DATA&) override;
  void MarkClassUse(OT_DATA&, int32_t) override;
  void ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) override;
};

class OT_LSS_ALTERNATE : public OT_LSS_MULTIPLE {
 public:
  void WriteFeatureText(std::ostream&, OT_DATA&) override;
  void WriteProjectText(std::ostream&, OT_DATA&) override;
  int32_t Substitute(const OT_COVERAGE&, OT_COVERAGE&, OT_DATA&, int32_t&) override;
};

class OT_LSS_LIGATURE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE ligatures;                                 // one glyph per ligature
  std::vector<std::unique_ptr<OT_COVERAGE>> components;  // first glyph included
  void Read(OT_DATA&, uint32_t, const OT_GLYPHSOURCE*) override;
  void WriteFeatureText(std::ostream&, OT_DATA&) override;
  void WriteProjectText(std::ostream&, OT_DATA&) override;
  int32_t Substitute(const OT_COVERAGE&, OT_COVERAGE&, OT_DATA&, int32_t&) override;
  void CollectInput(OT_COVERAGE& c) override;
  void GetCounts(int32_t&, int32_t&) override;
  void NameGlyphs(OT_DATA&, OT_TAG, const OT_GLYPHSOURCE*, const OT_PROGRESS&) override;
  void ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) override;
};

struct OT_LOOKUPRECORD {
  uint16_t sequenceIndex = 0;
  uint16_t lookupIndex = 0;  // relative to the table the rule was read from
};

// How a contextual rule is written as feature text: commented out (a glyph
// class is empty, so it never applies), "ignore sub", the substitution
// written out ("by ..."), or the lookups it applies named at their glyphs.
enum class OT_CONTEXT_FORM { kNever, kIgnore, kSingle, kMultiple, kLigature, kLookups };

// One rule of a contextual subtable.
class OT_CONTEXT : public OT_OBJECT {
 public:
  std::vector<std::unique_ptr<OT_COVERAGE>> backtrack;  // [0] is the glyph nearest the input
  std::vector<std::unique_ptr<OT_COVERAGE>> input;
  std::vector<std::unique_ptr<OT_COVERAGE>> lookahead;
  std::vector<OT_LOOKUPRECORD> records;
  // The number of lookups read before the rule's table: its records name
  // lookups of that table, from there on in the holder's list.
  int32_t lookupBase = 0;

  virtual void WriteProjectText(std::ostream& out, OT_DATA& data);
  // Global lookup index applied at input position q, or -1.
  int32_t LookupAt(int32_t q, OT_DATA& data) const;
  bool Matches(const OT_COVERAGE& run, OT_DATA& data, int32_t position) const;
  // Applies the rule at p: appends its output to out, moves p past the input.
  int32_t Apply(const OT_COVERAGE& run, OT_COVERAGE& out, OT_DATA& data, int32_t& p) const;
  void WriteFeatureText(std::ostream& out, OT_DATA& data);
  // A rule with an empty glyph list matches nothing.
  bool NeverApplies() const;
  // The form the rule is written in, with the records that apply a lookup
  // that is written, in the order of their positions. owner, the lookup the
  // rule belongs to, may be null.
  OT_CONTEXT_FORM FeatureForm(OT_DATA& data, const OT_LOOKUP* owner, std::vector<OT_LOOKUPRECORD>& applied) const;
  template <class F>
  void ForEachCoverage(F f) {
    for (auto& c : backtrack) f(*c);
    for (auto& c : input) f(*c);
    for (auto& c : lookahead) f(*c);
  }
};

class OT_LSS_CHAINED_CONTEXT : public OT_LOOKUP_SUBTABLE {
 public:
  std::vector<std::unique_ptr<OT_CONTEXT>> rules;
  void Read(OT_DATA&, uint32_t, const OT_GLYPHSOURCE*) override;
  void WriteFeatureText(std::ostream&, OT_DATA&) override;
  void WriteProjectText(std::ostream&, OT_DATA&) override;
  int32_t Substitute(const OT_COVERAGE&, OT_COVERAGE&, OT_DATA&, int32_t&) override;
  void RegisterClasses(OT_DATA&) override;
  void MarkClassUse(OT_DATA&, int32_t) override;
  void NameGlyphs(OT_DATA&, OT_TAG, const OT_GLYPHSOURCE*, const OT_PROGRESS&) override;
  void ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) override;
};

class OT_LSS_CONTEXT : public OT_LSS_CHAINED_CONTEXT {
 public:
  void Read(OT_DATA&, uint32_t, const OT_GLYPHSOURCE*) override;
};

// Reverse chaining single substitution (GSUB 8): each covered glyph, in
// its context, becomes the substitute at the same place.
class OT_LSS_REVERSE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE coverage;
  OT_COVERAGE substitutes;                              // parallel to the coverage
  std::vector<std::unique_ptr<OT_COVERAGE>> backtrack;  // [0] is the glyph nearest the input
  std::vector<std::unique_ptr<OT_COVERAGE>> lookahead;
  void Read(OT_DATA&, uint32_t, const OT_GLYPHSOURCE*) override;
  void WriteFeatureText(std::ostream&, OT_DATA&) override;
  void RegisterClasses(OT_DATA&) override;
  void MarkClassUse(OT_DATA&, int32_t) override;
  void ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) override;
};

class OT_LSP_SINGLE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE coverage;
  uint16_t valueFormat = 0;
  std::vector<OT_VALUE> values;  // one (format 1) or one per coverage glyph (format 2)
  void Read(OT_DATA&, uint32_t, const OT_GLYPHSOURCE*) override;
  void WriteFeatureText(std::ostream&, OT_DATA&) override;
  void Position(const OT_COVERAGE&, OT_POSITION*, int32_t, OT_DATA&, int32_t&) override;
  void RegisterClasses(OT_DATA&) override;
  void MarkClassUse(OT_DATA&, int32_t) override;
  void ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) override;
};

struct OT_PAIRRECORD {
  OT_COVERAGE first, second;
  OT_VALUE firstValue, secondValue;
  bool Contains(uint16_t firstId, uint16_t secondId) const;
};

// A pair of two single glyphs, by glyph id, and the index of its two
// values in the subtable's table of values.
struct OT_GLYPHPAIR {
  uint16_t first = 0, second = 0;
  uint32_t values = 0;
};

class OT_LSP_PAIR : public OT_LOOKUP_SUBTABLE {
 public:
  uint16_t valueFormat1 = 0, valueFormat2 = 0;
  // The pairs of two single glyphs read from a glyph-pair subtable, which a
  // large kerning lookup holds by the million, kept in a few bytes each:
  // every glyph they name once in pairGlyphs (in glyph id order), every
  // distinct pair of values once in pairValues, and the pairs in the order
  // of their glyph ids. They come before `rules`, which holds the pairs of
  // glyph lists and any record added one by one.
  OT_COVERAGE pairGlyphs;
  std::vector<std::pair<OT_VALUE, OT_VALUE>> pairValues;
  std::vector<OT_GLYPHPAIR> glyphPairs;
  std::vector<std::unique_ptr<OT_PAIRRECORD>> rules;
  OT_COVERAGE coverage;
  void Read(OT_DATA&, uint32_t, const OT_GLYPHSOURCE*) override;
  void WriteFeatureText(std::ostream&, OT_DATA&) override;
  void Position(const OT_COVERAGE&, OT_POSITION*, int32_t, OT_DATA&, int32_t&) override;
  void RegisterClasses(OT_DATA&) override;
  void ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) override;
  // The index of the first record, in the order of ForEachRule, that holds
  // the pair; -1 when none does.
  int32_t FindRecord(uint16_t firstId, uint16_t secondId) const;
  // Every record in order: the glyph pairs, then `rules`. A glyph pair is
  // lent as a record that lives for the call only.
  void ForEachRule(const std::function<void(const OT_PAIRRECORD&)>& f) const;
  int32_t RuleCount() const { return int32_t(glyphPairs.size() + rules.size()); }
  // The reference of a glyph that a glyph pair names.
  const OT_GLYPHREF& PairGlyph(uint16_t glyphId) const;

 private:
  // The rules of the glyph pairs, as WriteFeatureText writes its records;
  // the first glyphs of format 2 go into `firsts`.
  void WriteGlyphPairs(std::ostream& out, OT_DATA& d, const std::set<std::string>& decided,
                       std::set<std::string>& firsts) const;
  // Whether the first values hold an x advance alone, so that a rule may
  // give the bare number: the compiler misplaces the numbers of bare values
  // in a subtable whose records hold more.
  bool JustXAdvance() const { return (valueFormat1 & 0x000F) == 0x0004; }
};

struct OT_CURSIVERECORD {
  OT_ANCHOR entry, exit;
};

class OT_LSP_CURSIVE : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE coverage;
  std::vector<OT_CURSIVERECORD> records;
  void Read(OT_DATA&, uint32_t, const OT_GLYPHSOURCE*) override;
  void WriteFeatureText(std::ostream&, OT_DATA&) override;
  void RegisterClasses(OT_DATA&) override;
  void ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) override;
};

struct OT_MARKRECORD {
  int32_t markClass = 0;
  OT_ANCHOR anchor;
};

// What the mark attachment subtables share: the marks, each with its
// class and anchor, and the glyphs they attach to, each with an anchor per
// class (per component of a ligature). The feature text of a lookup of
// them is written for the lookup as a whole (WriteMarkAttachment).
class OT_LSP_MARKATTACHMENT : public OT_LOOKUP_SUBTABLE {
 public:
  OT_COVERAGE markCoverage;
  uint16_t classCount = 0;
  std::vector<OT_MARKRECORD> markRecords;  // parallel to the mark coverage
  void WriteFeatureText(std::ostream&, OT_DATA&) override;
  // The glyphs marks attach to, and how many components each has.
  virtual const OT_COVERAGE& Targets() const = 0;
  virtual size_t ComponentCount(size_t target) const = 0;
  // The anchor of class c on component k of target t (null when none).
  virtual const OT_ANCHOR* TargetAnchor(size_t target, size_t component, uint16_t c) const = 0;
  // "base", "mark" or "ligature": the word of the rules.
  virtual const char* TargetWord() const = 0;
};

class OT_LSP_MARKTOBASE : public OT_LSP_MARKATTACHMENT {
 public:
  OT_COVERAGE baseCoverage;
  std::vector<OT_ANCHOR> baseAnchors;  // classCount per base glyph, base-major
  void Read(OT_DATA&, uint32_t, const OT_GLYPHSOURCE*) override;
  void ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) override;
  const OT_COVERAGE& Targets() const override { return baseCoverage; }
  size_t ComponentCount(size_t) const override { return 1; }
  const OT_ANCHOR* TargetAnchor(size_t target, size_t, uint16_t c) const override;
  const char* TargetWord() const override { return "base"; }
};

// Mark-to-mark attachment (GPOS 6): the records of mark-to-base, the
// glyphs attached to being marks themselves.
class OT_LSP_MARKTOMARK : public OT_LSP_MARKTOBASE {
 public:
  const char* TargetWord() const override { return "mark"; }
};

// Mark-to-ligature attachment (GPOS 5).
class OT_LSP_MARKTOLIGATURE : public OT_LSP_MARKATTACHMENT {
 public:
  OT_COVERAGE ligatureCoverage;
  // Per ligature glyph: classCount anchors per component, component-major.
  std::vector<std::vector<OT_ANCHOR>> ligatureAnchors;
  void Read(OT_DATA&, uint32_t, const OT_GLYPHSOURCE*) override;
  void ForEachGlyphList(const std::function<void(OT_COVERAGE&)>& f) override;
  const OT_COVERAGE& Targets() const override { return ligatureCoverage; }
  size_t ComponentCount(size_t target) const override;
  const OT_ANCHOR* TargetAnchor(size_t target, size_t component, uint16_t c) const override;
  const char* TargetWord() const override { return "ligature"; }
};

// Contextual positioning (GPOS 7 and 8): the rules of the contextual
// substitutions, whose records name positioning lookups.
class OT_LSP_CHAINED_CONTEXT : public OT_LSS_CHAINED_CONTEXT {};
class OT_LSP_CONTEXT : public OT_LSS_CONTEXT {};

// The rules of a lookup of mark attachment subtables as one lookup's text.
// A mark that several subtables cover gets the class of all those it is
// in, its anchor that of the first; the anchors of the glyphs it attaches
// to make up for any other anchor it had, so that each pair attaches as
// the first subtable holding it said. `block` names the lookup's block:
// its mark classes are named after it.
void WriteMarkAttachment(std::ostream& out, OT_DATA& data, const std::vector<const OT_LSP_MARKATTACHMENT*>& subtables,
                         const std::string& block);
