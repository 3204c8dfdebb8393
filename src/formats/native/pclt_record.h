// The font's PCL header record (the fields of the OpenType PCLT table
// without its version), stored as record 1136 of native documents.
#pragma once

#include <cstdint>

class FONT;
class PACKSTREAM;

struct PCLTRecord {
  uint32_t fontNumber = 0;
  uint16_t pitch = 0;
  uint16_t xHeight = 0;
  uint16_t style = 0;
  uint16_t typeFamily = 0;
  uint16_t capHeight = 0;
  uint16_t symbolSet = 0;
  char typeface[16] = {};
  char characterComplement[8] = {};
  char fileName[6] = {};
  int8_t strokeWeight = 0;
  int8_t widthType = 0;
  uint8_t serifStyle = 0;
  uint8_t reserved = 0;

  // Both answer whether the stream stayed within its data.
  bool Write(PACKSTREAM& s) const;
  bool Read(PACKSTREAM& s);
};

// The font keeps the record in its 56-byte PCL header field.
static_assert(sizeof(PCLTRecord) <= 56);

// The font's record, and the record set as the font's (the rest of the
// field cleared).
PCLTRecord PCLTRecordOf(const FONT& font);
void SetPCLTRecord(FONT& font, const PCLTRecord& record);
