// COpenInstalledDlg: Open Installed Font. The fonts of the system's font
// catalogue (fontconfig) in a list of their kind, name, file and size; the
// chosen one is shown in a large sample and its path and face number go to
// the main frame, which opens it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/font_command_dialog.h"
#include "controls/lists/list_box.h"

class CImageList;

// One listed font.
struct INSTALLEDFONTROW {
  std::string fileName;  // with its extension
  std::string path;
  std::string fontName;  // the PostScript name, else "family style"
  int32_t icon = 0;      // image of the kind (see InstalledFontIcon)
  int64_t size = 0;      // the file's bytes with its AppleDouble companion's
  uint32_t fontRef = 0;  // the catalogue's font, 0 none
  int32_t face = -1;     // the face number the open procedure takes
};

// The kind image of a font file of fontconfig's format: 2 PFB, 1
// OpenType, 5 LWFN and Mac suitcases of TrueType or Type 1 fonts, 4 Mac
// suitcases of other fonts, 0 anything else.
int32_t InstalledFontIcon(const std::string& path, const std::string& format);
// The face the open procedure takes for a font of a Mac suitcase of other
// than TrueType or Type 1 fonts: the first outline font of the suitcase's
// list in the style named (bold and italic); -1 for other files, when the
// suitcase does not open or lists no such font.
int32_t InstalledSuitcaseFace(const std::string& path, const std::string& format, const std::string& style);
// "%dK" below a mebibyte, else "%dM" (whole units, truncated).
std::string InstalledFontSizeText(int64_t bytes);
// The rows of every font of the catalogue whose file can be read, in the
// catalogue's order.
std::vector<INSTALLEDFONTROW> InstalledFontRows();
// The order of two rows by a column: 0 kind, 1 font name, 2 file name, 3
// size in bytes; negative, 0 or positive.
int CompareInstalledFontRows(const INSTALLEDFONTROW& a, const INSTALLEDFONTROW& b, int32_t column);

class COpenInstalledDlg : public CFontCommandDialog {
 public:
  static constexpr int32_t kTemplate = 27373;
  enum : int32_t { kList = 1936, kPathText = 2044, kPreview = 2085 };
  explicit COpenInstalledDlg(AFXHost* parent);
  ~COpenInstalledDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  virtual void OnItemChanged();
  virtual void OnDoubleClick();
  virtual void OnColumnClick(int32_t column);

  // The chosen font's path (UTF-8, empty for none) and its face (-1 none).
  std::string GetSelection(int32_t* face) const;
  const std::vector<INSTALLEDFONTROW>& Rows() const { return rows_; }
  int32_t SortColumn() const { return sortColumn_; }
  CListCtrl& List() { return list_; }

  // The rows shown instead of the catalogue's (tests); empty: the catalogue.
  static std::vector<INSTALLEDFONTROW>* rowsOverride;

 private:
  void Sort();
  static int CompareRows(intptr_t a, intptr_t b, intptr_t dialog);

  std::vector<INSTALLEDFONTROW> rows_;
  std::unique_ptr<CImageList> icons_;
  int32_t sortColumn_ = 1;
  CListCtrl list_;
  std::string path_;
  int32_t face_ = -1;
  bool bound_ = false;
};

// Registers the file dialogs of the main frame that live here: Open
// Installed Font and the font file panels.
void RegisterFontFileDialogs();
