// Reading project files (".vxw") without running them: a project is read
// as the two line forms the open-font list writes, `vx.Open(<path>)` and
// `vx.SetFontWindow(-1,  Rect(l, t, r, b), 0)`; any other non-blank line
// refuses the whole file, so a project from elsewhere cannot run code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PROJECTSTEP {
  enum Kind { kOpen, kPlaceWindow } kind = kOpen;
  std::string path;      // kOpen: the document to open
  int32_t font = -1;     // kPlaceWindow: the font (-1 the current one)
  int32_t rect[4] = {};  // kPlaceWindow: left, top, right, bottom
  int32_t flags = 0;     // kPlaceWindow: the last argument
};

// The steps of a project text in order; false (nothing returned, the line
// and why in `error`) when a line is not one of the two forms.
bool ReadProjectText(std::string_view text, std::vector<PROJECTSTEP>* steps, std::string* error);
