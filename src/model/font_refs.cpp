/*
 * Keeps the glyph indices held inside a glyph, in its kerning pairs and its components, in step
 * with a glyph list that is reordered, grown or cut. RemoveRange, RemapByTable, Swap and Shift
 * each hand an index rule to Rewrite, which applies it to both lists. The other functions add
 * components, turn them into plain nodes, and look up or measure. Components are worked one level
 * deep: AddComponent copies the parts of a composite, and neither AppendTransformed nor Bounds
 * follows a component's own components.
 */
#include "model/font_refs.h"

#include <algorithm>
#include <cmath>

#include "model/glyph.h"

namespace fontrefs {
namespace {

void RemoveKernPair(GLYPH* g, int i) {
    // Values run parallel to kernRight, so both lose entry i; kernValues may be null or shorter.
    g->kernRight.RemoveAt(i, 1);
    if (g->kernValues && i < g->kernValues->count) g->kernValues->RemoveAt(i, 1);
}

// Halves go down: 2.5 gives 2 and -2.5 gives -3.
int Round(double v) { return int(std::ceil(v - 0.5)); }

GLYPH* Referenced(const EXARRAY<GLYPH*>* glyphs, int index) {
    if (!glyphs || index < 0 || index >= glyphs->count) return nullptr;
    return glyphs->data[index];
}

// Appends the nodes of the component's glyph, scaled and shifted per layer.
void AppendTransformed(GLYPH* g, const SEACDATA& c, const EXARRAY<GLYPH*>* glyphs) {
    const GLYPH* src = Referenced(glyphs, c.index);
    // A glyph that names itself is skipped, as the loop would run over the nodes it is appending.
    if (!src || src == g) return;
    const int layers = g->layers;
    const int srcLayers = src->layers;
    for (int i = 0; i < src->nodeCount; ++i) {
        const NODE* n = src->GetNode(i);
        NODE out;
        NODE::Init(&out, layers, n->header);
        for (int p = 0; p < n->PointCount(); ++p)
            for (int l = 0; l < layers; ++l) {
                const int sl = l < srcLayers ? l : 0;
                // Scaling comes before the shift, which is itself unscaled: x 100 with scale 0.5
                // and shift 20 gives 70.
                const int x = Round(n->X(p, sl, srcLayers) * c.scale[l][0]) + PackedX(c.shift[l]);
                const int y = Round(n->Y(p, sl, srcLayers) * c.scale[l][1]) + PackedY(c.shift[l]);
                out.SetXY(p, l, layers, x, y);
            }
        g->AppendNode(&out);
    }
}

// Rewrites every reference through f(old) -> new (negative: deleted).
template <class F>
void Rewrite(GLYPH* g, F f, EXARRAY<GLYPH*>* glyphs, bool decompose) {
    // Going backwards lets an entry be removed without moving those still to be visited. Each
    // entry passes through f once, so Swap needs no spare index.
    for (int i = g->kernRight.count - 1; i >= 0; --i) {
        const int n = f(g->kernRight.data[i]);
        if (n < 0)
            RemoveKernPair(g, i);
        else
            g->kernRight.data[i] = n;
    }
    if (!g->components) return;
    for (int i = g->components->count - 1; i >= 0; --i) {
        SEACDATA& c = g->components->data[i];
        if (c.index < 0) continue;
        const int n = f(c.index);
        if (n < 0) {
            // The nodes must be copied before the component goes, and glyphs must still hold the
            // deleted glyph at its old index.
            if (decompose) AppendTransformed(g, c, glyphs);
            g->components->RemoveAt(i, 1);
        } else
            c.index = n;
    }
    // When the last component is gone the list becomes null and is not kept empty.
    if (g->components->count == 0) {
        delete g->components;
        g->components = nullptr;
    }
}

}  // namespace

void RemoveRange(GLYPH* g, int first, int last, EXARRAY<GLYPH*>* glyphs, bool decompose) {
    if (!g) return;
    const int n = last - first + 1;
    // With first 3 and last 5, index 2 stays, 4 is deleted and 7 becomes 4.
    Rewrite(
        g, [&](int r) { return r < first ? r : (r <= last ? -1 : r - n); }, glyphs, decompose);
}

void RemapByTable(GLYPH* g, const int* table, int tableCount, EXARRAY<GLYPH*>* glyphs, bool decompose) {
    if (!g || !table) return;
    Rewrite(
        g, [&](int r) { return r >= 0 && r < tableCount ? table[r] : r; }, glyphs, decompose);
}

void Map(GLYPH* g, const int* table, int tableCount) {
    RemapByTable(g, table, tableCount, nullptr, false);
}

void Swap(GLYPH* g, int a, int b) {
    if (!g) return;
    Rewrite(
        g, [&](int r) { return r == a ? b : (r == b ? a : r); }, nullptr, false);
}

void Shift(GLYPH* g, int first, int delta) {
    if (!g) return;
    Rewrite(
        g, [&](int r) { return r >= first ? r + delta : r; }, nullptr, false);
}

bool UsesComponent(const GLYPH* g, int index) {
    if (!g || !g->components) return false;
    for (int i = 0; i < g->components->count; ++i)
        if (g->components->data[i].index == index) return true;
    return false;
}

bool AddComponent(GLYPH* g, int index, EXARRAY<GLYPH*>* glyphs) {
    const GLYPH* ref = Referenced(glyphs, index);
    if (!g || !ref) return false;
    const bool refComponents = ref->components && ref->components->count > 0;
    if (refComponents && ref->nodeCount > 0) return false;
    if (!g->components) g->components = new EXARRAY<SEACDATA>(1);
    // A composite is replaced by copies of its parts, with their scales and shifts; one that also
    // has nodes was refused above, as its own outline would be lost.
    if (refComponents) {
        for (int i = 0; i < ref->components->count; ++i) g->components->Append(&ref->components->data[i], 1);
    } else {
        SEACDATA c;
        c.index = index;
        g->components->Append(&c, 1);
    }
    return true;
}

void DecomposeComponent(GLYPH* g, int i, EXARRAY<GLYPH*>* glyphs) {
    if (!g || !g->components || i < 0 || i >= g->components->count || !glyphs) return;
    g->ClearTrueTypeData();
    AppendTransformed(g, g->components->data[i], glyphs);
    g->components->RemoveAt(i, 1);
    if (g->components->count == 0) {
        delete g->components;
        g->components = nullptr;
    }
}

void Decompose(GLYPH* g, EXARRAY<GLYPH*>* glyphs) {
    if (!g || !g->components || !glyphs) return;
    g->ClearTrueTypeData();
    for (int i = 0; i < g->components->count; ++i) AppendTransformed(g, g->components->data[i], glyphs);
    delete g->components;
    g->components = nullptr;
}

int FindKerningPair(const GLYPH* g, int right) {
    // Without kernValues the glyph counts as having no pairs, even if kernRight has entries.
    if (!g || !g->kernValues) return -1;
    for (int i = 0; i < g->kernRight.count; ++i)
        if (g->kernRight.data[i] == right) return i;
    return -1;
}

void Bounds(const GLYPH* g, int layer, const EXARRAY<GLYPH*>* glyphs, int box[4], bool* empty) {
    // The box starts inside out, so the first point sets all four sides, and an untouched box
    // shows as left greater than right.
    box[0] = box[1] = 32767;
    box[2] = box[3] = -32767;
    auto widen = [&](int x, int y) {
        box[0] = std::min(box[0], x);
        box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x);
        box[3] = std::max(box[3], y);
    };
    if (g) {
        const int L = g->layers;
        const int l = (layer >= 0 && layer < L) ? layer : 0;
        for (int i = 0; i < g->nodeCount; ++i) {
            const NODE* n = g->GetNode(i);
            for (int p = 0; p < n->PointCount(); ++p) widen(n->X(p, l, L), n->Y(p, l, L));
        }
        if (g->components)
            for (int i = 0; i < g->components->count; ++i) {
                const SEACDATA& c = g->components->data[i];
                const GLYPH* ref = Referenced(glyphs, c.index);
                if (!ref || ref == g) continue;
                int inner[4];
                bool innerEmpty = true;
                // The null list stops the recursion after one level, which also ends circular
                // references.
                Bounds(ref, l, nullptr, inner, &innerEmpty);
                // An empty glyph reports a zero box, which would otherwise draw the shift point
                // into the bounds.
                if (innerEmpty) continue;
                widen(Round(inner[0] * c.scale[l][0]) + PackedX(c.shift[l]),
                      Round(inner[1] * c.scale[l][1]) + PackedY(c.shift[l]));
                widen(Round(inner[2] * c.scale[l][0]) + PackedX(c.shift[l]),
                      Round(inner[3] * c.scale[l][1]) + PackedY(c.shift[l]));
            }
    }
    const bool none = box[0] > box[2];
    if (empty) *empty = none;
    if (none) box[0] = box[1] = box[2] = box[3] = 0;
}

}  // namespace fontrefs
