// The automatic spacing of the metrics actions measures the glyph's
// rasterised sides, which the drawing libraries of the editor make. The
// action reaches them through this hook, which InstallMetricServices
// fills: a program that never calls it (the command line) links none of
// the drawing code. While it is empty the kind answers 0 and
// MetricServiceMissing names what is lacking.
#pragma once

class FONT;
class GLYPH;

struct METRICSERVICES {
  // Sets the sidebearings of one layer of the glyph from its side profile:
  // `distance` font units on each side, the profile's white-space factor.
  void (*autoSpace)(GLYPH* glyph, FONT* font, int layer, int distance, double whiteSpace) = nullptr;
};

extern METRICSERVICES MetricServices;

// Fills the hook with the side-profile spacing of the glyph engines.
void InstallMetricServices();

// "the automatic spacing needs the editor's drawing libraries" while the
// hook a kind needs is empty, else null.
const char* MetricServiceMissing(int actionKind);
