// The setting of the sub-tool tests: the program's main frame with a
// hand-made font in the font list and its glyph open in a glyph window,
// an owner tool beneath the sub-tool that keeps its reports, and mouse
// input injected at font points of the canvas.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "support/app_harness.h"
#include "support/font_fixture.h"
#include "support/glyph_window_frame.h"
#include "support/pane_points.h"
#include "tools/view_tools.h"
#include "windows/fontwindow/fchart.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/tool.h"

// The tool a sub-tool hands the canvas back to: it keeps every report.
struct RecordingOwner : TOOL {
  using TOOL::TOOL;
  std::vector<int32_t> codes;
  int32_t OnChildReport(int32_t code, const void* data) override {
    codes.push_back(code);
    return TOOL::OnChildReport(code, data);
  }
};

class SubToolTest : public GlyphWindowTestWith<FMAIN> {
 protected:
  // Opens the glyph (the font takes it) in a glyph window showing the em,
  // with nothing to snap to, and puts a recording owner on the canvas.
  // A second glyph, when given, follows it in the font.
  bool Open(GLYPH* glyph, GLYPH* second = nullptr) {
    if (second) return OpenAll({glyph, second});
    return OpenAll({glyph});
  }
  // The same with every glyph of the list in the font, the first shown.
  bool OpenAll(std::initializer_list<GLYPH*> glyphs) {
    font = new FONT(1);
    Fill(*font, glyphs);
    TheFontList().AddFont(font, nullptr);
    frame->OpenGlyphWindow(0, 0);
    h.Run();
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* g = dynamic_cast<FGEDIT*>(w)) window = g;
    if (!window || !window->canvas || !window->canvas->HasGlyph()) return false;
    canvas = window->canvas;
    canvas->snapFlags = 0;
    canvas->viewFlags &= ~(kViewGrid | kViewNeighbours);
    canvas->Invalidate();
    canvas->DestroyTools();
    owner = new RecordingOwner(canvas, nullptr);
    canvas->SetCurrentTool(owner);
    font->undo->Clear();
    h.Run();
    return true;
  }
  GLYPH* Glyph() const { return canvas->glyph; }
  Point Global(int32_t x, int32_t y) {
    return PaneGlobalPoint(canvas->GetPane(), canvas->viewMap.ToDeviceX(x), canvas->viewMap.ToDeviceY(y));
  }
  uint32_t CanvasAt(int32_t x, int32_t y) {
    return PackCanvasPoint(canvas->viewMap.ToDeviceX(x), canvas->viewMap.ToDeviceY(y));
  }
  void MoveTo(int32_t x, int32_t y, uint32_t modifiers = 0) {
    const Point p = Global(x, y);
    h.Mouse(vx::display::InputEvent::kMouseMove, p.h, p.v, 1, modifiers);
    h.Run();
  }
  void Press(int32_t x, int32_t y, int button = 1, uint32_t modifiers = 0) {
    const Point p = Global(x, y);
    h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v, button, modifiers);
    h.Run();
  }
  void Release(int32_t x, int32_t y, int button = 1, uint32_t modifiers = 0) {
    const Point p = Global(x, y);
    h.Mouse(vx::display::InputEvent::kMouseUp, p.h, p.v, button, modifiers);
    h.Run();
  }
  // A drag from the cursor's place in two steps, released at (x, y).
  void DragTo(int32_t x, int32_t y, uint32_t modifiers = 0) {
    MoveTo(x, y + 40, modifiers);
    MoveTo(x, y, modifiers);
    Release(x, y, 1, modifiers);
  }
  // Makes the sub-tool current over the owner, as its creator does.
  template <class T>
  T* Install(T* tool) {
    canvas->SetCurrentTool(tool);
    return tool;
  }
  // The screen as it is now, into the folder VX_TOOL_SHOTS names (when it
  // is set), to look at a tool's drawing.
  void Shot(const std::string& name) {
    const char* folder = std::getenv("VX_TOOL_SHOTS");
    if (!folder || !*folder) return;
    h.Run();
    h.screen->Screenshot((std::filesystem::path(folder) / name).string());
  }
  FONT* font = nullptr;
  FGEDIT* window = nullptr;
  CEditWnd* canvas = nullptr;
  RecordingOwner* owner = nullptr;
};
