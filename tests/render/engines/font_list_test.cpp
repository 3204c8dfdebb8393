// The installed-font list: the style order, the families and styles that
// fontconfig reports, and stale lists after activations.
#include "render/engines/font_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/typeservices/type_services.h"
#include "support/file_contents.h"
#include "support/model_test_util.h"
#include "support/temp_dir.h"

namespace {

std::string Family(FIEFontList* list, uint32_t f) {
  char buffer[256];
  // The length goes in as the buffer's capacity and comes back as the number of characters, from
  // which the string is built.
  uint32_t length = sizeof buffer;
  EXPECT_EQ(FIE_GetFontFamilyName(list, f, buffer, &length), 0);
  return std::string(buffer, length);
}

std::vector<std::string> Members(FIEFontList* list, uint32_t f) {
  std::vector<std::string> out;
  // The count is signed because -1 stands for a stale list or a bad index; the loop then does not
  // run and the result is empty.
  for (int32_t m = 0; m < FIE_CountFamilyMembers(list, f); ++m) {
    char buffer[256];
    uint32_t length = sizeof buffer, id = 0;
    EXPECT_EQ(FIE_GetFamilyMember(list, f, uint32_t(m), &id, buffer, &length), 0);
    EXPECT_NE(id, 0u);
    out.emplace_back(buffer, length);
  }
  return out;
}

// Families and their styles as the list holds them.
std::map<std::string, std::vector<std::string>> Contents(FIEFontList* list) {
  std::map<std::string, std::vector<std::string>> out;
  for (int32_t f = 0; f < FIE_CountFontFamilies(list); ++f) out[Family(list, uint32_t(f))] = Members(list, uint32_t(f));
  return out;
}

}  // namespace

TEST(FontList, StylesFollowTheStyleOrderThenTheirNames) {
  // Ranked styles come first, in rank order; the others follow by name. In the second case Light
  // and Semi-Bold end the list that way, although Semi-Bold's rank is -1, so the rank cannot
  // simply be compared as a number.
  struct Case {
    std::vector<std::string> styles, sorted;
  } cases[] = {
      {{"Bold", "Italic", "Regular", "Condensed"}, {"Regular", "Bold", "Italic", "Condensed"}},
      {{"Semi-Bold", "Light", "Bold Italic", "Black-Oblique", "book"},
       {"book", "Bold Italic", "Black-Oblique", "Light", "Semi-Bold"}},
      {{"Oblique", "Roman", "Plain", "Black", "BlackItalic", "BoldOblique"},
       {"Roman", "Plain", "Black", "Oblique", "BlackItalic", "BoldOblique"}},
  };
  for (const Case& c : cases) {
    std::vector<FIEFontListEntry> entries;
    // The entries differ only in style, so the family cannot decide the order.
    for (const std::string& s : c.styles) entries.push_back(FIEFontListEntry{1, 32767, "Family", s});
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return FIECompareFontListEntries(a, b) < 0; });
    std::vector<std::string> got;
    for (const auto& e : entries) got.push_back(e.style);
    EXPECT_EQ(got, c.sorted);
  }
  EXPECT_EQ(FIEStyleRank("Semi-Bold"), -1);
  EXPECT_EQ(FIEStyleRank("bold-italic"), 8);
  // Equal ranks are the same entry; families differ by name, not case.
  EXPECT_EQ(FIECompareFontListEntries({1, 32767, "Sans", "Regular"}, {2, 32767, "sans", "regular"}), 0);
  // Tells a comparison without case from one by bytes: c sorts before d, but a byte comparison
  // would put the capital A first.
  EXPECT_LT(FIECompareFontListEntries({1, 32767, "abc", "Regular"}, {2, 32767, "ABD", "Regular"}), 0);
}

TEST(FontList, HoldsWhatFontconfigReportsForDejaVuAndURW) {
  // "family[,more]:style=style[,more]" lines; the first names count.
  std::set<std::pair<std::string, std::string>> reported;
  std::string lines = CommandOutput("fc-list : family style");
  size_t at = 0;
  while (at < lines.size()) {
    // A last line without a newline is still taken: find then gives npos, the rest of the text is
    // used and the loop ends.
    size_t end = lines.find('\n', at);
    std::string line = lines.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? lines.size() : end + 1;
    size_t colon = line.find(":style=");
    if (colon == std::string::npos) continue;
    // The comma may be missing (npos, the largest value) or belong to the styles after the colon;
    // the minimum handles both. "DejaVu Sans,DejaVu Sans Light:style=ExtraLight" gives "DejaVu
    // Sans" and "ExtraLight".
    std::string family = line.substr(0, std::min(colon, line.find(',')));
    std::string style = line.substr(colon + 7);
    style = style.substr(0, style.find(','));
    for (const char* prefix : {"DejaVu", "Nimbus", "URW", "C059", "P052", "Z003", "D050000L", "Standard Symbols"})
      if (family.rfind(prefix, 0) == 0) reported.insert({family, style});
  }
  // Without this check, missing fonts or a failed fc-list would leave the loop below little or
  // nothing to test.
  ASSERT_GT(reported.size(), 40u);
  FIEFontList* list = FIE_CreateFontList();
  auto contents = Contents(list);
  for (const auto& [family, style] : reported) {
    ASSERT_TRUE(contents.count(family)) << family;
    const auto& styles = contents[family];
    EXPECT_NE(std::find(styles.begin(), styles.end(), style), styles.end()) << family << " " << style;
  }
  // Within each family the members keep the list's order, no two alike.
  for (const auto& [family, styles] : contents)
    for (size_t i = 1; i < styles.size(); ++i)
      EXPECT_LT(FIECompareFontListEntries({0, 0, family, styles[i - 1]}, {0, 0, family, styles[i]}), 0)
          << family << ": " << styles[i - 1] << " before " << styles[i];
  // All the members in exact order: plain styles first, then bold, italic and bold italic. In C059
  // Roman takes the place of Regular.
  EXPECT_EQ(contents["Nimbus Sans"], (std::vector<std::string>{"Regular", "Bold", "Italic", "Bold Italic"}));
  EXPECT_EQ(contents["C059"], (std::vector<std::string>{"Roman", "Bold", "Italic", "Bold Italic"}));
  FIE_DisposeFontList(list);
}

// The list comes from fontconfig's cache: building it opens no installed
// font file but the variable ones (whose instances it reads), so a start
// costs the same with thousands of fonts installed.
TEST(FontList, IsBuiltWithoutOpeningTheInstalledFonts) {
  if (!CommandOutput("fc-list :variable=true file").empty()) GTEST_SKIP() << "variable fonts are installed";
  // The counter may already have moved in earlier tests, so only the difference across building
  // and counting matters.
  const uint32_t before = ATSFontFilesOpened();
  FIEFontList* list = FIE_CreateFontList();
  EXPECT_GT(FIE_CountFontFamilies(list), 20);
  EXPECT_EQ(ATSFontFilesOpened(), before);
  FIE_DisposeFontList(list);
}

TEST(FontList, ActivationsMakeTheListStaleUntilRefreshed) {
  TempDir dir;
  // A copy of DejaVu Sans under a family name of its own.
  std::string renamed = (dir.path / "Renamed.ttf").string();
  // Name 1 is the family, set for both the Windows and the Macintosh platform. Name 16, the
  // typographic family, is removed because readers prefer it to name 1.
  std::string script =
      "/usr/bin/python3 -c \"from fontTools.ttLib import TTFont; f=TTFont('/usr/share/fonts/truetype/dejavu/"
      "DejaVuSans.ttf'); n=f['name']; [n.setName('Vx Test Family', 1, p, e, l) for p, e, l in ((3, 1, 0x409), (1, 0, "
      "0))]; n.removeNames(nameID=16); f.save('" +
      renamed + "')\"";
  ASSERT_EQ(std::system(script.c_str()), 0);
  const std::string bytes = ReadAll(renamed);
  ASSERT_FALSE(bytes.empty());

  FIEFontList* list = FIE_CreateFontList();
  int32_t before = FIE_CountFontFamilies(list);
  ASSERT_GT(before, 0);
  EXPECT_FALSE(Contents(list).count("Vx Test Family"));
  ATSFontContainerRef container = 0;
  ASSERT_EQ(ATSFontActivateFromMemory(bytes.data(), uint32_t(bytes.size()), &container), noErr);
  char buffer[8];
  uint32_t length = sizeof buffer, id = 0;
  // On a stale list the counting calls return -1 and the name calls 10, even for an index that was
  // valid before.
  EXPECT_EQ(FIE_CountFontFamilies(list), -1);
  EXPECT_EQ(FIE_CountFamilyMembers(list, 0), -1);
  EXPECT_EQ(FIE_GetFontFamilyName(list, 0, buffer, &length), 10);
  EXPECT_EQ(FIE_GetFamilyMember(list, 0, 0, &id, buffer, &length), 10);
  EXPECT_EQ(FIE_RefreshFontList(list), 0);
  EXPECT_EQ(FIE_CountFontFamilies(list), before + 1);
  auto contents = Contents(list);
  // Only the family was renamed, so the style is still DejaVu's own "Book".
  EXPECT_EQ(contents["Vx Test Family"], std::vector<std::string>{"Book"});
  ASSERT_EQ(ATSFontDeactivate(container), noErr);
  // Deactivating a font makes the list stale as well, not just activating one.
  EXPECT_EQ(FIE_CountFontFamilies(list), -1);
  FIE_RefreshFontList(list);
  EXPECT_EQ(FIE_CountFontFamilies(list), before);

  // Lengths and indices.
  length = 1;
  // A capacity of 1 has room for the terminator alone: the call succeeds, reports length 0 and
  // overwrites the x. With 4, three characters and the terminator fit, so a long name is cut
  // without an error.
  buffer[0] = 'x';
  EXPECT_EQ(FIE_GetFontFamilyName(list, 0, buffer, &length), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(length, 0u);
  length = 4;
  EXPECT_EQ(FIE_GetFontFamilyName(list, 0, buffer, &length), 0);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(buffer[3], 0);
  EXPECT_EQ(FIE_GetFontFamilyName(list, 0, nullptr, &length), 0);
  // Indices start at 0, so the family count itself is the first one out of range. That is error 8,
  // distinct from the 10 of a stale list.
  EXPECT_EQ(FIE_GetFontFamilyName(list, uint32_t(before), buffer, &length), 8);
  EXPECT_EQ(FIE_GetFamilyMember(list, 0, 999, &id, buffer, &length), 8);
  // Here the two cases look alike: a bad family index also gives -1.
  EXPECT_EQ(FIE_CountFamilyMembers(list, uint32_t(before)), -1);
  EXPECT_EQ(FIE_DisposeFontList(list), 0);
  EXPECT_EQ(FIE_DisposeFontList(nullptr), 0);
}
