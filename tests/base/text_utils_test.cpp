#include "base/text_utils.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/array.h"
#include "base/cstrings.h"
#include "support/temp_dir.h"

namespace {

struct Owned {
  std::unique_ptr<char[]> p;
  explicit Owned(char* s) : p(s) {}
};

std::vector<std::string> Lines(const std::string& bytes, int32_t max = 255) {
  std::istringstream in(bytes);
  std::vector<std::string> out;
  std::vector<char> buf(size_t(max) + 1);
  while (in.good()) {
    ReadTextLine(in, buf.data(), max);
    if (!in.good() && !buf[0]) break;
    out.emplace_back(buf.data());
  }
  return out;
}

TEST(HeapStrings, TrimmingAndEquality) {
  Owned crlf(StrDupTrimmed("name\r\n"));
  EXPECT_STREQ(crlf.p.get(), "name");
  Owned space(StrDupTrimmed(" "));
  EXPECT_STREQ(space.p.get(), " ");
  EXPECT_EQ(StrDupTrimmed("\t"), nullptr);
  EXPECT_EQ(StrDupTrimmed(nullptr), nullptr);
  Owned high(StrDupTrimmed("caf\xC3\xA9"));
  EXPECT_STREQ(high.p.get(), "caf\xC3\xA9");

  char* field = nullptr;
  StrAssign(&field, "a\n");
  EXPECT_STREQ(field, "a");
  StrAssign(&field, "\n");
  EXPECT_EQ(field, nullptr);
  StrAssign(&field, "b");
  StrFree(&field);
  EXPECT_EQ(field, nullptr);

  EXPECT_FALSE(StrEqual(nullptr, ""));
  EXPECT_TRUE(StrEqual(nullptr, nullptr));
  EXPECT_TRUE(StrEqual("x", "x"));
  EXPECT_TRUE(MemEqual(nullptr, nullptr, 0, 0));
  EXPECT_FALSE(MemEqual("ab", "ab", 2, 1));
  EXPECT_FALSE(MemEqual("ab", nullptr, 2, 2));
  EXPECT_STREQ(SkipChars(" \t\x01x y"), "x y");
}

TEST(ReadTextLine, LineEndsAndCuts) {
  // Blank lines survive in a file of one kind of line end, whichever.
  for (const char* end : {"\r\n", "\n", "\r"}) {
    const std::string e = end;
    EXPECT_EQ(Lines("a" + e + e + e + "b" + e), (std::vector<std::string>{"a", "", "", "b"})) << int(e.size());
  }
  // A line feed after CR LF is taken as part of that line end.
  EXPECT_EQ(Lines("a\r\n\nb"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Lines("a\r\r\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Lines("a\n\r\rb\n"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Lines("abcdef", 3), (std::vector<std::string>{"abc", "def"}));
  // The line end was not reached by the cut: the next call meets it.
  EXPECT_EQ(Lines("abc\nd", 3), (std::vector<std::string>{"abc", "", "d"}));
}

// The stream's state after each line, which the readers of data files
// test: a last line without a line end reads as a line and leaves the
// stream at its end but not failed; a read that finds nothing fails.
TEST(ReadTextLine, StreamStateAfterEachLine) {
  struct Read {
    std::string line;
    bool eof, fail;
  };
  struct Case {
    const char* in;
    int32_t max;
    std::vector<Read> reads;
  };
  const Case cases[] = {
      {"a\n", 255, {{"a", true, false}, {"", true, false}}},
      {"a", 255, {{"a", true, false}, {"", true, false}}},
      {"", 255, {{"", true, true}}},
      {"ab\r\nc", 255, {{"ab", false, false}, {"c", true, false}}},
      {"\n\rx\r", 255, {{"", false, false}, {"x", true, false}}},
      {"abc", 2, {{"ab", false, false}, {"c", true, false}}},
      {"abc\r\n", 3, {{"abc", false, false}, {"", true, false}}},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.in);
    std::vector<char> buf(size_t(c.max) + 1);
    for (size_t i = 0; i < c.reads.size(); ++i) {
      ReadTextLine(in, buf.data(), c.max);
      EXPECT_EQ(buf.data(), c.reads[i].line) << c.in << " read " << i;
      EXPECT_EQ(in.eof(), c.reads[i].eof) << c.in << " read " << i;
      EXPECT_EQ(in.fail(), c.reads[i].fail) << c.in << " read " << i;
    }
  }
}

// Lines longer than the file stream's buffer, and CR LF pairs split by it.
TEST(ReadTextLine, LongLinesOfAFile) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 3; ++i) text += std::string(size_t(9000 + i), char('a' + i)) + "\r\n";
  text += std::string(8191 - (text.size() % 8192), 'z') + "\r\nlast";
  std::ifstream in(dir.Write("long.txt", text), std::ios::binary);
  std::vector<std::string> lines;
  std::vector<char> buf(20001);
  while (in.good()) {
    ReadTextLine(in, buf.data(), 20000);
    lines.emplace_back(buf.data());
  }
  ASSERT_EQ(lines.size(), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[size_t(i)], std::string(size_t(9000 + i), char('a' + i)));
  EXPECT_EQ(lines[3].find_first_not_of('z'), std::string::npos);
  EXPECT_EQ(lines[4], "last");
  EXPECT_FALSE(in.fail());
}

TEST(ExpandCharSet, RangesAndEscapes) {
  struct Case {
    const char* in;
    const char* want;
  };
  const Case cases[] = {
      {"a-e x", "abcdex"}, {"z-a", "z"},   {"(a-c) d", "abc"}, {"'-", "-"},
      {"a- c", "abc"},     {"\\(x", "(x"}, {"a-\\e", "abcde"}, {"x-", "x-"},
  };
  for (const Case& c : cases) {
    char out[300];
    int32_t n = ExpandCharSet(out, c.in, sizeof out);
    EXPECT_STREQ(out, c.want) << c.in;
    EXPECT_EQ(n, int32_t(strlen(c.want)));
  }
  // A small destination is never overrun.
  char small[4];
  EXPECT_EQ(ExpandCharSet(small, "a-z", sizeof small), 3);
  EXPECT_STREQ(small, "abc");
}

TEST(LineSeparators, DetectionPicksShortestFirstRun) {
  EXPECT_STREQ(FindLineSeparator("a\r\nb\r\n\r\nc\r\n").Find(), "\r\n");
  EXPECT_STREQ(FindLineSeparator("a\nb\r\nc\nd").Find(), "\n");
  EXPECT_STREQ(FindLineSeparator("no breaks").Find(), "");
  EXPECT_STREQ(FindLineSeparator("a\r\nb\n\rc").Find(), "\r\n");
  // A run of 15 or more line ends is not a separator.
  EXPECT_STREQ(FindLineSeparator((std::string("a") + std::string(16, '\n') + "b").c_str()).Find(), "");
}

TEST(LineSeparators, Conversion) {
  struct Case {
    const char* in;
    const char* sep;
    const char* want;
  };
  const Case cases[] = {
      // detected CR: CR LF is one break, LF LF before a letter is one break
      {"a\rb\r\nc\n\nd", "|", "a|b|c|d"},
      // detected CR LF
      {"a\r\nb\r\n\r\nc", "\n", "a\nb\n\nc"},
      {"a\r\nb\nc", "\r", "a\rb\rc"},
      {"plain", "\n", "plain"},
      {"", "\n", ""},
  };
  for (const Case& c : cases) {
    Owned out(ConvertLineSeparators(c.in, c.sep));
    EXPECT_STREQ(out.p.get(), c.want) << c.in;
  }
}

TEST(Files, LengthKeepsPosition) {
  char path[] = "/tmp/vx_text_utils_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "0123456789", 10), 10);
  lseek(fd, 4, SEEK_SET);
  EXPECT_EQ(GetFileLength(fd), 10);
  EXPECT_EQ(GetFilePosition(fd), 4);
  close(fd);
  unlink(path);
  EXPECT_EQ(GetFileLength(-1), -1);
}

TEST(Array, ReserveAddInsertRemove) {
  ARRAY<int> a;
  for (int i = 0; i < 10; ++i) a.Add(i);
  EXPECT_EQ(a.capacity, 10);
  a.Add(10);
  EXPECT_EQ(a.capacity, 20);
  a.FreeExtra();
  EXPECT_EQ(a.capacity, 11);
  int two[2] = {-1, -2};
  a.InsertAt(1, 2, two);
  EXPECT_EQ(a.count, 13);
  EXPECT_EQ(a[1], -1);
  EXPECT_EQ(a[3], 1);
  a.RemoveAt(0, 3);
  EXPECT_EQ(a[0], 1);
  a.RemoveAt(5, 100);
  EXPECT_EQ(a.count, 5);

  ARRAY<int> copy(3);
  a.CopyTo(&copy);
  EXPECT_EQ(copy.count, 5);
  EXPECT_EQ(copy.capacity, 5);
  EXPECT_EQ(copy.growStep, 10);
  EXPECT_EQ(copy[4], 5);
  // Running out of memory throws the integer -1.
  ARRAY<int> huge;
  EXPECT_THROW(huge.Reserve(INT32_MAX), int);
}

struct ByMagnitude : SORTEDARRAY<int> {
  int Compare(const int& a, const int& b) const override { return std::abs(a) - std::abs(b); }
};

TEST(SortedArray, InsertsInOrderBeforeMetEqual) {
  SORTEDARRAY<int> s;
  for (int v : {5, 1, 4, 1, 9, 2, 6}) s.Insert(v);
  std::vector<int> got(s.data, s.data + s.count);
  EXPECT_EQ(got, (std::vector<int>{1, 1, 2, 4, 5, 6, 9}));
  EXPECT_EQ(s.Find(4), 3);
  EXPECT_EQ(s.Find(3), -1);

  ByMagnitude m;
  m.Insert(2);
  m.Insert(-3);
  EXPECT_EQ(m.Insert(-2), 0);  // meets the equal 2 and goes before it
  EXPECT_EQ(m[0], -2);
  EXPECT_EQ(m[2], -3);
}

TEST(CStrings, ListOperations) {
  CStrings s;
  EXPECT_EQ(s.Add("one"), 0);
  EXPECT_EQ(s.Add("three"), 1);
  EXPECT_EQ(s.InsertAt(1, "two"), 1);
  EXPECT_EQ(s.Find("three"), 2);
  EXPECT_EQ(s.Find("thre"), -1);
  s.RemoveAt(0);
  EXPECT_STREQ(s.GetAt(0), "two");
  EXPECT_EQ(s.GetAt(5), nullptr);
  s.RemoveAll();
  EXPECT_EQ(s.GetCount(), 0);
}

}  // namespace
