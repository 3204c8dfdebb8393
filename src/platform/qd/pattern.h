// Patterns: QuickDraw's 8 x 8 one-bit patterns and pixel patterns, and the
// pattern resources of the application ('PAT ', 'ppat' and the system
// pattern list 'PAT#' 0), which are read from data/patterns.txt.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/qd_color.h"

// Eight rows of eight bits, the leftmost pixel in the high bit; a set bit
// draws in the foreground colour.
struct Pattern {
  uint8_t pat[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  friend bool operator==(const Pattern&, const Pattern&) = default;
};

inline constexpr Pattern kBlackPattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
inline constexpr Pattern kWhitePattern{{0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr Pattern kGrayPattern{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};

// A pixel pattern. Type 0 is a plain pattern drawn in the port's colours;
// type 1 holds its own pixels (width x height indices into its colour
// table, entry 0 the background); type 2 is one RGB colour. pat1Data is
// the one-bit form, used where a device needs one.
struct PixPat {
  enum : int16_t { kOldPattern = 0, kFullColor = 1, kRGBPattern = 2 };
  int16_t patType = kOldPattern;
  Pattern pat1Data = kBlackPattern;
  int16_t width = 8;
  int16_t height = 8;
  std::vector<uint8_t> indices;
  ColorTable table;
  RGBColor rgb;
};

using PatPtr = Pattern*;
using PatHandle = Pattern*;
using PixPatHandle = PixPat*;

// The colour of pixel (x, y) of a pattern (coordinates taken modulo its
// size), and whether that pixel counts as a set bit (for XOR drawing).
// fore and back colour the bits of a plain pattern.
RGBColor PixPatColor(const PixPat& pp, int32_t x, int32_t y, const RGBColor& fore, const RGBColor& back, bool* ink);
// Whether every pixel of the pattern has the same colour and ink.
bool IsUniformPixPat(const PixPat& pp);

PixPatHandle NewPixPat();
void DisposePixPat(PixPatHandle pp);
void CopyPixPat(PixPatHandle src, PixPatHandle dst);
void PixPatChanged(PixPatHandle pp);
// A type-2 pixel pattern of one colour.
void MakeRGBPat(PixPatHandle pp, const RGBColor* color);
// A type-0 pixel pattern holding a plain pattern.
void SetPixPatFromPattern(PixPatHandle pp, const Pattern& pat);

// Pattern resources. The handles belong to the resource cache: never
// dispose of them. None when the id is not among the data files.
PatHandle GetPattern(int16_t id);
// Entry `index` (1-based) of pattern list `listId` ('PAT#'); the list 0 is
// the system pattern list. False when there is no such entry.
bool GetIndPattern(Pattern* pat, int16_t listId, int16_t index);
// A new pixel pattern of 'ppat' resource id (the caller disposes of it),
// or none.
PixPatHandle GetPixPat(int16_t id);
// Forgets the patterns read so far (tests that change the data folder).
void ResetPatternResources();
