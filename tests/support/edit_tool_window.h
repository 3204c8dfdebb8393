// A glyph window of NimbusSans Regular over the program's main frame, for
// the tests of the editing tools: the glyph opened by a double click on its
// cell, its outline replaced by a hand-made one when a test wants that,
// mouse gestures given in font units, and the glyph notifications the main
// frame received, in order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "model/font/font.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "support/app_harness.h"
#include "support/glyph_window_frame.h"
#include "support/pane_points.h"
#include "support/system_fonts.h"
#include "tools/tools_state.h"
#include "tools/view_tools.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/font_chart.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/tool.h"

// The main frame, keeping the glyph-change notifications it is sent (the
// ends of the model's glyph changes and the notices of a running drag)
// and the elements shown in the properties panel.
class GlyphNoticeMain : public FMAIN {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    if (message == 0x900003EE || message == 0x900003EF) notices.push_back({message, int64_t(lParam)});
    if (message == 0x900003EE || message == 0x900003F9 || message == 0x90000434)
      told.push_back({message, int32_t(wParam)});
    if (message == 0x90000400) elements.push_back({int32_t(wParam), int64_t(lParam)});
    return FMAIN::WindowProc(message, wParam, lParam);
  }
  struct Notice {
    uint32_t message;
    int64_t value;
  };
  std::vector<Notice> notices;
  // The change notices of every kind (a glyph window's, a font's, a run's
  // glyph) and the glyph each names.
  struct Told {
    uint32_t message;
    int32_t glyph;
  };
  std::vector<Told> told;
  struct Element {
    int32_t kind;
    int64_t index;
  };
  std::vector<Element> elements;
};

class EditToolWindow : public GlyphWindowTestWith<GlyphNoticeMain> {
 protected:
  // What the tools remember (settings, answered questions) starts afresh.
  void SetUp() override {
    ResetToolsState();
    GlyphWindowTestWith<GlyphNoticeMain>::SetUp();
  }
  void TearDown() override {
    GlyphWindowTestWith<GlyphNoticeMain>::TearDown();
    ResetToolsState();
  }

  // Opens the named glyph of NimbusSans Regular in a glyph window.
  FGEDIT* OpenGlyph(const char* name) {
    const std::filesystem::path file = kUrwBase35 / "NimbusSans-Regular.t1";
    if (!std::filesystem::exists(file) || frame->OpenDocument(file.c_str(), 1, -1) != 1) return nullptr;
    h.Run();
    FCHART* chart = nullptr;
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* f = dynamic_cast<FCHART*>(w)) chart = f;
    FONT* font = chart ? chart->GetFont() : nullptr;
    window = DoubleClickGlyphCell(chart, name);
    if (!window) return nullptr;
    canvas = window->canvas;
    glyph = canvas->glyph;
    // The canvas shows every node, as the tools' hit tests expect.
    canvas->viewFlags |= kViewNodes;
    if (font->undo) font->undo->Clear();
    return window;
  }
  // Replaces the glyph's outline, hints and guides by those the test
  // builds, redrawn and with no undo step.
  template <class Build>
  void Replace(Build build) {
    glyph->FreeNodes();
    glyph->ResetHandle();
    delete glyph->hints;
    glyph->hints = nullptr;
    delete glyph->guides;
    glyph->guides = nullptr;
    build(*glyph);
    canvas->Invalidate();
    h.Run();
    if (window->GetFont()->undo) window->GetFont()->undo->Clear();
    frame->notices.clear();
  }
  // The screen point of a font point.
  Point At(int32_t x, int32_t y) const {
    return PaneGlobalPoint(canvas->GetPane(), canvas->viewMap.ToDeviceX(x), canvas->viewMap.ToDeviceY(y));
  }
  Point AtNode(int i, int p = 0) const {
    const NODE* n = glyph->GetNode(i);
    return At(n->X(p, 0, glyph->layers), n->Y(p, 0, glyph->layers));
  }
  void Down(Point p, uint32_t modifiers = 0, int button = 1) {
    h.Mouse(vx::display::InputEvent::kMouseDown, p.h, p.v, button, modifiers);
  }
  void Move(Point p, uint32_t modifiers = 0) { h.Mouse(vx::display::InputEvent::kMouseMove, p.h, p.v, 1, modifiers); }
  void Up(Point p, uint32_t modifiers = 0, int button = 1) {
    h.Mouse(vx::display::InputEvent::kMouseUp, p.h, p.v, button, modifiers);
  }
  // A press, moves through the points (screen offsets from the press) and a
  // release at the last.
  void Drag(Point from, std::initializer_list<std::pair<int, int>> offsets, uint32_t modifiers = 0) {
    Down(from, modifiers);
    Point last = from;
    for (auto [dx, dy] : offsets) {
      last = Point{int16_t(from.v + dy), int16_t(from.h + dx)};
      Move(last, modifiers);
    }
    Up(last, modifiers);
    h.Run();
  }
  // A click and the second press of a double click (its release is the
  // caller's).
  void DoubleClick(Point p, uint32_t modifiers = 0) {
    Down(p, modifiers);
    Up(p, modifiers);
    vx::display::InputEvent second = MouseInput(vx::display::InputEvent::kMouseDown, p.h, p.v, 1, modifiers);
    second.clicks = 2;
    h.Push(second);
  }
  uint32_t PointOf(int i, int p = 0) const { return glyph->GetNode(i)->GetPoint(p, 0, glyph->layers); }
  std::vector<uint32_t> AllPoints() const {
    std::vector<uint32_t> out;
    for (int i = 0; i < glyph->nodeCount; ++i) {
      const NODE* n = glyph->GetNode(i);
      out.push_back(n->header);
      for (int p = 0; p < n->PointCount(); ++p) out.push_back(n->GetPoint(p, 0, glyph->layers));
    }
    return out;
  }
  int UndoSteps() const { return window->CanUndoGlyph(); }
  // The steps recorded in the font's history since it was last cleared (a
  // glyph change records one as it begins).
  int RecordedSteps() const { return window->GetFont()->undo->count; }
  // The canvas as the screen shows it, row by row.
  std::vector<uint32_t> CanvasPixels() const {
    Rect client;
    canvas->GetClientRect(&client);
    const Point origin = PaneGlobalPoint(canvas->GetPane(), client.left, client.top);
    std::vector<uint32_t> out;
    for (int y = 0; y < client.bottom - client.top; ++y)
      for (int x = 0; x < client.right - client.left; ++x) out.push_back(h.PixelAt(origin.h + x, origin.v + y));
    return out;
  }
  // How many pixels of the canvas differ from a full redraw of it now: a
  // change redrawn in part must leave the same picture. The smoothing of a
  // part may round an edge pixel a few levels otherwise; a stale or missing
  // stroke differs by far more.
  int PixelsBesideAFullRedraw() {
    h.Run();
    const std::vector<uint32_t> shown = CanvasPixels();
    canvas->Invalidate();
    h.Run();
    const std::vector<uint32_t> full = CanvasPixels();
    auto channel = [](uint32_t c, int shift) { return int((c >> shift) & 0xFF); };
    int differ = 0;
    for (size_t i = 0; i < shown.size() && i < full.size(); ++i) {
      int most = 0;
      for (int shift : {0, 8, 16}) most = std::max(most, std::abs(channel(shown[i], shift) - channel(full[i], shift)));
      differ += most > 16;
    }
    return differ;
  }

  FGEDIT* window = nullptr;
  CEditWnd* canvas = nullptr;
  GLYPH* glyph = nullptr;
};

inline constexpr uint32_t kModCommand = 0x100, kModShift = 0x200, kModOption = 0x800;

// The angle between the incoming and the outgoing handle of curve node i
// (layer 0), in degrees; node i + 1 must be a curve.
inline double HandleKinkDegrees(const GLYPH* g, int i) {
  const NODE* m = g->GetNode(i);
  const NODE* next = g->GetNode(i + 1);
  const double in = std::atan2(m->Y(0, 0, 1) - m->Y(2, 0, 1), m->X(0, 0, 1) - m->X(2, 0, 1));
  const double out = std::atan2(next->Y(1, 0, 1) - m->Y(0, 0, 1), next->X(1, 0, 1) - m->X(0, 0, 1));
  return std::abs(std::remainder(in - out, 2 * M_PI)) * 180 / M_PI;
}
