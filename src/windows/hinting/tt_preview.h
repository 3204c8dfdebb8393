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

#include "framework/dialogs.h"

struct FIEContext;

inline constexpr int32_t kTthPreviewLayout = 557;
inline constexpr int16_t kTthPreviewWidth = 420, kTthPreviewHeight = 150;

// The lines of a sample file: CR, LF, CR LF (and runs of them) end a line,
// empty lines are left out, a line longer than 1024 bytes is cut into
// pieces of that length.
std::vector<std::string> SplitSampleLines(const std::string& bytes);
// Where "hinting.txt" is read: the user's, else the shared one; empty when
// the data folders are unknown.
std::string SampleFilePath();

// The engines the preview offers: the command, its scaler code and
// smoothing, and whether it serves TrueType fonts only.
struct TTHENGINEENTRY {
  uint32_t command;
  uint32_t code;
  int32_t smooth;
  bool trueTypeOnly;
};
// Every engine command's entry (5201 .. 5211); null for other commands.
const TTHENGINEENTRY* FindEngineEntry(uint32_t command);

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
  int32_t psMode = 0;

 private:
  void Paint();
  // The sample line at a size; `record` keeps the glyphs' x positions.
  void DrawSampleLine(class AFXDC& dc, int32_t ppm, int32_t x, int32_t baseline, bool record);
};

class CTTH_Preview : public AFXDialog {
 public:
  explicit CTTH_Preview(AFXHost* parent);
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

  // The sample strings of "hinting.txt".
  void LoadSamples();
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
  std::vector<std::string> samples;
};
