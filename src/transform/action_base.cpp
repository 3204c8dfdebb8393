// The base of the actions, the factory over the 41 kinds, the notification
// hook, the random generator of the random-based kinds and the layer move
// shared by the kinds that move outlines.
#include "transform/action_base.h"

#include <random>

#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/outline/node.h"
#include "transform/action_kinds.h"
#include "transform/action_support.h"

// Makes actions from their kind numbers and moves their parameters to and from an optional panel.
// Panels are reached through one table of functions shared by all actions; without it ShowPanel
// gives null. Opening runs create, write, build, and closing runs save, read, destroy, with the
// virtual ReadPanel and WritePanel in between. The notification hook and the random generator are
// likewise single and shared.
TRANSFORMNOTIFY TransformNotify = nullptr;

namespace {
const ACTIONPANELS* gPanels = nullptr;
}  // namespace

// A result of 0 may come from the hook or mean that no hook is set.
intptr_t SendTransformMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
  return TransformNotify ? TransformNotify(message, wParam, lParam) : 0;
}

namespace {
// Built at first use with seed 1, so a run that never seeds gets the same sequence at every start.
std::minstd_rand& RandomEngine() {
  static std::minstd_rand engine(1);
  return engine;
}
}  // namespace

// Seeds 0 and 1 give the same sequence.
void SeedTransformRandom(uint32_t seed) { RandomEngine().seed(seed ? seed : 1); }

// The largest result is 2147483645, so the cast never turns negative.
int32_t TransformRandom() {
  // minstd gives 1 .. 2^31 - 2; shifted down by one it spans rand()'s range.
  return static_cast<int32_t>(RandomEngine()() - 1);
}

// Both names are loaded once, here, from string resources; no panel is made until ShowPanel.
ACTION_BASE::ACTION_BASE(int kind, int panelResource, const char* nameId, const char* longNameId, int cat,
                         void* hostDialog)
    : type(kind), panelId(panelResource), host(hostDialog), category(cat) {
  longName.LoadString(STRINGID(longNameId));
  shortName.LoadString(STRINGID(nameId));
}

// A panel still open goes with its action (its values are not read).
ACTION_BASE::~ACTION_BASE() {
  // The derived part is already gone here, so a virtual ReadPanel would reach only the base
  // version.
  if (panel && gPanels) gPanels->destroy(panel);
}

int ACTION_BASE::Apply(GLYPH*, FONT*, int) { return 1; }

// The pointer is kept, not a copy, so the table must live as long as actions may use it.
void SetActionPanels(const ACTIONPANELS* panels) { gPanels = panels; }
const ACTIONPANELS* GetActionPanels() { return gPanels; }

CTR_Core* ACTION_BASE::CreatePanel() { return gPanels ? gPanels->create(this) : nullptr; }

CTR_Core* ACTION_BASE::ShowPanel() {
  // An open panel is returned as it is; its values are not written again.
  if (panel) return panel;
  if (panelId < 0 || !host || !gPanels) return nullptr;
  panel = CreatePanel();
  if (!panel) return nullptr;
  // Needs `panel` already set, and comes before build so that the window is made from a panel that
  // holds the parameters.
  WritePanel();
  // After a failed build the member is null again, so a later call can try afresh.
  if (!gPanels->build(this)) {
    gPanels->destroy(panel);
    panel = nullptr;
  }
  return panel;
}

void ACTION_BASE::ClosePanel() {
  if (!panel) return;
  // Must come while `panel` is still set, since ReadOpenPanel does nothing without one.
  ReadOpenPanel();
  CTR_Core* closing = panel;
  // Cleared before the panel is destroyed, so code running during the destruction finds no panel
  // and cannot destroy it twice.
  panel = nullptr;
  if (gPanels) gPanels->destroy(closing);
}

void ACTION_BASE::ReadOpenPanel() {
  if (!panel || !gPanels) return;
  // First the controls go into the panel's members, then the members into the parameters; the
  // other order would read stale values.
  gPanels->save(this);
  ReadPanel();
}

CRefString ACTION_BASE::GetDescription() { return shortName; }
void ACTION_BASE::ReadPanel() {
  if (panel && gPanels) gPanels->read(this);
}
void ACTION_BASE::WritePanel() {
  if (panel && gPanels) gPanels->write(this);
}
// A kind without parameters keeps these two: any text is ignored and an empty one is written.
void ACTION_BASE::ParseParameters(const char*) {}
CRefString ACTION_BASE::FormatParameters() { return CRefString(); }

ACTION_BASE* ACTION_BASE::Create(int type, void* host) {
  // The cast lets one test refuse both ends: -1 becomes 4294967295, above 40. A new kind needs
  // this limit raised as well as a case below.
  if (static_cast<unsigned>(type) > 40u) return nullptr;
  switch (static_cast<ACTIONKIND>(type)) {
    case akShift:
      return new ACTION_SHIFT(host);
    case akMirror:
      return new ACTION_MIRROR(host);
    case akScale:
      return new ACTION_SCALE(host);
    case akRotate:
      return new ACTION_ROTATE(host);
    case akSlant:
      return new ACTION_SLANT(host);
    case akRemove:
      return new ACTION_REMOVE(host);
    case akAutohint:
      return new ACTION_AUTOHINT(host);
    case akTTAutohint:
      return new ACTION_TT_AUTOHINT(host);
    case akAutoReplace:
      return new ACTION_AUTOREPLACE(host);
    case akToLinks:
      return new ACTION_TOLINKS(host);
    case akToHints:
      return new ACTION_TOHINTS(host);
    case akDecompose:
      return new ACTION_DECOMPOSE(host);
    case akConvert3:
      return new ACTION_CONVERT3(host);
    case akConvert2:
      return new ACTION_CONVERT2(host);
    case akReverseAll:
      return new ACTION_REVERSE_ALL(host);
    case akAlignment:
      return new ACTION_ALIGNMENT(host);
    case akExtremes:
      return new ACTION_EXTREMES(host);
    case akOverlap:
      return new ACTION_OVERLAP(host);
    case akWidth:
      return new ACTION_WIDTH(host);
    case akBearing:
      return new ACTION_BEARING(host);
    case akAlignWidth:
      return new ACTION_ALIGNWIDTH(host);
    case akAutoSpacing:
      return new ACTION_AUTOSPACING(host);
    case akBold:
      return new ACTION_BOLD(host);
    case akCollege:
      return new ACTION_COLLEGE(host);
    case akShadow:
      return new ACTION_SHADOW(host);
    case ak3D:
      return new ACTION_3D(host);
    case ak3DRotate:
      return new ACTION_3DROTATE(host);
    case akGradient:
      return new ACTION_GRADIENT(host);
    case akRandom:
      return new ACTION_RANDOM(host);
    case akEnvelope:
      return new ACTION_ENVELOPE(host);
    case akMakeLayer:
      return new ACTION_MAKELAYER(host);
    case akOptimize:
      return new ACTION_OPTIMIZE(host);
    case akDropTTH:
      return new ACTION_DROP_TTH(host);
    case akAdjust:
      return new ACTION_ADJUST(host);
    case akBlend:
      return new ACTION_BLEND(host);
    case akParallel:
      return new ACTION_PARALLEL(host);
    case akExpand:
      return new ACTION_EXPAND(host);
    case akAddNodes:
      return new ACTION_ADDNODES(host);
    case akTTReassign:
      return new ACTION_TT_REASSIGN(host);
    case akTTReassignZones:
      return new ACTION_TT_REASSIGNZONES(host);
    case akCleanup:
      return new ACTION_CLEANUP(host);
    // The range test has already refused 41; the case only completes the enumeration.
    case kActionKindCount:
      break;
  }
  return nullptr;
}

// Without a font the list is null, and ShiftLayer passes that null on.
EXARRAY<GLYPH*>* FontGlyphs(FONT* font) { return font ? font->glyphs : nullptr; }

void ShiftLayer(GLYPH* g, FONT* font, int layer, int dx, int dy, uint16_t flags, EXARRAY<int>* changed) {
  g->Shift(layer, PackShortPoint(dx, dy), flags, FontGlyphs(font), changed);
}

// Goes through the list in order: an empty one does nothing, and an index listed twice is notified
// twice.
void NotifyCompensated(const EXARRAY<int>& changed, FONT* font) {
  for (int i = 0; i < changed.count; ++i) GLYPHCHANGE::End(font, changed.data[i]);
}
