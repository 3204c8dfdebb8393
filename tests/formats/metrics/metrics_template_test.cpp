/*
 * These tests read metrics template text into a list of records, each with section names and one
 * template, and expand the templates into sample strings. The first runs the reader over small
 * texts, one rule of the format at a time. The second checks how the text around "@" is joined
 * with glyph names, for one glyph or for a pair with a template on either side. The last loads the
 * shipped file, first directly and then by way of the settings, which fills a list shared by the
 * whole program.
 */
#include "formats/metrics/metrics_template.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "framework/settings/profile_store.h"
#include "framework/settings/shared_files.h"
#include "support/temp_dir.h"

namespace {

const char* kHeader = "%%VELTRAX METRICS TEMPLATE\r\n";

struct Record {
  std::vector<std::string> names;
  std::string text;
};

// Copies the records into plain values, because the list that owns them ends with this function.
// The optional flag passes on whether the reader accepted the text.
std::vector<Record> Read(const std::string& body, bool* ok = nullptr) {
  METRICSTEMPLATELIST list;
  const bool read = ReadMetricsTemplate(list, body);
  if (ok) *ok = read;
  std::vector<Record> out;
  for (const auto& r : list.records) out.push_back({r->sectionNames, r->templateText});
  return out;
}

}  // namespace

TEST(MetricsTemplate, TheReaderKeepsSectionsWithATemplate) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<Record> records;
  };
  const std::string h = kHeader;
  // In the case with leading blanks, "name other" yields its first word, so the second "name" is a
  // duplicate and is dropped. The empty line after the template keyword is passed over, "first"
  // becomes the text and "second" is ignored.
  const Case cases[] = {
      {"one section, two names",
       h + "%%CLASS_BEGIN\n#uppercase\n_A\n%%TEMPLATE\nHH@/H\n%%CLASS_END\n%%END\n",
       {{{"#uppercase", "_A"}, "HH@/H"}}},
      {"no template: dropped", h + "%%CLASS_BEGIN\n#lowercase\n%%CLASS_END\n", {}},
      {"two begins collect into one",
       h + "%%CLASS_BEGIN\na\n%%CLASS_BEGIN\nb\n%%TEMPLATE\nt\n%%CLASS_END\n",
       {{{"a", "b"}, "t"}}},
      {"leading blanks, first word, duplicates",
       h + "%%CLASS_BEGIN\n  \tname other\nname\n%%TEMPLATE\n\nfirst\nsecond\n%%CLASS_END\n",
       {{{"name"}, "first"}}},
      {"keywords in any case; a trailing blank makes a name",
       h + "%%class_begin\n%%END \n%%Template\nx\n%%Class_End\n",
       {{{"%%END"}, "x"}}},
      {"a begin after a template starts a new record",
       h + "%%CLASS_BEGIN\na\n%%TEMPLATE\nta\n%%CLASS_BEGIN\nb\n%%TEMPLATE\ntb\n",
       {{{"a"}, "ta"}, {{"b"}, "tb"}}},
      {"end stops reading",
       h + "%%CLASS_BEGIN\na\n%%TEMPLATE\nta\n%%END\n%%CLASS_BEGIN\nb\n%%TEMPLATE\ntb\n",
       {{{"a"}, "ta"}}},
      {"a template outside a section collects nothing", h + "%%TEMPLATE\nx\n%%CLASS_BEGIN\na\n%%CLASS_END\n", {}},
      {"an over-long line is skipped whole",
       h + "%%CLASS_BEGIN\na\n%%TEMPLATE\n" + std::string(5000, 'x') + "\nshort\n%%CLASS_END\n",
       {{{"a"}, "short"}}},
      {"CR line ends and empty lines",
       "\r\n\r\n%%VELTRAX METRICS TEMPLATE extra\r%%CLASS_BEGIN\r\ra\r%%TEMPLATE\rt\r",
       {{{"a"}, "t"}}},
  };
  for (const Case& c : cases) {
    bool ok = false;
    const std::vector<Record> got = Read(c.file, &ok);
    // The reader succeeds even where no record is expected: a correct header is enough, and
    // dropped sections are not an error.
    EXPECT_TRUE(ok) << c.what;
    ASSERT_EQ(got.size(), c.records.size()) << c.what;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].names, c.records[k].names) << c.what;
      EXPECT_EQ(got[k].text, c.records[k].text) << c.what;
    }
  }
  // Starts as true so that the false below has to come from the reader.
  bool ok = true;
  EXPECT_TRUE(Read("", &ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(Read("%%VELTRAX METRICS\n%%CLASS_BEGIN\na\n%%TEMPLATE\nt\n", &ok).empty());
  EXPECT_FALSE(ok);
}

TEST(MetricsTemplate, GlyphAndPairExpansions) {
  METRICSTEMPLATELIST list;
  // The doubled backslash puts a backslash and the letter n into the template, not a line break.
  // This pair of characters divides a template into its sample lines, while the real breaks end
  // the lines of the file.
  ASSERT_TRUE(ReadMetricsTemplate(list, std::string(kHeader) + "%%CLASS_BEGIN\nL\n%%TEMPLATE\naa@bb\\nAA@BB\n"
                                                               "%%CLASS_BEGIN\nR\nshared\n%%TEMPLATE\ncc@dd\\nCC@DD\n"
                                                               "%%CLASS_BEGIN\nS\n%%TEMPLATE\nxx@yy\n%%CLASS_END\n"));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(FindTemplateRecord(list, "shared"), 1);
  EXPECT_EQ(FindTemplateRecord(list, "nothing"), -1);
  const METRICSTEMPLATE* L = list.At(0);
  const METRICSTEMPLATE* R = list.At(1);
  const METRICSTEMPLATE* S = list.At(2);

  std::string out;
  ExpandGlyphTemplate(L, out, "H");
  EXPECT_EQ(out, "aa/Hbb\\nAA/HBB");  // the name runs on into the letter after "@"
  ExpandGlyphTemplate(nullptr, out, "H");
  EXPECT_EQ(out, "");

  // Text already in the string must survive, since the pair expansion appends; the glyph expansion
  // above replaced what was there.
  out = "start:";
  ExpandPairTemplate(L, out, "A", "V", L);
  EXPECT_EQ(out, "start:aa/A/Vbb\\nAA/A/VBB");
  out.clear();
  // The left template gives what stands before "@" and the right one what stands after it: "aa"
  // from L, then /A/V, then "dd" from R.
  ExpandPairTemplate(L, out, "A", "V", R);
  EXPECT_EQ(out, "aa/A/Vdd\\nAA/A/VDD");
  out.clear();
  // S has no second line to put before "@", so the text stops after the line separator that
  // belongs to R.
  ExpandPairTemplate(S, out, "A", "V", R);  // one left line: one line
  EXPECT_EQ(out, "xx/A/Vdd\\n");
  out.clear();
  ExpandPairTemplate(L, out, "A", "V", S);  // one right line: it ends the text
  EXPECT_EQ(out, "aa/A/Vyy");
}

TEST(MetricsTemplate, TheShippedTemplateAndTheStartUpLoad) {
  // The environment has to name the data folder before the test program starts.
  const char* data = std::getenv("VELTRAX_DATA");
  ASSERT_TRUE(data);
  METRICSTEMPLATELIST shipped;
  ASSERT_TRUE(ReadMetricsTemplateFile(shipped, (std::string(data) + "/Data/Metrics.txt").c_str()));
  for (const char* keyword : {"#default", "#uppercase", "#lowercase", "#smallcaps", "#figures"})
    EXPECT_GE(FindTemplateRecord(shipped, keyword), 0) << keyword;

  // Start-up reads the file the settings name from the shared "Data"
  // folder; a name that is not there leaves the list empty.
  TempDir dir;
  const std::string home = (dir.path() / "home").string();
  // Points the user data folder into the temporary directory before the shared files manager is
  // created, so that the user's own files do not take part.
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  {
    CProfileStore store((dir.path() / "settings.plist").string().c_str());
    std::unique_ptr<CSharedFilesMgr> files(AfxCreateSharedFilesMgr(&store));
    LoadMetricsTemplate(&store, files.get());
    EXPECT_EQ(TheMetricsTemplates().Count(), shipped.Count());
    store.WriteString("Options", "MetricsTemplateFileName", "Absent.txt");
    LoadMetricsTemplate(&store, files.get());
    // The list is shared and still held the shipped records, so a count of 0 shows that a failed
    // load clears it.
    EXPECT_EQ(TheMetricsTemplates().Count(), 0);
  }
  unsetenv("XDG_DATA_HOME");
}
