// Applying lookups to a glyph run for the feature preview (and for the
// writer's computation of contextual outputs). A preview aid, not a full
// shaping engine: each lookup runs once over the whole run.
#include <algorithm>
#include <tuple>
#include <utility>

#include "opentype/ot_data.h"

namespace {

// Contextual rules may name lookups that name them back; deeper nesting
// than any real font uses stops there instead of recursing without end.
constexpr int32_t kMaxNesting = 16;

// Counts how many OT_LOOKUP::Substitute calls are open at once. The counter lives in the shared
// OT_DATA, so it follows a chain of rules across different lookups, and the destructor takes the
// level off again on every way out.
struct NestingGuard {
  OT_DATA& data;
  explicit NestingGuard(OT_DATA& d) : data(d) { ++data.nestingDepth; }
  ~NestingGuard() { --data.nestingDepth; }
  // With the counter starting at 0, sixteen nested calls do their work and the seventeenth is the
  // first to be refused.
  bool TooDeep() const { return data.nestingDepth > kMaxNesting; }
};

// Adds rather than assigns, so adjustments from successive lookups pile up in the same record.
void AddValue(OT_POSITION& r, const OT_VALUE& v) {
  r.xPlacement += v.XPlacement();
  r.yPlacement += v.YPlacement();
  r.xAdvance += v.XAdvance();
  r.yAdvance += v.YAdvance();
}

}  // namespace

// Returns a single form flag, which callers test against a bit mask, or 0 for an index outside the
// run and for the boundary glyph itself.
uint16_t GetPositionalForm(const OT_COVERAGE& run, int32_t index, int32_t boundaryGlyph) {
  const int32_t n = run.Count();
  if (n == 0 || index < 0 || index >= n) return 0;
  if (run.glyphs[size_t(index)].glyphId == boundaryGlyph) return 0;
  if (n == 1) return OT_FORM_ISOLATED;
  // Walks outward from a neighbour until something decides. A glyph of class 0 or 1 joins, the
  // boundary glyph or the end of the run does not, and glyphs of other classes are stepped over.
  // In the run A, class 3 glyph, B, the walk from A passes the middle glyph and joins with B, so A
  // is initial.
  auto joined = [&](int32_t from, int32_t step) {
    for (int32_t i = from; i >= 0 && i < n; i += step) {
      const OT_GLYPHREF& g = run.glyphs[size_t(i)];
      if (g.glyphId == boundaryGlyph) return false;
      if (g.glyphClass == 0 || g.glyphClass == 1) return true;
    }
    return false;
  };
  bool before = joined(index - 1, -1), after = joined(index + 1, 1);
  if (before && after) return OT_FORM_MEDIAL;
  if (after) return OT_FORM_INITIAL;
  if (before) return OT_FORM_FINAL;
  return OT_FORM_ISOLATED;
}

// Rewrites a private copy of the run and stores it only at the end, so input and output may be the
// same object. When nesting is too deep the input comes back unchanged.
int32_t OT_LOOKUP::Substitute(const OT_COVERAGE& input, OT_COVERAGE& output, OT_DATA& data, uint16_t mask) {
  NestingGuard guard(data);
  OT_COVERAGE W;
  W.glyphs = input.glyphs;
  if (!guard.TooDeep()) {
    OT_COVERAGE R;
    int32_t p = 0;
    while (p < W.Count()) {
      const OT_GLYPHREF g = W.glyphs[size_t(p)];
      // A mask of 0 means no restriction by form. Forms are taken from W, so they reflect the
      // replacements already made in this pass.
      if (Skips(g.glyphClass) || (mask && !(GetPositionalForm(W, p, data.boundaryGlyph) & mask))) {
        R.glyphs.push_back(g);
        ++p;
        continue;
      }
      const int32_t old = p;
      int32_t n = 0;
      // The first subtable that outputs something wins. Each one gets its own copy of the position
      // and R is cut back after a miss, so a failed attempt leaves no trace.
      for (auto& s : subtables) {
        int32_t q = p;
        size_t mark = R.glyphs.size();
        n = s->Substitute(W, R, data, q);
        if (n > 0) {
          p = q;
          break;
        }
        R.glyphs.resize(mark);
      }
      if (n <= 0) {
        R.glyphs.push_back(g);
        ++p;
        continue;
      }
      // R holds the glyphs before the input plus the output; the rest of
      // the working run follows, and the output is not looked at again.
      R.glyphs.insert(R.glyphs.end(), W.glyphs.begin() + p, W.glyphs.end());
      // At the top of the loop R always equals the first p glyphs of W, and these lines restore
      // that. If a three-glyph ligature matches at position 1 of five glyphs, W becomes three
      // glyphs long, p becomes 2 and R is cut to two. This relies on n being exactly the number of
      // glyphs the subtable appended.
      W.glyphs = R.glyphs;
      p = old + n;
      R.glyphs.resize(size_t(p));
    }
  }
  output.glyphs = W.glyphs;
  output.classIndex = -1;
  return output.Count();
}

void OT_LOOKUP::Position(const OT_COVERAGE& run, OT_POSITION* records, int32_t recordCount, OT_DATA& data,
                         uint16_t mask) {
  // Bounds the walk by the shorter of the two, since run and records are read with the same index.
  const int32_t n = std::min(run.Count(), recordCount);
  for (int32_t i = 0; i < n; ++i) {
    const OT_GLYPHREF& g = run.glyphs[size_t(i)];
    if (Skips(g.glyphClass) || (mask && !(GetPositionalForm(run, i, data.boundaryGlyph) & mask))) continue;
    // A subtable reports that it has dealt with the glyph by moving pos, which ends the search.
    // The outer loop still advances by one, so in A V A the pair A V is handled at 0 and V A at 1.
    for (auto& s : subtables) {
      int32_t pos = i;
      s->Position(run, records, recordCount, data, pos);
      if (pos != i) break;
    }
  }
}

// ------------------------------------------------------------ substitution

int32_t OT_LSS_SINGLE::Substitute(const OT_COVERAGE& W, OT_COVERAGE& R, OT_DATA&, int32_t& p) {
  int32_t k = coverage.IndexOf(W.glyphs[size_t(p)]);
  // A covered glyph with no partner in the parallel list counts as not matched.
  if (k < 0 || k >= substitutes.Count()) return 0;
  R.glyphs.push_back(substitutes.glyphs[size_t(k)]);
  ++p;
  return 1;
}

int32_t OT_LSS_MULTIPLE::Substitute(const OT_COVERAGE& W, OT_COVERAGE& R, OT_DATA&, int32_t& p) {
  int32_t k = coverage.IndexOf(W.glyphs[size_t(p)]);
  // An empty sequence is reported as not applying, and the caller then keeps the glyph.
  if (k < 0 || size_t(k) >= sequences.size() || sequences[size_t(k)]->glyphs.empty()) return 0;
  for (auto& g : sequences[size_t(k)]->glyphs) R.glyphs.push_back(g);
  ++p;
  return sequences[size_t(k)]->Count();
}

int32_t OT_LSS_ALTERNATE::Substitute(const OT_COVERAGE& W, OT_COVERAGE& R, OT_DATA&, int32_t& p) {
  int32_t k = coverage.IndexOf(W.glyphs[size_t(p)]);
  if (k < 0 || size_t(k) >= sequences.size() || sequences[size_t(k)]->glyphs.empty()) return 0;
  // Only the first alternate is used; there is no way to choose another here.
  R.glyphs.push_back(sequences[size_t(k)]->glyphs[0]);
  ++p;
  return 1;
}

int32_t OT_LSS_LIGATURE::Substitute(const OT_COVERAGE& W, OT_COVERAGE& R, OT_DATA&, int32_t& p) {
  // List order decides: a longer ligature is reached only if it stands before a shorter one that
  // begins with the same glyphs.
  for (size_t i = 0; i < components.size(); ++i) {
    const OT_COVERAGE& c = *components[i];
    if (c.Count() && c.MatchAt(W, p, c.Count())) {
      R.glyphs.push_back(ligatures.glyphs[i]);
      p += c.Count();
      return 1;
    }
  }
  return 0;
}

int32_t OT_LSS_CHAINED_CONTEXT::Substitute(const OT_COVERAGE& W, OT_COVERAGE& R, OT_DATA& data, int32_t& p) {
  // The first matching rule ends the search even when it applies no lookup. Apply then copies the
  // input through, which shields those glyphs from the later rules.
  for (auto& rule : rules)
    if (rule->Matches(W, data, p)) return rule->Apply(W, R, data, p);
  return 0;
}

bool OT_CONTEXT::Matches(const OT_COVERAGE& run, OT_DATA&, int32_t p) const {
  const int64_t n = run.Count();
  // Guarantees that p - 1 - j below never goes under zero.
  if (input.empty() || p < int64_t(backtrack.size())) return false;
  if (p + int64_t(input.size()) + int64_t(lookahead.size()) > n) return false;
  // Backtrack runs away from the input: at p = 3, entry 0 tests glyph 2 and entry 1 tests glyph 1.
  for (size_t j = 0; j < backtrack.size(); ++j)
    if (backtrack[j]->IndexOf(run.glyphs[size_t(p - 1 - int64_t(j))]) < 0) return false;
  for (size_t j = 0; j < input.size(); ++j)
    if (input[j]->IndexOf(run.glyphs[size_t(p) + j]) < 0) return false;
  for (size_t j = 0; j < lookahead.size(); ++j)
    if (lookahead[j]->IndexOf(run.glyphs[size_t(p) + input.size() + j]) < 0) return false;
  return true;
}

// Finds the lookup for an original input position by replaying the records from the left, because
// a record's sequence index counts glyphs after the earlier lookups have changed them.
int32_t OT_CONTEXT::LookupAt(int32_t q, OT_DATA& data) const {
  const int32_t n = int32_t(input.size());
  if (q < 0 || q >= n) return -1;
  // c counts original input positions and s positions in the rewritten sequence. If the lookup at
  // 0 turns one glyph into two, c becomes 1 and s becomes 2, so a record with sequence index 2
  // governs input position 1.
  int32_t c = 0, s = 0;
  while (c < n) {
    const OT_LOOKUPRECORD* record = nullptr;
    for (const OT_LOOKUPRECORD& r : records)
      if (r.sequenceIndex == s) {
        record = &r;
        break;
      }
    const int64_t index = record ? int64_t(record->lookupIndex) + data.lookupBase : -1;
    OT_LOOKUP* lookup = data.LookupAtIndex(index);
    if (!lookup) {
      ++c;
      ++s;
      continue;
    }
    // A lookup of type 4, or one without subtables, is taken to cover all the remaining input. For
    // other types the first subtable's counts stand for the whole lookup.
    int32_t in = n - c, out = 1;
    if (lookup->lookupType != 4 && !lookup->subtables.empty()) lookup->subtables[0]->GetCounts(in, out);
    in = std::max(in, 1);
    // Both counts are at least 1, so c grows on each round and the loop ends.
    out = std::max(out, 1);
    if (q >= c && q < c + in) return int32_t(index);
    c += in;
    s += out;
  }
  return -1;
}

// Call only after Matches has accepted p, since the run is indexed here without further checks.
// The return value is the number of glyphs appended, which may differ from the input length by
// which p moves.
int32_t OT_CONTEXT::Apply(const OT_COVERAGE& run, OT_COVERAGE& out, OT_DATA& data, int32_t& p) const {
  const int32_t n = int32_t(input.size());
  int32_t appended = 0;
  for (int32_t k = 0; k < n; ++k) {
    int32_t L = LookupAt(k, data);
    OT_LOOKUP* lookup = data.LookupAtIndex(L);
    if (!lookup) {
      out.glyphs.push_back(run.glyphs[size_t(p + k)]);
      ++appended;
      continue;
    }
    OT_COVERAGE part, result;
    // Neighbouring positions governed by the same lookup are passed on as one run; a ligature
    // could not see all its components otherwise.
    int32_t span = 1;
    while (k + span < n && LookupAt(k + span, data) == L) ++span;
    for (int32_t q = k; q < k + span; ++q) part.glyphs.push_back(run.glyphs[size_t(p + q)]);
    // The nested lookup sees only this cut-out part, not its neighbours, and its call adds one
    // nesting level.
    lookup->Substitute(part, result, data, 0);
    for (auto& g : result.glyphs) out.glyphs.push_back(g);
    appended += result.Count();
    // The loop's own increment supplies the last step.
    k += span - 1;
  }
  p += n;
  return appended;
}

// --------------------------------------------------------------- counts

void OT_LSS_SINGLE::CollectInput(OT_COVERAGE& c) {
  for (auto& g : coverage.glyphs) c.glyphs.push_back(g);
}
void OT_LSS_MULTIPLE::CollectInput(OT_COVERAGE& c) {
  for (auto& g : coverage.glyphs) c.glyphs.push_back(g);
}
void OT_LSS_LIGATURE::CollectInput(OT_COVERAGE& c) {
  for (auto& comp : components)
    for (auto& g : comp->glyphs) c.glyphs.push_back(g);
}
void OT_LSS_MULTIPLE::GetCounts(int32_t& in, int32_t& out) {
  in = 1;
  // The first sequence speaks for all of them; LookupAt uses this figure to step through a rule.
  out = sequences.empty() ? 1 : sequences[0]->Count();
}
void OT_LSS_LIGATURE::GetCounts(int32_t& in, int32_t& out) {
  in = components.empty() ? 1 : components[0]->Count();
  out = 1;
}

// -------------------------------------------------------------- positioning

void OT_LSP_SINGLE::Position(const OT_COVERAGE& run, OT_POSITION* records, int32_t count, OT_DATA&, int32_t& pos) {
  if (pos >= count) return;
  int32_t k = coverage.IndexOf(run.glyphs[size_t(pos)]);
  if (k < 0) return;
  // A lone value is shared by every covered glyph, except in format 2, where values go by coverage
  // index.
  if (values.size() == 1 && format != 2)
    AddValue(records[pos], values[0]);
  else if (size_t(k) < values.size())
    AddValue(records[pos], values[size_t(k)]);
}

bool OT_PAIRRECORD::Contains(uint16_t firstId, uint16_t secondId) const {
  auto has = [](const OT_COVERAGE& c, uint16_t id) {
    for (auto& g : c.glyphs)
      if (g.glyphId == id) return true;
    return false;
  };
  return has(first, firstId) && has(second, secondId);
}

// Glyph pairs and rules share one numbering: with 5 glyph pairs, result 7 means rules[2]. The
// binary search needs glyphPairs sorted by first and then second glyph id.
int32_t OT_LSP_PAIR::FindRecord(uint16_t firstId, uint16_t secondId) const {
  auto at = std::lower_bound(glyphPairs.begin(), glyphPairs.end(), std::make_pair(firstId, secondId),
                             [](const OT_GLYPHPAIR& p, const std::pair<uint16_t, uint16_t>& key) {
                               return p.first != key.first ? p.first < key.first : p.second < key.second;
                             });
  if (at != glyphPairs.end() && at->first == firstId && at->second == secondId) return int32_t(at - glyphPairs.begin());
  for (size_t i = 0; i < rules.size(); ++i)
    if (rules[i]->Contains(firstId, secondId)) return int32_t(glyphPairs.size() + i);
  return -1;
}

const OT_GLYPHREF& OT_LSP_PAIR::PairGlyph(uint16_t glyphId) const {
  // Shared fallback for an unknown id, so that a reference can always be returned.
  static const OT_GLYPHREF kNone;
  auto at = std::lower_bound(pairGlyphs.glyphs.begin(), pairGlyphs.glyphs.end(), glyphId,
                             [](const OT_GLYPHREF& g, uint16_t id) { return g.glyphId < id; });
  return at != pairGlyphs.glyphs.end() && at->glyphId == glyphId ? *at : kNone;
}

void OT_LSP_PAIR::ForEachRule(const std::function<void(const OT_PAIRRECORD&)>& f) const {
  if (!glyphPairs.empty()) {
    // One scratch record is refilled for each pair, so a callback must copy what it wants to keep.
    OT_PAIRRECORD record;
    record.first.glyphs.resize(1);
    record.second.glyphs.resize(1);
    // The pairs come sorted by their first glyph: it is looked up once.
    bool haveFirst = false;
    uint16_t first = 0;
    for (const OT_GLYPHPAIR& p : glyphPairs) {
      // The flag is needed because 0 is also a glyph id: without it, pairs starting with glyph 0
      // would never have their first glyph filled in.
      if (!haveFirst || p.first != first) {
        record.first.glyphs[0] = PairGlyph(p.first);
        first = p.first;
        haveFirst = true;
      }
      record.second.glyphs[0] = PairGlyph(p.second);
      std::tie(record.firstValue, record.secondValue) = pairValues[p.values];
      f(record);
    }
  }
  for (const auto& r : rules) f(*r);
}

void OT_LSP_PAIR::Position(const OT_COVERAGE& run, OT_POSITION* records, int32_t count, OT_DATA&, int32_t& pos) {
  // Only the pair that starts here: the lookup walks the run itself, and
  // looking further would apply every later pair once per earlier glyph.
  const int32_t j = pos;
  if (j + 1 >= run.Count() || j + 1 >= count) return;
  // The ids come from the records, so the caller must have filled in glyphId there beforehand.
  const int32_t r = FindRecord(records[j].glyphId, records[j + 1].glyphId);
  if (r >= 0) {
    // Moving pos stops later subtables from being tried for this pair, even if the values found
    // are all zero.
    pos = j + 1;
    const size_t pairs = glyphPairs.size();
    const OT_VALUE& first =
        size_t(r) < pairs ? pairValues[glyphPairs[size_t(r)].values].first : rules[size_t(r) - pairs]->firstValue;
    const OT_VALUE& second =
        size_t(r) < pairs ? pairValues[glyphPairs[size_t(r)].values].second : rules[size_t(r) - pairs]->secondValue;
    if (valueFormat1) AddValue(records[j], first);
    if (valueFormat2) AddValue(records[j + 1], second);
  } else if (format == 2 && coverage.IndexOf(run.glyphs[size_t(j)]) >= 0) {
    // In format 2 a covered first glyph settles the matter without a record, so later subtables
    // are not consulted.
    pos = j + 1;
  }
}
