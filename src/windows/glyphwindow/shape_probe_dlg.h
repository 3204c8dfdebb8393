// CShapeProbeDlg: the modal dialog for one problem the outline checker
// found in a glyph. It shows the problem's title and explanation and ends
// with 900 (fix this problem), ID_FIX_ALL (fix every problem of the glyph) or
// 901 (leave the glyph as it is).
#pragma once

#include <cstdint>

#include "framework/commands/command_ids.h"
#include "framework/dialogs.h"

class SP_BASE;

// The result of "Fix All".
inline constexpr int32_t kShapeProbeFixAll = ID_FIX_ALL;

class CShapeProbeDlg : public AFXDialog {
 public:
  CShapeProbeDlg(AFXHost* owner, const SP_BASE* problem);

  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 private:
  const SP_BASE* problem_;  // not owned; lives while the dialog runs
};
