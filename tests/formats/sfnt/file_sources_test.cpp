// The byte sources behind the sfnt objects: memory, descriptor and windowed files.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "formats/sfnt/tt_object.h"
#include "formats/sfnt/ttf_file.h"
#include "sfnt_test_util.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

TEST(TTFFileRam, SeekFromEndStopsBeforeTheLastByte) {
  std::vector<uint8_t> block(100);
  TTF_FILE_RAM f(block.data(), 100);
  EXPECT_EQ(f.Seek(0, 2), 99);
  EXPECT_EQ(f.Seek(500, 0), 99);
  EXPECT_EQ(f.Seek(-5, 0), 0);
}

TEST(TTFFileRam, CallersBlockDoesNotGrow) {
  std::vector<uint8_t> block(4, 7);
  TTF_FILE_RAM f(block.data(), 4);
  f.Seek(2, 0);
  uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(f.Write(bytes, 4), 0);
  EXPECT_EQ(f.status, -1);
  EXPECT_EQ(block, std::vector<uint8_t>(4, 7));
}

TEST(TTFFileRam, OwnedBlockGrowsAndReadsBack) {
  TTF_FILE_RAM f(16);
  std::vector<uint8_t> data(10000);
  std::iota(data.begin(), data.end(), 0);
  EXPECT_EQ(f.Write(data.data(), 10000), 10000);
  EXPECT_EQ(f.GetLength(), 10000);
  f.Seek(0, 0);
  std::vector<uint8_t> back(10000);
  EXPECT_EQ(f.Read(back.data(), 10000), 10000);
  EXPECT_EQ(back, data);
  EXPECT_EQ(f.Read(back.data(), 1), 0);
  EXPECT_EQ(f.status, 1);
}

TEST(TTFFileRam, WithoutBlockEverythingIsZero) {
  TTF_FILE_RAM f;
  uint8_t b = 1;
  EXPECT_EQ(f.Write(&b, 1), 0);
  EXPECT_EQ(f.Read(&b, 1), 0);
  EXPECT_EQ(f.Seek(3, 0), 0);
}

TEST(TTFFileBuffered, MissingPathIsNotOk) {
  TTF_FILE_BUFFERED f("/nonexistent/dir/font.ttf", O_RDONLY);
  EXPECT_FALSE(f.IsOK());
  uint8_t b;
  EXPECT_EQ(f.Read(&b, 1), 0);
  EXPECT_EQ(f.Seek(0, 2), 0);
  EXPECT_EQ(f.GetLength(), 0);
}

TEST(TTFFileBuffered, SeekFromEndLandsAtTheEnd) {
  TempDir tmp;
  auto p = tmp.path() / "f.bin";
  WriteBytes(p, std::vector<uint8_t>(100, 1));
  TTF_FILE_BUFFERED f(p.string(), O_RDONLY);
  EXPECT_EQ(f.Seek(0, 2), 100);
}

// A large write bypasses the window; small reads afterwards see it, and
// small writes inside the window reach the file on close.
TEST(TTFFileBuffered, LargeAndSmallWritesReadBack) {
  TempDir tmp;
  auto p = tmp.path() / "f.bin";
  std::vector<uint8_t> big(70000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7);
  {
    TTF_FILE_BUFFERED f(p.string(), O_RDWR | O_CREAT);
    ASSERT_TRUE(f.IsOK());
    EXPECT_EQ(f.Write(big.data(), 70000), 70000);
    f.Seek(100, 0);
    uint8_t b[3];
    EXPECT_EQ(f.Read(b, 3), 3);
    EXPECT_EQ(b[0], big[100]);
    EXPECT_EQ(b[2], big[102]);
    f.Seek(69990, 0);
    uint8_t patch[4] = {9, 9, 9, 9};
    EXPECT_EQ(f.Write(patch, 4), 4);
    f.Seek(69989, 0);
    uint8_t c[6];
    EXPECT_EQ(f.Read(c, 6), 6);
    EXPECT_EQ(c[0], big[69989]);
    EXPECT_EQ(c[1], 9);
    EXPECT_EQ(c[5], big[69994]);
  }
  auto disk = ReadBytes(p);
  ASSERT_EQ(disk.size(), 70000u);
  EXPECT_EQ(disk[69991], 9);
  EXPECT_EQ(disk[12345], big[12345]);
}

TEST(TTFFilePc, ReadsWritesAndMeasures) {
  TempDir tmp;
  auto p = (tmp.path() / "f.bin").string();
  {
    TTF_FILE_PC f(p, O_RDWR | O_CREAT, 0600);
    ASSERT_TRUE(f.IsOK());
    EXPECT_EQ(f.Write("abcdef", 6), 6);
    EXPECT_EQ(f.GetLength(), 6);
    EXPECT_EQ(f.Seek(2, 0), 2);
    char b[2];
    EXPECT_EQ(f.Read(b, 2), 2);
    EXPECT_EQ(b[0], 'c');
  }
  TTF_FILE_PC missing((tmp.path() / "none").string(), O_RDONLY);
  EXPECT_FALSE(missing.IsOK());
  EXPECT_EQ(missing.Tell(), 0);
}

// A source seen only through the reads every source has.
class ReadsOnly : public TTF_FILE {
 public:
  explicit ReadsOnly(TTF_FILE& ram) : ram_(ram) {}
  int32_t Write(const void* bytes, int32_t count) override { return ram_.Write(bytes, count); }
  int32_t Read(void* buffer, int32_t count) override { return ram_.Read(buffer, count); }
  int32_t Seek(int32_t offset, int whence) override { return ram_.Seek(offset, whence); }
  int32_t Tell() override { return ram_.Tell(); }
  int32_t GetLength() override { return ram_.GetLength(); }
  void Close() override {}

 private:
  TTF_FILE& ram_;
};

// A table's bytes come out of a block in memory (the caller's, or an owned
// one with room past its data) as through its plain reads: the bytes, the
// failure and its reason, and where the block is left.
TEST(TableBytes, MemoryGivesWhatItsReadsGive) {
  std::vector<uint8_t> data(70000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + (i >> 8));
  struct Case {
    uint32_t offset, length;
  } cases[] = {{0, 12}, {100, 40000}, {69000, 1000}, {69999, 1}, {500, 0}, {69990, 11}, {70000, 4}, {80000, 0}};
  for (const bool owned : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length) + (owned ? " owned" : ""));
      auto block = [&] {
        if (!owned) return std::make_unique<TTF_FILE_RAM>(data.data(), int32_t(data.size()));
        auto ram = std::make_unique<TTF_FILE_RAM>(100000);
        ram->Write(data.data(), int32_t(data.size()));
        return ram;
      };
      auto plainBlock = block(), fastBlock = block();
      ReadsOnly plain(*plainBlock);
      TTF_TABLE want(0x74657374, nullptr, c.length, 0, c.offset), got(0x74657374, nullptr, c.length, 0, c.offset);
      want.inputFile = &plain;
      got.inputFile = fastBlock.get();
      std::vector<uint8_t> wantBytes = {1, 2}, gotBytes = wantBytes;
      EXPECT_EQ(got.ReadTableBytes(gotBytes), want.ReadTableBytes(wantBytes));
      EXPECT_EQ(gotBytes, wantBytes);
      EXPECT_EQ(got.error, want.error);
      EXPECT_EQ(got.failureReason, want.failureReason);
      EXPECT_EQ(fastBlock->Tell(), plainBlock->Tell());
      EXPECT_EQ(fastBlock->status, plainBlock->status);
    }
}

// A table's bytes come out of a buffered file as through its plain reads:
// tables within the window, across it and longer than it, one past the
// end, and one of a file cut short after it was opened (the read fails).
// The file is left where the plain reads leave it, so the next read gives
// the same bytes.
TEST(TableBytes, BufferedFileGivesWhatItsReadsGive) {
  std::vector<uint8_t> data(200000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + (i >> 8));
  TempDir tmp;
  const auto p = tmp.path() / "table.bin";
  struct Case {
    uint32_t offset, length;
    int64_t cutTo;  // the file's length once opened (negative: as written)
  } cases[] = {{0, 12, -1},  {100, 40000, -1},   {60000, 10000, -1},    {1000, 150000, -1},  {199990, 10, -1},
               {500, 0, -1}, {199000, 5000, -1}, {1000, 150000, 90000}, {70000, 100, 70050}, {100, 32752 * 2, 40000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.length) + " cut " + std::to_string(c.cutTo));
    WriteBytes(p, data);
    TTF_FILE_BUFFERED plainFile(p.string(), O_RDONLY), fastFile(p.string(), O_RDONLY);
    if (c.cutTo >= 0) std::filesystem::resize_file(p, uint64_t(c.cutTo));
    ReadsOnly plain(plainFile);
    TTF_TABLE want(0x74657374, nullptr, c.length, 0, c.offset), got(0x74657374, nullptr, c.length, 0, c.offset);
    want.inputFile = &plain;
    got.inputFile = &fastFile;
    std::vector<uint8_t> wantBytes = {1, 2}, gotBytes = wantBytes;
    EXPECT_EQ(got.ReadTableBytes(gotBytes), want.ReadTableBytes(wantBytes));
    EXPECT_EQ(gotBytes, wantBytes);
    EXPECT_EQ(got.error, want.error);
    EXPECT_EQ(got.failureReason, want.failureReason);
    EXPECT_EQ(fastFile.Tell(), plainFile.Tell());
    EXPECT_EQ(fastFile.status, plainFile.status);
    uint8_t wantNext[16] = {}, gotNext[16] = {};
    EXPECT_EQ(fastFile.Read(gotNext, 16), plainFile.Read(wantNext, 16));
    EXPECT_TRUE(std::equal(std::begin(gotNext), std::end(gotNext), std::begin(wantNext)));
  }
}

}  // namespace
}  // namespace vx
