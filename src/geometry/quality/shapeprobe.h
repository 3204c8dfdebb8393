// ShapeProbe, the outline checker: a walk over one master layer of a glyph
// that records drawing problems (empty and too short segments, nearly
// horizontal or vertical lines, joins that are almost smooth, straight
// curves, inflections, loops and cusps, missing extreme nodes, masters
// that are not proportional, redundant closing lines, open contours whose
// ends meet) as problem records that know where their marker stands and
// how to repair the glyph.
#pragma once

#include <cstdint>

#include "base/exarray.h"
#include "base/point.h"
#include "base/ref_string.h"
#include "framework/settings/options_fwd.h"

class DRAWPARAMS;
class GLYPH;

// Bits of the check mask (the preference `ShapeProbe`).
enum : uint32_t {
  kSpClosePath = 0x0001,
  kSpExtrema = 0x0002,
  kSpWeakExtrema = 0x0004,
  kSpTwoVectors = 0x0008,
  kSpLoop = 0x0010,
  kSpVectorDirection = 0x0020,
  kSpDummy = 0x0040,
  kSpStraightCurve = 0x0080,
  kSpInflections = 0x0100,
  kSpNotSmooth = 0x0200,
  kSpNotClosed = 0x4000,
  kSpTooShort = 0x8000,
  kSpMMNotProportional = 0x10000,
};

// The checker's settings: the mask of enabled checks and the length (font
// units) at or below which a segment counts as too short.
struct SHAPEPROBE_SETTINGS {
  uint32_t mask = 0xFFFFFFFF;
  int32_t threshold = 3;
  // Those of the preferences ("ShapeProbe" and the short length).
  static SHAPEPROBE_SETTINGS FromOptions(const OPTIONS& preferences);
};

// Problem classes, one per record class; the scripting layer and tests
// tell records apart by it.
enum class SPKIND {
  StraightCurve,
  CurveDummy,
  LineDummy,
  MoveDummy,
  ClosePath,
  TooShort,
  TooShortClosePath,
  MMNotProportional,
  TwoVectors,
  VectorDirectionH,
  VectorDirectionV,
  TwoInflections,
  WeakExtrema,
  Extrema,
  Loop,
  Cusp,
  WeakInflection,
  NotSmooth,
  NotClosed,
};

// One finding of the checker. node is the node at which the marker stands;
// measure the parameter along the segment that ends there (0 its start,
// 0.5 its middle, 1 the node, or a curve parameter).
class SP_BASE {
 public:
  STRINGID title;
  STRINGID description;
  int32_t node = -1;
  double measure = 0;
  LONGPOINT position{0, 0};

  SP_BASE(STRINGID t, STRINGID d) : title(t), description(d) {}
  virtual ~SP_BASE() = default;
  SP_BASE(const SP_BASE&) = delete;
  SP_BASE& operator=(const SP_BASE&) = delete;

  virtual SPKIND Kind() const = 0;
  virtual int CanRepair() const { return 1; }
  virtual LONGPOINT GetPosition() const { return position; }
  // The marker's point: the point at `measure` of the segment ending at the
  // node, in the layer (or blend) of the drawing parameters.
  virtual void ComputePosition(const DRAWPARAMS* params, const GLYPH* glyph);
  virtual void Set(int32_t n, double m) {
    node = n;
    measure = m;
  }
  // Changes the glyph in the layer of the drawing parameters (layer 0 for a
  // blend) and collects the touched area in their rectangle; 0 when
  // nothing could be repaired.
  virtual int Repair(DRAWPARAMS* params, GLYPH* glyph);
};

using SPLIST = EXARRAY<SP_BASE*>;

// Runs the checker over one layer of the glyph with the built-in settings
// (or the given ones). Empties the list first; always 1.
int RunShapeProbe(SPLIST* problems, int layer, GLYPH* glyph);
int RunShapeProbe(SPLIST* problems, int layer, GLYPH* glyph, const SHAPEPROBE_SETTINGS& settings);

// The problem list: it owns its records.
SPLIST* InitProblemList();
void ClearProblemList(SPLIST* problems);
void DestroyProblemList(SPLIST* problems);
// The glyph's own list of the last check, made on first use; the glyph
// frees it with itself.
SPLIST* GlyphProblemList(GLYPH* glyph);

// Index of the first record whose marker lies within 5 pixels of the device
// point (less 7 pixels in x and y, the marker's offset), or -1; -1 also
// when the drawing parameters do not show the markers (option 0x400000).
int FindProblemAt(SPLIST* problems, const DRAWPARAMS* params, LONGPOINT devicePoint, const GLYPH* glyph);

// "Repair all": repairs the records one at a time, checking the layer
// again after each repair, until every record left has failed or came back
// unchanged after its repair. Returns the number of repairs made.
int RepairAllProblems(SPLIST* problems, DRAWPARAMS* params, GLYPH* glyph, int layer,
                      const SHAPEPROBE_SETTINGS& settings);

// ---- Record classes ---------------------------------------------------------

// Turns its curve into a line.
class SP_STRAIGHTCURVE : public SP_BASE {
 public:
  SP_STRAIGHTCURVE() : SP_BASE("IDS_SP_STRAIGHTCURVE", "IDS_SPD_STRAIGHTCURVE") {}
  SPKIND Kind() const override { return SPKIND::StraightCurve; }
  int Repair(DRAWPARAMS* params, GLYPH* glyph) override;
};

// Classes whose repair deletes their node.
class SP_C_DUMMY : public SP_BASE {
 public:
  SP_C_DUMMY() : SP_BASE("IDS_SP_EMPTYCURVE", "IDS_SPD_EMPTYCURVE") {}
  SPKIND Kind() const override { return SPKIND::CurveDummy; }
  int Repair(DRAWPARAMS* params, GLYPH* glyph) override;

 protected:
  SP_C_DUMMY(STRINGID t, STRINGID d) : SP_BASE(t, d) {}
};

class SP_L_DUMMY : public SP_C_DUMMY {
 public:
  SP_L_DUMMY() : SP_C_DUMMY("IDS_SP_EMPTYLINE", "IDS_SPD_EMPTYLINE") {}
  SPKIND Kind() const override { return SPKIND::LineDummy; }
};

// Stands at the second of two moves; the contour that is only a move is
// the one before it, and that is the node its repair deletes.
class SP_M_DUMMY : public SP_C_DUMMY {
 public:
  SP_M_DUMMY() : SP_C_DUMMY("IDS_SP_EMPTYMOVE", "IDS_SPD_EMPTYMOVE") {}
  SPKIND Kind() const override { return SPKIND::MoveDummy; }
  int Repair(DRAWPARAMS* params, GLYPH* glyph) override;
};

class SP_CLOSEPATH : public SP_BASE {
 public:
  SP_CLOSEPATH() : SP_BASE("IDS_SP_CLOSEPATH", "IDS_SPD_CLOSEPATH") {}
  SPKIND Kind() const override { return SPKIND::ClosePath; }
  int Repair(DRAWPARAMS* params, GLYPH* glyph) override;
};

class SP_TOO_SHORT : public SP_BASE {
 public:
  SP_TOO_SHORT() : SP_BASE("IDS_SP_TOO_SHORT", "IDS_SPD_TOO_SHORT") {}
  SPKIND Kind() const override { return SPKIND::TooShort; }
  int Repair(DRAWPARAMS* params, GLYPH* glyph) override;
};

class SP_TWO_VECTORS : public SP_BASE {
 public:
  SP_TWO_VECTORS() : SP_BASE("IDS_SP_TWO_VECTORS", "IDS_SPD_TWO_VECTORS") {}
  SPKIND Kind() const override { return SPKIND::TwoVectors; }
  int Repair(DRAWPARAMS* params, GLYPH* glyph) override;
};

// Puts the last node on the contour's start; a line that then merely
// returns to the start is deleted.
class SP_TOO_SHORTCLOSEPATH : public SP_BASE {
 public:
  SP_TOO_SHORTCLOSEPATH() : SP_BASE("IDS_SP_TOO_SHORTCLOSEPATH", "IDS_SPD_TOO_SHORTCLOSEPATH") {}
  SPKIND Kind() const override { return SPKIND::TooShortClosePath; }
  int Repair(DRAWPARAMS* params, GLYPH* glyph) override;
};

// Nothing in one layer can make the masters proportional: the repair
// changes nothing and says so (0).
class SP_MM_NOTPROPORTIONAL : public SP_BASE {
 public:
  SP_MM_NOTPROPORTIONAL() : SP_BASE("IDS_SP_MM_NOTPROPORTIONAL", "IDS_SPD_MM_NOTPROPORTIONAL") {}
  SPKIND Kind() const override { return SPKIND::MMNotProportional; }
};

class SP_VECTOR_DIRECTION_H : public SP_BASE {
 public:
  SP_VECTOR_DIRECTION_H() : SP_BASE("IDS_SP_VD_H", "IDS_SPD_VD_H") {}
  SPKIND Kind() const override { return SPKIND::VectorDirectionH; }
  int Repair(DRAWPARAMS* params, GLYPH* glyph) override;
};

class SP_VECTOR_DIRECTION_V : public SP_BASE {
 public:
  SP_VECTOR_DIRECTION_V() : SP_BASE("IDS_SP_VD_V", "IDS_SPD_VD_V") {}
  SPKIND Kind() const override { return SPKIND::VectorDirectionV; }
  int Repair(DRAWPARAMS* params, GLYPH* glyph) override;
};

// Classes whose repair inserts a node at the record's curve parameter.
class SP_2INFLECTIONS : public SP_BASE {
 public:
  SP_2INFLECTIONS() : SP_BASE("IDS_SP_2INFLECTION", "IDS_SPD_2INFLECTION") {}
  SPKIND Kind() const override { return SPKIND::TwoInflections; }
  int Repair(DRAWPARAMS* params, GLYPH* glyph) override;

 protected:
  SP_2INFLECTIONS(STRINGID t, STRINGID d) : SP_BASE(t, d) {}
  // The insertion; with `alignHandles` the new node's handles are laid
  // exactly along the axis of the extreme, so that rounding leaves no new
  // extreme beside it.
  int InsertAt(DRAWPARAMS* params, GLYPH* glyph, bool alignHandles);
};

class SP_WEAKEXTREMA : public SP_2INFLECTIONS {
 public:
  SP_WEAKEXTREMA() : SP_2INFLECTIONS("IDS_SP_WEAKEXTREMA", "IDS_SPD_WEAKEXTREMA") {}
  SPKIND Kind() const override { return SPKIND::WeakExtrema; }
  int Repair(DRAWPARAMS* params, GLYPH* glyph) override;
};

class SP_EXTREMA : public SP_2INFLECTIONS {
 public:
  SP_EXTREMA() : SP_2INFLECTIONS("IDS_SP_EXTREMA", "IDS_SPD_EXTREMA") {}
  SPKIND Kind() const override { return SPKIND::Extrema; }
  int Repair(DRAWPARAMS* params, GLYPH* glyph) override;
};

class SP_LOOP : public SP_2INFLECTIONS {
 public:
  SP_LOOP() : SP_2INFLECTIONS("IDS_SP_LOOP", "IDS_SPD_LOOP") {}
  SPKIND Kind() const override { return SPKIND::Loop; }
};

class SP_CUSP : public SP_2INFLECTIONS {
 public:
  SP_CUSP() : SP_2INFLECTIONS("IDS_SP_CUSP", "IDS_SPD_CUSP") {}
  SPKIND Kind() const override { return SPKIND::Cusp; }
};

class SP_WEAK_INFLECTION : public SP_2INFLECTIONS {
 public:
  SP_WEAK_INFLECTION() : SP_2INFLECTIONS("IDS_SP_WEAK_INFLECTION", "IDS_SPD_WEAK_INFLECTION") {}
  SPKIND Kind() const override { return SPKIND::WeakInflection; }
};

// Makes the join smooth (see the repair for the four cases of line and
// curve on either side).
class SP_NOT_SMOOTH : public SP_BASE {
 public:
  SP_NOT_SMOOTH() : SP_BASE("IDS_SP_NOTSMOOTH", "IDS_SPD_NOTSMOOTH") {}
  SPKIND Kind() const override { return SPKIND::NotSmooth; }
  int Repair(DRAWPARAMS* params, GLYPH* glyph) override;
};

// Joins the ends of its open contour.
class SP_NOT_CLOSED : public SP_BASE {
 public:
  SP_NOT_CLOSED() : SP_BASE("IDS_SP_NOTCLOSED", "IDS_SPD_NOTCLOSED") {}
  SPKIND Kind() const override { return SPKIND::NotClosed; }
  int Repair(DRAWPARAMS* params, GLYPH* glyph) override;
};

// The walker behind RunShapeProbe: it receives the outline piece by piece,
// all layers at once, and appends one record per finding.
class SHAPEPROBE_ITERATOR {
 public:
  SHAPEPROBE_ITERATOR(int layer, GLYPH* glyph, SPLIST* problems, const SHAPEPROBE_SETTINGS& settings);
  virtual ~SHAPEPROBE_ITERATOR() = default;

  virtual void Reset();
  virtual void MoveTo(const LONGPOINT* points);
  virtual void LineToPoint(const LONGPOINT* points);
  virtual void LineTo(const LONGPOINT* start, const LONGPOINT* end);
  virtual void CurveTo(const LONGPOINT (*curves)[4]);
  // A quadratic piece in doubled units: off-curve point and end point.
  virtual void QuadraticTo(const LONGPOINT* off, const LONGPOINT* end, int nodes);
  virtual void ClosePath();
  virtual void End() {}

  // Kinds of the last segment.
  enum : int { kNone = 0, kMove = 17, kLine = 1, kCurve = 35, kQuadratic = 65 };

  LONGPOINT current[16];
  LONGPOINT contourStart[16];
  LONGPOINT lastLine[16][2];
  LONGPOINT lastCurve[16][4];
  GLYPH* glyph;
  int layer;
  int layerCount;
  SPLIST* problems;
  int lastKind = kNone;
  int nodeIndex = 0;
  int16_t startHeader = 0;
  int contourStartIndex = 0;
  SHAPEPROBE_SETTINGS settings;

 private:
  bool On(uint32_t bit) const { return (settings.mask & bit) != 0; }
  void AddProblem(SP_BASE* record, int node, double measure);
  void CheckLineDirection(LONGPOINT d);
  void CheckSmoothness(LONGPOINT direction);
  void CheckExtrema(double t);
};
