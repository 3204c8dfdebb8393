// The fixture of the tests of `vx` and of scripted dialogs: the real main
// frame and interpreter; Probe runs many snippets in one macro and answers
// what each gave (an expression its repr, statements "ok", a failure
// "Type: text"); NimbusSans Regular and DejaVu Sans can be opened by script.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scripting/element_ops.h"
#include "scripting/objects/objects_module.h"
#include "support/file_contents.h"
#include "support/script_frame.h"
#include "support/system_fonts.h"
#include "support/test_document_window.h"

namespace fs = std::filesystem;

inline const fs::path kNimbus = kUrwBase35 / "NimbusSans-Regular.t1";

class AppObject : public ScriptFrameTest {
 protected:
  void BeforeStart() override {
    vx::script::RegisterObjectTypes();
    vx::script::g_scriptingChangeHook = MainFrameScriptChangedFont;
  }
  void SetUp() override {
    ScriptFrameTest::SetUp();
    Tick();
    ASSERT_TRUE(vx::script::IsScriptingRunning());
  }
  // Runs one macro that evaluates every snippet in turn (an expression
  // gives its repr, statements "ok", a failure "Type: text") and answers
  // the results in order.
  std::vector<std::string> Probe(const std::vector<std::string>& snippets) {
    std::string joined;
    for (const std::string& s : snippets) joined += s + std::string("\n\x01\n");
    const fs::path codes = h.dir.path() / "snippets.txt";
    WriteAll(codes, joined);
    const std::string script =
        "from VX import *\nimport vx_cmd\n"
        "import ast\n"
        "def _probe(code):\n"
        "    try:\n"
        "        tree = ast.parse(code)\n"
        "        last = tree.body[-1] if tree.body else None\n"
        "        if isinstance(last, ast.Expr):\n"
        "            exec(compile(ast.Module(tree.body[:-1], []), 'probe', 'exec'), globals())\n"
        "            return repr(eval(compile(ast.Expression(last.value), 'probe', 'eval'), globals()))\n"
        "        exec(compile(tree, 'probe', 'exec'), globals())\n"
        "        return 'ok'\n"
        "    except Exception as e:\n"
        "        return type(e).__name__ + ': ' + str(e)\n"
        "for _c in open(r'" +
        codes.string() +
        "', encoding='utf-8').read().split('\\n\\x01\\n')[:-1]:\n"
        "    print('@@' + _probe(_c).replace('\\n', '|'))\n";
    frame->ClearOutput();
    const fs::path path = h.dir.path() / "probe.py";
    WriteAll(path, script);
    frame->RunScriptFile(path.string());
    std::vector<std::string> results;
    for (const std::string& line : frame->OutputLines())
      if (line.rfind("@@", 0) == 0) results.push_back(line.substr(2));
    EXPECT_EQ(results.size(), snippets.size()) << (frame->OutputLines().empty() ? "" : frame->OutputLines().back());
    return results;
  }
  struct Case {
    std::string code;
    std::string expected;
  };
  void Check(const std::vector<Case>& cases) {
    std::vector<std::string> codes;
    for (const Case& c : cases) codes.push_back(c.code);
    const std::vector<std::string> got = Probe(codes);
    for (size_t i = 0; i < cases.size() && i < got.size(); ++i) EXPECT_EQ(got[i], cases[i].expected) << cases[i].code;
  }
  // Opens NimbusSans and DejaVu Sans through the script; DejaVu is current.
  void OpenBoth() {
    if (!fs::exists(kNimbus) || !fs::exists(kDejaVuSansFile)) GTEST_SKIP() << "no system fonts";
    Check({{"vx.Open(r'" + kNimbus.string() + "')", "None"},
           {"vx.Open(r'" + std::string(kDejaVuSansFile) + "', 1)", "None"},
           {"(vx.count, len(vx), vx.ifont)", "(2, 2, 1)"}});
  }
  TestDocumentWindow* FontWindow(int index) {
    for (TestDocumentWindow* w : TestDocumentWindows())
      if (w->kind == 1973 && w->fontIndex == index) return w;
    return nullptr;
  }
};
