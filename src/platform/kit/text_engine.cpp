// The text engine layer: records, text in UTF-16 and other encodings,
// attributes, geometry, focus and the routing of typed text to the owner.
#include "platform/kit/text_engine.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/carbon/carbon_windows.h"
#include "platform/carbon/unicode_text.h"
#include "platform/display/backend.h"
#include "platform/kit/l_commander.h"
#include "platform/kit/l_pane.h"
#include "platform/resources.h"
#include "platform/text_encoding.h"

namespace {

// Wraps MLTE text objects for panes: Create makes the object and its record, most other functions
// work on the object in the caller's slot, and Destroy removes both. Text written as bytes is
// turned into UTF-8, then UTF-16, before it is stored, and reads go the opposite way. SetFocus
// installs event handlers that lead typed text to OnTextInput, which parks the call and event in
// the record and hands a key to the owner's HandleKeyPress. A KeyDown made during that call passes
// the parked event on to the next handler instead of using the key record. The input method hears
// of the caret only while the record holds a handler, so focus has to come first.
constexpr OSStatus kNotHandled = -9874;  // eventNotHandledErr

// Built on first use, so it is ready whatever the order of static initialization. The map owns the
// records; a pointer from InfoOf stays good until Destroy erases the entry.
std::map<TXNObject, std::unique_ptr<TextEngineInfo>>& Records() {
  static std::map<TXNObject, std::unique_ptr<TextEngineInfo>> records;
  return records;
}

int32_t& HandlerCount() {
  static int32_t count = 0;
  return count;
}

// Turns the caller's offset into an MLTE one: -1 is the end and other negatives become 0. Unlike
// End, it gives -2 no special meaning, so Start(-2) is 0 while End(-2) is the end of the text.
TXNOffset Start(int32_t offset) { return offset == -1 ? kTXNEndOffset : TXNOffset(std::max(offset, 0)); }
TXNOffset End(int32_t offset) { return offset == -1 || offset == -2 ? kTXNEndOffset : TXNOffset(std::max(offset, 0)); }

// Copies a range out as UTF-16. Failure and an empty range both give an empty string, so callers
// cannot tell them apart. The handle belongs to this function once filled and is disposed of after
// the copy.
std::u16string RangeUTF16(TXNObject object, int32_t start, int32_t end) {
  Handle data = nullptr;
  if (TXNGetDataEncoded(object, Start(start), End(end), &data, kTXNUnicodeTextData) != noErr || !data) return {};
  // The handle's size is in bytes and two make a unit: 10 bytes give 5 units.
  const Size bytes = GetHandleSize(data);
  std::u16string text(size_t(bytes / 2), u'\0');
  if (!text.empty()) std::memcpy(text.data(), *data, text.size() * 2);
  DisposeHandle(data);
  return text;
}

void SetAttribute(TXNObject object, TXNTypeRunAttributes tag, ByteCount size, UInt32 value, void* pointer,
                  int32_t start, int32_t end) {
  TXNTypeAttributes a;
  a.tag = tag;
  a.size = size;
  // The attribute's data is a union: a colour travels by pointer, while font, size and style
  // travel as a plain value.
  if (pointer)
    a.data.dataPtr = pointer;
  else
    a.data.dataValue = value;
  TXNSetTypeAttributes(object, 1, &a, Start(start), End(end));
}

// The recorded size and font again over the whole text.
void ReapplyDefaults(TXNObject* slot) {
  // A zero size or font counts as not recorded and is left alone. Whatever is recorded goes over
  // the whole text, so runs that differed become uniform.
  TextEngineInfo* info = TextEngine::InfoOf(*slot);
  if (!info) return;
  // MLTE takes the size as a Fixed number, with whole points in the upper 16 bits: 12 becomes
  // 0x000C0000.
  if (info->size)
    SetAttribute(*slot, kTXNQDFontSizeAttribute, kTXNFontSizeAttributeSize, UInt32(info->size) << 16, nullptr, 0, -1);
  // The cast through uint16_t stops a negative font number from spreading its sign into the upper
  // half: -2 goes over as 0xFFFE, not 0xFFFFFFFE.
  if (info->font)
    SetAttribute(*slot, kTXNQDFontFamilyIDAttribute, kTXNQDFontFamilyIDAttributeSize, UInt32(uint16_t(info->font)),
                 nullptr, 0, -1);
}

// The caller picks the flag bit that matches the tag. The value found is left in out, and the
// result says whether it holds for the whole selection; a failed query answers false.
bool Continuous(TXNObject object, TXNTypeRunAttributes tag, ByteCount size, TXNContinuousFlags bit,
                TXNTypeAttributes* out) {
  out->tag = tag;
  out->size = size;
  TXNContinuousFlags flags = 0;
  if (TXNGetContinuousTypeAttributes(object, &flags, 1, out) != noErr) return false;
  return (flags & bit) != 0;
}

// The far edges are summed before the fraction is cut: origin 0.5 with height 10.5 gives top 0 and
// bottom 11, where cutting each part first would give 10.
Rect ToRect(const HIRect& r) {
  const int16_t top = int16_t(r.origin.y), left = int16_t(r.origin.x);
  return Rect{top, left, int16_t(r.origin.y + r.size.height), int16_t(r.origin.x + r.size.width)};
}

HIRect ToHIRect(const Rect& r) {
  return HIRect{{double(r.left), double(r.top)}, {double(r.right - r.left), double(r.bottom - r.top)}};
}

void TellInputMethod(TXNObject object) {
  TextEngineInfo* info = TextEngine::InfoOf(object);
  // The handler exists only between SetFocus on and off, so this test keeps unfocused objects from
  // moving the input method's rectangle.
  if (!info || !info->handler || !info->owner) return;
  vx::display::Backend* backend = GetWindowManagerBackend();
  if (!backend) return;
  TXNOffset start = 0, end = 0;
  TXNGetSelection(object, &start, &end);
  HIPoint caret{0, 0};
  TXNOffsetToHIPoint(object, end, &caret);
  Fixed lineHeight = 0;
  TXNGetLineMetrics(object, TXNLineOfOffset(object, end), nullptr, &lineHeight);
  // Point holds v before h, hence y first. The owner then turns the point from port to global
  // coordinates in place.
  Point top{int16_t(caret.y), int16_t(caret.x)};
  info->owner->PortToGlobalPoint(top);
  // The line height is Fixed, so the shift leaves whole pixels. The floor of 1 keeps the rectangle
  // from being empty when no height was found.
  backend->SetTextInputRect(IRect{top.h, top.v, top.h + 1, top.v + std::max<int32_t>(1, lineHeight >> 16)});
}

}  // namespace

// Records ----------------------------------------------------------------------------

TextEngineInfo::~TextEngineInfo() { RemoveHandlers(); }

// Does nothing when already installed, so repeated focus neither doubles the handlers nor the
// count. The handlers receive the text object, not the record, and look the record up again for
// each event.
void TextEngineInfo::InstallHandlers() {
  if (handler) return;
  static const EventTypeSpec kEvents[] = {{kEventClassTextInput, kEventTextInputUnicodeForKeyEvent},
                                          {kEventClassTextInput, kEventTextInputUpdateActiveInputArea},
                                          {kEventClassMouse, kEventMouseDown}};
  // One handler for both kinds: it tells them apart by their class.
  auto route = [](EventHandlerCallRef call, EventRef event, void* data) -> OSStatus {
    return GetEventClass(event) == kEventClassMouse ? TextEngine::OnMouseDown(call, event, data)
                                                    : TextEngine::OnTextInput(call, event, data);
  };
  // The count rises only on success and falls in RemoveHandlers only while a handler is held, so
  // the two stay in step. The 3 must match the number of entries in kEvents.
  if (InstallEventHandler(TXNGetEventTarget(object), route, 3, kEvents, object, &handler) == noErr)
    ++HandlerCount();
  else
    handler = nullptr;
}

// Also run by the destructor, so erasing a record takes its handlers with it. Clearing the handler
// makes a second call harmless to the count.
void TextEngineInfo::RemoveHandlers() {
  if (!handler) return;
  RemoveEventHandler(handler);
  handler = nullptr;
  --HandlerCount();
}

namespace TextEngine {

// Builds the option word by adding separate parts to one of two bases. Flags 23 (1, 2, 4 and 16)
// give 0x00404600 + 0xA0 + 0x808 = 0x00404EA8. Bit 5 counts only when editable is true.
TXNFrameOptions FrameOptions(uint32_t flags, bool editable) {
  TXNFrameOptions options = (flags & 1) ? 0x00404600u : 0x00400600u;
  if (editable && (flags & 32)) options += 0x00020000u;
  if (flags & 8) options += 0x00002000u;
  if (flags & 4)
    options += (flags & 2) ? 0xA0u : 0x80u;
  else if (flags & 2)
    options += 0x20u;
  if (flags & 16) options += 0x808u;
  return options;
}

// Searches by the pointer's value without reading through it, so it can also be asked whether an
// object still has a record after code that may have destroyed it.
TextEngineInfo* InfoOf(TXNObject object) {
  auto it = Records().find(object);
  return it == Records().end() ? nullptr : it->second.get();
}

int32_t InstalledHandlerCount() { return HandlerCount(); }

// The slot is written last, after the record exists; if creation fails it keeps its former value.
// An object already in the slot is not destroyed here. Without a frame the box is 100 by 20 at the
// origin.
void Create(TXNObject* slot, LPane* owner, WindowRef window, const Rect* frame, uint32_t flags, bool editable) {
  if (!slot) return;
  const HIRect box = frame ? ToHIRect(*frame) : HIRect{{0, 0}, {100, 20}};
  TXNObject object = nullptr;
  if (TXNCreateObject(&box, FrameOptions(flags, editable), &object) != noErr || !object) return;
  if (window) TXNAttachObjectToWindowRef(object, window);
  Records()[object] = std::make_unique<TextEngineInfo>(object, owner, flags, editable);
  *slot = object;
}

void Destroy(TXNObject* slot) {
  if (!slot || !*slot) return;
  auto it = Records().find(*slot);
  if (it != Records().end()) {
    // The record goes first, because its destructor removes the handlers while the text object
    // still exists. An object without a record is not deleted; its slot is only cleared.
    Records().erase(it);
    TXNDeleteObject(*slot);
  }
  *slot = nullptr;
}

int32_t GetLength(TXNObject* slot) { return slot && *slot ? int32_t(TXNDataSize(*slot) / 2) : 0; }

int32_t GetUTF8Length(TXNObject* slot) { return slot && *slot ? int32_t(TXNGetUTF8Text(*slot).size()) : 0; }

// Returns the bytes stored, not units. No closing zero is added after text, so callers must go by
// the result. An odd buffer size is rounded down: 7 bytes hold 3 units.
int32_t GetTextUTF16(TXNObject* slot, char16_t* buffer, int32_t bufferBytes, int32_t start, int32_t end) {
  if (!slot || !*slot || !buffer || bufferBytes < 2) return 0;
  const std::u16string text = RangeUTF16(*slot, start, end);
  if (text.empty()) {
    buffer[0] = 0;
    return 0;
  }
  // With two letters and one surrogate pair (4 units) and a 6-byte buffer, 3 units would fit; the
  // third is a first half, so 2 are copied and the result is 4.
  size_t units = std::min(text.size(), size_t(bufferBytes / 2));
  // Never the first half of a surrogate pair alone.
  if (units < text.size() && units > 0 && text[units - 1] >= 0xD800 && text[units - 1] <= 0xDBFF) --units;
  std::memcpy(buffer, text.data(), units * 2);
  return int32_t(units * 2);
}

// Any encoding other than kTextEncodingUTF8 is handled as Mac Roman. The result is the number of
// bytes, and a closing zero is not added after text; only an empty result stores a zero.
int32_t GetText(TXNObject* slot, char* buffer, int32_t bufferBytes, int32_t start, int32_t end, uint32_t encoding) {
  if (!slot || !*slot || !buffer || bufferBytes <= 0) return 0;
  const std::string utf8 = vx::carbon::Utf16ToUtf8(RangeUTF16(*slot, start, end));
  std::string bytes;
  if (encoding == kTextEncodingUTF8) {
    bytes = utf8;
    // The cut falls between characters: three ASCII letters and a two-byte character in a 4-byte
    // buffer leave the three letters.
    bytes.resize(vx::Utf8Prefix(bytes, size_t(bufferBytes)).size());
  } else {
    // Characters the encoding cannot hold are dropped.
    std::u32string points;
    vx::DecodeUtf8(utf8, points);
    for (char32_t c : points) {
      std::string one, roman;
      vx::AppendUtf8(one, c);
      // Converting one character at a time lets a failure drop that character alone rather than
      // the whole text.
      if (vx::Utf8ToMacRoman(one, roman, false)) bytes += roman;
    }
    bytes.resize(std::min(bytes.size(), size_t(bufferBytes)));
  }
  if (bytes.empty()) {
    buffer[0] = 0;
    return 0;
  }
  std::memcpy(buffer, bytes.data(), bytes.size());
  return int32_t(bytes.size());
}

std::string CopyText(TXNObject* slot, int32_t start, int32_t end) {
  if (!slot || !*slot) return {};
  return vx::carbon::Utf16ToUtf8(RangeUTF16(*slot, start, end));
}

// Replaces the given range; 0 and -1 replace everything. A negative byte length counts as 0.
// Afterwards the layout is brought up to date and the view returns to the start of the text.
void SetTextUTF16(TXNObject* slot, const char16_t* text, int32_t byteLength, int32_t start, int32_t end) {
  if (!slot || !*slot) return;
  TXNSetData(*slot, kTXNUnicodeTextData, text, ByteCount(std::max(byteLength, 0)), Start(start), End(end));
  TXNRecalcTextLayout(*slot);
  TXNShowOffset(*slot, 0);
}

void SetTextString(TXNObject* slot, const std::string& utf8, int32_t start, int32_t end) {
  std::u16string text;
  // Text that cannot be converted leaves the field as it was, rather than emptying it.
  if (!vx::carbon::Utf8ToUtf16(utf8, text)) return;
  SetTextUTF16(slot, text.data(), int32_t(text.size() * 2), start, end);
}

bool IsValidUTF8(const char* bytes, int32_t length) {
  if (!bytes) return true;
  const size_t n = length < 0 ? std::strlen(bytes) : size_t(length);
  return n == 0 || vx::IsValidUtf8(std::string_view(bytes, n));
}

void SetText(TXNObject* slot, const char* bytes, int32_t length, int32_t start, int32_t end, uint32_t encoding) {
  if (!slot || !*slot) return;
  // Null bytes mean empty text, which removes the range; a negative length means up to the zero
  // byte.
  const size_t n = !bytes ? 0 : length < 0 ? std::strlen(bytes) : size_t(length);
  const std::string_view text(bytes ? bytes : "", n);
  // UTF-8 that is not valid is taken in the application's encoding.
  const bool utf8 = encoding == kTextEncodingUTF8 && IsValidUTF8(text.data(), int32_t(n));
  SetTextString(slot, utf8 ? std::string(text) : vx::MacRomanToUtf8(text), start, end);
}

void Clear(TXNObject* slot) {
  if (!slot || !*slot) return;
  TXNSetData(*slot, kTXNUnicodeTextData, u"", 0, kTXNStartOffset, kTXNEndOffset);
  // The recorded font and size are set again so that text entered into the emptied field takes
  // them.
  ReapplyDefaults(slot);
}

void Cut(TXNObject* slot) {
  if (slot && *slot) TXNCut(*slot);
}

void Copy(TXNObject* slot) {
  if (slot && *slot) TXNCopy(*slot);
}

void GetSelection(TXNObject* slot, int32_t* start, int32_t* end) {
  if (!slot || !*slot) return;
  TXNOffset s = 0, e = 0;
  TXNGetSelection(*slot, &s, &e);
  if (start) *start = int32_t(s);
  if (end) *end = int32_t(e);
}

void SetSelection(TXNObject* slot, int32_t start, int32_t end) {
  if (!slot || !*slot) return;
  TXNSetSelection(*slot, Start(start), End(end));
  // Only a caret is scrolled into view, not a range. A start and end of -1 put the caret at the
  // end and show it there.
  if (start == end) TXNShowOffset(*slot, start == -1 ? kTXNEndOffset : TXNOffset(std::max(start, 0)));
  TellInputMethod(*slot);
}

// Returns out in every case, and leaves it untouched when there is no object. An offset of -1 asks
// for the end of the text.
Point* OffsetToPoint(TXNObject* slot, int32_t offset, Point* out) {
  if (!slot || !*slot || !out) return out;
  HIPoint p{0, 0};
  TXNOffsetToHIPoint(*slot, Start(offset), &p);
  out->h = int16_t(p.x);
  out->v = int16_t(p.y);
  return out;
}

int32_t GetLineCount(TXNObject* slot) {
  if (!slot || !*slot) return 0;
  ItemCount lines = 0;
  TXNGetLineCount(*slot, &lines);
  return int32_t(lines);
}

int32_t GetLineHeight(TXNObject* slot, int32_t line) {
  if (!slot || !*slot) return 0;
  Fixed width = 0, height = 0;
  TXNGetLineMetrics(*slot, UInt32(std::max(line, 0)), &width, &height);
  return int32_t(height >> 16);
}

int32_t OffsetBelowLine(TXNObject* slot, int32_t line) {
  if (!slot || !*slot) return 0;
  const HIPoint p{0, double(GetLineHeight(slot, line) * (line + 1))};
  TXNOffset offset = 0;
  TXNHIPointToOffset(*slot, &p, &offset);
  return int32_t(offset);
}

void Scroll(TXNObject* slot, int32_t* vertical, int32_t* horizontal) {
  if (!slot || !*slot) return;
  // Works on copies, as TXNScroll takes addresses; the caller's amounts are not changed. A null
  // direction means no movement in it.
  SInt32 v = vertical ? *vertical : 0, h = horizontal ? *horizontal : 0;
  TXNScroll(*slot, kTXNScrollUnitsInPixels, kTXNScrollUnitsInPixels, &v, &h);
  TXNRecalcTextLayout(*slot);
  TXNForceUpdate(*slot);
}

void SetFont(TXNObject* slot, int16_t font, int32_t start, int32_t end) {
  if (!slot || !*slot) return;
  // The font becomes the record's default whatever the range, so Clear or a gain of focus later
  // puts it over the whole text.
  if (TextEngineInfo* info = InfoOf(*slot)) info->font = font;
  SetAttribute(*slot, kTXNQDFontFamilyIDAttribute, kTXNQDFontFamilyIDAttributeSize, UInt32(uint16_t(font)), nullptr,
               start, end);
}

void SetSize(TXNObject* slot, int16_t size, int32_t start, int32_t end) {
  if (!slot || !*slot) return;
  if (TextEngineInfo* info = InfoOf(*slot)) info->size = size;
  SetAttribute(*slot, kTXNQDFontSizeAttribute, kTXNFontSizeAttributeSize, UInt32(size) << 16, nullptr, start, end);
}

void SetFitSize(TXNObject* slot, int16_t size, int32_t start, int32_t end) {
  if (!slot || !*slot) return;
  TextEngineInfo* info = InfoOf(*slot);
  // Only objects created with flag bit 0 are fitted; others, and objects without a record, take
  // the size as asked.
  if (!info || !(info->flags & 1)) {
    SetSize(slot, size, start, end);
    return;
  }
  int16_t current = size;
  GetSize(slot, &current);
  Rect view{}, destination{};
  GetBounds(slot, &view, &destination);
  const int16_t chosen = ChooseFitSize(current, size, view, destination);
  // SetSize records the fitted size, not the requested one, so that is what Clear and focus bring
  // back.
  SetSize(slot, int16_t(chosen), start, end);
}

int16_t ChooseFitSize(int16_t current, int16_t requested, const Rect& view, const Rect& destination) {
  const int32_t viewHeight = view.bottom - view.top, destinationHeight = destination.bottom - destination.top;
  // No destination to scale by: the size asked, never below 6.
  if (destinationHeight <= 0) return int16_t(std::max<int32_t>(requested, 6));
  // Scales by view height over destination height: size 24 with a view of 100 and a destination of
  // 200 gives 12. The 32-bit product keeps large sizes from overflowing 16 bits.
  const int32_t scaled = int32_t(current) * viewHeight / destinationHeight;
  // More than 4 below the view's bottom means the text does not fit, so the scaled size is taken.
  if (view.bottom < destination.bottom - 4) return int16_t(std::max(scaled, 6));
  // Here the text fits, so the size may grow back. Size 12 with a view of 50 and a destination of
  // 40 scales to 15: a request of 18 is within 4 and is taken whole, while a request of 24 gives
  // 15.
  return int16_t(scaled >= requested - 4 ? requested : std::max(scaled, 6));
}

void SetFace(TXNObject* slot, int16_t style, int32_t start, int32_t end) {
  if (slot && *slot)
    SetAttribute(*slot, kTXNQDFontStyleAttribute, kTXNQDFontStyleAttributeSize, UInt32(uint8_t(style)), nullptr, start,
                 end);
}

void SetColor(TXNObject* slot, const RGBColor* color, int32_t start, int32_t end) {
  if (!slot || !*slot || !color) return;
  RGBColor copy = *color;
  SetAttribute(*slot, kTXNQDFontColorAttribute, kTXNQDFontColorAttributeSize, 0, &copy, start, end);
}

bool GetFont(TXNObject* slot, int16_t* font) {
  if (!slot || !*slot) return false;
  TXNTypeAttributes a;
  const bool same =
      Continuous(*slot, kTXNQDFontFamilyIDAttribute, kTXNQDFontFamilyIDAttributeSize, kTXNFontContinuousMask, &a);
  if (font) *font = int16_t(a.data.dataValue);
  return same;
}

bool GetSize(TXNObject* slot, int16_t* size) {
  if (!slot || !*slot) return false;
  TXNTypeAttributes a;
  const bool same = Continuous(*slot, kTXNQDFontSizeAttribute, kTXNFontSizeAttributeSize, kTXNSizeContinuousMask, &a);
  if (size) *size = int16_t(a.data.dataValue >> 16);
  return same;
}

bool GetFace(TXNObject* slot, int16_t* style) {
  if (!slot || !*slot) return false;
  TXNTypeAttributes a;
  const bool same =
      Continuous(*slot, kTXNQDFontStyleAttribute, kTXNQDFontStyleAttributeSize, kTXNStyleContinuousMask, &a);
  if (style) *style = int16_t(a.data.dataValue & 0xFF);
  return same;
}

bool GetColor(TXNObject* slot, RGBColor* color) {
  if (!slot || !*slot) return false;
  RGBColor c{};
  TXNTypeAttributes a;
  // The colour comes back through this pointer, so c has to outlive the query. The caller's colour
  // is written only when the query succeeds.
  a.data.dataPtr = &c;
  a.tag = kTXNQDFontColorAttribute;
  a.size = kTXNQDFontColorAttributeSize;
  TXNContinuousFlags flags = 0;
  if (TXNGetContinuousTypeAttributes(*slot, &flags, 1, &a) != noErr) return false;
  if (color) *color = c;
  return (flags & kTXNColorContinuousMask) != 0;
}

void SetJustification(TXNObject* slot, int32_t value) {
  if (!slot || !*slot) return;
  const TXNControlTag tag = kTXNJustificationTag;
  TXNControlData data;
  data.sValue = value;
  // The false leaves the object's other controls as they are; only the tag given is changed.
  TXNSetTXNObjectControls(*slot, false, 1, &tag, &data);
}

int32_t GetJustification(TXNObject* slot) {
  if (!slot || !*slot) return 0;
  const TXNControlTag tag = kTXNJustificationTag;
  TXNControlData data;
  data.sValue = 0;
  TXNGetTXNObjectControls(*slot, 1, &tag, &data);
  return data.sValue;
}

void SetVisible(TXNObject* slot, bool visible) {
  if (!slot || !*slot) return;
  const TXNControlTag tag = kTXNVisibilityTag;
  TXNControlData data;
  data.uValue = visible ? 1 : 0;
  TXNSetTXNObjectControls(*slot, false, 1, &tag, &data);
}

void SetBounds(TXNObject* slot, const HIRect* view, const HIRect* destination) {
  if (!slot || !*slot) return;
  TXNSetHIRectBounds(*slot, view, destination, true);
  // The end of the text brought into view: the selection put there, a
  // left and a right arrow, and the selection back.
  TXNOffset s = 0, e = 0;
  TXNGetSelection(*slot, &s, &e);
  TXNSetSelection(*slot, kTXNEndOffset, kTXNEndOffset);
  EventRecord key{};
  key.what = keyDown;
  // 28 and 29 are the Mac character codes of the left and right arrows. Going left and then right
  // ends at the same place, and moving the caret is what makes the view scroll.
  for (uint32_t c : {28u, 29u}) {
    key.message = c;
    TXNKeyDown(*slot, &key);
  }
  TXNSetSelection(*slot, s, e);
  TXNRecalcTextLayout(*slot);
}

void SetBoundsRects(TXNObject* slot, const Rect* view, const Rect* destination) {
  HIRect v{}, d{};
  if (view) v = ToHIRect(*view);
  if (destination) d = ToHIRect(*destination);
  SetBounds(slot, view ? &v : nullptr, destination ? &d : nullptr);
}

void GetHIRects(TXNObject* slot, HIRect* view, HIRect* destination) {
  if (!slot || !*slot) return;
  if (view) TXNGetHIRect(*slot, kTXNViewRectKey, view);
  if (destination) TXNGetHIRect(*slot, kTXNTextRectKey, destination);
}

// Without an object the rectangles asked for come back all zero, whereas GetHIRects leaves its
// arguments untouched.
void GetBounds(TXNObject* slot, Rect* view, Rect* destination) {
  HIRect v{}, d{};
  GetHIRects(slot, view ? &v : nullptr, destination ? &d : nullptr);
  if (view) *view = ToRect(v);
  if (destination) *destination = ToRect(d);
}

void Draw(TXNObject* slot, const Rect* area) {
  if (!slot || !*slot) return;
  if (area) {
    const HIRect clip = ToHIRect(*area);
    TXNDrawObject(*slot, &clip, kTXNDrawItemAllMask);
  } else {
    TXNDrawObject(*slot, nullptr, kTXNDrawItemAllMask);
  }
}

void RecalcLayout(TXNObject* slot) {
  if (slot && *slot) TXNRecalcTextLayout(*slot);
}

void Idle(TXNObject* slot) {
  if (slot && *slot) TXNIdle(*slot);
}

void SetFocus(TXNObject* slot, bool on) {
  if (!slot || !*slot) return;
  TextEngineInfo* info = InfoOf(*slot);
  if (on) {
    // Handlers go in before TellInputMethod, which does nothing for a record without one.
    if (info) info->InstallHandlers();
    TXNFocus(*slot, true);
    TXNSetScrollbarState(*slot, 1);
    ReapplyDefaults(slot);
    TellInputMethod(*slot);
  } else {
    if (info) info->RemoveHandlers();
    TXNFocus(*slot, false);
    TXNSetScrollbarState(*slot, 0);
  }
  if (info) {
    // Dropped on both gain and loss of focus. If the owner changes focus while handling a typed
    // key, a later KeyDown goes straight to TXNKeyDown instead of using the parked event.
    info->pendingCall = nullptr;
    info->pendingEvent = nullptr;
  }
}

void Click(TXNObject* slot, const EventRecord* event) {
  if (!slot || !*slot || !event) return;
  // This focuses the text object alone and installs no handlers; those come from SetFocus, and
  // without them the input method is not told.
  TXNFocus(*slot, true);
  TXNClick(*slot, event);
  TellInputMethod(*slot);
}

bool KeyDown(TXNObject* slot, const EventRecord* event) {
  if (!slot || !*slot || !event) return false;
  TextEngineInfo* info = InfoOf(*slot);
  TXNOffset s = 0, e = 0;
  TXNGetSelection(*slot, &s, &e);
  // The first character typed takes the field's font.
  if (info && s == 0 && e == 0) ReapplyDefaults(slot);
  // During OnTextInput the original event is passed on, so the next handler gets the full typed
  // text; the key record carries only one character byte. Otherwise the record itself goes to
  // TXNKeyDown.
  const bool handled = info && info->pendingCall ? CallNextEventHandler(info->pendingCall, info->pendingEvent) == noErr
                                                 : bool(TXNKeyDown(*slot, event));
  TellInputMethod(*slot);
  return handled;
}

OSStatus SetInlineInput(TXNObject* slot, const std::string& utf8, uint32_t caret, int32_t maxLength) {
  if (!slot || !*slot) return paramErr;
  std::string text = utf8;
  if (maxLength > 0) {
    // What the composed text may add: the room the rest of the text leaves.
    TXNOffset s = 0, e = 0, inlineStart = 0, inlineEnd = 0;
    TXNGetSelection(*slot, &s, &e);
    int32_t others = GetLength(slot);
    // Composed text already in place is replaced by the new, so its length does not count; without
    // any, the selection is what gives way. With a maximum of 10, a length of 9 and 3 units being
    // composed, the others are 6 and the room is 4.
    if (TXNGetInlineInputRange(*slot, &inlineStart, &inlineEnd))
      others -= int32_t(inlineEnd - inlineStart);
    else
      others -= int32_t(e - s);
    const int32_t room = std::max(0, maxLength - others);
    std::u16string units;
    vx::carbon::Utf8ToUtf16(text, units);
    if (int32_t(units.size()) > room) {
      size_t keep = size_t(room);
      // As in GetTextUTF16, a cut that would split a surrogate pair drops one more unit. The caret
      // is then held within what is kept.
      if (keep > 0 && units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF) --keep;
      text = vx::carbon::Utf16ToUtf8(units.substr(0, keep));
      caret = std::min<uint32_t>(caret, uint32_t(keep));
    }
  }
  const OSStatus status = TXNSetInlineInput(*slot, text, caret);
  TellInputMethod(*slot);
  return status;
}

void SetDefaultCharacter(TXNObject* slot, uint8_t byte, uint32_t encoding) {
  if (!slot || !*slot) return;
  TextEngineInfo* info = InfoOf(*slot);
  if (!info) return;
  const std::string one(1, char(byte));
  // A byte of 0x80 or above is not a whole UTF-8 character by itself, so it is read as Mac Roman
  // even when UTF-8 is named.
  const std::string utf8 = encoding == kTextEncodingUTF8 && byte < 0x80 ? one : vx::MacRomanToUtf8(one);
  std::u16string units;
  if (vx::carbon::Utf8ToUtf16(utf8, units) && !units.empty()) info->defaultCharacter = units[0];
}

OSStatus OnTextInput(EventHandlerCallRef call, EventRef event, void* data) {
  TXNObject object = static_cast<TXNObject>(data);
  TextEngineInfo* info = InfoOf(object);
  // A call already pending means this event arrived while the owner was handling another; it is
  // left to the next handler so the parked pair is not overwritten.
  if (!info || info->pendingCall) return kNotHandled;
  if (GetEventClass(event) != kEventClassTextInput) return kNotHandled;
  const EventKind kind = GetEventKind(event);
  if (kind != kEventTextInputUnicodeForKeyEvent && kind != kEventTextInputUpdateActiveInputArea) return kNotHandled;
  std::string typed;
  if (!GetEventTextParameter(event, kEventParamTextInputSendText, typed) || typed.empty()) return kNotHandled;
  std::u32string points;
  vx::DecodeUtf8(typed, points);
  EventRecord key{};
  EventRef raw = nullptr;
  // The owner expects a classic key record. The keyboard event inside the text event supplies it
  // when present and convertible; otherwise one is made from the low byte of the first character
  // and the current modifiers.
  if (GetEventParameter(event, kEventParamTextInputSendKeyboardEvent, typeEventRef, nullptr, sizeof raw, nullptr,
                        &raw) != noErr ||
      !raw || !ConvertEventRefToEventRecord(raw, &key)) {
    key.what = keyDown;
    key.message = points.empty() ? 0 : UInt32(points[0] & 0xFF);
    key.modifiers = UInt16(GetCurrentEventKeyModifiers());
  }
  auto* commander = dynamic_cast<LCommander*>(info->owner);
  // Typed text goes to the owner only while it is the commander target; otherwise the event passes
  // on untouched.
  if (!commander || LCommander::GetTarget() != commander) return kNotHandled;
  info->pendingCall = call;
  info->pendingEvent = event;
  // HandleKeyPress's answer is not used: the event counts as handled even if the owner refuses the
  // key, so nothing further inserts the text unless KeyDown passed it on.
  commander->HandleKeyPress(key);
  // The record may have gone while the owner handled the key.
  if (TextEngineInfo* still = InfoOf(object)) {
    still->pendingCall = nullptr;
    still->pendingEvent = nullptr;
  }
  return noErr;
}

// Answers not handled on every path, so the click goes on to the next handler.
OSStatus OnMouseDown(EventHandlerCallRef, EventRef, void* data) {
  TextEngineInfo* info = InfoOf(static_cast<TXNObject>(data));
  if (!info || info->pendingCall) return kNotHandled;
  // Owners take the click through the kit's own routing.
  return kNotHandled;
}

void ShowCaretToInputMethod(TXNObject* slot) {
  if (slot && *slot) TellInputMethod(*slot);
}

// True only between the parking of the event in OnTextInput and its clearing there or in SetFocus.
bool HasPendingCall(TXNObject* slot) {
  TextEngineInfo* info = slot && *slot ? InfoOf(*slot) : nullptr;
  return info && info->pendingCall;
}

}  // namespace TextEngine
