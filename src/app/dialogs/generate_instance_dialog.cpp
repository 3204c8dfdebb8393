/*
 * Turns typed axis positions into the weight vector of one instance. OnInitDialog shows the font's
 * saved position and hides the rows of axes it lacks; OnOK parses, clamps and converts the texts.
 * The caller must set font before the dialog runs, because without a design OK does nothing.
 */
#include "app/dialogs/generate_instance_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/windows.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "platform/kit/l_pane.h"

namespace {

// Per axis: its label and its position field.
constexpr int32_t kInstanceAxisLabel[4] = {27540, 27542, 27544, 27546};
constexpr int32_t kInstanceAxisField[4] = {27541, 27543, 27545, 27547};
constexpr int32_t kInstanceNameBox = 27548, kInstanceNameField = 27549;
constexpr size_t kInstanceNameMax = 255;

// The design values at the two ends of an axis.
void AxisEnds(const MMDESIGN& design, int axis, double* low, double* high) {
  // Without a map the axis runs from 0 to 1000.
  const int count = design.mapCount[axis];
  *low = count > 0 ? design.map[axis][0].design : 0;
  *high = count > 0 ? design.map[axis][count - 1].design : 1000;
  // std::clamp in OnOK needs the lower end first, so a descending map is turned round.
  if (*low > *high) std::swap(*low, *high);
}

}  // namespace

CGenerateInstanceDlg::CGenerateInstanceDlg(AFXHost* parent) : CFontCommandDialog(27539, parent) {}

void CGenerateInstanceDlg::DoDataExchange(CDataExchange* dx) {
  for (int a = 0; a < 4; ++a) DDX_CFText(dx, kInstanceAxisField[a], positions_[a]);
  DDX_Value(dx, kInstanceNameBox, useName);
  DDX_CFText(dx, kInstanceNameField, name);
}

int CGenerateInstanceDlg::OnInitDialog() {
  const MMDESIGN* design = font ? font->design : nullptr;
  const int axes = design ? std::min(design->axisCount, 4) : 0;
  double at[kMaxAxes] = {};
  // Saved weights are used only when they match the number of layers; otherwise each axis starts
  // at 0.
  if (design && font->savedWeights.count == font->LayerCount()) design->WeightsToDesign(font->savedWeights, at);
  // Positions are rounded for display, so 366.7 shows as 367 and OK then uses 367. They are set
  // before the base call so that the exchange can show them.
  for (int a = 0; a < 4; ++a) positions_[a] = a < axes ? std::to_string(std::lround(at[a])) : "";
  CFontCommandDialog::OnInitDialog();
  for (int a = 0; a < 4; ++a) {
    LPane* label = FindChildPane(kInstanceAxisLabel[a]);
    LPane* field = FindChildPane(kInstanceAxisField[a]);
    if (a < axes && design->axes[a]) {
      double low = 0, high = 0;
      AxisEnds(*design, a, &low, &high);
      if (label)
        label->SetText(std::string(design->axes[a]->name) + " (" + std::to_string(std::lround(low)) + "–" +
                       std::to_string(std::lround(high)) + "):");
    } else {
      if (label) label->Hide();
      if (field) field->Hide();
    }
  }
  return 1;
}

void CGenerateInstanceDlg::OnOK() {
  if (!UpdateData(true) || !font || !font->design) return;
  const MMDESIGN& design = *font->design;
  double at[kMaxAxes] = {};
  for (int a = 0; a < std::min(design.axisCount, 4); ++a) {
    char* end = nullptr;
    const double value = std::strtod(positions_[a].c_str(), &end);
    // The whole text must be a number: "350x" stops at the x and is refused. strtod also accepts
    // "inf" and "nan", which the finite test catches. Returning here leaves the dialog open.
    if (positions_[a].empty() || !end || *end != 0 || !std::isfinite(value)) return;
    double low = 0, high = 0;
    AxisEnds(design, a, &low, &high);
    // On an axis from 200 to 900, a typed 950 becomes 900.
    at[a] = std::clamp(value, low, high);
  }
  design.GetWeightVector(at, weights);
  // The name is kept whether or not useName is set; the caller has to look at both.
  if (name.size() > kInstanceNameMax) name.resize(kInstanceNameMax);
  CFontCommandDialog::OnOK();
}
