// Shape primitives: parametric shapes (rectangle, rotatable rectangle,
// ellipse, star, polygon, grid of rectangles, quarter arc) that the user
// places on the glyph canvas, adjusts by their handles or by a properties
// dialog, and finally turns into contours. One instance of each kind lives
// in the program-wide registry and keeps the parameters the user last set
// (in memory only).
//
// Lengths are font units, angles radians. Handle 0 is the reference point
// of the shape; dragging it moves the whole shape. The drawing of a shape
// and its properties dialogs belong to the window layers: a primitive only
// tells a painter what to draw and asks a dialog host for its values.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/point.h"
#include "base/rect.h"
#include "base/view_map.h"
#include "model/outline/contour.h"

// The Shift modifier of a handle drag.
inline constexpr uint32_t kPrimShiftKey = 0x200;

// Draws a primitive's shape; every point is in device pixels.
class PRIM_PAINTER {
 public:
  virtual ~PRIM_PAINTER() = default;
  // A polyline through the points (a closed one repeats its first point).
  virtual void Polyline(const LONGPOINT* points, int32_t count) = 0;
  // An ellipse inscribed in the box.
  virtual void Ellipse(const __RECT<long>& box) = 0;
  // A cubic curve from p0 to p3.
  virtual void Bezier(LONGPOINT p0, LONGPOINT p1, LONGPOINT p2, LONGPOINT p3) = 0;
};

// The primitives' properties dialogs; each shows its values, lets the user
// change them and answers whether the user accepted.
class PRIM_DIALOGS {
 public:
  virtual ~PRIM_DIALOGS() = default;
  virtual bool EditSize(int32_t* width, int32_t* height) = 0;
  // `resource` tells the star's dialog (141) from the polygon's (142); the
  // polygon has no first radius (null).
  virtual bool EditStar(int32_t resource, int32_t* count, int32_t* radius2, int32_t* radius1) = 0;
  virtual bool EditGrid(int32_t* width, int32_t* height, int32_t* columnGap, int32_t* rowGap, int32_t* columns,
                        int32_t* rows) = 0;
  virtual bool EditArc(int32_t* dx, int32_t* dy, int32_t* closed) = 0;
};

// The layouts of the dialogs.
inline constexpr int32_t kPrimSizeDialog = 140;
inline constexpr int32_t kPrimStarDialog = 141;
inline constexpr int32_t kPrimPolygonDialog = 142;
inline constexpr int32_t kPrimGridDialog = 143;
inline constexpr int32_t kPrimArcDialog = 144;
// A grid has at most this many columns and rows.
inline constexpr int32_t kPrimGridMaxCount = 50;
// The factor of a quarter circle's control points used by the ellipse and
// the arc.
inline constexpr double kPrimCircleFactor = 0.55197;

class PRIM_BASE {
 public:
  explicit PRIM_BASE(int32_t kind = 0);
  virtual ~PRIM_BASE();
  PRIM_BASE(const PRIM_BASE&) = delete;
  PRIM_BASE& operator=(const PRIM_BASE&) = delete;

  int32_t kind;
  VIEWMAP viewMap;
  CONTOUR shape{1};
  std::vector<LONGPOINT> handles;
  int32_t active = 1;
  int32_t handleImageResource = -1;

  // The display name key's text, cut to `size` bytes with its end.
  void GetName(char* buffer, int32_t size) const;
  virtual const char* NameKey() const = 0;
  virtual int32_t HandleCount() const { return int32_t(handles.size()); }
  virtual LONGPOINT HandlePoint(int32_t i) const;
  // Sets handle 0 and the other handles from the parameters.
  virtual void Place(LONGPOINT reference) = 0;
  virtual void SetViewMap(const VIEWMAP& map) { viewMap = map; }
  // The first handle within 3 pixels in x and in y of the device point,
  // else -1.
  virtual int32_t HitTestHandle(LONGPOINT device) const;
  virtual void DrawShape(PRIM_PAINTER*) const {}
  virtual void BuildOutline() = 0;
  // Drags handle i to the font-unit point with the modifier flags.
  void DragHandle(int32_t i, LONGPOINT p, uint32_t flags);
  // Builds the outline and copies it into `out`; answers its node count.
  virtual int32_t GetOutline(CONTOUR* out);
  // The device rectangle the shape covers.
  virtual void GetBounds(__RECT<long>* bounds) const { bounds->SetEmpty(); }
  // Shows the kind's dialog; answers whether the user accepted.
  virtual bool EditProperties(PRIM_DIALOGS*) { return false; }
  virtual bool HasProperties() const { return false; }

  LONGPOINT ToDevice(LONGPOINT p) const { return viewMap.ToDeviceXY(int32_t(p.x), int32_t(p.y)); }

 protected:
  // The drag of a handle other than 0.
  virtual void DragOther(int32_t i, LONGPOINT p, uint32_t flags) = 0;
  // The device extremes of the points.
  void BoundsOf(const LONGPOINT* points, size_t count, __RECT<long>* bounds) const;
  // Appends a node with one point (move or line) or a curve.
  void AddNode(uint16_t header, LONGPOINT p);
  void AddCurve(uint16_t header, LONGPOINT c1, LONGPOINT c2, LONGPOINT end);
};

// The axis-aligned rectangle: half width and half height about handle 0,
// handles 1 to 4 the corners top-left, bottom-left, bottom-right, top-right.
class PRIM_TEST : public PRIM_BASE {
 public:
  int32_t w = 200, h = 200;
  const char* NameKey() const override { return "IDSD_PRIM_NAME_RECT"; }
  void Place(LONGPOINT reference) override;
  void DrawShape(PRIM_PAINTER* painter) const override;
  void BuildOutline() override;
  void GetBounds(__RECT<long>* bounds) const override;
  bool EditProperties(PRIM_DIALOGS* dialogs) override;
  bool HasProperties() const override { return true; }

 protected:
  void DragOther(int32_t i, LONGPOINT p, uint32_t flags) override;
};

// The rectangle turned by an angle: handle 1 on the half-width axis,
// handle 2 on the half-height axis.
class PRIM_RECT : public PRIM_TEST {
 public:
  double a = 0.0;
  const char* NameKey() const override { return "IDSD_PRIM_NAME_FREE"; }
  void Place(LONGPOINT reference) override;
  void DrawShape(PRIM_PAINTER* painter) const override;
  void BuildOutline() override;
  void GetBounds(__RECT<long>* bounds) const override;
  // The four corners in font units, in outline order.
  void Corners(LONGPOINT corners[4]) const;

 protected:
  void DragOther(int32_t i, LONGPOINT p, uint32_t flags) override;
};

class PRIM_ELLIPSE : public PRIM_TEST {
 public:
  const char* NameKey() const override { return "IDSD_PRIM_NAME_ELLIPSE"; }
  void DrawShape(PRIM_PAINTER* painter) const override;
  void BuildOutline() override;
};

// A star of n points alternating between two radii; the twist turns the
// inner points and stays within -pi/n .. pi/n.
class PRIM_STAR : public PRIM_BASE {
 public:
  int32_t n = 5;
  int32_t r1 = 200, r2 = 100;
  double a = 0.0, t = 0.0;
  const char* NameKey() const override { return "IDSD_PRIM_NAME_STAR"; }
  void Place(LONGPOINT reference) override;
  void DrawShape(PRIM_PAINTER* painter) const override;
  void BuildOutline() override;
  void GetBounds(__RECT<long>* bounds) const override;
  bool EditProperties(PRIM_DIALOGS* dialogs) override;
  bool HasProperties() const override { return true; }
  // The point count in use: counts below 1 count as 1.
  int32_t Count() const { return n < 1 ? 1 : n; }

 protected:
  void DragOther(int32_t i, LONGPOINT p, uint32_t flags) override;
  // The outline's points in font units.
  virtual std::vector<LONGPOINT> Points() const;
};

// A regular polygon of n sides about handle 0.
class PRIM_POLYGON : public PRIM_STAR {
 public:
  int32_t sides = 5;
  int32_t r = 200;
  double angle = 0.0;
  const char* NameKey() const override { return "IDSD_PRIM_NAME_POLYGON"; }
  void Place(LONGPOINT reference) override;
  void GetBounds(__RECT<long>* bounds) const override;
  bool EditProperties(PRIM_DIALOGS* dialogs) override;
  int32_t Sides() const { return sides < 1 ? 1 : sides; }

 protected:
  void DragOther(int32_t i, LONGPOINT p, uint32_t flags) override;
  std::vector<LONGPOINT> Points() const override;
};

// A grid of rectangles filling the box of handles 1 to 4, as PRIM_TEST's.
class PRIM_GRID : public PRIM_BASE {
 public:
  int32_t w = 200, h = 200;
  int16_t columns = 3, rows = 3, columnGap = 10, rowGap = 10;
  const char* NameKey() const override { return "IDSD_PRIM_NAME_GRID"; }
  void Place(LONGPOINT reference) override;
  void DrawShape(PRIM_PAINTER* painter) const override;
  void BuildOutline() override;
  void GetBounds(__RECT<long>* bounds) const override;
  bool EditProperties(PRIM_DIALOGS* dialogs) override;
  bool HasProperties() const override { return true; }
  // The cells' corners in font units, four a cell in outline order.
  std::vector<LONGPOINT> Cells() const;

 protected:
  void DragOther(int32_t i, LONGPOINT p, uint32_t flags) override;
};

// A quarter ellipse from handle 0 to handle 1 = handle 0 + (dx, dy),
// leaving horizontally and arriving vertically; closed through the corner
// (handle 0's x, handle 1's y).
class PRIM_ARC : public PRIM_BASE {
 public:
  int32_t dx = 400, dy = 400;
  int32_t closed = 0;
  const char* NameKey() const override { return "IDSD_PRIM_NAME_ARC"; }
  void Place(LONGPOINT reference) override;
  void DrawShape(PRIM_PAINTER* painter) const override;
  void BuildOutline() override;
  void GetBounds(__RECT<long>* bounds) const override;
  bool EditProperties(PRIM_DIALOGS* dialogs) override;
  bool HasProperties() const override { return true; }

 protected:
  void DragOther(int32_t i, LONGPOINT p, uint32_t flags) override;
};

// The program-wide registry, one instance of each kind in this order:
// PRIM_TEST, PRIM_RECT, PRIM_ELLIPSE, PRIM_STAR, PRIM_POLYGON, PRIM_GRID,
// PRIM_ARC.
std::vector<std::unique_ptr<PRIM_BASE>>& PrimitiveRegistry();
// The registry entry, or null outside it.
PRIM_BASE* PrimitiveAt(int32_t index);
