// The code editor's text pane: layout, drawing, navigation, selection,
// bookmarks, copy and search.
#include "controls/editor/crystal_text_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "controls/buttons/control_wrappers.h"
#include "controls/text/clipboard_text.h"
#include "framework/message_box.h"
#include "framework/window_handlers.h"
#include "framework/window_services.h"
#include "graphics/afxdc.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_events.h"
#include "platform/utf8_steps.h"

namespace {

// Mac modifier bits.
constexpr uint32_t kCmd = 0x0100, kShift = 0x0200, kOption = 0x0800, kControl = 0x1000;

// Mac virtual key codes.
enum : uint16_t {
  kKeyTab = 0x30,
  kKeyDelete = 0x33,
  kKeyF3 = 0x63,
  kKeyF10 = 0x6D,
  kKeyInsert = 0x72,
  kKeyHome = 0x73,
  kKeyPageUp = 0x74,
  kKeyForwardDelete = 0x75,
  kKeyEnd = 0x77,
  kKeyF2 = 0x78,
  kKeyPageDown = 0x79,
  kKeyLeft = 0x7B,
  kKeyRight = 0x7C,
  kKeyDown = 0x7D,
  kKeyUp = 0x7E,
};

// Modifier codes of the table.
constexpr uint8_t kPlain = 8, kShiftOnly = 9, kOptionOnly = 10, kControlOnly = 12, kCmdOnly = 0, kCmdShift = 1;

uint8_t ModifierCode(uint32_t modifiers) {
  uint8_t code = (modifiers & kCmd) ? 0 : 8;
  if (modifiers & kShift) code |= 1;
  if (modifiers & kOption) code |= 2;
  if (modifiers & kControl) code |= 4;
  return code;
}

// A pane of the framework's host views that passes typed text on whole
// and tells its host when it gains or loses the keyboard.
class CCrystalPane : public AFXView {
 public:
  using AFXView::AFXView;
  bool HandleTextInput(const std::string& utf8) override {
    auto* host = dynamic_cast<CCaretWnd*>(GetHost());
    if (host && host->OnTextInput(utf8)) return true;
    return AFXView::HandleTextInput(utf8);
  }

 protected:
  // The host hears of it as the framework's focus messages too, which the
  // views built on this one (the feature editor's) follow.
  void BeTarget() override {
    if (auto* view = dynamic_cast<CCrystalTextView*>(GetHost())) {
      view->SetFocusState(true);
      if (AfxIsLiveHost(view)) view->SendMessage(WM_SETFOCUS, 0, 0);
    }
  }
  void DontBeTarget() override {
    if (auto* view = dynamic_cast<CCrystalTextView*>(GetHost())) {
      view->SetFocusState(false);
      if (AfxIsLiveHost(view)) view->SendMessage(WM_KILLFOCUS, 0, 0);
    }
  }
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool MatchAt(std::string_view line, std::string_view what, size_t at, bool matchCase) {
  if (at + what.size() > line.size()) return false;
  for (size_t i = 0; i < what.size(); ++i) {
    const char a = line[at + i], b = what[i];
    if (matchCase ? a != b : FoldCase(a) != FoldCase(b)) return false;
  }
  return true;
}

}  // namespace

bool IsCrystalWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '@' ||
         (uint8_t(c) & 0x80);
}

int32_t FindInLine(std::string_view line, std::string_view what, int32_t from, int32_t before, uint32_t flags) {
  if (what.empty()) return -1;
  const bool matchCase = flags & FIND_MATCH_CASE;
  auto accept = [&](size_t at) {
    if (!MatchAt(line, what, at, matchCase)) return false;
    // A match starts and ends on character boundaries.
    if (at < line.size() && vx::IsUtf8Continuation(line[at])) return false;
    const size_t end = at + what.size();
    if (end < line.size() && vx::IsUtf8Continuation(line[end])) return false;
    if (flags & FIND_WHOLE_WORD) {
      if (at > 0 && IsCrystalWordChar(line[at - 1])) return false;
      if (end < line.size() && IsCrystalWordChar(line[end])) return false;
    }
    return true;
  };
  if (flags & FIND_DIRECTION_UP) {
    const int32_t last = std::min<int32_t>(before - 1, int32_t(line.size()) - int32_t(what.size()));
    for (int32_t at = last; at >= 0; --at)
      if (accept(size_t(at))) return at;
    return -1;
  }
  for (int32_t at = std::max(from, 0); at + int32_t(what.size()) <= int32_t(line.size()); ++at)
    if (accept(size_t(at))) return at;
  return -1;
}

const std::vector<CrystalKeyBinding>& CrystalKeyTable() {
  static const std::vector<CrystalKeyBinding> table = {
      {'A', true, kCmdOnly, ID_EDIT_SELECT_ALL},
      {'C', true, kCmdOnly, ID_EDIT_COPY},
      {kKeyInsert, false, kCmdOnly, ID_EDIT_COPY},
      {'V', true, kCmdOnly, ID_EDIT_PASTE},
      {kKeyInsert, false, kShiftOnly, ID_EDIT_PASTE},
      {'F', true, kCmdOnly, ID_EDIT_FIND},
      {'H', true, kControlOnly, ID_EDIT_REPLACE},
      {'R', true, kCmdOnly, ID_RUN},
      {kKeyDelete, false, kPlain, ID_EDIT_DELETE_BACK},
      {kKeyDelete, false, kCmdOnly, ID_EDIT_DELETE_WORD_BACK},
      {kKeyDelete, false, kOptionOnly, ID_EDIT_UNDO},
      {kKeyForwardDelete, false, kPlain, ID_EDIT_DELETE},
      {kKeyForwardDelete, false, kShiftOnly, ID_EDIT_CUT},
      {'X', true, kCmdOnly, ID_EDIT_CUT},
      {'Y', true, kCmdOnly, ID_EDIT_REDO},
      {'Z', true, kCmdOnly, ID_EDIT_UNDO},
      {kKeyF10, false, kPlain, ID_TOOLS_OPTIONS},
      {kKeyF2, false, kPlain, ID_EDIT_GOTO_NEXT_BOOKMARK},
      {kKeyF2, false, kCmdOnly, ID_EDIT_TOGGLE_BOOKMARK},
      {kKeyF2, false, kShiftOnly, ID_EDIT_GOTO_PREV_BOOKMARK},
      {kKeyF2, false, kCmdShift, ID_EDIT_CLEAR_ALL_BOOKMARKS},
      {kKeyF3, false, kPlain, ID_EDIT_REPEAT},
      {kKeyF3, false, kShiftOnly, ID_EDIT_FIND_PREVIOUS},
      {kKeyInsert, false, kPlain, ID_EDIT_SWITCH_OVRMODE},
      {kKeyTab, false, kPlain, ID_EDIT_TAB},
      {kKeyTab, false, kShiftOnly, ID_EDIT_UNTAB},
      {kKeyLeft, false, kPlain, ID_EDIT_CHAR_LEFT},
      {kKeyLeft, false, kShiftOnly, ID_EDIT_EXT_CHAR_LEFT},
      {kKeyLeft, false, kCmdOnly, ID_EDIT_WORD_LEFT},
      {kKeyLeft, false, kCmdShift, ID_EDIT_EXT_WORD_LEFT},
      {kKeyRight, false, kPlain, ID_EDIT_CHAR_RIGHT},
      {kKeyRight, false, kShiftOnly, ID_EDIT_EXT_CHAR_RIGHT},
      {kKeyRight, false, kCmdOnly, ID_EDIT_WORD_RIGHT},
      {kKeyRight, false, kCmdShift, ID_EDIT_EXT_WORD_RIGHT},
      {kKeyUp, false, kPlain, ID_EDIT_LINE_UP},
      {kKeyUp, false, kShiftOnly, ID_EDIT_EXT_LINE_UP},
      {kKeyUp, false, kCmdOnly, ID_EDIT_SCROLL_UP},
      {kKeyDown, false, kPlain, ID_EDIT_LINE_DOWN},
      {kKeyDown, false, kShiftOnly, ID_EDIT_EXT_LINE_DOWN},
      {kKeyDown, false, kCmdOnly, ID_EDIT_SCROLL_DOWN},
      {kKeyPageUp, false, kPlain, ID_EDIT_PAGE_UP},
      {kKeyPageUp, false, kShiftOnly, ID_EDIT_EXT_PAGE_UP},
      {kKeyPageDown, false, kPlain, ID_EDIT_PAGE_DOWN},
      {kKeyPageDown, false, kShiftOnly, ID_EDIT_EXT_PAGE_DOWN},
      {kKeyHome, false, kPlain, ID_EDIT_HOME},
      {kKeyHome, false, kShiftOnly, ID_EDIT_EXT_HOME},
      {kKeyHome, false, kCmdOnly, ID_EDIT_TEXT_BEGIN},
      {kKeyHome, false, kCmdShift, ID_EDIT_EXT_TEXT_BEGIN},
      {kKeyEnd, false, kPlain, ID_EDIT_LINE_END},
      {kKeyEnd, false, kShiftOnly, ID_EDIT_EXT_LINE_END},
      {kKeyEnd, false, kCmdOnly, ID_EDIT_TEXT_END},
      {kKeyEnd, false, kCmdShift, ID_EDIT_EXT_TEXT_END},
  };
  return table;
}

uint32_t CrystalKeyCommand(uint16_t keyCode, uint32_t modifiers) {
  const uint8_t code = ModifierCode(modifiers);
  const char c = FoldCase(char(KeyCharacter(keyCode, 0)));
  for (const CrystalKeyBinding& k : CrystalKeyTable()) {
    if (k.modifiers != code) continue;
    if (k.isChar ? (c != 0 && c == char(k.key)) : keyCode == k.key) return k.command;
  }
  return 0;
}

// ---- CCaretWnd ----

CCaretWnd::CCaretWnd(AFXHost* parent) : AFXHost(parent), CCaretMixIn(this) {}

CCaretWnd::~CCaretWnd() = default;

AFXView* CCaretWnd::MakeCreatedPane(const SPaneInfo& info, LCommander* super) {
  return new CCrystalPane(this, info, SViewInfo{}, super);
}

int CCaretWnd::Create(uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) {
  // The editor takes drops through its own handlers, never the host's.
  AFXHost::Create(style & ~0x10u, rect, parent, id);
  style_ = style;
  SendMessage(WM_CREATE, 0, 0);
  return 1;
}

// ---- CCrystalTextView: set-up ----

CCrystalTextView::CCrystalTextView(AFXHost* parent) : CCaretWnd(parent) {
  ownBuffer_ = std::make_unique<CCrystalTextBuffer>();
  ownBuffer_->ResetToEmpty(0);
  std::strcpy(font_.lfFaceName, "FixedSys");
  font_.lfWeight = 400;
  font_.lfHeight = 120;
  AttachToBuffer(nullptr);
}

CCrystalTextView::~CCrystalTextView() {
  if (buffer_) buffer_->DetachView(this);
  buffer_ = nullptr;
  delete vertBar_;
  delete horzBar_;
}

void CCrystalTextView::AttachToBuffer(CCrystalTextBuffer* buffer) {
  if (buffer_) buffer_->DetachView(this);
  buffer_ = buffer ? buffer : ownBuffer_.get();
  buffer_->AttachView(this);
  ResetViewState();
  RecalcScrollBars();
  Invalidate();
}

void CCrystalTextView::ReleaseFonts() {
  for (auto& f : fonts_) f.reset();
}

void CCrystalTextView::SetFont(const LOGFONT& font) {
  font_ = font;
  lineHeight_ = charWidth_ = -1;
  screenLines_ = screenChars_ = -1;
  ReleaseFonts();
  RecalcScrollBars();
  Invalidate();
}

void CCrystalTextView::SetMarginShown(bool on) {
  if (selMargin_ == on) return;
  selMargin_ = on;
  screenChars_ = -1;
  Invalidate();
  RecalcScrollBars();
}

void CCrystalTextView::SetLineNumbersShown(bool on, int32_t width) {
  if (width >= 0) lineNumberWidth_ = width;
  if (lineNumbers_ == on) return;
  lineNumbers_ = on;
  screenChars_ = -1;
  Invalidate();
  RecalcScrollBars();
}

void CCrystalTextView::SetBackgroundColor(int64_t colour) {
  backgroundColor_ = colour;
  Invalidate();
}

void CCrystalTextView::SetText(std::string_view text) {
  if (buffer_) buffer_->ReplaceAllText(nullptr, text);
}

void CCrystalTextView::GetText(std::string& text) const {
  text.clear();
  if (buffer_ && !buffer_->HasNoLines()) buffer_->CopyAll(text);
}

void CCrystalTextView::ClearText() {
  if (!buffer_) return;
  buffer_->ReleaseAll();
  buffer_->ResetToEmpty(0);
  Invalidate();
}

void CCrystalTextView::SetSyntaxKind(SyntaxKind kind) {
  syntaxKind_ = kind;
  std::fill(parseCookies_.begin(), parseCookies_.end(), -1);
  Invalidate();
}

void CCrystalTextView::ResetViewState() {
  topLine_ = offsetChar_ = 0;
  lineHeight_ = charWidth_ = -1;
  screenLines_ = screenChars_ = maxLineLength_ = -1;
  tabSize_ = 2;
  idealCharPos_ = -1;
  anchor_ = cursor_ = selStart_ = selEnd_ = CTextPos{};
  ReleaseFonts();
  parseCookies_.assign(size_t(std::max(GetLineCount(), 1)), -1);
  actualLengths_.assign(size_t(std::max(GetLineCount(), 1)), -1);
  selecting_ = wordSelection_ = lineSelection_ = dragArmed_ = false;
  bookmarksPresent_ = buffer_ && buffer_->FindLineWithFlags(LF_BOOKMARKS) >= 0;
  if (GetPane()) UpdateCaret();
}

// ---- Layout ----

int32_t CCrystalTextView::GetLineCount() const { return buffer_ ? std::max(buffer_->GetLineCount(), 1) : 1; }

int32_t CCrystalTextView::GetLineLength(int32_t line) const { return buffer_ ? buffer_->GetLineLength(line) : 0; }

std::string_view CCrystalTextView::GetLineChars(int32_t line) const {
  return buffer_ ? buffer_->GetLineChars(line) : std::string_view();
}

uint32_t CCrystalTextView::GetLineFlags(int32_t line) const { return buffer_ ? buffer_->GetLineFlags(line) : 0; }

void CCrystalTextView::EnsureMetrics() {
  if (!fonts_[0]) {
    for (int i = 0; i < 4; ++i) {
      LOGFONT f = font_;
      f.lfWeight = (i & 1) ? 700 : font_.lfWeight;
      f.lfItalic = (i & 2) ? 1 : 0;
      fonts_[i] = std::make_unique<CFont>();
      fonts_[i]->CreateFontIndirect(f);
    }
  }
  if (lineHeight_ > 0 && charWidth_ > 0) return;
  AFXDC dc(32);
  dc.SelectFont(fonts_[0]->GetFontRecord());
  SIZE extent{};
  dc.GetTextExtentPoint("X", 1, &extent);
  lineHeight_ = std::max<int32_t>(extent.cy, 1);
  charWidth_ = std::max<int32_t>(extent.cx, 1);
}

int32_t CCrystalTextView::GetLineHeight() {
  EnsureMetrics();
  return lineHeight_;
}

int32_t CCrystalTextView::GetCharWidth() {
  EnsureMetrics();
  return charWidth_;
}

int32_t CCrystalTextView::GetMarginWidth() const {
  if (selMargin_) return 20;
  if (lineNumbers_) return lineNumberWidth_;
  return 1;
}

int32_t CCrystalTextView::GetScreenLines() {
  if (screenLines_ < 0) {
    Rect client{0, 0, 0, 0};
    if (GetPane()) GetClientRect(&client);
    screenLines_ = std::max<int32_t>((client.bottom - client.top) / GetLineHeight(), 1);
  }
  return screenLines_;
}

int32_t CCrystalTextView::GetScreenChars() {
  if (screenChars_ < 0) {
    Rect client{0, 0, 0, 0};
    if (GetPane()) GetClientRect(&client);
    screenChars_ = std::max<int32_t>((client.right - client.left - GetMarginWidth()) / GetCharWidth(), 1);
  }
  return screenChars_;
}

int32_t CCrystalTextView::CharToScreenColumn(int32_t line, int32_t index) const {
  const std::string_view text = GetLineChars(line);
  const size_t end = std::min<size_t>(size_t(std::max(index, 0)), text.size());
  int32_t column = 0;
  for (size_t i = 0; i < end; i = vx::Utf8NextBoundary(text, i))
    column = text[i] == '\t' ? (column / tabSize_ + 1) * tabSize_ : column + 1;
  return column;
}

int32_t CCrystalTextView::ScreenColumnToChar(int32_t line, int32_t column) const {
  const std::string_view text = GetLineChars(line);
  int32_t at = 0;
  size_t i = 0;
  while (i < text.size()) {
    const int32_t next = text[i] == '\t' ? (at / tabSize_ + 1) * tabSize_ : at + 1;
    if (next > column) break;
    at = next;
    i = vx::Utf8NextBoundary(text, i);
  }
  return int32_t(i);
}

int32_t CCrystalTextView::GetLineScreenLength(int32_t line) {
  if (line < 0 || line >= GetLineCount()) return 0;
  if (actualLengths_.size() != size_t(GetLineCount())) actualLengths_.assign(size_t(GetLineCount()), -1);
  int32_t& cached = actualLengths_[size_t(line)];
  if (cached < 0) cached = CharToScreenColumn(line, GetLineLength(line));
  return cached;
}

int32_t CCrystalTextView::GetMaxLineLength() {
  if (maxLineLength_ < 0) {
    maxLineLength_ = 0;
    for (int32_t l = 0; l < GetLineCount(); ++l) maxLineLength_ = std::max(maxLineLength_, GetLineScreenLength(l));
  }
  return maxLineLength_;
}

CTextPos CCrystalTextView::PointToTextPos(Point point) {
  const int32_t lh = GetLineHeight(), cw = GetCharWidth();
  int32_t line = topLine_ + (point.v >= 0 ? point.v / lh : -1 - (-point.v - 1) / lh);
  line = std::clamp(line, 0, GetLineCount() - 1);
  int32_t column = offsetChar_ + (point.h - GetMarginWidth() + cw / 2) / cw;
  if (point.h - GetMarginWidth() + cw / 2 < 0) column = offsetChar_;
  return CTextPos{line, ScreenColumnToChar(line, std::max(column, 0))};
}

Point CCrystalTextView::TextPosToPoint(CTextPos pos) {
  const int32_t x = GetMarginWidth() + (CharToScreenColumn(pos.line, pos.ch) - offsetChar_) * GetCharWidth();
  const int32_t y = (pos.line - topLine_) * GetLineHeight();
  return Point{int16_t(std::clamp(y, -32000, 32000)), int16_t(std::clamp(x, -32000, 32000))};
}

void CCrystalTextView::ScrollToLine(int32_t line) {
  line = std::clamp(line, 0, GetLineCount() - 1);
  if (line == topLine_) return;
  topLine_ = line;
  Invalidate();
  if (vertBar_) vertBar_->SetScrollPos(topLine_);
  UpdateCaret();
}

void CCrystalTextView::ScrollToChar(int32_t column) {
  column = std::max(column, 0);
  if (column == offsetChar_) return;
  offsetChar_ = column;
  Invalidate();
  if (horzBar_) horzBar_->SetScrollPos(offsetChar_);
  UpdateCaret();
}

void CCrystalTextView::ScrollIntoView(CTextPos pos) {
  const int32_t lines = GetScreenLines();
  if (pos.line < topLine_)
    ScrollToLine(pos.line);
  else if (pos.line >= topLine_ + lines)
    ScrollToLine(pos.line - lines + 1);
  const int32_t column = CharToScreenColumn(pos.line, pos.ch);
  const int32_t chars = GetScreenChars();
  if (column < offsetChar_)
    ScrollToChar(column);
  else if (column >= offsetChar_ + chars)
    ScrollToChar(column - chars + 1);
}

void CCrystalTextView::RecalcScrollBars() {
  if (scrollSuspended_ || !GetPane()) return;
  if (vertBar_) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The bar's range ends a page before its maximum: the last line can
    // come to the bottom of the view.
    info.nMax = GetLineCount();
    info.nPage = uint32_t(GetScreenLines());
    info.nPos = topLine_;
    vertBar_->SetScrollInfo(&info);
  }
  if (horzBar_) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = GetMaxLineLength();
    info.nPage = uint32_t(GetScreenChars());
    info.nPos = offsetChar_;
    horzBar_->SetScrollInfo(&info);
  }
  // Everything fits: the view is not left scrolled.
  if (GetScreenLines() >= GetLineCount() && topLine_ > 0) ScrollToLine(0);
  if (GetScreenChars() >= GetMaxLineLength() && offsetChar_ > 0) ScrollToChar(0);
}

void CCrystalTextView::OnScroll(bool vertical, int32_t code, int32_t thumb) {
  const int32_t page = vertical ? GetScreenLines() : GetScreenChars();
  const int32_t count = vertical ? GetLineCount() : GetMaxLineLength();
  int32_t value = vertical ? topLine_ : offsetChar_;
  switch (code) {
    case 0:
      --value;
      break;
    case 1:
      ++value;
      break;
    case 2:
      value -= page - 1;
      break;
    case 3:
      value += page - 1;
      break;
    case 4:
    case 5:
      value = thumb;
      break;
    case 6:
      value = 0;
      break;
    case 7:
      value = count - page + 1;
      break;
    default:
      return;
  }
  value = std::clamp(value, 0, std::max(count - 1, 0));
  if (vertical)
    ScrollToLine(value);
  else
    ScrollToChar(value);
}

// ---- Cursor and selection ----

CTextPos CCrystalTextView::ValidPos(CTextPos pos) const {
  pos.line = std::clamp(pos.line, 0, GetLineCount() - 1);
  const std::string_view text = GetLineChars(pos.line);
  pos.ch = int32_t(vx::Utf8Floor(text, size_t(std::clamp(pos.ch, 0, int32_t(text.size())))));
  return pos;
}

void CCrystalTextView::GetSelection(CTextPos& start, CTextPos& end) const {
  start = std::min(selStart_, selEnd_);
  end = std::max(selStart_, selEnd_);
}

void CCrystalTextView::InvalidateLines(int32_t first, int32_t last) {
  if (!GetPane()) return;
  Rect client;
  GetClientRect(&client);
  const int32_t lh = GetLineHeight();
  if (last < first) std::swap(first, last);
  const int32_t top = std::max<int32_t>((first - topLine_) * lh, client.top);
  const int32_t bottom =
      last == INT32_MAX ? client.bottom : std::min<int32_t>((last - topLine_ + 1) * lh, client.bottom);
  if (bottom <= top) return;
  Rect r{int16_t(top), client.left, int16_t(bottom), client.right};
  InvalidateClientArea(r);
}

void CCrystalTextView::RedrawSelectionChange(CTextPos oldStart, CTextPos oldEnd, CTextPos newStart, CTextPos newEnd) {
  if (oldStart > oldEnd) std::swap(oldStart, oldEnd);
  if (newStart > newEnd) std::swap(newStart, newEnd);
  if (oldStart == newStart && oldEnd == newEnd) return;
  // The lines between the differing ends change their look.
  if (oldStart != newStart)
    InvalidateLines(std::min(oldStart.line, newStart.line), std::max(oldStart.line, newStart.line));
  if (oldEnd != newEnd) InvalidateLines(std::min(oldEnd.line, newEnd.line), std::max(oldEnd.line, newEnd.line));
}

void CCrystalTextView::SetSelection(CTextPos start, CTextPos end) {
  start = ValidPos(start);
  end = ValidPos(end);
  RedrawSelectionChange(selStart_, selEnd_, start, end);
  selStart_ = start;
  selEnd_ = end;
}

void CCrystalTextView::SetCursorPos(CTextPos pos) {
  cursor_ = ValidPos(pos);
  idealCharPos_ = CharToScreenColumn(cursor_.line, cursor_.ch);
  UpdateCaret();
}

std::string CCrystalTextView::GetSelectedText() const {
  CTextPos s, e;
  GetSelection(s, e);
  std::string text;
  if (buffer_ && s != e) buffer_->CopyRange(s.line, s.ch, e.line, e.ch, text);
  return text;
}

int CCrystalTextView::SelectAndShow(CTextPos pos, int32_t length) {
  pos = ValidPos(pos);
  CTextPos end = ValidPos(CTextPos{pos.line, pos.ch + length});
  SetSelection(pos, end);
  cursor_ = end;
  idealCharPos_ = CharToScreenColumn(cursor_.line, cursor_.ch);
  anchor_ = pos;
  UpdateCaret();
  ScrollIntoView(cursor_);
  return 1;
}

void CCrystalTextView::MoveCursor(CTextPos pos, bool extend, bool vertical) {
  cursor_ = ValidPos(pos);
  if (!vertical) idealCharPos_ = CharToScreenColumn(cursor_.line, cursor_.ch);
  ScrollIntoView(cursor_);
  UpdateCaret();
  if (!extend) anchor_ = cursor_;
  SetSelection(anchor_, cursor_);
}

void CCrystalTextView::MoveLeft(bool extend) {
  CTextPos pos = cursor_;
  if (IsSelection() && !extend) {
    CTextPos s, e;
    GetSelection(s, e);
    pos = s;
  } else if (pos.ch > 0) {
    pos.ch = int32_t(vx::Utf8PrevBoundary(GetLineChars(pos.line), size_t(pos.ch)));
  } else if (pos.line > 0) {
    --pos.line;
    pos.ch = GetLineLength(pos.line);
  }
  MoveCursor(pos, extend);
}

void CCrystalTextView::MoveRight(bool extend) {
  CTextPos pos = cursor_;
  if (IsSelection() && !extend) {
    CTextPos s, e;
    GetSelection(s, e);
    pos = e;
  } else if (pos.ch < GetLineLength(pos.line)) {
    pos.ch = int32_t(vx::Utf8NextBoundary(GetLineChars(pos.line), size_t(pos.ch)));
  } else if (pos.line < GetLineCount() - 1) {
    ++pos.line;
    pos.ch = 0;
  }
  MoveCursor(pos, extend);
}

void CCrystalTextView::MoveWordLeft(bool extend) {
  CTextPos pos = cursor_;
  if (pos.ch == 0) {
    if (pos.line > 0) {
      --pos.line;
      pos.ch = GetLineLength(pos.line);
    }
    MoveCursor(pos, extend);
    return;
  }
  const std::string_view text = GetLineChars(pos.line);
  int32_t i = pos.ch;
  while (i > 0 && IsBlank(text[size_t(i - 1)])) --i;
  if (i > 0) {
    const bool word = IsCrystalWordChar(text[size_t(i - 1)]);
    while (i > 0 && !IsBlank(text[size_t(i - 1)]) && IsCrystalWordChar(text[size_t(i - 1)]) == word) --i;
  }
  pos.ch = i;
  MoveCursor(pos, extend);
}

void CCrystalTextView::MoveWordRight(bool extend) {
  CTextPos pos = cursor_;
  const int32_t length = GetLineLength(pos.line);
  if (pos.ch >= length) {
    if (pos.line < GetLineCount() - 1) {
      ++pos.line;
      pos.ch = 0;
    }
    MoveCursor(pos, extend);
    return;
  }
  const std::string_view text = GetLineChars(pos.line);
  int32_t i = pos.ch;
  if (!IsBlank(text[size_t(i)])) {
    const bool word = IsCrystalWordChar(text[size_t(i)]);
    while (i < length && !IsBlank(text[size_t(i)]) && IsCrystalWordChar(text[size_t(i)]) == word) ++i;
  }
  while (i < length && IsBlank(text[size_t(i)])) ++i;
  pos.ch = i;
  MoveCursor(pos, extend);
}

void CCrystalTextView::MoveUp(bool extend) {
  CTextPos pos = cursor_;
  if (idealCharPos_ < 0) idealCharPos_ = CharToScreenColumn(pos.line, pos.ch);
  if (pos.line > 0) {
    --pos.line;
    pos.ch = ScreenColumnToChar(pos.line, idealCharPos_);
  }
  MoveCursor(pos, extend, true);
}

void CCrystalTextView::MoveDown(bool extend) {
  CTextPos pos = cursor_;
  if (idealCharPos_ < 0) idealCharPos_ = CharToScreenColumn(pos.line, pos.ch);
  if (pos.line < GetLineCount() - 1) {
    ++pos.line;
    pos.ch = ScreenColumnToChar(pos.line, idealCharPos_);
  }
  MoveCursor(pos, extend, true);
}

void CCrystalTextView::MovePageUp(bool extend) {
  const int32_t step = std::max(GetScreenLines() - 1, 1);
  ScrollToLine(std::max(topLine_ - step, 0));
  CTextPos pos{std::max(cursor_.line - step, 0), cursor_.ch};
  MoveCursor(pos, extend);
}

void CCrystalTextView::MovePageDown(bool extend) {
  const int32_t step = std::max(GetScreenLines() - 1, 1);
  ScrollToLine(std::min(topLine_ + step, GetLineCount() - 1));
  CTextPos pos{std::min(cursor_.line + step, GetLineCount() - 1), cursor_.ch};
  MoveCursor(pos, extend);
}

void CCrystalTextView::MoveHome(bool extend) {
  const std::string_view text = GetLineChars(cursor_.line);
  int32_t first = 0;
  while (first < int32_t(text.size()) && IsBlank(text[size_t(first)])) ++first;
  CTextPos pos{cursor_.line, (first == int32_t(text.size()) || cursor_.ch == first) ? 0 : first};
  MoveCursor(pos, extend);
}

void CCrystalTextView::MoveEnd(bool extend) { MoveCursor(CTextPos{cursor_.line, GetLineLength(cursor_.line)}, extend); }

CTextPos CCrystalTextView::WordStartAt(CTextPos pos) const {
  const std::string_view text = GetLineChars(pos.line);
  int32_t i = pos.ch;
  while (i > 0 && IsCrystalWordChar(text[size_t(i - 1)])) --i;
  return CTextPos{pos.line, i};
}

CTextPos CCrystalTextView::WordEndAt(CTextPos pos) const {
  const std::string_view text = GetLineChars(pos.line);
  int32_t i = pos.ch;
  while (i < int32_t(text.size()) && IsCrystalWordChar(text[size_t(i)])) ++i;
  return CTextPos{pos.line, i};
}

// ---- Search ----

bool CCrystalTextView::FindText(std::string_view what, CTextPos start, uint32_t flags, bool wrap, CTextPos& found) {
  const CTextPos end{GetLineCount() - 1, GetLineLength(GetLineCount() - 1)};
  return FindTextInBlock(what, start, CTextPos{0, 0}, end, flags, wrap, found);
}

bool CCrystalTextView::FindTextInBlock(std::string_view what, CTextPos start, CTextPos blockStart, CTextPos blockEnd,
                                       uint32_t flags, bool wrap, CTextPos& found) {
  if (what.empty() || !buffer_ || !(blockStart < blockEnd)) return false;
  start = std::clamp(start, blockStart, blockEnd);
  // A match counts only inside the block.
  auto lineMatch = [&](int32_t line, int32_t from, int32_t before) -> int32_t {
    std::string_view text = GetLineChars(line);
    const int32_t lo = line == blockStart.line ? blockStart.ch : 0;
    const int32_t hi = line == blockEnd.line ? blockEnd.ch : int32_t(text.size());
    from = std::max(from, lo);
    before = std::min(before, hi);
    const int32_t at = FindInLine(text.substr(0, size_t(hi)), what, from, before, flags);
    return at >= lo ? at : -1;
  };
  if (flags & FIND_DIRECTION_UP) {
    // The nearest match before the start, then the lines above it.
    for (int pass = 0; pass < (wrap ? 2 : 1); ++pass) {
      const CTextPos from = pass == 0 ? start : blockEnd;
      for (int32_t line = from.line; line >= blockStart.line; --line) {
        const int32_t before = line == from.line ? from.ch + (pass == 0 ? 0 : 1) : INT32_MAX;
        const int32_t at = lineMatch(line, 0, before);
        if (at >= 0) {
          found = CTextPos{line, at};
          return true;
        }
      }
    }
    return false;
  }
  for (int pass = 0; pass < (wrap ? 2 : 1); ++pass) {
    const CTextPos from = pass == 0 ? start : blockStart;
    for (int32_t line = from.line; line <= blockEnd.line; ++line) {
      const int32_t at = lineMatch(line, line == from.line ? from.ch : 0, INT32_MAX);
      if (at >= 0) {
        found = CTextPos{line, at};
        return true;
      }
    }
  }
  return false;
}

void CCrystalTextView::FindNext() {
  if (!searched_ || !buffer_) return;
  if (findDialogId_ == 28412) lastSearchFlags_ &= ~FIND_SEARCH_ALL;
  CTextPos start = cursor_;
  if (lastSearchFlags_ & FIND_DIRECTION_UP) {
    CTextPos s, e;
    GetSelection(s, e);
    start = s;
  }
  CTextPos found;
  if (FindText(lastSearchText_, start, lastSearchFlags_, true, found)) {
    SelectAndShow(found, int32_t(lastSearchText_.size()));
    if (lastSearchFlags_ & FIND_DIRECTION_UP) {
      // Keep the cursor at the match's start so the next upward search
      // goes on before it.
    }
  } else {
    ShowNotFound(lastSearchText_);
  }
}

// ---- Buffer notifications ----

void CCrystalTextView::UpdateView(CCrystalBufferView*, const CUpdateContext* context, uint32_t flags, int32_t line) {
  if (flags & UPDATE_RESET) {
    ResetViewState();
    RecalcScrollBars();
    Invalidate();
    return;
  }
  const size_t count = size_t(GetLineCount());
  line = std::max(line, 0);
  if (flags & UPDATE_SINGLELINE) {
    if (parseCookies_.size() != count) parseCookies_.resize(count, -1);
    if (actualLengths_.size() != count) actualLengths_.resize(count, -1);
    std::fill(parseCookies_.begin() + std::min<ptrdiff_t>(line, ptrdiff_t(count)), parseCookies_.end(), -1);
    if (size_t(line) < count) {
      // The longest line stays known unless this line was it and shrank.
      const int32_t before = actualLengths_[size_t(line)];
      actualLengths_[size_t(line)] = -1;
      if (maxLineLength_ >= 0) {
        const int32_t after = GetLineScreenLength(line);
        if (after >= maxLineLength_)
          maxLineLength_ = after;
        else if (before < 0 || before >= maxLineLength_)
          maxLineLength_ = -1;
      }
    }
  } else {
    parseCookies_.resize(count, -1);
    actualLengths_.resize(count, -1);
    std::fill(parseCookies_.begin() + std::min<ptrdiff_t>(line, ptrdiff_t(count)), parseCookies_.end(), -1);
    std::fill(actualLengths_.begin() + std::min<ptrdiff_t>(line, ptrdiff_t(count)), actualLengths_.end(), -1);
  }
  if (flags & UPDATE_FLAGSONLY) bookmarksPresent_ = buffer_ && buffer_->FindLineWithFlags(LF_BOOKMARKS) >= 0;
  InvalidateLines(line, (flags & UPDATE_SINGLELINE) ? line : INT32_MAX);
  if (context) {
    context->RecalcPoint(cursor_);
    context->RecalcPoint(selStart_);
    context->RecalcPoint(selEnd_);
    context->RecalcPoint(anchor_);
    if (dragArmed_) context->RecalcPoint(dragPressPos_);
    CTextPos top{topLine_, 0};
    context->RecalcPoint(top);
    topLine_ = std::clamp(top.line, 0, GetLineCount() - 1);
    UpdateCaret();
  }
  if (flags & UPDATE_VERTRANGE) RecalcScrollBars();
  if (flags & UPDATE_LINELENGTH) {
    if (!(flags & UPDATE_SINGLELINE)) maxLineLength_ = -1;
    RecalcScrollBars();
  }
}

// ---- Colours and syntax ----

COLORWORD CCrystalTextView::GetClassColor(int32_t colorClass) const {
  if (backgroundColor_ >= 0 && (colorClass == COLORINDEX_WHITESPACE || colorClass == COLORINDEX_BKGND))
    return COLORWORD(backgroundColor_);
  switch (colorClass) {
    case COLORINDEX_WHITESPACE:
    case COLORINDEX_BKGND:
      return GetSysColor(5);
    case COLORINDEX_NORMALTEXT:
      return GetSysColor(8);
    case COLORINDEX_SELMARGIN:
      return RGB(240, 240, 240);
    case COLORINDEX_SELBKGND:
      return GetSysColor(13);
    case COLORINDEX_SELTEXT:
      return GetSysColor(14);
    case COLORINDEX_KEYWORD:
      return RGB(0, 0, 255);
    case COLORINDEX_COMMENT:
      return RGB(128, 128, 128);
    case COLORINDEX_NUMBER:
      return RGB(128, 0, 0);
    case COLORINDEX_OPERATOR:
      return RGB(0, 0, 0);
    case COLORINDEX_STRING:
      return RGB(255, 0, 0);
    case COLORINDEX_PREPROCESSOR:
      return RGB(0, 128, 0);
    default:
      return RGB(255, 0, 0);
  }
}

bool CCrystalTextView::GetLineColorOverride(int32_t line, COLORWORD& background, COLORWORD& text,
                                            bool& drawWhitespace) const {
  const uint32_t flags = GetLineFlags(line);
  if (flags & 0x10000)
    background = RGB(0, 128, 0);
  else if (flags & 0x20000)
    background = RGB(255, 0, 0);
  else if (flags & 0x100000)
    background = RGB(128, 128, 0);
  else
    return false;
  text = RGB(255, 255, 255);
  drawWhitespace = true;
  return true;
}

uint32_t CCrystalTextView::ScanLineSyntax(uint32_t state, std::string_view line, std::vector<TEXTBLOCK>* runs) {
  return ::ScanLineSyntax(syntaxKind_, state, line, runs);
}

uint32_t CCrystalTextView::GetStateAtLineStart(int32_t line) {
  if (line <= 0) return 0;
  const size_t count = size_t(GetLineCount());
  if (parseCookies_.size() != count) parseCookies_.resize(count, -1);
  int32_t known = line - 1;
  while (known >= 0 && parseCookies_[size_t(known)] < 0) --known;
  uint32_t state = known >= 0 ? uint32_t(parseCookies_[size_t(known)]) : 0;
  for (int32_t l = known + 1; l < line; ++l) {
    state = ScanLineSyntax(state, GetLineChars(l), nullptr);
    parseCookies_[size_t(l)] = int32_t(state);
  }
  return state;
}

// ---- Drawing ----

void CCrystalTextView::OnDraw(AFXDC& dc) {
  Rect client;
  GetClientRect(&client);
  const int32_t lh = GetLineHeight();
  const int32_t margin = GetMarginWidth();
  if (backgroundColor_ >= 0)
    dc.FillSolidRect(RectLTRB(client.left, client.top, client.right, client.bottom), COLORWORD(backgroundColor_));
  const int32_t count = GetLineCount();
  for (int32_t y = client.top, line = topLine_; y < client.bottom; y += lh, ++line) {
    const int32_t drawn = line < count ? line : -1;
    const Rect marginCell{int16_t(y), client.left, int16_t(y + lh), int16_t(client.left + margin)};
    const Rect textCell{int16_t(y), int16_t(client.left + margin), int16_t(y + lh), client.right};
    DrawLineMargin(dc, marginCell, drawn);
    DrawLineText(dc, textCell, drawn);
  }
}

void CCrystalTextView::DrawLineMargin(AFXDC& dc, const Rect& rect, int32_t line) {
  const LONGRECT cell = RectLTRB(rect.left, rect.top, rect.right, rect.bottom);
  if (selMargin_) {
    dc.FillSolidRect(cell, GetClassColor(COLORINDEX_SELMARGIN));
    // A bookmark shows as a small rounded mark in the margin.
    if (line >= 0 && (GetLineFlags(line) & LF_BOOKMARKS)) {
      const int32_t cy = (rect.top + rect.bottom) / 2;
      dc.FillSolidRect(RectLTRB(rect.left + 5, cy - 4, rect.left + 15, cy + 4), RGB(0, 0, 160));
    }
    return;
  }
  if (lineNumbers_) {
    dc.FillSolidRect(RectLTRB(rect.right - 3, rect.top, rect.right, rect.bottom), GetClassColor(COLORINDEX_BKGND));
    dc.FillSolidRect(RectLTRB(rect.left, rect.top, rect.right - 5, rect.bottom), GetClassColor(COLORINDEX_SELMARGIN));
    if (line >= 0) {
      char number[16];
      std::snprintf(number, sizeof number, "%d", line + 1);
      EnsureMetrics();
      dc.SelectFont(fonts_[0]->GetFontRecord());
      SIZE extent{};
      dc.GetTextExtentPoint(number, int32_t(std::strlen(number)), &extent);
      dc.SetColors(GetClassColor(COLORINDEX_NORMALTEXT), GetClassColor(COLORINDEX_SELMARGIN));
      const int32_t x = rect.right - 8 - extent.cx;
      const int32_t y = rect.top + (rect.bottom - rect.top - extent.cy) / 2;
      const LONGRECT clip = RectLTRB(rect.left, rect.top, rect.right - 8, rect.bottom);
      dc.ExtTextOut(x, y, ETO_CLIPPED, &clip, number, int32_t(std::strlen(number)));
    }
    return;
  }
  dc.FillSolidRect(cell, GetClassColor(COLORINDEX_BKGND));
}

void CCrystalTextView::DrawLineText(AFXDC& dc, const Rect& rect, int32_t line) {
  const LONGRECT cell = RectLTRB(rect.left, rect.top, rect.right, rect.bottom);
  if (line < 0) {
    dc.FillSolidRect(cell, GetClassColor(COLORINDEX_WHITESPACE));
    return;
  }
  EnsureMetrics();
  COLORWORD background = 0, lineText = 0;
  bool whitespace = false;
  const bool overridden = GetLineColorOverride(line, background, lineText, whitespace);
  if (!overridden) background = GetClassColor(COLORINDEX_BKGND);
  dc.FillSolidRect(cell, background);

  const std::string_view text = GetLineChars(line);
  const int32_t cw = charWidth_;
  CTextPos selS, selE;
  GetSelection(selS, selE);
  const bool active = IsActive();
  // The selected byte range of this line (end past the line: its line end).
  int32_t selFrom = -1, selTo = -1;
  bool lineEndSelected = false;
  if (active && selS != selE && selS.line <= line && line <= selE.line) {
    selFrom = selS.line == line ? selS.ch : 0;
    selTo = selE.line == line ? selE.ch : int32_t(text.size());
    lineEndSelected = selE.line > line;
  }

  std::vector<TEXTBLOCK> runs;
  if (!text.empty()) {
    const uint32_t state = GetStateAtLineStart(line);
    const uint32_t end = ScanLineSyntax(state, text, &runs);
    if (size_t(line) < parseCookies_.size()) parseCookies_[size_t(line)] = int32_t(end);
  }
  if (runs.empty() || runs.front().charPos > 0) runs.insert(runs.begin(), TEXTBLOCK{0, COLORINDEX_NORMALTEXT});

  // Draw piece by piece: a piece is a run of one colour and one selection
  // state; tabs are drawn as spaces to the next tab stop.
  int32_t column = 0;
  size_t i = 0;
  size_t runIndex = 0;
  std::string piece;
  while (i < text.size()) {
    while (runIndex + 1 < runs.size() && runs[runIndex + 1].charPos <= int32_t(i)) ++runIndex;
    const int32_t colorClass = runs[runIndex].colorIndex;
    const bool selected = int32_t(i) >= selFrom && int32_t(i) < selTo;
    const size_t runEnd = runIndex + 1 < runs.size() ? size_t(runs[runIndex + 1].charPos) : text.size();
    size_t stop = std::min(runEnd, text.size());
    if (selFrom >= 0) {
      if (!selected && int32_t(i) < selFrom) stop = std::min(stop, size_t(selFrom));
      if (selected) stop = std::min(stop, size_t(selTo));
    }
    if (stop <= i) stop = vx::Utf8NextBoundary(text, i);
    piece.clear();
    const int32_t startColumn = column;
    for (size_t k = i; k < stop;) {
      const size_t next = vx::Utf8NextBoundary(text, k);
      if (text[k] == '\t') {
        const int32_t to = (column / tabSize_ + 1) * tabSize_;
        piece.append(size_t(to - column), ' ');
        column = to;
      } else {
        piece.append(text.substr(k, next - k));
        ++column;
      }
      k = next;
    }
    i = std::max(stop, vx::Utf8Floor(text, stop));
    if (column <= offsetChar_) continue;
    COLORWORD ink = overridden ? lineText : GetClassColor(colorClass);
    COLORWORD paper = background;
    if (selected) {
      ink = GetClassColor(COLORINDEX_SELTEXT);
      paper = GetClassColor(COLORINDEX_SELBKGND);
    }
    // Characters left of the first visible column are skipped.
    std::string_view shown = piece;
    int32_t shownColumn = startColumn;
    while (shownColumn < offsetChar_ && !shown.empty()) {
      shown.remove_prefix(vx::Utf8NextBoundary(shown, 0));
      ++shownColumn;
    }
    const int32_t x = rect.left + (shownColumn - offsetChar_) * cw;
    const int32_t width = (column - shownColumn) * cw;
    if (x >= rect.right) break;
    const LONGRECT box = RectLTRB(x, rect.top, std::min<int32_t>(x + width, rect.right), rect.bottom);
    dc.FillSolidRect(box, paper);
    dc.SelectFont(fonts_[0]->GetFontRecord());
    dc.SetColors(ink, paper);
    // Each character in its own cell of the grid, so that the text stays
    // on the columns the caret and the mouse use whatever the font's
    // fractional advance.
    int32_t cx = x;
    for (size_t k = 0; k < shown.size() && cx < rect.right; cx += cw) {
      const size_t next = vx::Utf8NextBoundary(shown, k);
      if (shown[k] != ' ') {
        const LONGRECT cellBox = RectLTRB(cx, rect.top, std::min<int32_t>(cx + cw, rect.right), rect.bottom);
        dc.ExtTextOut(cx, rect.top, ETO_CLIPPED, &cellBox, shown.data() + k, int32_t(next - k));
      }
      k = next;
    }
  }
  if (lineEndSelected) {
    const int32_t x = rect.left + (column - offsetChar_) * cw;
    if (x >= rect.left && x < rect.right)
      dc.FillSolidRect(RectLTRB(x, rect.top, std::min<int32_t>(x + cw, rect.right), rect.bottom),
                       GetClassColor(COLORINDEX_SELBKGND));
  }
}

// ---- Caret and focus ----

void CCrystalTextView::UpdateCaret() {
  if (!GetPane()) return;
  const int32_t column = CharToScreenColumn(cursor_.line, cursor_.ch);
  if (hasFocus_ && column >= offsetChar_ && cursor_.line >= topLine_) {
    StartCaret(2, int16_t(GetLineHeight()));
    SetCaretPos(TextPosToPoint(cursor_));
    ShowCaretNow();
  } else {
    HideCaret();
  }
}

void CCrystalTextView::SetFocusState(bool focus) {
  if (hasFocus_ == focus) return;
  hasFocus_ = focus;
  if (IsSelection()) {
    CTextPos s, e;
    GetSelection(s, e);
    InvalidateLines(s.line, e.line);
  }
  UpdateCaret();
}

// ---- Clipboard ----

bool CCrystalTextView::ClipboardHasText() { return ClipboardTextSize() > 0; }

void CCrystalTextView::CopyToClipboard(const std::string& text) { WriteClipboardText(text); }

bool CCrystalTextView::ReadClipboardText(std::string& text) { return ::ReadClipboardText(&text); }

// ---- Commands ----

bool CCrystalTextView::OnViewCommand(uint32_t id) {
  if (!buffer_) return false;
  switch (id) {
    case ID_EDIT_CHAR_LEFT:
      MoveLeft(false);
      return true;
    case ID_EDIT_EXT_CHAR_LEFT:
      MoveLeft(true);
      return true;
    case ID_EDIT_CHAR_RIGHT:
      MoveRight(false);
      return true;
    case ID_EDIT_EXT_CHAR_RIGHT:
      MoveRight(true);
      return true;
    case ID_EDIT_WORD_LEFT:
      MoveWordLeft(false);
      return true;
    case ID_EDIT_EXT_WORD_LEFT:
      MoveWordLeft(true);
      return true;
    case ID_EDIT_WORD_RIGHT:
      MoveWordRight(false);
      return true;
    case ID_EDIT_EXT_WORD_RIGHT:
      MoveWordRight(true);
      return true;
    case ID_EDIT_LINE_UP:
      MoveUp(false);
      return true;
    case ID_EDIT_EXT_LINE_UP:
      MoveUp(true);
      return true;
    case ID_EDIT_LINE_DOWN:
      MoveDown(false);
      return true;
    case ID_EDIT_EXT_LINE_DOWN:
      MoveDown(true);
      return true;
    case ID_EDIT_PAGE_UP:
      MovePageUp(false);
      return true;
    case ID_EDIT_EXT_PAGE_UP:
      MovePageUp(true);
      return true;
    case ID_EDIT_PAGE_DOWN:
      MovePageDown(false);
      return true;
    case ID_EDIT_EXT_PAGE_DOWN:
      MovePageDown(true);
      return true;
    case ID_EDIT_HOME:
      MoveHome(false);
      return true;
    case ID_EDIT_EXT_HOME:
      MoveHome(true);
      return true;
    case ID_EDIT_LINE_END:
      MoveEnd(false);
      return true;
    case ID_EDIT_EXT_LINE_END:
      MoveEnd(true);
      return true;
    case ID_EDIT_TEXT_BEGIN:
      MoveCursor(CTextPos{0, 0}, false);
      return true;
    case ID_EDIT_EXT_TEXT_BEGIN:
      MoveCursor(CTextPos{0, 0}, true);
      return true;
    case ID_EDIT_TEXT_END:
      MoveCursor(buffer_->EndPosition(), false);
      return true;
    case ID_EDIT_EXT_TEXT_END:
      MoveCursor(buffer_->EndPosition(), true);
      return true;
    case ID_EDIT_SCROLL_UP:
      ScrollToLine(topLine_ - 1);
      return true;
    case ID_EDIT_SCROLL_DOWN:
      ScrollToLine(topLine_ + 1);
      return true;
    case ID_EDIT_COPY:
      if (IsSelection()) CopyToClipboard(GetSelectedText());
      return true;
    case ID_EDIT_SELECT_ALL: {
      const CTextPos end = buffer_->EndPosition();
      SetSelection(CTextPos{0, 0}, end);
      anchor_ = CTextPos{0, 0};
      cursor_ = end;
      UpdateCaret();
      return true;
    }
    case ID_RUN:
      if (AFXHost* parent = GetParent()) parent->OnCommand(ID_MACRO_RUN, 0);
      return true;
    case ID_TOOLS_OPTIONS:
      if (AFXHost* main = AfxGetMainWnd()) main->OnCommand(ID_TOOLS_OPTIONS, 0);
      return true;
    case ID_EDIT_FIND:
      RunFindDialog();
      return true;
    case ID_EDIT_REPEAT:
      FindNext();
      return true;
    case ID_EDIT_FIND_PREVIOUS: {
      const uint32_t saved = lastSearchFlags_;
      lastSearchFlags_ ^= FIND_DIRECTION_UP;
      FindNext();
      lastSearchFlags_ = (lastSearchFlags_ & ~FIND_DIRECTION_UP) | (saved & FIND_DIRECTION_UP);
      return true;
    }
    case ID_EDIT_TOGGLE_BOOKMARK: {
      const bool on = GetLineFlags(cursor_.line) & LF_BOOKMARKS;
      buffer_->SetLineFlag(cursor_.line, LF_BOOKMARKS, !on, false);
      bookmarksPresent_ = buffer_->FindLineWithFlags(LF_BOOKMARKS) >= 0;
      return true;
    }
    case ID_EDIT_GOTO_NEXT_BOOKMARK:
    case ID_EDIT_GOTO_PREV_BOOKMARK: {
      const int32_t line = id == ID_EDIT_GOTO_NEXT_BOOKMARK ? buffer_->NextBookmarkLine(cursor_.line)
                                                            : buffer_->PrevBookmarkLine(cursor_.line);
      if (line >= 0) MoveCursor(CTextPos{line, 0}, false);
      return true;
    }
    case ID_EDIT_CLEAR_ALL_BOOKMARKS:
      for (int32_t l = 0; l < buffer_->GetLineCount(); ++l) buffer_->SetLineFlag(l, LF_BOOKMARKS, false, false);
      bookmarksPresent_ = false;
      return true;
    case ID_EDIT_CLEAR_BOOKMARKS:
      for (uint32_t n = 0; n < 10; ++n) buffer_->SetLineFlag(-1, 1u << n, false, false);
      return true;
    default:
      break;
  }
  if (id >= ID_EDIT_TOGGLE_BOOKMARK0 && id < ID_EDIT_TOGGLE_BOOKMARK0 + 10) {
    const uint32_t flag = 1u << (id - ID_EDIT_TOGGLE_BOOKMARK0);
    buffer_->SetLineFlag(cursor_.line, flag, !(GetLineFlags(cursor_.line) & flag), true);
    return true;
  }
  if (id >= ID_EDIT_GO_BOOKMARK0 && id < ID_EDIT_GO_BOOKMARK0 + 10) {
    const int32_t line = buffer_->FindLineWithSingleFlag(1u << (id - ID_EDIT_GO_BOOKMARK0));
    if (line >= 0) MoveCursor(CTextPos{line, 0}, false);
    return true;
  }
  return false;
}

int CCrystalTextView::QueryCommandState(uint32_t id, int& check, std::string* text) {
  check = -1;
  switch (id) {
    case ID_EDIT_COPY:
      return IsSelection() ? 1 : 0;
    case ID_EDIT_SELECT_ALL:
    case ID_EDIT_FIND:
      return 1;
    case ID_EDIT_REPEAT:
    case ID_EDIT_FIND_PREVIOUS:
      return searched_ ? 1 : 0;
    case ID_EDIT_GOTO_NEXT_BOOKMARK:
    case ID_EDIT_GOTO_PREV_BOOKMARK:
    case ID_EDIT_CLEAR_ALL_BOOKMARKS:
      return bookmarksPresent_ ? 1 : 0;
    case ID_EDIT_INDICATOR_POSITION:
      if (text) {
        char s[48];
        std::snprintf(s, sizeof s, "Ln %d, Col %d", cursor_.line + 1,
                      vx::Utf8CharCount(GetLineChars(cursor_.line), size_t(cursor_.ch)) + 1);
        *text = s;
      }
      return 1;
    case ID_EDIT_INDICATOR_CRLF:
      if (text) {
        static const char* const kModes[] = {"DOS", "UNIX", "MAC"};
        const int mode = buffer_ ? buffer_->GetLineEndMode() : 0;
        *text = (mode >= 0 && mode <= 2) ? kModes[mode] : "";
      }
      return 1;
    default:
      return -1;
  }
}

bool CCrystalTextView::OnKeyPress(uint16_t keyCode, uint32_t modifiers) {
  const uint32_t command = CrystalKeyCommand(keyCode, modifiers);
  if (!command) return false;
  OnCommand(command, 0);
  return true;
}

void CCrystalTextView::ShowNotFound(const std::string& text) {
  const std::string format = vx::BundleCopyLocalizedString("IDS_EDIT_TEXT_NOT_FOUND", "Cannot find the text \"%s\".");
  std::string message;
  const size_t at = format.find("%s");
  message = at == std::string::npos ? format : format.substr(0, at) + text + format.substr(at + 2);
  AfxMessageBox(message.c_str());
}

// ---- Mouse ----

void CCrystalTextView::OnMouseButton(uint32_t message, Point point, uint32_t modifiers) {
  const bool shift = modifiers & kShift, command = modifiers & kCmd;
  if (message == WM_LBUTTONUP) {
    if (dragArmed_) {
      dragArmed_ = false;
      MoveCursor(PointToTextPos(point), false);
    }
    selecting_ = false;
    KillTimer(1001);
    if (HasCapture()) ReleaseCapture();
    return;
  }
  if (message == WM_RBUTTONDOWN) {
    const CTextPos pos = PointToTextPos(point);
    CTextPos s, e;
    GetSelection(s, e);
    if (!(s <= pos && pos < e)) MoveCursor(pos, false);
    return;
  }
  SetFocus();
  lastMouse_ = point;
  const CTextPos pos = PointToTextPos(point);
  wordSelection_ = lineSelection_ = false;
  if (point.h < GetMarginWidth()) {
    if (command) {
      OnViewCommand(ID_EDIT_SELECT_ALL);
      return;
    }
    lineSelection_ = true;
    const CTextPos lineStart{pos.line, 0};
    const CTextPos next =
        pos.line + 1 < GetLineCount() ? CTextPos{pos.line + 1, 0} : CTextPos{pos.line, GetLineLength(pos.line)};
    if (!shift) anchor_ = lineStart;
    cursor_ = anchor_ <= lineStart ? next : lineStart;
    SetSelection(anchor_, cursor_);
  } else if (message == WM_LBUTTONDBLCLK || command) {
    wordSelection_ = true;
    anchor_ = WordStartAt(pos);
    cursor_ = WordEndAt(pos);
    SetSelection(anchor_, cursor_);
  } else {
    CTextPos s, e;
    GetSelection(s, e);
    if (DragAllowed() && s != e && s <= pos && pos < e) {
      dragArmed_ = true;
      dragPressPos_ = pos;
      OnMouseDownInSelection(point);
      return;
    }
    cursor_ = pos;
    if (!shift) anchor_ = pos;
    SetSelection(anchor_, cursor_);
  }
  idealCharPos_ = CharToScreenColumn(cursor_.line, cursor_.ch);
  UpdateCaret();
  selecting_ = true;
  SetCapture();
  SetTimer(1001, 100);
}

void CCrystalTextView::OnMouseDrag(Point point) {
  if (!selecting_) return;
  lastMouse_ = point;
  CTextPos pos = PointToTextPos(point);
  if (lineSelection_) {
    pos = pos < anchor_ ? CTextPos{pos.line, 0}
                        : (pos.line + 1 < GetLineCount() ? CTextPos{pos.line + 1, 0}
                                                         : CTextPos{pos.line, GetLineLength(pos.line)});
  } else if (wordSelection_) {
    pos = pos < anchor_ ? WordStartAt(pos) : WordEndAt(pos);
  }
  cursor_ = pos;
  SetSelection(anchor_, cursor_);
  UpdateCaret();
}

// ---- Window ----

int CCrystalTextView::OnCreate(LPARAM) {
  SetTimer(1, 100);
  // The scroll bars are the parent's panes of this view's ID plus 10000
  // (vertical) and 20000 (horizontal), when it has them.
  if (AFXHost* parent = GetParent()) {
    const int32_t id = GetPaneID();
    if (id > 0 && parent->FindChildPane(id + 10000)) {
      vertBar_ = new CScrollBar;
      vertBar_->SubclassDlgItem(id + 10000, parent);
    }
    if (id > 0 && parent->FindChildPane(id + 20000)) {
      horzBar_ = new CScrollBar;
      horzBar_->SubclassDlgItem(id + 20000, parent);
    }
  }
  RecalcScrollBars();
  return 0;
}

void CCrystalTextView::PlaceWithScrollBars(const Rect& place) {
  Rect text = place;
  AFXHost* parent = GetParent();
  const int32_t id = GetPaneID();
  LPane* vertical = parent && id > 0 ? parent->FindChildPane(id + 10000) : nullptr;
  LPane* horizontal = parent && id > 0 ? parent->FindChildPane(id + 20000) : nullptr;
  if (vertical) text.right = int16_t(text.right - kScrollBarSize);
  if (horizontal) text.bottom = int16_t(text.bottom - kScrollBarSize);
  auto moveBar = [](LPane* bar, const Rect& r) {
    bar->PlaceInSuperImageAt(r.left, r.top, true);
    bar->ResizeFrameTo(int16_t(r.right - r.left), int16_t(r.bottom - r.top), true);
  };
  if (vertical) moveBar(vertical, Rect{text.top, text.right, text.bottom, place.right});
  if (horizontal) moveBar(horizontal, Rect{text.bottom, text.left, place.bottom, text.right});
  MoveWindow(text);
  SendMessage(WM_SIZE, 0, 0);
}

void CCrystalTextView::OnDestroy() {
  KillTimer(1);
  KillTimer(1001);
  StopCaret();
}

LRESULT CCrystalTextView::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      LPane* pane = GetPane();
      if (!pane || !pane->GetMacPort()) return 1;
      AFXDC dc = AFXDC::AFXDCOnHost(pane);
      OnDraw(dc);
      RedrawCaret();
      return 1;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_CREATE:
      return OnCreate(lParam);
    case WM_SIZE:
      screenLines_ = screenChars_ = -1;
      RecalcScrollBars();
      Invalidate();
      return 1;
    case WM_TIMER:
      if (wParam == 1) {
        Blink();
      } else if (wParam == 1001 && selecting_) {
        Rect client;
        GetClientRect(&client);
        const int32_t lh = GetLineHeight();
        if (lastMouse_.v < client.top)
          ScrollToLine(topLine_ - (lastMouse_.v < client.top - lh ? 3 : 1));
        else if (lastMouse_.v >= client.bottom)
          ScrollToLine(topLine_ + (lastMouse_.v >= client.bottom + lh ? 3 : 1));
        if (lastMouse_.h < GetMarginWidth())
          ScrollToChar(offsetChar_ - 1);
        else if (lastMouse_.h >= client.right)
          ScrollToChar(offsetChar_ + 1);
        OnMouseDrag(lastMouse_);
      }
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
      OnMouseButton(message, PointFromParam(lParam), uint32_t(wParam));
      return 1;
    case WM_MOUSEMOVE:
      if (selecting_) OnMouseDrag(PointFromParam(lParam));
      return 1;
    case WM_MOUSEWHEEL: {
      const int32_t delta = int16_t(uint32_t(wParam) >> 16);
      ScrollToLine(topLine_ + (delta > 0 ? -1 : 1));
      return 1;
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
      OnScroll(message == WM_VSCROLL, int32_t(uint32_t(wParam) & 0xFFFF), int32_t(uint32_t(wParam) >> 16));
      return 1;
    case WM_SETCURSOR: {
      Point p;
      GetGlobalMouse(&p);
      ScreenToClient(&p);
      if (p.h < GetMarginWidth()) return AFXHost::WindowProc(message, wParam, lParam);
      CTextPos s, e;
      GetSelection(s, e);
      const CTextPos at = PointToTextPos(p);
      SetAppCursor(DragAllowed() && s != e && s <= at && at < e ? 0 : 1);
      return 1;
    }
    case WM_KEYDOWN:
      if (OnKeyPress(uint16_t(wParam), uint32_t(lParam) >> 16)) {
        SetHandled(true);
        return 1;
      }
      SetHandled(false);
      return 0;
    default:
      break;
  }
  if (message >= kMsgCommand && message < kMsgCommand + 0x10000) {
    if (OnViewCommand(message - kMsgCommand)) {
      SetHandled(true);
      return 1;
    }
  } else if (message >= kMsgCommandState && message < kMsgCommandState + 0x10000) {
    int check = -1;
    std::string text;
    const int enabled = QueryCommandState(message - kMsgCommandState, check, &text);
    if (enabled >= 0) {
      auto* ui = reinterpret_cast<CCmdUI*>(lParam);
      AnswerCommandState(ui, enabled != 0, check);
      if (ui && !text.empty()) ui->SetText(text.c_str());
      return 1;
    }
  }
  return AFXHost::WindowProc(message, wParam, lParam);
}
