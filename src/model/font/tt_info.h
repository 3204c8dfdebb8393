// TrueType information of a font (FONT::ttInfo): the values only TrueType
// and OpenType output needs, with stems, zones, zone deltas, name and cmap
// records, the TrueType programs, and the stored raw table record.
#pragma once

#include <cstdint>

#include "base/exarray.h"

// One TrueType stem.
// A mark in TTINFO::head_flags: the font was read from a font file with a
// vertical header (vhea); generation writes vertical metrics.
constexpr uint32_t kTTHasVerticalMetrics = 0x100000;
// A mark in TTINFO::head_flags: the hhea ascender, descender and line gap
// were read from a font file and are written back as they are, even where
// generation otherwise takes them from the typographic values.
constexpr uint32_t kTTOwnLineMetrics = 0x200000;
// A mark in TTINFO::head_flags: the font was read from a font file without a
// legacy kern table; generation adds none (its kerning stays in GPOS, where
// a kern table beside it would kern runs twice or where GPOS does not).
constexpr uint32_t kTTNoKernTable = 0x400000;
// A mark in TTINFO::head_flags: the vertical header's ascender, descender
// and line gap were read from a font file and are written back as they are,
// all three 0 included.
// (0x800000 and 0x1000000 are marks of the name and cmap records.)
constexpr uint32_t kTTOwnVerticalLineMetrics = 0x2000000;
// A mark in TTINFO::head_flags: head_mac_style was read from a font file and
// stays the one written while the style is the one read (see
// MacStyleToWrite); a new units per em, which resets it, clears the mark.
constexpr uint32_t kTTOwnMacStyle = 0x4000000;
// A mark in TTINFO::head_flags: the font was read from a font file that
// kerns only through a legacy kern table (no GPOS). Generation that writes
// the kern table adds no kern feature beside it: HarfBuzz, which takes a
// GPOS kern feature over the kern table, then places the pairs as it placed
// the source's.
constexpr uint32_t kTTKernTableOnly = 0x8000000;
// A mark in TTINFO::head_flags: the font was read from a font file with
// device widths (hdmx) and without an LTSH table; its TrueType output writes
// the widths without one.
constexpr uint32_t kTTNoLTSH = 0x10000000;
// A mark in TTINFO::head_flags: the font was read from a CFF font file with
// vertical metrics and no VORG; its OpenType output writes none either.
constexpr uint32_t kTTNoVORG = 0x20000000;
// The switch in TTINFO::head_flags for a VDMX table in TrueType output (on
// for a new font, as the font file held for one read from a file).
constexpr uint32_t kTTWriteVDMX = 0x20000;

struct TTINFO_STEMRECORD {
  uint16_t ppm2, ppm3, ppm4, ppm5, ppm6;  // ppem at which the stem is 2..6 pixels; 0 = not set
  uint16_t ppm1;                          // sixth value, kept and stored on its own
  char name[64];
  uint16_t width;  // font units

  TTINFO_STEMRECORD() { Clear(); }
  TTINFO_STEMRECORD(int width, int upm);
  void Clear();
  void SetWidth(int width, int upm);
  void Assign(const TTINFO_STEMRECORD& other);
  static bool IsEqual(const TTINFO_STEMRECORD& a, const TTINFO_STEMRECORD& b);
};

// One TrueType alignment zone: from position to position + height.
struct TTZONE {
  int16_t position;
  int16_t height;
  char name[64];

  TTZONE() { Clear(); }
  TTZONE(int bottom, int top);
  void Clear();
  static bool IsEqual(const TTZONE& a, const TTZONE& b);
};

// A zone correction at one ppem. Zones are numbered bottom zones first,
// then the top zones (as the font programs and the hinting tool count them).
struct TTINFO_DELTARECORD {
  uint16_t zone;
  uint16_t ppem;
  int16_t delta;  // eighths of a pixel
};

struct TTINFO_GASPRECORD {
  uint16_t ppm;
  uint16_t behavior;
};

struct TTINFO_VDMXRECORD {
  uint16_t y_pel_height;
  int16_t y_max;
  int16_t y_min;
};

// One name-table record; the text is an owned, zero-terminated array of
// 32-bit character codes (null when empty).
struct FONTNAMERECORD {
  uint16_t nid = 0, pid = 3, eid = 1, lid = 1033;
  uint32_t* text = nullptr;

  FONTNAMERECORD() = default;
  FONTNAMERECORD(const FONTNAMERECORD& other) { Assign(other); }
  FONTNAMERECORD& operator=(const FONTNAMERECORD& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  ~FONTNAMERECORD() { FreeText(); }

  void Assign(const FONTNAMERECORD& source);
  // UTF-8 text, unescaped as SetTextEscaped does; null or bad UTF-8 frees the text.
  void SetText(const char* utf8);
  // Backslash escapes: "\\" a backslash, "\" + 2 hex digits (Mac records) or
  // 4 hex digits (other platforms) a character.
  void SetTextEscaped(const uint32_t* text);
  void GetText(char* buffer, int size) const;
  void GetWideText(uint32_t* buffer, int n) const;
  void FreeText();
};

// One cmap subtable description.
struct CMAPTABLERECORD {
  uint16_t reserved;
  uint16_t pid, eid, lid;
  uint16_t format;
  uint32_t type;  // 0 Unicode, 1 a named code page, 2 the font window's encoding
  char pagename[64];

  CMAPTABLERECORD() { Init(); }
  void Init();
  void GetPageName(char* buffer, int size) const;
};

// A raw table stored with the font. The tag's first character is in the lowest byte.
struct TT_CUSTOM_TABLE {
  uint32_t tag = 0;
  uint8_t* data = nullptr;
  uint32_t length = 0;
  void* extra = nullptr;  // cleared whenever the data is set

  // The tag as font files store it: the first character in the highest byte.
  uint32_t FileTag() const {
    return (tag & 0xFF) << 24 | ((tag >> 8) & 0xFF) << 16 | ((tag >> 16) & 0xFF) << 8 | tag >> 24;
  }
  // The data becomes a new copy of n bytes (null for n < 1). The old data is
  // not freed here: callers free it.
  void SetData(const uint8_t* bytes, int n);
};

// Part bits of TTINFO::Assign.
enum : uint32_t {
  kTTInfoStemsZones = 1,
  kTTInfoPrograms = 2,
  kTTInfoNames = 4,
  kTTInfoCmaps = 8,
  kTTInfoPpemLists = 16,
  kTTInfoVdmx = 32,
  kTTInfoGasp = 64,
  kTTInfoMetrics = 128,
  kTTInfoHead = 256,
  kTTInfoAll = 511,
};

// The preferences the TrueType defaults take (OPTIONS::EmbeddingType and
// OPTIONS::TTEAddCharacters).
struct TTINFODEFAULTS {
  uint32_t embeddingType = 0;
  bool addCharacters = false;
};

class OPTIONS;
TTINFODEFAULTS TTInfoDefaultsFromOptions(const OPTIONS& options);

struct TTINFO {
  EXARRAY<TTINFO_STEMRECORD> hstem_data;
  EXARRAY<TTINFO_STEMRECORD> vstem_data;
  EXARRAY<TTZONE> top_zones;
  EXARRAY<TTZONE> bottom_zones;
  EXARRAY<FONTNAMERECORD*> names;           // owned records
  EXARRAY<CMAPTABLERECORD*> cmaps;          // owned records
  EXARRAY<TTINFO_DELTARECORD> zone_deltas;  // default record (0xFFFF, 0, 0)
  uint8_t* prep = nullptr;
  uint8_t* fpgm = nullptr;
  uint8_t* cvt = nullptr;
  uint32_t prep_length = 0, fpgm_length = 0, cvt_length = 0;
  uint32_t max_zones = 0, max_twilight_points = 0, max_storage = 0, max_function_defs = 0, max_instruction_defs = 0,
           max_stack_elements = 0;
  // The head flags in the low word; above them the program's own marks
  // (kTTOwnLineMetrics among them).
  uint32_t head_flags = 0;
  uint16_t head_units_per_em = 0;
  uint16_t head_mac_style = 0;
  // head.fontRevision (16.16) as read: the font's version in thousandths
  // cannot hold every value (1.0625, 412.2263), so the read value is written
  // back while the version still is the one it gives.
  uint32_t head_font_revision = 0;
  uint16_t cvt_cut_in = 68;  // the ppem value of the hinting (68 by default)
  uint16_t zoneppm = 48;
  uint16_t codeppm = 0;
  uint16_t dropoutppm = 255;
  int16_t hhea_line_gap = 0;
  int16_t hhea_ascender = 0;
  int16_t hhea_descender = 0;
  // The vertical header's typographic values read from a font (without
  // kTTOwnVerticalLineMetrics and all 0, generation centres them on half the
  // em).
  int16_t vhea_ascender = 0, vhea_descender = 0, vhea_line_gap = 0;
  uint32_t head_lowest_rec_ppem = 9;
  uint32_t head_font_direction_hint = 2;
  uint32_t head_creation[2] = {0, 0};
  uint16_t os2_us_weight_class = 400, os2_us_width_class = 5;
  uint32_t os2_fs_type = 0;
  int32_t os2_y_subscript_x_size = 0, os2_y_subscript_y_size = 0, os2_y_subscript_x_offset = 0,
          os2_y_subscript_y_offset = 0;
  int32_t os2_y_superscript_x_size = 0, os2_y_superscript_y_size = 0, os2_y_superscript_x_offset = 0,
          os2_y_superscript_y_offset = 0;
  int32_t os2_y_strikeout_size = 0, os2_y_strikeout_position = 0;
  int32_t os2_s_family_class = 0;
  uint32_t os2_ul_code_page_range1 = 0, os2_ul_code_page_range2 = 0;
  uint32_t os2_ul_unicode_range[4] = {0, 0, 0, 0};
  uint8_t os2_panose[10] = {};
  int32_t os2_s_typo_ascender = 0, os2_s_typo_descender = 0, os2_s_typo_line_gap = 0;
  // The OS/2 average width: above 0 set by the user, below 0 the negated
  // value read from a font file, 0 to be computed.
  int32_t os2_x_avg_width = 0;
  // What the glyphs' advances gave as that average (by the formula of the
  // font's OS/2 version, in these units) when the value was read: while
  // they give the same, the value read still describes them. 0 unknown.
  int32_t os2_avg_width_basis = 0;
  uint16_t os2_fs_selection = 0;
  // The OS/2 version and usMaxContext read from a font file (-1 and 0 when
  // none was read): written back as they were when nothing replaces them.
  int32_t os2_version = -1;
  uint16_t os2_us_max_context = 0;
  uint16_t os2_us_win_ascent = 0, os2_us_win_descent = 0;
  TTINFO_GASPRECORD* gasp = nullptr;
  int32_t gasp_count = 0;
  uint8_t* hdmx = nullptr;  // ppem sizes for device metrics
  uint8_t hdmx_count = 0;
  uint8_t* ppem_list2 = nullptr;  // a second list of ppem sizes, same form
  uint8_t ppem_list2_count = 0;
  TTINFO_VDMXRECORD* vdmx = nullptr;
  int32_t vdmx_count = 0;
  // The standard name ids (below 31) of the English Macintosh (1, 0, 0) and
  // Windows (3, 0 or 1, 0x409) records of the font file the font was read
  // from, with kNamesRead; 0 for a font not read from one. Generation
  // leaves out a record the file did not have (NameLeftOutAsRead).
  uint32_t names_read_mac = 0, names_read_windows = 0;
  static constexpr uint32_t kNamesRead = 0x80000000u;
  // A font read from a font file with Apple layout tables (morx, mort, an
  // Apple kern table) and no OpenType ones: a fingerprint of the feature
  // code the reading made of them (0 for any other font). While the code is
  // the same, generation compiles no OpenType layout for it (see
  // AppleLayoutAsRead).
  uint32_t apple_layout_code = 0;
  // A font read with an Apple kern table (version 1.0), which is stored
  // with the font: the stamp of the kerning then (FONT::KerningStamp; 0
  // for any other font). While the kerning is the same, generation writes
  // that table as it was read.
  uint32_t apple_kerning = 0;

  TTINFO();
  ~TTINFO();
  TTINFO(const TTINFO&) = delete;
  TTINFO& operator=(const TTINFO&) = delete;

  void Reset(int upm, const TTINFODEFAULTS& defaults = TTINFODEFAULTS());
  void FreeData();
  void Assign(const TTINFO& source, uint32_t parts);
  void ScaleToUnitsPerEm(int upm);
  void ResetForUnitsPerEm(int upm);
  // Every value held in TrueType units (the OS/2 sizes, the hhea and vhea
  // lines, the control values) becomes v × ratio, rounded once; the units
  // per em themselves and the programs are the caller's.
  void ScaleUnits(double ratio);
  // Frees the prep, fpgm and cvt programs and clears the limits that go
  // with them.
  void ReleasePrograms();
  static bool IsEqual(const TTINFO& a, const TTINFO& b);
  bool HasTrueTypeData() const;

  int FindNameRecord(int pid, int eid, int lid, int nid) const;
  int AddNameRecord(int pid, int eid, int lid, int nid, const char* utf8);
  void DeleteNameRecord(int index);
  int FindDelta(int zone, int ppem) const;
  void SetDelta(int zone, int ppem, int delta);
  // Stems of about the same pixel size snap to one size: for ppm2 to ppm5
  // in turn, the values of all stems sorted ascending fall into runs within
  // value / (k + 2) of the run's first value (k 0 for ppm2), and each run of
  // two or more takes the rounded quadratic mean of its values. ppm6 and
  // ppm1 are left.
  void OptimizeStemThresholds();

 private:
  void ScaleOs2Values(double ratio);
};

// The OS/2 version a TrueType font is written with: the version read from
// a font file, else the preferred one.
inline int Os2VersionWritten(const TTINFO& tt, int preferred) {
  const int v = tt.os2_version >= 0 ? tt.os2_version : preferred;
  return v < 0 ? 0 : v > 5 ? 5 : v;
}
// OS/2 usMaxContext as read (0 for a font read without the field).
inline uint16_t ReadMaxContext(const TTINFO& tt) { return tt.os2_version >= 2 ? tt.os2_us_max_context : 0; }
// The version (major, thousandths) a head.fontRevision gives.
void VersionOfFontRevision(uint32_t revision, uint16_t* major, uint16_t* minor);
// head.fontRevision for a font of this version: the value read while the
// version is still the one it gives, else the version in 16.16.
uint32_t FontRevisionToWrite(const TTINFO& tt, int major, int minor);
// head.macStyle for a font of this style (FONTINFOBLOCK::font_style, whose
// 0x20 is bold and 0x01 italic, as fsSelection's): the bits read (with
// kTTOwnMacStyle) while the style's bold and italic are still those of the
// fsSelection read (a bold font may call itself regular in OS/2), else bold
// and italic from the style and the other bits (underline, outline,
// shadow...) as read.
uint16_t MacStyleToWrite(const TTINFO& tt, uint32_t fontStyle);

// The TrueType name import's escapes: "\\" a backslash; "\" + one character
// starts hex digits that run to the next backslash, blank, "/" or the end.
int UnescapeWideText(const uint32_t* source, uint32_t* destination, int n);
void PackWordsToBytes(char* bytes, const uint32_t* values, int n);
void UnpackBytesToWide(uint32_t* values, const char* bytes, int n);
