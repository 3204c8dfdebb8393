// Pop-up buttons of the dialogs: LFontPopup ('popF'), a menu of the
// installed font families whose value is a font family number; and
// CPopupButton ('CppB'), a pull-down button that reports each chosen item
// and always shows its own title.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kit/controls.h"

// Flags of LFontPopup::FillMenu.
enum : uint32_t {
  kFontPopupRomanOnly = 1,
  kFontPopupMonospacedOnly = 2,
  kFontPopupItemsInOwnFont = 0x80000000u,
};

class LFontPopup : public LPopupButton {
 public:
  // The pop-up button's fields; an empty menu when the menu ID names none.
  explicit LFontPopup(LStream* stream);

  // The family number of the current item's text.
  int32_t GetValue() const override;
  // Outside the menu's tracking the value is a family number, shown by
  // its name; while the menu tracks it is an item number.
  void SetValue(int32_t value) override;
  std::string GetDescriptorText() const;
  // The first item whose text equals the name becomes current; nothing
  // changes when none does.
  void SetDescriptorText(const std::string& name);
  // Appends one item per installed family, in the list's order, skipping
  // a family whose font FreeType refuses or that the flags leave out.
  void FillMenu(uint32_t flags);

  uint8_t tracking = 0;

 protected:
  void ClickSelf(const SMouseDownEvent& event) override;
};

// Whether a font file's face counts as monospaced: its 'OS/2' PANOSE
// proportion is 9, else its 'post' table says fixed pitch. False when
// FreeType refuses the file; `readable` tells which.
bool FontFileIsMonospaced(const std::string& path, int32_t faceIndex, bool* readable = nullptr);
// The family number of a family name: the program's own number of a listed
// name, else one given to the installed family on first use (0 when no
// installed family has the name).
int16_t FamilyNumberOfName(const std::string& name);
std::string FamilyNameOfNumber(int16_t number);

class CPopupButton : public LPopupButton {
 public:
  explicit CPopupButton(LStream* stream);
  // Stored as the kit value only: the face keeps the title.
  void SetValue(int32_t value) override { value_ = value; }
  std::string GetText() const override { return text_; }

 protected:
  void ClickSelf(const SMouseDownEvent& event) override;
};
