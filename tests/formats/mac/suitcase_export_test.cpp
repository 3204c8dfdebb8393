// Suitcases written and read against independent readers: fondu and
// showfond (which take suitcases apart), fontTools' resource reader, ufond
// (which builds suitcases), FreeType and t1disasm.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "formats/mac/fond_metrics.h"
#include "formats/mac/lwfn.h"
#include "formats/mac/mac_suit.h"
#include "formats/mac/suitcase_export.h"
#include "formats/mac/vxx_mac_suit.h"
#include "formats/postscript/t1_font_import.h"
#include "formats/postscript/t1_import.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/byte_order.h"
#include "platform/resources.h"
#include "platform/safe_file.h"
#include "support/font_fixture.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const char* const kUrw = "/usr/share/fonts/type1/urw-base35/";

struct MacExport : ::testing::Test {
  // Fonts read here name their codes through the shipped encodings.
  void SetUp() override { ENCODINGLIBRARY::LoadFromFolders({DataPath("Encoding")}); }
  void TearDown() override {
    ResetResourceFiles();
    ENCODINGLIBRARY::Clear();
  }
  TempDir dir;
  std::string In(const std::string& name) const { return dir.path().string() + "/" + name; }
};

// Runs a tool inside the test's folder (fondu writes beside the current
// directory) and returns its output.
std::string RunIn(const std::string& folder, std::vector<std::string> args) {
  std::vector<std::string> full = {"/usr/bin/env", "-C", folder};
  full.insert(full.end(), args.begin(), args.end());
  return RunCapture(full, true);
}

std::vector<std::string> DejaVuFamily() {
  return {std::string(kDejaVu) + "DejaVuSans.ttf", std::string(kDejaVu) + "DejaVuSans-Bold.ttf",
          std::string(kDejaVu) + "DejaVuSans-Oblique.ttf", std::string(kDejaVu) + "DejaVuSans-BoldOblique.ttf"};
}

TEST_F(MacExport, DfontFamilyReadsBackThroughFonduShowfondAndFontTools) {
  const int16_t sizes[] = {10, 12};
  std::vector<SuitcaseSource> sources;
  for (const std::string& f : DejaVuFamily()) sources.push_back({f, -1});
  const std::string out = In("DejaVu.dfont");
  std::string why;
  ASSERT_EQ(ExportSuitcase(sources, out, vx::ForkContainer::kDataFork, sizes, 2, &why), 0) << why;

  // The file is made private while it is written, then given the usual
  // permissions.
  EXPECT_EQ(fs::status(out).permissions(), fs::perms(0666 & ~vx::CurrentUmask()));

  // fondu takes out the four TrueType fonts exactly as they went in.
  RunIn(dir.path(), {"fondu", "-force", out});
  std::map<std::string, std::string> extracted;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().extension() == ".ttf") extracted[e.path().filename().string()] = ReadAll(e.path().string());
  ASSERT_EQ(extracted.size(), 4u);
  std::set<std::string> sourcesBytes;
  for (const std::string& f : DejaVuFamily()) sourcesBytes.insert(ReadAll(f));
  for (const auto& [name, bytes] : extracted) EXPECT_TRUE(sourcesBytes.count(bytes)) << name;
  // ... and bitmap strikes of both sizes.
  int bdf = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) bdf += e.path().extension() == ".bdf";
  EXPECT_EQ(bdf, 8);

  // showfond lists one family, its association table (an outline and two
  // strikes per style) and the style map's base name and suffixes.
  const std::string show = RunCapture({"/usr/bin/showfond", out}, true);
  for (const char* expected :
       {"FOND DejaVu Sans\n", "first=0, last=255", "Association cnt=12", " size=0 style=0 ", " size=0 style=1 ",
        " size=0 style=2 ", " size=0 style=3 ", " size=12 style=3 ", "BaseFontName: \"DejaVuSans\"", "Bold index is: 2",
        "Italic index is: 3", "length=5: -Bold\n", "length=8: -Oblique\n", "length=12: -BoldOblique\n"})
    EXPECT_NE(show.find(expected), std::string::npos) << expected << "\n" << show.substr(0, 2000);
  EXPECT_EQ(show.find("FOND ResId", show.find("FOND ResId") + 1), std::string::npos) << "more than one family";

  // fontTools reads every resource, with the data we wrote.
  vx::ResourceMap ours;
  ASSERT_EQ(vx::ReadResourceFork(out, vx::ForkContainer::kDataFork, &ours), noErr);
  const std::string listing = RunCapture({"/usr/bin/python3", "-c",
                                          "import sys, hashlib\n"
                                          "from fontTools.misc.macRes import ResourceReader\n"
                                          "r = ResourceReader(sys.argv[1])\n"
                                          "for t in r.keys():\n"
                                          "  for x in r[t]: print(t, x.id, len(x.data))\n",
                                          out});
  std::string expected;
  for (ResType t : ours.Types())
    for (const vx::ResourceEntry* e : ours.OfType(t))
      expected += FourCCToString(t) + " " + std::to_string(e->id) + " " + std::to_string(e->data.size()) + "\n";
  EXPECT_EQ(listing, expected);
  EXPECT_EQ(ours.OfType(FourCC("sfnt")).size(), 4u);
  EXPECT_EQ(ours.OfType(FourCC("NFNT")).size(), 8u);

  // Our own reader lists the four faces; face 2 is the oblique font.
  CMacOSXSuitcase in(out, fsRdPerm);
  ASSERT_EQ(in.status, 0);
  ASSERT_EQ(in.BuildFontList(), 0);
  ASSERT_EQ(in.GetFontCount(), 4);
  std::vector<uint8_t> face;
  bool postScript = true;
  ASSERT_EQ(ReadSuitcaseFace(out, 2, &face, &postScript, &why), 0) << why;
  EXPECT_FALSE(postScript);
  EXPECT_EQ(std::string(face.begin(), face.end()), ReadAll(std::string(kDejaVu) + "DejaVuSans-Oblique.ttf"));
}

TEST_F(MacExport, SuitcasesThatUfondBuildsOpenFaceForFace) {
  // ufond takes only fonts with a small Mac Roman character map: a subset
  // of DejaVu with one added by fontTools.
  const std::string script =
      "import sys\n"
      "from fontTools import subset\n"
      "from fontTools.ttLib import TTFont\n"
      "from fontTools.ttLib.tables._c_m_a_p import cmap_format_0\n"
      "for i, src in enumerate(sys.argv[2:]):\n"
      "  f = TTFont(src)\n"
      "  s = subset.Subsetter(); s.populate(unicodes=range(32, 127)); s.subset(f)\n"
      "  u = f.getBestCmap(); t = cmap_format_0(0); t.platformID = 1; t.platEncID = 0; t.language = 0\n"
      "  t.cmap = {c: u.get(c, '.notdef') for c in range(256)}\n"
      "  f['cmap'].tables.append(t)\n"
      "  f.save(sys.argv[1] + '/in%d.ttf' % i)\n";
  const auto family = DejaVuFamily();
  RunCapture({"/usr/bin/python3", "-c", script, dir.path(), family[0], family[1]}, true);
  ASSERT_TRUE(fs::exists(In("in0.ttf")));
  RunIn(dir.path(), {"ufond", "-dfont", "in0.ttf", "in1.ttf"});
  std::string made;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().extension() == ".dfont") made = e.path().string();
  ASSERT_FALSE(made.empty());
  std::set<std::string> faces;
  for (int i = 0; i < 2; ++i) {
    std::vector<uint8_t> face;
    bool postScript = true;
    std::string why;
    ASSERT_EQ(ReadSuitcaseFace(made, i, &face, &postScript, &why), 0) << why;
    faces.insert(std::string(face.begin(), face.end()));
  }
  EXPECT_EQ(faces, (std::set<std::string>{ReadAll(In("in0.ttf")), ReadAll(In("in1.ttf"))}));
}

// Pixels where two one-bit images of a glyph differ, both placed by their
// origin (x from the left bearing, y from the baseline).
struct Image {
  int left = 0, top = 0;  // top: rows above the baseline
  std::vector<std::string> rows;
  bool On(int x, int y) const {  // y counted up from the baseline
    const int r = top - 1 - y, c = x - left;
    return r >= 0 && r < int(rows.size()) && c >= 0 && c < int(rows[size_t(r)].size()) &&
           rows[size_t(r)][size_t(c)] == '1';
  }
};

// The glyphs of a BDF file by encoding.
std::map<int, Image> ReadBdf(const std::string& path) {
  std::map<int, Image> glyphs;
  std::istringstream in(ReadAll(path));
  std::string line;
  int code = -1, w = 0, h = 0, x = 0, y = 0;
  bool bitmap = false;
  Image cur;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string key;
    l >> key;
    if (key == "ENCODING") l >> code;
    if (key == "BBX") l >> w >> h >> x >> y;
    if (key == "BITMAP") {
      bitmap = true;
      cur = Image{x, h + y, {}};
      continue;
    }
    if (key == "ENDCHAR") {
      glyphs[code] = cur;
      bitmap = false;
    } else if (bitmap) {
      std::string bits;
      for (char c : key) {
        const int v = std::stoi(std::string(1, c), nullptr, 16);
        for (int b = 3; b >= 0; --b) bits += (v >> b) & 1 ? '1' : '0';
      }
      bits.resize(size_t(w), '0');
      cur.rows.push_back(bits);
    }
  }
  return glyphs;
}

TEST_F(MacExport, Type1SuitcaseWithLwfnAndStrikesReadsBackThroughFondu) {
  // The PFB of NimbusSans (t1binary turns the shipped PFA into one).
  const std::string pfb = In("NimbusSans-Regular.pfb");
  RunCapture({"/usr/bin/t1binary", std::string(kUrw) + "NimbusSans-Regular.t1", pfb});
  ASSERT_TRUE(fs::exists(pfb));
  fs::copy_file(std::string(kUrw) + "NimbusSans-Regular.afm", In("NimbusSans-Regular.afm"));
  const int16_t sizes[] = {10, 12};
  const std::string out = In("Nimbus.bin");
  std::string why;
  ASSERT_EQ(ExportSuitcase({{pfb, -1}}, out, vx::ForkContainer::kMacBinary, sizes, 2, &why), 0) << why;
  // The LWFN file is named by the 5-3-3 rule, beside the suitcase.
  ASSERT_TRUE(fs::exists(In("NimbuSanReg"))) << "no LWFN file";
  // The family's kerning comes from the AFM file beside the font
  // (KPX A V -71), in absolute codes.
  {
    CMacOSXSuitcase in(out, fsRdPerm);
    ASSERT_EQ(in.status, 0);
    ASSERT_EQ(in.GetFamilyCount(), 1);
    const CFONDKernItem* kern = in.GetFOND(0)->FindKern(0);
    ASSERT_NE(kern, nullptr);
    bool found = false;
    for (const CFONDKernPair& p : kern->pairs)
      found = found || (p.first == 'A' && p.second == 'V' && p.value == FixRatio412(-71, 1000));
    EXPECT_TRUE(found);
  }

  fs::create_directory(In("x"));
  fs::copy_file(In("NimbuSanReg"), In("x/NimbuSanReg.bin"));
  fs::copy_file(out, In("x/Nimbus.bin"));
  RunIn(In("x"), {"fondu", "-force", "Nimbus.bin", "NimbuSanReg.bin"});
  std::string fonduPfb;
  std::vector<std::string> bdfs;
  for (const auto& e : fs::directory_iterator(In("x"))) {
    if (e.path().extension() == ".pfb") fonduPfb = e.path().string();
    if (e.path().extension() == ".bdf") bdfs.push_back(e.path().string());
  }
  ASSERT_FALSE(fonduPfb.empty());
  // The charstrings fondu gives back equal ours.
  EXPECT_EQ(RunCapture({"/usr/bin/t1disasm", fonduPfb}), RunCapture({"/usr/bin/t1disasm", pfb}));
  ASSERT_EQ(bdfs.size(), 2u);

  // The strikes match FreeType's monochrome rendering of the same sizes
  // exactly: both are FreeType's images, moved through NFNT and BDF.
  FT_Library lib;
  FT_Face face;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  ASSERT_EQ(FT_New_Face(lib, pfb.c_str(), 0, &face), 0);
  for (const std::string& bdf : bdfs) {
    const std::string text = ReadAll(bdf);
    const size_t at = text.find("\nSIZE ");
    ASSERT_NE(at, std::string::npos);
    const int size = std::atoi(text.c_str() + at + 6);
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    const auto glyphs = ReadBdf(bdf);
    int compared = 0, differing = 0;
    for (int c = 33; c < 127; ++c) {
      auto it = glyphs.find(c);
      if (it == glyphs.end()) continue;
      ASSERT_EQ(FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME), 0);
      const FT_Bitmap& b = face->glyph->bitmap;
      Image ft{face->glyph->bitmap_left, face->glyph->bitmap_top, {}};
      for (int y = 0; y < int(b.rows); ++y) {
        std::string row;
        for (int x = 0; x < int(b.width); ++x)
          row += (b.buffer[y * b.pitch + (x >> 3)] >> (7 - (x & 7))) & 1 ? '1' : '0';
        ft.rows.push_back(row);
      }
      for (int y = -size; y < 2 * size; ++y)
        for (int x = -size; x < 2 * size; ++x) differing += ft.On(x, y) != it->second.On(x, y);
      ++compared;
    }
    EXPECT_GT(compared, 90) << bdf;
    EXPECT_EQ(differing, 0) << bdf;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);

  // Opened again, the face gets the family's kerning back in font units.
  {
    const std::string bytes = ReadAll(pfb);
    T1IMPORT reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    FONT* font = nullptr;
    ASSERT_TRUE(ImportType1Font(reader, font, nullptr, kT1StandardEncodingId));
    std::unique_ptr<FONT> owned(font);
    for (int i = 0; i < font->GlyphCount(); ++i)
      if (font->GetGlyph(i)) font->GetGlyph(i)->ClearKerning();
    ASSERT_EQ(ImportSuitcaseFaceMetrics(out, 0, font), 0);
    int a = -1, v = -1;
    ASSERT_TRUE(font->FindGlyphByName("A", &a, 0));
    ASSERT_TRUE(font->FindGlyphByName("V", &v, 0));
    const GLYPH* g = font->GetGlyph(a);
    const int pair = g->FindKerningPair(v);
    ASSERT_GE(pair, 0);
    EXPECT_EQ(g->GetKerningValue(pair, 0, nullptr), -71);
  }

  // Our reader finds the PostScript face through its LWFN file.
  std::vector<uint8_t> bytes;
  bool postScript = false;
  ASSERT_EQ(ReadSuitcaseFace(out, 0, &bytes, &postScript, &why), 0) << why;
  EXPECT_TRUE(postScript);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), ReadAll(pfb));
}

TEST_F(MacExport, FontsGoIntoTheFamiliesTheCallerNamesWithTheirRecords) {
  // Sans and Sans Bold as the styles 0 and 1 of "My Family", whose record
  // gives the ID, the flags and the ascent; the oblique stays in its own.
  CMacFOND record(nullptr);
  record.name = "My Family";
  record.familyId = 4321;
  record.flags = 0x8002;
  record.ascent = 0x0CCD;
  const auto family = DejaVuFamily();
  std::vector<SuitcaseSource> sources = {{family[0], 0}, {family[1], 1}, {family[2], -1}};
  for (int i = 0; i < 2; ++i) {
    sources[size_t(i)].family = "My Family";
    sources[size_t(i)].record = &record;
  }
  const std::string out = In("mine.dfont");
  std::string why;
  ASSERT_EQ(ExportSuitcase(sources, out, vx::ForkContainer::kDataFork, nullptr, 0, &why), 0) << why;
  CMacOSXSuitcase in(out, fsRdPerm);
  ASSERT_EQ(in.status, 0);
  ASSERT_EQ(in.GetFamilyCount(), 2);
  const CMacFOND* mine = in.FindFOND(4321);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->name, "My Family");
  EXPECT_EQ(mine->flags, 0x8002);
  EXPECT_EQ(mine->ascent, 0x0CCD);
  EXPECT_EQ(mine->GetFontCount(), 2);
  EXPECT_NE(in.FindFONDByName("DejaVu Sans"), nullptr);
  // showfond reads the family under its ID.
  const std::string show = RunCapture({"/usr/bin/showfond", out}, true);
  EXPECT_NE(show.find("FOND My Family\n"), std::string::npos) << show.substr(0, 1500);
}

TEST_F(MacExport, FailedExportsLeaveTheOldFileAndSayWhy) {
  const int16_t sizes[] = {12};
  const std::string out = In("keep.dfont");
  std::string why;
  ASSERT_EQ(ExportSuitcase({{DejaVuFamily()[0], -1}}, out, vx::ForkContainer::kDataFork, sizes, 1, &why), 0) << why;
  const std::string before = ReadAll(out);
  // A font that cannot be read, and a PFB cut short: errors, the file stays.
  const std::string junk = dir.Write("junk.ttf", std::string(100, 'x'));
  EXPECT_NE(ExportSuitcase({{DejaVuFamily()[1], -1}, {junk, -1}}, out, vx::ForkContainer::kDataFork, sizes, 1, &why),
            0);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(ReadAll(out), before);
  // A Type 1 font cut short: no LWFN file and no family are made.
  const std::string cutPfb = In("cut.pfb");
  RunCapture({"/usr/bin/t1binary", std::string(kUrw) + "NimbusSans-Bold.t1", cutPfb});
  const std::string whole = ReadAll(cutPfb);
  ASSERT_GT(whole.size(), 1000u);
  dir.Write("cut.pfb", whole.substr(0, whole.size() - 2));  // no end-of-file segment
  EXPECT_NE(ExportSuitcase({{cutPfb, -1}}, out, vx::ForkContainer::kDataFork, sizes, 1, &why), 0);
  EXPECT_FALSE(fs::exists(In("NimbuSanBol"))) << "an LWFN file was written";
  EXPECT_EQ(ReadAll(out), before);
  // A folder that does not exist: a failure, not success.
  EXPECT_NE(ExportSuitcase({{DejaVuFamily()[0], -1}}, In("none/x.dfont"), vx::ForkContainer::kDataFork, sizes, 1, &why),
            0);
  EXPECT_FALSE(why.empty());
  // Updating keeps the families already there, and other resources with
  // their names and attributes.
  {
    vx::ResourceMap map;
    ASSERT_EQ(vx::ReadResourceFork(out, vx::ForkContainer::kDataFork, &map), noErr);
    vx::ResourceEntry vers;
    vers.type = FourCC("vers");
    vers.id = 1;
    vers.name = "version";
    vers.attributes = 0x20;
    vers.data = {1, 2, 3};
    map.Put(vers);
    ASSERT_EQ(vx::WriteResourceFork(out, vx::ForkContainer::kDataFork, map), noErr);
  }
  ASSERT_EQ(ExportSuitcase({{std::string(kDejaVu) + "DejaVuSerif.ttf", -1}}, out, vx::ForkContainer::kDataFork, sizes,
                           1, &why),
            0)
      << why;
  CMacOSXSuitcase in(out, fsRdPerm);
  ASSERT_EQ(in.status, 0);
  EXPECT_EQ(in.GetFamilyCount(), 2);
  vx::ResourceMap after;
  ASSERT_EQ(vx::ReadResourceFork(out, vx::ForkContainer::kDataFork, &after), noErr);
  const vx::ResourceEntry* vers = after.Find(FourCC("vers"), 1);
  ASSERT_NE(vers, nullptr);
  EXPECT_EQ(vers->name, "version");
  EXPECT_EQ(vers->attributes, 0x20);
  EXPECT_EQ(after.OfType(FourCC("sfnt")).size(), 2u);
  EXPECT_EQ(after.OfType(FourCC("FOND")).size(), 2u);
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".~ds"), std::string::npos) << "temporary file left";
}

TEST(Lwfn, PfbSegmentsBecomePostResources) {
  auto segment = [](int type, size_t n, char fill) {
    std::string s = {char(0x80), char(type), 0, 0, 0, 0};
    vx::PutU32LE(reinterpret_cast<uint8_t*>(&s[2]), uint32_t(n));
    return s + std::string(n, fill);
  };
  const std::string pfb = segment(1, 2500, 't') + segment(2, 1998, 'b') + std::string("\x80\x03", 2);
  vx::ResourceMap map;
  ASSERT_EQ(PFBToPOSTResources(reinterpret_cast<const uint8_t*>(pfb.data()), pfb.size(), &map), 0);
  const struct {
    int16_t id;
    uint8_t type;
    size_t size;
  } expected[] = {{501, 1, 2000}, {502, 1, 504}, {503, 2, 2000}, {504, 5, 2}};
  ASSERT_EQ(map.entries.size(), 4u);
  for (const auto& e : expected) {
    const vx::ResourceEntry* r = map.Find(FourCC("POST"), e.id);
    ASSERT_NE(r, nullptr) << e.id;
    EXPECT_EQ(r->data[0], e.type);
    EXPECT_EQ(r->data.size(), e.size);
    EXPECT_TRUE(r->name.empty());
  }
  // Cut files are errors, not fonts padded with zeros.
  const std::string cuts[] = {pfb.substr(0, pfb.size() - 2), pfb.substr(0, 100), pfb.substr(0, 4)};
  for (const std::string& bad : cuts)
    EXPECT_EQ(PFBToPOSTResources(reinterpret_cast<const uint8_t*>(bad.data()), bad.size(), &map), kLwfnBadPfb);

  // Written as an LWFN file (replacing one there) and read back as the PFB.
  TempDir dir;
  const std::string path = dir.Write("Font", "old content");
  ASSERT_EQ(WriteLWFN(reinterpret_cast<const uint8_t*>(pfb.data()), pfb.size(), path, vx::ForkContainer::kMacBinary),
            0);
  std::vector<uint8_t> back;
  ASSERT_EQ(ReadLWFN(path, &back), 0);
  EXPECT_EQ(std::string(back.begin(), back.end()), pfb);
  EXPECT_EQ(
      WriteLWFN(reinterpret_cast<const uint8_t*>(cuts[0].data()), cuts[0].size(), path, vx::ForkContainer::kMacBinary),
      kLwfnBadPfb);
  ASSERT_EQ(ReadLWFN(path, &back), 0);  // the file is unchanged
}

// Damaged suitcases: cuts and wrong counts fail cleanly under the
// sanitizers, whatever the reader is asked for.
TEST_F(MacExport, DamagedSuitcasesFailCleanly) {
  const int16_t sizes[] = {10};
  const std::string out = In("good.dfont");
  std::string why;
  ASSERT_EQ(ExportSuitcase({{DejaVuFamily()[0], -1}}, out, vx::ForkContainer::kDataFork, sizes, 1, &why), 0) << why;
  const std::string good = ReadAll(out);
  vx::ResourceMap map;
  ASSERT_EQ(vx::ResourceMap::Parse(reinterpret_cast<const uint8_t*>(good.data()), good.size(), &map), noErr);
  // Damage inside the FOND resource: its counts and offsets.
  const size_t fondAt = good.find(std::string(
      reinterpret_cast<const char*>(map.Find(FourCC("FOND"), map.OfType(FourCC("FOND"))[0]->id)->data.data()), 54));
  ASSERT_NE(fondAt, std::string::npos);
  std::vector<std::string> damaged;
  for (size_t cut : {size_t(16), size_t(300), good.size() / 2, good.size() - 1}) damaged.push_back(good.substr(0, cut));
  for (size_t field : {size_t(16), size_t(20), size_t(24), size_t(52), size_t(54), size_t(60)}) {
    std::string bad = good;
    bad[fondAt + field] = char(0x7F);
    bad[fondAt + field + 1] = char(0xFF);
    damaged.push_back(bad);
  }
  for (size_t i = 0; i < damaged.size(); ++i) {
    const std::string path = dir.Write("bad" + std::to_string(i) + ".dfont", damaged[i]);
    std::vector<uint8_t> face;
    bool postScript;
    ReadSuitcaseFace(path, 0, &face, &postScript, &why);
    CMacOSXSuitcase s(path, fsRdPerm);
    if (s.status == 0) s.BuildFontList();
  }
  // A cut map is refused with the map error.
  CMacOSXSuitcase cut(dir.Write("cut.dfont", good.substr(0, good.size() - 10)), fsRdPerm);
  EXPECT_EQ(cut.status, mapReadErr);
}

}  // namespace
