// Test helper: a font's two masters placed on one weight axis, the design
// space that multiple-master Type 1 output carries.
#pragma once

#include <cstring>

#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "support/native_test_fonts.h"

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

// A new font of two masters on that axis with a box glyph "A" and two
// named instances: "Light" at 300 and one without a name at 800.
inline FONT* NewTwoMasterFontWithInstances() {
  FONT* font = new FONT(1);
  font->info.upm = 1000;
  font->design->masterCount = 2;
  TwoMasterWeightDesign(*font);
  font->MapCellsByEncoding();
  nativetest::AddBox(*font->GetGlyph(font->NewGlyph("A", nullptr)), 100, 0, 500, 700);
  MMINSTANCE light{};
  light.position[0] = 300;
  std::strcpy(light.name, "Light");
  MMINSTANCE unnamed{};
  unnamed.position[0] = 800;
  font->instances.Append(&light, 1);
  font->instances.Append(&unnamed, 1);
  font->RebuildCellMap(AfxGetOptionsOrDefaults());
  return font;
}
