// Writers of small IK and PNT files for the tests, following the byte
// layouts of the two formats.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace digitest {

// One IK contour: points as the file stores them (a, b words) and whether
// it runs the stored way (c3 != 0).
struct IkContour {
  std::vector<std::pair<int, int>> ab;
  bool forward = true;
};

struct IkGlyph {
  uint16_t number;
  int advance;
  std::vector<IkContour> contours;
};

// The (a, b) words of a point of the given kind at (x, y), with the
// glyph's origin at 0 (stored values are one more than the coordinate).
inline std::pair<int, int> Ab(int kind, int x, int y) {
  switch (kind) {
    case 1:
      return {x + 1, y + 1};  // curve
    case 2:
      return {-(x + 1), y + 1};  // start
    case 4:
      return {-(x + 1), -(y + 1)};  // corner
    default:
      return {x + 1, -(y + 1)};  // tangent
  }
}

inline std::string IkFile(const std::vector<IkGlyph>& glyphs, bool bigEndian, int day = 15, int month = 6,
                          int year = 1995, int em = 1000, const std::string& name = "IK Test Font") {
  std::string f(144 + glyphs.size() * 6, '\0');
  auto put = [&](size_t at, int v) {
    if (f.size() < at + 2) f.resize(at + 2, '\0');
    const uint16_t u = uint16_t(v);
    f[at] = char(bigEndian ? u >> 8 : u & 0xFF);
    f[at + 1] = char(bigEndian ? u & 0xFF : u >> 8);
  };
  // The first word read little-endian: above 5000 says big-endian.
  f[0] = char(bigEndian ? 0 : 1);
  f[1] = char(bigEndian ? 0x20 : 0);
  std::string padded = name;
  padded.resize(80, ' ');
  f.replace(18, 80, padded);
  f[98] = 'I';
  f[99] = 'k';
  put(100, day);
  put(102, month);
  put(104, year);
  put(116, int(glyphs.size()));
  put(118, 700);
  put(120, em);
  put(122, 500);
  put(124, 200);
  put(128, 80);
  put(130, -120);
  put(134, 33);
  size_t at = f.size();
  for (size_t g = 0; g < glyphs.size(); ++g) {
    // Records start on a word; the directory locates them by page and word.
    const size_t wordIndex = at / 2;
    put(144 + g * 6, glyphs[g].number);
    put(146 + g * 6, int(wordIndex / 2048) + 1);
    put(148 + g * 6, int(wordIndex % 2048) + 1);
    for (int k = 0; k < 8; ++k) put(at + 2 * size_t(k), 0);
    at += 16;
    put(at, glyphs[g].advance);
    put(at + 2, 0);   // X0
    put(at + 12, 0);  // Y0
    const size_t contours = glyphs[g].contours.size();
    put(at + 20, int(contours * 6 + 2));
    at += 22;
    const size_t directory = at;
    const size_t base = directory + contours * 12;
    size_t point = 0;
    for (size_t c = 0; c < contours; ++c) {
      const IkContour& k = glyphs[g].contours[c];
      put(directory + c * 12, int(point * 2 / 4096));
      put(directory + c * 12 + 2, int(point * 2 % 4096) / 2 + 1);
      put(directory + c * 12 + 6, k.forward ? 1 : 0);
      put(directory + c * 12 + 10, int(k.ab.size()));
      for (const auto& [a, b] : k.ab) {
        put(base + point * 2, a);
        put(base + point * 2 + 2, b);
        point += 2;
      }
    }
    at = base + point * 2;
  }
  return f;
}

// A PNT file: slot glyphs given as point lists (kind, x, y) or composites.
struct PntSlot {
  std::vector<std::tuple<int, int, int>> points;  // empty: an empty slot unless composite
  bool composite = false;
  int base = 0, accent = 0, dx = 0, dy = 0, left = 0, right = 0;
  int lsb = 0, width = 0, rsb = 0;
};

inline std::string PntFile(const std::vector<PntSlot>& slots, const std::string& family = "Pnt Sans") {
  std::vector<std::string> blocks(4, std::string(512, '\0'));
  auto put = [](std::string& b, size_t at, int v) {
    b[at] = char(uint16_t(v) & 0xFF);
    b[at + 1] = char(uint16_t(v) >> 8);
  };
  blocks[0].replace(256, family.size(), family);
  blocks[0].replace(256 + 40, 4, "Bold");
  blocks[0].replace(256 + 62, 6, "Italic");
  put(blocks[0], 256 + 82, 700);
  put(blocks[0], 256 + 84, 500);
  put(blocks[0], 256 + 94, 750);
  put(blocks[0], 256 + 96, -250);
  for (int i = 1; i <= 3; ++i) blocks[size_t(i)].replace(506, 4, ".PNT");
  auto index = [&](size_t slot, int entry) { put(blocks[1 + slot / 250], (slot % 250) * 2, entry); };
  for (size_t s = 0; s < slots.size(); ++s) {
    const PntSlot& slot = slots[s];
    if (slot.composite) {
      std::string b(512, '\0');
      put(b, 8, int(s + 1));
      put(b, 10, slot.base);
      put(b, 12, slot.accent);
      put(b, 14, slot.dx);
      put(b, 16, slot.dy);
      put(b, 18, slot.left);
      put(b, 20, slot.right);
      blocks.push_back(b);
      index(s, int(blocks.size()));
      continue;
    }
    if (slot.points.empty()) continue;
    const size_t first = blocks.size() + 1;
    const size_t n = slot.points.size();
    const size_t count = (n + 99) / 100;
    for (size_t k = 0; k < count; ++k) {
      std::string b(512, '\0');
      put(b, 0, 1);
      put(b, 2, k + 1 == count ? -int(n) : int(first + k + 1));
      put(b, 6, slot.lsb - 20000);
      put(b, 8, slot.width - 20000);
      put(b, 10, slot.rsb - 20000);
      for (size_t r = 0; r < 100 && k * 100 + r < n; ++r) {
        const auto& [kind, x, y] = slot.points[k * 100 + r];
        b[12 + 5 * r] = char(kind);
        put(b, 12 + 5 * r + 1, x - 20000);
        put(b, 12 + 5 * r + 3, y - 20000);
      }
      blocks.push_back(b);
    }
    index(s, count == 1 ? int(first) : -int(first));
  }
  std::string out;
  for (const std::string& b : blocks) out += b;
  return out;
}

}  // namespace digitest
