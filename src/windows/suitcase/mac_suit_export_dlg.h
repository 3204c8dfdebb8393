// CMacSuitExportDlg: prepares a Mac suitcase or .dfont file. The organiser
// (families, styles, fonts) shows in the family tree; open fonts are added
// to it, an existing suitcase can be the starting point (updated in place
// on OK), families are edited in the family record dialog and rearranged
// by dragging rows. OK writes the suitcase: open documents' fonts go in as
// TrueType (or as Type 1 in LWFN files beside the suitcase), each family
// with the ID and record the organiser holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "formats/mac/project_storage.h"
#include "framework/dialogs.h"
#include "platform/resource_map.h"

class CFamilyOutlineTable;
class CFamilyOutlineItem;
class FONT;

class CMacSuitExportDlg : public AFXDialog {
 public:
  explicit CMacSuitExportDlg(AFXHost* parent);
  ~CMacSuitExportDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  // New suitcase: asks where to save it; existing one: updates it in place.
  void OnOK() override;

  // Organiser changes.
  void AddOpenFont(int32_t index);
  void AddBitmapSizes(const ProjectPath& path);
  void ApplyFormat();
  void NormaliseStyles();
  void UpdateControls();
  // The Add menu: "Add All", "Add Possible", a separator, then one item per
  // open font (item 4 is open font 0); `enabled` says which items can run.
  std::vector<std::string> AddMenuItems(std::vector<bool>* enabled);
  void OnAddItem(int32_t item);
  void OnAdd();
  bool CanRemove();
  void OnRemove();
  bool CanEdit();
  void OnEdit();
  void OnDoubleClick();
  void EditFamily(CMacFOND* family);
  // Asks for a suitcase and makes it the starting point; with one in use,
  // returns to a new suitcase.
  void OnOpenSuitcase();
  // Reads the suitcase at `path` into the organiser: false (and nothing
  // changed) when it cannot be read or mixes TrueType and PostScript fonts.
  bool OpenSuitcase(const std::string& path);
  void OnClearAll();
  // After a drag: purge, format, normalise, records into family records.
  void OnDrop();
  void OnFormatChanged();
  void OnDfont();
  // The Preferences dialog at its Type 1 export page, run by the main frame.
  void OnPreferences();

  // One family per style (format 1, new suitcase): on, every family with
  // several open fonts is split; off, the split families go again.
  void OnMultipleFamilies();
  // Splits the family: the plain style's font names it, and its bold,
  // italic and bold italic fonts found families of their own, each with
  // copies of the fonts whose style holds theirs. 0, or the conflict that
  // stops it (nothing changed): 1 to 3 as CheckConflicts, 4 a family ID
  // in use, 5 a font no longer open, 6 a family name in use.
  int32_t SplitFamily(CFamily* family);
  // Shows a conflict of the family; with `proceed` the person may go on
  // (true when they chose to).
  bool ShowConflict(int32_t code, const std::string& family, const char* textKey, bool proceed);
  // The first conflict of the organiser's styles (0 none) and its family.
  int32_t CheckConflicts(std::string* family);
  // Writes the organiser into the suitcase at `path`; false after a
  // message when it could not be written (nothing at `path` changed).
  bool ExportTo(const std::string& path);

  CProjectStorage* Organiser() const { return organiser_.get(); }
  CFamilyOutlineTable* Table() const;
  bool NewSuitcaseMode() const { return newSuitcase_; }

  int32_t format = 1;  // 1 PostScript Type 1, 2 TrueType
  int32_t dfont = 0;
  int32_t multipleFamilies = 0;
  // Decided when the dialog opens on a font with several masters: it goes
  // out as one family per master and design position.
  bool multipleMaster = false;
  std::vector<int16_t> sizes;  // bitmap point sizes of Type 1 fonts
  std::string startPath;       // the suitcase the dialog started from

 private:
  bool HasOwnOutline() const;
  int32_t FamilyConflict(const CFamily& family) const;
  int32_t MaxOwnOutlinesPerFamily() const;
  bool HasCopies() const;
  void RemoveCopies();
  bool AskMultipleMaster();
  bool ExportMultipleMaster(const std::string& path, vx::ForkContainer fork, std::string* detail);
  void RemoveBitmapsOfStyle(const ProjectPath& style);
  void RecordsToFONDs();
  void FONDsToRecords();
  void Rebuild(bool reveal);
  CFamilyOutlineItem* SelectedRow(CFamilyOutlineItem* after = nullptr);
  std::unique_ptr<CProjectStorage> organiser_;
  bool newSuitcase_ = true;
  bool busy_ = false;
  CTreeCtrl tree_;
  CButton ok_, multiple_, dfontBox_;
  CComboBox formats_;
};

// Registers the dialog as the main frame's suitcase export and the
// suitcase open question of the open procedure.
void RegisterSuitcaseDialogs();
