// The QuickDraw colour and pixel-format records that the pixmaps of the
// drawing layer carry, with the meaning they have on the Mac. Only what the
// pixmap code needs: colours, colour tables with their seeds, and the
// pixel-format record itself.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mac_types.h"

// A colour of 16-bit channels; a byte b reaches QuickDraw as b * 257.
struct RGBColor {
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
};

struct ColorSpec {
  int16_t value = 0;
  RGBColor rgb;
};

// A colour table: seed (changes whenever the entries change), flags, the
// size field (entry count - 1) and the entries.
struct ColorTable {
  int32_t ctSeed = 0;
  uint16_t ctFlags = 0;
  int16_t ctSize = -1;
  std::vector<ColorSpec> ctTable;
};

// Colour tables are handed around but never owned by the records that
// point at them.
using CTabHandle = ColorTable*;

// A fresh seed for a colour table made by the program; seeds below 1024 are
// kept for the standard tables.
int32_t GetCTSeed();

// Makes a table of `entries` (count = entries.size()) with a fresh seed.
ColorTable MakeColorTable(const std::vector<RGBColor>& entries, int32_t seed = 0);

// QuickDraw's pixel-format record, field for field.
struct PixMap {
  uint8_t* baseAddr = nullptr;
  int16_t rowBytes = 0;  // bytes per row in bits 0..14; bit 15 marks a pixmap
  Rect bounds;
  int16_t pmVersion = 0;
  int16_t packType = 0;
  int32_t packSize = 0;
  Fixed hRes = 0;
  Fixed vRes = 0;
  int16_t pixelType = 0;  // 0 indexed, 16 direct
  int16_t pixelSize = 0;
  int16_t cmpCount = 0;
  int16_t cmpSize = 0;
  uint32_t pixelFormat = 0;
  CTabHandle pmTable = nullptr;
  void* pmExt = nullptr;
};

// QuickDraw's rectangle helpers on 16-bit rectangles (top, left, bottom, right).
bool EmptyRect(const Rect& r);
void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom);
void OffsetRect(Rect* r, int16_t dh, int16_t dv);
// Intersection; answers false (and an empty result) when they do not meet.
bool SectRect(const Rect& a, const Rect& b, Rect* result);
void UnionRect(const Rect& a, const Rect& b, Rect* result);
