// Kerning of a whole font: tests and counts, the clean-ups of the metrics
// window, and the removal of pairs a kerning class already covers.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/font/font.h"

namespace {

// Values lie in one flat array, itemsPerRecord shorts per pair: with 4 per record, pair 3 starts
// at offset 12. The pair index is not checked, and the pointer holds only while the glyph's pairs
// stay as they are.
short* PairValues(GLYPH& g, int pair) {
  return g.kernValues ? g.kernValues->data + size_t(pair) * size_t(g.kernValues->itemsPerRecord) : nullptr;
}
const short* PairValues(const GLYPH& g, int pair) { return PairValues(const_cast<GLYPH&>(g), pair); }

// An invalid layer or a glyph without values reads as 0, so callers see "no kerning" and need no
// checks of their own.
int ValueAt(const GLYPH& g, int pair, int layer) {
  const short* v = PairValues(g, pair);
  return v && layer >= 0 && layer < g.layers ? v[layer] : 0;
}

struct PairEntry {
  int glyph;  // left glyph (for right lists) or right glyph
  std::vector<short> values;
};

// Copies the values, so they outlive later changes to the glyph. A glyph without values yields
// zeros, one for each layer, which keeps vectors of glyphs with equal layer counts comparable.
std::vector<short> ValuesOf(const GLYPH& g, int pair) {
  std::vector<short> out(size_t(g.layers), 0);
  if (const short* v = PairValues(g, pair)) std::copy(v, v + g.layers, out.begin());
  return out;
}

}  // namespace

// A pair whose values are all 0 does not count as kerning; the first non-zero value in any layer
// ends the search.
int FONT::HasKerning() const {
  for (int g = 0; g < GlyphCount(); ++g) {
    const GLYPH* glyph = GetGlyph(g);
    if (!glyph) continue;
    for (int k = 0; k < glyph->KerningPairCount(); ++k)
      for (int l = 0; l < glyph->layers; ++l)
        if (ValueAt(*glyph, k, l) != 0) return 1;
  }
  return 0;
}

int FONT::CountKerningPairs(int layer) const {
  int n = 0;
  for (int g = 0; g < GlyphCount(); ++g)
    if (const GLYPH* glyph = GetGlyph(g))
      for (int k = 0; k < glyph->KerningPairCount(); ++k) n += ValueAt(*glyph, k, layer) != 0;
  return n;
}

// Counts pairs with the target on the right whatever their values, so pairs of zeros are included,
// unlike in CountKerningPairs.
int FONT::CountKerningReferences(int target) const {
  int n = 0;
  for (int g = 0; g < GlyphCount(); ++g)
    if (const GLYPH* glyph = GetGlyph(g))
      for (int k = 0; k < glyph->KerningPairCount(); ++k) n += glyph->kernRight.data[k] == target;
  return n;
}

void FONT::RemoveSmallKerning(int threshold, int layer) {
  for (int g = 0; g < GlyphCount(); ++g) {
    GLYPH* glyph = GetGlyph(g);
    if (!glyph || glyph->KerningPairCount() == 0) continue;
    for (int k = 0; k < glyph->KerningPairCount(); ++k) {
      short* v = PairValues(*glyph, k);
      if (!v) continue;
      // A negative layer means all layers. The limit itself survives: threshold 5 clears -4 to 4
      // and keeps -5 and 5.
      for (int l = 0; l < glyph->layers; ++l)
        if ((layer < 0 || l == layer) && std::abs(int(v[l])) < threshold) v[l] = 0;
    }
    glyph->SetModified(1);
  }
  // Pairs are removed in a second pass, since removing them during the walk above would shift the
  // indexes it uses.
  for (int g = 0; g < GlyphCount(); ++g)
    if (GLYPH* glyph = GetGlyph(g)) glyph->RemoveZeroKerningPairs();
  SetModified(1);
}

void FONT::KeepLargestKerning(int count, int layer) {
  // With fewer pairs than asked for there is nothing to cut, and the font stays unmodified.
  if (CountKerningPairs(layer) < count) return;
  struct Found {
    int value, glyph, pair;
  };
  std::vector<Found> all;
  for (int g = 0; g < GlyphCount(); ++g)
    if (const GLYPH* glyph = GetGlyph(g))
      for (int k = 0; k < glyph->KerningPairCount(); ++k)
        if (const int v = ValueAt(*glyph, k, layer)) all.push_back({v, g, k});
  // Size ignores the sign: of 40, -60 and 10 with a count of 2, the 10 goes. The stable sort lets
  // the earlier glyph and pair win among equals.
  std::stable_sort(all.begin(), all.end(),
                   [](const Found& a, const Found& b) { return std::abs(a.value) > std::abs(b.value); });
  for (size_t i = size_t(std::max(count, 0)); i < all.size(); ++i) {
    GLYPH* glyph = GetGlyph(all[i].glyph);
    // The layer can index directly here because only pairs with a non-zero ValueAt were collected,
    // which rules out a bad layer and missing values. The stored pair numbers stay right because
    // values are merely zeroed until this loop ends.
    PairValues(*glyph, all[i].pair)[layer] = 0;
    glyph->SetModified(1);
  }
  for (int g = 0; g < GlyphCount(); ++g)
    if (GLYPH* glyph = GetGlyph(g)) glyph->RemoveZeroKerningPairs();
  SetModified(1);
}

void FONT::ClearKerningLayer(int layer) {
  for (int g = 0; g < GlyphCount(); ++g)
    if (GLYPH* glyph = GetGlyph(g); glyph && glyph->KerningPairCount() > 0) glyph->ClearKerningLayer(layer);
}

void FONT::ClearAllKerning() {
  for (int g = 0; g < GlyphCount(); ++g)
    if (GLYPH* glyph = GetGlyph(g)) {
      glyph->ClearKerning();
      glyph->SetModified(1);
    }
}

// Works in two halves. Left classes edit the glyphs' pair lists directly; the remaining pairs are
// then copied into lists by right glyph, thinned by the right classes, and written back after all
// kerning is cleared. Bit 0 of flags restricts removal to pairs whose values equal the key glyph's
// in every layer.
void FONT::RemoveClassCoveredPairs(unsigned flags) {
  const bool onlyEqual = flags & 1;
  EXARRAY<CLASSFLAGS> classFlags;
  GetClassFlags(classFlags);
  const int n = GlyphCount();
  auto keyOf = [&](int c) {
    char key[256];
    if (!GetClassKeyGlyphName(key, sizeof key, classes.data[c])) return -1;
    int g = -1;
    return FindGlyphByName(key, &g, 1) ? g : -1;
  };
  // Left classes: members drop the pairs their key glyph has.
  for (int c = 0; c < classes.count && c < classFlags.count; ++c) {
    if (!classFlags.data[c].left) continue;
    const int key = keyOf(c);
    GLYPH* k = GetGlyph(key);
    if (!k || k->KerningPairCount() == 0) continue;
    EXARRAY<int> members;
    ParseKerningClass(members, classes.data[c]);
    for (int p = 0; p < k->KerningPairCount(); ++p) {
      const int right = k->kernRight.data[p];
      const std::vector<short> keyValues = ValuesOf(*k, p);
      for (int m = 0; m < members.count; ++m) {
        // The key glyph carries the pairs for its class, so it keeps them; removing from it would
        // also disturb the list being walked.
        if (members.data[m] == key) continue;
        GLYPH* member = GetGlyph(members.data[m]);
        if (!member) continue;
        const int at = member->FindKerningPair(right);
        if (at < 0) continue;
        // If the key has -80 against some right glyph, a member with -80 loses its pair, while one
        // with -60 keeps it as an exception when only equal pairs may go.
        if (onlyEqual && ValuesOf(*member, at) != keyValues) continue;
        member->RemoveKerningPair(right);
        if (member->KerningPairCount() == 0) {
          delete member->kernValues;
          member->kernValues = nullptr;
        }
      }
    }
  }
  // Every pair by its right glyph.
  std::vector<std::vector<PairEntry>> byRight(size_t(std::max(n, 0)));
  for (int g = 0; g < n; ++g)
    if (const GLYPH* glyph = GetGlyph(g))
      for (int p = 0; p < glyph->KerningPairCount(); ++p) {
        const int r = glyph->kernRight.data[p];
        // A pair whose right index lies outside the font is not collected, and so disappears in
        // the rebuild.
        if (r >= 0 && r < n) byRight[size_t(r)].push_back({g, ValuesOf(*glyph, p)});
      }
  // Right classes: members drop the entries their key glyph has.
  for (int c = 0; c < classes.count && c < classFlags.count; ++c) {
    if (!classFlags.data[c].right) continue;
    const int key = keyOf(c);
    if (key < 0 || byRight[size_t(key)].empty()) continue;
    EXARRAY<int> members;
    ParseKerningClass(members, classes.data[c]);
    for (const PairEntry& e : byRight[size_t(key)])
      for (int m = 0; m < members.count; ++m) {
        const int member = members.data[m];
        // Skipping the key also protects the outer loop, which is iterating over the key's own
        // list: an erase there would invalidate its iterators.
        if (member == key || member < 0 || member >= n) continue;
        auto& list = byRight[size_t(member)];
        list.erase(std::remove_if(
                       list.begin(), list.end(),
                       [&](const PairEntry& x) { return x.glyph == e.glyph && (!onlyEqual || x.values == e.values); }),
                   list.end());
      }
  }
  // From here the copied lists are the only record of the kerning, so they must be complete before
  // this call.
  ClearAllKerning();
  for (int r = 0; r < n; ++r)
    for (const PairEntry& e : byRight[size_t(r)]) {
      GLYPH* left = GetGlyph(e.glyph);
      if (!left) continue;
      // A placeholder value makes the pair, then every layer gets its own.
      left->SetKerningPair(r, 1, 0, false, nullptr);
      // The pair is looked up again because its position and value storage may have changed when
      // it was added. A failed lookup leaves its values unset.
      const int at = left->FindKerningPair(r);
      if (short* v = at >= 0 ? PairValues(*left, at) : nullptr)
        for (int l = 0; l < left->layers && l < int(e.values.size()); ++l) v[l] = e.values[size_t(l)];
    }
  // Pairs come out in right-glyph order already (rebuilt from r upwards).
  SetModified(1);
}

namespace {

// FNV-1a over 32-bit words.
uint32_t Mix(uint32_t hash, uint32_t word) {
  // Bytes are taken from the lowest up by shifting, so the result does not depend on the machine's
  // byte order.
  for (int b = 0; b < 4; ++b) hash = (hash ^ ((word >> (8 * b)) & 0xFFu)) * 16777619u;
  return hash;
}

// The same for a word whose two high bytes are 0 (a glyph index): their
// steps only multiply, by the prime squared.
uint32_t MixLow(uint32_t hash, uint32_t word) {
  // Larger words take the full path, so the result equals Mix for any word. Below this test, word
  // >> 8 fits one byte and needs no mask.
  if (word >> 16) return Mix(hash, word);
  hash = (hash ^ (word & 0xFFu)) * 16777619u;
  hash = (hash ^ (word >> 8)) * 16777619u;
  return hash * (16777619u * 16777619u);
}

}  // namespace

uint32_t FONT::KerningStamp() const {
  // Pairs add up, so their order in a glyph's list does not count; a pair
  // whose values are all 0 kerns nothing and does not count either.
  uint32_t pairs = 0;
  for (int g = 0; g < GlyphCount(); ++g) {
    const GLYPH* glyph = GetGlyph(g);
    if (!glyph) continue;
    const int count = glyph->KerningPairCount();
    if (count == 0) continue;
    // Pairs without values kern nothing. Every other pair's hash starts
    // from the left glyph's, and is made only when some value is not 0.
    const short* values = glyph->kernValues ? glyph->kernValues->data : nullptr;
    if (!values) continue;
    const size_t stride = size_t(glyph->kernValues->itemsPerRecord);
    const int* rights = glyph->kernRight.data;
    const uint32_t left = MixLow(2166136261u, uint32_t(g));
    const int layers = glyph->layers;
    // A shortcut for one layer. It must produce the same hash as the general loop below, including
    // sign extension: -50 enters as 0xFFFFFFCE in both.
    if (layers == 1) {
      for (int k = 0; k < count; ++k)
        if (const int value = values[size_t(k) * stride]; value != 0)
          pairs += Mix(MixLow(left, uint32_t(rights[k])), uint32_t(value));
      continue;
    }
    for (int k = 0; k < count; ++k) {
      const short* v = values + size_t(k) * stride;
      if (std::all_of(v, v + layers, [](short value) { return value == 0; })) continue;
      uint32_t hash = MixLow(left, uint32_t(rights[k]));
      for (int l = 0; l < layers; ++l) hash = Mix(hash, uint32_t(int(v[l])));
      pairs += hash;
    }
  }
  // The order-free sum now starts an order-dependent chain, so rearranging the kerning classes
  // changes the stamp. Only definitions that begin with an underscore take part.
  uint32_t stamp = Mix(2166136261u, pairs);
  for (int i = 0; i < classes.count; ++i)
    if (const char* def = classes.data[i]; def && def[0] == '_')
      for (const char* c = def; *c; ++c) stamp = Mix(stamp, uint8_t(*c));
  for (int32_t i = 0; classKerningFlags && i < classKerningFlagsBytes; ++i) stamp = Mix(stamp, classKerningFlags[i]);
  // Zero is reserved for "no stamp taken" in the two checks below, so a hash that comes out as 0
  // becomes 1.
  return stamp ? stamp : 1;
}

bool FONT::KerningChangedSinceLayoutRead() const {
  // Without a stored stamp the answer is no. Otherwise the stamp is computed afresh over the whole
  // font; as a 32-bit hash, a match makes unchanged kerning very likely rather than certain.
  return layoutKerningStamp != 0 && layoutKerningStamp != KerningStamp();
}

bool FONT::KerningChangedSinceKernFeature() const {
  // A non-zero auxFlag reports a change on its own, even without a stored stamp, and spares the
  // walk over all pairs.
  return auxFlag != 0 || (kernFeatureStamp != 0 && kernFeatureStamp != KerningStamp());
}
