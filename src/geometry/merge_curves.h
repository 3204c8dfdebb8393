// Replacing two adjacent cubic curves by one: the pair is sampled and one
// cubic is fitted through the samples by least squares with Newton
// re-parametrisation, keeping the outer end points and, when asked, the end
// tangents.
#pragma once

#include "base/curve.h"

// 1 and the fitted curve in result when one cubic replaces curve1 followed
// by curve2 within tolerance; 0 (result untouched) when no acceptable
// single curve was found.
int MergeTwoCurves(const CURVE& curve1, const CURVE& curve2, CURVE* result, int keepTangent1, int keepTangent2);
