/*
 * Converts between design values, normalised axis positions and master weights, and keeps the
 * masters in step as axes come and go. GetWeightVector runs each design value through
 * DesignToNormal and, for the vertical weights, on through AxisGraphValue; WeightsToDesign goes
 * back by summing weights and applying NormalToDesign. AddAxis copies existing masters to the far
 * side of the new axis, so the masters double. The design owns its axes through raw pointers, so
 * each axis may sit in one slot only.
 */
#include "model/font/mm_design.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/rounding.h"

namespace {

// Cuts the text to fit, ends it with a zero and takes null as empty; source must not overlap dest.
void CopyText(char* dest, size_t size, const char* source) { std::snprintf(dest, size, "%s", source ? source : ""); }

// The counts are public fields, so loops over the fixed arrays clamp them first: 20 masters with a
// limit of 16 give 16, and -1 gives 0.
int ClampedCount(int n, int limit) { return n < 0 ? 0 : (n > limit ? limit : n); }

}  // namespace

MMAXIS::MMAXIS(const char* n) {
  std::memset(name, 0, sizeof name);
  std::memset(shortName, 0, sizeof shortName);
  std::memset(typeName, 0, sizeof typeName);
  if (n) {
    CopyText(name, sizeof name, n);
    CopyText(typeName, sizeof typeName, n);
    MakeShortName(shortName, name);
  }
  // A straight line from (0, 0) to (1000, 1000): until the graph is changed, AxisGraphValue gives
  // the position back, to thousandths.
  LONGPOINT p0(0, 0), p1(1000, 1000);
  graph.Append(&p0, 1);
  graph.Append(&p1, 1);
}

// out needs room for three bytes. A null or empty name gives an empty short name, and a one-letter
// name gives that letter.
void MMAXIS::MakeShortName(char* out, const char* n) {
  static const struct {
    const char* name;
    const char* shortName;
  } kKnown[] = {{"width", "Wd"}, {"weight", "Wt"}, {"opticalsize", "Op"}, {"serif", "Sr"}};
  if (!out) return;
  out[0] = 0;
  if (!n) return;
  for (const auto& k : kKnown)
    if (strcasecmp(n, k.name) == 0) {
      std::strcpy(out, k.shortName);
      return;
    }
  // Otherwise the first two letters of the name.
  size_t k = 0;
  for (; k < 2 && n[k]; ++k) out[k] = n[k];
  out[k] = 0;
}

MMDESIGN::MMDESIGN() {
  for (auto& m : masters) ResetMaster(m);
  std::strcpy(masters[0].name, "Untitled");
}

MMDESIGN::~MMDESIGN() { ClearAxes(); }

// Unused positions must be 0.0, because FindAxisPairs compares all kMaxAxes of them.
void MMDESIGN::ResetMaster(MMMASTER& m) {
  std::memset(m.name, 0, sizeof m.name);
  m.number = 1;
  for (double& p : m.position) p = 0.0;
}

void MMDESIGN::ClearAxes() {
  for (auto& a : axes) {
    delete a;
    a = nullptr;
  }
}

void MMDESIGN::Assign(const MMDESIGN& s) {
  // Without this test ClearAxes would delete the very axes that are about to be copied.
  if (&s == this) return;
  ClearAxes();
  masterCount = s.masterCount;
  for (int m = 0; m < kMaxDesignMasters; ++m) masters[m] = s.masters[m];
  // Masters past the count are not carried over; they go back to the blank state.
  for (int m = ClampedCount(masterCount, kMaxDesignMasters); m < kMaxDesignMasters; ++m) ResetMaster(masters[m]);
  axisCount = s.axisCount;
  for (int a = 0; a < kMaxAxes; ++a)
    if (s.axes[a]) {
      // Each axis is made anew, since sharing the pointer would have both designs delete it.
      axes[a] = new MMAXIS(s.axes[a]->name);
      // The short name and the type are the source's, not made anew.
      std::memcpy(axes[a]->shortName, s.axes[a]->shortName, sizeof axes[a]->shortName);
      std::memcpy(axes[a]->typeName, s.axes[a]->typeName, sizeof axes[a]->typeName);
      axes[a]->graph.Assign(&s.axes[a]->graph);
    }
  std::memcpy(mapCount, s.mapCount, sizeof mapCount);
  std::memcpy(map, s.map, sizeof map);
}

void MMDESIGN::AddAxis(const char* name) {
  if (axisCount >= kMaxAxes || axisCount < 0) return;
  int a = axisCount++;
  // A slot past axisCount can still hold an axis, as Assign copies every filled slot whatever the
  // count.
  delete axes[a];
  axes[a] = new MMAXIS(name);
  // The new axis starts with design values 0 to 1000 mapped evenly onto 0 to 1.
  mapCount[a] = 2;
  map[a][0] = {0.0, 0.0};
  map[a][1] = {1000.0, 1.0};
  // The count is taken before the loop because AddMaster raises masterCount. With masters (0) and
  // (1), a second axis appends (0,1) and (1,1), giving four.
  int n = ClampedCount(masterCount, kMaxDesignMasters);
  if (n > 1) {
    for (int m = 0; m < n && masterCount < kMaxDesignMasters; ++m) {
      masters[m].position[a] = 0.0;
      double position[kMaxAxes];
      std::memcpy(position, masters[m].position, sizeof position);
      position[a] = 1.0;
      AddMaster(position);
      // The old master is renamed too, as its name must now show the new axis.
      MakeMasterName(m);
    }
  } else {
    double position[kMaxAxes] = {};
    std::memcpy(position, masters[0].position, sizeof position);
    position[a] = 1.0;
    masterCount = 1;
    AddMaster(position);
    MakeMasterName(0);
  }
}

int MMDESIGN::RemoveAxis(int a) {
  if (axisCount <= 0 || a < 0 || a >= axisCount) return 0;
  // Counted before the slots move. The result is the number of masters at 0.0 on this axis, or 0
  // when the axis is out of range.
  int zeros = 0;
  for (int m = 0; m < ClampedCount(masterCount, kMaxDesignMasters); ++m)
    if (masters[m].position[a] == 0.0) ++zeros;
  delete axes[a];
  for (int k = a; k + 1 < kMaxAxes; ++k) {
    axes[k] = axes[k + 1];
    mapCount[k] = mapCount[k + 1];
    std::memcpy(map[k], map[k + 1], sizeof map[k]);
  }
  // The last pointer was moved down, not copied; left here it would be deleted twice by ClearAxes.
  axes[kMaxAxes - 1] = nullptr;
  mapCount[kMaxAxes - 1] = 0;
  std::memset(map[kMaxAxes - 1], 0, sizeof map[kMaxAxes - 1]);
  --axisCount;
  return zeros;
}

void MMDESIGN::RemoveAxisMasters(int a) {
  if (a < 0 || a >= kMaxAxes) return;
  int n = ClampedCount(masterCount, kMaxDesignMasters);
  // Masters at 1.0 on the axis are dropped and the rest close up in their old order, k being the
  // next free place.
  int k = 0;
  for (int m = 0; m < n; ++m) {
    if (masters[m].position[a] == 1.0) continue;
    if (k != m) masters[k] = masters[m];
    ++k;
  }
  for (int m = k; m < n; ++m) ResetMaster(masters[m]);
  // One master is left at least; if all were dropped, it is the blank one reset above.
  masterCount = k < 1 ? 1 : k;
  for (int m = 0; m < masterCount; ++m) {
    // RemoveAxis moves axes and maps but not positions, so they move here: with a = 0, (0,1,0,0)
    // becomes (1,0,0,0).
    for (int i = a; i + 1 < kMaxAxes; ++i) masters[m].position[i] = masters[m].position[i + 1];
    masters[m].position[kMaxAxes - 1] = 0.0;
  }
  // The axis itself is removed afterwards (RemoveAxis); names use the axes
  // that remain.
  if (masterCount == 1) {
    CopyText(masters[0].name, sizeof masters[0].name, "Untitled");
    return;
  }
  for (int m = 0; m < masterCount; ++m) MakeMasterName(m);
}

// Does nothing when the masters are full. Numbers count from 1, so the master at index 1 gets
// number 2.
void MMDESIGN::AddMaster(const double position[kMaxAxes]) {
  if (masterCount >= kMaxDesignMasters) return;
  int m = masterCount++;
  std::memcpy(masters[m].position, position, sizeof masters[m].position);
  masters[m].number = masterCount;
  MakeMasterName(m);
}

// Joins short name and position for each axis, with a blank after each: weight at 1 and width at 0
// give "Wt1 Wd0 ".
void MMDESIGN::MakeMasterName(int m) {
  if (m < 0 || m >= kMaxDesignMasters) return;
  char buffer[128] = "";
  size_t used = 0;
  for (int a = 0; a < ClampedCount(axisCount, kMaxAxes); ++a) {
    char shortName[8] = "";
    if (axes[a]) {
      if (!axes[a]->shortName[0]) MMAXIS::MakeShortName(axes[a]->shortName, axes[a]->name);
      CopyText(shortName, sizeof shortName, axes[a]->shortName);
    }
    int n = std::snprintf(buffer + used, sizeof buffer - used, "%.6s%.0f ", shortName, masters[m].position[a]);
    if (n < 0) break;
    used += size_t(n);
    // snprintf answers the length it wanted, not what it wrote, so used could pass the end of the
    // buffer and make the remaining size wrap around.
    if (used >= sizeof buffer - 1) {
      used = sizeof buffer - 1;
      break;
    }
  }
  CopyText(masters[m].name, sizeof masters[m].name, buffer);
}

int MMDESIGN::FindAxis(const char* name) const {
  if (!name) return -1;
  for (int a = 0; a < ClampedCount(axisCount, kMaxAxes); ++a)
    if (axes[a] && strcasecmp(axes[a]->name, name) == 0) return a;
  return -1;
}

// Pairs each master at 0.0 on the axis with the one at 1.0 that matches it on all other axes. With
// masters (0,0), (1,0), (0,1), (1,1), axis 0 gives (0,1) and (2,3). A master without a partner is
// paired with itself.
int MMDESIGN::FindAxisPairs(int a, EXARRAY<LONGPOINT>& pairs) const {
  pairs.RemoveAt(0, pairs.count);
  if (a < 0 || a >= kMaxAxes) return 0;
  int n = ClampedCount(masterCount, kMaxDesignMasters);
  for (int m = 0; m < n; ++m) {
    if (masters[m].position[a] != 0.0) continue;
    int partner = m;
    for (int k = 0; k < n; ++k) {
      if (masters[k].position[a] != 1.0) continue;
      bool same = true;
      for (int i = 0; i < kMaxAxes; ++i)
        if (i != a && masters[k].position[i] != masters[m].position[i]) same = false;
      if (same) {
        partner = k;
        break;
      }
    }
    LONGPOINT pair(m, partner);
    pairs.Append(&pair, 1);
  }
  return pairs.count;
}

// Piecewise-linear through the axis's design map; the end segments extend.
double MMDESIGN::DesignToNormal(int a, double v) const {
  if (a < 0 || a >= kMaxAxes) return 0.0;
  int c = ClampedCount(mapCount[a], kMaxDesignMapPoints);
  if (c < 2) return c == 1 ? map[a][0].normal : 0.0;
  // k is the right end of the segment used. It stops at the last point, so with the map 0 to 1000
  // a value of 1200 gives 1.2.
  int k = 1;
  while (k < c - 1 && map[a][k].design < v) ++k;
  const MMDESIGNPOINT& p = map[a][k - 1];
  const MMDESIGNPOINT& q = map[a][k];
  if (q.design == p.design) return p.normal;
  return p.normal + (v - p.design) * (q.normal - p.normal) / (q.design - p.design);
}

// The inverse of DesignToNormal, searching by normal value: with the map 0 to 1000, 0.25 gives
// 250.
double MMDESIGN::NormalToDesign(int a, double v) const {
  if (a < 0 || a >= kMaxAxes) return 0.0;
  int c = ClampedCount(mapCount[a], kMaxDesignMapPoints);
  if (c < 2) return c == 1 ? map[a][0].design : 0.0;
  int k = 1;
  while (k < c - 1 && map[a][k].normal < v) ++k;
  const MMDESIGNPOINT& p = map[a][k - 1];
  const MMDESIGNPOINT& q = map[a][k];
  if (p.normal == q.normal) return p.design;
  return p.design + (v - p.normal) * (q.design - p.design) / (q.normal - p.normal);
}

double MMDESIGN::AxisGraphValue(int a, double v) const {
  if (a < 0 || a >= kMaxAxes || !axes[a]) return 0.0;
  const EXARRAY<LONGPOINT>& g = axes[a]->graph;
  int c = g.count;
  if (c <= 0) return 0.0;
  if (c < 2) return g.data[c - 1].y / 1000.0;
  int32_t r = RoundToLong(1000.0 * v);
  int k = 1;
  while (k < c - 1 && r > g.data[k].x) ++k;
  const LONGPOINT& p = g.data[k - 1];
  const LONGPOINT& q = g.data[k];
  int64_t dx = int64_t(q.x) - p.x;
  if (dx == 0) return q.y / 1000.0;
  // The product is formed in 64 bits, as it can exceed 32. Between (0, 0) and (300, 1000), r = 100
  // gives 333, hence 0.333.
  int64_t value = p.y + (int64_t(r) - p.x) * (int64_t(q.y) - p.y) / dx;  // truncating division
  return double(value) / 1000.0;
}

void MMDESIGN::GetWeightVector(const double* design, WEIGHTVECTOR& out) const {
  int n = ClampedCount(masterCount, kMaxDesignMasters);
  out.count = n;
  for (int m = 0; m < n; ++m) out.h[m] = out.v[m] = 1.0;
  for (int a = 0; a < ClampedCount(axisCount, kMaxAxes); ++a) {
    double normal = DesignToNormal(a, design ? design[a] : 0.0);
    double g = AxisGraphValue(a, normal);
    for (int m = 0; m < n; ++m) {
      double p = masters[m].position[a];
      // This is 1 - normal for a master at 0 and normal for one at 1. On a single axis at 0.25 the
      // two masters weigh 0.75 and 0.25.
      out.h[m] *= (1.0 - p) + (2.0 * p - 1.0) * normal;
      out.v[m] *= p == 0.0 ? 1.0 - g : g;
    }
  }
}

void MMDESIGN::WeightsToDesign(const WEIGHTVECTOR& w, double out[kMaxAxes]) const {
  for (int a = 0; a < kMaxAxes; ++a) out[a] = 0.0;
  int n = ClampedCount(masterCount, kMaxDesignMasters);
  int wn = ClampedCount(w.count, kMaxDesignMasters);
  for (int a = 0; a < ClampedCount(axisCount, kMaxAxes); ++a) {
    // The weights of the masters at 1.0 add up to the normalised position: 0.75 and 0.25 give
    // 0.25, which the map turns into 250. Only the horizontal weights are used.
    for (int m = 0; m < n; ++m) out[a] += masters[m].position[a] * (m < wn ? w.h[m] : w.h[0]);
    out[a] = NormalToDesign(a, out[a]);
  }
}

// With base "Foo", separator "_" and a weight axis at 250 the name is "Foo_250_wt". A design with
// one master gets the base alone, and the result is cut to size.
void MMDESIGN::MakeInstanceName(char* name, int size, const char* base, const WEIGHTVECTOR& w,
                                const char* separator) const {
  if (!name || size < 1) return;
  std::string text = base ? base : "";
  if (masterCount > 1) {
    double design[kMaxAxes];
    WeightsToDesign(w, design);
    const char* sep = separator ? separator : "";
    for (int a = 0; a < ClampedCount(axisCount, kMaxAxes); ++a) {
      char shortName[8] = "";
      if (axes[a]) {
        // Although the method is const, this fills in the axis's missing short name for good.
        if (!axes[a]->shortName[0]) MMAXIS::MakeShortName(axes[a]->shortName, axes[a]->name);
        std::snprintf(shortName, 6, "%s", axes[a]->shortName);
      }
      for (char* p = shortName; *p; ++p) *p = char(std::tolower(static_cast<unsigned char>(*p)));
      if (a == 0) {
        if (!text.empty()) text += "_";
      } else {
        text += sep;
      }
      char value[64];
      std::snprintf(value, sizeof value, "%.0f", design[a]);
      text += value;
      text += sep;
      text += shortName;
    }
  }
  std::snprintf(name, size_t(size), "%s", text.c_str());
}
