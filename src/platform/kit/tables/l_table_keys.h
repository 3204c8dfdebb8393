// Keys for tables and scrolling views, as attachments on the commander that
// gets the keys (a table that is also a commander): LKeyScrollAttachment
// makes Page Up, Page Down, Home and End scroll its view; LTableKeySelector
// moves a table's selection with the arrow keys (Shift extends where the
// table takes several cells) and keeps the new cell in sight;
// LOutlineKeySelector gives Left and Right to an outline table, where they
// collapse and expand the selected item.
#pragma once

#include "platform/kit/l_attachment.h"
#include "platform/kit/tables/l_table_view.h"

struct EventRecord;
class LOutlineTable;
class LView;

// Character codes of the keys the attachments take.
enum : char {
  kHomeCharCode = 0x01,
  kEndCharCode = 0x04,
  kPageUpCharCode = 0x0B,
  kPageDownCharCode = 0x0C,
  kLeftArrowCharCode = 0x1C,
  kRightArrowCharCode = 0x1D,
  kUpArrowCharCode = 0x1E,
  kDownArrowCharCode = 0x1F,
};

// Base of the key attachments: a key it takes is not handled by the host.
class LKeyAttachment : public LAttachment {
 public:
  LKeyAttachment() : LAttachment(msg_AnyMessage, true) {}
  bool Execute(MessageT message, void* ioParam) override;

 protected:
  void ExecuteSelf(MessageT message, void* ioParam) override;
  // True when the key was taken.
  virtual bool TakeKey(const EventRecord& event) = 0;
};

class LKeyScrollAttachment : public LKeyAttachment {
 public:
  explicit LKeyScrollAttachment(LView* view) : view_(view) {}

 protected:
  bool TakeKey(const EventRecord& event) override;

 private:
  LView* view_;
};

class LTableKeySelector : public LKeyAttachment {
 public:
  // The message is the one the caller registers it for; any key press
  // reaches it whatever the message.
  explicit LTableKeySelector(LTableView* table, MessageT message = msg_KeyPress) : table_(table) { (void)message; }

 protected:
  bool TakeKey(const EventRecord& event) override;
  LTableView* table_;
  STableCell last_;
};

class LOutlineKeySelector : public LTableKeySelector {
 public:
  LOutlineKeySelector(LOutlineTable* table, MessageT message = msg_KeyPress);

 protected:
  bool TakeKey(const EventRecord& event) override;

 private:
  LOutlineTable* outline_;
};
