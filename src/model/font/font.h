// FONT: the font as the editor holds it in memory. It owns every glyph (an
// index into `glyphs` is how the whole program names a glyph), the font-wide
// records, the cell map through which windows show glyphs in cells, the
// Unicode and name lookups, the classes and the undo history, and keeps every
// glyph reference (components, kerning pairs, classes, glyph list, undo, cell
// map) on the same glyphs when glyphs are deleted, reordered or moved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/exarray.h"
#include "base/weight_vector.h"
#include "framework/settings/options_fwd.h"
#include "model/font/export_options.h"
#include "model/font/font_info_block.h"
#include "model/font/mm_design.h"
#include "model/font/mm_instance.h"
#include "model/font/tt_info.h"
#include "model/font/type1_kept.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"

class ENCODING;
class CONTOUR;
class FONTINFO;

// Base of the font's OpenType layout data (owned through this base). The
// layout model lies above the font, so the font reaches it only through
// these virtual operations.
class FONT_OTDATA {
 public:
  virtual ~FONT_OTDATA() = default;
  // New layout data holding a copy of this one's feature text and nothing
  // else (what an instance of the font carries); nullptr for none.
  virtual FONT_OTDATA* CopyFeatureCodeOnly() const { return nullptr; }
  // The font's units per em changed by `ratio`: every value in font units
  // (positions in the feature code, the values of the lookups read) follows.
  virtual void ScaleUnits(double ratio) { (void)ratio; }
};

// How well a metrics record fits a font (FONT::CompareMetrics).
struct METRICSCOMPARISON {
  int32_t characters;  // character records
  int32_t found;       // font glyphs found in the record
  double similarity;   // 1 - sum |d| / sum |w|, 0..1
  int32_t averageDifference;
  int32_t wider;
  int32_t narrower;
  int32_t equal;
  int32_t pairs;         // record pairs whose right glyph exists in the font
  int32_t missingPairs;  // of those, pairs the font lacks
};

// (glyph index, code) pair of a Unicode value above U+FFFF.
struct BIGUNICODE {
  int32_t glyph;
  uint32_t code;
};

// Per-class kerning flags (kerning classes, names starting with "_").
struct CLASSFLAGS {
  int32_t value;  // 16-bit kerning-assistance value
  int32_t left;
  int32_t right;
  int32_t keyGlyph;  // -1 until a user fills it
  int32_t reserved;
};

// Per-class metrics flags (metrics classes, names starting with ".").
struct CLASSMETRICSFLAGS {
  int32_t left;
  int32_t right;
  int32_t width;
  int32_t value1;
  int16_t value2;
  int16_t mode;  // 0, 1 or 2
  int32_t enabled;
  int32_t keyGlyph;
};

// One pair of the flat class-kerning expansion handed to metrics writers.
struct KERNPAIRRECORD {
  int32_t left;
  int32_t right;
  int32_t values[16];
  int32_t order;
};

class FONT {
 public:
  // Glyph event codes of the glyph event callback. geGlyphChanged ends a
  // glyph change (model/font/glyph_change_scope.h); its data points to a
  // GLYPHNOTICE.
  enum { geComponentChanged = 0, geGlyphRemoved = 1, geGlyphMoved = 2, geGlyphsRenumbered = 3, geGlyphChanged = 4 };
  // Cell kinds.
  enum { ckEncoding = 1, ckUnicodeRange = 2, ckCodePage = 3, ckGlyphIndex = 4 };

  using GlyphEventFunc = void (*)(int code, FONT* font, intptr_t data);
  using ChangedFunc = void (*)(FONT* font);
  // Called with the names a classes text uses but the font lacks; answers
  // 7 (keep only existing glyphs), 900 (generate the missing glyphs) or
  // anything else (keep the classes as read).
  using MissingGlyphsFunc = int (*)(FONT* font, const std::vector<std::string>& names);

  FONTINFOBLOCK info;
  TTINFO ttInfo;
  uint8_t infoExtra[56];
  int32_t auxWord;
  // The blue values page's font-wide option value (128 in a new font).
  int32_t bluesOptionValue;
  FONT_OTDATA* otData;
  EXARRAY<char*> classes;
  EXARRAY<TT_CUSTOM_TABLE*> storedTables;
  EXARRAY<int> glyphList;
  MASTERTABLE masters;  // force-bold threshold and the 16 master records
  MMDESIGN* design;
  EXARRAY<GLYPH*>* glyphs;
  ENCODING* encoding;
  ENCODING* customEncoding;
  EXPORTOPTIONS* exportOptions;
  uint16_t exportFlags;
  int32_t cellKind;
  uint16_t previewStamp;
  int* glyphToCell;
  int32_t glyphToCellBytes;
  mutable int32_t glyphToCellValid;
  mutable int* nameIndex;  // caches, rebuilt on demand
  mutable int32_t nameIndexCount;
  mutable bool nameIndexToCheck;  // names may have changed: checked at its next use
  int32_t useNameIndex;
  const int32_t* codeTable;  // 256 codes, not owned
  GLYPHGUIDES* guides;
  int32_t measurement;
  int32_t encodingId;
  int32_t cellCount;
  int32_t firstCode;
  int32_t lastCode;
  EXARRAY<MMINSTANCE> instances;
  char* defaultCharacter;
  // The designer's free note on the font (Font Info's note page); null
  // when none.
  char* note;
  CONTOUR* fontContour;
  EXARRAY<uint8_t> axisRecords;  // 20-byte records
  int32_t lastCell;
  int32_t cellMapBuilt;
  EXARRAY<int>* cellMap;
  UNDOHISTORY* undo;
  char* filePath;
  WEIGHTVECTOR savedWeights;
  int* indexMap;
  int32_t indexMapCount;
  char newNameFormat[16];
  uint8_t* classMetricsFlags;
  int32_t classMetricsFlagsBytes;
  uint8_t* classKerningFlags;
  int32_t classKerningFlagsBytes;
  GlyphEventFunc glyphEvent;
  ChangedFunc changed;
  uint16_t* unicodeToGlyph;
  EXARRAY<BIGUNICODE> bigUnicodes;
  uint8_t* auxBlock;
  int32_t auxBlockBytes;
  char* customData;
  char* customDict;
  char selectedClass[64];
  char selectedFeature[64];
  int32_t upmBeforeEdit;
  int32_t modified;
  // The kerning-changed flag: set by kerning edits, cleared when a kern
  // feature is made from the kerning.
  int32_t auxFlag;
  // KerningStamp() when the stored layout tables were read and when the
  // kern feature's text was read or made (0: not recorded).
  uint32_t layoutKerningStamp;
  uint32_t kernFeatureStamp;
  TYPE1KEPT type1Kept;
  // Names this font in packed glyph blocks (the copy source), so that a
  // paste can ask whether the source is still open. Random per font object
  // and never 0: the block carries no address of the program's memory.
  uint32_t transferToken;

  explicit FONT(int withEncoding = 0);
  FONT(const FONT&) = delete;
  FONT& operator=(const FONT&) = delete;
  virtual ~FONT();

  virtual void NotifyGlyphRemoved(int index);
  virtual void NotifyGlyphsRenumbered(const int* table);
  virtual void NotifyGlyphMoved(int from, int to);

  // ---- Font object ----
  int GlyphCount() const { return glyphs ? glyphs->count : 0; }
  GLYPH* GetGlyph(int index) const {
    return glyphs && index >= 0 && index < glyphs->count ? glyphs->data[index] : nullptr;
  }
  // The font-wide values an undo snapshot keeps, lent to the history.
  UNDOFONTDATA UndoData();
  int LayerCount() const;
  int UnitsPerEm() const;
  void SetModified(int value);
  int* BeginIndexMap();
  void EndIndexMap();
  // Marks glyph d of the running index map deleted: its entry -1 and every
  // later non-negative entry one lower.
  void IndexMapDelete(int d);
  void DeleteGlyphs(int first, int last);
  void ReorderGlyphs(const int* order);
  void SwapGlyphs(int a, int b);
  int MoveGlyph(int from, int to);
  void ClearGlyphModifiedFlags();
  void ClearAllUnicodes();
  int RefreshUnicodeFlags();
  void ClearGlyphPreviewCaches();
  void ResetTrueTypeData();

  // ---- Glyph lookup and cell map ----
  int FindGlyphByName(const char* name, int* index, int useIndex) const;
  GLYPH* GetGlyphByName(const char* name) const;
  // Whether every glyph has a name and no two glyphs share one, the name
  // index in use: then a glyph whose name is the one looked for is the one
  // FindGlyphByName finds. Builds the index as a lookup would.
  bool EveryGlyphNamedOnce() const;
  void BuildNameIndex() const;
  void InvalidateNameIndex() const;
  void CheckNameIndexWhenUsed() const;
  int UpdateNameIndexForRename(int g, const char* newName);
  int FindGlyphByUnicode(uint32_t code) const;
  int FindGlyphWithUnicode(uint32_t code, int* index) const;
  int GlyphIndexForCharCode(uint32_t c) const;
  // `keyText` is the Unicode text of the key press being handled (may be
  // empty or null) and `asciiKeyboard` whether the keyboard input source
  // is ASCII-capable; the framework supplies both.
  int GlyphIndexForKey(uint32_t c, const char32_t* keyText = nullptr, bool asciiKeyboard = true) const;
  int FindAlias(const char* name, char* out, int size) const;
  // The preferences' "ChartSorting" orders the extra cells of the Unicode
  // cell kinds.
  void RebuildCellMap(const OPTIONS& preferences = DefaultOptions());
  int MapCellsByEncoding();
  void MapCellsByUnicode(int first, int last, const int32_t* table, const OPTIONS& preferences = DefaultOptions());
  void MapCellsByIndex();
  int CellToGlyphIndex(int cell) const;
  int CellToGlyphIndexReverse(int g) const;
  void BuildGlyphToCell();
  GLYPH* GetGlyphAtCell(int cell) const;
  uint32_t GetCellCode(int cell) const;
  const char* GetCellName(int cell) const;
  int UnicodeToGlyphIndex(uint32_t code) const;
  void SetUnicodeGlyph(uint32_t code, int g);
  void ForgetGlyphInUnicodeTables(int d);
  bool IsUnicodeMapped() const { return cellKind == ckUnicodeRange || cellKind == ckCodePage; }
  int SetEncodingKind(int n);
  static void FillEncoding(int n, ENCODING* target, const ENCODING* own);
  int SetEncodingByName(const char* name);
  // Follows the preferences' "GlyphNameSortMode" (and "ChartSorting").
  static int CompareGlyphsForSort(FONT* font, int a, int b, const GLYPH* ga, const GLYPH* gb,
                                  const OPTIONS& preferences = DefaultOptions());
  static int CompareGlyphsByMode(int a, int b, FONT* font);
  // The sort-mode value the sort command sets before sorting.
  static int sortMode;
  // Process-wide state of the font code back to its start (for tests).
  static void ResetGlobals() { sortMode = 0; }

  // ---- Glyph text, renaming and generated names ----
  int ParseGlyphText(int* out, int maxCount, const char32_t* text, int* positions, int atGlyph, unsigned flags) const;
  int ParseGlyphText8(int* out, int maxCount, const char* text, int* positions, int atGlyph) const;
  void MakeUniqueName(const char* name, char* out) const;
  int RenameDuplicateNames();
  void FormatNewGlyphName(int number, char* out, bool hex) const;
  // Answers the next number to try, or -1 when no free name was found
  // within the bounded number of tries (out is then empty).
  int MakeNewGlyphName(int number, char* out, bool hex) const;
  int RenameGlyph(int g, const char* newName, int count, const uint32_t* codes, unsigned flags);
  void AssignUnicodeFromName(GLYPH* glyph) const;
  void GenerateUnicode(unsigned flags, const uint32_t* selection);
  void GenerateNames(unsigned flags, const uint32_t* selection);
  void NameGlyphFromUnicode(GLYPH* glyph, int number);
  int RenameByEncoding(const EXARRAY<char*>* names, int keep);
  int ApplyCodePageUnicodes(const uint32_t* codes, unsigned flags);

  // ---- Cell editing ----
  int AddGlyph(GLYPH* glyph, unsigned flags);
  int PlaceGlyph(int cell, GLYPH* glyph, unsigned flags);
  int PlaceGlyphByUnicode(int cell, GLYPH* glyph, unsigned flags);
  int PlaceGlyphByIndex(int cell, GLYPH* glyph, unsigned flags);
  int NewGlyph(const char* name, const int16_t* widths);
  int NewGlyphHalfEm(const char* name);
  int MoveCell(int from, int to, unsigned flags);
  int MoveCellByUnicode(int from, int to, unsigned flags);
  void DeleteCells(int first, int last, const uint32_t* selection);
  void DeleteGlyphAtCell(int cell, unsigned flags);
  void RemoveGlyphFromCellMap(int g);
  void RemoveCell(int cell);
  int DropCellCode(int cell);

  // ---- Composite glyphs ----
  GLYPH* GenerateGlyph(const char* recipe, const char* name, bool rightToLeft, unsigned flags, const char* anchorName);
  static int AttachByAnchor(const GLYPH* base, const GLYPH* mark, const char* anchorName, int32_t (*shifts)[2],
                            int layers);
  int CopyGlyphAs(GLYPH* target, const char* name, int index);

  // ---- Classes ----
  static void GetClassName(char* out, int size, const char* definition);
  int FindClass(const char* name) const;
  int FindClassByGlyphList(const char* list, bool kerningOnly, bool metricsOnly) const;
  static int GetClassKeyGlyphName(char* out, int size, const char* definition);
  static const char* FindGlyphNameInClass(const char* name, const char* definition, char* out, int size);
  int ParseClassGlyphList(EXARRAY<int>& out, const char* text) const;
  int ParseKerningClass(EXARRAY<int>& out, const char* definition) const;
  void ListClassesOfGlyph(EXARRAY<int>& keyed, int g, EXARRAY<int>* members, char c) const;
  void UpdateKeyGlyphClasses();
  uint8_t* ClassKerningRoles(const EXARRAY<CLASSFLAGS>* records) const;
  void GetClassFlags(EXARRAY<CLASSFLAGS>& out) const;
  void SetClassFlags(const EXARRAY<CLASSFLAGS>& records);
  void GetClassMetricsFlags(EXARRAY<CLASSMETRICSFLAGS>& out) const;
  void SetClassMetricsFlags(const EXARRAY<CLASSMETRICSFLAGS>& records);
  void ExpandClassKerning(EXARRAY<KERNPAIRRECORD>& pairs, unsigned flags, int maximum, const uint32_t* codes,
                          int codeCount, const char* const* names, int nameCount) const;
  int ReadClassesText(int size, const char* text, MissingGlyphsFunc callback);
  int WriteClassesText(std::string& stream) const;
  // Metrics classes too when the preferences' "OTAddMetricsClasses" is on.
  int WriteClassesFeatureText(std::string& stream, const OPTIONS& preferences = DefaultOptions()) const;
  void AddClass(const char* definition);
  void ClearClasses();

  // ---- Merging, units per em and font-wide metrics ----
  void MergeFonts(const FONT* source, unsigned flags);
  // Scales everything held in font units: the glyphs (with the caller's
  // GLYPH::Transform flags), the metrics, zones and guides, the TrueType
  // values and stored tables while they are kept in the same units (the
  // TrueType units per em follow), and the layout data. What cannot follow
  // is dropped and said in `notes`: instructions that take font units and
  // stored tables whose units cannot be scaled.
  void ChangeUnitsPerEm(int newUpm, int flags, std::vector<std::string>* notes = nullptr);
  void CalcBoundingBox(int master, bool useOs2, bool per1000, const OPTIONS& preferences = DefaultOptions());
  // The box of each glyph (GLYPH::GetBoundingBox of its real outline with
  // its components) in masters first to last: count x (last - first + 1)
  // boxes, glyph by glyph; a missing glyph's are empty. `leftIsLeastX`
  // (may be null) is given a mark per glyph where its box of master
  // `first` has the least x of what its outline draws for its left (see
  // GLYPH::GetBoundingBox).
  std::vector<__RECT<short>> MeasureGlyphBoxes(int first, int last, std::vector<char>* leftIsLeastX = nullptr) const;
  // Builds the node indexes (which a first const read would build) of the
  // glyphs used as components, before threads share them: a composite's
  // thread reads its components, and then only reads.
  void IndexComponentNodes() const;
  void CalcAverageWidth(int master);
  int GetAverageWidth(int layer, bool allCells) const;
  // The OS/2 average advance width of layer 0 in font units as an OS/2
  // table of `version` defines it: below 3 the weighted mean of the
  // lowercase letters and the space (of those the font has), from 3 the
  // mean of every advance that is not 0 (for a font without any of the
  // weighted characters too).
  int Os2AverageWidth(int version) const;
  // The xAvgCharWidth of an OS/2 table of `version`, in the TrueType units
  // per em: the user's value; the value read from a font file while the
  // advances still give the average they gave then; else computed.
  int32_t Os2AverageWidthToWrite(int version) const;

  // ---- Naming ----
  void GetWeightNameForWeights(char* buffer, const WEIGHTVECTOR* weights) const;
  const char* GetFullOrFontName() const;

  // ---- Font information and hinting values ----
  static int HasSameHintingValues(const FONT* a, const FONT* b);
  static int HasSameFontInfo(const FONT* a, const FONT* b);
  int FindStoredTable(const char* tag) const;
  int RemoveBinaryLayoutTables(bool testOnly);
  // Whether the font's own export options, else the preference, ask for
  // the Windows ascent and descent in Type 1 bounding boxes.
  bool UsesOs2Heights(const OPTIONS& preferences = DefaultOptions()) const;

  // ---- Multiple-master axes and instances ----
  int DefineAxis(const char* name);
  int DeleteAxis(int axis, double position);
  void RearrangeMasters(const int* order);
  void FitWidthAxis(WEIGHTVECTOR& weights, const GLYPH* glyph, const FONTINFO& record, int character) const;
  void GenerateInstance(FONT** result, const WEIGHTVECTOR& weights, bool withGlyphs, const char* styleSuffix) const;

  // ---- Assignment, class copying and font mask ----
  using AskMissingFunc = int (*)(const std::vector<std::string>& names);
  void Assign(const FONT* source, bool withGlyphs);
  void MergeClasses(const FONT* source, unsigned flags, AskMissingFunc askMissing);
  // cells: one entry per cell of the cell map, true when selected.
  void AssignMask(const FONT* source, const WEIGHTVECTOR* weights, unsigned flags, const std::vector<bool>* cells);

  // ---- Font-wide kerning ----
  int HasKerning() const;
  int CountKerningPairs(int layer) const;
  int CountKerningReferences(int glyph) const;
  void RemoveSmallKerning(int threshold, int layer);
  void KeepLargestKerning(int count, int layer);
  void ClearKerningLayer(int layer);
  void ClearAllKerning();
  void RemoveClassCoveredPairs(unsigned flags);
  // A fingerprint of the font's kerning: every pair with a value in any
  // layer (left and right glyph index and the values), whatever their
  // order, and the kerning classes with their flags. Never 0.
  uint32_t KerningStamp() const;
  // Whether the kerning differs from the kerning the stored binary layout
  // tables were read with (false when nothing was recorded).
  bool KerningChangedSinceLayoutRead() const;
  // Whether the kerning was changed since the kern feature's text was read
  // or made: the kerning-changed flag, or a kerning that differs from the
  // one recorded then.
  bool KerningChangedSinceKernFeature() const;

  // ---- Automatic vertical metrics, zones, stems and PANOSE ----
  GLYPH* FindGlyphByNameOrUnicode(const char* name, int unicode) const;
  // flags: 1 ascender, 2 descender, 4 x-height, 8 cap height.
  void MeasureVerticalMetrics(int master, unsigned flags);
  void AutoZones();
  void AutoPanose();

  // ---- Metrics import and export ----
  // flags: 1 every width, 2 smaller widths, 4 larger widths, 8 widths
  // within the tolerance, 16 replace kerning, 32 add kerning, 64 mark pairs
  // (32767), 256 missing names, style and vertical metrics, 512 the whole
  // names and identification block. Answers 0 when nothing was asked.
  int ApplyMetrics(const FONTINFO& record, unsigned flags, double tolerance, int master);
  void CompareMetrics(const FONTINFO& record, int master, METRICSCOMPARISON& stats) const;

  // ---- Glyph lookups ----
  // glyphs: a count followed by glyph indices, or null for all.
  int HasTrueTypeHinting(const int* glyphs) const;
  int FindGlyphForCode(int code, const EXARRAY<char*>* names) const;
  int PreviousGlyphIndex(int i) const;
  int NextGlyphIndex(int i) const;
  int GetGlyphCode(int index) const;
  // shifts: per layer, the outline's first point minus the glyph's (packed).
  int FindSameShapeGlyph(const CONTOUR* outline, int exclude, uint32_t* shifts) const;

 private:
  void AppendGlyph(GLYPH* glyph);
  // Parts of ChangeUnitsPerEm: the stored tables' units (tables that
  // cannot follow are removed), and the TrueType programs that take font
  // units (all of them removed then).
  void ScaleStoredTables(double ratio, std::vector<std::string>* notes);
  void DropInstructionsTakingFontUnits(std::vector<std::string>* notes);
  void RewriteLookupsThroughMap(const int* map, int count);
  void RemapCellEntriesThroughMap(const int* map, int count);
  int ReadPlainClassLines(const char* text);
  int ReadAssistanceText(const char* text, bool kerning);
  int ReadVeltraxClasses(const char* text, MissingGlyphsFunc callback);
  void SetRawClasses(const std::vector<std::string>& defs);
};

// The sorted name index compares names byte by byte; glyphs without a name
// (or missing) sort after every named one.
int CompareGlyphNames(const GLYPH* a, const GLYPH* b);
