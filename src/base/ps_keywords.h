// The keyword table of the PostScript font code: 90 dictionary keys,
// operators and comment keywords of the Type 1, multiple-master, CID-keyed
// and Type 42 formats, named by a fixed id (their position in the list,
// "/Private" 0 to "/FSType" 89). InitKeywordTable builds, once, the table
// sorted by length and then case-insensitively, with the indexes that find
// a keyword's text by id and a token's id by its text.
#pragma once

#include <cstddef>
#include <cstdint>

// The keywords in id order: the PostScript font code relies on these
// positions. One list gives the names and the texts.
#define VX_PS_KEYWORDS(X)                            \
  X(kwPrivate, "/Private")                           \
  X(kwFontInfo, "/FontInfo")                         \
  X(kwCharStrings, "/CharStrings")                   \
  X(kwFontMatrix, "/FontMatrix")                     \
  X(kwEncoding, "/Encoding")                         \
  X(kwBlueValues, "/BlueValues")                     \
  X(kwOtherBlues, "/OtherBlues")                     \
  X(kwFamilyBlues, "/FamilyBlues")                   \
  X(kwFamilyOtherBlues, "/FamilyOtherBlues")         \
  X(kwBlueScale, "/BlueScale")                       \
  X(kwBlueShift, "/BlueShift")                       \
  X(kwBlueFuzz, "/BlueFuzz")                         \
  X(kwStdHW, "/StdHW")                               \
  X(kwStdVW, "/StdVW")                               \
  X(kwStemSnapH, "/StemSnapH")                       \
  X(kwStemSnapV, "/StemSnapV")                       \
  X(kwForceBold, "/ForceBold")                       \
  X(kwLanguageGroup, "/LanguageGroup")               \
  X(kwRndStemUp, "/RndStemUp")                       \
  X(kwLenIV, "/lenIV")                               \
  X(kwMinFeature, "/MinFeature")                     \
  X(kwPassword, "/password")                         \
  X(kwExpansionFactor, "/ExpansionFactor")           \
  X(kwUniqueID, "/UniqueID")                         \
  X(kwOtherSubrs, "/OtherSubrs")                     \
  X(kwSubrs, "/Subrs")                               \
  X(kwErode, "/Erode")                               \
  X(kwRD, "/RD")                                     \
  X(kwND, "/ND")                                     \
  X(kwNP, "/NP")                                     \
  X(kwDashBar, "/-|")                                \
  X(kwBarDash, "/|-")                                \
  X(kwBar, "/|")                                     \
  X(kwFontBBox, "/FontBBox")                         \
  X(kwVersion, "/version")                           \
  X(kwItalicAngle, "/ItalicAngle")                   \
  X(kwNotice, "/Notice")                             \
  X(kwFullName, "/FullName")                         \
  X(kwFamilyName, "/FamilyName")                     \
  X(kwWeight, "/Weight")                             \
  X(kwIsFixedPitch, "/isFixedPitch")                 \
  X(kwUnderlinePosition, "/UnderlinePosition")       \
  X(kwUnderlineThickness, "/UnderlineThickness")     \
  X(kwPaintType, "/PaintType")                       \
  X(kwFontName, "/FontName")                         \
  X(kwEnd, "end")                                    \
  X(kwEexec, "eexec")                                \
  X(kwDef, "def")                                    \
  X(kwBlendDesignPositions, "/BlendDesignPositions") \
  X(kwBlendDesignMap, "/BlendDesignMap")             \
  X(kwBlendAxisTypes, "/BlendAxisTypes")             \
  X(kwWeightVector, "/WeightVector")                 \
  X(kwBlend, "/Blend")                               \
  X(kwForceBoldThreshold, "/ForceBoldThreshold")     \
  X(kwCDevProc, "/CDevProc")                         \
  X(kwCIDCount, "/CIDCount")                         \
  X(kwCIDFontName, "/CIDFontName")                   \
  X(kwCIDFontType, "/CIDFontType")                   \
  X(kwCIDFontVersion, "/CIDFontVersion")             \
  X(kwCIDMapOffset, "/CIDMapOffset")                 \
  X(kwCIDSystemInfo, "/CIDSystemInfo")               \
  X(kwRegistry, "/Registry")                         \
  X(kwOrdering, "/Ordering")                         \
  X(kwSupplement, "/Supplement")                     \
  X(kwFDArray, "/FDArray")                           \
  X(kwFDBytes, "/FDBytes")                           \
  X(kwGDBytes, "/GDBytes")                           \
  X(kwUIDBase, "/UIDBase")                           \
  X(kwXUID, "/XUID")                                 \
  X(kwStartData, "StartData")                        \
  X(kwBeginData, "%%BeginData")                      \
  X(kwADOBeginFontDict, "%ADOBeginFontDict")         \
  X(kwBinary, "Binary")                              \
  X(kwADOEndFontDict, "%ADOEndFontDict")             \
  X(kwADOBeginPrivateDict, "%ADOBeginPrivateDict")   \
  X(kwADOEndPrivateDict, "%ADOEndPrivateDict")       \
  X(kwSubrMapOffset, "/SubrMapOffset")               \
  X(kwSDBytes, "/SDBytes")                           \
  X(kwSubrCount, "/SubrCount")                       \
  X(kwCopyright, "/Copyright")                       \
  X(kwPut, "put")                                    \
  X(kwCurrentDict, "currentdict")                    \
  X(kwDict, "dict")                                  \
  X(kwBegin, "begin")                                \
  X(kwFontType, "/FontType")                         \
  X(kwDup, "dup")                                    \
  X(kwCloseFile, "closefile")                        \
  X(kwParaTypeSeac, "/ParaTypeSeac")                 \
  X(kwSfnts, "/sfnts")                               \
  X(kwFSType, "/FSType")

#define VX_PS_KEYWORD_ID(name, text) name,
enum PSKEYWORD : int { VX_PS_KEYWORDS(VX_PS_KEYWORD_ID) };
#undef VX_PS_KEYWORD_ID

inline constexpr int kKeywordCount = kwFSType + 1;
static_assert(kKeywordCount == 90 && kwFontName == 44 && kwBlendDesignPositions == 48);

// Sorted entries: byte 0 the length, then the characters and a NUL.
extern unsigned char KeywordTable[kKeywordCount][24];
// Entry p: the id of the keyword at sorted position p.
extern int32_t KeywordOrder[kKeywordCount];
// Entry id: the sorted position of keyword id.
extern int32_t KeywordPosition[kKeywordCount];
// Entry L: the first sorted position of a keyword of length L, -1 for none.
extern int32_t KeywordLengthIndex[256];

// Builds the table; later calls return at once.
void InitKeywordTable();

// The text of keyword id (after InitKeywordTable); null for a bad id.
const char* KeywordText(int id);
// The id of the keyword equal (case-sensitively) to the token's n bytes,
// -1 when none (after InitKeywordTable).
int FindKeyword(const char* token, size_t n);
