#include "opentype/kern_import.h"

#include "base/rounding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/aat_kern.h"
#include "opentype/ot_data.h"

void ImportKernFeature(FONT* font, OT_DATA& data, const AATKerningReader* reader, const std::vector<uint32_t>* tuples) {
  for (size_t f = 0; f < data.features.size(); ++f)
    if (OpenTypeTagEquals(data.features[f]->tag, "kern"))
      ImportKernFeatureLookups(int32_t(f), font, data, reader, tuples);
}

void ImportKernFeatureLookups(int32_t feature, FONT* font, OT_DATA& data, const AATKerningReader* reader,
                              const std::vector<uint32_t>* tuples) {
  if (feature < 0 || size_t(feature) >= data.features.size() || !font) return;
  const int file = font->ttInfo.head_units_per_em;
  const double scale = file ? double(font->UnitsPerEm()) / file : 1.0;
  // At the font's own size a value stays as it is (the rounding would give
  // it back): tens of thousands of pairs skip it.
  auto scaled = [&](int32_t v) { return scale == 1.0 ? v : RoundToLong(v * scale); };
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
  const OT_FEATURE& f = *data.features[size_t(feature)];
  for (int pass = 1; pass <= 2; ++pass)
    for (int32_t index : f.lookupIndices) {
      OT_LOOKUP* lookup = data.LookupAtIndex(index);
      if (!lookup || lookup->tableKind != OT_KIND_GPOS || lookup->lookupType != 2) continue;
      for (const auto& sub : lookup->subtables) {
        const auto* pairs = dynamic_cast<const OT_LSP_PAIR*>(sub.get());
        if (!pairs) continue;
        auto take = [&](const OT_PAIRRECORD& rule) {
          const bool classRule = rule.first.Count() > 1 || rule.second.Count() > 1;
          if (classRule != (pass == 2) || rule.first.Count() == 0 || rule.second.Count() == 0) return;
          const uint16_t left = rule.first.glyphs[0].glyphId, right = rule.second.glyphs[0].glyphId;
          if (left >= glyphCount || right >= glyphCount) return;
          GLYPH* g = font->GetGlyph(left);
          if (!g) return;
          const int32_t value = rule.firstValue.XAdvance() + rule.secondValue.XPlacement();
          if (!reader && scaled(value) == 0) return;
          if (pass == 2 && rule.first.Count() > 1) {
            if (rule.first.classIndex == -1) {
              g->SetKerningPair(right, scaled(value), 0, false, nullptr, preferences);
            } else {
              // An equal pair goes, so that the pair stored next comes last.
              const int k = g->FindKerningPair(right);
              if (k >= 0 && g->GetKerningValue(k, 0, nullptr) == scaled(value)) g->RemoveKerningPair(right);
            }
          }
          store(g, left, right, value);
        };
        // The glyph pairs are single glyphs, never class rules: the second
        // pass needs only the records of `rules`.
        if (pass == 1) {
          pairs->ForEachRule(take);
        } else {
          for (const auto& rule : pairs->rules) take(*rule);
        }
      }
    }
}
