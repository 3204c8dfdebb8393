// The automatic kerning and metrics classes as a command: the options
// dialog, the question before classes of a kind are replaced, and the
// generation.
#include <cstring>
#include <string>

#include "app/dialogs/auto_classes_dialog.h"
#include "app/dialogs/frame_messages.h"
#include "app/dialogs/kerning_classes.h"
#include "app/fmain.h"
#include "base/text_utils.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_messages.h"
#include "model/font/font.h"

namespace {

// Panel commands after new classes: the classes panel and coverage map
// take the font again.
constexpr int32_t kPanelClassesChanged = 2014;

// The text of the key with its "%d" replaced by the number.
std::string FormatCount(const char* key, int32_t count) {
  std::string text = FrameText(key);
  // Only the first "%d" is replaced, and a text without one comes back unchanged.
  if (const size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return text;
}

// The first character of a definition tells its kind. Null slots are skipped, so the result can be
// lower than the array's count.
int32_t CountClassesWithPrefix(const FONT& font, char prefix) {
  int32_t n = 0;
  for (int i = 0; i < font.classes.count; ++i)
    if (font.classes.data[i] && font.classes.data[i][0] == prefix) ++n;
  return n;
}

// Compacts the array in place: kept never passes i, so no unread entry is overwritten. With "_A",
// ".B", "_C" and a null slot, ".B" and the null move to 0 and 1 and the count becomes 2; the order
// of the survivors holds.
void RemoveClassesWithPrefix(FONT& font, char prefix) {
  int kept = 0;
  for (int i = 0; i < font.classes.count; ++i) {
    char* def = font.classes.data[i];
    if (def && def[0] == prefix)
      StrFree(&def);
    else
      font.classes.data[kept++] = def;
  }
  font.classes.count = kept;
}

}  // namespace

void FMAIN::AutoKerningClasses(int32_t index) {
  OPENFONTLIST& list = TheFontList();
  FONT* font = index < 0 ? list.GetCurrentFont() : list.GetFont(index);
  if (!font) return;
  CAutoKerningClassesDlg dialog(this);
  dialog.font = font;
  if (dialog.DoModal() != 900) return;
  const AUTOCLASSOPTIONS options = AutoClassOptions();
  const int32_t kerning = CountClassesWithPrefix(*font, '_');
  const int32_t metrics = CountClassesWithPrefix(*font, '.');
  // Existing classes matter only if their kind is to be generated: with 5 "_" and 3 "." classes
  // and only metrics chosen, the question names 3.
  const bool kerningConcerned = kerning > 0 && options.kerningClasses;
  const bool metricsConcerned = metrics > 0 && options.metricsClasses;
  if (kerningConcerned || metricsConcerned) {
    std::string message;
    if (kerningConcerned && metricsConcerned)
      message = FormatCount("IDSD_CURRENT_FONT_ALREADY_HAS_D_KERNING_01", kerning);
    else if (kerningConcerned)
      message = FormatCount("IDSD_CURRENT_FONT_ALREADY_HAS_D_KERNING_02", kerning);
    else
      message = FormatCount("IDSD_CURRENT_FONT_ALREADY_HAS_D_METRICS", metrics);
    // Refusing returns before anything is removed, so the old classes stay whole.
    if (FrameMessage(this, message, FrameText("IDSD_DO_YOU_WANT_TO_GENERATE_CLASSES"), "IDS_YES", "IDS_NO") != 900)
      return;
  }
  // The old classes go before the new ones are generated, and a kind not chosen keeps its classes.
  if (options.kerningClasses) RemoveClassesWithPrefix(*font, '_');
  if (options.metricsClasses) RemoveClassesWithPrefix(*font, '.');
  GenerateKerningClasses(font, options);
  font->SetModified(1);
  // A negative index meant the current font; the messages carry its list position instead.
  const int32_t fontIndex = index < 0 ? (list.Count() > 0 ? list.current : -1) : index;
  SendMessage(kMsgPanelCommand, kPanelClassesChanged, LPARAM(fontIndex));
  SendMessage(kMsgFontChanged, WPARAM(fontIndex), 32);
}
