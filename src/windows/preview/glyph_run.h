// Glyphs of an edited font drawn as text into a drawing context: a run of
// glyph slots on one or several lines (the text preview, the metrics
// views), one glyph at a list of sizes (the waterfall), and an 8-bit
// sample string (the font-file previews). The layout of every drawn glyph
// can be returned as run items, so that a caller lays out once and hit
// tests later. Nothing here owns the font or its glyphs.
#pragma once

#include <cstdint>
#include <vector>

#include "base/rect.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "model/font/class_kerning.h"

class AFXDC;
class DRAWPARAMS;
class FONT;

// The sidebearing of a glyph that has no outline.
inline constexpr int32_t kNoSidebearing = 0xFFFFF;

// The layout of one drawn glyph (one per slot, in slot order).
struct PREVIEWRUNITEM {
  int32_t glyph = -1;
  int32_t left = 0;                          // pen position, pixels
  int32_t right = 0;                         // left + the scaled advance
  int32_t leftSidebearing = kNoSidebearing;  // font units
  int32_t rightSidebearing = kNoSidebearing;
  int32_t advance = 0;   // font units
  int32_t xAdjust = 0;   // font units
  int32_t baseline = 0;  // pixels
  int32_t lineTop = 0;
  int32_t lineBottom = 0;
  int32_t line = 0;
  __RECT<short> box;     // the drawn glyph, pixels; empty when not drawn
  int32_t storedDx = 0;  // used with kRunFromItems
  int32_t storedDy = 0;
  PREVIEWRUNITEM() { box.SetEmpty(); }
  void Reset() {
    box.SetEmpty();
    storedDx = storedDy = 0;
  }
};

// Flags of PREVIEWSTYLE.
enum : uint32_t {
  kRunBaseline = 0x01,
  kRunOriginCross = 0x02,
  kRunAdvanceArrows = 0x04,
  kRunRightToLeft = 0x08,
  kRunAutoVertical = 0x10,  // vertical when the rectangle is more than twice as tall as wide
  kRunMarksNoAdvance = 0x20,
  kRunExactSidebearings = 0x40,
  kRunVertical = 0x80,
  kRunHighlight = 0x100,
  kRunWrap = 0x200,
  kRunWrapAtEdge = 0x400,
  kRunFromItems = 0x1000,
  kRunUpsideDown = 0x2000,
  kRunMirrored = 0x4000,
  kRunLayoutOnly = 0x8000,
};

struct PREVIEWSTYLE {
  uint32_t flags = 0;
  int32_t skipIndex = -1;  // a slot laid out but not drawn
  COLORWORD highlight = 0;
  COLORWORD colour = 0;
  int32_t reserved = -1;
};

// Lays out and draws the slots from the parameters' view origin (pen start
// and baseline, pixels); answers the total advance in font units along the
// run (0 without font or slots). items: one per slot, or null.
int32_t DrawGlyphRun(DRAWPARAMS* params, AFXDC* dc, const LONGRECT& rect, const PREVIEWGLYPHSLOT* slots, int count,
                     const FONT* font, PREVIEWRUNITEM* items, const PREVIEWSTYLE& style);
// The glyph at each size (points at 96 pixels per inch); answers where the
// pen ends along the waterfall (pixels), 0 when there is nothing to draw.
// With kRunLayoutOnly only the size labels are drawn.
int32_t DrawGlyphWaterfall(DRAWPARAMS* params, AFXDC* dc, const LONGRECT& rect, const FONT* font, int glyph,
                           const uint8_t* sizes, int count, uint32_t flags);
// An 8-bit sample text on one line (kerned when asked); answers the glyph
// count. A character without glyph advances by 100 units.
int DrawTextSample(DRAWPARAMS* params, AFXDC* dc, const char* text, const LONGRECT& rect, const FONT* font,
                   PREVIEWRUNITEM* items, bool kerning, int skipIndex, bool measureOnly, COLORWORD colour);
// The base glyph drawn at every slot's place with the slot's glyph attached
// by its matching anchor (the base's anchor `anchor`); marks stack on the
// anchor. Answers 0: the run does not advance sideways.
int32_t DrawAnchoredRun(DRAWPARAMS* params, AFXDC* dc, const LONGRECT& rect, const PREVIEWGLYPHSLOT* slots, int count,
                        const FONT* font, int baseGlyph, int anchor, uint32_t flags, PREVIEWRUNITEM* items);
// The font's vertical metric lines (x-height, ascender, descender, cap
// height, and the measurement line) across the rectangle of a preview.
// Not the glyph window's overlay of render/glyph_overlays.h.
void DrawFontMetricLines(DRAWPARAMS* params, AFXDC* dc, const FONT* font, const LONGRECT& rect);
// The master's blue zones as bands across the rectangle.
void DrawAlignmentZones(DRAWPARAMS* params, AFXDC* dc, const FONT* font, const LONGRECT& rect);
// The glyphs of an 8-bit sample text as run slots (at most 512), kerned
// when asked; a character without glyph takes 100 units.
std::vector<PREVIEWGLYPHSLOT> SampleSlots(const DRAWPARAMS* params, const char* text, const FONT* font, bool kerning);
// The advance of a slot with its adjustment, in font units.
int32_t SlotAdvance(const DRAWPARAMS* params, const FONT* font, const PREVIEWGLYPHSLOT& slot);
// The scale of a waterfall size in pixels per font unit.
double WaterfallScale(int size, int unitsPerEm);
