// The key names page with the names check, and the version page.
#include "windows/fontinfo/font_info_pages.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/dialogs/frame_messages.h"
#include "base/text_utils.h"
#include "controls/buttons/text_buttons.h"
#include "framework/settings/options.h"
#include "framework/settings/shared_files.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "model/font/font.h"
#include "model/font/font_naming.h"
#include "model/font/mac_time.h"
#include "model/font/mm_design.h"
#include "platform/file_access.h"
#include "windows/fontinfo/retailer_dlg.h"
#include "windows/kerning/kerning_shared.h"

namespace {

// The key names page's controls.
constexpr int32_t kRetailerButton = 1202, kValidateButton = 1199, kGenerateNamesButton = 1201,
                  kGenerateStyleButton = 1196;
// The value fields are exchanged in DoDataExchange; kWeightCombo is also handled in WindowProc,
// where a change of weight refreshes the kWeightCode field.
constexpr int32_t kWidthCombo = 1229, kWeightCombo = 1227, kWeightCode = 1200;
constexpr int32_t kFamilyField = 1193, kFontNameField = 1195, kFullNameField = 1197, kMenuNameField = 1198,
                  kAppleNameField = 1203, kStyleField = 1194;
constexpr int32_t kItalicBox = 1228, kBit20Box = 1234, kBit02Box = 1230, kBit04Box = 1232, kBit08Box = 1231,
                  kBit10Box = 1233;

// FixNames drops characters outside this set and CheckNames reports them. Digits are in the set,
// yet both treat them separately: CheckNames gives them a message of their own and FixNames
// removes them.
constexpr const char* kPostScriptNameSet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890_-~.$#@";
// Unlike the PostScript set, this one has the blank but neither the underscore nor the hyphen, so
// FixNames turns "My-Sans" into "MySans".
constexpr const char* kFamilyNameSet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890 ~.$#@";

// The weight combo's items, in their order.
constexpr const char* kWeightNames[] = {"All (Multiple Master)",
                                        "UltraLight",
                                        "Thin",
                                        "ExtraLight",
                                        "Light",
                                        "Book",
                                        "Regular",
                                        "Normal",
                                        "Medium",
                                        "DemiBold",
                                        "SemiBold",
                                        "Bold",
                                        "ExtraBold",
                                        "Heavy",
                                        "Black",
                                        "Ultra",
                                        "UltraBlack",
                                        "Fat",
                                        "ExtraBlack"};
// BuildStyleName tests positions in this table (1 to 4, 5 to 7, 8 to 18), so an item inserted or
// moved must be matched by new ranges there.
constexpr int32_t kWeightCount = int32_t(std::size(kWeightNames));

// The zero test is needed because strchr also finds the terminating zero of the set and would
// report it as a member.
bool InSet(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The leading number of a text (" %d"), if any.
bool LeadingNumber(const char* text, int32_t* value) { return text && std::sscanf(text, " %d", value) == 1; }

// The first item whose text begins with the given text: -1 for none.
int32_t ItemBeginningWith(const char* const* items, int32_t count, const char* text) {
  // With an empty text the comparison below would run over zero characters and match the first
  // item, so "nothing entered" is turned away here.
  if (!text || !*text) return -1;
  // Only the length of the given text is compared, and case counts: "Demi" finds DemiBold at 9,
  // while "Bo" stops at Book (5) and never reaches Bold (11).
  const size_t n = std::strlen(text);
  for (int32_t i = 0; i < count; ++i)
    if (std::strncmp(items[i], text, n) == 0) return i;
  return -1;
}

// The index is the width class itself, so the combo's item order and the class numbers 0 to 9
// agree. A class without a name gives an empty item and not a null pointer.
std::string WidthItem(int32_t i) {
  const char* name = WidthNameFromClass(i);
  return name ? name : "";
}

// The buffer has one byte more than the limit for the terminator. The callers pass MenuNameLimit,
// so the limit is 7 or 27 and the minimum of 3 doesn't come into play.
std::string MenuNameFitting(const char* name, int32_t limit) {
  std::string out(size_t(limit) + 1, '\0');
  ShortenMenuName(out.data(), name ? name : "", std::max(limit, 3));
  // The string was made at full buffer length; cutting it at the first zero keeps padding zeros
  // out of the length that CheckNames and the field see.
  out.resize(std::strlen(out.c_str()));
  return out;
}

// The blank goes in only between words, so a style built from a single word has no blank before or
// after it.
void Append(std::string& text, const std::string& word) {
  if (!text.empty()) text += ' ';
  text += word;
}

}  // namespace

// The minor number is padded to at least three digits: 1 and 5 give "1.005". Three is a minimum
// and not a cut, so 1 and 1234 give "1.1234".
std::string VersionText(uint32_t major, uint32_t minor) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%03u", major, minor);
  return text;
}

// Key names ------------------------------------------------------------------

CTTO_KeyNames::CTTO_KeyNames(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

// A font with more than one master gets 7 characters, others 27. A page without a font, or a font
// without a design, also uses 27.
int32_t CTTO_KeyNames::MenuNameLimit() const { return font && font->design && font->design->masterCount > 1 ? 7 : 27; }

int CTTO_KeyNames::OnInitDialog() { return CTTO_Core::OnInitDialog(); }

void CTTO_KeyNames::DoDataExchange(CDataExchange* dx) {
  // The combos are bound and filled on the first exchange only. They must be filled before
  // DDX_CBString below runs, and filling them again on each exchange would reset the lists under
  // the user's choice.
  if (!bound_) {
    DDX_Control(dx, kWeightCombo, weightCombo_);
    DDX_Control(dx, kWidthCombo, widthCombo_);
    weightCombo_.ResetContent();
    for (const char* name : kWeightNames) weightCombo_.AddString(name);
    widthCombo_.ResetContent();
    for (int32_t i = 0; i < 10; ++i) widthCombo_.AddString(WidthItem(i).c_str());
    bound_ = true;
  }
  DDX_Text(dx, kFamilyField, familyName);
  DDX_Text(dx, kFontNameField, fontName);
  DDX_Text(dx, kFullNameField, fullName);
  DDX_Text(dx, kMenuNameField, menuName);
  DDX_Text(dx, kAppleNameField, appleName);
  DDX_Text(dx, kStyleField, styleName);
  DDX_CBString(dx, kWeightCombo, weightName);
  DDX_CBString(dx, kWidthCombo, widthName);
  DDX_Text(dx, kWeightCode, weightCodeText);
  DDX_Value(dx, kItalicBox, italic);
  DDX_Value(dx, kBit20Box, styleBit20);
  DDX_Value(dx, kBit02Box, styleBit02);
  DDX_Value(dx, kBit04Box, styleBit04);
  DDX_Value(dx, kBit08Box, styleBit08);
  DDX_Value(dx, kBit10Box, styleBit10);
}

void CTTO_KeyNames::LoadFromFont() {
  if (!font) return;
  const FONTINFOBLOCK& info = font->info;
  // The font's name pointers may be null, and a string can't be assigned from a null pointer, so
  // null is read as an empty text.
  auto text = [](const char* s) { return s ? s : ""; };
  familyName = text(info.family_name);
  fontName = text(info.font_name);
  menuName = text(info.menu_name);
  appleName = text(info.apple_name);
  fullName = text(info.full_name);
  styleName = text(info.style_name);
  weightName = text(info.weight);
  widthName = text(info.width);
  // A negative code means "not set" and shows as a blank field; StoreToFont turns a field without
  // a number back into -1, so the state survives a round trip.
  weightCodeText = info.weight_code < 0 ? std::string() : std::to_string(info.weight_code);
  // A code of 0 locks the field; the weight combo's handler in WindowProc applies the same rule.
  EnableDlgItem(kWeightCode, info.weight_code != 0);
  // Bit 0x40 has no box on the page. StoreToFont works it out anew from the italic and 0x20 boxes.
  const uint32_t style = info.font_style;
  italic = (style & 0x01) != 0;
  styleBit20 = (style & 0x20) != 0;
  styleBit02 = (style & 0x02) != 0;
  styleBit04 = (style & 0x04) != 0;
  styleBit08 = (style & 0x08) != 0;
  styleBit10 = (style & 0x10) != 0;
}

void CTTO_KeyNames::StoreToFont() {
  if (!font) return;
  FONTINFOBLOCK& info = font->info;
  int32_t code = -1;
  // "6000" is stored as 5000 and "-3" as 0, while a text that doesn't begin with a number gives
  // -1, the unset value.
  info.weight_code = LeadingNumber(weightCodeText, &code) ? std::clamp(code, 0, 5000) : -1;
  StrAssign(&info.weight, weightName);
  StrAssign(&info.width, widthName);
  StrAssign(&info.full_name, fullName);
  StrAssign(&info.font_name, fontName);
  StrAssign(&info.style_name, styleName);
  StrAssign(&info.family_name, familyName);
  StrAssign(&info.menu_name, menuName);
  StrAssign(&info.apple_name, appleName);
  // A width name that maps to class 0 is replaced by the common "all" text. The test reads
  // info.width, so it has to follow the assignment above.
  if (WidthClassFromName(info.width) == 0) StrAssign(&info.width, FrameText("IDS_ALL").c_str());
  // The bits are collected from zero, not merged into the old value. 0x40 is set only when neither
  // italic nor 0x20 is: no box ticked gives 0x40, italic with 0x20 gives 0x21, and italic alone
  // gives 0x01.
  uint16_t style = italic ? 0x01 : 0;
  if (styleBit20)
    style |= 0x20;
  else if (!italic)
    style |= 0x40;
  if (styleBit08) style |= 0x08;
  if (styleBit02) style |= 0x02;
  if (styleBit10) style |= 0x10;
  if (styleBit04) style |= 0x04;
  info.font_style = style;
}

// Works on the page's members only: callers fetch the fields with UpdateData(true) beforehand and
// write the result back afterwards. The order of words is width, weight, italic.
void CTTO_KeyNames::BuildStyleName() {
  std::string style;
  // A weight that matches no item gives -1, which falls outside the ranges below and so adds no
  // word.
  const int32_t wi = ItemBeginningWith(kWeightNames, kWeightCount, weightName);
  const char* widths[10];
  // The strings must outlive the pointers taken from them with c_str(), so they stay in an array
  // of their own until the search is done.
  std::string widthTexts[10];
  for (int32_t i = 0; i < 10; ++i) {
    widthTexts[i] = WidthItem(i);
    widths[i] = widthTexts[i].c_str();
  }
  const int32_t wd = ItemBeginningWith(widths, 10, widthName);
  // Width classes 0 and 5 add nothing to the name; the other eight put the field's text first.
  if ((wd >= 1 && wd <= 4) || (wd >= 6 && wd <= 9)) style = widthName.ToStdString();
  if ((wi >= 1 && wi <= 4) || (wi >= 8 && wi <= 18)) Append(style, weightName.ToStdString());
  // Book, Regular and Normal (5 to 7) all become "Regular", but only in an upright style. An
  // italic Book is named by the italic word alone, while Bold with italic keeps both words.
  if (wi >= 5 && wi <= 7 && !italic) Append(style, "Regular");
  if (italic) Append(style, FrameText("IDS_ITALIC"));
  styleName = style;
}

// Reads the fields, derives every name from family and style, then lets FixNames clean the result
// and write it to the controls. For family "My Sans" and style "Bold" the font name becomes
// "MySans-Bold" and the full name "My Sans Bold".
void CTTO_KeyNames::GenerateNames(bool withStyleInMacName) {
  UpdateData(true);
  std::string family = familyName.ToStdString();
  if (family.empty() && !fontName.IsEmpty()) {
    const std::string ps = fontName.ToStdString();
    // Without a family name, the part of the font name before the first hyphen serves, or else
    // before the first underscore: "Foo-Bold" gives "Foo". With neither, cut is npos and substr
    // takes the whole name.
    size_t cut = ps.find('-');
    if (cut == std::string::npos) cut = ps.find('_');
    family = ps.substr(0, cut);
  }
  if (family.empty()) family = FrameText("IDSD_UNTITLED");
  familyName = family;
  // A style name already entered is kept; it is built from weight, width and italic only when the
  // field is blank.
  if (styleName.IsEmpty()) BuildStyleName();
  const std::string style = styleName.ToStdString();
  // A style of "Regular" in any letter case counts as no style, so the font, full and Mac names
  // stay equal to the family.
  const bool plain = style.empty() || strcasecmp(style.c_str(), "regular") == 0;
  std::string ps = family, full = family, mac = family;
  if (!plain) {
    ps += "-" + style;
    full += " " + style;
    if (withStyleInMacName) mac += " " + style;
  }
  // Blanks, control characters, quotes, brackets and similar signs are taken out here. Bytes above
  // 127 pass this loop and are dropped by the character set in FixNames.
  std::string stripped;
  for (unsigned char c : ps)
    if (c >= 33 && c != 127 && !std::strchr("\"'[](){}_<>/%\\", c)) stripped += char(c);
  fontName = stripped;
  fullName = full;
  appleName = mac;
  menuName = MenuNameFitting(family.c_str(), MenuNameLimit());
  // FixNames ends with UpdateData(false), so this call also puts the generated names on the page;
  // without it they would stay in the members.
  FixNames();
}

// Checks the members as they are, without reading the controls, so the caller must have exchanged
// them first. Each failed rule adds a text to the report; the result is 1 if there is at least one
// and 0 if none.
int CTTO_KeyNames::CheckNames(CRefString& report) {
  std::string text;
  auto add = [&](const char* key) { text += FrameText(key); };
  const int32_t limit = MenuNameLimit();
  const std::string family = familyName.ToStdString(), ps = fontName.ToStdString();
  if (family.empty()) add("IDSD_FAMILY_NAME_IS_EMPTYRN");
  if (family.size() > 27) add("IDSD_FAMILY_NAME_LENGTH_IS_MORE_THAN_27_CHARACTERSRN");
  if (weightName.IsEmpty()) add("IDSD_WEIGHT_FIELD_IS_EMPTYRN");
  if (styleName.GetLength() > 31) add("IDSD_STYLE_NAME_LENGTH_IS_MORE_THAN_31_CHARACTERSRN");
  if (ps.empty()) add("IDSD_PS_NAME_IS_EMPTYRN");
  if (ps.size() > 31) add("IDSD_PS_FONT_NAME_LENGTH_IS_MORE_THAN_31_CHARACTERSRN");
  if (fullName.GetLength() > 63) add("IDSD_FULL_NAME_LENGTH_IS_MORE_THAN_63_CHARACTERSRN");
  // The limit is put into the message because it depends on the font: 7 with several masters,
  // otherwise 27. An empty name can't be too long, so the two messages exclude each other.
  if (menuName.GetLength() > limit)
    text += FrameFormat("IDSD_MENU_NAME_LENGTH_IS_MORE_THAN_D_CHARACTERSRN", std::to_string(limit));
  else if (menuName.IsEmpty())
    add("IDSD_MENU_NAME_IS_NOT_DEFINEDRN");
  const size_t outside = ps.find_first_not_of(kPostScriptNameSet);
  if (outside != std::string::npos) add("IDSD_PS_FONT_NAME_CONTAINS_INCORRECT_CHARACTERSRN");
  // Digits are looked for only up to the first character outside the set. "Ab*9" therefore reports
  // the wrong character but not the number, whereas "A9*b" reports both.
  const size_t scanned = outside == std::string::npos ? ps.size() : outside + 1;
  if (std::any_of(ps.begin(), ps.begin() + long(scanned), IsDigit)) add("IDSD_PS_FONT_NAME_CONTAINS_NUMBERSRN");
  if (family.find_first_not_of(kFamilyNameSet) != std::string::npos)
    add("IDSD_FAMILY_NAME_CONTAINS_INCORRECT_CHARACTERSRN");
  if (std::count(ps.begin(), ps.end(), '-') > 1) add("IDSD_PS_FONT_NAME_CONTAINS_MORE_THAN_ONE_HYPHENRN");
  int32_t weight = 0;
  // A blank field isn't judged. 249 is reported and 250 passes, the same border that FixNames
  // uses.
  if (LeadingNumber(weightCodeText, &weight) && weight < 250)
    add("IDSD_WEIGHT_VALUE_IS_LESS_THAN_250_WHICH_IS_NOT_RECOMMENDEDRN");
  report = text;
  return text.empty() ? 0 : 1;
}

// Rewrites the members to fit the sets and lengths and then updates the whole page. Text typed
// since the last UpdateData(true) would be overwritten, so callers fetch the fields first.
void CTTO_KeyNames::FixNames() {
  std::string family;
  for (char c : familyName.ToStdString())
    if (InSet(c, kFamilyNameSet) && family.size() < 31) family += c;
  familyName = family;
  std::string ps;
  bool hyphen = false;
  // Digits are skipped although they are in the set, and only the first hyphen stays: "A1-B-C"
  // becomes "A-BC". The length test comes first, so a hyphen beyond 31 characters isn't counted.
  for (char c : fontName.ToStdString()) {
    if (!InSet(c, kPostScriptNameSet) || IsDigit(c) || ps.size() >= 31) continue;
    if (c == '-') {
      if (hyphen) continue;
      hyphen = true;
    }
    ps += c;
  }
  fontName = ps;
  int32_t weight = 0;
  // A number below 250 is raised to 250, but a blank field stays blank, so an unset weight doesn't
  // turn into a set one.
  if (LeadingNumber(weightCodeText, &weight) && weight < 250) weightCodeText = "250";
  menuName = MenuNameFitting(menuName, MenuNameLimit());
  UpdateData(false);
}

// The fields are fetched first so that the dialog starts its search with the family name now
// typed, not the one last loaded.
void CTTO_KeyNames::CheckOnRetailer() {
  UpdateData(true);
  CRetailerDlg dialog(this);
  dialog.searchText = familyName;
  dialog.DoModal();
}

// A control's notification arrives as kMsgControlNotify combined with the control's id, so each
// case names one control. Messages not handled here go on to CTTO_Core.
LRESULT CTTO_KeyNames::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kValidateButton):
      RunNameCheck();
      return 1;
    case kMsgControlNotify | uint32_t(kGenerateNamesButton):
      GenerateNames();
      return 1;
    case kMsgControlNotify | uint32_t(kRetailerButton):
      CheckOnRetailer();
      return 1;
    case kMsgControlNotify | uint32_t(kGenerateStyleButton):
      // BuildStyleName sees only the members, so the fields are read before it and written after
      // it.
      UpdateData(true);
      BuildStyleName();
      UpdateData(false);
      return 1;
    case kMsgControlNotify | uint32_t(kWeightCombo): {
      UpdateData(true);
      // The notification may come with text that begins no item; then the weight code is left as
      // it is.
      const int32_t item = ItemBeginningWith(kWeightNames, kWeightCount, weightName);
      if (item >= 0) {
        const int32_t v = WeightClassFromName(kWeightNames[item]);
        // As in LoadFromFont, a negative class shows as a blank and a class of 0 locks the field.
        // Only this one control is written, so the rest of the page isn't refreshed.
        weightCodeText = v < 0 ? std::string() : std::to_string(v);
        EnableDlgItem(kWeightCode, v != 0);
        SetDlgItemText(kWeightCode, weightCodeText);
      }
      return 1;
    }
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}

// Version --------------------------------------------------------------------

namespace {
// Control ids count within one page: 1202 and 1196 also belong to buttons of the key names page.
// The constants' names, however, share this source's one unnamed namespace and must differ from
// page to page.
constexpr int32_t kAutoButton = 1202, kVersionField = 1219, kMinorField = 1196, kMajorField = 1218,
                  kTrueTypeVersionField = 1220;
}  // namespace

CTTO_Version::CTTO_Version(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_Version::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kVersionField, versionText);
  DDX_EditInt(dx, kMinorField, minor);
  DDX_EditInt(dx, kMajorField, major);
  DDX_Text(dx, kTrueTypeVersionField, ttVersionText);
}

void CTTO_Version::LoadFromFont() {
  if (!font) return;
  major = font->info.version_major;
  minor = font->info.version_minor;
  // Only a null version text is built from the two numbers; an empty text held by the font is
  // shown empty.
  versionText = font->info.version ? std::string(font->info.version) : VersionText(uint32_t(major), uint32_t(minor));
  ttVersionText = font->info.tt_version ? font->info.tt_version : "";
}

void CTTO_Version::StoreToFont() {
  if (!font) return;
  font->info.version_major = uint16_t(major);
  font->info.version_minor = uint16_t(minor);
  StrAssign(&font->info.version, versionText);
  StrAssign(&font->info.tt_version, ttVersionText);
}

// Reads the two number fields straight from the controls and rebuilds the version text, replacing
// whatever that field held.
void CTTO_Version::OnVersionNumberChanged() {
  // The zeros stand when a field holds no number, so a blank minor field with major 2 gives
  // "2.000".
  int32_t typedMajor = 0, typedMinor = 0;
  LeadingNumber(GetDlgItemText(kMajorField), &typedMajor);
  LeadingNumber(GetDlgItemText(kMinorField), &typedMinor);
  major = std::clamp(typedMajor, 0, 9999);
  minor = std::clamp(typedMinor, 0, 9999);
  versionText = VersionText(uint32_t(major), uint32_t(minor));
  // The whole page is written back only when a number was clamped, such as 12345 to 9999.
  // Otherwise just the version text changes, so a number field being edited is left alone and a
  // blank one doesn't turn into "0".
  if (major != typedMajor || minor != typedMinor)
    UpdateData(false);
  else
    SetDlgItemText(kVersionField, versionText);
}

// Takes the version text as typed, so "1.005" gives "Version 1.005". The font itself changes only
// in StoreToFont.
void CTTO_Version::OnAutoVersion() {
  UpdateData(true);
  ttVersionText = "Version " + versionText.ToStdString();
  UpdateData(false);
}

LRESULT CTTO_Version::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kMajorField):
    case kMsgControlNotify | uint32_t(kMinorField):
      OnVersionNumberChanged();
      return 1;
    case kMsgControlNotify | uint32_t(kAutoButton):
      OnAutoVersion();
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}

// Addresses --------------------------------------------------------------------

bool IsWebAddress(const char* address) {
  // Null is answered with false before the loop below reads the first character.
  if (!address) return false;
  while (*address == ' ') ++address;
  // The scheme is compared without regard to case, and blanks before it are allowed. Any other
  // scheme, or an address without one, is refused.
  return strncasecmp(address, "http://", 7) == 0 || strncasecmp(address, "https://", 8) == 0;
}

// OpenURL is called only for an address that passes IsWebAddress. A refused address and a non-zero
// result of OpenURL end in the same message and return false.
bool OpenFontWebAddress(AFXHost* parent, const char* address) {
  if (IsWebAddress(address) && OpenURL(address) == 0) return true;
  FrameMessage(parent, FrameText("IDSD_NOT_A_WEB_ADDRESS"), address ? address : "", "IDSD_OK", nullptr);
  return false;
}

namespace {
// Lets the load methods below assign font fields that may be null; a null field shows as an empty
// text.
const char* Text(const char* s) { return s ? s : ""; }
}  // namespace

// OpenType names ---------------------------------------------------------------

namespace {
constexpr int32_t kOTAutoButton = 1923, kOTClearButton = 1924, kPrefFamilyField = 1200, kMacFullField = 1203,
                  kPrefStyleField = 1202;
}  // namespace

CTTO_OTNames::CTTO_OTNames(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_OTNames::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kPrefFamilyField, prefFamilyText);
  DDX_Text(dx, kMacFullField, macFullText);
  DDX_Text(dx, kPrefStyleField, prefStyleText);
}

void CTTO_OTNames::LoadFromFont() {
  if (!font) return;
  prefFamilyText = Text(font->info.pref_family_name);
  prefStyleText = Text(font->info.pref_style_name);
  macFullText = Text(font->info.mac_compatible);
}

void CTTO_OTNames::StoreToFont() {
  if (!font) return;
  StrAssign(&font->info.pref_style_name, TrimmedText(prefStyleText).c_str());
  StrAssign(&font->info.pref_family_name, TrimmedText(prefFamilyText).c_str());
  StrAssign(&font->info.mac_compatible, TrimmedText(macFullText).c_str());
}

// The names come from the font's stored values and not from the fields of the key names page, so
// edits there count only once they have been stored.
void CTTO_OTNames::OnAutoOTNames() {
  if (!font) return;
  prefFamilyText = Text(font->info.family_name);
  prefStyleText = Text(font->info.style_name);
  macFullText = Text(font->info.full_name);
  UpdateData(false);
}

// Empties the fields alone; the font keeps its names until StoreToFont runs.
void CTTO_OTNames::OnClearOTNames() {
  prefFamilyText = prefStyleText = macFullText = "";
  UpdateData(false);
}

LRESULT CTTO_OTNames::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == (kMsgControlNotify | uint32_t(kOTAutoButton))) {
    OnAutoOTNames();
    return 1;
  }
  if (message == (kMsgControlNotify | uint32_t(kOTClearButton))) {
    OnClearOTNames();
    return 1;
  }
  return CTTO_Core::WindowProc(message, wParam, lParam);
}

// Designer -------------------------------------------------------------------

namespace {
constexpr int32_t kDesignerField = 1205, kDesignerUrlField = 1203, kVendorUrlField = 1204, kDesignerPageButton = 1985,
                  kVendorPageButton = 1677;
}  // namespace

CTTO_Designer::CTTO_Designer(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_Designer::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kDesignerField, designer);
  DDX_Text(dx, kDesignerUrlField, designerUrl);
  DDX_Text(dx, kVendorUrlField, vendorUrl);
}

void CTTO_Designer::LoadFromFont() {
  if (!font) return;
  designer = Text(font->info.designer);
  designerUrl = Text(font->info.designer_url);
  vendorUrl = Text(font->info.vendor_url);
}

void CTTO_Designer::StoreToFont() {
  if (!font) return;
  StrAssign(&font->info.designer, TrimmedText(designer).c_str());
  StrAssign(&font->info.designer_url, TrimmedText(designerUrl).c_str());
  StrAssign(&font->info.vendor_url, TrimmedText(vendorUrl).c_str());
}

LRESULT CTTO_Designer::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == (kMsgControlNotify | uint32_t(kDesignerPageButton)) ||
      message == (kMsgControlNotify | uint32_t(kVendorPageButton))) {
    // Both buttons open the address as it stands in the field, so the fields are read before one
    // is chosen.
    UpdateData(true);
    OpenFontWebAddress(this, message == (kMsgControlNotify | uint32_t(kDesignerPageButton)) ? designerUrl : vendorUrl);
    return 1;
  }
  return CTTO_Core::WindowProc(message, wParam, lParam);
}

// Copyright ------------------------------------------------------------------

namespace {
constexpr int32_t kCopyrightAuto = 1226, kYearCombo = 1201, kSourceField = 1199, kCopyrightField = 1198,
                  kNoticeField = 1200, kTrademarkField = 1202;

int32_t CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900, so 2000 is held as 100.
  return local.tm_year + 1900;
}

// Puts the two texts in place of the first and second "%s" of the message. A message with fewer
// places simply leaves out the rest, which a printf call with this text as its format wouldn't
// check.
std::string FormatTwo(const char* key, const std::string& a, const std::string& b) {
  std::string text = FrameText(key);
  for (const std::string* arg : {&a, &b}) {
    const size_t at = text.find("%s");
    if (at == std::string::npos) break;
    text.replace(at, 2, *arg);
  }
  return text;
}
}  // namespace

CTTO_Copyright::CTTO_Copyright(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_Copyright::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kSourceField, source);
  DDX_Text(dx, kCopyrightField, copyright);
  DDX_Text(dx, kNoticeField, notice);
  DDX_Text(dx, kTrademarkField, trademark);
  DDX_Text(dx, kYearCombo, yearText);
}

void CTTO_Copyright::LoadFromFont() {
  if (!font) return;
  source = Text(font->info.source);
  copyright = Text(font->info.copyright);
  notice = Text(font->info.notice);
  trademark = Text(font->info.trademark);
  // A year of 0 means the font has none; the current year is offered instead, and StoreToFont then
  // writes it to the font.
  year = font->info.year ? font->info.year : CurrentYear();
  yearText = std::to_string(year);
}

void CTTO_Copyright::StoreToFont() {
  if (!font) return;
  StrAssign(&font->info.source, TrimmedText(source).c_str());
  StrAssign(&font->info.copyright, TrimmedText(copyright).c_str());
  StrAssign(&font->info.notice, TrimmedText(notice).c_str());
  StrAssign(&font->info.trademark, TrimmedText(trademark).c_str());
  int32_t typed = 0;
  if (LeadingNumber(yearText, &typed)) year = typed;
  font->info.year = uint16_t(year);
}

void CTTO_Copyright::OnAutoCopyright() {
  if (!font) return;
  UpdateData(true);
  int32_t typed = 0;
  if (LeadingNumber(yearText, &typed)) year = typed;
  copyright = FormatTwo("IDS_COPYRIGHT_01", std::to_string(year), source.ToStdString());
  if (notice.IsEmpty()) notice = copyright;
  // The trademark uses the full name stored in the font, or the font name when the full name is
  // null or empty.
  const char* name = font->info.full_name && *font->info.full_name ? font->info.full_name : Text(font->info.font_name);
  trademark = FormatTwo("IDS_TRADEMARK_01", name, source.ToStdString());
  UpdateData(false);
}

LRESULT CTTO_Copyright::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == (kMsgControlNotify | uint32_t(kCopyrightAuto))) {
    OnAutoCopyright();
    return 1;
  }
  return CTTO_Core::WindowProc(message, wParam, lParam);
}

// Licence ----------------------------------------------------------------------

namespace {
constexpr int32_t kLicenseUrlButton = 1676, kLicenseTextField = 1942, kLicenseUrlField = 1943;
}  // namespace

CTTO_License::CTTO_License(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_License::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kLicenseTextField, licenseText);
  DDX_Text(dx, kLicenseUrlField, licenseUrl);
}

void CTTO_License::LoadFromFont() {
  if (!font) return;
  licenseText = Text(font->info.license);
  licenseUrl = Text(font->info.license_url);
}

void CTTO_License::StoreToFont() {
  if (!font) return;
  StrAssign(&font->info.license, licenseText);
  StrAssign(&font->info.license_url, licenseUrl);
}

LRESULT CTTO_License::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == (kMsgControlNotify | uint32_t(kLicenseUrlButton))) {
    UpdateData(true);
    OpenFontWebAddress(this, licenseUrl);
    return 1;
  }
  return CTTO_Core::WindowProc(message, wParam, lParam);
}

// Note -------------------------------------------------------------------------

namespace {
constexpr int32_t kNoteField = 2042;
}  // namespace

CTTO_Note::CTTO_Note(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_Note::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kNoteField, noteText); }

// The note hangs on the font itself and not on its info block, as the other pages' texts do.
void CTTO_Note::LoadFromFont() {
  if (font) noteText = Text(font->note);
}

void CTTO_Note::StoreToFont() {
  if (font) StrAssign(&font->note, noteText);
}

// Device metrics -------------------------------------------------------------

namespace {
constexpr int32_t kSizesField = 1708, kFlag17Box = 1671;
constexpr uint32_t kHeadFlag17 = kTTWriteVDMX;
}  // namespace

// Joins neighbours into ranges: 9, 10, 11, 14 gives "9-11, 14". The sizes must ascend for this to
// work. The sum is made as an int, so 255 doesn't wrap round to 0 and join with it.
std::string PixelSizesText(const uint8_t* sizes, int count) {
  std::string text;
  for (int i = 0; i < count;) {
    int j = i;
    while (j + 1 < count && sizes[j + 1] == sizes[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(sizes[i]);
    if (j > i) text.append(1, '-').append(std::to_string(sizes[j]));
    i = j + 1;
  }
  return text;
}

// Marks each size in a table of 256 flags and reads the table back in order, so the result ascends
// without duplicates however the text was written. A null text gives an empty list.
std::vector<uint8_t> ParsePixelSizes(const char* text) {
  std::string s = text ? std::string(text).substr(0, 2047) : std::string();
  bool present[256] = {};
  // Items: runs between commas and blanks, a hyphen (with blanks around it
  // or not) joining two numbers into a range.
  std::vector<std::string> tokens;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) tokens.push_back(current);
    current.clear();
  };
  for (char c : s) {
    if (c == ',' || c == ' ' || c == '\t') {
      flush();
      // The comma is kept as a token so that no range reaches across it: "9-, 12" means 9 and 12.
      // Blanks leave no token, which lets "9 - 12" still be a range.
      if (c == ',') tokens.push_back(",");
    } else if (c == '-') {
      flush();
      tokens.push_back("-");
    } else if (IsDigit(c)) {
      current += c;
    }
  }
  // The last number has no separator after it and would be lost without this call.
  flush();
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] == "," || tokens[i] == "-") continue;
    // The tokens that reach this line hold digits only, so the number can't be negative. One too
    // large for a long becomes the largest long and fails the tests against 255.
    const long from = std::strtol(tokens[i].c_str(), nullptr, 10);
    if (i + 2 < tokens.size() && tokens[i + 1] == "-" && tokens[i + 2] != "," && tokens[i + 2] != "-") {
      const long to = std::strtol(tokens[i + 2].c_str(), nullptr, 10);
      // A range is dropped whole if either end exceeds 255: "250-300" adds nothing. A reversed one
      // such as "12-9" adds nothing either, because the loop doesn't start.
      if (from <= 255 && to <= 255)
        for (long v = from; v <= to; ++v) present[v] = true;
      // Steps over the hyphen and the end number so that the end can't start another range:
      // "9-11-13" gives 9, 10, 11 and 13.
      i += 2;
    } else if (from <= 255) {
      present[from] = true;
    }
  }
  std::vector<uint8_t> sizes;
  for (int v = 0; v < 256; ++v)
    if (present[v]) sizes.push_back(uint8_t(v));
  return sizes;
}

CTTO_Device::CTTO_Device(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

void CTTO_Device::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kSizesField, sizesText);
  DDX_Value(dx, kFlag17Box, flag17);
}

void CTTO_Device::LoadFromFont() {
  if (!font) return;
  // With a null table the count is passed as 0, so PixelSizesText never reads through the pointer.
  sizesText = PixelSizesText(font->ttInfo.hdmx, font->ttInfo.hdmx ? font->ttInfo.hdmx_count : 0);
  flag17 = (font->ttInfo.head_flags & kHeadFlag17) ? 1 : 0;
}

void CTTO_Device::StoreToFont() {
  if (!font) return;
  std::vector<uint8_t> sizes = ParsePixelSizes(sizesText);
  // The count is one byte: of all 256 sizes, size 0 (which shows nothing)
  // goes.
  if (sizes.size() > 255) sizes.erase(sizes.begin());
  // The font owns this array, made with new[]. Pointer and count are cleared before a new one is
  // allocated, so an empty list leaves a null table with count 0 and not a pointer to freed
  // memory.
  delete[] font->ttInfo.hdmx;
  font->ttInfo.hdmx = nullptr;
  font->ttInfo.hdmx_count = 0;
  if (!sizes.empty()) {
    font->ttInfo.hdmx = new uint8_t[sizes.size()];
    std::memcpy(font->ttInfo.hdmx, sizes.data(), sizes.size());
    font->ttInfo.hdmx_count = uint8_t(sizes.size());
  }
  if (flag17)
    font->ttInfo.head_flags |= kHeadFlag17;
  else
    font->ttInfo.head_flags &= ~kHeadFlag17;
}

// Identification ---------------------------------------------------------------

std::vector<VENDORRECORD> ReadVendorFile(const char* path) {
  std::string text;
  // A null path or a file that can't be read gives an empty list, and the vendor combo then has no
  // items.
  if (!path || !vx::ReadUserFile(path, &text, nullptr, vx::kTextFileLimit)) return {};
  return VendorsOfText(text);
}

namespace {
constexpr int32_t kVendorCombo = 1225, kUniqueIdField = 1223, kXuidField = 1224, kTTUniqueIdField = 1221,
                  kVendorLink = 1963, kAutoUniqueIdButton = 1222, kCreationNowButton = 2013, kCreationDate = 1915,
                  kCreationTime = 1916, kDefaultVendorBox = 1962;
// Seconds from 1904 (the Mac dates of font files) to 1970.
constexpr int64_t kMacToUnix = 2082844800;

// CTime counts seconds from 2001, while the code here works in Unix seconds from 1970; this
// function and SecondsOfTime convert between the two.
CTime TimeOfSeconds(int64_t seconds) {
  CTime t;
  t.SetAbsolute(double(seconds) - CTime::kUnixTo2001);
  return t;
}

// Rounding down, not towards zero, keeps times before 1970 in the right second: -0.5 becomes -1
// and not 0.
int64_t SecondsOfTime(const CTime& t) { return int64_t(std::floor(t.GetAbsolute() + CTime::kUnixTo2001)); }

// The calendar day of one time with the time of day of another, both in
// local time.
int64_t JoinDateAndTime(const CTime& date, const CTime& time) {
  const std::time_t d = std::time_t(SecondsOfTime(date)), t = std::time_t(SecondsOfTime(time));
  std::tm day{}, clock{};
  localtime_r(&d, &day);
  localtime_r(&t, &clock);
  day.tm_hour = clock.tm_hour;
  day.tm_min = clock.tm_min;
  day.tm_sec = clock.tm_sec;
  // Lets mktime decide on summer time for the joined moment. The flag in day belongs to the date's
  // own time of day, and keeping it could move the result by an hour.
  day.tm_isdst = -1;
  return int64_t(std::mktime(&day));
}
}  // namespace

std::string VendorPageAddress(const std::string& code) {
  if (code.empty()) return {};
  // The code goes into the query percent-encoded: a code from the vendor
  // list cannot add query keys or change the page.
  std::string query;
  // The characters are taken as unsigned because isalnum isn't defined for negative values other
  // than EOF. "A&B" becomes "A%26B".
  for (unsigned char c : code) {
    if (std::isalnum(c)) {
      query += char(c);
    } else {
      // Four bytes hold the percent sign, two hex digits and the terminator.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      query += hex;
    }
  }
  return "https://www.microsoft.com/typography/links/vendor.aspx?VID=" + query;
}

int64_t FontCreationTime(const uint32_t creation[2]) {
  // The program's own dates hold local Mac seconds in the first word; a
  // font file's hold the 64-bit value of its head table, high word first.
  if (creation[0] != 0 && creation[1] == 0) return int64_t(MacTimeToUnix(creation));
  // Zero stands for "no date"; StoreToFont writes only times above zero, so an undated font isn't
  // given the start of 1970 as its date.
  if (creation[0] == 0 && creation[1] == 0) return 0;
  // Only the low word is used, less the seconds from 1904 to 1970: 2082844860 gives 60.
  return int64_t(creation[1]) - kMacToUnix;
}

void SetFontCreationTime(uint32_t creation[2], int64_t seconds) { SetMacTimeNow(creation, std::time_t(seconds)); }

CTTO_Ident::CTTO_Ident(AFXHost* parent) : CTTO_Core(kTemplate, parent) {}

int CTTO_Ident::OnInitDialog() {
  char path[1024];
  // The vendor list is read before the base class sets the page up, because DoDataExchange fills
  // the combo from it only once. If the file isn't found, the list stays empty.
  const CSharedFilesMgr* files = AfxGetSharedFilesMgr();
  if (files && files->GetDomainPath("Data", "vendor.dat", path, sizeof path, 0) == noErr)
    vendors = ReadVendorFile(path);
  const int result = CTTO_Core::OnInitDialog();
  OnInitLink();
  return result;
}

void CTTO_Ident::DoDataExchange(CDataExchange* dx) {
  if (!bound_) {
    DDX_Control(dx, kVendorCombo, vendorCombo_);
    vendorCombo_.ResetContent();
    for (const VENDORRECORD& v : vendors) vendorCombo_.AddString(v.code.c_str());
    bound_ = true;
  }
  DDX_Text(dx, kUniqueIdField, uniqueIdText);
  DDX_Text(dx, kXuidField, xuidText);
  DDX_Text(dx, kTTUniqueIdField, ttUniqueIdText);
  // OnAutoUniqueId turns this off so that its two exchanges neither read nor rewrite the date and
  // time controls.
  if (exchangeDates) {
    DDX_DateTime(dx, kCreationDate, creationDate);
    DDX_DateTime(dx, kCreationTime, creationTime);
  }
  DDX_CBString(dx, kVendorCombo, vendorText);
  DDX_Text(dx, kVendorLink, vendorName);
  DDX_Value(dx, kDefaultVendorBox, makeDefaultVendor);
}

void CTTO_Ident::LoadFromFont() {
  if (!font) return;
  const FONTINFOBLOCK& info = font->info;
  uniqueIdText = info.unique_id >= 0 ? std::to_string(info.unique_id) : std::string();
  ttUniqueIdText = Text(info.tt_u_id);
  // The code is four bytes without a sure terminator, so its length is given explicitly.
  std::string vendor(info.vendor, 4);
  while (!vendor.empty() && int8_t(vendor.back()) < 33) vendor.pop_back();
  vendorText = vendor;
  // The raw bytes are kept beside the trimmed text: "AB" may have been padded with blanks or
  // zeros, and StoreToFont puts the same bytes back if the text is unchanged.
  std::memcpy(loadedVendor_, info.vendor, 4);
  loadedVendorText_ = vendor;
  std::string xuid;
  for (int i = 0; i < std::min<int>(info.xuid_num, 20); ++i) {
    if (i) xuid += ' ';
    // A value above 2147483647 shows as negative. The "%u" scan in StoreToFont accepts the sign
    // and wraps it back: 4294967295 is shown as "-1" and read as 4294967295 again.
    xuid += std::to_string(int32_t(info.xuid[i]));
  }
  xuidText = xuid;
  // Both controls start from the same moment; on storing, JoinDateAndTime takes the day from one
  // and the time of day from the other.
  creationDate = creationTime = TimeOfSeconds(FontCreationTime(font->ttInfo.head_creation));
  OnVendorEdited();
}

void CTTO_Ident::StoreToFont() {
  if (!font) return;
  FONTINFOBLOCK& info = font->info;
  info.xuid_num = 0;
  const std::string xuid = xuidText.ToStdString();
  size_t at = 0;
  while (info.xuid_num < 20) {
    at = xuid.find_first_not_of(" ,;", at);
    if (at == std::string::npos) break;
    // At the last item find_first_of returns npos, the largest size value, so the minimum gives
    // the end of the text.
    const size_t end = std::min(xuid.find_first_of(" ,;", at), xuid.size());
    unsigned value = 0;
    if (std::sscanf(xuid.substr(at, end - at).c_str(), "%u", &value) == 1) info.xuid[info.xuid_num] = value;
    ++info.xuid_num;
    at = end;
  }
  StrAssign(&info.tt_u_id, TrimmedText(ttUniqueIdText).c_str());
  int32_t id = -1;
  // A field without a number stores -1, which LoadFromFont shows as a blank.
  info.unique_id = LeadingNumber(uniqueIdText, &id) ? id : -1;
  // A new code is blank-padded, as the font keeps it; an unchanged one
  // stays as it was.
  const std::string vendor = vendorText.ToStdString().substr(0, 4);
  if (vendor == loadedVendorText_)
    std::memcpy(info.vendor, loadedVendor_, 4);
  else
    for (size_t i = 0; i < 4; ++i) info.vendor[i] = i < vendor.size() ? vendor[i] : ' ';
  if (makeDefaultVendor)
    if (OPTIONS* options = AfxGetOptions()) {
      // The old code is cleared first so that a shorter one leaves no rest behind; copying one
      // byte less than the size keeps a terminating zero.
      std::memset(options->VendorCode, 0, sizeof options->VendorCode);
      std::memcpy(options->VendorCode, vendor.data(), std::min(vendor.size(), sizeof options->VendorCode - 1));
    }
  // The font's date is rewritten only when it differs from the one shown,
  // so that a date read from a font file stays as it was.
  const int64_t creation = JoinDateAndTime(creationDate, creationTime);
  // The test for a positive time also keeps out the -1 that mktime returns on failure.
  if (creation > 0 && creation != FontCreationTime(font->ttInfo.head_creation))
    SetFontCreationTime(font->ttInfo.head_creation, creation);
}

// Makes the identifier from the font's stored info and the vendor code now typed, cut to four
// characters. exchangeDates must be set again at the end, or later exchanges would pass over the
// dates.
void CTTO_Ident::OnAutoUniqueId() {
  if (!font) return;
  exchangeDates = 0;
  UpdateData(true);
  const std::string vendor = vendorText.ToStdString().substr(0, 4);
  ttUniqueIdText = MakeTTUniqueID(font->info, vendor.c_str(), true);
  UpdateData(false);
  exchangeDates = 1;
}

void CTTO_Ident::OnCreationNow() {
  // Without this, the UpdateData(false) below would overwrite edits in the page's other fields
  // with older member values.
  UpdateData(true);
  creationDate = creationTime = CTime::GetCurrentTime();
  UpdateData(false);
}

// Looks up the code in vendorText, which the caller must have set. Only an exact match counts and
// the first one wins; without a match both name and address are emptied, so the link does nothing.
void CTTO_Ident::OnVendorEdited() {
  const std::string code = vendorText.ToStdString();
  vendorName = "";
  for (const VENDORRECORD& v : vendors)
    if (v.code == code) {
      vendorName = v.name;
      break;
    }
  vendorUrl = vendorName.IsEmpty() ? std::string() : VendorPageAddress(code);
  SetDlgItemText(kVendorLink, vendorName);
}

int CTTO_Ident::OnInitLink() {
  // The vendor's name reads as a link: navy, like the program's others.
  if (auto* link = dynamic_cast<CTextButton*>(FindChildPane(kVendorLink))) link->textColor = RGBColor{0, 0, 0x8000};
  return 1;
}

LRESULT CTTO_Ident::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgControlNotify | uint32_t(kVendorCombo):
      // Only the combo is read here, so an edit of the vendor doesn't run an exchange of the whole
      // page.
      vendorText = GetDlgItemText(kVendorCombo);
      OnVendorEdited();
      return 1;
    case kMsgControlNotify | uint32_t(kAutoUniqueIdButton):
      OnAutoUniqueId();
      return 1;
    case kMsgControlNotify | uint32_t(kCreationNowButton):
      OnCreationNow();
      return 1;
    case kMsgControlNotify | uint32_t(kVendorLink):
      // An empty address means an unknown vendor; without this test a click would bring up the
      // message about a wrong address.
      if (!vendorUrl.IsEmpty()) OpenFontWebAddress(this, vendorUrl);
      return 1;
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}
