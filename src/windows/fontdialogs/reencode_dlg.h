// Assign Names of the font window and its two dialogs: CReencodeDlg, the
// code page whose Unicode values the glyphs of a code-page mapped font
// take, and CReencodeNames, the encoding whose names the glyphs of any
// other font take. The glyphs stay in their cells; what changes is what
// they are called (and, as an option, their Unicode values or names
// derived again).
#pragma once

#include <cstdint>
#include <string>

#include "base/ref_string.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"
#include "graphics/gdi_objects.h"

class FCHART;

// The options that outlast a run; each dialog keeps its own pair.
struct REENCODEOPTIONS {
  int32_t naming = 0;    // radio index: 1 keeps what the glyphs had
  int32_t generate = 1;  // derive names (code page) or Unicode values (encoding) again
};
REENCODEOPTIONS& CodePageReencodeOptions();
REENCODEOPTIONS& EncodingReencodeOptions();

// A code page's name as the list shows it: a tab at position p of the name
// becomes 6 - p % 6 spaces, one at position 0 is dropped.
std::string CodePageRowText(const char* name);

class CReencodeDlg : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 331;
  static constexpr int32_t kMostRows = 256;
  explicit CReencodeDlg(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  // A radio button chosen: its pair shows it alone.
  void OnUnhandledNotify(uint32_t id, uint32_t code, LPARAM lParam) override;

  // The code page of a list row, and the row of a code page (-1: none).
  int32_t CodePageOfRow(int32_t row) const;
  int32_t RowOfCodePage(int32_t page) const;

  int32_t index = 0;       // the chosen row
  int32_t currentRow = 0;  // the row the font window shows now
  CRefString currentName;
  int32_t rows[kMostRows] = {};
  int32_t rowCount = 0;

 private:
  CListBox list_;
  CFont bold_;
};

class CReencodeNames : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 27274;
  explicit CReencodeNames(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  // A radio button chosen: its pair shows it alone.
  void OnUnhandledNotify(uint32_t id, uint32_t code, LPARAM lParam) override;

  int32_t index = 0;       // 0: the font's own encoding, n: library entry n - 1
  int32_t currentRow = 0;  // the row the font window shows now
  CRefString currentName;

 private:
  CListBox list_;
  CFont bold_;
};

// ID_SYMBOL_ASSIGNNAMES: the dialog of the font's mapping, then the
// renaming; false when nothing changed.
bool RunAssignNamesCommand(FCHART* window);
