// The axis rows of the dialogs that choose a position in a font's design
// space (Assign Mask, Assign Master, Generate Instance): per axis a label,
// a scroll bar and a numeric field, and a frame (1954) around the bars
// that marks the widened scroll range of extrapolation. A field whose value
// lies outside its axis turns yellow; the value still counts. Rows a design
// does not use take no room: what the layout puts below them moves up, and
// the dialog's window is as much shorter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "controls/buttons/control_wrappers.h"
#include "controls/text/edit_wrappers.h"
#include "framework/dialogs.h"
#include "model/font/mm_design.h"

// The room of a layout's four axis rows (the bars 1327, 1330, 1332, 1334
// with their fields and labels, one row pitch apart): rows past the first
// n take none, so what the layout puts below them moves up, and with
// `fitWindow` the host's window is as much shorter.
class CAxisRowsRoom {
 public:
  void Fit(AFXHost& host, int32_t n, bool fitWindow);

 private:
  // The layout's row pitch and the bottom of its last row (client
  // coordinates, -1 until measured), and the height now taken out.
  int32_t pitch_ = 0, rowsBottom_ = -1, collapsed_ = 0;
};

class CDesignRows {
 public:
  static constexpr int kRows = 4;
  static constexpr int32_t kBar[kRows] = {1327, 1330, 1332, 1334};
  static constexpr int32_t kField[kRows] = {1328, 1331, 1333, 1335};
  static constexpr int32_t kLabel[kRows] = {1337, 1338, 1339, 1340};
  static constexpr int32_t kFrame = 1954;

  explicit CDesignRows(AFXDialog& dialog) : dialog_(dialog) {}

  // The dialog's exchange: binds the bars once, then reads the fields (a
  // text that is no number counts as 0) or writes them.
  void Exchange(CDataExchange* dx);
  // Shows a row per axis of the design (none without one), with the axis
  // names, ranges and the values at `start` (design coordinates, truncated
  // toward zero; null: the lower ends).
  void SetUp(const MMDESIGN* design, const double* start);

  int32_t Shown() const { return shown_; }
  int32_t Value(int row) const { return row >= 0 && row < kRows ? values_[row] : 0; }
  // The axis's own range, and the scroll bar's (wider with extrapolation).
  void AxisRange(int row, int32_t* lo, int32_t* hi) const;
  void ScrollRange(int row, int32_t* lo, int32_t* hi) const;
  // A value and the field's text ("%d"), or a design coordinate shown as
  // "%.0f" with the bar at its truncation.
  void SetValue(int row, int32_t value);
  void SetCoordinate(int row, double coordinate);
  // Each value kept within [lo, hi].
  void Limit(int32_t lo, int32_t hi);

  // The row whose bar is `bar` or whose field sends `message` (-1 none).
  int RowOfBar(LPARAM bar) const;
  int RowOfField(uint32_t message) const;
  // A scroll code of a row's bar: true when the value changed.
  bool Scroll(int row, int32_t code, int32_t thumb);
  // The rows' own messages: a scroll of a shown row's bar (the dialog's
  // controls read, the row scrolled, `taken` run when its value changed,
  // the controls written) and a value typed into a field (the controls
  // read, then `taken`). `taken` takes the position from the rows with
  // that row as the changed one. True when the message was the rows'.
  bool Route(uint32_t message, WPARAM wParam, LPARAM lParam, const std::function<void(int)>& taken);
  void ScrollRow(int row, int32_t code, int32_t thumb, const std::function<void(int)>& taken);
  // The values as a design position (rows not shown 0); colours the
  // fields, and the changed row's bar follows its value.
  void TakePosition(int changed, double position[kMaxAxes]);
  // Enables or disables the shown rows.
  void Enable(bool enable);

 private:
  void Colour(int row);
  void ShowText(int row);

  AFXDialog& dialog_;
  bool bound_ = false;
  int32_t shown_ = 0;
  int32_t values_[kRows] = {};
  std::string texts_[kRows];
  int32_t low_[kRows] = {}, high_[kRows] = {};
  int32_t scrollLow_[kRows] = {}, scrollHigh_[kRows] = {};
  CAxisRowsRoom room_;
  CScrollBar bars_[kRows];
  CEditEx fields_[kRows];
};
