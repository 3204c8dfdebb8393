// Feature text of the mark attachment lookups (mark-to-base, mark-to-mark,
// mark-to-ligature): the mark classes with their anchors, then one rule
// per group of glyphs that take the same anchors.
//
// Feature text gives a lookup one set of mark classes, and a mark belongs
// to one class only, while the subtables of a lookup read from a font each
// have classes of their own and may cover one mark with different anchors.
// A shaper takes, for a mark and the glyph before it, the first subtable
// that holds both with an anchor: that is what the text keeps. Marks that
// the same subtables hold in the same classes, with the same differences
// between their anchors there, share one class; a mark's anchor is the one
// of its first subtable, and the anchors of the glyphs a later subtable
// attaches them to are moved by the difference, so that every pair ends up
// at the offset the font gave it.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "opentype/ot_data.h"

namespace {

// A subtable that holds a mark: its index, the mark's class there, and how
// far the mark's anchor there lies from its anchor in the first one.
using MarkRoute = std::vector<std::array<int32_t, 4>>;

struct MarkPlace {
  const OT_GLYPHREF* glyph;
  int32_t x, y, point;  // the anchor of its first subtable
  MarkRoute route;
};

void PutNumber(std::string& out, int32_t n) {
  char text[16];
  out.append(text, std::to_chars(text, text + sizeof text, n).ptr);
}

void PutAnchorText(std::string& out, int32_t x, int32_t y, int32_t point) {
  out += "<anchor ";
  PutNumber(out, x);
  out += ' ';
  PutNumber(out, y);
  if (point >= 0) {
    out += " contourpoint ";
    PutNumber(out, point);
  }
  out += '>';
}

// One glyph bare, more in brackets.
void PutGlyphList(std::string& out, const OT_DATA& d, const std::vector<const OT_GLYPHREF*>& glyphs) {
  if (glyphs.size() != 1) out += '[';
  for (size_t i = 0; i < glyphs.size(); ++i) {
    if (i) out += ' ';
    out += d.FeatureGlyphName(*glyphs[i]);
  }
  if (glyphs.size() != 1) out += ']';
}

}  // namespace

const OT_ANCHOR* OT_LSP_MARKTOBASE::TargetAnchor(size_t target, size_t, uint16_t c) const {
  const size_t k = size_t(classCount) * target + c;
  return c < classCount && k < baseAnchors.size() && baseAnchors[k].Present() ? &baseAnchors[k] : nullptr;
}

size_t OT_LSP_MARKTOLIGATURE::ComponentCount(size_t target) const {
  return target < ligatureAnchors.size() && classCount ? ligatureAnchors[target].size() / classCount : 0;
}

const OT_ANCHOR* OT_LSP_MARKTOLIGATURE::TargetAnchor(size_t target, size_t component, uint16_t c) const {
  if (target >= ligatureAnchors.size() || c >= classCount) return nullptr;
  const size_t k = size_t(classCount) * component + c;
  const std::vector<OT_ANCHOR>& anchors = ligatureAnchors[target];
  return k < anchors.size() && anchors[k].Present() ? &anchors[k] : nullptr;
}

void OT_LSP_MARKATTACHMENT::WriteFeatureText(std::ostream& out, OT_DATA& d) {
  WriteMarkAttachment(out, d, {this}, d.writingBlockName.empty() ? std::string("mark") : d.writingBlockName);
}

void WriteMarkAttachment(std::ostream& out, OT_DATA& d, const std::vector<const OT_LSP_MARKATTACHMENT*>& subtables,
                         const std::string& block) {
  if (subtables.empty()) return;
  const char* word = subtables[0]->TargetWord();
  const bool ligature = std::string_view(word) == "ligature";

  // The marks in the order met, each with the subtables that hold it.
  std::vector<MarkPlace> marks;
  std::unordered_map<std::string_view, size_t> markAt;
  for (size_t s = 0; s < subtables.size(); ++s) {
    const OT_LSP_MARKATTACHMENT& sub = *subtables[s];
    for (size_t i = 0; i < sub.markRecords.size() && i < sub.markCoverage.glyphs.size(); ++i) {
      const OT_MARKRECORD& record = sub.markRecords[i];
      // A class past the count finds no anchor: the mark is not held here.
      if (record.markClass < 0 || record.markClass >= sub.classCount) continue;
      const OT_GLYPHREF& glyph = sub.markCoverage.glyphs[i];
      // An absent anchor is taken at (0, 0), as shapers take it.
      const int32_t x = record.anchor.Present() ? record.anchor.x : 0;
      const int32_t y = record.anchor.Present() ? record.anchor.y : 0;
      auto [it, added] = markAt.emplace(std::string_view(glyph.name), marks.size());
      if (added) marks.push_back({&glyph, x, y, record.anchor.Present() ? record.anchor.point : -1, {}});
      MarkPlace& mark = marks[it->second];
      // A glyph listed twice in one coverage is found at its first place.
      if (!mark.route.empty() && mark.route.back()[0] == int32_t(s)) continue;
      mark.route.push_back({int32_t(s), record.markClass, x - mark.x, y - mark.y});
    }
  }
  // The classes: one per distinct route, numbered in the order met.
  std::map<MarkRoute, size_t> classOf;
  std::vector<const MarkRoute*> routes;
  std::vector<size_t> markClass(marks.size());
  for (size_t m = 0; m < marks.size(); ++m) {
    auto [it, added] = classOf.emplace(marks[m].route, routes.size());
    if (added) routes.push_back(&it->first);
    markClass[m] = it->second;
  }

  // The glyphs marks attach to, in the order met, and where each subtable
  // holds them.
  std::vector<const OT_GLYPHREF*> targets;
  std::vector<size_t> components;  // per target, from its first subtable
  std::unordered_map<std::string_view, size_t> targetAt;
  // placeIn[target * subtables + s]: the target's first place in subtable
  // s, or kNowhere.
  constexpr size_t kNowhere = SIZE_MAX;
  const size_t subtableCount = subtables.size();
  std::vector<size_t> placeIn;
  for (size_t s = 0; s < subtableCount; ++s) {
    const OT_COVERAGE& held = subtables[s]->Targets();
    for (size_t t = 0; t < held.glyphs.size(); ++t) {
      const auto [at, added] = targetAt.emplace(std::string_view(held.glyphs[t].name), targets.size());
      if (added) {
        targets.push_back(&held.glyphs[t]);
        components.push_back(subtables[s]->ComponentCount(t));
        placeIn.resize(placeIn.size() + subtableCount, kNowhere);
      }
      size_t& place = placeIn[at->second * subtableCount + s];
      if (place == kNowhere) place = t;
    }
  }
  // The anchor of class k on component j of a target: from the first
  // subtable of the class's route that holds one, moved by the mark's
  // difference there.
  std::vector<std::string> className(routes.size());
  for (size_t k = 0; k < routes.size(); ++k) className[k] = "@MC_" + block + "_" + std::to_string(k);
  std::vector<bool> used(routes.size(), false);
  std::vector<std::string> rows(targets.size());
  std::vector<size_t> anchorsOf(targets.size(), 0);
  for (size_t t = 0; t < targets.size(); ++t) {
    std::string& row = rows[t];
    const size_t* places = &placeIn[t * subtableCount];
    const size_t count = ligature ? components[t] : 1;
    for (size_t j = 0; j < count; ++j) {
      if (ligature) row += j ? " ligComponent " : " ";
      bool any = false;
      for (size_t k = 0; k < routes.size(); ++k)
        for (const auto& [s, c, dx, dy] : *routes[k]) {
          const size_t place = places[size_t(s)];
          if (place == kNowhere) continue;
          if (ligature && j >= subtables[size_t(s)]->ComponentCount(place)) continue;
          const OT_ANCHOR* a = subtables[size_t(s)]->TargetAnchor(place, j, uint16_t(c));
          if (!a) continue;
          if (any || !ligature) row += ' ';
          // A contour point says where the anchor goes once hinted: it
          // holds only for the anchor as it was.
          PutAnchorText(row, a->x - dx, a->y - dy, dx == 0 && dy == 0 ? a->point : -1);
          row += " mark ";
          row += className[k];
          used[k] = true;
          any = true;
          ++anchorsOf[t];
          break;
        }
      // A component without anchors keeps its place.
      if (ligature && !any) row += "<anchor NULL>";
    }
  }

  std::string text;
  // The mark classes, their marks grouped by anchor.
  for (size_t k = 0; k < routes.size(); ++k) {
    if (!used[k]) continue;
    std::vector<std::array<int32_t, 3>> anchors;
    std::vector<std::vector<const OT_GLYPHREF*>> groups;
    for (size_t m = 0; m < marks.size(); ++m) {
      if (markClass[m] != k) continue;
      const std::array<int32_t, 3> anchor{marks[m].x, marks[m].y, marks[m].point};
      size_t g = 0;
      while (g < anchors.size() && anchors[g] != anchor) ++g;
      if (g == anchors.size()) {
        anchors.push_back(anchor);
        groups.emplace_back();
      }
      groups[g].push_back(marks[m].glyph);
    }
    for (size_t g = 0; g < groups.size(); ++g) {
      text += "    markClass ";
      PutGlyphList(text, d, groups[g]);
      text += ' ';
      PutAnchorText(text, anchors[g][0], anchors[g][1], anchors[g][2]);
      text += ' ';
      text += className[k];
      text += ";\n";
    }
  }
  // The rules, one per distinct row. The compiler warns of each rule that
  // lacks a class an earlier rule of the lookup names (and leaves the
  // anchor out, as it should): rules with fewer anchors go first.
  std::unordered_map<std::string_view, size_t> rowAt;
  std::vector<std::vector<const OT_GLYPHREF*>> sharing;
  std::vector<size_t> order;
  for (size_t t = 0; t < targets.size(); ++t) {
    if (!anchorsOf[t]) continue;
    auto [it, added] = rowAt.emplace(std::string_view(rows[t]), sharing.size());
    if (added) {
      sharing.emplace_back();
      order.push_back(t);
    }
    sharing[it->second].push_back(targets[t]);
  }
  std::vector<size_t> byCount(order.size());
  for (size_t i = 0; i < byCount.size(); ++i) byCount[i] = i;
  std::stable_sort(byCount.begin(), byCount.end(),
                   [&](size_t a, size_t b) { return anchorsOf[order[a]] < anchorsOf[order[b]]; });
  for (size_t i : byCount) {
    text += "    pos ";
    text += word;
    text += ' ';
    PutGlyphList(text, d, sharing[i]);
    text += rows[order[i]];
    text += ";\n";
  }
  out << text;
}
