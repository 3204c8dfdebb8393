// The design position page of Font Info.
#include "windows/fontinfo/font_info_vector.h"

#include <algorithm>
#include <cstdio>

#include "app/dialogs/frame_messages.h"
#include "app/dialogs/frame_notifications.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "platform/kit/l_pane.h"

namespace {

// Gives an item's rectangle in the page's client coordinates, ready for placing a child there.
// When the page has no pane for the id, the result is an empty rectangle at 0, 0.
Rect VectorPageItemRect(AFXDialog* page, int32_t id) {
  Rect r{0, 0, 0, 0};
  if (AFXHost* item = page->FindChildPane(id) ? page->GetDlgItem(id) : nullptr) {
    item->GetWindowRect(&r);
    page->ScreenToClientRect(&r);
  }
  return r;
}

}  // namespace

CTTO_Vector::CTTO_Vector(AFXHost* parent) : CTTO_Core(kTemplate, parent), instancesDlg(nullptr) {}

void CTTO_Vector::DoDataExchange(CDataExchange* dx) {
  // UpdateData runs this method many times, so the controls are bound on the first exchange and
  // skipped after that.
  if (!bound_) {
    for (int r = 0; r < kRows; ++r) {
      DDX_Control(dx, kBars[r], axisScrollBars[r]);
      DDX_Control(dx, kFields[r], axisFields[r]);
      DDX_Control(dx, kLabels[r], axisLabels[r]);
    }
    bound_ = true;
  }
  for (int r = 0; r < kRows; ++r) DDX_EditInt(dx, kFields[r], positions[r]);
}

int CTTO_Vector::OnInitDialog() {
  CPanelDlg::OnInitDialog();
  // The rows come with the font's axes.
  for (int r = 0; r < kRows; ++r)
    for (int32_t id : {kBars[r], kFields[r], kLabels[r]}) {
      EnableDlgItem(id, false);
      ShowDlgItem(id, 0);
    }
  const Rect place = VectorPageItemRect(this, kPreviewPlace);
  preview.Create(0x50000000u, place, this, kPreviewPlace);
  preview.SetText(FrameText("IDS_DEFAULT_SAMPLE_STRING").c_str());
  // From here on LoadFromFont, ApplyVector and UpdateVectorFromPositions may touch the preview;
  // before this flag is set they leave it alone.
  previewMade_ = true;
  instancesDlg.font = font;
  if (EmbedFromLayout(&instancesDlg, CInstancesDlg::kTemplate, this)) {
    const Rect at = VectorPageItemRect(this, kInstancesPlace);
    if (LPane* pane = instancesDlg.GetPane()) {
      pane->PlaceInSuperImageAt(at.left, at.top, false);
      pane->Enable();
    }
    instancesDlg.SendMessage(WM_INITDIALOG, 0, 0);
  }
  instancesDlg.previewTarget = this;
  LoadFromFont();
  UpdateData(false);
  return 1;
}

// Turns the font's weights into design values and shows them. ApplyVector has to come after
// SetupAxes, which sets axisCount and puts every used row at the low end of its range.
void CTTO_Vector::LoadFromFont() {
  if (previewMade_) preview.SetFontAndLayout(font, 1);
  if (!font || !font->design) return;
  double v[kMaxAxes] = {};
  font->design->WeightsToDesign(font->info.weight_vector, v);
  SetupAxes();
  instancesDlg.font = font;
  if (instancesDlg.GetPane()) instancesDlg.FillList();
  ApplyVector(v);
}

void CTTO_Vector::SetupAxes() {
  const int32_t n = font && font->design ? std::clamp(font->design->axisCount, 0, kRows) : 0;
  const bool window = GetPane() != nullptr;
  // axisCount still holds the previous count here, so this hides just the rows that fall out of
  // use: going from 4 axes to 2 hides rows 2 and 3. It must be updated after the loop.
  for (int r = n; r < axisCount; ++r)
    for (int32_t id : {kBars[r], kFields[r], kLabels[r]})
      if (window) {
        EnableDlgItem(id, false);
        ShowDlgItem(id, 0);
      }
  axisCount = n;
  if (window) room_.Fit(*this, n, false);
  for (int r = 0; r < n; ++r) {
    const MMDESIGN& d = *font->design;
    const int points = std::clamp(d.mapCount[r], 0, kMaxDesignMapPoints);
    // The bar runs from the design value of the first map point to that of the last one. An axis
    // without map points gets 0 to 1000.
    const int32_t lo = points > 0 ? int32_t(d.map[r][0].design) : 0;
    const int32_t hi = points > 0 ? int32_t(d.map[r][points - 1].design) : 1000;
    positions[r] = lo;
    if (!window) continue;
    for (int32_t id : {kBars[r], kFields[r], kLabels[r]}) {
      ShowDlgItem(id, 5);
      EnableDlgItem(id, true);
    }
    axisLabels[r].SetWindowText(d.axes[r] ? d.axes[r]->name : "");
    // OnAxisScroll returns at once while this flag is set, so moving the bar from code does not
    // come back as a new position.
    movingBars_ = true;
    axisScrollBars[r].SetScrollRange(lo, hi);
    axisScrollBars[r].SetScrollPos(lo);
    movingBars_ = false;
  }
}

// Shows a design position in the rows, the instances panel and the preview. `v` must hold kRows
// values even when the font has fewer axes, because the copy below reads them all. The rows keep
// whole numbers, so 456.7 shows as 456, while the panel and the preview get `v` unchanged.
void CTTO_Vector::ApplyVector(const double* v) {
  const bool window = GetPane() != nullptr;
  for (int r = 0; r < axisCount; ++r) {
    positions[r] = int32_t(v[r]);
    if (!window) continue;
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(positions[r]));
    axisFields[r].SetWindowText(text);
    movingBars_ = true;
    axisScrollBars[r].SetScrollPos(positions[r]);
    movingBars_ = false;
  }
  std::copy(v, v + kRows, instancesDlg.position);
  if (instancesDlg.GetPane()) instancesDlg.UpdateControls();
  if (previewMade_) preview.SetInstance(v);
}

// The way back from the rows: passes the whole-number positions to the preview and the panel, with
// 0 for unused axes. The bar of `row` is moved as well; a row outside the used ones moves no bar.
void CTTO_Vector::UpdateVectorFromPositions(int row) {
  double v[kRows] = {};
  for (int r = 0; r < axisCount; ++r) v[r] = positions[r];
  if (previewMade_) preview.SetInstance(v);
  std::copy(v, v + kRows, instancesDlg.position);
  if (instancesDlg.GetPane()) instancesDlg.UpdateControls();
  if (row >= 0 && row < axisCount) {
    movingBars_ = true;
    axisScrollBars[row].SetScrollPos(positions[row]);
    movingBars_ = false;
  }
}

void CTTO_Vector::OnAxisFieldChanged(int row) {
  UpdateData(true);
  UpdateVectorFromPositions(row);
}

void CTTO_Vector::OnAxisScroll(int32_t code, int32_t thumb, LPARAM bar) {
  if (movingBars_) return;
  // Takes in what was typed in the fields first. Without this the UpdateData(false) below would
  // write older positions over that text.
  UpdateData(true);
  for (int r = 0; r < axisCount; ++r) {
    // The message carries the address of the scroll bar object, which is how its row is found.
    if (bar != reinterpret_cast<LPARAM>(&axisScrollBars[r])) continue;
    const int32_t c = axisScrollBars[r].GetScrollPos();
    int32_t lo = 0, hi = 0;
    axisScrollBars[r].GetScrollRange(&lo, &hi);
    const int32_t next = ScrollBarStep(code, c, lo, hi, thumb);
    if (next == c) return;
    positions[r] = next;
    UpdateData(false);
    UpdateVectorFromPositions(r);
    return;
  }
}

// Runs the shown positions through the design to get the weight vector, the reverse of
// LoadFromFont. Without a design the font is left as it is.
void CTTO_Vector::StoreToFont() {
  if (!font || !font->design) return;
  double v[kMaxAxes] = {};
  for (int r = 0; r < axisCount; ++r) v[r] = positions[r];
  font->design->GetWeightVector(v, font->info.weight_vector);
}

void CTTO_Vector::OnLeavePage() { instancesDlg.ShowWindow(0); }

void CTTO_Vector::ShowInstances() { instancesDlg.ShowWindow(1); }

void CTTO_Vector::TakeVectorFromWindow() {
  double v[kMaxAxes] = {};
  // No window shows the font: nothing to take.
  if (SendToMainWindow(kMsgFrameQuery, kQueryDesignPosition, reinterpret_cast<LPARAM>(v)) == 0) return;
  ApplyVector(v);
}

LRESULT CTTO_Vector::OnInstanceChosen(WPARAM kind, LPARAM index) {
  // The index comes with the message, so it is checked against the instance count before the array
  // is read.
  if (kind != CInstancesDlg::kPreviewRequest || !font || index < 0 || index >= font->instances.count) return 0;
  ApplyVector(font->instances.data[index].position);
  return 0;
}

// Both fonts need a design with the same number of axes; otherwise nothing is copied, and the
// result is still 1. Mode 1 also refreshes the page.
int CTTO_Vector::CopyFromFont(FONT* source, int mode) {
  if (!source || !font || !source->design || !font->design || source->design->axisCount != font->design->axisCount)
    return 1;
  double v[kMaxAxes] = {};
  // The position travels as design values, not as weights, so the target's own design works out
  // the weights that belong to it.
  source->design->WeightsToDesign(source->info.weight_vector, v);
  font->design->GetWeightVector(v, font->info.weight_vector);
  font->instances = source->instances;
  if (mode == 1) {
    LoadFromFont();
    UpdateData(false);
  }
  return 1;
}

LRESULT CTTO_Vector::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  for (int r = 0; r < kRows; ++r)
    if (message == (kMsgControlNotify | uint32_t(kFields[r]))) {
      OnAxisFieldChanged(r);
      return 1;
    }
  switch (message) {
    case kMsgControlNotify | uint32_t(kShowInstances):
      ShowInstances();
      return 1;
    case kMsgControlNotify | uint32_t(kFromWindow):
      TakeVectorFromWindow();
      return 1;
    case WM_HSCROLL:
      // The low word is the scroll code and the high word the thumb position. The cast through
      // int16_t keeps the sign: 0xFFFE0005 gives code 5 and thumb -2.
      OnAxisScroll(int32_t(wParam & 0xFFFF), int32_t(int16_t(uint32_t(wParam) >> 16)), lParam);
      return 1;
    case kMsgFrameSetting:
      return OnInstanceChosen(wParam, lParam);
    default:
      return CTTO_Core::WindowProc(message, wParam, lParam);
  }
}
