// Feature-file text from the layout objects: rules per subtable, lookups,
// feature blocks, the named classes and the "languagesystem" lines.
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "opentype/compiler_text.h"
#include "opentype/ot_data.h"
#include "platform/text_encoding.h"

namespace {

// dynamic_cast<const T*>(s) for the subtables the reader makes: their
// classes known by the address of their type's description (the writer
// asks what a subtable is many times over, and a cast that fails walks
// the whole hierarchy). A subtable of a class not listed here, or whose
// description stands elsewhere, is cast.
template <typename T, typename... KINDS>
const T* SubtableAmong(const OT_LOOKUP_SUBTABLE* s) {
  if (!s) return nullptr;
  const std::type_info* type = &typeid(*s);
  const T* result = nullptr;
  const bool known = ([&] {
    if (type != &typeid(KINDS)) return false;
    if constexpr (std::is_base_of_v<T, KINDS>) result = static_cast<const KINDS*>(s);
    return true;
  }() || ...);
  return known ? result : dynamic_cast<const T*>(s);
}

// The kinds most often met first.
template <typename T>
const T* SubtableAs(const OT_LOOKUP_SUBTABLE* s) {
  return SubtableAmong<T, OT_LSS_SINGLE, OT_LSS_CHAINED_CONTEXT, OT_LSP_PAIR, OT_LSP_SINGLE, OT_LSS_LIGATURE,
                       OT_LSS_MULTIPLE, OT_LSS_ALTERNATE, OT_LSP_MARKTOBASE, OT_LSP_MARKTOMARK, OT_LSP_MARKTOLIGATURE,
                       OT_LSP_CURSIVE, OT_LSS_CONTEXT, OT_LSP_CHAINED_CONTEXT, OT_LSP_CONTEXT, OT_LSS_REVERSE>(s);
}

const OT_TAG kDFLT = MakeTag("DFLT");
const OT_TAG kdflt = MakeTag("dflt");
const OT_TAG kaalt = MakeTag("aalt");
const OT_TAG kkern = MakeTag("kern");
const OT_TAG kKERN = MakeTag("KERN");

void WriteList(std::ostream& out, const OT_COVERAGE& c, const OT_DATA& d, int mode, int32_t start = 0,
               int32_t count = -1) {
  OT_COVERAGE::Write(c, out, d, start, count, mode);
}

// One position of a contextual rule: " " and its glyphs, "[]" for none.
void WritePosition(std::ostream& out, const OT_COVERAGE& c, const OT_DATA& d) {
  out << " ";
  if (c.glyphs.empty())
    out << "[]";
  else
    WriteList(out, c, d, 1);
}

}  // namespace

std::string FeatureTagText(OT_TAG tag) {
  std::string text = TagToString(tag);
  for (char& c : text) {
    if (c != ' ') break;
    c = '_';
  }
  return text;
}

// ------------------------------------------------------------- subtables

void OT_LSS_SINGLE::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  if (coverage.classIndex < 0 && substitutes.classIndex < 0) {
    for (int32_t i = 0; i < coverage.Count(); i += 4) {
      out << "    sub ";
      WriteList(out, coverage, d, 1, i, 4);
      out << " by ";
      WriteList(out, substitutes, d, 1, i, 4);
      out << ";\n";
    }
  } else {
    out << "    sub ";
    WriteList(out, coverage, d, 1);
    out << " by ";
    WriteList(out, substitutes, d, 1);
    out << ";\n";
  }
}

void OT_LSS_MULTIPLE::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  for (size_t i = 0; i < sequences.size() && i < coverage.glyphs.size(); ++i) {
    // A sequence of one glyph is a single substitution in feature text:
    // the lookup writer puts those into a lookup of their own.
    if (sequences[i]->Count() == 1) continue;
    out << "    sub " << d.FeatureGlyphName(coverage.glyphs[i]) << " by ";
    // An empty sequence deletes the glyph.
    if (sequences[i]->glyphs.empty())
      out << "NULL";
    else
      WriteList(out, *sequences[i], d, 0);
    out << ";\n";
  }
}

void OT_LSS_ALTERNATE::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  // A set of one glyph is still a set: "by" would make the rule a single
  // substitution, which an alternate lookup cannot hold.
  for (size_t i = 0; i < sequences.size() && i < coverage.glyphs.size(); ++i) {
    out << "    sub " << d.FeatureGlyphName(coverage.glyphs[i]) << " from ";
    WriteList(out, *sequences[i], d, 2);
    out << ";\n";
  }
}

namespace {

using GlyphSequence = std::vector<std::string>;

GlyphSequence SequenceOf(const OT_COVERAGE& c) {
  GlyphSequence names;
  for (const OT_GLYPHREF& g : c.glyphs) names.push_back(g.name);
  return names;
}

// Component sequences of the ligatures before the subtable in its lookup:
// only the first ligature of a sequence is ever applied.
std::set<GlyphSequence> EarlierLigatures(const OT_LOOKUP* lookup, const OT_LOOKUP_SUBTABLE* subtable) {
  std::set<GlyphSequence> seen;
  if (!lookup) return seen;
  for (auto& s : lookup->subtables) {
    if (s.get() == subtable) break;
    if (const auto* ligature = SubtableAs<OT_LSS_LIGATURE>(s.get()))
      for (auto& c : ligature->components) seen.insert(SequenceOf(*c));
  }
  return seen;
}

}  // namespace

void OT_LSS_LIGATURE::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  // A "ligature" of one glyph is a single substitution in feature text; the
  // lookup writer puts those into a lookup of their own. A ligature whose
  // glyphs an earlier one has already taken never applies: it stays as a
  // comment, since the compiler would let the later one win.
  std::set<GlyphSequence> seen = EarlierLigatures(d.writingLookup, this);
  for (size_t i = 0; i < components.size() && i < ligatures.glyphs.size(); ++i) {
    if (components[i]->Count() < 2) continue;
    out << (seen.insert(SequenceOf(*components[i])).second ? "    sub " : "#    sub ");
    WriteList(out, *components[i], d, 0);
    out << " by " << d.FeatureGlyphName(ligatures.glyphs[i]) << ";\n";
  }
}

void OT_LSS_CHAINED_CONTEXT::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  for (auto& r : rules) r->WriteFeatureText(out, d);
}

void OT_LSS_REVERSE::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  if (coverage.glyphs.empty() || substitutes.Count() != coverage.Count()) return;
  // A position without glyphs matches nothing: the rule stays a comment.
  bool never = false;
  for (auto* list : {&backtrack, &lookahead})
    for (auto& c : *list) never = never || c->glyphs.empty();
  out << (never ? "#" : "") << "    rsub";
  auto list = [&](const OT_COVERAGE& c) { WritePosition(out, c, d); };
  for (size_t b = backtrack.size(); b-- > 0;) list(*backtrack[b]);
  list(coverage);
  out << "'";
  for (auto& c : lookahead) list(*c);
  out << " by";
  list(substitutes);
  out << ";\n";
}

namespace {

bool SameFlag(const OT_LOOKUP& a, const OT_LOOKUP& b) {
  if (a.lookupFlag != b.lookupFlag) return false;
  return !(a.lookupFlag & OT_FLAG_USE_MARK_FILTERING_SET) || a.markFilteringSet == b.markFilteringSet;
}

// What a single substitution lookup makes of glyph g (its first subtable
// that covers g), or null.
const OT_GLYPHREF* SingleSubstitute(const OT_LOOKUP& lookup, const OT_GLYPHREF& g) {
  for (auto& s : lookup.subtables)
    if (const auto* single = SubtableAs<OT_LSS_SINGLE>(s.get())) {
      const int32_t k = single->coverage.IndexOf(g);
      if (k >= 0 && k < single->substitutes.Count()) return &single->substitutes.glyphs[size_t(k)];
    }
  return nullptr;
}

const OT_COVERAGE* MultipleSequence(const OT_LOOKUP& lookup, const OT_GLYPHREF& g) {
  for (auto& s : lookup.subtables)
    if (const auto* multiple = SubtableAs<OT_LSS_MULTIPLE>(s.get())) {
      const int32_t k = multiple->coverage.IndexOf(g);
      if (k >= 0 && size_t(k) < multiple->sequences.size()) return multiple->sequences[size_t(k)].get();
    }
  return nullptr;
}

// The ligature that a ligature lookup makes of exactly the run, or null when
// it makes none or when a shorter ligature or a longer one that the run
// begins comes first (text after the run then decides).
const OT_GLYPHREF* LigatureOf(const OT_LOOKUP& lookup, const OT_COVERAGE& run) {
  const int32_t n = run.Count();
  for (auto& s : lookup.subtables) {
    const auto* ligature = SubtableAs<OT_LSS_LIGATURE>(s.get());
    if (!ligature) continue;
    for (size_t i = 0; i < ligature->components.size() && i < ligature->ligatures.glyphs.size(); ++i) {
      const OT_COVERAGE& c = *ligature->components[i];
      if (!c.Count() || !c.glyphs[0].SameGlyph(run.glyphs[0])) continue;
      const int32_t k = std::min(c.Count(), n);
      bool match = true;
      for (int32_t j = 1; j < k && match; ++j) match = c.glyphs[size_t(j)].SameGlyph(run.glyphs[size_t(j)]);
      if (!match) continue;
      return c.Count() == n ? &ligature->ligatures.glyphs[i] : nullptr;
    }
  }
  return nullptr;
}

// A multiple substitution proper, not an alternate one.
const OT_LSS_MULTIPLE* AsMultiple(const OT_LOOKUP_SUBTABLE* s) {
  const auto* multiple = SubtableAs<OT_LSS_MULTIPLE>(s);
  return multiple && !SubtableAs<OT_LSS_ALTERNATE>(s) ? multiple : nullptr;
}

// The rules that feature text holds only as single substitutions, which a
// lookup of another kind cannot hold: one-glyph "ligatures" and one-glyph
// sequences of a multiple substitution. The lookup writer puts them into a
// lookup of their own.
bool HasOneGlyphRules(const OT_LOOKUP& lookup) {
  for (auto& s : lookup.subtables) {
    if (const auto* ligature = SubtableAs<OT_LSS_LIGATURE>(s.get()))
      for (auto& c : ligature->components)
        if (c->Count() == 1) return true;
    if (const auto* multiple = AsMultiple(s.get()))
      for (auto& q : multiple->sequences)
        if (q->Count() == 1) return true;
  }
  return false;
}

// The others: whether the lookup's own block has any rule.
bool HasManyGlyphRules(const OT_LOOKUP& lookup) {
  for (auto& s : lookup.subtables) {
    if (const auto* ligature = SubtableAs<OT_LSS_LIGATURE>(s.get()))
      for (auto& c : ligature->components)
        if (c->Count() >= 2) return true;
    if (const auto* multiple = AsMultiple(s.get()))
      for (auto& q : multiple->sequences)
        if (q->Count() != 1) return true;
  }
  return false;
}

void WriteOneGlyphRules(std::ostream& out, const OT_LOOKUP& lookup, OT_DATA& d) {
  // The first rule of a glyph decides: a later one stays as a comment.
  std::set<std::string> seen;
  auto rule = [&](const OT_GLYPHREF& from, const OT_GLYPHREF& to) {
    out << (seen.insert(from.name).second ? "    sub " : "#    sub ") << d.FeatureGlyphName(from) << " by "
        << d.FeatureGlyphName(to) << ";\n";
  };
  for (auto& s : lookup.subtables) {
    if (const auto* ligature = SubtableAs<OT_LSS_LIGATURE>(s.get()))
      for (size_t i = 0; i < ligature->components.size() && i < ligature->ligatures.glyphs.size(); ++i)
        if (ligature->components[i]->Count() == 1)
          rule(ligature->components[i]->glyphs[0], ligature->ligatures.glyphs[i]);
    if (const auto* multiple = AsMultiple(s.get()))
      for (size_t i = 0; i < multiple->sequences.size() && i < multiple->coverage.glyphs.size(); ++i)
        if (multiple->sequences[i]->Count() == 1) rule(multiple->coverage.glyphs[i], multiple->sequences[i]->glyphs[0]);
  }
}

}  // namespace

bool OT_CONTEXT::NeverApplies() const {
  bool empty = input.empty();
  for (auto* list : {&backtrack, &input, &lookahead})
    for (auto& c : *list) empty = empty || c->glyphs.empty();
  return empty;
}

OT_CONTEXT_FORM OT_CONTEXT::FeatureForm(OT_DATA& d, const OT_LOOKUP* owner,
                                        std::vector<OT_LOOKUPRECORD>& applied) const {
  applied.clear();
  if (NeverApplies()) return OT_CONTEXT_FORM::kNever;
  // Records that do something, in the order of their positions: that is
  // the only order the feature text can give them. A record may name only
  // a lookup of the rule's own table.
  const uint16_t kind = owner ? owner->tableKind : 0;
  for (const OT_LOOKUPRECORD& r : records) {
    const int64_t target = int64_t(r.lookupIndex) + lookupBase;
    const OT_LOOKUP* named = d.LookupAtIndex(target);
    if (r.sequenceIndex < input.size() && named && (!kind || named->tableKind == kind) && d.LookupWritesRules(target))
      applied.push_back(r);
  }
  // Most rules list them in that order already.
  auto byPosition = [](const OT_LOOKUPRECORD& a, const OT_LOOKUPRECORD& b) {
    return a.sequenceIndex < b.sequenceIndex;
  };
  if (!std::is_sorted(applied.begin(), applied.end(), byPosition))
    std::stable_sort(applied.begin(), applied.end(), byPosition);
  if (applied.empty()) return OT_CONTEXT_FORM::kIgnore;
  const OT_LOOKUP& lookup = *d.LookupAtIndex(int64_t(applied[0].lookupIndex) + lookupBase);
  // Positioning rules always name their lookups.
  if (applied.size() > 1 || lookup.tableKind == OT_KIND_GPOS) return OT_CONTEXT_FORM::kLookups;
  const OT_COVERAGE& first = *input[0];
  if (input.size() == 1 && lookup.lookupType == 1) {
    for (const OT_GLYPHREF& g : first.glyphs)
      if (!SingleSubstitute(lookup, g)) return OT_CONTEXT_FORM::kLookups;
    return OT_CONTEXT_FORM::kSingle;
  }
  if (input.size() == 1 && lookup.lookupType == 2 && first.Count() == 1) {
    // A sequence of one would be read back as a single substitution.
    const OT_COVERAGE* sequence = MultipleSequence(lookup, first.glyphs[0]);
    return sequence && sequence->Count() != 1 ? OT_CONTEXT_FORM::kMultiple : OT_CONTEXT_FORM::kLookups;
  }
  if (input.size() >= 2 && lookup.lookupType == 4 && applied[0].sequenceIndex == 0 &&
      (!owner || SameFlag(*owner, lookup))) {
    OT_COVERAGE run;
    for (auto& c : input) {
      if (c->Count() != 1) return OT_CONTEXT_FORM::kLookups;
      run.glyphs.push_back(c->glyphs[0]);
    }
    return LigatureOf(lookup, run) ? OT_CONTEXT_FORM::kLigature : OT_CONTEXT_FORM::kLookups;
  }
  return OT_CONTEXT_FORM::kLookups;
}

void OT_CONTEXT::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  std::vector<OT_LOOKUPRECORD> applied;
  const OT_CONTEXT_FORM form = FeatureForm(d, d.writingLookup, applied);
  const bool never = form == OT_CONTEXT_FORM::kNever;
  auto list = [&](const OT_COVERAGE& c) { WritePosition(out, c, d); };
  // A rule with an empty glyph class never applies; it stays as a comment.
  const bool positions = d.writingLookup && d.writingLookup->tableKind == OT_KIND_GPOS;
  out << (never ? "#" : "") << "    " << (form == OT_CONTEXT_FORM::kIgnore ? "ignore " : "")
      << (positions ? "pos" : "sub");
  for (size_t b = backtrack.size(); b-- > 0;) list(*backtrack[b]);
  const OT_LOOKUP* lookup = applied.empty() ? nullptr : d.LookupAtIndex(int64_t(applied[0].lookupIndex) + lookupBase);
  for (size_t p = 0; p < input.size(); ++p) {
    list(*input[p]);
    // Every form marks the rule's whole input, so that the compiled rule
    // has the same input and context as the one read.
    out << "'";
    if (form == OT_CONTEXT_FORM::kLookups || never)
      for (const OT_LOOKUPRECORD& r : applied)
        if (r.sequenceIndex == p) d.WriteLookupReference(out, int64_t(r.lookupIndex) + lookupBase);
  }
  for (auto& c : lookahead) list(*c);
  switch (form) {
    case OT_CONTEXT_FORM::kSingle: {
      OT_COVERAGE substitutes;
      for (const OT_GLYPHREF& g : input[0]->glyphs) substitutes.glyphs.push_back(*SingleSubstitute(*lookup, g));
      bool same = true;
      for (const OT_GLYPHREF& g : substitutes.glyphs) same = same && g.SameGlyph(substitutes.glyphs[0]);
      if (same) substitutes.glyphs.resize(1);
      out << " by ";
      WriteList(out, substitutes, d, 1);
      break;
    }
    case OT_CONTEXT_FORM::kMultiple: {
      const OT_COVERAGE* sequence = MultipleSequence(*lookup, input[0]->glyphs[0]);
      out << " by ";
      if (sequence->glyphs.empty())
        out << "NULL";
      else
        WriteList(out, *sequence, d, 0);
      break;
    }
    case OT_CONTEXT_FORM::kLigature: {
      OT_COVERAGE run;
      for (auto& c : input) run.glyphs.push_back(c->glyphs[0]);
      out << " by " << d.FeatureGlyphName(*LigatureOf(*lookup, run));
      break;
    }
    case OT_CONTEXT_FORM::kNever:
    case OT_CONTEXT_FORM::kIgnore:
    case OT_CONTEXT_FORM::kLookups:
      break;
  }
  out << ";\n";
}

void OT_LSP_SINGLE::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  if (values.size() == 1 && format != 2) {
    int32_t step = coverage.classIndex >= 0 ? std::max(1, coverage.Count()) : 4;
    for (int32_t i = 0; i < coverage.Count(); i += step) {
      out << "    pos ";
      WriteList(out, coverage, d, 1, i, step);
      out << " ";
      OT_VALUE::WriteFull(values[0], out);
      out << ";\n";
    }
  } else {
    for (size_t i = 0; i < values.size() && i < coverage.glyphs.size(); ++i) {
      out << "    pos " << d.FeatureGlyphName(coverage.glyphs[i]) << " ";
      OT_VALUE::WriteFull(values[i], out);
      out << ";\n";
    }
  }
}

void OT_LSP_PAIR::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  // A class subtable decides every pair whose first glyph it covers, so
  // the pairs of a later subtable with such a first glyph never apply; the
  // compiler would put them first. They stay as comments.
  std::set<std::string> decided;
  if (d.writingLookup)
    for (auto& s : d.writingLookup->subtables) {
      if (s.get() == this) break;
      if (const auto* pair = SubtableAs<OT_LSP_PAIR>(s.get()); pair && pair->format == 2)
        for (const OT_GLYPHREF& g : pair->coverage.glyphs) decided.insert(g.name);
    }
  auto writeRule = [&](const OT_COVERAGE& first, const OT_COVERAGE& second, const OT_VALUE& firstValue,
                       const OT_VALUE& secondValue, bool comment) {
    int mode = (format == 2 || first.Count() >= 2 || second.Count() >= 2) ? 2 : 0;
    out << (commentOut || comment ? "#    pos " : "    pos ");
    WriteList(out, first, d, mode);
    if (!valueFormat2) {
      out << " ";
      WriteList(out, second, d, mode);
      if (valueFormat1) {
        out << " ";
        if (JustXAdvance())
          OT_VALUE::Write(firstValue, out);
        else
          OT_VALUE::WriteFull(firstValue, out);
      }
    } else {
      // A value for the second glyph needs the form that gives each glyph
      // its own record: a value after both glyphs belongs to the first.
      out << " ";
      // No value for the first glyph: zeros, as the compiler takes no
      // "<NULL>" value there.
      if (valueFormat1)
        OT_VALUE::WriteFull(firstValue, out);
      else
        out << "<0 0 0 0>";
      out << " ";
      WriteList(out, second, d, mode);
      out << " ";
      OT_VALUE::WriteFull(secondValue, out);
    }
    out << ";\n";
  };
  std::set<std::string> firsts;
  const OT_COVERAGE* lastFirst = nullptr;  // the first list whose names went in last
  auto sameNames = [](const OT_COVERAGE& a, const OT_COVERAGE* b) {
    if (!b || a.glyphs.size() != b->glyphs.size()) return false;
    for (size_t i = 0; i < a.glyphs.size(); ++i)
      if (std::strcmp(a.glyphs[i].name, b->glyphs[i].name) != 0) return false;
    return true;
  };
  OT_COVERAGE firstSecond;  // the second list of the first record
  bool any = false;
  if (!glyphPairs.empty()) {
    firstSecond.glyphs.push_back(PairGlyph(glyphPairs[0].second));
    any = true;
    WriteGlyphPairs(out, d, decided, firsts);
  }
  for (const auto& rule : rules) {
    const OT_PAIRRECORD& r = *rule;
    if (!any) firstSecond = r.second;
    any = true;
    if (r.first.classIndex >= 0 && size_t(r.first.classIndex) < d.classRecords.size() &&
        std::strcmp(d.classRecords[size_t(r.first.classIndex)].name, "_space") == 0 && r.second.Count() < 4 &&
        r.first.Count() > 100)
      continue;
    // A class's rules follow one another: its names go in once.
    if (format == 2 && !sameNames(r.first, lastFirst)) {
      for (const OT_GLYPHREF& g : r.first.glyphs) firsts.insert(g.name);
      lastFirst = &r.first;
    }
    writeRule(r.first, r.second, r.firstValue, r.secondValue,
              format == 1 && r.first.Count() == 1 && !decided.empty() && decided.count(r.first.glyphs[0].name));
  }
  if (format != 2) return;
  // Covered glyphs whose values are all zero have no rule, yet the subtable
  // decides their pairs: a zero rule keeps them covered.
  OT_COVERAGE zero;
  for (const OT_GLYPHREF& g : coverage.glyphs)
    if (!firsts.count(g.name) && !decided.count(g.name)) zero.glyphs.push_back(g);
  if (zero.glyphs.empty()) return;
  OT_COVERAGE second = firstSecond;
  if (!any) second.glyphs.push_back(zero.glyphs[0]);
  writeRule(zero, second, OT_VALUE(), OT_VALUE(), false);
}

void OT_LSP_PAIR::WriteGlyphPairs(std::ostream& out, OT_DATA& d, const std::set<std::string>& decided,
                                  std::set<std::string>& firsts) const {
  // The rules of single glyphs, as the rule writer writes them: built in
  // one string, with each glyph's name made once, where it is first written
  // (a name the syntax cannot take gets its alias then, as it would).
  const std::vector<OT_GLYPHREF>& named = pairGlyphs.glyphs;
  const bool sorted = std::is_sorted(named.begin(), named.end(),
                                     [](const OT_GLYPHREF& a, const OT_GLYPHREF& b) { return a.glyphId < b.glyphId; });
  // Where PairGlyph finds a glyph id (-1: nowhere); the first of equal ids.
  std::vector<int32_t> slot(sorted && !named.empty() ? size_t(named.back().glyphId) + 1 : 0, -1);
  for (size_t i = named.size(); sorted && i-- > 0;) slot[named[i].glyphId] = int32_t(i);
  auto indexOf = [&](uint16_t id) -> int32_t {
    if (sorted) return id < slot.size() ? slot[id] : -1;
    const OT_GLYPHREF& g = PairGlyph(id);
    return &g >= named.data() && &g < named.data() + named.size() ? int32_t(&g - named.data()) : -1;
  };
  std::vector<std::string> names(named.size());
  std::vector<char> made(named.size(), 0);
  auto nameOf = [&](int32_t i, uint16_t id, std::string& unlisted) -> const std::string& {
    if (i < 0) return unlisted = d.FeatureGlyphName(PairGlyph(id));
    if (!made[size_t(i)]) {
      names[size_t(i)] = d.FeatureGlyphName(named[size_t(i)]);
      made[size_t(i)] = 1;
    }
    return names[size_t(i)];
  };
  auto rawName = [&](int32_t i, uint16_t id) -> const char* {
    return i < 0 ? PairGlyph(id).name : named[size_t(i)].name;
  };
  const bool bracketed = format == 2;  // one glyph is still a list there
  const bool justXAdvance = JustXAdvance();
  // Lines are put into one buffer, written out whenever it is nearly full.
  std::string text(std::min<size_t>(1 << 14, glyphPairs.size() * 48 + 256), '\0');
  char* p = text.data();
  auto room = [&](size_t n) {
    if (size_t(p - text.data()) + n <= text.size()) return;
    out.write(text.data(), p - text.data());
    if (n > text.size()) text.resize(n);
    p = text.data();
  };
  auto put = [&](const char* s, size_t n) {
    std::memcpy(p, s, n);
    p += n;
  };
  // A name in two words that may overlap, as most names are short: a
  // copy of a length known only here would be a call.
  auto putName = [&](const std::string& name) {
    const char* s = name.data();
    const size_t n = name.size();
    if (n >= 8 && n <= 16) {
      std::memcpy(p, s, 8);
      std::memcpy(p + n - 8, s + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(p, s, 4);
      std::memcpy(p + n - 4, s + n - 4, 4);
    } else if (n < 4) {
      for (size_t i = 0; i < n; ++i) p[i] = s[i];
    } else {
      std::memcpy(p, s, n);
    }
    p += n;
  };
  auto list = [&](const std::string& name) {
    if (bracketed) *p++ = '[';
    putName(name);
    if (bracketed) *p++ = ']';
  };
  // A run of pairs of one first glyph shares the start of its lines:
  // "#" for a comment, "    pos ", the first list and a blank, made when
  // the run begins, and copied in words (written past its end, within the
  // room asked for the line).
  std::vector<char> start;
  size_t startSize = 0;
  int32_t startGlyph = -1;
  std::string unlisted1, unlisted2;
  for (const OT_GLYPHPAIR& pair : glyphPairs) {
    if (pair.first != startGlyph) {
      const int32_t a = indexOf(pair.first);
      const char* firstRaw = rawName(a, pair.first);
      if (format == 2) firsts.insert(firstRaw);
      const bool comment = format == 1 && !decided.empty() && decided.count(firstRaw);
      const std::string& first = nameOf(a, pair.first, unlisted1);
      start.resize(first.size() + 32);
      char* q = start.data();
      if (commentOut || comment) *q++ = '#';
      std::memcpy(q, "    pos ", 8);
      q += 8;
      if (bracketed) *q++ = '[';
      std::memcpy(q, first.data(), first.size());
      q += first.size();
      if (bracketed) *q++ = ']';
      *q++ = ' ';
      startSize = size_t(q - start.data());
      startGlyph = pair.first;
    }
    const int32_t b = indexOf(pair.second);
    const auto& [firstValue, secondValue] = pairValues[pair.values];
    const std::string& second = nameOf(b, pair.second, unlisted2);
    // The start, two values, blanks, "<0 0 0 0>" and ";\n"; 16 more for
    // the words of the start.
    room(startSize + second.size() + 2 * OT_VALUE::kTextRoom + 32 + 16);
    for (size_t i = 0; i < startSize; i += 16) std::memcpy(p + i, start.data() + i, 16);
    p += startSize;
    if (!valueFormat2) {
      list(second);
      if (valueFormat1) {
        *p++ = ' ';
        p = justXAdvance ? OT_VALUE::Print(firstValue, p) : OT_VALUE::PrintFull(firstValue, p);
      }
    } else {
      if (valueFormat1)
        p = OT_VALUE::PrintFull(firstValue, p);
      else
        put("<0 0 0 0>", 9);
      *p++ = ' ';
      list(second);
      *p++ = ' ';
      p = OT_VALUE::PrintFull(secondValue, p);
    }
    put(";\n", 2);
  }
  out.write(text.data(), p - text.data());
}

void OT_LSP_CURSIVE::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  auto anchor = [&](const OT_ANCHOR& a) {
    if (!a.Present()) {
      out << "<anchor NULL>";
      return;
    }
    out << "<anchor " << a.x << " " << a.y;
    if (a.point >= 0) out << " contourpoint " << a.point;
    out << ">";
  };
  for (size_t i = 0; i < coverage.glyphs.size() && i < records.size(); ++i) {
    out << "    pos cursive " << d.FeatureGlyphName(coverage.glyphs[i]) << " ";
    anchor(records[i].entry);
    out << " ";
    anchor(records[i].exit);
    out << ";\n";
  }
}

// --------------------------------------------------------------- holder

void OT_DATA::WriteLookupFlag(std::ostream& out, int32_t flag) {
  // A bare flag cannot say which mark filtering set it means; its mark
  // attachment class is still found in GDEF's classes.
  OT_LOOKUP plain;
  plain.lookupFlag = uint16_t(flag & ~OT_FLAG_USE_MARK_FILTERING_SET);
  WriteLookupFlag(out, plain);
}

void OT_DATA::WriteLookupFlag(std::ostream& out, const OT_LOOKUP& lookup) {
  // Bits 0x20 to 0x80 mean nothing; without them a flag may be 0.
  const int32_t flag = lookup.lookupFlag & ~0x00E0;
  const bool filtered = flag & OT_FLAG_USE_MARK_FILTERING_SET;
  const int32_t set = filtered ? lookup.markFilteringSet : -1;
  if (flag == lastLookupFlag && set == lastMarkFilteringSet) return;
  lastLookupFlag = flag;
  lastMarkFilteringSet = set;
  out << "lookupflag";
  if (!flag) {
    out << " 0;\n";
    return;
  }
  // A mark class or set without glyphs (or one GDEF does not hold) lets
  // no mark through: the compiler has no empty class, so that is written
  // as IgnoreMarks.
  auto classOf = [](const std::vector<std::unique_ptr<OT_COVERAGE>>& list, size_t index) -> const OT_COVERAGE* {
    return index < list.size() && list[index]->Count() ? list[index].get() : nullptr;
  };
  const size_t attach = size_t(flag) >> 8;
  const OT_COVERAGE* attachClass = attach ? classOf(markAttachClasses, attach) : nullptr;
  const OT_COVERAGE* filterSet = filtered ? classOf(markGlyphSets, size_t(set)) : nullptr;
  const bool ignoreMarks = (flag & OT_FLAG_IGNORE_MARKS) || (attach && !attachClass) || (filtered && !filterSet);
  if (flag & OT_FLAG_IGNORE_BASE) out << " IgnoreBaseGlyphs";
  if (flag & OT_FLAG_IGNORE_LIGATURES) out << " IgnoreLigatures";
  if (ignoreMarks) out << " IgnoreMarks";
  if (flag & OT_FLAG_RIGHT_TO_LEFT) out << " RightToLeft";
  if (attachClass) {
    out << " MarkAttachmentType ";
    OT_COVERAGE::Write(*attachClass, out, *this, 0, -1, 2);
  }
  if (filterSet) {
    out << " UseMarkFilteringSet ";
    OT_COVERAGE::Write(*filterSet, out, *this, 0, -1, 2);
  }
  out << ";\n";
}

namespace {

// What follows a lookup block's name: an extension lookup of the font
// stays one, and so does every lookup of a large table, or the compiler
// might find subtables too far for it (OT_DATA::WritesExtensionLookup).
const char* BlockOpening(const OT_DATA& d, const OT_LOOKUP& lookup) {
  return d.WritesExtensionLookup(lookup) ? " useExtension {\n" : " {\n";
}

// The mark attachment subtables of a lookup, or none.
std::vector<const OT_LSP_MARKATTACHMENT*> MarkAttachments(const OT_LOOKUP& lookup) {
  std::vector<const OT_LSP_MARKATTACHMENT*> marks;
  for (auto& s : lookup.subtables)
    if (const auto* mark = SubtableAs<OT_LSP_MARKATTACHMENT>(s.get())) marks.push_back(mark);
  return marks;
}

// The flag and subtables of one lookup, written in the block `name`. The
// rules of "aalt" take no flag: the compiler refuses one there.
void WriteLookupBody(OT_DATA& d, std::ostream& out, OT_LOOKUP& lookup, bool commentOut, bool kern,
                     const std::string& name, bool withFlag = true) {
  d.writingLookup = &lookup;
  d.writingBlockName = name;
  if (withFlag) d.WriteLookupFlag(out, lookup);
  // Mark attachment is one set of classes for the whole lookup.
  if (const auto marks = MarkAttachments(lookup); !marks.empty()) {
    WriteMarkAttachment(out, d, marks, name);
    d.writingLookup = nullptr;
    d.writingBlockName.clear();
    return;
  }
  auto writeSub = [&](OT_LOOKUP_SUBTABLE& s) {
    s.commentOut = commentOut;
    s.WriteFeatureText(out, d);
    s.commentOut = 0;
  };
  // Pair subtables keep their order apart: the glyph pairs first, as the
  // compiler puts them, then each class subtable after a break.
  const bool pair = lookup.tableKind == OT_KIND_GPOS && lookup.lookupType == 2;
  if (kern || pair) {
    for (auto& s : lookup.subtables)
      if (!(pair && s->format == 2)) writeSub(*s);
    if (pair)
      for (size_t i = 0; i < lookup.subtables.size(); ++i) {
        OT_LOOKUP_SUBTABLE& s = *lookup.subtables[i];
        if (s.format == 1) continue;
        writeSub(s);
        if (i + 1 < lookup.subtables.size()) out << "   subtable;\n";
      }
  } else {
    for (auto& s : lookup.subtables) writeSub(*s);
  }
  d.writingLookup = nullptr;
  d.writingBlockName.clear();
}

// The one-glyph rules of a lookup (HasOneGlyphRules), as the lookup block
// name + "_1" of single substitutions with the same flag.
void WriteOneGlyphBlock(OT_DATA& d, std::ostream& out, const OT_LOOKUP& lookup, const std::string& name) {
  out << "lookup " << name << "_1" << BlockOpening(d, lookup);
  d.lastLookupFlag = OT_DATA::kUnknownLookupFlag;
  d.WriteLookupFlag(out, lookup);
  WriteOneGlyphRules(out, lookup, d);
  out << "} " << name << "_1;\n";
  d.lastLookupFlag = OT_DATA::kUnknownLookupFlag;
}

// A lookup written as a named block even where it stands alone: mark
// attachment, whose mark classes take the block's name, and a lookup
// without subtables (a kind or a subtable the reader could not take), so
// that the compiler's input can count the lookups it does not get.
bool WrittenAsBlock(const OT_LOOKUP& lookup) {
  for (auto& s : lookup.subtables)
    if (!SubtableAs<OT_LSP_MARKATTACHMENT>(s.get())) return false;
  return true;
}

}  // namespace

void OT_DATA::WriteLookups(std::ostream& out, const std::vector<int32_t>& list, OT_TAG tag,
                           std::vector<int32_t>& written, bool kern, const std::vector<int32_t>* shared,
                           std::vector<uint8_t>* oneGlyphKnown) {
  if (list.empty()) return;
  const bool wrap = tag != kaalt && (kern || list.size() >= 2);
  const bool commentOut = tag == kKERN && kernReplaced;
  for (int32_t L : list) {
    OT_LOOKUP* lookup = LookupAtIndex(L);
    if (!lookup) continue;
    // "aalt" takes no lookup statements: its lookups are written in full.
    const bool aalt = tag == kaalt;
    auto hasOneGlyphRules = [&] {
      if (!oneGlyphKnown || L < 0 || size_t(L) >= oneGlyphKnown->size()) return HasOneGlyphRules(*lookup);
      uint8_t& known = (*oneGlyphKnown)[size_t(L)];
      if (!known) known = HasOneGlyphRules(*lookup) ? 2 : 1;
      return known == 2;
    };
    const bool oneGlyph = !aalt && lookup->tableKind == OT_KIND_GSUB && hasOneGlyphRules();
    auto reference = [&](const std::string& name) {
      if (!oneGlyph || HasManyGlyphRules(*lookup)) out << "lookup " << name << ";\n";
      if (oneGlyph) out << "lookup " << name << "_1;\n";
    };
    if (!aalt && IsNestedLookup(L)) {
      reference(NestedLookupName(L));
      continue;
    }
    std::string name = std::string(TagToString(tag)) + std::to_string(L);
    if (std::find(written.begin(), written.end(), L) != written.end()) {
      reference(name);
      continue;
    }
    // A lookup with one-glyph rules is written as two blocks (the first
    // only when it has other rules), so that both can be named again.
    const bool wrapped = wrap || oneGlyph ||
                         (!aalt && (WrittenAsBlock(*lookup) || WritesExtensionLookup(*lookup) ||
                                    (shared && std::binary_search(shared->begin(), shared->end(), L))));
    if (wrapped) written.push_back(L);
    if (!oneGlyph || HasManyGlyphRules(*lookup)) {
      // A block states its flag, 0 too, and leaves the flag in force after
      // it unknown: the compiler carries a flag from a block to the lookups
      // after it.
      if (wrapped) {
        out << "lookup " << name << BlockOpening(*this, *lookup);
        lastLookupFlag = kUnknownLookupFlag;
      }
      WriteLookupBody(*this, out, *lookup, commentOut, kern, name, !aalt);
      if (wrapped) {
        out << "} " << name << ";\n";
        lastLookupFlag = kUnknownLookupFlag;
      }
    }
    if (oneGlyph) WriteOneGlyphBlock(*this, out, *lookup, name);
  }
}

bool OT_DATA::IsNestedLookup(int64_t index) const {
  return index >= 0 && size_t(index) < nestedSet_.size() && nestedSet_[size_t(index)];
}

std::string OT_DATA::NestedLookupName(int64_t index) const {
  static const char* const kGsub[] = {"lookup",  "single", "multiple",  "alternate", "ligature",
                                      "context", "chain",  "extension", "reverse"};
  static const char* const kGpos[] = {"lookup",        "single_pos", "pair",        "cursive",   "mark_base",
                                      "mark_ligature", "mark_mark",  "context_pos", "chain_pos", "extension_pos"};
  const OT_LOOKUP* lookup = LookupAtIndex(index);
  const char* word = "lookup";
  if (lookup && lookup->tableKind == OT_KIND_GSUB && lookup->lookupType <= 8) word = kGsub[lookup->lookupType];
  if (lookup && lookup->tableKind == OT_KIND_GPOS && lookup->lookupType <= 9) word = kGpos[lookup->lookupType];
  return word + std::to_string(index);
}

bool OT_DATA::LookupWritesRules(int64_t index) {
  OT_LOOKUP* lookup = LookupAtIndex(index);
  if (!lookup) return false;
  bool rules = false;
  // No two of these kinds derive from one another: a subtable is of one at
  // most, the substitutions most often met in contexts asked first.
  for (auto& s : lookup->subtables) {
    if (const auto* single = SubtableAs<OT_LSS_SINGLE>(s.get()))
      rules = single->coverage.Count() > 0;
    else if (const auto* context = SubtableAs<OT_LSS_CHAINED_CONTEXT>(s.get()))
      for (auto& r : context->rules) rules = rules || !r->NeverApplies();
    else if (const auto* ligature = SubtableAs<OT_LSS_LIGATURE>(s.get()))
      rules = !ligature->components.empty();
    else if (const auto* multiple = SubtableAs<OT_LSS_MULTIPLE>(s.get()))
      rules = !multiple->sequences.empty();
    else if (const auto* singlePosition = SubtableAs<OT_LSP_SINGLE>(s.get()))
      rules = singlePosition->coverage.Count() > 0 && !singlePosition->values.empty();
    else if (const auto* pair = SubtableAs<OT_LSP_PAIR>(s.get()))
      rules = !pair->glyphPairs.empty() || !pair->rules.empty();
    else if (const auto* mark = SubtableAs<OT_LSP_MARKATTACHMENT>(s.get()))
      rules = !mark->markRecords.empty() && mark->Targets().Count() > 0;
    else if (const auto* cursive = SubtableAs<OT_LSP_CURSIVE>(s.get()))
      rules = !cursive->records.empty();
    else if (const auto* reverse = SubtableAs<OT_LSS_REVERSE>(s.get()))
      rules = reverse->coverage.Count() > 0;
    if (rules) break;
  }
  return rules;
}

void OT_DATA::WriteLookupReference(std::ostream& out, int64_t index) {
  const OT_LOOKUP* lookup = LookupAtIndex(index);
  if (!lookup) return;
  const std::string name = NestedLookupName(index);
  const bool oneGlyph = HasOneGlyphRules(*lookup);
  if (!oneGlyph || HasManyGlyphRules(*lookup)) out << " lookup " << name;
  if (oneGlyph) out << " lookup " << name << "_1";
}

void OT_DATA::FindNestedLookups() {
  nestedLookups.clear();
  nestedSet_.assign(lookups.size(), false);
  // The lookups that the rules of lookup L name, for rules written with
  // lookup references.
  std::vector<OT_LOOKUPRECORD> applied;
  auto named = [&](int32_t L) {
    std::vector<int32_t> targets;
    OT_LOOKUP* lookup = LookupAtIndex(L);
    if (!lookup) return targets;
    for (auto& s : lookup->subtables)
      if (const auto* context = SubtableAs<OT_LSS_CHAINED_CONTEXT>(s.get()))
        for (auto& rule : context->rules)
          if (rule->FeatureForm(*this, lookup, applied) == OT_CONTEXT_FORM::kLookups)
            for (const OT_LOOKUPRECORD& r : applied) targets.push_back(int32_t(r.lookupIndex) + rule->lookupBase);
    return targets;
  };
  // Depth first, without recursion (rules may nest lookups deeply): a
  // lookup is listed once all it names are.
  enum : char { kNew, kOpen, kDone };
  std::vector<char> state(lookups.size(), kNew);
  struct Frame {
    int32_t lookup;
    std::vector<int32_t> targets;
    size_t next = 0;
  };
  std::vector<Frame> stack;
  auto list = [&](int32_t L) {
    nestedSet_[size_t(L)] = true;
    nestedLookups.push_back(L);
  };
  // A lookup that features of two tags take is written once too: a copy in
  // each would be applied twice where both features are on (positioning
  // twice over). "aalt" writes its lookups in full and shares none.
  std::vector<OT_TAG> takenBy(lookups.size(), 0);
  std::vector<char> shared(lookups.size(), 0);
  for (auto& f : features)
    if (f->tag != kaalt)
      for (int32_t L : f->lookupIndices) {
        if (!LookupAtIndex(L)) continue;
        if (!takenBy[size_t(L)]) takenBy[size_t(L)] = f->tag;
        if (takenBy[size_t(L)] != f->tag) shared[size_t(L)] = 1;
      }
  // The compiler numbers lookups in the order the text defines them, and
  // shapers apply them in that order. When the feature blocks would define
  // the font's lookups in another order than the font's (liga's lookups on
  // both sides of smcp's), every lookup is written stand-alone, in the
  // font's order (each after those its rules name).
  std::vector<int32_t> roots;
  {
    std::vector<char> seen(lookups.size(), 0);
    bool reordered = false;
    int32_t last[3] = {-1, -1, -1};  // by table: GPOS and GSUB are numbered apart
    for (auto& b : featureBlocks) {
      if (b->tag == kaalt) continue;
      for (const OT_FEATUREENTRY& e : b->entries) {
        const int32_t L = e.lookupIndex;
        const OT_LOOKUP* lookup = LookupAtIndex(L);
        if (!lookup || seen[size_t(L)] || lookup->tableKind > 2) continue;
        seen[size_t(L)] = 1;
        reordered = reordered || L < last[lookup->tableKind];
        last[lookup->tableKind] = L;
      }
    }
    if (reordered) {
      for (size_t L = 0; L < lookups.size(); ++L)
        if (seen[L]) {
          shared[L] = 1;
          roots.push_back(int32_t(L));
        }
    } else {
      for (auto& f : features) roots.insert(roots.end(), f->lookupIndices.begin(), f->lookupIndices.end());
    }
  }
  for (int32_t root : roots) {
    if (!LookupAtIndex(root) || state[size_t(root)] != kNew) continue;
    state[size_t(root)] = kOpen;
    if (shared[size_t(root)]) nestedSet_[size_t(root)] = true;  // listed when done
    stack.push_back({root, named(root)});
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next < top.targets.size()) {
        const int32_t t = top.targets[top.next++];
        if (state[size_t(t)] == kNew) {
          state[size_t(t)] = kOpen;
          nestedSet_[size_t(t)] = true;  // listed when done
          stack.push_back({t, named(t)});
        } else if (!nestedSet_[size_t(t)]) {
          list(t);  // a feature's lookup written already, or one that names itself
        }
        continue;
      }
      const int32_t L = top.lookup;
      stack.pop_back();
      state[size_t(L)] = kDone;
      if (nestedSet_[size_t(L)]) nestedLookups.push_back(L);
    }
  }
}

void OT_DATA::WriteNestedLookups(std::ostream& out) {
  FindNestedLookups();
  for (int32_t L : nestedLookups) {
    OT_LOOKUP& lookup = *LookupAtIndex(L);
    const std::string name = NestedLookupName(L);
    // The compiler starts a stand-alone lookup with flag 0.
    lastLookupFlag = 0;
    lastMarkFilteringSet = -1;
    const bool oneGlyph = HasOneGlyphRules(lookup);
    if (!oneGlyph || HasManyGlyphRules(lookup)) {
      out << "lookup " << name << BlockOpening(*this, lookup);
      WriteLookupBody(*this, out, lookup, false, false, name);
      out << "} " << name << ";\n";
      lastLookupFlag = 0;
      lastMarkFilteringSet = -1;
    }
    if (oneGlyph) WriteOneGlyphBlock(*this, out, lookup, name);
  }
  lastLookupFlag = 0;
  lastMarkFilteringSet = -1;
}

void OT_DATA::WriteFeature(std::ostream& out, int32_t index, const char* overrideTag) {
  if (index < 0 || size_t(index) >= featureBlocks.size()) return;
  OT_FEATURE_INFO& block = *featureBlocks[size_t(index)];
  if (!overrideTag && block.hasName) {
    out << block.name;
    return;
  }
  OT_TAG T = overrideTag ? MakeTag(overrideTag) : block.tag;
  if (T == kkern && kernReplaced) T = kKERN;
  const bool K = block.tag == kkern;
  if (block.entries.empty()) return;
  using namespace std::string_view_literals;  // lengths known where the text is put
  const std::string tagText = FeatureTagText(T);
  // The block's own lines are gathered here, and put out before each run
  // of lookups is written: a stream write per word cost more than the words.
  std::string text = "feature " + tagText + " {";
  char name[64];
  // " # " and the tag's name, when it has one.
  auto nameComment = [&](OT_TAG tag, uint16_t kind) {
    if (FindTagName(this, tag, kind, name, sizeof name)) text.append(" # "sv).append(name);
  };
  bool named = FindTagName(this, T, OT_TAGKIND_FEATURE, name, sizeof name) != 0;
  if (named) text.append(" # "sv).append(name);
  if (block.hasComment) {
    if (named) text += '\n';
    text.append(" # "sv).append(block.comment);
  }
  text += '\n';

  std::vector<int32_t> pending, written;
  // A lookup that several languages take is written once, named.
  std::vector<int32_t> entryLookups, shared;
  entryLookups.reserve(block.entries.size());
  for (const OT_FEATUREENTRY& entry : block.entries) entryLookups.push_back(entry.lookupIndex);
  std::sort(entryLookups.begin(), entryLookups.end());
  for (size_t i = 1; i < entryLookups.size(); ++i)
    if (entryLookups[i] == entryLookups[i - 1] && (shared.empty() || shared.back() != entryLookups[i]))
      shared.push_back(entryLookups[i]);
  // Whether a lookup has one-glyph rules, found once for the block.
  std::vector<uint8_t> oneGlyph(lookups.size(), 0);
  auto put = [&] {
    out << text;
    text.clear();
  };
  auto flush = [&] {
    if (pending.empty()) return;
    put();
    WriteLookups(out, pending, T, written, K, &shared, &oneGlyph);
    pending.clear();
  };
  // The compiler makes "aalt" one feature of every language system, from
  // rules without script or language: the lookups of all of them, each
  // once, are its rules.
  if (T == kaalt) {
    for (const OT_FEATUREENTRY& entry : block.entries)
      if (std::find(pending.begin(), pending.end(), entry.lookupIndex) == pending.end())
        pending.push_back(entry.lookupIndex);
    text += '\n';
    lastLookupFlag = 0;
    lastMarkFilteringSet = -1;
    flush();
    text.append("} "sv).append(tagText).append(";\n"sv);
    put();
    return;
  }
  OT_TAG lastScript = MakeTag("...."), lastLanguage = MakeTag("....");
  size_t dfltCount = 0, scriptFirst = 0;
  auto& entries = block.entries;
  auto scriptTagOf = [&](const OT_LANGUAGE* l) -> OT_TAG {
    return l->scriptIndex >= 0 && size_t(l->scriptIndex) < scripts.size() ? scripts[size_t(l->scriptIndex)]->tag : 0;
  };
  for (size_t e = 0; e < entries.size(); ++e) {
    OT_LANGUAGE* language = entries[e].language;
    OT_TAG script = scriptTagOf(language);
    if (script != lastScript) {
      // The compiler starts every script with flag 0: the lookups pending
      // from the script before still take the flag in force.
      flush();
      lastLookupFlag = 0;
      lastMarkFilteringSet = -1;
      // Rules before any script statement would go to every language
      // system of the text: "DFLT" is named too.
      text.append(" script "sv).append(TagToString(script)) += ';';
      nameComment(script, OT_TAGKIND_SCRIPT);
      text += '\n';
      lastScript = script;
      lastLanguage = MakeTag("....");
      dfltCount = 0;
      scriptFirst = e;
    }
    if (language->tag == kdflt) ++dfltCount;
    if (language->tag == lastLanguage) {
      pending.push_back(entries[e].lookupIndex);
      continue;
    }
    flush();
    lastLanguage = language->tag;
    const bool required = language->requiredFeature >= 0 && size_t(language->requiredFeature) < features.size() &&
                          features[size_t(language->requiredFeature)]->tag == T;
    if (language->tag == kdflt) {
      if (required && T != kaalt) text += " language dflt required;\n"sv;
      pending.push_back(entries[e].lookupIndex);
      continue;
    }
    if (T == kaalt) break;
    text.append(" language "sv).append(TagToString(language->tag));
    // The language takes over the script's default lookups when its own
    // entries start with exactly them.
    size_t own = 0;
    while (e + own < entries.size() && entries[e + own].language == language) ++own;
    bool includes = own >= dfltCount;
    for (size_t k = 0; includes && k < dfltCount; ++k)
      includes = entries[e + k].lookupIndex == entries[scriptFirst + k].lookupIndex;
    if (!includes) text += " exclude_dflt"sv;
    if (required) text += " required"sv;
    text += ';';
    nameComment(language->tag, OT_TAGKIND_LANGUAGE);
    text += '\n';
    if (includes && dfltCount > 0) {
      e += dfltCount - 1;  // those entries are the default lookups already included
    } else {
      pending.push_back(entries[e].lookupIndex);
    }
  }
  flush();
  text.append("} "sv).append(tagText).append(";\n"sv);
  put();
}

void OT_DATA::WriteFeaturePrefix(std::ostream& out) {
  if (hasPrefix_) {
    out << PrefixText();
    return;
  }
  for (const OT_CLASSRECORD& r : classRecords) {
    if (r.useCount <= 0 || !r.coverage) continue;
    out << "@" << r.name << " = ";
    OT_COVERAGE inlineList;
    inlineList.glyphs = r.coverage->glyphs;
    WriteList(out, inlineList, *this, 2);  // brackets for one glyph too
    out << ";\n";
  }
  WriteNestedLookups(out);
}

std::string FeatureTextString(const std::u32string& text, bool mac) {
  std::string out = "\"";
  // A unit as a backslash and lowercase hex digits, two for a Macintosh
  // code and four for a UTF-16 one (each holds its unit whole).
  auto unit = [&](uint32_t u) {
    static const char kHex[] = "0123456789abcdef";
    out += '\\';
    for (int shift = mac ? 4 : 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 15];
  };
  for (char32_t c : text) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += char(c);
    } else if (mac) {
      char utf8[4];
      std::string roman;
      const int n = vx::EncodeUtf8(c, utf8);
      if (n > 0 && vx::Utf8ToMacRoman(std::string_view(utf8, size_t(n)), roman, false) && roman.size() == 1)
        unit(uint8_t(roman[0]));
    } else if (c > 0xFFFF) {
      const uint32_t v = uint32_t(c) - 0x10000;
      unit(0xD800 + (v >> 10));
      unit(0xDC00 + (v & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out + "\"";
}

void OT_DATA::DeferPrefixBlocks(std::string head, bool withClasses, bool nestedFound) {
  SetPrefix(head.c_str());
  // As writing the blocks leaves them.
  lastLookupFlag = 0;
  lastMarkFilteringSet = -1;
  // Without classes and stand-alone lookups there are no blocks: the
  // prefix is the head, with the lookups found as writing them finds them.
  if (!withClasses) {
    if (!nestedFound) FindNestedLookups();
    if (nestedLookups.empty()) return;
  }
  pendingPrefix_ = withClasses ? PENDINGPREFIX::kClassesAndLookups : PENDINGPREFIX::kNestedLookups;
  // Every glyph the blocks can name is in the lists of the lookups and the
  // mark classes: when each of those names has its alias or needs none,
  // writing them gives none. Right after the names were given (NameGlyphs)
  // that is known without a walk.
  if (NamesKnownHeld()) {
    assert(EveryGlyphNameHeld());
    return;
  }
  if (!EveryGlyphNameHeld()) FinishPrefix();
}

void OT_DATA::FinishPrefix() {
  if (pendingPrefix_ == PENDINGPREFIX::kNone) return;
  const bool withClasses = pendingPrefix_ == PENDINGPREFIX::kClassesAndLookups;
  pendingPrefix_ = PENDINGPREFIX::kNone;
  std::string text = std::move(prefixText_);
  hasPrefix_ = false;
  prefixText_.clear();
  if (classesSetAside_) std::swap(classRecords, pendingClasses_);
  std::ostringstream blocks;
  if (withClasses)
    WriteFeaturePrefix(blocks);
  else
    WriteNestedLookups(blocks);
  if (classesSetAside_) {
    std::swap(classRecords, pendingClasses_);
    pendingClasses_.clear();
    classesSetAside_ = false;
  }
  if (const std::string written = std::move(blocks).str(); !written.empty()) text.append(written).append("\r\n");
  SetPrefix(text.c_str());
}

void OT_DATA::WriteSizeFeature(std::ostream& out) const {
  // Sizes in points with one decimal, as the compiler reads them.
  auto points = [&](uint16_t tenths) { out << ' ' << tenths / 10 << '.' << tenths % 10; };
  out << "feature size {\n    parameters";
  points(sizeParams.designSize);
  out << ' ' << sizeParams.subfamilyId;
  points(sizeParams.rangeStart);
  points(sizeParams.rangeEnd);
  out << ";\n";
  if (sizeParams.subfamilyNameId)
    for (const OT_MENUNAME& n : sizeMenuNames) {
      if (n.pid != 1 && n.pid != 3) continue;
      char ids[48];
      std::snprintf(ids, sizeof ids, "%u %u 0x%x", unsigned(n.pid), unsigned(n.eid), unsigned(n.lid));
      out << "    sizemenuname " << ids << ' ' << FeatureTextString(n.text, n.pid == 1) << ";\n";
    }
  out << "} size;\n";
}

void OT_DATA::WriteLanguageSystems(std::ostream& out) {
  if (hasLanguageSystems) {
    out << languageSystemText;
    return;
  }
  std::vector<std::pair<OT_TAG, OT_TAG>> pairs;
  for (auto& s : scripts) {
    if (s->defaultLanguage) pairs.emplace_back(s->tag, kdflt);
    for (auto& l : s->languages) pairs.emplace_back(s->tag, l->tag);
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return TagLess(a.first, b.first);
    return TagLess(a.second, b.second);
  });
  for (auto& [s, l] : pairs) {
    out << "languagesystem " << TagToString(s);
    out << " " << TagToString(l) << ";\n";
  }
  for (const EMPTYSYSTEM& e : emptySystems)
    out << kEmptySystemMark << (e.kind == OT_KIND_GPOS ? "GPOS " : "GSUB ") << TagToString(e.script) << ' '
        << TagToString(e.language) << '\n';
}

void OT_DATA::BuildFeatureCode(bool withText, bool withPrefix) {
  featureBlocks.clear();
  for (auto& f : features) {
    OT_FEATURE_INFO* block = nullptr;
    for (auto& b : featureBlocks)
      if (b->tag == f->tag) block = b.get();
    if (!block) {
      featureBlocks.push_back(std::make_unique<OT_FEATURE_INFO>(f->tag));
      block = featureBlocks.back().get();
      block->SetComment(f->Comment());
    }
    for (OT_LANGUAGE* l : f->languages)
      for (int32_t index : f->lookupIndices) block->entries.push_back({l, index});
  }
  auto scriptTag = [&](const OT_LANGUAGE* l) -> OT_TAG {
    return l->scriptIndex >= 0 && size_t(l->scriptIndex) < scripts.size() ? scripts[size_t(l->scriptIndex)]->tag : 0;
  };
  for (auto& b : featureBlocks)
    std::sort(b->entries.begin(), b->entries.end(), [&](const OT_FEATUREENTRY& a, const OT_FEATUREENTRY& c) {
      int s = TagCompare(scriptTag(a.language), scriptTag(c.language));
      if (s) return s < 0;
      int l = TagCompare(a.language->tag, c.language->tag);
      if (l) return l < 0;
      return a.lookupIndex < c.lookupIndex;
    });
  if (!withText) return;
  FindNestedLookups();
  for (size_t i = 0; i < featureBlocks.size(); ++i) {
    std::ostringstream text;
    WriteFeature(text, int32_t(i));
    featureBlocks[i]->SetName(std::move(text).str());
  }
  if (sizeParams.present) {
    std::ostringstream text;
    WriteSizeFeature(text);
    featureBlocks.push_back(std::make_unique<OT_FEATURE_INFO>(MakeTag("size")));
    featureBlocks.back()->SetName(std::move(text).str());
  }
  std::ostringstream systems;
  WriteLanguageSystems(systems);
  if (withPrefix) {
    std::ostringstream prefix;
    WriteFeaturePrefix(prefix);
    SetPrefix(prefix.str().c_str());
  }
  SetLanguageSystems(systems.str().c_str());
}
