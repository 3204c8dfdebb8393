// Weight and width names, copyright holders and the shortening of menu names.
#include "model/font/font_naming.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/text_utils.h"
#include "model/font/font.h"

TEST(FontNaming, WeightAndWidthClasses) {
  const struct {
    const char* name;
    int weight;
  } weights[] = {{"bold", 700},  {"HEAVYFACE", 900}, {"Obese", 1000},     {"Any", 0},
                 {"Allegro", 0}, {"Semibold", 600},  {"Bold Italic", -1}, {nullptr, -1}};
  // Case does not count, but Bold has to be the whole name: "Bold Italic" gives -1, as null does.
  // Allegro gives 0 just like Any, so 0 is a result and not a failure.
  for (const auto& c : weights) EXPECT_EQ(WeightClassFromName(c.name), c.weight) << (c.name ? c.name : "null");

  const struct {
    int value;
    const char* name;
  } values[] = {{149, "Thin"},  {150, "UltraLight"}, {400, "Normal"}, {849, "ExtraBold"},
                {850, "Heavy"}, {0, "All"},          {-1, "Normal"}};
  // The limits lie midway between the hundreds: 149 is still Thin and 150 is UltraLight, 849
  // ExtraBold and 850 Heavy. Zero has a name of its own and -1 falls back to Normal.
  for (const auto& c : values) EXPECT_STREQ(WeightNameFromValue(c.value), c.name) << c.value;

  const struct {
    const char* name;
    int widthClass;
  } widths[] = {{"Condensed", 3},  {"ULTRA-EXPANDED", 9}, {"Semi-expanded Bold", 7}, {"Wide", 5},
                {"Small caps", 0}, {"semi-condensed", 4}, {"SemiCondensed", 3},      {"Ultra-condensed Italic", 3},
                {nullptr, 5}};
  // The hyphen matters: "semi-condensed" is 4, but "SemiCondensed" is found just as condensed, 3.
  // A further word has the same effect, so "Semi-expanded Bold" is 7. Null and "Wide" give the
  // normal width 5, while "Small caps" gives 0.
  for (const auto& c : widths) EXPECT_EQ(WidthClassFromName(c.name), c.widthClass) << (c.name ? c.name : "null");
  // Classes outside the table give null, so a caller has to check before using the text.
  EXPECT_EQ(WidthNameFromClass(10), nullptr);
  EXPECT_EQ(WidthNameFromClass(-1), nullptr);
  EXPECT_STREQ(WidthNameFromClass(5), "Normal");
}

TEST(FontNaming, CopyrightYearAndHolder) {
  const struct {
    const char* copyright;
    int year;
    const char* source;
  } cases[] = {
      {"Copyright (c) 2001 by Acme Intl. Ltd. Some text", 2001, "by Acme Intl"},
      {"Copyright 1998 Acme Inc. All rights reserved.", 1998, "Acme Inc"},
      {"(c) 2004 Acme Corp. Portions (c) 2001 Other", 2001, "Acme Corp"},
      {"\xA9 1995-1998 Foundry", 1998, "Foundry"},
      {"1,999", 1, nullptr},
  };
  for (const auto& c : cases) {
    FONTINFOBLOCK b;
    b.Init();
    StrAssign(&b.copyright, c.copyright);
    // The last year wins, 2001 over an earlier 2004 and 1998 from a range, while the holder is the
    // text after the first year up to a full stop. "1,999" is read as far as the comma and leaves
    // no holder.
    ParseCopyright(&b);
    EXPECT_EQ(b.year, c.year) << c.copyright;
    if (c.source)
      EXPECT_STREQ(b.source, c.source) << c.copyright;
    else
      EXPECT_EQ(b.source, nullptr) << c.copyright;
    b.Free();
  }
}

TEST(FontNaming, ShortenedMenuNames) {
  const struct {
    const char* source;
    int n;
    const char* shortened;
  } cases[] = {
      {"Quillon Neue Ultra Light Condensed Oblique", 27, "QuillonNeUltrLighCondObli"},
      {"Quillon MM", 7, "QuillMM"},
      {"Quillon Text MM", 7, "QuilTMM"},
      {"Short name with blanks", 27, "Short name with blanks"},
      {"Name With Blanks That Is 30 ch", 27, "NameWithBlanksThatIs30ch"},
      {"ABCDEFGHIJ", 7, "ABCDEFG"},
      // The walk stops short of the room; the Ms still end the name.
      {"AbcDefghijKlmnopqMM", 12, "AbcDeKlmMM"},
      {"Aaaaaaaa Bbbbbbb Cccccc DdddMM", 12, "AaaaaaaBCDMM"},
  };
  for (const auto& c : cases) {
    char out[64];
    // Filling the buffer first makes a missing terminator show up in the comparison.
    std::memset(out, 'x', sizeof out);
    // A name that fits stays as it is, blanks included. The 30-character one fits in 27 once its
    // six blanks are gone, and longer ones have their words cut. A closing MM survives the cut:
    // "Quillon MM" in 7 is "QuillMM".
    ShortenMenuName(out, c.source, c.n);
    EXPECT_STREQ(out, c.shortened) << c.source;
    // Here n counts characters without the terminator, so the buffer needs n + 1 bytes.
    EXPECT_LE(int(std::strlen(out)), c.n);
  }
  char fit[64];
  const std::string hundred(100, 'a');
  // Here the size includes the terminator: 60 leaves room for 59 characters.
  CopyTextToFit(fit, hundred.c_str(), 60);
  EXPECT_EQ(std::string(fit), std::string(59, 'a'));
  CopyTextToFit(fit, nullptr, 60);
  EXPECT_STREQ(fit, "");
  // Length decides first, so "Ab" comes before "Aaa" although b sorts after a. The text counts
  // between equal lengths.
  EXPECT_LT(CompareByLengthThenText("Ab", "Aaa"), 0);
  EXPECT_GT(CompareByLengthThenText("Ab", "Aa"), 0);
  EXPECT_LT(CompareByLengthThenText(nullptr, nullptr), 0);
}

TEST(FontNaming, WeightNameOfAnInstance) {
  FONT font(0);
  char name[64] = "";
  WEIGHTVECTOR w(2);
  font.GetWeightNameForWeights(name, &w);
  EXPECT_STREQ(name, "Normal");
  StrAssign(&font.info.weight, "all");
  font.masters.masters[1].force_bold = 1;
  w.h[0] = 0.4;
  w.h[1] = 0.6;
  // Master 1 is the bold one and has 0.6 of the weight, so the instance is Bold. At 0.4 the same
  // font gives Normal.
  font.GetWeightNameForWeights(name, &w);
  EXPECT_STREQ(name, "Bold");
  w.h[0] = 0.6;
  w.h[1] = 0.4;
  font.GetWeightNameForWeights(name, &w);
  EXPECT_STREQ(name, "Normal");
  StrAssign(&font.info.weight, "Semibold");
  // A weight name other than "all" is taken as it stands, whatever the masters say.
  font.GetWeightNameForWeights(name, &w);
  EXPECT_STREQ(name, "Semibold");
}
