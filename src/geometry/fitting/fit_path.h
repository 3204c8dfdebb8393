// The curve fitter's own double-precision paths, and the fitter that
// replaces every contour of a path by one of as few cubic segments as a
// tolerance allows. The store keeps its memory in a bounded number of zones
// and one library-wide error code: once an operation fails, every later one
// does nothing until FitPath_Reset, so a failure never leaves half-built
// paths behind. Main thread only.
#pragma once

#include <cstdint>

// The library's distance for equal points and straight segments.
inline constexpr double kFitEpsilon = 0.001;

// Error codes of the library.
enum : int32_t {
  kFitNoMemory = -108,        // the system refused a zone, or all zones are full
  kFitBadPath = 8200,         // a path handle that is not valid, or a segment before any move
  kFitTooManySamples = 8202,  // the fitter's sample buffer would exceed 1 MB
  kFitDamaged = 8203,         // a memory block without its marker
};

struct FITPOINT {
  double x, y;
};

struct FITSEGMENT {
  FITSEGMENT* next;
  FITPOINT c1, c2, end;  // a straight segment has both control points on its end
  double attribute;
};

struct FITCONTOUR {
  FITCONTOUR* next;
  FITPOINT start;
  double left, bottom, right, top;  // box of its points
  int32_t count;                    // segments, the opening move included
  FITSEGMENT* first;                // the move
  FITSEGMENT* last;
  int32_t group;
  uint8_t flag;
};

struct FITPATH {
  FITPATH* next;  // live paths, newest first
  FITPATH* prev;
  double left, bottom, right, top;
  int32_t contourCount;
  FITCONTOUR* contours;  // newest first
  double attribute;
  uint32_t marker;  // kFitPathValid while the path lives
  int32_t user;
  uint8_t flags[2];
};

inline constexpr uint32_t kFitPathValid = 0xF00DCAFE;

// The error code, 0 while all is well.
int32_t FitPath_Error();
// Frees every live path, empties the zones and clears the error: the start
// of a fresh run of the library.
void FitPath_Reset();

FITPATH* FitPath_New();
void FitPath_Free(FITPATH* path);
void FitPath_ReleaseAll();
void FitPath_MoveTo(FITPATH* path, double x, double y);
void FitPath_LineTo(FITPATH* path, double x, double y);
void FitPath_CurveTo(FITPATH* path, FITPOINT c1, FITPOINT c2, FITPOINT end);
void FitPath_Close(FITPATH* path);
void FitPath_SetAttribute(FITPATH* path, double value);
int32_t FitPath_GetUser(const FITPATH* path);
void FitPath_SetUser(FITPATH* path, int32_t value);
void FitPath_AppendContour(FITPATH* target, const FITCONTOUR* contour);

// Receives a path's contours in list order. Close is called after a
// contour of more than one segment whose last end is its start;
// ContourChange when a contour's group differs from the one before.
class FITPATH_SINK {
 public:
  virtual ~FITPATH_SINK() = default;
  virtual void MoveTo(FITPOINT p) = 0;
  virtual void LineTo(FITPOINT p) = 0;
  virtual void CurveTo(FITPOINT c1, FITPOINT c2, FITPOINT end) = 0;
  virtual void Close() {}
  virtual void ContourChange(int32_t group) { (void)group; }
};
void FitPath_Output(const FITPATH* path, FITPATH_SINK* sink);

// ---- The fitter ------------------------------------------------------------------

// A new path of the fitted contours of `path` (in the opposite order), or
// null in the error state. cornerAngle in degrees: joints that turn by more
// are corners; samplesPerCurve 1..32; the extreme flags keep nodes at the
// horizontal (x) and vertical (y) extremes.
FITPATH* FitPath(FITPATH* path, double tolerance, double cornerAngle, int samplesPerCurve, bool xExtremes,
                 bool yExtremes);
// Per contour, tolerances growing with the contour's size until the fit
// stops simplifying; allSteps false uses only the first step.
FITPATH* FitPath_Adaptive(FITPATH* path, bool xExtremes, bool yExtremes, bool allSteps);
// Splits the curves of every contour in place at their extremes; whether
// any curve was split.
bool FitPath_SplitExtremes(FITPATH* path, bool xExtremes, bool yExtremes);
// Fits one contour into `output`. Mode bits: 0x01/0x02 split curves at
// their x/y extremes first, 0x04/0x08 keep break points at x/y extremes.
// Returns whether a span had to be split (the fit needed more than one
// try somewhere).
bool FitContour(FITPATH* output, const FITCONTOUR* contour, int samplesPerCurve, double cornerAngle, double tolerance,
                int modeBits);
