// The dialogs behind the questions of the open and generate procedures:
// open contours before generation, TrueType instructions made for other
// units per em, where a file the font needs is, and the password of the
// signing key. Each binds its controls to process-wide answers or to
// members the caller reads after OK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "framework/dialogs.h"

// Return presses OK in these dialogs, whatever button comes first.
int InitWithOKDefault(AFXDialog& dialog);

// Radio group 2083 (0 leave the contours, 1 close them) and check box 4
// (mark the glyphs), bound to the process-wide open questions.
class COpenContoursWarning : public AFXDialog {
 public:
  explicit COpenContoursWarning(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
};

// Check box 1759 (do not keep the stored instructions) and 1760 (do not
// show the warning again, process-wide).
class CUPMWarning : public AFXDialog {
 public:
  explicit CUPMWarning(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  int32_t dropInstructions = 0;
};

// A message and a second line, no file (radio 1473) or the file named in
// the combo box 2044 (radio 1474), Browse (2043), OK and Cancel with the
// caller's texts (an empty text hides its button). The file names chosen
// before are the combo box's items, the first of them its starting text.
class CFileMsgDlg : public AFXDialog {
 public:
  CFileMsgDlg(int32_t resourceId, AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;

  CRefString okText;
  CRefString cancelText;
  std::string filter = "0";
  std::string defaultExtension;
  std::string folderKey;
  CRefString fileName;
  CRefString message;
  CRefString secondLine;
  int32_t useFile = 1;

  // The names chosen in this run of the program, in the order of first use.
  static std::vector<std::string>& History();
  // The combo box of the file name (its items are the history).
  CComboBox& FileCombo() { return fileCombo_; }

 private:
  void OnBrowse();
  void EnableFileControls();
  CComboBox fileCombo_;
};

// The password (field 2152) of the key file shown in 2044.
class CPasswordDlg : public AFXDialog {
 public:
  explicit CPasswordDlg(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  CRefString password;
  CRefString keyFile;
};
