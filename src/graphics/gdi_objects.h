// The Windows-named drawing objects of dialogs, panels and printing: pens,
// brushes and fonts that apply themselves to the current port when
// selected, with the logical-font and text-metric records callers pass.
#pragma once

#include <cstdint>

#include "graphics/color_word.h"
#include "platform/qd/pattern.h"
#include "platform/qd/text_traits.h"

// A size of two 32-bit values, width then height.
struct SIZE {
  int32_t cx = 0;
  int32_t cy = 0;
};

class CGdiObject {
 public:
  virtual void Apply() = 0;  // to the current port
  virtual ~CGdiObject() = default;

  int32_t m_created = 0;
};

class CPen : public CGdiObject {
 public:
  CPen();
  // Styles 0 to 4 (solid, dash, dot, dash-dot, dash-dot-dot) take entries
  // 1, 7, 26, 3, 7 of the system pattern list; any other style entry 1.
  int CreatePen(int32_t style, int32_t width, COLORWORD colour);
  void Apply() override;

  Pattern m_pattern;
  int32_t m_width = 1;
  int32_t m_height = 1;
  COLORWORD m_colour = kColorOpaqueBlack;
};

class PixPatBrush;

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORWORD colour) : m_colour(colour) {}
  int CreateSolidBrush(COLORWORD colour);
  void Apply() override;
  // A CBrush has no pattern record: the context's calls get none from it.
  PixPatBrush* GetHandle() const { return nullptr; }

  COLORWORD m_colour = kColorOpaqueBlack;
};

struct LOGFONT {
  int32_t lfHeight = 0;  // tenths of a point, may be negative
  int32_t lfWeight = 0;  // above 400 is bold
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfReserved[2] = {0, 0};
  char lfFaceName[256] = {0};
};

struct TEXTMETRIC {
  int32_t tmHeight = 0;
  int32_t tmAscent = 0;
  int32_t tmDescent = 0;
  int32_t tmInternalLeading = 0;
  int32_t tmExternalLeading = 0;
  int32_t tmAveCharWidth = 0;
  int32_t tmMaxCharWidth = 0;
  int32_t tmRest[7] = {0, 0, 0, 0, 0, 0, 0};
};

class CFont : public CGdiObject {
 public:
  CFont();
  int CreatePointFont(int32_t tenths, const char* faceName);
  int CreateFontIndirect(const LOGFONT& logFont);
  int CreateFontIndirectW(const LOGFONT& logFont) { return CreateFontIndirect(logFont); }
  int CreateFromTextTraits(int16_t resourceId);
  int GetLogFont(LOGFONT* logFont) const;
  const TextTraitsRecord* GetFontRecord() const { return m_created ? &m_record : nullptr; }
  void SetFontNumber(int16_t number);
  void GetTextMetrics(TEXTMETRIC* metrics) const;
  // The identifier the Unicode text routines use (0 when the font is not
  // listed); looked up once and kept.
  uint32_t GetATSUFontID();
  void Apply() override;

  TextTraitsRecord m_record;
  uint32_t m_fontID = 0;

 private:
  void SetName(const char* name);
  // Marks the font made and looks its identifier up; answers 1.
  int Created();
};

// The colour of a Windows system-colour index (0 to 28), from the
// platform's appearance with a built-in table behind it; 0 for other
// indices.
COLORWORD GetSysColor(int32_t index);
