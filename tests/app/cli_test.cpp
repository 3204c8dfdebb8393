// The command line over real files: info and convert of native documents,
// and damaged documents that must fail with a message and leave the output
// path alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/native/native_save.h"
#include "support/file_contents.h"
#include "support/native_test_fonts.h"
#include "test_paths.h"

namespace fs = std::filesystem;

// Runs programs as child processes and judges them by exit status, captured output and the files
// they leave behind. The fixture gives each test its own temporary directory with a freshly saved
// font.kzd, and Exec turns an argument list into one finished run, so a later call can read what
// an earlier one wrote. Exec starts whatever the shared field program names, which lets two tests
// swap in an outside tool to check the written files. Tests that depend on installed fonts skip
// themselves when those are absent.
extern char** environ;

namespace {

struct Outcome {
  // Stays -1 when the process could not be started, so a check for status 0 fails then too.
  int status = -1;
  std::string out, err;
};

class Cli : public testing::Test {
 protected:
  void SetUp() override {
    program = VX_VELTRAX_BIN;
    ASSERT_TRUE(fs::exists(program)) << program;
    // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters in
    // place.
    char pattern[] = "/tmp/vxcliXXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    dir = pattern;
    std::unique_ptr<FONT> font(nativetest::MakeRichFont());
    std::string why;
    ASSERT_EQ(SaveNativeDocument(font.get(), (dir / "font.kzd").c_str(), -1, false, &why), 1) << why;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Blocks until the child has ended, so its files can be read as soon as this returns. args holds
  // only the arguments proper; the program's own path is put in front as argv[0].
  Outcome Exec(std::vector<std::string> args) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
    // Output goes to files rather than pipes: the child cannot stall on a full pipe while the
    // parent is still in waitpid.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid;
    Outcome r;
    // posix_spawn does not search PATH, so program has to be a path to the executable.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
      int status;
      waitpid(pid, &status, 0);
      // A death by signal is reported as in a shell: signal 11 gives 139, which cannot pass for
      // success.
      r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    fs::remove(out);
    fs::remove(err);
    return r;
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
  // Compares from the first newline on, leaving the first line of each output out. Both outputs
  // need a newline, since substr throws when find returns npos.
  EXPECT_EQ(copied.out.substr(copied.out.find('\n')), info.out.substr(info.out.find('\n')));

  Outcome usage = Exec({});
  EXPECT_EQ(usage.status, 0);
  EXPECT_NE(usage.out.find("veltrax convert IN OUT"), std::string::npos);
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
  // The temporary stream closes at the end of the statement, so the text is on disk before a child
  // runs. The same holds for the input written in the loop, which replaces the previous case's
  // bytes.
  std::ofstream(out) << "keep me";
  for (const auto& c : cases) {
    fs::path in = dir / "bad.kzd";
    std::ofstream(in, std::ios::binary) << c.bytes;
    Outcome r = Exec({"convert", in.string(), out.string()});
    EXPECT_NE(r.status, 0) << c.what;
    EXPECT_NE(r.err.find("native document is damaged"), std::string::npos) << c.what << ": " << r.err;
    // An output opened for writing before the input was accepted would already be truncated here.
    EXPECT_EQ(ReadAll(out), "keep me") << c.what;
    Outcome info = Exec({"info", in.string()});
    EXPECT_NE(info.status, 0) << c.what;
  }
  Outcome missing = Exec({"info", (dir / "none.kzd").string()});
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.err.find("cannot be opened"), std::string::npos) << missing.err;
  // The input is the good document, so the refusal comes from the output name. No such file
  // existed before, hence the check that none was created.
  Outcome unsupported = Exec({"convert", (dir / "font.kzd").string(), (dir / "x.otf").string()});
  EXPECT_NE(unsupported.status, 0);
  EXPECT_NE(unsupported.err.find("not supported"), std::string::npos) << unsupported.err;
  EXPECT_FALSE(fs::exists(dir / "x.otf"));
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
  // Stops the test on a short file, before the bytes are indexed below.
  ASSERT_GT(pfb.size(), 1000u);
  // A PFB file opens with the marker 0x80 and segment type 1, for ASCII. The cast matters where
  // char is signed: 0x80 would otherwise compare as -128.
  EXPECT_EQ(uint8_t(pfb[0]), 0x80);
  EXPECT_EQ(uint8_t(pfb[1]), 0x01);
  std::string saved = program;
  // Exec starts whatever program names, so the disassembler runs with the same capture; the
  // fixture's value is put back afterwards.
  program = "/usr/bin/t1disasm";
  if (fs::exists(program)) {
    Outcome dis = Exec({(dir / "c.pfb").string()});
    EXPECT_EQ(dis.status, 0) << dis.err;
    EXPECT_NE(dis.out.find("/FontName /C059-Roman"), std::string::npos);
    // Glyph names sit in the encrypted part of a Type 1 font, so finding one shows that this part
    // decoded, while /FontName is in the clear text.
    EXPECT_NE(dis.out.find("/Agrave"), std::string::npos);
  }
  program = saved;
}

// A Type 1 font converted with its AFM beside it: the kerning comes in on
// opening, and the generated font gets AFM, INF and PFM files whose widths
// and kerning equal the source AFM's (the AFM writer leaves ".notdef" out).
TEST_F(Cli, Type1MetricsFilesTravelWithTheFont) {
  const fs::path urw = "/usr/share/fonts/type1/urw-base35";
  const std::string python = "/usr/bin/python3";
  if (!fs::exists(urw / "NimbusSans-Regular.afm") || !fs::exists(python)) GTEST_SKIP() << "no URW fonts or Python";
  // Copied away from its AFM, which lies beside it in the source folder, so that the first run
  // sees the font alone.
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
  // Only out.pfb was named on the command line; the other three take its base name.
  for (const char* name : {"out.pfb", "out.afm", "out.inf", "out.pfm"}) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_NE(ReadAll(dir / "out.inf").find("FontName (NimbusSans-Regular)"), std::string::npos);

  // Under -c, sys.argv[0] is "-c", so argv[1] is the source AFM and argv[2] the generated one.
  // Item 1 of a character's entry is its width. On a mismatch up to five differing name and width
  // pairs are printed, which then show in the failed comparison.
  const char* compare =
      "import sys\n"
      "from fontTools.afmLib import AFM\n"
      "a, b = AFM(sys.argv[1]), AFM(sys.argv[2])\n"
      "wa = {k: v[1] for k, v in a._chars.items() if k != '.notdef'}\n"
      "wb = {k: v[1] for k, v in b._chars.items()}\n"
      "print('widths', 'equal' if wa == wb else sorted(set(wa.items()) ^ set(wb.items()))[:5])\n"
      "print('kerning', len(a._kerning), 'equal' if a._kerning == b._kerning else 'differs')\n";
  program = python;
  Outcome cmp = Exec({"-c", compare, (urw / "NimbusSans-Regular.afm").string(), (dir / "out.afm").string()});
  EXPECT_EQ(cmp.status, 0) << cmp.err;
  // The pair count keeps two empty kerning tables from passing as equal, and ties the test to a
  // source AFM with exactly 3838 pairs.
  EXPECT_EQ(cmp.out, "widths equal\nkerning 3838 equal\n");
}
