// The metrics window.
#include "windows/metrics/fpreview.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "app/fmain.h"
#include "app/print_params.h"
#include "controls/dragdrop/dragged_names.h"
#include "controls/dragdrop/host_drag.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/clipboard.h"
#include "framework/commands/command_ids.h"
#include "framework/commands/command_rows.h"
#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/settings/shared_files.h"
#include "framework/window_handlers.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "model/encoding/data_files.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/font/glyph_line_text.h"
#include "model/font/glyph_transfer.h"
#include "model/font/glyph_undo.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/text_encoding.h"
#include "toolbars/toolbar_manager.h"
#include "windows/document_window.h"
#include "windows/metrics/glyph_line_view.h"
#include "windows/metrics/metrics_dialogs.h"
#include "windows/metrics/metrics_edit.h"
#include "windows/metrics/metrics_runs.h"
#include "windows/metrics/mode_bar.h"
#include "windows/metrics/value_panel.h"

namespace {

// The glyph line's marks that the Preferences choose: the key glyphs'
// highlight and the kerning icons (bars under kerned pairs).
void TakeLineOptions(WPREVIEW* view) {
  // The flags are only set here. A caller with a line already on screen must rebuild and repaint
  // it afterwards, as the kMsgRefreshAll case does; CreateChildren calls this before the first
  // layout.
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  view->showClassFlags = o.PreviewHighlightKeyGlyphs ? 1 : 0;
  view->showKernMarks = o.PreviewKerningIcons ? 1 : 0;
}

}  // namespace

namespace {

std::string Text(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// The metrics window's own clipboard flavour: the line text as UTF-8.
ClipFormat LineTextFormat() { return ClipFormat(uint32_t(FourCC("VxTx"))); }
// Packed glyphs, as the font and glyph windows copy them.
ClipFormat GlyphBlockFormat() { return ClipFormat(uint32_t(FourCC("VxC4"))); }

// The line is held as UTF-32, one element for each code point, while the clipboard flavour and the
// text boxes take UTF-8; this is the way out, and LineTextFromUtf8 the way back.
std::string Utf8Of(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) vx::AppendUtf8(out, c);
  return out;
}

}  // namespace

// CreateChildren makes the child hosts later. It can succeed with panel or modeBar left null, when
// their layouts can't be created, so code that uses those two has to test them.
FPREVIEW::FPREVIEW(AFXHost* parent) : AFXMDIWindow(parent) {}

// The children are the window's own hosts.
FPREVIEW::~FPREVIEW() {
  // The splitter was given the view and a list as its panes, so it is deleted before them.
  // Deleting a null pointer does nothing, so children that weren't made need no test.
  delete barToggle;
  delete modeBar;
  delete splitter;
  delete rowCounter;
  delete filterButton;
  delete glyphList;
  delete pairList;
  delete panel;
  delete view;
}

// The font is looked up by index on each call and no pointer is kept in the window. Once
// OnFontClosed has set the index to -1 this gives null, so callers test the result before they use
// it.
FONT* FPREVIEW::GetFont() const { return fontIndex >= 0 ? TheFontList().GetFont(fontIndex) : nullptr; }

// Says whether a change notice concerns this window's font. The messages carry the font in
// different forms, so each kind is read in its own way. With fontIndex 2, kMsgFontChanged counts
// for wParam 2 or -1, but not for 1.
bool FPREVIEW::NoticeIsAboutOwnFont(uint32_t message, WPARAM wParam, LPARAM lParam) const {
  switch (message) {
    case kMsgFontChanged:
    case kMsgFontMastersChanged:
      // A font index; -1 is the current font or any.
      return int32_t(wParam) == -1 || int32_t(wParam) == fontIndex;
    case kMsgGlyphEdited: {
      // The canvas of the glyph window that edited the glyph, or none: the
      // font of the document window it lies in.
      const auto* source = static_cast<const AFXHost*>(reinterpret_cast<const void*>(lParam));
      // The host arrives as a bare number in the message and may be gone by now, so it is checked
      // before it is used. A notice without a live source counts as one for this font: a needless
      // rebuild costs less than a stale line.
      if (!AfxIsLiveHost(source)) return true;
      // Climbs from the canvas to the first host that answers the window-kind query, which is the
      // document window. With wParam 1 kMsgQueryFontIndex answers the FONT pointer, and with 0, as
      // DropGlyphs asks, the index.
      for (AFXHost* h = const_cast<AFXHost*>(source); h; h = h->GetParent())
        if (h->SendMessage(kMsgQueryWindowKind, 0, 0) != 0)
          return reinterpret_cast<FONT*>(h->SendMessage(kMsgQueryFontIndex, 1, 0)) == GetFont();
      return true;
    }
    default:
      // The font, or its index in the open-font list.
      return reinterpret_cast<FONT*>(lParam) == GetFont() || lParam == LPARAM(fontIndex);
  }
}

// The height is 0 while the mode bar stands in for the panel, and RecalcLayout then leaves the
// panel where it is. If the mode bar could not be created the panel keeps its height even with
// showModeBar set.
int32_t FPREVIEW::PanelHeight() const { return panel && !(showModeBar && modeBar) ? panel->Height() : 0; }

// Brings the panel into step after the view's table was switched. Call it after showTable has
// changed, since it compares the two. The window is laid out again only when the panel's form
// really changes.
void FPREVIEW::ShowTableForm() {
  // The panel's row of values shows exactly while the view's table does not.
  if (panel && view && panel->expanded != (view->showTable ? 0 : 1)) {
    panel->LayoutRows(!view->showTable);
    RecalcLayout();
  }
}

namespace {
// The mode bar's height along the bottom, and the toggle button.
constexpr int32_t kModeBarHeight = 26;
// WindowProc matches this ID in the button's notices and answers them with ToggleModeBar.
constexpr int32_t kBarToggleID = 33651;
}  // namespace

namespace {

// The line text box of the mode bar, the sample texts box of the panel,
// and the least a narrow window leaves them.
constexpr int32_t kModeBarTextBox = 1863, kPanelTextBox = 1223, kNarrowestTextBox = 60;
// Room for the glyph line below the panel in a new window, and the strip
// of its docked bars.
constexpr int32_t kLineRoom = 300, kBarStrip = 30;

// A pane's frame in its port.
Rect PortFrame(const LPane* pane) {
  // A null pane gives an empty rectangle, so PaneWidth comes to 0 for a missing control and FitRow
  // then leaves that row alone.
  Rect r{0, 0, 0, 0};
  if (pane) pane->CalcPortFrameRect(r);
  return r;
}

// How far right the controls of a dialog reach, from its own left edge.
int32_t ControlsWidth(AFXDialog* dialog) {
  // Walks the tree of panes with a stack of its own and takes the largest right edge. All frames
  // are in port coordinates, so controls nested in inner views compare directly: with the dialog's
  // left edge at 10 and the rightmost control ending at 650 the answer is 640.
  const auto* view = dialog ? dynamic_cast<const LView*>(dialog->GetPane()) : nullptr;
  if (!view) return 0;
  const int32_t left = PortFrame(view).left;
  int32_t right = left;
  std::vector<const LView*> open{view};
  while (!open.empty()) {
    const LView* v = open.back();
    open.pop_back();
    for (const LPane* p : v->GetSubPanes()) {
      right = std::max<int32_t>(right, PortFrame(p).right);
      if (const auto* inner = dynamic_cast<const LView*>(p)) open.push_back(inner);
    }
  }
  return right - left;
}

int32_t PaneWidth(AFXDialog* dialog, int32_t id) {
  const Rect r = PortFrame(dialog ? dialog->FindChildPane(id) : nullptr);
  return r.right - r.left;
}

}  // namespace

// Lets one box of a row take up the difference between the row's natural width and the width there
// is. With a natural row of 640 and a box of 200, a width of 560 gives a box of 120, a width of
// 400 gives the least, 60, and a width of 800 leaves it at 200, because the box doesn't grow past
// its natural size.
void FPREVIEW::FitRow(AFXDialog* row, int32_t stretchId, int32_t naturalWidth, int32_t width) {
  const int32_t natural = row == modeBar ? modeBarWidth_ : panelWidth_;
  LPane* box = row ? row->FindChildPane(stretchId) : nullptr;
  if (!box || naturalWidth <= 0 || natural <= 0) return;
  const auto* view = dynamic_cast<const LView*>(row->GetPane());
  if (!box || !view) return;
  // The lower bound is the smaller of 60 and the natural width, because std::clamp requires that
  // the low bound is not above the high one. A box that is naturally 40 wide thus stays at 40.
  const int32_t wanted =
      std::clamp(naturalWidth - (natural - width), std::min(kNarrowestTextBox, naturalWidth), naturalWidth);
  // The change is reckoned from the box's present frame, not from its natural one, so repeated
  // layouts at the same width come to 0 and move nothing.
  const Rect at = PortFrame(box);
  const int32_t by = wanted - (at.right - at.left);
  if (by == 0) return;
  // The controls after the box in its row move with its right edge.
  std::vector<LPane*> after;
  // The controls to move are collected while the box still has its old frame. They start at or
  // past its right edge, with one pixel of overlap allowed, and share some of its height, which
  // keeps other rows in place. Inner views are searched but not moved themselves, or their
  // controls would move twice.
  std::vector<const LView*> open{view};
  while (!open.empty()) {
    const LView* v = open.back();
    open.pop_back();
    for (LPane* p : v->GetSubPanes()) {
      const Rect r = PortFrame(p);
      if (p != box && r.left >= at.right - 1 && r.top < at.bottom && r.bottom > at.top &&
          !dynamic_cast<const LView*>(p))
        after.push_back(p);
      if (const auto* inner = dynamic_cast<const LView*>(p)) open.push_back(inner);
    }
  }
  box->ResizeFrameBy(int16_t(by), 0, true);
  for (LPane* p : after) p->MoveBy(by, 0, true);
}

// Sizes and places a new window so that the wider of its two rows fits without narrowing. It needs
// the widths that CreateChildren measured, so it runs after the window is complete. The window is
// made larger where needed, but is held within the free desktop.
void FPREVIEW::FitToControls() {
  Rect frame, client;
  GetWindowRect(&frame);
  GetClientRect(&client);
  // What the frame adds around the client area. The wanted sizes are those of the contents, while
  // MoveWindow takes the outer frame, so this is added to them.
  const int32_t chromeWidth = (frame.right - frame.left) - (client.right - client.left);
  const int32_t chromeHeight = (frame.bottom - frame.top) - (client.bottom - client.top);
  const int32_t width = std::max(modeBarWidth_, panelWidth_) + 8 + chromeWidth;
  // The bars come along the top once the window is shown.
  const int32_t bars = showToolBar || showCommandBar ? kBarStrip : 0;
  const int32_t height = (panel ? panel->Height() : 0) + bars + kLineRoom + chromeHeight;
  Rect free;
  AfxGetFreeDesktopRect(nullptr, &free, &frame);
  Rect place = frame;
  place.right = int16_t(std::min<int32_t>(std::max<int32_t>(frame.right, frame.left + width), free.right));
  place.bottom = int16_t(std::min<int32_t>(std::max<int32_t>(frame.bottom, frame.top + height), free.bottom));
  // Grown past the desktop's right or bottom edge: moved back onto it.
  const int32_t moveX = std::min<int32_t>(0, free.right - (frame.left + width));
  const int32_t moveY = std::min<int32_t>(0, free.bottom - (frame.top + height));
  // The left and top edges are held on the desktop first, and the right and bottom edges are cut
  // afterwards. A window larger than the desktop therefore loses room at its right and bottom, and
  // its title stays within reach.
  place.left = int16_t(std::max<int32_t>(free.left, frame.left + moveX));
  place.top = int16_t(std::max<int32_t>(free.top, frame.top + moveY));
  place.right = int16_t(std::min<int32_t>(free.right, place.left + std::max<int32_t>(frame.right - frame.left, width)));
  place.bottom =
      int16_t(std::min<int32_t>(free.bottom, place.top + std::max<int32_t>(frame.bottom - frame.top, height)));
  if (place.left != frame.left || place.top != frame.top || place.right != frame.right || place.bottom != frame.bottom)
    MoveWindow(place);
  RecalcLayout();
}

// Without a profile store the two flags keep what they had. A setting that isn't there yet reads
// as 1, so both bars show at first.
void FPREVIEW::ReadBarSettings() {
  if (CProfileStore* store = AfxGetProfileStore()) {
    showToolBar = store->GetInt("General", "MetricsMode_BarVisible", 1) ? 1 : 0;
    showCommandBar = store->GetInt("General", "MetricsTool_BarVisible", 1) ? 1 : 0;
  }
}

// The toolbar manager knows the owner by its bare address. The handler is converted to LWindow
// before the type is dropped, because the address of a base part may differ from that of the whole
// object; a bar is found again only when the same conversion is used.
void* FPREVIEW::BarOwner() const {
  AFXWindowHandler* handler = GetHandler();
  return handler ? static_cast<void*>(static_cast<LWindow*>(handler)) : nullptr;
}

// Writes the two flags as the user left them. Closing the bars here does not touch showToolBar or
// showCommandBar, so a bar that was open at the end is stored as shown. The flags are stored even
// without a toolbar manager.
void FPREVIEW::SaveBarSettings(bool close) {
  if (CToolbarManager* manager = AfxGetToolbarManager(); manager && close && BarOwner())
    for (uint32_t number : {uint32_t(IDR_METRICS), uint32_t(IDR_PREVIEW_BAR)})
      if (CToolbarObject* bar = manager->FindToolbarObject(number, 0, BarOwner())) manager->CloseToolbar(bar, true);
  if (CProfileStore* store = AfxGetProfileStore()) {
    store->WriteInt("General", "MetricsMode_BarVisible", showToolBar);
    store->WriteInt("General", "MetricsTool_BarVisible", showCommandBar);
  }
}

// Opens or closes one of the window's bars and lays the window out again, because the room for the
// docked bars changes. It doesn't set showToolBar or showCommandBar; the caller changes the flag
// first. A bar that is already there is kept and gets its title and menus again.
void FPREVIEW::ShowBar(uint32_t number, bool show) {
  CToolbarManager* manager = AfxGetToolbarManager();
  if (!manager || !BarOwner()) return;
  CToolbarObject* bar = manager->FindToolbarObject(number, 0, BarOwner());
  if (!show) {
    if (bar) manager->CloseToolbar(bar, true);
    RecalcLayout();
    return;
  }
  // Docked along the window's top edge: the bar moves and resizes with the
  // window, and the panel and the glyph line lie below it.
  if (!bar) bar = manager->ShowToolbar(BarOwner(), number, kDockTop, true, 0);
  if (bar) bar->title = Text(number == IDR_PREVIEW_BAR ? "IDSD_METRICS_WINDOW" : "IDSD_METRICS_TOOLS");
  if (number == IDR_PREVIEW_BAR) ShowBarMenus();
  RecalcLayout();
}

// The target can be the view's commander or an object that is also its pane. The cast goes across
// from LCommander to LPane, which dynamic_cast can do for an object that inherits both.
bool FPREVIEW::ViewHasFocus() const {
  LCommander* target = LCommander::GetTarget();
  return view && target && (target == view->GetCommander() || dynamic_cast<LPane*>(target) == view->GetPane());
}

// Tab goes to the view first when the focus is elsewhere. From the view it goes to the shown list,
// or without one to the text box through command 2038, and the next Tab returns to the view.
void FPREVIEW::OnTabKey() {
  if (!view) return;
  if (!ViewHasFocus()) {
    view->SetFocus();
    return;
  }
  if (CSubEditListControl* list = ShownList(); list && list->GetList())
    LCommander::SwitchTarget(list->GetList());
  else
    SendMessage(kMsgPanelCommand, 2038, 0);
}

// Answers true for a code that is dealt with here. WindowProc then stops, and looks at its own
// codes 2019, 2035, 2036 and 2037 only after a false answer, so a code added here must not be one
// of those.
bool FPREVIEW::OnPrivateCommand(int32_t code, LPARAM value) {
  switch (code) {
    case 2006:
      if (view && view->GetPane()) view->SetFocus();
      return true;
    case 2010:
      if (CSubEditListControl* list = ShownList(); list && selRow >= 0 && list->GetList())
        LCommander::SwitchTarget(list->GetList());
      return true;
    case 2031: {
      // The previous (bit 1) or next row of the shown list; with 0x8000
      // the row is taken as a click takes it.
      CSubEditListControl* list = ShownList();
      if (!list || list->GetItemCount() == 0) return true;
      // Held within the list, so stepping past an end stays there. In a list of 10 rows, next from
      // row 9 gives 10 and is cut to 9; without a selected row, -1, both directions lead to row 0.
      const int32_t row = std::clamp(selRow + ((value & 1) ? -1 : 1), 0, list->GetItemCount() - 1);
      SelectRow(row, false, false);
      if (value & 0x8000) OnRowSelected();
      return true;
    }
    case 2038:
      // The sample box, or the mode bar's text box while the bar shows.
      if (showModeBar && modeBar && modeBar->textBox.GetPane())
        modeBar->textBox.SetFocus();
      else if (panel && panel->m_sampleBox.GetPane())
        panel->m_sampleBox.SetFocus();
      return true;
    case 2041:
      UpdateModeBarButtons();
      return true;
    case 2044:
      if (value) {
        // lParam is the address of two numbers, the left and the right side of the pair. They are
        // read during the call, so the sender has to use SendMessage and keep them alive until it
        // returns.
        const auto* pair = reinterpret_cast<const int32_t*>(value);
        SelectPairRow(pair[0], pair[1]);
      }
      return true;
    default:
      return false;
  }
}

// Only shows, hides and changes the icon. Sizes and places come from RecalcLayout, which the
// callers run afterwards, because the height left for the line differs between the two forms.
void FPREVIEW::ShowPanelOrModeBar() {
  const bool bar = showModeBar && modeBar;
  if (panel) panel->ShowWindow(bar ? 0 : 1);
  if (modeBar) modeBar->ShowWindow(bar ? 1 : 0);
  if (barToggle) {
    barToggle->SetIcon(bar ? 3411 : 3410);
    barToggle->Invalidate();
  }
}

// The metrics font comes first and the preview font stands in when its name is empty. A box that
// doesn't take the face gets its own text traits set once more, so it goes back to the look of its
// layout.
void FPREVIEW::ShowSampleFont() {
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const std::string_view face =
      vx::Utf8Prefix(o.MetricsSampleFontName[0] ? o.MetricsSampleFontName : o.PreviewSampleFontName, 255);
  for (CComboBox* box : {panel ? &panel->m_sampleBox : nullptr, modeBar ? &modeBar->textBox : nullptr}) {
    if (!box || box->SetEditFace(face)) continue;
    if (LComboBox* combo = box->GetComboPane()) combo->SetTextTraitsID(combo->GetTextTraitsID());
  }
}

// The flag is flipped first because the three calls below read it. The choice goes into the
// preferences later, when StoreModePreferences runs at a change of mode or as the window closes.
void FPREVIEW::ToggleModeBar() {
  showModeBar = !showModeBar;
  ShowPanelOrModeBar();
  UpdateModeBarButtons();
  RecalcLayout();
}

void FPREVIEW::UpdateModeBarButtons() {
  if (!modeBar) return;
  modeBar->ShowMode();
  if (view) modeBar->CheckSize(view->previewSize);
}

// Builds the children in an order that matters. Without a view the window fails, while the panel
// and the mode bar may be missing. The panel comes before the mode bar, which copies its sample
// texts, and the rows are measured before the first layout can narrow them.
bool FPREVIEW::CreateChildren() {
  view = new WPREVIEW(this);
  Rect client;
  GetClientRect(&client);
  // A Rect is given as top, left, bottom, right, here and in the layout code below.
  const Rect viewRect{int16_t(PanelHeight()), 0, client.bottom, client.right};
  if (!view->Create(0x50000000u, viewRect, this, kViewID)) return false;
  TakeLineOptions(view);
  // The bindings are switched off for the children because RecalcLayout places them itself. Bound
  // to the window's edges, they would also be moved by the framework when the window is resized.
  if (LPane* pane = view->GetPane()) pane->SetFrameBinding(SBooleanRect{false, false, false, false});
  view->CreateScrollBars();
  panel = new DPREVIEW(this);
  if (!panel->CreateFromResource(kValuePanelLayout, this, true, -1)) {
    delete panel;
    panel = nullptr;
  } else {
    if (LPane* pane = panel->GetPane()) pane->SetFrameBinding(SBooleanRect{false, false, false, false});
    // The message is sent by hand after the layout is loaded, so that the dialog sets itself up
    // before its sample box is read and its controls are measured below.
    panel->SendMessage(WM_INITDIALOG, 0, 0);
  }
  modeBar = new CMetricsBottomDlg(this);
  if (!modeBar->CreateFromResource(kModeBarLayout, this, true, -1)) {
    delete modeBar;
    modeBar = nullptr;
  } else {
    if (LPane* pane = modeBar->GetPane()) pane->SetFrameBinding(SBooleanRect{false, false, false, false});
    modeBar->SendMessage(WM_INITDIALOG, 0, 0);
    // The same sample texts as the panel's box.
    std::vector<std::string> samples;
    if (panel && panel->m_sampleBox.GetPane())
      for (int32_t i = 0; i < panel->m_sampleBox.GetCount(); ++i) {
        CRefString text;
        panel->m_sampleBox.GetLBText(i, text);
        samples.emplace_back(text.c_str() ? text.c_str() : "");
      }
    modeBar->FillTexts(samples);
  }
  ShowSampleFont();
  // The rows at their own widths, before any window narrows them.
  modeBarWidth_ = ControlsWidth(modeBar);
  modeBarTextWidth_ = PaneWidth(modeBar, kModeBarTextBox);
  panelWidth_ = ControlsWidth(panel);
  panelTextWidth_ = PaneWidth(panel, kPanelTextBox);
  barToggle = new CButton;
  if (barToggle->Create("", 0x50000008u, Rect{0, 0, 16, 16}, this, kBarToggleID)) {
    if (LPane* pane = barToggle->GetPane()) pane->SetFrameBinding(SBooleanRect{false, false, false, false});
  }
  view->RecalcBands();
  CreateLists();
  ReadBarSettings();
  // A new window edits metrics, or kerning when Command is held, with
  // that mode's switches.
  const int32_t first = IsCommandKeyDown() ? 2 : 1;
  // The mode is set and its switches loaded before SetMode, which begins by storing the present
  // switches under view->mode. That store now writes back what was just loaded; without these two
  // lines the window's starting values would overwrite the preferences of a mode. As the mode is
  // then already the wanted one, SetMode has to be forced.
  view->mode = first;
  LoadModePreferences(first);
  SetMode(first, true);
  RecalcLayout();
  // Typing goes to the line.
  view->SetFocus();
  return true;
}

// The room the bars take is the gap between the top of the window's content and the top of what
// the toolbar manager leaves free. With the content at 100 and the free area at 130 it is 30, and
// without docked bars 0.
int32_t FPREVIEW::BarsHeight() const {
  CToolbarManager* manager = AfxGetToolbarManager();
  AFXWindowHandler* handler = GetHandler();
  if (!manager || !handler || !BarOwner()) return 0;
  Rect free, content;
  manager->GetFreeDesktopRect(static_cast<LWindow*>(handler), &free, nullptr);
  GetWindowBounds(handler->GetMacWindow(), kWindowContentRgn, &content);
  return std::max(0, free.top - content.top);
}

// Places the children from the top down: docked bars, panel, then the line with its list at the
// right, and the mode bar at the bottom. In a client area 600 high with bars of 30 and a panel of
// 50 the line starts at 80. With the mode bar instead of the panel it starts at 30 and ends at
// 574.
void FPREVIEW::RecalcLayout() {
  Rect client;
  GetClientRect(&client);
  // The bars docked along the window's top edge lie over the top of it.
  const int16_t bars = int16_t(std::min<int32_t>(BarsHeight(), client.bottom));
  const int16_t top = int16_t(std::min<int32_t>(bars + PanelHeight(), client.bottom));
  if (panel && PanelHeight() > 0) panel->MoveWindow(Rect{bars, 0, top, client.right});
  if (panel) FitRow(panel, kPanelTextBox, panelTextWidth_, client.right);
  // The mode bar along the bottom instead of the panel.
  if (modeBar && showModeBar) {
    const int16_t barTop = int16_t(std::max<int32_t>(top, client.bottom - kModeBarHeight));
    modeBar->MoveWindow(Rect{barTop, 0, client.bottom, client.right});
    FitRow(modeBar, kModeBarTextBox, modeBarTextWidth_, client.right);
    // The bottom is raised to the top of the mode bar, so the list and the view placed below end
    // there. This has to come before PlaceList and the view's move.
    client.bottom = barTop;
  }
  // The shown value list at the right, below the panel.
  const int16_t viewRight = int16_t(std::max<int32_t>(client.right - ListSpace(), 40));
  PlaceList(client, top);
  if (view) {
    view->MoveWindow(Rect{top, 0, client.bottom, ShownList() ? viewRight : client.right});
    view->RecalcBands();
    // The size is set again because the view has a new frame. A previewSize of 0 or more means a
    // size in pixels; a negative one means that the zoom factor counts.
    if (view->previewSize >= 0)
      view->SetPreviewSize(view->previewSize, true);
    else
      view->SetZoom(view->zoom, false);
    view->Layout();
    view->UpdateScrollBars(true, false);
    // The splitter between the view and the list.
    if (splitter && ShownList()) {
      // Raised just around these two calls. Being a count and not a flag, it stays above zero if a
      // nested layout finishes first.
      ++layingOut;
      splitter->SetPanes(view, ShownList(), nullptr, nullptr);
      // The list keeps the place the window gives it.
      PlaceList(client, top);
      --layingOut;
    }
    // The toggle button at the view's right end, clear of its scroll bar.
    if (barToggle) {
      const int32_t w = GetSystemMetrics(21), hgt = GetSystemMetrics(20);
      // With the client area ending at 900, no list, w at 16 and the vertical scroll bar shown,
      // this is 900 - 16 - 16 - 2 = 866, and the button spans 866 to 882. With a list the
      // reckoning starts from the view's right edge.
      const int32_t right = (ShownList() ? viewRight : client.right) - w - (view->vScrollShown ? w : 0) - 2;
      const int32_t y = top + view->glyphTop + 3;
      barToggle->MoveWindow(Rect{int16_t(y), int16_t(right), int16_t(y + hgt), int16_t(right + w)});
    }
  }
}

// Binds the window to a font of the open-font list. An index without a font becomes -1, and the
// children are then given null. The list shown for the former font is forgotten before
// ShowListForMode chooses again.
void FPREVIEW::SetFontIndex(int32_t index) {
  FONT* font = TheFontList().GetFont(index);
  fontIndex = font ? index : -1;
  if (view) view->SetFont(font);
  if (panel) panel->FillLayers(font);
  if (modeBar) modeBar->FillFontMenu();
  UpdateTitle();
  listShown = nullptr;
  ShowListForMode();
  Refresh(3);
}

int32_t FPREVIEW::Mode() const { return view ? view->mode : 1; }

// Takes the switches of a mode from the preferences, one array element for each mode from 0 to 3.
// It changes fields only; the caller has to apply them to the bands, the list, the panel and the
// mode bar.
void FPREVIEW::LoadModePreferences(int32_t mode) {
  if (!view || mode < 0 || mode > 3) return;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  view->showKernBand = o.MetricsShowBar[mode] ? 1 : 0;
  view->showTable = o.MetricsBarExpanded[mode] ? 1 : 0;
  showList = o.MetricsShowTable[mode] ? 1 : 0;
  showModeBar = o.MetricsBottomBar[mode] ? 1 : 0;
}

// The counterpart of LoadModePreferences. SetMode also accepts mode 4, for which neither of the
// two does anything, so the switches of the mode before stay in force there and are not stored
// under it.
void FPREVIEW::StoreModePreferences(int32_t mode) {
  OPTIONS* o = AfxGetOptions();
  if (!view || !o || mode < 0 || mode > 3) return;
  o->MetricsShowBar[mode] = view->showKernBand;
  o->MetricsBarExpanded[mode] = view->showTable;
  o->MetricsShowTable[mode] = showList;
  o->MetricsBottomBar[mode] = showModeBar;
}

// Switches the mode together with the switches that belong to it. Nothing happens when the mode is
// already set, unless forced. The window is laid out anew only if the list, the mode bar or the
// panel's form changed, which spares the line a needless jump.
void FPREVIEW::SetMode(int32_t mode, bool force) {
  if (!view || mode < 0 || mode > 4 || (!force && mode == view->mode)) return;
  // This must come first, while view->mode is still the old mode and the fields hold its switches;
  // the next line overwrites them.
  StoreModePreferences(view->mode);
  LoadModePreferences(mode);
  view->RecalcBands();
  view->SetMode(mode);
  if (view->previewSize >= 0) view->SetPreviewSize(view->previewSize, true);
  view->Layout();
  // The list, the mode bar and the panel's form of the mode; the window is
  // laid out again only when one of them changed, the line keeping its
  // scroll position.
  const CSubEditListControl* listBefore = listShown;
  const int32_t barBefore = modeBar && modeBar->IsWindowVisible() ? 1 : 0;
  const int32_t formBefore = panel ? panel->expanded : 0;
  ShowListForMode();
  ShowPanelOrModeBar();
  UpdateModeBarButtons();
  if (panel) panel->LayoutRows(!view->showTable);
  const bool relayout = listShown != listBefore || (modeBar && modeBar->IsWindowVisible()) != (barBefore != 0) ||
                        (panel && panel->expanded != formBefore) || force;
  if (relayout) {
    // RecalcLayout sets the size or zoom again, which can shift the origin. The old one is put
    // back, and the scroll bars and the layout are then brought into line with it.
    const int32_t originY = view->viewMap.originY;
    RecalcLayout();
    view->viewMap.originY = originY;
    view->UpdateScrollBars(true, false);
    view->Layout();
    view->Invalidate();
  }
  Refresh(3);
  SendToMainWindow(kMsgSelectionChanged, 1, 0);
}

void FPREVIEW::SetLayer(int32_t layer) {
  if (view) view->SetLayer(layer);
  // The list's values follow the layer.
  ShowListForMode();
  Refresh(3);
}

// The common way in for a new line text. It keeps the old text for Undo, drops the selection, puts
// the caret back if it was at the end, and tells the panel, the mode bar and the main window.
void FPREVIEW::SetText(const std::u32string& text) {
  if (!view) return;
  const std::u32string& old = view->Text();
  // Only the part that the line can hold is compared. An equal text returns early, so prevText
  // isn't replaced by a copy of the present line and Undo keeps its last real step.
  if (old.compare(0, WPREVIEW::kMaxCharacters, text, 0, WPREVIEW::kMaxCharacters) == 0) return;
  // The caret at the end of the line stays at the end.
  const bool atEnd = view->current >= 0 && view->current == view->itemCount - 1 &&
                     (view->caretTrailing || view->items[size_t(view->current)].glyph == -2);
  // The copy has to be made before the view takes the new text, because old is a reference to the
  // view's own string.
  prevText = old;
  // The selection and the caret are item positions in the old line and mean nothing in the new
  // one, so they are cleared first.
  view->selFirst = view->selLast = -1;
  view->SetText(text);
  view->SelectItem(-1, 1);
  view->caretTrailing = 0;
  if (atEnd && view->itemCount > 0) {
    const int32_t last = view->itemCount - 1;
    // With five items, Text mode puts the caret at 5, after the last glyph, or at 4 if the last
    // item is a line break. Kerning mode selects item 3, so that 3 and 4 form the current pair.
    // The other modes select item 4.
    if (view->mode == 3)
      view->PlaceCaret(view->items[size_t(last)].glyph >= 0 ? last + 1 : last);
    else
      view->SelectItem(view->mode == 2 ? last - 1 : last);
  }
  view->UpdateScrollBars(true, true);
  view->Invalidate();
  Refresh(32);
  // The boxes get the text that the view kept, not the one passed in, so they show the same line.
  if (modeBar) modeBar->ShowText(Utf8Of(view->Text()));
  if (panel) panel->ShowLineText(Utf8Of(view->Text()));
  SendToMainWindow(kMsgPanelCommand, 2015, 0);
}

// Puts a text at the caret, or in place of the selection if there is one, and passes the whole
// line to SetText. Positions count items, not characters, since a glyph may be written as several
// characters. glyphCount is the number of items that the inserted text makes.
void FPREVIEW::InsertText(const std::u32string& inserted, bool addSpace, int32_t glyphCount) {
  FONT* font = GetFont();
  if (!view || !font || inserted.empty()) return;
  int32_t first = view->itemCount == 0 ? 0 : std::max(view->CaretPosition(), 0), last = first;
  if (view->selFirst >= 0 && view->selLast > view->selFirst) first = view->selFirst, last = view->selLast;
  std::u32string text = InsertLineText(font, view->Text(), first, last, inserted, addSpace);
  if (text.size() > size_t(WPREVIEW::kMaxCharacters)) text.resize(size_t(WPREVIEW::kMaxCharacters));
  SetText(text);
  // SetText places the caret only if it stood at the end, so here it goes after the inserted
  // glyphs: from item 2, three glyphs lead to 5. The limit matters when the text was cut at its
  // greatest length.
  if (view->mode == 3) view->PlaceCaret(std::min(first + glyphCount, view->itemCount));
}

// The selection runs from selFirst up to but not including selLast, so equal values mean an empty
// one. Cut relies on this test too.
bool FPREVIEW::CanCopy() const {
  return GetFont() && view && view->mode == 3 && view->itemCount > 0 && view->selFirst >= 0 &&
         view->selFirst < view->selLast;
}

void FPREVIEW::OnEditCopy() {
  FONT* font = GetFont();
  if (!CanCopy() || !OpenClipboard(false)) return;
  if (!EmptyClipboard()) {
    CloseClipboard();
    return;
  }
  // The Unicode text of the glyphs (CR for a line break, "?" for a glyph
  // without a code), and the tokens of the selected items as line text.
  std::u32string plain;
  const int32_t last = std::min(view->selLast, view->itemCount);
  for (int32_t i = view->selFirst; i < last; ++i) {
    const int32_t g = view->items[size_t(i)].glyph;
    const int32_t code = g >= 0 ? font->GetGlyphCode(g) : -1;
    plain.push_back(g == -2 ? U'\r' : code > 0 && code < 0x110000 ? char32_t(code) : U'?');
  }
  const std::string utf8 = Utf8Of(plain);
  SetClipboardText(utf8.data(), int32_t(utf8.size()), true);
  const std::string line = Utf8Of(LineItemsText(font, view->Text(), view->selFirst, last));
  // The closing zero is written along with the text. The reader in OnEditPaste bounds its search
  // by the size of the block, so it does not depend on that zero.
  SetClipboardBytes(false, LineTextFormat(), line.c_str(), line.size() + 1);
  CloseClipboard();
}

// Decides whether Paste is enabled, so it opens the clipboard just to ask for the flavours and
// closes it again. A line with items but no current one has no place to insert at; an empty line
// needs none.
bool FPREVIEW::CanPaste() const {
  if (!GetFont() || !view || view->mode != 3 || (view->current < 0 && view->itemCount > 0)) return false;
  if (!OpenClipboard(false)) return false;
  const bool can = IsClipboardFormatAvailable(false, LineTextFormat()) ||
                   IsClipboardFormatAvailable(false, GlyphBlockFormat()) || IsClipboardTextAvailable();
  CloseClipboard();
  return can;
}

// Tries three flavours from the most exact to the least: line text, glyph block, plain text. The
// next is tried only while nothing has been obtained. If all three fail, InsertText gets an empty
// text and does nothing.
void FPREVIEW::OnEditPaste() {
  FONT* font = GetFont();
  if (!view || !font || view->mode != 3 || !OpenClipboard(false)) return;
  std::u32string inserted;
  int32_t count = 0;
  bool addSpace = false;
  // The line text of a metrics window first; it is UTF-8 or nothing.
  if (HGLOBAL h =
          IsClipboardFormatAvailable(false, LineTextFormat()) ? GetClipboardData(false, LineTextFormat()) : nullptr) {
    const char* bytes = static_cast<const char*>(GlobalLock(h));
    const std::string utf8(bytes, strnlen(bytes, GlobalSize(h)));
    GlobalUnlock(h);
    // The block from GetClipboardData belongs to the caller here and is freed after use, unlike a
    // clipboard handle on Windows.
    GlobalFree(h);
    if (vx::IsValidUtf8(utf8)) {
      inserted = LineTextFromUtf8(utf8);
      count = LineItemCount(font, inserted);
      // A space is needed after the insertion when the text ends inside a glyph name. "/A" has a
      // slash and no blank after it, so it does. "/A " has the blank already. In "//" the last
      // slash is paired with the one before, so it stands for itself and opens no name.
      const size_t slash = inserted.find_last_of(U"/\\");
      const size_t blank = inserted.find_last_of(U' ');
      addSpace = slash != std::u32string::npos && (blank == std::u32string::npos || blank < slash) &&
                 !(slash > 0 && inserted[slash - 1] == inserted[slash]);
    }
  }
  // A glyph block copied from this very font: its glyphs by name. A block
  // of another font gives nothing; its text is taken below.
  if (inserted.empty() && IsClipboardFormatAvailable(false, GlyphBlockFormat())) {
    if (HGLOBAL h = GetClipboardData(false, GlyphBlockFormat())) {
      const size_t size = GlobalSize(h);
      const void* block = GlobalLock(h);
      int records = 0, layers = 0, tag = -1, token = 0, unitsPerEm = 0;
      // The size is tested before it is narrowed to int for the header. Only a block whose token
      // equals this font's transferToken is unpacked.
      if (block && size <= size_t(INT32_MAX) &&
          GLYPHTRANSFER::ReadHeader(block, int(size), &records, &layers, &tag, &token, &unitsPerEm) && tag == 0 &&
          uint32_t(token) == font->transferToken) {
        GLYPHTRANSFER transfer;
        transfer.Unpack(int(size), block, 0, font);
        for (int i = 0; i < transfer.glyphs.count; ++i) {
          // Glyphs without a usable name are left out and not counted, so that count still equals
          // the number of tokens inserted and the caret ends up behind them.
          const GLYPH* g = transfer.RemapComponents(i, font);
          if (!g || !g->name || !g->name[0] || !vx::IsValidUtf8(g->name)) continue;
          inserted += U"/" + LineTextFromUtf8(g->name);
          ++count;
        }
        // The last token is a name: a plain character after it needs a space.
        addSpace = count > 0;
      }
      GlobalUnlock(h);
      GlobalFree(h);
    }
  }
  if (inserted.empty()) {
    if (HGLOBAL h = GetClipboardText()) {
      const char* bytes = static_cast<const char*>(GlobalLock(h));
      const std::string utf8(bytes, strnlen(bytes, GlobalSize(h)));
      GlobalUnlock(h);
      GlobalFree(h);
      inserted = PlainTextToLineText(font, LineTextFromUtf8(utf8), &count, &addSpace);
    }
  }
  // The clipboard is closed before the line changes, so it isn't held open during the layout and
  // the messages that follow.
  CloseClipboard();
  InsertText(inserted, addSpace, count);
}

// Leaves the caret behind the last item with the whole line selected. SetText recognises this
// place as the end of the line.
void FPREVIEW::SelectAll() {
  if (!view || !GetFont() || view->mode != 3 || view->itemCount == 0) return;
  view->SelectItem(view->itemCount - 1, 1);
  view->caretTrailing = 1;
  view->selFirst = 0;
  view->selLast = view->itemCount;
  view->Invalidate();
}

std::string FPREVIEW::GetLineText() const { return view ? LineTextTo8Bit(view->Text()) : std::string(); }

std::string FPREVIEW::MetricsText() { return GetLineText(); }

// Takes glyphs dragged from another window into the line, at the hover place or at its end. Kind 2
// brings cells of the font window, kind 3 glyphs asked from the source one by one, and the
// remaining kinds the index of a class in data.
void FPREVIEW::DropGlyphs(intptr_t kind, intptr_t data) {
  // kMsgDragEnd has to arrive before the drop, since it sets the source. The pointer is taken once
  // and cleared at once, so a later drop can't use an old one, and it is checked to be alive
  // before it is asked anything.
  AFXHost* source = dragSource;
  dragSource = nullptr;
  FONT* font = GetFont();
  if (!view || !font || !TakesDrag(kind) || !source || !AfxIsLiveHost(source)) return;
  // Glyph indexes and class indexes have a meaning only within their own font, so glyphs of
  // another font are turned down with a beep.
  if (int32_t(source->SendMessage(kMsgQueryFontIndex, 0, 0)) != fontIndex) {
    SysBeep(1);
    return;
  }
  std::vector<int> glyphs;
  auto add = [&](int glyph) {
    if (glyph >= 0 && glyph < font->GlyphCount() && font->GetGlyph(glyph)) glyphs.push_back(glyph);
  };
  if (kind == 2) {
    std::vector<int32_t> cells;
    DraggedCells(source, &cells);
    for (int32_t cell : cells) add(font->CellToGlyphIndex(cell));
  } else if (kind == 3) {
    const int32_t count = int32_t(source->SendMessage(kMsgDragQuery, 6, 0));
    for (int32_t k = 0; k < count && k < WPREVIEW::kMaxGlyphs; ++k)
      add(int32_t(source->SendMessage(kMsgDragQuery, 2, k)));
  } else if (data >= 0 && data < font->classes.count && font->classes.data[data]) {
    const char* entry = font->classes.data[data];
    std::vector<std::string> names;
    // With Option held the whole class goes into the line, otherwise just its key glyph. Names
    // that the font doesn't have are dropped below.
    if (IsOptionDown()) {
      names = ClassEntryNames(entry);
    } else {
      char key[128] = {};
      FONT::GetClassKeyGlyphName(key, int(sizeof key), entry);
      if (key[0]) names.emplace_back(key);
    }
    for (const std::string& name : names) {
      int glyph = -1;
      if (font->FindGlyphByName(name.c_str(), &glyph, 1)) add(glyph);
    }
  }
  if (glyphs.empty()) return;
  // The hover place is cleared before the text changes. A place outside the line means that the
  // glyphs are appended.
  const int32_t at = view->hoverItem;
  view->hoverItem = -1;
  if (at < 0 || at >= view->itemCount) {
    SetText(LineTextFromUtf8(AppendDroppedGlyphs(font, Utf8Of(view->Text()), glyphs, IsCommandKeyDown())));
    return;
  }
  // Inserted at the hover place; outside Text mode the current glyph stays
  // current, wherever the insertion moved it.
  const int32_t place = at + (view->hoverTrailing ? 1 : 0), keep = view->current;
  const std::string tokens = DroppedGlyphTokens(font, glyphs);
  const std::string last = DroppedGlyphTokens(font, {glyphs.back()});
  const bool openEscape = !last.empty() && (last[0] == '/' || last[0] == '\\');
  // InsertText replaces a selection and otherwise inserts at the caret. So the selection is
  // cleared and the caret moved to the hover place before the call.
  view->selFirst = view->selLast = -1;
  view->current = at;
  view->caretTrailing = view->hoverTrailing;
  InsertText(LineTextFromUtf8(tokens), openEscape, int32_t(glyphs.size()));
  if (view->mode != 3 && keep >= 0) {
    view->SelectItem(keep + (place <= keep ? int32_t(glyphs.size()) : 0), 1);
    Refresh(32);
  }
}

void FPREVIEW::SetMetricsText(const std::string& text) { SetText(LineTextFromUtf8(text)); }

int32_t FPREVIEW::MetricsTextMode() { return Mode(); }

void FPREVIEW::UpdateTitle() {
  std::string title = Text("IDSD_19");
  if (const FONT* font = GetFont()) {
    const char* full = font->info.full_name;
    const char* family = font->info.family_name;
    title += " - ";
    // The full name is preferred, then the family name, then the text for an untitled font. The
    // string made by Text lives until the end of this statement, so its characters are still there
    // when they are appended.
    title += full && full[0] ? full : family && family[0] ? family : Text("IDSD_UNTITLED").c_str();
  }
  SetWindowTextUTF8(DocumentWindow::CutTitle(std::move(title)).c_str());
}

// A negative size leaves pixel sizes and returns to zoom 1. Other sizes are held between 8 and
// 1000 first and then compared with the present one, so a request for 5 at size 8 changes nothing.
void FPREVIEW::SetPreviewSize(int32_t size) {
  if (!view) return;
  if (size < 0) {
    view->SetZoom(1.0, false);
    if (modeBar) modeBar->CheckSize(-1);
    return;
  }
  size = std::clamp(size, 8, 1000);
  if (size == view->previewSize) return;
  if (OPTIONS* o = AfxGetOptions()) o->PreviewSize = size;
  view->SetPreviewSize(size, true);
  view->Layout();
  view->UpdateScrollBars(true, false);
  if (panel) panel->ShowSize(size);
  if (modeBar) modeBar->CheckSize(size);
}

void FPREVIEW::SetZoom(double factor) {
  if (!view) return;
  view->SetZoom(factor, false);
  if (panel) panel->ShowSize(-1);
}

// The product is formed before the division, to lose less in whole numbers: 48 becomes 60. Zooming
// out takes three quarters, so 60 becomes 45 and not 48. Without a pixel size the view's zoom is
// multiplied by 1.25 or 0.8, which do undo each other.
void FPREVIEW::ZoomIn() {
  if (!view) return;
  if (view->previewSize >= 1)
    SetPreviewSize(view->previewSize * 5 / 4);
  else
    view->Zoom(1.25);
}

void FPREVIEW::ZoomOut() {
  if (!view) return;
  if (view->previewSize >= 1)
    SetPreviewSize(view->previewSize * 3 / 4);
  else
    view->Zoom(0.8);
}

// The panel's values are shown again for any value of what; bit 16 is the one bit tested here.
// Calls with 3, 4, 12, 15 or 32 thus leave the selected row of the list alone.
void FPREVIEW::Refresh(int32_t what) {
  if (panel && view) panel->ShowValues(*view);
  // The edited item's row in the shown list.
  if (what & 16) SelectCurrentRow();
}

// The current pair is the current item and the one after it, and the kerning is stored with the
// left glyph. A pair that has no entry of its own leaves the font unchanged and records no undo
// step.
void FPREVIEW::RemoveCurrentPair() {
  FONT* font = GetFont();
  if (!view || !font || view->mode != 2 || view->current < 0 || view->current + 1 >= view->itemCount) return;
  const int32_t left = view->items[size_t(view->current)].glyph, right = view->items[size_t(view->current + 1)].glyph;
  GLYPH* g = font->GetGlyph(left);
  if (!g || g->FindKerningPair(right) < 0) return;
  {
    // The group opens before the change and closes after it, and the braces end both before the
    // view reads the font again.
    GLYPHGROUP group(font);
    GLYPHCHANGE change(font, left, kUndoMarked);
    g->RemoveKerningPair(right);
  }
  view->Rebuild();
  view->Layout();
  view->Invalidate();
  Refresh(4);
}

// The item whose metrics the value fields show. In Kerning mode it is the right glyph of the pair:
// with item 3 current it is item 4. Line breaks and places outside the line give -1.
int32_t FPREVIEW::EditedItem() const {
  if (!view) return -1;
  const int32_t at = view->mode == 2 ? view->current + 1 : view->current;
  return at >= 0 && at < view->itemCount && view->items[size_t(at)].glyph >= 0 ? at : -1;
}

void FPREVIEW::LoadEditValues() {
  const int32_t at = EditedItem();
  if (at < 0) return;
  const PREVIEWRUNITEM& it = view->items[size_t(at)];
  editLeft = it.leftSidebearing;
  editRight = it.rightSidebearing;
  editWidth = it.advance;
  // The kerning sits on the left item of the pair, so it is read from the current item, while the
  // other three values come from the right one.
  if (view->mode == 2 && view->current >= 0) editKerning = view->items[size_t(view->current)].xAdjust;
}

namespace {

// Takes 64 bits so that a caller can test a sum before it is narrowed; metrics outside this range
// are refused and not wrapped.
bool FitsInt16(int64_t v) { return v >= -32768 && v <= 32767; }

}  // namespace

// Writes one changed field into the glyph: the left sidebearing if it differs from the line, else
// the right one, else the width. The edit fields must be freshly loaded, so that only the typed
// one differs. It answers false if nothing changed or a value doesn't fit.
bool FPREVIEW::ApplyMetricsFields() {
  FONT* font = GetFont();
  const int32_t at = EditedItem();
  if (!font || !view || view->dragging || at < 0) return false;
  // A copy and not a reference, because the items are rebuilt before the function ends.
  const PREVIEWRUNITEM it = view->items[size_t(at)];
  GLYPH* glyph = font->GetGlyph(it.glyph);
  if (!glyph) return false;
  const int32_t layer = std::clamp(view->layer, 0, glyph->layers - 1);
  const uint32_t packed = glyph->GetAdvance(layer, nullptr);
  const int32_t advance = PackedX(packed);
  bool changed = false;
  GLYPHGROUP group(font);
  if (it.leftSidebearing != kNoSidebearing && editLeft != it.leftSidebearing) {
    // The outline moves and the advance follows it.
    const int64_t delta = int64_t(editLeft) - it.leftSidebearing;
    if (!FitsInt16(editLeft) || !FitsInt16(advance + delta)) return false;
    // The real outline moves; the width that grows is the one shown: the
    // mask's when the shown mask brought its metrics along.
    const bool maskWidth = glyph->maskShown && glyph->mask && glyph->maskWithMetrics;
    FONTRUNCHANGES changes(font);
    NudgeGlyphMetrics(font, layer, it.glyph, int32_t(delta), 0, !maskWidth, false, false, 0, changes);
    if (maskWidth) glyph->SetAdvance(layer, int32_t(advance + delta), PackedY(packed));
    changed = true;
  } else if (it.rightSidebearing == kNoSidebearing || editRight == it.rightSidebearing) {
    if (editWidth == it.advance) return false;
    if (!FitsInt16(editWidth)) return false;
    GLYPHCHANGE change(font, it.glyph, 0);
    glyph->ClearTrueTypeData();
    // The typed difference is added to the stored advance, so the change is as large as the one
    // seen in the line. The vertical part of the packed advance is written back as it was.
    glyph->SetAdvance(layer, advance + (editWidth - it.advance), PackedY(packed));
    changed = true;
  } else {
    // The outline stays, and the advance takes the whole difference. From a right sidebearing of
    // 40 to 30 an advance of 600 becomes 590.
    const int64_t delta = int64_t(editRight) - it.rightSidebearing;
    if (!FitsInt16(editRight) || !FitsInt16(advance + delta)) return false;
    GLYPHCHANGE change(font, it.glyph, 0);
    glyph->ClearTrueTypeData();
    glyph->SetAdvance(layer, int32_t(advance + delta), PackedY(packed));
    changed = true;
  }
  view->Rebuild();
  view->Layout();
  view->Invalidate();
  return changed;
}

// Answers true if the font was written to or a removal was asked for. kNoPair removes the pair,
// whereas 0 is a value like others and is stored.
bool FPREVIEW::SetPairKerning(int32_t value) {
  FONT* font = GetFont();
  if (!font || !view || view->dragging || view->mode != 2 || view->current < 0) return false;
  if (value == kNoPair) {
    RemoveCurrentPair();
    return true;
  }
  // An adjustment of 0 may mean a stored 0 or no pair at all. The slot tells them apart, so typing
  // 0 for a pair that isn't stored still goes on and writes it.
  if (value == view->items[size_t(view->current)].xAdjust && view->slots[size_t(view->current)].pairKern != kNoPair)
    return false;
  if (!view->WriteKerning(value, kUndoMarked)) return false;
  view->Rebuild();
  view->Layout();
  view->Invalidate();
  return true;
}

// The way from a field to the font. The values are loaded first, so that just the typed one
// differs from the line when ApplyMetricsFields looks for a change.
bool FPREVIEW::ApplyFieldValue(int32_t field, int32_t value) {
  LoadEditValues();
  bool applied = false;
  switch (field) {
    case 201:
      editLeft = value;
      applied = ApplyMetricsFields();
      break;
    case 202:
      editRight = value;
      applied = ApplyMetricsFields();
      break;
    case 203:
      editWidth = value;
      applied = ApplyMetricsFields();
      break;
    case 204:
      editKerning = value;
      applied = SetPairKerning(value);
      break;
    default:
      break;
  }
  // The fields show what the glyph has now: a refused value gives way to
  // the old one.
  LoadEditValues();
  Refresh(3);
  return applied;
}

// Reads what was typed in the in-place editor. Besides a number it takes "=" and a glyph name,
// which copies that glyph's value for the same field; kerning has no such form. Text that can't be
// read changes nothing.
void FPREVIEW::CommitEditField(int32_t field) {
  FONT* font = GetFont();
  if (!view || !view->valueEdit || !font) return;
  const std::string typed = view->valueEdit->editText;
  const size_t start = typed.find_first_not_of(' ');
  if (start != std::string::npos && typed[start] == '=') {
    // Another glyph's value, in the layer shown.
    if (field == 204) return;
    std::string name = typed.substr(start + 1);
    // Blanks are cut at both ends, so "= A " names the glyph A. A name made of blanks becomes
    // empty and is not looked up.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    int index = -1;
    const GLYPH* other =
        !name.empty() && font->FindGlyphByName(name.c_str(), &index, 1) ? font->GetGlyph(index) : nullptr;
    if (!other) return;
    const int32_t layer = std::clamp(view->layer, 0, other->layers - 1);
    const int32_t advance = PackedX(other->GetAdvance(layer, nullptr));
    int32_t minX = 0, maxX = 0;
    if (view->useMeasurementLine) {
      // The two start values lie outside the measured range. If lo comes back unchanged, the
      // outline did not meet the measurement line, and both edges stay 0.
      int lo = 1000000, hi = -999999;
      other->MeasureExtremes(layer, font->measurement, &lo, &hi, font->glyphs, AfxGetOptionsOrDefaults());
      if (lo != 1000000) minX = lo, maxX = hi;
    } else {
      __RECT<short> box;
      other->GetBoundingBox(layer, &box, font->glyphs);
      if (!box.IsEmpty()) minX = box.left, maxX = box.right;
    }
    // For an advance of 600 and an outline from 50 to 560, the left field gets 50, the right one
    // 40 and the width 600. A glyph without an outline gives 0, 600 and 600.
    ApplyFieldValue(field, field == 201 ? minX : field == 202 ? advance - maxX : advance);
    return;
  }
  int32_t value = 0;
  if (!ReadTypedNumber(typed, &value)) return;
  ApplyFieldValue(field, value);
}

// Line breaks stay in the result with their negative numbers, so a position in it equals the
// item's position in the view. AutoMetricsOrKerning indexes it with view->current.
std::vector<int> FPREVIEW::LineGlyphs() const {
  std::vector<int> line;
  if (!view) return line;
  for (int32_t i = 0; i < view->itemCount; ++i) line.push_back(view->items[size_t(i)].glyph);
  return line;
}

// The order matters: Rebuild reads the glyphs from the font, Layout places what was read, and
// Refresh comes last, as it shows the view's new values in the panel.
void FPREVIEW::AfterRun(int32_t what) {
  if (!view) return;
  view->Rebuild();
  view->Layout();
  view->Invalidate();
  Refresh(what);
}

namespace {

// The "Autosave" folder of the shared files, or the user's data folder of
// that name when the program runs without the shared files manager.
std::filesystem::path QuickSaveFolder() {
  std::filesystem::path folder = AutosaveFolder(AfxGetSharedFilesMgr());
  if (folder.empty()) {
    // The file name serves just to obtain a path; its parent is the folder wanted.
    const std::string file = UserDataFilePath("Autosave", "~SAVE");
    if (!file.empty()) folder = std::filesystem::path(file).parent_path();
  }
  return folder;
}

}  // namespace

void FPREVIEW::QuickSaveMetrics() {
  FONT* font = GetFont();
  if (!font || !view) return;
  const std::filesystem::path folder = QuickSaveFolder();
  if (folder.empty()) return;
  QuickSave(font, view->layer, folder, quickSave, std::time(nullptr), AfxGetOptionsOrDefaults());
}

// The token ties the backup to the font it was taken from, so it is not offered after the window
// has changed to another font. It is also limited to the modes that edit metrics or kerning.
bool FPREVIEW::CanRestoreQuickSave() const {
  const FONT* font = GetFont();
  return font && view && view->mode != 0 && view->mode != 3 && quickSave.hasBackup &&
         quickSave.fontToken == font->transferToken;
}

void FPREVIEW::RestoreQuickSaveMetrics() {
  FONT* font = GetFont();
  if (!CanRestoreQuickSave()) return;
  const std::filesystem::path folder = QuickSaveFolder();
  if (folder.empty()) return;
  DWARNSAVE dialog(this);
  const std::string age = QuickSaveAgeText(long(std::time(nullptr) - quickSave.backupTime));
  std::string question = Text("IDS_STRING_TIME");
  // The age takes the place of the first "%s". A translated text without one is shown as it is.
  if (const size_t at = question.find("%s"); at != std::string::npos) question.replace(at, 2, age);
  dialog.message = CRefString(question.c_str());
  if (dialog.DoModal() != 900) return;
  FONTRUNCHANGES changes(font);
  // The view is rebuilt only after a completed restore; with another result the line stays as it
  // was.
  if (RestoreQuickSave(font, view->layer, &view->weights, folder, dialog.keepCurrent != 0, quickSave, changes,
                       AfxGetOptionsOrDefaults()) == QUICKRESTORE::restored)
    AfterRun(15);
}

// Answer 7 makes a quick save and goes on, 8 goes on without one, and another answer stops. The
// question comes before a run, so that the save holds the state from before it.
bool FPREVIEW::ConfirmFontWideChange() {
  DWARNING dialog(this);
  const int answer = dialog.DoModal();
  if (answer == 7) {
    QuickSaveMetrics();
    return true;
  }
  return answer == 8;
}

// With Shift held the current pair is set to 0 without a dialog. In the dialog choice 0 does the
// same, and 1 to 5 go to CleanUpKerning, from 3 on after a confirmation. Setting 0 keeps the pair
// in the font; RemoveCurrentPair takes it out.
void FPREVIEW::ClearKerning() {
  FONT* font = GetFont();
  if (!font || !view || view->mode != 2) return;
  if (IsShiftKeyDown() && view->current >= 0) {
    SetPairKerning(0);
    return;
  }
  DRESET dialog(this);
  dialog.choice = view->current >= 0 ? 0 : 1;
  if (dialog.DoModal() != 900) return;
  if (dialog.choice == 0) {
    SetPairKerning(0);
    return;
  }
  if (dialog.choice < 1 || dialog.choice > 5) return;
  if (dialog.choice >= 3 && !ConfirmFontWideChange()) return;
  CLEANUPPARAMS params;
  params.choice = dialog.choice;
  params.maximumPairs = dialog.maxPairs;
  params.minimumValue = dialog.minAbsolute;
  params.allMasters = dialog.allMasters != 0;
  FONTRUNCHANGES changes(font);
  GLYPHGROUP group(font);
  CleanUpKerning(font, view->layer, LineGlyphs(), params, &view->rules, changes, AfxGetOptionsOrDefaults());
  AfterRun(12);
}

// Runs automatic kerning in Kerning mode and automatic metrics in Metrics mode. With Shift held,
// and a current pair or glyph, it starts at once with quick settings; otherwise a dialog gives the
// values and the scope: 1 the pair or glyph, 2 the line, 3 a pair file or the whole font.
void FPREVIEW::AutoMetricsOrKerning() {
  FONT* font = GetFont();
  if (!font || !view || (view->mode != 1 && view->mode != 2)) return;
  const int32_t layer = view->layer;
  const int32_t current = view->current;
  const bool haveCurrent = current >= 0 && current < view->itemCount && view->items[size_t(current)].glyph >= 0;
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  FONTRUNCHANGES changes(font);
  // A run over a glyph, a pair or the line is one step of Undo, held only
  // while the run changes the font; the runs over the whole font record
  // none (their quick save is the way back).
  const auto oneStep = [font](const auto& run) {
    GLYPHGROUP group(font);
    run();
  };
  const std::vector<int> line = LineGlyphs();
  if (view->mode == 2) {
    const int reference = ReferenceWidth(font, layer, false);
    // Both items have to be glyphs. At the last item, or next to a line break, there is no pair,
    // and the dialog starts without that scope. It is tested again after the dialog, which may
    // still answer scope 1.
    const bool havePair = haveCurrent && current + 1 < view->itemCount && view->items[size_t(current + 1)].glyph >= 0;
    if (IsShiftKeyDown() && havePair) {
      AUTOKERNPARAMS params = QuickKerningParams(reference);
      params.preferences = &o;
      oneStep([&] { AutoKernPair(font, layer, line[size_t(current)], line[size_t(current + 1)], params, changes); });
      AfterRun(12);
      return;
    }
    DAKG dialog(this);
    dialog.referenceWidth = reference;
    dialog.scope = havePair ? 1 : 0;
    if (dialog.DoModal() != 900) return;
    AUTOKERNPARAMS params;
    params.distance = dialog.distance;
    params.minimumChange = dialog.minRelativeChange;
    params.maximumPairs = dialog.maxPairs;
    params.allowPositive = dialog.allowPositive;
    params.minimumValue = dialog.minAbsolute;
    params.preferences = &o;
    if (dialog.scope == 1) {
      if (havePair)
        oneStep([&] { AutoKernPair(font, layer, line[size_t(current)], line[size_t(current + 1)], params, changes); });
    } else if (dialog.scope == 2) {
      // A pair file is run only if the dialog's choice lies within its list, so an empty list does
      // nothing.
      oneStep([&] { AutoKernLine(font, layer, line, params, changes); });
    } else if (dialog.scope == 3 && dialog.pairFile >= 0 && dialog.pairFile < int32_t(dialog.pairFiles.size())) {
      if (!ConfirmFontWideChange()) return;
      STATUSPROGRESS progress;
      AutoKernPairFile(font, layer, dialog.pairFiles[size_t(dialog.pairFile)].path.c_str(), params,
                       DAKG::Settings().classCheck != 0, progress, changes);
    }
    AfterRun(12);
    return;
  }
  const int reference = ReferenceWidth(font, layer, true);
  if (IsShiftKeyDown() && haveCurrent) {
    AUTOMETRICSPARAMS params = QuickMetricsParams(reference);
    params.preferences = &o;
    oneStep([&] { AutoMetricsGlyph(font, layer, line[size_t(current)], params, changes); });
    AfterRun(3);
    return;
  }
  DAMG dialog(this);
  dialog.referenceWidth = reference;
  dialog.scope = haveCurrent ? 1 : 0;
  if (dialog.DoModal() != 900) return;
  AUTOMETRICSPARAMS params;
  params.left = dialog.leftSidebearing;
  params.right = dialog.rightSidebearing;
  params.minimumChange = dialog.minRelativeChange;
  params.shapeFactor = dialog.shapeFactor;
  params.preferences = &o;
  if (dialog.scope == 1) {
    if (haveCurrent) oneStep([&] { AutoMetricsGlyph(font, layer, line[size_t(current)], params, changes); });
  } else if (dialog.scope == 2) {
    oneStep([&] { AutoMetricsLine(font, layer, line, params, changes); });
  } else if (dialog.scope == 3) {
    if (!ConfirmFontWideChange()) return;
    STATUSPROGRESS progress;
    AutoMetricsFont(font, layer, params, progress, changes);
  }
  AfterRun(3);
}

namespace {

// A text with its "%s" places filled in order.
std::string FillIn(std::string text, std::initializer_list<std::string> values) {
  // The search goes on behind the inserted value, so a "%s" within a glyph name is not filled in.
  // "Copy %s to %s" with A and B gives "Copy A to B". Values left over are dropped, and places
  // left over stay as they are.
  size_t from = 0;
  for (const std::string& v : values) {
    const size_t at = text.find("%s", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, v);
    from = at + v.size();
  }
  return text;
}

}  // namespace

void FPREVIEW::AddPairsFromList() {
  FONT* font = GetFont();
  if (!font || !view || view->mode != 2) return;
  CAddPairs dialog(this);
  dialog.font = font;
  if (dialog.DoModal() != 900 || dialog.pairs.empty()) return;
  FONTRUNCHANGES changes(font);
  AddPairs(font, dialog.pairs, changes, AfxGetOptionsOrDefaults());
  AfterRun(12);
}

// Offers the current glyph's metrics to other glyphs: to composites if classIndex is negative,
// otherwise to the members of that class. The user picks from the candidates in one dialog, whose
// message and list differ between the two cases.
void FPREVIEW::CopyMetrics(int32_t classIndex) {
  FONT* font = GetFont();
  if (!font || !view || view->current < 0 || view->current >= view->itemCount) return;
  const int32_t source = view->items[size_t(view->current)].glyph;
  const GLYPH* glyph = font->GetGlyph(source);
  if (!glyph) return;
  const std::string name = glyph->name ? glyph->name : "";
  // The dialog holds just a pointer to this list, so the list is declared first and outlives it.
  std::vector<int> candidates;
  CCopyMetricsDlg dialog(this);
  if (classIndex < 0) {
    candidates = CompositeCandidates(font, source);
    dialog.message = CRefString(
        FillIn(Text("IDSD_YOU_MAY_COPY_METRICS_OF_THE_GLYPH_S_TO_THE_FOLLOWING_COMPOSITES"), {name}).c_str());
  } else {
    // The index comes from a command number and may exceed the classes of this font.
    if (classIndex >= font->classes.count) return;
    // The classes panel shows the class first.
    SendToMainWindow(kMsgFrameSetting, 22, classIndex);
    char className[256] = {};
    FONT::GetClassName(className, int(sizeof className), font->classes.data[classIndex]);
    candidates = ClassMemberCandidates(font, classIndex);
    dialog.message = CRefString(
        FillIn(Text("IDSD_YOU_MAY_COPY_METRICS_OF_THE_GLYPH_S_TO_THE_FOLLOWING_GLYPHS"), {name, className}).c_str());
  }
  dialog.font = font;
  dialog.candidates = &candidates;
  dialog.optionText = CRefString(Text("IDSD_COPY_ONLY_SIDEBEARINGS").c_str());
  if (dialog.DoModal() != 900 || dialog.chosen.empty()) return;
  FONTRUNCHANGES changes(font);
  if (classIndex < 0)
    CopyMetricsToComposites(font, view->layer, source, dialog.chosen, dialog.option != 0, changes);
  else
    CopyMetricsToClassMembers(font, view->layer, source, dialog.chosen, dialog.option != 0, changes);
  AfterRun(3);
}

// Every edit of the window is one group of the font's history: Undo takes
// back the newest, whatever glyph it changed, and Redo brings it again.
bool FPREVIEW::CanUndo(bool redo) const {
  FONT* font = GetFont();
  // Text mode undoes (and redoes) the last change of the line text.
  if (view && view->mode == 3) return font && !redo;
  return view && CanRestoreGlyphGroup(font, redo);
}

void FPREVIEW::UndoOrRedo(bool redo) {
  FONT* font = GetFont();
  if (!view || !CanUndo(redo)) return;
  if (view->mode == 3) {
    // The copy is needed. SetText takes its text by reference and puts the old line into prevText,
    // which would change the text under its hands. Since the two change places, a second Undo
    // brings the newer line back: from "ABC" to "AB" and to "ABC" again.
    const std::u32string before = prevText;
    SetText(before);
    return;
  }
  std::vector<int32_t> changed;
  if (!RestoreGlyphGroup(font, redo, &changed)) return;
  // The restored glyphs were not changed through a GLYPHCHANGE scope, so its end is called for
  // each of them here.
  for (const int32_t g : changed) GLYPHCHANGE::End(font, g);
  view->Rebuild();
  view->Layout();
  view->Invalidate();
  Refresh(3);
}

// Sets or clears one bit, keeps the whole set in the preferences and lays the line out again, with
// the bands first, since Layout works with them.
void FPREVIEW::SetPaintFlag(bool on, uint32_t bit) {
  if (!view) return;
  view->paintOptions = on ? view->paintOptions | bit : view->paintOptions & ~bit;
  if (OPTIONS* o = AfxGetOptions()) o->PreviewPaintStyle = int32_t(view->paintOptions);
  view->RecalcBands();
  view->Layout();
  view->Invalidate();
}

// Works like SetPaintFlag, but the lock bits cause no new layout and no repaint.
void FPREVIEW::SetLockFlag(bool on, uint32_t bit) {
  if (!view) return;
  view->lockOptions = on ? view->lockOptions | bit : view->lockOptions & ~bit;
  if (OPTIONS* o = AfxGetOptions()) o->PreviewLockStyle = int32_t(view->lockOptions);
}

// Does nothing if the state is already the wanted one. A caller that changed dependMode while
// class kerning was on has to clear useClassKerning first, or the new mode would not reach the
// line. In Metrics mode a repaint is enough.
void FPREVIEW::SetClassKerning(bool on) {
  if (!view || (view->useClassKerning != 0) == on) return;
  view->useClassKerning = on ? 1 : 0;
  if (OPTIONS* o = AfxGetOptions()) o->PreviewShowReferences = view->useClassKerning;
  if (view->mode != 1) {
    view->Rebuild();
    view->Layout();
  }
  view->Invalidate();
}

void FPREVIEW::ReplaceCurrentGlyph(int32_t step) {
  FONT* font = GetFont();
  if (!view || !font || view->current < 0 || font->GlyphCount() == 0) return;
  const int32_t at = view->mode == 2 ? view->current + 1 : view->current;
  if (at >= view->itemCount) return;
  const int32_t count = font->GlyphCount();
  // The step wraps around at both ends. The remainder of a negative number is negative in C++,
  // hence the added count: with 100 glyphs, one step back from 0 gives -1, then 99, and one step
  // on from 99 gives 0.
  const int32_t glyph = ((view->items[size_t(at)].glyph + step) % count + count) % count;
  const std::u32string text = ReplaceLineItems(font, view->Text(), at, at, glyph);
  const int32_t keep = view->current;
  // The text goes straight to the view and not through SetText, so the current item is selected
  // again by its position, and the main window has to be told here.
  view->SetText(text);
  view->SelectItem(keep, 1);
  SendToMainWindow(kMsgPanelCommand, 2015, 0);
}

// Named, not anonymous: the rules share a unity build with the other files
// of the folder.
namespace metrics_commands {

// What a command works on, put together anew for each call. view and font may be null, so a row's
// functions have to test them unless its enabling test did.
struct MetricsContext {
  explicit MetricsContext(FPREVIEW* w) : window(w), view(w->view), font(w->GetFont()) {}
  FPREVIEW* window;
  WPREVIEW* view;
  FONT* font;
  int32_t Mode() const { return view ? view->mode : 1; }
};
using MetricsRow = CommandRow<MetricsContext>;

// The digits in some IDs stand behind the point: ID_ZOOM_125 is 12.5 percent and ID_ZOOM_625 is
// 6.25 percent. ID_ZOOM_100 is caught by the default.
double ZoomOf(uint32_t id) {
  switch (id) {
    case ID_ZOOM_125:
      return 0.125;
    case ID_ZOOM_625:
      return 0.0625;
    case ID_ZOOM_25:
      return 0.25;
    case ID_ZOOM_50:
      return 0.5;
    case ID_ZOOM_75:
      return 0.75;
    case ID_ZOOM_150:
      return 1.5;
    case ID_ZOOM_200:
      return 2.0;
    default:
      return 1.0;
  }
}

// The bit of the view's paintOptions that a command switches. SetPaintFlag stores these bits in
// the preferences, so their values have to stay as they are.
uint32_t PaintBitOf(uint32_t id) {
  switch (id) {
    case ID_TOOL_GUIDES:
      return 0x40000;
    case ID_TOOL_NODES:
      return 0x1;
    case ID_TOOL_PREVIEW:
      return 0x100;
    case ID_VIEW_VERTICALMETRICS:
      return 0x1000;
    default:  // ID_TOOL_METRICS
      return 0x800;
  }
}

int32_t ModeOf(uint32_t id) {
  switch (id) {
    case ID_METRICS_PREVIEW:
      return 0;
    case ID_METRICS_EDITKERNING:
      return 2;
    case ID_METRICS_EDITTEXT:
      return 3;
    default:  // ID_METRICS_EDITMETRICS
      return 1;
  }
}

// 0 for class, 1 for exception and 2 for locked. The numbers are stored in the preferences, and
// the 2036 case in WindowProc sets 1 directly.
int32_t DependModeOf(uint32_t id) { return id == ID_DEPENDANT_CLASS ? 0 : id == ID_DEPENDANT_EXCEPTION ? 1 : 2; }

// For a command that the window knows but keeps disabled. A command without a row would be
// reported as unknown instead.
bool Never(MetricsContext&, uint32_t) { return false; }
bool HasFont(MetricsContext& c, uint32_t) { return c.font != nullptr; }
bool HasFontWithClasses(MetricsContext& c, uint32_t) { return c.font && c.font->classes.count > 0; }
// Zoom items are checked only while no pixel size is set. The factors have exact binary forms, so
// comparing with == finds the factor that SetZoom was given.
bool ZoomChecked(MetricsContext& c, uint32_t id) {
  return c.view && c.view->previewSize < 0 && c.view->zoom == ZoomOf(id);
}
bool PaintChecked(MetricsContext& c, uint32_t id) { return c.view && (c.view->paintOptions & PaintBitOf(id)); }
bool ModeChecked(MetricsContext& c, uint32_t id) { return c.Mode() == ModeOf(id); }
bool HasCurrentInEditMode(MetricsContext& c, uint32_t) { return c.Mode() >= 1 && c.view && c.view->current >= 0; }
bool DependChecked(MetricsContext& c, uint32_t id) {
  return c.view && c.view->useClassKerning && c.view->dependMode == DependModeOf(id);
}

void SetZoom(MetricsContext& c, uint32_t id) { c.window->SetZoom(ZoomOf(id)); }
void TogglePaint(MetricsContext& c, uint32_t id) {
  if (c.view) c.window->SetPaintFlag(!(c.view->paintOptions & PaintBitOf(id)), PaintBitOf(id));
}
void SetMode(MetricsContext& c, uint32_t id) { c.window->SetMode(ModeOf(id)); }
void SetDependMode(MetricsContext& c, uint32_t id) {
  if (!c.view) return;
  c.view->dependMode = DependModeOf(id);
  if (OPTIONS* o = AfxGetOptions()) o->PreviewLockDependences = c.view->dependMode;
  c.view->useClassKerning = 0;  // SetClassKerning applies it again
  c.window->SetClassKerning(true);
}

// File > Print: the print dialog on the font sample with the window's text
// (one record for the metrics windows; with Control held it keeps its
// flags from before).
void PrintMetricsText(MetricsContext& c, uint32_t) {
  // Both are static because record keeps a bare pointer into text, and because its flags have to
  // last until the next print. The pointer is renewed after each assignment, as the string may
  // have moved.
  static PreviewPrintParams record;
  static std::string text;
  text = c.window->MetricsText();
  record.font = c.font;
  record.text = text.c_str();
  record.layer = 0;
  const bool control = (GetCurrentKeyModifiers() & 0x1000) != 0;
  if (!control) record.flags = 1u | 0x40u | (c.Mode() == 2 ? 4u : 0u);
  FrameDialogRecord dialog;
  dialog.font = c.font;
  dialog.printType = kPrintTypeFontSample;
  dialog.printParams = &record;
  dialog.controlHeld = control;
  RunFrameDialog(FrameDialogKind::kPrint, c.window, dialog);
}

bool CanPrintMetrics(MetricsContext& c, uint32_t) { return c.font && HasFrameDialog(FrameDialogKind::kPrint); }

// The commands of the issues that come later (the value lists, the sample
// texts, automatic runs, printing) are not in the table: the frame leaves
// them disabled while the window is active.
constexpr MetricsRow kMetricsCommands[] = {
    {ID_FILE_CLOSE, [](MetricsContext& c, uint32_t) { c.window->PostMessage(WM_CLOSE, 0, 0); }},
    // The main frame runs the print dialog: off while none is registered.
    {ID_FILE_PRINT, PrintMetricsText, CanPrintMetrics},
    {ID_PREVIEW_PRINT, PrintMetricsText, CanPrintMetrics},
    {ID_EDIT_UNDO, [](MetricsContext& c, uint32_t) { c.window->UndoOrRedo(false); },
     [](MetricsContext& c, uint32_t) { return c.window->CanUndo(false); }},
    {ID_EDIT_REDO, [](MetricsContext& c, uint32_t) { c.window->UndoOrRedo(true); },
     [](MetricsContext& c, uint32_t) { return c.window->CanUndo(true); }},
    {ID_EDIT_CUT,
     [](MetricsContext& c, uint32_t) {
       // Copy comes first, while the selection still exists. RunCommand tests CanCopy before it
       // runs this, so there is a view with a selection to delete.
       c.window->OnEditCopy();
       c.view->EditText(WPREVIEW::kDeleteForward, false);
     },
     [](MetricsContext& c, uint32_t) { return c.window->CanCopy(); }},
    {ID_EDIT_COPY, [](MetricsContext& c, uint32_t) { c.window->OnEditCopy(); },
     [](MetricsContext& c, uint32_t) { return c.window->CanCopy(); }},
    {ID_EDIT_PASTE, [](MetricsContext& c, uint32_t) { c.window->OnEditPaste(); },
     [](MetricsContext& c, uint32_t) { return c.window->CanPaste(); }},
    {ID_EDIT_SELECTALL, [](MetricsContext& c, uint32_t) { c.window->SelectAll(); },
     [](MetricsContext& c, uint32_t) { return c.font && c.view && c.Mode() == 3 && c.view->itemCount > 0; }},
    {ID_EDIT_DELETE,
     [](MetricsContext& c, uint32_t) {
       if (c.Mode() == 3)
         c.view->EditText(WPREVIEW::kDeleteForward, false);
       else
         c.window->SendMessage(kMsgMetricsRemovePair, 0, 0);
     },
     [](MetricsContext& c, uint32_t) {
       if (c.font && c.view && c.Mode() == 3)
         return c.view->itemCount > 0 &&
                (c.view->current > 0 || (c.view->selFirst >= 0 && c.view->selFirst < c.view->selLast));
       // In Kerning mode there must be a stored pair to remove. An adjustment that comes without a
       // pair of its own leaves Delete disabled.
       return c.font && c.view && c.Mode() == 2 && c.view->current >= 0 &&
              c.view->slots[size_t(c.view->current)].pairKern != kNoPair;
     }},
    {ID_ZOOM_125, SetZoom, HasFont, ZoomChecked},
    {ID_ZOOM_625, SetZoom, HasFont, ZoomChecked},
    {ID_ZOOM_25, SetZoom, HasFont, ZoomChecked},
    {ID_ZOOM_50, SetZoom, HasFont, ZoomChecked},
    {ID_ZOOM_75, SetZoom, HasFont, ZoomChecked},
    {ID_ZOOM_100, SetZoom, HasFont, ZoomChecked},
    {ID_ZOOM_150, SetZoom, HasFont, ZoomChecked},
    {ID_ZOOM_200, SetZoom, HasFont, ZoomChecked},
    {ID_TOOL_ZOOMIN, [](MetricsContext& c, uint32_t) { c.window->ZoomIn(); }},
    {ID_TOOL_ZOOMOUT, [](MetricsContext& c, uint32_t) { c.window->ZoomOut(); }},
    {ID_TOOL_GUIDES, TogglePaint, HasFont, PaintChecked},
    {ID_TOOL_NODES, TogglePaint, HasFont, PaintChecked},
    {ID_TOOL_PREVIEW, TogglePaint, HasFont, PaintChecked},
    {ID_TOOL_METRICS, TogglePaint, HasFont, PaintChecked},
    {ID_VIEW_VERTICALMETRICS, TogglePaint, HasFont, PaintChecked},
    {ID_AB_PREV, [](MetricsContext& c, uint32_t) { c.window->ReplaceCurrentGlyph(-1); }, HasCurrentInEditMode},
    {ID_AB_NEXT, [](MetricsContext& c, uint32_t) { c.window->ReplaceCurrentGlyph(1); }, HasCurrentInEditMode},
    {ID_METRICS_EDITMETRICS, SetMode, nullptr, ModeChecked},
    {ID_METRICS_EDITKERNING, SetMode, nullptr, ModeChecked},
    {ID_METRICS_PREVIEW, SetMode, nullptr, ModeChecked},
    {ID_METRICS_EDITTEXT, SetMode, nullptr, ModeChecked},
    {ID_GLYPH_SHOWINFONTWINDOW, [](MetricsContext&, uint32_t) { SendToMainWindow(kMsgPanelCommand, 2009, 0); },
     HasFont},
    {ID_PREVIEW_SAVE,
     [](MetricsContext& c, uint32_t) {
       // Preview and Text windows save the metrics of the instance they show.
       if (c.font && c.view)
         SendToMainWindow(kMsgPanelCommand, 2032, c.Mode() == 0 || c.Mode() == 3 ? -1 : c.view->layer);
     },
     HasFont},
    {ID_OTS_RTL,
     [](MetricsContext& c, uint32_t) {
       if (!c.view) return;
       c.view->rightToLeft = !c.view->rightToLeft;
       c.view->ResetOrigin(true, false);
       c.view->Rebuild();
       c.view->Layout();
       c.view->Invalidate();
     },
     HasFont, [](MetricsContext& c, uint32_t) { return c.view && c.view->rightToLeft != 0; }},
    {ID_OTS_FLIP,
     [](MetricsContext& c, uint32_t) {
       if (!c.view) return;
       // Flipping needs just a repaint, whereas a new direction, above, rebuilds the line and
       // resets its origin.
       c.view->flipped = !c.view->flipped;
       c.view->Invalidate();
     },
     HasFont, [](MetricsContext& c, uint32_t) { return c.view && c.view->flipped != 0; }},
    {ID_EXPAND_COMMAND,
     [](MetricsContext& c, uint32_t) {
       // The view's table changes first, because ShowTableForm compares the panel with it.
       if (c.view) c.view->ShowTable(!c.view->showTable);
       c.window->ShowTableForm();
       c.window->UpdateModeBarButtons();
     },
     nullptr, [](MetricsContext& c, uint32_t) { return c.view && c.view->showTable != 0; }},
    {ID_SHOWBAR_COMMAND,
     [](MetricsContext& c, uint32_t) {
       if (c.view) c.view->ShowKernBand(!c.view->showKernBand);
     },
     nullptr, [](MetricsContext& c, uint32_t) { return c.view && c.view->showKernBand != 0; }},
    {ID_LOCK_GUIDES,
     [](MetricsContext& c, uint32_t) {
       if (c.view) c.window->SetLockFlag(!(c.view->lockOptions & 2), 2);
     },
     HasFont, [](MetricsContext& c, uint32_t) { return c.view && (c.view->lockOptions & 2); }},
    {ID_LOCK_VERTICALMETRICS,
     [](MetricsContext& c, uint32_t) {
       if (c.view) c.window->SetLockFlag(!(c.view->lockOptions & 0x400), 0x400);
     },
     HasFont, [](MetricsContext& c, uint32_t) { return c.view && (c.view->lockOptions & 0x400); }},
    {ID_OTS_MEASUREMENT,
     [](MetricsContext& c, uint32_t) {
       if (!c.view) return;
       c.view->useMeasurementLine = !c.view->useMeasurementLine;
       c.view->Layout();
       c.view->Invalidate();
     },
     HasFont, [](MetricsContext& c, uint32_t) { return c.view && c.view->useMeasurementLine != 0; }},
    {ID_DEPENDANT_CLASS, SetDependMode, nullptr, DependChecked},
    {ID_DEPENDANT_EXCEPTION, SetDependMode, nullptr, DependChecked},
    {ID_DEPENDANT_LOCKED, SetDependMode, nullptr, DependChecked},
    {ID_DEPENDANT_OFF, [](MetricsContext& c, uint32_t) { c.window->SetClassKerning(false); }, nullptr,
     [](MetricsContext& c, uint32_t) { return c.view && !c.view->useClassKerning; }},
    {ID_PREVIEW_QUICKSAVE, [](MetricsContext& c, uint32_t) { c.window->QuickSaveMetrics(); },
     [](MetricsContext& c, uint32_t) { return c.font && c.Mode() != 0 && c.Mode() != 3; }},
    {ID_PREVIEW_UNDO, [](MetricsContext& c, uint32_t) { c.window->RestoreQuickSaveMetrics(); },
     [](MetricsContext& c, uint32_t) { return c.window->CanRestoreQuickSave(); }},
    {ID_PREVIEW_OPEN,
     [](MetricsContext& c, uint32_t) {
       if (c.font && c.window->ConfirmFontWideChange()) SendToMainWindow(kMsgPanelCommand, 2018, c.view->layer);
     },
     HasFont},
    {ID_PREVIEW_CLEAR, [](MetricsContext& c, uint32_t) { c.window->ClearKerning(); },
     [](MetricsContext& c, uint32_t) { return c.font && c.Mode() == 2; }},
    {ID_PREVIEW_AUTO, [](MetricsContext& c, uint32_t) { c.window->AutoMetricsOrKerning(); },
     [](MetricsContext& c, uint32_t) { return c.font && (c.Mode() == 1 || c.Mode() == 2); }},
    // The classes panel of the mode: metrics classes in Metrics mode,
    // kerning classes in Kerning mode; Command chooses kerning in the
    // others.
    {ID_PREVIEW_EXPANDKERNING,
     [](MetricsContext& c, uint32_t) {
       const int32_t mode = c.Mode();
       if (mode < 0 || mode > 3) return;
       const bool kerning = mode == 2 || ((mode == 0 || mode == 3) && IsCommandKeyDown());
       if (AFXHost* main = AfxGetMainWnd())
         main->SendMessage(WM_COMMAND, kerning ? ID_METRICS_KERNINGASSISTANCE : ID_METRICS_METRICSASSISTANCE, -1);
     },
     HasFontWithClasses},
    // The bar's menu buttons: the command goes with the chosen item.
    {ID_PREVIEW_AUTO_MENU, nullptr,
     [](MetricsContext& c, uint32_t) { return c.font && (c.Mode() == 1 || c.Mode() == 2); }},
    {ID_KERNINGOPTIONS_CLASSKERNING, nullptr, HasFontWithClasses},
    {ID_STRING_NEXT, [](MetricsContext& c, uint32_t) { c.window->panel ? c.window->panel->StepSample(1) : void(); }},
    {ID_STRING_PREV, [](MetricsContext& c, uint32_t) { c.window->panel ? c.window->panel->StepSample(-1) : void(); }},
    {ID_ADD_PAIRS, [](MetricsContext& c, uint32_t) { c.window->AddPairsFromList(); },
     [](MetricsContext& c, uint32_t) { return c.font && c.Mode() == 2; }},
    {ID_METRICS_COPYTOCOMPOSITES, [](MetricsContext& c, uint32_t) { c.window->CopyMetrics(-1); }},
    // The one-action commands come with the transformation windows.
    {ID_METRICS_AUTO, nullptr, Never},
    {ID_TAB_KEY, [](MetricsContext& c, uint32_t) { c.window->OnTabKey(); }},
    {ID_KERNINGOPTIONS_COMMANDBAR,
     [](MetricsContext& c, uint32_t) {
       // The flag is turned before ShowBar, as it is what WM_MDIACTIVATE and SaveBarSettings read
       // later.
       c.window->showCommandBar = !c.window->showCommandBar;
       c.window->ShowBar(IDR_PREVIEW_BAR, c.window->showCommandBar != 0);
       c.window->UpdateModeBarButtons();
     },
     nullptr, [](MetricsContext& c, uint32_t) { return c.window->showCommandBar != 0; }},
    {ID_OTS_SHOWKERNING, [](MetricsContext& c, uint32_t) { c.window->ShowList(!c.window->showList); }, nullptr,
     [](MetricsContext& c, uint32_t) { return c.window->showList != 0; }},
};
// Commands are looked up by ID, so an ID listed twice would make the result depend on the order of
// the rows. This stops such a table from compiling.
static_assert(CommandRowsUnique(kMetricsCommands));

}  // namespace metrics_commands

using metrics_commands::kMetricsCommands;
using metrics_commands::MetricsContext;
using metrics_commands::MetricsRow;

namespace {

// The class commands: 6000 to 6999 show a class in the classes panel, 7000
// to 7999 copy the current glyph's metrics to a class's members.
bool IsClassCommand(uint32_t id) { return id >= 6000 && id <= 7999; }

}  // namespace

// Tells the frame whether a command is enabled. known stays false for a command that isn't the
// window's, and check is -1 where there is no check mark to show. Macro and class commands are
// enabled here without a further test.
bool FPREVIEW::CommandEnabled(uint32_t id, bool* known, int* check) {
  *known = false;
  *check = -1;
  if (IsClassCommand(id) || (id >= kFirstMacroCommand && id <= kLastMacroCommand)) {
    *known = true;
    return true;
  }
  if (const MetricsRow* row = FindCommandRow(kMetricsCommands, id)) {
    *known = true;
    MetricsContext context(this);
    *check = row->CheckState(context);
    return row->IsEnabled(context);
  }
  return false;
}

LRESULT FPREVIEW::OnCommandMessage(uint32_t id) {
  if (!RunCommand(id)) return 0;
  // The bar's menus show the states the command left.
  MarkBarMenus();
  return 1;
}

// True means that the command belongs to this window, also when it is disabled and nothing ran.
// Rows without a run function, such as the two menu buttons, give false.
bool FPREVIEW::RunCommand(uint32_t id) {
  if (id >= kFirstMacroCommand && id <= kLastMacroCommand) {
    // The mode's n-th event macro, run by the main frame.
    SendToMainWindow(kMsgRunMacro, WPARAM(ModeMacroRecord(Mode(), id)), 0);
    return true;
  }
  if (IsClassCommand(id)) {
    // Command 6012 shows class 12 in the classes panel, and 7012 copies the current glyph's
    // metrics to the members of class 12.
    if (id < 7000)
      SendToMainWindow(kMsgFrameSetting, 22, LPARAM(id - 6000));
    else
      CopyMetrics(int32_t(id - 7000));
    return true;
  }
  if (const MetricsRow* row = FindCommandRow(kMetricsCommands, id); row && row->run) {
    MetricsContext context(this);
    if (!row->IsEnabled(context)) return true;
    row->run(context, id);
    return true;
  }
  return false;
}

namespace {

// Menus 929 and 930, item by item.
constexpr uint32_t kAutomaticItems[] = {ID_PREVIEW_AUTO, ID_PREVIEW_EXPANDKERNING, ID_PREVIEW_CLEAR, ID_ADD_PAIRS,
                                        ID_METRICS_COPYTOCOMPOSITES};
// The order has to match the items of the menu, since item n stands for element n - 1: item 2 of
// menu 930 is ID_DEPENDANT_EXCEPTION.
constexpr uint32_t kClassKerningItems[] = {ID_DEPENDANT_CLASS, ID_DEPENDANT_EXCEPTION, ID_DEPENDANT_LOCKED,
                                           ID_DEPENDANT_OFF};

}  // namespace

// Turns the chosen item of a bar menu, counted from 1, into its command and sends it to the window
// like a command from elsewhere. An item of 0 or past the end of the table is ignored, and so is a
// choice from a disabled button.
void FPREVIEW::RunBarMenuItem(uint32_t command, int32_t item) {
  bool known = false;
  int check = -1;
  if (!CommandEnabled(command, &known, &check)) return;
  const bool automatic = command == ID_PREVIEW_AUTO_MENU;
  const size_t count = automatic ? std::size(kAutomaticItems) : std::size(kClassKerningItems);
  if (item < 1 || size_t(item) > count) return;
  SendMessage(kMsgCommand | (automatic ? kAutomaticItems : kClassKerningItems)[item - 1], 0, 0);
}

void FPREVIEW::MarkBarMenus() {
  // The menus are shared by the windows: the active one marks them.
  auto mark = [this](int16_t menuID, const uint32_t* commands, size_t count) {
    MenuRef menu = GetMenu(menuID);
    if (!menu) return;
    // The loop ends with the shorter of the table and the menu, so a menu with fewer items is not
    // overrun. Menu items count from 1.
    for (size_t i = 0; i < count && i < CountMenuItems(menu); ++i) {
      bool known = false;
      int check = -1;
      const MenuItemIndex item = MenuItemIndex(i + 1);
      CommandEnabled(commands[i], &known, &check) ? EnableMenuItem(menu, item) : DisableMenuItem(menu, item);
      CheckMenuItem(menu, item, check > 0);
    }
  };
  mark(929, kAutomaticItems, std::size(kAutomaticItems));
  mark(930, kClassKerningItems, std::size(kClassKerningItems));
}

// Gives the two menu buttons of the command bar their menus. It runs when the bar is shown and
// when the window becomes active again, and finishes by marking the items.
void FPREVIEW::ShowBarMenus() {
  CToolbarManager* manager = AfxGetToolbarManager();
  CToolbarObject* bar = manager && BarOwner() ? manager->FindToolbarObject(IDR_PREVIEW_BAR, 0, BarOwner()) : nullptr;
  if (!bar) return;
  for (CToolbarItem& item : bar->items) {
    if (item.pane != ToolbarItemPane::kMenuButton) continue;
    if (uint32_t(item.command) == ID_PREVIEW_AUTO_MENU) item.menu = 929;
    if (uint32_t(item.command) == ID_KERNINGOPTIONS_CLASSKERNING) item.menu = 930;
  }
  MarkBarMenus();
}

void FPREVIEW::OnFontClosed() {
  // The window goes with its font.
  ShowWindow(0);
  // The index and the view's font are cleared at once, because the close is only posted and other
  // messages may arrive before it. GetFont then gives null, and they find no font to work on.
  fontIndex = -1;
  if (view) view->SetFont(nullptr);
  PostMessage(WM_CLOSE, 0, 0);
}

LRESULT FPREVIEW::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The menu buttons' messages are caught before DocumentWindow::Answer sees them, as their lParam
  // holds the chosen item. Next come the answers shared by the document windows, and only what is
  // left reaches the switch.
  if (message == (kMsgCommand | ID_PREVIEW_AUTO_MENU) || message == (kMsgCommand | ID_KERNINGOPTIONS_CLASSKERNING)) {
    RunBarMenuItem(message & 0xFFFFu, int32_t(lParam));
    return 1;
  }
  if (const auto shared = DocumentWindow::Answer(this, {fontIndex, view, kMetricsWindowKind}, message, wParam, lParam))
    return *shared;
  FONT* font = GetFont();
  switch (message) {
    case WM_MDIACTIVATE:
      // The window's bars come with it, docked along its top edge; they
      // show while it is the active window.
      if (CToolbarManager* manager = AfxGetToolbarManager(); manager && BarOwner()) {
        if (wParam) {
          for (const auto& [number, shown] :
               {std::pair{uint32_t(IDR_METRICS), showToolBar}, std::pair{uint32_t(IDR_PREVIEW_BAR), showCommandBar}}) {
            // Looked up before ShowBar, so a bar made just now skips the second test; ShowBar has
            // already given it its menus.
            CToolbarObject* bar = manager->FindToolbarObject(number, 0, BarOwner());
            if (shown && !bar) ShowBar(number, true);
            if (bar && number == IDR_PREVIEW_BAR) ShowBarMenus();
          }
          RecalcLayout();
        }
        manager->SetOwnedBarsShown(static_cast<LWindow*>(GetHandler()), wParam != 0);
      }
      return AFXMDIWindow::WindowProc(message, wParam, lParam);
    case kMsgDragAccept:
      return TakesDrag(intptr_t(wParam)) ? kDragAccepted : 0;
    case kMsgDragEnter:
      ActivateFrame();
      return 0;
    case kMsgDragLeave:
      return 0;
    case kMsgDragEnd:
      dragSource = reinterpret_cast<AFXHost*>(lParam);
      return 0;
    case kMsgDragDrop:
      DropGlyphs(intptr_t(wParam), intptr_t(lParam));
      return 1;
    case kMsgQueryCurrentGlyph: {
      // A Preview window has no current glyph to report. In Kerning mode lParam 0 asks for the
      // right glyph of the pair and another value for the left one.
      if (!view || !font || view->current < 0 || view->mode == 0) return -1;
      const int32_t at = view->mode == 2 && lParam == 0 ? view->current + 1 : view->current;
      return at < view->itemCount ? view->items[size_t(at)].glyph : -1;
    }
    case kMsgQueryMaster:
      if (!view) return 0;
      // With wParam 0 the layer is given as it is. Otherwise a window outside Metrics and Kerning
      // mode answers -1, since it shows a blend and no single master.
      if (wParam == 0) return view->layer;
      return view->mode == 1 || view->mode == 2 ? view->layer : -1;
    case kMsgQueryWeights:
      // The weights of a Preview or Text window's blend.
      return view && (view->mode == 0 || view->mode == 3) ? reinterpret_cast<LRESULT>(&view->weights) : 0;
    case kMsgSetMaster:
      SetLayer(int32_t(lParam));
      return 1;
    case kMsgWeightsChanged:
      if (view && lParam && font) {
        view->weights.Copy(reinterpret_cast<const WEIGHTVECTOR*>(lParam));
        view->Rebuild();
        view->Layout();
        view->Invalidate();
      }
      return 1;
    case kMsgSelectGlyph:
      // Replaces the current glyph of the line by the one asked for and keeps the same item
      // current. An index outside the font is ignored.
      if (view && font && view->current >= 0 && int32_t(wParam) >= 0 && int32_t(wParam) < font->GlyphCount()) {
        const int32_t keep = view->current;
        view->SetText(ReplaceLineItems(font, view->Text(), keep, keep, int32_t(wParam)));
        view->SelectItem(keep, 1);
      }
      return 1;
    case kMsgGlyphEdited:
    case kMsgFontGlyphChanged:
    case kMsgBatchGlyphEdited:
    case kMsgGlyphMetricsChanged:
    case kMsgGlyphKerningChanged:
    case kMsgFontMastersChanged:
    case kMsgFontChanged:
      if (!NoticeIsAboutOwnFont(message, wParam, lParam)) return 0;
      // A renamed font: the title names it, as the font and glyph windows'
      // titles do.
      if (message == kMsgFontChanged) UpdateTitle();
      // The line follows its font, but not in the middle of a drag or of a
      // change the line writes itself; a rescaled font keeps its pixel
      // size.
      if (view && font && !view->dragging && !view->writingChange) {
        if (message == kMsgFontChanged) view->FollowUnitsPerEm();
        view->Rebuild();
        view->Layout();
        view->Invalidate();
        Refresh(3);
      }
      // The lists follow each glyph changed (all glyphs, or the font).
      if (font && !(view && view->dragging)) {
        // A wParam of 0 or more is the index of the glyph that changed. Negative values, and the
        // two messages about the whole font, mean that more than one may have changed.
        const bool oneGlyph = message != kMsgFontMastersChanged && message != kMsgFontChanged && int32_t(wParam) >= 0;
        if (oneGlyph && message != kMsgGlyphEdited && message != kMsgBatchGlyphEdited &&
            reinterpret_cast<FONT*>(lParam) != font && lParam != LPARAM(fontIndex))
          return 0;
        // A font-wide change: guides (8), vertical metrics (128) and flag
        // 256 leave the values alone; the measurement line (16) only counts
        // while the view measures at it.
        const uint32_t flags = uint32_t(lParam);
        // Flags 136, which is 8 and 128, leave nothing after the mask, so the list is kept. Flag
        // 16 alone is kept while the view doesn't measure at the line. Flags 24, which is 8 and
        // 16, leave 16 and are not equal to 16, so the list is rebuilt.
        const bool keep = message == kMsgFontChanged &&
                          ((flags & ~(8u | 128u | 256u)) == 0 || (flags == 16 && !(view && view->useMeasurementLine)));
        if (oneGlyph)
          GlyphsChanged({int32_t(wParam)});
        else if (!keep)
          RebuildShownList();
      }
      return 0;
    case kMsgSelectionChanged:
      // The font window's selection: the lists filtered by it follow.
      if (wParam == 1 && int32_t(lParam) == fontIndex && ShownList() &&
          ((ShownList() == pairList && (pairFilter == 1 || pairFilter == 2)) ||
           (ShownList() == glyphList && glyphFilter == 1))) {
        FillList(ShownList() == pairList);
        SortList(ShownList() == pairList, ShownList() == pairList ? pairSortColumn : glyphSortColumn);
      }
      return 0;
    case uint32_t(kLCLCSelectionNotify) | uint32_t(kPairListID):
    case uint32_t(kLCLCSelectionNotify) | uint32_t(kGlyphListID):
      OnRowSelected();
      return 1;
    case uint32_t(kMsgControlNotify) | uint32_t(kBarToggleID):
    case 0xE0060000u | uint32_t(kBarToggleID):
      ToggleModeBar();
      return 1;
    case uint32_t(kMsgControlNotify) | uint32_t(kListFilterButtonID):
      // The button's selection is one higher than the filter's number, hence the subtraction.
      if (filterButton) SetListFilter(filterButton->selection - 1);
      return 1;
    case kMsgFontReplaced:
      // wParam is the font being replaced, or 0 for no particular one, and lParam the new one.
      if (view && (wParam == 0 || reinterpret_cast<FONT*>(wParam) == font)) {
        view->SetFont(reinterpret_cast<FONT*>(lParam));
        Refresh(3);
      }
      return 0;
    case kMsgMetricsRefresh:
      // The line text edited in the view.
      if (wParam == 64) SendToMainWindow(kMsgPanelCommand, 2015, 0);
      Refresh(int32_t(wParam));
      return 0;
    case kMsgPanelCommand:
      if (OnPrivateCommand(int32_t(wParam), lParam)) return 1;
      // The in-place editor's value, committed.
      if (wParam == 2019 && lParam >= 201 && lParam <= 204) {
        CommitEditField(int32_t(lParam));
        return 1;
      }
      // A new pixel size from the size dialog.
      if (wParam == 2037) {
        SetPreviewSize(int32_t(lParam));
        return 1;
      }
      // The class kerning expanded into pairs (class kerning off here), or
      // member pairs removed (class kerning on, exceptions kept), for the
      // window of that font.
      if (view && font && reinterpret_cast<FONT*>(lParam) == font) {
        if (wParam == 2035) SetClassKerning(false);
        if (wParam == 2036) {
          // As in SetDependMode, the mode is set and useClassKerning cleared first, so that
          // SetClassKerning does its full work even if class kerning was on already.
          view->dependMode = 1;
          if (OPTIONS* o = AfxGetOptions()) o->PreviewLockDependences = 1;
          view->useClassKerning = 0;
          SetClassKerning(true);
        }
      }
      return 0;
    case kMsgMetricsRemovePair:
      RemoveCurrentPair();
      return 1;
    case kMsgOpenGlyphWindow:
      SendToMainWindow(kMsgOpenGlyphWindow, wParam, fontIndex);
      return 0;
    case kMsgFrameQuery:
      if (wParam == 4) return font != nullptr;
      if (wParam == 21) return view ? view->useClassKerning : 0;
      return 0;
    case kMsgRefreshAll:
      if (view) {
        TakeLineOptions(view);
        view->Rebuild();
        view->Layout();
        view->Invalidate();
      }
      ShowSampleFont();
      return 0;
    case kMsgPanelsPlaced:
    case kMsgSaveUIState:
      return 0;
    case WM_CLOSE:
      // The settings are saved before the base class handles the message, while the bars, their
      // owner and the view still exist.
      SaveBarSettings(true);
      StoreModePreferences(Mode());
      SendToMainWindow(kMsgPanelCommand, 2030, reinterpret_cast<LPARAM>(this));
      return AFXMDIWindow::WindowProc(message, wParam, lParam);
    default:
      return AFXMDIWindow::WindowProc(message, wParam, lParam);
  }
}

AFXHost* MakeMetricsWindow(FMAIN* frame, const char* caption, uint32_t style) {
  FPREVIEW* window = DocumentWindow::Make<FPREVIEW>(frame, caption, style);
  // Not zoomed, it opens as large as its controls want.
  if (window && !(style & kZoomedWindowStyle)) window->FitToControls();
  return window;
}

// The main frame makes metrics windows through this entry, so it has to be registered before the
// first one is asked for.
void RegisterMetricsWindow() { RegisterFrameObject(FrameObjectKind::kMetricsWindow, MakeMetricsWindow); }
