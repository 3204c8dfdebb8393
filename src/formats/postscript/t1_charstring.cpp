#include "formats/postscript/t1_charstring.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

void T1CHARSTRING::Init(int masters) {
  if (!buffer) buffer = static_cast<uint8_t*>(std::malloc(kCapacity));
  if (!buffer) throw std::bad_alloc();
  capacity = kCapacity;
  pos = buffer;
  hintSubrCounter = 0;
  masterCount = std::clamp(masters, 1, 16);
  sideBearings = nullptr;
  hCandidates = vCandidates = 0;
  for (auto* c : {hCand, vCand})
    for (int i = 0; i < 3; ++i)
      for (int m = 0; m < 16; ++m) c[i][m] = SHINT();
}

void T1CHARSTRING::Bytes(const uint8_t* bytes, int n) {
  if (n <= 0 || Length() + n > capacity) return;
  std::memcpy(pos, bytes, static_cast<size_t>(n));
  pos += n;
}

void T1CHARSTRING::Op(int code) {
  const uint8_t b = static_cast<uint8_t>(code);
  Bytes(&b, 1);
}

void T1CHARSTRING::Esc(int code) {
  const uint8_t b[2] = {12, static_cast<uint8_t>(code)};
  Bytes(b, 2);
}

void T1CHARSTRING::LeadIn() { Bytes(reinterpret_cast<const uint8_t*>("1234"), 4); }

void T1CHARSTRING::PushNumber(int32_t v) {
  const int64_t a = v < 0 ? -int64_t(v) : int64_t(v);
  if (a <= 107) {
    Op(v + 139);
  } else if (a <= 1131) {
    const int w = static_cast<int>(a - 108);
    const uint8_t b[2] = {static_cast<uint8_t>((w >> 8) + (v > 0 ? 247 : 251)), static_cast<uint8_t>(w & 255)};
    Bytes(b, 2);
  } else {
    const uint32_t u = static_cast<uint32_t>(v);
    const uint8_t b[5] = {255, static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16),
                          static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)};
    Bytes(b, 5);
    if (v < -32000 || v > 32000) {
      // Values beyond 16 bits reach the interpreter as v / 1.
      const uint8_t d[3] = {140, 12, 12};
      Bytes(d, 3);
    }
  }
}

void T1CHARSTRING::Pair(const SHINT* values, int sb) {
  PushNumber(values[0].position - sb);
  PushNumber(values[0].width);
}

void T1CHARSTRING::HStem(int hint, const T1HINTTABLE& table) {
  const SHINT* s = table.H(hint);
  if (table.hn == 3 && hCandidates < 3) std::copy(s, s + 16, hCand[hCandidates++]);
  Pair(s, 0);
  Op(1);
}

void T1CHARSTRING::VStem(int hint, const T1HINTTABLE& table) {
  const SHINT* s = table.V(hint);
  if (table.vn == 3 && vCandidates < 3) std::copy(s, s + 16, vCand[vCandidates++]);
  Pair(s, sideBearings ? sideBearings[0] : 0);
  Op(3);
}

bool T1CHARSTRING::IsStem3(SHINT (*c)[16], bool signedWidths) {
  auto swap = [&](int i, int j) {
    if (c[i][0].position > c[j][0].position)
      for (int m = 0; m < 16; ++m) std::swap(c[i][m], c[j][m]);
  };
  swap(0, 1);
  swap(1, 2);
  swap(0, 1);
  for (int m = 0; m < masterCount; ++m) {
    const int w0 = c[0][m].width, w2 = c[2][m].width;
    if (signedWidths ? w0 != w2 : std::abs(w0) != std::abs(w2)) return false;
    const int c0 = 2 * c[0][m].position + w0;
    const int c1 = 2 * c[1][m].position + c[1][m].width;
    const int c2 = 2 * c[2][m].position + w2;
    if (c1 - c0 != c2 - c1) return false;
  }
  return true;
}

bool T1CHARSTRING::IsHStem3() { return hCandidates == 3 && IsStem3(hCand, false); }
bool T1CHARSTRING::IsVStem3() { return vCandidates == 3 && IsStem3(vCand, true); }

void T1CHARSTRING::HStem3() {
  for (int i = 0; i < 3; ++i) Pair(hCand[i], 0);
  Esc(2);
  hCandidates = 0;
}

void T1CHARSTRING::VStem3() {
  for (int i = 0; i < 3; ++i) Pair(vCand[i], sideBearings ? sideBearings[0] : 0);
  Esc(1);
  vCandidates = 0;
}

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
  return subrs[std::clamp(n, 0, 4)];
}
