/*
 * Turns a font, or one blend of its masters, into a self-contained metrics record, and holds the
 * font-level helpers for zones, comparison and stored tables. The constructors first reset the
 * record through InitRecord, then FillFromFont copies the information block, blends and scales the
 * master values, and adds one character record per glyph. The order matters, because the reset
 * supplies the em that everything is scaled to and the kerning step needs the finished records.
 * Character records belong to the FONTINFO, and kerning pairs refer to them by index rather than
 * by glyph. The zone helpers read the same blue value arrays of a master, clamped to the arrays'
 * capacity.
 */
#include "model/font/font_info.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/rect.h"
#include "base/rounding.h"
#include "base/text_utils.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/font/font_naming.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph_hints.h"

// ---- character records -----------------------------------------------------------

CHARMETRICRECORD::CHARMETRICRECORD() : bbox{32767, 32767, -32767, -32767}, width(0), name(nullptr), reserved(0) {}

// Returns the record to its newly constructed state; the destructor relies on it to free the name.
// The inverted box lets a later min/max pass start from any real coordinate.
void CHARMETRICRECORD::Clear() {
  StrFree(&name);
  kerning.count = 0;
  kerning.Compact(false);
  bbox[0] = bbox[1] = 32767;
  bbox[2] = bbox[3] = -32767;
  width = 0;
  reserved = 0;
}

// Keeps pairs unique by changing the existing one in place. A value of 0 removes the pair, or does
// nothing when there is none.
void CHARMETRICRECORD::SetKern(int right, int value) {
  for (int i = 0; i < kerning.count; ++i)
    if (kerning.data[i].right == right) {
      if (value == 0)
        kerning.RemoveAt(i);
      else
        kerning.data[i].value = value;
      return;
    }
  if (value != 0) {
    CHARKERNPAIR pair{right, value};
    kerning.Append(&pair, 1);
  }
}

// ---- FONTINFO ---------------------------------------------------------------------

void SelectEncoding(int k, ENCODING& encoding, const ENCODING* source) { FONT::FillEncoding(k, &encoding, source); }

// Must run before FillFromFont, which takes the target em from the upm that Init leaves here. The
// list constructor passes false because FillFromFont then loads an encoding of its own.
void FONTINFO::InitRecord(bool fillEncoding) {
  Init();
  if (fillEncoding) SelectEncoding(1, encoding, nullptr);
  encodingNumber = 1;
  encodingSize = encoding.Count();
}

FONTINFO::FONTINFO() { InitRecord(true); }

FONTINFO::FONTINFO(const FONT* font, const WEIGHTVECTOR* weights, bool rename, const OPTIONS& preferences) {
  InitRecord(true);
  FillFromFont(font, weights, rename, nullptr, preferences);
}

FONTINFO::FONTINFO(const FONT* font, const WEIGHTVECTOR* weights, const EXARRAY<int>* list,
                   const OPTIONS& preferences) {
  InitRecord(false);
  FillFromFont(font, weights, false, list, preferences);
}

FONTINFO::~FONTINFO() {
  ClearCharacters();
  StrFree(&defaultCharacter);
  Free();
}

// The record stays owned by the FONTINFO: ClearCharacters and the destructor delete it, so callers
// must not.
CHARMETRICRECORD* FONTINFO::AddChar() {
  auto* c = new CHARMETRICRECORD;
  *characters.GetAt(characters.count) = c;
  return c;
}

// The side tables are keyed by record index, so they have to go together with the records;
// otherwise old texts would attach to whatever characters are added next. The header texts, track
// kerning and encoding scheme are not per character and stay.
void FONTINFO::ClearCharacters() {
  for (int i = 0; i < characters.count; ++i) delete characters.data[i];
  characters.count = 0;
  kernText.clear();
  ligatures.clear();
  codes.clear();
  widthText.clear();
  unlisted.clear();
}

// Unnamed records are passed over, and a null text finds nothing.
int FONTINFO::FindChar(const char* text, int* index) const {
  for (int i = 0; text && i < characters.count; ++i)
    if (characters.data[i]->name && std::strcmp(characters.data[i]->name, text) == 0) {
      if (index) *index = i;
      return 1;
    }
  if (index) *index = -1;
  return 0;
}

NAMEINDEX FONTINFO::CharacterIndex() const {
  return NAMEINDEX(characters.count, [this](int i) { return characters.data[i]->name; });
}

namespace {

int RoundScaled(double v) { return RoundToLong(v); }

// The count comes from the information block and can exceed the array, hence the clamp to its
// capacity.
void ScaleInts(int32_t* values, int count, int capacity, double s) {
  for (int i = 0; i < std::min(count, capacity); ++i) values[i] = RoundScaled(values[i] * s);
}

}  // namespace

// A null font leaves the record as it was. Without a list, every existing glyph gets a record and
// kerning follows; with a list, records follow the list's order, are named from encoding 2 and get
// no kerning.
void FONTINFO::FillFromFont(const FONT* f, const WEIGHTVECTOR* w, bool rename, const EXARRAY<int>* list,
                            const OPTIONS& preferences) {
  if (!f) return;
  const WEIGHTVECTOR weights = w ? *w : f->info.weight_vector;
  // Glyph and master values scale by s: from a 2048 em to a record em of 1000, a width of 1024
  // becomes 500. Values kept in the TrueType tables' own units scale by t, which falls back to s
  // when those units are unset. A font em of 0 means no scaling.
  const double s = f->info.upm ? double(upm) / f->info.upm : 1.0;
  const double t = f->ttInfo.head_units_per_em ? double(upm) / f->ttInfo.head_units_per_em : s;
  // AssignBlock below overwrites upm with the font's, while the values are scaled to this record's
  // em, so it is saved here and put back afterwards.
  const uint16_t ownUpm = upm;

  // 1. Encoding.
  if (!list) {
    if (f->cellKind == FONT::ckEncoding) {
      encoding.Assign(f->encoding);
      encodingNumber = f->encodingId;
    } else {
      // A font not arranged by encoding gets one made from the glyphs its codes 0 to 255 lead to;
      // codes without a glyph get a null name.
      encoding.Clear();
      for (int code = 0; code < 256; ++code) {
        const GLYPH* g = f->GetGlyph(f->GlyphIndexForCharCode(uint32_t(code)));
        encoding.SetName(code, g ? g->name : nullptr);
      }
      encodingNumber = 0;
    }
  } else {
    SelectEncoding(2, encoding, nullptr);
  }
  // 2. Block, average widths, default character.
  AssignBlock(f->info);
  upm = ownUpm;
  // The cast lets a non-const method run, so a font passed in as const may still be changed by
  // this call.
  const_cast<FONT*>(f)->CalcAverageWidth(-1);
  StrAssign(&defaultCharacter, f->defaultCharacter);
  // 3. and 4. The blended master, scaled to this record's em.
  master.SetBlended(f->masters, weights);
  // The list lengths are already the font's, copied by AssignBlock; scaling before that step would
  // use the lengths from the reset.
  ScaleInts(master.blue_values, blue_values_num, 14, s);
  ScaleInts(master.other_blues, other_blues_num, 10, s);
  ScaleInts(master.family_blues, family_blues_num, 14, s);
  ScaleInts(master.family_other_blues, family_other_blues_num, 10, s);
  ScaleInts(master.stem_snap_h, stem_snap_h_num, 12, s);
  ScaleInts(master.stem_snap_v, stem_snap_v_num, 12, s);
  for (int32_t* v :
       {&master.stem_value_h, &master.stem_value_v, &master.avg_width, &master.max_width, &master.blue_shift,
        &master.blue_fuzz, &master.ascender, &master.descender, &master.x_height, &master.cap_height})
    *v = RoundScaled(*v * s);
  master.blue_scale *= s;
  lineGap = RoundScaled(f->ttInfo.os2_s_typo_line_gap * t);
  // 5. Instance names.
  if (rename && f->design) {
    char text[512];
    // font_name and full_name still hold the font's names at this point. Each instance name is
    // built in a separate buffer, so its source is not overwritten while being read.
    f->design->MakeInstanceName(text, sizeof text, font_name, weights, "_");
    StrAssign(&font_name, text);
    StrAssign(&menu_name, text);
    StrAssign(&apple_name, text);
    f->design->MakeInstanceName(text, sizeof text, full_name, weights, " ");
    StrAssign(&full_name, text);
  }
  // 6. Weight name.
  char weightName[256] = {};
  f->GetWeightNameForWeights(weightName, &weights);
  StrAssign(&weight, weightName);
  // 7. Character records.
  master.SetEmptyBox();
  ClearCharacters();
  const int n = list ? list->count : f->GlyphCount();
  // Maps a glyph index to its record index, -1 for none. The two drift apart when a glyph is
  // missing: with glyph 2 absent, glyph 3 becomes record 2.
  std::vector<int> recordOf(size_t(f->GlyphCount()), -1);
  DRAWPARAMS params(-1, &weights);
  for (int i = 0; i < n; ++i) {
    const int g = list ? list->data[i] : i;
    std::unique_ptr<GLYPH> notdef;
    const GLYPH* glyph;
    // Entry 0 of a list always becomes a made-up .notdef half an em wide, whatever index the list
    // holds there. The unique_ptr keeps it alive until the end of this pass.
    if (list && i == 0) {
      notdef = std::make_unique<GLYPH>(1);
      notdef->SetName(".notdef", false);
      notdef->SetAdvance(0, RoundToLong(f->info.upm / 2.0));
      glyph = notdef.get();
    } else {
      glyph = f->GetGlyph(g);
    }
    if (!glyph) continue;
    auto* record = new CHARMETRICRECORD();
    // The name depends on the position in the list, not on the glyph: entry 1 takes the name at
    // code 63, entry 2 the one at 64. A skipped glyph therefore does not shift the names after it.
    if (list)
      StrAssign(&record->name, i == 0 ? ".notdef" : encoding.GetName(i + 62));
    else
      StrAssign(&record->name, glyph->name);
    // A glyph with a single layer has nothing to blend, so it is read with default weights instead
    // of the font's.
    const WEIGHTVECTOR& gw = glyph->layers == 1 ? WEIGHTVECTOR() : weights;
    record->width = RoundScaled(PackedX(glyph->GetAdvance(-1, &gw)) * s);
    __RECT<short> box;
    box.left = box.top = box.right = box.bottom = 0;
    // A glyph without nodes or components, such as a space, keeps a box of zeros, as does one
    // whose blended box turns out empty. The inverted empty box never reaches the record, and the
    // zeros take part in the font's box.
    if (glyph->nodeCount > 0 || (glyph->components && glyph->components->count > 0)) {
      DRAWPARAMS gp(glyph->layers == 1 ? 0 : -1, &weights);
      glyph->GetBlendedBoundingBox(&gp, &box, f->glyphs);
      if (box.IsEmpty()) box.left = box.top = box.right = box.bottom = 0;
    }
    record->bbox[0] = int16_t(RoundScaled(box.left * s));
    // The rectangle's top carries the smaller y here, so it feeds yMin and bottom feeds yMax.
    record->bbox[1] = int16_t(RoundScaled(box.top * s));
    record->bbox[2] = int16_t(RoundScaled(box.right * s));
    record->bbox[3] = int16_t(RoundScaled(box.bottom * s));
    MASTERBBOX& b = master.bbox;
    b.xMin = std::min(b.xMin, record->bbox[0]);
    b.yMin = std::min(b.yMin, record->bbox[1]);
    b.xMax = std::max(b.xMax, record->bbox[2]);
    b.yMax = std::max(b.yMax, record->bbox[3]);
    // Has to precede Append: the current count is the index the new record is about to get.
    if (!(list && i == 0) && g >= 0 && g < int(recordOf.size())) recordOf[size_t(g)] = characters.count;
    characters.Append(&record, 1);
  }
  // 8. Heights from the Windows ascent and descent.
  if (f->UsesOs2Heights(preferences) && f->ttInfo.os2_us_win_ascent != 0) {
    master.bbox.yMax = int16_t(RoundScaled(f->ttInfo.os2_us_win_ascent * t));
    master.bbox.yMin = int16_t(-RoundScaled(f->ttInfo.os2_us_win_descent * t));
  }
  if (list) return;
  // 9. Kerning between glyphs that have records.
  for (int g = 0; g < f->GlyphCount(); ++g) {
    const GLYPH* glyph = f->GetGlyph(g);
    if (!glyph || recordOf[size_t(g)] < 0) continue;
    CHARMETRICRECORD* record = characters.data[recordOf[size_t(g)]];
    for (int k = 0; k < glyph->KerningPairCount(); ++k) {
      const int r = glyph->kernRight.data[k];
      if (r < 0 || r >= int(recordOf.size()) || recordOf[size_t(r)] < 0) continue;
      const WEIGHTVECTOR& gw = glyph->layers == 1 ? WEIGHTVECTOR() : weights;
      CHARKERNPAIR pair{recordOf[size_t(r)], RoundScaled(glyph->GetKerningValue(k, -1, &gw) * s)};
      record->kerning.Append(&pair, 1);
    }
  }
}

// ---- master values ----------------------------------------------------------------

int GetMetricLine(const FONT& font, int m, int kind) {
  // A master out of range reads as 0, just like an unknown kind, so callers cannot tell either
  // from a line at height 0.
  if (m < 0 || m >= kMaxMasters) return 0;
  const MASTERRECORD& r = font.masters.masters[m];
  switch (kind) {
    case 2:
      return r.ascender;
    case 3:
      return r.descender;
    case 4:
      return r.x_height;
    case 5:
      return r.cap_height;
    default:
      return 0;
  }
}

int FindMetricLine(const FONT& font, const DRAWPARAMS& params, uint32_t devicePoint) {
  // A negative layer names no single master whose lines could be hit.
  if (!(params.options & DRAWPARAMS::kMetrics) || params.layer < 0) return -1;
  const int y = PackedY(devicePoint);
  // The lowest kind wins, not the nearest line: with the ascender at device y 100 and the cap
  // height at 103, a point at 103 still returns 2.
  for (int kind = 2; kind <= 5; ++kind)
    if (std::abs(params.ToDeviceY(GetMetricLine(font, params.layer, kind)) - y) <= 4) return kind;
  return -1;
}

// Treats both blue lists as one run: with 6 blue values and 2 other blues, indices 0 to 5 read the
// first list and 6 to 7 the second. Anything beyond reads as 0.
int GetZoneValue(const FONT& font, int m, int i) {
  if (m < 0 || i < 0 || m >= kMaxMasters) return 0;
  const MASTERRECORD& r = font.masters.masters[m];
  const int blues = std::min(font.info.blue_values_num, 14);
  if (i < blues) return r.blue_values[i];
  if (i < blues + std::min(font.info.other_blues_num, 10)) return r.other_blues[i - blues];
  return 0;
}

// The caller's array needs room for 12 entries, 7 blue pairs and 5 other pairs. The first blue
// pair and the other blues start at their first value, the remaining pairs at their second with
// the height reversed: -15, 0, 700, 715 gives (-15, 15) and (715, -15).
void GetZones(const FONT& font, int16_t (*out)[2], int* count, int m) {
  *count = 0;
  if (m < 0 || m >= kMaxMasters) return;
  const MASTERRECORD& r = font.masters.masters[m];
  const int blues = std::min(font.info.blue_values_num, 14) / 2;
  for (int k = 0; k < blues; ++k) {
    const int a = r.blue_values[2 * k], b = r.blue_values[2 * k + 1];
    if (k == 0) {
      out[*count][0] = int16_t(a);
      out[*count][1] = Wrap16(int64_t(b) - a);
    } else {
      out[*count][0] = int16_t(b);
      out[*count][1] = Wrap16(int64_t(a) - b);
    }
    ++*count;
  }
  for (int j = 0; j < std::min(font.info.other_blues_num, 10) / 2; ++j) {
    out[*count][0] = int16_t(r.other_blues[2 * j]);
    out[*count][1] = Wrap16(int64_t(r.other_blues[2 * j + 1]) - r.other_blues[2 * j]);
    ++*count;
  }
}

// The first blue pair is the bottom zone and is placed at its upper edge; later pairs are top
// zones placed at their lower edge. So -15, 0, 700, 715 gives a bottom zone at 0 and a top zone at
// 700, both 15 high. Existing zones are discarded first.
void ZonesFromBlueValues(FONT& font) {
  TTINFO& tt = font.ttInfo;
  tt.top_zones.count = 0;
  tt.bottom_zones.count = 0;
  const MASTERRECORD& r = font.masters.masters[0];
  // Heights are 16-bit like the zones: a difference of two stored values
  // (which a damaged font may set anywhere) wraps as the field does.
  auto add = [](EXARRAY<TTZONE>& list, int position, int64_t height, const char* format) {
    TTZONE z;
    z.position = int16_t(position);
    z.height = Wrap16(height);
    // Numbers the zone by the list's length before it is added, so names start at 0 and the other
    // blues continue the bottom numbering.
    std::snprintf(z.name, sizeof z.name, format, list.count);
    list.Append(&z, 1);
  };
  for (int k = 0; k < std::min(font.info.blue_values_num, 14) / 2; ++k) {
    const int bottom = r.blue_values[2 * k], top = r.blue_values[2 * k + 1];
    if (k == 0)
      add(tt.bottom_zones, top, int64_t(top) - bottom, "b: %d");
    else
      add(tt.top_zones, bottom, int64_t(top) - bottom, "t: %d");
  }
  for (int j = 0; j < std::min(font.info.other_blues_num, 10) / 2; ++j) {
    const int bottom = r.other_blues[2 * j], top = r.other_blues[2 * j + 1];
    add(tt.bottom_zones, top, int64_t(top) - bottom, "b: %d");
  }
}

// One falling pair sorts the whole list: 715, 700, -15, 0 becomes -15, 0, 700, 715, while 700,
// 715, -15, 0 is left alone. An odd last value is not tested but moves with a sort.
void OrderZoneValues(int32_t* values, int count) {
  for (int i = 0; i + 1 < count; i += 2)
    if (values[i] > values[i + 1]) {
      std::sort(values, values + count);
      return;
    }
}

// ---- font comparisons and stored tables --------------------------------------------

int FONT::HasSameHintingValues(const FONT* a, const FONT* b) {
  // Only fonts of one master and equal em are comparable, because the values below are plain font
  // units of master 0.
  if (!a || !b || a->LayerCount() != 1 || b->LayerCount() != 1 || a->info.upm != b->info.upm) return 0;
  const MASTERRECORD& x = a->masters.masters[0];
  const MASTERRECORD& y = b->masters.masters[0];
  struct List {
    int32_t FONTINFOBLOCK::*count;
    const int32_t* va;
    const int32_t* vb;
    int capacity;
  };
  const List lists[] = {{&FONTINFOBLOCK::blue_values_num, x.blue_values, y.blue_values, 14},
                        {&FONTINFOBLOCK::other_blues_num, x.other_blues, y.other_blues, 10},
                        {&FONTINFOBLOCK::stem_snap_h_num, x.stem_snap_h, y.stem_snap_h, 12},
                        {&FONTINFOBLOCK::stem_snap_v_num, x.stem_snap_v, y.stem_snap_v, 12}};
  for (const List& l : lists) {
    const int n = a->info.*l.count;
    // A list that is empty in a matches anything in b, so the order of the arguments matters: stem
    // snaps present only in b still give 1, present only in a give 0.
    if (n == 0) continue;
    if (b->info.*l.count != n) return 0;
    for (int i = 0; i < std::min(n, l.capacity); ++i)
      if (l.va[i] != l.vb[i]) return 0;
  }
  return 1;
}

// Two null fonts do not count as equal. Each test returns at the first difference, and counts and
// null pointers are compared before the contents they guard.
int FONT::HasSameFontInfo(const FONT* a, const FONT* b) {
  if (!a || !b) return 0;
  if (!FONTINFOBLOCK::IsEqual(a->info, b->info)) return 0;
  if (!StrEqual(a->defaultCharacter, b->defaultCharacter)) return 0;
  if (!StrEqual(a->note, b->note)) return 0;
  if (a->LayerCount() != b->LayerCount()) return 0;
  // The TrueType values and the masters' hinting values are font
  // information too: a change to them alone is a change of the font.
  if (!TTINFO::IsEqual(a->ttInfo, b->ttInfo)) return 0;
  if (a->masters.forceBoldThreshold != b->masters.forceBoldThreshold) return 0;
  // Compares raw bytes, so a field added to MASTERRECORD is covered without a change here, but a
  // pointer in it would be compared by address.
  for (int m = 0; m < std::min(a->LayerCount(), kMaxMasters); ++m)
    if (std::memcmp(&a->masters.masters[m], &b->masters.masters[m], sizeof(MASTERRECORD)) != 0) return 0;
  if (!MemEqual(a->auxBlock, b->auxBlock, size_t(a->auxBlockBytes), size_t(b->auxBlockBytes))) return 0;
  if (!StrEqual(a->customData, b->customData) || !StrEqual(a->customDict, b->customDict)) return 0;
  if (a->storedTables.count != b->storedTables.count) return 0;
  for (int i = 0; i < a->storedTables.count; ++i) {
    const TT_CUSTOM_TABLE* x = a->storedTables.data[i];
    const TT_CUSTOM_TABLE* y = b->storedTables.data[i];
    // Two empty slots at the same position match; one empty slot against a table is a difference.
    if (!x || !y) {
      if (x != y) return 0;
      continue;
    }
    if (x->tag != y->tag || x->extra != y->extra || !MemEqual(x->data, y->data, x->length, y->length)) return 0;
  }
  if ((a->exportOptions != nullptr) != (b->exportOptions != nullptr)) return 0;
  if (a->exportOptions && std::memcmp(a->exportOptions, b->exportOptions, sizeof(EXPORTOPTIONS)) != 0) return 0;
  if (a->exportFlags != b->exportFlags || a->auxWord != b->auxWord || a->bluesOptionValue != b->bluesOptionValue)
    return 0;
  if ((a->guides != nullptr) != (b->guides != nullptr)) return 0;
  if (a->guides && !a->guides->Equals(*b->guides)) return 0;
  // Axis records are compared as 20 bytes each, a size that must follow any change of their
  // layout. Equal counts keep the comparison inside both arrays.
  if (a->axisRecords.count != b->axisRecords.count ||
      (a->axisRecords.count &&
       std::memcmp(a->axisRecords.data, b->axisRecords.data, size_t(a->axisRecords.count) * 20)))
    return 0;
  return std::memcmp(a->infoExtra, b->infoExtra, sizeof a->infoExtra) == 0 ? 1 : 0;
}

void CopyStoredTables(EXARRAY<TT_CUSTOM_TABLE*>& to, const EXARRAY<TT_CUSTOM_TABLE*>& from) {
  // Copying a list onto itself would free the source tables before they are read.
  if (&to == &from) return;
  for (int i = 0; i < to.count; ++i)
    if (to.data[i]) {
      delete[] to.data[i]->data;
      delete to.data[i];
    }
  to.count = 0;
  for (int i = 0; i < from.count; ++i) {
    const TT_CUSTOM_TABLE* t = from.data[i];
    // Empty slots are not carried over, so a table's index can be lower in the copy.
    if (!t) continue;
    auto* copy = new TT_CUSTOM_TABLE();
    copy->tag = t->tag;
    copy->SetData(t->data, int(t->length));
    copy->length = t->length;
    copy->extra = t->extra;
    to.Append(&copy, 1);
  }
}

// Short tags are padded with spaces, so "cvt" finds "cvt ". The first character goes into the
// lowest byte, which makes "GDEF" 0x46454447; stored tags must be packed the same way to match.
int FONT::FindStoredTable(const char* tag) const {
  char padded[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; tag && i < 4 && tag[i]; ++i) padded[i] = tag[i];
  const uint32_t want = uint8_t(padded[0]) | uint32_t(uint8_t(padded[1])) << 8 | uint32_t(uint8_t(padded[2])) << 16 |
                        uint32_t(uint8_t(padded[3])) << 24;
  for (int i = 0; i < storedTables.count; ++i)
    if (storedTables.data[i] && storedTables.data[i]->tag == want) return i;
  return -1;
}

// With testOnly it returns 1 at the first of the three tables found and changes nothing. Otherwise
// it removes the first table of each tag and returns whether any went, not how many.
int FONT::RemoveBinaryLayoutTables(bool testOnly) {
  if (storedTables.count == 0) return 0;
  int removed = 0;
  for (const char* tag : {"GDEF", "GSUB", "GPOS"}) {
    // Looked up afresh for each tag, because RemoveAt shifts the tables behind the removed one.
    const int i = FindStoredTable(tag);
    if (i < 0) continue;
    if (testOnly) return 1;
    delete[] storedTables.data[i]->data;
    delete storedTables.data[i];
    storedTables.RemoveAt(i);
    removed = 1;
  }
  return removed;
}
