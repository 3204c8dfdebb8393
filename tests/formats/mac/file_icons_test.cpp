/*
 * Checks how a PostScript font file gets its Finder icon. Resources are written to small files,
 * opened, and copied by SetCustomFileIcon into the resource fork of an LWFN file, which is then
 * read back. The source is either a given open file or, with reference 0, the program's own
 * resources, recognised among the open files. What is copied follows the bundle, and the font
 * program in the same fork must stay as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/mac/lwfn.h"
#include "platform/byte_order.h"
#include "platform/finder_info.h"
#include "platform/resource_map.h"
#include "platform/resources.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace {

vx::ResourceEntry Entry(const char* type, int16_t id, std::vector<uint8_t> data, std::string name = {}) {
  vx::ResourceEntry e;
  // FourCC takes an array of five characters, so the pointer is cast to one. The type must
  // therefore be four characters and the closing zero.
  e.type = FourCC(*reinterpret_cast<const char(*)[5]>(type));
  e.id = id;
  e.data = std::move(data);
  e.name = std::move(name);
  return e;
}

// A bundle: signature, version ID, then 'ICN#' (local 0 -> 200) and 'FREF'
// (local 0 -> 128).
std::vector<uint8_t> Bundle(const char* signature) {
  // Only the four signature characters are taken, without the closing zero.
  std::vector<uint8_t> b(signature, signature + 4);
  // The first two bytes are the version ID; the last two hold the number of types less one, so 1
  // announces the two lists below.
  b.insert(b.end(), {0, 0, 0, 1});
  // After the type comes the number of entries less one, here 0 for a single entry, then the local
  // ID 0 and the resource ID 200.
  b.insert(b.end(), {'I', 'C', 'N', '#', 0, 0, 0, 0, 0, 200});
  b.insert(b.end(), {'F', 'R', 'E', 'F', 0, 0, 0, 0, 0, 128});
  return b;
}

std::string MakeResourceFile(const TempDir& dir, const std::string& name,
                             const std::vector<vx::ResourceEntry>& entries) {
  // The file is created empty first, then the map is written into its data fork.
  const std::string path = dir.Write(name, "");
  vx::ResourceMap map;
  for (const auto& e : entries) map.Put(e);
  EXPECT_EQ(vx::WriteResourceFork(path, vx::ForkContainer::kDataFork, map), noErr);
  return path;
}

// A small LWFN file, returning its PFB bytes.
std::vector<uint8_t> MakeLwfn(const std::string& path) {
  // A minimal PFB: marker 0x80, segment type 1 for text, the length 5 in little-endian order, the
  // five characters of "%!PS" with its line feed, and the end marker 0x80 3.
  std::vector<uint8_t> pfb = {0x80, 1, 5, 0, 0, 0, '%', '!', 'P', 'S', '\n', 0x80, 3};
  // AppleDouble keeps the resource fork in a companion file, unlike the data-fork files made
  // above. That is why ForkOf detects the container before reading.
  EXPECT_EQ(WriteLWFN(pfb.data(), pfb.size(), path, vx::ForkContainer::kAppleDouble), 0);
  return pfb;
}

vx::ResourceMap ForkOf(const std::string& path) {
  vx::ResourceMap map;
  vx::ForkContainer fork;
  EXPECT_EQ(vx::DetectForkContainer(path, &fork), noErr);
  EXPECT_EQ(vx::ReadResourceFork(path, fork, &map), noErr);
  return map;
}

}  // namespace

TEST(FileIcons, TemplateGivesTheFontItsBundleIconsAndVersions) {
  TempDir dir;
  const std::string source =
      MakeResourceFile(dir, "template",
                       {Entry("BNDL", 128, Bundle("ABCD"), "bundle"), Entry("ICN#", 200, {1, 2}),
                        Entry("icl8", 200, {3}), Entry("FREF", 128, {4}), Entry("ABCD", 0, {5}), Entry("vers", 1, {6}),
                        Entry("ICN#", kCustomIconId, {7}), Entry("icl4", 999, {8})});
  const std::string font = dir / "TimesRom";
  const std::vector<uint8_t> pfb = MakeLwfn(font);

  ResFileRefNum ref = -1;
  ASSERT_EQ(OpenResourceFile(source, vx::ForkContainer::kDataFork, fsRdPerm, &ref), noErr);
  // With a given source and no text, the template's resources are taken as they are, its signature
  // resource included.
  EXPECT_EQ(SetCustomFileIcon(ref, font, nullptr), 0);
  // -43 is the system's code for a file not found. It must be tested while the source is still
  // open.
  EXPECT_EQ(CopyVersionAndIconsToPath(ref, dir / "missing", FourCC("ABCD")), -43);
  CloseResFile(ref);

  vx::ResourceMap map = ForkOf(font);
  for (auto [type, id] : std::vector<std::pair<const char*, int16_t>>{{"BNDL", 128},
                                                                      {"ICN#", 200},
                                                                      {"icl8", 200},
                                                                      {"FREF", 128},
                                                                      {"ABCD", 0},
                                                                      {"vers", 1},
                                                                      {"ICN#", kCustomIconId}})
    EXPECT_NE(map.Find(FourCC(*reinterpret_cast<const char(*)[5]>(type)), id), nullptr) << type << " " << id;
  EXPECT_EQ(map.Find(FourCC("icl4"), 999), nullptr);  // not listed in the bundle
  // The name of a resource travels with its data.
  EXPECT_EQ(map.Find(FourCC("BNDL"), 128)->name, "bundle");
  std::vector<uint8_t> back;
  ASSERT_EQ(ReadLWFN(font, &back), 0);
  EXPECT_EQ(back, pfb);  // the font program is untouched
  OSType type = 0, creator = 0;
  // Finder information is not available on every system, so it is checked only where it can be
  // read and a creator is set. The creator must then be the signature of the bundle.
  if (vx::GetFinderTypeCreator(font, &type, &creator) == noErr && creator) {
    EXPECT_EQ(type, FourCC("LWFN"));
    EXPECT_EQ(creator, FourCC("ABCD"));
  }
}

TEST(FileIcons, ProgramResourcesGiveTheOwnerTextAndItsOwnBundleIsNeverCopied) {
  TempDir dir;
  const std::string font = dir / "TimesRom";
  MakeLwfn(font);
  // Resources of the program itself: the 'opTc' marker and its own bundle only.
  const std::string own = MakeResourceFile(dir, "own", {Entry("opTc", 0, {1}), Entry("BNDL", 128, Bundle("Vltx"))});
  ResFileRefNum app = -1;
  ASSERT_EQ(OpenResourceFile(own, vx::ForkContainer::kDataFork, fsRdPerm, &app), noErr);
  // The program's own bundle alone offers nothing for a font, so the call fails and the font's
  // fork stays without a bundle.
  EXPECT_EQ(SetCustomFileIcon(0, font, "Times Roman"), -1);
  EXPECT_EQ(ForkOf(font).Find(FourCC("BNDL"), 128), nullptr);
  // Closed before the next file is opened, so that only one file with the marker takes part in the
  // second search.
  CloseResFile(app);

  // With a font bundle among them, the owner's resource holds the text.
  const std::string withBundle = MakeResourceFile(
      dir, "own2", {Entry("opTc", 0, {1}), Entry("BNDL", 128, Bundle("Vltx")), Entry("BND_", 129, Bundle("WXYZ"))});
  ASSERT_EQ(OpenResourceFile(withBundle, vx::ForkContainer::kDataFork, fsRdPerm, &app), noErr);
  // The 'BND_' resource with signature WXYZ now serves as the font's bundle, although the
  // program's own one is still present.
  EXPECT_EQ(SetCustomFileIcon(0, font, "Times Roman"), 0);
  CloseResFile(app);
  vx::ResourceMap map = ForkOf(font);
  // The owner's resource has the bundle's signature as its type and the ID 0.
  const vx::ResourceEntry* owner = map.Find(FourCC("WXYZ"), 0);
  ASSERT_NE(owner, nullptr);
  // The text is stored with a length byte in front: "Times Roman" has 11 characters, 0x0B.
  EXPECT_EQ(std::string(owner->data.begin(), owner->data.end()), std::string("\x0BTimes Roman"));
  // The program's resources are already closed here, yet the result is -43 and not -1: the missing
  // target is what gets reported.
  EXPECT_EQ(SetCustomFileIcon(0, dir / "missing", "x"), -43);
}
