// The hinting preview in its PostScript mode for the hint-replacement
// tool: the same panel in a floating frame at the hinting preview's saved
// place, drawing the tool's Type 1 preview font (its glyph 1 the glyph).
#include <string>

#include "framework/afx_host.h"
#include "framework/settings/profile_store.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "platform/bundle.h"
#include "tools/hint_replace_tool.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/mini_frames.h"
#include "windows/hinting/panel_frames.h"
#include "windows/hinting/tt_preview.h"
#include "windows/hinting/tt_tool.h"

namespace {

class PSPREVIEW : public HINTREPLACEPREVIEW {
 public:
  explicit PSPREVIEW(CEditWnd* canvas) {
    panel_ = new CTTH_Preview(nullptr);
    panel_->owner = canvas->Frame();
    panel_->area.psMode = 1;
    // The sample line shows the glyph alone: the font holds nothing else.
    panel_->area.sampleSlots = {-1};
    frame_ = OpenHintingPanelFrame(canvas, panel_, kTthPreviewLayout, kTthPreviewWidth, kTthPreviewHeight,
                                   "TTH_Preview", 0, 100, "IDS_PS_PREVIEW_PANEL", 0x80C80500u);
    if (!frame_) {
      panel_ = nullptr;
      return;
    }
    panel_->SendMessage(WM_INITDIALOG, 0, 0);
  }
  ~PSPREVIEW() override { CloseHintingPanelFrame(frame_, "TTH_Preview"); }
  void Show(bool show) override {
    if (!frame_ || !AfxIsLiveHost(frame_)) return;
    shown_ = show;
    frame_->ShowWindow(show ? 8 : 0);
  }
  bool IsShown() const override { return shown_; }
  void Update(FIEContext* engine, const std::string& fontName, int32_t ppem) override {
    if (!panel_) return;
    panel_->area.engineContext = engine;
    panel_->area.installedFontName = fontName;
    panel_->area.currentPPM = ppem;
    panel_->area.Invalidate();
  }
  CTTH_Preview* Panel() const { return panel_; }

 private:
  CTTFrame* frame_ = nullptr;
  CTTH_Preview* panel_ = nullptr;
  bool shown_ = false;
};

HINTREPLACEPREVIEW* MakePostScriptPreview(CEditWnd* canvas) { return new PSPREVIEW(canvas); }

}  // namespace

void RegisterHintReplacePreview() { SetHintReplacePreviewMaker(MakePostScriptPreview); }
