// The Process Manager and Notification Manager stand-ins: this program's
// own process serial number, which process is frontmost, bringing the
// program forward, and notification requests that ask the user to come
// back to it. There are no other Mac processes here: "another process is
// frontmost" means that the program's window lost the desktop's focus, as
// the display back end reports, and bringing the program forward or
// posting a notification is passed to the hook that the back end sets
// (raising or flashing its window). Without a hook only the state changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/mac_types.h"

struct ProcessSerialNumber {
  uint32_t highLongOfPSN = 0;
  uint32_t lowLongOfPSN = 0;
};
inline constexpr uint32_t kCurrentProcess = 2;
inline constexpr OSErr procNotFound = -600;

OSErr GetCurrentProcess(ProcessSerialNumber* psn);
// The program's own process, or a serial number standing for "another
// application" while the program is not in front.
OSErr GetFrontProcess(ProcessSerialNumber* psn);
OSErr SameProcess(const ProcessSerialNumber* a, const ProcessSerialNumber* b, Boolean* result);
// Only the program's own process can be brought forward (procNotFound for
// another); it becomes frontmost and the raise hook runs.
OSErr SetFrontProcess(const ProcessSerialNumber* psn);
// Whether another application has the desktop's focus (the display back
// end tells; tests set it).
void SetOtherProcessFrontmost(bool other);
bool IsOtherProcessFrontmost();
// Runs when SetFrontProcess brings the program forward.
void SetFrontProcessHook(std::function<void()> raise);
// How often SetFrontProcess brought the program forward (tests).
int32_t FrontProcessRequests();

// A notification request: the mark in the application menu, an optional
// sound and an alert text. The stand-in keeps installed requests in a list
// and tells the attention hook when one is installed (the back end flashes
// its window); the text is shown by nobody else.
struct NMRec;
using NMProcPtr = void (*)(NMRec* request);
struct NMRec {
  int16_t qType = 8;  // nmType
  int16_t nmMark = 0;
  void* nmIcon = nullptr;
  void* nmSound = nullptr;               // (Handle)-1: the default sound
  const unsigned char* nmStr = nullptr;  // Pascal string, null for no alert
  NMProcPtr nmResp = nullptr;
  intptr_t nmRefCon = 0;
};
inline constexpr int16_t nmType = 8;
inline constexpr OSErr nmTypErr = -299;

OSErr NMInstall(NMRec* request);
OSErr NMRemove(NMRec* request);
// Runs with the alert text when a request is installed, and with an empty
// text when the last one goes.
void SetNotificationHook(std::function<void(const std::string& text)> attention);
// Requests installed now, and the alert text of the newest (tests).
int32_t InstalledNotificationCount();
std::string LastNotificationText();

// Back to the state at start (tests).
void ResetProcessManager();
