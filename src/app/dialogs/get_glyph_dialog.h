// CGetGlyphDlg: finds a glyph of the font by what the person types, read
// as a glyph name, a decimal code, a character or a hexadecimal Unicode
// value; when none is found the command may create it. The entry mode and
// the create option keep their values while the program runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/font_command_dialog.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_box.h"

class FONT;
class GLYPH;
class WEIGHTVECTOR;

struct GETGLYPHOPTIONS {
  int32_t mode = 0;  // the criterion (see GLYPHQUERY)
  int32_t create = 1;
  int32_t comparison = 0;
  int32_t number = 0;
  // The client height the finder was last given (-1 none yet).
  int32_t clientHeight = -1;
};
GETGLYPHOPTIONS& GetGlyphOptions();

// The glyph the text names in the mode, -1 when the font has none.
int32_t FindGlyphByEntry(const FONT& font, const std::string& text, int32_t mode);

// What the finder looks for: a criterion (0 name, 1 decimal code, 2
// character, 3 hexadecimal Unicode value, 4 advance width, 5 lowest point,
// 6 highest point, 7 number of components, 8 glyph index), one of the
// comparisons offered for it, and the typed text (criteria 0 to 3) or
// number (4 to 8).
// Widths and heights are measured at the weights given (null: master 0),
// a shown mask's width from its own metrics when `maskMetrics` is set.
struct GLYPHQUERY {
  int32_t criterion = 0;
  int32_t comparison = 0;
  std::string text;
  int32_t number = 0;
  const WEIGHTVECTOR* weights = nullptr;
  bool maskMetrics = false;
};
// The glyphs found, in the order listed, with one value each (a Unicode
// value, -1 for none, or the measured number), and the Unicode value the
// query refers to (0xFFFF unknown).
struct GLYPHMATCHES {
  std::vector<int32_t> glyphs;
  std::vector<int32_t> values;
  int32_t reference = 0xFFFF;
};
inline constexpr int32_t kGlyphCriteria = 9;
// The string keys of the comparisons a criterion offers, in their order.
std::vector<const char*> GlyphComparisonKeys(int32_t criterion);
// The glyphs of the font that match and that `accept` (when given) lets
// through, sorted by name (criterion 0) or by value (3 to 8).
GLYPHMATCHES FindGlyphsByQuery(const FONT& font, const GLYPHQUERY& query,
                               const std::function<bool(int32_t)>& accept = nullptr);
// The most rows the finder's list shows.
inline constexpr int32_t kMaxListedGlyphs = 600;

// The view of the chosen glyph in the finder, made by the window layer in
// the place of the layout's placeholder; without a maker the finder shows
// no sample.
class GETGLYPHSAMPLE {
 public:
  virtual ~GETGLYPHSAMPLE() = default;
  // The glyph fitted into the view, or without one the picture of the
  // Unicode value (0xFFFF or -1 none).
  virtual void Show(GLYPH* glyph, int32_t unicode) = 0;
};
using GetGlyphSampleMaker = std::unique_ptr<GETGLYPHSAMPLE> (*)(AFXDialog* dialog, int32_t placeholder, FONT* font);
GetGlyphSampleMaker& GlyphFinderSampleMaker();

class CGetGlyphDlg : public CFontCommandDialog {
 public:
  explicit CGetGlyphDlg(AFXHost* parent);
  // A dialog of the same entry on a layout of its own (which holds the
  // entry field and the mode pop-up).
  CGetGlyphDlg(int32_t layout, AFXHost* parent);
  ~CGetGlyphDlg() override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnUnhandledNotify(uint32_t id, uint32_t code, LPARAM lParam) override;
  // Whether a glyph may be listed (a derived picker rejects some).
  virtual bool AcceptGlyph(int32_t /*index*/) { return true; }

  // Runs the search for what the fields hold and refills the list.
  void Search();
  // Selects the glyphs found in the font's window (the selection is
  // cleared first unless `extend`), and ends the dialog with Cancel.
  void SelectFound(bool extend);
  // Marks the glyphs found in red and ends the dialog with Cancel.
  void MarkFound();
  // A new size: the list takes the change of height, the controls below
  // it move with its bottom, and the height is kept for the next opening.
  void OnSize();

  FONT* font = nullptr;  // not owned
  int32_t fontIndex = -1;
  bool fontWindowPresent = false;
  bool mayCreate = true;  // false: picking only
  std::string text;
  int32_t found = -1;  // after OK
  GETGLYPHOPTIONS options;
  GLYPHMATCHES matches;
  std::string status;

 private:
  bool HasList() { return FindChildPane(kResultList) != nullptr; }
  void FillComparisons();
  void FollowSizes();
  void ShowCriterionFields();
  void ShowSelection();
  int32_t SelectedGlyph() const;
  std::string PaneText(int32_t id);
  void EnableShown(int32_t id, bool on);
  enum : int32_t { kResultList = 27503 };
  CListCtrl list_;
  CComboBox comparisons_;
  std::unique_ptr<GETGLYPHSAMPLE> sample_;
  bool bound_ = false;
  bool filling_ = false;
  // The size the layout gave, the client height now, and whether sizes
  // are followed (from the end of the initialisation on).
  int32_t initialWidth_ = 0, initialHeight_ = 0, clientHeight_ = 0;
  bool resizing_ = false;
};
