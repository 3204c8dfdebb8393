// CMarksWnd: a strip of three status marks of the shown glyph at the right
// end of the glyph window's horizontal ruler: its TrueType instructions,
// its hints (conflicting or with replacement points) and its mask (equal
// to the outline or not), each grey while it does not apply.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/afx_host.h"

class CPixMap;
class FGEDIT;
class GLYPH;

// The width of the strip.
inline constexpr int16_t kMarksWidth = 37;

// The row (0 inactive, 11 or 22) of each mark of a glyph (none: all 0),
// in mark order: TrueType, hints, mask.
struct GlyphMarkRows {
  int32_t trueType = 0, hints = 0, mask = 0;
};
GlyphMarkRows MarkRowsOf(const GLYPH* glyph);

class CMarksWnd : public AFXHost {
 public:
  explicit CMarksWnd(AFXHost* parent = nullptr);
  ~CMarksWnd() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnPaint();
  // Passes the two values to the glyph window as 0xF0000097.
  virtual void OnMouseMessage(WPARAM wParam, LPARAM lParam);

  FGEDIT* frame = nullptr;
  std::unique_ptr<CPixMap> m_Bitmap;  // picture 231
};
