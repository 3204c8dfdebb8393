// The font-wide records of native documents: the font information section
// (257 ... 513), the multiple-master section (271 ... 527), the encoding
// section (262/268 ... 518) and the font-wide extras (font guides, their
// names, the font contour, the default character) that the document writer
// puts between the sections and the glyph records.
//
// Section writers and readers answer 1 on success and 0 on failure. The
// readers check every count and index taken from the file (axis counts,
// design-map sizes, master numbers, zone and stem lists, encoding codes)
// and fail cleanly on a damaged record; the document read then fails.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/native/kzd_file.h"

class FONT;
class PACKSTREAM;
struct TTINFO;

int WriteFontInfoSection(KZDWRITER& w, const FONT& font);
// Starts after record 257 and stops after record 513 or at the end of the data.
int ReadFontInfoSection(KZDREADER& r, FONT& font);

int WriteMultipleMasterSection(KZDWRITER& w, const FONT& font);
// Starts after record 271 and stops after record 527.
int ReadMultipleMasterSection(KZDREADER& r, FONT& font);

// The first form starts with 262 and carries the custom encoding; the second
// (a document's second font) starts with 268.
int WriteEncodingSection(KZDWRITER& w, const FONT& font, bool secondForm);
// Starts after the section's first record (262, or 268 for the second form)
// and stops after record 518. Entries of codes 256 and above go to `wide`
// when it is given (code, name), else they are dropped.
int ReadEncodingSection(KZDREADER& r, FONT& font, bool secondForm,
                        std::vector<std::pair<int, std::string>>* wide = nullptr);

// Records 1294 and 1296 (font guides and their names), 1295 (font contour)
// and 1066 (default character), each only when the font has the part.
int WriteFontExtras(KZDWRITER& w, const FONT& font);
// Reads one font-wide extra record whose header was read: 1 done, 0 damaged,
// -1 when the id is not one of the extras (nothing was read).
int ReadFontExtra(KZDREADER& r, FONT& font, int id, uint32_t length);

// Packed bodies of the TrueType information and of the instances. Writers
// answer whether the stream stayed within its limit, readers whether the
// body was whole and sound.
namespace kzdfont {
bool WriteNameRecords(const TTINFO& tt, PACKSTREAM& s);  // 1138
bool ReadNameRecords(TTINFO& tt, PACKSTREAM& s);
bool WriteCmapRecords(const TTINFO& tt, PACKSTREAM& s);  // 1141
bool ReadCmapRecords(TTINFO& tt, PACKSTREAM& s);
bool WriteZones(const TTINFO& tt, PACKSTREAM& s);  // 1255
bool ReadZones(TTINFO& tt, PACKSTREAM& s);
bool WriteStemThresholds(const TTINFO& tt, PACKSTREAM& s);  // 1268
bool ReadStemThresholds(FONT& font, PACKSTREAM& s);
bool WriteStems(const TTINFO& tt, PACKSTREAM& s);  // 1269
bool ReadStems(TTINFO& tt, PACKSTREAM& s);
bool WriteStemExtras(const TTINFO& tt, PACKSTREAM& s);  // 1524
bool ReadStemExtras(TTINFO& tt, PACKSTREAM& s);
bool ReadOldStems(TTINFO& tt, PACKSTREAM& s);     // 1266
bool WriteVdmx(const TTINFO& tt, PACKSTREAM& s);  // 1271
bool ReadVdmx(TTINFO& tt, PACKSTREAM& s);
bool WriteValues(const TTINFO& tt, PACKSTREAM& s);  // 1264
bool ReadValues(TTINFO& tt, PACKSTREAM& s);
bool WriteDeltas(const TTINFO& tt, PACKSTREAM& s);  // 1273
bool ReadDeltas(TTINFO& tt, PACKSTREAM& s);
bool WriteInstances(const FONT& font, PACKSTREAM& s);  // 1254
bool ReadInstances(FONT& font, PACKSTREAM& s);
}  // namespace kzdfont

// The 400-byte little-endian form of a master record (record 1536).
struct MASTERRECORD;
constexpr int kMasterRecordBytes = 400;
void PackMasterRecord(const MASTERRECORD& m, uint8_t out[kMasterRecordBytes]);
void UnpackMasterRecord(MASTERRECORD& m, const uint8_t in[kMasterRecordBytes]);
