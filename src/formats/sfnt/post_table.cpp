#include "formats/sfnt/post_table.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/os2_table.h"
#include "formats/sfnt/sfnt_catalogues.h"
#include "formats/sfnt/sfnt_fields.h"
#include "formats/sfnt/ttf.h"

namespace vx {

namespace {

#define VX_POST(member, width, sign) VX_FIELD(postFIELDS, member, 0, width, sign)
constexpr FIELD kPostHeaderFields[] = {
    VX_POST(version, 4, kUnsigned),         VX_POST(italicAngle, 4, kUnsigned),
    VX_POST(underlinePosition, 2, kSigned), VX_POST(underlineThickness, 2, kSigned),
    VX_POST(isFixedPitch, 4, kUnsigned),    VX_POST(minMemType42, 4, kUnsigned),
    VX_POST(maxMemType42, 4, kUnsigned),    VX_POST(minMemType1, 4, kUnsigned),
    VX_POST(maxMemType1, 4, kUnsigned),
};
#undef VX_POST

static_assert(std::is_standard_layout_v<postFIELDS>, "the field table addresses members by offset");
static_assert(FieldsSize(kPostHeaderFields) == 32);

}  // namespace

void postTABLE::Assign(const TTObject& source) {
  TTF_TABLE::Assign(source);
  if (auto* s = dynamic_cast<const postTABLE*>(&source)) {
    static_cast<postFIELDS&>(*this) = *s;
    tail = s->tail;
    glyphNames = s->glyphNames;
  }
}

int postTABLE::Reset() {
  TTF_TABLE::Reset();
  static_cast<postFIELDS&>(*this) = postFIELDS();
  tail.clear();
  glyphNames = true;
  TTF* file = File();
  auto* os2 = file ? file->Get<OS2TABLE>(kOS2) : nullptr;
  underlineThickness = os2 ? os2->yStrikeoutSize : 0;
  return 1;
}

int postTABLE::Read() {
  std::vector<uint8_t> b;
  if (!ReadTableBytes(b)) return 0;
  SfntReader r(b);
  ReadFields(r, static_cast<postFIELDS*>(this), kPostHeaderFields);
  if (r.Failed()) return SetShortFailure(r, "the header");
  tail.assign(b.begin() + FieldsSize(kPostHeaderFields), b.end());
  glyphNames = version != 0x00030000;
  TTF* file = File();
  glyfTABLE* glyf = file ? file->Get<glyfTABLE>(kglyf) : nullptr;
  if (!glyf) return 1;
  int32_t n = glyf->ChildCount();
  if (version == 0x00010000) {
    for (int32_t i = 0; i < std::min(n, 258); ++i) glyf->Glyph(i)->name.SetIndex(int16_t(i));
  } else if (version == 0x00020000) {
    uint16_t count = r.U16();
    if (!r.Has(2ull * count)) return SetShortFailure(r, "the name indices of " + std::to_string(count) + " glyphs");
    std::vector<uint16_t> idx(count);
    for (auto& v : idx) v = r.U16();
    // The string block: length-prefixed names, numbered from 258.
    std::vector<std::string> strings;
    strings.reserve(std::min<size_t>(count, r.Remaining()));  // a name takes a byte or more
    while (r.Remaining() > 0) {
      uint8_t len = r.U8();
      if (!r.Has(len)) break;  // a name cut by the table's end is dropped
      std::string s(len, '\0');
      r.Bytes(s.data(), len);
      strings.push_back(std::move(s));
    }
    for (int32_t i = 0; i < std::min<int32_t>(count, n); ++i) {
      uint16_t v = idx[size_t(i)];
      TTGLYPH* g = glyf->Glyph(i);
      if (v == 0xFFFF)
        g->name.SetIndex(0);
      else if (v < 258)
        g->name.SetIndex(int16_t(v));
      else if (size_t(v - 258) < strings.size())
        g->name.SetTextAsRead(strings[size_t(v - 258)]);
      else
        g->name.SetIndex(0);  // an index past the block names nothing
    }
  } else if (version == 0x00025000) {
    // The published layout: numGlyphs, then one signed offset per glyph
    // from its own index into the standard names.
    uint16_t count = r.U16();
    for (int32_t i = 0; i < std::min<int32_t>(count, n); ++i) {
      int32_t v = i + r.S8();
      if (r.Failed()) return SetShortFailure(r, "the name offset of glyph " + std::to_string(i));
      glyf->Glyph(i)->name.SetIndex(int16_t(v >= 0 && v < 258 ? v : 0));
    }
  }
  return 1;
}

int postTABLE::Write() {
  leftUnnamed = 0;
  if (!BeginWrite()) return 0;
  TTF* file = File();
  glyfTABLE* glyf = file ? file->Get<glyfTABLE>(kglyf) : nullptr;
  SfntWriter w;
  auto header = [&]() { WriteFields(w, static_cast<const postFIELDS*>(this), kPostHeaderFields); };
  if (!glyf) {
    header();
    w.Bytes(tail.data(), tail.size());
    return WriteBuffer(w);
  }
  // Format 2 even when every name is a standard one (format 3 would name
  // none of them); format 3 when asked, or when no glyph has a name but the
  // placeholder of one never named.
  int32_t n = std::min<int32_t>(glyf->ChildCount(), 0xFFFF);
  bool named = false;
  for (int32_t i = 0; i < n && glyphNames; ++i) {
    TTglyphName& nm = glyf->Glyph(i)->name;
    if (!nm.HasText()) {
      named = named || nm.index > 0;
      continue;
    }
    int std = nm.IsTextAsRead() ? -1 : FindPublishedMacGlyphName(nm.Text());
    // A glyph never named holds the placeholder "null": no string for it.
    const bool placeholder = std < 0 && !nm.IsTextAsRead() && nm.Text() == "null";
    if (placeholder) std = 1;
    named = named || !placeholder;
    if (std >= 0) nm.SetIndex(int16_t(std));
  }
  if (!named) {
    version = 0x00030000;
    header();
    return WriteBuffer(w);
  }
  version = 0x00020000;
  std::vector<uint16_t> idx(size_t(n), 0);
  SfntWriter block;
  uint32_t next = 258;
  for (int32_t i = 0; i < n; ++i) {
    TTglyphName& nm = glyf->Glyph(i)->name;
    // Past 32,767 the indices stand in the range the format reserves, which
    // fonts of more than 32,510 names use and every reader takes (the font
    // was read so); only past the field's 65,535 is a glyph left unnamed.
    if (nm.HasText() && next > 65535) {
      ++leftUnnamed;
      continue;
    }
    if (nm.HasText()) {
      // A name longer than its length byte can hold is cut to 255 bytes.
      std::string s = nm.Text().substr(0, 255);
      block.U8(uint8_t(s.size()));
      block.Bytes(s.data(), s.size());
      idx[size_t(i)] = uint16_t(next++);
    } else {
      idx[size_t(i)] = nm.index >= 0 && nm.index < 258 ? uint16_t(nm.index) : 0;
    }
  }
  header();
  w.U16(uint16_t(n));
  for (uint16_t v : idx) w.U16(v);
  w.Bytes(block.bytes.data(), block.Size());
  return WriteBuffer(w);
}

}  // namespace vx
