// The runs of the current program: over target glyphs of the current font
// (the current glyph, the selected cells, every glyph, the glyph list or
// every glyph but the list), over every open font, and over a list of font
// files written out again. The windows (the program editor, the glyph-list
// and font-files dialogs) fill the contexts and call these.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ACTION_BASE;
class FONT;
class OPENFONTLIST;

// Target kinds of the program editor.
enum TRANSFORMTARGET : int {
  ttCurrentGlyph = 0,
  ttSelectedGlyphs = 1,
  ttAllGlyphs = 2,
  ttGlyphList = 3,
  ttAllButList = 4,
  ttAllOpenFonts = 5,
  ttFontFiles = 6,
};

// What the editor knows when a run on the current font starts.
struct TRANSFORMCONTEXT {
  FONT* font = nullptr;
  int32_t kind = ttCurrentGlyph;
  int32_t currentCell = -1;
  int32_t firstSelected = -1, lastSelected = -1;
  // One bit per cell (bit c % 8 of byte c / 8); empty: every cell of the
  // range counts as selected.
  std::vector<uint8_t> selection;
  // Glyph indices of the glyph list (at most 2048).
  std::vector<int32_t> list;
  int32_t layerChoice = 0;  // the layer argument is this minus 1
  // Opened from a font or metrics window: glyphs showing their mask get
  // their own outline back before the first action.
  int32_t fromWindow = 0;
  // Asked before a run of more than 128 glyphs (count); true runs it.
  std::function<bool(int count)> confirmLarge;
  // The progress display: shown when more glyphs than this are targeted
  // (the program runs: 2; the one-action dialog: 128; the Transformation
  // panel: 500), and moved every `progressStep` applications (0: about 200
  // times a run, at least 10 applications apart).
  int32_t progressAbove = 2;
  int32_t progressStep = 0;
};

// The number of glyphs a run of the context's kind touches (kinds 0..4),
// counting only cells that show a glyph.
int CountTargets(const TRANSFORMCONTEXT& context);

// The glyph-list text of a metrics window: its 32-bit character codes as
// UTF-8 text (whole code points), at most 16384 characters.
std::string GlyphListFromCodes(const char32_t* codes);

// A glyph's run of the actions stops when an action would leave it, or
// left it, with more nodes or contours than the formats hold (TrueType's
// 16-bit point and 15-bit contour counts), when the work of the actions on
// it (the nodes each one is expected to make, added up) passes
// kMostGlyphWork, or when an action runs out of memory: the glyph is given
// back as it was before the first action, and the message names the action
// (its step and name) and the glyph.
inline constexpr int32_t kMostGlyphNodes = 65535;
inline constexpr int32_t kMostGlyphContours = 32767;
inline constexpr int64_t kMostGlyphWork = int64_t(kMostGlyphNodes) * 4;

struct TRANSFORMRESULT {
  int32_t glyphs = 0;        // target glyphs
  int32_t applications = 0;  // action applications made
  int32_t failures = 0;      // applications that answered 0
  bool cancelled = false;
  bool refused = false;              // the question was answered No
  std::vector<std::string> stopped;  // a message for each glyph stopped
};

// Kinds 0 to 4 over the current font.
TRANSFORMRESULT RunOnCurrentFont(TRANSFORMCONTEXT& context);
// The same run with the given actions in order (the one-action dialog's
// single action).
TRANSFORMRESULT RunActionsOnFont(TRANSFORMCONTEXT& context, ACTION_BASE* const* actions, int actionCount);
// Kind 5: every font of the list; `confirm` is asked with the font count.
TRANSFORMRESULT RunOnOpenFonts(OPENFONTLIST& list, const std::function<bool(int fonts)>& confirm);

// Output formats of the batch run.
enum TRANSFORMFORMAT : int {
  tfSource = 0,
  tfTrueType = 1,
  tfOpenType = 2,
  tfType1Binary = 3,
  tfType1Ascii = 4,
  tfNative = 5,
  tfSourceNoExtension = 6,
  tfSuitcase = 7,
  tfSuitcaseResource = 8,
  tfDataForkSuitcase = 9,
  kTransformFormatCount = 10,
};

// The batch settings (kept by the application from one use to the next).
struct TRANSFORMBATCH {
  std::vector<std::string> fonts;
  std::string destination;
  std::string fileSuffix;
  std::string nameSuffix;
  int32_t sameFolder = 0;
  int32_t format = tfSource;
  int32_t rename = 0;
  int32_t fileSuffixFlag = 0;
};
TRANSFORMBATCH& TheTransformBatch();

// What happened to one file of a batch run.
struct TRANSFORMFILERESULT {
  std::string source;
  std::string output;
  bool written = false;
  std::string message;               // why not, or what the writer said
  std::vector<std::string> stopped;  // the glyphs whose run stopped (written as they were)
};

// The format number of a name: "0".."9", or the extension of formats 1 to
// 5, 7 and 9 ("ttf", "otf", "pfb", "pfa", "kzd", "suit", "dfont"); -1 when
// unknown.
int TransformFormatFromName(const char* name);

// Kind 6: every file of the batch, one at a time, with every action on a
// glyph before the next glyph; each file's result goes to `report` as it is
// known. Sources are never written over: a file whose output would replace
// one of the listed sources (or an output of this run) is refused.
std::vector<TRANSFORMFILERESULT> RunOnFontFiles(const TRANSFORMBATCH& batch,
                                                const std::function<void(const TRANSFORMFILERESULT&)>& report);

// The batch run's renaming: the family name gets the suffix, and the font,
// full, menu and Mac names are made from it and the style name.
void RenameTransformedFont(FONT* font, const char* suffix);
