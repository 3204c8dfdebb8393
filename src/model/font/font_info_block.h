// The font-information block (the first member of every FONT and FONTINFO),
// the per-master PostScript hinting and metric records, the Windows
// character-set table.
#pragma once

#include <cstdint>

#include "base/weight_vector.h"
#include "model/font/mac_time.h"

// Heap strings of the block are owned C strings (new[]), replaced only through
// StrAssign; null means "not set".
struct FONTINFOBLOCK {
  WEIGHTVECTOR weight_vector;  // the font's current master weights
  uint16_t upm;
  int32_t unique_id;  // negative or 0: none
  uint32_t xuid[20];
  uint16_t xuid_num;  // entries of xuid in use (0..20)
  uint16_t version_major, version_minor;
  // The 24 naming strings, in this order.
  char* version;
  char* notice;
  char* font_name;
  char* full_name;
  char* menu_name;
  char* apple_name;
  char* family_name;
  char* style_name;
  char* weight;
  char* width;
  char* copyright;
  char* source;
  char* pref_family_name;
  char* pref_style_name;
  char* mac_compatible;
  char* sample_text;
  char* license;
  char* license_url;
  char* trademark;
  char* designer;
  char* designer_url;
  char* vendor_url;
  char* tt_version;
  char* tt_u_id;
  char vendor[4];       // blank-padded, not terminated
  uint16_t font_style;  // 1 italic, 32 bold, 64 regular
  uint16_t year;
  int32_t weight_code;  // 100..1000; below 1: not set
  uint32_t is_fixed_pitch;
  double italic_angle;
  double slant_angle;
  int16_t underline_position;
  int16_t underline_thickness;
  uint32_t export_flag;  // non-zero: the Type 1 export adds 0x400 to its flags
  uint16_t fond_id;
  int32_t blue_values_num;
  int32_t other_blues_num;
  int32_t family_blues_num;
  int32_t family_other_blues_num;
  int32_t stem_snap_h_num;
  int32_t stem_snap_v_num;
  uint16_t ms_charset;
  int32_t pcl_id;
  int32_t vp_id;
  uint32_t ms_id;  // 0 don't care, 1 Roman, 2 Swiss, 3 Modern, 4 Script, 5 Decorative
  char* pcl_chars_set;
  uint8_t panose[10];

  static constexpr int kNamingStringCount = 24;
  // The naming strings in their order, for loops over all of them.
  static char* FONTINFOBLOCK::*const kNamingStrings[kNamingStringCount];

  // Every field to its default; strings set before are not freed. The vendor
  // code is the preference VendorCode (up to four of its characters).
  void Init(const char* vendorCode = nullptr);
  // StrFree on the naming strings and pcl_chars_set; nothing else changes.
  void Free();
  // Copies every field; strings as new copies.
  void AssignBlock(const FONTINFOBLOCK& source);
  // Sets upm and recomputes the underline values for it.
  void SetUnitsPerEm(int upm);

  static bool IsEqual(const FONTINFOBLOCK& a, const FONTINFOBLOCK& b);
};

// font_style from weight_code and italic_angle.
void FontStyleFromWeight(FONTINFOBLOCK* block);

struct MASTERBBOX {
  int16_t xMin, yMin, xMax, yMax;
};

// One master's PostScript hinting and vertical metric values (font units).
struct MASTERRECORD {
  double font_matrix[6];
  uint32_t force_bold;
  int32_t blue_values[14];
  int32_t other_blues[10];
  int32_t family_blues[14];
  int32_t family_other_blues[10];
  double blue_scale;
  int32_t blue_shift;
  int32_t blue_fuzz;
  int32_t stem_value_h;  // first stem value, blended with the horizontal weights
  int32_t stem_value_v;  // second stem value ("StemWidth" of INF files), vertical weights
  int32_t stem_snap_h[12];
  int32_t stem_snap_v[12];
  MASTERBBOX bbox;  // empty: (32767, 32767, -32767, -32767)
  int32_t avg_width;
  int32_t max_width;
  int32_t default_width;
  int32_t ascender;
  int32_t descender;
  int32_t x_height;
  int32_t cap_height;

  MASTERRECORD();
  // Every field to its default for the units per em; the box stays.
  void Reset(int upm);
  void SetEmptyBox();
  void SetBlended(const struct MASTERTABLE& table, const WEIGHTVECTOR& weights);
};

constexpr int kMaxMasters = 16;

struct MASTERTABLE {
  double forceBoldThreshold = 0.5;
  MASTERRECORD masters[kMaxMasters];
};

int IsForceBold(const MASTERTABLE& table, const WEIGHTVECTOR& weights);

// Windows character sets (the Font Info list).
int MsCharsetCount();
int MsCharsetValue(int i);
const char* MsCharsetName(int i);
