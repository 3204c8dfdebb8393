// The outline checker's problem dialog.
#include "windows/glyphwindow/shape_probe_dlg.h"

#include <string>

#include "framework/toolbar_services.h"
#include "geometry/quality/shapeprobe.h"
#include "platform/bundle.h"

namespace {

// Runs a modal dialog in one of two setups, chosen by the constructor: one holds a problem and
// fills the title and description from its string keys, the other holds a message key and a screen
// corner. OnInitDialog fills the texts first and then places the positioned form, since placement
// needs the window's real size. WindowProc adds one more way to end, the fix-all control.
constexpr int32_t kShapeProbeTemplate = 303;
constexpr int32_t kProblemTitleText = 1526;
constexpr int32_t kProblemDescriptionText = 1482;

std::string ProblemText(const STRINGID& id) {
  return id.key ? vx::BundleCopyLocalizedString(id.key, id.key) : std::string();
}

}  // namespace

CShapeProbeDlg::CShapeProbeDlg(AFXHost* owner, const SP_BASE* problem)
    : AFXDialog(kShapeProbeTemplate, owner), problem_(problem) {}

CShapeProbeDlg::CShapeProbeDlg(int32_t templateId, AFXHost* owner, int32_t x, int32_t y, const char* messageKey)
    : AFXDialog(templateId, owner), positioned_(true), messageKey_(messageKey ? messageKey : "") {
  // Point takes v before h, so y comes first here and in corner_.
  Point p{int16_t(y), int16_t(x)};
  if (owner) owner->ClientToScreen(&p);
  corner_ = Point{int16_t(p.v + 12), int16_t(p.h + 12)};
}

int CShapeProbeDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  if (problem_) {
    SetDlgItemText(kProblemTitleText, ProblemText(problem_->title).c_str());
    SetDlgItemText(kProblemDescriptionText, ProblemText(problem_->description).c_str());
  }
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  if (positioned_) {
    SetDlgItemText(kProblemDescriptionText, vx::BundleCopyLocalizedString(messageKey_, messageKey_).c_str());
    EnableDlgItem(900, false);
    // On the screen: flipped left of the point when it would leave the
    // right edge, pulled up from the bottom.
    Rect outer, screen;
    GetWindowRect(&outer);
    AfxGetMainScreenRect(&screen);
    const int32_t w = outer.right - outer.left, h = outer.bottom - outer.top;
    int32_t x = corner_.h, y = corner_.v;
    // The 24 undoes the 12 pixel offset and repeats it on the other side: for a point at 1000 and
    // a width of 300, the corner 1012 becomes 688 and the right edge lands at 988.
    if (x + w > screen.right) x = x - w - 24;
    if (y + h > screen.bottom) y = screen.bottom - h - 1;
    SetWindowPos(x, y, w, h, 2);
  }
  return 1;
}

LRESULT CShapeProbeDlg::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgControlNotify + uint32_t(kShapeProbeFixAll)) {
    EndDialog(kShapeProbeFixAll);
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}
