// The window half of the Windows-style services: key and mouse state, the
// cursor, screen and window geometry, deferred placement of panes, the
// frame of a pane, and opening URLs and documents. Only http, https and
// mailto URLs and existing files are opened, by the desktop's opener run
// with an argument vector; other schemes are refused.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"

class LPane;

// Keyboard and mouse.
int16_t GetAsyncKeyState(int32_t key);
uint8_t KeyCodeToChar(uint16_t keyCode, uint32_t modifiers);
bool IsCommandKeyDown(const uint32_t* modifiers = nullptr);
bool IsShiftKeyDown(const uint32_t* modifiers = nullptr);
bool IsOptionDown(const uint32_t* modifiers = nullptr);
bool IsControlDown(const uint32_t* modifiers = nullptr);
uint32_t GetModifiers(const uint32_t* modifiers = nullptr);
int GetEventModifiers(const EventRecord* event, uint32_t* out);
// 1 while the framework tracks the mouse (state 2); see the services' rules.
int IsMouseTracking(bool checkButtons);
void AfxSetMouseTrackingState(int32_t state, uint32_t mouseWord);
void GetCursorPos(Point* out);
// 0 the arrow; else the 'CURS' resource, else the colour 'crsr', else the arrow.
void SetAppCursor(int16_t id);

// Screens and windows.
int32_t GetSystemMetrics(int32_t index);
uint32_t GetDialogBaseUnits();
void GetDesktopBounds(Rect* out);
Rect GetScreenBoundsAt(Point p);
void KeepRectOnScreen(Rect* rect, int16_t margin);
void PlaceRectNearMouse(Rect* rect);
void PlaceRectNearPoint(Rect* rect, Point mouse);
void GetAvailableBounds(WindowRef window, const Rect* rect, Rect* out);
Rect GetWindowStructureBounds(WindowRef window);
void GetWindowBounds2(WindowRef window, Rect* structure, Rect* content);
// Content less structure on each side: left, top (the title bar), right, bottom.
Rect GetWindowFrameInsets(WindowRef window);
void SubtractRectFromRegion(RgnHandle region, const Rect& rect);
void AddRectToRegion(RgnHandle region, const Rect& rect);
bool HasSeveralDocumentWindows();

// Deferred placement: panes are moved and sized without drawing, then all
// finish and redraw together.
struct DeferredPlacement {
  std::vector<LPane*> panes;
};
DeferredPlacement* BeginDeferWindowPos();
DeferredPlacement* DeferWindowPos(DeferredPlacement* list, LPane* pane, LPane* insertAfter, int32_t x, int32_t y,
                                  int32_t width, int32_t height, uint32_t flags);
void EndDeferWindowPos(DeferredPlacement* list);

// A theme list-box frame around the rectangle inset by 1 (active when the
// pane is active and enabled), or a grey frame without a pane.
void DrawPaneFrame(LPane* pane, const Rect& rect);

// URLs and documents: 0 when handed to the opener, -50 for a text refused,
// else the opener's failure.
int32_t OpenURLOrFile(const char* text);
int32_t OpenURL(const char* text);
// Replaces the opener (tests); null restores xdg-open.
void SetURLOpener(std::function<int(const std::vector<std::string>& argv)> opener);
