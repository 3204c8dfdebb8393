// Command bevel buttons, help buttons and the bevel tab strip.
#include "controls/buttons/bevel_buttons.h"

#include <algorithm>

#include "controls/buttons/control_wrappers.h"
#include "platform/carbon/appearance.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/l_view.h"
#include "platform/resources.h"

namespace {

constexpr int16_t kRoundedBevel = 15;

void MakeRounded(LBevelButton* button) {
  const int16_t kind = kRoundedBevel;
  button->SetDataTag(0, kControlBevelButtonKindTag, sizeof kind, &kind);
}

// A menu already in the menu list is shared; otherwise it is loaded from its resource. The extra
// retain gives the button its own reference, which its destructor releases. ID 0 and a menu that
// can't be loaded both give null.
MenuRef MenuOfID(int16_t id) {
  if (id == 0) return nullptr;
  MenuRef menu = GetMenuHandle(MenuID(id));
  if (!menu) menu = GetMenu(id);
  if (menu) RetainMenu(menu);
  return menu;
}

bool MouseInFrame(const LPane* pane) {
  Point mouse;
  GetGlobalMouse(&mouse);
  // The mouse comes in screen coordinates, while the frame test expects port coordinates.
  pane->GlobalToPortPoint(mouse);
  return pane->PointIsInFrame(mouse.h, mouse.v);
}

// Pops the menu up under the button; the chosen item or 0.
int32_t PopUnder(LPane* pane, MenuRef menu) {
  Rect r;
  pane->CalcPortFrameRect(r);
  Point corner{r.bottom, r.left};
  pane->PortToGlobalPoint(corner);
  // The result holds the menu ID in its high word and the item in its low word: 0x00800003 is item
  // 3 of menu 128. A choice from another menu, such as a submenu, has a different ID and counts as
  // none.
  const SInt32 choice = PopUpMenuSelect(menu, corner.v, corner.h, 0);
  if (!choice || (choice >> 16) != GetMenuID(menu)) return 0;
  return choice & 0xFFFF;
}

}  // namespace

// Command buttons ----------------------------------------------------------------

CCmdSFBevelButton::CCmdSFBevelButton(LStream* stream, bool rounded) : LBevelButton(stream), CToolTipMixIn(this) {
  *stream >> command_;
  if (rounded) MakeRounded(this);
  if (command_) SetTipCommand(command_);
}

// A value message replaces the command; the two are not both sent from here.
void CCmdSFBevelButton::HotSpotResult(int16_t hotSpot) {
  if (valueMessage_ != msg_Nothing) {
    LBevelButton::HotSpotResult(hotSpot);
    return;
  }
  if (LCommander* target = LCommander::GetTarget()) target->ProcessCommand(CommandT(command_));
}

// The help text follows the command in the stream, so it can be read only after the base
// constructor has run.
CCmdSFHBevelButton::CCmdSFHBevelButton(LStream* stream) : CCmdSFBevelButton(stream) {
  const std::string help = stream->ReadPStringText();
  if (!help.empty()) SetTipText(help);
}

// The reads must keep this order, since each field starts where the one before it ends. The menu
// is looked up afterwards, and idling starts last, when the fields SpendTime uses are set.
CCmdDlgBevelButton::CCmdDlgBevelButton(LStream* stream, bool rounded) : LBevelButton(stream), CToolTipMixIn(this) {
  int16_t menuID = 0;
  *stream >> command;
  const std::string help = stream->ReadPStringText();
  *stream >> menuID;
  if (rounded) MakeRounded(this);
  if (command) SetTipCommand(command);
  if (!help.empty()) SetTipText(help);
  menu_ = MenuOfID(menuID);
  // The commands of the menu's items; a list whose count is 0 (or does not
  // fit its bytes) is ignored.
  if (menuID)
    if (Handle list = GetResource(FourCC("Mcmd"), menuID)) menuCommands = ReadMenuCommandList(list);
  StartIdling();
}

CCmdDlgBevelButton::~CCmdDlgBevelButton() {
  if (menu_) ReleaseMenu(menu_);
}

// Walks outward from the button and falls back to the keyboard target when no enclosing view is a
// commander.
LCommander* CCmdDlgBevelButton::GetCommandTarget() const {
  for (LView* view = GetSuperView(); view; view = view->GetSuperView())
    if (auto* commander = dynamic_cast<LCommander*>(view)) return commander;
  return LCommander::GetTarget();
}

LCommander* CCmdBevelButton::GetCommandTarget() const { return LCommander::GetTarget(); }

void CCmdDlgBevelButton::SpendTime(const EventRecord&) {
  if (!IsVisible() || command == 0) return;
  LCommander* target = GetCommandTarget();
  if (!target) return;
  bool enabled = false, usesMark = false;
  UInt16 mark = 0;
  Str255 name{0};
  target->ProcessCommandStatus(CommandT(command), enabled, usesMark, mark, name);
  // Touches the enabled state only when it differs, as this runs again at each idle call.
  if (enabled != LPane::IsEnabled()) enabled ? LPane::Enable() : LPane::Disable();
  if (usesMark) {
    // The mark is shown as the button's value. Broadcasting is off meanwhile, so that following
    // the state is not reported to listeners as a click.
    StopBroadcasting();
    SetValue(mark ? 1 : 0);
    StartBroadcasting();
  }
}

// The target gets a pointer to a local copy of the button's value; what it writes there is not
// stored back.
void CCmdDlgBevelButton::SelectCommand(int32_t chosen) {
  LCommander* target = GetCommandTarget();
  if (!target || !chosen) return;
  int32_t value = GetValue();
  target->ProcessCommand(CommandT(chosen), &value);
}

// Fills the menu if need be, brings its items up to date, pops it up and sends the result. Without
// items the click is handled as for a plain bevel button.
void CCmdDlgBevelButton::ClickSelf(const SMouseDownEvent& event) {
  lastMenuCommand_ = 0;
  LCommander* target = GetCommandTarget();
  // An empty menu without item commands is the target's to fill for this
  // click; it is emptied again when the click is over.
  if (menu_ && CountMenuItems(menu_) == 0 && menuCommands.empty() && target && command) {
    SFillCommandMenu request{CommandT(command), menu_};
    target->ProcessCommand(cmd_FillCommandMenu, &request);
    menuFilled = CountMenuItems(menu_) > 0;
  }
  // Empties the menu from its destructor, so this happens on each way out of the method, after the
  // command has been sent. Only a menu filled for this click is emptied.
  struct EmptyAfter {
    CCmdDlgBevelButton* button;
    ~EmptyAfter() {
      if (!button->menuFilled) return;
      DeleteMenuItems(button->menu_, 1, CountMenuItems(button->menu_));
      button->menuCommands.clear();
      button->menuFilled = false;
    }
  } emptyAfter{this};
  if (!menu_ || (CountMenuItems(menu_) == 0 && menuCommands.empty())) {
    LBevelButton::ClickSelf(event);
    return;
  }
  const UInt16 items = CountMenuItems(menu_);
  // Items count from 1 and menuCommands from 0, so item 3 uses menuCommands[2]. Items beyond the
  // list keep their state.
  for (UInt16 i = 1; i <= items && i <= menuCommands.size(); ++i) {
    CheckMenuItem(menu_, i, false);
    // Items start disabled and are enabled only when the target says so; an item with command 0,
    // or any listed item when there is no target, stays disabled.
    DisableMenuItem(menu_, i);
    const int32_t c = menuCommands[i - 1];
    if (c == 0 || !target) continue;
    bool enabled = false, usesMark = false;
    UInt16 mark = 0;
    Str255 name{0};
    target->ProcessCommandStatus(CommandT(c), enabled, usesMark, mark, name);
    if (enabled) EnableMenuItem(menu_, i);
    if (usesMark && mark) CheckMenuItem(menu_, i, true);
  }
  hilited_ = true;
  Refresh();
  const int32_t item = PopUnder(this, menu_);
  hilited_ = false;
  Refresh();
  if (item == 0) {
    // No item: a release on the button still sends its command.
    if (MouseInFrame(this)) HotSpotResult(1);
    return;
  }
  // Taken before the command goes out, so the target can ask LastMenuCommand, and the value
  // outlives the clearing of menuCommands.
  lastMenuCommand_ = item <= int32_t(menuCommands.size()) ? menuCommands[size_t(item) - 1] : 0;
  const int16_t menuID = int16_t(GetMenuID(menu_));
  SetDataTag(0, FourCC("lmnu"), sizeof menuID, &menuID);
  // The value is set silently and then announced by the explicit broadcast below. It must be set
  // before SelectCommand, which reads it to pass it along.
  StopBroadcasting();
  SetValue(item);
  StartBroadcasting();
  if (valueMessage_ != msg_Nothing) BroadcastValueMessage();
  // This sends the button's own command, not that of the item.
  SelectCommand(command);
}

void CCmdDlgBevelButton::HotSpotResult(int16_t hotSpot) {
  if (valueMessage_ != msg_Nothing) {
    LBevelButton::HotSpotResult(hotSpot);
    return;
  }
  SelectCommand(command);
}

// Help buttons ---------------------------------------------------------------------

CBevelButtonWithHelp::CBevelButtonWithHelp(LStream* stream, bool rounded) : LBevelButton(stream), CToolTipMixIn(this) {
  const std::string help = stream->ReadPStringText();
  int16_t menuID = 0;
  *stream >> menuID;
  if (rounded) MakeRounded(this);
  if (!help.empty()) SetTipText(help);
  menu_ = MenuOfID(menuID);
  // The face starts on the first item; 0 remains when there is no menu or it is empty.
  if (menu_ && CountMenuItems(menu_) > 0) current_ = 1;
}

CBevelButtonWithHelp::~CBevelButtonWithHelp() {
  if (menu_) ReleaseMenu(menu_);
}

// A hidden button is not hit by the mouse.
bool CBevelButtonWithHelp::PointIsInFrame(int32_t h, int32_t v) const {
  return IsVisible() && LBevelButton::PointIsInFrame(h, v);
}

// Cancelling the menu sends nothing, unlike in CCmdDlgBevelButton.
void CBevelButtonWithHelp::ClickSelf(const SMouseDownEvent& event) {
  HideTip();
  if (!menu_ || CountMenuItems(menu_) == 0) {
    LBevelButton::ClickSelf(event);
    return;
  }
  const int32_t item = PopUnder(this, menu_);
  if (item == 0) return;
  const int16_t menuID = int16_t(GetMenuID(menu_));
  SetDataTag(0, FourCC("lmnu"), sizeof menuID, &menuID);
  // The chosen item is current just long enough to be told; the face keeps
  // the previous one.
  const int32_t previous = current_;
  current_ = item;
  int32_t chosen = item;
  BroadcastMessage(valueMessage_, &chosen);
  // This also overrides any SetCurrentItem a listener made during the broadcast.
  current_ = previous;
}

// Tab strip ----------------------------------------------------------------------

CBevelTabStrip::CBevelTabStrip(const SPaneInfo& pane) : LView(pane, SViewInfo{}) {}

// Adds a tab at the right end and selects it. A title 42 pixels wide gives w = 60: the row grows
// by 58 because of the overlap, so the existing tabs first move left by 29 and the new one then
// starts 2 pixels inside the last. The move must come first, since the new position is read from
// the last tab.
LBevelButton* CBevelTabStrip::AddTab(const std::string& title) {
  const int32_t w = ThemeTextWidth(title) + 18;
  for (LBevelButton* tab : tabs_) tab->MoveBy(-(w / 2 - 1), 0, true);
  int32_t left = 0;
  if (tabs_.empty()) {
    left = frameSize_.width / 2 - w / 2;
  } else {
    const SPoint32 at = tabs_.back()->GetFrameLocationInSuper();
    SDimension16 size;
    tabs_.back()->GetFrameSize(size);
    left = at.h + size.width - 2;
  }
  // At most 22 high, with a pixel left below: a strip 30 high gets tabs 22 high at top 7.
  const int32_t height = std::min(frameSize_.height - 1, 22);
  int32_t top = frameSize_.height - height - 1;
  if (top < 1) top = 0;
  // The index serves as both pane ID and message, which is how ListenToMessage knows the tab that
  // was clicked.
  const int32_t index = int32_t(tabs_.size()) + 1;
  SPaneInfo info;
  info.paneID = index;
  info.left = left;
  info.top = top;
  info.width = int16_t(w);
  info.height = int16_t(height);
  info.superView = this;
  auto* tab = new LBevelButton(info, MessageT(index), 2, kThemeSmallBevelButton, title);
  tab->AddListener(this);
  tabs_.push_back(tab);
  SelectTab(index);
  Refresh();
  return tab;
}

// An index that matches no tab switches them all off and is still stored as the selection.
void CBevelTabStrip::SelectTab(int32_t index) {
  selected_ = index;
  for (size_t i = 0; i < tabs_.size(); ++i) {
    // Without this, setting a value could come back through ListenToMessage and select again.
    tabs_[i]->StopBroadcasting();
    tabs_[i]->SetValue(int32_t(i) + 1 == index ? 1 : 0);
    tabs_[i]->StartBroadcasting();
  }
}

void CBevelTabStrip::ListenToMessage(MessageT message, void*) {
  if (message >= 1 && size_t(message) <= tabs_.size()) SelectTab(int32_t(message));
}
