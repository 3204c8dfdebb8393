// The save dialog of encodings.
#include "windows/fontwindow/save_encoding_dialog.h"

#include "framework/message_box.h"
#include "platform/bundle.h"
#include "platform/carbon/help_tags.h"
#include "platform/kit/l_window.h"
#include "platform/kit/nav_services.h"
#include "platform/text_encoding.h"
#include "windows/fontwindow/fontwindow_state.h"

namespace {

// Null when there is no window yet, the window has no LWindow object or the field is not in it;
// callers test for that.
LPane* NamePane(WindowRef window) {
  LWindow* w = window ? LWindow::FetchWindowObject(window) : nullptr;
  return w ? w->FindPaneByID(kEncodingNameField) : nullptr;
}

}  // namespace

bool EncodingNameWarningShown() { return TheFontWindowState().encodingWarningShown; }

CSaveEncodingDialog::CSaveEncodingDialog(const char* defaultExtension, uint32_t flags, const char* filter,
                                         AFXHost* parent)
    : CFileDialogEx(false, defaultExtension,
                    vx::BundleCopyLocalizedString("IDS_SAVE_ENCODING_NAME", "Untitled encoding.enc").c_str(), flags,
                    filter, parent) {
  customLayout = kEncodingNameLayout;
  title = vx::BundleCopyLocalizedString("IDS_SAVE_ENCODING_TITLE", "Save Encoding");
}

// Items other than the name field, and a field that cannot be found, read as empty text, so the
// caller's string is always overwritten.
void CSaveEncodingDialog::GetItemText(int32_t item, CRefString& text) {
  LPane* pane = item == kEncodingNameField ? NamePane(window_) : nullptr;
  text = pane ? pane->GetText().c_str() : "";
}

void CSaveEncodingDialog::SetItemText(int32_t item, const char* text) {
  if (LPane* pane = item == kEncodingNameField ? NamePane(window_) : nullptr) pane->SetText(text ? text : "");
}

void CSaveEncodingDialog::OnCustomize(NavCBRecPtr params) {
  Rect& r = params->customRect;
  // Tested before the base class runs, since that may give the rectangle a size and hide that it
  // came in empty.
  const bool unsized = r.bottom == r.top && r.right == r.left;
  CFileDialogEx::OnCustomize(params);
  // Room for the name's row below the format pop-up, once.
  if (unsized && !areaAdded) {
    // A custom area whose bottom is at 100 after the base class ends at 138; areaAdded keeps later
    // customize calls from adding the row again.
    r.bottom = int16_t(r.bottom + 30 + 8);
    areaAdded = true;
  }
}

void CSaveEncodingDialog::OnStarted(NavCBRecPtr params) {
  // Both handles are stored first: SetItemText and CheckName below find the field through window_,
  // and CheckName reaches the dialog through context_.
  context_ = params->context;
  window_ = params->window;
  CFileDialogEx::OnStarted(params);
  // Without a filter set there is no format to choose.
  if (LWindow* w = filterCount > 0 ? nullptr : LWindow::FetchWindowObject(window_))
    for (PaneIDT id : {kEncodingNameField - 3, kEncodingNameField - 2})
      if (LPane* pane = w->FindPaneByID(id)) pane->Hide();
  SetItemText(kEncodingNameField, encodingName.c_str());
  CheckName();
}

// The tag changes only on a transition: it goes up when the name turns invalid while no tag shows,
// and comes down when the name turns valid while one does. Repeated calls with the same kind of
// name leave it alone, which lets OnEvent call this freely.
bool CSaveEncodingDialog::CheckName() {
  GetItemText(kEncodingNameField, name);
  const bool valid = name.IsValidUtf8();
  // One warning tag at a time, whichever dialog shows it.
  bool& warningShown = TheFontWindowState().encodingWarningShown;
  if (!valid && !warningShown) {
    HMHelpContentRec tag;
    tag.content[kHMMinimumContentIndex].contentType = kHMCFStringContent;
    tag.content[kHMMinimumContentIndex].tagString =
        vx::BundleCopyLocalizedString("IDSD_ENCODING_NAME_HAS_WRONG_CHARS", "IDSD_ENCODING_NAME_HAS_WRONG_CHARS");
    tag.absHotRect = Rect{0, 0, 0, 0};
    if (LPane* pane = NamePane(window_)) {
      Rect frame;
      pane->CalcPortFrameRect(frame);
      // The pane gives its frame in port coordinates, but the tag's hot rectangle is global, so
      // two opposite corners are converted.
      Point topLeft{frame.top, frame.left}, bottomRight{frame.bottom, frame.right};
      pane->PortToGlobalPoint(topLeft);
      pane->PortToGlobalPoint(bottomRight);
      tag.absHotRect = Rect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
    }
    HMDisplayTag(&tag);
    warningShown = true;
  } else if (valid && warningShown) {
    HMHideTag();
    warningShown = false;
  }
  // A name that is not text, or no name, cannot be saved.
  if (context_) {
    NavActionState state = valid && !name.IsEmpty() ? kNavNormalState : kNavDontSaveState;
    NavCustomControl(context_, kNavCtlSetActionState, &state);
  }
  return warningShown;
}

// The name is read again at each event, so the tag and the save state follow the typing without a
// separate edit notification.
void CSaveEncodingDialog::OnEvent(NavCBRecPtr params) {
  CheckName();
  CFileDialogEx::OnEvent(params);
}

int CSaveEncodingDialog::OnAccept() {
  CFileDialogEx::OnAccept();
  GetItemText(kEncodingNameField, name);
  // The cut falls between characters: after 254 one-byte characters a two-byte one would end at
  // 256, so it is dropped and 254 bytes remain. The member name keeps the full text, encodingName
  // the cut one.
  const std::string text(vx::Utf8Prefix(name.c_str(), 255));
  encodingName = text.c_str();
  // The tag is taken down here as well, before the empty-name message, so the shared flag does not
  // stay set for the next dialog.
  if (bool& warningShown = TheFontWindowState().encodingWarningShown; warningShown) {
    HMHideTag();
    warningShown = false;
  }
  if (text.empty()) {
    AfxMessageBoxID("IDSD_ENCODING_NAME_IS_EMPTY", 16);
    return 0;
  }
  return 1;
}
