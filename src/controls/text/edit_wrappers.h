// CEdit, the Windows-named edit control of the dialogs: bound to whichever
// text pane carries its ID (the kit's edit text, the 32K text views and
// fields), it carries every text operation out on that kind and turns the
// pane's change and click broadcasts into the dialog's notifications. It
// binds to the custom edit view on the kit's text view as well.
// CEditEx is the same wrapper over a coloured LAMEEditText.
#pragma once

#include <cstdint>

#include "base/ref_string.h"
#include "controls/text/te32k_field.h"
#include "framework/afx_host.h"
#include "platform/carbon/mlte.h"

class LEditText;
class LCustomEditView;

class CEdit : public AFXHost {
 public:
  CEdit() = default;
  // A combo-box edit text; with style bit 0x00800000 (a password field)
  // the kit's plain edit text.
  int Create(const char* className, const char* text, uint32_t style, const Rect& rect, AFXHost* parent, int32_t id);
  int AttachChild(LPane* pane) override;
  int OnNotifyUnhandled(MessageT message, void* ioParam) override;
  void OnControlMessage(MessageT message, void* ioParam) override;

  // Lengths and offsets are those of the pane: UTF-8 bytes for the 32K
  // panes, UTF-16 units for the kit's edit text; -1 without a text pane.
  virtual int32_t GetWindowTextLength();
  void GetWindowText(CRefString& text);
  int GetWindowTextToBuffer(char* buffer, int size);
  // Replaces the whole text; the dialog hears nothing.
  void SetWindowText(const char* text);
  void GetSel(int32_t& start, int32_t& end) const;
  void SetSel(int32_t start, int32_t end, bool noScroll = false);
  void ReplaceSel(const char* text);
  bool Copy();
  int32_t GetLineCount() const;
  void SetReadOnly(bool readOnly);
  void SetFont(int16_t traitsID);
  void SetTextTraits(const TextTraitsRecord& traits);

 protected:
  void ClearKinds();

  LEditText* editText_ = nullptr;
  LCustomTE32KView* customTE32K_ = nullptr;
  CTE32KField* field_ = nullptr;
  CTE32KView* view_ = nullptr;  // any 32K view, for the read-only state
  LCustomEditView* customEdit_ = nullptr;
  TXNObject textObject_ = nullptr;
  TE32KHandle te_ = nullptr;
};

class CEditEx : public CEdit {
 public:
  int Create(const char* className, const char* text, uint32_t style, const Rect& rect, AFXHost* parent, int32_t id);
  // The field's background from a colour word; throws the integer 'nilP'
  // when the pane is no LAMEEditText.
  void SetFieldColor(uint32_t colorWord);
};
