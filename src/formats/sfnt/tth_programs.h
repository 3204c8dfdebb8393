// The TrueType programs of a font hinted with visual hint commands: the font
// program ('fpgm', ten functions), the control value program ('prep') and
// the control value table ('cvt ') built from the font's TrueType stems,
// zones and settings, and the glyph programs compiled from each glyph's
// commands against them. The TrueType export creates one builder per font.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

struct TTINFO;
class TTH_INTERPRETER;

// An instruction byte stream with the shadow of the graphics state that the
// emitters assume. Its buffer is bounded; a write past it marks the stream
// as overflowed instead of growing it.
class TT_INSTRUCTION_STREAM {
 public:
  static constexpr uint32_t kCapacity = 65520;

  std::vector<uint8_t> bytes;
  std::vector<uint8_t> saved;  // set-aside earlier contents
  bool overflow = false;
  uint32_t roundState = 1;  // 0 RTHG, 1 RTG, 2 RTDG, 3 RDTG, 4 RUTG, 5 ROFF
  uint32_t projection = 1;  // 1 x, 0 y
  uint32_t freedom = 1;
  uint32_t deltaBase = 9;
  int32_t lastReference = 0;
  bool iupEmitted = false;

  TT_INSTRUCTION_STREAM();
  // As a new stream, keeping the storage of the bytes.
  void Reset();
  uint32_t Length() const { return uint32_t(bytes.size()); }
  void Byte(int b) {
    if (bytes.size() < kCapacity)
      bytes.push_back(uint8_t(b));
    else
      overflow = true;
  }
  void Op(int opcode) { Byte(opcode); }
  // PUSHB[n] / PUSHW[n] of up to eight values, NPUSHB / NPUSHW beyond.
  void PushB(std::initializer_list<int> values);
  void PushW(std::initializer_list<int> values);
  void PushW(const std::vector<int>& values);
  void NPushW(const std::vector<int>& values);

  // Emit helpers of the glyph programs.
  void Axis(int a);  // 1 x, 0 y
  void Round(int mode);
  void SetRoundState(uint32_t state);
  void RP0(int p);
  void RoundPoint(int p, int mode);
  void Iup();
};

// Font program: the ten generated functions after any kept bytes.
class TT_FPGM_STREAM : public TT_INSTRUCTION_STREAM {
 public:
  uint16_t first = 0;  // F
  uint16_t cutIn = 0;  // 0 means 68
  uint32_t dropout = 255;
  uint16_t function[10] = {};

  void Build(const uint8_t* kept, uint32_t keptLength, int basePpem);
  int FunctionCount() const { return first + 10; }
};

class TT_CVT_BUILDER {
 public:
  std::vector<int16_t> values;
  std::vector<int> hstemIndex, vstemIndex;
  std::vector<int> bottomZoneIndex, topZoneIndex;  // cvt index of each zone's position
  int firstStem = 0, stemCount = 0;
  int firstZone = 0, zonePairs = 0;
  int zonePpmIndex = -1;

  int Add(int v) {
    values.push_back(int16_t(v));
    return int(values.size()) - 1;
  }
};

class TTH_PROGRAM_BUILDER {
 public:
  // Error of CompileGlyph: the glyph program does not fit its buffer.
  enum { kOk = 0, kProgramTooLarge = -1 };

  TTH_INTERPRETER* interpreter = nullptr;
  bool keepPrograms = false;
  // Offered to 'maxp': zones, storage, function definitions, stack elements
  // and the largest glyph program.
  uint16_t maxZones = 1, maxStorage = 0, maxFunctionDefs = 0, maxStackElements = 512, maxGlyphProgram = 0;
  TT_INSTRUCTION_STREAM prep;
  TT_FPGM_STREAM fpgm;
  TT_CVT_BUILDER cvt;
  TT_INSTRUCTION_STREAM glyphProgram;
  bool programBuilt = false;  // a glyph program is present

  // Builds the cvt start (kept values, the zone-ppem entry), the font
  // program and an empty or kept control value program. `keep` keeps the
  // font's own programs and extends them.
  void Create(const TTINFO& tt, int unitsPerEm, bool keep);
  // Attaches the interpreter (after TTH_INTERPRETER::SetFont, so that its
  // base stems and zones are the font's).
  void Attach(TTH_INTERPRETER* in) { interpreter = in; }
  // Appends the stem and zone values to the cvt and writes the control
  // value program. Call once, after Attach.
  void BuildControlProgram();
  // Compiles the interpreter's current commands into a glyph program.
  // Commands naming points, zones or stems that do not exist are dropped
  // (reported in the interpreter's problems). Answers kOk, or
  // kProgramTooLarge with no program.
  int CompileGlyph();

  std::vector<uint8_t> FontProgram() const { return fpgm.bytes; }
  std::vector<uint8_t> ControlProgram() const { return prep.bytes; }
  std::vector<uint8_t> GlyphProgram() const { return programBuilt ? glyphProgram.bytes : std::vector<uint8_t>(); }
  // The cvt as the table stores it: big-endian 16-bit values.
  std::vector<uint8_t> ControlValues() const;

 private:
  const TTINFO* tt_ = nullptr;
  int upm_ = 1000;
};
