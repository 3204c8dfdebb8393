// The dialogs of the multiple-master commands that change a font's design
// space: CAddAxisDlg names the new axis (and offers to turn the glyphs'
// hints into links first), CRearrangeMastersDlg gives the masters a new order by dragging their rows, CRemoveAxisDlg
// chooses the axis to remove and where on it the remaining masters lie, and
// CEditAxisDlg edits the axes' names, short names and types on a copy of
// the design.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/font_command_dialog.h"
#include "base/weight_vector.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "controls/dragdrop/drag_lists.h"
#include "controls/lists/list_box.h"
#include "graphics/gdi_objects.h"

class FONT;

// The names to choose from are the usual ones the font's axes do not use
// yet (any other can be typed); the short name and the type follow a
// chosen name, and the two buttons derive them from a typed one.
class CAddAxisDlg : public CFontCommandDialog {
 public:
  enum : int32_t {
    kShortField = 1310,
    kShortButton = 1311,
    kNames = 1312,
    kTypes = 1313,
    kTypeButton = 1314,
    kLinksBox = 1638,
  };
  explicit CAddAxisDlg(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;

  void SetFont(FONT* target) { font = target; }
  FONT* font = nullptr;  // not owned, may be null
  // After OK: the axis name, its short name (the first two characters are
  // used), its type and whether the hints become links first.
  std::string fullName;
  std::string shortName;
  std::string axisType;
  int32_t hintsToLinks = 1;

  // The short name from the axis name, and the type item matching it.
  void DeriveShortName();
  void DeriveType();

 private:
  void UpdateButtons();
  void ReadCombos();

  CComboBox names_;
  CComboBox types_;
  CFont bold_;
  bool bound_ = false;
};

class CRemoveAxisDlg : public CFontCommandDialog {
 public:
  explicit CRemoveAxisDlg(AFXHost* parent);
  void SetFont(FONT* target) { font_ = target; }
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;

  // The chosen axis (-1 none), and the chosen design position mapped
  // through the axis's design map into its normalised value (0 without a
  // font or an axis).
  int32_t GetAxis() const { return axis_; }
  double GetPosition() const;
  // The design position the scroll bar shows, and its range.
  int32_t DesignPosition() const { return position_; }
  int32_t RangeMinimum() const { return minimum_; }
  int32_t RangeMaximum() const { return maximum_; }

  // Chooses the list row's axis: the range is the axis's design map and the
  // position its middle.
  void ChooseAxis(int32_t axis);
  // A scroll code as the scroll bar sends it: 0 and 1 line steps down and
  // up, 2 and 3 page steps, 4 and 5 the thumb at `thumb`, 6 the minimum, 7
  // the maximum.
  void Scroll(int32_t code, int32_t thumb);

 private:
  void EnableControls();
  void SetPosition(int32_t position);
  void TypedPosition();

  FONT* font_ = nullptr;  // not owned
  int32_t axis_ = -1;
  int32_t minimum_ = 0, maximum_ = 0, position_ = 0;
  std::string typed_, minimumText_, maximumText_, legend1_, legend2_;
  CListBox axes_;
  CScrollBar bar_;
  CFont bold_;
  bool bound_ = false;
};

class MMDESIGN;

class CEditAxisDlg : public CFontCommandDialog {
 public:
  explicit CEditAxisDlg(AFXHost* parent);
  ~CEditAxisDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;

  // Keeps the font and edits a copy of its design.
  void SetFont(FONT* target);
  // The edited copy (null without a font), and whether it was changed.
  MMDESIGN* Design() const { return design_.get(); }
  bool modified = false;

 private:
  void LoadFields();
  void StoreFields();
  void UpdateButtons();
  void ChooseAxis(int32_t axis);

  FONT* font_ = nullptr;
  std::unique_ptr<MMDESIGN> design_;
  int32_t axis_ = -1;
  std::string name_, shortName_, type_;
  CComboBox axes_;
  CComboBox types_;
  CFont bold_;
};
