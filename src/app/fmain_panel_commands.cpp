// The panel commands that panels, bars and windows send the main frame
// (kMsgPanelCommand with the command number and one argument) beyond the
// restart, the refresh and the font-level ones: the status bar's panes,
// the macro bar, the Vectors panel, the Transformation panel's running
// values, a window's one-action request, relays to the document windows, a glyph
// added as a component, the glyph windows of glyphs about to be deleted,
// and saving and opening metrics files for the current font.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/app_dialogs_state.h"
#include "app/dialogs/frame_file_panel.h"
#include "app/dialogs/frame_messages.h"
#include "app/dialogs/frame_notifications.h"
#include "app/dialogs/save_metrics_dialog.h"
#include "app/fmain.h"
#include "app/font_command_codes.h"
#include "app/frame_codes.h"
#include "controls/panels/field_helpers.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/glyph_change_scope.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"

namespace fs = std::filesystem;

namespace {

enum : int32_t {
  kPanelInsertPrimitive = 2001,
  kPanelMoveWindowItem = 2040,
  kPanelShowInFontWindow = 2009,
  kPanelBuildMacroBar = 2020,
  kPanelStatusPanes = 2021,
  kPanelTransformValues = 2023,
  kPanelTransformPage = 2024,
  kPanelShowTransformation = 2027,
  kPanelTransformRange = 2011,
  kPanelAttachVectors = 2029,
  kPanelRelayFirst = 2035,
  kPanelRelayLast = 2036,
  kPanelClearStatus = 2048,
  kPanelRefreshLayers = 2013,
  kPanelGlyphWindowRefreshed = 2015,
  kPanelLayersMaskMode = 2038,
  kPanelAddComponent = 2025,
  kPanelCloseSelectedGlyphWindows = 2049,
  kPanelOpenKerningDialog = 2010,
  kPanelAnchorsShown = 2045,
};

int32_t MasterCount(const FONT* font) { return font ? font->LayerCount() : 0; }

}  // namespace

bool FMAIN::OnPanelCommand(int32_t command, LPARAM argument) {
  AFXMDIWindow* active = GetActiveMDIWindow();
  // A negative master is the active window's current one.
  auto masterOf = [&](LPARAM value, int32_t* master) {
    if (value >= 0) {
      *master = int32_t(value);
      return true;
    }
    if (!active) return false;
    *master = int32_t(active->SendMessage(kMsgQueryMaster));
    return true;
  };
  switch (command) {
    case kPanelOpenMetrics: {
      int32_t master = 0;
      if (masterOf(argument, &master)) OpenMetrics(master);
      return true;
    }
    case kPanelSaveMetrics: {
      int32_t master = 0;
      if (!masterOf(argument, &master)) return true;
      // A metrics window showing its text at its own weights (text modes
      // 0 and 3) saves the metrics of that instance.
      const WEIGHTVECTOR* weights = nullptr;
      if (auto* doc = dynamic_cast<FrameDocument*>(active);
          argument < 0 && doc && WindowKind(active) == kMetricsWindowKind &&
          (doc->MetricsTextMode() == 0 || doc->MetricsTextMode() == 3))
        weights = reinterpret_cast<const WEIGHTVECTOR*>(active->SendMessage(kMsgQueryWeights));
      SaveMetrics(master, weights);
      return true;
    }
    case kPanelOpenKerningDialog: {
      // The pair kerning editor for a master (-1: the active window's).
      int32_t master = 0;
      if (masterOf(argument, &master)) OpenKerningDialog(master);
      return true;
    }
    case kPanelBuildMacroBar:
      BuildMacroBar();
      return true;
    case kPanelApplyTextFonts:
      // The output panel and the macro editor take their fonts again.
      if (AFXHost* output = Panel(FramePanel::kOutput); output && AfxIsLiveHost(output))
        output->SendMessage(kMsgPanelCommand, kPanelApplyTextFonts, 0);
      if (auto* editor = dynamic_cast<AFXHost*>(MacroEditor()))
        editor->SendMessage(kMsgPanelCommand, kPanelApplyTextFonts, 0);
      // So do the feature editor's two code editors.
      if (AFXHost* features = Panel(FramePanel::kOpenTypeDialog); features && AfxIsLiveHost(features))
        features->SendMessage(kMsgPanelCommand, kPanelApplyTextFonts, 0);
      return true;
    case kPanelOpenTypeFont:
      // The feature editor shows the current font again (the kern rebuild
      // changed its blocks).
      if (AFXHost* features = Panel(FramePanel::kOpenTypeDialog); features && AfxIsLiveHost(features))
        features->SendMessage(kMsgPanelCommand, kPanelOpenTypeFont, argument);
      return true;
    case kPanelFontInfo:
      FontInfo(int32_t(argument));
      return true;
    case kPanelAddFont: {
      // A font made elsewhere joins the list without a file and becomes
      // the current one.
      auto* font = reinterpret_cast<FONT*>(argument);
      if (!font) return true;
      OPENFONTLIST& list = TheFontList();
      list.AddFont(font, nullptr);
      list.current = list.Count() - 1;
      SendMessage(kMsgFontAdded, 0, 0);
      return true;
    }
    case kPanelMoveWindowItem:
      // A window moved to another font: the fonts panel lists it there.
      RefreshFontsPanel();
      return true;
    case kPanelStatusPanes:
      switch (WindowKind(active)) {
        case kGlyphWindowKind:
          statusPanes_ = {55555, ID_STATUS_NODE_X, ID_STATUS_POSITION_X, ID_STATUS_POSITION_Y};
          break;
        case kFontWindowKind:
        case kMetricsWindowKind:
          statusPanes_ = {55555, ID_INDICATOR_GLYPHNAME, ID_INDICATOR_UNICODE, ID_INDICATOR_SELECTION};
          break;
        default:
          break;
      }
      return true;
    case kPanelTransformValues:
    case kPanelTransformPage:
      // A running transformation's page and values, for the Transformation
      // panel when there is one.
      if (AFXHost* panel = Panel(FramePanel::kTransformation); panel && AfxIsLiveHost(panel))
        panel->SendMessage(kMsgPanelCommand, WPARAM(command), argument);
      return true;
    case kPanelShowTransformation:
      // A window's transformation command: the one-action dialog.
      OpenOneActionDialog(-1);
      return true;
    case kPanelTransformRange:
      OnTransformRange();
      return true;
    case kPanelLocalBarChanged:
    case kPanelMeterBarChanged:
      // The active glyph window's own bars.
      if (AFXMDIWindow* glyphWindow = GetActiveGlyphWindow())
        glyphWindow->SendMessage(kMsgPanelCommand, WPARAM(command), argument);
      return true;
    case kPanelInsertPrimitive:
      // The primitives panel's choice goes to the active glyph window.
      if (AFXMDIWindow* glyphWindow = GetActiveGlyphWindow())
        glyphWindow->SendMessage(kMsgPanelCommand, WPARAM(command), argument);
      return true;
    case kPanelShowInFontWindow:
      ShowFontWindowOfActiveGlyph();
      return true;
    case kPanelAttachVectors:
      AttachVectorsPanel(CurrentFont(), nullptr);
      return true;
    case kPanelRelayFirst:
    case kPanelRelayLast:
      for (AFXHost* window : DocumentWindowsInOrder()) window->SendMessage(kMsgPanelCommand, WPARAM(command), argument);
      return true;
    case kPanelClearStatus:
      statusPanes_.clear();
      return true;
    case kPanelAddComponent:
      AddComponentToChosenGlyphs(int32_t(argument));
      return true;
    case kPanelCloseSelectedGlyphWindows:
      CloseGlyphWindowsOfSelection(argument);
      return true;
    case kPanelRefreshLayers:
    case kPanelGlyphWindowRefreshed:
    case kPanelLayersMaskMode:
      // The Layers panel takes the glyph windows' words from the options
      // again, or its mask mode; the Transformation panel follows the
      // refreshed glyph window.
      if (AFXHost* layers = Panel(FramePanel::kELayers); layers && AfxIsLiveHost(layers))
        layers->SendMessage(kMsgPanelCommand, WPARAM(command), argument);
      if (AFXHost* transformation = Panel(FramePanel::kTransformation);
          command == kPanelGlyphWindowRefreshed && transformation && AfxIsLiveHost(transformation))
        transformation->SendMessage(kMsgPanelCommand, WPARAM(command), argument);
      // The OpenType preview and the anchors panel follow the glyph of the
      // active glyph window that changed it.
      if (command == kPanelGlyphWindowRefreshed && active && reinterpret_cast<AFXHost*>(argument) == active &&
          WindowKind(active) == kGlyphWindowKind) {
        const LPARAM glyph = LPARAM(int32_t(active->SendMessage(kMsgQueryCurrentGlyph)));
        for (FramePanel panel : {FramePanel::kFeaturePreview, FramePanel::kAnchors})
          if (AFXHost* host = Panel(panel); host && AfxIsLiveHost(host))
            host->SendMessage(kMsgSetFontIndex, WPARAM(CurrentFont() ? TheFontList().current : -1), glyph);
      }
      return true;
    case kPanelAnchorsShown:
      if (AFXHost* anchors = Panel(FramePanel::kAnchors); anchors && AfxIsLiveHost(anchors))
        anchors->SendMessage(kMsgSetFontIndex, WPARAM(CurrentFont() ? TheFontList().current : -1),
                             LPARAM(int32_t(OnQueryCurrentGlyph(0, 0))));
      return true;
    default:
      return false;
  }
}

void FMAIN::FontInfo(int32_t index) {
  OPENFONTLIST& list = TheFontList();
  if (index < 0) index = list.Count() > 0 ? list.current : -1;
  FONT* font = list.GetFont(index);
  if (!font) return;
  FrameDialogRecord record;
  record.font = font;
  record.fontIndex = index;
  record.answer = 901;
  const WEIGHTVECTOR weights = font->info.weight_vector;
  // The dialog may change the units per em: it reads and sets the pending
  // value, which the font takes only when the person agrees.
  font->upmBeforeEdit = font->info.upm;
  // The dialog lives in a later library; without it nothing opens.
  RunFrameDialog(FrameDialogKind::kFontInfo, this, record);
  // The units per em each font was last given on the dialog's page: one
  // entered there keeps the font modified even when Cancel takes it back.
  std::vector<std::pair<FONT*, int32_t>> pendingUpms;
  for (const FrameDialogRecord::FontBackup& backup : record.fontInfoBackups)
    if (backup.font) pendingUpms.emplace_back(backup.font, std::exchange(backup.font->upmBeforeEdit, -1));
  font->upmBeforeEdit = -1;
  const bool weightsChanged =
      font->design && font->design->masterCount > 1 && !font->info.weight_vector.IsEqual(weights);
  if (record.answer == 901) {
    // Every font the dialog changed goes back to its copy.
    for (const FrameDialogRecord::FontBackup& backup : record.fontInfoBackups) {
      if (!backup.font || !backup.copy || list.IndexOf(backup.font) < 0) continue;
      // The glyphs' undo steps and the encodings stay the font's own: the
      // dialog changes neither, and an encoding copied back and forth
      // would not come back byte for byte (its generated names).
      FONT* target = backup.font;
      // Nobody hears of the font before it is whole again.
      FONT::ChangedFunc changed = std::exchange(target->changed, nullptr);
      UNDOHISTORY* undo = std::exchange(target->undo, nullptr);
      ENCODING* encoding = std::exchange(target->encoding, nullptr);
      ENCODING* customEncoding = std::exchange(target->customEncoding, nullptr);
      ENCODING* copyEncoding = std::exchange(backup.copy->encoding, nullptr);
      ENCODING* copyCustom = std::exchange(backup.copy->customEncoding, nullptr);
      const int32_t rescaledTo = target->info.upm;
      target->Assign(backup.copy.get(), false);
      backup.copy->encoding = copyEncoding;
      backup.copy->customEncoding = copyCustom;
      target->undo = undo;
      target->encoding = encoding;
      target->customEncoding = customEncoding;
      target->changed = changed;
      // A rescale stays (the copy was taken after it) and keeps the font
      // modified, as does a change made before the dialog.
      bool upmChanged = rescaledTo != backup.upm || backup.copy->info.upm != backup.upm;
      for (const auto& [pendingFont, pendingUpm] : pendingUpms)
        upmChanged |= pendingFont == target && pendingUpm > 0 && pendingUpm != backup.upm;
      backup.font->SetModified(upmChanged || backup.modified ? 1 : 0);
    }
  } else if (record.answer == 900) {
    font->SetModified(1);
    // Only the fonts whose hinting row was deleted lose their hinting.
    for (FONT* target : record.removeHinting)
      if (target && list.IndexOf(target) >= 0) target->ResetTrueTypeData();
  }
  if (weightsChanged) font->ClearGlyphPreviewCaches();
  SendMessage(kMsgFontChanged, WPARAM(index), 0);
  if (record.namesChanged) SendMessage(kMsgFrameSetting, kSettingCurrentFont, -1);
  SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

void FMAIN::ShowFontWindowOfActiveGlyph() {
  AFXMDIWindow* active = GetActiveMDIWindow();
  if (!active) return;
  const int32_t font = int32_t(active->SendMessage(kMsgQueryFontIndex));
  if (font < 0) return;
  const int32_t glyph = int32_t(active->SendMessage(kMsgQueryCurrentGlyph));
  AFXHost* chart = FindFontWindow(font);
  if (!chart) return;
  ActivateFontWindow(WPARAM(font));
  if (auto* doc = dynamic_cast<FrameDocument*>(chart); doc && glyph >= 0) doc->SelectGlyphCell(glyph, false);
}

void FMAIN::AddComponentToChosenGlyphs(int32_t component) {
  AFXMDIWindow* active = GetActiveMDIWindow();
  FONT* font = CurrentFont();
  if (!active || !font) return;
  std::vector<int32_t> glyphs;
  if (WindowKind(active) == kFontWindowKind) {
    if (auto* doc = dynamic_cast<FrameDocument*>(active)) glyphs = doc->GlyphsOfChosenCells();
  } else {
    const int32_t current = int32_t(active->SendMessage(kMsgQueryCurrentGlyph));
    if (current < 0) return;
    glyphs.push_back(current);
  }
  const GLYPH* added = component >= 0 && component < font->GlyphCount() ? font->GetGlyph(component) : nullptr;
  for (const int32_t index : glyphs) {
    GLYPH* glyph = index >= 0 && index < font->GlyphCount() ? font->GetGlyph(index) : nullptr;
    // A glyph never becomes a component of itself, directly or through the
    // components it would copy.
    if (!glyph || !added || index == component || added->UsesComponent(index)) continue;
    if (!glyph->AddComponent(nullptr, component, font->glyphs, nullptr, 2)) continue;
    GLYPHCHANGE change(font, index);
    glyph->AddComponent(nullptr, component, font->glyphs, nullptr, 0);
    glyph->InvalidateCaches();
  }
  if (AfxIsLiveHost(active)) active->SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
}

void FMAIN::CloseGlyphWindowsOfSelection(LPARAM argument) {
  // The font window that sends it names itself; a font index asks about
  // the active font window's selection.
  auto* sender = reinterpret_cast<AFXHost*>(argument);
  const bool named = AfxIsLiveHost(sender);
  AFXHost* fontWindow = named ? sender : GetActiveMDIWindow();
  auto* selection = dynamic_cast<FrameDocument*>(fontWindow);
  if (!selection || WindowKind(fontWindow) != kFontWindowKind) return;
  const int32_t font = int32_t(fontWindow->SendMessage(kMsgQueryFontIndex));
  // Glyph numbers of another font say nothing about this selection.
  if (font < 0 || (!named && int32_t(argument) != font)) return;
  std::vector<AFXHost*> closing;
  for (AFXMDIWindow* w : AfxDocumentWindows())
    if (WindowKind(w) == kGlyphWindowKind && int32_t(w->SendMessage(kMsgQueryFontIndex)) == font &&
        selection->IsGlyphCellSelected(int32_t(w->SendMessage(kMsgQueryCurrentGlyph))))
      closing.push_back(w);
  for (AFXHost* w : closing)
    if (AfxIsLiveHost(w)) w->SendMessage(WM_CLOSE, 0, 0);
}

void FMAIN::SaveMetrics(int32_t master, const WEIGHTVECTOR* weights) {
  FONT* font = CurrentFont();
  if (!font) return;
  const bool masters = MasterCount(font) >= 2;
  std::string name =
      font->filePath && *font->filePath ? fs::path(font->filePath).stem().string() : FontNameForFile(font);
  const char* extension = "afm";
  switch (lastMetricsFormat_) {
    case 3:
      extension = masters ? "mmm" : "pfm";
      break;
    case 4:
      extension = masters ? "amm" : "afm";
      break;
    case 1:
      extension = "pfm";
      break;
    default:
      break;
  }
  // The panel's format pop-up starts at the group of that extension and
  // puts its own extension on the name.
  CSaveMetricsDialog panel(extension, name.c_str(), masters, this);
  panel.title = FrameText("IDSD_SAVE_METRICS");
  if (const char* folder = GetStoredDirectory("MetricsSave")) panel.initialFolder = folder;
  if (panel.DoModal() != 900) return;
  const std::string path = panel.GetPathName();
  SetStoredDirectory(fs::path(path).parent_path().c_str(), "MetricsSave");
  if (int32_t chosen = panel.ChosenKind()) lastMetricsFormat_ = chosen;
  // The kind follows the name's extension; a name of no kind says so.
  WriteMetricsFile(TheFontList().current, path, master, TheAppDialogsState().writeInf, weights);
}
