// The Type 1 font made for the tests (tests/fixtures/formats/type1, put
// together by t1asm, with its AFM file beside it), opened and written as
// .pfb, .otf and .ttf; variants edit the source text and the AFM file
// before t1asm puts them together.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "model/encoding/name_table.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "support/file_contents.h"
#include "support/font_fixture.h"
#include "support/test_files.h"
#include "test_paths.h"

class Type1MadeFont : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/usr/bin/t1asm")) GTEST_SKIP() << "t1utils is not installed";
    // The glyph-name table the program reads at start.
    NAMETABLE::global = &Tables().names;
    char pattern[] = "/tmp/vxt1madeXXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir = pattern;
    source = dir / "fidelity.pfb";
    std::string text = ReadAll(VX_FIXTURES_DIR "/formats/type1/fidelity.t1text");
    EditSource(text);
    WriteAll(dir / "fidelity.t1text", text);
    ASSERT_EQ(RunStatus({"/usr/bin/t1asm", "-b", (dir / "fidelity.t1text").string(), source.string()}), 0);
    std::string metrics = ReadAll(VX_FIXTURES_DIR "/formats/type1/fidelity.afm");
    EditMetrics(metrics);
    WriteAll(dir / "fidelity.afm", metrics);
    ResetFontList();
    TheFontList().interactive = 0;
    options.T1Autohint = Autohint();
    TheFontList().preferences = &options;
    int index = -1;
    ASSERT_EQ(TheFontList().OpenFont(source.c_str(), &index, -1), 0);
    notes = TheFontList().openNotes;
    FONT* font = TheFontList().GetCurrentFont();
    ASSERT_TRUE(font);
    for (const char* ext : {".pfb", ".otf", ".ttf"}) {
      const std::filesystem::path out = dir / (std::string("out") + ext);
      ASSERT_EQ(TheFontList().GenerateFontFile(font, out.c_str(), 0, -1, 0), 0) << ext;
      outputs.push_back(out);
    }
  }
  // Whether generation autohints glyphs without hints (T1Autohint).
  virtual int Autohint() const { return 0; }
  // A variant of the made font, edited before t1asm puts it together.
  virtual void EditSource(std::string&) {}
  virtual void EditMetrics(std::string&) {}
  // The font written as .pfb with its AFM file beside it.
  void WriteWithMetrics(FONT* font, const std::filesystem::path& pfb) {
    std::filesystem::create_directories(pfb.parent_path());
    delete font->exportOptions;
    font->exportOptions = new EXPORTOPTIONS();
    font->exportFlags = 2;  // the options are meant for Type 1 output
    font->exportOptions->T1AFM = 1;
    font->exportOptions->T1Autohint = Autohint();
    ASSERT_EQ(TheFontList().GenerateFontFile(font, pfb.c_str(), 0, -1, 0), 0);
  }
  void ExpectNativeDocumentKeepsDirectRoute();
  void TearDown() override {
    ResetFontList();
    NAMETABLE::global = nullptr;
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }

  std::filesystem::path dir, source;
  std::vector<std::filesystem::path> outputs;
  std::vector<std::string> notes;
  OPTIONS options;
};

// Through the native document the font comes back as the direct route
// writes it: no space, the fractions and the code after StemSnapH, no blue
// values it lacked, the encoding and the underline; the disassembled fonts
// are equal, and so are their AFM files (but for comments).
inline void Type1MadeFont::ExpectNativeDocumentKeepsDirectRoute() {
  const std::filesystem::path kzd = dir / "out.kzd";
  FONT* font = TheFontList().GetCurrentFont();
  ASSERT_EQ(TheFontList().GenerateFontFile(font, kzd.c_str(), 0, -1, 0), 0);
  WriteWithMetrics(font, dir / "direct" / "out.pfb");
  ResetFontList();
  TheFontList().interactive = 0;
  TheFontList().preferences = &options;
  int index = -1;
  ASSERT_EQ(TheFontList().OpenFont(kzd.c_str(), &index, -1), 0);
  WriteWithMetrics(TheFontList().GetCurrentFont(), dir / "again" / "out.pfb");
  // The fonts as t1disasm prints them, less the line of the time written.
  auto text = [](const std::filesystem::path& file) {
    std::string out = RunCapture({"/usr/bin/t1disasm", file.string()});
    const size_t date = out.find("%%CreationDate:");
    if (date != std::string::npos) out.erase(date, out.find('\n', date) - date);
    return out;
  };
  const std::string direct = text(dir / "direct" / "out.pfb");
  ASSERT_FALSE(direct.empty());
  EXPECT_EQ(text(dir / "again" / "out.pfb"), direct);
  auto metrics = [](const std::filesystem::path& file) {
    std::string out, line;
    std::istringstream in(ReadAll(file));
    while (std::getline(in, line))
      if (line.rfind("Comment", 0) != 0) out += line + "\n";
    return out;
  };
  const std::string afm = metrics(dir / "direct" / "out.afm");
  ASSERT_FALSE(afm.empty());
  EXPECT_EQ(metrics(dir / "again" / "out.afm"), afm);
}
