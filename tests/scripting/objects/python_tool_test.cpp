// The Python tool in a real glyph window over the real interpreter, with
// the glyph objects its scripts edit through: the module chosen in the
// main frame is imported by name from a private folder on the search path;
// its "Tool" class edits the glyph through the glyph object; an exception
// in a handler reaches the output panel and the canvas goes on; modules
// without a usable class leave the tool inert; a new choice replaces the
// current tool; the "Drop" module turns moves into releases and presses;
// the runtime's shutdown drops the tool's instance.
#include "scripting/runtime/python_tool.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "model/font/glyph_change_scope.h"
#include "scripting/objects/objects_module.h"
#include "scripting/objects/vx_font.h"
#include "scripting/objects/vx_glyph.h"
#include "scripting/py_support.h"
#include "scripting/runtime/frame_scripting.h"
#include "scripting/runtime/script_runtime.h"
#include "support/edit_tool_window.h"
#include "support/file_contents.h"
#include "support/outline_builder.h"

namespace {

constexpr uint32_t kPythonToolCommand = 33235;

// The user's modules: each records its calls in `calls`; the glyph the
// test binds as `glyph` is shifted by the drag's pixels on release.
constexpr const char* kShifter = R"PY(
from VX import Point
calls = []
class Tool:
    autoscroll = 0
    def down(self, x, y, flags):
        calls.append('down')
        self.start = (x, y)
        return 1
    def move(self, x, y, flags):
        calls.append('move')
        if len(calls) == 2:
            1 / 0
        return 1
    def up(self, x, y, flags):
        calls.append('up')
        glyph.Shift(Point(x - self.start[0], self.start[1] - y))
)PY";
// Writes the bound glyph of the bound font over itself at the press and
// at the release, each call noted once its store is done.
constexpr const char* kStorer = R"PY(
calls = []
class Tool:
    def down(self, x, y, flags):
        font.glyphs[index] = font.glyphs[index]
        calls.append('down')
    def up(self, x, y, flags):
        font.glyphs[index] = font.glyphs[index]
        calls.append('up')
)PY";
constexpr const char* kDrop = R"PY(
calls = []
class Tool:
    def down(self, x, y, flags): calls.append('down')
    def move(self, x, y, flags): calls.append('move')
    def up(self, x, y, flags): calls.append('up')
)PY";

class PythonToolTest : public EditToolWindow {
 protected:
  void SetUp() override {
    EditToolWindow::SetUp();
    // The test program's shared interpreter gives way to the frame's,
    // with this test's module folder on its path.
    vx::script::ShutdownScripting();
    vx::script::RegisterObjectTypes();
    vx::script::InstallFrameScripting();
    WriteAll(h.dir.path() / "tools" / "shifter.py", kShifter);
    WriteAll(h.dir.path() / "tools" / "Drop.py", kDrop);
    WriteAll(h.dir.path() / "tools" / "storer.py", kStorer);
    WriteAll(h.dir.path() / "tools" / "noclass.py", "x = 1\n");
    WriteAll(h.dir.path() / "tools" / "broken.py", "class Tool:\n    def __init__(self): raise ValueError('no')\n");
    ASSERT_TRUE(FMAIN::Scripting().start(frame.get(), {(h.dir.path() / "tools").string()}));
  }
  void TearDown() override {
    vx::script::ShutdownScripting();
    EditToolWindow::TearDown();
    ResetAppState();
  }
  // The glyph window on a 400-unit square, the module chosen and the
  // Python tool made by the window's command.
  PYTHONTOOL* Open(const char* module) {
    if (!OpenGlyph("H")) return nullptr;
    canvas->snapFlags = 0;
    Replace([](GLYPH& g) { AddRect(g, 0, 0, 400, 400); });
    frame->SetScriptToolModule(module);
    window->SendMessage(kMsgCommand | kPythonToolCommand, 0, 0);
    h.Run();
    auto* tool = dynamic_cast<PYTHONTOOL*>(canvas->currentTool);
    EXPECT_NE(tool, nullptr) << "the command makes the tool";
    EXPECT_EQ(canvas->mainToolKind, 7);
    return tool;
  }
  // Binds the window's glyph as the module's `glyph`.
  void BindGlyph(const char* module) {
    Py::Object glyphObject(vx::script::VX_Glyph::NewAttached(nullptr, window->GetFont(), canvas->glyphIndex), true);
    PyObject* m = PyImport_ImportModule(module);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(PyObject_SetAttrString(m, "glyph", glyphObject.ptr()), 0);
    Py_DECREF(m);
  }
  // Binds the window's font as the module's `font` and its glyph's index
  // as `index`.
  void BindFont(const char* module) {
    Py::Object fontObject(vx::script::VX_Font::NewAttached(window->GetFont()), true);
    Py::Object indexObject(PyLong_FromLong(canvas->glyphIndex), true);
    PyObject* m = PyImport_ImportModule(module);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(PyObject_SetAttrString(m, "font", fontObject.ptr()), 0);
    ASSERT_EQ(PyObject_SetAttrString(m, "index", indexObject.ptr()), 0);
    Py_DECREF(m);
  }
  std::vector<std::string> Calls(const char* module) {
    std::vector<std::string> out;
    PyObject* m = PyImport_ImportModule(module);
    PyObject* calls = m ? PyObject_GetAttrString(m, "calls") : nullptr;
    for (Py_ssize_t i = 0; calls && i < PyList_Size(calls); ++i)
      out.push_back(PyUnicode_AsUTF8(PyList_GetItem(calls, i)));
    Py_XDECREF(calls);
    Py_XDECREF(m);
    PyErr_Clear();
    return out;
  }
};

TEST_F(PythonToolTest, ADragEditsTheGlyphAndAnExceptionOnlyReachesTheOutputPanel) {
  PYTHONTOOL* tool = Open("shifter");
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  ASSERT_NE(tool->instance, nullptr);
  EXPECT_EQ(tool->cursorId, 143);
  EXPECT_EQ(tool->autoScroll, 0) << "the class's autoscroll";
  EXPECT_TRUE(tool->hasDown && tool->hasMove && tool->hasUp);
  EXPECT_FALSE(tool->hasRightDown || tool->WantsRightButton(0, 0));
  BindGlyph("shifter");
  const Point from = At(100, 100);
  Down(from);
  h.Run();
  EXPECT_EQ(tool->buttonDown, 1);
  EXPECT_EQ(tool->timerRunning, 1) << "down answered 1";
  // The first move raises ZeroDivisionError; the second goes on as usual.
  Move(Point{int16_t(from.v + 5), int16_t(from.h + 10)});
  h.Run();
  Move(Point{int16_t(from.v + 20), int16_t(from.h + 30)});
  h.Run();
  Up(Point{int16_t(from.v + 20), int16_t(from.h + 30)});
  h.Run();
  EXPECT_EQ(Calls("shifter"), (std::vector<std::string>{"down", "move", "move", "up"}));
  EXPECT_EQ(canvas->currentTool, tool) << "the tool stays";
  EXPECT_EQ(tool->buttonDown, 0);
  EXPECT_EQ(tool->timerRunning, 0);
  const auto& lines = frame->OutputLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "ZeroDivisionError: division by zero");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Traceback (most recent call last):"), lines.end());
  // The release shifted the square by the drag's pixels.
  EXPECT_EQ(glyph->GetNode(0)->X(0, 0, 1), 30);
  EXPECT_EQ(glyph->GetNode(0)->Y(0, 0, 1), -20);
  EXPECT_EQ(glyph->GetNode(2)->X(0, 0, 1), 430);
}

// From its press to its release the tool's script keeps its own steps:
// what it changes then records no step and leaves the font's modified mark
// alone; the same store outside a stroke is one step.
TEST_F(PythonToolTest, AStrokeRecordsNoStepsOfTheScriptsChanges) {
  PYTHONTOOL* tool = Open("storer");
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  BindFont("storer");
  FONT* font = window->GetFont();
  font->undo->Clear();
  font->SetModified(0);
  Drag(At(100, 100), {{10, 10}});
  EXPECT_EQ(Calls("storer"), (std::vector<std::string>{"down", "up"}));
  EXPECT_FALSE(GLYPHCHANGE::Paused());
  EXPECT_EQ(font->undo->count, 0);
  EXPECT_EQ(font->modified, 0);
  // The same store run as a script of its own (with a trace that lets it
  // run: the frame's stops a script it did not start).
  vx::script::ScriptHooks hooks;
  hooks.trace = [](int) { return 1; };
  hooks = vx::script::ExchangeScriptHooks(std::move(hooks));
  const vx::script::ScriptResult stored = vx::script::RunScriptText(
      "import storer\nstorer.font.glyphs[storer.index] = storer.font.glyphs[storer.index]\n", "store.py");
  vx::script::ExchangeScriptHooks(std::move(hooks));
  EXPECT_EQ(stored.status, vx::script::ScriptStatus::kOk);
  EXPECT_EQ(font->undo->count, 1);
  EXPECT_EQ(font->modified, 1);
}

TEST_F(PythonToolTest, ModulesWithoutAUsableClassLeaveTheToolInert) {
  for (const char* module : {"", "noclass", "broken", "nosuchmodule"}) {
    SCOPED_TRACE(module);
    PYTHONTOOL* tool = Open(module);
    if (!tool) GTEST_SKIP() << "no NimbusSans";
    EXPECT_EQ(tool->instance, nullptr);
    EXPECT_EQ(std::string(tool->moduleName.c_str()), module);
    Drag(At(100, 100), {{10, 10}});
    EXPECT_EQ(tool->buttonDown, 0);
    EXPECT_EQ(canvas->currentTool, tool);
    EXPECT_EQ(glyph->GetNode(0)->X(0, 0, 1), 0);
  }
  // Failures of construction print nothing.
  EXPECT_TRUE(frame->OutputLines().empty());
}

TEST_F(PythonToolTest, ANewChoiceReplacesTheToolAndDropPressesAtEachMove) {
  PYTHONTOOL* first = Open("shifter");
  if (!first) GTEST_SKIP() << "no NimbusSans";
  frame->SetScriptToolModule("Drop");
  h.Run();
  auto* tool = dynamic_cast<PYTHONTOOL*>(canvas->currentTool);
  ASSERT_NE(tool, nullptr);
  EXPECT_STREQ(tool->moduleName.c_str(), "Drop");
  ASSERT_NE(tool->instance, nullptr);
  EXPECT_EQ(tool->autoScroll, 1) << "no autoscroll attribute";
  const Point from = At(100, 100);
  Down(from);
  h.Run();
  for (int dx : {5, 10}) {
    Move(Point{from.v, int16_t(from.h + dx)});
    h.Run();
  }
  Up(Point{from.v, int16_t(from.h + 10)});
  h.Run();
  EXPECT_EQ(Calls("Drop"), (std::vector<std::string>{"down", "up", "down", "up", "down", "up"}));
  // A move without the button goes to "move".
  Move(At(50, 50));
  h.Run();
  EXPECT_EQ(Calls("Drop").back(), "move");
}

TEST_F(PythonToolTest, TheRuntimesShutdownDropsTheInstance) {
  PYTHONTOOL* tool = Open("shifter");
  if (!tool) GTEST_SKIP() << "no NimbusSans";
  ASSERT_NE(tool->instance, nullptr);
  vx::script::ShutdownScripting();
  EXPECT_EQ(tool->instance, nullptr);
  // The inert tool ignores the mouse; closing the window later releases
  // nothing more (no interpreter call after finalising).
  Drag(At(100, 100), {{10, 10}});
  EXPECT_EQ(tool->buttonDown, 0);
}

}  // namespace
