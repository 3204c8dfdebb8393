// Metrics files of fonts: the AFM, INF and PFM files of a stand-alone font
// information record, the binary (".mmm") and text (".amm") multiple-master
// metrics of a font, and writing and finding them beside a font file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/settings/options_fwd.h"

class FONT;
class FONTINFO;
class WEIGHTVECTOR;

// Writers answer 0 when the file was written and non-zero when it could not
// be (an unopenable file included); readers 0 when the file was read and
// non-zero when it could not be. The PFM writer answers -2 when no code has
// a character, the PFM reader when the file's character range is empty; the
// INF reader 1 when the file cannot be opened.
int WriteAFM(const FONTINFO* rec, const char* path, uint16_t flags);
// The most bytes a metrics file a reader takes may hold, far beyond any
// real one; a larger file, or anything but a regular file, is not read.
inline constexpr size_t kMetricsFileLimit = size_t(64) << 20;

int ReadAFM(FONTINFO* rec, const char* path);
int WriteINF(const FONTINFO* rec, const char* path, uint16_t flags);
int ReadINF(FONTINFO* rec, const char* path);
// The PFM writer's character set 204 becomes 0 under the preferences'
// T1ExportCompatibleCyrillic.
int WritePFM(const FONTINFO* rec, const char* path, uint16_t flags, const OPTIONS& preferences = DefaultOptions());
int ReadPFM(FONTINFO* rec, const char* path);

// Binary multiple-master metrics (".mmm"). what: 1 kerning, 2 advance
// widths, 4 design space, 8 names, family class, character set and vertical
// metrics. -1 when the file cannot be read, is damaged or has another master
// count (nothing changes then), else 0.
int ReadBinaryMetrics(FONT* font, const char* path, unsigned what);
// -2 when the font has no encoding object, 0 when written, else 1.
int WriteBinaryMetrics(FONT* font, const char* path);
// The master font metrics text (".amm") and, unless bit 14 of the flags is
// set, one AFM file per master beside it; 0 when written, else 1.
// The preferences give the Type 1 export options of a font without its own
// (here and in ExportMetrics).
int WriteMasterMetrics(FONT* font, const char* path, unsigned exportFlags,
                       const OPTIONS& preferences = DefaultOptions());
// Kinds in bits 16 up: 1 PFM, 2 AFM, 4 one instance even of a
// multiple-master font, 8 no INF; the low 16 bits are the writers' flags.
// -1 when no kind or no path is given, else the last writer's result (kind
// 4 alone writes the INF file). master -1: the weights given, else the
// font's current weights.
int ExportMetrics(FONT* font, const char* path, unsigned exportFlags, int master,
                  const OPTIONS& preferences = DefaultOptions(), const WEIGHTVECTOR* weights = nullptr);
// Finds and reads the metrics files of a Type 1 font file (path null: the
// font's own file): ".mmm" for all masters, else ".afm" (with an ".inf"
// beside it) or ".pfm", next to it or in its "pfm" folder. -1 when none is
// found, the reader's code when reading fails, else 0.
int ImportType1Metrics(FONT* font, const char* path, int master);
// Reads the AFM (with an ".inf" beside it) or, by its extension, PFM file
// into a record to merge into the font in the master: the font's encoding
// orders a PFM's codes, and its style bits and ForceBold stay where the
// file names none. An AFM's own values are kept with keepAfmValues when
// given (KeepMetricsFileValues). The reader's code, 0 when read.
int ReadMetricsRecord(const FONT& font, const char* path, int master, FONTINFO* record, FONT* keepAfmValues = nullptr);
