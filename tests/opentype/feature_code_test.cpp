// The font's feature code: splitting text into blocks, writing it back,
// the "aalt" block, line location, glyph renames and the tag-name file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "opentype/ot_data.h"

namespace {

// Lists the block tags in stored order and keeps duplicates, so one comparison checks the number
// of blocks, their order and their tags.
std::vector<std::string> Tags(const OT_DATA& d) {
  std::vector<std::string> t;
  for (auto& b : d.featureBlocks) t.push_back(TagToString(b->tag));
  return t;
}

TEST(FeatureCode, SplitsTextIntoPrefixAndBlocks) {
  OT_DATA d;
  // The input mixes CR LF with bare LF, puts the word "feature" in a comment and leaves a lookup
  // between two blocks. None of these may start a block of its own.
  d.ReadFeatureCode(
      "languagesystem DFLT dflt;\r\n"
      "@digits = [zero one];\r\n"
      "# the feature list below\r\n"
      "feature liga {\r\n  sub f i by fi;\r\n} liga;\r\n"
      "lookup stray { sub a by b; } stray;\r\n"
      "\r\n"
      "feature kern { pos A V -50; } kern;\n"
      "feature liga { sub f l by fl; } liga;\n");
  ASSERT_TRUE(d.HasPrefix());
  EXPECT_EQ(d.PrefixText(), "languagesystem DFLT dflt;\n@digits = [zero one];\n# the feature list below\n");
  EXPECT_EQ(Tags(d), std::vector<std::string>({"liga", "kern", "liga"}));
  // Text after a block's closing line stays with it; line breaks become LF;
  // each block ends with one carriage return.
  EXPECT_EQ(d.featureBlocks[0]->name,
            "feature liga {\n  sub f i by fi;\n} liga;\nlookup stray { sub a by b; } stray;\r");
  // Two blocks carry the tag "liga", at 0 and 2, and the search gives the first. A tag without a
  // block gives -1.
  EXPECT_EQ(d.FindFeature("liga"), 0);
  EXPECT_EQ(d.FindFeature("smcp"), -1);

  std::ostringstream out;
  // Writing turns the stored LF, and the single CR that ends a block, into CR LF: "stray;\r"
  // becomes "stray;\r\n". The blank line before "feature kern" was dropped on reading and does not
  // come back.
  d.WriteFeatureCode(out, "");
  EXPECT_EQ(out.str(),
            "languagesystem DFLT dflt;\r\n@digits = [zero one];\r\n# the feature list below\r\n"
            "feature liga {\r\n  sub f i by fi;\r\n} liga;\r\nlookup stray { sub a by b; } stray;\r\n"
            "feature kern { pos A V -50; } kern;\r\nfeature liga { sub f l by fl; } liga;\r\n");
  std::ostringstream withoutKern;
  d.WriteFeatureCode(withoutKern, "kern");
  EXPECT_EQ(withoutKern.str().find("feature kern"), std::string::npos);
}

// Every line break of the written feature code is CR LF, and reading the
// text back and writing it again gives the same bytes.
TEST(FeatureCode, WrittenTextHasCrLfLinesAndSurvivesReadingBack) {
  // The inputs differ in their line breaks: LF, CR LF with blank lines, bare CR, none at all, and
  // several LFs at the end.
  const char* texts[] = {
      "languagesystem DFLT dflt;\n@c = [a b];\nfeature liga {\n  sub f i by fi;\n} liga;\n"
      "feature kern {\n  pos A V -50;\n} kern;\n",
      "@c = [a b];\r\n\r\nfeature liga {\r\n  sub f i by fi;\r\n} liga;\r\n\r\n",
      "@c = [a b];\rfeature liga {\r} liga;\rfeature kern {\r} kern;",
      "feature liga { sub f i by fi; } liga;",
      "feature kern {\n} kern;\n\n\n",
  };
  // Each CR needs an LF after it and each LF a CR before it, so "\r\r\n" fails at its first
  // character. The bounds are tested first, which keeps the neighbour's index inside the string.
  auto hasOnlyCrLf = [](const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n')) return false;
      if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
    }
    return true;
  };
  for (const char* text : texts) {
    OT_DATA d;
    d.ReadFeatureCode(text);
    std::ostringstream first;
    d.WriteFeatureCode(first, "");
    EXPECT_TRUE(hasOnlyCrLf(first.str())) << first.str();
    OT_DATA back;
    back.ReadFeatureCode(first.str());
    EXPECT_EQ(Tags(back), Tags(d));
    std::ostringstream second;
    back.WriteFeatureCode(second, "");
    // The second writing is compared with the first, not with the input, because the first may
    // already have changed the input's line breaks.
    EXPECT_EQ(second.str(), first.str()) << text;
  }
  OT_DATA d;
  d.ReadFeatureCode(texts[0]);
  std::ostringstream out;
  d.WriteFeatureCode(out, "");
  // The loop checks only line breaks, tags and stability, which text lost on the first reading
  // could still pass. This comparison pins the full content for one input.
  EXPECT_EQ(out.str(),
            "languagesystem DFLT dflt;\r\n@c = [a b];\r\n"
            "feature liga {\r\n  sub f i by fi;\r\n} liga;\r\n"
            "feature kern {\r\n  pos A V -50;\r\n} kern;\r\n");
}

TEST(FeatureCode, SplitterEdgeCases) {
  struct Case {
    const char* text;
    bool prefix;
    std::vector<std::string> tags;
  };
  // Blanks alone before the first block make no prefix, but a comment does. The word inside a
  // comment, a string or a longer name such as "@features" or "feature_x" starts no block, and
  // text without blocks is all prefix.
  const Case cases[] = {
      {"feature liga { } liga;", false, {"liga"}},
      {"  \n\t feature liga { } liga;", false, {"liga"}},
      {"# feature in a comment\nfeature smcp { } smcp;", true, {"smcp"}},
      {"@features = [a];\nfeature_x;\n\"feature\"", true, {}},
      // No closing tag: the block takes the rest, no further blocks.
      {"feature liga { sub f i by fi;\nfeature kern { } kern;", false, {"liga"}},
      // A five-character tag ends at the next "feature" token, even inside.
      {"feature ligax { feature liga; } ligax;", false, {"liga", "liga"}},
      // A required feature's tag keeps its leading blank; three letters
      // alone make no tag.
      {"feature  RQD {\n  sub a by b;\n}  RQD;\nfeature liga { } liga;", false, {" RQD", "liga"}},
      {"feature RQD { } RQD;", false, {""}},
  };
  for (const Case& c : cases) {
    OT_DATA d;
    d.ReadFeatureCode(c.text);
    EXPECT_EQ(d.HasPrefix(), c.prefix) << c.text;
    std::vector<std::string> tags = Tags(d);
    // Assigning from c_str() cuts the string at its first NUL, so bytes from there on take no part
    // in the comparison.
    for (auto& t : tags) t = t.c_str();  // a five-character tag keeps four
    EXPECT_EQ(tags, c.tags) << c.text;
  }
}

TEST(FeatureCode, BlockEndingInNonAsciiTextKeepsIt) {
  // Only the line breaks before the next block are trimmed: a comment
  // ending in UTF-8 text must come back whole.
  OT_DATA d;
  // Both bytes of the accented letter are above 127 and so negative where char is signed. Trimming
  // everything that compares below a blank would eat them along with the line break.
  d.ReadFeatureCode("feature liga { } liga; # caf\xC3\xA9\nfeature kern { } kern;");
  ASSERT_EQ(d.featureBlocks.size(), 2u);
  std::string first = d.featureBlocks[0]->name;
  EXPECT_NE(first.find("caf\xC3\xA9"), std::string::npos) << first;
}

// The prefix holds code only where it has more than blanks, line breaks
// and comments; a prefix read before a block holds none.
TEST(FeatureCode, PrefixHasCodeOnlyForCode) {
  // A comment ends at its line break or at the end of the text, so "# no line end" holds no code,
  // while a class definition on the line after a comment does.
  const std::vector<std::pair<const char*, bool>> prefixes{
      {"", false},
      {"\r\n", false},
      {" \t\r\n\r\n", false},
      {"# classes\r\n  # none\r\n", false},
      {"# no line end", false},
      {"languagesystem DFLT dflt;\r\n", true},
      {"# classes\r\n@UC = [A B];\r\n", true},
  };
  for (const auto& [prefix, code] : prefixes) {
    OT_DATA data;
    data.SetPrefix(prefix);
    EXPECT_EQ(data.PrefixHasCode(), code) << '"' << prefix << '"';
  }
  OT_DATA blocks;
  blocks.ReadFeatureCode(std::string("\r\nfeature liga {\r\n} liga;\r\n"));
  EXPECT_FALSE(blocks.PrefixHasCode());
  EXPECT_FALSE(blocks.featureBlocks.empty());
}

TEST(FeatureCode, ReplacesGlyphNamesAsWholeWords) {
  struct Case {
    const char* text;
    const char* expected;  // null: nothing replaced
  };
  // A dot, an underscore and further letters continue a word, so "a.sc", "@a_class" and "aa" stay
  // as they are. The quote mark ends one: "a'" becomes "x'".
  const Case cases[] = {
      {"sub a by b;", "sub x by b;"}, {"sub [a a.sc] by a;", "sub [x a.sc] by x;"},
      {"sub a.sc by b;", nullptr},    {"a", "x"},
      {"@a_class = [aa];", nullptr},  {"pos a' 10;", "pos x' 10;"},
  };
  for (const Case& c : cases) {
    std::string result;
    bool replaced = ReplaceWholeWords(c.text, "a", "x", result);
    EXPECT_EQ(replaced, c.expected != nullptr) << c.text;
    // Where nothing is replaced only the return value is checked, so these cases promise nothing
    // about the content of result.
    if (c.expected) {
      EXPECT_EQ(result, c.expected);
    }
  }
  std::string ignored;
  EXPECT_FALSE(ReplaceWholeWords("", "a", "x", ignored));
  EXPECT_FALSE(ReplaceWholeWords(nullptr, "a", "x", ignored));

  OT_DATA d;
  d.ReadFeatureCode("@c = [a b];\nfeature liga { sub a b by a_b; } liga;\n");
  // One call renames in the prefix and in the blocks alike, while the ligature name "a_b" stays
  // whole.
  d.ReplaceGlyphName("a", "A");
  EXPECT_EQ(d.PrefixText(), "@c = [A b];\n");
  // The last block keeps its own final LF before the added CR. Line breaks are trimmed only where
  // another block follows.
  EXPECT_EQ(d.featureBlocks[0]->name, "feature liga { sub A b by a_b; } liga;\n\r");
}

TEST(FeatureCode, LocatesLinesInBlocks) {
  OT_DATA d;
  d.ReadFeatureCode("line1\nfeature liga {\n sub f i by fi;\n} liga;\nfeature kern {\n} kern;\n");
  // Written: "line1" (line 1), liga (lines 2-4), kern (lines 5-6).
  int32_t block = 9, line = 0;
  ASSERT_EQ(d.LocateLine(1, block, line), 1);
  EXPECT_EQ(block, -1);
  EXPECT_EQ(line, 1);
  ASSERT_EQ(d.LocateLine(3, block, line), 1);
  EXPECT_EQ(block, 0);
  EXPECT_EQ(line, 2);  // " sub f i by fi;"
  ASSERT_EQ(d.LocateLine(6, block, line), 1);
  EXPECT_EQ(block, 1);
  EXPECT_EQ(line, 2);                          // "} kern;"
  ASSERT_EQ(d.LocateLine(7, block, line), 1);  // just past the end
  EXPECT_EQ(block, 1);
  EXPECT_EQ(line, 7);
  EXPECT_EQ(d.LocateLine(8, block, line), 0);
  EXPECT_EQ(d.LocateLine(1000, block, line), 0);
}

TEST(FeatureCode, BuildsAaltFromSingleAndAlternateFeatures) {
  OT_DATA d;
  // Returns the index of the lookup just added, which addFeature stores as the feature's only
  // lookup.
  auto addLookup = [&](uint16_t kind, uint16_t type) {
    auto l = std::make_unique<OT_LOOKUP>();
    l->tableKind = kind;
    l->lookupType = type;
    d.lookups.push_back(std::move(l));
    return int32_t(d.lookups.size() - 1);
  };
  OT_SCRIPT script(MakeTag("latn"));
  script.defaultLanguage = std::make_unique<OT_LANGUAGE>(MakeTag("dflt"));
  // A feature holds a plain pointer to the language that script owns, so script has to stay alive
  // while BuildAalt runs.
  auto addFeature = [&](const char* tag, int32_t lookup) {
    auto f = std::make_unique<OT_FEATURE>(MakeTag(tag));
    f->lookupIndices.push_back(lookup);
    f->languages.push_back(script.defaultLanguage.get());
    d.features.push_back(std::move(f));
  };
  addFeature("smcp", addLookup(OT_KIND_GSUB, 1));
  addFeature("liga", addLookup(OT_KIND_GSUB, 4));  // ligatures are no alternates
  addFeature("salt", addLookup(OT_KIND_GSUB, 3));
  addFeature("smcp", addLookup(OT_KIND_GSUB, 1));  // a tag is taken once
  addFeature("kern", addLookup(OT_KIND_GPOS, 2));
  d.ReadFeatureCode("feature liga { } liga;\n");
  d.BuildAalt();
  ASSERT_EQ(Tags(d), std::vector<std::string>({"aalt", "liga"}));
  // The new block goes in front and names each accepted tag once, in feature order. "liga" is left
  // out for its lookup type and "kern" because its lookup is a GPOS one.
  EXPECT_EQ(d.featureBlocks[0]->name, "feature aalt{\n  feature smcp;\n  feature salt;\n} aalt;\n");

  // Without any features a rebuild removes the earlier "aalt" block and adds none. The "liga" text
  // block stays, although no feature stands behind it.
  d.features.clear();
  d.BuildAalt();
  EXPECT_EQ(Tags(d), std::vector<std::string>({"liga"}));
}

TEST(TagNames, ReadsTheShippedFileAndQuotedFields) {
  // The tag names are shared state outside any OT_DATA, so the test clears them before loading and
  // again at its end.
  ResetTagNames();
  std::istringstream in(
      "remarks without quotes are an empty field only when they hold a comma\n"
      "\"SCRIPT\",\"Latin\",\"latn\",\n\"language\",\"Turkish\",\"TRK\",\n"
      "\"OTHER\",\"x\",\"y\",\"FEATURE\",\"Standard Ligatures\",\"liga\",\n\"END\",\"FEATURE\",\"No\",\"nono\",");
  // The three are latn, TRK and liga. The kind is read in either case, an unknown kind is passed
  // over even when a known one follows on its line, and "END" stops the reading before "nono".
  EXPECT_EQ(LoadTagNames(in), 3);
  char name[64];
  ASSERT_EQ(FindTagName(nullptr, MakeTag("TRK "), OT_TAGKIND_LANGUAGE, name, sizeof name), 1);
  EXPECT_STREQ(name, "Turkish");
  // The kind is part of the search: "latn" is known as a script but not as a feature.
  EXPECT_EQ(FindTagName(nullptr, MakeTag("latn"), OT_TAGKIND_FEATURE, name, sizeof name), 0);
  char small[4];
  ASSERT_EQ(FindTagName(nullptr, MakeTag("liga"), OT_TAGKIND_FEATURE, small, sizeof small), 1);
  // The name is cut to the buffer: four bytes hold three characters and the closing NUL.
  EXPECT_STREQ(small, "Sta");

  ResetTagNames();
  ASSERT_GT(LoadTagNamesFromDataDir(), 300);
  ASSERT_EQ(FindTagName(nullptr, MakeTag("kern"), OT_TAGKIND_FEATURE, name, sizeof name), 1);
  EXPECT_STREQ(name, "Kerning");
  EXPECT_EQ(FindTagName(nullptr, MakeTag("lao "), OT_TAGKIND_SCRIPT, name, sizeof name), 1);
  EXPECT_EQ(FindTagName(nullptr, MakeTag("ARA "), OT_TAGKIND_LANGUAGE, name, sizeof name), 1);

  // Names appear as comments in generated feature text.
  OT_DATA d;
  auto lookup = std::make_unique<OT_LOOKUP>();
  lookup->tableKind = OT_KIND_GPOS;
  lookup->lookupType = 2;
  d.lookups.push_back(std::move(lookup));
  auto script = std::make_unique<OT_SCRIPT>(MakeTag("latn"));
  script->defaultLanguage = std::make_unique<OT_LANGUAGE>(MakeTag("dflt"));
  script->defaultLanguage->scriptIndex = 0;
  auto f = std::make_unique<OT_FEATURE>(MakeTag("kern"));
  f->lookupIndices = {0};
  // The pointer is taken before script moves into the holder. Moving a unique_ptr leaves the
  // object where it is, so the pointer stays valid.
  f->languages.push_back(script->defaultLanguage.get());
  d.scripts.push_back(std::move(script));
  d.features.push_back(std::move(f));
  d.BuildFeatureCode(true);
  EXPECT_EQ(d.featureBlocks[0]->name,
            "feature kern { # Kerning\n script latn; # Latin\nlookup kern0 {\nlookupflag 0;\n} kern0;\n} kern;\n");
  // With names still loaded, later tests that expect plain lines such as " script latn;" would
  // find name comments in them.
  ResetTagNames();
}

}  // namespace
