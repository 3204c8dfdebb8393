// The parameter panels of the actions: small child dialogs that an action
// places into its host dialog (on the host's view 1410). A panel knows
// nothing of actions: its members are bound to its controls by data
// exchange; the action writes its parameters into the members before the
// panel is built and reads them back, with its limits, when it closes.
// Return and Enter tell the host 0x9000041F with 1, Escape with 0.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "controls/buttons/combo_wrappers.h"
#include "controls/lists/list_box.h"
#include "framework/dialogs.h"
#include "transform/windows/effect_list.h"

// A pop-up of a dialog bound to its items (string keys, filled once, in a
// menu of its own) and its 0-based index.
void BindPopup(AFXDialog* dialog, CDataExchange* dx, int32_t id, CComboBox& box,
               std::initializer_list<const char*> keys, int32_t& index);

// The small bevel buttons of the transformation windows: each shows its
// colour icon and tells its tooltip (a string key).
struct ICONBUTTON {
  int32_t id;
  int16_t icon;
  const char* tip;
};
void SetIconButtons(AFXDialog* dialog, std::initializer_list<ICONBUTTON> buttons);
// A control's tooltip from a string key.
void SetItemTip(AFXDialog* dialog, int32_t id, const char* tip);

class CTR_Core : public AFXDialog {
 public:
  CTR_Core(int32_t templateId, AFXHost* parent);
  ~CTR_Core() override;

  int PreTranslateMessage(MSG_RECORD* record) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  // A panel keeps its members when a control notifies; reactions read
  // what they need themselves.
  void OnUnhandledNotify(uint32_t, uint32_t, LPARAM) override {}

  // The answer to the host: 1 confirms, 0 cancels.
  void TellHost(int32_t answer);

 protected:
  // A pop-up bound to its items (string keys, filled once) and its index.
  void Popup(CDataExchange* dx, int32_t id, CComboBox& box, std::initializer_list<const char*> keys, int32_t& index);
  void EnableItems(std::initializer_list<int32_t> ids, bool flag);
  void RealField(CDataExchange* dx, int32_t id, double& value);
  // The panels with control 1621 in their top right corner keep it there.
  bool corner = false;
};

class CTR_Shift : public CTR_Core {
 public:
  explicit CTR_Shift(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int32_t x = 0, y = 0, mask = 0;
};

class CTR_Mirror : public CTR_Core {
 public:
  explicit CTR_Mirror(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int32_t horizontal = 0, vertical = 0, sidebearing = 0;
};

class CTR_Scale : public CTR_Core {
 public:
  explicit CTR_Scale(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnProportional();
  virtual void OnXChanged();
  double x = 100, y = 100;
  int32_t proportional = 0, hints = 0, metrics = 0, centre = 0;
  CComboBox centres;
};

class CTR_Rotate : public CTR_Core {
 public:
  explicit CTR_Rotate(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnCentreMode();
  double angle = 0;
  int32_t direction = 0, centre = 0, cx = 0, cy = 0;
  CComboBox centres;
};

class CTR_Slant : public CTR_Core {
 public:
  explicit CTR_Slant(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  double angle = 0;
  int32_t direction = 0, centre = 0;
  CComboBox centres;
};

class CTR_Remove : public CTR_Core {
 public:
  explicit CTR_Remove(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int32_t hHints = 0, vHints = 0, links = 0, hGuides = 0, vGuides = 0;
};

class CTR_Reverse : public CTR_Core {
 public:
  explicit CTR_Reverse(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int32_t mode = -1;  // button 0 PostScript, 1 TrueType, 2 reverse
};

class CTR_Width : public CTR_Core {
 public:
  explicit CTR_Width(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int32_t mode = 0, width = 0, mask = 0;
  CComboBox modes;
};

class CTR_Bearings : public CTR_Core {
 public:
  explicit CTR_Bearings(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnMeasure();
  int32_t left = 0, right = 0, leftMode = 0, rightMode = 0, height1 = 0, height2 = 0, measure = 0, mask = 0,
          compensate = 1;
  CComboBox leftModes, rightModes;
};

class CTR_Autospacing : public CTR_Core {
 public:
  explicit CTR_Autospacing(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int32_t spacing = -1, proportion = -1;
  CComboBox spacings, proportions;
};

class CTR_Bold : public CTR_Core {
 public:
  explicit CTR_Bold(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int32_t style = 0, keepHeight = 0, rFlag = 0, h = 0, v = 0;
};

class CTR_College : public CTR_Core {
 public:
  explicit CTR_College(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int32_t first = 0, second = 0;
};

class CTR_Shadow : public CTR_Core {
 public:
  explicit CTR_Shadow(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int32_t x = 0, y = 0, width = 0;
};

class CTR_3DRotate : public CTR_Core {
 public:
  explicit CTR_3DRotate(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  double yAngle = 0, zAngle = 0;
};

class CTR_Gradient : public CTR_Core {
 public:
  explicit CTR_Gradient(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int32_t direction = 0, lower = 0, upper = 0, steps = 0;
};

class CTR_Random : public CTR_Core {
 public:
  explicit CTR_Random(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnLinked();
  virtual void OnHorizontalChanged();
  int32_t h = 0, v = 0, linked = 0;
};

// The envelope presets. The second form is the envelope tool's own
// window (its tool flag set): it runs modally and answers with OK/Cancel.
class CTR_Warp : public CTR_Core {
 public:
  explicit CTR_Warp(AFXHost* parent);
  CTR_Warp(AFXHost* parent, int32_t resourceId);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  int32_t tool = 0;
  int32_t preset = 0, amount = 100, random = 0;
  CEffectList presets;
};

class CTR_Optimize : public CTR_Core {
 public:
  explicit CTR_Optimize(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int32_t first = 0, second = 0;
  CComboBox firsts, seconds;
};

class CTR_Adjust : public CTR_Core {
 public:
  explicit CTR_Adjust(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  int32_t parts = 0, value = 0, percent = 0, mask = 0, measure = 0, compensate = 0;
  CCheckListBox rows;
  CComboBox units;
};

class CTR_Blend : public CTR_Core {
 public:
  explicit CTR_Blend(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int32_t percentage = 50;
};

class CTR_Parallel : public CTR_Core {
 public:
  explicit CTR_Parallel(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnSameDistance();
  int32_t x = 0, y = 0, side = 0, connect = 0, replace = 0, same = 1;
};

class CTR_Expand : public CTR_Core {
 public:
  explicit CTR_Expand(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int32_t width = 0, size = 0, angle = 0, style1 = 0, style2 = 0, penMode = 0;
  CBrushComboBox styles1, styles2, pens;
};

class CTR_AddNodes : public CTR_Core {
 public:
  explicit CTR_AddNodes(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int32_t step = 0, random = 0, linesOnly = 0;
};

class CTR_Cleanup : public CTR_Core {
 public:
  explicit CTR_Cleanup(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int32_t extra = 1, fitting = 1, tolerance = 4;
};

// Hands the panels to the actions (the table by kind) and the envelope
// preset window to the envelope tool; registers the effects list's pane.
void RegisterActionPanels();
