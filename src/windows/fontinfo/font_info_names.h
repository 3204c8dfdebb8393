// The Font Info page of name records: the font's own name-table records in
// a list, the selected one edited in place (ids and text), records added
// and deleted, and the standard set built from the font's names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_box.h"
#include "windows/fontinfo/font_info_dlg.h"

class OPTIONS;
struct FONTNAMERECORD;

// Sets the standard records from the font's names: family, style, full and
// PostScript names, copyright, unique identifier, version, trademark,
// manufacturer and designer, the web addresses, licence and the OpenType
// names, each for Macintosh and Windows. A record of the same ids is
// replaced; an empty name adds nothing.
void BuildNameRecords(FONT* font, const OPTIONS& options);

// A record's text as the page shows it for editing: UTF-8 with every
// backslash doubled, so that storing it back gives the same text.
std::string NameRecordEditText(const FONTNAMERECORD& record);

class CTTO_Names : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27327;
  explicit CTTO_Names(AFXHost* parent);

  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  // The page edits the records in place: loading refills the list, storing
  // has nothing left to do.
  void LoadFromFont() override;
  void StoreToFont() override {}
  int CopyFromFont(FONT* source, int mode) override;

  void RefreshList();
  // Column 0 to 3: the ids, 4: the text.
  void SortBy(int32_t column);
  void ShowRecord(int32_t row);
  // The edited values (ids, platform and text) into the row's record.
  void StoreRecord(int32_t row);
  void FillEncodingLanguage(int32_t platform);
  void AddRecord();
  void DeleteRecord();
  void DeleteAllRecords();
  void GenerateRecords();
  // The record index a row shows, -1 for none.
  int32_t RecordOfRow(int32_t row) const;

  int32_t selectedRow = -1;
  int32_t updating = 1;
  int32_t sortColumn = 0;
  int32_t platform = 3;
  CRefString nameIdText, encodingText, languageText, recordText;
  // The record index of each row, in row order.
  std::vector<int32_t> rows;
  // The items of the encoding and language lists for the shown platform.
  std::vector<std::string> encodingItems, languageItems;

 private:
  void OnIdText(int32_t control, CRefString& text);
  void RefreshRow(int32_t row);
  void SelectRow(int32_t row);
  void UpdateCommands();
  bool HasList() const { return bound_; }

  CListCtrl list_;
  CComboBox nameIdCombo_, encodingCombo_, languageCombo_, platformPopup_;
  bool bound_ = false;
};
