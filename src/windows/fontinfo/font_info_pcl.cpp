// The Font Info pages of the font's PCL header.
#include "windows/fontinfo/font_info_pcl.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/dialogs/frame_messages.h"
#include "base/text_utils.h"
#include "model/font/font.h"
#include "model/font/font_naming.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "platform/file_access.h"
#include "windows/fontinfo/font_info_tables.h"
#include "windows/kerning/kerning_shared.h"

namespace {

// Edits the PCLT record of a font through four dialog pages, the first of which handles a single
// word kept on the font itself. On the other pages LoadFromFont unpacks the record's bit fields
// into members, DoDataExchange moves the members to and from the controls, and StoreToFont packs
// them back. Each store reads the record afresh and replaces only its own fields, so what the
// other pages wrote survives. The automatic buttons arrive through WindowProc and change only
// members and controls, so the font stays as it was until StoreToFont runs. The free functions
// convert symbol set codes, complement bytes and names between their stored and shown forms.
constexpr int16_t kPclAutoIcon = 3406;

// A fixed byte field up to its first zero byte.
std::string FieldText(const char* bytes, size_t size) { return std::string(bytes, strnlen(bytes, size)); }

// Fills a list with the names of the values 0 .. count - 1, or of first ..
// first + count - 1 when the values are signed; a value without a name of
// its own is shown as reserved with its number.
void FillValueList(CComboBox& list, const char* prefix, int32_t count, int32_t first = 0) {
  // Item i stands for the value first + i, and the pages rely on that when they turn a list
  // position into a stored value.
  list.ResetContent();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t value = first + i;
    // A minus sign becomes the letter M in the key: with the prefix "IDSD_PCL_STROKE_" the value
    // -7 asks for "IDSD_PCL_STROKE_M7" and 3 asks for "IDSD_PCL_STROKE_3".
    const std::string key = std::string(prefix) + (value < 0 ? "M" : "") + std::to_string(value < 0 ? -value : value);
    std::string text = FrameText(key.c_str());
    // Getting the key itself back is taken to mean that there is no text for it.
    if (text == key) text = FrameFormat("IDSD_PCL_RESERVED", std::to_string(value));
    list.AddString(text.c_str());
  }
}

// A list's chosen item into the member, which keeps its value while the
// list shows none (a value the list has no item for).
void ExchangeListIndex(CDataExchange* dx, CComboBox& list, int32_t& index) {
  if (dx->m_bSaveAndValidate) {
    if (const int32_t chosen = list.GetCurSel(); chosen >= 0) index = chosen;
  } else {
    // An index outside the list clears the selection instead of picking a near item, so a later
    // save finds nothing chosen and leaves the member's unusual value alone.
    list.SetCurSel(index >= 0 && index < list.GetCount() ? index : -1);
  }
}

}  // namespace

// Symbol sets ---------------------------------------------------------------------

std::vector<PCLSYMBOLSET> ReadSymbolSets(const char* path) {
  std::string text;
  // A null path or a failed read gives an empty list, and reading is bounded by the text file
  // limit.
  if (!path || !vx::ReadUserFile(path, &text, nullptr, vx::kTextFileLimit)) return {};
  return SymbolSetsOfText(text);
}

std::vector<PCLSYMBOLSET> BuiltInSymbolSets() {
  // The undefined set has to stay first, because FindSymbolSet answers 0 for whatever it can't
  // find. Codes are padded with blanks to three characters, so they are trimmed before they are
  // compared or shown.
  static const char* const kSets[][2] = {{"   ", "Undefined"},
                                         {"19M", "Adobe Symbol"},
                                         {" 0V", "Arabic (McKay's)"},
                                         {" 8V", "Arabic-8"},
                                         {" 0Y", "Barcode 3 of 9"},
                                         {" 1P", "Bit Paired APL"},
                                         {" 5Y", "CODABAR Barcode"},
                                         {" 7Y", "Code 11 Barcode"},
                                         {" 9J", "Code Page 1004"},
                                         {" 1R", "Cyrillic"},
                                         {" 0R", "Cyrillic ASCII (113/86 8859/5)"},
                                         {" 7J", "DeskTop"},
                                         {"10N", "ECMA-113/88 Ltn/Cyr (8859/5.2)"},
                                         {" 5N", "ECMA-128 Latin 5 (8859/9)"},
                                         {" 0N", "ECMA-94  Latin 1 (8859/1)"},
                                         {" 2N", "ECMA-94  Latin 2 (8859/2)"},
                                         {" 8G", "Greek-8"},
                                         {" 1L", "HP Block Characters"},
                                         {" 0G", "HP German"},
                                         {" 1S", "HP Spanish"},
                                         {" 5U", "HPL Set"},
                                         {" 0H", "Hebrew-7"},
                                         {" 8H", "Hebrew-8"},
                                         {" 2U", "ISO 2: Int'l Reference Version"},
                                         {" 1E", "ISO 4: United Kingdom"},
                                         {" 0U", "ISO 6: ASCII"},
                                         {" 3S", "ISO 10: Swedish"},
                                         {" 0S", "ISO 11: Swedish"},
                                         {" 1K", "ISO 13: Katakana"},
                                         {" 0K", "ISO 14: JIS ASCII"},
                                         {" 0I", "ISO 15: Italian"},
                                         {" 4S", "ISO 16: Portuguese"},
                                         {" 2S", "ISO 17: Spanish"},
                                         {" 1G", "ISO 21: German"},
                                         {" 0F", "ISO 25: French"},
                                         {" 2K", "ISO 57: Chinese"},
                                         {" 0D", "ISO 60: Danish/Norwegian"},
                                         {" 1D", "ISO 61: Norwegian V2"},
                                         {" 1F", "ISO 69: French"},
                                         {" 5S", "ISO 84: Portuguese"},
                                         {" 6S", "ISO 85: Spanish"},
                                         {"11L", "ITC Zapf Dingbats Series 100"},
                                         {"12L", "ITC Zapf Dingbats Series 200"},
                                         {"13L", "ITC Zapf Dingbats Series 300"},
                                         {" 1Y", "Industrial 2 of 5 Barcode"},
                                         {" 4Y", "Interleaved 2 of 5 Barcode"},
                                         {" 8K", "Kana-8"},
                                         {" 9K", "Korean-8"},
                                         {" 1U", "Legal"},
                                         {" 0B", "Line Draw-7"},
                                         {" 0L", "Line Draw-7 (Same as 0B)"},
                                         {" 8L", "Line Draw-8"},
                                         {" 6Y", "MSI/Plessey Barcode"},
                                         {"12J", "Macintosh"},
                                         {" 0A", "Math-7"},
                                         {" 0M", "Math-7 (Same as 0A)"},
                                         {" 8M", "Math-8"},
                                         {" 2Y", "Matrix 2 of 5 Barcode"},
                                         {" 6J", "Microsoft Publishing"},
                                         {" 0O", "OCR-A"},
                                         {" 1O", "OCR-B"},
                                         {" 2O", "OCR-M"},
                                         {" 7U", "OEM-1"},
                                         {" 3R", "PC Cyrillic"},
                                         {" 4Q", "PC Line"},
                                         {"10U", "PC-8"},
                                         {"11U", "PC-8 D/N"},
                                         {"12U", "PC-850"},
                                         {"17U", "PC-852"},
                                         {"10L", "PS ITC Zapf Dingbats"},
                                         {" 5M", "PS Math"},
                                         {"10J", "PS Text(Std. Encoding)"},
                                         {"11J", "PS ISO Latin 1"},
                                         {"15U", "Pi Font"},
                                         {" 0E", "Roman Extension"},
                                         {" 8U", "Roman-8"},
                                         {" 2L", "Tax Line Draw"},
                                         {" 1M", "Tech-7"},
                                         {" 0T", "Thai-8"},
                                         {" 8T", "Turkish-8"},
                                         {" 0P", "Typewriter APL"},
                                         {" 8Y", "UPC/EAN Barcode"},
                                         {"15Y", "USPS Zip"},
                                         {" 9L", "Ventura ITC Zapf Dingbats"},
                                         {"13J", "Ventura International"},
                                         {" 6M", "Ventura Math"},
                                         {"14J", "Ventura US"},
                                         {" 9U", "Windows"},
                                         {"19U", "Windows 3.1"}};
  std::vector<PCLSYMBOLSET> sets;
  for (const auto& set : kSets) sets.push_back({set[0], set[1]});
  return sets;
}

std::vector<PCLSYMBOLSET> LoadSymbolSets() {
  const std::string path = DataFilePath("pclset.dat");
  // The built-in table stands in only when no path is given for the data file. Once there is a
  // path, the result of reading it is used as it is, even when that is empty.
  return path.empty() ? BuiltInSymbolSets() : ReadSymbolSets(path.c_str());
}

// Compares trimmed codes without regard to case, so "8u" finds " 8U". Both an empty and an unknown
// code give 0, also for an empty list, so a caller must check the index against the size before
// using it.
int FindSymbolSet(const std::vector<PCLSYMBOLSET>& sets, const std::string& text) {
  const std::string wanted = TrimmedText(text.c_str());
  if (wanted.empty()) return 0;
  // Starts at 1 because entry 0 is the answer for no match.
  for (size_t i = 1; i < sets.size(); ++i)
    if (strcasecmp(TrimmedText(sets[i].code.c_str()).c_str(), wanted.c_str()) == 0) return int(i);
  return 0;
}

// The low five bits hold the letter, counted from 1 for A, and the bits above them hold the
// number. For example 277 is 8 * 32 + 21, which gives "8U". A remainder of 0 or above 26 yields a
// character that is no letter, as 64 gives "2@", and SymbolSetValue does not turn such a code
// back.
std::string SymbolSetCode(uint16_t value) {
  if (value == 0) return {};
  return std::to_string(value / 32) + char(value % 32 + 64);
}

// The reverse of SymbolSetCode: "19U" gives 21 + 32 * 19 = 629. Text that is empty or does not end
// in a letter gives 0, the value of no symbol set.
uint16_t SymbolSetValue(const std::string& code) {
  std::string text = TrimmedText(code.c_str());
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (text.empty() || text.back() < 'A' || text.back() > 'Z') return 0;
  int number = 0;
  // A letter without a number before it counts as number 0, so "U" gives 21.
  if (std::sscanf(text.substr(0, text.size() - 1).c_str(), " %d", &number) != 1) number = 0;
  // The number is cut to 11 bits, so that the largest result, 32 * 2047 + 26 = 65530, still fits
  // 16 bits.
  return uint16_t((text.back() - 64) + 32 * (number & 0x7FF));
}

std::string ComplementText(const char bytes[8]) {
  // Sixteen digits and the closing zero, which the last of the eight writes puts at text[16].
  char text[17];
  // The cast to uint8_t keeps a byte from 0x80 up from being widened with its sign. Without it,
  // where char is signed, 0x80 would print as FFFFFF80 and be cut to "FF".
  for (int k = 0; k < 8; ++k) std::snprintf(text + 2 * k, 3, "%2.2X", unsigned(uint8_t(bytes[k])));
  return text;
}

void ComplementFromText(const std::string& text, char bytes[8]) {
  // Bytes the text doesn't reach, or whose digits can't be read, stay zero.
  std::memset(bytes, 0, 8);
  const std::string used = text.substr(0, 16);
  // Takes two digits for each byte, and a single digit left at the end makes a byte by itself:
  // "FFC" gives FF, 0C and six zero bytes.
  for (size_t k = 0; k < 8 && 2 * k < used.size(); ++k) {
    unsigned value = 0;
    if (std::sscanf(used.substr(2 * k, 2).c_str(), "%2x", &value) == 1) bytes[k] = char(value);
  }
}

std::string PclTypefaceName(const char* family, uint16_t fontStyle) {
  // Eleven characters of the family padded to twelve leave at least one blank before the style
  // letters, which therefore start at the same column for every font. "Sample" with both style
  // bits set becomes "Sample", six blanks and "BdIt", and the result is 16 characters long
  // whatever the family.
  std::string name = std::string(family ? family : "").substr(0, 11);
  name.resize(12, ' ');
  if (fontStyle & 0x20) name += "Bd";
  if (fontStyle & 0x01) name += "It";
  name.resize(16, ' ');
  return name;
}

std::string PclFileName(const char* family) {
  // Room for the three characters asked for and a closing zero. A null family is shortened as an
  // empty text.
  char abbreviation[4] = {};
  ShortenMenuName(abbreviation, family ? family : "", 3);
  std::string name = std::string(abbreviation) + "R00";
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// The first PCL page ---------------------------------------------------------------

namespace {
constexpr int32_t kPcltFlagBox = 1719;
}  // namespace

CTTO_PCL1::CTTO_PCL1(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_PCL1::DoDataExchange(CDataExchange* dx) { DDX_Value(dx, kPcltFlagBox, pcltFlag); }

void CTTO_PCL1::LoadFromFont() {
  // This flag is kept in the font's own auxWord and does not pass through PCLTRecordOf.
  if (font) pcltFlag = font->auxWord;
}

void CTTO_PCL1::StoreToFont() {
  if (font) font->auxWord = pcltFlag;
}

// The second PCL page --------------------------------------------------------------

namespace {
constexpr int32_t kNativeRadio = 1482, kFamilyNumberField = 1479, kVendorList = 1721, kVendorLetterField = 1714,
                  kFontNumberField = 1472, kAutoFontNumberButton = 1709;
}  // namespace

CTTO_PCL2::CTTO_PCL2(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_PCL2::DoDataExchange(CDataExchange* dx) {
  // Runs on the first exchange only. The list must be attached before it is filled, and filled
  // before the index is exchanged below, since an empty list would show no selection.
  if (!bound_) {
    DDX_Control(dx, kVendorList, vendorList_);
    FillValueList(vendorList_, "IDSD_PCL_VENDOR_", 16);
    if (AFXHost* b = GetDlgItem(kAutoFontNumberButton)) {
      b->SetButtonIcon(kPclAutoIcon);
      b->SetToolTipText(FrameText("IDSD_PCL_AUTO_FONT_NUMBER").c_str());
    }
    bound_ = true;
  }
  DDX_Radio(dx, kNativeRadio, nativeFormat);
  DDX_EditInt(dx, kFamilyNumberField, typeFamilyNumber);
  ExchangeListIndex(dx, vendorList_, typeFamilyVendor);
  DDX_Text(dx, kVendorLetterField, vendorLetter);
  DDX_EditInt(dx, kFontNumberField, fontNumber);
}

void CTTO_PCL2::LoadFromFont() {
  if (!font) return;
  const PCLTRecord r = PCLTRecordOf(*font);
  // The font number packs three things: bit 31 is the format, bits 24 to 30 a vendor letter and
  // the low 24 bits the number. 0xC8000123 gives format 1, letter H and number 291.
  nativeFormat = (r.fontNumber & 0x80000000u) ? 1 : 0;
  fontNumber = int32_t(r.fontNumber & 0xFFFFFF);
  const char letter = char((r.fontNumber >> 24) & 0x7F);
  // A zero letter is shown as an empty field, and StoreToFont turns an empty field back into zero.
  vendorLetter = letter ? std::string(1, letter).c_str() : "";
  // The top four bits are the vendor and the low twelve the family number: 0x4005 is vendor 4,
  // family 5.
  typeFamilyVendor = r.typeFamily >> 12;
  typeFamilyNumber = r.typeFamily & 0xFFF;
}

void CTTO_PCL2::StoreToFont() {
  if (!font) return;
  PCLTRecord r = PCLTRecordOf(*font);
  // Only the first character typed counts, cut to seven bits so that it can't reach the format bit
  // above it.
  const uint32_t letter = vendorLetter.c_str()[0] ? uint32_t(uint8_t(vendorLetter.c_str()[0]) & 0x7F) : 0;
  // The mask keeps a large number typed from spilling into the letter: 16777217 is stored as 1.
  r.fontNumber = (nativeFormat == 1 ? 0x80000000u : 0u) + (letter << 24) + (uint32_t(fontNumber) & 0xFFFFFF);
  r.typeFamily = uint16_t((uint32_t(typeFamilyVendor) & 15) * 4096 + (uint32_t(typeFamilyNumber) & 0xFFF));
  SetPCLTRecord(*font, r);
}

void CTTO_PCL2::OnAutoFontNumber() {
  // Takes in what has been typed first, because the refresh at the end writes every control from
  // the members and would undo edits not yet read.
  UpdateData(true);
  // A negative unique ID becomes 0. A larger one than 24 bits is shown whole here and cut when it
  // is stored.
  if (font) fontNumber = font->info.unique_id < 0 ? 0 : font->info.unique_id;
  UpdateData(false);
}

LRESULT CTTO_PCL2::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The control's number is combined with the notify code into one message value. Returning 1 ends
  // the handling here, and other messages go on to the base class.
  if (message == (kMsgControlNotify | uint32_t(kAutoFontNumberButton))) {
    OnAutoFontNumber();
    return 1;
  }
  return CTTO_Core::WindowProc(message, wParam, lParam);
}

// The third PCL page ---------------------------------------------------------------

namespace {

constexpr int32_t kPitchField = 1475, kPostureList = 1206, kSerifStyleList = 1209, kSerifKindRadio = 1717,
                  kStrokeWeightList = 1207, kStructureList = 1716, kWidthList = 1205, kWidthTypeList = 1208,
                  kPclXHeightField = 1476, kCapHeightField = 1477, kAutoStyleButton = 1711,
                  kPclAutoMetricsButton = 1710;

// The stroke weight of each weight name the naming rules know.
struct WEIGHTSTROKE {
  const char* name;
  // From -7 to 7, the range of the stroke weight list, so adding 7 gives a list position from 0 to
  // 14.
  int8_t stroke;
};
constexpr WEIGHTSTROKE kWeightStrokes[] = {
    {"Thin", -7},    {"UltraLight", -5}, {"ExtraLight", -4}, {"Light", -3},     {"Book", 0},      {"Regular", 0},
    {"Plain", 0},    {"Normal", 0},      {"Roman", 0},       {"Medium", 0},     {"Demi", 1},      {"DemiBold", 1},
    {"SemiBold", 2}, {"Bold", 3},        {"ExtraBold", 4},   {"Heavy", 4},      {"Heavyface", 5}, {"Black", 5},
    {"Ultra", 6},    {"UltraBlack", 6},  {"Fat", 7},         {"ExtraBlack", 7}, {"Obese", 7},     {"All", 0}};

}  // namespace

CTTO_PCL3::CTTO_PCL3(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_PCL3::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kPostureList, postureList_);
    DDX_Control(dx, kSerifStyleList, serifStyleList_);
    DDX_Control(dx, kStrokeWeightList, strokeWeightList_);
    DDX_Control(dx, kStructureList, structureList_);
    DDX_Control(dx, kWidthList, widthList_);
    DDX_Control(dx, kWidthTypeList, widthTypeList_);
    // The counts of the posture, width, structure and serif lists match their fields of 2, 3, 5
    // and 6 bits, so each value those fields can hold has an item.
    FillValueList(postureList_, "IDSD_PCL_POSTURE_", 4);
    FillValueList(widthList_, "IDSD_PCL_WIDTH_", 8);
    FillValueList(structureList_, "IDSD_PCL_STRUCTURE_", 32);
    // This list and the width type list hold signed values, -7 to 7 and -5 to 5. The offsets 7 and
    // 5 in LoadFromFont, StoreToFont and OnAutoStyle must change together with these first values.
    FillValueList(strokeWeightList_, "IDSD_PCL_STROKE_", 15, -7);
    FillValueList(widthTypeList_, "IDSD_PCL_WIDTH_TYPE_", 11, -5);
    FillValueList(serifStyleList_, "IDSD_PCL_SERIF_", 64);
    for (int32_t id : {kAutoStyleButton, kPclAutoMetricsButton})
      if (AFXHost* b = GetDlgItem(id)) {
        b->SetButtonIcon(kPclAutoIcon);
        b->SetToolTipText(FrameText(id == kAutoStyleButton ? "IDSD_PCL_AUTO_STYLE" : "IDSD_PCL_AUTO_METRICS").c_str());
      }
    bound_ = true;
  }
  DDX_EditInt(dx, kPitchField, pitch);
  ExchangeListIndex(dx, postureList_, posture);
  ExchangeListIndex(dx, serifStyleList_, serifStyle);
  DDX_Radio(dx, kSerifKindRadio, serifKind);
  ExchangeListIndex(dx, strokeWeightList_, strokeWeightIndex);
  ExchangeListIndex(dx, structureList_, structure);
  ExchangeListIndex(dx, widthList_, widthIndex);
  ExchangeListIndex(dx, widthTypeList_, widthTypeIndex);
  DDX_EditInt(dx, kPclXHeightField, xHeight);
  DDX_EditInt(dx, kCapHeightField, capHeight);
}

void CTTO_PCL3::LoadFromFont() {
  if (!font) return;
  const PCLTRecord r = PCLTRecordOf(*font);
  pitch = r.pitch;
  xHeight = r.xHeight;
  capHeight = r.capHeight;
  // The style word holds the posture in bits 0 and 1, the width in bits 2 to 4 and the structure
  // in bits 5 to 9. A style of 37 gives posture 1, width 1 and structure 1.
  posture = r.style & 3;
  widthIndex = (r.style >> 2) & 7;
  structure = (r.style >> 5) & 31;
  // A weight outside the list survives a visit to the page: 8 becomes position 15, which selects
  // nothing, and is stored as 8 again unless an item is chosen.
  strokeWeightIndex = r.strokeWeight + 7;
  widthTypeIndex = r.widthType + 5;
  serifStyle = r.serifStyle & 63;
  // The top two bits are remembered because the radio buttons show both 0 and 3 as no choice, and
  // StoreToFont has to tell them apart.
  loadedKindBits_ = uint8_t(r.serifStyle >> 6);
  // Kinds 1 and 2 are radio buttons 0 and 1. A serif style of 133 has kind 2 and style 5, so it
  // selects button 1 and item 5.
  serifKind = loadedKindBits_ == 1 ? 0 : loadedKindBits_ == 2 ? 1 : -1;
}

void CTTO_PCL3::StoreToFont() {
  if (!font) return;
  PCLTRecord r = PCLTRecordOf(*font);
  r.pitch = uint16_t(pitch);
  r.xHeight = uint16_t(xHeight);
  r.capHeight = uint16_t(capHeight);
  // The bits above the structure's are kept.
  r.style = uint16_t((r.style & 0xFC00) | ((structure & 31) << 5) | ((widthIndex & 7) << 2) | (posture & 3));
  r.strokeWeight = int8_t(strokeWeightIndex - 7);
  r.widthType = int8_t(widthTypeIndex - 5);
  // Neither kind chosen keeps a kind the page does not offer.
  const uint8_t kindBits = serifKind >= 0 ? uint8_t(serifKind + 1) : (loadedKindBits_ == 3 ? 3 : 0);
  // Puts the kind back above the six style bits: button 1 with style 5 gives 2 * 64 + 5 = 133.
  r.serifStyle = uint8_t(kindBits * 64 + (serifStyle & 63));
  SetPCLTRecord(*font, r);
}

void CTTO_PCL3::OnAutoStyle() {
  if (!font) return;
  UpdateData(true);
  const FONTINFOBLOCK& info = font->info;
  // When both style bits are set, bit 8 decides and the structure is 1.
  structure = (info.font_style & 8) ? 1 : (info.font_style & 4) ? 16 : 0;
  // Both tables are indexed by the width class. The first holds signed width types, which need 5
  // added to become a list position, while the second holds positions already. Class 2 gives width
  // type -4, position 1, and width 3.
  static const int8_t kWidthTypes[10] = {0, -5, -4, -3, -2, 0, 2, 2, 3, 3};
  static const int8_t kWidths[10] = {0, 4, 3, 1, 1, 0, 0, 6, 7, 7};
  // The clamp keeps the class inside the ten entries of both tables.
  const int32_t w = std::clamp<int32_t>(WidthClassFromName(info.width), 0, 9);
  widthTypeIndex = 5 + kWidthTypes[w];
  widthIndex = kWidths[w];
  posture = info.italic_angle < 0 ? 1 : info.italic_angle > 0 ? 2 : 0;
  // A weight name the list does not know keeps the stroke weight shown.
  if (info.weight)
    for (const WEIGHTSTROKE& entry : kWeightStrokes)
      if (strcasecmp(entry.name, info.weight) == 0) {
        // The whole name must match, in any case of letters: "bold" has stroke 3 and selects
        // position 10.
        strokeWeightIndex = 7 + entry.stroke;
        break;
      }
  // The two tables turn a PANOSE digit into a serif style. Masking the digit with 15 keeps the
  // lookup inside the sixteen entries even for an odd byte.
  static const int8_t kSerifOfPanose[16] = {0, 0, 4, 4, 4, 4, 5, 2, 7, 4, 3, 0, 0, 0, 8, 1};
  static const int8_t kScriptOfPanose[16] = {10, 10, 9, 10, 11, 9, 10, 11, 9, 10, 11, 0, 0, 0, 0, 0};
  // A first PANOSE digit of 2 means Latin text and 3 means handwriting, which take their style
  // from different digits. With another first digit, the serif style and kind stay as shown.
  if (info.panose[0] == 2) {
    serifStyle = kSerifOfPanose[info.panose[1] & 15];
    // Styles 0 and 1 go with the first kind and those above with the second, so a second digit of
    // 2 gives style 4 and button 1.
    serifKind = serifStyle > 1 ? 1 : 0;
  } else if (info.panose[0] == 3) {
    serifKind = 1;
    serifStyle = kScriptOfPanose[info.panose[6] & 15];
  }
  UpdateData(false);
}

void CTTO_PCL3::OnAutoPclMetrics() {
  if (!font) return;
  UpdateData(true);
  // Stays -1 while no space glyph is known, and the pitch then keeps the value shown. In a symbol
  // font, character set 2, the space is sought at 0xF020, in the private range where such fonts
  // place their characters.
  int space = -1;
  if (font->IsUnicodeMapped())
    space = font->FindGlyphByUnicode(font->info.ms_charset == 2 ? 0xF020 : 0x0020);
  else
    font->FindGlyphByName("space", &space, 1);
  if (const GLYPH* glyph = space >= 0 ? font->GetGlyph(space) : nullptr)
    pitch = uint16_t(PackedX(glyph->GetAdvance(0, nullptr)));
  // Both heights come from the first master, also for a font with several.
  xHeight = font->masters.masters[0].x_height;
  capHeight = font->masters.masters[0].cap_height;
  UpdateData(false);
}

LRESULT CTTO_PCL3::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kAutoStyleButton):
      OnAutoStyle();
      return 1;
    case kMsgControlNotify | uint32_t(kPclAutoMetricsButton):
      OnAutoPclMetrics();
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}

// The fourth PCL page --------------------------------------------------------------

namespace {
constexpr int32_t kSetList = 1399, kSetCodeField = 1400, kComplementField = 1484, kFileNameField = 1481,
                  kTypefaceField = 1480, kAutoNamesButton = 1712;
}  // namespace

CTTO_PCL4::CTTO_PCL4(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_PCL4::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kSetList, setList_);
    bound_ = true;
  }
  // The list is filled in OnInitDialog and not here, so the first exchange finds it empty and
  // selects nothing.
  ExchangeListIndex(dx, setList_, setIndex);
  DDX_Text(dx, kSetCodeField, setCodeText);
  DDX_Text(dx, kComplementField, complementText);
  DDX_Text(dx, kFileNameField, fileNameText);
  DDX_Text(dx, kTypefaceField, typefaceText);
}

int CTTO_PCL4::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  symbolSets = LoadSymbolSets();
  // This first exchange attaches setList_, which has to happen before the list is cleared and
  // filled below.
  UpdateData(false);
  setList_.ResetContent();
  for (size_t i = 0; i < symbolSets.size(); ++i) {
    // Items are added in the order of symbolSets, since setIndex serves both as list position and
    // as index into that vector.
    const int32_t item = setList_.AddString(symbolSets[i].name.c_str());
    setList_.SetItemData(item, uint32_t(i));
  }
  if (AFXHost* b = GetDlgItem(kAutoNamesButton)) {
    b->SetButtonIcon(kPclAutoIcon);
    b->SetToolTipText(FrameText("IDSD_PCL_AUTO_NAMES").c_str());
  }
  // Loaded once the sets are known, so that the font's code can be looked up, and exchanged again
  // now that the list has items to select.
  LoadFromFont();
  UpdateData(false);
  return 1;
}

void CTTO_PCL4::LoadFromFont() {
  if (!font) return;
  const PCLTRecord r = PCLTRecordOf(*font);
  // The record's texts have a fixed size and may fill it without a closing zero, so they are read
  // by their length.
  typefaceText = FieldText(r.typeface, sizeof r.typeface).c_str();
  fileNameText = FieldText(r.fileName, sizeof r.fileName).c_str();
  const std::string code = SymbolSetCode(r.symbolSet);
  setIndex = FindSet(code);
  setCodeText = TrimmedText(code.c_str()).c_str();
  complementText = ComplementText(r.characterComplement).c_str();
  // Remembers the texts as shown, in the order code, typeface and file name, for StoreToFont to
  // see which were changed.
  loaded_ = {setCodeText.c_str(), typefaceText.c_str(), fileNameText.c_str()};
}

void CTTO_PCL4::StoreToFont() {
  if (!font) return;
  PCLTRecord r = PCLTRecordOf(*font);
  // A text shown as loaded keeps the bytes it came from: a value without a
  // code of its own, a typeface of zero bytes, bytes after a zero byte.
  if (setCodeText.c_str() != loaded_[0]) r.symbolSet = SymbolSetValue(setCodeText.c_str());
  if (const std::string typeface = typefaceText.c_str(); typeface != loaded_[1]) {
    // A changed typeface is padded with blanks, while the file name below is padded with zero
    // bytes. Both are cut at the size of their field.
    std::memset(r.typeface, ' ', sizeof r.typeface);
    std::memcpy(r.typeface, typeface.data(), std::min(typeface.size(), sizeof r.typeface));
  }
  // Needs no comparison with a loaded text, as the sixteen digits carry all eight bytes and an
  // unchanged text gives the same bytes back.
  ComplementFromText(complementText.c_str(), r.characterComplement);
  if (const std::string fileName = fileNameText.c_str(); fileName != loaded_[2]) {
    std::memset(r.fileName, 0, sizeof r.fileName);
    std::memcpy(r.fileName, fileName.data(), std::min(fileName.size(), sizeof r.fileName));
  }
  SetPCLTRecord(*font, r);
  // The texts just stored become the new reference, so another store without edits leaves the
  // record's bytes alone.
  loaded_ = {setCodeText.c_str(), typefaceText.c_str(), fileNameText.c_str()};
}

void CTTO_PCL4::OnSetCodeEdited() {
  UpdateData(true);
  // An unknown or half-typed code selects the first item. Only the list is updated, without a full
  // exchange, so the field being typed in is not rewritten.
  const int i = FindSet(setCodeText.c_str());
  if (i != setIndex) {
    setIndex = i;
    if (GetPane()) setList_.SetCurSel(i);
  }
}

void CTTO_PCL4::OnSetChosen() {
  UpdateData(true);
  // A set whose code is all blanks, like the undefined one of the built-in table, empties the code
  // field, which is stored as symbol set 0. No selection empties it too.
  setCodeText = setIndex >= 0 && size_t(setIndex) < symbolSets.size()
                    ? TrimmedText(symbolSets[size_t(setIndex)].code.c_str()).c_str()
                    : "";
  UpdateData(false);
}

void CTTO_PCL4::OnAutoPclNames() {
  if (!font) return;
  UpdateData(true);
  // Both names are built from the family name in the font itself, and the style letters from the
  // font's style bits.
  typefaceText = PclTypefaceName(font->info.family_name, font->info.font_style).c_str();
  fileNameText = PclFileName(font->info.family_name).c_str();
  UpdateData(false);
}

LRESULT CTTO_PCL4::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Typing a code and choosing a set each update the other control, so the code field and the
    // list stay in step.
    case kMsgControlNotify | uint32_t(kSetCodeField):
      OnSetCodeEdited();
      return 1;
    case kMsgControlNotify | uint32_t(kSetList):
      OnSetChosen();
      return 1;
    case kMsgControlNotify | uint32_t(kAutoNamesButton):
      OnAutoPclNames();
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}
