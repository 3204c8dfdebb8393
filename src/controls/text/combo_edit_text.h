// CComboEditText: the edit part of the combo boxes, on the kit's one-line
// edit text. It adds a read-only state, a frameless look, Return and arrow
// keys that broadcast, a paste that keeps only the first line, and no
// change for a text set again unchanged.
#pragma once

#include <string>

#include "platform/kit/controls.h"
#include "platform/kit/l_text_edit.h"

class CComboEditText : public LEditText {
 public:
  CComboEditText(const SPaneInfo& info, LCommander* super, const std::string& text, MessageT message);
  explicit CComboEditText(LStream* stream);

  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool IsReadOnly() const { return readOnly_; }
  void SetFrameless(bool frameless) { frameless_ = frameless; }
  void SetReturnBroadcasts(bool broadcasts) { returnBroadcasts_ = broadcasts; }
  // 0 for none; the large combo box uses 'CEud' (1 up, 0 down).
  void SetArrowMessage(MessageT message) { arrowMessage_ = message; }

  void SetValue(int32_t value) override;
  void SetText(const std::string& utf8) override;
  std::string GetText() const override;
  void BroadcastValueMessage() override;
  bool HandleKeyPress(const EventRecord& event) override;
  bool HandleTextInput(const std::string& utf8) override;
  bool ObeyCommand(CommandT command, void* ioParam) override;

 protected:
  void DrawSelf() override;
  void BeTarget() override;
  void DontBeTarget() override;

 private:
  bool readOnly_ = false;
  bool frameless_ = false;
  bool returnBroadcasts_ = false;
  MessageT arrowMessage_ = 0;
};

// The kit's paste, cut before the pasted text's first line end.
class CCEPasteAction : public LTEPasteAction {
 public:
  using LTEPasteAction::LTEPasteAction;

 protected:
  std::string PasteText(const std::string& clipboard) override;
};
