// The stroke options and the font window's Expand Stroke.
#include "windows/fontdialogs/stroke_options_dlg.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "framework/settings/options.h"
#include "geometry/editing/glyph_operations.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "windows/fontdialogs/fontdialogs_state.h"
#include "windows/fontwindow/chart_actions.h"
#include "windows/fontwindow/fchart.h"

namespace {

// Runs the Expand Stroke dialog and applies the result to the selected glyphs.
// RunExpandStrokeCommand fills the dialog's brush members from the preferences, shows it, writes
// the brush back once it is accepted, and hands a STROKEJOB to ApplyToSelection with
// ExpandStrokeAction as the callback. The mode and the two widths live in the shared
// StrokeExpansion settings, which the data exchange edits directly, while the brush stays in
// dialog members until then.
constexpr int32_t kModeRadio = 1473, kHorizontalField = 1471, kVerticalField = 1472, kSameBox = 2070,
                  kWidthField = 1001, kAngleField = 1002, kRoundnessField = 1004, kCapRadio = 1144, kJoinRadio = 1149,
                  kBodyPopup = 1993, kBodyLabel = 2270;
constexpr int32_t kCapCount = 4, kJoinCount = 3;
// The controls of each mode: the widths' (with their labels) and the
// brush's.
constexpr int32_t kWidthControls[] = {1944, 1945, kHorizontalField, kVerticalField, kSameBox};
constexpr int32_t kBrushControls[] = {1946, 1947, 1948, 1949, 1950, kWidthField, kAngleField, kRoundnessField, 1144,
                                      1145, 1146, 1147, 1149, 1150, 1151,        kBodyPopup,  kBodyLabel};

// What the action draws with: the pen in mode 1, else the half widths.
struct STROKEJOB {
  int32_t mode = 0;
  uint32_t halfWidths = 0;
  STROKEOPTIONS brush;
};

// A test call only reports whether the glyph has something to work on; it returns before the mask
// swap, so the glyph is changed only by a real run.
uint32_t ExpandStrokeAction(int32_t layer, GLYPH* g, FONT* font, int test, const void* parameter) {
  (void)font;
  if (!g || !parameter) return 0;
  if (test) return g->Present(g->maskShown ? 128 : 1);
  if (g->maskShown) GLYPH::SwapMask(g, 0);
  const auto* job = static_cast<const STROKEJOB*>(parameter);
  // A null brush selects expansion by the half widths; a mode other than 1 takes that path.
  return StrokeGlyph(g, layer, job->mode == 1 ? &job->brush : nullptr, job->halfWidths, true) ? 1 : 0;
}

}  // namespace

STROKEEXPANSION& StrokeExpansion() { return TheFontDialogsState().strokeExpansion; }

uint32_t StrokeHalfWidths() {
  const STROKEEXPANSION& s = StrokeExpansion();
  // Integer halving drops the odd unit, so 41 gives 20. With separate widths of 50 and 30 the
  // result is x 25 and y 15, packed as 0x000F0019. The clamp keeps each half inside its signed 16
  // bits and turns a negative width into 0.
  const int32_t horizontal = s.horizontalWidth / 2, vertical = (s.sameWidths ? s.horizontalWidth : s.verticalWidth) / 2;
  return PackShortPoint(int16_t(std::clamp(horizontal, 0, 32767)), int16_t(std::clamp(vertical, 0, 32767)));
}

CStrokeOptions::CStrokeOptions(AFXHost* parent) : AFXDialog(27371, parent) {}

void CStrokeOptions::DoDataExchange(CDataExchange* dx) {
  STROKEEXPANSION& s = StrokeExpansion();
  DDX_Radio(dx, kModeRadio, s.mode);
  DDX_EditInt(dx, kHorizontalField, s.horizontalWidth);
  DDX_EditInt(dx, kVerticalField, s.verticalWidth);
  DDX_Value(dx, kSameBox, s.sameWidths);
  DDX_EditInt(dx, kWidthField, width);
  DDX_EditInt(dx, kRoundnessField, roundness);
  DDX_EditInt(dx, kAngleField, angle);
  DDX_Radio(dx, kCapRadio, cap);
  DDX_Radio(dx, kJoinRadio, join);
  DDX_Control(dx, kBodyPopup, bodies);
  DDX_CBIndex(dx, kBodyPopup, body);
}

int CStrokeOptions::OnInitDialog() {
  AFXDialog::OnInitDialog();
  UpdateData(false);
  bodies.SelectItem(body);
  EnableControls();
  // RunExpandStrokeCommand continues only when DoModal returns 900, so the two numbers must stay
  // equal.
  SetButtonRole(1, 900);
  return 1;
}

void CStrokeOptions::OnUnhandledNotify(uint32_t id, uint32_t, LPARAM) {
  // Typed text is collected first; otherwise the UpdateData(false) below would overwrite it with
  // the old values.
  UpdateData(true);
  // A radio button chosen: its set shows it alone.
  if (id == uint32_t(kModeRadio) || id == uint32_t(kModeRadio + 1)) StrokeExpansion().mode = int32_t(id) - kModeRadio;
  // The radio IDs are consecutive, so the offset is the value: 1146 gives cap 2.
  if (id >= uint32_t(kCapRadio) && id < uint32_t(kCapRadio + kCapCount)) cap = int32_t(id) - kCapRadio;
  if (id >= uint32_t(kJoinRadio) && id < uint32_t(kJoinRadio + kJoinCount)) join = int32_t(id) - kJoinRadio;
  UpdateData(false);
  EnableControls();
}

void CStrokeOptions::EnableControls() {
  const STROKEEXPANSION& s = StrokeExpansion();
  for (int32_t id : kWidthControls) GetDlgItem(id)->EnableWindow(s.mode == 0);
  for (int32_t id : kBrushControls) GetDlgItem(id)->EnableWindow(s.mode == 1);
  // This must follow the loops, because the first one enables the vertical field along with the
  // other width controls.
  GetDlgItem(kVerticalField)->EnableWindow(s.mode == 0 && !s.sameWidths);
}

void CStrokeOptions::TakeBrush(const OPTIONS& o) {
  cap = std::clamp(o.PaintBrushCap, 0, kCapCount - 1);
  // The preference counts joins from 1 and the dialog from 0; Brush and GiveBrush add the 1 back.
  join = std::clamp(o.PaintBrushJoin - 1, 0, kJoinCount - 1);
  width = o.PaintBrushWidth;
  roundness = o.PaintBrushRoundness / 10;
  // The direction vector becomes whole degrees from -180 to 180: (0, 1) gives 90. An angle entered
  // as 270 is therefore shown as -90 the next time.
  angle = int32_t(std::lround(std::atan2(o.PaintBrushVectorY, o.PaintBrushVectorX) * 180.0 / std::numbers::pi));
  body = o.PaintBrushBody;
}

STROKEOPTIONS CStrokeOptions::Brush() const {
  STROKEOPTIONS brush;
  brush.profile = std::clamp(body, 0, 6);
  brush.cap = cap;
  brush.join = join + 1;
  brush.width = width;
  // Percent goes back to the preference's tenths, so 75 becomes 750.
  brush.ratio = roundness * 10;
  brush.angleSin = std::sin(angle * std::numbers::pi / 180.0);
  brush.angleCos = std::cos(angle * std::numbers::pi / 180.0);
  return brush;
}

void CStrokeOptions::GiveBrush(OPTIONS* o) const {
  o->PaintBrushCap = cap;
  o->PaintBrushJoin = join + 1;
  o->PaintBrushWidth = width;
  o->PaintBrushRoundness = roundness * 10;
  o->PaintBrushBody = std::clamp(body, 0, 6);
  const double radians = angle * std::numbers::pi / 180.0;
  o->PaintBrushVectorX = std::cos(radians);
  o->PaintBrushVectorY = std::sin(radians);
}

bool RunExpandStrokeCommand(FCHART* window) {
  FONT* font = window ? window->GetFont() : nullptr;
  OPTIONS* options = AfxGetOptions();
  if (!font) return false;
  CStrokeOptions dialog(AfxGetMainWnd());
  // Without an options object the defaults fill the dialog, and the brush is not saved afterwards.
  dialog.TakeBrush(options ? *options : AfxGetOptionsOrDefaults());
  if (dialog.DoModal() != 900) return false;
  if (options) dialog.GiveBrush(options);
  const STROKEEXPANSION& s = StrokeExpansion();
  STROKEJOB job;
  job.mode = s.mode;
  job.halfWidths = StrokeHalfWidths();
  job.brush = dialog.Brush();
  // The action gets a pointer to a local, which is valid only until this function returns.
  ApplyToSelection(window, ExpandStrokeAction, &job);
  return true;
}
