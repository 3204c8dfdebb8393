// The embedded interpreter: isolation, the modules and their constants,
// output, errors with file and line, SystemExit, stopping a busy loop,
// restarts, and the guard between C++ failures and Python errors.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/user_folders.h"
#include "script_env.h"
#include "scripting/py_support.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/vx_module.h"
#include "support/file_contents.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "test_paths.h"

namespace {

using vx::script::RunScriptText;
using vx::script::ScriptStatus;

// The start options are checked from the inside, by asking the running interpreter about itself,
// so a change in how it is started shows up here even if the start still succeeds.
TEST(ScriptRuntime, IsolatedDebianInterpreter) {
  vxtest::EnsureScripting();
  // Probe answers a lone expression with its repr and anything holding a statement with "ok". That
  // is why the import form here yields only "ok", and the rows below that need a value reach the
  // module through __import__.
  EXPECT_EQ(vxtest::Probe("import sys; sys.executable"), "ok");
  EXPECT_EQ(vxtest::Probe("__import__('sys').executable"), "'/usr/bin/python3'");
  EXPECT_EQ(vxtest::Probe("__import__('sys').argv"), "['Corvale 5']");
  // No working folder, no user site: nothing beside the user's files can
  // shadow a module.
  EXPECT_EQ(vxtest::Probe("'' in __import__('sys').path or '.' in __import__('sys').path"), "False");
  EXPECT_EQ(vxtest::Probe("__import__('sys').flags.isolated"), "1");
  EXPECT_EQ(vxtest::Probe("__import__('fontTools').__name__"), "'fontTools'");
  // A script that asks for input gets an end of file at once, so it cannot hang waiting for a
  // reply.
  EXPECT_EQ(vxtest::Probe("input()"), "EOFError: EOF when reading a line");
}

// Scripts use these numbers literally, so a changed value breaks them without any error. The rows
// pin values and aliases, and the counts below catch a constant added or lost.
TEST(ScriptRuntime, ModuleConstants) {
  // Each name is a whole Python expression and value is the repr expected of it. Values with the
  // top bit set are expected as signed 32-bit numbers: 0x808080FF gives -2139062017 for cRGB_GRAY,
  // and 0x80000000 gives -2147483648 for WS_POPUP.
  struct Row {
    const char* name;
    const char* value;
  } rows[] = {
      {"OK", "1"},
      {"Cancel", "2"},
      {"__import__('VX').__path__", "''"},
      {"ftVELTRAX", "0"},
      {"ftMACTRUETYPE_DFONT", "31"},
      {"aSAME", "-106"},
      {"cRGB_WHITE", "-1"},
      {"cRGB_BLACK", "255"},
      {"cRGB_RED", "65535"},
      {"cRGB_YELLOW", "-2130706433"},
      {"cRGB_GRAY", "-2139062017"},
      {"cRGB_LTGRAY", "-1061109505"},
      {"nCURVE", "35"},
      {"nFIXED", "12288"},
      {"WS_POPUP", "-2147483648"},
      {"WS_POPUPWINDOW", "-2138570752"},
      {"WS_GROUP == WS_MINIMIZEBOX == 0x20000", "True"},
      {"WS_TABSTOP == WS_MAXIMIZEBOX == 0x10000", "True"},
      {"(STYLE_EDIT == STYLE_CUSTOM, STYLE_LIST == STYLE_CHOICE, STYLE_LABEL == STYLE_BUTTON, cTO_LEFT == cTO_TOP)",
       "(True, True, True, True)"},
      {"TR_CODE_ADJUST", "33"},
      {"type(vx).__name__", "'Veltrax'"},
  };
  for (const Row& r : rows) EXPECT_EQ(vxtest::Probe(r.name), r.value) << r.name;
  // The table is counted on the C++ side first and in the module afterwards. A constant that is in
  // the table but never reaches scripts makes the two totals disagree.
  size_t count = 0;
  vx::script::VXConstants(&count);
  EXPECT_EQ(count, 157u);
  EXPECT_EQ(vxtest::Probe("import VX; sum(1 for k, v in vars(VX).items() if type(v) is int)"), "ok");
  // The 157 constants and OK, Cancel.
  EXPECT_EQ(vxtest::Probe("sum(1 for k, v in vars(__import__('VX')).items() if type(v) is int)"), "159");
  EXPECT_EQ(vxtest::Probe("import vx_cmd; vx_cmd.__name__"), "ok");
}

TEST(ScriptRuntime, OutputAndTracebackNameTheFile) {
  vxtest::EnsureScripting();
  vxtest::ClearOutput();
  // The three writes differ on purpose: text comes out as UTF-8, print shows bytes by their repr,
  // and bytes given straight to sys.stdout.write pass through unchanged, so the lone 0xFF arrives
  // though it is not valid UTF-8.
  auto r = RunScriptText("print('héllo', 1)\nprint(b'raw')\nimport sys\nsys.stdout.write(b'\\xff')\n", "out.py");
  EXPECT_EQ(r.status, ScriptStatus::kOk);
  EXPECT_EQ(vxtest::Output().out, "héllo 1\nb'raw'\n\xff");

  vxtest::ClearOutput();
  r = RunScriptText("x = 1\n\ndef f():\n    return 1 / 0\nf()\n", "/macros/broken.py");
  EXPECT_EQ(r.status, ScriptStatus::kError);
  EXPECT_NE(vxtest::Output().err.find("File \"/macros/broken.py\", line 4, in f"), std::string::npos)
      << vxtest::Output().err;
  EXPECT_NE(vxtest::Output().err.find("ZeroDivisionError: division by zero"), std::string::npos);

  // A syntax error and a Python 2 print statement are reported, not fatal.
  vxtest::ClearOutput();
  EXPECT_EQ(RunScriptText("print 'x'\n", "old.py").status, ScriptStatus::kError);
  EXPECT_NE(vxtest::Output().err.find("SyntaxError"), std::string::npos);
  // The interpreter goes on working.
  EXPECT_EQ(vxtest::Probe("1 + 1"), "2");
}

TEST(ScriptRuntime, MacRomanTextWithoutCookie) {
  vxtest::EnsureScripting();
  vxtest::ClearOutput();
  // "é" in Mac Roman is 0x8E: the text is not UTF-8 and declares nothing.
  auto r = RunScriptText("print('caf\x8E')\n", "roman.py");
  EXPECT_EQ(r.status, ScriptStatus::kOk) << vxtest::Output().err;
  // The byte 0x8E went in and the UTF-8 form of the same letter comes out, so the text was decoded
  // as Mac Roman rather than passed through.
  EXPECT_EQ(vxtest::Output().out, "café\n");
}

TEST(ScriptRuntime, AnEmptyScriptFileRunsAndAnUnreadableOneFails) {
  vxtest::EnsureScripting();
  std::error_code ec;
  const std::filesystem::path dir = vx::MakePrivateTempDir("vx-script-file-", ec);
  ASSERT_FALSE(ec);
  std::ofstream(dir / "empty.py").close();
  vxtest::ClearOutput();
  EXPECT_EQ(vx::script::RunScriptFile((dir / "empty.py").string(), {}).status, ScriptStatus::kOk);
  EXPECT_EQ(vxtest::Output().err, "");
  const struct {
    const char* name;
    const char* why;
  } unreadable[] = {{"missing.py", "No such file or directory"}, {"", "Is a directory"}};  // the folder itself
  for (const auto& u : unreadable) {
    vxtest::ClearOutput();
    // Joining an empty name gives the folder's own path with a trailing slash. The expected
    // message is built from this same string, so the slash has to appear in the output as well.
    const std::string path = (dir / u.name).string();
    EXPECT_EQ(vx::script::RunScriptFile(path, {}).status, ScriptStatus::kError) << path;
    EXPECT_EQ(vxtest::Output().err, "veltrax: " + path + " cannot be read: " + u.why + "\n");
  }
  std::filesystem::remove_all(dir, ec);
}

TEST(ScriptRuntime, SystemExitIsReportedNotFatal) {
  vxtest::EnsureScripting();
  // The exit code follows Python's own rule: no value means 0, an integer is taken as it is, and
  // any other object means 1. The shown text is the value's str, so 'bye' appears without quotes.
  struct Row {
    const char* code;
    int exitCode;
    const char* shown;
  } rows[] = {
      {"import sys\nsys.exit()\n", 0, "SystemExit: None\n"},
      {"raise SystemExit(3)\n", 3, "SystemExit: 3\n"},
      {"import sys\nsys.exit('bye')\n", 1, "SystemExit: bye\n"},
  };
  for (const Row& row : rows) {
    vxtest::ClearOutput();
    auto r = RunScriptText(row.code, "exit.py");
    EXPECT_EQ(r.status, ScriptStatus::kSystemExit);
    EXPECT_EQ(r.exitCode, row.exitCode);
    EXPECT_EQ(vxtest::Output().err, row.shown);
  }
  // The exit ended only the script; the interpreter stays up for the tests that follow.
  EXPECT_TRUE(vx::script::IsScriptingRunning());
}

TEST(ScriptRuntime, StopEndsAOneLineBusyLoop) {
  vxtest::EnsureScripting();
  vxtest::ClearOutput();
  // RunScriptText holds this thread until the script ends, so the request has to come from another
  // one. The 300 ms delay lets the loop get going before it is asked to stop.
  std::thread stopper([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    vx::script::RequestScriptStop();
  });
  auto start = std::chrono::steady_clock::now();
  auto r = RunScriptText("while True: pass\n", "loop.py");
  // The thread must be joined before its object goes out of scope, since destroying a joinable
  // std::thread ends the whole program.
  stopper.join();
  EXPECT_EQ(r.status, ScriptStatus::kStopped);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_NE(vxtest::Output().err.find("MacroStopped"), std::string::npos);
  // `except Exception` does not swallow the stop.
  std::thread stopper2([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    vx::script::RequestScriptStop();
  });
  r = RunScriptText("while True:\n    try:\n        x = 1\n    except Exception:\n        pass\n", "loop2.py");
  stopper2.join();
  EXPECT_EQ(r.status, ScriptStatus::kStopped);
  // A stop applies to the script it interrupted and is not carried over: the next run finishes
  // normally.
  EXPECT_EQ(RunScriptText("y = 2\n", "after.py").status, ScriptStatus::kOk);
}

TEST(ScriptRuntime, GuardTurnsCxxFailuresIntoPythonErrors) {
  vxtest::EnsureScripting();
  // One row for each way out of a guarded body: a thrown number becomes a general error naming the
  // method, thrown text becomes the message itself, an allocation failure becomes MemoryError, and
  // an error already raised as a Python one keeps its type and text.
  struct Row {
    std::function<void()> body;
    PyObject* type;
    const char* text;
  } rows[] = {
      {[] { throw 2005; }, PyExc_RuntimeError, "internal error in Test.method"},
      {[] { throw "Error in Reference Array module"; }, PyExc_RuntimeError, "Error in Reference Array module"},
      {[] { throw std::bad_alloc(); }, PyExc_MemoryError, ""},
      {[] { vx::script::ThrowIndex("List index is out of range"); }, PyExc_IndexError, "List index is out of range"},
  };
  for (const Row& row : rows) {
    bool thrown = false;
    try {
      vx::script::Guarded("Test.method", [&] {
        row.body();
        return 0;
      });
    } catch (Py::BaseException&) {
      thrown = true;
    }
    // This comes before the type check because PyErr_ExceptionMatches may only be called while a
    // Python error is pending.
    ASSERT_TRUE(thrown);
    ASSERT_TRUE(PyErr_ExceptionMatches(row.type));
    PyObject *t, *v, *tb;
    // Fetching clears the pending error, which must happen before PyObject_Str runs and before the
    // next row starts. It also hands over three references, released below; the value and
    // traceback may be null, hence the test on v and the XDECREF calls.
    PyErr_Fetch(&t, &v, &tb);
    Py::Object text(v ? PyObject_Str(v) : PyUnicode_FromString(""), true);
    EXPECT_STREQ(PyUnicode_AsUTF8(text.ptr()), row.text);
    Py_XDECREF(t);
    Py_XDECREF(v);
    Py_XDECREF(tb);
  }
}

TEST(ScriptRuntime, StrictIntegerConversions) {
  vxtest::EnsureScripting();
  // PlainInt accepts integers and bools only, while IntLike also converts as int() does: 2.9 is
  // cut to 2 and '12' is parsed. Neither wraps a number beyond 32 bits: 2147483648, one past the
  // largest, is a TypeError in both.
  struct Row {
    const char* value;
    const char* plain;  // PlainInt, or the error
    const char* like;   // IntLike, or the error
  } rows[] = {
      {"7", "7", "7"},
      {"True", "1", "1"},
      {"-2147483648", "-2147483648", "-2147483648"},
      {"2147483648", "TypeError", "TypeError"},
      {"2**70", "TypeError", "TypeError"},
      {"2.9", "TypeError", "2"},
      {"'12'", "TypeError", "12"},
      {"'x'", "TypeError", "ValueError"},
      {"None", "TypeError", "TypeError"},
  };
  for (const Row& row : rows) {
    Py::Object v(PyRun_String(row.value, Py_eval_input, PyEval_GetBuiltins(), PyEval_GetBuiltins()), true);
    ASSERT_TRUE(v.ptr()) << row.value;
    auto attempt = [&](int32_t (*f)(PyObject*)) -> std::string {
      try {
        return std::to_string(f(v.ptr()));
      } catch (Py::BaseException&) {
        PyObject *t, *e, *tb;
        PyErr_Fetch(&t, &e, &tb);
        // tp_name points into the type object, so it is copied into the string before the
        // reference to the type is dropped.
        std::string name = reinterpret_cast<PyTypeObject*>(t)->tp_name;
        Py_XDECREF(t);
        Py_XDECREF(e);
        Py_XDECREF(tb);
        return name;
      }
    };
    EXPECT_EQ(attempt(vx::script::PlainInt), row.plain) << row.value;
    EXPECT_EQ(attempt(vx::script::IntLike), row.like) << row.value;
  }
}

TEST(ScriptRuntime, ScriptCommandRunsAFileWithArguments) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  fs::path dir = fs::temp_directory_path() / ("vx-script-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the child process reads them.
    std::ofstream(dir / "ok.py") << "import sys\nprint(sys.argv[1:], Point(1, 2))\n";
    std::ofstream(dir / "bad.py") << "a = 1\nb = undefined_name\n";
    std::ofstream(dir / "exit.py") << "raise SystemExit(4)\n";
  }
  auto run = [&](const std::string& file, std::string* out) {
    // The shell run by popen strips the quotes, so 'b c' arrives as one argument. popen reads
    // standard output only; 2>&1 brings the error text into the same pipe.
    std::string cmd = std::string(VX_VELTRAX_BIN) + " script " + (dir / file).string() + " a 'b c' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
    // pclose returns a wait status, not the exit code: a child that exits with 4 has to be
    // unpacked to give 4. One ended by a signal has no exit code and gives -1.
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out;
  EXPECT_EQ(run("ok.py", &out), 0);
  EXPECT_EQ(out, "['a', 'b c'] <Point: x=1, y=2, orphan>\n");
  // run appends to the string, so it is emptied before each further call.
  out.clear();
  EXPECT_EQ(run("bad.py", &out), 1);
  EXPECT_NE(out.find("bad.py\", line 2, in <module>"), std::string::npos) << out;
  EXPECT_NE(out.find("NameError: name 'undefined_name' is not defined"), std::string::npos);
  out.clear();
  EXPECT_EQ(run("exit.py", &out), 4);
  EXPECT_EQ(out, "SystemExit: 4\n");
  fs::remove_all(dir);
}

// Last: it restarts the shared interpreter.
TEST(ScriptRuntime, ThreeRestartsKeepEverythingWorking) {
  for (int cycle = 0; cycle < 3; ++cycle) {
    vxtest::EnsureScripting();
    // The names keep and m stay defined for the next probe, and live wrapper objects are still
    // held when the interpreter is shut down.
    EXPECT_EQ(vxtest::Probe("keep = Point(1, 2); m = Matrix(); (Point(1, 2) + Point(1, 1), OK)"), "ok");
    EXPECT_EQ(vxtest::Probe("(keep + Point(1, 1), OK, cRGB_RED)"), "(<Point: x=2, y=3, orphan>, 1, 65535)");
    // Wrappers still held by scripts die while the interpreter is finalised.
    vx::script::ShutdownScripting();
    EXPECT_FALSE(vx::script::IsScriptingRunning());
  }
  vxtest::EnsureScripting();
  EXPECT_EQ(vxtest::Probe("Rect(1, 2)"), "<Rect: 0,0,1,2>");
}

// The interpreter writes no byte code: the standard library's is read from
// Debian's __pycache__ folders, so a write cut short (a full disk, a
// file-size limit) can never spoil a later start. The user's own modules
// (of the macro folders) are cached in the program's cache folder, each
// entry written whole or not at all: one cut short, or of an older source,
// is compiled again.
TEST(ScriptRuntime, OnlyTheUsersOwnModulesAreCachedAndADamagedEntryIsCompiledAgain) {
  vxtest::EnsureScripting();
  EXPECT_EQ(vxtest::Probe("import sys, json; (sys.pycache_prefix, sys.dont_write_bytecode, json.__cached__)"), "ok");
  EXPECT_EQ(vxtest::Probe("(sys.pycache_prefix, sys.dont_write_bytecode, json.__cached__.startswith("
                          "'/usr/lib/python3.11/json/__pycache__/'))"),
            "(None, True, True)");
  // The shared interpreter is stopped first, so that the start below takes up the changed cache
  // folder and search folders.
  vx::script::ShutdownScripting();

  TempDir dir;
  const std::filesystem::path cache = dir / "cache" / "veltrax" / "scripts";
  const char* oldCache = std::getenv("XDG_CACHE_HOME");
  // The old value is copied before setenv, which may invalidate the pointer getenv returned. After
  // that the pointer serves only to tell whether the variable was set.
  const std::string keptCache = oldCache ? oldCache : "";
  setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  dir.Write("macros/usermod.py", "VALUE = 41\n");
  vx::script::ScriptStartOptions options = vxtest::TestStartOptions();
  options.searchFolders = {(dir / "macros").string()};
  ASSERT_TRUE(vx::script::StartScripting(options));
  auto entries = [&] {
    std::vector<std::filesystem::path> found;
    // With an error code a cache folder that does not exist yet gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(cache, ec)) found.push_back(e.path());
    return found;
  };
  auto importValue = [] {
    vxtest::ClearOutput();
    // Dropping the module from sys.modules makes the import go back to the source and cache;
    // otherwise the copy in memory would answer. Error output is added to the result, so a failed
    // import shows its traceback in the comparison.
    RunScriptText("import sys\nsys.modules.pop('usermod', None)\nimport usermod\nprint(usermod.VALUE, end='')\n",
                  "<import>");
    return vxtest::Output().out + vxtest::Output().err;
  };
  EXPECT_EQ(importValue(), "41");
  ASSERT_EQ(entries().size(), 1u);
  const std::filesystem::path entry = entries()[0];
  const std::string whole = ReadAll(entry);
  // An entry cut short is compiled again and written whole.
  WriteAll(entry, whole.substr(0, 40));
  EXPECT_EQ(importValue(), "41");
  EXPECT_EQ(ReadAll(entry), whole);
  // A new source whose entry cannot be written whole leaves none cut short.
  dir.Write("macros/usermod.py", "VALUE = 42  # " + std::string(200, 'x') + "\n");
  {
    // Only this import runs under the 64-byte limit; the 215-byte source was written before it.
    // The import still gives 42, because running the module does not depend on storing its entry.
    FileSizeLimit limit(64);
    EXPECT_EQ(importValue(), "42");
  }
  ASSERT_EQ(entries().size(), 1u) << "a temporary entry was left";
  // The entry of the older source is still there byte for byte, so the failed write never touched
  // it. Once the limit is lifted, the next import replaces it.
  EXPECT_EQ(ReadAll(entry), whole);
  EXPECT_EQ(importValue(), "42");
  EXPECT_NE(ReadAll(entry), whole);
  // The standard library left nothing in the cache.
  EXPECT_EQ(RunScriptText("import email.mime.text\n", "<import>").status, ScriptStatus::kOk);
  EXPECT_EQ(entries().size(), 1u);
  // The interpreter that uses the temporary folders is shut down before the variable is put back
  // and the folders go away.
  vx::script::ShutdownScripting();
  if (oldCache)
    setenv("XDG_CACHE_HOME", keptCache.c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
}

}  // namespace
