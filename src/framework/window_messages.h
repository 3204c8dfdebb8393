// The program's window messages, the codes 0x900xxxxx that its windows,
// panels, tools and the main frame send each other: the enum made from the
// one list of them (window_messages.def, which says what each carries), and
// typed senders to the main window for the busiest ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "framework/afx_host.h"

class FONT;

enum WindowMessage : uint32_t {
#define VX_WINDOW_MESSAGE(name, code, wParam, lParam, what) name = code,
#include "framework/window_messages.def"
#undef VX_WINDOW_MESSAGE
};

// The class bits of every code of the list.
inline constexpr uint32_t kWindowMessageClass = 0x90000000u;

namespace window_messages_detail {

inline constexpr uint32_t kCodes[] = {
#define VX_WINDOW_MESSAGE(name, code, wParam, lParam, what) code,
#include "framework/window_messages.def"
#undef VX_WINDOW_MESSAGE
};

// Every row has a code of its own, of the program's class.
consteval bool CodesAreDistinct() {
  for (size_t i = 0; i < std::size(kCodes); ++i) {
    if ((kCodes[i] & 0xF0000000u) != kWindowMessageClass) return false;
    for (size_t j = 0; j < i; ++j)
      if (kCodes[i] == kCodes[j]) return false;
  }
  return true;
}
static_assert(CodesAreDistinct(), "window_messages.def: two rows share a code, or a code is outside 0x9xxxxxxx");

}  // namespace window_messages_detail

// Sends or posts a message (one of the list's or a framework message) to
// the main window; without one nothing happens (and SendToMainWindow
// answers 0).
inline LRESULT SendToMainWindow(uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0) {
  AFXHost* main = AfxGetMainWnd();
  return main ? main->SendMessage(message, wParam, lParam) : 0;
}
inline void PostToMainWindow(uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0) {
  if (AFXHost* main = AfxGetMainWnd()) main->PostMessage(message, wParam, lParam);
}

// A glyph was edited by `editor` (a canvas or another window, null for
// none), and the same while a drag still changes it. The editor travels as
// its own pointer: receivers compare it with theirs.
inline void NotifyGlyphEdited(int32_t glyphIndex, const void* editor) {
  SendToMainWindow(kMsgGlyphEdited, WPARAM(glyphIndex), reinterpret_cast<LPARAM>(editor));
}
inline void NotifyGlyphChanging(int32_t glyphIndex, const void* editor) {
  SendToMainWindow(kMsgGlyphChanging, WPARAM(glyphIndex), reinterpret_cast<LPARAM>(editor));
}
// Glyph `glyphIndex` (-1: every glyph) of `font` changed.
inline void NotifyFontGlyphChanged(int32_t glyphIndex, const FONT* font) {
  SendToMainWindow(kMsgFontGlyphChanged, WPARAM(glyphIndex), reinterpret_cast<LPARAM>(font));
}
// The font of index `fontIndex` (-1: the current one) changed in the ways
// of `flags`.
inline void NotifyFontChanged(int32_t fontIndex, intptr_t flags) {
  SendToMainWindow(kMsgFontChanged, WPARAM(fontIndex), LPARAM(flags));
}
// The status bar shows the string of `key`, or `text` as it is.
inline void ShowStatusKey(const char* key) { SendToMainWindow(kMsgStatusText, reinterpret_cast<WPARAM>(key), 0); }
inline void ShowStatusText(const char* text) { SendToMainWindow(kMsgStatusText, 0, reinterpret_cast<LPARAM>(text)); }
// The element `kind` (its index or object in `value`) became current: the
// Properties panel shows its page.
inline LRESULT UpdateProperties(int32_t kind, intptr_t value) {
  return SendToMainWindow(kMsgUpdateProperties, WPARAM(kind), LPARAM(value));
}
// A panel command, a setting and a question of the main frame.
inline LRESULT SendPanelCommand(int32_t command, intptr_t argument) {
  return SendToMainWindow(kMsgPanelCommand, WPARAM(command), LPARAM(argument));
}
inline void SendFrameSetting(int32_t setting, intptr_t value) {
  SendToMainWindow(kMsgFrameSetting, WPARAM(setting), LPARAM(value));
}
inline LRESULT AskMainFrame(int32_t question, intptr_t argument) {
  return SendToMainWindow(kMsgFrameQuery, WPARAM(question), LPARAM(argument));
}
