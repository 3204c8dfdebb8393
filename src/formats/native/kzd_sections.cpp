#include "formats/native/kzd_sections.h"

#include <cstring>

#include "base/text_utils.h"
#include "formats/native/kzd_file.h"
#include "model/encoding.h"
#include "model/font.h"
#include "platform/byte_order.h"

// Until the font model's own section writers are in, the sections carry the
// font's names, master count, units per em and encoding.
namespace kzdsections {

namespace {

int WriteU16(KZDWRITER& w, int id, int value) {
  uint8_t b[2];
  vx::PutU16LE(b, uint16_t(value));
  return w.WriteRecord(id, b, 2);
}

// Reads the n-byte record as a 16-bit value; other lengths fail.
int ReadU16(KZDREADER& r, uint32_t n, int32_t* out) {
  if (n != 2) return 0;
  uint8_t b[2];
  if (!r.ReadBytes(b, 2)) return 0;
  *out = vx::GetU16LE(b);
  return 1;
}

}  // namespace

int WriteEncoding(KZDWRITER& w, FONT* font) {
  if (!w.WriteRecordHeader(262, 0)) return 0;
  for (int pass = 0; pass < 2; ++pass) {
    const ENCODING* e = pass == 0 ? font->customEncoding : font->encoding;
    if (!e) continue;
    for (int i = 0; i < e->Count(); ++i) {
      const char* name = e->GetName(i);
      if (!name || !*name) continue;
      uint32_t n = uint32_t(std::strlen(name));
      uint8_t code[2];
      vx::PutU16LE(code, uint16_t(i));
      if (!w.WriteRecordHeader(pass == 0 ? 1501 : 1500, n + 2) || !w.WriteBytes(code, 2) || !w.WriteBytes(name, n))
        return 0;
    }
  }
  return WriteU16(w, 1502, font->encodingId) && w.WriteRecordHeader(518, 0);
}

int ReadEncoding(KZDREADER& r, FONT* font) {
  if (!font->encoding) font->encoding = new ENCODING();
  for (;;) {
    int id;
    uint32_t n;
    if (!r.ReadRecordHeader(&id, &n)) return 0;
    if (id == 518 || id == 2 || id == 5) break;
    if ((id == 1500 || id == 1501) && n >= 2) {
      std::string text(n, '\0');
      if (!r.ReadBytes(text.data(), n)) return 0;
      int code = vx::GetU16LE(reinterpret_cast<const uint8_t*>(text.data()));
      if (id == 1501 && !font->customEncoding) font->customEncoding = new ENCODING();
      ENCODING* e = id == 1500 ? font->encoding : font->customEncoding;
      e->SetName(code, text.c_str() + 2);
    } else if (id == 1502) {
      if (!ReadU16(r, n, &font->encodingId)) return 0;
    } else if (!r.Skip(n)) {
      return 0;
    }
  }
  font->encoding->FillUnicodes();
  return r.IsOk() ? 1 : 0;
}

int WriteFontInfo(KZDWRITER& w, FONT* font) {
  const FONTINFOBLOCK& i = font->info;
  return w.WriteRecordHeader(257, 0) && w.WriteStringRecord(1026, i.font_name) &&
         WriteU16(w, 1503, font->LayerCount()) && w.WriteStringRecord(1025, i.full_name) &&
         w.WriteStringRecord(1027, i.family_name) && w.WriteStringRecord(1127, i.style_name) &&
         WriteU16(w, 1135, i.upm) && w.WriteRecordHeader(513, 0);
}

int ReadFontInfo(KZDREADER& r, FONT* font) {
  FONTINFOBLOCK& i = font->info;
  for (;;) {
    int id;
    uint32_t n;
    if (!r.ReadRecordHeader(&id, &n)) return 0;
    if (id == 513 || id == 2 || id == 5) break;
    int ok = 1;
    int32_t v = 0;
    switch (id) {
      case 1026: ok = r.ReadString(&i.font_name, n); break;
      case 1025: ok = r.ReadString(&i.full_name, n); break;
      case 1027: ok = r.ReadString(&i.family_name, n); break;
      case 1127: ok = r.ReadString(&i.style_name, n); break;
      case 1135:
        ok = ReadU16(r, n, &v);
        if (ok) i.upm = uint16_t(v);
        break;
      case 1503:
        ok = ReadU16(r, n, &v) && v >= 1 && v <= 16;
        if (ok && font->design) font->design->masterCount = v;
        break;
      default: ok = r.Skip(n);
    }
    if (!ok) return 0;
  }
  return r.IsOk() ? 1 : 0;
}

int WriteMasters(KZDWRITER& w, FONT*) { return w.WriteRecordHeader(271, 0) && w.WriteRecordHeader(527, 0); }

int ReadMasters(KZDREADER& r, FONT*) {
  for (;;) {
    int id;
    uint32_t n;
    if (!r.ReadRecordHeader(&id, &n)) return 0;
    if (id == 527 || id == 2 || id == 5) break;
    if (!r.Skip(n)) return 0;
  }
  return r.IsOk() ? 1 : 0;
}

}  // namespace kzdsections
