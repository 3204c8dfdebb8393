// The code editor's text buffer: lines, undo history, line flags and the
// views' notifications.
#include "controls/editor/crystal_text_buffer.h"

#include <algorithm>
#include <bit>

#include "platform/bundle.h"

namespace {

bool SingleBit(uint32_t flag) { return std::popcount(flag) == 1; }

}  // namespace

void CCrystalTextBuffer::CInsertContext::RecalcPoint(CTextPos& pos) const {
  if (pos.line < start.line) return;
  if (pos.line == start.line) {
    if (pos.ch > start.ch) {
      pos.ch = pos.ch - start.ch + end.ch;
      pos.line = end.line;
    }
    return;
  }
  pos.line += end.line - start.line;
}

void CCrystalTextBuffer::CDeleteContext::RecalcPoint(CTextPos& pos) const {
  if (pos.line < start.line) return;
  if (pos.line > end.line) {
    pos.line -= end.line - start.line;
    return;
  }
  if (pos.line == end.line && pos.ch >= end.ch) {
    pos.line = start.line;
    pos.ch = pos.ch - end.ch + start.ch;
    return;
  }
  if (pos.line == start.line) {
    if (pos.ch > start.ch) pos.ch = start.ch;
    return;
  }
  pos = start;
}

int32_t CCrystalTextBuffer::GetLineLength(int32_t line) const {
  if (line < 0 || line >= GetLineCount()) return 0;
  return int32_t(lines[size_t(line)].chars.size());
}

std::string_view CCrystalTextBuffer::GetLineChars(int32_t line) const {
  if (line < 0 || line >= GetLineCount()) return {};
  return lines[size_t(line)].chars;
}

uint32_t CCrystalTextBuffer::GetLineFlags(int32_t line) const {
  if (line < 0 || line >= GetLineCount()) return 0;
  return lines[size_t(line)].flags;
}

CTextPos CCrystalTextBuffer::EndPosition() const {
  const int32_t last = std::max(GetLineCount() - 1, 0);
  return {last, GetLineLength(last)};
}

bool CCrystalTextBuffer::GetActionName(int32_t action, std::string& name) const {
  static constexpr const char* kKeys[] = {"IDS_EDITOP_UNKNOWN", "IDS_EDITOP_PASTE",     "IDS_EDITOP_DELSELECTION",
                                          "IDS_EDITOP_CUT",     "IDS_EDITOP_TYPING",    "IDS_EDITOP_BACKSPACE",
                                          "IDS_EDITOP_INDENT",  "IDS_EDITOP_DRAGDROP",  "IDS_EDITOP_REPLACE",
                                          "IDS_EDITOP_DELETE",  "IDS_EDITOP_AUTOINDENT"};
  if (action < 0 || action > CE_ACTION_AUTOINDENT) return false;
  name = vx::BundleCopyLocalizedString(kKeys[action], kKeys[action]);
  return true;
}

bool CCrystalTextBuffer::ResetToEmpty(int mode) {
  lines.emplace_back();
  initialised = true;
  readOnly = false;
  modified = false;
  undoPosition = 0;
  savedPosition = 0;
  lineEndMode = mode;
  groupOpen = false;
  groupStartPending = false;
  NotifyViews(nullptr, nullptr, UPDATE_RESET, -1);
  return true;
}

void CCrystalTextBuffer::ReleaseAll() {
  lines.clear();
  lines.shrink_to_fit();
  ClearUndo();
  initialised = false;
}

void CCrystalTextBuffer::ReplaceAllText(CCrystalBufferView* view, std::string_view text) {
  ReleaseAll();
  ResetToEmpty(0);
  int32_t endLine = 0, endChar = 0;
  InsertText(view, 0, 0, text, endLine, endChar, CE_ACTION_UNKNOWN);
  ClearUndo();
}

void CCrystalTextBuffer::AttachView(CCrystalBufferView* view) {
  if (view && std::find(views.begin(), views.end(), view) == views.end()) views.push_back(view);
}

void CCrystalTextBuffer::DetachView(CCrystalBufferView* view) { std::erase(views, view); }

bool CCrystalTextBuffer::ValidPos(int32_t line, int32_t ch) const {
  return line >= 0 && line < GetLineCount() && ch >= 0 && ch <= GetLineLength(line);
}

void CCrystalTextBuffer::CopyRange(int32_t startLine, int32_t startChar, int32_t endLine, int32_t endChar,
                                   std::string& result, std::string_view lineEnd) const {
  if (!ValidPos(startLine, startChar) || !ValidPos(endLine, endChar)) return;
  if (lineEnd.empty()) lineEnd = "\n";
  if (startLine == endLine) {
    if (endChar < startChar) return;
    result.assign(GetLineChars(startLine).substr(size_t(startChar), size_t(endChar - startChar)));
    return;
  }
  if (endLine < startLine) return;
  std::string out;
  size_t total = 0;
  for (int32_t l = startLine; l <= endLine; ++l) total += lines[size_t(l)].chars.size() + lineEnd.size();
  out.reserve(total);
  out.append(GetLineChars(startLine).substr(size_t(startChar)));
  out.append(lineEnd);
  for (int32_t l = startLine + 1; l < endLine; ++l) {
    out.append(lines[size_t(l)].chars);
    out.append(lineEnd);
  }
  out.append(GetLineChars(endLine).substr(0, size_t(endChar)));
  result = std::move(out);
}

void CCrystalTextBuffer::CopyAll(std::string& result) const {
  if (lines.empty()) return;
  const CTextPos end = EndPosition();
  CopyRange(0, 0, end.line, end.ch, result, "\n");
}

bool CCrystalTextBuffer::InsertTextRaw(CCrystalBufferView* view, int32_t line, int32_t ch, std::string_view text,
                                       int32_t& endLine, int32_t& endChar) {
  if (readOnly || !ValidPos(line, ch)) return false;
  std::string& first = lines[size_t(line)].chars;
  std::string rest = first.substr(size_t(ch));
  first.resize(size_t(ch));

  // Split at every CR and LF: each ends one line.
  std::vector<SLineInfo> added;
  size_t pieceStart = 0;
  bool firstPiece = true;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    const std::string_view piece = text.substr(pieceStart, i - pieceStart);
    if (firstPiece) {
      first.append(piece);
      firstPiece = false;
    } else {
      added.push_back(SLineInfo{std::string(piece), 0});
    }
    pieceStart = i + 1;
  }
  const int32_t count = int32_t(added.size());
  if (count > 0)
    lines.insert(lines.begin() + line + 1, std::make_move_iterator(added.begin()),
                 std::make_move_iterator(added.end()));
  endLine = line + count;
  std::string& last = lines[size_t(endLine)].chars;
  endChar = int32_t(last.size());
  last.append(rest);

  CInsertContext context(CTextPos{line, ch}, CTextPos{endLine, endChar});
  NotifyViews(
      view, &context,
      count > 0 ? uint32_t(UPDATE_LINELENGTH | UPDATE_VERTRANGE) : uint32_t(UPDATE_LINELENGTH | UPDATE_SINGLELINE),
      line);
  if (!modified) SetModified(true);
  return true;
}

bool CCrystalTextBuffer::DeleteTextRaw(CCrystalBufferView* view, int32_t startLine, int32_t startChar, int32_t endLine,
                                       int32_t endChar) {
  if (readOnly) return false;
  if (startLine == endLine) {
    lines[size_t(startLine)].chars.erase(size_t(startChar), size_t(endChar - startChar));
  } else {
    std::string tail = lines[size_t(endLine)].chars.substr(size_t(endChar));
    lines.erase(lines.begin() + startLine + 1, lines.begin() + endLine + 1);
    std::string& first = lines[size_t(startLine)].chars;
    first.resize(size_t(startChar));
    first.append(tail);
  }
  CDeleteContext context(CTextPos{startLine, startChar}, CTextPos{endLine, endChar});
  NotifyViews(view, &context,
              startLine != endLine ? uint32_t(UPDATE_LINELENGTH | UPDATE_VERTRANGE)
                                   : uint32_t(UPDATE_LINELENGTH | UPDATE_SINGLELINE),
              startLine);
  if (!modified) SetModified(true);
  return true;
}

bool CCrystalTextBuffer::InsertText(CCrystalBufferView* view, int32_t line, int32_t ch, std::string_view text,
                                    int32_t& endLine, int32_t& endChar, int32_t action) {
  if (!InsertTextRaw(view, line, ch, text, endLine, endChar)) return false;
  const bool opened = !groupOpen;
  if (opened) {
    groupOpen = true;
    groupStartPending = true;
  }
  PushUndoRecord(true, CTextPos{line, ch}, CTextPos{endLine, endChar}, text, action);
  if (opened) CloseUndoGroup(view);
  return true;
}

bool CCrystalTextBuffer::DeleteText(CCrystalBufferView* view, int32_t startLine, int32_t startChar, int32_t endLine,
                                    int32_t endChar, int32_t action) {
  if (readOnly || !ValidPos(startLine, startChar) || !ValidPos(endLine, endChar) ||
      CTextPos{endLine, endChar} < CTextPos{startLine, startChar})
    return false;
  std::string text;
  CopyRange(startLine, startChar, endLine, endChar, text, "\n");
  if (!DeleteTextRaw(view, startLine, startChar, endLine, endChar)) return false;
  const bool opened = !groupOpen;
  if (opened) {
    groupOpen = true;
    groupStartPending = true;
  }
  PushUndoRecord(false, CTextPos{startLine, startChar}, CTextPos{endLine, endChar}, text, action);
  if (opened) CloseUndoGroup(view);
  return true;
}

void CCrystalTextBuffer::PushUndoRecord(bool insertion, CTextPos start, CTextPos end, std::string_view text,
                                        int32_t action) {
  undo.resize(size_t(undoPosition));
  if (int32_t(undo.size()) >= kUndoLimit) {
    // The oldest whole group goes.
    size_t drop = 1;
    while (drop < undo.size() && !(undo[drop].flags & UNDO_BEGINGROUP)) ++drop;
    undo.erase(undo.begin(), undo.begin() + ptrdiff_t(drop));
    // The saved state moves with the records; once it is gone no undo
    // position reaches it again.
    savedPosition = savedPosition >= int32_t(drop) ? savedPosition - int32_t(drop) : -1;
  }
  SUndoRecord record;
  record.flags = insertion ? uint32_t(UNDO_INSERT) : 0u;
  if (groupStartPending) {
    record.flags |= UNDO_BEGINGROUP;
    groupStartPending = false;
  }
  record.start = start;
  record.end = end;
  record.action = action;
  record.text.assign(text);
  undo.push_back(std::move(record));
  undoPosition = int32_t(undo.size());
}

void CCrystalTextBuffer::OpenUndoGroup(bool mergeWithPrevious) {
  groupOpen = true;
  groupStartPending = undoPosition == 0 || !mergeWithPrevious;
}

void CCrystalTextBuffer::CloseUndoGroup(CCrystalBufferView* view) {
  if (view && undoPosition > 0) {
    groupStartPending = true;
    // Copied: the view may record another change while it is told.
    const int32_t action = undo[size_t(undoPosition - 1)].action;
    const std::string text = undo[size_t(undoPosition - 1)].text;
    view->OnEditOperation(action, text);
  }
  groupOpen = false;
}

bool CCrystalTextBuffer::Undo(CTextPos& cursor) {
  while (undoPosition > 0) {
    --undoPosition;
    const SUndoRecord& record = undo[size_t(undoPosition)];
    if (record.flags & UNDO_INSERT) {
      DeleteTextRaw(nullptr, record.start.line, record.start.ch, record.end.line, record.end.ch);
      cursor = record.start;
    } else {
      int32_t endLine = 0, endChar = 0;
      InsertTextRaw(nullptr, record.start.line, record.start.ch, record.text, endLine, endChar);
      cursor = record.end;
    }
    if (record.flags & UNDO_BEGINGROUP) break;
  }
  SetModified(undoPosition != savedPosition);
  return true;
}

bool CCrystalTextBuffer::Redo(CTextPos& cursor) {
  while (undoPosition < int32_t(undo.size())) {
    const SUndoRecord& record = undo[size_t(undoPosition)];
    if (record.flags & UNDO_INSERT) {
      int32_t endLine = 0, endChar = 0;
      InsertTextRaw(nullptr, record.start.line, record.start.ch, record.text, endLine, endChar);
      cursor = record.end;
    } else {
      DeleteTextRaw(nullptr, record.start.line, record.start.ch, record.end.line, record.end.ch);
      cursor = record.start;
    }
    ++undoPosition;
    if (undoPosition < int32_t(undo.size()) && (undo[size_t(undoPosition)].flags & UNDO_BEGINGROUP)) break;
  }
  SetModified(undoPosition != savedPosition);
  return true;
}

void CCrystalTextBuffer::ClearUndo() {
  undo.clear();
  groupOpen = false;
  groupStartPending = false;
  undoPosition = 0;
  savedPosition = 0;
}

void CCrystalTextBuffer::MarkSaved() {
  savedPosition = undoPosition;
  SetModified(false);
}

void CCrystalTextBuffer::SetLineFlag(int32_t line, uint32_t flag, bool set, bool exclusive) {
  if (!SingleBit(flag)) return;
  if (line == -1) {
    line = FindLineWithFlags(flag);
    if (line == -1) return;
    exclusive = false;
  }
  if (line < 0 || line >= GetLineCount()) return;
  const uint32_t newFlags = set ? (lines[size_t(line)].flags | flag) : (lines[size_t(line)].flags & ~flag);
  if (newFlags == lines[size_t(line)].flags) return;
  if (set && exclusive) {
    const int32_t other = FindLineWithFlags(flag);
    if (other >= 0) {
      lines[size_t(other)].flags &= ~flag;
      NotifyViews(nullptr, nullptr, UPDATE_SINGLELINE | UPDATE_FLAGSONLY, other);
    }
  }
  lines[size_t(line)].flags = newFlags;
  NotifyViews(nullptr, nullptr, UPDATE_SINGLELINE | UPDATE_FLAGSONLY, line);
}

int32_t CCrystalTextBuffer::FindLineWithFlags(uint32_t mask) const {
  for (int32_t l = 0; l < GetLineCount(); ++l)
    if (lines[size_t(l)].flags & mask) return l;
  return -1;
}

int32_t CCrystalTextBuffer::FindLineWithSingleFlag(uint32_t flag) const {
  return SingleBit(flag) ? FindLineWithFlags(flag) : -1;
}

int32_t CCrystalTextBuffer::NextBookmarkLine(int32_t line) const {
  const int32_t count = GetLineCount();
  if (count == 0) return -1;
  if (line < 0 || line >= count) line = 0;
  const int32_t first = (GetLineFlags(line) & LF_BOOKMARKS) ? line + 1 : line;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t l = (first + i) % count;
    if (lines[size_t(l)].flags & LF_BOOKMARKS) return l;
  }
  return -1;
}

int32_t CCrystalTextBuffer::PrevBookmarkLine(int32_t line) const {
  const int32_t count = GetLineCount();
  if (count == 0) return -1;
  if (line < 0 || line >= count) line = count - 1;
  const int32_t first = (GetLineFlags(line) & LF_BOOKMARKS) ? line - 1 : line;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t l = ((first - i) % count + count) % count;
    if (lines[size_t(l)].flags & LF_BOOKMARKS) return l;
  }
  return -1;
}

void CCrystalTextBuffer::NotifyViews(CCrystalBufferView* source, const CUpdateContext* context, uint32_t flags,
                                     int32_t line) {
  // A view may detach itself while it is told.
  const std::vector<CCrystalBufferView*> copy = views;
  for (CCrystalBufferView* view : copy) view->UpdateView(source, context, flags, line);
}
