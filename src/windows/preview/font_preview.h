// CFontPreview: the control that shows a line (or lines) of glyphs of the
// edited font, set from a text with the glyph-text escapes, scaled to a
// fixed size or to the control's height; or one glyph as a waterfall of
// sizes. The text can be dragged inside the control when it does not fit,
// a double click reports the glyph under the mouse to the main frame, and
// dragged glyph cells are accepted and handed to the owner.
#pragma once

#include <cstdint>
#include <memory>

#include "base/view_map.h"
#include "base/weight_vector.h"
#include "framework/afx_host.h"
#include "windows/preview/glyph_run.h"

class FONT;

// Style bit of CFontPreview::style beyond PREVIEWSTYLE's: white glyphs on black.
inline constexpr uint32_t kPreviewInverse = 0x10000;

class CFontPreview : public AFXHost {
 public:
  static constexpr int kMaxText = 1023;   // characters of the text
  static constexpr int kMaxParsed = 255;  // glyphs a text gives
  static constexpr int kMaxSlots = 512;
  static constexpr int kCaptionBytes = 256;

  VIEWMAP view;               // origin: pen start and baseline (pixels)
  int32_t captionHeight = 0;  // text height + 1, 0 without caption
  int32_t hRange = 0;         // how far the glyphs reach beyond the control (drag limit)
  int32_t vRange = 0;
  int32_t dragging = 0;
  Point scroll{0, 0};  // offsets of a drag; both <= 0 for left-to-right text
  Point lastMouse{0, 0};
  Point press{0, 0};       // (-1, -1) once the mouse moved more than 2 pixels
  int32_t pointSize = -1;  // pixels per em; -1 fits the height
  // With the fitted size, one line of glyphs also fits the width: its own
  // run's and, when set, the partner's (two previews shown at one size).
  bool fitRunWidth = false;
  const CFontPreview* fitPartner = nullptr;
  AFXHost* owner = nullptr;
  FONT* font = nullptr;
  WEIGHTVECTOR weights;
  char32_t text[kMaxText + 1] = {};
  int32_t multiLine = 0;
  std::unique_ptr<uint8_t[]> waterfallSizes;
  int32_t waterfallCount = 0;
  int32_t anchorMode = 0;
  int32_t anchorIndex = 0;
  int32_t currentGlyph = -1;
  uint32_t style = 0;
  int32_t glyphCount = 0;
  PREVIEWGLYPHSLOT slots[kMaxSlots];
  PREVIEWRUNITEM items[kMaxSlots];
  char caption[kCaptionBytes] = {};
  int32_t themeFrame = 0;
  int32_t waterfall = 0;
  int32_t showKerning = 0;
  int32_t previewRendering = 1;
  int32_t centreSingle = 0;
  int32_t showUnderline = 0;
  int32_t picking = 0;
  AFXHost* dragSource = nullptr;

  CFontPreview();
  ~CFontPreview() override;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  void SetFont(FONT* f);
  void SetFontAndLayout(FONT* f, int reparse);
  // UTF-8 or wide text: at most 1,023 characters kept, parsed into at most
  // 255 glyphs; redraws when bound to a pane.
  void SetText(const char* utf8);
  void SetTextW(const char32_t* wide);
  void SetGlyphRun(const int* glyphs, int count);
  void GetWeightVector(WEIGHTVECTOR* out) const;
  void SetWeightVector(const WEIGHTVECTOR* in);
  void SetInstance(const double* position);
  void SetPointSize(int pixelsPerEm);
  void RecalcLayout();
  // How far the pen moves over the glyph run, in font units.
  int32_t RunWidthUnits() const;
  void DetachFont(const FONT* f);
  // The caption strip's text, cut to 255 bytes on a character boundary.
  void SetCaption(const char* utf8);

  virtual void OnLButtonDown(uint32_t keys, Point p);
  virtual void OnRButtonDown(uint32_t keys, Point p);
  virtual void PickGlyphAt(uint32_t keys, Point p);
  virtual void OnMouseMove(uint32_t keys, Point p);
  virtual int OnLButtonUp(uint32_t keys, Point p);
  virtual void OnSize(int type, int width, int height);
  // The run item under the point (client pixels), -1 for none.
  virtual int HitTest(int x, int y);
  // Hooks of subclasses: non-zero takes the click.
  virtual int OnGlyphClick(int) { return 0; }
  virtual int OnGlyphRightClick(int) { return 0; }
  virtual void OnDraw();
  virtual LRESULT OnDrop(WPARAM kind, LPARAM data);
  virtual LRESULT QueryDrop(WPARAM kind, LPARAM source);
  virtual LRESULT OnDragEnter(WPARAM, LPARAM) { return 0; }
  virtual LRESULT OnDragLeave(WPARAM, LPARAM) { return 0; }
  virtual LRESULT SetDragSource(WPARAM, LPARAM source);

 private:
  // The drawing rectangle: the client inset by 2, below the caption.
  LONGRECT DrawingRect();
  int32_t FitAscender() const;
  int32_t FitDescender() const;
};
