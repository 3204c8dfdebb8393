// Fitting one quadratic run of a glyph (an on-curve start, off-curve points,
// an on-curve end) with cubic curves in every master layer at once.
#pragma once

class CONTOUR;

// Appends to out (a container of the glyph's layer count) the nodes that
// replace the run: the off-curve nodes first .. last after the on-curve node
// `start`, ending at node `end`'s point (end may be the contour's move node
// when the run wraps). Every layer is fitted on its own; when the layers'
// fits differ in shape, every quadratic piece becomes its own exact cubic in
// all layers, so that the masters stay point-compatible. Returns the number
// of nodes appended.
int FitQuadraticRun(const CONTOUR& glyph, int start, int first, int last, int end, CONTOUR& out);
