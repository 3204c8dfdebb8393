// The panels by kind: which panel a kind shows, how its parameters go into
// the panel's members (in the units the user sees: degrees, percent) and
// back (with the limits the kinds accept), and the panel's window inside
// the host. Values outside a kind's range are held at its end, so that
// nothing typed reaches an effect's integer arithmetic out of range.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/envelope_tool.h"
#include "transform/action_kinds.h"
#include "transform/action_ranges.h"
#include "transform/windows/action_panels.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int32_t kPlaceholder = 1410;

// The value held within the range the kind gives the named parameter.
double Limit(int kind, const char* name, double value) {
  // A linear search by exact spelling: the first range whose name matches gives the bounds, and
  // entries without a name are passed over before strcmp could read them. ReadFor's strings
  // therefore have to match the table's letter for letter.
  for (const ACTIONPARAMRANGE& r : ActionParameterRanges(kind))
    if (r.name && std::strcmp(r.name, name) == 0) return std::clamp(value, r.low, r.high);
  // A name the kind has no range for is not an error: the value comes back as it was given, so a
  // misspelt name switches the limit off without a sign.
  return value;
}
// A double holds any int32_t exactly, so the trip through Limit loses nothing; the cast back drops
// the fraction if a bound itself has one.
int32_t LimitInt(int kind, const char* name, int32_t value) { return int32_t(Limit(kind, name, value)); }
int16_t Limit16(int kind, const char* name, int32_t value) {
  // The second clamp covers a range wider than 16 bits, or a name without a range. 40000 then
  // becomes 32767, where a bare cast would wrap it to -25536.
  return int16_t(std::clamp(LimitInt(kind, name, value), -32768, 32767));
}

// Degrees shown as typed, read as a whole number within the kind's range.
double WholeDegreesToRadians(int kind, double degrees) {
  // The fraction is cut toward zero, so 12.9 gives 12 and -12.9 gives -12. Infinity and NaN become
  // 0 degrees, which keeps them away from the clamp.
  const double d = std::isfinite(degrees) ? std::trunc(degrees) : 0;
  // The limit is applied before the conversion, so the range named "angle" is compared in degrees
  // while the action stores radians: 12 degrees is stored as about 0.2094.
  return Limit(kind, "angle", d) * kPi / 180;
}

// A percentage read to five decimals of the factor.
double PercentToFactor(double percent) {
  // Input that is no finite number counts as 100 percent, a factor of 1, so the scale leaves the
  // size alone.
  if (!std::isfinite(percent)) percent = 100;
  // Rounds to the nearest thousandth of a percent, with exact halves going down: 33.3333 becomes
  // 33333.3, less 0.5 is 33332.8, ceil gives 33333, and the factor is 0.33333. The result stays
  // within -1000 to 1000, which is 100000 percent either way.
  return std::clamp(std::ceil(percent * 1000 - 0.5) / 100000, -1000.0, 1000.0);
}

// Null when the action has no panel or its panel is of another class, since dynamic_cast of a null
// pointer gives null. That lets WriteFor and ReadFor try one class after another without a check
// of their own, and do nothing when none fits.
template <class P>
P* PanelOf(ACTION_BASE* action) {
  return dynamic_cast<P*>(action->panel);
}

// Makes the panel object only: its window comes later in BuildFor, and the pointer is returned,
// not stored in the action. The object is on the heap and DestroyPanel is its counterpart. A kind
// without a panel gives null. The pairing of kind and class made here is what the static_casts in
// WriteFor and ReadFor rely on, so a new panel needs a case here and a branch in both of them.
CTR_Core* CreateFor(ACTION_BASE* action) {
  auto* host = static_cast<AFXHost*>(action->host);
  switch (ACTIONKIND(action->type)) {
    case akShift:
      return new CTR_Shift(host);
    case akMirror:
      return new CTR_Mirror(host);
    case akScale:
      return new CTR_Scale(host);
    case akRotate:
      return new CTR_Rotate(host);
    case akSlant:
      return new CTR_Slant(host);
    case akRemove:
      return new CTR_Remove(host);
    case akReverseAll:
      return new CTR_Reverse(host);
    case akWidth:
      return new CTR_Width(host);
    case akBearing:
      return new CTR_Bearings(host);
    case akAutoSpacing:
      return new CTR_Autospacing(host);
    case akBold:
      return new CTR_Bold(host);
    case akCollege:
      return new CTR_College(host);
    // Two kinds share this panel class, so WriteFor and ReadFor treat the actions of both as
    // ACTION_SHADOW.
    case akShadow:
    case ak3D:
      return new CTR_Shadow(host);
    case ak3DRotate:
      return new CTR_3DRotate(host);
    case akGradient:
      return new CTR_Gradient(host);
    case akRandom:
      return new CTR_Random(host);
    case akEnvelope:
      return new CTR_Warp(host);
    case akOptimize:
      return new CTR_Optimize(host);
    case akAdjust:
      return new CTR_Adjust(host);
    case akBlend:
      return new CTR_Blend(host);
    case akParallel:
      return new CTR_Parallel(host);
    case akExpand:
      return new CTR_Expand(host);
    case akAddNodes:
      return new CTR_AddNodes(host);
    case akCleanup:
      return new CTR_Cleanup(host);
    default:
      return nullptr;
  }
}

// Copies the action's parameters into the panel's members and touches no control. The branch is
// picked by the panel's class, not by the action's type; a panel class derived from another one
// listed here would have to be tested before its base, or the base's branch would take it.
void WriteFor(ACTION_BASE* a) {
  const int k = a->type;
  if (auto* p = PanelOf<CTR_Shift>(a)) {
    auto* s = static_cast<ACTION_SHIFT*>(a);
    p->x = s->x, p->y = s->y, p->mask = s->maskFlag;
  } else if (auto* p = PanelOf<CTR_Mirror>(a)) {
    auto* s = static_cast<ACTION_MIRROR*>(a);
    p->horizontal = s->horizontal, p->vertical = s->vertical, p->sidebearing = s->sidebearing;
  } else if (auto* p = PanelOf<CTR_Scale>(a)) {
    auto* s = static_cast<ACTION_SCALE*>(a);
    // The proportional box is not stored in the action but derived from equal factors: 1.5 and 1.5
    // show as 150, 150 and ticked. The exact comparison works for values set through the panel
    // because ReadFor copies one factor into the other.
    p->x = s->sx * 100, p->y = s->sy * 100, p->proportional = s->sx == s->sy;
    p->hints = s->hints, p->metrics = s->metrics, p->centre = s->centre;
  } else if (auto* p = PanelOf<CTR_Rotate>(a)) {
    auto* s = static_cast<ACTION_ROTATE*>(a);
    // The panel counts clockwise as direction 0 and the other way as 1; ReadFor turns this round
    // again.
    p->angle = s->angle * 180 / kPi, p->direction = s->clockwise ? 0 : 1, p->centre = s->centre;
    p->cx = s->cx, p->cy = s->cy;
  } else if (auto* p = PanelOf<CTR_Slant>(a)) {
    auto* s = static_cast<ACTION_SLANT*>(a);
    p->angle = s->angle * 180 / kPi, p->direction = s->direction, p->centre = s->centre;
  } else if (auto* p = PanelOf<CTR_Remove>(a)) {
    auto* s = static_cast<ACTION_REMOVE*>(a);
    // One bit for each box: a mask of 21 is 1 + 4 + 16 and ticks hHints, links and hGuides. The
    // value 8 belongs to no box. ReadFor must use the same bits.
    p->hHints = (s->mask & 1) != 0, p->vHints = (s->mask & 2) != 0, p->links = (s->mask & 4) != 0;
    p->hGuides = (s->mask & 16) != 0, p->vGuides = (s->mask & 32) != 0;
  } else if (auto* p = PanelOf<CTR_Reverse>(a)) {
    auto* s = static_cast<ACTION_REVERSE_ALL*>(a);
    // The panel numbers the modes in the opposite order, so 0 and 2 change places and 1 stays. A
    // mode outside 0 to 2 leaves the panel's own initial choice.
    if (s->mode >= 0 && s->mode <= 2) p->mode = 2 - s->mode;
  } else if (auto* p = PanelOf<CTR_Width>(a)) {
    auto* s = static_cast<ACTION_WIDTH*>(a);
    p->mode = s->mode, p->width = s->width, p->mask = s->maskFlag;
  } else if (auto* p = PanelOf<CTR_Bearings>(a)) {
    auto* s = static_cast<ACTION_BEARING*>(a);
    p->left = s->left, p->right = s->right, p->leftMode = s->leftMode, p->rightMode = s->rightMode;
    p->height1 = s->height1, p->height2 = s->height2, p->measure = s->measure, p->mask = s->maskFlag;
    p->compensate = s->compensate;
  } else if (auto* p = PanelOf<CTR_Autospacing>(a)) {
    auto* s = static_cast<ACTION_AUTOSPACING*>(a);
    p->spacing = s->spacing, p->proportion = s->proportion;
  } else if (auto* p = PanelOf<CTR_Bold>(a)) {
    auto* s = static_cast<ACTION_BOLD*>(a);
    p->style = s->style, p->keepHeight = s->keepHeight, p->rFlag = s->rFlag, p->h = s->h, p->v = s->v;
  } else if (auto* p = PanelOf<CTR_College>(a)) {
    auto* s = static_cast<ACTION_COLLEGE*>(a);
    p->first = s->first, p->second = s->second;
  } else if (auto* p = PanelOf<CTR_Shadow>(a)) {
    auto* s = static_cast<ACTION_SHADOW*>(a);
    p->x = s->x, p->y = s->y, p->width = s->width;
  } else if (auto* p = PanelOf<CTR_3DRotate>(a)) {
    auto* s = static_cast<ACTION_3DROTATE*>(a);
    p->yAngle = s->yAngle * 180 / kPi, p->zAngle = s->zAngle * 180 / kPi;
  } else if (auto* p = PanelOf<CTR_Gradient>(a)) {
    auto* s = static_cast<ACTION_GRADIENT*>(a);
    p->direction = s->direction, p->lower = s->lower, p->upper = s->upper, p->steps = s->steps;
  } else if (auto* p = PanelOf<CTR_Random>(a)) {
    auto* s = static_cast<ACTION_RANDOM*>(a);
    // As with the scale, the link is derived from equal amounts and has no field in the action.
    p->h = s->h, p->v = s->v, p->linked = s->h == s->v;
  } else if (auto* p = PanelOf<CTR_Warp>(a)) {
    auto* s = static_cast<ACTION_ENVELOPE*>(a);
    p->preset = s->preset, p->amount = s->amount, p->random = s->random;
  } else if (auto* p = PanelOf<CTR_Optimize>(a)) {
    auto* s = static_cast<ACTION_OPTIMIZE*>(a);
    p->first = s->first, p->second = s->second;
  } else if (auto* p = PanelOf<CTR_Adjust>(a)) {
    auto* s = static_cast<ACTION_ADJUST*>(a);
    p->parts = s->parts, p->value = s->value, p->percent = s->percent, p->mask = s->maskFlag;
    p->measure = s->measure, p->compensate = s->compensate;
  } else if (auto* p = PanelOf<CTR_Blend>(a)) {
    p->percentage = static_cast<ACTION_BLEND*>(a)->percentage;
  } else if (auto* p = PanelOf<CTR_Parallel>(a)) {
    auto* s = static_cast<ACTION_PARALLEL*>(a);
    p->x = s->x, p->y = s->y, p->side = s->side, p->connect = s->connect, p->replace = s->replace;
  } else if (auto* p = PanelOf<CTR_Expand>(a)) {
    auto* s = static_cast<ACTION_EXPAND*>(a);
    p->width = s->width, p->size = s->size, p->angle = s->angle, p->style1 = s->style1, p->style2 = s->style2;
    p->penMode = s->penMode;
  } else if (auto* p = PanelOf<CTR_AddNodes>(a)) {
    auto* s = static_cast<ACTION_ADDNODES*>(a);
    p->step = s->step, p->random = s->random, p->linesOnly = s->linesOnly;
  } else if (auto* p = PanelOf<CTR_Cleanup>(a)) {
    auto* s = static_cast<ACTION_CLEANUP*>(a);
    // The panel's tolerance and the action's preset are the same value under two names.
    p->extra = s->extra, p->fitting = s->fitting, p->tolerance = s->preset;
  }
  (void)k;
}

// The way back from WriteFor: takes the panel's members into the action, limiting numbers on the
// way. It sees what the members hold, not the controls, so SaveFor has to run first for the user's
// latest input to count.
void ReadFor(ACTION_BASE* a) {
  // The ranges are looked up by the action's own type, so kinds that share a panel class can still
  // have different limits.
  const int k = a->type;
  if (auto* p = PanelOf<CTR_Shift>(a)) {
    auto* s = static_cast<ACTION_SHIFT*>(a);
    s->x = Limit16(k, "x offset", p->x), s->y = Limit16(k, "y offset", p->y), s->maskFlag = p->mask;
  } else if (auto* p = PanelOf<CTR_Mirror>(a)) {
    auto* s = static_cast<ACTION_MIRROR*>(a);
    s->horizontal = p->horizontal, s->vertical = p->vertical, s->sidebearing = p->sidebearing;
  } else if (auto* p = PanelOf<CTR_Scale>(a)) {
    auto* s = static_cast<ACTION_SCALE*>(a);
    s->sx = PercentToFactor(p->x);
    // Takes the factor already rounded and limited, so sx has to be set first and both end up
    // exactly equal, which WriteFor needs to tick the box again.
    s->sy = p->proportional ? s->sx : PercentToFactor(p->y);
    s->hints = p->hints, s->metrics = p->metrics, s->centre = LimitInt(k, "centre mode", p->centre);
  } else if (auto* p = PanelOf<CTR_Rotate>(a)) {
    auto* s = static_cast<ACTION_ROTATE*>(a);
    s->centre = LimitInt(k, "centre mode", p->centre);
    s->cx = Limit16(k, "centre x", p->cx), s->cy = Limit16(k, "centre y", p->cy);
    // Any direction but 1 counts as clockwise, so an unexpected value still gives a defined turn.
    s->clockwise = p->direction != 1;
    s->angle = WholeDegreesToRadians(k, p->angle);
  } else if (auto* p = PanelOf<CTR_Slant>(a)) {
    auto* s = static_cast<ACTION_SLANT*>(a);
    s->angle = WholeDegreesToRadians(k, p->angle);
    s->direction = p->direction == 1, s->centre = LimitInt(k, "centre mode", p->centre);
  } else if (auto* p = PanelOf<CTR_Remove>(a)) {
    auto* s = static_cast<ACTION_REMOVE*>(a);
    // Built afresh from the five boxes, so no earlier bit survives: links and hGuides alone give 4
    // + 16 = 20.
    s->mask =
        (p->hHints ? 1 : 0) | (p->vHints ? 2 : 0) | (p->links ? 4 : 0) | (p->hGuides ? 16 : 0) | (p->vGuides ? 32 : 0);
  } else if (auto* p = PanelOf<CTR_Reverse>(a)) {
    auto* s = static_cast<ACTION_REVERSE_ALL*>(a);
    // Subtracting from 2 undoes the swap made in WriteFor; a panel mode out of range keeps the
    // action's present mode.
    if (p->mode >= 0 && p->mode <= 2) s->mode = 2 - p->mode;
  } else if (auto* p = PanelOf<CTR_Width>(a)) {
    auto* s = static_cast<ACTION_WIDTH*>(a);
    s->mode = LimitInt(k, "mode", p->mode), s->width = LimitInt(k, "width", p->width), s->maskFlag = p->mask;
  } else if (auto* p = PanelOf<CTR_Bearings>(a)) {
    auto* s = static_cast<ACTION_BEARING*>(a);
    s->left = LimitInt(k, "left value", p->left), s->right = LimitInt(k, "right value", p->right);
    s->leftMode = LimitInt(k, "left mode", p->leftMode), s->rightMode = LimitInt(k, "right mode", p->rightMode);
    s->height1 = LimitInt(k, "band height 1", p->height1), s->height2 = LimitInt(k, "band height 2", p->height2);
    s->measure = p->measure, s->maskFlag = p->mask, s->compensate = p->compensate;
  } else if (auto* p = PanelOf<CTR_Autospacing>(a)) {
    auto* s = static_cast<ACTION_AUTOSPACING*>(a);
    s->spacing = LimitInt(k, "spacing", p->spacing), s->proportion = LimitInt(k, "proportion", p->proportion);
  } else if (auto* p = PanelOf<CTR_Bold>(a)) {
    auto* s = static_cast<ACTION_BOLD*>(a);
    s->style = LimitInt(k, "style", p->style), s->keepHeight = p->keepHeight, s->rFlag = p->rFlag;
    s->h = Limit16(k, "horizontal weight", p->h), s->v = Limit16(k, "vertical weight", p->v);
  } else if (auto* p = PanelOf<CTR_College>(a)) {
    auto* s = static_cast<ACTION_COLLEGE*>(a);
    s->first = LimitInt(k, "first width", p->first), s->second = LimitInt(k, "second width", p->second);
  } else if (auto* p = PanelOf<CTR_Shadow>(a)) {
    auto* s = static_cast<ACTION_SHADOW*>(a);
    s->x = Limit16(k, "x offset", p->x), s->y = Limit16(k, "y offset", p->y);
    s->width = LimitInt(k, "width", p->width);
  } else if (auto* p = PanelOf<CTR_3DRotate>(a)) {
    auto* s = static_cast<ACTION_3DROTATE*>(a);
    // Unlike WholeDegreesToRadians, this keeps fractions of a degree and converts before the
    // limit, so the ranges of these two angles are compared in radians.
    const auto radians = [](double d) { return std::isfinite(d) ? d * kPi / 180 : 0.0; };
    s->yAngle = Limit(k, "y angle", radians(p->yAngle)), s->zAngle = Limit(k, "z angle", radians(p->zAngle));
  } else if (auto* p = PanelOf<CTR_Gradient>(a)) {
    auto* s = static_cast<ACTION_GRADIENT*>(a);
    s->direction = p->direction == 1, s->lower = LimitInt(k, "lower limit", p->lower);
    s->upper = LimitInt(k, "upper limit", p->upper), s->steps = LimitInt(k, "steps", p->steps);
  } else if (auto* p = PanelOf<CTR_Random>(a)) {
    auto* s = static_cast<ACTION_RANDOM*>(a);
    s->h = Limit16(k, "horizontal amount", p->h);
    // When linked, the vertical amount repeats the limited horizontal one, so h must be assigned
    // before this.
    s->v = p->linked ? s->h : Limit16(k, "vertical amount", p->v);
  } else if (auto* p = PanelOf<CTR_Warp>(a)) {
    auto* s = static_cast<ACTION_ENVELOPE*>(a);
    s->preset = LimitInt(k, "preset", p->preset), s->amount = LimitInt(k, "amount", p->amount);
    s->random = p->random;
  } else if (auto* p = PanelOf<CTR_Optimize>(a)) {
    auto* s = static_cast<ACTION_OPTIMIZE*>(a);
    s->first = LimitInt(k, "first level", p->first), s->second = LimitInt(k, "second level", p->second);
  } else if (auto* p = PanelOf<CTR_Adjust>(a)) {
    auto* s = static_cast<ACTION_ADJUST*>(a);
    // Only the low four bits of parts are kept, so 19 becomes 3; percent is reduced to 0 or 1.
    s->parts = int16_t(p->parts & 15), s->value = LimitInt(k, "value", p->value), s->percent = p->percent == 1;
    s->maskFlag = p->mask, s->measure = p->measure, s->compensate = p->compensate;
  } else if (auto* p = PanelOf<CTR_Blend>(a)) {
    static_cast<ACTION_BLEND*>(a)->percentage = LimitInt(k, "percentage", p->percentage);
  } else if (auto* p = PanelOf<CTR_Parallel>(a)) {
    auto* s = static_cast<ACTION_PARALLEL*>(a);
    s->x = Limit16(k, "x distance", p->x), s->y = Limit16(k, "y distance", p->y);
    s->side = LimitInt(k, "side", p->side), s->connect = p->connect, s->replace = p->replace;
  } else if (auto* p = PanelOf<CTR_Expand>(a)) {
    auto* s = static_cast<ACTION_EXPAND*>(a);
    s->width = LimitInt(k, "width", p->width), s->size = LimitInt(k, "size", p->size);
    s->angle = LimitInt(k, "angle", p->angle), s->style1 = p->style1, s->style2 = p->style2;
    s->penMode = LimitInt(k, "pen mode", p->penMode);
  } else if (auto* p = PanelOf<CTR_AddNodes>(a)) {
    auto* s = static_cast<ACTION_ADDNODES*>(a);
    s->step = LimitInt(k, "step", p->step), s->random = p->random, s->linesOnly = p->linesOnly;
  } else if (auto* p = PanelOf<CTR_Cleanup>(a)) {
    auto* s = static_cast<ACTION_CLEANUP*>(a);
    s->extra = p->extra, s->fitting = p->fitting, s->preset = LimitInt(k, "preset", p->tolerance);
  }
}

// The panel's window fills the host's placeholder view.
bool BuildFor(ACTION_BASE* action) {
  auto* host = static_cast<AFXHost*>(action->host);
  CTR_Core* panel = action->panel;
  // Without a host that has its pane, or without a panel from CreateFor, there is nothing to build
  // in, and the caller gets false.
  if (!host || !host->GetPane() || !panel) return false;
  try {
    if (!panel->CreateFromResource(action->panelId, host, true, kPlaceholder)) return false;
  } catch (...) {
    // An exception during creation is reported like an ordinary failure. The panel object is not
    // deleted on either path; it stays with the action.
    return false;
  }
  // Sent by hand once the window exists. The members should hold the action's values by now, so
  // WriteFor belongs before this call.
  panel->SendMessage(WM_INITDIALOG, 0, 0);
  if (LPane* pane = panel->GetPane()) {
    SDimension16 size;
    pane->GetFrameSize(size);
    // WM_SIZE carries the width in the low word and the height in the high word: 300 by 200 is 300
    // + 200 * 65536 = 13107500. Masking the width keeps a negative one from spilling its sign bits
    // into the height.
    panel->SendMessage(WM_SIZE, 0, LPARAM(size.width & 0xFFFF) | (LPARAM(size.height & 0xFFFF) << 16));
    // Built into a host already on screen: the whole panel is drawn.
    pane->Refresh();
  }
  return true;
}

void SaveFor(ACTION_BASE* action) {
  // UpdateData(true) moves the controls' contents into the panel's members, not into the action;
  // ReadFor does that second half.
  if (action->panel) action->panel->UpdateData(true);
}

void DestroyPanel(CTR_Core* panel) {
  if (!panel) return;
  // The window goes before the object that handles its messages. A panel that was created but
  // never built has no pane, and is only deleted. The caller's own pointer is not cleared here.
  if (panel->GetPane()) panel->DestroyWindow();
  delete panel;
}

// Filled by position, so the order must follow the fields of ACTIONPANELS. WriteFor, ReadFor and
// SaveFor have the same signature: swapping them would still compile, but would send the values
// the wrong way.
const ACTIONPANELS kPanels = {CreateFor, WriteFor, ReadFor, BuildFor, SaveFor, DestroyPanel};

// The envelope tool's preset window: the warp panel in its own form.
bool RunWarpPresets(WARPPRESETCHOICE* choice) {
  // This panel lives on the stack for one modal run and has no action behind it, so values go
  // straight between its members and the choice, without WriteFor or ReadFor.
  CTR_Warp panel(AfxGetMainWnd(), 556);
  panel.preset = std::clamp(choice->preset, 0, 7);
  panel.amount = choice->strength;
  panel.random = choice->random;
  // Only the result 900 accepts the choice; with any other, the caller's choice is left as it was.
  if (panel.DoModal() != 900) return false;
  choice->preset = std::clamp(panel.preset, 0, 7);
  // Held by the envelope action's own "amount" range, the same one ReadFor uses, so the tool and
  // the action accept the same strengths.
  choice->strength = int32_t(Limit(akEnvelope, "amount", panel.amount));
  choice->random = panel.random;
  return true;
}

}  // namespace

// Connects the code above to its callers, which reach it only through these registrations, so this
// has to run before the first panel is wanted. The table is passed by address, which stays valid
// because kPanels lasts as long as the program.
void RegisterActionPanels() {
  RegisterEffectListPane();
  SetActionPanels(&kPanels);
  RegisterWarpPresetPanel(RunWarpPresets);
}
