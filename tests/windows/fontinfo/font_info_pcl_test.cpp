// The Font Info pages of the PCL header without a window: the symbol set
// codes and their list, the character complement, the font number, the
// style values through a load and store, and the automatic values.
#include "windows/fontinfo/font_info_pcl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "model/font/font.h"
#include "support/model_test_util.h"
#include "support/temp_dir.h"

namespace {

// The record's typeface is a fixed 16-byte field padded with blanks, not a terminated string, so
// the length is passed explicitly and the padding takes part in each comparison.
std::string Typeface(const FONT& font) { return std::string(PCLTRecordOf(font).typeface, 16); }

}  // namespace

TEST(FontInfoPclPages, SymbolSetCodesStoreAndShow) {
  // A stored code is number * 32 plus the letter's place in the alphabet: "8u" gives 8 * 32 + 21 =
  // 277. The letter takes the low 5 bits, which leaves 11 for the number, so 4095 is held at 2047.
  // Without a letter the code is 0 and shows as empty text; a letter without a leading number
  // counts as number 0.
  struct Case {
    const char* typed;
    uint16_t stored;
    const char* shown;
  } cases[] = {
      {"8u", 277, "8U"}, {"19M", 621, "19M"}, {"", 0, ""},       {" 8U ", 277, "8U"},
      {"12", 0, ""},     {"U", 21, "0U"},     {"x9Z", 26, "0Z"}, {"4095Z", 2047 * 32 + 26, "2047Z"},
  };
  FONT font(0);
  CTTO_PCL4 page(nullptr);
  page.font = &font;
  page.symbolSets = BuiltInSymbolSets();
  for (const Case& c : cases) {
    page.setCodeText = c.typed;
    page.StoreToFont();
    EXPECT_EQ(PCLTRecordOf(font).symbolSet, c.stored) << c.typed;
    // The load rebuilds the text from the stored number, so what is compared is the normalized
    // form and not what was typed.
    page.LoadFromFont();
    EXPECT_STREQ(page.setCodeText.c_str(), c.shown) << c.typed;
  }
  // A typed code selects its set whatever its case and blanks; an unknown
  // one selects "Undefined".
  const std::vector<PCLSYMBOLSET>& sets = page.symbolSets;
  ASSERT_EQ(sets.size(), 89u);
  EXPECT_EQ(sets[size_t(page.FindSet(" 8u "))].name, "Roman-8");
  EXPECT_EQ(sets[size_t(page.FindSet("19m"))].name, "Adobe Symbol");
  // Index 0 is the "Undefined" entry, so a failed lookup still gives a valid index into the list.
  EXPECT_EQ(page.FindSet("99Z"), 0);
  EXPECT_EQ(page.FindSet(""), 0);
  // The code text and the list index follow each other: an edit moves the index, and a choice from
  // the list rewrites the text. Entry 0 has no code and therefore clears it.
  page.setCodeText = "0n";
  page.OnSetCodeEdited();
  EXPECT_EQ(sets[size_t(page.setIndex)].name, "ECMA-94  Latin 1 (8859/1)");
  page.setIndex = 1;
  page.OnSetChosen();
  EXPECT_STREQ(page.setCodeText.c_str(), "19M");
  page.setIndex = 0;
  page.OnSetChosen();
  EXPECT_STREQ(page.setCodeText.c_str(), "");
}

TEST(FontInfoPclPages, TheSymbolSetFileIsTheBuiltInListAndBadLinesAreSkipped) {
  const std::vector<PCLSYMBOLSET> shipped = ReadSymbolSets((DataFolder("Data") + "/pclset.dat").c_str());
  const std::vector<PCLSYMBOLSET> builtIn = BuiltInSymbolSets();
  ASSERT_EQ(shipped.size(), builtIn.size());
  for (size_t i = 0; i < shipped.size(); ++i) {
    EXPECT_EQ(shipped[i].name, builtIn[i].name);
    // Codes are compared through the index they look up. Entry 0 has an empty code, and for the
    // others a shipped code missing from the built-in list would come back as 0 and differ.
    EXPECT_EQ(FindSymbolSet(builtIn, shipped[i].code), i == 0 ? 0 : FindSymbolSet(builtIn, builtIn[i].code));
  }
  TempDir dir;
  const std::string longName(300, 'n');
  // Four entries survive. The comment, the blank line, the five-character code and the 400 digits
  // are dropped. "X9" is kept with an empty code, a tab separates as well as a blank, the long
  // name is cut to 127 characters, and a code alone gets an empty name.
  dir.Write("pclset.dat", "% comment\n\n8U Roman-8\r\n12345 Too long a code\nX9 Without a digit\n7J\t" + longName +
                              "\n" + std::string(400, '9') + "\n19M\n");
  const std::vector<PCLSYMBOLSET> sets = ReadSymbolSets((dir.path() / "pclset.dat").string().c_str());
  ASSERT_EQ(sets.size(), 4u);
  EXPECT_EQ(sets[0].code, "8U");
  EXPECT_EQ(sets[0].name, "Roman-8");
  EXPECT_EQ(sets[1].code, "");
  EXPECT_EQ(sets[1].name, "Without a digit");
  EXPECT_EQ(sets[2].code, "7J");
  EXPECT_EQ(sets[2].name, std::string(127, 'n'));
  EXPECT_EQ(sets[3].code, "19M");
  EXPECT_EQ(sets[3].name, "");
  EXPECT_TRUE(ReadSymbolSets((dir.path() / "none.dat").string().c_str()).empty());
}

TEST(FontInfoPclPages, ComplementTypefaceAndFileName) {
  FONT font(0);
  CTTO_PCL4 page(nullptr);
  page.font = &font;
  // The complement is 8 bytes written as 16 hex digits. Short input is filled with zeros on the
  // right, digits past the sixteenth are ignored, and the non-hex pair "zz" becomes a 00 byte that
  // still holds its place.
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"FFFFFFFF00000001", "FFFFFFFF00000001"},
      {"fe01", "FE01000000000000"},
      {"0102030405060708AA", "0102030405060708"},
      {"zz11", "0011000000000000"},
      {"", "0000000000000000"},
  };
  for (const Case& c : cases) {
    page.complementText = c.typed;
    page.StoreToFont();
    page.LoadFromFont();
    EXPECT_STREQ(page.complementText.c_str(), c.shown) << c.typed;
  }
  page.typefaceText = "ABCDEFGHIJKLMNOPQRS";
  page.fileNameText = "LONGFILENAME";
  page.StoreToFont();
  EXPECT_EQ(Typeface(font), "ABCDEFGHIJKLMNOP");
  // Storing shorter texts over the long ones shows that the rest of each field is overwritten:
  // blanks in the typeface, zero bytes in the file name.
  page.typefaceText = "Short";
  page.fileNameText = "AB";
  page.StoreToFont();
  EXPECT_EQ(Typeface(font), "Short           ");
  // The explicit length keeps the zero bytes in the expected string; built from the literal alone
  // it would end after "AB".
  EXPECT_EQ(std::string(PCLTRecordOf(font).fileName, 6), std::string("AB\0\0\0\0", 6));
  page.LoadFromFont();
  EXPECT_STREQ(page.fileNameText.c_str(), "AB");
  EXPECT_STREQ(page.typefaceText.c_str(), "Short           ");
  // The automatic names of a bold italic font of a seven-letter family.
  StrAssign(&font.info.family_name, "Palatin");
  font.info.font_style = 0x21;
  page.OnAutoPclNames();
  // The family takes 12 columns and the style suffix the last 4: "Palatin" plus 5 blanks, then
  // "BdIt". With style 0 the suffix is blank, and a longer family is cut at 12.
  EXPECT_STREQ(page.typefaceText.c_str(), "Palatin     BdIt");
  EXPECT_EQ(page.fileNameText.c_str()[3], 'R');
  EXPECT_EQ(std::string(page.fileNameText.c_str()).substr(3), "R00");
  EXPECT_LE(std::strlen(page.fileNameText.c_str()), 6u);
  EXPECT_EQ(PclTypefaceName("A Very Long Family Name", 0), "A Very Long     ");
}

TEST(FontInfoPclPages, FontNumberAndTypeFamily) {
  FONT font(0);
  CTTO_PCL2 page(nullptr);
  page.font = &font;
  page.nativeFormat = 0;
  page.vendorLetter = "A";
  page.fontNumber = 1000;
  page.typeFamilyVendor = 5;
  page.typeFamilyNumber = 0x1234;  // cut to 12 bits
  page.StoreToFont();
  // The vendor letter fills the top byte and the number the bits below: 'A' is 0x41 and 1000 is
  // 0x3E8. The type family puts the vendor in the top 4 bits, so 5 and 0x234 give 0x5234.
  EXPECT_EQ(PCLTRecordOf(font).fontNumber, 0x410003E8u);
  EXPECT_EQ(PCLTRecordOf(font).typeFamily, 0x5234);
  page.nativeFormat = 1;
  page.StoreToFont();
  // The native flag is bit 31, on top of the letter: 0x41 | 0x80 = 0xC1. The load has to mask it
  // off to get "A" back.
  EXPECT_EQ(PCLTRecordOf(font).fontNumber, 0xC10003E8u);
  page.LoadFromFont();
  EXPECT_EQ(page.nativeFormat, 1);
  EXPECT_STREQ(page.vendorLetter.c_str(), "A");
  EXPECT_EQ(page.fontNumber, 1000);
  page.nativeFormat = 0;
  page.vendorLetter = "";
  page.StoreToFont();
  EXPECT_EQ(PCLTRecordOf(font).fontNumber, 1000u);
  font.info.unique_id = 4123456;
  page.OnAutoFontNumber();
  EXPECT_EQ(page.fontNumber, 4123456);
  // A negative unique id means there is no number to take over, and the field becomes 0.
  font.info.unique_id = -1;
  page.OnAutoFontNumber();
  EXPECT_EQ(page.fontNumber, 0);
  // The flag page carries the font's flag, a change the dialog sees.
  FONT before(0);
  // The copy must be taken before the flag is stored, since the last check compares the two fonts.
  before.Assign(&font, false);
  CTTO_PCL1 flag(nullptr);
  flag.font = &font;
  flag.LoadFromFont();
  EXPECT_EQ(flag.pcltFlag, 0);
  flag.pcltFlag = 1;
  flag.StoreToFont();
  EXPECT_EQ(font.auxWord, 1);
  EXPECT_FALSE(FONT::HasSameFontInfo(&font, &before));
}

// The style page's values through a load and a store keep every field,
// those its lists have no item for too, and the other pages' fields.
TEST(FontInfoPclPages, StyleValuesKeepTheRecordAndComeFromTheFont) {
  FONT font(0);
  PCLTRecord r;
  // Structure sits from bit 5 up, width in bits 2 to 4 and posture in bits 0 and 1: 640 + 20 + 3 =
  // 663.
  r.style = uint16_t((20 << 5) | (5 << 2) | 3);
  r.strokeWeight = 9;  // beyond the list's -7 to 7
  r.widthType = -5;
  r.serifStyle = 0xC0 | 40;  // kind bits 3: neither kind
  // The complement is edited on another page; it is filled here to show that this page's store
  // leaves it alone.
  std::memcpy(r.characterComplement, "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  r.pitch = 1229, r.xHeight = 1100, r.capHeight = 1493;
  SetPCLTRecord(font, r);
  CTTO_PCL3 page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  EXPECT_EQ(page.structure, 20);
  EXPECT_EQ(page.widthIndex, 5);
  EXPECT_EQ(page.posture, 3);
  // The width type list starts at -5, so index = value + 5.
  EXPECT_EQ(page.widthTypeIndex, 0);
  EXPECT_EQ(page.serifKind, -1);
  // Nothing was edited, so values without a list item, such as weight 9 and serif kind -1, must
  // come back from the store as they were.
  page.StoreToFont();
  const PCLTRecord back = PCLTRecordOf(font);
  EXPECT_EQ(back.style, r.style);
  EXPECT_EQ(back.strokeWeight, 9);
  EXPECT_EQ(back.widthType, -5);
  EXPECT_EQ(back.serifStyle, r.serifStyle);
  EXPECT_EQ(std::string(back.characterComplement, 8), std::string(r.characterComplement, 8));
  EXPECT_EQ(back.pitch, 1229);
  // Serif kinds: 1 sans serif, 2 serif.
  page.serifKind = 1;
  page.serifStyle = 6;
  page.StoreToFont();
  // The kind goes into the top two bits as index + 1, and the style into the low six: index 1
  // gives 2 << 6 = 0x80, index 0 gives 0x40.
  EXPECT_EQ(PCLTRecordOf(font).serifStyle, 0x80 | 6);
  page.serifKind = 0;
  page.StoreToFont();
  EXPECT_EQ(PCLTRecordOf(font).serifStyle, 0x40 | 6);

  // Automatic style: a bold condensed italic serif (PANOSE 2, serif digit 2
  // "cove").
  StrAssign(&font.info.weight, "bold");
  StrAssign(&font.info.width, "Condensed");
  font.info.italic_angle = -12;
  font.info.font_style = 0x08;
  font.info.panose[0] = 2;
  font.info.panose[1] = 2;
  page.OnAutoStyle();
  EXPECT_EQ(page.structure, 1);
  EXPECT_EQ(page.widthIndex, 1);
  // Both indexes are written as offset plus value: condensed is -3 in a list starting at -5, bold
  // is 3 in a list starting at -7.
  EXPECT_EQ(page.widthTypeIndex, 5 - 3);
  EXPECT_EQ(page.posture, 1);
  EXPECT_EQ(page.strokeWeightIndex, 7 + 3);
  EXPECT_EQ(page.serifStyle, 4);
  EXPECT_EQ(page.serifKind, 1);
  // A script (PANOSE 3) and a weight name outside the list.
  StrAssign(&font.info.weight, "Wobbly");
  font.info.panose[0] = 3;
  font.info.panose[6] = 4;
  page.OnAutoStyle();
  // An unknown weight name leaves the index at 10, the value "bold" gave before.
  EXPECT_EQ(page.strokeWeightIndex, 7 + 3);
  EXPECT_EQ(page.serifKind, 1);
  // panose[1] is still 2, which gave serif style 4 above; the changed first digit makes the same
  // page arrive at 11.
  EXPECT_EQ(page.serifStyle, 11);
  // Metrics from the first master.
  font.masters.masters[0].x_height = 520;
  font.masters.masters[0].cap_height = 710;
  page.OnAutoPclMetrics();
  EXPECT_EQ(page.xHeight, 520);
  EXPECT_EQ(page.capHeight, 710);
}
