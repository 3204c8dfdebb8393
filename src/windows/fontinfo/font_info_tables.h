// The Font Info page of the binary data a font carries for generation: its
// stored OpenType layout tables, its native TrueType hinting and its custom
// sfnt tables, each of which can be removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/lists/list_box.h"
#include "windows/fontinfo/font_info_dlg.h"

// The lines of one of the program's data files split at tabs
// (DataFileFieldsOfText); empty for a missing file.
std::vector<std::vector<std::string>> ReadDataFileFields(const char* path);
// The path of a file of the data folder's "Data" domain; "" when none.
std::string DataFilePath(const char* name);

// One line of "tables.dat": a tag of four characters and the key of its
// description.
struct TABLEDESCRIPTION {
  std::string tag;
  std::string key;
};
// The lines of a "tables.dat" file in file order; empty for a missing file.
// Lines are read up to 254 characters; comments ("%") and lines without a
// four-character tag, a tab and a key are skipped.
std::vector<TABLEDESCRIPTION> ReadTableDescriptions(const char* path);
// The program's descriptions, read from the data folder once.
const std::vector<TABLEDESCRIPTION>& TableDescriptions();
// The index of the first description of the tag (four characters), -1 for
// none.
int FindTableDescription(const std::vector<TABLEDESCRIPTION>& descriptions, const std::string& tag);

class CTTO_CustomTables : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27470;
  // The data of the rows that are not custom tables.
  static constexpr int32_t kLayoutRow = -1, kHintingRow = -2, kEmptyRow = -100;
  struct ROW {
    std::string tag;
    std::string comment;
    int32_t data = kEmptyRow;
  };

  explicit CTTO_CustomTables(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromFont() override;
  void StoreToFont() override;
  int CopyFromFont(FONT* source, int mode) override;

  // Removes the rows (and the list's selected rows with a list).
  void DeleteRows(const std::vector<int32_t>& which);
  void OnDelete();
  void UpdateDeleteButton();
  // The font whose native hinting row was deleted and stored: the dialog
  // removes that font's hinting on Apply, the Font Info command after OK.
  FONT* hintingRemovedFrom = nullptr;

  std::vector<ROW> rows;

 private:
  bool HasList() const { return list_.GetPane() != nullptr; }
  void FillList();
  CListCtrl list_;
  bool bound_ = false;
};
