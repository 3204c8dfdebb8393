// Byte sources on Mac resources: an 'sfnt' resource read and written as a
// file, and the POST resources of an LWFN file read as one stream.
#include <gtest/gtest.h>

#include "formats/sfnt/ttf_file_mac.h"
#include "platform/resource_map.h"
#include "platform/resources.h"
#include "sfnt_test_util.h"
#include "support/temp_dir.h"

namespace {

// Runs the two Mac byte sources against resource files written to a temporary directory. The LWFN
// source is given a path and joins the contents of the POST resources into one stream. The
// resource stream gets no path: it works on a resource file that is already open, so that file has
// to be opened before the stream is made and closed after it.
struct MacSources : ::testing::Test {
  // This also runs when an ASSERT leaves a test early with a resource file still open, which keeps
  // that state from the next test.
  void TearDown() override { ResetResourceFiles(); }
  TempDir dir;
};

vx::ResourceEntry Post(int16_t id, uint8_t type, const std::string& bytes) {
  vx::ResourceEntry e;
  e.type = FourCC("POST");
  e.id = id;
  // Two header bytes, the type and a zero, precede the contents; the stream has to skip them in
  // each resource.
  e.data = {type, 0};
  e.data.insert(e.data.end(), bytes.begin(), bytes.end());
  return e;
}

TEST_F(MacSources, LwfnReadsAcrossResourcesWithoutTheirHeaders) {
  vx::ResourceMap map;
  map.Put(Post(501, 1, "%!FontType1-1.0 "));
  map.Put(Post(502, 1, "/FontName /X def\n"));
  map.Put(Post(503, 2, std::string("\x01\x02\x03", 3)));
  map.Put(Post(504, 5, ""));
  const std::string path = (dir.path() / "X.bin").string();
  ASSERT_EQ(vx::WriteResourceFork(path, vx::ForkContainer::kMacBinary, map, FourCC("LWFN")), noErr);
  vx::TTF_FILE_LWFN file(path);
  ASSERT_TRUE(file.IsOK());
  const std::string expected = std::string("%!FontType1-1.0 /FontName /X def\n") + std::string("\x01\x02\x03", 3);
  ASSERT_EQ(file.GetLength(), int32_t(expected.size()));
  file.Seek(10, 0);
  std::string got(expected.size(), '\0');
  // From position 10, six bytes remain of the first resource, then 17 and 3 follow. The type 5
  // resource adds nothing.
  EXPECT_EQ(file.Read(got.data(), 100), 26);  // spans three resources, up to the end
  EXPECT_EQ(got.substr(0, 26), expected.substr(10));
  EXPECT_EQ(file.Seek(0, 2), int32_t(expected.size()) - 1);
  EXPECT_EQ(file.Seek(1000, 0), int32_t(expected.size()) - 1);

  vx::ResourceMap small;
  small.Put(Post(501, 1, "%!tiny"));
  const std::string tiny = (dir.path() / "tiny.bin").string();
  ASSERT_EQ(vx::WriteResourceFork(tiny, vx::ForkContainer::kMacBinary, small, FourCC("LWFN")), noErr);
  EXPECT_EQ(vx::TTF_FILE_LWFN(tiny).status, -1);
  EXPECT_NE(vx::TTF_FILE_LWFN((dir.path() / "none").string()).status, 0);
}

TEST_F(MacSources, ResourceStreamsCreateWriteAndReadResources) {
  const std::string path = (dir.path() / "s.dfont").string();
  ASSERT_EQ(CreateResourceFile(path, vx::ForkContainer::kDataFork), noErr);
  ResFileRefNum ref = -1;
  ASSERT_EQ(OpenResourceFile(path, vx::ForkContainer::kDataFork, fsRdWrPerm, &ref), noErr);
  std::vector<uint8_t> bytes(70000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
  {
    vx::TTF_FILE_RESOURCE_BUFFERED out(FourCC("sfnt"), 300, vx::TTF_FILE_RESOURCE_BUFFERED::kWritable, "Face");
    ASSERT_TRUE(out.IsOK());
    EXPECT_EQ(out.Write(bytes.data(), 40000), 40000);
    EXPECT_EQ(out.Write(bytes.data() + 40000, 30000), 30000);
  }
  vx::TTF_FILE_RESOURCE_BUFFERED missing(FourCC("sfnt"), 301, 0);
  EXPECT_EQ(missing.status, 1);
  // The writing stream has gone out of scope by now. Closing the file brings its changes to disk,
  // where ReadResourceFork looks for them by path.
  CloseResFile(ref);
  vx::ResourceMap map;
  ASSERT_EQ(vx::ReadResourceFork(path, vx::ForkContainer::kDataFork, &map), noErr);
  const vx::ResourceEntry* e = map.Find(FourCC("sfnt"), 300);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->name, "Face");
  EXPECT_EQ(e->data, bytes);

  ASSERT_EQ(OpenResourceFile(path, vx::ForkContainer::kDataFork, fsRdPerm, &ref), noErr);
  vx::TTF_FILE_RESOURCE_BUFFERED in(FourCC("sfnt"), 300, 0);
  ASSERT_TRUE(in.IsOK());
  // This stream seeks to the true end, 70000, while the LWFN stream stops at its last byte.
  EXPECT_EQ(in.Seek(0, 2), 70000);
  in.Seek(69990, 0);
  uint8_t tail[20];
  EXPECT_EQ(in.Read(tail, 20), 10);
  EXPECT_EQ(tail[9], bytes[69999]);
  EXPECT_EQ(in.Write(tail, 1), 0);  // read-only
  in.Close();
  CloseResFile(ref);
}

}  // namespace
