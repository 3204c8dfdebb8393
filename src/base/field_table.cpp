/*
 * Moves single values between a record in memory and the 64-bit whole number that stands for their
 * stored form, guided by a FIELD description. GetField and SetField find the element by offset and
 * index and mirror each other type by type. ExtendStored prepares raw bits for SetField, and
 * FindField looks up a description by id.
 */
#include "base/field_table.h"

#include <cstring>

#include "base/rounding.h"

namespace vx {

namespace {

size_t ElementSize(FieldType t) {
  switch (t) {
    case FieldType::kInt8:
    case FieldType::kUInt8:
      return 1;
    case FieldType::kInt16:
    case FieldType::kUInt16:
      return 2;
    case FieldType::kInt32:
    case FieldType::kUInt32:
      return 4;
    case FieldType::kDouble:
      return 8;
  }
  return 0;
}

template <class T>
T Load(const char* p) {
  // Copying the bytes lets p have any alignment and avoids reading the record through an unrelated
  // pointer type.
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void Store(char* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

}  // namespace

int64_t GetField(const void* record, const FIELD& f, int index) {
  const char* p = static_cast<const char*>(record) + f.offset + size_t(index) * ElementSize(f.type);
  switch (f.type) {
    case FieldType::kInt8:
      return Load<int8_t>(p);
    case FieldType::kUInt8:
      return Load<uint8_t>(p);
    case FieldType::kInt16:
      return Load<int16_t>(p);
    case FieldType::kUInt16:
      return Load<uint16_t>(p);
    case FieldType::kInt32:
      return Load<int32_t>(p);
    case FieldType::kUInt32:
      return Load<uint32_t>(p);
    case FieldType::kDouble: {
      const double v = Load<double>(p);
      // With scale 1000, 0.5 gives 500 and SetField turns 500 back into 0.5; fractions finer than
      // 1/scale are lost.
      if (f.scale) return RoundToLong(v * f.scale);
      return int64_t(Load<uint64_t>(p));
    }
  }
  return 0;
}

void SetField(void* record, const FIELD& f, int64_t stored, int index) {
  char* p = static_cast<char*>(record) + f.offset + size_t(index) * ElementSize(f.type);
  switch (f.type) {
    case FieldType::kInt8:
    case FieldType::kUInt8:
      // Signed and unsigned members share the cast because the low bits are the same: -1 stores
      // 0xFF either way.
      Store(p, uint8_t(stored));
      break;
    case FieldType::kInt16:
    case FieldType::kUInt16:
      Store(p, uint16_t(stored));
      break;
    case FieldType::kInt32:
    case FieldType::kUInt32:
      Store(p, uint32_t(stored));
      break;
    case FieldType::kDouble:
      if (f.scale)
        Store(p, double(stored) / f.scale);
      else
        Store(p, uint64_t(stored));
      break;
  }
}

int64_t ExtendStored(const FIELD& f, uint64_t raw) {
  // Full width returns early, as shifting a 64-bit value by 64 is undefined.
  if (f.width >= 8) return int64_t(raw);
  const unsigned bits = 8u * f.width;
  const uint64_t low = raw & ((uint64_t(1) << bits) - 1);
  // A set top bit means negative: width 1 with raw 0xFF gives 255 - 256 = -1.
  if (f.isSigned && (low >> (bits - 1)) != 0) return int64_t(low) - (int64_t(1) << bits);
  return int64_t(low);
}

const FIELD* FindField(const FIELD* fields, size_t count, int id) {
  for (size_t i = 0; i < count; ++i)
    if (fields[i].id == id) return &fields[i];
  return nullptr;
}

}  // namespace vx
