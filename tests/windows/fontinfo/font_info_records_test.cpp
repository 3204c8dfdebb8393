// The name records page and its builder, the note, the identification
// page's dates, unique identifier and vendor page, without windows: what
// they do to the font's records and fields.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/native/native_save.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/font/font_naming.h"
#include "model/font/mac_time.h"
#include "model/font/tt_info.h"
#include "windows/fontinfo/font_info_names.h"
#include "windows/fontinfo/font_info_pages.h"

namespace {

std::string TextOf(const FONTNAMERECORD* r) {
  char text[256];
  r->GetText(text, sizeof text);
  return text;
}

const FONTNAMERECORD* Find(const FONT& font, int pid, int nid) {
  const int i = font.ttInfo.FindNameRecord(pid, -1, -1, nid);
  return i >= 0 ? font.ttInfo.names.data[i] : nullptr;
}

TEST(FontInfoRecords, BuildingTheStandardRecords) {
  FONT font(0);
  BuildNameRecords(&font, DefaultOptions());
  ASSERT_TRUE(Find(font, 3, 1) && Find(font, 1, 1));
  EXPECT_EQ(TextOf(Find(font, 3, 1)), "Untitled");
  EXPECT_EQ(TextOf(Find(font, 1, 2)), "Regular");
  EXPECT_EQ(TextOf(Find(font, 1, 4)), "UntitledRegular");  // the two run together
  EXPECT_EQ(TextOf(Find(font, 3, 6)), "Untitled");
  const int count = font.ttInfo.names.count;
  BuildNameRecords(&font, DefaultOptions());
  EXPECT_EQ(font.ttInfo.names.count, count);  // replaced, not added again

  // Named fonts: the PostScript name as Windows name 4 (smart font names
  // on), the OpenType names on the Macintosh records, the maker and
  // designer, and the unique identifier from the source.
  FONT named(0);
  StrAssign(&named.info.family_name, "My Font");
  StrAssign(&named.info.style_name, "Bold");
  StrAssign(&named.info.full_name, "My Font Bold");
  StrAssign(&named.info.font_name, "MyFont-Bold");
  StrAssign(&named.info.pref_family_name, "My Font Pro");
  StrAssign(&named.info.designer, "A. Designer");
  StrAssign(&named.info.source, "Type Co");
  named.info.year = 2026;
  OPTIONS options = DefaultOptions();
  options.TTESmartFontName = 1;
  options.TTESmartMacNames = 1;
  BuildNameRecords(&named, options);
  EXPECT_EQ(TextOf(Find(named, 3, 4)), "MyFont-Bold");
  EXPECT_EQ(TextOf(Find(named, 1, 4)), "My Font Bold");
  EXPECT_EQ(TextOf(Find(named, 1, 1)), "My Font Pro");
  EXPECT_EQ(TextOf(Find(named, 3, 1)), "My Font");
  EXPECT_EQ(TextOf(Find(named, 3, 16)), "My Font Pro");
  EXPECT_EQ(TextOf(Find(named, 3, 8)), "Type Co");
  EXPECT_EQ(TextOf(Find(named, 3, 9)), "A. Designer");
  EXPECT_EQ(TextOf(Find(named, 3, 3)), "TypeCo: My Font Bold: 2026");
  EXPECT_EQ(MakeTTUniqueID(named.info, "ABCD", true), "TypeCo: My Font Bold: 2026");
  StrAssign(&named.info.source, nullptr);
  EXPECT_EQ(MakeTTUniqueID(named.info, "ABCD", true), "ABCD: My Font Bold: 2026");
  StrAssign(&named.info.tt_u_id, "Own id");
  EXPECT_EQ(MakeTTUniqueID(named.info, "ABCD", false), "Own id");
}

TEST(FontInfoRecords, ThePageEditsRecordsInPlace) {
  FONT font(0);
  CTTO_Names page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  EXPECT_EQ(page.selectedRow, -1);
  page.AddRecord();
  ASSERT_EQ(font.ttInfo.names.count, 1);
  const FONTNAMERECORD* added = font.ttInfo.names.data[0];
  EXPECT_EQ(added->nid, 0);
  EXPECT_EQ(added->pid, 3);
  EXPECT_EQ(added->eid, 1);
  EXPECT_EQ(added->lid, 1033);
  EXPECT_EQ(page.selectedRow, 0);

  // Escapes: four digits on Windows records, two on Macintosh ones.
  page.nameIdText = "10 Description";
  page.recordText = "caf\\00E9";
  page.StoreRecord(0);
  EXPECT_EQ(font.ttInfo.names.data[0]->nid, 10);
  EXPECT_EQ(TextOf(font.ttInfo.names.data[0]), "caf\xC3\xA9");
  page.FillEncodingLanguage(1);
  page.recordText = "caf\\E9";
  page.StoreRecord(0);
  EXPECT_EQ(font.ttInfo.names.data[0]->pid, 1);
  EXPECT_EQ(TextOf(font.ttInfo.names.data[0]), "caf\xC3\xA9");
  // A backslash the record holds is shown doubled, so that storing the
  // shown text keeps it.
  page.recordText = "C:\\\\Fonts";
  page.StoreRecord(0);
  EXPECT_EQ(TextOf(font.ttInfo.names.data[0]), "C:\\Fonts");
  page.ShowRecord(0);
  EXPECT_STREQ(page.recordText.c_str(), "C:\\\\Fonts");
  page.StoreRecord(0);
  EXPECT_EQ(TextOf(font.ttInfo.names.data[0]), "C:\\Fonts");
  page.recordText = "";
  page.StoreRecord(0);
  EXPECT_EQ(font.ttInfo.names.data[0]->text, nullptr);
  page.languageText = "not a number";
  page.StoreRecord(0);
  EXPECT_EQ(font.ttInfo.names.data[0]->lid, 1033);  // kept

  // The encoding follows the platform; the languages are the platform's.
  struct Case {
    int platform, charset;
    const char* encoding;
  };
  for (const Case& c : {Case{1, 0, "0 Roman"}, {0, 0, "3 Unicode 2.0"}, {3, 0, "1 Unicode"}, {3, 2, "0 Symbol"}}) {
    font.info.ms_charset = uint16_t(c.charset);
    page.FillEncodingLanguage(c.platform);
    EXPECT_STREQ(page.encodingText.c_str(), c.encoding) << c.platform;
    EXPECT_EQ(page.languageItems.empty(), c.platform == 0) << c.platform;  // Unicode names have no languages
  }
  font.info.ms_charset = 0;
  page.FillEncodingLanguage(1);
  const size_t macLanguages = page.languageItems.size();
  page.FillEncodingLanguage(3);
  EXPECT_NE(page.languageItems.size(), macLanguages);

  // Deleting: the last row selects the new last; the only one leaves none.
  page.AddRecord();
  page.AddRecord();
  ASSERT_EQ(font.ttInfo.names.count, 3);
  page.DeleteRecord();
  EXPECT_EQ(page.selectedRow, 1);
  EXPECT_EQ(font.ttInfo.names.count, 2);
  page.DeleteAllRecords();
  EXPECT_EQ(font.ttInfo.names.count, 0);
  EXPECT_EQ(page.selectedRow, -1);
  page.AddRecord();
  page.DeleteRecord();
  EXPECT_EQ(page.selectedRow, -1);
  EXPECT_STREQ(page.nameIdText.c_str(), "");

  // Sorting by a column orders the rows, not the records.
  for (const char* name : {"b", "c", "a"}) {
    page.AddRecord();
    page.recordText = name;
    page.StoreRecord(page.selectedRow);
  }
  page.SortBy(4);
  ASSERT_EQ(page.rows.size(), 3u);
  EXPECT_EQ(page.rows, (std::vector<int32_t>{2, 0, 1}));

  // Copying from another font replaces every record.
  FONT other(0);
  other.ttInfo.AddNameRecord(3, 1, 1033, 1, "Other");
  EXPECT_EQ(page.CopyFromFont(&other, 0), 1);
  ASSERT_EQ(font.ttInfo.names.count, 1);
  EXPECT_EQ(TextOf(font.ttInfo.names.data[0]), "Other");
}

TEST(FontInfoRecords, TheNoteIsStoredAndKeptInTheNativeDocument) {
  FONT font(1);
  StrAssign(&font.info.family_name, "Noted");
  CTTO_Note page(nullptr);
  page.font = &font;
  page.noteText = "\r\n";
  page.StoreToFont();
  EXPECT_EQ(font.note, nullptr);  // only line ends: no note
  page.noteText = "First line\nsecond line \n";
  page.StoreToFont();
  EXPECT_STREQ(font.note, "First line\nsecond line ");
  FONT copy(0);
  copy.Assign(&font, false);
  EXPECT_TRUE(FONT::HasSameFontInfo(&font, &copy));
  StrAssign(&copy.note, "Other");
  EXPECT_FALSE(FONT::HasSameFontInfo(&font, &copy));

  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("vx-note-" + std::to_string(::getpid()) + ".vfb");
  std::string error;
  ASSERT_EQ(SaveNativeDocument(&font, path.string().c_str(), -1, false, &error), 1) << error;
  int code = 0;
  std::unique_ptr<FONT> read(TheFontList().ReadFontFile(path.string().c_str(), &code, 0, 0));
  std::filesystem::remove(path);
  ASSERT_TRUE(read) << code;
  EXPECT_STREQ(read->note, "First line\nsecond line ");
  page.font = read.get();
  page.LoadFromFont();
  EXPECT_STREQ(page.noteText.c_str(), "First line\nsecond line ");
}

TEST(FontInfoRecords, CreationTimeUniqueIdAndVendorPage) {
  // A font file's date (head's 64-bit seconds since 1904) and the
  // program's own form both give seconds since 1970.
  const uint32_t imported[2] = {0, uint32_t(2082844800u + 1700000000u)};
  EXPECT_EQ(FontCreationTime(imported), 1700000000);
  uint32_t own[2] = {0, 0};
  SetFontCreationTime(own, 1700000000);
  EXPECT_EQ(FontCreationTime(own), 1700000000);

  FONT font(0);
  font.ttInfo.head_creation[0] = imported[0];
  font.ttInfo.head_creation[1] = imported[1];
  StrAssign(&font.info.full_name, "Dated Sans");
  font.info.year = 2025;
  CTTO_Ident page(nullptr);
  page.font = &font;
  page.LoadFromFont();
  page.StoreToFont();
  // Unchanged: the font keeps its date as it was, word for word.
  EXPECT_EQ(font.ttInfo.head_creation[0], imported[0]);
  EXPECT_EQ(font.ttInfo.head_creation[1], imported[1]);
  // A new day with the old time of day.
  CTime later;
  later.SetAbsolute(1700000000.0 + 3 * 86400 - CTime::kUnixTo2001);
  page.creationDate = later;
  page.StoreToFont();
  EXPECT_EQ(FontCreationTime(font.ttInfo.head_creation), 1700000000 + 3 * 86400);

  page.vendorText = "VLTX";
  page.OnAutoUniqueId();
  EXPECT_STREQ(page.ttUniqueIdText.c_str(), "VLTX: Dated Sans: 2025");

  EXPECT_EQ(VendorPageAddress("ADBE"), "https://www.microsoft.com/typography/links/vendor.aspx?VID=ADBE");
  EXPECT_EQ(VendorPageAddress("A&B"), "https://www.microsoft.com/typography/links/vendor.aspx?VID=A%26B");
  EXPECT_EQ(VendorPageAddress(""), "");
}

}  // namespace
