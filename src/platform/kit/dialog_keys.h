// The keys of the program's own dialogs: Return and Enter press the action
// button, Escape the Cancel button (each only while it is enabled).
#pragma once

#include "platform/kit/l_attachment.h"

class LControl;

class LDialogKeys : public LAttachment {
 public:
  LDialogKeys(LControl* action, LControl* cancel);
  bool Execute(MessageT message, void* ioParam) override;

 protected:
  void ExecuteSelf(MessageT message, void* ioParam) override;

 private:
  LControl* action_;
  LControl* cancel_;
};
