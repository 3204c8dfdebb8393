// CGenerateFontsDlg: writes every checked open font into one output folder
// in one format, each file named after its font (editable in the list)
// with an optional suffix. An existing file is never replaced unless the
// overwrite box is set: the name gets " 2" … " 99" instead, and a font
// with no free name left is skipped. The options stay for the run, the
// last twenty output folders in the settings store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_box.h"
#include "controls/lists/list_ctrl.h"
#include "framework/dialogs.h"

class CFontPreview;
class FONT;
struct FrameDialogRecord;

struct GENERATEFONTSOPTIONS {
  int32_t useSuffix = 0;  // box 2269
  int32_t overwrite = 0;  // box 6
  int32_t format = 0;     // pop-up 1908: a row of the format table
  std::string suffix;     // field 2313
};
GENERATEFONTSOPTIONS& GenerateFontsOptions();

// One row of the format table: the file extension, the generate
// procedure's format code and its multiple-master flag.
struct BATCHFORMAT {
  const char* extension;
  int32_t code;
  int32_t flag;
};
inline constexpr int32_t kBatchFormatCount = 7;
const BATCHFORMAT& BatchFormat(int32_t index);

// The name a font is listed by: full name, font name, family and style
// (a "regular" style left out), else the "unnamed" text.
std::string BatchDisplayName(const FONT& font);
// The file name a font is written under: its file's name without folder
// and extension, else its display name up to the first blank, quote,
// slash, wildcard or bracket.
std::string BatchFileName(const FONT& font);
// Whether a typed file name or suffix may become part of an output file
// name in the chosen folder: no "/", no "..", no leading ".".
bool IsSafeOutputName(const std::string& name, bool allowEmpty);
// folder + name + suffix + extension, or, unless overwriting, the first of
// "name suffix 2.ext" … "name suffix 99.ext" that does not exist; empty
// when all of them exist.
std::string FreeOutputPath(const std::string& folder, const std::string& name, const std::string& suffix,
                           const char* extension, bool overwrite);

class CGenerateFontsDlg : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 28416;
  static constexpr int32_t kHistorySize = 20;
  explicit CGenerateFontsDlg(AFXHost* parent);
  ~CGenerateFontsDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;

  void CheckAll(bool check);
  void ChooseFolder();
  void UpdateButtons();
  // The row whose font the preview shows (-1 before one is shown).
  void ShowRow(int32_t row);

  CListCtrl& FontList() { return list_; }
  CComboBox& Folders() { return folders_; }
  CFontPreview* Preview() { return preview_.get(); }
  int32_t CurrentRow() const { return currentRow_; }
  // The output folder (the folder pop-up's text).
  std::string folder;
  // The files written by OK, in list order.
  std::vector<std::string> written;

 private:
  void EnableControls(bool enable);
  void EnableSuffix();
  bool Writable() const;
  CComboBox folders_;
  CComboBox formats_;
  CListCtrl list_;
  std::unique_ptr<CFontPreview> preview_;
  int32_t currentRow_ = -1;
  bool filling_ = false;
  bool bound_ = false;
};

// Runs the dialog over the parent (the main frame's Generate All command).
int32_t RunGenerateFontsDialog(AFXHost* parent, FrameDialogRecord& record);
