// The TrueType import: the tables of one glyf-based font (or the naming and
// metric tables of a CFF-based one) turned into a FONT of the model, and the
// conversion of one TrueType glyph into a GLYPH with its components, its
// outline (kept quadratic or fitted with cubic curves) and its TrueType data.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/sfnt/glyf_table.h"
#include "formats/sfnt/ttf.h"
#include "formats/sfnt/ttf_file.h"
#include "model/glyph/seac_data.h"

class FONT;
class GLYPH;
class OPTIONS;

namespace vx {

// Flags of the TrueType import (the open procedure builds them from the
// preferences named in the comments).
enum : uint32_t {
  kTTIKeepHints = 0x0001,      // TTIKeepHints: programs, per-glyph TrueType data, hdmx widths
  kTTICubic = 0x0002,          // TTIConvert: fit cubic curves
  kTTIReverse = 0x0004,        // TTIConvert: reverse every contour
  kTTIConvert = 0x0006,        // both bits of TTIConvert
  kTTIScale1000 = 0x0008,      // TTIScale1000: 1000 units per em
  kTTIDecompose = 0x0010,      // TTIDecompose
  kTTIAutohint = 0x0020,       // TTIAutohint
  kTTIReadBitmaps = 0x0040,    // TTIReadBitmaps
  kTTIStoreTables = 0x0080,    // TTIStoreTables: keep the other tables as raw tables
  kTTIRemoveEmpty = 0x0100,    // remove glyphs without outline, width or components
  kTTIReadBinaryOT = 0x0200,   // TTIReadBinaryOT: keep GDEF, GPOS and GSUB as raw tables
  kTTINoOutlines = 0x0400,     // the second pass over a CFF font: names, metrics and cmap only
  kTTIStoreBinaryOT = 0x0800,  // TTIStoreBinaryOT (used by the sfnt import)
  kTTIRefuseLarge = 0x1000,    // refuse fonts of more than 1000 glyphs
  kTTIOuterCCW = 0x2000,       // the outermost contour runs counter-clockwise
  kTTIRecordNames = 0x8000,    // record glyph names with their Unicode values in the name table
};

// Results of ImportTrueTypeFont.
enum : int {
  kTTImportOk = 0,
  kTTImportUnreadable = 1,  // the source cannot be read, or it has no head table
  kTTImportTooLarge = 2,    // more than 1000 glyphs under kTTIRefuseLarge
  kTTImportCancelled = 3,   // the user cancelled; a font made here is deleted
};

// Progress of long operations: (2, range of two int32) once, then (1,
// position); a non-zero answer cancels.
using TTProgress = int32_t (*)(int32_t code, intptr_t value);

// Tables the stored-tables option never keeps: they are rebuilt on export,
// and a stale copy would undo the user's edits.
bool IsRebuiltTable(uint32_t tag);
// Tables whose content the model holds in its own records (outlines,
// metrics, names, codes, kerning, layout, hinting programs, bitmaps,
// variations). Any other table (MATH, BASE, PCLT, the Graphite tables...)
// has no place there: it is stored as read and written back as it is.
bool IsInterpretedTable(uint32_t tag);

// Interpreted tables that are stored as read all the same, to be written
// back: Apple's morx and feat (HarfBuzz shapes with morx before the GSUB
// made from it) and the older mort, written while the glyph order stays,
// and the cmap, whose subtables the export does not make are taken from it.
bool IsKeptAsRead(uint32_t tag);
// The embedded bitmap tables (EBDT, EBLC, EBSC) of a font whose glyphs
// are only those bitmaps: its glyphs have no outlines and no bitmaps of
// the model's own, and the tables are stored as read and written back.
bool IsEmbeddedBitmapTable(uint32_t tag);
bool KeepsStoredBitmapTables(const FONT& font);
// The TrueType programs (fpgm, prep, cvt): read as the hinting of glyf
// outlines, kept as read beside CFF outlines.
bool IsTrueTypeProgramTable(uint32_t tag);

class TT_IMPORTER {
 public:
  // Opens a path (a small file is read whole into memory).
  explicit TT_IMPORTER(const char* path);
  // Uses an open source that the caller keeps.
  explicit TT_IMPORTER(TTF_FILE* source);
  ~TT_IMPORTER();
  TT_IMPORTER(const TT_IMPORTER&) = delete;
  TT_IMPORTER& operator=(const TT_IMPORTER&) = delete;

  // The import; a null font is created here. Results above.
  int ImportTrueTypeFont(FONT*& font, TTProgress progress, uint32_t flags);
  // The font's display name without importing it: 1 found, 0 not.
  int ReadTrueTypeDisplayName(char* buffer, int size);
  // Adds the 1-bit embedded bitmaps of the source to an open font, by
  // Unicode value: 1 done, 0 without EBDT or cmap. A bitmap replaces the
  // glyph's record of its size; `replace` empties each glyph's list once,
  // before its first bitmap. `beforeGlyph` hears of each glyph before its
  // first change.
  int ImportTrueTypeBitmaps(FONT* font, int replace, const std::function<void(int)>& beforeGlyph = nullptr);

  // A table's bytes read before the import (see TTF::given): the import
  // keeps them instead of reading the table again.
  void GiveTableBytes(uint32_t tag, uint32_t offset, std::vector<uint8_t>&& bytes);

  // The loaded table directory (null before an import).
  TTF* Tables() const { return ttf_.get(); }

  TTF_FILE* file = nullptr;
  bool ownsFile = false;
  int32_t abortCode = 0;  // 1 unreadable source, 2 cancelled
  // Why the import found the source unreadable: which table, where and
  // what was wrong (empty when it did not say).
  std::string failure;
  // The post table named the glyphs (false for format 3 or no post table).
  bool glyphNamesRead = true;
  // The glyphs that neither the post table nor the cmap named, which the
  // reader named by their index: only these may take a name from the layout.
  std::vector<bool> namedByIndex;
  // The tags of the bitmap tables of a font that holds its glyphs only as
  // bitmaps (no glyf, loca or CFF): its glyphs were read without outlines
  // (empty when the font has outlines).
  std::string bitmapOnlyTables;
  uint32_t headerOffset = 0;
  double scale = 1.0;
  std::string path;
  // The preferences that choose the names read, the tables kept and the
  // autohinting settings (null: the built-in defaults).
  const OPTIONS* preferences = nullptr;

 private:
  const OPTIONS& Preferences() const;
  bool LoadDirectory(uint32_t flags);
  TTF::ReadBytes given_;
  void ImportNames(FONT* font);
  void ImportFontInfo(FONT* font, uint32_t flags);
  void ImportHintingTables(FONT* font);
  // The tables the output writes beside the outlines that a font file may
  // lack (hdmx, LTSH and VDMX in TrueType, VORG in OpenType): those the
  // file holds.
  void ImportDeviceTables(FONT* font, uint32_t flags);
  void ImportStoredTables(FONT* font, uint32_t flags);
  int ImportGlyphs(FONT* font, TTProgress progress, uint32_t flags);
  void ImportBitmaps(FONT* font);
  void ImportUnicodes(FONT* font, uint32_t flags);
  void ImportKernPairs(FONT* font);
  void ImportHmtxAdvances(FONT* font);
  void ImportHdmxWidths(FONT* font);
  int Autohint(FONT* font, TTProgress progress);
  void RemoveEmptyGlyphs(FONT* font);

  std::unique_ptr<TTF> ttf_;
  std::unique_ptr<TTF_FILE> memory_;
  std::vector<uint8_t> memoryBytes_;
  uint16_t defaultCharCode_ = 0;
  bool symbol_ = false;
  bool macRoman_ = false;
};

// What the conversion of glyphs reads (the importer's tables and scale) and
// its scratch, reused from glyph to glyph: one per thread that converts.
struct TT_GLYPH_CONVERSION {
  explicit TT_GLYPH_CONVERSION(const TT_IMPORTER& importer)
      : tables(importer.Tables()), glyf(tables ? tables->Get<glyfTABLE>(kglyf) : nullptr), scale(importer.scale) {}
  TTF* Tables() const { return tables; }
  // The glyph records, found once for every glyph converted.
  int32_t GlyphCount() const { return glyf ? glyf->ChildCount() : 0; }
  TTGLYPH* Glyph(int32_t i) const { return glyf ? glyf->Glyph(i) : nullptr; }

  TTF* tables;
  const glyfTABLE* glyf;
  double scale;
  std::vector<TTglyphPoint> points;
  std::vector<uint16_t> ends;
  std::vector<TTglyphPoint> matchPoints;
  std::vector<int> componentStack;   // the composites being collected, outermost first
  std::vector<SEACDATA> components;  // the records of the composite being collected
  // Whether a glyph it converted carried instructions.
  bool instructions = false;
};

// Converts one glyph of the glyf table (its components, its outline and,
// under kTTIKeepHints, its TrueType data) into a new one-layer GLYPH. It
// changes nothing but the conversion's scratch (and the TTGLYPHs it loads
// from the file, when they are not in memory).
GLYPH* ConvertTrueTypeGlyph(TT_GLYPH_CONVERSION& conversion, FONT* font, TTGLYPH* glyph, uint32_t flags);
// Keeps a glyph's TrueType data as read (advance, bearings, box, points,
// contour ends, instructions); 0 for an empty glyph.
int CopyTrueTypeGlyphData(TT_GLYPH_CONVERSION& conversion, GLYPH* target, TTGLYPH* glyph);

// Appends contours of TrueType points (bit 0 of flags: on-curve) to the
// glyph, one point list per layer of the glyph, every list with the same
// flags: each point becomes a node (quadratic runs kept). A contour without
// an on-curve point starts at the implied midpoint of its last and first
// points; one-point contours are dropped; `reverse` gives the points after
// the first in reverse order.
void AppendQuadraticContours(GLYPH* glyph, const std::vector<const TTglyphPoint*>& layerPoints, const uint16_t* ends,
                             int contourCount, bool reverse);
// The same through the curve fitter: cubic curves, one layer.
void AppendCubicContours(GLYPH* glyph, const TTglyphPoint* points, const uint16_t* ends, int contourCount,
                         bool reverse);

}  // namespace vx
