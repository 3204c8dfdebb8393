/*
 * Fills Mac family records from font bytes, using FreeType to measure the glyphs and to draw the
 * bitmap strikes. A family starts in NewFamily and then takes its fonts one at a time through
 * AddSfntFont or AddType1Font. Each of these renders the strikes first, then adds widths, kerning
 * and metrics, and finally the resource entries and a font-list entry. Metrics are stored as 4.12
 * fixed-point fractions of the em. The suitcase object carries the next free strike ID from one
 * font to the next, and its status and detail tell the caller why a step failed.
 */
#include "formats/mac/vxx_mac_suit.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "formats/mac/fond_style_table.h"
#include "formats/mac/lwfn.h"
#include "formats/mac/mac_nfnt.h"
#include "platform/text_encoding.h"

namespace {

// A FreeType face over bytes in memory, released with the object.
class Face {
 public:
  // `metrics`: an AFM file whose kerning a Type 1 face takes ("" for none).
  explicit Face(const std::vector<uint8_t>& bytes, const std::string& metrics = {}) {
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return;
    }
    // FreeType reads from the caller's bytes without copying them, so the vector must outlive this
    // object and stay unchanged.
    if (FT_New_Memory_Face(library_, bytes.data(), FT_Long(bytes.size()), 0, &face_) != 0) face_ = nullptr;
    // The result is not checked: if the AFM file cannot be attached, the face simply goes without
    // its kerning.
    if (face_ && !metrics.empty()) FT_Attach_File(face_, metrics.c_str());
    // Fonts without a Unicode charmap, such as symbol fonts, use their first one; GlyphOfCode then
    // looks codes up directly.
    if (face_ && FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0 && face_->num_charmaps > 0)
      FT_Set_Charmap(face_, face_->charmaps[0]);
  }
  ~Face() {
    // The face belongs to the library and has to go first.
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  // A copy would release the same FreeType handles twice.
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  FT_Face get() const { return face_; }

  // The glyph of a Mac Roman code; 0 when the face has none.
  FT_UInt GlyphOfCode(int code) const {
    // The code is turned into its Unicode character first: 0x80 is Ä in Mac Roman, so U+00C4 is
    // looked up. With any other charmap the raw code is used.
    std::u32string text;
    const char c = char(code);
    if (!vx::DecodeUtf8(vx::MacRomanToUtf8(std::string_view(&c, 1)), text) || text.size() != 1) return 0;
    if (face_->charmap && face_->charmap->encoding == FT_ENCODING_UNICODE) return FT_Get_Char_Index(face_, text[0]);
    return FT_Get_Char_Index(face_, FT_ULong(code));
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

int16_t Clamp16(long v) { return int16_t(std::clamp<long>(v, -32768, 32767)); }

}  // namespace

// Gives value/unit as a 4.12 number, which holds -8 up to just below 8. For 500 of 1000 units the
// quotient is 32768 in 16.16, and dropping four bits leaves 2048, or 0x0800. A unit of 0 gives 0.
int16_t FixRatio412(int32_t value, int32_t unit) {
  if (unit == 0) return 0;
  // The 16.16 quotient rounded as FixDiv does, then four fraction bits dropped.
  const double q = double(value) * 65536.0 / double(unit);
  const int64_t fixed = int64_t(std::floor(q + 0.5));
  return int16_t(fixed >> 4);
}

// The way back from 4.12 to thousandths of an em, to the nearest whole number with halves going
// down. 300 of 1000 units is stored as 1228, which is 299.8 thousandths and comes back as 300.
int Thousandths412(int16_t v) { return int(std::ceil(double(v) * 0.000244140625 * 1000.0 - 0.5)); }

int ParseSizeList(const char* text, int16_t sizes[48]) {
  char buffer[257] = {};
  // The buffer is zeroed and one byte longer than the copy, so a text cut at 256 characters still
  // ends properly. A null text gives an empty list.
  if (text) std::strncpy(buffer, text, 256);
  int count = 0;
  char* save = nullptr;
  for (char* token = strtok_r(buffer, " ,.\t\r\n", &save); token && count < 48;
       token = strtok_r(nullptr, " ,.\t\r\n", &save)) {
    int v = 0;
    if (std::sscanf(token, "%d", &v) != 1) continue;
    v = std::clamp(v, 1, 128);
    // Compared after clamping, so "200 300" yields a single 128. "12, 10 10, 200" comes out as 10,
    // 12, 128.
    if (std::find(sizes, sizes + count, v) != sizes + count) continue;
    sizes[count++] = int16_t(v);
  }
  if (count >= 2) std::sort(sizes, sizes + count);
  return count;
}

std::string FormatSizeList(int count, const int16_t* sizes) {
  std::string out;
  for (int i = 0; i < count; ++i) out += std::to_string(sizes[i]) + (i + 1 < count ? ", " : "");
  return out;
}

std::vector<std::string> FontCodeNames(const std::vector<uint8_t>& font) {
  // There are always 256 entries, indexed by Mac Roman code, the form KerningByName takes. Codes
  // without a glyph, and all codes of a font that has no glyph names, stay empty.
  std::vector<std::string> names(256);
  Face face(font);
  if (!face.get() || !FT_HAS_GLYPH_NAMES(face.get())) return names;
  for (int c = 0; c < 256; ++c) {
    const FT_UInt g = face.GlyphOfCode(c);
    char name[128] = {};
    if (g && FT_Get_Glyph_Name(face.get(), g, name, sizeof name) == 0) names[size_t(c)] = name;
  }
  return names;
}

std::unique_ptr<CMacFOND> CVXXMacSuit::NewFamily(const std::string& familyName, int16_t familyId) {
  auto family = std::make_unique<CMacFOND>(this);
  // A requested ID is kept only if no family of the suitcase has it; otherwise random ones are
  // drawn until one is free. A caller that must have an exact ID sets it afterwards.
  family->familyId = familyId != 0 ? familyId : MacRandomFondID(0, true);
  while (CheckResourceID(FourCC("FOND"), family->familyId) != 0) family->familyId = MacRandomFondID(0, true);
  family->name = familyName.substr(0, 255);
  // The full code range makes the width tables cover all 256 codes.
  family->firstChar = 0;
  family->lastChar = 255;
  family->NewStyleTable(familyName);
  return family;
}

int16_t CVXXMacSuit::FillFONDFromFontFile(CMacFOND* family, const std::vector<uint8_t>& font, uint16_t style,
                                          uint32_t flags, const std::string& metrics) {
  Face face(font, metrics);
  FT_Face f = face.get();
  // Measures are taken in font units, which a font of bitmaps alone cannot give.
  if (!f || !FT_IS_SCALABLE(f)) {
    detail = "the font cannot be read for its metrics";
    return status = -2;
  }
  const int upm = f->units_per_EM ? f->units_per_EM : 1000;
  // Advance width in font units, or -1 when the glyph cannot be loaded, so that a real width of 0
  // stays distinct from a failure.
  auto advance = [&](FT_UInt g) -> long {
    if (FT_Load_Glyph(f, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return -1;
    return f->glyph->metrics.horiAdvance;
  };
  // The glyph of each code is looked up once and used by both the widths and the kerning.
  std::vector<FT_UInt> glyphs(256);
  for (int c = 0; c < 256; ++c) glyphs[size_t(c)] = face.GlyphOfCode(c);
  if (flags & kFondWidths) {
    const long notdef = advance(0);
    // Characters without a glyph take the width of glyph 0, or half an em (0x0800) if even that
    // cannot be loaded.
    const int16_t missing = notdef >= 0 ? FixRatio412(int32_t(notdef), upm) : int16_t(0x0800);
    const int n = std::max(family->lastChar - family->firstChar + 1, 0);
    // One slot per character, then the missing-character width at index n, then a last slot that
    // stays 0. For codes 0 to 255 that makes 258 entries.
    std::vector<int16_t> widths(size_t(n) + 2, 0);
    for (int i = 0; i < n; ++i) {
      const int code = family->firstChar + i;
      const FT_UInt g = code >= 0 && code < 256 ? glyphs[size_t(code)] : 0;
      const long w = g ? advance(g) : -1;
      widths[size_t(i)] = w >= 0 ? FixRatio412(int32_t(w), upm) : missing;
    }
    widths[size_t(n)] = missing;
    family->AddWidthEntry(style, std::move(widths));
  }
  if ((flags & kFondKerning) && FT_HAS_KERNING(f)) {
    // Codes are written absolute (not offset by the first character): the
    // reader of these tables takes them the same way.
    std::vector<CFONDKernPair> pairs;
    for (int l = 0; l < 256; ++l) {
      if (!glyphs[size_t(l)]) continue;
      for (int r = 0; r < 256; ++r) {
        if (!glyphs[size_t(r)]) continue;
        FT_Vector k;
        // Pairs without horizontal kerning are left out, which keeps the table to those that
        // change spacing.
        if (FT_Get_Kerning(f, glyphs[size_t(l)], glyphs[size_t(r)], FT_KERNING_UNSCALED, &k) != 0 || k.x == 0) continue;
        pairs.push_back({uint8_t(l), uint8_t(r), FixRatio412(int32_t(k.x), upm)});
      }
    }
    // The pair count has to fit a signed 16-bit number.
    if (pairs.size() > 32767) {
      detail = "more than 32767 kerning pairs in one style";
      return status = -6;
    }
    if (!pairs.empty()) family->AddKernEntry(style, std::move(pairs));
  }
  if (flags & kFondBBox)
    family->AddBBoxEntry(style, FixRatio412(int32_t(f->bbox.yMin), upm), FixRatio412(int32_t(f->bbox.xMin), upm),
                         FixRatio412(int32_t(f->bbox.yMax), upm), FixRatio412(int32_t(f->bbox.xMax), upm));
  const int16_t ascent = FixRatio412(f->ascender, upm), descent = FixRatio412(f->descender, upm);
  const int16_t widMax = FixRatio412(f->max_advance_width, upm);
  // The leading is what the line height adds to ascender minus descender, never below 0. A height
  // of 1200 with 800 and -200 in a 1000-unit font leaves 200 units, stored as 819.
  const int16_t leading = FixRatio412(std::max<int>(f->height - (f->ascender - f->descender), 0), upm);
  // Widening wins if both flags are set. The descent lies below the baseline and is negative, so
  // the deepest one is the smaller number.
  if (flags & kFondWidenFamily) {
    family->widMax = std::max(family->widMax, widMax);
    family->ascent = std::max(family->ascent, ascent);
    family->descent = std::min(family->descent, descent);
  } else if (flags & kFondSetFamily) {
    family->widMax = widMax;
    family->ascent = ascent;
    family->descent = descent;
  }
  if (flags & kFondWidenLeading)
    family->leading = std::max(family->leading, leading);
  else if (flags & kFondSetLeading)
    family->leading = leading;
  return status = 0;
}

int16_t CVXXMacSuit::RenderStrike(const std::vector<uint8_t>& font, int size, std::vector<uint8_t>* strike,
                                  const std::vector<long>& design) {
  Face face(font);
  FT_Face f = face.get();
  // The size is used as pixels per em, one pixel to the point.
  if (!f || size < 1 || FT_Set_Pixel_Sizes(f, 0, FT_UInt(size)) != 0) return -2;
  // An empty design leaves the font at its default position.
  if (!design.empty()) {
    std::vector<FT_Long> coordinates(design.begin(), design.end());
    // FreeType answers -1 when the font already stands at that position.
    const FT_Error set = FT_Set_MM_Design_Coordinates(f, FT_UInt(coordinates.size()), coordinates.data());
    if (set != 0 && set != -1) return -2;
  }
  CMacNFNT nfnt;
  auto render = [&](FT_UInt g, int16_t code) -> bool {
    if (FT_Load_Glyph(f, g, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return false;
    const FT_Bitmap& b = f->glyph->bitmap;
    std::unique_ptr<CMacNFNTGlyph> image;
    // A glyph without ink, such as the space, still gets an entry so that its advance is kept.
    // Rows count downwards from the baseline: a bitmap top of 7 with 9 rows spans -7 to 2.
    if (b.pixel_mode == FT_PIXEL_MODE_MONO && b.width > 0 && b.rows > 0 && b.pitch > 0)
      image = std::make_unique<CMacNFNTGlyph>(code, b.buffer, b.pitch, 0, -f->glyph->bitmap_top, int(b.width),
                                              -f->glyph->bitmap_top + int(b.rows));
    else
      image = std::make_unique<CMacNFNTGlyph>(code);
    image->offset = Clamp16(f->glyph->bitmap_left);
    // FreeType advances are in 1/64 pixel; adding 32 rounds to the nearest pixel, so 416 (6.5
    // pixels) becomes 7.
    image->width = Clamp16((f->glyph->advance.x + 32) >> 6);
    nfnt.AddGlyph(std::move(image));
    return true;
  };
  int rendered = 0;
  for (int c = 0; c < 256; ++c) {
    const FT_UInt g = face.GlyphOfCode(c);
    if (g && render(g, int16_t(c))) ++rendered;
  }
  // Glyph 0 goes in under code -1 as the missing-character image. It is not counted, so a font in
  // which no Mac Roman code can be drawn is still refused.
  render(0, -1);
  if (rendered == 0) return -2;
  nfnt.leading =
      Clamp16((f->size->metrics.height - (f->size->metrics.ascender - f->size->metrics.descender) + 32) >> 6);
  nfnt.leading = std::max<int16_t>(nfnt.leading, 0);
  return nfnt.BuildStrike(strike) == 0 ? 0 : -2;
}

bool CVXXMacSuit::RenderStrikes(const std::vector<uint8_t>& font, const int16_t* sizes, int sizeCount,
                                std::vector<std::vector<uint8_t>>* strikes) {
  strikes->assign(size_t(std::max(sizeCount, 0)), {});
  for (int i = 0; i < sizeCount; ++i) {
    // Stops at the first size that fails. The callers render before they touch the family, so a
    // failure here leaves nothing half added.
    if (RenderStrike(font, sizes[i], &(*strikes)[size_t(i)]) != 0) {
      detail = "no bitmap strike of " + std::to_string(sizes[i]) + " points could be rendered";
      return false;
    }
  }
  return true;
}

// The first font of a family sets its metrics; later ones widen them.
uint32_t CVXXMacSuit::MetricFlags(const CMacFOND& family) {
  // Has to be asked before the font's own entries go in, or the first font would already count as
  // a later one.
  const bool first = family.GetAssocCount() == 0;
  return kFondWidths | kFondKerning | kFondBBox |
         (first ? kFondSetFamily | kFondSetLeading : kFondWidenFamily | kFondWidenLeading);
}

int16_t CVXXMacSuit::AddSfntFont(CMacFOND* family, const std::vector<uint8_t>& sfnt, uint16_t style,
                                 const std::string& fontName, const int16_t* sizes, int sizeCount) {
  // Everything is made first; the family changes only when all of it worked.
  std::vector<std::vector<uint8_t>> strikes;
  if (!RenderStrikes(sfnt, sizes, sizeCount, &strikes)) return status = -2;
  if (int16_t r = FillFONDFromFontFile(family, sfnt, style, MetricFlags(*family))) return r;
  int16_t id = 256;
  // The family under construction is not part of the suitcase yet, so both are searched. IDs are
  // unique only within a resource type, so an sfnt and a strike may share a number.
  auto used = [&](ResType type, int16_t candidate) {
    if (CheckResourceID(type, candidate) != 0) return true;
    for (int i = 0; i < family->GetAssocCount(); ++i) {
      const CFONDAssocItem* a = family->GetAssoc(i);
      if (a->id == candidate && ((a->state & kAssocSfnt) != 0) == (type == FourCC("sfnt"))) return true;
    }
    return false;
  };
  while (used(FourCC("sfnt"), id)) ++id;
  // Size 0 marks the outline entry; the strikes below carry their point sizes.
  CFONDAssocItem* a = family->AddAssocEntry(0, style, id);
  a->data = sfnt;
  a->name = fontName.substr(0, 255);
  a->state = kAssocSfnt | kAssocDataLoaded;
  for (int i = 0; i < sizeCount; ++i) {
    while (used(FourCC("NFNT"), nextBitmapId)) ++nextBitmapId;
    CFONDAssocItem* b = family->AddAssocEntry(sizes[i], style, nextBitmapId++);
    b->data = std::move(strikes[size_t(i)]);
    b->state = kAssocDataLoaded;
  }
  COutlineFamilyFont entry;
  entry.familyName = family->GetStyleTable() ? family->GetStyleTable()->baseName : family->name;
  entry.fontName = a->name;
  entry.style = int16_t(style);
  entry.familyId = family->familyId;
  entry.familyResourceName = family->name;
  // The link from the font list to the outline: reading the face back fetches the 'sfnt' resource
  // with this ID.
  entry.outlineId = id;
  family->AddFontEntry(entry);
  return status = 0;
}

int16_t CVXXMacSuit::AddType1Font(CMacFOND* family, const std::vector<uint8_t>& pfb, uint16_t style,
                                  const std::string& postScriptName, const std::string& suitcasePath,
                                  vx::ForkContainer lwfnFork, const int16_t* sizes, int sizeCount,
                                  const std::string& metrics) {
  // The file name comes from the font: a plain name, kept in the suitcase's folder.
  const std::string fileName = MakePSFileName(postScriptName, true);
  if (!IsPlainFileName(fileName)) {
    detail = "the PostScript name \"" + postScriptName + "\" gives no usable LWFN file name";
    return status = -1;
  }
  std::vector<std::vector<uint8_t>> strikes;
  // Strikes are rendered before the LWFN file is written, so a font that cannot be drawn leaves no
  // file behind.
  if (!RenderStrikes(pfb, sizes, sizeCount, &strikes)) return status = -2;
  const uint32_t flags = MetricFlags(*family);
  // A rehearsal on a copy of the family. If the metrics fail, for instance on too many kerning
  // pairs, the real family is untouched and no LWFN file has been written.
  CMacFOND trial(*family, true, family->owner);
  if (int16_t r = FillFONDFromFontFile(&trial, pfb, style, flags, metrics)) return r;
  const std::string folder = FolderOf(suitcasePath);
  std::string why;
  const int written = WriteLWFN(pfb.data(), pfb.size(), folder + "/" + fileName, lwfnFork, &why);
  if (written != 0) {
    detail = written == kLwfnBadPfb     ? "the Type 1 font is damaged (a cut PFB)"
             : written == kLwfnTooLarge ? "the Type 1 font is too large for an LWFN file"
                                        : "cannot write the LWFN file " + fileName + ": " + why;
    return status = int16_t(written);
  }
  // The same inputs have just succeeded on the copy, so the result is not checked again. The flags
  // are those worked out before the trial.
  FillFONDFromFontFile(family, pfb, style, flags, metrics);
  for (int i = 0; i < sizeCount; ++i) {
    // Both the suitcase and the unfinished family are checked, as the family's strikes are not in
    // the suitcase yet.
    while (CheckResourceID(FourCC("NFNT"), nextBitmapId) != 0 || family->CheckFontID(FourCC("NFNT"), nextBitmapId) != 0)
      ++nextBitmapId;
    CFONDAssocItem* b = family->AddAssocEntry(sizes[i], style, nextBitmapId++);
    b->data = std::move(strikes[size_t(i)]);
    b->state = kAssocDataLoaded;
  }
  CFONDStyleTable* table = family->GetStyleTable();
  table->SetStyleName(style, postScriptName);
  // Done anew for each font added, so the base name and style map take in every style so far.
  if (table->BuildFromNames(true) == 0) table->BuildStyleMap();
  COutlineFamilyFont entry;
  entry.familyName = table->baseName;
  entry.fontName = postScriptName;
  entry.style = int16_t(style);
  // No outline ID is set: the outline stays in the LWFN file, which is found through the font
  // name.
  entry.postScript = 1;
  entry.familyId = family->familyId;
  entry.familyResourceName = family->name;
  family->AddFontEntry(entry);
  return status = 0;
}

std::vector<std::pair<std::pair<std::string, std::string>, int>> CVXXMacSuit::KerningByName(
    const CMacFOND& family, uint16_t style, const std::vector<std::string>& codeNames) {
  std::vector<std::pair<std::pair<std::string, std::string>, int>> out;
  // A style without a kerning table gives an empty list.
  const CFONDKernItem* k = family.FindKern(style);
  if (!k) return out;
  auto nameOf = [&](uint8_t code) {
    // The font's own name for the code is only the fallback; a name held in the family's style
    // table comes first.
    const std::string fallback = code < codeNames.size() ? codeNames[code] : std::string();
    return family.GetStyleTable() ? family.GetStyleTable()->FindGlyphName(code, fallback) : fallback;
  };
  for (const CFONDKernPair& p : k->pairs) {
    const std::string l = nameOf(p.first), r = nameOf(p.second);
    // Pairs with an unnamed side are dropped. The values stay 4.12 numbers, as
    // FillFONDFromFontFile stores them.
    if (!l.empty() && !r.empty()) out.push_back({{l, r}, p.value});
  }
  return out;
}
