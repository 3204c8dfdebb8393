// The dialog that precedes turning OpenType kerning into kerning pairs.
#include "windows/fontdialogs/ot_kerning_dlg.h"

#include <cstdio>
#include <string>

#include "platform/bundle.h"
#include "windows/fontdialogs/fontdialogs_state.h"

namespace {
constexpr int32_t kModePopup = 1236, kMessageText = 1943, kClassPairsBox = 2071;
}

OTKERNINGOPTIONS& OTKerningOptions() { return TheFontDialogsState().otKerning; }

COTKerning::COTKerning(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

// The pop-up and the box are bound to the lasting options themselves, so a save writes the choice
// straight into them without a copy in the dialog.
void COTKerning::DoDataExchange(CDataExchange* dx) {
  DDX_CBIndex(dx, kModePopup, OTKerningOptions().mode);
  DDX_Text(dx, kMessageText, message);
  DDX_Value(dx, kClassPairsBox, OTKerningOptions().classPairs);
}

int COTKerning::OnInitDialog() {
  if (!AFXDialog::OnInitDialog()) return 0;
  SetButtonRole(1, 900);
  return 1;
}

bool AskOTKerning(AFXHost* parent, int32_t pairs, int32_t firstGlyphs) {
  const char* key = "IDSD_TOTAL_NUMBER_OF_D_PAIRS_WILL_BE_ADDED";
  std::string format = vx::BundleCopyLocalizedString(key, key);
  // The shipped text takes two numbers; anything else is not trusted as a format.
  size_t conversions = 0;
  // Each step passes over the % and the character after it. A pair other than %d sets the count to
  // 99 and later steps never lower it, so a single %s, %% or %1$d rules the text out: "%d of %s"
  // counts 1, then 99. A bare key counts 0. Both fall back to the built-in sentence, which matches
  // the two int arguments.
  for (size_t p = format.find('%'); p != std::string::npos; p = format.find('%', p + 2)) {
    if (p + 1 < format.size() && format[p + 1] == 'd')
      ++conversions;
    else
      conversions = 99;
  }
  if (conversions != 2) format = "%d kerning pairs of %d first glyphs will be added.";
  char text[512];
  std::snprintf(text, sizeof text, format.c_str(), int(pairs), int(firstGlyphs));
  COTKerning dialog(parent);
  dialog.message = text;
  return dialog.DoModal() == 900;
}
