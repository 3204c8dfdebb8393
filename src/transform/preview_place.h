// Where the program editor's preview window stands and whether its views
// draw in detail: the six "TransformPreview" keys of the settings section
// "General". The main frame reads them at start and again when a workspace
// is applied; the editor writes them when it closes.
#pragma once

#include <cstdint>

struct TRANSFORMPREVIEWPLACE {
  int32_t details = 1, sizeSet = 0, width = 100, height = 100, left = 0, top = 100;
  // Each key with the value held as its default; the size only once one
  // was stored.
  void Load();
  void Save() const;
};
TRANSFORMPREVIEWPLACE& TheTransformPreviewPlace();
