// The pages of the Preferences dialog. Each copies its share of the
// options record into members (LoadFromOptions), exchanges them with its
// controls and writes them back (StoreToOptions) with the conversions and
// limits of its settings. Pages whose settings are plain copies list them
// as rows; the others keep named members.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "controls/buttons/custom_tree_ctrl.h"
#include "controls/lists/list_box.h"
#include "windows/preferences/preferences_dlg.h"

// A page whose settings are (partly) plain copies: each row binds a
// control to a 32-bit field of the record.
class CPref_Rows : public CPref_Core {
 public:
  enum Kind : uint8_t { kValue, kPopup, kNumber };
  struct Row {
    int32_t control;
    int32_t OPTIONS::*field;
    Kind kind;
  };
  CPref_Rows(int32_t templateId, AFXHost* parent, std::vector<Row> rows);
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  // The member of the row of the control (a dummy for an unknown one).
  int32_t& Value(int32_t control);

 protected:
  std::vector<Row> rows_;
  std::vector<int32_t> values_;
  int32_t none_ = 0;
};

// A font pop-up filled with the installed families (each drawn in its own
// font); the mono kind lists the fixed-pitch families only.
class CFontPreviewCombo : public CComboBox {
 public:
  int AttachChild(LPane* pane) override;

 protected:
  virtual uint32_t FillMode() const;
};
class CMonoFontPreviewCombo : public CFontPreviewCombo {
 protected:
  uint32_t FillMode() const override;
};
// The family a font pop-up shows, exchanged with a text.
void DDX_FontName(CDataExchange* dx, int32_t id, CRefString& text);

// --- Program pages

class CPref_UI : public CPref_Rows {
 public:
  explicit CPref_UI(AFXHost* parent);
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  void ApplyOptions() override;
  CRefString fileOpenSample;
};

class CPref_Fonts : public CPref_Core {
 public:
  explicit CPref_Fonts(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  void ApplyOptions() override;
  struct InterfaceFont {
    CRefString face;
    int32_t size = 0;
    CRefString display;
  };
  // Ruler, panel and small fonts.
  std::array<InterfaceFont, 3> fonts;
  // The face each pop-up shows, and the face that will be stored.
  CRefString macroFace, macroFaceToStore, outputFace, outputFaceToStore;
  // The display text of a face at a size in tenths of a point.
  static std::string Display(const CRefString& face, int32_t size);
  void SetDefault(int which);
  void ChooseFont(int which);

 private:
  CMonoFontPreviewCombo macroPopup_, outputPopup_;
  bool bound_ = false;
};

class CPref_TracePath : public CPref_Core {
 public:
  explicit CPref_TracePath(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  int32_t overridePaths = 0;
  CRefString sharedPath, applicationPath;

 private:
  void EnableRule();
  void Browse(bool shared);
};

class CPref_EPS : public CPref_Core {
 public:
  explicit CPref_EPS(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  int32_t scale = 0;
  int32_t bitmapSize = 0;
};

class CPref_MM : public CPref_Core {
 public:
  explicit CPref_MM(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  int32_t extrapolation = 0;
};

class CPref_Save : public CPref_Core {
 public:
  explicit CPref_Save(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  int32_t backup = 1, autoSave = 0, interval = 10;
};

class CPref_Optimize : public CPref_Rows {
 public:
  explicit CPref_Optimize(AFXHost* parent);
  int OnInitDialog() override;
};

class CPref_OpenType : public CPref_Core {
 public:
  static constexpr int kPathCount = 128;
  explicit CPref_OpenType(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  // Lists the name tables of the "Mapping" folders (each a title and a
  // path; at most 127 besides the standard one) and selects the current.
  void ListNameTables(const std::string& current);
  // The title of a name-table file from its first line; empty when the
  // line is no name-table header.
  static std::string NameTableTitle(const std::string& path);
  std::array<std::string, kPathCount> paths;
  std::vector<std::string> titles;
  int32_t selected = 0;
  int32_t addClasses = 0, metricsClassesInverted = 0;
};

class CPref_Python : public CPref_Core {
 public:
  explicit CPref_Python(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  void ApplyOptions() override;
  void Browse();
  int32_t enablePython = 0, enableEditor = 0;
  CRefString editorPath;
};

// --- Font window

class CPref_FontWindow : public CPref_Rows {
 public:
  explicit CPref_FontWindow(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  int32_t doubleClick = 0, doubleClickBit = 0;

 private:
  void EnableRule();
};

class CPref_FontCell : public CPref_Core {
 public:
  explicit CPref_FontCell(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  // Bits 0, 4, 6, 7, 8 and 11 of ChartStyle.
  static constexpr int kStyleBits[6] = {0, 4, 6, 7, 8, 11};
  std::array<int32_t, 6> style{};
  int32_t sampleSize = -1, previewMarks = 0, showNotes = 0;
  CRefString captionFace;
  int32_t captionSize = 0;
  uint8_t captionCharSet = 0;
  CRefString display;

 private:
  void EnableRule();
  void ChooseFont();
};

class CPref_Template : public CPref_Core {
 public:
  explicit CPref_Template(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  int32_t useDocument = 0, cellTemplates = 0, source = 0, applyTemplate = 0;
  CRefString documentPath, dataPath;
  CRefString fontFace;
  int32_t fontSize = 0;
  uint8_t fontCharSet = 0;
  CRefString display;

 private:
  void DocumentRule();
  void CellRule();
  void Browse(bool document);
  void ChooseFont();
};

// --- Glyph window

class CPref_Glyph : public CPref_Core {
 public:
  static constexpr int kItemCount = 33;
  explicit CPref_Glyph(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  void ApplyOptions() override;
  // The check state of each item (kept while the tree has no window).
  std::array<int32_t, kItemCount> states{};
  std::array<HTREEITEM, kItemCount> items{};
  CCustomTreeCtrl tree;

 private:
  bool bound_ = false;
};

class CPref_Glyph_Dim : public CPref_Core {
 public:
  explicit CPref_Glyph_Dim(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  int32_t fitAscender = 0, fitDescender = 0, gridX = 0, gridY = 0, hitDistance = 0, shift = 10;
  int32_t duplicateX = 0, duplicateY = 0, pasteX = 0, pasteY = 0;
};

class CPref_Glyph_Colors : public CPref_Core {
 public:
  static constexpr int kColorCount = 16;
  static const int32_t kPanes[kColorCount];
  static OPTIONCOLOR OPTIONS::*const kFields[kColorCount];
  explicit CPref_Glyph_Colors(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  void ApplyOptions() override;
  // Each colour as alpha, red, green, blue, as the record holds it until
  // the person picks another one.
  std::array<OPTIONCOLOR, kColorCount> colors{};
  int32_t opacity = 100;

 private:
  std::array<CColorButton, kColorCount> buttons_;
  bool bound_ = false;
};

class CPref_Glyph_Tracking : public CPref_Core {
 public:
  explicit CPref_Glyph_Tracking(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  int32_t distance = 0;
  std::array<int32_t, 3> modes{};
};

class CPref_Glyph_Groups : public CPref_Rows {
 public:
  explicit CPref_Glyph_Groups(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;

 private:
  void EnableRule();
};

// --- Metrics window

class CPref_MetricsOptions : public CPref_Core {
 public:
  static constexpr int kItemCount = 7;
  static int32_t OPTIONS::*const kFields[kItemCount];
  explicit CPref_MetricsOptions(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  void ApplyOptions() override;
  std::array<int32_t, kItemCount> states{};
  std::array<HTREEITEM, kItemCount> items{};
  int32_t sortMode = 0;
  CCustomTreeCtrl tree;

 private:
  bool bound_ = false;
};

class CPref_MetricsColors : public CPref_Core {
 public:
  explicit CPref_MetricsColors(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  CRefString sampleFont;
  std::array<OPTIONCOLOR, 3> colors{};

 private:
  std::array<CColorButton, 3> buttons_;
  bool bound_ = false;
};

// --- Outlines

class CPref_ShapeProbe : public CPref_Core {
 public:
  static constexpr int kRowCount = 12;
  static const int kBits[kRowCount];
  explicit CPref_ShapeProbe(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  // The rows' check states (kept while the list has no window).
  std::array<int32_t, kRowCount> ticks{};
  void SetAll(int32_t state);

 private:
  void ButtonRule();
  void ReadList();
  CCheckListBox list_;
  CButton selectAll_, unselect_;
  bool bound_ = false;
};

// --- Import

class CPref_T1Import : public CPref_Rows {
 public:
  explicit CPref_T1Import(AFXHost* parent);
};

class CPref_TTImport : public CPref_Rows {
 public:
  explicit CPref_TTImport(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  int32_t readMort = 0;

 private:
  void EnableRule();
};

class CPref_TTF_Import : public CPref_Rows {
 public:
  explicit CPref_TTF_Import(AFXHost* parent);
};

// --- Hinting

class CPref_TTHinting : public CPref_Core {
 public:
  static const int32_t kControls[6];
  explicit CPref_TTHinting(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  std::array<int32_t, 6> switches{};
  int32_t number = 0;
};

class CPref_T1Autohinting : public CPref_Rows {
 public:
  explicit CPref_T1Autohinting(AFXHost* parent);
};

// --- Export

class CPref_T1Export : public CPref_Rows {
 public:
  explicit CPref_T1Export(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  int32_t autohint = 0;
  CRefString sizes;
  // 0 'free', 1 'cool', 2 'atsu'.
  int32_t scaler = 0;
  // The scalers the pop-up offers, as indices of the three.
  std::vector<int32_t> offered;
};

class CPref_TTExport : public CPref_Rows {
 public:
  explicit CPref_TTExport(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  int32_t reorder = 0, unicodeNames = 0;

 private:
  void EnableRule();
};

class CPref_TTF_Export : public CPref_Rows {
 public:
  explicit CPref_TTF_Export(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  int32_t version = 0;
  CRefString cachePath;

 private:
  void HintingRule();
  void CacheRule();
};

class CPref_TTF_Enc : public CPref_Core {
 public:
  explicit CPref_TTF_Enc(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  // A code-page name as the pop-ups show it (TABs as spaces).
  static std::string ListName(const char* name);
  // Lists the code pages known to the program.
  void ListCodePages();
  std::vector<int32_t> codePages;  // the code-page index of each listed item
  std::vector<std::string> names;
  int32_t first = 0, second = 0, bit14 = 0, bit15 = 0;
};

class CPref_CFF : public CPref_Rows {
 public:
  explicit CPref_CFF(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  int32_t autohint = 0;
};

class CPref_KernExport : public CPref_Core {
 public:
  explicit CPref_KernExport(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  // The pop-up's items: the two fixed ones, then the code pages.
  std::vector<std::string> items;
  void ListItems();
  CRefString codePage;
  int32_t limitToCodePage = 0, expand = 0, limitCount = 0, count = 0, choice = -1, bit12 = 0;
  int32_t writeFeature = 1, writeTable = 1;

 private:
  void EnableRule();
};

class CPref_DSIG : public CPref_Core {
 public:
  explicit CPref_DSIG(AFXHost* parent);
  ~CPref_DSIG() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  CRefString certificatePath, keyPath;
  int32_t use = 0, timeStamp = 0, remember = 0;
  // What was typed into the password field; empty keeps a remembered one.
  CRefString typedPassword;
  // Whether the record holds a remembered password when loaded.
  bool hasRemembered = false;

 private:
  void EnableRule();
  void MaskRule();
  void Browse(bool certificate);
};

// --- Tracing

class CPref_Trace : public CPref_Core {
 public:
  explicit CPref_Trace(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromOptions() override;
  void StoreToOptions() override;
  // Preset p (above 0) sets the three values and turns curves and extreme
  // points on; every preset then formats the texts.
  void ApplyPreset(int32_t p);
  void FormatTexts();
  // The typed texts read into the members.
  void ReadTolerance(const std::string& text);
  void ReadAngle(const std::string& text);
  void ReadCurveFit(const std::string& text);
  int32_t curves = 0, extremes = 0, tolerance = 1, angle = 0, curveFit = 1, preset = 0;
  CRefString toleranceText, angleText, curveFitText;

 private:
  void OnScroll(uint32_t code, int32_t position, int32_t bar);
  CScrollBar bars_[3];
  bool bound_ = false;
};
