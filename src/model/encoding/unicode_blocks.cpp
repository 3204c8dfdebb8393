// The Unicode block table.
#include "model/encoding/unicode_blocks.h"

#include <iterator>

namespace {

// Ranges as the Unicode block list gives them, except where noted: the
// table keeps a few blocks of an older list (Specials, Private Use, the
// joined blocks) and two marker records (Non-Plane 0, Reserved). "Yi
// Syllables" runs on over Yi Radicals (0xA490 to 0xA4CF), which its OS/2
// bit covers too. Several records may share a bit.
constexpr UNICODEBLOCK kBlocks[] = {
    {0, 1, 0x0000, 0x007F, "Basic Latin"},
    {1, 1, 0x0080, 0x00FF, "Latin-1 Supplement"},
    {2, 1, 0x0100, 0x017F, "Latin Extended-A"},
    {3, 1, 0x0180, 0x024F, "Latin Extended-B"},
    {4, 0, 0x0250, 0x02AF, "IPA Extensions"},
    {5, 0, 0x02B0, 0x02FF, "Spacing Modifier Letters"},
    {6, 0, 0x0300, 0x036F, "Combining Diacritical Marks"},
    {7, 7, 0x0370, 0x03FF, "Greek"},
    {9, 9, 0x0400, 0x04FF, "Cyrillic"},
    {10, 10, 0x0530, 0x058F, "Armenian"},
    {11, 11, 0x0590, 0x05FF, "Hebrew"},
    {13, 13, 0x0600, 0x06FF, "Arabic"},
    {15, 15, 0x0900, 0x097F, "Devanagari"},
    {16, 16, 0x0980, 0x09FF, "Bengali"},
    {17, 17, 0x0A00, 0x0A7F, "Gurmukhi"},
    {18, 18, 0x0A80, 0x0AFF, "Gujarati"},
    {19, 19, 0x0B00, 0x0B7F, "Oriya"},
    {20, 20, 0x0B80, 0x0BFF, "Tamil"},
    {21, 21, 0x0C00, 0x0C7F, "Telugu"},
    {22, 22, 0x0C80, 0x0CFF, "Kannada"},
    {23, 23, 0x0D00, 0x0D7F, "Malayalam"},
    {24, 24, 0x0E00, 0x0E7F, "Thai"},
    {25, 25, 0x0E80, 0x0EFF, "Lao"},
    {26, 26, 0x10A0, 0x10FF, "Georgian"},
    {28, -1, 0x1100, 0x11FF, "Hangul Jamo"},
    {29, 1, 0x1E00, 0x1EFF, "Latin Extended Additional"},
    {30, 7, 0x1F00, 0x1FFF, "Greek Extended"},
    {31, 0, 0x2000, 0x206F, "General Punctuation"},
    {32, 0, 0x2070, 0x209F, "Superscripts and Subscripts"},
    {33, 0, 0x20A0, 0x20CF, "Currency Symbols"},
    {34, 0, 0x20D0, 0x20FF, "Combining Marks for Symbols"},
    {35, 0, 0x2100, 0x214F, "Letterlike Symbols"},
    {36, -1, 0x2150, 0x218F, "Number Forms"},
    {37, -1, 0x2190, 0x21FF, "Arrows"},
    {38, -1, 0x2200, 0x22FF, "Mathematical Operators"},
    {39, -1, 0x2300, 0x23FF, "Miscellaneous Technical"},
    {40, -1, 0x2400, 0x243F, "Control Pictures"},
    {41, -1, 0x2440, 0x245F, "Optical Character Recognition"},
    {42, -1, 0x2460, 0x24FF, "Enclosed Alphanumerics"},
    {43, -1, 0x2500, 0x257F, "Box Drawing"},
    {44, -1, 0x2580, 0x259F, "Block Elements"},
    {45, -1, 0x25A0, 0x25FF, "Geometric Shapes"},
    {46, 0, 0x2600, 0x26FF, "Miscellaneous Symbols"},
    {47, -1, 0x2700, 0x27BF, "Dingbats"},
    {48, -1, 0x3000, 0x303F, "CJK Symbols and Punctuation"},
    {49, -1, 0x3040, 0x309F, "Hiragana"},
    {50, -1, 0x30A0, 0x30FF, "Katakana"},
    {51, -1, 0x3100, 0x312F, "Bopomofo"},
    {52, -1, 0x3130, 0x318F, "Hangul Compatibility Jamo"},
    {51, -1, 0x31A0, 0x31BF, "Bopomofo Extended"},
    {54, -1, 0x3200, 0x32FF, "Enclosed CJK Letters and Months"},
    {55, -1, 0x3300, 0x33FF, "CJK Compatibility"},
    {56, -1, 0xAC00, 0xD7AF, "Hangul Syllables"},
    {57, -1, 0xFFFF, 0xFFFF, "Non-Plane 0"},
    {59, -1, 0x4E00, 0x9FFF, "CJK Unified Ideographs"},
    {59, -1, 0x2E80, 0x2EFF, "CJK Radicals Supplement"},
    {59, -1, 0x2F00, 0x2FDF, "Kangxi Radicals"},
    {59, -1, 0x2FF0, 0x2FFF, "Ideographic Description Characters"},
    {59, -1, 0x3400, 0x4DBF, "CJK Unified Ideograph Extension A"},
    {59, -1, 0x20000, 0x2A6DF, "CJK Unified Ideographs Extension B"},
    {60, 1, 0xE000, 0xF8FF, "Private Use"},
    {61, -1, 0xF900, 0xFAFF, "CJK Compatibility Ideographs"},
    {61, -1, 0x2F800, 0x2FA1F, "CJK Compatibility Ideographs Supplement"},
    {62, -1, 0xFB00, 0xFB4F, "Alphabetic Presentation Forms"},
    {63, 13, 0xFB50, 0xFDFF, "Arabic Presentation Forms-A"},
    {64, 64, 0xFE20, 0xFE2F, "Combining Half Marks"},
    {65, -1, 0xFE30, 0xFE4F, "CJK Compatibility Forms"},
    {66, -1, 0xFE50, 0xFE6F, "Small Form Variants"},
    {67, 13, 0xFE70, 0xFEFE, "Arabic Presentation Forms-B"},
    {68, -1, 0xFF00, 0xFFEF, "Halfwidth and Fullwidth Forms"},
    {69, 69, 0xFEFF, 0xFEFF, "Specials"},
    {70, 70, 0x0F00, 0x0FFF, "Tibetan"},
    {71, 71, 0x0700, 0x074F, "Syriac"},
    {72, 72, 0x0780, 0x07BF, "Thaana"},
    {73, 73, 0x0D80, 0x0DFF, "Sinhala"},
    {74, 74, 0x1000, 0x109F, "Myanmar"},
    {75, 75, 0x1200, 0x137F, "Ethiopic"},
    {76, 76, 0x13A0, 0x13FF, "Cherokee"},
    {77, -1, 0x1400, 0x167F, "Canadian Aboriginal Syllabics"},
    {78, 78, 0x1680, 0x169F, "Ogham"},
    {79, 79, 0x16A0, 0x16FF, "Runic"},
    {80, 80, 0x1780, 0x17FF, "Khmer"},
    {81, 81, 0x1800, 0x18AF, "Mongolian"},
    {82, -1, 0x2800, 0x28FF, "Braille Patterns"},
    {83, -1, 0xA000, 0xA4CF, "Yi Syllables"},
    {84, 84, 0x1700, 0x177F, "Tagalog, Hanunoo, Buhid, Tagbanwa"},
    {91, 91, 0xFE00, 0xFE0F, "Variation Selectors"},
    {85, 85, 0x10300, 0x1032F, "Old Italic"},
    {86, 86, 0x10330, 0x1034F, "Gothic"},
    {87, 87, 0x10400, 0x1044F, "Deseret"},
    {88, -1, 0x1D000, 0x1D1FF, "Byzantine Musical Symbols, Musical Symbols"},
    {89, -1, 0x1D400, 0x1D7FF, "Mathematical Alphanumeric Symbols"},
    {90, -1, 0xF0000, 0x10FFFD, "Private Use (plane 15 and 16)"},
    {92, -1, 0xE0000, 0xE007F, "Tags"},
    {-1, -1, 0xFFFE, 0xFFFF, "Reserved"},
};
// Ties the table to the index range 0 to 94 that the header promises: adding or dropping a record
// stops the build until this count and that range are changed too. The count says nothing of the
// order, which matters as well. Callers reach records by position, so a record put in the middle
// shifts the index of those after it.
static_assert(std::size(kBlocks) == 95);

}  // namespace

// Both ends are checked, so -1 and 95 give null and a caller may walk up from 0 until null comes
// back. The index is the record's place in the table, not its OS/2 bit: index 8 is Cyrillic, whose
// bit is 9. The pointer leads into constant static data, stays valid for the whole run and must
// not be freed.
const UNICODEBLOCK* GetUnicodeBlock(int i) { return i >= 0 && i < int(std::size(kBlocks)) ? &kBlocks[i] : nullptr; }

// Walks the records in table order and answers with the first range that holds the value. The
// table is not sorted by code (0x3400 comes after 0x4E00), so a binary search would miss blocks.
// Blocks of one script share a group: 0x03B1 lies in Greek and 0x1F00 in Greek Extended, and both
// give 7. 0x2014 lies in General Punctuation and gives 0, which is a different answer from -1.
int32_t UnicodeScriptGroup(uint32_t u) {
  // These two values answer -1 without a scan. In the loop, the test of b.first passes over the
  // marker record "Non-Plane 0", which stands for no characters of its own. 0xFFFE is not stopped
  // here: it runs down to the closing "Reserved" record and takes the -1 of that one.
  if (u == 0xFFFF || u == 0xFFFFFFFFu) return -1;
  for (const UNICODEBLOCK& b : kBlocks)
    if (b.first != 0xFFFF && u >= b.first && u <= b.last) return b.group;
  // Reached for values in the gaps between blocks, such as 0x0500 (Cyrillic ends at 0x04FF,
  // Armenian starts at 0x0530) or 0x1F600, and for those above 0x10FFFD. The caller cannot tell
  // this from a block whose own group is -1, such as Arrows.
  return -1;
}
