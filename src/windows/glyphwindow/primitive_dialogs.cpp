// The primitives panel and the primitives' properties dialogs.
#include "windows/glyphwindow/primitive_dialogs.h"

#include <string>

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "framework/afx_host.h"
#include "framework/text_list.h"
#include "framework/window_messages.h"
#include "framework/windows.h"
#include "platform/bundle.h"
#include "windows/glyphwindow/mini_frames.h"

namespace {

// Lists the registry's shape primitives in a floating panel, sends the chosen one to the main
// frame, and runs the modal dialogs for a primitive's parameters. In the panel both the insert
// button and a double click end in OnInsert, which reads the selected row through the data
// exchange and passes it on as a panel command. CPrimDialogs copies the caller's values into a
// dialog object, runs it, and copies them back unless the answer is 901, so a cancelled dialog
// leaves the caller's variables as they were. The panel is built by a maker function that is
// registered for the main frame's use.
constexpr int32_t kPrimList = 1460;
constexpr int32_t kPrimInsert = 1461;

// Return confirms and Escape cancels whichever button a layout lists first.
void ConfirmAndCancelKeys(AFXDialog* dialog) {
  dialog->SetButtonRole(1, 900);
  dialog->SetButtonRole(2, 901);
}

}  // namespace

// ---- the panel

CPrimWindow::CPrimWindow(AFXHost* parent) : AFXDialog(kPrimPanelLayout, parent) {}

void CPrimWindow::DoDataExchange(CDataExchange* dx) {
  // The exchange runs again each time OnInsert calls UpdateData, so the flag keeps the list
  // control from being bound a second time.
  if (!bound_) {
    DDX_Control(dx, kPrimList, list);
    bound_ = true;
  }
  // Saving takes the list's current row. Loading skips a negative selection, so the initial -1
  // never reaches the list.
  if (dx->m_bSaveAndValidate)
    selection = list.GetCurSel();
  else if (selection >= 0)
    list.SetCurSel(selection);
}

int CPrimWindow::OnInitDialog() {
  AFXDialog::OnInitDialog();
  list.ResetContent();
  // Rows are added in registry order, because OnInsert sends the row number as the registry index.
  for (const auto& primitive : PrimitiveRegistry()) {
    char name[128];
    primitive->GetName(name, int32_t(sizeof name));
    list.AddString(name);
  }
  selection = 0;
  list.SetCurSel(0);
  // With an empty registry there is nothing to insert. The disabled button also stops
  // OnListDoubleClick, which tests it before inserting.
  if (AFXHost* insert = GetDlgItem(kPrimInsert)) insert->EnableWindow(!PrimitiveRegistry().empty());
  return 1;
}

void CPrimWindow::OnInsert() {
  // Runs DoDataExchange in the saving direction. Without it the command would carry the 0 set at
  // initialisation instead of the row now selected.
  UpdateData(true);
  SendPanelCommand(kPanelInsertPrimitive, selection);
}

void CPrimWindow::OnListDoubleClick() {
  AFXHost* insert = GetDlgItem(kPrimInsert);
  if (insert && insert->IsWindowEnabled()) OnInsert();
}

LRESULT CPrimWindow::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The notification's code and the control's id are joined in one message number, so each control
  // is matched by a single comparison.
  if (message == (kMsgControlNotify | kPrimInsert)) {
    OnInsert();
    return 1;
  }
  if (message == (kMsgListDoubleClick | kPrimList)) {
    OnListDoubleClick();
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

// ---- the dialogs

CPropertiesDlg::CPropertiesDlg(AFXHost* parent) : AFXDialog(kPrimSizeDialog, parent) {}

void CPropertiesDlg::DoDataExchange(CDataExchange* dx) {
  DDX_EditInt(dx, 1001, height);
  DDX_EditInt(dx, 1000, width);
}

int CPropertiesDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  ConfirmAndCancelKeys(this);
  return 1;
}

CPropertiesArcDlg::CPropertiesArcDlg(AFXHost* parent) : AFXDialog(kPrimArcDialog, parent) {}

// The exchange object is called x here because dx is one of the dialog's own fields, and a
// parameter of that name would hide it.
void CPropertiesArcDlg::DoDataExchange(CDataExchange* x) {
  DDX_EditInt(x, 1001, dy);
  DDX_EditInt(x, 1000, dx);
  DDX_Value(x, 1002, closed);
}

int CPropertiesArcDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  ConfirmAndCancelKeys(this);
  return 1;
}

CStarPropertiesDlg::CStarPropertiesDlg(int32_t resource, AFXHost* parent) : AFXDialog(resource, parent) {}

void CStarPropertiesDlg::DoDataExchange(CDataExchange* dx) {
  DDX_EditInt(dx, 1000, count);
  DDX_EditInt(dx, 1001, radius2);
  // The polygon's layout has no first radius.
  if (GetDlgItem(1002)) DDX_EditInt(dx, 1002, radius1);
}

int CStarPropertiesDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  ConfirmAndCancelKeys(this);
  return 1;
}

CGridPropertiesDlg::CGridPropertiesDlg(AFXHost* parent) : AFXDialog(kPrimGridDialog, parent) {}

void CGridPropertiesDlg::DoDataExchange(CDataExchange* dx) {
  DDX_EditInt(dx, 1001, height);
  DDX_EditInt(dx, 1000, width);
  DDX_EditInt(dx, 1006, columnGap);
  DDX_EditInt(dx, 1007, rowGap);
  DDX_EditInt(dx, 1002, columns);
  DDX_EditInt(dx, 1003, rows);
}

int CGridPropertiesDlg::OnInitDialog() {
  AFXDialog::OnInitDialog();
  ConfirmAndCancelKeys(this);
  return 1;
}

// ---- the primitives' dialog host

bool CPrimDialogs::EditSize(int32_t* width, int32_t* height) {
  CPropertiesDlg d(parent_);
  d.width = *width;
  d.height = *height;
  if (d.DoModal() == 901) return false;
  *width = d.width;
  *height = d.height;
  return true;
}

bool CPrimDialogs::EditStar(int32_t resource, int32_t* count, int32_t* radius2, int32_t* radius1) {
  CStarPropertiesDlg d(resource, parent_);
  d.count = *count;
  d.radius2 = *radius2;
  // radius1 may be null for a shape without a first radius. The dialog's own value then stays 0
  // and nothing is written back for it.
  if (radius1) d.radius1 = *radius1;
  if (d.DoModal() == 901) return false;
  *count = d.count;
  *radius2 = d.radius2;
  if (radius1) *radius1 = d.radius1;
  return true;
}

bool CPrimDialogs::EditGrid(int32_t* width, int32_t* height, int32_t* columnGap, int32_t* rowGap, int32_t* columns,
                            int32_t* rows) {
  CGridPropertiesDlg d(parent_);
  d.width = *width;
  d.height = *height;
  d.columnGap = *columnGap;
  d.rowGap = *rowGap;
  d.columns = *columns;
  d.rows = *rows;
  if (d.DoModal() == 901) return false;
  *width = d.width;
  *height = d.height;
  *columnGap = d.columnGap;
  *rowGap = d.rowGap;
  *columns = d.columns;
  *rows = d.rows;
  return true;
}

bool CPrimDialogs::EditArc(int32_t* dx, int32_t* dy, int32_t* closed) {
  CPropertiesArcDlg d(parent_);
  d.dx = *dx;
  d.dy = *dy;
  d.closed = *closed;
  if (d.DoModal() == 901) return false;
  *dx = d.dx;
  *dy = d.dy;
  *closed = d.closed;
  return true;
}

// ---- the panel's frame

namespace {

AFXHost* MakePrimitivesPanel(FMAIN* frame, const char*, uint32_t) {
  if (!frame) return nullptr;
  auto* panel = new CTTFrame;
  // The content gets the new frame as its parent, and must be set together with its layout before
  // Create, which starts it.
  panel->content = new CPrimWindow(panel);
  panel->contentResource = kPrimPanelLayout;
  panel->fixedWidth = 172;
  panel->fixedHeight = 180;
  const std::string title = vx::BundleCopyLocalizedString("IDS_PRIMITIVES_CAPTION", "IDS_PRIMITIVES_CAPTION");
  // The frame starts the panel, which fills its list.
  if (!panel->Create(title.c_str(), 0x80C80100u, Rect{120, 40, 300, 200}, frame)) return nullptr;
  // The panel starts hidden and is handed to the frame only after Create has succeeded.
  panel->ShowWindow(0);
  frame->AttachPanel(FMAIN::FramePanel::kPrimitives, panel);
  return panel;
}

}  // namespace

void RegisterPrimitivesPanel() { RegisterFrameObject(FrameObjectKind::kPrimitivesFrame, MakePrimitivesPanel); }
