// Attachments add behaviour to an object (a pane, a commander) for one
// message or all: the object runs its attachments before its own handling,
// and any attachment can stop that handling.
#pragma once

#include <memory>
#include <vector>

#include "platform/kit/kit_types.h"

class LAttachable;

class LAttachment {
 public:
  explicit LAttachment(MessageT message = msg_AnyMessage, bool executeHost = true)
      : message_(message), executeHost_(executeHost) {}
  virtual ~LAttachment();

  // Runs ExecuteSelf for the attachment's message; answers whether the
  // host should go on with its own handling.
  virtual bool Execute(MessageT message, void* ioParam);
  MessageT GetMessage() const { return message_; }
  void SetMessage(MessageT message) { message_ = message; }
  bool GetExecuteHost() const { return executeHost_; }
  void SetExecuteHost(bool execute) { executeHost_ = execute; }
  LAttachable* GetOwnerHost() const { return owner_; }

 protected:
  virtual void ExecuteSelf(MessageT message, void* ioParam) = 0;

 private:
  friend class LAttachable;
  MessageT message_;
  bool executeHost_;
  LAttachable* owner_ = nullptr;
  bool owned_ = false;
};

class LAttachable {
 public:
  LAttachable() = default;
  LAttachable(const LAttachable&) = delete;
  LAttachable& operator=(const LAttachable&) = delete;
  virtual ~LAttachable();

  // Added last (or before another); an owned attachment dies with its host.
  void AddAttachment(LAttachment* attachment, LAttachment* before = nullptr, bool owns = true);
  // Takes the attachment away without deleting it.
  void RemoveAttachment(LAttachment* attachment);
  void RemoveAllAttachments();
  // Runs the attachments in order; false when one says the host should not
  // handle the message.
  bool ExecuteAttachments(MessageT message, void* ioParam);
  const std::vector<LAttachment*>& GetAttachments() const { return attachments_; }

 private:
  std::vector<LAttachment*> attachments_;
};
