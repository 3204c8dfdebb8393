// The main frame's message boxes over the program's message dialog.
#include "app/dialogs/frame_messages.h"

#include "app/dialogs/app_dialogs_state.h"
#include "controls/panels/msg_dlg.h"
#include "platform/bundle.h"

// The key is passed twice because the second one is the fallback text.
std::string FrameText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

std::string FrameFormat(const char* key, const std::string& argument) {
  std::string text = FrameText(key);
  // Only the first "%s" is replaced, and the inserted argument is not scanned again; a text
  // without "%s" comes back unchanged.
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

int FrameMessage(AFXHost* parent, const std::string& message, const std::string& question, const char* firstKey,
                 const char* secondKey) {
  // The observer hears of the box before DoModal blocks.
  if (auto shown = TheAppDialogsState().messageShown) shown(message, question);
  CMsgDlg box(parent, 27361);
  box.headline = message.c_str();
  box.message = question.c_str();
  box.okCaption = FrameText(firstKey).c_str();
  // A null key must not reach FrameText.
  if (secondKey)
    box.cancelCaption = FrameText(secondKey).c_str();
  else
    box.showCancel = 0;
  return box.DoModal();
}
