// The metric services filled with the side-profile spacing, which renders
// the glyph through the drawing libraries. This file is compiled on its own
// in the grouped build, so that a program linking the transformations
// without calling InstallMetricServices takes none of it.
#include "transform/metric_services.h"

#include "framework/settings/options.h"
#include "render/auto_spacing.h"
#include "render/glyph_ref.h"

namespace {

void AutoSpaceFromProfile(GLYPH* glyph, FONT* font, int layer, int distance, double whiteSpace) {
  GLYPHREF ref(glyph);
  AUTOMETRICSSETTINGS settings;
  settings.left = settings.right = distance;
  settings.tolerance = 0.0;
  settings.whiteSpace = whiteSpace;
  settings.preferences = AfxGetOptions();
  AutoMetricsFromProfile(&ref, &settings, layer, font);
}

}  // namespace

void InstallMetricServices() { MetricServices.autoSpace = &AutoSpaceFromProfile; }
