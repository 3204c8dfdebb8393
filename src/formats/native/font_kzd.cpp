// Font-wide records of native documents. Raw bodies are little-endian byte
// for byte; packed bodies use the PACKSTREAM number coding.
#include "formats/native/font_kzd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <type_traits>
#include <vector>

#include "base/field_table.h"
#include "base/rounding.h"
#include "base/text_utils.h"
#include "formats/native/pclt_record.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph_stream.h"
#include "opentype/ot_data.h"
#include "platform/byte_order.h"

namespace {

// ---- raw little-endian helpers ---------------------------------------------

uint64_t DoubleBits(double d) {
  // Copying the bytes keeps the exact bit pattern without breaking the aliasing rules, so a double
  // written through here comes back unchanged through BitsDouble. The value 1.0, for example,
  // travels as 0x3FF0000000000000.
  uint64_t v;
  std::memcpy(&v, &d, 8);
  return v;
}
double BitsDouble(uint64_t v) {
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}
// The low half goes first, so 0x0102030405060708 is stored as the bytes 08 07 06 05 04 03 02 01.
// GetU64LE joins the halves in the same order; the two must change together.
void PutU64LE(uint8_t* p, uint64_t v) {
  vx::PutU32LE(p, uint32_t(v));
  vx::PutU32LE(p + 4, uint32_t(v >> 32));
}
uint64_t GetU64LE(const uint8_t* p) { return uint64_t(vx::GetU32LE(p)) | (uint64_t(vx::GetU32LE(p + 4)) << 32); }

// Only the low 16 bits reach the document. Signed values pass through as their bit pattern: a
// measurement of -2 is stored as FE FF, and the reader gets it back by casting to int16_t.
int WriteU16(KZDWRITER& w, int id, uint32_t v) {
  uint8_t b[2];
  vx::PutU16LE(b, uint16_t(v));
  return w.WriteRecord(id, b, 2);
}
int WriteU32(KZDWRITER& w, int id, uint32_t v) {
  uint8_t b[4];
  vx::PutU32LE(b, v);
  return w.WriteRecord(id, b, 4);
}
// A marker is a header with a length of 0. The readers still skip whatever length the header
// gives, so a marker that carries a body does not put them out of step.
int WriteMarker(KZDWRITER& w, int id) { return w.WriteRecordHeader(id, 0); }

// Reads a whole body; the frame has checked the length against the data.
bool ReadBody(KZDREADER& r, uint32_t length, std::vector<uint8_t>& out) {
  // The vector ends up with exactly length bytes, so callers have to check the length before they
  // index into it. An empty body gives an empty vector.
  out.assign(length, 0);
  return r.ReadBytes(out.data(), length) != 0;
}

// A raw number field: the body's first bytes (at most the field's size) go
// to the low end of the value, the rest of the body is skipped.
bool ReadLow(KZDREADER& r, uint32_t length, int size, uint64_t& value) {
  // The buffer starts as zeros, so a body shorter than the field leaves the missing high bytes at
  // 0: a single byte 2A read into a two-byte field gives 42. The size may be at most 8, the width
  // of the buffer, and value is set only on success.
  uint8_t b[8] = {};
  const uint32_t n = length < uint32_t(size) ? length : uint32_t(size);
  if (!r.ReadBytes(b, n)) return false;
  // The surplus has to be consumed as well, or the next record header would be read from the
  // middle of this body.
  if (length > n && !r.Skip(length - n)) return false;
  value = GetU64LE(b);
  return true;
}

// Allocates a copy of n bytes (new[]), null for none.
uint8_t* NewBlock(const uint8_t* bytes, uint32_t n) {
  // The caller owns the result and frees it with delete[]. Returning null for no bytes keeps a
  // block's pointer and its size in agreement: null goes with 0.
  if (!bytes || n == 0) return nullptr;
  uint8_t* p = new uint8_t[n];
  std::memcpy(p, bytes, n);
  return p;
}

// ---- packed records -----------------------------------------------------------

template <class Body>
int WritePacked(KZDWRITER& w, int id, Body body) {
  // The body callback fills the stream that the writer hands out and reports whether everything
  // fitted. When it returns false the record is not written at all and the 0 ends the caller's
  // chain of writes.
  PACKSTREAM& s = w.BeginPacked();
  if (!body(s)) return 0;
  return w.WritePackedRecord(id);
}

template <class Body>
bool ReadPacked(KZDREADER& r, uint32_t length, Body body) {
  // The limit is tested once more after the callback because some stream calls, such as ReadString
  // and ReadByte, are used without checking a result. Bytes left unread at the end are no failure,
  // which lets a record grow new values behind the ones known here.
  if (!r.ReadPackedRecord(length)) return false;
  return body(r.stream) && r.stream.IsWithinLimit();
}

// The axis records are kept as the 20 bytes the document holds.
constexpr uint32_t kAxisRecordBytes = 20;

// Halves round towards negative infinity: a product of 1.5 becomes 1 and one of -1.5 becomes -2. A
// position of 0.33333 gives 3333.3, is stored as 3333 and reads back as 0.3333.
int32_t Round10000(double v) { return int32_t(std::ceil(v * 10000.0 - 0.5)); }

// ---- master record -------------------------------------------------------------

template <size_t N>
void PutInts(uint8_t* p, const int32_t (&v)[N]) {
  // N comes from the array's type, so the number of bytes written is 4 * N. The master record
  // places its arrays at literal offsets, so resizing one of those arrays would make it run into
  // its neighbour.
  for (size_t i = 0; i < N; ++i) vx::PutU32LE(p + 4 * i, uint32_t(v[i]));
}
// The counterpart of PutInts; the array's declared size again decides how many bytes are taken, so
// p must have 4 * N readable bytes.
template <size_t N>
void GetInts(const uint8_t* p, int32_t (&v)[N]) {
  for (size_t i = 0; i < N; ++i) v[i] = vx::GetS32LE(p + 4 * i);
}

// ---- the information block's fixed fields ------------------------------------

struct StringField {
  // Pairing the id with a member pointer lets one table serve both directions:
  // WriteFontInfoSection walks it in order and the reader looks the member up by id through
  // StringFieldOf.
  KzdInfoRecord id;
  char* FONTINFOBLOCK::*field;
};

// The naming strings of the full information, in the order they are written.
const StringField kNamesBefore[] = {
    {kzdVersion, &FONTINFOBLOCK::version},
    {kzdNotice, &FONTINFOBLOCK::notice},
    {kzdFullName, &FONTINFOBLOCK::full_name},
    {kzdFamilyName, &FONTINFOBLOCK::family_name},
    {kzdPrefFamilyName, &FONTINFOBLOCK::pref_family_name},
    {kzdMenuName, &FONTINFOBLOCK::menu_name},
    {kzdAppleName, &FONTINFOBLOCK::apple_name},
    {kzdWeight, &FONTINFOBLOCK::weight},
    {kzdWidth, &FONTINFOBLOCK::width},
    {kzdLicense, &FONTINFOBLOCK::license},
    {kzdLicenseUrl, &FONTINFOBLOCK::license_url},
    {kzdCopyright, &FONTINFOBLOCK::copyright},
    {kzdTrademark, &FONTINFOBLOCK::trademark},
    {kzdDesigner, &FONTINFOBLOCK::designer},
    {kzdDesignerUrl, &FONTINFOBLOCK::designer_url},
    {kzdVendorUrl, &FONTINFOBLOCK::vendor_url},
    {kzdSource, &FONTINFOBLOCK::source},
};
// A separate table because the number records and the PANOSE bytes are written between the two
// groups. The order inside a table is the order in the document, but the reader does not depend on
// it.
const StringField kNamesAfter[] = {
    {kzdTTVersion, &FONTINFOBLOCK::tt_version},         {kzdTTUniqueId, &FONTINFOBLOCK::tt_u_id},
    {kzdStyleName, &FONTINFOBLOCK::style_name},         {kzdPrefStyleName, &FONTINFOBLOCK::pref_style_name},
    {kzdMacCompatible, &FONTINFOBLOCK::mac_compatible}, {kzdSampleText, &FONTINFOBLOCK::sample_text},
};

// The font name has its own test because it is written outside the tables, even when the full
// information is left out. ReadInfoRecord uses the result without testing for null, so a name id
// added to its switch needs a row in one of the tables too.
char* FONTINFOBLOCK::*StringFieldOf(int id) {
  if (id == kzdFontName) return &FONTINFOBLOCK::font_name;
  for (const StringField& f : kNamesBefore)
    if (f.id == id) return f.field;
  for (const StringField& f : kNamesAfter)
    if (f.id == id) return f.field;
  return nullptr;
}

// ---- number records -------------------------------------------------------------

// How a reader takes the body of a number record.
enum class BodyRule : uint8_t {
  kAnyLength,    // the first bytes (up to the width) hold the value; the rest is skipped
  kExactLength,  // a body of any other length fails the document
  kLongInOlder,  // as kAnyLength, but up to four bytes count: older documents stored a long
};

// A record whose body is one little-endian number: the record's id, the
// width and signedness of the number and the member it fills.
struct NumberRecord {
  vx::FIELD field;
  BodyRule rule;
};

// The width is that of the stored number, which may differ from the member's own: blue_values_num
// is an int32_t in memory and takes two bytes in the document.
#define VX_INFO_NUMBER(id, member, width, sign, rule) \
  { VX_FIELD(FONTINFOBLOCK, member, id, width, vx::sign), BodyRule::rule }
// The order of the rows carries no meaning, since the records are looked up by id and WriteNumbers
// takes its order from the caller. An id must stand in one row only, as the first match wins.
const NumberRecord kInfoNumbers[] = {
    VX_INFO_NUMBER(kzdUniqueId, unique_id, 4, kSigned, kAnyLength),
    VX_INFO_NUMBER(kzdIsFixedPitch, is_fixed_pitch, 2, kUnsigned, kLongInOlder),
    VX_INFO_NUMBER(kzdWeightCode, weight_code, 2, kSigned, kExactLength),
    VX_INFO_NUMBER(kzdItalicAngle, italic_angle, 8, kSigned, kAnyLength),
    VX_INFO_NUMBER(kzdSlantAngle, slant_angle, 8, kSigned, kAnyLength),
    VX_INFO_NUMBER(kzdUnderlinePosition, underline_position, 2, kSigned, kAnyLength),
    VX_INFO_NUMBER(kzdUnderlineThickness, underline_thickness, 2, kSigned, kAnyLength),
    VX_INFO_NUMBER(kzdMsCharset, ms_charset, 2, kUnsigned, kAnyLength),
    VX_INFO_NUMBER(kzdXuidCount, xuid_num, 2, kUnsigned, kAnyLength),
    VX_INFO_NUMBER(kzdYear, year, 2, kUnsigned, kAnyLength),
    VX_INFO_NUMBER(kzdVersionMajor, version_major, 2, kUnsigned, kAnyLength),
    VX_INFO_NUMBER(kzdVersionMinor, version_minor, 2, kUnsigned, kAnyLength),
    VX_INFO_NUMBER(kzdUnitsPerEm, upm, 2, kUnsigned, kAnyLength),
    VX_INFO_NUMBER(kzdFondId, fond_id, 2, kUnsigned, kExactLength),
    VX_INFO_NUMBER(kzdExportFlag, export_flag, 2, kUnsigned, kExactLength),
    VX_INFO_NUMBER(kzdBlueValuesCount, blue_values_num, 2, kUnsigned, kAnyLength),
    VX_INFO_NUMBER(kzdOtherBluesCount, other_blues_num, 2, kUnsigned, kAnyLength),
    VX_INFO_NUMBER(kzdFamilyBluesCount, family_blues_num, 2, kUnsigned, kAnyLength),
    VX_INFO_NUMBER(kzdFamilyOtherBluesCount, family_other_blues_num, 2, kUnsigned, kAnyLength),
    VX_INFO_NUMBER(kzdStemSnapHCount, stem_snap_h_num, 2, kUnsigned, kAnyLength),
    VX_INFO_NUMBER(kzdStemSnapVCount, stem_snap_v_num, 2, kUnsigned, kAnyLength),
    VX_INFO_NUMBER(kzdFontStyle, font_style, 2, kUnsigned, kAnyLength),
    VX_INFO_NUMBER(kzdPclId, pcl_id, 2, kUnsigned, kAnyLength),
    VX_INFO_NUMBER(kzdVpId, vp_id, 2, kUnsigned, kAnyLength),
    VX_INFO_NUMBER(kzdMsId, ms_id, 2, kUnsigned, kAnyLength),
};
#undef VX_INFO_NUMBER

// The same columns as for the information block, but the offsets count from TTINFO. A row in the
// wrong table would therefore address an unrelated member.
#define VX_TT_NUMBER(id, member, width, sign, rule) \
  { VX_FIELD(TTINFO, member, id, width, vx::sign), BodyRule::rule }
const NumberRecord kTTNumbers[] = {
    VX_TT_NUMBER(kzdHheaLineGap, hhea_line_gap, 2, kSigned, kAnyLength),
    VX_TT_NUMBER(kzdHheaAscender, hhea_ascender, 2, kSigned, kAnyLength),
    VX_TT_NUMBER(kzdHheaDescender, hhea_descender, 2, kSigned, kAnyLength),
    VX_TT_NUMBER(kzdCvtCutIn, cvt_cut_in, 2, kUnsigned, kExactLength),
    VX_TT_NUMBER(kzdZonePpm, zoneppm, 2, kUnsigned, kExactLength),
    VX_TT_NUMBER(kzdCodePpm, codeppm, 2, kUnsigned, kExactLength),
    VX_TT_NUMBER(kzdDropoutPpm, dropoutppm, 2, kUnsigned, kExactLength),
};
#undef VX_TT_NUMBER

// An offset to a member is only well defined for standard-layout types. Giving either struct a
// virtual function, for instance, stops the build here and not at run time in a wrong member.
static_assert(std::is_standard_layout_v<FONTINFOBLOCK> && std::is_standard_layout_v<TTINFO>,
              "the field tables address members by offset");

// The number record of an id and the part of the font its member is in;
// null when the id is not a number record.
const NumberRecord* FindNumber(int id, bool* inTTInfo) {
  // The comma expression sets the flag and then yields the row. The flag is left unset when
  // nothing matches, so callers must test the pointer before they use it.
  for (const NumberRecord& n : kInfoNumbers)
    if (n.field.id == id) return *inTTInfo = false, &n;
  for (const NumberRecord& n : kTTNumbers)
    if (n.field.id == id) return *inTTInfo = true, &n;
  return nullptr;
}

// The record that holds a number record's member.
const void* NumberOwner(const FONT& font, bool inTTInfo) {
  // A field's offset means something only relative to the struct its table was built for, so the
  // flag from FindNumber has to accompany the field to this choice.
  return inTTInfo ? static_cast<const void*>(&font.ttInfo) : static_cast<const void*>(&font.info);
}
void* NumberOwner(FONT& font, bool inTTInfo) {
  return inTTInfo ? static_cast<void*>(&font.ttInfo) : static_cast<void*>(&font.info);
}

// Writes the number records of the ids, in their order.
int WriteNumbers(KZDWRITER& w, const FONT& font, std::initializer_list<KzdInfoRecord> ids) {
  // An id with no row in the number tables makes the call fail, so a mistake in a caller's list
  // stops the whole section from being written.
  for (KzdInfoRecord id : ids) {
    bool inTTInfo;
    const NumberRecord* n = FindNumber(id, &inTTInfo);
    if (!n) return 0;
    // Eight bytes cover the widest field in the two tables, the angles; a wider row would overrun
    // this buffer.
    uint8_t body[8];
    const uint64_t v = uint64_t(vx::GetField(NumberOwner(font, inTTInfo), n->field));
    // The low bytes go out first and bits above the field's width are dropped. A thickness of 300
    // with a width of 2 becomes 2C 01.
    for (int i = 0; i < n->field.width; ++i) body[i] = uint8_t(v >> (8 * i));
    if (!w.WriteRecord(id, body, n->field.width)) return 0;
  }
  return 1;
}

// A raw byte block kept with the font (the TrueType programs, the
// auxiliary blocks): the block and its size, as a signed or an unsigned
// count.
struct BlockRef {
  // A caller sets exactly one of the two size pointers and passes null for the other, whichever
  // type its member has. The struct owns nothing; it only points at the font's members.
  uint8_t** data;
  int32_t* bytes32;
  uint32_t* bytesU;
};

// Replaces the block with the record's body (none for an empty body).
bool ReadBlock(KZDREADER& r, uint32_t length, BlockRef ref) {
  // The old block is released and both members are cleared before anything is read. If the read
  // fails, the font is left with a null block of size 0 and not with a pointer to freed memory.
  delete[] * ref.data;
  *ref.data = nullptr;
  if (ref.bytes32) *ref.bytes32 = 0;
  if (ref.bytesU) *ref.bytesU = 0;
  if (length == 0) return true;
  std::vector<uint8_t> body;
  if (!ReadBody(r, length, body)) return false;
  *ref.data = NewBlock(body.data(), length);
  if (ref.bytes32) *ref.bytes32 = int32_t(length);
  if (ref.bytesU) *ref.bytesU = length;
  return true;
}

int WriteBlock(KZDWRITER& w, int id, const uint8_t* data, uint32_t n) {
  // Having no block counts as success, so the caller's chain goes on. Nothing in the document
  // marks the absence: a reader that meets no such record leaves the font's block as it was.
  if (!data || n == 0) return 1;
  return w.WriteRecord(id, data, n);
}

// ---- TrueType values (record 1264) -------------------------------------------

// Each value is a tag byte and a packed number.
#define VX_TT_VALUE(tag, member) VX_FIELD(TTINFO, member, tag, 4, vx::kSigned)
// Tags 86 and 87 (the two words of head_creation) stand between 60 and 61.
const vx::FIELD kValueFieldsHead[] = {
    VX_TT_VALUE(51, max_zones),
    VX_TT_VALUE(52, max_twilight_points),
    VX_TT_VALUE(53, max_storage),
    VX_TT_VALUE(54, max_function_defs),
    VX_TT_VALUE(55, max_instruction_defs),
    VX_TT_VALUE(56, max_stack_elements),
    VX_TT_VALUE(57, head_flags),
    VX_TT_VALUE(58, head_units_per_em),
    VX_TT_VALUE(59, head_mac_style),
    VX_TT_VALUE(60, head_lowest_rec_ppem),
};
// Tag 76 is missing at the end of this run because PANOSE is ten raw bytes and not a packed
// number. WriteValues puts it between this table and the next.
const vx::FIELD kValueFields[] = {
    VX_TT_VALUE(61, head_font_direction_hint),   VX_TT_VALUE(62, os2_us_weight_class),
    VX_TT_VALUE(63, os2_us_width_class),         VX_TT_VALUE(64, os2_fs_type),
    VX_TT_VALUE(65, os2_y_subscript_x_size),     VX_TT_VALUE(66, os2_y_subscript_y_size),
    VX_TT_VALUE(67, os2_y_subscript_x_offset),   VX_TT_VALUE(68, os2_y_subscript_y_offset),
    VX_TT_VALUE(69, os2_y_superscript_x_size),   VX_TT_VALUE(70, os2_y_superscript_y_size),
    VX_TT_VALUE(71, os2_y_superscript_x_offset), VX_TT_VALUE(72, os2_y_superscript_y_offset),
    VX_TT_VALUE(73, os2_y_strikeout_size),       VX_TT_VALUE(74, os2_y_strikeout_position),
    VX_TT_VALUE(75, os2_s_family_class),
};
const vx::FIELD kValueFieldsAfterPanose[] = {
    VX_TT_VALUE(77, os2_s_typo_ascender), VX_TT_VALUE(78, os2_s_typo_descender), VX_TT_VALUE(79, os2_s_typo_line_gap),
    VX_TT_VALUE(80, os2_fs_selection),    VX_TT_VALUE(81, os2_us_win_ascent),    VX_TT_VALUE(82, os2_us_win_descent),
    VX_TT_VALUE(92, os2_x_avg_width),     VX_TT_VALUE(93, os2_version),          VX_TT_VALUE(94, os2_us_max_context),
    VX_TT_VALUE(95, vhea_ascender),       VX_TT_VALUE(96, vhea_descender),       VX_TT_VALUE(97, vhea_line_gap),
    VX_TT_VALUE(98, os2_avg_width_basis),
};
#undef VX_TT_VALUE

void WriteValueFields(PACKSTREAM& s, const TTINFO& tt, const vx::FIELD* fields, size_t count) {
  // The tag goes out as one byte, so ids in the value tables have to stay below 256. The value
  // follows at once, with no length, which is why a reader cannot step over a tag it does not
  // know.
  for (size_t i = 0; i < count; ++i) {
    s.WriteByte(uint8_t(fields[i].id));
    s.WriteNumber(int32_t(vx::GetField(&tt, fields[i])));
  }
}
template <size_t N>
void WriteValueFields(PACKSTREAM& s, const TTINFO& tt, const vx::FIELD (&fields)[N]) {
  WriteValueFields(s, tt, fields, N);
}

// The tables are split only for the sake of the written order, so a tag is looked for in each of
// them in turn. Null means that none of them holds it.
const vx::FIELD* FindValueField(int tag) {
  if (const vx::FIELD* f = vx::FindField(kValueFieldsHead, tag)) return f;
  if (const vx::FIELD* f = vx::FindField(kValueFields, tag)) return f;
  return vx::FindField(kValueFieldsAfterPanose, tag);
}

// A null block still yields n zero bytes, so the count that was written and the items behind it
// agree.
void WriteByteList(PACKSTREAM& s, const uint8_t* bytes, int n) {
  s.WriteNumber(n);
  for (int i = 0; i < n; ++i) s.WriteByte(bytes ? bytes[i] : 0);
}
bool ReadByteList(PACKSTREAM& s, uint8_t*& bytes, uint8_t& count) {
  int32_t n;
  // The upper limit of 255 is what the uint8_t count can hold; 256 would wrap to 0 when cast. The
  // old list is released only after the count has been accepted.
  if (!kzd::Count(s, n, 1, 255)) return false;
  delete[] bytes;
  bytes = nullptr;
  count = 0;
  if (n > 0) {
    bytes = new uint8_t[size_t(n)];
    s.ReadBytes(bytes, n);
  }
  count = uint8_t(n);
  return true;
}

// The next n numbers of a packed body, all wholly inside it.
template <size_t N>
bool Numbers(PACKSTREAM& s, int32_t (&out)[N]) {
  // Reading stops at the first number that fails, which leaves the rest of the array unset.
  // Callers therefore use the array only after a true result.
  for (int32_t& x : out)
    if (!kzd::Number(s, x)) return false;
  return true;
}

// ---- stems ------------------------------------------------------------------------

EXARRAY<TTINFO_STEMRECORD>* StemList(TTINFO& tt, int k) { return k == 0 ? &tt.hstem_data : &tt.vstem_data; }
// List 0 is the horizontal stems and list 1 the vertical ones. The stem records store both lists
// in this order, so swapping them here would exchange the two directions in existing documents.
const EXARRAY<TTINFO_STEMRECORD>* StemList(const TTINFO& tt, int k) { return k == 0 ? &tt.hstem_data : &tt.vstem_data; }

// Makes the list hold n cleared stems (kept ones stay as they are).
void ResizeStems(EXARRAY<TTINFO_STEMRECORD>& list, int n) {
  // The old count is kept first because GetAt with an index past the end grows the list and moves
  // its count. Going from 3 stems to 5 clears numbers 3 and 4 and leaves 0 to 2 alone; going down
  // only lowers the count.
  const int old = list.count;
  if (n > old) {
    list.GetAt(n - 1);
    for (int i = old; i < n; ++i) list.data[i].Clear();
  }
  list.count = n;
}

bool CheckedName(PACKSTREAM& s, char* out, int size) {
  // The text is read into a scratch buffer first, so out changes only on success. The size passed
  // in must not exceed this buffer's 256 bytes. Clearing the whole of out leaves a terminating
  // zero and no remains of a longer earlier name.
  char buffer[256];
  if (!kzd::String(s, buffer, size - 1)) return false;
  std::memset(out, 0, size_t(size));
  std::memcpy(out, buffer, std::strlen(buffer));
  return true;
}

// ---- encoding ---------------------------------------------------------------------

int WriteEncodingEntries(KZDWRITER& w, int id, const ENCODING& e) {
  // The code is stored in two bytes, hence the bound of 0xFFFF. Codes without a name are left out,
  // and the reader treats missing codes as unnamed. Code 65 with the name A becomes a body of
  // three bytes: 41 00 41.
  for (int code = 0; code < e.Count() && code <= 0xFFFF; ++code) {
    const char* name = e.GetName(code);
    if (!name || !*name) continue;
    const size_t n = std::strlen(name);
    // Two bytes for the code and then the name without its terminator; the record's length tells
    // the reader where the name ends.
    std::vector<uint8_t> body(n + 2);
    vx::PutU16LE(body.data(), uint16_t(code));
    std::memcpy(body.data() + 2, name, n);
    if (!w.WriteRecord(id, body.data(), uint32_t(body.size()))) return 0;
  }
  return 1;
}

}  // namespace

// ---- master record ---------------------------------------------------------------

void PackMasterRecord(const MASTERRECORD& m, uint8_t* p) {
  // Clearing first gives every byte of the record a defined value. The offsets are the document's
  // own and must match UnpackMasterRecord. Each follows from the sizes before it: blue_values
  // starts at 52 and has 14 numbers of 4 bytes, so other_blues starts at 108.
  std::memset(p, 0, kMasterRecordBytes);
  for (int i = 0; i < 6; ++i) PutU64LE(p + 8 * i, DoubleBits(m.font_matrix[i]));
  vx::PutU32LE(p + 48, m.force_bold);
  PutInts(p + 52, m.blue_values);
  PutInts(p + 108, m.other_blues);
  PutInts(p + 148, m.family_blues);
  PutInts(p + 204, m.family_other_blues);
  PutU64LE(p + 244, DoubleBits(m.blue_scale));
  vx::PutU32LE(p + 252, uint32_t(m.blue_shift));
  vx::PutU32LE(p + 256, uint32_t(m.blue_fuzz));
  vx::PutU32LE(p + 260, uint32_t(m.stem_value_h));
  vx::PutU32LE(p + 264, uint32_t(m.stem_value_v));
  PutInts(p + 268, m.stem_snap_h);
  PutInts(p + 316, m.stem_snap_v);
  // The box is stored in 16 bits per side, unlike the 32-bit metrics after it, so a coordinate
  // outside the range of int16_t would not come back the same.
  vx::PutU16LE(p + 364, uint16_t(m.bbox.xMin));
  vx::PutU16LE(p + 366, uint16_t(m.bbox.yMin));
  vx::PutU16LE(p + 368, uint16_t(m.bbox.xMax));
  vx::PutU16LE(p + 370, uint16_t(m.bbox.yMax));
  // The order of this list is the layout of the record's last 28 bytes, from offset 372 up to 400.
  // UnpackMasterRecord hands the values out by position, so an entry added or moved here has to be
  // matched there.
  const int32_t tail[7] = {m.avg_width, m.max_width, m.default_width, m.ascender,
                           m.descender, m.x_height,  m.cap_height};
  PutInts(p + 372, tail);
}

void UnpackMasterRecord(MASTERRECORD& m, const uint8_t* p) {
  // The offsets mirror PackMasterRecord one for one. The caller has to supply a full record of
  // kMasterRecordBytes, since no length is checked here.
  for (int i = 0; i < 6; ++i) m.font_matrix[i] = BitsDouble(GetU64LE(p + 8 * i));
  m.force_bold = vx::GetU32LE(p + 48);
  GetInts(p + 52, m.blue_values);
  GetInts(p + 108, m.other_blues);
  GetInts(p + 148, m.family_blues);
  GetInts(p + 204, m.family_other_blues);
  m.blue_scale = BitsDouble(GetU64LE(p + 244));
  m.blue_shift = vx::GetS32LE(p + 252);
  m.blue_fuzz = vx::GetS32LE(p + 256);
  m.stem_value_h = vx::GetS32LE(p + 260);
  m.stem_value_v = vx::GetS32LE(p + 264);
  GetInts(p + 268, m.stem_snap_h);
  GetInts(p + 316, m.stem_snap_v);
  // The signed 16-bit read restores negative coordinates: an xMin of -20 was stored as EC FF and
  // must not turn into 65516.
  m.bbox.xMin = vx::GetS16LE(p + 364);
  m.bbox.yMin = vx::GetS16LE(p + 366);
  m.bbox.xMax = vx::GetS16LE(p + 368);
  m.bbox.yMax = vx::GetS16LE(p + 370);
  int32_t tail[7];
  GetInts(p + 372, tail);
  m.avg_width = tail[0];
  m.max_width = tail[1];
  m.default_width = tail[2];
  m.ascender = tail[3];
  m.descender = tail[4];
  m.x_height = tail[5];
  m.cap_height = tail[6];
}

// ---- packed bodies -----------------------------------------------------------------

namespace kzdfont {

bool WriteNameRecords(const TTINFO& tt, PACKSTREAM& s) {
  // The count covers all slots, null ones included, so the loop has to write something for each of
  // them; a null slot goes out as an empty record.
  s.WriteNumber(tt.names.count);
  for (int i = 0; i < tt.names.count; ++i) {
    const FONTNAMERECORD* n = tt.names.data[i];
    static const FONTNAMERECORD kEmpty;
    if (!n) n = &kEmpty;
    s.WriteNumber(n->nid);
    s.WriteNumber(n->pid);
    s.WriteNumber(n->eid);
    s.WriteNumber(n->lid);
    // The text is a zero-terminated array of 32-bit units. The length counts the units before the
    // zero and each unit follows as a packed number, so AB becomes 2, 65, 66.
    int32_t len = 0;
    if (n->text)
      while (n->text[len]) ++len;
    s.WriteNumber(len);
    for (int k = 0; k < len; ++k) s.WriteNumber(int32_t(n->text[k]));
  }
  return s.IsWithinLimit();
}

bool ReadNameRecords(TTINFO& tt, PACKSTREAM& s) {
  int32_t count;
  // Five is the number of values that even a record with empty text has: four ids and the text
  // length.
  if (!kzd::Count(s, count, 5)) return false;
  for (int i = 0; i < count; ++i) {
    int32_t v[5];
    if (!Numbers(s, v)) return false;
    // The length is compared with what is left in the body before memory is requested, so a
    // damaged length cannot ask for a huge array. Adding 1 for the terminator is also harmless
    // after this test.
    if (v[4] < 0 || int64_t(v[4]) > s.Remaining()) return false;
    auto* record = new FONTNAMERECORD();
    record->nid = uint16_t(v[0]);
    record->pid = uint16_t(v[1]);
    record->eid = uint16_t(v[2]);
    record->lid = uint16_t(v[3]);
    if (v[4] > 0) {
      record->text = new uint32_t[size_t(v[4]) + 1];
      for (int k = 0; k < v[4]; ++k) {
        int32_t c;
        if (!kzd::Number(s, c)) {
          // This record is not in the list yet and has to be deleted here. Records completed
          // earlier already belong to tt.names and stay there.
          delete record;
          return false;
        }
        record->text[k] = uint32_t(c);
      }
      // WriteNameRecords finds the length by looking for this zero. An empty text keeps a null
      // pointer, which the writer also counts as length 0.
      record->text[v[4]] = 0;
    }
    *tt.names.GetAt(tt.names.count) = record;
  }
  return true;
}

bool WriteCmapRecords(const TTINFO& tt, PACKSTREAM& s) {
  s.WriteNumber(tt.cmaps.count);
  for (int i = 0; i < tt.cmaps.count; ++i) {
    CMAPTABLERECORD empty;
    const CMAPTABLERECORD* c = tt.cmaps.data[i] ? tt.cmaps.data[i] : &empty;
    // The first number of each record is written as 0, and ReadCmapRecords reads it without using
    // it. It still has to be written, or the ids behind it would shift by one place.
    s.WriteNumber(0);
    s.WriteNumber(c->pid);
    s.WriteNumber(c->eid);
    s.WriteNumber(c->format);
    s.WriteNumber(int32_t(c->type));
    char name[64];
    std::snprintf(name, sizeof name, "%.*s", int(sizeof c->pagename), c->pagename);
    s.WriteString(name);
  }
  return s.IsWithinLimit();
}

bool ReadCmapRecords(TTINFO& tt, PACKSTREAM& s) {
  int32_t count;
  // Each record has at least six items: five numbers and the page name.
  if (!kzd::Count(s, count, 6)) return false;
  for (int i = 0; i < count; ++i) {
    int32_t v[5];
    if (!Numbers(s, v)) return false;
    // The record joins the list only once its name has been read as well. Until then this function
    // owns it and deletes it on failure.
    auto* c = new CMAPTABLERECORD();
    c->pid = uint16_t(v[1]);
    c->eid = uint16_t(v[2]);
    c->format = uint16_t(v[3]);
    c->type = uint32_t(v[4]);
    if (!CheckedName(s, c->pagename, sizeof c->pagename)) {
      delete c;
      return false;
    }
    *tt.cmaps.GetAt(tt.cmaps.count) = c;
  }
  return true;
}

bool WriteZones(const TTINFO& tt, PACKSTREAM& s) {
  // Top zones come first, then bottom zones, each list with its own count. ReadZones walks the
  // same pair in the same order, since nothing in the record says which list is which.
  for (const EXARRAY<TTZONE>* list : {&tt.top_zones, &tt.bottom_zones}) {
    s.WriteNumber(list->count);
    for (int i = 0; i < list->count; ++i) {
      const TTZONE& z = list->data[i];
      s.WriteNumber(z.position);
      s.WriteNumber(z.height);
      char name[64];
      // The precision stops the copy one byte short of the array's size, so the text ends properly
      // even if the stored name fills its array without a terminator.
      std::snprintf(name, sizeof name, "%.*s", int(sizeof z.name - 1), z.name);
      s.WriteString(name);
    }
  }
  return s.IsWithinLimit();
}

bool ReadZones(TTINFO& tt, PACKSTREAM& s) {
  for (EXARRAY<TTZONE>* list : {&tt.top_zones, &tt.bottom_zones}) {
    // The lists are replaced, not extended. The count drops to 0 before the new count is read, so
    // a failing record leaves this list empty or partly filled.
    list->count = 0;
    int32_t count;
    if (!kzd::Count(s, count, 3)) return false;
    for (int i = 0; i < count; ++i) {
      int32_t position, height;
      TTZONE z;
      if (!kzd::Number(s, position) || !kzd::Number(s, height) || !CheckedName(s, z.name, sizeof z.name)) return false;
      z.position = int16_t(position);
      z.height = int16_t(height);
      *list->GetAt(list->count) = z;
    }
  }
  return true;
}

bool WriteStemThresholds(const TTINFO& tt, PACKSTREAM& s) {
  for (int k = 0; k < 2; ++k) {
    // Thresholds, stems and extras are three records over the same lists. Only the thresholds and
    // the stems carry counts; each holds different members of the same stem at the same index.
    const EXARRAY<TTINFO_STEMRECORD>& list = *StemList(tt, k);
    s.WriteNumber(list.count);
    for (int i = 0; i < list.count; ++i) {
      const TTINFO_STEMRECORD& st = list.data[i];
      s.WriteNumber(st.ppm2);
      s.WriteNumber(st.ppm3);
      s.WriteNumber(st.ppm4);
      s.WriteNumber(st.ppm5);
    }
  }
  return s.IsWithinLimit();
}

bool ReadStemThresholds(FONT& font, PACKSTREAM& s) {
  // Names and widths are not in this record; they are derived from the first master's stem snaps
  // as they stand at this moment. With a horizontal snap of 80, the stem becomes "X: 80". A stems
  // record that comes later replaces both with stored values.
  const MASTERRECORD& m = font.masters.masters[0];
  for (int k = 0; k < 2; ++k) {
    EXARRAY<TTINFO_STEMRECORD>& list = *StemList(font.ttInfo, k);
    const int32_t* snaps = k == 0 ? m.stem_snap_h : m.stem_snap_v;
    int32_t count;
    if (!kzd::Count(s, count, 4)) return false;
    // Shrinking to 0 first makes the second call clear every stem. A direct resize would keep the
    // members of stems that were already there.
    ResizeStems(list, 0);
    ResizeStems(list, count);
    for (int i = 0; i < count; ++i) {
      TTINFO_STEMRECORD& st = list.data[i];
      // The snap arrays hold 12 values, so stems past the twelfth get a width of 0.
      const int width = i < 12 ? snaps[i] : 0;
      std::snprintf(st.name, sizeof st.name, k == 0 ? "X: %d" : "Y: %d", width);
      int32_t v[4];
      if (!Numbers(s, v)) return false;
      st.ppm2 = uint16_t(v[0]);
      st.ppm3 = uint16_t(v[1]);
      st.ppm4 = uint16_t(v[2]);
      st.ppm5 = uint16_t(v[3]);
      // The width is combined with the units per em the font has at this point. The writer puts
      // that record ahead of this one when it writes the full information.
      st.SetWidth(width, font.info.upm);
    }
  }
  return true;
}

bool WriteStems(const TTINFO& tt, PACKSTREAM& s) {
  for (int k = 0; k < 2; ++k) {
    const EXARRAY<TTINFO_STEMRECORD>& list = *StemList(tt, k);
    s.WriteNumber(list.count);
    for (int i = 0; i < list.count; ++i) {
      const TTINFO_STEMRECORD& st = list.data[i];
      s.WriteNumber(st.width);
      // The name is stored as a length byte and raw characters, with no terminator. The search is
      // bounded by the array's size, so a name that fills its array does not run on into the next
      // member.
      const size_t n = strnlen(st.name, sizeof st.name - 1);
      s.WriteByte(uint8_t(n));
      s.WriteBytes(st.name, int32_t(n));
      s.WriteNumber(st.ppm6);
    }
  }
  return s.IsWithinLimit();
}

bool ReadStems(TTINFO& tt, PACKSTREAM& s) {
  for (int k = 0; k < 2; ++k) {
    EXARRAY<TTINFO_STEMRECORD>& list = *StemList(tt, k);
    int32_t count;
    if (!kzd::Count(s, count, 3)) return false;
    // The list only grows here. With thresholds already read for five stems and a count of 3 in
    // this record, stems 3 and 4 keep what they have.
    if (count > list.count) ResizeStems(list, count);
    for (int i = 0; i < count; ++i) {
      TTINFO_STEMRECORD& st = list.data[i];
      int32_t width, ppm6;
      uint8_t n;
      if (!kzd::Number(s, width) || !kzd::Byte(s, n) || n > s.Remaining()) return false;
      std::memset(st.name, 0, sizeof st.name);
      // Up to 63 characters are kept and the rest is stepped over. For a name of 80 bytes, 63 are
      // read and the position moves on by 17, so that ppm6 is taken from the right place.
      const int keep = n < 63 ? n : 63;
      s.ReadBytes(st.name, keep);
      s.position += n - keep;
      if (!kzd::Number(s, ppm6)) return false;
      st.width = uint16_t(width);
      st.ppm6 = uint16_t(ppm6);
    }
  }
  return true;
}

bool WriteStemExtras(const TTINFO& tt, PACKSTREAM& s) {
  for (int k = 0; k < 2; ++k) {
    const EXARRAY<TTINFO_STEMRECORD>& list = *StemList(tt, k);
    // The record carries no counts, so its meaning depends on the list lengths. It has to be
    // written after the thresholds and the stems.
    for (int i = 0; i < list.count; ++i) s.WriteNumber(list.data[i].ppm1);
  }
  return s.IsWithinLimit();
}

bool ReadStemExtras(TTINFO& tt, PACKSTREAM& s) {
  for (int k = 0; k < 2; ++k) {
    EXARRAY<TTINFO_STEMRECORD>& list = *StemList(tt, k);
    // The number of values expected is the present length of each list. If this record were read
    // before the ones that size the lists, the lists would be empty and the values lost.
    for (int i = 0; i < list.count; ++i) {
      int32_t v;
      if (!kzd::Number(s, v)) return false;
      list.data[i].ppm1 = uint16_t(v);
    }
  }
  return true;
}

bool ReadOldStems(TTINFO& tt, PACKSTREAM& s) {
  for (int k = 0; k < 2; ++k) {
    EXARRAY<TTINFO_STEMRECORD>& list = *StemList(tt, k);
    int32_t count;
    if (!kzd::Count(s, count, 2)) return false;
    // Stems that already exist keep their other members, as this older form supplies only ppm2 and
    // ppm3. New ones start cleared.
    ResizeStems(list, count);
    for (int i = 0; i < count; ++i) {
      int32_t a, b;
      if (!kzd::Number(s, a) || !kzd::Number(s, b)) return false;
      list.data[i].ppm2 = uint16_t(a);
      list.data[i].ppm3 = uint16_t(b);
    }
  }
  return true;
}

bool WriteVdmx(const TTINFO& tt, PACKSTREAM& s) {
  // A count without an array is written as 0, so the loop never touches a null pointer.
  const int n = tt.vdmx ? tt.vdmx_count : 0;
  s.WriteNumber(n);
  for (int i = 0; i < n; ++i) {
    s.WriteNumber(tt.vdmx[i].y_pel_height);
    s.WriteNumber(tt.vdmx[i].y_max);
    s.WriteNumber(tt.vdmx[i].y_min);
  }
  return s.IsWithinLimit();
}

bool ReadVdmx(TTINFO& tt, PACKSTREAM& s) {
  // The old table is dropped before the count is read. The new one is attached only when complete,
  // so after a failure the font has no table, a null pointer and a count of 0.
  delete[] tt.vdmx;
  tt.vdmx = nullptr;
  tt.vdmx_count = 0;
  int32_t count;
  if (!kzd::Count(s, count, 3)) return false;
  if (count == 0) return true;
  auto* records = new TTINFO_VDMXRECORD[size_t(count)];
  for (int i = 0; i < count; ++i) {
    int32_t v[3];
    if (!Numbers(s, v)) {
      delete[] records;
      return false;
    }
    records[i] = {uint16_t(v[0]), int16_t(v[1]), int16_t(v[2])};
  }
  tt.vdmx = records;
  tt.vdmx_count = count;
  return true;
}

// Tag 98 of the values holds the font's style as it is, 0 included: a
// document without it (written before the tag existed, or by an older
// program, where 0 meant "not set") reads a style of 0 as regular.
constexpr int kHeldStyleTag = 98;
// Tag 99: head.fontRevision as read (16.16), after the style for the same
// reason.
constexpr int kFontRevisionTag = 99;
// Tags 101 and 102: the name ids of the English Macintosh and Windows
// records the font was read with (TTINFO::names_read_mac, _windows); 103
// and 104 the fingerprints of its Apple layout (apple_layout_code,
// apple_kerning).
constexpr int kNamesReadMacTag = 101, kNamesReadWindowsTag = 102, kAppleLayoutTag = 103, kAppleKerningTag = 104;

// The values are a run of tag bytes, each followed by its data, with 50 as the end. No tag carries
// a length, so a reader can only stop at one it does not know. New tags therefore belong after
// those that older readers need; one placed in the middle would cost them everything behind it.
bool WriteValues(const TTINFO& tt, uint32_t style, PACKSTREAM& s) {
  WriteValueFields(s, tt, kValueFieldsHead);
  s.WriteByte(86);
  s.WriteNumber(int32_t(tt.head_creation[0]));
  s.WriteByte(87);
  s.WriteNumber(int32_t(tt.head_creation[1]));
  WriteValueFields(s, tt, kValueFields);
  s.WriteByte(76);
  // Ten raw bytes follow tag 76 with no length of their own, which is why ReadValues tests for ten
  // remaining bytes first.
  s.WriteBytes(tt.os2_panose, 10);
  WriteValueFields(s, tt, kValueFieldsAfterPanose);
  s.WriteByte(83);
  WriteByteList(s, tt.hdmx, tt.hdmx ? tt.hdmx_count : 0);
  s.WriteByte(88);
  WriteByteList(s, tt.ppem_list2, tt.ppem_list2 ? tt.ppem_list2_count : 0);
  s.WriteByte(84);
  // A single tag 84 covers both code page words. The reader takes two numbers for it, so they have
  // to stay together.
  s.WriteNumber(int32_t(tt.os2_ul_code_page_range1));
  s.WriteNumber(int32_t(tt.os2_ul_code_page_range2));
  // Last: a reader that does not know the tag ends the record here.
  s.WriteByte(kHeldStyleTag);
  s.WriteNumber(int32_t(style));
  s.WriteByte(kFontRevisionTag);
  s.WriteNumber(int32_t(tt.head_font_revision));
  // The pair goes out if either value is set, and then with both tags, even if one value is 0.
  // Fonts with neither get no extra bytes.
  if (tt.names_read_mac || tt.names_read_windows) {
    s.WriteByte(kNamesReadMacTag);
    s.WriteNumber(int32_t(tt.names_read_mac));
    s.WriteByte(kNamesReadWindowsTag);
    s.WriteNumber(int32_t(tt.names_read_windows));
  }
  if (tt.apple_layout_code || tt.apple_kerning) {
    s.WriteByte(kAppleLayoutTag);
    s.WriteNumber(int32_t(tt.apple_layout_code));
    s.WriteByte(kAppleKerningTag);
    s.WriteNumber(int32_t(tt.apple_kerning));
  }
  s.WriteByte(50);
  return s.IsWithinLimit();
}

// The values record; a style held by tag 98 goes to *style.
bool ReadValues(TTINFO& tt, PACKSTREAM& s, std::optional<uint32_t>* style) {
  // The loop also ends when the body runs out, so a record without the closing tag 50 is accepted.
  while (s.Remaining() > 0) {
    const int tag = s.ReadByte();
    if (tag == 50) break;
    if (tag == 76) {
      if (s.Remaining() < 10) return false;
      s.ReadBytes(tt.os2_panose, 10);
    } else if (tag == 83) {
      if (!ReadByteList(s, tt.hdmx, tt.hdmx_count)) return false;
    } else if (tag == 88) {
      if (!ReadByteList(s, tt.ppem_list2, tt.ppem_list2_count)) return false;
    } else if (tag == 84) {
      int32_t a, b;
      if (!kzd::Number(s, a) || !kzd::Number(s, b)) return false;
      tt.os2_ul_code_page_range1 = uint32_t(a);
      tt.os2_ul_code_page_range2 = uint32_t(b);
    } else if (tag == 86 || tag == 87) {
      int32_t v;
      if (!kzd::Number(s, v)) return false;
      // Tags 86 and 87 map to the indexes 0 and 1 of the two creation words.
      tt.head_creation[tag - 86] = uint32_t(v);
    } else if (tag == kHeldStyleTag) {
      int32_t v;
      if (!kzd::Number(s, v)) return false;
      *style = uint32_t(v);
    } else if (tag == kFontRevisionTag) {
      int32_t v;
      if (!kzd::Number(s, v)) return false;
      tt.head_font_revision = uint32_t(v);
    } else if (tag == kNamesReadMacTag || tag == kNamesReadWindowsTag || tag == kAppleLayoutTag ||
               tag == kAppleKerningTag) {
      int32_t v;
      if (!kzd::Number(s, v)) return false;
      (tag == kNamesReadMacTag       ? tt.names_read_mac
       : tag == kNamesReadWindowsTag ? tt.names_read_windows
       : tag == kAppleLayoutTag      ? tt.apple_layout_code
                                     : tt.apple_kerning) = uint32_t(v);
    } else if (const vx::FIELD* f = FindValueField(tag)) {
      int32_t v;
      if (!kzd::Number(s, v)) return false;
      // Tags from the value tables need no branch of their own: the row gives the member, and a
      // new row in a table is both written and read without a change here.
      vx::SetField(&tt, *f, v);
    } else {
      break;  // an unknown tag ends the record
    }
  }
  return true;
}

// Flags, the two snap counts, then FontInfo's and the font dictionary's
// other entries, the arrays with fractions, the code after snap arrays and
// the metrics file's values and its kerning values, each a count and its
// items (strings; the fractions' values as text, which keeps every digit).
bool WriteType1Kept(const FONT& font, PACKSTREAM& s) {
  const TYPE1KEPT& k = font.type1Kept;
  // The nine switches take bits 0 to 8 in the order listed, and ReadType1Kept lists them in the
  // same order. With only known and blueShift set the value is 1 + 4 = 5. Inserting a switch in
  // the middle would give the later bits a different meaning in existing documents.
  int32_t flags = 0, bit = 1;
  for (bool on :
       {k.known, k.fsType, k.blueShift, k.blueFuzz, k.stdHW, k.stdVW, k.forceBold, k.forceBoldThreshold, k.blueScale}) {
    if (on) flags |= bit;
    bit <<= 1;
  }
  // Above the flags, which older readers stop at.
  flags |= int32_t(k.emptyZones & 15) << 9 | int32_t(k.utf8Strings & 63) << 13 | (k.lenIV ? 1 << 19 : 0);
  // By now the value holds emptyZones in bits 9 to 12, utf8Strings in bits 13 to 18 and lenIV in
  // bit 19. For example, an emptyZones of 3 adds 1536.
  s.WriteNumber(flags);
  s.WriteNumber(k.stemSnapH);
  s.WriteNumber(k.stemSnapV);
  for (const auto* entries : {&k.fontInfo, &k.fontDict}) {
    s.WriteNumber(int32_t(entries->size()));
    for (const auto& [key, value] : *entries) {
      s.WriteString(key.c_str());
      s.WriteString(value.c_str());
    }
  }
  s.WriteNumber(int32_t(k.fractions.size()));
  for (const auto& [key, values] : k.fractions) {
    s.WriteString(key.c_str());
    s.WriteNumber(int32_t(values.size()));
    for (double v : values) {
      char text[32];
      // Seventeen significant digits identify a double uniquely: 0.1 goes out as
      // 0.10000000000000001 and strtod returns the same value. The longest such text has 24
      // characters, so it fits the buffer.
      std::snprintf(text, sizeof(text), "%.17g", v);
      s.WriteString(text);
    }
  }
  s.WriteNumber(int32_t(k.arrayCode.size()));
  for (const auto& held : k.arrayCode) {
    s.WriteString(held.key.c_str());
    s.WriteNumber(int32_t(held.values.size()));
    for (int32_t v : held.values) s.WriteNumber(v);
    s.WriteString(held.code.c_str());
  }
  s.WriteNumber(int32_t(k.metrics.size()));
  for (const auto& held : k.metrics)
    for (const std::string* text : {&held.key, &held.file, &held.font}) s.WriteString(text->c_str());
  // Last, so that a reader that knows no more stops before them.
  s.WriteNumber(int32_t(k.kerning.size()));
  for (const auto& held : k.kerning) {
    for (const std::string* text : {&held.left, &held.right, &held.file}) s.WriteString(text->c_str());
    s.WriteNumber(held.font);
  }
  s.WriteNumber(int32_t(k.privateDict.size()));
  for (const auto& [key, value] : k.privateDict) {
    s.WriteString(key.c_str());
    s.WriteString(value.c_str());
  }
  return s.IsWithinLimit();
}

bool ReadType1Kept(FONT& font, PACKSTREAM& s) {
  // Everything is collected in a local object and moved into the font at the very end, so a
  // damaged record leaves the font's previous data untouched.
  TYPE1KEPT k;
  int32_t flags = 0, snapH = 0, snapV = 0, count = 0;
  if (!kzd::Number(s, flags) || !kzd::Number(s, snapH) || !kzd::Number(s, snapV)) return false;
  int bit = 1;
  for (bool* on : {&k.known, &k.fsType, &k.blueShift, &k.blueFuzz, &k.stdHW, &k.stdVW, &k.forceBold,
                   &k.forceBoldThreshold, &k.blueScale}) {
    *on = (flags & bit) != 0;
    bit <<= 1;
  }
  k.emptyZones = uint8_t((flags >> 9) & 15);
  k.utf8Strings = uint8_t((flags >> 13) & 63);
  k.lenIV = (flags >> 19) & 1;
  // The range is limited to -1 up to 12 before the value is narrowed to int8_t; a stored 300
  // becomes 12 and does not wrap.
  k.stemSnapH = int8_t(std::clamp(snapH, -1, 12));
  k.stemSnapV = int8_t(std::clamp(snapV, -1, 12));
  // One buffer serves every string of the record. The lambda returns a copy, so a later call can
  // overwrite the buffer without changing strings that have already been taken.
  std::vector<char> text(4096);
  auto string = [&]() {
    s.ReadString(text.data(), int32_t(text.size()) - 1);
    return std::string(text.data());
  };
  for (auto* entries : {&k.fontInfo, &k.fontDict}) {
    if (!kzd::Count(s, count, 2)) return false;
    for (int32_t i = 0; i < count; ++i) {
      // The key is read in a statement of its own because C++ does not fix the order in which
      // function arguments are evaluated. With both reads inside the call, key and value could
      // change places.
      std::string key = string();
      entries->emplace_back(std::move(key), string());
    }
  }
  if (!kzd::Count(s, count, 2)) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::string key = string();
    int32_t n = 0;
    if (!kzd::Count(s, n, 1)) return false;
    std::vector<double> values;
    for (int32_t j = 0; j < n; ++j) values.push_back(std::strtod(string().c_str(), nullptr));
    // A key with a count of 0 is kept as well, with an empty list of values.
    k.fractions.emplace_back(std::move(key), std::move(values));
  }
  if (!kzd::Count(s, count, 3)) return false;
  for (int32_t i = 0; i < count; ++i) {
    TYPE1KEPT::ArrayCode held;
    held.key = string();
    int32_t n = 0, v = 0;
    if (!kzd::Count(s, n, 1)) return false;
    for (int32_t j = 0; j < n; ++j) {
      if (!kzd::Number(s, v)) return false;
      held.values.push_back(v);
    }
    held.code = string();
    k.arrayCode.push_back(std::move(held));
  }
  if (!kzd::Count(s, count, 3)) return false;
  for (int32_t i = 0; i < count; ++i) {
    TYPE1KEPT::MetricsValue held;
    for (std::string* text : {&held.key, &held.file, &held.font}) *text = string();
    k.metrics.push_back(std::move(held));
  }
  // The metrics file's kerning values: absent from older documents.
  if (s.Remaining() > 0) {
    if (!kzd::Count(s, count, 4)) return false;
    k.kerning.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
      TYPE1KEPT::KernValue held;
      for (std::string* text : {&held.left, &held.right, &held.file}) *text = string();
      if (!kzd::Number(s, held.font)) return false;
      k.kerning.push_back(std::move(held));
    }
  }
  // The Private dictionary's other entries: absent from older documents.
  if (s.Remaining() > 0) {
    if (!kzd::Count(s, count, 2)) return false;
    for (int32_t i = 0; i < count; ++i) {
      std::string key = string();
      k.privateDict.emplace_back(std::move(key), string());
    }
  }
  // Strings were read without a check of their own, so this is where running past the end of the
  // body is noticed, before the font is changed.
  if (!s.IsWithinLimit()) return false;
  font.type1Kept = std::move(k);
  return true;
}

bool WriteDeltas(const TTINFO& tt, PACKSTREAM& s) {
  // A delta names its zone by an index that runs through the top zones and then the bottom zones.
  // The index is written as it is; ReadFontInfoSection drops the deltas that point past the last
  // zone.
  s.WriteNumber(tt.zone_deltas.count);
  for (int i = 0; i < tt.zone_deltas.count; ++i) {
    const TTINFO_DELTARECORD& d = tt.zone_deltas.data[i];
    s.WriteNumber(d.zone);
    s.WriteNumber(d.ppem);
    s.WriteNumber(d.delta);
  }
  return s.IsWithinLimit();
}

bool ReadDeltas(TTINFO& tt, PACKSTREAM& s) {
  tt.zone_deltas.count = 0;
  int32_t count;
  if (!kzd::Count(s, count, 3)) return false;
  for (int i = 0; i < count; ++i) {
    int32_t v[3];
    if (!Numbers(s, v)) return false;
    *tt.zone_deltas.GetAt(tt.zone_deltas.count) = {uint16_t(v[0]), uint16_t(v[1]), int16_t(v[2])};
  }
  return true;
}

bool WriteInstances(const FONT& font, PACKSTREAM& s) {
  s.WriteNumber(font.instances.count);
  for (int i = 0; i < font.instances.count; ++i) font.instances.data[i].Write(s);
  return s.IsWithinLimit();
}

bool ReadInstances(FONT& font, PACKSTREAM& s) {
  // The list is replaced as a whole. An instances record that follows an instance positions record
  // thus takes over the names and the positions together.
  font.instances.count = 0;
  int32_t count;
  if (!kzd::Count(s, count, 5)) return false;
  for (int i = 0; i < count; ++i) {
    MMINSTANCE instance;
    if (!instance.Read(s)) return false;
    *font.instances.GetAt(font.instances.count) = instance;
  }
  return true;
}

}  // namespace kzdfont

bool MMINSTANCE::Write(PACKSTREAM& s) const {
  // The copy is cut at the last byte but one of the array, so a name without a terminator still
  // becomes a proper string before WriteString sees it.
  char text[sizeof name + 1];
  std::snprintf(text, sizeof text, "%.*s", int(sizeof name - 1), name);
  s.WriteString(text);
  for (double p : position) s.WriteNumber(Round10000(p));
  return s.IsWithinLimit();
}

bool MMINSTANCE::Read(PACKSTREAM& s) {
  // Clearing the object first leaves no old characters behind a shorter name. It works on raw
  // memory, so the struct must stay free of members with constructors or virtual functions.
  std::memset(this, 0, sizeof *this);
  if (!kzd::String(s, name, sizeof name - 1)) return false;
  for (double& p : position) {
    int32_t v;
    if (!kzd::Number(s, v)) return false;
    p = v / 10000.0;
  }
  return true;
}

// ---- font information section ------------------------------------------------------

#define VX_KZD_CASE(name, number) case number:
// Each list expands to one case label per id, so the functions follow the lists of record ids
// without further upkeep. An id that stands twice in a list fails to compile as a duplicate case.
#define VX_KZD_IS_ONE_OF(function, list) \
  bool function(int id) {                \
    switch (id) {                        \
      list(VX_KZD_CASE) return true;     \
      default:                           \
        return false;                    \
    }                                    \
  }
VX_KZD_IS_ONE_OF(IsInfoRecord, VX_KZD_INFO_RECORDS)
VX_KZD_IS_ONE_OF(IsMasterRecord, VX_KZD_MASTER_RECORDS)
VX_KZD_IS_ONE_OF(IsFontExtra, VX_KZD_FONT_EXTRAS)
#undef VX_KZD_IS_ONE_OF
#undef VX_KZD_CASE

int WriteFontInfoSection(KZDWRITER& w, const FONT& font) {
  const FONTINFOBLOCK& b = font.info;
  const TTINFO& tt = font.ttInfo;
  const int masters = font.LayerCount();
  // From here on ok carries the result along: each && stops at the first failure, so nothing more
  // is written after it and the function returns 0.
  int ok = WriteMarker(w, kzdFontInfoStart) && w.WriteStringRecord(kzdFontName, b.font_name);
  // This flag bit selects the full information. Without it the master count, the weights, most
  // names and the units per em are not in the document, and the reader falls back to one master.
  if (ok && (w.flags & 4)) {
    // The master count has to come before the weight vector, because the reader checks the
    // vector's length against the count it has seen so far.
    ok = WriteU16(w, kzdMasterCount, uint32_t(masters));
    std::vector<uint8_t> weights(size_t(masters) * 8);
    for (int m = 0; m < masters; ++m) PutU64LE(weights.data() + 8 * m, DoubleBits(b.weight_vector.h[m]));
    ok = ok && w.WriteRecord(kzdWeightVector, weights.data(), uint32_t(weights.size()));
    ok = ok && WriteNumbers(w, font, {kzdUniqueId});
    for (const StringField& f : kNamesBefore) ok = ok && w.WriteStringRecord(f.id, b.*f.field);
    ok = ok &&
         WriteNumbers(w, font,
                      {kzdIsFixedPitch, kzdWeightCode, kzdItalicAngle, kzdSlantAngle, kzdUnderlinePosition,
                       kzdUnderlineThickness, kzdMsCharset}) &&
         w.WriteRecord(kzdPanose, b.panose, 10);
    for (const StringField& f : kNamesAfter) ok = ok && w.WriteStringRecord(f.id, b.*f.field);
    // All 20 words are written whatever the number in use, which goes out as a record of its own
    // next.
    uint8_t xuid[80];
    for (int i = 0; i < 20; ++i) vx::PutU32LE(xuid + 4 * i, b.xuid[i]);
    ok = ok && w.WriteRecord(kzdVendor, b.vendor, 4) && w.WriteRecord(kzdXuid, xuid, 80) &&
         WriteNumbers(
             w, font,
             {kzdXuidCount, kzdYear, kzdVersionMajor, kzdVersionMinor, kzdUnitsPerEm, kzdFondId, kzdExportFlag});
    ok = ok && WritePacked(w, kzdGlyphList, [&](PACKSTREAM& s) {
           s.WriteNumber(font.glyphList.count);
           for (int i = 0; i < font.glyphList.count; ++i) s.WriteNumber(font.glyphList.data[i]);
           return s.IsWithinLimit();
         });
  }
  ok = ok && WriteNumbers(w, font,
                          {kzdBlueValuesCount, kzdOtherBluesCount, kzdFamilyBluesCount, kzdFamilyOtherBluesCount,
                           kzdStemSnapHCount, kzdStemSnapVCount, kzdFontStyle});
  // The record stores two unsigned bytes, which have no form for a negative number. A negative id
  // is therefore expressed by leaving the record out; the same holds for vp_id.
  if (ok && b.pcl_id >= 0) ok = WriteNumbers(w, font, {kzdPclId});
  if (ok && b.vp_id >= 0) ok = WriteNumbers(w, font, {kzdVpId});
  ok = ok && WriteNumbers(w, font, {kzdMsId});
  if (ok && b.pcl_chars_set) ok = w.WriteStringRecord(kzdPclCharsSet, b.pcl_chars_set);
  ok = ok && WriteBlock(w, kzdCvt, tt.cvt, tt.cvt_length) && WriteBlock(w, kzdPrep, tt.prep, tt.prep_length) &&
       WriteBlock(w, kzdFpgm, tt.fpgm, tt.fpgm_length);
  if (ok && tt.gasp && tt.gasp_count > 0) {
    // Each entry takes four bytes, the ppm and then the behavior, both as 16-bit numbers. The
    // reader derives the number of entries from the record's length.
    std::vector<uint8_t> gasp(size_t(tt.gasp_count) * 4);
    for (int i = 0; i < tt.gasp_count; ++i) {
      vx::PutU16LE(gasp.data() + 4 * i, tt.gasp[i].ppm);
      vx::PutU16LE(gasp.data() + 4 * i + 2, tt.gasp[i].behavior);
    }
    ok = w.WriteRecord(kzdGasp, gasp.data(), uint32_t(gasp.size()));
  }
  // The three stem records have to keep their order: the thresholds set up the lists, the stems
  // replace the derived names and widths, and the extras rely on the final list lengths.
  ok = ok &&
       WritePacked(w, kzdTTValues, [&](PACKSTREAM& s) { return kzdfont::WriteValues(tt, font.info.font_style, s); }) &&
       WritePacked(w, kzdVdmx, [&](PACKSTREAM& s) { return kzdfont::WriteVdmx(tt, s); }) &&
       WriteNumbers(w, font, {kzdHheaLineGap, kzdHheaAscender, kzdHheaDescender}) &&
       WritePacked(w, kzdStemThresholds, [&](PACKSTREAM& s) { return kzdfont::WriteStemThresholds(tt, s); }) &&
       WritePacked(w, kzdStems, [&](PACKSTREAM& s) { return kzdfont::WriteStems(tt, s); }) &&
       WritePacked(w, kzdStemExtras, [&](PACKSTREAM& s) { return kzdfont::WriteStemExtras(tt, s); }) &&
       WritePacked(w, kzdZones, [&](PACKSTREAM& s) { return kzdfont::WriteZones(tt, s); });
  uint8_t ranges[16];
  for (int i = 0; i < 4; ++i) vx::PutU32LE(ranges + 4 * i, tt.os2_ul_unicode_range[i]);
  ok = ok && w.WriteRecord(kzdUnicodeRanges, ranges, 16) &&
       WriteNumbers(w, font, {kzdCvtCutIn, kzdZonePpm, kzdCodePpm, kzdDropoutPpm}) &&
       WriteU16(w, kzdMeasurement, uint16_t(font.measurement)) &&
       WritePacked(w, kzdZoneDeltas, [&](PACKSTREAM& s) { return kzdfont::WriteDeltas(tt, s); }) &&
       WritePacked(w, kzdNameRecords, [&](PACKSTREAM& s) { return kzdfont::WriteNameRecords(tt, s); }) &&
       WritePacked(w, kzdCmapRecords, [&](PACKSTREAM& s) { return kzdfont::WriteCmapRecords(tt, s); }) &&
       WritePacked(w, kzdPclt, [&](PACKSTREAM& s) { return PCLTRecordOf(font).Write(s); }) &&
       WriteU16(w, kzdAuxWord, uint32_t(font.auxWord));
  if (ok && font.customData) ok = w.WriteStringRecord(kzdCustomData, font.customData);
  if (ok && font.customDict) ok = w.WriteStringRecord(kzdCustomDict, font.customDict);
  if (ok && font.type1Kept.known)
    ok = WritePacked(w, kzdType1Kept, [&](PACKSTREAM& s) { return kzdfont::WriteType1Kept(font, s); });
  // Written only when it differs from a new font's, so files of fonts
  // that never set it stay as they were.
  if (ok && font.bluesOptionValue != 128) ok = WriteU32(w, kzdBluesOption, uint32_t(font.bluesOptionValue));
  // The kerning the stored layout tables and the kern feature were made
  // with, when known: a document saved after a kerning edit still knows
  // them stale when it is opened again.
  if (ok && font.layoutKerningStamp) ok = WriteU32(w, kzdLayoutKerningStamp, font.layoutKerningStamp);
  if (ok && font.kernFeatureStamp) ok = WriteU32(w, kzdKernFeatureStamp, font.kernFeatureStamp);
  ok = ok && WriteU32(w, kzdAuxFlag, font.auxFlag ? 1u : 0u) &&
       WriteBlock(w, kzdAuxBlock, font.auxBlock, uint32_t(font.auxBlockBytes)) &&
       WriteBlock(w, kzdClassMetricsFlags, font.classMetricsFlags, uint32_t(font.classMetricsFlagsBytes)) &&
       WriteBlock(w, kzdClassKerningFlags, font.classKerningFlags, uint32_t(font.classKerningFlagsBytes));
  for (int i = 0; i < font.storedTables.count && ok; ++i) {
    const TT_CUSTOM_TABLE* t = font.storedTables.data[i];
    if (!t) continue;
    // A table without data is still written, as a record that holds only its four-byte tag, and
    // its stated length is ignored so that no bytes are read from a null pointer.
    const uint32_t n = t->data ? t->length : 0;
    // The tag as the number whose high byte is the first character.
    const uint32_t tag = t->FileTag();
    uint8_t head[4];
    vx::PutU32LE(head, tag);
    // The record's length covers the tag and the data. They are written in two steps behind one
    // header, so the two sizes have to add up to n + 4.
    ok = w.WriteRecordHeader(kzdStoredTable, n + 4) && w.WriteBytes(head, 4) && w.WriteBytes(t->data, n);
  }
  // The cast gives null both for a font without layout data and for data of another type; in
  // either case no feature record is written.
  if (auto* layout = dynamic_cast<OT_DATA*>(font.otData); ok && layout) {
    std::ostringstream text;
    layout->WriteFeatureCode(text, "");
    const std::string s = text.str();
    ok = w.WriteRecord(kzdFeatureCode, s.data(), uint32_t(s.size()));
  }
  for (int i = 0; i < font.classes.count && ok; ++i) ok = w.WriteStringRecord(kzdClass, font.classes.data[i]);
  return ok && WriteMarker(w, kzdFontInfoEnd) ? 1 : 0;
}

namespace {

// A number record's body into its member.
bool ReadNumber(KZDREADER& r, FONT& font, int id, uint32_t length) {
  // The flag is set by FindNumber only on a match, so it may be used only after the null test.
  bool inTTInfo;
  const NumberRecord* n = FindNumber(id, &inTTInfo);
  if (!n) return false;
  // A copy, because the next steps may widen the field and the shared table must stay as it is.
  vx::FIELD f = n->field;
  if (n->rule == BodyRule::kExactLength && length != f.width) return false;
  // With a width of 4, a body of four bytes counts in full: a long of 65536 would read as 0 if
  // only its two low bytes were taken. A two-byte body still works, since ReadLow fills the
  // missing bytes with zeros.
  if (n->rule == BodyRule::kLongInOlder) f.width = 4;
  uint64_t v;
  if (!ReadLow(r, length, f.width, v)) return false;
  vx::SetField(NumberOwner(font, inTTInfo), f, vx::ExtendStored(f, v));
  return true;
}

// Applies one record of the font information section; false on failure.
bool ReadInfoRecord(KZDREADER& r, FONT& font, int id, uint32_t length, int& masterCount,
                    std::optional<uint32_t>& heldStyle) {
  // A record this reader does not know.
  if (!IsInfoRecord(id)) return r.Skip(length) != 0;
  FONTINFOBLOCK& b = font.info;
  TTINFO& tt = font.ttInfo;
  uint64_t v = 0;
  switch (KzdInfoRecord(id)) {
    case kzdFontInfoStart:
    case kzdFontInfoEnd:  // the section reader stops before it
      return r.Skip(length) != 0;
    case kzdFontName:
    case kzdVersion:
    case kzdNotice:
    case kzdFullName:
    case kzdFamilyName:
    case kzdPrefFamilyName:
    case kzdMenuName:
    case kzdAppleName:
    case kzdWeight:
    case kzdWidth:
    case kzdLicense:
    case kzdLicenseUrl:
    case kzdCopyright:
    case kzdTrademark:
    case kzdDesigner:
    case kzdDesignerUrl:
    case kzdVendorUrl:
    case kzdSource:
    case kzdTTVersion:
    case kzdTTUniqueId:
    case kzdStyleName:
    case kzdPrefStyleName:
    case kzdMacCompatible:
    case kzdSampleText:
      // The id selects the member through StringFieldOf, so all these cases share one line. A
      // failed read ends the document.
      return r.ReadString(&(b.*StringFieldOf(id)), length) != 0;
    case kzdMasterCount:
      if (!ReadLow(r, length, 2, v)) return false;
      // The count is used to size and index arrays later on, so a value outside 1 to kMaxMasters
      // fails the document here.
      if (v < 1 || v > uint64_t(kMaxMasters)) return false;
      masterCount = int(v);
      font.design->masterCount = masterCount;
      return true;
    case kzdWeightVector: {
      const int n = masterCount;
      b.weight_vector.count = n;
      // A body that does not hold exactly one double for each master, such as 8 bytes for two
      // masters, is skipped without failing. The vector's count has been set by then, but its
      // values stay as they were.
      if (length != uint32_t(8 * n)) return r.Skip(length) != 0;
      std::vector<uint8_t> body;
      if (!ReadBody(r, length, body)) return false;
      // The document holds one set of weights, and both h and v receive it. The writer takes its
      // values from h.
      for (int m = 0; m < n; ++m) b.weight_vector.h[m] = b.weight_vector.v[m] = BitsDouble(GetU64LE(&body[8 * m]));
      return true;
    }
    case kzdUniqueId:
    case kzdIsFixedPitch:
    case kzdWeightCode:
    case kzdItalicAngle:
    case kzdSlantAngle:
    case kzdUnderlinePosition:
    case kzdUnderlineThickness:
    case kzdMsCharset:
    case kzdYear:
    case kzdVersionMajor:
    case kzdVersionMinor:
    case kzdUnitsPerEm:
    case kzdFondId:
    case kzdExportFlag:
    case kzdFontStyle:
    case kzdPclId:
    case kzdVpId:
    case kzdMsId:
    case kzdHheaLineGap:
    case kzdHheaAscender:
    case kzdHheaDescender:
    case kzdCvtCutIn:
    case kzdZonePpm:
    case kzdCodePpm:
    case kzdDropoutPpm:
      return ReadNumber(r, font, id, length);
    case kzdOlderMsId:
      // The older id has no row in the number tables, so the body is read under the id of its
      // successor and lands in the same member.
      return ReadNumber(r, font, kzdMsId, length);
    case kzdXuidCount:
      if (!ReadNumber(r, font, id, length)) return false;
      // The xuid array has 20 entries, so a larger count is cut down to keep later loops inside
      // it.
      if (b.xuid_num > 20) b.xuid_num = 20;
      return true;
    case kzdBlueValuesCount:
    case kzdOtherBluesCount:
    case kzdFamilyBluesCount:
    case kzdFamilyOtherBluesCount:
    case kzdStemSnapHCount:
    case kzdStemSnapVCount: {
      if (!ReadNumber(r, font, id, length)) return false;
      // Counts beyond the master record's arrays would index past them.
      static const int32_t kLimits[6] = {14, 10, 14, 10, 12, 12};
      int32_t* counts[6] = {&b.blue_values_num,        &b.other_blues_num, &b.family_blues_num,
                            &b.family_other_blues_num, &b.stem_snap_h_num, &b.stem_snap_v_num};
      // The subtraction works only while the six ids are consecutive and stand in the order of the
      // two arrays above. A blue values count of 20 ends up as 14.
      const int k = id - kzdBlueValuesCount;
      *counts[k] = std::min(*counts[k], kLimits[k]);
      return true;
    }
    case kzdPanose: {
      uint8_t p[10] = {};
      // A short body replaces only the first bytes and leaves the others as they were; a long one
      // is cut at ten.
      const uint32_t n = length < 10 ? length : 10;
      if (!r.ReadBytes(p, n) || (length > n && !r.Skip(length - n))) return false;
      std::memcpy(b.panose, p, n);
      return true;
    }
    case kzdVendor: {
      uint8_t p[4];
      const uint32_t n = length < 4 ? length : 4;
      if (!r.ReadBytes(p, n) || (length > n && !r.Skip(length - n))) return false;
      std::memcpy(b.vendor, p, n);
      // Unprintable tail bytes become 0. Blanks stay: they are the block's
      // own padding, and clearing them would change every font on its way
      // through a document.
      for (int i = 3; i >= 0; --i) {
        // The scan runs from the end and stops at the first printable character, so only the tail
        // is touched: the bytes 41 42 01 00 become 41 42 00 00, while a control byte in front of a
        // letter stays.
        const uint8_t c = uint8_t(b.vendor[i]);
        if (c >= 32 && c < 128) break;
        b.vendor[i] = 0;
      }
      return true;
    }
    case kzdXuid: {
      std::vector<uint8_t> body;
      if (!ReadBody(r, length, body)) return false;
      // The length test lets a short body fill only the words it holds completely; ten bytes set
      // two words. Anything after 80 bytes is read but not used.
      for (int i = 0; i < 20 && uint32_t(4 * i + 4) <= length; ++i) b.xuid[i] = vx::GetU32LE(&body[4 * i]);
      return true;
    }
    case kzdGlyphList:
      return ReadPacked(r, length, [&](PACKSTREAM& s) {
        int32_t n;
        if (!kzd::Count(s, n, 1)) return false;
        // The numbers are added behind whatever the list already holds; nothing is cleared first.
        for (int i = 0; i < n; ++i) {
          int32_t g;
          if (!kzd::Number(s, g)) return false;
          *font.glyphList.GetAt(font.glyphList.count) = g;
        }
        return true;
      });
    case kzdPclCharsSet:
      return r.ReadString(&b.pcl_chars_set, length) != 0;
    case kzdCvt:
      return ReadBlock(r, length, {&tt.cvt, nullptr, &tt.cvt_length});
    case kzdPrep:
      return ReadBlock(r, length, {&tt.prep, nullptr, &tt.prep_length});
    case kzdFpgm:
      return ReadBlock(r, length, {&tt.fpgm, nullptr, &tt.fpgm_length});
    case kzdAuxBlock:
      return ReadBlock(r, length, {&font.auxBlock, &font.auxBlockBytes, nullptr});
    case kzdClassMetricsFlags:
      return ReadBlock(r, length, {&font.classMetricsFlags, &font.classMetricsFlagsBytes, nullptr});
    case kzdClassKerningFlags:
      return ReadBlock(r, length, {&font.classKerningFlags, &font.classKerningFlagsBytes, nullptr});
    case kzdGasp: {
      delete[] tt.gasp;
      tt.gasp = nullptr;
      tt.gasp_count = 0;
      std::vector<uint8_t> body;
      if (!ReadBody(r, length, body)) return false;
      // The division drops an incomplete entry at the end, so a body of 10 bytes gives two
      // entries. The array is made only for at least one entry, and otherwise the pointer stays
      // null with a count of 0.
      const int n = int(length / 4);
      if (n == 0) return true;
      tt.gasp = new TTINFO_GASPRECORD[size_t(n)];
      for (int i = 0; i < n; ++i) tt.gasp[i] = {vx::GetU16LE(&body[4 * i]), vx::GetU16LE(&body[4 * i + 2])};
      tt.gasp_count = n;
      return true;
    }
    case kzdTTValues:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadValues(tt, s, &heldStyle); });
    case kzdVdmx:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadVdmx(tt, s); });
    case kzdStemThresholds:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadStemThresholds(font, s); });
    case kzdStems:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadStems(tt, s); });
    case kzdStemExtras:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadStemExtras(tt, s); });
    case kzdOlderStems:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadOldStems(tt, s); });
    case kzdZones:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadZones(tt, s); });
    case kzdZoneDeltas:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadDeltas(tt, s); });
    case kzdNameRecords:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadNameRecords(tt, s); });
    case kzdCmapRecords:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadCmapRecords(tt, s); });
    case kzdPclt:
      return ReadPacked(r, length, [&](PACKSTREAM& s) {
        // The record is read into a local object first, so the font changes only when all of it
        // could be read.
        PCLTRecord pclt;
        if (!pclt.Read(s)) return false;
        SetPCLTRecord(font, pclt);
        return true;
      });
    case kzdUnicodeRanges: {
      if (length != 16) return false;
      std::vector<uint8_t> body;
      if (!ReadBody(r, length, body)) return false;
      for (int i = 0; i < 4; ++i) tt.os2_ul_unicode_range[i] = vx::GetU32LE(&body[4 * i]);
      return true;
    }
    case kzdMeasurement: {
      if (length != 2 || !ReadLow(r, length, 2, v)) return false;
      const int m = int16_t(v);
      // The value is signed and has to lie within five times the units per em; otherwise it falls
      // back to 0. With 1000 units, 4999 is kept and 5000 becomes 0. The units per em should thus
      // be read earlier, as the writer arranges it.
      font.measurement = std::abs(m) < 5 * int(b.upm) ? m : 0;
      return true;
    }
    case kzdAscender:
    case kzdDescender:
    case kzdCapHeight:
    case kzdXHeight: {
      // Older documents kept these of the first master as records of their own.
      if (length != 2 || !ReadLow(r, length, 2, v)) return false;
      MASTERRECORD& m0 = font.masters.masters[0];
      int32_t* target = id == kzdAscender    ? &m0.ascender
                        : id == kzdDescender ? &m0.descender
                        : id == kzdCapHeight ? &m0.cap_height
                                             : &m0.x_height;
      *target = int16_t(v);
      return true;
    }
    case kzdAuxWord:
      if (length != 2 || !ReadLow(r, length, 2, v)) return false;
      // Going through uint16_t keeps the value in the range 0 to 65535, so FF FF is read as 65535
      // and not as -1.
      font.auxWord = int32_t(uint16_t(v));
      return true;
    case kzdCustomData:
      return r.ReadString(&font.customData, length) != 0;
    case kzdCustomDict:
      return r.ReadString(&font.customDict, length) != 0;
    case kzdType1Kept:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadType1Kept(font, s); });
    case kzdBluesOption:
      // A body of another size is stepped over and the font keeps its present value, unlike the
      // records above, where a wrong length fails the document.
      if (length != 4) return r.Skip(length) != 0;
      if (!ReadLow(r, length, 4, v)) return false;
      font.bluesOptionValue = int32_t(uint32_t(v));
      return true;
    case kzdAuxFlag:
      if (length != 4) return r.Skip(length) != 0;
      if (!ReadLow(r, length, 4, v)) return false;
      // Only the lowest bit counts, so a stored 3 reads as 1 and a stored 2 as 0.
      font.auxFlag = int32_t(v & 1);
      return true;
    case kzdLayoutKerningStamp:
    case kzdKernFeatureStamp:
      if (length != 4) return r.Skip(length) != 0;
      if (!ReadLow(r, length, 4, v)) return false;
      (id == kzdLayoutKerningStamp ? font.layoutKerningStamp : font.kernFeatureStamp) = uint32_t(v);
      return true;
    case kzdStoredTable: {
      std::vector<uint8_t> body;
      if (!ReadBody(r, length, body)) return false;
      // A body too short for the tag is ignored without failing; it has been consumed, so the
      // reader stands at the next record.
      if (length < 4) return true;
      const uint32_t n = vx::GetU32LE(body.data());
      auto* t = new TT_CUSTOM_TABLE();
      // The document's number has the first character in its high byte, while the member has it in
      // its low byte, so the four bytes are reversed: glyf arrives as 0x676C7966 and is kept as
      // 0x66796C67.
      t->tag = (n >> 24) | ((n >> 16) & 0xFF) << 8 | ((n >> 8) & 0xFF) << 16 | (n & 0xFF) << 24;
      t->SetData(body.data() + 4, int(length - 4));
      t->length = length - 4;
      *font.storedTables.GetAt(font.storedTables.count) = t;
      return true;
    }
    case kzdFeatureCode: {
      std::vector<uint8_t> body;
      if (!ReadBody(r, length, body)) return false;
      // The old layout data is deleted before the new object takes its place. The font owns the
      // new object from then on, whatever comes of reading the text.
      delete font.otData;
      auto* layout = new OT_DATA();
      font.otData = layout;
      layout->ReadFeatureCode(std::string(body.begin(), body.end()));
      return true;
    }
    case kzdClass: {
      // Kept as read (AddClass would trim the text's trailing controls).
      char* text = nullptr;
      if (!r.ReadString(&text, length)) return false;
      // The list takes over the string that ReadString allocated. A null result adds no entry.
      if (text) *font.classes.GetAt(font.classes.count) = text;
      return true;
    }
  }
  // Reached by an id that is in the list of information records but has no case above. Its body
  // has not been consumed, so going on would read the next header from the wrong place.
  return false;
}

}  // namespace

int ReadFontInfoSection(KZDREADER& r, FONT& font) {
  // Starts at 1 so that a weight vector can be checked even in a document that gives no master
  // count. The count in the font's design is set the same way.
  int masterCount = 1;
  std::optional<uint32_t> heldStyle;
  font.design->masterCount = 1;
  for (;;) {
    int id;
    uint32_t length;
    if (!r.ReadRecordHeader(&id, &length)) return 0;
    // Running out of data ends the section just as its end marker does; the reader's state is
    // tested once more at the end.
    if (id == kzdEndOfData) break;
    if (id == kzdFontInfoEnd) {
      if (!r.Skip(length)) return 0;
      break;
    }
    if (!ReadInfoRecord(r, font, id, length, masterCount, heldStyle)) return 0;
  }
  // These steps wait until the whole section has been read, since they depend on records that may
  // come in any order.
  font.savedWeights.Copy(&font.info.weight_vector);
  font.UpdateKeyGlyphClasses();
  TTINFO& tt = font.ttInfo;
  const int zones = tt.top_zones.count + tt.bottom_zones.count;
  // The loop runs downwards so that a removal does not shift entries still to be visited. With
  // three top and two bottom zones the valid indexes are 0 to 4, and a delta for zone 5 is
  // removed. The total is known only after the zones have been read, hence the check here and not
  // in ReadDeltas.
  for (int i = tt.zone_deltas.count - 1; i >= 0; --i)
    if (tt.zone_deltas.data[i].zone >= zones) tt.zone_deltas.RemoveAt(i);
  if (heldStyle)
    font.info.font_style = *heldStyle;
  else if (font.info.font_style == 0)
    font.info.font_style = 64;
  return r.IsOk() ? 1 : 0;
}

// ---- multiple-master section ------------------------------------------------------

int WriteMultipleMasterSection(KZDWRITER& w, const FONT& font) {
  const MMDESIGN& d = *font.design;
  // The axis count is limited to the arrays' size before it is used as a loop bound or written, so
  // the count in the document always matches the names that follow.
  const int axes = d.axisCount < 0 ? 0 : (d.axisCount > kMaxAxes ? kMaxAxes : d.axisCount);
  const int masters = font.LayerCount();
  int ok = WriteMarker(w, kzdMastersStart) && WriteU16(w, kzdAxisCount, uint32_t(axes));
  // A missing axis is written with an empty name. The reader insists on exactly as many names as
  // the count announced, with no other record in between.
  for (int a = 0; a < axes && ok; ++a) ok = w.WriteStringRecord(kzdAxisName, d.axes[a] ? d.axes[a]->name : "");
  ok = ok && WritePacked(w, kzdAxisGraphs, [&](PACKSTREAM& s) {
         for (int a = 0; a < axes; ++a) {
           const int n = d.axes[a] ? d.axes[a]->graph.count : 0;
           s.WriteNumber(n);
           for (int i = 0; i < n; ++i) {
             s.WriteNumber(d.axes[a]->graph.data[i].x);
             s.WriteNumber(d.axes[a]->graph.data[i].y);
           }
         }
         return s.IsWithinLimit();
       });
  uint8_t counts[16];
  // All slots are written, not only those of the axes in use, because the reader demands a body of
  // exactly 16 bytes.
  for (int a = 0; a < kMaxAxes; ++a) vx::PutU32LE(counts + 4 * a, uint32_t(d.mapCount[a]));
  uint8_t maps[640];
  for (int a = 0; a < kMaxAxes; ++a)
    for (int i = 0; i < kMaxDesignMapPoints; ++i) {
      // Each axis takes 160 bytes, and each point 16 bytes for its two doubles. Point 2 of axis 1
      // thus starts at 160 + 32 = 192. The literal sizes here and in the reader depend on kMaxAxes
      // and kMaxDesignMapPoints.
      uint8_t* p = maps + 160 * a + 16 * i;
      PutU64LE(p, DoubleBits(d.map[a][i].design));
      PutU64LE(p + 8, DoubleBits(d.map[a][i].normal));
    }
  ok = ok && w.WriteRecord(kzdDesignMapCounts, counts, 16) && w.WriteRecord(kzdDesignMaps, maps, 640);
  for (int m = 0; m < masters && ok; ++m) {
    char name[40];
    std::snprintf(name, sizeof name, "%.*s", int(sizeof name - 1), d.masters[m].name);
    // Four bytes for the number and eight for the position on each of the four axes make 36.
    uint8_t body[36];
    vx::PutU32LE(body, uint32_t(d.masters[m].number));
    for (int a = 0; a < kMaxAxes; ++a) PutU64LE(body + 4 + 8 * a, DoubleBits(d.masters[m].position[a]));
    ok = w.WriteStringRecord(kzdMasterName, name) && w.WriteRecord(kzdMasterPosition, body, 36);
  }
  if (ok && font.instances.count > 0) {
    // The positions go out twice: here as full doubles, then in the packed record, which adds the
    // names and rounds to ten-thousandths. On reading, the packed record replaces the list made
    // from this one.
    std::vector<uint8_t> body(size_t(font.instances.count) * 32);
    for (int i = 0; i < font.instances.count; ++i)
      for (int a = 0; a < 4; ++a) PutU64LE(&body[32 * i + 8 * a], DoubleBits(font.instances.data[i].position[a]));
    ok = w.WriteRecord(kzdInstancePositions, body.data(), uint32_t(body.size())) &&
         WritePacked(w, kzdInstances, [&](PACKSTREAM& s) { return kzdfont::WriteInstances(font, s); });
  }
  if (ok && font.axisRecords.count > 0)
    ok = w.WriteRecord(kzdAxisRecords, font.axisRecords.data, uint32_t(font.axisRecords.count) * kAxisRecordBytes);
  for (int m = 0; m < masters && ok; ++m) {
    uint8_t body[kMasterRecordBytes];
    PackMasterRecord(font.masters.masters[m], body);
    ok = w.WriteRecord(kzdMasterRecord, body, kMasterRecordBytes);
  }
  return ok && WriteMarker(w, kzdMastersEnd) ? 1 : 0;
}

int ReadMultipleMasterSection(KZDREADER& r, FONT& font) {
  MMDESIGN& d = *font.design;
  // The number of masters comes from the information section, so that section has to be read
  // first. The limits keep the loops and counters inside the design's arrays even if the count is
  // out of range.
  const int masters = d.masterCount < 1 ? 1 : (d.masterCount > kMaxDesignMasters ? kMaxDesignMasters : d.masterCount);
  // Names, positions and master records carry no index. Each kind has a counter of its own, and
  // the n-th record of a kind belongs to master n.
  int axesExpected = 0, namesRead = 0, positionsRead = 0, recordsRead = 0;
  for (;;) {
    int id;
    uint32_t length;
    if (!r.ReadRecordHeader(&id, &length)) return 0;
    if (id == kzdEndOfData) break;
    if (axesExpected > 0 && id != kzdAxisName) return 0;  // the axis names must follow their count
    // A record this reader does not know.
    if (!IsMasterRecord(id)) {
      if (!r.Skip(length)) return 0;
      continue;
    }
    switch (KzdMasterRecord(id)) {
      case kzdMastersEnd:
        if (!r.Skip(length)) return 0;
        // No axis name can be outstanding here, because the test at the top of the loop has
        // already refused this marker if one was.
        return r.IsOk() ? 1 : 0;
      case kzdMastersStart:
        if (!r.Skip(length)) return 0;
        break;
      case kzdAxisCount: {
        uint64_t v;
        if (!ReadLow(r, length, 2, v)) return 0;
        if (v > uint64_t(kMaxAxes)) return 0;
        // The old axes are removed as soon as a new count arrives, and axisCount then grows with
        // each name read.
        d.ClearAxes();
        d.axisCount = 0;
        axesExpected = int(v);
        break;
      }
      case kzdAxisName: {
        char* name = nullptr;
        if (!r.ReadString(&name, length)) return 0;
        // The string belongs to this function, so it is freed on the failing path as well as after
        // the axis has been made.
        if (axesExpected == 0 || d.axisCount >= kMaxAxes) {  // a name without a count
          StrFree(&name);
          return 0;
        }
        d.axes[d.axisCount++] = new MMAXIS(name);
        StrFree(&name);
        --axesExpected;
        break;
      }
      case kzdAxisGraphs: {
        const bool ok = ReadPacked(r, length, [&](PACKSTREAM& s) {
          // One graph is expected for each axis read so far, so this record makes sense only after
          // the axis names. An axis with no points still has its count of 0 in the stream.
          for (int a = 0; a < d.axisCount; ++a) {
            int32_t n;
            if (!kzd::Count(s, n, 2)) return false;
            EXARRAY<LONGPOINT>& graph = d.axes[a]->graph;
            graph.count = 0;
            for (int i = 0; i < n; ++i) {
              int32_t x, y;
              if (!kzd::Number(s, x) || !kzd::Number(s, y)) return false;
              LONGPOINT p(x, y);
              graph.Append(&p, 1);
            }
          }
          return true;
        });
        if (!ok) return 0;
        break;
      }
      case kzdDesignMapCounts: {
        if (length != 16) return 0;
        uint8_t b[16];
        if (!r.ReadBytes(b, 16)) return 0;
        for (int a = 0; a < kMaxAxes; ++a) {
          const int32_t n = vx::GetS32LE(b + 4 * a);
          // The counts bound later walks through the map, so a value outside the array fails the
          // document.
          if (n < 0 || n > kMaxDesignMapPoints) return 0;
          d.mapCount[a] = n;
        }
        break;
      }
      case kzdDesignMaps: {
        if (length != 640) return 0;
        std::vector<uint8_t> b;
        if (!ReadBody(r, length, b)) return 0;
        for (int a = 0; a < kMaxAxes; ++a)
          for (int i = 0; i < kMaxDesignMapPoints; ++i) {
            const uint8_t* p = &b[size_t(160 * a + 16 * i)];
            d.map[a][i] = {BitsDouble(GetU64LE(p)), BitsDouble(GetU64LE(p + 8))};
          }
        break;
      }
      case kzdMasterName: {
        // One name too many, such as a third for two masters, fails the document and never reaches
        // the array. The positions and master records follow the same rule.
        if (namesRead >= masters) return 0;
        char* name = nullptr;
        if (!r.ReadString(&name, length)) return 0;
        MMMASTER& m = d.masters[namesRead++];
        std::memset(m.name, 0, sizeof m.name);
        if (name) std::snprintf(m.name, sizeof m.name, "%s", name);
        StrFree(&name);
        break;
      }
      case kzdMasterPosition: {
        if (positionsRead >= masters || length != 36) return 0;
        uint8_t b[36];
        if (!r.ReadBytes(b, 36)) return 0;
        MMMASTER& m = d.masters[positionsRead++];
        m.number = int32_t(vx::GetU32LE(b));
        for (int a = 0; a < kMaxAxes; ++a) m.position[a] = BitsDouble(GetU64LE(b + 4 + 8 * a));
        break;
      }
      case kzdInstancePositions: {
        // Each instance has four doubles, so the length must be a multiple of 32. An empty body is
        // valid and leaves the list empty.
        if (length % 32 != 0) return 0;
        std::vector<uint8_t> b;
        if (!ReadBody(r, length, b)) return 0;
        font.instances.count = 0;
        for (uint32_t i = 0; i < length / 32; ++i) {
          MMINSTANCE instance{};
          for (int a = 0; a < 4; ++a) instance.position[a] = BitsDouble(GetU64LE(&b[32 * i + 8 * a]));
          *font.instances.GetAt(font.instances.count) = instance;
        }
        break;
      }
      case kzdInstances:
        if (!ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadInstances(font, s); })) return 0;
        break;
      case kzdAxisRecords: {
        // An unsuitable length is no error: the body is stepped over and the present axis records
        // stay.
        if (length == 0 || length % kAxisRecordBytes != 0) {
          if (!r.Skip(length)) return 0;
          break;
        }
        std::vector<uint8_t> b;
        if (!ReadBody(r, length, b)) return 0;
        font.axisRecords.count = 0;
        // The second argument counts records, not bytes: a body of 60 bytes gives 3.
        font.axisRecords.Append(b.data(), int32_t(length / kAxisRecordBytes));
        break;
      }
      case kzdMasterRecord: {
        // A master record of another size is skipped and does not advance the counter, so the next
        // one of the right size still goes to the same master.
        if (length != kMasterRecordBytes) {
          if (!r.Skip(length)) return 0;
          break;
        }
        if (recordsRead >= masters) return 0;
        uint8_t b[kMasterRecordBytes];
        if (!r.ReadBytes(b, kMasterRecordBytes)) return 0;
        UnpackMasterRecord(font.masters.masters[recordsRead++], b);
        break;
      }
    }
  }
  // Data that ends while axis names are still due is a failure; otherwise the section may end
  // without its marker.
  return axesExpected == 0 && r.IsOk() ? 1 : 0;
}

// ---- encoding section -------------------------------------------------------------

int WriteEncodingSection(KZDWRITER& w, const FONT& font, bool secondForm) {
  // The first form opens with the start marker and, if the font has a custom encoding, writes its
  // entries and then the second marker. The second form opens with the second marker directly. The
  // encoding in use, the encoding id and the end marker follow in both.
  int ok = 1;
  if (!secondForm) {
    ok = WriteMarker(w, kzdEncodingStart);
    if (ok && font.customEncoding)
      ok = WriteEncodingEntries(w, kzdCustomEncodingEntry, *font.customEncoding) &&
           WriteMarker(w, kzdSecondEncodingStart);
  } else {
    ok = WriteMarker(w, kzdSecondEncodingStart);
  }
  if (ok && font.encoding) ok = WriteEncodingEntries(w, kzdEncodingEntry, *font.encoding);
  ok = ok && WriteU16(w, kzdEncodingId, uint32_t(font.encodingId)) && WriteMarker(w, kzdEncodingEnd);
  return ok ? 1 : 0;
}

int ReadEncodingSection(KZDREADER& r, FONT& font, bool, std::vector<std::pair<int, std::string>>* wide) {
  // The two flags make sure each encoding is cleared only once, at its first entry. The markers
  // between the parts are skipped like unknown records, since an entry's id alone tells which
  // encoding it belongs to.
  bool usedStarted = false, customStarted = false;
  for (;;) {
    int id;
    uint32_t length;
    if (!r.ReadRecordHeader(&id, &length)) return 0;
    if (id == kzdEndOfData) break;
    if (id == kzdEncodingEnd) {
      if (!r.Skip(length)) return 0;
      break;
    }
    if (id == kzdEncodingEntry || id == kzdCustomEncodingEntry) {
      // The first two bytes are the code, so a shorter body is damaged. A body of exactly two
      // bytes is valid and gives an empty name.
      if (length < 2) return 0;
      std::vector<uint8_t> b;
      if (!ReadBody(r, length, b)) return 0;
      const int code = vx::GetU16LE(b.data());
      // The name has no terminator in the document, so its length has to come from the record.
      const std::string name(reinterpret_cast<const char*>(b.data() + 2), length - 2);
      // A reference to the font's own pointer, so that an encoding created below is stored in the
      // font at once.
      ENCODING*& e = id == kzdEncodingEntry ? font.encoding : font.customEncoding;
      bool& started = id == kzdEncodingEntry ? usedStarted : customStarted;
      if (!e) e = new ENCODING();
      // The section holds the whole encoding: codes it leaves out have no
      // name, whatever the font held before.
      if (!started) e->Clear();
      started = true;
      if (code < 256) {
        // The trimmed name is a temporary array that is released right after it has been set.
        char* trimmed = StrDupTrimmed(name.c_str());
        e->SetName(code, trimmed);
        delete[] trimmed;
      } else if (wide) {
        // Codes from 256 upwards do not go into the encoding but to the caller's list; with a null
        // list they are dropped.
        wide->emplace_back(code, name.c_str());
      }
    } else if (id == kzdEncodingId) {
      uint64_t v;
      if (!ReadLow(r, length, 2, v)) return 0;
      font.encodingId = int32_t(uint16_t(v));
    } else if (!r.Skip(length)) {
      return 0;
    }
  }
  // Done once all names are in place, and for both encodings, whichever of them had entries in
  // this section.
  if (font.encoding) font.encoding->FillUnicodes();
  if (font.customEncoding) font.customEncoding->FillUnicodes();
  return r.IsOk() ? 1 : 0;
}

// ---- font-wide extras -------------------------------------------------------------

int WriteFontExtras(KZDWRITER& w, const FONT& font) {
  int ok = 1;
  // The guide names are written after the guides and only along with them, because the reader has
  // to have the guides in place before it can attach names.
  if (font.guides) {
    ok = WritePacked(w, kzdFontGuides,
                     [&](PACKSTREAM& s) {
                       WriteGuides(*font.guides, s);
                       return s.IsWithinLimit();
                     }) &&
         WritePacked(w, kzdFontGuideNames, [&](PACKSTREAM& s) {
           WriteGuideNames(*font.guides, s);
           return s.IsWithinLimit();
         });
  }
  if (ok && font.fontContour)
    ok = WritePacked(w, kzdFontContour, [&](PACKSTREAM& s) {
      WriteNodes(*font.fontContour, s);
      return s.IsWithinLimit();
    });
  // The two texts are written only when present, so a missing one and an empty one remain
  // different in the document.
  if (ok && font.defaultCharacter) ok = w.WriteStringRecord(kzdDefaultCharacter, font.defaultCharacter);
  if (ok && font.note) ok = w.WriteStringRecord(kzdFontNote, font.note);
  return ok ? 1 : 0;
}

int ReadFontExtra(KZDREADER& r, FONT& font, int id, uint32_t length) {
  // Three results: -1 for an id that is not an extra and whose body has not been touched, so the
  // caller still has to deal with it; 0 for a failed read; 1 for success.
  if (!IsFontExtra(id)) return -1;
  switch (KzdFontExtra(id)) {
    case kzdFontGuides:
      return ReadPacked(r, length,
                        [&](PACKSTREAM& s) {
                          // The guides are made for the font's present number of layers, so the
                          // master count has to be known by now. Guides that come out with another
                          // number are refused.
                          auto* guides = new GLYPHGUIDES(font.LayerCount());
                          if (!ReadGuides(*guides, s) || guides->layers != font.LayerCount()) {
                            delete guides;
                            return false;
                          }
                          // The old guides are released only after the new ones have been read
                          // completely, so a failed read leaves the font as it was.
                          delete font.guides;
                          font.guides = guides;
                          return true;
                        })
                 ? 1
                 : 0;
    case kzdFontGuideNames:
      return ReadPacked(r, length,
                        [&](PACKSTREAM& s) {
                          if (!font.guides) return true;  // names without guides name nothing
                          return ReadGuideNames(*font.guides, s);
                        })
                 ? 1
                 : 0;
    case kzdFontContour:
      return ReadPacked(r, length,
                        [&](PACKSTREAM& s) {
                          // The same pattern as for the guides: build for the present layer count,
                          // delete on failure, and replace the font's contour only on success.
                          auto* contour = new CONTOUR(font.LayerCount());
                          if (!ReadNodes(*contour, s)) {
                            delete contour;
                            return false;
                          }
                          delete font.fontContour;
                          font.fontContour = contour;
                          return true;
                        })
                 ? 1
                 : 0;
    case kzdDefaultCharacter:
      return r.ReadString(&font.defaultCharacter, length) ? 1 : 0;
    case kzdFontNote:
      return r.ReadString(&font.note, length) ? 1 : 0;
  }
  // An id that passes the test above but has no case here is reported as not handled, with its
  // body still unread.
  return -1;
}
