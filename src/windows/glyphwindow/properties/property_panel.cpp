// The Properties panel, its frame and the base of its pages.
#include "windows/glyphwindow/properties/property_panel.h"

#include <algorithm>
#include <cstdlib>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "controls/buttons/spin_box.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/message_source.h"
#include "framework/settings/profile_store.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_pane.h"
#include "platform/kit/l_view.h"
#include "platform/kit/l_window.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/properties/element_pages.h"
#include "windows/glyphwindow/properties/glyph_page.h"
#include "windows/glyphwindow/properties/metrics_pages.h"
#include "windows/glyphwindow/properties/node_page.h"
#include "windows/glyphwindow/properties/simple_pages.h"

namespace {

constexpr int32_t kPanelTemplate = 27297;
constexpr int32_t kPanelLayout = 27300;
constexpr int32_t kFrameID = 27297;
constexpr uint32_t kKeyReturnCode = 36, kKeyEnterCode = 76, kKeyEscapeCode = 53;

std::string PanelText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// The numbered broadcasters of a page that are no controls (its spin
// boxes) report to the page too: its controls do from its making on.
void HearPageBroadcasters(AFXMessageSource* source, LPane* pane) {
  // Controls and panes that are message sources themselves are left out, as are the IDs 0 and -1,
  // which cannot tell the page who is reporting.
  auto* broadcaster = dynamic_cast<LBroadcaster*>(pane);
  if (broadcaster && !dynamic_cast<LControl*>(pane) && !dynamic_cast<AFXMessageSource*>(pane) &&
      pane->GetPaneID() != 0 && pane->GetPaneID() != -1)
    source->ListenTo(broadcaster);
  // The walk does not enter a spin box, so the box reports as one unit and not through its inner
  // parts. A nested message source is skipped with everything below it.
  if (auto* view = dynamic_cast<LView*>(pane); view && !dynamic_cast<CMESpinBox*>(pane))
    for (LPane* sub : view->GetSubPanes())
      if (!dynamic_cast<AFXMessageSource*>(sub)) HearPageBroadcasters(source, sub);
}

}  // namespace

// Maps an element kind to its page, the mode for Update, the caption key and whether the page
// takes the focus. Kinds that come in pairs share a page, and the mode tells them apart. An
// unknown kind gives kPageNone, on which ShowElement hides the frame.
PROPERTYCHOICE PropertyChoiceOf(int32_t kind) {
  switch (kind) {
    case 0:
    case 14:
      return {kPageGlyph, 0, "IDS_PCAP_GLYPH", false};
    case 1:
      return {kPageNode, 0, "IDS_PCAP_NODE", true};
    // The same page as for kind 1, but the keyboard stays where it is.
    case 17:
      return {kPageNode, 0, "IDS_PCAP_NODE", false};
    case 2:
    case 3:
      // Kind 2 gives mode 1 and kind 3 gives mode 2. The hint, link and font guide pairs are
      // numbered the same way, and ApplyCurrent relies on these numbers.
      return {kPageGuide, kind - 1, "IDS_PCAP_GUIDE", true};
    case 4:
    case 5:
      return {kPageHint, kind - 3, "IDS_PCAP_HINT", true};
    case 6:
    case 7:
      return {kPageMetrics, 0, "IDS_PCAP_METRICS", true};
    case 8:
      return {kPageBase, 0, "IDS_PCAP_BASELINE", true};
    case 9:
    case 20:
      return {kPageBase, 0, "IDS_PCAP_VMETRICS", true};
    case 10:
      return {kPageComponent, 0, "IDS_PCAP_COMPONENT", false};
    case 11:
      return {kPageSelection, 0, "IDS_PCAP_SELECTION", true};
    case 12:
    case 13:
      return {kPageLink, kind - 11, "IDS_PCAP_LINK", true};
    case 15:
    case 16:
      return {kPageFontGuide, kind - 14, "IDS_PCAP_GUIDE", true};
    case 19:
      return {kPageAnchors, 0, "IDS_PCAP_ANCHOR", true};
    case 21:
      return {kPageEmpty, 0, "IDS_PCAP_EMPTY", true};
    case 23:
      return {kPageLine, 0, "IDS_PCAP_LINE", true};
    default:
      return {kPageNone, 0, nullptr, true};
  }
}

FGEDIT* FrontGlyphWindow() {
  AFXMDIWindow* active = AfxActiveDocumentWindow();
  // The window has to be known as live before it is sent a message. A front window of another kind
  // gives null, so callers treat it like no window at all.
  if (!active || !AfxIsLiveHost(active) || active->SendMessage(kMsgQueryWindowKind) != kGlyphWindowKind) return nullptr;
  return dynamic_cast<FGEDIT*>(active);
}

// A result that is not null proves the window and its canvas too, so callers test the glyph alone
// and then use both.
GLYPH* WindowGlyph(FGEDIT* window) {
  return window && window->canvas && window->canvas->HasGlyph() ? window->canvas->glyph : nullptr;
}

int32_t WindowLayer(FGEDIT* window) {
  GLYPH* g = WindowGlyph(window);
  if (!g) return 0;
  const int32_t layer = window->canvas->drawParams.layer;
  // A layer the glyph does not have falls back to 0: layer 3 of a glyph with 2 layers reads layer
  // 0.
  return layer >= 0 && layer < g->layers ? layer : 0;
}

// ---- The page base ----------------------------------------------------------------------

CParentProperty::CParentProperty(int32_t resourceNumber)
    : AFXDialog(resourceNumber, nullptr), resource(resourceNumber) {}

// Pages report through the main window and do not call the panel. Without a main window the
// message is dropped and 0 returned.
LRESULT CParentProperty::TellMain(uint32_t message, WPARAM wParam, LPARAM lParam) {
  AFXHost* main = AfxGetMainWnd();
  return main ? main->SendMessage(message, wParam, lParam) : 0;
}

// The 1 becomes focusCanvas in ApplyCurrent, so Return applies and goes back to the canvas.
// OnFieldDone sends 0 and leaves the focus alone.
void CParentProperty::OnReturn() { TellMain(kMsgApplyProperties, 1, 0); }

void CParentProperty::OnFieldDone(int32_t) { TellMain(kMsgApplyProperties, 0, 0); }

// Return and Enter apply the page; Escape hides the panel without applying. Returning 1 marks the
// key as used, so it is not passed on to the base class.
int CParentProperty::PreTranslateMessage(MSG_RECORD* record) {
  if (record && record->message == WM_KEYDOWN) {
    const uint32_t key = uint32_t(record->wParam);
    if (key == kKeyReturnCode || key == kKeyEnterCode) {
      OnReturn();
      return 1;
    }
    if (key == kKeyEscapeCode) {
      // The focus is sent to the canvas before the frame that holds it is hidden.
      TellMain(kMsgPanelCommand, kPropFocusCanvas, 0);
      // The page's parent is the panel, whose parent is the frame.
      if (AFXHost* panel = GetParent())
        if (AFXHost* frame = panel->GetParent()) frame->ShowWindow(0);
      return 1;
    }
  }
  return AFXDialog::PreTranslateMessage(record);
}

LRESULT CParentProperty::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if ((message & 0xFFFF0000u) == kMsgMouseLeft) {
    // The low 16 bits of the message are the control's ID. Controls other than spin boxes and edit
    // texts go on to the base class.
    const int32_t id = int32_t(message & 0xFFFFu);
    // Only a value field that has the focus was being edited.
    if (LPane* pane = FindChildPane(id); pane && (dynamic_cast<CMESpinBox*>(pane) || dynamic_cast<LEditText*>(pane))) {
      OnFieldDone(id);
      return 1;
    }
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

// Takes the leading decimal number: "12abc" gives 12. Text without one, also that of a missing
// control, gives the fallback, which is limited as well.
int32_t CParentProperty::FieldInt(int32_t id, int32_t lo, int32_t hi, int32_t fallback) {
  const std::string text = FieldText(id);
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return std::clamp(fallback, lo, hi);
  // Limited while still a long, so a number too big for 32 bits ends at the limit and does not
  // wrap: with limits of -100 and 100, "250" gives 100.
  return int32_t(std::clamp<long>(value, lo, hi));
}

void CParentProperty::SetFieldInt(int32_t id, int32_t value) { SetFieldText(id, std::to_string(value)); }

std::string CParentProperty::FieldText(int32_t id) { return PaneFieldText(FindChildPane(id)); }

std::string PaneFieldText(LPane* pane) {
  if (!pane) return {};
  // A spin box keeps its text in an inner field. Without that field the text is empty, and
  // FieldInt then uses its fallback.
  if (auto* spin = dynamic_cast<CMESpinBox*>(pane)) return spin->GetField() ? spin->GetField()->GetText() : "";
  return pane->GetText();
}

void CParentProperty::SetFieldText(int32_t id, const std::string& text) { SetPaneFieldText(FindChildPane(id), text); }

void SetPaneFieldText(LPane* pane, const std::string& text) {
  if (!pane) return;
  // Filling a control is no edit of it.
  StBroadcastingStopper quiet(pane);
  if (auto* spin = dynamic_cast<CMESpinBox*>(pane))
    spin->SetDescriptorText(text);
  else
    pane->SetText(text);
  pane->Refresh();
}

// A control the layout does not have reads as off.
int32_t CParentProperty::Check(int32_t id) {
  LPane* pane = FindChildPane(id);
  return pane ? pane->GetValue() : 0;
}

void CParentProperty::SetCheck(int32_t id, int32_t value) {
  LPane* pane = FindChildPane(id);
  if (!pane) return;
  // Setting a radio or box from code must not reach the page as a click, which could apply the
  // values or change the mode again.
  StBroadcastingStopper quiet(pane);
  pane->SetValue(value);
}

void CParentProperty::Enable(int32_t id, bool on) {
  if (LPane* pane = FindChildPane(id)) on ? pane->Enable() : pane->Disable();
}

void CParentProperty::ShowItem(int32_t id, bool on) {
  if (LPane* pane = FindChildPane(id)) on ? pane->Show() : pane->Hide();
}

void CParentProperty::SetItemText(int32_t id, const std::string& text) {
  if (LPane* pane = FindChildPane(id)) {
    pane->SetText(text);
    pane->Refresh();
  }
}

// ---- The panel --------------------------------------------------------------------------

CPropertyPanel::CPropertyPanel(AFXHost* frame) : AFXDialog(kPanelTemplate, frame) {
  // The page objects live as long as the panel, while their windows come and go in SwitchTo. A
  // page therefore keeps its members while another one is shown.
  pages = {new CNodeProp,      new CGuideProp, new CHintProp, new CGlyphProp,       new CPropSelection,
           new CPropMetrics,   new CPropBase,  new CPropLink, new CGlobalGuideProp, new CPropAnchors,
           new CPropComponent, new CPropNone,  new CLineProp};
}

CPropertyPanel::~CPropertyPanel() {
  for (CParentProperty*& page : pages) {
    // The window is destroyed while its page object still exists, and the object is deleted after
    // that.
    if (page && page->HasWindow()) page->DestroyWindow();
    delete page;
    page = nullptr;
  }
}

int CPropertyPanel::OnInitDialog() {
  AFXDialog::OnInitDialog();
  GetClientRect(&clientRect);
  // The page is chosen but has no window yet, which is why users of current test HasWindow first.
  current = Page(kPageGlyph);
  return 1;
}

// Closing only hides the frame; the panel and its pages stay for the next showing.
void CPropertyPanel::OnClose() {
  if (AFXHost* frame = GetParent()) frame->ShowWindow(0);
}

LRESULT CPropertyPanel::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgUpdateProperties:
      ShowElement(int32_t(wParam), intptr_t(lParam));
      return 0;
    case kMsgApplyProperties:
      ApplyCurrent(wParam != 0);
      return 0;
    case kMsgCloseFont:
      ForgetFont(int32_t(wParam));
      return 0;
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

// Makes the page's window if another page is shown or this one has no window. False means there is
// no page to fill, and ShowElement stops there.
bool CPropertyPanel::SwitchTo(int32_t number, const char* caption) {
  CParentProperty* page = Page(number);
  if (!page) return false;
  AFXHost* frame = GetParent();
  if (number != currentNumber || !page->HasWindow()) {
    // The old page's window goes first, so the panel holds one page window at a time.
    if (current && current->HasWindow()) current->DestroyWindow();
    if (!EmbedFromLayout(page, page->resource, this)) {
      currentNumber = 0;
      return false;
    }
    if (LPane* pane = page->GetPane()) {
      // Bound to no side, the page does not stretch with the panel; FitFrame sizes both.
      pane->SetFrameBinding(SBooleanRect{false, false, false, false});
      // A page made into a shown panel is live at once.
      pane->Enable();
      // A floating panel is live while the program is: its controls are
      // drawn and take clicks as in the front window.
      if (LWindow* window = frame ? frame->GetWindow() : nullptr) window->Activate();
      pane->Activate();
      if (auto* source = dynamic_cast<AFXMessageSource*>(pane)) HearPageBroadcasters(source, pane);
    }
    // Sent when the page is live and its broadcasters are heard. FitFrame comes afterwards,
    // because a page may hide controls while it sets itself up, and it measures current, which has
    // to be set by then.
    page->SendMessage(WM_INITDIALOG, 0, 0);
    current = page;
    currentNumber = number;
    FitFrame();
  }
  // Done even when the page stays, because one page can serve several captions: the base page is
  // used for both the baseline and the vertical metrics.
  if (frame && caption) frame->SetWindowTextUTF8(PanelText(caption).c_str());
  return true;
}

void CPropertyPanel::FitFrame() {
  if (!current || !current->HasWindow()) return;
  // The page's view fills its container; its size is what its controls
  // take, with the layout's margin.
  constexpr int32_t kMargin = 6;
  auto* view = dynamic_cast<LView*>(current->GetPane());
  if (!view) return;
  int32_t right = 0, bottom = 0;
  for (LPane* pane : view->GetSubPanes()) {
    // Controls a page hid (a collapsed part) take no room.
    if (pane->GetVisibleState() == triState_Off) continue;
    SDimension16 size;
    pane->GetFrameSize(size);
    const SPoint32& at = pane->GetFrameLocationInSuper();
    // The page reaches as far as its farthest control: one at 180 with a width of 60 gives 240, or
    // 246 with the margin.
    right = std::max<int32_t>(right, at.h + size.width);
    bottom = std::max<int32_t>(bottom, at.v + size.height);
  }
  const int16_t width = int16_t(right + kMargin), height = int16_t(bottom + kMargin);
  // Rect lists top, left, bottom and right, so the height comes before the width.
  current->MoveWindow(Rect{0, 0, height, width});
  MoveWindow(Rect{0, 0, height, width});
  if (AFXHost* frame = GetParent()) {
    // The frame's outer size holds its title bar and edges around the page.
    Rect outer{0, 0, height, width};
    frame->CalcWindowRect(&outer);
    // CalcWindowRect moves the edges outwards, so the outer size is the difference between
    // opposite sides, not right and bottom alone.
    frame->SetWindowPos(0, 0, outer.right - outer.left, outer.bottom - outer.top, 1);
  }
}

// Shows the page for an element kind and fills it: the page is switched first, then the window and
// glyph it is filled from are noted for ApplyCurrent, then Update runs.
void CPropertyPanel::ShowElement(int32_t kind, intptr_t value) {
  FGEDIT* window = FrontGlyphWindow();
  // The glyph kind from a canvas other than the front one is not ours.
  if (kind == 0 && window && value && value != reinterpret_cast<intptr_t>(window->canvas)) return;
  AFXHost* frame = GetParent();
  const PROPERTYCHOICE choice = PropertyChoiceOf(kind);
  if (choice.page == kPageNone) {
    if (frame) frame->ShowWindow(0);
    return;
  }
  GLYPH* g = WindowGlyph(window);
  int32_t mode = choice.mode;
  if (kind == 1 || kind == 17) {
    // A control point of record i + 1 shows as the outgoing one of node i.
    mode = g ? g->secondValue : 0;
    // Point 1 of record 5 is thus shown as node 4 with mode 1, which the node page takes as its
    // outgoing control point.
    if (mode == 1) --value;
  }
  if (!SwitchTo(choice.page, choice.caption)) return;
  filledWindow = AFXHostLink(window);
  filledGlyph = window && window->canvas ? window->canvas->glyphIndex : -1;
  current->SetHandleKind(g ? g->secondKind : 0);
  // The window may be null here when no glyph window is in front, so a page's Update has to accept
  // that.
  current->Update(window, value, mode);
  // Comes last, when the fields are filled.
  if (choice.focus && current->HasWindow()) current->SetFocus();
}

// Index -1 stands for every open font. The fonts are looked up by index, so this has to run while
// the closing font is still in the list.
void CPropertyPanel::ForgetFont(int32_t index) {
  OPENFONTLIST& list = TheFontList();
  for (int32_t i = 0; i < list.Count(); ++i)
    if (index == -1 || i == index)
      for (CParentProperty* page : pages)
        if (page) page->ForgetFont(list.GetFont(i));
  // Values typed for the element of a glyph of that font go with it.
  auto* window = dynamic_cast<FGEDIT*>(filledWindow.Host());
  // An emptied link matches no front window, so ApplyCurrent drops whatever an element page still
  // holds.
  if (!window || index == -1 || window->GetFont() == list.GetFont(index)) filledWindow = AFXHostLink(nullptr);
}

// Picks the page by the glyph's current element, not by the page last shown. If that page has no
// window, nothing is applied. Without a glyph the kind is 0, the glyph page.
void CPropertyPanel::ApplyCurrent(bool focusCanvas) {
  FGEDIT* window = FrontGlyphWindow();
  if (!window) return;
  GLYPH* g = WindowGlyph(window);
  const int32_t kind = g ? g->secondKind : 0;
  const PROPERTYCHOICE choice = PropertyChoiceOf(kind);
  // An element page's values were typed for the element of one glyph in
  // one window: shown with another glyph, or after that window went, they
  // are dropped. The glyph page keeps its own font and glyph.
  if (choice.page != kPageGlyph &&
      (filledWindow.Host() != window || !window->canvas || window->canvas->glyphIndex != filledGlyph))
    return;
  int32_t mode = 0;
  // These repeat the modes of PropertyChoiceOf: 1 for the first kind of a pair and 2 for the
  // second. The two lists have to change together, or a page would be filled for one element and
  // applied to the other.
  if (kind == 2 || kind == 4 || kind == 12 || kind == 15) mode = 1;
  if (kind == 3 || kind == 5 || kind == 13 || kind == 16) mode = 2;
  if (CParentProperty* page = Page(choice.page); page && page->HasWindow()) page->Apply(window, mode);
  if (focusCanvas && window->canvas) window->canvas->SetFocus();
}

// ---- The frame --------------------------------------------------------------------------

CPropertyFrame::CPropertyFrame() : CMiniFrameBase(nullptr) {}
CPropertyFrame::CPropertyFrame(AFXHost* parent) : CMiniFrameBase(parent) {}

CPropertyFrame::~CPropertyFrame() {
  // The panel's window is taken down while the frame still exists, before the panel object is
  // deleted.
  if (panel && panel->GetPane()) panel->DestroyWindow();
  delete panel;
  panel = nullptr;
}

int CPropertyFrame::OnCreate(LPARAM lParam) {
  if (CMiniFrameBase::OnCreate(lParam) < 0) return -1;
  panel = new CPropertyPanel(this);
  if (!EmbedPanelPage(panel, kPanelLayout, this)) {
    panel = nullptr;
    return -1;
  }
  Rect r;
  panel->GetClientRect(&r);
  // The frame first takes the size of the panel's layout. FitFrame sets the final size when a page
  // is shown.
  SetWindowPos(0, 0, r.right - r.left, r.bottom - r.top, 1);
  panel->MoveWindow(Rect{0, 0, int16_t(r.bottom - r.top), int16_t(r.right - r.left)});
  return 0;
}

void CPropertyFrame::OnClose() {
  // Where the user left it is where it reopens.
  if (CProfileStore* store = AfxGetProfileStore()) {
    Rect outer;
    GetWindowRect(&outer);
    // MakePropertyFrame reads the same two keys, so the names have to stay equal in both places.
    store->WriteInt("General", "PropertiesPosX", outer.left);
    store->WriteInt("General", "PropertiesPosY", outer.top);
  }
  ShowWindow(0);
}

LRESULT CPropertyFrame::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgUpdateProperties:
    case kMsgApplyProperties:
    case kMsgCloseFont:
      // Without a panel, as before OnCreate has made one, the message is answered with 0.
      return panel ? panel->SendMessage(message, wParam, lParam) : 0;
    case kMsgPanelCommand:
      // The main frame's refit after a page changed its height.
      if (int32_t(wParam) == kPropHeightChanged && panel) panel->FitFrame();
      return 0;
    case WM_SETFOCUS:
      // The shown page takes the keyboard.
      if (panel && panel->current && panel->current->HasWindow()) panel->current->SetFocus();
      return 1;
    default:
      return CMiniFrameBase::WindowProc(message, wParam, lParam);
  }
}

namespace {

// Makes the frame hidden at its saved place, or at 40, 80 when none is stored. It returns null
// when the window or its panel cannot be made.
AFXHost* MakePropertyFrame(FMAIN* main, const char*, uint32_t) {
  if (!main) return nullptr;
  auto* frame = new CPropertyFrame;
  int32_t x = 40, y = 80;
  if (CProfileStore* store = AfxGetProfileStore()) {
    x = store->GetInt("General", "PropertiesPosX", x);
    y = store->GetInt("General", "PropertiesPosY", y);
  }
  // Done before the coordinates are narrowed to 16 bits for the Rect below.
  ClampPanelPosition(&x, &y);
  const std::string title = PanelText("IDS_PCAP_GLYPH");
  // For x 40 and y 80 this is top 80, left 40, bottom 180 and right 240. The size is provisional,
  // since OnCreate replaces it.
  const Rect place{int16_t(y), int16_t(x), int16_t(y + 100), int16_t(x + 200)};
  if (!frame->CreateWindow(title.c_str(), 0x80C80100u, place, main, kFrameID) || !frame->panel) {
    // A frame that got as far as being a live host is ended through its window; one that did not
    // is deleted directly. Exactly one of the two is done.
    if (AfxIsLiveHost(frame))
      frame->DestroyWindow();
    else
      delete frame;
    return nullptr;
  }
  frame->ShowWindow(0);
  return frame;
}

}  // namespace

// Registers only the maker function; no window is made by this call.
void RegisterPropertyPanel() { RegisterFrameObject(FrameObjectKind::kPropertyFrame, MakePropertyFrame); }
