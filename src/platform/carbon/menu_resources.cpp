// GetMenu: menus read from 'MENU' resources.
#include <map>

#include "platform/byte_order.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/resources.h"
#include "platform/text_encoding.h"

namespace {

// A Pascal string at `pos` that fits before `end`; false when it does not.
bool ReadPString(const uint8_t* data, size_t end, size_t& pos, std::string& out) {
  if (pos >= end || pos + 1 + data[pos] > end) return false;
  out.assign(reinterpret_cast<const char*>(data + pos + 1), data[pos]);
  pos += 1 + data[pos];
  return true;
}

// Builds the menu from the resource's bytes: the header (ID, width, height,
// definition, filler, enable flags), the title, then items of a text and
// four bytes (icon, key, mark, style) up to an empty text.
MenuRef MenuFromResource(const uint8_t* data, size_t size) {
  if (size < 15) return nullptr;
  const MenuID id = vx::GetS16BE(data);
  const uint32_t enableFlags = vx::GetU32BE(data + 10);
  size_t pos = 14;
  std::string title;
  if (!ReadPString(data, size, pos, title)) return nullptr;
  MenuRef menu = nullptr;
  if (CreateNewMenu(id, 0, &menu) != noErr) return nullptr;
  SetMenuTitle(menu, vx::MacRomanToUtf8(title));
  for (MenuItemIndex index = 1;; ++index) {
    if (pos >= size) break;  // no terminating byte: the items so far
    if (data[pos] == 0) break;
    std::string text;
    if (!ReadPString(data, size, pos, text) || pos + 4 > size) {
      ReleaseMenu(menu);
      return nullptr;
    }
    const uint8_t icon = data[pos], key = data[pos + 1], mark = data[pos + 2];
    pos += 4;
    MenuItemIndex at = 0;
    AppendMenuItemText(menu, vx::MacRomanToUtf8(text), 0, 0, &at);
    if (key == 0x1B) {
      SetMenuItemHierarchicalID(menu, at, MenuID(mark));
    } else {
      if (key > 0x20) SetItemCmd(menu, at, CharParameter(key));
      if (mark) SetItemMark(menu, at, CharParameter(mark));
    }
    // Icon numbers of the format count from 256.
    if (icon) SetMenuItemIconID(menu, at, 256 + icon);
    if (index <= 31 && !(enableFlags & (1u << index))) DisableMenuItem(menu, at);
  }
  if (!(enableFlags & 1)) DisableMenuItem(menu, 0);
  return menu;
}

}  // namespace

MenuRef GetMenu(int16_t resourceID) {
  // The program reads each menu once and keeps it, as the Mac did; a menu
  // disposed since is read again.
  static std::map<int16_t, std::pair<MenuRef, MenuID>> loaded;
  auto it = loaded.find(resourceID);
  if (it != loaded.end() && IsValidMenu(it->second.first) && GetMenuID(it->second.first) == it->second.second)
    return it->second.first;
  Handle h = GetResource(FourCC("MENU"), resourceID);
  if (!h) return nullptr;
  MenuRef menu = MenuFromResource(reinterpret_cast<const uint8_t*>(*h), size_t(GetHandleSize(h)));
  if (menu) loaded[resourceID] = {menu, GetMenuID(menu)};
  return menu;
}
