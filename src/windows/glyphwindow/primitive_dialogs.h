// The primitives panel and the primitives' properties dialogs.
//
// CPrimWindow is the small floating panel of the main frame that lists the
// shape primitives of the registry and inserts the chosen one into the
// active glyph window (a panel command to the main frame, which hands it to
// that window). The four modal dialogs show a primitive's parameters as
// whole numbers; CPrimDialogs opens them for the primitives.
#pragma once

#include <cstdint>

#include "controls/lists/list_box.h"
#include "framework/dialogs.h"
#include "geometry/editing/shape_primitives.h"

inline constexpr int32_t kPrimPanelLayout = 537;
// The panel of the primitive tool, in the glyph window's tool frame.
inline constexpr int32_t kPrimToolPanelLayout = 538;
// The panel command asking the active glyph window for a primitive (the
// registry index as argument).
inline constexpr int32_t kPanelInsertPrimitive = 2001;

class CPrimWindow : public AFXDialog {
 public:
  explicit CPrimWindow(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  int OnInitDialog() override;
  // Sends the selected entry to the main frame.
  void OnInsert();
  void OnListDoubleClick();
  // Return and Escape do not close the panel.
  void OnOK() override {}
  void OnCancel() override {}

  CListBox list;           // control 1460
  int32_t selection = -1;  // the selected entry; 0 after initialisation

 private:
  bool bound_ = false;
};

// The width and height of a rectangle or ellipse.
class CPropertiesDlg : public AFXDialog {
 public:
  explicit CPropertiesDlg(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  int32_t height = 0, width = 0;
};

class CPropertiesArcDlg : public AFXDialog {
 public:
  explicit CPropertiesArcDlg(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  int32_t dy = 0, dx = 0, closed = 0;
};

// A star's (layout 141) or polygon's (142) count and radii; the polygon's
// layout has no first radius.
class CStarPropertiesDlg : public AFXDialog {
 public:
  CStarPropertiesDlg(int32_t resource, AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  int32_t count = 0, radius2 = 0, radius1 = 0;
};

class CGridPropertiesDlg : public AFXDialog {
 public:
  explicit CGridPropertiesDlg(AFXHost* parent);
  void DoDataExchange(CDataExchange* dx) override;
  int OnInitDialog() override;
  int32_t height = 0, width = 0, columnGap = 0, rowGap = 0, columns = 0, rows = 0;
};

// Opens the dialogs modally over `parent`; any answer but Cancel (901)
// counts as accepted.
class CPrimDialogs : public PRIM_DIALOGS {
 public:
  explicit CPrimDialogs(AFXHost* parent) : parent_(parent) {}
  bool EditSize(int32_t* width, int32_t* height) override;
  bool EditStar(int32_t resource, int32_t* count, int32_t* radius2, int32_t* radius1) override;
  bool EditGrid(int32_t* width, int32_t* height, int32_t* columnGap, int32_t* rowGap, int32_t* columns,
                int32_t* rows) override;
  bool EditArc(int32_t* dx, int32_t* dy, int32_t* closed) override;

 private:
  AFXHost* parent_;
};

// Makes the primitives panel in its floating frame (hidden) and hands it
// to the main frame; registered as the main frame's primitives panel maker.
void RegisterPrimitivesPanel();
