// The Font Info pages of values kept for the TrueType tables: the gasp
// ranges, the head table's lowest size and direction hint, the embedding
// permissions, and the subscript and superscript values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_box.h"
#include "controls/lists/list_ctrl.h"
#include "model/font/tt_info.h"
#include "windows/fontinfo/font_info_dlg.h"

// The row text of a gasp range from `first` to the record's size.
std::string GaspRangeText(int32_t first, const TTINFO_GASPRECORD& range);

class CTTO_Gasp : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27322;
  // The ranges the page splits up to; a font may hold more, which are kept.
  static constexpr int32_t kMaxRanges = 64;

  explicit CTTO_Gasp(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromFont() override;
  void StoreToFont() override;

  int32_t FirstSize(int32_t i) const;
  bool CanSplit() const;
  bool CanMerge() const;
  void SelectRange(int32_t row);
  void OnSplitRange();
  void OnMergeRange();
  // The selected range ends at the size, kept between its neighbours.
  void SetRangeEnd(int32_t size);
  void SetRangeFlag(uint16_t bit, bool on);
  void OnDefaultRanges();

  std::vector<TTINFO_GASPRECORD> ranges;
  int32_t fromPpem = 0, toPpem = 0, smoothFlag = 0, gridFitFlag = 0;
  int32_t selectedRange = -1;

 private:
  void FillRangeList();
  void UpdateRow(int32_t i);
  void ShowSelection();
  void UpdateButtons();
  bool HasList() const { return list_.GetPane() != nullptr; }
  CListBox list_;
  bool bound_ = false;
};

class CTTO_Head : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27324;
  explicit CTTO_Head(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromFont() override;
  void StoreToFont() override;

  CRefString directionHintText;
  int32_t lowestRecPpem = 0;

 private:
  CComboBox directionList_;
  bool bound_ = false;
};

class CTTO_Embedding : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27323;
  explicit CTTO_Embedding(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromFont() override;
  void StoreToFont() override;

  int32_t embeddingKind = -1, makeDefault = 0, allowSubsetting = 0, bitmapOnly = 0;

 private:
  // The page's values for an fsType.
  void Show(uint32_t type);
};

class CTTO_Superscript : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27334;
  static constexpr int kValueCount = 8;
  // Sub x offset, y offset, x size, y size, then the same for superscript.
  static const int32_t kFields[kValueCount];

  explicit CTTO_Superscript(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromFont() override;
  void StoreToFont() override;
  void OnScaleToggled();

  double scale = 1.0;
  int32_t values[kValueCount] = {};

 private:
  int32_t* Field(int v) const;
  // A value shown as loaded keeps the font's value.
  int32_t loaded_[kValueCount] = {};
  double loadedScale_ = 0;
};

// For the run of the program: the subscript and superscript values are
// shown in the font's units per em.
int32_t& SuperscriptScaleToUpm();

// The OS/2 Unicode range bits: one check-box row per bit, named after the
// first block of the bit, and the bits decided from the glyphs' Unicode
// values.
class CTTO_Ranges : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27325;
  struct ROW {
    int32_t record;  // the block record the row is named after
    int32_t bit;
    int32_t checked;
  };

  explicit CTTO_Ranges(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromFont() override;
  // The bits of the checked rows; bits the page has no row for keep their
  // state in the font.
  void StoreToFont() override;
  void OnClearRanges();
  // Checks the rows whose blocks the glyphs cover to the percentage (any
  // glyph at all for 0).
  void OnAutoRanges(int32_t percent);

  std::vector<ROW> rows;

 private:
  void ReadChecks();
  void ShowChecks();
  bool HasList() const { return list_.GetPane() != nullptr; }
  CCheckListBox list_;
  bool bound_ = false;
};

// The OS/2 code page bits in two lists (bits not set, bits set), the
// Windows character set, the default character and the Mac FOND ID with
// its script.
class CTTO_Codepages : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27326;
  explicit CTTO_Codepages(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromFont() override;
  void StoreToFont() override;

  // The bit shown at a display position, and its text.
  static int32_t BitAt(int32_t position);
  static std::string BitText(int32_t bit);
  // Moves entry `row` of the list of bits not set to the end of the set
  // list, and back to its ordered place.
  void AddEntry(int32_t row);
  void DeleteEntry(int32_t row);
  void OnReset();
  // The bits of the built-in code pages the glyphs cover to 98 per cent.
  void OnAuto();
  void OnScriptChosen();
  void OnFondIdEdited();

  uint32_t ranges[2] = {0, 0};
  std::vector<int32_t> unsetList, setList;  // display positions
  int32_t charsetChoice = -1, macScript = 0, fondId = 0;
  CRefString defaultCharacter;

 private:
  void RebuildLists();
  void FillListBoxes();
  void UpdateButtons();
  CListBox unsetBox_, setBox_;
  CComboBox charsetPopup_;
  bool bound_ = false;
};

// The font's own cmap subtable records, and the flag that makes generation
// use them.
class CTTO_CmapTables : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27346;
  explicit CTTO_CmapTables(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromFont() override;
  void StoreToFont() override;
  int CopyFromFont(FONT* source, int mode) override;

  // The format item of a record's format (-1 for 13 and above), and back.
  static int32_t FormatItem(int32_t format);
  static int32_t ItemFormat(int32_t item);
  static std::string ContentsText(const CMAPTABLERECORD& r);
  void AddRecord();
  void DeleteRecord();
  // The standard records for the font.
  void DefaultRecords();
  // The current record from the popups.
  void WriteRecord();
  void ShowRecord();
  void SelectRow(int32_t row);

  int32_t currentRow = -1;
  int32_t useOwnCmaps = 0;
  // The record each row shows.
  std::vector<int32_t> rows;

 private:
  void FillList();
  void RefreshRow(int32_t row);
  void FillEncodingLanguage(int32_t platform);
  void UpdateButtons();
  void EnableByFlag();
  bool HasList() const { return list_.GetPane() != nullptr; }
  CListCtrl list_;
  CComboBox contentsPopup_, languagePopup_, encodingPopup_;
  int32_t loading_ = 1;
  bool bound_ = false;
};

// Whether generation adds characters the font lacks (the program option
// and the font's own flag).
class CTTO_Cmap : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27317;
  explicit CTTO_Cmap(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromFont() override;
  void StoreToFont() override;

  int32_t addCharacters = 0;
};
