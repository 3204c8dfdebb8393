// Brushes: a freehand path (the points of a mouse drag, each with a half
// width) turned into a closed outline. The flat brush is a broad nib held at
// a fixed angle; the round brush a round nib of varying size, with the outline
// stroker's joins and smoothed sides. The paint tool feeds a brush while the
// user drags and asks it to draw its outline into a contour walker.
#pragma once

#include <cstdint>
#include <vector>

#include "base/curve.h"

class CONTOUR_ITERATOR;

// A growable array of integer pairs (points, or length and half width).
class BRUSHPOINTS {
 public:
  std::vector<LONGPOINT> items;

  void Init() { items.clear(); }
  int Count() const { return static_cast<int>(items.size()); }
  // Record `index`, growing the array to index + 1 records when it lies past
  // the end; a negative index gives a (0, 0) record that is not stored.
  LONGPOINT& At(int index);
  LONGPOINT Get(int index) const { return index >= 0 && index < Count() ? items[size_t(index)] : LONGPOINT(); }
  void Append(LONGPOINT p) { items.push_back(p); }
  void Compact() { items.shrink_to_fit(); }
  void Assign(const BRUSHPOINTS& other) { items = other.items; }

 private:
  LONGPOINT scratch_;
};

class BASE_BRUSH {
 public:
  BRUSHPOINTS points;   // the path, font units
  BRUSHPOINTS profile;  // (length along the path so far, half width)
  int32_t polygonal = 0;

  BASE_BRUSH();
  virtual ~BASE_BRUSH() = default;
  virtual void Begin(LONGPOINT p, int halfWidth);
  virtual void AddPoint(LONGPOINT p, int halfWidth);
  // Writes the outline as closed contours into the sink: 1 when something
  // was drawn, 0 when there were too few points.
  virtual int Stroke(CONTOUR_ITERATOR* sink) = 0;
};

class FLAT_BRUSH : public BASE_BRUSH {
 public:
  double nibX = 0, nibY = 0;  // the nib's direction scaled to one unit
  int Stroke(CONTOUR_ITERATOR* sink) override;

 private:
  void NibPoints(int i, int side, LONGPOINT* a, LONGPOINT* b) const;
  void DrawRun(CONTOUR_ITERATOR* sink, int first, int last, int side) const;
};

class ROUND_BRUSH : public BASE_BRUSH {
 public:
  int32_t joinStyle = 1;  // 1 round, 2 and 3 square or mitred as in the stroker
  int32_t caps = 3;       // bit 0 round start, bit 1 round end; 3 also makes a click a dot
  int Stroke(CONTOUR_ITERATOR* sink) override;

 private:
  BRUSHPOINTS side_;
  CONTOUR_ITERATOR* sink_ = nullptr;
  LONGPOINT current_, prevEnd_;
  int currentWidth_ = 0;
  DOUBLEPOINT direction_;
  void SmoothPath();
  void StartSide(LONGPOINT from, LONGPOINT to, int w0, int w1);
  void AddSidePoint(LONGPOINT next, int w, bool last);
  void FitSide();
  void EmitTo(LONGPOINT p);
};

// The half width at a length along the path: the first or last half width
// outside the profile's range, interpolated (truncating) inside it.
int WidthAt(const BRUSHPOINTS& profile, int length);
