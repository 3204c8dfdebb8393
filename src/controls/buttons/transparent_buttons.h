// The buttons of the toolbars and palettes. LTransparentButton shows a
// text, a colour icon, a picture or an icon (data/icons/<id>.png) and draws
// a theme button behind it only while the mouse is over it, while it is
// pressed, while it is on, or when told to look framed. It carries a
// command: a click sends it to the command chain (without one, the button
// broadcasts its pane ID), and at each idle step the command's status
// enables, disables and checks it. LTransparentMenuButton pops up a menu
// under itself and shows a small arrow; LTransparentTextMenuButton shows
// the chosen item's text (or one character) as its face.
#pragma once

#include <cstdint>
#include <string>

#include "controls/tool_tips.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/carbon/icon_refs.h"
#include "platform/kit/l_control.h"
#include "platform/kit/l_periodical.h"

class LCommander;

class LTransparentButton : public LControl, public CToolTipMixIn, public LPeriodical {
 public:
  // Flags.
  enum : uint32_t { kAlwaysFramed = 0x2, kRoundedFlag = 0x4, kNearestCommander = 0x8 };
  // Draw state bits.
  enum : int32_t { kStateEnabled = 0x1, kStatePressed = 0x2, kStateHover = 0x4, kStateOn = 0x8 };
  // Icon kinds held (a CIconHandle, a PicHandle, an IconRef); kinds 2, 3
  // and 4 name resources to load as them.
  enum : uint8_t { kIconNone = 0, kIconColor = 130, kIconPicture = 131, kIconRef = 132 };

  // From a toolbar record: the command's icon and text come from the
  // command table.
  LTransparentButton(const SPaneInfo& info, int32_t command, int16_t size, bool rounded);
  // The control's fields, then: command (32), tip string list and index
  // (16 each), icon kind and ID (16 each), description value (16), flags
  // (32), size (16).
  explicit LTransparentButton(LStream* stream);
  ~LTransparentButton() override;

  // The pane's enabling, not the tip's.
  using LPane::Disable;
  using LPane::Enable;
  using LPane::IsEnabled;

  virtual void InitTransparentButton();
  void SetToggle(bool on) { toggle_ = on; }
  // Releases an owned icon, records the icon as the command's, and loads
  // it (kinds 2, 3, 4) or takes the handle given (130, 131, 132).
  void SetIcon(int32_t kind, int16_t resourceID, void* handle = nullptr);
  void SetValue(int32_t value) override;
  virtual void DrawButton(int32_t state);
  void SpendTime(const EventRecord& event) override;
  // An icon or picture is drawn dimmed when the state is not enabled and
  // darkened when it is enabled and pressed; a text is drawn in the
  // state's ink.
  virtual void DrawContent(const Rect& rect, int32_t state);
  // The icon transform of a draw state.
  static IconTransformType TransformFor(int32_t state);

  // The state DrawSelf draws: on, enabled, hovered (or the tracking state).
  int32_t DrawState() const;
  // Whether a state shows the theme button behind the face.
  virtual bool ShowsTheme(int32_t state) const;
  // The size an icon is plotted at in a rectangle: the largest of 128,
  // 48, 32 and 16 that fits, else the rectangle's smaller side.
  static int16_t IconPlotSize(const Rect& rect);
  // Theme kind of a size index (0 small, 1 medium, 2 large) or rounded.
  static int16_t ThemeKindFor(int16_t size, bool rounded);

  int32_t GetCommand() const { return command_; }
  uint32_t GetFlags() const { return flags_; }
  int16_t GetThemeKind() const { return themeKind_; }
  uint8_t GetIconKind() const { return iconKind_; }
  bool IsHovered() const { return hover_; }

 protected:
  void DrawSelf() override;
  void ClickSelf(const SMouseDownEvent& event) override;
  void HotSpotAction(int16_t hotSpot, bool currInside, bool prevInside) override;
  void HotSpotResult(int16_t hotSpot) override;
  // The mouse seen over the button turns the hover look on; the idle step
  // turns it off once the mouse has left.
  void AdjustMouseSelf(Point portPt, const EventRecord& event, RgnHandle mouseRgn) override;
  void MouseLeave() override;
  bool PointIsInFrame(int32_t h, int32_t v) const override;
  // The look follows activation and enabling at once.
  void EnableSelf() override { Refresh(); }
  void DisableSelf() override { Refresh(); }
  void ActivateSelf() override { Refresh(); }
  void DeactivateSelf() override { Refresh(); }
  // The commander that gets the command: the target, or with flag 0x8 the
  // nearest commander among the superviews.
  LCommander* CommandHandler() const;
  void SendCommand(int32_t command);
  // Draws the button in the state now (tracking, hover, the open menu) and
  // shows it on the screen.
  void DrawAtOnce(int32_t state);
  void ReleaseIcon();
  void IconFromCommandTable();
  void FitFace();

  int32_t trackState_ = 0;
  bool hover_ = false;
  bool toggle_ = false;
  int32_t command_ = 0;
  int16_t menuTextTraits_ = 0;
  uint8_t iconKind_ = kIconNone;
  bool ownsIcon_ = false;
  void* icon_ = nullptr;
  int16_t descriptionValue_ = -1;
  uint32_t flags_ = 0;
  int16_t themeKind_ = 0;
  int16_t faceWidth_ = 0;
};

class LTransparentMenuButton : public LTransparentButton {
 public:
  LTransparentMenuButton(const SPaneInfo& info, int16_t menuID, int32_t command, int16_t size, bool rounded);
  // The button's fields, then menu ID, face width, arrow orientation,
  // arrow size and menu text traits (16 bits each).
  explicit LTransparentMenuButton(LStream* stream);
  ~LTransparentMenuButton() override;

  void InitTransparentButton() override;
  bool ShowsTheme(int32_t state) const override;
  void DrawButton(int32_t state) override;

  MenuRef GetMenu() const { return menu_; }
  // Items count from 0 here; the menu's from 1.
  int32_t AppendItem(const std::string& utf8, int32_t value);
  int32_t GetCount() const;
  int32_t GetCurSel() const { return currentItem_ - 1; }
  int32_t SetCurSel(int32_t n);
  int32_t GetItemRefCon(int32_t n) const;
  std::string GetItemText(int32_t n) const;
  int32_t FindItem(const std::string& utf8) const;
  int32_t GetCurrentItem() const { return currentItem_; }
  void SetCurrentItem(int32_t item) { currentItem_ = item; }
  void SetContextual(bool contextual) { contextual_ = contextual; }

 protected:
  void ClickSelf(const SMouseDownEvent& event) override;
  // Pops the menu up under the button and sends the chosen command.
  void PopMenu();

  MenuRef menu_ = nullptr;
  int32_t currentItem_ = 0;
  int16_t arrowOrientation_ = 1;
  int16_t arrowSize_ = 1;
  bool contextual_ = false;
};

class LTransparentTextMenuButton : public LTransparentMenuButton {
 public:
  // The menu button's fields, then a face character (16 bits; below 1
  // none) and a length-prefixed text.
  explicit LTransparentTextMenuButton(LStream* stream);

  // The face text; setting it makes current the first item of that text.
  std::string GetText() const override { return face_; }
  void SetText(const std::string& utf8) override;
  void DrawContent(const Rect& rect, int32_t state) override;

 private:
  std::string face_;
};
