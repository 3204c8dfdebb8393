// COTKerning: before the pairs of a font's OpenType "kern" feature become
// its kerning pairs, says how many come and asks whether they replace the
// font's pairs or join them, and how class pairs are gathered.
#pragma once

#include <cstdint>

#include "base/ref_string.h"
#include "framework/dialogs.h"

// The options that outlast the dialog.
struct OTKERNINGOPTIONS {
  int32_t mode = 0;        // 0: the font's pairs are removed first
  int32_t classPairs = 1;  // a class pair as one pair of the classes' first glyphs
};
OTKERNINGOPTIONS& OTKerningOptions();

class COTKerning : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 27352;
  explicit COTKerning(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  // Return answers OK, as in the program's other dialogs.
  int OnInitDialog() override;

  CRefString message;  // set by the caller
};

// The dialog with the counts of the pairs and of their first glyphs; true
// on OK (the options then hold the choice).
bool AskOTKerning(AFXHost* parent, int32_t pairs, int32_t firstGlyphs);
