// The Transformation panel: quick shift, rotate, scale, slant and mirror of
// what the active window designates (the selected nodes, or the whole
// outline, of a glyph window's glyph; a metrics window's current glyph; a
// font window's selected glyphs), with the centre chosen, the two mirror
// buttons, aligning points, and the one-action dialog and its repeat. The
// glyph window's editing tools show their interactive transform in it.
#pragma once

#include <cstdint>

#include "base/ref_string.h"
#include "controls/buttons/combo_wrappers.h"
#include "controls/buttons/control_wrappers.h"
#include "framework/dialogs.h"
#include "tools/transformation_panel_state.h"

class FONT;
class GLYPH;
class DRAWPARAMS;

// The panel's settings for the program's run.
struct TRANSFORMATIONSETTINGS {
  int32_t shiftY = 0, shiftX = 0;
  double mirrorAngle = 0.0, slantAngle = 0.0, rotation = 0.0, scaleY = 100.0, scaleX = 100.0;
  int32_t centre = 1;
  int32_t previousMode = 1, mode = 1;
  // The field values (a, b) kept as mode m's settings.
  void Store(int32_t m, double a, double b);
};
TRANSFORMATIONSETTINGS& TheTransformationSettings();

enum TRANSFORMATIONMODE : int32_t { tmShift = 0, tmRotate = 1, tmScale = 2, tmSlant = 3, tmMirror = 4 };

// One glyph transformed as the panel does it: values (a, b) in the mode,
// about the centre choice, in `layer`; from a glyph window (`params` given)
// only the selected nodes (all when none is selected, none left selected).
void TransformGlyphByPanel(GLYPH* glyph, int32_t mode, double a, double b, bool proportional, int32_t centre,
                           int32_t layer, DRAWPARAMS* params);

class Transformation : public AFXDialog, public TransformationPanel {
 public:
  static constexpr int32_t kLayout = 27380;
  explicit Transformation(AFXHost* parent);
  ~Transformation() override;

  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnUnhandledNotify(uint32_t, uint32_t, LPARAM) override {}
  int PreTranslateMessage(MSG_RECORD* record) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  using AFXDialog::UpdateData;

  // TransformationPanel.
  void EnableApply(bool enable) override;
  void RefreshPage() override;
  void UpdateData(int32_t direction) override;

  virtual void OnProportional();
  virtual void OnModeButton();
  virtual void OnHorizontalMirror();
  virtual void OnVerticalMirror();
  virtual void OnAlignPoints();
  virtual void OnOneAction();
  virtual void OnRepeat();

  void EnableCommands(bool hasTarget, bool canAlign);
  void EnableAlign(bool flag);
  void SelectMode(int32_t mode);
  void SetValues(const double values[2]);
  // Applies the current mode's values to the active window's target.
  void Apply();

  CRefString title, unit;
  int32_t proportional = 0;
  double a = 0.0, b = 0.0;
  CComboBox centres;
  // The arrows of the two fields (their positions the fields' integer
  // parts).
  CSpinButtonCtrl spinA, spinB;
  int32_t spinShown[2] = {0, 0};

 private:
  void ShowMode();
  // The fields and the arrows from a and b.
  void ShowValues();
  // An arrow click: the field's value moves by the arrows' step.
  void OnArrows(int32_t field);
  // The unit label 4 pixels below the last field shown.
  void PlaceUnit();
  void Mirror(double angle, uint32_t componentCommand);
};

// Hands the panel's maker to the main frame.
void RegisterTransformationPanel();
