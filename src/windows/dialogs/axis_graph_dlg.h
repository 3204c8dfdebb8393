// The two dialogs that edit the maps of a multiple-master font's axes on a
// graph, one axis at a time:
// - CAxisGraphDlg, the design map (design value -> position along the
//   axis), for the current font; Apply writes it into the font, OK too.
// - CMMInterpolationDlg, the interpolation curve (position -> the value
//   the vertical weights use, in thousandths), on the design data given.
#pragma once

#include <cstdint>

#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "framework/dialogs.h"
#include "model/font/mm_design.h"
#include "windows/dialogs/graph_wnd.h"

class FONT;

class CAxisGraphDlg : public AFXDialog {
 public:
  enum : int32_t {
    kTemplate = 520,
    kGraph = 111,
    kAxisCombo = 1277,
    kApply = 1278,
    kRevert = 1279,
    kLowerEnd = 1281,
    kUpperEnd = 1282,
    kPointX = 1288,
    kPointY = 1289,
    kPointXLabel = 1290,
    kPointYLabel = 1291,
    kTitle = 1944,
    kDeletePoint = 1978,
  };
  explicit CAxisGraphDlg(AFXHost* parent);
  ~CAxisGraphDlg() override;
  void SetFont(FONT* target) { font_ = target; }
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  int PreTranslateMessage(MSG_RECORD* record) override;
  void OnOK() override;
  virtual void SetModified(bool flag);

  bool Modified() const { return modified_; }
  bool Applied() const { return applied_; }
  int32_t CurrentAxis() const { return axis_; }
  const MMDESIGN& DesignCopy() const { return design_; }
  CGraphWnd& Graph() { return graph_; }
  int32_t ShownLower() const { return graph_.lowerX; }
  int32_t ShownUpper() const { return graph_.upperX; }

  void LoadAxis(int32_t axis);
  void StoreAxis();
  void SwitchAxis();
  void WidenRange();
  void ApplyTypedPoint();
  void OnGraphNotice(int32_t code, LPARAM value);
  void OnDeletePoint();
  void OnRevert();
  void OnApply();

 private:
  FONT* font_ = nullptr;
  MMDESIGN design_;
  int32_t axis_ = -1;
  bool pointSelected_ = false, modified_ = false, applied_ = false;
  CGraphWnd graph_;
  CComboBox axes_;
  int32_t lowerEnd_ = 0, upperEnd_ = 0, pointXValue_ = 0, pointYValue_ = 0;
  bool bound_ = false;
};

class CMMInterpolationDlg : public AFXDialog {
 public:
  enum : int32_t { kTemplate = 552, kGraph = 111, kReset = 1979, kPlace = 1865, kAxisCombo = 1277 };
  explicit CMMInterpolationDlg(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;

  void LoadAxis(int32_t axis);
  void StoreAxis();
  void SwitchAxis();
  void OnReset();
  CGraphWnd& Graph() { return graph_; }
  int32_t CurrentAxis() const { return axis_; }

  MMDESIGN* design = nullptr;  // edited in place, not owned

 private:
  CGraphWnd graph_;
  int32_t axis_ = -1;
  CComboBox axes_;
  bool bound_ = false;
};

// The x grid step of the axis graph for a design span.
int32_t AxisGraphStep(int32_t span);

// Registers the axis graph with the main frame.
void RegisterAxisGraphDialog();
