// The simple Windows-named control wrappers of the dialogs: static texts,
// buttons (push, check, radio, bevel, colour swatch), scroll bars and
// sliders, and spin buttons. Each is bound to the pane of its ID, or made
// at run time with Create; it reads and sets the pane's value, range and
// text without notifying the dialog, and turns the pane's broadcasts into
// the dialog's notifications.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ref_string.h"
#include "framework/afx_host.h"
#include "platform/kit/controls.h"
#include "platform/resources.h"

class LTransparentMenuButton;
class CMESpinBox;

class CStatic : public AFXHost {
 public:
  int Create(const char* text, uint32_t style, const Rect& rect, AFXHost* parent, int32_t id);
};

class CStaticEx : public CStatic {
 public:
  void SetLink() { link_ = 1; }
  void SetURL(const char* text) { url_ = CRefString(text ? text : ""); }
  const CRefString& GetURL() const { return url_; }

 private:
  CRefString url_;
  int32_t link_ = 0;
};

class CButton : public AFXHost {
 public:
  // The low four style bits choose the pane: 0, 1, 12 a push button (1
  // the default, 12 the cancel button); 2, 3 a check box; 4 a radio
  // button; 6, 7 a group box; others a bevel button (14 rounded).
  int Create(const char* caption, uint32_t style, const Rect& rect, AFXHost* parent, int32_t id);
  int32_t GetCheck();
  // The dialog hears nothing of it.
  void SetCheck(int32_t value);
  // 1 default, 12 cancel; the parent dialog records the role.
  void SetDefaultKind(int32_t kind);
  // A bevel button or a transparent button shows the colour icon of that
  // ID; nothing without a pane; another pane throws the integer 'nilP'.
  void SetIcon(int16_t iconId);
};

// The command numbers of an 'Mcmd' list: a signed 16-bit count, then that
// many 32-bit numbers (big-endian). A count past the data's size or below
// 0 gives an empty list.
std::vector<int32_t> ReadMenuCommandList(const uint8_t* data, size_t size);
std::vector<int32_t> ReadMenuCommandList(Handle resource);

// A button with a menu: the kit's pop-up button (a bevel button has no
// menu here) or a transparent menu button. Items are addressed by command
// number through the 'Mcmd' list of the menu's ID, or by position with
// flag 0x400.
class CMenuButton : public CButton {
 public:
  enum : uint32_t { MF_BYPOSITION = 0x400, MF_CHECKED = 8, MF_DISABLED = 2, MF_GRAYED = 1, MF_SEPARATOR = 2048 };
  ~CMenuButton() override;
  // A pop-up button with an empty menu of ID 12345.
  int Create(const char* caption, uint32_t style, const Rect& rect, AFXHost* parent, int32_t id);
  // Throws the integer 'nilP' for a pane without a menu.
  int AttachChild(LPane* pane) override;
  void OnControlMessage(MessageT message, void* ioParam) override;

  void SetMenuID(MenuRef menu, bool owns);
  MenuRef GetMenuHandle() const;
  uint16_t GetItemCount() const;
  void DeleteAllItems();
  void AppendMenu(uint32_t flags, int32_t id, const char* text);
  void CheckMenuItem(int32_t item, uint32_t flags);
  void EnableMenuItem(int32_t item, uint32_t flags);
  // At most `size` bytes and a terminating 0 (the buffer holds size + 1).
  void GetMenuString(int32_t item, char* buffer, int32_t size, uint32_t flags) const;
  void RefreshMenu();
  void ReleaseMenu();
  // The command number (or item number) of the last choice.
  int32_t selection = -1;
  const std::vector<int32_t>& GetCommandList() const { return commands_; }

 private:
  void LoadCommandList();
  // The 1-based item a command number or position names; 0 for none.
  int32_t ItemFor(int32_t item, uint32_t flags) const;
  LPopupButton* popup_ = nullptr;
  LTransparentMenuButton* menuButton_ = nullptr;
  std::vector<int32_t> commands_;
};

class CColorButton : public CButton {
 public:
  // The swatch's colour as a colour word (alpha 255); throws the integer
  // 'nilP' without a swatch.
  uint32_t GetColor();
  void SetColor(uint32_t colorWord);
};

struct SCROLLINFO {
  uint32_t cbSize = sizeof(SCROLLINFO);
  uint32_t fMask = 0;
  int32_t nMin = 0;
  int32_t nMax = 0;
  uint32_t nPage = 0;
  int32_t nPos = 0;
  int32_t nTrackPos = 0;
};
enum : uint32_t { SIF_RANGE = 1, SIF_PAGE = 2, SIF_POS = 4, SIF_TRACKPOS = 16 };

class CScrollBar : public AFXHost {
 public:
  int Create(uint32_t style, const Rect& rect, AFXHost* parent, int32_t id);
  int AttachChild(LPane* pane) override;
  int OnNotifyUnhandled(MessageT message, void* ioParam) override;
  void OnControlMessage(MessageT message, void* ioParam) override;

  // The range's maximum is the pane's maximum plus the page; 0 without a
  // kit control.
  int SetScrollInfo(const SCROLLINFO* info);
  int GetScrollInfo(SCROLLINFO* info);
  int32_t GetScrollPos() const { return position_; }
  int32_t SetScrollPos(int32_t position);
  int SetScrollRange(int32_t minimum, int32_t maximum);
  void GetScrollRange(int32_t* minimum, int32_t* maximum);
  int32_t GetScrollLimit();
  void ShowScrollBar(bool show);
  // The values the bar marks as its true range when it reaches beyond
  // them; lo above hi marks none.
  void SetMarkedRange(int32_t lo, int32_t hi);

 protected:
  bool slider_ = false;

 private:
  int32_t position_ = 0;
  int32_t page_ = 0;
  LEditText* companion_ = nullptr;
};

// The value a scroll code moves `value` to within [lo, hi]: 0 and 1 a line
// down or up (nothing at or past the end), 2 and 3 five down or up (stopping
// at the end), 4 and 5 the thumb's value, 6 and 7 the ends; any other code
// leaves the value.
int32_t ScrollBarStep(int32_t code, int32_t value, int32_t lo, int32_t hi, int32_t thumb);

class CSliderCtrl : public CScrollBar {
 public:
  CSliderCtrl() { slider_ = true; }
};

// On the kit's little arrows.
class CSpinButtonCtrl : public AFXHost {
 public:
  // A spin box or little arrows; throws the integer 'nilP' for another pane.
  int AttachChild(LPane* pane) override;
  int32_t SetPos(int32_t value);
  int32_t GetPos();
  void SetRange(int32_t lower, int32_t upper);
  void GetRange(int32_t& lower, int32_t& upper);

 private:
  LLittleArrows* arrows_ = nullptr;
  CMESpinBox* spin_ = nullptr;
};
