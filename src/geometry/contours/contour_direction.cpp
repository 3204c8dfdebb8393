// Contour direction (reversal of one contour, with a node index map) and the
// order of contours in the outline.
#include "geometry/contours/contour_direction.h"

#include <vector>

#include "geometry/contours/outline_edit.h"
#include "model/glyph/glyph.h"
#include "model/outline/contour_direction.h"

using outline_edit::SamePoint0;

int ReverseContourNodes(GLYPH* g, int i, int* map) {
  if (g->nodeCount == 0) return 0;
  if (i < 0 || i >= g->nodeCount) return 0;
  const int L = g->layers;
  const int oldCount = g->nodeCount;
  const int s = g->GetContourStart(i), e = g->GetContourEnd(i);
  if (map) {
    for (int k = 0; k < s; ++k) map[k] = k;
  } else {
    g->ClearTrueTypeCaches();
    if (g->hints) g->hints->BeginChange(g);
  }

  CONTOUR tmp(L);
  NODE rec;
  const NODE* S = g->GetNode(s);
  const NODE* E = g->GetNode(e);
  const uint16_t moveHeader = static_cast<uint16_t>(nMOVE | (S->header & nOPEN) | (E->header & nSELECTED));
  const bool endsOff = E->Type() == nOFF;
  // R: the first point of the new contour.
  NODE R;
  if (!endsOff) {
    outline_edit::OnePointRecord(&rec, E, L, moveHeader);
    tmp.AppendNode(&rec);
    if (map) map[e] = s;
  } else {
    outline_edit::OnePointRecord(&rec, S, L, moveHeader);
    tmp.AppendNode(&rec);
    outline_edit::OnePointRecord(&rec, E, L, static_cast<uint16_t>(nOFF | (E->header & nSELECTED)));
    tmp.AppendNode(&rec);
    if (map) map[e] = s + 1;
  }
  NODE::Copy(&R, tmp.GetNode(0), L);

  for (int k = e; k > s; --k) {
    const NODE* K = g->GetNode(k);
    const NODE* P = g->GetNode(k - 1);
    if (map) map[k - 1] = s + tmp.nodeCount;
    uint16_t h = static_cast<uint16_t>(K->Type() | (K->header & (nOPEN | nKEEP | nMARK2 | nMARK1)));
    NODE::Init(&rec, L, h);
    if (K->Type() == nCURVE)
      for (int l = 0; l < L; ++l) {
        rec.SetPoint(1, l, L, K->GetPoint(2, l, L));
        rec.SetPoint(2, l, L, K->GetPoint(1, l, L));
      }
    h = static_cast<uint16_t>(h | (P->header & (nALIGNMASK | nSELECTED)));
    const int hType = h & 0xFF;
    bool append = true;
    switch (P->Type()) {
      case nOFF:
        h = P->header;
        break;
      case nLINE:
      case nCURVE:
        if (hType == nOFF) h = static_cast<uint16_t>(nLINE | (P->header & nSELECTED));
        break;
      case nMOVE:
        if ((hType == nLINE || hType == nOFF) && SamePoint0(P, &R, L)) {
          append = false;
          // The closing segment covers the old start, which the new
          // move node already holds.
          if (map) map[k - 1] = s;
        } else if (hType == nOFF) {
          h = static_cast<uint16_t>(nLINE | (P->header & nSELECTED));
        }
        break;
      default:
        break;
    }
    if (!append) continue;
    rec.header = h;
    for (int l = 0; l < L; ++l) rec.SetPoint(0, l, L, P->GetPoint(0, l, L));
    tmp.AppendNode(&rec);
  }
  if (map && endsOff) map[s] = s;
  const int delta = tmp.nodeCount - (e - s + 1);
  if (map)
    for (int k = e + 1; k < oldCount; ++k) map[k] = k + delta;

  g->DeleteNodes(s, e - s + 1);
  g->InsertNodes(&tmp, s, 0, tmp.nodeCount);
  if (!map && g->hints) g->hints->EndChange(g);
  return delta;
}

int ReverseContour(GLYPH* g, int i) {
  if (g->nodeCount == 0) return 0;
  const int oldCount = g->nodeCount;
  std::vector<int> map(static_cast<size_t>(oldCount) + 2, -1);
  const int delta = ReverseContourNodes(g, i, map.data());
  map[static_cast<size_t>(oldCount)] = g->nodeCount;
  map[static_cast<size_t>(oldCount) + 1] = g->nodeCount + 1;
  g->ApplyNodeMap(map.data());
  return delta;
}

int ReverseSelectedContours(GLYPH* g) {
  std::vector<int> moves;
  for (int s = 0; s < g->nodeCount;) {
    const int e = g->GetContourEnd(s);
    bool all = true;
    for (int k = s; k <= e && all; ++k) all = g->GetNode(k)->IsSelected();
    if (all) moves.push_back(s);
    s = e + 1;
  }
  int shift = 0;
  for (int s : moves) shift += ReverseContour(g, s + shift);
  return moves.empty() ? 0 : 1;
}

int ReorderContour(GLYPH* g, int i, int c) {
  if (i < 0 || i >= g->nodeCount) return 0;
  const int s = g->GetContourStart(i), e = g->GetContourEnd(i);
  const int n = e - s + 1;
  int t = -1;
  if (c >= 0) {
    t = g->GetContourFirstNode(c);
    // Only existing contours (or -1 for the end) are targets.
    if (t < 0 || t == s) return 0;
  }
  g->ClearTrueTypeCaches();
  if (g->hints) g->hints->BeginChange(g);
  CONTOUR moved(g->layers);
  moved.AppendNodes(g, s, n);
  g->DeleteNodes(s, n);
  if (c < 0) {
    g->AppendNodes(&moved, 0, n);
  } else if (t > s) {
    g->InsertNodes(&moved, g->GetContourEnd(t - n) + 1, 0, n);
  } else {
    g->InsertNodes(&moved, t, 0, n);
  }
  if (g->hints) g->hints->EndChange(g);
  return 1;
}

void CorrectDirections(GLYPH* glyph, int clockwise) {
  if (!glyph || glyph->nodeCount == 0) return;
  const std::vector<CONTOURDIRECTION> contours = GetContourDirections(glyph, 0);
  if (contours.size() < 2) {
    if ((glyph->IsOuterContourClockwise(0) != 0) != (clockwise != 0)) glyph->ReverseContours(nullptr);
    return;
  }
  int shift = 0;
  for (const CONTOURDIRECTION& c : contours) {
    // Outer contours run the wanted way, counters the other. A contour
    // without area has no direction to correct.
    const bool wanted = (clockwise != 0) == c.Outer();
    if (c.open || c.area2 == 0 || c.Clockwise() == wanted) continue;
    // The glyph's own reversal keeps links and hint references on their nodes.
    shift += ReverseContour(glyph, c.startNode + shift);
  }
}

void ReverseAllContours(GLYPH* glyph) {
  if (!glyph || glyph->nodeCount == 0) return;
  // Only where the contours start is needed: no areas or nesting.
  std::vector<int> starts;
  for (int s = 0; s < glyph->nodeCount; s = glyph->GetContourEnd(s) + 1) starts.push_back(s);
  int shift = 0;
  for (int s : starts) shift += ReverseContour(glyph, s + shift);
}
