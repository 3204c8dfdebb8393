// The type services the ATSUI imaging engine and the installed-font list
// were written against, as a small stand-in of our own: a font catalogue
// (the fonts fontconfig knows plus fonts activated by this process from a
// file or from memory) with numeric font IDs and a generation counter,
// style objects with the attributes the engines set, one-line layouts
// shaped by the drawing layer's one text layout (HarfBuzz), glyph metrics,
// drawing into the current port and glyph paths from FreeType.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_ref.h"
#include "platform/mac_types.h"
#include "platform/qd/port.h"

using ATSUFontID = uint32_t;
using ATSFontContainerRef = uint32_t;
using ATSUAttributeTag = uint32_t;
using TSItemCount = uint32_t;

// Statuses of the type services.
enum : OSStatus {
  kATSUInvalidTextLayoutErr = -8790,
  kATSUInvalidStyleErr = -8791,
  kATSUInvalidFontErr = -8796,
  kATSUInvalidAttributeSizeErr = -8798,
  kATSUInvalidAttributeTagErr = -8799,
  kATSUNotSetErr = -8801,
  kATSInvalidFontContainerAccess = -987,
  kATSInvalidFontFamilyAccess = -988,
};

// Style attributes.
enum : ATSUAttributeTag {
  kATSUQDBoldfaceTag = 256,
  kATSUQDItalicTag = 257,
  kATSUQDUnderlineTag = 258,
  kATSUQDCondensedTag = 259,
  kATSUQDExtendedTag = 260,
  kATSUFontTag = 261,
  kATSUSizeTag = 262,
  kATSUStyleRenderingOptionsTag = 283,
};
// Rendering options (tag 283).
enum : uint32_t { kATSStyleNoHinting = 1, kATSStyleApplyAntiAliasing = 2, kATSStyleNoAntiAliasing = 4 };
// Native curve types.
enum : uint16_t { kATSCubicCurveType = 1, kATSQuadCurveType = 2 };

struct ATSUStyleRecord {
  ATSUFontID font = 0;
  Fixed size = 12 << 16;
  uint8_t bold = 0, italic = 0, underline = 0, condensed = 0, extended = 0;
  uint32_t renderingOptions = 0;
};
using ATSUStyle = ATSUStyleRecord*;

OSStatus ATSUCreateStyle(ATSUStyle* style);
OSStatus ATSUDisposeStyle(ATSUStyle style);
// Sets `count` attributes; each value has exactly the size of its
// attribute (1 byte for the QuickDraw switches, 4 for the others).
OSStatus ATSUSetAttributes(ATSUStyle style, TSItemCount count, const ATSUAttributeTag tags[], const uint32_t sizes[],
                           const void* const values[]);
OSStatus ATSUGetAttribute(ATSUStyle style, ATSUAttributeTag tag, uint32_t size, void* value);
OSStatus ATSUGetNativeCurveType(ATSUStyle style, uint16_t* curveType);

// The catalogue. The generation advances whenever a font is activated or
// deactivated and whenever fontconfig's font set changes on disk.
uint32_t FMGetGeneration();
// Every font of the catalogue: installed faces, then activated ones.
std::vector<ATSUFontID> ATSUGetFontIDs();
// What the catalogue knows of a font; false for an unknown ID.
struct ATSFontDescription {
  std::string path;  // empty for a font activated from memory
  int32_t faceIndex = 0;
  std::string family;  // fontconfig's first family name
  std::string style;   // fontconfig's first style name
  std::string postscriptName;
  // fontconfig's font format ("TrueType", "CFF", "Type 1"...); empty for
  // an activated font.
  std::string format;
  ATSFontContainerRef container = 0;  // 0 for an installed font
};
bool ATSFontDescribe(ATSUFontID font, ATSFontDescription* description);
// The folders fontconfig takes fonts from (system, local and the user's),
// in its order, each with a trailing "/"; only those that exist.
std::vector<std::string> FontconfigFontFolders();
// A named instance of a variable font: its style name and whether its
// coordinates are the font's default design.
struct ATSFontInstance {
  std::string style;
  bool isDefault = false;
};
std::vector<ATSFontInstance> ATSUFontInstances(ATSUFontID font);

// Activation for this process only (nothing is installed).
OSStatus ATSFontActivateFromFileSpecification(const FSSpec* fileSpec, ATSFontContainerRef* container);
OSStatus ATSFontActivateFromMemory(const void* data, uint32_t count, ATSFontContainerRef* container);
OSStatus ATSFontDeactivate(ATSFontContainerRef container);
// The fonts of a container, at most `limit`.
std::vector<ATSUFontID> ATSFontFindFromContainer(ATSFontContainerRef container, TSItemCount limit);
// The QuickDraw family number of a name of the drawing layer's font list,
// or of the family of a font activated for this process (numbers from
// kFirstActivatedFamily, while it stays active); 0 when unknown. And the
// catalogue font behind a listed family and style.
inline constexpr int16_t kFirstActivatedFamily = 0x7000;
int16_t GetFNum(const std::string& name);
OSStatus ATSUFONDtoFontID(int16_t family, Style style, ATSUFontID* font);
// The reverse: the first family of the list (and the bold and italic
// style) whose face the font is; kATSInvalidFontFamilyAccess for a font no
// listed family draws.
OSStatus ATSUFontIDtoFOND(ATSUFontID font, int16_t* family, Style* style);
uint32_t ATSFontGetGlyphCount(ATSUFontID font);
// How many times the catalogue has opened a font file or block (to draw,
// measure or activate it, or to read a variable font's instances): listing
// the installed fonts opens none but the variable ones, and those once
// while their files stay unchanged.
uint32_t ATSFontFilesOpened();

// Font-wide metrics in em units (descent negative).
struct ATSFontMetrics {
  uint32_t version = 0;
  float ascent = 0, descent = 0, leading = 0, avgAdvanceWidth = 0, maxAdvanceWidth = 0, minLeftSideBearing = 0,
        minRightSideBearing = 0, stemWidth = 0, stemHeight = 0, capHeight = 0, xHeight = 0, italicAngle = 0,
        underlinePosition = 0, underlineThickness = 0;
};
OSStatus ATSFontGetHorizontalMetrics(ATSUFontID font, ATSFontMetrics* metrics);
OSStatus ATSFontGetVerticalMetrics(ATSUFontID font, ATSFontMetrics* metrics);

// A one-line layout of UTF-16 text in one style.
struct ATSUTextLayoutRecord;
using ATSUTextLayout = ATSUTextLayoutRecord*;
struct ATSUGlyphInfo {
  uint16_t glyphID = 0;
  uint32_t charIndex = 0;  // UTF-16 offset of the glyph's cluster
  float idealX = 0;        // pen position in pixels
  float offsetY = 0;       // shift up in pixels
  float advance = 0;       // in pixels
};
OSStatus ATSUCreateTextLayoutWithTextPtr(const UniChar* text, uint32_t length, ATSUStyle style, ATSUTextLayout* layout);
OSStatus ATSUDisposeTextLayout(ATSUTextLayout layout);
OSStatus ATSUGetGlyphInfo(ATSUTextLayout layout, std::vector<ATSUGlyphInfo>* glyphs);
// Draws the text, or given glyph records, with the baseline origin at the
// local point (x, y) of the current port.
OSStatus ATSUDrawText(ATSUTextLayout layout, int32_t x, int32_t y);
OSStatus ATSUDrawGlyphInfo(ATSUTextLayout layout, const std::vector<ATSUGlyphInfo>& glyphs, int32_t x, int32_t y);

// One glyph's device metrics: the advance, the top-left corner of its
// pixels (y up from the baseline) and their size.
struct ATSGlyphScreenMetrics {
  float advanceX = 0, advanceY = 0;
  float topLeftX = 0, topLeftY = 0;
  uint32_t width = 0, height = 0;
};
OSStatus ATSUGlyphGetScreenMetrics(ATSUStyle style, uint16_t glyph, bool antiAlias, ATSGlyphScreenMetrics* metrics);

// Glyph paths at the style's size, in pixels with y growing downward.
struct ATSPoint {
  float x = 0, y = 0;
};
struct ATSUQuadraticCallbacks {
  void (*newPath)(void* refCon);
  void (*line)(const ATSPoint& start, const ATSPoint& end, void* refCon);
  void (*curve)(const ATSPoint& start, const ATSPoint& control, const ATSPoint& end, void* refCon);
  void (*closePath)(void* refCon);
};
struct ATSUCubicCallbacks {
  void (*moveTo)(const ATSPoint& to, void* refCon);
  void (*lineTo)(const ATSPoint& to, void* refCon);
  void (*curveTo)(const ATSPoint& c1, const ATSPoint& c2, const ATSPoint& to, void* refCon);
  void (*closePath)(void* refCon);
};
OSStatus ATSUGlyphGetQuadraticPaths(ATSUStyle style, uint16_t glyph, const ATSUQuadraticCallbacks& callbacks,
                                    void* refCon);
OSStatus ATSUGlyphGetCubicPaths(ATSUStyle style, uint16_t glyph, const ATSUCubicCallbacks& callbacks, void* refCon);
// The points of each contour with their off-curve bits (32-bit words,
// most significant bit first, a set bit marks an off-curve point); fails
// for glyphs with cubic curves.
struct ATSUCurvePath {
  std::vector<uint32_t> offCurveBits;
  std::vector<ATSPoint> points;
};
OSStatus ATSUGlyphGetCurvePaths(ATSUStyle style, uint16_t glyph, std::vector<ATSUCurvePath>* paths);
