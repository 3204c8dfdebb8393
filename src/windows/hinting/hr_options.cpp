/*
 * Runs the options panel of the hint-replacement tool and wraps it for that tool. Control messages
 * arrive in WindowProc, which moves the controls' contents into sizeText and zoom; a new size is
 * then reported to the owner, while a new zoom only redraws the raster. In the other direction the
 * tool pushes images and sizes in through HROPTIONSPANEL, which forwards them to the panel and
 * reads the size back from its text. RegisterHintReplaceOptions hands the tool the function that
 * makes this wrapper.
 */
#include "windows/hinting/hr_options.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/settings/profile_store.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "platform/bundle.h"
#include "tools/hint_replace_tool.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/mini_frames.h"
#include "windows/hinting/panel_frames.h"
#include "windows/preview/host_geometry.h"

namespace {

constexpr int32_t kHrSizeCombo = 2234, kHrZoomFirst = 2229, kHrRasterPlace = 2228, kHrRasterPane = 2001;
constexpr uint32_t kHrReturnNotify = 40001;

}  // namespace

CHR_Options::CHR_Options(AFXHost* parent) : AFXDialog(kHROptionsLayout, parent) {}

int CHR_Options::OnInitDialog() {
  AFXDialog::OnInitDialog();
  raster.Create(0x50000000u, TakePlaceholder(*this, kHrRasterPlace), this, kHrRasterPane);
  raster.zoom = CTTH_Options::ZoomOf(zoom);
  // The combo box is attached only if it has no pane yet, so it is never subclassed twice.
  if (!sizeCombo.GetPane()) sizeCombo.SubclassDlgItem(kHrSizeCombo, this);
  for (int size : {9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 24, 28, 32, 36, 48, 72}) {
    char text[8];
    std::snprintf(text, sizeof text, "%d", size);
    sizeCombo.AddString(text);
  }
  // From here SetSizeText writes to the combo box directly. A size set earlier waits in sizeText,
  // and the UpdateData that follows shows it.
  made_ = true;
  UpdateData(false);
  return 1;
}

void CHR_Options::DoDataExchange(CDataExchange* dx) {
  AFXDialog::DoDataExchange(dx);
  DDX_Radio(dx, kHrZoomFirst, zoom);
  // An exchange can come before the combo box is attached; sizeText then keeps its content.
  if (!sizeCombo.GetPane()) return;
  if (dx->m_bSaveAndValidate) {
    sizeCombo.GetWindowText(sizeText);
  } else {
    sizeCombo.SetWindowText(sizeText.c_str());
  }
}

void CHR_Options::SetPreview(const IMAGE* image, int32_t current) {
  // The zoom is refreshed before the image is handed over, so the raster never takes a new image
  // with an outdated zoom.
  raster.zoom = CTTH_Options::ZoomOf(zoom);
  raster.SetRaster(image, current);
}

void CHR_Options::SetSizeText(int32_t ppem) {
  char text[8];
  std::snprintf(text, sizeof text, "%d", int(ppem));
  sizeText = text;
  if (made_ && sizeCombo.GetPane()) sizeCombo.SetWindowText(text);
}

void CHR_Options::Notify(uint32_t command) {
  // Sent, not posted: the owner has handled the command by the time this returns.
  if (owner) owner->SendMessage(kMsgCommand | command, 0, 0);
}

// Return ends the tool, and with it this panel: the tool hears it after
// the key's handling is over.
void CHR_Options::OnOK() {
  if (owner) owner->PostMessage(kMsgCommand | kHrReturnNotify, 0, 0);
}

LRESULT CHR_Options::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  const uint32_t id = message & 0xFFFFu;
  const uint32_t kind = message & 0xFFFF0000u;
  if (id == uint32_t(kHrSizeCombo) && (kind == kMsgControlNotify || kind == kMsgTextChanged)) {
    // A chosen item counts only with a selection; a typed text always.
    if (kind == kMsgControlNotify && sizeCombo.GetCurSel() < 0) return 1;
    // The text must be fetched before the notice, since the tool's side reads the size from
    // sizeText through Size.
    UpdateData(true);
    Notify(kHROptionsSizeChanged);
    return 1;
  }
  // Five radio buttons with consecutive ids, 2229 to 2233: id 2231 gives zoom 2. The exchange
  // before the assignment also saves a typed size, which the later UpdateData(false) would
  // otherwise overwrite with the old text.
  if (kind == kMsgControlNotify && id >= uint32_t(kHrZoomFirst) && id < uint32_t(kHrZoomFirst + 5)) {
    UpdateData(true);
    // A radio turns itself on only: the clicked one is the choice.
    zoom = int32_t(id) - kHrZoomFirst;
    UpdateData(false);
    raster.zoom = CTTH_Options::ZoomOf(zoom);
    raster.Invalidate();
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

namespace {

// The panel in a floating frame beside the canvas, at its saved place.
class HROPTIONSPANEL : public HINTREPLACEOPTIONS {
 public:
  explicit HROPTIONSPANEL(CEditWnd* canvas) {
    panel_ = new CHR_Options(nullptr);
    panel_->owner = canvas->Frame();
    frame_ = OpenHintingPanelFrame(canvas, panel_, kHROptionsLayout, kHROptionsWidth, kHROptionsHeight, "HR_Options", 0,
                                   40, "IDS_HR_OPTIONS_PANEL", 0x90C80100u);
    // Without a frame the panel pointer is dropped, so SetPreview and SetSize do nothing and Size
    // answers 0.
    if (!frame_) {
      panel_ = nullptr;
      return;
    }
    frame_->ShowWindow(8);
    // Showing the panel should not take the keyboard from the canvas, so the focus is set there
    // last.
    canvas->SetFocus();
  }
  ~HROPTIONSPANEL() override { CloseHintingPanelFrame(frame_, "HR_Options"); }
  void SetPreview(const IMAGE* image, int32_t current) override {
    if (panel_) panel_->SetPreview(image, current);
  }
  void SetSize(int32_t ppem) override {
    if (panel_) panel_->SetSizeText(ppem);
  }
  int32_t Size() const override {
    int v = 0;
    // Reads the leading number of the text: "12 px" gives 12, while an empty or non-numeric text
    // gives 0.
    return panel_ && std::sscanf(panel_->sizeText.c_str(), " %d", &v) == 1 ? v : 0;
  }

 private:
  CTTFrame* frame_ = nullptr;
  CHR_Options* panel_ = nullptr;
};

HINTREPLACEOPTIONS* MakeHintReplaceOptions(CEditWnd* canvas) { return new HROPTIONSPANEL(canvas); }

}  // namespace

void RegisterHintReplaceOptions() { SetHintReplaceOptionsMaker(MakeHintReplaceOptions); }
