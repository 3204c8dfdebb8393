// The command line's "transform": runs a transformation program over font
// files and writes the results, one line per file.
#include "transform/transform_command.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "framework/progress/status_dlg.h"
#include "model/encoding/encoding.h"
#include "platform/data_dir.h"
#include "transform/metric_services.h"
#include "transform/stroke_services.h"
#include "transform/transform_program.h"
#include "transform/transform_runs.h"

namespace {

// What a step of the read program lacks in this process, or null.
const char* ServiceMissing(int kind) {
  // The stroke services are asked first; the metric services are asked only when those report
  // nothing lacking.
  const char* missing = StrokeServiceMissing(kind);
  return missing ? missing : MetricServiceMissing(kind);
}

}  // namespace

bool TransformNeedsMissingService(int argc, char** argv) {
  std::error_code ec;
  // The error_code overload keeps a bad path from throwing. False here, as for an unreadable
  // program, leaves the error message to TransformCommand.
  if (argc < 1 || !std::filesystem::is_regular_file(argv[0], ec)) return false;
  CRefString name;
  if (!ReadTransformProgram(argv[0], name, nullptr, nullptr, nullptr)) return false;
  bool missing = false;
  for (int i = 0; i < TransformProgram().count && !missing; ++i)
    missing = ServiceMissing(TransformProgram().data[i]->type) != nullptr;
  // The read filled the application-wide program, so it is emptied again before returning.
  FreeTransformProgram();
  return missing;
}

int TransformCommand(int argc, char** argv) {
  // The count is tested first, so argv[0] is not read when there are no arguments. Help is
  // recognised only as the first argument.
  if (argc < 1 || std::strcmp(argv[0], "--help") == 0) {
    std::fprintf(argc < 1 ? stderr : stdout, "Usage: veltrax transform ...\n%s", kTransformUsage);
    return argc < 1 ? 2 : 0;
  }
  TRANSFORMBATCH batch;
  const char* programPath = argv[0];
  bool haveDestination = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument and advances the loop's own index, so the value is not taken for a
    // font. For "--to out a.ttf" with --to at 1, i becomes 2 and the loop goes on at 3. A value
    // beginning with "--" is accepted as it stands.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "veltrax: transform: %s needs %s\n", a.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--to") {
      const char* v = value("a folder");
      if (!v) return 2;
      batch.destination = v;
      haveDestination = true;
    } else if (a == "--same-folder") {
      batch.sameFolder = 1;
      // When --to is given as well, the run uses each source's own folder, whatever the order of
      // the two options.
      haveDestination = true;
    } else if (a == "--format") {
      const char* v = value("a format");
      if (!v) return 2;
      // The result is a row of the format table: "1", "ttf" and ".TTF" all give 1, and an unknown
      // name gives -1.
      batch.format = TransformFormatFromName(v);
      if (batch.format < 0) {
        std::fprintf(stderr, "veltrax: transform: unknown format '%s'\n", v);
        return 2;
      }
    } else if (a == "--suffix") {
      const char* v = value("a text");
      if (!v) return 2;
      batch.fileSuffix = v;
      batch.fileSuffixFlag = 1;
    } else if (a == "--rename") {
      const char* v = value("a suffix");
      if (!v) return 2;
      batch.nameSuffix = v;
      batch.rename = 1;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      std::fprintf(stderr, "veltrax: transform: unknown option '%s'\n", a.c_str());
      return 2;
    } else {
      // Arguments with a single dash also land here and are treated as font paths.
      batch.fonts.push_back(a);
    }
  }
  if (!haveDestination || batch.fonts.empty()) {
    std::fprintf(stderr, "veltrax: transform: give --to DIR or --same-folder, and at least one font\n");
    return 2;
  }
  CRefString name;
  std::error_code missing;
  if (!std::filesystem::is_regular_file(programPath, missing)) {
    std::fprintf(stderr, "veltrax: %s: %s\n", programPath,
                 std::filesystem::exists(programPath, missing) ? "not a file" : "the program file does not exist");
    return 1;
  }
  std::string refused;
  if (!ReadTransformProgram(programPath, name, nullptr, nullptr, &refused)) {
    // The reader fills the text only for a parameter out of range; other failures leave it empty
    // and get the general message.
    if (!refused.empty())
      std::fprintf(stderr, "veltrax: %s: %s\n", programPath, refused.c_str());
    else
      std::fprintf(stderr, "veltrax: %s: not a transformation program, or damaged\n", programPath);
    return 1;
  }
  // A lacking service is only announced; the run still goes ahead with the remaining steps.
  for (int i = 0; i < TransformProgram().count; ++i)
    if (const char* missing = ServiceMissing(TransformProgram().data[i]->type))
      std::fprintf(stderr, "veltrax: %s: step %d (%s): %s\n", programPath, i + 1,
                   TransformProgram().data[i]->shortName.c_str(), missing);
  ENCODINGLIBRARY::LoadFromFolders({(vx::ApplicationDataDir() / "Encoding").string()});
  // Created before the run so that RunOnFontFiles finds a display and leaves it open; closing it
  // is therefore up to this function.
  CStatusDlg::Create();
  int failed = 0;
  RunOnFontFiles(batch, [&](const TRANSFORMFILERESULT& r) {
    if (r.written) {
      std::printf("%s -> %s\n", r.source.c_str(), r.output.c_str());
    } else {
      ++failed;
      std::printf("%s: %s\n", r.source.c_str(), r.message.c_str());
    }
    // A glyph whose run stopped went out as it was: the run did not all it was asked.
    for (const std::string& why : r.stopped) std::fprintf(stderr, "veltrax: %s: %s\n", r.source.c_str(), why.c_str());
    // A file can count twice here, once unwritten and once for stopped glyphs. That is harmless,
    // since only zero or nonzero decides the exit code.
    if (!r.stopped.empty()) ++failed;
    std::fflush(stdout);
  });
  CStatusDlg::Close();
  ENCODINGLIBRARY::Clear();
  FreeTransformProgram();
  return failed ? 1 : 0;
}
