// The pair kerning editor: the font's kerning pairs one at a time (all of
// them, or only those of the glyph current when it opened), the left and
// right glyph chosen by name, the value in one master, pairs added and
// deleted, counts, the kerning classes keyed by the two glyphs, and a
// preview of the pair. Every change goes into the font at once as an undo
// step of its left glyph; OK drops pairs that are 0 in every master and,
// after asking, duplicate pairs. The main frame keeps a copy of the
// current glyph and puts it back when the editor is cancelled; changing a
// pair of another glyph disables Cancel.
#pragma once

#include <cstdint>
#include <string>

#include "base/exarray.h"
#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"

class FONT;
class CKerningDialog;

class CKerningPreview : public AFXHost {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  CKerningDialog* editor = nullptr;

 private:
  void Paint();
};

class CKerningDialog : public AFXDialog {
 public:
  enum : int32_t {
    kTemplate = 338,
    kPreview = 2003,
    kLeftName = 1655,
    kLeftCombo = 1617,
    kCancel = 901,
    kValue = 1615,
    kAdd = 1613,
    kDelete = 1612,
    kDeleteAll = 1608,
    kLeftClasses = 1916,
    kRightClasses = 1917,
    kRightCombo = 1614,
    kPreviewFrame = 1611,
    kMasterLabel = 1610,
    kMasterSelector = 1609,
    kList = 1607,
    kCurrentGlyphOnly = 1656,
    kLeftCount = 1222,
    kRightCount = 1223,
    kNonZeroCount = 1224,
  };
  // The answer of the duplicate question's Yes to all.
  static constexpr int32_t kYesToAll = 7;

  explicit CKerningDialog(AFXHost* parent);
  ~CKerningDialog() override;
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  FONT* font = nullptr;
  int32_t currentGlyph = -1;
  int32_t master = 0;
  int32_t leftGlyph = -1, rightGlyph = -1, pairIndex = -1, currentRow = 0;
  int32_t selecting = 0, initialised = 0;
  int32_t value = 0;
  CRefString leftName, leftCount, rightCount, nonZeroCount;
  EXARRAY<int> leftClasses, rightClasses;
  CListCtrl list;
  CKerningPreview preview;
  // Whether a pair of a glyph other than the current one changed (Cancel
  // then no longer puts everything back).
  bool otherGlyphChanged = false;

  // The process-wide state of the current-glyph-only box.
  static int32_t& CurrentGlyphOnly();
  int32_t currentGlyphOnly = 0;

  // The editor's operations, as its controls run them.
  void FillList();
  void SortList(int32_t column);
  void ShowPair(int32_t row, bool updateCombo);
  void ChooseLeft(const std::string& name);
  void ChooseRight(const std::string& name);
  void OnRowSelected(int32_t row);
  void StoreValue();
  void AddPair();
  void DeletePair();
  void DeleteAllPairs();
  void ShowMaster(int32_t m);
  void SwitchCurrentGlyphOnly();
  void UpdateCounts();
  void FillClassMenus();
  void AnnounceClass(bool right, int32_t item);
  void UpdateControls();
  // The left glyph of the operations: the field, or the current glyph when
  // the list shows only its pairs.
  int32_t LeftOfOperations() const;

 private:
  void SelectRow(int32_t row);
  int32_t FindRowByData(intptr_t data) const;
  void InsertRow(int32_t at, int32_t g, int32_t pair);
  void ChangedGlyph(int32_t g);
  CComboBox leftCombo_, rightCombo_, masters_, leftMenu_, rightMenu_;
  bool bound_ = false;
};
