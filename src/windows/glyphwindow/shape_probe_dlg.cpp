// The outline checker's problem dialog.
#include "windows/glyphwindow/shape_probe_dlg.h"

#include <string>

#include "geometry/quality/shapeprobe.h"
#include "platform/bundle.h"

namespace {

constexpr int32_t kShapeProbeTemplate = 303;
constexpr int32_t kProblemTitleText = 1526;
constexpr int32_t kProblemDescriptionText = 1482;

std::string ProblemText(const STRINGID& id) {
  return id.key ? vx::BundleCopyLocalizedString(id.key, id.key) : std::string();
}

}  // namespace

CShapeProbeDlg::CShapeProbeDlg(AFXHost* owner, const SP_BASE* problem)
    : AFXDialog(kShapeProbeTemplate, owner), problem_(problem) {}

int CShapeProbeDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  if (problem_) {
    SetDlgItemText(kProblemTitleText, ProblemText(problem_->title).c_str());
    SetDlgItemText(kProblemDescriptionText, ProblemText(problem_->description).c_str());
  }
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  return 1;
}

LRESULT CShapeProbeDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgControlNotify + uint32_t(kShapeProbeFixAll)) {
    EndDialog(kShapeProbeFixAll);
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}
