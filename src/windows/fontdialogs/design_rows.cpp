/*
 * Keeps each axis row's number, text, field and scroll bar in step, and closes the gap that unused
 * rows would leave. Exchange has to run first, since it binds the bars that SetUp then gives
 * ranges and values. After that Route takes the rows' messages: it reads the controls, applies a
 * scroll and calls the dialog back, which can fetch the new position with TakePosition. The row
 * arrays are shared by all of these steps. CAxisRowsRoom separately remembers how much height is
 * taken out, so a later SetUp with another axis count shifts by the difference.
 */
#include "windows/fontdialogs/design_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/settings/options.h"
#include "graphics/color_word.h"
#include "platform/kit/l_pane.h"
#include "platform/kit/l_view.h"

namespace {

constexpr COLORWORD kRowsInsideAxis = RGB(255, 255, 255), kRowsOutsideAxis = RGB(255, 255, 0);
// The frame's margin above the first bar and below the last.
constexpr int16_t kRowsFrameMargin = 3, kRowsGroupBoxEdge = 8;

}  // namespace

void CAxisRowsRoom::Fit(AFXHost& host, int32_t n, bool fitWindow) {
  using Rows = CDesignRows;
  auto* view = dynamic_cast<LView*>(host.GetPane());
  if (!view || !host.FindChildPane(Rows::kBar[0]) || !host.FindChildPane(Rows::kBar[1])) return;
  if (rowsBottom_ < 0) {
    // Measured once, on the layout as built: every row is in place then.
    pitch_ = host.DlgItemClientRect(Rows::kBar[1]).top - host.DlgItemClientRect(Rows::kBar[0]).top;
    for (int32_t id : {Rows::kField[Rows::kRows - 1], Rows::kBar[Rows::kRows - 1], Rows::kLabel[Rows::kRows - 1]})
      if (host.FindChildPane(id)) rowsBottom_ = std::max<int32_t>(rowsBottom_, host.DlgItemClientRect(id).bottom);
  }
  // Works by difference from what is already taken out. With a pitch of 30, two rows shown give
  // wanted 60 and a shift of 60 up; three rows later give wanted 30 and change -30, and the panes
  // move back down by 30.
  const int32_t wanted = pitch_ * (Rows::kRows - std::clamp(n, 0, Rows::kRows)), change = wanted - collapsed_;
  if (change == 0 || pitch_ <= 0) return;
  // What lies below the rows now; the rows and their frame stay.
  std::vector<const LPane*> rows;
  for (int row = 0; row < Rows::kRows; ++row)
    for (int32_t id : {Rows::kField[row], Rows::kBar[row], Rows::kLabel[row]}) rows.push_back(host.FindChildPane(id));
  rows.push_back(host.FindChildPane(Rows::kFrame));
  // Panes below have already moved up by collapsed_, so the limit moves too: with rowsBottom_ 200
  // and 60 taken out, a pane built at 210 now stands at 150 and the limit is 140. The rows
  // themselves stay put and may lie past that limit, hence the search in rows.
  const int32_t threshold = rowsBottom_ - collapsed_;
  for (LPane* pane : view->GetSubPanes())
    if (pane->GetFrameLocationInSuper().v >= threshold && std::find(rows.begin(), rows.end(), pane) == rows.end())
      pane->MoveBy(0, -change, false);
  collapsed_ = wanted;
  if (fitWindow) {
    Rect bounds;
    host.GetWindowRect(&bounds);
    host.SetWindowPos(0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top - change, 1);
  }
  view->Refresh();
}

void CDesignRows::Exchange(CDataExchange* dx) {
  if (!bound_) {
    for (int row = 0; row < kRows; ++row) {
      DDX_Control(dx, kBar[row], bars_[row]);
      if (dialog_.FindChildPane(kField[row])) DDX_Control(dx, kField[row], fields_[row]);
    }
    bound_ = true;
  }
  for (int row = 0; row < kRows; ++row) {
    if (!dialog_.FindChildPane(kField[row])) continue;
    if (dx->m_bSaveAndValidate) {
      texts_[row] = dialog_.GetDlgItemText(kField[row]).c_str();
      int value = 0;
      // Leading digits count, so "12abc" gives 12 while "abc" or an empty field gives 0; texts_
      // keeps what was typed.
      values_[row] = std::sscanf(texts_[row].substr(0, 254).c_str(), " %d", &value) == 1 ? value : 0;
    } else {
      ShowText(row);
    }
  }
}

void CDesignRows::SetUp(const MMDESIGN* design, const double* start) {
  const int32_t n = design ? std::clamp(design->axisCount, 0, kRows) : 0;
  for (int row = 0; row < kRows; ++row)
    for (int32_t id : {kField[row], kBar[row], kLabel[row]}) {
      dialog_.ShowDlgItem(id, row < n ? 5 : 0);
      dialog_.EnableDlgItem(id, row < n);
    }
  shown_ = n;
  room_.Fit(dialog_, n, true);
  const bool extrapolate = AfxGetOptionsOrDefaults().MMExtrapolation != 0;
  if (n > 0 && dialog_.FindChildPane(kFrame)) {
    // With the first bar's top at 100 the box starts at 89, which puts its drawn edge at 97, the
    // margin of 3 above the bar.
    const Rect first = dialog_.DlgItemClientRect(kBar[0]), last = dialog_.DlgItemClientRect(kBar[n - 1]);
    // A group box draws its edge 8 pixels below its top.
    dialog_.GetDlgItem(kFrame)->MoveWindow(
        Rect{int16_t(first.top - kRowsFrameMargin - kRowsGroupBoxEdge), int16_t(first.left - kRowsFrameMargin),
             int16_t(last.bottom + kRowsFrameMargin), int16_t(first.right + kRowsFrameMargin)});
  }
  dialog_.ShowDlgItem(kFrame, n > 0 && extrapolate ? 5 : 0);
  for (int row = 0; row < n; ++row) {
    const MMAXIS* axis = design->axes[row];
    dialog_.SetDlgItemText(kLabel[row], axis ? axis->name : "");
    const int points = std::clamp(design->mapCount[row], 0, kMaxDesignMapPoints);
    // The axis runs from its first map point to its last, or from 0 to 1000 without points; the
    // swap below handles a map that descends.
    low_[row] = points > 0 ? int32_t(design->map[row][0].design) : 0;
    high_[row] = points > 0 ? int32_t(design->map[row][points - 1].design) : 1000;
    if (high_[row] < low_[row]) std::swap(low_[row], high_[row]);
    // Half the axis length is added at each end: 200 to 900 gives 350, so the bar runs from -150
    // to 1250. Without extrapolation half is 0, and the range marked below ends one under its
    // start, so it is empty.
    const int32_t half = extrapolate ? (high_[row] - low_[row]) / 2 : 0;
    scrollLow_[row] = low_[row] - half;
    scrollHigh_[row] = high_[row] + half;
    bars_[row].SetScrollRange(scrollLow_[row], scrollHigh_[row]);
    // Beyond the axis lies extrapolation: the bar shows where the axis is.
    bars_[row].SetMarkedRange(low_[row], extrapolate ? high_[row] : low_[row] - 1);
    if (start)
      SetCoordinate(row, start[row]);
    else
      SetValue(row, low_[row]);
  }
  for (int row = 0; row < n; ++row) Colour(row);
}

void CDesignRows::AxisRange(int row, int32_t* lo, int32_t* hi) const {
  const bool in = row >= 0 && row < kRows;
  *lo = in ? low_[row] : 0;
  *hi = in ? high_[row] : 0;
}

void CDesignRows::ScrollRange(int row, int32_t* lo, int32_t* hi) const {
  const bool in = row >= 0 && row < kRows;
  *lo = in ? scrollLow_[row] : 0;
  *hi = in ? scrollHigh_[row] : 0;
}

void CDesignRows::SetValue(int row, int32_t value) {
  if (row < 0 || row >= kRows) return;
  values_[row] = value;
  texts_[row] = std::to_string(value);
  ShowText(row);
  bars_[row].SetScrollPos(value);
}

void CDesignRows::SetCoordinate(int row, double coordinate) {
  // A coordinate that is not finite leaves the row as it was.
  if (row < 0 || row >= kRows || !std::isfinite(coordinate)) return;
  char text[64];
  // The text rounds while the bar truncates: 499.7 is shown and stored as 500, with the bar at
  // 499.
  std::snprintf(text, sizeof text, "%.0f", coordinate);
  texts_[row] = text;
  int value = 0;
  values_[row] = std::sscanf(text, " %d", &value) == 1 ? value : 0;
  ShowText(row);
  bars_[row].SetScrollPos(int32_t(coordinate));
}

void CDesignRows::Limit(int32_t lo, int32_t hi) {
  for (int row = 0; row < shown_; ++row)
    if (values_[row] < lo || values_[row] > hi) SetValue(row, std::clamp(values_[row], lo, hi));
}

int CDesignRows::RowOfBar(LPARAM bar) const {
  // A scroll message names its bar by the address of the bound object, so bars_ must stay in place
  // as long as the dialog uses it.
  for (int row = 0; row < shown_; ++row)
    if (bar == reinterpret_cast<LPARAM>(&bars_[row])) return row;
  return -1;
}

int CDesignRows::RowOfField(uint32_t message) const {
  for (int row = 0; row < kRows; ++row)
    if (message == (kMsgControlNotify | uint32_t(kField[row]))) return row;
  return -1;
}

bool CDesignRows::Scroll(int row, int32_t code, int32_t thumb) {
  if (row < 0 || row >= shown_) return false;
  // The step starts from the bar, not from values_; TakePosition brings the bar up to a typed
  // value.
  const int32_t now = bars_[row].GetScrollPos();
  const int32_t next = ScrollBarStep(code, now, scrollLow_[row], scrollHigh_[row], thumb);
  if (next == now) return false;
  SetValue(row, next);
  return true;
}

bool CDesignRows::Route(uint32_t message, WPARAM wParam, LPARAM lParam, const std::function<void(int)>& taken) {
  if (message == WM_HSCROLL) {
    const int row = RowOfBar(lParam);
    if (row < 0) return false;
    // The thumb is the high half of wParam, read as signed: 0xFF6A means -150, a position that a
    // range widened below zero can hold.
    ScrollRow(row, int32_t(wParam & 0xFFFF), int32_t(int16_t(uint32_t(wParam) >> 16)), taken);
    return true;
  }
  const int row = RowOfField(message);
  if (row < 0) return false;
  dialog_.UpdateData(true);
  taken(row);
  return true;
}

void CDesignRows::ScrollRow(int row, int32_t code, int32_t thumb, const std::function<void(int)>& taken) {
  if (row < 0 || row >= shown_) return;
  // Reading first takes in text typed into the other rows, which the write at the end would
  // otherwise replace with older values.
  dialog_.UpdateData(true);
  if (!Scroll(row, code, thumb)) return;
  taken(row);
  dialog_.UpdateData(false);
}

void CDesignRows::TakePosition(int changed, double position[kMaxAxes]) {
  std::fill(position, position + kMaxAxes, 0.0);
  for (int row = 0; row < shown_; ++row) {
    position[row] = values_[row];
    Colour(row);
  }
  // A changed of -1 moves no bar.
  if (changed >= 0 && changed < shown_) bars_[changed].SetScrollPos(values_[changed]);
}

void CDesignRows::Enable(bool enable) {
  for (int row = 0; row < shown_; ++row)
    for (int32_t id : {kField[row], kBar[row], kLabel[row]}) {
      dialog_.EnableDlgItem(id, enable);
      if (LPane* pane = dialog_.FindChildPane(id)) pane->Refresh();
    }
}

void CDesignRows::ShowText(int row) {
  // The field first: a bar that moves makes the dialog read the fields.
  if (dialog_.FindChildPane(kField[row]) && dialog_.GetDlgItemText(kField[row]).c_str() != texts_[row])
    dialog_.SetDlgItemText(kField[row], texts_[row].c_str());
}

void CDesignRows::Colour(int row) {
  // The ends belong to the axis: on 200 to 900, a value of 900 stays white and 901 turns yellow. A
  // row without a bound field is passed over.
  if (!fields_[row].GetPane()) return;
  try {
    fields_[row].SetFieldColor(values_[row] < low_[row] || values_[row] > high_[row] ? kRowsOutsideAxis
                                                                                     : kRowsInsideAxis);
  } catch (int32_t) {
    // A plain text field keeps its colour.
  }
  fields_[row].GetPane()->Refresh();
}
