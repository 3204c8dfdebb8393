// The metrics window's test fixture: the program's main frame with the
// font and metrics windows registered, URW NimbusSans opened with its AFM
// as a person opens it, a metrics window on a text, and input injected on
// the screen (drags, the Option wheel) with the pixels read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/fmain.h"
#include "app/fonts_panel.h"
#include "base/point_helpers.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph.h"
#include "platform/carbon/carbon_events.h"
#include "support/app_harness.h"
#include "windows/fontdialogs/font_dialogs.h"
#include "windows/fontwindow/fchart.h"
#include "windows/fontwindow/fontwindow_state.h"
#include "windows/kerning/kerning_panels.h"
#include "windows/metrics/fpreview.h"
#include "windows/metrics/glyph_line_view.h"
#include "windows/metrics/value_panel.h"

namespace fs = std::filesystem;
using vx::display::InputEvent;

namespace {

const fs::path kUrw = "/usr/share/fonts/type1/urw-base35";
constexpr uint32_t kCommand = 0x100, kOption = 0x800;

int GlyphNamed(const FONT* font, const char* name) {
  int index = -1;
  return font->FindGlyphByName(name, &index, 1) ? index : -1;
}

class MetricsWindow : public MainFrameTestWith<FMAIN> {
 protected:
  void SetUp() override {
    ResetFontList();
    ResetFrameObjects();
    RegisterFontWindow();
    RegisterMetricsWindow();
    if (withClassPanels) {
      RegisterFontDialogs();
      RegisterKerningPanels();
    }
    MainFrameTestWith<FMAIN>::SetUp();
    // The windows show their value panel (the mode bar's tests switch),
    // and Metrics mode its value table.
    if (OPTIONS* o = AfxGetOptions()) {
      for (int32_t& bar : o->MetricsBottomBar) bar = 0;
      o->MetricsBarExpanded[1] = 1;
    }
  }
  void TearDown() override {
    MainFrameTestWith<FMAIN>::TearDown();
    ResetFontWindowState();
    ResetFrameObjects();
    TheFontList().fontWindowRect = nullptr;
    ResetFontList();
  }

  // Set by a fixture's constructor: the frame also gets the collection
  // window with its classes panel and the Font menu's class panels.
  bool withClassPanels = false;

  // NimbusSans-Regular (.t1 with its .afm) opened as a person opens a file.
  FONT* OpenNimbus() {
    const fs::path t1 = kUrw / "NimbusSans-Regular.t1";
    if (!fs::exists(t1)) return nullptr;
    fs::copy_file(t1, h.dir.path() / "Nimbus.t1");
    fs::copy_file(kUrw / "NimbusSans-Regular.afm", h.dir.path() / "Nimbus.afm");
    if (frame->OpenDocument((h.dir.path() / "Nimbus.t1").c_str(), 3, -1) != 1) return nullptr;
    h.Run();
    return TheFontList().GetFont(0);
  }
  template <class W>
  W* Last() {
    W* found = nullptr;
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* f = dynamic_cast<W*>(w)) found = f;
    return found;
  }
  // A metrics window on the text, filling the work area, in a mode and at
  // a pixel size.
  FPREVIEW* OpenOn(FONT* font, const char* text, int32_t mode, int32_t size) {
    FCHART* chart = Last<FCHART>();
    if (!chart) return nullptr;
    chart->SelectGlyphCell(GlyphNamed(font, "A"), false);
    frame->SendMessage(kMsgCommand | ID_NEW_METRICS, 0, 0);
    h.Run();
    FPREVIEW* window = Last<FPREVIEW>();
    if (!window) return nullptr;
    window->SetZoomed(true);
    h.Run();
    window->SetMetricsText(text);
    window->SetMode(mode);
    window->SetPreviewSize(size);
    h.Run();
    return window;
  }
  // A view point on the screen.
  Point Screen(WPREVIEW* view, int32_t x, int32_t y) {
    Point p{int16_t(y), int16_t(x)};
    view->ClientToScreen(&p);
    return p;
  }
  // A drag from a view point by dx, dy in `steps` moves.
  void Drag(WPREVIEW* view, int32_t x, int32_t y, int32_t dx, int32_t dy, int steps = 4, uint32_t moveModifiers = 0,
            uint32_t upModifiers = 0) {
    const Point from = Screen(view, x, y);
    h.Mouse(InputEvent::kMouseDown, from.h, from.v);
    h.Run();
    if (moveModifiers) h.Modifiers(moveModifiers);
    for (int s = 1; s <= steps; ++s) {
      h.Mouse(InputEvent::kMouseMove, from.h + dx * s / steps, from.v + dy * s / steps, 1, moveModifiers);
      h.Run();
    }
    if (upModifiers != moveModifiers) h.Modifiers(upModifiers);
    h.Mouse(InputEvent::kMouseUp, from.h + dx, from.v + dy, 1, upModifiers);
    h.Run();
    if (upModifiers) h.Modifiers(0);
    h.Run();
  }
  int32_t Pair(FONT* font, const char* left, const char* right, int layer = 0) {
    const GLYPH* g = font->GetGlyph(GlyphNamed(font, left));
    const int pair = g ? g->FindKerningPair(GlyphNamed(font, right)) : -1;
    return pair < 0 ? kNoPair : g->GetKerningValue(pair, layer, nullptr);
  }
  // The colour under the kerning bar of pair i (the bar kept clear of the
  // handles as the view draws it).
  uint32_t BarColour(WPREVIEW* view, int i) {
    const PREVIEWRUNITEM& it = view->items[size_t(i)];
    int32_t y = it.lineBottom;
    if (y - it.baseline >= view->handleDepth - 11 && y - it.baseline <= view->handleDepth)
      y = it.baseline + view->handleDepth - 12;
    const Point p = Screen(view, (it.right + view->items[size_t(i + 1)].left) / 2, y);
    return h.PixelAt(p.h, p.v) & 0xFFFFFF;
  }
  // One notch of the wheel with Option held, at a view point.
  void OptionWheel(WPREVIEW* view, int32_t x, int32_t y, double dy) {
    const Point at = Screen(view, x, y);
    InputEvent e;
    e.kind = InputEvent::kWheel;
    e.x = at.h, e.y = at.v;
    e.wheelY = dy;
    e.modifiers = kOption;
    h.Modifiers(kOption);
    h.Push(e);
    h.Run();
    h.Modifiers(0);
    h.Run();
  }
  void Shot(const char* name) {
    const char* folder = std::getenv("VX_DIALOG_SHOTS");
    if (folder && *folder) h.screen->Screenshot((fs::path(folder) / name).string());
  }
};

}  // namespace
