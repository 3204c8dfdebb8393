/*
 * Edits the record lists of a font or glyph by index. List getters such as StemList and AnchorList
 * return null for a missing container unless asked to create it, and the remove functions rely on
 * that to do nothing. Store and insert functions first copy the source into a local of their own,
 * because making a container or growing a list can move the block the source lies in. Glyph edits
 * also keep the font's derived data in step: references, glyph order and name index.
 */
#include "scripting/element_ops.h"

#include <memory>

#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph_hints.h"
#include "model/glyph/ot_glyph_data.h"

namespace vx::script {

FONT::ChangedFunc g_scriptingChangeHook = nullptr;

namespace {

// Hint kinds of the glyph containers: 1 horizontal, 2 vertical.
int KindOf(int direction) { return direction ? 2 : 1; }

}  // namespace

// ---- Glyphs.

GLYPH* GlyphWithLayers(GLYPH* g, int layers) {
  // The result is either g or a new glyph the caller owns, so callers compare pointers to tell.
  // Null g and a count below 1 come back unchanged.
  if (!g || layers < 1 || g->layers == layers) return g;
  std::unique_ptr<GLYPH> cur;
  // Doubling can't shrink a glyph or turn 3 layers into 4, so such a glyph is first cut down to a
  // one-layer copy. With 2 layers and 8 wanted, g itself is the start: 2, 4, 8.
  if (g->layers > layers || layers % g->layers != 0) cur = std::make_unique<GLYPH>(*g, 0, nullptr);
  for (;;) {
    GLYPH* from = cur ? cur.get() : g;
    if (from->layers >= layers) break;
    // DoubleLayers runs before reset deletes the glyph it reads from.
    cur.reset(from->DoubleLayers());
    if (!cur) return g;
  }
  return cur.release();
}

void RemoveFontGlyph(FONT* f, int i) {
  if (!f->glyphs || i < 0 || i >= f->glyphs->count) return;
  FONT::ChangedFunc saved = f->changed;
  // The scripting hook stands in for the font's own only during the deletion; the saved one must
  // be put back afterwards.
  f->changed = g_scriptingChangeHook;
  f->DeleteGlyphs(i, i);
  if (f->changed) f->changed(f);
  f->changed = saved;
}

namespace {
// A copy of src with the font's layer count.
GLYPH* CopyForFont(FONT* f, const GLYPH* src) {
  auto copy = std::make_unique<GLYPH>(*src);
  GLYPH* fitted = GlyphWithLayers(copy.get(), f->LayerCount());
  if (fitted != copy.get()) return fitted;
  return copy.release();
}
}  // namespace

void StoreFontGlyph(FONT* f, int i, const GLYPH* src) {
  if (!f->glyphs) f->glyphs = new EXARRAY<GLYPH*>();
  // Copy first: src may be the glyph being replaced.
  std::unique_ptr<GLYPH> copy(CopyForFont(f, src));
  if (i < f->glyphs->count && f->glyphs->data[i]) {
    // A glyph written over is one change of it: its undo step, the font
    // marked modified, the windows told.
    GLYPHCHANGE change(f, i);
    // Assign keeps the GLYPH object at its address and replaces its contents. An empty slot or a
    // new index takes over the copy itself.
    f->glyphs->data[i]->Assign(copy.get());
  } else {
    *f->glyphs->GetAt(i) = copy.release();
  }
  f->InvalidateNameIndex();
}

void InsertFontGlyph(FONT* f, int i, const GLYPH* src) {
  if (!f->glyphs) f->glyphs = new EXARRAY<GLYPH*>();
  std::unique_ptr<GLYPH> copy(CopyForFont(f, src));
  const int n = f->glyphs->count;
  if (i < 0) i = 0;
  // Appending moves no existing index, so nothing needs shifting then. Inserting at 3 turns a
  // reference to 5 into 6 and leaves 2 alone.
  if (i < n) {
    for (int k = 0; k < n; ++k)
      if (GLYPH* g = f->glyphs->data[k]) g->ShiftGlyphRefs(i, 1);
    // The copy isn't in the list yet, so the loop above has missed its references.
    copy->ShiftGlyphRefs(i, 1);
    // The glyph order names glyphs by index too.
    for (int k = 0; k < f->glyphList.count; ++k)
      if (f->glyphList.data[k] >= i) ++f->glyphList.data[k];
  }
  GLYPH* g = copy.release();
  f->glyphs->InsertAt(&g, i, 1);
  f->InvalidateNameIndex();
}

// ---- Hints and guides.

void CopyLayerPairs(SHINT* dest, int destLayers, const SHINT* src, int srcLayers) {
  // Keeps the modulo below from dividing by zero. Two source layers fill four as 0, 1, 0, 1.
  if (srcLayers < 1) srcLayers = 1;
  for (int l = 0; l < destLayers; ++l) dest[l] = src[l % srcLayers];
}

EXARRAY<SHINT>* StemList(GLYPH* g, int direction, bool guides, bool create) {
  if (guides) {
    if (!g->guides && !create) return nullptr;
    return g->GetGuides()->Guides(KindOf(direction));
  }
  if (!g->hints && !create) return nullptr;
  return g->GetHints()->Hints(KindOf(direction));
}

void RemoveStem(GLYPH* g, int direction, bool guides, int i) {
  EXARRAY<SHINT>* list = StemList(g, direction, guides, false);
  if (list && i >= 0 && i < list->count) list->RemoveAt(i, 1, true);
}

void StoreStem(GLYPH* g, int direction, bool guides, int i, const SHINT* src, int srcLayers) {
  SHINT pairs[kMaxLayers];
  CopyLayerPairs(pairs, g->layers, src, srcLayers);  // before the list may move
  EXARRAY<SHINT>* list = StemList(g, direction, guides, true);
  SHINT* rec = list->GetAt(i);
  for (int l = 0; l < g->layers; ++l) rec[l] = pairs[l];
}

void InsertStem(GLYPH* g, int direction, bool guides, int i, const SHINT* src, int srcLayers) {
  SHINT pairs[kMaxLayers];
  CopyLayerPairs(pairs, g->layers, src, srcLayers);
  StemList(g, direction, guides, true)->InsertAt(pairs, i, 1);
}

// ---- Links, components, replace entries, anchors.

EXARRAY<HLINK>* LinkList(GLYPH* g, int direction, bool create) {
  if (!g->hints && !create) return nullptr;
  // A reference to the container's own pointer, so the list made below is stored in the hints.
  EXARRAY<HLINK>*& list = g->GetHints()->LinksRef(KindOf(direction));
  if (!list && create) list = new EXARRAY<HLINK>();
  return list;
}

EXARRAY<SEACDATA>* ComponentList(GLYPH* g, bool create) {
  if (!g->components && create) g->components = NewComponentArray();
  return g->components;
}

EXARRAY<REPLACERECORD>* ReplaceList(GLYPH* g, bool create) {
  if (!g->hints && !create) return nullptr;
  return &g->GetHints()->replace;
}

EXARRAY<OTANCHOR>* AnchorList(GLYPH* g, bool create) {
  if (!g->otdata && !create) return nullptr;
  return &g->GetOTData()->anchors;
}

void StoreComponent(SEACDATA& dest, int destLayers, const SEACDATA& src, int srcLayers) {
  const SEACDATA s = src;  // src may be dest
  if (srcLayers < 1) srcLayers = 1;
  dest.index = s.index;
  for (int l = 0; l < destLayers && l < kMaxLayers; ++l) {
    dest.shift[l] = s.shift[l % srcLayers];
    dest.scale[l][0] = s.scale[l % srcLayers][0];
    dest.scale[l][1] = s.scale[l % srcLayers][1];
  }
}

void RemoveAnchor(GLYPH* g, int i) {
  EXARRAY<OTANCHOR>* list = AnchorList(g, false);
  if (!list || i < 0 || i >= list->count) return;
  // RemoveAt only closes the gap, so the anchor's own data has to be released first.
  list->data[i].Free();
  list->RemoveAt(i, 1, true);
}

namespace {
// A deep copy in raw bytes the list takes over (no destructor runs on it).
void DeepCopyInto(OTANCHOR* raw, const OTANCHOR& src) {
  // The bytes are uninitialised and must become a valid empty anchor before Assign works on them.
  raw->Reset();
  raw->Assign(src);
}
}  // namespace

void StoreAnchor(GLYPH* g, int i, const OTANCHOR& src) {
  alignas(OTANCHOR) unsigned char buf[sizeof(OTANCHOR)];
  auto* copy = reinterpret_cast<OTANCHOR*>(buf);
  DeepCopyInto(copy, src);  // before the old record is released: src may be it
  EXARRAY<OTANCHOR>* list = AnchorList(g, true);
  // Read before GetAt, which may extend the list: only a record that was there before has data to
  // free.
  const bool existed = i < list->count;
  OTANCHOR* rec = list->GetAt(i);
  if (existed) rec->Free();
  std::memcpy(static_cast<void*>(rec), buf, sizeof(OTANCHOR));
}

void InsertAnchor(GLYPH* g, int i, const OTANCHOR& src) {
  alignas(OTANCHOR) unsigned char buf[sizeof(OTANCHOR)];
  DeepCopyInto(reinterpret_cast<OTANCHOR*>(buf), src);
  // The list takes the bytes and with them the anchor's data; buf has no destructor that would
  // free it twice.
  AnchorList(g, true)->InsertAt(buf, i, 1);
}

}  // namespace vx::script
