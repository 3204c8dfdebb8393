// The reading half of the Type 1 import: the import context with the PFB
// segment and PFA text forms, eexec decryption, a PostScript tokenizer with
// the readers of numbers, booleans, strings and arrays, the skipping
// operations, the key table and the font-name reader; and the charstring
// interpreter that turns one decrypted charstring into a GLYPH. This is a
// dictionary scanner, not a PostScript interpreter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/error_texts.h"
#include "base/exarray.h"
#include "model/glyph/glyph_hints.h"

class GLYPH;

// One subroutine read from /Subrs.
struct T1SUBR {
  int32_t number;  // as declared after "dup" (low 16 bits)
  uint8_t* bytes;  // decrypted, malloc'd, lenIV leading bytes still in front
  int32_t size;
};

// What seac asked of one glyph; the import attaches the components later.
struct T1SEACINFO {
  int32_t seac;  // 1 when the glyph is a seac composite
  int16_t bchar;
  int16_t achar;
  int16_t adx[16];
  int16_t ady[16];
  int16_t asb[16];
  int16_t sbx[16];
};

// Operand stack of the charstring interpreter. Operands that came out of a
// blend othersubr carry one value per master in a blend record.
struct T1STACK {
  static constexpr int kMaxOperands = 24;
  static constexpr int kMaxBlends = 24;
  int32_t count;
  int32_t blendCount;
  int16_t error;
  int32_t values[kMaxOperands];
  // Each operand's exact value: a quotient of div keeps its fraction here
  // while `values` holds it rounded.
  double exact[kMaxOperands];
  int32_t blendPos[kMaxBlends];
  int32_t masterValues[16][kMaxBlends];
};

class T1IMPORT {
 public:
  // Error codes of the import (16-bit, kept in `error`).
  enum : int16_t { VX_TYPE1_IMPORT_ERRORS(VX_ERROR_ENUMERATOR) };
  // Glyph error codes of the charstring interpreter.
  enum : int16_t {
    gerrOverflow = 5,  // more than 24 operands or blend records
    gerrUnderflow = 6,
    gerrSubr = 7,
    gerrDiv = 8,
    gerrOperator = 9,
    gerrNesting = 11,  // subroutine calls nested deeper than the format allows
    gerrLayers = 12,   // more layers than a glyph can hold
    gerrBlend = 16,
    gerrRange = 17,  // a point or side bearing outside the 16-bit range of the outline
  };
  static constexpr int kMaxSubrDepth = 10;
  static constexpr int kTokenSize = 4096;
  static constexpr int kStringSize = 65535;

  using ProgressFn = int (*)(int code, intptr_t value);

  explicit T1IMPORT(const char* path);
  T1IMPORT(const uint8_t* bytes, size_t size);  // copies the bytes
  ~T1IMPORT();
  T1IMPORT(const T1IMPORT&) = delete;
  T1IMPORT& operator=(const T1IMPORT&) = delete;

  int16_t error = 0;
  int32_t textForm = 1;
  char path[2048] = {};
  int16_t masterCount = 1;
  int32_t flexUsed = 0;
  ProgressFn progress = nullptr;
  char endToken[16] = "ND";
  int32_t seacGlyphIndices = 0;
  int32_t decrypting = 0;
  int32_t hex = 0;
  int32_t inBinary = 0;
  EXARRAY<T1SUBR> subrs;
  EXARRAY<T1SEACINFO> seacs;
  int32_t lenIV = 4;
  uint16_t eexecKey = 55665;
  int16_t braceDepth = 0;
  char* stringBuffer = nullptr;  // kStringSize bytes
  char skipToken[kTokenSize] = {};

  // The most bytes a Type 1 font file may hold: far beyond any real font
  // (the largest, with thousands of glyphs, stay under a few megabytes).
  static constexpr size_t kFileLimit = size_t(64) << 20;

  // Stream.
  bool IsOpen() const { return opened_; }
  // Why the file could not be read when it is not open.
  const std::string& OpenFailure() const { return openFailure_; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  size_t StreamSize() const { return data_.size(); }

  void Reset();
  static int LookupKeyword(const char* token);
  int ReadFontName(char* dest, int size);

  int ReadByte();  // the (decrypted) byte, 0 at the end
  bool ReadBytes(uint8_t* buffer, int n);
  int ReadToken(char* buffer);  // buffer of kTokenSize bytes
  int32_t ReadInt();
  double ReadReal();
  int ReadBool();
  int ReadString(char* buffer, int size);
  // Flat values and a vector of 16 nesting counters; `capacity` values at
  // most are stored (more set errArrayCapacity but are still read past).
  int ReadRealArray(double* values, int capacity, int32_t counters[16]);
  int ReadIntArray(int32_t* values, int capacity, int32_t counters[16]);
  void SkipDefinition();
  bool SkipTo(const char* token);
  void SkipOtherSubrs();
  void StartEexec();
  // /Subrs: false when the array is damaged (sets errSubrs).
  bool ReadSubrs();
  // /CharStrings (after its key): every entry that interprets becomes a
  // glyph appended to `glyphs`; ends with errFinished, or errCharStrings
  // when the file ends inside the dictionary.
  bool ReadCharStrings(EXARRAY<GLYPH*>& glyphs);
  // Whether FontInfo gave UnderlinePosition and UnderlineThickness: a
  // metrics file beside the font does not replace them.
  bool underlineRead[2] = {false, false};
  // Names that CharStrings defines more than once (the last definition is
  // the glyph), in the order they were first found again.
  std::vector<std::string> duplicateNames;

  // Charstring interpreter.
  bool BuildGlyph(const uint8_t* bytes, int size, int glyphIndex, int layers, GLYPH** out);
  void InterpretType1Charstring(const uint8_t* bytes, int size, int glyphIndex, int depth = 0);
  T1STACK stack{};
  GLYPH* tempGlyph = nullptr;
  EXARRAY<REPLACERECORD> replaceList;
  int32_t replaceCount = 0;

 private:
  template <class T>
  int ReadArray(T* values, int capacity, int32_t counters[16], bool real);
  void LoadSegments(const uint8_t* bytes, size_t size);
  int RawByte();
  int HexDigitByte();

  // Interpreter helpers.
  void Push(int32_t v);
  int32_t Arg(int i, int m) const;      // operand i (1 = top) for master m
  double ExactArg(int i, int m) const;  // the same with a quotient's fraction
  int BlendAt(int pos) const;
  void DropArgs(int n);
  int32_t Pop();
  void BlendArgs(int n);
  void AddNode(uint16_t type, const int16_t (*pts)[16][2], int npts);
  void AddHint(int kind, int i1, int i2);
  void FlexPoint();
  const T1SUBR* FindSubr(int32_t n);

  std::vector<uint8_t> data_;
  std::vector<std::pair<size_t, size_t>> binaryRanges_;  // flat ranges of PFB type-2 segments
  size_t pos_ = 0;
  bool opened_ = false;
  std::string openFailure_;
  bool segmented_ = false;
  bool segmentError_ = false;
  bool pushedBack_ = false;
  char pushed_ = 0;

  int layers_ = 1;
  int16_t cur_[16][2] = {};
  // The current point before rounding: moves by quotients of div add up
  // exactly, so that each point is its true position rounded once.
  double exact_[16][2] = {};
  int16_t sb_[16][2] = {};
  double exactSb_[16][2] = {};
  int32_t flexOn_ = 0;
  int32_t flexCount_ = 0;
  int16_t flexPts_[8][16][2] = {};
  int32_t contourStart_ = 0;                        // node index of the current contour's move node
  int32_t lastSwitch_ = -1;                         // replaceList index of the last replacement point
  std::unordered_map<int32_t, int32_t> subrIndex_;  // declared number -> first record
  int32_t subrIndexCount_ = -1;
};
