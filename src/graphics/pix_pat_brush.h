// PixPatBrush: the pen and brush record of the drawing context and of the
// stock drawing objects. A colour word with either an 8 x 8 pattern
// resource drawn in two colours or a pixel pattern of its own; applying it
// makes it the current port's pen pattern.
#pragma once

#include <cstdint>

#include "graphics/color_word.h"
#include "platform/qd/port.h"

class PixPatBrush {
 public:
  PixPatBrush() = default;
  // From pixel-pattern resource id, or else the 8 x 8 pattern resource of
  // that id, in the colour.
  PixPatBrush(int16_t resourceId, COLORWORD colour);
  // From a pixel pattern (taken over) or, with none, solid in the colour.
  PixPatBrush(PixPatHandle pixPat, COLORWORD colour);
  ~PixPatBrush();
  PixPatBrush(const PixPatBrush&) = delete;
  PixPatBrush& operator=(const PixPatBrush&) = delete;

  void ApplyAsPen() const;
  void SetColour(COLORWORD word);
  void InitFromPattern(PatHandle pattern, COLORWORD colour);
  void InitFromPatternId(int16_t id, COLORWORD colour);
  void InitFromPixPat(PixPatHandle pixPat, COLORWORD colour);
  void InitFromResource(int16_t id, COLORWORD colour);

  COLORWORD GetColour() const { return m_colour; }
  PixPatHandle GetPixPat() const { return m_pixPat; }
  PatHandle GetPattern() const { return m_pattern; }
  const RGBColor& GetRGB() const { return m_rgb; }

 private:
  void Clear();

  COLORWORD m_colour = 0;
  PixPatHandle m_pixPat = nullptr;  // owned
  PatHandle m_pattern = nullptr;    // a pattern resource, not owned
  RGBColor m_rgb;
};

// Applies the record as the current port's pen; PenNormal for none.
void SelectPatternBrush(const PixPatBrush* record);
// Makes pixPat a two-colour pixel pattern of the 8 x 8 pattern (solid when
// none): its set bits in rgb (the port's foreground colour when none), the
// others in the port's background colour. The port's pen pattern becomes
// the pattern; its pen mode is kept.
void MakeTwoColourPixPat(PatHandle pattern, const RGBColor* rgb, PixPatHandle pixPat);

// The pen-or-brush objects of the stock set and the dialogs: pattern
// resource 128 + style (hatch) or 256 + style (pattern brush) in a colour,
// a solid colour, and their deletion.
PixPatBrush* CreateHatchBrush(int style, COLORWORD colour);
PixPatBrush* CreatePatternBrush(int style, COLORWORD colour);
PixPatBrush* CreateSolidBrushCopy(COLORWORD colour);
void DeleteBrushObject(PixPatBrush* object);
