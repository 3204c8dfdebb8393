// The program's entry: a command-line front end over the model and the
// formats. The desktop application and further commands hook in here.
#include <cstdio>
#include <cstring>

#include "platform/platform_info.h"

namespace {

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "Usage: veltrax [OPTION]\n"
               "A professional font editor: outlines, metrics and kerning, hinting,\n"
               "OpenType features, multiple masters and font generation.\n"
               "\n"
               "Options:\n"
               "  --version   print the program's version and exit\n"
               "  --help      print this text and exit\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("Veltrax %s (%s)\n", VX_VERSION, vx::PlatformName());
    return 0;
  }
  std::fprintf(stderr, "veltrax: unknown option '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
