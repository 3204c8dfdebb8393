// The autohinter's C core called in this process: psautohint's compiled
// module (Debian's python3-psautohint) loaded as a plain shared library,
// without starting an interpreter, and its hinting function called
// directly, as the module's own `autohint` calls it.
//
// The module exports the C functions of the hinter beside its Python entry
// point; they take and give C strings only. Its references to the Python
// runtime are bound when it loads, which the loader can do only in a
// process that has the runtime loaded (this program links it); they are
// used by the Python entry point alone, which is never called here. When
// the module is missing, does not load, or lacks one of the functions, the
// library is reported unavailable and the caller uses another hinter.
//
// The hinter keeps its state in globals: calls are serialised here, and the
// state is reset after every glyph as the module's entry point does.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Hints one glyph: 1 hinted (`out`), 0 refused by the hinter (`message`,
// the text the module's entry point raises), -1 when the library is not
// available or ran out of memory (another hinter should try). The answer
// is the one the module's `autohint(info, glyph, False, True, False)` gives.
int HintWithLibrary(const std::string& fontInfo, const std::string& bez, std::string& out, std::string& message);

// Whether the library is loaded (it is loaded on first call); `where`
// names the file, or why it is not used.
bool AutohintLibraryAvailable(std::string* where = nullptr);

// How many glyphs the library has hinted or refused in this process.
int AutohintLibraryAnswers();

// How many of the loaded library's log and report functions were pointed at
// this process's short entries (only builds of them whose code is known
// are): none, or LogMsg and its reporters (with the outline's box check).
int AutohintLibraryQuietFunctions();

// Whether the loaded library hints a glyph in one pass, and in a second
// only for a glyph of its counter-hint lists whose counters it did not find
// (only a build whose code is known is changed so).
bool AutohintLibraryHintsOncePerGlyph();

// Whether the loaded library writes its answer through this program's
// formatting (only a build whose code is known is changed so).
bool AutohintLibraryWritesDirectly();

// Whether the loaded library writes a hint set's stem lines through this
// program's writer (only a build whose code is known is changed so).
bool AutohintLibraryWritesStemLinesDirectly();

// A stem of the hinter's hint sets: its kind (the operator's second letter),
// its edges in 24.8 fixed point and the counts of the path elements that
// make it (-1 for none).
struct AUTOHINTSTEM {
  char kind;
  int32_t x0, y0, x1, y1;
  int16_t counts[2];
};

// The lines that this program's writer of them (or, with `own`, the
// module's own) gives for a hint set of these stems (after a line
// "before"), each stem then marked written (or "(not marked)" after the
// text); empty where the library does not write them so.
std::string AutohintLibraryStemLines(const std::vector<AUTOHINTSTEM>& stems, bool own = false);

// Whether the loaded library writes the points of its answer's path
// elements through this program's writers (only a build whose code is known
// is changed so).
bool AutohintLibraryWritesCoordinatesDirectly();

// The text the hinter's writers of a point's x and y (24.8 fixed-point
// values) give for each value v, its x then -v its y, into a buffer of
// `room` bytes, whether the hinter rounds or not, from the module's own code
// (`own`) or from this program's, then "| " and the current point each
// leaves; empty where the library does not write them so.
std::string AutohintLibraryCoordinates(const std::vector<int32_t>& values, bool round, bool own, size_t room);

// Whether the loaded library finds where its path elements end (GetEndPoint,
// GetEndPoints, IsTiny) through this program's code (only a build whose
// code is known is changed so).
bool AutohintLibraryFindsEndPointsDirectly();

// A path element as the hinter keeps it: its kind (0 move, 1 line, 2 curve,
// 3 closing), a move's or a line's point and a curve's end, in 24.8 fixed
// point.
struct AUTOHINTELEMENT {
  int16_t type;
  int32_t x, y, x3, y3;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a curve's control points
};

// For each element of a path of these, each after the one before it, the
// line "x y x0 y0 x1 y1 tiny": where it ends, the two ends GetEndPoints
// gives for it and IsTiny's answer, from the module's own code (`own`) or
// from this program's; empty where the library does not find them so.
std::string AutohintLibraryEndPoints(const std::vector<AUTOHINTELEMENT>& path, bool own);

// For each element of a nonempty path of these (each after the one before
// it and before the one after it, the first the hinter's path start), the
// line "n x2 y2 x3 y3 | p x2 y2": the element NxtForBend finds after it (its
// index, -1 for none) with the two points it gives, then the one PrvForBend
// finds before it with its point, from the module's own code (`own`) or
// from this program's; empty where the library does not find them so.
std::string AutohintLibraryBends(const std::vector<AUTOHINTELEMENT>& path, bool own);

// Whether the loaded library makes the segments of its edges (AddHSegment,
// AddVSegment) through this program's code (only a build whose code is
// known is changed so).
bool AutohintLibraryAddsSegmentsDirectly();

// A segment the hinter is asked to make: horizontal or vertical, from,
// to and its place (24.8 fixed point), the indices of its two path elements
// (-1 for none) and its kind.
struct AUTOHINTSEGMENT {
  bool horizontal;
  int32_t from, to, loc;
  int e1, e2;
  int32_t type;
};

// For a nonempty path of these elements (each after the one before it and
// before the one after it, the first the hinter's path start), the state
// the hinter is left in after these segments are made one by one, in a
// small arena of its own, from the module's own code (`own`) or from this
// program's, with a report hook set (`reported`, the reports counted) or
// not: the arena's free end, its four lists of segments, its lists of all
// links, each element's links and every word of the arena; empty where
// the library does not make them so.
std::string AutohintLibrarySegments(const std::vector<AUTOHINTELEMENT>& path,
                                    const std::vector<AUTOHINTSEGMENT>& segments, bool own, bool reported);

// Whether the loaded library weighs how near its lines are to horizontal
// and vertical (HorzQuo, VertQuo) through this program's code (only a build
// whose code is known is changed so).
bool AutohintLibraryFindsQuotientsDirectly();

// For each line "xk yk xl yl" (24.8 fixed point) the line "h v": what
// HorzQuo and VertQuo give for it with the hinter's theta `theta`, from the
// module's own code (`own`) or from this program's; empty where the library
// does not find them so.
std::string AutohintLibraryQuotients(const std::vector<std::array<int32_t, 4>>& lines, float theta, bool own);

// Whether those quotients are weighed in place, with no call of the
// module's weighting (only where its code and constants are known).
bool AutohintLibraryWeighsQuotientsInPlace();

// Whether the loaded library asks whether its path turns at a point nearer
// a right angle than straight (the cosine squared of the turn, rounded to
// thousandths, at most a half) through this program's code.
bool AutohintLibraryFindsSharpBendsDirectly();

// For each turn "x0 y0 x1 y1 x2 y2" (24.8 fixed point), '1' where the path
// from (x0, y0) through (x1, y1) to (x2, y2) bends so by the module's own
// code (`own`) or by this program's, else '0'; empty where the library does
// not find them so.
std::string AutohintLibrarySharpBends(const std::vector<std::array<int32_t, 6>>& turns, bool own);

// A line GenHPts (or GenVPts) hands its bend helpers: from (x0, y0) to (x1, y1) (24.8
// fixed point), the index of the path element it is asked about and
// whether the helper for the element after it (else before it) is asked.
struct AUTOHINTBENDLINE {
  int32_t x0, y0, x1, y1;
  int element;
  bool after;
};

// Whether the loaded library makes the segments about its paths' bends
// (GenHPts' helpers for the elements after and before a line) through this
// program's code (only a build whose code is known is changed so).
bool AutohintLibraryFindsHorizontalBendsDirectly();

// For a nonempty path of these elements (as for AutohintLibraryBends) and
// each line, one line of text: the arena the helper used and the segments
// it made (list, place, ends, element, kind), each line in an arena of its
// own, with gBendTan `tan` and gBendLength `length`, from the module's own
// code (`own`) or from this program's; empty where the library does not
// make them so.
std::string AutohintLibraryHorizontalBends(const std::vector<AUTOHINTELEMENT>& path,
                                           const std::vector<AUTOHINTBENDLINE>& lines, int32_t tan, int32_t length,
                                           bool own);

// The same for GenVPts' bend helpers, at the ends of lines near vertical.
bool AutohintLibraryFindsVerticalBendsDirectly();
std::string AutohintLibraryVerticalBends(const std::vector<AUTOHINTELEMENT>& path,
                                         const std::vector<AUTOHINTBENDLINE>& lines, int32_t tan, int32_t length,
                                         bool own);

// Whether the loaded library checks its top and bottom segments' places
// against the font's bands (CheckTfmVal) through this program's code (only
// a build whose code is known is changed so).
bool AutohintLibraryChecksBandsDirectly();

// For a list of segments at `locs` (as the hinter keeps them, turned round)
// and the band edges `bands` (bottom and top in turn, `length` of them),
// with gBandError `error`: the messages of the check, then "done", from
// the module's own code (`own`) or from this program's; empty where the
// library does not check them so.
std::string AutohintLibraryBandChecks(const std::vector<int32_t>& locs, const std::vector<int32_t>& bands,
                                      int32_t length, bool error, bool own);

// Whether the loaded library drops the segments of one list that overlap
// a far longer or far shorter one of another at the same place through
// this program's code (only a build whose code is known is changed so).
bool AutohintLibraryCutsOverlapsDirectly();

// A segment for AutohintLibraryOverlapCuts: its list (0 to 3), place,
// ends and kind.
struct AUTOHINTOVERLAPSEGMENT {
  int list;
  int32_t loc, max, min;
  int16_t type;
};

// The four lists, as indexes into `segments`, after the segments of list
// `first` and `second` that overlap are dropped by the module's own code
// (`own`) or by this program's; empty where the library does not drop
// them so.
std::string AutohintLibraryOverlapCuts(const std::vector<AUTOHINTOVERLAPSEGMENT>& segments, int32_t first,
                                       int32_t second, bool own);

// Whether the loaded library finds the values of the font information this
// process keeps for a font through an index of its keys (only a build whose
// code is known is changed so).
bool AutohintLibraryFindsFontInfoByName();

// Whether the loaded library's reading of a glyph's text (ReadGlyph) goes
// through this program's reader of the text it writes (only a build whose
// code is known is changed so).
bool AutohintLibraryReadsGlyphsDirectly();

// A glyph's path in a compact form: for each element its operator, then
// its numbers as the reader of the glyph text takes them (a move's and a
// line's point, a curve's three points); the text's start and end lines
// are implied.
enum : int32_t { kHinterPathMove, kHinterPathLine, kHinterPathCurve, kHinterPathClose };
using AUTOHINTPATHMAKER = const std::vector<int32_t>* (*)(const void* context);
// While set on a thread, the hinter's reading (on that thread) of the glyph
// text at `text` (that very buffer) takes its path elements from what
// `make` gives (made when first needed; null: the text is read), which
// must be the path of that text. Null `text`: none.
void AutohintLibraryPathOf(const char* text, AUTOHINTPATHMAKER make, const void* context);

// What the hinter has after reading `text` (not for blending; `hints`:
// whether hint lines are read), from the module's own code (`own`) or
// through this program's reader: the answer ("rc 1", or 100 plus the value
// an error ends it with), the reading state and the glyph name's bytes, the
// arena's next block, then each path element, from the first, with its
// bytes. Empty where the library does not read glyphs so.
// With `path` (the text's compact form), what the hinter has after reading
// it so.
std::string AutohintLibraryReadGlyph(const std::string& text, bool hints, bool own,
                                     const std::vector<int32_t>* path = nullptr);

// Whether the loaded library widens its boxes by the points of its curves
// (FltnCurve handing them to its box's function, and FindCurveBBox) through
// this program's code (only a build whose code is known is changed so).
bool AutohintLibraryFindsBoxesDirectly();

// A curve's start, control points and end, in 24.8 fixed point.
struct AUTOHINTCURVE {
  int32_t x0, y0, x1, y1, x2, y2, x3, y3;
};

// For each curve of these in turn, the line "h t: points" then, with `box`,
// " side@n" for each side of the box (least x, greatest x, least y,
// greatest y) with the index of the curve that first reached it: the record
// FltnCurve leaves (its halvings and tolerance), and the points it gives
// (none with `box`, where they widen the hinter's box, which starts empty
// before the first curve), from the module's own code (`own`) or from this
// program's; empty where the library does not flatten so. With `box`, a
// line "box" follows for each curve with FindCurveBBox's answer for it
// alone: each side rounded to a unit, as kept, and whether it was reached.
std::string AutohintLibraryFlattened(const std::vector<AUTOHINTCURVE>& curves, bool box, bool own);

// For each element of a nonempty path of these (each after the one before
// it and before the one after it, the first the hinter's path start) taken
// as a contour's start, then for none, the line "n: side@h ... last e":
// the element FindSubpathBBox gives after the contour, the box's sides
// (least x, greatest x, least y, greatest y) as it leaves them with the
// element that first reached each, and the last element whose points it
// gave, from the module's own code (`own`) or from this program's; empty
// where the library does not find the boxes so.
std::string AutohintLibrarySubpathBoxes(const std::vector<AUTOHINTELEMENT>& path, bool own);
// Whether the loaded library tests a list of segments against the hints
// taken (TestHintLst) through this program's code (only a build whose code
// is known is changed so).
bool AutohintLibraryTestsHintListsDirectly();

// A hint as the hinter keeps it: its two edges in 24.8 fixed point, and for
// a ghost, the kind of the segment it stands on (3 for a bottom).
struct AUTOHINTVALUE {
  int32_t loc1, loc2;
  bool ghost = false;
  int16_t kind = 0;
};
// A segment, where it lies and its hint, if it has one.
struct AUTOHINTLISTSEGMENT {
  int32_t loc;
  bool hinted;
  AUTOHINTVALUE value;
};

// For each of TestHintLst's two flags (whether to look below the edges or
// above, and whether to test against every hint or the first only), both
// false first, the line "a: s1 s2 ...": its answer for the segments, then
// for each segment alone, against the hints (in their order) with the band
// margin `margin`, from the module's own code (`own`) or from this
// program's; empty where the library does not test them so.
std::string AutohintLibraryHintListTests(const std::vector<AUTOHINTLISTSEGMENT>& segments,
                                         const std::vector<AUTOHINTVALUE>& hints, int32_t margin, bool own);

// Whether the loaded library tests a new hint point against a list of them
// (the test AddHintPoint calls) through this program's code (only a build
// whose code is known is changed so).
bool AutohintLibraryTestsPointConflictsDirectly();

// A hint point: its edges in 24.8 fixed point and its kind ('y' or 'm'
// stand on x, 'b' or 'v' on y).
struct AUTOHINTPOINT {
  int32_t x0, y0, x1, y1;
  char kind;
};

// The test's answer for each of `points` against `list` (in its order) with
// the band margin `margin`, each followed by a space: 1 same, 0 conflict,
// -1 none; from the module's own code (`way` 0), this program's (1) or the
// copy of the module's start its unknown kinds go to (2); empty where the
// library does not test them so.
std::string AutohintLibraryPointConflicts(const std::vector<AUTOHINTPOINT>& list,
                                          const std::vector<AUTOHINTPOINT>& points, int32_t margin, int way);

// Whether the loaded library removes flares (near segments of one
// direction on elements round a contour from each other) through this
// program's code (only a build whose code is known is changed so).
bool AutohintLibraryRemovesFlaresDirectly();

// A segment of an element, where it lies, and its hint: its edges, its
// value and its spacing.
struct AUTOHINTFLARESEGMENT {
  int32_t loc, loc1, loc2, value, spacing;
};
// A path element with its vertical and horizontal segments.
struct AUTOHINTFLAREELEMENT {
  AUTOHINTELEMENT element;
  std::vector<AUTOHINTFLARESEGMENT> vertical, horizontal;
};

// For each element of a nonempty path of these (each after the one before
// it and before the one after it, the first the hinter's path start), the
// line "v1 v2 ... | h1 h2 ...": where the vertical and the horizontal
// segments it keeps lie once flares are removed from the vertical ones,
// then from the horizontal ones, with the flare limit `limit`, by the
// module's own code (`own`) or by this program's; empty where the library
// does not remove them so.
std::string AutohintLibraryFlares(const std::vector<AUTOHINTFLAREELEMENT>& path, int32_t limit, bool own);

// Whether the loaded library compacts its lists of segments (joining those
// at one place that overlap) through this program's code (only a build
// whose code is known is changed so).
bool AutohintLibraryCompactsSegmentsDirectly();
// Whether, of its direction's two lists, the first one's links are turned
// with the second one's (only a build whose code is known is changed so).
bool AutohintLibraryCompactsSegmentPairsDirectly();

// A segment for a list of the hinter's: its place, its extent and its
// bonus, and whether it is in the list (else it is only named by links).
struct AUTOHINTLISTEDSEGMENT {
  int32_t loc, max, min, bonus;
  bool listed = true;
};

// The hinter's list `index` (0 to 3; 2 and 3 horizontal) of the listed
// segments, in their order, and its direction's list of all links, one to
// each segment `links` names, compacted by the module's own code (`own`) or
// by this program's, with the module's helper or (`named`) one that names
// the joins it is told of; the text "turned g>k ...", then the list left,
// each segment's "min:max/bonus" and the segment each link names; empty
// where the library does not compact them so.
std::string AutohintLibraryCompactedSegments(const std::vector<AUTOHINTLISTEDSEGMENT>& segments,
                                             const std::vector<int>& links, int32_t index, bool own, bool named);

// A direction's two lists (`horizontal`: the top and bottom ones, else the
// left and right ones) of the segments of `first` then `second` (`links`
// names them in that order), compacted one after the other as the hinter
// compacts them, with the module's helper, by the module's own code (`own`)
// or by this program's: each link's segment after both, then each list left
// and each segment's "min:max/bonus"; empty where the library does not
// compact them so.
std::string AutohintLibraryCompactedSegmentPair(const std::vector<AUTOHINTLISTEDSEGMENT>& first,
                                                const std::vector<AUTOHINTLISTEDSEGMENT>& second,
                                                const std::vector<int>& links, bool horizontal, bool own);

// Whether the loaded library weighs its pairs of segments as stems (EvalV,
// EvalH) through this program's code (only a build whose code is known is
// changed so).
bool AutohintLibraryEvaluatesPairsDirectly();

// A segment the hinter weighs: where it lies, its extent, its bonus, its
// kind (1 a line's, 2 a curve's) and the index of its path element (taken
// round the path; -1 for none).
struct AUTOHINTPAIRSEGMENT {
  int32_t loc, max, min, bonus;
  int16_t type;
  int element;
};
// The hinter's settings for the weighing (24.8 fixed point, the floats in
// units): the least stem, the pruning, the blue fuzz and zones (pairs of
// edges), the ghosts, the far distances and the stem widths.
struct AUTOHINTPAIRSETTINGS {
  int32_t minDist, pruneValue, pruneD, blueFuzz, ghostWidth, ghostLength, hBigDist, vBigDist;
  float maxVal, minVal, hBigDistR, vBigDistR;
  std::vector<int32_t> hStems, vStems, bottom, top;
};

// For a nonempty path (each element after the one before it, the first the
// hinter's path start) and the hinter's four lists of segments (left,
// right, top, bottom, each in its order), the value lists EvalV then EvalH
// leave, a line "value spacing initial loc1 loc2 flags seg1 seg2" a value
// (a segment named "list.index", a ghost's "g" with its place and extent),
// the room they took from a small arena of their own and the hinter's
// reports, from the module's own code (`own`) or from this program's; empty
// where the library does not weigh them so.
std::string AutohintLibraryPairs(const std::vector<AUTOHINTELEMENT>& path,
                                 const std::array<std::vector<AUTOHINTPAIRSEGMENT>, 4>& lists,
                                 const AUTOHINTPAIRSETTINGS& settings, bool own);

// Whether the loaded library checks a glyph's joins (CheckSmooth) through
// this program's code when no report hook is set (only a build whose code
// is known is changed so).
bool AutohintLibraryChecksJoinsDirectly();

// A path element, and whether it is part of a flex.
struct AUTOHINTJOINELEMENT {
  AUTOHINTELEMENT element;
  bool flex = false;
};

// For a nonempty path of these (each after the one before it and before the
// one after it, the first the hinter's path start, the last its end), the
// state the hinter's check of its joins leaves, with the glyph editable
// (`editing`) or not, by the module's own code (`own`) or by this program's,
// with a report hook set (`reported`, the reports counted) or not: the
// elements still on the path, its end, the reports, the bend check's flags
// and every byte of its state; empty where the library does not check them
// so.
std::string AutohintLibraryJoins(const std::vector<AUTOHINTJOINELEMENT>& path, bool editing, bool own, bool reported);
// Whether the loaded library writes its answer's text (SaveFile) through
// this program's writer of it (only a build whose code is known is changed
// so).
bool AutohintLibrarySavesTextsDirectly();
// A path element the hinter writes into its answer: the element, whether
// it is a flex's curve, and the hint set it starts (0 for none, an index
// into the hint sets otherwise).
struct AUTOHINTSAVEDELEMENT {
  AUTOHINTELEMENT element;
  bool flex = false;
  int16_t hintSet = 0;
};
// The answer's text the hinter writes for a path of these elements (each
// after the one before it, the first the path's start, the last its end)
// with these hint sets (their stems' counts the indices of their path
// elements, -1 for none), rounding or not, into a buffer of `room` bytes,
// from the module's own code (`own`) or from this program's: "rc n" (0, or
// 100 plus the value an error ends it with), the text, then the current
// point and the flags it leaves, the last hint set written, each element's
// count and whether each stem was marked written. Empty where the library
// does not write its answer so.
std::string AutohintLibrarySavedText(const std::vector<AUTOHINTSAVEDELEMENT>& path,
                                     const std::vector<std::vector<AUTOHINTSTEM>>& hintSets, bool round, size_t room,
                                     bool own);

// The stems of an answer's text as reading it finds them: each stem line's
// kind (1 "rb", 2 "ry") and its two whole numbers, in the text's order, and
// each hint set the path's elements start, with the element (counted from
// 0) and the first of its stems. The stems before the first such set
// belong to the set that starts the path.
struct AUTOHINTANSWERSTEM {
  int kind;
  int32_t edge, width;
};
struct AUTOHINTANSWERSET {
  int element;
  size_t firstStem;
};
struct AUTOHINTANSWERSTEMS {
  std::vector<AUTOHINTANSWERSTEM> stems;
  std::vector<AUTOHINTANSWERSET> sets;
};
// Those of `answer` when it is the text this thread's hinter last wrote
// through this program's writer, with every hint set's lines written whole
// and of that form; null otherwise (the text is to be read).
const AUTOHINTANSWERSTEMS* AutohintLibraryAnswerStems(std::string_view answer);

// Whether the loaded library picks each segment's best hint value, and
// tells whether two segments are close (CloseSegs), through this program's
// code (only a build whose code is known is changed so).
bool AutohintLibraryPicksValuesDirectly();

// A segment: where it lies, its span, and the index of its path element
// (-1: none).
struct AUTOHINTPICKSEGMENT {
  int32_t loc, max, min;
  int element;
};
// A hint value: its value, spacing and first value, its edges, whether it
// is a ghost's, and the indexes of the segments at its edges (-1: none).
struct AUTOHINTPICKVALUE {
  int32_t value, spacing, initial, loc1, loc2;
  bool ghost;
  int seg1, seg2;
};

// With the path's elements (each after the one before it, the first the
// hinter's path start), the segments and the values (each list in its
// order), the blue bands and the prune bands (pairs of numbers), and the
// module's merge distance `maxMerge` and prune value `pruneB`: for each of
// the picker's two flags (which edge, which direction), both false first,
// the line "p: b1 b2 ... | f1 f2 ...": each segment's pick (a value's
// index, or -1) and each value's flags; then for each direction, the line
// "c: ..." of CloseSegs' answers for each pair of segments (and a null
// one, last), from the module's own code (`own`) or from this program's;
// empty where the library does not pick them so.
std::string AutohintLibraryPicks(const std::vector<AUTOHINTELEMENT>& path,
                                 const std::vector<AUTOHINTPICKSEGMENT>& segments,
                                 const std::vector<AUTOHINTPICKVALUE>& values, const std::vector<int32_t>& blues,
                                 const std::vector<int32_t>& prunes, int32_t maxMerge, int32_t pruneB, bool own);

// Whether the loaded library checks each element's segments for conflicts,
// and carries them back to the elements before it, before it adds its
// extra hints (AutoExtraHints) through this program's code (only a build
// whose code is known is changed so).
bool AutohintLibraryChecksExtraSegmentsDirectly();
// A segment: where it lies, its hint's edges, and whether it has a hint.
struct AUTOHINTEXTRASEGMENT {
  int32_t loc, loc1, loc2;
  bool hinted = true;
};
// A path element with its vertical and horizontal segments, and its flags
// (bit 0: its vertical list is a copy, bit 1: its horizontal one).
struct AUTOHINTEXTRAELEMENT {
  AUTOHINTELEMENT element;
  std::vector<AUTOHINTEXTRASEGMENT> vertical, horizontal;
  uint8_t flags = 0;
};
// For a nonempty path of these (each after the one before it and before
// the one after it, the first the hinter's path start), with the band
// margin `bandMargin` and no curve split: for each flag and direction of
// the conflict check, both false first, the line "cfv: a1 a2 ... state",
// each element's answer in path order, each run on the path as made; then
// "p: state" once segments are carried back as AutoExtraHints does (each
// element, vertical then horizontal, at its end). A state gives each
// element's two lists ("lK ": the list made K-th, element i's vertical
// list 2i and its horizontal one 2i + 1; "- ": none; else the places of
// its segments) and its flags, from the module's own code (`own`) or from this
// program's; empty where the library does not check them so.
std::string AutohintLibraryExtraSegments(const std::vector<AUTOHINTEXTRAELEMENT>& path, int32_t bandMargin, bool own);

// Whether the loaded library takes the segments whose hint was dropped out
// of each element's lists (PruneElementHintSegs), and tests each element's
// lists against the hints taken before it adds its extra hints
// (AutoExtraHints' tests of an element), through this program's code (only
// a build whose code is known is changed so).
bool AutohintLibraryPrunesElementSegmentsDirectly();
// A segment of an element's list: where it lies, its hint's edges, and what
// it lacks (nothing, its hint, its segment, or its link to a segment).
struct AUTOHINTLISTENTRY {
  enum KIND : uint8_t { kHinted, kUnhinted, kNoSegment, kNoLink };
  int32_t loc, loc1, loc2;
  KIND kind = kHinted;
};
// A path element with its vertical and horizontal lists, or (`shared`) the
// lists of the element before it, as a list carried back is shared.
struct AUTOHINTLISTSELEMENT {
  AUTOHINTELEMENT element;
  std::vector<AUTOHINTLISTENTRY> vertical, horizontal;
  bool shared = false;
};
// For a nonempty path of these (the hinter's path start its first), with
// the hints taken `hints[0]` (gHHinting) and `hints[1]` (gVHinting), each
// an edge pair: for each of gUseH and gUseV, both false first, the line
// "tHV: " with each element's two list tests ("list answer list answer;",
// a list as the places of its segments, "-" for none); then "p: " with each
// element's lists once the unhinted segments are taken out. From the
// module's own code (`own`) or from this program's; empty where the library
// does not prune them so.
std::string AutohintLibraryElementLists(const std::vector<AUTOHINTLISTSELEMENT>& path,
                                        const std::vector<std::pair<int32_t, int32_t>> (&hints)[2], bool own);

// Whether the loaded library walks the path for AutoExtraHints' first
// checks (conflicts, carried segments, short elements) through this
// program's code (only a build whose code is known is changed so).
bool AutohintLibraryWalksExtraHintsDirectly();
// HintWithLibrary with those walks the module's own (`own`) or this
// program's; -2 where the library does not walk them so.
int AutohintLibraryHintWalked(const std::string& fontInfo, const std::string& bez, std::string& out,
                              std::string& message, bool own);

// Whether the loaded library runs the usual path of AutoExtraHints' main
// loop (each element's lists tested and, where the hints may stay, added
// to them) through this program's code (only a build whose code is known
// is changed so).
bool AutohintLibraryRunsExtraHintsDirectly();
// HintWithLibrary with that loop the module's own (`own`) or this
// program's; -2 where the library does not run it so.
int AutohintLibraryHintRun(const std::string& fontInfo, const std::string& bez, std::string& out, std::string& message,
                           bool own);

// Whether the loaded library's GenHPts and GenVPts find where each element
// and the one before it end through this program's code, with nothing
// found for a move, whose answer they do not read (only a build whose code
// is known is changed so).
bool AutohintLibraryFindsGenEndsDirectly();
// For a nonempty path of these elements, one line an element: the
// messages, then the four ends (the one before it, then its own; -1 where
// none is found) that GetEndPoints gives (`own`) or that GenHPts' and
// GenVPts' calls find with this program's code; empty where the library
// does not find them so.
std::string AutohintLibraryGenEnds(const std::vector<AUTOHINTELEMENT>& path, bool own);
// HintWithLibrary with those calls the module's own (`own`) or this
// program's; -2 where the library does not make them so.
int AutohintLibraryHintGenEnds(const std::string& fontInfo, const std::string& bez, std::string& out,
                               std::string& message, bool own);

// Whether the loaded library looks for contours that start at the same
// point (CheckForDups) through this program's code (only a build whose code
// is known is changed so).
bool AutohintLibraryChecksDuplicatesDirectly();
// The messages the check reports (each as "level text") for a path of
// these, the module's own (`own`) or this program's; empty where the
// library does not check so, or finds no duplicate.
std::string AutohintLibraryDuplicates(const std::vector<AUTOHINTELEMENT>& path, bool own);

// Whether the loaded library drops the hint values a much stronger one
// makes needless (PruneVVals, PruneHVals) through this program's code (only
// a build whose code is known is changed so).
bool AutohintLibraryPrunesValuesDirectly();

// A segment: where it lies, its span, its kind (1 a line's) and the index
// of its path element (-1: none).
struct AUTOHINTPRUNESEGMENT {
  int32_t loc, max, min;
  int element;
  int16_t type;
};
// A hint value: its value, its edges, its flags (bit 0 a ghost's, bit 1
// dropped) and the indexes of the segments at its edges (-1: none).
struct AUTOHINTPRUNEVALUE {
  int32_t value, loc1, loc2;
  uint8_t flags;
  int seg1, seg2;
};
// The blue zones (pairs of edges) and whether alignments and stems are
// hinted.
struct AUTOHINTPRUNESETTINGS {
  std::vector<int32_t> top, bottom;
  bool doAligns, doStems;
};

// With the path's elements (each after the one before it, the first the
// hinter's path start), the segments and the value list (in its order):
// the line "r value by why" of each value dropped, then "l: ..." of the
// values left in the list and "| ..." of every value's flags, after the
// vertical (`vertical`) or horizontal pruning, from the module's own code
// (`own`) or from this program's; empty where the library does not prune
// them so.
std::string AutohintLibraryPrunes(const std::vector<AUTOHINTELEMENT>& path,
                                  const std::vector<AUTOHINTPRUNESEGMENT>& segments,
                                  const std::vector<AUTOHINTPRUNEVALUE>& values, const AUTOHINTPRUNESETTINGS& settings,
                                  bool vertical, bool own);
