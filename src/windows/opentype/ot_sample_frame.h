// The OpenType preview window (COTS_Frame): a floating window with three
// tabs over the current font. The sample tab (COTSampleDlg) runs the
// lookups of the ticked features of a script and language system over a
// sample text and shows the source and the result; it also turns the
// font's "kern" feature into kerning pairs. The preview tab (COTPreviewDlg)
// shows a sample string from "preview.txt" in the font, with display
// switches, a size and printing. The anchors tab (COTAnchorsDlg) lists the
// glyphs that carry the counterpart of the current glyph's anchor, shows
// them attached and builds composites from the pairs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "controls/lists/list_box.h"
#include "controls/panels/panel_dlg.h"
#include "controls/text/edit_wrappers.h"
#include "framework/dialogs.h"
#include "framework/windows.h"
#include "opentype/ot_object.h"
#include "windows/preview/font_preview.h"

class FONT;
class OT_DATA;
class OT_LANGUAGE;

// A child's place in its parent's client coordinates.
Rect ChildPlace(AFXHost& parent, AFXHost& child);
// A rectangle from its edges, left to right and top to bottom.
inline Rect PlaceRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

// ---- What the tabs compute (no window needed) ----

// The language system of row `row` of a script's list: row 0 is the
// default language system when the script has one, then its languages.
OT_LANGUAGE* SampleLanguageSystem(const OT_DATA& data, int32_t script, int32_t row);
// The feature rows of a language system: the required feature first when
// it has one, then its features (tags of four characters).
std::vector<std::string> SampleFeatureRows(const OT_DATA& data, const OT_LANGUAGE& language);
// The (lookup index, positional mask) entries of the checked rows, sorted
// by lookup index. With positional forms "init", "fina", "isol", "medi"
// act only on glyphs of that form.
std::vector<std::pair<int32_t, uint16_t>> SampleLookupEntries(const OT_DATA& data, const OT_LANGUAGE& language,
                                                              const std::vector<bool>& checked, bool positionalForms);
// The glyphs after the entries' substitutions and their positions after
// the entries' positioning, each lookup run once.
struct SAMPLESHAPE {
  std::vector<int32_t> glyphs;
  std::vector<OT_POSITION> positions;
};
SAMPLESHAPE ShapeSampleGlyphs(FONT* font, OT_DATA& data, const std::vector<int32_t>& glyphs,
                              const std::vector<std::pair<int32_t, uint16_t>>& entries);
// "/name" for each named glyph.
std::string SampleGlyphNames(const FONT* font, const std::vector<int32_t>& glyphs);

// One kerning pair made from the "kern" feature.
struct OTKERNRECORD {
  int32_t left = -1, right = -1, value = 0;
};
// The pairs of the pair-positioning lookups of the "kern" feature: with
// merged, sorted by pair with the values of one pair added; else the first
// pair of each rule. firstGlyphs counts the first glyphs met.
std::vector<OTKERNRECORD> KernFeatureRecords(FONT* font, OT_DATA& data, bool merged, int32_t* firstGlyphs);

// The anchor that pairs with `name`: "top" with "_top" and the other way
// round, trailing digits dropped (a name of digits keeps them).
std::string CounterpartAnchorName(const char* name);
// The glyphs other than `glyph` that carry the counterpart of its anchor
// `anchor`, in index order.
std::vector<int32_t> CounterpartAnchorGlyphs(const FONT* font, int32_t glyph, int32_t anchor);

// The sample strings of a "preview.txt": its non-empty lines, at most
// `maxLines`, each cut to 8192 characters.
std::vector<std::string> ReadSampleStrings(const std::string& path, size_t maxLines);

// ---- The sample tab ----
// The three tabs are panels of the window: Return and Escape leave them be.

// The sample text field: glyphs dragged from a font window or a glyph list
// go in as "/name".
class CDropRichEditCtrl : public CEdit {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  virtual LRESULT OnDrop(WPARAM kind);
  virtual LRESULT CanAccept(WPARAM kind) { return kind == 2 || kind == 3 ? 12345 : 0; }
  virtual void SetDragSource(AFXHost* source) { dragSource = source; }

  AFXHost* dragSource = nullptr;
};

// A pull-down of a panel's commands: its title (greyed) first, then one
// item per command named by `ItemText`. Before it opens each item is
// enabled and checked as the panel answers its command's state; a chosen
// item runs its command on the panel when enabled, and the title shows
// again.
struct CCommandPullDown {
  CMenuButton button;
  std::vector<uint32_t> commands;
  void Fill(int16_t menuID, const std::string& title, std::vector<uint32_t> items);
  void Update(AFXHost& panel);
  void Choose(AFXHost& panel);
  static std::string ItemText(uint32_t command);
};

class COTSampleDlg : public CPanelDlg {
 public:
  static constexpr int32_t kTemplate = 27286;
  static constexpr int32_t kFeatures = 1743, kScripts = 1745, kSource = 1746, kSourcePlace = 1747, kResultPlace = 1748,
                           kLanguages = 1205, kNames = 2323;
  static constexpr int32_t kSourcePreview = 22, kResultPreview = 23;
  // The Size pull-down.
  static constexpr int32_t kSizeButton = 33873;

  explicit COTSampleDlg(AFXHost* parent) : CPanelDlg(kTemplate, parent) {}
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  void SetFont(FONT* font, bool rerun);
  void FillScriptList();
  void OnFontClosed(FONT* font);
  void DetachAll();
  void OnGlyphChanged(FONT* font, int32_t glyph);
  void OnScriptChanged();
  void OnLanguageChanged();
  void OnSourceTextChanged();
  void ApplyFeatures();
  void ConvertKernFeature();
  // The size dialog, applied live; Cancel restores the size before it.
  void CustomSize();
  // The sample size: -1 fits the previews; stored in "OTSampleSize".
  static int32_t& SampleSize();
  void ApplySampleSize();
  void Layout();
  FONT* Font() const { return font_; }
  // The features list's rows and their checks.
  int32_t FeatureRowCount() const;
  void SetFeatureChecked(int32_t row, bool on);

  CFontPreview source, result;
  CComboBox scripts, languages;
  CCommandPullDown sizePullDown;
  CListCtrl features;
  CDropRichEditCtrl text;
  CEdit names;
  bool positionalForms = true;

 private:
  void FillLanguages(int32_t script);
  void FillFeatures(int32_t script, int32_t language);
  void Shape(int32_t script, int32_t language);
  std::u32string ReadSourceText();
  OT_DATA* Data() const;
  bool OnCommand(uint32_t id);
  int CommandState(uint32_t id, int& check);

  FONT* font_ = nullptr;
  bool ready_ = false;
  bool bound_ = false;
  bool filling_ = false;
  std::string scriptText_, languageText_;
  int32_t script_ = -1, language_ = -1;
};

// ---- The preview tab ----

class COT_PreviewOptions : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 27348;
  static constexpr int32_t kSizes = 1774, kFontName = 1807, kStrings = 1806, kLoad = 1232, kResetSizes = 1770,
                           kChooseFont = 1805;
  explicit COT_PreviewOptions(AFXHost* parent) : AFXDialog(kTemplate, parent) {}
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // Fills the sample strings from a text file, line by line; false when it
  // cannot be read.
  bool LoadStrings(const std::string& path);

  CRefString sizes, fontName, strings;
  CEdit sizesField, fontField, stringsField;

 private:
  void Take();
  bool bound_ = false;
};

class COTPreviewDlg : public CPanelDlg {
 public:
  static constexpr int32_t kTemplate = 27347;
  static constexpr int32_t kCombo = 1937, kPreviewPlace = 1938, kPreview = 22;
  // The View pull-down (vertical run, flips) and the Size pull-down.
  static constexpr int32_t kViewButton = 33894, kSizeButton = 33873;
  static constexpr size_t kMaxSampleLines = 9999;

  explicit COTPreviewDlg(AFXHost* parent) : CPanelDlg(kTemplate, parent) {}
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  void SetFont(FONT* font, int32_t glyph, bool force);
  void DetachFont(FONT* font);
  void ClearFont();
  void GlyphChanged(FONT* font, int32_t glyph);
  void SetWeightVector(const WEIGHTVECTOR* weights);
  int32_t Glyph() const { return glyph_; }
  // The combo box's text as the preview's text.
  void TakeText(const std::string& text);
  std::string Text() const;
  // The sample strings from a file into the combo box (item 0 selected).
  void LoadSampleStrings(const std::string& path);
  // Writes the strings as "preview.txt" of the user's data and loads them
  // again; false (and a message) when it cannot be written.
  bool SaveSampleStrings(const std::string& strings);
  void ApplyPointSize(int32_t size);
  void Layout();
  // The print dialog on the shown font and glyph.
  void Print();
  void Options();
  FONT* Font() const { return font_; }
  // The path of "preview.txt" to write ("" when none can be formed).
  static std::string WritablePath();

  CComboBox combo;
  CFontPreview preview;
  CCommandPullDown viewPullDown, sizePullDown;
  bool groupChosen = false, groupEffective = false;
  bool glyphChosen = false, glyphEffective = false;

  bool OnCommand(uint32_t id);
  int CommandState(uint32_t id, int& check);

 private:
  bool GlyphWindowActive() const;
  FONT* font_ = nullptr;
  int32_t glyph_ = -1;
  bool bound_ = false;
  std::string text_;
};

// ---- The anchors tab ----

class COTAnchorsDlg;

class CFontAnchorsPreview : public CFontPreview {
 public:
  int OnGlyphClick(int slot) override;
  int OnGlyphRightClick(int slot) override;
  void OnRButtonDown(uint32_t keys, Point p) override;
  COTAnchorsDlg* panel = nullptr;
  Point lastContextPoint{0, 0};
};

class CAnchorsGenerateDlg : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 27313;
  static constexpr int32_t kName = 2110, kReplace = 6;
  explicit CAnchorsGenerateDlg(AFXHost* parent) : AFXDialog(kTemplate, parent) {}
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  static int32_t& Replace();
  CRefString name;
  CEdit nameField;
  CButton replaceBox;

 private:
  bool bound_ = false;
};

class COTAnchorsDlg : public CPanelDlg {
 public:
  static constexpr int32_t kTemplate = 27312;
  static constexpr int32_t kList = 1893, kPreviewPlace = 1894, kCombo = 1895, kPreview = 22;
  static constexpr int32_t kCheckedRows = 50;

  explicit COTAnchorsDlg(AFXHost* parent) : CPanelDlg(kTemplate, parent) {}
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  void SetFont(FONT* font, int32_t glyph);
  void SetWeightVector(const WEIGHTVECTOR* weights);
  void OnFontClosed(FONT* font);
  void DetachAll();
  void OnGlyphChanged(FONT* font, int32_t glyph);
  void ReloadForAnchor();
  void OpenListedGlyph(int32_t row);
  void RefreshPreview();
  void AddAnchor();
  void GenerateChecked();
  // Builds the composite of the current glyph and the glyph of the
  // clicked preview slot through the naming dialog.
  void CreateGlyphFromClicked();
  void Layout();
  FONT* Font() const { return font_; }
  int32_t Glyph() const { return glyph_; }
  // The preview slot last clicked with Command or the context click.
  static int32_t& ClickedSlot();

  CFontAnchorsPreview preview;
  CListCtrl list;
  CComboBox anchors;
  int32_t checkedCount = 0;

  bool OnCommand(uint32_t id);
  int CommandState(uint32_t id, int& check);

 private:
  void FillAnchors();
  void FillList();
  // Base and mark names of the pair of the current glyph and `other`.
  bool PairNames(int32_t other, std::string& base, std::string& mark) const;
  const char* SelectedAnchorName() const;
  FONT* font_ = nullptr;
  int32_t glyph_ = -1;
  int32_t selection_ = -1;
  bool bound_ = false;
};

// ---- The window ----

class COTS_Frame : public AFXMiniGluedWindow {
 public:
  static constexpr int32_t kTabs = 111;
  explicit COTS_Frame(AFXHost* parent) : AFXMiniGluedWindow(parent) {}
  ~COTS_Frame() override;
  int OnCreate(LPARAM lParam) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void AfterFinalDetach() override { delete this; }

  void DetachFont(FONT* font);
  void ClearFont();
  void GlyphChanged(FONT* font, int32_t glyph);
  // Shows tab 0 (sample), 1 (preview) or 2 (anchors).
  void SelectTab(int32_t tab);
  void Layout();

  CTabCtrl tabs;
  COTSampleDlg* sample = nullptr;    // owned
  COTAnchorsDlg* anchors = nullptr;  // owned
  COTPreviewDlg* preview = nullptr;  // owned
};

// The main frame's notices to the preview and anchors tabs (font and
// glyph, a changed or closing font, weights, another active window); true
// when taken.
bool PreviewFollowsFrame(COTPreviewDlg& dlg, uint32_t message, WPARAM wParam, LPARAM lParam);
bool AnchorsFollowFrame(COTAnchorsDlg& dlg, uint32_t message, WPARAM wParam, LPARAM lParam);

// The preview window's maker, registered as the main frame's
// FrameObjectKind::kOpenTypeFrame.
void RegisterOpenTypeFramePanels();
