/*
 * Checks the OPTIONS record: its defaults, how Save and Load turn fields into stored keys and
 * back, and how the record is copied. Two helpers expand options_keys.h with their own OPT_
 * macros, so a new key of a known kind is filled and compared without a change here. The tests
 * save through a CAppPreferences, or write raw values into its profile store, and then inspect the
 * loaded record or the stored values. Small literal examples pin the clamping, the fallbacks and
 * the fields that must stay in memory.
 */
#include "framework/settings/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/settings/app_preferences.h"
#include "test_support.h"

using namespace vxtest;

namespace {

// Gives every persisted field a value unlike its default (n counts keys).
void Scramble(OPTIONS& o) {
  int n = 0;
// The value depends on n, so keys that are mixed up with their neighbours show up. If a default
// happens to equal 0x5000 + n, the next number is used, as otherwise a key that is not stored
// would go unnoticed.
#define OPT_INT(name, def) o.name = int32_t(def) == 0x5000 + n ? 0x5001 + n : 0x5000 + n, ++n;
// Negative values reveal a sign lost on the way through the 32-bit store.
#define OPT_S16(name, def) o.name = int16_t(-7 - n), ++n;
// Numbers from 60000 up lie above 32767, so a field read back as signed 16-bit would differ.
#define OPT_U16(name, def) o.name = uint16_t(60000 + n), ++n;
#define OPT_U8(name, def) o.name = uint8_t(200 + n % 50), ++n;
#define OPT_CODE(name, def) o.name = FourCC("abcd") + OSType(n), ++n;
// The first byte, alpha, runs from 0xF0 to 0xFF. It must not be zero, because Load makes such
// colours opaque, apart from the mask pen, and the comparison would fail.
#define OPT_COLOR(name, def) o.name = OPTIONCOLOR{uint8_t(n), 0x12, 0x34, uint8_t(0xF0 + n % 16)}, ++n;
// The store keeps value times scale as an integer, so the test value is a whole number divided by
// the scale. With scale 1000 and n = 5 it is -1.005, stored as -1005; further decimals would be
// lost.
#define OPT_SCALED(name, def, scale) o.name = -double(1000 + n) / scale, ++n;
// Ratios are stored as text with two decimals, which 1.25 + n needs and does not exceed.
#define OPT_RATIO(name, def) o.name = 1.25 + n, ++n;
#define OPT_TEXT(name, capacity, def, always) \
  std::snprintf(o.name, capacity, "%s", (std::string("t") + std::to_string(n) + " \xC3\xA9").c_str()), ++n;
#define OPT_METRICS                   \
  for (int i = 0; i < 4; ++i) {       \
    o.MetricsBottomBar[i] = 10 + i;   \
    o.MetricsShowTable[i] = 20 + i;   \
    o.MetricsShowBar[i] = 30 + i;     \
    o.MetricsBarExpanded[i] = 40 + i; \
  }
// Expands to nothing: the password is not stored, so no value set here could come back from a
// file.
#define OPT_PASSWORD(name)
// The old text is released first because the record owns it; new[] matches the delete[].
#define OPT_DICT(name)   \
  delete[] o.name;       \
  o.name = new char[16]; \
  std::strcpy(o.name, "{'a': 1}");
#include "framework/settings/options_keys.h"
#include "framework/settings/options_keys_undef.h"
  // Both fields have already been filled by the key list, so these assignments must come after it.
  // The last hex digit of 0x30943811 is 1, which leaves bit 3 clear.
  o.PreviewListWidth = 300;     // loads are clamped to 20 and up
  o.PaintStyleEx = 0x30943811;  // bit 3 is always cleared on load
}

// The names of the fields that differ.
std::vector<std::string> Differences(const OPTIONS& a, const OPTIONS& b) {
  std::vector<std::string> d;
// Relies on the parameter names a and b of this function. It suits plain values; texts, arrays and
// the dictionary pointer need the comparisons of their own below.
#define SAME(name) (a.name == b.name)
#define OPT_INT(name, def) \
  if (!SAME(name)) d.push_back(#name);
// Kinds with the same two parameters can reuse OPT_INT by name. OPT_SCALED has a third one and
// needs a wrapper that drops it.
#define OPT_S16 OPT_INT
#define OPT_U16 OPT_INT
#define OPT_U8 OPT_INT
#define OPT_CODE OPT_INT
#define OPT_COLOR OPT_INT
#define OPT_SCALED(name, def, scale) OPT_INT(name, def)
#define OPT_RATIO OPT_INT
#define OPT_TEXT(name, capacity, def, always) \
  if (std::strcmp(a.name, b.name) != 0) d.push_back(#name);
// An entry gives just the index: "Metrics2" means that at least one of the four arrays differs at
// element 2.
#define OPT_METRICS                                                                                         \
  for (int i = 0; i < 4; ++i)                                                                               \
    if (a.MetricsBottomBar[i] != b.MetricsBottomBar[i] || a.MetricsShowTable[i] != b.MetricsShowTable[i] || \
        a.MetricsShowBar[i] != b.MetricsShowBar[i] || a.MetricsBarExpanded[i] != b.MetricsBarExpanded[i])   \
      d.push_back("Metrics" + std::to_string(i));
#define OPT_PASSWORD(name)
// Reports a difference if one side alone is null or if the texts differ. The test of a.name keeps
// strcmp away from two null pointers.
#define OPT_DICT(name) \
  if ((a.name == nullptr) != (b.name == nullptr) || (a.name && std::strcmp(a.name, b.name) != 0)) d.push_back(#name);
#include "framework/settings/options_keys.h"
#include "framework/settings/options_keys_undef.h"
#include "support/temp_dir.h"
#undef SAME
  return d;
}

}  // namespace

TEST(Options, DefaultsOfTheRecord) {
  OPTIONS o;
  EXPECT_EQ(o.UnicodeKeyboard, 0);
  EXPECT_EQ(o.EditPreviewKey, 192);
  EXPECT_EQ(o.DuplicateX, 100);
  EXPECT_EQ(o.FitDescender, -400);
  EXPECT_EQ(o.ColorMaskPen.ToARGB(), 0x00408080u);
  EXPECT_EQ(o.ColorBackgroundMask, (OPTIONCOLOR{0xFF, 0xFF, 0xF0, 0xFF}));
  EXPECT_DOUBLE_EQ(o.QuickZoomScale, 0.75);
  // The default brush direction has length 1 and a ratio of 3 to 2, so its parts measure about
  // 0.832 and 0.555. Neither is exact in binary, hence the tolerance.
  EXPECT_NEAR(o.PaintBrushVectorX * o.PaintBrushVectorX + o.PaintBrushVectorY * o.PaintBrushVectorY, 1.0, 1e-12);
  EXPECT_NEAR(o.PaintBrushVectorX / o.PaintBrushVectorY, 1.5, 1e-12);
  EXPECT_STREQ(o.PreviewPointSize, "5-36, 38, 40, 42, 48");
  EXPECT_STREQ(o.VendorCode, "tewn");
  EXPECT_STREQ(o.FileOpenSample, "ABRaeg123");
  EXPECT_STREQ(o.MacroFontName, "monospace");  // the desktop's fixed-pitch family
  EXPECT_STREQ(o.FontPanelName, "sans-serif");
  EXPECT_EQ(o.CustomDict, nullptr);
  EXPECT_EQ(o.PreferredScaler, FourCC("cool"));
  EXPECT_EQ(o.ATMScaler, FourCC("free"));
  EXPECT_STREQ(o.NFNTSizes, "10, 12");
  EXPECT_EQ(o.HDMX_Start, 9);
  EXPECT_EQ(o.MetricsShowBar[3], 1);
  EXPECT_EQ(o.TTHHintingOptions, 0x3B07);
}

TEST(Options, EveryKeySurvivesSaveAndLoad) {
  TempDir tmp;
  const std::string file = tmp / "settings";
  OPTIONS saved;
  Scramble(saved);
  // The suitcase policy has a section of its own, so its two fields are set and compared by hand.
  saved.PreferredScaler = FourCC("free");
  std::strcpy(saved.NFNTSizes, "9, 18");
  {
    // The inner scope ends this object before the next one opens the same file, so the loaded
    // values come from disk and not from a cache.
    CAppPreferences app(file);
    saved.Save(&app);
  }
  CAppPreferences app(file);
  OPTIONS loaded;
  loaded.Load(&app);
  // Comparing with an empty list makes a failure print the names of the fields that differ.
  EXPECT_EQ(Differences(saved, loaded), std::vector<std::string>());
  EXPECT_EQ(loaded.PreferredScaler, FourCC("free"));
  EXPECT_STREQ(loaded.NFNTSizes, "9, 18");
  // 335 keys in "Options" (and nothing else there), 2 in "MacSuitcasePolicy".
  EXPECT_EQ(app.GetProfileStore().GetKeyCount("Options"), 335 - 1);  // all but the password
  EXPECT_EQ(app.GetProfileStore().GetKeyCount("MacSuitcasePolicy"), 2);
}

TEST(Options, EmptyStoreLeavesTheDefaults) {
  TempDir tmp;
  CAppPreferences app(tmp / "settings");
  OPTIONS o, defaults;
  o.Load(&app);
  EXPECT_EQ(Differences(o, defaults), std::vector<std::string>());
}

TEST(Options, LoadRulesOfSingleKeys) {
  TempDir tmp;
  CAppPreferences app(tmp / "settings");
  CProfileStore& s = app.GetProfileStore();
  // The rows lie on both sides of the limit: 19 is raised to 20, while 20 and 21 pass unchanged.
  const struct { int32_t stored, loaded; } widths[] = {{5, 20}, {19, 20}, {20, 20}, {21, 21}};
  for (const auto& w : widths) {
    OPTIONS o;
    s.WriteInt("Options", "PreviewListWidth", w.stored);
    o.Load(&app);
    EXPECT_EQ(o.PreviewListWidth, w.loaded) << w.stored;
  }
  // Bit 3 is worth 8, so 0x0F is loaded as 0x07.
  s.WriteInt("Options", "PaintStyleEx", 0x0F);
  // A comma is accepted as the decimal sign, so this reads as 1.5.
  s.WriteString("Options", "AutohintingHRatio", "1,50");
  s.WriteString("Options", "AutohintingVRatio", "");
  s.WriteString("Options", "PaintTextFont", "");
  s.WriteString("Options", "MacroFontName", "");
  s.WriteString("Options", "VendorCode", "ABCDEFGH");  // longer than the field
  // The store takes signed integers, hence the cast. The alpha byte 0x80 is not zero and is
  // therefore kept.
  s.WriteInt("Options", "ColorGrid", int32_t(0x80112233));
  // Written without the alpha byte by an older colour page: read opaque,
  // but for the mask pen, whose alpha byte is a flag.
  s.WriteInt("Options", "ColorBackground", 0x00FFFFFF);
  s.WriteInt("Options", "ColorOutline", 0);
  s.WriteInt("Options", "ColorMaskPen", 0x00112233);
  s.WriteInt("Options", "DuplicateX", -5);
  s.WriteInt("Options", "TrackingMode", 0xFFFF);
  // The key exists but holds text where a number is expected, so Shift10 keeps its default of 10.
  s.WriteString("Options", "Shift10", "not a number");
  OPTIONS o;
  o.Load(&app);
  EXPECT_EQ(o.PaintStyleEx, 0x07);
  EXPECT_DOUBLE_EQ(o.AutohintingHRatio, 1.5);
  EXPECT_DOUBLE_EQ(o.AutohintingVRatio, 2.0);
  EXPECT_STREQ(o.PaintTextFont, "sans-serif");
  EXPECT_STREQ(o.MacroFontName, "");
  EXPECT_STREQ(o.VendorCode, "ABCD");
  EXPECT_EQ(o.ColorGrid, (OPTIONCOLOR{0x80, 0x11, 0x22, 0x33}));
  EXPECT_EQ(o.ColorBackground, (OPTIONCOLOR{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(o.ColorOutline, (OPTIONCOLOR{0xFF, 0, 0, 0}));
  EXPECT_EQ(o.ColorMaskPen, (OPTIONCOLOR{0, 0x11, 0x22, 0x33}));
  EXPECT_EQ(o.DuplicateX, -5);
  EXPECT_EQ(o.TrackingMode, 0xFFFF);
  EXPECT_EQ(o.Shift10, 10);
}

TEST(Options, PersistedFormsOfNarrowAndRealFields) {
  TempDir tmp;
  CAppPreferences app(tmp / "settings");
  CProfileStore& s = app.GetProfileStore();
  OPTIONS o;
  o.DuplicateX = -5;
  o.TrackingMode = 0xFFFF;
  o.PaintBrushVectorX = -0.5;
  // Times 10000 this is 1234.56; Save drops the fraction and stores 1234, which loads as 0.1234.
  // PaintBrushVectorX has a scale of 1000, so -0.5 is stored as -500.
  o.QuickZoomScale = 0.123456;
  o.AutohintingHRatio = 1.005;
  o.ColorGrid = OPTIONCOLOR{0x01, 0x02, 0x03, 0x04};
  o.Save(&app);
  EXPECT_EQ(s.GetInt("Options", "DuplicateX", 0), -5);
  EXPECT_EQ(s.GetInt("Options", "TrackingMode", 0), 65535);
  EXPECT_EQ(s.GetInt("Options", "PaintBrushVectorX", 0), -500);
  EXPECT_EQ(s.GetInt("Options", "QuickZoomScale", 0), 1234);
  EXPECT_EQ(s.GetString("Options", "AutohintingVRatio", nullptr), "2.00");
  EXPECT_EQ(s.GetInt("Options", "ColorGrid", 0), 0x01020304);
  EXPECT_EQ(s.GetString("Options", "CustomDict", nullptr), "*");
  OPTIONS back;
  back.Load(&app);
  EXPECT_DOUBLE_EQ(back.PaintBrushVectorX, -0.5);
  EXPECT_DOUBLE_EQ(back.QuickZoomScale, 0.1234);
  // Saving what was loaded gives the same numbers, however often it is done.
  for (int round = 0; round < 3; ++round) {
    back.Save(&app);
    back.Load(&app);
  }
  EXPECT_EQ(s.GetInt("Options", "QuickZoomScale", 0), 1234);
  EXPECT_DOUBLE_EQ(back.QuickZoomScale, 0.1234);
  // Numbers whose quotient times the scale falls just below them in
  // floating point: a plain truncation would save them one lower each time.
  for (int v : {3, 29, 93, 1001, -1003}) {
    // Save has to drop a real fraction, as with 1234.56 above, and still absorb the tiny error of
    // dividing and multiplying again. The value -1003 checks this below zero.
    back.PaintBrushVectorX = v / 1000.0;
    back.TracerCurveFit = v / 10000.0;
    back.Save(&app);
    EXPECT_EQ(s.GetInt("Options", "PaintBrushVectorX", 0), v);
    EXPECT_EQ(s.GetInt("Options", "TracerCurveFit", 0), v);
  }
}

TEST(Options, OlderKeyOfUnicodeStringsAndTheDictionary) {
  TempDir tmp;
  CAppPreferences app(tmp / "settings");
  CProfileStore& s = app.GetProfileStore();
  // WinNT is consulted while UnicodeStrings is absent. Once the newer key is written it wins,
  // although the older one still says 0.
  s.WriteInt("Options", "WinNT", 0);
  OPTIONS o;
  o.Load(&app);
  EXPECT_EQ(o.UnicodeStrings, 0);
  s.WriteInt("Options", "UnicodeStrings", 1);
  o.Load(&app);
  EXPECT_EQ(o.UnicodeStrings, 1);
  s.WriteString("Options", "CustomDict", "{'k': 2}");
  o.Load(&app);
  ASSERT_NE(o.CustomDict, nullptr);
  EXPECT_STREQ(o.CustomDict, "{'k': 2}");
  // "*" stands for no dictionary, so loading it leaves a null pointer even in a record that held a
  // text before.
  s.WriteString("Options", "CustomDict", "*");
  o.Load(&app);
  EXPECT_EQ(o.CustomDict, nullptr);
}

TEST(Options, PasswordStaysInMemoryOnly) {
  TempDir tmp;
  const std::string file = tmp / "settings";
  {
    // A settings file of an older version that still holds the password.
    CAppPreferences app(file);
    // The size 10 counts the letters of the text without its terminator.
    app.GetProfileStore().WriteBinary("Options", "DSIG_Password", "old secret", 10);
    app.GetProfileStore().Flush();
  }
  CAppPreferences app(file);
  OPTIONS o;
  o.Load(&app);
  EXPECT_STREQ(o.DSIG_Password, "");  // never read from the settings
  std::strcpy(o.DSIG_Password, "s3cret pass");
  // Save has two duties here: it leaves out the password in memory and also removes the key that
  // the older file still contains.
  o.Save(&app);
  o.Load(&app);
  EXPECT_STREQ(o.DSIG_Password, "s3cret pass");  // the running program keeps it
  std::string text = ReadAll(file);
  EXPECT_EQ(text.find("s3cret"), std::string::npos);
  EXPECT_EQ(text.find("old secret"), std::string::npos);
  EXPECT_EQ(text.find("DSIG_Password"), std::string::npos);
  // Finding a neighbouring key proves that the file was really written; without it, the absence
  // checks above would also pass on an empty file.
  EXPECT_NE(text.find("DSIG_KeyPath"), std::string::npos);
}

TEST(Options, RunTimeFieldsAreNeverStored) {
  TempDir tmp;
  CAppPreferences app(tmp / "settings");
  OPTIONS o;
  EXPECT_EQ(o.TracingEnabled, 0);
  EXPECT_EQ(o.EditMirrorReverse, 1);
  o.TracingEnabled = 1;
  o.GuideSlope[1] = 250;
  std::strcpy(o.FontSmallestName, "Tiny");
  o.Save(&app);
  // The default -1 tells a missing key apart from a stored 0 or 1.
  EXPECT_EQ(app.GetProfileStore().GetInt("Options", "TracingEnabled", -1), -1);
  OPTIONS fresh;
  fresh.Load(&app);
  EXPECT_EQ(fresh.TracingEnabled, 0);
  EXPECT_EQ(fresh.GuideSlope[1], 0);
  // Load leaves fields without a key as they are, so 250 stays. Copying the record carries such
  // fields along as well.
  o.Load(&app);
  EXPECT_EQ(o.GuideSlope[1], 250);
  OPTIONS copy(o);
  EXPECT_STREQ(copy.FontSmallestName, "Tiny");
}

TEST(Options, AssignmentCopiesTheDictionaryText) {
  OPTIONS a, b;
  a.CustomDict = new char[4];
  std::strcpy(a.CustomDict, "abc");
  a.Shift10 = 77;
  // The text must be duplicated: with a shared pointer, changing or releasing it in one record
  // would affect the other.
  b = a;
  ASSERT_NE(b.CustomDict, nullptr);
  EXPECT_NE(b.CustomDict, a.CustomDict);
  EXPECT_STREQ(b.CustomDict, "abc");
  EXPECT_EQ(b.Shift10, 77);
  // Self-assignment must not release the text before copying from it.
  b = b;
  EXPECT_STREQ(b.CustomDict, "abc");
  a.CustomDict[0] = 0;  // an empty text is not copied
  OPTIONS c(a);
  EXPECT_EQ(c.CustomDict, nullptr);
}
