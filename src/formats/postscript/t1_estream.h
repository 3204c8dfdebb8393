// T1ESTREAM: writes a font as a PostScript Type 1 file, PFB (binary
// segments) or PFA (hexadecimal eexec text): cleartext and private text
// collected in memory, eexec encryption, PFB segment lengths patched in
// place, subroutines for flex and hint replacement, and encrypted
// charstrings.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/exarray.h"
#include "base/rect.h"
#include "base/weight_vector.h"
#include "formats/postscript/t1_charstring.h"
#include "model/encoding/encoding.h"
#include "model/font/font_info_block.h"

class GLYPH;
class FONT;

struct T1SUBRENTRY {
  int32_t number;
  uint8_t* bytes;  // encrypted, in the writer's subroutine blocks
  int32_t count;
};

// Replaces the components of a glyph by their outlines as the writer
// decomposes a glyph it does not write as a seac: each point placed once,
// through the whole transform of its nesting, and rounded there.
void DecomposeAsWritten(GLYPH* glyph, const EXARRAY<GLYPH*>& glyphs);
// Makes every quadratic run of the glyph cubic, exactly, as the writer does
// (in one pass for a one-layer outline); `anyLayers` takes the form for
// outlines of any number of layers, which gives the same records.
void ConvertToCubicAsWritten(GLYPH* glyph, bool anyLayers = false);

// The hash of a hint set's bytes (a few dozen at most), taken eight at a
// time.
struct T1HINTSETHASH {
  size_t operator()(std::string_view bytes) const noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    uint64_t h = uint64_t(n) * kMul;
    auto mix = [&h](uint64_t w) { h = (h ^ w) * kMul, h ^= h >> 29; };
    for (; n >= 8; p += 8, n -= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      mix(w);
    }
    if (n >= 4) {  // the last four to seven bytes, as two words that may overlap
      uint32_t a, b;
      std::memcpy(&a, p, 4);
      std::memcpy(&b, p + n - 4, 4);
      mix(uint64_t(a) << 32 | b);
    } else if (n > 0) {
      mix(uint64_t(p[0]) << 16 | uint64_t(p[n / 2]) << 8 | p[n - 1]);
    }
    h ^= h >> 32;
    return static_cast<size_t>(h);
  }
};

class T1ESTREAM : public std::ofstream {
 public:
  // Option bits of a write.
  enum : uint32_t {
    kEncodingMask = 0x3,
    kAutohint = 0x4,
    kTrademarkCopyright = 0x8,
    kVersion1 = 0x10,
    kSkipOpenContours = 0x20,
    kSortCharStrings = 0x40,
    kFSType = 0x80,
    kLongMatrix = 0x100,
    kDecompose = 0x200,
    kFlex = 0x400,
    kTestFont = 0x1000,
    kEncodingSwap = 0x2000,
    kNoInstanceSuffix = 0x8000,
    kPrefFamily = 0x20000,
    kAutohintKeepHints = 0x40000,  // the autohinter keeps hints it finds (preference "AutohintingRemoveHints" off)
    // Strings for the OpenType compiler, whose Type 1 parser keeps escapes
    // as they stand: backslashes are written bare where the string stays
    // readable.
    kCompilerStrings = 0x80000,
    // With kAutohint: glyphs read without hints and written as read are
    // hinted too (preference "AutohintReadWithoutHints").
    kAutohintAsRead = 0x100000,
    // For the OpenType compiler, which reads the file once: the private
    // part without eexec and the charstrings and subroutines as they stand
    // (lenIV -1), so that neither side runs the ciphers.
    kPlainPrivate = 0x200000,
  };
  // Glyph flag bits that ask for the stem3 forms.
  static constexpr uint32_t kGlyphVStem3 = 0x40000000;
  static constexpr uint32_t kGlyphHStem3 = 0x80000000;
  enum { errCancel = 100, errOverflow = 25, errMultipleMaster = 26 };

  using ProgressFn = int (*)(int mode, intptr_t value);
  struct TEXTPARTS {
    const char* cleartext;
    const char* privateText;
    char* newCleartext;  // new[]'d by the callback when it returns 0
    char* newPrivateText;
  };
  using TextEditFn = int (*)(TEXTPARTS* parts);
  // Handed to the progress callback (mode 13) when a glyph's charstring
  // had to be cut.
  struct OVERFLOWREPORT {
    int32_t code;  // -12
    const char* name;
    int32_t nodeCount;
    int32_t previous;  // whether an earlier glyph overflowed already
  };

  T1ESTREAM(const char* path, int pfa);
  ~T1ESTREAM() override;
  T1ESTREAM(const T1ESTREAM&) = delete;
  T1ESTREAM& operator=(const T1ESTREAM&) = delete;

  int WriteFont(FONT* font, uint32_t options, ProgressFn progress);
  int WriteInstance(FONT* font, uint32_t options, const WEIGHTVECTOR* weights, ProgressFn progress);

  ENCODING standardEncoding;
  int32_t error = 0;
  uint32_t options = 0;
  const int32_t* glyphList = nullptr;  // [0] = n, then n glyph indices
  // The box of each glyph of a one-master font (GLYPH::GetBoundingBox of its
  // real outline, with its components), when the caller measured them
  // already; the writer measures them itself without.
  const std::vector<__RECT<short>>* glyphBoxes = nullptr;
  // Per glyph index, when the caller knows: set where the glyph's outline,
  // as it stands, is one layer of moves, lines and cubic curves (none of
  // its nodes off-curve). A glyph marked is not walked again for that.
  const std::vector<char>* cubicOutlines = nullptr;
  // Each glyph's hint conflict flag (GLYPH::gfHintConflict) holds what its
  // hints give, set by the caller just before: a glyph written as it is
  // takes the answer from it.
  bool conflictsFlagged = false;
  // Why the autohinter asked for could not run, its glyphs written without
  // new hints; empty when it ran or was not asked for.
  std::string hintingFailure;
  std::vector<int32_t> glyphOrder;
  char path[256] = {};
  std::string cleartext, privateText;
  TextEditFn textEdit = nullptr;
  int32_t outputMode = 1;  // 1 cleartext, 2 private text, 0 the file
  int32_t eexecOn = 0;
  uint16_t eexecKey = 55665;
  int32_t hexColumn = 0;
  int32_t pfa = 0;
  std::streamoff segmentLengthPos = 2;
  EXARRAY<T1SUBRENTRY> subrs;
  // The subroutines' bytes, one after the other: the standard ones in the
  // writer itself (they are written before the glyphs are prepared, when
  // the most memory is in use), the others in blocks that stay where they
  // are while the writer lives.
  uint8_t subrFirstBlock[64];
  std::vector<std::unique_ptr<uint8_t[]>> subrBlocks;
  uint8_t* subrFree = subrFirstBlock;
  size_t subrRoom = sizeof(subrFirstBlock), subrBlock = sizeof(subrFirstBlock);
  // Per glyph index: its hint block and its list of replacement
  // subroutines (empty when it has none). The blocks are views of the
  // strings kept in hintBlockStore, one for each run of glyphs encoded;
  // the lists views of hintSubrStore, every glyph's one after the other.
  std::vector<std::string_view> hintBlocks;
  std::deque<std::string> hintBlockStore;
  std::vector<std::span<const int32_t>> hintSubrLists;
  std::vector<int32_t> hintSubrStore;
  // Hint-replacement subroutines by their bytes (before encryption): views
  // of the strings kept in hintSetStore, one for each run of glyphs
  // encoded, kept as long as the subroutines are.
  std::deque<std::string> hintSetStore;
  // Thousands of entries, made once and never removed: their nodes come
  // from a pool.
  std::pmr::monotonic_buffer_resource sharedHintPool;
  std::pmr::unordered_map<std::string_view, int32_t, T1HINTSETHASH> sharedHintSubrs{&sharedHintPool};
  // With kCompilerStrings, per glyph index: the hint sets written inline
  // (their stems), for glyphs whose subroutines would be numbered past
  // what the compiler reads; the glyph's list then holds -2 - k for set k.
  std::vector<std::vector<std::string>> inlineHintSets;
  // Per glyph index: the side bearing of its prepared one-layer glyph, as
  // its hint sets were written from it (kNoSideBearing when they were not).
  static constexpr int32_t kNoSideBearing = INT32_MIN;
  std::vector<int32_t> hintSideBearings;
  std::vector<GLYPH*> prepared;
  std::vector<char> owned;
  // Per glyph index: its prepared glyph runs the wrong way and is written
  // with its contours turned, rather than turned in a copy first.
  std::vector<char> turnAsWritten;
  // Per glyph index: the least x of its prepared one-layer glyph, controls
  // included, as its direction was decided (kNoSideBearing when not known).
  // What is done to the glyph after that (turning it, its hints) keeps its
  // points.
  std::vector<int32_t> preparedLeastX;
  int32_t flexThreshold = 0;
  MASTERTABLE masters_;  // the font's records with sorted zones and merged stems
  MASTERRECORD record_;  // the record written (blended for an instance)
  int32_t hStemCount = 0, vStemCount = 0;
  WEIGHTVECTOR weightVector;
  int32_t masterCount = 1;
  const EXARRAY<GLYPH*>* fontGlyphs = nullptr;  // for components
  bool overflow = false;

  // The file's bytes not yet handed to the stream (written in pieces of
  // about kFileChunk, and before any seek or close): the first fileUsed
  // bytes of fileBytes, whose size is only the room it has held so far.
  static constexpr size_t kFileChunk = 1 << 16;
  std::string fileBytes;
  size_t fileUsed = 0;
  std::string recordScratch, headScratch;
  void FlushFileBytes();
  // Room for n more bytes at the end of the file's buffer.
  char* FileRoom(size_t n) {
    if (fileBytes.size() - fileUsed < n) fileBytes.resize(fileUsed + n);
    return fileBytes.data() + fileUsed;
  }

  // Writing helpers: each item is followed by one blank, or CR when asked.
  void WriteBytes(const void* bytes, size_t n);
  void WriteText(const char* text);
  void WriteToken(const char* text, bool newline = false);
  void WriteInt(int32_t value, bool newline = false);
  void WriteClampedInt(int32_t value, int32_t low, int32_t high, bool newline = false);
  void WriteNumber(double value, const char* format, bool newline = false);
  void WriteBool(bool value, bool newline = false);
  void WriteIntArray(const int32_t* values, int count, int stride, int32_t low, int32_t high);
  // The array of a private entry: as the font held it where the values are
  // the whole parts of the fractions it was read with (in any order), else
  // as WriteIntArray writes them.
  void WriteHeldArray(const FONT* font, const char* key, const int32_t* values, int count, int32_t low, int32_t high);
  // The bytes of a string: `reading` 0 for a font not read from a Type 1
  // file (ASCII, the copyright sign in Mac Roman), 1 Latin-1, 2 UTF-8.
  void WriteStringDef(const char* text, int reading = 0);

  // File structure.
  void CloseSegment(int nextType);  // nextType 0 writes the end marker
  bool FlushTextParts();
  void WriteOtherSubrs(bool flex);
  void AddStandardSubrs();
  void AddSubr(const uint8_t* plain, int n);  // encrypted, next number
  void WriteSubrs();
  void WriteCharString(const char* name, const uint8_t* bytes, int n);
  void WriteBinaryItem(const char* head, size_t headLength, const uint8_t* bytes, int n, const char* tail);
  void WriteTrailer();

  // The parts of a write.
  void PrepareMasters(FONT* font);
  void PrepareGlyphs(FONT* font, const std::vector<int32_t>& indices, ProgressFn progress);
  void WriteFontInfo(FONT* font, const char* dictLine);
  void WriteInstanceHeader(FONT* font);
  void WriteFontMatrix(FONT* font);
  void WriteFontBBox(int xMin, int yMin, int xMax, int yMax);
  void BeginEexec();

  // Multiple-master output.
  int WriteMultipleMaster(FONT* font, uint32_t options, ProgressFn progress);
  void WriteHeader(FONT* font);
  void WriteBlendPrivate(FONT* font);
  void WriteBlendOtherSubrs();
  void AddBlendSubrs();
  uint8_t* BuildBlendCharString(const GLYPH* glyph, int glyphIndex, int* count);
  bool multipleMaster = false;  // the font is written with all its masters
  void WriteEncoding(FONT* font);
  void WritePrivate(FONT* font);
  void WriteCharStrings(FONT* font, const std::vector<int32_t>& indices, ProgressFn progress);
  // A FontInfo string, in the reading its font was read with (TYPE1KEPT).
  void WriteStringItem(const char* key, const char* text);
  bool keptStrings_ = false;
  uint8_t utf8Strings_ = 0;

  // Charstrings of prepared glyphs (the single-master builder).
  void BuildHintSubrs(const std::vector<int32_t>& indices);
  // A charstring too long is cut and `*cut` set (the writer's `overflow`
  // when null); apart from that the builder only reads the writer, so
  // several threads may build at once with their own flags. `scratch` is a
  // builder to reuse (its buffer kept from one glyph to the next). With
  // `into`, the charstring is left there (its room kept from one glyph to
  // the next as well) and null is returned; otherwise it is malloc'd.
  uint8_t* BuildCharString(const GLYPH* glyph, int glyphIndex, int* count, int layer, const WEIGHTVECTOR* weights,
                           const int* width, bool* cut = nullptr, T1CHARSTRING* scratch = nullptr,
                           std::vector<uint8_t>* into = nullptr);
  // Points in hundredths of a unit.
  bool IsFlex(const int64_t (*p)[2]) const;
  void WriteFlex(T1CHARSTRING& cs, const int64_t (*p)[2]);

 private:
  int WriteGlyphsAndTrailer(FONT* font, const std::vector<int32_t>& indices, ProgressFn progress);
  void HintSwitch(T1CHARSTRING& cs, const GLYPH* g, int glyphIndex, int value);
  bool HasSwitch(const GLYPH* g, int glyphIndex, int value) const;
  void GatherSwitches(T1CHARSTRING& cs, const GLYPH* g, int glyphIndex) const;
  template <class Fn>
  bool ForEachSwitch(const GLYPH* g, int glyphIndex, Fn fn) const;
  int BeginContour(T1CHARSTRING& cs, const GLYPH* g, int hintIndex, int i, int lastMove);
  void EncodeHintSet(T1CHARSTRING& cs, const GLYPH* g, const T1HINTTABLE& table, std::span<const REPLACERECORD> set,
                     int restart);
  uint8_t* Finish(const T1CHARSTRING& cs, int* count, std::vector<uint8_t>* into = nullptr) const;
};
