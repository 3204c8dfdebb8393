// Menus, the menu bar and the choosing of items by mouse and keys.
#include "platform/carbon/carbon_menus.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>
#include <vector>

#include "platform/bundle.h"
#include "platform/carbon/appearance.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/carbon/help_tags.h"
#include "platform/carbon/icon_refs.h"
#include "platform/display/backend.h"
#include "platform/qd/shapes.h"
#include "platform/text_encoding.h"

namespace {

// Keeps menus as reference-counted lists of items, draws them and the menu bar on screen layers of
// their own, and turns mouse or key input into a choice: the menu's ID in the high 16 bits, the
// item's 1-based number in the low 16. One MenuState holds the live menus, the bar and the
// highlighted title. Choosing runs through a Session, a stack of open menus that the tracking
// loops drive with Hover, Key and Choice. A click in the bar goes from InitMenuManager's handler
// through MenuSelect to DeliverChoice, while shortcuts are matched without opening a menu.
// InvalMenuBar draws nothing until DrawMenuBar or InitMenuManager has made the bar's layer.
struct Item {
  std::string text;
  MenuCommand command = 0;
  MenuItemAttributes attributes = 0;
  // Works together with the kMenuItemAttrDisabled bit: an item is usable when this is true and the
  // bit is clear. EnableMenuItem restores both, DisableMenuItem touches only this flag.
  bool enabled = true;
  CharParameter mark = noMark;
  // The shortcut's character, 0 for none. It is matched without regard to case.
  CharParameter key = 0;
  // The command key belongs to the shortcut unless the kMenuNoCommandModifier bit is set; the
  // other bits add keys.
  UInt8 modifiers = kMenuNoModifiers;
  // Selects what a key press is compared with: keyCode when true, key when false. The other value
  // stays stored but does not count.
  bool virtualKey = false;
  UInt16 keyCode = 0;
  // Changes only how the shortcut is shown; MatchKey does not look at it.
  int16_t glyph = 0;
  // Used when no submenu handle is held. The ID is looked up at each use, so the menu it names may
  // be inserted after this is set.
  MenuID submenuID = 0;
  MenuRef submenu = nullptr;  // retained
  // A colour icon's resource ID. Values outside 1 to 32767 show no icon.
  int32_t icon = 0;
  int16_t font = 0;
  intptr_t refCon = 0;
  // The text "-" alone makes a separator too, so changing an item's text can turn it into one or
  // back.
  bool separator() const { return (attributes & kMenuItemAttrSeparator) || text == "-"; }
};

}  // namespace

// What a MenuRef points to. It starts with one reference, the creator's, and ReleaseMenu deletes
// it when the count reaches zero.
struct OpaqueMenuRef {
  int refs = 1;
  MenuID id = 0;
  MenuAttributes attributes = 0;
  std::string title;
  std::vector<Item> items;
  bool enabled = true;
  // Owned by the menu: CreateNewMenu makes it and ReleaseMenu disposes of it.
  EventTargetRef target = nullptr;
  // The font of the items whose own font is 0.
  int16_t font = 0;
  UInt16 size = 0;
};

namespace {

using vx::display::LayerId;

constexpr int32_t kRowHeight = 18;
constexpr int32_t kSeparatorHeight = 8;

// The state shared by all menu calls. The bar and hierarchical lists hold one reference for each
// menu in them; the live set holds none.
struct MenuState {
  // The menus created and not yet freed. IsValidMenu looks a handle up here by address, so a
  // handle to a freed menu is refused without reading through it.
  std::set<MenuRef> live;
  std::vector<MenuRef> bar;
  // Menus that have no title in the bar but can be found by ID, for submenus and shortcuts.
  std::vector<MenuRef> hierarchical;
  // The ID of the menu whose title is highlighted, 0 for none.
  MenuID hilited = 0;
  // 0 until DrawBar makes the layer, and 0 again after ResetMenuManager.
  LayerId barLayer = 0;
  std::vector<IRect> titleBounds;  // in step with `bar`
  // When set, it takes over from the command event in DeliverChoice and also hears of a choice of
  // 0.
  std::function<void(SInt32)> choiceHandler;
  EventHandlerRef resizeHandler = nullptr;
  std::string barShows;  // what the bar showed when it was last drawn
};

// Allocated on first use and not deleted, so the state stays usable while other static objects are
// destroyed at exit.
MenuState& MS() {
  static MenuState* s = new MenuState;
  return *s;
}

// Null without a back end. Menus can then still be opened and chosen from by their bounds, but
// nothing is drawn.
vx::display::Screen* MenuScreen() {
  vx::display::Backend* b = GetWindowManagerBackend();
  return b ? &b->GetScreen() : nullptr;
}

// Item numbers start at 1, so item 0, which the enabling calls use for the whole menu, gives null
// here. The pointer lasts only until the menu's item list changes.
Item* ItemAt(MenuRef menu, MenuItemIndex item) {
  if (!IsValidMenu(menu) || item < 1 || item > menu->items.size()) return nullptr;
  return &menu->items[item - 1];
}

// A title that is the single character 0x14 is replaced only for showing and measuring;
// GetMenuTitle still returns the character itself.
std::string DisplayTitle(MenuRef menu) { return menu->title == "\x14" ? "Veltrax" : menu->title; }

void FillArea(const IRect& r, const RGBColor& color) { FillThemeRect(ToQDRect(r), color); }

// The handlers run before this returns and may change or release the menu, so a caller that goes
// on using it must ask IsValidMenu again.
void SendMenuEvent(MenuRef menu, EventKind kind) {
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassMenu, kind, 0, 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeMenuRef, sizeof menu, &menu);
  SendEventToEventTarget(e, menu->target);
  ReleaseEvent(e);
}

// A held handle wins over the ID. The result is not retained and is null when the ID names no menu
// in the bar or the hierarchical list.
MenuRef Submenu(const Item& item) {
  if (item.submenu && IsValidMenu(item.submenu)) return item.submenu;
  return item.submenuID ? GetMenuHandle(item.submenuID) : nullptr;
}

// Whether a release, Return or shortcut may pick the item. This is stricter than Selectable: an
// item with a submenu needs kMenuItemAttrSubmenuParentChoosable, and section headers are refused.
bool Choosable(MenuRef menu, const Item& item) {
  return menu->enabled && item.enabled && !item.separator() && !(item.attributes & kMenuItemAttrHidden) &&
         !(item.attributes & kMenuItemAttrDisabled) && !(item.attributes & kMenuItemAttrSectionHeader) &&
         (!Submenu(item) || (item.attributes & kMenuItemAttrSubmenuParentChoosable));
}

// Whether the row may be highlighted and its submenu opened. An item that only leads to a submenu
// passes here although Choosable refuses it.
bool Selectable(MenuRef menu, const Item& item) {
  return menu->enabled && item.enabled && !item.separator() && !(item.attributes & kMenuItemAttrHidden) &&
         !(item.attributes & kMenuItemAttrDisabled);
}

// Names of the special keys as shortcuts show them.
std::string KeyName(const Item& item) {
  static const struct {
    int16_t glyph;
    const char* name;
  } glyphs[] = {{0x17, "Backspace"}, {0x0A, "Delete"}, {0x0B, "Enter"}, {0x0D, "Return"},  {0x1B, "Esc"},
                {0x02, "Tab"},       {0x09, "Space"},  {0x64, "Left"},  {0x65, "Right"},   {0x68, "Up"},
                {0x6A, "Down"},      {0x66, "Home"},   {0x69, "End"},   {0x62, "Page Up"}, {0x6B, "Page Down"}};
  // An explicit glyph decides the name first, then the key code, then the character. An unknown
  // glyph falls through to the next.
  if (item.glyph) {
    for (auto& g : glyphs)
      if (g.glyph == item.glyph) return g.name;
    // Function keys are numbered in a row: 0x6F minus 0x6E gives F1, and 0x7A gives F12.
    if (item.glyph >= 0x6F && item.glyph <= 0x7A) return std::string(1, 'F').append(std::to_string(item.glyph - 0x6E));
  }
  if (item.virtualKey) {
    // These are key codes, numbered differently from the glyphs above: 0x64 is Left there but F8
    // here.
    static const struct {
      UInt16 code;
      const char* name;
    } keys[] = {{0x7A, "F1"},       {0x78, "F2"},   {0x63, "F3"},        {0x76, "F4"},     {0x60, "F5"},
                {0x61, "F6"},       {0x62, "F7"},   {0x64, "F8"},        {0x65, "F9"},     {0x6D, "F10"},
                {0x67, "F11"},      {0x6F, "F12"},  {0x33, "Backspace"}, {0x75, "Delete"}, {0x24, "Return"},
                {0x35, "Esc"},      {0x30, "Tab"},  {0x31, "Space"},     {0x7B, "Left"},   {0x7C, "Right"},
                {0x7E, "Up"},       {0x7D, "Down"}, {0x73, "Home"},      {0x77, "End"},    {0x74, "Page Up"},
                {0x79, "Page Down"}};
    for (auto& k : keys)
      if (k.code == item.keyCode) return k.name;
    // Other keys are named by their unshifted character in upper case. A key without a printable
    // one gets an empty name, which hides the whole shortcut.
    UInt8 c = KeyCharacter(item.keyCode, 0);
    return c > 0x20 && c < 0x7F ? std::string(1, char(std::toupper(c))) : std::string();
  }
  if (item.key == ' ') return "Space";
  if (item.key > 0x20 && item.key < 0x7F) return std::string(1, char(std::toupper(item.key)));
  if (item.key > 0x7F && item.key < 0x100) return vx::MacRomanToUtf8(std::string(1, char(item.key)));
  return {};
}

// The shown name of a key or modifier: the text of AFX_KEY_<NAME> (upper
// case, without blanks) in string table "AFX", else the English name.
std::string KeyText(const std::string& name) {
  // "Page Up", for example, is looked up as AFX_KEY_PAGEUP.
  std::string key = "AFX_KEY_";
  for (char c : name)
    if (c != ' ') key += char(std::toupper(uint8_t(c)));
  // Single-byte names such as "S" are shown as they are. The size counts bytes, so an accented
  // letter in UTF-8 is looked up and falls back to itself.
  return name.size() <= 1 ? name : vx::BundleCopyLocalizedString(key, name, "AFX");
}

// Item icons show at their own size up to this box (larger ones are
// scaled down into it); a menu with icons gives them a column of their own.
constexpr int32_t kMaxIconWidth = 64, kMaxIconHeight = 32;
// Marks are drawn at x 6, in the space left of kTextLeft; icons, or the texts when there are none,
// begin at kTextLeft.
constexpr int32_t kTextLeft = 22, kIconGap = 6;

// Geometry of an open menu: the rows of its items, in menu coordinates.
struct Layout {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<IRect> rows;  // one per item (empty for hidden ones)
  // The items' icons (null for none), loaded once per opening, and where
  // the texts begin.
  std::vector<std::shared_ptr<CIcon>> icons;
  // The width of the widest icon, at most kMaxIconWidth; 0 means that there is no icon column.
  int32_t iconWidth = 0;
  int32_t textLeft = kTextLeft;
};

// The range is tested before the cast, which would otherwise turn ID 65537 into resource 1. Copies
// of a Layout share the icon, and the last one to go disposes of it.
std::shared_ptr<CIcon> LoadItemIcon(const Item& item) {
  if (item.icon <= 0 || item.icon > INT16_MAX || item.separator()) return nullptr;
  return std::shared_ptr<CIcon>(GetCIcon(int16_t(item.icon)), DisposeCIcon);
}

// Width and height are capped separately: an icon of 128 by 32 gets a box of 64 by 32.
int32_t IconWidth(const CIcon& icon) {
  return std::min(kMaxIconWidth, icon.iconPMap.bounds.right - icon.iconPMap.bounds.left);
}
int32_t IconHeight(const CIcon& icon) {
  return std::min(kMaxIconHeight, icon.iconPMap.bounds.bottom - icon.iconPMap.bounds.top);
}

// Measures the columns in a first pass and places the rows in a second, since each row spans the
// final width. Two plain items with a separator between them get rows at 4 to 22, 22 to 30 and 30
// to 48, and a height of 52.
Layout LayOut(MenuRef menu) {
  Layout l;
  int32_t textWidth = 60, keyWidth = 0;
  for (const Item& item : menu->items) {
    textWidth = std::max(textWidth, ThemeTextWidth(item.text, item.font ? item.font : menu->font));
    keyWidth = std::max(keyWidth,
                        ThemeTextWidth(GetMenuItemShortcutText(menu, MenuItemIndex(&item - menu->items.data() + 1))));
    // An entry is added for every item, null where there is no icon, so that icons, rows and items
    // share one index.
    l.icons.push_back(item.attributes & kMenuItemAttrHidden ? nullptr : LoadItemIcon(item));
    if (l.icons.back()) l.iconWidth = std::max(l.iconWidth, IconWidth(*l.icons.back()));
  }
  if (l.iconWidth) l.textLeft = kTextLeft + l.iconWidth + kIconGap;
  // With no icons, no shortcuts and short texts the width is 22 + 60 + 24 = 106. The shortcut
  // column is added only when some item has a shortcut.
  l.width = l.textLeft + textWidth + (keyWidth ? keyWidth + 24 : 0) + 24;
  int32_t y = 4;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const Item& item = menu->items[i];
    if (item.attributes & kMenuItemAttrHidden) {
      // An empty row keeps the numbering in step. Drawing, Hit and Step skip such rows.
      l.rows.push_back(IRect{});
      continue;
    }
    int32_t h = item.separator() ? kSeparatorHeight : kRowHeight;
    // An icon 32 high makes its row 36 high; one of up to 14 leaves it at 18.
    if (l.icons[i]) h = std::max(h, IconHeight(*l.icons[i]) + 4);
    l.rows.push_back(IRect{0, y, l.width, y + h});
    y += h;
  }
  l.height = y + 4;
  return l;
}

// The mark of an item with a submenu: a small filled triangle pointing
// right, its tip at (left + 5, middle), drawn as a polygon so that it is
// sharp at any screen scale.
void DrawSubmenuArrow(int32_t left, int32_t middle, const RGBColor& ink) {
  // From here to ClosePoly the lines are recorded, not drawn. PaintPoly then fills the shape, and
  // KillPoly frees it.
  PolyHandle arrow = OpenPoly();
  MoveTo(left, middle - 5);
  LineTo(left + 5, middle);
  LineTo(left, middle + 5);
  LineTo(left, middle - 5);
  ClosePoly();
  RGBForeColor(&ink);
  PaintPoly(arrow);
  KillPoly(arrow);
}

// Draws the whole menu into its layer's port, then sets the pen colour to black and restores the
// caller's port. The layout must have been made from the same item list, because rows and icons
// are read by item index.
void DrawMenuInto(GWorldPtr port, MenuRef menu, const Layout& l, int selected) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(port);
  PenNormal();
  FillArea(IRect{0, 0, l.width, l.height}, RGBColor{0xF6F6, 0xF6F6, 0xF6F6});
  RGBColor border{0x8888, 0x8888, 0x8888};
  RGBForeColor(&border);
  Rect frame = ToQDRect(IRect{0, 0, l.width, l.height});
  FrameRect(&frame);
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const Item& item = menu->items[i];
    const IRect& row = l.rows[i];
    if (row.IsEmpty()) continue;
    if (item.separator()) {
      RGBColor line{0xCCCC, 0xCCCC, 0xCCCC};
      RGBForeColor(&line);
      MoveTo(4, (row.top + row.bottom) / 2);
      LineTo(l.width - 5, (row.top + row.bottom) / 2);
      continue;
    }
    // The selection counts from 1 and the index from 0, so a selection of 0 matches no row.
    bool on = int(i + 1) == selected;
    bool live = Selectable(menu, item);
    // One pixel is left free on both sides so that the highlight does not cover the menu's border.
    if (on && live) FillArea(IRect{1, row.top, l.width - 1, row.bottom}, RGBColor{0x3333, 0x6666, 0xCCCC});
    RGBColor ink = !live ? RGBColor{0x9999, 0x9999, 0x9999} : on ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF} : RGBColor{};
    // Texts and marks sit in the middle of rows made taller by an icon.
    int32_t baseline = row.top + (row.bottom - row.top - kRowHeight) / 2 + 13;
    if (item.mark == checkMark)
      DrawThemeText("\xE2\x9C\x93", 6, baseline, ink);
    else if (item.mark > 0)
      DrawThemeText(vx::MacRomanToUtf8(std::string(1, char(item.mark))), 6, baseline, ink);
    if (const CIcon* icon = l.icons[i].get()) {
      const int32_t h = IconHeight(*icon), top = row.top + (row.bottom - row.top - h) / 2;
      // The box spans the whole icon column, so a 16 wide icon beside a 32 wide one is centred in
      // 32 and the texts still line up.
      Rect box = ToQDRect(IRect{kTextLeft, top, kTextLeft + l.iconWidth, top + h});
      PlotCIconHandle(&box, kAlignAbsoluteCenter,
                      !live ? kTransformDisabled
                      : on  ? kTransformSelected
                            : kTransformNone,
                      const_cast<CIcon*>(icon));
    }
    DrawThemeText(item.text, l.textLeft, baseline, ink, item.font ? item.font : menu->font);
    std::string keys = GetMenuItemShortcutText(menu, MenuItemIndex(i + 1));
    if (!keys.empty()) DrawThemeText(keys, l.width - 12 - ThemeTextWidth(keys), baseline, ink);
    if (Submenu(item)) DrawSubmenuArrow(l.width - 14, row.top + (row.bottom - row.top) / 2, ink);
  }
  RGBColor black{};
  RGBForeColor(&black);
  SetPort(saved);
}

// The open menus of one choosing, outermost first.
struct Level {
  MenuRef menu;
  IRect bounds;  // global
  Layout layout;
  // The highlighted item, counted from 1; 0 for none.
  int selected = 0;
  // 0 when there was no screen to open the menu on.
  LayerId layer = 0;
};

// One choosing from opening to end. The destructor closes whatever is still open, so a caller can
// return at any point without leaving layers, references or unsent closing events behind.
class Session {
 public:
  explicit Session(bool fromBar) : fromBar_(fromBar) {}
  ~Session() { CloseFrom(0); }

  // A submenu names its parent's left edge (`leftOfParent`): when it does
  // not fit to the right of the parent it opens to its left.
  void Open(MenuRef menu, int32_t x, int32_t y, int alignItem = 0, int32_t leftOfParent = -1) {
    // Handlers get to enable and change items before the menu is measured, because the layout is
    // not made again while the menu is open. They may also release the menu, hence the check that
    // follows.
    SendMenuEvent(menu, kEventMenuEnableItems);
    SendMenuEvent(menu, kEventMenuOpening);
    if (!IsValidMenu(menu)) return;
    Level level{menu, {}, LayOut(menu)};
    // Moves the menu up so that the given item lies at y: with plain rows item 3 starts at 40, so
    // y 200 becomes 160.
    if (alignItem > 0 && size_t(alignItem) <= level.layout.rows.size()) y -= level.layout.rows[alignItem - 1].top;
    if (vx::display::Screen* screen = MenuScreen()) {
      // On a screen 800 wide, a menu 150 wide at x 760 would end at 910; with leftOfParent 600 it
      // opens at 450 instead.
      if (leftOfParent >= 0 && x + level.layout.width > screen->Width()) x = leftOfParent - level.layout.width;
      // Kept on the screen.
      x = std::max(0, std::min(x, screen->Width() - level.layout.width));
      // The upper limit is applied last, so a menu taller than the screen keeps its top in view
      // and loses its bottom. Menus opened from the bar stay below it.
      y = std::max<int32_t>(fromBar_ ? kMenuBarHeight : 0, std::min(y, screen->Height() - level.layout.height));
      level.layer = screen->AddLayer(level.layout.width, level.layout.height);
      screen->MoveLayer(level.layer, x, y);
      screen->SetLayerVisible(level.layer, true);
      AddTopLayer(level.layer);
    }
    level.bounds = {x, y, x + level.layout.width, y + level.layout.height};
    // Keeps the menu alive while it is open, even if a handler drops the program's own reference.
    // CloseFrom gives this one back.
    RetainMenu(menu);
    // Adding a level may move the stored ones, so a Level reference taken before Open must not be
    // used after it.
    levels_.push_back(level);
    HMMenuOpened();
    Redraw(levels_.size() - 1);
  }

  // Closes the deepest level first and goes on down to and including `index`; CloseFrom(0) closes
  // them all.
  void CloseFrom(size_t index) {
    while (levels_.size() > index) {
      Level& level = levels_.back();
      if (vx::display::Screen* screen = MenuScreen(); screen && level.layer) {
        RemoveTopLayer(level.layer);
        screen->RemoveLayer(level.layer);
      }
      // The event must go out before the release below, which may delete the menu together with
      // its event target.
      if (IsValidMenu(level.menu)) SendMenuEvent(level.menu, kEventMenuClosed);
      ReleaseMenu(level.menu);
      levels_.pop_back();
      HMMenuClosed();
    }
  }

  void Redraw(size_t index) {
    vx::display::Screen* screen = MenuScreen();
    Level& level = levels_[index];
    if (!screen || !level.layer) return;
    DrawMenuInto(screen->LayerPort(level.layer), level.menu, level.layout, level.selected);
    screen->InvalidateLayer(level.layer);
  }

  void Select(size_t index, int item) {
    Level& level = levels_[index];
    // Mouse moves within one row end here, so the menu is not drawn again for each of them.
    if (level.selected == item) return;
    level.selected = item;
    Redraw(index);
  }

  // Finds the level and item under a global point.
  bool Hit(Point p, size_t* index, int* item) const {
    // The deepest level is tried first because a submenu overlaps its parent's edge by two pixels
    // and lies on top there.
    for (size_t i = levels_.size(); i-- > 0;) {
      const Level& l = levels_[i];
      if (!In(l.bounds, p)) continue;
      *index = i;
      *item = 0;
      for (size_t r = 0; r < l.layout.rows.size(); ++r) {
        IRect row = l.layout.rows[r];
        // Rows are relative to the menu: with its top at 100, a point at 125 is 25 down and falls
        // in the row from 22 to 40, item 2. Above the first or below the last row the item stays
        // 0.
        if (!row.IsEmpty() && p.v - l.bounds.top >= row.top && p.v - l.bounds.top < row.bottom) *item = int(r + 1);
      }
      return true;
    }
    return false;
  }

  // The mouse moved to p: follows it through titles, items and submenus.
  void Hover(Point p) {
    size_t index;
    int item;
    // On the bar only a different title changes anything; moving along the open one or over the
    // empty part leaves the menus as they are.
    if (fromBar_ && p.v >= 0 && p.v < kMenuBarHeight) {
      MenuRef title = TitleAt(p.h);
      if (title && (levels_.empty() || levels_[0].menu != title)) OpenTitle(title);
      return;
    }
    if (!Hit(p, &index, &item)) {
      // Outside all menus only the deepest highlight goes. The parents keep theirs, so the path to
      // an open submenu still shows.
      if (!levels_.empty()) Select(levels_.size() - 1, 0);
      return;
    }
    Level& l = levels_[index];
    // The item is tested first, since 0 would index before the start of the list.
    bool live = item && Selectable(l.menu, l.menu->items[item - 1]);
    Select(index, live ? item : 0);
    MenuRef sub = live ? Submenu(l.menu->items[item - 1]) : nullptr;
    // The mouse is back on the item whose submenu is already open: the submenu stays and only
    // loses its highlight and anything opened from it. Closing and reopening it would send its
    // events again.
    if (levels_.size() > index + 1 && levels_[index + 1].menu == sub) {
      levels_[index + 1].selected = 0;
      Redraw(index + 1);
      CloseFrom(index + 2);
      return;
    }
    CloseFrom(index + 1);
    if (sub) OpenSubmenu(index);
  }

  // Opens the submenu of the selected item, if it has one. It overlaps the parent by two pixels on
  // either side, and the 4 taken off its top cancels the margin above its first row, which thus
  // lines up with the parent's row.
  void OpenSubmenu(size_t index) {
    Level& l = levels_[index];
    if (!l.selected) return;
    MenuRef sub = Submenu(l.menu->items[l.selected - 1]);
    if (!sub) return;
    IRect row = l.layout.rows[l.selected - 1];
    Open(sub, l.bounds.right - 2, l.bounds.top + row.top - 4, 0, l.bounds.left + 2);
  }

  void OpenTitle(MenuRef title) {
    CloseFrom(0);
    HiliteMenu(GetMenuID(title));
    // Read after HiliteMenu, which lays the bar out again when the highlight changes.
    IRect t = TitleBoundsOf(title);
    Open(title, t.left, kMenuBarHeight);
  }

  // The choice that a release or Return at the deepest selection makes.
  SInt32 Choice() const {
    // The deepest level with a selection decides. Item 3 of menu 129 gives 129 * 65536 + 3 =
    // 8454147. If that item may not be chosen the answer is 0; its parents are not tried instead.
    for (size_t i = levels_.size(); i-- > 0;) {
      const Level& l = levels_[i];
      if (!l.selected) continue;
      const Item& item = l.menu->items[l.selected - 1];
      if (!Choosable(l.menu, item)) return 0;
      return (SInt32(l.menu->id) << 16) | l.selected;
    }
    return 0;
  }

  // One key of the keyboard mode; answers false when the choosing ends.
  bool Key(UInt16 code, SInt32* choice) {
    if (levels_.empty()) return false;
    size_t deepest = levels_.size() - 1;
    Level& l = levels_[deepest];
    switch (code) {
      case 0x7D:  // down
      case 0x7E:  // up
        Step(deepest, code == 0x7D ? 1 : -1);
        return true;
      case 0x7C:  // right: into a submenu, else the next title
        if (l.selected && Submenu(l.menu->items[l.selected - 1]) && Selectable(l.menu, l.menu->items[l.selected - 1])) {
          OpenSubmenu(deepest);
          // Open gives up when a handler released the menu, so the new level is checked for before
          // its first item is selected.
          if (levels_.size() > deepest + 1) Step(deepest + 1, 1);
        } else if (fromBar_) {
          NextTitle(1);
        }
        return true;
      case 0x7B:  // left: out of a submenu, else the previous title
        if (deepest > 0)
          CloseFrom(deepest);
        else if (fromBar_)
          NextTitle(-1);
        return true;
      case 0x24:  // Return
      case 0x4C:  // Enter
      case 0x31:  // Space
        *choice = Choice();
        // Return on an item that only leads to a submenu opens it, and the choosing goes on.
        if (!*choice && l.selected && Submenu(l.menu->items[l.selected - 1])) {
          OpenSubmenu(deepest);
          return true;
        }
        return false;
      case 0x35:  // Escape
        *choice = 0;
        return false;
      default:
        // Other keys are swallowed and leave the menus open.
        return true;
    }
  }

  // Moves the selection to the next usable row, wrapping at both ends: up from no selection (0)
  // gives -1 and so the last item. At most one round is made, so a menu with nothing selectable
  // stays unchanged.
  void Step(size_t index, int direction) {
    Level& l = levels_[index];
    int n = int(l.menu->items.size());
    int item = l.selected;
    for (int tries = 0; tries < n; ++tries) {
      item = item + direction;
      if (item < 1) item = n;
      if (item > n) item = 1;
      if (!l.layout.rows[item - 1].IsEmpty() && Selectable(l.menu, l.menu->items[item - 1])) {
        // Submenus of the old selection must close before the highlight moves away from their
        // parent item.
        CloseFrom(index + 1);
        Select(index, item);
        return;
      }
    }
  }

  void NextTitle(int direction) {
    auto& bar = MS().bar;
    if (bar.empty() || levels_.empty()) return;
    auto it = std::find(bar.begin(), bar.end(), levels_[0].menu);
    int i = it == bar.end() ? 0 : int(it - bar.begin());
    // Adding the size keeps the remainder from being negative: in a bar of 5, left from title 0
    // gives (0 - 1 + 5) % 5 = 4.
    i = (i + direction + int(bar.size())) % int(bar.size());
    OpenTitle(bar[i]);
  }

  bool Empty() const { return levels_.empty(); }
  // Titles count as part of the menus, but the empty part of the bar does not, and for a pop-up
  // nothing in the bar does.
  bool OverMenus(Point p) const {
    size_t index;
    int item;
    return Hit(p, &index, &item) || (fromBar_ && p.v >= 0 && p.v < kMenuBarHeight && TitleAt(p.h));
  }

  // Relies on the bounds that LayOutBar left last, so the choosing calls lay the bar out first.
  // The right edge is exclusive: neighbouring titles share no pixel.
  static MenuRef TitleAt(int32_t x) {
    MenuState& s = MS();
    for (size_t i = 0; i < s.bar.size() && i < s.titleBounds.size(); ++i)
      if (x >= s.titleBounds[i].left && x < s.titleBounds[i].right) return s.bar[i];
    return nullptr;
  }

 private:
  static bool In(const IRect& r, Point p) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }
  static IRect TitleBoundsOf(MenuRef menu) {
    MenuState& s = MS();
    for (size_t i = 0; i < s.bar.size() && i < s.titleBounds.size(); ++i)
      if (s.bar[i] == menu) return s.titleBounds[i];
    return {};
  }

  bool fromBar_;
  std::vector<Level> levels_;
};

// Titles stand side by side from x 8, each 20 wider than its text: text widths of 30 and 40 give 8
// to 58 and 58 to 118. It must run after every change to the bar or a title, as titleBounds is
// read by the bar's index.
void LayOutBar() {
  MenuState& s = MS();
  s.titleBounds.clear();
  int32_t x = 8;
  for (MenuRef menu : s.bar) {
    int32_t w = ThemeTextWidth(DisplayTitle(menu)) + 20;
    s.titleBounds.push_back(IRect{x, 0, x + w, kMenuBarHeight});
    x += w;
  }
}

// The keyboard and click mode: the menus stay open until a choice, Escape
// or a click outside them.
SInt32 RunOpenMenus(Session& session) {
  // Mouse-ups are in the list so that they are taken from the queue; the loop itself does nothing
  // with them.
  EventTypeSpec kinds[] = {{kEventClassMouse, kEventMouseDown},     {kEventClassMouse, kEventMouseUp},
                           {kEventClassMouse, kEventMouseMoved},    {kEventClassMouse, kEventMouseDragged},
                           {kEventClassKeyboard, kEventRawKeyDown}, {kEventClassKeyboard, kEventRawKeyRepeat}};
  EventLoopScope scope;
  // With too many loops running inside each other the menus close as if nothing had been chosen.
  if (!scope.Ok()) return 0;
  while (!session.Empty()) {
    EventRef e = nullptr;
    if (ReceiveNextEvent(6, kinds, kEventDurationForever, true, &e) != noErr) {
      // Under the test clock no more input will come, so waiting again would never end. Other
      // failed waits are simply repeated.
      if (EventSourceStarved()) return 0;
      continue;
    }
    EventClass cls = GetEventClass(e);
    EventKind kind = GetEventKind(e);
    Point p;
    GetEventParameter(e, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof p, nullptr, &p);
    UInt32 code = 0;
    GetEventParameter(e, kEventParamKeyCode, typeUInt32, nullptr, sizeof code, nullptr, &code);
    // What is needed has been copied out, so the paths below can return or continue without
    // releasing the event.
    ReleaseEvent(e);
    if (cls == kEventClassKeyboard) {
      SInt32 choice = 0;
      if (!session.Key(UInt16(code), &choice)) return choice;
      continue;
    }
    if (kind == kEventMouseMoved || kind == kEventMouseDragged) {
      session.Hover(p);
      continue;
    }
    if (kind == kEventMouseDown) {
      if (!session.OverMenus(p)) return 0;  // a click elsewhere only closes the menus
      session.Hover(p);
      while (WaitMouseUp()) {
        GetGlobalMouse(&p);
        session.Hover(p);
      }
      GetGlobalMouse(&p);
      session.Hover(p);
      // A release on a title keeps the menus open, as does one where there is nothing to choose;
      // any other choice ends the loop.
      if (p.v >= kMenuBarHeight || !Session::TitleAt(p.h))
        if (SInt32 choice = session.Choice()) return choice;
    }
  }
  return 0;
}

// Tracks the press that opened the menus; a release on a choice chooses, a
// release without having moved into the menus leaves them open.
SInt32 TrackPress(Session& session, Point start) {
  Point p = start;
  // True once the mouse was more than 2 pixels from the start on either axis: from h 100, 102
  // still counts as a still click and 103 does not.
  bool entered = false;
  while (WaitMouseUp()) {
    GetGlobalMouse(&p);
    session.Hover(p);
    if (std::abs(p.h - start.h) > 2 || std::abs(p.v - start.v) > 2) entered = true;
  }
  // Read once more after the loop, since the mouse may have moved between the last pass and the
  // release.
  GetGlobalMouse(&p);
  if (std::abs(p.h - start.h) > 2 || std::abs(p.v - start.v) > 2) entered = true;
  session.Hover(p);
  // A click that did not move leaves the menus open, whatever lies under
  // it (a pop-up opens with its current item under the mouse).
  if (!entered) return EventSourceStarved() ? 0 : RunOpenMenus(session);
  // After a drag the release ends the choosing either way; over nothing choosable the result is 0.
  return session.Choice();
}

// Passes the result of MenuSelect on. With a handler set, clearing the title's highlight after a
// choice is left to the handler.
void DeliverChoice(SInt32 choice) {
  MenuState& s = MS();
  if (s.choiceHandler) {
    s.choiceHandler(choice);
    return;
  }
  if (!choice) return;
  MenuRef menu = GetMenuHandle(MenuID(choice >> 16));
  HICommand command;
  command.menu.menuRef = menu;
  command.menu.menuItemIndex = MenuItemIndex(choice & 0xFFFF);
  GetMenuItemCommandID(menu, command.menu.menuItemIndex, &command.commandID);
  command.attributes = 1;  // from a menu
  EventRef e = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &e);
  SetEventParameter(e, kEventParamDirectObject, typeHICommand, sizeof command, &command);
  SendEventToEventTarget(e, GetUserFocusEventTarget());
  ReleaseEvent(e);
  // Cleared only after the command's handlers have returned, so the title stays highlighted while
  // the command runs.
  HiliteMenu(0);
}

void DrawBar() {
  MenuState& s = MS();
  vx::display::Screen* screen = MenuScreen();
  if (!screen) return;
  // The layer is made at the first drawing and later only resized when the screen's width changed.
  if (!s.barLayer) {
    s.barLayer = screen->AddLayer(screen->Width(), kMenuBarHeight);
    screen->SetLayerVisible(s.barLayer, true);
    AddTopLayer(s.barLayer);
  } else if (screen->LayerBounds(s.barLayer).right != screen->Width()) {
    screen->ResizeLayer(s.barLayer, screen->Width(), kMenuBarHeight);
  }
  // Runs before the early return below, so hit testing has current bounds even when nothing is
  // drawn.
  LayOutBar();
  // The bar is drawn again only when what it shows changed: the frame asks
  // for it on every idle pass, and a still screen must stay still.
  std::string shows = std::to_string(screen->Width()) + "|" + std::to_string(s.hilited);
  for (MenuRef menu : s.bar) {
    // Builds a text such as "800|0|File+|Edit-": width, highlighted ID, then each title with + for
    // enabled or - for disabled. Anything new that changes the bar's look must be added to it, or
    // the change will not be drawn.
    shows += '|';
    shows += DisplayTitle(menu);
    shows += menu->enabled ? '+' : '-';
  }
  if (shows == s.barShows) return;
  s.barShows = shows;
  // The window may not grow narrower than the bar's titles.
  if (vx::display::Backend* backend = GetWindowManagerBackend())
    backend->SetMinimumSize(std::max<int32_t>(320, s.titleBounds.empty() ? 0 : s.titleBounds.back().right + 8), 240);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(screen->LayerPort(s.barLayer));
  PenNormal();
  FillArea(IRect{0, 0, screen->Width(), kMenuBarHeight}, RGBColor{0xF0F0, 0xF0F0, 0xF0F0});
  RGBColor line{0xAAAA, 0xAAAA, 0xAAAA};
  RGBForeColor(&line);
  MoveTo(0, kMenuBarHeight - 1);
  LineTo(screen->Width() - 1, kMenuBarHeight - 1);
  for (size_t i = 0; i < s.bar.size(); ++i) {
    MenuRef menu = s.bar[i];
    const IRect& t = s.titleBounds[i];
    bool on = menu->id == s.hilited;
    // Stops one pixel short of the bottom so that the bar's lower line stays visible.
    if (on) FillArea(IRect{t.left, 0, t.right, kMenuBarHeight - 1}, RGBColor{0x3333, 0x6666, 0xCCCC});
    RGBColor ink = on              ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF}
                   : menu->enabled ? RGBColor{}
                                   : RGBColor{0x9999, 0x9999, 0x9999};
    DrawThemeText(DisplayTitle(menu), t.left + 10, 15, ink);
  }
  RGBColor black{};
  RGBForeColor(&black);
  SetPort(saved);
  screen->InvalidateLayer(s.barLayer);
}

// With several menus of one ID the first in the list is found.
MenuRef FindIn(const std::vector<MenuRef>& list, MenuID id) {
  for (MenuRef m : list)
    if (m->id == id) return m;
  return nullptr;
}

// The menus the bar reaches: its own and, through items, their submenus.
void Reachable(MenuRef menu, std::vector<MenuRef>& out) {
  // Skipping menus already listed also ends the recursion when submenus lead back to each other.
  if (!menu || std::find(out.begin(), out.end(), menu) != out.end()) return;
  out.push_back(menu);
  for (const Item& item : menu->items) Reachable(Submenu(item), out);
}

}  // namespace

// Menus ------------------------------------------------------------------

MenuRef NewMenu(MenuID id, const unsigned char* pascalTitle) {
  MenuRef menu = nullptr;
  CreateNewMenu(id, 0, &menu);
  // The title comes as a Pascal string in Mac Roman and is stored as UTF-8; a null one leaves the
  // title empty.
  if (pascalTitle) menu->title = vx::MacRomanToUtf8(PascalToString(pascalTitle));
  return menu;
}

// The new menu belongs to the caller, who must release it, and is not in the bar until InsertMenu
// puts it there.
OSStatus CreateNewMenu(MenuID id, MenuAttributes attributes, MenuRef* outMenu) {
  if (!outMenu) return paramErr;
  auto* menu = new OpaqueMenuRef;
  menu->id = id;
  menu->attributes = attributes;
  // Unhandled menu events go on to the focus and then the application.
  menu->target = NewEventTarget(GetUserFocusEventTarget());
  MS().live.insert(menu);
  *outMenu = menu;
  return noErr;
}

bool IsValidMenu(MenuRef menu) { return menu && MS().live.count(menu); }

// Returns the handle in any case, so the call can stand inside an expression; a null or unknown
// handle is handed back without counting.
MenuRef RetainMenu(MenuRef menu) {
  if (IsValidMenu(menu)) ++menu->refs;
  return menu;
}

void ReleaseMenu(MenuRef menu) {
  if (!IsValidMenu(menu) || --menu->refs > 0) return;
  MenuState& s = MS();
  // The menu leaves the live set before its submenus are released. If one of them leads back here,
  // the nested call finds the handle no longer valid and returns instead of deleting it twice.
  s.live.erase(menu);
  s.bar.erase(std::remove(s.bar.begin(), s.bar.end(), menu), s.bar.end());
  s.hierarchical.erase(std::remove(s.hierarchical.begin(), s.hierarchical.end(), menu), s.hierarchical.end());
  for (Item& item : menu->items) ReleaseMenu(item.submenu);
  DisposeEventTarget(menu->target);
  delete menu;
}

// Drops one reference only: a menu that is still in the bar or attached to an item lives on.
void DisposeMenu(MenuRef menu) { ReleaseMenu(menu); }

MenuID GetMenuID(MenuRef menu) { return IsValidMenu(menu) ? menu->id : 0; }
void SetMenuID(MenuRef menu, MenuID id) {
  if (IsValidMenu(menu)) menu->id = id;
}

OSStatus SetMenuTitle(MenuRef menu, const std::string& utf8) {
  if (!IsValidMenu(menu)) return paramErr;
  // Bytes that are not valid UTF-8 are taken as Mac Roman: a lone 0x8E becomes an e with an acute
  // accent.
  menu->title = vx::IsValidUtf8(utf8) ? utf8 : vx::MacRomanToUtf8(utf8);
  InvalMenuBar();
  return noErr;
}

std::string GetMenuTitle(MenuRef menu) { return IsValidMenu(menu) ? menu->title : std::string(); }
EventTargetRef GetMenuEventTarget(MenuRef menu) { return IsValidMenu(menu) ? menu->target : nullptr; }

OSStatus SetMenuFont(MenuRef menu, int16_t fontID, UInt16 size) {
  if (!IsValidMenu(menu)) return paramErr;
  menu->font = fontID;
  menu->size = size;
  return noErr;
}

UInt16 CountMenuItems(MenuRef menu) { return IsValidMenu(menu) ? UInt16(menu->items.size()) : 0; }

OSStatus InsertMenuItemText(MenuRef menu, const std::string& utf8, MenuItemIndex afterItem,
                            MenuItemAttributes attributes, MenuCommand command) {
  if (!IsValidMenu(menu)) return paramErr;
  Item item;
  item.text = vx::IsValidUtf8(utf8) ? utf8 : vx::MacRomanToUtf8(utf8);
  item.attributes = attributes;
  item.command = command;
  item.enabled = !(attributes & kMenuItemAttrDisabled);
  // Item 0 inserts at the front, and a number past the end appends. Inserting after item 2 makes
  // the new one item 3 and moves the later ones up by one.
  size_t at = std::min<size_t>(afterItem, menu->items.size());
  menu->items.insert(menu->items.begin() + at, item);
  return noErr;
}

OSStatus AppendMenuItemText(MenuRef menu, const std::string& utf8, MenuItemAttributes attributes, MenuCommand command,
                            MenuItemIndex* outIndex) {
  OSStatus r = InsertMenuItemText(menu, utf8, CountMenuItems(menu), attributes, command);
  if (r == noErr && outIndex) *outIndex = CountMenuItems(menu);
  return r;
}

void DeleteMenuItem(MenuRef menu, MenuItemIndex item) { DeleteMenuItems(menu, item, 1); }

OSStatus DeleteMenuItems(MenuRef menu, MenuItemIndex first, UInt32 count) {
  if (!ItemAt(menu, first)) return paramErr;
  // Clipped to the list: 10 items from item 4 in a menu of 6 removes items 4 to 6.
  size_t end = std::min<size_t>(menu->items.size(), size_t(first - 1) + count);
  // The submenus are collected first and released after the erase, so that freeing menus does not
  // happen while the item list is being changed.
  std::vector<MenuRef> released;
  for (size_t i = first - 1; i < end; ++i) released.push_back(menu->items[i].submenu);
  menu->items.erase(menu->items.begin() + (first - 1), menu->items.begin() + end);
  for (MenuRef sub : released) ReleaseMenu(sub);
  return noErr;
}

OSStatus SetMenuItemText(MenuRef menu, MenuItemIndex item, const std::string& utf8) {
  Item* it = ItemAt(menu, item);
  if (!it) return paramErr;
  it->text = vx::IsValidUtf8(utf8) ? utf8 : vx::MacRomanToUtf8(utf8);
  return noErr;
}

std::string GetMenuItemText(MenuRef menu, MenuItemIndex item) {
  Item* it = ItemAt(menu, item);
  return it ? it->text : std::string();
}

bool IsMenuItemSeparator(MenuRef menu, MenuItemIndex item) {
  Item* it = ItemAt(menu, item);
  return it && it->separator();
}

OSStatus ChangeMenuItemAttributes(MenuRef menu, MenuItemIndex item, MenuItemAttributes setThese,
                                  MenuItemAttributes clearThese) {
  Item* it = ItemAt(menu, item);
  if (!it) return paramErr;
  // A bit in both masks ends up cleared, and the two tests below leave `enabled` in agreement with
  // that.
  it->attributes = (it->attributes | setThese) & ~clearThese;
  if (setThese & kMenuItemAttrDisabled) it->enabled = false;
  if (clearThese & kMenuItemAttrDisabled) it->enabled = true;
  return noErr;
}

namespace {

// One field of an item, set or read; paramErr for a missing item or output.
template <class Field, class Value>
OSStatus SetItemField(MenuRef menu, MenuItemIndex item, Field Item::*field, Value value) {
  Item* it = ItemAt(menu, item);
  if (!it) return paramErr;
  it->*field = Field(value);
  return noErr;
}

template <class Field, class Value>
OSStatus GetItemField(MenuRef menu, MenuItemIndex item, Field Item::*field, Value* out) {
  Item* it = ItemAt(menu, item);
  if (!it || !out) return paramErr;
  *out = Value(it->*field);
  return noErr;
}

}  // namespace

OSStatus GetMenuItemAttributes(MenuRef menu, MenuItemIndex item, MenuItemAttributes* attributes) {
  return GetItemField(menu, item, &Item::attributes, attributes);
}

OSStatus SetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand command) {
  return SetItemField(menu, item, &Item::command, command);
}

OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand* command) {
  return GetItemField(menu, item, &Item::command, command);
}

namespace {

// Searches depth first, testing an item before its submenu. `index` is shared by the whole
// recursion and counts down at each match, so with 2 the first match is passed over. `seen` keeps
// a menu from being searched twice and ends cycles.
bool FindCommand(MenuRef menu, MenuCommand command, UInt32& index, MenuRef* outMenu, MenuItemIndex* outIndex,
                 std::vector<MenuRef>& seen) {
  if (!menu || std::find(seen.begin(), seen.end(), menu) != seen.end()) return false;
  seen.push_back(menu);
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const Item& item = menu->items[i];
    if (item.command == command && --index == 0) {
      if (outMenu) *outMenu = menu;
      if (outIndex) *outIndex = MenuItemIndex(i + 1);
      return true;
    }
    if (FindCommand(Submenu(item), command, index, outMenu, outIndex, seen)) return true;
  }
  return false;
}

}  // namespace

OSStatus GetIndMenuItemWithCommandID(MenuRef menu, MenuCommand command, UInt32 index, MenuRef* outMenu,
                                     MenuItemIndex* outIndex) {
  // Matches count from 1. A 0 would wrap around at the first decrement and find nothing.
  if (index == 0) return paramErr;
  std::vector<MenuRef> seen;
  if (menu) {
    if (!IsValidMenu(menu)) return paramErr;
    return FindCommand(menu, command, index, outMenu, outIndex, seen) ? OSStatus(noErr) : OSStatus(menuItemNotFoundErr);
  }
  // Without a menu the whole bar is searched with one count and one `seen` list, so a submenu
  // under two titles counts once.
  for (MenuRef m : MS().bar)
    if (FindCommand(m, command, index, outMenu, outIndex, seen)) return noErr;
  return menuItemNotFoundErr;
}

void EnableMenuItem(MenuRef menu, MenuItemIndex item) {
  // Item 0 means the menu as a whole. Its items keep their own state, and the bar is drawn again
  // because a disabled title is grey.
  if (item == 0 && IsValidMenu(menu)) {
    menu->enabled = true;
    InvalMenuBar();
  } else if (Item* it = ItemAt(menu, item)) {
    it->enabled = true;
    it->attributes &= ~kMenuItemAttrDisabled;
  }
}

void DisableMenuItem(MenuRef menu, MenuItemIndex item) {
  if (item == 0 && IsValidMenu(menu)) {
    menu->enabled = false;
    InvalMenuBar();
  } else if (Item* it = ItemAt(menu, item)) {
    it->enabled = false;
  }
}

// Tells of the item alone: one in a disabled menu can still answer true, although it cannot be
// selected.
bool IsMenuItemEnabled(MenuRef menu, MenuItemIndex item) {
  if (item == 0) return IsValidMenu(menu) && menu->enabled;
  Item* it = ItemAt(menu, item);
  return it && it->enabled && !(it->attributes & kMenuItemAttrDisabled);
}

// Affects only the first item with the command; a null menu searches the bar.
void EnableMenuCommand(MenuRef menu, MenuCommand command) {
  MenuRef m;
  MenuItemIndex i;
  if (GetIndMenuItemWithCommandID(menu, command, 1, &m, &i) == noErr) EnableMenuItem(m, i);
}

void DisableMenuCommand(MenuRef menu, MenuCommand command) {
  MenuRef m;
  MenuItemIndex i;
  if (GetIndMenuItemWithCommandID(menu, command, 1, &m, &i) == noErr) DisableMenuItem(m, i);
}

void CheckMenuItem(MenuRef menu, MenuItemIndex item, bool checked) {
  SetItemMark(menu, item, checked ? checkMark : noMark);
}

void SetItemMark(MenuRef menu, MenuItemIndex item, CharParameter mark) {
  if (Item* it = ItemAt(menu, item)) it->mark = mark;
}

void GetItemMark(MenuRef menu, MenuItemIndex item, CharParameter* mark) {
  if (!mark) return;
  Item* it = ItemAt(menu, item);
  *mark = it ? it->mark : CharParameter(noMark);
}

OSStatus SetMenuItemRefCon(MenuRef menu, MenuItemIndex item, intptr_t refCon) {
  return SetItemField(menu, item, &Item::refCon, refCon);
}

OSStatus GetMenuItemRefCon(MenuRef menu, MenuItemIndex item, intptr_t* refCon) {
  return GetItemField(menu, item, &Item::refCon, refCon);
}

void SetItemCmd(MenuRef menu, MenuItemIndex item, CharParameter key) {
  if (Item* it = ItemAt(menu, item)) {
    it->key = key;
    // Back to matching by character; a key code set earlier no longer counts.
    it->virtualKey = false;
  }
}

void GetItemCmd(MenuRef menu, MenuItemIndex item, CharParameter* key) {
  if (!key) return;
  Item* it = ItemAt(menu, item);
  *key = it ? it->key : 0;
}

OSStatus SetMenuItemModifiers(MenuRef menu, MenuItemIndex item, UInt8 modifiers) {
  return SetItemField(menu, item, &Item::modifiers, modifiers);
}

OSStatus GetMenuItemModifiers(MenuRef menu, MenuItemIndex item, UInt8* modifiers) {
  return GetItemField(menu, item, &Item::modifiers, modifiers);
}

OSStatus SetMenuItemCommandKey(MenuRef menu, MenuItemIndex item, Boolean virtualKey, UInt16 key) {
  Item* it = ItemAt(menu, item);
  if (!it) return paramErr;
  it->virtualKey = virtualKey;
  if (virtualKey)
    it->keyCode = key;
  else
    it->key = CharParameter(key);
  return noErr;
}

OSStatus SetMenuItemKeyGlyph(MenuRef menu, MenuItemIndex item, int16_t glyph) {
  return SetItemField(menu, item, &Item::glyph, glyph);
}

// A Command and Shift shortcut on "s" reads "Ctrl+Shift+S" unless the string table gives other
// names. The key is named first, because without a name the result must be empty rather than a row
// of modifiers.
std::string GetMenuItemShortcutText(MenuRef menu, MenuItemIndex item) {
  Item* it = ItemAt(menu, item);
  // A glyph alone is not a shortcut: it only renames a key that is set.
  if (!it || (!it->key && !it->virtualKey)) return {};
  std::string key = KeyName(*it);
  if (key.empty()) return {};
  // Command is typed with Ctrl here, Option with Alt, Control with Super.
  std::string text;
  if (!(it->modifiers & kMenuNoCommandModifier)) text += KeyText("Ctrl") + "+";
  if (it->modifiers & kMenuOptionModifier) text += KeyText("Alt") + "+";
  if (it->modifiers & kMenuShiftModifier) text += KeyText("Shift") + "+";
  if (it->modifiers & kMenuControlModifier) text += KeyText("Super") + "+";
  return text + KeyText(key);
}

OSStatus SetMenuItemHierarchicalID(MenuRef menu, MenuItemIndex item, MenuID submenu) {
  Item* it = ItemAt(menu, item);
  if (!it) return paramErr;
  it->submenuID = submenu;
  // The held menu has to go, since Submenu would prefer it to the new ID.
  ReleaseMenu(it->submenu);
  it->submenu = nullptr;
  return noErr;
}

// Answers with the held menu's present ID, which may have changed since it was attached.
OSStatus GetMenuItemHierarchicalID(MenuRef menu, MenuItemIndex item, MenuID* submenu) {
  Item* it = ItemAt(menu, item);
  if (!it || !submenu) return paramErr;
  *submenu = it->submenu ? it->submenu->id : it->submenuID;
  return noErr;
}

OSStatus SetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex item, MenuRef submenu) {
  Item* it = ItemAt(menu, item);
  if (!it || (submenu && !IsValidMenu(submenu))) return paramErr;
  // Retained before the old one is released, so that attaching the same menu again cannot free it
  // in between. A null submenu simply detaches the old one.
  RetainMenu(submenu);
  ReleaseMenu(it->submenu);
  it->submenu = submenu;
  it->submenuID = submenu ? submenu->id : 0;
  return noErr;
}

// The menu is handed out without a reference of its own; a caller that keeps it must retain it.
OSStatus GetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex item, MenuRef* submenu) {
  Item* it = ItemAt(menu, item);
  if (!it || !submenu) return paramErr;
  *submenu = Submenu(*it);
  return noErr;
}

OSStatus SetMenuItemIconID(MenuRef menu, MenuItemIndex item, int32_t iconID) {
  return SetItemField(menu, item, &Item::icon, iconID);
}

OSStatus GetMenuItemIconID(MenuRef menu, MenuItemIndex item, int32_t* iconID) {
  return GetItemField(menu, item, &Item::icon, iconID);
}

OSStatus SetMenuItemFontID(MenuRef menu, MenuItemIndex item, int16_t fontID) {
  return SetItemField(menu, item, &Item::font, fontID);
}

OSStatus GetMenuItemFontID(MenuRef menu, MenuItemIndex item, int16_t* fontID) {
  return GetItemField(menu, item, &Item::font, fontID);
}

// The bar -------------------------------------------------------------------

void InsertMenu(MenuRef menu, MenuID beforeID) {
  MenuState& s = MS();
  if (!IsValidMenu(menu)) return;
  // The bar holds a reference to each menu in it.
  if (beforeID == kInsertHierarchicalMenu) {
    if (std::find(s.hierarchical.begin(), s.hierarchical.end(), menu) == s.hierarchical.end())
      s.hierarchical.push_back(RetainMenu(menu));
    return;
  }
  // A menu already in the bar stays where it is; it is neither moved nor retained again.
  if (std::find(s.bar.begin(), s.bar.end(), menu) != s.bar.end()) return;
  // An ID not found in the bar gives the end, so the menu is appended just as with 0.
  auto at = std::find_if(s.bar.begin(), s.bar.end(), [&](MenuRef m) { return m->id == beforeID; });
  s.bar.insert(beforeID == 0 ? s.bar.end() : at, RetainMenu(menu));
  InvalMenuBar();
}

// Removes one menu per call and looks among the hierarchical ones first, the opposite order to
// GetMenuHandle.
void DeleteMenu(MenuID id) {
  MenuState& s = MS();
  if (MenuRef m = FindIn(s.hierarchical, id)) {
    s.hierarchical.erase(std::find(s.hierarchical.begin(), s.hierarchical.end(), m));
    ReleaseMenu(m);
    return;
  }
  if (MenuRef m = FindIn(s.bar, id)) {
    s.bar.erase(std::find(s.bar.begin(), s.bar.end(), m));
    if (s.hilited == id) s.hilited = 0;
    ReleaseMenu(m);
    InvalMenuBar();
  }
}

namespace {

// The list is emptied by the swap first, because ReleaseMenu erases freed menus from the same
// lists and would upset a loop running over them.
void ReleaseAll(std::vector<MenuRef>& list) {
  std::vector<MenuRef> held;
  held.swap(list);
  for (MenuRef m : held) ReleaseMenu(m);
}

}  // namespace

void ClearMenuBar() {
  MenuState& s = MS();
  ReleaseAll(s.bar);
  ReleaseAll(s.hierarchical);
  s.hilited = 0;
  InvalMenuBar();
}

// Finds only inserted menus, those in the bar first. The result is not retained.
MenuRef GetMenuHandle(MenuID id) {
  MenuState& s = MS();
  if (MenuRef m = FindIn(s.bar, id)) return m;
  return FindIn(s.hierarchical, id);
}

void DrawMenuBar() { DrawBar(); }
// Draws at once rather than later. Before the bar has a layer only the title bounds are brought up
// to date.
void InvalMenuBar() {
  LayOutBar();
  if (MS().barLayer) DrawBar();
}

void HiliteMenu(MenuID id) {
  if (MS().hilited == id) return;
  MS().hilited = id;
  InvalMenuBar();
}

MenuID GetHilitedMenu() { return MS().hilited; }

bool GetMenuTitleBounds(MenuID id, Rect* bounds) {
  MenuState& s = MS();
  // Laid out afresh, so the bounds are right even before the bar was ever drawn.
  LayOutBar();
  for (size_t i = 0; i < s.bar.size(); ++i)
    if (s.bar[i]->id == id) {
      if (bounds) *bounds = ToQDRect(s.titleBounds[i]);
      return true;
    }
  return false;
}

// Choosing -----------------------------------------------------------------

SInt32 MenuSelect(Point start) {
  LayOutBar();
  Session session(true);
  MenuRef title = Session::TitleAt(start.h);
  if (!title) return 0;
  session.OpenTitle(title);
  SInt32 choice = TrackPress(session, start);
  // After a choice the title stays highlighted until the caller clears it, as DeliverChoice does
  // once the command has run.
  if (!choice) HiliteMenu(0);
  return choice;
}

SInt32 MenuSelectWithKeys(MenuID first) {
  LayOutBar();
  // 0 starts at the leftmost title; an ID that is not in the bar opens nothing.
  MenuRef title = first ? FindIn(MS().bar, first) : (MS().bar.empty() ? nullptr : MS().bar.front());
  if (!title) return 0;
  Session session(true);
  session.OpenTitle(title);
  // Selects the first usable item, so that Return works at once.
  session.Step(0, 1);
  SInt32 choice = RunOpenMenus(session);
  if (!choice) HiliteMenu(0);
  return choice;
}

SInt32 PopUpMenuSelect(MenuRef menu, int16_t top, int16_t left, int16_t popUpItem) {
  if (!IsValidMenu(menu)) return 0;
  Session session(false);
  session.Open(menu, left, top, popUpItem);
  Point start;
  GetGlobalMouse(&start);
  // A button still held belongs to the press that called for the pop-up, so that press is tracked
  // to its release; otherwise the menu waits for clicks and keys.
  if (GetCurrentButtonState()) return TrackPress(session, start);
  return RunOpenMenus(session);
}

namespace {

// Finds the item a key press stands for and highlights the title it lives under. Clearing that
// highlight is up to the caller. Menus outside the bar are searched last.
SInt32 MatchKey(CharParameter key, UInt16 keyCode, UInt32 modifiers) {
  MenuState& s = MS();
  std::vector<MenuRef> menus;
  for (MenuRef m : s.bar) Reachable(m, menus);
  for (MenuRef m : s.hierarchical)
    if (std::find(menus.begin(), menus.end(), m) == menus.end()) menus.push_back(m);
  // Translated into the items' own bits and compared for equality: Command with Shift gives the
  // shift bit alone, while Shift without Command also sets kMenuNoCommandModifier. Caps lock is
  // not among them and so does not prevent a match.
  UInt8 wanted = (modifiers & vx::display::kShiftKey ? kMenuShiftModifier : 0) |
                 (modifiers & vx::display::kOptionKey ? kMenuOptionModifier : 0) |
                 (modifiers & vx::display::kControlKey ? kMenuControlModifier : 0) |
                 (modifiers & vx::display::kCmdKey ? 0 : kMenuNoCommandModifier);
  int upper = std::toupper(key & 0xFF);
  // All handlers run before any item is tested, so the enabled states are current. They may free
  // menus from the list, which is why the next loop checks each one again.
  for (MenuRef m : menus) SendMenuEvent(m, kEventMenuEnableItems);
  for (MenuRef m : menus) {
    if (!IsValidMenu(m) || !m->enabled) continue;
    for (size_t i = 0; i < m->items.size(); ++i) {
      const Item& item = m->items[i];
      if (item.modifiers != wanted || !Choosable(m, item)) continue;
      // An item without a key (0) matches nothing, even when the press brought no character.
      bool hit = item.virtualKey ? item.keyCode == keyCode : item.key && std::toupper(item.key & 0xFF) == upper;
      if (!hit) continue;
      // The title the item lives under shows it was chosen.
      for (MenuRef top : s.bar) {
        std::vector<MenuRef> under;
        Reachable(top, under);
        if (std::find(under.begin(), under.end(), m) != under.end()) HiliteMenu(top->id);
      }
      return (SInt32(m->id) << 16) | SInt32(i + 1);
    }
  }
  return 0;
}

}  // namespace

SInt32 MenuKey(CharParameter key) {
  UInt32 modifiers = GetCurrentEventKeyModifiers() | vx::display::kCmdKey;
  // Command is assumed to be down, as the caller has already taken the press for a shortcut. The
  // 0xFFFF fills the place of a key code, so items bound to an ordinary key code do not match.
  return MatchKey(key, 0xFFFF, modifiers);
}

SInt32 MenuEvent(EventRef keyEvent) {
  if (!keyEvent || GetEventClass(keyEvent) != kEventClassKeyboard) return 0;
  char c = 0;
  UInt32 code = 0xFFFF, modifiers = 0;
  GetEventParameter(keyEvent, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &c);
  GetEventParameter(keyEvent, kEventParamKeyCode, typeUInt32, nullptr, sizeof code, nullptr, &code);
  GetEventParameter(keyEvent, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr, &modifiers);
  // Shifted letters and control characters match by the key's plain
  // character, as the items hold it.
  UInt8 plain = KeyCharacter(UInt16(code), 0);
  // The event's own character is used only when the key code gives none on the layout.
  return MatchKey(CharParameter(plain ? plain : UInt8(c)), UInt16(code), modifiers);
}

bool IsShowContextualMenuEvent(EventRef event) {
  if (!event || GetEventClass(event) != kEventClassMouse || GetEventKind(event) != kEventMouseDown) return false;
  // An event without a button parameter counts as a press of the primary button.
  EventMouseButton button = 1;
  UInt32 modifiers = 0;
  GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr, &button);
  GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr, &modifiers);
  return button == 2 || (modifiers & vx::display::kControlKey);
}

// An empty handler brings back the command events of DeliverChoice.
void SetMenuChoiceHandler(std::function<void(SInt32)> handler) { MS().choiceHandler = std::move(handler); }

// Connects the menus to the bar's clicks and to screen size changes, then draws the bar for the
// first time.
void InitMenuManager() {
  SetMenuBarClickHandler([](EventRef e) {
    Point where;
    GetEventParameter(e, kEventParamMouseLocation, typeQDPoint, nullptr, sizeof where, nullptr, &where);
    DeliverChoice(MenuSelect(where));
  });
  // The bar spans the screen: a resized screen draws it again at its width.
  static const EventTypeSpec resized{kEventClassApplication, kEventAppAvailableWindowBoundsChanged};
  InstallApplicationEventHandler(
      [](EventHandlerCallRef, EventRef, void*) -> OSStatus {
        if (MS().barLayer) DrawBar();
        // The change is passed on so that other handlers of the application see it too.
        return eventNotHandledErr;
      },
      1, &resized, nullptr, &MS().resizeHandler);
  DrawBar();
}

// Gives up the references of the bar and the hierarchical list; menus the program still holds stay
// valid and can be inserted again.
void ResetMenuManager() {
  MenuState& s = MS();
  ReleaseAll(s.bar);
  ReleaseAll(s.hierarchical);
  s.hilited = 0;
  s.choiceHandler = nullptr;
  s.titleBounds.clear();
  if (vx::display::Screen* screen = MenuScreen(); screen && s.barLayer) {
    RemoveTopLayer(s.barLayer);
    screen->RemoveLayer(s.barLayer);
  }
  s.barLayer = 0;
  // Must be forgotten along with the layer: a new bar with the same titles and width would
  // otherwise count as already drawn and stay blank.
  s.barShows.clear();
  if (s.resizeHandler) RemoveEventHandler(s.resizeHandler);
  s.resizeHandler = nullptr;
  SetMenuBarClickHandler(nullptr);
}
