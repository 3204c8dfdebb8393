// The program's notifications that reach the main frame: glyph and font
// changes passed on to every document window (the active one first) and to
// the panels that show the font, the fonts' own glyph change events turned
// into those notifications, the numbered settings, the choice of the
// Properties page, and the relays to the active window and to the panels.
#include <initializer_list>

#include "app/dialogs/frame_notifications.h"
#include "app/fmain.h"
#include "app/frame_codes.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/glyph/glyph.h"
#include "transform/action_base.h"

namespace {

// Settings of kMsgFrameSetting that enable the Layers page's two groups of
// controls and the Primitives page's main control.
constexpr int32_t kSettingLayersFirstGroup = 1, kSettingLayersSecondGroup = 2, kSettingPrimitives = 3;
constexpr int32_t kSettingFontWindow = 24, kSettingStatusPanes = 102, kSettingPreviewText = 103;
// The status panes of setting 102: the component pane or the node pane
// before the two coordinates.
constexpr uint32_t kStatusMessagePane = 55555;

// The lock bit that freezes what a glyph window's tool of this kind edits
// (outline, hints, metrics, guides, anchors; 0: none).
uint32_t LockBitOfToolKind(int32_t kind) {
  switch (kind) {
    case 1:
    case 11:
    case 17:
    case 18:
      return 0x10;
    case 4:
    case 5:
    case 12:
    case 13:
      return 0x1;
    case 6:
    case 7:
    case 8:
    case 9:
    case 20:
      return 0x20;
    case 15:
    case 16:
      return 0x2;
    case 19:
      return 0x100;
    default:
      return 0;
  }
}

// Font-changed flags.
constexpr int32_t kFontChangedTrueType = 1, kFontChangedKeepOpenType = 4, kFontChangedWindowsOnly8 = 8,
                  kFontChangedNoPanels = 32, kFontChangedWindowsOnly64 = 64;

// A Properties page: its number, caption key and sub-kind.
struct PROPERTIESPAGE {
  int32_t page;
  const char* caption;
  int32_t subKind;
};

// The page of a selection kind (page -1: none).
PROPERTIESPAGE PropertiesPageOf(int32_t kind) {
  switch (kind) {
    case 0:
    case 14:
      return {4, "IDS_PCAP_GLYPH", 0};
    case 1:
    case 17:
      return {1, "IDS_PCAP_NODE", 0};
    case 2:
    case 3:
      return {2, "IDS_PCAP_GUIDE", kind - 1};
    case 4:
    case 5:
      return {3, "IDS_PCAP_HINT", kind - 3};
    case 6:
    case 7:
      return {6, "IDS_PCAP_METRICS", 0};
    case 8:
      return {7, "IDS_PCAP_BASELINE", 0};
    case 9:
    case 20:
      return {7, "IDS_PCAP_VMETRICS", 0};
    case 10:
      return {11, "IDS_PCAP_COMPONENT", 0};
    case 11:
      return {5, "IDS_PCAP_SELECTION", 0};
    case 12:
    case 13:
      return {8, "IDS_PCAP_LINK", kind - 11};
    case 15:
    case 16:
      return {9, "IDS_PCAP_GUIDE", kind - 14};
    case 19:
      return {10, "IDS_PCAP_ANCHOR", 0};
    case 21:
      return {12, "IDS_PCAP_EMPTY", 0};
    case 23:
      return {13, "IDS_PCAP_LINE", 0};
    default:
      return {-1, nullptr, 0};
  }
}

}  // namespace

bool FMAIN::PanelShown(FramePanel panel) const {
  AFXHost* host = Panel(panel);
  return host && AfxIsLiveHost(host) && host->IsWindowVisible();
}

int32_t FMAIN::RememberedPanelState(int32_t setting) const {
  return setting >= 0 && size_t(setting) < rememberedPanels_.size() ? rememberedPanels_[size_t(setting)] : 0;
}

bool FMAIN::DispatchNotification(uint32_t message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  // The panels that exist get the message too (they show the glyph or the
  // font it names).
  auto tellPanels = [&](std::initializer_list<FramePanel> panels) {
    for (FramePanel panel : panels)
      if (AFXHost* host = Panel(panel); host && AfxIsLiveHost(host)) host->SendMessage(message, wParam, lParam);
  };
  switch (message) {
    case kMsgUnusedNotice:
    case kMsgToolEventDone:
      return true;
    case kMsgGlyphEdited:
      BroadcastToDocuments(message, wParam, lParam);
      if (lParam) tellPanels({FramePanel::kClasses, FramePanel::kOpenTypeSample});
      if (PanelShown(FramePanel::kProperties) && propertiesPage_ == 4)
        Panel(FramePanel::kProperties)->SendMessage(kMsgUpdateProperties, 0, 0);
      tellPanels({FramePanel::kTransformation});
      return true;
    case kMsgGlyphChanging:
      BroadcastToDocuments(message, wParam, lParam);
      tellPanels({FramePanel::kTransformation});
      return true;
    case kMsgToolDone:
      OnSetting(kSettingPrimitives, 1);
      if (AFXMDIWindow* active = GetActiveMDIWindow()) active->SendMessage(message, wParam, lParam);
      return true;
    case kMsgFontReplaced:
    case kMsgGlyphRenamed:
    case kMsgGlyphDeleted:
    case kMsgGlyphMoved:
    case kMsgGlyphEditsBegin:
    case kMsgGlyphEditsEnd:
      BroadcastToDocuments(message, wParam, lParam);
      return true;
    case kMsgQueryCurrentFont:
      *result = reinterpret_cast<LRESULT>(CurrentFont());
      return true;
    case kMsgQueryActiveGlyph:
      *result = OnQueryCurrentGlyph(wParam, lParam);
      return true;
    case kMsgFontGlyphChanged:
    case kMsgBatchGlyphEdited:
      BroadcastToDocuments(message, wParam, lParam);
      tellPanels({FramePanel::kClasses, FramePanel::kOpenTypeSample});
      if (message == kMsgFontGlyphChanged) tellPanels({FramePanel::kTransformation});
      return true;
    case kMsgGlyphMetricsChanged:
    case kMsgGlyphKerningChanged:
      BroadcastToDocuments(message, wParam, lParam);
      tellPanels({FramePanel::kOpenTypeSample});
      return true;
    case kMsgGlyphMarkChanged:
      BroadcastToDocuments(message, wParam, lParam);
      if (lParam) tellPanels({FramePanel::kClasses});
      return true;
    case kMsgRevertToolEdit:
    case kMsgCanvasNotice:
      if (AFXMDIWindow* glyphWindow = GetActiveGlyphWindow()) glyphWindow->SendMessage(message, wParam, lParam);
      return true;
    case kMsgUpdateProperties:
      *result = UpdatePropertiesPanel(wParam, lParam);
      return true;
    case kMsgApplyProperties:
      // The page of the glyph window's tool follows, unless the panel is
      // being rebuilt.
      if (!propertiesSwitching_ && PanelShown(FramePanel::kProperties) && GetActiveGlyphWindow())
        Panel(FramePanel::kProperties)->SendMessage(message, wParam, lParam);
      return true;
    case kMsgSelectGlyph:
      if (AFXMDIWindow* active = GetActiveMDIWindow()) active->SendMessage(kMsgSelectGlyph, wParam, 0);
      return true;
    case kMsgFontChanged:
      *result = OnFontChanged(wParam, lParam);
      return true;
    case kMsgRefreshAll:
    case kMsgGlyphsReordered:
      SendMessageToDescendants(message, wParam, lParam, true);
      return true;
    case kMsgStatusText:
      if (intptr_t(wParam) != -1) *result = SetStatusMessage(wParam, lParam);
      return true;
    case kMsgSetMaster:
      *result = OnSetMaster(wParam, lParam);
      return true;
    case kMsgWeightsChanged: {
      // Origin 0 from the main frame, 1 from a document window (the
      // Vectors panel shows the weights), 2 from the Vectors panel.
      if (wParam != 2) tellPanels({FramePanel::kFeaturePreview});
      tellPanels({FramePanel::kAnchors});
      if (wParam == 1) {
        tellPanels({FramePanel::kVectors});
        return true;
      }
      AFXMDIWindow* active = GetActiveMDIWindow();
      if (active && !(wParam == 2 && WindowKind(active) == kFontWindowKind))
        *result = active->SendMessage(message, wParam, lParam);
      return true;
    }
    case kMsgVisibleMasters:
      if (lParam) {
        if (AFXMDIWindow* glyphWindow = GetActiveGlyphWindow())
          *result = glyphWindow->SendMessage(message, wParam, lParam);
      } else if (AFXHost* layers = Panel(FramePanel::kLayers)) {
        layers->SendMessage(kMsgSetMaster, 0, LPARAM(wParam));
      }
      return true;
    case kMsgOpenNewGlyphWindow:
      OpenNewGlyphWindow(int32_t(wParam), int32_t(lParam), -1, nullptr);
      return true;
    case kMsgRouteToPanels:
      *result = RouteCommandToPanels(wParam, lParam);
      return true;
    case kMsgSelectionChanged: {
      // A document window was activated (1).
      if (wParam != 1) return true;
      UpdatePropertiesPanel(0, 0);
      AFXMDIWindow* active = GetActiveMDIWindow();
      const int32_t kind = WindowKind(active);
      if (kind == kMetricsWindowKind || kind == kFontWindowKind) tellPanels({FramePanel::kFeaturePreview});
      if (kind == kFontWindowKind) {
        tellPanels({FramePanel::kTransformation});
        BroadcastToDocuments(message, 1, TheFontList().Count() > 0 ? TheFontList().current : -1);
        if (PanelShown(FramePanel::kAnchors)) tellPanels({FramePanel::kAnchors});
      }
      return true;
    }
    default:
      return false;
  }
}

void FMAIN::OnFontGlyphEvent(int code, FONT* font, intptr_t data) {
  FMAIN* frame = AfxGetMainFrame();
  const auto* notice = reinterpret_cast<const GLYPHNOTICE*>(data);
  if (code != FONT::geGlyphChanged || !frame || !notice) return;
  // A glyph window's change names its canvas; a change of a small run names
  // each glyph apart; any other names the font.
  if (notice->source)
    frame->SendMessage(kMsgGlyphEdited, WPARAM(notice->glyph), reinterpret_cast<LPARAM>(notice->source));
  else
    frame->SendMessage(notice->inRun ? kMsgBatchGlyphEdited : kMsgFontGlyphChanged, WPARAM(notice->glyph),
                       reinterpret_cast<LPARAM>(font));
}

LRESULT FMAIN::OnFontChanged(WPARAM wParam, LPARAM lParam) {
  OPENFONTLIST& list = TheFontList();
  if (list.Count() == 0 || !list.GetCurrentFont()) return 0;
  const int32_t index = int32_t(wParam) < 0 ? list.current : int32_t(wParam);
  FONT* font = list.GetFont(index);
  if (!font) return 0;
  const int32_t flags = int32_t(lParam);
  if (flags & kFontChangedTrueType)
    for (int g = 0; g < font->GlyphCount(); ++g)
      if (GLYPH* glyph = font->GetGlyph(g)) glyph->ClearTrueTypeCaches();
  // Font windows first, then the other document windows.
  const std::vector<AFXHost*> windows = DocumentWindowsInOrder();
  for (int pass = 0; pass < 2; ++pass)
    for (AFXHost* w : windows)
      if (AfxIsLiveHost(w) && (WindowKind(w) == kFontWindowKind) == (pass == 0))
        w->SendMessage(kMsgFontChanged, wParam, lParam);
  PostMessage(kMsgSelectionChanged, 1, 0);
  if (flags == kFontChangedWindowsOnly8 || flags == kFontChangedWindowsOnly64) return 0;
  if (index != list.current) return 0;
  UpdatePropertiesPanel(0, 0);
  if (flags == kFontChangedNoPanels) return 0;
  // The panels that show the current font take it again.
  for (FramePanel panel : {FramePanel::kLayers, FramePanel::kVectors, FramePanel::kOpenTypeDialog, FramePanel::kClasses,
                           FramePanel::kAnchors, FramePanel::kFeaturePreview, FramePanel::kCoverageMap}) {
    if ((flags & kFontChangedKeepOpenType) && (panel == FramePanel::kOpenTypeDialog || panel == FramePanel::kClasses))
      continue;
    if (AFXHost* host = Panel(panel); host && AfxIsLiveHost(host))
      host->SendMessage(kMsgFontChanged, WPARAM(index), lParam);
  }
  return 0;
}

AFXHost* FMAIN::MakePropertiesPanel() {
  AFXHost* panel = MakeFrameObject(FrameObjectKind::kPropertyFrame, this, nullptr, 0);
  if (panel) AttachPanel(FramePanel::kProperties, panel);
  return panel;
}

LRESULT FMAIN::UpdatePropertiesPanel(WPARAM wParam, LPARAM value) {
  int32_t kind = int32_t(wParam);
  AFXHost* panel = Panel(FramePanel::kProperties);
  if (panel && !AfxIsLiveHost(panel)) panel = nullptr;
  if (kind == kPropertiesShow) {
    if (!panel) panel = MakePropertiesPanel();
    if (panel) {
      RevealPanel(FramePanel::kProperties, 1);
      panel->SetFocus();
    }
    return 0;
  }
  AFXMDIWindow* glyphWindow = GetActiveGlyphWindow();
  FONT* font = CurrentFont();
  GLYPH* glyph = font ? GetCurrentGlyph() : nullptr;
  bool keep = false;
  if (!font) kind = kPropertiesEmpty;
  if (kind == 22) {
    kind = 0;
    keep = true;
  } else if (kind == 2 && value < 0) {
    value = ~value;
    keep = true;
  }
  if (font && !glyph && kind != 0 && kind != 14) return 0;
  if (!glyphWindow && kind != 0 && kind != 14 && kind != kPropertiesEmpty) return 0;
  if (kind == 17 && !PanelShown(FramePanel::kProperties)) return 0;
  if (kind != 0 && kind != kPropertiesEmpty && kind != 17) {
    if (!panel) panel = MakePropertiesPanel();
    if (panel) RevealPanel(FramePanel::kProperties, 1);
  }
  if (!panel) {
    // Without the panel the glyph window only clears its canvas's element.
    if (glyphWindow) glyphWindow->SendMessage(kMsgUpdateProperties, 0, 0);
    return 0;
  }
  if (kind != 17 && !keep) SendMessage(kMsgApplyProperties, 0, 0);
  propertiesSwitching_ = true;
  if (glyphWindow && kind != 17) glyphWindow->SendMessage(kMsgUpdateProperties, WPARAM(kind), value);
  const PROPERTIESPAGE page = PropertiesPageOf(kind);
  if (page.page < 0) {
    panel->ShowWindow(0);
    propertiesSwitching_ = false;
    return 0;
  }
  if (page.page != propertiesPage_) propertiesCaption_ = page.caption;
  propertiesPage_ = page.page;
  // The panel picks and fills the page of the kind and gives it the focus
  // where the kind asks for it.
  panel->SendMessage(kMsgUpdateProperties, WPARAM(kind), value);
  propertiesSwitching_ = false;
  // Shown for the first time, the panel takes its place again once its
  // page has given it its size.
  if (propertiesPlacePending_ && PanelShown(FramePanel::kProperties)) {
    propertiesPlacePending_ = false;
    PlacePanelBeside(FramePanel::kProperties);
  }
  return 0;
}

LRESULT FMAIN::OnSetting(WPARAM wParam, LPARAM value) {
  const int32_t number = int32_t(wParam);
  AFXMDIWindow* active = GetActiveMDIWindow();
  switch (number) {
    case kSettingLayersFirstGroup:
    case kSettingLayersSecondGroup: {
      AFXHost* layers = Panel(FramePanel::kLayers);
      intptr_t& last = lastLayerGroups_[size_t(number - 1)];
      if (!layers || last == value) return 0;
      last = value;
      layers->SendMessage(kMsgFrameSetting, wParam, value);
      return 0;
    }
    case kSettingPrimitives:
      if (AFXHost* primitives = Panel(FramePanel::kPrimitives))
        primitives->SendMessage(kMsgFrameSetting, wParam, value);
      return 0;
    case 11:
    case 12:
    case 13:
    case 14:
    case 19:
    case 20:
    case 21:
    case 23:
    case 25:
      rememberedPanels_[size_t(number)] = int32_t(value);
      return 0;
    case kSettingSelectCell: {
      auto* doc = dynamic_cast<FrameDocument*>(active);
      if (!doc || WindowKind(active) != kFontWindowKind) return 0;
      if (value == kAllCells)
        doc->ClearCellSelection();
      else if ((value >> 32) & 1)
        doc->DeselectGlyphCell(int32_t(uint32_t(value)));
      else
        doc->SelectGlyphCell(int32_t(uint32_t(value)), true);
      return 0;
    }
    case kSettingViewWord:
    case kSettingSnapWord:
    case kSettingLockWord:
      SetGlyphWindowWord(number, uint32_t(value));
      return 0;
    case kSettingShowClass:
      // The collection window comes up when its classes panel is hidden;
      // the panel selects the class.
      if (!PanelShown(FramePanel::kClasses)) ShowPanel(FramePanel::kCollection, true);
      if (AFXHost* classes = Panel(FramePanel::kClasses)) classes->SendMessage(kMsgFrameSetting, wParam, value);
      return 0;
    case kSettingPreviewText:
      if (AFXHost* preview = Panel(FramePanel::kFeaturePreview)) preview->SendMessage(kMsgFrameSetting, wParam, value);
      return 0;
    case kSettingFontWindow:
      if (AFXHost* chart = FindFontWindow(int32_t(value)); chart && int32_t(value) >= 0)
        chart->SendMessage(kMsgFrameSetting, wParam, value);
      return 0;
    case kSettingStatusPanes:
      statusPanes_ = value == 1 ? std::vector<uint32_t>{kStatusMessagePane, ID_INDICATOR_COMPONAME,
                                                        ID_STATUS_POSITION_X, ID_STATUS_POSITION_Y}
                                : std::vector<uint32_t>{kStatusMessagePane, ID_STATUS_NODE_X, ID_STATUS_POSITION_X,
                                                        ID_STATUS_POSITION_Y};
      return 0;
    default:
      return 0;
  }
}

void FMAIN::SetGlyphWindowWord(int32_t number, uint32_t value) {
  AFXMDIWindow* glyphWindow = GetActiveGlyphWindow();
  if (!glyphWindow) return;
  OPTIONS* o = AfxGetOptions();
  uint32_t word = 0;
  if (number == kSettingViewWord) {
    word = (o ? uint32_t(o->PaintStyleEx) & 0xFB02067Cu : 0) | value;
    // The two tool states of the view word are never stored.
    if (o) o->PaintStyleEx = int32_t(word & ~0x01000200u);
  } else if (number == kSettingSnapWord) {
    word = (o ? uint32_t(o->SnapStyleEx) & ~0x3FFu : 0) | value;
    if (o) o->SnapStyleEx = int32_t(word);
    word &= 0xFFFF;
  } else {
    word = value & 0xFFFF;
    if (o) o->LockStyleEx = int32_t(word);
    // Locking what the current tool edits shows first in the Properties
    // panel.
    auto* doc = dynamic_cast<FrameDocument*>(glyphWindow);
    if (doc && PanelShown(FramePanel::kProperties) && (word & LockBitOfToolKind(doc->ToolKind())))
      UpdatePropertiesPanel(0, 0);
  }
  glyphWindow->SendMessage(kMsgFrameSetting, WPARAM(number), LPARAM(word));
}

LRESULT FMAIN::RouteCommandToPanels(WPARAM command, LPARAM value) {
  for (FramePanel panel : {FramePanel::kOpenTypeDialog, FramePanel::kClasses, FramePanel::kAnchors,
                           FramePanel::kFeaturePreview, FramePanel::kCoverageMap})
    if (AFXHost* host = Panel(panel); host && AfxIsLiveHost(host))
      if (host->SendMessage(WM_COMMAND, command, value)) return 1;
  return 0;
}

intptr_t FMAIN::PassTransformNotice(uint32_t message, intptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgFontGlyphChanged:
    case kMsgGlyphEditsBegin:
    case kMsgGlyphEditsEnd:
    case kMsgBatchGlyphEdited:
      return SendToMainWindow(message, WPARAM(wParam), LPARAM(lParam));
    default:
      return 0;
  }
}
