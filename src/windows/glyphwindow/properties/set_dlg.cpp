// The numeric end point dialog of the editing tools.
#include "windows/glyphwindow/properties/set_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/buttons/spin_box.h"
#include "framework/afx_host.h"
#include "framework/message_source.h"
#include "platform/kit/controls.h"
#include "platform/kit/l_pane.h"
#include "windows/glyphwindow/properties/property_panel.h"

namespace {

constexpr int32_t kSetTemplate = 560;
enum : int32_t {
  kDxField = 1533,
  kDyField = 1534,
  kAngleField = 1535,
  kDistanceField = 1536,
  kX2Field = 1537,
  kY2Field = 1538
};
// PushFields shows the coordinates as whole numbers, and this bound also keeps them well inside
// the int16_t members.
constexpr int32_t kSetLimit = 10000;

// Rounds first, halves away from zero (2.5 gives 3, -2.5 gives -3), then clamps, so the cast to
// int16_t cannot wrap: 12000 becomes 10000.
int16_t Limited(double v) { return int16_t(std::clamp<double>(std::lround(v), -kSetLimit, kSetLimit)); }

std::string Fixed2(double v) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  return buffer;
}

}  // namespace

CSetDlg::CSetDlg(AFXHost* parent) : AFXDialog(kSetTemplate, parent) {}

// Angle and distance always follow from the two points. A start of (0, 0) and an end of (30, 40)
// give distance 50 and angle 53.13. Equal points give 0 for both. The squares are summed as
// doubles because they could overflow int32_t.
void CSetDlg::Recalculate() {
  const int32_t dx = int32_t(x2) - x1, dy = int32_t(y2) - y1;
  distance = std::sqrt(double(dx) * dx + double(dy) * dy);
  angle = std::atan2(double(dy), double(dx)) * 180.0 / M_PI;
}

// Rewrites all six fields, including the one being typed in, which WindowProc therefore has to put
// back.
void CSetDlg::PushFields() {
  const std::pair<int32_t, std::string> fields[] = {
      {kX2Field, std::to_string(x2)},      {kY2Field, std::to_string(y2)}, {kDxField, std::to_string(x2 - x1)},
      {kDyField, std::to_string(y2 - y1)}, {kAngleField, Fixed2(angle)},   {kDistanceField, Fixed2(distance)},
  };
  for (const auto& [id, text] : fields) SetPaneFieldText(FindChildPane(id), text);
}

int CSetDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  if (!title.empty()) SetWindowTextUTF8(title.c_str());
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  // The number fields report every change to the dialog.
  if (auto* source = dynamic_cast<AFXMessageSource*>(GetPane()))
    for (int32_t id : {kDxField, kDyField, kAngleField, kDistanceField, kX2Field, kY2Field})
      if (auto* spin = dynamic_cast<CMESpinBox*>(FindChildPane(id))) source->ListenTo(spin);
  Recalculate();
  PushFields();
  // Until this is set WindowProc passes notifications on to the base class, so the first filling
  // of the fields runs no handler.
  ready_ = true;
  return 1;
}

// Rounding moves the end point off the exact polar position, so callers run Recalculate
// afterwards. From (0, 0), angle 45 and distance 10 give (7, 7), whose distance is 9.90.
void CSetDlg::EndFromPolar() {
  const double a = angle * M_PI / 180.0;
  x2 = Limited(x1 + distance * std::cos(a));
  y2 = Limited(y1 + distance * std::sin(a));
}

namespace {

std::string TextOf(AFXHost* dialog, int32_t id) { return PaneFieldText(dialog->FindChildPane(id)); }

// Leading blanks are skipped and text after the number is ignored, so "12.7" reads as 12. An empty
// text or a lone minus sign returns false and leaves the value alone.
bool ReadWhole(const std::string& text, int32_t* value) { return std::sscanf(text.c_str(), " %d", value) == 1; }

// The text is taken by value so that a decimal comma can be replaced in the copy: "12,5" is
// scanned as "12.5".
bool ReadReal(std::string text, double* value) {
  std::replace(text.begin(), text.end(), ',', '.');
  float v = 0;
  if (std::sscanf(text.c_str(), " %f", &v) != 1) return false;
  *value = v;
  return true;
}

}  // namespace

void CSetDlg::OnXChanged() {
  int32_t v = 0;
  // A half-typed number keeps the last good end point.
  if (!ReadWhole(TextOf(this, kX2Field), &v) || v == x2) return;
  x2 = Limited(v);
  Recalculate();
}

void CSetDlg::OnYChanged() {
  int32_t v = 0;
  if (!ReadWhole(TextOf(this, kY2Field), &v) || v == y2) return;
  y2 = Limited(v);
  Recalculate();
}

void CSetDlg::OnDxChanged() {
  int32_t v = 0;
  if (!ReadWhole(TextOf(this, kDxField), &v) || v == x2 - x1) return;
  // The sum is made in double so that a very large typed offset cannot overflow before Limited
  // clamps it.
  x2 = Limited(double(x1) + v);
  Recalculate();
}

void CSetDlg::OnDyChanged() {
  int32_t v = 0;
  if (!ReadWhole(TextOf(this, kDyField), &v) || v == y2 - y1) return;
  y2 = Limited(double(y1) + v);
  Recalculate();
}

void CSetDlg::OnAngleChanged() {
  double v = 0;
  // Only a change to another whole degree counts: at 53.13, typing 53.4 does nothing while 54
  // moves the end point.
  if (!ReadReal(TextOf(this, kAngleField), &v) || std::lround(v) == std::lround(angle)) return;
  angle = v;
  EndFromPolar();
  Recalculate();
}

void CSetDlg::OnDistanceChanged() {
  double v = 0;
  // A negative distance is accepted and points the other way: at angle 0 from (0, 0), -10 puts the
  // end at (-10, 0), and Recalculate then gives distance 10 and angle 180.
  if (!ReadReal(TextOf(this, kDistanceField), &v) || std::lround(v) == std::lround(distance)) return;
  distance = v;
  EndFromPolar();
  Recalculate();
}

LRESULT CSetDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The upper half of the message marks a control's notification and the lower 16 bits carry the
  // control's id.
  if (ready_ && (message & 0xFFFF0000u) == kMsgControlNotify) {
    const int32_t id = int32_t(message & 0xFFFFu);
    void (CSetDlg::*handler)() = nullptr;
    switch (id) {
      case kAngleField:
        handler = &CSetDlg::OnAngleChanged;
        break;
      case kX2Field:
        handler = &CSetDlg::OnXChanged;
        break;
      case kY2Field:
        handler = &CSetDlg::OnYChanged;
        break;
      case kDistanceField:
        handler = &CSetDlg::OnDistanceChanged;
        break;
      case kDxField:
        handler = &CSetDlg::OnDxChanged;
        break;
      case kDyField:
        handler = &CSetDlg::OnDyChanged;
        break;
      default:
        break;
    }
    if (handler) {
      // The old values tell whether the handler accepted the text. One that returned early leaves
      // all four equal, and no field is rewritten.
      const double oldAngle = angle, oldDistance = distance;
      const int16_t oldX = x2, oldY = y2;
      (this->*handler)();
      // The other fields show the new end point; the one being typed in
      // keeps its text.
      if (oldX != x2 || oldY != y2 || oldAngle != angle || oldDistance != distance) {
        LPane* typing = FindChildPane(id);
        // The text has to be read before PushFields replaces it.
        std::string kept = TextOf(this, id);
        PushFields();
        SetPaneFieldText(typing, kept);
      }
      return 1;
    }
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}
