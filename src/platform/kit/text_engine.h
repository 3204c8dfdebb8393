// TextEngine: the layer through which text panes edit their text objects.
// Each operation takes the address of a pane's text-object slot (null
// when the pane has none, and then does nothing). One record per object,
// kept in a program-wide map, remembers the owning pane, its default
// font and size (put back when the text is cleared or the field gains
// focus) and the text-input handlers installed while the object has focus.
// Offsets count UTF-16 units; -1 stands for the end (and -2 for the end of
// a range).
#pragma once

#include <cstdint>
#include <string>

#include "platform/carbon/mlte.h"

class LPane;

// Text encodings a pane hands over bytes in.
enum : uint32_t {
  kTextEncodingMacRoman = 0,
  kTextEncodingUTF8 = 0x08000100,
};

struct TextEngineInfo {
  TextEngineInfo(TXNObject object, LPane* owner, uint32_t flags, bool editable)
      : object(object), owner(owner), flags(flags), editable(editable) {}
  virtual ~TextEngineInfo();
  TextEngineInfo(const TextEngineInfo&) = delete;
  TextEngineInfo& operator=(const TextEngineInfo&) = delete;

  // The text-input and mouse handlers on the object's target.
  void InstallHandlers();
  void RemoveHandlers();

  TXNObject object;
  LPane* owner;
  EventHandlerRef handler = nullptr;
  EventHandlerCallRef pendingCall = nullptr;
  EventRef pendingEvent = nullptr;
  char16_t defaultCharacter = 0;
  int16_t font = 0;
  int16_t size = 0;
  uint32_t flags;
  bool editable;
};

namespace TextEngine {

// The frame options of creation flags: bit 0 the base, bit 1, 2 and 3
// scrolling and selection, bit 4 wrapping, bit 5 (with `editable`)
// monostyled.
TXNFrameOptions FrameOptions(uint32_t flags, bool editable);

void Create(TXNObject* slot, LPane* owner, WindowRef window, const Rect* frame, uint32_t flags, bool editable);
void Destroy(TXNObject* slot);
// The record of an object (null when it has none).
TextEngineInfo* InfoOf(TXNObject object);
// How many objects have handlers installed (focus changes must leave
// none behind).
int32_t InstalledHandlerCount();

int32_t GetLength(TXNObject* slot);
int32_t GetUTF8Length(TXNObject* slot);
// At most bufferBytes bytes of the range as UTF-16, never half a surrogate
// pair; a range without text stores a 0 unit and answers 0.
int32_t GetTextUTF16(TXNObject* slot, char16_t* buffer, int32_t bufferBytes, int32_t start, int32_t end);
// At most bufferBytes bytes of the range in the encoding (never part of a
// UTF-8 character; Mac Roman drops what it cannot hold).
int32_t GetText(TXNObject* slot, char* buffer, int32_t bufferBytes, int32_t start, int32_t end, uint32_t encoding);
std::string CopyText(TXNObject* slot, int32_t start, int32_t end);
void SetTextUTF16(TXNObject* slot, const char16_t* text, int32_t byteLength, int32_t start, int32_t end);
void SetTextString(TXNObject* slot, const std::string& utf8, int32_t start, int32_t end);
// Bytes in the encoding; UTF-8 that is not valid is read as Mac Roman.
void SetText(TXNObject* slot, const char* bytes, int32_t length, int32_t start, int32_t end, uint32_t encoding);
// True for null or empty text (length -1: up to the zero byte).
bool IsValidUTF8(const char* bytes, int32_t length);
void Clear(TXNObject* slot);
void Cut(TXNObject* slot);
void Copy(TXNObject* slot);

void GetSelection(TXNObject* slot, int32_t* start, int32_t* end);
void SetSelection(TXNObject* slot, int32_t start, int32_t end);
Point* OffsetToPoint(TXNObject* slot, int32_t offset, Point* out);
int32_t GetLineCount(TXNObject* slot);
int32_t GetLineHeight(TXNObject* slot, int32_t line);
int32_t OffsetBelowLine(TXNObject* slot, int32_t line);
void Scroll(TXNObject* slot, int32_t* vertical, int32_t* horizontal);

void SetFont(TXNObject* slot, int16_t font, int32_t start, int32_t end);
void SetSize(TXNObject* slot, int16_t size, int32_t start, int32_t end);
// With creation flag 0 the size scales with the view's share of the
// destination (never below 6); a destination 0 high takes the size asked.
void SetFitSize(TXNObject* slot, int16_t size, int32_t start, int32_t end);
// The size SetFitSize chooses from the current and requested sizes and the
// view and destination rectangles.
int16_t ChooseFitSize(int16_t current, int16_t requested, const Rect& view, const Rect& destination);
void SetFace(TXNObject* slot, int16_t style, int32_t start, int32_t end);
void SetColor(TXNObject* slot, const RGBColor* color, int32_t start, int32_t end);
// True when the attribute is the same over the whole selection.
bool GetFont(TXNObject* slot, int16_t* font);
bool GetSize(TXNObject* slot, int16_t* size);
bool GetFace(TXNObject* slot, int16_t* style);
bool GetColor(TXNObject* slot, RGBColor* color);
void SetJustification(TXNObject* slot, int32_t value);
int32_t GetJustification(TXNObject* slot);
void SetVisible(TXNObject* slot, bool visible);

void SetBounds(TXNObject* slot, const HIRect* view, const HIRect* destination);
void SetBoundsRects(TXNObject* slot, const Rect* view, const Rect* destination);
void GetHIRects(TXNObject* slot, HIRect* view, HIRect* destination);
void GetBounds(TXNObject* slot, Rect* view, Rect* destination);
void Draw(TXNObject* slot, const Rect* area);
void RecalcLayout(TXNObject* slot);
void Idle(TXNObject* slot);

void SetFocus(TXNObject* slot, bool on);
void Click(TXNObject* slot, const EventRecord* event);
bool KeyDown(TXNObject* slot, const EventRecord* event);
// Composed text of an input method: cut so that the field's maximum
// length (UTF-16 units, 0 for none) holds with it.
OSStatus SetInlineInput(TXNObject* slot, const std::string& utf8, uint32_t caret, int32_t maxLength);
void SetDefaultCharacter(TXNObject* slot, uint8_t byte, uint32_t encoding);
// Tells the input method where the caret of a focused object is (the end
// of the selection, one pixel wide and a line high, in screen points), so
// that what it composes shows beside it. Focus, clicks, keys, composed
// text and selections made here tell it themselves; panes call it after
// edits of their own.
void ShowCaretToInputMethod(TXNObject* slot);
// Whether typed text is being passed to the owner right now.
bool HasPendingCall(TXNObject* slot);

// The handlers themselves (public for the platform's event tables).
OSStatus OnTextInput(EventHandlerCallRef call, EventRef event, void* data);
OSStatus OnMouseDown(EventHandlerCallRef call, EventRef event, void* data);

}  // namespace TextEngine
