// Font-wide operations over every glyph: merging another font's glyphs,
// changing the units per em with every value that depends on it, and the
// per-master bounding box and average advance widths.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/parallel_for.h"
#include "base/rect.h"
#include "base/rounding.h"
#include "framework/settings/options.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/font/stored_table_units.h"
#include "model/glyph/glyph_hints.h"

namespace {

// A (glyph index, code) pair of a Unicode value above U+FFFF.
struct WideCode {
  uint32_t code;
  int glyph;
};

// This font's Unicode values as the merge found them (later glyphs win).
struct UnicodeTable {
  std::vector<int> bmp = std::vector<int>(65536, 0);  // glyph index + 1
  std::vector<WideCode> wide;

  explicit UnicodeTable(const FONT& f) {
    for (int g = 0; g < f.GlyphCount(); ++g) {
      const GLYPH* glyph = f.GetGlyph(g);
      if (!glyph) continue;
      for (int i = 0; i < glyph->UnicodeCount(); ++i) {
        const uint32_t u = glyph->GetUnicode(i);
        if (u < 0x10000)
          bmp[u] = g + 1;
        else
          wide.push_back({u, g});
      }
    }
    std::stable_sort(wide.begin(), wide.end(), [](const WideCode& a, const WideCode& b) { return a.code < b.code; });
  }
  // The glyph that holds u, -1 for none.
  int Find(uint32_t u) const {
    if (u < 0x10000) return bmp[u] - 1;
    int found = -1;
    for (const WideCode& w : wide)
      if (w.code == u) found = w.glyph;  // the later glyph wins
    return found;
  }
};

// Kerning weights of the OS/2 average width of versions 0 to 2.
struct NameWeight {
  const char* name;
  int weight;
};
const NameWeight kWidthWeights[27] = {
    {"a", 64}, {"b", 14}, {"c", 27}, {"d", 35}, {"e", 100}, {"f", 20}, {"g", 14}, {"h", 42}, {"i", 63},
    {"j", 3},  {"k", 6},  {"l", 35}, {"m", 20}, {"n", 56},  {"o", 56}, {"p", 17}, {"q", 4},  {"r", 49},
    {"s", 56}, {"t", 71}, {"u", 31}, {"v", 10}, {"w", 18},  {"x", 3},  {"y", 18}, {"z", 2},  {"space", 166},
};

// The weight of a glyph name in the table: the letters stand in it in
// alphabetical order, then "space".
int WidthWeight(const char* name) {
  if (name[0] >= 'a' && name[0] <= 'z' && name[1] == 0) return kWidthWeights[name[0] - 'a'].weight;
  return std::strcmp(name, kWidthWeights[26].name) == 0 ? kWidthWeights[26].weight : 0;
}

int Scaled(int v, double r) { return RoundToLong(v * r); }

}  // namespace

void FONT::MergeFonts(const FONT* source, unsigned flags) {
  if (!source) return;
  const bool matchNames = !(flags & 1);
  std::unique_ptr<UnicodeTable> table;
  if (matchNames) table = std::make_unique<UnicodeTable>(*this);
  std::vector<int> map(size_t(source->GlyphCount()), -1);
  std::vector<int> touched;
  if (flags & 2)
    for (int g = 0; g < GlyphCount(); ++g)
      if (GLYPH* glyph = GetGlyph(g)) glyph->mark = 0;
  for (int j = 0; j < source->GlyphCount(); ++j) {
    const GLYPH* src = source->GetGlyph(j);
    if (!src) continue;
    auto* copy = new GLYPH(*src);
    if (flags & 2) copy->mark = 80;
    if (matchNames && copy->name) {
      int e = -1;
      if (FindGlyphByName(copy->name, &e, 1) && e >= 0) {
        if (flags & 4) {
          delete copy;
          continue;
        }
        GLYPH* existing = GetGlyph(e);
        if (flags & 2) existing->mark = 170;
        char unique[512];
        if (flags & 8) {
          MakeUniqueName(copy->name, unique);
          copy->SetName(unique, false);
        } else if (flags & 16) {
          MakeUniqueName(existing->name, unique);
          existing->SetName(unique, false);
          InvalidateNameIndex();
        }
        if (flags & 32) {
          existing->Assign(copy);
          // The replaced glyph is still one of this font's matched glyphs.
          if (flags & 2) existing->mark = 170;
          touched.push_back(e);
          map[size_t(j)] = e;
          delete copy;
          continue;
        }
      }
      // Unicode values this font already uses.
      for (int i = copy->UnicodeCount() - 1; i >= 0; --i) {
        const uint32_t u = copy->GetUnicode(i);
        const int holder = table->Find(u);
        if (holder < 0) continue;
        if (flags & 8) {
          copy->RemoveUnicodeAt(i);
        } else if (flags & 16) {
          GLYPH* h = GetGlyph(holder);
          const int at = h ? h->FindUnicode(u) : -1;
          if (at >= 0) h->RemoveUnicodeAt(at);
        }
      }
    }
    AppendGlyph(copy);
    map[size_t(j)] = GlyphCount() - 1;
    touched.push_back(GlyphCount() - 1);
  }
  const int ownUpm = UnitsPerEm(), sourceUpm = source->UnitsPerEm();
  const double scale = sourceUpm ? double(ownUpm) / double(sourceUpm) : 1.0;
  for (int g : touched) {
    GLYPH* glyph = GetGlyph(g);
    if (!glyph) continue;
    glyph->ClearTrueTypeData();
    glyph->keyClasses.count = 0;
    // Kerning pairs follow their right glyph; pairs to glyphs left behind go.
    std::vector<int> gone;
    for (int k = 0; k < glyph->kernRight.count; ++k) {
      const int r = glyph->kernRight.data[k];
      if (r < 0 || r >= int(map.size()) || map[size_t(r)] < 0) gone.push_back(r);
    }
    for (int r : gone) glyph->RemoveKerningPair(r);
    for (int k = 0; k < glyph->kernRight.count; ++k) glyph->kernRight.Set(k, map[size_t(glyph->kernRight.data[k])]);
    if (glyph->components && glyph->components->count > 0) {
      bool lost = false;
      for (int c = 0; c < glyph->components->count; ++c) {
        const int index = glyph->components->data[c].index;
        lost |= index < 0 || index >= int(map.size()) || map[size_t(index)] < 0;
      }
      if (lost) {
        glyph->Decompose(source->glyphs, 7);
      } else {
        for (int c = 0; c < glyph->components->count; ++c)
          glyph->components->data[c].index = map[size_t(glyph->components->data[c].index)];
      }
    }
    if (ownUpm != sourceUpm) {
      glyph->ClearTrueTypeCaches();
      glyph->Transform(-1, scale, scale, 0, 95);
    }
  }
  InvalidateNameIndex();
  SetModified(1);
}

void FONT::ChangeUnitsPerEm(int newUpm, int flags, std::vector<std::string>* notes) {
  const int upm = UnitsPerEm();
  if (upm <= 0 || newUpm <= 0) return;
  const double r = double(newUpm) / double(upm);
  const uint32_t kerningBefore = KerningStamp();
  for (int g = 0; g < GlyphCount(); ++g)
    if (GLYPH* glyph = GetGlyph(g)) glyph->Transform(-1, r, r, 0, flags);
  info.underline_position = int16_t(Scaled(info.underline_position, r));
  info.underline_thickness = int16_t(Scaled(info.underline_thickness, r));
  auto scaleList = [&](int32_t* values, int count, int capacity) {
    for (int i = 0; i < std::min(count, capacity); ++i) values[i] = Scaled(values[i], r);
  };
  for (int m = 0; m < LayerCount(); ++m) {
    MASTERRECORD& rec = masters.masters[m];
    scaleList(rec.blue_values, info.blue_values_num, 14);
    scaleList(rec.other_blues, info.other_blues_num, 10);
    scaleList(rec.family_other_blues, info.family_other_blues_num, 10);
    scaleList(rec.family_blues, info.family_blues_num, 14);
    scaleList(rec.stem_snap_h, info.stem_snap_h_num, 12);
    scaleList(rec.stem_snap_v, info.stem_snap_v_num, 12);
    rec.ascender = Scaled(rec.ascender, r);
    rec.descender = Scaled(rec.descender, r);
    rec.cap_height = Scaled(rec.cap_height, r);
    rec.x_height = Scaled(rec.x_height, r);
  }
  for (EXARRAY<TTINFO_STEMRECORD>* list : {&ttInfo.hstem_data, &ttInfo.vstem_data})
    for (int i = 0; i < list->count; ++i) list->data[i].width = uint16_t(Scaled(list->data[i].width, r));
  for (EXARRAY<TTZONE>* list : {&ttInfo.top_zones, &ttInfo.bottom_zones})
    for (int i = 0; i < list->count; ++i) {
      list->data[i].position = int16_t(Scaled(list->data[i].position, r));
      list->data[i].height = int16_t(Scaled(list->data[i].height, r));
    }
  // The font's own guides belong to the same em as the glyphs' guides.
  if (guides)
    for (int kind = 1; kind <= 2; ++kind) {
      EXARRAY<SHINT>* arr = guides->Guides(kind);
      if (!arr) continue;
      for (int i = 0; i < arr->count * guides->layers; ++i)
        arr->data[i].position = int16_t(Scaled(arr->data[i].position, r));
    }
  // The TrueType values, programs and stored tables are in the TrueType
  // units per em. Kept in the font's own units, they follow the change
  // (and so do the TrueType units); kept for other units, they still fit
  // those (the export scales the outlines to them) and stay.
  const int ttUpm = ttInfo.head_units_per_em;
  if (ttUpm == 0 || ttUpm == upm) {
    ttInfo.ScaleUnits(r);
    if (ttUpm) ttInfo.head_units_per_em = uint16_t(newUpm);
    ScaleStoredTables(r, notes);
    DropInstructionsTakingFontUnits(notes);
  }
  if (otData) otData->ScaleUnits(r);
  info.upm = uint16_t(newUpm);
  // The kerning scaled is the kerning the layout tables (scaled too) hold.
  const uint32_t kerningAfter = KerningStamp();
  if (layoutKerningStamp == kerningBefore) layoutKerningStamp = kerningAfter;
  if (kernFeatureStamp == kerningBefore) kernFeatureStamp = kerningAfter;
  SetModified(1);
}

void FONT::ScaleStoredTables(double r, std::vector<std::string>* notes) {
  std::string dropped;
  int count = 0;
  for (int i = storedTables.count - 1; i >= 0; --i) {
    TT_CUSTOM_TABLE* t = storedTables.data[i];
    if (!t) continue;
    if (ScaleStoredTableUnits(t->FileTag(), t->data, t->length, r) != StoredUnits::kUnscalable) continue;
    const uint32_t tag = t->FileTag();
    const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
    // Built forward: GCC 12 at -O3 took the prepending form for an overlap.
    std::string entry = std::string(1, '\'') + name + '\'';
    if (!dropped.empty()) entry += ", " + dropped;
    dropped = std::move(entry);
    ++count;
    delete[] t->data;
    delete t;
    storedTables.RemoveAt(i);
  }
  if (notes && count)
    notes->push_back(count == 1 ? "The stored table " + dropped +
                                      " was left out: its values are in the old units per em and cannot be scaled."
                                : "The stored tables " + dropped +
                                      " were left out: their values are in the old units per em and cannot be scaled.");
}

void FONT::DropInstructionsTakingFontUnits(std::vector<std::string>* notes) {
  bool takes = InstructionsTakeFontUnits(ttInfo.fpgm, ttInfo.fpgm_length) ||
               InstructionsTakeFontUnits(ttInfo.prep, ttInfo.prep_length);
  for (const char* tag : {"fpgm", "prep"})
    if (const int i = FindStoredTable(tag); i >= 0 && storedTables.data[i])
      takes = takes || InstructionsTakeFontUnits(storedTables.data[i]->data, storedTables.data[i]->length);
  for (int g = 0; g < GlyphCount() && !takes; ++g)
    if (const GLYPH* glyph = GetGlyph(g))
      takes = InstructionsTakeFontUnits(glyph->instructions, uint32_t(std::max(glyph->instructionLength, 0)));
  if (!takes) return;
  // The control values stay (scaled): the visual hints are compiled
  // against them again.
  delete[] ttInfo.fpgm;
  delete[] ttInfo.prep;
  ttInfo.fpgm = ttInfo.prep = nullptr;
  ttInfo.fpgm_length = ttInfo.prep_length = 0;
  for (const char* tag : {"fpgm", "prep"})
    for (int i = FindStoredTable(tag); i >= 0; i = FindStoredTable(tag)) {
      delete[] storedTables.data[i]->data;
      delete storedTables.data[i];
      storedTables.RemoveAt(i);
    }
  for (int g = 0; g < GlyphCount(); ++g)
    if (GLYPH* glyph = GetGlyph(g)) {
      std::free(glyph->instructions);
      glyph->instructions = nullptr;
      glyph->instructionLength = 0;
    }
  if (notes)
    notes->push_back(
        "The TrueType instructions were left out: they write distances in font units (WCVTF or SSW), "
        "which no longer fit the scaled outlines.");
}

bool FONT::UsesOs2Heights(const OPTIONS& preferences) const {
  if (exportOptions && (exportFlags & 2)) return exportOptions->T1UseOS2 != 0;
  return preferences.T1UseOS2 != 0;
}

void FONT::IndexComponentNodes() const {
  const int count = GlyphCount();
  std::vector<char> used;
  for (int k = 0; k < count; ++k)
    if (const GLYPH* g = GetGlyph(k); g && g->components && g->components->count > 0) {
      if (used.empty()) used.resize(size_t(count));
      for (int i = 0; i < g->components->count; ++i)
        if (const int c = g->components->data[i].index; c >= 0 && c < count) used[size_t(c)] = 1;
    }
  for (size_t k = 0; k < used.size(); ++k)
    if (const GLYPH* g = used[k] ? GetGlyph(int(k)) : nullptr) {
      if (!g->indexValid) g->BuildNodeIndex();
      if (g->mask && !g->mask->indexValid) g->mask->BuildNodeIndex();
    }
}

std::vector<__RECT<short>> FONT::MeasureGlyphBoxes(int first, int last, std::vector<char>* leftIsLeastX) const {
  const int count = GlyphCount();
  const size_t span = last >= first ? size_t(last - first + 1) : 0;
  std::vector<__RECT<short>> boxes(size_t(count) * span);
  for (__RECT<short>& box : boxes) box.SetEmpty();
  if (leftIsLeastX) leftIsLeastX->assign(size_t(count), 0);
  if (span == 0) return boxes;
  // The glyphs are measured on several threads, the outlines and the
  // composites shared out apart: a composite's box (it copies its
  // components) takes many times an outline's few microseconds, and
  // accented letters come together, so a thread gets hundreds of outlines
  // or dozens of composites and none a run of composites while the others
  // wait. Measuring reads the node records straight through; only the
  // copies of components may read a node index, which a first read would
  // build, and only of the glyphs used as components: those are built
  // here beforehand.
  std::vector<int> outlines, composed;
  for (int g = 0; g < count; ++g)
    if (const GLYPH* glyph = GetGlyph(g))
      (glyph->components && glyph->components->count > 0 ? composed : outlines).push_back(g);
  // A component only shifted takes its outline's box, measured first,
  // where that moves with the shift.
  std::vector<char> movesWithShift(composed.empty() ? 0 : size_t(count));
  const GLYPH::MEASUREDBOXES measured{boxes.data(), span, movesWithShift.data()};
  if (!composed.empty()) IndexComponentNodes();
  ParallelFor(int(outlines.size()), 512, [&](int begin, int end) {
    for (int k = begin; k < end; ++k) {
      const int g = outlines[size_t(k)];
      for (int m = first; m <= last; ++m) {
        bool moves = false, least = false;
        GetGlyph(g)->GetBoundingBox(m, &boxes[size_t(g) * span + size_t(m - first)], glyphs, 0, 1, nullptr,
                                    m == first && !composed.empty() ? &moves : nullptr,
                                    m == first && leftIsLeastX ? &least : nullptr);
        if (moves) movesWithShift[size_t(g)] = 1;
        if (least) (*leftIsLeastX)[size_t(g)] = 1;
      }
    }
  });
  ParallelFor(int(composed.size()), 64, [&](int begin, int end) {
    for (int k = begin; k < end; ++k) {
      const int g = composed[size_t(k)];
      for (int m = first; m <= last; ++m)
        GetGlyph(g)->GetBoundingBox(m, &boxes[size_t(g) * span + size_t(m - first)], glyphs, 0, 1, &measured, nullptr);
    }
  });
  return boxes;
}

void FONT::CalcBoundingBox(int master, bool useOs2, bool per1000, const OPTIONS& preferences) {
  const int upm = UnitsPerEm();
  const double scale = per1000 && upm ? 1000.0 / upm : 1.0;
  const int first = master < 0 ? 0 : master;
  const int last = master < 0 ? LayerCount() - 1 : std::min(master, kMaxMasters - 1);
  for (int m = first; m <= last; ++m) masters.masters[m].SetEmptyBox();
  if (last < first) return;
  const int count = GlyphCount();
  const size_t span = size_t(last - first + 1);
  const std::vector<__RECT<short>> boxes = MeasureGlyphBoxes(first, last);
  for (int g = 0; g < count; ++g) {
    if (!GetGlyph(g)) continue;
    for (int m = first; m <= last; ++m) {
      const __RECT<short>& box = boxes[size_t(g) * span + size_t(m - first)];
      if (box.IsEmpty()) continue;
      MASTERBBOX& b = masters.masters[m].bbox;
      const int16_t x0 = RoundToShort(box.left * scale), y0 = RoundToShort(box.top * scale);
      const int16_t x1 = RoundToShort(box.right * scale), y1 = RoundToShort(box.bottom * scale);
      b.xMin = std::min(b.xMin, x0);
      b.yMin = std::min(b.yMin, y0);
      b.xMax = std::max(b.xMax, x1);
      b.yMax = std::max(b.yMax, y1);
    }
  }
  if (useOs2 && UsesOs2Heights(preferences) && ttInfo.os2_us_win_ascent != 0) {
    const double t = ttInfo.head_units_per_em ? 1000.0 / ttInfo.head_units_per_em : 1.0;
    for (int m = first; m <= last; ++m) {
      masters.masters[m].bbox.yMax = int16_t(RoundToLong(ttInfo.os2_us_win_ascent * t));
      masters.masters[m].bbox.yMin = int16_t(-RoundToLong(ttInfo.os2_us_win_descent * t));
    }
  }
}

void FONT::CalcAverageWidth(int master) {
  const int first = master < 0 ? 0 : master;
  const int last = master < 0 ? LayerCount() - 1 : std::min(master, kMaxMasters - 1);
  if (GlyphCount() == 0) {
    for (int m = first; m <= last; ++m) masters.masters[m].avg_width = 0;
    return;
  }
  int64_t sum[kMaxMasters] = {}, weighted[kMaxMasters] = {};
  int count = 0, weightTotal = 0;
  for (int g = 0; g < GlyphCount(); ++g) {
    const GLYPH* glyph = GetGlyph(g);
    if (!glyph) continue;
    const int weight = glyph->name ? WidthWeight(glyph->name) : 0;
    weightTotal += weight;
    for (int m = first; m <= last; ++m) {
      const int advance = PackedX(glyph->GetAdvance(m, nullptr));
      MASTERRECORD& rec = masters.masters[m];
      if (advance > rec.max_width) rec.max_width = advance;
      sum[m] += advance;
      weighted[m] += int64_t(advance) * weight;
    }
    ++count;
  }
  for (int m = first; m <= last; ++m)
    masters.masters[m].avg_width = int32_t(weightTotal == 1000 ? weighted[m] / 1000 : (count ? sum[m] / count : 0));
}

int FONT::Os2AverageWidth(int version) const {
  int64_t weighted = 0, weights = 0, sum = 0, count = 0;
  for (int g = 0; g < GlyphCount(); ++g)
    if (const GLYPH* glyph = GetGlyph(g))
      if (const int advance = PackedX(glyph->GetAdvance(0, nullptr)); advance != 0) sum += advance, ++count;
  if (version < 3)
    for (const NameWeight& w : kWidthWeights) {
      // The character the name stands for, else a glyph of that name.
      const uint32_t code = w.name[1] ? 0x20 : uint32_t(uint8_t(w.name[0]));
      int g = FindGlyphByUnicode(code);
      if (g < 0 && !FindGlyphByName(w.name, &g, 1)) continue;
      const GLYPH* glyph = g >= 0 ? GetGlyph(g) : nullptr;
      if (!glyph) continue;
      weighted += int64_t(PackedX(glyph->GetAdvance(0, nullptr))) * w.weight;
      weights += w.weight;
    }
  // A font of none of those characters gets the plain average instead.
  if (weights) return int(weighted / weights);
  return count ? int(sum / count) : 0;
}

int32_t FONT::Os2AverageWidthToWrite(int version) const {
  const double toTrueType =
      ttInfo.head_units_per_em && UnitsPerEm() ? double(ttInfo.head_units_per_em) / UnitsPerEm() : 1.0;
  const int32_t stored = ttInfo.os2_x_avg_width;
  if (stored > 0) return stored;
  const int32_t computed = RoundToLong(Os2AverageWidth(version) * toTrueType);
  // The value read stays while the advances give what they gave then.
  const int32_t basis = ttInfo.os2_avg_width_basis;
  if (stored < 0 && (basis == 0 || computed == basis)) return -stored;
  return computed;
}

int FONT::GetAverageWidth(int layer, bool allCells) const {
  const int first = allCells ? 0 : 65, last = allCells ? GlyphCount() - 1 : 90;
  int64_t sum = 0;
  int count = 0;
  for (int cell = first; cell <= last; ++cell) {
    const GLYPH* glyph = GetGlyphAtCell(cell);
    if (!glyph) continue;
    sum += PackedX(glyph->GetAdvance(layer, nullptr));
    ++count;
  }
  return count ? int(sum / count) : 0;
}
