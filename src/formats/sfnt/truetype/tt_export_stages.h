// The stages of the TrueType export that fill tables from the font: names
// and header tables, the character map, VDMX, OpenType layout and the
// font's stored tables. BuildTrueTypeFont calls them in its fixed order.
#pragma once

#include <cstdint>

class FONT;
class OPTIONS;
struct TTINFO;

namespace vx {

class TTF;
class TT_EXPORT_CONTEXT;

// The preferences of the export (the built-in defaults when none are set).
const OPTIONS& ExportPreferences(const TT_EXPORT_CONTEXT& context);

// 'head' unitsPerEm over the font's TrueType units per em: the factor of
// the TrueType metric values the font keeps.
double TrueTypeValueRatio(const FONT* font, const TTF* ttf);

// name records.
void ExportNames(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf);
// post, head, OS/2, hhea and gasp before the character map.
void ExportHeaderTables(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf);
// The generated character map (or the one from the stored records), with
// the subtables of the cmap the font was read with that it lacks.
void ExportCmap(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf, const int32_t* exportCodePage);
// The character map generated from the glyphs' Unicode values or the
// font's encoding cells.
void ExportUnicodeCmap(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf, const int32_t* exportCodePage);
// OS/2 ranges and derived values, the caret slope and vertical metrics.
void ExportDerivedValues(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf);
// VDMX for 8 to 255 ppem.
void ExportVdmx(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf);
// GDEF, GSUB and GPOS from the font's layout data and feature code.
void ExportLayout(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf);
// The font's stored tables that are to be written.
void ExportStoredTables(TT_EXPORT_CONTEXT& context, FONT* font, TTF* ttf);

// The file's table of a known index ('prep', 'fpgm', 'cvt '...), created
// empty when absent.
class TTF_TABLE;
TTF_TABLE* ProgramTable(TTF* ttf, int known);

// Whether the font was read with programs of its own (prep, fpgm or cvt).
bool HasStoredPrograms(const TTINFO& tt);

// Adds (or replaces) a table of raw bytes.
void PutRawTable(TTF* ttf, uint32_t tag, const uint8_t* bytes, uint32_t length);

}  // namespace vx
