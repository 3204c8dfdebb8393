// A light container for an existing sfnt file that is read, patched and
// written again: the table directory, each table kept as a reference into
// the source file or as a block of bytes, only 'head' parsed; the writer
// lays the tables out in a fixed order with checksums and the file's
// checksum adjustment. Failures throw OT_EXCEPTION with a negative code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/sfnt/ttf_file.h"
#include "opentype/ot_exception.h"
#include "opentype/ot_object.h"

class OT_DATA;

namespace vx {

// Codes of this container (OT_EXCEPTION).
enum : int32_t {
  OT_ERR_DIRECTORY = -2,   // table count outside 1..256, a table the factory refused, offset or length past the file
  OT_ERR_NO_INPUT = -3,    // no input file, or one of length 0
  OT_ERR_NO_OWNER = -4,    // a table without its font (and, for bytes, without an output file)
  OT_ERR_NOT_BACKED = -6,  // a table without data of its own and not in the source file
  OT_ERR_NO_OUTPUT = -7,
};

class OTF_FONT;

class OTF_TABLE : public OT_TAGOBJECT {
 public:
  enum State : int32_t { kHeld = 3, kInSource = 4 };

  OTF_TABLE(OT_TAG tag, OTF_FONT* owner) : OT_TAGOBJECT(tag), owner(owner) {}
  ~OTF_TABLE() override = default;

  virtual void Read(TTF_FILE* input);
  // Writes the table's bytes at the output's position and sets checksum.
  virtual void Write(TTF_FILE* output);
  virtual void SetDefaults() {}

  // The bytes of a memory file, padded to four bytes, checksummed and
  // written (to the given output or the owner's).
  void WriteFromMemory(TTF_FILE_RAM& memory, TTF_FILE* output);
  TTF_FILE* Output(TTF_FILE* given) const;

  uint32_t offset = 0;
  uint32_t length = 0;
  uint32_t checksum = 0;
  int32_t state = kInSource;
  OTF_FONT* owner = nullptr;
};

class OTF_BINARY_TABLE : public OTF_TABLE {
 public:
  OTF_BINARY_TABLE(OT_TAG tag, const uint8_t* bytes, uint32_t size, bool owns);
  ~OTF_BINARY_TABLE() override;
  void Write(TTF_FILE* output) override;

  uint8_t* data = nullptr;
  bool ownsData = false;
};

class TABLE_HEAD : public OTF_TABLE {
 public:
  using OTF_TABLE::OTF_TABLE;
  void Read(TTF_FILE* input) override;
  void Write(TTF_FILE* output) override;
  void SetDefaults() override { length = 54; }

  uint32_t version = 0x00010000, fontRevision = 0, checkSumAdjustment = 0, magicNumber = 0x5F0F3CF5;
  uint16_t flags = 0, unitsPerEm = 1000;
  uint64_t created = 0, modified = 0;
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  uint16_t macStyle = 0, lowestRecPPEM = 0;
  int16_t fontDirectionHint = 2, indexToLocFormat = 0, glyphDataFormat = 0;
};

class OTF_FONT : public OT_OBJECT {
 public:
  OTF_FONT() = default;
  ~OTF_FONT() override;
  OTF_FONT(const OTF_FONT&) = delete;
  OTF_FONT& operator=(const OTF_FONT&) = delete;

  // The table factory: 'head' is parsed, every other tag kept as it is.
  virtual std::unique_ptr<OTF_TABLE> CreateTable(OT_TAG tag);

  // Reads the directory (and 'head'); the number of tables.
  int32_t Read();
  // Writes the whole file: directory in tag order, data in the fixed order.
  int32_t Write(int forceOTTO);

  int32_t FindTable(OT_TAG tag) const;
  OTF_TABLE* GetTable(OT_TAG tag) const;

  TTF_FILE* input = nullptr;
  TTF_FILE* output = nullptr;
  uint32_t startOffset = 0;
  uint32_t headAdjustment = 0;  // position of head's checkSumAdjustment in the output
  std::vector<std::unique_ptr<OTF_TABLE>> tables;
  // Why the last Read threw: what in the directory (or its 'head' table)
  // was wrong and where.
  std::string failure;
};

// The reader the sfnt import uses: the directory of the font file and the
// raw bytes of a table by tag, with the layout holder of the import.
class OTF_READER : public OTF_FONT {
 public:
  // The table's bytes; false when there is no such table or it cannot be
  // read whole.
  bool TableBytes(OT_TAG tag, std::vector<uint8_t>& bytes) const;
  const OTF_TABLE* Table(OT_TAG tag) const { return GetTable(tag); }

  OT_DATA* layout = nullptr;  // borrowed
};

// A new 16-byte empty GSUB or GPOS table (owned by the caller).
std::unique_ptr<uint8_t[]> EmptyLayoutTable(uint32_t& size);

}  // namespace vx
