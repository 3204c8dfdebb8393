// Naming glyphs that a font file left unnamed, from the substitutions that
// produce them: "a" + "smcp" gives "a.smcp", "f" "f" "i" give "f_f_i"; and
// the names under which glyphs are written into feature text.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "opentype/ot_data.h"

namespace {

// aalt gathers alternates that other features can also reach, so its tag would say little as a
// suffix; OT_DATA::NameGlyphs passes over it.
const OT_TAG kaalt = MakeTag("aalt");

// Returns false when the name is empty, longer than 63 characters or taken, so that a caller can
// try its next candidate. The new name goes to the font; the glyph references of the layout data
// take it up in the RefreshGlyphs call after the naming pass.
bool Give(const OT_GLYPHSOURCE* font, const OT_GLYPHREF& glyph, const std::string& name) {
  if (name.empty() || name.size() > 63 || font->NameTaken(name)) return false;
  return font->SetGlyphName(glyph.glyphId, name);
}

}  // namespace

// Walks two parallel lists as far as the shorter one and offers Give candidates made from the
// source glyph's name and the tag, shortest first. With the tag smcp, "a" tries "a.smcp"; "a.sc"
// tries "a.smcp", then "a.sc_smcp".
void OT_LSS_SINGLE::NameGlyphs(OT_DATA&, OT_TAG tag, const OT_GLYPHSOURCE* font, const OT_PROGRESS& progress) {
  const std::string t = TagToString(tag);
  for (size_t i = 0; i < coverage.glyphs.size() && i < substitutes.glyphs.size(); ++i) {
    const std::string n = coverage.glyphs[i].name;
    if (IsAutoGlyphName(n.c_str()) || !IsAutoGlyphName(substitutes.glyphs[i].name)) continue;
    const OT_GLYPHREF& target = substitutes.glyphs[i];
    std::string work = n;
    bool given = false;
    size_t dot = work.find('.');
    if (dot != std::string::npos) {
      given = Give(font, target, work.substr(0, dot) + "." + t);
      // Then the further dots, each turned into "_" in turn: "a.sc.alt"
      // tries "a_sc_smcp".
      for (size_t p = work.find('.', dot + 1); !given && p != std::string::npos; p = work.find('.', p + 1)) {
        // Only dots before p are replaced, so the part cut off below has none left, while the dot
        // at p stays for the next round and for the test after the loop.
        for (size_t q = 0; q < p; ++q)
          if (work[q] == '.') work[q] = '_';
        given = Give(font, target, work.substr(0, p) + "_" + t);
      }
    }
    // The last candidate keeps the whole name: "a.sc.alt" has become "a_sc.alt" by now and gives
    // "a_sc.alt_smcp", joined by "_" because a dot is there already. If this is refused too, the
    // glyph keeps its automatic name.
    if (!given) Give(font, target, work + (work.find('.') != std::string::npos ? "_" : ".") + t);
    if (progress) progress(0, 0);
  }
}

// Joins the component names and ignores the tag, since the components alone identify a ligature.
// There is no second candidate: when "f_f_i" is taken, the ligature stays as it was.
void OT_LSS_LIGATURE::NameGlyphs(OT_DATA&, OT_TAG, const OT_GLYPHSOURCE* font, const OT_PROGRESS& progress) {
  for (size_t i = 0; i < components.size() && i < ligatures.glyphs.size(); ++i) {
    if (!IsAutoGlyphName(ligatures.glyphs[i].name)) continue;
    std::string joined;
    // An empty component list yields no name, and neither does one with a component that is absent
    // from the font or has an automatic name itself.
    bool ok = components[i]->Count() > 0;
    for (const OT_GLYPHREF& c : components[i]->glyphs) {
      if (!font->GlyphExists(c.glyphId) || IsAutoGlyphName(c.name)) ok = false;
      if (!joined.empty()) joined += '_';
      joined += c.name;
    }
    if (ok && joined.size() < 512) Give(font, ligatures.glyphs[i], joined);
    if (progress) progress(0, 0);
  }
}

// A contextual rule substitutes nothing itself: its records point at other lookups. Their glyphs
// are named here under the tag of the feature that led to the rule, which matters for lookups that
// no feature lists directly.
void OT_LSS_CHAINED_CONTEXT::NameGlyphs(OT_DATA& data, OT_TAG tag, const OT_GLYPHSOURCE* font,
                                        const OT_PROGRESS& progress) {
  // Contextual lookups can refer to each other in a circle; the counter in data ends such a walk.
  // Calls entering at depths 0 to 16 proceed, the next returns at once.
  // OT_CONTEXT::WriteProjectText counts in the same field.
  if (data.nestingDepth > 16) return;
  ++data.nestingDepth;
  for (auto& rule : rules)
    for (const OT_LOOKUPRECORD& r : rule->records) {
      OT_LOOKUP* lookup = data.LookupAtIndex(int64_t(r.lookupIndex) + data.lookupBase);
      if (!lookup || lookup->lookupType == 5) continue;
      for (auto& s : lookup->subtables) s->NameGlyphs(data, tag, font, progress);
    }
  --data.nestingDepth;
}

// Works in three steps whose order matters: the features name glyphs in the font, RefreshGlyphs
// brings the references up to date with the font, and AliasGlyphNames then sees the final names.
void OT_DATA::NameGlyphs(const OT_GLYPHSOURCE* font, const OT_PROGRESS& progress) {
  if (!font) return;
  for (auto& f : features) {
    // A feature that no language lists supplies no suffix; its lookups can still be named through
    // another feature that shares them.
    if (f->tag == kaalt || f->languages.empty() || f->lookupIndices.empty()) continue;
    for (int32_t l : f->lookupIndices) {
      OT_LOOKUP* lookup = LookupAtIndex(l);
      if (!lookup || lookup->tableKind != OT_KIND_GSUB) continue;
      for (auto& s : lookup->subtables) s->NameGlyphs(*this, f->tag, font, progress);
    }
  }
  // Lists known held before the refresh that renamed no reference still
  // are: the names are the same, and aliases are only ever added.
  const bool held = NamesKnownHeld();
  // Copied before RefreshGlyphs, which clears heldLists_.known; held is worked out first for the
  // same reason.
  const HELDLISTS before = heldLists_;
  // RefreshGlyphs stands on the left so that it runs whatever held is. With the operands swapped,
  // a false held would skip the refresh and leave old names in the references.
  if (!RefreshGlyphs(font) && held) {
    assert(EveryGlyphNameHeld());
    heldLists_ = before;
    return;
  }
  AliasGlyphNames(font);
}

// ------------------------------------------------------ feature text names

namespace {

// What the feature-file syntax takes as a glyph name: a letter or "_"
// first, then letters, digits and ._*+-:^~, at most 63 characters; and
// ".notdef" (the compiler refuses any other name that starts with ".").
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) {
  // strchr also finds the terminating null of its string, so without the test of c a null
  // character would count as part of a name.
  return IsNameStart(c) || c == '.' || (c >= '0' && c <= '9') || (c && std::strchr("*+-:^~", c));
}

// IsNameChar by byte: every glyph reference is asked about each time the
// layout is read, aliased or written.
struct NAMECHARS {
  // Entry 0 stays false, as the loop below starts at 1. IsFeatureGlyphName relies on it to stop at
  // the end of the string.
  bool of[256] = {};
  NAMECHARS() {
    for (int c = 1; c < 256; ++c) of[c] = IsNameChar(char(c));
  }
};

// Accepts names that fit the syntax; keywords pass too and are left to IsKeyword. "f_i" and "a.sc"
// pass, "1a" fails on its first character and "a b" at the space. The empty string fails as well.
bool IsFeatureGlyphName(const char* name) {
  static const NAMECHARS kChars;
  if (!IsNameStart(name[0])) return std::strcmp(name, ".notdef") == 0;
  size_t n = 1;
  while (kChars.of[static_cast<unsigned char>(name[n])]) ++n;
  return name[n] == 0 && n <= 63;
}

// Words of the syntax (the compiler's, its table blocks' among them) that a
// glyph may be named; such a name is written after a backslash.
bool IsKeyword(const char* name) {
  // Hashed views of the literals: a glyph name is asked about every time
  // it is written, and a string made for each question cost more than the
  // rest of the writing.
  static const std::unordered_set<std::string_view> kKeywords = {"Ascender",
                                                                 "Attach",
                                                                 "AxisValue",
                                                                 "BASE",
                                                                 "CapHeight",
                                                                 "CaretOffset",
                                                                 "Character",
                                                                 "CodePageRange",
                                                                 "Descender",
                                                                 "DesignAxis",
                                                                 "ElidableAxisValueName",
                                                                 "ElidedFallbackName",
                                                                 "ElidedFallbackNameID",
                                                                 "FSType",
                                                                 "FamilyClass",
                                                                 "FeatUILabelNameID",
                                                                 "FeatUITooltipTextNameID",
                                                                 "FontRevision",
                                                                 "GDEF",
                                                                 "GlyphClassDef",
                                                                 "HorizAxis.BaseScriptList",
                                                                 "HorizAxis.BaseTagList",
                                                                 "HorizAxis.MinMax",
                                                                 "IgnoreBaseGlyphs",
                                                                 "IgnoreLigatures",
                                                                 "IgnoreMarks",
                                                                 "LigatureCaretByDev",
                                                                 "LigatureCaretByIndex",
                                                                 "LigatureCaretByPos",
                                                                 "LineGap",
                                                                 "LowerOpSize",
                                                                 "MarkAttachmentType",
                                                                 "NULL",
                                                                 "OlderSiblingFontAttribute",
                                                                 "Panose",
                                                                 "ParamUILabelNameID",
                                                                 "RightToLeft",
                                                                 "STAT",
                                                                 "SampleTextNameID",
                                                                 "TypoAscender",
                                                                 "TypoDescender",
                                                                 "TypoLineGap",
                                                                 "UnicodeRange",
                                                                 "UpperOpSize",
                                                                 "UseMarkFilteringSet",
                                                                 "Vendor",
                                                                 "VertAdvanceY",
                                                                 "VertAxis.BaseScriptList",
                                                                 "VertAxis.BaseTagList",
                                                                 "VertAxis.MinMax",
                                                                 "VertOriginY",
                                                                 "VertTypoAscender",
                                                                 "VertTypoDescender",
                                                                 "VertTypoLineGap",
                                                                 "WeightClass",
                                                                 "WidthClass",
                                                                 "XHeight",
                                                                 "anchor",
                                                                 "anchorDef",
                                                                 "anon",
                                                                 "anonymous",
                                                                 "base",
                                                                 "by",
                                                                 "caret",
                                                                 "contour",
                                                                 "contourpoint",
                                                                 "cursive",
                                                                 "cvParameters",
                                                                 "device",
                                                                 "enum",
                                                                 "enumerate",
                                                                 "excludeDFLT",
                                                                 "exclude_dflt",
                                                                 "feature",
                                                                 "featureNames",
                                                                 "flag",
                                                                 "from",
                                                                 "head",
                                                                 "hhea",
                                                                 "ignore",
                                                                 "include",
                                                                 "includeDFLT",
                                                                 "include_dflt",
                                                                 "language",
                                                                 "languagesystem",
                                                                 "ligComponent",
                                                                 "ligature",
                                                                 "location",
                                                                 "lookup",
                                                                 "lookupflag",
                                                                 "mark",
                                                                 "markClass",
                                                                 "name",
                                                                 "nameid",
                                                                 "parameters",
                                                                 "pos",
                                                                 "position",
                                                                 "required",
                                                                 "reversesub",
                                                                 "rsub",
                                                                 "script",
                                                                 "sizemenuname",
                                                                 "sub",
                                                                 "substitute",
                                                                 "subtable",
                                                                 "table",
                                                                 "useExtension",
                                                                 "valueRecordDef",
                                                                 "vhea",
                                                                 "vmtx",
                                                                 "winAscent",
                                                                 "winDescent"};
  // The words by length: a glyph name is compared with the few of its own
  // length (first by their first letter), not hashed.
  struct BYLENGTH {
    // Index n holds the words of n characters; the longest has 25. The constructor drops words
    // that do not fit, and the strnlen limit and the test below repeat the number 32, so all must
    // change together.
    std::vector<std::string_view> of[32];
    explicit BYLENGTH(const std::unordered_set<std::string_view>& words) {
      for (std::string_view w : words)
        if (w.size() < std::size(of)) of[w.size()].push_back(w);
    }
  };
  static const BYLENGTH kByLength(kKeywords);
  const size_t n = strnlen(name, 32);
  if (n >= 32) return false;
  // Each word here has exactly n characters, so memcmp stays inside both texts. For an empty name
  // the list is empty and w[0] is not reached. Case counts: "mark" matches, "Mark" does not.
  for (std::string_view w : kByLength.of[n])
    if (w[0] == name[0] && std::memcmp(w.data(), name, n) == 0) return true;
  return false;
}

}  // namespace

// The first call for a name makes its alias and stores it in glyphAliases_; later calls find that
// one. So font and taken, the names to avoid, matter just when the alias is made.
const std::string& OT_DATA::AliasOf(const char* name, const OT_GLYPHSOURCE* font,
                                    const std::set<std::string>& taken) const {
  auto found = glyphAliases_.find(name);
  if (found != glyphAliases_.end()) return found->second;
  if (PrefixPending()) {
    // The aliases the prefix left to be built gives come first, as they
    // would had it been built at once.
    const_cast<OT_DATA*>(this)->FinishPrefix();
    found = glyphAliases_.find(name);
    if (found != glyphAliases_.end()) return found->second;
  }
  std::string base;
  for (const char* p = name; *p; ++p) base += IsNameChar(*p) ? *p : '_';
  // A name such as "1 a" is "1_a" at this point and becomes "_1_a", as a digit may not come first.
  // An empty name becomes "_".
  if (base.empty() || !IsNameStart(base[0])) base = "_" + base;
  base.resize(std::min<size_t>(base.size(), 63));
  std::string alias = base;
  // Different names can lead to one base: "a b" and "a/b" both give "a_b". The second then tries
  // "a_b_1", "a_b_2" and so on until one is free, each time from base, so that suffixes do not
  // pile up.
  for (int n = 1; aliasNames_.count(alias) || taken.count(alias) || (font && font->NameTaken(alias)); ++n) {
    const std::string suffix = std::string(1, '_').append(std::to_string(n));
    // Shortens the base, not the suffix, to stay within 63 characters: a base of 63 is cut to 61
    // before "_1" and to 60 before "_10".
    alias = base.substr(0, 63 - suffix.size()) + suffix;
  }
  aliasNames_.insert(alias);
  return glyphAliases_[name] = alias;
}

// Counts on AliasGlyphNames having run with the font, so that an alias is just looked up. A name
// first met here gets an alias checked against the other aliases alone, since neither font nor
// name set is passed.
std::string OT_DATA::FeatureGlyphName(const OT_GLYPHREF& glyph) const {
  if (!IsFeatureGlyphName(glyph.name)) return AliasOf(glyph.name, nullptr, {});
  // The backslash tells a glyph name from the keyword: "mark" is written as "\mark".
  if (IsKeyword(glyph.name)) return std::string("\\") + glyph.name;
  return glyph.name;
}

// For callers without an OT_DATA: it makes no alias, and an empty result says that the name is
// null or does not fit the syntax.
std::string FeatureTextName(const char* name) {
  if (!name || !IsFeatureGlyphName(name)) return {};
  if (IsKeyword(name)) return std::string("\\") + name;
  return name;
}

namespace {

// Each glyph list of the layout data: the lookups' and the mark classes'.
template <typename F>
void ForEachLayoutList(std::vector<std::unique_ptr<OT_LOOKUP>>& lookups,
                       std::vector<std::unique_ptr<OT_COVERAGE>>& markAttachClasses,
                       std::vector<std::unique_ptr<OT_COVERAGE>>& markGlyphSets, const F& f, size_t firstLookup = 0) {
  // ForEachGlyphList takes a std::function; made once here, it is not built anew for each
  // subtable.
  const std::function<void(OT_COVERAGE&)> each(f);
  for (size_t l = firstLookup; l < lookups.size(); ++l)
    for (auto& s : lookups[l]->subtables) s->ForEachGlyphList(each);
  for (auto* list : {&markAttachClasses, &markGlyphSets})
    for (auto& c : *list) f(*c);
}

}  // namespace

OT_DATA::HELDLISTS OT_DATA::CountLists() const {
  HELDLISTS counts;
  counts.known = true;
  counts.lookups = lookups.size();
  for (const auto& l : lookups) counts.subtables += l->subtables.size();
  counts.markLists = markAttachClasses.size() + markGlyphSets.size();
  return counts;
}

// Compares sizes, not names, so it notices lists added or dropped but no renaming. Code that
// renames references must therefore clear heldLists_.known, as RefreshGlyphs does.
bool OT_DATA::NamesKnownHeld() const {
  if (!heldLists_.known) return false;
  const HELDLISTS now = CountLists();
  return now.lookups == heldLists_.lookups && now.subtables == heldLists_.subtables &&
         now.markLists == heldLists_.markLists;
}

bool OT_DATA::EveryGlyphNameHeld(size_t firstLookup) const {
  // Most glyphs are named by many references: a name found to be one that
  // feature text holds is kept by its glyph id, and a reference with that
  // id and the same name is not looked at again. The walk stops at the
  // first name neither held nor aliased.
  std::vector<const char*> heldName;  // the name fields of references
  bool invalid = false;
  auto& self = const_cast<OT_DATA&>(*this);  // the lists are only read
  ForEachLayoutList(
      self.lookups, self.markAttachClasses, self.markGlyphSets,
      [&](OT_COVERAGE& c) {
        // ForEachLayoutList has no way to stop early, so the lists after a failure are passed over
        // here.
        if (invalid) return;
        // Local copies of the vector's address and size for the inner loop. The resize below may
        // move the storage, so both are taken again after each store.
        const char* const* held = heldName.data();
        size_t known = heldName.size();
        for (const OT_GLYPHREF& g : c.glyphs) {
          if (g.glyphId < known && held[g.glyphId] && SameNameField(held[g.glyphId], g.name)) continue;
          if (IsFeatureGlyphName(g.name)) {
            if (g.glyphId >= heldName.size()) heldName.resize(size_t(g.glyphId) + 1, nullptr);
            heldName[g.glyphId] = g.name;
            held = heldName.data();
            known = heldName.size();
            continue;
          }
          // A name outside the syntax is still in order when it has an alias, as FeatureGlyphName
          // will find it.
          if (!glyphAliases_.count(g.name)) {
            invalid = true;
            return;
          }
        }
      },
      firstLookup);
  return !invalid;
}

// The caller vouches that lookups before firstNewLookup hold no name still in need of an alias:
// ReadTable passes lookupBase when NamesKnownHeld said so, and 0 otherwise.
void OT_DATA::AliasGlyphNames(const OT_GLYPHSOURCE* font, size_t firstNewLookup) {
  // Only a name without its alias yet makes one: a table read after
  // another, and the naming pass, mostly meet the names aliased before.
  heldLists_.known = false;
  if (EveryGlyphNameHeld(firstNewLookup)) {
    heldLists_ = CountLists();
    return;
  }
  // The names of the layout data count as taken too, for data without a font.
  std::set<std::string> names;
  // Gathers from all lookups, not just the new ones, because a fresh alias must not equal a name
  // used anywhere in the layout data.
  ForEachLayoutList(lookups, markAttachClasses, markGlyphSets, [&](OT_COVERAGE& c) {
    for (const OT_GLYPHREF& g : c.glyphs) names.insert(g.name);
  });
  // The set is sorted, so within one call the order of reading does not decide which of two
  // clashing names gets the plain alias: "a b" comes before "a/b" and takes "a_b".
  for (const std::string& name : names)
    if (!IsFeatureGlyphName(name.c_str())) AliasOf(name.c_str(), font, names);
  // Recorded last: an exception on the way leaves the state unknown, and the next call walks the
  // lists again.
  heldLists_ = CountLists();
}
