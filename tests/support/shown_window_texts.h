// Records, while it lives, the text in pane 1 of each kit window that
// shows with one there: the question or message of a small modal window
// (the file dialogs' replace question, their message about a typed path).
#pragma once

#include <string>
#include <vector>

#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/kit/l_window.h"

struct ShownWindowTexts {
  std::vector<std::string> texts;
  EventHandlerRef handler = nullptr;

  ShownWindowTexts() {
    EventTypeSpec shown{kEventClassWindow, kEventWindowShown};
    InstallApplicationEventHandler(Note, 1, &shown, this, &handler);
  }
  ~ShownWindowTexts() { RemoveEventHandler(handler); }
  ShownWindowTexts(const ShownWindowTexts&) = delete;
  ShownWindowTexts& operator=(const ShownWindowTexts&) = delete;

 private:
  static OSStatus Note(EventHandlerCallRef, EventRef e, void* data) {
    WindowRef window = nullptr;
    GetEventParameter(e, kEventParamDirectObject, typeWindowRef, nullptr, sizeof window, nullptr, &window);
    LWindow* w = LWindow::FetchWindowObject(window);
    if (w && w->FindPaneByID(1) && !w->FindPaneByID(1)->GetText().empty())
      static_cast<ShownWindowTexts*>(data)->texts.push_back(w->FindPaneByID(1)->GetText());
    return eventNotHandledErr;
  }
};
