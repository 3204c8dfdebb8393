// The Font Info pages of the PostScript hinting values: the alignment
// zones of each master (the font's own or its family's), the dialog that
// picks the open fonts the family zones are copied into, and the blue
// fuzz, shift and scale.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"
#include "windows/fontinfo/font_info_dlg.h"

// The open fonts whose masters fit the font's, each with a check box.
class CCopyFamilyZonesDlg : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 28417;
  explicit CCopyFamilyZonesDlg(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  int32_t CountChecked() const;
  void UpdateButtons();
  void CheckAll(bool checked);

  // The open-font indices of the checked fonts, filled by OK.
  std::vector<int32_t> targets;
  FONT* font = nullptr;
  int32_t chosenRow = -1;
  int32_t chosenIndex = -1;

 private:
  CCheckListBox targetList_;
  bool bound_ = false;
};

// Whether the family zones of a font of `sourceMasters` masters can go into
// one of `targetMasters`: one master on either side, or equal counts.
bool FamilyZonesFit(int32_t sourceMasters, int32_t targetMasters);
// The source's family zones into the target: master by master for equal
// counts, master 0 into each master of a target of several masters, and
// the blend at the source's weights into a target of one master.
void CopyFamilyZones(const FONT& source, FONT& target);

class CTTO_Zones : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27340;
  // The two lists: the primary zones and the secondary ones below the
  // baseline.
  enum Kind { kBlue = 0, kOther = 1 };

  explicit CTTO_Zones(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromFont() override;
  // Puts the current master's pairs in the order of their bottoms, and
  // every other master's pairs in that same order.
  void StoreToFont() override;
  int CopyFromFont(FONT* source, int mode) override;

  void AddPair(Kind kind);
  void DeletePair(Kind kind);
  // The selected pair of the list takes the values (every master's while
  // the pair is new, else the current master's).
  void SetPair(Kind kind, int32_t low, int32_t high);
  void SelectPair(Kind kind, int32_t row);
  void OnPairEdited(Kind kind);
  void OnMasterChanged();
  void OnModeChanged();
  // Automatic zones (own mode) or the font's zones into its family zones.
  void AutoOrCopyZones();
  void CopyFamilyZonesToFonts();

  std::vector<std::pair<int32_t, int32_t>> pairs[2];
  int32_t toAllMasters[2] = {0, 0};
  int32_t selection[2] = {-1, -1};
  int32_t low[2] = {0, 0}, high[2] = {0, 0};
  int32_t currentMaster = 0;
  int32_t chosenMaster = 0;
  int32_t familyMode = 0;

 private:
  void FillList(Kind kind);
  void ShowPair(Kind kind);
  void UpdateButtons(Kind kind);
  int32_t* Values(int master, Kind kind, bool family) const;
  int32_t& Count(Kind kind, bool family) const;
  int32_t Masters() const;
  bool HasLists() const { return lists_[0].GetPane() != nullptr; }
  CListBox lists_[2];
  CComboBox masterPopup_;
  bool bound_ = false;
};

// The blue fuzz, shift and scale of each master and the force-bold
// threshold.
class CTTO_Blues : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27342;
  explicit CTTO_Blues(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromFont() override;
  void StoreToFont() override;
  void OnMasterChosen();
  void OnUnitChosen();

  // The blue scale in a unit (0 as stored, 1 point size, 2 pixels per em)
  // and back.
  static double ShownBlueScale(double stored, int32_t unit);
  static double StoredBlueScale(double shown, int32_t unit);

  int32_t currentMaster = 0;
  int32_t blueFuzz = 0, blueShift = 0;
  double blueScale = 0;
  int32_t unit = 0;
  double forceBoldThreshold = 0;
  int32_t chosenMaster = 0;
  // The font-wide option value of the blue values (the font's
  // bluesOptionValue).
  int32_t optionValue = 128;

 private:
  CComboBox masterPopup_;
  bool bound_ = false;
};

// Fills a page's master pop-up: the masters' names, or one disabled item
// for a font of one master.
void FillMasterPopup(CTTO_Core& page, CComboBox& popup, int32_t id);

// The standard stems of each master (the stem snap values, the same number
// in every master) and its ForceBold flag. Each direction shows its stems
// as a line of numbers; a click on a number selects that stem for editing.
class CTTO_Stems : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27341;
  static constexpr int32_t kMaxStems = 12;
  enum Direction { kH = 0, kV = 1 };

  explicit CTTO_Stems(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromFont() override;
  // Makes the TrueType stems from the shown master's when the font has
  // none, and stores ForceBold.
  void StoreToFont() override;
  int CopyFromFont(FONT* source, int mode) override;

  void LoadStems(Direction d);
  // The stem whose number holds the caret position (the end of the text's
  // selection).
  int32_t StemAtCaret(Direction d, int32_t caret) const;
  void OnStemsClicked(Direction d);
  // The selected stem of the shown master takes the value.
  void SetStemValue(Direction d, int32_t value);
  void AddStem(Direction d);
  void DeleteStem(Direction d);
  void OnMasterChosen();
  void OnAutoStems();

  std::vector<int32_t> stems[2];
  // For stem i, the position in the text just after its number.
  std::vector<int32_t> stemEnds[2];
  int32_t selected[2] = {0, 0};
  int32_t stemValue[2] = {0, 0};
  CRefString stemsText[2];
  int32_t master = 0, masterIndex = 0, forceBold = 0;

 private:
  void BuildText(Direction d);
  void SelectStemText(Direction d);
  void UpdateButtons(Direction d);
  int32_t* SnapValues(int m, Direction d) const;
  int32_t& SnapCount(Direction d) const;
  CComboBox masterPopup_;
  bool bound_ = false;
};
