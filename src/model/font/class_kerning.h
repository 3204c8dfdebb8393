// The rules of class kerning in a line of glyphs, built once for every view
// that shows or edits kerning: which kerning class each glyph belongs to on
// either side and which glyphs key a class; the kerning of each pair of a
// line with its precedence (the pair of the two glyphs, then the member
// against the right key, then the left key against the right member, then
// the two keys); the per-master values of the class pair that governs a
// pair; the classes of the current glyph; and the pairs a kerning change
// writes, returned as edits for the caller to record, apply and announce.
//
// Kerning classes are the classes whose name begins with "_" (their side
// flags come from the font's class-flags block); metrics classes begin
// with ".". Values are in font units.
#pragma once

#include <cstdint>
#include <vector>

#include "base/exarray.h"
#include "framework/settings/options_fwd.h"
#include "model/font/font.h"

class WEIGHTVECTOR;

// The kerning value that marks a missing pair.
inline constexpr int32_t kNoPair = 22222;

// One glyph of a line of text: the input of a line layout.
struct PREVIEWGLYPHSLOT {
  // Bits of `flags`.
  enum : int32_t {
    sfClassKey = 1,          // the glyph keys a class (kerning, or metrics in Metrics mode)
    sfGovernedNext = 2,      // the pair with the next glyph is governed by classes
    sfGovernedPrevious = 4,  // the pair with the previous glyph is governed by classes
    sfUseAdvance = 8,        // `advance` replaces the glyph's advance width
    sfLineStart = 16,        // a slot without glyph that starts a new line
  };
  int32_t glyph = -1;  // glyph index; -2 line break; -1 a character without glyph
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t kern = kNoPair;      // kerning applied after this glyph
  int32_t kern2 = 0;           // vertical kerning after this glyph
  int32_t pairKern = kNoPair;  // the pair of exactly these two glyphs; kNoPair: none
  int32_t pairKern2 = 0;
  int32_t advance = 0;
  int32_t flags = 0;
};

// What a line shows; the metrics mode computes no kerning and marks
// metrics-class keys.
enum class LINEMODE { preview = 0, metrics = 1, kerning = 2, text = 3, frame = 4 };

// How a kerning change of a class-governed pair is written.
enum class DEPENDMODE { classPair = 0, exception = 1, locked = 2 };

// One change of a kerning pair, as the caller performs it: remove the pair
// (left, right) of the left glyph, or set it to `value` in `layer` (or in
// every layer), a new pair taking `otherLayers` in its other masters.
struct KERNINGEDIT {
  enum Kind { remove, set } kind = set;
  int32_t left = -1;
  int32_t right = -1;
  int32_t value = 0;
  int32_t layer = 0;
  bool allLayers = false;
  bool hasOtherLayers = false;
  int16_t otherLayers[16] = {};
};

// The classes of the current glyph and the glyph after it. In Kerning mode:
// left classes keyed by and containing the current glyph, right classes
// keyed by and containing the next glyph. In Metrics mode: metrics classes
// keyed by and containing the current glyph, and (in keyOfNext) the
// glyphs whose first component is the current glyph.
struct CURRENTCLASSES {
  EXARRAY<int> keyOfCurrent;
  EXARRAY<int> memberOfCurrent;
  EXARRAY<int> keyOfNext;
  EXARRAY<int> memberOfNext;
};

class CLASSKERNINGRULES {
 public:
  EXARRAY<int> classKeyGlyphs;           // per class: its key glyph when it takes part, else -1
  std::vector<uint16_t> glyphClasses;    // two per glyph: left class, right class (0xFFFF none); empty: off
  std::vector<uint8_t> glyphClassFlags;  // per glyph: 1 keys a left, 2 a right kerning class, 4 a metrics class
  std::vector<uint8_t> componentBases;   // one bit per glyph: first component of a composite
  EXARRAY<CLASSFLAGS> classFlags;        // per class: left and right side

  // Builds the tables for a font; class kerning takes part when
  // `useClassKerning` is set and the mode is not Metrics.
  void Build(const FONT* font, bool useClassKerning, LINEMODE mode);
  bool HasGlyphClasses() const { return !glyphClasses.empty(); }
  bool IsComponentBase(int g) const;
  // The key glyph of the glyph's left (right) class, the glyph itself when
  // it has none.
  int LeftKey(int g) const;
  int RightKey(int g) const;

  // Fills the kerning and the class flags of n slots; values for `layer`,
  // or blended by `weights` when layer is -1.
  void SlotKerning(const FONT* font, PREVIEWGLYPHSLOT* slots, int n, LINEMODE mode, bool useClassKerning, int layer,
                   const WEIGHTVECTOR* weights) const;
  // The per-master values of the class pair that governs the pair of slots
  // i and i + 1, or null (one master, no class data, an explicit pair of
  // the two glyphs, or no governing pair).
  const int16_t* GoverningPairValues(const FONT* font, const PREVIEWGLYPHSLOT* slots, int n, int i) const;
  // The classes of the current glyph (-1: none) and the next glyph (-1
  // when the next item is no glyph or lies on another line).
  void UpdateClassLists(const FONT* font, LINEMODE mode, int current, int next, CURRENTCLASSES& out) const;

  // What storing `value` for the pair of slots i and i + 1 writes (the
  // value kNoPair removes the pair): the pair itself, or with `dependMode`
  // classPair and a class-governed pair the pair of the class keys, whose
  // own glyphs' pair (an exception) is removed first unless
  // `keepExceptions`, which writes the exception instead. A value of 0
  // removes the pair when its left glyph has one master and the font no
  // classes. A locked class pair (dependMode locked, class kerning used)
  // gives no edits.
  std::vector<KERNINGEDIT> KerningChange(const FONT* font, const PREVIEWGLYPHSLOT* slots, int n, int i, int value,
                                         int layer, bool allLayers, DEPENDMODE dependMode, bool keepExceptions,
                                         bool useClassKerning) const;
};

// Applies edits to the font's glyphs (a pair set to 0 goes when the
// preferences' RemoveZeroKerning is set); answers the left glyphs changed,
// in order, each once.
std::vector<int> ApplyKerningEdits(FONT* font, const std::vector<KERNINGEDIT>& edits,
                                   const OPTIONS& preferences = DefaultOptions());

// The kerning of glyph `left` against `right` in a layer (or blended by
// the weights for layer -1); kNoPair when the glyph has no such pair.
int32_t PairKerning(const FONT* font, int left, int right, int layer, const WEIGHTVECTOR* weights);
