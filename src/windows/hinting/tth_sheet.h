// CTTH_Sheet: the modal sheet of the font-wide TrueType hinting data, opened
// from the hinting tool's options panel: the Stems page (the standard stems
// of both directions with their pixel-size thresholds), the Zones page (the
// top and bottom alignment zones) and the General page (control value
// cut-in, zone and code sizes, the tool's Shift option). Each page edits
// its own copy of the font's TrueType information and writes back only
// what it edits (OK, Apply, the close box), then tells the owner (the
// hinting tool's window) with the commands 40981 (export the test font
// again), 40998 (take the size again) and, from the Stems and Zones pages,
// 40993 (read the font's zones and stems again).
//
// Removing stems or zones renumbers the glyphs' hint commands that name
// them (after a question). A store takes the stored state as the page's new
// start, so Apply followed by OK renumbers once. The sheet remembers its
// place and page for the program run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_box.h"
#include "controls/panels/property_sheet.h"
#include "model/font/tt_info.h"

class FONT;

inline constexpr int32_t kTthSheetLayout = 8999, kTthGeneralLayout = 28396, kTthZonesLayout = 28397,
                         kTthStemsLayout = 28398;
// The owner's commands after a page stored.
inline constexpr uint32_t kTthFontChanged = 40981, kTthTakeSize = 40998, kTthZonesStemsChanged = 40993;

// The report list of the Stems and Zones pages: rows whose item value has
// bit 15 set (vertical stems) are drawn on system colour 24; F2 edits the
// name of the first selected row.
class CStemListCtrl : public CListCtrl {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int PreTranslateMessage(MSG_RECORD* record) override;
  virtual int32_t Answer135() { return 135; }
  // The first selected row, -1 when none.
  int32_t FirstSelectedRow() const;
  // Selects the row alone (-1: none) and scrolls it into view.
  void SelectOnly(int32_t row);
  // The background word (0xRRGGBB) of vertical-stem rows.
  static intptr_t VerticalRowColour();
};

// What the three pages share: the font, the owner, the page's copy of the
// font's TrueType information and the store.
class CTTHPage_Core : public CPropertyPage {
 public:
  using CPropertyPage::CPropertyPage;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  // Writes the page's values into the font and tells the owner; 1.
  virtual int Apply();
  virtual void StoreToFont() {}
  virtual int Query() { return 1; }

  FONT* font = nullptr;
  AFXHost* owner = nullptr;
  TTINFO ttInfo;

 protected:
  // ttInfo as a copy of the font's (every part).
  void LoadInfo();
  void NotifyOwner(bool zonesOrStems);
  // The whole number a field shows (" %d"); false when it shows none.
  bool ReadNumber(int32_t id, int32_t* value);
  void WriteNumber(int32_t id, int32_t value);
};

class CTTHPage_General : public CTTHPage_Core {
 public:
  explicit CTTHPage_General(AFXHost* parent = nullptr) : CTTHPage_Core(kTthGeneralLayout, parent) {}
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void StoreToFont() override;
  // Button 2281: the size up to which the first bottom zone (as loaded)
  // stays below half a pixel; a zone of width 0 leaves the field.
  void ComputeZonePpm();

  int32_t codePpm = 0;
  int32_t zonePpm = 0;
  int32_t cutIn = 0;  // 1/16 pixel
  int32_t normalShift = 1;
};

class CTTHPage_Stems : public CTTHPage_Core {
 public:
  explicit CTTHPage_Stems(AFXHost* parent = nullptr) : CTTHPage_Core(kTthStemsLayout, parent) {}
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void StoreToFont() override;

  void FillList();
  void ShowStem(int32_t row);
  void OnFieldChanged();
  void AddStem(bool vertical);
  void DeleteStem();
  void ResetThresholds();
  void OptimizeThresholds();
  void CopyPostScriptStems();
  void ImportStems(FONT* source);
  void SortBy(int32_t column);
  void SelectRow(int32_t row);
  // The stem record of a row's item value.
  TTINFO_STEMRECORD* StemOf(intptr_t value);
  bool CommandState(uint32_t id, bool* checked) const;

  CStemListCtrl list;
  int32_t currentRow = -1;
  int32_t updating = 1;
  int32_t stemsRemoved = 0;
  std::vector<int32_t> hMap, vMap, hLoadedWidths, vLoadedWidths;
  int32_t loadedHCount = 0, loadedVCount = 0;
  // 1 horizontal stems shown, 2 vertical ones, 3 both (for the program run).
  static int16_t stemListMode;
  static int32_t stemSortColumn;

 private:
  void FillRow(int32_t row);
  void SetControlStates();
  // The loaded state becomes what the page holds now.
  void TakeAsLoaded();
  // Set while the page sets its check boxes (their notifications are its own).
  int32_t settingStates_ = 0;
};

class CTTHPage_Zones : public CTTHPage_Core {
 public:
  explicit CTTHPage_Zones(AFXHost* parent = nullptr) : CTTHPage_Core(kTthZonesLayout, parent) {}
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void StoreToFont() override;

  void FillLists();
  void ShowZone(bool top, int32_t row);
  void OnFieldChanged(int32_t id);
  void AddZone(bool top);
  void DeleteZone(bool top);
  void MergeZones(const TTINFO& source);
  void CopyFromBlueValues();
  // Replaces the PostScript blue values of every master by the zones
  // (bottom zones first: the first as blue values 0 and 1, the others as
  // other blues up to 10 values; then the top zones up to 14 blue values).
  void ExportToBlueValues();
  void SortBy(bool top, int32_t column);
  bool CommandState(uint32_t id) const;

  CStemListCtrl topList, bottomList;
  std::vector<int32_t> topMap, bottomMap;
  std::vector<uint32_t> topOriginals, bottomOriginals;
  int32_t loadedTopCount = 0, loadedBottomCount = 0;
  int32_t currentTopRow = -1, currentBottomRow = -1;
  int32_t updating = 1;
  int32_t zonesRemoved = 0;
  int32_t topWidth = 0, topBottomLine = 0, topTopLine = 0;
  int32_t bottomWidth = 0, bottomTopLine = 0, bottomBottomLine = 0;
  CRefString topName, bottomName;
  static int32_t zoneSortColumn;

 private:
  void FillRow(bool top, int32_t row);
  void SetControlStates();
  void StoreFields(bool top);
  void TakeAsLoaded();
  void SelectRow(bool top, int32_t row);
};

class CTTH_Sheet : public CPropertySheet {
 public:
  explicit CTTH_Sheet(AFXHost* parent);
  ~CTTH_Sheet() override;
  void SetFont(FONT* font);
  void SetOwner(AFXHost* owner);
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // The pages store (Stems, Zones, General), then every page reads its
  // controls.
  void ApplyAll() override;
  void OnPageChanged(int32_t index) override;
  void OnDestroy() override;

  CTabCtrl tabs;
  CTTHPage_Stems stemsPage;
  CTTHPage_Zones zonesPage;
  CTTHPage_General generalPage;

  // Where the sheet stood and which page it showed when last closed
  // (0xFFFF0000: none), for the program run.
  static int32_t lastSheetLeft, lastSheetTop, lastSheetPage;
  static void ResetRemembered();
};

// Runs the sheet over a font for the hinting tool's window.
void RunHintingSheet(AFXHost* parent, FONT* font, AFXHost* owner);
