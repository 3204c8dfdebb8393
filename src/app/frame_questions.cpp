// The main frame's answers to the open and generate procedures: the
// open-font list's notifier (its notifications reach the main frame) and
// the dialogs behind the procedures' questions.
#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/fontlist/open_questions.h"

namespace {

intptr_t NotifyMainFrame(uint32_t message, intptr_t wParam, intptr_t lParam) {
  FMAIN* frame = AfxGetMainFrame();
  return frame ? frame->SendMessage(message, WPARAM(wParam), LPARAM(lParam)) : 0;
}

}  // namespace

void FMAIN::InstallOpenQuestions() { TheFontList().notifier = NotifyMainFrame; }

void FMAIN::RemoveOpenQuestions() {
  if (TheFontList().notifier == NotifyMainFrame) TheFontList().notifier = nullptr;
}
