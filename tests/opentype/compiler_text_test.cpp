// Feature text for the compiler: blocks without rules are blanked out, line
// ends stay, and everything else is left exactly as written.
#include "opentype/compiler_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// The text with comments removed and runs of blanks made one.
std::string Words(const std::string& text) {
  std::istringstream lines(text);
  std::string line, out;
  while (std::getline(lines, line)) {
    const size_t hash = line.find('#');
    std::istringstream words(line.substr(0, hash));
    for (std::string w; words >> w;) out += (out.empty() ? "" : " ") + w;
  }
  return out;
}

TEST(CompilableFeatureText, BlocksWithoutRulesAreBlanked) {
  struct Case {
    const char* what;
    std::string text, words;
  } cases[] = {
      {"empty and comment-only lookups, and the references to them",
       "lookup s1 {\n  sub a by b;\n} s1;\nlookup m1 {\n} m1;\nlookup m2 {\nlookupflag RightToLeft;\n#  pos a mark "
       "b;\n} m2;\n"
       "feature mark {\n  lookup m1;\n  lookup m2;\n  lookup s1;\n} mark;\n",
       "lookup s1 { sub a by b; } s1; feature mark { lookup s1; } mark;"},
      {"a feature with only flags, scripts and languages",
       "languagesystem DFLT dflt;\nfeature liga { sub f i by f_i; } liga;\n"
       "feature mkmk {\n script arab;\nlookupflag IgnoreLigatures;\n language URD ;\n} mkmk;\n",
       "languagesystem DFLT dflt; feature liga { sub f i by f_i; } liga;"},
      {"nested lookup blocks without rules, the feature kept for its others",
       "feature mark {\nlookup mark5 {\nlookupflag RightToLeft;\n} mark5;\n script latn;\nlookupflag 0;\n"
       "lookup mark6 {\n  pos a b -10;\n} mark6;\n} mark;\n",
       "feature mark { script latn; lookupflag 0; lookup mark6 { pos a b -10; } mark6; } mark;"},
      {"aalt loses the features that are gone, then itself",
       "feature aalt {\n  feature salt;\n  feature mkmk;\n} aalt;\nfeature aalt { feature mkmk; } aalt;\n"
       "feature salt { sub a by b; } salt;\nfeature mkmk { lookupflag 0; } mkmk;\n",
       "feature aalt { feature salt; } aalt; feature salt { sub a by b; } salt;"},
      {"features and lookups the text does not define are left to the compiler",
       "feature aalt { feature smcp; } aalt;\nfeature liga { lookup elsewhere; } liga;\ninclude(other.fea)\n",
       "feature aalt { feature smcp; } aalt; feature liga { lookup elsewhere; } liga; include(other.fea)"},
      {"strings and other blocks are no statements of their own",
       "table name {\n  nameid 9 \"a } b; { c\";\n} name;\nfeature ss01 {\n featureNames { name \"x;}\"; };\n} ss01;\n",
       "table name { nameid 9 \"a } b; { c\"; } name; feature ss01 { featureNames { name \"x;}\"; }; } ss01;"},
      {"text that is no feature syntax stays as it is", "feature liga {\n  sub f i by f_i;\n",
       "feature liga { sub f i by f_i;"},
      {"anonymous blocks stay as they are",
       "anon sbit {\n } whatever;\n} sbit;\nfeature mkmk { lookupflag 0; } mkmk;\n",
       "anon sbit { } whatever; } sbit; feature mkmk { lookupflag 0; } mkmk;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = CompilableFeatureText(c.text);
    EXPECT_EQ(Words(out), c.words) << out;
    ASSERT_EQ(out.size(), c.text.size());
    // Line ends stay where they were.
    for (size_t i = 0; i < out.size(); ++i) {
      if (c.text[i] != '\n' && out[i] != '\n') continue;
      ASSERT_EQ(out[i], c.text[i]) << i;
    }
  }
}

// Lookups that call themselves, directly or through others, are found and
// named; calls that end somewhere are none.
TEST(LookupCycle, FindsLookupsThatCallThemselves) {
  const struct {
    const char* what;
    const char* text;
    const char* cycle;
  } cases[] = {
      {"a lookup calling itself", "lookup L {\n  sub a' lookup L b;\n} L;\nfeature calt { lookup L; } calt;\n",
       "L -> L"},
      {"two lookups calling each other inside a feature",
       "feature calt {\n lookup A { sub a' lookup B; } A;\n lookup B { sub b' lookup A; } B;\n} calt;\n",
       "A -> B -> A"},
      {"a chain that ends", "lookup S { sub a by b; } S;\nlookup C { sub x a' lookup S; } C;\n", ""},
      {"a feature naming a lookup twice", "lookup S { sub a by b; } S;\nfeature liga { lookup S; lookup S; } liga;\n",
       ""},
      {"a name in a comment", "lookup L {\n  sub a by b; # lookup L\n} L;\n", ""},
      {"text that is no feature syntax", "lookup L { sub a' lookup L;\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LookupCycle(c.text), c.cycle) << c.what;
}

}  // namespace
