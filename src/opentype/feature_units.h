// The font units of feature code (AFDKO feature-file syntax), scaled for a
// new units per em: the values and anchors of positioning rules, mark
// classes and named value records and anchors; ligature caret positions of
// GDEF; baselines and extents of BASE; the metrics of the hhea, vhea, OS/2
// and vmtx tables. Device values and contour points are pixels and point
// numbers and stay, as do comments, strings, anonymous blocks and every
// other number. Each value becomes v × ratio rounded as the model rounds.
#pragma once

#include <string>

std::string ScaleFeatureTextUnits(const std::string& text, double ratio);
