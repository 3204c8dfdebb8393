// The clipboard: one store behind the Scrap and Pasteboard calls, text
// mirrored to the system clipboard, and only valid UTF-8 taken from it.
#include "platform/carbon/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands in for the clipboard of the system. While has is false the bridge reports that there is
// nothing to read.
struct SystemClipboard {
  std::string text;
  bool has = false;
  int writes = 0;
};

class ClipboardTest : public ::testing::Test {
 protected:
  // The store is reset before the bridge goes in, so each test starts without the flavors of the
  // one before. The bridge functions hold a pointer to the fixture, whose fields a test sets to
  // act as another program.
  void SetUp() override {
    ResetClipboard();
    SetSystemClipboardBridge(
        [this](std::string* out) {
          if (!system_.has) return false;
          *out = system_.text;
          return true;
        },
        [this](const std::string& text) {
          system_.text = text;
          system_.has = true;
          ++system_.writes;
        });
  }
  void TearDown() override { ResetClipboard(); }
  SystemClipboard system_;
};

TEST_F(ClipboardTest, ScrapAndPasteboardShareOneStore) {
  ScrapRef scrap;
  ASSERT_EQ(GetCurrentScrap(&scrap), noErr);
  ClearCurrentScrap();
  const std::string text = "caf\xC3\xA9";
  ASSERT_EQ(PutScrapFlavor(scrap, kScrapFlavorTypeText, 0, int32_t(text.size()), text.data()), noErr);
  EXPECT_EQ(system_.text, text);  // mirrored
  const char pict[] = {1, 2, 3};
  PutScrapFlavor(scrap, kScrapFlavorTypePicture, 0, 3, pict);

  PasteboardRef board;
  ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, &board), noErr);
  // The last change came from this process through the Scrap calls, and the pasteboard counts that
  // as its own.
  EXPECT_EQ(PasteboardSynchronize(board), UInt32(kPasteboardClientIsOwner));
  UInt32 count = 0;
  PasteboardGetItemCount(board, &count);
  // Both scrap flavors belong to one item, listed in the order they were put, under their
  // pasteboard type names.
  ASSERT_EQ(count, 1u);
  PasteboardItemID item;
  PasteboardGetItemIdentifier(board, 1, &item);
  std::vector<std::string> flavors;
  PasteboardCopyItemFlavors(board, item, &flavors);
  EXPECT_EQ(flavors, (std::vector<std::string>{"public.utf8-plain-text", "com.apple.pict"}));
  std::vector<uint8_t> data;
  ASSERT_EQ(PasteboardCopyItemFlavorData(board, item, "public.utf8-plain-text", &data), noErr);
  EXPECT_EQ(std::string(data.begin(), data.end()), text);
  EXPECT_EQ(PasteboardCopyItemFlavorData(board, item, "public.tiff", &data), badPasteboardFlavorErr);
  EXPECT_EQ(PasteboardGetItemIdentifier(board, 2, &item), badPasteboardIndexErr);

  // UTF-16 put through the pasteboard reaches the system as UTF-8.
  PasteboardClear(board);
  // The pasteboard takes raw bytes, so the code units are copied in the machine's own byte order.
  // U+00C5 is one unit here and the two bytes C3 85 in the system's text.
  std::u16string u = u"\u00C5ngstr\u00F6m";
  std::vector<uint8_t> bytes(u.size() * 2);
  std::memcpy(bytes.data(), u.data(), bytes.size());
  ASSERT_EQ(PasteboardPutItemFlavor(board, 7, "public.utf16-plain-text", bytes, 0), noErr);
  EXPECT_EQ(PasteboardPutItemFlavor(board, 7, "public.utf16-plain-text", bytes, 0), duplicatePasteboardFlavorErr);
  EXPECT_EQ(system_.text, "\xC3\x85ngstr\xC3\xB6m");
  int32_t size = 0;
  GetCurrentScrap(&scrap);
  // The UTF-16 flavor is not offered as scrap text, even though the system clipboard received a
  // UTF-8 copy.
  EXPECT_EQ(GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size), noTypeErr);
  PasteboardRelease(board);
}

TEST_F(ClipboardTest, SystemTextComesInOnlyAsValidUtf8) {
  ScrapRef scrap;
  GetCurrentScrap(&scrap);
  PutScrapFlavor(scrap, kScrapFlavorTypeText, 0, 4, "mine");
  // The order of the cases matters, since a refused text leaves the result of the case before it.
  // C3 needs a continuation byte and gets a space; ED A0 80 would encode the surrogate U+D800,
  // which UTF-8 forbids.
  struct Case {
    std::string system;
    std::string expected;  // what a paste then reads
  } cases[] = {
      {"from elsewhere", "from elsewhere"},
      {"bad \xC3 byte", "from elsewhere"},  // refused: the store keeps what it had
      {"\xED\xA0\x80 surrogate", "from elsewhere"},
      {"\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},
  };
  for (const Case& c : cases) {
    system_.text = c.system;
    system_.has = true;
    GetCurrentScrap(&scrap);
    char buffer[64] = {};
    // The size goes in as the room in the buffer and comes back as the number of bytes read.
    int32_t size = sizeof buffer;
    ASSERT_EQ(GetScrapFlavorData(scrap, kScrapFlavorTypeText, &size, buffer), noErr);
    EXPECT_EQ(std::string(buffer, size_t(size)), c.expected);
  }
  PasteboardRef board;
  PasteboardCreate(kPasteboardClipboard, &board);
  // Set behind the bridge's back, as another program would. The first synchronize reports the
  // change and takes note of it, so the second has nothing to report.
  system_.text = "new";
  EXPECT_EQ(PasteboardSynchronize(board), UInt32(kPasteboardModified));
  EXPECT_EQ(PasteboardSynchronize(board), 0u);
  PasteboardRelease(board);
}

}  // namespace
