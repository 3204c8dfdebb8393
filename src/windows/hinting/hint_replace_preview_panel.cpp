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
#include "windows/hinting/tt_preview.h"
#include "windows/hinting/tt_tool.h"

namespace {

class PSPREVIEW : public HINTREPLACEPREVIEW {
 public:
  explicit PSPREVIEW(CEditWnd* canvas) {
    Rect view;
    canvas->GetWindowRect(&view);
    int32_t x = view.left, y = view.top + 100;
    if (CProfileStore* store = AfxGetProfileStore()) {
      x = store->GetInt("General", "TTH_PreviewPosX", x);
      y = store->GetInt("General", "TTH_PreviewPosY", y);
    }
    ClampPanelPosition(&x, &y);
    panel_ = new CTTH_Preview(nullptr);
    panel_->owner = canvas->Frame();
    panel_->area.psMode = 1;
    // The sample line shows the glyph alone: the font holds nothing else.
    panel_->area.sampleSlots = {-1};
    auto* frame = new CTTFrame;
    frame->content = panel_;
    frame->contentResource = kTthPreviewLayout;
    frame->fixedWidth = kTthPreviewWidth;
    frame->fixedHeight = kTthPreviewHeight;
    const Rect place{int16_t(y), int16_t(x), int16_t(y + 60), int16_t(x + 120)};
    const std::string title = vx::BundleCopyLocalizedString("IDS_PS_PREVIEW_PANEL", "IDS_PS_PREVIEW_PANEL");
    if (!frame->Create(title.c_str(), 0x80C80500u, place, AfxGetMainWnd())) {
      panel_ = nullptr;
      return;
    }
    frame_ = frame;
    panel_->SendMessage(WM_INITDIALOG, 0, 0);
  }
  ~PSPREVIEW() override {
    if (!frame_ || !AfxIsLiveHost(frame_)) return;
    Rect place;
    frame_->GetWindowRect(&place);
    if (CProfileStore* store = AfxGetProfileStore()) {
      store->WriteInt("General", "TTH_PreviewPosX", place.left);
      store->WriteInt("General", "TTH_PreviewPosY", place.top);
    }
    frame_->DestroyWindow();
  }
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
