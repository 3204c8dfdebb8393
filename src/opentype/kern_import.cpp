#include "opentype/kern_import.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/rounding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/aat_kern.h"
#include "opentype/ot_data.h"

namespace {

// Whether the pair lookups of the list hold a rule between glyph lists:
// only those rules (stored in a second pass, where an equal pair is moved
// last) can change the order of pairs that an import has set already.
bool TakesClassRules(const std::vector<int32_t>& lookups, OT_DATA& data) {
  for (int32_t index : lookups) {
    const OT_LOOKUP* lookup = data.LookupAtIndex(index);
    if (!lookup || lookup->tableKind != OT_KIND_GPOS || lookup->lookupType != 2) continue;
    for (const auto& sub : lookup->subtables)
      if (const auto* pairs = dynamic_cast<const OT_LSP_PAIR*>(sub.get()))
        for (const auto& rule : pairs->rules)
          if (rule->first.Count() > 1 || rule->second.Count() > 1) return true;
  }
  return false;
}

// Every glyph's pairs and values, to tell whether an import changed any.
std::vector<int32_t> KerningState(const FONT* font) {
  std::vector<int32_t> state;
  const int glyphCount = font->GlyphCount();
  for (int i = 0; i < glyphCount; ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g) {
      state.push_back(-1);
      continue;
    }
    const int n = g->KerningPairCount();
    state.push_back(n);
    state.insert(state.end(), g->kernRight.data, g->kernRight.data + n);
    state.push_back(g->kernValues ? g->kernValues->count : -1);
    if (g->kernValues)
      state.insert(state.end(), g->kernValues->data,
                   g->kernValues->data + size_t(g->kernValues->count) * size_t(g->kernValues->itemsPerRecord));
  }
  return state;
}

}  // namespace

void ImportKernFeature(FONT* font, OT_DATA& data, const AATKerningReader* reader, const std::vector<uint32_t>* tuples) {
  // Fonts list the same lookups under a kern feature record for each script
  // and language. The import depends only on the glyphs' pairs and the
  // lookups, so once importing a list changes the pairs no more, importing
  // it again right after changes nothing and is skipped. Without a reader,
  // lookups of glyph pairs alone settle at once: their second import finds
  // every pair it sets and sets it to the value it holds, where it is.
  const std::vector<int32_t>* last = nullptr;
  bool settled = false;
  for (size_t f = 0; f < data.features.size(); ++f) {
    if (!OpenTypeTagEquals(data.features[f]->tag, "kern")) continue;
    const std::vector<int32_t>& lookups = data.features[f]->lookupIndices;
    const bool again = font && last && *last == lookups;
    if (again && settled) continue;
    if (again) {
      const std::vector<int32_t> before = KerningState(font);
      ImportKernFeatureLookups(int32_t(f), font, data, reader, tuples);
      settled = KerningState(font) == before;
    } else {
      ImportKernFeatureLookups(int32_t(f), font, data, reader, tuples);
      settled = !reader && !TakesClassRules(lookups, data);
    }
    last = &lookups;
  }
}

void ImportKernFeatureLookups(int32_t feature, FONT* font, OT_DATA& data, const AATKerningReader* reader,
                              const std::vector<uint32_t>* tuples) {
  if (feature < 0 || size_t(feature) >= data.features.size() || !font) return;
  const int file = font->ttInfo.head_units_per_em;
  const double scale = file ? double(font->UnitsPerEm()) / file : 1.0;
  // At the font's own size a value stays as it is (the rounding would give
  // it back): tens of thousands of pairs skip it.
  const bool unscaled = scale == 1.0;
  auto scaled = [&](int32_t v) { return unscaled ? v : RoundToLong(v * scale); };
  // Looked up once, not once a pair.
  const OPTIONS& preferences = DefaultOptions();
  const int glyphCount = font->GlyphCount();
  auto store = [&](GLYPH* g, uint16_t left, uint16_t right, int32_t value) {
    if (!reader) {
      g->SetKerningPair(right, scaled(value), 0, false, nullptr, preferences);
    } else if (!tuples) {
      g->SetKerningPair(right, scaled(reader->GetKerning(left, right, 0)), 0, false, nullptr, preferences);
    } else {
      for (int m = 0; m < g->layers && size_t(m) < tuples->size(); ++m)
        g->SetKerningPair(right, scaled(reader->GetKerning(left, right, (*tuples)[size_t(m)])), m, false, nullptr,
                          preferences);
    }
  };
  // The pairs come glyph by glyph: a subtable keeps its pairs sorted by
  // their left-hand glyph, then by their right-hand one. While a glyph had
  // no pairs when its run began, a pair whose right-hand glyph comes after
  // every one the run has set cannot be there yet, and is appended without
  // a search (tens of thousands of pairs each spare one).
  int runLeft = -1, runLast = -1;
  bool runFresh = false;
  auto isNew = [&](GLYPH* g, int left, int right) {
    if (left != runLeft) {
      runLeft = left;
      runFresh = !reader && g->KerningPairCount() == 0;
      runLast = -1;
    }
    const bool fresh = runFresh && right > runLast;
    runLast = std::max(runLast, right);
    return fresh;
  };
  // New pairs of one glyph wait here and go in together (one growth of
  // its lists for them all); they are put in before anything else reads or
  // changes that glyph's pairs, and before the next glyph's.
  GLYPH* pending = nullptr;
  std::vector<int> pendingRights, pendingValues;
  auto flush = [&] {
    if (!pending) return;
    pending->AppendKerningPairs(pendingRights.data(), pendingValues.data(), int(pendingRights.size()));
    pendingRights.clear();
    pendingValues.clear();
    pending = nullptr;
  };
  auto append = [&](GLYPH* g, int right, int value) {
    if (g != pending) {
      flush();
      pending = g;
    }
    pendingRights.push_back(right);
    pendingValues.push_back(value);
  };
  const OT_FEATURE& f = *data.features[size_t(feature)];
  for (int pass = 1; pass <= 2; ++pass)
    for (int32_t index : f.lookupIndices) {
      OT_LOOKUP* lookup = data.LookupAtIndex(index);
      if (!lookup || lookup->tableKind != OT_KIND_GPOS || lookup->lookupType != 2) continue;
      for (const auto& sub : lookup->subtables) {
        const auto* pairs = dynamic_cast<const OT_LSP_PAIR*>(sub.get());
        if (!pairs) continue;
        // One pair rule of the left glyph g; the first list a class when
        // `firstIsClass`.
        auto takeOf = [&](GLYPH* g, uint16_t left, uint16_t right, int32_t value, bool firstIsClass,
                          int32_t firstClassIndex) {
          const int32_t v = scaled(value);
          if (!reader && v == 0) return;
          // A new pair is the same whatever the rule (22222 sets nothing).
          if (isNew(g, left, right) && v != 22222) {
            append(g, right, v);
            return;
          }
          flush();
          if (pass == 2 && firstIsClass) {
            if (firstClassIndex == -1) {
              g->SetKerningPair(right, v, 0, false, nullptr, preferences);
            } else {
              // An equal pair goes, so that the pair stored next comes last.
              const int k = g->FindKerningPair(right);
              if (k >= 0 && g->GetKerningValue(k, 0, nullptr) == v) g->RemoveKerningPair(right);
            }
          }
          store(g, left, right, value);
        };
        auto take = [&](uint16_t left, uint16_t right, int32_t value, bool firstIsClass, int32_t firstClassIndex) {
          if (left >= glyphCount || right >= glyphCount) return;
          if (GLYPH* g = font->GetGlyph(left)) takeOf(g, left, right, value, firstIsClass, firstClassIndex);
        };
        // The glyph pairs are single glyphs, never class rules: the second
        // pass needs only the records of `rules`. They are read where they
        // are kept, not lent out as records.
        if (pass == 1 && !pairs->glyphPairs.empty()) {
          // The glyphs the pairs name, marked by id: what PairGlyph finds
          // in their sorted list, without a search per pair (the pairs of
          // a lookup that several kern features share are taken once per
          // feature).
          const std::vector<OT_GLYPHREF>& named = pairs->pairGlyphs.glyphs;
          const bool sorted =
              std::is_sorted(named.begin(), named.end(),
                             [](const OT_GLYPHREF& a, const OT_GLYPHREF& b) { return a.glyphId < b.glyphId; });
          std::vector<uint8_t> marked(sorted && !named.empty() ? size_t(named.back().glyphId) + 1 : 0);
          if (sorted)
            for (const OT_GLYPHREF& r : named) marked[r.glyphId] = 1;
          auto glyphOf = [&](uint16_t id) {
            if (!sorted) return pairs->PairGlyph(id).glyphId;
            return id < marked.size() && marked[id] ? id : uint16_t(0xFFFF);
          };
          const std::vector<OT_GLYPHPAIR>& list = pairs->glyphPairs;
          for (size_t k = 0, end = 0; k < list.size(); k = end) {
            const uint16_t left = glyphOf(list[k].first);
            for (end = k + 1; end < list.size() && list[end].first == list[k].first;) ++end;
            // The run's glyph, looked up once for its pairs.
            GLYPH* g = left < glyphCount ? font->GetGlyph(left) : nullptr;
            if (!g) continue;
            for (size_t i = k; i < end; ++i) {
              const uint16_t right = glyphOf(list[i].second);
              if (right >= glyphCount) continue;
              const auto& [firstValue, secondValue] = pairs->pairValues[list[i].values];
              takeOf(g, left, right, firstValue.XAdvance() + secondValue.XPlacement(), false, -1);
            }
          }
        }
        for (const auto& rule : pairs->rules) {
          const bool classRule = rule->first.Count() > 1 || rule->second.Count() > 1;
          if (classRule != (pass == 2) || rule->first.Count() == 0 || rule->second.Count() == 0) continue;
          take(rule->first.glyphs[0].glyphId, rule->second.glyphs[0].glyphId,
               rule->firstValue.XAdvance() + rule->secondValue.XPlacement(), rule->first.Count() > 1,
               rule->first.classIndex);
        }
      }
    }
  flush();
}
