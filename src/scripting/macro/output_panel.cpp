// The output panel: its text, its page and its floating bar.
#include "scripting/macro/output_panel.h"

#include <cstring>

#include "app/dialogs/frame_notifications.h"
#include "app/fmain.h"
#include "app/frame_objects.h"
#include "framework/settings/options.h"
#include "framework/submenus.h"
#include "framework/window_messages.h"
#include "platform/bundle.h"

namespace {

// The face the settings name for the output, at 12 points.
LOGFONT OutputFont(const char* face) {
  LOGFONT font;
  // Heights are in tenths of a point, so 120 is the 12 points.
  font.lfHeight = 120;
  font.lfWeight = 400;
  std::strncpy(font.lfFaceName, face && *face ? face : "monospace", 80);
  return font;
}

}  // namespace

// ---- COutputEdit ----

COutputEdit::COutputEdit(AFXHost* parent) : CCrystalTextView(parent) {
  SetMarginShown(false);
  SetLineNumbersShown(false);
}

// An empty buffer still counts one line, so a single line is text only when it has characters.
// After one AppendLine there are two lines, the text and the empty one behind it.
bool COutputEdit::HasText() const {
  const CCrystalTextBuffer* b = GetViewBuffer();
  return b && (b->GetLineCount() > 1 || b->GetLineLength(0) > 0);
}

void COutputEdit::AppendLine(std::string_view line) {
  CCrystalTextBuffer* b = GetViewBuffer();
  if (!b) return;
  // Past 500 lines the oldest whole lines go; the newest text always stays.
  if (b->GetLineCount() > kMaxLines) b->DeleteTextRaw(nullptr, 0, 0, kDropLines, 0);
  // "abc\r\n" becomes "abc", and "\r\n" becomes an empty view, where the loop's empty test stops
  // before back() would read nothing.
  if (line.size() >= 2)
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  // Taken only now, because dropping old lines above moves the end of the buffer.
  const CTextPos end = b->EndPosition();
  // InsertTextRaw fills these with the position behind the inserted text, which becomes the new
  // caret.
  int32_t el = 0, ec = 0;
  std::string text(line);
  text += '\n';
  b->InsertTextRaw(nullptr, end.line, end.ch, text, el, ec);
  // Printed output is no document to save, so the buffer must not stay marked as changed.
  b->SetModified(false);
  // The selection goes to the end without scrolling; the end is shown.
  SetSelection(CTextPos{el, ec}, CTextPos{el, ec});
  SetAnchor(CTextPos{el, ec});
  cursor_ = CTextPos{el, ec};
  ScrollIntoView(cursor_);
  Invalidate();
}

void COutputEdit::Clear() {
  ClearText();
  ResetViewState();
  Invalidate();
}

// Both ends are read before the deletion. Afterwards only the start is sure to exist, so selection
// and caret collapse onto it.
void COutputEdit::DeleteSelectionText() {
  if (!IsSelection()) return;
  CTextPos s, e;
  GetSelection(s, e);
  GetViewBuffer()->DeleteTextRaw(nullptr, s.line, s.ch, e.line, e.ch);
  GetViewBuffer()->SetModified(false);
  SetSelection(s, s);
  cursor_ = s;
  Invalidate();
}

void COutputEdit::SelectAll() {
  OnViewCommand(ID_EDIT_SELECT_ALL);
  ScrollIntoView(cursor_);
  Invalidate();
}

LRESULT COutputEdit::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) {
    // Delete and Forward Delete remove the selection; other keys move.
    const uint32_t key = uint32_t(wParam) & 0xFF;
    if (key == 0x33 || key == 0x75) {
      DeleteSelectionText();
      // The key counts as used even when nothing was selected, so it goes no further.
      SetHandled(true);
      return 1;
    }
  }
  if (message == WM_RBUTTONDOWN) {
    // The workspace's output menu, its commands for the panel; the text
    // takes the focus first, so that the menu's items ask the panel
    // whether they apply.
    SetFocus();
    Point point = PointFromParam(lParam);
    // The menu is placed in screen coordinates, while the click arrives in the text's own.
    ClientToScreen(&point);
    ShowWorkspaceContextMenu(IDR_CONTEXT_OUTPUT, point, GetParent());
    return 1;
  }
  return CCrystalTextView::WindowProc(message, wParam, lParam);
}

// ---- COutputPanelDlg ----

COutputPanelDlg::COutputPanelDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {}

// The window goes before the object, and only when the control is still a live host with a pane.
COutputPanelDlg::~COutputPanelDlg() {
  if (text) {
    if (AfxIsLiveHost(text) && text->GetPane()) text->DestroyWindow();
    delete text;
    text = nullptr;
  }
}

// Both OnInitDialog and the bar's OnCreate call this; whichever comes second finds the text made
// and leaves it alone.
void COutputPanelDlg::MakeText() {
  if (text) return;
  if (LPane* holder = FindChildPane(kPlaceholderId)) holder->Hide();
  text = new COutputEdit(nullptr);
  Rect client{};
  GetClientRect(&client);
  // 0x10000000 is the visible style bit.
  text->Create(0x10000000u, client, this, kTextId);
  const OPTIONS& options = AfxGetOptionsOrDefaults();
  text->SetFont(OutputFont(options.OutputFontName));
  Layout();
}

void COutputPanelDlg::Layout() {
  // The text fills the page but for its scroll bars along the right and
  // bottom edges.
  Rect client{};
  GetClientRect(&client);
  if (text) text->PlaceWithScrollBars(client);
}

int COutputPanelDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  MakeText();
  return 1;
}

bool COutputPanelDlg::OnPanelCommand(uint32_t id) {
  if (!text) return false;
  switch (id) {
    case ID_PANEL_CLEAR:
      text->Clear();
      return true;
    case ID_PANEL_COPY:
      text->OnViewCommand(ID_EDIT_COPY);
      return true;
    case ID_PANEL_DELETE:
      text->DeleteSelectionText();
      return true;
    case ID_PANEL_SELECTALL:
      text->SelectAll();
      return true;
    case ID_MACROEDITOR_CLOSE:
      // Closing only hides the bar, so the text is kept and lines printed meanwhile are still
      // added.
      if (AFXHost* bar = GetParent()) bar->ShowWindow(0);
      return true;
    default:
      return false;
  }
}

// Answers 1 for a command that applies now and 0 for one that does not: clearing and selecting all
// need text, copying and deleting need a selection.
int COutputPanelDlg::PanelCommandState(uint32_t id) {
  switch (id) {
    case ID_PANEL_CLEAR:
    case ID_PANEL_SELECTALL:
      return text && text->HasText() ? 1 : 0;
    case ID_PANEL_COPY:
    case ID_PANEL_DELETE:
      return text && text->IsSelection() ? 1 : 0;
    case ID_MACROEDITOR_CLOSE:
      return 1;
    default:
      return -1;
  }
}

LRESULT COutputPanelDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    // The base class handles the new size first; Layout then reads the client area that results.
    const LRESULT r = AFXDialog::WindowProc(message, wParam, lParam);
    Layout();
    return r;
  }
  // The scroll bars tell the page; the text scrolls.
  if ((message == WM_VSCROLL || message == WM_HSCROLL) && text) return text->SendMessage(message, wParam, lParam);
  // The first function runs a command, the second tells its state. The state's check argument is
  // ignored, as no command here carries a tick.
  if (RouteCommandMessage(
          message, lParam, [this](uint32_t id) { return OnPanelCommand(id); },
          [this](uint32_t id, int&) { return PanelCommandState(id); }))
    return 1;
  return AFXDialog::WindowProc(message, wParam, lParam);
}

// ---- CMacroOutputBar ----

CMacroOutputBar::~CMacroOutputBar() {
  // Deleting the page also deletes the text, so the bar's text pointer is only an alias and is
  // just reset.
  delete panel;
  panel = nullptr;
  text = nullptr;
}

int CMacroOutputBar::OnCreate(LPARAM lParam) {
  if (AFXMiniGluedWindow::OnCreate(lParam) < 0) return -1;
  panel = new COutputPanelDlg(this);
  if (!EmbedPanelPage(panel, COutputPanelDlg::kTemplate, this)) {
    panel = nullptr;
    return -1;
  }
  // Makes sure the text exists before the bar copies its pointer; a null alias would make the bar
  // drop all output.
  panel->MakeText();
  text = panel->text;
  // Runs the WM_SIZE branch below once, so that the page gets its place before the bar is first
  // shown.
  SendMessage(WM_SIZE, 0, 0);
  return 0;
}

LRESULT CMacroOutputBar::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgPanelCommand && int32_t(wParam) == kPanelApplyTextFonts) {
    if (text) {
      text->SetFont(OutputFont(AfxGetOptionsOrDefaults().OutputFontName));
      text->Invalidate();
    }
    return 1;
  }
  switch (message) {
    case WM_SIZE: {
      const LRESULT r = AFXMiniGluedWindow::WindowProc(message, wParam, lParam);
      if (panel) {
        Rect client{};
        GetClientRect(&client);
        // Rect takes top, left, bottom, right. The page keeps 3 pixels free on each side: a client
        // area of 420 by 220 gives a page of 414 by 214.
        panel->MoveWindow(Rect{int16_t(client.top + 3), int16_t(client.left + 3), int16_t(client.bottom - 3),
                               int16_t(client.right - 3)});
        panel->SendMessage(WM_SIZE, 0, 0);
      }
      Invalidate();
      return r;
    }
    case kMsgOutputText:
      // From the main frame: one whole line, or (wParam) the text cleared.
      if (text) {
        // A nonzero wParam wins, and lParam is then not looked at. Otherwise lParam is a
        // NUL-terminated string that AppendLine copies, so the sender needs to keep it only during
        // the call.
        if (wParam)
          text->Clear();
        else if (lParam)
          text->AppendLine(reinterpret_cast<const char*>(lParam));
      }
      return 1;
    default:
      return AFXMiniGluedWindow::WindowProc(message, wParam, lParam);
  }
}

// Has the signature that RegisterFrameObject takes for a maker; the caption and style handed in
// are not used.
AFXHost* MakeOutputBar(FMAIN* frame, const char*, uint32_t) {
  if (!frame) return nullptr;
  auto* bar = new CMacroOutputBar(frame);
  const std::string title = vx::BundleCopyLocalizedString("IDS_OUTPUT_CAPTION", "Output");
  if (!bar->CreateAtSavedPlace(title.c_str(), 0, 420, 220, frame, int32_t(CG_ID_VIEW_MACROOUTPUT)) || !bar->panel) {
    // A live bar is deleted by its own AfterFinalDetach once the window is destroyed, so deleting
    // it here as well would free it twice. Only a bar that never became live is deleted directly.
    if (AfxIsLiveHost(bar))
      bar->DestroyWindow();
    else
      delete bar;
    return nullptr;
  }
  bar->ShowWindow(0);
  frame->AttachPanel(FMAIN::FramePanel::kOutput, bar);
  return bar;
}
