// The About box: the program's name and version, and the libraries it runs
// on with the versions they report at run time (a bug report names them).
// Built from its layout, data/layouts/29000-about-box.layout.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/dialogs.h"

inline constexpr int32_t kAboutBoxID = 29000;

class CAboutBox : public AFXDialog {
 public:
  // The panes the box fills: the name, the version line, then a name and
  // a version pane for each library row.
  static constexpr int32_t kName = 1, kVersion = 2, kFirstLibrary = 10, kLibraryRows = 8;

  explicit CAboutBox(AFXHost* parent = nullptr);
  int OnInitDialog() override;
};

// The libraries and their versions, as shown: FreeType, HarfBuzz, Cairo,
// SDL2, then those added by the program, then OpenSSL, zlib and libpng.
std::vector<std::pair<std::string, std::string>> AboutBoxLibraries();
// A library the framework does not link itself (the interpreter of the
// scripting layer), shown after SDL2.
void AddAboutBoxLibrary(const std::string& name, const std::string& version);
