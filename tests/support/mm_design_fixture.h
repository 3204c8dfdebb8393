// Test helper: a font's two masters placed on one weight axis, the design
// space that multiple-master Type 1 output carries.
#pragma once

#include <array>
#include <cstring>

#include "base/text_utils.h"
#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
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

// Appends a glyph of one rectangle per master (x0, y0, x1, y1 of each),
// its name also given to `code` in the font's encoding.
inline GLYPH* AppendTwoMasterRect(FONT& font, const char* name, int code, std::array<int, 4> light,
                                  std::array<int, 4> bold) {
  auto* g = new GLYPH(2);
  g->SetName(name, false);
  g->SetAdvance(0, light[2] + 50, 0);
  g->SetAdvance(1, bold[2] + 50, 0);
  for (int i = 0; i < 4; ++i) {
    NODE n;
    NODE::Init(&n, 2, i == 0 ? nMOVE : nLINE);
    for (int l = 0; l < 2; ++l) {
      const auto& b = l ? bold : light;
      n.SetXY(0, l, 2, i == 1 || i == 2 ? b[2] : b[0], i >= 2 ? b[3] : b[1]);
    }
    g->AppendNode(&n);
  }
  *font.glyphs->GetAt(font.glyphs->count) = g;
  font.InvalidateNameIndex();
  if (font.encoding) font.encoding->SetName(code, name);
  return g;
}

// A new two-master font "TestMM" (family "Test MM") on that axis with
// .notdef, space and I drawn as rectangles that widen in the bold master.
inline FONT* NewTestMMFont() {
  auto* font = new FONT();
  StrAssign(&font->info.font_name, "TestMM");
  StrAssign(&font->info.family_name, "Test MM");
  font->design->masterCount = 2;
  TwoMasterWeightDesign(*font);
  font->masters.masters[1] = font->masters.masters[0];
  AppendTwoMasterRect(*font, ".notdef", 0, {50, 0, 400, 700}, {50, 0, 500, 700});
  AppendTwoMasterRect(*font, "space", 32, {0, 0, 0, 0}, {0, 0, 0, 0});
  AppendTwoMasterRect(*font, "I", 73, {100, 0, 180, 700}, {100, 0, 300, 700});
  return font;
}
