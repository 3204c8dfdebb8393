// Parameter texts of the 41 action kinds: what each reads, what it writes,
// and that a written text read into a fresh action writes the same again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "transform/action_kinds.h"

namespace {

// The factory hands back a raw pointer, and the unique_ptr takes it over at once. A kind outside
// the factory's range gives an empty pointer, which Reformat would dereference unchecked, so pass
// only valid kinds.
std::unique_ptr<ACTION_BASE> Make(int kind) { return std::unique_ptr<ACTION_BASE>(ACTION_BASE::Create(kind, nullptr)); }

// Copies the characters into a std::string, so the result can be kept after the returned text is
// gone and EXPECT_EQ compares contents instead of addresses.
std::string Format(ACTION_BASE& a) { return a.FormatParameters().c_str(); }

// Reads `text` into a fresh action of the kind and writes it back.
std::string Reformat(int kind, const char* text) {
  // Starting from a new action matters: fields that the text leaves out show their own fallback
  // values, not leftovers of an earlier parse.
  auto a = Make(kind);
  a->ParseParameters(text);
  return Format(*a);
}

}  // namespace

// Probes one number past each end of the range, then every kind inside it. ASSERT_NE ends the test
// on a null action, because the next line reads its type.
TEST(ActionFactory, MakesEveryKindAndRefusesOthers) {
  EXPECT_EQ(ACTION_BASE::Create(41, nullptr), nullptr);
  EXPECT_EQ(ACTION_BASE::Create(-1, nullptr), nullptr);
  for (int k = 0; k < kActionKindCount; ++k) {
    auto a = Make(k);
    ASSERT_NE(a, nullptr) << k;
    EXPECT_EQ(a->type, k);
  }
  // The type number alone would not show that the right class was built, so the first and last
  // kinds are also checked by dynamic_cast. The temporary owner lives until the end of the
  // statement, long enough for the cast.
  EXPECT_NE(dynamic_cast<ACTION_SHIFT*>(Make(0).get()), nullptr);
  EXPECT_NE(dynamic_cast<ACTION_CLEANUP*>(Make(40).get()), nullptr);
  EXPECT_STREQ(Make(40)->shortName.c_str(), "Clean Up");
}

// These 16 kinds and the 25 in the round-trip table below make up all 41. A kind that gains
// parameters has to move from this list to that table.
TEST(ActionFactory, ParameterlessKindsWriteNothingAndDescribeByName) {
  for (int k : {6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 20, 30, 32, 38, 39}) {
    auto a = Make(k);
    // The three numbers are bait: a kind that wrongly stored any of them would write them back in
    // the next check.
    a->ParseParameters("1 2 3");
    EXPECT_EQ(Format(*a), "") << k;
    EXPECT_STREQ(a->GetDescription().c_str(), a->shortName.c_str()) << k;
    EXPECT_EQ(a->panelId, -1) << k;
  }
}

TEST(ActionTexts, DefaultsAndChosenValuesRoundTrip) {
  struct Case {
    int kind;
    const char* text;     // read into a fresh action
    const char* written;  // what it then writes
  };
  // An empty text shows the defaults. A missing last field does not always fall back to its
  // default: kind 2 defaults to a final 1, yet "2 3 0 1" writes a final 0, while kind 33 keeps its
  // default 1 after "3 10 1 0". Kind 5 is hexadecimal and padded to four digits, so "ff" becomes
  // "00FF". Flags come back as 0 or 1, as the 5 in the first text of kind 22 shows.
  const Case cases[] = {
      {0, "", "0 0 0"},
      {0, " -120 45 1", "-120 45 1"},
      {0, "7.9 -3.9", "7 -3 0"},  // reals truncated, the mask flag cleared
      {1, "0 1 1", "0 1 1"},
      {1, "1 1", "1 1 0"},
      {2, "", "0.8 1 1 0 1"},
      {2, "1.23456 0.5 1 2 1", "1.235 0.5 1 2 1"},
      {2, "2 3 0 1", "2 3 0 1 0"},
      {2, "0.75 1.25 1", "0.75 1.25 1 0 0"},
      {3, "", "15.00 1 0 0 0"},
      {3, "-30.5 0 3 100 -50", "-30.50 0 3 100 -50"},
      {3, "45 1 1 100 -50", "45.00 1 1 0 0"},  // the point only in mode 3
      {4, "", "12.00 0 0"},
      {4, "-8.25 1 2", "-8.25 1 2"},
      {4, "20 1", "20.00 1 0"},
      {5, "", "0007"},
      {5, "30", "0030"},
      {5, "ff", "00FF"},
      {14, "", "0002"},
      {14, "0001", "0001"},
      {18, "", "600 0 0"},
      {18, "700 2 1", "700 2 1"},
      {18, "512 3", "512 3 0"},
      {19, "", "50 50 0 0 0 0 0 0 1"},
      {19, "10 -20 1 2 1 100 600 1 0", "10 -20 1 2 1 100 600 1 0"},
      {19, "10 20 1 2 1 100 600 1", "10 20 1 2 1 100 600 1 0"},
      {19, "10 20 1 2 1 100 600", "10 20 1 2 1 100 600 0 0"},
      {19, "10 20 1 2 1", "10 20 1 2 0 0 0 1 0"},  // five fields: the fifth is the mask flag
      {19, "10 20 1 2", "10 20 1 2 0 0 0 0 0"},
      {19, "10 20 1 2 1 100", "50 50 0 0 0 0 0 0 1"},  // six fields: nothing changes
      {21, "", "2 2"},
      {21, "1 4", "1 4"},
      {21, "9 -3", "4 0"},  // indices of tables, held to 0..4
      {22, "", "20 20 1 0 0"},
      {22, "30 15.7 5 1 2", "30 15 1 1 2"},
      {23, "12 4", "12 4"},
      {24, "", "50 -50 10"},
      {24, "-5 7 3", "-5 7 3"},
      {25, "100 100 20", "100 100 20"},
      {26, "", "0.000000 0.000000"},
      {26, "0.5 -1.25", "0.500000 -1.250000"},
      {27, "-200 800 12 1 3", "-200 800 12 1 3"},
      {27, "-200\v800\f12\r1\t3", "-200 800 12 1 3"},  // any white space separates
      {28, "", "5 5"},
      {28, "12 -3", "12 -3"},
      {29, "", "0 100 0"},
      {29, "4 150 1", "4 150 1"},
      {31, "", "2 2"},
      {31, "0 5", "0 5"},
      {33, "", "0 0 0 0 1"},
      {33, "f -5 1 1 0", "f -5 1 1 0"},
      {33, "3 10 1 0", "3 10 1 0 1"},
      {34, "", "50"},
      {34, "75.9", "75"},
      {35, "", "10 10 2 1 0"},
      {35, "-4 8 1 0 1", "-4 8 1 0 1"},
      {36, "", "40 0 100 0 0 0"},
      {36, "30 45 120 3 1 2", "30 45 120 3 1 2"},
      {37, "", "100 0 1"},
      {37, "25 1 0", "25 1 0"},
      {40, "", "1 4"},
      {40, "1 0", "1 0"},
      {40, "0 3", "0 3"},
  };
  for (const Case& c : cases) {
    // The first pass may round or fill in, so the second pass starts from the written text, not
    // from the original. For kind 2, 1.23456 becomes 1.235 and must then stay 1.235.
    const std::string once = Reformat(c.kind, c.text);
    EXPECT_EQ(once, c.written) << "kind " << c.kind << " text '" << c.text << "'";
    EXPECT_EQ(Reformat(c.kind, once.c_str()), once) << "kind " << c.kind << " read back";
  }
}

// A text with too few fields or no readable number is refused whole, so the leading fields that
// could be read are not stored either.
TEST(ActionTexts, UnreadableTextsChangeNothing) {
  struct Case {
    int kind;
    const char* text;
  };
  // For example, kind 22 given "1 2 3" must still write its default "20 20 1 0 0", and kind 40
  // given "1" must still write "1 4".
  const Case cases[] = {{3, "10 1 0 0"}, {0, "x"}, {22, "1 2 3"}, {35, "1 2 3 4"}, {36, "1"}, {40, "1"}, {5, "zz"}};
  for (const Case& c : cases) {
    auto fresh = Make(c.kind);
    EXPECT_EQ(Reformat(c.kind, c.text), Format(*fresh)) << c.kind << " '" << c.text << "'";
  }
}

// The text carries only extra and preset; fitting is derived from the preset, 0 for preset 0 and 1
// for preset 3. Both texts go into the same action, so the second parse must also overwrite what
// the first one set.
TEST(ActionTexts, CleanupPresetDecidesTheFittingFlag) {
  auto a = Make(40);
  // The unchecked cast relies on kind 40 being an ACTION_CLEANUP, which the factory test confirms.
  // The reference is valid only while the unique_ptr holds the action.
  auto& c = static_cast<ACTION_CLEANUP&>(*a);
  c.ParseParameters("1 0");
  EXPECT_EQ(c.extra, 1);
  EXPECT_EQ(c.fitting, 0);
  c.ParseParameters("0 3");
  EXPECT_EQ(c.extra, 0);
  EXPECT_EQ(c.preset, 3);
  EXPECT_EQ(c.fitting, 1);
}

TEST(ActionTexts, AdjustKeepsItsMeasureFlagOutOfTheText) {
  auto a = Make(33);
  auto& adj = static_cast<ACTION_ADJUST&>(*a);
  // Set before parsing, so that a parse which reset the flag would be noticed. Since the text has
  // no field for it, copying an action through its text loses this setting.
  adj.measure = 1;
  adj.ParseParameters("3 10 1 0 0");
  EXPECT_EQ(adj.measure, 1);
  EXPECT_EQ(Format(adj), "3 10 1 0 0");
}

// The descriptions spell out the choices in words, not in letters.
TEST(ActionDescriptions, ShowTheParametersInWords) {
  // Kind 5 reads its mask as hexadecimal: 26 is 0x20 + 4 + 2, giving vertical guides, links and
  // vertical hints. In kind 19 the third and fourth fields choose how each side is treated: 0 sets
  // the value, 1 adds it, 2 subtracts it and 3 keeps the side, so "10 20 1 2" reads as left +10,
  // right -20.
  const struct {
    int kind;
    const char* parameters;
    const char* shown;
  } cases[] = {
      {0, "10 -20 1", "Move by (10, -20), not the mask"},
      {1, "1 1 1", "Mirror both ways, sidebearings swapped"},
      {1, "0 1 0", "Mirror vertically"},
      {2, "0.8 1 1 0 1", "Scale 80% x 100% about the origin, hints too, metrics too"},
      {2, "1.2 1.2 0 1 0", "Scale 120% x 120% about the centre"},
      {3, "90 0 3 10 -20", "Rotate (90 degrees counter-clockwise) about (10, -20)"},
      {3, "15 1 2 0 0", "Rotate (15 degrees clockwise) about the reference point"},
      {4, "12 0 0", "Slant (12 degrees to the right) about the origin"},
      {5, "26", "Remove hints: vertical, guides: vertical, links too"},  // 0x26
      {5, "33", "Remove hints: all, guides: all"},
      {14, "2", "Contour direction (PostScript)"},
      {14, "1", "Contour direction (TrueType)"},
      {40, "1 4", "Clean Up, extremes, refit (tolerance 4)"},
      {40, "0 0", "Clean Up"},
      {18, "600 0 1", "Width 600, outline centred, the mask too"},
      {18, "500 3 0", "Width 500, outline kept in place"},
      {19, "10 20 1 2 0 0 0 1 1", "Sidebearings: left +10, right -20, the mask too, components compensated"},
      {19, "50 0 0 3 1 100 400 0 0", "Sidebearings: left 50, right kept, measured between heights 100 and 400"},
      {22, "20 30 1 1 1", "Outlined bold 20, 30, height kept, round joins"},
      {22, "20 20 0 0 0", "Bold 20, 20"},
      {27, "-200 800 40 1 10", "Gradient 40 steps from -200 to 800, top to bottom"},
      {29, "2 50 1", "Envelope preset 2, 50%, random"},
      {33, "d 10 1 1 1", "Adjust left sidebearing, width and kerning by 10%, the mask too, components compensated"},
      {33, "2 -5 0 0 0", "Adjust right sidebearing by -5 units"},
      {35, "10 10 2 1 1", "Parallel (10, 10), both sides, ends connected, source replaced"},
      {35, "5 0 0 0 0", "Parallel (5, 0), left side"},
  };
  for (const auto& c : cases) {
    auto a = Make(c.kind);
    a->ParseParameters(c.parameters);
    EXPECT_EQ(std::string(a->GetDescription().c_str()), c.shown) << c.kind << " " << c.parameters;
  }
}
