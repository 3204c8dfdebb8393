// The autohinter in the embedded interpreter: the answers of the hinter's
// children, byte for byte; a refused glyph; scripts keep the real logging
// module; a small job hinted with no child started; the command line's
// bare interpreter; psautohint's C core called directly gives the
// interpreter's answers.
#include "scripting/runtime/interpreter_hinter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/postscript/autohint.h"
#include "formats/postscript/autohint_library.h"
#include "formats/postscript/t1_font_import.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "script_env.h"
#include "scripting/py_support.h"
#include "support/freetype_font.h"

namespace {

const char* kHinterFont = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";

bool InterpreterHinterUsable() {
  return std::system("/usr/bin/python3 -c 'import psautohint' 2>/dev/null") == 0 &&
         std::filesystem::exists(kHinterFont);
}

// The font information and the outlines of a few NimbusSans glyphs, as the
// Type 1 writer sends them.
struct HINTERJOB {
  std::string fontInfo;
  std::vector<std::string> bez;
};

HINTERJOB NimbusGlyphs(const std::vector<const char*>& names) {
  HINTERJOB job;
  std::unique_ptr<FONT> font(ReadType1File(kHinterFont));
  if (!font) return job;
  CAutoHint hinter(1, font.get());
  hinter.SetMaster(0);
  CAutoColor color(hinter.zones.data(), static_cast<int>(hinter.zones.size()), hinter.otherZones.data(),
                   static_cast<int>(hinter.otherZones.size()), hinter.hStems.data(),
                   static_cast<int>(hinter.hStems.size()), hinter.vStems.data(), static_cast<int>(hinter.vStems.size()),
                   1000, 0);
  job.fontInfo = color.fontInfo;
  for (const char* name : names)
    if (const GLYPH* g = font->GetGlyphByName(name)) job.bez.push_back(HinterOutline(g, 0).bez);
  return job;
}

TEST(InterpreterHinter, AnswersAsTheChildrenDo) {
  if (!InterpreterHinterUsable()) GTEST_SKIP() << "psautohint or the URW fonts are not installed";
  vxtest::EnsureScripting();
  const HINTERJOB job = NimbusGlyphs({"H", "O", "a", "g", "S", "ampersand", "eight"});
  ASSERT_EQ(job.bez.size(), 7u);
  AUTOHINTPROCESS children(1);
  children.allowLocal = false;
  for (size_t k = 0; k < job.bez.size(); ++k) {
    std::string expected, got, message;
    ASSERT_TRUE(children.Run(job.fontInfo, job.bez[k], expected, message)) << message;
    ASSERT_EQ(vx::script::HintInInterpreter(job.fontInfo, job.bez[k], got, message), 1) << message;
    EXPECT_EQ(got, expected) << k;
  }
  // A glyph the hinter refuses is refused here too, without an error left
  // pending.
  std::string out, message;
  EXPECT_EQ(vx::script::HintInInterpreter(job.fontInfo, "garbage", out, message), 0);
  EXPECT_FALSE(message.empty());
  EXPECT_FALSE(PyErr_Occurred());
  // Scripts get the real logging module, not the hinter's quiet one.
  EXPECT_EQ(vxtest::Probe("hasattr(__import__('logging'), 'Handler')"), "True");
}

// The library's answer, or its refusal and message, is the interpreter's
// for every outline glyph of a Type 1 and a TrueType font (the TrueType
// outlines as they come: the hinter sees no difference), and damaged input.
TEST(InterpreterHinter, LibraryAnswersAsTheInterpreterDoes) {
  if (!InterpreterHinterUsable()) GTEST_SKIP() << "psautohint or the URW fonts are not installed";
  std::string where;
  ASSERT_TRUE(AutohintLibraryAvailable(&where)) << where;
  vxtest::EnsureScripting();
  HINTERJOB job = NimbusGlyphs({});
  {
    std::unique_ptr<FONT> font(ReadType1File(kHinterFont));
    ASSERT_TRUE(font);
    for (int i = 0; i < font->GlyphCount(); ++i)
      if (font->GetGlyph(i)->nodeCount) job.bez.push_back(HinterOutline(font->GetGlyph(i), 0).bez);
  }
  FreeTypeFont dejavu("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  for (int gid = 0; dejavu.ok() && gid < dejavu.GlyphCount(); gid += 3) {
    GLYPH g(1);
    if (dejavu.Load(gid, &g) && g.nodeCount) job.bez.push_back(HinterOutline(&g, 0).bez);
  }
  job.bez.push_back("garbage");
  job.bez.push_back("");
  job.bez.push_back("sc 10 10 mt 20 ct cp ed");
  int hinted = 0;
  for (size_t k = 0; k < job.bez.size(); ++k) {
    std::string want, got, wantMessage, gotMessage;
    const int expected = vx::script::HintInInterpreter(job.fontInfo, job.bez[k], want, wantMessage);
    ASSERT_EQ(HintWithLibrary(job.fontInfo, job.bez[k], got, gotMessage), expected) << k << ": " << job.bez[k];
    EXPECT_EQ(got, want) << k;
    EXPECT_EQ(gotMessage, wantMessage) << k;
    hinted += expected == 1;
  }
  EXPECT_GT(hinted, 1500);
}

TEST(InterpreterHinter, SmallJobStartsNoChild) {
  if (!InterpreterHinterUsable()) GTEST_SKIP() << "psautohint or the URW fonts are not installed";
  vxtest::EnsureScripting();
  const HINTERJOB job = NimbusGlyphs({"H", "O", "a"});
  AUTOHINTPROCESS pool(2);
  vx::script::InstallInterpreterHinter();
  for (const std::string& bez : job.bez) pool.Ahead(job.fontInfo, bez);
  for (const std::string& bez : job.bez) {
    std::string out, message;
    EXPECT_TRUE(pool.Run(job.fontInfo, bez, out, message)) << message;
    EXPECT_NE(out.find(" rb"), std::string::npos);
  }
  AUTOHINTPROCESS::SetLocalHinter(nullptr);
  EXPECT_EQ(pool.ChildStarts(), 0);
  EXPECT_EQ(pool.LocalAnswers(), 3);
  EXPECT_EQ(pool.Pid(), -1);
}

// The command line's bare interpreter: a process of its own (the tests'
// interpreter is the scripts' one), which hints as the children do
// without the site module's start (no .pth files, no sitecustomize) and
// ends with the program.
void HintInBareInterpreter() {
  const HINTERJOB job = NimbusGlyphs({"H", "O", "ampersand"});
  AUTOHINTPROCESS children(1);
  children.allowLocal = false;
  vx::script::InstallBareInterpreterHinter();
  int wrong = job.bez.size() == 3 ? 0 : 1;
  for (const std::string& bez : job.bez) {
    std::string expected, got, message;
    if (!children.Run(job.fontInfo, bez, expected, message) ||
        vx::script::HintInInterpreter(job.fontInfo, bez, got, message) != 1 || got != expected) {
      std::fprintf(stderr, "not hinted as the children hint: %s\n", message.c_str());
      ++wrong;
    }
  }
  PyObject* modules = PyImport_GetModuleDict();
  if (PyDict_GetItemString(modules, "sitecustomize") || !PyDict_GetItemString(modules, "psautohint._psautohint")) {
    std::fprintf(stderr, "the site start ran, or the hinter is not loaded\n");
    ++wrong;
  }
  AUTOHINTPROCESS::SetLocalHinter(nullptr);
  vx::script::StopBareInterpreter();
  if (Py_IsInitialized()) ++wrong;
  std::exit(wrong);
}

TEST(InterpreterHinter, BareInterpreterHintsWithoutTheSiteStart) {
  if (!InterpreterHinterUsable()) GTEST_SKIP() << "psautohint or the URW fonts are not installed";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(HintInBareInterpreter(), testing::ExitedWithCode(0), "");
}

}  // namespace
