// LCustomEditView: the kit's multi-line text view (over the text object)
// that tells its listeners when the person changed the text or clicked
// into it, and answers the line queries of an edit control: the line of a
// character, a line's start, length and text, and the whole text as UTF-8.
// Offsets count UTF-16 units; the 16-bit answers stop at 32,767 rather
// than wrap.
#pragma once

#include <cstdint>

#include "platform/kit/l_broadcaster.h"
#include "platform/kit/l_text_edit.h"

struct TextTraitsRecord;

// Font, size, style and colour of a whole text object from a text-traits
// record (font 0 and size 0 are the system's).
void SetTextObjectTraits(TXNObject object, const TextTraitsRecord& traits);

class LCustomEditView : public LTextEditView, public LBroadcaster {
 public:
  LCustomEditView(const SPaneInfo& pane, const SViewInfo& view, UInt16 attributes, LCommander* super);
  explicit LCustomEditView(LStream* stream);

  // 0: the pane ID is broadcast with the view instead.
  void SetChangeMessage(MessageT message) { changeMessage_ = message; }
  void SetClickMessage(MessageT message) { clickMessage_ = message; }

  void GetSelection(int32_t& start, int32_t& end) const;
  void SetSelection(int32_t start, int32_t end);
  int32_t GetLineCount() const;
  // A negative character means the selection start; one at or past the
  // end, the last character.
  int16_t LineFromChar(int32_t character) const;
  // A negative line means the selection start's; one past the last, the last.
  int32_t LineIndex(int32_t line) const;
  int32_t LineLength(int32_t character) const;
  void ReplaceSel(const char* text, int32_t length);
  // At most size - 1 bytes of UTF-8 (whole characters), terminated.
  void GetLine(int32_t line, char* buffer, int32_t size) const;
  int16_t GetText(char* buffer, int32_t size) const;
  using LTextEditView::GetText;
  // Font, size, style and colour of the whole text, the selection kept;
  // a view whose text keeps styles of its own (kStyledText) is left alone.
  void ApplyTextTraits(const TextTraitsRecord& traits);

  // The top bit of the view's text attributes.
  static constexpr UInt16 kStyledText = 0x8000;

 protected:
  void ClickSelf(const SMouseDownEvent& event) override;
  void UserChangedText() override;

 private:
  int32_t Length() const;
  // A character as the line queries take it.
  int32_t CharacterFor(int32_t character) const;
  MessageT changeMessage_ = 0;
  MessageT clickMessage_ = 0;
};
