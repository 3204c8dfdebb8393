// The transparent buttons and menu buttons.
#include "controls/buttons/transparent_buttons.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "framework/afx_commands.h"
#include "framework/afx_host.h"
#include "platform/carbon/appearance.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/carbon/cursors.h"
#include "platform/carbon/icon_refs.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_stream.h"
#include "platform/kit/l_view.h"
#include "platform/qd/copy_bits.h"
#include "platform/qd/picture.h"
#include "platform/qd/port.h"
#include "platform/qd/region.h"
#include "platform/qd/shapes.h"
#include "platform/text_encoding.h"

namespace {

// A box of the given size about the middle of r: 16 wide in 0 to 20 runs from 2 to 18. One larger
// than r sticks out on both sides.
Rect Centred(const Rect& r, int32_t width, int32_t height) {
  const int32_t left = (r.left + r.right - width) / 2, top = (r.top + r.bottom - height) / 2;
  return Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}

// What a picture draws, as an icon of its frame's size: drawn once on white
// and once on black, the pixels that came out the same are the picture's
// and the others stay clear.
CIconHandle PictureAsIcon(PicHandle picture) {
  const Rect& f = picture->picFrame;
  const int32_t width = f.right - f.left, height = f.bottom - f.top;
  // An empty frame or a side over 1024 pixels gives no icon, which also bounds the two buffers.
  if (width <= 0 || height <= 0 || width > 1024 || height > 1024) return nullptr;
  const Rect frame{0, 0, int16_t(height), int16_t(width)};
  std::vector<uint32_t> onWhite(size_t(width) * size_t(height), 0xFFFFFFFFu);
  std::vector<uint32_t> onBlack(onWhite.size(), 0xFF000000u);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  for (std::vector<uint32_t>* pixels : {&onWhite, &onBlack}) {
    GrafPtr port = NewPortOnBuffer(reinterpret_cast<uint8_t*>(pixels->data()), width, height, width * 4);
    SetPort(port);
    DrawPicture(picture, &frame);
    // The old port is made current again before the temporary one is disposed of, so the current
    // port is never a dead one.
    SetPort(saved);
    DisposePort(port);
  }
  for (size_t i = 0; i < onWhite.size(); ++i)
    if (onWhite[i] != onBlack[i]) onWhite[i] = 0;
  return NewCIconFromARGB(onWhite.data(), width, height);
}

}  // namespace

// LTransparentButton -------------------------------------------------------------------

LTransparentButton::LTransparentButton(const SPaneInfo& info, int32_t command, int16_t size, bool rounded)
    : LControl(info, msg_Nothing, 0, 0, 1), CToolTipMixIn(this) {
  // During this constructor the call runs this class's version, even when a menu button is being
  // built.
  InitTransparentButton();
  command_ = command;
  if (command_) SetTipCommand(command_);
  // Needs command_ set, and must come before FitFace, which sizes the button by its title when no
  // icon was found.
  IconFromCommandTable();
  themeKind_ = ThemeKindFor(size, rounded);
  FitFace();
}

LTransparentButton::LTransparentButton(LStream* stream) : LControl(stream), CToolTipMixIn(this) {
  InitTransparentButton();
  int32_t command = 0, flags = 0;
  int16_t tipList = 0, tipIndex = 0, iconKind = 0, iconID = 0, description = -1, size = 0;
  *stream >> command >> tipList >> tipIndex >> iconKind >> iconID >> description >> flags >> size;
  command_ = command;
  // A tip given by list and index is reported on the console and not set; the command's tip serves
  // when no list is named.
  if (tipList != 0)
    std::printf("!!! ToolTip %d : %d will be missing\n", tipList, tipIndex);
  else if (command_)
    SetTipCommand(command_);
  // Kinds 2 to 4 name a resource. An ID of 0 leaves the icon to the command table.
  if (iconKind >= 2 && iconKind <= 4) {
    if (iconID != 0)
      SetIcon(iconKind, iconID);
    else
      IconFromCommandTable();
  }
  descriptionValue_ = description;
  flags_ = uint32_t(flags) | kRoundedFlag;  // buttons from descriptions are always rounded
  // With rounded passed as true, the size read from the stream has no effect on the kind.
  themeKind_ = ThemeKindFor(size, true);
  FitFace();
}

LTransparentButton::~LTransparentButton() {
  // Idle time is stopped first, so that SpendTime does not run on a button already partly taken
  // down.
  StopIdling();
  ReleaseIcon();
  HideTip();
}

void LTransparentButton::InitTransparentButton() {
  trackState_ = 0;
  hover_ = false;
  toggle_ = false;
  command_ = 0;
  ReleaseIcon();
  descriptionValue_ = -1;
  flags_ = 0;
  themeKind_ = 0;
  // The value runs from 0 to 1, off and on.
  max_ = 1;
  // SpendTime depends on idle time; it ends a stale hover and keeps the enabled state up to date.
  StartIdling();
}

// The size is clamped to the table: 1 gives 3, while 5 counts as 2 and gives 9. The drawing code
// compares the result with 15 to ask for a rounded face.
int16_t LTransparentButton::ThemeKindFor(int16_t size, bool rounded) {
  if (rounded) return 15;
  static const int16_t kKinds[] = {8, 3, 9};
  return kKinds[std::clamp<int16_t>(size, 0, 2)];
}

// The largest listed size that fits the shorter side: a 40 x 36 box gives 32. Below 16 the side
// itself is used, so 12 gives 12.
int16_t LTransparentButton::IconPlotSize(const Rect& rect) {
  const int16_t side = int16_t(std::min(rect.right - rect.left, rect.bottom - rect.top));
  for (int16_t size : {128, 48, 32, 16})
    if (size <= side) return size;
  return side;
}

void LTransparentButton::ReleaseIcon() {
  // iconKind_ selects the matching release call, so it must still describe the old icon here and
  // is reset last. A borrowed icon is just forgotten.
  if (ownsIcon_ && icon_) {
    if (iconKind_ == kIconPicture)
      KillPicture(static_cast<PicHandle>(icon_));
    else if (iconKind_ == kIconRef)
      ReleaseIconRef(static_cast<IconRef>(icon_));
    else
      DisposeCIcon(static_cast<CIconHandle>(icon_));
  }
  icon_ = nullptr;
  ownsIcon_ = false;
  iconKind_ = kIconNone;
}

// Kinds 2 to 4 load a resource that the button then owns. The kIcon kinds take the caller's handle
// without owning it, so the caller must keep it alive while the button shows it. If loading fails
// the button is left without an icon and draws its title.
void LTransparentButton::SetIcon(int32_t kind, int16_t resourceID, void* handle) {
  ReleaseIcon();
  // The icon is also entered in the command table, where IconFromCommandTable finds it for other
  // buttons of the same command.
  if (command_ && kind >= 2 && kind <= 4)
    if (AFXCommands* table = AfxGetCommands()) {
      const SCommandIconRow row{uint32_t(command_), kind, resourceID};
      table->AddIcons(&row, 1);
    }
  switch (kind) {
    case 2:
      if ((icon_ = GetCIcon(resourceID))) {
        iconKind_ = kIconColor;
        ownsIcon_ = true;
      }
      break;
    case 4: {
      IconRef family = nullptr;
      if (GetIconRefFromIconFamily(resourceID, &family) == noErr) {
        icon_ = family;
        iconKind_ = kIconRef;
        ownsIcon_ = true;
      }
      break;
    }
    case 3:
      // The IDs 0 and 32767 stand for no picture and are not looked up.
      if (resourceID != 0 && resourceID != 32767 && (icon_ = GetPicture(resourceID))) {
        iconKind_ = kIconPicture;
        ownsIcon_ = true;
      }
      break;
    case kIconColor:
    case kIconPicture:
    case kIconRef:
      icon_ = handle;
      // A null handle must leave the kind at none, because DrawContent uses icon_ unchecked for
      // the other kinds.
      iconKind_ = handle ? uint8_t(kind) : uint8_t(kIconNone);
      break;
    default:
      break;
  }
  Refresh();
}

// Takes the command's icon, or failing that its tooltip as the title. A title that is already
// there is kept, and without a table or a command nothing changes.
void LTransparentButton::IconFromCommandTable() {
  AFXCommands* table = AfxGetCommands();
  if (!table || !command_) return;
  int32_t kind = 0, resource = 0;
  if (table->GetIcon(uint32_t(command_), &kind, &resource) && resource != 0) {
    SetIcon(kind, int16_t(resource));
  } else if (LPane::text_.empty()) {
    LPane::text_ = table->GetTooltip(uint32_t(command_));
  }
}

void LTransparentButton::FitFace() {
  // A button with an icon, or with no title, keeps the size it was laid out with.
  if (iconKind_ != kIconNone || LPane::text_.empty()) return;
  faceWidth_ = int16_t(ThemeTextWidth(LPane::text_));
  ResizeFrameTo(faceWidth_, frameSize_.height, false);
}

void LTransparentButton::SetValue(int32_t value) {
  if (value == value_) return;
  LControl::SetValue(value);
  Refresh();
}

// During tracking the state set by HotSpotAction wins, so an update in the middle of a click draws
// the same picture. Otherwise it is built afresh: hover counts only for an active, enabled button,
// while the on state shows on a disabled one too.
int32_t LTransparentButton::DrawState() const {
  if (IsTracking()) return trackState_;
  int32_t state = value_ != 0 ? kStateOn : 0;
  if (IsActive() && IsEnabled()) {
    state |= kStateEnabled;
    if (hover_) state |= kStateHover;
  }
  return state;
}

// An enabled button at rest is drawn flat. A face appears under the mouse, while pressed, when the
// value is on or when the flags ask for it.
bool LTransparentButton::ShowsTheme(int32_t state) const {
  return ((state & kStateEnabled) && (state & (kStatePressed | kStateHover))) || (flags_ & kAlwaysFramed) ||
         (state & kStateOn);
}

void LTransparentButton::DrawSelf() { DrawButton(DrawState()); }

void LTransparentButton::DrawButton(int32_t state) {
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  // Clears the last face first, since a flat button would otherwise still show its old hover
  // frame.
  EraseRect(&frame);
  if (ShowsTheme(state))
    DrawThemeButtonFace(frame, (state & (kStatePressed | kStateOn)) != 0, (state & kStateEnabled) != 0,
                        themeKind_ == 15);
  DrawContent(frame, state);
}

// Disabled is tested first, so a state that is pressed but not enabled looks disabled.
IconTransformType LTransparentButton::TransformFor(int32_t state) {
  if (!(state & kStateEnabled)) return kTransformDisabled;
  if (state & kStatePressed) return kTransformSelected;
  return kTransformNone;
}

void LTransparentButton::DrawContent(const Rect& rect, int32_t state) {
  const RGBColor& ink = (state & kStateEnabled) ? kThemeText : kThemeTextDisabled;
  const IconTransformType transform = TransformFor(state);
  switch (iconKind_) {
    case kIconColor: {
      auto* icon = static_cast<CIconHandle>(icon_);
      const Rect& b = icon->iconPMap.bounds;
      const Rect r = Centred(rect, b.right - b.left, b.bottom - b.top);
      PlotCIconHandle(&r, kAlignNone, transform, icon);
      break;
    }
    case kIconPicture: {
      auto* picture = static_cast<PicHandle>(icon_);
      const Rect& f = picture->picFrame;
      const Rect r = Centred(rect, f.right - f.left, f.bottom - f.top);
      // The plain state draws the picture directly and avoids the two buffer drawings of
      // PictureAsIcon.
      if (transform == kTransformNone) {
        DrawPicture(picture, &r);
        break;
      }
      // A picture takes the transform as an icon of what it draws.
      CIconHandle icon = PictureAsIcon(picture);
      PlotCIconHandle(&r, kAlignNone, transform, icon);
      DisposeCIcon(icon);
      break;
    }
    case kIconRef: {
      const int16_t size = IconPlotSize(rect);
      const Rect r = Centred(rect, size, size);
      PlotIconRef(&r, kAlignAbsoluteCenter, transform, kIconServicesNormalUsageFlag, static_cast<IconRef>(icon_));
      break;
    }
    default:
      DrawThemeTextBox(LPane::text_, rect, ink, false);
  }
}

// Draws immediately instead of waiting for an update, so that hover and press show at once, even
// while a click or a menu is being tracked.
void LTransparentButton::DrawAtOnce(int32_t state) {
  if (!FocusDraw()) return;
  DrawButton(state);
  // Drawn outside an update: the screen is told what changed, the frame
  // and the pixel around it.
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  // Grown by one pixel on each side: a frame from 10 to 30 is flushed from 9 to 31.
  frame = Rect{int16_t(frame.top - 1), int16_t(frame.left - 1), int16_t(frame.bottom + 1), int16_t(frame.right + 1)};
  GrafPtr port = nullptr;
  GetPort(&port);
  RgnHandle changed = NewRgn();
  RectRgn(changed, &frame);
  QDFlushPortBuffer(port, changed);
  DisposeRgn(changed);
}

// A hidden button does not count as hit. SpendTime calls the base version, which leaves out this
// test.
bool LTransparentButton::PointIsInFrame(int32_t h, int32_t v) const {
  return IsVisible() && LControl::PointIsInFrame(h, v);
}

void LTransparentButton::ClickSelf(const SMouseDownEvent& event) {
  if (!IsActive() || !IsEnabled()) return;
  LControl::ClickSelf(event);
  // The last thing drawn may be a tracking state, so the button is redrawn in its resting state
  // after the click.
  Refresh();
}

void LTransparentButton::HotSpotAction(int16_t, bool currInside, bool prevInside) {
  if (currInside == prevInside) return;
  // Pressed shows only while the mouse is inside; enabled and hover stay set until tracking ends.
  // The state is stored as well as drawn, because DrawState returns it for updates that arrive
  // meanwhile.
  trackState_ = kStateEnabled | kStateHover | (value_ ? kStateOn : 0) | (currInside ? kStatePressed : 0);
  DrawAtOnce(trackState_);
}

LCommander* LTransparentButton::CommandHandler() const {
  if (flags_ & kNearestCommander) {
    // The search starts at the enclosing view and goes outwards to the first commander. When there
    // is none the result is null and SendCommand drops the command.
    for (LView* v = GetSuperView(); v; v = v->GetSuperView())
      if (auto* c = dynamic_cast<LCommander*>(v)) return c;
    return nullptr;
  }
  return LCommander::GetTarget();
}

void LTransparentButton::SendCommand(int32_t command) {
  if (LCommander* handler = CommandHandler()) {
    // The handler gets the address of a copy, so writing through it does not change the button's
    // value.
    int32_t value = value_;
    handler->ProcessCommand(command, &value);
  }
}

void LTransparentButton::HotSpotResult(int16_t) {
  // Toggled before anything is sent, so the handler or listener receives the new value.
  if (toggle_) SetValue(value_ ? 0 : 1);
  // Pending drawing is done now, before a command that may take long.
  UpdatePort();
  if (command_) {
    SendCommand(command_);
  } else {
    // A button without a command reports to its listeners instead, with its pane ID as the
    // message.
    int32_t value = value_;
    BroadcastMessage(MessageT(GetPaneID()), &value);
  }
}

void LTransparentButton::AdjustMouseSelf(Point, const EventRecord&, RgnHandle) {
  SetThemeCursor(kThemeArrowCursor);
  // Mouse moves inside a button already lit need no new drawing.
  if (hover_) return;
  hover_ = true;
  DrawAtOnce(DrawState());
}

void LTransparentButton::MouseLeave() {
  if (!hover_) return;
  hover_ = false;
  DrawAtOnce(DrawState());
}

void LTransparentButton::SpendTime(const EventRecord&) {
  // The mouse is also polled here, so the hover ends even if no leave call arrives. During
  // tracking the look belongs to HotSpotAction.
  if (hover_ && !IsTracking()) {
    Point mouse;
    GetGlobalMouse(&mouse);
    GlobalToPortPoint(mouse);
    if (!LControl::PointIsInFrame(mouse.h, mouse.v)) MouseLeave();
  }
  // The command's status is asked for only when an idle pass is pending, and not for a hidden
  // button or one without a command.
  if (IsTracking() || !IsVisible() || !command_ || !AfxIdlePending()) return;
  LCommander* handler = CommandHandler();
  if (!handler) return;
  // A handler that leaves these untouched disables the button and leaves its value alone.
  bool enabled = false, usesMark = false;
  UInt16 mark = 0;
  unsigned char name[256] = {0};
  handler->ProcessCommandStatus(command_, enabled, usesMark, mark, name);
  enabled ? Enable() : Disable();
  // The command's mark becomes the on state. A menu button is left out, so its value does not
  // follow the mark.
  if (usesMark && !dynamic_cast<LTransparentMenuButton*>(this)) SetValue(mark != 0);
}

// LTransparentMenuButton ----------------------------------------------------------------

LTransparentMenuButton::LTransparentMenuButton(const SPaneInfo& info, int16_t menuID, int32_t command, int16_t size,
                                               bool rounded)
    : LTransparentButton(info, command, size, rounded) {
  // Set after the base constructor, whose FitFace may have made the face as wide as the title.
  faceWidth_ = 24;
  MenuRef menu = GetMenuHandle(menuID);
  // An existing menu is retained and a new one comes with its own reference, so in both cases the
  // destructor has one reference to release.
  menu_ = menu ? RetainMenu(menu) : nullptr;
  if (!menu_) CreateNewMenu(menuID, 0, &menu_);
}

LTransparentMenuButton::LTransparentMenuButton(LStream* stream) : LTransparentButton(stream) {
  int16_t menuID = 0, faceWidth = 24, orientation = 1, size = 1, traits = 0;
  *stream >> menuID >> faceWidth >> orientation >> size >> traits;
  faceWidth_ = faceWidth;
  arrowOrientation_ = orientation;
  arrowSize_ = size;
  menuTextTraits_ = traits;
  MenuRef menu = GetMenuHandle(menuID);
  // Tries the menu already installed under the ID, then the menu resource, and last makes an empty
  // menu, so that items can still be appended.
  menu_ = menu ? RetainMenu(menu) : ::GetMenu(menuID);
  if (!menu_) CreateNewMenu(menuID, 0, &menu_);
}

LTransparentMenuButton::~LTransparentMenuButton() { ReleaseMenu(menu_); }

void LTransparentMenuButton::InitTransparentButton() {
  LTransparentButton::InitTransparentButton();
  arrowOrientation_ = 1;
  arrowSize_ = 1;
  faceWidth_ = 24;
  menuTextTraits_ = 0;
  contextual_ = false;
}

bool LTransparentMenuButton::ShowsTheme(int32_t state) const {
  // A chosen item alone does not frame a menu button.
  return ((state & kStateEnabled) && (state & (kStatePressed | kStateHover))) || (flags_ & kAlwaysFramed);
}

void LTransparentMenuButton::DrawButton(int32_t state) {
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  EraseRect(&frame);
  const bool theme = ShowsTheme(state);
  const bool pressed = (state & kStatePressed) != 0, enabled = (state & kStateEnabled) != 0;
  // With a frame from 10 to 50 and a face width of 24, the face runs from 10 to 34 and the rest
  // from 35 to 50, one pixel apart. A face wider than the frame is cut to it, which leaves no
  // rest.
  const Rect face{frame.top, frame.left, frame.bottom, int16_t(std::min<int>(frame.right, frame.left + faceWidth_))};
  const Rect rest{frame.top, int16_t(face.right + 1), frame.bottom, frame.right};
  if (theme) {
    DrawThemeButtonFace(face, pressed, enabled, themeKind_ == 15);
    if (rest.right > rest.left) DrawThemeButtonFace(rest, pressed, enabled, themeKind_ == 15);
  }
  // The on state is removed for the content too, in keeping with ShowsTheme, which ignores it for
  // menu buttons.
  DrawContent(face, state & ~kStateOn);
  // The pop-up arrow, centred right of the face.
  static const int16_t kArrow[4][2] = {{3, 3}, {5, 4}, {7, 5}, {9, 7}};
  const int16_t s = std::clamp<int16_t>(arrowSize_, 0, 3);
  const bool across = arrowOrientation_ == 1 || arrowOrientation_ == 3;
  // The table holds the long side, then the short one. Size 1 is 5 wide and 4 high for
  // orientations 1 and 3, and 4 wide and 5 high for the others.
  const int16_t w = across ? kArrow[s][0] : kArrow[s][1], h = across ? kArrow[s][1] : kArrow[s][0];
  // When the face fills the frame there is no rest, and the arrow is centred over the whole
  // button.
  const Rect area = Centred(rest.right > rest.left ? rest : frame, w, h);
  RGBForeColor(enabled ? &kThemeText : &kThemeTextDisabled);
  for (int16_t row = 0; row < h; ++row) {
    // Each row is drawn in by its share of half the width. For 5 x 4 the insets are 0, 0, 1 and 1,
    // giving rows 5, 5, 3 and 3 pixels wide.
    const int16_t inset = int16_t(row * w / (2 * h));
    const Rect line{int16_t(area.top + row), int16_t(area.left + inset), int16_t(area.top + row + 1),
                    int16_t(area.right - inset)};
    if (line.right > line.left) PaintRect(&line);
  }
}

int32_t LTransparentMenuButton::AppendItem(const std::string& utf8, int32_t value) {
  if (!menu_) return -1;
  MenuItemIndex index = 0;
  AppendMenuItemText(menu_, " ", 0, 0, &index);
  index = CountMenuItems(menu_);
  SetMenuItemText(menu_, index, utf8);
  SetMenuItemRefCon(menu_, index, value);
  // Menu items count from 1 but callers count from 0, so the first item appended to an empty menu
  // returns 0. Without a menu the result is -1.
  return int32_t(index) - 1;
}

int32_t LTransparentMenuButton::GetCount() const { return menu_ ? CountMenuItems(menu_) : 0; }

int32_t LTransparentMenuButton::SetCurSel(int32_t n) {
  // currentItem_ counts from 1, so an n of -1 means no current item; the shown text then stays as
  // it is.
  currentItem_ = n + 1;
  if (menu_ && currentItem_ >= 1 && currentItem_ <= GetCount()) SetText(GetItemText(n));
  return 1;
}

int32_t LTransparentMenuButton::GetItemRefCon(int32_t n) const {
  // Stays 0 when there is no menu to ask.
  intptr_t refCon = 0;
  if (menu_) GetMenuItemRefCon(menu_, MenuItemIndex(n + 1), &refCon);
  return int32_t(refCon);
}

std::string LTransparentMenuButton::GetItemText(int32_t n) const {
  return menu_ && n >= 0 && n < GetCount() ? GetMenuItemText(menu_, MenuItemIndex(n + 1)) : std::string();
}

// The result is 1 for found and 0 for not found, not the item's position.
int32_t LTransparentMenuButton::FindItem(const std::string& utf8) const {
  for (int32_t i = 0; i < GetCount(); ++i)
    if (GetItemText(i) == utf8) return 1;
  return 0;
}

void LTransparentMenuButton::ClickSelf(const SMouseDownEvent&) {
  // The menu opens on the press itself; the base class's click tracking is not used.
  if (IsActive() && IsEnabled()) PopMenu();
}

void LTransparentMenuButton::PopMenu() {
  if (!menu_) return;
  LCommander* handler = CommandHandler();
  if (handler) {
    // The owner may rebuild the menu now.
    int32_t command = command_;
    // The handler is told which button is opening through the command it is passed. This must come
    // before the loop, which counts the items as they stand afterwards.
    handler->ProcessCommand(kCmdMenuFont, &command);
    for (MenuItemIndex i = 1; i <= CountMenuItems(menu_); ++i) {
      MenuCommand itemCommand = 0;
      GetMenuItemCommandID(menu_, i, &itemCommand);
      // Items without a command keep the enabled state and mark they already have.
      if (itemCommand == 0) continue;
      bool enabled = false, usesMark = false;
      UInt16 mark = 0;
      unsigned char name[256] = {0};
      handler->ProcessCommandStatus(CommandT(itemCommand), enabled, usesMark, mark, name);
      enabled ? EnableMenuItem(menu_, i) : DisableMenuItem(menu_, i);
      // A command that uses no mark has its item unchecked, so an old check does not linger.
      CheckMenuItem(menu_, i, usesMark && mark != 0);
    }
  }
  Rect frame;
  CalcPortFrameRect(frame);
  Point corner{int16_t(frame.bottom + 1), frame.left};
  PortToGlobalPoint(corner);
  // No tracking state is set on this path, so the pressed look is drawn by hand before the menu
  // opens and taken back after it closes.
  DrawAtOnce(kStateEnabled | kStatePressed | kStateHover);
  const SInt32 choice = PopUpMenuSelect(menu_, corner.v, corner.h, 1);
  DrawAtOnce(kStateEnabled | kStateHover);
  const int32_t item = choice & 0xFFFF;
  // Closing the menu without a choice leaves the current item alone and sends nothing.
  if (item == 0) return;
  // Stored before the broadcast, because listeners receive the button itself and may read the new
  // choice from it.
  currentItem_ = item;
  MenuCommand itemCommand = 0;
  GetMenuItemCommandID(menu_, MenuItemIndex(item), &itemCommand);
  // An item without a command of its own tells the owner first.
  if (itemCommand == 0) BroadcastMessage(MessageT(GetPaneID()), this);
  // An item with no command of its own sends the button's command, after the broadcast.
  SendCommand(itemCommand ? int32_t(itemCommand) : command_);
}

// LTransparentTextMenuButton ------------------------------------------------------------

LTransparentTextMenuButton::LTransparentTextMenuButton(LStream* stream) : LTransparentMenuButton(stream) {
  int16_t faceChar = 0;
  *stream >> faceChar;
  // A Pascal string has one length byte and at most 255 characters, so 256 bytes hold the longest.
  unsigned char text[256];
  stream->ReadPString(text);
  const std::string face = vx::MacRomanToUtf8(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
  // A positive character code replaces the string: 65 shows "A", while 0 or a negative code shows
  // the string that was read.
  face_ = faceChar < 1 ? face : std::string(1, char(faceChar));
}

// The new face also becomes the current item when an item has the same text, the first one if
// several do. Without a match currentItem_ keeps its value and the text is shown all the same.
void LTransparentTextMenuButton::SetText(const std::string& utf8) {
  face_ = utf8.substr(0, 255);
  for (int32_t i = 0; i < GetCount(); ++i)
    if (GetItemText(i) == face_) {
      currentItem_ = i + 1;
      break;
    }
  Refresh();
}

void LTransparentTextMenuButton::DrawContent(const Rect& rect, int32_t state) {
  const Rect inner{int16_t(rect.top + 3), int16_t(rect.left + 2), int16_t(rect.bottom - 3), int16_t(rect.right - 2)};
  // This compares the state as a number and does not test one bit, so the order of the kState
  // values decides when the white field appears.
  if (state < kStatePressed) {
    // A white field with cut corners.
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    FillThemeRect(inner, white);
    // Four strips one pixel thick extend the field on each side, each stopping one pixel short of
    // the ends, which leaves the corners cut.
    FillThemeRect(Rect{int16_t(inner.top - 1), int16_t(inner.left + 1), inner.top, int16_t(inner.right - 1)}, white);
    FillThemeRect(Rect{inner.bottom, int16_t(inner.left + 1), int16_t(inner.bottom + 1), int16_t(inner.right - 1)},
                  white);
    FillThemeRect(Rect{int16_t(inner.top + 1), int16_t(inner.left - 1), int16_t(inner.bottom - 1), inner.left}, white);
    FillThemeRect(Rect{int16_t(inner.top + 1), inner.right, int16_t(inner.bottom - 1), int16_t(inner.right + 1)},
                  white);
  }
  const Rect text{inner.top, int16_t(inner.left + 5), inner.bottom, inner.right};
  DrawThemeTextBox(face_, text, (state & kStateEnabled) ? kThemeText : kThemeTextDisabled, false);
}
