// Glyph records of the partner requests and the operations that move
// glyphs: replace, send, add (asking about clashing names), search by
// parts, the Unicode map, rendering, add or insert, and the glyph drop.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/server/vx_server_streams.h"
#include "base/pack_stream.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_stream.h"

using vx::SfntReader;
using vx::SfntWriter;

namespace {

// The packed stream of an outgoing record starts this large, so that an
// ordinary glyph is written without growing.
constexpr int32_t kRecordStreamSize = 60000;
// The add flags: replace (0x08 deletes glyphs holding a new glyph's
// Unicode value instead of taking the value from them).
constexpr unsigned kAddKeep = 0x81, kAddReplace = 0x89;

// ReadGlyphRecord keeps one kerning value per layer in an array of 16, so the largest count
// accepted here must not exceed that array.
bool ValidLayerCount(int n) { return n == 1 || n == 2 || n == 4 || n == 8 || n == 16; }

// Reads `n` bytes of the request as a packed stream for `read`; false when
// the reader refuses them.
template <class Reader>
bool ReadPacked(SfntReader& r, int32_t n, Reader read) {
  // Callers have checked that `n` is positive and that the request holds that many bytes; a
  // negative `n` would turn into a huge size here.
  std::vector<uint8_t> bytes(static_cast<size_t>(n));
  // The request moves past the whole block however much of it `read` takes, so the field after it
  // is found even when the block is refused.
  if (!r.Bytes(bytes.data(), bytes.size())) return false;
  PACKSTREAM s;
  s.Attach(bytes.data(), n);
  const bool ok = read(s);
  // The bytes belong to the vector, so the stream lets go of them before both are destroyed.
  s.Detach();
  return ok;
}

// The glyph parts, or its image, packed: length and bytes; a missing part
// is the length 0.
template <class Writer>
void WritePacked(SfntWriter& w, Writer write) {
  PACKSTREAM s;
  s.Create(kRecordStreamSize);
  s.grow = 1;
  // Nothing reaches the reply before the outcome is known: the length goes first, and a part that
  // fails or outgrows the limit must leave a plain 0 and no bytes.
  if (!write(s) || !s.IsWithinLimit()) {
    w.U32(0);
    return;
  }
  w.U32(uint32_t(s.GetLength()));
  w.Bytes(s.start, size_t(s.GetLength()));
}

// The glyph drop's glyph: parts and an optional image of a one-layer glyph.
std::unique_ptr<GLYPH> ReadDroppedGlyph(SfntReader& r, int32_t partsLength, bool* damaged) {
  // Two kinds of failure leave here as null. A request that ends early also fails the reader,
  // which stops the caller's loop; a damaged glyph only sets `damaged`, and the caller goes on
  // with the next one.
  auto glyph = std::make_unique<GLYPH>(1);
  *damaged = !ReadPacked(r, partsLength, [&](PACKSTREAM& s) { return ReadGlyphParts(*glyph, s) == 1; });
  // The image is read even after damaged parts, because the next glyph starts behind it.
  const int32_t q = r.S32();
  if (!r.Failed() && q > 0) {
    if (!r.Has(uint64_t(q))) {
      r.Fail();
      return nullptr;
    }
    // A dropped image arrives with its pixels inverted against the glyph's own: 0x00 becomes 0xFF
    // and 0xF0 becomes 0x0F. ReadGlyphRecord takes its images as they are.
    if (!ReadPacked(r, q, [&](PACKSTREAM& s) { return ReadGlyphImage(*glyph, s); }))
      *damaged = true;
    else if (glyph->image.pixels)
      for (int32_t i = 0; i < glyph->image.size; ++i) glyph->image.pixels[i] = uint8_t(~glyph->image.pixels[i]);
  }
  // The glyph was made with one layer, but its parts may have set another count.
  if (r.Failed() || *damaged || glyph->layers != 1) return nullptr;
  return glyph;
}

// The names of the received glyphs that the font holds already.
std::vector<std::string> ClashingNames(const FONT& font, const std::vector<std::unique_ptr<GLYPH>>& glyphs) {
  std::vector<std::string> names;
  for (const auto& g : glyphs) {
    int index = -1;
    // A glyph without a name never clashes. Only the font is searched, so two received glyphs that
    // share a new name are not reported.
    if (g && g->name && g->name[0] && font.FindGlyphByName(g->name, &index, 1)) names.emplace_back(g->name);
  }
  return names;
}

// The records of a request; records without a glyph are dropped. False when
// the request ended inside them.
bool ReadRecords(SfntReader& r, int32_t n, std::vector<std::unique_ptr<GLYPH>>* out) {
  // Every record takes at least its layer count.
  if (n < 0 || !r.Has(uint64_t(n) * 2)) {
    // The check bounds the loop by the bytes really present: a count of 3 needs at least 6 bytes.
    r.Fail();
    return false;
  }
  for (int32_t i = 0; i < n; ++i) {
    // Null alone does not tell a dropped record from a broken request; the reader's state does.
    // `out` may therefore hold fewer than `n` glyphs, but never a null one, and callers use its
    // entries without a check.
    std::unique_ptr<GLYPH> glyph = ReadGlyphRecord(r);
    if (r.Failed()) return false;
    if (glyph) out->push_back(std::move(glyph));
  }
  return true;
}

}  // namespace

// Empty text is the answer both for a length of 0 and for a failed read, so callers that care must
// ask the reader.
std::string ReadCountedString(SfntReader& r, int32_t limit) {
  const int32_t n = r.S32();
  if (r.Failed()) return {};
  if (n < 0 || !r.Has(uint64_t(n))) {
    r.Fail();
    return {};
  }
  const char* at = reinterpret_cast<const char*>(r.Data() + r.Pos());
  // The program keeps C strings: a text ends at its first zero byte.
  std::string text(at, strnlen(at, size_t(std::min(n, limit))));
  // The full length is skipped even where the limit or a zero byte cut the text: with a length of
  // 10 and a limit of 4, at most 4 characters are kept and the reader moves on by 10.
  r.Skip(uint64_t(n));
  return text;
}

void WriteCountedString(SfntWriter& w, const std::string& text) {
  w.U32(uint32_t(text.size()));
  w.Bytes(text.data(), text.size());
}

// Reads what WriteGlyphRecord writes, in the same order: layer count, parts, image, kerning pairs,
// Unicode values. A length or count that cannot be right fails the whole request, since the next
// record could not be found; content that is merely refused drops this glyph alone.
std::unique_ptr<GLYPH> ReadGlyphRecord(SfntReader& r) {
  const int16_t layers = r.S16();
  // A layer count of 0 is the entire record of an absent glyph: nothing follows it, and the reader
  // is not failed.
  if (r.Failed() || layers <= 0) return nullptr;
  if (!ValidLayerCount(layers)) {
    r.Fail();
    return nullptr;
  }
  auto glyph = std::make_unique<GLYPH>(layers);
  // Once set, the rest of the record is still read to its end, but no longer stored.
  bool damaged = false;
  const int32_t p = r.S32();
  if (!r.Failed() && p > 0) {
    if (!r.Has(uint64_t(p))) {
      r.Fail();
      return nullptr;
    }
    if (!ReadPacked(r, p, [&](PACKSTREAM& s) { return ReadGlyphParts(*glyph, s) == 1; })) damaged = true;
  }
  const int32_t q = r.S32();
  if (!r.Failed() && q > 0) {
    if (!r.Has(uint64_t(q))) {
      r.Fail();
      return nullptr;
    }
    if (!ReadPacked(r, q, [&](PACKSTREAM& s) { return ReadGlyphImage(*glyph, s); })) damaged = true;
  }
  const int16_t k = r.S16();
  if (r.Failed()) return nullptr;
  // Each pair takes two bytes for the right glyph and two for each layer: 3 pairs of a four-layer
  // glyph need 3 * (2 + 8) = 30 bytes.
  if (k < 0 || !r.Has(uint64_t(k) * (2 + 2 * uint64_t(layers)))) {
    r.Fail();
    return nullptr;
  }
  // The parts may name another layer count than the record: such a glyph
  // is dropped, its pairs are still read past.
  if (glyph->layers != layers) damaged = true;
  for (int16_t i = 0; i < k; ++i) {
    const int16_t right = r.S16();
    short values[16];
    for (int l = 0; l < layers; ++l) values[l] = r.S16();
    if (damaged) continue;
    // kernRight and kernValues run in parallel, entry i of one belonging to row i of the other.
    // The append comes first because the row below is found from the new count.
    glyph->kernRight.Append(right);
    if (!glyph->kernValues) glyph->kernValues = new EXARRAY<short>(layers);
    short* v = glyph->kernValues->GetAt(glyph->kernRight.count - 1);
    std::memcpy(v, values, sizeof(short) * size_t(layers));
  }
  const int16_t u = r.S16();
  if (r.Failed()) return nullptr;
  if (u < 0 || !r.Has(uint64_t(u) * 2)) {
    r.Fail();
    return nullptr;
  }
  for (int16_t i = 0; i < u; ++i) {
    const uint16_t value = r.U16();
    // The value is read before this test, so that a damaged record is also consumed to its last
    // byte.
    if (!damaged) glyph->AddUnicode(value);
  }
  if (damaged) return nullptr;
  return glyph;
}

// Null becomes a lone layer count of 0, which ReadGlyphRecord takes as a record without a glyph.
void WriteGlyphRecord(SfntWriter& w, const GLYPH* glyph) {
  if (!glyph) {
    w.U16(0);
    return;
  }
  const int layers = glyph->layers;
  w.U16(uint16_t(layers));
  WritePacked(w, [&](PACKSTREAM& s) { return WriteGlyphParts(*glyph, s) != 0; });
  WritePacked(w, [&](PACKSTREAM& s) {
    WriteGlyphImage(*glyph, s);
    return true;
  });
  // The count travels as a signed 16-bit number and the reader refuses negative ones, hence the
  // cap at 32767. Without kernValues there is nothing to send beside the right glyphs, so no pair
  // is written.
  const int pairs = glyph->kernValues ? std::min(glyph->kernRight.count, int32_t(INT16_MAX)) : 0;
  w.U16(uint16_t(pairs));
  for (int i = 0; i < pairs; ++i) {
    w.U16(uint16_t(glyph->kernRight.data[i]));
    // Values lie row after row, one row a pair: pair 2 of a four-layer glyph starts at value 8.
    const short* v = glyph->kernValues->data + size_t(i) * size_t(layers);
    for (int l = 0; l < layers; ++l) w.U16(uint16_t(v[l]));
  }
  const int unicodes = std::min(glyph->UnicodeCount(), int(INT16_MAX));
  w.U16(uint16_t(unicodes));
  for (int i = 0; i < unicodes; ++i) w.U16(uint16_t(glyph->GetUnicode(i)));
}

// Changes the glyph in place, so callers pass a received glyph or a copy, not one that the font
// should keep as it is. A factor of exactly 1.0 leaves even the caches alone.
void ScaleGlyph(GLYPH* glyph, double factor) {
  if (!glyph || factor == 1.0) return;
  glyph->ClearTrueTypeCaches();
  glyph->Transform(-1, factor, factor, 0, 95);
}

// The factor from a partner's units to the font's: 2048 units into a font of 1000 give 1000 / 2048
// = 0.48828125. Units of 0 or less mean no scaling. SendGlyphsOp needs the opposite direction and
// computes its own.
double ScaleIntoFont(const FONT& font, int32_t partnerUnits) {
  const int upm = font.UnitsPerEm();
  if (partnerUnits <= 0 || upm <= 0 || partnerUnits == upm) return 1.0;
  return double(upm) / double(partnerUnits);
}

void ReplaceGlyphOp(VXServerHost& host, SfntReader& r, SfntWriter& w) {
  const int32_t f = r.S32();
  const int32_t g = r.S32();
  const int32_t units = r.S32();
  if (r.Failed()) return;
  std::unique_ptr<GLYPH> received = ReadGlyphRecord(r);
  if (r.Failed()) return;
  FONT* font = host.GetFont(f);
  GLYPH* target = font ? font->GetGlyph(g) : nullptr;
  // A layer count that differs from the target's is refused with -1, and the font stays untouched.
  if (!received || !target || target->layers != received->layers) {
    w.U32(uint32_t(-1));
    return;
  }
  ScaleGlyph(received.get(), ScaleIntoFont(*font, units));
  // The target keeps its place in the font and takes over the content; `received` still owns its
  // glyph, which is destroyed on return.
  target->Assign(received.get());
  // The glyph changed behind the user's back: closing asks to save it.
  font->SetModified(1);
  w.U32(uint32_t(g));
}

void SendGlyphsOp(VXServerHost& host, SfntReader& r, SfntWriter& w) {
  const int32_t f = r.S32();
  const int32_t n = r.S32();
  const int32_t units = r.S32();
  if (r.Failed()) return;
  if (n < 0 || !r.Has(uint64_t(n) * 4)) return r.Fail();
  FONT* font = host.GetFont(f);
  for (int32_t i = 0; i < n; ++i) {
    // Tested before each glyph, so a reply can pass the limit by the last one written.
    if (w.Size() > kServerMaxReply) return r.Fail();
    // The index is read even when no font is open, and each one gets an entry, an empty record and
    // a zero box if need be, so that answers line up with the indices asked for.
    const int32_t g = r.S32();
    const GLYPH* source = font ? font->GetGlyph(g) : nullptr;
    int16_t box[4] = {0, 0, 0, 0};
    if (!source) {
      WriteGlyphRecord(w, nullptr);
      w.Bytes(box, sizeof box);
      continue;
    }
    // Scaling must not reach the font's own glyph, hence the copy. The box is measured before
    // scaling because the glyphs passed along for it are still in the font's units.
    GLYPH copy(*source);
    __RECT<short> bounds;
    copy.GetBoundingBox(0, &bounds, font->glyphs);
    box[0] = bounds.left;
    box[1] = bounds.top;
    box[2] = bounds.right;
    box[3] = bounds.bottom;
    const int upm = font->UnitsPerEm();
    if (units != 0 && upm > 0 && units != upm) {
      // From the font's units to the partner's: 1000 to 2048 gives 2.048. A box edge of -101
      // becomes -206.848 and is cut toward zero to -206; one of 20000 would be 40960 and is held
      // at 32767.
      const double factor = double(units) / double(upm);
      ScaleGlyph(&copy, factor);
      for (int16_t& v : box) v = int16_t(std::clamp(std::trunc(v * factor), -32768.0, 32767.0));
    }
    WriteGlyphRecord(w, &copy);
    // The box travels in the host's byte order.
    w.Bytes(box, sizeof box);
  }
}

void AddGlyphsAskingOp(VXServerHost& host, SfntReader& r, SfntWriter& w) {
  const int32_t f = r.S32();
  const uint8_t force = r.U8();
  const uint8_t notify = r.U8();
  const int32_t units = r.S32();
  const int32_t n = r.S32();
  if (r.Failed()) return;
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  if (!ReadRecords(r, n, &glyphs)) return;
  FONT* font = host.GetFont(f);
  if (!font) {
    w.U32(0);
    return;
  }
  // With `force` set nobody is asked. Otherwise a name clash brings up the question, and any
  // answer but 900 replies with a count of 0 and adds nothing.
  unsigned flags = force ? kAddReplace : kAddKeep;
  if (!force) {
    const std::vector<std::string> clashes = ClashingNames(*font, glyphs);
    if (!clashes.empty()) {
      bool checked = false;
      if (host.AskNameClash(clashes, false, &checked) != 900) {
        w.U32(0);
        return;
      }
      flags = checked ? kAddKeep : kAddReplace;
    }
  }
  // Every received glyph has its entry, so the count holds: one whose
  // layers do not fit the font answers -1 and no name.
  w.U32(uint32_t(glyphs.size()));
  const double factor = ScaleIntoFont(*font, units);
  for (auto& glyph : glyphs) {
    if (glyph->layers != font->LayerCount()) {
      w.U32(uint32_t(-1));
      WriteCountedString(w, "");
      continue;
    }
    ScaleGlyph(glyph.get(), factor);
    GLYPH* added = glyph.release();
    // The name answered is read back from the font by the new index, so the partner gets the one
    // the glyph has there.
    const int index = font->AddGlyph(added, flags);
    // The font owns the glyph from here on.
    const GLYPH* now = font->GetGlyph(index);
    w.U32(uint32_t(index));
    WriteCountedString(w, now && now->name ? now->name : "");
  }
  if (notify) host.SendToFrame(kMsgFontChanged, f, 0);
}

void GlyphSearchOp(VXServerHost& host, SfntReader& r, SfntWriter& w) {
  const int32_t f = r.S32();
  const uint32_t tested = r.U32();
  const uint32_t required = r.U32();
  const uint32_t excluded = r.U32();
  if (r.Failed()) return;
  // The number of matches is known only after the loop, so its place is held with 0; for a font
  // that is not open, that 0 is the whole answer.
  const size_t placeholder = w.Size();
  w.U32(0);
  FONT* font = host.GetFont(f);
  if (!font) return;
  uint32_t count = 0;
  for (int i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* glyph = font->GetGlyph(i);
    if (!glyph) continue;
    bool pass = true;
    // Bits outside `tested` are ignored. With tested 6, required 2 and excluded 4, a glyph passes
    // when it has part 2 and lacks part 4. With tested 0 every glyph passes; a tested bit both
    // required and excluded lets none through.
    for (int bit = 31; bit >= 0 && pass; --bit) {
      const uint32_t mask = 1u << bit;
      if (!(tested & mask)) continue;
      if ((required & mask) && !glyph->Present(mask)) pass = false;
      if ((excluded & mask) && glyph->Present(mask)) pass = false;
    }
    if (!pass) continue;
    w.U32(uint32_t(i));
    ++count;
  }
  w.PutU32At(placeholder, count);
}

void UnicodeMapOp(VXServerHost& host, SfntReader& r, SfntWriter& w) {
  const int32_t f = r.S32();
  if (r.Failed()) return;
  // The end mark is written for a font that is not open too, so that the
  // partner's reading ends.
  if (FONT* font = host.GetFont(f)) {
    for (int i = 0; i < font->GlyphCount(); ++i) {
      const GLYPH* glyph = font->GetGlyph(i);
      if (!glyph) continue;
      for (int k = 0; k < glyph->UnicodeCount(); ++k) {
        const uint32_t u = glyph->GetUnicode(k);
        // Only the low 16 bits are sent, so the test looks at those: a value ending in FFFF would
        // read as the end mark and cut the map short.
        if (uint16_t(u) == 0xFFFF) continue;
        w.U16(uint16_t(u));
        w.U32(uint32_t(i));
      }
    }
  }
  w.U16(0xFFFF);
}

void RenderGlyphsOp(VXServerHost& host, SfntReader& r, SfntWriter& w) {
  const int32_t f = r.S32();
  const int32_t n = r.S32();
  const int32_t units = r.S32();
  const int32_t first = r.S32();
  const int16_t height = r.S16();
  const int16_t width = r.S16();
  if (r.Failed()) return;
  FONT* font = host.GetFont(f);
  if (!font || n <= 0 || height < 1 || width < 1 || height > kServerMaxRenderSize || width > kServerMaxRenderSize)
    return;
  const int64_t begin = std::max<int64_t>(first, 0);
  // The sum is made in 64 bits, as two large 32-bit numbers could overflow. A first glyph of -2
  // with a count of 5 renders glyphs 0 to 2.
  const int64_t end = std::min<int64_t>(int64_t(first) + n, font->GlyphCount());
  for (int64_t g = begin; g < end; ++g) {
    if (w.Size() > kServerMaxReply) return r.Fail();
    const GLYPH* source = font->GetGlyph(int(g));
    if (!source) continue;
    GLYPH copy(*source);
    copy.ResetBoundsCache();
    std::vector<uint8_t> pixels;
    // Glyphs that cannot be rendered leave no entry and no gap mark, so a partner must match
    // images by name rather than by position.
    if (!host.RenderGlyph(font, copy, units > 0 ? units : font->UnitsPerEm(), height, width, &pixels)) continue;
    // The partner gets the width and the byte count, not the height: 3072 bytes at width 48 mean
    // 64 rows, which holds only for a buffer of exactly this size.
    if (pixels.size() != size_t(height) * size_t(width)) continue;
    WriteCountedString(w, copy.name ? copy.name : "");
    w.U32(uint32_t(width));
    w.U32(uint32_t(pixels.size()));
    w.Bytes(pixels.data(), pixels.size());
  }
}

void AddOrInsertGlyphsOp(VXServerHost& host, SfntReader& r, SfntWriter& w) {
  int32_t f = r.S32();
  int32_t at = r.S32();
  const uint8_t force = r.U8();
  const uint8_t notify = r.U8();
  if (r.Failed()) return;
  if (f < 0 || f >= host.FontCount()) {
    // An index outside the open fonts asks for a new one. The insert position meant another font
    // and is dropped, and the reply starts with the index really used.
    host.SendToFrame(WM_COMMAND, kServerNewFontCommand, 0);
    f = host.CurrentFontIndex();
    at = -1;
  }
  FONT* font = host.GetFont(f);
  if (!font) return;
  const int32_t units = r.S32();
  const int32_t n = r.S32();
  if (r.Failed()) return;
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  if (!ReadRecords(r, n, &glyphs)) return;
  w.U32(uint32_t(f));
  w.U32(uint32_t(glyphs.size()));
  // Unlike AddGlyphsAskingOp, no question is asked here: without `force`, clashes are left to the
  // keep flags.
  const unsigned flags = force ? kAddReplace : kAddKeep;
  const double factor = ScaleIntoFont(*font, units);
  int first = -1;
  for (auto& glyph : glyphs) {
    int index = -1;
    if (glyph->layers == font->LayerCount()) {
      ScaleGlyph(glyph.get(), factor);
      GLYPH* added = glyph.release();
      index = font->AddGlyph(added, flags);
      if (!font->GetGlyph(index)) {
        index = -1;
      } else if (at >= 0 && at < font->GlyphCount() && index != at) {
        // A new glyph is moved to the insert position, which then steps on so that the glyphs keep
        // their order. With 10 glyphs and position 3, the first arrives at 10 and moves to 3, the
        // second arrives at 11 and moves to 4.
        if (font->MoveGlyph(index, at)) index = at;
        ++at;
      } else if (at >= 0) {
        ++at;
      }
    }
    // Remembers the first glyph that was really added, for the selection below; it stays -1 when
    // none was.
    if (first < 0) first = index;
    w.U32(uint32_t(index));
  }
  if (notify) {
    host.SendToFrame(kMsgFontChanged, f, 0);
    host.SendToFrame(kMsgSetFontIndex, f, 0);
    host.SendToFrame(kMsgSelectGlyph, first, 0);
  }
}

// The data is a run of glyphs, each a parts length, parts, image length and image, ended by a
// length of 0 or less or by the end of the data. The answer holds the name of each glyph added,
// behind a length byte.
std::vector<uint8_t> DropServerGlyphs(VXServerHost& host, const uint8_t* data, size_t size) {
  SfntWriter w;
  int f = host.CurrentFontIndex();
  if (f < 0) {
    host.SendToFrame(WM_COMMAND, kServerNewFontCommand, 0);
    f = host.CurrentFontIndex();
  }
  FONT* font = f >= 0 ? host.GetFont(f) : nullptr;
  if (!font) return {};
  // Null data is read as empty, so the loop ends at its first length.
  SfntReader r(data, data ? size : 0);
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  for (;;) {
    const int32_t p = r.S32();
    if (r.Failed() || p <= 0) break;
    if (!r.Has(uint64_t(p))) break;
    bool damaged = false;
    std::unique_ptr<GLYPH> glyph = ReadDroppedGlyph(r, p, &damaged);
    // A cut-off tail costs only the glyph it belongs to; those read before it are still added.
    if (r.Failed()) break;
    if (glyph) glyphs.push_back(std::move(glyph));
  }
  unsigned flags = kAddKeep;
  const std::vector<std::string> clashes = ClashingNames(*font, glyphs);
  if (!clashes.empty()) {
    bool checked = false;
    if (host.AskNameClash(clashes, true, &checked) != 900) return {};
    flags = checked ? kAddKeep : kAddReplace;
  }
  int first = -1;
  for (auto& glyph : glyphs) {
    if (!glyph->name || !glyph->name[0]) {
      char name[256] = {0};
      font->MakeNewGlyphName(font->GlyphCount(), name, false);
      // A generated name is held to 50 characters.
      name[50] = '\0';
      glyph->SetName(name, true);
    }
    GLYPH* added = glyph.release();
    const int index = font->AddGlyph(added, flags);
    const GLYPH* now = font->GetGlyph(index);
    // A glyph the font did not take gets no name in the answer, which may thus list fewer names
    // than were dropped.
    if (!now) continue;
    if (first < 0) first = index;
    // The length must fit the single byte before the name, hence at most 255 characters.
    const std::string name = now->name ? std::string(now->name).substr(0, 255) : std::string();
    w.U8(uint8_t(name.size()));
    w.Bytes(name.data(), name.size());
  }
  host.SendToFrame(kMsgFontChanged, f, 0);
  host.SendToFrame(kMsgSetFontIndex, f, 0);
  host.SendToFrame(kMsgSelectGlyph, first, 0);
  // A member of a local object is not moved by a plain return, so without the explicit move the
  // bytes would be copied.
  return std::move(w.bytes);
}
