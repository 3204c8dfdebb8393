// One TrueType or OpenType font file in memory: the offset table, the table
// directory and one table object per directory entry (owned children).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/sfnt/tt_object.h"

namespace vx {

class TTGLYPH;

class TTF : public TTStreamed {
 public:
  // Option bit: glyph outlines stay on disk and are loaded when needed.
  static constexpr uint32_t kLoadGlyphsOnDemand = 4;

  explicit TTF(uint32_t options = 0);
  const char* TypeName() const override { return "type_TTF"; }
  TTObject* Clone() const override;
  void Assign(const TTObject& source) override;

  int Read() override;
  int Write() override;
  int Reset() override;
  // The bytes of one table that were read before the directory was (the
  // CFF import reads its table first): Read takes them for the table of
  // this tag, offset and length instead of reading it again.
  struct ReadBytes {
    uint32_t tag = 0;
    uint32_t offset = 0;
    std::vector<uint8_t> bytes;
  } given;

  // Reads the offset table and directory and creates the table objects
  // without their contents; mode 0 requires a maxp table, mode 1 'CID '.
  int Load(TTF_FILE* file, int mode);
  int Probe(int mode);
  int ReadInfoTables(TTF_FILE* file);
  int ReadNameTable(TTF_FILE* file);
  int ReadBitmapTables(TTF_FILE* file);
  // Reads child i (0-based) unless absent or already loaded.
  int ReadTable(int32_t i);
  int ReadTableByTag(int knownIndex);
  void RemoveTable(int knownIndex);
  // Whether the file carries the program's native document (its private
  // table), which ExtractEmbeddedDocument writes to `path`.
  bool HasEmbeddedDocument(TTF_FILE* file);
  bool ExtractEmbeddedDocument(TTF_FILE* file, const std::string& path);

  int32_t GetGlyphCount() const;
  TTGLYPH* GetGlyph(int32_t i) const;

  // The table in the slot of a known-table index, or null.
  TTF_TABLE* Table(int knownIndex) const;
  template <class T>
  T* Get(int knownIndex) const {
    return dynamic_cast<T*>(Table(knownIndex));
  }
  // A table in its slot whose state is not empty.
  bool HasContents(int knownIndex) const;
  // Adds a table and stores its position in the slot of its tag.
  int32_t AddTable(TTF_TABLE* table);

  std::function<int32_t(int32_t kind, intptr_t argument)> progress;
  uint32_t sfntStart = 0;
  uint32_t options = 0;
  uint32_t version = 0x00010000;
  uint16_t searchRange = 0, entrySelector = 0, rangeShift = 0;
  bool probed = false;
  // What the first failure of the last read was, and where: a damaged
  // directory or the FailureText of a table; empty when nothing failed.
  std::string failure;
  int32_t slots[kKnownTableCount] = {};
  std::vector<int32_t> otherTables;
};

// Order in which the writer lays out table data (lower first).
bool CompareTablesByDataOrder(const TTF_TABLE* a, const TTF_TABLE* b);
// Constructs the class of the known-table list for index (null for bhed).
TTF_TABLE* CreateKnownTable(int index, uint32_t tag, TTObject* owner, uint32_t length, uint32_t checksum,
                            uint32_t offset);

}  // namespace vx
