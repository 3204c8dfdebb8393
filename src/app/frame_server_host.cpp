// The main frame's side of the partner server's requests: the open-font
// list, the font windows, the name-clash question and the renderer.
#include "app/frame_server_host.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "app/server/server_state.h"
#include "app/server/vx_server.h"
#include "app/server/vx_server_request.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_messages.h"
#include "framework/windows.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "render/glyph_raster.h"
#include "render/glyph_ref.h"

namespace {

// The live check comes first, so no message goes to a window that is already destroyed.
bool ShowsFont(AFXHost* window, int font) {
  return AfxIsLiveHost(window) && int32_t(window->SendMessage(kMsgQueryFontIndex)) == font;
}

// The first window in document order that is a font window on this font, or null. With
// withCurrentGlyph, windows answering -1, no current glyph, are passed over and the search goes
// on.
AFXHost* FirstFontWindow(int font, bool withCurrentGlyph) {
  for (AFXHost* w : FMAIN::DocumentWindowsInOrder()) {
    if (FMAIN::WindowKind(w) != kFontWindowKind || !ShowsFont(w, font)) continue;
    if (withCurrentGlyph && int32_t(w->SendMessage(kMsgQueryCurrentGlyph)) == -1) continue;
    return w;
  }
  return nullptr;
}

// The main frame's side of the requests.
class FrameServerHost : public VXServerHost {
 public:
  int FontCount() override { return TheFontList().Count(); }
  FONT* GetFont(int index) override {
    return index >= 0 && index < TheFontList().Count() ? TheFontList().GetFont(index) : nullptr;
  }
  // An empty list gives -1 whatever its current field still holds.
  int CurrentFontIndex() override { return TheFontList().Count() > 0 ? TheFontList().current : -1; }
  intptr_t SendToFrame(uint32_t message, intptr_t wParam, intptr_t lParam) override {
    FMAIN* frame = AfxGetMainFrame();
    return frame ? frame->SendMessage(message, WPARAM(wParam), LPARAM(lParam)) : 0;
  }
  void SelectGlyphInFontWindows(int font, int glyph) override {
    AFXHost* first = FirstFontWindow(font, false);
    if (first) first->SendMessage(kMsgSelectGlyph, WPARAM(glyph), 0);
    // The active window is told as well when it shows the same font, and only once if it is also
    // the first font window. Its kind is not checked, so it can be another document window on that
    // font.
    AFXHost* active = GetActiveMDIWindow();
    if (active && active != first && ShowsFont(active, font)) active->SendMessage(kMsgSelectGlyph, WPARAM(glyph), 0);
  }
  int CurrentGlyphOfFontWindows(int font) override {
    AFXHost* w = FirstFontWindow(font, true);
    return w ? int32_t(w->SendMessage(kMsgQueryCurrentGlyph)) : -1;
  }
  void BringFontWindowForward(int font) override {
    if (AFXHost* w = FirstFontWindow(font, false)) w->ActivateFrame();
  }
  int AskNameClash(const std::vector<std::string>& names, bool notify, bool* checked) override {
    // Without an installed dialog the clash is answered as Cancel.
    if (!TheServerState().nameClashDialog) return 901;
    ProcessSerialNumber own, front;
    GetCurrentProcess(&own);
    GetFrontProcess(&front);
    // Starts as true, so the program neither notifies nor comes forward unless the comparison says
    // that another process is in front.
    Boolean same = true;
    SameProcess(&own, &front, &same);
    // The question waits for the user: bring the program forward, or (a
    // drop from another program) ask for the user's attention.
    static const std::string kAttentionText =
        "Veltrax requires your attention at this time. Please bring Veltrax to the front.";
    unsigned char attention[256];
    // A Pascal string: the length byte, here 80, then the text without a closing zero. The length
    // must stay within 255, which also keeps it inside the buffer.
    attention[0] = uint8_t(kAttentionText.size());
    std::memcpy(attention + 1, kAttentionText.data(), kAttentionText.size());
    NMRec request;
    request.qType = nmType;
    request.nmMark = 1;
    request.nmSound = reinterpret_cast<void*>(intptr_t(-1));
    request.nmStr = attention;
    bool posted = false;
    if (!same) {
      if (notify)
        posted = NMInstall(&request) == noErr;
      else
        SetFrontProcess(&own);
    }
    const int32_t answer = TheServerState().nameClashDialog(names, checked);
    // The Notification Manager's queue holds a pointer to request, a local variable, so it must be
    // removed before this function returns.
    if (posted) NMRemove(&request);
    return answer;
  }
  bool RenderGlyph(FONT* font, const GLYPH& glyph, int unitsPerEm, int height, int width,
                   std::vector<uint8_t>* pixels) override {
    (void)unitsPerEm;
    // The rasteriser's reference takes a pointer to a glyph that may be changed, so it gets a copy
    // and the caller's glyph stays untouched.
    GLYPH copy(glyph);
    GLYPHREF ref;
    ref.glyph = &copy;
    ref.layers = copy.layers;
    uint8_t* bits = RasteriseGlyph(&ref, PackCellSize(width, height), font, 0, nullptr);
    // On failure pixels keeps its former content.
    if (!bits) return false;
    const int rowBytes = CellRowBytes(width);
    pixels->assign(size_t(height) * size_t(width), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (bits[size_t(y) * size_t(rowBytes) + size_t(x >> 3)] & (0x80 >> (x & 7)))
          (*pixels)[size_t(y) * size_t(width) + size_t(x)] = 255;
    // The bitmap is this function's to release, and with free, not delete.
    std::free(bits);
    return true;
  }
  int AddReceivedFont(FONT* font) override {
    FMAIN* frame = AfxGetMainFrame();
    // The font joins the list before the frame is told, since the frame's steps work on the list.
    // Without a frame it is still added, but no window command is sent.
    TheFontList().AddFont(font, nullptr);
    if (frame) {
      frame->AddRecentFileAndSelect(nullptr);
      frame->SendMessage(WM_COMMAND, ID_NEW_CHART, 0);
    }
    return CurrentFontIndex();
  }
};

}  // namespace

std::unique_ptr<VXServerHost> MakeFrameServerHost() { return std::make_unique<FrameServerHost>(); }
