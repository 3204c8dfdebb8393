// The digital-signature table ('DSIG') and the font object that signing
// reads and writes: every table is copied byte for byte, the head table
// but for its checksum adjustment, and a DSIG entry becomes a DSIG_TABLE.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/ttf.h"

namespace vx {

struct SignatureRecord {
  uint32_t format = 1;  // 1: PKCS #7 over the whole font
  uint16_t reserved1 = 0;
  uint16_t reserved2 = 0;
  std::vector<uint8_t> bytes;  // the DER of a PKCS #7 ContentInfo
};

class DSIG_TABLE : public TTF_TABLE {
 public:
  DSIG_TABLE(TTObject* owner = nullptr, uint32_t len = 0, uint32_t sum = 0, uint32_t off = 0)
      : TTF_TABLE(FourCC("DSIG"), owner, len, sum, off) {
    state = ttsDefault;
  }
  const char* TypeName() const override { return "type_DSIG_TABLE"; }
  VX_TT_CLONE(DSIG_TABLE)
  void Assign(const TTObject& source) override;
  // Takes each signature block at its record's offset; a block (or the
  // signature inside it) that reaches past the table fails with tteShort.
  int Read() override;
  int Write() override;
  // 8 + 20 per signature + the signatures' bytes, rounded up to 4.
  uint32_t ComputeLength();
  // The table's bytes without the padding.
  std::vector<uint8_t> Bytes() const;

  uint32_t version = 1;
  uint16_t flags = 1;
  std::vector<SignatureRecord> signatures;
};

// A head table copied as it stands; its checksum adjustment is written as
// zero and then set by the file writer over the finished file.
class CopiedHeadTABLE : public headTABLE {
 public:
  using headTABLE::headTABLE;
  const char* TypeName() const override { return "type_CopiedHeadTABLE"; }
  int Read() override;
  int Write() override;
};

class MY_TT_FONT : public TTF {
 public:
  MY_TT_FONT() = default;
  // The table object for a directory entry.
  virtual TTF_TABLE* CreateTable(uint32_t tag, uint32_t length, uint32_t checksum, uint32_t offset);
  // Reads the directory and every table's bytes; 0 (error set) when the
  // font's structure is broken.
  int ReadAllTables(TTF_FILE* file);
  // The position of the table with this tag, or -1.
  int32_t FindTable(uint32_t tag) const;
  // Deletes the table at a position and keeps the tag slots in step.
  void RemoveTableAt(int32_t index);
  // Puts `table` (of the same tag) in the place of the one at a position,
  // which it deletes: the tables keep their order.
  void ReplaceTableAt(int32_t index, TTF_TABLE* table);
};

}  // namespace vx
