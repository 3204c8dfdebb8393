// Free Type 1 families converted to .pfb by the open and generate
// procedures, without metrics files beside them: t1disasm reads source and
// result, and every glyph keeps its hint sets (the alternatives of hint
// replacement included) and the font the values of its dictionaries.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "framework/settings/options.h"
#include "framework/settings/shared_files.h"
#include "model/encoding/encoding.h"
#include "model/encoding/name_data.h"
#include "model/font/font.h"
#include "platform/data_dir.h"
#include "support/t1_disasm.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder, an emptied font list and its own options, with the name data and
// encodings loaded before any font is opened. TearDown undoes all of it, since these are shared by
// the whole process.
class Type1Conversion : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array. dir is set
    // after it succeeds, and stays empty otherwise, which TearDown checks before removing
    // anything.
    char pattern[] = "/tmp/vxt1convXXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir = pattern;
    ResetFontList();
    TheFontList().interactive = 0;
    LoadGlyphNameData(nullptr);
    ENCODINGLIBRARY::LoadFromFolders({(vx::ApplicationDataDir() / "Encoding").string()});
    // The fonts are hinted already; metrics files are not compared.
    options.T1Autohint = 0;
    options.T1PFM = 0;
    options.T1AFM = 0;
    // The previous pointer is kept so that TearDown can put it back before the options member goes
    // away with the fixture.
    saved = AfxGetOptions();
    AfxSetOptions(&options);
  }
  void TearDown() override {
    AfxSetOptions(saved);
    ResetFontList();
    FreeGlyphNameData();
    ENCODINGLIBRARY::Clear();
    RemovePrivateTempFolder();
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }

  // The font copied alone into the folder, opened and written as .pfb.
  bool Convert(const fs::path& source, fs::path* copy, fs::path* out) {
    *copy = dir / source.filename();
    *out = dir / "out.pfb";
    // Without this, a result left by the previous font could be read as this one's.
    fs::remove(*out);
    fs::copy_file(source, *copy, fs::copy_options::overwrite_existing);
    // Emptied for each font, so the fonts of a long run do not pile up and the current font comes
    // from this call's open.
    ResetFontList();
    TheFontList().interactive = 0;
    int index = -1;
    if (TheFontList().OpenFont(copy->c_str(), &index, -1) != 0) return false;
    FONT* font = TheFontList().GetCurrentFont();
    return font && TheFontList().GenerateFontFile(font, out->c_str(), 0, -1, 0) == 0;
  }

  fs::path dir;
  OPTIONS options;
  OPTIONS* saved = nullptr;
};

std::vector<fs::path> FontsIn(const char* folder, const char* extension) {
  std::vector<fs::path> out;
  // directory_iterator throws on a missing folder; an empty list lets the test skip instead.
  if (!fs::exists(folder)) return out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == extension) out.push_back(e.path());
  // Directory order is unspecified, so sorting keeps runs repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// Used for failure messages: each set is bracketed, and a hint at 0 of width 20 appears as its
// kind followed by 0,20.
std::string Text(const t1disasm::HintSets& sets) {
  std::ostringstream s;
  for (const auto& set : sets) {
    s << "[";
    for (const auto& [kind, pos, width] : set) s << " " << kind << pos << "," << width;
    s << " ]";
  }
  return s.str();
}

// Zone values as sorted pairs, stem arrays as sorted values without zeros
// and repeats: the writer may order them, but must keep each one.
std::string Canonical(const std::string& key, const std::string& value) {
  std::istringstream in(value);
  std::vector<long> v;
  for (std::string w; in >> w;) v.push_back(std::strtol(w.c_str(), nullptr, 10));
  // BlueScale also contains "Blue" but is a single number, not a list of zones.
  if (key.find("Blue") != std::string::npos && key != "BlueScale") {
    std::vector<std::pair<long, long>> pairs;
    // Bottom and top must stay together, so pairs are sorted, not single values: "700 715 -15 0"
    // becomes "-15 0 700 715 ".
    for (size_t i = 0; i + 1 < v.size(); i += 2) pairs.push_back({v[i], v[i + 1]});
    std::sort(pairs.begin(), pairs.end());
    std::ostringstream s;
    for (auto [a, b] : pairs) s << a << " " << b << " ";
    return s.str();
  }
  // unique drops only neighbouring repeats, so the sort has to come first: "50 0 30 50" becomes 0
  // 30 50 50, then 0 30 50, and ends as "30 50 ".
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  v.erase(std::remove(v.begin(), v.end(), 0L), v.end());
  std::ostringstream s;
  for (long x : v) s << x << " ";
  return s.str();
}

TEST_F(Type1Conversion, HintSetsAndDictionaryValuesSurvive) {
  std::vector<fs::path> fonts = FontsIn("/usr/share/fonts/type1/urw-base35", ".t1");
  for (const fs::path& p : FontsIn("/usr/share/texmf/fonts/type1/public/lm", ".pfb")) fonts.push_back(p);
  if (fonts.empty()) GTEST_SKIP() << "no free Type 1 fonts installed";
  for (const fs::path& source : fonts) {
    SCOPED_TRACE(source.string());
    fs::path copy, out;
    ASSERT_TRUE(Convert(source, &copy, &out));
    const t1disasm::Font a = t1disasm::Load(copy), b = t1disasm::Load(out);
    ASSERT_FALSE(b.charStrings.empty());
    int differing = 0;
    // The loop runs over the source's glyphs, so a glyph lost in conversion stops the test, while
    // one found only in the result goes unnoticed.
    for (const auto& [name, tokens] : a.charStrings) {
      const t1disasm::HintSets before = t1disasm::HintSetsOf(a, tokens);
      if (before.size() == 1 && before[0].empty()) continue;  // unhinted
      auto it = b.charStrings.find(name);
      ASSERT_NE(it, b.charStrings.end()) << name;
      const t1disasm::HintSets after = t1disasm::HintSetsOf(b, it->second);
      // The count goes on past three while the details stop there: with ten differing glyphs,
      // three are printed and the check after the loop reports 10.
      if (after != before && ++differing <= 3) ADD_FAILURE() << name << "\n " << Text(before) << "\n " << Text(after);
    }
    EXPECT_EQ(differing, 0);
    for (const char* key : {"UnderlinePosition", "UnderlineThickness", "ItalicAngle", "isFixedPitch", "BlueValues",
                            "OtherBlues", "BlueScale", "StdHW", "StdVW", "StemSnapH", "StemSnapV", "ForceBold"}) {
      const std::string va = t1disasm::Value(a, key), vb = t1disasm::Value(b, key);
      if (Canonical(key, va).empty() && key[0] == 'S') continue;  // an empty or zero stem entry
      // A key without a value in the source has nothing to survive, so one that the writer adds is
      // not reported.
      if (va.empty()) continue;
      // Compared as numbers, because the same value can be spelled in different ways, such as 0.04
      // and .04.
      if (std::string(key) == "BlueScale")
        EXPECT_DOUBLE_EQ(std::strtod(va.c_str(), nullptr), std::strtod(vb.c_str(), nullptr)) << key;
      else if (std::string(key) == "ItalicAngle")  // written to hundredths of a degree
        EXPECT_NEAR(std::strtod(va.c_str(), nullptr), std::strtod(vb.c_str(), nullptr), 0.005) << key;
      else if (std::string(key) == "isFixedPitch" || std::string(key) == "ForceBold")
        EXPECT_EQ(va, vb) << key;
      else
        EXPECT_EQ(Canonical(key, va), Canonical(key, vb)) << key << ": " << va << " -> " << vb;
    }
  }
}

}  // namespace
