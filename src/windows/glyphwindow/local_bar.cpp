// The glyph window's local bar.
#include "windows/glyphwindow/local_bar.h"

#include <algorithm>
#include <string>

#include "framework/application.h"
#include "framework/settings/profile_store.h"
#include "framework/window_messages.h"
#include "framework/windows.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/kit/l_view.h"
#include "toolbars/toolbar_manager.h"
#include "toolbars/toolbar_window.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/meter_bar.h"
#include "windows/glyphwindow/tool.h"

// The dialog gets no pane here; Refresh attaches the one inside the open toolbar.
DGEDIT::DGEDIT(AFXHost* parent) : AFXDialog(-1, parent) {}

DGEDIT::~DGEDIT() {
  // The panes may be gone with their toolbar: let go without touching them.
  for (AFXHost* popup : {static_cast<AFXHost*>(&zoom), static_cast<AFXHost*>(&masters)}) {
    popup->DisownPane();
    popup->AttachPane(nullptr, false);
  }
  DisownPane();
  AttachPane(nullptr, false);
}

// Searches anew on each call, because the toolbar can be closed, reopened or exchanged for the
// other one at any time. The plain toolbar is tried before the one for several masters, and
// `number` is written only when a pane is found.
LPane* DGEDIT::FindBarPane(uint32_t* number) {
  CToolbarManager* manager = AfxGetToolbarManager();
  if (!manager) return nullptr;
  for (uint32_t n : {IDD_TOOLBAR_LOCAL, IDD_TOOLBAR_LOCAL_MM}) {
    CToolbarObject* bar = manager->FindToolbarObject(n, n, nullptr);
    if (!bar) bar = manager->FindToolbarObject(n, 0, nullptr);
    CToolbar* window = bar ? manager->WindowOf(bar->GetContainer()) : nullptr;
    // A toolbar without a window, or whose window lacks the pane, is passed over and the next
    // number tried.
    if (!window) continue;
    if (LPane* pane = window->FindPaneByID(PaneIDT(n))) {
      if (number) *number = n;
      return pane;
    }
  }
  return nullptr;
}

void DGEDIT::Refresh() {
  LPane* bar = FindBarPane();
  DisownPane();
  AttachPane(bar, false);
  // Remembered so that EnsureBound can notice a change; null while no toolbar is open.
  boundBar_ = bar;
  // Both pop-ups let go of the panes of the toolbar they were bound to.
  for (AFXHost* popup : {static_cast<AFXHost*>(&zoom), static_cast<AFXHost*>(&masters)}) {
    popup->DisownPane();
    popup->AttachPane(nullptr, false);
  }
  if (!bar) return;
  // This runs DoDataExchange, which binds the pop-ups to the new panes. The tool tips must wait
  // for it, since only a bound pop-up gets one.
  UpdateData(false);
  if (zoom.GetPane()) toolTips.AddTool(&zoom, "ITT_ZOOM");
  if (masters.GetPane()) toolTips.AddTool(&masters, "ITT_LAYER");
}

void DGEDIT::EnsureBound() {
  // Only the two pointers are compared; the remembered pane may already be gone and must not be
  // used.
  if (FindBarPane() != boundBar_) Refresh();
}

// Null when no toolbar is open or its layout lacks the pop-up, so each caller has to test the
// answer. The same holds for MastersPopup.
CComboBox* DGEDIT::ZoomPopup() {
  EnsureBound();
  return boundBar_ && zoom.GetPane() ? &zoom : nullptr;
}

CComboBox* DGEDIT::MastersPopup() {
  EnsureBound();
  return boundBar_ && masters.GetPane() ? &masters : nullptr;
}

void DGEDIT::DoDataExchange(CDataExchange* dx) {
  // A pop-up the toolbar's layout lacks stays unbound.
  LPane* bar = GetPane();
  if (!bar) return;
  // Each pane is looked for first, so that DDX_Control is not asked to bind one that is absent.
  if (bar->FindPaneByID(kMastersPopupID)) DDX_Control(dx, kMastersPopupID, masters);
  if (bar->FindPaneByID(kZoomPopupID)) DDX_Control(dx, kZoomPopupID, zoom);
}

int DGEDIT::OnInitDialog() {
  AFXDialog::OnInitDialog();
  toolTips.Create(this);
  toolTips.Activate(true);
  if (zoom.GetPane()) toolTips.AddTool(&zoom, "ITT_ZOOM");
  if (masters.GetPane()) toolTips.AddTool(&masters, "ITT_LAYER");
  return 1;
}

void DGEDIT::OnZoomChanged() {
  // The owner is null until the window has sent code 0.
  if (!owner || !zoom.GetPane()) return;
  owner->SendMessage(kMsgFrameRequest, 1, zoom.GetCurSel());
}

void DGEDIT::OnMasterChanged() {
  if (!owner || !masters.GetPane()) return;
  const int32_t index = masters.GetCurSel();
  // The glyph window hears of the new master first, then the main window, both with the same
  // zero-based index.
  owner->SendMessage(kMsgFrameRequest, 3, index);
  SendToMainWindow(kMsgSetMaster, 1, index);
}

// Carries values from the window to the bar, the reverse of the two change handlers. The codes are
// separate from those of kMsgFrameRequest: 3 enables the masters pop-up here but reports a chosen
// master there.
LRESULT DGEDIT::OnOwnerValue(int32_t code, intptr_t value) {
  switch (code) {
    case 0:
      owner = reinterpret_cast<AFXHost*>(value);
      break;
    case 1:
      if (CComboBox* z = ZoomPopup()) z->SetCurSel(int32_t(value));
      break;
    case 3:
      // Only the low byte counts, so 0x100 disables the pop-up just as 0 does.
      if (CComboBox* m = MastersPopup()) m->EnableWindow((value & 0xFF) != 0);
      break;
    case 4:
      if (CComboBox* m = MastersPopup()) m->SetCurSel(int32_t(value));
      break;
    default:
      break;
  }
  return 0;
}

LRESULT DGEDIT::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The control's id is merged into the message number, which gives each pop-up a case of its
    // own.
    case kMsgControlNotify | kZoomPopupID:
      OnZoomChanged();
      return 1;
    case kMsgControlNotify | kMastersPopupID:
      OnMasterChanged();
      return 1;
    case kMsgLocalBarValue:
      return OnOwnerValue(int32_t(wParam), intptr_t(lParam));
    default:
      return AFXDialog::WindowProc(message, wParam, lParam);
  }
}

// ---- The glyph window's side: local bar and meter bar -----------------------------

namespace {

constexpr const char* kBarSection = "General";
constexpr const char* kLocalBarKey = "Local_BarVisible";
constexpr const char* kMeterBarKey = "Meter_BarVisible";
// Open the toolbar where it was last.
constexpr int32_t kShowAtLastPlace = 130;

std::string BarText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

}  // namespace

bool FGEDIT::DeclareLocalBar() {
  localBarFlag = 0x10000;
  return true;
}

bool FGEDIT::CreateLocalBar() {
  auto* bar = new DGEDIT(this);
  localBar = bar;
  // The receiver casts the value back to AFXHost*, so it must be sent as exactly that type; a
  // plain FGEDIT pointer could hold a different address. It goes before Refresh so that the owner
  // is known once the pop-ups are bound.
  bar->SendMessage(kMsgLocalBarValue, 0, reinterpret_cast<LPARAM>(static_cast<AFXHost*>(this)));
  bar->Refresh();
  return true;
}

uint32_t FGEDIT::LocalBarNumber() const {
  const FONT* font = GetFont();
  // No font, or a font with one layer, takes the plain toolbar; two layers or more take the one
  // with masters.
  return font && font->LayerCount() >= 2 ? IDD_TOOLBAR_LOCAL_MM : IDD_TOOLBAR_LOCAL;
}

void FGEDIT::ShowLocalBar(bool show, bool fromActivation) {
  CToolbarManager* manager = AfxGetToolbarManager();
  if (!manager || !localBar) return;
  const uint32_t number = LocalBarNumber();
  CToolbarObject* bar = manager->FindToolbarObject(number, 0, nullptr);
  if (fromActivation) {
    // Leaving the window records whether the toolbar was open. A floating one is then closed, and
    // the recorded 1 opens it again on the next activation. A docked one stays where it is.
    if (!show) localBarVisible = bar ? 1 : 0;
    if (bar && bar->GetDockSide() == kDockFloating && !(show && localBarVisible)) {
      manager->CloseToolbar(bar, true);
    } else if (!bar && show && localBarVisible) {
      manager->ShowToolbar(nullptr, number, kShowAtLastPlace, true, 0);
      RefreshBarsForFont();
    }
    return;
  }
  // A plain request to hide does nothing here; ToggleLocalBar closes the toolbars itself.
  if (!show) return;
  if (!bar) {
    bar = manager->ShowToolbar(nullptr, number, kShowAtLastPlace, true, 0);
    if (bar) bar->title = BarText("IDSD_GLYPH_WINDOW");
  }
  localBarVisible = 1;
  RefreshBarsForFont();
}

void FGEDIT::ToggleLocalBar() {
  localBarVisible = localBarVisible ? 0 : 1;
  if (localBarVisible) {
    SendMessage(kMsgShowLocalBar, 1, 0);
  } else if (CToolbarManager* manager = AfxGetToolbarManager()) {
    // Either toolbar may be the open one, depending on the font's layers, so both numbers are
    // tried.
    for (uint32_t n : {IDD_TOOLBAR_LOCAL, IDD_TOOLBAR_LOCAL_MM})
      if (CToolbarObject* bar = manager->FindToolbarObject(n, 0, nullptr)) manager->CloseToolbar(bar, true);
  }
}

void FGEDIT::RefreshBarsForFont() {
  CToolbarManager* manager = AfxGetToolbarManager();
  if (!manager || !localBar) return;
  const uint32_t needed = LocalBarNumber();
  const uint32_t other = needed == IDD_TOOLBAR_LOCAL ? IDD_TOOLBAR_LOCAL_MM : IDD_TOOLBAR_LOCAL;
  // A font that crossed two masters: the other toolbar makes way for the
  // one it needs, in the same place.
  if (CToolbarObject* open = manager->FindToolbarObject(other, 0, nullptr)) {
    const std::string title = open->title;
    // The order matters: the place is stored while the toolbar is still open, then copied to the
    // other number, and only then can ShowToolbar find it as that toolbar's last place.
    manager->StoreLastPlace(open, true);
    manager->CloseToolbar(open, true);
    manager->CopyLastPlace(other, needed);
    if (CToolbarObject* bar = manager->ShowToolbar(nullptr, needed, kShowAtLastPlace, true, 0))
      bar->title = BarText("IDSD_GLYPH_WINDOW");
    // If the needed toolbar did not open, there are no pop-ups to fill.
    if (!manager->FindToolbarObject(needed, 0, nullptr)) return;
  }
  // The bar is bound to the toolbar now open before its pop-ups are filled.
  localBar->Refresh();
  // A level outside the list is pulled to its nearest end, so -1 selects entry 0.
  if (CComboBox* zoom = localBar->ZoomPopup()) zoom->SetCurSel(std::clamp(zoomLevel, 0, kZoomLevels - 1));
  if (CComboBox* masters = localBar->MastersPopup()) {
    masters->ResetContent();
    const FONT* font = GetFont();
    const int32_t count = font ? font->LayerCount() : 0;
    const std::string format = BarText("IDS_MASTER_N");
    const size_t at = format.find("%d");
    for (int32_t i = 0; i < count; ++i) {
      const std::string number = std::to_string(i + 1);
      // The number replaces the two characters of %d: "Master %d" with i = 1 becomes "Master 2". A
      // text without %d leaves the bare number.
      const std::string name = at == std::string::npos ? number : format.substr(0, at) + number + format.substr(at + 2);
      masters->AddString(name.c_str());
    }
    if (canvas) masters->SetCurSel(std::max(canvas->drawParams.layer, 0));
    // Disabled at the window's creation, the pop-up opens for the masters.
    localBar->SendMessage(kMsgLocalBarValue, 3, count >= 2 ? 1 : 0);
  }
}

void FGEDIT::ShowMeterPanel(bool show) {
  if (!meterBar) meterBar = new CMeterBar(this);
  CToolbarManager* manager = AfxGetToolbarManager();
  if (show) {
    CToolbarObject* bar = manager ? manager->ShowToolbar(nullptr, kMeterToolbar, kShowAtLastPlace, true, 0) : nullptr;
    if (!bar) {
      // Without its toolbar the meter bar is dropped again, so a null meterBar means there is no
      // panel, as the other methods test.
      delete meterBar;
      meterBar = nullptr;
      return;
    }
    bar->title = BarText("IDS_METER_PANEL");
  }
  meterBarVisible = show ? 1 : 0;
  // The fields are panes of the toolbar, so they are attached after it has opened and before
  // values are written to them.
  meterBar->AttachFields();
  meterBar->UpdateValues();
}

void FGEDIT::RemoveMeterPanel() {
  if (!meterBar) return;
  // The toolbar is the main window's: it closes with the last glyph window.
  bool others = false;
  // This window may still be in the list while it closes, so it is left out of the search.
  for (AFXMDIWindow* w : AfxDocumentWindows()) others = others || (w != this && dynamic_cast<FGEDIT*>(w));
  if (CToolbarManager* manager = AfxGetToolbarManager(); manager && !others)
    if (CToolbarObject* bar = manager->FindToolbarObject(kMeterToolbar, 0, nullptr)) manager->CloseToolbar(bar, true);
  delete meterBar;
  meterBar = nullptr;
}

void FGEDIT::OnMeterInfo(const METERINFO* info) {
  if (!info || !meterBar) return;
  // Both counts stay 0 when the canvas has no glyph, and the meter bar still gets the info.
  int32_t nodes = 0, selected = 0;
  if (canvas && canvas->HasGlyph()) {
    nodes = canvas->glyph->GetNodeCount();
    selected = canvas->glyph->CountSelected(nullptr);
  }
  meterBar->TakeMeterInfo(*info, nodes, selected);
}

void FGEDIT::SaveBarVisibility() {
  CProfileStore* store = AfxGetProfileStore();
  if (!store) return;
  store->WriteInt(kBarSection, kLocalBarKey, localBarVisible);
  // Without a meter bar the stored setting is left as it was.
  if (!meterBar) return;
  int32_t visible = meterBarVisible;
  // While this window is active, the toolbar itself tells whether it is open, as it can be closed
  // without meterBarVisible changing. An inactive window falls back on its own flag, because the
  // shared toolbar may then be showing for another glyph window.
  if (active) {
    CToolbarManager* manager = AfxGetToolbarManager();
    visible = manager && manager->FindToolbarObject(kMeterToolbar, 0, nullptr) ? 1 : 0;
  }
  store->WriteInt(kBarSection, kMeterBarKey, visible);
}
