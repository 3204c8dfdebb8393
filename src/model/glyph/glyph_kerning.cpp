// Kerning pairs of a glyph (as left member), moving a glyph with everything
// attached to it, and the bookkeeping that keeps node references (links, the
// hint-replacement table, visual TrueType commands, tool references) valid
// when nodes are inserted, removed or reordered, or masters rearranged.
#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "base/rounding.h"
#include "base/weight_vector.h"
#include "framework/settings/options.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "model/glyph/tth_command.h"

namespace {

using SP = __POINT<short, short>;

// Runs fn over the glyph's visual TrueType commands; drops all instruction
// bytes when fn reports a command that lost a point, else stores the edited
// list back.
template <class F>
void EditCommands(GLYPH* g, F fn) {
  // A glyph without instruction bytes has no commands to edit, so fn is not called and nothing is
  // stored.
  if (!g->instructions || g->instructionLength <= 0) return;
  TTH_BASIC_INTERPRETER interp;
  TTH_COMMANDLIST::Parse(interp, g->instructions, static_cast<uint32_t>(g->instructionLength), 0);
  bool lost = false;
  for (int i = 0; i < interp.Count() && !lost; ++i)
    if (auto* c = dynamic_cast<TTH_EMPTY_COMMAND*>(interp.At(i))) lost = fn(c);
  // The loop stops at the first command that reports a loss, so fn may not have seen the later
  // ones. The half-edited list is therefore never written back; the whole program goes instead.
  if (lost) {
    g->ClearInstructions();
    return;
  }
  uint32_t len = 0;
  uint8_t* bytes = TTH_COMMANDLIST::Serialize(interp, &len);
  g->SetInstructions(bytes, static_cast<int>(len));
  std::free(bytes);
}

// Readers of the link arrays test the pointer for null, so an array whose last link is gone is
// freed and its slot reset.
void DeleteEmptyLinks(GLYPHHINTS* h, int kind) {
  EXARRAY<HLINK>*& links = h->LinksRef(kind);
  if (links && links->count == 0) {
    delete links;
    links = nullptr;
  }
}

}  // namespace

// ---- Kerning -----------------------------------------------------------------

int GLYPH::FindKerningPair(int right) const { return kernValues ? kernRight.Find(right) : -1; }

void GLYPH::SetKerningPair(int right, int value, int layer, bool allLayers, const uint16_t* otherLayers,
                           const OPTIONS& preferences) {
  if (value == 22222) return;
  const bool removeZero = preferences.RemoveZeroKerning != 0;
  // The clamp needs at least one layer. With 3 layers, a request for layer 7 edits layer 2 and one
  // for -1 edits layer 0.
  layer = std::clamp(layer, 0, layers - 1);
  const int pair = FindKerningPair(right);
  if (pair >= 0) {
    short* v = kernValues->data + static_cast<size_t>(pair) * layers;
    if (value != 0 || !removeZero) {
      v[layer] = static_cast<short>(value);
      return;
    }
    // A pair may go only when nothing is left in its row. With layers {0, -40, 0}, zeroing layer 1
    // removes the pair; with {10, -40, 0} it leaves {10, 0, 0}, unless allLayers asks for removal.
    bool othersZero = true;
    for (int l = 0; l < layers; ++l) othersZero &= l == layer || v[l] == 0;
    if (allLayers || othersZero)
      RemoveKerningPair(right);
    else
      v[layer] = 0;
    return;
  }
  if (removeZero && value == 0) return;
  AppendKerningPair(right, value, layer, allLayers, otherLayers);
}

// Does not look for an existing pair with the same right glyph. SetKerningPair searches first; a
// direct caller must do so too, or the right member is listed twice.
void GLYPH::AppendKerningPair(int right, int value, int layer, bool allLayers, const uint16_t* otherLayers) {
  layer = std::clamp(layer, 0, layers - 1);
  if (!kernValues) {
    kernValues = new EXARRAY<short>(layers);
    for (int i = 0; i < kernRight.count; ++i) kernValues->GetAt(i);  // values for pairs made without them
  }
  kernRight.Append(right);
  // Row i of kernValues belongs to entry i of kernRight and holds one short for each layer. GetAt
  // makes the new row, which keeps the two arrays parallel.
  short* v = kernValues->GetAt(kernRight.count - 1);
  if (layers == 1) {  // the one layer takes the value
    v[0] = static_cast<short>(value);
    return;
  }
  // Each layer set once: the layer's value, the others' as asked, else 0.
  for (int l = 0; l < layers; ++l)
    v[l] = static_cast<short>(l == layer || allLayers ? value : otherLayers ? otherLayers[l] : 0);
}

// Adds n pairs without checking for duplicates. The values go to layer 0 and the other layers
// start at 0: with 3 layers, values -20 and 15 become the rows {-20, 0, 0} and {15, 0, 0}.
void GLYPH::AppendKerningPairs(const int* rights, const int* values, int n) {
  if (n <= 0) return;
  if (!kernValues) {
    kernValues = new EXARRAY<short>(layers);
    for (int i = 0; i < kernRight.count; ++i) kernValues->GetAt(i);  // values for pairs made without them
  }
  const int first = kernRight.count;
  kernRight.Append(rights, n);
  kernValues->GetAt(kernRight.count - 1);  // room for them all at once
  // Taken only after the last row exists, because growing the array can move its storage and leave
  // an earlier pointer dangling.
  short* v = kernValues->GetAt(first);
  const size_t stride = size_t(kernValues->itemsPerRecord);
  if (layers == 1) {
    for (int i = 0; i < n; ++i) v[size_t(i) * stride] = static_cast<short>(values[i]);
    return;
  }
  for (int i = 0; i < n; ++i, v += stride) {
    v[0] = static_cast<short>(values[i]);
    for (int l = 1; l < layers; ++l) v[l] = 0;
  }
}

void GLYPH::RemoveKerningPair(int right) {
  const int pair = FindKerningPair(right);
  if (pair < 0) return;
  // Both arrays lose the same index; removing from one alone would give every later pair its
  // neighbour's values.
  kernRight.RemoveAt(pair);
  kernValues->RemoveAt(pair);
}

void GLYPH::RemoveZeroKerningPairs() {
  if (!kernValues) return;
  // Runs from the end so that a removal moves only rows already examined. A pair goes only if all
  // its layers are zero.
  for (int i = kernRight.count - 1; i >= 0; --i) {
    const short* v = kernValues->data + static_cast<size_t>(i) * layers;
    bool zero = true;
    for (int l = 0; l < layers; ++l) zero &= v[l] == 0;
    if (zero) {
      kernRight.RemoveAt(i);
      kernValues->RemoveAt(i);
    }
  }
}

void GLYPH::ClearKerning() {
  if (kernRight.count == 0) return;
  kernRight.Clear();
  delete kernValues;
  kernValues = nullptr;
}

// With several layers the pairs stay listed and only this layer's values become 0, even if a row
// is then all zero. With a single layer there is nothing else to keep, so the pairs themselves go.
void GLYPH::ClearKerningLayer(int layer) {
  if (layers == 1) {
    ClearKerning();
    return;
  }
  if (!kernValues || layer < 0 || layer >= layers) return;
  for (int i = 0; i < kernRight.count; ++i) kernValues->data[static_cast<size_t>(i) * layers + layer] = 0;
}

// ---- Moving the glyph ----------------------------------------------------------

void GLYPH::Shift(int layer, uint32_t offset, uint16_t shiftFlags, EXARRAY<GLYPH*>* fontGlyphs, EXARRAY<int>* changed) {
  const SP d = SP::FromPacked(offset);
  if (d.x == 0 && d.y == 0) return;
  // A negative layer means every layer: in a 4-layer glyph, -1 gives the range 0 to 3, while 2
  // gives 2 to 2.
  const int l0 = layer < 0 ? 0 : layer, l1 = layer < 0 ? layers - 1 : std::min(layer, layers - 1);
  // Glyphs that use this one as a component get the opposite horizontal shift, so that they keep
  // their look. A component placed at x = 100 moves to 70 when this outline moves right by 30.
  // Flag 2 leaves those glyphs alone.
  if (!(shiftFlags & 2) && fontGlyphs) {
    int self = -1;
    for (int g = 0; g < fontGlyphs->count; ++g)
      if (fontGlyphs->data[g] == this) self = g;
    for (int g = 0; g < fontGlyphs->count && self >= 0; ++g) {
      GLYPH* other = fontGlyphs->data[g];
      if (!other || !other->components) continue;
      bool touched = false;
      for (int c = 0; c < other->components->count; ++c) {
        SEACDATA& s = other->components->data[c];
        if (s.index != self) continue;
        // The other glyph may have fewer layers than this one, so its own count bounds the loop as
        // well.
        for (int l = l0; l <= l1 && l < other->layers; ++l) {
          const SP sh = SP::FromPacked(s.shift[l]);
          s.shift[l] = SP(Wrap16(sh.x - d.x), sh.y).Get();
        }
        touched = true;
      }
      if (touched) {
        other->SetModified(1);
        if (changed) {
          bool listed = false;
          // A glyph can already be listed from an earlier call, for instance when layers are
          // shifted one by one; its index is added once.
          for (int k = 0; k < changed->count; ++k) listed |= changed->data[k] == g;
          if (!listed) *changed->GetAt(changed->count) = g;
        }
      }
    }
  }
  ShiftNodes(layer < 0 ? -1 : layer, offset, 0, -1);
  rpoint[0] = Wrap16(rpoint[0] + d.x);
  rpoint[1] = Wrap16(rpoint[1] + d.y);
  if (otdata) {
    for (int a = 0; a < otdata->anchors.count; ++a) {
      OTANCHOR& an = otdata->anchors.data[a];
      for (int l = l0; l <= l1; ++l) {
        an.positions[l][0] += d.x;
        an.positions[l][1] += d.y;
      }
      // The single x and y values mirror layer 0 of the positions and are refreshed after the move
      // so that the two do not drift apart.
      an.x.value = static_cast<int16_t>(an.positions[0][0]);
      an.y.value = static_cast<int16_t>(an.positions[0][1]);
    }
    for (int c = 0; c < otdata->carets.count; ++c)
      otdata->carets.data[c].value = Wrap16(otdata->carets.data[c].value + d.x);
  }
  if (components)
    for (int c = 0; c < components->count; ++c)
      for (int l = l0; l <= l1; ++l)
        components->data[c].shift[l] = SP::Add(SP::FromPacked(components->data[c].shift[l]), d).Get();
  auto shiftHints = [&](EXARRAY<SHINT>* arr, int n, int delta) {
    if (!arr) return;
    for (int i = 0; i < arr->count; ++i)
      for (int l = l0; l <= l1; ++l) {
        // Hints are stored in rows of n layers, so layer l of hint i sits at i * n + l. The count
        // n comes from the hint or guide object that owns the array.
        SHINT& h = arr->data[static_cast<size_t>(i) * n + l];
        h.position = Wrap16(h.position + delta);
      }
  };
  // A slanted guide moved across its direction moves against its slant.
  auto shiftGuidesAcross = [&](EXARRAY<SHINT>* arr, int n, int delta) {
    if (!arr) return;
    for (int i = 0; i < arr->count; ++i)
      for (int l = l0; l <= l1; ++l) {
        SHINT& g = arr->data[static_cast<size_t>(i) * n + l];
        // The difference is how far the guide drifts over delta. If a guide at 100 is at 110 after
        // that distance, its position becomes 90, so the moved line passes through 100 there. An
        // upright guide has no drift and stays.
        g.position = Wrap16(g.position - (SHINT::GuidePositionAt(g, delta) - g.position));
      }
  };
  if (d.y) {
    if (hints) shiftHints(hints->hhints, hints->layers, d.y);
    if (guides) {
      shiftHints(guides->hguides, guides->layers, d.y);
      shiftGuidesAcross(guides->vguides, guides->layers, d.y);
    }
  }
  if (d.x) {
    if (hints) shiftHints(hints->vhints, hints->layers, d.x);
    if (guides) {
      shiftHints(guides->vguides, guides->layers, d.x);
      shiftGuidesAcross(guides->hguides, guides->layers, d.x);
    }
  }
  // A rectangle with its edges in reverse order is left as it is; only an ordered one has a place
  // to move.
  if (image_rect[0] <= image_rect[2] && image_rect[1] <= image_rect[3]) {
    image_rect[0] = Wrap16(image_rect[0] + d.x);
    image_rect[2] = Wrap16(image_rect[2] + d.x);
    image_rect[1] = Wrap16(image_rect[1] + d.y);
    image_rect[3] = Wrap16(image_rect[3] + d.y);
  }
  // The mask can have fewer layers than the glyph, so the layer is limited to its last one. Flag 1
  // keeps the mask where it is.
  if (!(shiftFlags & 1) && mask) mask->ShiftNodes(layer < 0 ? -1 : std::min(layer, mask->layers - 1), offset, 0, -1);
}

// ---- Node references -----------------------------------------------------------

void GLYPH::RenumberNodeRefs(int first, int delta) {
  // While the mask is shown, the node list holds the mask's nodes, but links and commands still
  // refer to the stored outline and must not follow edits made to the mask.
  if (maskShown) return;
  ClearTrueTypeData();
  if (hints)
    for (int kind = 1; kind <= 2; ++kind) {
      EXARRAY<HLINK>* links = hints->Links(kind);
      if (!links) continue;
      for (int i = 0; i < links->count; ++i) {
        HLINK& k = links->data[i];
        // With first = 4 and delta = 2, a link between nodes 3 and 6 becomes 3 and 8.
        if (k.node1 >= first) k.node1 += delta;
        if (k.node2 >= first) k.node2 += delta;
      }
    }
  // Renumbering cannot lose a point, so the function always returns false and the program is kept.
  EditCommands(this, [&](TTH_EMPTY_COMMAND* c) {
    c->RenumberPoints(first, delta);
    return false;
  });
}

// Expects the numbering from before the deletion, so it has to run before the nodes are removed.
// The tool references come first because they follow whichever nodes are shown, mask included; the
// rest belongs to the outline.
void GLYPH::RemoveNodeRefs(DRAWPARAMS* invalidate, int first, int count) {
  if (count <= 0) return;
  const int end = first + count;
  // A current node inside the removed range drops back too, at the lowest to -1. Removing 3 nodes
  // from 5 on turns 9 into 6 and 5 into 2; removing 3 from 0 on turns 1 into -1.
  if (currentNode >= first) currentNode = std::max(currentNode - count, -1);
  // Only for these kinds is secondNode handled as a node index; for others it must not be
  // renumbered.
  if (secondKind == 1 || secondKind == 17 || secondKind == 18) {
    if (secondNode >= first && secondNode < end) {
      secondNode = -1;
      secondKind = 0;
    } else if (secondNode >= end) {
      secondNode -= count;
    }
  }
  if (drag && renumberDragRecord) renumberDragRecord(drag, first, count);
  if (maskShown) return;
  ClearTrueTypeData();
  EditCommands(this, [&](TTH_EMPTY_COMMAND* c) { return c->RemovePoints(first, count); });
  if (!hints) return;
  for (int i = hints->replace.count - 1; i >= 0; --i) {
    REPLACERECORD& r = hints->replace.data[i];
    // Only records of type 255 carry a node index, and its sign has to survive. Removing 2 nodes
    // from 4 on turns 8 into 6 and -8 into -6, and drops records at 4, 5, -4 or -5.
    if (r.type != 255) continue;
    const int a = std::abs(r.index);
    if (a >= first && a < end)
      hints->replace.RemoveAt(i);
    else if (a >= end)
      r.index = r.index < 0 ? r.index + count : r.index - count;
  }
  for (int kind = 1; kind <= 2; ++kind) {
    EXARRAY<HLINK>* links = hints->Links(kind);
    if (!links) continue;
    for (int i = links->count - 1; i >= 0; --i) {
      HLINK& k = links->data[i];
      const bool hit1 = k.node1 >= first && k.node1 < end, hit2 = k.node2 >= first && k.node2 < end;
      if (hit1 || hit2) {
        // Must precede the removal, since the link is identified by its index i, which afterwards
        // names another link or none.
        if (invalidate) invalidate->AddLinkToRect(this, kind, i);
        hints->RemoveLinkAt(kind, i);
        continue;
      }
      if (k.node1 >= end) k.node1 -= count;
      if (k.node2 >= end) k.node2 -= count;
    }
    DeleteEmptyLinks(hints, kind);
  }
}

void GLYPH::DeleteContour(int contour) {
  const int first = GetContourFirstNode(contour);
  if (first < 0) return;
  const int last = GetContourEnd(first);
  // The whole replacement table is dropped, not just the records of this contour, so
  // RemoveNodeRefs finds none left to adjust.
  if (hints) hints->ClearReplaceTable();
  RemoveNodeRefs(nullptr, first, last - first + 1);
  DeleteNodes(first, last - first + 1);
}

// Entry i of the map is the new index of node i, negative if the node is gone. The map must cover
// every index that a reference can hold, which may include ones past the last node. A glyph with
// components is processed even without nodes of its own.
void GLYPH::ApplyNodeMap(const int* map) {
  if (!map || maskShown || (nodeCount == 0 && !(components && components->count))) return;
  EditCommands(this, [&](TTH_EMPTY_COMMAND* c) { return c->MapPoints(map); });
  if (currentNode >= 0) {
    currentNode = map[currentNode];
    handle = 0;
  }
  if ((secondKind == 1 || secondKind == 17 || secondKind == 18) && secondNode >= 0) secondNode = map[secondNode];
  ClearTrueTypeData();
  if (!hints) return;
  for (int i = hints->replace.count - 1; i >= 0; --i) {
    REPLACERECORD& r = hints->replace.data[i];
    // Records pointing past the glyph's own nodes are kept unchanged and do not read the map.
    if (r.type != 255 || std::abs(r.index) >= nodeCount) continue;
    const int to = map[std::abs(r.index)];
    if (to < 0)
      hints->replace.RemoveAt(i);
    else
      r.index = r.index < 0 ? -to : to;
  }
  for (int kind = 1; kind <= 2; ++kind) {
    EXARRAY<HLINK>* links = hints->Links(kind);
    if (!links) continue;
    for (int i = links->count - 1; i >= 0; --i) {
      HLINK& k = links->data[i];
      // The first end must map to a node or the link goes. A negative second end is a valid state
      // and is carried over unchanged; only a second end that named a node and lost it removes the
      // link.
      const int n1 = k.node1 >= 0 ? map[k.node1] : -1;
      const int n2 = k.node2 >= 0 ? map[k.node2] : k.node2;
      if (n1 < 0 || (k.node2 >= 0 && n2 < 0)) {
        hints->RemoveLinkAt(kind, i);
        continue;
      }
      k.node1 = n1;
      k.node2 = n2;
    }
    DeleteEmptyLinks(hints, kind);
  }
}

void GLYPH::ReverseAllContours() {
  const int n = nodeCount;
  // Entries that ReverseContours does not fill stay at -1 and count as lost nodes. The two extra
  // places, for the indexes just past the last node, map to themselves so that references to them
  // survive.
  std::vector<int> map(static_cast<size_t>(n) + 2, -1);
  ReverseContours(map.data());
  map[static_cast<size_t>(n)] = n;
  map[static_cast<size_t>(n) + 1] = n + 1;
  ApplyNodeMap(map.data());
}

// ---- Masters -------------------------------------------------------------------

void GLYPH::RearrangeLayers(const int* order) {
  // Here order[l] names the old layer that becomes layer l. Each entry must lie in 0 to layers -
  // 1, as none is checked.
  ResetBoundsCache();
  ReorderLayers(order);
  if (mask && mask->layers == layers) mask->ReorderLayers(order);
  if (hints) hints->ReorderLayers(order);
  if (guides) guides->ReorderLayers(order);
  auto permute = [&](auto* values, int stride) {
    using T = std::remove_reference_t<decltype(values[0])>;
    // The old values are copied first because writing in place would overwrite layers still to be
    // read. With order {2, 0, 1}, the values {10, 20, 30} become {30, 10, 20}.
    std::vector<T> old(values, values + static_cast<size_t>(layers) * stride);
    for (int l = 0; l < layers; ++l)
      for (int k = 0; k < stride; ++k) values[l * stride + k] = old[static_cast<size_t>(order[l]) * stride + k];
  };
  permute(&maskMetrics[0][0], 2);
  permute(&metrics[0][0], 2);
  if (vsb) permute(vsb, 1);
  if (components)
    for (int c = 0; c < components->count; ++c) components->data[c].ReorderLayers(order, layers);
  if (kernValues)
    for (int k = 0; k < kernRight.count; ++k) permute(kernValues->data + static_cast<size_t>(k) * layers, 1);
  if (otdata) otdata->ReorderLayers(order, layers);
  // Point notes are placed per master too; they follow their masters.
  for (int k = 0; k < pointNotes.count; ++k) permute(&pointNotes.data[k].positions[0][0], 2);
}

void GLYPH::InterpolateNoteLayers(POINTNOTE& note, int count, const int pairs[][2], double t) {
  // Works from a copy, since a later layer may blend from one already overwritten. With old values
  // 100 and 200 and t = 0.25 the result is 125. Slots from count on are zeroed.
  int32_t old[16][2];
  std::copy(&note.positions[0][0], &note.positions[0][0] + 32, &old[0][0]);
  for (int i = 0; i < 16; ++i) {
    if (i >= count) {
      note.positions[i][0] = note.positions[i][1] = 0;
      continue;
    }
    const int a = pairs[i][0], b = pairs[i][1];
    for (int k = 0; k < 2; ++k) note.positions[i][k] = old[a][k] + RoundToLong((old[b][k] - old[a][k]) * t);
  }
}
