// The hinting preview: the test font rendered by the imaging engine, a
// sample line at the current size and a waterfall of the glyph at the
// preview sizes with their labels (CTTH_Installed), in a floating panel
// with the sample text (CTTH_Preview). The sample strings live in
// "hinting.txt", one per line, read from the user's data folder, else the
// shared one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "framework/dialogs.h"
#include "framework/settings/data_file_texts.h"

struct FIEContext;

inline constexpr int32_t kTthPreviewLayout = 557;
inline constexpr int32_t kTthPreviewOptionsLayout = 384;
inline constexpr int16_t kTthPreviewWidth = 420, kTthPreviewHeight = 150;

// Where "hinting.txt" is read: the user's, else the shared one; empty when
// the data folders are unknown.
std::string SampleFilePath();
// Where it is written: the user's data folder (made when missing); empty
// when the data folders are unknown.
std::string SampleFileWritePath();
// The sample list may not be typed into (the options dialog's choice).
extern int32_t hintingSampleReadOnly;

// The engines the preview offers: the command, its scaler code and
// smoothing, and whether it serves TrueType fonts only.
struct TTHENGINEENTRY {
  uint32_t command;
  uint32_t code;
  int32_t smooth;
  bool trueTypeOnly;
  uint32_t engine;    // the engine's ID in the imaging layer
  const char* label;  // its menu item, null: none
};
// Every engine command's entry (5201 .. 5211); null for other commands.
const TTHENGINEENTRY* FindEngineEntry(uint32_t command);
// The engine menu of a context: each engine's black-and-white entry, then
// its greyscale one, a separator (0) between engines.
std::vector<uint32_t> EngineMenuCommands(FIEContext* context);
// Whether a text ends inside an escape of the glyph-text reader: no space
// at its end, and its last word's last backslash or slash ends a run of
// them of odd length.
bool SampleTextEndsInEscape(const std::string& text);
// The sample text after a drop of glyphs of a font: each added as the
// glyph-text reader reads it (a backslash and the hexadecimal code of a
// Unicode-mapped font's glyph; else a slash and the name of a glyph
// beyond one-byte codes, or the character itself, a slash doubled).
std::string AppendDroppedGlyphs(std::string text, const class FONT& font, const std::vector<int32_t>& cells);

// The preview's pick of a size by a double-click, to its owner's tool.
inline constexpr uint32_t kTthPreviewSizePicked = 40290;

class CTTH_Installed : public AFXHost {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // The preview sizes from the preferences.
  void ReadSizes();
  // A double-click at a point of the area: on a sample glyph the main
  // window shows that glyph of the font; on a waterfall column the size is
  // picked and the owner told.
  void OnDoubleClick(int32_t x, int32_t y);
  // The engine icon's place in the area.
  Rect EngineIconRect() const;
  // The engine menu at a point of the area: the chosen engine's command
  // goes to the panel.
  void ShowEngineMenu(int32_t x, int32_t y);
  // Glyphs dropped from a font window: added to the sample text (with the
  // Ctrl key: replacing it) and the owner told.
  void DropGlyphs(const FONT& font, const std::vector<int32_t>& cells, bool replace);

  FIEContext* engineContext = nullptr;
  std::string installedFontName;  // empty: no test font
  std::vector<int32_t> sampleSlots;
  // The sample glyphs' indices in the edited font.
  std::vector<int32_t> sampleGlyphs;
  int32_t pickedPPM = -1;
  AFXHost* owner = nullptr;
  std::vector<int32_t> ppmList;
  // The sizes of the expanded lines, and their baselines when drawn.
  std::vector<int32_t> ppmListExpanded;
  std::vector<int32_t> expandedBaselines;
  // Left x of each waterfall column, the end last: one more than the sizes.
  std::vector<int32_t> columnX;
  std::vector<int32_t> sampleX;
  int32_t currentPPM = 12;
  // The glyph being hinted: the sizes it has a stored bitmap for are
  // labelled in their own colour.
  const class GLYPH* currentGlyph = nullptr;
  int32_t psMode = 0;
  // The window that announced the glyphs being dragged here.
  AFXHost* dragSource = nullptr;

 private:
  void Paint();
  // The sample line, the waterfall and the expanded lines.
  void PaintLines(class AFXDC& dc, const Rect& client);
  // The sample line at a size; `record` keeps the glyphs' x positions.
  void DrawSampleLine(class AFXDC& dc, int32_t ppm, int32_t x, int32_t baseline, bool record);
};

class CTTH_Preview;

// The preview's options: its two size lists, the face of the sample list,
// the sample strings (one a line) and whether the list may be typed into.
// Apply and OK give them to the preview, which saves the strings.
class CTTH_PreviewOptions : public AFXDialog {
 public:
  CTTH_PreviewOptions(AFXHost* parent, CTTH_Preview* preview);
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // The sample text from a text file: its non-empty lines, each ended by
  // LF; lines of at most 8192 bytes, at most 10000 of them read.
  void ReadSampleFile(const std::string& path);

  CTTH_Preview* preview = nullptr;
  CRefString sizeText, expandedText, fontName, sampleText;
  int32_t readOnly = 0;
};

class CTTH_Preview : public AFXDialog {
 public:
  explicit CTTH_Preview(AFXHost* parent);
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

  // The sample strings of "hinting.txt" into the list; the current one
  // chosen in it, or shown as the text when the list lacks it.
  void LoadSamples();
  // The options dialog over the preview's values; applied on OK.
  void OnOptions();
  // The dialog's values taken: sizes, face and read-only state, and the
  // sample text written as "hinting.txt" (never truncating the old file
  // before the new one is whole), then read back. False with `error` set
  // when the file could not be written.
  bool SaveSamples(CTTH_PreviewOptions& dialog, std::string* error = nullptr);
  // The current sample string, then every other item, one a line.
  std::string ComposeSampleText() const;
  // The expand button: the sample line at the expanded sizes shown below
  // the waterfall, or hidden; the frame grows or shrinks with it.
  void ToggleExpanded();
  // The drawing area fitted to the panel's height.
  void FitArea(int32_t height);
  // An engine command: the mode's scaler and smoothing written, the
  // owner told to make its test font again; and the command's state.
  void OnEngineCommand(const TTHENGINEENTRY& entry);
  void EngineState(const TTHENGINEENTRY& entry, bool* enabled, bool* checked) const;

  AFXHost* owner = nullptr;
  CTTH_Installed area;
  CComboBox sampleList;
};
