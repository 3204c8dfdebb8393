// CDC and CWindowDC: the device-context handles of the Windows-named
// drawing objects, bound to a QuickDraw port (never owned).
#pragma once

#include <cstdint>

#include "graphics/color_word.h"
#include "graphics/gdi_objects.h"
#include "platform/qd/copy_bits.h"
#include "platform/qd/drawing_pane.h"

class CFont;
class CPixMap;

class CDC {
 public:
  CDC() = default;
  virtual ~CDC() { m_port = nullptr; }
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // A new CDC on the port with the current foreground colour; the caller
  // owns it.
  static CDC* FromPort(CGrafPtr port);
  int AttachPort(CGrafPtr port);
  int Attach(const CDC* other);
  CGrafPtr Detach();
  CGrafPtr GetPort() const { return m_port; }

  // Selects a font and lets it apply itself; answers the previous one.
  CFont* SelectFont(CFont* font);
  // Width by TextWidth (a length below 0: the whole text), height the
  // ascent and descent of the port's font.
  SIZE GetTextExtent(const char* text, int32_t length);
  int ExtTextOut(int32_t x, int32_t y, uint32_t flags, const Rect* rect, const char* text, int32_t length);
  int BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const CPixMap* pixmap, int32_t srcX, int32_t srcY,
             int16_t mode);
  void DrawIcon(int32_t x, int32_t y, CIconHandle icon);

  COLORWORD m_textColour = 0;

 protected:
  CGrafPtr m_port = nullptr;
  CFont* m_selectedFont = nullptr;  // not owned
};

class CWindowDC : public CDC {
 public:
  // On the pane's port; unattached when the pane has none.
  explicit CWindowDC(const DrawingPane* pane);
  ~CWindowDC() override = default;

 private:
  const DrawingPane* m_pane;
};

// An entry that does nothing.
int DrawItemStub();
