#include "signing/dsig_table.h"

#include <algorithm>

namespace vx {

// ------------------------------------------------------------------- DSIG

void DSIG_TABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  if (auto* s = dynamic_cast<const DSIG_TABLE*>(&source)) {
    version = s->version;
    flags = s->flags;
    signatures = s->signatures;
  }
}

uint32_t DSIG_TABLE::ComputeLength() {
  uint64_t n = 8;
  for (const SignatureRecord& s : signatures) n += 20 + s.bytes.size();
  length = uint32_t((n + 3) / 4 * 4);
  return length;
}

std::vector<uint8_t> DSIG_TABLE::Bytes() const {
  SfntWriter w;
  w.U32(version);
  w.U16(uint16_t(signatures.size()));
  w.U16(flags);
  uint32_t at = 8 + 12 * uint32_t(signatures.size());
  for (const SignatureRecord& s : signatures) {
    uint32_t block = uint32_t(s.bytes.size()) + 8;
    w.U32(s.format);
    w.U32(block);
    w.U32(at);
    at += block;
  }
  for (const SignatureRecord& s : signatures) {
    w.U16(s.reserved1);
    w.U16(s.reserved2);
    w.U32(uint32_t(s.bytes.size()));
    w.Bytes(s.bytes.data(), s.bytes.size());
  }
  return w.bytes;
}

int DSIG_TABLE::Write() {
  if (!File()) {
    error = tteInvalid;
    return 0;
  }
  if (!BeginWrite()) return 0;
  ComputeLength();
  SfntWriter w;
  w.bytes = Bytes();
  w.PadTo4();
  return WriteBuffer(w);
}

int DSIG_TABLE::Read() {
  if (!File()) {
    error = tteInvalid;
    return 0;
  }
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  signatures.clear();
  SfntReader r(b);
  version = r.U32();
  uint16_t count = r.U16();
  flags = r.U16();
  if (r.Failed() || !r.Has(uint64_t(count) * 12)) {
    error = tteShort;
    return 0;
  }
  signatures.resize(count);
  for (SignatureRecord& s : signatures) {
    s.format = r.U32();
    const uint32_t blockLength = r.U32();
    const uint32_t offset = r.U32();
    // A block may stand anywhere in the table, in any order and with gaps
    // between blocks: it is found by its offset from the table's start.
    SfntReader block = r.Sub(offset, blockLength);
    s.reserved1 = block.U16();
    s.reserved2 = block.U16();
    const uint32_t n = block.U32();
    if (r.Failed() || block.Failed() || !block.Has(n)) {
      error = tteShort;
      return 0;
    }
    s.bytes.resize(n);
    block.Bytes(s.bytes.data(), n);
  }
  loaded = true;
  return 1;
}

// ------------------------------------------------------------------- head

int CopiedHeadTABLE::Read() {
  if (!TTF_TABLE::Read()) return 0;
  if (data.size() < 54) {
    error = tteShort;
    return 0;
  }
  checkSumAdjustment = GetU32BE(data.data() + 8);
  return 1;
}

int CopiedHeadTABLE::Write() {
  if (data.size() >= 12) std::fill(data.begin() + 8, data.begin() + 12, uint8_t(0));
  return TTF_TABLE::Write();
}

// ------------------------------------------------------------------- font

TTF_TABLE* MY_TT_FONT::CreateTable(uint32_t tag, uint32_t len, uint32_t sum, uint32_t off) {
  if (tag == FourCC("DSIG")) return new DSIG_TABLE(this, len, sum, off);
  if (tag == FourCC("head")) return new CopiedHeadTABLE(this, len, sum, off);
  return new TTF_TABLE(tag, this, len, sum, off);
}

int MY_TT_FONT::ReadAllTables(TTF_FILE* file) {
  if (!Load(file, 0)) {
    if (!error) error = tteShort;
    return 0;
  }
  // The directory's entries become byte copies; each keeps its position,
  // so the tag slots stay valid.
  for (TTObject*& child : children) {
    auto* t = static_cast<TTF_TABLE*>(child);
    TTF_TABLE* copy = CreateTable(t->tag, t->sourceLength, t->directoryChecksum, t->sourceOffset);
    copy->loaded = false;
    delete t;
    child = copy;
  }
  for (int32_t i = 0; i < ChildCount(); ++i) {
    auto* t = static_cast<TTF_TABLE*>(Child(i));
    if (t->tag == FourCC("DSIG")) continue;  // an old signature is never needed
    if (!t->ReadFrom(file) || t->error) {
      error = t->error ? t->error : uint8_t(tteShort);
      return 0;
    }
  }
  return 1;
}

int32_t MY_TT_FONT::FindTable(uint32_t tag) const {
  for (int32_t i = 0; i < ChildCount(); ++i)
    if (static_cast<TTF_TABLE*>(Child(i))->tag == tag) return i;
  return -1;
}

void MY_TT_FONT::RemoveTableAt(int32_t index) {
  if (index < 0 || index >= ChildCount()) return;
  RemoveChild(index);
  const int32_t position = index + 1;  // slots hold 1-based positions
  for (auto& s : slots) {
    if (s == position)
      s = 0;
    else if (s > position)
      --s;
  }
  otherTables.erase(std::remove(otherTables.begin(), otherTables.end(), index), otherTables.end());
  for (auto& o : otherTables)
    if (o > index) --o;
}

void MY_TT_FONT::ReplaceTableAt(int32_t index, TTF_TABLE* table) {
  RemoveChild(index);
  InsertChild(table, index);
}

}  // namespace vx
