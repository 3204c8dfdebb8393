// CDesignVector: the Axis panel. It shows where the current multiple-master
// font is looked at in its design space, a row per axis (name, scroll bar,
// design value), turns every position the person sets into master weights
// and hands them to the main frame, which passes them to the active
// document window. It also lists the font's named instances, aligns the
// position to the glyph window's master, keeps the auto-align preference
// and opens the interpolation curves of the axes.
//
// The main frame makes the panel once, hidden; the panel follows the
// current font (kMsgSetFontIndex, kMsgFontChanged) and shows the weights of
// the active window (kMsgWeightsChanged with origin 1).
#pragma once

#include <cstdint>
#include <memory>

#include "base/weight_vector.h"
#include "controls/buttons/control_wrappers.h"
#include "controls/menu_wrapper.h"
#include "controls/text/edit_wrappers.h"
#include "framework/dialogs.h"

class FONT;
class MMDESIGN;

class CDesignVector : public AFXDialog {
 public:
  enum : int32_t {
    kTemplate = 207,
    kAlignButton = 1293,
    kInstancesButton = 1294,
    kLowerLabel = 1301,
    kAutoAlignBox = 1300,
    kCurvesButton = 1986,
  };
  static constexpr int kRows = 4;
  static constexpr int32_t kBars[kRows] = {1226, 1223, 1229, 1232};
  static constexpr int32_t kLabels[kRows] = {1225, 1123, 1228, 1231};
  static constexpr int32_t kFields[kRows] = {1224, 1222, 1227, 1230};

  explicit CDesignVector(AFXHost* parent);
  ~CDesignVector() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  int PreTranslateMessage(MSG_RECORD* record) override;
  // Return, Enter and Escape never close the panel.
  void OnOK() override {}
  void OnCancel() override {}

  void AttachFont(FONT* font);
  // The fields' positions (zero beyond the axes), each field recoloured.
  void GetPositions(double positions[kRows]);
  void SetPositions(const double* positions);
  void SetFromWeights(const WEIGHTVECTOR* weights);
  void BroadcastWeights();

  void ApplyEditValue(int row);
  void OnHScroll(int32_t code, int32_t thumb, LPARAM bar);
  void OnInstanceChosen(int32_t item);
  void OnAlign();
  void OnAutoAlign();
  void OnCurves();

  FONT* Font() const { return font_; }
  const MMDESIGN* Design() const { return design_; }
  int32_t ShownAxes() const { return shownAxes_; }
  int32_t FieldValue(int row) const { return fieldValues_[row]; }
  int32_t BarValue(int row) const { return barValues_[row]; }
  void AxisRange(int row, int32_t* lo, int32_t* hi) const {
    *lo = lower_[row];
    *hi = upper_[row];
  }
  int32_t AutoAlign() const { return autoAlign_; }

 private:
  void SetDesign(const MMDESIGN* design);
  void UpdateLayout();
  void Colour(int row);

  MMDESIGN* design_ = nullptr;  // owned copy
  FONT* font_ = nullptr;
  int32_t shownAxes_ = -1;
  int32_t lower_[kRows] = {}, upper_[kRows] = {};
  CScrollBar bars_[kRows];
  CStatic labels_[kRows];
  CEditEx fields_[kRows];
  CMenu instancesMenu_;
  CMenuButton instances_;
  int32_t fieldValues_[kRows] = {}, barValues_[kRows] = {};
  int32_t autoAlign_ = 0;
  bool bound_ = false;
};

// Registers the panel's maker with the main frame.
void RegisterDesignVectorPanel();
