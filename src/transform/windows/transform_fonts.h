// The font-files dialog of the program editor: the fonts a batch run
// transforms, where the results go (a folder, or beside each source), their
// format, and the suffixes of their file and family names. The settings are
// the application's batch record; the remembered destinations are kept in
// the settings store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"

class CTransformFonts : public AFXDialog {
 public:
  static constexpr int32_t kLayout = 353;
  explicit CTransformFonts(AFXHost* parent);

  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  void OnUnhandledNotify(uint32_t, uint32_t, LPARAM) override {}
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnAddFonts();
  virtual void OnChooseFolder();
  virtual void OnDeleteFont();
  virtual void OnResetList();
  virtual void OnOptionChanged();
  virtual void OnFontRowChosen();
  virtual void OnPreferences();
  virtual void OnDestinationEdited();

  // Appends the paths as rows of the fonts list.
  void AddFontPaths(const std::vector<std::string>& paths);
  void UpdateControls();
  void UpdateOkButton();

  int32_t selectedRow = -1;
  std::string destination, fileSuffix, nameSuffix;
  int32_t fileSuffixFlag = 0, rename = 0, sameFolder = 0, format = 0;
  CListBox fonts;
  CComboBox destinations, formats;
};
