// The conversion of an Inkvale document into one FONT: the outline font
// with its information and equivalence classes, and the bitmap strikes,
// background characters and guide layer merged into its glyphs.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/rounding.h"
#include "base/text_utils.h"
#include "formats/legacy/ikv_reader.h"
#include "formats/native/pclt_record.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/font_naming.h"
#include "model/glyph/glyph.h"

namespace {

// The class is tested before the cast, and a null or foreign object gives null. Callers can
// therefore pass an unchecked entry and test just the result.
ikv_TagDict* AsDict(ikv_Atom* a, IKVCLASS c) { return a && a->Is(c) ? static_cast<ikv_TagDict*>(a) : nullptr; }
ikv_List* AsList(ikv_Atom* a, IKVCLASS c) { return a && a->Is(c) ? static_cast<ikv_List*>(a) : nullptr; }

// The name index is dropped with each glyph added, so that a later search by name covers the new
// glyph.
void AppendGlyph(FONT* font, GLYPH* glyph) {
  font->glyphs->Append(&glyph, 1);
  font->InvalidateNameIndex();
}

// An object without text leaves the field as it is, so an earlier value or the default survives.
void SetText(char** field, const ikv_Atom* object) {
  if (const std::string* text = IkvText(object)) StrAssign(field, text->c_str());
}

bool Empty(const char* s) { return !s || !*s; }

// A glyph's own character number, kept beside the font while it is built.
constexpr int64_t kLastCharacterNumber = 0x10FFFF;

// Gives -1, meaning no character, for an index outside the list as well as for a glyph stored
// without one.
int32_t CharNumber(const std::vector<int32_t>& numbers, int g) {
  return g >= 0 && size_t(g) < numbers.size() ? numbers[size_t(g)] : -1;
}

}  // namespace

// Turns the snap widths of the first master into TrueType stem records, at most 12 per direction.
// A horizontal stem of 80 is named "Y: 80", a vertical one "X: 80". The snap widths must be filled
// in before, which is why ConvertFont calls this near its end.
void IkvTrueTypeStems(FONT& font) {
  const MASTERRECORD& m = font.masters.masters[0];
  const int upm = font.UnitsPerEm();
  for (int kind = 0; kind < 2; ++kind) {
    const int32_t count = kind == 0 ? font.info.stem_snap_h_num : font.info.stem_snap_v_num;
    const int32_t* widths = kind == 0 ? m.stem_snap_h : m.stem_snap_v;
    EXARRAY<TTINFO_STEMRECORD>& stems = kind == 0 ? font.ttInfo.hstem_data : font.ttInfo.vstem_data;
    for (int k = 0; k < count && k < 12; ++k) {
      TTINFO_STEMRECORD stem(widths[k], upm);
      std::snprintf(stem.name, sizeof stem.name, kind == 0 ? "Y: %d" : "X: %d", int(widths[k]));
      *stems.GetAt(k) = stem;
    }
  }
}

// Converts the outline font, gathers strikes, background and guides in separate objects while
// walking the document, and merges them after the loop, since they can be stored ahead of the
// font. Matching goes by character number through charToGlyph, which ConvertFont fills. It throws
// -4 without a root and -5 if the root is no document, and returns null if there is no outline
// font. The caller owns the result.
FONT* IKVREADER::ConvertDocument() {
  if (!root) throw -4;
  if (!root->Is(ikvIkvDoc)) throw -5;
  auto* doc = static_cast<ikv_TagDict*>(root);
  std::unique_ptr<FONT> font;
  std::unique_ptr<FONT> background;
  std::vector<int32_t> backgroundChars;
  // One bitmap font with its em size. chars[i] is the character number of glyph i, so both lists
  // must grow together.
  struct STRIKE {
    std::unique_ptr<FONT> font;
    int em;
    std::vector<int32_t> chars;
  };
  std::vector<STRIKE> strikes;
  std::unique_ptr<GLYPH> guides;
  for (size_t i = 0; i < doc->Count(); ++i) {
    const uint32_t tag = doc->tags[i];
    ikv_Atom* object = doc->objects[i];
    if (tag > tagMetEqu) continue;
    if (tag == tagFont && object && object->Is(ikvOutlineFont)) {
      font.reset(ConvertFont(static_cast<ikv_TagDict*>(object)));
    } else if (tag == tagBackground && !Preview()) {
      if (ikv_TagDict* d = AsDict(object, ikvBackgroundFont)) {
        // The list is emptied so that its positions match the glyphs of the font about to be
        // built.
        backgroundChars.clear();
        background.reset(ConvertBackgroundFont(d, backgroundChars));
      }
    } else if (tag == tagBitmapFonts && !Preview()) {
      if (ikv_List* list = AsList(object, ikvMListExt))
        for (ikv_Atom* item : list->objects)
          if (ikv_TagDict* d = AsDict(item, ikvBitmapFont)) {
            STRIKE s;
            s.em = 125;
            s.font.reset(ConvertBitmapFont(d, &s.em, s.chars));
            strikes.push_back(std::move(s));
          }
    } else if (tag == tagGuides && !Preview()) {
      if (ikv_TagDict* d = AsDict(object, ikvGuidesCharacter)) guides.reset(ConvertCharacter(d));
    } else if ((tag == tagMetEqu || tag == tagKernEqu1 || tag == tagKernEqu2) && !Preview() && font &&
               !charToGlyph.empty()) {
      ikv_List* list = AsList(object, ikvMListExt);
      if (!list) continue;
      EXARRAY<CLASSFLAGS> kerning;
      EXARRAY<CLASSMETRICSFLAGS> metrics;
      // The flag lists run parallel to the font's classes. They are fetched once, extended by one
      // record per added class and written back after the loop.
      font->GetClassFlags(kerning);
      font->GetClassMetricsFlags(metrics);
      for (ikv_Atom* item : list->objects) {
        if (!item || !item->Is(ikvMEItem)) continue;
        auto* me = static_cast<ikv_MEItem*>(item);
        // A "." prefix stands for a metrics class and "_" for a kerning class; AddEquivalenceClass
        // uses the prefix to decide where the key is found.
        char* text = AddEquivalenceClass(font.get(), me, tag == tagMetEqu ? '.' : '_');
        // Skipped before any flags are appended, so classes and flags stay in step.
        if (!text) continue;
        font->AddClass(text);
        // The text comes from new char[], so it needs the array form of delete.
        delete[] text;
        // Both records are appended for each class, the one of the other kind left zero. Otherwise
        // the positions in the two lists would drift apart.
        CLASSFLAGS k{};
        CLASSMETRICSFLAGS m{};
        if (tag == tagMetEqu) {
          // Bits 10, 11 and 12 select left, right and width: flags of 0x1400 give left and width.
          m.left = (me->flags >> 10) & 1;
          m.right = (me->flags >> 11) & 1;
          m.width = (me->flags >> 12) & 1;
          // With bit 1 set the value is a 16.16 number taken without the font's scale, so
          // 0x00640000 gives 100 and mode 1. Otherwise it is a measure that is scaled like the
          // outlines.
          const bool unscaled = me->flags & 2;
          m.value1 = int16_t(unscaled ? RoundToLong(int32_t(me->value) / 65536.0) : Scaled(int32_t(me->value)));
          m.value2 = 1;
          m.mode = unscaled ? 1 : 0;
        } else {
          (tag == tagKernEqu1 ? k.left : k.right) = 1;
        }
        kerning.Append(&k, 1);
        metrics.Append(&m, 1);
      }
      font->SetClassMetricsFlags(metrics);
      font->SetClassFlags(kerning);
    }
  }
  // The guide layer is an ordinary character: its outline becomes the font-wide contour and its
  // guides the font-wide guides.
  if (font && guides) {
    if (guides->GetNodeCount() > 0) {
      if (!font->fontContour) font->fontContour = new CONTOUR(1);
      font->fontContour->Assign(static_cast<const CONTOUR*>(guides.get()));
    }
    if (guides->guides) {
      if (!font->guides) font->guides = new GLYPHGUIDES(1);
      font->guides->Assign(guides->guides);
    }
  }
  guides.reset();
  if (!font) return nullptr;
  font->UpdateKeyGlyphClasses();
  // Finds the glyph of the outline font for a character number. The result is null for -1, for a
  // number beyond the map and for a character without a glyph; strikes and background both rely on
  // this to drop what has no partner.
  auto mainGlyph = [&](int32_t c) -> GLYPH* {
    if (c < 0 || size_t(c) >= charToGlyph.size()) return nullptr;
    const int32_t g = charToGlyph[size_t(c)];
    return g >= 0 && g < font->GlyphCount() ? font->GetGlyph(g) : nullptr;
  };
  for (STRIKE& s : strikes) {
    if (!s.font) continue;
    for (int i = 0; i < s.font->GlyphCount(); ++i) {
      GLYPH* g = s.font->GetGlyph(i);
      if (!g || !g->image.HasContent()) continue;
      GLYPH* target = mainGlyph(CharNumber(s.chars, i));
      if (!target) continue;
      GLYPHBITMAP record{};
      record.ppem = uint16_t(s.em);
      record.xOffset = g->image_rect[0];
      record.yOffset = g->image_rect[1];
      // The image is copied because the strike fonts are deleted by strikes.clear() below.
      record.image = new IMAGE(g->image);
      // The advance word holds the width in its low half and the vertical advance in its high
      // half.
      record.advance = uint16_t(g->GetAdvance(0, nullptr) & 0xFFFF);
      record.value5 = uint16_t(g->GetAdvance(0, nullptr) >> 16);
      target->bitmaps.Append(&record, 1);
    }
  }
  strikes.clear();
  if (background && !charToGlyph.empty()) {
    // The background has its own units per em. It is brought to those of the outline font before
    // any coordinates are copied.
    background->ChangeUnitsPerEm(font->UnitsPerEm(), 95);
    for (int i = 0; i < background->GlyphCount(); ++i) {
      GLYPH* b = background->GetGlyph(i);
      // A character without outline, guides or image would merely create an empty mask.
      if (!b || !(b->GetNodeCount() > 0 || b->guides || b->image.HasContent())) continue;
      GLYPH* target = mainGlyph(CharNumber(backgroundChars, i));
      if (!target) continue;
      // The background outline becomes the mask of the matching glyph.
      if (b->GetNodeCount() > 0) {
        if (!target->mask) target->mask = new CONTOUR(1);
        target->mask->Assign(static_cast<const CONTOUR*>(b));
      }
      if (b->guides) {
        GLYPHGUIDES* into = target->GetGuides();
        // Guides are added to those the glyph already has. Kind 1 and kind 2 are held in separate
        // lists, and either may be missing.
        for (int kind = 1; kind <= 2; ++kind) {
          EXARRAY<SHINT>* from = b->guides->Guides(kind);
          for (int k = 0; from && k < from->count; ++k) into->AddGuide(kind, from->GetAt(k));
        }
      }
      if (b->image.HasContent()) target->CopyImage(b);
    }
  }
  return font.release();
}

// Works in two passes over the container: the first finds the em and the units per em, because
// nearly every measure in the second depends on their ratio. References by character number, in
// components and kerning pairs, are resolved after the second pass, once the glyphs are known. A
// size that makes no sense throws kIkvFormatError.
FONT* IKVREADER::ConvertFont(ikv_TagDict* container) {
  auto font = std::make_unique<FONT>(1);
  // The defaults, the units of a new font and an em of 125, hold if the container has no entries
  // for them.
  int32_t upm = font->UnitsPerEm() * unitMultiplier;
  double em = 125;
  for (size_t i = 0; i < container->Count(); ++i) {
    if (container->tags[i] == tagUserEm && !container->objects[i])
      upm = container->GetValue(i) * unitMultiplier;
    else if (container->tags[i] == tagEm && !container->objects[i])
      em = container->types[i] == 2 ? double(int32_t(container->values[i]) / 65536)
                                    : double(int32_t(container->values[i]));
  }
  // An em of 0 or less, or units per em outside what a font holds, make no
  // meaningful scale: such a database is refused.
  if (em <= 0 || upm < 16 || upm > 16384) throw kIkvFormatError;
  font->info.SetUnitsPerEm(upm);
  // With 1000 units and an em of 125 the scale is 8. From here on Scaled, ScaledValue and
  // ConvertCharacter depend on it, and it stays in the reader for the classes converted later.
  scale = upm / em;
  // The maps belong to the reader and may still describe an earlier font.
  glyphToChar.clear();
  charToGlyph.clear();
  ENCODING working;
  working.FillUnencoded();
  font->masters.masters[0].Reset(upm);
  font->ttInfo.Reset(upm);
  // Left and right are character numbers, since the pairs can be stored ahead of the characters.
  // They become glyph indices at the end.
  struct PAIR {
    uint32_t left, right;
    int32_t value;
  };
  std::vector<PAIR> pairs;
  MASTERRECORD& m = font->masters.masters[0];
  TTINFO& tt = font->ttInfo;
  for (size_t i = 0; i < container->Count(); ++i) {
    ikv_Atom* object = container->objects[i];
    const bool number = object == nullptr;
    // The scaled value serves the cases that hold a measure. Angles, identifiers and weights read
    // the raw entry instead.
    const int32_t v = number ? ScaledValue(container, i) : 0;
    switch (container->tags[i]) {
      case tagAscent:
        if (!number) break;
        // One stored value feeds three fields. Entries are handled in stored order, so a later
        // entry for the same field, also one from the font information block, replaces it.
        m.ascender = v;
        tt.os2_s_typo_ascender = v;
        tt.hhea_ascender = int16_t(v);
        break;
      case tagDescent:
        if (!number) break;
        // The descent is stored as a positive depth and negated for the font.
        m.descender = -v;
        tt.os2_s_typo_descender = -v;
        tt.hhea_descender = int16_t(-v);
        break;
      case tagChars: {
        ikv_TagDict* chars = AsDict(object, ikvLODict);
        if (!chars) break;
        glyphToChar.assign(chars->Count(), -1);
        // The index that the next appended glyph will have. It moves on only when a glyph is
        // added, so skipped entries leave no gap between glyphs and numbers.
        size_t next = size_t(font->GlyphCount());
        for (size_t k = 0; k < chars->Count(); ++k) {
          ikv_TagDict* c = AsDict(chars->objects[k], ikvOutlineCharacter);
          if (!c) continue;
          GLYPH* g = ConvertCharacter(c);
          if (next >= glyphToChar.size()) glyphToChar.resize(next + 1, -1);
          // A character number past Unicode's last is damage: the glyph
          // stays without a character rather than sizing the character map.
          const int64_t number = int64_t(chars->tags[k]);
          glyphToChar[next++] = number >= 0 && number <= kLastCharacterNumber ? int32_t(number) : -1;
          AppendGlyph(font.get(), g);
        }
        break;
      }
      case tagEncoding:
        if (ikv_List* items = AsList(object, ikvPSArray)) {
          // The position in the array is the character code. Entries that are no names leave their
          // code as it was, and the Unicode values are filled in after the last name.
          for (size_t k = 0; k < items->objects.size(); ++k)
            if (items->objects[k] && items->objects[k]->Is(ikvMName))
              working.SetName(int(k), static_cast<ikv_MName*>(items->objects[k])->text.c_str());
          working.FillUnicodes();
        }
        break;
      case tagFamilyName:
        SetText(&font->info.family_name, object);
        break;
      case tagItalicAngle:
        // A signed 16.16 number of degrees: 0xFFF40000 is -12.
        if (number) font->info.italic_angle = int32_t(container->values[i]) / 65536.0;
        break;
      case tagKernPairs:
        if (Preview()) break;
        if (ikv_TagDict* kerning = AsDict(object, ikvKerning))
          for (ikv_Atom* o : kerning->objects)
            if (o && o->Is(ikvLLDict)) {
              auto* ll = static_cast<ikv_LLDict*>(o);
              // A key packs the two characters, left in the high half and right in the low:
              // 0x00410056 is the pair 65 and 86. The keys and values are parallel.
              for (size_t k = 0; k < ll->keys.size(); ++k)
                pairs.push_back({ll->keys[k] >> 16, ll->keys[k] & 0xFFFF, Scaled(int32_t(ll->values[k]))});
            }
        break;
      case tagLeading:
        if (!number) break;
        tt.os2_s_typo_line_gap = v;
        tt.hhea_line_gap = int16_t(v);
        break;
      case tagMaxAscent:
        if (number) tt.os2_us_win_ascent = uint16_t(v);
        break;
      case tagMaxDescent:
        if (number) tt.os2_us_win_descent = uint16_t(v);
        break;
      case tagMenuName:
        SetText(&font->info.menu_name, object);
        break;
      case tagName:
        SetText(&font->info.font_name, object);
        break;
      case tagNotice:
        SetText(&font->info.notice, object);
        break;
      case tagPCFamily:
        if (number) font->info.ms_id = container->values[i];
        break;
      case tagStyleName:
        SetText(&font->info.style_name, object);
        break;
      case tagUnderlinePosition:
        if (number) font->info.underline_position = int16_t(v);
        break;
      case tagUnderlineThickness:
        if (number) font->info.underline_thickness = int16_t(v);
        break;
      case tagUniqueID:
        if (number) font->info.unique_id = int32_t(container->values[i]);
        break;
      case tagUserStemSnapH:
      case tagUserStemSnapV: {
        if (Preview() || !object || !object->Is(ikvMRealArray)) break;
        const bool h = container->tags[i] == tagUserStemSnapH;
        // The counter lives in the font information and the widths in the master record; both
        // directions share the code through these references. At most 12 widths are taken.
        int32_t& count = h ? font->info.stem_snap_h_num : font->info.stem_snap_v_num;
        int32_t* snaps = h ? m.stem_snap_h : m.stem_snap_v;
        for (uint32_t w : static_cast<ikv_MRealArray*>(object)->values)
          if (count < 12) snaps[count++] = Scaled(int32_t(w));
        break;
      }
      case tagWeight:
        if (number) font->info.weight_code = int32_t(container->values[i]);
        break;
      case tagYZones:
        if (Preview() || !object || !object->Is(ikvBlueZone)) break;
        for (const ikv_BlueZone::Zone& z : static_cast<ikv_BlueZone*>(object)->zones) {
          if (z.flags & 3) {
            // Zones are stored as pairs. With 12 values present one more pair fits, which makes 14
            // the highest count; for the other blues the same rule gives 10.
            if (font->info.blue_values_num > 12) continue;
            m.blue_values[font->info.blue_values_num++] = Scaled(z.bottom);
            m.blue_values[font->info.blue_values_num++] = Scaled(z.top);
          } else {
            if (font->info.other_blues_num > 8) continue;
            m.other_blues[font->info.other_blues_num++] = Scaled(z.bottom);
            m.other_blues[font->info.other_blues_num++] = Scaled(z.top);
          }
        }
        break;
      case tagFinfo:
        if (!Preview()) ConvertFontInfo(font.get(), AsDict(object, ikvTagDict));
        break;
      default:
        break;
    }
  }
  // Names from the working encoding, then the maps both ways.
  highestChar = 0;
  for (int32_t c : glyphToChar) highestChar = std::max(highestChar, c);
  for (int g = 0; g < font->GlyphCount(); ++g) {
    const int32_t c = CharNumber(glyphToChar, g);
    GLYPH* glyph = font->GetGlyph(g);
    // Names are set after the loop because the encoding may be stored behind the characters. A
    // glyph without a character keeps the name from ConvertCharacter.
    if (c < 0 || !glyph) continue;
    glyph->SetName(c < working.Count() ? working.GetName(c) : nullptr, true);
  }
  // The inverse map, with -1 for characters without a glyph. If two glyphs share a number, the
  // later one wins. Its size is bounded because larger numbers were dropped when the characters
  // were read.
  charToGlyph.assign(size_t(highestChar) + 1, -1);
  for (int g = 0; g < font->GlyphCount(); ++g)
    if (CharNumber(glyphToChar, g) >= 0) charToGlyph[size_t(glyphToChar[size_t(g)])] = g;
  auto glyphOf = [&](int64_t c) { return c >= 0 && c <= highestChar ? charToGlyph[size_t(c)] : -1; };
  for (int g = 0; g < font->GlyphCount(); ++g) {
    GLYPH* glyph = font->GetGlyph(g);
    if (!glyph || !glyph->components) continue;
    // Runs backwards, because RemoveAt moves the following components down and a forward loop
    // would skip one.
    for (int k = glyph->components->count - 1; k >= 0; --k) {
      SEACDATA& s = glyph->components->data[k];
      // The component's character number is exchanged for a glyph index; a component whose
      // character has no glyph is removed.
      const int32_t target = glyphOf(s.index);
      if (target < 0)
        glyph->components->RemoveAt(k);
      else
        s.index = target;
    }
  }
  // The pair is stored with the left glyph and names the right one by index. Pairs with an unknown
  // side are dropped.
  for (const PAIR& p : pairs) {
    const int32_t l = glyphOf(p.left), r = glyphOf(p.right);
    if (l >= 0 && r >= 0 && font->GetGlyph(l)) font->GetGlyph(l)->SetKerningPair(r, p.value, 0, false, nullptr);
  }
  // The font gets the working encoding twice, as its current and as its custom one. Both must be
  // in place before the cells are mapped by it.
  if (!font->encoding) font->encoding = new ENCODING();
  font->encoding->Assign(&working);
  delete font->customEncoding;
  font->customEncoding = new ENCODING();
  font->customEncoding->Assign(&working);
  font->encodingId = 0;
  font->MapCellsByEncoding();
  font->cellKind = FONT::ckEncoding;

  FONTINFOBLOCK& info = font->info;
  // The style name is expected to begin with a separator, as in "-Bold". A plain "-regular" adds
  // nothing to the names built below.
  const bool regular = info.style_name && strcasecmp(info.style_name, "-regular") == 0;
  const std::string family = info.family_name ? info.family_name : "";
  if (Empty(info.full_name)) {
    std::string full = family.substr(0, 255);
    // The separator is replaced by a blank: family Demo with style "-Bold" gives the full name
    // "Demo Bold", while the font name below keeps it as "Demo-Bold".
    if (!Empty(info.style_name) && !regular) full += std::string(" ") + (info.style_name + 1);
    StrAssign(&info.full_name, full.c_str());
  }
  if (Empty(info.font_name)) {
    std::string name = family;
    if (!Empty(info.style_name) && !regular) name += info.style_name;
    StrAssign(&info.font_name, name.c_str());
  }
  // This default must come after the two names above. Set earlier, it would be appended to them,
  // and the full name would lose its first letter as if it were a separator.
  if (Empty(info.style_name)) StrAssign(&info.style_name, "Regular");
  // Falls back on the full name, which therefore has to be settled first.
  if (Empty(info.apple_name)) StrAssign(&info.apple_name, info.full_name);
  if (Empty(info.menu_name)) StrAssign(&info.menu_name, info.family_name);
  StrAssign(&info.weight, WeightNameFromValue(info.weight_code));

  // Stems and zones are derived from the snap widths and blue values, so they wait until the
  // container has been read completely.
  IkvTrueTypeStems(*font);
  ZonesFromBlueValues(*font);
  font->GenerateUnicode(1, nullptr);
  return font.release();
}

// Copies numbered entries into the TrueType fields, the names and the PCLT record. The record is
// fetched as a local copy, changed and written back at the end, so entries that don't occur keep
// their former values. A null dictionary is accepted and does nothing.
int IKVREADER::ConvertFontInfo(FONT* font, ikv_TagDict* finfo) {
  if (!font || !finfo || Preview()) return 0;
  TTINFO& tt = font->ttInfo;
  PCLTRecord pclt = PCLTRecordOf(*font);
  // Spreads a word over four characters, highest byte first: 0x41424344 becomes "ABCD". No
  // terminator is written.
  auto bytes = [](uint32_t raw, char* out) {
    for (int k = 0; k < 4; ++k) out[k] = char(raw >> (24 - 8 * k));
  };
  for (size_t i = 0; i < finfo->Count(); ++i) {
    // value is the entry as GetValue reads it, while raw is the stored word; the fields that are
    // packed bytes or codes take raw.
    const int32_t value = finfo->GetValue(i);
    const uint32_t raw = finfo->values[i];
    ikv_Atom* object = finfo->objects[i];
    switch (finfo->tags[i]) {
      case 84:
        tt.os2_x_avg_width = value;
        break;
      case 85:
        tt.os2_ul_unicode_range[0] = uint32_t(value);
        break;
      case 86:
        tt.os2_ul_code_page_range1 = uint32_t(value);
        break;
      case 87:
        tt.os2_s_family_class = value;
        break;
      case 88:
        tt.head_flags = uint32_t(value);
        break;
      case 91:
        tt.head_lowest_rec_ppem = uint32_t(value);
        break;
      case 92:
        pclt.capHeight = uint16_t(value);
        break;
      case 93:
        bytes(raw, pclt.characterComplement);
        break;
      case 95:
        pclt.pitch = uint16_t(raw);
        break;
      case 96:
        pclt.serifStyle = uint8_t(raw);
        break;
      case 97:
        pclt.strokeWeight = int8_t(raw);
        break;
      case 98:
        pclt.style = uint16_t(raw);
        break;
      case 99:
        pclt.symbolSet = uint16_t(raw);
        break;
      case 100:
        // The typeface name of the PCL header comes from this entry.
        if (const std::string* text = IkvText(object)) {
          // Clearing first removes the rest of a longer earlier name. At most 15 bytes are copied.
          std::memset(pclt.typeface, 0, sizeof pclt.typeface);
          std::memcpy(pclt.typeface, text->data(), std::min<size_t>(text->size(), 15));
        }
        break;
      case 101:
        pclt.fontNumber = raw;
        break;
      case 102:
        SetText(&font->info.trademark, object);
        break;
      case 104:
        // The same field is set by tagAscent in ConvertFont; the entry that is handled later
        // decides.
        tt.os2_s_typo_ascender = value;
        break;
      case 105:
        tt.os2_s_typo_descender = value;
        break;
      case 106:
        tt.os2_s_typo_line_gap = value;
        break;
      case 107:
        SetText(&font->info.tt_u_id, object);
        break;
      case 108:
        bytes(raw, font->info.vendor);
        break;
      case 109:
        SetText(&font->info.tt_version, object);
        break;
      case 110:
        tt.os2_us_win_ascent = uint16_t(value);
        break;
      case 111:
        tt.os2_us_win_descent = uint16_t(value);
        break;
      case 112:
        tt.os2_y_strikeout_position = value;
        break;
      case 113:
        tt.os2_y_strikeout_size = value;
        break;
      case 114:
        tt.os2_y_subscript_x_offset = value;
        break;
      case 115:
        tt.os2_y_subscript_x_size = value;
        break;
      case 116:
        tt.os2_y_subscript_y_offset = value;
        break;
      case 117:
        tt.os2_y_subscript_y_size = value;
        break;
      case 118:
        tt.os2_y_superscript_x_offset = value;
        break;
      case 119:
        tt.os2_y_superscript_x_size = value;
        break;
      case 120:
        tt.os2_y_superscript_y_offset = value;
        break;
      case 121:
        tt.os2_y_superscript_y_size = value;
        break;
      case 122:
        tt.os2_us_weight_class = uint16_t(raw);
        break;
      case 128:
        tt.head_mac_style = uint16_t(raw);
        break;
      default:
        break;
    }
  }
  // Without this call the changes to the local copy of the record would be lost.
  SetPCLTRecord(*font, pclt);
  return 0;
}

// Builds a font whose glyphs carry the images of one strike and reports its em through em. For
// each glyph appended, its character number is added to numbers, which the caller passes in empty
// so that the positions agree.
FONT* IKVREADER::ConvertBitmapFont(ikv_TagDict* container, int* em, std::vector<int32_t>& numbers) {
  auto font = std::make_unique<FONT>(1);
  int32_t upm = font->UnitsPerEm() * unitMultiplier;
  double e = 125;
  for (size_t i = 0; i < container->Count(); ++i) {
    if (container->tags[i] == tagUserEm && !container->objects[i]) upm = container->GetValue(i) * unitMultiplier;
    if (container->tags[i] == tagEm && !container->objects[i])
      e = container->types[i] == 2 ? double(int32_t(container->values[i]) / 65536)
                                   : double(int32_t(container->values[i]));
  }
  // Tested before the division below, as in ConvertFont.
  if (e <= 0 || upm < 16 || upm > 16384) throw kIkvFormatError;
  font->info.SetUnitsPerEm(upm);
  *em = int(e);
  // The strike has its own scale, but the reader's scale must be that of the outline font again
  // afterwards: the class values in ConvertDocument are scaled with it.
  const double saved = scale;
  scale = upm / e;
  for (size_t i = 0; i < container->Count(); ++i) {
    ikv_TagDict* chars = container->tags[i] == tagChars ? AsDict(container->objects[i], ikvLODict) : nullptr;
    // Entries other than the character dictionary are passed over.
    if (!chars) continue;
    for (size_t k = 0; k < chars->Count(); ++k)
      if (ikv_TagDict* c = AsDict(chars->objects[k], ikvBitmapCharacter)) {
        AppendGlyph(font.get(), ConvertCharacter(c));
        numbers.push_back(int32_t(chars->tags[k]));
      }
  }
  scale = saved;
  return font.release();
}

// Works like the bitmap font, but the characters lie directly in the dictionary and the em is
// fixed at 125, so 1000 units give a scale of 8. ConvertDocument adapts the result to the units of
// the outline font.
FONT* IKVREADER::ConvertBackgroundFont(ikv_TagDict* dict, std::vector<int32_t>& numbers) {
  auto font = std::make_unique<FONT>(1);
  const int32_t upm = font->UnitsPerEm() * unitMultiplier;
  font->info.SetUnitsPerEm(upm);
  const double saved = scale;
  scale = upm / 125.0;
  for (size_t k = 0; k < dict->Count(); ++k)
    if (ikv_TagDict* c = AsDict(dict->objects[k], ikvBackgroundCharacter)) {
      AppendGlyph(font.get(), ConvertCharacter(c));
      numbers.push_back(int32_t(dict->tags[k]));
    }
  scale = saved;
  return font.release();
}

// Builds the text of a class, its name, the key glyph and the members, and returns it in an array
// from new[] that the caller deletes. Null means that no class can be made: there are no codes,
// the key has no named glyph, or no member is in the font.
char* IKVREADER::AddEquivalenceClass(FONT* font, ikv_MEItem* item, char prefix) {
  if (!font || !item) return nullptr;
  // A metrics class names its key in keyChar, and its codes are members from the first on. A
  // kerning class has its key in codes[0], so its members begin at 1 and at least two codes are
  // needed.
  const size_t first = prefix == '.' ? 0 : 1;
  if (item->codes.size() <= first) return nullptr;
  const uint32_t key = (prefix == '.' ? item->keyChar : item->codes[0]) & 0xFFFF;
  // The map is indexed with the key next, so a number beyond it must be turned away here.
  if (int64_t(key) > highestChar || key >= charToGlyph.size()) return nullptr;
  const int32_t keyGlyph = charToGlyph[key];
  const GLYPH* k = keyGlyph >= 0 && keyGlyph < font->GlyphCount() ? font->GetGlyph(keyGlyph) : nullptr;
  if (!k || Empty(k->name)) return nullptr;
  std::string name = std::string(1, prefix) + k->name;
  if (font->FindClass(name.c_str()) >= 0) {
    // Class names have to be unique: if "_A" exists, "_A1" is tried, then "_A2", until one is
    // free.
    for (int n = 1;; ++n) {
      const std::string candidate = name + std::to_string(n);
      if (font->FindClass(candidate.c_str()) < 0) {
        name = candidate;
        break;
      }
    }
  }
  std::string members;
  for (size_t i = first; i < item->codes.size(); ++i) {
    // Members are named through the reader's encoding, unlike the key, whose name comes from its
    // glyph. A code without a name, or with a name the font lacks, is left out.
    const char* member = encoding ? encoding->GetName(int(item->codes[i] & 0xFFFF)) : nullptr;
    int g = -1;
    if (Empty(member) || !font->FindGlyphByName(member, &g, 1)) continue;
    if (!members.empty()) members += ' ';
    members += member;
  }
  if (members.empty()) return nullptr;
  // The apostrophe marks the key glyph, as in "_A: A' Aacute Agrave".
  const std::string text = name + ": " + k->name + "' " + members;
  char* out = new char[text.size() + 1];
  // The extra byte copies the terminator.
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}
