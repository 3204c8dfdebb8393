// The stored forms of the toolbars: the toolbar record of one bar (title,
// home place, type, flags and items) and the fixed records of the layout
// value (saved states and last places). Every field is described once, in
// a field table that drives both the reader and the writer; every number
// is stored big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/field_table.h"

class LStream;

// Where a floating bar, or a bar of another window, stood: its window's
// global top-left, its size and its window's offset from the owner
// window's top-left (0, 0 without an owner). 14 bytes stored.
struct TBObjectSavedState {
  uint16_t number = 0;
  int16_t top = 0, left = 0;
  int16_t width = 0, height = 0;
  int16_t offsetH = 0, offsetV = 0;
};

// Where a bar was last shown: its dock side, the top-left of the container
// that held it (for a floating bar the global top-left of its window), its
// location in that container and its size. 22 bytes stored.
struct sToolbarsLastPlaceRec {
  int32_t number = 0;  // the 16-bit bar number, sign-extended
  uint16_t side = 0;
  int16_t top = 0, left = 0;
  int32_t h = 0, v = 0;
  int16_t width = 0, height = 0;
};

// The header of a toolbar record after its 256-byte title.
struct TBRecordHeader {
  uint32_t place = 0;  // the 16-bit home place, zero-extended
  uint32_t type = 0;
  uint16_t flags = 0;  // bit 0 customisable, 1 free resizeable, 2 third flag
  uint16_t padding = 0;
};

// One item of a toolbar record.
struct TBItemRecord {
  int32_t kind = 0;     // -1 button, -2 menu button, else a view's resource ID
  int32_t command = 0;  // 0 for a view item
  int32_t menu = 0;     // kNoItemMenu for a button without menu, 0 for a view
  int32_t separatorBefore = 0;
  int32_t width = 0, height = 0;
  int32_t h = 0, v = 0;  // written, not used on reading
};

inline constexpr int32_t kNoItemMenu = -12345;
inline constexpr uint32_t kToolbarTitleBytes = 256;
inline constexpr uint32_t kToolbarRecordHeaderSize = 268;
inline constexpr uint32_t kToolbarItemSize = 32;
inline constexpr uint32_t kSavedStateSize = 14;
inline constexpr uint32_t kLastPlaceSize = 22;

extern const vx::FIELD kRecordHeaderFields[4];
extern const vx::FIELD kItemRecordFields[8];
extern const vx::FIELD kSavedStateFields[7];
extern const vx::FIELD kLastPlaceFields[8];

// Reads or writes the fields of a record in table order, big-endian, each
// of its table's width; a read past the end throws the stream's eofErr.
void ReadStreamFields(LStream& s, void* record, const vx::FIELD* fields, size_t count);
void WriteStreamFields(LStream& s, const void* record, const vx::FIELD* fields, size_t count);
template <size_t N>
void ReadStreamFields(LStream& s, void* record, const vx::FIELD (&fields)[N]) {
  ReadStreamFields(s, record, fields, N);
}
template <size_t N>
void WriteStreamFields(LStream& s, const void* record, const vx::FIELD (&fields)[N]) {
  WriteStreamFields(s, record, fields, N);
}

// A toolbar record in memory.
struct TBRecord {
  std::string title;  // at most 255 bytes are stored
  TBRecordHeader header;
  std::vector<TBItemRecord> items;
};

// The stored bytes of a record: 268 bytes of header, 32 per item (all of
// them, however many there are).
std::vector<uint8_t> EncodeToolbarRecord(const TBRecord& record);
// Reads stored bytes; false for a value shorter than the header. Trailing
// bytes that fill no whole item are ignored.
bool DecodeToolbarRecord(const uint8_t* bytes, size_t size, TBRecord* out);
