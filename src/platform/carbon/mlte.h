// The multi-line styled text object behind the TXN calls: Unicode text kept
// as UTF-16 (offsets count UTF-16 units, kTXNEndOffset is the end), a
// font, size, face and colour for every unit, a selection, lines laid out
// to the wrap width, offset and point conversion, scrolling within the view
// rectangle, undo and redo of every edit, cut, copy and paste through the
// clipboard ('TEXT', UTF-8), keys and typed text, and clicks tracked until
// the mouse goes up. Points and rectangles are in the port coordinates of
// the window the object is attached to; a line's point is its top left.
#pragma once

#include <string>

#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_windows.h"
#include "platform/qd/quartz.h"
using Handle = char**;  // as the Resource Manager has it

struct OpaqueTXNObject;
using TXNObject = OpaqueTXNObject*;
using TXNOffset = UInt32;
using TXNFrameOptions = UInt32;
using TXNDataType = OSType;
using TXNTypeRunAttributes = OSType;
using TXNControlTag = FourCharCode;
using TXNContinuousFlags = UInt32;
using TXNDrawItems = UInt32;
using TXNScrollUnit = UInt32;
using TXNRectKey = UInt32;
using TXNActionKey = UInt32;
using HIRect = CGRect;
using HIPoint = CGPoint;
using ItemCount = UInt32;
using ByteCount = UInt32;

inline constexpr TXNOffset kTXNStartOffset = 0;
inline constexpr TXNOffset kTXNEndOffset = 0x7FFFFFFF;
inline constexpr TXNOffset kTXNUseCurrentSelection = 0xFFFFFFFF;

// Frame options.
enum : TXNFrameOptions {
  kTXNWantHScrollBarMask = 1u << 2,
  kTXNWantVScrollBarMask = 1u << 3,
  kTXNReadOnlyMask = 1u << 5,
  kTXNNoSelectionMask = 1u << 7,
  kOutputTextInUnicodeEncodingMask = 1u << 9,
  kTXNDoNotInstallDragProcsMask = 1u << 10,
  kTXNAlwaysWrapAtViewEdgeMask = 1u << 11,
  kTXNDontDrawCaretWhenInactiveMask = 1u << 12,
  kTXNDontDrawSelectionWhenInactiveMask = 1u << 13,
  kTXNSingleLineOnlyMask = 1u << 14,
  kTXNDisableDragAndDropMask = 1u << 15,
  kTXNMonostyledTextMask = 1u << 17,
  kTXNDoFontSubstitutionMask = 1u << 22,
};

enum : OSStatus {
  kTXNEndIterationErr = -22000,
  kTXNCannotAddFrameErr = -22001,
  kTXNInvalidFrameIDErr = -22002,
  kTXNIllegalToCrossDataBoundariesErr = -22003,
  kTXNUserCanceledOperationErr = -22004,
  kTXNBadDefaultFileTypeWarning = -22005,
  kTXNCannotSetAutoIndentErr = -22006,
  kTXNRunIndexOutofBoundsErr = -22007,
  kTXNNoMatchErr = -22008,
  kTXNAttributeTagInvalidForRunErr = -22009,
  kTXNSomeOrAllTagsInvalidForRunErr = -22010,
  kTXNInvalidRunIndex = -22011,
  kTXNAlreadyInitializedErr = -22012,
  kTXNCannotTurnTSMOffWhenUsingUnicodeErr = -22013,
  kTXNCopyNotAllowedInEchoModeErr = -22014,
  kTXNDataTypeNotAllowedErr = -22015,
  kTXNATSUIIsNotInstalledErr = -22016,
  kTXNOutsideOfLineErr = -22017,
  kTXNOutsideOfFrameErr = -22018,
};

// Data types.
inline constexpr TXNDataType kTXNTextData = FourCC("TEXT");  // the application encoding (Mac Roman)
inline constexpr TXNDataType kTXNUnicodeTextData = FourCC("utxt");
inline constexpr TXNDataType kTXNUTF8TextData = FourCC("utf8");  // ours: UTF-8

// Type attributes: font family (16 bits), size (Fixed), face (8 bits),
// colour (an RGBColor through the pointer).
inline constexpr TXNTypeRunAttributes kTXNQDFontFamilyIDAttribute = FourCC("font");
inline constexpr TXNTypeRunAttributes kTXNQDFontSizeAttribute = FourCC("size");
inline constexpr TXNTypeRunAttributes kTXNQDFontStyleAttribute = FourCC("face");
inline constexpr TXNTypeRunAttributes kTXNQDFontColorAttribute = FourCC("klor");
enum : ByteCount {
  kTXNQDFontFamilyIDAttributeSize = 2,
  kTXNFontSizeAttributeSize = 4,
  kTXNQDFontStyleAttributeSize = 1,
  kTXNQDFontColorAttributeSize = 6,
};
union TXNAttributeData {
  void* dataPtr;
  UInt32 dataValue;
};
struct TXNTypeAttributes {
  TXNTypeRunAttributes tag = 0;
  ByteCount size = 0;
  TXNAttributeData data{nullptr};
};
enum : TXNContinuousFlags {
  kTXNFontContinuousMask = 1,
  kTXNSizeContinuousMask = 2,
  kTXNStyleContinuousMask = 4,
  kTXNColorContinuousMask = 8,
};

// Object controls.
inline constexpr TXNControlTag kTXNJustificationTag = FourCC("just");
inline constexpr TXNControlTag kTXNVisibilityTag = FourCC("visb");
inline constexpr TXNControlTag kTXNWordWrapStateTag = FourCC("wwrs");
inline constexpr TXNControlTag kTXNIOPrivilegesTag = FourCC("iopv");  // 1: read-only
inline constexpr TXNControlTag kTXNUndoLevelsTag = FourCC("undl");
union TXNControlData {
  UInt32 uValue;
  SInt32 sValue;
};
enum : SInt32 { kTXNFlushDefault = 0, kTXNFlushLeft = 1, kTXNFlushRight = 2, kTXNCenter = 4, kTXNFullJust = 8 };
enum : UInt32 { kTXNAutoWrap = 0, kTXNNoAutoWrap = 1 };

enum : TXNDrawItems { kTXNDrawItemAllMask = 0, kTXNDrawItemTextMask = 1 };
enum : TXNScrollUnit { kTXNScrollUnitsInPixels = 0, kTXNScrollUnitsInLines = 1, kTXNScrollUnitsInViewRects = 2 };
enum : TXNRectKey { kTXNViewRectKey = 0, kTXNDestinationRectKey = 1, kTXNTextRectKey = 2 };
enum : UInt32 { kScrollBarsAlwaysActive = 1, kScrollBarsSyncWithFocus = 0 };

// What an undoable edit did, for the Undo item's wording.
enum : TXNActionKey {
  kTXNTypingAction = 0,
  kTXNCutAction = 1,
  kTXNPasteAction = 2,
  kTXNClearAction = 3,
  kTXNChangeFontAction = 4,
  kTXNChangeFontColorAction = 5,
  kTXNChangeFontSizeAction = 6,
  kTXNChangeStyleAction = 7,
  kTXNUndoLastAction = 1024,
};

// Creation. `frame` is the view rectangle (and the destination's left,
// top and width); the object draws nowhere until attached to a window.
OSStatus TXNCreateObject(const HIRect* frame, TXNFrameOptions options, TXNObject* outObject);
void TXNDeleteObject(TXNObject object);
bool TXNIsValidObject(TXNObject object);
OSStatus TXNAttachObjectToWindowRef(TXNObject object, WindowRef window);
WindowRef TXNGetWindowRef(TXNObject object);
// The object's own target: its text-input handler sits there, so handlers
// installed on it later can pass typed text on with CallNextEventHandler.
EventTargetRef TXNGetEventTarget(TXNObject object);
TXNFrameOptions TXNGetFrameOptions(TXNObject object);

// Text. Setting text replaces the range and leaves the caret after it;
// kTXNUseCurrentSelection for both ends replaces the selection.
ByteCount TXNDataSize(TXNObject object);  // bytes of UTF-16
OSStatus TXNSetData(TXNObject object, TXNDataType type, const void* data, ByteCount size, TXNOffset start,
                    TXNOffset end);
// A new handle with the range in the type (UTF-16, UTF-8 or Mac Roman).
OSStatus TXNGetDataEncoded(TXNObject object, TXNOffset start, TXNOffset end, Handle* data, TXNDataType type);
// The whole text, or a range, in UTF-8.
std::string TXNGetUTF8Text(TXNObject object, TXNOffset start = kTXNStartOffset, TXNOffset end = kTXNEndOffset);
OSStatus TXNSetUTF8Text(TXNObject object, const std::string& utf8, TXNOffset start, TXNOffset end);

// Editing the selection; each edit is one step of undo.
// A password field: the text is kept, but every character is shown (and
// measured) as the echo character, and the text cannot be copied. The echo
// character is Unicode whatever the encoding says.
using TextEncoding = uint32_t;
OSStatus TXNEchoMode(TXNObject object, UniChar echoCharacter, TextEncoding encoding, Boolean on);
OSStatus TXNClear(TXNObject object);  // deletes the selection
OSStatus TXNCut(TXNObject object);
// Copying and cutting fail with kTXNCopyNotAllowedInEchoModeErr while the
// object echoes.
OSStatus TXNCopy(TXNObject object);
OSStatus TXNPaste(TXNObject object);
Boolean TXNIsScrapPastable();
Boolean TXNCanUndo(TXNObject object, TXNActionKey* action);
Boolean TXNCanRedo(TXNObject object, TXNActionKey* action);
void TXNUndo(TXNObject object);
void TXNRedo(TXNObject object);
void TXNClearUndo(TXNObject object);
// A change count that grows with every edit (undo and redo included).
UInt32 TXNGetChangeCount(TXNObject object);

// Selection and place.
void TXNGetSelection(TXNObject object, TXNOffset* start, TXNOffset* end);
OSStatus TXNSetSelection(TXNObject object, TXNOffset start, TXNOffset end);
void TXNSelectAll(TXNObject object);
Boolean TXNIsSelectionEmpty(TXNObject object);
void TXNShowSelection(TXNObject object, Boolean showEnd);
OSStatus TXNShowOffset(TXNObject object, TXNOffset offset);
OSStatus TXNOffsetToHIPoint(TXNObject object, TXNOffset offset, HIPoint* point);
OSStatus TXNHIPointToOffset(TXNObject object, const HIPoint* point, TXNOffset* offset);
OSStatus TXNGetLineCount(TXNObject object, ItemCount* lines);
// Lines are numbered from 0; width and height in Fixed.
OSStatus TXNGetLineMetrics(TXNObject object, UInt32 line, Fixed* width, Fixed* height);
// The line of an offset, and the first offset of a line.
UInt32 TXNLineOfOffset(TXNObject object, TXNOffset offset);
TXNOffset TXNLineStart(TXNObject object, UInt32 line);
// Scrolls by the units given; the deltas say how far and come back as how
// far it went (positive scrolls toward the end).
OSStatus TXNScroll(TXNObject object, TXNScrollUnit vUnits, TXNScrollUnit hUnits, SInt32* vDelta, SInt32* hDelta);
// The scroll position (pixels from the destination's top left) and the
// size of the laid-out text.
void TXNGetScrollPosition(TXNObject object, SInt32* v, SInt32* h);
void TXNGetContentSize(TXNObject object, SInt32* width, SInt32* height);

// Attributes. A range of kTXNUseCurrentSelection (both ends) applies to
// the selection; an empty range sets the style that typing takes.
OSStatus TXNSetTypeAttributes(TXNObject object, ItemCount count, const TXNTypeAttributes* attributes, TXNOffset start,
                              TXNOffset end);
// The attributes of the selection (the typing style when it is empty);
// `flags` gets a bit for each attribute that is the same over it.
OSStatus TXNGetContinuousTypeAttributes(TXNObject object, TXNContinuousFlags* flags, ItemCount count,
                                        TXNTypeAttributes* attributes);
OSStatus TXNSetTXNObjectControls(TXNObject object, Boolean clearAll, ItemCount count, const TXNControlTag* tags,
                                 const TXNControlData* data);
OSStatus TXNGetTXNObjectControls(TXNObject object, ItemCount count, const TXNControlTag* tags, TXNControlData* data);

// Geometry and drawing.
void TXNSetHIRectBounds(TXNObject object, const HIRect* view, const HIRect* destination, Boolean update);
OSStatus TXNGetHIRect(TXNObject object, TXNRectKey key, HIRect* rect);
void TXNRecalcTextLayout(TXNObject object);
// Draws into the attached window's port (the current port when none),
// clipped to the view rectangle and to `clip` when given.
void TXNDrawObject(TXNObject object, const HIRect* clip, TXNDrawItems items);
void TXNForceUpdate(TXNObject object);

// Focus and events.
void TXNFocus(TXNObject object, Boolean focused);
Boolean TXNIsFocused(TXNObject object);
void TXNActivate(TXNObject object, Boolean active);
OSStatus TXNSetScrollbarState(TXNObject object, UInt32 state);
void TXNIdle(TXNObject object);  // blinks the caret
// Places the caret at the click (Shift extends, a double click takes a
// word) and follows the mouse until the button goes up.
void TXNClick(TXNObject object, const EventRecord* event);
// A key: characters in the application encoding, arrows (28-31, Shift
// extends), Home (1), End (4), Page Up (11), Page Down (12), Delete (8),
// Forward Delete (127), Return (13). False for keys the object leaves.
Boolean TXNKeyDown(TXNObject object, const EventRecord* event);
// Typed text, UTF-8, as the text-input handler inserts it; it takes the
// place of text an input method was composing.
OSStatus TXNTypeText(TXNObject object, const std::string& utf8);
// Text an input method is composing (UTF-8), with the caret `caret`
// UTF-16 units into it: shown underlined in place of the selection and
// replaced by each update, never part of undo. Empty text ends it, and so
// does any edit, click, key or new selection.
OSStatus TXNSetInlineInput(TXNObject object, const std::string& utf8, UInt32 caret);
// Where composed text lies; false when none is.
Boolean TXNGetInlineInputRange(TXNObject object, TXNOffset* start, TXNOffset* end);

// Draws UTF-8 text wrapped to the box in the current port.
OSStatus TXNDrawUTF8TextBox(const std::string& utf8, const Rect* box, int16_t font, int16_t size,
                            const RGBColor& color);
