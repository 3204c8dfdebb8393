// Text panes on the 32K engine that dialogs bind to edit controls:
// CTE32KField, a single-line (or word-wrapping) field with a maximum
// length, a key filter, a numeric mode with a range and a read-only state;
// LAMEEditText, a field with its own colours that tells its listeners of
// every change the person makes; and LCustomTE32KView, the scrolling text
// view with a broadcaster and the line calls of an edit control.
#pragma once

#include <cstdint>
#include <string>

#include "controls/text/te32k_view.h"
#include "platform/kit/l_broadcaster.h"
#include "platform/kit/l_pane.h"

class CTE32KField : public LPane, public LCommander, public LPeriodical, public CTE32KActionOwner {
 public:
  enum : uint8_t { kHasBox = 0x80, kWordWrap = 0x40, kOutlineHilite = 0x08 };
  // The pane's fields, then the initial text (a length byte and up to 255
  // bytes), the text-traits ID (16), the maximum length (16), the
  // attributes (8) and the key-filter ID (8).
  explicit CTE32KField(LStream* stream);
  CTE32KField(const SPaneInfo& pane, const std::string& text, int16_t traitsID, int16_t maxChars, bool hasBox,
              bool wordWrap, TE32KKeyFilter filter, LCommander* super);
  ~CTE32KField() override;

  TE32KHandle GetTE32KHandle() const { return te_; }
  virtual void SetMaxChars(int16_t maxChars) { maxChars_ = maxChars; }
  int16_t GetMaxChars() const { return maxChars_; }
  virtual void SetTextTraitsID(int16_t traitsID);
  virtual void SetWordWrap(bool wordWrap);
  virtual void SetKeyFilter(TE32KKeyFilter filter) { filter_ = filter; }
  virtual void SelectAll();
  // The engine's selection setter, drawn in the field.
  void SetSelection(int32_t start, int32_t end);
  virtual void UserChangedText() {}
  virtual void AlignTextEditRects();
  virtual void AdjustTextWidth(bool fit);
  // Whether `added` more bytes (replacing the selection) pass the maximum.
  virtual bool TooLongForField(int32_t added) const;
  void SetTextTraits(const TextTraitsRecord& traits);
  void SetNumericOnly(bool numeric) { numericOnly_ = numeric; }
  void SetNumericRange(int32_t minimum, int32_t maximum) {
    rangeMin_ = minimum;
    rangeMax_ = maximum;
  }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool IsReadOnly() const { return readOnly_; }

  int32_t GetValue() const override;
  void SetValue(int32_t value) override;
  unsigned char* GetDescriptor(unsigned char* outDescriptor) const override;
  void SetDescriptor(const unsigned char* descriptor) override;
  std::string GetText() const override;
  // Replaces the text without drawing (valid UTF-8 kept), selects it all
  // and refreshes.
  void SetText(const std::string& utf8) override;
  std::string GetSelection() const;
  void ResizeFrameBy(int16_t dw, int16_t dh, bool refresh) override;
  void MoveBy(int32_t dh, int32_t dv, bool refresh) override;
  bool FocusDraw(LPane* subPane = nullptr) override;

  bool HandleKeyPress(const EventRecord& event) override;
  bool HandleTextInput(const std::string& utf8) override;
  bool ObeyCommand(CommandT command, void* ioParam) override;
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, UInt16& mark, unsigned char* name) override;
  void SpendTime(const EventRecord& event) override;

  LCommander* ActionCommander() override { return this; }
  void FocusForAction() override { FocusDraw(); }
  TE32KHandle ActionRecord() const override { return te_; }

 protected:
  void DrawSelf() override;
  virtual void DrawBox();
  void ClickSelf(const SMouseDownEvent& event) override;
  void AdjustMouseSelf(Point portPt, const EventRecord& event, RgnHandle mouseRgn) override;
  void HideSelf() override;
  void ActivateSelf() override { Refresh(); }
  void DeactivateSelf() override { Refresh(); }
  void EnableSelf() override;
  void DisableSelf() override;
  void BeTarget() override;
  void DontBeTarget() override;
  // One key or character through the filter and the field's rules.
  bool TypeKey(const EventRecord& event, const std::string& character);
  Rect TextRect() const;

  TE32KHandle te_ = nullptr;
  TE32KKeyFilter filter_ = nullptr;
  int16_t maxChars_ = 255;
  int16_t traitsID_ = 0;
  bool hasBox_ = false;
  bool wordWrap_ = false;
  bool numericOnly_ = false;
  int32_t rangeMin_ = 0;
  int32_t rangeMax_ = -1;
  bool readOnly_ = false;
  RGBColor textColor_{0, 0, 0};

 private:
  void Init(uint8_t attributes);
  void Finish(const std::string& text);
};

// A field with text and background colours that broadcasts 'cTxC' for each
// change the person makes.
class LAMEEditText : public CTE32KField, public LBroadcaster {
 public:
  explicit LAMEEditText(LStream* stream);
  LAMEEditText(const SPaneInfo& pane, const std::string& text, int16_t traitsID, int16_t maxChars, bool hasBox,
               bool wordWrap, TE32KKeyFilter filter, LCommander* super);
  void UserChangedText() override;
  void SetColors(const RGBColor& text, const RGBColor& background) {
    foreColor_ = text;
    backColor_ = background;
  }
  void ApplyForeAndBackColors() const;

 protected:
  void DrawSelf() override;

 private:
  RGBColor foreColor_{0, 0, 0};
  RGBColor backColor_{0xFFFF, 0xFFFF, 0xFFFF};
};

// The text view with a broadcaster and an edit control's line calls.
class LCustomTE32KView : public CTE32KView, public LBroadcaster {
 public:
  explicit LCustomTE32KView(LStream* stream) : CTE32KView(stream) {}
  LCustomTE32KView(const SPaneInfo& pane, const SViewInfo& view, uint16_t attributes, int16_t traitsID,
                   LCommander* super)
      : CTE32KView(pane, view, attributes, traitsID, super) {}

  void SetChangeMessage(MessageT message) { changeMessage_ = message; }
  void SetClickMessage(MessageT message) { clickMessage_ = message; }
  void UserChangedText() override;

  virtual void GetSel(int32_t& start, int32_t& end) const;
  // The selection drawn in the record's own state (active or not).
  virtual void SetSel(int32_t start, int32_t end);
  virtual int32_t GetLineCount() const;
  virtual int32_t LineFromChar(int32_t offset) const;
  virtual int32_t LineIndex(int32_t line) const;
  virtual int32_t LineLength(int32_t offset) const;
  virtual void ReplaceSel(const char* bytes, int32_t count);
  // At most size - 1 bytes (never part of a character), 0-terminated.
  virtual int32_t GetLine(int32_t line, char* buffer, int32_t size) const;
  virtual int32_t GetText(char* buffer, int32_t size) const;
  using CTE32KView::GetText;
  void SetTextTraits(const TextTraitsRecord& traits);

 protected:
  void ClickSelf(const SMouseDownEvent& event) override;

 private:
  MessageT changeMessage_ = 0;
  MessageT clickMessage_ = 0;
};

// Copies at most size - 1 bytes of text that end on a character boundary,
// and the terminating zero; answers the bytes copied.
int32_t CopyWholeCharacters(const std::string& text, char* buffer, int32_t size);
