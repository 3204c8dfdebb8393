// QuickDraw's shapes in the current port: lines, rectangles, ovals,
// rounded rectangles, arcs, polygons and regions, each framed with the pen,
// painted with the pen pattern and mode, erased with the background
// pattern, inverted or filled with a given pattern. A frame lies inside its
// shape; a line covers both end points with the pen. Arc angles are in
// degrees, 0 straight up and positive clockwise, and are taken relative to
// the rectangle (45 degrees points at its corner).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/qd/qd_procs.h"

// A polygon recorded between OpenPoly and ClosePoly.
struct MacPolygon {
  Rect polyBBox;
  std::vector<QDLongPoint> points;
};

void FrameRect(const Rect* r);
void PaintRect(const Rect* r);
void EraseRect(const Rect* r);
void InvertRect(const Rect* r);
void FillRect(const Rect* r, const Pattern* pat);
void FillCRect(const Rect* r, PixPatHandle pp);

void FrameOval(const Rect* r);
void PaintOval(const Rect* r);
void EraseOval(const Rect* r);
void InvertOval(const Rect* r);
void FillOval(const Rect* r, const Pattern* pat);

void FrameRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void PaintRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void EraseRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void InvertRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
void FillRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight, const Pattern* pat);

void FrameArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void PaintArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void EraseArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void InvertArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
void FillArc(const Rect* r, int16_t startAngle, int16_t arcAngle, const Pattern* pat);

PolyHandle OpenPoly();
void ClosePoly();
void KillPoly(PolyHandle poly);
void OffsetPoly(PolyHandle poly, int32_t dh, int32_t dv);
void FramePoly(PolyHandle poly);
void PaintPoly(PolyHandle poly);
void ErasePoly(PolyHandle poly);
void InvertPoly(PolyHandle poly);
void FillPoly(PolyHandle poly, const Pattern* pat);

void FrameRgn(RgnHandle rgn);
void PaintRgn(RgnHandle rgn);
void EraseRgn(RgnHandle rgn);
void InvertRgn(RgnHandle rgn);
void FillRgn(RgnHandle rgn, const Pattern* pat);
void FillCRgn(RgnHandle rgn, PixPatHandle pp);

// Region recording: between OpenRgn and CloseRgn the current port draws
// nothing; the lines drawn and shapes framed make the region by the
// even-odd rule.
void OpenRgn();
void CloseRgn(RgnHandle dst);

// The device pixels a shape covers in the current port (tests and the
// picture analysis use them).
MacRegion LineSpans(const GrafPort& port, QDLongPoint from, QDLongPoint to);
MacRegion RectShape(const GrafPort& port, const Rect& r, GrafVerb verb);
MacRegion OvalShape(const GrafPort& port, const Rect& r, GrafVerb verb);
