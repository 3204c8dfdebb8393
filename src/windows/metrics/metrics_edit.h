// CMetricsEdit: the one-line field the glyph line lays over a cell of its
// value table, so that a left or right sidebearing, an advance width or a
// kerning value (or a small arithmetic expression, or "=name" for another
// glyph's value) can be typed for the current item. Return or Enter hands
// the value to the metrics window, Escape puts the start value back and
// changes nothing, Up and Down commit and walk the rows, Command with Left
// or Right steps the number and commits it, Tab commits and moves to the
// next (Shift: previous) item. The view owns the field and reopens it.
#pragma once

#include <cstdint>
#include <string>

#include "controls/text/te32k_field.h"

class WPREVIEW;

// Reads a typed value: an expression is worked out first; false when the
// text holds no number.
bool ReadTypedNumber(const std::string& text, int32_t* value);

// True for the commands a field being typed in keeps away from the window's
// own key handling (the window's messages, pre-translation, focus).
bool IsWindowKeyCommand(CommandT command);

class CMetricsEdit : public CTE32KField {
 public:
  CMetricsEdit(const SPaneInfo& pane, WPREVIEW* view, LCommander* super);
  ~CMetricsEdit() override;

  // The number last read from the text, the value shown when the field
  // was opened, and the text last read (an expression replaced by its
  // result).
  int32_t value = 0;
  int32_t startValue = 0;
  std::string editText;

  // Reads the text into editText and value; answers value.
  int32_t ReadValue();
  // Hides the field and gives the keyboard back to the view, without
  // committing.
  void EndEdit();
  // Return and Enter: hides the field and lets the window apply the value.
  void Commit();
  // Escape: the start value back, nothing committed.
  void Cancel();
  // A constant type code of the editor.
  int32_t EditKind() const { return 7; }
  // The view is going away: the field tells it nothing more.
  void ViewGone() { view_ = nullptr; }

  bool HandleKeyPress(const EventRecord& event) override;
  bool HandleTextInput(const std::string& utf8) override;
  bool ObeyCommand(CommandT command, void* ioParam) override;

 protected:
  void DontBeTarget() override;

 private:
  WPREVIEW* view_;
  // Set while the field hides itself: the loss of the focus that hiding
  // brings is no second commit.
  bool ending_ = false;
};
