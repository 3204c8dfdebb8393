// Toolbar records and the fixed records of the layout value, driven by
// their field tables.
#include "toolbars/toolbar_records.h"

#include <algorithm>

#include "platform/kit/l_stream.h"

using vx::kSigned;
using vx::kUnsigned;

// Table order is the stored order. The widths add up to 4 + 4 + 2 + 2 = 12 bytes, which after the
// 256 title bytes make kToolbarRecordHeaderSize = 268. DecodeToolbarRecord measures with that
// constant, so the two must change together.
const vx::FIELD kRecordHeaderFields[4] = {
    VX_FIELD(TBRecordHeader, place, 0, 4, kUnsigned),
    VX_FIELD(TBRecordHeader, type, 0, 4, kUnsigned),
    VX_FIELD(TBRecordHeader, flags, 0, 2, kUnsigned),
    VX_FIELD(TBRecordHeader, padding, 0, 2, kUnsigned),
};

// Eight fields of 4 bytes make the 32 of kToolbarItemSize, by which DecodeToolbarRecord divides to
// get its item count.
const vx::FIELD kItemRecordFields[8] = {
    VX_FIELD(TBItemRecord, kind, 0, 4, kSigned),  VX_FIELD(TBItemRecord, command, 0, 4, kSigned),
    VX_FIELD(TBItemRecord, menu, 0, 4, kSigned),  VX_FIELD(TBItemRecord, separatorBefore, 0, 4, kSigned),
    VX_FIELD(TBItemRecord, width, 0, 4, kSigned), VX_FIELD(TBItemRecord, height, 0, 4, kSigned),
    VX_FIELD(TBItemRecord, h, 0, 4, kSigned),     VX_FIELD(TBItemRecord, v, 0, 4, kSigned),
};

const vx::FIELD kSavedStateFields[7] = {
    VX_FIELD(TBObjectSavedState, number, 0, 2, kUnsigned), VX_FIELD(TBObjectSavedState, top, 0, 2, kSigned),
    VX_FIELD(TBObjectSavedState, left, 0, 2, kSigned),     VX_FIELD(TBObjectSavedState, width, 0, 2, kSigned),
    VX_FIELD(TBObjectSavedState, height, 0, 2, kSigned),   VX_FIELD(TBObjectSavedState, offsetH, 0, 2, kSigned),
    VX_FIELD(TBObjectSavedState, offsetV, 0, 2, kSigned),
};

// 4 + 2 + 2 + 2 + 4 + 4 + 2 + 2 = 22 bytes, stored without any alignment gaps the struct may have
// in memory.
const vx::FIELD kLastPlaceFields[8] = {
    VX_FIELD(sToolbarsLastPlaceRec, number, 0, 4, kSigned), VX_FIELD(sToolbarsLastPlaceRec, side, 0, 2, kUnsigned),
    VX_FIELD(sToolbarsLastPlaceRec, top, 0, 2, kSigned),    VX_FIELD(sToolbarsLastPlaceRec, left, 0, 2, kSigned),
    VX_FIELD(sToolbarsLastPlaceRec, h, 0, 4, kSigned),      VX_FIELD(sToolbarsLastPlaceRec, v, 0, 4, kSigned),
    VX_FIELD(sToolbarsLastPlaceRec, width, 0, 2, kSigned),  VX_FIELD(sToolbarsLastPlaceRec, height, 0, 2, kSigned),
};

void ReadStreamFields(LStream& s, void* record, const vx::FIELD* fields, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const vx::FIELD& f = fields[i];
    for (int k = 0; k < f.count; ++k) {
      uint8_t bytes[8] = {};
      s.ReadBlock(bytes, f.width);
      uint64_t raw = 0;
      // Folds the bytes most significant first: 01 02 in a 2-byte field gives 0x0102 = 258. The
      // raw bits alone do not tell -1 from 65535, so the field goes along to ExtendStored.
      for (int b = 0; b < f.width; ++b) raw = (raw << 8) | bytes[b];
      vx::SetField(record, f, vx::ExtendStored(f, raw), k);
    }
  }
}

void WriteStreamFields(LStream& s, const void* record, const vx::FIELD* fields, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const vx::FIELD& f = fields[i];
    for (int k = 0; k < f.count; ++k) {
      const uint64_t v = uint64_t(vx::GetField(record, f, k));
      uint8_t bytes[8] = {};
      // Takes the bytes from the top of the stored width down: 258 in a 2-byte field shifts by 8,
      // then by 0, and gives 01 02. Higher bits of the value are dropped.
      for (int b = 0; b < f.width; ++b) bytes[b] = uint8_t(v >> (8 * (f.width - 1 - b)));
      s.WriteBlock(bytes, f.width);
    }
  }
}

std::vector<uint8_t> EncodeToolbarRecord(const TBRecord& record) {
  LHandleStream s;
  uint8_t title[kToolbarTitleBytes] = {};
  // The length has to fit the one byte in front of the text, and 1 + 255 bytes just fill the
  // buffer. Its unused tail stays zero.
  const size_t length = std::min<size_t>(record.title.size(), 255);
  title[0] = uint8_t(length);
  std::copy_n(record.title.begin(), length, title + 1);
  s.WriteBlock(title, int32_t(sizeof title));
  WriteStreamFields(s, &record.header, kRecordHeaderFields);
  for (const TBItemRecord& item : record.items) WriteStreamFields(s, &item, kItemRecordFields);
  return s.Bytes();
}

bool DecodeToolbarRecord(const uint8_t* bytes, size_t size, TBRecord* out) {
  // A value too short for its header is no record at all.
  if (!bytes || size < kToolbarRecordHeaderSize) return false;
  // Whole items only: 340 bytes leave 72 after the header, so 2 items are read and the last 8
  // bytes never enter the stream.
  const size_t count = (size - kToolbarRecordHeaderSize) / kToolbarItemSize;
  LHandleStream s(std::vector<uint8_t>(bytes, bytes + kToolbarRecordHeaderSize + count * kToolbarItemSize));
  uint8_t title[kToolbarTitleBytes];
  s.ReadBlock(title, int32_t(sizeof title));
  // The length byte is at most 255, so the text cannot run past the 256-byte buffer whatever was
  // stored.
  out->title.assign(reinterpret_cast<const char*>(title + 1), title[0]);
  ReadStreamFields(s, &out->header, kRecordHeaderFields);
  out->items.assign(count, TBItemRecord{});
  for (TBItemRecord& item : out->items) ReadStreamFields(s, &item, kItemRecordFields);
  return true;
}
