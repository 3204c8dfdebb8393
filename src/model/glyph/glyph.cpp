/*
 * Manages the lifetime of a glyph's data: it sets up an empty glyph, deep-copies one, reduces a
 * multi-layer one to a single layer, and frees the parts. ResetFields only overwrites pointers, so
 * Clear runs FreeMetrics and FreeParts before it. Assign, OutlineCopy and the instance constructor
 * are three copies of different extent, and a new field has to be considered in each of them. The
 * layer count ties the parts together: metrics, hints, guides and kerning values are sized by it,
 * so the outline is copied first. While maskShown is set the outline sits in the mask slot, and
 * the functions that drop TrueType data then do nothing.
 */
#include "model/glyph/glyph.h"

#include <cstdlib>
#include <cstring>

#include "base/script_handles.h"
#include "base/text_utils.h"

namespace {

// Empty is stored as inverted limits, low corner 32767 and high corner -32767, so taking the
// minimum and maximum with a first point in that range yields exactly that point.
void SetEmptyRect(int16_t r[4]) {
  r[0] = r[1] = 32767;
  r[2] = r[3] = -32767;
}

// The copy comes from malloc and must go back through free. Null stands for no source, no bytes or
// no memory, and the callers set their length to 0 in that case so that pointer and length agree.
uint8_t* DupBytes(const uint8_t* src, int n) {
  if (!src || n <= 0) return nullptr;
  auto* p = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(n)));
  if (p) std::memcpy(p, src, static_cast<size_t>(n));
  return p;
}

// Unlike DupBytes this allocates with new[], so its results are released with delete[]; the two
// must not be mixed.
template <typename T>
T* DupArray(const T* src, int n) {
  if (!src || n <= 0) return nullptr;
  T* p = new T[static_cast<size_t>(n)];
  for (int i = 0; i < n; ++i) p[i] = src[i];
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// Records owned by the glyph

void POINTNOTE::Reset() {
  std::memset(positions, 0, sizeof(positions));
  // The pointer is dropped without freeing, so a note that still owns a text needs Free before
  // this.
  text = nullptr;
}

void POINTNOTE::Free() { StrAssign(&text, nullptr); }

void POINTNOTE::CopyFrom(const POINTNOTE& src) {
  std::memcpy(positions, src.positions, sizeof(positions));
  // The old pointer is forgotten first so that StrAssign does not take leftover slot contents for
  // a string to release. A note that owns a text must therefore be freed before it is copied into.
  text = nullptr;
  StrAssign(&text, src.text);
}

// Every array gets its own copy, since the destructor deletes all four. The counts passed to
// DupArray are read from src, not from the new object, so the result does not depend on the order
// in which the members are declared.
GLYPHTTDATA::GLYPHTTDATA(const GLYPHTTDATA& src)
    : advanceWidth(src.advanceWidth),
      lsb(src.lsb),
      advanceHeight(src.advanceHeight),
      tsb(src.tsb),
      y_pels(src.y_pels),
      contourCount(src.contourCount),
      endPoints(DupArray(src.endPoints, src.contourCount)),
      pointCount(src.pointCount),
      points(DupArray(src.points, src.pointCount)),
      instructionCount(src.instructionCount),
      instructions(DupArray(src.instructions, src.instructionCount)),
      hdmxCount(src.hdmxCount),
      hdmx(DupArray(src.hdmx, src.hdmxCount)) {
  std::memcpy(bbox, src.bbox, sizeof(bbox));
}

GLYPHTTDATA::~GLYPHTTDATA() {
  delete[] endPoints;
  delete[] points;
  delete[] instructions;
  delete[] hdmx;
}

// The old table is deleted before the new bytes are read, so bytes must not point into it. Null
// bytes or n of 0 leave no table and a count of 0, which is how CopyMetrics clears it.
void GLYPHTTDATA::SetHdmx(const uint8_t* bytes, int n) {
  delete[] hdmx;
  hdmx = DupArray(bytes, n);
  hdmxCount = hdmx ? static_cast<uint8_t>(n) : 0;
}

// ---------------------------------------------------------------------------
// Construction

void (*GLYPH::freeProblemList)(void*) = nullptr;
// The glyph holds the drag record only as a pointer and releases it through this hook. FreeParts
// and Assign test the hook for null before calling it.
void (*GLYPH::freeDragRecord)(NODE_DRAG*) = nullptr;
void (*GLYPH::renumberDragRecord)(NODE_DRAG*, int, int) = nullptr;

GLYPH::GLYPH(int layerCount) : CONTOUR(layerCount) {
  SetEmptyRect(image_rect);
  // ResetFields leaves metrics and vsb alone, so they get a defined value here before SetupMetrics
  // points them at storage.
  metrics = nullptr;
  vsb = nullptr;
  ResetFields();
  SetupMetrics(layerCount);
}

// Assign frees or reuses what its target already holds, so the copy starts from a valid, empty
// one-layer glyph.
GLYPH::GLYPH(const GLYPH& source) : GLYPH(1) { Assign(&source); }

// Overwrites owning pointers without freeing them, so it may run only on a new glyph or after
// FreeParts. It also drops changeCallback, which means that Clear detaches the listener.
void GLYPH::ResetFields() {
  std::memset(nameBuffer, 0, sizeof(nameBuffer));
  changeCallback = nullptr;
  flags = gfNew;
  modified = 0;
  customDataLength = 0;
  customData = nullptr;
  sketchLength = 0;
  sketch = nullptr;
  mark = 0;
  cellPixels = nullptr;
  cellBytes = 0;
  cellWidth = cellHeight = 0;
  SetEmptyRect(cellRect);
  name = nullptr;
  note = nullptr;
  customdict = nullptr;
  unicode = 0;
  unicodes = nullptr;
  nameMatchesUnicode = 1;
  hints = nullptr;
  guides = nullptr;
  components = nullptr;
  otdata = nullptr;
  problems = nullptr;
  mask = nullptr;
  savedOutline = nullptr;
  ttdata = nullptr;
  kernValues = nullptr;
  drag = nullptr;
  instructions = nullptr;
  instructionLength = 0;
  writerValue1 = writerValue2 = -1;
  currentNode = -1;
  handle = 0;
  secondNode = -1;
  secondKind = 0;
  secondValue = 0;
  rpoint[0] = rpoint[1] = 0;
  unhintedReadKey = 0;
  trueTypeReadKey = 0;
  exactPoints.reset();
  exactStems.reset();
  maskShown = 0;
  maskWithMetrics = 0;
  std::memset(maskMetrics, 0, sizeof(maskMetrics));
  // The marker in the first entry tells a table that was never filled from one that holds zeros.
  maskMetrics[0][0] = kMaskMetricsUnset;
}

// One layer uses the fields inside the glyph and needs no allocation; two or more get zeroed
// arrays. Earlier arrays are not released here, so FreeMetrics has to come first on a glyph that
// already has some.
void GLYPH::SetupMetrics(int layerCount) {
  if (layerCount >= 2) {
    metrics = new int16_t[static_cast<size_t>(layerCount)][2]();
    vsb = new int16_t[static_cast<size_t>(layerCount)]();
  } else {
    inlineMetrics[0] = inlineMetrics[1] = 0;
    inlineVsb = 0;
    // The two inline values are viewed as a single row, so metrics[0][0] and metrics[0][1] can be
    // used whatever the layer count.
    metrics = reinterpret_cast<int16_t(*)[2]>(inlineMetrics);
    vsb = &inlineVsb;
  }
}

// Comparing with the inline fields tells whether the storage came from new[]; deleting the inline
// fields would corrupt the heap. Both pointers are null afterwards, so a glyph that lives on needs
// SetupMetrics before its metrics are read.
void GLYPH::FreeMetrics() {
  if (metrics && metrics != reinterpret_cast<int16_t(*)[2]>(inlineMetrics)) delete[] metrics;
  if (vsb && vsb != &inlineVsb) delete[] vsb;
  metrics = nullptr;
  vsb = nullptr;
}

namespace {

// Frees what a glyph owns but its metrics, nodes, bitmaps, image and the
// lists that free themselves, and leaves the fields pointing where they did:
// Clear resets them after, the destructor has no more use for them.
void FreeParts(GLYPH& g) {
  std::free(g.customData);
  std::free(g.sketch);
  if (g.drag && GLYPH::freeDragRecord) GLYPH::freeDragRecord(g.drag);
  delete g.hints;
  delete g.guides;
  delete g.components;
  delete g.otdata;
  if (g.problems && GLYPH::freeProblemList) GLYPH::freeProblemList(g.problems);
  delete g.kernValues;
  delete g.mask;
  delete g.savedOutline;
  // The name may sit in the glyph's own nameBuffer, which must not be deleted.
  if (g.name != g.nameBuffer) delete[] g.name;
  delete[] g.note;
  delete[] g.customdict;
  // The texts are released while count still covers their records; Clear sets count to 0 only
  // afterwards.
  for (int i = 0; i < g.pointNotes.count; ++i) g.pointNotes.GetAt(i)->Free();
  delete g.ttdata;
  std::free(g.instructions);
  std::free(g.cellPixels);
  delete[] g.unicodes;
}

}  // namespace

GLYPH::~GLYPH() {
  ScriptHandles::Retire(this);
  FreeMetrics();
  FreeParts(*this);
  ClearBitmaps();
  // The records go with the CONTOUR part (its node index too); records it
  // does not own are left alone.
  if (!ownsBuffer) {
    buffer = nullptr;
    ownsBuffer = 1;
  }
}

// Brings the glyph back to an empty one-layer state but keeps its image and bitmaps. FreeParts has
// to run before ResetFields, which would otherwise overwrite the only pointers to the parts.
void GLYPH::Clear() {
  FreeMetrics();
  FreeParts(*this);
  kernRight.Clear();
  FreeNodes();
  pointNotes.count = 0;
  pointNotes.Compact(false);
  keyClasses.count = 0;
  keyClasses.Compact(false);
  ResetFields();
  layers = 1;
  growStep = 1 * 32 + 8;
  SetupMetrics(1);
}

// ---------------------------------------------------------------------------
// Copying

void GLYPH::CopyMetrics(const GLYPH* src) {
  if (!src || src->layers != layers) return;
  // Only the first component of each layer is taken; the second one and vsb keep their values.
  for (int l = 0; l < layers; ++l) metrics[l][0] = src->metrics[l][0];
  // The old hdmx table holds device widths that belonged to the metrics just replaced, so it goes
  // even when the source has none to offer.
  if (ttdata) ttdata->SetHdmx(nullptr, 0);
  if (src->ttdata && src->ttdata->hdmx && src->ttdata->hdmxCount > 0) {
    if (!ttdata) ttdata = new GLYPHTTDATA();
    ttdata->SetHdmx(src->ttdata->hdmx, src->ttdata->hdmxCount);
  }
}

void GLYPH::ClearBitmaps() {
  for (int i = 0; i < bitmaps.count; ++i) {
    GLYPHBITMAP* b = bitmaps.GetAt(i);
    delete b->image;
    b->image = nullptr;
  }
  bitmaps.count = 0;
  bitmaps.Compact(false);
}

// The target's own bitmaps are cleared before the source is read, so source must be a different
// glyph.
void GLYPH::CopyBitmaps(const GLYPH* source) {
  ClearBitmaps();
  if (!source) return;
  for (int i = 0; i < source->bitmaps.count; ++i) {
    const GLYPHBITMAP* s = const_cast<GLYPH*>(source)->bitmaps.GetAt(i);
    // Asking for the record at index count appends one. The loop relies on this, as it does not
    // raise count itself.
    GLYPHBITMAP* d = bitmaps.GetAt(bitmaps.count);
    std::memset(d, 0, sizeof(*d));
    d->ppem = s->ppem;
    d->xOffset = s->xOffset;
    d->yOffset = s->yOffset;
    d->advance = s->advance;
    d->value5 = s->value5;
    d->image = new IMAGE();
    if (s->image) s->image->Copy(*d->image);
  }
}

// Makes this glyph a deep copy of src and reuses existing parts where it can. After Clear the
// layer count is 1, so the steps below rely on CopyNodes to bring in the source's count. A null
// source or the glyph itself changes nothing, and savedOutline is not taken over from src.
void GLYPH::Assign(const GLYPH* src) {
  if (!src || src == this) return;
  // 1. Layer count and outline.
  if (src->layers != layers) Clear();
  CopyNodes(src);
  // 2-3.
  maskShown = src->maskShown;
  maskWithMetrics = src->maskWithMetrics;
  mark = src->mark;
  // The current node survives only if the new outline still has that index: with 10 nodes, 9 is
  // kept and 12 becomes -1.
  if (currentNode >= nodeCount) {
    currentNode = -1;
    handle = 0;
  }
  const int oldModified = modified;
  modified = src->modified;
  // The callback runs here, before the name and all later parts are copied, so it must not take
  // those for final. If Clear ran above, the callback is already null and no call is made.
  if (changeCallback && modified != oldModified) changeCallback(this);
  // 4. Name without deriving Unicode values, note.
  SetName(src->name, false);
  StrAssign(&note, src->note);
  // 5. Point notes and the custom dictionary.
  for (int i = 0; i < pointNotes.count; ++i) pointNotes.GetAt(i)->Free();
  // The slots are reused from here on, and CopyFrom forgets their old text pointers, which is why
  // the texts were freed first.
  pointNotes.count = 0;
  for (int i = 0; i < src->pointNotes.count; ++i) {
    POINTNOTE* d = pointNotes.GetAt(pointNotes.count);
    d->CopyFrom(*const_cast<GLYPH*>(src)->pointNotes.GetAt(i));
  }
  StrAssign(&customdict, src->customdict);
  // 6. Per-layer metrics.
  FreeMetrics();
  SetupMetrics(layers);
  for (int l = 0; l < layers; ++l) {
    metrics[l][0] = src->metrics[l][0];
    metrics[l][1] = src->metrics[l][1];
    vsb[l] = src->vsb[l];
  }
  // 7. Hints and the cell picture cache.
  if (src->hints) {
    if (!hints) hints = new GLYPHHINTS(layers);
    hints->Assign(src->hints);
  } else {
    delete hints;
    hints = nullptr;
  }
  // Releases the old picture before the copy below replaces the pointer; a source without a
  // picture leaves the cache empty.
  ResetBoundsCache();
  if (src->cellPixels && src->cellBytes) {
    cellPixels = DupBytes(src->cellPixels, static_cast<int>(src->cellBytes));
    cellBytes = cellPixels ? src->cellBytes : 0;
    cellWidth = src->cellWidth;
    cellHeight = src->cellHeight;
    std::memcpy(cellRect, src->cellRect, sizeof(cellRect));
  }
  // 8. Guides.
  if (src->guides) {
    if (!guides) guides = new GLYPHGUIDES(layers);
    guides->Assign(src->guides);
  } else {
    delete guides;
    guides = nullptr;
  }
  // 9. OpenType data, key classes, reference point.
  delete otdata;
  otdata = nullptr;
  keyClasses.Assign(&src->keyClasses);
  if (src->otdata) {
    otdata = new OTGLYPHDATA();
    otdata->Assign(src->otdata);
  }
  rpoint[0] = src->rpoint[0];
  rpoint[1] = src->rpoint[1];
  // The key holds only while the outline matches it, so it may travel with
  // copies (a font copied for generation, an undo step).
  unhintedReadKey = src->unhintedReadKey;
  trueTypeReadKey = src->trueTypeReadKey;
  exactPoints = src->exactPoints;
  exactStems = src->exactStems;
  // 10. Components.
  if (!src->components) {
    delete components;
    components = nullptr;
  } else {
    if (!components) {
      // A new array takes just the records copied: a component record is
      // large, and room for more would be cleared and filled for nothing.
      components = NewComponentArray();
      components->growStep = 1;
    }
    components->Assign(src->components);
  }
  // 11. Kerning.
  kernRight.Assign(src->kernRight);
  if (src->kernValues) {
    if (!kernValues) kernValues = new EXARRAY<short>(layers);
    kernValues->Assign(src->kernValues);
  } else {
    delete kernValues;
    kernValues = nullptr;
  }
  // 12. Background image.
  CopyImage(src);
  // 13. TrueType data, instructions, custom data, sketch strokes.
  ClearTrueTypeCaches();
  if (src->ttdata) {
    // ClearTrueTypeCaches does nothing while maskShown is set, and that value already came from
    // src, so an old record may still be here.
    delete ttdata;
    ttdata = new GLYPHTTDATA(*src->ttdata);
  }
  if (src->instructions && src->instructionLength > 0) SetInstructions(src->instructions, src->instructionLength);
  if (src->customData && src->customDataLength > 0) SetCustomData(src->customData, src->customDataLength);
  std::free(sketch);
  sketch = DupBytes(src->sketch, src->sketchLength);
  sketchLength = sketch ? src->sketchLength : 0;
  // 14. Mask.
  CopyMask(src);
  // 15. Bitmaps.
  CopyBitmaps(src);
  // 16. Flags, Unicode values, name match; the drag record goes.
  flags = src->flags;
  CopyUnicodes(src);
  nameMatchesUnicode = src->nameMatchesUnicode;
  if (drag && freeDragRecord) freeDragRecord(drag);
  drag = nullptr;
}

// A lighter Assign into a new glyph that the caller owns. Kerning, OpenType data, key classes,
// notes, image, bitmaps, TrueType data and instructions are left out.
GLYPH* GLYPH::OutlineCopy(const GLYPH& source, bool withComponents, bool withNodes) {
  auto* g = new GLYPH(1);
  // What Assign does for these parts, into a new glyph.
  if (withNodes) {
    g->CopyNodes(&source);
  } else {
    // Without CopyNodes the layer count must be set by hand, because metrics, hints and guides
    // below are sized by it. Three layers give a growStep of 3 * 32 + 8 = 104.
    g->layers = source.layers;
    g->growStep = g->layers * 32 + 8;
  }
  g->maskShown = source.maskShown;
  g->maskWithMetrics = source.maskWithMetrics;
  g->mark = source.mark;
  g->modified = source.modified;
  g->SetName(source.name, false);
  g->FreeMetrics();
  g->SetupMetrics(g->layers);
  for (int l = 0; l < g->layers; ++l) {
    g->metrics[l][0] = source.metrics[l][0];
    g->metrics[l][1] = source.metrics[l][1];
    g->vsb[l] = source.vsb[l];
  }
  if (source.hints) {
    g->hints = new GLYPHHINTS(g->layers);
    g->hints->Assign(source.hints);
  }
  if (source.guides) {
    g->guides = new GLYPHGUIDES(g->layers);
    g->guides->Assign(source.guides);
  }
  g->rpoint[0] = source.rpoint[0];
  g->rpoint[1] = source.rpoint[1];
  g->unhintedReadKey = source.unhintedReadKey;
  g->trueTypeReadKey = source.trueTypeReadKey;
  g->exactPoints = source.exactPoints;
  g->exactStems = source.exactStems;
  if (withComponents && source.components) {
    g->components = NewComponentArray();
    g->components->growStep = 1;
    g->components->Assign(source.components);
  }
  g->CopyMask(&source);
  g->flags = source.flags;
  g->CopyUnicodes(&source);
  g->nameMatchesUnicode = source.nameMatchesUnicode;
  return g;
}

// Builds a one-layer glyph from one layer of source, or from a blend of all its layers when layer
// is negative.
GLYPH::GLYPH(const GLYPH& source, int layer, const WEIGHTVECTOR* weights) : GLYPH(1) {
  // A one-layer source is its own instance: a plain copy, without first
  // making the outline's instance that the copy would replace.
  if (source.layers == 1) {
    Assign(&source);
    return;
  }
  // A layer the source does not have reads its first one.
  if (layer >= source.layers) layer = 0;
  {
    // The outline is built aside and moved in. It has a single layer, which matches the inline
    // metrics that GLYPH(1) has set up.
    CONTOUR outline(&source, layer, weights);
    CONTOUR::Assign(std::move(outline));
  }
  const bool blend = layer < 0;
  // With no weights the other parts cannot be blended, so the glyph ends up with the outline
  // alone.
  if (blend && !weights) return;
  // 1.
  mark = source.mark;
  if (source.hints) hints = source.hints->MakeInstance(layer, weights);
  if (source.guides) guides = source.guides->MakeInstance(layer, weights);
  // One value per pair from now on. The array is filled in step 5, after kernRight, which gives
  // the number of pairs, has been copied.
  if (source.kernValues) kernValues = new EXARRAY<short>(1);
  // 2. Mask.
  if (source.mask) mask = new CONTOUR(source.mask, layer, weights);
  std::memcpy(maskMetrics, source.maskMetrics, sizeof(maskMetrics));
  // 3.
  kernRight.Assign(source.kernRight);
  keyClasses.Assign(&source.keyClasses);
  if (source.otdata) otdata = new OTGLYPHDATA(source.otdata, layer, weights);
  rpoint[0] = source.rpoint[0];
  rpoint[1] = source.rpoint[1];
  if (source.customData && source.customDataLength > 0) SetCustomData(source.customData, source.customDataLength);
  if (source.instructions && source.instructionLength > 0)
    SetInstructions(source.instructions, source.instructionLength);
  sketch = DupBytes(source.sketch, source.sketchLength);
  sketchLength = sketch ? source.sketchLength : 0;
  // 4. Components.
  if (source.components) {
    components = NewComponentArray();
    for (int i = 0; i < source.components->count; ++i) {
      const SEACDATA* s = source.components->GetAt(i);
      SEACDATA* d = components->GetAt(components->count);
      d->Clear();
      d->index = s->index;
      if (blend) {
        // The last argument of the blend calls is the distance in bytes from one layer's value to
        // the next: 4 for a pair of 16-bit numbers, 2 for a single one in vsb, 8 for a pair of
        // 32-bit ones.
        d->shift[0] = weights->BlendShortPoint(reinterpret_cast<const int16_t*>(s->shift), 4);
        d->scale[0][0] = weights->BlendDoubleX(&s->scale[0][0], sizeof(s->scale[0]));
        d->scale[0][1] = weights->BlendDoubleY(&s->scale[0][1], sizeof(s->scale[0]));
        // Skew takes the axes the other way round from scale: its first factor is blended with the
        // Y weights, its second with the X weights.
        d->skew[0][0] = weights->BlendDoubleY(&s->skew[0][0], sizeof(s->skew[0]));
        d->skew[0][1] = weights->BlendDoubleX(&s->skew[0][1], sizeof(s->skew[0]));
      } else {
        d->shift[0] = s->shift[layer];
        d->scale[0][0] = s->scale[layer][0];
        d->scale[0][1] = s->scale[layer][1];
        d->skew[0][0] = s->skew[layer][0];
        d->skew[0][1] = s->skew[layer][1];
      }
    }
  }
  // 5. Kerning values.
  if (kernValues) {
    // kernRight was copied from source, so pair i means the same pair in both glyphs and the
    // source's value can be looked up by index.
    for (int i = 0; i < kernRight.count; ++i)
      *kernValues->GetAt(i) = static_cast<short>(source.GetKerningValue(i, layer, weights));
  }
  // 6. Metrics.
  const uint32_t adv = source.GetAdvance(layer, weights);
  metrics[0][0] = PackedX(adv);
  metrics[0][1] = PackedY(adv);
  vsb[0] = blend ? weights->BlendY(source.vsb, 2) : source.vsb[layer];
  // 7. Name, note, point notes, custom dictionary, Unicode values.
  SetName(source.name, false);
  StrAssign(&note, source.note);
  for (int i = 0; i < source.pointNotes.count; ++i) {
    const POINTNOTE* s = const_cast<GLYPH&>(source).pointNotes.GetAt(i);
    POINTNOTE* d = pointNotes.GetAt(pointNotes.count);
    // This brings the positions of all layers along. The instance reads slot 0, so that slot is
    // overwritten below with the blend or the chosen layer; for layer 2, positions[2] moves to
    // positions[0].
    d->CopyFrom(*s);
    if (blend) {
      const auto p = weights->BlendIntPoint(&s->positions[0][0], 8);
      d->positions[0][0] = static_cast<int32_t>(p.x);
      d->positions[0][1] = static_cast<int32_t>(p.y);
    } else {
      d->positions[0][0] = s->positions[layer][0];
      d->positions[0][1] = s->positions[layer][1];
    }
  }
  StrAssign(&customdict, source.customdict);
  CopyUnicodes(&source);
  nameMatchesUnicode = source.nameMatchesUnicode;
}

// ---------------------------------------------------------------------------
// Content and state

bool GLYPH::Present(uint32_t m) const {
  // Each bit of m asks for one kind of content, and one kind that is present is enough for true. A
  // component array without records counts as no components.
  const bool hasComponents = components && components->count > 0;
  // This bit settles the answer alone, whatever other bits are set. Components count as content,
  // and while the mask is shown the outline's nodes are looked for in the mask slot.
  if (m & 16384) {
    if (hasComponents) return true;
    if (maskShown) return mask && mask->nodeCount > 0;
    return nodeCount > 0;
  }
  if ((m & 1) && nodeCount > 0) return true;
  if ((m & 64) && image.HasContent()) return true;
  if ((m & 32) && hasComponents) return true;
  if (m & 128) return mask != nullptr;
  if (hints) {
    if ((m & 2) && hints->hhints->count > 0) return true;
    if ((m & 4) && hints->vhints->count > 0) return true;
    if ((m & 256) && hints->LinkCount(1) > 0) return true;
    if ((m & 512) && hints->LinkCount(2) > 0) return true;
  }
  if (guides) {
    if ((m & 8) && guides->hguides->count > 0) return true;
    if ((m & 16) && guides->vguides->count > 0) return true;
  }
  if ((m & 4096) && instructions && instructionLength != 0) return true;
  if ((m & 8192) && ttdata) return true;
  return false;
}

void GLYPH::ClearTrueTypeData() {
  // While the mask is shown the nodes in this glyph are the mask's, and the TrueType data belongs
  // to the outline put aside, so it must survive edits made now.
  if (maskShown) return;
  delete ttdata;
  ttdata = nullptr;
}

void GLYPH::ClearTrueTypeCaches() {
  ClearTrueTypeData();
  // The test is repeated because the return inside ClearTrueTypeData leaves only that function;
  // the instructions need the same protection.
  if (maskShown) return;
  std::free(instructions);
  instructions = nullptr;
  instructionLength = 0;
}

// Drops the handle selection, the TrueType data, the instructions and the hint replacement table.
// The replace flags are updated last, when the table is already cleared.
void GLYPH::InvalidateCaches() {
  if (maskShown) return;
  ResetHandle();
  ClearTrueTypeCaches();
  if (hints) hints->ClearReplaceTable();
  UpdateHintReplaceFlags();
}

void GLYPH::CopyImage(const GLYPH* src) {
  if (src && src->image.HasContent()) {
    // Copy writes into its argument, so this fills our image from src. The rectangle travels with
    // the image, and both become empty when src is null or has none.
    src->image.Copy(image);
    std::memcpy(image_rect, src->image_rect, sizeof(image_rect));
  } else {
    image.Free();
    SetEmptyRect(image_rect);
  }
}

// The result tells whether there was an image to remove, so a caller can skip further work when
// nothing changed.
bool GLYPH::ClearImage() {
  if (!image.HasContent()) return false;
  image.Free();
  SetEmptyRect(image_rect);
  return true;
}

void GLYPH::ResetBoundsCache() {
  std::free(cellPixels);
  cellPixels = nullptr;
  cellBytes = 0;
  SetEmptyRect(cellRect);
}

// The new value is stored before the callback runs, so the callback reads the current state.
// Setting the same value again makes no call.
void GLYPH::SetModified(int value) {
  const int old = modified;
  modified = value;
  if (changeCallback && old != value) changeCallback(this);
}

void GLYPH::SetNote(const char* text) { StrAssign(&note, text); }

void GLYPH::SetCustomDict(const char* text) { StrAssign(&customdict, text); }

// The old block is freed before the new bytes are read, so bytes must not point into it. If the
// copy fails or n is 0, the length becomes 0 along with the null pointer. SetInstructions follows
// the same rules.
void GLYPH::SetCustomData(const uint8_t* bytes, int n) {
  std::free(customData);
  customData = DupBytes(bytes, n);
  customDataLength = customData ? n : 0;
}

void GLYPH::SetInstructions(const uint8_t* bytes, int n) {
  std::free(instructions);
  instructions = DupBytes(bytes, n);
  instructionLength = instructions ? n : 0;
}

void GLYPH::ResetHandle() {
  currentNode = -1;
  handle = 0;
  secondNode = -1;
  secondKind = 0;
}

// Needs both a node and one of three kinds. After ResetHandle the node is -1 and the kind 0, so
// the answer is false.
bool GLYPH::HasActiveHandle() const {
  return secondNode >= 0 && (secondKind == 1 || secondKind == 17 || secondKind == 18);
}

// Removes the instructions but keeps ttdata, unlike ClearTrueTypeCaches.
void GLYPH::ClearInstructions() {
  if (maskShown) return;
  std::free(instructions);
  instructions = nullptr;
  instructionLength = 0;
}

// An existing mask contour is reused and only its nodes are replaced; its weights and metrics come
// with it. A null src, or one without a mask, removes this glyph's mask.
void GLYPH::CopyMask(const GLYPH* src) {
  if (src && src->mask) {
    if (!mask) mask = new CONTOUR(src->mask->layers);
    mask->CopyNodes(src->mask);
    maskWeights.Copy(&src->maskWeights);
    std::memcpy(maskMetrics, src->maskMetrics, sizeof(maskMetrics));
  } else {
    ClearMask();
  }
}

void GLYPH::ClearMask() {
  delete mask;
  mask = nullptr;
}

// Keeps one snapshot at a time, reduced to the given layer or blend. Only the copy is unselected;
// the glyph's own selection stays.
void GLYPH::SaveOutline(int layer, const WEIGHTVECTOR* weights) {
  delete savedOutline;
  savedOutline = new CONTOUR(this, layer, weights);
  savedOutline->UnselectAll();
}

void GLYPH::ClearSavedOutline() {
  delete savedOutline;
  savedOutline = nullptr;
}

// Returns the comparison result and records it in two flags. Both are cleared first, so after an
// early return neither is set. A result of 0 sets only gfMaskChecked and any other result sets
// both, which keeps "compared with result 0" apart from "not compared".
int GLYPH::CompareWithMask() {
  flags &= ~(gfMaskChecked | gfMaskCompared);
  if (!mask) return maskShown ? 1 : 0;
  // While the mask is shown the outline sits in the mask slot.
  const CONTOUR* a = maskShown ? mask : this;
  const CONTOUR* b = maskShown ? static_cast<const CONTOUR*>(this) : mask;
  if (a->nodeCount == 0 || b->nodeCount == 0) return 0;
  const int r = a->CompareOutlines(b, 3);
  flags |= r ? (gfMaskChecked | gfMaskCompared) : gfMaskChecked;
  return r;
}

// Falls back to the first layer when the request cannot be met: with two layers, layer 5 reads
// layer 0, and so does -1 without weights.
uint32_t GLYPH::GetAdvance(int layer, const WEIGHTVECTOR* weights) const {
  if (layer >= 0 && layer < layers) return PackShortPoint(metrics[layer][0], metrics[layer][1]);
  if (layer < 0 && weights) return weights->BlendShortPoint(&metrics[0][0], 4);
  return PackShortPoint(metrics[0][0], metrics[0][1]);
}

// Unlike GetAdvance there is no fallback: a layer out of range, including -1 for a blend, is
// ignored because it has no storage of its own. The values are narrowed to 16 bits.
void GLYPH::SetAdvance(int layer, int x, int y) {
  if (layer < 0 || layer >= layers) return;
  metrics[layer][0] = static_cast<int16_t>(x);
  metrics[layer][1] = static_cast<int16_t>(y);
}

// Creates the hints on first use, sized for the current layer count, and keeps ownership. Code
// that only wants to know whether hints exist should test the field, since this call adds an empty
// set.
GLYPHHINTS* GLYPH::GetHints() {
  if (!hints) hints = new GLYPHHINTS(layers);
  return hints;
}

GLYPHGUIDES* GLYPH::GetGuides() {
  if (!guides) guides = new GLYPHGUIDES(layers);
  return guides;
}

OTGLYPHDATA* GLYPH::GetOTData() {
  if (!otdata) otdata = new OTGLYPHDATA();
  return otdata;
}

int GLYPH::GetKerningValue(int pair, int layer, const WEIGHTVECTOR* weights) const {
  // kernValues runs parallel to kernRight but may be missing or shorter, so both counts are
  // checked; a pair without a value kerns by 0.
  if (pair < 0 || !kernValues || pair >= kernRight.count || pair >= kernValues->count) return 0;
  // Values lie pair after pair, one per layer: with itemsPerRecord 2, pair 3 starts at data[6] and
  // its layer 1 is data[7].
  const short* v = kernValues->data + static_cast<size_t>(pair) * kernValues->itemsPerRecord;
  if (weights && layer == -1) return weights->BlendX(v, 2);
  // Any negative layer that was not blended reads the first value. The caller must keep layer
  // below itemsPerRecord.
  return v[layer < 0 ? 0 : layer];
}
