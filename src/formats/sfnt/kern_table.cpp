#include "formats/sfnt/kern_table.h"

#include <algorithm>
#include <string>

namespace vx {

TTkernSubtable::TTkernSubtable(uint16_t v, uint16_t len, uint16_t cov, uint16_t apple)
    : version(v), length(len), appleFlag(apple), coverage(cov) {
  if (apple) {
    format = cov & 0xFF;
    horizontal = (cov & 0x8000) ? 0 : 1;
    variation = (cov & 0x2000) ? 0xFFFF : 0;
  } else {
    format = cov >> 8;
    horizontal = (cov & 0x0001) ? 0xFFFF : 0;
    variation = 0;
  }
}

void TTkernSubtable::Assign(const TTObject& source) {
  TTObject::Assign(source);
  if (auto* s = dynamic_cast<const TTkernSubtable*>(&source)) {
    version = s->version, length = s->length, nPairs = s->nPairs, pairs = s->pairs;
    appleFlag = s->appleFlag, format = s->format, horizontal = s->horizontal, variation = s->variation;
    coverage = s->coverage, searchRange = s->searchRange, entrySelector = s->entrySelector;
    rangeShift = s->rangeShift;
  }
}

void kernTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  if (auto* s = dynamic_cast<const kernTABLE*>(&source)) version = s->version;
}

int kernTABLE::Reset() {
  TTF_TABLE::Reset();
  version = 0;
  DeleteChildren();
  return 1;
}

void kernTABLE::AddSubtable(TTkernSubtable* sub) {
  state = ttsChanged;
  AddChild(sub);
}

int kernTABLE::Read() {
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  DeleteChildren();
  SfntReader r(b);
  version = r.U16();
  uint32_t count = r.U16();
  bool apple = count == 0;
  if (apple) {
    count = r.U32();
    version = 0;  // written back in the Windows layout
  }
  if (r.Failed()) return SetShortFailure(r, "the header");
  // Every subtable header takes at least six bytes: a count the table
  // cannot hold ends the loop at the table's end.
  count = std::min<uint32_t>(count, 65535);
  for (uint32_t i = 0; i < count; ++i) {
    size_t start = r.Pos();
    uint32_t len;
    uint16_t cov;
    size_t headerSize;
    if (apple) {
      len = r.U32();
      cov = r.U16();
      r.U16();
      headerSize = 8;
    } else {
      version = r.U16();
      len = r.U16();
      cov = r.U16();
      headerSize = 6;
    }
    auto which = [&] { return "subtable " + std::to_string(i + 1) + " of " + std::to_string(count); };
    if (r.Failed()) return SetShortFailure(r, "the header of " + which());
    auto* sub = new TTkernSubtable(version, uint16_t(len), cov, apple ? 1 : 0);
    if (sub->horizontal == 0 || sub->format != 0) {
      delete sub;
    } else {
      AddChild(sub);
      uint16_t n = r.U16();
      sub->searchRange = r.U16();
      sub->entrySelector = r.U16();
      sub->rangeShift = r.U16();
      // A 16-bit length wraps for subtables of more than 10,920 pairs: a
      // length that is the pairs' own modulo 65,536 counts as theirs.
      // Otherwise the pairs are bounded by both the length and the table's
      // bytes.
      const uint64_t full = headerSize + 8 + 6ull * n;
      if (!apple && full > 0xFFFF && (full & 0xFFFF) == len && r.Has(6ull * n)) len = uint32_t(full);
      uint32_t byLength = (uint32_t(len) - uint32_t(headerSize) - 8u) / 6u;
      if (len >= headerSize + 8 && byLength < n) n = uint16_t(byLength);
      if (!r.Has(uint64_t(n) * 6)) n = uint16_t(r.Remaining() / 6);
      sub->nPairs = n;
      sub->pairs.resize(n);
      for (auto& p : sub->pairs) p.left = r.U16(), p.right = r.U16(), p.value = r.S16();
      if (r.Failed()) return SetShortFailure(r, "the pair count and search fields of " + which());
      if (len < headerSize) break;
    }
    // The next subtable follows after the length (the pairs' own where it
    // wrapped); any other length past the table's end is not followed.
    uint64_t next = uint64_t(start) + len;
    if (len < headerSize || next > r.Size()) break;
    r.Seek(next);
  }
  return 1;
}

int kernTABLE::Write() {
  if (!BeginWrite()) return 0;
  SfntWriter w;
  w.U16(version);
  w.U16(uint16_t(ChildCount()));
  for (int32_t i = 0; i < ChildCount(); ++i) {
    TTkernSubtable* s = Subtable(i);
    // Subtables read from an Apple table are written with the Windows
    // version and a Windows coverage of horizontal format 0.
    uint16_t cov = s->appleFlag ? uint16_t(0x0001 | (s->format << 8)) : s->coverage;
    uint16_t n = uint16_t(std::min<size_t>(s->nPairs, s->pairs.size()));
    s->length = s->format != 0 ? 6 : uint16_t(n * 6 + 14);
    w.U16(s->appleFlag ? 0 : s->version);
    w.U16(s->length);
    w.U16(cov);
    if (s->format != 0) continue;
    uint32_t e = 0;
    while (n > 1 && (2u << e) <= n) ++e;
    s->searchRange = uint16_t(6u << e);
    s->entrySelector = uint16_t(e);
    s->rangeShift = uint16_t(n * 6 - s->searchRange);
    s->pairs.resize(n);
    if (n > 1)
      std::sort(s->pairs.begin(), s->pairs.end(), [](const TTkernPair& a, const TTkernPair& b) {
        return a.left != b.left ? a.left < b.left : a.right < b.right;
      });
    w.U16(n);
    w.U16(s->searchRange);
    w.U16(s->entrySelector);
    w.U16(s->rangeShift);
    for (const auto& p : s->pairs) w.U16(p.left), w.U16(p.right), w.U16(uint16_t(p.value));
  }
  return WriteBuffer(w);
}

}  // namespace vx
