// The sfnt object tree: every structure of a TrueType or OpenType file that
// is read or written (the file, its tables, records inside tables) is a
// TTObject with owned children, a state byte and an error byte. Streamed
// objects read from and write to a TTF_FILE; all file data is big-endian.
// Nothing here throws: operations return non-zero on success and leave the
// reason of a failure in `error`.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/error_texts.h"
#include "formats/sfnt/sfnt_bytes.h"
#include "formats/sfnt/ttf_file.h"
#include "platform/mac_types.h"

namespace vx {

class TTF;

enum TTState : uint8_t { ttsEmpty = 0, ttsDefault = 1, ttsRead = 2, ttsChanged = 3 };
enum TTError : uint8_t { VX_SFNT_ERRORS(VX_ERROR_ENUMERATOR) };

class TTObject {
 public:
  TTObject() = default;
  TTObject(const TTObject&) = delete;
  TTObject& operator=(const TTObject&) = delete;
  virtual ~TTObject();

  virtual void DeleteChildren();
  virtual const char* TypeName() const { return "type_TTObject"; }
  virtual TTObject* Clone() const;
  // Copies the source's state, error and (cloned) children; subclasses then
  // copy their own fields. The parent is kept.
  virtual void Assign(const TTObject& source);

  // Appends the child and returns the new child count (its 1-based position).
  int32_t AddChild(TTObject* child);
  int32_t InsertChild(TTObject* child, int32_t index);
  // Deletes child i and closes the gap.
  void RemoveChild(int32_t index);
  int32_t ChildCount() const { return int32_t(children.size()); }
  TTObject* Child(int32_t i) const { return i >= 0 && i < int32_t(children.size()) ? children[size_t(i)] : nullptr; }
  // The font file this object belongs to, walking up the parents.
  TTF* File() const;

  uint8_t state = ttsEmpty;
  uint8_t error = tteNone;
  TTObject* parent = nullptr;
  std::vector<TTObject*> children;
};

class TTStreamed : public TTObject {
 public:
  const char* TypeName() const override { return "type_TTStreamed"; }
  void Assign(const TTObject& source) override;

  int Read(TTF_FILE* file) { return ReadFrom(file); }
  int ReadFrom(TTF_FILE* file) {
    inputFile = file;
    return Read();
  }
  virtual int Read() = 0;
  int Write(TTF_FILE* file) { return WriteTo(file); }
  int WriteTo(TTF_FILE* file) {
    outputFile = file;
    return Write();
  }
  virtual int Write() = 0;
  virtual int Reset();

  // count values of width bytes, big-endian in the file, native in memory.
  uint32_t ReadValues(void* destination, int width, uint32_t count);
  uint32_t WriteValues(const void* source, int width, uint32_t count);
  // Writes a buffer built by a table writer; 0 (error 2) without a file.
  int WriteBuffer(const SfntWriter& w) {
    return w.Size() == 0 || WriteValues(w.bytes.data(), 1, uint32_t(w.Size())) != 0;
  }

  // The input or output file, taken from the parent when not set; null
  // (error 2) when there is none or it is in error.
  TTF_FILE* ResolveInput();
  TTF_FILE* ResolveOutput();

  TTF_FILE* inputFile = nullptr;
  TTF_FILE* outputFile = nullptr;
};

// The sum of the big-endian 32-bit words of n bytes, the last one padded
// with zeros: the checksum of a table or of a whole font.
uint32_t SfntChecksum(const uint8_t* bytes, size_t n);

// A failure found in a record that is decoded apart from its table (a
// glyph record, a cmap subtable, a bitmap index subtable): its error code,
// where it was found (`at`, in bytes from the start of the bytes the
// decoder was given) and why. The table reports it through SetFailure.
struct TTFault {
  uint8_t code = tteNone;
  uint64_t at = 0;
  std::string reason;
  // Records the failure and returns false, for a decoder's `return`.
  bool Set(uint8_t failCode, uint64_t where, std::string why) {
    code = failCode;
    at = where;
    reason = std::move(why);
    return false;
  }
};

// The reason for records that do not fit in what is left of a table:
// "37 segments need 312 bytes, 120 remain".
std::string RecordsPastEnd(const std::string& records, uint64_t need, uint64_t remain);
// The reason for a read stopped by the table's end: "the table ends after
// 120 bytes, before the end of the header".
std::string TableEndsBefore(uint64_t tableSize, const std::string& what);
// The end of a reason for data placed outside the table: "starts at byte
// 5000, past the table's end (934 bytes)".
std::string StartsPastEnd(uint64_t at, uint64_t tableSize);

class TTF_TABLE : public TTStreamed {
 public:
  TTF_TABLE(uint32_t tag, TTObject* parent, uint32_t length, uint32_t checksum, uint32_t offset);
  const char* TypeName() const override { return "type_TTF_TABLE"; }
  TTObject* Clone() const override;
  void Assign(const TTObject& source) override;
  int Read() override;
  int Write() override;
  int Reset() override;

  bool BeginRead();
  bool BeginWrite();
  // BeginRead, then the table's source bytes into `bytes` (error 4 when the
  // file ends first).
  bool ReadTableBytes(std::vector<uint8_t>& bytes);
  // Takes the table's source bytes, already read from `file` by another
  // reader, as a read would leave them.
  void TakeReadBytes(TTF_FILE* file, std::vector<uint8_t>&& bytes);
  uint32_t ComputeChecksum(TTF_FILE* file);

  // Fails the table with an error code, saying what was wrong and where:
  // `at` counts bytes from the table's start. Returns 0.
  int SetFailure(uint8_t code, uint64_t at, std::string reason);
  // Fails the table (error 4) where a read of its bytes stopped: the
  // table ended inside `what` ("the header").
  int SetShortFailure(const SfntReader& r, const std::string& what);
  // What went wrong, with the table's tag and the offset in the file:
  // "the 'hhea' table at offset 1234: ..."; empty without an error. A
  // table that gave no reason has the text of its error code (or of
  // `code`, for a read that failed without setting one).
  std::string FailureText() const { return error ? FailureText(error) : std::string(); }
  std::string FailureText(uint8_t code) const;

  std::vector<uint8_t> data;
  uint32_t dataSize = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
  uint32_t checksum = 0;
  uint32_t sourceOffset = 0;
  uint32_t sourceLength = 0;
  uint32_t directoryChecksum = 0;
  uint32_t tag = 0;
  bool loaded = false;
  // Where in the file the failure of the last read was found and why
  // (empty when the reader gave no reason).
  uint32_t failureOffset = 0;
  std::string failureReason;
};

// Generates Clone() for a class whose Assign copies everything.
#define VX_TT_CLONE(Class)           \
  TTObject* Clone() const override { \
    auto* copy = new Class();        \
    copy->Assign(*this);             \
    copy->parent = parent;           \
    return copy;                     \
  }

// Table classes constructed from a directory entry share one constructor.
#define VX_TT_TABLE_CTORS(Class, Tag)                                                    \
  Class(TTObject* owner = nullptr, uint32_t len = 0, uint32_t sum = 0, uint32_t off = 0) \
      : TTF_TABLE(FourCC(Tag), owner, len, sum, off) {}                                  \
  const char* TypeName() const override { return "type_" #Class; }                       \
  VX_TT_CLONE(Class)

// The known-table list: 31 tags with their descriptions.
struct TTKnownTable {
  uint32_t tag;
  const char* description;
};
constexpr int kKnownTableCount = 31;
enum KnownTableIndex {
  kEBDT = 0,
  kEBLC,
  kEBSC,
  kGDEF,
  kGPOS,
  kGSUB,
  kLTSH,
  kOS2,
  kPCLT,
  kVDMX,
  kbdat,
  kbloc,
  kcmap,
  kcvt,
  kfpgm,
  kgasp,
  kglyf,
  khdmx,
  khead,
  kbhed,
  khhea,
  khmtx,
  kkern,
  kloca,
  kmaxp,
  kmort,
  kname,
  kpost,
  kprep,
  kvhea,
  kvmtx
};
int FindKnownTable(uint32_t tag);
const TTKnownTable* KnownTableAt(int index);

}  // namespace vx
