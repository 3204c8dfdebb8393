// The CFF import judged by AFDKO's tx: every glyph of the URW and Cantarell
// OpenType fonts has tx's name, width, stems and path; and small CFF tables
// built here show the interpreter's rules and its errors on damaged data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "formats/sfnt/cff_reader.h"
#include "formats/sfnt/sfnt_test_util.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/file_contents.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// The bytes of a font's "CFF " table.
std::vector<uint8_t> CffTable(const fs::path& path) {
  auto bytes = ReadBytes(path);
  TTF_FILE_RAM file(bytes.data(), int32_t(bytes.size()));
  TTF ttf;
  if (!ttf.Load(&file, 0)) return {};
  for (TTObject* c : ttf.children) {
    auto* t = dynamic_cast<TTF_TABLE*>(c);
    if (t && t->tag == FourCC("CFF ") && uint64_t(t->sourceOffset) + t->sourceLength <= bytes.size())
      return std::vector<uint8_t>(bytes.begin() + t->sourceOffset, bytes.begin() + t->sourceOffset + t->sourceLength);
  }
  return {};
}

// One glyph as tx prints it: name, width, stems as "h bottom top" /
// "v left right" (counter and ghost stems included), and the path as "move x y", "line x y", "curve ...".
struct TxGlyph {
  std::string name;
  int width = 0;
  std::vector<std::string> stems, path;
};

std::vector<TxGlyph> TxDump(const fs::path& path) {
  std::string out;
  if (test::Run({"/usr/libexec/afdko/tx", "-dump", "-6", path.string()}, &out) != 0) return {};
  std::vector<TxGlyph> glyphs;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("glyph[", 0) == 0) {
      TxGlyph g;
      const size_t brace = line.find('{');
      g.name = line.substr(brace + 1, line.find(',', brace) - brace - 1);
      glyphs.push_back(g);
      continue;
    }
    if (glyphs.empty() || line.size() < 3) continue;
    std::istringstream s(line);
    std::vector<std::string> words;
    std::string w;
    while (s >> w) words.push_back(w);
    const std::string op = words.back();
    words.pop_back();
    // Fractional stem edges come out as the integer form of the stem's
    // operands, ceil(v - 0.5).
    std::string args;
    for (const auto& a : words)
      args += " " +
              (op == "curve" || op == "move" || op == "line" ? a : std::to_string(int(std::ceil(std::stod(a) - 0.5))));
    TxGlyph& g = glyphs.back();
    if (op == "width")
      g.width = std::stoi(words[0]);
    else if (op == "hstem" || op == "vstem" || op == "hstem3" || op == "vstem3")
      g.stems.push_back(op.substr(0, 1) + args);
    else if (op == "bottomedge")  // a ghost stem of width -21
      g.stems.push_back("h " + std::to_string(std::stoi(words[0]) + 21) + " " + words[0]);
    else if (op == "topedge")  // a ghost stem of width -20
      g.stems.push_back("h " + words[0] + " " + std::to_string(std::stoi(words[0]) - 20));
    else if (op == "move" || op == "line" || op == "curve")
      g.path.push_back(op + args);
  }
  return glyphs;
}

// The same description made from an imported glyph (layer 0).
TxGlyph Described(const GLYPH& g) {
  TxGlyph d;
  d.name = g.name ? g.name : "";
  d.width = PackedX(g.GetAdvance(0, nullptr));
  if (g.hints)
    for (int kind : {1, 2})
      for (int i = 0; i < g.hints->HintCount(kind); ++i) {
        const SHINT* h = g.hints->Hint(kind, i);
        d.stems.push_back(std::string(kind == 1 ? "h " : "v ") + std::to_string(h->position) + " " +
                          std::to_string(h->position + h->width));
      }
  for (int i = 0; i < g.nodeCount; ++i) {
    const NODE* n = g.GetNode(i);
    auto xy = [&](int p) { return " " + std::to_string(n->X(p, 0, 1)) + " " + std::to_string(n->Y(p, 0, 1)); };
    if (n->Type() == nMOVE) d.path.push_back("move" + xy(0));
    if (n->Type() == nLINE) d.path.push_back("line" + xy(0));
    if (n->Type() == nCURVE) d.path.push_back("curve" + xy(1) + xy(2) + xy(0));
  }
  return d;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

TEST(CffImport, EveryGlyphIsWhatTxReads) {
  std::vector<fs::path> fonts;
  for (const char* dir : {"/usr/share/fonts/opentype/urw-base35", "/usr/share/fonts/opentype/cantarell"})
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".otf") fonts.push_back(e.path());
  ASSERT_GE(fonts.size(), 40u);
  for (const auto& path : fonts) {
    SCOPED_TRACE(path.string());
    auto table = CffTable(path);
    ASSERT_FALSE(table.empty());
    FONT font(1);
    CFF_READER reader;
    ASSERT_EQ(reader.ImportCFFBytes(table.data(), uint32_t(table.size()), &font, nullptr), 0);
    auto tx = TxDump(path);
    ASSERT_EQ(int(tx.size()), font.GlyphCount());
    for (int i = 0; i < font.GlyphCount(); ++i) {
      const GLYPH* g = font.GetGlyph(i);
      ASSERT_NE(g, nullptr);
      const TxGlyph got = Described(*g);
      EXPECT_EQ(got.name, tx[size_t(i)].name);
      EXPECT_EQ(got.width, tx[size_t(i)].width) << got.name;
      EXPECT_EQ(got.path, tx[size_t(i)].path) << got.name;
      // tx lists the stems of the first hint set; later sets add more.
      const auto mine = Sorted(got.stems), theirs = Sorted(tx[size_t(i)].stems);
      EXPECT_TRUE(std::includes(mine.begin(), mine.end(), theirs.begin(), theirs.end()))
          << got.name << ": " << ::testing::PrintToString(mine) << " against " << ::testing::PrintToString(theirs);
      if (!g->hints || g->hints->replace.count == 0) {
        EXPECT_EQ(mine.size(), theirs.size()) << got.name;
      }
    }
  }
}

// ---- small CFF tables built here ----

using Bytes = std::vector<uint8_t>;

// Charstring or DICT text to bytes: numbers (a fraction as 16.16) and
// operator names.
Bytes Asm(const std::string& text) {
  static const std::map<std::string, int> kOps = {
      {"hstem", 1},       {"vstem", 3},          {"vmoveto", 4},       {"rlineto", 5},    {"hlineto", 6},
      {"vlineto", 7},     {"rrcurveto", 8},      {"callsubr", 10},     {"return", 11},    {"endchar", 14},
      {"blend", 16},      {"hstemhm", 18},       {"hintmask", 19},     {"cntrmask", 20},  {"rmoveto", 21},
      {"hmoveto", 22},    {"vstemhm", 23},       {"callgsubr", 29},    {"div", 1012},     {"abs", 1009},
      {"roll", 1030},     {"flex", 1035},        {"hflex", 1034},      {"flex1", 1037},   {"hflex1", 1036},
      {"rcurveline", 24}, {"rlinecurve", 25},    {"vvcurveto", 26},    {"hhcurveto", 27}, {"vhcurveto", 30},
      {"hvcurveto", 31},  {"defaultWidthX", 20}, {"nominalWidthX", 21}};
  Bytes out;
  std::istringstream in(text);
  std::string w;
  while (in >> w) {
    if (w.rfind("0x", 0) == 0) {  // a raw byte (hint masks)
      out.push_back(uint8_t(std::stoul(w, nullptr, 16)));
    } else if (auto it = kOps.find(w); it != kOps.end()) {
      if (it->second >= 1000) out.push_back(12);
      out.push_back(uint8_t(it->second % 1000));
    } else if (w.find('.') != std::string::npos) {
      const int32_t v = int32_t(std::lround(std::stod(w) * 65536));
      out.insert(out.end(), {255, uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    } else {
      const int v = std::stoi(w);
      // The shortest form, as font compilers write them.
      if (v >= -107 && v <= 107)
        out.push_back(uint8_t(v + 139));
      else if (v >= 108 && v <= 1131)
        out.insert(out.end(), {uint8_t(247 + (v - 108) / 256), uint8_t((v - 108) % 256)});
      else if (v >= -1131 && v <= -108)
        out.insert(out.end(), {uint8_t(251 + (-v - 108) / 256), uint8_t((-v - 108) % 256)});
      else
        out.insert(out.end(), {28, uint8_t(v >> 8), uint8_t(v)});
    }
  }
  return out;
}

Bytes Index(const std::vector<Bytes>& items) {
  Bytes out{uint8_t(items.size() >> 8), uint8_t(items.size())};
  if (items.empty()) return out;
  out.push_back(4);
  uint32_t offset = 1;
  auto put = [&](uint32_t v) {
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
  };
  put(offset);
  for (const auto& i : items) put(offset += uint32_t(i.size()));
  for (const auto& i : items) out.insert(out.end(), i.begin(), i.end());
  return out;
}

Bytes Int32(int32_t v) { return {29, uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

struct MiniCff {
  std::vector<Bytes> charstrings{Asm("0 0 rmoveto endchar")};
  std::vector<Bytes> globalSubrs, localSubrs;
  std::string privateText;     // Private DICT operators
  Bytes charset;               // custom charset bytes, when given
  std::vector<Bytes> strings;  // the String INDEX (SIDs from 391)
  Bytes fdSelect;              // makes the font CID-keyed with one FD

  Bytes Build() const {
    // Fixed-size Top DICT operands, so that offsets can be placed first.
    const Bytes name = Index({Bytes{'T', 'e', 's', 't'}});
    const Bytes strings = Index(this->strings);
    const Bytes gsubrs = Index(globalSubrs);
    const Bytes chars = Index(charstrings);
    Bytes priv = Asm(privateText);
    if (!localSubrs.empty()) {
      const Bytes off = Int32(int32_t(priv.size() + 6));
      priv.insert(priv.end(), off.begin(), off.end());
      priv.push_back(19);
    }
    const Bytes subrs = localSubrs.empty() ? Bytes{} : Index(localSubrs);
    const bool cid = !fdSelect.empty();
    const size_t topSize = 6 + 11 + (charset.empty() ? 0 : 6) + (cid ? 5 + 7 + 7 : 0);
    const size_t topIndex = 2 + 1 + 8 + topSize;
    size_t at = 4 + name.size() + topIndex + strings.size() + gsubrs.size();
    const size_t charsAt = at;
    at += chars.size();
    const size_t privAt = at;
    at += priv.size() + subrs.size();
    const size_t charsetAt = at;
    at += charset.size();
    const size_t fdSelectAt = at;
    at += fdSelect.size();
    const size_t fdArrayAt = at;
    Bytes top;
    auto add = [&](const Bytes& b) { top.insert(top.end(), b.begin(), b.end()); };
    if (cid) add({139, 139, 139, 12, 30});  // ROS
    add(Int32(int32_t(charsAt)));
    top.push_back(17);
    add(Int32(int32_t(priv.size())));
    add(Int32(int32_t(privAt)));
    top.push_back(18);
    if (!charset.empty()) {
      add(Int32(int32_t(charsetAt)));
      top.push_back(15);
    }
    if (cid) {
      add(Int32(int32_t(fdArrayAt)));
      add({12, 36});
      add(Int32(int32_t(fdSelectAt)));
      add({12, 37});
    }
    Bytes out{1, 0, 4, 4};
    auto append = [&](const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); };
    append(name);
    append(Index({top}));
    append(strings);
    append(gsubrs);
    append(chars);
    append(priv);
    append(subrs);
    append(charset);
    append(fdSelect);
    if (cid) {
      Bytes fontDict = Int32(int32_t(priv.size()));
      const Bytes off = Int32(int32_t(privAt));
      fontDict.insert(fontDict.end(), off.begin(), off.end());
      fontDict.push_back(18);
      append(Index({fontDict}));
    }
    return out;
  }
};

struct CffResult {
  std::unique_ptr<FONT> font = std::make_unique<FONT>(1);
  int code = 0;
  const GLYPH* Glyph(int i) const { return font->GetGlyph(i); }
};

CffResult ImportMini(const MiniCff& mini) {
  CffResult r;
  const Bytes bytes = mini.Build();
  CFF_READER reader;
  r.code = reader.ImportCFFBytes(bytes.data(), uint32_t(bytes.size()), r.font.get(), nullptr);
  return r;
}

// A font of the one glyph the charstring draws, read.
CffResult ImportGlyph(const std::string& charstring) {
  MiniCff mini;
  mini.charstrings = {Asm(charstring)};
  return ImportMini(mini);
}

std::vector<std::string> Path(const GLYPH& g, int layer = 0) {
  std::vector<std::string> out;
  for (int i = 0; i < g.nodeCount; ++i) {
    const NODE* n = g.GetNode(i);
    std::string s = std::to_string(n->Type());
    for (int p = 0; p < n->PointCount(); ++p)
      s += " " + std::to_string(n->X(p, layer, g.layers)) + " " + std::to_string(n->Y(p, layer, g.layers));
    out.push_back(s);
  }
  return out;
}

// The interpreter's rules, one charstring each.
// A 64-bit FNV-1a digest of everything a glyph is read with: name, flags,
// widths, node records (types, smooth and fixed marks, points), exact
// points and stem edges, hints with their replacement records, and accent
// components; then its box and which way it runs.
uint64_t GlyphDigest(const GLYPH& g, uint64_t h) {
  auto add = [&h](const void* data, size_t n) {
    const auto* b = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  auto value = [&add](int64_t v) { add(&v, sizeof v); };
  if (g.name) add(g.name, std::strlen(g.name) + 1);
  value(g.flags);
  value(g.layers);
  for (int m = 0; m < g.layers; ++m) value(g.GetAdvance(m, nullptr));
  value(g.nodeCount);
  const uint16_t* at = g.buffer;
  for (int i = 0; i < g.nodeCount && at; ++i) {
    const NODE* n = reinterpret_cast<const NODE*>(at);
    add(n, size_t(n->Size(g.layers)));
    at += n->Size(g.layers) / 2;
  }
  int points = 0;
  for (int i = 0; i < g.nodeCount; ++i) points += g.GetNode(i)->PointCount();
  if (const int32_t* exact = g.ExactPoints()) add(exact, 2 * size_t(points) * sizeof(int32_t));
  value(g.hints != nullptr);
  if (g.hints) {
    for (int kind : {1, 2}) {
      value(g.hints->HintCount(kind));
      for (int i = 0; i < g.hints->HintCount(kind); ++i)
        for (int l = 0; l < g.hints->layers; ++l) {
          value(g.hints->Hint(kind, i)[l].position);
          value(g.hints->Hint(kind, i)[l].width);
        }
      if (const int32_t* exact = g.ExactStems(kind)) add(exact, 2 * size_t(g.hints->HintCount(kind)) * sizeof(int32_t));
    }
    value(g.hints->replace.count);
    for (int i = 0; i < g.hints->replace.count; ++i) {
      value(g.hints->replace.data[i].type);
      value(g.hints->replace.data[i].index);
    }
  }
  value(g.components ? g.components->count : -1);
  for (int c = 0; g.components && c < g.components->count; ++c) {
    value(g.components->data[c].index);
    add(g.components->data[c].shift, sizeof g.components->data[c].shift);
  }
  // What is measured of it: its box and its direction (turned too).
  __RECT<short> box;
  g.GetBoundingBox(0, &box, nullptr, 0, 1);
  value(box.left), value(box.top), value(box.right), value(box.bottom);
  int turned = -1;
  value(g.IsOuterContourClockwise(0, &turned));
  value(turned);
  return h;
}

// Every glyph of these fonts is read, measured and told its direction as
// when these digests were taken: a large font, fractional points and
// stems, hint replacement and accented glyphs between them (no installed
// font has flex or is CID-keyed; the charstring tests hold those).
TEST(CffImport, EveryGlyphReadAsBefore) {
  const struct {
    const char* path;
    uint64_t digest;
  } kFonts[] = {
      {"/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf", 0xaf02da70709c8a36},
      {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", 0x50ed3ddcbbb09740},
      {"/usr/share/fonts/opentype/linux-libertine/LinBiolinum_R.otf", 0xeca57c448582e0fc},
      {"/usr/share/fonts/opentype/freefont/FreeSerif.otf", 0xc46c4624c72699d0},
  };
  for (const auto& f : kFonts) {
    SCOPED_TRACE(f.path);
    auto table = CffTable(f.path);
    ASSERT_FALSE(table.empty());
    FONT font(1);
    CFF_READER reader;
    ASSERT_EQ(reader.ImportCFFBytes(table.data(), uint32_t(table.size()), &font, nullptr), 0);
    uint64_t h = 14695981039346656037ull;
    for (int i = 0; i < font.GlyphCount(); ++i)
      if (const GLYPH* g = font.GetGlyph(i)) h = GlyphDigest(*g, h);
    EXPECT_EQ(h, f.digest) << std::hex << "0x" << h;
  }
}

TEST(Type2Charstrings, Rules) {
  struct Case {
    const char* charstring;
    std::vector<std::string> path;  // "type x y ..." per node
    int width;
  } cases[] = {
      // A width operand below rmoveto's two; without it the default width.
      {"30 10 20 rmoveto endchar", {"17 10 20"}, 130},
      {"10 20 rmoveto endchar", {"17 10 20"}, 500},
      // roll 3 1 leaves c a b; roll 3 -1 leaves b c a.
      {"0 0 rmoveto 1 2 3 3 1 roll 0 rlineto endchar", {"17 0 0", "1 3 1", "1 5 1"}, 500},
      {"0 0 rmoveto 1 2 3 3 -1 roll 0 rlineto endchar", {"17 0 0", "1 2 3", "1 3 3"}, 500},
      // div keeps the real 0.5 and the integer 0, which paths use.
      {"0 0 rmoveto 1 2 div 10 rlineto endchar", {"17 0 0", "1 0 10"}, 500},
      // abs of -1.5: the integer 2 (the absolute value of ceil(-1.5 - 0.5)).
      {"0 0 rmoveto -1.5 abs 0 rlineto endchar", {"17 0 0", "1 2 0"}, 500},
      // hflex comes back to the y where it started.
      {"0 0 rmoveto 10 20 5 30 40 50 60 hflex endchar", {"17 0 0", "35 60 5 10 0 30 5", "35 210 0 100 5 150 0"}, 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charstring);
    MiniCff mini;
    mini.privateText = "500 defaultWidthX 100 nominalWidthX";
    mini.charstrings = {Asm(c.charstring)};
    auto r = ImportMini(mini);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(Path(*r.Glyph(0)), c.path);
    EXPECT_EQ(PackedX(r.Glyph(0)->GetAdvance(0, nullptr)), c.width);
  }
}

// A Private DICT may work an operand out with a charstring of its own
// (byte 31, up to its endchar): the operators after it are read from the
// byte that follows, with what it left on the stack.
TEST(CffImport, ACharstringInADictGivesTheNextOperatorItsOperands) {
  const struct {
    const char* privateText;
    int defaultWidth, nominalWidth;
  } cases[] = {
      {"0x1f 1000 2 div endchar defaultWidthX 100 nominalWidthX", 500, 100},
      {"300 nominalWidthX 0x1f -501 abs endchar defaultWidthX", 501, 300},
      // Path operators only clear its stack; two in a row, the second
      // ending with roll and drop (0x0c 0x12).
      {"0x1f 5 5 rmoveto 7 endchar defaultWidthX 0x1f 0 0 rlineto 4 12 2 1 roll 0x0c 0x12 endchar nominalWidthX", 7,
       12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.privateText);
    MiniCff mini;
    mini.privateText = c.privateText;
    mini.charstrings = {Asm("0 0 rmoveto endchar"), Asm("20 0 0 rmoveto endchar")};
    auto r = ImportMini(mini);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(PackedX(r.Glyph(0)->GetAdvance(0, nullptr)), c.defaultWidth);
    EXPECT_EQ(PackedX(r.Glyph(1)->GetAdvance(0, nullptr)), c.nominalWidth + 20);
  }
}

TEST(Type2Charstrings, StemsHintMasksAndAccents) {
  MiniCff mini;
  mini.privateText = "500 defaultWidthX 100 nominalWidthX";
  mini.charstrings = {// Five operands: a width, then stems (10, 20) and (60, 40).
                      Asm("50 10 20 30 40 hstem 0 0 rmoveto endchar"),
                      // A hint mask before the first move: a replacement point at node 0.
                      Asm("0 10 hstemhm 20 5 hintmask 0xC0 0 0 rmoveto endchar"),
                      // endchar with five operands: a width and two components.
                      Asm("40 100 200 65 194 endchar"),
                      // With four the width stays the default.
                      Asm("100 200 65 194 endchar")};
  auto r = ImportMini(mini);
  ASSERT_EQ(r.code, 0);
  const GLYPH* stems = r.Glyph(0);
  EXPECT_EQ(PackedX(stems->GetAdvance(0, nullptr)), 150);
  ASSERT_EQ(stems->hints->HintCount(1), 2);
  EXPECT_EQ(stems->hints->Hint(1, 0)->position, 10);
  EXPECT_EQ(stems->hints->Hint(1, 0)->width, 20);
  EXPECT_EQ(stems->hints->Hint(1, 1)->position, 60);
  EXPECT_EQ(stems->hints->Hint(1, 1)->width, 40);
  const GLYPH* masked = r.Glyph(1);
  ASSERT_EQ(masked->hints->replace.count, 3);
  EXPECT_EQ(masked->hints->replace.data[0].type, 255);
  EXPECT_EQ(masked->hints->replace.data[0].index, 0);
  EXPECT_EQ(masked->hints->replace.data[1].type, 1);
  EXPECT_EQ(masked->hints->replace.data[2].type, 2);
  // Standard codes 65 (A) and 194 (acute) name no glyph of this font, so
  // the components are dropped again; the width shows the operand count.
  EXPECT_EQ(PackedX(r.Glyph(2)->GetAdvance(0, nullptr)), 140);
  EXPECT_EQ(PackedX(r.Glyph(3)->GetAdvance(0, nullptr)), 500);
  // The components of a one-master glyph before they are resolved: the
  // accent's offset as the charstring gives it.
  CFF_READER reader;
  GLYPH accented(1);
  const Bytes cs = Asm("100 -200 65 194 endchar");
  ASSERT_EQ(reader.RunCharstring(&accented, cs.data(), uint32_t(cs.size())), 0);
  ASSERT_TRUE(accented.components);
  ASSERT_EQ(accented.components->count, 2);
  EXPECT_EQ(accented.components->data[0].index, 65);
  EXPECT_EQ(accented.components->data[1].index, 194);
  EXPECT_EQ(accented.components->data[1].shift[0], PackShortPoint(100, -200));
}

// Stems of whole and fractional operands, edges past 16 bits: each hint as
// stored, and the exact edges (16.16 position and width) of a glyph with a
// fractional one, those of its whole stems among them.
TEST(Type2Charstrings, StemsKeepTheirExactEdges) {
  using Pairs = std::vector<std::pair<int32_t, int32_t>>;
  const struct {
    const char* charstring;
    Pairs h, v;            // hints as stored
    Pairs exactH, exactV;  // empty when the glyph keeps none
  } cases[] = {
      {"10 20 30 40 hstem 5 6 vstem", {{10, 20}, {60, 40}}, {{5, 6}}, {}, {}},
      {"32000 1000 5000 10 hstem", {{32000, 1000}, {-27536, 10}}, {}, {}, {}},
      {"10 20 hstem 0.5 10 vstem", {{10, 20}}, {{0, 10}}, {{10 << 16, 20 << 16}}, {{32768, 10 << 16}}},
      {"32000 1000 5000 10 hstem 0.5 1 vstem",
       {{32000, 1000}, {-27536, 10}},
       {{0, 1}},
       {{32000 * 65536, 1000 << 16}, {-27536 * 65536, 10 << 16}},
       {{32768, 1 << 16}}},
      {"0.5 10 hstemhm 10 20 hintmask 0xC0", {{0, 10}}, {{10, 20}}, {{32768, 10 << 16}}, {{10 << 16, 20 << 16}}},
      // Whole stems of both kinds and of several operators before the
      // first fractional one, and whole ones after it.
      {"10 20 hstemhm 30 5 hstemhm 5 6 vstemhm 0.5 1 hintmask 0xF0 7 8 vstem",
       {{10, 20}, {30, 5}},
       {{5, 6}, {0, 1}, {7, 8}},
       {{10 << 16, 20 << 16}, {30 << 16, 5 << 16}},
       {{5 << 16, 6 << 16}, {32768, 1 << 16}, {7 << 16, 8 << 16}}},
      {"32000 1000 5000 10 hstem 20 30 hstem 7 8 vstem 1 0.5 hstem",
       {{32000, 1000}, {-27536, 10}, {20, 30}, {1, 0}},
       {{7, 8}},
       {{32000 * 65536, 1000 << 16}, {-27536 * 65536, 10 << 16}, {20 << 16, 30 << 16}, {1 << 16, 32768}},
       {{7 << 16, 8 << 16}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charstring);
    auto r = ImportGlyph(std::string(c.charstring) + " 0 0 rmoveto endchar");
    ASSERT_EQ(r.code, 0);
    const GLYPH* g = r.Glyph(0);
    for (int kind = 1; kind <= 2; ++kind) {
      const Pairs& want = kind == 1 ? c.h : c.v;
      const Pairs& wantExact = kind == 1 ? c.exactH : c.exactV;
      Pairs got, gotExact;
      for (int i = 0; i < g->hints->HintCount(kind); ++i)
        got.emplace_back(g->hints->Hint(kind, i)->position, g->hints->Hint(kind, i)->width);
      EXPECT_EQ(got, want) << kind;
      if (const int32_t* e = g->ExactStems(kind))
        for (size_t i = 0; i < got.size(); ++i) gotExact.emplace_back(e[2 * i], e[2 * i + 1]);
      EXPECT_EQ(gotExact, wantExact) << kind;
    }
  }
}

// The stems of a glyph go straight into its hint tables: the first block of
// each is as large as the table's own growth makes it, and every record past
// the stems holds the default (all zero bytes), so that a hint added later
// starts from it. Whole and fractional operands, one and two masters, and a
// second stem operator of a kind (which grows the block made by the first).
TEST(Type2Charstrings, StemsFillAFreshHintBlockAsItsGrowthWould) {
  const struct {
    int stems;        // hstem pairs
    int more;         // hstem pairs of a second operator (hintmask's implicit vstems when negative)
    bool fractional;  // operands with a fraction (the general path)
    int masters;
  } cases[] = {
      {1, 0, false, 1}, {15, 0, false, 1}, {16, 0, false, 1}, {17, 0, false, 1}, {3, 0, true, 1},
      {17, 0, true, 1}, {1, 0, false, 2},  {9, 0, false, 2},  {3, 14, false, 1}, {2, -3, false, 1},
  };
  for (const auto& c : cases) {
    std::string text;
    for (int i = 0; i < c.stems; ++i) text += std::to_string(i + 1) + (c.fractional ? ".5 " : " ") + "2 ";
    text += c.more < 0 ? "hstemhm " : "hstem ";
    for (int i = 0; i < std::abs(c.more); ++i) text += "3 4 ";
    if (c.more > 0) text += "hstem ";
    if (c.more < 0) text += "hintmask 0xFF ";
    text += "0 0 rmoveto endchar";
    SCOPED_TRACE(text + " masters " + std::to_string(c.masters));
    CFF_READER reader;
    reader.masters = c.masters;
    GLYPH g(c.masters);
    g.hints = new GLYPHHINTS(c.masters);
    const Bytes cs = Asm(text);
    ASSERT_EQ(reader.RunCharstring(&g, cs.data(), uint32_t(cs.size())), 0);
    for (int kind = 1; kind <= 2; ++kind) {
      const EXARRAY<SHINT>& hints = *g.hints->Hints(kind);
      const int want = kind == 1 ? c.stems + std::max(c.more, 0) : std::max(-c.more, 0);
      ASSERT_EQ(hints.count, want) << kind;
      // The capacity a table of the same records reaches by growing to them.
      EXARRAY<SHINT> grown(c.masters);
      if (kind == 1 && c.more > 0) grown.SetSize(c.stems);
      grown.Grow(want - grown.count);
      EXPECT_EQ(hints.capacity, grown.capacity) << kind;
      const auto* bytes = reinterpret_cast<const unsigned char*>(hints.data);
      const size_t used = size_t(hints.count) * size_t(hints.recordBytes);
      const size_t all = size_t(hints.capacity) * size_t(hints.recordBytes);
      for (size_t b = used; b < all; ++b) ASSERT_EQ(bytes[b], 0) << kind << " byte " << b;
      for (int i = 0; i < hints.count; ++i)
        for (int m = 0; m < c.masters; ++m)
          ASSERT_EQ(hints.data[size_t(i) * size_t(c.masters) + size_t(m)].width, i < (kind == 1 ? c.stems : 0) ? 2 : 4)
              << kind << " stem " << i;
    }
  }
}

// A counter mask of three stems of a direction in a stem3 pattern (as the
// compiler makes of an hstem3 or vstem3) marks the glyph, whose overlapping
// trio is then no conflict; other counter masks leave the glyph as without
// one.
TEST(Type2Charstrings, CounterMaskOfAStem3TrioMarksTheGlyph) {
  const struct {
    const char* charstring;
    uint32_t marks;
  } kCases[] = {
      // 319 347, 319 375, 347 375: the percent sign of Latin Modern.
      {"319 28 -28 56 -28 28 hstem 211 57 vstem cntrmask 0xE0", GLYPH::gfHStem3Read},
      {"319 28 -28 56 -28 28 vstemhm cntrmask 0xE0", GLYPH::gfVStem3Read},
      {"10 20 hstem 319 28 -28 56 -28 28 vstem cntrmask 0x70", GLYPH::gfVStem3Read},
      // Two of the three, a trio off the pattern, no counter mask.
      {"319 28 -28 56 -28 28 hstem cntrmask 0xC0", 0},
      {"319 28 -27 56 -29 28 hstem cntrmask 0xE0", 0},
      {"319 28 -28 56 -28 28 hstem", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.charstring);
    auto r = ImportGlyph(std::string(c.charstring) + " 0 0 rmoveto 100 0 rlineto 0 100 rlineto endchar");
    ASSERT_EQ(r.code, 0);
    const GLYPH* g = r.Glyph(0);
    ASSERT_TRUE(g->hints);
    EXPECT_EQ(g->flags & (GLYPH::gfHStem3Read | GLYPH::gfVStem3Read), c.marks);
    EXPECT_EQ(g->hints->replace.count, 0);  // a counter mask is no hint set
    EXPECT_EQ((g->flags & GLYPH::gfHintConflict) == 0, c.marks != 0);
  }
}

// Stems declared before a first hint mask that comes after some of the
// outline hold for that outline: the replacement table starts at node 0
// with every stem, and the mask's own set (here none) follows.
TEST(Type2Charstrings, OutlineBeforeTheFirstHintMaskKeepsEveryStem) {
  MiniCff mini;
  mini.privateText = "500 defaultWidthX 100 nominalWidthX";
  mini.charstrings = {
      Asm("0 10 30 20 hstemhm 5 10 vstemhm 0 0 rmoveto 100 0 rlineto 0 100 rlineto "
          "hintmask 0x00 0 50 rmoveto 10 0 rlineto endchar")};
  auto r = ImportMini(mini);
  ASSERT_EQ(r.code, 0);
  const GLYPH* g = r.Glyph(0);
  ASSERT_TRUE(g->hints);
  std::vector<std::pair<int, int>> table;
  for (int i = 0; i < g->hints->replace.count; ++i)
    table.emplace_back(g->hints->replace.data[i].type, g->hints->replace.data[i].index);
  const std::vector<std::pair<int, int>> expected = {{255, 0}, {1, 0}, {1, 1}, {2, 0}, {255, 3}};
  EXPECT_EQ(table, expected);
}

// Every curve and line operator, as fontTools draws the same charstring
// (its points rounded to whole units as stored): the operands each form
// takes, curves and lines whose sums leave 16 bits (their points wrap as
// stored), curves and lines after a fractional step or a fractional start
// or with a fractional operand an operator gives, curves between hint and
// counter masks and from a subroutine, a line after one.
TEST(Type2Charstrings, CurvesAndLinesOfEveryOperator) {
  struct Case {
    const char* charstring;
    std::vector<std::string> path;  // "type x y ..." per node, a curve's end first
  } cases[] = {
      {"0 0 rmoveto 10 20 30 40 50 60 1 2 3 4 5 6 rrcurveto",
       {"17 0 0", "35 90 120 10 20 40 60", "35 99 132 91 122 94 126"}},
      {"0 0 rmoveto 7 10 20 30 40 50 60 70 80 hhcurveto",
       {"17 0 0", "35 70 37 10 7 30 37", "35 260 107 120 37 180 107"}},
      {"0 0 rmoveto 10 20 30 40 50 60 70 80 hhcurveto", {"17 0 0", "35 70 30 10 0 30 30", "35 260 100 120 30 180 100"}},
      {"0 0 rmoveto 7 10 20 30 40 50 60 70 80 vvcurveto", {"17 0 0", "35 27 80 7 10 27 40", "35 87 280 27 130 87 200"}},
      {"0 0 rmoveto 10 20 30 40 50 60 70 80 9 hvcurveto",
       {"17 0 0", "35 30 70 10 0 30 30", "35 170 199 30 120 90 190"}},
      {"0 0 rmoveto 10 20 30 40 hvcurveto", {"17 0 0", "35 30 70 10 0 30 30"}},
      {"0 0 rmoveto 10 20 30 40 50 60 70 80 vhcurveto", {"17 0 0", "35 60 40 0 10 20 40", "35 170 190 110 40 170 110"}},
      {"0 0 rmoveto 10 20 30 40 50 vhcurveto", {"17 0 0", "35 60 90 0 10 20 40"}},
      {"0 0 rmoveto 10 20 30 40 50 60 7 8 rcurveline", {"17 0 0", "35 90 120 10 20 40 60", "1 97 128"}},
      {"0 0 rmoveto 7 8 10 20 30 40 50 60 rlinecurve", {"17 0 0", "1 7 8", "35 97 128 17 28 47 68"}},
      {"0 0 rmoveto 10 20 30 40 50 60 70 80 90 100 110 120 50 flex",
       {"17 0 0", "35 90 120 10 20 40 60", "35 360 420 160 200 250 300"}},
      {"0 0 rmoveto 10 20 30 40 50 60 70 80 90 100 110 flex1",
       {"17 0 0", "35 90 120 10 20 40 60", "35 0 410 160 200 250 300"}},
      {"0 0 rmoveto 10 20 30 -40 50 60 -70 -80 90 -100 -110 flex1",
       {"17 0 0", "35 90 40 10 20 40 -20", "35 0 -250 20 -40 110 -140"}},
      {"0 0 rmoveto 10 20 30 40 50 60 70 80 90 hflex1", {"17 0 0", "35 90 60 10 20 40 60", "35 310 0 150 60 220 140"}},
      // The last step of a flex1 that runs mostly across, and hflex's
      // second curve, whose steps come from operands of the first.
      {"0 0 rmoveto 100 10 100 10 100 10 100 10 100 10 50 flex1",
       {"17 0 0", "35 300 30 100 10 200 20", "35 550 0 400 40 500 50"}},
      {"0 0 rmoveto 10 20 30 40 50 60 70 hflex", {"17 0 0", "35 70 30 10 0 30 30", "35 250 0 120 30 180 0"}},
      {"0 0 rmoveto 30000 0 10000 0 0 10 rrcurveto -20000 5 0 0 0 0 rrcurveto",
       {"17 0 0", "35 -25536 10 30000 0 -25536 0", "35 20000 15 20000 15 20000 15"}},
      {"0 0 rmoveto 10.25 0 10 10 0 10 rrcurveto 10 0 10 10 0 10 rrcurveto",
       {"17 0 0", "35 20 20 10 0 20 10", "35 40 40 30 20 40 30"}},
      {"0.25 -0.25 rmoveto 10 0 10 10 0 10 rrcurveto", {"17 0 0", "35 20 20 10 0 20 10"}},
      {"0 10 hstemhm 20 5 vstemhm hintmask 0xC0 0 0 rmoveto cntrmask 0xC0 10 20 30 40 50 60 rrcurveto "
       "hintmask 0x40 1 2 3 4 5 6 rrcurveto",
       {"17 0 0", "35 90 120 10 20 40 60", "35 99 132 91 122 94 126"}},
      {"0 0 rmoveto 10 20 30 -107 callsubr 1 2 3 4 5 6 rrcurveto",
       {"17 0 0", "35 90 120 10 20 40 60", "35 99 132 91 122 94 126"}},
      {"0 0 rmoveto 10 20 30 40 rlineto", {"17 0 0", "1 10 20", "1 40 60"}},
      {"0 0 rmoveto 10 20 30 hlineto", {"17 0 0", "1 10 0", "1 10 20", "1 40 20"}},
      {"0 0 rmoveto 10 20 30 vlineto", {"17 0 0", "1 0 10", "1 20 10", "1 20 40"}},
      {"0 0 rmoveto 30000 -30000 rlineto 10000 -10000 rlineto", {"17 0 0", "1 30000 -30000", "1 -25536 25536"}},
      {"0 0 rmoveto 32767 hlineto 1 hlineto -1 hlineto", {"17 0 0", "1 32767 0", "1 -32768 0", "1 32767 0"}},
      {"0.25 -0.25 rmoveto 10 10 rlineto", {"17 0 0", "1 10 10"}},
      {"0 0 rmoveto 0.5 0.5 rlineto 0.5 0.5 rlineto 10 hlineto", {"17 0 0", "1 0 0", "1 1 1", "1 11 1"}},
      {"0 0 rmoveto 1 4 div 10 rlineto 10 hlineto", {"17 0 0", "1 0 10", "1 10 10"}},
      {"0 0 rmoveto 3 2 div 10 rlineto 10 vlineto", {"17 0 0", "1 1 10", "1 1 20"}},
      {"0 0 rmoveto 10 20 30 -107 callsubr 5 hlineto", {"17 0 0", "35 90 120 10 20 40 60", "1 95 120"}},
      // One operator's curves, some after a fraction or past 16 bits and
      // some whole again, with two-byte operands.
      {"0 0 rmoveto 10 0 10 10 0 10 0.4 0 0.4 10 0 10 10 0 10 10 0 10 rrcurveto 10 hlineto",
       {"17 0 0", "35 20 20 10 0 20 10", "35 21 40 20 20 21 30", "35 41 60 31 40 41 50", "1 51 60"}},
      {"32700 0 rmoveto 10 0 10 0 10 0 30 0 30 0 30 0 -100 0 -100 0 -100 0 rrcurveto 5 vlineto",
       {"17 32700 0", "35 32730 0 32710 0 32720 0", "35 -32716 0 32760 0 -32746 0", "35 32520 0 32720 0 32620 0",
        "1 32520 5"}},
      {"0 0 rmoveto 10 20 30 40 0.4 0.4 0.4 40 10 20 30 40 9 hvcurveto",
       {"17 0 0", "35 30 70 10 0 30 30", "35 70 71 30 70 30 71", "35 109 141 80 71 100 101"}},
      {"0 0 rmoveto 7 10 20 30 1000 20 30 40 50 60 32000 80 -32000 10 20 30 vvcurveto",
       {"17 0 0", "35 10 57 0 7 10 27", "35 30 1127 10 1057 30 1087", "35 90 -32279 30 1177 90 -32359",
        "35 100 1307 90 1257 100 1277"}},
      {"0 0 rmoveto 10 10 0.4 0.4 0.4 0.4 10 10 rlineto", {"17 0 0", "1 10 10", "1 10 10", "1 11 11", "1 21 21"}},
      {"0 0 rmoveto 10 20 0.4 0.4 0.4 0.4 10 vlineto",
       {"17 0 0", "1 0 10", "1 20 10", "1 20 10", "1 20 10", "1 20 11", "1 21 11", "1 21 21"}},
      {"0 0 rmoveto 32000 10 1000 10 -1000 hlineto",
       {"17 0 0", "1 32000 0", "1 32000 10", "1 -32536 10", "1 -32536 20", "1 32000 20"}},
      {"0 0 rmoveto 10 20 30 40 50 60 1 2 3 4 5 6.25 7 8 rcurveline",
       {"17 0 0", "35 90 120 10 20 40 60", "35 99 132 91 122 94 126", "1 106 140"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charstring);
    MiniCff mini;
    mini.charstrings = {Asm(std::string(c.charstring) + " endchar")};
    mini.localSubrs = {Asm("40 50 60 rrcurveto return")};
    auto r = ImportMini(mini);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(Path(*r.Glyph(0)), c.path);
  }
  // Each layer of a two-master glyph takes its own line steps.
  CFF_READER reader;
  reader.masters = 2;
  GLYPH g(2);
  const Bytes cs = Asm("0 0 rmoveto 10 5 1 blend 20 rlineto 7 hlineto endchar");
  ASSERT_EQ(reader.RunCharstring(&g, cs.data(), uint32_t(cs.size())), 0);
  EXPECT_EQ(Path(g, 0), (std::vector<std::string>{"17 0 0", "1 10 20", "1 17 20"}));
  EXPECT_EQ(Path(g, 1), (std::vector<std::string>{"17 0 0", "1 15 20", "1 22 20"}));
}

// A glyph whose outline sits in a subroutine outgrows the room made for it
// from its charstring's length, in the middle of a run of curves or of
// lines: each node lands where it would one at a time, on either side of
// the place where the outline grows.
// Runs of 1 to 48 line operands, of one byte or with wider ones (two
// bytes, or int16) every few places, read before and after the operands
// have mixed (a real among them): every line lands where its steps say.
TEST(Type2Charstrings, OperandRunsOfEveryLengthAndMix) {
  for (const bool mixed : {false, true}) {
    for (const int every : {0, 1, 2, 3, 5, 17}) {
      for (int count = 1; count <= 48; ++count) {
        SCOPED_TRACE(std::to_string(count) + " operands, wide every " + std::to_string(every) +
                     (mixed ? ", mixed" : ""));
        std::string text = mixed ? "0 1 1 div rmoveto " : "0 1 rmoveto ";
        std::vector<std::string> path = {"17 0 1"};
        int x = 0, y = 1;
        for (int i = 0; i < count; ++i) {
          const bool wide = every > 0 && i % every == 0;
          const int v = !wide ? (i * 37) % 201 - 100 : i % 3 == 0 ? 108 + 20 * i : i % 3 == 1 ? -1131 + i : 1200 - i;
          text += std::to_string(v) + " ";
          (i % 2 == 0 ? x : y) += v;
          path.push_back("1 " + std::to_string(x) + " " + std::to_string(y));
        }
        auto r = ImportGlyph(text + "hlineto endchar");
        ASSERT_EQ(r.code, 0);
        EXPECT_EQ(Path(*r.Glyph(0)), path);
      }
    }
  }
}

TEST(Type2Charstrings, OutlinePastItsRoomKeepsEveryNode) {
  // A call's nodes, from its start (x, y): two curves (the end first), then
  // three lines; or the lines first.
  auto calls = [](int n, bool linesFirst) {
    std::vector<std::string> path = {"17 0 0"};
    int x = 0, y = 0;
    auto curve = [&] {
      path.push_back("35 " + std::to_string(x + 20) + " " + std::to_string(y + 20) + " " + std::to_string(x + 10) +
                     " " + std::to_string(y) + " " + std::to_string(x + 20) + " " + std::to_string(y + 10));
      x += 20, y += 20;
    };
    auto line = [&](int dx, int dy) {
      x += dx, y += dy;
      path.push_back("1 " + std::to_string(x) + " " + std::to_string(y));
    };
    for (int i = 0; i < n; ++i) {
      if (!linesFirst) curve(), curve();
      line(5, 0), line(0, 5), line(5, 0);
      if (linesFirst) curve(), curve();
    }
    return path;
  };
  for (const bool linesFirst : {false, true}) {
    const std::string curves = "10 0 10 10 0 10 10 0 10 10 0 10 rrcurveto ", lines = "5 0 0 5 5 0 rlineto ";
    for (int n = 8; n <= 40; ++n) {
      SCOPED_TRACE(testing::Message() << n << (linesFirst ? " calls, lines first" : " calls, curves first"));
      std::string charstring = "0 0 rmoveto ";
      for (int i = 0; i < n; ++i) charstring += "-107 callsubr ";
      MiniCff mini;
      mini.charstrings = {Asm(charstring + "endchar")};
      mini.localSubrs = {Asm((linesFirst ? lines + curves : curves + lines) + "return")};
      auto r = ImportMini(mini);
      ASSERT_EQ(r.code, 0);
      EXPECT_EQ(Path(*r.Glyph(0)), calls(n, linesFirst));
    }
  }
}

// A glyph with a fractional point keeps the exact place of every point, in
// node order (a curve's end first): the whole-unit curves before and after
// the fractional one among them, the last one starting at the whole unit
// that two half steps add up to.
TEST(Type2Charstrings, ExactPointsHoldEveryPointOfAFractionalGlyph) {
  // Each glyph's exact points in node order (a curve's end, then its two
  // controls), in halves of a unit: the whole-unit points before the first
  // fraction are kept as well as those after it.
  struct Case {
    const char* charstring;
    std::vector<int32_t> halves;
  };
  const Case cases[] = {
      // The first fraction at a curve's end.
      {"0 0 rmoveto 10 0 10 10 0 10 rrcurveto 0.5 0 0 10 0 10 rrcurveto "
       "0.5 0 10 0 0 -10 rrcurveto -21 -30 rlineto endchar",
       {0, 0, 40, 40, 20, 0, 40, 20, 41, 80, 41, 40, 41, 60, 62, 60, 42, 80, 62, 80, 20, 0}},
      // The first fraction at a curve's first control, its end whole.
      {"0 0 rmoveto 10 0 10 10 0 10 rrcurveto 0 0.5 0 10 0 -0.5 rrcurveto -20 -30 rlineto endchar",
       {0, 0, 40, 40, 20, 0, 40, 20, 40, 60, 40, 41, 40, 61, 0, 0}},
      // The first fraction at the first point, then whole steps from it.
      {"0.5 0 rmoveto 10 0 rlineto 10 10 10 10 vhcurveto endchar", {1, 0, 21, 0, 61, 40, 21, 20, 41, 40}},
      // Two half steps that add up to a whole unit, then whole lines from it.
      {"0 0 rmoveto 0.5 0 rlineto 0.5 0 rlineto 10 0 rlineto 5 hlineto endchar", {0, 0, 1, 0, 2, 0, 22, 0, 32, 0}},
      // A second contour, its move and line whole, after a fraction.
      {"0 0 rmoveto 0.5 0 rlineto 9.5 0 rlineto 10 10 rmoveto 5 hlineto endchar", {0, 0, 1, 0, 20, 0, 40, 20, 50, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charstring);
    MiniCff mini;
    mini.charstrings = {Asm(c.charstring)};
    auto r = ImportMini(mini);
    ASSERT_EQ(r.code, 0);
    const GLYPH* g = r.Glyph(0);
    int points = 0;
    for (int i = 0; i < g->nodeCount; ++i) points += g->GetNode(i)->PointCount();
    ASSERT_EQ(size_t(2 * points), c.halves.size());
    const int32_t* exact = g->ExactPoints();
    ASSERT_NE(exact, nullptr);
    for (size_t i = 0; i < c.halves.size(); ++i) EXPECT_EQ(exact[i], c.halves[i] * 32768) << i;
  }
  // A fraction an operator gives (a quarter, which rounds to the integer
  // the division gives) moves the curve as one read would.
  MiniCff divided;
  divided.charstrings = {Asm("0 0 rmoveto 1 4 div 0 0 10 0 10 rrcurveto endchar")};
  auto d = ImportMini(divided);
  ASSERT_EQ(d.code, 0);
  const int32_t* quarter = d.Glyph(0)->ExactPoints();
  ASSERT_NE(quarter, nullptr);
  EXPECT_EQ(std::vector<int32_t>(quarter, quarter + 8),
            (std::vector<int32_t>{0, 0, 16384, 20 * 65536, 16384, 0, 16384, 10 * 65536}));
  // Half a 16.16 step from the origin (a fraction only arithmetic gives)
  // keeps the step, rounded away from zero on either side.
  for (const int sign : {1, -1}) {
    SCOPED_TRACE(sign);
    MiniCff half;
    half.charstrings = {Asm("0 0 rmoveto " + std::to_string(sign) + " 256 div 512 div 0 rlineto endchar")};
    auto h = ImportMini(half);
    ASSERT_EQ(h.code, 0);
    const int32_t* step = h.Glyph(0)->ExactPoints();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(std::vector<int32_t>(step, step + 4), (std::vector<int32_t>{0, 0, sign, 0}));
  }
  // A glyph of whole units keeps none.
  MiniCff whole;
  whole.charstrings = {Asm("0 0 rmoveto 10 0 10 10 0 10 rrcurveto -20 -20 rlineto endchar")};
  auto r = ImportMini(whole);
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.Glyph(0)->ExactPoints(), nullptr);
}

// Blend: per-master deltas become per-master values.
TEST(Type2Charstrings, BlendGivesEachMasterItsValue) {
  CFF_READER reader;
  reader.masters = 2;
  GLYPH g(2);
  const Bytes cs = Asm("10 5 1 blend 0 rmoveto endchar");
  ASSERT_EQ(reader.RunCharstring(&g, cs.data(), uint32_t(cs.size())), 0);
  EXPECT_EQ(Path(g, 0), std::vector<std::string>{"17 10 0"});
  EXPECT_EQ(Path(g, 1), std::vector<std::string>{"17 15 0"});
}

// Each glyph a reader runs starts at the origin in every master, wherever
// the one before it ended (in its masters or in all of them).
TEST(Type2Charstrings, EachGlyphStartsAtTheOriginOfEveryMaster) {
  CFF_READER reader;
  reader.masters = 2;
  const Bytes away = Asm("10 5 1 blend 7 3 1 blend rmoveto endchar");
  const Bytes back = Asm("0 5 rmoveto endchar");
  // The first glyph of the font's two layers, or of one layer (every
  // master's entries kept).
  for (const int layers : {2, 1}) {
    SCOPED_TRACE(layers);
    GLYPH first(layers), second(2);
    ASSERT_EQ(reader.RunCharstring(&first, away.data(), uint32_t(away.size())), 0);
    EXPECT_EQ(Path(first, 0), std::vector<std::string>{"17 10 7"});
    ASSERT_EQ(reader.RunCharstring(&second, back.data(), uint32_t(back.size())), 0);
    EXPECT_EQ(Path(second, 0), std::vector<std::string>{"17 0 5"});
    EXPECT_EQ(Path(second, 1), std::vector<std::string>{"17 0 5"});
  }
}

// A glyph of two masters keeps each master's value through the stack
// operators, and an accent's offset for the layers past them is master 0's.
TEST(Type2Charstrings, TwoMastersThroughRollAndAccents) {
  CFF_READER reader;
  reader.masters = 2;
  GLYPH g(2);
  g.hints = new GLYPHHINTS(2);
  // roll 2 1 moves the blended (10 | 15) under the 20: rlineto dx 20, dy 10 | 15.
  const Bytes cs = Asm("0 0 rmoveto 10 5 1 blend 20 2 1 roll rlineto 0 10 hstem 3 10 1 blend 20 65 194 endchar");
  ASSERT_EQ(reader.RunCharstring(&g, cs.data(), uint32_t(cs.size())), 0);
  EXPECT_EQ(Path(g, 0), (std::vector<std::string>{"17 0 0", "1 20 10"}));
  EXPECT_EQ(Path(g, 1), (std::vector<std::string>{"17 0 0", "1 20 15"}));
  ASSERT_EQ(g.hints->HintCount(1), 1);
  ASSERT_TRUE(g.components);
  ASSERT_EQ(g.components->count, 2);
  const SEACDATA& accent = g.components->data[1];
  EXPECT_EQ(accent.shift[0], PackShortPoint(3, 20));
  EXPECT_EQ(accent.shift[1], PackShortPoint(13, 20));
  for (int m = 2; m < 16; ++m) EXPECT_EQ(accent.shift[m], PackShortPoint(3, 20)) << m;
}

// Subroutines nested as deep as the format allows (ten levels), local and
// global in turn: each caller goes on where it called once its callee
// returns, and an endchar at any depth ends the glyph there. One level
// more fails; each glyph read after one that ended deep down has all ten
// levels again.
TEST(Type2Charstrings, NestedSubroutinesGoOnInTheirCallers) {
  // Subroutine i (the same in both INDEXes) draws a line along x of i + 2,
  // calls i + 1 (local from even levels, global from odd ones), then draws
  // one along y of i + 2. Past the chain's length, a line of 100 and `end`.
  auto chain = [](int length, const std::string& end) {
    std::vector<Bytes> subrs;
    for (int i = 0; i < length; ++i) {
      const std::string call = std::to_string(i + 1 - 107) + (i % 2 == 0 ? " callsubr " : " callgsubr ");
      subrs.push_back(Asm(i + 1 < length
                              ? std::to_string(i + 2) + " hlineto " + call + std::to_string(i + 2) + " vlineto return"
                              : "100 hlineto " + end));
    }
    return subrs;
  };
  // The outline of "0 0 rmoveto -107 callsubr 1 hlineto endchar" through a
  // chain whose last subroutine returns (or ends the glyph).
  auto path = [](int length, bool returns) {
    std::vector<std::string> out = {"17 0 0"};
    int x = 0, y = 0;
    for (int i = 0; i + 1 < length; ++i) out.push_back("1 " + std::to_string(x += i + 2) + " 0");
    out.push_back("1 " + std::to_string(x += 100) + " 0");
    if (!returns) return out;
    for (int i = length - 2; i >= 0; --i) out.push_back("1 " + std::to_string(x) + " " + std::to_string(y += i + 2));
    out.push_back("1 " + std::to_string(x + 1) + " " + std::to_string(y));
    return out;
  };
  const Bytes glyph = Asm("0 0 rmoveto -107 callsubr 1 hlineto endchar");
  const struct {
    const char* what;
    int length;
    const char* end;
    int glyphs;
    int code;
  } cases[] = {
      {"one level", 1, "return", 1, 0},
      {"ten levels", 10, "return", 1, 0},
      {"endchar ten levels down", 10, "endchar", 1, 0},
      {"endchar ten levels down, then the next glyph", 10, "endchar", 3, 0},
      {"eleven levels", 11, "return", 1, kT2TooDeep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool returns = std::string(c.end) == "return";
    MiniCff mini;
    mini.localSubrs = mini.globalSubrs = chain(c.length, c.end);
    mini.charstrings.assign(size_t(c.glyphs), glyph);
    auto r = ImportMini(mini);
    ASSERT_EQ(r.code, c.code);
    if (c.code != 0) continue;
    for (int i = 0; i < c.glyphs; ++i) EXPECT_EQ(Path(*r.Glyph(i)), path(c.length, returns)) << "glyph " << i;
  }
}

// Damaged charstrings and tables end the import with a code, never with a
// read outside the table.
TEST(Type2Charstrings, DamagedDataFailsWithItsCode) {
  std::string many;
  for (int i = 0; i < 49; ++i) many += "1 ";
  // n two-byte operands, of both signs.
  auto wide = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += i % 2 ? "-1000 " : "500 ";
    return text;
  };
  // Three levels of twenty calls to 48 numbers and a move: more bytes than
  // a glyph may run (8,000 x 50), nearly all of them numbers.
  auto twenty = [](const std::string& what) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += what;
    return text;
  };
  const std::vector<std::string> fanOut = {twenty("-106 callsubr ") + "return", twenty("-105 callsubr ") + "return",
                                           twenty("-104 callsubr ") + "return",
                                           twenty("1 1 ") + "1 1 1 1 1 1 1 1 rmoveto return"};
  // A glyph of 400,000 operators and operands (all a glyph may run), or one
  // more: 17,391 calls of four lines there and back (23 each with the call),
  // between a move and endchar, and a last line of 3 or 4.
  auto lines = [](const std::string& d) {
    std::string text;
    for (int i = 0; i < 4; ++i) text += d + " -" + d + " -" + d + " " + d + " rlineto ";
    return text + "return";
  };
  auto budget = [](const std::string& d, bool oneMore) {
    std::string text = "0 0 rmoveto ";
    for (int i = 0; i < 17391; ++i) text += "-107 callsubr ";
    return text + d + " -" + d + (oneMore ? " " + d : "") + " rlineto endchar";
  };
  const struct {
    const char* what;
    std::string charstring;
    std::vector<std::string> localSubrs;
    int code;
  } cases[] = {
      {"no endchar", "0 0 rmoveto", {}, kCffEnd},
      {"a cut-off number", "0 0 rmoveto 0x1C 0x03", {}, kCffEnd},
      {"a cut-off two-byte number", "0 0 rmoveto 0xF7", {}, kCffEnd},
      {"a cut-off two-byte number after others", "0 0 rmoveto 1 1000 2 0xFB", {}, kCffEnd},
      {"a cut-off hint mask",
       "0 10 hstemhm 0 0 rmoveto 20 5 20 5 20 5 20 5 20 5 20 5 20 5 20 5 hintmask 0xFF",
       {},
       kCffEnd},
      {"a cut-off counter mask",
       "0 10 hstemhm 0 0 rmoveto 20 5 20 5 20 5 20 5 20 5 20 5 20 5 20 5 cntrmask 0xFF",
       {},
       kCffEnd},
      {"a hint mask cut off in a subroutine",
       "0 10 hstemhm 0 0 rmoveto -107 callsubr endchar",
       {"20 5 20 5 20 5 20 5 20 5 20 5 20 5 20 5 hintmask 0xFF"},
       kCffEnd},
      {"49 operands", many + "rmoveto endchar", {}, kT2Overflow},
      {"48 operands fill the stack", many.substr(2) + "rlineto endchar", {}, 0},
      {"a wide 48th operand, then one more", many.substr(4) + "0x1C 0x03 0xE8 1 rlineto endchar", {}, kT2Overflow},
      {"48 two-byte operands fill the stack", wide(48) + "rlineto endchar", {}, 0},
      {"49 two-byte operands", wide(49) + "rlineto endchar", {}, kT2Overflow},
      {"a two-byte operand on a full stack", many.substr(2) + "1000 rlineto endchar", {}, kT2Overflow},
      {"48 operands of a subroutine, then one more",
       "-107 callsubr 1 rlineto endchar",
       {many.substr(2) + "return"},
       kT2Overflow},
      {"flex below the stack", "1 2 3 flex endchar", {}, kT2Underflow},
      {"rmoveto below the stack", "1 rmoveto endchar", {}, kT2Underflow},
      {"biased index equal to the count", "-106 callsubr endchar", {"return"}, kT2BadSubroutine},
      {"no local subroutines", "0 callsubr endchar", {}, kT2BadSubroutine},
      {"a subroutine calling itself", "-107 callsubr endchar", {"-107 callsubr return"}, kT2TooDeep},
      {"more bytes than a glyph may run", "0 0 rmoveto -107 callsubr endchar", fanOut, kT2TooDeep},
      {"all a glyph may run, one-byte operands", budget("100", false), {lines("100")}, 0},
      {"one more than a glyph may run, one-byte operands", budget("100", true), {lines("100")}, kT2TooDeep},
      {"all a glyph may run, two-byte operands", budget("1000", false), {lines("1000")}, 0},
      {"one more than a glyph may run, two-byte operands", budget("1000", true), {lines("1000")}, kT2TooDeep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MiniCff mini;
    mini.charstrings = {Asm(c.charstring)};
    for (const auto& s : c.localSubrs) mini.localSubrs.push_back(Asm(s));
    EXPECT_EQ(ImportMini(mini).code, c.code);
  }
}

// An operand cut off by the end of a charstring held in a block of just
// its size is the end of the data, and nothing past the block is read (the
// test build's address checks see any byte that is).
TEST(Type2Charstrings, CutOffOperandsAreReadNoFurtherThanTheirEnd) {
  for (const char* text : {"0 0 rmoveto 0x1C", "0 0 rmoveto 0x1C 0x03", "0 0 rmoveto 0xFF 0x00 0x01 0x00",
                           "0 0 rmoveto 0xF7", "0 0 rmoveto 1 2 0xFB", "0 0 rmoveto 0x0C"}) {
    SCOPED_TRACE(text);
    const Bytes bytes = Asm(text);
    auto block = std::make_unique<uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), block.get());
    CFF_READER reader;
    GLYPH g(1);
    EXPECT_EQ(reader.RunCharstring(&g, block.get(), uint32_t(bytes.size())), kCffEnd);
  }
}

TEST(CffImport, DamagedTablesFailWithTheirCode) {
  const Bytes good = MiniCff().Build();
  {
    // An INDEX offset that runs backwards (the Name INDEX's last offset).
    Bytes b = good;
    b[4 + 3 + 4 + 3] = 0;
    CFF_READER reader;
    FONT font(1);
    EXPECT_EQ(reader.ImportCFFBytes(b.data(), uint32_t(b.size()), &font, nullptr), kCffBadIndex);
  }
  {
    // A table cut inside the CharStrings INDEX.
    CFF_READER reader;
    FONT font(1);
    EXPECT_LT(reader.ImportCFFBytes(good.data(), uint32_t(good.size() - 8), &font, nullptr), 0);
  }
  // A charset range past the glyph count stops at the last glyph; one cut
  // off is an error.
  MiniCff ranged;
  ranged.charstrings = {Asm("endchar"), Asm("endchar")};
  ranged.charset = {1, 0, 34, 200};  // format 1: SID 34 and 200 more
  auto r = ImportMini(ranged);
  ASSERT_EQ(r.code, 0);
  EXPECT_STREQ(r.Glyph(1)->name, "A");
  ranged.charset = {1, 0};
  EXPECT_EQ(ImportMini(ranged).code, kCffBadIndex);
  // FDSelect naming an FD the FDArray lacks.
  MiniCff cid;
  cid.fdSelect = {3, 0, 1, 0, 0, 1, 0, 1};  // one range: glyphs 0.. with FD 1
  EXPECT_EQ(ImportMini(cid).code, kCffBadIndex);
  cid.fdSelect = {3, 0, 1, 0, 0, 0, 0, 1};
  auto ok = ImportMini(cid);
  EXPECT_EQ(ok.code, 0);
  EXPECT_STREQ(ok.Glyph(0)->name, ".notdef");
}

// Glyph names from the String INDEX: a string ends at its first zero byte
// and loses the control characters that trail it; a name longer than a
// short string holds, one next to it and a standard one read as they are;
// an empty string or a SID past the index gives the glyph a made name.
TEST(CffImport, CharsetNamesComeFromTheStringIndex) {
  auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  MiniCff mini;
  mini.strings = {text("a.long.glyph.name.past.sixteen"), text("b\r\n"), text(std::string("c.cut\0rest", 10)), text(""),
                  text("d")};
  const uint16_t sids[] = {391, 392, 393, 34, 394, 395, 396};
  mini.charset = {0};
  for (uint16_t sid : sids) mini.charset.insert(mini.charset.end(), {uint8_t(sid >> 8), uint8_t(sid)});
  mini.charstrings.assign(std::size(sids) + 1, Asm("endchar"));
  const CffResult r = ImportMini(mini);
  ASSERT_EQ(r.code, 0);
  char made[64];
  const std::string expected[] = {".notdef", "a.long.glyph.name.past.sixteen", "b", "c.cut", "A", "", "d", ""};
  for (size_t i = 0; i < std::size(expected); ++i) {
    std::string want = expected[i];
    if (want.empty()) {
      r.font->FormatNewGlyphName(int(i), made, false);
      want = made;
    }
    ASSERT_NE(r.Glyph(int(i)), nullptr);
    EXPECT_STREQ(r.Glyph(int(i))->name, want.c_str()) << i;
  }
}

}  // namespace
}  // namespace vx

// An INDEX of three items read with every offset size: the offsets come
// back counting from the table's start, and an offset below 1, one that
// falls back, or one past the data makes the INDEX bad, wherever it is.
TEST(CffImport, IndexOffsetsAreCheckedWithEverySize) {
  struct Case {
    const char* what;
    std::vector<uint32_t> offsets;
    bool good;
  };
  const Case cases[] = {
      {"rising", {1, 2, 4, 7}, true},
      {"empty items", {1, 1, 1, 7}, true},
      {"first below 1", {0, 2, 4, 7}, false},
      {"middle falls back", {1, 4, 3, 7}, false},
      {"last falls back", {1, 2, 4, 3}, false},
      {"last past the data", {1, 2, 4, 8}, false},
      {"middle past the data", {1, 9, 4, 7}, false},
      {"huge", {1, 2, 0xFFFFFFFFu, 7}, false},
  };
  for (int offSize = 1; offSize <= 4; ++offSize)
    for (const Case& c : cases) {
      if (offSize < 4 && c.offsets[2] > 0xFFFFFFu) continue;
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(offSize));
      std::vector<uint8_t> b = {0xEE, 0, 3, uint8_t(offSize)};  // one byte before the INDEX
      for (uint32_t o : c.offsets)
        for (int k = offSize - 1; k >= 0; --k) b.push_back(uint8_t(o >> (8 * k)));
      const size_t data = b.size();
      for (int i = 0; i < 6; ++i) b.push_back(uint8_t('a' + i));
      vx::CFF_INDEX index;
      uint32_t pos = 1;
      int error = 0;
      ASSERT_EQ(index.Read(b.data(), uint32_t(b.size()), pos, error), c.good);
      if (!c.good) {
        EXPECT_EQ(error, vx::kCffBadIndex);
        EXPECT_EQ(index.count, 0);
        EXPECT_TRUE(index.offsets.empty());
        continue;
      }
      ASSERT_EQ(index.count, 3);
      ASSERT_EQ(index.offsets.size(), 4u);
      for (size_t i = 0; i < 4; ++i) EXPECT_EQ(index.offsets[i], data - 1 + c.offsets[i]);
      EXPECT_EQ(pos, b.size());
    }
}
