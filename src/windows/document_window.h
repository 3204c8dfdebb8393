// What the font, glyph and metrics windows share as document windows of
// one open font: their making, their command messages, and the messages
// about the window and its font that each answers alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/frame_objects.h"
#include "framework/window_messages.h"
#include "framework/windows.h"

// The window's own parts that the shared messages use.
struct DocumentWindowParts {
  // The window's font in the open-font list (-1: none); closing an earlier
  // font moves it down.
  int32_t& fontIndex;
  // The child that takes the focus while it shows (null: none).
  AFXHost* view;
  // The answer to kMsgQueryWindowKind.
  LRESULT kind;
};

// The shared code, as one friend of each window: it calls the window's
// CreateChildren, RecalcLayout, GetFont, SetFontIndex and OnFontClosed,
// and its OnCommandMessage and CommandEnabled.
class DocumentWindow {
 public:
  // Makes a document window of the main frame, then its children: null
  // (the window gone again) when either could not be made. Opened beside
  // a zoomed document window (kZoomedWindowStyle), it fills the work area
  // too.
  template <class Window>
  static Window* Make(FMAIN* frame, const char* caption, uint32_t style) {
    auto* window = new Window(frame);
    if (!Open(window, frame, caption) || !window->CreateChildren()) {
      window->DestroyWindow();
      return nullptr;
    }
    if (style & kZoomedWindowStyle) window->SetZoomed(true);
    return window;
  }

  // The messages every document window answers alike: its commands and
  // their states (those it does not know go on to the window's base), a
  // size change, the focus, its kind, its font's index or FONT*, a new
  // font index, and a font closing (its own: OnFontClosed; an earlier one:
  // the index moves down). Nothing for the window's own messages.
  template <class Window>
  static std::optional<LRESULT> Answer(Window* window, const DocumentWindowParts& parts, uint32_t message,
                                       WPARAM wParam, LPARAM lParam) {
    if (IsCommandMessage(message)) {
      if (RunOrAnswerCommand(window, message, lParam)) return 1;
      return window->AFXMDIWindow::WindowProc(message, wParam, lParam);
    }
    switch (message) {
      case WM_SIZE: {
        const LRESULT r = window->AFXMDIWindow::WindowProc(message, wParam, lParam);
        window->RecalcLayout();
        return r;
      }
      case WM_SETFOCUS:
        FocusView(parts.view);
        return window->AFXMDIWindow::WindowProc(message, wParam, lParam);
      case kMsgQueryWindowKind:
        return parts.kind;
      case kMsgQueryFontIndex:
        return wParam == 0 ? LRESULT(parts.fontIndex) : reinterpret_cast<LRESULT>(window->GetFont());
      case kMsgSetFontIndex:
        window->SetFontIndex(int32_t(wParam));
        return 1;
      case kMsgCloseFont:
        if (int32_t(wParam) == -1 || int32_t(wParam) == parts.fontIndex) {
          window->OnFontClosed();
          return 1;
        }
        if (int32_t(wParam) < parts.fontIndex) --parts.fontIndex;
        return 0;
      default:
        return std::nullopt;
    }
  }

  // A document window's command and command-state messages, through its
  // OnCommandMessage and CommandEnabled: true when the window ran or
  // answered the message; false for other messages and for commands it
  // does not know, which go on to the window's base.
  template <class Window>
  static bool RunOrAnswerCommand(Window* window, uint32_t message, LPARAM lParam) {
    if ((message & 0xF0000000u) == kMsgCommand) return window->OnCommandMessage(message & 0xFFFFu) != 0;
    if ((message & 0xF0000000u) != kMsgCommandState) return false;
    bool known = false;
    int check = -1;
    const bool enabled = window->CommandEnabled(message & 0xFFFFu, &known, &check);
    if (known) AnswerCommandState(reinterpret_cast<CCmdUI*>(lParam), enabled, check);
    return known;
  }

  static bool IsCommandMessage(uint32_t message) {
    return (message & 0xF0000000u) == kMsgCommand || (message & 0xF0000000u) == kMsgCommandState;
  }

  // The view takes the focus while it shows.
  static void FocusView(AFXHost* view);

  // A document window's title keeps 254 bytes and never a cut character.
  static std::string CutTitle(std::string title);

 private:
  // The document window of the main frame, at its saved or cascaded place.
  static bool Open(AFXMDIWindow* window, FMAIN* frame, const char* caption);
};
