// Opening contours at a node, joining open ends (one pair, every nearby pair,
// the selected ends) and cutting the outline along a straight line.
#include <algorithm>
#include <memory>
#include <vector>

#include "base/curve.h"
#include "geometry/outline_edit.h"
#include "model/draw_params.h"
#include "model/glyph.h"
#include "model/outline_iterators.h"

using outline_edit::SamePoint0;

namespace {

void ClearAlignmentBits(NODE* n) { n->header &= static_cast<uint16_t>(~nALIGNMASK); }

// A hint change that is opened only when the glyph has hints.
struct HintChange {
    GLYPH* glyph;
    bool open = false;
    explicit HintChange(GLYPH* g) : glyph(g) {}
    void Begin() {
        if (glyph->hints && !open) {
            glyph->hints->BeginChange(glyph);
            open = true;
        }
    }
    void End() {
        if (open) {
            glyph->hints->EndChange(glyph);
            open = false;
        }
    }
    ~HintChange() { End(); }
};

}  // namespace

int GLYPH::OpenContourAt(DRAWPARAMS* params, int* ip, int testOnly) {
    if (!ip) return 0;
    const int i = *ip;
    if (i < 0 || i >= nodeCount) return 0;
    const int L = layers;
    const int s = GetContourStart(i), e = GetContourEnd(i);
    NODE* S = GetNode(s);
    const bool open = (S->header & nOPEN) != 0;

    if (i == s || i == e) {
        if (open) return 0;
        if (testOnly) return 1;
        ClearTrueTypeCaches();
        HintChange change(this);
        if (hints) {
            hints->ClearReplaceTable();
            change.Begin();
        }
        if (SamePoint0(GetNode(e), S, L)) {
            S->header |= nOPEN;
        } else if (i == e) {
            SetStartNode(e);
            int at = s;
            OpenContourAt(params, &at, 0);
            *ip = s;
        } else {
            S->header |= nOPEN;
            NODE rec;
            outline_edit::OnePointRecord(&rec, GetNode(s), L, nLINE);
            RenumberNodeRefs(e + 1, 1);
            InsertNode(&rec, e + 1);
        }
        return 1;
    }

    if (testOnly) return 1;
    if (!open) {
        SetStartNode(i);
        int at = s;
        const int r = OpenContourAt(params, &at, 0);
        *ip = at;
        return r;
    }
    // An open contour is split in two at node i.
    ClearAlignmentBits(GetNode(i));
    ClearAlignmentBits(GetNode(s));
    ClearAlignmentBits(GetNode(e));
    HintChange change(this);
    change.Begin();
    ClearTrueTypeCaches();
    RenumberNodeRefs(i + 1, 1);
    NODE rec;
    outline_edit::OnePointRecord(&rec, GetNode(i), L, static_cast<uint16_t>(nMOVE | nOPEN));
    InsertNode(&rec, i + 1);
    return 1;
}

namespace {

// Node k is the first or last node of an open contour.
bool IsOpenEnd(const GLYPH& g, int k) {
    if (k < 0 || k >= g.nodeCount) return false;
    const int s = g.GetContourStart(k);
    if (!(g.GetNode(s)->header & nOPEN)) return false;
    return k == s || k == g.GetContourEnd(k);
}

// The nodes of contour [s, e] but its move node are moved to just after
// node j of another contour, and the contour's move node is dropped; the
// answer is node j's index afterwards.
int AppendContourAfter(GLYPH& g, int s, int e, int j) {
    const int n = e - s + 1;
    CONTOUR rest(g.layers);
    if (n > 1) rest.AppendNodes(&g, s + 1, n - 1);
    g.DeleteNodes(s, n);
    if (s < j) j -= n;
    if (rest.nodeCount) g.InsertNodes(&rest, j + 1, 0, rest.nodeCount);
    return j;
}

// First node of any contour that is open, last node of any contour.
bool IsEndNode(const GLYPH& g, int k) {
    const int s = g.GetContourStart(k);
    if (k == s && (g.GetNode(s)->header & nOPEN)) return true;
    return k == g.GetContourEnd(k);
}

}  // namespace

int GLYPH::JoinContours(DRAWPARAMS* params, int* ap, int* bp, int testOnly) {
    if (!ap || !bp) return 0;
    int a = *ap, b = *bp;
    if (a == b) return 0;
    if (!IsOpenEnd(*this, a) || !IsOpenEnd(*this, b)) return 0;
    if (testOnly) return 1;
    const int L = layers;

    if (!InDifferentContours(a, b)) {
        const int s = GetContourStart(a), e = GetContourEnd(a);
        ClearTrueTypeCaches();
        if (hints) hints->ClearReplaceTable();
        HintChange change(this);
        change.Begin();
        GetNode(s)->header &= static_cast<uint16_t>(~nOPEN);
        if (SamePoint0(GetNode(e), GetNode(s), L)) {
            bool deleted = false;
            const int lastType = GetNode(e)->Type();
            if (lastType == nLINE) {
                if (currentNode == e) currentNode = s;
                if (secondNode == e) secondNode = s;
                RemoveNodeRefs(params, e, 1);
                DeleteNode(e);
                deleted = true;
            } else if ((lastType == nCURVE || lastType == nOFF) && s + 1 <= e && GetNode(s + 1)->Type() == nLINE) {
                if (currentNode == s) currentNode = e;
                if (secondNode == s) secondNode = e;
                RemoveNodeRefs(params, s, 1);
                GetNode(s + 1)->header = nMOVE;
                DeleteNode(s);
                deleted = true;
            }
            if (deleted) MarkSmoothNode(0, s);
        }
        *ap = std::min(a, nodeCount - 1);
        return 1;
    }

    HintChange change(this);
    change.Begin();
    ClearTrueTypeCaches();
    ResetHandle();
    int aS = GetContourStart(a), aE = GetContourEnd(a);
    int bS = GetContourStart(b), bE = GetContourEnd(b);

    if (a == aE) {
        if (b == bE) {
            const int d = ReverseContourNodes(b, nullptr);
            if (bS < aS) {
                aS += d;
                aE += d;
                a += d;
            }
            bE = GetContourEnd(bS);
        }
        // B continues from a's point: its move node goes, its other nodes
        // follow A's last node.
        *ap = AppendContourAfter(*this, bS, bE, a);
        return 1;
    }

    // a is A's first node: A follows B's last node.
    if (b == bS) {
        const int d = ReverseContourNodes(b, nullptr);
        if (bS < aS) {
            aS += d;
            aE += d;
        }
        bE = GetContourEnd(bS);
    }
    *ap = AppendContourAfter(*this, aS, aE, bE);
    return 1;
}

namespace {

bool NearInAllLayers(const GLYPH& g, const DRAWPARAMS* params, int a, int b, int16_t tolerance) {
    const int L = g.layers;
    const NODE* A = g.GetNode(a);
    const NODE* B = g.GetNode(b);
    for (int l = 0; l < L; ++l) {
        uint32_t pa = A->GetPoint(0, l, L), pb = B->GetPoint(0, l, L);
        if (params) {
            pa = params->ToDevicePoint(pa);
            pb = params->ToDevicePoint(pb);
        }
        if (!__POINT<short, short>::IsNear(__POINT<short, short>::FromPacked(pa), __POINT<short, short>::FromPacked(pb),
                                            tolerance))
            return false;
    }
    return true;
}

// Joins, for each listed point, the first open end at that point (among
// those `first` accepts) with the first other open end near it (among those
// `second` accepts).
template <class A, class B>
bool JoinNearEnds(GLYPH& g, DRAWPARAMS* params, int16_t tolerance, const std::vector<uint32_t>& points, A first,
                  B second) {
    bool any = false;
    for (uint32_t p : points) {
        int a = -1, b = -1;
        for (int k = 0; k < g.nodeCount && a < 0; ++k)
            if (IsOpenEnd(g, k) && first(k) && g.GetNode(k)->GetPoint(0, 0, g.layers) == p) a = k;
        if (a < 0) continue;
        for (int k = 0; k < g.nodeCount && b < 0; ++k)
            if (k != a && IsOpenEnd(g, k) && second(k) && NearInAllLayers(g, params, a, k, tolerance)) b = k;
        if (b < 0) continue;
        if (g.JoinContours(params, &a, &b, 0)) any = true;
    }
    return any;
}

}  // namespace

int GLYPH::JoinAll(DRAWPARAMS* params, int16_t tolerance) {
    if (nodeCount > 1000) return 0;
    HintChange change(this);
    change.Begin();
    std::vector<uint32_t> points;
    for (int k = 0; k < nodeCount; ++k)
        if (IsEndNode(*this, k)) points.push_back(GetNode(k)->GetPoint(0, 0, layers));
    if (points.empty() || points.size() > 100) return 0;
    auto any = [](int) { return true; };
    return JoinNearEnds(*this, params, tolerance, points, any, any) ? 1 : 0;
}

int GLYPH::JoinSelectedEnds(DRAWPARAMS* params, int16_t tolerance) {
    std::vector<uint32_t> points;
    for (int k = 0; k < nodeCount; ++k)
        if (IsEndNode(*this, k) && GetNode(k)->IsSelected()) points.push_back(GetNode(k)->GetPoint(0, 0, layers));
    auto selected = [this](int k) { return GetNode(k)->IsSelected(); };
    auto unselected = [this](int k) { return !GetNode(k)->IsSelected(); };
    return JoinNearEnds(*this, params, tolerance, points, selected, unselected) ? 1 : 0;
}

namespace {

// The node of contour [s, e] (from node `from` on) whose point in the layer
// is p; -1 when none.
int FindPoint(const GLYPH& g, uint32_t p, int layer, int from, int to) {
    for (int k = from; k <= to && k < g.nodeCount; ++k)
        if (g.GetNode(k)->GetPoint(0, layer, g.layers) == p) return k;
    return -1;
}

// Appends a line node at the contour's start point unless its last node
// already lies there; true when one was added.
bool CloseWithLine(GLYPH& g, int s) {
    const int e = g.GetContourEnd(s);
    if (SamePoint0(g.GetNode(e), g.GetNode(s), g.layers)) return false;
    NODE rec;
    outline_edit::OnePointRecord(&rec, g.GetNode(s), g.layers, nLINE);
    g.RenumberNodeRefs(e + 1, 1);
    g.InsertNode(&rec, e + 1);
    return true;
}

}  // namespace

int GLYPH::KnifeCut(DRAWPARAMS* params, const int32_t line[4], int layer, int flags) {
    if (nodeCount == 0 || !line) return 0;
    const int L = layers;
    if (layer < 0 || layer >= L) layer = 0;
    CONTOUR cut(L);
    BREAK_ITERATOR mainSink(&cut);
    std::vector<std::unique_ptr<CONTOUR>> layerOutlines;
    std::vector<std::unique_ptr<SIMPLE_ITERATOR>> layerSinks;
    std::vector<CONTOUR_ITERATOR*> layerTargets;
    if (L > 1) {
        for (int l = 0; l < L; ++l) {
            layerOutlines.push_back(std::make_unique<CONTOUR>(1));
            layerSinks.push_back(std::make_unique<SIMPLE_ITERATOR>(layerOutlines.back().get()));
            layerTargets.push_back(layerSinks.back().get());
        }
    }
    VECTOR segment;
    segment.p0 = LONGPOINT(line[0], line[1]);
    segment.p1 = LONGPOINT(line[2], line[3]);
    INTERSECT_ITERATOR walker(segment, &mainSink, L > 1 ? layerTargets.data() : nullptr);
    Walk(&walker, layer, 0, 0);
    if (!walker.found || mainSink.breaks.count == 0) return 0;

    HintChange change(this);
    change.Begin();
    const int result = cut.nodeCount != nodeCount;
    InvalidateCaches();
    std::vector<int> crossings(mainSink.breaks.data, mainSink.breaks.data + mainSink.breaks.count);

    if (L == 1) {
        CONTOUR::Assign(&cut);
    } else {
        const int n0 = layerOutlines[0]->nodeCount;
        for (const auto& c : layerOutlines)
            if (c->nodeCount != n0) return 0;  // masters cut differently: the outline stays as it was
        AssignAnyLayers(layerOutlines[0].get(), 0);
        bool typesDiffer = false;
        for (int k = 0; k < n0 && !typesDiffer; ++k) {
            NODE* n = GetNode(k);
            for (int l = 1; l < L; ++l) {
                const NODE* src = layerOutlines[static_cast<size_t>(l)]->GetNode(k);
                if (src->Type() != n->Type()) {
                    typesDiffer = true;
                    break;
                }
                for (int p = 0; p < n->PointCount(); ++p) n->SetPoint(p, l, L, src->GetPoint(p, 0, 1));
            }
        }
        if (typesDiffer) AssignAnyLayers(layerOutlines[static_cast<size_t>(layer)].get(), 0);
    }

    if (flags & 1) {
        std::vector<uint32_t> points;
        for (int c : crossings)
            if (c >= 0 && c < nodeCount) points.push_back(GetNode(c)->GetPoint(0, layer, L));
        for (uint32_t p : points) {
            int k = FindPoint(*this, p, layer, 0, nodeCount - 1);
            if (k >= 0) OpenContourAt(params, &k, 0);
        }
        return result;
    }

    if ((flags & 2) && crossings.size() == 2 && crossings[0] < nodeCount && crossings[1] < nodeCount) {
        int p = std::min(crossings[0], crossings[1]);
        int q = std::max(crossings[0], crossings[1]);
            const uint32_t qPt = GetNode(q)->GetPoint(0, layer, L);
        const bool sameContour = !InDifferentContours(p, q);
        const bool pClosed = !(GetNode(GetContourStart(p))->header & nOPEN);
        const bool qClosed = !(GetNode(GetContourStart(q))->header & nOPEN);
        if (sameContour && pClosed) {
            SetStartNode(p);
            const int s = GetContourStart(p);
            CloseWithLine(*this, s);
            GetNode(s)->header |= nOPEN;
            int at = FindPoint(*this, qPt, layer, s + 1, GetContourEnd(s));
            if (at >= 0) {
                OpenContourAt(params, &at, 0);
                GetNode(s)->header &= static_cast<uint16_t>(~nOPEN);
                const int second = GetContourEnd(s) + 1;
                if (second < nodeCount) GetNode(second)->header &= static_cast<uint16_t>(~nOPEN);
            }
        } else if (sameContour) {
            SetStartNode(p);
            int at = q + 1;
            OpenContourAt(params, &at, 0);
        } else if (pClosed && qClosed) {
            // A ring cut across: both contours start at their crossing, are
            // closed explicitly, and q's contour runs over to p and around.
            int d = 0;
            SetStartNode(p, &d);
            int ps = GetContourStart(p);
            if (q > p) q += d;
            SetStartNode(q, &d);
            int qs = GetContourStart(q);
            if (ps > qs) ps += d;
            GetNode(ps)->header |= nOPEN;
            GetNode(qs)->header |= nOPEN;
            if (CloseWithLine(*this, ps) && qs > ps) ++qs;
            if (CloseWithLine(*this, qs) && ps > qs) ++ps;
            const int qe = GetContourEnd(qs);
            NODE rec;
            outline_edit::OnePointRecord(&rec, GetNode(ps), L, nLINE);
            RenumberNodeRefs(qe + 1, 1);
            InsertNode(&rec, qe + 1);
            if (ps > qe) ++ps;
            int a = qe + 1;
            int b = ps;
            if (JoinContours(params, &a, &b, 0)) GetNode(GetContourStart(a))->header &= static_cast<uint16_t>(~nOPEN);
        }
    }
    MarkSmoothNodes(0);
    return result;
}
