// What removing, storing, appending and inserting an element through a
// sequence does to each record list of the model: the glyphs of a font
// (glyph order and glyph references follow), the per-layer hints and
// guides of a glyph (a record of n layers fills a glyph's layer L from its
// layer L mod n), links, components, replace entries, anchors, and the
// font's name and cmap records. Every store copies its source before it
// releases what it replaces, so storing an element into its own place is
// safe. The list kinds of the sequences call these; they know nothing of
// Python.
#pragma once

#include <cstdint>

#include "base/exarray.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace vx::script {

// The hook a glyph deletion through a script reaches (the windows refresh
// through it); null for none. Set by the program's main frame.
extern FONT::ChangedFunc g_scriptingChangeHook;

// ---- Glyphs of a font.
// Deletes glyph i (references, glyph order and tables follow) and calls the
// change hook.
void RemoveFontGlyph(FONT* f, int i);
// Glyph i becomes a copy of `src` (which may be glyph i itself), as one
// change of the glyph (model/font/glyph_change_scope.h); past the end the
// copy is appended. The copy gets the font's layer count.
void StoreFontGlyph(FONT* f, int i, const GLYPH* src);
// A copy of `src` goes before glyph i (i at or past the count appends):
// the references of every glyph to indices >= i and the glyph order move
// up first.
void InsertFontGlyph(FONT* f, int i, const GLYPH* src);
// A glyph with the layer count given, built from `g` (layer L from g's
// layer L mod n); g itself when it has that count already.
GLYPH* GlyphWithLayers(GLYPH* g, int layers);

// ---- Per-layer pairs (hints, guides).
// dest's layer L from src's layer L mod srcLayers.
void CopyLayerPairs(SHINT* dest, int destLayers, const SHINT* src, int srcLayers);
// The hints (guides = false) or guides of a glyph, 0 horizontal and 1
// vertical; the container is made for the glyph's layers when `create`.
EXARRAY<SHINT>* StemList(GLYPH* g, int direction, bool guides, bool create);
void RemoveStem(GLYPH* g, int direction, bool guides, int i);
void StoreStem(GLYPH* g, int direction, bool guides, int i, const SHINT* src, int srcLayers);
void InsertStem(GLYPH* g, int direction, bool guides, int i, const SHINT* src, int srcLayers);

// ---- Links, components, replace entries and anchors of a glyph.
EXARRAY<HLINK>* LinkList(GLYPH* g, int direction, bool create);
EXARRAY<SEACDATA>* ComponentList(GLYPH* g, bool create);
EXARRAY<REPLACERECORD>* ReplaceList(GLYPH* g, bool create);
EXARRAY<OTANCHOR>* AnchorList(GLYPH* g, bool create);
// A component stored into a glyph: the index, and each of the glyph's
// layers from the source's layer L mod srcLayers.
void StoreComponent(SEACDATA& dest, int destLayers, const SEACDATA& src, int srcLayers);
// Anchors are deep records: the list's anchor is released or copied with
// its own name and device data.
void RemoveAnchor(GLYPH* g, int i);
void StoreAnchor(GLYPH* g, int i, const OTANCHOR& src);
void InsertAnchor(GLYPH* g, int i, const OTANCHOR& src);

// Removes record i of a plain record list (compacting it).
template <class T>
void RemoveRecord(EXARRAY<T>* list, int i) {
  if (list && i >= 0 && i < list->count) list->RemoveAt(i, 1, true);
}
// Inserts a copy of `src` before record i (at or past the end: appends).
template <class T>
void InsertRecord(EXARRAY<T>* list, int i, const T& src) {
  T copy = src;  // src may live in the list's own block
  list->InsertAt(&copy, i, 1);
}

// ---- Lists of owned records (name and cmap records): entry i released,
// replaced by a copy made first, or a copy inserted.
template <class T>
void RemoveOwned(EXARRAY<T*>& list, int i) {
  if (i < 0 || i >= list.count) return;
  delete list.data[i];
  list.RemoveAt(i, 1, true);
}
template <class T>
void StoreOwned(EXARRAY<T*>& list, int i, const T& src) {
  T* copy = new T(src);
  if (i < list.count && list.data[i]) {
    *list.data[i] = *copy;
    delete copy;
  } else {
    *list.GetAt(i) = copy;
  }
}
template <class T>
void InsertOwned(EXARRAY<T*>& list, int i, const T& src) {
  T* copy = new T(src);
  list.InsertAt(&copy, i, 1);
}

}  // namespace vx::script
