// The command line over real files: info and convert of native documents,
// every extension the program knows, and damaged or unwritable files that
// must fail with a message that says why and leave the output path alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/mac/suitcase_export.h"
#include "formats/native/native_save.h"
#include "formats/postscript/t1_font_import.h"
#include "model/font/font.h"
#include "support/digitized_fixtures.h"
#include "support/file_contents.h"
#include "support/file_size_limit.h"
#include "support/freetype_font.h"
#include "support/glyph_shapes.h"
#include "support/ikv_fixtures.h"
#include "support/mm_design_fixture.h"
#include "support/native_test_fonts.h"
#include "support/older_native_document.h"
#include "support/test_files.h"
#include "test_paths.h"

#include FT_MULTIPLE_MASTERS_H

namespace fs = std::filesystem;

extern char** environ;

namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

class Cli : public testing::Test {
 protected:
  void SetUp() override {
    program = VX_VELTRAX_BIN;
    ASSERT_TRUE(fs::exists(program)) << program;
    char pattern[] = "/tmp/vxcliXXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir = pattern;
    std::unique_ptr<FONT> font(nativetest::MakeRichFont());
    std::string why;
    ASSERT_EQ(SaveNativeDocument(font.get(), (dir / "font.kzd").c_str(), -1, false, &why), 1) << why;
  }
  void TearDown() override { fs::remove_all(dir); }

  // With `defaultSignals` the program starts with SIGXFSZ at its default
  // (ending the process), as a shell would start it. With `seconds` it is
  // killed after that time (status 128 + SIGKILL).
  Outcome Exec(std::vector<std::string> args, bool defaultSignals = false, int seconds = 0) {
    args.insert(args.begin(), program);
    if (seconds > 0) args.insert(args.begin(), {"/usr/bin/timeout", "-s", "KILL", std::to_string(seconds)});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid;
    Outcome r;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (defaultSignals) {
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, SIGXFSZ);
      posix_spawnattr_setsigdefault(&attributes, &set);
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    }
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned == 0) {
      int status;
      waitpid(pid, &status, 0);
      r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    fs::remove(out);
    fs::remove(err);
    return r;
  }

  // Converts every source to `out` at once, in processes of their own, and
  // expects each to succeed.
  void ConvertAtOnce(const std::vector<std::string>& sources, const std::string& out) {
    std::vector<pid_t> children;
    for (const std::string& source : sources) {
      std::vector<std::string> args = {program, "convert", source, out};
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      pid_t pid = 0;
      ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
      children.push_back(pid);
    }
    for (const pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
  }

  std::string program;
  fs::path dir;
};

}  // namespace

TEST_F(Cli, InfoAndConvert) {
  Outcome info = Exec({"info", (dir / "font.kzd").string()});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("Veltrax Test"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Glyphs:        3"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Masters:       2"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Units per em:  1000"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("masks"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("kerning"), std::string::npos) << info.out;

  Outcome convert = Exec({"convert", (dir / "font.kzd").string(), (dir / "copy.kzd").string()});
  ASSERT_EQ(convert.status, 0) << convert.err;
  // The copy reads as the same font.
  Outcome copied = Exec({"info", (dir / "copy.kzd").string()});
  ASSERT_EQ(copied.status, 0) << copied.err;
  EXPECT_EQ(copied.out.substr(copied.out.find('\n')), info.out.substr(info.out.find('\n')));

  Outcome usage = Exec({"--help"});
  EXPECT_EQ(usage.status, 0);
  EXPECT_NE(usage.out.find("veltrax convert [--instance] [--autohint] IN OUT"), std::string::npos);
}

TEST_F(Cli, DamagedDocumentsFailAndLeaveTheOutput) {
  const std::string good = ReadAll(dir / "font.kzd");
  std::string wrongHeader = good;
  wrongHeader[6] = 9;
  std::string badCount = good;
  // The first record after 1 and 4 is 10; give it a length beyond the file.
  badCount[44 + 8 + 2] = '\xFF';
  badCount[44 + 8 + 3] = '\x7F';
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"header only", good.substr(0, 44)},
      {"wrong header", wrongHeader},
      {"length beyond the file", badCount},
      {"cut at a tenth", good.substr(0, good.size() / 10)},
      {"cut at a third", good.substr(0, good.size() / 3)},
      {"cut at two thirds", good.substr(0, good.size() * 2 / 3)},
      {"cut before the end", good.substr(0, good.size() - 9)},
  };
  const fs::path out = dir / "out.kzd";
  std::ofstream(out) << "keep me";
  for (const auto& c : cases) {
    fs::path in = dir / "bad.kzd";
    std::ofstream(in, std::ios::binary) << c.bytes;
    Outcome r = Exec({"convert", in.string(), out.string()});
    EXPECT_NE(r.status, 0) << c.what;
    EXPECT_NE(r.err.find("native document is damaged"), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(ReadAll(out), "keep me") << c.what;
    Outcome info = Exec({"info", in.string()});
    EXPECT_NE(info.status, 0) << c.what;
  }
  Outcome missing = Exec({"info", (dir / "none.kzd").string()});
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.err.find("cannot be opened"), std::string::npos) << missing.err;
  Outcome unsupported = Exec({"convert", (dir / "font.kzd").string(), (dir / "x.cid").string()});
  EXPECT_NE(unsupported.status, 0);
  EXPECT_NE(unsupported.err.find("not supported"), std::string::npos) << unsupported.err;
  EXPECT_FALSE(fs::exists(dir / "x.cid"));
}

TEST_F(Cli, Type1ThroughNativeDocument) {
  const std::string urw = "/usr/share/fonts/type1/urw-base35/C059-Roman.t1";
  if (!fs::exists(urw)) GTEST_SKIP() << "no URW fonts";
  Outcome in = Exec({"convert", urw, (dir / "c.kzd").string()});
  ASSERT_EQ(in.status, 0) << in.err;
  Outcome info = Exec({"info", (dir / "c.kzd").string()});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("Font name:     C059-Roman"), std::string::npos) << info.out;
  Outcome out = Exec({"convert", (dir / "c.kzd").string(), (dir / "c.pfb").string()});
  ASSERT_EQ(out.status, 0) << out.err;
  // t1utils reads the written font back.
  std::string pfb = ReadAll(dir / "c.pfb");
  ASSERT_GT(pfb.size(), 1000u);
  EXPECT_EQ(uint8_t(pfb[0]), 0x80);
  EXPECT_EQ(uint8_t(pfb[1]), 0x01);
  std::string saved = program;
  program = "/usr/bin/t1disasm";
  if (fs::exists(program)) {
    Outcome dis = Exec({(dir / "c.pfb").string()});
    EXPECT_EQ(dis.status, 0) << dis.err;
    EXPECT_NE(dis.out.find("/FontName /C059-Roman"), std::string::npos);
    EXPECT_NE(dis.out.find("/Agrave"), std::string::npos);
    // The standard encoding it was read with, not the font's own array.
    EXPECT_NE(dis.out.find("/Encoding StandardEncoding def"), std::string::npos);
  }
  program = saved;
}

// A TrueType font through a native document into Type 1: every glyph has
// the area and bounds of its TrueType original, within what turning
// quadratic curves into cubic ones and rounding to whole units moves.
TEST_F(Cli, TrueTypeThroughNativeDocumentIntoType1) {
  const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  Outcome info = Exec({"info", ttf});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("Font name:     DejaVuSans"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Glyphs:        6253"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Tables:        "), std::string::npos) << info.out;
  EXPECT_NE(info.out.find(" glyf "), std::string::npos) << info.out;
  Outcome toNative = Exec({"convert", ttf, (dir / "d.kzd").string()});
  ASSERT_EQ(toNative.status, 0) << toNative.err;
  Outcome toType1 = Exec({"convert", (dir / "d.kzd").string(), (dir / "d.pfb").string()});
  ASSERT_EQ(toType1.status, 0) << toType1.err;
  FreeTypeFont source(ttf), written((dir / "d.pfb").string());
  ASSERT_TRUE(source.ok() && written.ok());
  // Generation renames some glyphs after their Unicode values (Delta is
  // "increment" in Type 1), so a glyph is found by its name or its code;
  // the few renamed beyond what FreeType's glyph list knows are counted only.
  EXPECT_EQ(written.GlyphCount(), source.GlyphCount());
  EXPECT_GT(CompareGlyphShapes(source, written, 7), 500);
}

// A Type 1 font converted with its AFM beside it: the kerning comes in on
// opening, and the generated font gets AFM, INF and PFM files whose widths
// and kerning equal the source AFM's (".notdef" included, as the source
// lists it).
TEST_F(Cli, Type1MetricsFilesTravelWithTheFont) {
  const fs::path urw = "/usr/share/fonts/type1/urw-base35";
  const std::string python = "/usr/bin/python3";
  if (!fs::exists(urw / "NimbusSans-Regular.afm") || !fs::exists(python)) GTEST_SKIP() << "no URW fonts or Python";
  fs::copy_file(urw / "NimbusSans-Regular.t1", dir / "NimbusSans-Regular.t1");
  Outcome bare = Exec({"info", (dir / "NimbusSans-Regular.t1").string()});
  ASSERT_EQ(bare.status, 0) << bare.err;
  EXPECT_EQ(bare.out.find("kerning"), std::string::npos) << bare.out;

  fs::copy_file(urw / "NimbusSans-Regular.afm", dir / "NimbusSans-Regular.afm");
  Outcome info = Exec({"info", (dir / "NimbusSans-Regular.t1").string()});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("kerning"), std::string::npos) << info.out;

  Outcome convert = Exec({"convert", (dir / "NimbusSans-Regular.t1").string(), (dir / "out.pfb").string()});
  ASSERT_EQ(convert.status, 0) << convert.err;
  for (const char* name : {"out.pfb", "out.afm", "out.inf", "out.pfm"}) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_NE(ReadAll(dir / "out.inf").find("FontName (NimbusSans-Regular)"), std::string::npos);

  const char* compare =
      "import sys\n"
      "from fontTools.afmLib import AFM\n"
      "a, b = AFM(sys.argv[1]), AFM(sys.argv[2])\n"
      "wa = {k: v[1] for k, v in a._chars.items()}\n"
      "wb = {k: v[1] for k, v in b._chars.items()}\n"
      "print('widths', 'equal' if wa == wb else sorted(set(wa.items()) ^ set(wb.items()))[:5])\n"
      "print('kerning', len(a._kerning), 'equal' if a._kerning == b._kerning else 'differs')\n";
  program = python;
  Outcome cmp = Exec({"-c", compare, (urw / "NimbusSans-Regular.afm").string(), (dir / "out.afm").string()});
  EXPECT_EQ(cmp.status, 0) << cmp.err;
  EXPECT_EQ(cmp.out, "widths equal\nkerning 3838 equal\n");
}

// A Type 1 font carries no character codes of its own: the glyph names
// give it Unicode values when it opens, and the cmap of a generated
// TrueType font maps the characters to those glyphs.
TEST_F(Cli, Type1ToTrueTypeMapsItsCharacters) {
  const fs::path urw = "/usr/share/fonts/type1/urw-base35";
  const std::string python = "/usr/bin/python3";
  if (!fs::exists(urw / "NimbusSans-Regular.t1") || !fs::exists(python)) GTEST_SKIP() << "no URW fonts or Python";
  Outcome convert = Exec({"convert", (urw / "NimbusSans-Regular.t1").string(), (dir / "out.ttf").string()});
  ASSERT_EQ(convert.status, 0) << convert.err;
  const char* cmap =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1])\n"
      "for pid, eid in ((3, 1), (0, 3)):\n"
      "    t = f['cmap'].getcmap(pid, eid)\n"
      "    print(pid, eid, t.cmap.get(0x41), t.cmap.get(0xE9), len(t.cmap) > 200)\n";
  program = python;
  Outcome read = Exec({"-c", cmap, (dir / "out.ttf").string()});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "3 1 A eacute True\n0 3 A eacute True\n");
}

// An unhinted TrueType font converts without the programs it lacked, and
// with --autohint gets them (fontTools).
TEST_F(Cli, AutohintHintsGlyphsReadWithoutHints) {
  const std::string python = "/usr/bin/python3";
  if (!fs::exists(python)) GTEST_SKIP() << "no Python";
  program = python;
  const std::string maker = std::string(VX_FIXTURES_DIR) + "/formats/sfnt/make_fidelity_fonts.py";
  Outcome made = Exec({maker, dir.string()});
  if (made.status != 0) GTEST_SKIP() << "no fontTools: " << made.err;
  program = VX_VELTRAX_BIN;
  const std::string source = (dir / "plain.ttf").string();
  Outcome plain = Exec({"convert", source, (dir / "plain-out.ttf").string()});
  ASSERT_EQ(plain.status, 0) << plain.err;
  Outcome hinted = Exec({"convert", "--autohint", source, (dir / "hinted-out.ttf").string()});
  ASSERT_EQ(hinted.status, 0) << hinted.err;
  const char* programs =
      "import sys\n"
      "from fontTools.ttLib import TTFont\n"
      "for path in sys.argv[1:]:\n"
      "    f = TTFont(path)\n"
      "    glyphs = [f['glyf'][n] for n in f.getGlyphOrder() if f['glyf'][n].numberOfContours > 0]\n"
      "    print([t for t in ('fpgm', 'prep', 'cvt ') if t in f], sum(bool(g.program.getBytecode()) for g in "
      "glyphs))\n";
  program = python;
  Outcome read = Exec({"-c", programs, (dir / "plain-out.ttf").string(), (dir / "hinted-out.ttf").string()});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "[] 0\n['fpgm', 'prep', 'cvt '] 3\n");
}

namespace {

size_t FilesIn(const fs::path& folder) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(folder)) n += e.is_regular_file();
  return n;
}

}  // namespace

// Every extension the open and generate procedures know, and one they do
// not: convert either writes the file, which then opens, or fails with a
// message that names the reason, leaving no file and an existing one as it
// was; a file of a kind that is not written either opens or says why not.
TEST_F(Cli, EveryExtensionWritesOrOpensOrSaysWhyNot) {
  const fs::path source = dir / "font.kzd";
  const std::string sfnt = ReadAll(fs::path(VX_FIXTURES_DIR) / "formats/sfnt/small.ttf");
  ASSERT_FALSE(sfnt.empty());
  const std::string older = kzatest::Document(
      "", kzatest::Node(100, 100, 0x10) + kzatest::Node(400, 100, 0x00) + kzatest::Node(250, 600, 0x00));
  const char* notSupported = "This file format is not supported.";
  const char* onlyRead = "This file format is not supported: files of this kind are only read.";
  struct {
    const char* extension;
    const char* writeError;  // null: the font is written
    std::string bytes;       // of the file opened when nothing is written
    const char* openError;   // null: the file opens
  } cases[] = {
      {"kzd", nullptr, "", nullptr},
      {"bak", nullptr, "", nullptr},
      {"pfb", nullptr, "", nullptr},
      {"pfa", nullptr, "", nullptr},
      {"ps", nullptr, "", nullptr},
      {"kza", onlyRead, older, nullptr},
      {"ttf", nullptr, "", nullptr},
      {"otf", nullptr, "", nullptr},
      {"tte", onlyRead, sfnt, nullptr},
      {"ttc", onlyRead, "ttcf", "TrueType collections are not supported."},
      {"cid", notSupported, "%!PS-Adobe-3.0 Resource-CIDFont", "CID-keyed fonts are not supported."},
      {"ik", onlyRead, "x", "The outline font file cannot be read: the file is no IK font or is damaged."},
      {"pnt", onlyRead, "x", "The outline font file cannot be read: the file is no PNT font or is damaged."},
      {"ikv", onlyRead, "x", "The Inkvale database cannot be read."},
      {"dfont", nullptr, "", nullptr},
      {"suit", nullptr, "", nullptr},
      {"lwfn", nullptr, "", nullptr},
      {"xyz", "the file name's extension names no font format", "x", "The kind of the file is not known."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    const fs::path out = dir / (std::string("out.") + c.extension);
    Outcome written = Exec({"convert", source.string(), out.string()});
    if (!c.writeError) {
      ASSERT_EQ(written.status, 0) << written.err;
      ASSERT_TRUE(fs::exists(out));
      // OpenType output is checked by its readers in the generation tests.
      if (out.extension() == ".otf") {
        EXPECT_EQ(ReadAll(out).substr(0, 4), "OTTO");
        continue;
      }
      Outcome opened = Exec({"info", out.string()});
      EXPECT_EQ(opened.status, 0) << opened.err;
      EXPECT_NE(opened.out.find("Veltrax Test"), std::string::npos) << opened.out;
      // The native document keeps both masters; the other formats hold the
      // instance (its masters lie on no design axis, so Type 1 output is no
      // multiple-master font either).
      const bool native = out.extension() == ".kzd" || out.extension() == ".bak";
      EXPECT_NE(opened.out.find(native ? "Masters:       2" : "Masters:       1"), std::string::npos) << opened.out;
      continue;
    }
    EXPECT_NE(written.status, 0);
    EXPECT_NE(written.err.find(c.writeError), std::string::npos) << written.err;
    EXPECT_FALSE(fs::exists(out));
    std::ofstream(out) << "keep me";
    Outcome again = Exec({"convert", source.string(), out.string()});
    EXPECT_NE(again.status, 0);
    EXPECT_EQ(ReadAll(out), "keep me");

    std::ofstream(out, std::ios::binary) << c.bytes;
    Outcome opened = Exec({"info", out.string()});
    if (!c.openError) {
      EXPECT_EQ(opened.status, 0) << opened.err;
    } else {
      EXPECT_NE(opened.status, 0);
      EXPECT_NE(opened.err.find(c.openError), std::string::npos) << opened.err;
    }
  }
  // A second reader takes the written instance.
  program = "/usr/libexec/afdko/tx";
  if (fs::exists(program)) {
    Outcome tx = Exec({"-mtx", (dir / "out.pfb").string()});
    EXPECT_EQ(tx.status, 0) << tx.err;
    EXPECT_NE(tx.out.find("{A,0x41,"), std::string::npos) << tx.out;
  }
}

// Projects are written by convert and run only by the application; the
// legacy formats open and convert to native documents.
TEST_F(Cli, ProjectsAndLegacyFiles) {
  Outcome project = Exec({"convert", (dir / "font.kzd").string(), (dir / "work.vxw").string()});
  ASSERT_EQ(project.status, 0) << project.err;
  EXPECT_EQ(ReadAll(dir / "work.vxw"), "vx.Open(r\"" + (dir / "font.kzd").string() + "\")\n");
  Outcome run = Exec({"info", (dir / "work.vxw").string()});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("project files are run only by the application"), std::string::npos) << run.err;

  std::ofstream(dir / "db.ikv", std::ios::binary) << ikvtest::Blocked(ikvtest::Database());
  Outcome info = Exec({"info", (dir / "db.ikv").string()});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("Font name:     Test-Bold"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Glyphs:        2"), std::string::npos) << info.out;
  std::vector<digitest::PntSlot> slots(1);
  slots[0].points = {{1, 0, 0}, {2, 100, 0}, {2, 100, 100}};
  std::ofstream(dir / "old.pnt", std::ios::binary) << digitest::PntFile(slots);
  Outcome convert = Exec({"convert", (dir / "old.pnt").string(), (dir / "old.kzd").string()});
  ASSERT_EQ(convert.status, 0) << convert.err;
  Outcome back = Exec({"info", (dir / "old.kzd").string()});
  EXPECT_NE(back.out.find("Font name:     Pnt Sans"), std::string::npos) << back.out;
}

// The older native variant opens as a font and converts to a document.
TEST_F(Cli, OlderNativeDocumentsOpen) {
  const fs::path older = dir / "older.kza";
  std::ofstream(older, std::ios::binary) << kzatest::Document(
      "", kzatest::Node(100, 100, 0x10) + kzatest::Node(400, 100, 0x00) + kzatest::Node(250, 600, 0x00));
  Outcome info = Exec({"info", older.string()});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("Glyphs:        2"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("components, kerning"), std::string::npos) << info.out;
  Outcome convert = Exec({"convert", older.string(), (dir / "newer.kzd").string()});
  ASSERT_EQ(convert.status, 0) << convert.err;
  Outcome back = Exec({"info", (dir / "newer.kzd").string()});
  EXPECT_EQ(back.out.substr(back.out.find('\n')), info.out.substr(info.out.find('\n')));
  // A damaged one says so.
  std::string cut = ReadAll(older);
  std::ofstream(older, std::ios::binary) << cut.substr(0, cut.size() / 2);
  Outcome damaged = Exec({"info", older.string()});
  EXPECT_NE(damaged.status, 0);
  EXPECT_NE(damaged.err.find("native document is damaged"), std::string::npos) << damaged.err;
}

// An OpenType font with a damaged layout table converts without it and
// says so; one whose outlines cannot be read fails with the reason and
// leaves the output file as it was.
TEST_F(Cli, DamagedOpenTypeTables) {
  const std::string font = ReadAll("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf");
  ASSERT_FALSE(font.empty());
  auto table = [&](const std::string& bytes, const char* tag) -> std::pair<size_t, size_t> {
    auto u32 = [&](size_t at) {
      return size_t(uint8_t(bytes[at])) << 24 | size_t(uint8_t(bytes[at + 1])) << 16 |
             size_t(uint8_t(bytes[at + 2])) << 8 | size_t(uint8_t(bytes[at + 3]));
    };
    const size_t count = size_t(uint8_t(bytes[4])) << 8 | uint8_t(bytes[5]);
    for (size_t i = 0; i < count; ++i)
      if (bytes.compare(12 + 16 * i, 4, tag) == 0) return {u32(12 + 16 * i + 8), u32(12 + 16 * i + 12)};
    return {0, 0};
  };
  std::string gpos = font;
  const auto [gposAt, gposLength] = table(gpos, "GPOS");
  ASSERT_GT(gposLength, 0u);
  gpos[gposAt + 8] = char(0xFF), gpos[gposAt + 9] = char(0xF0);  // the lookup list past the table
  std::ofstream(dir / "gpos.otf", std::ios::binary) << gpos;
  Outcome left = Exec({"convert", (dir / "gpos.otf").string(), (dir / "gpos.kzd").string()});
  EXPECT_EQ(left.status, 0) << left.err;
  EXPECT_NE(left.err.find("the GPOS table is damaged"), std::string::npos) << left.err;
  EXPECT_TRUE(fs::exists(dir / "gpos.kzd"));

  std::string cff = font;
  const auto [cffAt, cffLength] = table(cff, "CFF ");
  ASSERT_GT(cffLength, 0u);
  std::fill(cff.begin() + long(cffAt + cffLength / 2), cff.begin() + long(cffAt + cffLength), '\0');
  std::ofstream(dir / "cff.otf", std::ios::binary) << cff;
  std::ofstream(dir / "kept.kzd") << "keep me";
  Outcome failed = Exec({"convert", (dir / "cff.otf").string(), (dir / "kept.kzd").string()});
  EXPECT_NE(failed.status, 0);
  EXPECT_NE(failed.err.find("The TrueType or OpenType font cannot be read: the CFF table cannot be read"),
            std::string::npos)
      << failed.err;
  EXPECT_EQ(ReadAll(dir / "kept.kzd"), "keep me");
}

// The reason a reader or writer gave reaches the message: a write that runs
// out of space (the old file stays, no temporary file is left), a damaged
// Type 1 font, a file that cannot be read. The program is started as a
// shell starts it, with the file-size limit's signal at its default, which
// would end it in the middle of the write.
TEST_F(Cli, MessagesSayWhy) {
  const fs::path source = dir / "font.kzd";
  for (const char* name : {"full.kzd", "full.pfb", "full.ttf", "full.otf"}) {
    SCOPED_TRACE(name);
    const fs::path out = dir / name;
    std::ofstream(out) << "keep me";
    const size_t files = FilesIn(dir);
    Outcome r;
    {
      FileSizeLimit full(512);
      r = Exec({"convert", source.string(), out.string()}, true);
    }
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("veltrax: " + out.string() +
                         ": The output file was left as it was; the font could not be written: "),
              std::string::npos)
        << r.err;
    // The system's reason, whichever file of the route met it.
    EXPECT_NE(r.err.find("the file-size limit of the process was reached"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(out), "keep me");
    EXPECT_EQ(FilesIn(dir), files);
  }

  ASSERT_EQ(Exec({"convert", source.string(), (dir / "good.pfb").string()}).status, 0);
  const std::string pfb = ReadAll(dir / "good.pfb");
  std::ofstream(dir / "cut.pfb", std::ios::binary) << pfb.substr(0, pfb.size() / 2);
  Outcome cut = Exec({"info", (dir / "cut.pfb").string()});
  EXPECT_NE(cut.status, 0);
  EXPECT_NE(cut.err.find("The Type 1 font cannot be read: "), std::string::npos) << cut.err;
  std::ofstream(dir / "empty.pfa") << "%!PS-AdobeFont-1.0: Empty\n";
  Outcome empty = Exec({"info", (dir / "empty.pfa").string()});
  EXPECT_NE(empty.status, 0);
  EXPECT_NE(empty.err.find("The Type 1 font cannot be read: the file ends inside the CharStrings dictionary."),
            std::string::npos)
      << empty.err;

  Outcome absent = Exec({"info", (dir / "a.pfb").string()});
  EXPECT_NE(absent.err.find("cannot be opened for reading: No such file or directory."), std::string::npos)
      << absent.err;
  Outcome missing = Exec({"convert", source.string(), (dir / "no" / "x.kzd").string()});
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.err.find("the folder does not exist"), std::string::npos) << missing.err;
}

// Commands given wrong files say what is wrong with them, and a script
// that fills the disk fails cleanly.
TEST_F(Cli, WrongFilesAreNamedForWhatTheyAre) {
  const fs::path source = dir / "font.kzd";
  const std::string before = ReadAll(source);
  fs::create_directory(dir / "folder");
  std::ofstream(dir / "p.prg") << "%%VELTRAX TRANSFORMATION: P\n18 : 600 0 0\n%%END\n";
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"convert", source.string()}, 2, "convert takes two files: convert [--instance] [--autohint] IN OUT"},
      {{"convert", "--hint", source.string(), (dir / "out.ttf").string()}, 2, "convert takes two files"},
      {{"convert", "--autohint", "--autohint", source.string(), (dir / "out.ttf").string()},
       2,
       "convert takes two files"},
      {{"convert", source.string(), source.string()}, 1, "refused: the output would replace the source file"},
      {{"convert", source.string(), (dir / "." / "font.kzd").string()}, 1, "would replace the source file"},
      {{"convert", source.string(), (dir / "folder").string()}, 1, "the output is a folder; name a file to write"},
      {{"transform", (dir / "missing.prg").string(), "--to", (dir / "folder").string(), source.string()},
       1,
       "the program file does not exist"},
      {{"transform", (dir / "p.prg").string(), "--same-folder", (dir / "missing.kzd").string()},
       1,
       "the font file does not exist"},
  };
  // A suitcase whose resource map lists no resource at all.
  std::string fork(286, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) fork[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  put32(0, 256);
  put32(4, 256);
  put32(12, 30);
  fork[256 + 25] = 28;
  fork[256 + 27] = 30;
  fork[284] = fork[285] = '\xff';
  std::ofstream(dir / "empty.dfont", std::ios::binary) << fork;
  const Outcome suitcase = Exec({"info", (dir / "empty.dfont").string()});
  EXPECT_NE(suitcase.status, 0);
  EXPECT_EQ(suitcase.err.find("no face 0"), std::string::npos) << suitcase.err;
  EXPECT_NE(suitcase.err.find("damaged or empty"), std::string::npos) << suitcase.err;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const Outcome r = Exec(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE((r.err + r.out).find(c.message), std::string::npos) << r.err << r.out;
  }
  EXPECT_EQ(ReadAll(source), before);

  // A script's save that reaches the file-size limit fails with its
  // message; the program is not killed and leaves no temporary file.
  std::ofstream(dir / "save.py") << "import sys\n"
                                    "f = Font()\n"
                                    "for i in range(400):\n"
                                    "    g = Glyph(); g.width = i; f['g%d' % i] = g\n"
                                    "r = f.Save(sys.argv[1])\n"
                                    "print('saved', r)\n";
  const size_t files = FilesIn(dir);
  Outcome full;
  {
    FileSizeLimit limit(512);
    full = Exec({"script", (dir / "save.py").string(), (dir / "big.kzd").string()}, true);
  }
  EXPECT_EQ(full.status, 0) << full.err;
  EXPECT_EQ(full.out, "saved 0\n") << full.err;
  EXPECT_FALSE(fs::exists(dir / "big.kzd"));
  EXPECT_EQ(FilesIn(dir), files);
}

// Feature code beside a Type 1 font that the compiler refuses stops the
// conversion to either OpenType flavour alike, writing nothing, and the
// compiler's messages name the user's file and line, not the text the
// program staged for the compiler.
TEST_F(Cli, RefusedFeatureCodeFailsEveryRouteAndNamesItsLine) {
  ASSERT_EQ(Exec({"convert", (dir / "font.kzd").string(), (dir / "f.pfb").string()}).status, 0);
  std::ofstream(dir / "f.fea")
      << "languagesystem DFLT dflt;\n\n# the ligatures\nfeature liga {\n"
         "  # none of these glyphs is in the font\n  sub nosuchglyph by nosuchother;\n} liga;\n";
  for (const char* name : {"out.otf", "out.ttf"}) {
    SCOPED_TRACE(name);
    const Outcome r = Exec({"convert", (dir / "f.pfb").string(), (dir / name).string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(fs::exists(dir / name));
    EXPECT_NE(r.err.find("Glyph \"nosuchglyph\" not in font. [" + (dir / "f.fea").string() + " 6]"), std::string::npos)
        << r.err;
    for (const char* staged : {"export.fea", "font.fea", "features.fea"})
      EXPECT_EQ(r.err.find(staged), std::string::npos) << r.err;
  }
}

// A script that sets the family name and generates: the name records that
// repeated the old family follow it into the .ttf (the PostScript name,
// which is no repeat of it, stays). A generation the compiler refuses says
// why on standard error.
TEST_F(Cli, AScriptsFamilyReachesTheNameRecordsAndAScriptsFailedCompileSaysWhy) {
  const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!fs::exists(ttf)) GTEST_SKIP() << "no DejaVu Sans";
  std::ofstream(dir / "family.py") << "import sys\n"
                                      "f = vx.OpenFont(sys.argv[1])\n"
                                      "f.family_name = 'X'\n"
                                      "kind = ftTRUETYPE if sys.argv[2].endswith('.ttf') else ftOPENTYPE\n"
                                      "print('generated', vx.GenerateFont(f, kind, sys.argv[2]))\n";
  const Outcome r = Exec({"script", (dir / "family.py").string(), ttf, (dir / "x.ttf").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "generated 0\n") << r.err;
  EXPECT_EQ(RunCapture({"/usr/bin/python3", "-c",
                        "import sys\nfrom fontTools.ttLib import TTFont\nn = TTFont(sys.argv[1])['name']\n"
                        "print([n.getName(i, 3, 1, 0x409).toUnicode() for i in (1, 4, 6, 16)])",
                        (dir / "x.ttf").string()}),
            "['X', 'X', 'DejaVuSans', 'X']\n");

  ASSERT_EQ(Exec({"convert", (dir / "font.kzd").string(), (dir / "f.pfb").string()}).status, 0);
  std::ofstream(dir / "f.fea") << "languagesystem DFLT dflt;\nfeature liga { sub nosuchglyph by nosuchother; } liga;\n";
  const Outcome refused =
      Exec({"script", (dir / "family.py").string(), (dir / "f.pfb").string(), (dir / "refused.otf").string()});
  EXPECT_NE(refused.err.find("Glyph \"nosuchglyph\" not in font."), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(dir / "refused.otf"));
}

// A conversion ended by SIGTERM or SIGINT in the middle (here while the
// OpenType compiler runs) ends by that signal and leaves the old output as
// it was and nothing else: no temporary file beside the output, none of
// its private folders in the temporary folder.
TEST_F(Cli, AnInterruptedConversionLeavesOnlyTheOldOutput) {
  ASSERT_EQ(Exec({"convert", (dir / "font.kzd").string(), (dir / "f.pfb").string()}).status, 0);
  const fs::path temp = dir / "tmp";
  fs::create_directories(temp);
  std::ofstream(dir / "out.otf") << "keep me";
  std::vector<std::string> envStrings = {"TMPDIR=" + temp.string()};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TMPDIR=", 7) != 0) envStrings.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    std::vector<std::string> args = {program, "convert", (dir / "f.pfb").string(), (dir / "out.otf").string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Both at their defaults, as a shell starts a command in the foreground.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    ASSERT_EQ(spawned, 0);
    // The signal comes once the compiler's private folder is there.
    bool sent = false;
    int status = 0;
    for (int tick = 0; tick < 60000 && !sent; ++tick) {
      for (const auto& entry : fs::directory_iterator(temp))
        if (entry.path().filename().string().rfind("vx-otf-", 0) == 0) sent = kill(pid, signal) == 0;
      if (!sent) usleep(1000);
    }
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(sent);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(ReadAll(dir / "out.otf"), "keep me");
    EXPECT_TRUE(fs::is_empty(temp));
    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_NE(entry.path().filename().string().rfind(".out.otf", 0), 0u) << entry.path();
  }
}

// Two conversions of different fonts to one .pfb at once leave the font
// and its metrics files as one set from one of them, and no lock file.
TEST_F(Cli, ConversionsToOneFontAtOnceWriteWholeSets) {
  const fs::path t1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
  if (!fs::exists(t1)) GTEST_SKIP() << "no URW fonts";
  fs::copy_file(t1, dir / "nimbus.t1");
  const std::string out = (dir / "same.pfb").string();
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    ConvertAtOnce({(dir / "font.kzd").string(), (dir / "nimbus.t1").string()}, out);
    const std::string name =
        ReadAll(out).find("/FontName /Veltrax-Test") != std::string::npos ? "Veltrax-Test" : "NimbusSans-Regular";
    EXPECT_NE(ReadAll(dir / "same.afm").find("FontName " + name + "\r\n"), std::string::npos) << name;
    EXPECT_NE(ReadAll(dir / "same.inf").find("FontName (" + name + ")"), std::string::npos) << name;
    EXPECT_FALSE(fs::exists(dir / ".same.pfb.lock"));
  }
}

// Files are read whole only when they are regular files within a bound no
// real file of their kind reaches: a device, a pipe or a 5 GB file (sparse
// here) is refused with the reason before any memory is taken, whether it
// is the font, a companion beside it (the font opens without it, and the
// note says why) or a script. A script is UTF-8 text without NUL bytes, as
// the interpreter requires of source files: nothing of another one runs.
TEST_F(Cli, OnlyRegularFilesWithinTheirBoundAreRead) {
  const auto sparse = [&](const std::string& name) {
    std::ofstream(dir / name).close();
    fs::resize_file(dir / name, uintmax_t(5) << 30);
    return (dir / name).string();
  };
  const auto zero = [&](const std::string& name) {
    fs::create_symlink("/dev/zero", dir / name);
    return (dir / name).string();
  };
  std::ofstream(dir / "nul.py", std::ios::binary) << std::string("print('before')\0print('after')\n", 31);
  std::ofstream(dir / "latin.py", std::ios::binary) << "print('caf\xe9')\n";
  const struct {
    std::vector<std::string> args;
    const char* message;
  } refused[] = {
      {{"info", zero("zero.pfb")}, "not a regular file"},
      {{"info", sparse("big.pfb")}, "more than 64 MB"},
      {{"info", zero("zero.ik")}, "not a regular file"},
      {{"info", sparse("big.pnt")}, "more than 16 MB"},
      {{"script", zero("zero.py")}, "zero.py cannot be read: it is not a regular file"},
      {{"script", sparse("big.py")}, "more than 16 MB"},
      {{"script", (dir / "nul.py").string()}, "nul.py holds a NUL byte (at byte 15)"},
      {{"script", (dir / "latin.py").string()}, "latin.py is not UTF-8 text"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.args[1]);
    const Outcome r = Exec(c.args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }

  ASSERT_EQ(Exec({"convert", (dir / "font.kzd").string(), (dir / "good.pfb").string()}).status, 0);
  fs::remove(dir / "good.afm");
  sparse("good.afm");
  ASSERT_EQ(mkfifo((dir / "good.fea").c_str(), 0600), 0);
  const Outcome companions = Exec({"convert", (dir / "good.pfb").string(), (dir / "copy.kzd").string()});
  EXPECT_EQ(companions.status, 0) << companions.err;
  EXPECT_NE(
      companions.err.find("the metrics file " + (dir / "good.afm").string() + " is not read: it holds more than 64 MB"),
      std::string::npos)
      << companions.err;
  EXPECT_NE(
      companions.err.find("the feature file " + (dir / "good.fea").string() + " is not read: it is not a regular file"),
      std::string::npos)
      << companions.err;
}

// A pipe (or any file that is not regular) named as a font of any kind, or
// as a file of no known kind, is refused at once with the reason: the open
// never waits for a writer that will not come.
TEST_F(Cli, APipeWithAFontsNameIsRefusedAtOnce) {
  for (const char* name :
       {"p.ttf", "p.otf", "p.kzd", "p.kza", "p.ikv", "p.bdf", "p.t1", "p.pfb", "p.dfont", "p.suit", "p.ik", "p.none"}) {
    SCOPED_TRACE(name);
    const fs::path fifo = dir / name;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"info", fifo.string()},
                                                 {"convert", fifo.string(), (dir / "out.kzd").string()},
                                                 {"convert", fifo.string(), (dir / "out.dfont").string()}}) {
      SCOPED_TRACE(args[0] + " " + args.back());
      const Outcome r = Exec(args, false, 30);
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_NE(r.err.find("it is not a regular file"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "out.kzd"));
    EXPECT_FALSE(fs::exists(dir / "out.dfont"));
    fs::remove(fifo);
  }
}

// Two conversions into one existing suitcase at once each add their family
// and keep the other's: each holds the suitcase from its read to its
// replacement.
TEST_F(Cli, ConversionsIntoOneSuitcaseAtOnceKeepEveryFamily) {
  const std::string fonts = "/usr/share/fonts/truetype/dejavu/";
  if (!fs::exists(fonts + "DejaVuSerif.ttf")) GTEST_SKIP() << "no DejaVu fonts";
  for (const char* kind : {".dfont", ".suit"}) {
    const std::string out = (dir / (std::string("same") + kind)).string();
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(out + " round " + std::to_string(round));
      fs::remove(out);
      ASSERT_EQ(Exec({"convert", fonts + "DejaVuSansMono.ttf", out}).status, 0);
      ConvertAtOnce({fonts + "DejaVuSerif.ttf", fonts + "DejaVuSansCondensed.ttf"}, out);
      EXPECT_EQ(SuitcaseFontCount(out), 3);
      EXPECT_FALSE(fs::exists(dir / (std::string(".same") + kind + ".lock")));
    }
  }
}

// A feature file beside a Type 1 font that includes a pipe, directly or
// through another included file, stops the OpenType and TrueType routes
// at once with the file named, before the compiler runs.
TEST_F(Cli, FeatureFilesThatIncludeAPipeAreRefusedBeforeTheCompilerRuns) {
  ASSERT_EQ(Exec({"convert", (dir / "font.kzd").string(), (dir / "N.pfb").string()}).status, 0);
  ASSERT_EQ(mkfifo((dir / "fifo.fea").c_str(), 0600), 0);
  std::ofstream(dir / "middle.fea") << "# included by N.fea\ninclude( fifo.fea );\n";
  for (const char* text : {"include(fifo.fea);\n", "languagesystem DFLT dflt;\ninclude(middle.fea);\n"}) {
    std::ofstream(dir / "N.fea") << text;
    for (const char* out : {"out.otf", "out.ttf"}) {
      SCOPED_TRACE(std::string(text) + " -> " + out);
      const Outcome r = Exec({"convert", (dir / "N.pfb").string(), (dir / out).string()}, false, 60);
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_NE(r.err.find("includes fifo.fea, which is not read: " + (dir / "fifo.fea").string() +
                           ": it is not a regular file"),
                std::string::npos)
          << r.err;
      EXPECT_FALSE(fs::exists(dir / out));
    }
  }
}

// A multiple-master document goes to .pfb as a multiple-master font with
// its .mmm file, which FreeType blends at three design positions and
// Ghostscript's own Type 1 interpreter at three weight vectors; --instance
// writes the one instance, which Ghostscript shows too. The masters differ
// in advance (A: 500, 600) and outline (the second master lies 10 units
// right of the first, A 100 more).
//
// Ghostscript is run with its FreeType bridge off: the bridge hands
// FreeType a copy of the font whose /Blend /FontBBox it writes with four
// numbers to each of its arrays, right only for fonts of four masters, and
// FreeType refuses the copy of any other (/undefined in definefont), while
// FreeType reads the file itself, as the first check shows.
TEST_F(Cli, MultipleMasterDocumentsStayMultipleMaster) {
  std::unique_ptr<FONT> font(nativetest::MakeRichFont());
  TwoMasterWeightDesign(*font);
  font->GetGlyph(0)->Shift(1, 100u, 1);  // x + 100 in the second master (packed x, y)
  std::string why;
  ASSERT_EQ(SaveNativeDocument(font.get(), (dir / "mm.kzd").c_str(), -1, false, &why), 1) << why;
  const fs::path pfb = dir / "mm.pfb";
  const Outcome r = Exec({"convert", (dir / "mm.kzd").string(), pfb.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(ReadAll(dir / "mm.mmm").find("Veltrax-Test"), std::string::npos);

  // FreeType at the design positions 200, 550 and 900 of the weight axis.
  FreeTypeFont ft(pfb.string());
  ASSERT_TRUE(ft.ok());
  ASSERT_TRUE(FT_HAS_MULTIPLE_MASTERS(ft.face()));
  for (double b : {0.0, 0.5, 1.0}) {
    FT_Long coords[1] = {std::lround(200 + 700 * b)};
    ASSERT_EQ(FT_Set_MM_Design_Coordinates(ft.face(), 1, coords), 0);
    ASSERT_EQ(FT_Load_Glyph(ft.face(), ft.Index("A"), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    EXPECT_EQ(ft.face()->glyph->metrics.horiAdvance, std::lround(500 + 100 * b)) << b;
    FT_BBox box;
    FT_Outline_Get_CBox(&ft.face()->glyph->outline, &box);
    EXPECT_EQ(box.xMin, std::lround(10 + 110 * b)) << b;
  }
  if (fs::exists("/usr/bin/gs")) {
    // A blend is a copy of the font with its weights and the $Blend
    // procedure that applies them, as an interpreter's makeblendedfont
    // makes it.
    for (double b : {0.0, 0.5, 1.0}) {
      const std::string w = std::to_string(b), weights = "[" + std::to_string(1 - b) + " " + w + "]";
      const std::string program = "(" + pfb.string() +
                                  ") (r) file .loadfont /Veltrax-Test findfont dup length dict copy "
                                  "dup /WeightVector " +
                                  weights + " put dup /$Blend {" + w +
                                  " mul add} bind put /Blended exch definefont 1000 scalefont setfont "
                                  "(A) stringwidth pop round cvi = "
                                  "newpath 0 0 moveto (A) false charpath pathbbox pop pop pop round cvi =";
      EXPECT_EQ(RunCapture({"/usr/bin/gs", "-q", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", "-dNOSAFER", "-dDisableFAPI",
                            "-c", program}),
                std::to_string(std::lround(500 + 100 * b)) + "\n" + std::to_string(std::lround(10 + 110 * b)) + "\n")
          << b;
    }
  }

  // The instance at the document's weights (the middle): A's width and the
  // left edge of its outline in font units, in FreeType and Ghostscript.
  const fs::path one = dir / "one.pfb";
  const Outcome instance = Exec({"convert", "--instance", (dir / "mm.kzd").string(), one.string()});
  ASSERT_EQ(instance.status, 0) << instance.err;
  FreeTypeFont single(one.string());
  ASSERT_TRUE(single.ok());
  EXPECT_FALSE(FT_HAS_MULTIPLE_MASTERS(single.face()));
  ASSERT_EQ(FT_Load_Glyph(single.face(), single.Index("A"), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
  EXPECT_EQ(single.face()->glyph->metrics.horiAdvance, 550);
  // The instance is named for its weights.
  const std::string name = FT_Get_Postscript_Name(single.face());
  EXPECT_NE(name, "Veltrax-Test");
  const std::string program = "(" + one.string() + ") (r) file .loadfont /" + name +
                              " findfont 1000 scalefont setfont "
                              "(A) stringwidth pop round cvi = "
                              "newpath 0 0 moveto (A) false charpath pathbbox pop pop pop round cvi =";
  EXPECT_EQ(RunCapture({"/usr/bin/gs", "-q", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", "-dNOSAFER", "-c", program}),
            "550\n65\n");
}

// Masters without design axes are no multiple-master font: written as one,
// the Type 1 writer refuses them with a message instead of a file that no
// reader takes (empty blend positions).
TEST_F(Cli, MastersWithoutAxesAreNoMultipleMasterFont) {
  std::unique_ptr<FONT> font(nativetest::MakeRichFont());
  ASSERT_EQ(font->design->axisCount, 0);
  std::string why;
  EXPECT_FALSE(WriteType1File(font.get(), (dir / "none.pfb").c_str(), false, 0, &why, nullptr, nullptr, true));
  EXPECT_EQ(why, "the masters have no design axes: a multiple-master font cannot be written");
  EXPECT_FALSE(fs::exists(dir / "none.pfb"));
  EXPECT_TRUE(WriteType1File(font.get(), (dir / "none.pfb").c_str(), false, 0, &why, nullptr, nullptr, false)) << why;
}

// Suitcases on the command line: a TrueType font into a .dfont, a face
// named with "#N", and a Type 1 font through its LWFN file.
TEST_F(Cli, SuitcasesAreWrittenAndTheirFacesOpenedByNumber) {
  const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const fs::path dfont = dir / "dejavu.dfont";
  Outcome written = Exec({"convert", ttf, dfont.string()});
  ASSERT_EQ(written.status, 0) << written.err;
  // The face opens through the sfnt import, with all of its glyphs.
  Outcome face = Exec({"info", dfont.string() + "#0"});
  ASSERT_EQ(face.status, 0) << face.err;
  EXPECT_NE(face.out.find("DejaVu"), std::string::npos) << face.out;
  Outcome missing = Exec({"info", dfont.string() + "#3"});
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.err.find("no face 3"), std::string::npos) << missing.err;

  const fs::path suit = dir / "type1.suit";
  ASSERT_EQ(Exec({"convert", (dir / "font.kzd").string(), suit.string()}).status, 0);
  Outcome opened = Exec({"convert", suit.string() + "#0", (dir / "back.kzd").string()});
  ASSERT_EQ(opened.status, 0) << opened.err;
  EXPECT_NE(Exec({"info", (dir / "back.kzd").string()}).out.find("Veltrax Test"), std::string::npos);
  EXPECT_NE(Exec({"--help"}).out.find("#N"), std::string::npos);
}
