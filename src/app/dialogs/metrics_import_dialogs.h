// The options of a metrics file merged into the current font. DAFM: how
// the widths, kerning pairs and font-wide information of an AFM, PFM or
// suitcase record are taken, and the tolerance of the width mode that
// replaces only widths close to the font's; its summary text tells what
// the comparison of the file with the font found. DMMM: which parts of a
// multiple-master metrics file are read into the font's masters.
#pragma once

#include <cstdint>
#include <string>

#include "app/dialogs/font_command_dialog.h"

struct METRICSCOMPARISON;

class DAFM : public CFontCommandDialog {
 public:
  static constexpr int32_t kTemplate = 191;
  enum : int32_t {
    kSummary = 1228,
    kWidthsPopup = 1235,
    kKerningPopup = 1236,
    kInfoPopup = 1237,
    kToleranceField = 1301,
  };
  explicit DAFM(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  // A typed tolerance chooses the widths mode that uses it.
  virtual void OnToleranceChanged();

  // The merge flags of the chosen items (FONT::ApplyMetrics), set by OK.
  static uint16_t FlagsOf(int32_t widths, int32_t kerning, int32_t info);

  uint16_t flags = 0;
  int32_t tolerance = 10;  // percent
  int32_t kerning = 0, widths = 0, info = 0;
  std::string summary;
};

// The summary of a metrics file compared with a font: the file's path,
// its characters and those the font has, how closely the widths agree (a
// percentage), and its kerning pairs.
std::string MetricsImportSummary(const std::string& path, const METRICSCOMPARISON& stats);

class DMMM : public CFontCommandDialog {
 public:
  static constexpr int32_t kTemplate = 27353;
  explicit DMMM(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  // The parts of the file to read (ReadBinaryMetrics): 1 kerning, 2
  // advance widths, 8 names and vertical metrics; 0 reads nothing.
  unsigned ImportParts() const;

  uint16_t bits = 0;
  int32_t kerning = 0, widths = 0, info = 0;
};
