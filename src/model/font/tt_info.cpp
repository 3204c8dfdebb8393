/*
 * Keeps the TrueType side of a font: stem and zone hints, name and cmap records, hinting programs,
 * ppem lists and header metrics. The constructor goes through Reset for its defaults, Assign
 * copies the groups chosen by a bit mask, and IsEqual compares by content. TTINFO owns its raw
 * blocks and the records its pointer arrays hold, so code that replaces one frees the old one
 * first. Three separate routines adapt the values to new units per em, differing in what they drop
 * and what they rescale. The functions outside the class work out the revision and Mac style to be
 * written.
 */
#include "model/font/tt_info.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/rounding.h"
#include "base/text_utils.h"
#include "model/font/mac_time.h"
#include "model/font/stored_table_units.h"
#include "platform/byte_order.h"
#include "platform/text_encoding.h"

namespace {

// Entries are one byte wide, so sizeof serves both as the size to copy and as the entry count that
// Reset stores.
const uint8_t kDefaultPpems[23] = {9,  10, 11, 12, 13, 15, 16, 17, 19, 21, 24, 27,
                                   29, 32, 33, 37, 42, 46, 50, 54, 58, 67, 75};

// The caller owns the result and must free it with delete[]. Null or empty input gives null, so
// callers that keep a count set it to zero when no block comes back. The bytes are copied raw, so
// T must not own anything.
template <class T>
T* CopyBlock(const T* source, size_t n) {
  if (!source || n == 0) return nullptr;
  T* block = new T[n];
  std::memcpy(static_cast<void*>(block), source, n * sizeof(T));
  return block;
}

// Frees the records dst owns and fills it with copies of src's; a missing
// record becomes a default one.
template <class Record>
void ReplaceWithCopies(EXARRAY<Record*>& dst, const EXARRAY<Record*>& src) {
  // The old records go before the copying starts, so dst and src must be different arrays;
  // TTINFO::Assign ensures this by returning early on self-assignment.
  for (int i = 0; i < dst.count; ++i) delete *dst.GetAt(i);
  dst.RemoveAt(0, dst.count);
  for (int i = 0; i < src.count; ++i) {
    Record* from = src.data[i];
    // A null entry still produces a record, which keeps the indices of dst in step with those of
    // src.
    Record* copy = from ? new Record(*from) : new Record();
    dst.Append(&copy, 1);
  }
}

int32_t Scaled(double v, double r) { return int32_t(RoundToLong(v * r)); }

// Two empty blocks are equal whatever their pointers are. With equal nonzero lengths, a null block
// equals only another null block, and memcmp is never handed a null.
bool BytesEqual(const void* a, size_t na, const void* b, size_t nb) {
  if (na != nb) return false;
  if (na == 0) return true;
  if (!a || !b) return a == b;
  return std::memcmp(a, b, na) == 0;
}

bool WideEqual(const uint32_t* a, const uint32_t* b) {
  // A null string and an empty one count as the same text.
  if (!a || !b) return (!a || !*a) && (!b || !*b);
  while (*a && *a == *b) ++a, ++b;
  // The loop stops at the first difference or at a shared terminator, so equal values here mean
  // that both strings ended together.
  return *a == *b;
}

bool NameRecordsEqual(const FONTNAMERECORD* a, const FONTNAMERECORD* b) {
  if (!a || !b) return a == b;
  return a->nid == b->nid && a->pid == b->pid && a->eid == b->eid && a->lid == b->lid && WideEqual(a->text, b->text);
}

bool CmapRecordsEqual(const CMAPTABLERECORD* a, const CMAPTABLERECORD* b) {
  if (!a || !b) return a == b;
  // The comparison is bounded by the array size because a page name may fill its array without a
  // terminator.
  return a->pid == b->pid && a->eid == b->eid && a->lid == b->lid && a->format == b->format && a->type == b->type &&
         std::strncmp(a->pagename, b->pagename, sizeof a->pagename) == 0;
}

// Returns -1 for anything that is not a hex digit; the escape parsers use that to end or reject an
// escape.
int HexValue(uint32_t c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  return -1;
}

}  // namespace

// --- stems and zones --------------------------------------------------------

TTINFO_STEMRECORD::TTINFO_STEMRECORD(int w, int upm) {
  // Clear has to come before SetWidth, which fills in only the thresholds that are zero.
  Clear();
  width = uint16_t(w);
  SetWidth(w, upm);
}

void TTINFO_STEMRECORD::Clear() {
  ppm2 = ppm3 = ppm4 = ppm5 = ppm6 = ppm1 = 0;
  std::memset(name, 0, sizeof name);
  width = 0;
}

// The threshold for k + 1 pixels is the ppem at which the stem reaches
// k + 0.5 pixels: ceil(upm * (2k + 1) / (2w)).
void TTINFO_STEMRECORD::SetWidth(int w, int upm) {
  width = uint16_t(w);
  uint16_t* thresholds[5] = {&ppm2, &ppm3, &ppm4, &ppm5, &ppm6};
  for (int k = 1; k <= 5; ++k) {
    uint16_t& t = *thresholds[k - 1];
    // A threshold that already has a value is kept, so calling this with a new width changes only
    // the zero ones. Call Clear first to have them all computed again.
    if (t != 0) continue;
    // For example, upm 2048 and width 100 give ceil(2048 * 3 / 200) = 31 for ppm2 and ceil(2048 *
    // 11 / 200) = 113 for ppm6. A zero width leaves the threshold at 0 and avoids the division.
    t = w == 0 ? 0 : uint16_t(std::ceil(double(upm) * (2 * k + 1) / (2.0 * w)));
  }
}

void TTINFO_STEMRECORD::Assign(const TTINFO_STEMRECORD& o) {
  ppm2 = o.ppm2, ppm3 = o.ppm3, ppm4 = o.ppm4, ppm5 = o.ppm5, ppm6 = o.ppm6;
  std::memcpy(name, o.name, sizeof name);
  width = o.width;
  ppm1 = o.ppm1;
}

bool TTINFO_STEMRECORD::IsEqual(const TTINFO_STEMRECORD& a, const TTINFO_STEMRECORD& b) {
  return a.ppm1 == b.ppm1 && a.width == b.width && a.ppm2 == b.ppm2 && a.ppm3 == b.ppm3 && a.ppm4 == b.ppm4 &&
         a.ppm5 == b.ppm5 && a.ppm6 == b.ppm6 && std::strncmp(a.name, b.name, sizeof a.name) == 0;
}

TTZONE::TTZONE(int bottom, int top) {
  Clear();
  position = int16_t(bottom);
  // The height is signed: a top below the bottom gives a negative height, which IsEqual can match
  // with the same zone given from its other edge.
  height = int16_t(top - bottom);
}

void TTZONE::Clear() {
  position = height = 0;
  std::memset(name, 0, sizeof name);
}

bool TTZONE::IsEqual(const TTZONE& a, const TTZONE& b) {
  if (std::strncmp(a.name, b.name, sizeof a.name) != 0) return false;
  if (a.position == b.position && a.height == b.height) return true;
  // The same span may be described from either edge: position 0 with height -20 equals position
  // -20 with height 20, since 0 = -20 + 20 and the heights are opposite.
  return a.position == b.position + b.height && a.height == -b.height;
}

// --- name and cmap records --------------------------------------------------

void FONTNAMERECORD::FreeText() {
  delete[] text;
  text = nullptr;
}

void FONTNAMERECORD::Assign(const FONTNAMERECORD& s) {
  // Without this check, self-assignment would free the text before it could be copied.
  if (&s == this) return;
  FreeText();
  if (s.text) {
    size_t n = 0;
    while (s.text[n]) ++n;
    // The count includes the terminator, so even an empty source text yields a block, while a null
    // source text leaves this one null.
    text = CopyBlock(s.text, n + 1);
  }
  nid = s.nid, pid = s.pid, eid = s.eid, lid = s.lid;
}

// Backslash escapes in the input are interpreted, and their length depends on pid, so pid must be
// set before this call. Null or undecodable input leaves the record without text.
void FONTNAMERECORD::SetText(const char* utf8) {
  std::u32string codes;
  if (!utf8 || !vx::DecodeUtf8(utf8, codes)) {
    FreeText();
    return;
  }
  std::vector<uint32_t> wide(codes.begin(), codes.end());
  wide.push_back(0);
  SetTextEscaped(wide.data());
}

void FONTNAMERECORD::SetTextEscaped(const uint32_t* source) {
  // The old text is freed before the source is read, so the source must not be this record's own
  // text.
  FreeText();
  if (!source) return;
  size_t n = 0;
  while (source[n]) ++n;
  // An escape uses up at least its backslash and yields at most one code, so the result never
  // outgrows the source.
  uint32_t* out = new uint32_t[n + 1];
  size_t k = 0;
  // With pid 1, \41 becomes 'A'; with any other pid the same letter is written \0041, and \41 is
  // dropped as too short.
  int digits = pid == 1 ? 2 : 4;
  for (size_t i = 0; i < n;) {
    uint32_t c = source[i];
    if (c != '\\') {
      out[k++] = c;
      ++i;
      continue;
    }
    // A doubled backslash stands for one literal backslash and must be tested before the hex
    // digits are read.
    if (i + 1 < n && source[i + 1] == '\\') {
      out[k++] = '\\';
      i += 2;
      continue;
    }
    // An escape: exactly `digits` hex digits; one cut short is dropped.
    uint32_t value = 0;
    int got = 0;
    size_t j = i + 1;
    while (got < digits && j < n && HexValue(source[j]) >= 0)
      value = value * 16 + uint32_t(HexValue(source[j++])), ++got;
    if (got == digits) out[k++] = value;
    // Reading goes on after the digits consumed, even if the escape was dropped. A backslash
    // followed by no hex digit loses only itself, and the next character is kept as text.
    i = j;
  }
  out[k] = 0;
  // A result without any codes is stored as null rather than as an empty string; AddNameRecord
  // relies on this to reject such a name.
  if (k == 0) {
    delete[] out;
    return;
  }
  text = out;
}

void FONTNAMERECORD::GetText(char* buffer, int size) const {
  if (!buffer || size < 1) return;
  int k = 0;
  if (text)
    for (const uint32_t* p = text; *p; ++p) {
      char bytes[4];
      size_t len = size_t(vx::EncodeUtf8(char32_t(*p), bytes));
      // Text that does not fit is cut between characters, never inside a UTF-8 sequence. The >=
      // keeps one byte free for the terminator.
      if (k + int(len) >= size) break;
      std::memcpy(buffer + k, bytes, len);
      k += int(len);
    }
  buffer[k] = 0;
}

void FONTNAMERECORD::GetWideText(uint32_t* buffer, int n) const {
  if (!buffer || n < 1) return;
  int k = 0;
  if (text)
    while (k < n - 1 && text[k]) buffer[k] = text[k], ++k;
  buffer[k] = 0;
}

void CMAPTABLERECORD::Init() {
  reserved = 0;
  // Platform 3, encoding 1 and language 1033 are the OpenType codes for Windows, Unicode BMP and
  // US English; format 4 is the usual subtable format for that pair.
  pid = 3, eid = 1, lid = 1033;
  format = 4;
  type = 0;
  std::memset(pagename, 0, sizeof pagename);
}

void CMAPTABLERECORD::GetPageName(char* buffer, int size) const {
  if (!buffer || size < 1) return;
  const char* text = nullptr;
  if (type == 1)
    text = pagename;
  else if (type == 2)
    text = "[Font window]";
  else if (type == 0)
    text = "[Unicode]";
  // For a type other than 0, 1 or 2 the buffer is left untouched, not even terminated, so a caller
  // should initialise it beforehand.
  if (!text) return;
  // The precision stops the read at the end of pagename when the name fills the array without a
  // terminator.
  std::snprintf(buffer, size_t(size), "%.*s", int(sizeof pagename), text);
}

// The table gets its own copy of the bytes. Null or empty input gives a null pointer with length
// 0, and extra is cleared in both cases.
void TT_CUSTOM_TABLE::SetData(const uint8_t* bytes, int n) {
  extra = nullptr;
  if (n < 1 || !bytes) {
    data = nullptr;
    length = 0;
    return;
  }
  data = CopyBlock(bytes, size_t(n));
  length = uint32_t(n);
}

// Differs from SetTextEscaped: one character after the backslash is skipped and the number of
// digits is free. An escape ends at a space, slash, backslash or the end of the text, so "\x41 B"
// gives "AB" and "\x41/B" gives "A/B". Returns the number of codes stored, without the terminator.
int UnescapeWideText(const uint32_t* source, uint32_t* destination, int n) {
  if (!destination || n < 1) return 0;
  int k = 0;
  const uint32_t* p = source;
  while (p && *p && k < n) {
    if (*p != '\\') {
      destination[k++] = *p++;
      continue;
    }
    if (p[1] == '\\') {
      destination[k++] = '\\';
      p += 2;
      continue;
    }
    // A backslash at the very end is dropped; stepping two places from it would pass the
    // terminator.
    if (!p[1]) break;
    // The escape's digits start after the character that follows the backslash.
    p += 2;
    uint32_t value = 0;
    bool ok = true, any = false;
    while (*p && *p != '\\' && *p != ' ' && *p != '/') {
      int h = HexValue(*p++);
      // A character that is not a hex digit spoils the whole escape, but reading goes on to the
      // delimiter, so none of it leaks into the text.
      if (h < 0)
        ok = false;
      else
        value = value * 16 + uint32_t(h), any = true;
    }
    // The space belongs to the escape and is swallowed; a slash or backslash stays for the next
    // round.
    if (*p == ' ') ++p;
    if (ok && any) destination[k++] = value;
  }
  // The loop may fill all n places. The last code then gives way to the terminator, so at most n -
  // 1 codes survive.
  if (k >= n) k = n - 1;
  destination[k] = 0;
  return k;
}

// Copies up to n values or to the first zero, then adds a terminator, so the buffer needs room for
// n + 1 bytes. Only the low byte of each value is kept.
void PackWordsToBytes(char* bytes, const uint32_t* values, int n) {
  if (!bytes || !values) return;
  int i = 0;
  for (; i < n && values[i]; ++i) bytes[i] = char(values[i] & 0xFF);
  bytes[i] = 0;
}

void UnpackBytesToWide(uint32_t* values, const char* bytes, int n) {
  if (!bytes || !values) return;
  int i = 0;
  // The cast keeps bytes from 0x80 up positive where char is signed; without it 0xE9 would become
  // 0xFFFFFFE9. As in PackWordsToBytes, the destination needs n + 1 places.
  for (; i < n && bytes[i]; ++i) values[i] = uint8_t(bytes[i]);
  values[i] = 0;
}

// --- TTINFO -------------------------------------------------------------------

TTINFO::TTINFO() {
  TTINFO_DELTARECORD* d = zone_deltas.GetAt(-1);
  d->zone = 0xFFFF, d->ppem = 0, d->delta = 0;
  Reset(2048);
}

TTINFO::~TTINFO() { FreeData(); }

// Sets the defaults for a font of u units per em. Because the constructor calls it, the pointers
// freed here must already be null when an object is created. The name and cmap records are not
// touched; FreeData is what releases them.
void TTINFO::Reset(int u, const TTINFODEFAULTS& defaults) {
  hstem_data.RemoveAt(0, hstem_data.count);
  vstem_data.RemoveAt(0, vstem_data.count);
  top_zones.RemoveAt(0, top_zones.count);
  bottom_zones.RemoveAt(0, bottom_zones.count);
  zone_deltas.RemoveAt(0, zone_deltas.count);
  // Programs from before are released: nothing else owns them.
  ReleasePrograms();
  // The two defaults differ only in bit 0x40000, which addCharacters switches on.
  head_flags = defaults.addCharacters ? 0x60000 : 0x20000;
  head_units_per_em = uint16_t(u);
  head_mac_style = 0;
  head_font_revision = 0;
  names_read_mac = names_read_windows = 0;
  apple_layout_code = apple_kerning = 0;
  cvt_cut_in = 68;
  zoneppm = 48;
  codeppm = 0;
  dropoutppm = 255;
  // Products of the units per em are truncated toward zero.
  hhea_line_gap = int16_t(int32_t(u * 0.009));
  head_lowest_rec_ppem = 9;
  head_font_direction_hint = 2;
  tzset();
  SetMacTimeNow(head_creation, time(nullptr));
  os2_us_weight_class = 400;
  os2_us_width_class = 5;
  os2_fs_type = defaults.embeddingType;
  // With u = 2048 this is 1433.6, stored as 1433; ScaleOs2Values rounds instead, so scaling
  // defaults can differ by a unit from resetting at the new size.
  os2_y_subscript_x_size = int32_t(u * 0.7);
  os2_y_subscript_y_size = int32_t(u * 0.65);
  os2_y_subscript_x_offset = 0;
  os2_y_subscript_y_offset = int32_t(u * 0.14);
  os2_y_superscript_x_size = int32_t(u * 0.7);
  os2_y_superscript_y_size = int32_t(u * 0.65);
  os2_y_superscript_x_offset = 0;
  os2_y_superscript_y_offset = int32_t(u * 0.477);
  os2_y_strikeout_size = int32_t(u * 0.05);
  os2_y_strikeout_position = int32_t(u * 0.25);
  os2_s_family_class = 0;
  os2_ul_code_page_range1 = os2_ul_code_page_range2 = 0;
  std::memset(os2_ul_unicode_range, 0, sizeof os2_ul_unicode_range);
  std::memset(os2_panose, 0, sizeof os2_panose);
  os2_s_typo_ascender = int32_t(u * 0.75);
  os2_s_typo_descender = int32_t(u * -0.25);
  os2_s_typo_line_gap = 0;
  // Taken from the typo values set just above, so those must come first: 2048 units give 1536 and
  // -512.
  hhea_ascender = int16_t(os2_s_typo_ascender);
  hhea_descender = int16_t(os2_s_typo_descender);
  vhea_ascender = vhea_descender = vhea_line_gap = 0;
  os2_x_avg_width = 0;
  os2_avg_width_basis = 0;
  os2_fs_selection = 0;
  os2_version = -1;
  os2_us_max_context = 0;
  os2_us_win_ascent = os2_us_win_descent = 0;
  delete[] gasp;
  gasp = nullptr;
  gasp_count = 0;
  delete[] vdmx;
  vdmx = nullptr;
  vdmx_count = 0;
  delete[] hdmx;
  delete[] ppem_list2;
  // Two separate copies of the same sizes, because each list is freed and replaced on its own.
  hdmx = CopyBlock(kDefaultPpems, sizeof kDefaultPpems);
  hdmx_count = sizeof kDefaultPpems;
  ppem_list2 = CopyBlock(kDefaultPpems, sizeof kDefaultPpems);
  ppem_list2_count = sizeof kDefaultPpems;
}

// Pointers are nulled as they are freed, so a second call does no harm. The stem and zone arrays
// are not touched.
void TTINFO::FreeData() {
  for (int i = 0; i < names.count; ++i) delete *names.GetAt(i);
  names.RemoveAt(0, names.count);
  for (int i = 0; i < cmaps.count; ++i) delete *cmaps.GetAt(i);
  cmaps.RemoveAt(0, cmaps.count);
  delete[] prep;
  delete[] fpgm;
  delete[] cvt;
  prep = fpgm = cvt = nullptr;
  delete[] hdmx;
  hdmx = nullptr;
  hdmx_count = 0;
  delete[] ppem_list2;
  ppem_list2 = nullptr;
  ppem_list2_count = 0;
  delete[] gasp;
  gasp = nullptr;
  gasp_count = 0;
  delete[] vdmx;
  vdmx = nullptr;
  vdmx_count = 0;
}

// The bits of parts choose the groups to copy, and unselected groups keep their values. Programs,
// records and lists are copied deeply, so the two objects share no blocks.
void TTINFO::Assign(const TTINFO& s, uint32_t parts) {
  if (&s == this) return;
  if (parts & kTTInfoStemsZones) {
    hstem_data.Assign(&s.hstem_data);
    vstem_data.Assign(&s.vstem_data);
    top_zones.Assign(&s.top_zones);
    bottom_zones.Assign(&s.bottom_zones);
    zone_deltas.Assign(&s.zone_deltas);
    cvt_cut_in = s.cvt_cut_in;
    zoneppm = s.zoneppm;
    codeppm = s.codeppm;
    dropoutppm = s.dropoutppm;
  }
  if (parts & kTTInfoPrograms) {
    // A missing source block leaves the destination null with its old length.
    auto copy = [](uint8_t*& d, uint32_t& dl, const uint8_t* src, uint32_t sl) {
      delete[] d;
      d = nullptr;
      if (src) {
        d = CopyBlock(src, sl);
        dl = sl;
      }
    };
    copy(prep, prep_length, s.prep, s.prep_length);
    copy(fpgm, fpgm_length, s.fpgm, s.fpgm_length);
    copy(cvt, cvt_length, s.cvt, s.cvt_length);
    max_zones = s.max_zones;
    max_twilight_points = s.max_twilight_points;
    max_storage = s.max_storage;
    max_function_defs = s.max_function_defs;
    max_instruction_defs = s.max_instruction_defs;
    max_stack_elements = s.max_stack_elements;
  }
  if (parts & kTTInfoNames) {
    ReplaceWithCopies(names, s.names);
    names_read_mac = s.names_read_mac;
    names_read_windows = s.names_read_windows;
    apple_layout_code = s.apple_layout_code;
    apple_kerning = s.apple_kerning;
  }
  if (parts & kTTInfoCmaps) {
    ReplaceWithCopies(cmaps, s.cmaps);
  }
  if (parts & kTTInfoPpemLists) {
    delete[] hdmx;
    delete[] ppem_list2;
    hdmx = CopyBlock(s.hdmx, s.hdmx_count);
    hdmx_count = hdmx ? s.hdmx_count : 0;
    ppem_list2 = CopyBlock(s.ppem_list2, s.ppem_list2_count);
    ppem_list2_count = ppem_list2 ? s.ppem_list2_count : 0;
  }
  if (parts & kTTInfoVdmx) {
    delete[] vdmx;
    // The count is signed, so a negative one is turned into 0 before the cast; otherwise it would
    // become an enormous size.
    vdmx = CopyBlock(s.vdmx, size_t(s.vdmx_count > 0 ? s.vdmx_count : 0));
    vdmx_count = vdmx ? s.vdmx_count : 0;
  }
  if (parts & kTTInfoGasp) {
    delete[] gasp;
    gasp = CopyBlock(s.gasp, size_t(s.gasp_count > 0 ? s.gasp_count : 0));
    gasp_count = gasp ? s.gasp_count : 0;
  }
  if (parts & kTTInfoMetrics) {
    hhea_line_gap = s.hhea_line_gap;
    hhea_ascender = s.hhea_ascender;
    hhea_descender = s.hhea_descender;
    vhea_ascender = s.vhea_ascender;
    vhea_descender = s.vhea_descender;
    vhea_line_gap = s.vhea_line_gap;
    os2_us_weight_class = s.os2_us_weight_class;
    os2_us_width_class = s.os2_us_width_class;
    os2_fs_type = s.os2_fs_type;
    os2_y_subscript_x_size = s.os2_y_subscript_x_size;
    os2_y_subscript_y_size = s.os2_y_subscript_y_size;
    os2_y_subscript_x_offset = s.os2_y_subscript_x_offset;
    os2_y_subscript_y_offset = s.os2_y_subscript_y_offset;
    os2_y_superscript_x_size = s.os2_y_superscript_x_size;
    os2_y_superscript_y_size = s.os2_y_superscript_y_size;
    os2_y_superscript_x_offset = s.os2_y_superscript_x_offset;
    os2_y_superscript_y_offset = s.os2_y_superscript_y_offset;
    os2_y_strikeout_size = s.os2_y_strikeout_size;
    os2_y_strikeout_position = s.os2_y_strikeout_position;
    os2_s_typo_ascender = s.os2_s_typo_ascender;
    os2_s_typo_descender = s.os2_s_typo_descender;
    os2_s_typo_line_gap = s.os2_s_typo_line_gap;
    os2_fs_selection = s.os2_fs_selection;
    os2_version = s.os2_version;
    os2_us_max_context = s.os2_us_max_context;
    os2_x_avg_width = s.os2_x_avg_width;
    os2_avg_width_basis = s.os2_avg_width_basis;
    os2_us_win_ascent = s.os2_us_win_ascent;
    os2_us_win_descent = s.os2_us_win_descent;
  }
  if (parts & kTTInfoHead) {
    head_creation[0] = s.head_creation[0];
    head_creation[1] = s.head_creation[1];
    os2_s_family_class = s.os2_s_family_class;
    std::memcpy(os2_panose, s.os2_panose, sizeof os2_panose);
    os2_ul_code_page_range1 = s.os2_ul_code_page_range1;
    os2_ul_code_page_range2 = s.os2_ul_code_page_range2;
    std::memcpy(os2_ul_unicode_range, s.os2_ul_unicode_range, sizeof os2_ul_unicode_range);
    head_flags = s.head_flags;
    head_units_per_em = s.head_units_per_em;
    head_mac_style = s.head_mac_style;
    head_font_revision = s.head_font_revision;
    head_lowest_rec_ppem = s.head_lowest_rec_ppem;
    head_font_direction_hint = s.head_font_direction_hint;
  }
}

// The OS/2 sub- and superscript, strikeout, typo, average width and Windows
// ascent and descent values, each rounded once after scaling.
void TTINFO::ScaleOs2Values(double r) {
  for (int32_t* v :
       {&os2_y_subscript_x_size, &os2_y_subscript_y_size, &os2_y_subscript_x_offset, &os2_y_subscript_y_offset,
        &os2_y_superscript_x_size, &os2_y_superscript_y_size, &os2_y_superscript_x_offset, &os2_y_superscript_y_offset,
        &os2_y_strikeout_size, &os2_y_strikeout_position, &os2_s_typo_ascender, &os2_s_typo_descender,
        &os2_s_typo_line_gap, &os2_x_avg_width, &os2_avg_width_basis})
    *v = Scaled(*v, r);
  os2_us_win_ascent = uint16_t(Scaled(os2_us_win_ascent, r));
  os2_us_win_descent = uint16_t(Scaled(os2_us_win_descent, r));
}

// Rescales the OS/2 values and drops the programs, control values and vdmx entries, which were
// made for the old units. The max_ counts stay, unlike in ReleasePrograms.
void TTINFO::ScaleToUnitsPerEm(int n) {
  if (n == int(head_units_per_em)) return;
  // The ratio needs the old units per em, so it is taken before the field is overwritten. From
  // 1000 to 2048 it is 2.048, and a strikeout position of 250 becomes 512. Zero old units give
  // ratio 1, which leaves the values as they are.
  double r = head_units_per_em ? double(n) / double(unsigned(head_units_per_em)) : 1.0;
  head_units_per_em = uint16_t(n);
  ScaleOs2Values(r);
  delete[] prep;
  delete[] fpgm;
  delete[] cvt;
  prep = fpgm = cvt = nullptr;
  prep_length = fpgm_length = cvt_length = 0;
  delete[] vdmx;
  vdmx = nullptr;
  vdmx_count = 0;
}

// Keeps the programs and scales the control values in place. It does not change head_units_per_em,
// so the caller has to keep that in step, and calling it twice applies the ratio twice.
void TTINFO::ScaleUnits(double r) {
  ScaleOs2Values(r);
  for (int16_t* v : {&hhea_ascender, &hhea_descender, &hhea_line_gap, &vhea_ascender, &vhea_descender, &vhea_line_gap})
    *v = int16_t(std::clamp(Scaled(*v, r), -32768, 32767));
  // Read as big-endian, the four characters give 0x63767420, with 'c' in the highest byte as
  // fileTag requires.
  ScaleStoredTableUnits(vx::GetU32BE(reinterpret_cast<const uint8_t*>("cvt ")), cvt, cvt_length, r);
}

// Clears pointers, lengths and the max_ counts together, so that no limit remains for a program
// that is gone.
void TTINFO::ReleasePrograms() {
  delete[] prep;
  delete[] fpgm;
  delete[] cvt;
  prep = fpgm = cvt = nullptr;
  prep_length = fpgm_length = cvt_length = 0;
  max_zones = max_twilight_points = max_storage = max_function_defs = max_instruction_defs = max_stack_elements = 0;
}

void TTINFO::ResetForUnitsPerEm(int n) {
  ReleasePrograms();
  // Must be computed before head_units_per_em changes below; with zero old units the metrics stay
  // as they are.
  double r = head_units_per_em ? double(n) / double(head_units_per_em) : 1.0;
  ScaleOs2Values(r);
  hhea_ascender = int16_t(Scaled(hhea_ascender, r));
  hhea_descender = int16_t(Scaled(hhea_descender, r));
  vhea_ascender = int16_t(Scaled(vhea_ascender, r));
  vhea_descender = int16_t(Scaled(vhea_descender, r));
  vhea_line_gap = int16_t(Scaled(vhea_line_gap, r));
  head_units_per_em = uint16_t(n);
  head_mac_style = 0;
  // With the flag cleared, MacStyleToWrite derives the style from the font style instead of
  // returning the value zeroed here.
  head_flags &= ~kTTOwnMacStyle;
  head_lowest_rec_ppem = 9;
  head_font_direction_hint = 2;
}

// Name and cmap records are compared by their contents, and zone deltas
// with their values, so that two separately built or copied records that
// say the same thing compare equal and a changed delta is seen.
bool TTINFO::IsEqual(const TTINFO& a, const TTINFO& b) {
  // Equal counts are established first, because the loops below index both arrays with the count
  // of a.
  if (a.names.count != b.names.count || a.cmaps.count != b.cmaps.count) return false;
  if (a.names_read_mac != b.names_read_mac || a.names_read_windows != b.names_read_windows ||
      a.apple_layout_code != b.apple_layout_code || a.apple_kerning != b.apple_kerning)
    return false;
  for (int i = 0; i < a.names.count; ++i)
    if (!NameRecordsEqual(a.names.data[i], b.names.data[i])) return false;
  for (int i = 0; i < a.cmaps.count; ++i)
    if (!CmapRecordsEqual(a.cmaps.data[i], b.cmaps.data[i])) return false;
  if (!BytesEqual(a.prep, a.prep_length, b.prep, b.prep_length) ||
      !BytesEqual(a.fpgm, a.fpgm_length, b.fpgm, b.fpgm_length) ||
      !BytesEqual(a.cvt, a.cvt_length, b.cvt, b.cvt_length))
    return false;
  if (!BytesEqual(a.hdmx, a.hdmx_count, b.hdmx, b.hdmx_count) ||
      !BytesEqual(a.ppem_list2, a.ppem_list2_count, b.ppem_list2, b.ppem_list2_count))
    return false;
  if (a.gasp_count != b.gasp_count || a.vdmx_count != b.vdmx_count) return false;
  for (int i = 0; i < a.gasp_count; ++i)
    if (a.gasp[i].ppm != b.gasp[i].ppm || a.gasp[i].behavior != b.gasp[i].behavior) return false;
  for (int i = 0; i < a.vdmx_count; ++i)
    if (a.vdmx[i].y_pel_height != b.vdmx[i].y_pel_height || a.vdmx[i].y_max != b.vdmx[i].y_max ||
        a.vdmx[i].y_min != b.vdmx[i].y_min)
      return false;
  auto stemsEqual = [](const EXARRAY<TTINFO_STEMRECORD>& x, const EXARRAY<TTINFO_STEMRECORD>& y) {
    if (x.count != y.count) return false;
    for (int i = 0; i < x.count; ++i)
      if (!TTINFO_STEMRECORD::IsEqual(x.data[i], y.data[i])) return false;
    return true;
  };
  auto zonesEqual = [](const EXARRAY<TTZONE>& x, const EXARRAY<TTZONE>& y) {
    if (x.count != y.count) return false;
    for (int i = 0; i < x.count; ++i)
      if (!TTZONE::IsEqual(x.data[i], y.data[i])) return false;
    return true;
  };
  if (!stemsEqual(a.hstem_data, b.hstem_data) || !stemsEqual(a.vstem_data, b.vstem_data)) return false;
  if (!zonesEqual(a.top_zones, b.top_zones) || !zonesEqual(a.bottom_zones, b.bottom_zones)) return false;
  // Deltas are compared position by position, so the same set stored in another order counts as
  // different.
  if (a.zone_deltas.count != b.zone_deltas.count) return false;
  for (int i = 0; i < a.zone_deltas.count; ++i) {
    const TTINFO_DELTARECORD& x = a.zone_deltas.data[i];
    const TTINFO_DELTARECORD& y = b.zone_deltas.data[i];
    if (x.zone != y.zone || x.ppem != y.ppem || x.delta != y.delta) return false;
  }
  return a.max_zones == b.max_zones && a.max_twilight_points == b.max_twilight_points &&
         a.max_storage == b.max_storage && a.max_function_defs == b.max_function_defs &&
         a.max_instruction_defs == b.max_instruction_defs && a.max_stack_elements == b.max_stack_elements &&
         a.cvt_cut_in == b.cvt_cut_in && a.zoneppm == b.zoneppm && a.codeppm == b.codeppm &&
         a.dropoutppm == b.dropoutppm && a.hhea_line_gap == b.hhea_line_gap && a.hhea_ascender == b.hhea_ascender &&
         a.hhea_descender == b.hhea_descender && a.vhea_ascender == b.vhea_ascender &&
         a.vhea_descender == b.vhea_descender && a.vhea_line_gap == b.vhea_line_gap &&
         a.os2_us_weight_class == b.os2_us_weight_class && a.os2_us_width_class == b.os2_us_width_class &&
         a.os2_fs_type == b.os2_fs_type && a.os2_y_subscript_x_size == b.os2_y_subscript_x_size &&
         a.os2_y_subscript_y_size == b.os2_y_subscript_y_size &&
         a.os2_y_subscript_x_offset == b.os2_y_subscript_x_offset &&
         a.os2_y_subscript_y_offset == b.os2_y_subscript_y_offset &&
         a.os2_y_superscript_x_size == b.os2_y_superscript_x_size &&
         a.os2_y_superscript_y_size == b.os2_y_superscript_y_size &&
         a.os2_y_superscript_x_offset == b.os2_y_superscript_x_offset &&
         a.os2_y_superscript_y_offset == b.os2_y_superscript_y_offset &&
         a.os2_y_strikeout_size == b.os2_y_strikeout_size && a.os2_y_strikeout_position == b.os2_y_strikeout_position &&
         a.os2_s_family_class == b.os2_s_family_class && a.os2_s_typo_ascender == b.os2_s_typo_ascender &&
         a.os2_s_typo_descender == b.os2_s_typo_descender && a.os2_s_typo_line_gap == b.os2_s_typo_line_gap &&
         a.os2_x_avg_width == b.os2_x_avg_width && a.os2_avg_width_basis == b.os2_avg_width_basis &&
         a.os2_fs_selection == b.os2_fs_selection && a.os2_version == b.os2_version &&
         a.os2_us_max_context == b.os2_us_max_context && a.os2_us_win_ascent == b.os2_us_win_ascent &&
         a.os2_us_win_descent == b.os2_us_win_descent && a.os2_ul_code_page_range1 == b.os2_ul_code_page_range1 &&
         a.os2_ul_code_page_range2 == b.os2_ul_code_page_range2 && a.head_flags == b.head_flags &&
         a.head_units_per_em == b.head_units_per_em && a.head_mac_style == b.head_mac_style &&
         a.head_font_revision == b.head_font_revision && a.head_lowest_rec_ppem == b.head_lowest_rec_ppem &&
         a.head_font_direction_hint == b.head_font_direction_hint &&
         std::memcmp(a.os2_ul_unicode_range, b.os2_ul_unicode_range, 16) == 0 &&
         std::memcmp(a.os2_panose, b.os2_panose, 10) == 0 && a.head_creation[0] == b.head_creation[0] &&
         a.head_creation[1] == b.head_creation[1];
}

bool TTINFO::HasTrueTypeData() const {
  // Both pointer and length are tested because they can disagree: FreeData nulls the pointers
  // without resetting these lengths, and Assign keeps the old length when the source block is
  // missing.
  if ((prep && prep_length) || (fpgm && fpgm_length) || (cvt && cvt_length)) return true;
  if (max_zones > 0 || max_twilight_points || max_function_defs || max_instruction_defs || max_stack_elements)
    return true;
  return vdmx_count >= 1;
}

// A negative pid, eid or lid matches any value, while nid must always match. Returns the index of
// the first match, or -1; null entries are skipped.
int TTINFO::FindNameRecord(int pid, int eid, int lid, int nid) const {
  for (int i = 0; i < names.count; ++i) {
    const FONTNAMERECORD* r = names.data[i];
    if (!r || r->nid != nid) continue;
    if ((pid < 0 || r->pid == pid) && (eid < 0 || r->eid == eid) && (lid < 0 || r->lid == lid)) return i;
  }
  return -1;
}

// Replaces a record with the same four ids in place, so its index stays the same, or else appends
// a new one. When the text comes out empty or invalid nothing is stored, and the result is the
// index of the last existing record, or -1 for an empty list.
int TTINFO::AddNameRecord(int pid, int eid, int lid, int nid, const char* utf8) {
  FONTNAMERECORD* r = new FONTNAMERECORD();
  // The ids are set before the text because SetText looks at pid to tell how long an escape is.
  r->pid = uint16_t(pid), r->eid = uint16_t(eid), r->lid = uint16_t(lid), r->nid = uint16_t(nid);
  r->SetText(utf8);
  if (!r->text) {
    delete r;
    return names.count - 1;
  }
  int i = FindNameRecord(pid, eid, lid, nid);
  if (i >= 0) {
    delete names.data[i];
    names.data[i] = r;
    return i;
  }
  names.Append(&r, 1);
  return names.count - 1;
}

// Records after the deleted one move down by one, so indices held elsewhere must be looked up
// again.
void TTINFO::DeleteNameRecord(int index) {
  if (index < 0 || index >= names.count) return;
  delete names.data[index];
  names.RemoveAt(index, 1);
}

int TTINFO::FindDelta(int zone, int ppem) const {
  for (int i = 0; i < zone_deltas.count; ++i)
    if (zone_deltas.data[i].zone == zone && zone_deltas.data[i].ppem == ppem) return i;
  return -1;
}

// A delta of zero means no entry: it removes an existing one and is never stored. At most one
// entry per zone and ppem results, since an existing one is updated in place.
void TTINFO::SetDelta(int zone, int ppem, int delta) {
  int i = FindDelta(zone, ppem);
  if (delta == 0) {
    if (i >= 0) zone_deltas.RemoveAt(i, 1);
    return;
  }
  if (i >= 0) {
    zone_deltas.data[i].delta = int16_t(delta);
    return;
  }
  TTINFO_DELTARECORD r{uint16_t(zone), uint16_t(ppem), int16_t(delta)};
  zone_deltas.Append(&r, 1);
}

// Thousandths, as the export writes them (2.37 is 2.370, not 2.037).
void VersionOfFontRevision(uint32_t revision, uint16_t* major, uint16_t* minor) {
  *major = uint16_t(revision >> 16);
  *minor = uint16_t(std::min<long>(RoundToLong((revision & 0xFFFF) / 65.535), 999));
}

uint32_t FontRevisionToWrite(const TTINFO& tt, int major, int minor) {
  uint16_t readMajor = 0, readMinor = 0;
  VersionOfFontRevision(tt.head_font_revision, &readMajor, &readMinor);
  // The limit keeps the fraction below one: 999 * 65.535 is about 65469, so it cannot carry into
  // the major part.
  minor = std::clamp(minor, 0, 999);
  // Many fractions share one thousandth, so an unchanged version returns the stored bits. A
  // fraction of 32784 reads as 500, but 500 would be written back as about 32768.
  if (readMajor == major && readMinor == minor) return tt.head_font_revision;
  // For 2.370 this gives 2 * 65536 + 24248 = 155320, which VersionOfFontRevision reads back as 2
  // and 370.
  return uint32_t(uint16_t(major)) * 65536u + uint32_t(RoundToLong(minor * 65.535));
}

uint16_t MacStyleToWrite(const TTINFO& tt, uint32_t fontStyle) {
  // The font's own style is kept only while the bold and italic bits (0x20 and 0x01) still agree
  // with the OS/2 selection; once they differ, it is derived below.
  if ((tt.head_flags & kTTOwnMacStyle) && (fontStyle & 0x21u) == (tt.os2_fs_selection & 0x21u))
    return tt.head_mac_style;
  // Only the two lowest bits are replaced; other Mac style bits survive. Bold and italic are
  // numbered differently in the two fields: 0x20 becomes 1 and 0x01 becomes 2, so 0x21 gives 3.
  uint16_t style = uint16_t(tt.head_mac_style & ~3u);
  if (fontStyle & 0x20) style |= 1;
  if (fontStyle & 0x01) style |= 2;
  return style;
}

// Stems of about the same pixel size snap to one size: each run of values
// within value / (k + 2) of its first value gets their quadratic mean.
void TTINFO::OptimizeStemThresholds() {
  // Horizontal and vertical stems are pooled, so they influence each other's thresholds. The
  // pointers lead into both arrays, which must not grow or shrink until the end.
  std::vector<TTINFO_STEMRECORD*> all;
  for (int s = 0; s < hstem_data.count; ++s) all.push_back(&hstem_data.data[s]);
  for (int s = 0; s < vstem_data.count; ++s) all.push_back(&vstem_data.data[s]);
  // Handles ppm2 to ppm5, one per round; ppm1 and ppm6 are not changed.
  for (int k = 0; k < 4; ++k) {
    auto field = [k](TTINFO_STEMRECORD* r) -> uint16_t& {
      switch (k) {
        case 0:
          return r->ppm2;
        case 1:
          return r->ppm3;
        case 2:
          return r->ppm4;
        default:
          return r->ppm5;
      }
    };
    std::vector<TTINFO_STEMRECORD*> order = all;
    std::stable_sort(order.begin(), order.end(),
                     [&](TTINFO_STEMRECORD* a, TTINFO_STEMRECORD* b) { return field(a) < field(b); });
    size_t first = 0;
    while (first < order.size()) {
      // The limit is measured from the first value of the run, not from the previous one, so a
      // chain of small steps cannot stretch a run. With k = 0 and values 30, 44 and 46 the limit
      // is 45, so 46 starts a new run.
      const int v0 = field(order[first]);
      size_t end = first + 1;
      while (end < order.size() && field(order[end]) <= v0 + v0 / (k + 2)) ++end;
      if (end - first >= 2) {
        int64_t sum = 0;
        for (size_t i = first; i < end; ++i) sum += int64_t(field(order[i])) * field(order[i]);
        const int64_t n = static_cast<int64_t>(end - first);
        // For 30 and 44 the squares sum to 2836; half is 1418, whose root 37.66 is stored as 38. A
        // second call can merge more, as 46 now lies within the limit of 57 for 38.
        const uint16_t mean = static_cast<uint16_t>(RoundToLong(std::sqrt(static_cast<double>(sum / n))));
        for (size_t i = first; i < end; ++i) field(order[i]) = mean;
      }
      first = end;
    }
  }
}
