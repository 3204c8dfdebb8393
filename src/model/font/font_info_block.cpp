/*
 * Holds the defaults, copying, comparison and release of a font's information block, and derives
 * per-master metric records from units per em or by blending. The block owns its strings as raw
 * pointers, so Init has to run before any call that replaces, compares or frees them. The naming
 * strings are reached through one table of member pointers, which Init, Free, AssignBlock and
 * IsEqual share; other fields are listed by hand in each. Blending takes a clamped master count
 * and a weight vector, sums each value over the masters and rounds once at the end. The
 * character-set functions look up a constant table by list position.
 */
#include "model/font/font_info_block.h"

#include <cmath>
#include <cstring>

#include "base/rounding.h"
#include "base/text_utils.h"

namespace {

int32_t RoundBlockScaled(double v) { return int32_t(RoundToLong(v)); }

bool DoubleEqual(double a, double b) { return a == b; }  // NaN never equal

}  // namespace

// The array size is fixed by the header, so an entry left out here would become a null member
// pointer that the loops then dereference. A new naming string therefore needs its entry here and
// the count raised together. pcl_chars_set is not in the table, which is why each loop is followed
// or accompanied by a separate step for it.
char* FONTINFOBLOCK::*const FONTINFOBLOCK::kNamingStrings[kNamingStringCount] = {
    &FONTINFOBLOCK::version,          &FONTINFOBLOCK::notice,
    &FONTINFOBLOCK::font_name,        &FONTINFOBLOCK::full_name,
    &FONTINFOBLOCK::menu_name,        &FONTINFOBLOCK::apple_name,
    &FONTINFOBLOCK::family_name,      &FONTINFOBLOCK::style_name,
    &FONTINFOBLOCK::weight,           &FONTINFOBLOCK::width,
    &FONTINFOBLOCK::copyright,        &FONTINFOBLOCK::source,
    &FONTINFOBLOCK::pref_family_name, &FONTINFOBLOCK::pref_style_name,
    &FONTINFOBLOCK::mac_compatible,   &FONTINFOBLOCK::sample_text,
    &FONTINFOBLOCK::license,          &FONTINFOBLOCK::license_url,
    &FONTINFOBLOCK::trademark,        &FONTINFOBLOCK::designer,
    &FONTINFOBLOCK::designer_url,     &FONTINFOBLOCK::vendor_url,
    &FONTINFOBLOCK::tt_version,       &FONTINFOBLOCK::tt_u_id,
};

void FONTINFOBLOCK::Init(const char* vendorCode) {
  weight_vector = WEIGHTVECTOR();
  upm = 1000;
  unique_id = -1;
  std::memset(xuid, 0, sizeof xuid);
  xuid_num = 0;
  version_major = 1;
  version_minor = 0;
  // The old pointer values may be garbage in a fresh block, so they are overwritten without being
  // read. This has to come before the first StrAssign, which replaces a string the field already
  // holds.
  for (auto field : kNamingStrings) this->*field = nullptr;
  StrAssign(&width, "Normal");
  // Blanks first, then at most four characters over them: "AB" gives 'A', 'B', blank, blank, and a
  // longer code is cut. No terminator is stored, so the field must be compared and copied by size.
  std::memset(vendor, ' ', sizeof vendor);
  if (vendorCode)
    for (size_t i = 0; i < sizeof vendor && vendorCode[i]; ++i) vendor[i] = vendorCode[i];
  font_style = 64;
  year = 0;
  weight_code = -1;
  is_fixed_pitch = 0;
  italic_angle = 0.0;
  slant_angle = 0.0;
  underline_position = -100;
  underline_thickness = 50;
  export_flag = 0;
  fond_id = 128;
  blue_values_num = other_blues_num = family_blues_num = family_other_blues_num = 0;
  stem_snap_h_num = stem_snap_v_num = 0;
  ms_charset = 0;
  pcl_id = -1;
  vp_id = -1;
  ms_id = 0;
  // Nulled separately because the loop above does not reach this string, and StrAssign needs a
  // valid or null pointer.
  pcl_chars_set = nullptr;
  StrAssign(&pcl_chars_set, " 9U");
  std::memset(panose, 0, sizeof panose);
}

void FONTINFOBLOCK::Free() {
  for (auto field : kNamingStrings) StrFree(&(this->*field));
  StrFree(&pcl_chars_set);
}

void FONTINFOBLOCK::AssignBlock(const FONTINFOBLOCK& s) {
  // Without this test a self-assignment would hand StrAssign the very string it is about to
  // replace.
  if (&s == this) return;
  weight_vector.Copy(&s.weight_vector);
  unique_id = s.unique_id;
  font_style = s.font_style;
  // Both blocks keep their own copies, so each can be freed independently. The target's strings
  // must already be null or owned, since they are replaced here.
  for (auto field : kNamingStrings) StrAssign(&(this->*field), s.*field);
  StrAssign(&pcl_chars_set, s.pcl_chars_set);
  upm = s.upm;
  year = s.year;
  version_major = s.version_major;
  version_minor = s.version_minor;
  xuid_num = s.xuid_num;
  std::memcpy(xuid, s.xuid, sizeof xuid);
  std::memcpy(vendor, s.vendor, sizeof vendor);
  italic_angle = s.italic_angle;
  slant_angle = s.slant_angle;
  weight_code = s.weight_code;
  is_fixed_pitch = s.is_fixed_pitch;
  fond_id = s.fond_id;
  export_flag = s.export_flag;
  underline_position = s.underline_position;
  underline_thickness = s.underline_thickness;
  blue_values_num = s.blue_values_num;
  other_blues_num = s.other_blues_num;
  family_blues_num = s.family_blues_num;
  family_other_blues_num = s.family_other_blues_num;
  stem_snap_h_num = s.stem_snap_h_num;
  stem_snap_v_num = s.stem_snap_v_num;
  ms_charset = s.ms_charset;
  pcl_id = s.pcl_id;
  vp_id = s.vp_id;
  ms_id = s.ms_id;
  std::memcpy(panose, s.panose, sizeof panose);
}

// Strings are compared by content, angles exactly and without tolerance. A NaN angle makes a block
// unequal even to itself.
bool FONTINFOBLOCK::IsEqual(const FONTINFOBLOCK& a, const FONTINFOBLOCK& b) {
  if (!a.weight_vector.IsEqual(b.weight_vector)) return false;
  if (a.unique_id != b.unique_id || a.font_style != b.font_style) return false;
  for (auto field : kNamingStrings)
    if (!StrEqual(a.*field, b.*field)) return false;
  if (!StrEqual(a.pcl_chars_set, b.pcl_chars_set)) return false;
  if (a.upm != b.upm || a.year != b.year || a.version_major != b.version_major || a.version_minor != b.version_minor ||
      a.xuid_num != b.xuid_num)
    return false;
  // Only the entries in use count, so leftovers past xuid_num do not make blocks differ. The cap
  // keeps the loop inside the 20-entry array: a count of 25 compares 20.
  int n = a.xuid_num > 20 ? 20 : a.xuid_num;
  for (int i = 0; i < n; ++i)
    if (a.xuid[i] != b.xuid[i]) return false;
  if (std::memcmp(a.vendor, b.vendor, sizeof a.vendor) != 0) return false;
  if (!DoubleEqual(a.italic_angle, b.italic_angle) || !DoubleEqual(a.slant_angle, b.slant_angle)) return false;
  return a.weight_code == b.weight_code && a.is_fixed_pitch == b.is_fixed_pitch && a.fond_id == b.fond_id &&
         a.export_flag == b.export_flag && a.underline_position == b.underline_position &&
         a.underline_thickness == b.underline_thickness && a.blue_values_num == b.blue_values_num &&
         a.other_blues_num == b.other_blues_num && a.family_blues_num == b.family_blues_num &&
         a.family_other_blues_num == b.family_other_blues_num && a.stem_snap_h_num == b.stem_snap_h_num &&
         a.stem_snap_v_num == b.stem_snap_v_num && a.ms_charset == b.ms_charset && a.pcl_id == b.pcl_id &&
         a.vp_id == b.vp_id && a.ms_id == b.ms_id && std::memcmp(a.panose, b.panose, sizeof a.panose) == 0;
}

void FONTINFOBLOCK::SetUnitsPerEm(int u) {
  upm = uint16_t(u);
  // Scales the defaults that Init gives for 1000 units: 2000 units per em yields -200 here and 100
  // for the thickness. Earlier custom underline values are lost.
  underline_position = int16_t(RoundBlockScaled(-100.0 * u / 1000.0));
  underline_thickness = int16_t(RoundBlockScaled(50.0 * u / 1000.0));
}

void FontStyleFromWeight(FONTINFOBLOCK* block) {
  // The style is rebuilt from scratch, so bits set before are dropped. An unset weight of -1 falls
  // below 501 and counts as regular.
  block->font_style = block->weight_code < 501 ? 64 : 32;
  // Italic excludes regular but not bold: weight 400 with an angle gives 1, weight 700 gives 32 |
  // 1 = 33.
  if (block->italic_angle != 0.0) block->font_style = uint16_t((block->font_style & ~64) | 1);
}

// ---------------------------------------------------------------------------

MASTERRECORD::MASTERRECORD() {
  // The box comes first because Reset saves and restores it, and so must find it already set.
  SetEmptyBox();
  Reset(1000);
}

// Minimum above maximum marks the box as empty, and lets the first point merged in by min and max
// set all four sides: (10, 20) gives 10, 20, 10, 20.
void MASTERRECORD::SetEmptyBox() { bbox = MASTERBBOX{32767, 32767, -32767, -32767}; }

void MASTERRECORD::Reset(int upm) {
  MASTERBBOX box = bbox;
  // Clearing raw bytes works because the record holds nothing but numbers; a member with its own
  // constructor or a virtual method would be destroyed by it. The cast to void* tells the compiler
  // that the overwrite is intended.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  bbox = box;
  // Metrics are given for 1000 units and scaled: at 2048 the factor is 2.048, so the ascender
  // becomes 1536 and the descender -512.
  double s = upm / 1000.0;
  font_matrix[0] = 0.001;
  font_matrix[3] = 0.001;
  blue_scale = 0.039625;
  blue_shift = 7;
  blue_fuzz = 1;
  stem_value_h = RoundBlockScaled(100 * s);
  stem_value_v = RoundBlockScaled(50 * s);
  default_width = RoundBlockScaled(500 * s);
  ascender = RoundBlockScaled(750 * s);
  descender = RoundBlockScaled(-250 * s);
  x_height = RoundBlockScaled(500 * s);
  cap_height = RoundBlockScaled(700 * s);
}

namespace {

// Sum over the masters of weight x value; the value of master m is picked by
// a member accessor.
template <class Get>
double WeightedSum(const MASTERTABLE& table, const double* weights, int n, Get get) {
  // The sum is not divided by the total weight, so it is an average only when the weights add up
  // to 1. Weights 0.25 and 0.75 over values 80 and 120 give 20 + 90 = 110. With n of 0 the result
  // is 0.
  double sum = 0;
  for (int m = 0; m < n; ++m) sum += weights[m] * double(get(table.masters[m]));
  return sum;
}

}  // namespace

void MASTERRECORD::SetBlended(const MASTERTABLE& table, const WEIGHTVECTOR& w) {
  Reset(1000);
  // The record is wiped before the masters are read, so it must not itself be one of the table's
  // masters.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  // Keeps the sums inside the table's 16 masters; a negative count blends nothing and leaves the
  // numeric fields at 0.
  int n = w.count < 0 ? 0 : (w.count > kMaxMasters ? kMaxMasters : w.count);
  const double* wx = w.h;
  const double* wy = w.v;
  auto H = [&](auto get) { return WeightedSum(table, wx, n, get); };
  auto V = [&](auto get) { return WeightedSum(table, wy, n, get); };
  // The matrix and blue_scale are fractions and stay doubles; rounding them as the integer metrics
  // are would wipe them out.
  for (int i = 0; i < 6; ++i) font_matrix[i] = H([i](const MASTERRECORD& r) { return r.font_matrix[i]; });
  blue_scale = H([](const MASTERRECORD& r) { return r.blue_scale; });
  stem_value_h = RoundBlockScaled(H([](const MASTERRECORD& r) { return r.stem_value_h; }));
  avg_width = RoundBlockScaled(H([](const MASTERRECORD& r) { return r.avg_width; }));
  max_width = RoundBlockScaled(H([](const MASTERRECORD& r) { return r.max_width; }));
  default_width = RoundBlockScaled(H([](const MASTERRECORD& r) { return r.default_width; }));
  // Every slot of the arrays is blended, because the counts of used entries live in the font's
  // information block and are not known here.
  for (int i = 0; i < 14; ++i) {
    blue_values[i] = RoundBlockScaled(V([i](const MASTERRECORD& r) { return r.blue_values[i]; }));
    family_blues[i] = RoundBlockScaled(V([i](const MASTERRECORD& r) { return r.family_blues[i]; }));
  }
  for (int i = 0; i < 10; ++i) {
    other_blues[i] = RoundBlockScaled(V([i](const MASTERRECORD& r) { return r.other_blues[i]; }));
    family_other_blues[i] = RoundBlockScaled(V([i](const MASTERRECORD& r) { return r.family_other_blues[i]; }));
  }
  for (int i = 0; i < 12; ++i) {
    stem_snap_h[i] = RoundBlockScaled(V([i](const MASTERRECORD& r) { return r.stem_snap_h[i]; }));
    stem_snap_v[i] = RoundBlockScaled(V([i](const MASTERRECORD& r) { return r.stem_snap_v[i]; }));
  }
  blue_shift = RoundBlockScaled(V([](const MASTERRECORD& r) { return r.blue_shift; }));
  blue_fuzz = RoundBlockScaled(V([](const MASTERRECORD& r) { return r.blue_fuzz; }));
  stem_value_v = RoundBlockScaled(V([](const MASTERRECORD& r) { return r.stem_value_v; }));
  ascender = RoundBlockScaled(V([](const MASTERRECORD& r) { return r.ascender; }));
  descender = RoundBlockScaled(V([](const MASTERRECORD& r) { return r.descender; }));
  x_height = RoundBlockScaled(V([](const MASTERRECORD& r) { return r.x_height; }));
  cap_height = RoundBlockScaled(V([](const MASTERRECORD& r) { return r.cap_height; }));
  bbox.xMin = int16_t(RoundBlockScaled(H([](const MASTERRECORD& r) { return r.bbox.xMin; })));
  bbox.xMax = int16_t(RoundBlockScaled(H([](const MASTERRECORD& r) { return r.bbox.xMax; })));
  bbox.yMin = int16_t(RoundBlockScaled(V([](const MASTERRECORD& r) { return r.bbox.yMin; })));
  bbox.yMax = int16_t(RoundBlockScaled(V([](const MASTERRECORD& r) { return r.bbox.yMax; })));
  // A flag cannot be averaged, so the masters vote on it by weight.
  force_bold = uint32_t(IsForceBold(table, w));
}

int IsForceBold(const MASTERTABLE& table, const WEIGHTVECTOR& w) {
  int n = w.count < 0 ? 0 : (w.count > kMaxMasters ? kMaxMasters : w.count);
  double sum = 0;
  // Adds the horizontal weights of the masters that have the flag. With weights 0.3 and 0.7 and a
  // threshold of 0.5, the second master alone turns it on and the first alone does not; a sum
  // equal to the threshold turns it on.
  for (int m = 0; m < n; ++m)
    if (table.masters[m].force_bold) sum += w.h[m];
  return sum >= table.forceBoldThreshold ? 1 : 0;
}

// ---------------------------------------------------------------------------

namespace {

struct MsCharset {
  int value;
  const char* name;
};

// List position and character-set value are different numbers: position 3 holds value 77.
const MsCharset kMsCharsets[] = {
    {0, "Western (Latin 1) CP1252 / ANSI"},
    {1, "Unknown"},
    {2, "Symbol"},
    {77, "Macintosh MacRoman"},
    {128, "Japanese ShiftJIS"},
    {129, "Korean EUC-KR or Unified Hangul Code *"},
    {130, "Korean Hangeul (Johab) *"},
    {134, "Simplified Chinese GB2312 (EUC-CN / GBK) *"},
    {136, "Chinese BIG5 *"},
    {161, "Greek CP1253"},
    {162, "Turkish (Latin 5) CP1254"},
    {163, "Vietnamese CP1258 *"},
    {177, "Hebrew CP1255"},
    {178, "Arabic CP1256"},
    {186, "Baltic CP1257"},
    {200, "Bitstream font set"},
    {204, "Cyrillic CP1251"},
    {222, "Thai"},
    {238, "Central (Eastern) European, (Latin 2) CP1250"},
    {255, "OEM/DOS"},
};

}  // namespace

int MsCharsetCount() { return int(sizeof kMsCharsets / sizeof kMsCharsets[0]); }
// The table's values run from 0 to 255, so -1 cannot be mistaken for one. The count comes from the
// table's size, so a new row needs no other change.
int MsCharsetValue(int i) { return i >= 0 && i < MsCharsetCount() ? kMsCharsets[i].value : -1; }
const char* MsCharsetName(int i) { return i >= 0 && i < MsCharsetCount() ? kMsCharsets[i].name : nullptr; }
