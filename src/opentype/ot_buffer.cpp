/*
 * Takes bytes at one shared position: an explicit offset seeks first, then the remaining length is
 * checked, so a read that throws has not advanced past the offset sought.
 */
#include "opentype/ot_buffer.h"

#include <cstring>

#include "platform/byte_order.h"

const char* OT_ErrorText(int32_t code) { return vx::ErrorText(vx::ErrorDomain::kLayout, code); }

void OT_BUFFER::SetData(uint8_t* bytes, uint32_t size) {
  data = bytes;
  length = bytes ? size : 0;
  position = 0;
}

void OT_BUFFER::Seek(uint32_t pos) {
  if (pos > length) throw OT_EXCEPTION(OT_ERR_READ_PAST_END);
  position = pos;
}

void OT_BUFFER::Need(uint32_t n) const {
  // Seek and the reads keep position at or below length, so this subtraction cannot wrap, while
  // position + n could for a large n.
  if (length - position < n) throw OT_EXCEPTION(OT_ERR_READ_PAST_END);
}

uint8_t OT_BUFFER::ReadU8(uint32_t pos) {
  if (pos != kCurrent) Seek(pos);
  Need(1);
  return data[position++];
}

uint32_t OT_BUFFER::ReadU32(uint32_t pos) {
  if (pos != kCurrent) Seek(pos);
  Need(4);
  uint32_t v = vx::GetU32BE(data + position);
  position += 4;
  return v;
}

void OT_BUFFER::ReadBytes(void* destination, uint32_t n) {
  Need(n);
  std::memcpy(destination, data + position, n);
  position += n;
}

uint32_t OT_BUFFER::ReadTag(uint32_t* destination, uint32_t pos) {
  Seek(pos);
  // Copied in table byte order, not converted as ReadU32 does.
  ReadBytes(destination, 4);
  return position;
}

uint16_t OT_BUFFER::RemapMappedGlyph(uint16_t glyphId) {
  auto it = glyphMap.find(glyphId);
  if (it == glyphMap.end()) return glyphId;
  // With position 6, bytes 4 and 5 are overwritten; below 2 the subtraction would wrap.
  if (position >= 2) vx::PutU16BE(data + position - 2, it->second);
  return it->second;
}
