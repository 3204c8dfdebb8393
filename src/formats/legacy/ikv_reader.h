// IKVREADER: the reader of Inkvale font databases (and of the older IKV
// record files). It loads the whole file (decoding the blocked form), reads
// its object stream into a graph of ikv_ objects that it owns, and converts
// the root of that graph into a FONT with one master layer.
//
// The caller opens the file, constructs the reader over it, calls
// ImportFont (or ReadFontName), then destroys the reader and the file. Every
// failure inside ends as a null font or 0; no message is produced here.
// Inside, failures travel as thrown ints: 1 a required object is missing,
// 2 a tag name is no "MName", 0 stops name-only reading, -4 no root, -5 a
// root of another class, and kIkvFormatError a count, length or offset that
// the bytes do not hold.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/legacy/ikv_objects.h"

namespace vx {
class TTF_FILE;
}
class FONT;
class GLYPH;
class ENCODING;
class IMAGE;

constexpr int kIkvFormatError = 3;

// The TrueType stems named "Y: %d" and "X: %d" from master 0's horizontal
// and vertical stem snap values.
void IkvTrueTypeStems(FONT& font);

class IKVREADER {
 public:
  // Bits of `flags`.
  enum : uint32_t { kNameOnly = 1, kPreview = 2 };

  explicit IKVREADER(vx::TTF_FILE* file);
  ~IKVREADER();
  IKVREADER(const IKVREADER&) = delete;
  IKVREADER& operator=(const IKVREADER&) = delete;

  // The entry points.
  FONT* ImportFont();
  int ReadFontName(char* buffer, int size);
  int GetDocumentName(char* buffer, int size);

  // 1 an older IKV file (nothing loaded), 0 the database is loaded and the
  // stream stands after its first 8 bytes, -2 no stream or not a database,
  // -3 no buffer could be made.
  int Open();
  ikv_Atom* ReadObject();
  uint32_t ReadClassId(uint32_t value);
  uint32_t ReadTag();
  ikv_TagDict* ReadContainer(uint32_t classIndex, uint32_t id);
  ikv_Atom* ReadAtom(uint32_t classIndex, uint32_t id);
  ikv_TagDict* ReadDict(uint32_t count, uint32_t classIndex, uint32_t id);
  ikv_List* ReadList(uint32_t count, uint32_t classIndex, uint32_t id);
  void ReadTransform(IKVTRANSFORM& t);
  void Register(uint32_t id, ikv_Atom* object);
  ikv_Atom* Lookup(uint32_t id) const;

  // The conversions.
  FONT* ConvertDocument();
  FONT* ConvertFont(ikv_TagDict* container);
  int ConvertFontInfo(FONT* font, ikv_TagDict* finfo);
  FONT* ConvertBitmapFont(ikv_TagDict* container, int* em, std::vector<int32_t>& charNums);
  FONT* ConvertBackgroundFont(ikv_TagDict* dict, std::vector<int32_t>& charNums);
  char* AddEquivalenceClass(FONT* font, ikv_MEItem* item, char prefix);
  GLYPH* ConvertCharacter(ikv_TagDict* container);
  int ConvertHints(GLYPH* glyph, ikv_Hints* hints);
  int ConvertBitmap(ikv_Bitmap* bitmap, IMAGE& target, int16_t rect[4], int flip);

  // The older record file.
  FONT* ImportOldFont();
  int ReadOldFontName(char* buffer, int size);

  // A 16.16 value in font units: ceil(v / 65536 x scale - 0.5).
  int32_t Scaled(int32_t v) const;
  // A container value by its type word (16.16 for type 2).
  int32_t ScaledValue(const ikv_TagDict* d, size_t i) const;
  // The whole file from its start; false when it cannot be read.
  static bool ReadWholeFile(vx::TTF_FILE* f, std::vector<uint8_t>& out);

  vx::TTF_FILE* file;
  std::vector<uint8_t> data;
  size_t position = 0;
  int level = 0;
  uint16_t classCache[1024];
  uint16_t tagCache[1024];
  std::vector<std::unique_ptr<ikv_Atom>> objects;  // every object read, owned
  std::map<uint32_t, ikv_Atom*> lookup;
  bool scopedFlag = false;
  bool oneShotFlag = false;
  ikv_Atom* root = nullptr;
  char nameBuffer[512];
  uint32_t flags = 0;
  int32_t unitMultiplier = 1;
  double scale = 1.0;
  std::unique_ptr<ENCODING> encoding;
  std::vector<int32_t> glyphToChar;
  std::vector<int32_t> charToGlyph;
  int32_t highestChar = 0;
  // The character numbers of the glyphs of a font being converted (the
  // glyph's own field in the design).
  std::vector<int32_t>* charNums = nullptr;

 private:
  void Reset();
  bool Preview() const { return (flags & kPreview) != 0; }
  // Reads from the loaded database; a read past its end throws
  // kIkvFormatError.
  const uint8_t* Take(size_t n);
  uint8_t U8() { return *Take(1); }
  uint16_t U16();
  uint32_t U32();
  void Skip(size_t n) { Take(n); }
  // A count whose items each need at least `bytes` bytes of what is left.
  uint32_t Count(uint32_t n, size_t bytes);
  int depth_ = 0;
};
