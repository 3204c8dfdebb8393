// The option dialogs' glyph sample.
#include "windows/fontdialogs/dialog_sample.h"

#include "framework/dialogs.h"
#include "windows/preview/sample_wnd.h"

namespace {

constexpr int32_t kSamplePlaceholderItem = 1865, kSampleItem = 2001;

}  // namespace

void PlaceDialogSample(AFXDialog* dialog, CSampleWnd* sample, FONT* font) {
  // Without the placeholder the sample takes a 200 by 200 square at the corner. The placeholder's
  // rectangle comes in screen coordinates and must be turned into the dialog's before Create.
  Rect r{0, 0, 200, 200};
  if (AFXHost* place = dialog->GetDlgItem(kSamplePlaceholderItem)) {
    place->GetWindowRect(&r);
    dialog->ScreenToClientRect(&r);
  }
  sample->Create(0x50000000u, r, dialog, kSampleItem);
  sample->filled = 0;
  sample->slant = 0;
  sample->SetFont(font);
}
