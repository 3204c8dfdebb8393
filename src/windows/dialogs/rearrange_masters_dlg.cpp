/*
 * Lists a font's masters as draggable rows and answers the order in which the rows stand when the
 * dialog is accepted. OnInitDialog stores each master's index as the data of its row, PaintCell
 * reads that index back to draw the sample and the label, and OnOK collects the data from top to
 * bottom into order. The font is not reordered here; the permutation travels back to the caller in
 * the FrameDialogRecord. The font pointer must be set before DoModal, because the rows are made
 * from it.
 */
#include "windows/dialogs/rearrange_masters_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "app/dialogs/frame_messages.h"
#include "app/frame_objects.h"
#include "base/view_map.h"
#include "controls/lists/list_ctrl.h"
#include "framework/settings/options.h"
#include "graphics/afxdc.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/draw_params.h"
#include "platform/qd/port.h"
#include "windows/preview/glyph_run.h"

namespace {

// The master's name as the row's label shows it.
std::string MasterLabel(const FONT& font, int32_t master) {
  const MMDESIGN* design = font.design;
  std::string name;
  // The length is bounded at 32 because a name that fills its field may have no closing zero. An
  // index out of range or an empty name falls through to the numbered label, where index 0 reads
  // as 1.
  if (design && master >= 0 && master < design->masterCount)
    name.assign(design->masters[master].name, strnlen(design->masters[master].name, 32));
  return name.empty() ? FrameFormat("IDSD_REARRANGE_MASTER_N", std::to_string(master + 1)) : name;
}

int32_t RunRearrangeMastersDialog(AFXHost* parent, FrameDialogRecord& record) {
  CRearrangeMastersDlg dialog(parent);
  dialog.font = record.font;
  record.answer = dialog.DoModal();
  // The order is copied whatever the answer was; it stays empty unless OnOK filled it.
  record.order = dialog.order;
  return record.answer;
}

}  // namespace

void CMasterListCtrl::PaintCell(const LCLC_ItemDraw& record) {
  if (!record.w[8]) return;
  const Rect& cell = *reinterpret_cast<const Rect*>(record.w[8]);
  const int32_t row = int32_t(record.w[2]);
  GrafPtr port = nullptr;
  GetPort(&port);
  // The row is drawn buffered (outlines need it) and only the row's
  // rectangle is copied back.
  RgnHandle clip = NewRgn();
  // The port's clip is saved here and put back at the end, so narrowing it to the cell does not
  // affect later drawing.
  GetClip(clip);
  ClipRect(&cell);
  const LONGRECT box(cell.left, cell.top, cell.right, cell.bottom);
  FONT* font = owner ? owner->font : nullptr;
  // The master comes from the row's data and not from the row number, since the two differ once a
  // row has been dragged.
  const int32_t master = int32_t(GetItemData(row));
  const bool shown = font && master >= 0 && master < font->LayerCount();
  AFXDC dc = AFXDC::AFXDCOnPort(port);
  SIZE letter{0, 0};
  dc.GetTextExtentPoint("H", 1, &letter);
  // The label strip takes the height of one text line plus 2 and is cut from the foot of the cell;
  // the sample gets the rest.
  const int32_t label = int32_t(letter.cy) + 2;
  {
    AFXDC buffered = AFXDC::AFXDCOnPort(port);
    buffered.BeginPaint();
    buffered.FillSolidRect(box, RGB(255, 255, 255));
    // A hairline parts the rows.
    buffered.FillSolidRect(LONGRECT(cell.left, cell.bottom - 1, cell.right, cell.bottom), RGB(210, 210, 210));
    if (shown) {
      const OPTIONS& options = AfxGetOptionsOrDefaults();
      const int32_t upm = std::max(font->UnitsPerEm(), 1);
      // The fit heights are in thousandths of an em. The lower limits of 1 here and on the em keep
      // the division below from meeting zero.
      const int32_t span = std::max(options.FitAscender - options.FitDescender, 1);
      // With a cell 50 high, a label of 14, fit heights 800 and -200 and 1000 units per em, the
      // scale is 36 * 1000 / (1000 * 1000) = 0.036 pixels per unit. The baseline then lies
      // lround(28.8) = 29 below the cell's top.
      const double scale = double(cell.bottom - cell.top - label) * 1000.0 / (double(upm) * span);
      VIEWMAP view;
      view.originX = cell.left + 6;
      view.originY = cell.top + int32_t(std::lround(options.FitAscender * upm / 1000.0 * scale));
      view.scaleX = scale;
      // Negative because font units grow upwards while the port's y grows downwards.
      view.scaleY = -scale;
      DRAWPARAMS params(master);
      params.viewmap = &view;
      const LONGRECT sample(cell.left + 6, cell.top, cell.right, cell.bottom - label);
      DrawTextSample(&params, &buffered, options.FileOpenSample, sample, font, nullptr, false, -1, false, RGB(0, 0, 0));
    }
    buffered.EndPaint();
  }
  // The label goes straight to the port, so it has to wait until the buffered row has been copied
  // there.
  if (shown) {
    const std::string name = MasterLabel(*font, master);
    dc.SetForeColor(RGB(0, 0, 0));
    dc.DrawText(LONGRECT(cell.left + 6, cell.bottom - label, cell.right - 2, cell.bottom), name.c_str(),
                DT_SINGLELINE | DT_VCENTER, false, 0);
  }
  // Inverting comes last so that it covers the sample and the label alike.
  if (GetItemState(row, kLCLCSelected) & kLCLCSelected) dc.InvertRect(box);
  SetClip(clip);
  DisposeRgn(clip);
}

CRearrangeMastersDlg::CRearrangeMastersDlg(AFXHost* parent) : CFontCommandDialog(kTemplate, parent) {
  list_.owner = this;
}

void CRearrangeMastersDlg::DoDataExchange(CDataExchange* dx) {
  // Data exchange can run more than once, but the list is attached to its control on the first
  // pass alone.
  if (bound_) return;
  DDX_Control(dx, kList, list_);
  bound_ = true;
}

int CRearrangeMastersDlg::OnInitDialog() {
  CFontCommandDialog::OnInitDialog();
  // A press on the selected row that moves drags it.
  list_.ModifyStyle(kLCLCViewMask, kLCLCReportView | kLCLCSingleSel | kLCLCReportDrags);
  list_.ownKind = 0;
  list_.SetRowHeight(0, kRowHeight);
  Rect client{0, 0, 0, 300};
  list_.GetClientRect(&client);
  list_.InsertColumn(0, "", 0, std::max(60, client.right - client.left - 16));
  // A dialog without a font gets no rows, and masters past kMaxDesignMasters get none either; OnOK
  // applies the same limit.
  for (int m = 0; font && m < std::min(font->LayerCount(), kMaxDesignMasters); ++m) {
    list_.InsertItem(m, "");
    list_.SetItemData(m, m);
  }
  list_.SetExtendedStyle(list_.GetExtendedStyle() | 32);
  return 1;
}

void CRearrangeMastersDlg::OnOK() {
  // Emptied first so that a repeated call does not append to an earlier answer. If the rows' data
  // read 2, 0, 1 from the top, the order is {2, 0, 1} and the old master 2 comes first.
  order.clear();
  for (int32_t row = 0; row < std::min(list_.GetItemCount(), int32_t(kMaxDesignMasters)); ++row)
    order.push_back(int32_t(list_.GetItemData(row)));
  CFontCommandDialog::OnOK();
}

void RegisterRearrangeMastersDialog() {
  RegisterFrameDialog(FrameDialogKind::kRearrangeMasters, RunRearrangeMastersDialog);
}
