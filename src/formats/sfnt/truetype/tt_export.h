// The TrueType export: one FONT turned into a complete glyf-based sfnt file
// (outlines made quadratic, metrics, names, character maps, kerning, device
// metrics, OpenType layout and the font's stored tables), built in a TTF
// object in memory and written to an output file in one go, so that a
// cancelled or failed export writes nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/sfnt/ttf.h"
#include "formats/sfnt/ttf_file.h"
#include "model/font/export_options.h"

class FONT;
class GLYPH;
class OPTIONS;

namespace vx {

class TTGLYPH;

// Export flags; the caller composes them, the export adds kTTEMacCodePage.
enum : uint32_t {
  kTTEUnicode = 0x2,               // glyph order and cmap follow the Unicode values
  kTTECodePage = 0x8,              // a code-page font with a glyph list
  kTTEHint = 0x100,                // TrueType hinting
  kTTEKeepInstructions = 0x200,    // keep stored instructions and programs
  kTTEVisualHints = 0x400,         // compile visual hint commands
  kTTEAutohint = 0x800,            // autohint glyphs without hinting
  kTTETestFont = 0x1000,           // the hinting tool's test font
  kTTEMacCodePage = 0x2000,        // set by the export when TTECmap10 is not 1
  kTTEKeepOrder = 0x4000,          // keep the font's glyph order
  kTTEBitmaps = 0x8000,            // write embedded bitmaps
  kTTEComponentMetrics = 0x10000,  // composites take their first component's hdmx widths
  kTTESlant = 0x40000,             // slant the outlines by the slant angle
  kTTESkipOpenContours = 0x80000,  // leave open contours out
  kTTENoDeviceMetrics = 0x100000,  // no hdmx sizes and no VDMX
  kTTEFeatures = 0x800000,         // compile the feature code into GSUB and GPOS
  kTTEKernTable = 0x1000000,       // write a kern table
};

// Results of BuildTrueTypeFont.
enum : uint32_t { kTTEOk = 0, kTTENoOutput = 1, kTTEStopped = 2 };

// The hinting kinds of generated glyphs (the VDMX stage reads them).
enum : uint8_t { kTTHintNone = 0, kTTHintKept = 1, kTTHintCompiled = 2, kTTHintCompiledY = 3 };

class TT_EXPORT_CONTEXT;

// What hinting one glyph gives besides its program.
struct TT_GLYPH_HINTING {
  // The advance widths after hinting, one per hdmx size in pixels, -1
  // where hinting keeps the linear width (empty: all).
  std::vector<int> widths;
  // Messages for the export log: severity (as TTExportLog) and text.
  std::vector<std::pair<int, std::string>> messages;
};

// Where TrueType hinting plugs into the export: the instruction compiler
// and the autohinter live elsewhere. Without a hinter, glyphs keep only the
// instructions stored with them and the font its stored programs.
class TT_EXPORT_HINTER {
 public:
  virtual ~TT_EXPORT_HINTER() = default;
  // Builds fpgm, prep and cvt (and the maxp limits that go with them) into
  // the file; `keep` says whether the font's stored programs are kept.
  virtual void PrepareFont(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf, bool keep) = 0;
  // Compiles the glyph's visual hint commands, or autohints it when
  // `autohint`, into the TTGLYPH's instructions. Answers the hinting kind.
  // Changes nothing but the copy, the TTGLYPH, `out` and the hinter itself.
  virtual uint8_t HintGlyph(const TT_EXPORT_CONTEXT& context, FONT* font, GLYPH* copy, TTGLYPH* glyph, bool autohint,
                            TT_GLYPH_HINTING* out) = 0;
  // A hinter of its own for another thread, ready for the font that
  // PrepareFont was given last: glyphs are hinted on several threads at
  // once, each with its own hinter, and come out as one hinter makes them.
  // Null (the default) keeps the hinting on one thread.
  virtual std::unique_ptr<TT_EXPORT_HINTER> Fork() const { return nullptr; }
};
// The process-wide hinter (the built-in one by default; null turns hinting
// off); not owned.
void SetTrueTypeExportHinter(TT_EXPORT_HINTER* hinter);
TT_EXPORT_HINTER* TrueTypeExportHinter();
// The visual TrueType hinter: font programs from the font's zones and
// stems, glyph programs from the glyphs' commands or by autohinting.
TT_EXPORT_HINTER* BuiltInTrueTypeExportHinter();
// The process-wide number of threads that share the glyphs of an export
// (0, the default: one per processor core). The file is the same with any.
void SetTrueTypeExportThreads(int threads);
int TrueTypeExportThreads();

// Message severities of the export and the feature compiler: 0 note,
// 1 warning, 2 error, 3 fatal.
using TTExportLog = std::function<void(int severity, const std::string& text)>;

using TTExportProgress = int32_t (*)(int32_t kind, intptr_t data);

class TT_EXPORT_CONTEXT {
 public:
  // The output file is not owned; a file whose status is negative makes
  // the result kTTENoOutput at once.
  explicit TT_EXPORT_CONTEXT(TTF_FILE* output);
  TT_EXPORT_CONTEXT(const TT_EXPORT_CONTEXT&) = delete;
  TT_EXPORT_CONTEXT& operator=(const TT_EXPORT_CONTEXT&) = delete;

  // Generated index of a font glyph (the index itself without order arrays),
  // -1 when it is not written.
  int32_t Generated(int32_t fontGlyph) const;
  // Font glyph at a generated index (the index itself without order arrays).
  int32_t Source(int32_t generated) const;

  TTF_FILE* output = nullptr;
  uint32_t result = kTTEOk;
  double scale = 1.0;
  int32_t glyphCount = 0;
  std::vector<int32_t> order;    // generated index -> font glyph
  std::vector<int32_t> reverse;  // font glyph -> generated index, -1 when not written
  uint32_t flags = 0;
  std::vector<uint8_t> hdmxSizes;  // ppem of each hdmx size
  EXPORTOPTIONS options;
  const int32_t* macCodePage = nullptr;  // identifier, then 256 Unicode values
  std::vector<uint8_t> hintKinds;        // per generated glyph
  int standardGlyphs = 1;                // the leading standard glyphs (1 or 4)
  std::vector<uint16_t> macCells;        // Unicode -> Mac cell, 0xFFFF for none

  // Every glyph written holds the name it was given on reading a font file
  // that named no glyphs: the file names none either (post format 3), and
  // readers name the glyphs from the cmap as they named the source's. Once
  // one glyph has a name of its own (renamed, or added), the file names
  // every glyph (post format 2 cannot leave one out), the others by the
  // names the editor showed for them.
  bool unnamedGlyphs = false;

  // Beyond the flags: the generate procedure chose the font's stored
  // binary layout tables, so no kern feature is compiled to replace them.
  bool binaryLayout = false;
  // The file tags of stored tables the user chose not to write.
  std::vector<uint32_t> leftOutTables;
  // The preferences read by the stages (null: the built-in defaults).
  const OPTIONS* preferences = nullptr;
  // Messages of the export and the feature compiler (none: dropped).
  TTExportLog log;
  // Where the feature compiler may look for include files.
  std::string featureFolder;
  // The font written: full name, for messages.
  std::string fullName;
  // Set when the progress callback stopped the export.
  bool cancelled = false;
  // Why a stage stopped the export, when the user must learn it (a
  // sentence part: "the feature code could not be compiled").
  std::string stopReason;
  // Set when some glyph's hinted advance differs from its linear one.
  bool advanceChanges = false;
  // Whether stored instructions are kept (settled by the hinting decision).
  bool keep = false;
  // The layout stage's marks: a table of this tag was made by the export.
  bool madeGDEF = false, madeGPOS = false, madeGSUB = false;
  // The lookups of the compiled feature text that it holds only as
  // comments, which the font written lacks.
  int leftOutLookups = 0;
  // The glyphs written without a name in post, whose format 2 numbers no
  // more names.
  int32_t unnamedInPost = 0;
};

// The export. `exportCodePage` is the 256 Unicode values of a code-page
// font's code page (or null); `glyphList` a count followed by font glyph
// indices, the glyphs written in this order (or null).
uint32_t BuildTrueTypeFont(TT_EXPORT_CONTEXT& context, FONT* font, TTExportProgress progress, uint32_t flags,
                           const int32_t* exportCodePage, const int32_t* glyphList);

// ---- Stages, exposed for the generate procedure and for tests.

// The font's kerning as format 0 subtables of the file's kern table.
void BuildKernTable(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf);
// Replaces the file's cmap by one built from the font's stored cmap records.
void BuildCmapFromStoredRecords(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf);
// The glyphs' embedded bitmaps as the file's EBDT strikes (EBLC is made from
// them as the file is written), by the generated glyph indices.
void BuildBitmapTables(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf);

}  // namespace vx
