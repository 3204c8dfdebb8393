// A font file opened and written again through the open and generate
// procedures of the font list, on one of the routes the font check takes:
// .ttf and .otf to either (or to Type 1), and through a native document.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class OPTIONS;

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

}  // namespace vx::test
