// The record frame of native documents (KZD): a 44-byte header, then
// records of a 16-bit identifier, a length and that many bytes. Lengths
// below 65536 use the short frame (u16 id, u16 length); longer ones set bit
// 0x8000 of the id and store a u32 length. All numbers are little-endian.
// Packed records are built in the object's PACKSTREAM.
//
// The objects read and write C++ streams: one the caller owns, or a file
// they open on a path themselves.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "base/pack_stream.h"

class FONT;
class GLYPH;
class CONTOUR;

class KZDWRITER {
 public:
  int32_t error = 0;
  PACKSTREAM stream;  // work buffer of packed records (30,000 bytes, growing)
  int32_t packedGlyphs = 1;
  std::string path;
  // Bit 0: write the encoding section; bit 2: the font information carries
  // the naming part.
  uint8_t flags = 7;
  // The encoding or code page the font window showed (record 1742 tag 4).
  int32_t cellViewIndex = -1;

  // Writes into a stream that the caller owns.
  explicit KZDWRITER(std::ostream& out);
  // Creates (or truncates) the file at path and owns it; IsOk() tells
  // whether it could be opened.
  explicit KZDWRITER(const char* filePath);
  ~KZDWRITER();
  KZDWRITER(const KZDWRITER&) = delete;
  KZDWRITER& operator=(const KZDWRITER&) = delete;

  // True while the stream reports no error and none was recorded.
  bool IsOk() const;
  int WriteHeader();
  int WriteRecordHeader(int id, uint32_t length);
  int WriteBytes(const void* data, uint32_t n);
  int WriteRecord(int id, const void* data, uint32_t n);
  // The text without its terminator; a null text gives an empty record.
  int WriteStringRecord(int id, const char* text);
  // The work stream, rewound for a packed record's serialiser.
  PACKSTREAM& BeginPacked();
  // Writes the work stream's bytes as the record; fails when it overflowed.
  int WritePackedRecord(int id);
  // Flushes and closes an owned file; answers whether everything reached it.
  int Close();

  // The whole document, and its glyph records.
  int WriteFont(FONT* font);
  int WriteGlyph(GLYPH* glyph);
  int WriteGlyphRecords(GLYPH* glyph);

 private:
  std::unique_ptr<std::ofstream> owned_;
  std::ostream* out_;
};

class KZDREADER {
 public:
  int32_t error = 0;
  PACKSTREAM stream;  // the body of the last packed record read
  std::string path;
  int32_t olderValue = 0;          // byte 12 of an older-variant header
  int32_t formatVersion = 1;       // tag 1 of record 10
  int32_t applicationVersion = 0;  // tag 2 of record 10
  int32_t cellViewIndex = -1;      // from record 1742
  int32_t olderEncoding = 0;       // set while an older-variant file is read
  int32_t ttZonesSeen = 0;
  int32_t hheaSeen = 0;
  // Set when a frame was asked for at the end of the data (no end record).
  int32_t endOfData = 0;

  // Reads from a stream that the caller owns.
  explicit KZDREADER(std::istream& in);
  // Opens the file at path for reading and owns it; IsOk() tells whether
  // it could be opened, and openFailure why not (only a regular file of
  // at most kFontFileLimit bytes is opened).
  explicit KZDREADER(const char* filePath);
  std::string openFailure;
  ~KZDREADER();
  KZDREADER(const KZDREADER&) = delete;
  KZDREADER& operator=(const KZDREADER&) = delete;

  bool IsOk() const;
  void Close();
  // Seeks to 0, tests the current header and moves to its first record.
  int CheckHeader();
  // The same for the header of the older variant; keeps its byte-12 value.
  int CheckOlderHeader();
  // Id 2 and length 0 at the end of the data (or once the stream failed);
  // 0 when a frame is cut or a length runs past the data.
  int ReadRecordHeader(int* id, uint32_t* length);
  int Skip(uint32_t n);
  int ReadBytes(void* buffer, uint32_t n);
  // Frees the field and stores a heap copy of the n bytes, up to the first
  // zero byte, unchanged (null when that is empty).
  int ReadString(char** field, uint32_t n);
  // Reads the n bytes of a packed record into the work stream, rewound and
  // limited to them, for the part's reader.
  int ReadPackedRecord(uint32_t n);
  // Skips records up to the first one with the identifier, skips its data
  // too and gives its length.
  int FindRecord(int id, uint32_t* length);

  // The whole document into font (created when null; returned even when
  // the read fails, for the caller to delete). companion receives the
  // second font of records 268 and 1239, or null.
  int ReadFont(FONT** font, FONT** companion);
  // The font name of the document (empty buffer and false when it has none).
  int ReadFontName(char* buffer, int size);
  int CountGlyphs(int* count);
  // The older variant (.kza).
  int ReadOlderFont(FONT** font);

 private:
  friend struct KzdReadState;
  friend struct KzdOlderState;
  bool Fits(uint32_t n);
  void MeasureEnd();
  std::unique_ptr<std::ifstream> owned_;
  std::istream* in_;
  int64_t end_ = -1;  // size of the data when the stream can tell it
};
