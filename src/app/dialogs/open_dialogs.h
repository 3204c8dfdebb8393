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
#include "formats/postscript/t1_estream.h"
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

// The character set a Type 1 font with its own encoding is written with:
// option 0 (the font's own, 200), 1 (Symbol) or 2 (the Windows character
// set chosen in the combo box 1701; picking one there chooses option 2).
class CEncodingExport : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 27273;
  explicit CEncodingExport(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnSelChange();
  // The character set of the answer: 200, 2 or the chosen Windows set; 0
  // with no option chosen.
  int32_t CharacterSet() const;

  int32_t option = -1;
  int32_t comboIndex = 0;

 private:
  CComboBox combo_;
  bool bound_ = false;
};

// The Type 1 writer's texts before encryption: part 0 the cleartext, part
// 1 the private text, shown one at a time in the edit field 1640 (combo box
// 1644 chooses the part, 1641 puts the shown part back as written). The
// texts are bytes with CR line ends; the field shows them as UTF-8 with
// line feeds, and a part left unedited keeps its bytes exactly.
class CT1ETerminal : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 27280;
  explicit CT1ETerminal(AFXHost* parent);
  ~CT1ETerminal() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  void OnSelChange();
  void OnReset();

  // The bytes of a part as the field shows them, and back.
  static std::string ToField(const std::string& bytes);
  static std::string FromField(const std::string& text);

  std::string texts[2];
  std::string kept[2];
  int32_t shown = 0;
  int32_t part = 0;
  CRefString edited;

 private:
  // Shows part `part` in the field and remembers what the field holds.
  void ShowPart();
  // Takes the field's text into part `which` when it was edited.
  void TakeField(int32_t which);
  std::string fieldBaseline_;
  CComboBox parts_;
  bool bound_ = false;
};

// The text-edit callback of the Type 1 writer: the terminal over the
// record's texts; 0 with new texts after OK, -1 (cancel the write) else.
int RunT1Terminal(T1ESTREAM::TEXTPARTS* parts);
