// Stand-alone font information (FONTINFO): one block, one master record,
// per-character metrics and an encoding, built from a font (one master or
// a blend) for the metrics writers and filled by the metrics readers. Also
// the font-level reads of master values, the zones derived from the blue
// values, and the stored raw tables.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/exarray.h"
#include "base/name_index.h"
#include "base/weight_vector.h"
#include "framework/settings/options_fwd.h"
#include "model/encoding/encoding.h"
#include "model/font/font_info_block.h"

class FONT;
struct TTINFO;
struct TT_CUSTOM_TABLE;

struct CHARKERNPAIR {
  int32_t right;  // index of the right-hand record in the same FONTINFO
  int32_t value;
};

struct CHARMETRICRECORD {
  int16_t bbox[4];  // xMin, yMin, xMax, yMax; empty 32767, 32767, -32767, -32767
  int32_t width;
  char* name;
  EXARRAY<CHARKERNPAIR> kerning;
  uint32_t reserved;

  CHARMETRICRECORD();
  ~CHARMETRICRECORD() { Clear(); }
  CHARMETRICRECORD(const CHARMETRICRECORD&) = delete;
  CHARMETRICRECORD& operator=(const CHARMETRICRECORD&) = delete;
  void Clear();
  // One pair per right-hand record, none of value 0.
  void SetKern(int right, int value);
};

class FONTINFO : public FONTINFOBLOCK {
 public:
  MASTERRECORD master;
  int32_t lineGap = 0;
  EXARRAY<CHARMETRICRECORD*> characters;  // owned
  ENCODING encoding;
  int32_t encodingNumber = 1;
  int32_t encodingSize = 0;
  char* defaultCharacter = nullptr;
  // The values of kerning pairs (left, right record) as a metrics file
  // writes them where they are not the pair's whole value: decimals read
  // from an AFM file, or given back to it.
  std::map<std::pair<int32_t, int32_t>, std::string> kernText;
  // A metrics file written from the record lists .notdef too (the file the
  // font was read with did).
  bool listsNotdef = false;
  // The EncodingScheme a metrics file named ("ISO10646-1"), and its track
  // kerning lines as written (StartTrackKern to EndTrackKern): read from an
  // AFM file, or given back to one written while the font's encoding (for
  // the scheme) is as it was.
  std::string encodingScheme;
  std::vector<std::string> trackKern;
  // The numbers of an AFM file's header as written, by keyword (Ascender,
  // CapHeight, UnderlineThickness, FontBBox...): what the reader rounded or
  // held within the font's range ("694.444", "-2147483648"). A file written
  // from the record writes a keyword's text in place of the record's value,
  // and no line for a keyword given as empty (the file read had none).
  std::map<std::string, std::string> headerText;
  // The heights an AFM file gave (1 Ascender, 2 Descender, 4 XHeight, 8
  // CapHeight); a record made otherwise has all four. Applying the record
  // to a font sets only these.
  unsigned heightsGiven = 15;
  // The ligatures of a character line (L successor ligature), by record.
  std::map<int32_t, std::vector<std::pair<std::string, std::string>>> ligatures;
  // The codes of a character as an AFM file listed them, by record: "65",
  // "25 188" (a glyph at two codes), "-1". Read from a file, in `second`;
  // given back to a file written from the record, with in `first` the
  // codes the font's encoding gave when it was read: the file's take their
  // place while the encoding gives those still.
  std::map<int32_t, std::pair<std::string, std::string>> codes;
  // The widths of characters as an AFM file wrote them where they have
  // decimals ("291.66667"), by record: read from a file, or given back to
  // one written from the record in place of the whole width.
  std::map<int32_t, std::string> widthText;
  // Characters a file written from the record leaves out: the file the
  // font was read with did not list them.
  std::vector<int32_t> unlisted;
  // The names and notices that go to an AFM file as Latin-1 bytes, as the
  // Type 1 font's strings were read (the bits of TYPE1KEPT::utf8Strings:
  // 1 version, 2 notice, 4 copyright, 8 full name, 16 family name, 32
  // weight); the others as the model's UTF-8.
  uint8_t latin1Text = 0;

  FONTINFO();
  // The preferences' "T1UseOS2" applies to a font without its own export
  // options (the heights of the bounding box).
  FONTINFO(const FONT* font, const WEIGHTVECTOR* weights, bool rename, const OPTIONS& preferences = DefaultOptions());
  FONTINFO(const FONT* font, const WEIGHTVECTOR* weights, const EXARRAY<int>* list,
           const OPTIONS& preferences = DefaultOptions());
  ~FONTINFO();
  FONTINFO(const FONTINFO&) = delete;
  FONTINFO& operator=(const FONTINFO&) = delete;

  void FillFromFont(const FONT* font, const WEIGHTVECTOR* weights, bool rename, const EXARRAY<int>* list,
                    const OPTIONS& preferences = DefaultOptions());
  // 1 and the index of the first record of that name, or 0 and -1.
  int FindChar(const char* name, int* index) const;
  // What FindChar finds, for many names at once: valid while the records
  // and their names stay as they are.
  NAMEINDEX CharacterIndex() const;
  void ClearCharacters();
  // A new empty character record appended to the list.
  CHARMETRICRECORD* AddChar();

 private:
  void InitRecord(bool fillEncoding);
};

// Library encoding k into the encoding (1 when k is unknown); for k = 0 a
// copy of the source when one is given.
void SelectEncoding(int k, ENCODING& encoding, const ENCODING* source);

// Orders two 4-byte PFM kerning pairs by their second code, then their first.
int ComparePfmKernPairs(const void* a, const void* b);

// Master values through a font. Kinds: 2 ascender, 3 descender, 4 x height,
// 5 cap height.
int GetMetricLine(const FONT& font, int master, int kind);
int GetZoneValue(const FONT& font, int master, int i);
class DRAWPARAMS;
// The kind of the first metric line of the parameters' master within 4
// pixels of the device point's y, -1 for none (or when metric lines are
// not hit-testable).
int FindMetricLine(const FONT& font, const DRAWPARAMS& params, uint32_t devicePoint);
// (position, height) per blue pair; count receives their number.
void GetZones(const FONT& font, int16_t (*out)[2], int* count, int master);

// Replaces the stored raw tables of `to` by deep copies of those of `from`.
void CopyStoredTables(EXARRAY<TT_CUSTOM_TABLE*>& to, const EXARRAY<TT_CUSTOM_TABLE*>& from);

// Rebuilds the font's top and bottom zones from master 0's blue values.
void ZonesFromBlueValues(FONT& font);
// Puts a zone list (BlueValues and the like) in rising order value by value
// when one of its pairs runs downwards. Pairs that each run upwards stay in
// the font's order: fonts list them so, and interpreters take them so.
void OrderZoneValues(int32_t* values, int count);
