// Type 1 writer: hint blocks, hint-replacement subroutines and the
// charstrings of single-master glyphs (and instances).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/parallel_for.h"
#include "formats/postscript/t1_crypt.h"
#include "formats/postscript/t1_estream.h"
#include "model/glyph/glyph.h"

namespace {

// The least x of any point of the layer (control points included), 0 for
// an outline without points: the side bearing a charstring starts from.
int16_t XMin(const CONTOUR& c, int layer) {
  int x = 32767;
  const int L = c.layers;
  const uint16_t* at = c.buffer;
  if (L == 1 && at) {
    // One layer, most outlines: a record's x values lie at every other
    // slot after its header, a curve's three read at once.
    for (int k = 0; k < c.nodeCount; ++k) {
      const NODE* n = reinterpret_cast<const NODE*>(at);
      const int points = n->PointCount();
      if (points == 3)
        x = std::min<int>(x, std::min<int>(n->xy[0], std::min<int>(n->xy[2], n->xy[4])));
      else
        for (int p = 0; p < points; ++p) x = std::min<int>(x, n->xy[2 * p]);
      at += 1 + 2 * points;
    }
    return x == 32767 ? 0 : static_cast<int16_t>(x);
  }
  for (int k = 0; k < c.nodeCount && at; ++k) {
    const NODE* n = reinterpret_cast<const NODE*>(at);
    at += n->Size(L) / 2;
    for (int p = 0; p < n->PointCount(); ++p) x = std::min<int>(x, n->X(p, layer, L));
  }
  return x == 32767 ? 0 : static_cast<int16_t>(x);
}

#if defined(__SSE2__)
// A curve's steps from the pen p through its controls a and b to its end
// j, when each takes one byte: `points` holds ax, ay, bx, by, jx, jy in
// its first six 16-bit lanes and `pen` px and py in its two halves, all
// 16-bit values (each a point of the glyph, the shift taken off). The same bytes
// as the curve loop writes (the shorter operators when the curve leaves
// and arrives along the axes), eight stored and five or seven kept; null
// when a step takes more.
__attribute__((always_inline)) inline uint8_t* PutByteCurve(uint8_t* w, __m128i points, uint32_t pen) {
  // a - p, b - a, j - b; a step past 16 bits saturates, and so stays out
  // of the one-byte range.
  const __m128i d =
      _mm_subs_epi16(points, _mm_or_si128(_mm_slli_si128(points, 4), _mm_cvtsi32_si128(static_cast<int32_t>(pen))));
  // Zero in each lane whose step lies in -107..107.
  const __m128i wide = _mm_subs_epu16(_mm_add_epi16(d, _mm_set1_epi16(107)), _mm_set1_epi16(214));
  if ((_mm_movemask_epi8(_mm_cmpeq_epi16(wide, _mm_setzero_si128())) & 0xFFF) != 0xFFF) return nullptr;
  const int zero = _mm_movemask_epi8(_mm_cmpeq_epi16(d, _mm_setzero_si128()));
  // Byte k is step k + 139.
  const uint64_t b = static_cast<uint64_t>(
      _mm_cvtsi128_si64(_mm_packus_epi16(_mm_add_epi16(d, _mm_set1_epi16(139)), _mm_setzero_si128())));
  uint64_t word;
  int length = 5;
  if ((zero & 0x401) == 0x401) {  // no first x step and no last y step
    word = (b >> 8 & 0xFFFFFFFF) | uint64_t(30) << 32;
  } else if ((zero & 0x104) == 0x104) {  // no first y step and no last x step
    word = (b & 0xFF) | (b >> 8 & 0xFFFF00) | (b >> 16 & 0xFF000000) | uint64_t(31) << 32;
  } else {
    word = (b & 0xFFFFFFFFFFFF) | uint64_t(8) << 48;
    length = 7;
  }
  std::memcpy(w, &word, 8);
  return w + length;
}
#endif

// XMin of layer 0 of a prepared glyph, from the least x kept for it
// (T1ESTREAM::preparedLeastX) when there is one.
__attribute__((noinline)) int16_t XMinOf(const CONTOUR& c, int32_t kept) {
  if (kept == T1ESTREAM::kNoSideBearing) return XMin(c, 0);
  return kept == 32767 ? 0 : static_cast<int16_t>(kept);
}

// The stems of a glyph, links included, in 16-pair records. A negative
// width becomes positive, except the ghost widths -20 and -21, which keep
// their meaning in both directions (fonts carry vertical ghost stems too).
// Written with one master, a one-layer glyph's records are read at their
// first pair only, each set before it is read: the table keeps its room
// from the glyph before without being filled again.
void CollectStems(const GLYPH* g, T1HINTTABLE& t, bool oneMaster) {
  int hc = 0, vc = 0;
  g->hints->CountStems(&hc, &vc, nullptr);
  const int hl = g->hints->LinkCount(1), vl = g->hints->LinkCount(2);
  const size_t hSize = static_cast<size_t>(std::max(hc + hl, 1)) * 16;
  const size_t vSize = static_cast<size_t>(std::max(vc + vl, 1)) * 16;
  if (oneMaster && g->hints->layers == 1) {
    if (t.h.size() < hSize) t.h.resize(hSize);
    if (t.v.size() < vSize) t.v.resize(vSize);
  } else {
    t.h.assign(hSize, SHINT());
    t.v.assign(vSize, SHINT());
  }
  GLYPH::CollectHints(g->hints, g, t.h.data(), t.v.data(), &t.hn, &t.vn, false);
  // The hints come first in the table, so the exact edges of a glyph read
  // with fractional ones line up with them.
  t.hExact.clear();
  t.vExact.clear();
  if (const int32_t* exact = g->ExactStems(1)) t.hExact.assign(exact, exact + 2 * g->hints->HintCount(1));
  if (const int32_t* exact = g->ExactStems(2)) t.vExact.assign(exact, exact + 2 * g->hints->HintCount(2));
  for (auto [stems, n, exact] : {std::tuple{&t.h, t.hn, &t.hExact}, std::tuple{&t.v, t.vn, &t.vExact}})
    for (int i = 0; i < n; ++i) {
      SHINT* s = stems->data() + static_cast<size_t>(i) * 16;
      const bool ghost = s[0].width == -20 || s[0].width == -21;
      // A ghost stem keeps its exact edge and its width, which is its meaning.
      if (ghost && 2 * size_t(i) + 1 < exact->size()) (*exact)[2 * size_t(i) + 1] = s[0].width * 65536;
      if (s[0].width >= 0 || ghost) continue;
      for (int l = 0; l < g->hints->layers; ++l) {
        s[l].position = static_cast<int16_t>(s[l].position + s[l].width);
        s[l].width = static_cast<int16_t>(-s[l].width);
      }
      if (2 * size_t(i) + 1 < exact->size()) {
        int32_t* e = &(*exact)[2 * size_t(i)];
        e[0] += e[1];
        e[1] = -e[1];
      }
    }
}

// The nodes of a one-layer outline of moves, lines and cubic curves with
// every contour turned, as ReverseAllContours leaves them: each contour
// starts at its last node's point and runs back to its first, a curve's
// controls swap, and a closing line that ends where the contour starts is
// left out.
void TurnNodes(const CONTOUR& c, std::vector<const NODE*>& records, std::vector<T1TURNEDNODE>& out) {
  records.clear();
  out.clear();
  const uint16_t* at = c.buffer;
  for (int k = 0; k < c.nodeCount && at; ++k) {
    const NODE* n = reinterpret_cast<const NODE*>(at);
    records.push_back(n);
    at += n->Size(1) / 2;
  }
  auto point = [](const NODE* n, int p, int32_t xy[2]) {
    xy[0] = n->X(p, 0, 1);
    xy[1] = n->Y(p, 0, 1);
  };
  const int count = static_cast<int>(records.size());
  for (int s = 0; s < count;) {
    // A contour runs to the node before the next move.
    int e = s;
    while (e + 1 < count && records[size_t(e) + 1]->Type() != nMOVE) ++e;
    const NODE* E = records[size_t(e)];
    T1TURNEDNODE& move = out.emplace_back();
    move.type = nMOVE;
    point(E, 0, move.xy[0]);
    for (int k = e; k > s; --k) {
      const NODE* K = records[size_t(k)];
      const NODE* P = records[size_t(k) - 1];
      if (k - 1 == s && K->Type() == nLINE && P->X(0, 0, 1) == E->X(0, 0, 1) && P->Y(0, 0, 1) == E->Y(0, 0, 1))
        continue;
      T1TURNEDNODE& t = out.emplace_back();
      t.type = static_cast<uint16_t>(K->Type());
      point(P, 0, t.xy[0]);
      if (t.type == nCURVE) {
        point(K, 2, t.xy[1]);
        point(K, 1, t.xy[2]);
      }
    }
    s = e + 1;
  }
}

}  // namespace

// The builder's bytes, encrypted unless plain, in a malloc'd copy.
uint8_t* T1ESTREAM::Finish(const T1CHARSTRING& cs, int* count, std::vector<uint8_t>* into) const {
  if (into) {
    *count = std::max(cs.Length(), 0);
    into->assign(cs.buffer, cs.buffer + *count);
    if (!(options & kPlainPrivate)) T1EncryptBytes(into->data(), into->size(), kCharstringKey);
    return nullptr;
  }
  uint8_t* out = cs.TakeBytes(count);
  if (out && !(options & kPlainPrivate)) T1EncryptBytes(out, static_cast<size_t>(*count), kCharstringKey);
  return out;
}

// One hint set: its stems in order, then the stem3 forms when the glyph
// asks for them and the three stems qualify. `restart` is where the set's
// bytes begin in the builder.
void T1ESTREAM::EncodeHintSet(T1CHARSTRING& cs, const GLYPH* g, const T1HINTTABLE& table,
                              std::span<const REPLACERECORD> set, int restart) {
  auto all = [&](int kind) {
    for (const REPLACERECORD& r : set)
      if (r.type == kind) {
        if (kind == 1 && r.index < table.hn) cs.HStem(r.index, table);
        if (kind == 2 && r.index < table.vn) cs.VStem(r.index, table);
      }
  };
  // A stem of one master in whole units is its two numbers and operator,
  // written here as the stem encoder writes it (a stem3 candidate kept as
  // it keeps it), with room for every stem at its longest (an exact one
  // takes 25 bytes), from a write position kept in a register.
  if (cs.masterCount == 1 && int64_t(cs.capacity) - cs.Length() >= 25 * int64_t(set.size())) {
    const int32_t sb = cs.sideBearings ? cs.sideBearings[0] : 0;
    const size_t hExactCount = table.hExact.size() / 2, vExactCount = table.vExact.size() / 2;
    const int hn = table.hn, vn = table.vn;
    uint8_t* w = cs.pos;
    for (const REPLACERECORD& r : set) {
      const int i = r.index;
      if (r.type == 1 && i >= 0 && i < hn) {
        if (size_t(i) < hExactCount) {
          cs.pos = w;
          cs.HStem(i, table);
          w = cs.pos;
        } else {
          const SHINT& stem = *table.H(i);
          if (hn == 3 && cs.hCandidates < 3) cs.hCand[cs.hCandidates++][0] = stem;
          w = T1CHARSTRING::PutNumber(w, stem.position);
          w = T1CHARSTRING::PutNumber(w, stem.width);
          *w++ = 1;
        }
      } else if (r.type == 2 && i >= 0 && i < vn) {
        if (size_t(i) < vExactCount) {
          cs.pos = w;
          cs.VStem(i, table);
          w = cs.pos;
        } else {
          const SHINT& stem = *table.V(i);
          if (vn == 3 && cs.vCandidates < 3) cs.vCand[cs.vCandidates++][0] = stem;
          w = T1CHARSTRING::PutNumber(w, stem.position - sb);
          w = T1CHARSTRING::PutNumber(w, stem.width);
          *w++ = 3;
        }
      }
    }
    cs.pos = w;
  } else {
    for (const REPLACERECORD& r : set) {
      if (r.type == 1 && r.index >= 0 && r.index < table.hn) cs.HStem(r.index, table);
      if (r.type == 2 && r.index >= 0 && r.index < table.vn) cs.VStem(r.index, table);
    }
  }
  // Stems with fractions are written one by one, as exactly as they were read.
  const bool h3 = (g->flags & kGlyphHStem3) && table.hExact.empty() && cs.IsHStem3();
  const bool v3 = (g->flags & kGlyphVStem3) && table.vExact.empty() && cs.IsVStem3();
  if (h3) {
    cs.pos = cs.buffer + restart;
    cs.HStem3();
    if (v3)
      cs.VStem3();
    else
      all(2);
  } else if (v3) {
    cs.pos = cs.buffer + restart;
    cs.VStem3();
    all(1);
  }
}

void T1ESTREAM::BuildHintSubrs(const std::vector<int32_t>& indices) {
  int32_t maxIndex = 0;
  for (int32_t gi : indices) maxIndex = std::max(maxIndex, gi + 1);
  hintBlocks.assign(static_cast<size_t>(maxIndex), {});
  hintBlockStore.clear();
  std::mutex storeLock;
  hintSubrLists.assign(static_cast<size_t>(maxIndex), {});
  // Each glyph's hint sets are encoded on several threads (a glyph listed
  // twice once); the subroutines are then numbered here in list order.
  std::vector<int32_t> glyphs;
  std::vector<char> listed(static_cast<size_t>(maxIndex));
  for (int32_t gi : indices)
    if (gi >= 0 && !listed[static_cast<size_t>(gi)]) {
      listed[static_cast<size_t>(gi)] = 1;
      glyphs.push_back(gi);
    }
  // Per glyph, the bytes of its sets after the first, one after the other,
  // each after its length in two bytes (low first): a view of the string
  // kept in hintSetStore for its run of glyphs.
  std::vector<std::string_view> setBytes(static_cast<size_t>(maxIndex));
  inlineHintSets.assign(static_cast<size_t>(maxIndex), {});
  hintSideBearings.assign(static_cast<size_t>(maxIndex), kNoSideBearing);
  const bool capped = (options & kCompilerStrings) != 0;
  ParallelFor(static_cast<int>(glyphs.size()), 64, [&](int begin, int end) {
    T1CHARSTRING cs;
    cs.Init(multipleMaster ? masterCount : 1);
    // Kept from one glyph to the next, with their room.
    T1HINTTABLE table;
    // The glyph's hint sets, each a run of records: of its table between
    // switches, or of `ownSet`, its stems in order, when it has none.
    std::vector<std::span<const REPLACERECORD>> sets;
    std::vector<REPLACERECORD> ownSet;
    // The run's hint blocks one after the other, and where each glyph's
    // starts and ends in them.
    std::string blocks;
    std::vector<std::tuple<int32_t, size_t, size_t>> blockAt;
    // The same for the run's later sets.
    std::string runSets;
    std::vector<std::tuple<int32_t, size_t, size_t>> setsAt;
    for (int k = begin; k < end; ++k) {
      const int32_t gi = glyphs[static_cast<size_t>(k)];
      const GLYPH* g = gi < static_cast<int32_t>(prepared.size()) ? prepared[static_cast<size_t>(gi)] : nullptr;
      if (!g || g->nodeCount == 0 || !g->hints) continue;
      // An instance is written from the one-layer blend of the glyph.
      std::unique_ptr<GLYPH> blended;
      const GLYPH* src = g;
      if (g->layers > 1 && !multipleMaster) {
        blended = std::make_unique<GLYPH>(*g, -1, &weightVector);
        src = blended.get();
        if (!src->hints) continue;
      }
      // One side bearing per master written (the blend's for an instance).
      int16_t sb[16] = {};
      if (src == g && g->layers == 1 && !multipleMaster)
        sb[0] = XMinOf(*g, size_t(gi) < preparedLeastX.size() ? preparedLeastX[size_t(gi)] : kNoSideBearing);
      else
        for (int m = 0; m < (multipleMaster ? std::min(masterCount, src->layers) : 1); ++m) sb[m] = XMin(*src, m);
      // The charstring of the same glyph starts from the same side bearing.
      if (src == g && g->layers == 1) hintSideBearings[static_cast<size_t>(gi)] = sb[0];
      cs.sideBearings = sb;
      CollectStems(src, table, cs.masterCount == 1);
      sets.clear();
      const EXARRAY<REPLACERECORD>& rep = src->hints->replace;
      if (rep.count == 0) {
        ownSet.clear();
        for (int i = 0; i < table.hn; ++i) ownSet.push_back({1, i});
        for (int i = 0; i < table.vn; ++i) ownSet.push_back({2, i});
        sets.emplace_back(ownSet);
      } else {
        const REPLACERECORD* from = rep.data;
        const REPLACERECORD* const end = rep.data + rep.count;
        for (const REPLACERECORD* r = rep.data; r != end; ++r)
          if (r->type == 255) {
            sets.emplace_back(from, r);
            from = r + 1;
          }
        sets.emplace_back(from, end);
      }
      const size_t setCount = sets.size();
      // Set 0 is the glyph's hint block; every later set a subroutine,
      // shared by every glyph whose set encodes to the same bytes.
      cs.Empty();
      cs.hCandidates = cs.vCandidates = 0;
      EncodeHintSet(cs, src, table, sets[0], 0);
      blockAt.emplace_back(gi, blocks.size(), static_cast<size_t>(cs.Length()));
      blocks.append(reinterpret_cast<const char*>(cs.buffer), static_cast<size_t>(cs.Length()));
      const size_t setsFrom = runSets.size();
      // The later sets of one master are built one after the other, each
      // after its length, and kept in one go; a set that may not fit in the
      // room left (at 25 bytes a stem, the lead-in and the return) is built
      // alone, after those before it are kept.
      cs.Empty();
      auto keep = [&] {
        runSets.append(reinterpret_cast<const char*>(cs.buffer), static_cast<size_t>(cs.Length()));
        cs.Empty();
      };
      for (size_t set = 1; set < setCount; ++set) {
        if (cs.masterCount == 1 && int64_t(cs.capacity) - cs.Length() >= 25 * int64_t(sets[set].size()) + 7) {
          const int at = cs.Length();
          uint8_t* head = cs.pos;
          std::memcpy(head + 2, "1234", 4);
          cs.pos = head + 6;
          cs.hCandidates = cs.vCandidates = 0;
          EncodeHintSet(cs, src, table, sets[set], at + 6);
          *cs.pos++ = 11;
          const int length = cs.Length() - at - 2;
          cs.buffer[at] = static_cast<uint8_t>(length & 0xFF);
          cs.buffer[at + 1] = static_cast<uint8_t>(length >> 8);
          continue;
        }
        if (cs.Length() > 0) keep();
        cs.hCandidates = cs.vCandidates = 0;
        cs.LeadIn();
        EncodeHintSet(cs, src, table, sets[set], 4);
        cs.Op(11);
        const int length = cs.Length();
        runSets.push_back(static_cast<char>(length & 0xFF));
        runSets.push_back(static_cast<char>(length >> 8));
        runSets.append(reinterpret_cast<const char*>(cs.buffer), static_cast<size_t>(length));
        cs.Empty();
      }
      if (cs.Length() > 0) keep();
      if (runSets.size() > setsFrom) setsAt.emplace_back(gi, setsFrom, runSets.size() - setsFrom);
      cs.hCandidates = cs.vCandidates = 0;
      cs.sideBearings = nullptr;
    }
    const std::string *kept, *keptSets;
    {
      const std::lock_guard<std::mutex> hold(storeLock);
      kept = &hintBlockStore.emplace_back(std::move(blocks));
      keptSets = &hintSetStore.emplace_back(std::move(runSets));
    }
    for (const auto& [gi, from, length] : blockAt)
      hintBlocks[static_cast<size_t>(gi)] = std::string_view(*kept).substr(from, length);
    for (const auto& [gi, from, length] : setsAt)
      setBytes[static_cast<size_t>(gi)] = std::string_view(*keptSets).substr(from, length);
  });
  // The compiler reads no charstring number past 32,000 (but as an operand
  // of div, which gives no integer past 32,767), so no later subroutine can
  // be called. A glyph whose sets would need one carries them in its own
  // charstring instead: each switch calls the empty subroutine 3 through
  // the replacement subroutine 4 and the set's stems follow inline, the
  // form many Type 1 fonts use and every reader takes.
  constexpr int32_t kCompilerLastSubr = 32000;
  // Every listing's sets, counted first: the store is made at once, so that
  // the lists' views stay where they are.
  size_t storeSize = 0;
  for (int32_t gi : indices) {
    if (gi < 0) continue;
    const std::string_view packed = setBytes[static_cast<size_t>(gi)];
    for (size_t at = 0; at + 2 <= packed.size(); ++storeSize)
      at += 2 + (uint8_t(packed[at]) | size_t(uint8_t(packed[at + 1])) << 8);
  }
  hintSubrStore.clear();
  hintSubrStore.reserve(storeSize);
  sharedHintSubrs.reserve(sharedHintSubrs.size() + storeSize);
  std::vector<std::string_view> glyphSets;
  for (int32_t gi : indices) {
    if (gi < 0) continue;
    // A glyph listed twice gets its list again.
    const size_t first = hintSubrStore.size();
    auto done = [&] {
      hintSubrLists[static_cast<size_t>(gi)] = std::span<const int32_t>(hintSubrStore).subspan(first);
    };
    inlineHintSets[static_cast<size_t>(gi)].clear();
    glyphSets.clear();
    const std::string_view packed = setBytes[static_cast<size_t>(gi)];
    for (size_t at = 0; at + 2 <= packed.size();) {
      const size_t length = uint8_t(packed[at]) | size_t(uint8_t(packed[at + 1])) << 8;
      glyphSets.push_back(packed.substr(at + 2, length));
      at += 2 + length;
    }
    // Only a glyph that may pass the last number has its new sets counted.
    if (capped && !glyphSets.empty() && subrs.count + int64_t(glyphSets.size()) - 1 > kCompilerLastSubr) {
      int32_t added = 0;
      for (std::string_view bytes : glyphSets) added += sharedHintSubrs.find(bytes) == sharedHintSubrs.end();
      if (subrs.count + added - 1 > kCompilerLastSubr) {
        std::vector<std::string>& inlined = inlineHintSets[static_cast<size_t>(gi)];
        for (std::string_view bytes : glyphSets) {
          // The subroutine's stems without its lead-in and its return.
          inlined.emplace_back(bytes.substr(4, bytes.size() - 5));
          hintSubrStore.push_back(-1 - static_cast<int32_t>(inlined.size()));
        }
        done();
        continue;
      }
    }
    for (std::string_view bytes : glyphSets) {
      // Looked up once: a set not seen before takes the next number.
      const auto [at, added] = sharedHintSubrs.try_emplace(bytes, subrs.count);
      if (added) AddSubr(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
      hintSubrStore.push_back(at->second);
    }
    done();
  }
}

// Every hint switch of the glyph in table order: fn(node value, subroutine)
// until it gives false. Gives false when fn stopped it.
template <class Fn>
bool T1ESTREAM::ForEachSwitch(const GLYPH* g, int glyphIndex, Fn fn) const {
  if (!g->hints || g->hints->replace.count == 0 || glyphIndex < 0 ||
      glyphIndex >= static_cast<int>(hintSubrLists.size()))
    return true;
  const std::span<const int32_t> list = hintSubrLists[static_cast<size_t>(glyphIndex)];
  const EXARRAY<REPLACERECORD>& rep = g->hints->replace;
  size_t set = 0;
  for (int i = 0; i < rep.count && set < list.size(); ++i) {
    if (rep.data[i].type != 255) continue;
    const int32_t s = list[set++];
    if (!fn(rep.data[i].index, s)) return false;
  }
  return true;
}

// Every replacement point of the glyph at `value` (in table order) calls the
// subroutine of the hint set that follows it, so no set is left out when
// two points fall on the same place.
void T1ESTREAM::HintSwitch(T1CHARSTRING& cs, const GLYPH* g, int glyphIndex, int value) {
  auto call = [&, value](int32_t at, int32_t s) {
    if (at != value) return true;
    // A set of its own (see BuildHintSubrs): the empty subroutine, then
    // the stems.
    const std::string* inlined = s < 0 ? &inlineHintSets[static_cast<size_t>(glyphIndex)][size_t(-2 - s)] : nullptr;
    cs.PushNumber(inlined ? 3 : s);
    cs.PushNumber(4);
    cs.Op(10);
    if (inlined) cs.Bytes(reinterpret_cast<const uint8_t*>(inlined->data()), static_cast<int>(inlined->size()));
    ++cs.hintSubrCounter;
    return true;
  };
  if (cs.switchCount < 0) {
    ForEachSwitch(g, glyphIndex, call);
    return;
  }
  if (!cs.MaySwitchAt(value)) return;
  for (int k = 0; k < cs.switchCount; ++k) {
    if (cs.switchValue[k] != value) continue;
    // A shared subroutine, where its number (five bytes at most), the 4
    // and callsubr fit: the bytes PushNumber and Op write.
    const int32_t s = cs.switchSubr[k];
    if (s >= 0 && cs.capacity - cs.Length() >= 7) {
      uint8_t* w = T1CHARSTRING::PutNumber(cs.pos, s);
      w[0] = 4 + 139;
      w[1] = 10;
      cs.pos = w + 2;
      ++cs.hintSubrCounter;
      continue;
    }
    call(value, s);
  }
}

// Gathers the glyph's switches into the builder once, so that each node
// looks through those only (left ungathered when there are too many).
void T1ESTREAM::GatherSwitches(T1CHARSTRING& cs, const GLYPH* g, int glyphIndex) const {
  int n = 0;
  cs.switchBits = 0;
  const bool all = ForEachSwitch(g, glyphIndex, [&](int32_t at, int32_t s) {
    if (n == T1CHARSTRING::kSwitchRoom) return false;
    cs.switchValue[n] = at;
    cs.switchSubr[n] = s;
    cs.switchBits |= uint64_t(1) << (uint32_t(at) & 63);
    ++n;
    return true;
  });
  cs.switchCount = all ? n : -1;
}

// Whether the glyph replaces its hints at node `value`.
bool T1ESTREAM::HasSwitch(const GLYPH* g, int glyphIndex, int value) const {
  if (!g->hints || glyphIndex < 0 || glyphIndex >= static_cast<int>(hintSubrLists.size()) ||
      hintSubrLists[static_cast<size_t>(glyphIndex)].empty())
    return false;
  const EXARRAY<REPLACERECORD>& rep = g->hints->replace;
  for (int i = 0; i < rep.count; ++i)
    if (rep.data[i].type == 255 && rep.data[i].index == value) return true;
  return false;
}

// p: S, A, B, J of the first curve, then C, D, E of the second.
bool T1ESTREAM::IsFlex(const int64_t (*p)[2]) const {
  if (!(options & kFlex)) return false;
  const auto &S = p[0], &B = p[2], &J = p[3], &C = p[4], &E = p[6];
  const int64_t threshold = int64_t(flexThreshold) * 100;
  if (S[1] == E[1] && B[1] == J[1] && C[1] == J[1] && std::llabs(J[1] - S[1]) < threshold) return true;
  if (S[0] == E[0] && B[0] == J[0] && C[0] == J[0] && std::llabs(J[0] - E[0]) < threshold) return true;
  return false;
}

void T1ESTREAM::WriteFlex(T1CHARSTRING& cs, const int64_t (*p)[2]) {
  const auto &S = p[0], &B = p[2], &J = p[3], &E = p[6];
  int64_t R[2];
  if (S[1] == E[1] && B[1] == J[1]) {
    R[0] = J[0];
    R[1] = S[1];
  } else {
    R[0] = S[0];
    R[1] = J[1];
  }
  cs.PushNumber(1);
  cs.Op(10);
  const int64_t(*seq[8])[2] = {&p[0], &R, &p[1], &p[2], &p[3], &p[4], &p[5], &p[6]};
  for (int i = 1; i < 8; ++i) {
    cs.PushHundredths((*seq[i])[0] - (*seq[i - 1])[0]);
    cs.PushHundredths((*seq[i])[1] - (*seq[i - 1])[1]);
    cs.Op(21);
    cs.PushNumber(2);
    cs.Op(10);
  }
  cs.PushNumber(50);
  cs.PushHundredths(E[0]);
  cs.PushHundredths(E[1]);
  cs.PushNumber(0);
  cs.Op(10);
}

// At the moveto of node i: closes the contour before it. When open contours
// are left out and this one is open, returns the index of its last node (the
// caller resumes after it); otherwise -1.
int T1ESTREAM::BeginContour(T1CHARSTRING& cs, const GLYPH* g, int hintIndex, int i, int lastMove) {
  if (i - lastMove > 1) {
    HintSwitch(cs, g, hintIndex, 1 - i);
    cs.Op(9);
  }
  if (!(options & kSkipOpenContours) || !(g->GetNode(i)->header & nOPEN)) return -1;
  int j = i + 1;
  while (j < g->nodeCount && g->GetNode(j)->Type() != nMOVE) ++j;
  return j - 1;
}

uint8_t* T1ESTREAM::BuildCharString(const GLYPH* source, int glyphIndex, int* count, int layer,
                                    const WEIGHTVECTOR* weights, const int* width, bool* cut, T1CHARSTRING* scratch,
                                    std::vector<uint8_t>* into) {
  *count = 0;
  // A builder of its own only without one to reuse, and an instance only
  // for a glyph of several masters: on the heap, where nothing clears their
  // room on every call as an optional's on the stack is.
  std::unique_ptr<T1CHARSTRING> local;
  if (!scratch) local = std::make_unique<T1CHARSTRING>();
  T1CHARSTRING& cs = scratch ? *scratch : *local;
  cs.Init(1);
  cs.LeadIn();
  // A one-layer glyph is read as it is; a glyph of several masters is
  // written as the instance of the layer or the weights.
  std::unique_ptr<GLYPH> instance;
  if (source->layers != 1) instance = std::make_unique<GLYPH>(*source, layer, weights);
  const GLYPH* g = instance ? instance.get() : source;
  const int advance = width ? *width : PackedX(g->GetAdvance(0, nullptr));
  const int ownWidth = PackedX(g->GetAdvance(0, nullptr));
  const EXARRAY<SEACDATA>* comps = g->components;
  if (g->nodeCount == 0) {
    int sbx = 0;
    const GLYPH* base = nullptr;
    const GLYPH* accent = nullptr;
    if (comps && comps->count > 0 && fontGlyphs) {
      // The box of the composite is that of its components.
      int16_t box = 32767;
      for (int i = 0; i < comps->count; ++i) {
        const int idx = comps->data[i].index;
        if (idx < 0 || idx >= fontGlyphs->count || !fontGlyphs->data[idx]) continue;
        const GLYPH c(*fontGlyphs->data[idx], layer, weights);
        int16_t r[4];
        c.GetBoundingBox(r, 0);
        if (r[0] != 32767) box = std::min<int16_t>(box, static_cast<int16_t>(r[0] + PackedX(comps->data[i].shift[0])));
      }
      sbx = box == 32767 ? 0 : box;
      if (comps->count == 2) {
        const int b = comps->data[0].index, a = comps->data[1].index;
        if (b >= 0 && b < fontGlyphs->count) base = fontGlyphs->data[b];
        if (a >= 0 && a < fontGlyphs->count) accent = fontGlyphs->data[a];
      }
    }
    cs.PushNumber(sbx);
    cs.PushNumber(advance);
    cs.Op(13);
    if (base && accent) {
      const int bchar = base->name ? standardEncoding.IndexOfName(base->name) : -1;
      const int achar = accent->name ? standardEncoding.IndexOfName(accent->name) : -1;
      const GLYPH ac(*accent, layer, weights);
      const int asb = XMin(ac, 0);
      cs.PushNumber(asb);
      cs.PushNumber(PackedX(comps->data[1].shift[0]) - sbx + asb);
      cs.PushNumber(PackedY(comps->data[1].shift[0]));
      cs.PushNumber(bchar < 0 || bchar > 255 ? -1 : bchar);
      cs.PushNumber(achar < 0 || achar > 255 ? -1 : achar);
      cs.Esc(6);
    } else {
      cs.Op(14);
    }
    return Finish(cs, count, into);
  }
  bool useHintSubrs = true;
  if ((options & kSkipOpenContours) && g->HasOpenContours()) useHintSubrs = false;
  const bool known = g == source && glyphIndex >= 0 && size_t(glyphIndex) < hintSideBearings.size() &&
                     size_t(glyphIndex) < prepared.size() && prepared[size_t(glyphIndex)] == source &&
                     hintSideBearings[size_t(glyphIndex)] != kNoSideBearing;
  const bool kept = !known && g == source && g->layers == 1 && glyphIndex >= 0 &&
                    size_t(glyphIndex) < prepared.size() && prepared[size_t(glyphIndex)] == source &&
                    size_t(glyphIndex) < preparedLeastX.size();
  const int xMin = known ? hintSideBearings[size_t(glyphIndex)]
                         : XMinOf(*g, kept ? preparedLeastX[size_t(glyphIndex)] : kNoSideBearing);
  cs.PushNumber(xMin);
  cs.PushNumber(advance);
  cs.Op(13);
  const int shift = width && *width > ownWidth ? (*width - ownWidth) / 2 : 0;
  if (glyphIndex >= 0 && glyphIndex < static_cast<int>(hintBlocks.size())) {
    const std::string_view block = hintBlocks[static_cast<size_t>(glyphIndex)];
    cs.Bytes(reinterpret_cast<const uint8_t*>(block.data()), static_cast<int>(block.size()));
  }
  const int hintIndex = useHintSubrs ? glyphIndex : -1;
  GatherSwitches(cs, g, hintIndex);
  // Most glyphs have no switch to look for at their nodes.
  auto hintSwitch = [&](int value) {
    if (cs.switchCount != 0 && cs.MaySwitchAt(value)) HintSwitch(cs, g, hintIndex, value);
  };
  // A glyph that runs the wrong way and holds nothing that refers to its
  // nodes is turned here, as it is read (see PrepareGlyphs).
  const bool turn = !instance && glyphIndex >= 0 && size_t(glyphIndex) < turnAsWritten.size() &&
                    turnAsWritten[size_t(glyphIndex)] && prepared[size_t(glyphIndex)] == source;
  if (turn) TurnNodes(*g, cs.records, cs.turned);
  const int32_t* exact = turn ? nullptr : g->ExactPoints();
  // The first exact point of each node, for writeNodes.
  std::vector<int32_t> firstPoint;
  auto findFirstPoints = [&] {
    firstPoint.resize(size_t(g->nodeCount));
    // Straight through the records, one after the other.
    int32_t at = 0;
    const uint16_t* record = g->buffer;
    for (int i = 0; i < g->nodeCount; ++i) {
      const NODE* node = reinterpret_cast<const NODE*>(record);
      firstPoint[size_t(i)] = at;
      at += node->PointCount();
      record += node->Size(g->layers) / 2;
    }
  };
  // Positions in ticks: whole units, or, for a glyph read with fractions,
  // hundredths of a unit (its exact points to the hundredth, the first
  // point of each node in them), written as quotients. The compiler's curve
  // flattening never ends on a control point a 65,536th off its
  // neighbour's line, noise that 16.16 sums leave (Linux Biolinum's
  // dollar); hundredths are what its own tools write.
  int lastMove = 0;
  const int n = turn ? static_cast<int>(cs.turned.size()) : g->nodeCount;
  // The nodes are written by one of three loops, each with what it reads
  // fixed: whole units or hundredths, turned nodes or the records.
  auto writeNodes = [&](auto wholeUnits, auto turned) __attribute__((always_inline)) {
    constexpr bool whole = decltype(wholeUnits)::value;
    constexpr bool turn = decltype(turned)::value;
    constexpr int64_t tick = whole ? 1 : 100;
    // An operator and its operands: whole numbers written at once.
    auto emit = [&cs](int op, auto... values) __attribute__((always_inline)) {
      if constexpr (whole) {
        const int32_t numbers[] = {static_cast<int32_t>(values)...};
        cs.PushOperation(numbers, int(sizeof...(values)), op);
      } else {
        (cs.PushHundredths(values), ...);
        cs.Op(op);
      }
    };
    int64_t cur[2] = {int64_t(xMin) * tick, 0};
    // A move or a line to p: by the operator of a vertical, a horizontal
    // or any other step.
    auto step = [&](const int64_t p[2], int vertical, int horizontal, int other) __attribute__((always_inline)) {
      const int64_t dx = p[0] - cur[0], dy = p[1] - cur[1];
      if (dx == 0)
        emit(vertical, dy);
      else if (dy == 0)
        emit(horizontal, dx);
      else
        emit(other, dx, dy);
      cur[0] = p[0];
      cur[1] = p[1];
    };
    // The nodes are read in order: each from the one before it, straight
    // through the records (none for a turned glyph).
    const NODE* walked = nullptr;
    int walkedIndex = -1;
    auto nodeAt = [&](int i) -> const NODE* {
      if (turn) return nullptr;
      if (walked && i == walkedIndex + 1)
        walked = reinterpret_cast<const NODE*>(reinterpret_cast<const uint16_t*>(walked) + walked->Size(g->layers) / 2);
      else if (!walked || i != walkedIndex)
        walked = g->GetNode(i);
      walkedIndex = i;
      return walked;
    };
    auto typeAt = [&](int i, const NODE* node) { return turn ? int(cs.turned[size_t(i)].type) : node->Type(); };
    auto pt = [&](int i, const NODE* node, int p, int64_t out[2]) __attribute__((always_inline)) {
      if (turn) {
        const int32_t* xy = cs.turned[size_t(i)].xy[p];
        out[0] = int64_t(xy[0] + shift) * tick;
        out[1] = int64_t(xy[1]) * tick;
        return;
      }
      if (!whole) {  // the exact points
        const int32_t* xy = exact + 2 * size_t(firstPoint[size_t(i)] + p);
        out[0] = FixedToHundredths(xy[0]) + int64_t(shift) * 100;
        out[1] = FixedToHundredths(xy[1]);
        return;
      }
      out[0] = int64_t(node->X(p, 0, 1) + shift) * tick;
      out[1] = int64_t(node->Y(p, 0, 1)) * tick;
    };
    for (int i = 0; i < n; ++i) {
      if (cs.Length() > T1CHARSTRING::kOverflowMark) {
        (cut ? *cut : overflow) = true;
        break;
      }
      const NODE* node = nodeAt(i);
      const int type = typeAt(i, node);
      int64_t p[2];
      if (type == nMOVE) {
        if (const int last = BeginContour(cs, g, hintIndex, i, lastMove); last >= 0) {
          // The skipped contour leaves nothing to close.
          lastMove = last;
          i = last;
          continue;
        }
        hintSwitch(i);
        pt(i, node, 0, p);
        step(p, 4, 22, 21);
        lastMove = i;
      } else if (type == nLINE) {
        hintSwitch(i);
        pt(i, node, 0, p);
        step(p, 7, 6, 5);
      } else if (type == nCURVE) {
        hintSwitch(i);
        int64_t q[7][2];
        q[0][0] = cur[0];
        q[0][1] = cur[1];
        pt(i, node, 1, q[1]);
        pt(i, node, 2, q[2]);
        pt(i, node, 0, q[3]);
        // A flex hides its middle node, so hints cannot change there.
        if ((options & kFlex) && i + 1 < n && typeAt(i + 1, nodeAt(i + 1)) == nCURVE &&
            !HasSwitch(g, hintIndex, i + 1)) {
          const NODE* next = nodeAt(i + 1);
          pt(i + 1, next, 1, q[4]);
          pt(i + 1, next, 2, q[5]);
          pt(i + 1, next, 0, q[6]);
          // The flex is told and written in hundredths.
          int64_t hundredths[7][2];
          if (whole)
            for (int k = 0; k < 7; ++k) {
              hundredths[k][0] = q[k][0] * 100;
              hundredths[k][1] = q[k][1] * 100;
            }
          const int64_t(*f)[2] = whole ? hundredths : q;
          if (IsFlex(f)) {
            WriteFlex(cs, f);
            cur[0] = q[6][0];
            cur[1] = q[6][1];
            ++i;
            continue;
          }
        }
        const auto &S = q[0], &A = q[1], &B = q[2], &J = q[3];
        if (A[0] == S[0] && J[1] == B[1]) {
          emit(30, A[1] - S[1], B[0] - S[0], J[1] - A[1], J[0] - B[0]);
        } else if (A[1] == S[1] && J[0] == B[0]) {
          emit(31, A[0] - S[0], B[0] - A[0], B[1] - S[1], J[1] - B[1]);
        } else {
          emit(8, A[0] - S[0], A[1] - S[1], B[0] - A[0], B[1] - A[1], J[0] - B[0], J[1] - B[1]);
        }
        cur[0] = J[0];
        cur[1] = J[1];
      }
    }
  };
  // Most glyphs: their switches gathered (each called once at most, seven
  // bytes a call), no contour left out, and room for every node at its
  // longest (a flex takes less than 64 bytes a node, a curve in hundredths
  // less than 128), so that neither the room nor the overflow is asked at
  // each node: the same bytes as writeNodes, from a pen and a write
  // position kept in registers. Positions are whole units, or hundredths
  // for a glyph read with fractions (its exact points, read in order).
  auto writePlain = [&](auto turned, auto inHundredths, auto onlyByteCurves) __attribute__((always_inline)) {
    constexpr bool turn = decltype(turned)::value;
    constexpr bool hundredths = decltype(inHundredths)::value;
    // No flex, and every curve may take the bytes' form (see byteCurves):
    // told once a glyph, not at each curve.
    constexpr bool byteCurvesOnly = decltype(onlyByteCurves)::value;
    using COORD = std::conditional_t<hundredths, int64_t, int32_t>;
    // Copies the loop keeps in registers (what the bytes written might
    // alias is read once).
    const bool flex = !byteCurvesOnly && (options & kFlex) != 0;
    // Gathered switches leave no bit set when there are none, so the bits
    // alone tell a node that may switch.
    const uint64_t switchBits = cs.switchBits;
    const int nodes = n, sh = shift;
    const T1TURNEDNODE* turnedNodes = turn ? cs.turned.data() : nullptr;
    const int32_t* points = hundredths ? exact : nullptr;
    int last = lastMove;
    uint8_t* w = cs.pos;
    // A curve's numbers and operator; mostly every number takes one byte,
    // told for all of them at once. In hundredths, each number whole or a
    // quotient.
    auto putCurve = [&w](const auto& v, uint8_t op) __attribute__((always_inline)) {
      uint8_t* to = w;
      if constexpr (hundredths) {
        for (int64_t x : v) to = T1CHARSTRING::PutHundredths(to, x);
      } else {
        uint32_t widest = 0;
        for (int32_t x : v) widest = std::max(widest, uint32_t(x + 107));
        if (widest <= 214) {
          for (int32_t x : v) *to++ = static_cast<uint8_t>(x + 139);
        } else {
          for (int32_t x : v) to = T1CHARSTRING::PutNumber(to, x);
        }
      }
      *to++ = op;
      return to;
    };
    auto put = [](uint8_t * to, COORD v) __attribute__((always_inline)) {
      if constexpr (hundredths)
        return T1CHARSTRING::PutHundredths(to, v);
      else
        return T1CHARSTRING::PutNumber(to, v);
    };
    auto switchAt = [&](int value) {
      if (((switchBits >> (uint32_t(value) & 63)) & 1) != 0) {
        cs.pos = w;
        HintSwitch(cs, g, hintIndex, value);
        w = cs.pos;
      }
    };
    COORD cx = COORD(xMin) * (hundredths ? 100 : 1), cy = 0;
    const uint16_t* at = g->buffer;
    // Node i's type and its point p (0 the node's, 1 and 2 a curve's
    // controls), moved by the shift; in hundredths from the exact points,
    // where the node's first is `first`.
    auto typeOf = [turnedNodes](int i, const uint16_t* record) {
      return turn ? int(turnedNodes[i].type) : reinterpret_cast<const NODE*>(record)->Type();
    };
    auto next = [](const uint16_t* record) { return turn ? record : record + 1 + 2 * (*record & 0x0F); };
    auto x =
        [ turnedNodes, sh, points ](int i,
                                    const uint16_t* record, size_t first, int p) __attribute__((always_inline))->COORD {
      if constexpr (hundredths) return FixedToHundredths(points[2 * (first + size_t(p))]) + int64_t(sh) * 100;
      return (turn ? turnedNodes[i].xy[p][0] : int32_t(reinterpret_cast<const NODE*>(record)->xy[2 * p])) + sh;
    };
    auto y = [ turnedNodes,
               points ](int i, const uint16_t* record, size_t first, int p) __attribute__((always_inline))->COORD {
      if constexpr (hundredths) return FixedToHundredths(points[2 * (first + size_t(p)) + 1]);
      return turn ? turnedNodes[i].xy[p][1] : int32_t(reinterpret_cast<const NODE*>(record)->xy[2 * p + 1]);
    };
    // Nodes i and i + 1, two curves from the pen, as a flex when they
    // make one: told and written in hundredths. Where the bytes end, or
    // null when they make none; the pen is moved to the flex's end. Out
    // of the loop, with nothing of the loop's by reference but the pen.
    struct PEN {
      COORD x, y;
    };
    auto tryFlex = [ this, &cs, g, hintIndex, x, y,
                     next ](int i, const uint16_t* at, size_t first, PEN* pen, uint8_t* w) __attribute__((noinline))
                       ->uint8_t* {
      if (HasSwitch(g, hintIndex, i + 1)) return nullptr;
      const uint16_t* following = next(at);
      const size_t second = first + size_t(*at & 0x0F);
      int64_t q[7][2] = {{pen->x, pen->y},
                         {x(i, at, first, 1), y(i, at, first, 1)},
                         {x(i, at, first, 2), y(i, at, first, 2)},
                         {x(i, at, first, 0), y(i, at, first, 0)},
                         {x(i + 1, following, second, 1), y(i + 1, following, second, 1)},
                         {x(i + 1, following, second, 2), y(i + 1, following, second, 2)},
                         {x(i + 1, following, second, 0), y(i + 1, following, second, 0)}};
      if (!hundredths)
        for (auto& v : q) v[0] *= 100, v[1] *= 100;
      if (!IsFlex(q)) return nullptr;
      cs.pos = w;
      WriteFlex(cs, q);
      *pen = {COORD(q[6][0] / (hundredths ? 1 : 100)), COORD(q[6][1] / (hundredths ? 1 : 100))};
      return cs.pos;
    };
    // The pen at a curve is the point of the node before it, or where the
    // glyph starts when it starts with a curve: a 16-bit value once the
    // shift is taken off, as PutByteCurve takes it.
    const bool byteCurves =
        byteCurvesOnly || (!hundredths && (nodes == 0 || typeOf(0, at) == nMOVE || int16_t(cx - sh) == cx - sh));
    // Read from the records, the pen's two 16-bit values for PutByteCurve
    // as they lie in the record of the node before (where the glyph starts
    // before the first); a curve sets them as it is told.
    constexpr bool penBits = !turn && !hundredths;
    [[maybe_unused]] uint32_t pen16 = uint32_t(cx - sh) & 0xFFFF;
    auto PointBits = [](const uint16_t* record) {
      uint32_t bits;
      std::memcpy(&bits, reinterpret_cast<const NODE*>(record)->xy, 4);
      return bits;
    };
    // Where every curve may take the bytes' form, the pen is its 16-bit
    // values alone (the start's too, see byteCurvesOnly), put back where a
    // line, a move or a longer curve reads it.
    [[maybe_unused]] auto penFromBits = [&cx, &cy, sh ](uint32_t bits) __attribute__((always_inline)) {
      cx = COORD(int16_t(bits & 0xFFFF)) + sh;
      cy = COORD(int16_t(bits >> 16));
    };
    size_t first = 0;  // the node's first exact point
    for (int i = 0; i < nodes; ++i) {
      const int type = typeOf(i, at);
      if (type == nMOVE || type == nLINE) {
        const bool move = type == nMOVE;
        if (move) {
          if (i - last > 1) {
            switchAt(1 - i);
            *w++ = 9;
          }
          last = i;
        }
        switchAt(i);
        if constexpr (byteCurvesOnly) penFromBits(pen16);
        const COORD px = x(i, at, first, 0), py = y(i, at, first, 0);
        const COORD dx = px - cx, dy = py - cy;
        if (dx == 0) {
          w = put(w, dy);
          *w++ = move ? 4 : 7;
        } else if (dy == 0) {
          w = put(w, dx);
          *w++ = move ? 22 : 6;
        } else {
          w = put(w, dx);
          w = put(w, dy);
          *w++ = move ? 21 : 5;
        }
        cx = px;
        cy = py;
        if constexpr (penBits) pen16 = PointBits(at);
      } else if (type == nCURVE) {
        switchAt(i);
        if (flex && i + 1 < nodes && typeOf(i + 1, next(at)) == nCURVE) {
          PEN pen{cx, cy};
          if (uint8_t* end = tryFlex(i, at, first, &pen, w)) {
            w = end;
            cx = pen.x;
            cy = pen.y;
            if constexpr (hundredths) first += size_t(*at & 0x0F) + size_t(*next(at) & 0x0F);
            if constexpr (penBits) pen16 = PointBits(next(at));
            at = next(next(at));
            ++i;
            continue;
          }
        }
        // The three steps of the curve, from the pen through its controls
        // to its end. A curve that leaves vertically and arrives
        // horizontally (or the other way) writes the four steps that are
        // not zero: the other two numbers of its shorter operator are sums
        // with those zeros.
        uint8_t* byteCurve = nullptr;
        [[maybe_unused]] const uint32_t penBefore = pen16;
#if defined(__SSE2__)
        // Mostly every step takes one byte: told and packed at once, the
        // points read as they lie (the shift cancels out but from the pen).
        if (!hundredths && byteCurves) {
          __m128i points;
          uint32_t pen;
          if constexpr (turn) {
            points = _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(turnedNodes[i].xy[1])),
                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(turnedNodes[i].xy[0])));
            pen = (uint32_t(cx - sh) & 0xFFFF) | uint32_t(cy) << 16;
          } else {
            pen = pen16;
            pen16 = PointBits(at);
            points = _mm_unpacklo_epi64(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(reinterpret_cast<const NODE*>(at)->xy + 2)),
                _mm_cvtsi32_si128(static_cast<int32_t>(pen16)));
          }
          byteCurve = PutByteCurve(w, points, pen);
        }
#endif
        if (byteCurve) {
          w = byteCurve;
          if constexpr (!byteCurvesOnly) {
            cx = x(i, at, first, 0);
            cy = y(i, at, first, 0);
          }
        } else {
          if constexpr (byteCurvesOnly) {
            penFromBits(penBefore);
            pen16 = PointBits(at);
          }
          const COORD ax = x(i, at, first, 1), ay = y(i, at, first, 1), bx = x(i, at, first, 2),
                      by = y(i, at, first, 2);
          const COORD jx = x(i, at, first, 0), jy = y(i, at, first, 0);
          const COORD d[] = {ax - cx, ay - cy, bx - ax, by - ay, jx - bx, jy - by};
          cx = jx;
          cy = jy;
          if (d[0] == 0 && d[5] == 0) {
            const COORD v[] = {d[1], d[2], d[3], d[4]};
            w = putCurve(v, 30);
          } else if (d[1] == 0 && d[4] == 0) {
            const COORD v[] = {d[0], d[2], d[3], d[5]};
            w = putCurve(v, 31);
          } else {
            w = putCurve(d, 8);
          }
        }
      }
      if constexpr (hundredths) first += size_t(*at & 0x0F);
      at = next(at);
    }
    cs.pos = w;
    lastMove = last;
  };
  // A set of the glyph's own (see BuildHintSubrs) writes its stems too.
  bool gathered = cs.switchCount >= 0;
  for (int k = 0; gathered && k < cs.switchCount; ++k) gathered = cs.switchSubr[k] >= 0;
  const bool plain = gathered && !(options & kSkipOpenContours) && g->layers == 1 && (turn || g->buffer) &&
                     int64_t(cs.Length()) + (exact ? 128 : 64) * (int64_t(n) + 1) + 7 * int64_t(cs.switchCount) <=
                         T1CHARSTRING::kOverflowMark;
  // Most glyphs of whole units read from the records: no flex, and a pen
  // that starts where the bytes' form of a curve can take it, at an x that
  // less the shift is 16 bits.
  const bool byteCurvesOnly = plain && !turn && !exact && !(options & kFlex) && int16_t(xMin - shift) == xMin - shift;
  if (plain && turn)
    writePlain(std::true_type(), std::false_type(), std::false_type());
  else if (plain && exact)
    writePlain(std::false_type(), std::true_type(), std::false_type());
  else if (byteCurvesOnly)
    writePlain(std::false_type(), std::false_type(), std::true_type());
  else if (plain)
    writePlain(std::false_type(), std::false_type(), std::false_type());
  else if (turn)
    writeNodes(std::true_type(), std::true_type());
  else if (!exact)
    writeNodes(std::true_type(), std::false_type());
  else {
    findFirstPoints();
    writeNodes(std::false_type(), std::false_type());
  }
  if (n - lastMove - 1 > 1) {
    hintSwitch(1 - n);  // as the closing of the contour ending at node n - 1
    cs.Op(9);
  }
  cs.Op(14);
  return Finish(cs, count, into);
}
