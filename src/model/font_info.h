// FONTINFO: stand-alone font information, what the metrics files (AFM, INF,
// PFM and their multiple-master forms) describe: the information block, one
// master record, per-character metrics with kerning, and the code table the
// files use. The metrics writers are given one filled from a font; the
// readers fill a fresh one that the metrics import then applies.
#pragma once

#include <cstdint>

#include "base/exarray.h"
#include "model/encoding.h"
#include "model/font_info_block.h"

// A kerning pair of a character: the right-hand record's index in the same
// FONTINFO and the value.
struct CHARKERNPAIR {
    int32_t right;
    int32_t value;
};

struct CHARMETRICRECORD {
    int16_t xMin = 32767;  // empty box: (32767, 32767, -32767, -32767)
    int16_t yMin = 32767;
    int16_t xMax = -32767;
    int16_t yMax = -32767;
    int32_t width = 0;
    char* name = nullptr;
    EXARRAY<CHARKERNPAIR> kern;  // at most one pair per right-hand record, none of value 0
    int32_t reserved = 0;

    CHARMETRICRECORD() = default;
    CHARMETRICRECORD(const CHARMETRICRECORD&) = delete;
    CHARMETRICRECORD& operator=(const CHARMETRICRECORD&) = delete;
    ~CHARMETRICRECORD() { Clear(); }
    void Clear();
    // Replaces the pair with that right-hand record, removes it for value 0,
    // appends one when there is none and the value is not 0.
    void SetKern(int right, int value);
};

class FONTINFO {
public:
    FONTINFOBLOCK info;
    MASTERRECORD master;
    int32_t lineGap;                        // typographic line gap in the record's units
    EXARRAY<CHARMETRICRECORD*> characters;  // owned, in the order added
    ENCODING encoding;
    int32_t encodingNumber;                 // library encoding held; 0 = the font's own
    int32_t encodingSize;
    char* defaultCharacter;

    FONTINFO();
    FONTINFO(const FONTINFO&) = delete;
    FONTINFO& operator=(const FONTINFO&) = delete;
    ~FONTINFO();

    // 1 and the index of the first character record with that name, or 0
    // and -1.
    int FindChar(const char* name, int* index) const;
    // A new empty character record appended to the list.
    CHARMETRICRECORD* AddChar();

    // Metrics files. Writers answer 0 when the file was written and
    // non-zero when it could not be (an unopenable file included); readers
    // answer 0 when the file was read and non-zero when it could not be.
    int WriteAFM(const char* path, uint16_t flags) const;
    int ReadAFM(const char* path);
    // INF: 1 from the reader when the file cannot be opened.
    int WriteINF(const char* path, uint16_t flags) const;
    int ReadINF(const char* path);
    // PFM: -2 from the writer when no code 0..255 has a character, and from
    // the reader when the file's character range is empty.
    int WritePFM(const char* path, uint16_t flags) const;
    int ReadPFM(const char* path);
};

// Orders two 4-byte PFM kerning pairs by their second code, then their first.
int ComparePfmKernPairs(const void* a, const void* b);

// Fills an encoding with library encoding k (encoding 1 when k is not in the
// library); for k = 0 a copy of the source, when given.
void SelectEncoding(int k, ENCODING& encoding, const ENCODING* source);
