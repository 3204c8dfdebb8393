#include "formats/sfnt/ttf.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/sfnt/bitmap_tables.h"
#include "formats/sfnt/cmap_table.h"
#include "formats/sfnt/device_tables.h"
#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/header_tables.h"
#include "formats/sfnt/kern_table.h"
#include "formats/sfnt/name_table.h"
#include "formats/sfnt/os2_table.h"
#include "formats/sfnt/post_table.h"
#include "platform/safe_file.h"

namespace vx {

TTF_TABLE* CreateKnownTable(int index, uint32_t tag, TTObject* o, uint32_t l, uint32_t c, uint32_t off) {
  switch (index) {
    case kEBDT:
    case kbdat: {
      auto* t = new ebdtTABLE(o, l, c, off);
      t->tag = tag;
      return t;
    }
    case kEBLC:
    case kbloc: {
      auto* t = new eblcTABLE(o, l, c, off);
      t->tag = tag;
      return t;
    }
    case kEBSC:
      return new ebscTABLE(o, l, c, off);
    case kLTSH:
      return new ltshTABLE(o, l, c, off);
    case kOS2:
      return new OS2TABLE(o, l, c, off);
    case kPCLT:
      return new pcltTABLE(o, l, c, off);
    case kVDMX:
      return new vdmxTABLE(o, l, c, off);
    case kcmap:
      return new cmapTABLE(o, l, c, off);
    case kcvt:
      return new cvtTABLE(o, l, c, off);
    case kfpgm:
      return new fpgmTABLE(o, l, c, off);
    case kgasp:
      return new gaspTABLE(o, l, c, off);
    case kglyf:
      return new glyfTABLE(o, l, c, off);
    case khdmx:
      return new hdmxTABLE(o, l, c, off);
    case khead:
      return new headTABLE(o, l, c, off);
    case khhea:
      return new hheaTABLE(o, l, c, off);
    case khmtx:
      return new hmtxTABLE(o, l, c, off);
    case kkern:
      return new kernTABLE(o, l, c, off);
    case kloca:
      return new locaTABLE(o, l, c, off);
    case kmaxp:
      return new maxpTABLE(o, l, c, off);
    case kname:
      return new nameTABLE(o, l, c, off);
    case kpost:
      return new postTABLE(o, l, c, off);
    case kprep:
      return new prepTABLE(o, l, c, off);
    case kvhea:
      return new vheaTABLE(o, l, c, off);
    case kvmtx:
      return new vmtxTABLE(o, l, c, off);
    case kbhed:
      return nullptr;
    default:
      return new TTF_TABLE(tag, o, l, c, off);
  }
}

namespace {

const char* const kDataOrder[33] = {"head", "hhea", "maxp", "OS/2", "hmtx", "LTSH", "VDMX", "hdmx", "cmap",
                                    "fpgm", "prep", "cvt ", "glyf", "loca", "kern", "name", "post", "gasp",
                                    "PCLT", "DSIG", "vhea", "vmtx", "EBDT", "EBLC", "bdat", "bloc", "EBSC",
                                    "GDEF", "GPOS", "GSUB", "mort", "JSTF", "BASE"};

int DataRank(uint32_t tag) {
  for (int i = 0; i < 33; ++i)
    if (GetU32BE(reinterpret_cast<const uint8_t*>(kDataOrder[i])) == tag) return i;
  return 33;
}

int SlotOf(int known) {
  if (known == kbdat) return kEBDT;
  if (known == kbloc) return kEBLC;
  return known;
}

}  // namespace

bool CompareTablesByDataOrder(const TTF_TABLE* a, const TTF_TABLE* b) { return DataRank(a->tag) < DataRank(b->tag); }

TTF::TTF(uint32_t opts) : options(opts) { TTF::Reset(); }

TTObject* TTF::Clone() const {
  auto* copy = new TTF(options);
  copy->Assign(*this);
  copy->parent = parent;
  return copy;
}

void TTF::Assign(const TTObject& source) {
  TTStreamed::Assign(source);
  if (auto* s = dynamic_cast<const TTF*>(&source)) {
    progress = s->progress;
    sfntStart = s->sfntStart;
    options = s->options;
    version = s->version;
    searchRange = s->searchRange, entrySelector = s->entrySelector, rangeShift = s->rangeShift;
    probed = s->probed;
    failure = s->failure;
    std::copy(std::begin(s->slots), std::end(s->slots), std::begin(slots));
    otherTables = s->otherTables;
  }
}

int TTF::Reset() {
  DeleteChildren();
  error = tteNone;
  state = ttsDefault;
  sfntStart = 0;
  otherTables.clear();
  progress = nullptr;
  version = 0x00010000;
  std::fill(std::begin(slots), std::end(slots), 0);
  probed = false;
  failure.clear();
  for (int idx : {khead, kmaxp, kOS2, kname, kglyf, kpost, kloca, kcmap, khhea, khmtx}) {
    TTF_TABLE* t = CreateKnownTable(idx, KnownTableAt(idx)->tag, this, 0, 0, 0);
    AddTable(t);
    t->Reset();
  }
  return 1;
}

TTF_TABLE* TTF::Table(int knownIndex) const {
  if (knownIndex < 0 || knownIndex >= kKnownTableCount) return nullptr;
  int32_t slot = slots[SlotOf(knownIndex)];
  return slot > 0 ? static_cast<TTF_TABLE*>(Child(slot - 1)) : nullptr;
}

bool TTF::HasContents(int knownIndex) const {
  TTF_TABLE* t = Table(knownIndex);
  return t && t->state != ttsEmpty;
}

int32_t TTF::AddTable(TTF_TABLE* table) {
  int32_t pos = AddChild(table);
  int known = FindKnownTable(table->tag);
  if (known >= 0 && known != kmort && known != kGDEF && known != kGPOS && known != kGSUB)
    slots[SlotOf(known)] = pos;
  else
    otherTables.push_back(pos - 1);
  return pos;
}

int32_t TTF::GetGlyphCount() const {
  auto* glyf = Get<glyfTABLE>(kglyf);
  return glyf ? glyf->ChildCount() : 0;
}

TTGLYPH* TTF::GetGlyph(int32_t i) const {
  auto* glyf = Get<glyfTABLE>(kglyf);
  return glyf ? glyf->Glyph(i) : nullptr;
}

int TTF::Probe(int mode) {
  error = tteNone;
  if (probed) return 1;
  probed = true;
  failure.clear();
  TTF_FILE* f = ResolveInput();
  if (!f) return 0;
  auto fail = [&](uint64_t at, const std::string& why) {
    error = tteShort;
    failure = "the table directory at offset " + std::to_string(at) + ": " + why;
    return 0;
  };
  uint8_t hdr[12];
  f->Seek(int32_t(sfntStart), 0);
  if (f->Read(hdr, 6) != 6) return fail(sfntStart, "the file ends inside the directory's header");
  uint16_t n = GetU16BE(hdr + 4);
  if (n == 0 || n > 1024)
    return fail(uint64_t(sfntStart) + 4, "a count of " + std::to_string(n) + " tables (1 to 1024 can be read)");
  if (f->Read(hdr + 6, 6) != 6) return fail(sfntStart, "the file ends inside the directory's header");
  for (uint16_t i = 0; i < n; ++i) {
    uint8_t rec[16];
    if (f->Read(rec, 16) != 16)
      return fail(uint64_t(sfntStart) + 12 + 16u * i,
                  "the file ends inside entry " + std::to_string(i + 1) + " of " + std::to_string(n));
    uint32_t tag = GetU32BE(rec);
    int known = FindKnownTable(tag);
    if (mode == 0 && known == kmaxp) return 1;
    if (mode == 1 && known < 0 && tag == FourCC("CID ")) return 1;
  }
  return fail(sfntStart, mode == 1 ? "there is no 'CID ' table" : "there is no 'maxp' table");
}

int TTF::Load(TTF_FILE* file, int mode) {
  inputFile = file;
  if (state == ttsRead) return 1;
  if (!Probe(mode)) return 0;
  state = ttsRead;
  DeleteChildren();
  std::fill(std::begin(slots), std::end(slots), 0);
  otherTables.clear();
  TTF_FILE* f = ResolveInput();
  if (!f) return 0;
  f->Seek(int32_t(sfntStart), 0);
  uint8_t hdr[12];
  if (f->Read(hdr, 12) != 12) {
    error = tteShort;
    failure = "the table directory at offset " + std::to_string(sfntStart) + ": the file ends inside its header";
    return 0;
  }
  version = GetU32BE(hdr);
  uint16_t n = GetU16BE(hdr + 4);
  searchRange = GetU16BE(hdr + 6);
  entrySelector = GetU16BE(hdr + 8);
  rangeShift = GetU16BE(hdr + 10);
  for (uint16_t i = 0; i < n; ++i) {
    uint8_t rec[16];
    if (f->Read(rec, 16) != 16) {
      error = tteShort;
      failure = "the table directory at offset " + std::to_string(uint64_t(sfntStart) + 12 + 16u * i) +
                ": the file ends inside entry " + std::to_string(i + 1) + " of " + std::to_string(n);
      return 0;
    }
    uint32_t tag = GetU32BE(rec);
    uint32_t sum = GetU32BE(rec + 4), off = GetU32BE(rec + 8), len = GetU32BE(rec + 12);
    int known = FindKnownTable(tag);
    if (known == kbhed) continue;
    if (known < 0 || known == kGDEF || known == kGPOS || known == kGSUB || known == kmort) {
      if ((tag >> 24) == ';') continue;
      AddTable(new TTF_TABLE(tag, this, len, sum, off));
    } else {
      AddTable(CreateKnownTable(known, tag, this, len, sum, off));
    }
  }
  return 1;
}

int TTF::ReadTable(int32_t i) {
  auto* t = dynamic_cast<TTF_TABLE*>(Child(i));
  if (!t || t->loaded) return 1;
  const int ok = t->ReadFrom(ResolveInput());
  if (!ok || t->error) {
    error = t->error ? t->error : uint8_t(tteShort);
    // The first failure of a read is the one that is told.
    if (failure.empty()) failure = t->FailureText(error);
    return 0;
  }
  t->loaded = true;
  return 1;
}

int TTF::ReadTableByTag(int knownIndex) {
  if (knownIndex < 0 || knownIndex >= kKnownTableCount) return 1;
  // bdat and bloc share the EBDT and EBLC slots.
  TTF_TABLE* t = Table(knownIndex);
  if (!t || (knownIndex != SlotOf(knownIndex) && t->tag != KnownTableAt(knownIndex)->tag)) return 1;
  return ReadTable(slots[SlotOf(knownIndex)] - 1);
}

int TTF::Read() {
  if (state != ttsRead) failure.clear();
  if (!Load(inputFile, 0)) return 0;
  if (!given.bytes.empty()) {
    for (TTObject* c : children)
      if (auto* t = dynamic_cast<TTF_TABLE*>(c); t && !t->loaded && t->tag == given.tag &&
                                                 t->sourceOffset == given.offset &&
                                                 t->sourceLength == given.bytes.size()) {
        t->TakeReadBytes(ResolveInput(), std::move(given.bytes));
        break;
      }
    std::vector<uint8_t>().swap(given.bytes);
  }
  uint8_t firstError = tteNone;
  for (int idx : {khead, kbhed, kmaxp, kloca, kglyf, kcmap, khhea, khmtx, kname, kpost, kOS2,  kcvt,  kEBLC, kEBDT,
                  kEBSC, kfpgm, kgasp, khdmx, kkern, kLTSH, kprep, kPCLT, kVDMX, kvhea, kvmtx, kbloc, kbdat}) {
    if (!ReadTableByTag(idx) && !firstError) firstError = error;
  }
  for (int32_t i = 0; i < ChildCount(); ++i)
    if (!ReadTable(i) && !firstError) firstError = error;
  error = firstError;
  return firstError == tteNone;
}

int TTF::ReadInfoTables(TTF_FILE* file) {
  if (!Load(file, 0)) return 0;
  for (int idx : {khead, kbhed, kmaxp, kname, kOS2}) {
    TTF_TABLE* t = Table(idx);
    if (t && t->state != ttsRead && !ReadTableByTag(idx)) return 0;
  }
  return 1;
}

int TTF::ReadNameTable(TTF_FILE* file) {
  if (!Load(file, 0)) return 0;
  TTF_TABLE* t = Table(kname);
  return !t || t->state == ttsRead || ReadTableByTag(kname);
}

int TTF::ReadBitmapTables(TTF_FILE* file) {
  if (!Load(file, 0)) return 0;
  for (int idx : {khead, kmaxp, kcmap, kEBLC, kEBDT, kEBSC, kbloc, kbdat}) {
    TTF_TABLE* t = Table(idx);
    if (t && t->state != ttsRead && !ReadTableByTag(idx)) return 0;
  }
  return 1;
}

void TTF::RemoveTable(int knownIndex) {
  if (knownIndex < 0 || knownIndex >= kKnownTableCount) return;
  int32_t p = slots[SlotOf(knownIndex)];
  if (p == 0) return;
  RemoveChild(p - 1);
  slots[SlotOf(knownIndex)] = 0;
  for (auto& s : slots)
    if (s > p - 1) --s;
  for (auto it = otherTables.begin(); it != otherTables.end(); ++it)
    if (*it > p - 1) --*it;
}

int TTF::Write() {
  TTF_FILE* out = ResolveOutput();
  if (!out) return 0;
  error = tteNone;
  // Bitmap data needs its location table, which the EBDT writer rebuilds.
  if (HasContents(kEBDT) && !Table(kEBLC)) {
    auto* eblc = new eblcTABLE(this, 0, 0, 0);
    AddTable(eblc);
    eblc->Reset();
  }
  std::vector<TTF_TABLE*> tables;
  for (TTObject* c : children)
    if (auto* t = dynamic_cast<TTF_TABLE*>(c)) tables.push_back(t);
  uint16_t n = uint16_t(tables.size());
  uint32_t power = 1;
  uint16_t es = 0;
  while (power * 2 <= n) power *= 2, ++es;
  uint16_t sr = uint16_t(16 * power);
  searchRange = sr;
  entrySelector = es;
  rangeShift = uint16_t(n * 16 - sr);
  auto byTag = tables;
  std::stable_sort(byTag.begin(), byTag.end(), [](const TTF_TABLE* a, const TTF_TABLE* b) {
    uint8_t x[4], y[4];
    PutU32BE(x, a->tag);
    PutU32BE(y, b->tag);
    return std::memcmp(x, y, 4) < 0;
  });
  auto byData = tables;
  std::stable_sort(byData.begin(), byData.end(), CompareTablesByDataOrder);
  SfntWriter dir;
  dir.U32(version);
  dir.U16(n);
  dir.U16(searchRange);
  dir.U16(entrySelector);
  dir.U16(rangeShift);
  int32_t dirStart = out->Tell();
  auto writeDirectory = [&]() {
    SfntWriter d = dir;
    for (TTF_TABLE* t : byTag) d.U32(t->tag), d.U32(t->checksum), d.U32(t->offset), d.U32(t->length);
    return WriteValues(d.bytes.data(), 1, uint32_t(d.Size())) == d.Size();
  };
  if (!writeDirectory()) return 0;
  static const uint8_t kZeros[4] = {0, 0, 0, 0};
  for (TTF_TABLE* t : byData) {
    t->offset = uint32_t(out->Tell());
    t->error = tteNone;
    t->WriteTo(out);
    if (t->error) {
      error = t->error;
      return 0;
    }
    t->length = uint32_t(out->Tell()) - t->offset;
    uint32_t pad = (4 - out->Tell() % 4) % 4;
    if (pad && WriteValues(kZeros, 1, pad) != pad) return 0;
  }
  int32_t end = out->Tell();
  // head and maxp hold values that later tables set while being written.
  for (int idx : {khead, kmaxp}) {
    TTF_TABLE* t = Table(idx);
    if (!t) continue;
    out->Seek(int32_t(t->offset), 0);
    t->WriteTo(out);
    if (t->error) {
      error = t->error;
      return 0;
    }
  }
  out->Seek(dirStart, 0);
  if (progress) {
    int32_t range[2] = {0, 31};
    progress(2, reinterpret_cast<intptr_t>(range));
  }
  SfntWriter d = dir;
  for (size_t i = 0; i < byTag.size(); ++i) {
    TTF_TABLE* t = byTag[i];
    t->ComputeChecksum(out);
    d.U32(t->tag), d.U32(t->checksum), d.U32(t->offset), d.U32(t->length);
    if (progress && progress(1, intptr_t(i)) != 0) {
      error = tteCancelled;
      return 0;
    }
  }
  out->Seek(dirStart, 0);
  if (WriteValues(d.bytes.data(), 1, uint32_t(d.Size())) != d.Size()) return 0;
  if (auto* head = Get<headTABLE>(khead)) {
    head->outputFile = out;
    if (!head->AdjustFileChecksum()) {
      error = head->error;
      return 0;
    }
  }
  out->Seek(end, 0);
  return 1;
}

bool TTF::HasEmbeddedDocument(TTF_FILE* file) {
  if (!Load(file, 0)) return false;
  for (TTObject* c : children)
    if (auto* t = dynamic_cast<TTF_TABLE*>(c); t && t->tag == FourCC("VXKZ")) return true;
  return false;
}

bool TTF::ExtractEmbeddedDocument(TTF_FILE* file, const std::string& path) {
  if (!Load(file, 0)) return false;
  for (TTObject* c : children) {
    auto* t = dynamic_cast<TTF_TABLE*>(c);
    if (!t || t->tag != FourCC("VXKZ")) continue;
    // Written beside the target and renamed over it, so that an existing
    // file is replaced whole or not at all.
    SafeFile dest(path);
    if (!dest.IsOpen()) continue;
    uint32_t chunk = std::max<uint32_t>(std::min<uint32_t>(t->sourceLength, 4096), 1);
    std::vector<uint8_t> buf(chunk);
    file->Seek(int32_t(t->sourceOffset), 0);
    bool ok = true;
    for (uint32_t done = 0; ok && done < t->sourceLength;) {
      int32_t want = int32_t(std::min(chunk, t->sourceLength - done));
      int32_t got = file->Read(buf.data(), want);
      ok = got > 0 && dest.Write(buf.data(), size_t(got));
      done += uint32_t(std::max(got, 0));
    }
    if (!ok || !dest.Commit()) return false;
    return true;
  }
  return false;
}

}  // namespace vx
