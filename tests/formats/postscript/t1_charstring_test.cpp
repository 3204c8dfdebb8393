// Charstring encoding: numbers, operator choice, hint blocks and
// replacement subroutines, stem3, flex; and the encoder's output read back
// by the interpreter.
#include "formats/postscript/t1_charstring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/fontlist/open_font_list.h"
#include "formats/postscript/t1_crypt.h"
#include "formats/postscript/t1_estream.h"
#include "formats/postscript/t1_font_import.h"
#include "formats/postscript/t1_import.h"
#include "geometry/contours/contour_direction.h"
#include "geometry/contours/curve_conversion.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/outline_text.h"

namespace {

std::vector<uint8_t> Num(int v) {
  T1CHARSTRING cs;
  cs.Init(1);
  cs.PushNumber(v);
  return std::vector<uint8_t>(cs.buffer, cs.pos);
}

TEST(T1CharString, NumberEncoding) {
  using V = std::vector<uint8_t>;
  EXPECT_EQ(Num(0), V({139}));
  EXPECT_EQ(Num(107), V({246}));
  EXPECT_EQ(Num(-107), V({32}));
  EXPECT_EQ(Num(108), V({247, 0}));
  EXPECT_EQ(Num(1131), V({250, 255}));
  EXPECT_EQ(Num(-108), V({251, 0}));
  EXPECT_EQ(Num(-1131), V({254, 255}));
  EXPECT_EQ(Num(1132), V({255, 0, 0, 4, 108}));
  // Beyond +-32000 still a plain 32-bit number: a "1 div" after it would
  // overflow the 16.16 division of FreeType and others.
  EXPECT_EQ(Num(40000), V({255, 0, 0, 156, 64}));
  EXPECT_EQ(Num(-40000), V({255, 255, 255, 99, 192}));
}

// An operation written at once gives the bytes of its numbers and operator
// pushed one by one, with room to spare and with too little (where what
// does not fit is left out as before).
TEST(T1CharString, OperationsAreWrittenAsTheirNumbersAndOperator) {
  const std::vector<int32_t> values = {40000, INT32_MAX, INT32_MIN, -40000, 32000, 1132, -1132,
                                       1131,  -1131,     108,       -108,   107,   -107, 0};
  for (int room : {T1CHARSTRING::kCapacity, 24, 3}) {
    SCOPED_TRACE(room);
    T1CHARSTRING one, all;
    one.Init(1);
    all.Init(1);
    // Only the bytes written are compared: those before are the buffers'
    // first contents, never set.
    const int from = one.capacity - room;
    one.pos = one.buffer + from;
    all.pos = all.buffer + from;
    for (size_t k = 0; k + 6 <= values.size(); ++k) {
      for (size_t i = k; i < k + 6; ++i) one.PushNumber(values[i]);
      one.Op(8);
      all.PushOperation(&values[k], 6, 8);
    }
    EXPECT_EQ(std::vector<uint8_t>(all.buffer + from, all.pos), std::vector<uint8_t>(one.buffer + from, one.pos));
  }
}

// A private temporary file for the stream (the tests read the charstrings
// from memory; the file only has to open).
struct Stream {
  std::string dir;
  std::unique_ptr<T1ESTREAM> s;
  Stream() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vxt1.XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    s = std::make_unique<T1ESTREAM>((dir + "/out.pfb").c_str(), 0);
  }
  ~Stream() {
    s.reset();
    std::filesystem::remove_all(dir);
  }
};

// The decrypted charstring of a glyph.
std::vector<uint8_t> Plain(T1ESTREAM& st, const GLYPH* g, int index = -1) {
  int n = 0;
  uint8_t* bytes = st.BuildCharString(g, index, &n, 0, nullptr, nullptr);
  std::vector<uint8_t> v(bytes, bytes + n);
  std::free(bytes);
  T1DecryptBytes(v.data(), v.size(), kCharstringKey);
  return v;
}

std::unique_ptr<GLYPH> Glyph(std::initializer_list<std::initializer_list<int>> nodes, int width) {
  auto g = std::make_unique<GLYPH>(1);
  for (const auto& n : nodes) {
    const int* v = n.begin();
    NODE rec;
    if (n.size() == 2) {
      NODE::Init(&rec, 1, g->nodeCount == 0 || v[0] == -9999 ? nMOVE : nLINE);
      rec.SetXY(0, 0, 1, v[0], v[1]);
    } else if (n.size() == 3) {  // explicit move marker: {x, y, 0}
      NODE::Init(&rec, 1, nMOVE);
      rec.SetXY(0, 0, 1, v[0], v[1]);
    } else {  // curve: c1, c2, end
      NODE::Init(&rec, 1, nCURVE);
      rec.SetXY(1, 0, 1, v[0], v[1]);
      rec.SetXY(2, 0, 1, v[2], v[3]);
      rec.SetXY(0, 0, 1, v[4], v[5]);
    }
    g->AppendNode(&rec);
  }
  g->SetAdvance(0, width, 0);
  return g;
}

TEST(T1CharString, EmptyGlyphAndRectangle) {
  Stream st;
  auto empty = Glyph({}, 500);
  EXPECT_EQ(Plain(*st.s, empty.get(), -1), (std::vector<uint8_t>{'1', '2', '3', '4', 139, 248, 136, 13, 14}));
  auto rect = Glyph({{0, 0}, {0, 700}, {500, 700}, {500, 0}}, 600);
  EXPECT_EQ(Plain(*st.s, rect.get(), -1), (std::vector<uint8_t>{'1', '2', '3', '4', 139, 248, 236, 13, 139, 4, 249,
                                                                80,  7,   248, 136, 6,   253, 80,  7,  9,   14}));
}

// Three stems of a glyph that asks for the stem3 form, in either
// direction: one operator when the middle one is centred, three stems when
// it is a unit off.
TEST(T1CharString, Stem3WhenThreeStemsQualify) {
  const struct {
    int kind;
    uint32_t flag;
    uint8_t op, esc;
  } kinds[] = {{1, T1ESTREAM::kGlyphHStem3, 1, 2}, {2, T1ESTREAM::kGlyphVStem3, 3, 1}};
  for (const auto& k : kinds)
    for (int middle : {280, 281}) {
      SCOPED_TRACE(k.kind * 1000 + middle);
      Stream st;
      auto g = Glyph({{0, 0}, {0, 600}, {100, 600}}, 600);
      g->flags |= k.flag;
      const int stems[3][2] = {{0, 50}, {middle, 40}, {550, 50}};
      for (const auto& h : stems) {
        SHINT s;
        s.position = static_cast<int16_t>(h[0]);
        s.width = static_cast<int16_t>(h[1]);
        g->GetHints()->AddHint(k.kind, &s);
      }
      st.s->prepared = {g.get()};
      st.s->owned = {0};
      st.s->BuildHintSubrs({0});
      const std::string_view written = st.s->hintBlocks[0];
      const std::vector<uint8_t> block(written.begin(), written.end());
      if (middle == 280)
        EXPECT_EQ(block, (std::vector<uint8_t>{139, 189, 247, 172, 179, 248, 186, 189, 12, k.esc}));
      else
        EXPECT_EQ(std::count(block.begin(), block.end(), k.op), 3);
    }
}

TEST(T1CharString, FlexBelowTheThreshold) {
  for (int threshold : {20, 10}) {
    Stream st;
    st.s->options = T1ESTREAM::kFlex;
    st.s->flexThreshold = threshold;
    auto g = Glyph({{0, 0}, {100, 0, 200, -10, 300, -10}, {400, -10, 500, 0, 600, 0}}, 600);
    auto cs = Plain(*st.s, g.get(), -1);
    const std::vector<uint8_t> start{140, 10};  // callsubr 1
    const bool flex = std::search(cs.begin(), cs.end(), start.begin(), start.end()) != cs.end();
    EXPECT_EQ(flex, threshold == 20);
    EXPECT_EQ(std::count(cs.begin(), cs.end(), 8), threshold == 20 ? 0 : 2);
    // Read back: two curves ending at the flex's middle and end points.
    T1IMPORT t(nullptr, 0);
    st.s->AddStandardSubrs();
    for (int i = 0; i < st.s->subrs.count; ++i) {
      const T1SUBRENTRY& e = st.s->subrs.data[i];
      auto* b = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(e.count)));
      std::memcpy(b, e.bytes, static_cast<size_t>(e.count));
      T1DecryptBytes(b, static_cast<size_t>(e.count), kCharstringKey);
      *t.subrs.GetAt(i) = T1SUBR{i, b, e.count};
    }
    GLYPH* back = nullptr;
    ASSERT_TRUE(t.BuildGlyph(cs.data(), static_cast<int>(cs.size()), 0, 1, &back));
    std::unique_ptr<GLYPH> keep(back);
    ASSERT_EQ(back->nodeCount, 3);
    EXPECT_EQ(back->GetNode(1)->X(0, 0, 1), 300);
    EXPECT_EQ(back->GetNode(1)->Y(0, 0, 1), -10);
    EXPECT_EQ(back->GetNode(2)->X(1, 0, 1), 400);
    EXPECT_EQ(back->GetNode(2)->X(0, 0, 1), 600);
  }
}

TEST(T1CharString, HintReplacementThroughSubroutines) {
  Stream st;
  st.s->AddStandardSubrs();
  auto g = Glyph({{0, 0}, {0, 100}, {100, 100}, {200, 200, 0}, {200, 300}, {300, 300}}, 600);
  GLYPHHINTS* h = g->GetHints();
  SHINT a{0, 100}, b{200, 100}, v{0, 80};
  h->AddHint(1, &a);
  h->AddHint(1, &b);
  h->AddHint(2, &v);
  for (auto r :
       {REPLACERECORD{1, 0}, REPLACERECORD{2, 0}, REPLACERECORD{255, 3}, REPLACERECORD{1, 1}, REPLACERECORD{2, 0}})
    h->replace.Append(&r, 1);
  st.s->prepared = {g.get()};
  st.s->owned = {0};
  st.s->BuildHintSubrs({0});
  const std::string_view written = st.s->hintBlocks[0];
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), (std::vector<uint8_t>{139, 239, 1, 139, 219, 3}));
  ASSERT_EQ(std::vector<int32_t>(st.s->hintSubrLists[0].begin(), st.s->hintSubrLists[0].end()),
            std::vector<int32_t>{5});
  ASSERT_EQ(st.s->subrs.count, 6);
  std::vector<uint8_t> sub(st.s->subrs.data[5].bytes, st.s->subrs.data[5].bytes + st.s->subrs.data[5].count);
  T1DecryptBytes(sub.data(), sub.size(), kCharstringKey);
  EXPECT_EQ(sub, (std::vector<uint8_t>{'1', '2', '3', '4', 247, 92, 239, 1, 139, 219, 3, 11}));
  auto cs = Plain(*st.s, g.get(), 0);
  const std::vector<uint8_t> call{144, 143, 10};  // 5 4 callsubr
  EXPECT_NE(std::search(cs.begin(), cs.end(), call.begin(), call.end()), cs.end());
  // The interpreter rebuilds the same hint sets and switch point.
  T1IMPORT t(nullptr, 0);
  for (int i = 0; i < st.s->subrs.count; ++i) {
    const T1SUBRENTRY& e = st.s->subrs.data[i];
    auto* bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(e.count)));
    std::memcpy(bytes, e.bytes, static_cast<size_t>(e.count));
    T1DecryptBytes(bytes, static_cast<size_t>(e.count), kCharstringKey);
    *t.subrs.GetAt(i) = T1SUBR{i, bytes, e.count};
  }
  GLYPH* back = nullptr;
  ASSERT_TRUE(t.BuildGlyph(cs.data(), static_cast<int>(cs.size()), 0, 1, &back));
  std::unique_ptr<GLYPH> keep(back);
  ASSERT_TRUE(back->hints);
  const auto& r = back->hints->replace;
  ASSERT_EQ(r.count, 5);
  EXPECT_EQ(r.data[2].type, 255);
  EXPECT_EQ(r.data[2].index, 3);
  EXPECT_EQ(back->hints->Hint(1, r.data[3].index)->position, 200);
}

// Each glyph's list names its own sets, a glyph listed twice gets the same
// list again, and one without sets none.
TEST(T1CharString, EachGlyphKeepsItsOwnSubroutineList) {
  Stream st;
  st.s->AddStandardSubrs();
  auto glyph = [](int16_t second) {
    auto g = Glyph({{0, 0}, {0, 100}, {100, 100}, {200, 200, 0}, {200, 300}, {300, 300}}, 600);
    GLYPHHINTS* h = g->GetHints();
    SHINT a{0, 100}, b{second, 100};
    h->AddHint(1, &a);
    h->AddHint(1, &b);
    for (auto r : {REPLACERECORD{1, 0}, REPLACERECORD{255, 3}, REPLACERECORD{1, 1}}) h->replace.Append(&r, 1);
    return g;
  };
  auto g0 = glyph(200), g1 = glyph(300);
  auto plain = Glyph({{0, 0}, {0, 100}, {100, 100}}, 600);
  st.s->prepared = {g0.get(), g1.get(), plain.get()};
  st.s->owned = {0, 0, 0};
  st.s->BuildHintSubrs({0, 1, 2, 0, 1});
  auto list = [&](size_t gi) {
    return std::vector<int32_t>(st.s->hintSubrLists[gi].begin(), st.s->hintSubrLists[gi].end());
  };
  EXPECT_EQ(list(0), std::vector<int32_t>{5});
  EXPECT_EQ(list(1), std::vector<int32_t>{6});
  EXPECT_TRUE(list(2).empty());
  EXPECT_EQ(st.s->subrs.count, 7);
}

// Subroutines of every size keep their own bytes, whether they share a
// block or take one of their own, encrypted or not.
TEST(T1CharString, SubroutinesKeepTheirBytes) {
  for (uint32_t options : {0u, uint32_t(T1ESTREAM::kPlainPrivate)}) {
    Stream st;
    st.s->options = options;
    const int sizes[] = {0, 1, 30, 16383, 16384, 2, 40000, 7, 0, 16000, 500};
    std::vector<std::vector<uint8_t>> added;
    for (int n : sizes) {
      std::vector<uint8_t>& b = added.emplace_back(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) b[size_t(i)] = uint8_t(i * 7 + n);
      st.s->AddSubr(b.data(), n);
    }
    ASSERT_EQ(st.s->subrs.count, int(std::size(sizes)));
    for (int i = 0; i < st.s->subrs.count; ++i) {
      SCOPED_TRACE(i);
      const T1SUBRENTRY& e = st.s->subrs.data[i];
      EXPECT_EQ(e.number, i);
      ASSERT_EQ(e.count, sizes[i]);
      std::vector<uint8_t> back(e.bytes, e.bytes + e.count);
      if (!options) T1DecryptBytes(back.data(), back.size(), kCharstringKey);
      EXPECT_EQ(back, added[size_t(i)]);
    }
  }
}

// The hash of a hint set reads every byte and nothing past them: the same
// bytes anywhere hash alike, whatever follows them, and a set of any
// length up to past forty differs from each one-byte change of it.
TEST(T1CharString, HintSetHashReadsEveryByte) {
  const T1HINTSETHASH hash;
  std::string a(64, '\0'), b(72, '\0');
  for (size_t i = 0; i < a.size(); ++i) a[i] = char(i * 37 + 11);
  for (size_t n = 0; n <= 41; ++n) {
    SCOPED_TRACE(n);
    std::copy(a.begin(), a.begin() + std::ptrdiff_t(n), b.begin() + 3);
    b[3 + n] = char(a[n] + 1);  // after the set: not read
    const std::string_view set(a.data(), n);
    EXPECT_EQ(hash(std::string_view(b.data() + 3, n)), hash(set));
    for (size_t k = 0; k < n; ++k) {
      std::string changed(set);
      changed[k] = char(changed[k] ^ 0x40);
      EXPECT_NE(hash(changed), hash(set)) << k;
    }
  }
}

// A charstring left in a buffer is the one returned malloc'd, encrypted or
// not, the buffer reused from a longer glyph to a shorter one.
TEST(T1CharString, CharStringsLeftInABufferAreThoseReturned) {
  auto rectangle = Glyph({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, 600);
  auto curves =
      Glyph({{10, 10}, {20, 200, 180, 200, 190, 10}, {150, -20, 50, -20, 10, 10}, {300, 300, 0}, {400, 300}}, 700);
  GLYPH empty(1);
  empty.SetAdvance(0, 250, 0);
  for (uint32_t options : {0u, uint32_t(T1ESTREAM::kPlainPrivate)}) {
    Stream st;
    st.s->options = options;
    std::vector<uint8_t> into(3, 0xEE);
    T1CHARSTRING scratch;
    for (const GLYPH* g : {curves.get(), rectangle.get(), &empty}) {
      int n = 0, m = -1;
      uint8_t* bytes = st.s->BuildCharString(g, -1, &n, 0, nullptr, nullptr);
      const std::vector<uint8_t> returned(bytes, bytes + n);
      std::free(bytes);
      EXPECT_EQ(st.s->BuildCharString(g, -1, &m, 0, nullptr, nullptr, nullptr, &scratch, &into), nullptr);
      EXPECT_EQ(m, n);
      EXPECT_EQ(into, returned);
    }
  }
}

TEST(T1CharString, OverflowCutsTheCharString) {
  Stream st;
  auto g = std::make_unique<GLYPH>(1);
  NODE rec;
  for (int i = 0; i < 20000; ++i) {
    NODE::Init(&rec, 1, i == 0 ? nMOVE : nLINE);
    rec.SetXY(0, 0, 1, (i * 997) % 2000, (i * 1499) % 2000);
    g->AppendNode(&rec);
  }
  auto cs = Plain(*st.s, g.get(), -1);
  EXPECT_TRUE(st.s->overflow);
  EXPECT_LE(cs.size(), 65535u);
  EXPECT_EQ(cs.back(), 14);
  EXPECT_EQ(cs[cs.size() - 2], 9);
}

// A prepared glyph marked to turn as it is written gives the bytes of its
// turned copy written as it stands, for every glyph of real fonts: Type 1
// outlines (curves, lines, closing lines back to the start, contours of
// one node) and TrueType ones made cubic, with and without flex.
// The plain charstring's numbers and operators, past its lenIV bytes.
std::vector<std::string> Tokens(const std::vector<uint8_t>& cs) {
  std::vector<std::string> out;
  for (size_t i = 4; i < cs.size();) {
    const int b = cs[i++];
    if (b >= 32 && b <= 246) {
      out.push_back(std::to_string(b - 139));
    } else if (b >= 247 && b <= 250) {
      out.push_back(std::to_string((b - 247) * 256 + cs[i++] + 108));
    } else if (b >= 251 && b <= 254) {
      out.push_back(std::to_string(-(b - 251) * 256 - cs[i++] - 108));
    } else if (b == 255) {
      out.push_back(std::to_string(
          int32_t(uint32_t(cs[i]) << 24 | uint32_t(cs[i + 1]) << 16 | uint32_t(cs[i + 2]) << 8 | cs[i + 3])));
      i += 4;
    } else if (b == 12) {
      out.push_back("esc" + std::to_string(cs[i++]));
    } else {
      out.push_back("op" + std::to_string(b));
    }
  }
  return out;
}

// A glyph read with fractions goes out to the hundredth of a unit, each
// position rounded half away from zero once (the steps are differences of
// rounded positions), as quotients in lowest terms.
TEST(T1CharString, ExactPointsAreWrittenInRoundedHundredths) {
  Stream st;
  auto g = Glyph({{0, 0}, {10, 0}, {10, 5, 5, 10, 0, 10}}, 20);
  // 16.16 in node order (a curve's end, then its controls): -0.125, 10.125
  // and 9.875 fall halfway between hundredths; a third and 5 + 1/65536 do
  // not.
  g->SetExactPoints({-8192, 0, 10 * 65536 + 8192, 65536 / 3, 0, 10 * 65536 + 22938, 10 * 65536 - 8192, 5 * 65536,
                     5 * 65536 + 1, 10 * 65536});
  ASSERT_NE(g->ExactPoints(), nullptr);
  const std::vector<std::string> expected = {
      "0",     "20",  "op13",                                  // hsbw
      "-13",   "100", "esc12", "op22",                         // -0.13 hmoveto
      "513",   "50",  "esc12", "33",   "100", "esc12", "op5",  // 10.26 0.33 rlineto
      "-1",    "4",   "esc12", "467",  "100", "esc12", "-122", "25",
      "esc12", "5",   "-5",    "7",    "20",  "esc12", "op8",  // rrcurveto
      "op9",   "op14"};
  EXPECT_EQ(Tokens(Plain(*st.s, g.get(), -1)), expected);
}

// Exact points on whole units give the bytes of the points they equal, for nodes
// of every kind after curves too (each node's points are found past those
// of the nodes before it).
TEST(T1CharString, WholeExactPointsWriteWhatTheirUnitsWrite) {
  Stream st;
  auto g =
      Glyph({{0, 0}, {10, 0, 20, 5, 30, 30}, {30, 60}, {20, 80, 10, 90, -200, 90}, {500, 500, 0}, {600, 500}}, 700);
  const std::vector<uint8_t> units = Plain(*st.s, g.get(), -1);
  std::vector<int32_t> exact;
  for (int i = 0; i < g->nodeCount; ++i)
    for (int p = 0; p < g->GetNode(i)->PointCount(); ++p) {
      exact.push_back(g->GetNode(i)->X(p, 0, 1) * 65536);
      exact.push_back(g->GetNode(i)->Y(p, 0, 1) * 65536);
    }
  // A 65,536th off on the last point keeps them (the whole ones alone are
  // not kept), and rounds away in hundredths.
  exact[exact.size() - 2] += 1;
  g->SetExactPoints(exact);
  ASSERT_NE(g->ExactPoints(), nullptr);
  EXPECT_EQ(Tokens(Plain(*st.s, g.get(), -1)), Tokens(units));
}

// Hint switches at nodes far into a long outline, two of them 64 nodes
// apart, and at a contour's closing: the charstring read back switches at
// each of them and nowhere else.
TEST(T1CharString, SwitchesFarIntoALongOutlineComeBackWhereTheyWere) {
  Stream st;
  st.s->AddStandardSubrs();
  auto g = std::make_unique<GLYPH>(1);
  // Three square contours of 40 nodes each (a move and 39 lines).
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < 40; ++k) {
      NODE rec;
      NODE::Init(&rec, 1, k == 0 ? nMOVE : nLINE);
      rec.SetXY(0, 0, 1, 1000 * c + (k < 20 ? 10 * k : 200), k < 20 ? 0 : 10 * (k - 19));
      g->AppendNode(&rec);
    }
  g->SetAdvance(0, 3000, 0);
  GLYPHHINTS* h = g->GetHints();
  const SHINT stems[] = {{0, 20}, {100, 20}, {200, 20}, {300, 20}, {400, 20}};
  for (const SHINT& s : stems) h->AddHint(1, &s);
  // A set at 3, at 67 (3 + 64), at the closing of the second contour (the
  // value 1 - 80), and at 100.
  const int at[] = {3, 67, 1 - 80, 100};
  for (int s = 0; s < 5; ++s) {
    if (s > 0) {
      const REPLACERECORD r{255, int16_t(at[s - 1])};
      h->replace.Append(&r, 1);
    }
    const REPLACERECORD r{1, int16_t(s)};
    h->replace.Append(&r, 1);
  }
  st.s->prepared = {g.get()};
  st.s->owned = {0};
  st.s->BuildHintSubrs({0});
  ASSERT_EQ(st.s->hintSubrLists[0].size(), 4u);
  const std::vector<std::string> tokens = Tokens(Plain(*st.s, g.get(), 0));
  // The path operators drawn before each call of a set's subroutine.
  std::vector<int> drawnBefore;
  int drawn = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (t == "op5" || t == "op6" || t == "op7" || t == "op21" || t == "op22" || t == "op4" || t == "op9") ++drawn;
    if (t == "op10" && i >= 2 && tokens[i - 1] == "4") drawnBefore.push_back(drawn);
  }
  // Node 3 is the fourth drawn; node 67 the 69th (after the first closing);
  // the second contour's closing follows its 80 nodes and one closing; node
  // 100 comes after 100 nodes and two closings.
  EXPECT_EQ(drawnBefore, (std::vector<int>{3, 68, 81, 102}));
}

// Five URW Type 1 fonts and DejaVu Sans, those of them installed.
std::vector<std::unique_ptr<FONT>> RealFonts() {
  std::vector<std::unique_ptr<FONT>> fonts;
  for (const char* name : {"NimbusSans-Regular", "C059-Italic", "URWBookman-Light", "Z003-MediumItalic", "D050000L"})
    if (FONT* f = ReadType1File((std::string("/usr/share/fonts/type1/urw-base35/") + name + ".t1").c_str()))
      fonts.emplace_back(f);
  int code = 0;
  if (FONT* f = TheFontList().ReadFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &code, 0, 0))
    fonts.emplace_back(f);
  return fonts;
}

// The writer makes a one-layer outline's quadratic runs cubic in one pass
// over its records; the form for any number of layers gives the same
// records, for every glyph of DejaVu Sans and for runs that close on their
// contour's start, follow a move, end in a cubic or end an open contour.
TEST(T1CharString, OnePassCubicsAreThoseOfAnyLayers) {
  const char* cases[] = {
      "M 0 0 Q 100 0 Q 100 100",
      "M 0 0 L 100 0 Q 150 50 L 100 100 Q -3 101 Q -7 -5 M 10 10 Q 20 20 C 30 30 40 40 50 50 L 10 50",
      "m 0 0 Q 33 -17 Q 67 17 L* 100 0",
      "M 5 5 M~ 0 0 Q 1 1",
      "Q 10 10 L 20 0 Q 30 10",
      "Q 3 -3 Q 10 10 L 20 0 Q 30 10 Q 40 0 L 50 50",
      // Halves and sixths that round away from zero, on both sides of it.
      "M -7 -3 Q -1 -1 Q 1 -2 Q 2 1 Q -1 2 M 3 3 Q -4 5",
  };
  int compared = 0;
  auto compare = [&](const GLYPH& source, const std::string& what) {
    GLYPH one(source), any(source);
    ConvertToCubicAsWritten(&one);
    ConvertToCubicAsWritten(&any, true);
    ++compared;
    EXPECT_EQ(one.nodeCount, any.nodeCount) << what;
    ASSERT_EQ(one.used, any.used) << what;
    EXPECT_EQ(std::memcmp(one.buffer, any.buffer, size_t(one.used)), 0) << what;
    // The one-pass outline keeps the room its off-curve nodes need, no more.
    int offs = 0;
    for (int k = 0; k < source.nodeCount; ++k) offs += source.GetNode(k)->Type() == nOFF;
    CONTOUR room(1);
    room.ReserveTotalBytes(source.used + 8 * offs);
    EXPECT_EQ(one.capacity, room.capacity) << what;
  };
  // Runs too long to be written on the stack, opening off the curve or not.
  std::vector<std::string> texts(std::begin(cases), std::end(cases));
  for (const char* opening : {"M 0 0", "Q 3 -3"}) {
    std::string& text = texts.emplace_back(opening);
    for (int k = 0; k < 700; ++k) text += " Q " + std::to_string(k % 37) + " " + std::to_string((k * 7) % 53 - 20);
  }
  for (const std::string& text : texts) {
    GLYPH g;
    ReadOutline(g, text);
    compare(g, text.substr(0, 60));
  }
  int code = 0;
  std::unique_ptr<FONT> font(
      TheFontList().ReadFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &code, 0, 0));
  if (!font) GTEST_SKIP() << "DejaVu Sans is missing";
  for (int i = 0; i < font->GlyphCount(); ++i)
    if (const GLYPH* g = font->GetGlyph(i); g && g->layers == 1 && g->nodeCount > 0)
      compare(*g, g->name ? g->name : "?");
  EXPECT_GT(compared, 3000);
}

TEST(T1CharString, TurningAsWrittenWritesWhatATurnedCopyWrites) {
  const std::vector<std::unique_ptr<FONT>> fonts = RealFonts();
  if (fonts.size() < 2) GTEST_SKIP() << "the URW fonts or DejaVu Sans are missing";
  Stream st;
  st.s->flexThreshold = 20;
  int compared = 0, differ = 0;
  for (const auto& font : fonts)
    for (int i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* source = font->GetGlyph(i);
      if (!source || source->nodeCount == 0 || source->layers != 1 || source->ExactPoints()) continue;
      GLYPH plain(*source);
      ConvertToCubic(&plain);
      GLYPH turned(plain);
      ReverseAllContours(&turned);
      for (uint32_t options : {0u, uint32_t(T1ESTREAM::kFlex)}) {
        st.s->options = options;
        st.s->prepared = {&turned};
        st.s->turnAsWritten = {0};
        const auto copy = Plain(*st.s, &turned, 0);
        st.s->prepared = {&plain};
        st.s->turnAsWritten = {1};
        const auto asWritten = Plain(*st.s, &plain, 0);
        ++compared;
        if (asWritten != copy && ++differ <= 5)
          ADD_FAILURE() << (font->info.font_name ? font->info.font_name : "?") << " "
                        << (source->name ? source->name : "?");
      }
    }
  st.s->prepared.clear();
  EXPECT_EQ(differ, 0);
  EXPECT_GT(compared, 10000);
}

// Most glyphs are written by a loop that asks neither the room left nor
// for each node whether hints switch there. Leaving out open contours
// takes the loop that asks and changes nothing for a glyph whose contours
// are closed: the two give the same bytes for every glyph of real fonts,
// with their hint switches, as read and turned as written, with and
// without flex, moved right in a wider advance, and read with fractions
// (written in hundredths).
TEST(T1CharString, UncheckedNodesWriteWhatCheckedOnesWrite) {
  const std::vector<std::unique_ptr<FONT>> fonts = RealFonts();
  if (fonts.size() < 2) GTEST_SKIP() << "the URW fonts or DejaVu Sans are missing";
  const struct {
    uint32_t options;
    char turn;
    int widen;  // the advance given past the glyph's own
    char fractions;
  } cases[] = {{0, 0, 0, 0},  {T1ESTREAM::kFlex, 0, 0, 0},  {T1ESTREAM::kFlex, 1, 0, 0},
               {0, 1, 31, 0}, {T1ESTREAM::kFlex, 0, 31, 0}, {T1ESTREAM::kFlex, 0, 0, 1},
               {0, 0, 31, 1}};
  // Exact points a fraction off each unit, the same for the same unit, so
  // that steps of zero and flat flexes stay: whole ones where the unit is
  // zero, quotients elsewhere.
  auto fraction = [](int v) { return v == 0 ? 0 : int32_t((uint32_t(v) * 7919u) & 0x7FFF) - 16384; };
  auto setFractions = [&](GLYPH* g) {
    std::vector<int32_t> xy;
    for (int i = 0; i < g->nodeCount; ++i)
      for (int p = 0; p < g->GetNode(i)->PointCount(); ++p)
        for (int v : {g->GetNode(i)->X(p, 0, 1), g->GetNode(i)->Y(p, 0, 1)}) xy.push_back(v * 65536 + fraction(v));
    g->SetExactPoints(xy);
  };
  int compared = 0, switched = 0, differ = 0, fractional = 0;
  for (const auto& font : fonts) {
    Stream st;
    st.s->flexThreshold = 20;
    st.s->AddStandardSubrs();
    std::vector<std::unique_ptr<GLYPH>> copies;
    std::vector<int32_t> indices;
    for (int i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* source = font->GetGlyph(i);
      copies.emplace_back();
      if (!source || source->nodeCount == 0 || source->layers != 1 || source->ExactPoints() ||
          source->HasOpenContours())
        continue;
      copies.back() = std::make_unique<GLYPH>(*source);
      ConvertToCubic(copies.back().get());
      indices.push_back(i);
    }
    for (const auto& c : copies) st.s->prepared.push_back(c.get());
    st.s->owned.assign(copies.size(), 0);
    st.s->BuildHintSubrs(indices);
    for (const auto& c : cases) {
      st.s->turnAsWritten.assign(copies.size(), c.turn);
      for (int32_t i : indices) {
        GLYPH* g = copies[size_t(i)].get();
        if (c.fractions && !g->ExactPoints()) setFractions(g);
        if (c.fractions) fractional += g->ExactPoints() != nullptr;
        int width = PackedX(g->GetAdvance(0, nullptr)) + c.widen, n = 0;
        auto build = [&](uint32_t options) {
          st.s->options = options | c.options | T1ESTREAM::kPlainPrivate;
          uint8_t* bytes = st.s->BuildCharString(g, i, &n, 0, nullptr, &width);
          std::vector<uint8_t> v(bytes, bytes + n);
          std::free(bytes);
          return v;
        };
        const auto unchecked = build(0);
        const auto checked = build(T1ESTREAM::kSkipOpenContours);
        ++compared;
        switched += !st.s->hintSubrLists[size_t(i)].empty();
        if (unchecked != checked && ++differ <= 5)
          ADD_FAILURE() << (font->info.font_name ? font->info.font_name : "?") << " " << (g->name ? g->name : "?")
                        << " case " << (&c - cases);
      }
    }
    st.s->prepared.clear();
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(compared, 10000);
  EXPECT_GT(switched, 500);
  EXPECT_GT(fractional, 2000);
}

// Curves whose steps lie at the edges of the one-byte numbers (107 and
// 108 either way), with the zeros of the shorter operators, steps past 16
// bits between points at the ends of the range, and a glyph that starts
// with a curve far left in a wider advance: the loop that packs a
// curve's steps at once writes what the checked loop writes, as read and
// turned as written, in its own advance and a wider one.
TEST(T1CharString, CurveStepsAtTheEdgesOfOneByteWriteWhatCheckedOnesWrite) {
  // Each row a curve's steps from the end of the one before: a - p, b - a, j - b.
  const int steps[][6] = {{107, -107, 107, -107, 107, -107},
                          {108, 0, 0, 0, 0, 1},
                          {-108, 1, 2, 3, 4, 5},
                          {1, 2, 3, 4, 5, 108},
                          {1, -108, 3, 4, 5, 6},
                          {0, 5, 6, 7, 8, 0},
                          {5, 0, 6, 7, 0, 8},
                          {0, 108, 6, 7, 8, 0},
                          {5, 0, -108, 7, 0, 8},
                          {0, 107, -107, 0, 0, 0},
                          {-107, 0, 0, 107, 0, 107},
                          {0, 0, 0, 0, 0, 0},
                          {3, 0, 0, 0, 0, 4},
                          {0, 3, 4, 0, 0, 0}};
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  {
    auto g = Glyph({{100, 200}}, 600);
    int x = 100, y = 200;
    for (const auto& d : steps) {
      NODE rec;
      NODE::Init(&rec, 1, nCURVE);
      rec.SetXY(1, 0, 1, x + d[0], y + d[1]);
      rec.SetXY(2, 0, 1, x + d[0] + d[2], y + d[1] + d[3]);
      x += d[0] + d[2] + d[4];
      y += d[1] + d[3] + d[5];
      rec.SetXY(0, 0, 1, x, y);
      g->AppendNode(&rec);
    }
    glyphs.push_back(std::move(g));
  }
  // Steps of 65,535 and 65,534 either way, one and two off a one-byte step
  // in 16 bits.
  glyphs.push_back(Glyph(
      {{-32768, -32768}, {32767, -32767, 32767, 32767, -32768, 32766}, {-32767, -32768, 32767, -32768, 32767, 32767}},
      100));
  // A first curve, its pen where the glyph starts (its least x, at the
  // line after it): 16 bits hold it only without the shift.
  glyphs.push_back(Glyph({{32273, 10, 32280, 20, 32290, 30}, {-32768, 40}}, 100));
  for (const auto& g : glyphs)
    for (char turn : {0, 1})
      for (int widen : {0, 1000}) {
        SCOPED_TRACE(testing::Message() << "glyph " << (&g - glyphs.data()) << " turn " << int(turn) << " widen "
                                        << widen);
        Stream st;
        st.s->prepared = {g.get()};
        st.s->turnAsWritten = {turn};
        int width = PackedX(g->GetAdvance(0, nullptr)) + widen, n = 0;
        auto build = [&](uint32_t options) {
          st.s->options = options | T1ESTREAM::kPlainPrivate;
          uint8_t* bytes = st.s->BuildCharString(g.get(), 0, &n, 0, nullptr, &width);
          std::vector<uint8_t> v(bytes, bytes + n);
          std::free(bytes);
          return v;
        };
        const auto checked = build(T1ESTREAM::kSkipOpenContours);
        EXPECT_EQ(Tokens(build(0)), Tokens(checked));
        st.s->prepared.clear();
      }
}

}  // namespace
