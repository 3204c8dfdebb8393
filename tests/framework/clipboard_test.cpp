// The clipboard: text round trips in both flavours, formats by number and
// by type identifier, the terminators of text handles, the connection's
// rules, and outside text that is not UTF-8.
#include "framework/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/exception.h"

namespace {

std::string HandleText(HGLOBAL h) {
  if (!h) return "<null>";
  std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalFree(h);
  return s;
}

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetClipboard(); }
  void TearDown() override {
    CloseClipboard();
    ResetClipboard();
  }
  void Copy(const std::string& bytes, bool utf8) {
    OpenClipboard(false);
    EmptyClipboard();
    SetClipboardText(bytes.data(), int32_t(bytes.size()), utf8);
    CloseClipboard();
  }
};

TEST_F(ClipboardTest, TextRoundTripsAsUtf8AndUtf16) {
  const struct {
    std::string bytes;
    bool utf8;
    std::string expected;
  } cases[] = {
      {"Glyph A", true, "Glyph A"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80", true, "\xC3\xA9t\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80"},
      {"Caf\x8E \xA5", false, "Caf\xC3\xA9 \xE2\x80\xA2"},  // Mac Roman
      {"Caf\x8E", true, "Caf\xC3\xA9"},                     // said to be UTF-8, but is not: decoded, never stored raw
  };
  for (const auto& c : cases) {
    Copy(c.bytes, c.utf8);
    EXPECT_TRUE(IsClipboardTextAvailable());
    HGLOBAL h = GetClipboardText();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(GlobalSize(h), c.expected.size() + 1);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), c.expected.c_str());
    GlobalFree(h);
    // The UTF-16 flavour holds the same text, two zero bytes after it.
    OpenClipboard(false);
    std::string utf16 = HandleText(GetClipboardData(true, kUTF16TextFlavor));
    EXPECT_EQ(utf16.size() % 2, 0u);
    EXPECT_EQ(utf16.substr(utf16.size() - 2), std::string(2, '\0'));
    CloseClipboard();
  }
}

TEST_F(ClipboardTest, EmptyTextWritesNothingAndAnEmptyClipboardHasNoText) {
  Copy("before", true);
  OpenClipboard(false);
  EmptyClipboard();
  SetClipboardText("", 0, true);
  CloseClipboard();
  EXPECT_FALSE(IsClipboardTextAvailable());
  EXPECT_EQ(GetClipboardText(), nullptr);
  OpenClipboard(false);
  EXPECT_FALSE(IsClipboardFormatAvailable(true, kUTF8TextFlavor));
}

TEST_F(ClipboardTest, FormatsByNumberAndIdentifierShareTheStore) {
  OpenClipboard(false);
  EmptyClipboard();
  const char eps[] = "%!PS-Adobe-3.0 EPSF-3.0";
  SetClipboardBytes(false, FourCC("EPSF"), eps, sizeof eps - 1);
  SetClipboardBytes(false, CF_PICT, "pict", 4);
  EXPECT_TRUE(IsClipboardFormatAvailable(false, FourCC("EPSF")));
  EXPECT_FALSE(IsClipboardFormatAvailable(false, CF_AICB));
  // Data of a format without text has no terminator.
  EXPECT_EQ(HandleText(GetClipboardData(false, FourCC("EPSF"))), std::string(eps));
  // A picture asked for by its type identifier comes from the 'PICT' scrap.
  EXPECT_EQ(HandleText(GetClipboardData(true, kPictFlavor)), "pict");
  EXPECT_EQ(GetClipboardData(false, CF_AICB), nullptr);
  // 'TEXT' is the UTF-8 text, one zero after it.
  SetClipboardText("abc", 3, true);
  EXPECT_EQ(HandleText(GetClipboardData(false, CF_TEXT)), std::string("abc\0", 4));
  EXPECT_EQ(HandleText(GetClipboardData(true, kUTF8TextFlavor)), std::string("abc\0", 4));
}

// A bare connection (emptied without opening) has no pasteboard: calls that
// need one fail loudly rather than lose the data.
TEST_F(ClipboardTest, ABareConnectionRefusesPasteboardCalls) {
  EmptyClipboard();
  ASSERT_NE(CurrentClipboardConnection(), nullptr);
  EXPECT_EQ(CurrentClipboardConnection()->pasteboard, nullptr);
  try {
    SetClipboardBytes(true, kUTF8TextFlavor, "x", 1);
    FAIL() << "no exception";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), int32_t(FourCC("asrt")));
  }
  CloseClipboard();
  EXPECT_EQ(CurrentClipboardConnection(), nullptr);
}

// Text from the system clipboard is taken only when it is UTF-8; the
// program's own text goes out to it.
TEST_F(ClipboardTest, TheSystemClipboardBridgeCarriesOnlyUtf8) {
  std::string outside = "from outside", written;
  SetSystemClipboardBridge(
      [&](std::string* text) {
        *text = outside;
        return true;
      },
      [&](const std::string& text) { written = text; });
  EXPECT_EQ(HandleText(GetClipboardText()), std::string("from outside\0", 13));
  Copy("mine", true);
  EXPECT_EQ(written, "mine");
  outside = "bad \xFF bytes";
  EXPECT_EQ(HandleText(GetClipboardText()), std::string("mine\0", 5));
}

}  // namespace
