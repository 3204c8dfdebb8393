// CCaretMixIn: a blinking text caret that a window draws itself by
// inverting a small rectangle of its pane. A second base of the windows
// that show a caret; the owner drives the blinking from its own periodic
// timer (Blink) and redraws the caret after every paint (RedrawCaret),
// since a paint overwrites the inverted pixels. Every draw is an inversion:
// `shown` records whether the caret is on the screen, so that it is
// inverted an even number of times between two paints.
#pragma once

#include <cstdint>

#include "platform/mac_types.h"

class AFXHost;

class CCaretMixIn {
 public:
  explicit CCaretMixIn(AFXHost* owner) : owner(owner) {}
  virtual ~CCaretMixIn() {}
  CCaretMixIn(const CCaretMixIn&) = delete;
  CCaretMixIn& operator=(const CCaretMixIn&) = delete;

  // Makes the caret exist (switched off); an existing caret keeps its size
  // and state.
  void StartCaret(int16_t width, int16_t height);
  // The caret no longer exists; nothing is erased (the next paint does).
  void StopCaret();
  // Inverts the caret's rectangle at its position in the owner's pane.
  void InvertCaret();
  // After a paint: draws the caret again when it was on the screen.
  void RedrawCaret();
  // From the owner's timer: toggles the caret when its blink is due.
  void Blink();
  // Switches the caret off, erasing it when it is on the screen.
  void HideCaret();
  // Switches the caret on and draws it at once.
  void ShowCaretNow();
  // Moves the caret (owner's local coordinates); a visible caret is
  // erased at the old place and drawn at the new one.
  void SetCaretPos(Point where);

  AFXHost* owner;
  Rect caretRect{0, 0, 0, 0};  // top 0, left 0, bottom the height, right the width
  Point position{0, 0};
  uint8_t shown = 0;
  uint8_t visible = 0;
  uint8_t active = 0;
  uint32_t nextBlink = 0;  // ticks (1/60 s)
};
