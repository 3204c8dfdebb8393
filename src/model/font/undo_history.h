// The undo history of a font's glyphs: one list of at most 256 steps shared
// by all glyphs, each a snapshot of a whole glyph and of the font-wide values
// glyph editing can touch. Each glyph is undone and redone along its own
// records; the history follows the font's glyph array when glyphs are
// deleted, reordered or swapped.
//
// Records made while a group is open (OpenGroup ... CloseGroup, nested ones
// belonging to the outermost) form one step over the glyphs they touched,
// one record per glyph: the metrics window's edits. Groups are undone and
// redone as a whole along one line, the newest first, whatever glyph the
// caller looks at; an undo keeps each glyph's state for the redo. A new
// group drops the groups undone before it. A group is refused while one of
// its glyphs has a newer record of something else (an edit in a glyph
// window), and it is broken up into plain records of its glyphs as soon as
// one of its records is lost (history full, glyphs deleted).
#pragma once

#include <cstdint>
#include <functional>

#include "base/pack_stream.h"

class GLYPH;
class GLYPHGUIDES;
class MMDESIGN;
struct FONTINFOBLOCK;
struct MASTERTABLE;
struct TTINFO;

// The font-wide values a snapshot keeps, as the font lends them: the design
// (its master count), the font's guides (created or deleted on restore), the
// information block (blue counts), the master records (blues and vertical
// metrics), the measurement value and the TrueType data the hinting tool
// changes with a glyph (the zone deltas).
struct UNDOFONTDATA {
  MMDESIGN* design = nullptr;
  GLYPHGUIDES** guides = nullptr;
  FONTINFOBLOCK* info = nullptr;
  MASTERTABLE* masters = nullptr;
  int32_t* measurement = nullptr;
  TTINFO* trueType = nullptr;
};

// Restore flags: what of the font a restored snapshot changed.
enum : uint32_t {
  kUndoRestoredGuides = 8,
  kUndoRestoredMeasurement = 16,
  kUndoRestoredTrueType = 32,
  kUndoRestoredMetrics = 128,
};

// Record kinds with a meaning of their own.
enum : uint16_t {
  kUndoMarked = 10001,    // a marked step (kerning); undone along the marked records
  kUndoNoModify = 10003,  // recording does not mark the glyph modified
  kUndoPlain = 0xFFFF,
};

// Glyph arguments with a meaning of their own.
constexpr int kUndoAnyGlyph = -3;    // a record in every glyph's history
constexpr int kUndoLastMarked = -2;  // the glyph of the most recent marked step

class UNDOHISTORY {
 public:
  static constexpr int kMaxSteps = 256;

  struct RECORD {
    int32_t glyph;
    uint16_t kind;
    uint8_t* data;
    int32_t length;
    int16_t undone;     // on the newest record of a glyph: steps undone, -1 none
    int32_t group;      // the group the record belongs to, 0 none
    uint8_t* redoData;  // an undone group's: the glyph as it was before the undo
    int32_t redoLength;
    bool groupUndone;
  };

  int32_t count = 0;
  RECORD records[kMaxSteps] = {};

  UNDOHISTORY() = default;
  ~UNDOHISTORY() { Clear(); }
  UNDOHISTORY(const UNDOHISTORY&) = delete;
  UNDOHISTORY& operator=(const UNDOHISTORY&) = delete;

  void Clear();
  // Before a change of glyph `index`.
  void RecordStep(UNDOFONTDATA* font, GLYPH* glyph, int index, uint16_t kind);
  void AddStep(UNDOFONTDATA* font, const GLYPH* glyph, int index, uint16_t kind);
  // A new glyph (owned by the caller) restored from the history, or null.
  // For kUndoLastMarked *index becomes the glyph that was restored. The
  // restored record's kind goes to *kind when given.
  GLYPH* Undo(UNDOFONTDATA* font, const GLYPH* glyph, int* index, uint32_t* flags, uint16_t* kind = nullptr);
  GLYPH* Redo(UNDOFONTDATA* font, int* index, uint32_t* flags, uint16_t* kind = nullptr);
  int CanUndo(int index) const;
  int CanRedo(int index) const;

  // Groups: see the file's opening paragraph.
  void OpenGroup();
  void CloseGroup();
  // The group an undo (a redo) would restore, 0 for none.
  int32_t GroupToUndo() const;
  int32_t GroupToRedo() const;
  // Undoes (redo: redoes) that group. `current` answers the glyph now at an
  // index (kept for the redo); `place` takes each glyph restored with its
  // index and record kind, the newest record first for an undo and the
  // oldest first for a redo (the caller puts the glyph in place and owns
  // it). Nothing is placed when a snapshot cannot be read. The number of
  // glyphs placed; the restore flags of all go to *flags.
  int RestoreGroup(UNDOFONTDATA* font, bool redo, const std::function<const GLYPH*(int)>& current,
                   const std::function<void(int, GLYPH*, uint16_t)>& place, uint32_t* flags);

  void DropGlyphRecords(int index, int first);
  int RemoveMarkers(int index, int last);
  void RemoveGlyphRange(int first, int last);
  void RemapGlyphs(const int* table, int n);
  void MapGlyphs(const int* table, int n);
  void SwapGlyphs(int a, int b);

 private:
  bool InHistory(int r, int index) const { return records[r].glyph == index || records[r].glyph == kUndoAnyGlyph; }
  int Newest(int index, bool markedOnly) const;
  // The record at position pos counted back from the newest (0 = newest).
  int AtPosition(int index, int pos, bool markedOnly) const;
  int PositionOf(int index, int record, bool markedOnly) const;
  int UndoSearch(int* glyph, int* pos) const;
  int RedoSearch() const;
  void RemoveRecord(int r);
  void Append(UNDOFONTDATA* font, const GLYPH* glyph, int index, uint16_t kind, int32_t group);
  // The group of new records, 0 outside a group or when the open group broke.
  int32_t RecordingGroup() const { return groupDepth_ > 0 && !groupBroken_ ? openGroup_ : 0; }
  bool GroupHolds(int32_t group, int index) const;
  // Whether every record of the group's glyphs after the group's is of a
  // later group (undone), so that the group can be restored.
  bool GroupRestorable(int32_t group) const;
  void BreakGroup(int32_t group);
  void RemoveGroup(int32_t group);
  void DropUndoneGroups();
  int32_t lastGroup_ = 0, openGroup_ = 0;
  int groupDepth_ = 0;
  bool groupBroken_ = false;
};

// A snapshot of the glyph (and of the font part when a font is given).
uint8_t* MakeGlyphSnapshot(UNDOFONTDATA* font, int32_t* length, const GLYPH* glyph);
// The glyph of a snapshot; the font values are written into the font when
// its master count matches. Null without data or for a damaged snapshot.
GLYPH* RestoreGlyphSnapshot(UNDOFONTDATA* font, const uint8_t* data, int32_t length, uint32_t* flags);
void WriteFontUndoData(const UNDOFONTDATA* font, PACKSTREAM& s);
bool ReadFontUndoData(UNDOFONTDATA* font, PACKSTREAM& s, uint32_t* flags);
