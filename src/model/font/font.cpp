// The font object: construction, destruction, change reporting and the
// glyph-array operations that keep every glyph reference on its glyph.
#include "model/font/font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

#include "base/script_handles.h"
#include "base/text_utils.h"
#include "model/font/font_records.h"
#include "model/font/font_refs.h"

namespace {

// A random non-zero 32-bit value; one generator for the program, seeded
// from the system's random source once.
uint32_t NewTransferToken() {
  // The statics are initialised once even when two threads call first together. The lock then
  // guards the draws, as each one changes the generator's state.
  static std::mutex lock;
  static std::mt19937 generator{std::random_device{}()};
  std::lock_guard<std::mutex> hold(lock);
  uint32_t token;
  do token = uint32_t(generator());
  while (token == 0);
  return token;
}

}  // namespace

// Owned pointers start as null because the destructor releases them whether or not they were ever
// filled. A lastCell of -1 gives RemapShownGlyphs an empty range of cells. fontrecords::Create
// comes last, when the members it is handed through `this` hold defined values.
FONT::FONT(int withEncoding)
    : auxWord(0),
      bluesOptionValue(128),
      otData(nullptr),
      classes(1),
      storedTables(1),
      glyphList(1),
      design(nullptr),
      glyphs(nullptr),
      encoding(nullptr),
      customEncoding(nullptr),
      exportOptions(nullptr),
      exportFlags(0),
      cellKind(ckEncoding),
      previewStamp(0),
      glyphToCell(nullptr),
      glyphToCellBytes(0),
      glyphToCellValid(0),
      nameIndex(nullptr),
      nameIndexCount(0),
      nameIndexToCheck(false),
      useNameIndex(1),
      codeTable(nullptr),
      guides(nullptr),
      measurement(300),
      encodingId(1),
      cellCount(256),
      firstCode(0),
      lastCode(0),
      instances(1),
      defaultCharacter(nullptr),
      note(nullptr),
      fontContour(nullptr),
      axisRecords(20),
      lastCell(-1),
      cellMapBuilt(0),
      cellMap(nullptr),
      undo(nullptr),
      filePath(nullptr),
      indexMap(nullptr),
      indexMapCount(0),
      classMetricsFlags(nullptr),
      classMetricsFlagsBytes(0),
      classKerningFlags(nullptr),
      classKerningFlagsBytes(0),
      glyphEvent(nullptr),
      changed(nullptr),
      unicodeToGlyph(nullptr),
      auxBlock(nullptr),
      auxBlockBytes(0),
      customData(nullptr),
      customDict(nullptr),
      upmBeforeEdit(-1),
      modified(0),
      auxFlag(0),
      layoutKerningStamp(0),
      kernFeatureStamp(0),
      transferToken(NewTransferToken()) {
  std::memset(infoExtra, 0, sizeof(infoExtra));
  // An entry whose glyph is -1 names no glyph, and RemapShownGlyphs passes over it.
  bigUnicodes.defaultItem = BIGUNICODE{-1, 0xFFFFFFFFu};
  std::strcpy(newNameFormat, "_%u");
  selectedClass[0] = selectedFeature[0] = 0;
  glyphs = new EXARRAY<GLYPH*>(1);
  cellMap = new EXARRAY<int>(1);
  cellMap->defaultItem = -1;
  fontrecords::Create(this, withEncoding != 0);
}

FONT::~FONT() {
  ScriptHandles::Retire(this);
  delete[] auxBlock;
  auxBlock = nullptr;
  StrFree(&customData);
  StrFree(&customDict);
  InvalidateNameIndex();
  for (int i = 0; i < glyphs->count; ++i) {
    // The listener hears of each glyph while it still exists, and the array is not closed up
    // during the loop, so i is the index the glyph had before destruction began.
    if (glyphEvent) glyphEvent(geGlyphRemoved, this, i);
    delete glyphs->data[i];
    glyphs->data[i] = nullptr;
  }
  glyphs->count = 0;
  delete glyphs;
  for (int i = 0; i < storedTables.count; ++i) {
    // The table's bytes and its record are separate allocations. An empty slot has to be skipped
    // because the next line reads through the pointer.
    if (!storedTables.data[i]) continue;
    delete[] storedTables.data[i]->data;
    delete storedTables.data[i];
  }
  delete[] classMetricsFlags;
  delete[] classKerningFlags;
  ClearClasses();
  delete[] indexMap;
  indexMapCount = 0;
  delete[] unicodeToGlyph;
  // Released with std::free, unlike the arrays around it, so whatever fills glyphToCell must
  // allocate it with malloc or realloc.
  std::free(glyphToCell);
  fontrecords::Destroy(this);
  delete cellMap;
  delete guides;
  delete exportOptions;
  StrFree(&filePath);
  StrFree(&defaultCharacter);
  StrFree(&note);
  delete fontContour;
  delete otData;
}

int FONT::LayerCount() const { return fontrecords::MasterCount(this); }
int FONT::UnitsPerEm() const { return fontrecords::UnitsPerEm(this); }

// The result points into this font and must not outlive it. `design` is handed over as the pointer
// itself, while `guides` is the address of the font's pointer, so its holder can put another block
// in place.
UNDOFONTDATA FONT::UndoData() {
  UNDOFONTDATA d;
  d.design = design;
  d.guides = &guides;
  d.info = &info;
  d.masters = &masters;
  d.measurement = &measurement;
  d.trueType = &ttInfo;
  return d;
}

void FONT::NotifyGlyphRemoved(int index) {
  if (glyphEvent) glyphEvent(geGlyphRemoved, this, index);
}

void FONT::NotifyGlyphsRenumbered(const int* table) {
  if (glyphEvent) glyphEvent(geGlyphsRenumbered, this, reinterpret_cast<intptr_t>(table));
}

// The event data is the address of a local pair {from, to}, so a listener must copy the two
// numbers if it needs them after the callback returns.
void FONT::NotifyGlyphMoved(int from, int to) {
  int32_t pair[2] = {from, to};
  if (glyphEvent) glyphEvent(geGlyphMoved, this, reinterpret_cast<intptr_t>(pair));
}

// The new value is stored before the callback runs, so a listener that reads `modified` sees it,
// and a nested call with the same value does not call back again.
void FONT::SetModified(int value) {
  const int old = modified;
  modified = value;
  if (changed && old != value) changed(this);
}

// Starts a map from old to new index with each glyph on itself, discarding one still running. The
// font keeps ownership of the returned array, which is valid until EndIndexMap or the next call
// here.
int* FONT::BeginIndexMap() {
  delete[] indexMap;
  const int n = GlyphCount();
  indexMap = new int[n > 0 ? n : 1];
  for (int i = 0; i < n; ++i) indexMap[i] = i;
  indexMapCount = n;
  return indexMap;
}

// d is the index the glyph had when the map was started, not its present one, and each glyph may
// be marked only once, since a second call would lower the later entries again. With four glyphs,
// deleting 1 gives {0, -1, 1, 2}, and then deleting 3 gives {0, -1, 1, -1}.
void FONT::IndexMapDelete(int d) {
  if (!indexMap || d < 0 || d >= indexMapCount) return;
  indexMap[d] = -1;
  for (int i = d + 1; i < indexMapCount; ++i)
    if (indexMap[i] >= 0) --indexMap[i];
}

// Reports each changed entry in ascending order of old index, a deleted glyph as a move to -1. The
// map is released only after the last report.
void FONT::EndIndexMap() {
  if (indexMap) {
    for (int i = 0; i < indexMapCount; ++i)
      if (indexMap[i] != i) NotifyGlyphMoved(i, indexMap[i]);
  }
  delete[] indexMap;
  indexMap = nullptr;
  indexMapCount = 0;
}

// The glyph list follows a deletion or renumbering: entries of deleted glyphs
// go, the others take their new index.
static void RemapGlyphList(EXARRAY<int>& list, const int* table, int tableCount) {
  // Compacts in place, which works because w is never ahead of i. An index beyond the table is
  // kept as it is, while a negative one is dropped: the list {0, 2, 5} with the table {0, -1, 1}
  // becomes {0, 1, 5}.
  int w = 0;
  for (int i = 0; i < list.count; ++i) {
    const int v = list.data[i];
    const int n = (v >= 0 && v < tableCount) ? table[v] : v;
    if (n < 0) continue;
    list.data[w++] = n;
  }
  list.count = w;
}

// Deletes an inclusive range, first clamped to the glyphs there are; a range that is empty after
// clamping changes nothing.
void FONT::DeleteGlyphs(int first, int last) {
  const int n = GlyphCount();
  if (first < 0) first = 0;
  if (last >= n) last = n - 1;
  if (first > last) return;
  const int removed = last - first + 1;
  fontrecords::UndoRemoveGlyphRange(this, first, last);
  {
    int w = 0;
    for (int i = 0; i < glyphList.count; ++i) {
      const int v = glyphList.data[i];
      if (v >= first && v <= last) continue;
      // With glyphs 2 to 3 deleted, an entry of 5 becomes 3 and an entry of 1 stays.
      glyphList.data[w++] = v > last ? v - removed : v;
    }
    glyphList.count = w;
  }
  InvalidateNameIndex();
  // References are cleaned while the array still holds every glyph at its old index, because the
  // call is given that array along with the old range.
  for (int i = 0; i < n; ++i) fontrefs::RemoveRange(glyphs->data[i], first, last, glyphs, true);
  for (int i = first; i <= last; ++i) {
    if (!glyphs->data[i]) continue;
    NotifyGlyphRemoved(i);
    delete glyphs->data[i];
    glyphs->data[i] = nullptr;
  }
  glyphs->RemoveAt(first, removed);
  glyphs->Compact(false);
}

// The cells and Unicode tables that name glyphs by index follow a change of
// indices: entries of the encoding and index kinds, the Unicode tables and
// the cells that name a glyph directly in the Unicode kinds.
template <class F>
static void RemapShownGlyphs(FONT* f, F remap) {
  if (!f->cellMapBuilt) return;
  EXARRAY<int>& map = *f->cellMap;
  // lastCell is inclusive, hence the +1, and the array may hold fewer entries than that.
  const int end = std::min(f->lastCell + 1, map.count);
  if (!f->IsUnicodeMapped()) {
    for (int c = 0; c < end; ++c) {
      const int e = map.data[c];
      if (e != 0xFFFF && e != -1) map.data[c] = remap(e);
    }
    return;
  }
  // The narrowing to 16 bits turns a remap result of -1, a glyph that is gone, into 0xFFFF, which
  // is this table's mark for no glyph.
  if (f->unicodeToGlyph)
    for (int u = 0; u < 65536; ++u)
      if (f->unicodeToGlyph[u] != 0xFFFF) f->unicodeToGlyph[u] = uint16_t(remap(f->unicodeToGlyph[u]));
  for (int k = 0; k < f->bigUnicodes.count; ++k) {
    int& g = f->bigUnicodes.data[k].glyph;
    if (g >= 0 && g != 0xFFFF) g = remap(g);
  }
  for (int c = 0; c < end; ++c) {
    // A cell that names a glyph directly holds the index minus 65536, so glyph 5 reads as
    // 0xFFFF0005 and adding 65536 wraps back to 5. 0xFFFFFFFF is the empty cell and is left out of
    // the range; smaller values are not indices and stay as they are.
    const uint32_t e = uint32_t(map.data[c]);
    if (e >= 0xFFFF0000u && e != 0xFFFFFFFFu) map.data[c] = remap(int(e + 65536u)) - 65536;
  }
}

// order[i] is the old index of the glyph that goes to slot i, and it must have one entry per
// glyph. References need the opposite direction, so it is inverted: {2, 0, 1} gives {1, 2, 0}, old
// glyph 0 landing on 1. When an index is repeated its first slot wins, the same choice the loop
// that fills `slots` makes, so references and glyphs agree.
void FONT::ReorderGlyphs(const int* order) {
  if (!order) return;
  InvalidateNameIndex();
  const int n = GlyphCount();
  std::vector<int> inverse(n > 0 ? n : 1, -1);
  for (int i = 0; i < n; ++i)
    if (order[i] >= 0 && order[i] < n && inverse[size_t(order[i])] < 0) inverse[size_t(order[i])] = i;
  fontrecords::UndoMapGlyphs(this, inverse.data(), n);
  RemapGlyphList(glyphList, inverse.data(), n);
  for (int i = 0; i < n; ++i) fontrefs::Map(glyphs->data[i], inverse.data(), n);
  if (cellKind != ckGlyphIndex)
    RemapShownGlyphs(this, [&](int v) { return (v >= 0 && v < n) ? inverse[size_t(v)] : v; });
  // Each old glyph lands in one slot only: a repeated index gives a null
  // slot (two slots owning one glyph would free it twice), and a glyph the
  // order does not name is deleted rather than lost.
  std::vector<GLYPH*> slots(size_t(n), nullptr);
  std::vector<bool> kept(size_t(n), false);
  for (int i = 0; i < n; ++i) {
    const int o = order[i];
    if (o < 0 || o >= n || kept[size_t(o)]) continue;
    kept[size_t(o)] = true;
    slots[size_t(i)] = glyphs->data[o];
  }
  for (int i = 0; i < n; ++i)
    if (!kept[size_t(i)]) delete glyphs->data[i];
  for (int i = 0; i < n; ++i) glyphs->data[i] = slots[i];
}

void FONT::SwapGlyphs(int a, int b) {
  if (a == b) return;
  const int n = GlyphCount();
  if (a < 0 || b < 0 || a >= n || b >= n) return;
  SetModified(1);
  fontrecords::UndoSwapGlyphs(this, a, b);
  InvalidateNameIndex();
  for (int i = 0; i < glyphList.count; ++i) {
    if (glyphList.data[i] == a)
      glyphList.data[i] = b;
    else if (glyphList.data[i] == b)
      glyphList.data[i] = a;
  }
  // Each glyph's references to a and b are exchanged, including those held by a and b themselves,
  // before the two pointers change places.
  for (int i = 0; i < n; ++i) fontrefs::Swap(glyphs->data[i], a, b);
  std::swap(glyphs->data[a], glyphs->data[b]);
  if (cellKind != ckGlyphIndex) RemapShownGlyphs(this, [&](int v) { return v == a ? b : (v == b ? a : v); });
  *glyphs->GetAt(n) = nullptr;
  // The swap is told as three single moves through a spare slot n: with a = 1, b = 4 and ten
  // glyphs, 1 to 10, 4 to 1, 10 to 4. Telling 1 to 4 directly would leave a listener with two
  // glyphs under 4. The pointers are already exchanged when these calls run, and the spare null
  // slot goes afterwards.
  NotifyGlyphMoved(a, n);
  NotifyGlyphMoved(b, a);
  NotifyGlyphMoved(n, b);
  glyphs->RemoveAt(n, 1);
}

int FONT::MoveGlyph(int from, int to) {
  if (from == to) return 1;
  const int n = GlyphCount();
  if (from < 0 || to < 0 || from >= n || to >= n) return 0;
  // Old -> new index of every glyph: the moved one lands on `to`, the
  // glyphs between close up. The undo history, the glyph list and the cell
  // map follow through the same table as the component and kerning
  // references, so that an undo restores its snapshot into the right glyph.
  std::vector<int> table(n);
  // With five glyphs, moving 1 to 3 gives {0, 3, 1, 2, 4}, and moving 3 to 1 gives {0, 2, 3, 1,
  // 4}.
  for (int r = 0; r < n; ++r) {
    int v = r;
    if (r == from)
      v = to;
    else if (from < to && r > from && r <= to)
      v = r - 1;
    else if (from > to && r >= to && r < from)
      v = r + 1;
    table[r] = v;
  }
  for (int i = 0; i < n; ++i) fontrefs::Map(glyphs->data[i], table.data(), n);
  fontrecords::UndoMapGlyphs(this, table.data(), n);
  RemapGlyphList(glyphList, table.data(), n);
  // In the index kind a cell is an index: the map stays the identity.
  if (cellKind != ckGlyphIndex) RemapShownGlyphs(this, [&](int v) { return (v >= 0 && v < n) ? table[size_t(v)] : v; });
  // The reverse lookup from glyph to cell was built with the old indices, so it is marked stale.
  glyphToCellValid = 0;
  NotifyGlyphMoved(from, to);
  GLYPH* moved = glyphs->data[from];
  // The loop runs away from the vacated slot, so each pointer is copied before its own slot is
  // overwritten. The moved glyph is held aside because its slot is the first to go: for 1 to 3,
  // slot 1 takes 2, slot 2 takes 3, and slot 3 takes the held glyph.
  if (from < to) {
    for (int i = from + 1; i <= to; ++i) {
      NotifyGlyphMoved(i, i - 1);
      glyphs->data[i - 1] = glyphs->data[i];
    }
  } else {
    for (int i = from; i > to; --i) {
      NotifyGlyphMoved(i - 1, i);
      glyphs->data[i] = glyphs->data[i - 1];
    }
  }
  glyphs->data[to] = moved;
  SetModified(1);
  InvalidateNameIndex();
  return 1;
}

// Slots can be null, since ReorderGlyphs leaves one for a repeated or invalid index, so the loops
// over glyphs here test each pointer.
void FONT::ClearGlyphModifiedFlags() {
  for (int i = 0; i < GlyphCount(); ++i)
    if (GLYPH* g = glyphs->data[i]) g->SetModified(0);
}

void FONT::ClearAllUnicodes() {
  for (int i = 0; i < GlyphCount(); ++i)
    if (GLYPH* g = glyphs->data[i]) g->ResetUnicodes();
}

// The result is always 0 and says nothing about how many glyphs changed.
int FONT::RefreshUnicodeFlags() {
  for (int i = 0; i < GlyphCount(); ++i)
    if (GLYPH* g = glyphs->data[i]) g->UpdateNameMatch();
  return 0;
}

void FONT::ClearGlyphPreviewCaches() {
  if (!glyphs) return;
  previewStamp = 0;
  for (int i = 0; i < GlyphCount(); ++i)
    if (GLYPH* g = glyphs->data[i]) g->InvalidateCaches();
}

void FONT::ResetTrueTypeData() {
  fontrecords::ResetTrueTypeInfo(this);
  for (int i = 0; i < GlyphCount(); ++i) {
    GLYPH* g = glyphs->data[i];
    // Only glyphs for which Present(8192) holds are cleared and marked modified; the others keep
    // their flag, though the font itself is marked in either case.
    if (g && g->Present(8192)) {
      g->ClearTrueTypeData();
      g->SetModified(1);
    }
  }
  SetModified(1);
}

// Writes one past the last entry and relies on GetAt to extend the array, so the new glyph's index
// is the count before the call. The font owns the glyph from here on, and its destructor deletes
// it. No event is sent and the font is not marked modified, which is left to the caller.
void FONT::AppendGlyph(GLYPH* glyph) {
  *glyphs->GetAt(glyphs->count) = glyph;
  InvalidateNameIndex();
}
