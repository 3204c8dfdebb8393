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
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "formats/native/kzd_file.h"

class FONT;
class PACKSTREAM;
struct TTINFO;

// The records of the font information section by id, the numbers the
// documents store. The list drives the enum and IsInfoRecord, so a reader's
// switch over the enum (it has no default) names any record it forgets.
#define VX_KZD_INFO_RECORDS(X)      \
  X(kzdFontInfoStart, 257)          \
  X(kzdFontInfoEnd, 513)            \
  X(kzdPrefFamilyName, 1024)        \
  X(kzdFullName, 1025)              \
  X(kzdFontName, 1026)              \
  X(kzdFamilyName, 1027)            \
  X(kzdWeight, 1028)                \
  X(kzdItalicAngle, 1029)           \
  X(kzdUnderlinePosition, 1030)     \
  X(kzdUnderlineThickness, 1031)    \
  X(kzdIsFixedPitch, 1034)          \
  X(kzdCopyright, 1037)             \
  X(kzdNotice, 1038)                \
  X(kzdSource, 1039)                \
  X(kzdAscender, 1040)              \
  X(kzdDescender, 1041)             \
  X(kzdCapHeight, 1042)             \
  X(kzdXHeight, 1043)               \
  X(kzdUniqueId, 1044)              \
  X(kzdVersion, 1046)               \
  X(kzdSlantAngle, 1047)            \
  X(kzdWeightCode, 1048)            \
  X(kzdMsCharset, 1054)             \
  X(kzdOlderMsId, 1055)             \
  X(kzdMenuName, 1056)              \
  X(kzdPclId, 1057)                 \
  X(kzdVpId, 1058)                  \
  X(kzdPclCharsSet, 1059)           \
  X(kzdMsId, 1060)                  \
  X(kzdTrademark, 1061)             \
  X(kzdDesigner, 1062)              \
  X(kzdDesignerUrl, 1063)           \
  X(kzdVendorUrl, 1064)             \
  X(kzdWidth, 1065)                 \
  X(kzdGlyphList, 1068)             \
  X(kzdLicense, 1069)               \
  X(kzdLicenseUrl, 1070)            \
  X(kzdFondId, 1090)                \
  X(kzdAppleName, 1092)             \
  X(kzdExportFlag, 1093)            \
  X(kzdPanose, 1118)                \
  X(kzdVendor, 1121)                \
  X(kzdStyleName, 1127)             \
  X(kzdTTVersion, 1128)             \
  X(kzdTTUniqueId, 1129)            \
  X(kzdVersionMajor, 1130)          \
  X(kzdVersionMinor, 1131)          \
  X(kzdYear, 1132)                  \
  X(kzdXuid, 1133)                  \
  X(kzdXuidCount, 1134)             \
  X(kzdUnitsPerEm, 1135)            \
  X(kzdPclt, 1136)                  \
  X(kzdPrefStyleName, 1137)         \
  X(kzdNameRecords, 1138)           \
  X(kzdMacCompatible, 1139)         \
  X(kzdSampleText, 1140)            \
  X(kzdCmapRecords, 1141)           \
  X(kzdZones, 1255)                 \
  X(kzdCvt, 1261)                   \
  X(kzdPrep, 1262)                  \
  X(kzdFpgm, 1263)                  \
  X(kzdTTValues, 1264)              \
  X(kzdGasp, 1265)                  \
  X(kzdOlderStems, 1266)            \
  X(kzdFontStyle, 1267)             \
  X(kzdStemThresholds, 1268)        \
  X(kzdStems, 1269)                 \
  X(kzdHheaLineGap, 1270)           \
  X(kzdVdmx, 1271)                  \
  X(kzdCvtCutIn, 1272)              \
  X(kzdZoneDeltas, 1273)            \
  X(kzdZonePpm, 1274)               \
  X(kzdCodePpm, 1275)               \
  X(kzdFeatureCode, 1276)           \
  X(kzdClass, 1277)                 \
  X(kzdHheaAscender, 1278)          \
  X(kzdHheaDescender, 1279)         \
  X(kzdMasterCount, 1503)           \
  X(kzdWeightVector, 1517)          \
  X(kzdStemExtras, 1524)            \
  X(kzdBlueValuesCount, 1530)       \
  X(kzdOtherBluesCount, 1531)       \
  X(kzdFamilyBluesCount, 1532)      \
  X(kzdFamilyOtherBluesCount, 1533) \
  X(kzdStemSnapHCount, 1534)        \
  X(kzdStemSnapVCount, 1535)        \
  X(kzdDropoutPpm, 1604)            \
  X(kzdStoredTable, 2014)           \
  X(kzdAuxBlock, 2016)              \
  X(kzdUnicodeRanges, 2021)         \
  X(kzdAuxWord, 2022)               \
  X(kzdClassMetricsFlags, 2024)     \
  X(kzdCustomData, 2025)            \
  X(kzdClassKerningFlags, 2026)     \
  X(kzdAuxFlag, 2030)               \
  X(kzdMeasurement, 2032)           \
  X(kzdCustomDict, 2033)            \
  X(kzdType1Kept, 2040)             \
  X(kzdBluesOption, 2041)           \
  X(kzdLayoutKerningStamp, 2042)    \
  X(kzdKernFeatureStamp, 2043)

#define VX_KZD_ENUMERATOR(name, id) name = id,
enum KzdInfoRecord : int { VX_KZD_INFO_RECORDS(VX_KZD_ENUMERATOR) };
#undef VX_KZD_ENUMERATOR

// Whether the id is one of the information section's records.
bool IsInfoRecord(int id);

// The records of the multiple-master section, of the encoding section and
// the font-wide extras, in the same form.
#define VX_KZD_MASTER_RECORDS(X) \
  X(kzdMastersStart, 271)        \
  X(kzdMastersEnd, 527)          \
  X(kzdInstancePositions, 1247)  \
  X(kzdAxisRecords, 1252)        \
  X(kzdInstances, 1254)          \
  X(kzdMasterName, 1504)         \
  X(kzdMasterPosition, 1505)     \
  X(kzdAxisCount, 1513)          \
  X(kzdAxisName, 1514)           \
  X(kzdDesignMapCounts, 1515)    \
  X(kzdDesignMaps, 1516)         \
  X(kzdAxisGraphs, 1523)         \
  X(kzdMasterRecord, 1536)
#define VX_KZD_ENCODING_RECORDS(X) \
  X(kzdEncodingStart, 262)         \
  X(kzdSecondEncodingStart, 268)   \
  X(kzdEncodingEnd, 518)           \
  X(kzdEncodingEntry, 1500)        \
  X(kzdCustomEncodingEntry, 1501)  \
  X(kzdEncodingId, 1502)
#define VX_KZD_FONT_EXTRAS(X)  \
  X(kzdDefaultCharacter, 1066) \
  X(kzdFontGuides, 1294)       \
  X(kzdFontContour, 1295)      \
  X(kzdFontGuideNames, 1296)   \
  X(kzdFontNote, 1297)

#define VX_KZD_ENUMERATOR(name, id) name = id,
enum KzdMasterRecord : int { VX_KZD_MASTER_RECORDS(VX_KZD_ENUMERATOR) };
enum KzdEncodingRecord : int { VX_KZD_ENCODING_RECORDS(VX_KZD_ENUMERATOR) };
enum KzdFontExtra : int { VX_KZD_FONT_EXTRAS(VX_KZD_ENUMERATOR) };
#undef VX_KZD_ENUMERATOR

bool IsMasterRecord(int id);
bool IsFontExtra(int id);

// The id that ends the data of a document.
constexpr int kzdEndOfData = 2;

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
// 1066 (default character) and 1297 (the font's note), each only when the
// font has the part.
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
// The values record also holds the font's style (tag 98), 0 included.
bool WriteValues(const TTINFO& tt, uint32_t style, PACKSTREAM& s);  // 1264
bool ReadValues(TTINFO& tt, PACKSTREAM& s, std::optional<uint32_t>* style);
bool WriteDeltas(const TTINFO& tt, PACKSTREAM& s);  // 1273
bool ReadDeltas(TTINFO& tt, PACKSTREAM& s);
// What a Type 1 font was read with beyond the model (TYPE1KEPT).
bool WriteType1Kept(const FONT& font, PACKSTREAM& s);  // 2040
bool ReadType1Kept(FONT& font, PACKSTREAM& s);
bool WriteInstances(const FONT& font, PACKSTREAM& s);  // 1254
bool ReadInstances(FONT& font, PACKSTREAM& s);
}  // namespace kzdfont

// The 400-byte little-endian form of a master record (record 1536).
struct MASTERRECORD;
constexpr int kMasterRecordBytes = 400;
void PackMasterRecord(const MASTERRECORD& m, uint8_t out[kMasterRecordBytes]);
void UnpackMasterRecord(MASTERRECORD& m, const uint8_t in[kMasterRecordBytes]);
