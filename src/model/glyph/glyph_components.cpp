// Components: glyphs placed inside other glyphs by index with a per-layer
// shift and scale; building their transformed copies, decomposing them, and
// rewriting the glyph references of components and kerning pairs when the
// font's glyph array changes.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "base/rounding.h"
#include "base/view_map.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/glyph/tth_command.h"

namespace {

using SP = __POINT<short, short>;

// A null array, an index out of range and an empty slot all give null, so callers have one case to
// test.
const GLYPH* Referenced(const EXARRAY<GLYPH*>* glyphs, int index) {
  if (!glyphs || index < 0 || index >= glyphs->count) return nullptr;
  return glyphs->data[index];
}

// The list is kept either null or non-empty: readers test the pointer, and AddComponent makes a
// new list when it is null.
void DeleteEmptyComponents(GLYPH* g) {
  if (g->components && g->components->count == 0) {
    delete g->components;
    g->components = nullptr;
  }
}

// A copy of the glyph holding its real outline (a shown mask keeps it);
// null for none.
GLYPH* RealOutlineCopy(const GLYPH* src) {
  if (!src) return nullptr;
  auto* g = new GLYPH(*src);
  if (g->maskShown && g->mask) {
    // While a mask is shown, the mask layer holds the real outline. Only the CONTOUR part is taken
    // back; name, hints and components of the copy stay. The caller owns the copy, so the font's
    // glyph is never touched.
    g->CONTOUR::Assign(static_cast<const CONTOUR*>(g->mask));
    delete g->mask;
    g->mask = nullptr;
    g->maskShown = 0;
  }
  return g;
}

// Applies the component's scale and shift to the copy's nodes and hints,
// layer by layer.
void Place(const SEACDATA& s, GLYPH* g) {
  const int L = g->layers;
  bool skewed = false;
  // One skewed layer is enough to drop the hints of all layers, since a hint carries a value for
  // each layer.
  for (int l = 0; l < L && l < 16; ++l) skewed = skewed || s.Skewed(l);
  for (int i = 0; i < g->nodeCount; ++i) {
    NODE* n = g->GetNode(i);
    for (int p = 0; p < n->PointCount(); ++p)
      for (int l = 0; l < L; ++l) {
        int16_t x, y;
        PlacedPoint(s, l, n->X(p, l, L), n->Y(p, l, L), &x, &y);
        n->SetXY(p, l, L, x, y);
      }
  }
  // Stems turned or skewed are stems of no axis: they go.
  if (skewed && g->hints) {
    delete g->hints;
    g->hints = nullptr;
  }
  if (g->hints) {
    for (int kind = 1; kind <= 2; ++kind) {
      EXARRAY<SHINT>* arr = g->hints->Hints(kind);
      const int n = g->hints->layers;
      for (int i = 0; i < arr->count; ++i)
        for (int l = 0; l < n && l < 16; ++l) {
          // The layers of one hint lie side by side: with 2 layers, hint 3 in layer 1 is element
          // 7.
          SHINT& h = arr->data[static_cast<size_t>(i) * n + l];
          const double sc = kind == 1 ? s.scale[l][1] : s.scale[l][0];
          double tx, ty;
          s.Translation(l, &tx, &ty);
          const int d = RoundToLong(kind == 1 ? ty : tx);
          // The two edges are rounded separately and the width is their difference, so the far
          // edge lands where its own scaled position rounds. Position 101, width 51, scale 0.3:
          // the edges go to 30 and 46, width 16, where scaling the width alone would give 15.
          const int64_t p = RoundToLong(h.position * sc);
          const int64_t end = RoundToLong((h.position + h.width) * sc);
          h.position = Saturate16(d + p);
          h.width = Saturate16(end - p);
        }
    }
  }
}

// Decompose and FlatPlacedCopy call each other for composites of composites. This count, one per
// thread, ends the recursion when glyphs refer to each other in a ring; beyond the limit a base
// gives only its own nodes.
thread_local int nestedComponentDepth = 0;

// The component's base glyph with its own components decomposed first
// (hints taken over when `hintFlag` is 4), then placed: what decomposing
// the component contributes, however deeply the base is composed.
GLYPH* FlatPlacedCopy(const SEACDATA& s, const EXARRAY<GLYPH*>* glyphs, int hintFlag) {
  GLYPH* g = RealOutlineCopy(Referenced(glyphs, s.index));
  if (!g) return nullptr;
  if (g->components && g->components->count > 0) {
    if (nestedComponentDepth < kNestedComponentDepth) {
      ++nestedComponentDepth;
      g->Decompose(glyphs, 1 | hintFlag);
      --nestedComponentDepth;
    }
    DeleteEmptyComponents(g);
  }
  // Placing comes after the nested components are flattened, so the outer placement acts on top of
  // the inner ones. A horizontal stem at 0, shifted by 10 inside and then scaled by 2 and shifted
  // by 5 outside, ends at 25.
  Place(s, g);
  return g;
}

}  // namespace

// ---- SEACDATA ------------------------------------------------------------------

GLYPH* SEACDATA::GetTransformedGlyph(const EXARRAY<GLYPH*>* glyphs) const { return FlatPlacedCopy(*this, glyphs, 4); }

void SEACDATA::InterpolateLayers(int n, const int pairs[][2], double t) {
  // The new layers overwrite the old ones in place, and a later pair may name a layer already
  // written, so all reading is done from this copy.
  const SEACDATA old = *this;
  for (int i = 0; i < n && i < 16; ++i) {
    const int a = pairs[i][0], b = pairs[i][1];
    for (int k = 0; k < 2; ++k) {
      scale[i][k] = old.scale[a][k] + (old.scale[b][k] - old.scale[a][k]) * t;
      skew[i][k] = old.skew[a][k] + (old.skew[b][k] - old.skew[a][k]) * t;
    }
    const SP sa = SP::FromPacked(old.shift[a]), sb = SP::FromPacked(old.shift[b]);
    // Scales and skews stay fractional, but shifts are rounded to whole units: x shifts 10 and 50
    // at t = 0.25 give 20.
    shift[i] = SP(Wrap16(sa.x + RoundToLong((sb.x - sa.x) * t)), Wrap16(sa.y + RoundToLong((sb.y - sa.y) * t))).Get();
  }
}

void SEACDATA::DoubleLayers(int n) {
  // Layer l is repeated at l + n, so n = 2 copies 0 to 2 and 1 to 3. Sources and targets never
  // overlap, hence no saved copy; targets from 16 on are dropped.
  for (int l = 0; l < n && l + n < 16; ++l) {
    shift[l + n] = shift[l];
    scale[l + n][0] = scale[l][0];
    scale[l + n][1] = scale[l][1];
    skew[l + n][0] = skew[l][0];
    skew[l + n][1] = skew[l][1];
  }
}

// map[i] names the old layer that new layer i takes, so {1, 0} swaps two layers. Layers from n on
// keep their values.
void SEACDATA::ReorderLayers(const int* map, int n) {
  const SEACDATA old = *this;
  for (int i = 0; i < n && i < 16; ++i) {
    shift[i] = old.shift[map[i]];
    scale[i][0] = old.scale[map[i]][0];
    scale[i][1] = old.scale[map[i]][1];
    skew[i][0] = old.skew[map[i]][0];
    skew[i][1] = old.skew[map[i]][1];
  }
}

// ---- Adding and decomposing ------------------------------------------------------

int GLYPH::AddComponent(DRAWPARAMS* params, int index, const EXARRAY<GLYPH*>* glyphs, const uint32_t* positions,
                        int addFlags) {
  const GLYPH* ref = Referenced(glyphs, index);
  if (!ref) return 0;
  // A glyph with both nodes and components is refused: below, a composite is replaced by its
  // components, which would lose its own nodes.
  if (ref->nodeCount > 0 && ref->components && ref->components->count > 0) return 0;
  // Flag 2 only asks whether the glyph could be added; nothing is changed.
  if (addFlags & 2) return 1;
  uint32_t offsets[16] = {};
  if (positions)
    for (int l = 0; l < layers; ++l) offsets[l] = positions[l];
  // With params, only positions[0] counts: it is the point where the centre of the glyph's box
  // goes in each layer. A point at x 300 and a box from 100 to 200 give a shift of 150. Without
  // params, positions are the shifts themselves, one per layer.
  if (positions && params) {
    const uint32_t point = params->viewmap ? params->viewmap->ToFontPoint(positions[0]) : positions[0];
    for (int l = 0; l < layers; ++l) {
      __RECT<short> box;
      // The referenced glyph may have fewer layers; its last one then serves for the rest.
      ref->GetBoundingBox(std::min(l, ref->layers - 1), &box, glyphs, 0, 1);
      const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
      offsets[l] = PackShortPoint(PackedX(point) - cx, PackedY(point) - cy);
    }
  }
  if (!components) components = NewComponentArray();
  // A composite is not referenced itself: its components are copied in. The new placement is a
  // shift alone, so adding it to each component's shift is enough.
  if (ref->components && ref->components->count > 0) {
    for (int c = 0; c < ref->components->count; ++c) {
      SEACDATA copy = ref->components->data[c];
      for (int l = 0; l < layers; ++l)
        copy.shift[l] = SP::Add(SP::FromPacked(copy.shift[l]), SP::FromPacked(offsets[l])).Get();
      components->Append(&copy, 1);
    }
  } else {
    SEACDATA s;
    s.index = index;
    for (int l = 0; l < layers; ++l) s.shift[l] = offsets[l];
    components->Append(&s, 1);
  }
  if (addFlags & 4) CopyMetrics(ref);
  return 1;
}

// Flag 1 deletes the component list afterwards, flag 2 joins the components' instructions with the
// glyph's own, and flag 4 takes over hints and links. Without flag 2 the instructions are cleared.
void GLYPH::Decompose(const EXARRAY<GLYPH*>* glyphs, int decFlags) {
  if (!components || components->count == 0 || !glyphs) return;
  ClearTrueTypeData();
  // Instructions are joined only when the glyph starts without nodes of its own; otherwise flag 2
  // leaves its instructions as they were.
  const bool merge = (decFlags & 2) && nodeCount == 0;
  TTH_BASIC_INTERPRETER interp;
  for (int c = 0; c < components->count; ++c) {
    const SEACDATA& s = components->data[c];
    if (s.index < 0) continue;
    // The count before appending is the number the component's first node will get; instructions
    // and hints are moved by it.
    const int o = nodeCount;
    // Instructions are taken only from a component that layer 0 neither scales nor skews; a shift
    // is allowed. Other components still give their nodes.
    if (merge && s.scale[0][0] == 1.0 && s.scale[0][1] == 1.0 && !s.Skewed(0)) {
      const GLYPH* ref = Referenced(glyphs, s.index);
      if (!ref) continue;
      if (ref->instructions && ref->instructionLength > 0) {
        // Only commands parsed from here on belong to this component; earlier ones must not be
        // matched against its point numbers.
        const int first = interp.Count();
        TTH_COMMANDLIST::Parse(interp, ref->instructions, static_cast<uint32_t>(ref->instructionLength), o);
        const int N = ref->nodeCount;
        for (int k = first; k < interp.Count(); ++k)
          if (auto* cmd = dynamic_cast<TTH_EMPTY_COMMAND*>(interp.At(k)))
            for (int p = 0; p < cmd->pointCount; ++p) {
              // Phantom points behind the component become markers
              // until the composite's own count is known.
              if (cmd->params[p] == o + N)
                cmd->params[p] = -1000001;
              else if (cmd->params[p] == o + N + 1)
                cmd->params[p] = -1000002;
            }
      }
    }
    std::unique_ptr<GLYPH> t(FlatPlacedCopy(s, glyphs, decFlags & 4));
    if (!t) continue;
    AppendNodes(t.get(), 0, t->nodeCount);
    // GetHints creates a record on demand, so a component with no hints or links is passed over to
    // avoid making an empty one.
    if ((decFlags & 4) && t->hints &&
        (t->hints->HintCount(1) || t->hints->HintCount(2) || t->hints->LinkCount(1) || t->hints->LinkCount(2)))
      GetHints()->AppendFrom(t->hints, o);
  }
  if (decFlags & 1) {
    // The list can go only now, as the loop above reads its records by reference.
    delete components;
    components = nullptr;
  }
  if (decFlags & 2) {
    if (!merge) return;
    for (int k = 0; k < interp.Count(); ++k)
      if (auto* cmd = dynamic_cast<TTH_EMPTY_COMMAND*>(interp.At(k)))
        for (int p = 0; p < cmd->pointCount; ++p) {
          if (cmd->params[p] == -1000001)
            cmd->params[p] = nodeCount;
          else if (cmd->params[p] == -1000002)
            cmd->params[p] = nodeCount + 1;
        }
    // The glyph's own instructions already number points over the whole composite, so they are
    // parsed with offset 0, and after the marker pass. They follow those of the components.
    if (instructions && instructionLength > 0)
      TTH_COMMANDLIST::Parse(interp, instructions, static_cast<uint32_t>(instructionLength), 0);
    uint32_t len = 0;
    uint8_t* bytes = TTH_COMMANDLIST::Serialize(interp, &len);
    SetInstructions(bytes, static_cast<int>(len));
    std::free(bytes);
  } else {
    ClearInstructions();
  }
}

// Unlike Decompose, this always takes hints over and leaves the instructions alone.
void GLYPH::DecomposeComponent(int component, const EXARRAY<GLYPH*>* glyphs) {
  if (!components || component < 0 || component >= components->count || !glyphs) return;
  ClearTrueTypeCaches();
  std::unique_ptr<GLYPH> t(FlatPlacedCopy(components->data[component], glyphs, 4));
  if (t) {
    const int o = nodeCount;
    AppendNodes(t.get(), 0, t->nodeCount);
    if (t->hints) GetHints()->AppendFrom(t->hints, o);
  }
  // The component goes even when its glyph could not be found. It is removed after the copy is
  // made, which reads its record. Removing the last one sets components to null, so loops calling
  // this must test the pointer again.
  components->RemoveAt(component, 1, true);
  DeleteEmptyComponents(this);
}

// Looks at direct references only; use through a nested composite is not found.
int GLYPH::UsesComponent(int index) const {
  if (!components) return 0;
  for (int c = 0; c < components->count; ++c)
    if (components->data[c].index == index) return 1;
  return 0;
}

int GLYPH::FindComponentsInRect(const DRAWPARAMS* params, const __RECT<short>& rect, EXARRAY<int>* out,
                                const EXARRAY<GLYPH*>* glyphs) const {
  out->count = 0;
  if (!components) return 0;
  for (int c = 0; c < components->count; ++c) {
    std::unique_ptr<GLYPH> t(components->data[c].GetTransformedGlyph(glyphs));
    if (!t) continue;
    __RECT<short> box;
    t->GetBlendedBoundingBox(params, &box, glyphs, 0, 0);
    // A component with an empty box is never reported. Indices come out in ascending order.
    if (!box.IsEmpty() && box.Intersects(rect)) *out->GetAt(out->count) = c;
  }
  return out->count;
}

// ---- Glyph references ------------------------------------------------------------

int GLYPH::RemoveGlyphRangeRefs(int first, int last, const EXARRAY<GLYPH*>* glyphs, int refFlags) {
  // Both ends belong to the range: removing 5 to 7 makes the span 3, so a reference to 8 becomes
  // 5.
  const int span = last - first + 1;
  int removed = 0;
  // Running backwards keeps the positions still to be visited unchanged when an entry is removed.
  for (int k = kernRight.count - 1; k >= 0; --k) {
    const int r = kernRight.data[k];
    if (r >= first && r <= last) {
      kernRight.RemoveAt(k);
      if (kernValues) kernValues->RemoveAt(k);
      removed = 1;
    } else if (r > last && !(refFlags & 1)) {
      kernRight.Set(k, r - span);
    }
  }
  if (components) {
    for (int c = components->count - 1; c >= 0; --c) {
      SEACDATA& s = components->data[c];
      if (s.index >= first && s.index <= last) {
        if (refFlags & 2) {
          // The base is looked up by its old index, so the glyph array must still be in its old
          // order here. Decomposing does not count as a removal in the result.
          DecomposeComponent(c, glyphs);
          if (!components) break;
        } else {
          components->RemoveAt(c);
          removed = 1;
        }
      } else if (s.index > last && ((refFlags & 2) || !(refFlags & 1))) {
        s.index -= span;
      }
    }
    if (components) components->Compact(true);
    DeleteEmptyComponents(this);
  }
  return removed;
}

// The table gives the new index for each old one, negative for a glyph that goes: with {0, -1, 1},
// references to 1 are dropped and 2 becomes 1. It must cover every non-negative index in use.
int GLYPH::RemapGlyphRefsByTable(const int* table, const EXARRAY<GLYPH*>* glyphs, int refFlags) {
  int removed = 0;
  for (int k = kernRight.count - 1; k >= 0; --k) {
    const int r = kernRight.data[k];
    if (r < 0) continue;
    if (table[r] < 0) {
      kernRight.RemoveAt(k);
      if (kernValues) kernValues->RemoveAt(k);
      removed = 1;
    } else if (!(refFlags & 1)) {
      kernRight.Set(k, table[r]);
    }
  }
  if (components) {
    for (int c = components->count - 1; c >= 0; --c) {
      SEACDATA& s = components->data[c];
      if (s.index < 0) continue;
      if (table[s.index] < 0) {
        if (refFlags & 2) {
          DecomposeComponent(c, glyphs);
          if (!components) break;
        } else {
          components->RemoveAt(c);
          removed = 1;
        }
      } else if ((refFlags & 2) || !(refFlags & 1)) {
        s.index = table[s.index];
      }
    }
    if (components) components->Compact(true);
    DeleteEmptyComponents(this);
  }
  return removed;
}

// Makes references follow glyphs that move up: with first 10 and delta 2, 10 becomes 12 and 9
// stays. Nothing is removed.
void GLYPH::ShiftGlyphRefs(int first, int delta) {
  for (int k = 0; k < kernRight.count; ++k)
    if (kernRight.data[k] >= first) kernRight.Set(k, kernRight.data[k] + delta);
  if (components)
    for (int c = 0; c < components->count; ++c)
      if (components->data[c].index >= first) components->data[c].index += delta;
}

// Unlike RemapGlyphRefsByTable, this drops nothing: a negative table entry is stored as the new
// reference.
void GLYPH::MapGlyphRefs(const int* table) {
  for (int k = 0; k < kernRight.count; ++k)
    if (kernRight.data[k] >= 0) kernRight.Set(k, table[kernRight.data[k]]);
  if (components)
    for (int c = 0; c < components->count; ++c)
      if (components->data[c].index >= 0) components->data[c].index = table[components->data[c].index];
}

void GLYPH::SwapGlyphRefs(int a, int b) {
  // Both cases are decided from the old value in one expression; two assignments in a row would
  // turn a into b and back again.
  auto swap = [a, b](int& v) { v = v == a ? b : v == b ? a : v; };
  for (int k = 0; k < kernRight.count; ++k)
    if (kernRight.data[k] == a || kernRight.data[k] == b) kernRight.Set(k, kernRight.data[k] == a ? b : a);
  if (components)
    for (int c = 0; c < components->count; ++c) swap(components->data[c].index);
}
