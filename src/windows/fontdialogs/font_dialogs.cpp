// The font window's dialog commands and the main frame's Find Font Files,
// rendering test and batch generate dialogs, registered once at start.
#include "windows/fontdialogs/font_dialogs.h"

#include "app/fmain.h"
#include "app/font_command_codes.h"
#include "app/frame_objects.h"
#include "framework/commands/command_ids.h"
#include "windows/fontdialogs/change_weight_dlg.h"
#include "windows/fontdialogs/class_panel.h"
#include "windows/fontdialogs/cleanup_dlg.h"
#include "windows/fontdialogs/find_font_dlg.h"
#include "windows/fontdialogs/generate_fonts_dlg.h"
#include "windows/fontdialogs/get_glyph_sample.h"
#include "windows/fontdialogs/layers_panel.h"
#include "windows/fontdialogs/map_dlg.h"
#include "windows/fontdialogs/mark_dlg.h"
#include "windows/fontdialogs/mask_master_dlg.h"
#include "windows/fontdialogs/masters_panel.h"
#include "windows/fontdialogs/name_lists.h"
#include "windows/fontdialogs/name_suffix_dlg.h"
#include "windows/fontdialogs/panel_frame.h"
#include "windows/fontdialogs/paste_special_dlg.h"
#include "windows/fontdialogs/reencode_dlg.h"
#include "windows/fontdialogs/relocate_dlg.h"
#include "windows/fontdialogs/source_font_dlgs.h"
#include "windows/fontdialogs/stroke_options_dlg.h"
#include "windows/fontwindow/chart_actions.h"
#include "windows/fontwindow/chart_questions.h"
#include "windows/preview/rendering_test_dlg.h"

namespace {

constexpr uint32_t kOutlineContent = 1;  // GLYPH::Present: nodes

// Paste and Append end with the suffix command while its option is on.
void SuffixAfterPaste(FCHART* window) {
  if (NameSuffixOptions().afterPaste) RunAddSuffixCommand(window);
}

// The main frame's remembered shown states of the panels (kMsgFrameSetting).
constexpr int32_t kMastersState = 12, kEditLayersState = 19, kMapFrameState = 23;

// A successful panel goes into the frame's kLayers slot, while kELayers belongs to the panel made
// by the next function. When MakePanelFrame gives null, nothing is attached and null goes back to
// the caller. The unnamed arguments are not used here and stand only to fit the registered
// function type.
AFXHost* MakeMastersPanel(FMAIN* frame, const char*, uint32_t) {
  CPanelFrame* panel = MakePanelFrame(frame, new CLayersList(nullptr), CLayersList::kTemplate, kMastersState,
                                      "IDS_LAYERS_CAPTION", 620, 60);
  if (panel) frame->AttachPanel(FMAIN::FramePanel::kLayers, panel);
  return panel;
}

// This follows the same steps as MakeMastersPanel but with its own page, its own remembered state
// and the slot kELayers, so the two panels can be shown side by side without replacing each other
// in the frame.
AFXHost* MakeEditLayersPanel(FMAIN* frame, const char*, uint32_t) {
  CPanelFrame* panel = MakePanelFrame(frame, new EditLayers(nullptr), EditLayers::kTemplate, kEditLayersState,
                                      "IDSD_EDITING_LAYERS", 770, 60);
  if (panel) frame->AttachPanel(FMAIN::FramePanel::kELayers, panel);
  return panel;
}

// Unlike the two panels above, this one fills two slots: kMapFrame holds the outer panel frame and
// kCoverageMap the page inside it, so the frame can reach the page directly.
AFXHost* MakeMapPanel(FMAIN* frame, const char*, uint32_t) {
  auto* page = new CMapDlg(nullptr);
  CPanelFrame* panel = MakePanelFrame(frame, page, CMapDlg::kTemplate, kMapFrameState, "IDSD_FONT_MAP", 500, 200);
  // The page is used further down, so a failed panel has to leave here, before either slot is
  // filled.
  if (!panel) return nullptr;
  frame->AttachPanel(FMAIN::FramePanel::kMapFrame, panel);
  frame->AttachPanel(FMAIN::FramePanel::kCoverageMap, page);
  // The page turns to the current font only after both slots are filled.
  page->FollowCurrentFont();
  return panel;
}

}  // namespace

// Functions are only handed over here; no dialog or panel is made until one of them is called.
void RegisterFontDialogs() {
  // The third argument is a mask of glyph content: commands that work on outlines pass
  // kOutlineContent, while those that deal with names, marks or masters pass 0.
  SetChartDialogCommand(ID_ACTION_CHANGEWEIGHT, RunChangeWeightCommand, kOutlineContent);
  SetChartDialogCommand(ID_FONT_ADDSUFFIXTONAME, RunAddSuffixCommand, 0);
  SetChartDialogCommand(ID_MARK_CUSTOM, RunCustomMarkCommand, 0);
  SetChartDialogCommand(ID_ACTION_SIMPLIFYPATH, RunCleanUpCommand, kOutlineContent);
  SetChartDialogCommand(ID_ACTION_EXPANDSTROKE, RunExpandStrokeCommand, kOutlineContent);
  SetChartDialogCommand(ID_ACTION_RELOCATESTARTPOINTS, RunRelocateStartPointsCommand, kOutlineContent);
  SetChartDialogCommand(ID_FONT_ADDNAMESTOLIST, RunAddNamesToList, 0);
  // The two questions are plain assignments, so a later assignment to the same member replaces the
  // function set here.
  ChartQuestions().pasteSpecialParts = AskPasteSpecialParts;
  ChartQuestions().afterPaste = SuffixAfterPaste;
  RegisterFrameDialog(FrameDialogKind::kFindFontFiles, RunFindFontDialog);
  RegisterFrameDialog(FrameDialogKind::kRenderingTest, RunRenderingTest);
  RegisterFrameObject(FrameObjectKind::kCollectFrame, MakeClassesPanel);
  RegisterFrameObject(FrameObjectKind::kMastersFrame, MakeMastersPanel);
  RegisterFrameObject(FrameObjectKind::kEditLayersFrame, MakeEditLayersPanel);
  RegisterFrameObject(FrameObjectKind::kMapFrame, MakeMapPanel);
  RegisterFrameDialog(FrameDialogKind::kMergeFonts, RunMergeFontsDialog);
  RegisterFrameDialog(FrameDialogKind::kAssignMask, RunAssignMaskDialog);
  RegisterFrameDialog(FrameDialogKind::kGenerateFonts, RunGenerateFontsDialog);
  SetChartDialogCommand(ID_SYMBOL_ASSIGNNAMES, RunAssignNamesCommand, 0);
  // The two master commands also pass a fourth argument, an action function beside the one that
  // runs the command.
  SetChartDialogCommand(ID_ACTION_MASKTOMASTER, RunMaskToMasterCommand, 0, MaskToMasterAction);
  SetChartDialogCommand(ID_ACTION_EXPANDMASTER, RunExpandMasterCommand, 0, ExpandMasterAction);
  GlyphFinderSampleMaker() = MakeGlyphFinderSample;
}
