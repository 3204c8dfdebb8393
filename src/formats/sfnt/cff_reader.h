// The CFF import: the "CFF " table of an OpenType font (plain, CID-keyed or
// multiple-master) read into a FONT with its names, PostScript hinting
// values, encoding and glyphs, the glyphs built by a Type 2 charstring
// interpreter that fills every master layer at once; and the axes and
// named instances of an 'fvar' table as multiple-master design data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/error_texts.h"
#include "formats/sfnt/ttf_file.h"

class FONT;
class GLYPH;
struct NODE;

namespace vx {

// Error codes of the CFF reader and its interpreter (all negative).
enum : int { VX_CFF_ERRORS(VX_ERROR_ENUMERATOR) };

// A short text for a CFF reader code.
const char* CffErrorText(int code);

// The standard strings (SID 0 to 390) and the predefined charsets.
const char* CffStandardString(int sid);
// Charset 0 ISOAdobe, 1 Expert, 2 ExpertSubset: the SID of each glyph.
const std::vector<uint16_t>& CffPredefinedCharset(int which);

// One INDEX: count + 1 offsets into the table bytes.
struct CFF_INDEX {
  uint16_t count = 0;
  std::vector<uint32_t> offsets;  // absolute offsets into the table, count + 1 of them
  // Reads the INDEX at the reader's position; false (kCffBadIndex or
  // kCffEnd in error) when its offsets leave the table.
  bool Read(const uint8_t* table, uint32_t size, uint32_t& position, int& error);
  uint32_t Length(int i) const { return offsets[size_t(i) + 1] - offsets[size_t(i)]; }
};

using CffProgress = int32_t (*)(int32_t code, intptr_t value);

class CFF_READER {
 public:
  static constexpr int kStack = 48;
  static constexpr int kMaxMasters = 16;
  static constexpr int kMaxSubrDepth = 10;

  CFF_READER();
  ~CFF_READER();
  CFF_READER(const CFF_READER&) = delete;
  CFF_READER& operator=(const CFF_READER&) = delete;

  // The table at the offset (of the given length) into the font; 0 or a
  // code above. A cancel gives kCffCancelled with the glyphs read so far.
  int ImportCFFFont(TTF_FILE* file, uint32_t offset, uint32_t length, FONT* font, CffProgress progress);
  // The table's bytes ImportCFFFont read, handed on (the reader is left without them).
  std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }
  // The import on table bytes already in memory.
  int ImportCFFBytes(const uint8_t* bytes, uint32_t size, FONT* font, CffProgress progress);
  // The axes and named instances of an 'fvar' table (at most four axes).
  int ReadFvar(const uint8_t* bytes, uint32_t size, FONT* font);

  // Runs one charstring into a glyph (with every master's layer).
  int RunCharstring(GLYPH* glyph, const uint8_t* bytes, uint32_t length);

  // ---- interpreter state (also used by DICT reading) ----
  int masters = 1;
  int32_t values[kStack][kMaxMasters] = {};
  int32_t integers[kStack] = {};
  double reals[kStack] = {};
  int depth = 0;
  int32_t transientInts[kStack] = {};
  double transientReals[kStack] = {};
  int32_t currentX[kMaxMasters] = {}, currentY[kMaxMasters] = {};
  // The current point before rounding: fractional moves add up exactly, so
  // that each point is its true position rounded once.
  double exactX[kMaxMasters] = {}, exactY[kMaxMasters] = {};
  int hstems = 0, vstems = 0;
  int endFlag = 0;
  int fdIndex = 0;
  FONT* font = nullptr;

  int PushReal(double v);
  int PushInt(int32_t v);

  // The exact positions of the points of the one-layer glyph run last, for
  // GLYPH::SetExactPoints; empty when every point sat on a whole unit.
  std::vector<int32_t> TakeExactPoints();
  // The exact edges of the one-layer glyph's stems run last, for
  // GLYPH::SetExactStems (position and width of each hint of the kind, in
  // 16.16); both empty when every edge sat on a whole unit.
  void TakeExactStems(std::vector<int32_t>& h, std::vector<int32_t>& v);

 private:
  // The bytes of the charstring being run, walked by pointer.
  struct Charstring {
    const uint8_t* at = nullptr;
    const uint8_t* end = nullptr;
  };

  // A charstring run into a glyph (kGlyph) or, without one (a DICT's
  // charstring), for its operands alone.
  template <bool kGlyph>
  int Interpret(GLYPH* glyph, int callDepth);
  int ClearStack() {
    depth = 0;
    return 0;
  }
  void SetWidth(GLYPH* glyph);
  void WidthRule(GLYPH* glyph, bool extra);
  int Blend(int n);
  void RollUp(int n);
  void RollDown(int n);
  int Stems(GLYPH* glyph, int kind);
  int Mask(GLYPH* glyph, bool record);
  void AddNode(GLYPH* glyph, uint16_t type, const int32_t (*points)[kMaxMasters][2], int count);
  // The current point of each layer as point p of a node.
  void StoreCurrent(NODE& node, int p, int layers) const;
  // The current point moved by entry i (x) and entry j (y), -1 for none.
  __attribute__((always_inline)) void MoveBy(int ix, int iy) {
    // Every move of every glyph passes here: a single master's whole-number
    // steps, nearly all of them, take the short way.
    if (masters == 1) {
      const bool x = ix < 0 || WholeStep(currentX[0], exactX[0], Real(ix), Value(ix, 0));
      const bool y = iy < 0 || WholeStep(currentY[0], exactY[0], Real(iy), Value(iy, 0));
      if (x && y) return;
      MoveByExact(x ? -1 : ix, y ? -1 : iy);
      return;
    }
    MoveByExact(ix, iy);
  }
  // A whole-number step from a point that sits at its exact position: the
  // rounding would give the sum back, so there is none. False, with nothing
  // changed, for any other step.
  static bool WholeStep(int32_t& current, double& exact, double real, int32_t value) {
    if (real != double(value) || exact != double(current)) return false;
    const int64_t next = int64_t(current) + value;
    if (next <= -2147483647 || next >= 2147483647) return false;
    current = int32_t(next);
    exact = double(next);
    return true;
  }
  // The same for any step: fractional ones and several masters.
  void MoveByExact(int ix, int iy);
  // A move of the current point by entry ix (x) and entry iy (y), -1 for
  // none, and the glyph's node there (a few a glyph: out of Interpret).
  __attribute__((noinline)) void MoveTo(GLYPH* glyph, int ix, int iy);
  void LineBy(GLYPH* glyph, int ix, int iy);
  template <uint16_t kType>
  void PointBy(GLYPH* glyph, int ix, int iy);
  void CurveBy(GLYPH* glyph, const int (*idx)[2]);
  bool WholeCurveBy(GLYPH* glyph, const int (*idx)[2]);
  // Whether a one-layer node may be written straight after the glyph's
  // last one where the room made takes it: no error is kept and no node
  // index has to grow with it (GLYPH::AppendNode's other checks).
  static bool Straight(const GLYPH* glyph);
  template <int kCoords>
  void PutWholeNode(GLYPH* glyph, uint16_t type, const int16_t* xy, bool& straight);
  void AppendWholeCurve(GLYPH* glyph, const int16_t (*pts)[2], bool& straight);
  void AppendWholeLine(GLYPH* glyph, int16_t x, int16_t y, bool& straight);
  void AppendWholePoint(GLYPH* glyph, uint16_t type, int16_t x, int16_t y, bool& straight);
  // The `count` lines of one operator, line l's x and y entries (as LineBy
  // takes them) given by entries(l, ix, iy).
  template <class Entries>
  void Lines(GLYPH* glyph, int count, Entries entries);
  // The `count` curves of one operator, curve c's entries (as CurveBy takes
  // them) given by entries(c, idx).
  template <class Entries>
  void Curves(GLYPH* glyph, int count, Entries entries);
  // The first of them read as WholeCurveBy reads one, for as long as each
  // is whole, with the current point kept in registers: how many were.
  template <class Entries>
  int WholeCurves(GLYPH* glyph, int count, Entries entries);
  // A call of a subroutine (its number taken from the stack), checked: the
  // charstring's place kept in callers_ and its bytes those of the
  // subroutine; 0 or an error code.
  int EnterSubroutine(bool global, int callDepth);
  // The places of the subroutines' callers (innermost last) while a
  // charstring runs: a call and its return go on in Interpret's loop.
  Charstring callers_[kMaxSubrDepth];
  int level_ = 0;
  // Notes the exact position of the next point of a one-layer glyph: the
  // current point's, or the whole-unit point given.
  void KeepExact(int32_t x, int32_t y, bool current) {
    // A 16-bit whole-unit point (nearly every one) is kept as it is, as the
    // full rule would keep it.
    if (masters == 1 && x == int16_t(x) && y == int16_t(y) &&
        (!current || (exactX[0] == double(x) && exactY[0] == double(y)))) {
      if (!fractional_) {
        ++exactUnkept_;
        return;
      }
      exact_.push_back(x * 65536);
      exact_.push_back(y * 65536);
      return;
    }
    KeepExactPoint(x, y, current);
  }
  // The same for any point: fractional, past 16 bits, or several masters.
  void KeepExactPoint(int32_t x, int32_t y, bool current);

  // ---- DICT reading ----
  int NextDictOperator(const uint8_t* data, uint32_t& pos, uint32_t end);
  int TopDict(const uint8_t* data, uint32_t pos, uint32_t end);
  int FontDict(const uint8_t* data, uint32_t pos, uint32_t end);
  // The font's matrix and the em it gives (when from 16 to 16384 units).
  void SetFontMatrix(const double* matrix);
  int PrivateDict(const uint8_t* data, uint32_t pos, uint32_t end, int fd);
  const char* SidText(int sid) const;
  int ReadCharset(int glyphCount);
  void ReadEncoding(int glyphCount);
  int ReadFDSelect(int glyphCount);
  void FinishZonesAndStems();
  void ResolveComponents();

  const uint8_t* table_ = nullptr;
  uint32_t size_ = 0;
  Charstring cs_;
  // The string index: each string's start in one block of them, each
  // ended by a zero byte.
  std::string stringText_;
  std::vector<uint32_t> stringStarts_;
  std::vector<uint16_t> charset_;
  std::vector<uint8_t> fdSelect_;
  size_t charsetEntries_ = 0;
  bool cidKeyed_ = false;
  // The top DICT's FontMatrix, when it gives one (a CID-keyed font's Font
  // DICTs may give theirs instead, or one to concatenate with it).
  bool topMatrix_ = false;
  double topMatrixValues_[6] = {};
  // Whether the first Font DICT's FontMatrix was taken.
  bool fdMatrix_ = false;
  CFF_INDEX globalSubrs_;
  int32_t globalBias_ = 0;
  std::vector<std::unique_ptr<CFF_INDEX>> localSubrs_;
  std::vector<int32_t> localBias_;
  std::vector<int32_t> privateSizes_, privateOffsets_, subrsOffsets_;
  std::vector<std::vector<int32_t>> nominalWidths_, defaultWidths_;
  int32_t charsetOffset_ = 0, encodingOffset_ = 0, charStringsOffset_ = -1, fdArrayOffset_ = -1, fdSelectOffset_ = -1;
  bool stdHW_ = false, stdVW_ = false;
  int32_t stdHWValues_[kMaxMasters] = {}, stdVWValues_[kMaxMasters] = {};
  // Work limit of one glyph: operators run, so that a charstring that
  // calls subroutines in circles ends.
  int64_t budget_ = 0;
  // Entries of each operand kept (values[i][0 .. span_ - 1]): the font's
  // masters while a glyph of the font's layers runs, all otherwise.
  int span_ = kMaxMasters;
  // False while every operand of the glyph being run came as a whole
  // number and nothing but the path and hint operators ran: each entry's
  // real value is then its integer one, and no curve asks.
  bool mixedOperands_ = true;
  // While no entry has had a real value other than its integer one, the
  // runs of one-byte operands leave reals[] as it was (the real value of
  // each entry is then its integer one): the entries get theirs when the
  // first operand or operator comes that may make the two differ.
  // The same runs leave values[.][0] as it was too (an entry's integer is
  // then the value of each master), written here with the reals.
  void MixOperands() {
    if (mixedOperands_) return;
    for (int i = 0; i < depth; ++i) reals[i] = values[i][0] = integers[i];
    mixedOperands_ = true;
  }
  double Real(int i) const { return mixedOperands_ ? reals[i] : double(integers[i]); }
  // Entry i's value for master m, wherever it is kept.
  int32_t Value(int i, int m) const { return mixedOperands_ ? values[i][m] : integers[i]; }
  // Whether the glyph being run is of one layer in a one-master font.
  bool oneLayer_ = false;
  std::vector<uint8_t> bytes_;
  // The room each glyph's outline is built in: lent to the glyph while
  // its charstring runs (as its buffer, grown by it as any buffer is), then
  // taken back, the outline copied out into a block of its own unless
  // `keep` is false (the glyph is then left without nodes).
  uint16_t* room_ = nullptr;
  int roomBytes_ = 0;
  void LendRoom(GLYPH* glyph);
  void TakeRoomBack(GLYPH* glyph, bool keep);
  // The points' exact positions (16.16) of the glyph being run, and
  // whether one has a fraction.
  std::vector<int32_t> exact_;
  bool fractional_ = false;
  // Until a point with a fraction comes, the whole-unit points are only
  // counted: they are the glyph's node points as stored, and are taken from
  // its nodes when one does (most glyphs have none, and keep nothing).
  GLYPH* exactGlyph_ = nullptr;
  size_t exactUnkept_ = 0;
  void KeepUnkeptPoints();
  // The exact stems (16.16 position, width) of the glyph being run, by kind,
  // and whether one has a fraction.
  std::vector<int32_t> exactStems_[2];
  bool fractionalStems_ = false;
  // By kind, the first of the glyph's hints whose edges are not in
  // exactStems_ yet (all from there on are whole), or -1 when it holds all.
  int32_t edgesFromHint_[2] = {-1, -1};
  // Puts the edges of those hints into exactStems_.
  void EdgesFromHints(const GLYPH* g);
};

}  // namespace vx
