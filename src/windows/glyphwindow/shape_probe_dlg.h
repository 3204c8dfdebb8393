// CShapeProbeDlg: the modal dialog for one problem the outline checker
// found in a glyph. It shows the problem's title and explanation and ends
// with 900 (fix this problem), ID_FIX_ALL (fix every problem of the glyph) or
// 901 (leave the glyph as it is). Its position form shows a message (a
// string key) beside a point of the owner, with nothing to fix: its OK
// button stays off and it closes with 901.
#pragma once

#include <cstdint>
#include <string>

#include "framework/commands/command_ids.h"
#include "framework/dialogs.h"

class SP_BASE;

// The result of "Fix All".
inline constexpr int32_t kShapeProbeFixAll = ID_FIX_ALL;

class CShapeProbeDlg : public AFXDialog {
 public:
  CShapeProbeDlg(AFXHost* owner, const SP_BASE* problem);
  // The position form from a layout of its own; (x, y) is a point of the
  // owner's client area, the dialog's corner 12 pixels right and below it.
  CShapeProbeDlg(int32_t templateId, AFXHost* owner, int32_t x, int32_t y, const char* messageKey);

  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

 private:
  const SP_BASE* problem_ = nullptr;  // not owned; lives while the dialog runs
  bool positioned_ = false;
  Point corner_{0, 0};  // global
  std::string messageKey_;
};
