// The code editor's text buffer: insertion and deletion against a plain
// list-of-lines model under random edits, undo groups and their limit, the
// views' position updates, line flags, and a large text unchanged through
// load and copy.
#include "controls/editor/crystal_text_buffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/utf8_steps.h"

namespace {

// Copies each line out of the buffer, so a whole state can be compared with a model in one check.
std::vector<std::string> BufferLines(const CCrystalTextBuffer& b) {
  std::vector<std::string> out;
  for (int32_t l = 0; l < b.GetLineCount(); ++l) out.emplace_back(b.GetLineChars(l));
  return out;
}

// The model: CR and LF each end a line.
std::vector<std::string> SplitLines(std::string_view text) {
  // Starts with one empty line, so an empty text gives one line and a text ending in a break gives
  // an empty last line. CR LF counts as two breaks: "a\r\nb" gives "a", "" and "b".
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '\r' || c == '\n')
      out.emplace_back();
    else
      out.back().push_back(c);
  }
  return out;
}

// Puts LF between lines and none after the last, which is the form CopyAll is checked against: "a"
// and "" join to "a\n".
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out.push_back('\n');
    out += lines[i];
  }
  return out;
}

// A view that follows one position through the updates.
struct TrackingView : CCrystalBufferView {
  // Moved in place by each update that brings a context, so it holds the position as it stands
  // after all edits so far.
  CTextPos pos;
  std::vector<std::pair<uint32_t, int32_t>> updates;
  int32_t lastAction = -1;
  void UpdateView(CCrystalBufferView*, const CUpdateContext* context, uint32_t flags, int32_t line) override {
    if (context) context->RecalcPoint(pos);
    updates.emplace_back(flags, line);
  }
  void OnEditOperation(int32_t action, std::string_view) override { lastAction = action; }
};

}  // namespace

TEST(CrystalTextBuffer, InsertionSplitsAtEveryLineEnd) {
  struct Case {
    // The text is put into an empty buffer first, then the second text is inserted into it at the
    // given place.
    std::string start, text;
    CTextPos at, end;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"xy", "a\nb", {0, 1}, {1, 1}, {"xa", "by"}},
      {"", "a\r\nb", {0, 0}, {2, 1}, {"a", "", "b"}},
      {"", "a\rb\r", {0, 0}, {2, 0}, {"a", "b", ""}},
      {"q", "\xC3\xA9", {0, 1}, {0, 3}, {"q\xC3\xA9"}},
  };
  for (const Case& c : cases) {
    CCrystalTextBuffer b;
    b.ResetToEmpty();
    int32_t el = 0, ec = 0;
    ASSERT_TRUE(b.InsertText(nullptr, 0, 0, c.start, el, ec));
    ASSERT_TRUE(b.InsertText(nullptr, c.at.line, c.at.ch, c.text, el, ec));
    EXPECT_EQ(BufferLines(b), c.lines) << c.text;
    EXPECT_EQ((CTextPos{el, ec}), c.end) << c.text;
  }
}

TEST(CrystalTextBuffer, RefusalsChangeNothing) {
  CCrystalTextBuffer b;
  b.ResetToEmpty();
  int32_t el = 0, ec = 0;
  b.InsertText(nullptr, 0, 0, "abc", el, ec);
  // Clears what the setup insertion left behind, so that an undo record or modified mark found at
  // the end can only come from a refused call.
  b.ClearUndo();
  b.SetModified(false);
  EXPECT_FALSE(b.InsertText(nullptr, 0, 4, "x", el, ec));  // beyond the line
  EXPECT_FALSE(b.InsertText(nullptr, 1, 0, "x", el, ec));  // no such line
  b.SetReadOnly(true);
  EXPECT_FALSE(b.InsertText(nullptr, 0, 0, "x", el, ec));
  EXPECT_FALSE(b.DeleteText(nullptr, 0, 0, 0, 1));
  EXPECT_EQ(BufferLines(b), std::vector<std::string>{"abc"});
  EXPECT_FALSE(b.CanUndo());
  EXPECT_FALSE(b.IsModified());

  // A range that does not fit the text must leave the output string as it was. The end column is
  // exclusive: 1 to 3 of "abc" gives "bc".
  std::string result = "kept";
  b.CopyRange(0, 0, 0, 4, result);  // end beyond the line
  EXPECT_EQ(result, "kept");
  b.CopyRange(0, 1, 0, 3, result);
  EXPECT_EQ(result, "bc");
}

TEST(CrystalTextBuffer, RandomEditsMatchAListOfLines) {
  // Inserts of LF, CR LF and multi-byte characters, deletes across lines,
  // groups of up to three records, undo and redo: after every step the
  // buffer holds the model's lines, and undo and redo walk the model's
  // history of group states.
  const std::vector<std::string> pieces = {"a",    "bc", "\n", "\r\n", "\xC3\xA9", "\xE6\xBC\xA2", "\xF0\x9F\x98\x80",
                                           "x\ny", " "};
  // The fixed seed makes each run take the same steps, so the step number in a failure message is
  // enough to reach it again.
  std::mt19937 rng(20261217);
  // Gives 0 to n - 1; n must be above zero because of the remainder.
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };

  CCrystalTextBuffer b;
  b.ResetToEmpty();
  // Entry k is the text after k groups, so there is one more state than there are entries in
  // groupRecords; position is the index of the state the buffer should hold now.
  std::vector<std::vector<std::string>> history{{""}};  // state after each group
  std::vector<int> groupRecords;                        // records of groups 1..
  size_t position = 0;
  bool dropped = false;  // a group went at the limit: the clean state is gone
  // Picks among the characters plus one, so the line's end can come up too, then turns the
  // character index into a byte index so that an edit does not land inside a multi-byte character.
  auto charPos = [&](const std::vector<std::string>& lines) {
    const int32_t line = pick(int(lines.size()));
    const std::string& text = lines[size_t(line)];
    const int32_t ch = int32_t(vx::Utf8ByteIndex(text, pick(vx::Utf8CharCount(text, text.size()) + 1)));
    return CTextPos{line, ch};
  };

  for (int step = 0; step < 4000; ++step) {
    const int what = pick(10);
    if (what == 0 && b.CanUndo()) {
      CTextPos cursor;
      b.Undo(cursor);
      ASSERT_GT(position, 0u);
      --position;
    } else if (what == 1 && b.CanRedo()) {
      CTextPos cursor;
      b.Redo(cursor);
      ++position;
    } else {
      std::vector<std::string> model = history[position];
      // A new edit ends the redo chain, so the states and groups past the present position go
      // before the new one is added.
      history.resize(position + 1);
      groupRecords.resize(position);
      const int records = 1 + pick(3);
      // A single record is left without an explicit group, so that both ways of making an undo
      // step are tried.
      if (records > 1) b.OpenUndoGroup(false);
      for (int r = 0; r < records; ++r) {
        // Counts the records held just before this one is added: the finished groups plus the r
        // records of the open group. At the limit the oldest group goes whole, and position drops
        // by one to stay on the same state.
        int total = r;
        for (int n : groupRecords) total += n;
        if (total >= CCrystalTextBuffer::kUndoLimit) {
          history.erase(history.begin());
          groupRecords.erase(groupRecords.begin());
          --position;
          dropped = true;
        }
        if (pick(3) != 0) {
          const CTextPos at = charPos(model);
          std::string text;
          for (int k = pick(4) + 1; k > 0; --k) text += pieces[size_t(pick(int(pieces.size())))];
          int32_t el = 0, ec = 0;
          ASSERT_TRUE(b.InsertText(nullptr, at.line, at.ch, text, el, ec, CE_ACTION_TYPING));
          std::string& line = model[size_t(at.line)];
          // Saves the text after the insertion point before the line is cut. Inserting "x\ny" into
          // "ab" at column 1 makes "ax" and "y", and the "b" then goes on the last line, giving
          // "yb".
          const std::string tail = line.substr(size_t(at.ch));
          std::vector<std::string> added = SplitLines(text);
          line.resize(size_t(at.ch));
          line += added[0];
          // This may move the vector's storage, so the reference held in line must not be used
          // after it.
          model.insert(model.begin() + at.line + 1, added.begin() + 1, added.end());
          const size_t last = size_t(at.line) + added.size() - 1;
          // Checked before the tail is put back, while the last line's length is still the column
          // where the inserted text ends.
          EXPECT_EQ((CTextPos{el, ec}), (CTextPos{int32_t(last), int32_t(model[last].size())}));
          model[last] += tail;
        } else {
          // Both places may be the same; the model still counts that empty delete as a record.
          CTextPos s = charPos(model), e = charPos(model);
          if (e < s) std::swap(s, e);
          ASSERT_TRUE(b.DeleteText(nullptr, s.line, s.ch, e.line, e.ch, CE_ACTION_DELETE));
          // Taken before the erase, which removes the end line when the range covers several.
          // Within one line the erase does nothing: deleting columns 1 to 3 of "abcd" keeps "a"
          // and adds back "d".
          const std::string tail = model[size_t(e.line)].substr(size_t(e.ch));
          model.erase(model.begin() + s.line + 1, model.begin() + e.line + 1);
          model[size_t(s.line)].resize(size_t(s.ch));
          model[size_t(s.line)] += tail;
        }
      }
      if (records > 1) b.CloseUndoGroup(nullptr);
      // One state for the whole group, since a single undo must take back all its records.
      history.push_back(model);
      groupRecords.push_back(records);
      ++position;
    }
    ASSERT_EQ(BufferLines(b), history[position]) << "step " << step;
    // The text is clean only at the starting state. Once that state has been dropped, position 0
    // stands for a later one, so the buffer must stay modified.
    ASSERT_EQ(b.IsModified(), dropped || position != 0) << "step " << step;
    std::string all;
    b.CopyAll(all);
    ASSERT_EQ(all, JoinLines(history[position]));
  }
}

TEST(CrystalTextBuffer, TheOldestGroupGoesAtTheLimit) {
  CCrystalTextBuffer b;
  b.ResetToEmpty();
  int32_t el = 0, ec = 0;
  // A first group of three records, then single-record groups up to the
  // limit.
  b.OpenUndoGroup(false);
  for (int i = 0; i < 3; ++i) b.InsertText(nullptr, 0, b.GetLineLength(0), "a", el, ec);
  b.CloseUndoGroup(nullptr);
  // Starts at 3 because the first group already holds three records, which makes the total exactly
  // the limit.
  for (int i = 3; i < CCrystalTextBuffer::kUndoLimit; ++i) b.InsertText(nullptr, 0, b.GetLineLength(0), "b", el, ec);
  ASSERT_EQ(int(b.UndoRecords().size()), CCrystalTextBuffer::kUndoLimit);
  b.InsertText(nullptr, 0, b.GetLineLength(0), "c", el, ec);
  EXPECT_EQ(int(b.UndoRecords().size()), CCrystalTextBuffer::kUndoLimit - 2);  // three went, one came
  // The oldest record left must begin a group, which shows that the dropped group went whole.
  EXPECT_EQ(b.UndoRecords().front().flags & CCrystalTextBuffer::UNDO_BEGINGROUP, CCrystalTextBuffer::UNDO_BEGINGROUP);
  CTextPos cursor;
  while (b.CanUndo()) b.Undo(cursor);
  EXPECT_EQ(b.GetLineChars(0), "aaa");  // undo never reaches past the dropped group
  EXPECT_TRUE(b.IsModified());          // and the loaded state is out of reach
  while (b.CanRedo()) b.Redo(cursor);
  // The three kept letters, the limit less three of "b", and the "c": with a limit of 1024 that is
  // 1025 bytes.
  EXPECT_EQ(b.GetLineLength(0), 3 + 1021 + 1);
}

TEST(CrystalTextBuffer, ANewChangeEndsTheRedoChainAndSavingMovesTheCleanState) {
  CCrystalTextBuffer b;
  b.ReplaceAllText(nullptr, "one");
  b.SetModified(false);
  int32_t el = 0, ec = 0;
  b.InsertText(nullptr, 0, 3, " two", el, ec);
  b.InsertText(nullptr, 0, 7, " three", el, ec);
  CTextPos cursor;
  b.Undo(cursor);
  // The cursor returns to where the undone text had been inserted, the end of "one two".
  EXPECT_EQ(cursor, (CTextPos{0, 7}));
  EXPECT_TRUE(b.CanRedo());
  b.InsertText(nullptr, 0, 0, ">", el, ec);
  EXPECT_FALSE(b.CanRedo());
  EXPECT_EQ(b.GetLineChars(0), ">one two");

  // Saved here: undoing away marks the text modified, coming back clears it.
  b.MarkSaved();
  EXPECT_FALSE(b.IsModified());
  b.Undo(cursor);
  EXPECT_TRUE(b.IsModified());
  b.Undo(cursor);
  EXPECT_EQ(b.GetLineChars(0), "one");
  EXPECT_TRUE(b.IsModified());  // the loaded text is no longer the saved one
  b.Redo(cursor);
  b.Redo(cursor);
  EXPECT_FALSE(b.IsModified());
}

TEST(CrystalTextBuffer, ViewsFollowTheChange) {
  struct Case {
    const char* name;
    bool insert;
    CTextPos s, e;  // for an insertion, e is unused: the text inserts "X\nYY"
    CTextPos pos, moved;
    uint32_t flags;
  };
  // Text: "abcd" / "efgh" / "ijkl".
  const Case cases[] = {
      {"insert: before on the line stays", true, {1, 2}, {}, {1, 1}, {1, 1}, 0x003},
      {"insert: at the start stays", true, {1, 2}, {}, {1, 2}, {1, 2}, 0x003},
      {"insert: after moves to the end line", true, {1, 2}, {}, {1, 3}, {2, 3}, 0x003},
      {"insert: later line shifts", true, {1, 2}, {}, {2, 0}, {3, 0}, 0x003},
      {"delete: inside becomes the start", false, {0, 2}, {2, 1}, {1, 3}, {0, 2}, 0x003},
      {"delete: after the end on its line", false, {0, 2}, {2, 1}, {2, 3}, {0, 4}, 0x003},
      {"delete: on the start line beyond", false, {0, 2}, {2, 1}, {0, 3}, {0, 2}, 0x003},
      {"delete: within one line", false, {1, 1}, {1, 3}, {1, 4}, {1, 2}, 0x101},
  };
  for (const Case& c : cases) {
    CCrystalTextBuffer b;
    b.ReplaceAllText(nullptr, "abcd\nefgh\nijkl");
    TrackingView view;
    view.pos = c.pos;
    // Attached only after the text is loaded, so the single update expected below is the edit's
    // own.
    b.AttachView(&view);
    int32_t el = 0, ec = 0;
    if (c.insert)
      b.InsertText(&view, c.s.line, c.s.ch, "X\nYY", el, ec, CE_ACTION_PASTE);
    else
      b.DeleteText(&view, c.s.line, c.s.ch, c.e.line, c.e.ch, CE_ACTION_DELETE);
    EXPECT_EQ(view.pos, c.moved) << c.name;
    ASSERT_EQ(view.updates.size(), 1u) << c.name;
    // The line reported is the one where the change starts, also for a delete that spans lines.
    EXPECT_EQ(view.updates[0], (std::pair<uint32_t, int32_t>{c.flags, c.s.line})) << c.name;
    EXPECT_EQ(view.lastAction, c.insert ? CE_ACTION_PASTE : CE_ACTION_DELETE) << c.name;
    // The view is declared after the buffer and so is destroyed first; it is detached while both
    // still exist.
    b.DetachView(&view);
  }
}

TEST(CrystalTextBuffer, LineFlagsAndBookmarks) {
  CCrystalTextBuffer b;
  b.ReplaceAllText(nullptr, "0\n1\n2\n3\n4");
  TrackingView view;
  b.AttachView(&view);
  b.SetLineFlag(1, 3, true);  // two bits: nothing
  EXPECT_EQ(b.FindLineWithFlags(3), -1);
  EXPECT_TRUE(view.updates.empty());
  b.SetLineFlag(1, 0x004, true);
  b.SetLineFlag(3, 0x004, true);  // a numbered mark moves
  EXPECT_EQ(b.FindLineWithSingleFlag(0x004), 3);
  EXPECT_EQ(b.GetLineFlags(1), 0u);
  EXPECT_EQ(view.updates.back(), (std::pair<uint32_t, int32_t>{0x300, 3}));
  // With line -1 the flag is cleared from the line that holds it, without the caller knowing
  // which.
  b.SetLineFlag(-1, 0x004, false);
  EXPECT_EQ(b.FindLineWithSingleFlag(0x004), -1);

  // The last argument, false, lets several lines carry the flag; without it, the second call above
  // took the mark from the first line.
  b.SetLineFlag(1, LF_BOOKMARKS, true, false);
  b.SetLineFlag(3, LF_BOOKMARKS, true, false);
  EXPECT_EQ(b.NextBookmarkLine(1), 3);
  EXPECT_EQ(b.NextBookmarkLine(3), 1);  // wraps
  EXPECT_EQ(b.NextBookmarkLine(2), 3);
  EXPECT_EQ(b.PrevBookmarkLine(1), 3);
  EXPECT_EQ(b.PrevBookmarkLine(2), 1);
  b.DetachView(&view);
}

TEST(CrystalTextBuffer, ALargeTextComesBackUnchanged) {
  // 100,000 lines of feature code with one 50,000-byte line.
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    if (i == 4321) {
      // Each piece is 10 bytes, as k % 10 stays one digit, so 5000 pieces make the 50,000 bytes
      // checked below.
      for (int k = 0; k < 5000; ++k) text += "@cls_" + std::to_string(k % 10) + "abcd";
    } else {
      text += "    sub a" + std::to_string(i) + " by b;";
    }
    // No break after the last line, which would add an empty line to the count.
    if (i + 1 < 100000) text += '\n';
  }
  CCrystalTextBuffer b;
  b.ReplaceAllText(nullptr, text);
  EXPECT_EQ(b.GetLineCount(), 100000);
  EXPECT_EQ(b.GetLineLength(4321), 50000);
  std::string back;
  b.CopyAll(back);
  EXPECT_EQ(back, text);
  int32_t el = 0, ec = 0;
  // An edit at the very end and its undo must also give back the same bytes.
  b.InsertText(nullptr, 99999, b.GetLineLength(99999), "x", el, ec);
  CTextPos cursor;
  b.Undo(cursor);
  b.CopyAll(back);
  EXPECT_EQ(back, text);
}
