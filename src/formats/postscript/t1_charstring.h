// T1CHARSTRING: the builder of one Type 1 charstring or subroutine: numbers
// and operators into a fixed buffer, stem hints with the stem3 forms, and
// hint switches through the replacement subroutines.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/glyph/glyph_hints.h"

class GLYPH;
struct NODE;

// The stems of the glyph being encoded: n records of 16 (position, width)
// pairs, one pair per master.
struct T1HINTTABLE {
  std::vector<SHINT> h, v;
  int hn = 0, vn = 0;
  // The exact (position, width) of the first stems of each kind in 16.16,
  // for a one-master glyph read with fractional stem edges: stems past
  // the lists' ends (and every stem when they are empty) are whole units.
  std::vector<int32_t> hExact, vExact;
  const SHINT* H(int i) const { return h.data() + static_cast<size_t>(i) * 16; }
  const SHINT* V(int i) const { return v.data() + static_cast<size_t>(i) * 16; }
};

// One node of a one-layer outline written with its contours turned: its
// type and its points in units (0 the node's point, 1 and 2 a curve's
// controls), as the turned outline would hold them.
struct T1TURNEDNODE {
  uint16_t type;
  int32_t xy[3][2];
};

// A 16.16 value in hundredths of a unit, rounded half away from zero: what
// llround(value * 100 / 65536) gives, in integers (the product is exact).
__attribute__((always_inline)) inline int64_t FixedToHundredths(int64_t fixed) {
  const int64_t n = fixed * 100;
  return n >= 0 ? (n + 32768) >> 16 : -((-n + 32768) >> 16);
}

struct T1CHARSTRING {
  static constexpr int kCapacity = 65535;
  static constexpr int kOverflowMark = 65487;  // room left for the last node and the ending

  uint8_t* buffer = nullptr;
  int32_t capacity = 0;
  uint8_t* pos = nullptr;
  int32_t hintSubrCounter = 0;
  int32_t masterCount = 1;
  const int16_t* sideBearings = nullptr;
  int32_t hCandidates = 0;
  int32_t vCandidates = 0;
  SHINT hCand[3][16];
  SHINT vCand[3][16];
  // The hint switches of the glyph being built, in table order: at node
  // value switchValue[k] subroutine switchSubr[k] is called. Negative while
  // not gathered for the glyph.
  static constexpr int kSwitchRoom = 64;
  int32_t switchCount = -1;
  int32_t switchValue[kSwitchRoom];
  int32_t switchSubr[kSwitchRoom];
  // Bit v % 64 set for each gathered value v: a node whose bit is clear
  // has no switch, and its value is not looked for in the list.
  uint64_t switchBits = 0;
  bool MaySwitchAt(int32_t value) const { return switchCount < 0 || ((switchBits >> (uint32_t(value) & 63)) & 1) != 0; }
  // The glyph's nodes when its contours turn as it is written, and the
  // records they are read from; kept from one glyph to the next.
  std::vector<T1TURNEDNODE> turned;
  std::vector<const NODE*> records;

  T1CHARSTRING() = default;
  T1CHARSTRING(const T1CHARSTRING&) = delete;
  T1CHARSTRING& operator=(const T1CHARSTRING&) = delete;
  ~T1CHARSTRING() { std::free(buffer); }

  void Init(int masters);
  void Empty() { pos = buffer; }
  int Length() const { return static_cast<int>(pos - buffer); }
  // Inline wherever it is called: it writes most operands of a charstring.
  __attribute__((always_inline)) void PushNumber(int32_t value) {
    // Most operands take one byte.
    if (value >= -107 && value <= 107 && pos < buffer + capacity) {
      *pos++ = static_cast<uint8_t>(value + 139);
      return;
    }
    PushWideNumber(value);
  }
  void PushWideNumber(int32_t value);
  // Operands and their operator, as PushNumber and Op write them; at once
  // where there is room for the longest form of every operand.
  __attribute__((always_inline)) void PushOperation(const int32_t* values, int n, int op) {
    if (capacity - Length() < 5 * n + 1) {
      for (int k = 0; k < n; ++k) PushNumber(values[k]);
      Op(op);
      return;
    }
    uint8_t* w = pos;
    for (int k = 0; k < n; ++k) w = PutNumber(w, values[k]);
    *w++ = static_cast<uint8_t>(op);
    pos = w;
  }
  // The bytes of one number (one, two or five) at `w`; where they end.
  // Inline wherever it is called, as PushNumber.
  __attribute__((always_inline)) static uint8_t* PutNumber(uint8_t* w, int32_t v) {
    if (v >= -107 && v <= 107) {
      *w = static_cast<uint8_t>(v + 139);
      return w + 1;
    }
    if (v >= -1131 && v <= 1131) {
      const int a = (v < 0 ? -v : v) - 108;
      w[0] = static_cast<uint8_t>((a >> 8) + (v > 0 ? 247 : 251));
      w[1] = static_cast<uint8_t>(a & 255);
      return w + 2;
    }
    // Any other value as a 32-bit number. No "1 div" after a value beyond
    // +-32000: readers that divide in 16.16 fixed point cannot hold the
    // quotient, so a large subroutine number would fail to load.
    const uint32_t u = static_cast<uint32_t>(v);
    w[0] = 255;
    w[1] = static_cast<uint8_t>(u >> 24);
    w[2] = static_cast<uint8_t>(u >> 16);
    w[3] = static_cast<uint8_t>(u >> 8);
    w[4] = static_cast<uint8_t>(u);
    return w + 5;
  }
  // A value in hundredths of a unit at `w`, as PushHundredths writes it;
  // where its bytes end (twelve at most).
  __attribute__((always_inline)) static uint8_t* PutHundredths(uint8_t* w, int64_t v) {
    if (v % 100 == 0) return PutNumber(w, static_cast<int32_t>(v / 100));
    return PutFraction(w, v);
  }
  static uint8_t* PutFraction(uint8_t* w, int64_t value);
  // A value in hundredths of a unit: a whole one as PushNumber writes it,
  // any other as the quotient "p q div" of its lowest terms.
  void PushHundredths(int64_t value) {
    if (value % 100 == 0)
      PushNumber(static_cast<int32_t>(value / 100));
    else
      PushFraction(value);
  }
  void PushFraction(int64_t value);
  // Inline too: an operator follows every few operands.
  void Op(int code) {
    if (pos < buffer + capacity) *pos++ = static_cast<uint8_t>(code);
  }
  void Esc(int code) {
    const uint8_t b[2] = {12, static_cast<uint8_t>(code)};
    Bytes(b, 2);
  }
  void Bytes(const uint8_t* bytes, int n) {
    if (n <= 0 || Length() + n > capacity) return;
    std::memcpy(pos, bytes, static_cast<size_t>(n));
    pos += n;
  }
  void LeadIn();  // the lenIV bytes "1234"

  // One stem from the table; `table` is the glyph's own (hn/vn of 3 makes
  // the stem a stem3 candidate).
  void HStem(int hint, const T1HINTTABLE& table);
  void VStem(int hint, const T1HINTTABLE& table);
  bool IsHStem3();
  bool IsVStem3();
  void HStem3();
  void VStem3();

  // Multiple-master operands: one value per master, blended through the
  // blend subroutines 5 to 9 when the masters differ.
  void PushBlend(const int32_t* values);
  void PushBlendPair(const int32_t* a, const int32_t* b);
  // k operands of N masters each (values[i][m]): alone when every operand
  // agrees, else through the blend subroutine for k results.
  void PushBlendGroup(const int32_t (*values)[16], int k);
  // 1: no master moves in y; 2: none moves in x; 0: otherwise.
  int ClassifyDelta(const int32_t (*from)[2], const int32_t (*to)[2]) const;
  void BlendLine(const int32_t (*from)[2], const int32_t (*to)[2], bool move);
  void BlendCurve(const int32_t (*s)[2], const int32_t (*a)[2], const int32_t (*b)[2], const int32_t (*j)[2]);

  // malloc'd copy of the bytes (null and 0 when empty).
  uint8_t* TakeBytes(int* count) const;

 private:
  void Pair(const SHINT* values, const int16_t* sb);
  void CopyCandidate(const SHINT* s, SHINT* to) const;

  bool IsStem3(SHINT (*c)[16], bool signedWidths);
};

// The standard subroutines 0 to 4 (flex end, flex start, flex point,
// return, hint replacement) without their lead-in.
const std::vector<uint8_t>& T1StandardSubr(int n);
