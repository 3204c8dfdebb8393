// Report lists that take part in the host drag protocol: CDragListCtrl
// drags its rows to other hosts (a green frame inside the list while the
// drag runs); CRearrangeListCtrl also moves a row within itself and takes
// rows of glyph lists and font windows; CCollectListCtrl lists the glyphs
// of the class being edited in the glyph-classes panel and reports every
// drop and key to its owner, which edits the class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/dragdrop/host_drag.h"
#include "controls/image_list.h"
#include "controls/lists/list_box.h"
#include "framework/window_messages.h"

class FONT;

class CDragListCtrl : public CListCtrl, public CHostDragSource {
 public:
  static constexpr uint32_t kDragTimer = 111;

  virtual void ShowDropFeedback();
  virtual void HideDropFeedback();
  // The kind a press at a list point drags (0: none).
  virtual intptr_t GetDragKind(Point) { return 0; }
  // The value of the dragged item (the drop data).
  virtual intptr_t GetDragValue() { return 0; }
  // Points are global.
  virtual void BeginDrag(Point global);
  virtual void EndDrag(Point global, bool cancelled);
  virtual void TrackDrag(Point global);
  virtual void CancelDrag();
  virtual void NotifyCancel() { NotifyHostCancel(); }
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  bool FeedbackShown() const { return feedbackShown_; }

 protected:
  void ShowFeedback(bool) override { ShowDropFeedback(); }
  bool feedbackShown_ = false;
};

class CRearrangeListCtrl : public CDragListCtrl {
 public:
  // Moves the row to before `insertRow` (the end for -1), copying its texts,
  // image, state and data word; tells the owner 2015 with its new index.
  void MoveRow(int32_t row, int32_t insertRow);
  virtual void OnDeleteKey() {}
  intptr_t GetDragKind(Point) override { return ownKind; }
  intptr_t GetDragValue() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void ShowDropFeedback() override {}
  // A row dragged with the mouse: the row under the mouse shows the drop
  // highlight while it moves, and a release over the list moves the row
  // there. A list with its own drag kind also runs the host drag protocol.
  // Points are global.
  void StartInternalDrag(int32_t row);
  void DragMouseMoved(Point global);
  void DragMouseUp(Point global);

  intptr_t ownKind = 0;
  AFXHost* lastEndSource = nullptr;
  bool internalDrag = false;
  int32_t draggedRow = -1;
  int32_t insertRow = -1;  // the row showing the drop highlight

 private:
  int32_t RowAt(Point global);
  Point lastPoint_{0, 0};
};

class CCollectListCtrl : public CDragListCtrl {
 public:
  // The six columns: name, Unicode values, width, left and right side
  // bearings, kind.
  void SetUpColumns();
  // Appends a row for the glyph (row data: the index, bit 16 when it shows
  // the mask). Its picture is that of a row among the first 64 showing the
  // same glyph, else (with `picture`, for the first 64 rows only) the
  // glyph's cell pictures of 16 and 32 pixels; a row without one shows
  // picture 0.
  void AddGlyph(int32_t fontIndex, FONT* font, int32_t glyphIndex, bool mask, bool picture = true);
  // Fills one glyph's row anew (every row for -1).
  void RefreshRows(FONT* font, int32_t glyphIndex);
  void Sort(int32_t column);
  // The row order of two glyphs by a column (negative, 0, positive).
  static int CompareGlyphs(FONT* font, int32_t a, int32_t b, int32_t column);
  intptr_t GetDragKind(Point) override { return 4; }
  intptr_t GetDragValue() override { return firstSelected; }
  void BeginDrag(Point global) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnControlMessage(MessageT message, void* ioParam) override;
  // A file dropped on the list: its path goes to the owner whole (2001); a
  // path longer than the system's limit is refused.
  bool DropFile(const std::string& path);

  int32_t fontIndex = -1;
  FONT* font = nullptr;
  int32_t firstSelected = -1;
  AFXHost* dropSource = nullptr;
  std::vector<int32_t> collected;
  int32_t rowsAdded = 0;
  // The rows' pictures (256 each at most), the list's small and normal
  // image lists.
  CImageList smallImages, largeImages;
  static constexpr int32_t kPictureRows = 64;

 private:
  void FillRow(int32_t row, int32_t glyphIndex, bool mask);
  // Makes (or, for an index, remakes) the glyph's pair of pictures; the
  // index of the pictures, -1 when none could be made.
  int32_t MakePictures(int32_t glyphIndex, int32_t replace = -1);
  // The owner's notification (kMsgPanelCommand, wParam a sub-code).
  void Tell(int32_t code, intptr_t value) { SendToParent(kMsgPanelCommand, WPARAM(code), LPARAM(value)); }
};
