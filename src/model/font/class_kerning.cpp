// Class kerning in a line of glyphs: per-glyph class tables, slot kerning,
// governing class pairs, the current glyph's classes and kerning changes.
#include "model/font/class_kerning.h"

#include <algorithm>
#include <cstring>

#include "base/weight_vector.h"

namespace {

// Class indexes are kept in 16 bits, and this value is set aside to mean that a glyph has no class
// on that side.
constexpr uint16_t kNoClass = 0xFFFF;
// Key glyph names are looked up by at most this many characters.
constexpr int kRuleKeyNameMax = 127;

bool IsGlyphOf(const FONT* font, int g) { return font && font->GetGlyph(g) != nullptr; }

// The values lie pair after pair, one row of itemsPerRecord each: with 2 per row, pair 3 starts at
// item 6. The result points into the glyph's own array and is good only until its kerning is
// changed.
const int16_t* GlyphPairValues(const FONT* font, int left, int right) {
  const GLYPH* g = font->GetGlyph(left);
  if (!g || !g->kernValues) return nullptr;
  const int k = g->FindKerningPair(right);
  if (k < 0 || k >= g->kernValues->count) return nullptr;
  return g->kernValues->data + size_t(k) * size_t(g->kernValues->itemsPerRecord);
}

}  // namespace

// kNoPair is not the same as 0: a stored 0 is a real pair and stops the fall back to class pairs
// in SlotKerning. The weights are passed on only for a negative layer.
int32_t PairKerning(const FONT* font, int left, int right, int layer, const WEIGHTVECTOR* weights) {
  const GLYPH* g = font ? font->GetGlyph(left) : nullptr;
  if (!g || !g->kernValues) return kNoPair;
  const int k = g->FindKerningPair(right);
  if (k < 0) return kNoPair;
  return g->GetKerningValue(k, layer, layer < 0 ? weights : nullptr);
}

// Empties all tables before anything else, so an early return leaves none of an earlier font. Run
// it again whenever glyphs or classes change, since the tables hold plain indexes into both.
void CLASSKERNINGRULES::Build(const FONT* font, bool useClassKerning, LINEMODE mode) {
  classKeyGlyphs.count = 0;
  glyphClasses.clear();
  glyphClassFlags.clear();
  componentBases.clear();
  classFlags.count = 0;
  if (!font || font->GlyphCount() == 0) return;
  const int n = font->GlyphCount();
  // In metrics mode glyphClasses stays empty, which makes LeftKey and RightKey answer with the
  // glyph itself.
  const bool classKerning = useClassKerning && mode != LINEMODE::metrics;
  glyphClassFlags.assign(size_t(n), 0);
  componentBases.assign(size_t(n + 7) / 8, 0);
  font->GetClassFlags(classFlags);
  if (classKerning) glyphClasses.assign(size_t(n) * 2, kNoClass);
  for (int g = 0; g < n; ++g) {
    const GLYPH* glyph = font->GetGlyph(g);
    if (!glyph || !glyph->components || glyph->components->count == 0) continue;
    // Only the first component counts as the base.
    const int base = glyph->components->data[0].index;
    if (base >= 0 && base < n) componentBases[size_t(base) / 8] |= uint8_t(1u << (base % 8));
  }
  for (int i = 0; i < font->classes.count; ++i) {
    *classKeyGlyphs.GetAt(i) = -1;
    const char* def = font->classes.data[i];
    if (!def || (def[0] != '_' && def[0] != '.')) continue;
    char key[kRuleKeyNameMax + 1];
    int k = -1;
    // A class whose key glyph is not in the font is left out entirely; its entry in classKeyGlyphs
    // stays -1.
    if (!FONT::GetClassKeyGlyphName(key, sizeof key, def) || !font->FindGlyphByName(key, &k, 1) || k < 0) continue;
    const bool left = i < classFlags.count && classFlags.data[i].left;
    const bool right = i < classFlags.count && classFlags.data[i].right;
    // Bit 4 marks the key of a metrics class, bits 1 and 2 the key of a left or right kerning
    // class. SlotKerning tests them by mode.
    if (def[0] == '.')
      glyphClassFlags[size_t(k)] |= 4;
    else
      glyphClassFlags[size_t(k)] |= uint8_t((left ? 1 : 0) | (right ? 2 : 0));
    if (!classKerning) continue;
    classKeyGlyphs.data[i] = k;
    EXARRAY<int> members;
    font->ParseKerningClass(members, def);
    for (int m = 0; m < members.count; ++m) {
      const int g = members.data[m];
      if (g < 0 || g >= n) continue;
      // Each glyph has two entries, left then right: glyph 10 uses 20 and 21. A later class
      // overwrites an earlier one, so the last class in the list governs a glyph that belongs to
      // several.
      if (left) glyphClasses[size_t(g) * 2] = uint16_t(i);
      if (right) glyphClasses[size_t(g) * 2 + 1] = uint16_t(i);
    }
  }
}

// One bit per glyph: glyph 19 is bit 3 of byte 2.
bool CLASSKERNINGRULES::IsComponentBase(int g) const {
  return g >= 0 && size_t(g) / 8 < componentBases.size() && (componentBases[size_t(g) / 8] >> (g % 8) & 1);
}

// Answers g itself when no class governs it, so callers find out whether a class is at work by
// comparing the result with g.
int CLASSKERNINGRULES::LeftKey(int g) const {
  if (g < 0 || size_t(g) * 2 >= glyphClasses.size()) return g;
  const uint16_t c = glyphClasses[size_t(g) * 2];
  if (c == kNoClass || c >= classKeyGlyphs.count || classKeyGlyphs.data[c] < 0) return g;
  return classKeyGlyphs.data[c];
}

// The same for the glyph as the second of a pair, read from the odd entries.
int CLASSKERNINGRULES::RightKey(int g) const {
  if (g < 0 || size_t(g) * 2 + 1 >= glyphClasses.size()) return g;
  const uint16_t c = glyphClasses[size_t(g) * 2 + 1];
  if (c == kNoClass || c >= classKeyGlyphs.count || classKeyGlyphs.data[c] < 0) return g;
  return classKeyGlyphs.data[c];
}

// Works in two passes. The first resets every slot and looks up the direct pairs; the second fills
// in class kerning where no direct pair exists. They cannot be merged: the second sets
// sfGovernedPrevious on slot i + 1, and a reset of that slot afterwards would wipe it out.
void CLASSKERNINGRULES::SlotKerning(const FONT* font, PREVIEWGLYPHSLOT* slots, int n, LINEMODE mode,
                                    bool useClassKerning, int layer, const WEIGHTVECTOR* weights) const {
  const bool metrics = mode == LINEMODE::metrics;
  for (int i = 0; i < n; ++i) {
    PREVIEWGLYPHSLOT& s = slots[i];
    s.kern = s.pairKern = kNoPair;
    s.kern2 = s.pairKern2 = 0;
    s.flags &=
        ~(PREVIEWGLYPHSLOT::sfClassKey | PREVIEWGLYPHSLOT::sfGovernedNext | PREVIEWGLYPHSLOT::sfGovernedPrevious);
    if (s.glyph < 0) continue;
    if (size_t(s.glyph) < glyphClassFlags.size()) {
      const uint8_t f = glyphClassFlags[size_t(s.glyph)];
      if (metrics ? (f & 4) : (f & 3)) s.flags |= PREVIEWGLYPHSLOT::sfClassKey;
    }
    if (!metrics && i + 1 < n && slots[i + 1].glyph >= 0 && IsGlyphOf(font, s.glyph))
      s.kern = s.pairKern = PairKerning(font, s.glyph, slots[i + 1].glyph, layer, weights);
  }
  if (!useClassKerning || metrics || !HasGlyphClasses()) return;
  for (int i = 0; i + 1 < n; ++i) {
    const int L = slots[i].glyph, R = slots[i + 1].glyph;
    if (L < 0 || R < 0) continue;
    const int LK = LeftKey(L), RK = RightKey(R);
    // Two glyphs that are their own keys have only their direct pair, found in the first pass.
    if (LK == L && RK == R) continue;
    slots[i].flags |= PREVIEWGLYPHSLOT::sfGovernedNext;
    slots[i + 1].flags |= PREVIEWGLYPHSLOT::sfGovernedPrevious;
    if (!IsGlyphOf(font, LK)) continue;
    // A is the pair of both keys, B keeps the right glyph and C the left one. Where a key equals
    // its glyph, the matching value is taken from A instead of being looked up again.
    const int32_t A = PairKerning(font, LK, RK, layer, weights);
    const int32_t B = RK != R ? PairKerning(font, LK, R, layer, weights) : A;
    const int32_t C = LK != L ? (IsGlyphOf(font, L) ? PairKerning(font, L, RK, layer, weights) : 0) : A;
    // Comes after the flags are set, so a pair with its own exception still counts as governed;
    // KerningChange relies on that.
    if (slots[i].pairKern != kNoPair) continue;  // the pair of the two glyphs wins
    auto first = [](std::initializer_list<int32_t> values) {
      for (int32_t v : values)
        if (v != kNoPair) return v;
      return kNoPair;
    };
    // The order is C, B, A. With A = -80, B missing and C = -60 the slot gets -60; with C missing
    // as well it gets -80. A value of 0 is taken like any other.
    slots[i].kern = LK != L ? first({C, B, A}) : first({B, A});
  }
}

// Finds the same pair as SlotKerning, but gives its row for all layers. It reads sfGovernedNext,
// so SlotKerning must have run on these slots. Null means a single layer, no class at work, or a
// direct pair that has values of its own.
const int16_t* CLASSKERNINGRULES::GoverningPairValues(const FONT* font, const PREVIEWGLYPHSLOT* slots, int n,
                                                      int i) const {
  if (!font || font->LayerCount() < 2 || !HasGlyphClasses() || i < 0 || i + 1 >= n) return nullptr;
  const int L = slots[i].glyph, R = slots[i + 1].glyph;
  if (L < 0 || R < 0 || !(slots[i].flags & PREVIEWGLYPHSLOT::sfGovernedNext)) return nullptr;
  const int LK = LeftKey(L), RK = RightKey(R);
  if (!IsGlyphOf(font, LK)) return nullptr;
  if (GlyphPairValues(font, L, R)) return nullptr;
  const int16_t* p1 = GlyphPairValues(font, LK, RK);
  const int16_t* p2 = RK == R ? p1 : GlyphPairValues(font, LK, R);
  const int16_t* p3 = LK == L ? p1 : GlyphPairValues(font, L, RK);
  if (LK != L && p3) return p3;
  if (p2) return p2;
  return p1;
}

void CLASSKERNINGRULES::UpdateClassLists(const FONT* font, LINEMODE mode, int current, int next,
                                         CURRENTCLASSES& out) const {
  out.keyOfCurrent.count = out.memberOfCurrent.count = out.keyOfNext.count = out.memberOfNext.count = 0;
  if (!font || current < 0) return;
  if (mode == LINEMODE::metrics) {
    // In metrics mode the lists change their meaning: next is not used, and keyOfNext takes the
    // glyphs built on the current one as first component.
    font->ListClassesOfGlyph(out.keyOfCurrent, current, &out.memberOfCurrent, '.');
    for (int g = 0; g < font->GlyphCount(); ++g) {
      const GLYPH* glyph = font->GetGlyph(g);
      if (glyph && glyph->components && glyph->components->count > 0 && glyph->components->data[0].index == current)
        *out.keyOfNext.GetAt(out.keyOfNext.count) = g;
    }
    return;
  }
  if (mode != LINEMODE::kerning || next < 0) return;
  // Packs the list in place, keeping classes whose flag for that side is set. With 7 unflagged, 4,
  // 7, 9 becomes 4, 9.
  auto keep = [&](EXARRAY<int>& list, bool leftSide) {
    int kept = 0;
    for (int k = 0; k < list.count; ++k) {
      const int c = list.data[k];
      const bool on = c >= 0 && c < classFlags.count && (leftSide ? classFlags.data[c].left : classFlags.data[c].right);
      if (on) list.data[kept++] = c;
    }
    list.count = kept;
  };
  font->ListClassesOfGlyph(out.keyOfCurrent, current, &out.memberOfCurrent, '_');
  keep(out.keyOfCurrent, true);
  keep(out.memberOfCurrent, true);
  font->ListClassesOfGlyph(out.keyOfNext, next, &out.memberOfNext, '_');
  keep(out.keyOfNext, false);
  keep(out.memberOfNext, false);
}

// Only plans the change; ApplyKerningEdits carries it out. The slots must hold the flags of
// SlotKerning. The result has at most two edits, and a removal of the exception comes before the
// edit of the class pair.
std::vector<KERNINGEDIT> CLASSKERNINGRULES::KerningChange(const FONT* font, const PREVIEWGLYPHSLOT* slots, int n, int i,
                                                          int value, int layer, bool allLayers, DEPENDMODE dependMode,
                                                          bool keepExceptions, bool useClassKerning) const {
  std::vector<KERNINGEDIT> edits;
  if (!font || i < 0 || i + 1 >= n) return edits;
  const int G = slots[i].glyph, R = slots[i + 1].glyph;
  if (!IsGlyphOf(font, G) || R < 0) return edits;
  const bool governed = (slots[i].flags & PREVIEWGLYPHSLOT::sfGovernedNext) != 0;
  if (useClassKerning && dependMode == DEPENDMODE::locked && governed) return edits;
  int left = G, right = R;
  if (HasGlyphClasses() && dependMode == DEPENDMODE::classPair && governed) {
    left = LeftKey(G);
    right = RightKey(R);
  }
  if (left != G || right != R) {
    // The two glyphs have a pair of their own, which wins over the class pair. Either that pair is
    // edited in its place, or it is dropped, as it would otherwise hide the new class value.
    if (font->GetGlyph(G)->FindKerningPair(R) >= 0) {
      if (keepExceptions) {
        left = G;
        right = R;
      } else {
        KERNINGEDIT drop;
        drop.kind = KERNINGEDIT::remove;
        drop.left = G;
        drop.right = R;
        edits.push_back(drop);
      }
    }
  }
  const GLYPH* lg = font->GetGlyph(left);
  if (!lg) return edits;
  KERNINGEDIT e;
  e.left = left;
  e.right = right;
  // Without classes and further layers a 0 means the same as no pair, so the pair is removed. With
  // classes it must be stored, or the class pair would show through.
  if (value == kNoPair || (value == 0 && lg->layers < 2 && font->classes.count == 0)) {
    e.kind = KERNINGEDIT::remove;
  } else {
    e.kind = KERNINGEDIT::set;
    e.value = value;
    e.layer = layer;
    e.allLayers = allLayers;
    // A change of one layer takes along the governing pair's values for the others. The copy stops
    // at 16, the size of otherLayers.
    if (!allLayers)
      if (const int16_t* v = GoverningPairValues(font, slots, n, i)) {
        e.hasOtherLayers = true;
        std::memcpy(e.otherLayers, v, sizeof(int16_t) * size_t(std::min(lg->layers, 16)));
      }
  }
  edits.push_back(e);
  return edits;
}

// Applies the edits in order, passing over those whose left glyph is gone. Each changed left glyph
// is answered once, and the font is marked as modified only if there was one.
std::vector<int> ApplyKerningEdits(FONT* font, const std::vector<KERNINGEDIT>& edits, const OPTIONS& preferences) {
  std::vector<int> changed;
  if (!font) return changed;
  for (const KERNINGEDIT& e : edits) {
    GLYPH* g = font->GetGlyph(e.left);
    if (!g) continue;
    if (e.kind == KERNINGEDIT::remove) {
      g->RemoveKerningPair(e.right);
    } else {
      uint16_t others[16];
      // The cast keeps the bits of negative values: -1 is passed as 65535.
      for (int l = 0; l < 16; ++l) others[l] = uint16_t(e.otherLayers[l]);
      g->SetKerningPair(e.right, e.value, e.layer, e.allLayers, e.hasOtherLayers ? others : nullptr, preferences);
    }
    g->SetModified(1);
    if (std::find(changed.begin(), changed.end(), e.left) == changed.end()) changed.push_back(e.left);
  }
  if (!changed.empty()) font->SetModified(1);
  return changed;
}
