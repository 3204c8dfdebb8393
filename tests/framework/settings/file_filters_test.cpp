/*
 * Checks the file filter sets: which set numbers exist, which group of a set claims a file, and
 * what code that match yields. Files are described in two ways: in memory, from a name with
 * optional type and creator, or from real files on disk through DescribeFilterFile. Both end in a
 * FILTER_FILE that is matched against the groups FindFilterSet hands out. Groups are tried in
 * order, so the first one that accepts a file decides the code.
 */
#include "framework/settings/file_filters.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "test_support.h"

using namespace vxtest;

namespace {

// A FILTER_FILE together with the storage for its name. file.name points into this same object, so
// a copy would still refer to the name of its source; the match table therefore builds each File
// in place.
struct File {
  unsigned char name[256];
  FILTER_FILE file;
  File(const std::string& n, const char* type = nullptr, const char* creator = nullptr) {
    // The name is a Pascal string, a length byte and then the characters, which limits it to 255
    // bytes.
    name[0] = uint8_t(n.size());
    std::memcpy(name + 1, n.data(), n.size());
    file.name = name;
    // FourCC takes a five-byte array, four characters and the terminator, hence the cast from a
    // plain pointer. Zero means the file carries no type.
    file.type = type ? FourCC(*reinterpret_cast<const char(*)[5]>(type)) : 0;
    file.creator = creator ? FourCC(*reinterpret_cast<const char(*)[5]>(creator)) : 0;
  }
};

// The code of the first matching group of a set, and the label of that group.
std::pair<int32_t, std::string> Match(uint32_t set, const File& f) {
  const FILTER_GROUP* groups = nullptr;
  int n = FindFilterSet(set, &groups);
  for (int i = 0; i < n; ++i) {
    int32_t code = MatchFilterGroup(f.file, groups[i]);
    // 0 is a real code, as for Font.KZD in set 153, so only a negative result means no match.
    if (code >= 0) return {code, groups[i].label};
  }
  return {-1, ""};
}

}  // namespace

TEST(FileFilters, TheDirectory) {
  const FILTER_GROUP* groups = nullptr;
  int sets = 0;
  // 129 to 163 spans 35 numbers; 139 and 152 have no set, which leaves 33.
  for (uint32_t id = 129; id <= 163; ++id) sets += FindFilterSet(id, &groups) > 0;
  EXPECT_EQ(sets, 33);
  EXPECT_EQ(FindFilterSet(139, &groups), 0);
  EXPECT_EQ(FindFilterSet(152, &groups), 0);
  EXPECT_EQ(FindFilterSet(0, &groups), 0);
  EXPECT_EQ(FindFilterSet(999, &groups), 0);
  // The loop left groups pointing at a set, so null here shows that a failed lookup clears the
  // pointer.
  EXPECT_EQ(groups, nullptr);
  EXPECT_EQ(FindFilterSet(333, &groups), 11);
  ASSERT_EQ(FindFilterSet(153, &groups), 13);
  CRefString label;
  GetFilterGroupLabel(label, groups, 1);
  // "(-" is the classic Mac menu notation for a disabled dividing line, so the 13 entries of set
  // 153 include a separator.
  EXPECT_STREQ(label.c_str(), "(-");
  GetFilterGroupLabel(label, groups, 5);
  EXPECT_STREQ(label.c_str(), "Win Type 1");
  ASSERT_EQ(FindFilterSet(140, &groups), 2);
  EXPECT_EQ(groups[1].kind, 2u);
  EXPECT_NE(groups[1].test, nullptr);
}

TEST(FileFilters, MatchTable) {
  const struct {
    uint32_t set;
    File file;
    int32_t code;
    const char* group;
  } cases[] = {
      // An 'sfnt' file named .bin is TrueType in set 153, not OpenType PS.
      {153, File("Font.bin", "sfnt"), 3, "All Font Files"},
      {153, File("Font.otf"), 6, "All Font Files"},
      // An OpenType file carries the type 'sfnt' too: its extension decides.
      {153, File("Font.otf", "sfnt"), 6, "All Font Files"},
      {153, File("Font.KZD"), 0, "All Font Files"},
      {153, File("Suitcase", "FFIL", "DMOV"), 30, "All Font Files"},
      {153, File("archive.sit"), 666, "All Font Files"},
      {153, File("notes.txt", "TEXT"), -1, ""},
      // Set 333: the creator 'ATMC' makes an 'sfnt' file OpenType PS.
      {333, File("Font", "sfnt", "ATMC"), 6, "OpenType PS"},
      {333, File("Font", "sfnt"), 3, "Win TrueType/OpenType TT"},
      {333, File("x.dfont"), 31, "Mac Suitcase dfont"},
      {333, File("x.vxw"), 7, "Project"},
      {129, File("mm.pfb"), 1, "Win Type 1"},  // the first of two groups wins
      {130, File("readme", "TEXT"), 0, ""},
      {130, File("readme.TXT"), 0, ""},
      {131, File("a.fea"), 0, "Feature-definition files"},
      {131, File("a", "TEXT"), 1, "Text files"},
      {132, File("a.txt"), -1, ""},  // its text group needs the type as well
      {132, File("a.txt", "TEXT"), 2, "Text files"},
      {134, File("Font.AFM"), 2, "All Metrics Files"},
      {140, File("scan.tif"), 1, "TIFF File"},
      {140, File("scan", "PICT"), 0, "Picture File"},
      {148, File("a", "EPSP"), 0, "EPS File"},
      {154, File("anything at all"), 0, "All Files"},
      {163, File("options.reg"), 0, "Options file"},
      {163, File("options.reg.bak"), -1, ""},
  };
  for (const auto& c : cases) {
    auto [code, label] = Match(c.set, c.file);
    std::string name(reinterpret_cast<const char*>(c.file.name + 1), c.file.name[0]);
    EXPECT_EQ(code, c.code) << c.set << " " << name;
    EXPECT_EQ(label, c.group) << c.set << " " << name;
    const FILTER_GROUP* groups = nullptr;
    int n = FindFilterSet(c.set, &groups);
    // Searching the whole set in one call must agree with the group-by-group search in Match.
    EXPECT_EQ(MatchFilterGroups(c.file.file, groups, n), c.code);
  }
}

TEST(FileFilters, FilesOnDiskAreMatchedByContentWhenTheyCarryNoType) {
  TempDir tmp;
  // The explicit lengths matter: built from a bare literal, the string would end at its first zero
  // byte and this file would be empty.
  WriteAll(tmp.path() / "font.bin", std::string("\x00\x01\x00\x00\x00\x0A", 6));
  WriteAll(tmp.path() / "Doc", std::string("\x1AQXV10\x03\x00", 8));
  WriteAll(tmp.path() / "blob.bin", std::string("\x00\x00\x00\x00", 4));
  const struct {
    const char* name;
    // font.bin and blob.bin share an extension, so their different codes come from their bytes;
    // Doc has no extension at all.
    int32_t code;
  } cases[] = {{"font.bin", 3}, {"Doc", 0}, {"blob.bin", -1}};
  const FILTER_GROUP* groups = nullptr;
  int n = FindFilterSet(153, &groups);
  for (const auto& c : cases) {
    FilterFileInfo info;
    ASSERT_TRUE(DescribeFilterFile((tmp / c.name).c_str(), &info)) << c.name;
    EXPECT_EQ(MatchFilterGroups(info.file, groups, n), c.code) << c.name;
  }
  FilterFileInfo info;
  EXPECT_FALSE(DescribeFilterFile((tmp / "missing").c_str(), &info));
}
