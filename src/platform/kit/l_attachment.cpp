// Attachments and their hosts.
#include "platform/kit/l_attachment.h"

#include <algorithm>

// Runs an object's attachments ahead of its own handling and combines their answers into one
// go-ahead. Host and attachment point at each other, so whichever goes first unhooks itself from
// the other.
LAttachment::~LAttachment() {
  if (owner_) owner_->RemoveAttachment(this);
}

bool LAttachment::Execute(MessageT message, void* ioParam) {
  if (message_ != msg_AnyMessage && message_ != message) return true;
  ExecuteSelf(message, ioParam);
  return executeHost_;
}

LAttachable::~LAttachable() { RemoveAllAttachments(); }

void LAttachable::AddAttachment(LAttachment* attachment, LAttachment* before, bool owns) {
  if (!attachment) return;
  if (attachment->owner_) attachment->owner_->RemoveAttachment(attachment);
  // A `before` that is not in the list gives end(), so the newcomer goes last.
  auto at = std::find(attachments_.begin(), attachments_.end(), before);
  attachments_.insert(before ? at : attachments_.end(), attachment);
  attachment->owner_ = this;
  attachment->owned_ = owns;
}

void LAttachable::RemoveAttachment(LAttachment* attachment) {
  auto it = std::find(attachments_.begin(), attachments_.end(), attachment);
  if (it == attachments_.end()) return;
  attachments_.erase(it);
  attachment->owner_ = nullptr;
}

void LAttachable::RemoveAllAttachments() {
  // Owned attachments are deleted last first; their destructors may look at
  // the host, which still stands.
  while (!attachments_.empty()) {
    LAttachment* a = attachments_.back();
    // Unhooked first, so that the attachment's destructor does not call RemoveAttachment.
    attachments_.pop_back();
    a->owner_ = nullptr;
    if (a->owned_) delete a;
  }
}

bool LAttachable::ExecuteAttachments(MessageT message, void* ioParam) {
  bool executeHost = true;
  // Walks a copy, since an attachment may add or remove others; one added now waits for the next
  // message. Execute stands left of the &&, so a false answer does not keep later ones from
  // running.
  std::vector<LAttachment*> list = attachments_;
  for (LAttachment* a : list)
    if (std::find(attachments_.begin(), attachments_.end(), a) != attachments_.end())
      executeHost = a->Execute(message, ioParam) && executeHost;
  return executeHost;
}
