// The name table: one TTNameRecord child per naming string, its text held
// as 32-bit characters and as UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/sfnt/tt_object.h"

namespace vx {

// A mark in TTINFO::head_flags: the font was read from a font file whose
// name table has no Macintosh records; generation adds none.
constexpr uint32_t kTTNoMacNames = 0x1000000;

class TTNameRecord : public TTObject {
 public:
  TTNameRecord() = default;
  TTNameRecord(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t nameID, const std::u32string& text);
  TTNameRecord(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t nameID, const char* utf8);
  const char* TypeName() const override { return "type_TTNameRecord"; }
  VX_TT_CLONE(TTNameRecord)
  void Assign(const TTObject& source) override;

  void SetText(const std::u32string& text32);
  void SetText8(const char* utf8);
  // Replaces both texts from a record's bytes in the file's encoding.
  void SetFromStorage(const uint8_t* bytes, uint32_t length);
  bool HasText() const { return hasText; }

  uint16_t platformID = 0x7FFF;
  uint16_t encodingID = 0x7FFF;
  uint16_t languageID = 0x7FFF;
  uint16_t nameID = 0x7FFF;
  uint16_t length = 0;
  uint16_t offset = 0;
  uint8_t textError = 0;
  bool hasText = false;
  std::u32string text;
  std::string text8;
  // The bytes as read: an 8-bit record that was not changed is written
  // back with them, so encodings without a table survive a round trip.
  std::vector<uint8_t> storage;
};

class nameTABLE : public TTF_TABLE {
 public:
  VX_TT_TABLE_CTORS(nameTABLE, "name")
  void Assign(const TTObject& source) override;
  int Read() override;
  // Throws the integer 2 when the strings need offsets above 65534.
  int Write() override;
  int Reset() override;

  TTNameRecord* AddString(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t nameID, const char* utf8);
  TTNameRecord* AddRecord(TTNameRecord* record);
  TTNameRecord* AppendRecordCopy(const TTNameRecord* record);
  void DeleteRecords(uint16_t platform, uint16_t encoding, uint16_t language, uint16_t nameID);
  void RemoveRecord(int32_t index);
  // The UTF-8 text of the first matching record, "" when it has none, null
  // when none matches. A negative language matches any.
  const char* FindString(int32_t languageID, uint16_t nameID, uint16_t platformID) const;
  const char* FindString(uint16_t nameID, uint16_t platformID) const { return FindString(-1, nameID, platformID); }
  TTNameRecord* Record(int32_t i) const { return static_cast<TTNameRecord*>(Child(i)); }

  uint16_t format = 0;
  uint16_t stringOffset = 0;

 private:
  // The record of `record`'s four ids takes its text, or a copy of it is
  // appended; never returns `record` itself.
  TTNameRecord* StoreRecord(const TTNameRecord& record);
};

bool CompareNameRecords(const TTNameRecord* a, const TTNameRecord* b);

// 8-bit text (UTF-8, else Mac Roman) to zero-terminated 32-bit text; without
// `out` only counts. Returns the number of characters (0 when undecodable).
int32_t ConvertToWideString(char32_t* out, const char* text8, int32_t capacity, bool utf8);
// 32-bit text to UTF-8 (or Mac Roman); without `out` returns the length.
int32_t ConvertFromWideString(char* out, const char32_t* text32, int32_t capacity, bool utf8);
int32_t ConvertCharFromWide(char* out, char32_t c, int32_t capacity, bool utf8);

// Name escapes of Mac records: "\\" is one backslash; a backslash, one
// character and hex digits (ended by a backslash, a consumed space, a slash
// or the end) stand for the character of that code.
std::u32string DecodeNameEscapes(const std::u32string& text);

// The bytes of a Macintosh record (platform 1) of this script and language
// holding `text`, as the table writes them (Mac Roman with escapes where the
// script has no table).
std::string MacRecordBytes(uint16_t encodingID, uint16_t languageID, const std::u32string& text);

}  // namespace vx
