// OpenType generation with its glyphs autohinted by a pool of hinter
// children: the font is the one a single child gives, also when one of the
// children dies while the font is being written.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "formats/fontlist/open_font_list.h"
#include "formats/otf/otf_generate.h"
#include "formats/postscript/autohint.h"
#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/data_dir.h"
#include "support/file_contents.h"
#include "support/system_fonts.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// The tables of an sfnt image by tag; 'head' without its checksum
// adjustment and its dates, which change from run to run.
std::map<std::string, std::string> PoolTestTables(const std::string& image) {
  auto be = [&](size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | (at + i < image.size() ? uint8_t(image[at + i]) : 0);
    return v;
  };
  std::map<std::string, std::string> tables;
  for (uint32_t i = 0; i < be(4, 2); ++i) {
    const size_t entry = 12 + 16 * size_t(i);
    const size_t offset = be(entry + 8, 4), length = be(entry + 12, 4);
    if (offset + length > image.size()) return {};
    std::string bytes = image.substr(offset, length);
    const std::string tag = image.substr(entry, 4);
    if (tag == "head" && bytes.size() >= 36) {
      std::fill(bytes.begin() + 8, bytes.begin() + 12, '\0');
      std::fill(bytes.begin() + 20, bytes.begin() + 36, '\0');
    }
    tables[tag] = bytes;
  }
  return tables;
}

class HinterPool : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/libexec/afdko/makeotfexe") ||
        std::system("/usr/bin/python3 -c 'import psautohint' 2>/dev/null") != 0)
      GTEST_SKIP() << "no AFDKO or no psautohint";
    const std::string source = GetParam() == std::string("nimbus") ? (kUrwBase35 / "NimbusSans-Regular.t1").string()
                                                                   : std::string(kDejaVuSansFile);
    if (!fs::exists(source)) GTEST_SKIP() << source << " is not installed";
    ENCODINGLIBRARY::LoadFromFolders({(vx::ApplicationDataDir() / "Encoding").string()});
    list.interactive = 0;
    ASSERT_EQ(list.OpenFont(source.c_str(), nullptr, -1), 0) << list.failureDetail;
    font = list.GetFont(0);
    ASSERT_NE(font, nullptr);
    // The URW glyphs come hinted: without their hints they go to the hinter.
    for (int i = 0; i < font->GlyphCount(); ++i) {
      GLYPH* g = font->GetGlyph(i);
      if (!g) continue;
      delete g->hints;
      g->hints = nullptr;
    }
    LoadOpenTypeExportOptions(font, preferences, &options);
    ASSERT_TRUE(options.T1Autohint & 2) << "generation autohints by default";
    job.options = &options;
    job.preferences = &preferences;
    job.unicodeMode = true;
    job.preferBinary = true;
    job.sink = [](int, const std::string&) {};  // the compiler's warnings on stem conflicts
    size = SharedAutohintProcess().Size();
  }
  void TearDown() override {
    SharedAutohintProcess().SetSize(size);
    ENCODINGLIBRARY::Clear();
  }
  std::string Generate(const char* name) {
    const std::string out = dir.path().string() + "/" + name;
    std::string why;
    EXPECT_EQ(GenerateOpenTypeFont(font, out.c_str(), job, &why), 0) << why;
    return ReadAll(out);
  }

  TempDir dir;
  OPENFONTLIST list;
  FONT* font = nullptr;
  OPTIONS preferences;
  EXPORTOPTIONS options;
  OTFGENERATION job;
  int size = 0;
};

TEST_P(HinterPool, PoolWritesTheFontOfOneChildAlsoWhenAChildDies) {
  AUTOHINTPROCESS& hinter = SharedAutohintProcess();
  hinter.SetSize(1);
  const std::string alone = Generate("alone.otf");
  hinter.SetSize(4);
  // A child is killed as soon as there is a second one: it has glyphs of
  // the font still to answer.
  std::atomic<bool> done{false};
  pid_t killed = -1;
  std::thread killer([&] {
    while (!done) {
      const std::vector<pid_t> pids = hinter.Pids();
      if (pids.size() >= 2) {
        killed = pids[1];
        kill(killed, SIGKILL);
        return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  const std::string pooled = Generate("pooled.otf");
  done = true;
  killer.join();
  EXPECT_GT(killed, 0) << "the font went to one child";
  const std::vector<pid_t> after = hinter.Pids();
  EXPECT_GE(after.size(), 2u);
  EXPECT_EQ(std::count(after.begin(), after.end(), killed), 0);

  const auto a = PoolTestTables(alone), b = PoolTestTables(pooled);
  ASSERT_FALSE(a.empty());
  ASSERT_TRUE(a.count("CFF "));
  for (const auto& [tag, bytes] : a) {
    ASSERT_TRUE(b.count(tag)) << tag;
    EXPECT_TRUE(b.at(tag) == bytes) << tag << " differs";
  }
  EXPECT_EQ(a.size(), b.size());
}

INSTANTIATE_TEST_SUITE_P(Fonts, HinterPool, testing::Values(kDejaVuSansFile, "nimbus"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "nimbus" ? std::string("NimbusSansUnhinted")
                                                                      : std::string("DejaVuSans");
                         });

}  // namespace
