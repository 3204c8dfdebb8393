// CCrystalTextBuffer: the text of the code editor (macro editor, feature
// code panels) as an array of lines, with per-line flags (bookmarks and
// numbered marks), an undo history grouped into user actions, and the list
// of views that show it. Every change goes through the buffer, which then
// tells each attached view what changed with an update context that moves
// the view's positions.
//
// Text is UTF-8 bytes. A position is a 32-bit line number and a 32-bit byte
// index within the line (the views keep carets and selections on character
// boundaries; see text_chars.h). Lines hold no line end; CR and LF both end
// a line on insertion, so callers that take outside text convert CR LF
// first. There is no line limit but memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CTextPos {
  int32_t line = 0;
  int32_t ch = 0;  // byte index within the line

  friend bool operator==(const CTextPos&, const CTextPos&) = default;
  friend auto operator<=>(const CTextPos&, const CTextPos&) = default;
};

// Edit action codes of the undo records.
enum EditAction : int32_t {
  CE_ACTION_UNKNOWN = 0,
  CE_ACTION_PASTE = 1,
  CE_ACTION_DELSEL = 2,
  CE_ACTION_CUT = 3,
  CE_ACTION_TYPING = 4,
  CE_ACTION_BACKSPACE = 5,
  CE_ACTION_INDENT = 6,
  CE_ACTION_DRAGDROP = 7,
  CE_ACTION_REPLACE = 8,
  CE_ACTION_DELETE = 9,
  CE_ACTION_AUTOINDENT = 10,
};

// Update flags passed to the views.
enum : uint32_t {
  UPDATE_LINELENGTH = 0x001,
  UPDATE_VERTRANGE = 0x002,
  UPDATE_SINGLELINE = 0x100,
  UPDATE_FLAGSONLY = 0x200,
  UPDATE_RESET = 0x1000,
};

// Line flags: numbered marks 0..9 in bits 0..9, the bookmark in bit 19.
enum : uint32_t {
  LF_BOOKMARK_FIRST = 0x001,
  LF_BOOKMARKS = 0x80000,
};

class CCrystalTextBuffer;

// Moves a position of a view as a change requires.
class CUpdateContext {
 public:
  CUpdateContext(CTextPos start, CTextPos end) : start(start), end(end) {}
  virtual ~CUpdateContext() = default;
  virtual void RecalcPoint(CTextPos& pos) const = 0;

  CTextPos start;
  CTextPos end;
};

// What a buffer calls on the views attached to it.
class CCrystalBufferView {
 public:
  virtual ~CCrystalBufferView() = default;
  // `source` is the view that made the change, or null; `line` the first
  // line concerned (-1 after a reset).
  virtual void UpdateView(CCrystalBufferView* source, const CUpdateContext* context, uint32_t flags, int32_t line) = 0;
  // The last recorded edit of a closed group (auto-indent listens here).
  virtual void OnEditOperation(int32_t action, std::string_view text) {
    (void)action;
    (void)text;
  }
};

class CCrystalTextBuffer {
 public:
  class CInsertContext : public CUpdateContext {
   public:
    using CUpdateContext::CUpdateContext;
    void RecalcPoint(CTextPos& pos) const override;
  };
  class CDeleteContext : public CUpdateContext {
   public:
    using CUpdateContext::CUpdateContext;
    void RecalcPoint(CTextPos& pos) const override;
  };

  struct SLineInfo {
    std::string chars;
    uint32_t flags = 0;
  };
  struct SUndoRecord {
    uint32_t flags = 0;  // UNDO_INSERT, UNDO_BEGINGROUP
    CTextPos start;
    CTextPos end;
    int32_t action = 0;
    std::string text;
  };
  enum : uint32_t { UNDO_INSERT = 0x001, UNDO_BEGINGROUP = 0x100 };
  static constexpr int kUndoLimit = 1024;

  CCrystalTextBuffer() = default;
  virtual ~CCrystalTextBuffer() = default;
  CCrystalTextBuffer(const CCrystalTextBuffer&) = delete;
  CCrystalTextBuffer& operator=(const CCrystalTextBuffer&) = delete;

  // Queries.
  int32_t GetLineCount() const { return int32_t(lines.size()); }
  int32_t GetLineLength(int32_t line) const;
  // The line's bytes (valid until the next change); empty for a line out of
  // range.
  std::string_view GetLineChars(int32_t line) const;
  uint32_t GetLineFlags(int32_t line) const;
  bool IsReadOnly() const { return readOnly; }
  void SetReadOnly(bool set) { readOnly = set; }
  bool IsModified() const { return modified; }
  int GetLineEndMode() const { return lineEndMode; }
  bool CanUndo() const { return undoPosition > 0; }
  bool CanRedo() const { return undoPosition < int32_t(undo.size()); }
  bool HasNoLines() const { return lines.empty(); }
  bool IsInitialised() const { return initialised; }
  const std::vector<SUndoRecord>& UndoRecords() const { return undo; }
  int32_t UndoPosition() const { return undoPosition; }
  // The end of the text: the last line and its length.
  CTextPos EndPosition() const;

  // The localised name of an action code; false for a code above 10.
  virtual bool GetActionName(int32_t action, std::string& name) const;
  virtual void SetModified(bool flag) { modified = flag; }

  // Set-up.
  bool ResetToEmpty(int lineEndMode = 0);
  void ReleaseAll();
  void ReplaceAllText(CCrystalBufferView* view, std::string_view text);
  void AttachView(CCrystalBufferView* view);
  void DetachView(CCrystalBufferView* view);

  // Reading. CopyRange leaves `result` as it was for an out-of-range
  // position.
  void CopyRange(int32_t startLine, int32_t startChar, int32_t endLine, int32_t endChar, std::string& result,
                 std::string_view lineEnd = "\n") const;
  void CopyAll(std::string& result) const;

  // Changing.
  bool InsertText(CCrystalBufferView* view, int32_t line, int32_t ch, std::string_view text, int32_t& endLine,
                  int32_t& endChar, int32_t action = CE_ACTION_UNKNOWN);
  bool DeleteText(CCrystalBufferView* view, int32_t startLine, int32_t startChar, int32_t endLine, int32_t endChar,
                  int32_t action = CE_ACTION_UNKNOWN);
  bool InsertTextRaw(CCrystalBufferView* view, int32_t line, int32_t ch, std::string_view text, int32_t& endLine,
                     int32_t& endChar);
  bool DeleteTextRaw(CCrystalBufferView* view, int32_t startLine, int32_t startChar, int32_t endLine, int32_t endChar);
  bool Undo(CTextPos& cursor);
  bool Redo(CTextPos& cursor);
  void OpenUndoGroup(bool mergeWithPrevious = false);
  void CloseUndoGroup(CCrystalBufferView* view);
  void ClearUndo();
  // The text now matches what was saved: the modified flag clears, and
  // undoing or redoing away from here sets it again (a return here clears
  // it once more).
  void MarkSaved();

  // Line flags.
  void SetLineFlag(int32_t line, uint32_t flag, bool set, bool exclusive = true);
  int32_t FindLineWithFlags(uint32_t mask) const;
  int32_t FindLineWithSingleFlag(uint32_t flag) const;
  int32_t NextBookmarkLine(int32_t line) const;
  int32_t PrevBookmarkLine(int32_t line) const;

 private:
  void PushUndoRecord(bool insertion, CTextPos start, CTextPos end, std::string_view text, int32_t action);
  void NotifyViews(CCrystalBufferView* source, const CUpdateContext* context, uint32_t flags, int32_t line);
  bool ValidPos(int32_t line, int32_t ch) const;

  bool initialised = false;
  bool readOnly = false;
  bool modified = false;
  int lineEndMode = 0;
  std::vector<SLineInfo> lines;
  std::vector<SUndoRecord> undo;
  int32_t undoPosition = 0;
  int32_t savedPosition = 0;
  bool groupOpen = false;
  bool groupStartPending = false;
  std::vector<CCrystalBufferView*> views;
};
