// `vx` with the program's real glyph and metrics windows: hit-testing the
// shown glyph, redrawing a part of the glyph view, placing a font window,
// the metrics window's text size and caret pair, the tablet's pen state,
// and the message and chooser dialogs answered as a person would.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "framework/windows.h"
#include "platform/carbon/carbon_events.h"
#include "scripting/objects/app_object_fixture.h"
#include "scripting/runtime/script_runtime.h"
#include "support/modal_answers.h"
#include "support/pane_points.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/metrics/fpreview.h"
#include "windows/metrics/glyph_line_view.h"

namespace {

// Fixture for tests that need real windows. The tests reach a window by walking AfxDocumentWindows
// and casting, as the list mixes window kinds, and then drive it through both scripts and direct
// calls.
class AppWindows : public AppObject {
 protected:
  // The base's preparation runs first, then both window kinds are registered, so that scripts run
  // later can open them.
  void BeforeStart() override {
    AppObject::BeforeStart();
    RegisterGlyphWindow();
    RegisterMetricsWindow();
  }
  // Answers the first glyph window in the document list, or null when none is open, so the caller
  // has to test it.
  static FGEDIT* GlyphWindow() {
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* g = dynamic_cast<FGEDIT*>(w)) return g;
    return nullptr;
  }
};

TEST_F(AppWindows, TheGlyphWindowIsHitTestedAndRedrawnInParts) {
  OpenBoth();
  // The rows run in order and share their names: p is node 3 of the glyph mapped to the screen,
  // which is why the hit test must answer 3.
  Check({
      {"vx.EditGlyph(vx.font.FindGlyph('a'))", "None"},
      {"vx.glyph.name", "'a'"},
      {"g = vx.glyph; n = g.nodes[3]; p = vx.GlyphToScreen(Point(int(n.x), int(n.y)))", "ok"},
      {"vx.HitContour(p)[0]", "3"},
      {"vx.HitContour(Point(-3000, -3000))", "None"},
      {"vx.HitContour(3)", "RuntimeError: Point type is expected in arg 1: Veltrax.HitContour(Point)"},
  });
  FGEDIT* window = GlyphWindow();
  ASSERT_NE(window, nullptr);
  // Blue drawn over the view's corner, then a part of it redrawn at once;
  // run outside a macro, whose end redraws the windows.
  h.Run();
  vx::script::ScriptHooks hooks;
  hooks.trace = [](int) { return 1; };
  std::string errors;
  hooks.err = [&](std::string_view text) { errors += text; };
  // The earlier hooks are kept and put back after the script, because the err hook holds a
  // reference to the local string.
  vx::script::ScriptHooks saved = vx::script::ExchangeScriptHooks(std::move(hooks));
  // With delta 0 and scale 1 the script's coordinates are view pixels, so the square covers about
  // 2 to 70 both ways.
  vx::script::RunScriptText(
      "from VX import *\n"
      "c = vx.GetCanvas(); c.delta = Point(0, 0); c.scale = Point(1.0, 1.0)\n"
      "c.brush_color = RGB(0, 0, 230); c.brush_style = cBRUSH_SOLID; c.pen_style = cPEN_NULL\n"
      "c.Rectangle(cRECT_RECTANGLE, 2, 2, 70, 70)\n"
      "vx.UpdateRect(Rect(14, 14, 12, 12), 1)\n",
      "windows-test");
  vx::script::ExchangeScriptHooks(std::move(saved));
  EXPECT_EQ(errors, "");
  UpdateAndPresent();
  Rect client;
  window->canvas->GetClientRect(&client);
  auto at = [&](int x, int y) {
    const Point p = PaneGlobalPoint(window->canvas->GetPane(), client.left + x, client.top + y);
    return h.PixelAt(p.h, p.v);
  };
  // Blue is the low byte and red the third one: RGB(0, 0, 230) passes with 230 above 180 and 0
  // below 60.
  const auto blue = [](uint32_t c) { return (c & 0xFF) > 180 && ((c >> 16) & 0xFF) < 60; };
  // The redrawn part reaches from 12 - 11 = 1 to 14 + 11 = 25, so the pixel at 8 lost its blue
  // while the one at 50 lies beyond and keeps it.
  EXPECT_FALSE(blue(at(8, 8))) << std::hex << at(8, 8);  // within 12..14 grown by 11
  EXPECT_TRUE(blue(at(50, 50))) << std::hex << at(50, 50);
}

TEST_F(AppWindows, FontWindowsMoveAndTheMetricsWindowAnswers) {
  OpenBoth();
  // Both SetFontWindow calls answer None, so the move itself is proved by the window's rectangle
  // at the end.
  Check({
      {"vx.SetFontWindow(0, Rect(40, 80, 440, 380))", "None"},
      {"vx.SetFontWindow(7, Rect(40, 80, 440, 380))", "None"},
      {"(vx.metricswindow, vx.metricssize, vx.metricsid)", "(0, None, None)"},
      {"vx.CallCommand(32991)", "None"},
      {"vx.metricswindow", "1"},
      {"vx.metricssize = 40; vx.metricssize", "40"},
      {"vx.metricsmode = 3; vx.metricspreview = 'ab'; vx.metricsid", "None"},  // no caret yet
  });
  FPREVIEW* metrics = nullptr;
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (auto* m = dynamic_cast<FPREVIEW*>(w)) metrics = m;
  ASSERT_TRUE(metrics && metrics->view);
  // The pair is the glyph before the caret and the one after it. At 0 nothing stands before, hence
  // -1; at 1 the caret is between 'a' and 'b'.
  metrics->view->PlaceCaret(0);
  Check({{"vx.metricsid == (-1, vx.font.FindGlyph('a'))", "True"}});
  metrics->view->PlaceCaret(1);
  Check({{"vx.metricsid == (vx.font.FindGlyph('a'), vx.font.FindGlyph('b'))", "True"},
         {"vx.metricsmode = 0; vx.metricsid", "None"}});
  TestDocumentWindow* nimbus = FontWindow(0);
  ASSERT_NE(nimbus, nullptr);
  Rect r;
  nimbus->GetWindowRect(&r);
  // Rect(40, 80, 440, 380) gives left 40, top 80 and width 440 - 40 = 400.
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 80);
  EXPECT_EQ(r.right - r.left, 400);
}

TEST_F(AppWindows, TheTabletsPenStateIsRead) {
  OpenBoth();
  Check({{"(vx.tablet_active, vx.tablet_pressure)", "(0, 0)"}});
  Rect place;
  FontWindow(1)->GetWindowRect(&place);
  // The second event has enterProximity false, yet the tablet must still read as active
  // afterwards: a point event does not end the proximity.
  for (const auto& [tablet, near] : {std::pair{kEventTabletProximity, true}, std::pair{kEventTabletPoint, false}}) {
    vx::display::InputEvent e = MouseInput(vx::display::InputEvent::kMouseMove, (place.left + place.right) / 2,
                                           (place.top + place.bottom) / 2, 0, 0);
    e.tablet = tablet;
    e.pressure = 30000;
    e.enterProximity = near;
    h.Push(e);
    // Running after each push lets the proximity event be handled before the point event follows.
    h.Run();
  }
  Check({{"(vx.tablet_active, vx.tablet_pressure)", "(1, 30000)"}});
}

TEST_F(AppWindows, MessagesAndChoosersAnswerWhatThePersonChose) {
  // The answers are queued before the script starts, since its calls wait for them. Their rising
  // times match the order of the four calls below.
  ModalAnswers answers(h);
  answers.Answer("script-message.png", {36}, "", 0.3);
  answers.Answer("", {53}, "", 0.6);
  // Declared outside the callback, which fills it while the panel is showing; the values are
  // compared after the panel has gone.
  SavePanelShown save;
  answers.Answer("script-save-chooser.png", {36}, "", 0.9, [&] { save = FrontSavePanel(); });
  answers.Answer("", {53}, "", 1.2);
  Check({
      {"vx.Message('Replace the outlines of the selected glyphs?', 'Outlines', 'Replace', 'Keep')", "1"},
      {"vx.Message('Again?')", "2"},
      {"vx.GetFileName(0, 'txt', 'report.txt', '').endswith('/report.txt')", "True"},
      {"vx.GetPathName('Choose a folder', 'Where do the files go?')", "''"},
  });
  // The script's save panel: its own title, and the name the script gave.
  EXPECT_EQ(save.title, "Save File");
  EXPECT_EQ(save.name, "report.txt");
}

}  // namespace
