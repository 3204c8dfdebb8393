#include "formats/native/pclt_record.h"

#include <cstring>
#include <initializer_list>

#include "base/pack_stream.h"
#include "model/font/font.h"
#include "model/glyph/glyph_stream.h"

bool PCLTRecord::Write(PACKSTREAM& s) const {
  s.WriteNumber(int32_t(fontNumber));
  for (uint16_t v : {pitch, xHeight, style, typeFamily, capHeight, symbolSet}) s.WriteNumber(v);
  s.WriteBytes(typeface, sizeof typeface);
  s.WriteBytes(characterComplement, sizeof characterComplement);
  s.WriteBytes(fileName, sizeof fileName);
  s.WriteByte(uint8_t(strokeWeight));
  s.WriteByte(uint8_t(widthType));
  s.WriteByte(serifStyle);
  return s.IsWithinLimit();
}

bool PCLTRecord::Read(PACKSTREAM& s) {
  int32_t v[7];
  for (int32_t& x : v)
    if (!kzd::Number(s, x)) return false;
  fontNumber = uint32_t(v[0]);
  uint16_t* fields[6] = {&pitch, &xHeight, &style, &typeFamily, &capHeight, &symbolSet};
  for (int i = 0; i < 6; ++i) *fields[i] = uint16_t(v[1 + i]);
  if (s.Remaining() < int32_t(sizeof typeface + sizeof characterComplement + sizeof fileName + 3)) return false;
  s.ReadBytes(typeface, sizeof typeface);
  s.ReadBytes(characterComplement, sizeof characterComplement);
  s.ReadBytes(fileName, sizeof fileName);
  strokeWeight = int8_t(s.ReadByte());
  widthType = int8_t(s.ReadByte());
  serifStyle = s.ReadByte();
  return s.IsWithinLimit();
}

PCLTRecord PCLTRecordOf(const FONT& font) {
  PCLTRecord record;
  std::memcpy(static_cast<void*>(&record), font.infoExtra, sizeof record);
  return record;
}

void SetPCLTRecord(FONT& font, const PCLTRecord& record) {
  std::memset(font.infoExtra, 0, sizeof font.infoExtra);
  std::memcpy(font.infoExtra, static_cast<const void*>(&record), sizeof record);
}
