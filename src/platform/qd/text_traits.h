// Text traits: a font, size, style, justification, transfer mode and
// colour kept together and applied to a port in one call. The application's
// text-traits resources are read from data/text_traits.txt.
#pragma once

#include <cstdint>

#include "platform/qd/port.h"

struct TextTraitsRecord {
  int16_t size = 0;
  int16_t style = 0;
  int16_t justification = 0;
  int16_t mode = srcOr;
  RGBColor color;
  int16_t fontNumber = 0;
  unsigned char fontName[257] = {0};  // length byte, up to 255 characters, a closing zero
};

// Fills the record from text-traits resource `id`; the font number comes
// from the name when it has one. False (record untouched) when there is no
// such resource.
bool LoadTextTraits(int16_t id, TextTraitsRecord& record);
// Font, size, style, mode and colour of the current port from the record.
void SetPortTextTraits(const TextTraitsRecord& record);
