// The custom edit view.
#include "controls/text/custom_edit_view.h"

#include <algorithm>

#include "controls/text/te32k_field.h"
#include "platform/carbon/mlte.h"
#include "platform/kit/text_engine.h"
#include "platform/qd/text_traits.h"

namespace {

// Answers line and selection queries on a text object by building them on each other: CharacterFor
// brings an offset into range, LineFromChar scans the line starts for it, and LineIndex and
// LineLength turn lines back into offsets for GetLine. Out-of-range input is clamped rather than
// refused. Edits and clicks go out as broadcasts, with a set message or else the pane ID.
int16_t Clamp16(int64_t value) { return int16_t(std::clamp<int64_t>(value, -32768, 32767)); }

}  // namespace

void SetTextObjectTraits(TXNObject object, const TextTraitsRecord& traits) {
  RGBColor ink = traits.color;
  TXNTypeAttributes attributes[4];
  attributes[0].tag = kTXNQDFontFamilyIDAttribute;
  attributes[0].size = kTXNQDFontFamilyIDAttributeSize;
  attributes[0].data.dataValue = UInt32(uint16_t(traits.fontNumber));
  attributes[1].tag = kTXNQDFontSizeAttribute;
  attributes[1].size = kTXNFontSizeAttributeSize;
  // The size is 16.16 fixed point: 12 becomes 0x000C0000. Zero or a negative size is taken as 12.
  attributes[1].data.dataValue = UInt32(traits.size > 0 ? traits.size : 12) << 16;
  attributes[2].tag = kTXNQDFontStyleAttribute;
  attributes[2].size = kTXNQDFontStyleAttributeSize;
  attributes[2].data.dataValue = UInt32(uint8_t(traits.style));
  attributes[3].tag = kTXNQDFontColorAttribute;
  attributes[3].size = kTXNQDFontColorAttributeSize;
  // The colour is passed by address, so ink must stay in scope until TXNSetTypeAttributes returns.
  attributes[3].data.dataPtr = &ink;
  TXNSetTypeAttributes(object, 4, attributes, kTXNStartOffset, kTXNEndOffset);
}

LCustomEditView::LCustomEditView(const SPaneInfo& pane, const SViewInfo& view, UInt16 attributes, LCommander* super)
    : LTextEditView(pane, view, attributes, super) {}

LCustomEditView::LCustomEditView(LStream* stream) : LTextEditView(stream) {}

int32_t LCustomEditView::Length() const {
  TXNObject object = textObject_;
  return TextEngine::GetLength(&object);
}

void LCustomEditView::GetSelection(int32_t& start, int32_t& end) const {
  TXNObject object = textObject_;
  start = end = 0;
  TextEngine::GetSelection(&object, &start, &end);
}

void LCustomEditView::SetSelection(int32_t start, int32_t end) {
  const int32_t length = Length();
  // In a text of 10 units, -5 and 50 select 0 to 10.
  SetSelectionRange(TXNOffset(std::clamp(start, 0, length)), TXNOffset(std::clamp(end, 0, length)));
}

int32_t LCustomEditView::GetLineCount() const {
  TXNObject object = textObject_;
  // At least one line is reported even for empty text, which keeps the count - 1 in LineIndex from
  // going below 0.
  return std::max(TextEngine::GetLineCount(&object), 1);
}

int32_t LCustomEditView::CharacterFor(int32_t character) const {
  if (character < 0) {
    int32_t start = 0, end = 0;
    GetSelection(start, end);
    character = start;
  }
  // With length 10, offset 10 becomes 9. For empty text the inner minimum is -1 and the outer
  // maximum lifts it to 0.
  return std::max(0, std::min(character, Length() - 1));
}

int16_t LCustomEditView::LineFromChar(int32_t character) const {
  const int32_t c = CharacterFor(character);
  const int32_t count = GetLineCount();
  int32_t line = 0;
  while (line + 1 < count && int32_t(TXNLineStart(textObject_, UInt32(line + 1))) <= c) ++line;
  return Clamp16(line);
}

int32_t LCustomEditView::LineIndex(int32_t line) const {
  if (line < 0) line = LineFromChar(-1);
  line = std::min(line, GetLineCount() - 1);
  return int32_t(TXNLineStart(textObject_, UInt32(std::max(line, 0))));
}

int32_t LCustomEditView::LineLength(int32_t character) const {
  const int32_t line = LineFromChar(character);
  const int32_t start = LineIndex(line);
  // The length runs to the next line's start, so it includes whatever ends the line; the last line
  // runs to the end of the text.
  const int32_t next = line + 1 < GetLineCount() ? int32_t(TXNLineStart(textObject_, UInt32(line + 1))) : Length();
  return next - start;
}

void LCustomEditView::ReplaceSel(const char* text, int32_t length) {
  // A null text or a negative length inserts an empty string.
  Insert(std::string(text ? text : "", text ? size_t(std::max(0, length)) : 0));
}

void LCustomEditView::GetLine(int32_t line, char* buffer, int32_t size) const {
  if (!buffer || size < 1) return;
  const int32_t start = LineIndex(line);
  // This limit counts UTF-16 units while size counts bytes, so it only bounds the fetch;
  // CopyWholeCharacters is still given size to make the cut in bytes.
  const int32_t length = std::min(LineLength(start), size - 1);
  CopyWholeCharacters(TXNGetUTF8Text(textObject_, TXNOffset(start), TXNOffset(start + length)), buffer, size);
}

int16_t LCustomEditView::GetText(char* buffer, int32_t size) const {
  return Clamp16(CopyWholeCharacters(TXNGetUTF8Text(textObject_), buffer, size));
}

void LCustomEditView::ApplyTextTraits(const TextTraitsRecord& traits) {
  if (attributes_ & kStyledText) return;
  TXNOffset start = 0, end = 0;
  // The range is read before the attributes change and set again afterwards.
  GetSelectionRange(start, end);
  SetTextObjectTraits(textObject_, traits);
  AlignTextEditRects();
  SetSelectionRange(start, end);
  Refresh();
}

void LCustomEditView::ClickSelf(const SMouseDownEvent& event) {
  LTextEditView::ClickSelf(event);
  if (clickMessage_ != 0) {
    // Listeners to a click message get the modifier bits themselves in the pointer, 0 when there
    // is no event; without a click message they get the view.
    const intptr_t modifiers = event.macEvent ? event.macEvent->modifiers : 0;
    BroadcastMessage(clickMessage_, reinterpret_cast<void*>(modifiers));
  } else {
    BroadcastMessage(MessageT(GetPaneID()), this);
  }
}

void LCustomEditView::UserChangedText() {
  // A set change message carries no parameter, so its listeners must not expect the view.
  if (changeMessage_ != 0)
    BroadcastMessage(changeMessage_, nullptr);
  else
    BroadcastMessage(MessageT(GetPaneID()), this);
}
