// Cursors: the 16 by 16 black-and-white cursors of 'CURS' resources, the
// black-and-white part of colour 'crsr' resources, and the theme's cursors
// (the arrow, I-beam, watch, hands...) drawn from data/cursors. The cursor
// set last is shown by the window manager's screen back end; hiding counts
// as on the Mac (each HideCursor needs its ShowCursor), and an obscured
// cursor shows again when the mouse moves.
#pragma once

#include "platform/display/backend.h"
#include "platform/resources.h"

using Bits16 = UInt16[16];
struct Cursor {
  Bits16 data;  // black where set (inverted where the mask is clear)
  Bits16 mask;  // drawn where set
  Point hotSpot;
};
using CursPtr = Cursor*;
using CursHandle = Cursor**;

// A colour cursor as our stand-in keeps it: the black-and-white cursor that
// every 'crsr' carries (its colour pixel map is not shown).
struct CCrsr {
  Cursor bw;
};
using CCrsrPtr = CCrsr*;
using CCrsrHandle = CCrsr**;

using ThemeCursor = UInt32;
enum : ThemeCursor {
  kThemeArrowCursor = 0,
  kThemeCopyArrowCursor = 1,
  kThemeAliasArrowCursor = 2,
  kThemeContextualMenuArrowCursor = 3,
  kThemeIBeamCursor = 4,
  kThemeCrossCursor = 5,
  kThemePlusCursor = 6,
  kThemeWatchCursor = 7,
  kThemeClosedHandCursor = 8,
  kThemeOpenHandCursor = 9,
  kThemePointingHandCursor = 10,
  kThemeCountingUpHandCursor = 11,
  kThemeCountingDownHandCursor = 12,
  kThemeCountingUpAndDownHandCursor = 13,
  kThemeSpinningCursor = 14,
  kThemeResizeLeftCursor = 15,
  kThemeResizeRightCursor = 16,
  kThemeResizeLeftRightCursor = 17,
  kThemeNotAllowedCursor = 18,
  kThemeResizeUpCursor = 19,
  kThemeResizeDownCursor = 20,
  kThemeResizeUpDownCursor = 21,
  kThemePoofCursor = 22,
};
enum : OSStatus { themeBadCursorIndexErr = -30565 };

// The 'CURS' resource of the chain, as a handle the Resource Manager owns;
// null when there is none or it is shorter than a cursor.
CursHandle GetCursor(int16_t id);
// Shows a cursor (the arrow for none).
void SetCursor(const Cursor* cursor);
inline void MacSetCursor(const Cursor* cursor) { SetCursor(cursor); }
// The arrow, shown.
void InitCursor();
// The 'crsr' resource's cursor, a new handle that DisposeCCursor frees.
CCrsrHandle GetCCursor(int16_t id);
void SetCCursor(CCrsrHandle cursor);
void DisposeCCursor(CCrsrHandle cursor);

OSStatus SetThemeCursor(ThemeCursor cursor);
// The animated ones (watch, spinning, counting hands) show their one frame.
OSStatus SetAnimatedThemeCursor(ThemeCursor cursor, UInt32 animationStep);

void HideCursor();
void ShowCursor();
// Hides the cursor until the mouse next moves.
void ObscureCursor();

// What is shown, for tests and the screen: the theme cursor set last (or
// -1 after a resource cursor) and the image given to the back end.
int32_t CurrentThemeCursor();
const vx::display::CursorImage& CurrentCursorImage();
bool IsCursorVisible();
// The image of a black-and-white cursor.
vx::display::CursorImage CursorImageOf(const Cursor& cursor);
// Back to the arrow, shown, with the theme images forgotten.
void ResetCursors();
