/*
 * Exercises string tables at two levels: the parser, which turns the text of a table into a map or
 * an error naming the line, and the lookups, which find a key in a named table. The lookups work
 * on table state shared by the whole process, so both lookup tests leave it reset for whatever
 * runs next.
 */
#include "platform/bundle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

TEST(StringsFile, ParsesEntriesEscapesAndComments) {
  std::map<std::string, std::string> e;
  std::string error;
  // \U takes four hex digits and yields UTF-8, so 263A becomes the bytes E2 98 BA. An entry with
  // no value, like K3, stands for its own key.
  ASSERT_TRUE(
      vx::ParseStringsText("/* a */ \"K1\" = \"tab\\there\";\n// x\n\"K2\"=\"q\\\"\\\\\";\n\"K3\";\n"
                           "\"K4\" = \"\\U263A\";",
                           e, &error))
      << error;
  EXPECT_EQ(e["K1"], "tab\there");
  EXPECT_EQ(e["K2"], "q\"\\");
  EXPECT_EQ(e["K3"], "K3");
  EXPECT_EQ(e["K4"], "\xE2\x98\xBA");
}

TEST(StringsFile, ErrorsNameTheLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"\"A\" = \"1\"", "line 1: expected ';'"},           {"\"A\" \"1\";", "line 1: expected '='"},
      {"\n\n\"A\" = \"1;", "line 3: unterminated string"}, {"/* open", "line 1: unterminated comment"},
      {"\"A\" = \"\\U12\";", "line 1: bad \\U escape"},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> e;
    std::string error;
    EXPECT_FALSE(vx::ParseStringsText(c.text, e, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// The second argument is the fallback when the key or its table is not found.
TEST(Bundle, MissingTableOrKeyGivesTheValue) {
  vx::ResetStringTables();
  EXPECT_EQ(vx::BundleCopyLocalizedString("IDS_YES", "IDS_YES"), "Yes");
  EXPECT_EQ(vx::BundleCopyLocalizedString("IDS_NOPE", "IDS_NOPE"), "IDS_NOPE");
  EXPECT_EQ(vx::BundleCopyLocalizedString("IDS_YES", "fallback", "NoSuchTable"), "fallback");
  EXPECT_FALSE(vx::BundleLookupString("x", "../escape").has_value());
  vx::ResetStringTables();
}

TEST(Bundle, TableSplitOverSeveralFiles) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("vx_bundle_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "Localizable.strings") << "\"A\" = \"base\"; \"B\" = \"base\";";
  std::ofstream(dir / "Localizable.fonts.strings") << "\"B\" = \"fonts\"; \"C\" = \"fonts\";";
  // No dot follows the table's name here, so this is a different table.
  std::ofstream(dir / "LocalizableX.strings") << "\"D\" = \"other table\";";
  std::ofstream(dir / "AFX.strings") << "\"A\" = \"afx\";";
  vx::SetStringTablesDir(dir);
  EXPECT_EQ(vx::BundleLookupString("A"), "base");
  EXPECT_EQ(vx::BundleLookupString("B"), "fonts");  // later file wins
  EXPECT_EQ(vx::BundleLookupString("C"), "fonts");
  EXPECT_FALSE(vx::BundleLookupString("D").has_value());
  EXPECT_EQ(vx::BundleLookupString("A", "AFX"), "afx");
  vx::ResetStringTables();
  fs::remove_all(dir);
}

}  // namespace
