// Real fonts: their GSUB and GPOS are read, written as feature text, and
// compiled back by fontTools' feaLib; the lookups must survive.
#include <gtest/gtest.h>

#include <sstream>

#include "ot_test_util.h"
#include "test_paths.h"

using namespace ottest;

namespace {

std::string FeatureFileOf(const std::string& fontPath, int32_t* readCode) {
  FontGlyphs glyphs(fontPath);
  OT_DATA data;
  std::vector<uint8_t> gpos, gsub;
  *readCode = ReadLayout(data, fontPath, &glyphs, gpos, gsub);
  data.NameClasses();
  data.BuildFeatureCode(true);
  data.BuildAalt();
  // As the sfnt import does: the language systems lead the prefix.
  std::ostringstream prefix;
  data.WriteLanguageSystems(prefix);
  data.WriteFeaturePrefix(prefix);
  data.SetPrefix(prefix.str().c_str());
  data.SetLanguageSystems(nullptr);
  std::ostringstream out;
  data.WriteFeatureCode(out, "");
  return out.str();
}

class FeatureRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(FeatureRoundTrip, CompiledLookupsEqualTheOriginals) {
  const std::string font = GetParam();
  if (!std::filesystem::exists(font)) GTEST_SKIP() << font << " is not installed";
  int32_t code = -1;
  std::string fea = FeatureFileOf(font, &code);
  EXPECT_EQ(code, 0);
  TempDir dir;
  WriteAll(dir.path() / "features.fea", fea);
  int exitCode = 0;
  std::vector<uint8_t> script = ReadBytes(VX_FIXTURES_DIR "/opentype/compare_layout.py");
  std::string report =
      RunPython(std::string(script.begin(), script.end()), {font, (dir.path() / "features.fea").string()}, &exitCode);
  EXPECT_EQ(exitCode, 0) << report;
  EXPECT_NE(report.find("compared "), std::string::npos) << report;
  EXPECT_EQ(report.find("MISMATCH"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Fonts, FeatureRoundTrip, ::testing::Values(kDejaVuSans, kDejaVuSerif, kUrwBookman));

}  // namespace
