// The copied-glyph container: packing glyphs of a source font into a block
// whose references are names and places, and reading such a block back for
// a target font.
#include "model/font/glyph_transfer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/pack_stream.h"
#include "model/font/font.h"
#include "model/glyph/glyph_stream.h"

namespace {

// Names, notes and dictionary texts are kept up to this many bytes.
constexpr int32_t kTextKeep = 2047;
// The most Unicode values a glyph holds.
constexpr int kMostUnicodes = 64;
// The most master layers a glyph has.
constexpr int kMostLayers = 16;
// The first buffer of the packing stream is never smaller.
constexpr int32_t kFirstBuffer = 65535;
// The smallest glyph record: a position, a body (4 header bytes, a name
// tag, a node part and the end tag) and the single bytes and numbers of
// parts 3 to 15.
constexpr int32_t kSmallestRecord = 24;

// The header the readers look at: the first bytes of a block; a number
// that starts within them is read whole.
constexpr int32_t kHeaderBytes = 16;

// One integer carries both kinds of reference: 100002 means place 2 of the packed selection, while
// 99999 and below is an entry of the name table.
bool IsBlockReference(int32_t r) { return r >= GLYPHTRANSFER::kBlockReference; }

// A copy of a heap string, or null for null.
char* CopyName(const char* text) {
  // A null text gives an allocated empty string, so the entries of `names` can go straight to
  // strcmp and strlen. The copy comes from new[] and FreeNames releases it with delete[].
  const size_t n = text ? std::strlen(text) : 0;
  char* out = new char[n + 1];
  if (n) std::memcpy(out, text, n);
  out[n] = 0;
  return out;
}

// Kerning partners and their values are parallel lists, so both lose place k together. The value
// list may be shorter than the partner list, hence its own bounds check.
void RemovePair(GLYPH* g, int k) {
  g->kernRight.RemoveAt(k);
  if (g->kernValues && k < g->kernValues->count) g->kernValues->RemoveAt(k);
}

// Reads a length-prefixed block of bytes of at most the bytes left into a
// malloc'd copy; false for a length that does not fit.
bool ReadByteBlock(PACKSTREAM& s, uint8_t*& out, int32_t& length) {
  int32_t n;
  if (!kzd::Count(s, n, 1)) return false;
  out = nullptr;
  length = 0;
  if (n > 0) {
    // The block must come from malloc because ReadGlyph hands it to the glyph's customData and
    // sketch fields, whose old contents it releases with std::free.
    out = static_cast<uint8_t*>(std::malloc(size_t(n)));
    if (!out) return false;
    std::memcpy(out, s.start + s.position, size_t(n));
    s.position += n;
    length = n;
  }
  return true;
}

void WriteByteBlock(PACKSTREAM& s, const uint8_t* bytes, int32_t length) {
  // Null bytes and a length of zero or less both go out as the single number 0, which
  // ReadByteBlock turns back into a null pointer and length 0.
  if (bytes && length > 0) {
    s.WriteNumber(length);
    s.WriteBytes(bytes, length);
  } else {
    s.WriteNumber(0);
  }
}

// A stream over the caller's block, which it never owns.
struct BLOCKREADER {
  PACKSTREAM stream;
  BLOCKREADER(const void* block, int size) { stream.Attach(const_cast<void*>(block), size); }
  // Detaching here covers the early returns of the readers as well, and it happens before the
  // stream member itself is destroyed.
  ~BLOCKREADER() { stream.Detach(); }
};

// Checks the two counts that OTGLYPHDATA::ReadLayerPositions reads (anchors
// and stored layers) against the bytes left, without moving.
bool LayerPositionsFit(PACKSTREAM& s) {
  const int64_t at = s.position;
  int32_t anchors, layers;
  // Three anchors on two layers need at least 3 * 2 * 2 = 12 more bytes. The product is taken in
  // 64 bits, where even two counts of 2,147,483,647 do not overflow.
  const bool ok = kzd::Number(s, anchors) && kzd::Number(s, layers) && anchors >= 0 && layers >= 0 &&
                  int64_t(anchors) * layers * 2 <= s.Remaining();
  // The position goes back whether or not the check passed, since ReadLayerPositions reads the two
  // counts again itself.
  s.position = at;
  return ok;
}

// Checks the count that OTGLYPHDATA::ReadAnchorExtras reads.
bool AnchorExtrasFit(PACKSTREAM& s) {
  const int64_t at = s.position;
  int32_t n;
  const bool ok = kzd::Count(s, n, 2);
  s.position = at;
  return ok;
}

}  // namespace

GLYPHTRANSFER::GLYPHTRANSFER() : glyphs(1), positions(1), names(1), recordToList(1), listToTarget(1), secondPass(1) {
  // A default of -1 means "no place". FinishSecondPass treats a negative entry of `listToTarget`
  // as a glyph the target does not have.
  listToTarget.defaultItem = -1;
  recordToList.defaultItem = -1;
}

GLYPHTRANSFER::~GLYPHTRANSFER() {
  // `ownsGlyphs` governs the glyph objects alone; the name copies belong to the container in
  // either case.
  if (ownsGlyphs)
    for (int i = 0; i < glyphs.count; ++i) delete glyphs.data[i];
  FreeNames();
}

void GLYPHTRANSFER::FreeNames() {
  for (int i = 0; i < names.count; ++i) delete[] names.data[i];
  names.count = 0;
}

void GLYPHTRANSFER::DeleteGlyphs() {
  for (int i = 0; i < glyphs.count; ++i) delete glyphs.data[i];
  glyphs.count = 0;
}

void GLYPHTRANSFER::AddGlyph(const GLYPH* glyph, int position) {
  if (!glyph) return;
  // Copy the real outline: swap a shown mask away around the copy.
  GLYPH* source = const_cast<GLYPH*>(glyph);
  const bool swapped = source->maskShown && source->mask;
  if (swapped) GLYPH::SwapMask(source, 0);
  // The copy has to be made between the two swaps: the first brings the real outline forward, the
  // second puts the caller's glyph back to showing its mask. The source is therefore changed for a
  // moment despite the const parameter.
  GLYPH* copy = new GLYPH(*source);
  if (swapped) GLYPH::SwapMask(source, 0);
  glyphs.Append(&copy, 1);
  positions.Append(&position, 1);
}

int GLYPHTRANSFER::AddName(const char* name) {
  if (!name) name = "";
  // Equal names share one entry: adding "A", "B" and "A" gives 0, 1 and 0. A null name shares the
  // entry of the empty name.
  for (int i = 0; i < names.count; ++i)
    if (std::strcmp(names.data[i], name) == 0) return i;
  char* copy = CopyName(name);
  names.Append(&copy, 1);
  return names.count - 1;
}

int GLYPHTRANSFER::FindInFont(int nameIndex, const FONT* target) const {
  // An empty name counts as not found, so a reference to an unnamed glyph resolves to nothing in
  // the target instead of matching another unnamed glyph.
  if (!target || nameIndex < 0 || nameIndex >= names.count || !names.data[nameIndex][0]) return -1;
  int g = -1;
  return target->FindGlyphByName(names.data[nameIndex], &g, 1) ? g : -1;
}

int GLYPHTRANSFER::FindByName(const EXARRAY<GLYPH*>& list, const char* name) {
  if (!name) return -1;
  // With duplicate names the first match wins; null glyphs and glyphs without a name are passed
  // over.
  for (int i = 0; i < list.count; ++i) {
    const GLYPH* g = list.data[i];
    if (g && g->name && std::strcmp(g->name, name) == 0) return i;
  }
  return -1;
}

// ---- Packing ----------------------------------------------------------------

uint8_t* GLYPHTRANSFER::Pack(int* size, int contextTag, const FONT* source) {
  FreeNames();
  names.Grow(glyphs.count);
  // References count places in this list, not in `glyphs`, which grows by one for each composite
  // below. Unpack keeps one glyph per composite and copy, so after a complete read its list has
  // the same places again.
  const EXARRAY<GLYPH*> selection(glyphs);  // the packed selection, before copies go in
  const EXARRAY<GLYPH*>* sourceGlyphs = source ? source->glyphs : nullptr;
  const int sourceCount = sourceGlyphs ? sourceGlyphs->count : 0;
  auto sourceGlyph = [&](int index) -> const GLYPH* {
    return index >= 0 && index < sourceCount ? sourceGlyphs->data[index] : nullptr;
  };
  // A source index as a reference: the place in the selection of the glyph
  // with its name, else its name's entry; -1 when no glyph stands there.
  auto reference = [&](int index) {
    const GLYPH* g = sourceGlyph(index);
    if (!g) return -1;
    // The selection is searched before the name table, so a base copied along with its composite
    // is used by the paste. If that base stands second in the selection, the reference is 100001.
    const int j = FindByName(selection, g->name);
    return j >= 0 ? kBlockReference + j : AddName(g->name);
  };
  auto convertPairs = [&](GLYPH* g) {
    // Walking backwards lets a pair be removed without shifting the ones still to be visited.
    for (int k = g->kernRight.count - 1; k >= 0; --k) {
      const int r = reference(g->kernRight.data[k]);
      if (r < 0)
        RemovePair(g, k);
      else
        g->kernRight.Set(k, r);
    }
  };

  int64_t estimate = 0;
  for (int i = 0; i < glyphs.count; ++i) {
    GLYPH* g = glyphs.data[i];
    g->ClearTrueTypeData();
    estimate += int64_t(g->nodeCount) * g->layers;
    if (g->components && g->components->count > 0) {
      // The copy is made and decomposed while the component indices still mean places in the
      // source font. Once they are turned into references further down, Decompose could no longer
      // find the bases through `sourceGlyphs`.
      GLYPH* copy = new GLYPH(*g);
      copy->Decompose(sourceGlyphs, 1 | 2 | 4);
      copy->ClearTrueTypeCaches();
      glyphs.InsertAt(&copy, i + 1, 1);
      const int position = positions.data[i];
      // The copy gets its composite's position, which keeps `positions` in step with `glyphs`;
      // WriteGlyph reads both at the same index.
      positions.InsertAt(&position, i + 1, 1);
      estimate += int64_t(copy->nodeCount) * copy->layers;
      convertPairs(copy);
      // This steps over the copy just inserted, so that the loop does not treat it as another
      // selected glyph. `g` still points to the composite, whose components and pairs are
      // converted next.
      ++i;
      for (int c = g->components->count - 1; c >= 0; --c) {
        const int r = reference(g->components->data[c].index);
        if (r < 0)
          g->components->RemoveAt(c);
        else
          g->components->data[c].index = r;
      }
    }
    convertPairs(g);
  }
  for (int i = 0; i < names.count; ++i) estimate += int64_t(std::strlen(names.data[i]));

  PACKSTREAM s;
  const int64_t first = 4 * estimate;
  // An estimate of 10,000 gives 40,000 bytes, which is raised to 65,535, while 20,000 gives
  // 80,000. The upper cap keeps the conversion to 32 bits from overflowing.
  s.Create(first < 65536 ? kFirstBuffer : int32_t(std::min<int64_t>(first, INT32_MAX / 2)));
  s.grow = 1;
  // The count includes the decomposed copies: a selection of one plain glyph and one composite is
  // written as three records.
  s.WriteNumber(glyphs.count);
  s.WriteNumber(glyphs.count > 0 ? glyphs.data[0]->layers : 1);
  s.WriteNumber(contextTag);
  s.WriteNumber(source ? int32_t(source->transferToken) : 0);
  s.WriteNumber(source ? source->UnitsPerEm() : 1000);
  s.WriteNumber(names.count);
  // The table precedes the records, so the conversion loop has to finish first: it is what adds
  // the names.
  for (int i = 0; i < names.count; ++i) s.WriteString(names.data[i]);
  FreeNames();
  for (int i = 0; i < glyphs.count; ++i) {
    WriteGlyph(s, i);
    const GLYPH* g = glyphs.data[i];
    const int L = std::clamp(g->layers, 1, kMostLayers);
    // The leading count lets a reader find the end of the trailer. With two layers it is 7: one
    // writer value, four mask metrics and the two point coordinates.
    s.WriteNumber(2 * L + 3);
    s.WriteNumber(g->writerValue1);
    for (int l = 0; l < L; ++l) {
      s.WriteNumber(g->maskMetrics[l][0]);
      s.WriteNumber(g->maskMetrics[l][1]);
    }
    s.WriteNumber(g->rpoint[0]);
    s.WriteNumber(g->rpoint[1]);
  }
  const int32_t n = s.GetLength();
  uint8_t* block = new uint8_t[size_t(std::max(n, 1))];
  std::memcpy(block, s.start, size_t(n));
  if (size) *size = n;
  return block;
}

void GLYPHTRANSFER::WriteGlyph(PACKSTREAM& s, int i) const {
  // The order of the parts is the format, and ReadGlyph takes them in the same order. Optional
  // parts are preceded by a byte of 1 or 0, so a change here needs the matching change there.
  const GLYPH* g = glyphs.data[i];
  s.WriteNumber(i < positions.count ? positions.data[i] : 0);
  WriteGlyphParts(*g, s);
  if (g->hints && (g->hints->LinkCount(1) || g->hints->LinkCount(2))) {
    s.WriteByte(1);
    WriteLinks(*g->hints, s);
  } else {
    s.WriteByte(0);
  }
  if (g->mask) {
    s.WriteByte(1);
    WriteGlyphMask(*g, s);
    s.WriteNumber(g->maskMetrics[0][0]);
  } else {
    s.WriteByte(0);
  }
  // ReadGlyph rejects a record with more than 64 values, so the surplus is dropped here instead of
  // making the record unreadable.
  const int unicodes = std::min(g->UnicodeCount(), kMostUnicodes);
  s.WriteByte(uint8_t(unicodes));
  for (int k = 0; k < unicodes; ++k) s.WriteNumber(int32_t(g->GetUnicode(k)));
  s.WriteNumber(g->mark);
  WriteByteBlock(s, g->customData, g->customDataLength);
  s.WriteString(g->note);
  s.WriteString(g->customdict);
  if (g->otdata) {
    s.WriteByte(1);
    WriteOTData(*g->otdata, s);
    g->otdata->WriteLayerPositions(s, g->layers);
    g->otdata->WriteAnchorExtras(s);
  } else {
    s.WriteByte(0);
  }
  if (g->image.HasContent()) {
    s.WriteByte(1);
    WriteGlyphImage(*g, s);
  } else {
    s.WriteByte(0);
  }
  s.WriteNumber(int32_t(g->flags));
  WriteGlyphBitmaps(*g, s);
  WriteByteBlock(s, g->sketch, g->sketchLength);
  if (g->guides) {
    s.WriteByte(1);
    WriteGuideNames(*g->guides, s);
  } else {
    s.WriteByte(0);
  }
}

// ---- Reading ----------------------------------------------------------------

bool GLYPHTRANSFER::ReadHeader(const void* block, int size, int* n, int* layers, int* contextTag, int* fontToken,
                               int* unitsPerEm) {
  int32_t values[5] = {};
  bool ok = block && size > 0;
  if (ok) {
    // The window is 20 bytes, so a number that starts at byte 15, the last place allowed, still
    // has five bytes to be read from.
    BLOCKREADER reader(block, std::min(size, kHeaderBytes + 4));
    for (int32_t& v : values)
      if (!(ok = reader.stream.position < kHeaderBytes && kzd::Number(reader.stream, v))) break;
  }
  int* outs[5] = {n, layers, contextTag, fontToken, unitsPerEm};
  // On failure each output is set to 0, including those whose numbers had already been read, so a
  // caller does not see half a header.
  for (int k = 0; k < 5; ++k)
    if (outs[k]) *outs[k] = ok ? values[k] : 0;
  return ok;
}

GLYPH* GLYPHTRANSFER::ReadGlyph(PACKSTREAM& s, int* position) const {
  int32_t p;
  if (!kzd::Number(s, p)) return nullptr;
  if (position) *position = p;
  std::unique_ptr<GLYPH> g(new GLYPH(1));
  // The layer count is checked before anything else uses it, because ReadLayerPositions receives
  // it and ReadTrailer indexes `maskMetrics` with it.
  if (!ReadGlyphParts(*g, s) || g->layers < 1 || g->layers > kMostLayers) return nullptr;
  uint8_t flag;
  if (!kzd::Byte(s, flag)) return nullptr;
  if (flag && !ReadLinks(*g->GetHints(), s)) return nullptr;
  if (!kzd::Byte(s, flag)) return nullptr;
  if (flag) {
    int32_t advance;
    if (!ReadGlyphMask(*g, s) || !kzd::Number(s, advance)) return nullptr;
    // In records with a trailer, ReadTrailer overwrites this advance. It remains for blocks read
    // by UnpackPlain, which have no trailer.
    g->maskMetrics[0][0] = int16_t(advance);
  }
  uint8_t unicodes;
  if (!kzd::Byte(s, unicodes) || unicodes > kMostUnicodes || unicodes > s.Remaining()) return nullptr;
  g->ResetUnicodes();
  for (int k = 0; k < unicodes; ++k) {
    int32_t u;
    if (!kzd::Number(s, u)) return nullptr;
    g->AddUnicode(uint32_t(u));
  }
  int32_t mark;
  if (!kzd::Number(s, mark)) return nullptr;
  g->mark = uint16_t(mark);
  uint8_t* bytes;
  int32_t length;
  if (!ReadByteBlock(s, bytes, length)) return nullptr;
  // The glyph takes over the new block at once, so a failure in a later part frees it together
  // with the glyph.
  std::free(g->customData);
  g->customData = bytes;
  g->customDataLength = length;
  std::unique_ptr<char[]> text(new char[kTextKeep + 1]);
  if (!kzd::String(s, text.get(), kTextKeep)) return nullptr;
  // An empty text is passed on as null, so a glyph without a note and one with an empty note read
  // back alike.
  g->SetNote(text[0] ? text.get() : nullptr);
  if (!kzd::String(s, text.get(), kTextKeep)) return nullptr;
  g->SetCustomDict(text[0] ? text.get() : nullptr);
  if (!kzd::Byte(s, flag)) return nullptr;
  if (flag) {
    OTGLYPHDATA* ot = g->GetOTData();
    if (!ReadOTData(*ot, s) || !LayerPositionsFit(s)) return nullptr;
    ot->ReadLayerPositions(s, g->layers);
    if (!AnchorExtrasFit(s)) return nullptr;
    ot->ReadAnchorExtras(s);
    if (!s.IsWithinLimit()) return nullptr;
  }
  if (!kzd::Byte(s, flag)) return nullptr;
  if (flag && !ReadGlyphImage(*g, s)) return nullptr;
  int32_t flags;
  if (!kzd::Number(s, flags)) return nullptr;
  g->flags = uint32_t(flags);
  if (!ReadGlyphBitmaps(*g, s)) return nullptr;
  if (!ReadByteBlock(s, bytes, length)) return nullptr;
  std::free(g->sketch);
  g->sketch = bytes;
  g->sketchLength = length;
  if (!kzd::Byte(s, flag)) return nullptr;
  if (flag && !ReadGuideNames(*g->GetGuides(), s)) return nullptr;
  // The last check catches a part that ran past the end without reporting it; the glyph is then
  // deleted and null returned.
  return s.IsWithinLimit() ? g.release() : nullptr;
}

bool GLYPHTRANSFER::ReadTrailer(PACKSTREAM& s, GLYPH* g) const {
  const int L = g->layers;
  int32_t count;
  // The count covers the values that follow: at least the mask advances
  // and the point, each value at least one byte.
  if (!kzd::Count(s, count, 1) || count < 2 * L + 2) return false;
  // The writer puts one value before them, the encoding counter, which a
  // pasted glyph does not keep.
  for (int32_t k = count - 2 * L - 2; k > 0; --k) {
    int32_t skipped;
    if (!kzd::Number(s, skipped)) return false;
  }
  for (int l = 0; l < L; ++l)
    for (int c = 0; c < 2; ++c) {
      int32_t v;
      if (!kzd::Number(s, v)) return false;
      g->maskMetrics[l][c] = int16_t(v);
    }
  for (int c = 0; c < 2; ++c) {
    int32_t v;
    if (!kzd::Number(s, v)) return false;
    g->rpoint[c] = int16_t(v);
  }
  return true;
}

// The caller owns the glyph returned. When the trailer does not read, the glyph is deleted here,
// so null leaves nothing to release.
GLYPH* GLYPHTRANSFER::ReadRecord(PACKSTREAM& s, int* position) const {
  GLYPH* g = ReadGlyph(s, position);
  if (g && !ReadTrailer(s, g)) {
    delete g;
    return nullptr;
  }
  return g;
}

bool GLYPHTRANSFER::Unpack(int size, const void* block, int contextTag, const FONT* target) {
  FreeNames();
  DeleteGlyphs();
  recordToList.count = 0;
  if (!block || size <= 0) return false;
  BLOCKREADER reader(block, size);
  PACKSTREAM& s = reader.stream;

  int32_t n, layers, tag, token, upm, m;
  // The record count is tested against the smallest record before Grow uses it: with 240 bytes
  // left, more than 10 records of 24 bytes cannot be present.
  if (!kzd::Count(s, n, kSmallestRecord) || !kzd::Number(s, layers) || layers < 1 || layers > kMostLayers ||
      !kzd::Number(s, tag) || !kzd::Number(s, token) || !kzd::Number(s, upm) || !kzd::Count(s, m, 1, kBlockReference))
    return false;
  recordToList.Grow(n);
  // In a foreign block the composites are replaced by their outlines, for instance when the block
  // has 1000 units per em and the target 2048.
  const bool foreign = tag != contextTag || !target || upm != target->UnitsPerEm();
  for (int i = 0; i < m; ++i) {
    std::unique_ptr<char[]> name(new char[kTextKeep + 1]);
    if (!kzd::String(s, name.get(), kTextKeep)) return false;
    char* copy = CopyName(name.get());
    names.Append(&copy, 1);
  }
  for (int r = 0; r < n; ++r) {
    int p = 0;
    GLYPH* g = ReadRecord(s, &p);
    if (!g) return false;
    if (g->components && g->components->count > 0) {
      // The decomposed copy follows its composite.
      int copyPosition = 0;
      // A composite as the last record has no copy after it, which makes the block unreadable from
      // here on.
      GLYPH* c = r + 1 < n ? ReadRecord(s, &copyPosition) : nullptr;
      if (!c) {
        delete g;
        return false;
      }
      ++r;
      if (foreign) {
        delete g;
        g = c;
      } else {
        std::memcpy(g->maskMetrics, c->maskMetrics, sizeof g->maskMetrics);
        std::memcpy(g->rpoint, c->rpoint, sizeof g->rpoint);
        // The target's indices go into a scratch copy. `g` itself must keep its references,
        // because RemapComponents converts them later.
        std::unique_ptr<GLYPH> t(new GLYPH(*g));
        bool missing = false, intoBlock = false;
        for (int k = 0; k < g->components->count && !missing; ++k) {
          const int b = g->components->data[k].index;
          if (IsBlockReference(b)) {
            intoBlock = true;
            continue;
          }
          const int found = FindInFont(b, target);
          if (found < 0)
            missing = true;
          else
            t->components->data[k].index = found;
        }
        // A single missing base is enough to replace the whole composite with its decomposed copy;
        // it is not pasted with some of its parts.
        if (missing) {
          delete g;
          g = c;
        } else {
          // Instructions are kept only if the target's bases give the same shape as the copied
          // outline. The test is skipped when a base lies in the block, since the scratch copy
          // then still holds a reference that is no index of the target.
          if (g->instructions && g->instructionLength > 0 && !intoBlock) {
            t->Decompose(target->glyphs, 1 | 2 | 4);
            if (!t->IsSameShape(c)) g->ClearInstructions();
          }
          delete c;
          if (intoBlock) secondPass.Append(&g, 1);
        }
      }
    }
    g->writerValue1 = -1;
    *recordToList.GetAt(r) = glyphs.count;
    glyphs.Append(&g, 1);
    positions.Append(&p, 1);
  }
  return true;
}

bool GLYPHTRANSFER::UnpackPlain(int size, const void* block, int* contextTag, int* fontToken, int* unitsPerEm) {
  DeleteGlyphs();
  if (!block || size <= 0) return false;
  BLOCKREADER reader(block, size);
  PACKSTREAM& s = reader.stream;
  int32_t n, layers, values[3];
  if (!kzd::Count(s, n, kSmallestRecord) || !kzd::Number(s, layers)) return false;
  for (int32_t& v : values)
    if (!kzd::Number(s, v)) return false;
  if (contextTag) *contextTag = values[0];
  if (fontToken) *fontToken = values[1];
  if (unitsPerEm) *unitsPerEm = values[2];
  for (int r = 0; r < n; ++r) {
    int p = 0;
    // ReadGlyph is used in place of ReadRecord because these records end without a trailer, and a
    // composite is not followed by a copy.
    GLYPH* g = ReadGlyph(s, &p);
    if (!g) return false;
    glyphs.Append(&g, 1);
    positions.Append(&p, 1);
  }
  return true;
}

// ---- Converting references ------------------------------------------------------

GLYPH* GLYPHTRANSFER::RemapComponents(int i, const FONT* target) {
  // Call this after Unpack, while `names` is filled, and once per glyph: a second call would take
  // the indices already converted for entries of the name table.
  if (i < 0 || i >= glyphs.count) return nullptr;
  GLYPH* g = glyphs.data[i];
  if (g->components) {
    for (int k = 0; k < g->components->count;) {
      const int b = g->components->data[k].index;
      if (IsBlockReference(b)) {
        ++k;
        continue;
      }
      const int found = FindInFont(b, target);
      if (found < 0) {
        // After a removal the next component slides into place k, so k advances only when the
        // current one is kept.
        g->components->RemoveAt(k);
      } else {
        g->components->data[k].index = found;
        ++k;
      }
    }
  }
  for (int k = 0; k < g->kernRight.count;) {
    const int r = g->kernRight.data[k];
    if (IsBlockReference(r)) {
      // A glyph with several such pairs is listed several times, and Unpack may have listed it
      // already.
      secondPass.Append(&g, 1);
      ++k;
      continue;
    }
    const int found = FindInFont(r, target);
    if (found < 0) {
      RemovePair(g, k);
    } else {
      g->kernRight.Set(k, found);
      ++k;
    }
  }
  return g;
}

void GLYPHTRANSFER::FinishSecondPass() {
  // Reference 100003 looks up entry 3 of `listToTarget`. A place beyond the filled part gives -1,
  // which removes the component or pair.
  auto targetOf = [&](int r) {
    const int j = r - kBlockReference;
    return j >= 0 && j < listToTarget.count ? listToTarget.data[j] : -1;
  };
  for (int i = 0; i < secondPass.count; ++i) {
    GLYPH* g = secondPass.data[i];
    if (g->components)
      for (int k = g->components->count - 1; k >= 0; --k) {
        const int b = g->components->data[k].index;
        if (!IsBlockReference(b)) continue;
        const int t = targetOf(b);
        if (t < 0)
          g->components->RemoveAt(k);
        else
          g->components->data[k].index = t;
      }
    for (int k = g->kernRight.count - 1; k >= 0; --k) {
      const int r = g->kernRight.data[k];
      if (!IsBlockReference(r)) continue;
      const int t = targetOf(r);
      if (t < 0)
        RemovePair(g, k);
      else
        g->kernRight.Set(k, t);
    }
  }
  secondPass.count = 0;
}
