// Subroutines given to a CFF table without them: real fonts made free of
// subroutines by fontTools come back smaller with every glyph's
// charstring, expanded, as it was (tx's dump of the charstrings, hints and
// widths included); ots and HarfBuzz read them. Tables it must not touch
// stay as they are.
#include "formats/otf/cff_subroutines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/fingerprint.h"
#include "formats/otf/cff_dict.h"
#include "formats/otf/otf_generate.h"
#include "support/file_contents.h"
#include "support/harfbuzz_reading.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

const std::string kTx = "/usr/libexec/afdko/tx";
constexpr uint32_t kCffTag = uint32_t('C') << 24 | uint32_t('F') << 16 | uint32_t('F') << 8 | ' ';

// tx's dump of every glyph's charstring, its subroutines expanded.
std::string Charstrings(const std::string& font) { return RunCapture({kTx, "-dump", "-5", font}); }

// A table's size and fingerprint.
struct Print {
  size_t size;
  uint32_t fingerprint;
  bool operator==(const Print&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Print& p) {
  return out << "{" << p.size << ", 0x" << std::hex << p.fingerprint << std::dec << "}";
}
Print PrintOf(const std::vector<uint8_t>& bytes) {
  FINGERPRINT f;
  f.Add(bytes.data(), bytes.size());
  return {bytes.size(), f.Value()};
}

struct SubrCase {
  const char* font;
  double atMost;  // of the table's size without subroutines
  // The table fontTools gives without subroutines, and the one made of
  // it with its number of subroutines: which runs become subroutines, in
  // what order and with which numbers, is pinned.
  Print flat, made;
  int subrs;
};

const SubrCase kCases[] = {
    {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", 0.8, {72949, 0xd4789cf8}, {56696, 0xda383ba9}, 279},
    {"/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf",
     0.6,
     {662206, 0xc55e86b3},
     {305210, 0xd46a5978},
     1312},
};

TEST(CffSubroutines, FontsComeBackSmallerWithTheirCharstrings) {
  if (!fs::exists(kTx)) GTEST_SKIP() << "no tx";
  TempDir dir;
  for (const SubrCase& c : kCases) {
    if (!fs::exists(c.font)) continue;
    SCOPED_TRACE(c.font);
    const std::string flat = (fs::path(dir.path()) / "flat.otf").string();
    const std::string made = (fs::path(dir.path()) / "made.otf").string();
    ASSERT_EQ(RunCapture({"/usr/bin/python3", "-m", "fontTools.subset", c.font, "--glyphs=*", "--notdef-outline",
                          "--desubroutinize", "--output-file=" + flat},
                         true),
              "");
    const std::string image = ReadAll(flat);
    std::vector<uint8_t> cff = SfntTableBytes(image, "CFF ");
    ASSERT_FALSE(cff.empty());
    const size_t before = cff.size();
    const Print flatPrint = PrintOf(cff);
    ASSERT_TRUE(SubroutinizeCff(cff));
    EXPECT_LT(double(cff.size()), c.atMost * double(before)) << cff.size() << " of " << before;
    // Another fontTools may write other flat charstrings, whose subroutines
    // are not the ones pinned.
    if (flatPrint == c.flat) {
      vx::cff::HEAD head;
      ASSERT_TRUE(vx::cff::ReadHead(cff, head));
      EXPECT_EQ(PrintOf(cff), c.made);
      EXPECT_EQ(int(head.gsubrs.count), c.subrs);
    } else {
      ADD_FAILURE() << "fontTools gave another flat table " << flatPrint << "; made " << PrintOf(cff);
    }
    WriteAll(made, PatchSfntTables(image, {{kCffTag, cff}}));
    const std::string expected = Charstrings(flat);
    ASSERT_NE(expected.find("glyph[1]"), std::string::npos);
    EXPECT_TRUE(Charstrings(made) == expected);
    std::string report;
    EXPECT_EQ(RunStatus({"/usr/bin/ots-sanitize", made}, &report), 0) << report;
    EXPECT_EQ(HarfBuzzReadingDifference(made), "");
    // A table with subroutines already is left as it is.
    std::vector<uint8_t> again = cff;
    EXPECT_FALSE(SubroutinizeCff(again));
    EXPECT_TRUE(again == cff);
  }
}

std::string Charstring(const std::string& text);
std::vector<uint8_t> FlatTable(const std::vector<std::string>& charStrings);

// What is no CFF table of Type 2 charstrings without subroutines is left
// alone: a font's own subroutines, cut-short data, other bytes, and
// charstrings worth subroutines but for one that ends before its operator
// (the next one's operator is no operator of its own) or within an
// operand, or that holds an operator not moved into subroutines (a call,
// arithmetic, a byte that is no operator).
TEST(CffSubroutines, OtherTablesAreLeftAlone) {
  const char* font = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
  if (!fs::exists(font)) GTEST_SKIP() << "no NimbusSans";
  const std::vector<uint8_t> own = SfntTableBytes(ReadAll(font), "CFF ");
  ASSERT_FALSE(own.empty());
  const std::string shared = Charstring("0 0 rmoveto 1000 -2000 300 400 -500 600 rrcurveto 700 -800 rlineto endchar");
  const std::string endchar = Charstring("endchar");
  std::vector<std::vector<uint8_t>> tables = {
      own,
      std::vector<uint8_t>(own.begin(), own.begin() + std::ptrdiff_t(own.size() / 2)),
      {1, 0, 4},
      {},
      FlatTable({shared, shared, Charstring("1 2 3"), endchar}),
      FlatTable({shared, shared, Charstring("1 2") + "\x1c\x01", endchar}),
      FlatTable({shared, Charstring("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"), endchar, shared})};
  for (const std::string& op : {std::string("\x0a"), std::string("\x1d"), std::string("\x0c\x09"),
                                std::string("\x0c\x18"), std::string("\x0c\x26"), std::string("\x02")})
    tables.push_back(FlatTable({shared, shared, Charstring("5 6") + op + endchar, endchar}));
  for (const std::vector<uint8_t>& table : tables) {
    std::vector<uint8_t> copy = table;
    EXPECT_FALSE(SubroutinizeCff(copy)) << table.size();
    EXPECT_TRUE(copy == table);
  }
}

// Charstrings written as text: numbers, operator names, and a hint mask's
// bytes as "#hex" words.
std::string Charstring(const std::string& text) {
  static const std::map<std::string, int> kOps = {{"hstemhm", 18}, {"hintmask", 19}, {"rlineto", 5},  {"hlineto", 6},
                                                  {"vlineto", 7},  {"rrcurveto", 8}, {"endchar", 14}, {"rmoveto", 21}};
  std::string out;
  std::istringstream words(text);
  for (std::string w; words >> w;) {
    if (w[0] == '#') {
      for (size_t k = 1; k + 1 < w.size(); k += 2) out.push_back(char(std::stoi(w.substr(k, 2), nullptr, 16)));
    } else if (kOps.count(w)) {
      out.push_back(char(kOps.at(w)));
    } else {
      const int v = std::stoi(w);
      if (v >= -107 && v <= 107) {
        out.push_back(char(v + 139));
      } else {  // every other number in three bytes
        out.push_back(char(28));
        out.push_back(char(v >> 8));
        out.push_back(char(v & 0xFF));
      }
    }
  }
  return out;
}

// A CFF table of the charstrings, without subroutines.
std::vector<uint8_t> FlatTable(const std::vector<std::string>& charStrings) {
  const std::vector<uint8_t> name = vx::cff::MakeIndex({"T"}), none = vx::cff::MakeIndex({});
  const std::vector<uint8_t> glyphs = vx::cff::MakeIndex(charStrings);
  const std::vector<uint8_t> priv = {139, 20};  // defaultWidthX 0
  auto dict = [&](uint32_t charStringsAt, uint32_t privAt) {
    std::vector<uint8_t> d;
    vx::cff::PutOffset(d, charStringsAt);
    vx::cff::PutOperator(d, 17);
    vx::cff::PutOffset(d, uint32_t(priv.size()));
    vx::cff::PutOffset(d, privAt);
    vx::cff::PutOperator(d, 18);
    return vx::cff::MakeIndex({std::string(d.begin(), d.end())});
  };
  const uint32_t charStringsAt = uint32_t(4 + name.size() + dict(0, 0).size() + 2 * none.size());
  const std::vector<uint8_t> top = dict(charStringsAt, charStringsAt + uint32_t(glyphs.size()));
  std::vector<uint8_t> out = {1, 0, 4, 1};
  for (const std::vector<uint8_t>* part : {&name, &top, &none, &none, &glyphs, &priv})
    out.insert(out.end(), part->begin(), part->end());
  return out;
}

// Every charstring of a table with its global subroutines expanded (the
// returns dropped), walked as a reader walks them: hint masks' bytes are
// skipped by the stems counted, calls take the number before them.
std::vector<std::string> Expanded(const std::vector<uint8_t>& cff) {
  vx::cff::HEAD head;
  if (!vx::cff::ReadHead(cff, head)) return {};
  std::vector<vx::cff::DictEntry> top = head.topDict;
  uint32_t at = 0;
  for (const vx::cff::DictEntry& e : top)
    if (e.op == 17) at = uint32_t(e.values[0]);
  vx::CFF_INDEX glyphs;
  int error = 0;
  if (!glyphs.Read(cff.data(), uint32_t(cff.size()), at, error)) return {};
  const int count = head.gsubrs.count;
  const int bias = count < 1240 ? 107 : count < 33900 ? 1131 : 32768;
  struct State {
    int stems = 0;
    std::vector<std::pair<int, size_t>> args;  // value, where it starts in `out`
  };
  std::function<bool(const uint8_t*, size_t, std::string&, State&, int)> walk =
      [&](const uint8_t* cs, size_t length, std::string& out, State& st, int depth) {
        uint8_t last = 0;  // the last operator
        for (size_t pos = 0; pos < length;) {
          const uint8_t b = cs[pos];
          if (b >= 32 || b == 28) {
            const size_t n = b == 28 ? 3 : b <= 246 ? 1 : b <= 254 ? 2 : 5;
            const int v = b == 28    ? int16_t(cs[pos + 1] << 8 | cs[pos + 2])
                          : b <= 246 ? b - 139
                          : b <= 250 ? (b - 247) * 256 + cs[pos + 1] + 108
                          : b <= 254 ? -(b - 251) * 256 - cs[pos + 1] - 108
                                     : 0;
            st.args.push_back({v, out.size()});
            out.append(reinterpret_cast<const char*>(cs + pos), n);
            pos += n;
            continue;
          }
          ++pos;
          if (b == 29) {  // callgsubr
            if (depth > 0 || st.args.empty()) return false;
            const int subr = st.args.back().first + bias;
            out.resize(st.args.back().second);
            st.args.pop_back();
            if (subr < 0 || subr >= count) return false;
            const uint32_t from = head.gsubrs.offsets[size_t(subr)], to = head.gsubrs.offsets[size_t(subr) + 1];
            if (!walk(cff.data() + from, to - from, out, st, depth + 1)) return false;
            continue;
          }
          if (b == 11) return depth > 0 && pos == length;  // return
          out.push_back(char(b));
          last = b;
          if (b == 18 || b == 19) st.stems += int(st.args.size()) / 2;
          if (b == 19) {
            const size_t mask = size_t(st.stems + 7) / 8;
            out.append(reinterpret_cast<const char*>(cs + pos), mask);
            pos += mask;
          }
          st.args.clear();
        }
        // A subroutine ends with a return, or with the glyph's endchar.
        return depth == 0 || last == 14;
      };
  std::vector<std::string> out;
  for (int g = 0; g < glyphs.count; ++g) {
    std::string text;
    State st;
    if (!walk(cff.data() + glyphs.offsets[size_t(g)], glyphs.Length(g), text, st, 0)) return {};
    out.push_back(text);
  }
  return out;
}

struct SetCase {
  const char* what;
  std::vector<std::string> glyphs;  // as text
  int subrsAtLeast;                 // 0: nothing worth a subroutine
};

// A glyph's path of big numbers (three bytes each), different for each k.
std::string Path(int k) {
  const std::string n = std::to_string(200 + k);
  return "1000 " + n + " rmoveto " + n + " 1000 -1000 " + n + " 500 500 rrcurveto -" + n + " -1000 rlineto ";
}

std::vector<SetCase> SetCases() {
  const std::string a = "1000 -2000 300 400 -500 600 rrcurveto ", b = "700 -800 900 1000 rlineto ";
  const std::string stems = "10 20 30 40 50 60 70 80 90 100 110 120 130 140 150 160 170 180 hstemhm ";
  const std::string small = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 hstemhm ";
  const std::string curves = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 rrcurveto ";
  const std::string edge = "#20 #f6 #f700 #fa00 #fb00 #fe00 rrcurveto #f6 #20 #ff00010000 #fe00 #f700 #20 rrcurveto ";
  const std::string middle = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 99 18 19 20 21 22 23 24 rrcurveto ";
  std::vector<SetCase> cases = {
      {"one run in two glyphs", {"0 0 rmoveto " + a + b + "endchar", "5 5 rmoveto " + a + b + "5 vlineto endchar"}, 1},
      {"runs repeated within a glyph, overlapping",
       {"0 0 rmoveto " + a + b + a + b + a + "endchar", "1 1 rmoveto " + b + a + b + "endchar"},
       1},
      {"glyphs ending alike, endchar in the subroutine",
       {"0 0 rmoveto " + a + b + "endchar", "9 9 rmoveto " + a + b + "endchar", "8 8 rmoveto " + a + b + "endchar"},
       1},
      // Mask bytes that read as callgsubr, return, endchar and a number.
      {"hint masks whose bytes look like operators",
       {stems + "hintmask #1D0B " + a + "hintmask #0E1C " + b + "endchar",
        stems + "hintmask #1D0B " + a + "hintmask #0E1C " + b + "3 hlineto endchar",
        stems + "hintmask #0B1D " + b + "endchar"},
       1},
      {"nothing worth sharing", {"0 0 rmoveto 1 2 rlineto endchar", "3 4 rmoveto 5 6 rlineto endchar"}, 0},
      // More one-byte operands in a row than are read at once.
      {"long runs of small operands",
       {small + "hintmask #FFC0 " + curves + "endchar", small + "hintmask #FFC0 " + curves + "9 hlineto endchar",
        "5 5 rmoveto " + curves + "endchar"},
       1},
      // Operands at each end of each size (one byte 32 and 246, two bytes
      // from 247 to 254, five bytes from 255) next to one another, each
      // two-byte one ending in a zero, which read as an operator refuses
      // the glyph.
      {"operands at the ends of their sizes",
       {"0 0 rmoveto " + edge + b + "endchar", "5 5 rmoveto " + edge + b + "5 vlineto endchar"},
       1},
      // Curves of 25 bytes alike in their first sixteen and last eight
      // bytes: only the byte between tells them apart.
      {"long operations unlike only in their middle",
       {"0 0 rmoveto " + curves + b + "endchar", "0 0 rmoveto " + middle + b + "endchar"},
       1},
      // Glyphs drawn as one before them, next to it or far after it, one
      // of the same length and the same first and last bytes but for a
      // curve between, and short ones alike: each keeps its own bytes.
      {"glyphs drawn as one before them",
       {"0 0 rmoveto " + curves + b + "endchar", "1 1 rmoveto " + a + "endchar",
        "0 0 rmoveto " + curves + b + "endchar", "0 0 rmoveto " + middle + b + "endchar", "5 hlineto endchar",
        "1 1 rmoveto " + a + "endchar", "5 hlineto endchar", "0 0 rmoveto " + curves + b + "endchar",
        "0 0 rmoveto " + middle + b + "endchar"},
       2},
  };
  // More subroutines than one-byte numbers reach: calls biased by 1131.
  SetCase many{"1300 subroutines", {}, 1240};
  for (int k = 0; k < 1300; ++k)
    for (int twice = 0; twice < 2; ++twice) many.glyphs.push_back(Path(k) + "endchar");
  cases.push_back(many);
  // Short operations all unlike, far more than the bytes suggest: the
  // table of their numbers grows several times while the first glyph is
  // read, and the second finds each of them again.
  std::string unlike = "0 0 rmoveto ";
  for (int k = 0; k < 1500; ++k)
    unlike += std::to_string(k % 200 - 100) + " " + std::to_string(k / 200 - 3) + " rlineto ";
  cases.push_back(
      {"more operations than the table of them first holds", {unlike + "endchar", unlike + "5 vlineto endchar"}, 40});
  return cases;
}

// Small sets of glyphs: each comes back with its charstring as it was once
// its subroutines are expanded, in a smaller table, with as many
// subroutines as the repeats call for.
TEST(CffSubroutines, SmallSetsExpandToTheirCharstrings) {
  for (const SetCase& c : SetCases()) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> charStrings;
    for (const std::string& text : c.glyphs) charStrings.push_back(Charstring(text));
    const std::vector<uint8_t> flat = FlatTable(charStrings);
    ASSERT_TRUE(Expanded(flat) == charStrings);
    std::vector<uint8_t> cff = flat;
    const bool shorter = SubroutinizeCff(cff);
    ASSERT_EQ(shorter, c.subrsAtLeast > 0);
    if (!shorter) {
      EXPECT_TRUE(cff == flat);
      continue;
    }
    EXPECT_LT(cff.size(), flat.size());
    vx::cff::HEAD head;
    ASSERT_TRUE(vx::cff::ReadHead(cff, head));
    EXPECT_GE(int(head.gsubrs.count), c.subrsAtLeast);
    EXPECT_TRUE(Expanded(cff) == charStrings);
  }
}

}  // namespace

namespace {

// Glyphs of short lines drawn at random from a few or from many, so that
// many places agree on two, four or eight operations and then part:
// which runs become subroutines depends on the order of every such place,
// and is pinned.
struct DrawnCase {
  int lines, glyphs, length;
  int copyEvery;  // every so many glyphs, one drawn as a glyph before it
  Print made;
  int subrs;
};

TEST(CffSubroutines, RunsOfLinesDrawnAtRandomArePinned) {
  const DrawnCase cases[] = {
      {4, 80, 30, 0, {3623, 0xe59a85f1}, 22},     {12, 200, 40, 0, {12701, 0x2a7b1a4f}, 159},
      {40, 300, 40, 0, {28485, 0xb718e120}, 623}, {8, 300, 60, 0, {24896, 0xe106bd06}, 79},
      {12, 200, 40, 3, {11896, 0x1bc4dc07}, 156}, {40, 300, 10, 2, {6197, 0xf890e851}, 66},
  };
  for (const DrawnCase& c : cases) {
    SCOPED_TRACE(c.lines);
    uint32_t state = 12345;
    auto draw = [&](int below) {
      state = state * 1103515245u + 12345u;
      return int((state >> 16) % uint32_t(below));
    };
    std::vector<std::string> charStrings;
    for (int g = 0; g < c.glyphs; ++g) {
      if (c.copyEvery > 0 && g > 0 && g % c.copyEvery == 0) {
        charStrings.push_back(charStrings[size_t(draw(g))]);
        continue;
      }
      std::string text = "0 0 rmoveto ";
      for (int k = 0; k < c.length; ++k) {
        const int line = draw(c.lines);
        text += std::to_string(line + 1) + " " + std::to_string(line % 3 - 1) + " rlineto ";
      }
      charStrings.push_back(Charstring(text + "endchar"));
    }
    std::vector<uint8_t> cff = FlatTable(charStrings);
    ASSERT_TRUE(SubroutinizeCff(cff));
    EXPECT_TRUE(Expanded(cff) == charStrings);
    vx::cff::HEAD head;
    ASSERT_TRUE(vx::cff::ReadHead(cff, head));
    EXPECT_EQ(PrintOf(cff), c.made);
    EXPECT_EQ(int(head.gsubrs.count), c.subrs);
  }
}

}  // namespace
