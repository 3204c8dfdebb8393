// CGetGlyphSample: the glyph finder's view of the chosen glyph. When the
// glyph looked for does not exist it shows the character's 24 x 24 picture
// from the template font instead, scaled by a whole factor and centred.
#pragma once

#include <cstdint>
#include <memory>

#include "app/dialogs/get_glyph_dialog.h"
#include "windows/preview/sample_wnd.h"

class AFXDialog;
class FONT;

class CGetGlyphSample : public CSampleWnd {
 public:
  int32_t referenceUnicode = 0xFFFF;  // 0xFFFF or -1: none
  void DrawOverlay(AFXDC* dc, const LONGRECT& client) override;
};

// The finder's sample over the layout's placeholder.
std::unique_ptr<GETGLYPHSAMPLE> MakeGlyphFinderSample(AFXDialog* dialog, int32_t placeholder, FONT* font);
