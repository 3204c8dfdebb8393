/*
 * Loads two weights, blends them on the first call and keeps the result in a function-local
 * static, from which each call copies, so a test can change its font without affecting others. A
 * failed load is kept too, as null, and isn't tried again.
 */
#include "support/nimbus_blend.h"

#include <memory>

#include "geometry/editing/blend_fonts.h"
#include "support/type1_font.h"

FONT* NewNimbusTwoMasterFont() {
  // Kept for the process: reachable, so no leak report.
  static const FONT* made = [] {
    const std::unique_ptr<FONT> regular = LoadType1Font("NimbusSans-Regular", 60);
    const std::unique_ptr<FONT> bold = LoadType1Font("NimbusSans-Bold", 60);
    if (!regular || !bold) return static_cast<FONT*>(nullptr);
    BLENDFONTSPARAMS masters;
    masters.mode = 1;
    return BlendFonts(regular.get(), bold.get(), masters).newFont.release();
  }();
  if (!made) return nullptr;
  auto* copy = new FONT();
  copy->Assign(made, true);
  // Comes after Assign, so the copy starts unmodified whatever the copying did to the flag.
  copy->SetModified(0);
  return copy;
}

int GlyphIndexNamed(const FONT& font, const char* name) {
  int index = -1;
  return font.FindGlyphByName(name, &index, 1) ? index : -1;
}
