// CMaskMasterDlg: the master that the font window's Mask to Master puts the
// selected glyphs' masks into, or whose outline Expand Master gives every
// master, with a sample of the font at that master. The commands run over
// the selection after OK.
#pragma once

#include <cstdint>
#include <memory>

#include "controls/buttons/combo_wrappers.h"
#include "framework/dialogs.h"

class CFontPreview;
class FCHART;
class FONT;
class GLYPH;

// The check box's value, kept for the run of the program: Mask to Master
// inserts no points to match the master (0 at first).
int32_t& MaskMasterKeepPoints();

class CMaskMasterDlg : public AFXDialog {
 public:
  static constexpr int32_t kTemplate = 27272;
  enum class Mode { kMaskToMaster, kExpandMaster };
  CMaskMasterDlg(AFXHost* parent, Mode mode, int32_t layout = kTemplate);
  ~CMaskMasterDlg() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;

  FONT* font = nullptr;  // not owned
  int32_t master = 0;    // the chosen master

 private:
  void ShowMaster();

  Mode mode_;
  CComboBox masters_;
  std::unique_ptr<CFontPreview> preview_;
};

// ID_ACTION_MASKTOMASTER and ID_ACTION_EXPANDMASTER: the dialog, then the
// selected glyphs.
bool RunMaskToMasterCommand(FCHART* window);
bool RunExpandMasterCommand(FCHART* window);

// The per-glyph actions behind them; the parameter is the chosen master's
// MASKMASTERCHOICE (null in the test call of the commands' state).
struct MASKMASTERCHOICE {
  int32_t master = 0;
  int32_t keepPoints = 0;
};
// Test: the glyph has a mask and one layer or a mask that fits its
// outline. Change: the mask becomes the outline of the master.
uint32_t MaskToMasterAction(int32_t layer, GLYPH* g, FONT* font, int test, const void* parameter);
// Test: the glyph has more than one layer. Change: every layer takes the
// master's outline and advance.
uint32_t ExpandMasterAction(int32_t layer, GLYPH* g, FONT* font, int test, const void* parameter);
