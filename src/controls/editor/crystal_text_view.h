// CCrystalTextView: the code editor's text pane over a CCrystalTextBuffer:
// a left margin (bookmarks or line numbers), the lines in a fixed-pitch
// font with syntax colour runs, a caret, a selection, keyboard navigation,
// bookmarks, copy and find. CCaretWnd is its window base: a host whose pane
// takes typed text as UTF-8 and which draws its own caret.
//
// Positions are the buffer's (line, byte index); the view keeps the cursor
// and the selection ends on character boundaries, and columns on screen
// count characters, with tabs expanded to the tab size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/editor/crystal_text_buffer.h"
#include "controls/editor/syntax_scanners.h"
#include "controls/text/caret_mixin.h"
#include "framework/afx_host.h"
#include "framework/commands/command_ids.h"
#include "graphics/gdi_objects.h"

class AFXDC;
class CScrollBar;

// Search flags.
enum : uint32_t {
  FIND_MATCH_CASE = 0x01,
  FIND_WHOLE_WORD = 0x02,
  FIND_DIRECTION_UP = 0x10,
  FIND_SEARCH_ALL = 0x20,
};

// A key of the view's shortcut table: a virtual key code or an upper-case
// character, the modifier code (8 when Command is not held, plus 1 Shift,
// 2 Option, 4 Control) and the command.
struct CrystalKeyBinding {
  uint16_t key;
  bool isChar;
  uint8_t modifiers;
  uint32_t command;
};
const std::vector<CrystalKeyBinding>& CrystalKeyTable();
// The command of a key press (Mac virtual key code and modifier word), 0
// for none.
uint32_t CrystalKeyCommand(uint16_t keyCode, uint32_t modifiers);

// Whether a byte belongs to a word for word moves, double clicks and
// whole-word search: letters, digits, '_', '@' and any byte of a
// multi-byte character.
bool IsCrystalWordChar(char c);

// Finds `what` in `line` from byte `from` (forward) or the last match that
// starts before `before` (upward); -1 when none. Case folding covers ASCII
// letters; whole word needs non-word characters (or the line's ends)
// around the match.
int32_t FindInLine(std::string_view line, std::string_view what, int32_t from, int32_t before, uint32_t flags);

class CCaretWnd : public AFXHost, public CCaretMixIn {
 public:
  explicit CCaretWnd(AFXHost* parent = nullptr);
  ~CCaretWnd() override;
  // Makes the host's pane: a view that hands typed text on whole, as UTF-8.
  int Create(uint32_t style, const Rect& rect, AFXHost* parent, int32_t id) override;
  AFXView* MakeCreatedPane(const SPaneInfo& info, LCommander* super) override;
  // Typed text (one or more characters); true when taken.
  virtual bool OnTextInput(const std::string& utf8) {
    (void)utf8;
    return false;
  }
};

class CCrystalTextView : public CCaretWnd, public CCrystalBufferView {
 public:
  explicit CCrystalTextView(AFXHost* parent = nullptr);
  ~CCrystalTextView() override;

  // Set-up.
  void AttachToBuffer(CCrystalTextBuffer* buffer);
  // A font description: face and size (tenths of a point), weight.
  void SetFont(const LOGFONT& font);
  const LOGFONT& GetFont() const { return font_; }
  void SetMarginShown(bool on);
  void SetLineNumbersShown(bool on, int32_t width = -1);
  // -1: none.
  void SetBackgroundColor(int64_t colour);
  void SetText(std::string_view text);
  void GetText(std::string& text) const;
  void ClearText();
  CCrystalTextBuffer* GetViewBuffer() const { return buffer_; }

  // Layout.
  int32_t GetLineCount() const;
  int32_t GetLineLength(int32_t line) const;
  std::string_view GetLineChars(int32_t line) const;
  uint32_t GetLineFlags(int32_t line) const;
  int32_t GetLineHeight();
  int32_t GetCharWidth();
  int32_t GetScreenLines();
  int32_t GetScreenChars();
  int32_t GetMarginWidth() const;
  int32_t GetLineScreenLength(int32_t line);
  int32_t GetMaxLineLength();
  int32_t CharToScreenColumn(int32_t line, int32_t index) const;
  // The byte index at a screen column of the line (the line's end beyond it).
  int32_t ScreenColumnToChar(int32_t line, int32_t column) const;
  CTextPos PointToTextPos(Point point);
  // Where a text position is drawn (client coordinates, top left of the cell).
  Point TextPosToPoint(CTextPos pos);
  void ScrollIntoView(CTextPos pos);
  void ScrollToLine(int32_t line);
  void ScrollToChar(int32_t column);
  int32_t GetTopLine() const { return topLine_; }
  int32_t GetOffsetChar() const { return offsetChar_; }

  // Cursor and selection.
  CTextPos GetCursorPos() const { return cursor_; }
  void SetCursorPos(CTextPos pos);
  // In text order.
  void GetSelection(CTextPos& start, CTextPos& end) const;
  void SetSelection(CTextPos start, CTextPos end);
  bool IsSelection() const { return selStart_ != selEnd_; }
  std::string GetSelectedText() const;
  // Selects `length` bytes from the position on its line and shows them.
  int SelectAndShow(CTextPos pos, int32_t length);
  void SetAnchor(CTextPos pos) { anchor_ = pos; }

  // Colours.
  virtual COLORWORD GetClassColor(int32_t colorClass) const;
  virtual bool GetLineColorOverride(int32_t line, COLORWORD& background, COLORWORD& text, bool& drawWhitespace) const;

  // The syntax state at the start of a line (from the cache, scanning the
  // lines above it that have none).
  uint32_t GetStateAtLineStart(int32_t line);
  virtual uint32_t ScanLineSyntax(uint32_t state, std::string_view line, std::vector<TEXTBLOCK>* runs);
  SyntaxKind GetSyntaxKind() const { return syntaxKind_; }
  void SetSyntaxKind(SyntaxKind kind);

  // Search over the whole text or within a block; `found` is the match's
  // start. With wrap the search goes round once.
  bool FindText(std::string_view what, CTextPos start, uint32_t flags, bool wrap, CTextPos& found);
  bool FindTextInBlock(std::string_view what, CTextPos start, CTextPos blockStart, CTextPos blockEnd, uint32_t flags,
                       bool wrap, CTextPos& found);
  // Searches again with the last flags from the cursor (F3).
  void FindNext();
  void SetLastSearch(std::string_view text, uint32_t flags) {
    lastSearchText_.assign(text);
    lastSearchFlags_ = flags;
    searched_ = true;
  }
  bool HasSearched() const { return searched_; }
  const std::string& LastSearchText() const { return lastSearchText_; }
  uint32_t LastSearchFlags() const { return lastSearchFlags_; }
  // Builds and runs the find dialog.
  virtual void RunFindDialog();
  // The message that a search found nothing.
  virtual void ShowNotFound(const std::string& text);
  // A search that asked to search all and found nothing more in this text
  // may go on in texts the view stands for: true when it found the text
  // there (now loaded into the view, `found` its place).
  virtual bool SearchBeyondText(std::string_view, uint32_t, CTextPos&) { return false; }

  // Commands of the view; true when handled.
  virtual bool OnViewCommand(uint32_t id);
  // State of a command: -1 not the view's, else enabled (0/1) with the check
  // in `check` (-1 none).
  virtual int QueryCommandState(uint32_t id, int& check, std::string* text = nullptr);
  // A key press: the shortcut table's command; true when taken.
  bool OnKeyPress(uint16_t keyCode, uint32_t modifiers);

  // Drawing.
  void OnDraw(AFXDC& dc);
  virtual void DrawLineMargin(AFXDC& dc, const Rect& rect, int32_t line);
  virtual void DrawLineText(AFXDC& dc, const Rect& rect, int32_t line);
  bool IsActive() const { return hasFocus_ || dialogOpen_ > 0; }
  void SetFocusState(bool focus);

  // The buffer's notifications.
  void UpdateView(CCrystalBufferView* source, const CUpdateContext* context, uint32_t flags, int32_t line) override;
  virtual void ResetViewState();

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPARAM lParam) override;
  void OnDestroy() override;
  // Fills `place` with the text and its scroll bars (the parent's panes of
  // this view's ID plus 10000 and 20000) along its right and bottom edges.
  static constexpr int16_t kScrollBarSize = 15;
  void PlaceWithScrollBars(const Rect& place);

  // Whether a press inside the selection may start a drag of it.
  virtual bool DragAllowed() const { return false; }
  // The selected text leaves by a drag (the editable view's override).
  virtual void OnMouseDownInSelection(Point point) { (void)point; }

  // The clipboard's connection (tests replace it through the view's
  // overrides).
  virtual bool ClipboardHasText();
  virtual void CopyToClipboard(const std::string& text);
  virtual bool ReadClipboardText(std::string& text);

  int32_t dialogOpen_ = 0;  // a find or replace dialog of the view is open

 protected:
  void MoveCursor(CTextPos pos, bool extend, bool vertical = false);
  void MoveLeft(bool extend);
  void MoveRight(bool extend);
  void MoveWordLeft(bool extend);
  void MoveWordRight(bool extend);
  void MoveUp(bool extend);
  void MoveDown(bool extend);
  void MovePageUp(bool extend);
  void MovePageDown(bool extend);
  void MoveHome(bool extend);
  void MoveEnd(bool extend);
  void UpdateCaret();
  void InvalidateLines(int32_t first, int32_t last);
  void RedrawSelectionChange(CTextPos oldStart, CTextPos oldEnd, CTextPos newStart, CTextPos newEnd);
  void RecalcScrollBars();
  CTextPos WordStartAt(CTextPos pos) const;
  CTextPos WordEndAt(CTextPos pos) const;
  // Keeps a position within the text and on a character boundary.
  CTextPos ValidPos(CTextPos pos) const;
  void OnMouseButton(uint32_t message, Point point, uint32_t modifiers);
  void OnMouseDrag(Point point);
  void OnScroll(bool vertical, int32_t code, int32_t thumb);
  void EnsureMetrics();
  void ReleaseFonts();

  CCrystalTextBuffer* buffer_ = nullptr;
  std::unique_ptr<CCrystalTextBuffer> ownBuffer_;
  SyntaxKind syntaxKind_ = SYNTAX_NONE;
  int32_t findDialogId_ = 28412;
  int64_t backgroundColor_ = -1;
  bool searched_ = false;
  uint32_t lastSearchFlags_ = 0;
  std::string lastSearchText_;
  LOGFONT font_{};
  std::unique_ptr<CFont> fonts_[4];
  int32_t lineHeight_ = -1;
  int32_t charWidth_ = -1;
  int32_t tabSize_ = 2;
  bool selMargin_ = true;
  bool lineNumbers_ = false;
  int32_t lineNumberWidth_ = 40;
  int32_t screenLines_ = -1;
  int32_t screenChars_ = -1;
  int32_t maxLineLength_ = -1;
  int32_t idealCharPos_ = -1;
  CTextPos anchor_;
  std::vector<int32_t> parseCookies_;   // end-of-line syntax states, -1 unknown
  std::vector<int32_t> actualLengths_;  // screen lengths, -1 unknown
  CTextPos cursor_;
  CTextPos selStart_;
  CTextPos selEnd_;
  bool bookmarksPresent_ = false;
  int32_t topLine_ = 0;
  int32_t offsetChar_ = 0;
  bool hasFocus_ = false;
  // Mouse.
  bool selecting_ = false;
  bool wordSelection_ = false;
  bool lineSelection_ = false;
  bool dragArmed_ = false;
  CTextPos dragPressPos_;
  Point lastMouse_{0, 0};
  bool scrollSuspended_ = false;
  CScrollBar* vertBar_ = nullptr;
  CScrollBar* horzBar_ = nullptr;
};
