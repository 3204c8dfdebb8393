// The font pop-up over the installed-font list, and the pull-down button.
#include "controls/buttons/font_popup.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <map>
#include <vector>

#include "framework/font_dialog.h"
#include "platform/qd/qd_text.h"
#include "platform/typeservices/type_services.h"
#include "render/engines/font_list.h"

namespace {

// Installed families that data/fonts.txt does not list get numbers from
// here on, for the run.
constexpr int16_t kFirstInstalledNumber = 0x4000;

// The two maps mirror each other: a name and its number are entered in both together and not taken
// out again. The size of byName therefore also tells how many numbers have been given out.
struct FamilyNumbers {
  std::map<std::string, int16_t> byName;
  std::map<int16_t, std::string> byNumber;
};

FamilyNumbers& Numbers() {
  static FamilyNumbers numbers;
  return numbers;
}

// One FreeType face of a file, or none when FreeType refuses it.
class StFace {
 public:
  // When the library cannot start, both members stay null. When only the face is refused, library_
  // is live and the destructor still has to close it.
  StFace(const std::string& path, int32_t index) {
    if (FT_Init_FreeType(&library_) != 0) return;
    if (FT_New_Face(library_, path.c_str(), index, &face_) != 0) face_ = nullptr;
  }
  ~StFace() {
    // The face goes before its library, because closing the library also destroys the faces opened
    // from it.
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  // A copy would release the same two FreeType handles a second time.
  StFace(const StFace&) = delete;
  StFace& operator=(const StFace&) = delete;
  FT_Face get() const { return face_; }
  // The table's bytes (empty when it is missing).
  std::vector<uint8_t> Table(FT_ULong tag) const {
    FT_ULong length = 0;
    // With a null buffer and a length of 0, FreeType reports just the table's size. A table of
    // more than 1 MiB (1 << 20 bytes) is treated as missing, which bounds the allocation below.
    if (!face_ || FT_Load_Sfnt_Table(face_, tag, 0, nullptr, &length) != 0 || length == 0 || length > (1u << 20))
      return {};
    std::vector<uint8_t> bytes(length);
    if (FT_Load_Sfnt_Table(face_, tag, 0, bytes.data(), &length) != 0) return {};
    return bytes;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

bool IsMonospaced(const StFace& face) {
  const std::vector<uint8_t> os2 = face.Table(TTAG_OS2);
  // PANOSE starts at offset 32; its fourth byte is the proportion.
  if (os2.size() >= 42 && os2[35] == 9) return true;
  const std::vector<uint8_t> post = face.Table(TTAG_post);
  // Bytes 12 to 15 hold one 32-bit number, so joining them with "or" tests it for nonzero whatever
  // the byte order.
  if (post.size() >= 16 && (post[12] | post[13] | post[14] | post[15]) != 0) return true;
  return false;
}

}  // namespace

bool FontFileIsMonospaced(const std::string& path, int32_t faceIndex, bool* readable) {
  StFace face(path, faceIndex);
  if (readable) *readable = face.get() != nullptr;
  return face.get() && IsMonospaced(face);
}

int16_t FamilyNumberOfName(const std::string& name) {
  if (name.empty()) return 0;
  // 0 is both the answer for an unlisted name and a number that may itself carry a name, so a
  // result of 0 counts as listed only when number 0 has exactly this name.
  if (FontNumberFromName(name) != 0 || FontNameFromNumber(0) == name) return FontNumberFromName(name);
  FamilyNumbers& n = Numbers();
  auto it = n.byName.find(name);
  if (it != n.byName.end()) return it->second;
  // The first name added gets 0x4000, the second 0x4001. Both maps must be filled, or
  // FamilyNameOfNumber could not turn the number back into the name.
  const int16_t number = int16_t(kFirstInstalledNumber + int16_t(n.byName.size()));
  n.byName[name] = number;
  n.byNumber[number] = name;
  return number;
}

// Numbers given out during the run are looked up first; any other number goes to the program's own
// list.
std::string FamilyNameOfNumber(int16_t number) {
  auto it = Numbers().byNumber.find(number);
  return it != Numbers().byNumber.end() ? it->second : FontNameFromNumber(number);
}

// LFontPopup --------------------------------------------------------------------

LFontPopup::LFontPopup(LStream* stream) : LPopupButton(stream) {
  if (!IsValidMenu(GetMacMenuH())) {
    MenuRef menu = nullptr;
    CreateNewMenu(0, 0, &menu);
    SetMacMenuH(menu);
    // The button uses this menu later through GetMacMenuH, so it must hold the menu itself once
    // the creating reference is given up here.
    ReleaseMenu(menu);
  }
}

std::string LFontPopup::GetDescriptorText() const {
  MenuRef menu = GetMacMenuH();
  return IsValidMenu(menu) && value_ >= 1 && value_ <= CountMenuItems(menu)
             ? GetMenuItemText(menu, MenuItemIndex(value_))
             : std::string();
}

// An item number during tracking, a family number otherwise. With no current item the text is
// empty and the family number is 0.
int32_t LFontPopup::GetValue() const {
  if (tracking) return value_;
  return FamilyNumberOfName(GetDescriptorText());
}

void LFontPopup::SetValue(int32_t value) {
  if (tracking) {
    LPopupButton::SetValue(value);
    return;
  }
  // The number travels by way of the name: number to name, name to the first item with that text.
  SetDescriptorText(FamilyNameOfNumber(int16_t(value)));
}

void LFontPopup::SetDescriptorText(const std::string& name) {
  MenuRef menu = GetMacMenuH();
  if (!IsValidMenu(menu)) return;
  for (MenuItemIndex i = 1; i <= CountMenuItems(menu); ++i)
    if (GetMenuItemText(menu, i) == name) {
      // While the flag is set, a call that comes back to GetValue or SetValue deals in item
      // numbers. Without it, item 3 would be taken for family number 3.
      tracking = 1;  // the number is an item number here
      LPopupButton::SetValue(i);
      tracking = 0;
      return;
    }
}

void LFontPopup::FillMenu(uint32_t flags) {
  MenuRef menu = GetMacMenuH();
  FIEFontList* list = CFontDialog::CacheFontList();
  if (!IsValidMenu(menu) || !list) return;
  const int32_t families = FIE_CountFontFamilies(list);
  for (int32_t f = 0; f < families; ++f) {
    char name[256];
    // Goes in as the buffer's size and comes back as the name's length, so it must be set anew for
    // each family.
    uint32_t length = sizeof name;
    if (FIE_GetFontFamilyName(list, uint32_t(f), name, &length) != 0 || length == 0) continue;
    uint32_t fontID = 0;
    char style[256];
    uint32_t styleLength = sizeof style;
    // Member 0 stands for the whole family in the tests that follow.
    if (FIE_GetFamilyMember(list, uint32_t(f), 0, &fontID, style, &styleLength) != 0) continue;
    ATSFontDescription description;
    if (!ATSFontDescribe(fontID, &description) || description.path.empty()) continue;
    // Every question goes to FreeType; a face it refuses is left out.
    StFace face(description.path, description.faceIndex);
    if (!face.get()) continue;
    // Glyph 0 is the missing glyph, so a font without an 'A' does not count as Roman.
    if ((flags & kFontPopupRomanOnly) && FT_Get_Char_Index(face.get(), 'A') == 0) continue;
    if ((flags & kFontPopupMonospacedOnly) && !IsMonospaced(face)) continue;
    const std::string family(name, length);
    const int16_t number = FamilyNumberOfName(family);
    AppendMenuItemText(menu, family, 0, 0, nullptr);
    // The item just appended is the last one, so the count is its index.
    if (flags & kFontPopupItemsInOwnFont) SetMenuItemFontID(menu, CountMenuItems(menu), number);
  }
  SetMacMenuH(menu);
}

void LFontPopup::ClickSelf(const SMouseDownEvent& event) {
  tracking = 1;
  LPopupButton::ClickSelf(event);
  tracking = 0;
}

// CPopupButton ------------------------------------------------------------------

CPopupButton::CPopupButton(LStream* stream) : LPopupButton(stream) {
  const Boolean off = false;
  // Turns off the checking of the current item, since a pull-down has none to mark.
  SetDataTag(0, FourCC("chck"), sizeof off, &off);
  value_ = 0;
}

void CPopupButton::ClickSelf(const SMouseDownEvent&) {
  MenuRef menu = GetMacMenuH();
  if (!IsValidMenu(menu)) return;
  for (MenuItemIndex i = 1; i <= CountMenuItems(menu); ++i) CheckMenuItem(menu, i, false);
  Rect r;
  CalcPortFrameRect(r);
  Point corner{r.bottom, r.left};
  PortToGlobalPoint(corner);
  hilited_ = true;
  Refresh();
  const SInt32 choice = PopUpMenuSelect(menu, corner.v, corner.h, 0);
  hilited_ = false;
  Refresh();
  // The high word of the choice is the menu's ID and the low word the item: item 3 of menu 128
  // comes back as 0x00800003, and 0 means nothing was chosen.
  if (!choice || (choice >> 16) != GetMenuID(menu)) return;
  value_ = choice & 0xFFFF;
  // Listeners get a pointer to a copy, so they cannot change value_ through it.
  int32_t item = value_;
  BroadcastMessage(valueMessage_, &item);
}
