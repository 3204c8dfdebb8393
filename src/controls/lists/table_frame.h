// The focus box around a table: LFocusBox, a pane that draws only a ring
// outside the pane it surrounds and takes no clicks, and CTableFrame, the
// one the list and tree panes put around themselves. The frame sits in the
// table's superview, a few pixels larger than the table on every side; it
// draws the list-box frame and, while its focus owner is the target, the
// keyboard-focus ring. Refreshing it redraws the ring only, never the
// table inside.
#pragma once

#include <cstdint>

#include "platform/kit/l_commander.h"
#include "platform/kit/l_pane.h"

class CTableFrame;

// A table that keeps a frame; the frame tells it when it dies first (its
// superview deleting its panes).
class CTableFrameHolder {
 public:
  virtual ~CTableFrameHolder() = default;
  virtual void TableFrameGone(CTableFrame* frame) = 0;
};

class LFocusBox : public LPane {
 public:
  LFocusBox() = default;
  // Clicks go through to what the ring surrounds.
  bool PointIsInFrame(int32_t h, int32_t v) const override;
  // Invalidates the ring: the frame less its inside, inset by `Inset() + 1`.
  virtual void RefreshFocus();
  // How far the ring lies outside the surrounded pane.
  static int16_t Inset();
};

class CTableFrame : public LFocusBox {
 public:
  // Put into the table's superview around it, hidden until shown; with no
  // focus owner the ring always shows.
  explicit CTableFrame(LPane* table, LCommander* focusOwner = nullptr);
  ~CTableFrame() override;

  // Places the frame around the table (in the table's superview, Inset()
  // larger on every side); `copyBinding` takes over the table's bindings.
  void AttachTable(LPane* table, bool copyBinding);
  // The table dies first: the frame forgets it and draws nothing more.
  void TableGone() { table_ = nullptr; }
  LPane* GetTable() const { return table_; }
  void SetFocusOwner(LCommander* owner) { focusOwner_ = owner; }
  // Whether the ring shows: no focus owner, or the owner is the target.
  bool IsFocused() const;
  // The table became or stopped being the target: only while visible.
  void RefreshFocus() override;

 protected:
  void DrawSelf() override;

 private:
  LPane* table_ = nullptr;
  LCommander* focusOwner_ = nullptr;
};
