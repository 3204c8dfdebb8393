// The problem records of the outline checker: their markers, their repairs,
// the problem list, the marker hit test and "repair all".
#include <algorithm>
#include <cmath>
#include <vector>

#include "base/curve.h"
#include "base/rounding.h"
#include "geometry/contours/contour_cuts.h"
#include "geometry/contours/outline_edit.h"
#include "geometry/quality/shapeprobe.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"

namespace {

// The layer a repair edits: that of the drawing parameters, layer 0 for a
// blend or without parameters.
int RepairLayer(const DRAWPARAMS* params, const GLYPH* g) {
  const int l = params ? params->layer : 0;
  return l < 0 || l >= g->layers ? 0 : l;
}

// A fingerprint of the glyph's outline in every layer, to see "repair all"
// come back to an outline it has had before.
uint64_t OutlineFingerprint(const GLYPH* g) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](int64_t v) { h = (h ^ uint64_t(v)) * 1099511628211ull; };
  const int L = g->layers;
  for (int i = 0; i < g->nodeCount; ++i) {
    const NODE* n = g->GetNode(i);
    mix(n->header);
    const int points = n->Type() == nCURVE ? 3 : 1;
    for (int l = 0; l < L; ++l)
      for (int p = 0; p < points; ++p) {
        mix(n->X(p, l, L));
        mix(n->Y(p, l, L));
      }
  }
  return h;
}

bool ValidNode(const GLYPH* g, int i) { return g && i >= 0 && i < g->nodeCount; }

void Touch(DRAWPARAMS* params, const GLYPH* g, int i) {
  if (params && ValidNode(g, i)) params->AddNodeToRect(g->GetNode(i), g->layers, 0);
}

LONGPOINT RecordPoint(const NODE* n, int p, int l, int L) { return {n->X(p, l, L), n->Y(p, l, L)}; }
void SetPoint(NODE* n, int p, int l, int L, LONGPOINT v) { n->SetXY(p, l, L, v.x, v.y); }

// P + unit(direction) x length, rounded.
LONGPOINT Along(LONGPOINT p, LONGPOINT direction, double length) {
  const DOUBLEPOINT u = direction.UnitVector();
  return LONGPOINT{RoundToLong(p.x + u.x * length), RoundToLong(p.y + u.y * length)};
}

int DeleteRecordNode(DRAWPARAMS* params, GLYPH* g, int i) {
  if (!ValidNode(g, i)) return 0;
  if (params) params->EmptyRect();
  const int L = g->layers;
  const NODE* n = g->GetNode(i);
  // A curve that never leaves its start goes without touching its
  // neighbours; deleting it the ordinary way would refit the next curve.
  if (n->Type() == nCURVE && i > 0) {
    const NODE* prev = g->GetNode(i - 1);
    bool empty = true;
    for (int l = 0; l < L && empty; ++l)
      for (int p = 0; p < 3; ++p)
        if (RecordPoint(n, p, l, L) != RecordPoint(prev, 0, l, L)) empty = false;
    if (empty) {
      Touch(params, g, i);
      g->RemoveNodeRefs(params, i, 1);
      g->CONTOUR::DeleteNode(i);
      return 1;
    }
  }
  g->DeleteNode(params, i, 0);
  return 1;
}

}  // namespace

// ---- SP_BASE ----------------------------------------------------------------

void SP_BASE::ComputePosition(const DRAWPARAMS* params, const GLYPH* glyph) {
  if (!ValidNode(glyph, node)) return;
  const int layer = params ? params->layer : 0;
  const uint32_t p = glyph->PointOnSegment(layer, params ? params->weights : nullptr, node, 0, measure);
  position = LONGPOINT{PackedX(p), PackedY(p)};
}

int SP_BASE::Repair(DRAWPARAMS*, GLYPH*) { return 0; }

// ---- Repairs ----------------------------------------------------------------

int SP_STRAIGHTCURVE::Repair(DRAWPARAMS* params, GLYPH* glyph) {
  if (!ValidNode(glyph, node)) return 0;
  if (params) params->EmptyRect();
  int i = node;
  return glyph->CurveToLine(params, &i);
}

int SP_C_DUMMY::Repair(DRAWPARAMS* params, GLYPH* glyph) { return DeleteRecordNode(params, glyph, node); }

int SP_M_DUMMY::Repair(DRAWPARAMS* params, GLYPH* glyph) {
  if (!ValidNode(glyph, node)) return 0;
  // The contour that is only a move is the one before the record's move;
  // deleting the record's own move would take the first point of the
  // contour that follows.
  const int lone = node - 1;
  if (lone >= 0 && glyph->GetNode(lone)->Type() == nMOVE && glyph->GetNode(node)->Type() == nMOVE)
    return DeleteRecordNode(params, glyph, lone);
  return DeleteRecordNode(params, glyph, node);
}

int SP_CLOSEPATH::Repair(DRAWPARAMS* params, GLYPH* glyph) { return DeleteRecordNode(params, glyph, node); }
int SP_TOO_SHORT::Repair(DRAWPARAMS* params, GLYPH* glyph) { return DeleteRecordNode(params, glyph, node); }
int SP_TWO_VECTORS::Repair(DRAWPARAMS* params, GLYPH* glyph) { return DeleteRecordNode(params, glyph, node); }

int SP_TOO_SHORTCLOSEPATH::Repair(DRAWPARAMS* params, GLYPH* glyph) {
  if (!ValidNode(glyph, node)) return 0;
  if (params) params->EmptyRect();
  const int L = glyph->layers, l = RepairLayer(params, glyph);
  const int s = glyph->GetContourStart(node);
  if (s == node) return 0;
  NODE* n = glyph->GetNode(node);
  Touch(params, glyph, node);
  SetPoint(n, 0, l, L, RecordPoint(glyph->GetNode(s), 0, l, L));
  Touch(params, glyph, node);
  glyph->ClearTrueTypeCaches();
  // A line that now merely returns to the start is a closing line of its
  // own: it goes, and the contour closes by itself as before.
  if (n->Type() == nLINE && outline_edit::SamePoint0(n, glyph->GetNode(s), L) && node - s > 1)
    glyph->DeleteNode(params, node, 0);
  return 1;
}

// Makes the line ending at node i level (its end takes the y of its
// start) or upright (the x).
static int LevelLine(DRAWPARAMS* params, GLYPH* glyph, int i, bool horizontal) {
  if (!ValidNode(glyph, i) || i == 0) return 0;
  const int L = glyph->layers, l = RepairLayer(params, glyph);
  NODE* n = glyph->GetNode(i);
  const NODE* before = glyph->GetNode(i - 1);
  n->SetXY(0, l, L, horizontal ? n->X(0, l, L) : before->X(0, l, L), horizontal ? before->Y(0, l, L) : n->Y(0, l, L));
  glyph->ClearTrueTypeCaches();
  Touch(params, glyph, i);
  return 1;
}

int SP_VECTOR_DIRECTION_H::Repair(DRAWPARAMS* params, GLYPH* glyph) { return LevelLine(params, glyph, node, true); }
int SP_VECTOR_DIRECTION_V::Repair(DRAWPARAMS* params, GLYPH* glyph) { return LevelLine(params, glyph, node, false); }

int SP_2INFLECTIONS::InsertAt(DRAWPARAMS* params, GLYPH* glyph, bool alignHandles) {
  if (!ValidNode(glyph, node) || !(measure > 0 && measure < 1)) return 0;
  if (params) params->EmptyRect();
  const int L = glyph->layers, l = RepairLayer(params, glyph);
  const NODE* n = glyph->GetNode(node);
  if (n->Type() != nCURVE || node == 0) return glyph->InsertNode(params, node, measure, 0) >= 0;
  // The tangent at the parameter: which axis the handles are to lie along.
  const LONGPOINT p0 = RecordPoint(glyph->GetNode(node - 1), 0, l, L), p1 = RecordPoint(n, 1, l, L),
                  p2 = RecordPoint(n, 2, l, L), p3 = RecordPoint(n, 0, l, L);
  const double t = measure, u = 1 - t;
  const DOUBLEPOINT d{u * u * (p1.x - p0.x) + 2 * t * u * (p2.x - p1.x) + t * t * (p3.x - p2.x),
                      u * u * (p1.y - p0.y) + 2 * t * u * (p2.y - p1.y) + t * t * (p3.y - p2.y)};
  const int k = glyph->InsertNode(params, node, measure, 0);
  if (k < 0) return 0;
  if (alignHandles && (d.x != 0 || d.y != 0)) {
    NODE* mid = glyph->GetNode(k);
    NODE* next = glyph->GetNode(k + 1);
    const LONGPOINT p = RecordPoint(mid, 0, l, L);
    LONGPOINT in = RecordPoint(mid, 2, l, L), out = RecordPoint(next, 1, l, L);
    if (std::fabs(d.y) <= std::fabs(d.x)) {
      if (in != p) in.y = p.y;
      if (out != p) out.y = p.y;
    } else {
      if (in != p) in.x = p.x;
      if (out != p) out.x = p.x;
    }
    SetPoint(mid, 2, l, L, in);
    SetPoint(next, 1, l, L, out);
  }
  return 1;
}

int SP_2INFLECTIONS::Repair(DRAWPARAMS* params, GLYPH* glyph) { return InsertAt(params, glyph, false); }
int SP_EXTREMA::Repair(DRAWPARAMS* params, GLYPH* glyph) { return InsertAt(params, glyph, true); }
int SP_WEAKEXTREMA::Repair(DRAWPARAMS* params, GLYPH* glyph) { return InsertAt(params, glyph, true); }

int SP_NOT_SMOOTH::Repair(DRAWPARAMS* params, GLYPH* glyph) {
  if (!ValidNode(glyph, node)) return 0;
  if (params) params->EmptyRect();
  const int L = glyph->layers, l = RepairLayer(params, glyph);
  const int s = glyph->GetContourStart(node), e = glyph->GetContourEnd(node);
  if (node == s) return 1;
  // After the contour's last node comes its closing line back to the move.
  const int m = node == e ? s : node + 1;
  NODE* N = glyph->GetNode(node);
  NODE* M = glyph->GetNode(m);
  const int nt = N->Type();
  const int mt = M->Type() == nMOVE ? nLINE : M->Type();
  if ((nt != nLINE && nt != nCURVE) || (mt != nLINE && mt != nCURVE)) return 1;
  const LONGPOINT P = RecordPoint(N, 0, l, L);
  LONGPOINT A = nt == nLINE ? RecordPoint(glyph->GetNode(node - 1), 0, l, L) : RecordPoint(N, 2, l, L);
  LONGPOINT B = mt == nLINE ? RecordPoint(M, 0, l, L) : RecordPoint(M, 1, l, L);
  Touch(params, glyph, node);
  Touch(params, glyph, m);
  if (nt == nLINE && mt == nLINE) {
    // Two lines: the join moves onto the line between their far ends, the
    // least change that makes them one straight run. Turning either line
    // about the join would swing its far end, and the segment beyond it,
    // by more than the kink is worth.
    const double dx = B.x - A.x, dy = B.y - A.y, len2 = dx * dx + dy * dy;
    if (len2 > 0) {
      const double u = ((P.x - A.x) * dx + (P.y - A.y) * dy) / len2;
      SetPoint(N, 0, l, L, LONGPOINT{RoundToLong(A.x + u * dx), RoundToLong(A.y + u * dy)});
    }
  } else if (nt == nLINE) {
    const LONGPOINT q = Along(P, LONGPOINT::Subtract(P, A), LONGPOINT::Distance(B, P));
    SetPoint(M, mt == nLINE ? 0 : 1, l, L, q);
  } else if (mt == nLINE) {
    SetPoint(N, 2, l, L, Along(P, LONGPOINT::Subtract(P, B), LONGPOINT::Distance(A, P)));
  } else if (A.x == P.x && A != P) {
    B.x = P.x;
    SetPoint(M, 1, l, L, B);
  } else if (A.y == P.y && A != P) {
    B.y = P.y;
    SetPoint(M, 1, l, L, B);
  } else if (B.x == P.x && B != P) {
    A.x = P.x;
    SetPoint(N, 2, l, L, A);
  } else if (B.y == P.y && B != P) {
    A.y = P.y;
    SetPoint(N, 2, l, L, A);
  } else {
    SetPoint(N, 0, l, L, Along(A, LONGPOINT::Subtract(B, A), LONGPOINT::Distance(A, P)));
  }
  glyph->ClearTrueTypeCaches();
  Touch(params, glyph, node);
  Touch(params, glyph, m);
  return 1;
}

int SP_NOT_CLOSED::Repair(DRAWPARAMS* params, GLYPH* glyph) {
  if (!ValidNode(glyph, node)) return 0;
  if (params) params->EmptyRect();
  int a = node, b = glyph->GetContourEnd(node);
  return JoinContours(glyph, params, &a, &b, 0);
}

// ---- The list -----------------------------------------------------------------

SPLIST* InitProblemList() {
  auto* list = new SPLIST;
  list->growStep = 16;
  return list;
}

void ClearProblemList(SPLIST* problems) {
  if (!problems) return;
  for (int i = 0; i < problems->count; ++i) delete problems->data[i];
  problems->count = 0;
}

void DestroyProblemList(SPLIST* problems) {
  ClearProblemList(problems);
  delete problems;
}

SPLIST* GlyphProblemList(GLYPH* glyph) {
  if (!glyph) return nullptr;
  if (!glyph->problems) {
    GLYPH::freeProblemList = [](void* list) { DestroyProblemList(static_cast<SPLIST*>(list)); };
    glyph->problems = InitProblemList();
  }
  return static_cast<SPLIST*>(glyph->problems);
}

int FindProblemAt(SPLIST* problems, const DRAWPARAMS* params, LONGPOINT devicePoint, const GLYPH* glyph) {
  if (!problems || !params || !(params->options & 0x400000)) return -1;
  // The marker is drawn 11 by 11 pixels with its top-left corner at the
  // problem's point: the hit is tested against the marker's centre, so that
  // every pixel of the drawn marker (and none beyond it) finds the problem.
  const uint32_t q = PackShortPoint(devicePoint.x - 5, devicePoint.y - 5);
  for (int i = 0; i < problems->count; ++i) {
    SP_BASE* p = problems->data[i];
    p->ComputePosition(params, glyph);
    const LONGPOINT at = p->GetPosition();
    if (params->IsNearPoint(PackShortPoint(at.x, at.y), q, 5)) return i;
  }
  return -1;
}

int RepairAllProblems(SPLIST* problems, DRAWPARAMS* params, GLYPH* glyph, int layer,
                      const SHAPEPROBE_SETTINGS& settings) {
  if (!problems || !glyph) return 0;
  // A record is known by its class, node and marker. One whose repair fails,
  // comes back unchanged after its repair, or leads back to an outline seen
  // before (repairs that undo each other) is left alone from then on; each
  // remaining repair makes an outline not seen yet, and the rounds are
  // bounded besides.
  struct Key {
    SPKIND kind;
    int node;
    LONGPOINT at;
    bool operator==(const Key& o) const { return kind == o.kind && node == o.node && at == o.at; }
  };
  auto key = [](const SP_BASE* p) { return Key{p->Kind(), p->node, p->GetPosition()}; };
  std::vector<Key> given;
  auto givenUp = [&](const Key& k) { return std::find(given.begin(), given.end(), k) != given.end(); };
  std::vector<uint64_t> seen{OutlineFingerprint(glyph)};
  const int rounds = 1024 + 4 * glyph->nodeCount;
  int repairs = 0;
  for (int round = 0; round < rounds; ++round) {
    SP_BASE* next = nullptr;
    for (int i = 0; i < problems->count && !next; ++i)
      if (problems->data[i]->CanRepair() && !givenUp(key(problems->data[i]))) next = problems->data[i];
    if (!next) break;
    const Key k = key(next);
    if (!next->Repair(params, glyph)) {
      given.push_back(k);
      continue;
    }
    ++repairs;
    RunShapeProbe(problems, layer, glyph, settings);
    const uint64_t now = OutlineFingerprint(glyph);
    if (std::find(seen.begin(), seen.end(), now) != seen.end()) {
      given.push_back(k);
    } else {
      seen.push_back(now);
      for (int i = 0; i < problems->count; ++i)
        if (key(problems->data[i]) == k) given.push_back(k);
    }
  }
  return repairs;
}
