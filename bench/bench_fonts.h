// The synthetic fonts of the generation benchmarks: made by
// make_bench_font.py beside this file (DejaVu Sans's outlines, unhinted,
// under new names; the Type 1 ones from the OpenType ones through `tx`),
// once, and kept in bench-fonts/ beside the program.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/process.h"

namespace bench_fonts {

// The folder the synthetic fonts are kept in, beside the program.
inline std::filesystem::path FontFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path folder = (ec ? fs::temp_directory_path() : self.parent_path()) / "bench-fonts";
  fs::create_directories(folder, ec);
  return folder;
}

inline bool Run(const std::vector<std::string>& argv, std::string* why) {
  std::string output;
  vx::ProgramOptions options;
  options.collectErrors = true;
  if (vx::RunProgram(argv, options, &output, why) == 0) return true;
  *why += output;
  return false;
}

// A synthetic font of `glyphs` glyphs and `pairs` kerning pairs: "ttf",
// "otf" or "pfb"; empty (and `why` set) when it cannot be made.
inline std::filesystem::path SyntheticFont(const std::string& kind, int glyphs, int pairs, std::string* why) {
  namespace fs = std::filesystem;
  const fs::path folder = FontFolder();
  const std::string stem = "bench-" + std::to_string(glyphs) + "-" + std::to_string(pairs);
  const fs::path path = folder / (stem + "." + kind);
  if (fs::exists(path)) return path;
  // Written under a name of its own and renamed, so that a font cut short
  // is never taken for a made one.
  const fs::path part = folder / (stem + ".part." + kind);
  if (kind == "pfb") {
    const fs::path otf = SyntheticFont("otf", glyphs, pairs, why);
    if (otf.empty() || !Run({"/usr/libexec/afdko/tx", "-t1", "-pfb", otf.string(), part.string()}, why)) return {};
  } else if (!Run({"/usr/bin/python3", VX_BENCH_DIR "/make_bench_font.py", kind, std::to_string(glyphs),
                   std::to_string(pairs), part.string()},
                  why)) {
    return {};
  }
  std::error_code ec;
  fs::rename(part, path, ec);
  if (ec) *why = ec.message();
  return ec ? fs::path() : path;
}

}  // namespace bench_fonts
