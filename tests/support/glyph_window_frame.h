// Tests of the glyph window over the program's main frame (of type Frame):
// the font and glyph windows and the tools registered, and a glyph of
// DejaVu Sans shown in a glyph window opened by the main frame.
#pragma once

#include <gtest/gtest.h>

#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/application.h"
#include "model/font/font.h"
#include "support/app_harness.h"
#include "support/pane_points.h"
#include "support/system_fonts.h"
#include "tools/paint/paint_tool.h"
#include "tools/view_tools.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/tool.h"

// No fonts, and the makers of the font and glyph windows and of the tools
// registered alone, as a main frame about to start needs them.
inline void RegisterGlyphWindowMakers() {
  ResetFontList();
  ResetFrameObjects();
  ResetToolMakers();
  RegisterFontWindow();
  RegisterGlyphWindow();
  RegisterTools();
  RegisterPaintTool();
}

template <class Frame>
class GlyphWindowTestWith : public MainFrameTestWith<Frame> {
 protected:
  void SetUp() override {
    RegisterGlyphWindowMakers();
    RegisterMoreMakers();
    MainFrameTestWith<Frame>::SetUp();
  }
  // A fixture's further makers (panels, dialogs), registered before the
  // main frame starts and makes its panels.
  virtual void RegisterMoreMakers() {}
  void TearDown() override {
    MainFrameTestWith<Frame>::TearDown();
    ResetFrameObjects();
    ResetToolMakers();
    TheFontList().fontWindowRect = nullptr;
    ResetFontList();
  }
  // Opens the glyph `name` of the font window's font as a user does, by a
  // double click on its cell; answers the newest glyph window (null when
  // the glyph is missing or no window opened).
  FGEDIT* DoubleClickGlyphCell(FCHART* chart, const char* name) {
    if (!chart || !chart->chart) return nullptr;
    FONT* font = chart->GetFont();
    int index = -1;
    font->FindGlyphByName(name, &index, 0);
    if (index < 0) return nullptr;
    const int32_t cell = font->CellToGlyphIndexReverse(index);
    chart->chart->SetCurrentCell(cell);
    chart->chart->EnsureVisible(cell, cell);
    this->h.Run();
    Rect r;
    chart->chart->GetCellRect(cell, &r);
    const Point p = PaneGlobalPoint(chart->chart->GetPane(), r.left + 10, r.top + 10);
    this->h.Click(p.h, p.v);
    vx::display::InputEvent second = MouseInput(vx::display::InputEvent::kMouseDown, p.h, p.v, 1, 0);
    second.clicks = 2;
    this->h.Push(second);
    this->h.Mouse(vx::display::InputEvent::kMouseUp, p.h, p.v);
    this->h.Run();
    FGEDIT* found = nullptr;
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* g = dynamic_cast<FGEDIT*>(w)) found = g;
    return found;
  }
  // DejaVu Sans's glyph `name` in a glyph window the main frame opens
  // (null when the font or the glyph is missing).
  FGEDIT* OpenDejaVuGlyph(const char* name) {
    if (this->frame->OpenDocument(kDejaVuSansFile, 1, -1) != 1) return nullptr;
    this->h.Run();
    FONT* font = TheFontList().GetFont(0);
    int index = -1;
    if (!font || !font->FindGlyphByName(name, &index, 0)) return nullptr;
    this->frame->OpenGlyphWindow(WPARAM(index), 0);
    this->h.Run();
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* g = dynamic_cast<FGEDIT*>(w)) return g;
    return nullptr;
  }
};
