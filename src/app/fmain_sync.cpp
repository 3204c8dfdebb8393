// The main frame keeps the document windows of one font on one master
// (when the preferences ask for it), steps the active window through the
// masters, opens new glyph windows, and finds the current glyph.
#include <algorithm>
#include <vector>

#include "app/document_placement.h"
#include "app/fmain.h"
#include "app/frame_codes.h"
#include "base/weight_vector.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "platform/bundle.h"
#include "toolbars/toolbar_manager.h"

namespace {

// The edit and paint bars that "HideToolbars" closes away from glyph
// windows.
constexpr uint32_t kEditBar = IDR_DRAW_EDIT, kPaintBar = IDR_DRAW_VP;

// The glyph window's style, and the bit that opens it zoomed.
constexpr uint32_t kGlyphWindowStyle = 0x40CF0000u;

}  // namespace

// An empty list gives null here, so callers test the pointer and need not look at the list's count
// first.
FONT* FMAIN::CurrentFont() const {
  OPENFONTLIST& list = TheFontList();
  return list.Count() > 0 ? list.GetCurrentFont() : nullptr;
}

AFXMDIWindow* FMAIN::GetActiveGlyphWindow() const {
  AFXMDIWindow* active = GetActiveMDIWindow();
  return WindowKind(active) == kGlyphWindowKind ? active : nullptr;
}

AFXMDIWindow* FMAIN::GetActiveMetricsWindow() const {
  AFXMDIWindow* active = GetActiveMDIWindow();
  return WindowKind(active) == kMetricsWindowKind ? active : nullptr;
}

// The option's default glyph stands in only when there is no active window or no open font.
// Otherwise the window's own answer is returned as it is, even if negative.
int32_t FMAIN::GetCurrentGlyphIndex() {
  AFXMDIWindow* active = GetActiveMDIWindow();
  if (active && CurrentFont()) return int32_t(active->SendMessage(kMsgQueryCurrentGlyph));
  return options_->DefaultGlyph;
}

// Returns -1 when no window is active, which GetCurrentGlyph reads as no glyph.
LRESULT FMAIN::OnQueryCurrentGlyph(WPARAM wParam, LPARAM lParam) {
  AFXMDIWindow* active = GetActiveMDIWindow();
  return active ? active->SendMessage(kMsgQueryCurrentGlyph, wParam, lParam) : -1;
}

GLYPH* FMAIN::GetCurrentGlyph() {
  FONT* font = CurrentFont();
  if (!font || TheFontList().current < 0) return nullptr;
  const LRESULT glyph = OnQueryCurrentGlyph(0, 0);
  // The index comes from the active window and the font from the list, so it is checked against
  // this font's glyph count before use. With 200 glyphs, 0 to 199 pass, while -1 and 200 give
  // null.
  if (glyph < 0 || glyph >= font->GlyphCount()) return nullptr;
  return font->GetGlyph(int(glyph));
}

// A nonzero `fromWindow` means the active window has already changed its master, so the layers
// panel is told and that window is left out below. With zero the request comes from elsewhere, as
// from StepMaster, and the active window must be sent the master too.
LRESULT FMAIN::OnSetMaster(WPARAM fromWindow, LPARAM master) {
  if (fromWindow)
    if (AFXHost* layers = Panel(FramePanel::kLayers)) layers->SendMessage(kMsgSetMaster, 0, master);
  AFXMDIWindow* active = GetActiveMDIWindow();
  if (!active) return 0;
  if (options_->SyncronizeMasters) {
    const int32_t fontIndex = int32_t(active->SendMessage(kMsgQueryFontIndex));
    const FONT* font = TheFontList().GetFont(fontIndex);
    // All weight on the master, for the windows that show a blend.
    WEIGHTVECTOR weights(font ? font->LayerCount() : 1);
    // A master outside the font's range leaves the weights as constructed, though the master
    // number itself is still sent on.
    if (master >= 0 && master < weights.count) weights.SetSingleMaster(int32_t(master));
    const LRESULT vectorsValue = Query(6, 0);
    // The window list may change while a window handles the message.
    const std::vector<AFXMDIWindow*> windows = AfxDocumentWindows();
    for (AFXMDIWindow* w : windows) {
      // The list is a copy, so a window closed by an earlier message may still be in it; the live
      // test comes before anything is sent to it.
      if (!AfxIsLiveHost(w) || (fromWindow && w == active)) continue;
      if (int32_t(w->SendMessage(kMsgQueryFontIndex)) != fontIndex) continue;
      w->SendMessage(kMsgSetMaster, 0, master);
      // The vector lives on this function's stack, so the pointer holds only while the message is
      // being handled.
      if (vectorsValue != 0) w->SendMessage(kMsgWeightsChanged, 0, reinterpret_cast<LPARAM>(&weights));
    }
  } else if (!fromWindow) {
    active->SendMessage(kMsgSetMaster, 0, master);
  }
  return 0;
}

void FMAIN::OnNextMaster() { StepMaster(1); }

void FMAIN::OnPreviousMaster() { StepMaster(-1); }

void FMAIN::StepMaster(int32_t step) {
  const FONT* font = CurrentFont();
  AFXMDIWindow* active = GetActiveMDIWindow();
  if (!font || !active || WindowKind(active) == kFontWindowKind) return;
  const int32_t master = int32_t(active->SendMessage(kMsgQueryMaster));
  if (master < 0) return;
  // Past the last master comes the first, before the first the last.
  const int32_t count = std::max(1, font->LayerCount());
  // The second remainder is for negative steps, since C++ keeps the sign: with 4 masters, 3 + 1
  // gives 0, and 0 - 1 gives -1, then 3. The zero wParam marks the change as not yet made by the
  // active window.
  SendMessage(kMsgSetMaster, 0, ((master + step) % count + count) % count);
}

AFXHost* FMAIN::OpenNewGlyphWindow(int32_t glyph, int32_t font, int32_t master, const WEIGHTVECTOR* weights) {
  AFXMDIWindow* active = GetActiveMDIWindow();
  auto* activeDocument = dynamic_cast<FrameDocument*>(active);
  const uint32_t style = kGlyphWindowStyle | (activeDocument && activeDocument->IsZoomed() ? kZoomedWindowStyle : 0);
  const std::string title = vx::BundleCopyLocalizedString("IDSD_20", "Glyph");
  AFXHost* window = MakeFrameObject(FrameObjectKind::kGlyphWindow, this, title.c_str(), style);
  if (!window) return nullptr;
  PlaceDocumentWindow(window, nullptr);
  // The font goes first because the glyph index sent next counts within that font.
  window->SendMessage(kMsgSetFontIndex, WPARAM(font), 0);
  window->SendMessage(kMsgSelectGlyph, WPARAM(glyph), 0);
  window->SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
  // A master of 0 or more wins over `weights`, which count only when it is negative. With neither,
  // the new window is sent no master or blend.
  if (master >= 0) {
    window->SendMessage(kMsgSetMaster, 0, master);
  } else if (weights) {
    window->SendMessage(kMsgWeightsChanged, 0, reinterpret_cast<LPARAM>(weights));
    SendMessage(kMsgWeightsChanged, 1, reinterpret_cast<LPARAM>(weights));
  }
  // Shown only now, with font, glyph and master already set.
  window->ShowWindow(5);
  if (AFXHost* layers = Panel(FramePanel::kLayers)) layers->SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
  return window;
}

void FMAIN::ShowPanel(FramePanel panel, bool show) {
  AFXHost* host = Panel(panel);
  // A panel already in the wanted state is left alone, so repeated calls cost nothing.
  if (!host || !AfxIsLiveHost(host) || host->IsWindowVisible() == show) return;
  if (show)
    RevealPanel(panel, 5);
  else
    host->ShowWindow(0);
}

void FMAIN::AttachLayersPanel(FONT* font, AFXHost* window) {
  AFXHost* layers = Panel(FramePanel::kLayers);
  if (!layers || !AfxIsLiveHost(layers) || !window) return;
  ShowPanel(FramePanel::kLayers,
            WindowKind(window) != kFontWindowKind && RememberedPanelState(12) && font && font->LayerCount() >= 2);
  // Sent even if the panel was just hidden, so it holds the window's master when it is next shown.
  layers->SendMessage(kMsgSetMaster, 0, window->SendMessage(kMsgQueryMaster));
}

void FMAIN::AttachVectorsPanel(FONT* font, AFXHost* window) {
  AFXHost* vectors = Panel(FramePanel::kVectors);
  if (!vectors || !AfxIsLiveHost(vectors)) return;
  // The panel shows the font's axes (none without a font).
  OPENFONTLIST& list = TheFontList();
  // Stays -1 for a null font or one that is not in the list; the loop ends at the first match.
  int32_t index = -1;
  for (int32_t i = 0; font && i < list.Count() && index < 0; ++i)
    if (list.GetFont(i) == font) index = i;
  vectors->SendMessage(kMsgSetFontIndex, WPARAM(index), 0);
  // Without a window the panel still learns the font, but its visibility and weights stay as they
  // were.
  if (!window) return;
  ShowPanel(FramePanel::kVectors, RememberedPanelState(11) && font && font->LayerCount() >= 2);
  // A font window shows the feature preview's weights, which that panel
  // gives itself.
  if (WindowKind(window) != kFontWindowKind)
    vectors->SendMessage(kMsgWeightsChanged, 1, window->SendMessage(kMsgQueryWeights));
}

void FMAIN::HideEditAndPaintBars() {
  CToolbarManager* manager = AfxGetToolbarManager();
  // A second call must not get past `barsHidden_`: it would find both bars closed, record them as
  // such, and RestoreEditAndPaintBars would then bring back neither.
  if (!options_->HideToolbars || !manager || barsHidden_) return;
  const uint32_t bars[2] = {kEditBar, kPaintBar};
  for (size_t i = 0; i < 2; ++i) {
    CToolbarObject* bar = manager->FindToolbarObject(bars[i], 0, nullptr);
    barsWereOpen_[i] = bar != nullptr;
    if (bar) manager->CloseToolbar(bar, true);
  }
  barsHidden_ = true;
}

// Reopens just the bars that HideEditAndPaintBars found open, so one the user had closed before
// stays closed. Clearing `barsHidden_` lets the next hide record the state anew.
void FMAIN::RestoreEditAndPaintBars() {
  CToolbarManager* manager = AfxGetToolbarManager();
  if (!options_->HideToolbars || !manager || !barsHidden_) return;
  const uint32_t bars[2] = {kEditBar, kPaintBar};
  for (size_t i = 0; i < 2; ++i)
    if (barsWereOpen_[i])
      AttachPaintBarMenus(manager->ShowToolbar(nullptr, bars[i], ToolbarShowFlags(bars[i]), true, 0));
  barsHidden_ = false;
}
