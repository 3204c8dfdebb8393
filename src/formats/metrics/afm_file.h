// AFM (Adobe Font Metrics) text files of a FONTINFO, and the helpers the
// other metrics writers share with them.
#pragma once

#include <istream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/font/font_info.h"

struct FONT;

// The naming lines that AFM and master metrics files share, from the
// copyright comment to the italic angle; no weight line for a null weight.
// The texts whose bits `latin1` has (see FONTINFO::latin1Text) in Latin-1
// bytes, the others as they are (UTF-8).
void AppendAfmNameLines(std::string& out, const FONTINFOBLOCK& block, const char* weight, const char* eol,
                        uint8_t latin1 = 0);

// The box and vertical metric lines of a master, then the underline lines;
// a keyword that `text` holds is written with that text, or not at all when
// it is empty (see FONTINFO::headerText).
void AppendAfmMetricLines(std::string& out, const MASTERRECORD& master, const FONTINFOBLOCK& block, const char* eol,
                          const std::map<std::string, std::string>* text = nullptr);

// Writes a metrics file beside its path and renames it over (a crash never
// leaves half a file); 0 when written, 1 when it could not be.
int WriteMetricsFile(const char* path, std::string_view bytes);

// Reads up to a CR or LF (consumed), the end of the stream or n characters
// into buffer (n + 1 bytes); characters below code 33 are dropped until the
// first one that is kept.
void ReadRestOfLine(std::istream& in, char* buffer, int n);

// The codes of a record's characters under a code table: each code 0..255
// gets at most one character (the first of its name, then characters the
// table names elsewhere) and each character at most one code. `order` lists
// every character in the writers' order for unencoded ones.
struct CHARCODES {
  int record[256];        // character at each code, or -1
  std::vector<int> code;  // code of each character, or -1
  std::vector<int> order;
};
CHARCODES AssignCharCodes(const FONTINFO& record, const ENCODING& table);

// The values an AFM file holds beside the font's FontInfo (Version,
// IsFixedPitch, ItalicAngle), kept with the font when the file is read
// beside it, and given back to a record made from the font for writing
// metrics where the font's own value is still the one it was read with.
void KeepMetricsFileValues(FONT& font, const FONTINFOBLOCK& file);
// The same for the file's kerning, once the pairs are in the font: the
// pairs whose value the font's whole units do not give back (decimals, or
// a value rounded twice between an em of 1,000 and the font's). Restoring
// gives both kinds of value back to a record made from the font.
void KeepMetricsFileKerning(FONT& font, const FONTINFO& file);
// The same for the characters' boxes that differ from the ones the font's
// outlines give (held with the outline's box, given back while the glyph
// still has it), a .notdef the file listed, the file's FontBBox (while the
// font's box is unchanged), its EncodingScheme (while the encoding is) and
// its track kerning.
void KeepMetricsFileBoxes(FONT& font, const FONTINFO& file);
void RestoreMetricsFileValues(FONTINFO& record, const FONT& font);
// After the font's own underline values were put back over those the
// metrics file gave it (each file keeps its own): the file's underline is
// held beside the font's, and given back to a metrics file written while
// the font's is unchanged.
void KeepMetricsFileUnderline(FONT& font);
// The heights of an AFM file's header that the font measures from its
// glyphs: those the file did not give and those it gave as 0 ("Ascender
// 0", as URW's do), which no font really has (bits as in
// FONTINFO::heightsGiven). Once they are measured, KeepMetricsFileHeights
// holds each height the file gave otherwise than the font now says it
// (absent, 0, with decimals, beyond the font's range) beside the font's
// value; RestoreMetricsFileHeights gives the file's back to the record an
// AFM file is written from while the font still has that value (the PFM
// and INF files take the font's). A record of a font of several masters
// is one of the font at `weights` (a master alone, or an instance), whose
// heights are those weights' blend.
unsigned MetricsFileHeightsToMeasure(const FONT& font);
void KeepMetricsFileHeights(FONT& font);
void RestoreMetricsFileHeights(FONTINFO& record, const FONT& font, const WEIGHTVECTOR& weights);
