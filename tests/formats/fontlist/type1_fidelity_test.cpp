// Type 1 fonts read and written again keep what they hold: the encoding as
// it was written (StandardEncoding or the same array), FontInfo and Private
// entries (none added, none dropped, numbers as precise as they were), the
// kerning of the AFM file beside the font, every point of every glyph (as
// FreeType loads them from both files), and the style that an OpenType
// output carries. URW base 35, TeX Gyre and Latin Modern fonts, with and
// without their metrics files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "model/encoding/name_data.h"
#include "model/font/font.h"
#include "platform/data_dir.h"
#include "support/file_contents.h"
#include "support/freetype_font.h"
#include "support/system_fonts.h"
#include "support/t1_disasm.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

const fs::path kTexGyre{"/usr/share/texmf/fonts/type1/public/tex-gyre"};
const fs::path kTexGyreAfm{"/usr/share/texmf/fonts/afm/public/tex-gyre"};
const fs::path kLatinModern{"/usr/share/texmf/fonts/type1/public/lm"};
const fs::path kLatinModernAfm{"/usr/share/texmf/fonts/afm/public/lm"};

class Type1Fidelity : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vxt1fidXXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir = pattern;
    ResetFontList();
    TheFontList().interactive = 0;
    LoadGlyphNameData(nullptr);
    ENCODINGLIBRARY::LoadFromFolders({(vx::ApplicationDataDir() / "Encoding").string()});
    // The fonts are hinted: the autohinter is not what is compared here.
    options.T1Autohint = 0;
    TheFontList().preferences = &options;
  }
  void TearDown() override {
    ResetFontList();
    FreeGlyphNameData();
    ENCODINGLIBRARY::Clear();
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }

  // Copies the font (and its AFM file when given) into a folder of its own,
  // opens it and writes it as `out`; the path of the copy.
  fs::path Convert(const fs::path& font, const fs::path& afm, const std::string& out) {
    const fs::path folder = dir / (font.stem().string() + (afm.empty() ? "-alone" : "-afm"));
    fs::create_directories(folder);
    const fs::path copy = folder / font.filename();
    fs::copy_file(font, copy, fs::copy_options::overwrite_existing);
    if (!afm.empty())
      fs::copy_file(afm, folder / (font.stem().string() + ".afm"), fs::copy_options::overwrite_existing);
    ResetFontList();
    TheFontList().interactive = 0;
    TheFontList().preferences = &options;
    int index = -1;
    EXPECT_EQ(TheFontList().OpenFont(copy.c_str(), &index, -1), 0);
    FONT* opened = TheFontList().GetCurrentFont();
    if (!opened) return {};
    EXPECT_EQ(TheFontList().GenerateFontFile(opened, (folder / out).c_str(), 0, -1, 0), 0);
    return copy;
  }

  fs::path dir;
  OPTIONS options;
};

// The explicit encoding of a disassembled font: code -> name.
std::map<int, std::string> EncodingArray(const std::string& text) {
  std::map<int, std::string> out;
  const std::string head = text.substr(0, text.find("eexec"));
  std::istringstream in(head);
  std::string word, code, name;
  while (in >> word) {
    if (word != "dup") continue;
    if (!(in >> code >> name)) break;
    // "dup 32/space put" and "dup 32 /space put" alike.
    const size_t slash = code.find('/');
    if (slash != std::string::npos) {
      name = code.substr(slash);
      code = code.substr(0, slash);
    }
    if (name.empty() || name[0] != '/') continue;
    char* end = nullptr;
    const long c = std::strtol(code.c_str(), &end, 10);
    if (end != code.c_str()) out[static_cast<int>(c)] = name.substr(1);
  }
  return out;
}

bool StandardEncoded(const std::string& text) {
  const std::string head = text.substr(0, text.find("eexec"));
  return head.find("/Encoding StandardEncoding def") != std::string::npos;
}

// Every glyph's points as FreeType loads them unscaled, by glyph name, and
// its advance. A curve whose control points lie on its ends is the line
// the reader makes of it: its control points are left out on both sides.
std::map<std::string, std::vector<long>> Points(const fs::path& file) {
  std::map<std::string, std::vector<long>> out;
  FreeTypeFont ft(file.string());
  if (!ft.ok()) return out;
  for (int g = 0; g < ft.GlyphCount(); ++g) {
    if (FT_Load_Glyph(ft.face(), g, FT_LOAD_NO_SCALE) != 0) continue;
    const FT_Outline& o = ft.face()->glyph->outline;
    std::vector<long>& p = out[ft.Name(g)];
    int start = 0;
    for (int c = 0; c < o.n_contours; ++c) {
      const int end = o.contours[c], n = end - start + 1;
      auto at = [&](int i) { return o.points[start + (i % n + n) % n]; };
      auto same = [](FT_Vector a, FT_Vector b) { return a.x == b.x && a.y == b.y; };
      for (int i = 0; i < n; ++i) {
        const bool on = (o.tags[start + i] & 1) != 0;
        if (!on) {
          // The first control point of a piece follows an on-curve point.
          const bool first = (o.tags[start + (i - 1 + n) % n] & 1) != 0;
          const FT_Vector p0 = first ? at(i - 1) : at(i - 2), p3 = first ? at(i + 2) : at(i + 1);
          const FT_Vector c1 = first ? at(i) : at(i - 1), c2 = first ? at(i + 1) : at(i);
          if (same(c1, p0) && same(c2, p3)) continue;
        }
        p.push_back(at(i).x);
        p.push_back(at(i).y);
      }
      p.push_back(-1000000);  // contour end
      start = end + 1;
    }
    p.push_back(ft.face()->glyph->metrics.horiAdvance);
  }
  return out;
}

// The KPX pairs and the header numbers of an AFM file.
std::map<std::string, double> AfmValues(const fs::path& file) {
  std::map<std::string, double> out;
  std::istringstream in(ReadAll(file));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "KPX") {
      std::string left, right;
      double v = 0;
      if (words >> left >> right >> v) out["KPX " + left + " " + right] = v;
    } else if (key == "CapHeight" || key == "XHeight" || key == "Ascender" || key == "Descender" ||
               key == "ItalicAngle") {
      double v = 0;
      if (words >> v) out[key] = v;
    }
  }
  return out;
}

struct Source {
  fs::path font, afm;
};

std::vector<fs::path> SortedFontFiles(const fs::path& folder, const char* extension) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == extension) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<Source> Sources() {
  std::vector<Source> out;
  for (const fs::path& p : SortedFontFiles(kUrwBase35, ".t1"))
    out.push_back({p, fs::path(p).replace_extension(".afm")});
  for (const char* name : {"qagb", "qplb", "qplri", "qcrr"})
    if (fs::exists(kTexGyre / (std::string(name) + ".pfb")))
      out.push_back({kTexGyre / (std::string(name) + ".pfb"), kTexGyreAfm / (std::string(name) + ".afm")});
  for (const char* name : {"lmri10", "lmr10", "lmb10"})
    if (fs::exists(kLatinModern / (std::string(name) + ".pfb")))
      out.push_back({kLatinModern / (std::string(name) + ".pfb"), kLatinModernAfm / (std::string(name) + ".afm")});
  return out;
}

// Dictionary entries compared between the font read and the font written:
// present in both or in neither, with the same value.
const char* const kKeys[] = {"FSType",     "ascent",     "ItalicAngle", "StrokeWidth", "isFixedPitch",
                             "BlueValues", "OtherBlues", "BlueScale",   "BlueShift",   "BlueFuzz",
                             "StdHW",      "StdVW",      "StemSnapH",   "StemSnapV",   "ForceBold"};

std::string Normalised(const std::string& key, std::string v) {
  // Numbers compare as numbers (0.0 and 0, 0.039625 and 3.9625e-02).
  char* end = nullptr;
  const double d = std::strtod(v.c_str(), &end);
  if (!v.empty() && end && *end == 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", d);
    return buffer;
  }
  // The writer sorts the zones of BlueValues; the order carries no meaning.
  if (key == "BlueValues" || key == "OtherBlues") {
    std::istringstream in(v);
    std::vector<std::pair<long, long>> zones;
    long a, b;
    while (in >> a >> b) zones.push_back({a, b});
    std::sort(zones.begin(), zones.end());
    std::string out;
    for (auto& z : zones) out += std::to_string(z.first) + " " + std::to_string(z.second) + " ";
    return out;
  }
  return v;
}

}  // namespace

TEST_F(Type1Fidelity, RoundTripsKeepEncodingDictionariesKerningAndPoints) {
  const std::vector<Source> sources = Sources();
  if (sources.empty()) GTEST_SKIP() << "no free Type 1 fonts installed";
  for (const Source& s : sources) {
    // The source as t1disasm and FreeType read it, once for both routes.
    const t1disasm::Font a = t1disasm::Load(s.font);
    const auto pa = Points(s.font);
    for (bool withAfm : {true, false}) {
      SCOPED_TRACE(s.font.string() + (withAfm ? " with its AFM" : " alone"));
      const fs::path copy = Convert(s.font, withAfm ? s.afm : fs::path(), "out.pfb");
      ASSERT_FALSE(copy.empty());
      const fs::path out = copy.parent_path() / "out.pfb";
      const t1disasm::Font b = t1disasm::Load(out);
      ASSERT_FALSE(b.charStrings.empty());

      // The encoding as it was written.
      EXPECT_EQ(StandardEncoded(a.text), StandardEncoded(b.text));
      if (!StandardEncoded(a.text)) {
        std::map<int, std::string> before = EncodingArray(a.text), after = EncodingArray(b.text);
        // Codes naming glyphs the font lacks draw nothing either way.
        std::erase_if(before, [&](const auto& e) { return !a.charStrings.count(e.second); });
        EXPECT_EQ(before, after);
      }

      // Dictionary entries: none added, none dropped, none changed.
      for (const char* key : kKeys) {
        const std::string va = t1disasm::Value(a, key), vb = t1disasm::Value(b, key);
        EXPECT_EQ(Normalised(key, va), Normalised(key, vb)) << key << ": " << va << " -> " << vb;
      }

      // Every point and advance where it was.
      const auto pb = Points(out);
      int moved = 0;
      for (const auto& [name, points] : pa) {
        auto it = pb.find(name);
        if (it == pb.end() || it->second != points)
          if (++moved <= 3) ADD_FAILURE() << "glyph " << name << " moved or is missing";
      }
      EXPECT_EQ(moved, 0);

      if (!withAfm || !fs::exists(s.afm)) continue;
      // Header numbers and kerning values as read, with the decimals they
      // had.
      const auto ka = AfmValues(s.afm), kb = AfmValues(copy.parent_path() / "out.afm");
      int changed = 0;
      for (const auto& [key, value] : ka) {
        // The angle is the AFM file's own (URW's round the font's -15.5 to
        // -15), with every digit it has: each file keeps its value.
        auto it = kb.find(key);
        if (value != 0 && (it == kb.end() || std::fabs(it->second - value) > 1e-6))
          if (++changed <= 3)
            ADD_FAILURE() << key << ": " << value << " -> "
                          << (it == kb.end() ? std::string("missing") : std::to_string(it->second));
      }
      EXPECT_EQ(changed, 0);
    }
  }
}

// The symbol font keeps its own encoding, whichever library encoding its
// names match.
TEST_F(Type1Fidelity, SymbolFontKeepsItsEncoding) {
  const fs::path symbol = kUrwBase35 / "StandardSymbolsPS.t1";
  if (!fs::exists(symbol)) GTEST_SKIP() << "no URW fonts";
  const fs::path copy = Convert(symbol, fs::path(), "out.pfb");
  ASSERT_FALSE(copy.empty());
  const t1disasm::Font a = t1disasm::Load(copy), b = t1disasm::Load(copy.parent_path() / "out.pfb");
  EXPECT_FALSE(StandardEncoded(b.text));
  EXPECT_EQ(EncodingArray(a.text), EncodingArray(b.text));
}

// A Type 1 font has no style entry: an OpenType font made of it takes bold
// and italic from its FontInfo (Weight, ItalicAngle, FullName against
// FamilyName), read back by FreeType and by fontTools.
TEST_F(Type1Fidelity, OpenTypeOutputCarriesTheStyle) {
  const struct {
    const char* face;
    const char* style;
    int fsSelection, macStyle;
  } cases[] = {{"C059-BdIta", "Bold Italic", 0x21, 3},
               {"NimbusSans-Bold", "Bold", 0x20, 1},
               {"NimbusRoman-Italic", "Italic", 0x01, 2},
               {"NimbusSans-Regular", "Regular", 0x40, 0}};
  if (!fs::exists(kUrwBase35 / "C059-BdIta.t1")) GTEST_SKIP() << "no URW fonts";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    const fs::path copy = Convert(kUrwBase35 / (std::string(c.face) + ".t1"), fs::path(), "out.otf");
    ASSERT_FALSE(copy.empty());
    const fs::path out = copy.parent_path() / "out.otf";
    FreeTypeFont ft(out.string());
    ASSERT_TRUE(ft.ok());
    EXPECT_STREQ(ft.face()->style_name, c.style);
    EXPECT_EQ((ft.face()->style_flags & FT_STYLE_FLAG_BOLD) != 0, (c.macStyle & 1) != 0);
    EXPECT_EQ((ft.face()->style_flags & FT_STYLE_FLAG_ITALIC) != 0, (c.macStyle & 2) != 0);
    const std::string tables =
        RunCapture({"/usr/bin/python3", "-c",
                    "import sys; from fontTools.ttLib import TTFont; f = TTFont(sys.argv[1]); "
                    "print(f['OS/2'].fsSelection & 0x61, f['head'].macStyle, f['name'].getDebugName(2))",
                    out.string()});
    EXPECT_EQ(tables, std::to_string(c.fsSelection) + " " + std::to_string(c.macStyle) + " " + c.style + "\n");
  }
}
