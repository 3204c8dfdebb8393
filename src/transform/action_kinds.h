// The 41 action kinds: their parameters with defaults, in the order the
// parameter texts name them. Kinds without parameters only apply.
#pragma once

#include "transform/action_base.h"

// A kind whose parameter text and description are its own.
#define VX_ACTION_TEXT_MEMBERS                     \
  CRefString GetDescription() override;            \
  void ParseParameters(const char* text) override; \
  CRefString FormatParameters() override;

// Gives each action kind its own class, whose public members are the parameters and whose
// initialisers are the defaults. ACTION_BASE::Create makes the objects, ParseParameters or a panel
// may change the members, and Apply does the kind's work on a glyph. Kinds with parameters
// override the three text methods; those declared through this macro inherit the base versions,
// which ignore text and write none. A few members have no initialiser and depend on their
// constructor for a value.
#define VX_ACTION_CLASS(NAME)                                \
  class NAME : public ACTION_BASE {                          \
   public:                                                   \
    explicit NAME(void* host);                               \
    int Apply(GLYPH* glyph, FONT* font, int layer) override; \
  };

// ---- Geometric ----
class ACTION_SHIFT : public ACTION_BASE {
 public:
  explicit ACTION_SHIFT(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  // The macro holds no access label, so the members after it stay public.
  VX_ACTION_TEXT_MEMBERS
  int16_t x = 0, y = 0;
  int32_t maskFlag = 0;
};

// The two directions are separate flags, not one choice, so a caller changing from horizontal to
// vertical has to clear one and set the other.
class ACTION_MIRROR : public ACTION_BASE {
 public:
  explicit ACTION_MIRROR(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int32_t horizontal = 1, vertical = 0, sidebearing = 0;
};

// The default factors differ, 0.8 and 1.0, so a caller wanting equal scaling must set both.
class ACTION_SCALE : public ACTION_BASE {
 public:
  explicit ACTION_SCALE(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  double sx = 0.8, sy = 1.0;
  int32_t hints = 1, metrics = 1, centre = 0;
};

// `angle` has no initialiser, so the constructor must set it before anything reads it. A caller
// with degrees has to convert: 90 degrees is about 1.5708.
class ACTION_ROTATE : public ACTION_BASE {
 public:
  explicit ACTION_ROTATE(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  double angle;  // radians
  int32_t clockwise = 1, centre = 0;
  // Sixteen bits hold -32768 to 32767; 40000 stored here would become -25536. The same limit holds
  // for the other int16_t parameters below.
  int16_t cx = 0, cy = 0;
};

// As in ACTION_ROTATE, `angle` gets its first value from the constructor. There is a `centre`
// choice but no centre point of its own.
class ACTION_SLANT : public ACTION_BASE {
 public:
  explicit ACTION_SLANT(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  double angle;  // radians
  int32_t direction = 0, centre = 0;
};

// ---- Hinting ----
class ACTION_REMOVE : public ACTION_BASE {
 public:
  // The mask starts at 7, which is 4 + 2 + 1, so its three lowest bits are set; 5 would leave out
  // the middle one.
  explicit ACTION_REMOVE(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int32_t mask = 7;
};

// The kinds from here to ACTION_TT_REASSIGNZONES stand together because they have no parameters,
// not because they share a category; each constructor passes its category to the base. The macro
// supplies the closing semicolon.
VX_ACTION_CLASS(ACTION_AUTOHINT)
VX_ACTION_CLASS(ACTION_TT_AUTOHINT)
VX_ACTION_CLASS(ACTION_AUTOREPLACE)
VX_ACTION_CLASS(ACTION_TOLINKS)
VX_ACTION_CLASS(ACTION_TOHINTS)
VX_ACTION_CLASS(ACTION_DECOMPOSE)
VX_ACTION_CLASS(ACTION_CONVERT3)
VX_ACTION_CLASS(ACTION_CONVERT2)
VX_ACTION_CLASS(ACTION_ALIGNMENT)
VX_ACTION_CLASS(ACTION_EXTREMES)
VX_ACTION_CLASS(ACTION_OVERLAP)
VX_ACTION_CLASS(ACTION_ALIGNWIDTH)
VX_ACTION_CLASS(ACTION_MAKELAYER)
VX_ACTION_CLASS(ACTION_DROP_TTH)
VX_ACTION_CLASS(ACTION_TT_REASSIGN)
VX_ACTION_CLASS(ACTION_TT_REASSIGNZONES)

class ACTION_REVERSE_ALL : public ACTION_BASE {
 public:
  // Despite the class name, a fresh action does not simply reverse: mode starts at 2, and plain
  // reversal has to be asked for with 0.
  explicit ACTION_REVERSE_ALL(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int32_t mode = 2;  // 0 reverse, 1 TrueType direction, 2 PostScript direction
};

// ---- Metrics ----
class ACTION_WIDTH : public ACTION_BASE {
 public:
  explicit ACTION_WIDTH(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int32_t mode = 0, width = 600, maskFlag = 0;
};

// Each side has its own value and mode, so one can be changed without the other. `compensate`
// starts at 1 here and in ACTION_ADJUST; no other kind has it.
class ACTION_BEARING : public ACTION_BASE {
 public:
  explicit ACTION_BEARING(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int32_t left = 50, right = 50, leftMode = 0, rightMode = 0, height1 = 0, height2 = 0, measure = 0, maskFlag = 0,
          compensate = 1;
};

class ACTION_AUTOSPACING : public ACTION_BASE {
 public:
  explicit ACTION_AUTOSPACING(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int32_t spacing = 2, proportion = 2;
};

class ACTION_ADJUST : public ACTION_BASE {
 public:
  explicit ACTION_ADJUST(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int16_t parts = 0;
  // These are 32-bit, unlike `parts`, so a value too large for 16 bits is kept whole here.
  int32_t value = 0, maskFlag = 0, measure = 0, percent = 0, compensate = 1;
};

// ---- Effects and contours ----
class ACTION_BOLD : public ACTION_BASE {
 public:
  explicit ACTION_BOLD(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int16_t h = 20, v = 20;
  int32_t keepHeight = 1, rFlag = 0, style = 0;
};

class ACTION_COLLEGE : public ACTION_BASE {
 public:
  explicit ACTION_COLLEGE(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int32_t first = 10, second = 10;
};

// SHADOW (24) and 3D (25) share their parameters.
class ACTION_SHADOW : public ACTION_BASE {
 public:
  explicit ACTION_SHADOW(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int16_t x = 50, y = -50;
  int32_t width = 10;

 protected:
  // Lets a derived kind pass its own number and names while keeping the shared parameters and
  // their defaults. It takes no panel id.
  ACTION_SHADOW(int kind, const char* nameId, const char* longNameId, void* host);
};

// Parsing and formatting are inherited, so this kind and ACTION_SHADOW read and write the same
// text. An object of this class is also an ACTION_SHADOW, so tell the two apart by `type`, not by
// a cast.
class ACTION_3D : public ACTION_SHADOW {
 public:
  explicit ACTION_3D(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  // Without this override the action would describe itself as a shadow.
  CRefString GetDescription() override;
};

class ACTION_3DROTATE : public ACTION_BASE {
 public:
  explicit ACTION_3DROTATE(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  double distance = 1000.0, yAngle = 0, zAngle = 0;
};

// `lower` and `upper` have no initialiser and must be set by the constructor. `spare` holds the
// first place in the parameter order, so it cannot be dropped without moving the others.
class ACTION_GRADIENT : public ACTION_BASE {
 public:
  explicit ACTION_GRADIENT(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int32_t spare = 10, direction = 0, lower, upper, steps = 40;
};

// The offsets come from the shared generator, so a result depends on the seed and on how many
// numbers were drawn before it. To repeat a run, seed again and apply the same actions in the same
// order.
class ACTION_RANDOM : public ACTION_BASE {
 public:
  explicit ACTION_RANDOM(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int16_t h = 5, v = 5;
};

// `random` starts at 0, so by default this kind takes nothing from the shared generator and does
// not disturb the sequence of others.
class ACTION_ENVELOPE : public ACTION_BASE {
 public:
  explicit ACTION_ENVELOPE(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int32_t preset = 0, amount = 100, random = 0;
};

class ACTION_OPTIMIZE : public ACTION_BASE {
 public:
  explicit ACTION_OPTIMIZE(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int32_t first = 2, second = 2;
};

// The member itself sets no limit on the percentage; any int32_t can be stored.
class ACTION_BLEND : public ACTION_BASE {
 public:
  explicit ACTION_BLEND(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int32_t percentage = 50;
};

class ACTION_PARALLEL : public ACTION_BASE {
 public:
  explicit ACTION_PARALLEL(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int16_t x = 10, y = 10;
  int32_t side = 2, connect = 1, replace = 0;
};

// `angle` is an integer here, unlike the radians held as double in ACTION_ROTATE and ACTION_SLANT:
// 1.57 stored in it would be cut to 1.
class ACTION_EXPAND : public ACTION_BASE {
 public:
  explicit ACTION_EXPAND(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int32_t width = 40, size = 100, style1 = 0, style2 = 0, angle = 0, penMode = 0;
};

// With `random` set, the jitter uses the shared generator and so shifts the numbers that later
// random kinds receive; it starts off.
class ACTION_ADDNODES : public ACTION_BASE {
 public:
  explicit ACTION_ADDNODES(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int32_t step = 100, random = 0, linesOnly = 1;
};

// `extra` and `fitting` are separate flags and both start on, so a caller wanting only one must
// clear the other.
class ACTION_CLEANUP : public ACTION_BASE {
 public:
  explicit ACTION_CLEANUP(void* host);
  int Apply(GLYPH* glyph, FONT* font, int layer) override;
  VX_ACTION_TEXT_MEMBERS
  int32_t extra = 1, fitting = 1, preset = 4;
};

#undef VX_ACTION_CLASS
