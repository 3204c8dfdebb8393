// The open procedure on TrueType, OpenType and Type 42 files: every font of
// the DejaVu, URW OpenType and Cantarell packages opens with FreeType's
// glyph count and widths, a Type 42 file opens by its content, and damaged
// files fail with a message that says why.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "base/fingerprint.h"
#include "formats/fontlist/file_results.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/native/font_kzd.h"
#include "formats/native/kzd_file.h"
#include "formats/sfnt/sfnt_test_util.h"
#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/ot_glyph_data.h"
#include "opentype/font_layout.h"
#include "support/file_contents.h"
#include "support/font_fixture.h"
#include "support/freetype_font.h"
#include "support/temp_dir.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

struct Opened {
  OPENFONTLIST list;
  int code = -99;
  FONT* font = nullptr;
};

std::unique_ptr<Opened> Open(const std::string& path, OPTIONS* preferences = nullptr) {
  auto o = std::make_unique<Opened>();
  o->list.interactive = 0;
  o->list.preferences = preferences;
  o->code = o->list.OpenFont(path.c_str(), nullptr, -1);
  if (o->code == 0) o->font = o->list.GetFont(0);
  return o;
}

TEST(SfntOpen, EveryPackagedFontOpens) {
  std::vector<fs::path> fonts;
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/opentype/urw-base35",
                          "/usr/share/fonts/opentype/cantarell"})
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".ttf" || e.path().extension() == ".otf") fonts.push_back(e.path());
  ASSERT_GE(fonts.size(), 60u);
  for (const auto& path : fonts) {
    SCOPED_TRACE(path.string());
    auto o = Open(path.string());
    ASSERT_EQ(o->code, 0) << o->list.failureDetail;
    EXPECT_TRUE(o->list.openNotes.empty());
    FreeTypeFont ft(path.string());
    ASSERT_EQ(o->font->GlyphCount(), ft.GlyphCount());
    for (int gid = 0; gid < ft.GlyphCount(); gid += 17) {
      ASSERT_EQ(FT_Load_Glyph(ft.face(), FT_UInt(gid), FT_LOAD_NO_SCALE), 0);
      const GLYPH* g = o->font->GetGlyph(gid);
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(PackedX(g->GetAdvance(0, nullptr)), int(ft.face()->glyph->metrics.horiAdvance)) << gid;
    }
  }
}

// Damaged files: the open fails with the TrueType code and a reason.
TEST(SfntOpen, DamagedFontsFailWithAReason) {
  const auto small = ReadBytes(std::string(VX_FIXTURES_DIR) + "/formats/sfnt/small.ttf");
  const auto nimbus = ReadBytes("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
  ASSERT_FALSE(small.empty());
  ASSERT_FALSE(nimbus.empty());
  // The bytes of a font with one table's tag or data changed.
  auto changed = [](std::vector<uint8_t> bytes, const char* tag, auto edit) {
    vx::TTF_FILE_RAM file(bytes.data(), int32_t(bytes.size()));
    vx::TTF ttf;
    ttf.Load(&file, 0);
    for (vx::TTObject* c : ttf.children) {
      auto* t = dynamic_cast<vx::TTF_TABLE*>(c);
      if (t && t->tag == vx::GetU32BE(reinterpret_cast<const uint8_t*>(tag)))
        edit(bytes, t->sourceOffset, t->sourceLength);
    }
    return bytes;
  };
  auto renamed = [&](std::vector<uint8_t> bytes, const char* from) {
    const uint16_t n = uint16_t((bytes[4] << 8) | bytes[5]);
    for (size_t i = 0; i < n; ++i)
      if (std::memcmp(bytes.data() + 12 + 16 * i, from, 4) == 0) bytes[12 + 16 * i] = 'x';
    return bytes;
  };
  // The offset and length of a table and the position of its directory
  // entry; a font with one entry's field (4 offset, 6 length) or one
  // 16-bit value of the file changed.
  struct Entry {
    uint32_t offset = 0, length = 0;
    size_t at = 0;
  };
  auto entry = [](const std::vector<uint8_t>& bytes, const char* tag) {
    const uint16_t n = uint16_t((bytes[4] << 8) | bytes[5]);
    for (size_t i = 0; i < n; ++i)
      if (std::memcmp(bytes.data() + 12 + 16 * i, tag, 4) == 0)
        return Entry{vx::GetU32BE(bytes.data() + 12 + 16 * i + 8), vx::GetU32BE(bytes.data() + 12 + 16 * i + 12),
                     12 + 16 * i};
    return Entry{};
  };
  auto withEntryField = [&](std::vector<uint8_t> bytes, const char* tag, int field, uint32_t value) {
    vx::PutU32BE(bytes.data() + entry(bytes, tag).at + 4 * field, value);
    return bytes;
  };
  auto with16 = [](std::vector<uint8_t> bytes, size_t at, uint16_t value) {
    vx::PutU16BE(bytes.data() + at, value);
    return bytes;
  };
  const Entry maxp = entry(small, "maxp"), loca = entry(small, "loca"), post = entry(small, "post");
  ASSERT_GT(maxp.length, 6u);
  const std::string size = std::to_string(small.size());
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* extension;
    std::string reason;
  } cases[] = {
      {"an empty file", {}, "ttf", "the file is empty"},
      {"a directory cut short", std::vector<uint8_t>(small.begin(), small.begin() + 40), "ttf",
       "the table directory is damaged"},
      {"no head table", renamed(small, "head"), "ttf", "the TrueType tables cannot be read"},
      {"no glyf table", renamed(small, "glyf"), "ttf", "the TrueType tables cannot be read"},
      {"a CFF INDEX with a bad offset size",
       changed(nimbus, "CFF ", [](auto& b, uint32_t at, uint32_t) { b[at + 6] = 9; }), "otf",
       "the CFF table cannot be read"},
      {"a CFF table cut short",
       changed(
           nimbus, "CFF ",
           [](auto& b, uint32_t at, uint32_t len) { std::fill(b.begin() + at + len / 2, b.begin() + at + len, 0); }),
       "otf", "the CFF table cannot be read"},
      // Each message names the table, the offset in the file and what was
      // wrong.
      {"a table cut short", withEntryField(small, "maxp", 3, 4), "ttf",
       "the TrueType tables cannot be read: the 'maxp' table at offset " + std::to_string(maxp.offset + 4) +
           ": the table ends after 4 bytes, before the end of the header"},
      {"a table offset past the end", withEntryField(small, "post", 2, 0x7FFFFFF0), "ttf",
       "the table directory is damaged: the 'post' table at offset 2147483632: the table starts past the end of the "
       "file (" +
           size + " bytes)"},
      {"a table length past the end", withEntryField(small, "post", 3, 0x00FFFFFF), "ttf",
       "the table directory is damaged: the 'post' table at offset " + std::to_string(post.offset) +
           ": the directory gives it 16777215 bytes, but the file ends " + std::to_string(small.size() - post.offset) +
           " bytes after its start"},
      {"a table count too large", with16(small, 4, 2000), "ttf",
       "the table directory is damaged: the table directory at offset 4: a count of 2000 tables (1 to 256 can be "
       "read)"},
      {"a glyph count too large for loca", with16(small, maxp.offset + 4, 0xFFFF), "ttf",
       "the TrueType tables cannot be read: the 'loca' table at offset " + std::to_string(loca.offset) +
           ": the table holds " + std::to_string(loca.length) + " bytes, too few for the 65536"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir.path() / (std::string("damaged.") + c.extension);
    WriteBytes(path, c.bytes);
    auto o = Open(path.string());
    EXPECT_EQ(o->code, kOpenSfntError);
    EXPECT_NE(o->list.failureDetail.find(c.reason), std::string::npos) << o->list.failureDetail;
  }
  // A damaged table the font can do without is left out, and a note says
  // which, where and why.
  const fs::path path = dir.path() / "post.ttf";
  WriteBytes(path, with16(small, post.offset + 32, 0xFFFF));
  auto o = Open(path.string());
  ASSERT_EQ(o->code, 0) << o->list.failureDetail;
  ASSERT_EQ(o->list.openNotes.size(), 1u);
  EXPECT_EQ(o->list.openNotes[0], "the 'post' table at offset " + std::to_string(post.offset + 34) +
                                      ": the table ends after " + std::to_string(post.length) +
                                      " bytes, before the end of the name indices of 65535 glyphs; the table was "
                                      "left out");
}

// The binary layout tables stay with the font only when the preferences
// keep them; otherwise the feature code alone stands for them.
TEST(SfntOpen, BinaryLayoutTablesStayOnlyWhenKept) {
  const std::string path = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";
  OPTIONS options;
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    options.TTIStoreBinaryOT = keep;
    auto o = Open(path, &options);
    ASSERT_EQ(o->code, 0) << o->list.failureDetail;
    for (const char* tag : {"GDEF", "GPOS", "GSUB"}) EXPECT_EQ(o->font->FindStoredTable(tag) >= 0, keep) << tag;
    EXPECT_NE(o->font->otData, nullptr);
  }
}

// The anchors of the mark-to-base subtables keep them apart: DejaVu Sans
// gives its top and bottom marks class 0 each, in subtables of their own,
// and its "a" shows each of its anchors under a name of its own; every
// base anchor has marks of its name, and no mark anchor lacks a base.
TEST(SfntOpen, AnchorsOfTwoMarkSubtablesHaveNamesOfTheirOwn) {
  auto o = Open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_EQ(o->code, 0) << o->list.failureDetail;
  FONT* font = o->font;
  int index = -1;
  ASSERT_TRUE(font->FindGlyphByName("a", &index, 0));
  const GLYPH* a = font->GetGlyph(index);
  ASSERT_TRUE(a->otdata);
  ASSERT_GE(a->otdata->anchors.count, 2);
  std::set<std::string> own;
  for (int i = 0; i < a->otdata->anchors.count; ++i) own.insert(a->otdata->anchors.data[i].name);
  EXPECT_EQ(own.size(), size_t(a->otdata->anchors.count));
  std::set<std::string> bases, marks;
  for (int g = 0; g < font->GlyphCount(); ++g)
    if (const OTGLYPHDATA* d = font->GetGlyph(g)->otdata)
      for (int i = 0; i < d->anchors.count; ++i) {
        const std::string name = d->anchors.data[i].name;
        if (name.rfind("_mark", 0) == 0)
          marks.insert(name.substr(1));
        else if (name.rfind("mark", 0) == 0)
          bases.insert(name);
      }
  for (const std::string& name : own) EXPECT_EQ(marks.count(name), 1u) << name;
  for (const std::string& name : marks) EXPECT_EQ(bases.count(name), 1u) << name;
}

// A Type 42 font opens by its first line, whatever its extension.
TEST(SfntOpen, Type42FileOpensByItsContent) {
  TempDir dir;
  const std::string ttf = (dir.path() / "f.ttf").string();
  ASSERT_EQ(vx::test::Run({"/usr/bin/python3", std::string(VX_FIXTURES_DIR) + "/formats/sfnt/make_tt_font.py", ttf}),
            0);
  const auto bytes = ReadBytes(ttf);
  std::ostringstream ps;
  ps << "%!PS-TrueTypeFont-1.0-1.0\n/FontName /Fixture def\n/FontType 42 def\n/FontMatrix [1 0 0 1 0 0] def\n"
     << "/sfnts [<";
  for (size_t i = 0; i < bytes.size(); ++i) {
    static const char kHex[] = "0123456789ABCDEF";
    ps << kHex[bytes[i] >> 4] << kHex[bytes[i] & 15];
    if (i % 32 == 31) ps << "\n";
  }
  ps << "00>] def\n/CharStrings 2 dict dup begin /.notdef 0 def /A 3 def end readonly def\n";
  const fs::path t42 = dir.path() / "fixture.font";
  std::ofstream(t42, std::ios::binary) << ps.str();
  auto o = Open(t42.string());
  ASSERT_EQ(o->code, 0) << o->list.failureDetail;
  EXPECT_STREQ(o->font->GetGlyph(3)->name, "A");
  EXPECT_EQ(o->font->GlyphCount(), 11);
}

}  // namespace

namespace {

// The feature text of an opened font (its classes kept with the font) names
// only lookups it defines, and states its language systems before any
// block, as the compiler asks: DejaVu Sans has contextual rules that name
// stand-alone lookups.
TEST(SfntOpen, FeatureTextDefinesTheLookupsItNamesAfterItsLanguageSystems) {
  auto o = Open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_NE(o->font, nullptr);
  std::ostringstream text;
  FontWriteFeatureCode(o->font, text, nullptr);
  std::istringstream lines(text.str());
  std::set<std::string> defined, named;
  std::string line;
  bool blockSeen = false;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string first, name, third;
    words >> first >> name >> third;
    if (first == "lookup" && third == "{") defined.insert(name), blockSeen = true;
    if (first == "feature") blockSeen = true;
    if (first == "languagesystem") {
      EXPECT_FALSE(blockSeen) << line;
    }
    for (size_t at = line.find("lookup "); at != std::string::npos; at = line.find("lookup ", at + 1)) {
      std::istringstream rest(line.substr(at + 7));
      std::string target;
      rest >> target;
      if (!target.empty() && target.back() == ';') target.pop_back();
      if (!target.empty() && target[0] != '{' && line.find('{') == std::string::npos && line[0] != '#')
        named.insert(target);
    }
  }
  ASSERT_FALSE(named.empty());
  for (const std::string& n : named) EXPECT_TRUE(defined.count(n)) << n << " is named but not defined";
}

// The prefix of an opened font is written when it is first read: whatever a
// reader does first, it meets the layout an opened font whose text was read
// at once gives (its text, its aliases, what it answers).
TEST(SfntOpen, LayoutTextIsBuiltForWhicheverReaderComesFirst) {
  auto observed = [](FONT* font) {
    OT_DATA* data = FontLayoutData(font, false);
    std::ostringstream out;
    FontWriteFeatureCode(font, out, nullptr);
    if (data)
      for (const auto& [name, alias] : data->GlyphAliases()) out << "\n" << name << " " << alias;
    return out.str();
  };
  std::string renamed;  // a glyph the stand-alone lookups name
  struct CASE {
    const char* reader;
    std::function<std::string(FONT*, OT_DATA&)> first;  // what it sees first, then the layout after it
    bool ofAliases = false;                             // also where glyphs take aliases
  };
  const CASE cases[] = {
      {"native file",
       [&](FONT* font, OT_DATA&) {
         std::ostringstream out;
         KZDWRITER w(out);
         EXPECT_EQ(WriteFontInfoSection(w, *font), 1);
         std::ostringstream text;
         FontWriteFeatureCode(font, text, nullptr);
         return std::string(out.str().find(text.str()) != std::string::npos ? "held " : "missing ") + observed(font);
       },
       true},
      {"prefix", [&](FONT* font, OT_DATA& d) { return d.PrefixText() + "\n" + observed(font); }},
      {"questions without the text",
       [&](FONT* font, OT_DATA& d) {
         return std::to_string(d.HasPrefix()) + std::to_string(d.PrefixEmpty()) + std::to_string(d.PrefixHasCode()) +
                observed(font);
       }},
      {"aliases",
       [&](FONT* font, OT_DATA& d) {
         std::string aliases;
         for (const auto& [name, alias] : d.GlyphAliases()) aliases += name + " " + alias + "\n";
         return aliases + observed(font);
       },
       true},
      {"glyph renamed",
       [&](FONT* font, OT_DATA& d) {
         d.ReplaceGlyphName(renamed.c_str(), (renamed + ".renamed").c_str());
         return observed(font);
       }},
      {"units scaled", [&](FONT* font, OT_DATA& d) { return d.ScaleUnits(2.0), observed(font); }},
      {"undo copy",
       [&](FONT*, OT_DATA& d) {
         std::unique_ptr<OT_DATA> copy(dynamic_cast<OT_DATA*>(d.CopyFeatureCodeOnly()));
         std::ostringstream text;
         copy->WriteFeatureCode(text, "");
         return text.str();
       }},
      {"taken over",
       [&](FONT*, OT_DATA& d) {
         OT_DATA other;
         other.TakeFrom(d, true);
         std::ostringstream text;
         other.WriteFeatureCode(text, "");
         return text.str();
       }},
      {"layout cleared", [&](FONT* font, OT_DATA& d) { return d.Clear(), observed(font); }},
      {"VOLT project",
       [&](FONT* font, OT_DATA& d) {
         std::ostringstream volt;
         WriteVoltProject(d, volt, font);
         return volt.str() + observed(font);
       }},
  };
  // Stand-alone lookups that contextual rules name; with names feature text
  // cannot hold, which take aliases.
  for (const auto& [path, ofAliases] :
       {std::pair("/usr/share/fonts/truetype/noto/NotoSansKhudawadi-Regular.ttf", false),
        std::pair("/usr/share/fonts/opentype/linux-libertine/LinLibertine_RI.otf", true)})
    for (const CASE& c : cases) {
      SCOPED_TRACE(std::string(path) + ": " + c.reader);
      if (!fs::exists(path) || (ofAliases && !c.ofAliases)) continue;
      auto atOnce = Open(path), left = Open(path);
      ASSERT_NE(atOnce->font, nullptr);
      ASSERT_NE(left->font, nullptr);
      OT_DATA* built = FontLayoutData(atOnce->font, false);
      OT_DATA* pending = FontLayoutData(left->font, false);
      ASSERT_TRUE(built && pending);
      const std::string& prefix = built->PrefixText();
      const size_t lookup = prefix.find("\nlookup "), rule = prefix.find(" sub ", lookup);
      ASSERT_NE(rule, std::string::npos);
      renamed = prefix.substr(rule + 5, prefix.find_first_of(" ;'[", rule + 5) - rule - 5);
      ASSERT_TRUE(pending->PrefixPending());
      EXPECT_EQ(c.first(left->font, *pending), c.first(atOnce->font, *built));
    }
}

// The layout an opened font carries, as pinned: its feature text, the
// classes it keeps, the aliases the text calls glyphs by, and the glyph
// names (the reader names glyphs from their substitutions). A cheaper
// reader or writer must give every byte back.
TEST(SfntOpen, LayoutOfRealFontsIsAsPinned) {
  struct CASE {
    const char* path;
    uint32_t text, rest;  // fingerprints of the feature text; of classes, aliases and names
  };
  const CASE cases[] = {
      // mark attachment, contexts, a feature tag " RQD"
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0xf9a310a7, 0xd5a2104f},
      {"/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf", 0x2fa7fe84, 0x6faf8c3b},
      {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", 0x638f4c4a, 0xa5b74271},
      // mark filtering sets, contextual kerning
      {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0x70cd4c46, 0xcbe04f3b},
      // cursive attachment, mark to ligature
      {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", 0x7b4d9997, 0x7d5a1baf},
      // names feature text cannot hold
      {"/usr/share/fonts/opentype/linux-libertine/LinLibertine_RI.otf", 0xba974ab4, 0x941a1373},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.path);
    if (!fs::exists(c.path)) continue;
    auto o = Open(c.path);
    ASSERT_NE(o->font, nullptr);
    std::ostringstream text;
    FontWriteFeatureCode(o->font, text, nullptr);
    FINGERPRINT f, rest;
    f.Add(text.view());
    for (int i = 0; i < o->font->classes.count; ++i) rest.Add(o->font->classes.data[i] ? o->font->classes.data[i] : "");
    if (const OT_DATA* data = FontLayoutData(o->font, false))
      for (const auto& [name, alias] : data->GlyphAliases()) rest.Add(name), rest.Add(alias);
    for (int i = 0; i < o->font->GlyphCount(); ++i)
      if (const GLYPH* g = o->font->GetGlyph(i)) rest.Add(g->name ? g->name : "");
    EXPECT_EQ(f.Value(), c.text) << std::hex << "0x" << f.Value() << " " << text.view().size() << " bytes";
    EXPECT_EQ(rest.Value(), c.rest) << std::hex << "0x" << rest.Value();
  }
}

// Every glyph's box as the generated font measures it (on several threads,
// components placed in their composites), as pinned: quadratic outlines
// with composites of composites (DejaVu Sans, Caladea), scaled components
// (Noto Naskh Arabic), cubic outlines with accents made of two glyphs
// (EB Garamond, Nimbus Sans). A cheaper measure must give every box back.
TEST(SfntOpen, GlyphBoxesOfRealFontsAreAsPinned) {
  struct CASE {
    const char* path;
    uint32_t boxes;
  };
  const CASE cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0xae203262},
      {"/usr/share/fonts/truetype/crosextra/Caladea-BoldItalic.ttf", 0xb584f5e5},
      {"/usr/share/fonts/truetype/noto/NotoNaskhArabic-Bold.ttf", 0x7986a080},
      {"/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf", 0x0c5a039b},
      {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", 0x6a256f31},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.path);
    if (!fs::exists(c.path)) continue;
    auto o = Open(c.path);
    ASSERT_NE(o->font, nullptr);
    const std::vector<__RECT<short>> boxes = o->font->MeasureGlyphBoxes(0, 0);
    ASSERT_EQ(boxes.size(), size_t(o->font->GlyphCount()));
    FINGERPRINT f;
    for (const __RECT<short>& b : boxes) {
      const int16_t v[4] = {b.left, b.top, b.right, b.bottom};
      f.Add(v, sizeof v);
    }
    EXPECT_EQ(f.Value(), c.boxes) << std::hex << "0x" << f.Value();
  }
}

}  // namespace

// A font without a usable cmap (none, or one cut short) opens with the
// standard encoding, its copy as the second encoding and its cells placed by
// it; a font with one takes the encoding the cmap gives.
TEST(SfntOpen, FontWithoutUsableCmapTakesTheStandardEncoding) {
  const auto small = ReadBytes(std::string(VX_FIXTURES_DIR) + "/formats/sfnt/small.ttf");
  const auto nimbus = ReadBytes("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
  ASSERT_FALSE(small.empty());
  ASSERT_FALSE(nimbus.empty());
  // The directory entry of the cmap: its tag renamed, or its length cut to 4.
  auto withCmap = [](std::vector<uint8_t> bytes, bool rename) {
    const uint16_t n = uint16_t((bytes[4] << 8) | bytes[5]);
    for (size_t i = 0; i < n; ++i)
      if (std::memcmp(bytes.data() + 12 + 16 * i, "cmap", 4) == 0) {
        if (rename)
          bytes[12 + 16 * i] = 'x';
        else
          vx::PutU32BE(bytes.data() + 12 + 16 * i + 12, 4);
      }
    return bytes;
  };
  // The codes are named through the shipped encodings.
  ASSERT_TRUE(ENCODINGLIBRARY::LoadFromFolders({DataPath("Encoding")}));
  struct Unload {
    ~Unload() { ENCODINGLIBRARY::Clear(); }
  } unload;
  ENCODING standard;
  FONT::FillEncoding(1, &standard, nullptr);
  ASSERT_EQ(standard.Count(), 256);
  ASSERT_STREQ(standard.GetName(65), "A");
  auto sameNames = [](const ENCODING& a, const ENCODING& b) {
    if (a.Count() != b.Count()) return false;
    for (int c = 0; c < a.Count(); ++c)
      if ((a.GetName(c) == nullptr) != (b.GetName(c) == nullptr) ||
          (a.GetName(c) && std::strcmp(a.GetName(c), b.GetName(c)) != 0))
        return false;
    return true;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* extension;
    bool standard;
  } cases[] = {
      {"TrueType, no cmap", withCmap(small, true), "ttf", true},
      {"TrueType, cmap cut short", withCmap(small, false), "ttf", true},
      {"CFF, no cmap", withCmap(nimbus, true), "otf", true},
      {"CFF, cmap cut short", withCmap(nimbus, false), "otf", true},
      {"CFF, its cmap", nimbus, "otf", false},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir.path() / (std::string("font.") + c.extension);
    WriteBytes(path, c.bytes);
    auto o = Open(path.string());
    ASSERT_EQ(o->code, 0) << o->list.failureDetail;
    const FONT* font = o->font;
    ASSERT_NE(font->encoding, nullptr);
    ASSERT_NE(font->customEncoding, nullptr);
    EXPECT_EQ(font->encodingId, 1);
    EXPECT_EQ(sameNames(*font->encoding, standard), c.standard);
    // The copy names the unnamed codes as well.
    ASSERT_EQ(font->customEncoding->Count(), font->encoding->Count());
    for (int code = 0; code < font->encoding->Count(); ++code) {
      if (const char* name = font->encoding->GetName(code)) {
        EXPECT_STREQ(font->customEncoding->GetName(code), name);
      }
    }
    // Every glyph the encoding names sits in its cell.
    int placed = 0;
    for (int code = 0; code < font->encoding->Count(); ++code) {
      int g = -1;
      const char* name = font->encoding->GetName(code);
      if (!name || !font->FindGlyphByName(name, &g, 1)) continue;
      int first = -1;
      font->encoding->FindName(name, &first);
      if (first != code) continue;
      EXPECT_EQ(font->CellToGlyphIndex(code), g) << name;
      ++placed;
    }
    EXPECT_GT(placed, 0);
  }
}
