// CSampleWnd: the small view of one glyph inside a dialog, filled or as the
// outlines of its masters, with guides, hints and metric lines as its option
// word asks; a dragged rectangle zooms in, the secondary button fits the
// whole glyph again. Dialogs subclass it and add their own drawing in
// DrawOverlay. CDirDialog: the program's folder chooser.
#pragma once

#include <cstdint>
#include <string>

#include "base/ref_string.h"
#include "base/view_map.h"
#include "base/weight_vector.h"
#include "framework/afx_host.h"
#include "graphics/afxdc.h"
#include "graphics/gdi_objects.h"
#include "model/glyph/draw_params.h"

class FONT;
class GLYPH;

class CSampleWnd : public AFXHost {
 public:
  GLYPH* glyph = nullptr;  // not owned
  FONT* font = nullptr;    // not owned
  int32_t filled = 1;      // 0: the outlines of all master layers
  int32_t reserved = 0;
  int32_t slant = 1;  // with the font's italic angle
  int32_t rendererFlag = 0;
  CPen guidePen;  // dashed, (180, 220, 180)
  int32_t useGuidePen = 0;
  WEIGHTVECTOR weights;
  VIEWMAP view;
  DRAWPARAMS params;
  int32_t zooming = 0;
  LONGRECT zoomRect{0, 0, 0, 0};
  LONGPOINT pressPoint{0, 0};
  LONGPOINT mousePoint{0, 0};

  CSampleWnd();
  ~CSampleWnd() override;

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  void SetFont(FONT* f);
  void SetGlyph(GLYPH* g) { glyph = g; }
  void SetWeightVector(const WEIGHTVECTOR* w);
  // Fits the glyph's box into the view at 100 percent and redraws.
  void FitGlyph();
  void Redraw() { Invalidate(); }

  virtual void OnLButtonDown(uint32_t keys, Point p);
  // The secondary button: cancels a zoom drag, else fits the whole glyph.
  virtual void ResetZoom(uint32_t keys, Point p);
  virtual void OnMouseMove(uint32_t keys, Point p);
  virtual void OnLButtonUp(uint32_t keys, Point p);
  // What a subclass draws after the glyph (client coordinates).
  virtual void DrawOverlay(AFXDC*, const LONGRECT&) {}
  virtual void OnDraw();

 private:
  void FrameZoom(const LONGRECT& r);
  double SlantFactor() const;
};

// The sample of the auto kerning classes dialog: the band between two
// heights that the classes compare, marked across the view.
class CGenClassSample : public CSampleWnd {
 public:
  int32_t top = 700;  // font units
  int32_t bottom = 0;
  void DrawOverlay(AFXDC* dc, const LONGRECT& client) override;
};

class CDirDialog {
 public:
  CRefString title;
  CRefString result;         // the chosen folder (POSIX path)
  CRefString initialFolder;  // where the chooser starts when it exists
  CRefString message;
  int32_t flags = 0;

  CDirDialog() = default;
  virtual ~CDirDialog() = default;
  // Non-zero when a folder was chosen.
  int DoModal();
  // The chooser's title and message take at most 255 bytes, cut on a
  // character boundary.
  static std::string ChooserText(const char* text);
};
