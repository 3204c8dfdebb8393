// The steps the open procedure applies to a Type 1 font after the import
// (feature file, boxes, vertical metrics, preferences, PANOSE) and what the
// generate procedure adds to a Type 1 file (glyph preparation, character
// set and terminal questions, italic angle, flex, trademark, glyph order,
// whose export options hold), and what a conversion of free fonts keeps.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"
#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/settings/shared_files.h"
#include "model/encoding/encoding.h"
#include "model/encoding/name_data.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/font_layout.h"
#include "platform/data_dir.h"
#include "support/file_contents.h"
#include "support/system_fonts.h"
#include "support/t1_disasm.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

class Type1OpenSteps : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kUrwBase35 / "NimbusSans-Regular.t1") || !fs::exists(kUrwBase35 / "NimbusMonoPS-Regular.t1"))
      GTEST_SKIP() << "no URW fonts";
    char pattern[] = "/tmp/vxt1stepsXXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir = pattern;
    ResetFontList();
    TheFontList().interactive = 0;
    LoadGlyphNameData(nullptr);
    // The PFM writer looks the font's encoding up in the library.
    ENCODINGLIBRARY::LoadFromFolders({(vx::ApplicationDataDir() / "Encoding").string()});
    TheFontList().preferences = &options;
  }
  void TearDown() override {
    OpenQuestions() = OPENQUESTIONS();
    ResetFontList();
    FreeGlyphNameData();
    ENCODINGLIBRARY::Clear();
    RemovePrivateTempFolder();
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }

  // Opens a URW font copied into its own folder, with a feature file when
  // one is given.
  FONT* Open(const char* face, const char* folder, const char* features = nullptr) {
    fs::create_directories(dir / folder);
    const fs::path font = dir / folder / (std::string(face) + ".t1");
    fs::copy_file(kUrwBase35 / (std::string(face) + ".t1"), font);
    fs::copy_file(kUrwBase35 / (std::string(face) + ".afm"), dir / folder / (std::string(face) + ".afm"));
    if (features) std::ofstream(dir / folder / (std::string(face) + ".fea")) << features;
    int index = -1;
    EXPECT_EQ(TheFontList().OpenFont(font.c_str(), &index, -1), 0);
    return TheFontList().GetCurrentFont();
  }

  fs::path dir;
  OPTIONS options;
};

uint32_t UnicodeOf(const FONT* font, const char* name) {
  const GLYPH* g = font->GetGlyphByName(name);
  return g ? g->GetUnicode(0) : 0;
}

bool Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The cleartext and charstrings of a Type 1 file as t1disasm shows them.
// The text goes into `folder` (by default beside the file): never beside a
// system font, which parallel tests share and which may not be writable.
std::string Disassemble(const fs::path& file, const fs::path& folder = {}) {
  const fs::path out = (folder.empty() ? file.parent_path() : folder) / (file.filename().string() + ".txt");
  if (!Run({"/usr/bin/t1disasm", file.string(), out.string()})) return "";
  return ReadAll(out);
}

// NimbusSans with one glyph's charstring replaced, as text after hsbw.
bool MakeEditedFont(const fs::path& folder, const std::string& glyph, const std::string& body) {
  fs::create_directories(folder);
  std::string text = Disassemble(kUrwBase35 / "NimbusSans-Regular.t1", folder);
  const size_t start = text.find("/" + glyph + " {");
  const size_t end = text.find("}ND", start);
  if (start == std::string::npos || end == std::string::npos) return false;
  text.replace(start, end - start, "/" + glyph + " {\n" + body + "\n\t");
  std::ofstream(folder / "edited.txt") << text;
  fs::copy_file(kUrwBase35 / "NimbusSans-Regular.afm", folder / "NimbusSans-Regular.afm");
  return Run({"/usr/bin/t1asm", "-a", (folder / "edited.txt").string(), (folder / "NimbusSans-Regular.t1").string()});
}

// NimbusSans without its space glyph.
bool MakeFontWithoutSpace(const fs::path& folder) {
  fs::create_directories(folder);
  std::string text = Disassemble(kUrwBase35 / "NimbusSans-Regular.t1", folder);
  const size_t start = text.find("/space {");
  const size_t end = text.find("}ND", start);
  if (start == std::string::npos || end == std::string::npos) return false;
  text.erase(start, end + 3 - start);
  std::ofstream(folder / "nospace.txt") << text;
  return Run({"/usr/bin/t1asm", "-a", (folder / "nospace.txt").string(), (folder / "NimbusSans-Regular.t1").string()});
}

// Aacute as an accented composite (seac of A and acute), as older Type 1
// fonts have them; the URW fonts carry outlines.
bool MakeSeacFont(const fs::path& folder) {
  return MakeEditedFont(folder, "Aacute", "17 667 hsbw 0 167 195 65 194 seac");
}

// The period drawn with a flex curve; no URW font uses flex.
bool MakeFlexFont(const fs::path& folder) {
  return MakeEditedFont(folder, "period",
                        "0 278 hsbw 100 0 rmoveto 100 0 rlineto 0 100 rlineto 1 callsubr "
                        "-50 2 rmoveto 2 callsubr 30 -2 rmoveto 2 callsubr -15 2 rmoveto 2 callsubr "
                        "-15 0 rmoveto 2 callsubr -15 0 rmoveto 2 callsubr -15 -2 rmoveto 2 callsubr "
                        "-20 0 rmoveto 2 callsubr 50 100 100 0 callsubr closepath endchar");
}

}  // namespace

TEST_F(Type1OpenSteps, OpeningCompletesTheFont) {
  FONT* font = Open("NimbusSans-Regular", "sans", "feature liga {\n  sub f i by fi;\n} liga;\n");
  ASSERT_NE(font, nullptr);
  // The feature file beside the font.
  EXPECT_GE(FontFindFeature(font, "liga"), 0);
  // Boxes from the glyphs, and the Windows and hhea values from the box.
  const MASTERBBOX& box = font->masters.masters[0].bbox;
  EXPECT_GT(box.yMax, 700);
  EXPECT_LT(box.yMin, -150);
  EXPECT_LT(box.xMin, box.xMax);
  const TTINFO& tt = font->ttInfo;
  EXPECT_EQ(tt.os2_us_win_ascent, box.yMax);
  EXPECT_EQ(tt.os2_us_win_descent, -box.yMin);
  EXPECT_EQ(tt.hhea_ascender, box.yMax);
  EXPECT_EQ(tt.hhea_descender, box.yMin);
  EXPECT_EQ(tt.hhea_line_gap, 0);
  EXPECT_EQ(tt.os2_y_strikeout_position, 250);
  // PANOSE from the glyphs: Latin text, proportional.
  EXPECT_EQ(font->info.panose[0], 2);
  EXPECT_EQ(font->info.panose[2], 5);  // book weight
  EXPECT_NE(font->info.panose[3], 9);
  EXPECT_EQ(font->info.panose[7], 2);  // upright
  // Unicode values from the glyph names (T1Unicode is on by default).
  EXPECT_EQ(UnicodeOf(font, "A"), 0x41u);
  EXPECT_EQ(UnicodeOf(font, "fi"), 0xFB01u);
  EXPECT_FALSE(font->modified);

  // A monospaced font gets the PANOSE proportion "monospaced".
  FONT* mono = Open("NimbusMonoPS-Regular", "mono");
  ASSERT_NE(mono, nullptr);
  EXPECT_TRUE(mono->info.is_fixed_pitch);
  EXPECT_EQ(mono->info.panose[3], 9);
  // No feature file, no layout data.
  EXPECT_LT(FontFindFeature(mono, "liga"), 0);
}

TEST_F(Type1OpenSteps, PreferencesDecideUnicodeFeaturesAndComponents) {
  struct {
    const char* folder;
    int unicode, features;
  } cases[] = {
      {"plain", 0, 0},
      {"unicode", 1, 0},
      {"features", 1, 1},
  };
  for (const auto& c : cases) {
    options.T1Unicode = c.unicode;
    options.OTGenerate = c.features;
    FONT* font = Open("NimbusSans-Regular", c.folder);
    ASSERT_NE(font, nullptr) << c.folder;
    if (c.unicode)
      EXPECT_EQ(UnicodeOf(font, "fi"), 0xFB01u) << c.folder;
    else
      EXPECT_NE(UnicodeOf(font, "fi"), 0xFB01u) << c.folder;
    EXPECT_EQ(FontFindFeature(font, "liga") >= 0, c.features != 0) << c.folder;
  }
}

TEST_F(Type1OpenSteps, DecomposePreferenceTurnsComponentsIntoOutlines) {
  for (int decompose : {0, 1}) {
    options.T1Decompose = decompose;
    const fs::path folder = dir / (decompose ? "decomposed" : "composite");
    ASSERT_TRUE(MakeSeacFont(folder));
    int index = -1;
    ASSERT_EQ(TheFontList().OpenFont((folder / "NimbusSans-Regular.t1").c_str(), &index, -1), 0);
    const FONT* font = TheFontList().GetCurrentFont();
    const GLYPH* aacute = font->GetGlyphByName("Aacute");
    ASSERT_NE(aacute, nullptr);
    const bool composite = aacute->components && aacute->components->count == 2;
    EXPECT_EQ(composite, decompose == 0);
    EXPECT_EQ(aacute->nodeCount > 0, decompose != 0);
  }
}

TEST_F(Type1OpenSteps, GeneratingAppliesFontAndPreferenceFlags) {
  ASSERT_TRUE(MakeFlexFont(dir / "source"));
  int index = -1;
  ASSERT_EQ(TheFontList().OpenFont((dir / "source" / "NimbusSans-Regular.t1").c_str(), &index, -1), 0);
  FONT* font = TheFontList().GetCurrentFont();
  ASSERT_NE(font, nullptr);
  // Flex hints read are remembered for generation.
  EXPECT_NE(font->info.export_flag, 0u);
  StrAssign(&font->info.copyright, "Copyright of the test");
  StrAssign(&font->info.trademark, "Trademark of the test");
  font->info.font_style |= 0x01;
  font->info.italic_angle = 0;
  const fs::path plain = dir / "plain.pfa";
  ASSERT_EQ(TheFontList().GenerateFontFile(font, plain.c_str(), 0, -1, 0), 0);
  const std::string text = Disassemble(plain);
  ASSERT_FALSE(text.empty());
  // An italic font without an angle leans by -12 in the written files
  // (the font and its AFM alike) while the font keeps its own angle.
  EXPECT_NE(text.find("/ItalicAngle -12"), std::string::npos);
  EXPECT_EQ(font->info.italic_angle, 0.0);
  {
    ASSERT_TRUE(fs::exists(dir / "plain.afm")) << "no AFM beside the generated font";
    const std::string afmText = ReadAll(dir / "plain.afm");
    EXPECT_NE(afmText.find("ItalicAngle -12"), std::string::npos) << afmText.substr(0, 400);
  }
  EXPECT_NE(text.find("/Copyright (Copyright of the test)"), std::string::npos);
  // The flex curve is written as flex again.
  EXPECT_NE(text.find("1 callsubr"), std::string::npos);

  options.T1UseTrademarkName = 1;
  options.T1ExportEncoding = 1;
  font->info.font_style &= uint16_t(~0x01);
  font->info.export_flag = 0;
  const fs::path named = dir / "named.pfa";
  ASSERT_EQ(TheFontList().GenerateFontFile(font, named.c_str(), 0, -1, 0), 0);
  const std::string other = Disassemble(named);
  EXPECT_NE(other.find("/Copyright (Trademark of the test)"), std::string::npos);
  EXPECT_EQ(other.find("/ItalicAngle -12"), std::string::npos);
  EXPECT_EQ(other.find("1 callsubr"), std::string::npos);
  // The glyphs in encoding order: .notdef, then space (32) before A (65),
  // and the unencoded Amacron left out.
  const size_t notdef = other.find("/.notdef "), space = other.find("/space "), a = other.find("/A ");
  ASSERT_NE(notdef, std::string::npos);
  ASSERT_NE(space, std::string::npos);
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(notdef, space);
  EXPECT_LT(space, a);
  EXPECT_NE(text.find("/Amacron "), std::string::npos);
  EXPECT_EQ(other.find("/Amacron "), std::string::npos);
}

TEST_F(Type1OpenSteps, OwnExportOptionsHoldOnlyWhenMeantForType1) {
  FONT* font = Open("NimbusSans-Regular", "source");
  ASSERT_NE(font, nullptr);
  delete font->exportOptions;
  font->exportOptions = new EXPORTOPTIONS();
  font->exportOptions->T1AFM = 0;
  font->exportOptions->T1PFM = 0;
  options.T1AFM = 1;
  options.T1PFM = 1;
  struct {
    const char* folder;
    uint16_t exportFlags;
    bool afm;
  } cases[] = {{"own", 2, false}, {"sfntonly", 1, true}, {"none", 0, true}};
  for (const auto& c : cases) {
    font->exportFlags = c.exportFlags;
    fs::create_directories(dir / c.folder);
    ASSERT_EQ(TheFontList().GenerateFontFile(font, (dir / c.folder / "out.pfb").c_str(), 0, -1, 0), 0) << c.folder;
    EXPECT_EQ(fs::exists(dir / c.folder / "out.afm"), c.afm) << c.folder;
    EXPECT_EQ(fs::exists(dir / c.folder / "out.pfm"), c.afm) << c.folder;
  }
}

TEST_F(Type1OpenSteps, GeneratingPreparesTheGlyphs) {
  // GenerateSpace: -1 no settings store (on by default), else its value.
  struct {
    const char* folder;
    int generateSpace;
    int autohint;
    bool space;
  } cases[] = {
      {"default", -1, 0, true},
      {"nospace", 0, 1, false},
      {"space", 1, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    std::unique_ptr<CProfileStore> store;
    if (c.generateSpace >= 0) {
      store = std::make_unique<CProfileStore>(dir / (std::string(c.folder) + ".plist"));
      store->WriteInt("Options", "GenerateSpace", c.generateSpace);
    }
    options.T1Autohint = c.autohint;
    ASSERT_TRUE(MakeFontWithoutSpace(dir / c.folder));
    int index = -1;
    ASSERT_EQ(TheFontList().OpenFont((dir / c.folder / "NimbusSans-Regular.t1").c_str(), &index, -1), 0);
    FONT* font = TheFontList().GetCurrentFont();
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->GetGlyphByName("space"), nullptr);
    font->info.blue_values_num = 0;
    const int count = font->GlyphCount();
    // As read, the font is written with the glyphs it had, whatever the
    // setting; a font that was not read from a Type 1 file gets the space
    // the setting asks for.
    for (const bool read : {true, false}) {
      if (!read) font->type1Kept = TYPE1KEPT();
      const fs::path out = dir / c.folder / (read ? "read.pfa" : "out.pfa");
      ASSERT_EQ(TheFontList().GenerateFontFile(font, out.c_str(), 0, -1, 0), 0);
      // The space it added is the file's: the open font stays as it was.
      // No zones are made up for a font without them, autohinted or not.
      EXPECT_EQ(font->GlyphCount(), count);
      EXPECT_EQ(font->GetGlyphByName("space"), nullptr);
      EXPECT_EQ(font->info.blue_values_num, 0);
      EXPECT_EQ(font->modified, 0);
      const std::string text = Disassemble(out);
      ASSERT_FALSE(text.empty());
      EXPECT_EQ(text.find("/space ") != std::string::npos, c.space && !read) << read;
      EXPECT_EQ(text.find("/BlueValues"), std::string::npos) << read;
      EXPECT_EQ(text.find("/OtherBlues"), std::string::npos) << read;
    }
  }
}

TEST_F(Type1OpenSteps, CharacterSetQuestionHoldsForOneGeneration) {
  static int asked, choice, cancel;
  OpenQuestions().askEncodingExport = [](FONT*, int* c, int* charset) {
    ++asked;
    *c = choice;
    *charset = 238;
    return cancel ? 0 : 1;
  };
  struct {
    const char* folder;
    int interactive, encodingId, preset, choice, cancel;
    int asked, result, written;
  } cases[] = {
      {"charset200", 1, 0, 0, 0, 0, 1, 0, 200}, {"symbol", 1, 0, 0, 1, 0, 1, 0, 2},
      {"codepage", 1, 0, 0, 2, 0, 1, 0, 238},   {"nochoice", 1, 0, 0, -1, 0, 1, 0, 0},
      {"cancel", 1, 0, 0, 1, 1, 1, -128, -1},   {"script", 0, 0, 0, 1, 0, 0, 0, 0},
      {"standard", 1, 1, 0, 1, 0, 0, 0, 0},     {"preset", 1, 0, 204, 1, 0, 0, 0, 204},
  };
  FONT* font = Open("NimbusSans-Regular", "source");
  ASSERT_NE(font, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    asked = 0;
    choice = c.choice;
    cancel = c.cancel;
    TheFontList().interactive = c.interactive;
    font->encodingId = c.encodingId;
    font->info.ms_charset = uint16_t(c.preset);
    fs::create_directories(dir / c.folder);
    const fs::path out = dir / c.folder / "out.pfb";
    EXPECT_EQ(TheFontList().GenerateFontFile(font, out.c_str(), 0, -1, 0), c.result);
    EXPECT_EQ(asked, c.asked);
    // The font keeps its own character set.
    EXPECT_EQ(font->info.ms_charset, c.preset);
    EXPECT_EQ(fs::exists(out), c.written >= 0);
    if (c.written >= 0) {
      EXPECT_NE(ReadAll(dir / c.folder / "out.inf").find("WindowsCharSet " + std::to_string(c.written)),
                std::string::npos);
    }
  }
}

TEST_F(Type1OpenSteps, TerminalEditsTheTextsBeforeEncryption) {
  static int calls, verdict;
  OpenQuestions().editType1Text = [](T1ESTREAM::TEXTPARTS* parts) {
    ++calls;
    if (verdict != 0) return verdict;
    // A comment after the header line; the text must still end with eexec.
    std::string clear = parts->cleartext;
    const size_t end = clear.find_first_of("\r\n");
    if (end == std::string::npos) return 1;
    clear.insert(end + 1, std::string("% edited in the terminal") + clear[end]);
    parts->newCleartext = new char[clear.size() + 1];
    std::copy(clear.c_str(), clear.c_str() + clear.size() + 1, parts->newCleartext);
    parts->newPrivateText = new char[std::strlen(parts->privateText) + 1];
    std::strcpy(parts->newPrivateText, parts->privateText);
    return 0;
  };
  FONT* font = Open("NimbusSans-Regular", "source");
  ASSERT_NE(font, nullptr);
  struct {
    const char* name;
    int interactive, terminal, verdict;
    int calls, result;
    bool edited;
  } cases[] = {
      {"edited", 1, 1, 0, 1, 0, true}, {"kept", 1, 1, 1, 1, 0, false},   {"cancelled", 1, 1, -1, 1, -128, false},
      {"off", 1, 0, 0, 0, 0, false},   {"script", 0, 1, 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    calls = 0;
    verdict = c.verdict;
    TheFontList().interactive = c.interactive;
    options.T1Terminal = c.terminal;
    const fs::path out = dir / (std::string(c.name) + ".pfa");
    std::ofstream(out) << "older output";
    EXPECT_EQ(TheFontList().GenerateFontFile(font, out.c_str(), 0, -1, 0), c.result);
    EXPECT_EQ(calls, c.calls);
    const std::string text = ReadAll(out);
    if (c.result != 0) {
      EXPECT_EQ(text, "older output");
      continue;
    }
    EXPECT_EQ(text.find("% edited in the terminal") != std::string::npos, c.edited);
    EXPECT_FALSE(Disassemble(out).empty());
  }
}

namespace {

std::vector<fs::path> FontsIn(const char* folder, const char* extension) {
  std::vector<fs::path> out;
  if (!fs::exists(folder)) return out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == extension) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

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
  if (key.find("Blue") != std::string::npos && key != "BlueScale") {
    std::vector<std::pair<long, long>> pairs;
    for (size_t i = 0; i + 1 < v.size(); i += 2) pairs.push_back({v[i], v[i + 1]});
    std::sort(pairs.begin(), pairs.end());
    std::ostringstream s;
    for (auto [a, b] : pairs) s << a << " " << b << " ";
    return s.str();
  }
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  v.erase(std::remove(v.begin(), v.end(), 0L), v.end());
  std::ostringstream s;
  for (long x : v) s << x << " ";
  return s.str();
}

// Free Type 1 families converted to .pfb without metrics files beside them:
// t1disasm reads source and result, and every glyph keeps its hint sets
// (the alternatives of hint replacement included) and the font the values
// of its dictionaries.
TEST_F(Type1OpenSteps, FreeFamiliesKeepHintSetsAndDictionaryValues) {
  // The fonts are hinted already; metrics files are not compared.
  options.T1Autohint = 0;
  options.T1PFM = 0;
  options.T1AFM = 0;
  std::vector<fs::path> fonts = FontsIn("/usr/share/fonts/type1/urw-base35", ".t1");
  // Every style of Latin Modern, at its 10-point design size.
  for (const fs::path& p : FontsIn("/usr/share/texmf/fonts/type1/public/lm", ".pfb"))
    if (p.stem().string().ends_with("10")) fonts.push_back(p);
  if (fonts.empty()) GTEST_SKIP() << "no free Type 1 fonts installed";
  for (const fs::path& source : fonts) {
    SCOPED_TRACE(source.string());
    const fs::path copy = dir / source.filename(), out = dir / "out.pfb";
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    ResetFontList();
    TheFontList().interactive = 0;
    TheFontList().preferences = &options;
    int index = -1;
    ASSERT_EQ(TheFontList().OpenFont(copy.c_str(), &index, -1), 0);
    ASSERT_EQ(TheFontList().GenerateFontFile(TheFontList().GetCurrentFont(), out.c_str(), 0, -1, 0), 0);
    const t1disasm::Font a = t1disasm::Load(copy), b = t1disasm::Load(out);
    ASSERT_FALSE(b.charStrings.empty());
    int differing = 0;
    for (const auto& [name, tokens] : a.charStrings) {
      const t1disasm::HintSets before = t1disasm::HintSetsOf(a, tokens);
      if (before.size() == 1 && before[0].empty()) continue;  // unhinted
      auto it = b.charStrings.find(name);
      ASSERT_NE(it, b.charStrings.end()) << name;
      const t1disasm::HintSets after = t1disasm::HintSetsOf(b, it->second);
      if (after != before && ++differing <= 3) ADD_FAILURE() << name << "\n " << Text(before) << "\n " << Text(after);
    }
    EXPECT_EQ(differing, 0);
    for (const char* key : {"UnderlinePosition", "UnderlineThickness", "ItalicAngle", "isFixedPitch", "BlueValues",
                            "OtherBlues", "BlueScale", "StdHW", "StdVW", "StemSnapH", "StemSnapV", "ForceBold"}) {
      const std::string va = t1disasm::Value(a, key), vb = t1disasm::Value(b, key);
      if (Canonical(key, va).empty() && key[0] == 'S') continue;  // an empty or zero stem entry
      if (va.empty()) continue;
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
