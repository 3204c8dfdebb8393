/*
 * Builds the standard tables and keeps them in one process-wide array, indexed by set and then by
 * depth slot. Loading goes through the colour generators and MakeColorTable into that array;
 * lookup only hands out bare pointers into it. A lookup before loading gives null, and a handle
 * holds until the same depth and set is loaded again, which frees the table it points at. The
 * comparison at the end works on whatever two tables it is given.
 */
#include "platform/qd/system_color_tables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

// Set 0 is the default colours, set 1 the greys. The six slots match DepthClassSlot's range, but
// only slots 0 to 3 are filled.
std::array<std::unique_ptr<ColorTable>, 6> g_sets[2];

// Multiplying by 257 repeats the byte in both halves: 0xAC becomes 0xACAC, and 255 becomes 65535.
RGBColor Grey(unsigned byte) { return RGBColor{uint16_t(byte * 257), uint16_t(byte * 257), uint16_t(byte * 257)}; }
RGBColor Rgb(unsigned r, unsigned g, unsigned b) {
  return RGBColor{uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257)};
}

// The system's default colour tables: white first, black last.
std::vector<RGBColor> DefaultColors(int depth) {
  switch (depth) {
    case 1:
      return {Grey(255), Grey(0)};
    case 2:
      return {Grey(255), Grey(0xAC), Grey(0x55), Grey(0)};
    case 4:
      return {Grey(255),
              Rgb(0xFC, 0xF3, 0x05),
              Rgb(0xFF, 0x64, 0x02),
              Rgb(0xDD, 0x08, 0x06),
              Rgb(0xF2, 0x08, 0x84),
              Rgb(0x46, 0x00, 0xA5),
              Rgb(0x00, 0x00, 0xD4),
              Rgb(0x02, 0xAB, 0xEA),
              Rgb(0x1F, 0xB7, 0x14),
              Rgb(0x00, 0x64, 0x11),
              Rgb(0x56, 0x2C, 0x05),
              Rgb(0x90, 0x71, 0x3A),
              Grey(0xC0),
              Grey(0x80),
              Grey(0x40),
              Grey(0)};
    default: {
      // 6 × 6 × 6 cube without black, then ramps of red, green, blue and
      // grey, then black.
      std::vector<RGBColor> v;
      const unsigned cube[6] = {0xFF, 0xCC, 0x99, 0x66, 0x33, 0x00};
      for (unsigned r : cube)
        for (unsigned g : cube)
          for (unsigned b : cube)
            if (r || g || b) v.push_back(Rgb(r, g, b));
      // The ramps leave out the cube's own levels, so no colour appears twice: 215 cube colours,
      // 40 ramp colours and black make 256.
      const unsigned ramp[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
      for (unsigned c : ramp) v.push_back(Rgb(c, 0, 0));
      for (unsigned c : ramp) v.push_back(Rgb(0, c, 0));
      for (unsigned c : ramp) v.push_back(Rgb(0, 0, c));
      for (unsigned c : ramp) v.push_back(Grey(c));
      v.push_back(Grey(0));
      return v;
    }
  }
}

std::vector<RGBColor> GreyColors(int depth) {
  int n = 1 << depth;
  std::vector<RGBColor> v;
  // Even steps from white to black: depth 2 gives 255, 170, 85, 0. The divisor needs a depth of at
  // least 1.
  for (int i = 0; i < n; ++i) v.push_back(Grey(unsigned(255 - i * 255 / (n - 1))));
  return v;
}

}  // namespace

// Zero and negative depths land in slot 0, so the result can index g_sets for any depth.
int DepthClassSlot(int depth) {
  if (depth <= 1) return 0;
  if (depth <= 2) return 1;
  if (depth <= 4) return 2;
  if (depth <= 8) return 3;
  if (depth <= 16) return 4;
  return 5;
}

void LoadSystemColorTable(int depth, bool firstSet) {
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return;
  // The id doubles as the table's seed; being nonzero, it is kept by MakeColorTable.
  int id = (firstSet ? 160 : 192) + depth;
  auto t = std::make_unique<ColorTable>(MakeColorTable(firstSet ? DefaultColors(depth) : GreyColors(depth), id));
  g_sets[firstSet ? 0 : 1][size_t(DepthClassSlot(depth))] = std::move(t);
}

void LoadSystemColorTables() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  for (int depth : {1, 2, 4, 8}) {
    LoadSystemColorTable(depth, true);
    LoadSystemColorTable(depth, false);
  }
}

CTabHandle GetSystemColorTable(int depth, bool firstSet) {
  if (depth > 8) return nullptr;
  return g_sets[firstSet ? 0 : 1][size_t(DepthClassSlot(depth))].get();
}

int CompareColorTables(CTabHandle a, CTabHandle b) {
  if (a == b) return 0;
  if (!b) return -1;  // only a exists
  if (!a) return 1;
  if (a->ctSize < b->ctSize) return -1;
  if (a->ctSize > b->ctSize) return 1;
  size_t n = std::min(a->ctTable.size(), b->ctTable.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as the 8 bytes of a QuickDraw ColorSpec (value, red, green, blue, big-endian).
    const ColorSpec& x = a->ctTable[i];
    const ColorSpec& y = b->ctTable[i];
    // Unsigned words sort like their big-endian bytes, so a value of -1 counts as 65535 and comes
    // after 0.
    const uint16_t xs[4] = {uint16_t(x.value), x.rgb.red, x.rgb.green, x.rgb.blue};
    const uint16_t ys[4] = {uint16_t(y.value), y.rgb.red, y.rgb.green, y.rgb.blue};
    for (int k = 0; k < 4; ++k)
      if (xs[k] != ys[k]) return xs[k] < ys[k] ? -1 : 1;
  }
  return 0;
}
