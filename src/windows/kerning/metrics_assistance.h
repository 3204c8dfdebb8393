// The metrics classes panel: for each metrics class of the font (a class
// whose name begins with "." and which names a key glyph) which metrics
// its members copy from the key glyph (left sidebearing, right
// sidebearing, advance width), an adjustment in font units or percent, and
// whether the class is used. A preview shows the current class spaced as
// the rules would space it; Apply sets the members' metrics in one master
// or all, and the settings are kept in the font. Classes load from class
// files (".vxc") and metric-equivalence files (".meq").
#pragma once

#include <cstdint>
#include <string>

#include "base/exarray.h"
#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"
#include "model/font/font.h"
#include "windows/kerning/class_preview.h"
#include "windows/kerning/kerning_shared.h"

class CMetricsAssistance;

// The metrics a member gets from its class's rule in one master: the
// target values of the key glyph and what the member's left sidebearing
// shift and new advance come to.
struct METRICSTARGETS {
  int32_t left = 0, right = 0, width = 0;
};
// The key glyph's targets in master m (`crossingDivisor`: the rightmost
// crossing at the measurement line counts beyond advance / divisor).
METRICSTARGETS MetricsClassTargets(const FONT* font, int32_t key, int32_t m, const CLASSMETRICSFLAGS& rule,
                                   bool measurementLine, int32_t crossingDivisor);
// A member's shift (font units) and new advance in master m under the
// rule, measured as the rules measure (`crossingDivisor` as above, over
// the target width).
void MetricsClassMember(const FONT* font, int32_t g, int32_t m, const CLASSMETRICSFLAGS& rule,
                        const METRICSTARGETS& targets, bool measurementLine, int32_t crossingDivisor, int32_t* shift,
                        int32_t* advance);
// Applies the rule of one class to its members in the masters from `first`
// to `last`: one undo step for each member that changes. Answers the
// number of members changed.
int32_t ApplyMetricsClass(FONT* font, const char* definition, const CLASSMETRICSFLAGS& rule, int32_t first,
                          int32_t last, bool measurementLine);

class CMetricsPreview : public CClassLinePreview {
 public:
  CMetricsAssistance* panel = nullptr;

 protected:
  int32_t DrawLine(AFXDC* dc, const LONGRECT& rect) override;
};

class CMetricsAssistance : public CClassPanelBase {
 public:
  enum : int32_t {
    kTemplate = 27362,
    kApply = 3,
    kList = 2015,
    kRowText = 2016,
    kLeftBox = 2017,
    kRightBox = 1473,
    kWidthBox = 1474,
    kValueField = 2019,
    kUnitPopup = 2021,
    kMeasurementBox = 2022,
    kOpenButton = 2311,
    kSaveButton = 2312,
    kSelectAllButton = 2313,
    kDeselectButton = 2314,
  };
  enum : uint32_t { kCmdOpen = 33561, kCmdSave = 33562, kCmdSelectAll = 33572, kCmdDeselect = 33573 };

  explicit CMetricsAssistance(AFXHost* parent);
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  // The master may be -1 here: every master.
  EXARRAY<CLASSMETRICSFLAGS> settings;
  int32_t currentRow = -1;
  int32_t left = 0, right = 0, width = 0, value = 0, unit = 0, measurementLine = 0;
  CRefString rowText;
  CListCtrl list;
  CMetricsPreview preview;

  int32_t CurrentClass() const;
  void FillList();
  void SortList(int32_t column);
  void OnItemChanged(int32_t row, uint32_t newState, uint32_t oldState);
  void OnBoxClicked(int32_t id);
  void OnValueChanged();
  void ShowRecord(int32_t row);
  void StoreSettings();
  void LoadSettings();
  void ApplyRules();
  void AddClass() override;
  void ApplyDefinition() override;
  void CheckAll(int32_t state);
  void UpdateButtons() override;
  // The texts of a row's columns 1 and 2 for a class's record.
  static std::string MetricsColumnText(const CLASSMETRICSFLAGS& record);
  static std::string AdjustColumnText(const CLASSMETRICSFLAGS& record);
  CComboBox& UnitPopup() { return units_; }

 protected:
  int32_t PanelCommandState(uint32_t n, int32_t& check) override;
  void RunPanelCommand(uint32_t n) override;
  void StoreInFont() override { StoreSettings(); }
  void FillRows() override { FillList(); }
  void ReadEquivalence(const std::string& text) override;
  bool HasRows() const override { return list.GetItemCount() > 0; }

 private:
  void WriteColumns(int32_t row);
  CComboBox units_;
  bool bound_ = false;
};
