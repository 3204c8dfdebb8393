// The setting of the benchmarks that open and generate fonts through the
// open-font list: a private folder for the files written, the shipped
// encodings, no questions asked; everything is removed at exit.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "formats/fontlist/open_font_list.h"
#include "framework/settings/shared_files.h"
#include "model/encoding/encoding.h"
#include "platform/data_dir.h"

struct FontListWorkspace {
  std::filesystem::path dir;
  FontListWorkspace() {
    char pattern[] = "/tmp/vxbenchXXXXXX";
    if (mkdtemp(pattern)) dir = pattern;
    ENCODINGLIBRARY::LoadFromFolders({(vx::ApplicationDataDir() / "Encoding").string()});
    TheFontList().interactive = 0;
  }
  ~FontListWorkspace() {
    ResetFontList();
    RemovePrivateTempFolder();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

// The one workspace of a benchmark program.
inline FontListWorkspace& Space() {
  static FontListWorkspace w;
  return w;
}
