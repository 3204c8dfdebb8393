// A font file opened and written again through the open and generate
// procedures of the font list, on one of the routes the font check takes:
// .ttf and .otf to either (or to Type 1), and through a native document.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/settings/options.h"
#include "support/temp_dir.h"

namespace vx::test {

// The program's font list emptied and set to work without questions, with
// these preferences.
void ResetRouteFontList(OPTIONS* preferences);

// `source` opened and written as `ext` (".ttf", ".otf", ".pfb", or ".kzd"
// for the source's own format written again from a native document) into
// `dir`, as out<N> with N counted by `written`; the path written, or empty
// with the failure added to the test. An sfnt written must pass the
// OpenType sanitizer. The font list holds the font last opened.
std::string ConvertOnRoute(const std::string& source, const std::string& ext, const std::filesystem::path& dir,
                           OPTIONS* preferences, int* written);

// What a Python script (run by Debian's interpreter) prints of a font file,
// the file and `args` its arguments.
std::string InspectFont(const char* script, const std::string& font, const std::vector<std::string>& args = {});

// A script for InspectFont that prints, for each glyph named in its further
// arguments, a line of the name, its left side bearing in hmtx, the least x
// of fontTools' bounds and of FreeType's exact box of its outline, both
// rounded once.
extern const char* const kBearingsScript;

// A test of fonts written on routes: the encodings loaded and the font list
// reset around each test, its preferences, and a folder for what it writes.
class RouteTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // `source` written as `ext` into the test's folder (ConvertOnRoute).
  std::string ConvertFile(const std::string& source, const std::string& ext) {
    return ConvertOnRoute(source, ext, dir_.path(), &prefs_, &written_);
  }
  static std::string Inspect(const char* script, const std::string& font, const std::vector<std::string>& args = {}) {
    return InspectFont(script, font, args);
  }

  OPTIONS prefs_;
  TempDir dir_;
  int written_ = 0;
};

}  // namespace vx::test
