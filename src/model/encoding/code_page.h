// Code pages: 8-bit (and optionally 16-bit) character codes mapped to
// Unicode. A global list of the code-page files (".cpg") of the "Codepage"
// data folders, the 28 built-in slots numbered by the OS/2 code-page bits,
// and the global list of named Unicode ranges ("uranges.dat").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/exarray.h"

constexpr int kCodePageSlotCount = 28;

struct CODEPAGE {
  char name[80];
  char group[64];
  // The code page's own table: entry 0 the identifier (the OS/2 code-page
  // bit for built-in slots; 0xFFFF by default), entry 1 + c the Unicode
  // value of code c (-1 unmapped). Page tables of double-byte codes have the
  // same form with the high byte in entry 0.
  int32_t table[257];
  EXARRAY<int32_t*> pages;  // owned page tables of 257 entries

  CODEPAGE();
  ~CODEPAGE();
  CODEPAGE(const CODEPAGE&) = delete;
  CODEPAGE& operator=(const CODEPAGE&) = delete;

  int32_t identifier() const { return table[0]; }
  int32_t Code(int c) const { return c >= 0 && c < 256 ? table[1 + c] : -1; }

  int Load(const char* path);
  void FreePages();
  int FindPage(int high) const;
  const int32_t* GetPage(int high) const;
};

// 0 when the file is a code-page file (its name copied into name, 80 bytes),
// -50 otherwise.
int ReadCodePageHeader(const char* path, char* name);

int LoadCodePages();
int LoadCodePagesFromFolders(const std::vector<std::string>& folders);
int LoadCodePageFiles(const std::vector<std::string>& files);
void FreeCodePages();
int CodePageCount();
CODEPAGE* CodePageAt(int index);
const char* CodePageGroupName(int index);
const int32_t* CodePageLookup(int index, int high);
int FindCodePage(const char* name, bool prefix);
int CodePageGroupIndex(const char* name);
// The table of a built-in slot (or the loaded code page of the slot's name).
const int32_t* CodePageByIndex(int slot);
const char* CodePageSlotName(int slot);
int SymbolCodePageIndex();
int MacRomanCodePageIndex();
// The generated built-in table of a slot.
const int32_t* BuiltInCodePageTable(int slot);

// Whether the Unicode values (of every glyph of a font, each value as often
// as glyphs carry it) cover the slot's code page at least to the percentage.
int CodePageCovered(int slot, const int32_t* unicodes, int count, double percentage);
// The sorted distinct values of n tables of 256 values.
std::vector<int32_t> MergeCodePageValues(int n, const int32_t* const* tables);

struct UNICODERANGE {
  char name[80];
  int32_t first = 0xFFFF;
  int32_t last = 0xFFFF;
};

int LoadUnicodeRanges(const char* path);
EXARRAY<UNICODERANGE>& UnicodeRanges();
void FreeUnicodeRanges();
