// The property dialogs of the hint commands, one class per kind, shown
// inside the instruction listing (CTTH_Program) for its selected command:
// an align to a zone, a single link, a double link, an align to the grid,
// an interpolation and a delta. Each is filled from a command's parameters
// and, after its controls were read, writes them back (point numbers are
// limited to the last point, the second phantom point). OK and Cancel do
// nothing: the listing's Apply button stores.
//
// Pop-up indices: the rounding pop-up (1205) lists "no rounding" first and
// the five rounding types after it in the link and interpolation dialogs
// (index = type + 1), only the five types in the align dialog (index =
// type); the stem pop-up (1843) lists "round without stem", "do not round"
// and the stems of the link's direction (index = stem + 2).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "framework/dialogs.h"
#include "windows/hinting/delta_control.h"

class TTH_COMMAND;

inline constexpr int32_t kTthcSingleLinkLayout = 27304, kTthcDeltaLayout = 27305, kTthcDoubleLinkLayout = 27306,
                         kTthcAlignLayout = 27307, kTthcInterpolateLayout = 27308, kTthcAlignZoneLayout = 27309;

// What the six dialogs share: the fill and read-back contract, and the
// rounding pop-up.
class CTTHC_Base : public AFXDialog {
 public:
  using AFXDialog::AFXDialog;
  void OnOK() override {}
  void OnCancel() override {}
  int OnInitDialog() override;
  // Takes the command's parameters into the fields.
  virtual void Fill(const TTH_COMMAND& command) = 0;
  // Writes the fields into the command's parameters; `points` counts the
  // glyph's points with the two phantom points.
  virtual void Read(TTH_COMMAND& command, int32_t points) const = 0;
  // Whether the rounding pop-up starts with "no rounding".
  virtual bool RoundingHasNone() const { return true; }
  // Whether the dialog has the rounding pop-up.
  virtual bool HasRounding() const { return false; }

  // A point number limited to the last point (unsigned, so a negative
  // number is the last point too).
  static int32_t LimitPoint(int32_t point, int32_t points);

 protected:
  CComboBox roundCombo_;
};

class CTTHC_AlignZone : public CTTHC_Base {
 public:
  explicit CTTHC_AlignZone(AFXHost* parent) : CTTHC_Base(kTthcAlignZoneLayout, parent) {}
  void DoDataExchange(CDataExchange* dx) override;
  void Fill(const TTH_COMMAND& command) override;
  void Read(TTH_COMMAND& command, int32_t points) const override;
  int32_t point = 0;
};

class CTTHC_SingleLink : public CTTHC_Base {
 public:
  explicit CTTHC_SingleLink(AFXHost* parent) : CTTHC_Base(kTthcSingleLinkLayout, parent) {}
  void DoDataExchange(CDataExchange* dx) override;
  void Fill(const TTH_COMMAND& command) override;
  void Read(TTH_COMMAND& command, int32_t points) const override;
  bool HasRounding() const override { return true; }
  CComboBox stemCombo;
  int32_t roundIndex = -1;
  int32_t fromPoint = 0;
  int32_t stemIndex = -1;
  int32_t toPoint = 0;
};

class CTTHC_DoubleLink : public CTTHC_Base {
 public:
  explicit CTTHC_DoubleLink(AFXHost* parent) : CTTHC_Base(kTthcDoubleLinkLayout, parent) {}
  void DoDataExchange(CDataExchange* dx) override;
  void Fill(const TTH_COMMAND& command) override;
  void Read(TTH_COMMAND& command, int32_t points) const override;
  CComboBox stemCombo;
  int32_t firstPoint = 0;
  int32_t stemIndex = -1;
  int32_t secondPoint = 0;
};

class CTTHC_Align : public CTTHC_Base {
 public:
  explicit CTTHC_Align(AFXHost* parent) : CTTHC_Base(kTthcAlignLayout, parent) {}
  void DoDataExchange(CDataExchange* dx) override;
  void Fill(const TTH_COMMAND& command) override;
  void Read(TTH_COMMAND& command, int32_t points) const override;
  bool HasRounding() const override { return true; }
  bool RoundingHasNone() const override { return false; }
  int32_t roundIndex = -1;
  int32_t point = 0;
};

class CTTHC_Interpolate : public CTTHC_Base {
 public:
  explicit CTTHC_Interpolate(AFXHost* parent) : CTTHC_Base(kTthcInterpolateLayout, parent) {}
  void DoDataExchange(CDataExchange* dx) override;
  void Fill(const TTH_COMMAND& command) override;
  void Read(TTH_COMMAND& command, int32_t points) const override;
  bool HasRounding() const override { return true; }
  int32_t firstPoint = 0;
  int32_t secondPoint = 0;
  int32_t point = 0;
  int32_t roundIndex = -1;
};

class CTTHC_Delta : public CTTHC_Base {
 public:
  explicit CTTHC_Delta(AFXHost* parent) : CTTHC_Base(kTthcDeltaLayout, parent) {}
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  void Fill(const TTH_COMMAND& command) override;
  void Read(TTH_COMMAND& command, int32_t points) const override;
  CDeltaControl deltaControl;
  int32_t shift = 0;
  int32_t firstSize = 0;
  int32_t lastSize = 0;
  int32_t point = 0;
};

// The dialog of a command code (its template and class), filled from the
// command; null for codes without one.
CTTHC_Base* MakeCommandDialog(const TTH_COMMAND& command, AFXHost* parent);
// Binds a pop-up of a dialog to a combo wrapper (once), giving it an empty
// menu when its layout named none.
void BindCommandPopup(AFXHost& dialog, int32_t id, CComboBox& combo);
// Fills a link dialog's stem pop-up: the two choices without a stem, then
// the texts given (one per stem of the link's direction).
void FillStemPopup(CComboBox& combo, const std::vector<std::string>& stems);
