// The error texts: each domain's codes with one text each, and the
// domain's own words for a code it does not list.
#include "base/error_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

// Each domain lists a code once (two texts for one code would make the
// message depend on the order of the list), and a code it does not list
// gets the domain's own words.
TEST(ErrorTexts, OneTextPerCodeAndAFallback) {
  struct Row {
    int code;
    const char* text;
  };
#define VX_TEST_ROW(name, number, text) {number, text},
  const std::map<vx::ErrorDomain, std::vector<Row>> domains = {
      {vx::ErrorDomain::kCff, {VX_CFF_ERRORS(VX_TEST_ROW)}},
      {vx::ErrorDomain::kType1Import, {VX_TYPE1_IMPORT_ERRORS(VX_TEST_ROW)}},
      {vx::ErrorDomain::kBdf, {VX_BDF_ERRORS(VX_TEST_ROW)}},
      {vx::ErrorDomain::kLayout, {VX_LAYOUT_ERRORS(VX_TEST_ROW)}},
      {vx::ErrorDomain::kSfnt, {VX_SFNT_ERRORS(VX_TEST_ROW)}},
  };
#undef VX_TEST_ROW
  for (const auto& [domain, rows] : domains) {
    std::set<int> codes;
    for (const Row& r : rows) {
      EXPECT_TRUE(codes.insert(r.code).second) << int(domain) << ": code " << r.code << " twice";
      EXPECT_STREQ(vx::ErrorText(domain, r.code), r.text);
    }
  }
  EXPECT_STREQ(vx::ErrorText(vx::ErrorDomain::kCff, -999), "the CFF data is damaged");
  EXPECT_STREQ(vx::ErrorText(vx::ErrorDomain::kType1Import, -1), "the file cannot be read");
  EXPECT_STREQ(vx::ErrorText(vx::ErrorDomain::kBdf, -42), "BDF Font Error: Unknown error");
  EXPECT_STREQ(vx::ErrorText(vx::ErrorDomain::kLayout, 0), "no error");
  EXPECT_STREQ(vx::ResultKeyText("IDSE_TTERROR"), "The TrueType or OpenType font cannot be read.");
  EXPECT_STREQ(vx::ResultKeyText("IDSX_UNKNOWN"), "IDSX_UNKNOWN");
}

}  // namespace
