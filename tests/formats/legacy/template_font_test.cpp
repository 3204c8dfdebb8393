// The template font: the shipped data file, a BDF font chosen in the
// preferences, plain and compressed template files, and the placement of a
// glyph in its 24 x 24 cell.
#include "formats/legacy/template_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/settings/options.h"
#include "platform/byte_order.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Runs with its own preferences and empty stores; the messages shown are
// collected.
class TemplateFont : public testing::Test {
 protected:
  void SetUp() override {
    ResetTemplateFont();
    messages.clear();
    TemplateFontMessage = [](const char* text) { messages.push_back(text); };
  }
  void TearDown() override {
    TemplateFontMessage = nullptr;
    ResetTemplateFont();
  }
  // Chooses a template file of the user's in the preferences.
  void Choose(const std::string& path) {
    options.ChartStyle |= 4;
    std::snprintf(options.Template_BDF, sizeof options.Template_BDF, "%s", path.c_str());
  }
  static int Pixel(const TEMPLATECELL& c, int x, int y) { return (c.bits[y * 3 + x / 8] >> (7 - x % 8)) & 1; }

  OPTIONS options;
  static std::vector<std::string> messages;
  TempDir dir;

 private:
};
std::vector<std::string> TemplateFont::messages;

std::string Bdf(int pointSize, const std::string& glyphs) {
  return "STARTFONT 2.1\nFONT t\nSIZE " + std::to_string(pointSize) + " 72 72\nCHARS 1\n" + glyphs + "ENDFONT\n";
}

std::string Glyph(const char* name, int encoding, int w, int h, int yo) {
  std::string g = std::string("STARTCHAR ") + name + "\nENCODING " + std::to_string(encoding) + "\nBBX " +
                  std::to_string(w) + " " + std::to_string(h) + " 0 " + std::to_string(yo) + "\nBITMAP\n";
  const int digits = (w + 7) / 8 * 2;
  for (int y = 0; y < h; ++y) g += std::string(size_t(digits), 'F') + "\n";
  return g + "ENDCHAR\n";
}

// A compressed template file: every output byte stored as a literal.
std::string Compressed(const std::vector<uint8_t>& bytes) {
  std::string out(1, '\0');
  out += std::string((bytes.size() + 7) / 8, '\xFF');
  out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return out;
}

void U32(std::string& s, uint32_t v) {
  uint8_t b[4];
  vx::PutU32BE(b, v);
  s.append(reinterpret_cast<char*>(b), 4);
}

// One glyph of code `code`, 8 x 2 pixels, rows 0xFF and 0x81, at y offset 0.
std::string CompressedTemplate(uint32_t count, uint32_t code) {
  std::string s = "VXNwTmpl";
  U32(s, 1);
  // Three texts, two bytes, a count of one more text and that text.
  s += std::string("\0\1x\0\0\0\0", 7) + std::string("\0\0\0\1\0\1y", 7);
  U32(s, count);
  U32(s, 0);
  std::vector<uint8_t> table(size_t(count) * 10, 0);
  if (count) {
    const uint8_t plain[10] = {
        uint8_t(code >> 24), uint8_t(code >> 16), uint8_t(code >> 8), uint8_t(code), 1, 0, 0, 8, 2, 0};
    for (int k = 0; k < 10; ++k) table[size_t(k) * count] = plain[k];
    for (size_t i = table.size() - 1; i > 0; --i) table[i] ^= table[i - 1];  // the running XOR
  }
  std::string t = Compressed(table);
  U32(s, uint32_t(t.size()));
  s += t;
  std::string b = Compressed(count ? std::vector<uint8_t>{0xFF, 0xFF ^ 0x81} : std::vector<uint8_t>{});
  U32(s, uint32_t(b.size()));
  return s + b;
}

}  // namespace

TEST_F(TemplateFont, ShippedFileEqualsItsSourceReadAsBdf) {
  ASSERT_EQ(LoadTemplateFont(&options), 1);
  const TEMPLATESTORE shipped = TemplateStore();
  ASSERT_GT(shipped.cells.size(), 1000u);
  const TEMPLATECELL* a = FindTemplateCell('A');
  ASSERT_TRUE(a);
  // The apex of A lies above its feet, which stand on the baseline row 19.
  int inkAtBaseline = 0, inkAtTop = 0;
  for (int x = 0; x < 24; ++x) {
    inkAtBaseline += Pixel(*a, x, 18) == 0;
    inkAtTop += Pixel(*a, x, 7) == 0;
    EXPECT_EQ(Pixel(*a, x, 19), 1);
  }
  EXPECT_GT(inkAtBaseline, inkAtTop);
  EXPECT_GT(inkAtTop, 0);

  // The same glyphs read through the BDF path give the same cells.
  const std::string bdf = RunCapture(
      {"/usr/bin/otf2bdf", "-p", "16", "-r", "72", "-l", "32_591 880_1327 8192_8303 8352_8399 8448_8959 9472_9727",
       "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
      true);
  if (bdf.find("ENDFONT") == std::string::npos) GTEST_SKIP() << "otf2bdf or DejaVu Sans missing";
  Choose(dir.File("dejavu16.bdf", bdf));
  ResetTemplateFont();
  ASSERT_EQ(LoadTemplateFont(&options), 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(TemplateStore().cells.size(), shipped.cells.size());
  int compared = 0;
  for (uint32_t code = 0; code < 0x10000; ++code) {
    if (shipped.index[code] == 0xFFFF) continue;
    const TEMPLATECELL* c = FindTemplateCell(code);
    ASSERT_TRUE(c) << code;
    EXPECT_EQ(std::memcmp(c->bits, shipped.cells[shipped.index[code]].bits, 72), 0) << code;
    ++compared;
  }
  EXPECT_EQ(size_t(compared), shipped.cells.size());
}

TEST_F(TemplateFont, PlacementInTheCell) {
  Choose(dir.File("t.bdf",
                  Bdf(24, Glyph("a", 0x41, 8, 10, -2) + Glyph("b", 0x42, 30, 1, 0) + Glyph("c", 0x10000, 1, 1, 0) +
                              Glyph("d", 0xFFFE, 2, 1, 0) + Glyph("", 0, 3, 1, 0))));
  ASSERT_EQ(LoadTemplateFont(&options), 1);
  EXPECT_TRUE(messages.empty());
  const TEMPLATECELL* a = FindTemplateCell(0x41);
  ASSERT_TRUE(a);
  // 8 x 10 at y offset -2: x from 8, rows 11 to 20.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) EXPECT_EQ(Pixel(*a, x, y), !(x >= 8 && x < 16 && y >= 11 && y <= 20)) << x << "," << y;
  // 30 wide: from x 0, cut at the right edge, on row 18.
  const TEMPLATECELL* b = FindTemplateCell(0x42);
  ASSERT_TRUE(b);
  for (int x = 0; x < 24; ++x) EXPECT_EQ(Pixel(*b, x, 18), 0);
  EXPECT_TRUE(FindTemplateCell(0x10000));
  EXPECT_EQ(TemplateStore().pairs.size(), 1u);
  EXPECT_NE(TemplateStore().index[0xFFFE], 0xFFFF);
  // A glyph of encoding 0 without a name makes no cell.
  EXPECT_EQ(TemplateStore().cells.size(), 4u);
}

TEST_F(TemplateFont, BdfChoicesThatCannotServe) {
  struct {
    const char* what;
    std::string text;
    const char* message;  // null: the BDF font is used
  } cases[] = {
      {"24 pixels", Bdf(24, Glyph("a", 0x41, 1, 1, 0)), nullptr},
      {"25 pixels", Bdf(25, Glyph("a", 0x41, 1, 1, 0)), "Point size of the template BDF font is too big."},
      {"damaged", "STARTFONT 2.1\nSIZE 12 72 72\n", "BDF Font Error: Missing font name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    options.ChartStyle = 0x9F3;
    Choose(dir.File("c.bdf", c.text));
    ResetTemplateFont();
    ASSERT_EQ(LoadTemplateFont(&options), 1);
    if (!c.message) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(TemplateStore().cells.size(), 1u);
      EXPECT_TRUE(options.ChartStyle & 4);
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], c.message);
      // The choice is switched off and the shipped template loaded.
      EXPECT_FALSE(options.ChartStyle & 4);
      EXPECT_GT(TemplateStore().cells.size(), 1000u);
    }
  }
}

TEST_F(TemplateFont, PlainAndCompressedFiles) {
  std::string plain;
  for (uint16_t code : {0x30, 0x31}) {
    plain += char(code & 0xFF);
    plain += char(code >> 8);
    plain += std::string(72, char(code));
  }
  plain += "xyz";  // an incomplete record is left out
  Choose(dir.File("plain.dat", plain));
  ASSERT_EQ(LoadTemplateFont(&options), 1);
  EXPECT_EQ(TemplateStore().cells.size(), 2u);
  ASSERT_TRUE(FindTemplateCell(0x31));
  EXPECT_EQ(FindTemplateCell(0x31)->bits[71], 0x31);

  const std::string good = CompressedTemplate(1, 0x10001);
  Choose(dir.File("packed.dat", good));
  ResetTemplateFont();
  ASSERT_EQ(LoadTemplateFont(&options), 1);
  const TEMPLATECELL* c = FindTemplateCell(0x10001);
  ASSERT_TRUE(c);
  // Rows 0xFF and 0x81 (the second restored from its XOR with the first),
  // 8 wide, centred from x 8, ending on row 18.
  for (int x = 0; x < 24; ++x) {
    EXPECT_EQ(Pixel(*c, x, 17), !(x >= 8 && x < 16));
    EXPECT_EQ(Pixel(*c, x, 18), !(x == 8 || x == 15));
  }
  // No glyphs, or any cut of the file: the compressed-file message.
  for (size_t n : {size_t(0), good.size()}) {
    const std::string bytes = n == 0 ? CompressedTemplate(0, 0) : good.substr(0, good.size() - 1);
    messages.clear();
    Choose(dir.File("bad.dat", bytes));
    ResetTemplateFont();
    EXPECT_EQ(LoadTemplateFont(&options), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("cannot be open"), std::string::npos);
  }
  for (size_t n = 8; n < good.size(); ++n) {
    STemplateFont cut;
    EXPECT_EQ(cut.Load(dir.File("cut.dat", good.substr(0, n)).c_str()), 0) << n;
  }
}

TEST(TemplateCompression, DecompressAndUndoXor) {
  const uint8_t source[] = {0x00, 0x80, 0x7F};
  uint8_t out[8];
  ASSERT_EQ(CStCompression::Decompress(source, 3, out, 8), 0);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{0x7F, 0, 0, 0, 0, 0, 0, 0}));
  // A flag that asks for a literal that is not there.
  EXPECT_EQ(CStCompression::Decompress(source, 2, out, 8), -1);
  uint8_t delta[] = {1, 3, 3};
  CStCompression::UndoXorDelta(delta, 3);
  EXPECT_EQ(std::vector<uint8_t>(delta, delta + 3), (std::vector<uint8_t>{1, 2, 1}));
}
