// OPENFONTLIST: the one owner of every open font. Windows, dialogs and
// scripts name a font by its index here and fetch it with GetFont each time:
// at most a fixed number of fonts stay in memory, and when another one must
// be loaded the least recently loaded font is written to a temporary native
// document (in the program's private 0700 temporary folder) and deleted,
// then read back on its next fetch. A font whose temporary document cannot
// be written stays in memory; one that cannot be read back is reported
// (GetFont gives null, lastError says why) and its document kept.
//
// The same object runs the open and generate procedures (open_procedure.cpp,
// generate_procedure.cpp) and their questions (questions.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/fontlist/file_kinds.h"
#include "framework/settings/options_fwd.h"

class FONT;
class GENERATIONCOPY;

// What the list reports to the program while it opens, generates and
// chooses the current font; the window layer's notifier turns each report
// into its message to the main frame. Each report carries a value and a
// pointer-sized datum as noted (unnamed: 0).
enum class FontListEvent : int32_t {
  kCurrentFontChanged,  // value: the index of the font a batch operation now works on
  kCompilerOutput,      // datum: a line of the feature compiler's output (const char*)
  kKernFeatureRebuilt,  // the OpenType panels take the font again
  kOpenFontInfo,        // the user asked for Font Info instead of generating
  kCellViewQuestion,    // value: font index; answers its font window's cell view, -1 without one
  kRunProject,          // datum: the path of a project file, which the program runs
};

struct FONTSLOT {
  uint32_t savedAt = 0;
  uint16_t flags = 0;  // bit 0: the font is in memory
  std::string tempPath;
  std::string autosavePath;
  std::string autosaveName;
  std::string displayName;
  FONT* font = nullptr;
  int32_t owner = 0;
  // What the temporary document does not keep: the font's file path and
  // modified flag while it is swapped out.
  std::string fontPath;
  int32_t fontModified = 0;

  FONTSLOT(FONT* font, const char* path, int owner);
  ~FONTSLOT();
  FONTSLOT(const FONTSLOT&) = delete;
  FONTSLOT& operator=(const FONTSLOT&) = delete;

  // Writes the font to the temporary document and deletes it; 0 (font kept)
  // when the document could not be written.
  int SwapOut();
  // Reads the font back; 0 (no font, document kept) when that fails.
  int Reload();
  void MakeAutosavePath(const char* path);
  // Deletes the slot's autosave and temporary documents.
  void RemoveFiles();
  void Release();
  void UpdateDisplayName();
};

class OPENFONTLIST {
 public:
  static constexpr int kMaxLoaded = 2048;
  // The program's notifier of the list's reports (value, datum: see
  // FontListEvent); its answer is the report's.
  using Notifier = intptr_t (*)(FontListEvent event, intptr_t value, intptr_t datum);

  int32_t current = -1;
  int32_t interactive = 1;
  // Set by a one-shot conversion, whose open font is written once and then
  // left to the process's end: TrueType and OpenType generation put that
  // font itself in order for the file instead of a copy of it.
  bool generateInPlace = false;
  int32_t announced = -1;
  std::vector<std::unique_ptr<FONTSLOT>> slots;
  std::vector<int32_t> loadedOrder;  // most recently loaded first
  int32_t loadLimit = kMaxLoaded;
  // The code of the last failure of a swap-out or read-back (0 when none).
  int32_t lastError = 0;
  // What the reader or writer said about the last failure of the open or
  // generate procedure, shown after the text of its code (empty when it
  // said nothing more than the code).
  std::string failureDetail;
  // What the last open left out of the font (damaged tables it went on
  // without), one line each.
  std::vector<std::string> openNotes;
  // What the last generation left out of the font (its file holds less
  // than the font), one line each; also shown as notes of the output.
  std::vector<std::string> generateNotes;
  Notifier notifier = nullptr;
  // The glyph event callback every font of the list gets while it is in
  // memory (the main frame's, which tells the windows of glyph changes);
  // a font with a callback of its own keeps that one. Set it through
  // SetGlyphListener, which gives it to the fonts loaded already.
  using GlyphListener = void (*)(int code, FONT* font, intptr_t data);
  GlyphListener glyphListener = nullptr;
  void SetGlyphListener(GlyphListener listener);
  // The preferences the open and generate procedures follow (what readers
  // keep, how fonts are written and signed), set by the program; null: the
  // built-in defaults. A question the user answers for good changes them.
  // Not owned.
  OPTIONS* preferences = nullptr;
  const OPTIONS& Preferences() const;

  OPENFONTLIST() = default;
  ~OPENFONTLIST();
  OPENFONTLIST(const OPENFONTLIST&) = delete;
  OPENFONTLIST& operator=(const OPENFONTLIST&) = delete;

  int Count() const { return int(slots.size()); }
  FONT* GetFont(int index);
  FONT* GetCurrentFont() { return GetFont(current); }
  void AddFont(FONT* font, const char* path);
  void RemoveFont(int index);
  int IndexOf(const FONT* font);
  void SetCurrent(int index);
  void MarkSaved(int index);
  // Whether slot i holds its font now (no read-back needed).
  bool IsLoaded(int index) const;

  // File kinds (the numbers of FileKind, -1 for none): by extension, else
  // by the file's content.
  static int KindFromExtension(const char* path);
  static int KindFromFileType(const char* path);

  // The open procedure (codes in file_results.h).
  int OpenFont(const char* path, int* index, int16_t face);
  FONT* ReadFontFile(const char* path, int* code, int16_t face, int addToList);
  // The font name of a file of any kind the open procedure reads, without
  // reading the font (UTF-8; 0 when no name was found).
  int ReadFontNameOfFile(const char* path, char* buffer, int size);
  // Saves every open font with a file name as a native document and writes
  // a project file that reopens them (1 when everything was written; 0
  // with failureDetail set, the old project file kept, otherwise).
  int SaveProjectFile(const char* path);
  // Installs a generated TrueType or OpenType file (kind 3 or 6) into the
  // user's font folder: 0 on success, -1 for another kind or when a font of
  // the same name is installed from another file (failureDetail says
  // which), else a failure with failureDetail set.
  int InstallFont(FONT* font, const char* path, int kind);
  // The screen rectangle (left, top, right, bottom) of a font's window, set
  // by the window layer; without it (or a window) a project reopens the
  // font without placing its window.
  bool (*fontWindowRect)(int index, int16_t rect[4]) = nullptr;

  // The generate procedure.
  int GenerateFontFile(FONT* font, const char* path, int mmFlag, int kind, int index);
  int GenerateFont(int index, const char* path, int mmFlag, int kind);
  // The TrueType branch of the generate procedure: 0 when written,
  // kGenerateCancelled when stopped, kGenerateFailed (with failureDetail)
  // when the file could not be made; the old file then stays as it was.
  int GenerateTrueTypeFile(FONT* font, const char* path, int index);
  // The font as a TrueType file of its own for the suitcase export: the
  // TrueType branch's questions and tables, with its results (0 written,
  // kGenerateCancelled, kGenerateFailed with failureDetail).
  int ExportTrueTypeToFile(FONT* font, const char* path, int index);
  // Adds the note of `count` lookups left out (none for 0).
  void NoteLeftOutLookups(int count);
  // Adds the note of glyph names the written font could not carry, each
  // with the name written in its place (none for an empty list).
  void NoteReplacedGlyphNames(const std::vector<std::pair<std::string, std::string>>& replaced);
  // Notes that a font of several masters was written as one instance.
  void NoteInstanceWritten(const FONT* font);
  // Notes that the font's cmap maps its encoding's codes as a symbol font:
  // its glyph names give no Unicode value.
  void NoteSymbolCmap();
  // The signing step of generated TrueType and OpenType files: with the
  // DSIG_Use preference on, signs the file at `path` in place (through a
  // private temporary file beside it, renamed over it only when signed).
  // -1 when signing is off or the password was not given, else the result
  // of SignFont. The generation's own result does not change with it.
  int SignGeneratedFont(FONT* font, const char* path);
  // Signs the font file `input` into `output` with the preferences'
  // certificate, key, password and time-stamp setting; 0 when signed, -1
  // when signing is off or cancelled, else the signing result (shown).
  int SignFont(FONT* font, const char* input, const char* output);

  // Questions of the open and generate procedures; with the interactive
  // flag clear they take their defaults without asking.
  int CheckOpenContours(FONT* font, int index);
  int AskRebuildKernFeature(FONT* font, int index);
  // The kern feature of features about to be compiled from the generation
  // copy: the user's answer to AskRebuildKernFeature when there is a user
  // to ask; else, when the kerning changed since the feature was written,
  // one made from the kerning for this file alone.
  void SettleKernFeature(FONT* font, GENERATIONCOPY& copy, int index);

  // The feature compiler's memory callback: size 0 frees (null result), a
  // null block allocates, otherwise the block is reallocated.
  static void* CompilerAlloc(void* context, void* block, size_t size);
  // A line of the feature compiler's output, prefixed by its level, for the
  // main frame's output panel.
  static void CompilerMessage(void* context, int level, const char* text);

  intptr_t Notify(FontListEvent event, intptr_t value = 0, intptr_t datum = 0) const {
    return notifier ? notifier(event, value, datum) : 0;
  }

 private:
  // The IK and PNT branches of ReadFontFile.
  FONT* ReadOlderOutlineFont(const char* path, FileKind kind, int* code);
  void Touch(int index);
  int SwapOutLast();
  // Gives a font the glyph listener unless it has a callback.
  void Listen(FONT* font) const;
};

// Valid UTF-8 is copied as it is (at most size - 1 bytes); other text is
// read as Mac Roman and converted.
void ConvertToUTF8(const char* text, char* out, size_t size);

// The program's list (made on first use); ResetFontList releases it (tests).
OPENFONTLIST& TheFontList();
void ResetFontList();

// The notifier of a program without windows (the command line, scripts run
// from it): the compiler's errors go to standard error, no font window
// names a cell view, the other reports are dropped.
intptr_t ReportWithoutWindows(FontListEvent event, intptr_t value, intptr_t datum);
// The end of a command-line run, every file written: the slots' documents
// are deleted, but the fonts are left to the process's exit instead of being
// freed one allocation at a time (the list stays reachable from a global).
void LeaveFontListToExit();
