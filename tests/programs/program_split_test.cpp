// The two programs: `veltrax`, the command line, loads none of the window,
// PDF and drawing libraries nor the Python runtime (its start is mostly the
// loader's work for the libraries it names), runs batch transformations
// itself, and hands the window's cases and scripts to the editor beside
// it, saying so when the editor is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

// The shared libraries a program names (its DT_NEEDED entries).
std::string NeededLibraries(const fs::path& program) {
  std::string output, why;
  EXPECT_EQ(vx::RunProgram({"/usr/bin/readelf", "-d", program.string()}, &output, &why), 0) << why;
  std::string needed;
  for (size_t at = output.find("(NEEDED)"); at != std::string::npos; at = output.find("(NEEDED)", at + 1)) {
    const size_t open = output.find('[', at), close = output.find(']', at);
    if (open != std::string::npos && close != std::string::npos)
      needed += output.substr(open + 1, close - open - 1) + " ";
  }
  return needed;
}

struct SplitRun {
  int status = -1;
  std::string text;  // standard output and error
};

SplitRun RunSplit(const std::vector<std::string>& argv) {
  SplitRun r;
  vx::ProgramOptions options;
  options.collectErrors = true;
  options.timeLimitSeconds = 60;
  std::string why;
  r.status = vx::RunProgram(argv, options, &r.text, &why);
  r.text += why;
  return r;
}

}  // namespace

TEST(ProgramSplit, CommandLineLoadsNoWindowLibraries) {
  if (access("/usr/bin/readelf", X_OK) != 0) GTEST_SKIP() << "readelf is not installed";
  const fs::path commandLine = VX_VELTRAX_BIN;
  const std::string cli = NeededLibraries(commandLine);
  const std::string editor = NeededLibraries(commandLine.parent_path() / "veltrax-editor");
  // The editor names them, so the check reads what it should.
  EXPECT_NE(editor.find("libSDL2"), std::string::npos) << editor;
  EXPECT_NE(editor.find("libpython3"), std::string::npos) << editor;
  for (const char* library :
       {"libSDL2", "libX11", "libcairo", "libpoppler", "libharfbuzz", "libfontconfig", "libjpeg", "libpython3"})
    EXPECT_EQ(cli.find(library), std::string::npos) << library << " in " << cli;
  // OpenSSL is loaded when a font is signed, by either program, and the PDF
  // library when a PDF is read (from its module).
  for (const char* library : {"libcrypto", "libssl", "libpoppler"}) {
    EXPECT_EQ(cli.find(library), std::string::npos) << library << " in " << cli;
    EXPECT_EQ(editor.find(library), std::string::npos) << library << " in " << editor;
  }
}

TEST(ProgramSplit, EditorCasesReachTheEditorOrSayWhyNot) {
  const fs::path commandLine = VX_VELTRAX_BIN;
  char pattern[] = "/tmp/vxsplitXXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  const fs::path dir = pattern;
  {
    std::ofstream script(dir / "args.py");
    script << "import sys\nprint('arguments', sys.argv[1:])\nsys.exit(3)\n";
    // The automatic spacing draws the glyphs: only the editor runs it.
    std::ofstream spacing(dir / "spacing.prg");
    spacing << "%%VELTRAX TRANSFORMATION: Spacing\n21 : 2 2\n%%END\n";
  }
  // What only the editor answers, through the command line, arguments and
  // exit status unchanged.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string text;
  };
  const Case cases[] = {
      {{"--screenshot"}, 2, "--screenshot needs the file name"},
      {{"script", (dir / "args.py").string(), "a b", "c"}, 3, "arguments ['a b', 'c']"},
  };
  // A small font for the transformation that needs the editor.
  const char* font = "/usr/share/fonts/truetype/noto/NotoSansLycian-Regular.ttf";
  const bool haveFont = access(font, R_OK) == 0;
  if (haveFont) {
    fs::create_directory(dir / "out");
    const SplitRun spaced = RunSplit(
        {commandLine.string(), "transform", (dir / "spacing.prg").string(), "--to", (dir / "out").string(), font});
    EXPECT_EQ(spaced.status, 0) << spaced.text;
    EXPECT_TRUE(fs::exists(dir / "out" / "NotoSansLycian-Regular.ttf")) << spaced.text;
  }
  for (const Case& c : cases) {
    std::vector<std::string> argv{commandLine.string()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const SplitRun r = RunSplit(argv);
    EXPECT_EQ(r.status, c.status) << c.args[0] << ": " << r.text;
    EXPECT_NE(r.text.find(c.text), std::string::npos) << c.args[0] << ": " << r.text;
  }
  // The command line alone in a folder: the editor's cases fail with a
  // message naming the program it looked for; the command line's own work,
  // transformations included, goes on.
  std::error_code ec;
  fs::create_hard_link(commandLine, dir / "veltrax", ec);
  if (ec) fs::copy_file(commandLine, dir / "veltrax", ec);
  ASSERT_FALSE(ec) << ec.message();
  const SplitRun alone = RunSplit({(dir / "veltrax").string(), "--screenshot", (dir / "x.png").string()});
  EXPECT_EQ(alone.status, 1) << alone.text;
  EXPECT_NE(alone.text.find("the editor cannot start: " + (dir / "veltrax-editor").string()), std::string::npos)
      << alone.text;
  EXPECT_EQ(RunSplit({(dir / "veltrax").string(), "--version"}).status, 0);
  const SplitRun transform = RunSplit({(dir / "veltrax").string(), "transform"});
  EXPECT_EQ(transform.status, 2) << transform.text;
  EXPECT_NE(transform.text.find("Usage: veltrax transform"), std::string::npos) << transform.text;
  if (haveFont) {
    const SplitRun spaced = RunSplit({(dir / "veltrax").string(), "transform", (dir / "spacing.prg").string(), "--to",
                                      (dir / "out").string(), font});
    EXPECT_EQ(spaced.status, 1) << spaced.text;
    EXPECT_NE(spaced.text.find("the editor cannot start"), std::string::npos) << spaced.text;
  }
  fs::remove_all(dir, ec);
}

// Without the runtime linked, the command line still hints a Type 1 font's
// unhinted glyphs in its own process with psautohint's library (the runtime
// names the library's module needs are stood in for), not in children.
TEST(ProgramSplit, CommandLineHintsInItsOwnProcess) {
  // A small TrueType font without hints: its glyphs, read without hints,
  // are autohinted when the command line asks for it, and few enough to
  // stay in this process.
  const char* source = "/usr/share/fonts/truetype/noto/NotoSansLycian-Regular.ttf";
  if (access(source, R_OK) != 0) GTEST_SKIP() << "Noto Sans Lycian is not installed";
  if (access("/usr/lib/python3/dist-packages/psautohint", F_OK) != 0) GTEST_SKIP() << "psautohint is not installed";
  char pattern[] = "/tmp/vxsplitXXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  const fs::path dir = pattern;
  setenv("VELTRAX_VERBOSE", "1", 1);
  const SplitRun r = RunSplit({VX_VELTRAX_BIN, "convert", "--autohint", source, (dir / "out.pfb").string()});
  unsetenv("VELTRAX_VERBOSE");
  EXPECT_EQ(r.status, 0) << r.text;
  int library = -1, interpreter = -1, children = -1;
  const size_t at = r.text.find("veltrax: hinting: ");
  ASSERT_NE(at, std::string::npos) << r.text;
  ASSERT_EQ(std::sscanf(r.text.c_str() + at, "veltrax: hinting: %d glyphs in psautohint's library", &library), 1)
      << r.text;
  const size_t tail = r.text.find("), ", at);
  ASSERT_NE(tail, std::string::npos) << r.text;
  ASSERT_EQ(std::sscanf(r.text.c_str() + tail, "), %d in the interpreter, %d children", &interpreter, &children), 2)
      << r.text;
  EXPECT_GT(library, 0) << r.text;
  EXPECT_EQ(children, 0) << r.text;
  EXPECT_GT(fs::file_size(dir / "out.pfb"), 2000u);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
