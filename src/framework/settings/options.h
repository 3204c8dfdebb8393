// OPTIONS: the one program-wide record of user preferences, its fields
// named by their keys. Readers, writers and algorithms are handed the
// record (or the part they need) by their callers. The record starts with built-in defaults, is loaded
// from section "Options" of the settings store at start-up and saved back;
// the same load and save, redirected, import and export a registry text
// file (see app_preferences.h).
#pragma once

#include <cstdint>
#include <string>

#include "framework/settings/options_fwd.h"
#include "platform/mac_types.h"

class CAppPreferences;

// A colour of the preferences: alpha, red, green, blue, persisted as the
// number 0xAARRGGBB.
struct OPTIONCOLOR {
  uint8_t alpha = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  constexpr uint32_t ToARGB() const {
    return (uint32_t(alpha) << 24) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
  }
  static constexpr OPTIONCOLOR FromARGB(uint32_t v) {
    return OPTIONCOLOR{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  }
  friend bool operator==(const OPTIONCOLOR&, const OPTIONCOLOR&) = default;
};

class OPTIONS {
 public:
  static constexpr int kPasswordSize = 2048;
  static constexpr int kCustomDictMax = 32767;

  OPTIONS();
  OPTIONS(const OPTIONS& other);
  OPTIONS& operator=(const OPTIONS& other);
  ~OPTIONS();

  // Every field to its built-in default; text fields without one are
  // cleared over their whole capacity.
  void SetDefaults();
  // Reads every key through the option readers of `app` (the program's
  // when null); a missing key leaves its field unchanged.
  void Load(CAppPreferences* app = nullptr);
  // Writes every key through the option writers, then the keys of section
  // "MacSuitcasePolicy" straight into the store, then flushes the store.
  void Save(CAppPreferences* app = nullptr);

  // The fields, named by their keys.
#define OPT_INT(name, def) int32_t name;
#define OPT_S16(name, def) int16_t name;
#define OPT_U16(name, def) uint16_t name;
#define OPT_U8(name, def) uint8_t name;
#define OPT_CODE(name, def) OSType name;
#define OPT_COLOR(name, def) OPTIONCOLOR name;
#define OPT_SCALED(name, def, scale) double name;
#define OPT_RATIO(name, def) double name;
#define OPT_TEXT(name, capacity, def, always) char name[capacity];
#define OPT_METRICS            \
  int32_t MetricsBottomBar[4]; \
  int32_t MetricsShowTable[4]; \
  int32_t MetricsShowBar[4];   \
  int32_t MetricsBarExpanded[4];
  // Kept in memory only, for the running program: never written to the
  // settings file nor to an export.
#define OPT_PASSWORD(name) char name[kPasswordSize];
  // An allocated text or null; the record owns it.
#define OPT_DICT(name) char* name;
#include "framework/settings/options_keys.h"
#include "framework/settings/options_keys_undef.h"

  // Section "MacSuitcasePolicy" of the store (never exported or imported).
  OSType PreferredScaler;
  char NFNTSizes[256];
  // Read, never written.
  int32_t HDMX_Start;
  int32_t HDMX_Finish;

  // Run-time fields: they have no key and are never saved, loaded or
  // exported; SetDefaults gives their starting values.
  int32_t TracingEnabled;         // set once the Preferences dialog has run
  int32_t EditCombinedTools;      // 1
  int32_t EditMirrorReverse;      // 1: contours mirrored whole are reversed
  int32_t GuideSlope[2];          // last slope of a new slanted guide (horizontal, vertical)
  int32_t ShapeProbeShortLength;  // 3: segments this long or shorter are too short (font units)
  char FontSmallestName[80];
  int32_t FontSmallestSize;
  // The stroke that expanding a path draws with: width profile (0 to 6),
  // cap word, join mode, width, roundness in thousandths, and the angle as
  // its sine and cosine. They start as the paint brush's.
  int32_t StrokeProfile;
  int32_t StrokeCap;
  int32_t StrokeJoin;
  int32_t StrokeWidth;
  int32_t StrokeRoundness;
  double StrokeAngleSin;
  double StrokeAngleCos;
};

// The program's record (null before the main frame makes it). Only the
// program's edges (the main frame, windows, tools, scripts, the command
// line) read it; they pass the record, or the part a routine needs, down
// to the readers, writers and algorithms.
OPTIONS* AfxGetOptions();
void AfxSetOptions(OPTIONS* options);
// The program's record, or the built-in defaults while there is none.
const OPTIONS& AfxGetOptionsOrDefaults();

// DefaultOptions() (options_fwd.h): the built-in defaults, one record never
// changed, for a routine that was given no preferences.

// The Preferences dialog's export and import of all options as registry
// text. Export: the record is saved through a redirected writer into the
// file (written beside it and renamed over it at the end). Import: the file
// is parsed, the record loaded from it (keys absent from the file keep their
// values), and the import list cleared. Both give false and a message when
// nothing was done; an import's message also names the lines and keys that
// were skipped.
bool ExportOptionsFile(OPTIONS& options, const char* path, std::string* message, CAppPreferences* app = nullptr);
bool ImportOptionsFile(OPTIONS& options, const char* path, std::string* message, CAppPreferences* app = nullptr);
