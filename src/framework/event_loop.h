// The program's event loop and the event plumbing around it: the private
// 'KWIN' start event that moves the system's application loop into the
// program's own loop, the idle step, the key routine that offers keys to the
// capture host, the key target's pretranslation and the shortcuts, the
// synthetic key codes of modifier changes (55 Command, 58 Option, 56 Shift),
// and the tracking of the mouse leaving a pane.
#pragma once

#include <cstdint>

#include "framework/afx_host.h"
#include "framework/shortcuts.h"
#include "platform/kit/l_attachment.h"

inline constexpr EventClass kEventClassStart = FourCC("KWIN");
inline constexpr EventKind kEventStart = FourCC("KWIN");

// Runs the loop until the quit flag is set (under the test clock also until
// nothing more can come).
OSStatus RunEventLoop();
// One idle pass of the kit's idle tasks when the idle-pending flag asks.
void IdleStep();
// The commander that receives keys: the capture host's, else the kit's target.
LCommander* GetKeyTarget();
bool HandleKey(EventRef event, uint8_t character, uint16_t keyCode, uint32_t modifiers, bool isDown, bool isRepeat,
               bool synthetic);
// The key event being routed now (null outside the key routine).
EventRef AfxCurrentKeyEvent();
uint8_t GetLastKeyChar();
// Runs the command of a key-down record found in a shortcut table; 1 when a
// command ran and its state query did not fall through to the defaults.
int TranslateShortcutInContext(const SShortcutDef* table, int32_t rowCount, MSG_RECORD* record);
// Asks the key target for a command's state and runs it when enabled; true
// when it was found enabled by someone below the application's defaults.
bool RunShortcutCommand(CommandT command);
// 0 when the current key is one of the kit's edit commands (11 to 16, 28).
int IsNotEditCommandKey();

bool AfxFellThrough();
void AfxSetFellThrough(bool flag);
void AfxSetShortcutSuppress(bool flag);
bool AfxShortcutSuppressed();

// The application's Carbon handlers.
OSStatus RawKeyHandler(EventHandlerCallRef call, EventRef event, void* data);
OSStatus CommandSpaceKeyHook(EventHandlerCallRef call, EventRef event, void* data);
OSStatus ModifiersChangedHandler(EventHandlerCallRef call, EventRef event, void* data);
OSStatus MenuEnablingHandler(EventHandlerCallRef call, EventRef event, void* data);
OSStatus ApplicationActivatedHandler(EventHandlerCallRef call, EventRef event, void* data);
OSStatus MouseMovedHandler(EventHandlerCallRef call, EventRef event, void* data);

// Mouse-leave tracking: without a callback the pane's own MouseLeave runs on
// every move outside it; a callback that answers true ends the tracking.
using MouseLeaveCallback = bool (*)(void* data);
void TrackMouseLeave(LPane* pane, MouseLeaveCallback callback, void* data);
void StopTrackingMouseLeave(LPane* pane);
void CheckMouseLeave(Point global);
int32_t MouseLeaveRecordCount();

// Back to the state at start (tests).
void ResetEventLoopState();
