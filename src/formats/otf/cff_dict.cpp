#include "formats/otf/cff_dict.h"

#include <cstring>

namespace vx::cff {

bool ReadHead(const std::vector<uint8_t>& cff, HEAD& out) {
  const uint8_t* t = cff.data();
  const uint32_t size = uint32_t(cff.size());
  if (size < 4 || t[0] != 1) return false;
  uint32_t pos = t[2];
  int error = 0;
  if (!out.names.Read(t, size, pos, error)) return false;
  out.topStart = pos;
  if (!out.top.Read(t, size, pos, error) || out.top.count != 1) return false;
  out.stringStart = pos;
  if (!out.strings.Read(t, size, pos, error)) return false;
  out.gsubrStart = pos;
  if (!out.gsubrs.Read(t, size, pos, error)) return false;
  out.restStart = pos;
  return ReadDict(t + out.top.offsets[0], out.top.Length(0), out.topDict);
}

bool ReadDict(const uint8_t* d, size_t size, std::vector<DictEntry>& out) {
  DictEntry e;
  size_t at = 0;
  while (at < size) {
    const uint8_t b = d[at];
    const size_t start = at;
    if (b <= 21) {
      if (b == 12) {
        if (at + 1 >= size) return false;
        e.op = 1200 + d[at + 1];
        at += 2;
      } else {
        e.op = b;
        ++at;
      }
      out.push_back(std::move(e));
      e = DictEntry();
      continue;
    }
    int32_t v = 0;
    if (b >= 32 && b <= 246) {
      v = int32_t(b) - 139;
      at += 1;
    } else if (b >= 247 && b <= 254) {
      if (at + 1 >= size) return false;
      v = b <= 250 ? (int32_t(b) - 247) * 256 + d[at + 1] + 108 : -(int32_t(b) - 251) * 256 - d[at + 1] - 108;
      at += 2;
    } else if (b == 28) {
      if (at + 2 >= size) return false;
      v = int16_t(uint16_t(d[at + 1] << 8 | d[at + 2]));
      at += 3;
    } else if (b == 29) {
      if (at + 4 >= size) return false;
      v = int32_t(uint32_t(d[at + 1]) << 24 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 8 | d[at + 4]);
      at += 5;
    } else if (b == 30) {
      ++at;
      bool end = false;
      while (at < size && !end) {
        end = (d[at] >> 4) == 0xF || (d[at] & 0xF) == 0xF;
        ++at;
      }
      if (!end) return false;
    } else {
      return false;
    }
    e.operands.insert(e.operands.end(), d + start, d + at);
    e.values.push_back(v);
  }
  return e.operands.empty();
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void PutOffset(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(29);
  Put32(out, v);
}

void PutOperator(std::vector<uint8_t>& out, int op) {
  if (op >= 1200) {
    out.push_back(12);
    out.push_back(uint8_t(op - 1200));
  } else {
    out.push_back(uint8_t(op));
  }
}

namespace {

// The INDEX of `count` items, each with data() and size(): its count, its
// offsets and its data, written into a vector made at its size.
template <typename Item>
std::vector<uint8_t> IndexOf(const Item* items, size_t count) {
  if (count == 0) return {0, 0};
  size_t total = 1;
  for (size_t i = 0; i < count; ++i) total += items[i].size();
  const int offSize = total <= 0xFF ? 1 : total <= 0xFFFF ? 2 : total <= 0xFFFFFF ? 3 : 4;
  std::vector<uint8_t> out(3 + (count + 1) * size_t(offSize) + total - 1);
  uint8_t* w = out.data();
  *w++ = uint8_t(count >> 8);
  *w++ = uint8_t(count);
  *w++ = uint8_t(offSize);
  auto put = [&](size_t v) {
    for (int k = offSize - 1; k >= 0; --k) *w++ = uint8_t(v >> (8 * k));
  };
  size_t offset = 1;
  put(offset);
  for (size_t i = 0; i < count; ++i) put(offset += items[i].size());
  for (size_t i = 0; i < count; ++i)
    if (const size_t n = items[i].size(); n > 0) {
      std::memcpy(w, items[i].data(), n);
      w += n;
    }
  return out;
}

}  // namespace

std::vector<uint8_t> MakeIndex(const std::vector<std::string>& items) { return IndexOf(items.data(), items.size()); }

std::vector<uint8_t> MakeIndex(const std::string_view* items, size_t count) { return IndexOf(items, count); }

}  // namespace vx::cff
