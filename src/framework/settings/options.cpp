/*
 * Holds the program's options and moves them between memory, the settings store and option files.
 * The fields are listed once in options_keys.h, which is included four times here: copying,
 * defaults, Save and Load each define the OPT_ macros their own way before including it, so one
 * entry there serves all four. Fields outside that list are handled by hand after each include.
 * Load uses the current field values as fallbacks for most keys, so the object must hold defaults
 * or earlier values first. Export and import wrap Save and Load between calls that put the
 * preferences object into the matching mode.
 */
#include "framework/settings/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/settings/app_preferences.h"

namespace {

// Not owned: AfxSetOptions only replaces the pointer, and neither the old nor the new object is
// deleted here.
OPTIONS* g_options = nullptr;

// trunc(value x scale), the persisted form of a scaled real. A product that
// lies within rounding noise of a whole number counts as that number, so
// that a value read back (n / scale) saves as n again and does not creep
// down by one at every save.
int32_t ScaleToInt(double value, int scale) {
  // For example 0.29 x 100 comes out just below 29 in binary and would truncate to 28; the
  // rounding test makes it 29. A real fraction such as 29.5 still truncates to 29.
  double x = value * scale;
  if (!std::isfinite(x)) return 0;
  double r = std::round(x);
  if (std::fabs(x - r) < 1e-6 * std::max(1.0, std::fabs(x))) x = r;
  // Converting a double outside the int32_t range is undefined, hence the clamp; NaN and
  // infinities have already returned 0.
  return int32_t(std::clamp(std::trunc(x), double(INT32_MIN), double(INT32_MAX)));
}

// to_chars ignores the locale, so the decimal sign is a point everywhere: 1.5 gives "1.50". A
// value too long for the buffer gives "0.00".
std::string FormatRatio(double v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0.00");
}

// A stored ratio: commas are read as decimal points.
bool ParseRatio(std::string text, double& out) {
  // from_chars accepts neither leading blanks nor a plus sign, so both are skipped first. " +1,5"
  // gives 1.5; text after the number is ignored. `out` is written only on success.
  std::replace(text.begin(), text.end(), ',', '.');
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return false;
  const char* first = text.c_str() + start;
  if (*first == '+') ++first;
  double v = 0;
  auto res = std::from_chars(first, text.c_str() + text.size(), v);
  if (res.ec != std::errc() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Cuts the text to capacity - 1 bytes and zeroes the rest, so the field is always terminated and
// no tail of a longer earlier text remains. The capacity must be at least 1.
void CopyText(char* field, size_t capacity, const char* text) {
  size_t n = strnlen(text, capacity - 1);
  std::memcpy(field, text, n);
  std::memset(field + n, 0, capacity - n);
}

// The caller owns the copy and frees it with delete[]. Text beyond kCustomDictMax bytes is cut.
char* CopyDict(const char* text) {
  size_t n = strnlen(text, OPTIONS::kCustomDictMax);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n);
  copy[n] = 0;
  return copy;
}

// One key each, out of line: the expansions of the key list in Save and
// Load stay plain lists of calls, which keeps those functions small enough
// to compile quickly with the sanitizers and debug information on.
template <class T>
void SaveNumber(CAppPreferences* app, const char* key, T value) {
  app->WriteOptionInt(key, int32_t(value));
}

template <class T>
void LoadNumber(CAppPreferences* app, const char* key, T& field) {
  // The current value is the fallback, so a missing key leaves the field as it was.
  field = T(app->GetOptionInt(key, int32_t(field)));
}

// A colour whose built-in default is opaque and whose stored alpha byte is
// 0 was written without its alpha byte (as the colour pages of older
// versions did): it is read opaque, or a glyph window's background and pens
// would be transparent. Colours whose alpha byte is a flag (the mask pen's,
// 0 by default) are read as stored.
void LoadColor(CAppPreferences* app, const char* key, OPTIONCOLOR& field, uint32_t builtIn) {
  // For example a stored 0x00336699 with a built-in default of 0xFFFFFFFF is read as 0xFF336699.
  field = OPTIONCOLOR::FromARGB(uint32_t(app->GetOptionInt(key, int32_t(field.ToARGB()))));
  if (field.alpha == 0 && (builtIn >> 24) == 0xFF) field.alpha = 0xFF;
}

// A missing key keeps the field exactly, also beyond the persisted precision.
void LoadScaled(CAppPreferences* app, const char* key, double& field, int scale) {
  // With a scale of 100, a field of 0.12345 compares as 12. If the key is missing, 12 comes back
  // and the field stays 0.12345; a stored 50 sets it to 0.5.
  int32_t current = ScaleToInt(field, scale);
  int32_t stored = app->GetOptionInt(key, current);
  if (stored != current) field = double(stored) / scale;
}

void LoadRatio(CAppPreferences* app, const char* key, double& field) {
  CRefString text = app->GetOptionString(key, "");
  // Text that is no number leaves the field unchanged, because ParseRatio writes only on success.
  if (!text.IsEmpty()) ParseRatio(text.ToStdString(), field);
}

// `always`: an empty stored text is copied too, else it keeps the field.
void LoadText(CAppPreferences* app, const char* key, char* field, size_t capacity, bool always) {
  CRefString text = app->GetOptionString(key, field);
  if (always || !text.IsEmpty()) CopyText(field, capacity, text.c_str());
}

}  // namespace

OPTIONS* AfxGetOptions() { return g_options; }
void AfxSetOptions(OPTIONS* options) { g_options = options; }
// Unlike AfxGetOptions, which gives null until options are set, this can be used at any time. The
// defaults are shared and read-only.
const OPTIONS& AfxGetOptionsOrDefaults() { return g_options ? *g_options : DefaultOptions(); }

const OPTIONS& DefaultOptions() {
  static const OPTIONS defaults;
  return defaults;
}

// CustomDict must be null before SetDefaults runs, since that frees the dictionary text it finds.
// The vector fields get a value first because SetDefaults reads two of them for the stroke angle.
OPTIONS::OPTIONS() {
  EditGridX = EditGridY = 0;
  PaintBrushVectorX = PaintBrushVectorY = 0;
  DuplicateX = DuplicateY = PasteX = PasteY = 0;
  CustomDict = nullptr;
  SetDefaults();
}

// The assignment frees the old dictionary text, so the pointer has to be null before it runs.
OPTIONS::OPTIONS(const OPTIONS& other) : CustomDict(nullptr) { *this = other; }

OPTIONS::~OPTIONS() {
  delete[] CustomDict;
  CustomDict = nullptr;
  // The password is not left behind in freed memory.
  volatile char* p = DSIG_Password;
  // A compiler may drop a plain memset on an object about to die; writes through a volatile
  // pointer are kept.
  for (int i = 0; i < kPasswordSize; ++i) p[i] = 0;
}

OPTIONS& OPTIONS::operator=(const OPTIONS& other) {
  // Without this test, assigning an object to itself would free the dictionary text before copying
  // it.
  if (this == &other) return *this;
  // An empty dictionary text has length 0 and is copied as null.
  size_t length = other.CustomDict ? std::strlen(other.CustomDict) : 0;
  delete[] CustomDict;
  CustomDict = nullptr;
  // Every field bit for bit, then a private copy of the dictionary text.
#define OPT_INT(name, def) name = other.name;
#define OPT_S16(name, def) name = other.name;
#define OPT_U16(name, def) name = other.name;
#define OPT_U8(name, def) name = other.name;
#define OPT_CODE(name, def) name = other.name;
#define OPT_COLOR(name, def) name = other.name;
#define OPT_SCALED(name, def, scale) name = other.name;
#define OPT_RATIO(name, def) name = other.name;
#define OPT_TEXT(name, capacity, def, always) std::memcpy(name, other.name, capacity);
#define OPT_METRICS                                                               \
  std::memcpy(MetricsBottomBar, other.MetricsBottomBar, sizeof MetricsBottomBar); \
  std::memcpy(MetricsShowTable, other.MetricsShowTable, sizeof MetricsShowTable); \
  std::memcpy(MetricsShowBar, other.MetricsShowBar, sizeof MetricsShowBar);       \
  std::memcpy(MetricsBarExpanded, other.MetricsBarExpanded, sizeof MetricsBarExpanded);
// Copies in memory do carry the password; only Save and Load leave it out.
#define OPT_PASSWORD(name) std::memcpy(name, other.name, kPasswordSize);
// Empty on purpose: copying the pointer would make two objects free the same text. The text is
// duplicated at the end instead.
#define OPT_DICT(name)
#include "framework/settings/options_keys.h"
#include "framework/settings/options_keys_undef.h"
  // From here on come the fields without an entry in the key list. A new field of this kind needs
  // a line here and one in SetDefaults, or copies and fresh objects would miss it.
  PreferredScaler = other.PreferredScaler;
  std::memcpy(NFNTSizes, other.NFNTSizes, sizeof NFNTSizes);
  HDMX_Start = other.HDMX_Start;
  HDMX_Finish = other.HDMX_Finish;
  TracingEnabled = other.TracingEnabled;
  EditCombinedTools = other.EditCombinedTools;
  EditMirrorReverse = other.EditMirrorReverse;
  GuideSlope[0] = other.GuideSlope[0];
  GuideSlope[1] = other.GuideSlope[1];
  ShapeProbeShortLength = other.ShapeProbeShortLength;
  std::memcpy(FontSmallestName, other.FontSmallestName, sizeof FontSmallestName);
  FontSmallestSize = other.FontSmallestSize;
  StrokeProfile = other.StrokeProfile;
  StrokeCap = other.StrokeCap;
  StrokeJoin = other.StrokeJoin;
  StrokeWidth = other.StrokeWidth;
  StrokeRoundness = other.StrokeRoundness;
  StrokeAngleSin = other.StrokeAngleSin;
  StrokeAngleCos = other.StrokeAngleCos;
  if (length > 0) {
    CustomDict = new char[length + 1];
    std::memcpy(CustomDict, other.CustomDict, length + 1);
  }
  return *this;
}

void OPTIONS::SetDefaults() {
#define OPT_INT(name, def) name = def;
#define OPT_S16(name, def) name = def;
#define OPT_U16(name, def) name = def;
#define OPT_U8(name, def) name = def;
#define OPT_CODE(name, def) name = def;
#define OPT_COLOR(name, def) name = OPTIONCOLOR::FromARGB(def);
#define OPT_SCALED(name, def, scale) name = def;
#define OPT_RATIO(name, def) name = def;
#define OPT_TEXT(name, capacity, def, always) CopyText(name, capacity, def);
#define OPT_METRICS             \
  for (int i = 0; i < 4; ++i) { \
    MetricsBottomBar[i] = 1;    \
    MetricsShowTable[i] = 0;    \
    MetricsShowBar[i] = 1;      \
    MetricsBarExpanded[i] = 0;  \
  }
#define OPT_PASSWORD(name) std::memset(name, 0, kPasswordSize);
// Frees the old text, so SetDefaults can also be called on options already in use.
#define OPT_DICT(name) \
  delete[] name;       \
  name = nullptr;
#include "framework/settings/options_keys.h"
#include "framework/settings/options_keys_undef.h"
  PreferredScaler = FourCC("cool");
  CopyText(NFNTSizes, sizeof NFNTSizes, "10, 12");
  HDMX_Start = 9;
  HDMX_Finish = 25;
  TracingEnabled = 0;
  EditCombinedTools = 1;
  EditMirrorReverse = 1;
  GuideSlope[0] = GuideSlope[1] = 0;
  ShapeProbeShortLength = 3;
  std::memset(FontSmallestName, 0, sizeof FontSmallestName);
  FontSmallestSize = 0;
  StrokeProfile = 0;
  // The stroke settings start out equal to the paint brush, so these lines must follow the key
  // list that sets the brush fields. The vector's Y part serves as the sine and its X part as the
  // cosine.
  StrokeCap = PaintBrushCap;
  StrokeJoin = PaintBrushJoin;
  StrokeWidth = PaintBrushWidth;
  StrokeRoundness = PaintBrushRoundness;
  StrokeAngleSin = PaintBrushVectorY;
  StrokeAngleCos = PaintBrushVectorX;
}

// A null `app` means the program's own preferences; without those, nothing is written.
void OPTIONS::Save(CAppPreferences* app) {
  if (!app) app = AfxGetAppPreferences();
  if (!app) return;
// The field's name itself becomes the stored key, so renaming a field makes existing settings
// files lose that value.
#define OPT_INT(name, def) SaveNumber(app, #name, name);
#define OPT_S16(name, def) SaveNumber(app, #name, name);
#define OPT_U16(name, def) SaveNumber(app, #name, name);
#define OPT_U8(name, def) SaveNumber(app, #name, name);
#define OPT_CODE(name, def) SaveNumber(app, #name, name);
#define OPT_COLOR(name, def) SaveNumber(app, #name, name.ToARGB());
#define OPT_SCALED(name, def, scale) SaveNumber(app, #name, ScaleToInt(name, scale));
#define OPT_RATIO(name, def) app->WriteOptionString(#name, FormatRatio(name).c_str());
#define OPT_TEXT(name, capacity, def, always) app->WriteOptionString(#name, name);
// Each array element has its own key, with the index at the end: MetricsShowBar0 to
// MetricsShowBar3.
#define OPT_METRICS                                            \
  for (int i = 0; i < 4; ++i) {                                \
    char key[32];                                              \
    std::snprintf(key, sizeof key, "MetricsBottomBar%d", i);   \
    app->WriteOptionInt(key, MetricsBottomBar[i]);             \
    std::snprintf(key, sizeof key, "MetricsShowTable%d", i);   \
    app->WriteOptionInt(key, MetricsShowTable[i]);             \
    std::snprintf(key, sizeof key, "MetricsShowBar%d", i);     \
    app->WriteOptionInt(key, MetricsShowBar[i]);               \
    std::snprintf(key, sizeof key, "MetricsBarExpanded%d", i); \
    app->WriteOptionInt(key, MetricsBarExpanded[i]);           \
  }
    // The signing key's password is never written, to the settings or to an
    // export; a copy that an older settings file still holds is removed.
#define OPT_PASSWORD(name) \
  if (!app->IsExporting()) app->GetProfileStore().RemoveKey("Options", #name);
// "*" stands for no dictionary, which keeps a null pointer distinct from an empty text when Load
// reads it back.
#define OPT_DICT(name) app->WriteOptionString(#name, name ? name : "*");
#include "framework/settings/options_keys.h"
#include "framework/settings/options_keys_undef.h"
  // These two bypass the option calls and live in a section of their own, where Load looks for
  // them.
  CProfileStore& store = app->GetProfileStore();
  store.WriteInt("MacSuitcasePolicy", "PreferredScaler", int32_t(PreferredScaler));
  store.WriteString("MacSuitcasePolicy", "NFNTSizes", NFNTSizes);
  store.Flush();
}

void OPTIONS::Load(CAppPreferences* app) {
  if (!app) app = AfxGetAppPreferences();
  if (!app) return;
  // Older settings keep this one under "WinNT"; the saved key wins.
  UnicodeStrings = app->GetOptionInt("WinNT", UnicodeStrings);
#define OPT_INT(name, def) LoadNumber(app, #name, name);
#define OPT_S16(name, def) LoadNumber(app, #name, name);
#define OPT_U16(name, def) LoadNumber(app, #name, name);
#define OPT_U8(name, def) LoadNumber(app, #name, name);
#define OPT_CODE(name, def) LoadNumber(app, #name, name);
// The built-in default is passed along with the field because LoadColor needs its alpha byte,
// which the current value may no longer show.
#define OPT_COLOR(name, def) LoadColor(app, #name, name, def);
#define OPT_SCALED(name, def, scale) LoadScaled(app, #name, name, scale);
#define OPT_RATIO(name, def) LoadRatio(app, #name, name);
#define OPT_TEXT(name, capacity, def, always) LoadText(app, #name, name, capacity, always);
#define OPT_METRICS                                                        \
  for (int i = 0; i < 4; ++i) {                                            \
    char key[32];                                                          \
    std::snprintf(key, sizeof key, "MetricsBottomBar%d", i);               \
    MetricsBottomBar[i] = app->GetOptionInt(key, MetricsBottomBar[i]);     \
    std::snprintf(key, sizeof key, "MetricsShowTable%d", i);               \
    MetricsShowTable[i] = app->GetOptionInt(key, MetricsShowTable[i]);     \
    std::snprintf(key, sizeof key, "MetricsShowBar%d", i);                 \
    MetricsShowBar[i] = app->GetOptionInt(key, MetricsShowBar[i]);         \
    std::snprintf(key, sizeof key, "MetricsBarExpanded%d", i);             \
    MetricsBarExpanded[i] = app->GetOptionInt(key, MetricsBarExpanded[i]); \
  }
  // The password stays as the running program holds it.
#define OPT_PASSWORD(name)
// The old text is the fallback for a missing key, so it is freed only after the lookup. "*" gives
// null, and other text, even an empty one, gives a new copy.
#define OPT_DICT(name)                                                \
  {                                                                   \
    CRefString text = app->GetOptionString(#name, name ? name : "*"); \
    delete[] name;                                                    \
    name = text == "*" ? nullptr : CopyDict(text.c_str());            \
  }
#include "framework/settings/options_keys.h"
#include "framework/settings/options_keys_undef.h"
  // Limits are applied after the key list has been read: a stored width of 5 becomes 20.
  if (PreviewListWidth < 20) PreviewListWidth = 20;
  // Bit 3 is never taken over from the settings: a stored 13 becomes 5.
  PaintStyleEx &= ~8;
  HDMX_Start = app->GetOptionInt("HDMX_Start", HDMX_Start);
  HDMX_Finish = app->GetOptionInt("HDMX_Finish", HDMX_Finish);
  // Straight from the store, so that an import never changes them.
  CProfileStore& store = app->GetProfileStore();
  PreferredScaler = OSType(store.GetInt("MacSuitcasePolicy", "PreferredScaler", int32_t(PreferredScaler)));
  // The fallback here is the fixed default and not the current field, so a missing key resets the
  // sizes to "10, 12".
  CopyText(NFNTSizes, sizeof NFNTSizes, store.GetString("MacSuitcasePolicy", "NFNTSizes", "10, 12").c_str());
}

// The order is begin, Save, end: Save must run while the export is open. `message` may be null; on
// success it is emptied. Without any preferences object the result is false and the message is
// left untouched.
bool ExportOptionsFile(OPTIONS& options, const char* path, std::string* message, CAppPreferences* app) {
  if (!app) app = AfxGetAppPreferences();
  if (!app) return false;
  if (!app->BeginOptionsExport(path)) {
    if (message) *message = std::string("The options file ") + (path ? path : "") + " cannot be written.";
    return false;
  }
  options.Save(app);
  // A successful Save call says nothing about the file; whether it was written is known only here.
  if (!app->EndOptionsExport()) {
    if (message) *message = std::string("Writing the options file ") + path + " failed; it was left as it was.";
    return false;
  }
  if (message) message->clear();
  return true;
}

bool ImportOptionsFile(OPTIONS& options, const char* path, std::string* message, CAppPreferences* app) {
  if (!app) app = AfxGetAppPreferences();
  if (!app) return false;
  // A file that can't be imported leaves the options unchanged, since Load hasn't run yet.
  if (!app->ImportOptionsFile(path)) {
    if (message) *message = app->GetImportMessage();
    return false;
  }
  options.Load(app);
  std::string text = app->GetImportMessage();
  // Asked for after Load, because only then has each known key been looked up, and before
  // ClearImportList ends the import.
  std::vector<std::string> unused = app->GetUnusedImportKeys();
  if (!unused.empty()) {
    if (!text.empty()) text += ' ';
    text += "Not applied (unknown settings or values of the wrong kind):";
    // Two leftover keys A and B give "...: A, B." at the end of the message.
    for (size_t i = 0; i < unused.size(); ++i) text += (i ? ", " : " ") + unused[i];
    text += '.';
  }
  app->ClearImportList();
  if (message) *message = text;
  // Leftover keys don't make the import fail, so a caller should show a message that isn't empty
  // even when the result is true.
  return true;
}
