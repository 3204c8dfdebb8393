/*
 * Runs single editing steps on one glyph, from contour direction, overlap and curve type to
 * stroking and the removal of hints and guides. The geometry itself is done by the included
 * modules and by the glyph's own methods; the functions here check whether a step applies and do
 * the bookkeeping around it. In many of them ResetHandle comes before the change and
 * UpdateHintReplaceFlags after it, so that the flags are worked out on the final nodes and hints.
 * Steps that join, close or replace the outline also invalidate the glyph's caches.
 */
#include "geometry/editing/glyph_operations.h"

#include <memory>

#include "base/rect.h"
#include "geometry/boolean/glyph_overlap.h"
#include "geometry/boolean/overlap.h"
#include "geometry/contours/contour_cuts.h"
#include "geometry/contours/contour_direction.h"
#include "geometry/contours/curve_conversion.h"
#include "geometry/contours/start_nodes.h"
#include "geometry/quality/outline_optimizer.h"
#include "geometry/stroking/offset_paths.h"
#include "geometry/stroking/pen_stroke.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/outline/node.h"

void ReverseGlyphContours(GLYPH* g) {
  g->ResetHandle();
  g->ReverseAllContours();
  g->UpdateHintReplaceFlags();
}

void SetGlyphDirections(GLYPH* g, int clockwise) {
  g->ResetHandle();
  CorrectDirections(g, clockwise);
  g->UpdateHintReplaceFlags();
}

int RemoveGlyphOverlap(GLYPH* g, int layer, const OPTIONS& preferences) {
  g->ResetHandle();
  const int result = RemoveOverlap(g, layer, kOverlapAllContours, preferences);
  g->UpdateHintReplaceFlags();
  return result;
}

int IntersectGlyphContours(GLYPH* g, int layer, const OPTIONS& preferences) {
  g->ResetHandle();
  const int result = IntersectContours(g, layer, kOverlapAllContours, preferences);
  g->UpdateHintReplaceFlags();
  return result;
}

// Works as an overlap removal under the even-odd rule: where two contours overlap, the shared area
// is covered twice, an even count, and drops out, while areas covered once stay.
int ExcludeGlyphContours(GLYPH* g, int layer, const OPTIONS& preferences) {
  g->ResetHandle();
  const int result = RemoveOverlap(
      g, layer, int(kOverlapAllContours) | int(OVERLAP::kEvenOdd) | int(OVERLAP::kNormalise), preferences);
  g->UpdateHintReplaceFlags();
  return result;
}

int AddGlyphExtremes(GLYPH* g, int layer) {
  const int added = MakeExtremeNodes(g, layer, 0.2);
  g->UpdateHintReplaceFlags();
  return added;
}

void MarkGlyphConnections(GLYPH* g, int layer) {
  // A negative layer stands for every layer of the glyph.
  if (layer >= 0) {
    g->MarkSmoothNodes(layer);
    return;
  }
  for (int l = 0; l < g->layers; ++l) g->MarkSmoothNodes(l);
}

void ConvertGlyphToCubic(GLYPH* g) {
  g->ResetHandle();
  ConvertToCubic(g);
  g->UpdateHintReplaceFlags();
}

void ConvertGlyphToQuadratic(GLYPH* g) {
  g->ResetHandle();
  ConvertToQuadratic(g);
  g->UpdateHintReplaceFlags();
}

bool JoinGlyphContours(GLYPH* g, DRAWPARAMS* params, int16_t tolerance) {
  g->ResetHandle();
  // The handle is reset even when nothing is joined, but the caches are dropped only after a
  // change.
  if (!JoinAll(g, params, tolerance)) return false;
  g->InvalidateCaches();
  return true;
}

bool CloseGlyphContours(GLYPH* g) {
  if (!g->CloseContours(1)) return false;
  g->InvalidateCaches();
  return true;
}

bool DecomposeGlyph(GLYPH* g, const EXARRAY<GLYPH*>* glyphs) {
  if (!g->components || g->components->count == 0) return false;
  g->ResetHandle();
  g->Decompose(glyphs, 7);
  g->UpdateHintReplaceFlags();
  return true;
}

void RelocateGlyphStartPoints(GLYPH* g, int layer, int corner) {
  {
    // The inner braces end the life of change before the flags are updated, so whatever its
    // destructor does to the hints comes first.
    HINTCHANGE change(g);
    AutoStartPoints(g, layer, corner, 1, 0);
  }
  g->UpdateHintReplaceFlags();
}

void OptimizeGlyph(GLYPH* g, int layer, OUTLINE_OPTIMIZER& optimizer, bool selectedContours) {
  g->ResetHandle();
  {
    HINTCHANGE change(g);
    // The whole glyph is also optimised when selected contours are asked for but nothing is
    // selected.
    if (!selectedContours || !g->IsAnySelected()) {
      if (g->nodeCount > 0 && optimizer.SetGlyph(g)) optimizer.Run(layer);
    } else {
      // The selected contours go through the optimiser in a copy of the
      // glyph (its hints guide it); the glyph then takes the copy's nodes.
      GLYPH part(*g);
      CONTOUR selected(g->layers), rest(g->layers);
      SplitContoursBySelection(g, &selected, &rest);
      part.CONTOUR::Assign(&selected);
      g->InvalidateCaches();
      if (part.nodeCount > 0 && optimizer.SetGlyph(&part)) optimizer.Run(layer);
      // The untouched contours follow the optimised ones, so the contour order can change: A, B, C
      // with only B selected becomes B, A, C. This happens even if the optimiser refuses the copy.
      part.AppendNodes(&rest, 0, rest.nodeCount);
      // Only the contour part is assigned back; the copy's hints and other glyph data are dropped
      // with it.
      g->CONTOUR::Assign(&part);
    }
  }
  g->UpdateHintReplaceFlags();
}

bool MirrorGlyph(GLYPH* g, int layer, bool horizontal, bool reverse) {
  __RECT<short> box;
  g->GetBoundingBox(layer, &box);
  if (g->nodeCount == 0 || box.IsEmpty()) return false;
  g->ResetHandle();
  // The centre is passed doubled; flags 13: hints, guides and component
  // offsets move with the outline.
  const uint32_t centre = PackShortPoint(box.left + box.right, box.top + box.bottom);
  g->Transform(layer, horizontal ? -1.0 : 1.0, horizontal ? 1.0 : -1.0, centre, 13);
  // A mirror turns every contour's direction round; reversing them restores the direction they
  // had.
  if (reverse) g->ReverseAllContours();
  g->UpdateHintReplaceFlags();
  return true;
}

bool StrokeGlyph(GLYPH* g, int layer, const STROKEOPTIONS* brush, uint32_t halfWidths, bool allContours) {
  const int flags = allContours ? 1 : 0;
  // halfWidths counts only without a brush. The new outline is built apart from the glyph, so a
  // null result returns before anything is replaced.
  std::unique_ptr<CONTOUR> result(brush ? ExpandStroke(g, layer, brush, flags)
                                        : OffsetStroke(g, layer, halfWidths, flags));
  if (!result) return false;
  g->ClearTrueTypeCaches();
  g->ResetHandle();
  g->InvalidateCaches();
  // The one-layer result becomes the outline of every layer.
  g->AssignAnyLayers(result.get(), 0);
  return true;
}

bool JoinParallelCopies(CONTOUR* first, CONTOUR* second) {
  // Only the first contour has to be open; the second one's flag is cleared below without being
  // tested.
  if (!first || !second || first->nodeCount == 0 || second->nodeCount == 0 || !first->GetNode(0)->IsOpen())
    return false;
  first->GetNode(0)->SetOpen(false);
  NODE* start = second->GetNode(0);
  start->SetOpen(false);
  // With its start a line node, the second copy continues the first once its nodes are appended
  // behind it. The closing line then runs from the second copy's end to the first one's start. The
  // appending is left to the caller.
  start->SetType(nLINE);
  return true;
}

// Kinds 1 and 2 double as bits of directions, so 3 asks about both. Links count as well as hints.
bool GlyphHasHintsOf(const GLYPH* g, int directions) {
  if (!g->hints) return false;
  for (int kind = 1; kind <= 2; ++kind)
    if ((directions & kind) && (g->hints->HintCount(kind) > 0 || g->hints->LinkCount(kind) > 0)) return true;
  return false;
}

bool GlyphHasGuidesOf(const GLYPH* g, int directions) {
  if (!g->guides) return false;
  for (int kind = 1; kind <= 2; ++kind) {
    const EXARRAY<SHINT>* list = g->guides->Guides(kind);
    if ((directions & kind) && list && list->count > 0) return true;
  }
  return false;
}

bool RemoveGlyphHints(GLYPH* g, int directions) {
  GLYPHHINTS* h = g->hints;
  if (!h) return false;
  g->ResetHandle();
  // The table names hints by their index: it cannot outlive any of them.
  if (GlyphHasHintsOf(g, directions)) h->ClearReplaceTable();
  // Entries are taken from the end, so no remaining index shifts while the lists are emptied.
  for (int kind = 1; kind <= 2; ++kind) {
    if (!(directions & kind)) continue;
    while (h->HintCount(kind) > 0) h->RemoveHint(kind, h->HintCount(kind) - 1);
    while (h->LinkCount(kind) > 0) h->RemoveLinkAt(kind, h->LinkCount(kind) - 1);
  }
  // The hints object goes only when neither direction has anything left. The result is true
  // whenever such an object existed, even if the directions asked for were already empty.
  if (!GlyphHasHintsOf(g, 3)) {
    delete g->hints;
    g->hints = nullptr;
  }
  g->UpdateHintReplaceFlags();
  return true;
}

bool RemoveGlyphGuides(GLYPH* g, int directions) {
  if (!GlyphHasGuidesOf(g, directions)) return false;
  g->ResetHandle();
  for (int kind = 1; kind <= 2; ++kind) {
    if (!(directions & kind)) continue;
    if (EXARRAY<SHINT>* list = g->guides->Guides(kind)) {
      list->count = 0;
      list->Compact(false);
    }
    EXARRAY<GUIDENAME*>& names = kind == 1 ? g->guides->hnames : g->guides->vnames;
    // The names are held by pointer, so each is deleted before its list is emptied.
    for (int i = 0; i < names.count; ++i) delete names.data[i];
    names.count = 0;
    names.Compact(false);
  }
  if (!GlyphHasGuidesOf(g, 3)) {
    delete g->guides;
    g->guides = nullptr;
  }
  return true;
}

void ConvertGlyphHintsToLinks(GLYPH* g, int layer) {
  if (!g->hints) return;
  g->hints->ConvertHintsToLinks(g, 0, 0, layer);
  g->UpdateHintReplaceFlags();
}

void ConvertGlyphLinksToHints(GLYPH* g) {
  if (!g->hints) return;
  g->hints->ConvertLinksToHints(g);
  g->UpdateHintReplaceFlags();
}

void BuildGlyphHintReplacement(GLYPH* g, bool always) {
  // Without always, the table is built only where hints conflict; the flags are refreshed in both
  // cases.
  if (always || g->HasHintConflicts()) g->BuildHintReplacement();
  g->UpdateHintReplaceFlags();
}

void SplitContoursBySelection(const CONTOUR* g, CONTOUR* selected, CONTOUR* rest) {
  // Both outputs are appended to, not cleared, and neither may be g itself, as the walk reads
  // nodeCount on every turn. Contours at nodes 0 to 3 and 4 to 9 are copied as runs of 4 and 6
  // nodes.
  for (int i = 0; i < g->nodeCount; i = g->GetContourEnd(i) + 1) {
    const int last = g->GetContourEnd(i);
    CONTOUR* into = g->IsContourSelected(i) ? selected : rest;
    // Either output may be null, and the contours meant for it are then left out.
    if (into) into->AppendNodes(g, i, last - i + 1);
  }
}
