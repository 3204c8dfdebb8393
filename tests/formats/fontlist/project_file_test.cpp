// Project files read without running them: the two line forms the
// open-font list writes, with raw and escaped path literals; any other
// line refuses the whole file.
#include "formats/fontlist/project_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ProjectText, ReadsTheTwoLineFormsAndRefusesAnythingElse) {
  std::vector<PROJECTSTEP> steps;
  std::string error;
  ASSERT_TRUE(
      ReadProjectText("vx.Open(r\"/a/b c.kzd\")\r\n\nvx.SetFontWindow(-1,  Rect(10, 20, 300, 400), 0)\n"
                      "vx.Open(\"/q/say \\\"hi\\\"\\\\x\\x0a.kzd\")\n",
                      &steps, &error))
      << error;
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].path, "/a/b c.kzd");
  EXPECT_EQ(steps[1].kind, PROJECTSTEP::kPlaceWindow);
  EXPECT_EQ(std::vector<int32_t>(steps[1].rect, steps[1].rect + 4), (std::vector<int32_t>{10, 20, 300, 400}));
  EXPECT_EQ(steps[2].path, "/q/say \"hi\"\\x\n.kzd");
  for (const char* bad : {"import os", "vx.Open(r\"/a\"); import os", "vx.Open(r\"/a\" + x)", "vx.Open(open('x'))",
                          "vx.SetFontWindow(-1, Rect(1, 2, 3), 0)", "# a comment", "vx.Open(\"\\n\")"}) {
    steps.clear();
    EXPECT_FALSE(ReadProjectText(std::string("vx.Open(r\"/ok.kzd\")\n") + bad + "\n", &steps, &error)) << bad;
    EXPECT_TRUE(steps.empty());
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}

}  // namespace
