// The records that cross the imaging engines' flat interface: engine and
// scaler descriptions, glyph metrics, the parameter blocks of
// FIE_SetParameter and the error codes every engine call answers.
#pragma once

#include <cstdint>

#include "platform/file_ref.h"
#include "platform/mac_types.h"
#include "platform/qd_color.h"

// Error codes of the engines (0 is success; FreeType errors and platform
// statuses pass through unchanged).
enum : int32_t {
  kFIENoError = 0,
  kFIENoEngine = 1,        // no engine is current
  kFIEBadEngine = 2,       // no engine with that ID or index
  kFIENotImplemented = 3,  // engine without Open or Close
  kFIEBadScaler = 4,       // scaler index or code unknown
  kFIEUnsupported = 5,     // operation, tag, value or name not accepted
  kFIENoScaler = 6,        // the engine has no current scaler
  kFIEKitNoScaler = 7,     // kit engine: scaler code set without a scaler
  kFIENoStyle = 8,         // type services: no style object
  kFIEOutOfMemory = 9,     // kit or type-services engine memory
  kFIEBadImage = 18,       // FreeType image neither 1-bit nor 8-bit
  kFIEMemFull = -108,      // bitmap, pixels or outline handle
};

// Engine IDs.
enum : uint32_t { kFIEEngineATSUI = 2, kFIEEngineFreeType = 5, kFIEEngineKit = 8 };

struct FIEInfo {
  uint32_t id = 0;  // engine ID, or scaler code
  uint32_t featureFlags = 0;
  uint32_t renderFlags = 0;
  Str255 name = {};
};

// Pixels relative to the glyph origin on the baseline, y growing downward.
struct FIEGlyphMetrics {
  float advanceX = 0;
  float advanceY = 0;
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  uint8_t noGlyph = 0;
};

#pragma pack(push, 1)
// 'colr': an ID of 0 or more names a system colour table, a negative ID
// takes the handle as given. The handle field is as wide as a pointer.
struct FIEColorTableSpec {
  int16_t id = 0;
  CTabHandle table = nullptr;
};
// 'dsgn' (design coordinates) and 'blnd' (16.16 blend coordinates).
struct FIEDesignVector {
  uint16_t count = 0;
  int32_t coords[4] = {};
};
// 'hmtx' and 'vmtx': all but the version in em units.
struct FIEFontMetrics {
  uint32_t version = 0;
  float ascent = 0, descent = 0, leading = 0, avgAdvanceWidth = 0, maxAdvanceWidth = 0, minLeftSideBearing = 0,
        minRightSideBearing = 0, stemWidth = 0, stemHeight = 0, capHeight = 0, xHeight = 0, italicAngle = 0,
        underlinePosition = 0, underlineThickness = 0;
};
#pragma pack(pop)
static_assert(sizeof(FIEDesignVector) == 18);
static_assert(sizeof(FIEFontMetrics) == 60);

// A Pascal string from C text (cut to 255 bytes).
void SetPascalName(Str255 out, const char* text);
