// The OpenType preview window: its three tabs, their layout, and the main
// frame's notices passed on to them.
#include <algorithm>

#include "app/dialogs/frame_notifications.h"
#include "app/fmain.h"
#include "app/frame_objects.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "windows/opentype/opentype_panel.h"
#include "windows/opentype/ot_sample_frame.h"

namespace {

// The main frame's panel command: the anchors tab came to the front.
constexpr int32_t kPanelAnchorsShown = 2045;
// The low half is the tab control's id, so the value matches only notices from the control that
// OnCreate makes with kTabs. Both places must keep using the same id.
constexpr uint32_t kTabsChanged = 0xDDD80000u | uint32_t(COTS_Frame::kTabs);
constexpr int32_t kTabHeight = 21, kTabOverlap = 3;

// The glyph the active document window shows (-1: none).
int32_t ActiveGlyph() {
  auto* active = reinterpret_cast<AFXHost*>(AskMainFrame(kQueryActiveDocument, 0));
  return active ? int32_t(active->SendMessage(kMsgQueryCurrentGlyph)) : -1;
}

// A negative index stands for the list's current font. A caller for which a negative index means
// "no font" has to test it first, as the kMsgSetFontIndex case below does.
FONT* FontOfIndex(WPARAM index) {
  return TheFontList().GetFont(int32_t(index) < 0 ? TheFontList().current : int32_t(index));
}

}  // namespace

// Converts the child's window rectangle to the parent's client coordinates, so a layout can change
// one edge and hand the rest back to MoveWindow unchanged.
Rect ChildPlace(AFXHost& parent, AFXHost& child) {
  Rect r{};
  child.GetWindowRect(&r);
  parent.ScreenToClientRect(&r);
  return r;
}

// The main frame's notices that the preview and anchors tabs share: a font
// and glyph to show (kMsgSetFontIndex with the glyph), a changed or closing
// font, new weights, another active window. True when taken.
template <typename Panel>
bool FollowFrameNotice(Panel& panel, uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgSetFontIndex:
      // An empty list or a negative index clears the panel, so FontOfIndex's fallback to the
      // current font is not reached from here.
      panel.SetFont(TheFontList().Count() > 0 && int32_t(wParam) >= 0 ? FontOfIndex(wParam) : nullptr, int32_t(lParam));
      return true;
    case kMsgFontChanged:
      if (panel.Font() && FontOfIndex(wParam) == panel.Font()) panel.SetFont(panel.Font(), ActiveGlyph());
      return true;
    case kMsgCloseFont:
      // The index is looked up directly, without the fallback to the current font. The panel is
      // emptied only when the closing font is the one it shows.
      if (FONT* font = TheFontList().GetFont(int32_t(wParam)); font && font == panel.Font()) panel.SetFont(nullptr, -1);
      return true;
    case kMsgWeightsChanged:
      panel.SetWeightVector(reinterpret_cast<const WEIGHTVECTOR*>(lParam));
      return true;
    case kMsgSelectionChanged:
      if (wParam == 1) panel.SetFont(TheFontList().GetCurrentFont(), ActiveGlyph());
      return true;
    default:
      return false;
  }
}

// The preview tab's SetFont takes a force flag; these notices do not force.
struct PREVIEWFOLLOWER {
  // A reference, not a copy: the follower lives for one call of PreviewFollowsFrame and must not
  // outlive the dialog.
  COTPreviewDlg& dlg;
  FONT* Font() const { return dlg.Font(); }
  void SetFont(FONT* font, int32_t glyph) { dlg.SetFont(font, glyph, false); }
  void SetWeightVector(const WEIGHTVECTOR* weights) { dlg.SetWeightVector(weights); }
};

bool PreviewFollowsFrame(COTPreviewDlg& dlg, uint32_t message, WPARAM wParam, LPARAM lParam) {
  PREVIEWFOLLOWER follower{dlg};
  // A changed font has to be shown again even when font and glyph stay the same, and an unforced
  // SetFont returns early then. With no font set, the shared code takes the notice and does
  // nothing.
  if (message == kMsgFontChanged && dlg.Font()) {
    if (FontOfIndex(wParam) == dlg.Font()) dlg.SetFont(dlg.Font(), ActiveGlyph(), true);
    return true;
  }
  return FollowFrameNotice(follower, message, wParam, lParam);
}

bool AnchorsFollowFrame(COTAnchorsDlg& dlg, uint32_t message, WPARAM wParam, LPARAM lParam) {
  return FollowFrameNotice(dlg, message, wParam, lParam);
}

// ---- COTS_Frame ----

COTS_Frame::~COTS_Frame() {
  // The pages are deleted while the frame's own window object still exists. Their pointers are
  // cleared because the frame's methods use null to mean "no page".
  delete sample;
  delete anchors;
  delete preview;
  sample = nullptr;
  anchors = nullptr;
  preview = nullptr;
}

int COTS_Frame::OnCreate(LPARAM lParam) {
  if (AFXMiniGluedWindow::OnCreate(lParam) < 0) return -1;
  Rect client{};
  GetClientRect(&client);
  tabs.Create(0x56000000u, client, this, kTabs);
  // The order of insertion fixes the tab numbers that SelectTab and WindowProc use: 0 is the
  // sample page, 1 the preview, 2 the anchors.
  for (const char* key : {"IDSD_OPENTYPE_FEATURES", "IDSD_PREVIEW", "IDSD_ANCHORS"})
    tabs.InsertItem(-1, OpenTypeText(key).c_str());
  tabs.SetCurSel(1);
  sample = new COTSampleDlg(this);
  if (!EmbedPanelPage(sample, COTSampleDlg::kTemplate, this)) {
    // Clearing the pointer keeps the destructor and the null checks elsewhere from using a page
    // that was not embedded; -1 makes the creation fail.
    sample = nullptr;
    return -1;
  }
  preview = new COTPreviewDlg(this);
  if (!EmbedPanelPage(preview, COTPreviewDlg::kTemplate, this)) {
    preview = nullptr;
    return -1;
  }
  anchors = new COTAnchorsDlg(this);
  if (!EmbedPanelPage(anchors, COTAnchorsDlg::kTemplate, this)) {
    anchors = nullptr;
    return -1;
  }
  sample->ShowWindow(0);
  anchors->ShowWindow(0);
  preview->ShowWindow(1);
  Layout();
  return 0;
}

void COTS_Frame::SelectTab(int32_t tab) {
  // Nothing happens until all three pages exist, because each of them is shown or hidden below.
  if (tab < 0 || tab > 2 || !sample || !preview || !anchors) return;
  if (tabs.GetCurSel() != tab) tabs.SetCurSel(tab);
  sample->ShowWindow(tab == 0 ? 1 : 0);
  preview->ShowWindow(tab == 1 ? 1 : 0);
  anchors->ShowWindow(tab == 2 ? 1 : 0);
  if (tab == 2) {
    SendPanelCommand(kPanelAnchorsShown, 0);
    anchors->preview.RecalcLayout();
  }
}

void COTS_Frame::Layout() {
  Rect client{};
  GetClientRect(&client);
  // The tab strip is 3 + 21 + 2 = 26 units high: with client.top at 0 the pages start at 26.
  const int16_t top = int16_t(client.top + kTabOverlap + kTabHeight + 2);
  tabs.MoveWindow(PlaceRect(client.left, client.top, client.right, top));
  for (AFXWindow* panel :
       {static_cast<AFXWindow*>(sample), static_cast<AFXWindow*>(preview), static_cast<AFXWindow*>(anchors)})
    if (panel) {
      panel->MoveWindow(PlaceRect(client.left, top, client.right, client.bottom));
      // Hidden pages are sized too, so SelectTab can show one without a new layout. In the preview
      // page this message runs its own Layout.
      panel->SendMessage(WM_SIZE, 0, 0);
    }
  Invalidate();
}

void COTS_Frame::DetachFont(FONT* font) {
  if (sample) sample->OnFontClosed(font);
  if (anchors) anchors->OnFontClosed(font);
  if (preview) preview->DetachFont(font);
}

void COTS_Frame::ClearFont() {
  if (sample) sample->DetachAll();
  if (anchors) anchors->DetachAll();
  if (preview) preview->ClearFont();
}

void COTS_Frame::GlyphChanged(FONT* font, int32_t glyph) {
  if (sample) sample->OnGlyphChanged(font, glyph);
  if (anchors) anchors->OnGlyphChanged(font, glyph);
  if (preview) preview->GlyphChanged(font, glyph);
}

LRESULT COTS_Frame::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      // The base class handles the new size first; Layout then reads the client rectangle.
      const LRESULT r = AFXMiniGluedWindow::WindowProc(message, wParam, lParam);
      Layout();
      return r;
    }
    case kTabsChanged:
      SelectTab(tabs.GetCurSel());
      return 0;
    case kMsgCloseFont:
      DetachFont(TheFontList().GetFont(int32_t(wParam)));
      return 0;
    case kMsgSetFontIndex:
      // The sample tab takes the current font and shapes its text again.
      if (sample) {
        sample->SetFont(int32_t(wParam) >= 0 ? TheFontList().GetFont(int32_t(wParam)) : nullptr, true);
        sample->FillScriptList();
      }
      return 1;
    case kMsgGlyphEdited:
      GlyphChanged(TheFontList().GetCurrentFont(), int32_t(wParam));
      return 0;
    case kMsgFontGlyphChanged:
    case kMsgBatchGlyphEdited:
    case kMsgGlyphMetricsChanged:
    case kMsgGlyphKerningChanged: {
      // The font travels as its pointer or its index.
      FONT* font = reinterpret_cast<FONT*>(lParam);
      // The value is first compared with the listed fonts as a pointer, without being
      // dereferenced. An lParam of 3 is no listed pointer, so it is then taken as index 3.
      if (TheFontList().IndexOf(font) < 0) font = TheFontList().GetFont(int32_t(lParam));
      GlyphChanged(font, int32_t(wParam));
      return 0;
    }
    default:
      break;
  }
  // Commands of the shown tab.
  if ((message >= kMsgCommand && message < kMsgCommand + 0x10000) ||
      (message >= kMsgCommandState && message < kMsgCommandState + 0x10000)) {
    // The shown page gets the command before the frame does. A result of 0 means it did not take
    // it, and the base class below has its turn. Any selection other than 0 or 2 goes to the
    // preview.
    const int32_t tab = tabs.GetCurSel();
    AFXHost* shown = tab == 0 ? static_cast<AFXHost*>(sample) : tab == 2 ? static_cast<AFXHost*>(anchors) : preview;
    if (shown)
      if (const LRESULT r = shown->SendMessage(message, wParam, lParam)) return r;
  }
  return AFXMiniGluedWindow::WindowProc(message, wParam, lParam);
}

namespace {

AFXHost* MakeOpenTypeFrame(FMAIN* frame, const char*, uint32_t) {
  if (!frame) return nullptr;
  auto* window = new COTS_Frame(frame);
  const std::string title = OpenTypeText("IDSD_PREVIEW");
  // A window that failed to open may or may not still be a live host: a live one is closed through
  // DestroyWindow, otherwise the bare object is deleted.
  if (!window->CreateAtSavedPlace(title.c_str(), 0, 520, 420, frame, 33296) || !window->preview) {
    if (AfxIsLiveHost(window))
      window->DestroyWindow();
    else
      delete window;
    return nullptr;
  }
  window->ShowWindow(0);
  frame->AttachPanel(FMAIN::FramePanel::kOpenTypeSample, window);
  // The preview and anchors pages are attached as panels of their own beside the window. They
  // handle the main frame's notices in their own code, so the frame's kMsgSetFontIndex case serves
  // just the sample page.
  frame->AttachPanel(FMAIN::FramePanel::kFeaturePreview, window->preview);
  frame->AttachPanel(FMAIN::FramePanel::kAnchors, window->anchors);
  return window;
}

}  // namespace

void RegisterOpenTypeFramePanels() { RegisterFrameObject(FrameObjectKind::kOpenTypeFrame, MakeOpenTypeFrame); }
