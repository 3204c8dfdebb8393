// Multiple-master structure of a font: adding and deleting axes (doubling
// and halving the masters), reordering the masters, fitting the width axis
// and generating a one-master instance font.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/rounding.h"
#include "base/text_utils.h"
#include "model/encoding/encoding.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/font_naming.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph_hints.h"

namespace {

void ClearUndo(FONT& f) {
  if (f.undo) f.undo->Clear();
}

// Replaces glyph slot g by a glyph built from it (mask swapped back first).
template <class Make>
void RebuildGlyphs(FONT& f, Make make) {
  // The new glyph is made while the old one still exists, because make reads from it. Only then is
  // the old one freed and the slot replaced, so pointers to the old glyph taken before the call
  // are dead afterwards.
  for (int g = 0; g < f.GlyphCount(); ++g) {
    GLYPH* old = f.glyphs->data[g];
    if (!old) continue;
    if (old->maskShown) GLYPH::SwapMask(old, 0);
    GLYPH* rebuilt = make(*old);
    // A null result leaves the old glyph in its slot, though its mask has already been swapped
    // out.
    if (!rebuilt) continue;
    delete old;
    f.glyphs->data[g] = rebuilt;
  }
}

// The range check lets callers pass any index, and the comparison ignores case.
bool AxisNamed(const MMDESIGN& d, int a, const char* name) {
  return a >= 0 && a < d.axisCount && d.axes[a] && strcasecmp(d.axes[a]->name, name) == 0;
}

int FindAxisNamed(const MMDESIGN& d, const char* name) {
  for (int a = 0; a < d.axisCount; ++a)
    if (AxisNamed(d, a, name)) return a;
  return -1;
}

// Both limits belong to "Normal": 499 is condensed, 500 to 700 normal, 701 expanded.
const char* WidthNameForCut(int value) { return value <= 499 ? "Condensed" : value <= 700 ? "Normal" : "Expanded"; }

}  // namespace

// Adds an axis by doubling the masters from n to 2n. Both ends of the new axis start out
// identical, so the font looks the same until one end is edited. Returns 0, with nothing changed,
// when there are more than 15 masters or no axis slot is left.
int FONT::DefineAxis(const char* name) {
  const int n = LayerCount();
  if (n > 15 || design->axisCount >= kMaxAxes) return 0;
  delete fontContour;
  fontContour = nullptr;
  ClearUndo(*this);
  double position[kMaxAxes];
  // The position has to be read while the weights still match the old axes. After AddAxis the new
  // coordinate is set to 0 and the weights are worked out again for the larger design.
  design->WeightsToDesign(info.weight_vector, position);
  const int axis = design->axisCount;
  design->AddAxis(name);
  position[axis] = 0.0;
  design->GetWeightVector(position, info.weight_vector);
  if (name && strcasecmp(name, "width") == 0) StrAssign(&info.width, "All");
  if (name && strcasecmp(name, "weight") == 0) {
    StrAssign(&info.weight, "All");
    info.weight_code = 0;
  }
  if (guides) {
    GLYPHGUIDES* doubled = guides->MakeDoubled();
    delete guides;
    guides = doubled;
  }
  // Master n + m becomes the copy of master m. n was read before the axis was added and is still
  // the old count.
  for (int m = 0; m < n; ++m) masters.masters[n + m] = masters.masters[m];
  ClearGlyphModifiedFlags();
  RebuildGlyphs(*this, [](const GLYPH& g) { return g.DoubleLayers(); });
  SetModified(1);
  return 1;
}

// Collapses the masters along one axis at position, a fraction of the axis range from 0 to 1, and
// then drops the axis. A bad axis index returns 0 before anything changes.
int FONT::DeleteAxis(int axis, double position) {
  if (design->axisCount <= 0 || axis < 0 || axis >= design->axisCount) return 0;
  EXARRAY<LONGPOINT> found;
  // Finds the master pairs that differ along this axis while the design still has it. They are
  // flattened to x0, y0, x1, y1 and so on, the form that both the guides and the glyphs take.
  const int k = design->FindAxisPairs(axis, found);
  std::vector<int> pairs;
  for (int i = 0; i < k; ++i) {
    pairs.push_back(found.data[i].x);
    pairs.push_back(found.data[i].y);
  }
  ClearGlyphModifiedFlags();
  ClearUndo(*this);
  const int count = design->mapCount[axis];
  // The ends of the axis in design units, or 0 to 1000 without a map. A range of 200 to 800 with
  // position 0.25 cuts at 350, which names the width "Condensed". This must precede RemoveAxis,
  // since it reads the axis's name and map.
  const int d0 = count > 0 ? int(design->map[axis][0].design) : 0;
  const int d1 = count > 0 ? int(design->map[axis][count - 1].design) : 1000;
  const int cut = d0 + RoundToLong((d1 - d0) * position);
  if (AxisNamed(*design, axis, "width")) StrAssign(&info.width, WidthNameForCut(cut));
  if (AxisNamed(*design, axis, "weight")) {
    const char* weightName;
    int32_t code;
    WeightForDesignValue(cut, &weightName, &code);
    StrAssign(&info.weight, weightName);
    info.weight_code = code;
  }
  if (guides) {
    GLYPHGUIDES* reduced = guides->MakeForRemovedMasters(k, pairs.data(), position);
    delete guides;
    guides = reduced;
  }
  RebuildGlyphs(*this, [&](const GLYPH& g) { return g.ReduceLayers(k, pairs.data(), position); });
  // The current position and the instances keep their coordinates on the
  // axes that remain.
  double current[kMaxAxes];
  // Read before the masters and the axis go, because the weights can only be turned into
  // coordinates with the design they belong to.
  design->WeightsToDesign(info.weight_vector, current);
  auto dropAxis = [axis](double* p) {
    // Closes the gap left by the axis: with axis 1 removed, 300, 500, 700 becomes 300, 700, and
    // the last slot is set to 0.
    for (int a = axis; a + 1 < kMaxAxes; ++a) p[a] = p[a + 1];
    p[kMaxAxes - 1] = 0.0;
  };
  design->RemoveAxisMasters(axis);
  design->RemoveAxis(axis);
  if (design->masterCount == 1) std::strcpy(design->masters[0].name, "Untitled");
  dropAxis(current);
  design->GetWeightVector(current, info.weight_vector);
  for (int i = 0; i < instances.count; ++i) dropAxis(instances.data[i].position);
  // Walks backwards so that removing a record doesn't move the ones still to be checked.
  for (int i = axisRecords.count - 1; i >= 0; --i) {
    const uint8_t* r = axisRecords.data + size_t(i) * 20;
    // A record is 20 bytes and starts with its axis index, low byte first. Building it byte by
    // byte works whatever the alignment or the byte order of the machine.
    const int32_t index = int32_t(uint32_t(r[0]) | uint32_t(r[1]) << 8 | uint32_t(r[2]) << 16 | uint32_t(r[3]) << 24);
    if (index == axis) axisRecords.RemoveAt(i);
  }
  SetModified(1);
  return 1;
}

// order[m] is the old master that moves into slot m. With order 2, 0, 1, slot 0 gets old master 2,
// slot 1 old 0 and slot 2 old 1. The range is checked in full before any change, but repeats are
// not, so the caller must pass a permutation to keep all masters.
void FONT::RearrangeMasters(const int* order) {
  const int n = LayerCount();
  if (!order) return;
  for (int m = 0; m < n; ++m)
    if (order[m] < 0 || order[m] >= n) return;
  for (int g = 0; g < GlyphCount(); ++g)
    if (GLYPH* glyph = GetGlyph(g)) {
      if (glyph->maskShown) GLYPH::SwapMask(glyph, 0);
      glyph->RearrangeLayers(order);
    }
  // Snapshots hold layers in the old order: restoring one would put
  // every layer back under the wrong master.
  ClearUndo(*this);
  if (guides) guides->ReorderLayers(order);
  // Slots are overwritten while others are still to be read, so the records are taken from a copy.
  MASTERRECORD old[kMaxMasters];
  std::copy(std::begin(masters.masters), std::end(masters.masters), old);
  for (int m = 0; m < n; ++m) masters.masters[m] = old[order[m]];
  SetModified(1);
}

// Changes weights so that the blended width of glyph comes as near as the axis allows to the
// record's width for character. The record's width is used unscaled, so it must be in this font's
// units. Without a glyph or an axis named "width", weights stays as it was.
void FONT::FitWidthAxis(WEIGHTVECTOR& weights, const GLYPH* glyph, const FONTINFO& record, int character) const {
  if (!glyph) return;
  const int axis = FindAxisNamed(*design, "width");
  if (axis < 0) return;
  double position[kMaxAxes];
  design->WeightsToDesign(weights, position);
  const int count = design->mapCount[axis];
  const double first = count > 0 ? design->map[axis][0].design : 0.0;
  const double last = count > 0 ? design->map[axis][count - 1].design : 1000.0;
  WEIGHTVECTOR w0, w1;
  // Only the width coordinate varies. The other axes keep their current position, so the two
  // blends differ by the width axis alone.
  position[axis] = first;
  design->GetWeightVector(position, w0);
  position[axis] = last;
  design->GetWeightVector(position, w1);
  const int a0 = w0.BlendX(&glyph->metrics[0][0], 4);
  const int a1 = w1.BlendX(&glyph->metrics[0][0], 4);
  double t = 0.0;
  // Character 0, an index out of range, or two equal end widths leave t at 0, the first end of the
  // axis. Equal ends would also divide by zero.
  if (a0 != a1 && character != 0 && character > 0 && character < record.characters.count) {
    // With end widths 400 and 600 and a wanted 450, t is 0.25. A wanted 700 gives 1.5 and is
    // clamped to 1.
    t = double(record.characters.data[character]->width - a0) / double(a1 - a0);
    t = std::clamp(t, 0.0, 1.0);
  }
  position[axis] = design->NormalToDesign(axis, t);
  design->GetWeightVector(position, weights);
}

namespace {

// Instance names: the family name without a trailing "MM", and the style.
void MakeInstanceNames(FONTINFOBLOCK& b, const char* family, const char* suffix) {
  // A family "Foo Sans MM" with suffix "Bold Cond" gives the family name "Foo Sans", the full name
  // "Foo Sans Bold Cond" and the font name "FooSans-BoldCond". The suffix may be empty but not
  // null.
  std::string base = family && *family ? family : "Untitled";
  // A family called just "MM" is kept, since cutting it would leave no name.
  if (base.size() >= 3 && base.compare(base.size() - 2, 2, "MM") == 0) {
    base.resize(base.size() - 2);
    if (base.size() + 2 > 3 && !base.empty() && base.back() == ' ') base.pop_back();
  }
  if (base.size() > 254) base.resize(254);
  const std::string style = suffix;
  std::string full = base;
  if (!style.empty()) full += " " + style;
  std::string ps = base;
  if (!style.empty()) ps += "-" + style;
  // A PostScript font name can't hold spaces or delimiters, so they are dropped, along with
  // control characters. Testing for 32 and below first also keeps a zero byte away from strchr,
  // which would match its terminator.
  ps.erase(std::remove_if(ps.begin(), ps.end(),
                          [](char c) {
                            return static_cast<unsigned char>(c) <= 32 || std::strchr("[]{}/\\'\"&*%", c) != nullptr;
                          }),
           ps.end());
  for (std::string* s : {&full, &ps})
    if (s->size() > 254) s->resize(254);
  StrAssign(&b.style_name, style.c_str());
  StrAssign(&b.family_name, base.c_str());
  StrAssign(&b.menu_name, base.c_str());
  StrAssign(&b.full_name, full.c_str());
  StrAssign(&b.apple_name, full.c_str());
  StrAssign(&b.font_name, ps.c_str());
}

// A zone is stored as its lower edge and height, while the blue values hold both edges: low -15
// and high 0 match position -15 with height 15.
bool ZoneMatches(const TTZONE& z, int low, int high) { return z.position == low && z.position + z.height == high; }
void SetZone(TTZONE& z, int low, int high) {
  z.position = int16_t(low);
  z.height = int16_t(high - low);
}

// Stems derived from master 0's snaps follow the blended snaps.
void FollowSnaps(EXARRAY<TTINFO_STEMRECORD>& stems, int snapCount, const int32_t* oldSnaps, const int32_t* newSnaps,
                 const char* format, int upm) {
  // All or nothing: unless the count and each width agree with the old snaps, the stems are not
  // taken as derived from them and stay untouched.
  if (snapCount != stems.count || snapCount > 12) return;
  for (int i = 0; i < stems.count; ++i)
    if (stems.data[i].width != uint16_t(oldSnaps[i])) return;
  for (int i = 0; i < stems.count; ++i) {
    TTINFO_STEMRECORD& st = stems.data[i];
    char oldName[64];
    std::snprintf(oldName, sizeof oldName, format, oldSnaps[i]);
    char name[64];
    // Clear may wipe the name, so it is saved first. A name in the generated form follows the new
    // value, such as "X: 80" becoming "X: 92", while any other name is put back as it was.
    std::memcpy(name, st.name, sizeof name);
    st.Clear();
    st.SetWidth(newSnaps[i], upm);
    if (std::strncmp(name, oldName, sizeof name) == 0) std::snprintf(name, sizeof name, format, newSnaps[i]);
    std::memcpy(st.name, name, sizeof name);
  }
}

ENCODING* CopyEncoding(const ENCODING* source) {
  if (!source) return nullptr;
  auto* e = new ENCODING();
  e->Assign(source);
  return e;
}

}  // namespace

// Builds a one-master font at the blend given by weights. An empty *result is filled with a new
// font, and an existing one is reused and its contents replaced. It must not be this font, since
// the target's blocks are freed before the source's are read. A null styleSuffix keeps the
// source's names.
void FONT::GenerateInstance(FONT** result, const WEIGHTVECTOR& weights, bool withGlyphs,
                            const char* styleSuffix) const {
  if (!result) return;
  if (!*result) *result = new FONT(0);
  FONT& r = **result;
  r.info.AssignBlock(info);
  if (styleSuffix) {
    MakeInstanceNames(r.info, info.family_name, styleSuffix);
    // Defaults for a design without a weight axis. With one, the name and code come from its
    // coordinate, cut to a whole number.
    StrAssign(&r.info.weight, "Normal");
    r.info.weight_code = 400;
    double position[kMaxAxes];
    design->WeightsToDesign(weights, position);
    const int weightAxis = FindAxisNamed(*design, "weight");
    if (weightAxis >= 0) {
      const char* name;
      int32_t code;
      WeightForDesignValue(int(position[weightAxis]), &name, &code);
      StrAssign(&r.info.weight, name);
      r.info.weight_code = code;
    }
    StrAssign(&r.info.width, "Normal");
    const int widthAxis = FindAxisNamed(*design, "width");
    if (widthAxis >= 0) {
      const double v = position[widthAxis];
      if (v < 500)
        StrAssign(&r.info.width, "Condensed");
      else if (v > 700)
        StrAssign(&r.info.width, "Expanded");
    }
  }
  r.info.weight_vector.Init(1);
  r.info.weight_vector.SetSingleMaster(0);
  r.savedWeights.Copy(&r.info.weight_vector);
  // Runs twice when glyphs are wanted, so it frees what the target holds before copying. The
  // target gets its own block and options, never the source's pointers.
  auto copyData = [&]() {
    StrAssign(&r.customData, customData);
    StrAssign(&r.customDict, customDict);
    delete[] r.auxBlock;
    r.auxBlock = nullptr;
    r.auxBlockBytes = 0;
    if (auxBlock && auxBlockBytes > 0) {
      r.auxBlock = new uint8_t[size_t(auxBlockBytes)];
      std::memcpy(r.auxBlock, auxBlock, size_t(auxBlockBytes));
      r.auxBlockBytes = auxBlockBytes;
    }
    delete r.exportOptions;
    r.exportOptions = exportOptions ? new EXPORTOPTIONS(*exportOptions) : nullptr;
    r.exportFlags = exportFlags;
    r.glyphList.Assign(&glyphList);
  };
  copyData();
  delete r.otData;
  r.otData = nullptr;
  if (otData) r.otData = otData->CopyFeatureCodeOnly();
  delete r.encoding;
  r.encoding = CopyEncoding(encoding);
  delete r.customEncoding;
  r.customEncoding = CopyEncoding(customEncoding);
  r.encodingId = encodingId;
  r.masters.masters[0].SetBlended(masters, weights);
  r.ttInfo.Assign(ttInfo, kTTInfoAll);
  delete r.guides;
  r.guides = guides ? guides->MakeInstance(-1, &weights) : nullptr;

  // The TrueType zones and stems were copied unblended. If they were derived from master 0, they
  // must move with the blend. With full weight on master 0 they already fit.
  if (LayerCount() >= 2 && weights.h[0] != 1.0) {
    const MASTERRECORD& m0 = masters.masters[0];
    const MASTERRECORD& b = r.masters.masters[0];
    TTINFO& tt = r.ttInfo;
    const int nb = std::min(info.blue_values_num, 14), no = std::min(info.other_blues_num, 10);
    // The first pair of blue values is a bottom zone and the rest are top zones, so 6 values need
    // exactly 2 top zones. One mismatch keeps the whole set as copied.
    bool top = nb == 2 * tt.top_zones.count + 2;
    for (int k = 1; top && k <= nb / 2 - 1; ++k)
      top = ZoneMatches(tt.top_zones.data[k - 1], m0.blue_values[2 * k], m0.blue_values[2 * k + 1]);
    if (top)
      for (int k = 1; k <= nb / 2 - 1; ++k)
        SetZone(tt.top_zones.data[k - 1], b.blue_values[2 * k], b.blue_values[2 * k + 1]);
    // The bottom zones are the first blue pair followed by the other blues, so 4 other blues need
    // 3 zones.
    bool bottom = no == 2 * tt.bottom_zones.count - 2 && tt.bottom_zones.count > 0 && nb >= 2 &&
                  ZoneMatches(tt.bottom_zones.data[0], m0.blue_values[0], m0.blue_values[1]);
    for (int j = 0; bottom && j + 1 < tt.bottom_zones.count; ++j)
      bottom = ZoneMatches(tt.bottom_zones.data[j + 1], m0.other_blues[2 * j], m0.other_blues[2 * j + 1]);
    if (bottom) {
      SetZone(tt.bottom_zones.data[0], b.blue_values[0], b.blue_values[1]);
      for (int j = 0; j + 1 < tt.bottom_zones.count; ++j)
        SetZone(tt.bottom_zones.data[j + 1], b.other_blues[2 * j], b.other_blues[2 * j + 1]);
    }
    FollowSnaps(tt.hstem_data, info.stem_snap_h_num, m0.stem_snap_h, b.stem_snap_h, "Y: %d", r.info.upm);
    FollowSnaps(tt.vstem_data, info.stem_snap_v_num, m0.stem_snap_v, b.stem_snap_v, "X: %d", r.info.upm);
  }
  if (!withGlyphs) return;

  r.cellKind = cellKind;
  // The table covers 65536 codes and is reused if the target has one. If the source has none, the
  // target's must go, or it would describe the old glyphs.
  if (unicodeToGlyph) {
    if (!r.unicodeToGlyph) r.unicodeToGlyph = new uint16_t[65536];
    std::memcpy(r.unicodeToGlyph, unicodeToGlyph, 65536 * sizeof(uint16_t));
  } else {
    delete[] r.unicodeToGlyph;
    r.unicodeToGlyph = nullptr;
  }
  r.bigUnicodes.Assign(&bigUnicodes);
  r.cellMap->Assign(cellMap);
  r.cellMapBuilt = cellMapBuilt;
  r.lastCell = lastCell;
  r.MergeClasses(this, 4096, nullptr);
  CopyStoredTables(r.storedTables, storedTables);
  copyData();
  for (int g = 0; g < r.GlyphCount(); ++g) delete r.glyphs->data[g];
  r.glyphs->count = 0;
  // The name index refers to the glyphs just deleted.
  r.InvalidateNameIndex();
  for (int g = 0; g < GlyphCount(); ++g) {
    GLYPH* src = glyphs->data[g];
    GLYPH* made = nullptr;
    // An empty slot is appended as null, so glyph indices stay the same as in the source. The
    // copied Unicode table relies on that.
    if (src) {
      const bool shown = src->maskShown != 0;
      // The source glyph is altered for the moment of the copy, even in this const method, and
      // swapped back right after.
      if (shown) GLYPH::SwapMask(src, 0);
      made = new GLYPH(*src, -1, &weights);
      if (shown) GLYPH::SwapMask(src, 0);
    }
    r.glyphs->Append(&made, 1);
  }
}
