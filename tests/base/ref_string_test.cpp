/*
 * Checks a reference-counted string that copies on write, the string tables it loads text from,
 * and a growing array of such strings. Copies share a buffer until one of them changes, which the
 * tests observe through RefCount and through the buffer's address. The tables are state shared by
 * the whole process, so the tests that load from them run in a fixture that resets them before and
 * after.
 */
#include "base/ref_string.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/bundle.h"

namespace {

VX_STRING_ID(IDS_YES);
VX_STRING_ID(IDS_NOT_IN_ANY_TABLE);
VX_STRING_ID(AFX_IDS_APPL_MENU);

// Resetting on both sides keeps a directory set by one test from supplying the texts of the next.
class StringTables : public ::testing::Test {
 protected:
  void SetUp() override { vx::ResetStringTables(); }
  void TearDown() override { vx::ResetStringTables(); }
};

TEST(RefString, EmptyStringsShareOneBuffer) {
  CRefString a, b(""), c(static_cast<const char*>(nullptr));
  EXPECT_TRUE(a.IsSharedEmpty());
  EXPECT_TRUE(b.IsSharedEmpty());
  EXPECT_TRUE(c.IsSharedEmpty());
  CRefString d(a);
  EXPECT_TRUE(d.IsSharedEmpty());
  // The shared empty buffer is not counted: the count stays -1 although four strings use it here.
  EXPECT_EQ(a.RefCount(), -1);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_TRUE(CRefString('x', 0).IsSharedEmpty());
  const unsigned char pascal0[] = {0};
  EXPECT_TRUE(CRefString(pascal0).IsSharedEmpty());
}

TEST(RefString, CopyOnWrite) {
  CRefString a("abc");
  CRefString b(a);
  EXPECT_EQ(a.RefCount(), 2);
  EXPECT_EQ(static_cast<const char*>(a), static_cast<const char*>(b));
  // b gets a buffer of its own before the write, which takes a's count from 2 back to 1.
  b.SetAt(0, 'x');
  EXPECT_STREQ(a, "abc");
  EXPECT_STREQ(b, "xbc");
  EXPECT_EQ(a.RefCount(), 1);
  // Replacing a byte by itself touches nothing, so the buffer stays shared.
  CRefString c(a);
  EXPECT_EQ(c.Replace('a', 'a'), 0);
  EXPECT_EQ(a.RefCount(), 2);
  EXPECT_EQ(c.Replace('b', 'B'), 1);
  EXPECT_STREQ(a, "abc");
  // A sole owner keeps its larger capacity when given a shorter text.
  CRefString d("a longer text");
  d = "ab";
  EXPECT_EQ(d.GetCapacity(), 13);
  // Assigning the shared empty string to a sole owner keeps its buffer.
  d = CRefString();
  EXPECT_FALSE(d.IsSharedEmpty());
  EXPECT_EQ(d.GetLength(), 0);
  // e shares its buffer with a, so unlike the sole owner d it lets go and takes the shared empty
  // one.
  CRefString e(a);
  e = CRefString();
  EXPECT_TRUE(e.IsSharedEmpty());
  EXPECT_EQ(a.RefCount(), 1);  // c went private on Replace, e let go
}

TEST(RefString, SearchingAndExtracting) {
  CRefString s("abc");
  // A start past the end or below zero finds nothing; it is not clamped into the text.
  EXPECT_EQ(s.Find('a', 5), -1);
  EXPECT_EQ(s.Find('c', 1), 2);
  EXPECT_EQ(s.Find('a', -1), -1);
  EXPECT_EQ(s.Find("bc"), 1);
  EXPECT_EQ(s.Find("c", 3), -1);
  EXPECT_EQ(s.ReverseFind('z'), -1);
  EXPECT_EQ(s.FindOneOf("xc"), 2);
  // Counts are clamped instead: -3 acts as 0, and 10 gives the whole text.
  EXPECT_TRUE(s.Left(-3).IsSharedEmpty());
  EXPECT_STREQ(s.Right(10), "abc");
  EXPECT_STREQ(s.Right(2), "bc");
  EXPECT_STREQ(s.Mid(1), "bc");
  EXPECT_STREQ(CRefString("key=value").SpanExcluding("="), "key");
  EXPECT_TRUE(CRefString("ABC") == "ABC");
  EXPECT_EQ(CRefString("ABC").CompareNoCase("abc"), 0);
}

TEST(RefString, Changing) {
  CRefString s("abcdef");
  // The count is cut to the 5 characters after index 1. A start past the end, as with 7 below,
  // deletes nothing.
  s.Delete(1, 10);
  EXPECT_STREQ(s, "a");
  EXPECT_EQ(s.GetLength(), 1);
  CRefString t("abcdef");
  t.Delete(7, 1);
  EXPECT_STREQ(t, "abcdef");
  t.Delete(1, 2);
  EXPECT_STREQ(t, "adef");

  CRefString w(" \t x y \n");
  w.TrimLeft();
  EXPECT_STREQ(w, "x y \n");
  w.TrimRight();
  EXPECT_STREQ(w, "x y");
  EXPECT_EQ(w.GetLength(), 3);
  CRefString hi("\xA0x\xA0");  // bytes of 0x80 and above are not white space
  hi.TrimLeft();
  hi.TrimRight();
  EXPECT_EQ(hi.GetLength(), 3);

  CRefString m("MiXed\xC3\x89");
  // Case changes touch ASCII letters alone, so the two bytes of the UTF-8 letter stay as they are
  // both ways.
  m.MakeLower();
  EXPECT_STREQ(m, "mixed\xC3\x89");
  m.MakeUpper();
  EXPECT_STREQ(m, "MIXED\xC3\x89");

  CRefString cat("ab");
  cat += 'c';
  cat += "de";
  // The source is the very buffer being extended, so its 5 characters must survive any growth to
  // 10.
  cat += cat;
  EXPECT_STREQ(cat, "abcdeabcde");
  EXPECT_STREQ(CRefString("x") + "y" + CRefString("z"), "xyz");
  EXPECT_STREQ(static_cast<const char*>(nullptr) + CRefString("z"), "z");

  CRefString buf;
  // After writing through the pointer, ReleaseBuffer must run before the length is used: it finds
  // the terminator and sets the length to 7.
  char* p = buf.GetBuffer(10);
  std::strcpy(p, "written");
  buf.ReleaseBuffer();
  EXPECT_EQ(buf.GetLength(), 7);
  buf.FreeExtra();
  EXPECT_EQ(buf.GetCapacity(), 7);
}

TEST(RefString, Utf8Check) {
  EXPECT_TRUE(CRefString("caf\xC3\xA9").IsValidUtf8());
  // 0xC3 opens a two-byte sequence whose second byte is absent.
  EXPECT_FALSE(CRefString("caf\xC3").IsValidUtf8());
  EXPECT_FALSE(CRefString("\xC0\xAF").IsValidUtf8());      // overlong
  EXPECT_FALSE(CRefString("\xED\xA0\x80").IsValidUtf8());  // surrogate
}

TEST(RefString, FormatHoldsTheWholeText) {
  CRefString s;
  s.Format("%d", 7);
  EXPECT_STREQ(s, "7");
  EXPECT_EQ(s.GetLength(), 1);
  EXPECT_GE(s.GetCapacity(), 256);
  // Far beyond any estimate of the format: nothing is cut or overrun.
  std::string big(100000, 'q');
  s.Format("[%s|%.3f|%*d]", big.c_str(), 1.5, 12, 42);
  std::string want = "[" + big + "|1.500|          42]";
  EXPECT_EQ(s.ToStdString(), want);
  EXPECT_EQ(s.GetLength(), int32_t(want.size()));
  // A format that lies in the string itself.
  CRefString self("%s!");
  // The result has to be complete before the old buffer is overwritten or released, since the
  // format is still being read from it.
  self.Format(self, "hi");
  EXPECT_STREQ(self, "hi!");
  // ... or an argument that does.
  CRefString grow("abc");
  // The result needs 3 * 3 + 2 = 11 characters, more than the old text, while three arguments
  // still point into that text.
  grow.Format("%s-%s-%s", grow.c_str(), grow.c_str(), grow.c_str());
  EXPECT_STREQ(grow, "abc-abc-abc");
}

TEST_F(StringTables, LookupByKeyAndMissingKeyShowsItself) {
  CRefString s;
  s.LoadString(IDS_YES);
  EXPECT_STREQ(s, "Yes");
  s.LoadString(IDS_NOT_IN_ANY_TABLE);
  EXPECT_STREQ(s, "IDS_NOT_IN_ANY_TABLE");
  s.LoadString(AFX_IDS_APPL_MENU, kAfxStringTable);
  EXPECT_STREQ(s, "Veltrax");
  s.LoadString(-1, kAfxStringTable);
  EXPECT_STREQ(s, "Veltrax");  // unchanged
  // Without the table argument, -1 empties the string instead of leaving it alone.
  s.LoadString(-1);
  EXPECT_TRUE(s.IsEmpty());
  s.LoadString(1234);
  EXPECT_STREQ(s, "1234");
}

TEST_F(StringTables, FileFormatAndFormatById) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("vx_strings_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the tables read it. It starts with a UTF-8 byte order mark, which the parser has to
  // skip.
  std::ofstream(dir / "Localizable.strings") << "\xEF\xBB\xBF/* comment */\n"
                                             << "// line comment\n"
                                             << "\"IDS_GREETING\" = \"Hello, %s \\\"%d\\\"\\n\";\n"
                                             << "\"IDS_E\" = \"caf\\U00e9\";\n"
                                             << "\"IDS_BROKEN\" = oops;\n"
                                             << "\"IDS_AFTER\" = \"never read\";\n";
  vx::SetStringTablesDir(dir);
  CRefString s;
  // The escapes in the file are resolved on loading, and the loaded text then serves as the
  // format.
  s.Format(STRINGID("IDS_GREETING"), "you", 3);
  EXPECT_STREQ(s, "Hello, you \"3\"\n");
  s.LoadString("IDS_E");
  EXPECT_STREQ(s, "caf\xC3\xA9");
  s.LoadString("IDS_AFTER");  // past the syntax error: missing, shows the key
  EXPECT_STREQ(s, "IDS_AFTER");
  std::map<std::string, std::string> entries;
  std::string error;
  // Parsing stops at the unquoted 2, but the entry read before it stays in the map.
  EXPECT_FALSE(vx::ParseStringsText("\"A\" = \"1\";\n\"B\" = 2;", entries, &error));
  EXPECT_EQ(error, "line 2: expected a quoted string");
  EXPECT_EQ(entries.size(), 1u);
  fs::remove_all(dir);
}

TEST(RefStringArray, SetAtGrow) {
  CRefStringArray a;
  a.SetAtGrow(9, "ten");
  EXPECT_EQ(a.GetSize(), 10);
  EXPECT_EQ(a.capacity, 10);
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(a.GetAt(i).IsSharedEmpty());
  EXPECT_STREQ(a.GetAt(9), "ten");
  // Index 10 needs 11 slots; the step is max(4, 10 / 8) = 4, so the capacity goes from 10 to 14.
  a.SetAtGrow(10, "eleven");  // automatic step: max(4, count / 8)
  EXPECT_EQ(a.capacity, 14);
  a.SetSize(2);
  EXPECT_EQ(a.GetSize(), 2);
  // Shrinking to 0 also gives up the slot array.
  a.SetSize(0);
  EXPECT_EQ(a.slots, nullptr);
}

}  // namespace
