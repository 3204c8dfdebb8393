// Scripts draw on a real glyph window of DejaVu Sans: the glyph fitted and
// filled covers FreeType's rendering of it; colours, null pens and brushes
// and dashes show in the pixels; a canvas kept after its window closed
// refuses to draw; the script tool's "paint" draws on the glyph view; and
// the canvas's wrong calls raise their exact texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "platform/carbon/carbon_windows.h"
#include "scripting/element_ops.h"
#include "scripting/objects/objects_module.h"
#include "scripting/py_support.h"
#include "scripting/runtime/frame_scripting.h"
#include "scripting/runtime/python_tool.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/vx_canvas.h"
#include "support/edit_tool_window.h"
#include "support/file_contents.h"
#include "support/ft_render_outline.h"

namespace {

constexpr uint32_t kScriptToolCommand = 33235;

class ScriptCanvas : public EditToolWindow {
 protected:
  void SetUp() override {
    EditToolWindow::SetUp();
    vx::script::ShutdownScripting();
    vx::script::RegisterObjectTypes();
    vx::script::InstallFrameScripting();
    // The script tool's module: its paint runs the text a test sets as
    // `code` with the canvas as `c` (a green square without one).
    WriteAll(h.dir.path() / "tools" / "painter.py",
             "from VX import *\n"
             "code = None\n"
             "result = None\n"
             "class Tool:\n"
             "    def paint(self, c):\n"
             "        global result\n"
             "        c.delta = Point(0, 0)\n"
             "        c.scale = Point(1.0, 1.0)\n"
             "        if code:\n"
             "            names = dict(globals())\n"
             "            names['c'] = c\n"
             "            exec(code, names)\n"
             "            result = names.get('result')\n"
             "            return\n"
             "        c.brush_color = RGB(0, 200, 0)\n"
             "        c.brush_style = cBRUSH_SOLID\n"
             "        c.pen_style = cPEN_NULL\n"
             "        c.Rectangle(cRECT_RECTANGLE, 5, 5, 45, 45)\n");
    ASSERT_TRUE(FMAIN::Scripting().start(frame.get(), {(h.dir.path() / "tools").string()}));
  }
  void TearDown() override {
    vx::script::ShutdownScripting();
    EditToolWindow::TearDown();
    ResetAppState();
  }
  // Opens DejaVu Sans's glyph in a glyph window.
  bool OpenDejaVu(const char* name) {
    if (!std::filesystem::exists(kDejaVuSansFile) || frame->OpenDocument(kDejaVuSansFile, 1, -1) != 1) return false;
    h.Run();
    FCHART* chart = nullptr;
    for (AFXMDIWindow* w : AfxDocumentWindows())
      if (auto* f = dynamic_cast<FCHART*>(w)) chart = f;
    window = DoubleClickGlyphCell(chart, name);
    if (!window) return false;
    canvas = window->canvas;
    glyph = canvas->glyph;
    h.Run();
    return true;
  }
  // Runs script text; answers repr(result) of the name `result`, or the
  // error's last line.
  std::string Run(const std::string& text) {
    frame->ClearOutput();
    // Outside a macro run of the frame: output to its panel, no stop test.
    vx::script::ScriptHooks hooks;
    hooks.out = [this](std::string_view t) { frame->AppendOutputText(t); };
    hooks.err = hooks.out;
    hooks.trace = [](int) { return 1; };
    vx::script::ScriptHooks saved = vx::script::ExchangeScriptHooks(std::move(hooks));
    vx::script::RunScriptText("result = None\n" + text, "canvas-test");
    vx::script::ExchangeScriptHooks(std::move(saved));
    PyObject* main = PyImport_AddModule("__main__");
    PyObject* value = PyDict_GetItemString(PyModule_GetDict(main), "result");
    std::string out;
    if (PyObject* r = value ? PyObject_Repr(value) : nullptr) {
      out = PyUnicode_AsUTF8(r);
      Py_DECREF(r);
    }
    PyErr_Clear();
    if (!frame->OutputLines().empty()) return frame->OutputLines().back();
    return out;
  }
  // Chooses the script tool and has its paint run `code` on the glyph
  // view's canvas; answers repr(result) of the paint.
  std::string Paint(const std::string& code) {
    if (!dynamic_cast<PYTHONTOOL*>(canvas->currentTool)) {
      frame->SetScriptToolModule("painter");
      window->SendMessage(kMsgCommand | kScriptToolCommand, 0, 0);
      h.Run();
    }
    PyObject* m = PyImport_ImportModule("painter");
    if (!m) return "no module";
    Py::Object text(PyUnicode_FromString(code.c_str()), true);
    PyObject_SetAttrString(m, "code", text.ptr());
    canvas->Invalidate();
    h.Run();
    PyObject* r = PyObject_GetAttrString(m, "result");
    PyObject* shown = r ? PyObject_Repr(r) : nullptr;
    std::string out = shown ? PyUnicode_AsUTF8(shown) : "";
    Py_XDECREF(shown);
    Py_XDECREF(r);
    Py_DECREF(m);
    PyErr_Clear();
    if (!frame->OutputLines().empty()) return frame->OutputLines().back();
    return out;
  }
  // The canvas pixel at (x, y) of its client area, as the screen shows it.
  uint32_t At(int x, int y) {
    Rect client;
    canvas->GetClientRect(&client);
    const Point p = PaneGlobalPoint(canvas->GetPane(), client.left + x, client.top + y);
    return h.PixelAt(p.h, p.v);
  }
  static int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
  static int Green(uint32_t c) { return int((c >> 8) & 0xFF); }
  static int Blue(uint32_t c) { return int(c & 0xFF); }
  static bool Dark(uint32_t c) { return Red(c) + Green(c) + Blue(c) < 3 * 128; }
};

TEST_F(ScriptCanvas, AFittedFilledGlyphCoversFreeTypesRendering) {
  if (!OpenDejaVu("a")) GTEST_SKIP() << "no DejaVu Sans";
  Rect client;
  canvas->GetClientRect(&client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  ASSERT_GT(width, 200);
  const std::string fit = std::to_string(width) + ", " + std::to_string(height);
  // The script tool's paint fits the glyph into the whole view and fills it.
  const std::string shown = Paint(
      "c.brush_color = cRGB_WHITE\nc.brush_style = cBRUSH_SOLID\nc.pen_style = cPEN_NULL\n"
      "c.Rectangle(cRECT_RECTANGLE, -10, -10, " +
      fit + ")\nc.FitGlyph(Rect(0, 0, " + fit +
      "), vx.glyph)\nc.FillGlyph(vx.glyph)\nresult = (c.delta.x, c.delta.y, c.scale.x, c.scale.y)\n");
  double originX = 0, originY = 0, scaleX = 0, scaleY = 0;
  ASSERT_EQ(std::sscanf(shown.c_str(), "(%lf, %lf, %lf, %lf)", &originX, &originY, &scaleX, &scaleY), 4) << shown;
  ASSERT_GT(scaleX, 0.05);
  ASSERT_LT(scaleY, 0);
  RasterFrame f;
  f.pixelsPerUnit = scaleX;
  f.left = (0 - originX) / scaleX;
  f.bottom = (height - originY) / scaleY;
  f.width = width;
  f.rows = height;
  const std::vector<uint8_t> oracle = FtRasterizer().Render(*glyph, 0, f);
  int inked = 0, covered = 0, outside = 0;
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < width; ++x) {
      const bool dark = Dark(At(x, height - 1 - row));
      if (oracle[size_t(row) * size_t(width) + size_t(x)]) {
        ++inked;
        covered += dark;
      } else {
        outside += dark;
      }
    }
  ASSERT_GT(inked, 1000);
  EXPECT_GE(double(covered) / inked, 0.98);
  EXPECT_LE(double(outside) / inked, 0.05);
}

TEST_F(ScriptCanvas, ColoursNullStylesAndDashesShowInThePixels) {
  if (!OpenDejaVu("a")) GTEST_SKIP() << "no DejaVu Sans";
  EXPECT_EQ(Paint("c.brush_color = cRGB_WHITE; c.brush_style = cBRUSH_SOLID; c.pen_style = cPEN_NULL\n"
                  "c.Rectangle(0, 0, 0, 400, 120)\n"
                  // A red square without a frame.
                  "c.brush_color = RGB(255, 0, 0)\n"
                  "c.Rectangle(cRECT_RECTANGLE, 10, 10, 60, 60)\n"
                  // A blue frame without a fill.
                  "c.brush_style = cBRUSH_NULL; c.pen_color = RGB(0, 0, 255); c.pen_style = cPEN_SOLID\n"
                  "c.Rectangle(cRECT_RECTANGLE, 100, 10, 150, 60)\n"
                  // A line of the null pen, and a dashed one.
                  "c.pen_style = cPEN_NULL; c.MoveTo(200, 20); c.LineTo(380, 20)\n"
                  "c.pen_style = cPEN_DASH; c.MoveTo(200, 40); c.LineTo(380, 40)\n"
                  "c.pen_style = cPEN_SOLID; c.MoveTo(200, 60); c.LineTo(380, 60)\n"
                  // A one-bit image at pixels, unmapped.
                  "img = Image(24, 24); img.data = b'\\xff' * img.size; c.PutImage(img, Point(300, 80))\n"
                  "result = (RGB(255, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255), RGB(256, 0, 0), cRGB_BLUE)\n"),
            "(65535, 255, -1, 255, -16776961)");
  const uint32_t red = At(35, 35);
  EXPECT_GT(Red(red), 200);
  EXPECT_LT(Green(red) + Blue(red), 60);
  const uint32_t inside = At(125, 35), edge = At(100, 35);
  EXPECT_GT(Red(inside) + Green(inside), 400) << "the null brush fills nothing";
  EXPECT_GT(Blue(edge), 200);
  EXPECT_LT(Red(edge), 60);
  int nullInk = 0, dashInk = 0, solidInk = 0;
  for (int x = 210; x < 370; ++x) {
    nullInk += Blue(At(x, 20)) > 200 && Red(At(x, 20)) < 60;
    dashInk += Blue(At(x, 40)) > 200 && Red(At(x, 40)) < 60;
    solidInk += Blue(At(x, 60)) > 200 && Red(At(x, 60)) < 60;
  }
  EXPECT_TRUE(Dark(At(310, 90)));
  EXPECT_FALSE(Dark(At(330, 90)));
  EXPECT_EQ(nullInk, 0);
  EXPECT_EQ(solidInk, 160);
  EXPECT_GT(dashInk, 40);
  EXPECT_LT(dashInk, 140);
  const char* shots = std::getenv("VX_DIALOG_SHOTS");
  if (shots && *shots) h.screen->Screenshot((std::filesystem::path(shots) / "canvas.png").string());
}

TEST_F(ScriptCanvas, ACanvasEndsWithItsWindowAndTheToolPaintsThroughOne) {
  if (!OpenDejaVu("a")) GTEST_SKIP() << "no DejaVu Sans";
  // The script tool's paint draws its square on the glyph view.
  frame->SetScriptToolModule("painter");
  window->SendMessage(kMsgCommand | kScriptToolCommand, 0, 0);
  h.Run();
  ASSERT_NE(dynamic_cast<PYTHONTOOL*>(canvas->currentTool), nullptr);
  canvas->Invalidate();
  h.Run();
  const uint32_t green = At(25, 25);
  EXPECT_GT(Green(green), 150);
  EXPECT_LT(Red(green) + Blue(green), 80);
  EXPECT_EQ(Run("kept = vx.GetCanvas()\nvx.GetConvert(kept)\nresult = kept.Convert(Point(0, 0)) == "
                "vx.GlyphToScreen(Point(0, 0))"),
            "True");
  // vx.GetCanvas draws at once, outside the view's paint.
  EXPECT_EQ(Run("c = vx.GetCanvas(); c.brush_color = RGB(0, 0, 255); c.brush_style = cBRUSH_SOLID\n"
                "c.Rectangle(cRECT_RECTANGLE, 60, 5, 100, 45)"),
            "None");
  UpdateAndPresent();
  EXPECT_GT(Blue(At(80, 25)), 200);
  EXPECT_LT(Red(At(80, 25)) + Green(At(80, 25)), 80);
  // Whole 32-bit coordinates both ways (at a scale of 2, exact).
  EXPECT_EQ(Run("vx.scale = Point(2.0, -2.0); p = vx.GlyphToScreen(Point(70000, 5)); "
                "result = (vx.scale.x, vx.ScreenToGlyph(p).x, vx.ScreenToGlyph(p).y)"),
            "(2.0, 70000, 5)");
  window->SendMessage(WM_CLOSE, 0, 0);
  h.Run();
  EXPECT_EQ(Run("kept.LineTo(1, 1)"), "  Canvas.LineTo(...)");
  EXPECT_EQ(Run("result = (kept.width, Canvas(kept).width)"), "(0, 0)");
}

TEST_F(ScriptCanvas, WrongCallsRaiseTheirExactTexts) {
  struct Row {
    const char* code;
    const char* last;  // the last line of the error, or the repr
  };
  const Row rows[] = {
      {"result = repr(Canvas())", "'<Canvas>'"},
      {"Canvas(1)", "  Canvas(Canvas c)"},
      {"Canvas(1, 2)", "  Canvas(Canvas c)"},
      {"Canvas().LineTo('x')", "  Canvas.LineTo(Point p)"},
      {"Canvas().LineTo(1, 2)", "  Canvas.LineTo(...)"},
      {"Canvas().CurveTo(Point(1, 1), 2, Point(3, 3))", "  Canvas.CurveTo(Point p0, Point p1, Point p2)"},
      {"Canvas().Rectangle(0)", "  Canvas.Rectangle(integer style, ...)"},
      {"Canvas().pen_color = 1.5", "TypeError: CXX: type error."},
      {"Canvas().width = 3", "RuntimeError: Class Canvas has no attribute width"},
      {"Canvas().pen_color", "AttributeError: pen_color"},
      {"result = (Canvas().width, Canvas().Convert(Point(7, -8)).x)", "(0, 7)"},
      {"c = Canvas(); c.scale = Point(2.0, -2.0); c.delta = Point(10, 300); p = c.Convert(Point(70000, 5)); "
       "result = (p.x, p.y, c.UnConvert(p).x)",
       "(140010, 290, 70000)"},
      {"RGB(1, 2)", "  RGB(number r, number g, number b)"},
      {"Canvas().FillGlyph(Glyph())", "  Canvas.FillGlyph(Glyph g)"},
  };
  for (const Row& r : rows) EXPECT_EQ(Run(r.code), r.last) << r.code;
}

}  // namespace
