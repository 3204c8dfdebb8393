// The whole native document: the writer's record order and the reader's
// dispatch of the top-level and glyph records, with the clean-ups a read
// font gets before it is handed over.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "formats/native/font_kzd.h"
#include "formats/native/kzd_file.h"
#include "model/encoding/code_page.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/glyph_stream.h"
#include "model/glyph/image.h"
#include "model/glyph/ot_glyph_data.h"
#include "model/outline/contour.h"
#include "platform/byte_order.h"

namespace {

constexpr int32_t kApplicationVersion = 0x05010480;
constexpr int kMaxUnicodes = 64;

int WriteU16(KZDWRITER& w, int id, int value) {
  uint8_t b[2];
  vx::PutU16LE(b, uint16_t(value));
  return w.WriteRecord(id, b, 2);
}

int WriteDocU32(KZDWRITER& w, int id, uint32_t value) {
  uint8_t b[4];
  vx::PutU32LE(b, value);
  return w.WriteRecord(id, b, 4);
}

int WriteTwo16(KZDWRITER& w, int id, int a, int b) {
  uint8_t bytes[4];
  vx::PutU16LE(bytes, uint16_t(a));
  vx::PutU16LE(bytes + 2, uint16_t(b));
  return w.WriteRecord(id, bytes, 4);
}

bool IsEmpty(const GLYPH* g) { return g == nullptr; }

}  // namespace

// --- writing --------------------------------------------------------------------------

int KZDWRITER::WriteGlyphRecords(GLYPH* g) {
  const int layers = g->GetLayers();
  if (g->hints) {
    WriteLinks(*g->hints, BeginPacked());
    if (!WritePackedRecord(2008)) return 0;
  }
  if (g->image.HasContent()) {
    // The file keeps ink as set bits.
    g->image.Invert();
    WriteGlyphImage(*g, BeginPacked());
    g->image.Invert();
    if (!WritePackedRecord(2007)) return 0;
  }
  if (g->bitmaps.count > 0) {
    WriteGlyphBitmaps(*g, BeginPacked());
    if (!WritePackedRecord(2013)) return 0;
  }
  PACKSTREAM& vsb = BeginPacked();
  for (int l = 0; l < layers; ++l) vsb.WriteNumber(g->vsb ? g->vsb[l] : g->inlineVsb);
  if (!WritePackedRecord(2023)) return 0;
  if (g->sketch && g->sketchLength > 0 && !WriteRecord(2019, g->sketch, uint32_t(g->sketchLength))) return 0;
  if (g->flags != 0 && !WriteDocU32(*this, 2010, g->flags)) return 0;
  if (g->mask) {
    WriteGlyphMask(*g, BeginPacked());
    if (!WritePackedRecord(2009)) return 0;
    if (!WriteTwo16(*this, 2011, g->maskMetrics[0][0], g->maskMetrics[0][1])) return 0;
    if (layers > 1) {
      PACKSTREAM& s = BeginPacked();
      for (int l = 1; l < layers; ++l) {
        s.WriteNumber(g->maskMetrics[l][0]);
        s.WriteNumber(g->maskMetrics[l][1]);
      }
      if (!WritePackedRecord(2028)) return 0;
    }
  }
  if (!WriteTwo16(*this, 2027, g->rpoint[0], g->rpoint[1])) return 0;
  std::vector<uint8_t> low, high;
  for (int i = 0; i < g->UnicodeCount(); ++i) {
    uint32_t u = g->GetUnicode(i);
    if (u == 0xFFFF) continue;
    uint8_t b[4];
    if (u < 0x10000) {
      vx::PutU16LE(b, uint16_t(u));
      low.insert(low.end(), b, b + 2);
    } else {
      vx::PutU32LE(b, u);
      high.insert(high.end(), b, b + 4);
    }
  }
  if (!low.empty() && !WriteRecord(1250, low.data(), uint32_t(low.size()))) return 0;
  if (!high.empty() && !WriteRecord(1253, high.data(), uint32_t(high.size()))) return 0;
  if (g->mark != 0 && !WriteU16(*this, 2012, g->mark)) return 0;
  if (g->customData && g->customDataLength > 0 && !WriteRecord(2015, g->customData, uint32_t(g->customDataLength)))
    return 0;
  if (g->note && !WriteStringRecord(2017, g->note)) return 0;
  if (g->customdict && !WriteStringRecord(2034, g->customdict)) return 0;
  // The TrueType flags each component was read with, in component order;
  // readers that do not know the record skip it.
  if (g->components && g->components->count > 0) {
    std::vector<uint8_t> flags;
    bool any = false;
    for (int c = 0; c < g->components->count; ++c) {
      uint8_t b[2];
      vx::PutU16LE(b, g->components->data[c].flags);
      flags.insert(flags.end(), b, b + 2);
      any = any || g->components->data[c].flags != 0;
    }
    if (any && !WriteRecord(2035, flags.data(), uint32_t(flags.size()))) return 0;
    // The skew terms of components turned or skewed (TrueType's 2 x 2
    // transforms), 16.16: for each component and layer, skew[0] then
    // skew[1]. Only glyphs that have one write the record.
    std::vector<uint8_t> skews;
    bool skewed = false;
    for (int c = 0; c < g->components->count; ++c)
      for (int l = 0; l < g->layers && l < 16; ++l)
        for (int k = 0; k < 2; ++k) {
          const double v = g->components->data[c].skew[l][k];
          skewed = skewed || v != 0.0;
          uint8_t b[4];
          vx::PutU32LE(b, uint32_t(int32_t(std::lround(std::clamp(v, -32767.0, 32767.0) * 65536.0))));
          skews.insert(skews.end(), b, b + 4);
        }
    if (skewed && !WriteRecord(2042, skews.data(), uint32_t(skews.size()))) return 0;
  }
  if (g->otdata) {
    WriteOTData(*g->otdata, BeginPacked());
    if (!WritePackedRecord(2018)) return 0;
    g->otdata->WriteAnchorExtras(BeginPacked());
    if (!WritePackedRecord(2020)) return 0;
    if (layers > 1) {
      g->otdata->WriteLayerPositions(BeginPacked(), layers);
      if (!WritePackedRecord(2029)) return 0;
    }
  }
  if (g->guides) {
    WriteGuideNames(*g->guides, BeginPacked());
    if (!WritePackedRecord(2031)) return 0;
  }
  // A glyph read from a font file without hints, still as it was read: it
  // is generated without them again. Last, after its outline and hints.
  static const uint8_t kNoBody = 0;
  if (g->UnhintedAsRead() && !WriteRecord(2036, &kNoBody, 0)) return 0;
  // A glyph still as read from a TrueType font: its contours run as there.
  if (g->TrueTypeAsRead() && !WriteRecord(2037, &kNoBody, 0)) return 0;
  // The fractional positions the outline was read with, while it has them:
  // 32-bit 16.16 values, x then y of every point of every node.
  if (const int32_t* exact = g->ExactPoints()) {
    const size_t count = g->exactPoints->xy.size();
    std::vector<uint8_t> bytes(4 * count);
    for (size_t i = 0; i < count; ++i) vx::PutU32LE(&bytes[4 * i], uint32_t(exact[i]));
    if (!WriteRecord(2038, bytes.data(), uint32_t(bytes.size()))) return 0;
  }
  // The fractional edges its stem hints were read with, while the hints are
  // still those: the horizontal and the vertical count (32 bits each), then
  // each stem's position and width, 16.16, horizontal stems first.
  const int32_t* exactH = g->ExactStems(1);
  const int32_t* exactV = g->ExactStems(2);
  if (exactH || exactV) {
    const uint32_t hn = exactH ? uint32_t(g->hints->HintCount(1)) : 0;
    const uint32_t vn = exactV ? uint32_t(g->hints->HintCount(2)) : 0;
    std::vector<uint8_t> bytes(8 + 8 * size_t(hn + vn));
    vx::PutU32LE(&bytes[0], hn);
    vx::PutU32LE(&bytes[4], vn);
    size_t at = 8;
    for (const auto& [exact, n] : {std::pair{exactH, hn}, std::pair{exactV, vn}})
      for (uint32_t i = 0; i < 2 * n; ++i, at += 4) vx::PutU32LE(&bytes[at], uint32_t(exact[i]));
    if (!WriteRecord(2039, bytes.data(), uint32_t(bytes.size()))) return 0;
  }
  return IsOk() ? 1 : 0;
}

int KZDWRITER::WriteGlyph(GLYPH* g) {
  // The file holds the outline as the outline and the mask as the mask.
  const bool shown = g->maskShown != 0;
  if (shown) GLYPH::SwapMask(g, 0);
  WriteGlyphParts(*g, BeginPacked());
  int ok = WritePackedRecord(2001) && WriteGlyphRecords(g);
  if (shown) GLYPH::SwapMask(g, 0);
  return ok;
}

int KZDWRITER::WriteFont(FONT* font) {
  if (!font) return 0;
  if (!WriteHeader() || !WriteRecordHeader(1, 0) || !WriteRecordHeader(4, 0)) return 0;
  PACKSTREAM& v = BeginPacked();
  v.WriteByte(1);
  v.WriteNumber(1);
  v.WriteByte(2);
  v.WriteNumber(kApplicationVersion);
  v.WriteByte(0);
  if (!WritePackedRecord(10)) return 0;
  if (((flags & 1) && !WriteEncodingSection(*this, *font, false)) || !WriteFontInfoSection(*this, *font) ||
      !WriteMultipleMasterSection(*this, *font) || !WriteFontExtras(*this, *font))
    return 0;
  for (int i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    if (IsEmpty(g) ? !WriteRecordHeader(2006, 0) : !WriteGlyph(g)) return 0;
  }
  if (font->exportOptions) {
    font->exportOptions->Write(BeginPacked());
    if (!WritePackedRecord(1743) || !WriteU16(*this, 1744, font->exportFlags)) return 0;
  }
  PACKSTREAM& c = BeginPacked();
  c.WriteByte(1);
  c.WriteNumber((font->IsUnicodeMapped() ? 1 : 0) | (font->cellKind == FONT::ckCodePage ? 2 : 0));
  c.WriteByte(2);
  c.WriteNumber(CodePageCount());
  c.WriteByte(3);
  c.WriteNumber(ENCODINGLIBRARY::Records().count);
  c.WriteByte(4);
  c.WriteNumber(cellViewIndex);
  c.WriteByte(0);
  if (!WritePackedRecord(1742)) return 0;
  if (!WriteRecordHeader(5, 0) || !WriteRecordHeader(2, 0)) return 0;
  return IsOk() ? 1 : 0;
}
