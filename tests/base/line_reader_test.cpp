#include "base/line_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

TEST(LineReader, LinesEndAtAnyBreakAndOverlongLinesAreSkippedWhole) {
  const std::string text = "one\r\ntwo\n\rthree\r\r" + std::string(20, 'x') + "\nfour\n\nfive";
  const std::vector<std::string> expected = {"one", "two", "three", "", "four", "", "five"};
  std::istringstream in(text);
  std::vector<std::string> read;
  std::string line;
  while (ReadBoundedLine(in, line, 10)) read.push_back(line);
  EXPECT_EQ(read, expected);
  std::vector<std::string> split;
  for (std::string_view v : SplitBoundedLines(text, 10, false)) split.emplace_back(v);
  EXPECT_EQ(split, expected);
  split.clear();
  for (std::string_view v : SplitBoundedLines(text, 10, true)) split.emplace_back(v);
  EXPECT_EQ(split, (std::vector<std::string>{"one", "two", "three", "four", "five"}));
}
