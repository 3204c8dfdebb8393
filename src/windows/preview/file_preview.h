// CFontFilePreview: the control that shows a sample text set in a font the
// user is choosing, a font file on disk or an open font. It renders the
// sample once into a picture and paints that picture: native documents and
// Inkvale databases through our readers and their outlines, every other
// file through FreeType (FILEPREVIEWRASTER). Files are outside input: too
// large or damaged ones show that the font cannot be shown. CExpandButton:
// the disclosure-style button with four colour icons.
#pragma once

#include <cstdint>
#include <memory>

#include "base/ref_string.h"
#include "controls/buttons/control_wrappers.h"
#include "framework/afx_host.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "platform/qd/copy_bits.h"

class CPixMap;
class FONT;

// The grey of a dimmed open-font sample.
inline constexpr COLORWORD kDimmedSample = RGB(128, 128, 128);

class CFontFilePreview : public AFXHost {
 public:
  CRefString sampleText;  // at most 255 bytes
  int32_t size = -1;      // pixels per em; -1: two thirds of the inner height
  CRefString path;        // empty when an open font is shown
  FONT* font = nullptr;   // not owned
  int32_t dimmed = 1;
  std::unique_ptr<CPixMap> picture;

  CFontFilePreview();
  ~CFontFilePreview() override;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // Renders the sample into the picture (none when nothing can be shown).
  void Render();
  virtual void OnDraw();
};

// The sample of an open font on one line from the origin (kerned; slashes
// and backslashes shown as characters), in black or dimmed grey; a 32-bit
// picture of the rectangle, or null without font.
CPixMap* RenderOpenFontSample(const LONGRECT& rect, LONGPOINT origin, const FONT* font, const char* text, int size,
                              bool dimmed);
// The sample set in the font file, wrapped in the rectangle; null when the
// file cannot be read or shown.
CPixMap* RenderFontFileSample(const LONGRECT& rect, LONGPOINT origin, const char* path, const char* text, int size);

class CExpandButton : public CButton {
 public:
  CIconHandle icons[4] = {};
  int32_t state = 1;

  CExpandButton();
  ~CExpandButton() override;
  // Disposes of the four icons and loads the four given ones.
  void SetIcons(int16_t a, int16_t b, int16_t c, int16_t d);
};
