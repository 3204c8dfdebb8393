// Text for the paint tool: the dialog in which the text, its installed
// font and its size are chosen (CPaintText), and the conversion of each
// character's outline from the type-services imaging engine into the
// glyph's cubic contours at the pen position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/curve.h"
#include "framework/dialogs.h"
#include "graphics/gdi_objects.h"
#include "render/engines/fie_context.h"

class CONTOUR_ITERATOR;

// The most characters a painted text keeps.
inline constexpr int32_t kPaintTextMaxCharacters = 510;

// The typed text as characters: the field's UTF-8, cut on a character
// boundary to the 511 bytes its buffer holds, then at most 510 characters.
std::u32string PaintTextCharacters(std::string_view utf8);

// The font's name with " Bold" (weight 700 and more) or " Light" (1 to
// 399) and " Italic", and the size, in the text of "IDSD_PNTTEXT_01".
std::string PaintTextDescription(const LOGFONT& font, int32_t size);

// The installed font the record names (face, weight, italic): 0 when none
// is installed.
uint32_t PaintTextFontId(const LOGFONT& font);

// Writes the outline of character c, set at the engine's size with its
// origin at the pen position (font units, y up), into the sink; answers
// the character's advance (truncated). A character without an outline
// adds nothing.
int32_t TextToOutline(CONTOUR_ITERATOR* sink, FIEContextRef context, char32_t c, int32_t penX, int32_t penY);

// The text set in font `fontId` at `size` units from `origin` into the
// sink: 0, or the engine's error.
int32_t EmitPaintText(CONTOUR_ITERATOR* sink, uint32_t fontId, int32_t size, const std::u32string& text,
                      LONGPOINT origin);

class CPaintText : public AFXDialog {
 public:
  explicit CPaintText(AFXHost* parent);

  LOGFONT font;             // height 240 (tenths of a point) and the face
  int32_t size = 300;       // font units
  uint32_t fontId = 0;      // the installed font of the record
  std::u32string text;      // what OK read, at most 510 characters
  std::string field;        // the text field (1001)
  std::string description;  // static text 1189

  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // The font button: the font chooser on the record.
  void OnFontButton();
};
