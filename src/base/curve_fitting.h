// Fitting runs of digitised points with cubic Bezier curves within an error
// (least-squares inner control points along fixed end tangents, Newton
// reparameterisation, recursive splitting at the worst point), merging two
// adjacent curves into one, and small vector and outline-search helpers.
#pragma once

#include <functional>
#include <vector>

#include "base/curve.h"
#include "base/point.h"

// Receives every fitted curve in order along the points.
using CURVE_SINK = std::function<void(const CURVE&)>;

// Fits the whole run; error is a squared distance in the points' units.
void FitCurve(const DOUBLEPOINT* points, int count, double error, const CURVE_SINK& sink);
void FitCubicRecursive(const DOUBLEPOINT* points, int first, int last, DOUBLEPOINT tangent1, DOUBLEPOINT tangent2,
                       double error, const CURVE_SINK& sink);
DOUBLEPOINT LeftTangent(const DOUBLEPOINT* points, int i);
DOUBLEPOINT RightTangent(const DOUBLEPOINT* points, int i);
std::vector<double> ChordLengthParameters(const DOUBLEPOINT* points, int first, int last);
void GenerateBezier(const DOUBLEPOINT* points, int first, int last, const std::vector<double>& u, DOUBLEPOINT t1,
                    DOUBLEPOINT t2, DOUBLEPOINT out[4]);
double MaxError(const DOUBLEPOINT* points, int first, int last, const DOUBLEPOINT curve[4],
                const std::vector<double>& u, int* split);
std::vector<double> Reparameterize(const DOUBLEPOINT* points, int first, int last, const std::vector<double>& u,
                                   const DOUBLEPOINT curve[4]);
DOUBLEPOINT BezierPoint(int degree, const DOUBLEPOINT* controls, double t);
DOUBLEPOINT ScaleToLength(DOUBLEPOINT v, double length);
DOUBLEPOINT NormalizeVector(long x, long y);
// 1 when one curve replaces the two adjacent curves (the first ends where
// the second starts) within tolerance, keeping the outer ends and, where the
// flag is set, the end tangent there; 0 when no single curve fits.
int MergeTwoCurves(const CURVE& curve1, const CURVE& curve2, CURVE* result, int keepTangent1, int keepTangent2);
// Every coordinate a + (b - a) x factor, truncated towards zero.
CURVE BlendCurve(const CURVE& a, const CURVE& b, double factorX, double factorY);
// Outline-search helpers over signature texts whose nodes start with a
// character of code 97 or more (compared as signed bytes).
int CountNodeChars(const char* text, int position);
int NodeCharPosition(const char* text, int k);
