// The program's entry: a command-line front end over the open and generate
// procedures of the open-font list, and the batch transformations. The
// editor itself (its window and the glyph and font objects scripts use) is
// another program beside this one, veltrax-editor: this one links none of the
// window, PDF, drawing and sound libraries, so a conversion or a batch
// transformation starts without loading them, and hands the window's cases,
// `script` and the transformations that need drawing to the editor.
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "build_info.h"
#include "formats/fontlist/file_results.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/mac/suitcase_export.h"
#include "formats/postscript/autohint.h"
#include "formats/postscript/autohint_library.h"
#include "formats/postscript/t1_font_import.h"
#include "formats/sfnt/sfnt_import.h"
#include "framework/progress/status_dlg.h"
#include "framework/settings/options.h"
#include "model/encoding/encoding.h"
#include "model/encoding/name_data.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/data_dir.h"
#include "platform/file_access.h"
#include "platform/large_page_heap.h"
#include "platform/platform_info.h"
#include "platform/signal_cleanup.h"
#include "transform/transform_command.h"

namespace {

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "Usage: veltrax [--screenshot FILE.png [FONT...]]\n"
               "       veltrax FONT...\n"
               "       veltrax [OPTION]\n"
               "       veltrax info FILE\n"
               "       veltrax convert [--instance] [--autohint] IN OUT\n"
               "       veltrax transform PROGRAM.prg (--to DIR | --same-folder) [OPTIONS] FONT...\n"
               "       veltrax script FILE.py [ARG...]\n"
               "A professional font editor: outlines, metrics and kerning, hinting,\n"
               "OpenType features, multiple masters and font generation.\n"
               "\n"
               "Commands:\n"
               "  info FILE      print what the font file holds\n"
               "  convert IN OUT open IN and write it as OUT, in the format of OUT's extension;\n"
               "                 a font whose masters lie on design axes goes to .pfb or .pfa as a\n"
               "                 multiple-master font with its .mmm file, or with --instance as\n"
               "                 the instance of its current weights; glyphs read without hints\n"
               "                 are written so, or with --autohint hinted as the others are\n"
               "%s"
               "  script FILE.py run a Python script with the VX module imported; ARGs go to sys.argv\n"
               "\n"
               "Mac suitcases: IN may name one face of a suitcase or .dfont file with a\n"
               "'#N' suffix (X.dfont#1 is its second face; without one, the first is read).\n"
               "An OUT ending in .dfont or .suit is written as a suitcase: TrueType and\n"
               "OpenType fonts as outline resources of a .dfont or .suit file, Type 1\n"
               "fonts as LWFN files beside a .suit file, with 10 and 12 point bitmaps.\n"
               "An existing suitcase is updated: its other families stay.\n"
               "\n"
               "Without a command the editor's window opens (SDL, or the memory screen\n"
               "with VELTRAX_DISPLAY=headless or when no display is there); font files\n"
               "named on the command line open in it, one after the other.\n"
               "\n"
               "Options:\n"
               "  --screenshot FILE.png [FONT...]\n"
               "              open the fonts, write the screen once the windows are idle, then quit\n"
               "  --version   print the program's version and exit\n"
               "  --help      print this text and exit\n",
               kTransformUsage);
}

// Progress of the file procedures on standard error.
void ShowProgress(CStatusDlg::Event event, const CStatusDlg& d) {
  if (event == CStatusDlg::evPercent || event == CStatusDlg::evTitle)
    std::fprintf(stderr, "\r%s %3d%%", d.title.c_str(), d.percent < 0 ? 0 : d.percent);
  else if (event == CStatusDlg::evClosed)
    std::fprintf(stderr, "\n");
}

// The message of a failed procedure, with what its reader or writer said.
int Fail(const char* key, const char* path) {
  std::fprintf(stderr, "veltrax: %s: %s\n", path, FailureText(key, TheFontList().failureDetail).c_str());
  return 1;
}

// The command line's preferences: the program's record when a main frame
// made one, else the built-in defaults, with what its options ask.
OPTIONS* CommandLineOptions(bool autohintAsRead) {
  if (!autohintAsRead) return AfxGetOptions();
  static OPTIONS options(AfxGetOptionsOrDefaults());
  options.AutohintReadWithoutHints = 1;
  return &options;
}

// Opens the file with the open procedure, without questions.
FONT* Open(const char* path, int* code, bool autohintAsRead = false) {
  OPENFONTLIST& list = TheFontList();
  list.interactive = 0;
  list.preferences = CommandLineOptions(autohintAsRead);
  CStatusDlg::Begin();
  CStatusDlg::SetTitle("Opening");
  // "X.dfont#N" names face N of a suitcase.
  std::string file = path;
  int face = -1;
  if (access(path, F_OK) != 0 && SplitFaceSuffix(path, &file, &face) && access(file.c_str(), F_OK) != 0) {
    file = path;
    face = -1;
  }
  *code = list.OpenFont(file.c_str(), nullptr, int16_t(face));
  CStatusDlg::Finish();
  CStatusDlg::End();
  if (*code == kOpenNoKind) return nullptr;
  return *code == 0 ? list.GetCurrentFont() : nullptr;
}

int OpenFailure(int code, const char* path) { return Fail(OpenResultKey(code), path); }

int Info(const char* path) {
  int code;
  FONT* font = Open(path, &code);
  if (!font) return OpenFailure(code, path);
  auto text = [](const char* s) { return s ? s : ""; };
  int glyphs = 0, masks = 0, images = 0, bitmaps = 0, hints = 0, components = 0, kerning = 0, ttGlyphs = 0, ot = 0;
  for (int i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g) continue;
    ++glyphs;
    masks += g->mask != nullptr;
    images += g->image.HasContent();
    bitmaps += g->bitmaps.count > 0;
    hints += g->hints != nullptr;
    components += g->components && g->components->count > 0;
    kerning += g->kernRight.count;
    ttGlyphs += g->ttdata != nullptr || g->instructions != nullptr;
    ot += g->otdata != nullptr;
  }
  std::printf("File:          %s\n", path);
  std::printf("Font name:     %s\n", text(font->info.font_name));
  std::printf("Full name:     %s\n", text(font->info.full_name));
  std::printf("Family name:   %s\n", text(font->info.family_name));
  std::printf("Style name:    %s\n", text(font->info.style_name));
  std::printf("Glyphs:        %d\n", glyphs);
  std::printf("Masters:       %d\n", font->LayerCount());
  std::printf("Units per em:  %d\n", font->UnitsPerEm());
  const std::string tables = vx::SfntTableList(path);
  if (!tables.empty()) std::printf("Tables:        %s\n", tables.c_str());
  for (const std::string& note : TheFontList().openNotes) std::printf("Note:          %s\n", note.c_str());
  std::string data;
  auto add = [&](bool present, const char* what) {
    if (!present) return;
    if (!data.empty()) data += ", ";
    data += what;
  };
  add(masks > 0, "masks");
  add(images > 0, "images");
  add(bitmaps > 0, "bitmaps");
  add(hints > 0, "hints");
  add(components > 0, "components");
  add(kerning > 0, "kerning");
  add(ttGlyphs > 0 || font->ttInfo.HasTrueTypeData(), "TrueType data");
  add(ot > 0 || font->otData != nullptr, "OpenType data");
  add(font->classes.count > 0, "classes");
  add(font->guides != nullptr, "guides");
  std::printf("Data:          %s\n", data.empty() ? "outlines only" : data.c_str());
  return 0;
}

bool EndsWith(const std::string& s, const char* ext) {
  const size_t n = std::strlen(ext);
  return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, ext) == 0;
}

// Whether the file starts as a TrueType font or collection does.
bool IsTrueTypeFile(const char* path) {
  char head[4] = {};
  std::ifstream file(path, std::ios::binary);
  if (!file.read(head, sizeof head)) return false;
  return std::memcmp(head, "\0\1\0\0", 4) == 0 || std::memcmp(head, "true", 4) == 0 ||
         std::memcmp(head, "ttcf", 4) == 0;
}

// Font files FreeType reads go into a suitcase as they are, without being
// opened as a font (TrueType outlines cannot be turned into one yet).
int ConvertFileToSuitcase(const char* in, const char* out) {
  const int16_t sizes[] = {10, 12};
  std::string why;
  if (ExportSuitcase({{in, 0}}, out, SuitcaseForkForPath(out), sizes, 2, &why) != 0) {
    std::fprintf(stderr, "veltrax: %s: the suitcase cannot be written: %s\n", out, why.c_str());
    return 1;
  }
  return 0;
}

int Convert(const char* in, const char* out, bool instance, bool autohint) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(out, ec)) {
    std::fprintf(stderr, "veltrax: %s: the output is a folder; name a file to write\n", out);
    return 1;
  }
  // The same file in and out (by any path) would replace the source with
  // whatever the conversion makes of it.
  if (fs::exists(out, ec) && fs::equivalent(in, out, ec)) {
    std::fprintf(stderr, "veltrax: %s: refused: the output would replace the source file\n", out);
    return 1;
  }
  if ((EndsWith(out, ".dfont") || EndsWith(out, ".suit")) &&
      (EndsWith(in, ".ttf") || EndsWith(in, ".otf") || EndsWith(in, ".pfb")))
    return ConvertFileToSuitcase(in, out);
  // Every glyph of a TrueType font written as OpenType goes to the
  // hinter: its children are started on a thread of their own while the
  // font is read, for a font of a few children's share at least (a small
  // one is hinted in this process). This is the program's one job: the
  // children go as soon as no glyph is left for them, and end while the
  // font is compiled and written.
  SharedAutohintProcess().letGoAfterJob = true;
  std::jthread hinterStart;
  if (EndsWith(out, ".otf") && fs::file_size(in, ec) >= (64u << 10) && !ec && IsTrueTypeFile(in))
    hinterStart = std::jthread([] { SharedAutohintProcess().StartAll(); });
  int code;
  if (!Open(in, &code, autohint)) return OpenFailure(code, in);
  if (hinterStart.joinable()) hinterStart.join();
  OPENFONTLIST& list = TheFontList();
  list.generateInPlace = true;
  // What the open left out, for the user to know.
  for (const std::string& note : list.openNotes) std::fprintf(stderr, "veltrax: %s: %s\n", in, note.c_str());
  // The compiler's errors of an OpenType output are shown; its notes and
  // warnings are not. No font window shows the font: a native document
  // names no cell view (0 would read back as the font's own encoding).
  list.notifier = ReportWithoutWindows;
  CStatusDlg::Begin();
  CStatusDlg::SetTitle("Writing");
  // A font of several masters on design axes stays a multiple-master font in
  // Type 1 output unless one instance is asked for; other formats take the
  // instance. Masters without axes are no design space a Type 1 font can
  // carry (its blend positions would be empty), so they go as the instance.
  FONT* font = list.GetCurrentFont();
  const bool type1 = EndsWith(out, ".pfb") || EndsWith(out, ".pfa");
  const int multipleMaster = HasMultipleMasterDesign(font) && type1 && !instance ? 1 : 0;
  int result = list.GenerateFont(list.current, out, multipleMaster, -1);
  CStatusDlg::Finish();
  CStatusDlg::End();
  if (result != 0) return Fail(GenerateResultKey(result), out);
  // What the written file lacks of the font, for the user to know.
  for (const std::string& note : list.generateNotes) std::fprintf(stderr, "veltrax: %s: %s\n", out, note.c_str());
  return 0;
}

// With VELTRAX_VERBOSE set, which hinter served the glyphs that had no
// hints: psautohint's library in this process, the interpreter, children.
void ReportHinting() {
  const char* verbose = std::getenv("VELTRAX_VERBOSE");
  if (!verbose || !*verbose) return;
  AUTOHINTPROCESS& pool = SharedAutohintProcess();
  const int library = AutohintLibraryAnswers(), local = pool.LocalAnswers(), children = pool.ChildStarts();
  std::string where;
  const bool loaded = AutohintLibraryAvailable(&where);
  std::fprintf(stderr,
               "veltrax: hinting: %d glyphs in psautohint's library (%s%s), %d in the interpreter, %d children\n",
               library, loaded ? "" : "not used: ", where.c_str(), local - library, children);
}

// The window's cases, scripts and transformations that need its drawing
// libraries go to the editor beside
// this program, with the same arguments; it replaces this process, so its
// exit status is the caller's.
int RunEditor(char** argv) {
  const std::filesystem::path program = vx::ExecutableDir() / "veltrax-editor";
  execv(program.c_str(), argv);
  std::fprintf(stderr, "veltrax: the editor cannot start: %s: %s\n", program.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit fails with EFBIG, which the writers
  // report (naming the file) and after which they remove their temporary
  // file, instead of the signal ending the program between the two. The
  // editor, which this program may become, inherits it.
  std::signal(SIGXFSZ, SIG_IGN);
  // An interrupted or stopped command leaves no temporary file beside its
  // output and no private folder behind (the old output stays as it was).
  vx::RemoveTemporariesOnSignals();
  // Glyphs without hints are hinted in this process by psautohint's
  // library (loaded on the first such glyph), the pool's children when it
  // cannot be loaded. No script runs in this program, so it does not link
  // the Python runtime: loading and relocating it was most of every run's
  // start, the shortest (--version) included.
  AUTOHINTPROCESS::SetLocalHinter(&HintWithLibrary);
  if (argc < 2 || std::strcmp(argv[1], "--screenshot") == 0) return RunEditor(argv);
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("Veltrax %s (%s)\n", VX_VERSION, vx::PlatformName());
    return 0;
  }
  // Batch transformations open, change and write fonts as a conversion
  // does, with none of the window's start; a program with a step that
  // needs the drawing libraries (the automatic spacing) runs in the editor.
  if (std::strcmp(argv[1], "transform") == 0) {
    if (TransformNeedsMissingService(argc - 2, argv + 2)) return RunEditor(argv);
    vx::GrowHeapInLargePages();
    const int status = TransformCommand(argc - 2, argv + 2);
    ReportHinting();
    LeaveFontListToExit();
    return status;
  }
  if (std::strcmp(argv[1], "script") == 0 && argc >= 3) return RunEditor(argv);
  bool info = std::strcmp(argv[1], "info") == 0 && argc == 3;
  // convert's options come before its two files, each at most once.
  bool instance = false, autohint = false, known = true;
  int files = 2;
  if (std::strcmp(argv[1], "convert") == 0)
    for (; files < argc && argv[files][0] == '-' && argv[files][1] == '-' && known; ++files) {
      bool& option = std::strcmp(argv[files], "--instance") == 0 ? instance : autohint;
      known = (std::strcmp(argv[files], "--instance") == 0 || std::strcmp(argv[files], "--autohint") == 0) && !option;
      option = true;
    }
  bool convert = std::strcmp(argv[1], "convert") == 0 && known && argc - files == 2;
  if (!info && !convert && (std::strcmp(argv[1], "info") == 0 || std::strcmp(argv[1], "convert") == 0)) {
    std::fprintf(stderr, "veltrax: %s takes %s\n", argv[1],
                 argv[1][0] == 'i' ? "one file: info FILE" : "two files: convert [--instance] [--autohint] IN OUT");
    PrintUsage(stderr);
    return 2;
  }
  if (info || convert) {
    vx::GrowHeapInLargePages();
    ENCODINGLIBRARY::LoadFromFolders({(vx::ApplicationDataDir() / "Encoding").string()});
    // The glyph names give an opened Type 1 font its Unicode values, which
    // the cmap of a generated TrueType or OpenType font is built from.
    // The glyph groups and neighbours serve the editor's windows only.
    LoadGlyphNameData(nullptr, false);
    CStatusDlg::Create();
    if (isatty(STDERR_FILENO)) CStatusDlg::SetObserver(ShowProgress);
    int status = info ? Info(argv[2]) : Convert(argv[argc - 2], argv[argc - 1], instance, autohint);
    if (convert) ReportHinting();
    CStatusDlg::Close();
    // Every file is written: the fonts and the name data go with the
    // process, whose end frees them at once (freeing them piece by piece
    // was a measurable part of every run). They stay reachable from their
    // globals, and the exit handlers (temporary folder, hinting children)
    // still run.
    LeaveFontListToExit();
    ENCODINGLIBRARY::Clear();
    return status;
  }
  // `veltrax FILE…`: the window program opens the files once it shows.
  if (argv[1][0] != '-' && vx::FileExists(argv[1])) return RunEditor(argv);
  std::fprintf(stderr, "veltrax: unknown option or command '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
