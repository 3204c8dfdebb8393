// The error codes that the readers report to the user and their texts, in
// one place (as FreeType's fterrdef.h). Each list below gives a domain's
// codes as X(name, number, text): the readers' headers build their enums
// from the lists, and ErrorText chooses the text of a (domain, code) pair.
// A failure carries its code up to where it is shown; the words the user
// reads are chosen here and nowhere else.
#pragma once

#include <cstdint>

// The CFF reader and its Type 2 charstring interpreter (all negative).
#define VX_CFF_ERRORS(X)                                                                        \
  X(kCffNoFont, -110, "no font to fill")                                                        \
  X(kCffNoName, -101, "the CFF data names no font")                                             \
  /* an INDEX whose offsets do not fit the bytes present */                                     \
  X(kCffBadIndex, -102, "an INDEX, charset or FDSelect of the CFF data lies outside the table") \
  X(kCffFewMasterOperands, -103, "the multiple-master data of the CFF font is incomplete")      \
  X(kCffBadReal, -105, "a real number of a CFF DICT has no end")                                \
  /* data that ends early (the normal end of DICT data) */                                      \
  X(kCffEnd, -108, "the CFF data ends early")                                                   \
  X(kCffNoTopDict, -109, "the CFF data has no Top DICT")                                        \
  X(kCffAxisMismatch, -112, "the CFF font's masters do not match its axes")                     \
  /* the user cancelled the glyph loop */                                                       \
  X(kCffCancelled, -120, "cancelled")                                                           \
  X(kT2EndFlag, -1, "a charstring of the CFF font is damaged")                                  \
  X(kT2Overflow, -200, "a charstring of the CFF font is damaged")                               \
  X(kT2Underflow, -201, "a charstring of the CFF font is damaged")                              \
  X(kT2DivideByZero, -203, "a charstring of the CFF font is damaged")                           \
  X(kT2NegativeSqrt, -204, "a charstring of the CFF font is damaged")                           \
  X(kT2NegativeRoll, -205, "a charstring of the CFF font is damaged")                           \
  X(kT2NegativeBlend, -206, "a charstring of the CFF font is damaged")                          \
  X(kT2BadSubroutine, -207, "a charstring calls a subroutine that does not exist")              \
  /* subroutines nested beyond ten levels */                                                    \
  X(kT2TooDeep, -208, "a charstring nests subroutines too deeply or runs too long")

// The Type 1 import (16-bit codes kept in T1IMPORT::error).
#define VX_TYPE1_IMPORT_ERRORS(X)                                                                            \
  X(errNone, 0, "no error")                                                                                  \
  X(errBool, 3, "a boolean value was expected")                                                              \
  /* the CharStrings dictionary was read: success */                                                         \
  X(errFinished, 10, "no error")                                                                             \
  X(errEncodingCode, 12, "an encoding code is out of range")                                                 \
  X(errDesignMapPair, 14, "the multiple-master design map is damaged")                                       \
  X(errDesignMapAxes, 15, "the multiple-master design map is damaged")                                       \
  X(errMasterArray, 16, "a per-master array does not fit the master count")                                  \
  X(errBracket, 17, "the multiple-master design map is damaged")                                             \
  X(errHexDigit, 22, "the hexadecimal eexec data is damaged")                                                \
  X(errMultipleMaster, 23, "multiple-master fonts are not accepted here")                                    \
  X(errDesignPosition, 24, "a design position is not a whole number")                                        \
  /* a PFB segment header is damaged or a segment runs past the end */                                       \
  X(errSegment, 26, "a PFB segment is damaged or cut off")                                                   \
  X(errSubrs, 27, "the /Subrs array is damaged")                                                             \
  /* the file ends inside /CharStrings or an entry is damaged */                                             \
  X(errCharStrings, 28, "the file ends inside the CharStrings dictionary")                                   \
  /* an array nested deeper than 16 levels */                                                                \
  X(errArrayNesting, 29, "an array is nested too deeply")                                                    \
  /* more values than a fixed array of the font holds */                                                     \
  X(errArrayCapacity, 30, "an array holds more values than the font can keep")                               \
  X(errType42, 31, "the TrueType data of the Type 42 font cannot be read")                                   \
  /* no token at all: not a font */                                                                          \
  X(errEmpty, 32, "the file holds no Type 1 font")                                                           \
  /* a charstring moves a point beyond the 16-bit coordinates of an outline */                               \
  X(errCoordinateRange, 33, "a glyph has coordinates outside the range a font can hold")                     \
  /* a program that changes a font found at run time (findfont ... definefont) */                            \
  X(errDerivedFont, 34,                                                                                      \
    "the file is a PostScript program that derives a font from another, installed font; it holds no glyphs") \
  X(errCancel, 100, "cancelled")

// The BDF reader (and the callers that share its messages).
#define VX_BDF_ERRORS(X)                                                                                         \
  X(kBdfOk, 0, "BDF font imported properly")                                                                     \
  X(kBdfNoHeader, -1, "BDF Font Error: No font header")                                                          \
  X(kBdfNoName, -2, "BDF Font Error: Missing font name")                                                         \
  X(kBdfNoSize, -3, "BDF Font Error: Missing font size")                                                         \
  X(kBdfNoBoundingBox, -4, "BDF Font Error: Missing font bounding box")                                          \
  X(kBdfNoGlyphs, -5, "BDF Font Error: No glyphs defined in the font")                                           \
  X(kBdfGlyphNoHeader, -6, "BDF Font Error: One of glyphs is missing the header")                                \
  X(kBdfNoEncoding, -7, "BDF Font Error: Missing encoding")                                                      \
  X(kBdfGlyphNoBoundingBox, -8, "BDF Font Error: One of glyphs is missing the bounding box")                     \
  X(kBdfNotConsole, -10, "BDF Font Error: Not console font")                                                     \
  X(kBdfNotMF, -11, "BDF Font Error: Not MF font")                                                               \
  X(kBdfNotPSF, -12, "BDF Font Error: Not PSF font")                                                             \
  X(kBdfNotBlackWhite, -13, "BDF Font Error: Font is not black-white which is not supported by Veltrax Corvale") \
  X(kBdfEmpty, -99, "BDF Font Error: Font is empty")                                                             \
  X(kBdfBadLine, -100, "BDF Font Error: Incorrect line in the font file")

// The layout-table readers (carried by OT_EXCEPTION; all negative).
#define VX_LAYOUT_ERRORS(X)                                                                \
  /* a LangSys names a feature past the table's list */                                    \
  X(OT_ERR_BAD_FEATURE_INDEX, -5, "a language system names a feature that does not exist") \
  /* a seek or read past the end of the table */                                           \
  X(OT_ERR_READ_PAST_END, -100, "the table ends before the data it describes")             \
  /* a format this reader does not know */                                                 \
  X(OT_ERR_UNSUPPORTED, -101, "a subtable has a format that is not supported")             \
  /* counts that contradict each other or the table */                                     \
  X(OT_ERR_COUNTS, -200, "the table's counts are inconsistent")                            \
  /* rules that would hold more glyphs than a table of its size can mean */                \
  X(OT_ERR_TOO_MANY_GLYPHS, -201, "its rules would hold more glyphs than the table's size allows")

// The sfnt object tree (a byte in every object; a table that fails also
// says where and why, see TTF_TABLE::Fail).
#define VX_SFNT_ERRORS(X)                                  \
  X(tteNone, 0, "no error")                                \
  X(tteMemory, 1, "not enough memory")                     \
  X(tteNoFile, 2, "the file cannot be read or written")    \
  /* invalid argument or data */                           \
  X(tteInvalid, 3, "the data is invalid")                  \
  /* short read or malformed data */                       \
  X(tteShort, 4, "the data ends before what it describes") \
  X(tteCancelled, 5, "cancelled")

// An enumerator of a list above.
#define VX_ERROR_ENUMERATOR(name, number, text) name = number,

namespace vx {

enum class ErrorDomain : uint8_t { kCff, kType1Import, kBdf, kLayout, kSfnt };

// The text of a code of a domain; codes a domain does not list get its
// text for an unexpected code.
const char* ErrorText(ErrorDomain domain, int code);
// The open and generate procedures name their results by string keys (the
// main frame shows a key's string): the English text of a key, the key
// itself when it has none.
const char* ResultKeyText(const char* key);

}  // namespace vx
