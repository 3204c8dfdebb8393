// Fixed sfnt records read and written through their field tables: each
// field big-endian, of its table's width, one after the other.
#pragma once

#include <cstddef>

#include "base/field_table.h"
#include "formats/sfnt/sfnt_bytes.h"

namespace vx {

// Reads the fields in table order into the record; a read past the end
// fails the cursor (and leaves the remaining members 0).
void ReadFields(SfntReader& r, void* record, const FIELD* fields, size_t count);
// Writes the record's fields in table order.
void WriteFields(SfntWriter& w, const void* record, const FIELD* fields, size_t count);
// The bytes the fields take.
size_t FieldsSize(const FIELD* fields, size_t count);

template <size_t N>
void ReadFields(SfntReader& r, void* record, const FIELD (&fields)[N]) {
  ReadFields(r, record, fields, N);
}
template <size_t N>
void WriteFields(SfntWriter& w, const void* record, const FIELD (&fields)[N]) {
  WriteFields(w, record, fields, N);
}
template <size_t N>
constexpr size_t FieldsSize(const FIELD (&fields)[N]) {
  size_t n = 0;
  for (const FIELD& f : fields) n += size_t(f.width) * f.count;
  return n;
}

}  // namespace vx
