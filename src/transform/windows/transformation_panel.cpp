// The Transformation panel: its modes, fields and buttons, the apply over
// the active window's target, and the main frame's floating frame for it.
#include "transform/windows/transformation_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/dialogs/frame_notifications.h"
#include "app/fmain.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "geometry/contours/contour_direction.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "model/glyph/point_functions.h"
#include "model/outline/node.h"
#include "platform/bundle.h"
#include "platform/qd/shapes.h"
#include "transform/action_base.h"
#include "transform/transform_runs.h"
#include "transform/windows/action_panels.h"
#include "transform/windows/one_action_dialog.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/mini_frames.h"
#include "windows/glyphwindow/tool.h"

namespace {

constexpr double kTurnPi = 3.141592653589793;
// The slant's one limit, the slant action's.
constexpr double kSlantLimit = 85.0;
// The five mode buttons are addressed as kFirstMode plus the mode, so they hold 2029 to 2033 in
// the order of TRANSFORMATIONMODE. No other control may take a number in that range.
constexpr int32_t kFieldA = 1170, kFieldB = 1171, kSpinA = 1172, kSpinB = 1173, kSpinRange = 10000, kCentrePopup = 1013,
                  kCentreLabel = 1181, kUnit = 1180, kTitle = 2036, kProportional = 2035, kApply = 1011,
                  kOneAction = 1012, kRepeat = 1014, kFirstMode = 2029, kHMirror = 2103, kVMirror = 2104, kAlign = 2105;
constexpr uint32_t kApplyReturn = 36, kApplyEnter = 76;
constexpr uint32_t kAlignCommand = 40193, kRepeatCommand = 33647, kComponentHMirror = 32908, kComponentVMirror = 32909;
constexpr int32_t kPanelOneAction = 2027, kPanelValues = 2023, kPanelPage = 2024, kPanelGlyphWindowRefreshed = 2015;
constexpr int32_t kFrameQueryActiveWindow = 12;

std::string PanelText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// What the panel shows for one mode: the keys of its caption and unit, and whether the second
// field is in use.
struct MODEROW {
  const char* title;
  const char* unit;
  bool twoFields;
};
// Indexed by mode, so the rows must keep the order of TRANSFORMATIONMODE, as must the tips table
// in ShowMode.
constexpr MODEROW kModes[5] = {
    {"IDSD_SHIFT_X_Y", "IDSD_UNIT_SUFFIX_U", true},
    {"IDSD_ROTATE_COLON", "IDSD_UNIT_SUFFIX_DEGREE", false},
    {"IDSD_SCALE_X_Y", "IDSD_UNIT_SUFFIX_PERCENT", true},
    {"IDSD_SLANT_COLON", "IDSD_UNIT_SUFFIX_DEGREE", false},
    {"IDSD_MIRROR_AXIS_COLON", "IDSD_UNIT_SUFFIX_DEGREE", false},
};

// Reflection across the line through the centre with direction (cos θ,
// sin θ); the displacement is rounded per coordinate.
uint32_t MirrorPointCallback(uint32_t point, const double* direction, uint32_t reference) {
  // The reference arrives doubled, hence the halves below. With a vertical axis, point (30, 10)
  // and reference (40, 20), the centre is (20, 10), the normal is (1, 0) and s is 20, so x becomes
  // 10 and y stays.
  const double x = PackedX(point), y = PackedY(point);
  const double cx = PackedX(reference) * 0.5, cy = PackedY(reference) * 0.5;
  const double nx = direction[1], ny = -direction[0];
  const double s = 2 * (nx * (x - cx) + ny * (y - cy));
  // Rounds to the nearest integer with exact halves going down: 2.5 gives 2 and -2.5 gives -3.
  const long dx = long(std::ceil(s * nx - 0.5)), dy = long(std::ceil(s * ny - 0.5));
  return PackShortPoint(int32_t(x - double(dx)), int32_t(y - double(dy)));
}

// The doubled centre of a box by the centre choice.
uint32_t CentreOf(const GLYPH* g, int32_t choice, const __RECT<short>& box) {
  // Doubling keeps a half-unit centre exact in integer coordinates: a box from 10 to 25 gives 35,
  // which stands for 17.5. The minimum and the reference point are doubled only to match, and
  // choice 0 is the origin.
  switch (choice) {
    case 1:
      return PackShortPoint(box.left + box.right, box.top + box.bottom);
    case 2:
      // The smaller of each pair is taken, so the result does not depend on which way round the
      // box holds its edges.
      return PackShortPoint(2 * std::min(box.left, box.right), 2 * std::min(box.top, box.bottom));
    case 3:
      return PackShortPoint(2 * g->rpoint[0], 2 * g->rpoint[1]);
    default:
      return 0;
  }
}

// A font window's glyphs through the program runs' loop (question above
// 128, undo, notices): the panel's transform as an action.
class PANELTRANSFORM : public ACTION_BASE {
 public:
  // Takes copies of the panel's values, so the action does not read the panel's fields while the
  // run goes through the glyphs.
  PANELTRANSFORM(int32_t m, double va, double vb, bool p, int32_t c)
      : ACTION_BASE(-1, -1, "IDSD_TRANSFORMATION", "IDSD_TRANSFORMATION", acOutline, nullptr),
        mode(m),
        a(va),
        b(vb),
        proportional(p),
        centre(c) {}
  // Null params make the transform take every node and ignore the selection inside the glyph. A
  // missing glyph answers 0, a transformed one 1.
  int Apply(GLYPH* g, FONT*, int) override {
    if (!g) return 0;
    TransformGlyphByPanel(g, mode, a, b, proportional, centre, 0, nullptr);
    return 1;
  }
  int32_t mode;
  double a, b;
  bool proportional;
  int32_t centre;
};

}  // namespace

// Shift values lose their fraction here, so 12.7 is kept as 12. Rotate, slant and mirror have one
// value and ignore b, and a mode outside the first four is kept as the mirror angle.
void TRANSFORMATIONSETTINGS::Store(int32_t m, double a, double b) {
  switch (m) {
    case tmShift:
      shiftX = int32_t(a), shiftY = int32_t(b);
      break;
    case tmRotate:
      rotation = a;
      break;
    case tmScale:
      scaleX = a, scaleY = b;
      break;
    case tmSlant:
      slantAngle = a;
      break;
    default:
      mirrorAngle = a;
      break;
  }
}

// One instance, made at the first call and shared by every panel, so the values outlive the
// panel's window.
TRANSFORMATIONSETTINGS& TheTransformationSettings() {
  static TRANSFORMATIONSETTINGS settings;
  return settings;
}

void TransformGlyphByPanel(GLYPH* g, int32_t mode, double a, double b, bool proportional, int32_t centreChoice,
                           int32_t layer, DRAWPARAMS* params) {
  if (!g) return;
  // The values travel in single precision.
  a = double(float(a));
  b = double(float(b));
  // Stands in when the caller gives no params. The layer argument matters only then, a negative
  // one becoming 0; otherwise the caller's params decide the layer.
  DRAWPARAMS own;
  own.layer = std::max(layer, 0);
  DRAWPARAMS* p = params ? params : &own;
  g->ClearTrueTypeCaches();
  int last = -1;
  // Nodes selected in the glyph count only when params came from a glyph window.
  const bool selection = params && g->CountSelected(&last) > 0;
  // Measured before any node moves and before SelectAll below, so the centre comes from the
  // selected nodes when there are some, and from the whole glyph otherwise.
  const __RECT<short> box = selection ? g->SelectedNodesDeviceBox(p) : g->AccumulateComponentsBox(p, nullptr, 0, 0);
  const uint32_t centre = CentreOf(g, centreChoice, box);
  // Degrees to radians, with the sign turned for every mode but rotate. Only rotate, slant and
  // mirror use it.
  const double theta = (mode == tmRotate ? a : -a) * kTurnPi / 180;
  const bool selectedAll = params && !selection;
  // With params given the node calls below work on the selection alone, so an empty selection is
  // widened to every node and cleared again at the end.
  if (selectedAll) g->SelectAll();
  // From a glyph window the selected nodes, else every node.
  const bool all = params == nullptr;
  switch (mode) {
    case tmShift:
      // The offsets are narrowed to 16 bits. Apply limits them to 16000 either way first, and
      // another caller must keep them within range too.
      g->ApplyToSelectedNodes(p, OffsetPointCallback, nullptr, PackShortPoint(int16_t(a), int16_t(b)), all);
      break;
    case tmRotate: {
      // Sine comes first here and cosine second, the reverse of the mirror's direction pair.
      const double rotation[2] = {std::sin(theta), std::cos(theta)};
      g->ApplyToSelectedNodes(p, RotatePointCallback, rotation, centre, all);
      break;
    }
    case tmScale: {
      // Percent to factor: 150 becomes 1.5. When proportional, a serves both axes and whatever b
      // holds is ignored.
      const double factors[2] = {a / 100, (proportional ? a : b) / 100};
      g->ApplyToSelectedNodes(p, ScalePointCallback, factors, centre, all);
      break;
    }
    case tmSlant: {
      // The tangent grows without bound towards 90 degrees, so the angle stops at 85, where it is
      // about 11.43. A slant of 30 gives theta -30 degrees and a factor of about 0.577.
      const double limit = kSlantLimit * kTurnPi / 180;
      const double k[2] = {-std::tan(std::clamp(theta, -limit, limit)), 0.0};
      g->ApplyToSelectedNodes(p, SkewPointCallback, k, centre, all);
      break;
    }
    case tmMirror: {
      const double direction[2] = {std::cos(theta), std::sin(theta)};
      g->ApplyToSelectedNodes(p, MirrorPointCallback, direction, centre, all);
      // The contours mirrored whole change direction back.
      if (AfxGetOptionsOrDefaults().EditMirrorReverse) {
        if (all)
          g->ReverseAllContours();
        else
          ReverseSelectedContours(g);
      }
      break;
    }
    default:
      break;
  }
  // Must stay after the mode's work, because both the node calls and ReverseSelectedContours rely
  // on this temporary selection.
  if (selectedAll) g->UnselectAll();
}

// The panel ------------------------------------------------------------------------------

Transformation::Transformation(AFXHost* parent) : AFXDialog(kLayout, parent) {}

Transformation::~Transformation() = default;

void Transformation::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kSpinA, spinA);
  DDX_Control(dx, kSpinB, spinB);
  DDX_Text(dx, kTitle, title);
  DDX_Text(dx, kUnit, unit);
  DDX_Value(dx, kProportional, proportional);
  DDX_TextDouble(dx, kFieldA, a);
  DDX_TextDouble(dx, kFieldB, b);
  // The entries stand in the order of CentreOf's choices: 0 origin, 1 box centre, 2 minimum
  // corner, 3 reference point. Reordering them here changes what each choice does.
  BindPopup(this, dx, kCentrePopup, centres,
            {"IDSD_TRP_CENTRE_ORIGIN", "IDSD_TRP_CENTRE_BOX", "IDSD_TRP_CENTRE_MINIMUM", "IDSD_TRP_CENTRE_REFERENCE"},
            TheTransformationSettings().centre);
}

int Transformation::OnInitDialog() {
  const int r = AFXDialog::OnInitDialog();
  SetButtonRole(1, kApply);
  SetIconButtons(this, {{kFirstMode + tmShift, 3534, "IDSD_SHIFT"},
                        {kFirstMode + tmRotate, 3532, "IDSD_ROTATE"},
                        {kFirstMode + tmScale, 3533, "IDSD_SCALE"},
                        {kFirstMode + tmSlant, 3535, "IDSD_SLANT"},
                        {kFirstMode + tmMirror, 3531, "IDSD_MIRROR"},
                        {kHMirror, 3478, "IDSD_H_MIRROR"},
                        {kVMirror, 3479, "IDSD_V_MIRROR"},
                        {kAlign, 3404, "IDSD_ALIGN_POINTS"},
                        {kOneAction, 3492, "IDSD_MORE_ACTIONS"},
                        {kRepeat, 3493, "IDSD_REPEAT_LAST_ACTION"}});
  SetItemTip(this, kApply, "IDSD_APPLY_TRANSFORMATION");
  spinA.SetRange(-kSpinRange, kSpinRange);
  spinB.SetRange(-kSpinRange, kSpinRange);
  TRANSFORMATIONSETTINGS& s = TheTransformationSettings();
  // With no previous mode SelectMode stores nothing, so the new panel's initial field values
  // cannot replace the settings kept from before.
  s.previousMode = -1;
  SelectMode(s.mode);
  return r;
}

// Lays the panel out for the mode in the settings and loads a and b from there. Whatever was typed
// and not stored is replaced, so SelectMode stores the old mode's values before it calls this.
void Transformation::ShowMode() {
  TRANSFORMATIONSETTINGS& s = TheTransformationSettings();
  const MODEROW& row = kModes[std::clamp(s.mode, 0, 4)];
  title = PanelText(row.title).c_str();
  unit = PanelText(row.unit).c_str();
  static const char* const kFieldTips[5][2] = {{"IDSD_X_OFFSET", "IDSD_Y_OFFSET"},
                                               {"IDSD_ANGLE", nullptr},
                                               {"IDSD_X_SCALE", "IDSD_Y_SCALE"},
                                               {"IDSD_ANGLE", nullptr},
                                               {"IDSD_ANGLE", nullptr}};
  const char* const* tips = kFieldTips[std::clamp(s.mode, 0, 4)];
  SetItemTip(this, kFieldA, tips[0]);
  if (tips[1]) SetItemTip(this, kFieldB, tips[1]);
  // The second field and its arrows show only for shift and scale. In a proportional scale they
  // stay visible but disabled, since the first field drives both axes.
  for (int32_t id : {kFieldB, kSpinB}) {
    ShowDlgItem(id, row.twoFields ? 5 : 0);
    EnableDlgItem(id, row.twoFields && !(s.mode == tmScale && proportional));
  }
  ShowDlgItem(kProportional, s.mode == tmScale ? 5 : 0);
  ShowDlgItem(kHMirror, s.mode == tmMirror ? 5 : 0);
  ShowDlgItem(kVMirror, s.mode == tmMirror ? 5 : 0);
  // A shift is the same about any centre, so the choice and its label are hidden for it.
  ShowDlgItem(kCentrePopup, s.mode == tmShift ? 0 : 5);
  ShowDlgItem(kCentreLabel, s.mode == tmShift ? 0 : 5);
  // Exactly one mode button is left pressed, which OnModeButton depends on to find a new choice.
  for (int32_t m = 0; m < 5; ++m) SetDlgItemValue(kFirstMode + m, m == s.mode ? 1 : 0);
  switch (s.mode) {
    case tmShift:
      a = s.shiftX, b = s.shiftY;
      break;
    case tmRotate:
      a = s.rotation, b = 0;
      break;
    case tmScale:
      a = s.scaleX, b = s.scaleY;
      break;
    case tmSlant:
      a = s.slantAngle, b = 0;
      break;
    default:
      a = s.mirrorAngle, b = 0;
      break;
  }
  ShowValues();
  // Needs the visibility set above, since the label goes under the second field when that shows
  // and under the first otherwise.
  PlaceUnit();
  // The panes hidden or moved leave nothing behind.
  Invalidate();
}

void Transformation::ShowValues() {
  // Writes the members to the controls. Callers that want to keep typed text must read it with
  // UpdateData(true) before they come here.
  AFXDialog::UpdateData(false);
  const auto position = [](double v) {
    // Arrows hold whole numbers within 10000 either way, though the field may hold more: 12.7 puts
    // them at 12, and 25000 at 10000 with the field unchanged.
    return int32_t(std::clamp(std::trunc(v), -double(kSpinRange), double(kSpinRange)));
  };
  // The arrows follow the fields without telling the panel.
  for (int32_t id : {kSpinA, kSpinB})
    if (LPane* arrows = FindChildPane(id)) {
      StBroadcastingStopper quiet(arrows);
      (id == kSpinA ? spinA : spinB).SetPos(position(id == kSpinA ? a : b));
    }
  // Remembered so that OnArrows can tell how far the next click moved the arrows.
  spinShown[0] = position(a);
  spinShown[1] = position(b);
}

void Transformation::OnArrows(int32_t field) {
  const size_t k = field == kFieldA ? 0 : 1;
  CSpinButtonCtrl& spin = k == 0 ? spinA : spinB;
  double& value = k == 0 ? a : b;
  // Reads typed text first. If the arrows were shown at 12, the field now reads 40.5 and a click
  // takes the arrows to 13, the step is 1 and the value becomes 41.5, its fraction kept.
  AFXDialog::UpdateData(true);
  // The step the arrows took moves what the field holds, typed or not.
  value += spin.GetPos() - spinShown[k];
  // Only the first field's arrows carry over to b, the second pair being disabled in a
  // proportional scale.
  if (field == kFieldA && proportional && TheTransformationSettings().mode == tmScale) b = a;
  ShowValues();
}

void Transformation::PlaceUnit() {
  LPane* label = FindChildPane(kUnit);
  LPane* field = FindChildPane(kFieldB);
  if (!field || !field->IsVisible()) field = FindChildPane(kFieldA);
  if (!label || !field) return;
  SDimension16 size;
  field->GetFrameSize(size);
  // Only the vertical place changes; the label keeps its horizontal one.
  label->PlaceInSuperImageAt(label->GetFrameLocationInSuper().h, field->GetFrameLocationInSuper().v + size.height + 4,
                             true);
}

// A mode outside 0 to 4 is ignored. The order matters: the fields are read, stored under the mode
// they belonged to, and only then does the mode change and ShowMode load the new values.
void Transformation::SelectMode(int32_t mode) {
  if (mode < 0 || mode > 4) return;
  TRANSFORMATIONSETTINGS& s = TheTransformationSettings();
  if (GetPane()) UpdateData(true);
  // Choosing the current mode again stores nothing, and ShowMode then shows the values last kept
  // for it.
  if (s.previousMode >= 0 && s.previousMode <= 4 && s.previousMode != mode) {
    s.Store(s.previousMode, a, b);
  }
  s.mode = s.previousMode = mode;
  if (GetPane()) ShowMode();
}

// Takes the values of an interactive transform into the settings and lets ShowMode bring them to
// the fields. Mirror has no such values and returns with nothing changed.
void Transformation::SetValues(const double values[2]) {
  TRANSFORMATIONSETTINGS& s = TheTransformationSettings();
  switch (s.mode) {
    case tmShift:
      s.shiftX = int32_t(values[0]), s.shiftY = int32_t(values[1]);
      break;
    case tmRotate:
      s.rotation = values[0];
      break;
    case tmScale:
      // Scale arrives as factors and is kept as percent, so 1.5 becomes 150. Two equal factors
      // tick the proportional box, and unequal ones clear it.
      s.scaleX = values[0] * 100, s.scaleY = values[1] * 100;
      proportional = values[0] == values[1];
      break;
    case tmSlant:
      s.slantAngle = values[0];
      break;
    default:
      return;
  }
  if (GetPane()) ShowMode();
}

void Transformation::EnableCommands(bool hasTarget, bool canAlign) {
  EnableDlgItem(kApply, hasTarget);
  EnableDlgItem(kOneAction, hasTarget);
  EnableDlgItem(kAlign, hasTarget && canAlign);
}

void Transformation::EnableAlign(bool flag) { EnableDlgItem(kAlign, flag); }

void Transformation::EnableApply(bool enable) { EnableDlgItem(kApply, enable); }

void Transformation::RefreshPage() {
  if (GetPane()) ShowMode();
}

// Nonzero reads the controls into the members, and zero writes the members to the controls.
void Transformation::UpdateData(int32_t direction) { AFXDialog::UpdateData(direction != 0); }

// Ticking the box only disables the second field. Its value stays, and the transform uses the
// first for both axes while the tick is on.
void Transformation::OnProportional() {
  AFXDialog::UpdateData(true);
  if (TheTransformationSettings().mode == tmScale) {
    EnableDlgItem(kFieldB, !proportional);
    EnableDlgItem(kSpinB, !proportional);
  } else
    ShowDlgItem(kProportional, 0);
}

// WindowProc does not pass on which button was clicked, so this looks for a pressed one other than
// the current mode's.
void Transformation::OnModeButton() {
  const int32_t current = TheTransformationSettings().mode;
  for (int32_t m = 0; m < 5; ++m)
    if (m != current && GetDlgItemValue(kFirstMode + m)) {
      SelectMode(m);
      EnableDlgItem(kApply, true);
      return;
    }
  // No other button is down, so the click was on the current one. It is pressed again, so that a
  // mode always shows as chosen.
  SetDlgItemValue(kFirstMode + current, 1);
}

// Runs Apply, which works in the mode of the settings, so the angle is a mirror axis only in
// mirror mode. The two buttons show in that mode alone.
void Transformation::Mirror(double angle, uint32_t componentCommand) {
  AFXMDIWindow* active = reinterpret_cast<AFXMDIWindow*>(SendToMainWindow(kMsgFrameQuery, kFrameQueryActiveWindow));
  // While the component tool is active the glyph window gets its own mirror command instead, and
  // the panel's values stay as they are.
  if (auto* glyphWindow = dynamic_cast<FGEDIT*>(active);
      glyphWindow && glyphWindow->canvas && glyphWindow->canvas->GetToolKind() == kToolKindComponent) {
    glyphWindow->SendMessage(kMsgCommand + componentCommand, componentCommand, 0);
    return;
  }
  AFXDialog::UpdateData(true);
  // Set after the controls are read, or the read would overwrite it. ShowValues must then put it
  // in the field, because Apply begins by reading the fields again.
  a = angle;
  ShowValues();
  Apply();
}

// The angle is that of the axis: 90 is a vertical line, which turns left and right round, and 0 a
// horizontal one, which turns top and bottom round.
void Transformation::OnHorizontalMirror() { Mirror(90.0, kComponentHMirror); }
void Transformation::OnVerticalMirror() { Mirror(0.0, kComponentVMirror); }

void Transformation::OnAlignPoints() {
  auto* glyphWindow =
      dynamic_cast<FGEDIT*>(reinterpret_cast<AFXHost*>(SendToMainWindow(kMsgFrameQuery, kFrameQueryActiveWindow)));
  // Does nothing outside a glyph window or while the component tool is active.
  if (!glyphWindow || (glyphWindow->canvas && glyphWindow->canvas->GetToolKind() == kToolKindComponent)) return;
  glyphWindow->SendMessage(kMsgCommand + kAlignCommand, kAlignCommand, 0);
}

void Transformation::OnOneAction() { SendToMainWindow(kMsgPanelCommand, kPanelOneAction, -1); }

// Posted, not sent, so this handler returns before the repeat runs.
void Transformation::OnRepeat() { PostToMainWindow(kMsgCommand + kRepeatCommand, kRepeatCommand, 0); }

void Transformation::Apply() {
  AFXDialog::UpdateData(true);
  TRANSFORMATIONSETTINGS& s = TheTransformationSettings();
  // Mirror is absent from the test below, since an angle of 0 is a real axis and still moves
  // points.
  const int32_t mode = s.mode;
  // Values of no effect do nothing.
  if ((mode == tmRotate && a == 0) || (mode == tmShift && a == 0 && b == 0) ||
      (mode == tmScale && a == 100 && (proportional || b == 100)) || (mode == tmSlant && a == 0))
    return;
  // Limits come before the work, so what is transformed is also what is stored and shown. Rotate
  // and mirror angles repeat by full turns and need none.
  switch (mode) {
    case tmShift:
      a = std::clamp(a, -16000.0, 16000.0), b = std::clamp(b, -16000.0, 16000.0);
      break;
    case tmScale:
      a = std::clamp(a, -100000.0, 100000.0), b = std::clamp(b, -100000.0, 100000.0);
      break;
    case tmSlant:
      a = std::clamp(a, -kSlantLimit, kSlantLimit);
      break;
    default:
      break;
  }
  auto* active = reinterpret_cast<AFXHost*>(SendToMainWindow(kMsgFrameQuery, kFrameQueryActiveWindow));
  if (!active || !GetPane()) return;
  // The active window's answer picks the target: an edited glyph, one current glyph or a range of
  // selected cells. Any other kind leaves the outlines and the settings alone.
  const int32_t kind = int32_t(active->SendMessage(kMsgQueryWindowKind));
  const int32_t centre = s.centre;
  if (kind == kGlyphWindowKindAnswer) {
    auto* glyphWindow = dynamic_cast<FGEDIT*>(active);
    CEditWnd* canvas = glyphWindow ? glyphWindow->canvas : nullptr;
    // A locked outline is left untouched, and so are the stored settings.
    if (!canvas || !canvas->glyph || (canvas->lockFlags & kLockOutline)) return;
    {
      // The change scope opens before the first node moves, and the inner block closes it before
      // the view is invalidated.
      GLYPHCHANGE change(canvas->font, canvas->glyphIndex, 0, canvas);
      DRAWPARAMS* params = &canvas->drawParams;
      // Passing the canvas's params is what limits the work to the selected nodes.
      TransformGlyphByPanel(canvas->glyph, mode, a, b, proportional != 0, centre, params->layer, params);
    }
    canvas->InvalidateEditRect();
  } else if (kind == 1972) {
    FONT* font = reinterpret_cast<FONT*>(active->SendMessage(kMsgQueryFontIndex, 1));
    const int32_t index = int32_t(active->SendMessage(kMsgQueryCurrentGlyph));
    // A negative answer becomes layer 0.
    const int32_t layer = std::max(int32_t(active->SendMessage(kMsgQueryMaster)), 0);
    // The index comes from another window, so it is checked against the font before GetGlyph is
    // used.
    if (!font || index < 0 || index >= font->GlyphCount() || !font->GetGlyph(index)) return;
    GLYPHCHANGE change(font, index);
    TransformGlyphByPanel(font->GetGlyph(index), mode, a, b, proportional != 0, centre, layer, nullptr);
  } else if (kind == 1973) {
    FMAIN* frame = AfxGetMainFrame();
    FONT* font = reinterpret_cast<FONT*>(active->SendMessage(kMsgQueryFontIndex, 1));
    if (!frame || !font) return;
    const FrameDialogRecord::ONEACTION target = frame->FillOneActionTarget();
    // A negative first cell means there is nothing to work on.
    if (target.firstCell < 0) return;
    TRANSFORMCONTEXT c;
    c.font = font;
    c.kind = ttSelectedGlyphs;
    c.firstSelected = target.firstCell;
    c.lastSelected = target.lastCell;
    c.layerChoice = 1;
    // Each 32-bit word is spread into four bytes, lowest first: 0x04030201 gives 1, 2, 3, 4.
    if (target.selection)
      for (uint32_t word : *target.selection)
        for (int k = 0; k < 4; ++k) c.selection.push_back(uint8_t(word >> (8 * k)));
    c.confirmLarge = [&](int count) { return AskLargeTransformation(this, count); };
    // Progress only for a long run, at every glyph.
    c.progressAbove = 500;
    c.progressStep = 1;
    // The action and the array that points to it live on the stack, so they last only for the run
    // below.
    PANELTRANSFORM action(mode, a, b, proportional != 0, centre);
    ACTION_BASE* actions[1] = {&action};
    RunActionsOnFont(c, actions, 1);
  } else {
    return;
  }
  // Reached only when a branch found its target; the early returns above keep the earlier
  // settings.
  s.Store(mode, a, b);
  ShowValues();
  SendToMainWindow(kMsgPanelCommand, kPanelRefresh, 0);
}

// Return and Enter apply the values and go no further, so neither the focused field nor the
// dialog's own key handling sees them.
int Transformation::PreTranslateMessage(MSG_RECORD* record) {
  if (record && record->message == WM_KEYDOWN &&
      (uint32_t(record->wParam) == kApplyReturn || uint32_t(record->wParam) == kApplyEnter)) {
    Apply();
    return 1;
  }
  return AFXDialog::PreTranslateMessage(record);
}

LRESULT Transformation::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // All five mode buttons share one handler, which works out for itself which of them changed.
  if (message >= kMsgControlNotify + kFirstMode && message < kMsgControlNotify + kFirstMode + 5) {
    OnModeButton();
    return 1;
  }
  switch (message) {
    case kMsgControlNotify + kApply:
      Apply();
      return 1;
    case WM_ERASEBKGND:
      // The floating frame leaves its background to the panel: what a mode
      // hid or moved goes with it.
      if (LPane* pane = GetPane()) {
        Rect frame{};
        if (pane->CalcPortFrameRect(frame)) EraseRect(&frame);
      }
      // Answers 1 even without a pane, so the base class does no erasing of its own.
      return 1;
    case kMsgControlNotify + kSpinA:
      OnArrows(kFieldA);
      return 1;
    case kMsgControlNotify + kSpinB:
      OnArrows(kFieldB);
      return 1;
    case kMsgControlNotify + kProportional:
      OnProportional();
      return 1;
    case kMsgControlNotify + kHMirror:
      OnHorizontalMirror();
      return 1;
    case kMsgControlNotify + kVMirror:
      OnVerticalMirror();
      return 1;
    case kMsgControlNotify + kAlign:
      OnAlignPoints();
      return 1;
    // These two buttons can report by either of two messages, and both lead to the same handler.
    case kMsgControlNotify + kOneAction:
    case kMsgButtonNotify + kOneAction:
      OnOneAction();
      return 1;
    case kMsgControlNotify + kRepeat:
    case kMsgButtonNotify + kRepeat:
      OnRepeat();
      return 1;
    case kMsgPanelCommand:
      switch (int32_t(wParam)) {
        case kPanelValues:
          // Here lParam carries the address of two doubles, read before this returns; a null one
          // is ignored.
          if (lParam) SetValues(reinterpret_cast<const double*>(lParam));
          return 1;
        case kPanelPage:
          SelectMode(int32_t(lParam));
          return 1;
        case kPanelGlyphWindowRefreshed:
          // The cast gives null when the active window is not a glyph window, and that null is
          // what UpdateForFrame then receives.
          UpdateForFrame(dynamic_cast<FGEDIT*>(
              reinterpret_cast<AFXHost*>(SendToMainWindow(kMsgFrameQuery, kFrameQueryActiveWindow))));
          return 1;
        default:
          // Panel commands not known here are answered as well and never reach the base class.
          return 1;
      }
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

// The panel's floating frame --------------------------------------------------------------

namespace {

// Builds the floating frame with the panel as its content. The name and the number passed in are
// not used.
AFXHost* MakeTransformationPanel(FMAIN* frame, const char*, uint32_t) {
  if (!frame) return nullptr;
  auto* panel = new CTTFrame;
  panel->content = new Transformation(panel);
  panel->contentResource = Transformation::kLayout;
  panel->fixedWidth = 284;
  panel->fixedHeight = 190;
  const std::string caption = PanelText("IDS_TRANSFORMATION_CAPTION");
  if (!panel->Create(caption.c_str(), 0x80C80100u, Rect{120, 40, 316, 324}, frame)) return nullptr;
  // The frame starts hidden and is attached to the main frame only after Create has succeeded.
  panel->ShowWindow(0);
  frame->AttachPanel(FMAIN::FramePanel::kTransformation, panel);
  return panel;
}

}  // namespace

void RegisterTransformationPanel() {
  RegisterFrameObject(FrameObjectKind::kTransformationFrame, MakeTransformationPanel);
}
