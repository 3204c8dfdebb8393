// The contour editing tool's press on a marker of the outline checker: the
// problem's dialog, and the fix of that problem or of all of them.
#include <algorithm>

#include "framework/settings/options.h"
#include "geometry/quality/shapeprobe.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "tools/edit_tool.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/shape_probe_dlg.h"

namespace {

constexpr int32_t kPanelsRefresh = 2038;

}  // namespace

bool EDITTOOL::ProblemMarkerPress(uint32_t point) {
  GLYPH* g = canvas->glyph;
  auto* problems = static_cast<SPLIST*>(g->problems);
  if (!problems || problems->count == 0) return false;
  const int found = FindProblemAt(problems, Params(), LONGPOINT{CanvasH(point), CanvasV(point)}, g);
  if (found < 0) return false;
  SendPanels(kPanelsRefresh, 0);
  int answer = 0;
  {
    CShapeProbeDlg dialog(canvas->Frame(), problems->data[found]);
    // No tool takes the canvas's events while the dialog runs.
    TOOL* saved = canvas->currentTool;
    canvas->SetCurrentTool(nullptr);
    answer = dialog.DoModal();
    canvas->SetCurrentTool(saved);
  }
  // The glyph, or its list, may have gone while the dialog ran.
  if (canvas->glyph != g || g->problems != problems || found >= problems->count) return true;
  const int layer = std::max(canvas->drawParams.layer, 0);
  const SHAPEPROBE_SETTINGS settings = SHAPEPROBE_SETTINGS::FromOptions(AfxGetOptionsOrDefaults());
  if (answer == 900) {
    PostUndo();
    DRAWPARAMS* p = Params();
    p->EmptyRect();
    if (problems->data[found]->Repair(p, g)) {
      canvas->InvalidateEditRect();
      g->ClearTrueTypeData();
      // The other markers stand at nodes that may have moved or gone.
      RunShapeProbe(problems, layer, g, settings);
      canvas->Invalidate();
      SendChanged();
    }
  } else if (answer == kShapeProbeFixAll) {
    PostUndo();
    g->ClearTrueTypeData();
    RepairAllProblems(problems, Params(), g, layer, settings);
    canvas->Invalidate();
    SendChanged();
  }
  return true;
}
