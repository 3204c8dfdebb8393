// Test helper: a font's two masters placed on one weight axis, the design
// space that multiple-master Type 1 output carries.
#pragma once

#include "model/font/font.h"
#include "model/font/mm_design.h"

// Two masters on one weight axis (design 200 to 900), written at their
// middle.
inline void TwoMasterWeightDesign(FONT& font) {
  MMDESIGN& d = *font.design;
  d.ClearAxes();
  d.AddAxis("Weight");
  d.masterCount = 2;
  d.masters[0].position[0] = 0;
  d.masters[1].position[0] = 1;
  d.mapCount[0] = 2;
  d.map[0][0] = {200, 0};
  d.map[0][1] = {900, 1};
  font.info.weight_vector.Init(2);
  font.info.weight_vector.h[0] = font.info.weight_vector.v[0] = 0.5;
  font.info.weight_vector.h[1] = font.info.weight_vector.v[1] = 0.5;
}
