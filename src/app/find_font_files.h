// The search of the Find Font Files dialog without the dialog: a walk of a
// folder (and, when asked, its subfolders) for font files of one entry of
// the "All Font Files" kind list, whose name matches a mask and whose font
// name holds a text. Kinds come from the file's name and then its content
// (the type its extension or bytes give); folders reached through symbolic
// links are not entered and unreadable folders are skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One found file.
struct CFileInfo {
  std::string path;      // full path
  std::string name;      // file name with its extension
  std::string fontName;  // read only when a font-name text was given
  std::string folder;    // the path's folder part, with a trailing "/"
  uint32_t size = 0;     // data plus resource fork bytes (low 32 bits of each)
  int32_t icon = 0;      // 1 OpenType PS, 2 PFB, 4 suitcases, 5 LWFN, else 0
  int32_t kind = -1;     // the file kind of the chosen entry
};

struct FINDFONTOPTIONS {
  std::string folder;
  std::string mask;      // empty: any; without "*": a part of the name
  std::string fontName;  // empty: any; else a part of the font name
  bool subfolders = false;
  int32_t typeIndex = 1;  // 1-based entry of the kind list ("All Font Files")
  // Asked before each item: true stops the walk (what was found stays).
  std::function<bool()> stop;
};

std::vector<CFileInfo> FindFontFiles(const FINDFONTOPTIONS& options);
// The size as the result list shows it: "%dM" from 1 MB up, else "%dK".
std::string FormatFoundSize(uint32_t size);
