/*
 * Moves fixed records between memory and big-endian bytes, driven by a field table whose order is
 * the order in the file.
 */
#include "formats/sfnt/sfnt_fields.h"

namespace vx {

void ReadFields(SfntReader& r, void* record, const FIELD* fields, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const FIELD& f = fields[i];
    for (int k = 0; k < f.count; ++k) {
      // A field that does not fit fails the cursor where it starts.
      uint64_t raw = 0;
      // The whole width is checked first: with 3 bytes left, a 4-byte field consumes none and is
      // stored from 0.
      if (r.Need(f.width))
        for (int b = 0; b < f.width; ++b) raw = (raw << 8) | r.U8();
      SetField(record, f, ExtendStored(f, raw), k);
    }
  }
}

void WriteFields(SfntWriter& w, const void* record, const FIELD* fields, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const FIELD& f = fields[i];
    for (int k = 0; k < f.count; ++k) {
      const uint64_t v = uint64_t(GetField(record, f, k));
      // Only the low bytes go out, highest first: -100 in 2 bytes is FF 9C.
      for (int b = f.width - 1; b >= 0; --b) w.U8(uint8_t(v >> (8 * b)));
    }
  }
}

size_t FieldsSize(const FIELD* fields, size_t count) {
  size_t n = 0;
  for (size_t i = 0; i < count; ++i) n += size_t(fields[i].width) * fields[i].count;
  return n;
}

}  // namespace vx
