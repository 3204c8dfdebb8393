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

class CTTH_Installed : public AFXHost {
 public:
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // The preview sizes from the preferences.
  void ReadSizes();

  FIEContext* engineContext = nullptr;
  std::string installedFontName;  // empty: no test font
  std::vector<int32_t> sampleSlots;
  std::vector<int32_t> ppmList;
  // Left x of each waterfall column, the end last: one more than the sizes.
  std::vector<int32_t> columnX;
  std::vector<int32_t> sampleX;
  int32_t currentPPM = 12;
  int32_t psMode = 0;

 private:
  void Paint();
  void DrawSampleLine(class AFXDC& dc, int32_t ppm, int32_t x, int32_t baseline);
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

  AFXHost* owner = nullptr;
  CTTH_Installed area;
  std::vector<std::string> samples;
};
