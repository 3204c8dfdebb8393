// Converting single segments: a straight segment into a cubic curve, a
// quadratic run into cubic curves, a cubic curve into quadratic pieces.
#pragma once

class DRAWPARAMS;
class GLYPH;

int SegmentToCurve(GLYPH* g, DRAWPARAMS* params, int* i, int flags);
int QuadraticRunToCubic(GLYPH* g, DRAWPARAMS* params, int i);
int SegmentToQuadratic(GLYPH* g, DRAWPARAMS* params, int i);
