// CGenerateInstanceDlg: a position in the current multiple-master font's
// design space, typed per axis, scrolled or taken from the presets (the
// masters and the named instances), with a sample of the font there. The
// main frame makes a single-master font at the position after OK.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/weight_vector.h"
#include "controls/buttons/combo_wrappers.h"
#include "framework/dialogs.h"
#include "graphics/gdi_objects.h"
#include "model/font/mm_design.h"
#include "windows/fontdialogs/design_rows.h"

class CFontPreview;
class FONT;
struct FrameDialogRecord;

class CGenerateInstanceDlg : public AFXDialog {
 public:
  enum : int32_t { kTemplate = 27539, kTitle = 1944, kSample = 1329, kPresets = 2137, kUseName = 2149 };
  explicit CGenerateInstanceDlg(AFXHost* parent);
  ~CGenerateInstanceDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  // The name: for a custom position or a master the one made from the
  // sample's weights, for a named instance its stored name (maybe empty).
  void OnOK() override;

  FONT* font = nullptr;  // not owned
  // After OK: the sample's weights, the name and whether it is used.
  WEIGHTVECTOR weights;
  std::string name;
  int32_t useName = 1;

  // The presets' positions (combo item k + 1 is preset k) and the item
  // chosen; the rows (for their values and a scroll code).
  const std::vector<std::array<double, kMaxAxes>>& Presets() const { return presets_; }
  int32_t ChosenPreset() const { return presets_box_.GetCurSel(); }
  void ChoosePreset(int32_t item);
  CDesignRows& Rows() { return rows_; }

 private:
  void FillFromFont();
  void TakePosition(int changed);
  void SelectMatchingPreset(const double position[kMaxAxes]);
  void ShowPosition(const double position[kMaxAxes]);

  std::unique_ptr<CFontPreview> preview_;
  std::vector<std::array<double, kMaxAxes>> presets_;
  CComboBox presets_box_;
  CFont bold_;
  CDesignRows rows_{*this};
  bool bound_ = false;
};

int32_t RunGenerateInstanceDialog(AFXHost* parent, FrameDialogRecord& record);
void RegisterGenerateInstanceDialog();
