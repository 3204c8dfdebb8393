// The class kerning panel: which kerning classes of the font (names
// beginning with "_" that name a key glyph) kern as first and as second
// classes, a preview of the chosen pair of classes with the kerning of
// their key glyphs, editing and adding class definitions, class files
// (".vxc" classes text, ".keq" kerning-equivalence files), the consistency
// check, and the three operations that change the font and close the
// panel: the kern feature, the expansion of class kerning into pairs, and
// the removal of member pairs that repeat their key glyph's kerning.
#pragma once

#include <cstdint>
#include <string>

#include "base/exarray.h"
#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/custom_tree_ctrl.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"
#include "model/font/font.h"
#include "windows/kerning/class_preview.h"
#include "windows/kerning/kerning_shared.h"

class CKerningAssistance;

// A list of the panel: rows of classes, the background of a row telling
// whether its class kerns with the other list's current class (grey) or
// was reported by the check (light red).
class CClassKerningListCtrl : public CListCtrl {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  CKerningAssistance* panel = nullptr;
  bool secondList = false;
};

class CKerningClassPreview : public CClassLinePreview {
 public:
  CKerningAssistance* panel = nullptr;

 protected:
  int32_t DrawLine(AFXDC* dc, const LONGRECT& rect) override;
};

class CKerningAssistance : public CClassPanelBase {
 public:
  enum : int32_t {
    kTemplate = 27365,
    kMakeFeature = 3,
    kSecondList = 1473,
    kFirstList = 2017,
    kKerningText = 1959,
    kExpand = 1768,
    kRemoveMemberPairs = 1769,
    // Buttons that send the panel's commands.
    kOpenButton = 2301,
    kSaveButton = 2302,
    kCheckButton = 2303,
    kCheckFirstButton = 2304,
    kUncheckFirstButton = 2305,
    kCheckSecondButton = 2306,
    kUncheckSecondButton = 2307,
    kRightToLeftBox = 2308,
  };
  // The panel's commands (kMsgCommand + n; state kMsgCommandState + n).
  enum : uint32_t {
    kCmdOpen = 33608,
    kCmdSave = 33609,
    kCmdCheck = 33665,
    kCmdCheckFirst = 33668,
    kCmdUncheckFirst = 33669,
    kCmdCheckSecond = 33670,
    kCmdUncheckSecond = 33671,
    kCmdRightToLeft = 33363,
  };
  // End codes beyond OK and Cancel.
  enum : int32_t { kEndFeature = 3, kEndExpanded = 1768 };
  // Mark bits of a class's marks word, per list half.
  static constexpr int32_t kKernedMark = 1, kCheckMark = 2;

  explicit CKerningAssistance(AFXHost* parent);
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  // The rows and records, for the lists' drawing and the preview.
  int32_t leftRow = -1, rightRow = -1;
  int32_t leftActive = 0, rightActive = 0;
  EXARRAY<CLASSFLAGS> flags;
  CRefString kerningText;
  CClassKerningListCtrl firstList, secondList;
  CKerningClassPreview preview;

  // The class index of a list's current row (-1 none).
  int32_t CurrentClass(bool second) const;
  int32_t MarksOf(int32_t classIndex, bool second) const;

  // The panel's operations, as their controls and commands run them.
  void FillLists();
  void SortList(bool second);
  void OnItemChanged(bool second, int32_t row, uint32_t newState, uint32_t oldState);
  void SelectClass(int32_t classIndex, bool second);
  void ApplyDefinition() override;
  void AddClass() override;
  void CheckAll(bool second, int32_t state);
  void AnnounceRow(bool second, int32_t row);
  void StoreFlags();
  void UpdateMarks(bool second);
  void UpdateKerningText();
  // Redraws a list's rows (their marks changed).
  void RefreshList(bool second);
  void RunCheck();
  void MakeFeature();
  void ExpandClassKerning();
  void RemoveMemberPairs();
  void UpdateButtons() override;

 protected:
  int32_t PanelCommandState(uint32_t n, int32_t& check) override;
  void RunPanelCommand(uint32_t n) override;
  void StoreInFont() override { StoreFlags(); }
  void FillRows() override { FillLists(); }
  void ReadEquivalence(const std::string& text) override;
  bool HasRows() const override { return firstList.GetItemCount() > 0; }

 private:
  CClassKerningListCtrl& List(bool second) { return second ? secondList : firstList; }
  int32_t& Current(bool second) { return second ? rightRow : leftRow; }
  void AppendRow(bool second, const char* text, int32_t classIndex, int32_t check);
  bool bound_ = false;
};

// The options of the expansion of class kerning: which code tables limit
// the glyphs (the (1,0) cmap's code page, the font window's code page,
// loaded code pages, encoding files), and how many pairs at most. The
// choices are process-wide (KernExpansionSeed, seeded by the main frame
// from the preferences): the next expansion opens with them.
class CMsgExpandKerning : public AFXDialog {
 public:
  enum : int32_t {
    kTemplate = 28409,
    kTree = 1722,
    kRestrictBox = 1473,
    kLimitBox = 1474,
    kOptionBox = 1475,
    kLimitField = 2206,
  };
  // The flag bits of the settings.
  enum : uint32_t { kRestrict = 2, kCmapPage = 4, kWindowPage = 8, kLimit = 16, kOption = 32 };
  explicit CMsgExpandKerning(AFXHost* parent);
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void UpdateEnabling();

  CCustomTreeCtrl tree;
  EXARRAY<int> collected;

 private:
  bool bound_ = false;
};

// The confirmation of the member-pair removal (layout 28406).
class CRemoveMemberPairsDlg : public AFXDialog {
 public:
  enum : int32_t { kTemplate = 28406 };
  explicit CRemoveMemberPairsDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {}
  int OnInitDialog() override;
};
