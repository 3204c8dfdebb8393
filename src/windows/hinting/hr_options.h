// CHR_Options: the hint-replacement tool's floating options panel: the
// pixel size (a combo box of sizes that also takes a typed one), five zoom
// choices and the glyph's one-bit raster at the tool's size (CHR_PreviewWnd,
// drawn as the TrueType tool's raster pane draws). A size chosen or typed
// tells the tool's window 40998; Return tells it 40001; Escape does
// nothing.
#pragma once

#include <cstdint>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "framework/dialogs.h"
#include "windows/hinting/tt_options.h"

inline constexpr int32_t kHROptionsLayout = 316;
inline constexpr int16_t kHROptionsWidth = 232, kHROptionsHeight = 240;

class CHR_PreviewWnd : public CTTH_PreviewWnd {};

class CHR_Options : public AFXDialog {
 public:
  explicit CHR_Options(AFXHost* parent);
  int OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override {}

  // The raster takes the image, the current-raster flag and the zoom.
  void SetPreview(const IMAGE* image, int32_t current);
  void SetSizeText(int32_t ppem);

  AFXHost* owner = nullptr;
  CHR_PreviewWnd raster;
  CComboBox sizeCombo;
  CRefString sizeText;
  int32_t zoom = 0;  // 0 .. 4: 1, 2, 3, 4, 6

 private:
  void Notify(uint32_t command);
  bool made_ = false;
};

// Hands the panel's maker to the hint-replacement tool.
void RegisterHintReplaceOptions();
