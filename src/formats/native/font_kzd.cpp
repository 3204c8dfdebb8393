// Font-wide records of native documents. Raw bodies are little-endian byte
// for byte; packed bodies use the PACKSTREAM number coding.
#include "formats/native/font_kzd.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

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
  uint64_t v;
  std::memcpy(&v, &d, 8);
  return v;
}
double BitsDouble(uint64_t v) {
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}
void PutU64LE(uint8_t* p, uint64_t v) {
  vx::PutU32LE(p, uint32_t(v));
  vx::PutU32LE(p + 4, uint32_t(v >> 32));
}
uint64_t GetU64LE(const uint8_t* p) { return uint64_t(vx::GetU32LE(p)) | (uint64_t(vx::GetU32LE(p + 4)) << 32); }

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
int WriteF64(KZDWRITER& w, int id, double v) {
  uint8_t b[8];
  PutU64LE(b, DoubleBits(v));
  return w.WriteRecord(id, b, 8);
}
int WriteMarker(KZDWRITER& w, int id) { return w.WriteRecordHeader(id, 0); }

// Reads a whole body; the frame has checked the length against the data.
bool ReadBody(KZDREADER& r, uint32_t length, std::vector<uint8_t>& out) {
  out.assign(length, 0);
  return r.ReadBytes(out.data(), length) != 0;
}

// A raw number field: the body's first bytes (at most the field's size) go
// to the low end of the value, the rest of the body is skipped.
bool ReadLow(KZDREADER& r, uint32_t length, int size, uint64_t& value) {
  uint8_t b[8] = {};
  const uint32_t n = length < uint32_t(size) ? length : uint32_t(size);
  if (!r.ReadBytes(b, n)) return false;
  if (length > n && !r.Skip(length - n)) return false;
  value = GetU64LE(b);
  return true;
}

// Allocates a copy of n bytes (new[]), null for none.
uint8_t* NewBlock(const uint8_t* bytes, uint32_t n) {
  if (!bytes || n == 0) return nullptr;
  uint8_t* p = new uint8_t[n];
  std::memcpy(p, bytes, n);
  return p;
}

// ---- packed records -----------------------------------------------------------

template <class Body>
int WritePacked(KZDWRITER& w, int id, Body body) {
  PACKSTREAM& s = w.BeginPacked();
  if (!body(s)) return 0;
  return w.WritePackedRecord(id);
}

template <class Body>
bool ReadPacked(KZDREADER& r, uint32_t length, Body body) {
  if (!r.ReadPackedRecord(length)) return false;
  return body(r.stream) && r.stream.IsWithinLimit();
}

// The axis records are kept as the 20 bytes the document holds.
constexpr uint32_t kAxisRecordBytes = 20;

int32_t Round10000(double v) { return int32_t(std::ceil(v * 10000.0 - 0.5)); }

// ---- master record -------------------------------------------------------------

template <size_t N>
void PutInts(uint8_t* p, const int32_t (&v)[N]) {
  for (size_t i = 0; i < N; ++i) vx::PutU32LE(p + 4 * i, uint32_t(v[i]));
}
template <size_t N>
void GetInts(const uint8_t* p, int32_t (&v)[N]) {
  for (size_t i = 0; i < N; ++i) v[i] = vx::GetS32LE(p + 4 * i);
}

// ---- the information block's fixed fields ------------------------------------

struct StringField {
  int id;
  char* FONTINFOBLOCK::*field;
};

// The naming strings of the full information, in the order they are written.
const StringField kNamesBefore[] = {
    {1046, &FONTINFOBLOCK::version},     {1038, &FONTINFOBLOCK::notice},           {1025, &FONTINFOBLOCK::full_name},
    {1027, &FONTINFOBLOCK::family_name}, {1024, &FONTINFOBLOCK::pref_family_name}, {1056, &FONTINFOBLOCK::menu_name},
    {1092, &FONTINFOBLOCK::apple_name},  {1028, &FONTINFOBLOCK::weight},           {1065, &FONTINFOBLOCK::width},
    {1069, &FONTINFOBLOCK::license},     {1070, &FONTINFOBLOCK::license_url},      {1037, &FONTINFOBLOCK::copyright},
    {1061, &FONTINFOBLOCK::trademark},   {1062, &FONTINFOBLOCK::designer},         {1063, &FONTINFOBLOCK::designer_url},
    {1064, &FONTINFOBLOCK::vendor_url},  {1039, &FONTINFOBLOCK::source},
};
const StringField kNamesAfter[] = {
    {1128, &FONTINFOBLOCK::tt_version},     {1129, &FONTINFOBLOCK::tt_u_id},
    {1127, &FONTINFOBLOCK::style_name},     {1137, &FONTINFOBLOCK::pref_style_name},
    {1139, &FONTINFOBLOCK::mac_compatible}, {1140, &FONTINFOBLOCK::sample_text},
};

char* FONTINFOBLOCK::*StringFieldOf(int id) {
  if (id == 1026) return &FONTINFOBLOCK::font_name;
  for (const StringField& f : kNamesBefore)
    if (f.id == id) return f.field;
  for (const StringField& f : kNamesAfter)
    if (f.id == id) return f.field;
  return nullptr;
}

int32_t FONTINFOBLOCK::*const kCounts[6] = {
    &FONTINFOBLOCK::blue_values_num,        &FONTINFOBLOCK::other_blues_num, &FONTINFOBLOCK::family_blues_num,
    &FONTINFOBLOCK::family_other_blues_num, &FONTINFOBLOCK::stem_snap_h_num, &FONTINFOBLOCK::stem_snap_v_num,
};

// Raw byte blocks kept with the font (2016, 2024, 2026) and the TrueType
// programs (1261 to 1263).
struct BlockRef {
  uint8_t** data;
  int32_t* bytes32;
  uint32_t* bytesU;
};
BlockRef FontBlock(FONT& f, int id) {
  switch (id) {
    case 2016:
      return {&f.auxBlock, &f.auxBlockBytes, nullptr};
    case 2024:
      return {&f.classMetricsFlags, &f.classMetricsFlagsBytes, nullptr};
    case 2026:
      return {&f.classKerningFlags, &f.classKerningFlagsBytes, nullptr};
    case 1261:
      return {&f.ttInfo.cvt, nullptr, &f.ttInfo.cvt_length};
    case 1262:
      return {&f.ttInfo.prep, nullptr, &f.ttInfo.prep_length};
    case 1263:
      return {&f.ttInfo.fpgm, nullptr, &f.ttInfo.fpgm_length};
    default:
      return {nullptr, nullptr, nullptr};
  }
}

int WriteBlock(KZDWRITER& w, int id, const uint8_t* data, uint32_t n) {
  if (!data || n == 0) return 1;
  return w.WriteRecord(id, data, n);
}

// ---- TrueType values (record 1264) -------------------------------------------

struct ValueField {
  int tag;
  uint32_t TTINFO::*u32;
  uint16_t TTINFO::*u16;
  int32_t TTINFO::*i32;
};

constexpr ValueField U32(int tag, uint32_t TTINFO::*f) { return {tag, f, nullptr, nullptr}; }
constexpr ValueField U16(int tag, uint16_t TTINFO::*f) { return {tag, nullptr, f, nullptr}; }
constexpr ValueField I32(int tag, int32_t TTINFO::*f) { return {tag, nullptr, nullptr, f}; }

// Tags 86 and 87 (the two words of head_creation) stand between 60 and 61.
const ValueField kValueFieldsHead[] = {
    U32(51, &TTINFO::max_zones),
    U32(52, &TTINFO::max_twilight_points),
    U32(53, &TTINFO::max_storage),
    U32(54, &TTINFO::max_function_defs),
    U32(55, &TTINFO::max_instruction_defs),
    U32(56, &TTINFO::max_stack_elements),
    U32(57, &TTINFO::head_flags),
    U16(58, &TTINFO::head_units_per_em),
    U16(59, &TTINFO::head_mac_style),
    U32(60, &TTINFO::head_lowest_rec_ppem),
};
const ValueField kValueFields[] = {
    U32(61, &TTINFO::head_font_direction_hint),   U16(62, &TTINFO::os2_us_weight_class),
    U16(63, &TTINFO::os2_us_width_class),         U32(64, &TTINFO::os2_fs_type),
    I32(65, &TTINFO::os2_y_subscript_x_size),     I32(66, &TTINFO::os2_y_subscript_y_size),
    I32(67, &TTINFO::os2_y_subscript_x_offset),   I32(68, &TTINFO::os2_y_subscript_y_offset),
    I32(69, &TTINFO::os2_y_superscript_x_size),   I32(70, &TTINFO::os2_y_superscript_y_size),
    I32(71, &TTINFO::os2_y_superscript_x_offset), I32(72, &TTINFO::os2_y_superscript_y_offset),
    I32(73, &TTINFO::os2_y_strikeout_size),       I32(74, &TTINFO::os2_y_strikeout_position),
    I32(75, &TTINFO::os2_s_family_class),
};
const ValueField kValueFieldsAfterPanose[] = {
    I32(77, &TTINFO::os2_s_typo_ascender), I32(78, &TTINFO::os2_s_typo_descender),
    I32(79, &TTINFO::os2_s_typo_line_gap), U16(80, &TTINFO::os2_fs_selection),
    U16(81, &TTINFO::os2_us_win_ascent),   U16(82, &TTINFO::os2_us_win_descent),
    I32(92, &TTINFO::os2_x_avg_width),
};

int32_t GetValue(const TTINFO& tt, const ValueField& f) {
  if (f.u32) return int32_t(tt.*f.u32);
  if (f.u16) return tt.*f.u16;
  return tt.*f.i32;
}
void SetValue(TTINFO& tt, const ValueField& f, int32_t v) {
  if (f.u32)
    tt.*f.u32 = uint32_t(v);
  else if (f.u16)
    tt.*f.u16 = uint16_t(v);
  else
    tt.*f.i32 = v;
}
const ValueField* FindValueField(int tag) {
  for (const ValueField& f : kValueFieldsHead)
    if (f.tag == tag) return &f;
  for (const ValueField& f : kValueFields)
    if (f.tag == tag) return &f;
  for (const ValueField& f : kValueFieldsAfterPanose)
    if (f.tag == tag) return &f;
  return nullptr;
}

// Only the strongest embedding restriction survives, with the bits 0x0F00.
uint32_t CleanFsType(uint32_t v) {
  uint32_t kept = v & 0x0F00;
  if (v & 8)
    kept |= 8;
  else if (v & 4)
    kept |= 4;
  else if (v & 2)
    kept |= 2;
  return kept;
}

void WriteByteList(PACKSTREAM& s, const uint8_t* bytes, int n) {
  s.WriteNumber(n);
  for (int i = 0; i < n; ++i) s.WriteByte(bytes ? bytes[i] : 0);
}
bool ReadByteList(PACKSTREAM& s, uint8_t*& bytes, uint8_t& count) {
  int32_t n;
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
  for (int32_t& x : out)
    if (!kzd::Number(s, x)) return false;
  return true;
}

// ---- stems ------------------------------------------------------------------------

EXARRAY<TTINFO_STEMRECORD>* StemList(TTINFO& tt, int k) { return k == 0 ? &tt.hstem_data : &tt.vstem_data; }
const EXARRAY<TTINFO_STEMRECORD>* StemList(const TTINFO& tt, int k) { return k == 0 ? &tt.hstem_data : &tt.vstem_data; }

// Makes the list hold n cleared stems (kept ones stay as they are).
void ResizeStems(EXARRAY<TTINFO_STEMRECORD>& list, int n) {
  const int old = list.count;
  if (n > old) {
    list.GetAt(n - 1);
    for (int i = old; i < n; ++i) list.data[i].Clear();
  }
  list.count = n;
}

bool CheckedName(PACKSTREAM& s, char* out, int size) {
  char buffer[256];
  if (!kzd::String(s, buffer, size - 1)) return false;
  std::memset(out, 0, size_t(size));
  std::memcpy(out, buffer, std::strlen(buffer));
  return true;
}

// ---- encoding ---------------------------------------------------------------------

int WriteEncodingEntries(KZDWRITER& w, int id, const ENCODING& e) {
  for (int code = 0; code < e.Count() && code <= 0xFFFF; ++code) {
    const char* name = e.GetName(code);
    if (!name || !*name) continue;
    const size_t n = std::strlen(name);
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
  vx::PutU16LE(p + 364, uint16_t(m.bbox.xMin));
  vx::PutU16LE(p + 366, uint16_t(m.bbox.yMin));
  vx::PutU16LE(p + 368, uint16_t(m.bbox.xMax));
  vx::PutU16LE(p + 370, uint16_t(m.bbox.yMax));
  const int32_t tail[7] = {m.avg_width, m.max_width, m.default_width, m.ascender,
                           m.descender, m.x_height,  m.cap_height};
  PutInts(p + 372, tail);
}

void UnpackMasterRecord(MASTERRECORD& m, const uint8_t* p) {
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
  s.WriteNumber(tt.names.count);
  for (int i = 0; i < tt.names.count; ++i) {
    const FONTNAMERECORD* n = tt.names.data[i];
    static const FONTNAMERECORD kEmpty;
    if (!n) n = &kEmpty;
    s.WriteNumber(n->nid);
    s.WriteNumber(n->pid);
    s.WriteNumber(n->eid);
    s.WriteNumber(n->lid);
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
  if (!kzd::Count(s, count, 5)) return false;
  for (int i = 0; i < count; ++i) {
    int32_t v[5];
    if (!Numbers(s, v)) return false;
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
          delete record;
          return false;
        }
        record->text[k] = uint32_t(c);
      }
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
  if (!kzd::Count(s, count, 6)) return false;
  for (int i = 0; i < count; ++i) {
    int32_t v[5];
    if (!Numbers(s, v)) return false;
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
  for (const EXARRAY<TTZONE>* list : {&tt.top_zones, &tt.bottom_zones}) {
    s.WriteNumber(list->count);
    for (int i = 0; i < list->count; ++i) {
      const TTZONE& z = list->data[i];
      s.WriteNumber(z.position);
      s.WriteNumber(z.height);
      char name[64];
      std::snprintf(name, sizeof name, "%.*s", int(sizeof z.name - 1), z.name);
      s.WriteString(name);
    }
  }
  return s.IsWithinLimit();
}

bool ReadZones(TTINFO& tt, PACKSTREAM& s) {
  for (EXARRAY<TTZONE>* list : {&tt.top_zones, &tt.bottom_zones}) {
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
  const MASTERRECORD& m = font.masters.masters[0];
  for (int k = 0; k < 2; ++k) {
    EXARRAY<TTINFO_STEMRECORD>& list = *StemList(font.ttInfo, k);
    const int32_t* snaps = k == 0 ? m.stem_snap_h : m.stem_snap_v;
    int32_t count;
    if (!kzd::Count(s, count, 4)) return false;
    ResizeStems(list, 0);
    ResizeStems(list, count);
    for (int i = 0; i < count; ++i) {
      TTINFO_STEMRECORD& st = list.data[i];
      const int width = i < 12 ? snaps[i] : 0;
      std::snprintf(st.name, sizeof st.name, k == 0 ? "X: %d" : "Y: %d", width);
      int32_t v[4];
      if (!Numbers(s, v)) return false;
      st.ppm2 = uint16_t(v[0]);
      st.ppm3 = uint16_t(v[1]);
      st.ppm4 = uint16_t(v[2]);
      st.ppm5 = uint16_t(v[3]);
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
    if (count > list.count) ResizeStems(list, count);
    for (int i = 0; i < count; ++i) {
      TTINFO_STEMRECORD& st = list.data[i];
      int32_t width, ppm6;
      uint8_t n;
      if (!kzd::Number(s, width) || !kzd::Byte(s, n) || n > s.Remaining()) return false;
      std::memset(st.name, 0, sizeof st.name);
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
    for (int i = 0; i < list.count; ++i) s.WriteNumber(list.data[i].ppm1);
  }
  return s.IsWithinLimit();
}

bool ReadStemExtras(TTINFO& tt, PACKSTREAM& s) {
  for (int k = 0; k < 2; ++k) {
    EXARRAY<TTINFO_STEMRECORD>& list = *StemList(tt, k);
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

bool WriteValues(const TTINFO& tt, PACKSTREAM& s) {
  for (const ValueField& f : kValueFieldsHead) {
    s.WriteByte(uint8_t(f.tag));
    s.WriteNumber(GetValue(tt, f));
  }
  s.WriteByte(86);
  s.WriteNumber(int32_t(tt.head_creation[0]));
  s.WriteByte(87);
  s.WriteNumber(int32_t(tt.head_creation[1]));
  for (const ValueField& f : kValueFields) {
    s.WriteByte(uint8_t(f.tag));
    s.WriteNumber(GetValue(tt, f));
  }
  s.WriteByte(76);
  s.WriteBytes(tt.os2_panose, 10);
  for (const ValueField& f : kValueFieldsAfterPanose) {
    s.WriteByte(uint8_t(f.tag));
    s.WriteNumber(GetValue(tt, f));
  }
  s.WriteByte(83);
  WriteByteList(s, tt.hdmx, tt.hdmx ? tt.hdmx_count : 0);
  s.WriteByte(88);
  WriteByteList(s, tt.ppem_list2, tt.ppem_list2 ? tt.ppem_list2_count : 0);
  s.WriteByte(84);
  s.WriteNumber(int32_t(tt.os2_ul_code_page_range1));
  s.WriteNumber(int32_t(tt.os2_ul_code_page_range2));
  s.WriteByte(50);
  return s.IsWithinLimit();
}

bool ReadValues(TTINFO& tt, PACKSTREAM& s) {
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
      tt.head_creation[tag - 86] = uint32_t(v);
    } else if (const ValueField* f = FindValueField(tag)) {
      int32_t v;
      if (!kzd::Number(s, v)) return false;
      if (tag == 64) v = int32_t(CleanFsType(uint32_t(v)));
      SetValue(tt, *f, v);
    } else {
      break;  // an unknown tag ends the record
    }
  }
  return true;
}

bool WriteDeltas(const TTINFO& tt, PACKSTREAM& s) {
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
  char text[sizeof name + 1];
  std::snprintf(text, sizeof text, "%.*s", int(sizeof name - 1), name);
  s.WriteString(text);
  for (double p : position) s.WriteNumber(Round10000(p));
  return s.IsWithinLimit();
}

bool MMINSTANCE::Read(PACKSTREAM& s) {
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

int WriteFontInfoSection(KZDWRITER& w, const FONT& font) {
  const FONTINFOBLOCK& b = font.info;
  const TTINFO& tt = font.ttInfo;
  const int masters = font.LayerCount();
  int ok = WriteMarker(w, 257) && w.WriteStringRecord(1026, b.font_name);
  if (ok && (w.flags & 4)) {
    ok = WriteU16(w, 1503, uint32_t(masters));
    std::vector<uint8_t> weights(size_t(masters) * 8);
    for (int m = 0; m < masters; ++m) PutU64LE(weights.data() + 8 * m, DoubleBits(b.weight_vector.h[m]));
    ok = ok && w.WriteRecord(1517, weights.data(), uint32_t(weights.size()));
    ok = ok && WriteU32(w, 1044, uint32_t(b.unique_id));
    for (const StringField& f : kNamesBefore) ok = ok && w.WriteStringRecord(f.id, b.*f.field);
    ok = ok && WriteU16(w, 1034, b.is_fixed_pitch) && WriteU16(w, 1048, uint32_t(b.weight_code)) &&
         WriteF64(w, 1029, b.italic_angle) && WriteF64(w, 1047, b.slant_angle) &&
         WriteU16(w, 1030, uint16_t(b.underline_position)) && WriteU16(w, 1031, uint16_t(b.underline_thickness)) &&
         WriteU16(w, 1054, b.ms_charset) && w.WriteRecord(1118, b.panose, 10);
    for (const StringField& f : kNamesAfter) ok = ok && w.WriteStringRecord(f.id, b.*f.field);
    uint8_t xuid[80];
    for (int i = 0; i < 20; ++i) vx::PutU32LE(xuid + 4 * i, b.xuid[i]);
    ok = ok && w.WriteRecord(1121, b.vendor, 4) && w.WriteRecord(1133, xuid, 80) && WriteU16(w, 1134, b.xuid_num) &&
         WriteU16(w, 1132, b.year) && WriteU16(w, 1130, b.version_major) && WriteU16(w, 1131, b.version_minor) &&
         WriteU16(w, 1135, b.upm) && WriteU16(w, 1090, b.fond_id) && WriteU16(w, 1093, b.export_flag);
    ok = ok && WritePacked(w, 1068, [&](PACKSTREAM& s) {
           s.WriteNumber(font.glyphList.count);
           for (int i = 0; i < font.glyphList.count; ++i) s.WriteNumber(font.glyphList.data[i]);
           return s.IsWithinLimit();
         });
  }
  for (int i = 0; i < 6 && ok; ++i) ok = WriteU16(w, 1530 + i, uint32_t(b.*kCounts[i]));
  ok = ok && WriteU16(w, 1267, b.font_style);
  if (ok && b.pcl_id >= 0) ok = WriteU16(w, 1057, uint32_t(b.pcl_id));
  if (ok && b.vp_id >= 0) ok = WriteU16(w, 1058, uint32_t(b.vp_id));
  ok = ok && WriteU16(w, 1060, b.ms_id);
  if (ok && b.pcl_chars_set) ok = w.WriteStringRecord(1059, b.pcl_chars_set);
  ok = ok && WriteBlock(w, 1261, tt.cvt, tt.cvt_length) && WriteBlock(w, 1262, tt.prep, tt.prep_length) &&
       WriteBlock(w, 1263, tt.fpgm, tt.fpgm_length);
  if (ok && tt.gasp && tt.gasp_count > 0) {
    std::vector<uint8_t> gasp(size_t(tt.gasp_count) * 4);
    for (int i = 0; i < tt.gasp_count; ++i) {
      vx::PutU16LE(gasp.data() + 4 * i, tt.gasp[i].ppm);
      vx::PutU16LE(gasp.data() + 4 * i + 2, tt.gasp[i].behavior);
    }
    ok = w.WriteRecord(1265, gasp.data(), uint32_t(gasp.size()));
  }
  ok = ok && WritePacked(w, 1264, [&](PACKSTREAM& s) { return kzdfont::WriteValues(tt, s); }) &&
       WritePacked(w, 1271, [&](PACKSTREAM& s) { return kzdfont::WriteVdmx(tt, s); }) &&
       WriteU16(w, 1270, uint16_t(tt.hhea_line_gap)) && WriteU16(w, 1278, uint16_t(tt.hhea_ascender)) &&
       WriteU16(w, 1279, uint16_t(tt.hhea_descender)) &&
       WritePacked(w, 1268, [&](PACKSTREAM& s) { return kzdfont::WriteStemThresholds(tt, s); }) &&
       WritePacked(w, 1269, [&](PACKSTREAM& s) { return kzdfont::WriteStems(tt, s); }) &&
       WritePacked(w, 1524, [&](PACKSTREAM& s) { return kzdfont::WriteStemExtras(tt, s); }) &&
       WritePacked(w, 1255, [&](PACKSTREAM& s) { return kzdfont::WriteZones(tt, s); });
  uint8_t ranges[16];
  for (int i = 0; i < 4; ++i) vx::PutU32LE(ranges + 4 * i, tt.os2_ul_unicode_range[i]);
  ok = ok && w.WriteRecord(2021, ranges, 16) && WriteU16(w, 1272, tt.cvt_cut_in) && WriteU16(w, 1274, tt.zoneppm) &&
       WriteU16(w, 1275, tt.codeppm) && WriteU16(w, 1604, tt.dropoutppm) &&
       WriteU16(w, 2032, uint16_t(font.measurement)) &&
       WritePacked(w, 1273, [&](PACKSTREAM& s) { return kzdfont::WriteDeltas(tt, s); }) &&
       WritePacked(w, 1138, [&](PACKSTREAM& s) { return kzdfont::WriteNameRecords(tt, s); }) &&
       WritePacked(w, 1141, [&](PACKSTREAM& s) { return kzdfont::WriteCmapRecords(tt, s); }) &&
       WritePacked(w, 1136,
                   [&](PACKSTREAM& s) {
                     PCLTRecord pclt;
                     std::memcpy(static_cast<void*>(&pclt), font.infoExtra, sizeof pclt);
                     return pclt.Write(s);
                   }) &&
       WriteU16(w, 2022, uint32_t(font.auxWord));
  if (ok && font.customData) ok = w.WriteStringRecord(2025, font.customData);
  if (ok && font.customDict) ok = w.WriteStringRecord(2033, font.customDict);
  ok = ok && WriteU32(w, 2030, font.auxFlag ? 1u : 0u) &&
       WriteBlock(w, 2016, font.auxBlock, uint32_t(font.auxBlockBytes)) &&
       WriteBlock(w, 2024, font.classMetricsFlags, uint32_t(font.classMetricsFlagsBytes)) &&
       WriteBlock(w, 2026, font.classKerningFlags, uint32_t(font.classKerningFlagsBytes));
  for (int i = 0; i < font.storedTables.count && ok; ++i) {
    const TT_CUSTOM_TABLE* t = font.storedTables.data[i];
    if (!t) continue;
    const uint32_t n = t->data ? t->length : 0;
    // The tag as the number whose high byte is the first character.
    const uint32_t tag = t->FileTag();
    uint8_t head[4];
    vx::PutU32LE(head, tag);
    ok = w.WriteRecordHeader(2014, n + 4) && w.WriteBytes(head, 4) && w.WriteBytes(t->data, n);
  }
  if (auto* layout = dynamic_cast<OT_DATA*>(font.otData); ok && layout) {
    std::ostringstream text;
    layout->WriteFeatureCode(text, "");
    const std::string s = text.str();
    ok = w.WriteRecord(1276, s.data(), uint32_t(s.size()));
  }
  for (int i = 0; i < font.classes.count && ok; ++i) ok = w.WriteStringRecord(1277, font.classes.data[i]);
  return ok && WriteMarker(w, 513) ? 1 : 0;
}

namespace {

// Applies one record of the font information section; false on failure.
bool ReadInfoRecord(KZDREADER& r, FONT& font, int id, uint32_t length, int& masterCount) {
  FONTINFOBLOCK& b = font.info;
  TTINFO& tt = font.ttInfo;
  uint64_t v = 0;
  if (char* FONTINFOBLOCK::*field = StringFieldOf(id)) return r.ReadString(&(b.*field), length) != 0;
  // Records whose length must be exactly two bytes.
  switch (id) {
    case 1040:
    case 1041:
    case 1042:
    case 1043:
    case 1048:
    case 1090:
    case 1093:
    case 1272:
    case 1274:
    case 1275:
    case 1604:
    case 2022:
    case 2032:
      if (length != 2) return false;
      break;
    case 2021:
      if (length != 16) return false;
      break;
    default:
      break;
  }
  switch (id) {
    case 1503:
      if (!ReadLow(r, length, 2, v)) return false;
      if (v < 1 || v > uint64_t(kMaxMasters)) return false;
      masterCount = int(v);
      font.design->masterCount = masterCount;
      return true;
    case 1517: {
      const int n = masterCount;
      b.weight_vector.count = n;
      if (length != uint32_t(8 * n)) return r.Skip(length) != 0;
      std::vector<uint8_t> body;
      if (!ReadBody(r, length, body)) return false;
      for (int m = 0; m < n; ++m) b.weight_vector.h[m] = b.weight_vector.v[m] = BitsDouble(GetU64LE(&body[8 * m]));
      return true;
    }
    case 1044:
      if (!ReadLow(r, length, 4, v)) return false;
      b.unique_id = int32_t(v);
      return true;
    case 1034:
      if (!ReadLow(r, length, 4, v)) return false;
      b.is_fixed_pitch = uint32_t(v);
      return true;
    case 1048:
      if (!ReadLow(r, length, 2, v)) return false;
      b.weight_code = int16_t(v);
      return true;
    case 1029:
    case 1047:
      if (!ReadLow(r, length, 8, v)) return false;
      (id == 1029 ? b.italic_angle : b.slant_angle) = BitsDouble(v);
      return true;
    case 1030:
    case 1031:
      if (!ReadLow(r, length, 2, v)) return false;
      (id == 1030 ? b.underline_position : b.underline_thickness) = int16_t(v);
      return true;
    case 1054:
    case 1134:
    case 1132:
    case 1130:
    case 1131:
    case 1135:
    case 1090:
    case 1267: {
      if (!ReadLow(r, length, 2, v)) return false;
      uint16_t* target = id == 1054   ? &b.ms_charset
                         : id == 1134 ? &b.xuid_num
                         : id == 1132 ? &b.year
                         : id == 1130 ? &b.version_major
                         : id == 1131 ? &b.version_minor
                         : id == 1135 ? &b.upm
                         : id == 1090 ? &b.fond_id
                                      : &b.font_style;
      *target = uint16_t(v);
      if (id == 1134 && b.xuid_num > 20) b.xuid_num = 20;
      return true;
    }
    case 1093:
      if (!ReadLow(r, length, 2, v)) return false;
      b.export_flag = uint32_t(v);
      return true;
    case 1118: {
      uint8_t p[10] = {};
      const uint32_t n = length < 10 ? length : 10;
      if (!r.ReadBytes(p, n) || (length > n && !r.Skip(length - n))) return false;
      std::memcpy(b.panose, p, n);
      return true;
    }
    case 1121: {
      uint8_t p[4];
      const uint32_t n = length < 4 ? length : 4;
      if (!r.ReadBytes(p, n) || (length > n && !r.Skip(length - n))) return false;
      std::memcpy(b.vendor, p, n);
      // Unprintable tail bytes become 0. Blanks stay: they are the block's
      // own padding, and clearing them would change every font on its way
      // through a document.
      for (int i = 3; i >= 0; --i) {
        const uint8_t c = uint8_t(b.vendor[i]);
        if (c >= 32 && c < 128) break;
        b.vendor[i] = 0;
      }
      return true;
    }
    case 1133: {
      std::vector<uint8_t> body;
      if (!ReadBody(r, length, body)) return false;
      for (int i = 0; i < 20 && uint32_t(4 * i + 4) <= length; ++i) b.xuid[i] = vx::GetU32LE(&body[4 * i]);
      return true;
    }
    case 1068:
      return ReadPacked(r, length, [&](PACKSTREAM& s) {
        int32_t n;
        if (!kzd::Count(s, n, 1)) return false;
        for (int i = 0; i < n; ++i) {
          int32_t g;
          if (!kzd::Number(s, g)) return false;
          *font.glyphList.GetAt(font.glyphList.count) = g;
        }
        return true;
      });
    case 1530:
    case 1531:
    case 1532:
    case 1533:
    case 1534:
    case 1535: {
      if (!ReadLow(r, length, 2, v)) return false;
      // Counts beyond the master record's arrays would index past them.
      static const int32_t kLimits[6] = {14, 10, 14, 10, 12, 12};
      const int k = id - 1530;
      b.*kCounts[k] = int32_t(uint16_t(v)) > kLimits[k] ? kLimits[k] : int32_t(uint16_t(v));
      return true;
    }
    case 1057:
    case 1058:
    case 1060:
    case 1055:
      if (!ReadLow(r, length, 2, v)) return false;
      if (id == 1057)
        b.pcl_id = int32_t(uint16_t(v));
      else if (id == 1058)
        b.vp_id = int32_t(uint16_t(v));
      else
        b.ms_id = uint16_t(v);
      return true;
    case 1059:
      return r.ReadString(&b.pcl_chars_set, length) != 0;
    case 1261:
    case 1262:
    case 1263:
    case 2016:
    case 2024:
    case 2026: {
      BlockRef ref = FontBlock(font, id);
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
    case 1265: {
      delete[] tt.gasp;
      tt.gasp = nullptr;
      tt.gasp_count = 0;
      std::vector<uint8_t> body;
      if (!ReadBody(r, length, body)) return false;
      const int n = int(length / 4);
      if (n == 0) return true;
      tt.gasp = new TTINFO_GASPRECORD[size_t(n)];
      for (int i = 0; i < n; ++i) tt.gasp[i] = {vx::GetU16LE(&body[4 * i]), vx::GetU16LE(&body[4 * i + 2])};
      tt.gasp_count = n;
      return true;
    }
    case 1264:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadValues(tt, s); });
    case 1271:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadVdmx(tt, s); });
    case 1268:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadStemThresholds(font, s); });
    case 1269:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadStems(tt, s); });
    case 1524:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadStemExtras(tt, s); });
    case 1266:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadOldStems(tt, s); });
    case 1255:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadZones(tt, s); });
    case 1273:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadDeltas(tt, s); });
    case 1138:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadNameRecords(tt, s); });
    case 1141:
      return ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadCmapRecords(tt, s); });
    case 1136:
      return ReadPacked(r, length, [&](PACKSTREAM& s) {
        PCLTRecord pclt;
        if (!pclt.Read(s)) return false;
        std::memset(font.infoExtra, 0, sizeof font.infoExtra);
        std::memcpy(font.infoExtra, static_cast<const void*>(&pclt), sizeof pclt);
        return true;
      });
    case 1270:
    case 1278:
    case 1279:
      if (!ReadLow(r, length, 2, v)) return false;
      (id == 1270 ? tt.hhea_line_gap : id == 1278 ? tt.hhea_ascender : tt.hhea_descender) = int16_t(v);
      return true;
    case 2021: {
      std::vector<uint8_t> body;
      if (!ReadBody(r, length, body)) return false;
      for (int i = 0; i < 4; ++i) tt.os2_ul_unicode_range[i] = vx::GetU32LE(&body[4 * i]);
      return true;
    }
    case 1272:
    case 1274:
    case 1275:
    case 1604:
      if (!ReadLow(r, length, 2, v)) return false;
      (id == 1272 ? tt.cvt_cut_in : id == 1274 ? tt.zoneppm : id == 1275 ? tt.codeppm : tt.dropoutppm) = uint16_t(v);
      return true;
    case 2032: {
      if (!ReadLow(r, length, 2, v)) return false;
      const int m = int16_t(v);
      font.measurement = std::abs(m) < 5 * int(b.upm) ? m : 0;
      return true;
    }
    case 1040:
    case 1041:
    case 1042:
    case 1043: {
      if (!ReadLow(r, length, 2, v)) return false;
      MASTERRECORD& m0 = font.masters.masters[0];
      int32_t* target = id == 1040   ? &m0.ascender
                        : id == 1041 ? &m0.descender
                        : id == 1042 ? &m0.cap_height
                                     : &m0.x_height;
      *target = int16_t(v);
      return true;
    }
    case 2022:
      if (!ReadLow(r, length, 2, v)) return false;
      font.auxWord = int32_t(uint16_t(v));
      return true;
    case 2025:
      return r.ReadString(&font.customData, length) != 0;
    case 2033:
      return r.ReadString(&font.customDict, length) != 0;
    case 2030:
      if (length != 4) return r.Skip(length) != 0;
      if (!ReadLow(r, length, 4, v)) return false;
      font.auxFlag = int32_t(v & 1);
      return true;
    case 2014: {
      std::vector<uint8_t> body;
      if (!ReadBody(r, length, body)) return false;
      if (length < 4) return true;
      const uint32_t n = vx::GetU32LE(body.data());
      auto* t = new TT_CUSTOM_TABLE();
      t->tag = (n >> 24) | ((n >> 16) & 0xFF) << 8 | ((n >> 8) & 0xFF) << 16 | (n & 0xFF) << 24;
      t->SetData(body.data() + 4, int(length - 4));
      t->length = length - 4;
      *font.storedTables.GetAt(font.storedTables.count) = t;
      return true;
    }
    case 1276: {
      std::vector<uint8_t> body;
      if (!ReadBody(r, length, body)) return false;
      delete font.otData;
      auto* layout = new OT_DATA();
      font.otData = layout;
      layout->ReadFeatureCode(std::string(body.begin(), body.end()));
      return true;
    }
    case 1277: {
      // Kept as read (AddClass would trim the text's trailing controls).
      char* text = nullptr;
      if (!r.ReadString(&text, length)) return false;
      if (text) *font.classes.GetAt(font.classes.count) = text;
      return true;
    }
    default:
      return r.Skip(length) != 0;  // a record this reader does not know
  }
}

}  // namespace

int ReadFontInfoSection(KZDREADER& r, FONT& font) {
  int masterCount = 1;
  font.design->masterCount = 1;
  for (;;) {
    int id;
    uint32_t length;
    if (!r.ReadRecordHeader(&id, &length)) return 0;
    if (id == 2) break;  // end of the data
    if (id == 513) {
      if (!r.Skip(length)) return 0;
      break;
    }
    if (!ReadInfoRecord(r, font, id, length, masterCount)) return 0;
  }
  font.savedWeights.Copy(&font.info.weight_vector);
  font.UpdateKeyGlyphClasses();
  TTINFO& tt = font.ttInfo;
  const int zones = tt.top_zones.count + tt.bottom_zones.count;
  for (int i = tt.zone_deltas.count - 1; i >= 0; --i)
    if (tt.zone_deltas.data[i].zone >= zones) tt.zone_deltas.RemoveAt(i);
  if (font.info.font_style == 0) font.info.font_style = 64;
  return r.IsOk() ? 1 : 0;
}

// ---- multiple-master section ------------------------------------------------------

int WriteMultipleMasterSection(KZDWRITER& w, const FONT& font) {
  const MMDESIGN& d = *font.design;
  const int axes = d.axisCount < 0 ? 0 : (d.axisCount > kMaxAxes ? kMaxAxes : d.axisCount);
  const int masters = font.LayerCount();
  int ok = WriteMarker(w, 271) && WriteU16(w, 1513, uint32_t(axes));
  for (int a = 0; a < axes && ok; ++a) ok = w.WriteStringRecord(1514, d.axes[a] ? d.axes[a]->name : "");
  ok = ok && WritePacked(w, 1523, [&](PACKSTREAM& s) {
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
  for (int a = 0; a < kMaxAxes; ++a) vx::PutU32LE(counts + 4 * a, uint32_t(d.mapCount[a]));
  uint8_t maps[640];
  for (int a = 0; a < kMaxAxes; ++a)
    for (int i = 0; i < kMaxDesignMapPoints; ++i) {
      uint8_t* p = maps + 160 * a + 16 * i;
      PutU64LE(p, DoubleBits(d.map[a][i].design));
      PutU64LE(p + 8, DoubleBits(d.map[a][i].normal));
    }
  ok = ok && w.WriteRecord(1515, counts, 16) && w.WriteRecord(1516, maps, 640);
  for (int m = 0; m < masters && ok; ++m) {
    char name[40];
    std::snprintf(name, sizeof name, "%.*s", int(sizeof name - 1), d.masters[m].name);
    uint8_t body[36];
    vx::PutU32LE(body, uint32_t(d.masters[m].number));
    for (int a = 0; a < kMaxAxes; ++a) PutU64LE(body + 4 + 8 * a, DoubleBits(d.masters[m].position[a]));
    ok = w.WriteStringRecord(1504, name) && w.WriteRecord(1505, body, 36);
  }
  if (ok && font.instances.count > 0) {
    std::vector<uint8_t> body(size_t(font.instances.count) * 32);
    for (int i = 0; i < font.instances.count; ++i)
      for (int a = 0; a < 4; ++a) PutU64LE(&body[32 * i + 8 * a], DoubleBits(font.instances.data[i].position[a]));
    ok = w.WriteRecord(1247, body.data(), uint32_t(body.size())) &&
         WritePacked(w, 1254, [&](PACKSTREAM& s) { return kzdfont::WriteInstances(font, s); });
  }
  if (ok && font.axisRecords.count > 0)
    ok = w.WriteRecord(1252, font.axisRecords.data, uint32_t(font.axisRecords.count) * kAxisRecordBytes);
  for (int m = 0; m < masters && ok; ++m) {
    uint8_t body[kMasterRecordBytes];
    PackMasterRecord(font.masters.masters[m], body);
    ok = w.WriteRecord(1536, body, kMasterRecordBytes);
  }
  return ok && WriteMarker(w, 527) ? 1 : 0;
}

int ReadMultipleMasterSection(KZDREADER& r, FONT& font) {
  MMDESIGN& d = *font.design;
  const int masters = d.masterCount < 1 ? 1 : (d.masterCount > kMaxDesignMasters ? kMaxDesignMasters : d.masterCount);
  int axesExpected = 0, namesRead = 0, positionsRead = 0, recordsRead = 0;
  for (;;) {
    int id;
    uint32_t length;
    if (!r.ReadRecordHeader(&id, &length)) return 0;
    if (id == 2) break;
    if (axesExpected > 0 && id != 1514) return 0;  // the axis names must follow their count
    switch (id) {
      case 527:
        if (!r.Skip(length)) return 0;
        return r.IsOk() ? 1 : 0;
      case 1513: {
        uint64_t v;
        if (!ReadLow(r, length, 2, v)) return 0;
        if (v > uint64_t(kMaxAxes)) return 0;
        d.ClearAxes();
        d.axisCount = 0;
        axesExpected = int(v);
        break;
      }
      case 1514: {
        char* name = nullptr;
        if (!r.ReadString(&name, length)) return 0;
        if (axesExpected == 0 || d.axisCount >= kMaxAxes) {  // a name without a count
          StrFree(&name);
          return 0;
        }
        d.axes[d.axisCount++] = new MMAXIS(name);
        StrFree(&name);
        --axesExpected;
        break;
      }
      case 1523: {
        const bool ok = ReadPacked(r, length, [&](PACKSTREAM& s) {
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
      case 1515: {
        if (length != 16) return 0;
        uint8_t b[16];
        if (!r.ReadBytes(b, 16)) return 0;
        for (int a = 0; a < kMaxAxes; ++a) {
          const int32_t n = vx::GetS32LE(b + 4 * a);
          if (n < 0 || n > kMaxDesignMapPoints) return 0;
          d.mapCount[a] = n;
        }
        break;
      }
      case 1516: {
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
      case 1504: {
        if (namesRead >= masters) return 0;
        char* name = nullptr;
        if (!r.ReadString(&name, length)) return 0;
        MMMASTER& m = d.masters[namesRead++];
        std::memset(m.name, 0, sizeof m.name);
        if (name) std::snprintf(m.name, sizeof m.name, "%s", name);
        StrFree(&name);
        break;
      }
      case 1505: {
        if (positionsRead >= masters || length != 36) return 0;
        uint8_t b[36];
        if (!r.ReadBytes(b, 36)) return 0;
        MMMASTER& m = d.masters[positionsRead++];
        m.number = int32_t(vx::GetU32LE(b));
        for (int a = 0; a < kMaxAxes; ++a) m.position[a] = BitsDouble(GetU64LE(b + 4 + 8 * a));
        break;
      }
      case 1247: {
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
      case 1254:
        if (!ReadPacked(r, length, [&](PACKSTREAM& s) { return kzdfont::ReadInstances(font, s); })) return 0;
        break;
      case 1252: {
        if (length == 0 || length % kAxisRecordBytes != 0) {
          if (!r.Skip(length)) return 0;
          break;
        }
        std::vector<uint8_t> b;
        if (!ReadBody(r, length, b)) return 0;
        font.axisRecords.count = 0;
        font.axisRecords.Append(b.data(), int32_t(length / kAxisRecordBytes));
        break;
      }
      case 1536: {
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
      default:
        if (!r.Skip(length)) return 0;
        break;
    }
  }
  return axesExpected == 0 && r.IsOk() ? 1 : 0;
}

// ---- encoding section -------------------------------------------------------------

int WriteEncodingSection(KZDWRITER& w, const FONT& font, bool secondForm) {
  int ok = 1;
  if (!secondForm) {
    ok = WriteMarker(w, 262);
    if (ok && font.customEncoding) ok = WriteEncodingEntries(w, 1501, *font.customEncoding) && WriteMarker(w, 268);
  } else {
    ok = WriteMarker(w, 268);
  }
  if (ok && font.encoding) ok = WriteEncodingEntries(w, 1500, *font.encoding);
  ok = ok && WriteU16(w, 1502, uint32_t(font.encodingId)) && WriteMarker(w, 518);
  return ok ? 1 : 0;
}

int ReadEncodingSection(KZDREADER& r, FONT& font, bool, std::vector<std::pair<int, std::string>>* wide) {
  bool usedStarted = false, customStarted = false;
  for (;;) {
    int id;
    uint32_t length;
    if (!r.ReadRecordHeader(&id, &length)) return 0;
    if (id == 2) break;
    if (id == 518) {
      if (!r.Skip(length)) return 0;
      break;
    }
    if (id == 1500 || id == 1501) {
      if (length < 2) return 0;
      std::vector<uint8_t> b;
      if (!ReadBody(r, length, b)) return 0;
      const int code = vx::GetU16LE(b.data());
      const std::string name(reinterpret_cast<const char*>(b.data() + 2), length - 2);
      ENCODING*& e = id == 1500 ? font.encoding : font.customEncoding;
      bool& started = id == 1500 ? usedStarted : customStarted;
      if (!e) e = new ENCODING();
      // The section holds the whole encoding: codes it leaves out have no
      // name, whatever the font held before.
      if (!started) e->Clear();
      started = true;
      if (code < 256) {
        char* trimmed = StrDupTrimmed(name.c_str());
        e->SetName(code, trimmed);
        delete[] trimmed;
      } else if (wide) {
        wide->emplace_back(code, name.c_str());
      }
    } else if (id == 1502) {
      uint64_t v;
      if (!ReadLow(r, length, 2, v)) return 0;
      font.encodingId = int32_t(uint16_t(v));
    } else if (!r.Skip(length)) {
      return 0;
    }
  }
  if (font.encoding) font.encoding->FillUnicodes();
  if (font.customEncoding) font.customEncoding->FillUnicodes();
  return r.IsOk() ? 1 : 0;
}

// ---- font-wide extras -------------------------------------------------------------

int WriteFontExtras(KZDWRITER& w, const FONT& font) {
  int ok = 1;
  if (font.guides) {
    ok = WritePacked(w, 1294,
                     [&](PACKSTREAM& s) {
                       WriteGuides(*font.guides, s);
                       return s.IsWithinLimit();
                     }) &&
         WritePacked(w, 1296, [&](PACKSTREAM& s) {
           WriteGuideNames(*font.guides, s);
           return s.IsWithinLimit();
         });
  }
  if (ok && font.fontContour)
    ok = WritePacked(w, 1295, [&](PACKSTREAM& s) {
      WriteNodes(*font.fontContour, s);
      return s.IsWithinLimit();
    });
  if (ok && font.defaultCharacter) ok = w.WriteStringRecord(1066, font.defaultCharacter);
  return ok ? 1 : 0;
}

int ReadFontExtra(KZDREADER& r, FONT& font, int id, uint32_t length) {
  switch (id) {
    case 1294:
      return ReadPacked(r, length,
                        [&](PACKSTREAM& s) {
                          auto* guides = new GLYPHGUIDES(font.LayerCount());
                          if (!ReadGuides(*guides, s) || guides->layers != font.LayerCount()) {
                            delete guides;
                            return false;
                          }
                          delete font.guides;
                          font.guides = guides;
                          return true;
                        })
                 ? 1
                 : 0;
    case 1296:
      return ReadPacked(r, length,
                        [&](PACKSTREAM& s) {
                          if (!font.guides) return true;  // names without guides name nothing
                          return ReadGuideNames(*font.guides, s);
                        })
                 ? 1
                 : 0;
    case 1295:
      return ReadPacked(r, length,
                        [&](PACKSTREAM& s) {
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
    case 1066:
      return r.ReadString(&font.defaultCharacter, length) ? 1 : 0;
    default:
      return -1;
  }
}
