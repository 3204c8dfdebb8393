// The standard controls of the kit: push, check, radio (with radio groups),
// bevel and pop-up buttons, static and edit text, little arrows, a live
// scroll bar and slider, tabs that switch pages, group box, separator,
// placard, progress bar and colour swatch. Each keeps its data behind the
// data tags the callers use; a tag a control does not know is refused with
// errDataNotSupported.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/carbon/carbon_menus.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_control.h"
#include "platform/kit/l_text_edit.h"
#include "platform/kit/l_view.h"

inline constexpr OSStatus errDataNotSupported = -30587;
inline constexpr OSStatus controlPropertyNotFoundErr = -5603;
using ControlPartCode = int16_t;

// Data tags.
inline constexpr OSType kControlPushButtonDefaultTag = FourCC("dflt");
inline constexpr OSType kControlPushButtonCancelTag = FourCC("cncl");
inline constexpr OSType kControlBevelButtonKindTag = FourCC("bebk");
inline constexpr OSType kControlEditTextTextTag = FourCC("text");
inline constexpr OSType kControlEditTextSelectionTag = FourCC("sele");
inline constexpr OSType kControlEditTextCharCount = FourCC("chrc");
inline constexpr OSType kControlFontStyleTag = FourCC("font");
inline constexpr OSType kControlSizeTag = FourCC("size");
inline constexpr OSType kControlStaticTextTextTag = FourCC("text");
inline constexpr OSType kControlProgressBarIndeterminateTag = FourCC("inde");
// A clock control's instant: the platform's absolute time (a double).
inline constexpr OSType kControlClockAbsoluteTimeTag = FourCC("abst");

// Theme button kinds a bevel button is drawn as.
enum : int16_t {
  kThemeMediumBevelButton = 3,
  kThemeSmallBevelButton = 8,
  kThemeLargeBevelButton = 9,
  kThemeRoundedBevelButton = 15,
};

// A control's text style (tag 'font'); the flags say which fields count.
struct ControlFontStyleRec {
  int16_t flags = 0;
  int16_t font = 0;
  int16_t size = 0;
  int16_t style = 0;  // the QuickDraw face: 1 bold, 2 italic...
  int16_t mode = 0;
  int16_t just = 0;
  RGBColor foreColor{};
  RGBColor backColor{};
};
enum : int16_t { kControlUseFontMask = 1, kControlUseFaceMask = 2, kControlUseSizeMask = 4 };

// The selection of an edit text, in UTF-16 units.
struct ControlEditTextSelectionRec {
  int16_t selStart;
  int16_t selEnd;
};

// A control with a title and data tags.
class LControlPane : public LControl {
 public:
  LControlPane(const SPaneInfo& info, MessageT message, int32_t value, int32_t minValue, int32_t maxValue,
               const std::string& title);
  // The control's fields, then the title (32-bit length and UTF-8 text).
  explicit LControlPane(LStream* stream);

  std::string GetText() const override { return text_; }
  // Tags: the control's own first, then those every control keeps (font,
  // size, default and cancel roles, and any tag set before).
  virtual void SetDataTag(ControlPartCode part, OSType tag, UInt32 size, const void* data);
  // Copies at most `size` bytes; answers the tag's whole size.
  virtual UInt32 GetDataTag(ControlPartCode part, OSType tag, UInt32 size, void* data) const;
  bool HasDataTag(OSType tag) const { return tags_.count(tag) != 0; }
  // Properties an application hangs on a control, each owned by a creator
  // code. Getting copies at most `bufferSize` bytes and tells the whole
  // size; controlPropertyNotFoundErr when there is none.
  OSStatus SetControlProperty(OSType creator, OSType tag, UInt32 size, const void* data);
  OSStatus GetControlProperty(OSType creator, OSType tag, UInt32 bufferSize, UInt32* actualSize, void* buffer) const;
  // The face and size of the control's 'font' style (0 each when it sets
  // none): the fields of it that the controls draw with.
  void TextStyle(int16_t* face, int16_t* size) const;

 protected:
  void DrawSelf() override;
  std::map<OSType, std::vector<uint8_t>> tags_;

 private:
  std::map<std::pair<OSType, OSType>, std::vector<uint8_t>> properties_;
};

class LPushButton : public LControlPane {
 public:
  using LControlPane::LControlPane;
  bool IsDefaultButton() const;

 protected:
  void DrawSelf() override;
};

class LCheckBox : public LControlPane {
 public:
  using LControlPane::LControlPane;

 protected:
  void HotSpotResult(int16_t hotSpot) override;
  void DrawSelf() override;
};

class LRadioButton : public LControlPane {
 public:
  using LControlPane::LControlPane;

 protected:
  void HotSpotResult(int16_t hotSpot) override;
  void DrawSelf() override;
};

// Keeps one radio button of its set on: the one turned on turns the others
// off. Broadcasts its own message with the pane ID of the new choice.
class LRadioGroup : public LListener, public LBroadcaster {
 public:
  explicit LRadioGroup(MessageT message = msg_Nothing) : message_(message) {}
  void AddRadio(LControl* radio);
  LControl* GetCurrentRadio() const;
  void ListenToMessage(MessageT message, void* ioParam) override;

 private:
  std::vector<LControl*> radios_;
  MessageT message_;
  bool adjusting_ = false;
};

// Bevel buttons: push (0), toggle (1: each click flips the value) or sticky
// (2: a click turns it on); drawn as the theme kind in tag 'bebk'. A
// button whose content is a colour icon shows the icon instead of its title.
class LBevelButton : public LControlPane {
 public:
  LBevelButton(const SPaneInfo& info, MessageT message, int16_t behaviour, int16_t kind, const std::string& title);
  // The control pane's fields, then behaviour and kind (16 bits each).
  explicit LBevelButton(LStream* stream);
  ~LBevelButton() override;
  int16_t GetKind() const;
  // The content becomes the colour icon with that ID (GetCIcon); false,
  // and the title again, when there is no such icon.
  bool SetContentIcon(int16_t iconId);
  int16_t GetContentIconID() const { return iconId_; }

 protected:
  void HotSpotResult(int16_t hotSpot) override;
  void DrawSelf() override;

 private:
  int16_t behaviour_ = 0;
  int16_t iconId_ = 0;
  struct CIcon* icon_ = nullptr;
};

// Broadcast by a pop-up menu button just before its menu shows, so that a
// listener may fill the menu now (no parameter).
inline constexpr MessageT msg_PopupMenuOpening = FourCC("pmOp");

// A pop-up menu button: the value is the chosen item.
class LPopupButton : public LControlPane {
 public:
  LPopupButton(const SPaneInfo& info, MessageT message, MenuRef menu);
  // The control pane's fields, then the menu ID (16 bits; from the bar's
  // hierarchical menus, else a 'MENU' resource).
  explicit LPopupButton(LStream* stream);
  ~LPopupButton() override;
  MenuRef GetMacMenuH() const { return menu_; }
  // The button holds a reference to the menu.
  void SetMacMenuH(MenuRef menu);
  // A pull-down shows a title of its own instead of the chosen item, and
  // leaves the items' check marks to its owner (switches, several on).
  void SetPullDownTitle(const std::string& title);
  bool IsPullDown() const { return pullDown_; }
  std::string GetText() const override;
  // The item of the last choice and the menu that holds it: the button's
  // own menu or one of its submenus (found by menu ID, the button's menu
  // first). A choice in a submenu makes the value the item that leads to
  // that submenu and is always broadcast; the face shows the chosen item
  // while the value stays. Null before any choice and after a new menu.
  MenuRef GetChosenMenu() const { return chosenMenu_; }
  MenuItemIndex GetChosenItem() const { return chosenItem_; }

 protected:
  void ClickSelf(const SMouseDownEvent& event) override;
  void DrawSelf() override;

 private:
  MenuRef menu_ = nullptr;
  bool pullDown_ = false;
  MenuRef chosenMenu_ = nullptr;  // retained
  MenuItemIndex chosenItem_ = 0;
  int32_t chosenTop_ = 0;  // the value the choice set
};

class LStaticText : public LControlPane {
 public:
  using LControlPane::LControlPane;
  void SetDataTag(ControlPartCode part, OSType tag, UInt32 size, const void* data) override;
  UInt32 GetDataTag(ControlPartCode part, OSType tag, UInt32 size, void* data) const override;

 protected:
  void ClickSelf(const SMouseDownEvent&) override {}
  void DrawSelf() override;
};

// One line of editable text that takes the keyboard focus, over a text
// object; its offsets count UTF-16 units. The value message is broadcast
// when the person changes the text; edits post undoable text actions.
class LEditText : public LControlPane, public LCommander, public LTextOwner {
 public:
  LEditText(const SPaneInfo& info, LCommander* super, const std::string& text, MessageT message);
  // The control pane's fields (the title is the initial text), then the
  // maximum length (32 bits, UTF-16 units; 0 for none).
  explicit LEditText(LStream* stream);
  ~LEditText() override;

  TXNObject GetTextObject() const override { return textObject_; }
  // The text object's text, so that an edit made on the object itself (an
  // edit wrapper's replacement of the selection) reads back at once.
  std::string GetText() const override;
  void SetText(const std::string& utf8) override;
  void SelectAll();
  void SetSelection(int32_t start, int32_t end);
  void GetSelection(int32_t& start, int32_t& end) const;
  void SetMaxChars(int32_t maxChars) { maxLength_ = maxChars; }
  // A password field: the text is kept but shown as bullets, and it cannot
  // be copied or cut.
  void SetEchoMode(bool on);
  void SetDataTag(ControlPartCode part, OSType tag, UInt32 size, const void* data) override;
  UInt32 GetDataTag(ControlPartCode part, OSType tag, UInt32 size, void* data) const override;

  bool HandleKeyPress(const EventRecord& event) override;
  bool HandleTextInput(const std::string& utf8) override;
  bool HandleInlineInput(const std::string& utf8, UInt32 caret) override;
  bool ObeyCommand(CommandT command, void* ioParam) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) override;
  std::string FitText(const std::string& utf8) override;

 protected:
  void TextChangedByUser() override;
  // The person changed the text: broadcasts the value message.
  virtual void UserChangedText() { BroadcastValueMessage(); }
  void ClickSelf(const SMouseDownEvent& event) override;
  void DrawSelf() override;
  void BeTarget() override;
  void DontBeTarget() override;
  // Lays the text object inside the frame and on the pane's window.
  void AlignTextEditRects();
  // For a subclass whose own fields follow the control pane's: reads the
  // control pane's fields only (no maximum length).
  struct ControlFieldsOnly {};
  LEditText(LStream* stream, ControlFieldsOnly);

  TXNObject textObject_ = nullptr;

 private:
  void Init(const std::string& text);
  int32_t maxLength_ = 0;
};

// Up and down arrows: hot spot 1 raises the value, 2 lowers it, at once
// and then repeatedly while the button stays down.
class LLittleArrows : public LControlPane {
 public:
  using LControlPane::LControlPane;

 protected:
  int16_t FindHotSpot(Point portPt) const override;
  bool PointInHotSpot(Point portPt, int16_t hotSpot) const override;
  void HotSpotAction(int16_t hotSpot, bool currInside, bool prevInside) override;
  void DoTrackAction(int16_t hotSpot, int32_t value) override;
  void HotSpotResult(int16_t) override {}
  void DrawSelf() override;

 private:
  void Step(int16_t hotSpot);
  EventTime nextRepeat_ = 0;
  bool inside_ = false;
};

// A scroll bar (vertical when taller than wide) or a slider whose thumb
// sets the value live while it is dragged; arrows and the track page.
class LScrollBar : public LControlPane {
 public:
  LScrollBar(const SPaneInfo& info, MessageT message, int32_t value, int32_t minValue, int32_t maxValue,
             bool slider = false);
  explicit LScrollBar(LStream* stream);
  void SetPageSize(int32_t page) { page_ = page; }
  // The values a bar that reaches beyond them marks as its true range (a
  // white band on the track); lo above hi marks none.
  void SetMarkedRange(int32_t lo, int32_t hi);
  int32_t MarkedLow() const { return markLow_; }
  int32_t MarkedHigh() const { return markHigh_; }

 protected:
  int16_t FindHotSpot(Point portPt) const override;
  bool TrackHotSpot(int16_t hotSpot, Point portPt, int16_t modifiers) override;
  void HotSpotResult(int16_t) override {}
  void DrawSelf() override;

 private:
  bool Vertical() const { return frameSize_.height > frameSize_.width; }
  int32_t ArrowLength() const { return slider_ ? 0 : 15; }
  Rect Track() const;
  // Along the track: at least 16 points, else the page's share of it.
  int32_t ThumbLength() const;
  Rect Thumb() const;
  int32_t ValueAt(Point portPt, int32_t grab) const;
  // Where along the track the thumb's middle stands at a value.
  int32_t ValueAlong(int32_t value) const;
  int32_t page_ = 10;
  bool slider_ = false;
  int32_t markLow_ = 0, markHigh_ = -1;

 public:
  enum : int16_t { kUpArrow = 1, kDownArrow = 2, kPageUp = 3, kPageDown = 4, kThumb = 5 };
};

// Tabs: the value is the chosen tab (1-based); the pages given show only
// for their tab.
class LTabsControl : public LControlPane {
 public:
  LTabsControl(const SPaneInfo& info, MessageT message, const std::vector<std::string>& titles);
  // The control pane's fields; the title holds the tab titles split by "|".
  explicit LTabsControl(LStream* stream);
  void AddPage(LPane* page);
  // A further tab with that title (its page, if any, is added apart).
  void AddTab(const std::string& title);
  const std::vector<std::string>& GetTitles() const { return titles_; }
  Rect TabRect(int32_t tab) const;

 protected:
  void FinishCreateSelf() override;
  int16_t FindHotSpot(Point portPt) const override;
  bool PointInHotSpot(Point portPt, int16_t hotSpot) const override;
  void HotSpotResult(int16_t hotSpot) override;
  void ValueChanged() override;
  void DrawSelf() override;

 private:
  std::vector<std::string> titles_;
  std::vector<LPane*> pages_;
};

// A group box is a view framed with its title.
class LGroupBox : public LView {
 public:
  using LView::LView;

 protected:
  void DrawSelf() override;
};

class LSeparator : public LPane {
 public:
  using LPane::LPane;

 protected:
  void DrawSelf() override;
};

class LPlacard : public LControlPane {
 public:
  using LControlPane::LControlPane;

 protected:
  void DrawSelf() override;
};

class LProgressBar : public LControlPane {
 public:
  using LControlPane::LControlPane;

 protected:
  void ClickSelf(const SMouseDownEvent&) override {}
  void DrawSelf() override;
};

// A colour swatch (a colour button): a click pops up the palette's colours
// (swatch_palette.h) and, last, an item with the swatch's title ("Other…")
// that opens the colour dialog prompted with it; a colour chosen either way
// becomes the swatch's, broadcast with the value message. A swatch that
// does not pick broadcasts its colour at each click.
class LColorSwatch : public LControlPane {
 public:
  using LControlPane::LControlPane;
  void SetSwatchColor(const RGBColor& color);
  RGBColor GetSwatchColor() const { return color_; }
  void SetPicksColor(bool picks) { picks_ = picks; }

 protected:
  void HotSpotResult(int16_t hotSpot) override;
  void DrawSelf() override;

 private:
  RGBColor color_{0, 0, 0};
  bool picks_ = true;
};

// Registers the controls' class IDs: 'push', 'cbox', 'rdbt', 'bbut', 'popb',
// 'stxt', 'etxt', 'larr', 'sbar', 'slid', 'tabs', 'gbox', 'sepa', 'plcd',
// 'pbar', 'cswt', and the clock 'clck' (l_clock.h).
void RegisterControlClasses();
