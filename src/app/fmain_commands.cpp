// The main frame's commands beyond the file commands: new glyph windows,
// the floating panels and the toolbars shown and hidden, the master
// stepping, the document tabs, the dialogs run over the frame, and the
// status-bar fields that show the current glyph. Each command's state rule
// sits beside its execution.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/fmain.h"
#include "app/fonts_panel.h"
#include "app/frame_codes.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "toolbars/toolbar_manager.h"

namespace {

// The commands without a state handler ("always"): the handled query
// enables them. Sorted.
constexpr uint32_t kFrameAlwaysCommands[] = {
    ID_SHIFTTAB_KEY,
    ID_HELP_KEYBOARDSHORTCUTS,
    ID_HELP_INDEX,
};

// Toolbar commands and the bar each toggles.
struct TOOLBARCOMMAND {
  uint32_t command;
  uint32_t bar;
};
constexpr TOOLBARCOMMAND kFrameToolbarCommands[] = {
    {IDD_TOOLBAR_MMASTER, IDD_TOOLBAR_MMASTER},
    {IDD_TOOLBAR_MARK, IDD_TOOLBAR_MARK},
    {IDD_TOOLBAR_HINTSGUIDES, IDD_TOOLBAR_HINTSGUIDES},
    {IDD_TOOLBAR_TEMPLATES, IDD_TOOLBAR_TEMPLATES},
    {IDD_TOOLBAR_BACKGROUND, IDD_TOOLBAR_BACKGROUND},
    {IDR_OPTIONS_BAR, IDR_OPTIONS_BAR},
    {IDR_SNAP_LAYERS, IDR_SNAP_LAYERS},
    {ID_TOOLBARS_PANELS, IDR_PANELS},
    {ID_TOOLBARS_MACROCALL, IDR_MACROCALL_BAR},
    {ID_TOOLBARS_STATUSBAR, IDD_TOOLBAR_STATUS},
    {ID_TOOLBARS_DRAW, IDR_DRAW_EDIT},
    {ID_TOOLBARS_SKETCH, IDR_DRAW_SKETCH},
    {ID_TOOLBARS_TRANSFORM, IDR_DRAW_TRANSFORM},
    {ID_TOOLBARS_STANDARD, IDR_MAINFRAME},
    {ID_TOOLBARS_TOOLS, IDR_DRAW_EDIT},
    {ID_TOOLBARS_EDITPROPERTIES, IDR_DEREVI},
    {ID_TOOLBARS_PAINT, IDR_DRAW_VP},
};

const TOOLBARCOMMAND* FindToolbarCommand(uint32_t command) {
  for (const TOOLBARCOMMAND& row : kFrameToolbarCommands)
    if (row.command == command) return &row;
  return nullptr;
}

// Panel commands: the panel, the setting number of its remembered shown
// state (0: none remembered), and the maker of its floating frame when a
// later library makes it (kCount: the main frame makes it).
struct PANELCOMMAND {
  uint32_t command;
  FMAIN::FramePanel panel;
  int32_t setting;
  FrameObjectKind maker = FrameObjectKind::kCount;
};
constexpr PANELCOMMAND kFramePanelCommands[] = {
    {CG_ID_VIEW_MACROOUTPUT, FMAIN::FramePanel::kOutput, 0, FrameObjectKind::kOutputBar},
    {ID_SHOW_LAYERS, FMAIN::FramePanel::kLayers, 12, FrameObjectKind::kMastersFrame},
    {ID_SHOW_AXIS, FMAIN::FramePanel::kVectors, 11},
    {ID_SHOW_PRIMITIVES, FMAIN::FramePanel::kPrimitives, 13, FrameObjectKind::kPrimitivesFrame},
    {CG_ID_VIEW_OPENTYPE, FMAIN::FramePanel::kOpenTypeBar, 0, FrameObjectKind::kOpenTypeBar},
    {ID_SHOW_EDITLAYERS, FMAIN::FramePanel::kELayers, 19, FrameObjectKind::kEditLayersFrame},
    {CG_ID_VIEW_OPENTYPESAMPLE, FMAIN::FramePanel::kOpenTypeSample, 0, FrameObjectKind::kOpenTypeFrame},
    {ID_SHOW_COLLECTION, FMAIN::FramePanel::kCollection, 0, FrameObjectKind::kCollectFrame},
    {ID_TOOLBARS_MAPFRAME, FMAIN::FramePanel::kMapFrame, 23, FrameObjectKind::kMapFrame},
    {ID_SHOW_TRANSFORMATION, FMAIN::FramePanel::kTransformation, 25, FrameObjectKind::kTransformationFrame},
    {ID_SHOW_FONTS, FMAIN::FramePanel::kFonts, 20},
};

// The class-file commands of the menus: the classes panel carries them out
// (open, save, reset, check).
bool IsClassesPanelCommand(uint32_t command) {
  return command == ID_CLASSES_RESET || command == ID_CLASSES_OPEN || command == ID_CLASSES_SAVE ||
         command == ID_CLASSES_CLEAN;
}

const PANELCOMMAND* FindPanelCommand(uint32_t command) {
  for (const PANELCOMMAND& row : kFramePanelCommands)
    if (row.command == command) return &row;
  return nullptr;
}

int32_t FrameAxisCount(const FONT* font) { return font && font->design ? font->design->axisCount : 0; }

// The status text of a glyph's Unicode values: one or two stand alone,
// three or more show the first two and "...", none shows "....".
std::string GlyphUnicodeStatusText(const GLYPH& glyph) {
  const int count = glyph.UnicodeCount();
  if (count == 0) return "....";
  std::string text;
  for (int i = 0; i < std::min(count, 2); ++i) {
    char value[16];
    std::snprintf(value, sizeof value, "%.4X", unsigned(glyph.GetUnicode(i)));
    if (i) text += ", ";
    text += value;
  }
  if (count > 2) text += ", ...";
  return text;
}

}  // namespace

bool FMAIN::ExecutesFrameCommand(uint32_t command) {
  static_assert(std::is_sorted(std::begin(kFrameAlwaysCommands), std::end(kFrameAlwaysCommands)));
  return std::binary_search(std::begin(kFrameAlwaysCommands), std::end(kFrameAlwaysCommands), command);
}

void FMAIN::OnUpdateToolbar(CCmdUI* ui, uint32_t number) {
  CToolbarManager* manager = AfxGetToolbarManager();
  const CToolbarObject* bar = manager ? manager->FindToolbarObject(number, 0, nullptr) : nullptr;
  ui->Enable(true);
  ui->SetCheck(bar && bar->IsShown() ? 1 : 0);
}

bool FMAIN::ExecuteFrameCommand(uint32_t command, LPARAM lParam) {
  (void)lParam;
  if (const TOOLBARCOMMAND* row = FindToolbarCommand(command)) {
    ToggleToolbar(row->bar);
    return true;
  }
  if (const PANELCOMMAND* row = FindPanelCommand(command)) {
    AFXHost* host = Panel(row->panel);
    if (!host || !AfxIsLiveHost(host)) return true;
    const bool show = !PanelShown(row->panel);
    if (show)
      RevealPanel(row->panel, 5);
    else
      host->ShowWindow(0);
    if (row->setting) rememberedPanels_[size_t(row->setting)] = show ? 1 : 0;
    // A shown classes panel takes the current font now (force and now).
    if (show && row->panel == FramePanel::kCollection)
      if (AFXHost* classes = Panel(FramePanel::kClasses); classes && AfxIsLiveHost(classes))
        classes->SendMessage(kMsgSetFontIndex, WPARAM(CurrentFont() ? TheFontList().current : -1), 3);
    // So does a shown code-point map; the Masters panel takes the active
    // window's design and master.
    if (show && row->panel == FramePanel::kMapFrame)
      if (AFXHost* map = Panel(FramePanel::kCoverageMap); map && AfxIsLiveHost(map))
        map->SendMessage(kMsgSetFontIndex, WPARAM(CurrentFont() ? TheFontList().current : -1), 0);
    if (show && row->panel == FramePanel::kLayers) host->SendMessage(kMsgPanelCommand, kPanelRefresh, 0);
    // A shown feature editor takes the current font.
    if (show && row->panel == FramePanel::kOpenTypeBar)
      if (AFXHost* editor = Panel(FramePanel::kOpenTypeDialog); editor && AfxIsLiveHost(editor))
        editor->SendMessage(kMsgSetFontIndex, WPARAM(CurrentFont() ? TheFontList().current : -1), 0);
    // A shown OpenType preview window takes the current font, its preview
    // and anchors tabs the active glyph window's glyph (a font window's:
    // the anchors tab only).
    if (show && row->panel == FramePanel::kOpenTypeSample) {
      AFXMDIWindow* active = GetActiveMDIWindow();
      const int32_t kind = WindowKind(active);
      const WPARAM index = WPARAM(CurrentFont() ? TheFontList().current : -1);
      host->SendMessage(kMsgSetFontIndex, index, 0);
      if (kind == kGlyphWindowKind || kind == kFontWindowKind) {
        const LPARAM glyph = LPARAM(int32_t(active->SendMessage(kMsgQueryCurrentGlyph)));
        for (FramePanel panel : {FramePanel::kAnchors, FramePanel::kFeaturePreview})
          if (AFXHost* tab = Panel(panel);
              tab && AfxIsLiveHost(tab) && (kind == kGlyphWindowKind || panel == FramePanel::kAnchors))
            tab->SendMessage(kMsgSetFontIndex, index, glyph);
      }
    }
    // The Axis panel takes the current font and the active window's weights.
    if (show && row->panel == FramePanel::kVectors) AttachVectorsPanel(CurrentFont(), GetActiveMDIWindow());
    if (show && row->panel == FramePanel::kFonts) RefreshFontsPanel();
    return true;
  }
  // The classes and fonts panels carry out their own commands.
  if (const bool classes = IsClassesPanelCommand(command); classes || CFontsDlg::IsPanelCommand(command)) {
    if (AFXHost* panel = Panel(classes ? FramePanel::kClasses : FramePanel::kFonts); panel && AfxIsLiveHost(panel))
      panel->SendMessage(kMsgCommand | command, 0, lParam);
    return true;
  }
  FrameDialogRecord record;
  record.font = CurrentFont();
  switch (command) {
    case ID_TOOLS_MACRO:
      // Shows or hides the macro editor; showing needs the runtime.
      if (FrameMacroEditor* editor = MacroEditor()) {
        if (editor->MacroShown()) {
          if (auto* window = dynamic_cast<AFXHost*>(editor)) window->ShowWindow(0);
        } else if (ScriptingOn()) {
          editor->ShowMacroEditor();
        }
      }
      return true;
    case ID_FILE_GENERATEALL:
      RunFrameDialog(FrameDialogKind::kGenerateFonts, this, record);
      return true;
    case ID_FILE_MACEXPORT:
      RunFrameDialog(FrameDialogKind::kMacExport, this, record);
      return true;
    case ID_FILE_SEARCH:
      RunFrameDialog(FrameDialogKind::kFindFontFiles, this, record);
      return true;
    case ID_NEW_GLYPHEDIT:
      if (CurrentFont()) OpenNewGlyphWindow(GetCurrentGlyphIndex(), TheFontList().current, -1, nullptr);
      return true;
    case ID_VIEW_MDI_TABS:
      documentTabs_ = !documentTabs_;
      return true;
    case ID_TOOLBARS_AUTO:
      options_->HideToolbars = options_->HideToolbars ? 0 : 1;
      return true;
    case ID_ACTION_SCROLL_MASTERS:
      OnNextMaster();
      return true;
    case ID_ACTION_SCROLL_MASTERS_BACK:
      OnPreviousMaster();
      return true;
    case ID_ACTION_PROPERTIES:
      // The page that fits the glyph window's selection.
      UpdatePropertiesPanel(kPropertiesShow, 0);
      if (GLYPH* glyph = GetActiveGlyphWindow() ? GetCurrentGlyph() : nullptr)
        UpdatePropertiesPanel(glyph->handle ? 1 : 14, 0);
      else
        UpdatePropertiesPanel(14, 0);
      return true;
    case ID_FILE_FONTINFO:
      // Whichever window is in front: the current font's information.
      FontInfo(-1);
      return true;
    case ID_WINDOW_CLOSEALLGLYPHEDIT: {
      // Collected first: each closes and leaves the list of windows.
      std::vector<AFXMDIWindow*> glyphWindows;
      for (AFXMDIWindow* w : AfxDocumentWindows())
        if (WindowKind(w) == kGlyphWindowKind) glyphWindows.push_back(w);
      for (AFXMDIWindow* w : glyphWindows)
        if (AfxIsLiveHost(w)) w->SendMessage(WM_CLOSE, 0, 0);
      return true;
    }
    case ID_WINDOW_MANAGER:
    case ID_SHIFTTAB_KEY:
    case ID_HELP_KEYBOARDSHORTCUTS:
    case ID_HELP_INDEX:
      return true;
    default:
      return false;
  }
}

bool FMAIN::UpdateFrameCommand(uint32_t command, CCmdUI* ui) {
  // The classes and fonts panels answer for their own commands.
  if (const bool classes = IsClassesPanelCommand(command); classes || CFontsDlg::IsPanelCommand(command)) {
    AFXHost* panel = Panel(classes ? FramePanel::kClasses : FramePanel::kFonts);
    if (panel && AfxIsLiveHost(panel))
      panel->SendMessage(kMsgCommandState | command, 0, reinterpret_cast<LPARAM>(ui));
    else
      ui->Enable(false);
    return true;
  }
  OPENFONTLIST& list = TheFontList();
  const bool fontOpen = list.Count() > 0;
  FONT* font = CurrentFont();
  AFXMDIWindow* active = GetActiveMDIWindow();
  const int32_t activeKind = WindowKind(active);
  auto state = [&](bool enabled, bool marked = false) {
    ui->Enable(enabled);
    ui->SetCheck(marked ? 1 : 0);
    return true;
  };
  if (const TOOLBARCOMMAND* row = FindToolbarCommand(command)) {
    CToolbarManager* manager = AfxGetToolbarManager();
    if (command == ID_TOOLBARS_MACROCALL && !pythonStarted_ &&
        !(manager && manager->FindToolbarObject(row->bar, 0, nullptr)))
      return state(false);
    OnUpdateToolbar(ui, row->bar);
    return true;
  }
  // A panel whose floating frame nobody registered never comes.
  if (const PANELCOMMAND* row = FindPanelCommand(command);
      row && row->maker != FrameObjectKind::kCount && !HasFrameObject(row->maker))
    return state(false);
  switch (command) {
    case ID_FILE_GENERATEALL:
      return state(fontOpen && HasFrameDialog(FrameDialogKind::kGenerateFonts));
    case ID_FILE_MACEXPORT:
      return state(fontOpen && HasFrameDialog(FrameDialogKind::kMacExport));
    case ID_FILE_SEARCH:
      return state(HasFrameDialog(FrameDialogKind::kFindFontFiles));
    case ID_WINDOW_MANAGER:
      return state(fontOpen);
    case ID_FILE_FONTINFO:
      return state(font && HasFrameDialog(FrameDialogKind::kFontInfo));
    case ID_WINDOW_CLOSEALLGLYPHEDIT: {
      const auto& windows = AfxDocumentWindows();
      return state(std::any_of(windows.begin(), windows.end(),
                               [](AFXMDIWindow* w) { return WindowKind(w) == kGlyphWindowKind; }));
    }
    case ID_NEW_GLYPHEDIT:
      return state(font && active && active->SendMessage(kMsgQueryCurrentGlyph) >= 0 &&
                   HasFrameObject(FrameObjectKind::kGlyphWindow));
    case ID_VIEW_MDI_TABS:
      // Marked by the flag, never enabled in menus.
      ui->Enable(false);
      ui->SetCheck(documentTabs_ ? 1 : 0);
      return true;
    case ID_SHOW_LAYERS:
      return state(font && font->LayerCount() > 1 && activeKind != kFontWindowKind, PanelShown(FramePanel::kLayers));
    case ID_SHOW_AXIS:
      return state(font && font->LayerCount() > 1 &&
                       !(activeKind == kFontWindowKind && !PanelShown(FramePanel::kFeaturePreview)),
                   PanelShown(FramePanel::kVectors));
    case ID_SHOW_EDITLAYERS:
      return state(font && activeKind == kGlyphWindowKind, PanelShown(FramePanel::kELayers));
    case ID_SHOW_PRIMITIVES:
      return state(font && activeKind == kGlyphWindowKind, PanelShown(FramePanel::kPrimitives));
    case ID_SHOW_TRANSFORMATION:
    case ID_TOOLBARS_MAPFRAME:
    case ID_SHOW_COLLECTION:
    case ID_SHOW_FONTS:
    case CG_ID_VIEW_OPENTYPE:
    case CG_ID_VIEW_OPENTYPESAMPLE:
    case CG_ID_VIEW_MACROOUTPUT:
      return state(true, PanelShown(FindPanelCommand(command)->panel));
    case ID_ACTION_PROPERTIES:
      return state(HasFrameObject(FrameObjectKind::kPropertyFrame));
    case ID_TOOLS_MACRO: {
      FrameMacroEditor* editor = MacroEditor();
      const bool shown = editor && editor->MacroShown();
      return state(editor && (ScriptingOn() || shown), shown);
    }
    case ID_TOOLBARS_AUTO:
      return state(true, options_->HideToolbars != 0);
    case ID_ACTION_GENERATEINSTANCE:
      return state(FrameAxisCount(font) >= 1 && HasFrameDialog(FrameDialogKind::kGenerateInstance));
    case ID_ACTION_ADDNEWAXIS:
      return state(font && FrameAxisCount(font) <= 3);
    case ID_ACTION_ASSIGNMASK:
      return state(font != nullptr && HasFrameDialog(FrameDialogKind::kAssignMask));
    case ID_ACTION_SCROLL_MASTERS:
    case ID_ACTION_SCROLL_MASTERS_BACK:
      return state(FrameAxisCount(font) >= 1 && active && activeKind != kFontWindowKind);
    case ID_INDICATOR_UNICODE:
    case ID_INDICATOR_GLYPHNAME: {
      const GLYPH* glyph = GetCurrentGlyph();
      ui->Enable(glyph != nullptr);
      if (!glyph)
        ui->SetText("---");
      else
        ui->SetText(command == ID_INDICATOR_UNICODE ? GlyphUnicodeStatusText(*glyph).c_str()
                    : glyph->name                   ? glyph->name
                                                    : "");
      return true;
    }
    case ID_INDICATOR_HINTS: {
      const GLYPH* glyph = GetCurrentGlyph();
      ui->Enable(glyph && glyph->instructions && glyph->instructionLength > 0);
      return true;
    }
    case ID_INDICATOR_NTTE: {
      const GLYPH* glyph = GetCurrentGlyph();
      ui->Enable(glyph && glyph->ttdata);
      return true;
    }
    case ID_STATUS_POSITION_X:
    case ID_STATUS_POSITION_Y:
    case ID_STATUS_NODE_X:
    case ID_STATUS_NODE_Y:
      ui->Enable(false);
      ui->SetText("");
      return true;
    default:
      return false;
  }
}
