// The code editor's editable pane: typing, deletion, clipboard, indent,
// undo and redo through the buffer's recorded operations.
#include "controls/editor/crystal_edit_view.h"

#include <algorithm>
#include <cstdlib>

#include "controls/dragdrop/host_drag.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "platform/carbon/carbon_events.h"
#include "platform/kit/l_pane.h"
#include "platform/utf8_steps.h"

// Edits the text of a code view through its buffer, which records each change for undo. The
// typing, deletion and paste methods change the buffer, put the caret at the position the change
// yields and finish with EditDone, which scrolls, updates the caret and tells the parent. Compound
// edits are bracketed by an undo group, and closing a typed line break leads to the automatic
// indent. The drag editor at the end adds text drags: it is source and target of the host drag
// protocol at once, so a drop within it moves its own text.
CCrystalEditView::CCrystalEditView(AFXHost* parent) : CCrystalTextView(parent) {}

CCrystalEditView::~CCrystalEditView() = default;

void CCrystalEditView::ResetViewState() {
  CCrystalTextView::ResetViewState();
  overwrite_ = false;
  autoIndent_ = true;
}

// Sets caret, anchor and both selection ends together, which leaves an empty selection; a stale
// end would point into text that an edit has just removed.
void CCrystalEditView::PlaceCursor(CTextPos pos) { cursor_ = anchor_ = selStart_ = selEnd_ = pos; }

// The common end of an edit. It reads cursor_, so the caret must be placed before the call.
void CCrystalEditView::EditDone() {
  ScrollIntoView(cursor_);
  idealCharPos_ = CharToScreenColumn(cursor_.line, cursor_.ch);
  UpdateCaret();
  NotifyTextChanged();
}

void CCrystalEditView::NotifyTextChanged() {
  if (AFXHost* parent = GetParent())
    parent->SendMessage(WM_COMMAND, WPARAM(kMsgTextChanged + (uint32_t(GetPaneID()) & 0xFFFF)),
                        reinterpret_cast<LPARAM>(GetPane()));
}

// Returns false when there is nothing to delete or the view is read-only. It neither scrolls nor
// notifies the parent, so a caller that makes no further edit has to do that itself, as
// CutSelection does.
bool CCrystalEditView::DeleteSelection(int32_t action) {
  if (!IsSelection() || !IsEditable()) return false;
  CTextPos s, e;
  GetSelection(s, e);
  buffer_->DeleteText(this, s.line, s.ch, e.line, e.ch, action);
  PlaceCursor(s);
  UpdateCaret();
  return true;
}

void CCrystalEditView::OnChar(std::string_view character) {
  if (!IsEditable() || character.empty()) return;
  const char first = character[0];
  if (first == '\r' || first == 3) {
    // In overwrite mode Return just moves to the start of the next line; on the last line, where
    // there is none, it still inserts a break.
    if (overwrite_ && cursor_.line < GetLineCount() - 1) {
      MoveCursor(CTextPos{cursor_.line + 1, 0}, false);
      return;
    }
    // Closing the edit's group tells OnEditOperation, which indents.
    ReplaceSelectionWith("\n", CE_ACTION_TYPING);
    return;
  }
  // The cast matters: the bytes of non-ASCII UTF-8 characters are 128 or more and would be
  // negative as signed char, so they would be dropped as control characters.
  if (uint8_t(first) < 32) return;
  // The removal of a selection or of the overwritten character and the insertion share one group,
  // so they are undone together.
  buffer_->OpenUndoGroup(first != ' ');
  if (IsSelection()) {
    DeleteSelection(CE_ACTION_DELSEL);
  } else if (overwrite_ && cursor_.ch < GetLineLength(cursor_.line)) {
    // Overwriting removes a whole character, not a byte: for a two-byte character at 4, next is 6.
    // At the end of a line nothing is removed, so the line break survives.
    const int32_t next = int32_t(vx::Utf8NextBoundary(GetLineChars(cursor_.line), size_t(cursor_.ch)));
    buffer_->DeleteText(this, cursor_.line, cursor_.ch, cursor_.line, next, CE_ACTION_TYPING);
  }
  int32_t el = 0, ec = 0;
  buffer_->InsertText(this, cursor_.line, cursor_.ch, character, el, ec, CE_ACTION_TYPING);
  PlaceCursor(CTextPos{el, ec});
  buffer_->CloseUndoGroup(this);
  EditDone();
}

bool CCrystalEditView::OnTextInput(const std::string& utf8) {
  if (!IsEditable()) return false;
  // One character at a time, so that each merges into the typing run as a
  // key would.
  for (size_t i = 0; i < utf8.size();) {
    const size_t next = vx::Utf8NextBoundary(utf8, i);
    const std::string_view c = std::string_view(utf8).substr(i, next - i);
    // OnChar ignores control characters other than its two Return codes, so breaks and tabs have
    // to be translated here.
    if (c == "\n") {
      OnChar("\r");
    } else if (c == "\t") {
      IndentOrTab();
    } else {
      OnChar(c);
    }
    i = next;
  }
  return true;
}

void CCrystalEditView::OnEditOperation(int32_t action, std::string_view text) {
  if (action != CE_ACTION_TYPING || text != "\n" || !autoIndent_ || overwrite_ || !buffer_) return;
  // Relies on the caret already standing on the new line; ReplaceSelectionWith places it before it
  // closes the group.
  const int32_t previous = cursor_.line - 1;
  if (previous < 0) return;
  const std::string_view line = GetLineChars(previous);
  size_t blanks = 0;
  while (blanks < line.size() && (line[blanks] == ' ' || line[blanks] == '\t')) ++blanks;
  // A copy rather than a view, since the insertion below changes the buffer that the line belongs
  // to.
  std::string indent(line.substr(0, blanks));
  if (syntaxKind_ == SYNTAX_PYTHON) {
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    // Blanks after the colon are ignored: after a line of one tab, "if x:" and two spaces, the new
    // line starts with two tabs.
    if (end > 0 && line[end - 1] == ':') indent += '\t';
  }
  if (indent.empty()) return;
  int32_t el = 0, ec = 0;
  // Its own undo group: the first Undo takes the indent back alone.
  if (buffer_->InsertText(this, cursor_.line, cursor_.ch, indent, el, ec, CE_ACTION_AUTOINDENT)) {
    PlaceCursor(CTextPos{el, ec});
    UpdateCaret();
  }
}

void CCrystalEditView::DeleteBack() {
  // DeleteForward removes exactly the selection when there is one, so both keys share that path.
  if (IsSelection()) {
    DeleteForward();
    return;
  }
  if (!IsEditable()) return;
  CTextPos start = cursor_;
  if (cursor_.ch > 0) {
    start.ch = int32_t(vx::Utf8PrevBoundary(GetLineChars(cursor_.line), size_t(cursor_.ch)));
  } else if (cursor_.line > 0 && !disableBSAtSOL_) {
    start = CTextPos{cursor_.line - 1, GetLineLength(cursor_.line - 1)};
  } else {
    return;
  }
  buffer_->DeleteText(this, start.line, start.ch, cursor_.line, cursor_.ch, CE_ACTION_BACKSPACE);
  PlaceCursor(start);
  EditDone();
}

void CCrystalEditView::DeleteForward() {
  if (!IsEditable()) return;
  CTextPos s, e;
  GetSelection(s, e);
  // Without a selection the range grows by one character, or by the line break at the end of a
  // line; at the end of the text there is nothing to delete.
  if (s == e) {
    if (e.ch < GetLineLength(e.line))
      e.ch = int32_t(vx::Utf8NextBoundary(GetLineChars(e.line), size_t(e.ch)));
    else if (e.line < GetLineCount() - 1)
      e = CTextPos{e.line + 1, 0};
    else
      return;
  }
  buffer_->DeleteText(this, s.line, s.ch, e.line, e.ch, CE_ACTION_DELETE);
  PlaceCursor(s);
  EditDone();
}

void CCrystalEditView::CutSelection() {
  if (!IsEditable() || !IsSelection()) return;
  // The text must be copied before the deletion, which leaves no selection to read.
  CopyToClipboard(GetSelectedText());
  DeleteSelection(CE_ACTION_CUT);
  NotifyTextChanged();
}

void CCrystalEditView::PasteText() {
  if (!IsEditable()) return;
  std::string text;
  if (!ReadClipboardText(text)) return;
  // Clipboard text may carry CR LF or CR line ends: each is one break.
  std::string lf;
  lf.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      lf += '\n';
      // Skips the LF of a CR LF pair, so "a", CR, LF, "b", CR, "c" becomes three lines and not
      // four.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      lf += text[i];
    }
  }
  ReplaceSelectionWith(lf, CE_ACTION_PASTE);
}

void CCrystalEditView::ReplaceSelectionWith(std::string_view text, int32_t action) {
  if (!IsEditable()) return;
  buffer_->OpenUndoGroup(false);
  DeleteSelection(CE_ACTION_DELSEL);
  // Starts from the caret left by DeleteSelection, so that with empty text the caret stays where
  // the selection began.
  int32_t el = cursor_.line, ec = cursor_.ch;
  if (!text.empty()) buffer_->InsertText(this, cursor_.line, cursor_.ch, text, el, ec, action);
  // The caret must be in place before the group is closed, because OnEditOperation runs from there
  // and indents at the caret.
  PlaceCursor(CTextPos{el, ec});
  buffer_->CloseUndoGroup(this);
  EditDone();
}

bool CCrystalEditView::SelectedBlock(int32_t& first, int32_t& last) const {
  CTextPos s, e;
  GetSelection(s, e);
  if (s.line == e.line) return false;
  first = s.line;
  last = e.ch == 0 ? e.line - 1 : e.line;
  return true;
}

void CCrystalEditView::IndentOrTab() {
  if (!IsEditable()) return;
  int32_t first = 0, last = 0;
  if (SelectedBlock(first, last)) {
    buffer_->OpenUndoGroup(false);
    scrollSuspended_ = true;
    int32_t el = 0, ec = 0;
    for (int32_t l = first; l <= last; ++l) buffer_->InsertText(this, l, 0, "\t", el, ec, CE_ACTION_INDENT);
    scrollSuspended_ = false;
    buffer_->CloseUndoGroup(this);
    // The selection ends at the start of the line after the block, or at the end of the text's
    // last line. SelectedBlock reads either as the same block, so the command can be repeated.
    const CTextPos end = last + 1 < GetLineCount() ? CTextPos{last + 1, 0} : CTextPos{last, GetLineLength(last)};
    anchor_ = CTextPos{first, 0};
    cursor_ = end;
    SetSelection(anchor_, cursor_);
    RecalcScrollBars();
    UpdateCaret();
    NotifyTextChanged();
    return;
  }
  if (overwrite_) {
    // To the next tab stop without changing text.
    const std::string_view text = GetLineChars(cursor_.line);
    // With a tab size of 4, column 5 leads to stop 8, and column 8 to 12.
    const int32_t stop = (CharToScreenColumn(cursor_.line, cursor_.ch) / tabSize_ + 1) * tabSize_;
    int32_t ch = cursor_.ch;
    while (ch < int32_t(text.size()) && CharToScreenColumn(cursor_.line, ch) < stop) {
      const bool tab = text[size_t(ch)] == '\t';
      ch = int32_t(vx::Utf8NextBoundary(text, size_t(ch)));
      // A tab character ends the walk once it has been passed.
      if (tab) break;
    }
    MoveCursor(CTextPos{cursor_.line, ch}, false);
    return;
  }
  ReplaceSelectionWith("\t", CE_ACTION_TYPING);
}

// Takes one level of indent from each line of a selected block; without a block it only moves the
// caret back.
void CCrystalEditView::UnindentOrBacktab() {
  if (!IsEditable()) return;
  int32_t first = 0, last = 0;
  if (SelectedBlock(first, last)) {
    buffer_->OpenUndoGroup(false);
    scrollSuspended_ = true;
    for (int32_t l = first; l <= last; ++l) {
      const std::string_view text = GetLineChars(l);
      // One level is a single leading tab, or else up to tabSize_ leading spaces: with a size of
      // 4, six spaces become two and two become none. A line without leading blanks is left alone.
      int32_t n = 0;
      if (!text.empty() && text[0] == '\t') {
        n = 1;
      } else {
        while (n < tabSize_ && n < int32_t(text.size()) && text[size_t(n)] == ' ') ++n;
      }
      if (n > 0) buffer_->DeleteText(this, l, 0, l, n, CE_ACTION_INDENT);
    }
    scrollSuspended_ = false;
    buffer_->CloseUndoGroup(this);
    const CTextPos end = last + 1 < GetLineCount() ? CTextPos{last + 1, 0} : CTextPos{last, GetLineLength(last)};
    anchor_ = CTextPos{first, 0};
    cursor_ = end;
    SetSelection(anchor_, cursor_);
    RecalcScrollBars();
    UpdateCaret();
    NotifyTextChanged();
    return;
  }
  // To the previous tab stop without changing text.
  const int32_t column = CharToScreenColumn(cursor_.line, cursor_.ch);
  // Subtracting 1 makes a caret on a stop go to the one before: with a size of 4, columns 8 and 6
  // both lead to 4, and column 4 leads to 0.
  const int32_t stop = column > 0 ? ((column - 1) / tabSize_) * tabSize_ : 0;
  MoveCursor(CTextPos{cursor_.line, ScreenColumnToChar(cursor_.line, stop)}, false);
}

void CCrystalEditView::UndoEdit() {
  if (!buffer_ || !buffer_->CanUndo()) return;
  CTextPos pos;
  buffer_->Undo(pos);
  // ValidPos is applied before the position becomes the caret, and the whole view is redrawn
  // because the undone change may lie away from the old caret.
  PlaceCursor(ValidPos(pos));
  Invalidate();
  EditDone();
}

void CCrystalEditView::RedoEdit() {
  if (!buffer_ || !buffer_->CanRedo()) return;
  CTextPos pos;
  buffer_->Redo(pos);
  PlaceCursor(ValidPos(pos));
  Invalidate();
  EditDone();
}

// True means that the command belongs to this view, even if it changed nothing, for example in
// read-only text. Unknown commands go to the base view.
bool CCrystalEditView::OnViewCommand(uint32_t id) {
  switch (id) {
    case ID_EDIT_CUT:
      CutSelection();
      return true;
    case ID_EDIT_PASTE:
      PasteText();
      return true;
    case ID_EDIT_DELETE:
      DeleteForward();
      return true;
    case ID_EDIT_DELETE_BACK:
      DeleteBack();
      return true;
    case ID_EDIT_UNDO:
      UndoEdit();
      return true;
    case ID_EDIT_REDO:
      RedoEdit();
      return true;
    case ID_EDIT_TAB:
      IndentOrTab();
      return true;
    case ID_EDIT_UNTAB:
      UnindentOrBacktab();
      return true;
    case ID_EDIT_SWITCH_OVRMODE:
      overwrite_ = !overwrite_;
      return true;
    case ID_EDIT_REPLACE:
      RunReplaceDialog();
      return true;
    default:
      return CCrystalTextView::OnViewCommand(id);
  }
}

int CCrystalEditView::QueryCommandState(uint32_t id, int& check, std::string* text) {
  // -1 stands for a command without a check state; here only the overwrite mode sets it to 0 or 1.
  // The return value is 1 for an enabled command and 0 for a disabled one.
  check = -1;
  switch (id) {
    case ID_EDIT_CUT:
      return IsSelection() && IsEditable() ? 1 : 0;
    case ID_EDIT_PASTE:
      return IsEditable() && ClipboardHasText() ? 1 : 0;
    case ID_EDIT_DELETE:
      // Needs no selection, unlike Cut, because DeleteForward then takes the next character.
      return IsEditable() ? 1 : 0;
    case ID_EDIT_UNDO:
      return buffer_ && buffer_->CanUndo() ? 1 : 0;
    case ID_EDIT_REDO:
      return buffer_ && buffer_->CanRedo() ? 1 : 0;
    case ID_EDIT_SWITCH_OVRMODE:
      check = overwrite_ ? 1 : 0;
      return 1;
    case ID_EDIT_REPLACE:
      return IsEditable() ? 1 : 0;
    default:
      return CCrystalTextView::QueryCommandState(id, check, text);
  }
}

LRESULT CCrystalEditView::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR) {
    // Return and Enter come as characters; printing characters come as
    // text input (OnTextInput).
    const uint32_t c = uint32_t(wParam) & 0xFF;
    if (c == '\r' || c == 3) {
      OnChar("\r");
      SetHandled(true);
      return 1;
    }
    // Left unhandled, so that the character isn't consumed before it arrives as text input.
    SetHandled(false);
    return 0;
  }
  return CCrystalTextView::WindowProc(message, wParam, lParam);
}

// ---- CCrystalPythonView ----

CCrystalPythonView::CCrystalPythonView(AFXHost* parent) : CCrystalEditView(parent) { syntaxKind_ = SYNTAX_PYTHON; }

bool CCrystalPythonView::OnViewCommand(uint32_t id) {
  if (id == ID_MACROEDITOR_CLOSE) {
    // Hides the window the view's parent sits in.
    AFXHost* parent = GetParent();
    AFXHost* window = parent ? parent->GetParent() : nullptr;
    // The window is hidden and not destroyed, so the view and its text stay.
    if (window) window->ShowWindow(0);
    return true;
  }
  return CCrystalEditView::OnViewCommand(id);
}

int CCrystalPythonView::QueryCommandState(uint32_t id, int& check, std::string* text) {
  if (id == ID_MACROEDITOR_CLOSE) {
    check = -1;
    return 1;
  }
  return CCrystalEditView::QueryCommandState(id, check, text);
}

// ---- CDragRichEditCtrl ----

namespace {

// A press must move this far (in pixels, either way) before it drags.
constexpr int16_t kDragSlop = 3;
constexpr uint32_t kDragTimer = 111;
constexpr uint16_t kEscapeKey = 0x35;

}  // namespace

void CDragRichEditCtrl::OnMouseDownInSelection(Point point) {
  // Armed: a move starts the drag, a release places the caret.
  pressPoint_ = point;
  // With the capture, moves and the release still arrive when the mouse leaves the pane.
  SetCapture();
}

void CDragRichEditCtrl::BeginTextDrag(Point point) {
  // Range and text are saved before StartHostDrag, which asks this editor first and, if it
  // accepts, makes it enter its own drag and move its caret.
  GetSelection(dragFrom_, dragTo_);
  dragText_ = GetSelectedText();
  dragArmed_ = false;
  dropAt_ = PointToTextPos(point);
  Point global = point;
  ClientToScreen(&global);
  StartHostDrag(this, kTextDragKind, global);
  SetTimer(kDragTimer, 150);
}

void CDragRichEditCtrl::EndTextDrag(Point point, bool cancelled) {
  KillTimer(kDragTimer);
  if (cancelled) NotifyHostCancel();
  Point global = point;
  ClientToScreen(&global);
  AFXHost* dropTarget = accepted ? target : nullptr;
  // The drop is delivered inside FinishHostDrag, so this flag tells DropTextHere that the text
  // comes from this very editor. Another editor that receives it has its own flag, still false.
  droppingOwn_ = true;
  // The keys are read at the release, so the choice between copy and move can be made until the
  // last moment.
  copyDrop_ = IsCommandKeyDown() || IsOptionDown();
  const LRESULT dropped =
      FinishHostDrag(this, global, cancelled, reinterpret_cast<LPARAM>(static_cast<const std::string*>(&dragText_)));
  droppingOwn_ = false;
  SetHighlight(false);
  // Nothing dropped here: the caret back at the end of the selection.
  CTextPos s, e;
  GetSelection(s, e);
  if (s == dragFrom_ && e == dragTo_) SetCursorPos(dragTo_);
  // Moved into another editor: the text leaves this one.
  if (!cancelled && dropped == 1 && dropTarget != this && !copyDrop_ && IsEditable() && dragTo_.line < GetLineCount() &&
      dragTo_.ch <= GetLineLength(dragTo_.line)) {
    // DeleteSelection works on the current selection, so the dragged range is selected again
    // first.
    SetSelection(dragFrom_, dragTo_);
    if (DeleteSelection(CE_ACTION_DRAGDROP)) EditDone();
  }
  // The drop data was a pointer to this string, so a target may use it only during the drop and
  // has to copy what it keeps.
  dragText_.clear();
}

bool CDragRichEditCtrl::DropTextHere(const std::string& text) {
  if (!IsEditable() || text.empty()) return false;
  CTextPos at = dropAt_;
  const bool move = droppingOwn_ && !copyDrop_;
  // Both ends count as inside, and this holds for a copy too. The false answer becomes 0 for the
  // drag's source.
  if (droppingOwn_ && dragFrom_ <= at && at <= dragTo_) {
    // Onto the dragged text itself: nothing moves.
    SetSelection(dragFrom_, dragTo_);
    return false;
  }
  // Deletion and insertion form one group, so a single Undo takes back the whole move.
  buffer_->OpenUndoGroup();
  if (move) {
    buffer_->DeleteText(this, dragFrom_.line, dragFrom_.ch, dragTo_.line, dragTo_.ch, CE_ACTION_DRAGDROP);
    // A target behind the removed text shifts. Moving 2, 4 to 2, 9 onto 2, 15 inserts at 2, 10;
    // moving 2, 4 to 4, 3 onto 4, 10 inserts at 2, 11, and onto 7, 5 at 5, 5. A target before it
    // stays as it is.
    if (dragTo_ < at)
      at = at.line == dragTo_.line ? CTextPos{dragFrom_.line, dragFrom_.ch + at.ch - dragTo_.ch}
                                   : CTextPos{at.line - (dragTo_.line - dragFrom_.line), at.ch};
  }
  int32_t el = 0, ec = 0;
  buffer_->InsertText(this, at.line, at.ch, text, el, ec, CE_ACTION_DRAGDROP);
  buffer_->CloseUndoGroup(this);
  // The dropped text stays selected.
  cursor_ = CTextPos{el, ec};
  anchor_ = at;
  SetSelection(at, cursor_);
  EditDone();
  return true;
}

void CDragRichEditCtrl::FollowDrop(Point point) {
  dropAt_ = PointToTextPos(point);
  // The caret shows where the drop goes; this editor's own drag keeps its
  // selection in sight.
  if (IsEditable()) {
    // For a drag from elsewhere the selection collapses to the drop point, which is where
    // ReplaceSelectionWith later inserts.
    if (!dragging) SetSelection(dropAt_, dropAt_);
    SetCursorPos(dropAt_);
  }
  Invalidate();
}

void CDragRichEditCtrl::SetHighlight(bool on) {
  if (highlight_ == on) return;
  highlight_ = on;
  Invalidate();
}

void CDragRichEditCtrl::DrawHighlight() {
  LPane* pane = GetPane();
  if (!pane) return;
  Rect frame, client;
  pane->CalcPortFrameRect(frame);
  GetClientRect(&client);
  // The frame is inset by 2 on each side: in a client area 100 wide it runs from 2 to 98.
  DrawDragFrame(pane, Rect{int16_t(frame.top + client.top + 2), int16_t(frame.left + client.left + 2),
                           int16_t(frame.top + client.bottom - 2), int16_t(frame.left + client.right - 2)});
}

LRESULT CDragRichEditCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgDragAccept:
      // Read-only text refuses both its own kind and those that AcceptsDrag admits.
      return (int32_t(wParam) == kTextDragKind || AcceptsDrag(int32_t(wParam))) && IsEditable() ? kDragAccepted : 0;
    case kMsgDragEnter: {
      Point point;
      // The enter message carries the source and no point, so the mouse is asked.
      GetGlobalMouse(&point);
      ScreenToClient(&point);
      FollowDrop(point);
      SetHighlight(true);
      return 1;
    }
    case kMsgDragLeave:
      // Also sent with the release point just before a drop.
      dropAt_ = PointToTextPos(PointFromParam(lParam));
      SetHighlight(false);
      return 1;
    case kMsgDragTick:
      SetHighlight(false);
      return 1;
    case kMsgDragOver:
      FollowDrop(PointFromParam(lParam));
      return 1;
    case kMsgDragEnd:
      return 1;
    case kMsgDragDrop: {
      // For dragged text the answer matters: on 1 a source editor deletes its copy after a move,
      // so a refused drop has to return 0.
      if (int32_t(wParam) == kTextDragKind) {
        const auto* text = reinterpret_cast<const std::string*>(lParam);
        return text && DropTextHere(*text) ? 1 : 0;
      }
      const std::string text = DropText(int32_t(wParam), lParam);
      if (!text.empty()) ReplaceSelectionWith(text, CE_ACTION_DRAGDROP);
      return 1;
    }
    case WM_MOUSEMOVE:
      if (dragging) {
        Point global = PointFromParam(lParam);
        ClientToScreen(&global);
        TrackHostDrag(this, global);
        return 1;
      }
      if (dragArmed_) {
        const Point p = PointFromParam(lParam);
        // A press at h 50 still waits at 53 and drags at 54. The drag begins at the press point
        // and is then tracked to the current one, so the host now under the mouse is asked at
        // once.
        if (std::abs(p.h - pressPoint_.h) > kDragSlop || std::abs(p.v - pressPoint_.v) > kDragSlop)
          BeginTextDrag(pressPoint_);
        if (dragging) {
          Point global = p;
          ClientToScreen(&global);
          TrackHostDrag(this, global);
        }
        return 1;
      }
      break;
    case WM_LBUTTONUP:
      if (dragging) {
        EndTextDrag(PointFromParam(lParam), false);
        return 1;
      }
      // A press that never became a drag gives up the capture here and goes on to the base view.
      if (dragArmed_ && HasCapture()) ReleaseCapture();
      break;
    case WM_TIMER:
      if (wParam == kDragTimer) {
        // Tracking on the timer keeps over messages coming while the mouse rests. A tick without a
        // drag is swallowed.
        if (dragging) {
          Point global;
          GetGlobalMouse(&global);
          TrackHostDrag(this, global);
        }
        return 1;
      }
      break;
    case WM_KEYDOWN:
      // Escape cancels only a running drag; otherwise the key goes on to the base view.
      if (dragging && uint16_t(wParam) == kEscapeKey) {
        Point point;
        GetGlobalMouse(&point);
        ScreenToClient(&point);
        EndTextDrag(point, true);
        SetHandled(true);
        return 1;
      }
      break;
    case WM_PAINT: {
      // The base paints first, as it would otherwise cover the frame.
      const LRESULT painted = CCrystalPythonView::WindowProc(message, wParam, lParam);
      if (highlight_) DrawHighlight();
      return painted;
    }
    default:
      break;
  }
  return CCrystalPythonView::WindowProc(message, wParam, lParam);
}
