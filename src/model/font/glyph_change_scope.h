// One change of one glyph of one font as the model sees it. When the change
// begins, the glyph's undo step goes into the history of the glyph's own
// font and the font is marked modified; when it ends, the glyph's cell
// picture is dropped and the font's glyph event callback hears
// FONT::geGlyphChanged with a GLYPHNOTICE. The program's main frame installs
// that callback on every font it holds and tells its windows; a font
// nobody listens to (a command-line run) just changes.
//
// GLYPHCHANGE is the scope of a change made in one go; its two halves,
// Begin and End, serve a change that spans several events (a tool's drag:
// begun at the first move, ended at the release). GLYPHCHANGES is one run
// over many glyphs of a font: a step per glyph, a notice per glyph for a
// small run and one notice for the whole font after a large one.
//
// GLYPHGROUP holds the changes of several glyphs together as one step of
// the font's history, undone and redone as a whole (RestoreGlyphGroup,
// model/font/glyph_undo.h): every glyph changed while it is held records
// once, before its first change. The metrics window makes each of its edits
// one group, so that its Undo takes back its edits in the order they were
// made, whatever glyph each changed.
//
// A scope opened while a scope of the same glyph of the same font is open
// is part of the outer change: it records nothing and tells nothing (a
// command that imports a file into its glyph through an importer that
// opens its own scope makes one step).
#pragma once

#include <cstdint>

class FONT;

// What FONT::geGlyphChanged carries: its data word points to one.
struct GLYPHNOTICE {
  int32_t glyph = -1;            // -1: many glyphs of the font, or its own data
  const void* source = nullptr;  // the view that made the change (a glyph window's canvas), or null
  bool inRun = false;            // one glyph of a small run over several
};

class GLYPHCHANGE {
 public:
  // Index -1 is a change of the font's own data (a template, a mark): the
  // font is marked modified and no step is recorded. `kind` is the record
  // kind of the undo history: 0 an edit, kUndoNoModify a selection change
  // (recorded without marking the glyph modified), the kinds the tools and
  // runs tag their steps with. `source` goes with the notice at the end.
  GLYPHCHANGE(FONT* font, int index, uint16_t kind = 0, const void* source = nullptr);
  // A change whose step was recorded already (Begin, at a tool's earlier
  // event): the scope records nothing, takes in the changes nested in it
  // and tells at its end.
  enum BEGUN { kBegun };
  GLYPHCHANGE(BEGUN, FONT* font, int index, const void* source = nullptr);
  ~GLYPHCHANGE();
  GLYPHCHANGE(const GLYPHCHANGE&) = delete;
  GLYPHCHANGE& operator=(const GLYPHCHANGE&) = delete;

  // The beginning and the end of a change apart.
  static void Begin(FONT* font, int index, uint16_t kind = 0);
  static void End(FONT* font, int index, const void* source = nullptr);

  // While a pause is held nothing is recorded and no font is marked: a
  // script-defined tool holds one from its press to its release, its
  // script keeping its own steps. The ends still tell the windows.
  class PAUSE {
   public:
    PAUSE();
    ~PAUSE();
    PAUSE(const PAUSE&) = delete;
    PAUSE& operator=(const PAUSE&) = delete;
  };
  static bool Paused();

 private:
  FONT* font_;
  int index_;
  const void* source_;
  bool nested_;
};

class UNDOHISTORY;

class GLYPHGROUP {
 public:
  explicit GLYPHGROUP(FONT* font);
  ~GLYPHGROUP();
  GLYPHGROUP(const GLYPHGROUP&) = delete;
  GLYPHGROUP& operator=(const GLYPHGROUP&) = delete;

 private:
  UNDOHISTORY* history_;
};

class GLYPHCHANGES {
 public:
  // Runs up to this size tell each glyph; larger ones tell the font once.
  static constexpr int kMostSingleNotices = 31;

  // A run over glyphs of `font`; `size` is what the run measures against
  // the notice limit (its glyphs, or its glyph applications).
  GLYPHCHANGES(FONT* font, int size);
  // Ends the run if Finish has not.
  ~GLYPHCHANGES();
  GLYPHCHANGES(const GLYPHCHANGES&) = delete;
  GLYPHCHANGES& operator=(const GLYPHCHANGES&) = delete;

  // Before glyph `index` changes: its step, the font marked modified.
  void Begin(int index, uint16_t kind = 0);
  // After: its cell picture dropped, and its notice in a small run.
  void End(int index);
  bool TellsEachGlyph() const { return size_ <= kMostSingleNotices; }
  // The end of the run: after a large one, its one notice (glyph -1).
  void Finish();

 private:
  FONT* font_;
  int size_;
  bool finished_ = false;
};
