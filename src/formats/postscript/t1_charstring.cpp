/*
 * Writes Type 1 charstrings into one fixed buffer, operands before their operator, with the values
 * of several masters reduced to one number wherever they agree. Init must run first, since
 * capacity is zero until then and the writers drop what does not fit. HStem and VStem write a
 * plain stem and may also keep it as a candidate, from which HStem3 and VStem3 later build the
 * combined operator. Lines and curves take absolute points per master, pick an operator from their
 * differences and send those through the PushBlend functions. TakeBytes copies out the result.
 */
#include "formats/postscript/t1_charstring.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>
#include <utility>

// The buffer is allocated once and reused by later calls. Side bearings are cleared here, so they
// must be set after Init. The master count is held to 16, the size of the per-master arrays.
void T1CHARSTRING::Init(int masters) {
  if (!buffer) buffer = static_cast<uint8_t*>(std::malloc(kCapacity));
  if (!buffer) throw std::bad_alloc();
  capacity = kCapacity;
  pos = buffer;
  hintSubrCounter = 0;
  masterCount = std::clamp(masters, 1, 16);
  sideBearings = nullptr;
  hCandidates = vCandidates = 0;
  // The stem3 candidates are not cleared: each is copied from its stem
  // (the masters' values) before it is read.
  switchCount = -1;
}

void T1CHARSTRING::LeadIn() { Bytes(reinterpret_cast<const uint8_t*>("1234"), 4); }

void T1CHARSTRING::PushWideNumber(int32_t v) {
  // In place where the longest form fits.
  if (capacity - Length() >= 5) {
    pos = PutNumber(pos, v);
    return;
  }
  // The number is formed aside so that Bytes adds it whole or not at all: 1000 takes two bytes
  // (250, 124) and still goes in when just two are left.
  uint8_t b[5];
  Bytes(b, static_cast<int>(PutNumber(b, v) - b));
}

// 1250 hundredths share the divisor 50 with 100 and become 25 2 div, which is 12.5. std::gcd is
// never negative, so the numerator keeps the sign. Room is not checked here; the caller must
// provide it.
uint8_t* T1CHARSTRING::PutFraction(uint8_t* w, int64_t value) {
  const int64_t d = std::gcd(value, int64_t(100));
  w = PutNumber(w, static_cast<int32_t>(value / d));
  w = PutNumber(w, static_cast<int32_t>(100 / d));
  w[0] = 12;
  w[1] = 12;
  return w + 2;
}

void T1CHARSTRING::PushFraction(int64_t value) {
  const int64_t d = std::gcd(value, int64_t(100));
  PushWideNumber(static_cast<int32_t>(value / d));
  PushWideNumber(static_cast<int32_t>(100 / d));
  Esc(12);
}

void T1CHARSTRING::Pair(const SHINT* values, const int16_t* sb) {
  // One master: the two numbers, as PushBlendPair writes them.
  if (masterCount == 1) {
    PushNumber(values[0].position - (sb ? sb[0] : 0));
    PushNumber(values[0].width);
    return;
  }
  int32_t a[16], b[16];
  for (int m = 0; m < masterCount; ++m) {
    a[m] = values[m].position - (sb ? sb[masterCount > 1 ? m : 0] : 0);
    b[m] = values[m].width;
  }
  PushBlendPair(a, b);
}

// Masters of 100, 120 and 90 give 100 20 -10 5 callsubr: the first master's value, then the
// others' differences from it. Either way one result is left on the stack.
void T1CHARSTRING::PushBlend(const int32_t* v) {
  bool same = true;
  for (int m = 1; m < masterCount; ++m) same = same && v[m] == v[0];
  PushNumber(v[0]);
  if (same) return;
  for (int m = 1; m < masterCount; ++m) PushNumber(v[m] - v[0]);
  PushNumber(5);
  Op(10);
}

void T1CHARSTRING::PushBlendPair(const int32_t* a, const int32_t* b) {
  const int N = masterCount;
  // Blending both at once takes 2 * N operands and the subroutine number, which passes the 24
  // entries of the Type 1 stack from twelve masters on. One at a time, sixteen masters need 18 at
  // most, the first result included.
  if (N > 8) {
    PushBlend(a);
    PushBlend(b);
    return;
  }
  bool sameA = true, sameB = true;
  for (int m = 1; m < N; ++m) {
    sameA = sameA && a[m] == a[0];
    sameB = sameB && b[m] == b[0];
  }
  if (sameA && sameB) {
    PushNumber(a[0]);
    PushNumber(b[0]);
  } else if (sameA) {
    PushNumber(a[0]);
    PushBlend(b);
  } else if (sameB) {
    PushBlend(a);
    PushNumber(b[0]);
  } else {
    PushNumber(a[0]);
    PushNumber(b[0]);
    // Both base values come first, then all differences of a, then all of b: 100/120 and 50/60
    // become 100 50 20 10 6 callsubr.
    for (int m = 1; m < N; ++m) PushNumber(a[m] - a[0]);
    for (int m = 1; m < N; ++m) PushNumber(b[m] - b[0]);
    PushNumber(6);
    Op(10);
  }
}

// k must be 1, 2, 3, 4 or 6, the result counts that have a subroutine. A single differing operand
// sends the whole group through the blend.
void T1CHARSTRING::PushBlendGroup(const int32_t (*v)[16], int k) {
  bool same = true;
  for (int i = 0; i < k; ++i)
    for (int m = 1; m < masterCount; ++m) same = same && v[i][m] == v[i][0];
  for (int i = 0; i < k; ++i) PushNumber(v[i][0]);
  if (same) return;
  for (int i = 0; i < k; ++i)
    for (int m = 1; m < masterCount; ++m) PushNumber(v[i][m] - v[i][0]);
  PushNumber(k == 6 ? 9 : k == 4 ? 8 : k == 3 ? 7 : k == 2 ? 6 : 5);
  Op(10);
}

int T1CHARSTRING::ClassifyDelta(const int32_t (*from)[2], const int32_t (*to)[2]) const {
  bool noY = true, noX = true;
  for (int m = 0; m < masterCount; ++m) {
    noY = noY && from[m][1] == to[m][1];
    noX = noX && from[m][0] == to[m][0];
  }
  // A point that moves in no master passes both tests and counts as 1, giving a horizontal
  // operator with operand 0.
  return noY ? 1 : noX ? 2 : 0;
}

void T1CHARSTRING::BlendLine(const int32_t (*from)[2], const int32_t (*to)[2], bool move) {
  int32_t dx[16], dy[16];
  for (int m = 0; m < masterCount; ++m) {
    dx[m] = to[m][0] - from[m][0];
    dy[m] = to[m][1] - from[m][1];
  }
  switch (ClassifyDelta(from, to)) {
    case 1:
      PushBlend(dx);
      Op(move ? 22 : 6);
      break;
    case 2:
      PushBlend(dy);
      Op(move ? 4 : 7);
      break;
    default:
      PushBlendPair(dx, dy);
      Op(move ? 21 : 5);
      break;
  }
}

void T1CHARSTRING::BlendCurve(const int32_t (*s)[2], const int32_t (*a)[2], const int32_t (*b)[2],
                              const int32_t (*j)[2]) {
  const int N = masterCount;
  int32_t d[6][16];  // dx1 dy1 dx2 dy2 dx3 dy3
  bool hv = true, vh = true;
  for (int m = 0; m < N; ++m) {
    d[0][m] = a[m][0] - s[m][0];
    d[1][m] = a[m][1] - s[m][1];
    d[2][m] = b[m][0] - a[m][0];
    d[3][m] = b[m][1] - a[m][1];
    d[4][m] = j[m][0] - b[m][0];
    d[5][m] = j[m][1] - b[m][1];
    // Operator 31 leaves out dy1 and dx3, operator 30 dx1 and dy3. The omitted values must be zero
    // in every master, because all masters share the one operator.
    hv = hv && d[4][m] == 0 && d[1][m] == 0;
    vh = vh && d[5][m] == 0 && d[0][m] == 0;
  }
  int pick[6], k = 6, op = 8;
  if (hv) {
    const int p[4] = {0, 2, 3, 5};
    std::copy(p, p + 4, pick);
    k = 4;
    op = 31;
  } else if (vh) {
    const int p[4] = {1, 2, 3, 4};
    std::copy(p, p + 4, pick);
    k = 4;
    op = 30;
  } else {
    for (int i = 0; i < 6; ++i) pick[i] = i;
  }
  int32_t v[6][16];
  for (int i = 0; i < k; ++i) std::copy(d[pick[i]], d[pick[i]] + 16, v[i]);
  bool same = true;
  for (int i = 0; i < k; ++i)
    for (int m = 1; m < N; ++m) same = same && v[i][m] == v[i][0];
  // Group sizes keep within the 24 stack entries. Four results of four masters take 16 and the
  // subroutine number; six of four would take 25, so they go as two threes, the second needing 3 +
  // 12 + 1 = 16.
  if (same || N == 1) {
    for (int i = 0; i < k; ++i) PushNumber(v[i][0]);
  } else if (k == 4 && N <= 4) {
    PushBlendGroup(v, 4);
  } else if (k == 6 && N == 2) {
    PushBlendGroup(v, 6);
  } else if (k == 6 && N <= 4) {
    PushBlendGroup(v, 3);
    PushBlendGroup(v + 3, 3);
  } else {
    for (int i = 0; i < k; i += 2) PushBlendPair(v[i], v[i + 1]);
  }
  Op(op);
}

// A stem's exact edges (16.16) to the hundredth of a unit, each edge once,
// less the side bearing `sb`: the position and width a stem operator takes.
static void ExactPair(T1CHARSTRING& cs, const int32_t* exact, int sb) {
  // Both edges are rounded and the width is taken between them. Position 10.004 and width 20.004
  // give edges 1000 and 3001, so the width is 2001, where rounding it alone would give 2000 and
  // shift the top edge.
  const int64_t bottom = FixedToHundredths(exact[0]);
  const int64_t top = FixedToHundredths(int64_t(exact[0]) + exact[1]);
  cs.PushHundredths(bottom - int64_t(sb) * 100);
  cs.PushHundredths(top - bottom);
}

// A stem3 candidate's masters, the one of most glyphs stored at once.
void T1CHARSTRING::CopyCandidate(const SHINT* s, SHINT* to) const {
  if (masterCount == 1)
    to[0] = s[0];
  else
    std::copy(s, s + masterCount, to);
}

// A stem of one master is its two numbers and the operator, written at
// once where there is room (PushOperation). A stem3 candidate keeps the
// masters' values, all that IsStem3 and Stem3 read of it.
void T1CHARSTRING::HStem(int hint, const T1HINTTABLE& table) {
  const SHINT* s = table.H(hint);
  // Candidates are kept only when the table has exactly three stems in this direction. The stem is
  // still written below as an ordinary one.
  if (table.hn == 3 && hCandidates < 3) CopyCandidate(s, hCand[hCandidates++]);
  if (masterCount == 1 && 2 * size_t(hint) + 1 < table.hExact.size()) {
    ExactPair(*this, &table.hExact[2 * size_t(hint)], 0);
  } else if (masterCount == 1) {
    const int32_t v[2] = {s[0].position, s[0].width};
    PushOperation(v, 2, 1);
    return;
  } else {
    Pair(s, nullptr);
  }
  Op(1);
}

// Vertical stems are written relative to the side bearing: a stem at 80 with a side bearing of 30
// is written at 50.
void T1CHARSTRING::VStem(int hint, const T1HINTTABLE& table) {
  const SHINT* s = table.V(hint);
  if (table.vn == 3 && vCandidates < 3) CopyCandidate(s, vCand[vCandidates++]);
  if (masterCount == 1 && 2 * size_t(hint) + 1 < table.vExact.size()) {
    ExactPair(*this, &table.vExact[2 * size_t(hint)], sideBearings ? sideBearings[0] : 0);
  } else if (masterCount == 1) {
    const int32_t v[2] = {s[0].position - (sideBearings ? sideBearings[0] : 0), s[0].width};
    PushOperation(v, 2, 3);
    return;
  } else {
    Pair(s, sideBearings);
  }
  Op(3);
}

bool T1CHARSTRING::IsStem3(SHINT (*c)[16], bool signedWidths) { return SortedStem3(c, masterCount, signedWidths); }

// With fewer than three candidates the remaining slots may hold values of an earlier glyph, so the
// count is tested first.
bool T1CHARSTRING::IsHStem3() { return hCandidates == 3 && IsStem3(hCand, false); }
bool T1CHARSTRING::IsVStem3() { return vCandidates == 3 && IsStem3(vCand, true); }

// The three stems of a stem3 operator, blended as the masters need.
static void Stem3(T1CHARSTRING& cs, SHINT (*c)[16], const int16_t* sb) {
  const int N = cs.masterCount;
  int32_t v[6][16];
  for (int i = 0; i < 3; ++i)
    for (int m = 0; m < N; ++m) {
      v[2 * i][m] = c[i][m].position - (sb ? sb[N > 1 ? m : 0] : 0);
      v[2 * i + 1][m] = c[i][m].width;
    }
  bool same = true;
  for (int i = 0; i < 6; ++i)
    for (int m = 1; m < N; ++m) same = same && v[i][m] == v[i][0];
  if (same) {
    for (auto& x : v) cs.PushNumber(x[0]);
  } else if (N == 2) {
    cs.PushBlendGroup(v, 6);
  } else if (N <= 4) {
    // The first half ends with the second stem's position and the next begins with its width; the
    // six results still lie in operand order.
    cs.PushBlendGroup(v, 3);
    cs.PushBlendGroup(v + 3, 3);
  } else {
    for (int i = 0; i < 6; i += 2) cs.PushBlendPair(v[i], v[i + 1]);
  }
}

void T1CHARSTRING::HStem3() {
  Stem3(*this, hCand, nullptr);
  Esc(2);
  hCandidates = 0;
}

void T1CHARSTRING::VStem3() {
  Stem3(*this, vCand, sideBearings);
  Esc(1);
  vCandidates = 0;
}

// The caller owns the copy and releases it with free; the builder's own bytes stay as they are.
uint8_t* T1CHARSTRING::TakeBytes(int* count) const {
  *count = Length();
  if (*count <= 0) {
    *count = 0;
    return nullptr;
  }
  auto* out = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(*count)));
  if (!out) throw std::bad_alloc();
  std::memcpy(out, buffer, static_cast<size_t>(*count));
  return out;
}

const std::vector<uint8_t>& T1StandardSubr(int n) {
  static const std::vector<uint8_t> subrs[5] = {
      {142, 139, 12, 16, 12, 17, 12, 17, 12, 33, 11},  // 3 0 callothersubr pop pop setcurrentpoint return
      {139, 140, 12, 16, 11},                          // 0 1 callothersubr return
      {139, 141, 12, 16, 11},                          // 0 2 callothersubr return
      {11},                                            // return
      {140, 142, 12, 16, 12, 17, 10, 11},              // 1 3 callothersubr pop callsubr return
  };
  // A number outside the table takes the nearest entry, so 9 yields subroutine 4.
  return subrs[std::clamp(n, 0, 4)];
}
