// Writing a font as an OpenType font with PostScript (CFF) outlines: the
// font goes to the compiler as a Type 1 file with its feature code and a
// kern feature made from its kerning, and the compiled font gets the
// font's stored tables before it replaces the output, which happens only
// once everything is complete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/rect.h"
#include "formats/otf/feature_compiler.h"

class FONT;
struct COMPILERNAMES;
struct EXPORTOPTIONS;
struct OPTIONS;

// Raw sfnt tables by tag (the first character in the highest byte).
using SFNTTABLES = std::vector<std::pair<uint32_t, std::vector<uint8_t>>>;

// Builds the 'kern' table (when `kern`), the 'cmap' table from the font's
// stored cmap records (when `cmap`) and the 'EBDT' and 'EBLC' tables of the
// glyphs' embedded bitmaps (when `bitmaps`) for a compiled font whose glyph
// identifiers hold the font glyphs of `order` (-1: a glyph the font does
// not have). The TrueType exporter builds them; it lies above this folder.
using OTFEXTRATABLES =
    std::function<SFNTTABLES(FONT* font, const std::vector<int32_t>& order, bool kern, bool cmap, bool bitmaps)>;

// What one OpenType generation uses beyond the font.
struct OTFGENERATION {
  const EXPORTOPTIONS* options = nullptr;  // the export options in effect
  const OPTIONS* preferences = nullptr;
  uint32_t type1Flags = 0;   // extra Type 1 writer flags (open contours skipped: 0x20)
  bool unicodeMode = false;  // the cmap from Unicode values, not glyph names
  bool preferBinary = true;  // both binary tables and features: use the binary ones
  // Each glyph's hint conflict flag (GLYPH::gfHintConflict) holds what its
  // hints give: PrepareForGeneration has just set them and nothing has
  // changed the glyphs since.
  bool conflictsFlagged = false;
  FEATUREMESSAGE sink;  // the compiler's messages
  std::string featureFolder;
  // The 'kern' and 'cmap' tables of a font that keeps its glyph order
  // (none: the compiled font keeps the compiler's cmap and has no kern),
  // and the embedded bitmaps.
  OTFEXTRATABLES extraTables;
  // File tags of stored tables the user chose not to write.
  std::vector<uint32_t> leftOutTables;
  // When given, gets the number of lookups of the compiled feature text
  // that it holds only as comments, which the font written lacks.
  int* leftOutLookups = nullptr;
  // When given, gets the glyph names the font's CFF table cannot carry with
  // the names written in their place (see COMPILERNAMES::replaced).
  std::vector<std::pair<std::string, std::string>>* replacedNames = nullptr;
  // When given, gets the glyph names too long for the compiler, which it
  // was given short names for (see COMPILERNAMES::longNames).
  std::vector<std::string>* longNames = nullptr;
  // When given, gets why the autohinter asked for could not run (the glyphs
  // it was to hint were written without new hints); empty when it ran.
  std::string* hintingFailure = nullptr;
  // When given, tells whether the font was written CID-keyed (its glyphs
  // without names): more glyph names than a CFF table can hold.
  bool* cidKeyed = nullptr;
  // When given, tells whether the font got a symbol cmap (3,0) of its
  // encoding's codes: its glyph names give no Unicode value.
  bool* symbolCmap = nullptr;
  // When given, gets the font's lines and heights beyond what the compiler
  // takes, held within its range.
  std::vector<HELDVALUE>* heldValues = nullptr;
};

// Where the layout of an OpenType font can come from.
enum : unsigned {
  kOtfBinaryLayout = 1,      // stored GDEF, GSUB or GPOS tables that fit (the glyph order is kept)
  kOtfCompiledFeatures = 2,  // feature code to compile
  kOtfKernFeature = 4,       // kerning to write as a kern feature
};
unsigned OpenTypeLayoutSources(FONT* font, const OTFGENERATION& job);
// Whether the stored binary layout tables are used: they are the only
// source, or the job prefers them.
bool UsesBinaryLayout(unsigned sources, const OTFGENERATION& job);

// The font's own export options when it marks them for use (bit 0 of its
// export flags), else those of the preferences.
void LoadOpenTypeExportOptions(const FONT* font, const OPTIONS& preferences, EXPORTOPTIONS* options);

// 0 when the file was written; -128 (with `why`) when it was not, in
// which case a file already at the path is left as it was.
int GenerateOpenTypeFont(FONT* font, const char* path, const OTFGENERATION& job, std::string* why);

// How many lookups of the font's feature code the compiler would not get:
// those the feature text holds only as comments (read damaged, or of data
// the reader could not take). 0 for a font without feature code.
int FeatureCodeLeftOutLookups(FONT* font);

// The text of the feature file for the font: its classes when asked, its
// feature code, and a kern feature from its kerning when it has none of
// its own. Empty when there is nothing to compile.
std::string OpenTypeFeatureText(FONT* font, const OTFGENERATION& job);

// The feature text of a compile of the font, glyphs named as the compiler
// knows them (see CompilerGlyphNames): its classes when `classes`, its
// feature code without the feature tagged `leftOut` (none: all) when
// `features`, and a kern feature from its kerning when `kern` and its
// feature code has none. Empty when neither features nor kern is asked.
std::string CompilerFeatureText(FONT* font, bool classes, bool features, bool kern, const char* leftOut,
                                const OPTIONS& preferences = DefaultOptions());

// Replaces or adds tables of an sfnt image (an empty block removes the
// tag); gives the new image, or empty when the image cannot be read. The
// blocks are taken, not copied.
std::string PatchSfntTables(const std::string& image, SFNTTABLES tables);
// vhea and vmtx for the compiled glyph order (font glyph indices, -1 for a
// glyph of the compiler's own), from each glyph's vertical advance and
// bounds: what the compiler makes only for CID fonts.
// `boxes`, when given, holds each font glyph's box (FONT::MeasureGlyphBoxes
// of layer 0).
SFNTTABLES VerticalMetricsTables(FONT* font, const std::vector<int32_t>& order,
                                 const std::vector<__RECT<short>>* boxes = nullptr);

// The bytes of the table of an sfnt image (empty when absent or broken).
std::vector<uint8_t> SfntTableBytes(const std::string& image, const char* tag);

// Font glyph index of each glyph identifier of a compiled CFF-based font,
// matched by glyph name (-1 for a name the font lacks); empty when its CFF
// table cannot be read.
std::vector<int32_t> CompiledGlyphOrder(FONT* font, const std::string& image);
// The same with the font's CompilerGlyphNames, found already.
std::vector<int32_t> CompiledGlyphOrder(FONT* font, const std::string& image, const COMPILERNAMES& names);
// The same from the font's CFF table itself.
std::vector<int32_t> CompiledGlyphOrder(FONT* font, const std::vector<uint8_t>& cff, const COMPILERNAMES& names);
