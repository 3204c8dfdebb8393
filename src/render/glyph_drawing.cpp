/*
 * Draws glyph outlines for editing, with their handles, node markers, labels, components, echo and
 * other masters. MakeWorkingCopy reduces the glyph to a one-layer contour in font units, with node
 * indexes unchanged, and the drawing steps read that copy through a view that adds the screen
 * mapping. WalkOutline turns a contour into segments and sends them to a sink, which either builds
 * a path for the pens or draws antialiased segments at once. DrawGlyphLayers paints the other
 * masters first and the edited one on top. Masks and templates take the smooth route.
 */
#include "render/glyph_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "base/rounding.h"
#include "base/view_map.h"
#include "base/weight_vector.h"
#include "framework/settings/options.h"
#include "graphics/pix_pat_brush.h"
#include "graphics/pixmap.h"
#include "graphics/stock_objects.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "render/glyph_ref.h"

namespace {

COLORWORD Pref(const OPTIONCOLOR& c) { return MakeColorWord(c.alpha, c.red, c.green, c.blue); }

// Reads the contour as having one layer, so it suits working copies, not a glyph with several
// masters. Point 0 is the node itself; for a curve, points 1 and 2 are its control points.
LONGPOINT Device(const DRAWPARAMS* p, const NODE* n, int point) {
  return p->ToDeviceXY(n->X(point, 0, 1), n->Y(point, 0, 1));
}

// Halves go down: 2.5 gives 2 and -2.5 gives -3, so rounding does not change direction at zero.
int Round(double v) { return int(std::ceil(v - 0.5)); }

// A tick beside a large contour's start and an arrow along its direction;
// smooth draws into the context's alpha pixmap, else into the port.
void DirectionArrow(AFXDC* dc, const DRAWPARAMS* p, const CONTOUR* c, int start, bool smooth) {
  const NODE* s = c->GetNode(start);
  const LONGPOINT a = Device(p, s, 0);
  __RECT<long> box(a, a);
  int end = start + 1;
  for (; end < c->nodeCount && c->GetNode(end)->Type() != nMOVE; ++end)
    for (int k = 0; k < c->GetNode(end)->PointCount(); ++k) box.IncludePoint(Device(p, c->GetNode(end), k));
  // A contour under 33 pixels in either direction gets no arrow. The box above includes control
  // points, and the same line stops a lone last node from being read past.
  if (box.Width() < 33 || box.Height() < 33 || start + 1 >= c->nodeCount) return;
  const NODE* next = c->GetNode(start + 1);
  // A curve leaves its start towards its first control point, so that point gives the direction;
  // other nodes use their own position.
  const LONGPOINT b = Device(p, next, next->Type() == nCURVE ? 1 : 0);
  double ux = b.x - a.x, uy = b.y - a.y;
  const double len = std::hypot(ux, uy);
  // When both points coincide the vector stays zero, which avoids dividing by zero.
  if (len > 0) ux /= len, uy /= len;
  const COLORWORD colour = Pref(DRAWPARAMS::PreferencesOf(p).ColorClosepath);
  // The tick stands at right angles to the direction. For a contour leaving to the right it runs
  // from 2 to 5 pixels below the start, and the arrow then goes 8 pixels to the right from its
  // end.
  const int tx = a.x - Round(5 * uy), ty = a.y + Round(5 * ux);
  const LONGPOINT saved = dc->GetPenPosition();
  if (smooth) {
    dc->AntialiasedLine(a.x - Round(2 * uy), a.y + Round(2 * ux), tx, ty, colour, 100);
    dc->MoveTo(tx, ty);
    dc->LineToWithArrowSmooth(tx + Round(8 * ux), ty + Round(8 * uy), 5, colour);
    dc->MoveTo(saved.x, saved.y);
  } else {
    dc->AntialiasedLineToPort(a.x - Round(2 * uy), a.y + Round(2 * ux), tx, ty, colour, 100);
    dc->MoveTo(tx, ty);
    dc->AntialiasedArrowLineToPort(tx + Round(8 * ux), ty + Round(8 * uy), 5, colour);
  }
}

void Cross(AFXDC* dc, LONGPOINT p, bool smooth) {
  const COLORWORD grey = RGB(128, 128, 128);
  if (smooth) {
    const LONGPOINT saved = dc->GetPenPosition();
    dc->AntialiasedLine(p.x - 4, p.y - 4, p.x + 4, p.y + 4, grey, 100);
    dc->AntialiasedLine(p.x - 4, p.y + 4, p.x + 4, p.y - 4, grey, 100);
    dc->MoveTo(saved.x, saved.y);
  } else {
    dc->AntialiasedLineToPort(p.x - 4, p.y - 4, p.x + 4, p.y + 4, grey, 100);
    dc->AntialiasedLineToPort(p.x - 4, p.y + 4, p.x + 4, p.y - 4, grey, 100);
  }
}

// Which pen a segment of the stroking walk takes.
enum class Ink { Contour, Selection, Red };

// The drawing half of the stroking walk: the path operations of the
// context, or antialiased segments into its alpha pixmap.
class OutlineSink {
 public:
  virtual ~OutlineSink() = default;
  // Tells the walk which form of cross and direction arrow fits this sink, as those are drawn past
  // the sink directly on the context.
  virtual bool Smooth() const = 0;
  virtual void Begin() {}
  // A new contour at p (the previous one open or not).
  virtual void Start(LONGPOINT p, bool open, bool afterOpen) = 0;
  virtual void Use(Ink ink) = 0;
  virtual void Line(LONGPOINT p) = 0;
  virtual void Quad(LONGPOINT c, LONGPOINT p) = 0;
  virtual void Cubic(LONGPOINT c1, LONGPOINT c2, LONGPOINT p) = 0;
  // An arrowhead at the end of the quadratic from `from` through c to p.
  virtual void QuadArrow(LONGPOINT from, LONGPOINT c, LONGPOINT p) = 0;
  // The closing segment to the figure start, with an arrowhead when asked.
  virtual void CloseFigure(bool arrowHead) = 0;
  virtual void Finish() {}
};

// Records segments in the context's path; nothing of the outline is painted until Finish strokes
// it. The pens and preferences are borrowed and must outlive the sink.
class PathSink : public OutlineSink {
 public:
  PathSink(AFXDC* dc, PixPatBrush* open, PixPatBrush* selection, PixPatBrush* closed, const OPTIONS& preferences)
      : dc_(dc), open_(open), selection_(selection), closed_(closed), contour_(open), preferences_(preferences) {}
  bool Smooth() const override { return false; }
  void Begin() override {
    dc_->BeginPath();
    dc_->RestartPath(0, 0);
  }
  void Start(LONGPOINT p, bool open, bool) override {
    dc_->RestartPath(p.x, p.y);
    dc_->MoveToEx(p.x, p.y);
    // Remembers the pen of this contour, so that Use can return to it after a selected segment.
    contour_ = open ? open_ : closed_;
  }
  void Use(Ink ink) override {
    dc_->SelectPen(ink == Ink::Selection ? selection_ : (ink == Ink::Red ? StockPen(2) : contour_));
  }
  void Line(LONGPOINT p) override { dc_->LineToEx(p.x, p.y); }
  void Quad(LONGPOINT c, LONGPOINT p) override { dc_->QuadTo(c.x, c.y, p.x, p.y); }
  void Cubic(LONGPOINT c1, LONGPOINT c2, LONGPOINT p) override { dc_->CurveTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y); }
  void QuadArrow(LONGPOINT from, LONGPOINT c, LONGPOINT p) override {
    // The quadratic has already been drawn and left the pen at its end. The arrowhead is worked
    // out from the pen position, so the pen goes back to the start first and to the end
    // afterwards.
    dc_->MoveTo(from.x, from.y);
    dc_->DirectionArrowOnQuad(c.x, c.y, p.x, p.y, 8, true);
    dc_->MoveTo(p.x, p.y);
  }
  void CloseFigure(bool arrowHead) override {
    dc_->CloseFigure(arrowHead, false, preferences_.ClosepathArrowLen, dc_->GetPen());
  }
  void Finish() override { dc_->StrokePath(); }

 private:
  AFXDC* dc_;
  PixPatBrush *open_, *selection_, *closed_, *contour_;
  const OPTIONS& preferences_;
};

// Draws each segment immediately, from the context's pen position to the given point. It relies on
// each drawing call leaving the pen at the segment's end, and needs no Begin or Finish.
class SmoothSink : public OutlineSink {
 public:
  SmoothSink(AFXDC* dc, COLORWORD colour, COLORWORD selection, COLORWORD other, const OPTIONS& preferences)
      : dc_(dc),
        colour_(colour),
        selection_(selection),
        other_(other),
        contour_(colour),
        ink_(colour),
        preferences_(preferences) {}
  bool Smooth() const override { return true; }
  void Start(LONGPOINT p, bool open, bool afterOpen) override {
    dc_->RestartPath(p.x, p.y);
    dc_->MoveTo(p.x, p.y);
    // Open contours take the second colour just when the preference for them is on; otherwise all
    // contours share one colour.
    contour_ = open && preferences_.EditNotFillOpen ? other_ : colour_;
    ink_ = contour_;
    // Sub-pixel coordinates are pixel coordinates times 16, so pixel 10 is passed as 160.
    if (afterOpen) dc_->BlendSubpixelDot(p.x * kSteps, p.y * kSteps, 255, contour_, kSteps);
  }
  void Use(Ink ink) override {
    ink_ = ink == Ink::Selection ? selection_ : (ink == Ink::Red ? RGB(255, 0, 0) : contour_);
  }
  void Line(LONGPOINT p) override {
    const LONGPOINT a = dc_->GetPenPosition();
    dc_->AntialiasedLine(a.x, a.y, p.x, p.y, ink_, 100);
  }
  void Quad(LONGPOINT c, LONGPOINT p) override {
    const LONGPOINT a = dc_->GetPenPosition();
    dc_->AntialiasedQuad(a.x, a.y, c.x, c.y, p.x, p.y, ink_, kSteps);
  }
  void Cubic(LONGPOINT c1, LONGPOINT c2, LONGPOINT p) override {
    const LONGPOINT a = dc_->GetPenPosition();
    dc_->AntialiasedCubic(a.x, a.y, c1.x, c1.y, c2.x, c2.y, p.x, p.y, ink_, kSteps);
  }
  void QuadArrow(LONGPOINT from, LONGPOINT c, LONGPOINT p) override {
    dc_->MoveTo(from.x, from.y);
    dc_->DirectionArrowOnQuadSmooth(c.x, c.y, p.x, p.y, 8, true, ink_);
    dc_->MoveTo(p.x, p.y);
  }
  void CloseFigure(bool arrowHead) override {
    dc_->CloseFigureSmooth(arrowHead, false, preferences_.ClosepathArrowLen, ink_);
  }

 private:
  static constexpr int kSteps = 16;  // sub-pixel steps per pixel
  AFXDC* dc_;
  COLORWORD colour_, selection_, other_, contour_, ink_;
  const OPTIONS& preferences_;
};

// The stroking walk: a pen per segment (selection), each contour closed,
// open contours crossed and large contours given a direction arrow.
void WalkOutline(const DRAWPARAMS* params, AFXDC* dc, const CONTOUR* c, OutlineSink& sink) {
  const uint32_t opt = params->options;
  // Components are drawn without direction arrows, and their contours are closed by a plain line
  // instead of CloseFigure.
  const bool arrows = !(opt & kDrawComponent);
  const bool selection = (opt & kDrawSelection) != 0;
  const bool smooth = sink.Smooth();
  sink.Begin();
  // pending means that control holds an off-curve point whose quadratic has no end yet; started
  // stays false until the first move.
  bool pending = false, open = false, started = false;
  LONGPOINT control{0, 0}, last{0, 0};
  uint16_t prevHeader = 0, moveHeader = 0;
  int contourPoints = 0;
  auto closingInk = [&] {
    // The closing segment counts as selected when the last node is, together with either a waiting
    // control point or the contour's start node.
    return selection && (prevHeader & nSELECTED) && (pending || (moveHeader & nSELECTED)) ? Ink::Selection
                                                                                          : Ink::Contour;
  };
  // Finishes the contour drawn so far; before the first move there is none. It has to run while
  // prevHeader, moveHeader and open still describe that contour.
  auto close = [&](Ink ink) {
    if (!started) return;
    sink.Use(ink);
    // The pen position is read before the quadratic moves it, because the arrowhead needs the
    // segment's start.
    const LONGPOINT from = dc->GetPenPosition(), start = dc->GetFigureStart();
    if (pending) {
      // A waiting control point still needs an end, so its quadratic runs to the figure start and
      // no separate closing line follows.
      sink.Quad(control, start);
      if (opt & kDrawCloseArrows) sink.QuadArrow(from, control, start);
      pending = false;
    } else if (!open) {
      if (arrows)
        sink.CloseFigure((opt & kDrawCloseArrows) != 0);
      else if (contourPoints > 1)
        sink.Line(start);
    }
  };
  for (int i = 0; i < c->nodeCount; ++i) {
    const NODE* n = c->GetNode(i);
    const LONGPOINT p0 = Device(params, n, 0);
    const bool sel = (n->header & nSELECTED) != 0, prevSel = (prevHeader & nSELECTED) != 0;
    switch (n->Type()) {
      case nMOVE: {
        close(closingInk());
        const bool nowOpen = (n->header & nOPEN) != 0;
        if (nowOpen && (opt & kDrawOpenCrosses)) Cross(dc, p0, smooth);
        // The end of the previous open contour is crossed here, while open and last still belong
        // to it.
        if (started && open && (opt & kDrawOpenCrosses)) Cross(dc, last, smooth);
        if (arrows && (opt & kDrawStartArrows) && i + 1 < c->nodeCount && c->GetNode(i + 1)->Type() != nMOVE)
          DirectionArrow(dc, params, c, i, smooth);
        // Takes the previous contour's open state as its third argument, so open may be updated
        // only after this call.
        sink.Start(p0, nowOpen, started && open);
        open = nowOpen;
        moveHeader = n->header;
        started = true;
        pending = false;
        contourPoints = 1;
        break;
      }
      case nLINE: {
        Ink ink = Ink::Contour;
        // With selection shown, a line is red when the node before it is selected and either its
        // own end is selected or a control point is waiting. Without selection it keeps the
        // contour pen.
        if (!(selection && !pending && !sel)) ink = prevSel && selection ? Ink::Red : Ink::Contour;
        sink.Use(ink);
        if (pending) {
          // The node ends the quadratic that was waiting, so no straight line is drawn to it.
          sink.Quad(control, p0);
          pending = false;
        } else {
          sink.Line(p0);
        }
        ++contourPoints;
        break;
      }
      case nCURVE:
        sink.Use(selection && sel && prevSel ? Ink::Selection : Ink::Contour);
        sink.Cubic(Device(params, n, 1), Device(params, n, 2), p0);
        ++contourPoints;
        break;
      case nOFF: {
        sink.Use(selection && ((sel && prevSel) || (pending && prevSel)) ? Ink::Selection : Ink::Contour);
        if (!pending) {
          control = p0;
          pending = true;
        } else {
          // Two off-curve points in a row imply an on-curve point halfway between them, as in
          // TrueType: controls (10, 0) and (20, 10) end the first quadratic at (15, 5). The second
          // control then waits in turn.
          const LONGPOINT mid{Round((control.x + p0.x) * 0.5), Round((control.y + p0.y) * 0.5)};
          sink.Quad(control, mid);
          control = p0;
        }
        ++contourPoints;
        break;
      }
      default:
        break;
    }
    last = p0;
    prevHeader = n->header;
  }
  // The last contour has no move node after it to trigger its closing, so it is closed here, and
  // the cross at its open end follows.
  close(closingInk());
  if (started && open && (opt & kDrawOpenCrosses)) Cross(dc, last, smooth);
  sink.Finish();
}

// The successor of node i in the walk of the kind rules: the next node, or
// the first node after the glyph's last.
const NODE* Successor(const CONTOUR* c, int i) { return c->GetNode(i + 1 < c->nodeCount ? i + 1 : 0); }

bool SamePoint(const NODE* a, const NODE* b) {
  return a->X(0, 0, 1) == b->X(0, 0, 1) && a->Y(0, 0, 1) == b->Y(0, 0, 1);
}

// The result is a column in the marker sheet. Kinds 0 to 4 are the same selected or not, and the
// caller shifts them for selection; 14, 15 and 16 already take selection into account.
int MarkerKind(const CONTOUR* c, int i, bool selection, const OPTIONS& o) {
  const NODE* n = c->GetNode(i);
  const NODE* next = Successor(c, i);
  const bool smooth = (n->header & nSMOOTH) != 0;
  const bool sel = selection && n->IsSelected();
  const int tangent = sel ? 16 : 14;
  switch (n->Type()) {
    case nMOVE: {
      if (o.VeltraxNodes || next->Type() != nCURVE) return 1;
      const int last = c->GetContourEnd(i);
      const NODE* l = c->GetNode(last);
      // When the last node lies on the start, the two form one join, and the last node's smooth
      // flag decides the marker.
      if (last != i && SamePoint(l, n)) return (l->header & nSMOOTH) ? 2 : 1;
      return smooth ? (sel ? 16 : 15) : 1;
    }
    case nLINE:
      return !o.VeltraxNodes && next->Type() == nCURVE && smooth ? tangent : 0;
    case nCURVE: {
      if (o.VeltraxNodes) return 2;
      switch (next->Type()) {
        case nMOVE: {
          // The curve ends its contour. If it closes on the start or is the glyph's last node,
          // smooth gives 2 and a corner 0.
          const NODE* start = c->GetNode(c->GetContourStart(i));
          if (SamePoint(next, start) && i + 1 < c->nodeCount) return smooth ? 2 : 0;
          if (i + 1 >= c->nodeCount || SamePoint(start, n)) return smooth ? 2 : 0;
          // A closed contour whose end lies off its start gets a closing line, so this is a join
          // of curve and line and a smooth node gets the tangent marker. An open contour has no
          // join here.
          return (start->header & nOPEN) ? 0 : (smooth ? tangent : 0);
        }
        case nLINE:
          return smooth ? tangent : 0;
        case nCURVE:
          return smooth ? 2 : 0;
        case nOFF:
          return 0;
        default:
          return 2;
      }
    }
    case nOFF:
      return 4;
    default:
      return 0;
  }
}

// A marker takes two cells, one above the other: kind 3 in row 4 first draws the cell at (21, 35),
// then the one at (21, 28) over it. For this reason callers move the row in steps of two.
void DrawMarker(AFXDC* dc, const CPixMap* sheet, int kind, int row, LONGPOINT p) {
  if (!sheet) return;
  dc->DrawPixMap(sheet, p.x - 3, p.y - 3, 7, 7, 7 * kind, 7 * (row + 1), 1);
  dc->DrawPixMap(sheet, p.x - 3, p.y - 3, 7, 7, 7 * kind, 7 * row, 37);
}

// Master-weight colouring: whether the parameters show one master at its
// full weight (no weights, or exactly 1.0). A blend is coloured as the
// outline.
bool PureMaster(const DRAWPARAMS* params) {
  const int l = params->layer;
  if (l < 0) return false;
  const WEIGHTVECTOR* w = params->weights;
  // A layer beyond the weight list falls back to the first weight.
  return !w || (l < w->count ? w->h[l] : w->h[0]) == 1.0;
}

}  // namespace

// Hands each component to draw as a transformed copy with the caller's layer, weights and view but
// its own options. The copy and the parameters die after the call, so draw must not keep the
// pointers. A component that cannot be resolved is skipped.
void ForEachComponent(const GLYPH* g, const DRAWPARAMS* params, const FONT* font, uint32_t options,
                      const std::function<void(GLYPHREF*, DRAWPARAMS*)>& draw) {
  if (!g->components || !g->components->count || !font || !font->glyphs) return;
  DRAWPARAMS cp(params->layer, params->weights, options, params->viewmap, params->layerMask);
  cp.preferences = params->preferences;
  for (int k = 0; k < g->components->count; ++k) {
    std::unique_ptr<GLYPH> t(g->components->data[k].GetTransformedGlyph(font->glyphs));
    if (!t) continue;
    GLYPHREF r(t.get());
    draw(&r, &cp);
  }
}

// Joins the same point of a node across the masters that are shown, in layer order. With layers 0
// and 2 visible and 1 hidden, one line runs straight from 0 to 2. It reads the glyph itself, as
// the working copy has lost the other layers.
void ConnectMasterPoints(const GLYPH* g, const DRAWPARAMS* params, AFXDC* dc, int i, int k, bool toPort) {
  if (i < 0 || i >= g->nodeCount || k >= g->GetNode(i)->PointCount()) return;
  const NODE* n = g->GetNode(i);
  const int opacity = DRAWPARAMS::PreferencesOf(params).EditBCVOpacity / 2;
  LONGPOINT prev{0, 0};
  bool have = false;
  for (int l = 0; l < g->layers; ++l) {
    // The edited layer counts as shown even when its bit in the mask is off.
    if (l != params->layer && !(params->layerMask & (1u << l))) continue;
    const LONGPOINT d = params->ToDeviceXY(n->X(k, l, g->layers), n->Y(k, l, g->layers));
    // The first shown layer just sets the starting point.
    if (have) {
      if (toPort)
        dc->AntialiasedLineToPort(prev.x, prev.y, d.x, d.y, RGB(0, 128, 128), opacity);
      else
        dc->AntialiasedLine(prev.x, prev.y, d.x, d.y, RGB(0, 128, 128), opacity);
    }
    prev = d;
    have = true;
  }
}

// Takes 40 from each colour part and stops at 0, so that small values cannot wrap round: 200
// becomes 160 and 30 becomes 0. Alpha is kept.
COLORWORD DarkenedColour(COLORWORD c) {
  auto down = [](uint8_t v) { return uint8_t(v > 40 ? v - 40 : 0); };
  return MakeColorWord(ColorAlpha(c), down(ColorRed(c)), down(ColorGreen(c)), down(ColorBlue(c)));
}

// Makes a one-layer contour with the layer or blend and the slant already applied; the caller owns
// it. Nodes are copied one for one, so an index is valid in both the copy and the glyph.
CONTOUR* MakeWorkingCopy(const GLYPH* glyph, const DRAWPARAMS* params, double slant) {
  auto* copy = new CONTOUR(1);
  const CONTOUR* src = glyph;
  // Built without a view map, so the conversion below stays in font units and the screen mapping
  // is left to the view used for drawing.
  DRAWPARAMS font(params->layer, params->weights);
  // Node headers take 2 bytes each whatever the layer count, and just the rest shrinks: 10 nodes
  // using 100 bytes in 2 layers need 20 + 80 / 2 = 60.
  copy->ReserveTotalBytes(src->nodeCount * 2 + (src->used - src->nodeCount * 2) / std::max(1, src->layers));
  for (int i = 0; i < src->nodeCount; ++i) {
    const NODE* n = src->GetNode(i);
    LONGPOINT d[3];
    font.NodeToDeviceLong(n, d, src->layers, slant);
    NODE r;
    // The header goes over unchanged, since the walk and the markers read the type, selection,
    // smooth and open flags from the copy.
    NODE::Init(&r, 1, n->header);
    for (int k = 0; k < n->PointCount(); ++k) r.SetXY(k, 0, 1, d[k].x, d[k].y);
    copy->AppendNode(&r);
  }
  return copy;
}

// Gives the kind without selection, and 0 for a missing contour or an index out of range.
int GetNodeMarkerKind(GLYPHREF*, const CONTOUR* contour, int index, const OPTIONS& preferences) {
  if (!contour || index < 0 || index >= contour->nodeCount) return 0;
  if (preferences.VeltraxNodes) {
    switch (contour->GetNode(index)->Type()) {
      case nCURVE:
        return 2;
      case nMOVE:
        return 1;
      case nOFF:
        return 4;
      default:
        return 0;
    }
  }
  return MarkerKind(contour, index, false, preferences);
}

namespace {

int CoordinateLabelText(uint32_t point, char (&text)[32]) {
  // Two integers and a comma need at most 23 characters, so the text fits and the returned length
  // can be used for measuring.
  return std::snprintf(text, sizeof text, "%d,%d", PackedX(point), PackedY(point));
}

// The label's box for its text, with the label font selected in `dc`.
LONGRECT LabelBoxOf(const DRAWPARAMS* params, AFXDC* dc, uint32_t point, const char* text, int length) {
  const LONGPOINT d = params->ToDeviceXY(PackedX(point), PackedY(point));
  TEXTSIZE16 size;
  dc->MeasureText(text, length, &size, false);
  // For a point at pixel (100, 100) and text 30 by 12 the box runs from (103, 85) to (138, 97), to
  // the right of the point and above it.
  return RectLTRB(d.x + 3, d.y - 15, d.x + 8 + size.width, d.y - 15 + size.height);
}

}  // namespace

// Selects the same font as DrawCoordinateLabel and shares its box calculation, so the result
// matches the area a drawn label fills.
LONGRECT CoordinateLabelBox(const DRAWPARAMS* params, AFXDC* dc, uint32_t point) {
  char text[32];
  const int n = CoordinateLabelText(point, text);
  dc->SaveDC();
  dc->SelectFont(StockFont(11));
  const LONGRECT box = LabelBoxOf(params, dc, point, text, n);
  dc->RestoreDC();
  return box;
}

void DrawCoordinateLabel(GLYPHREF*, DRAWPARAMS* params, AFXDC* dc, uint32_t point, COLORWORD textColour, int32_t,
                         int64_t backColour) {
  char text[32];
  const int n = CoordinateLabelText(point, text);
  dc->SaveDC();
  dc->SelectFont(StockFont(11));
  const LONGRECT box = LabelBoxOf(params, dc, point, text, n);
  // A back colour of -1 asks for the light grey default; the fill and the text background must use
  // the same choice.
  dc->FillSolidRect(box, backColour == -1 ? RGB(230, 230, 230) : COLORWORD(backColour));
  dc->SetColors(textColour, backColour == -1 ? RGB(230, 230, 230) : COLORWORD(backColour));
  dc->DrawText(box, text, 0x20 | 0x100, false, 1);
  dc->RestoreDC();
}

// Expects a one-layer contour whose coordinates params can map to the screen, such as a working
// copy with its view.
void StrokeGlyphOutline(GLYPHREF*, DRAWPARAMS* params, AFXDC* dc, const CONTOUR* c, PixPatBrush* openPen,
                        PixPatBrush* selectionPen, PixPatBrush* closedPen) {
  if (!c || !dc) return;
  PathSink sink(dc, openPen, selectionPen, closedPen, DRAWPARAMS::PreferencesOf(params));
  WalkOutline(params, dc, c, sink);
}

void StrokeGlyphOutlineSmooth(GLYPHREF*, DRAWPARAMS* params, AFXDC* dc, const CONTOUR* c, COLORWORD colour,
                              COLORWORD selectionColour, COLORWORD otherColour) {
  if (!c || !dc) return;
  SmoothSink sink(dc, colour, selectionColour, otherColour, DRAWPARAMS::PreferencesOf(params));
  WalkOutline(params, dc, c, sink);
}

namespace {

COLORWORD Outline(const OPTIONS& o) { return Pref(o.ColorOutline); }

// N + (C - N) x f, rounded: where a handle line from C stops short of N.
LONGPOINT Toward(LONGPOINT c, LONGPOINT n, double f) {
  return {n.x + Round((c.x - n.x) * f), n.y + Round((c.y - n.y) * f)};
}

// A third of the way from the on-curve point, by integer division.
LONGPOINT Third(LONGPOINT c, LONGPOINT n) { return {n.x + (c.x - n.x) / 3, n.y + (c.y - n.y) / 3}; }

// A handle line with the selected pen, or antialiased at the handle
// opacity when that is below 100.
void HandleLine(AFXDC* dc, LONGPOINT a, LONGPOINT b, const OPTIONS& o) {
  // At opacity 100 the line uses whatever pen is selected, so callers select theirs first; below
  // that a fixed grey is used and the pen has no effect.
  const int opacity = o.EditBCVOpacity;
  if (opacity == 100) {
    dc->MoveTo(a.x, a.y);
    dc->LineTo(b.x, b.y);
  } else {
    dc->AntialiasedLineToPort(a.x, a.y, b.x, b.y, RGB(176, 176, 176), opacity);
  }
}

// Whether two nodes of the glyph's own records share their first point in
// every layer.
bool SameInAllLayers(const GLYPH* g, int a, int b) {
  // Reads the glyph's own records, so nodes that meet in the shown master but part in another do
  // not count as the same.
  const NODE* x = g->GetNode(a);
  const NODE* y = g->GetNode(b);
  for (int l = 0; l < g->layers; ++l)
    if (x->X(0, l, g->layers) != y->X(0, l, g->layers) || x->Y(0, l, g->layers) != y->Y(0, l, g->layers)) return false;
  return true;
}

// Node k ends its contour: it is the last node or the next one starts a
// new contour.
bool EndsContour(const CONTOUR* c, int k) { return k + 1 >= c->nodeCount || c->GetNode(k + 1)->Type() == nMOVE; }

// The node-type marks of the curve segment ending at node k of the copy
// (font units of the layer or blend). A closing curve lying on the
// contour start passes no header, so its end gets no mark.
void TypeMarksOfSegment(GLYPHREF* ref, DRAWPARAMS* view, AFXDC* dc, const CONTOUR* copy, int k) {
  // A segment starts at the node before k, so node 0 has none.
  if (k <= 0 || k >= copy->nodeCount) return;
  const NODE* n = copy->GetNode(k);
  if (n->Type() != nCURVE) return;
  const NODE* p = copy->GetNode(k - 1);
  // The order is start, end, first control, second control, and DrawSegmentTangentMarks depends on
  // it.
  uint32_t pts[4] = {p->GetPoint(0, 0, 1), n->GetPoint(0, 0, 1), n->GetPoint(1, 0, 1), n->GetPoint(2, 0, 1)};
  uint16_t header = n->header;
  if (EndsContour(copy, k) && SamePoint(n, copy->GetNode(copy->GetContourStart(k)))) header = 0;
  DrawSegmentTangentMarks(ref, view, pts, dc, p->header, header);
}

// Draws just the lower of a marker's two cells, without the one DrawMarker lays over it.
void DrawMarkerRowOne(AFXDC* dc, const CPixMap* sheet, int kind, int row, LONGPOINT p) {
  if (sheet) dc->DrawPixMap(sheet, p.x - 3, p.y - 3, 7, 7, 7 * kind, 7 * (row + 1), 1);
}

// The echo of the outline before the edit in progress, as open pieces
// where it differs from the copy (device pixels of the layer-0 record):
// runs of unchanged nodes are broken by open move nodes.
CONTOUR* MakeEchoCopy(const CONTOUR* echo, const CONTOUR* copy, const DRAWPARAMS& layer0) {
  auto* out = new CONTOUR(1);
  // Compares device pixels, so a move too small to show at the current zoom counts as unchanged
  // and leaves no echo.
  auto same = [&](const NODE* a, const NODE* b) {
    if (a->Type() != b->Type()) return false;
    LONGPOINT da[3], db[3];
    layer0.NodeToDeviceLong(a, da, echo->layers, 0);
    layer0.NodeToDeviceLong(b, db, 1, 0);
    for (int k = 0; k < a->PointCount(); ++k)
      if (da[k].x != db[k].x || da[k].y != db[k].y) return false;
    return true;
  };
  auto append = [&](const NODE* src, uint16_t header) {
    NODE r;
    NODE::Init(&r, 1, header);
    for (int k = 0; k < src->PointCount(); ++k)
      r.SetXY(k, 0, 1, src->X(k, 0, echo->layers), src->Y(k, 0, echo->layers));
    out->AppendNode(&r);
  };
  auto lineTo = [&](int16_t x, int16_t y) {
    NODE r;
    NODE::Init(&r, 1, nLINE);
    r.SetXY(0, 0, 1, x, y);
    out->AppendNode(&r);
  };
  int16_t sx = 0, sy = 0, lx = 0, ly = 0;
  bool closed = false, prevEqual = false, inRun = false, runBeforeEqual = false, runAllEqual = false;
  int runStart = 0;
  for (int i = 0; i < echo->nodeCount && i < copy->nodeCount; ++i) {
    const NODE* e = echo->GetNode(i);
    const bool eq = same(e, copy->GetNode(i));
    const int16_t ex = e->X(0, 0, echo->layers), ey = e->Y(0, 0, echo->layers);
    switch (e->Type()) {
      case nMOVE:
        // All moves in the echo are made open, so nothing closes a contour later; the closing line
        // of a closed one is added here as a real node unless the contour already ends on its
        // start.
        if (i > 0 && closed && (sx != lx || sy != ly)) lineTo(sx, sy);
        append(e, e->header | nOPEN);
        sx = ex, sy = ey;
        closed = !(e->header & nOPEN);
        inRun = false;
        break;
      case nOFF:
        // A run of off-curve points shapes the segment up to the next on-curve node, so its fate
        // is unknown until that node. The position in the output and the state of the node before
        // the run are kept to undo it.
        if (!inRun) {
          inRun = true;
          runStart = out->nodeCount;
          runBeforeEqual = prevEqual;
          runAllEqual = true;
        }
        runAllEqual = runAllEqual && eq;
        append(e, e->header);
        break;
      default:
        if (inRun) {
          inRun = false;
          // A run is dropped only when the segment it shapes is unchanged at
          // both ends as well.
          if (runBeforeEqual && runAllEqual && eq) {
            while (out->nodeCount > runStart) out->DeleteNode(out->nodeCount - 1);
            // The off-curve points are removed from the back, which keeps the remaining indexes
            // valid, and a move to the segment's end takes their place.
            append(e, 0x8011);
          } else {
            append(e, e->header);
          }
        } else if (eq && prevEqual) {
          // Both ends are unchanged, so the pen just moves on and the segment is not drawn.
          append(e, 0x8011);
        } else {
          append(e, e->header);
        }
        break;
    }
    lx = ex, ly = ey;
    prevEqual = eq;
  }
  // The last contour has no following move, so its closing line is added after the loop.
  if (echo->nodeCount > 1 && closed && (sx != lx || sy != ly)) lineTo(sx, sy);
  return out;
}

}  // namespace

// Draws a short line at right angles to the tangent at each end of a curve, with a small marker at
// its tip. The points come as start, end, first control, second control.
void DrawSegmentTangentMarks(GLYPHREF* ref, DRAWPARAMS* params, const uint32_t points[4], AFXDC* dc,
                             uint16_t previousHeader, uint16_t header) {
  const OPTIONS& o = DRAWPARAMS::PreferencesOf(params);
  dc->SelectPen(StockPen(1));
  const CPixMap* sheet = StockPixMap(ref && ref->smallMarkers ? 16 : 0);
  const double scale = params->viewmap ? params->viewmap->scaleX : 1.0;
  auto mark = [&](uint16_t h, uint32_t at, uint32_t from, uint32_t other) {
    const double ax = PackedX(at), ay = PackedY(at), fx = PackedX(from), fy = PackedY(from);
    const double ox = PackedX(other), oy = PackedY(other);
    // The side of the handle on which the curve bends.
    const double cross = (ox - fx) * (ay - fy) - (oy - fy) * (ax - fx);
    const int side = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    const double dx = ax - fx, dy = ay - fy, dist = std::hypot(dx, dy);
    double nx = 0, ny = 0;
    if (dist > 0) nx = -dy / dist, ny = dx / dist;
    // The normal was found in font units, where y grows upward, and is turned over for device
    // pixels.
    ny = -ny;
    // The mark is as long as the handle on screen but at most 7 pixels: a handle of 2 units at
    // scale 1.5 gives 3. A handle of no length puts the tip on the node.
    const double length = dist > 0 ? std::min(dist * std::fabs(scale), 7.0) : 0;
    const LONGPOINT e = params->ToDeviceXY(PackedX(at), PackedY(at));
    const LONGPOINT t{e.x + Round(side * length * nx), e.y + Round(side * length * ny)};
    dc->MoveTo(e.x, e.y);
    dc->LineTo(t.x, t.y);
    if (!sheet) return;
    if (!o.EditBCPsFixed && (h & 0x2000)) dc->DrawPixMap(sheet, t.x - 1, t.y - 1, 3, 3, 35, 7, 0);
    const int kind = (h & nSMOOTH) ? 5 : 6;
    dc->DrawPixMap(sheet, t.x - 3, t.y - 3, 7, 7, 7 * kind, 0, 2);
  };
  if ((header & 0xFF) == nCURVE) mark(header, points[1], points[3], points[2]);
  // A start node that itself ends a curve is left to that curve's own call, which keeps a node
  // between two curves from being marked twice.
  if ((previousHeader & 0xFF) != nCURVE) mark(previousHeader, points[0], points[2], points[3]);
}

// Paints from back to front: type marks, handle lines, components, echo, outline, then markers and
// labels. A null pen stands for the edited layer; a given pen means another master or a component
// and switches off what belongs to editing alone.
void DrawGlyphWithOptions(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, PixPatBrush* pen, const FONT* font, bool isMain,
                          double slant) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || !dc) return;
  const uint32_t opt = params->options;
  __RECT<short> sbox;
  sbox.SetEmpty();
  g->GetBlendedBoundingBox(params, &sbox, font ? font->glyphs : nullptr, slant, 0);
  if (!sbox.IsEmpty()) {
    __RECT<long> box(sbox);
    // The margin leaves room for markers and labels that reach beyond the outline. An empty box
    // skips the visibility test, so such a glyph is still drawn.
    box.InflateBy(30, 15);
    if (!dc->RectVisible(box)) return;
  }
  // This and the earlier returns come before SaveDC and BeginPixMapBatch, so there is nothing to
  // undo.
  if (opt & kDrawNothing) return;
  const OPTIONS& o = params->Preferences();
  dc->SaveDC();
  PixPatBrush* outlinePen = StockPen(34);
  COLORWORD outlineColour = Outline(o);
  if (pen) {
    outlinePen = pen;
    outlineColour = pen->GetColour();
  } else if ((opt & kDrawMasterWeights) && !g->maskShown) {
    // Master colouring turns the outline grey when a single master is shown at full weight; a
    // blend keeps the outline colour.
    if (PureMaster(params)) {
      outlinePen = StockPen(7);
      outlineColour = RGB(128, 128, 128);
    }
  }
  dc->BeginPixMapBatch();
  std::unique_ptr<CONTOUR> copy(MakeWorkingCopy(g, params, slant));
  // Layer 0 without weights, because the copy already has the blend applied and holds just one
  // layer.
  DRAWPARAMS view(0, nullptr, opt, params->viewmap, params->layerMask);
  view.preferences = params->preferences;
  const bool skipOutline = (opt & kDrawNoOutline) != 0;
  const int cur = g->currentNode, part = int(g->handle);
  // The current node's index is checked against the copy once here, and the blocks below rely on
  // it.
  const bool current = isMain && cur >= 0 && cur < copy->nodeCount;
  // No position label for part 3. For parts 1 and 2 it is allowed, and for the node itself just
  // while labels are not already drawn at all nodes.
  const bool labelGuard = part != 3 && (part > 0 || (opt & (kDrawLabels | kDrawNodes)) != (kDrawLabels | kDrawNodes));
  auto positionLabel = [&] {
    // Part 1 is the handle leaving the node, which is stored as the first control point of the
    // next node.
    const int node = part == 1 ? cur + 1 : cur;
    if (node >= g->nodeCount) return;
    const uint32_t p = g->PointOnSegment(params->layer, params->weights, node, part == 3 ? 0 : part, 1.0);
    DrawCoordinateLabel(ref, &view, dc, p, RGB(48, 48, 48), 0, -1);
  };

  // Node-type marks beside both ends of every curve segment.
  if (opt & kDrawTypeMarks) {
    dc->SaveDC();
    for (int i = 1; i < copy->nodeCount; ++i) TypeMarksOfSegment(ref, &view, dc, copy.get(), i);
    dc->RestoreDC();
  }

  // The pen and raster mode set for the handle lines last until the matching RestoreDC, before the
  // components are drawn.
  dc->SaveDC();
  dc->SelectPen(StockPen(1));
  dc->SetROP2(8);
  // Handle lines: from each control point to a third of the way towards
  // the on-curve point it belongs to.
  if (opt & kDrawHandles) {
    dc->SetQuartzMode(1);
    LONGPOINT prev{0, 0}, start{0, 0};
    bool afterOff = false;
    for (int i = 0; i < copy->nodeCount; ++i) {
      const NODE* n = copy->GetNode(i);
      const LONGPOINT p = Device(&view, n, 0);
      switch (n->Type()) {
        case nCURVE: {
          const LONGPOINT c1 = Device(&view, n, 1), c2 = Device(&view, n, 2);
          // The line stops a third of the way short of the node: for a control 30 pixels away it
          // covers 20 and leaves 10 clear.
          HandleLine(dc, c1, Third(c1, prev), o);
          HandleLine(dc, c2, Third(c2, p), o);
          afterOff = false;
          break;
        }
        case nOFF:
          // Off-curve points are joined to the point before them, on or off the curve, so a run
          // shows as its control polygon.
          HandleLine(dc, prev, p, o);
          afterOff = true;
          break;
        case nMOVE:
          // The previous contour ended on an off-curve point, so its polygon closes to that
          // contour's start; this must come before start is replaced.
          if (afterOff) HandleLine(dc, prev, start, o);
          start = p;
          afterOff = false;
          break;
        default:
          if (afterOff) HandleLine(dc, prev, p, o);
          afterOff = false;
          break;
      }
      prev = p;
    }
    if (afterOff) HandleLine(dc, prev, start, o);
    dc->SetQuartzMode(0);
  }

  // The current node's handles (and its segment's type marks with the
  // program's own node style) when the handles of all nodes are off.
  if (current) {
    const NODE* n = copy->GetNode(cur);
    const int start = copy->GetContourStart(cur), last = copy->GetContourEnd(cur);
    // The node before a contour's start is the contour's last node, as the contour is taken as a
    // loop.
    const int pred = (cur == 0 || n->Type() == nMOVE) ? last : cur - 1;
    const NODE* succ = cur + 1 < copy->nodeCount ? copy->GetNode(cur + 1) : nullptr;
    const bool succCurve = succ && succ->Type() == nCURVE;
    if (o.VeltraxNodes && !(opt & kDrawTypeMarks) && part != 3 && (n->Type() == nCURVE || succCurve)) {
      if (n->Type() == nCURVE) TypeMarksOfSegment(ref, &view, dc, copy.get(), cur);
      if (succCurve) TypeMarksOfSegment(ref, &view, dc, copy.get(), cur + 1);
      dc->SelectPen(StockPen(1));
    }
    // When all handles are shown, those of the current node have already been drawn above.
    if (!(opt & kDrawHandles)) {
      dc->SetQuartzMode(1);
      const LONGPOINT p = Device(&view, n, 0);
      auto handle = [&](const NODE* owner, int k, LONGPOINT to) {
        const LONGPOINT c = Device(&view, owner, k);
        // A control 20 pixels from its node gets a line that stops 6 pixels short of it.
        HandleLine(dc, c, Toward(c, to, 0.3), o);
      };
      if (part == 3) {
        // Part 3 stands for the whole segment ending at the node, so both of its handles are
        // shown, each towards its own end.
        if (n->Type() == nCURVE) {
          handle(n, 2, p);
          handle(n, 1, Device(&view, copy->GetNode(pred), 0));
        }
      } else {
        if (n->Type() == nCURVE) {
          handle(n, 2, p);
          // A curve that closes on its contour's start has its outgoing handle in the first
          // segment after the move node.
          if ((part == 0 || part == 2) && EndsContour(copy.get(), cur) && SamePoint(n, copy->GetNode(start)) &&
              start + 1 < copy->nodeCount && copy->GetNode(start + 1)->Type() == nCURVE)
            handle(copy->GetNode(start + 1), 1, p);
        }
        if (cur != copy->nodeCount - 1 && succCurve) handle(succ, 1, p);
        // Seen from the start node, the incoming handle belongs to the closing curve, provided the
        // two nodes coincide in every master.
        if (n->Type() == nMOVE && last != cur && copy->GetNode(last)->Type() == nCURVE && SameInAllLayers(g, last, cur))
          handle(copy->GetNode(last), 2, p);
      }
      dc->SetQuartzMode(0);
    }
    // Setting 1 draws the label here, before components, outline and markers; setting 3 draws it
    // last, above them.
    if (o.EditShowPosition == 1 && labelGuard) positionLabel();
  }
  dc->RestoreDC();

  // Components, each transformed and drawn as a component outline.
  if (!(opt & kDrawNoComponents))
    ForEachComponent(g, params, font, (opt & kDrawOpenCrosses) | kDrawComponent, [&](GLYPHREF* r, DRAWPARAMS* cp) {
      // The null font ends the recursion after one level, and isMain false keeps current-node
      // handles off components.
      DrawGlyphWithOptions(r, cp, dc, pen ? pen : StockPen(12), nullptr, false, slant);
    });

  // The handles of selected curves.
  if (!skipOutline && o.EditShowSelection && (!pen || o.EditShowMasterPoints) && !(opt & kDrawHandles)) {
    dc->SaveDC();
    dc->SelectPen(StockPen(1));
    dc->SetROP2(8);
    dc->SetQuartzMode(1);
    for (int i = 1; i < copy->nodeCount; ++i) {
      const NODE* n = copy->GetNode(i);
      // A curve counts as selected when both its end node and the node before it are.
      if (n->Type() != nCURVE || !n->IsSelected() || !copy->GetNode(i - 1)->IsSelected()) continue;
      const LONGPOINT prev = Device(&view, copy->GetNode(i - 1), 0), p = Device(&view, n, 0);
      const LONGPOINT c1 = Device(&view, n, 1), c2 = Device(&view, n, 2);
      HandleLine(dc, c1, Third(c1, prev), o);
      HandleLine(dc, c2, Third(c2, p), o);
    }
    dc->SetQuartzMode(0);
    dc->RestoreDC();
  }

  // The echo of the outline before the edit in progress.
  const CONTOUR* echo = g->savedOutline;
  // The echo is compared with the copy node by node, so it makes sense just while no node has been
  // added or removed.
  if (!skipOutline && o.EditLeaveEcho && echo && echo->nodeCount == g->nodeCount) {
    DRAWPARAMS layer0(0, nullptr, 0, params->viewmap, params->layerMask);
    layer0.preferences = params->preferences;
    std::unique_ptr<CONTOUR> e(MakeEchoCopy(echo, copy.get(), layer0));
    StrokeGlyphOutline(ref, &layer0, dc, e.get(), StockPen(29), StockPen(29), StockPen(29));
  }

  // The outline.
  if (!skipOutline) {
    // When the outline is in the grey master pen and open contours are to stand out, those get the
    // ordinary outline pen instead.
    PixPatBrush* openPen = outlinePen == StockPen(7) && o.EditNotFillOpen ? StockPen(34) : outlinePen;
    SetSmoothingSwitch(o.EditSmoothOutline != 0);
    StrokeGlyphOutline(ref, &view, dc, copy.get(), openPen, StockPen(2), outlinePen);
    // The finished outline goes to the port now, so that the markers drawn next lie on top of it.
    dc->CopyPixMapToPort();
    dc->ReleasePixMap();
  }

  const CPixMap* sheet = StockPixMap(ref->smallMarkers ? 16 : 0);
  const bool selection = (opt & kDrawSelection) != 0;
  // Each style takes four sheet rows: one pair for ordinary markers and one for nodes lying on the
  // node before them.
  const int rowBase = o.EditBitmapStyle ? 4 : 0;
  auto onPrevious = [&](int i) {
    const NODE* n = copy->GetNode(i);
    return n->Type() != nMOVE && i > 0 && SamePoint(n, copy->GetNode(i - 1));
  };

  // Master points: the selected curves' control markers of the edited
  // layer, or the dots and connections of another master.
  if (!skipOutline && o.EditShowSelection && (!pen || o.EditShowMasterPoints || o.EditConnectMasters)) {
    const CPixMap* dots = StockPixMap(15);
    for (int i = 0; i < copy->nodeCount; ++i) {
      const NODE* n = copy->GetNode(i);
      if (!n->IsSelected()) continue;
      if (n->Type() == nCURVE && i > 0 && copy->GetNode(i - 1)->IsSelected()) {
        if (!pen) {
          // With both handles and nodes on, the marker pass further down draws these control
          // points, in the same column 11.
          if (!(opt & kDrawHandles) || !(opt & kDrawNodes))
            for (int k = 1; k <= 2; ++k) DrawMarker(dc, sheet, 11, rowBase, Device(&view, n, k));
        } else if (o.EditShowMasterPoints) {
          dc->SetColors(outlineColour, RGB(255, 255, 255));
          for (int k = 1; k <= 2; ++k) {
            const LONGPOINT c = Device(&view, n, k);
            if (dots) dc->DrawPixMap(dots, c.x - 1, c.y - 1, 3, 3, 11, 1, InPortColours(1));
          }
          if (o.EditConnectMasters)
            for (int k = 1; k <= 2; ++k) ConnectMasterPoints(g, params, dc, i, k, true);
        }
      }
      if (pen) {
        if (o.EditShowMasterPoints && dots) {
          const LONGPOINT p = Device(&view, n, 0);
          // On-curve dots are darker than the control dots above, which use the plain outline
          // colour.
          dc->SetColors(DarkenedColour(outlineColour), RGB(255, 255, 255));
          dc->DrawPixMap(dots, p.x - 1, p.y - 1, 3, 3, 6, 1, InPortColours(1));
        }
        if (o.EditConnectMasters) ConnectMasterPoints(g, params, dc, i, 0, true);
      }
    }
  }

  // Selected-node dots.
  if (!skipOutline && !(opt & kDrawNodes) && !pen) {
    // Replaces the full markers when these are off, so a selection in the edited layer stays
    // visible.
    for (int i = 0; i < copy->nodeCount; ++i) {
      const NODE* n = copy->GetNode(i);
      if (!n->IsSelected()) continue;
      const LONGPOINT p = Device(&view, n, 0);
      dc->DrawPixMap(StockPixMap(1), p.x - 1, p.y - 1, 3, 3, 12, 0, 0);
    }
  }
  // Node markers, control-point markers and coordinate labels.
  if (opt & kDrawNodes) {
    for (int i = 0; i < copy->nodeCount; ++i) {
      const NODE* n = copy->GetNode(i);
      const LONGPOINT p = Device(&view, n, 0);
      const int shift = selection && n->IsSelected() ? 8 : 0;
      int kind = MarkerKind(copy.get(), i, selection, o);
      // Selected forms lie 8 columns to the right, so 0 becomes 8 and 2 becomes 10. Kinds from 14
      // up already include selection and must not be shifted.
      if (kind <= 4) kind += shift;
      DrawMarker(dc, sheet, kind, rowBase + (onPrevious(i) ? 2 : 0), p);
      if (n->Type() == nCURVE && (opt & kDrawHandles)) {
        const bool both = selection && n->IsSelected() && i > 0 && copy->GetNode(i - 1)->IsSelected();
        // Column 11 is the control marker 3 in its selected form; it needs both ends of the curve
        // selected.
        for (int k = 1; k <= 2; ++k) DrawMarker(dc, sheet, both ? 11 : 3, rowBase, Device(&view, n, k));
      }
      if (opt & kDrawLabels) {
        DrawCoordinateLabel(ref, &view, dc, n->GetPoint(0, 0, 1), RGB(48, 48, 48), 0, -1);
        if (n->Type() == nCURVE && (opt & kDrawHandles))
          for (int k = 1; k <= 2; ++k)
            DrawCoordinateLabel(ref, &view, dc, n->GetPoint(k, 0, 1), RGB(48, 48, 48), 0, -1);
      }
    }
  }
  // The current node: its marker (and, for its previous segment, the
  // previous node's) when node markers are off, and its handles' markers.
  if (current) {
    const NODE* n = copy->GetNode(cur);
    const LONGPOINT p = Device(&view, n, 0);
    const int start = copy->GetContourStart(cur), last = copy->GetContourEnd(cur);
    const int pred = (cur == 0 || n->Type() == nMOVE) ? last : cur - 1;
    if (!(opt & kDrawNodes)) {
      DrawMarker(dc, sheet, GetNodeMarkerKind(ref, copy.get(), cur, o), rowBase + (onPrevious(cur) ? 2 : 0), p);
      // Part 3 concerns the segment, so the node at its other end is marked too.
      if (pred != cur && part == 3)
        DrawMarker(dc, sheet, GetNodeMarkerKind(ref, copy.get(), pred, o), rowBase + (onPrevious(pred) ? 2 : 0),
                   Device(&view, copy->GetNode(pred), 0));
    }
    auto control = [&](const NODE* owner, int k) { DrawMarker(dc, sheet, 3, rowBase, Device(&view, owner, k)); };
    if (part == 3) {
      if (n->Type() == nCURVE) control(n, 1), control(n, 2);
    } else {
      if (n->Type() == nCURVE) {
        control(n, 2);
        // The same case as for the handle lines: the outgoing control belongs to the first segment
        // after the contour's start.
        if ((part == 0 || part == 2) && EndsContour(copy.get(), cur) && SamePoint(n, copy->GetNode(start)) &&
            start + 1 < copy->nodeCount && copy->GetNode(start + 1)->Type() == nCURVE)
          DrawMarkerRowOne(dc, sheet, 3, rowBase, Device(&view, copy->GetNode(start + 1), 1));
      }
      if (cur + 1 < copy->nodeCount && copy->GetNode(cur + 1)->Type() == nCURVE) control(copy->GetNode(cur + 1), 1);
      // Compares positions in the shown layer or blend, unlike the handle line above, which asks
      // for agreement in every master.
      if (n->Type() == nMOVE && last != cur && copy->GetNode(last)->Type() == nCURVE &&
          SamePoint(copy->GetNode(last), n))
        control(copy->GetNode(last), 2);
    }
    if (o.EditShowPosition == 3 && labelGuard) positionLabel();
  }
  // Closes the batch and then the saved state, in the reverse order of their opening; a return
  // added in between would leave both open.
  dc->EndPixMapBatch();
  dc->RestoreDC();
}

void DrawGlyphLayers(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, int32_t, const FONT* font, double slant) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g) return;
  if (g->layers > 1) {
    // The other masters are drawn smooth only when every outline is.
    OPTIONS others(params->Preferences());
    // Works on a local copy of the preferences, so the user's settings stay as they are. The copy
    // must outlive the loop, whose parameters point to it.
    if (!(others.EditSmoothOutline && others.EditAllSmooth)) others.EditSmoothOutline = 0;
    for (int i = 0; i < g->layers; ++i) {
      if (i == params->layer || !(params->layerMask & (1u << i))) continue;
      DRAWPARAMS p(i, nullptr, 0, params->viewmap, params->layerMask);
      p.preferences = &others;
      // Each master has its own pen, chosen by layer number, and is drawn with no options, so
      // without nodes, labels or handles.
      DrawGlyphWithOptions(ref, &p, dc, StockPen(47 + i), font, false, slant);
    }
  }
  // Drawn last so that the edited layer lies over the other masters, and with isMain set so that
  // its current node is shown.
  DrawGlyphWithOptions(ref, params, dc, nullptr, font, true, slant);
}

// Draws components and outline, without handles or markers, into the context's off-screen pixmap.
// Copying that to the port is left to the caller.
void DrawGlyphSmooth(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc, PixPatBrush* pen, const FONT* font, double slant) {
  GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || !dc) return;
  const uint32_t opt = params->options;
  const OPTIONS& o = params->Preferences();
  if (!(opt & kDrawNoComponents))
    ForEachComponent(g, params, font, (opt & kDrawOpenCrosses) | kDrawComponent, [&](GLYPHREF* r, DRAWPARAMS* cp) {
      DrawGlyphSmooth(r, cp, dc, pen ? pen : StockPen(12), nullptr, slant);
    });
  std::unique_ptr<CONTOUR> copy(MakeWorkingCopy(g, params, slant));
  const COLORWORD other = pen ? pen->GetColour() : Pref(o.ColorForegroundMetrics);
  COLORWORD colour = other;
  if (!pen && (opt & kDrawMasterWeights) && !g->maskShown) {
    colour = PureMaster(params) ? RGB(128, 128, 128) : Outline(o);
  }
  // An existing pixmap is kept, so the components drawn just before, and earlier glyphs, stay in
  // the same picture.
  if (!dc->GetOwnPixMap()) dc->BeginOffscreen();
  DRAWPARAMS view(0, nullptr, opt, params->viewmap, params->layerMask);
  view.preferences = params->preferences;
  StrokeGlyphOutlineSmooth(ref, &view, dc, copy.get(), colour, RGB(255, 0, 0), other);
}

namespace {

// A one-colour picture of an outline held apart from the glyph (its mask
// or a template), at the caller's layer or blend.
void DrawOutlineSmooth(const CONTOUR* outline, DRAWPARAMS* params, AFXDC* dc, PixPatBrush* pen) {
  // The outline is copied into a temporary glyph because the drawing works through a glyph
  // reference; the temporary lives just for this call.
  GLYPH temp(outline->layers);
  temp.CopyNodes(outline);
  GLYPHREF ref(&temp);
  // An outline may have fewer layers than the glyph: for layer 2 with a one-layer mask, its layer
  // 0 is drawn without weights.
  const bool inRange = params->layer < outline->layers;
  DRAWPARAMS p(inRange ? params->layer : 0, inRange ? params->weights : nullptr, 0, params->viewmap, params->layerMask);
  p.preferences = params->preferences;
  // Without a font no components are resolved, so just the outline's own nodes appear.
  DrawGlyphSmooth(&ref, &p, dc, pen, nullptr, 0);
}

}  // namespace

// Draws nothing unless the glyph has a mask and the mask option is on.
void DrawGlyphMask(GLYPHREF* ref, DRAWPARAMS* params, AFXDC* dc) {
  const GLYPH* g = ref ? ref->glyph : nullptr;
  if (!g || !g->mask || !(params->options & kDrawMask)) return;
  DrawOutlineSmooth(g->mask, params, dc, StockPen(19));
}

// The template is another glyph's outline, drawn with the current view and layer so that it lines
// up with the glyph being edited.
void DrawGlyphTemplate(GLYPHREF*, DRAWPARAMS* params, AFXDC* dc, const GLYPH* templateGlyph) {
  if (!templateGlyph || !(params->options & kDrawTemplate)) return;
  DrawOutlineSmooth(templateGlyph, params, dc, StockPen(28));
}
