// CGenerateDlg: chooses the glyph-name table by which Generate Names and
// Generate Unicode work (the built-in standard table, then the titled
// tables of the "Mapping" folders, the stored one preselected), whether
// the choice becomes the stored table, and the command's options. One class serves both commands through two layouts;
// each command's check boxes keep their values while the program runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs/font_command_dialog.h"
#include "controls/buttons/combo_wrappers.h"

struct GENERATEOPTIONS {
  int32_t keep = 0;          // box 2063: keep names (names) or keep Unicode values (Unicode)
  int32_t privateUse = 0;    // box 2064: private-use values for the rest (Unicode only)
  int32_t selectedOnly = 0;  // box 2258: only the font window's selected glyphs
};

class CGenerateDlg : public CFontCommandDialog {
 public:
  // The layouts of the two commands.
  enum : int32_t { kNamesLayout = 27283, kUnicodeLayout = 28422 };
  CGenerateDlg(int32_t layout, AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  // Cancel still reads the choice: a table made the default stays so.
  void OnCancel() override;

  // Whether box 2258 is offered (the font has a font window).
  bool selectionOffered = false;
  // After the dialog ends (OK or Cancel): the chosen table's file name and
  // whether it becomes the stored one.
  std::string chosenTable;
  int32_t makeDefault = 0;
  // Starts as the command's kept options; OK stores them back.
  GENERATEOPTIONS options;

 private:
  void ReadChoice();
  void TitleCancelButton();
  int32_t layout_;
  CComboBox tables_;
  std::vector<std::string> tableNames_;
};

// The options each command keeps between runs (by layout).
GENERATEOPTIONS& GenerateOptions(int32_t layout);
// A glyph-name table the dialog offers: its file name in the "Mapping"
// folders and the title the pop-up shows.
struct NAMETABLECHOICE {
  std::string file;
  std::string title;
};
// At most this many tables are offered, the standard one included.
inline constexpr size_t kMaxNameTableChoices = 128;
// The standard table first, then every other ".nam" file of the "Mapping"
// folders whose first line is the name-table header with a title, each
// file name once (the user's copy first).
std::vector<NAMETABLECHOICE> NameTableChoices();
// Their file names, in the same order.
std::vector<std::string> NameTableFiles();
// The title of the table file: the text after "%%VELTRAX NAMETABLE" and a
// blank on its first line, leading blanks removed; false when the file
// cannot be read or the line is not such a header.
bool ReadTableTitle(const std::string& path, std::string& title);
