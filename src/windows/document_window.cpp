/*
 * Holds the parts of the shared document-window code that do not depend on the window's class and
 * so need no template.
 */
#include "windows/document_window.h"

#include "app/fmain.h"
#include "platform/text_encoding.h"

void DocumentWindow::FocusView(AFXHost* view) {
  if (view && view->IsWindowVisible()) view->SetFocus();
}

std::string DocumentWindow::CutTitle(std::string title) {
  // The prefix serves to find the length; a title of 254 bytes or fewer stays whole.
  title.resize(vx::Utf8Prefix(title, 254).size());
  return title;
}

bool DocumentWindow::Open(AFXMDIWindow* window, FMAIN* frame, const char* caption) {
  return window->CreateMDI(caption, 0x10000000u, rectDefault, frame, kDocumentWindowID) != 0;
}
