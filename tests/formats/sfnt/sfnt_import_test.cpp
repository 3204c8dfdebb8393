// The sfnt import as a whole: layout, kerning and features of real fonts
// against fontTools, Apple kern and morx tables and a variable font made
// with fontTools at test time, and damaged layout tables that are left out
// without harm.
#include "formats/sfnt/sfnt_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "formats/sfnt/sfnt_test_util.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "opentype/font_layout.h"
#include "support/file_contents.h"
#include "support/font_fixture.h"
#include "support/temp_dir.h"
#include "test_paths.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return std::string(VX_FIXTURES_DIR) + "/formats/sfnt/" + name; }

struct Opened {
  std::unique_ptr<FONT> font = std::make_unique<FONT>(1);
  std::unique_ptr<OT_DATA> layout = std::make_unique<OT_DATA>();
  SFNTIMPORTNOTES notes;
  int result = -99;
};

std::unique_ptr<Opened> Open(const std::string& path, uint32_t flags = kTTIReadBinaryOT) {
  auto o = std::make_unique<Opened>();
  TTF_FILE_BUFFERED file(path, 0);
  OTF_READER reader;
  reader.layout = o->layout.get();
  o->result = ImportSfntFont(reader, &file, o->font.get(), nullptr, 0, flags, &o->notes);
  return o;
}

std::map<std::pair<int, int>, int> KerningPairs(const FONT& font, int layer = 0) {
  std::map<std::pair<int, int>, int> out;
  for (int i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* g = font.GetGlyph(i);
    if (!g) continue;
    for (int k = 0; k < g->KerningPairCount(); ++k) {
      const int v = g->GetKerningValue(k, layer, nullptr);
      if (v) out[{i, g->kernRight.data[k]}] = v;
    }
  }
  return out;
}

// The tags of the feature blocks, without blanks.
std::set<std::string> BlockTags(const OT_DATA& data) {
  std::set<std::string> tags;
  for (const auto& b : data.featureBlocks) {
    std::string t = TagToString(b->tag);
    std::erase(t, ' ');
    tags.insert(t);
  }
  return tags;
}

int GlyphId(const FONT& f, const char* name) {
  int i = -1;
  return f.FindGlyphByName(name, &i, 0) ? i : -1;
}

// Feature blocks and kerning pairs (from 'kern' and the GPOS kern feature)
// are what fontTools reads from the same files.
TEST(SfntImport, FeaturesAndKerningMatchFontTools) {
  const struct {
    const char* path;
    bool kerning;
  } fonts[] = {{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", true},
               {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", true},
               {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", true},
               {"/usr/share/fonts/opentype/cantarell/Cantarell-Bold.otf", false}};
  for (const auto& [path, kerning] : fonts) {
    SCOPED_TRACE(path);
    auto o = Open(path);
    ASSERT_EQ(o->result, 0) << o->notes.failure;
    EXPECT_TRUE(o->notes.skipped.empty());
    std::string dump;
    ASSERT_EQ(test::Run({"/usr/bin/python3", Fixture("dump_layout.py"), path}, &dump), 0) << dump;
    std::set<std::string> tags;
    std::map<std::pair<int, int>, int> pairs;
    std::istringstream in(dump);
    std::string kind;
    while (in >> kind) {
      if (kind == "F") {
        std::string t;
        in >> t;
        tags.insert(t);
      } else {
        int l, r, v;
        in >> l >> r >> v;
        pairs[{l, r}] = v;
      }
    }
    // The import adds an aalt feature where alternates allow one.
    auto ours = BlockTags(*o->layout);
    ours.erase("aalt");
    tags.erase("aalt");
    EXPECT_EQ(ours, tags);
    EXPECT_EQ(pairs.empty(), !kerning);
    EXPECT_EQ(KerningPairs(*o->font), pairs);
  }
}

// Lookup flags that name GDEF's mark attachment classes or mark glyph sets
// keep them through the import: without GDEF's mark lists read first, the
// flags would be written bare and the lookups would apply to every mark.
TEST(SfntImport, LookupFlagsKeepTheirMarkClassesAndSets) {
  const struct {
    const char* path;
    const char* flag;
  } fonts[] = {{"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", "MarkAttachmentType @markAttach"},
               {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", "UseMarkFilteringSet @markSet"}};
  for (const auto& [path, flag] : fonts) {
    SCOPED_TRACE(path);
    if (!fs::exists(path)) GTEST_SKIP() << path << " is not installed";
    auto o = Open(path);
    ASSERT_EQ(o->result, 0) << o->notes.failure;
    EXPECT_TRUE(o->notes.skipped.empty());
    std::ostringstream out;
    o->layout->WriteFeatureCode(out, "");
    EXPECT_NE(out.str().find(flag), std::string::npos);
  }
}

// The feature code made at open: the prefix holds the language systems,
// then (when the classes stay out of the font) the class definitions, then
// each stand-alone lookup that contextual rules name, defined once; the
// feature blocks only name those lookups. DejaVu Serif has a
// contextual lookup and classes.
TEST(SfntImport, TheFeatureCodeMadeAtOpenDefinesEachNestedLookupOnce) {
  const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
  if (!fs::exists(path)) GTEST_SKIP() << path << " is not installed";
  auto count = [](const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
  };
  std::vector<std::string> fontClasses;
  for (const int toFont : {1, 0}) {
    SCOPED_TRACE(toFont);
    OPTIONS preferences;
    preferences.OTAddClasses = toFont;
    TTF_FILE_BUFFERED file(path, 0);
    OTF_READER reader;
    OT_DATA layout;
    reader.layout = &layout;
    FONT font(1);
    ASSERT_EQ(
        ImportSfntFont(reader, &file, &font, nullptr, 0, SfntImportFlags("ttf", preferences), nullptr, preferences), 0);
    ASSERT_TRUE(layout.HasPrefix());
    const std::string& prefix = layout.PrefixText();
    EXPECT_EQ(prefix.rfind("languagesystem DFLT dflt;\n", 0), 0u) << prefix.substr(0, 200);
    ASSERT_FALSE(layout.nestedLookups.empty());
    std::string blocks;
    for (const auto& b : layout.featureBlocks) blocks += b->name;
    for (int32_t L : layout.nestedLookups) {
      const std::string name = layout.NestedLookupName(L);
      EXPECT_EQ(count(prefix, "lookup " + name + " {"), 1u) << name;
      EXPECT_EQ(count(prefix, "} " + name + ";"), 1u) << name;
      EXPECT_EQ(count(blocks, "lookup " + name + " {"), 0u) << name;
    }
    const size_t firstLookup = prefix.find("\nlookup ");
    ASSERT_NE(firstLookup, std::string::npos);
    // The classes go to the font, or are defined in the prefix before the
    // lookups that use them.
    if (toFont)
      for (int i = 0; i < font.classes.count; ++i) fontClasses.push_back(font.classes.data[i]);
    ASSERT_FALSE(fontClasses.empty());
    for (const std::string& c : fontClasses) {
      char name[256];
      FONT::GetClassName(name, sizeof name, c.c_str());
      const size_t at = prefix.find("@" + std::string(name) + " = [");
      if (toFont)
        EXPECT_EQ(at, std::string::npos) << name;
      else
        EXPECT_LT(at, firstLookup) << name;
    }
  }
}

class LayoutFonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    ASSERT_EQ(test::Run({"/usr/bin/python3", Fixture("make_layout_fonts.py"), dir_->path().string()}), 0);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string Path(const char* name) { return (dir_->path() / name).string(); }
  static TempDir* dir_;
};
TempDir* LayoutFonts::dir_ = nullptr;

// An Apple 'kern' class subtable becomes class kerning of the kern feature
// and the pairs of its key glyphs; 'morx' subtables become substitution
// features.
TEST_F(LayoutFonts, AppleKernAndMorxBecomeFeaturesAndPairs) {
  auto o = Open(Path("aat.ttf"));
  ASSERT_EQ(o->result, 0) << o->notes.failure;
  EXPECT_TRUE(o->notes.skipped.empty());
  const FONT& f = *o->font;
  const int A = GlyphId(f, "A"), V = GlyphId(f, "V"), o_ = GlyphId(f, "o");
  const std::map<std::pair<int, int>, int> want = {{{A, V}, -50}, {{A, o_}, -20}, {{V, A}, -60}, {{V, o_}, -80}};
  EXPECT_EQ(KerningPairs(f), want);
  EXPECT_EQ(BlockTags(*o->layout), (std::set<std::string>{"aalt", "kern", "liga", "smcp"}));
  std::ostringstream code;
  o->layout->WriteFeatureCode(code, nullptr);
  EXPECT_NE(code.str().find("sub a by a.sc;"), std::string::npos) << code.str();
  EXPECT_NE(code.str().find("sub f i by fi;"), std::string::npos) << code.str();
}

// Only a glyph the font left unnamed takes a name from the layout that
// produces it; a name the font gives stays, even one that looks made by
// index (Noto Naskh Arabic names glyphs "_670", "_778"...).
TEST_F(LayoutFonts, LayoutNamesOnlyGlyphsTheFontLeftUnnamed) {
  // The shipped name table names "a" from its code in the font without names.
  struct Names {
    Names() { NAMETABLE::global = &Tables().names; }
    ~Names() { NAMETABLE::global = nullptr; }
  } names;
  for (const auto& [file, want] : {std::pair{"named.ttf", "_77"}, std::pair{"unnamed.ttf", "a.smcp"}}) {
    SCOPED_TRACE(file);
    auto o = Open(Path(file));
    ASSERT_EQ(o->result, 0) << o->notes.failure;
    ASSERT_EQ(o->font->GlyphCount(), 10);
    EXPECT_STREQ(o->font->GetGlyph(9)->name, want);
    // The feature code names the glyph as the font now does.
    std::ostringstream code;
    o->layout->WriteFeatureCode(code, nullptr);
    EXPECT_NE(code.str().find(std::string("sub a by ") + want + ";"), std::string::npos) << code.str();
  }
  const char* naskh = "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf";
  if (!fs::exists(naskh)) GTEST_SKIP() << "not installed: " << naskh;
  std::string order;
  ASSERT_EQ(test::Run({"/usr/bin/python3", "-c",
                       "import sys\nfrom fontTools.ttLib import TTFont\n"
                       "print('\\n'.join(TTFont(sys.argv[1]).getGlyphOrder()))",
                       naskh},
                      &order),
            0)
      << order;
  auto o = Open(naskh);
  ASSERT_EQ(o->result, 0) << o->notes.failure;
  std::istringstream in(order);
  std::string name;
  int i = 0, differ = 0;
  for (; std::getline(in, name); ++i) {
    const GLYPH* g = o->font->GetGlyph(i);
    if (!g || !g->name || name != g->name) ++differ;
  }
  EXPECT_EQ(i, o->font->GlyphCount());
  EXPECT_EQ(differ, 0);
}

TEST_F(LayoutFonts, SixteenBitKernTableGivesItsPairs) {
  auto o = Open(Path("mskern.ttf"));
  ASSERT_EQ(o->result, 0);
  const FONT& f = *o->font;
  const int A = GlyphId(f, "A"), V = GlyphId(f, "V"), T = GlyphId(f, "T"), o_ = GlyphId(f, "o");
  // The later subtable's value of a pair both hold wins.
  const std::map<std::pair<int, int>, int> want = {{{A, V}, -30}, {{T, o_}, -90}, {{V, A}, -40}};
  EXPECT_EQ(KerningPairs(f), want);
}

// A variable font opens as its default instance, which is not the mean of
// its corners: one master with fontTools' instance's points and advances
// (the composite's offset too), and a note that the variations are not kept.
TEST_F(LayoutFonts, VariableFontOpensAsItsDefaultInstance) {
  auto o = Open(Path("variable.ttf"));
  ASSERT_EQ(o->result, 0) << o->notes.failure;
  ASSERT_EQ(o->notes.skipped.size(), 1u);
  EXPECT_NE(o->notes.skipped[0].find("opened at its default instance; its variations are not kept"), std::string::npos);
  const FONT& f = *o->font;
  EXPECT_EQ(f.LayerCount(), 1);
  auto inst = Open(Path("default.ttf"));
  ASSERT_EQ(inst->result, 0);
  for (const char* gname : {"A", "B", "C"}) {
    SCOPED_TRACE(gname);
    const GLYPH* g = f.GetGlyph(GlyphId(f, gname));
    const GLYPH* want = inst->font->GetGlyph(GlyphId(*inst->font, gname));
    ASSERT_TRUE(g && want);
    if (want->components && want->components->count) {
      ASSERT_TRUE(g->components && g->components->count == want->components->count);
      for (int c = 0; c < g->components->count; ++c) {
        EXPECT_EQ(g->components->data[c].index, want->components->data[c].index);
        EXPECT_EQ(g->components->data[c].shift[0], want->components->data[c].shift[0]);
      }
    } else {
      ASSERT_EQ(g->nodeCount, want->nodeCount);
      for (int i = 0; i < g->nodeCount; ++i) {
        EXPECT_EQ(g->GetNode(i)->Type(), want->GetNode(i)->Type()) << i;
        EXPECT_EQ(g->GetNode(i)->X(0, 0, 1), want->GetNode(i)->X(0, 0, 1)) << i;
        EXPECT_EQ(g->GetNode(i)->Y(0, 0, 1), want->GetNode(i)->Y(0, 0, 1)) << i;
      }
    }
    EXPECT_EQ(PackedX(g->GetAdvance(0, nullptr)), PackedX(want->GetAdvance(0, nullptr)));
  }
}

// A font of CFF2 outlines (the variable form of CFF) cannot be read: the
// open says so, not that the TrueType tables are missing.
TEST_F(LayoutFonts, CFF2OutlinesAreRefusedByName) {
  auto o = Open(Path("cff2.otf"));
  EXPECT_NE(o->result, 0);
  EXPECT_EQ(o->notes.failure, "the outlines are in a CFF2 table (variable PostScript outlines), which cannot be read");
}

// Damaged layout tables are left out and reported; the font still opens.
TEST_F(LayoutFonts, DamagedLayoutTablesAreLeftOut) {
  auto bytes = ReadBytes(Path("aat.ttf"));
  auto patch = [&](const char* tag, auto edit) {
    TTF_FILE_RAM file(bytes.data(), int32_t(bytes.size()));
    OTF_READER reader;
    reader.input = &file;
    reader.Read();
    const OTF_TABLE* t = reader.GetTable(MakeTag(tag));
    ASSERT_NE(t, nullptr);
    edit(bytes.data() + t->offset, t->length);
  };
  // A kern class subtable of row width 0 and a morph chain longer than
  // the table.
  patch("kern", [](uint8_t* p, uint32_t) { p[16] = p[17] = 0; });
  patch("morx", [](uint8_t* p, uint32_t) { p[12] = p[13] = 0x7F; });
  TempDir dir;
  const fs::path damaged = dir.path() / "damaged.ttf";
  WriteBytes(damaged, bytes);
  auto o = Open(damaged.string());
  ASSERT_EQ(o->result, 0) << o->notes.failure;
  EXPECT_EQ(o->notes.skipped.size(), 2u);
  EXPECT_GT(o->font->GlyphCount(), 0);
}

TEST(SfntImport, DamagedDirectoryFailsWithItsCode) {
  TempDir dir;
  const fs::path empty = dir.path() / "empty.ttf", bad = dir.path() / "bad.ttf";
  WriteBytes(empty, {});
  auto small = ReadBytes(Fixture("small.ttf"));
  small[4] = 1;  // 257 tables or more
  WriteBytes(bad, small);
  EXPECT_EQ(Open(empty.string())->result, kSfntEmptyFile);
  EXPECT_EQ(Open(bad.string())->result, kSfntBadDirectory);
}

// What a font becomes depends on the preferences handed to the import and
// on nothing else: two imports of one file with different records, side by
// side on two threads, each get what their own record asks for.
TEST(SfntImport, EachImportFollowsTheRecordItIsGiven) {
  OPTIONS kept, scaled;
  scaled.TTIScale1000 = 1;
  scaled.TTIKeepHints = 0;
  struct Seen {
    int result = -99, unitsPerEm = 0, instructed = 0;
  };
  auto import = [](const OPTIONS& preferences, std::vector<Seen>* seen) {
    for (Seen& s : *seen) {
      TTF_FILE_BUFFERED file(Fixture("small.ttf"), 0);
      OTF_READER reader;
      FONT font(1);
      s.result =
          ImportSfntFont(reader, &file, &font, nullptr, 0, SfntImportFlags("ttf", preferences), nullptr, preferences);
      s.unitsPerEm = font.UnitsPerEm();
      for (int i = 0; i < font.GlyphCount(); ++i)
        if (const GLYPH* g = font.GetGlyph(i)) s.instructed += g->ttdata && g->ttdata->instructionCount > 0;
    }
  };
  std::vector<Seen> a(20), b(20);
  std::thread first(import, std::cref(kept), &a), second(import, std::cref(scaled), &b);
  first.join();
  second.join();
  for (size_t k = 0; k < a.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(a[k].result, 0);
    EXPECT_EQ(b[k].result, 0);
    EXPECT_EQ(a[k].unitsPerEm, 2048);
    EXPECT_EQ(b[k].unitsPerEm, 1000);
    EXPECT_GT(a[k].instructed, 0);
    EXPECT_EQ(b[k].instructed, 0);
  }
}

}  // namespace
}  // namespace vx
