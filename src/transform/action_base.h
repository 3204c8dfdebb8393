// Actions: one editing operation on a glyph held as an object with its
// parameters, 41 kinds in all. Every action describes itself in one line,
// writes and reads its parameters as one line of text (the form stored in
// transformation programs) and applies itself to one glyph in one master
// layer or in all of them. Actions record no undo step; their callers do.
#pragma once

#include <cstdint>

#include "base/exarray.h"
#include "base/ref_string.h"

class FONT;
class GLYPH;
class CTR_Core;

// The kinds, numbered as programs and scripts store them.
enum ACTIONKIND : int {
  akShift = 0,
  akMirror = 1,
  akScale = 2,
  akRotate = 3,
  akSlant = 4,
  akRemove = 5,
  akAutohint = 6,
  akTTAutohint = 7,
  akAutoReplace = 8,
  akToLinks = 9,
  akToHints = 10,
  akDecompose = 11,
  akConvert3 = 12,
  akConvert2 = 13,
  akReverseAll = 14,
  akAlignment = 15,
  akExtremes = 16,
  akOverlap = 17,
  akWidth = 18,
  akBearing = 19,
  akAlignWidth = 20,
  akAutoSpacing = 21,
  akBold = 22,
  akCollege = 23,
  akShadow = 24,
  ak3D = 25,
  ak3DRotate = 26,
  akGradient = 27,
  akRandom = 28,
  akEnvelope = 29,
  akMakeLayer = 30,
  akOptimize = 31,
  akDropTTH = 32,
  akAdjust = 33,
  akBlend = 34,
  akParallel = 35,
  akExpand = 36,
  akAddNodes = 37,
  akTTReassign = 38,
  akTTReassignZones = 39,
  akCleanup = 40,
  kActionKindCount = 41,
};

// Categories of the kinds (the editor groups its menu by them).
enum ACTIONCATEGORY : int { acOutline = 0, acHinting = 1, acMetrics = 2, acEffects = 3 };

class ACTION_BASE {
 public:
  virtual ~ACTION_BASE();

  // 1 when done (or nothing to do), 0 when the action could not be applied
  // (no glyph, a required font missing, an unsuitable glyph); layer -1 is
  // every master layer.
  virtual int Apply(GLYPH* glyph, FONT* font, int layer);
  virtual CTR_Core* CreatePanel();
  CTR_Core* ShowPanel();
  void ClosePanel();
  virtual CRefString GetDescription();
  virtual void ReadPanel();
  virtual void WritePanel();
  // Leaves the parameters unchanged when the text matches no accepted form.
  virtual void ParseParameters(const char* text);
  virtual CRefString FormatParameters();

  // A new action of the kind with its defaults, or null for a type outside
  // 0..40. The host is the dialog that shows the panel (null: none).
  static ACTION_BASE* Create(int type, void* host);

  int32_t type = -1;
  int32_t panelId = -1;
  CRefString longName;
  CRefString shortName;
  CTR_Core* panel = nullptr;
  void* host = nullptr;
  int32_t category = acOutline;

 protected:
  ACTION_BASE(int kind, int panelResource, const char* nameId, const char* longNameId, int cat, void* hostDialog);
  // While a panel is open: its controls into its members, and the members
  // into the parameters, so that a description shows what the panel shows.
  void ReadOpenPanel();
};

// The parameter panels come from the windows' library, which fills this
// table by kind when it starts; until then no kind has a panel. The host
// of an action with a panel is the host dialog (an AFXHost).
struct ACTIONPANELS {
  // The kind's panel object (not yet a window), or null.
  CTR_Core* (*create)(ACTION_BASE* action);
  // Parameters into the panel's members, and back with the limits.
  void (*write)(ACTION_BASE* action);
  void (*read)(ACTION_BASE* action);
  // Builds the panel's window inside the host; false when the host has no
  // window or the panel cannot be built.
  bool (*build)(ACTION_BASE* action);
  // The panel's controls into its members.
  void (*save)(ACTION_BASE* action);
  // Destroys the panel's window and deletes it.
  void (*destroy)(CTR_Core* panel);
};
void SetActionPanels(const ACTIONPANELS* panels);
const ACTIONPANELS* GetActionPanels();

// The main frame's notification hook through which actions and runs send
// their messages (message, wParam, lParam); null sends nothing.
using TRANSFORMNOTIFY = intptr_t (*)(uint32_t message, intptr_t wParam, intptr_t lParam);
extern TRANSFORMNOTIFY TransformNotify;
intptr_t SendTransformMessage(uint32_t message, intptr_t wParam, intptr_t lParam);

// The random numbers of the random-based kinds (RANDOM, ENVELOPE with its
// random flag, ADDNODES jitter): one generator, seeded once per run (and by
// tests), giving 0 .. 2147483647 like the C library's rand().
void SeedTransformRandom(uint32_t seed);
int32_t TransformRandom();
