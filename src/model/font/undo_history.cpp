/*
 * Takes snapshots of a glyph, together with the font-wide values lent in UNDOFONTDATA, and keeps
 * them in one list of records, oldest first, for all glyphs. A snapshot is a flat byte stream
 * whose readers must take the fields in exactly the order the writers put them. RecordStep stores
 * the state before a change; Undo and Redo walk a glyph's records from the newest back and keep
 * the distance walked in the newest record's undone value, where -1 means nothing was undone.
 * Steps recorded between OpenGroup and CloseGroup share a group number, and RestoreGroup undoes or
 * redoes them together.
 */
#include "model/font/undo_history.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/font/font_info_block.h"
#include "model/font/mm_design.h"
#include "model/font/tt_info.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_stream.h"

namespace {

// A null pointer or a negative length is stored as length 0, so absent and empty data read back
// alike.
void WriteBlob(PACKSTREAM& s, const void* bytes, int32_t n) {
  if (!bytes || n < 0) n = 0;
  s.WriteNumber(n);
  if (n > 0) s.WriteBytes(bytes, n);
}

// The copy has no bounds check of its own: it relies on Count to have refused a length the rest of
// the stream cannot hold.
bool ReadBlob(PACKSTREAM& s, std::string& out) {
  int32_t n;
  if (!kzd::Count(s, n, 1)) return false;
  out.assign(reinterpret_cast<const char*>(s.start + s.position), size_t(n));
  s.position += n;
  return true;
}

// Without a design the font counts as one master. Writing and restoring both use this clamped
// count, which is what lets them compare the two.
int MasterCount(const UNDOFONTDATA* font) {
  int n = font && font->design ? font->design->masterCount : 1;
  return std::clamp(n, 1, kMaxMasters);
}

// Two absent sets are equal; an absent one and a present one are not, even if the present one is
// empty.
bool SameGuides(const GLYPHGUIDES* a, const GLYPHGUIDES* b) {
  if (!a || !b) return a == b;
  return a->Equals(*b);
}

}  // namespace

// --- snapshots ----------------------------------------------------------------------

void WriteFontUndoData(const UNDOFONTDATA* font, PACKSTREAM& s) {
  // The single 0 byte keeps the stream readable: ReadFontUndoData takes it as "no font data" and
  // succeeds without touching the font.
  if (!font || !font->info || !font->masters) {
    s.WriteByte(0);
    return;
  }
  s.WriteByte(1);
  const int masters = MasterCount(font);
  s.WriteNumber(masters);
  // Absent guides and a font that lends no guides pointer are both stored as 0. Restoring such a
  // snapshot into a font that does lend the pointer deletes its guides, so the same parts must be
  // lent when a snapshot is made and when it is restored.
  const GLYPHGUIDES* guides = font->guides ? *font->guides : nullptr;
  s.WriteByte(guides ? 1 : 0);
  if (guides) {
    WriteGuides(*guides, s);
    WriteGuideNames(*guides, s);
  }
  // The limits 14 and 10 are the ones ReadFontUndoData accepts, so the counts must stay clamped
  // here or the snapshot could not be restored. Values go master by master: with 2 masters and 4
  // blue values, 8 numbers follow the count, the first master's 4 first.
  const int blues = std::clamp(font->info->blue_values_num, 0, 14);
  const int others = std::clamp(font->info->other_blues_num, 0, 10);
  s.WriteNumber(blues);
  for (int m = 0; m < masters; ++m)
    for (int i = 0; i < blues; ++i) s.WriteNumber(font->masters->masters[m].blue_values[i]);
  s.WriteNumber(others);
  for (int m = 0; m < masters; ++m)
    for (int i = 0; i < others; ++i) s.WriteNumber(font->masters->masters[m].other_blues[i]);
  for (int m = 0; m < masters; ++m) {
    const MASTERRECORD& r = font->masters->masters[m];
    for (int32_t v : {r.ascender, r.descender, r.x_height, r.cap_height}) s.WriteNumber(v);
  }
  s.WriteNumber(font->measurement ? *font->measurement : 0);
  const TTINFO* tt = font->trueType;
  s.WriteByte(tt ? 1 : 0);
  if (tt) s.WriteNumber(tt->zone_deltas.count);
  for (int i = 0; tt && i < tt->zone_deltas.count; ++i) {
    const TTINFO_DELTARECORD& d = tt->zone_deltas.data[i];
    for (int32_t v : {int32_t(d.zone), int32_t(d.ppem), int32_t(d.delta)}) s.WriteNumber(v);
  }
}

// Reads the whole block into local values before it changes the font, so data that ends early or
// holds a bad count returns false with the font as it was. The flags only gain bits, for the parts
// whose values really differed; the caller clears them first.
bool ReadFontUndoData(UNDOFONTDATA* font, PACKSTREAM& s, uint32_t* flags) {
  uint8_t present;
  if (!kzd::Byte(s, present)) return false;
  if (!present) return true;
  int32_t masters;
  uint8_t hasGuides;
  if (!kzd::Number(s, masters) || masters < 1 || masters > kMaxMasters || !kzd::Byte(s, hasGuides)) return false;
  GLYPHGUIDES* guides = nullptr;
  if (hasGuides) {
    // The guides are owned here until they are handed to the font; every return before that has to
    // delete them.
    guides = new GLYPHGUIDES(masters);
    if (!ReadGuides(*guides, s) || !ReadGuideNames(*guides, s)) {
      delete guides;
      return false;
    }
  }
  MASTERRECORD values[kMaxMasters];
  int32_t blues, others, measurement = 0;
  bool ok = kzd::Count(s, blues, masters, 14);
  for (int m = 0; ok && m < masters; ++m)
    for (int i = 0; ok && i < blues; ++i) ok = kzd::Number(s, values[m].blue_values[i]);
  ok = ok && kzd::Count(s, others, masters, 10);
  for (int m = 0; ok && m < masters; ++m)
    for (int i = 0; ok && i < others; ++i) ok = kzd::Number(s, values[m].other_blues[i]);
  for (int m = 0; ok && m < masters; ++m) {
    MASTERRECORD& r = values[m];
    ok = kzd::Number(s, r.ascender) && kzd::Number(s, r.descender) && kzd::Number(s, r.x_height) &&
         kzd::Number(s, r.cap_height);
  }
  ok = ok && kzd::Number(s, measurement);
  // The zone deltas, when the font lent its TrueType data.
  uint8_t hasTrueType = 0;
  int32_t deltaCount = 0;
  std::vector<TTINFO_DELTARECORD> deltas;
  ok = ok && kzd::Byte(s, hasTrueType) && (!hasTrueType || kzd::Count(s, deltaCount, 3));
  for (int i = 0; ok && i < deltaCount; ++i) {
    int32_t zone, ppem, delta;
    ok = kzd::Number(s, zone) && kzd::Number(s, ppem) && kzd::Number(s, delta);
    deltas.push_back({uint16_t(zone), uint16_t(ppem), int16_t(delta)});
  }
  // The zone deltas belong to no master: they come back whatever the
  // master count.
  if (ok && hasTrueType && font && font->trueType) {
    // The list is compared before it is replaced, so that the flag is raised only for a real
    // change. An undo that touched just an outline then does not report the TrueType data as
    // restored.
    EXARRAY<TTINFO_DELTARECORD>& list = font->trueType->zone_deltas;
    bool same = list.count == deltaCount;
    for (int i = 0; same && i < deltaCount; ++i)
      same = list.data[i].zone == deltas[size_t(i)].zone && list.data[i].ppem == deltas[size_t(i)].ppem &&
             list.data[i].delta == deltas[size_t(i)].delta;
    if (!same) {
      list.RemoveAt(0, list.count);
      for (const TTINFO_DELTARECORD& d : deltas) *list.GetAt(list.count) = d;
      if (flags) *flags |= kUndoRestoredTrueType;
    }
  }
  // Values of another number of masters do not fit the font: the glyph is
  // restored and the font left alone.
  if (!ok || !font || !font->info || !font->masters || masters != MasterCount(font)) {
    delete guides;
    return ok;
  }
  uint32_t changed = 0;
  if (font->guides) {
    // The font's guides object is replaced even when the contents are equal, so a pointer to the
    // old object must not be held across a restore.
    if (!SameGuides(*font->guides, guides)) changed |= kUndoRestoredGuides;
    delete *font->guides;
    *font->guides = guides;
  } else {
    delete guides;
  }
  FONTINFOBLOCK& info = *font->info;
  // The counts are compared before they are overwritten. Array entries beyond the restored counts
  // keep what they had.
  if (info.blue_values_num != blues || info.other_blues_num != others) changed |= kUndoRestoredMetrics;
  info.blue_values_num = blues;
  info.other_blues_num = others;
  for (int m = 0; m < masters; ++m) {
    MASTERRECORD& r = font->masters->masters[m];
    const MASTERRECORD& v = values[m];
    for (int i = 0; i < blues; ++i) {
      if (r.blue_values[i] != v.blue_values[i]) changed |= kUndoRestoredMetrics;
      r.blue_values[i] = v.blue_values[i];
    }
    for (int i = 0; i < others; ++i) {
      if (r.other_blues[i] != v.other_blues[i]) changed |= kUndoRestoredMetrics;
      r.other_blues[i] = v.other_blues[i];
    }
    if (r.ascender != v.ascender || r.descender != v.descender || r.x_height != v.x_height ||
        r.cap_height != v.cap_height)
      changed |= kUndoRestoredMetrics;
    r.ascender = v.ascender;
    r.descender = v.descender;
    r.x_height = v.x_height;
    r.cap_height = v.cap_height;
  }
  if (font->measurement) {
    if (*font->measurement != measurement) changed |= kUndoRestoredMeasurement;
    *font->measurement = measurement;
  }
  if (flags) *flags |= changed;
  return true;
}

// Returns an array the caller frees with delete[], or null for a null glyph. The font may be null.
// Any field added here needs its counterpart at the same place in ReadSnapshotGlyph, because apart
// from the presence bytes and counts nothing in the stream tells one field from the next.
uint8_t* MakeGlyphSnapshot(UNDOFONTDATA* font, int32_t* length, const GLYPH* glyph) {
  if (length) *length = 0;
  if (!glyph) return nullptr;
  const GLYPH& g = *glyph;
  const int layers = g.layers;
  PACKSTREAM s;
  s.Create(std::max(layers * g.nodeCount * 4, 65535));
  s.grow = 1;
  // A leading 1 marks the stream; ReadSnapshotGlyph refuses any other first byte.
  s.WriteByte(1);
  WriteGlyphParts(g, s);
  g.WriteSelection(s);
  g.WriteNodeFlags(s);
  s.WriteNumber(g.modified);
  bool links = g.hints && (g.hints->LinkCount(1) > 0 || g.hints->LinkCount(2) > 0);
  s.WriteByte(links ? 1 : 0);
  if (links) WriteLinks(*g.hints, s);
  s.WriteByte(g.mask ? 1 : 0);
  if (g.mask) {
    g.maskWeights.Write(&s);
    WriteNodes(*g.mask, s);
    for (int l = 0; l < layers; ++l) {
      s.WriteNumber(g.maskMetrics[l][0]);
      s.WriteNumber(g.maskMetrics[l][1]);
    }
    g.mask->WriteSelection(s);
  }
  bool image = g.image.HasContent();
  s.WriteByte(image ? 1 : 0);
  if (image) WriteGlyphImage(g, s);
  s.WriteNumber(int32_t(g.flags));
  // The count is stored in one byte, hence the limit: a glyph with 300 codes keeps its first 255.
  int unicodes = std::min(g.UnicodeCount(), 255);
  s.WriteByte(uint8_t(unicodes));
  for (int i = 0; i < unicodes; ++i) s.WriteNumber(int32_t(g.GetUnicode(i)));
  WriteGlyphBitmaps(g, s);
  WriteBlob(s, g.note, g.note ? int32_t(std::strlen(g.note)) : 0);
  WriteBlob(s, g.customdict, g.customdict ? int32_t(std::strlen(g.customdict)) : 0);
  WriteBlob(s, g.sketch, g.sketchLength);
  s.WriteNumber(g.keyClasses.count);
  for (int i = 0; i < g.keyClasses.count; ++i) s.WriteNumber(g.keyClasses.data[i]);
  s.WriteByte(g.otdata ? 1 : 0);
  if (g.otdata) {
    WriteOTData(*g.otdata, s);
    g.otdata->WriteLayerPositions(s, layers);
    g.otdata->WriteAnchorExtras(s);
  }
  s.WriteNumber(g.mark);
  WriteBlob(s, g.customData, g.customDataLength);
  s.WriteNumber(g.rpoint[0]);
  s.WriteNumber(g.rpoint[1]);
  s.WriteNumber(int32_t(g.maskShown));
  for (int l = 0; l < layers; ++l) s.WriteNumber(g.vsb[l]);
  s.WriteNumber(g.currentNode);
  s.WriteNumber(g.handle);
  s.WriteByte(g.guides ? 1 : 0);
  if (g.guides) WriteGuideNames(*g.guides, s);
  s.WriteNumber(g.pointNotes.count);
  for (int i = 0; i < g.pointNotes.count; ++i) WritePointNote(g.pointNotes.data[i], s, layers);
  // The font data comes last so that a restore reaches it only after the whole glyph was read.
  WriteFontUndoData(font, s);
  int32_t n = s.GetLength();
  uint8_t* data = new uint8_t[size_t(n)];
  std::memcpy(data, s.start, size_t(n));
  if (length) *length = n;
  return data;
}

namespace {

// On failure the glyph is left half filled, and the caller must delete it.
bool ReadSnapshotGlyph(GLYPH& g, PACKSTREAM& s) {
  uint8_t first, flag;
  if (!kzd::Byte(s, first) || first != 1) return false;
  if (ReadGlyphParts(g, s) != 1 || !g.ReadSelection(s) || !g.ReadNodeFlags(s)) return false;
  // Taken only after ReadGlyphParts, because the glyph was created with one layer and the stream
  // decides the real number. The per-layer loops below depend on it.
  const int layers = g.layers;
  int32_t v;
  if (!kzd::Number(s, v)) return false;
  g.modified = v;
  if (!kzd::Byte(s, flag)) return false;
  if (flag) {
    if (!g.hints) g.hints = new GLYPHHINTS(layers);
    if (!ReadLinks(*g.hints, s)) return false;
  }
  if (!kzd::Byte(s, flag)) return false;
  if (flag) {
    if (!g.maskWeights.Read(&s)) return false;
    g.mask = new CONTOUR(layers);
    // The mask must have as many layers as the glyph, since its metrics and every later layer loop
    // use the glyph's count.
    if (!ReadNodes(*g.mask, s) || g.mask->layers != layers) return false;
    for (int l = 0; l < layers; ++l) {
      int32_t x, y;
      if (!kzd::Number(s, x) || !kzd::Number(s, y)) return false;
      g.maskMetrics[l][0] = int16_t(x);
      g.maskMetrics[l][1] = int16_t(y);
    }
    if (!g.mask->ReadSelection(s)) return false;
  }
  if (!kzd::Byte(s, flag)) return false;
  if (flag && !ReadGlyphImage(g, s)) return false;
  if (!kzd::Number(s, v)) return false;
  g.flags = uint32_t(v);
  uint8_t unicodes;
  if (!kzd::Byte(s, unicodes)) return false;
  // The stored codes are the complete list, so any code the glyph already has is dropped before
  // they are added.
  g.ResetUnicodes();
  for (int i = 0; i < unicodes; ++i) {
    if (!kzd::Number(s, v)) return false;
    g.AddUnicode(uint32_t(v));
  }
  if (!ReadGlyphBitmaps(g, s)) return false;
  std::string text;
  if (!ReadBlob(s, text)) return false;
  g.SetNote(text.empty() ? nullptr : text.c_str());
  if (!ReadBlob(s, text)) return false;
  g.SetCustomDict(text.empty() ? nullptr : text.c_str());
  if (!ReadBlob(s, text)) return false;
  std::free(g.sketch);
  g.sketch = nullptr;
  g.sketchLength = 0;
  if (!text.empty()) {
    // Allocated with malloc because the sketch is released with free, as above; new[] would not
    // match.
    g.sketch = static_cast<uint8_t*>(std::malloc(text.size()));
    std::memcpy(g.sketch, text.data(), text.size());
    g.sketchLength = int32_t(text.size());
  }
  int32_t n;
  if (!kzd::Count(s, n, 1)) return false;
  g.keyClasses.count = 0;
  for (int i = 0; i < n; ++i) {
    if (!kzd::Number(s, v)) return false;
    g.keyClasses.Append(&v, 1);
  }
  if (!kzd::Byte(s, flag)) return false;
  if (flag) {
    OTGLYPHDATA* ot = g.GetOTData();
    if (!ReadOTData(*ot, s)) return false;
    ot->ReadLayerPositions(s, layers);
    ot->ReadAnchorExtras(s);
    // The two reads before this report nothing themselves, so one check afterwards catches a
    // stream that ran out in either.
    if (!s.IsWithinLimit()) return false;
  }
  if (!kzd::Number(s, v)) return false;
  g.mark = uint16_t(v);
  if (!ReadBlob(s, text)) return false;
  g.SetCustomData(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()));
  int32_t x, y;
  if (!kzd::Number(s, x) || !kzd::Number(s, y)) return false;
  g.rpoint[0] = int16_t(x);
  g.rpoint[1] = int16_t(y);
  if (!kzd::Number(s, v)) return false;
  g.maskShown = uint32_t(v);
  for (int l = 0; l < layers; ++l) {
    if (!kzd::Number(s, v)) return false;
    g.vsb[l] = int16_t(v);
  }
  if (!kzd::Number(s, v)) return false;
  g.currentNode = v;
  if (!kzd::Number(s, v)) return false;
  g.handle = uint16_t(v);
  if (!kzd::Byte(s, flag)) return false;
  if (flag && !ReadGuideNames(*g.GetGuides(), s)) return false;
  if (!kzd::Count(s, n, 1)) return false;
  for (int i = 0; i < n; ++i) {
    POINTNOTE note;
    note.Reset();
    // A note that fails to read is freed here. One that succeeds is not, because the list entry
    // appended below goes on using its contents.
    if (!ReadPointNote(note, s, layers)) {
      note.Free();
      return false;
    }
    g.pointNotes.Append(&note, 1);
  }
  return true;
}

}  // namespace

// Returns a new glyph the caller owns, or null. Restoring also writes the font-wide values
// straight into the lent font, but only once the glyph part was read successfully.
GLYPH* RestoreGlyphSnapshot(UNDOFONTDATA* font, const uint8_t* data, int32_t length, uint32_t* flags) {
  if (flags) *flags = 0;
  if (!data || length <= 0) return nullptr;
  PACKSTREAM s;
  s.Attach(const_cast<uint8_t*>(data), length);
  GLYPH* g = new GLYPH(1);
  bool ok = ReadSnapshotGlyph(*g, s) && ReadFontUndoData(font, s, flags);
  // The bytes belong to the caller, so the stream lets go of them before it is destroyed.
  s.Detach();
  if (!ok) {
    delete g;
    return nullptr;
  }
  return g;
}

// --- the history ---------------------------------------------------------------------

void UNDOHISTORY::Clear() {
  // Redo data is freed along with the undo data; it is null except for members of an undone group.
  for (int r = 0; r < count; ++r) {
    delete[] records[r].data;
    delete[] records[r].redoData;
  }
  count = 0;
  // Glyphs already changed in the open group have lost their earlier state, so the group can no
  // longer be restored whole.
  if (groupDepth_ > 0) groupBroken_ = true;
}

void UNDOHISTORY::RemoveRecord(int r) {
  if (r < 0 || r >= count) return;
  // A group without one of its glyphs can no longer be restored whole.
  if (records[r].group > 0) BreakGroup(records[r].group);
  delete[] records[r].data;
  delete[] records[r].redoData;
  // Records move by plain copy, pointers included. The slot past the new count still holds copies
  // of pointers now owned by its neighbour, so nothing beyond count may be freed. Any record index
  // held by a caller above r is off by one afterwards.
  for (int k = r; k + 1 < count; ++k) records[k] = records[k + 1];
  --count;
}

int UNDOHISTORY::Newest(int index, bool markedOnly) const {
  for (int r = count - 1; r >= 0; --r)
    if (InHistory(r, index) && (!markedOnly || records[r].kind == kUndoMarked)) return r;
  return -1;
}

// Position 0 is the glyph's newest record, 1 the one before it, and so on; -1 when the glyph has
// fewer. With records for glyphs 5, 8, 5, 5 at indices 0 to 3, position 2 of glyph 5 is index 0.
int UNDOHISTORY::AtPosition(int index, int pos, bool markedOnly) const {
  if (pos < 0) return -1;
  for (int r = count - 1; r >= 0; --r) {
    if (!InHistory(r, index) || (markedOnly && records[r].kind != kUndoMarked)) continue;
    if (pos-- == 0) return r;
  }
  return -1;
}

// The inverse of AtPosition: counts the glyph's records that are newer than the given one.
int UNDOHISTORY::PositionOf(int index, int record, bool markedOnly) const {
  int pos = 0;
  for (int r = count - 1; r > record; --r)
    if (InHistory(r, index) && (!markedOnly || records[r].kind == kUndoMarked)) ++pos;
  return pos;
}

void UNDOHISTORY::AddStep(UNDOFONTDATA* font, const GLYPH* glyph, int index, uint16_t kind) {
  Append(font, glyph, index, kind, RecordingGroup());
}

void UNDOHISTORY::Append(UNDOFONTDATA* font, const GLYPH* glyph, int index, uint16_t kind, int32_t group) {
  if (!glyph) return;
  int32_t length = 0;
  // The snapshot is made before room is cleared, so a failure costs no old step.
  uint8_t* data = MakeGlyphSnapshot(font, &length, glyph);
  if (!data) return;
  if (count >= kMaxSteps) RemoveRecord(0);  // the oldest step of any glyph goes first
  // A group that lost its oldest record to make room is plain records now.
  if (group > 0 && group != RecordingGroup()) group = 0;
  records[count++] = RECORD{index, kind, data, length, -1, group, nullptr, 0, false};
}

void UNDOHISTORY::RecordStep(UNDOFONTDATA* font, GLYPH* glyph, int index, uint16_t kind) {
  if (index < 0) return;
  const int32_t group = RecordingGroup();
  if (group > 0) {
    // A group keeps each glyph as it was before the group's first change.
    if (GroupHolds(group, index)) {
      if (kind != kUndoNoModify && glyph) glyph->SetModified(1);
      return;
    }
    // The first record of a new group discards the groups that could still be redone. A group that
    // is opened and closed without recording leaves them alone.
    bool started = false;
    for (int r = 0; r < count && !started; ++r) started = records[r].group == group;
    if (!started) DropUndoneGroups();
  }
  int newest = Newest(index, false);
  if (newest < 0 || records[newest].undone < 0) {
    AddStep(font, glyph, index, kind);
  } else {
    // Steps were undone: the current glyph equals the record reached; the
    // steps after it are dropped instead of recording a new one.
    bool marked = kind == kUndoMarked;
    // Take records A, B, C with undone 1: the glyph now equals B, so C is dropped, B becomes the
    // newest and its undone goes back to -1. B then already serves as the state before the new
    // change.
    int reached = AtPosition(index, records[newest].undone, marked);
    if (reached >= 0) {
      DropGlyphRecords(index, reached + 1);
      int now = Newest(index, false);
      if (now >= 0) records[now].undone = -1;
    }
    if (!marked) RemoveMarkers(index, -1);
    // The group needs a record of its own for the glyph.
    if (group > 0) AddStep(font, glyph, index, kind);
  }
  // The glyph is marked after its snapshot was taken, so the stored state keeps the modified value
  // it had before.
  if (kind != kUndoNoModify && glyph) glyph->SetModified(1);
}

// --- groups --------------------------------------------------------------------------

void UNDOHISTORY::OpenGroup() {
  // Nested calls join the outermost group. Numbers only grow, which lets the searches below take a
  // higher number for a later group.
  if (groupDepth_++ > 0) return;
  openGroup_ = ++lastGroup_;
  groupBroken_ = false;
}

void UNDOHISTORY::CloseGroup() {
  // The group ends with the outermost close; a close without an open does nothing.
  if (groupDepth_ > 0 && --groupDepth_ == 0) openGroup_ = 0;
}

bool UNDOHISTORY::GroupHolds(int32_t group, int index) const {
  for (int r = 0; r < count; ++r)
    if (records[r].group == group && records[r].glyph == index) return true;
  return false;
}

// A group can be restored only if no newer record stands in the way for any of its glyphs, except
// those of later groups that are undone. If groups 3 and 4 both hold glyph 7, group 3 can be
// undone only after group 4 was. A group without records gives false.
bool UNDOHISTORY::GroupRestorable(int32_t group) const {
  bool any = false;
  for (int r = 0; r < count; ++r) {
    if (records[r].group != group) continue;
    any = true;
    for (int k = r + 1; k < count; ++k)
      if (InHistory(k, records[r].glyph) && !(records[k].group > group && records[k].groupUndone)) return false;
  }
  return any;
}

// Picks the highest group not undone and does not fall back to an older one when that is blocked.
// With groups 5, 6 and 7 of which 6 and 7 are undone, this gives 5 and GroupToRedo gives 6.
int32_t UNDOHISTORY::GroupToUndo() const {
  int32_t newest = 0;
  for (int r = 0; r < count; ++r)
    if (records[r].group > newest && !records[r].groupUndone) newest = records[r].group;
  return newest > 0 && GroupRestorable(newest) ? newest : 0;
}

int32_t UNDOHISTORY::GroupToRedo() const {
  int32_t last = 0;
  for (int r = 0; r < count; ++r)
    if (records[r].group > 0 && records[r].groupUndone && (last == 0 || records[r].group < last))
      last = records[r].group;
  return last > 0 && GroupRestorable(last) ? last : 0;
}

// Turns the group's records into plain single steps: their undo data stays, their redo data goes.
// If the group is still open, it is also marked broken.
void UNDOHISTORY::BreakGroup(int32_t group) {
  if (group == openGroup_ && groupDepth_ > 0) groupBroken_ = true;
  for (int r = 0; r < count; ++r) {
    if (records[r].group != group) continue;
    records[r].group = 0;
    records[r].groupUndone = false;
    delete[] records[r].redoData;
    records[r].redoData = nullptr;
    records[r].redoLength = 0;
  }
}

void UNDOHISTORY::RemoveGroup(int32_t group) {
  for (int r = count - 1; r >= 0; --r)
    if (records[r].group == group) {
      // Cleared first, because RemoveRecord would otherwise break the group and set its other
      // records to 0, and this loop would no longer find them.
      records[r].group = 0;
      RemoveRecord(r);
    }
}

void UNDOHISTORY::DropUndoneGroups() {
  // Starts over after each group, since removing records shifts the indices.
  for (;;) {
    int32_t undone = 0;
    for (int r = 0; r < count && !undone; ++r)
      if (records[r].group > 0 && records[r].groupUndone) undone = records[r].group;
    if (!undone) return;
    RemoveGroup(undone);
  }
}

// Returns the number of glyphs restored, or 0 when no group is available or a snapshot fails. The
// glyphs passed to place become the callback's to own. The callback must not add or remove
// records, because the member indices are still in use.
int UNDOHISTORY::RestoreGroup(UNDOFONTDATA* font, bool redo, const std::function<const GLYPH*(int)>& current,
                              const std::function<void(int, GLYPH*, uint16_t)>& place, uint32_t* flags) {
  if (flags) *flags = 0;
  const int32_t group = redo ? GroupToRedo() : GroupToUndo();
  if (group <= 0) return 0;
  std::vector<int> members;
  for (int r = 0; r < count; ++r)
    if (records[r].group == group) members.push_back(r);
  // The order carries the font values through. Say the font was F0 at the first record, F1 at the
  // second and is F2 now. Undo goes from newest to oldest: it keeps F2 and restores F1, then keeps
  // F1 and restores F0. Redo goes from oldest to newest and so passes F1 and ends at F2.
  if (!redo) std::reverse(members.begin(), members.end());
  // What an undo restores, and what its redo will: read before any glyph
  // changes, so that a damaged snapshot changes nothing.
  std::vector<GLYPH*> restored;
  std::vector<std::pair<uint8_t*, int32_t>> kept;
  bool ok = true;
  for (int r : members) {
    if (!redo) {
      int32_t length = 0;
      const GLYPH* now = current ? current(records[r].glyph) : nullptr;
      uint8_t* data = now ? MakeGlyphSnapshot(font, &length, now) : nullptr;
      kept.emplace_back(data, length);
      ok = ok && data;
    }
    uint32_t restoredFlags = 0;
    GLYPH* g = redo ? RestoreGlyphSnapshot(font, records[r].redoData, records[r].redoLength, &restoredFlags)
                    : RestoreGlyphSnapshot(font, records[r].data, records[r].length, &restoredFlags);
    if (flags) *flags |= restoredFlags;
    restored.push_back(g);
    ok = ok && g;
  }
  if (!ok) {
    for (GLYPH* g : restored) delete g;
    for (auto& k : kept) delete[] k.first;
    return 0;
  }
  for (size_t i = 0; i < members.size(); ++i) {
    RECORD& rec = records[members[i]];
    if (redo) {
      // Redo data exists just while the group is undone: an undo fills it and a redo frees it, so
      // the next undo can store new data without a leak.
      delete[] rec.redoData;
      rec.redoData = nullptr;
      rec.redoLength = 0;
    } else {
      rec.redoData = kept[i].first;
      rec.redoLength = kept[i].second;
    }
    rec.groupUndone = !redo;
    place(rec.glyph, restored[i], rec.kind);
  }
  return int(members.size());
}

// The marked record to restore for the most recent marked step: per glyph
// (newest first) its newest marked record, or the one u + 1 back when u
// steps were undone. -1 when none, or when the glyph has a record of another
// kind after it.
int UNDOHISTORY::UndoSearch(int* glyph, int* pos) const {
  for (int r = count - 1; r >= 0; --r) {
    if (records[r].kind != kUndoMarked) continue;
    int g = records[r].glyph;
    if (Newest(g, true) != r) continue;  // each glyph once
    int u = records[r].undone;
    int p = u < 0 ? 0 : u + 1;
    int candidate = AtPosition(g, p, true);
    if (candidate < 0) continue;
    for (int k = candidate + 1; k < count; ++k)
      if (InHistory(k, g) && records[k].kind != kUndoMarked) return -1;
    *glyph = g;
    *pos = p;
    return candidate;
  }
  return -1;
}

int UNDOHISTORY::RedoSearch() const {
  for (int r = count - 1; r >= 0; --r) {
    if (records[r].kind != kUndoMarked) continue;
    if (Newest(records[r].glyph, true) != r) continue;
    if (records[r].undone > 0) return r;
  }
  return -1;
}

// The first undo of a glyph appends its current state so that redo can return to it. With records
// A, B and current state C, C is appended and B restored with undone 1; a second undo restores A
// with undone 2. The caller owns the returned glyph.
GLYPH* UNDOHISTORY::Undo(UNDOFONTDATA* font, const GLYPH* glyph, int* index, uint32_t* flags, uint16_t* kind) {
  if (flags) *flags = 0;
  if (count == 0 || !index) return nullptr;
  int g = *index;
  int target, newest, pos;
  bool marked = g == kUndoLastMarked;
  if (marked) {
    target = UndoSearch(&g, &pos);
    if (target < 0) return nullptr;
    *index = g;
    newest = Newest(g, true);
  } else {
    newest = Newest(g, false);
    int u;
    if (newest < 0 || records[newest].undone < 0) {
      // Group 0 keeps this extra record out of any open group, as it holds the state after a
      // change and not before one.
      Append(font, glyph, g, newest < 0 ? uint16_t(kUndoPlain) : records[newest].kind, 0);
      u = 0;
    } else {
      u = records[newest].undone;
    }
    // Looked up again because the append added a newer record and, in a full history, shifted all
    // the indices.
    newest = Newest(g, false);
    pos = u + 1;
    target = AtPosition(g, pos, false);
    if (target < 0) return nullptr;
  }
  GLYPH* restored = RestoreGlyphSnapshot(font, records[target].data, records[target].length, flags);
  if (!restored) return nullptr;
  if (kind) *kind = records[target].kind;
  // Set only after the snapshot was read, so a failed undo leaves the position where it was.
  if (newest >= 0) records[newest].undone = int16_t(pos);
  return restored;
}

// Moves one record towards the newest: from undone 2 it restores position 1 and stores 1. At 0 the
// newest record has been reached and nothing is left to redo.
GLYPH* UNDOHISTORY::Redo(UNDOFONTDATA* font, int* index, uint32_t* flags, uint16_t* kind) {
  if (flags) *flags = 0;
  if (count == 0 || !index) return nullptr;
  bool marked = *index == kUndoLastMarked;
  int newest = marked ? RedoSearch() : Newest(*index, false);
  if (newest < 0 || records[newest].undone < 1) return nullptr;
  int g = marked ? records[newest].glyph : *index;
  int u = records[newest].undone;
  int target = AtPosition(g, u - 1, marked);
  if (target < 0) return nullptr;
  GLYPH* restored = RestoreGlyphSnapshot(font, records[target].data, records[target].length, flags);
  if (!restored) return nullptr;
  if (marked) *index = g;
  if (kind) *kind = records[target].kind;
  records[newest].undone = int16_t(u - 1);
  return restored;
}

int UNDOHISTORY::CanUndo(int index) const {
  if (index == kUndoLastMarked) {
    int g, pos;
    return UndoSearch(&g, &pos) >= 0 ? 1 : 0;
  }
  int newest = Newest(index, false);
  if (newest < 0) return 0;
  // With undone at -1 this asks for position 0, the newest record itself, because Undo has not yet
  // appended the current state that would push it to position 1.
  return AtPosition(index, records[newest].undone + 1, false) >= 0 ? 1 : 0;
}

int UNDOHISTORY::CanRedo(int index) const {
  if (index == kUndoLastMarked) return RedoSearch() >= 0 ? 1 : 0;
  int newest = Newest(index, false);
  return newest >= 0 && records[newest].undone > 0 ? 1 : 0;
}

void UNDOHISTORY::DropGlyphRecords(int index, int first) {
  // Goes downwards, as each removal shifts the records above it.
  for (int r = count - 1; r >= std::max(first, 0); --r)
    if (InHistory(r, index)) RemoveRecord(r);
}

// Removes the glyph's marked records up to index last, or all of them when last is negative or
// past the end. The result is 1 if any went, not their number.
int UNDOHISTORY::RemoveMarkers(int index, int last) {
  int end = last < 0 || last >= count ? count - 1 : last;
  int removed = 0;
  for (int r = end; r >= 0; --r)
    if (InHistory(r, index) && records[r].kind == kUndoMarked) {
      RemoveRecord(r);
      ++removed;
    }
  return removed > 0 ? 1 : 0;
}

void UNDOHISTORY::RemoveGlyphRange(int first, int last) {
  if (first > last) return;
  for (int r = count - 1; r >= 0; --r) {
    int g = records[r].glyph;
    if (g >= first && g <= last) RemoveRecord(r);
  }
  // Glyphs after the removed range move down by its size: removing 3 to 5 turns glyph 8 into 5.
  for (int r = 0; r < count; ++r)
    if (records[r].glyph > last) records[r].glyph -= last - first + 1;
}

// A negative table entry deletes the glyph's records, while numbers outside the table stay as they
// are. Going downwards means that a removal shifts only records already mapped, so none is mapped
// twice or missed.
void UNDOHISTORY::RemapGlyphs(const int* table, int n) {
  if (!table) return;
  for (int r = count - 1; r >= 0; --r) {
    int g = records[r].glyph;
    if (g < 0 || g >= n) continue;
    if (table[g] < 0)
      RemoveRecord(r);
    else
      records[r].glyph = table[g];
  }
}

// Unlike RemapGlyphs, a negative entry here leaves the record under its old number, and no record
// is removed.
void UNDOHISTORY::MapGlyphs(const int* table, int n) {
  if (!table) return;
  for (int r = 0; r < count; ++r) {
    int g = records[r].glyph;
    if (g >= 0 && g < n && table[g] >= 0) records[r].glyph = table[g];
  }
}

// Both directions are handled in one pass with an else, so a record just changed from a to b is
// not changed back.
void UNDOHISTORY::SwapGlyphs(int a, int b) {
  for (int r = 0; r < count; ++r) {
    if (records[r].glyph == a)
      records[r].glyph = b;
    else if (records[r].glyph == b)
      records[r].glyph = a;
  }
}
