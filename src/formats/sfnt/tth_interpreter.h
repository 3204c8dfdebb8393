// Visual TrueType hinting: the executable hint commands, and the interpreter
// that holds one glyph's commands with its points scaled to a pixel size, the
// font's TrueType zones and stems at that size and a problem list. It runs the
// commands the way the compiled glyph program roughly behaves (previews and
// scripts), sorts and checks them for the compiler, reads and writes the
// hinting text file, autohints a glyph and carries commands between fonts.
// Headless: nothing here draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/glyph/tth_command.h"

class FONT;
class GLYPH;
class WEIGHTVECTOR;

// Command codes.
enum : int {
  kTthAlignTop = 1,
  kTthAlignBottom = 2,
  kTthSingleLinkH = 3,
  kTthSingleLinkV = 4,
  kTthDoubleLinkH = 5,
  kTthDoubleLinkV = 6,
  kTthAlignH = 7,
  kTthAlignV = 8,
  kTthInterpolateH = 13,
  kTthInterpolateV = 14,
  kTthMiddleDeltaH = 20,
  kTthMiddleDeltaV = 21,
  kTthFinalDeltaH = 22,
  kTthFinalDeltaV = 23,
};

// Options word of the autohinter (the preference TTHHintingOptions).
enum : uint32_t {
  kTthToleranceMask = 0xFF,         // thousandths of the em
  kTthSymmetricStems = 0x100,       // three equal vertical stems
  kTthThinDeltas = 0x200,           // middle deltas that thin one-pixel stems
  kTthSecondStemFromWidth = 0x400,  // two stems: the second from the advance width
  kTthCorners = 0x800,              // interpolate sharp corners
  kTthResolveOverlaps = 0x1000,     // overlapping double links
  kTthLinkAdvance = 0x2000,         // the advance point from the rightmost stem
  kTthDefaultOptions = 0x3B07,
};

// One point of the interpreter's outline, 26.6.
struct TTH_POINT {
  int32_t x = 0;
  int32_t y = 0;
  uint16_t type = 1;   // 1 on-curve, 2 off-curve, 17 on-curve starting a contour
  uint16_t state = 0;  // bit 0 touched in x, bit 1 touched in y
};

// A zone as the interpreter keeps it: position and width (font units in the
// base lists; 26.6 position and whole pixels after SetPPM).
struct TTH_ZONE {
  int16_t position = 0;
  int16_t width = 0;
};

// Problem identifiers.
extern const char* const IDS_TTH_SINGLE_UNTOUCHED;
extern const char* const IDS_TTH_SINGLE_ALIGNED;
extern const char* const IDS_TTH_DOUBLE_ALIGNED;
extern const char* const IDS_TTH_ALIGN_TOUCHED;
extern const char* const IDS_TTH_LOOP;
// A command names a point, zone or stem the glyph or font does not have; the
// command was dropped.
extern const char* const IDS_TTH_BAD_INDEX;

struct TTH_PROBLEM {
  const char* id = nullptr;
  int32_t command = 0;
  int32_t direction = 0;  // 1 horizontal, 0 vertical
};

class TTH_INTERPRETER;

// Base of the executable commands: one class per code derives from it; the
// behaviour is the code's.
class TTH_BASIC_COMMAND : public TTH_COMMAND {
 public:
  TTH_BASIC_COMMAND() = default;
  TTH_BASIC_COMMAND(int code, int p0, int p1, int p2 = -1, int p3 = -1);

  // Commands are made and deleted by the dozen for every glyph hinted: the
  // blocks of deleted ones are kept on their thread for the next (not in
  // the sanitized build, whose allocator watches every block).
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);

  void Execute(void* interpreter) override;
  void Prepare(void*) override {}
  int Draw(void*) override { return 0; }
  int HitTest(void*) override { return 0; }
  void Shift(int n) override { OffsetPoints(n); }

  virtual void CheckStem(TTH_INTERPRETER& in);
  // Single links: becomes the reference and answers it; interpolations:
  // whether p is one of the references; 0 for the others.
  virtual int ReferenceOp(int point);
  virtual bool MovesPoint(int point) const;
  // 1 horizontal (x), 0 vertical (y).
  int GetDirection() const {
    switch (code) {
      case 3:
      case 5:
      case 7:
      case 13:
      case 20:
      case 22:
        return 1;
      default:
        return 0;
    }
  }
  bool IsVertical() const { return GetDirection() == 0; }
  virtual void OffsetPoints(int n);
  void CheckStemX(TTH_INTERPRETER& in);
  void CheckStemY(TTH_INTERPRETER& in);

  // The point parameters (leading ones) and the parameter that names a stem
  // (-1 when none).
  int PointParamCount() const;
  int StemParam() const { return (code >= 3 && code <= 6) ? 2 : -1; }
  bool IsLink() const { return code >= 3 && code <= 6; }
  bool IsDelta() const { return code >= 20 && code <= 23; }
};

#define VX_TTH_COMMAND_CLASS(NAME, CODE)                                                        \
  class NAME : public TTH_BASIC_COMMAND {                                                       \
   public:                                                                                      \
    NAME() = default;                                                                           \
    NAME(int p0, int p1, int p2 = -1, int p3 = -1) : TTH_BASIC_COMMAND(CODE, p0, p1, p2, p3) {} \
  };
VX_TTH_COMMAND_CLASS(TTH_COMMAND_ALIGNTOP, kTthAlignTop)
VX_TTH_COMMAND_CLASS(TTH_COMMAND_ALIGNBOTTOM, kTthAlignBottom)
VX_TTH_COMMAND_CLASS(TTH_COMMAND_SINGLELINKH, kTthSingleLinkH)
VX_TTH_COMMAND_CLASS(TTH_COMMAND_SINGLELINKV, kTthSingleLinkV)
VX_TTH_COMMAND_CLASS(TTH_COMMAND_DOUBLELINKH, kTthDoubleLinkH)
VX_TTH_COMMAND_CLASS(TTH_COMMAND_DOUBLELINKV, kTthDoubleLinkV)
VX_TTH_COMMAND_CLASS(TTH_COMMAND_ALIGNH, kTthAlignH)
VX_TTH_COMMAND_CLASS(TTH_COMMAND_ALIGNV, kTthAlignV)
VX_TTH_COMMAND_CLASS(TTH_COMMAND_INTERPOLATEH, kTthInterpolateH)
VX_TTH_COMMAND_CLASS(TTH_COMMAND_INTERPOLATEV, kTthInterpolateV)
VX_TTH_COMMAND_CLASS(TTH_COMMAND_MIDDLEDELTAH, kTthMiddleDeltaH)
VX_TTH_COMMAND_CLASS(TTH_COMMAND_MIDDLEDELTAV, kTthMiddleDeltaV)
VX_TTH_COMMAND_CLASS(TTH_COMMAND_FINALDELTAH, kTthFinalDeltaH)
VX_TTH_COMMAND_CLASS(TTH_COMMAND_FINALDELTAV, kTthFinalDeltaV)
#undef VX_TTH_COMMAND_CLASS

// The mnemonic of a code ("null" .. "dv"), null above 23.
const char* TthMnemonic(int code);
// Parameter count of a code that makes a command, 0 for the others.
int TthParamCount(int code);

// Rounding of a 26.6 value by rounding mode (0 grid, 1 down, 2 up, 3 half
// grid, 4 double grid; negative: none).
int32_t TthRound(int32_t v, int mode);

class TTH_INTERPRETER : public TTH_BASIC_INTERPRETER {
 public:
  std::vector<TTH_POINT> outline;
  std::vector<TTH_POINT> baseOutline;
  std::vector<TTH_ZONE> topZones, bottomZones;
  std::vector<TTH_ZONE> baseTopZones, baseBottomZones;
  std::vector<int32_t> hstems, vstems;
  std::vector<int32_t> baseHstems, baseVstems;
  GLYPH* glyph = nullptr;
  FONT* font = nullptr;
  std::vector<TTH_PROBLEM> problems;
  int32_t upm = 1000;
  int32_t ppm = 0;
  // The units the glyphs come in over the font's units per em (a TrueType
  // file written with another unitsPerEm): SetFont multiplies the units per
  // em, stems and zones by it. The glyphs are taken as they are.
  double scale = 1.0;

  TTH_INTERPRETER();
  TTH_INTERPRETER(GLYPH* g, FONT* f);
  ~TTH_INTERPRETER() override;

  TTH_COMMAND* CreateCommand(int code) override;
  TTH_BASIC_COMMAND* Command(int i) const { return static_cast<TTH_BASIC_COMMAND*>(commands.data[i]); }
  void Append(TTH_BASIC_COMMAND* c) { *commands.GetAt(commands.count) = c; }
  void DeleteCommand(int i);
  int16_t ZeroX() const { return int16_t(value1); }
  int16_t ZeroY() const { return int16_t(value2); }

  // Attachment.
  void Attach(GLYPH* g, FONT* f);
  void SetFont(FONT* f);
  void SetGlyph(GLYPH* g, const WEIGHTVECTOR* instance = nullptr);
  void InitOutline(const WEIGHTVECTOR* instance = nullptr);
  void SetPPM(int newPpm);
  // Points of the outline without the two phantom points.
  int GlyphPointCount() const { return int(baseOutline.size()) >= 2 ? int(baseOutline.size()) - 2 : 0; }

  // SetPPM for the glyph and font as the last SetPPM read them: the outline,
  // zones and stems are only scaled again (the glyph and font must not
  // have changed since).
  void ScaleTo(int newPpm);

  // Running.
  void RunProgram(int atPpm, bool sort);
  // RunProgram with ScaleTo in place of SetPPM.
  void RunProgramAgain(int atPpm, bool sort);
  // RunProgramAgain for the commands on x alone: the points those commands
  // move end where the full run puts them; the y of every point and the x
  // of the points no command moves are not the full run's (no y command and
  // no interpolation of untouched points runs).
  void RunProgramAgainOnX(int atPpm, bool sort);
  // Runs only the commands on x at a size, without the interpolation of
  // untouched points: the phantom points come out as RunProgram leaves
  // them (no interpolation moves a contour of one point), the others not.
  // The glyph and font are taken as the last SetPPM read them.
  void RunHorizontalCommands(int atPpm);
  // The commands on x that can change where the given points end up after
  // RunHorizontalCommands, in the order it runs them, every point they name
  // (the given ones too) and the vertical stems their links name: what each
  // kept command reads is either written by a kept command before it or
  // scaled, so running only them puts the given points where a full run
  // does.
  void HorizontalSlice(const std::vector<int>& wanted, std::vector<int>* sliceCommands, std::vector<int>* slicePoints,
                       std::vector<int>* sliceStems) const;
  // RunHorizontalCommands for a slice of a list without invalid commands
  // (DropInvalidCommands): only the slice's points are scaled to the size
  // (on x; the rest of the outline keeps what it held), only its stems
  // (the other vertical stems keep what they held), and only its commands
  // run.
  void RunHorizontalSlice(int atPpm, const std::vector<int>& sliceCommands, const std::vector<int>& slicePoints,
                          const std::vector<int>& sliceStems);
  // Executes one command on the outline (no interpolation of untouched
  // points); false when the command names something that does not exist.
  bool RunCommand(int i);
  void LoadGlyphCommands(GLYPH* g);
  // Removes commands whose point, zone or stem indices are outside the
  // outline or the font's lists, with a problem each; answers how many.
  int DropInvalidCommands();
  bool IsCommandValid(const TTH_BASIC_COMMAND& c) const;

  // The compiler's stages.
  void NormalizeDeltas();
  void SortProgram();
  void SaveProgram(GLYPH* g);
  bool TestProgram();

  // Editing and queries.
  void ResetFinalDeltas();
  void ResetAllDeltas();
  void ResetProgram(int direction);
  void ReassignStems();
  void ConvertAlignsToZones();
  int FindZone(int y) const;
  int FindMover(int direction, int excluded, int point) const;
  int FindAlign(bool horizontal, int point) const;
  int FindCommand(int code, int point, int firstPpem, int lastPpem) const;
  bool HasVerticalCommands() const;
  bool TouchesPhantomPoints() const;
  // (minimum x, minimum y, maximum x, maximum y) without the phantom points.
  void OutlineBounds(int32_t box[4]) const;

  // Hinting text file: 0 success, -1 the file cannot be opened (or written),
  // -2 an unknown mnemonic, -3 a mnemonic that makes no command, -4 a
  // number outside its range (a coordinate, zone or stem outside 16 bits,
  // a parameter outside 32). On -1 and -4 `why` (when given) names the
  // file and the reason.
  int SaveToTextFile(const char* path) const;
  int LoadFromTextFile(const char* path, std::string* why = nullptr);

  // Autohinter: replaces the commands from the glyph's PostScript hints and
  // links, by the options word.
  void AutohintGlyph(GLYPH* g, uint32_t options);

  // Rewrites the glyph's stored commands, made for the source font, for
  // this interpreter's font; adds stems and zones to it where none fit.
  // Answers the problems found (source indices past the maps, bad indices).
  int TransferHinting(FONT* source, GLYPH* g, const WEIGHTVECTOR* instance = nullptr);

  // Helpers shared by the execution, the autohinter and the compiler.
  int32_t StemDistance(int from, int to, int stem, bool xAxis) const;
  // The stem list (vertical for x) index of the base stem nearest to a
  // distance in font units, checked against it; -1 when none fits.
  int MatchStem(int distance, bool xAxis) const;
  // Distance of a link's two points along its axis in font units x 64.
  int32_t BaseDistance64(int a, int b, bool xAxis) const;
  // Pixel width of a stem at the current ppem from the font's record.
  int StemPixels(int index, bool vertical) const;
  // The ppem from which a stem is two pixels wide; 0 when unknown.
  int TwoPixelPpem(int index, bool vertical) const;

 private:
  // The rest of RunProgram once the outline is scaled.
  void RunScaled();
  void BuildOutlineFrom(const GLYPH* g);
  void InterpolateUntouched(bool xAxis);
  // Outline, zones and stems scaled to ppm from the unscaled outline and
  // the base lists.
  void ScaleToPPM();

  std::vector<TTH_POINT> unscaledOutline_;  // the outline InitOutline made
};

// The base ppem of the generated programs: the first size of the deltas.
// Process-wide; the TrueType export sets it to the font's lowest
// recommended ppem before it builds the programs.
int TthBasePpem();
void SetTthBasePpem(int ppem);
