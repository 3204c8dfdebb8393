// The Font Info pages of the font's own generation settings: TrueType
// export, Type 1 export and the PostScript autohinting limits. A font
// generates with the program's options unless its record is switched on
// for the format (export flag bit 0 TrueType, bit 1 Type 1).
#pragma once

#include <cstdint>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "model/font/export_options.h"
#include "windows/fontinfo/font_info_dlg.h"

// The behaviour both export pages share: the "use the program's options"
// box with its bit of the font's export flags, and the option controls
// below separator 1941, disabled while the box is on.
class CTTO_ExportCore : public CTTO_Core {
 public:
  CTTO_ExportCore(int32_t templateId, uint16_t flagBit, AFXHost* parent);
  // The box of the program's options and the button that refills the
  // font's record from them.
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnUseProgramOptionsToggled();
  void OnResetToProgramOptions();
  // Enables the controls below the separator while the font's own record
  // is used.
  void EnableOptionControls();

  int32_t useProgramOptions = 0;

 protected:
  // Whether the page shows the font's own record: loads the box.
  bool LoadUseFlag();
  // Sets or clears the page's bit; a record is made when the bit is set.
  EXPORTOPTIONS* StoreUseFlag();
  uint16_t flagBit_;
};

class CTTO_TTExport : public CTTO_ExportCore {
 public:
  static constexpr int32_t kTemplate = 27344;
  explicit CTTO_TTExport(AFXHost* parent);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void LoadFromFont() override;
  void StoreToFont() override;
  void OnHintToggled();
  // The TrueType autohinting options.
  void OnAutohintOptions();

  // The code-page index of code-page item k + 2 of list 1544.
  std::vector<int32_t> codePageOfItem;
  int32_t listedCodePages = 0;
  int32_t fontNamesChoice = 0, hint = 0, keep = 0, noUnicode = 0, codePageChoice = -1, autohint = 0, visual = 0,
          writeBitmaps = 0, reorder = 1, copyHdmx = 0, writeKernTable = 1, autohintRead = 0;

 private:
  void EnableHintBoxes();
  CComboBox codePageList_, fontNamesList_;
  bool bound_ = false;
};

class CTTO_T1Export : public CTTO_ExportCore {
 public:
  static constexpr int32_t kTemplate = 27350;
  explicit CTTO_T1Export(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromFont() override;
  void StoreToFont() override;

  int32_t encodingChoice = -1, writePfm = 0, writeAfm = 0, terminal = 0, sortGlyphs = 1, useOs2 = 0, fsType = 0,
          subroutinize = 0;

 private:
  CComboBox encodingList_;
  bool bound_ = false;
};

// The PostScript autohinting limits: the font's record and the program's
// options alike.
class CTTO_T1Autohinting : public CTTO_Core {
 public:
  static constexpr int32_t kTemplate = 27345;
  explicit CTTO_T1Autohinting(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  void LoadFromFont() override;
  void StoreToFont() override;

  int32_t maxHWidth = 0, maxVWidth = 0, minHLen = 0, minHWidth = 0, minVLen = 0, minVWidth = 0;
  double hRatio = 0, vRatio = 0;
};
