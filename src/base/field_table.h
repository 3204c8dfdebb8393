// One description per record: the fields of a fixed record listed once,
// each with its id, its width and signedness where it is stored, and the
// member of the record in memory it fills, so that a single table drives
// both the reader and the writer of the record (as fontTools' sstruct
// does). The stored form itself (byte order, tagged numbers, fixed
// positions) belongs to the format that uses the table: this file only
// says what is stored and where it lives.
//
// A field's stored value is a whole number of `width` bytes. Integers are
// stored as they are (cut to the width); doubles as their IEEE bits, or,
// with a scale, as the whole number nearest to value * scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vx {

// How a member is held in memory.
enum class FieldType : uint8_t { kInt8, kUInt8, kInt16, kUInt16, kInt32, kUInt32, kDouble };

inline constexpr bool kSigned = true;
inline constexpr bool kUnsigned = false;

struct FIELD {
  uint16_t id;      // tag or record id; 0 where the position says which field it is
  uint8_t width;    // bytes of the stored form: 1, 2, 4 or 8
  bool isSigned;    // a stored value extends with its sign when read
  FieldType type;   // the member's type (of one element of an array)
  uint8_t count;    // elements of an array member; 1 for a plain one
  uint16_t scale;   // a double stored as value * scale; 0 stores its bits
  uint32_t offset;  // of the member in its record
};

template <class T>
constexpr FieldType FieldTypeOf() {
  static_assert(std::is_arithmetic_v<T> && (std::is_integral_v<T> ? sizeof(T) <= 4 : std::is_same_v<T, double>),
                "a field is an integer of at most 32 bits or a double");
  if constexpr (std::is_same_v<T, double>)
    return FieldType::kDouble;
  else if constexpr (sizeof(T) == 1)
    return std::is_signed_v<T> ? FieldType::kInt8 : FieldType::kUInt8;
  else if constexpr (sizeof(T) == 2)
    return std::is_signed_v<T> ? FieldType::kInt16 : FieldType::kUInt16;
  else
    return std::is_signed_v<T> ? FieldType::kInt32 : FieldType::kUInt32;
}

template <class Member>
constexpr FIELD MakeField(uint16_t id, uint8_t width, bool isSigned, size_t offset, uint16_t scale = 0) {
  using Element = std::remove_cv_t<std::remove_extent_t<Member>>;
  constexpr size_t n = std::extent_v<Member> ? std::extent_v<Member> : 1;
  static_assert(n <= 255, "an array field holds at most 255 elements");
  return FIELD{id, width, isSigned, FieldTypeOf<Element>(), uint8_t(n), scale, uint32_t(offset)};
}

// A field of Record (a standard-layout type) by member name.
#define VX_FIELD(Record, member, id, width, isSigned) \
  ::vx::MakeField<decltype(Record::member)>(id, width, isSigned, offsetof(Record, member))
// A double member stored as the whole number value * scale.
#define VX_SCALED_FIELD(Record, member, id, width, scale) \
  ::vx::MakeField<decltype(Record::member)>(id, width, ::vx::kSigned, offsetof(Record, member), scale)

// The stored value of element `index` of the field's member: an integer
// as the member holds it, a double as its bits or scaled and rounded.
int64_t GetField(const void* record, const FIELD& field, int index = 0);
// Sets element `index` of the member from a stored value; integers are
// cut to the member's size.
void SetField(void* record, const FIELD& field, int64_t stored, int index = 0);
// The value of the low `width` bytes of raw stored bits, extended by the
// field's signedness.
int64_t ExtendStored(const FIELD& field, uint64_t raw);

// The field with the id in a table, null when there is none.
const FIELD* FindField(const FIELD* fields, size_t count, int id);
template <size_t N>
const FIELD* FindField(const FIELD (&fields)[N], int id) {
  return FindField(fields, N, id);
}

}  // namespace vx
