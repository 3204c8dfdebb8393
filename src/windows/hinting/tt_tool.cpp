// The hinting tool: its life with the canvas, the glyph check, the mouse
// gestures that make commands and the commands of its toolbar.
#include "windows/hinting/tt_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controls/panels/msg_dlg.h"
#include "formats/sfnt/ttf_file.h"
#include "framework/afx_host.h"
#include "framework/commands/command_ids.h"
#include "framework/settings/options.h"
#include "framework/settings/profile_store.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "geometry/contours/contour_direction.h"
#include "geometry/contours/curve_conversion.h"
#include "graphics/ext_gworld.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_hints.h"
#include "model/outline/contour_direction.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_menus.h"
#include "render/engines/fie_context.h"
#include "toolbars/toolbar_manager.h"
#include "tools/tool_messages.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/fgedit.h"
#include "windows/glyphwindow/mini_frames.h"
#include "windows/hinting/hr_options.h"
#include "windows/hinting/panel_frames.h"
#include "windows/hinting/tt_options.h"
#include "windows/hinting/tt_preview.h"
#include "windows/hinting/tth_program.h"
#include "windows/hinting/tth_sheet.h"

namespace {

// The cursor the tool starts with, the same as that of the align row below, and the one
// ChooseCursor falls back on for a mode without a row.
constexpr int16_t kAlignCursor = 194;
constexpr int16_t kIconStripPicture = 230;
constexpr uint32_t kHintingToolbar = 26107;
// The bar's Show menu: what the canvas shows, item by item.
constexpr int16_t kLayersMenu = 304;
// The order is that of the menu's items: MarkLayersMenu ticks item i + 1 for entry i, and
// OnFrameCommand turns item n back into entry n - 1. A change here needs the same change in the
// menu resource.
constexpr uint32_t kLayerItems[] = {ID_TTH_IMAGE,   ID_TTH_GRID,    ID_TTH_CENTER,
                                    ID_TTH_NUMBERS, ID_TTH_OUTLINE, ID_TTH_HILITE};

// The mode order of Tab.
constexpr uint32_t kModeCycle[] = {kTthModeAlign,       kTthModeSingle,      kTthModeDouble,
                                   kTthModeInterpolate, kTthModeMiddleDelta, kTthModeFinalDelta};

// What a mouse mode shows: its cursor and the key of its status text.
struct ModeRow {
  uint32_t mode;
  int16_t cursor;
  const char* status;
};
// The status of a mode made in stages is that of its first stage; GetStatusKey picks the later
// ones from the points already chosen.
constexpr ModeRow kModes[] = {
    {kTthModeAlign, 194, "IDS_TTHS_ALIGN"},
    {kTthModeSingle, 217, "IDS_TTHS_SINGLELINK_1"},
    {kTthModeDouble, 218, "IDS_TTHS_DOUBLELINK_1"},
    {kTthModeInterpolate, 219, "IDS_TTHS_INTERPOLATE_1"},
    {kTthModeMiddleDelta, 220, "IDS_TTHS_MIDDLEDELTA_1"},
    {kTthModeFinalDelta, 221, "IDS_TTHS_FINALDELTA_2"},
    {kTthModeBitmap, 222, "IDS_TTHS_ALIGN"},
};
// Null for a command that is no mouse mode, so callers need a fallback.
const ModeRow* FindMode(uint32_t mode) {
  for (const ModeRow& r : kModes)
    if (r.mode == mode) return &r;
  return nullptr;
}

// The contour holding the highest point of layer 0 runs clockwise (the
// TrueType way) when its signed area is negative.
bool OuterClockwise(const GLYPH* g) {
  // A top of -1 means no node was seen. Of several nodes at the same greatest height the first is
  // kept, as the test is strictly greater.
  int top = -1, topY = 0;
  for (int i = 0; i < g->nodeCount; ++i) {
    const int y = g->GetNode(i)->Y(0, 0, g->layers);
    if (top < 0 || y > topY) top = i, topY = y;
  }
  // A glyph without nodes counts as rightly directed, so nothing is reversed for it.
  return top < 0 || ContourSignedArea2(g, top, 0) < 0;
}

// One cubic node is enough: the whole glyph is then converted by CheckGlyph.
bool HasCubicCurves(const GLYPH* g) {
  for (int i = 0; i < g->nodeCount; ++i)
    if (g->GetNode(i)->Type() == nCURVE) return true;
  return false;
}

// The open flag is read from the move node that starts each contour; the flag on other node types
// is not looked at.
bool HasOpenContour(const GLYPH* g) {
  for (int i = 0; i < g->nodeCount; ++i)
    if (g->GetNode(i)->Type() == nMOVE && (g->GetNode(i)->header & nOPEN)) return true;
  return false;
}

std::string Text(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// The constructor builds the engine and the panels but loads no commands; Restart does that, after
// checking the outline.
TOOL* MakeTrueTypeTool(CEditWnd* canvas, TOOL* parent, int32_t, uint32_t) {
  auto* tool = new TTTOOL(canvas, parent);
  // The canvas takes the tool before its first start, whose questions run
  // a modal loop that may paint the canvas.
  canvas->SetCurrentTool(tool);
  tool->Restart(true);
  return tool;
}

}  // namespace

bool TTTOOL::failExportForTests = false;

TTTOOLSTATE& TheTTToolState() {
  // One state shared by every tool made in this run: the direction and the answers to the
  // conversion questions outlive the tool, which is deleted and made anew.
  static TTTOOLSTATE state;
  return state;
}

// The order of the steps matters. The size is set before the options panel shows it, the toolbar
// is placed before the options panel makes room for it, and the program frame exists before the
// preview is placed below it.
TTTOOL::TTTOOL(CEditWnd* owner, TOOL* lender) : TOOL(owner, lender) {
  SendPanelCommand(2038, 3);
  kind = kToolKindTrueType;
  secondaryId = 5;
  cursorId = kAlignCursor;
  RefreshCursor();
  frameWindow = canvas->Frame();
  // A stored size outside 2 to 512 is brought to the nearest end: 0 becomes 2 and 1000 becomes
  // 512.
  interpreter.ppm = std::clamp<int32_t>(AfxGetOptionsOrDefaults().TTHPPM, 2, 512);
  engine = FIE_CreateContext();
  uint8_t colour[6] = {0x28, 0, 0, 0, 0, 0};
  FIE_SetParameter(engine, FourCC("colr"), sizeof colour, colour);
  iconStrip = LoadPictureToPixMap(kIconStripPicture, 32);
  ShowHintingToolbar();
  CreateOptionsPanel();
  CreateProgramPanel();
  CreatePreviewPanel();
}

void TTTOOL::ShowHintingToolbar() {
  CToolbarManager* manager = AfxGetToolbarManager();
  if (!manager) return;
  // The bar opens at its last place; the first time it floats at the
  // canvas's top-left corner, in the strip that the options panel leaves
  // free above itself, not over the panel's controls.
  if (!manager->GetSavedState(kHintingToolbar, nullptr)) {
    // The place is stored before ShowToolbar is called, so that the bar opens there at once rather
    // than moving after it is drawn.
    Rect view;
    canvas->GetWindowRect(&view);
    manager->StoreSavedState({uint16_t(kHintingToolbar), view.top, view.left, 0, 0, 0, 0});
  }
  CToolbarObject* bar = manager->ShowToolbar(nullptr, kHintingToolbar, 129, true, 0);
  if (!bar) return;
  bar->title = Text("IDS_TT_TOOLS_PANEL");
  for (CToolbarItem& item : bar->items)
    if (item.pane == ToolbarItemPane::kMenuButton && uint32_t(item.command) == ID_TTH_LAYERS) item.menu = kLayersMenu;
  bar->SaveToPrefs(false);
  manager->SyncWindows();
  // The ticks are set once here, since the menu would otherwise keep the state of an earlier tool
  // until the first command.
  MarkLayersMenu();
}

void TTTOOL::MarkLayersMenu() {
  MenuRef menu = GetMenu(kLayersMenu);
  if (!menu) return;
  // Bounded by both the table and the menu, so a menu with fewer items is not indexed past its
  // end.
  for (size_t i = 0; i < std::size(kLayerItems) && i < size_t(CountMenuItems(menu)); ++i) {
    bool on = false, checked = false;
    GetModeState(kLayerItems[i], &on, &checked);
    // GetModeState has no case for this command and reports it off, so its state is asked of
    // MenuCommandState instead.
    if (kLayerItems[i] == ID_TTH_HILITE) MenuCommandState(kLayerItems[i], &on, &checked);
    // Menu items count from 1, the table from 0.
    CheckMenuItem(menu, MenuItemIndex(i + 1), checked);
  }
}

// The glyph's program is not saved here; what was not stored before is dropped with the commands.
// The values written to the profile are those that CreatePreviewPanel and CreateProgramPanel read
// back for the next tool.
TTTOOL::~TTTOOL() {
  DiscardTestFont();
  interpreter.commands.DeleteAll();
  if (engine) FIE_DisposeContext(engine);
  engine = nullptr;
  if (CToolbarManager* manager = AfxGetToolbarManager())
    if (CToolbarObject* bar = manager->FindToolbarObject(kHintingToolbar, 0, nullptr)) manager->CloseToolbar(bar, true);
  // The panels' places are kept for the next tool.
  if (CProfileStore* store = AfxGetProfileStore()) {
    store->WriteInt("General", "TTH_PreviewShow", previewShown);
    store->WriteInt("General", "TTH_ProgramShow", programShown);
    store->WriteInt("General", "TTH_ProgramExpanded", TheTTToolState().programExpanded);
    // The height is measured while the frame still exists, hence before the SavePanelFrame calls,
    // which close the frames. The outer height is kept, as CreateProgramPanel gives it back to
    // SetWindowPos as an outer height.
    if (programFrame && AfxIsLiveHost(programFrame)) {
      Rect outer;
      programFrame->GetWindowRect(&outer);
      store->WriteInt("General", "TTH_ProgramHeight", int16_t(outer.bottom - outer.top));
    }
  }
  SavePanelFrame(optionsFrame, "TTH_Container");
  SavePanelFrame(previewFrame, "TTH_Preview");
  SavePanelFrame(programFrame, "TTH_Program");
  // The frames are closed by now, so neither they nor the panels inside them may be reached
  // through the tool any more.
  programFrame = nullptr;
  programPanel = nullptr;
  optionsFrame = nullptr;
  optionsPanel = nullptr;
  previewFrame = nullptr;
  previewPanel = nullptr;
  canvas->Invalidate();
  PostToMainWindow(kMsgToolDone, 0, 0);
}

// The offset is the default place from the canvas's corner. Callers must test the result for null
// before they keep the panel's pointer.
CTTFrame* TTTOOL::MakePanelFrame(AFXDialog* panel, int32_t layout, const Size& size, const char* key,
                                 const Size& offset, const char* title, uint32_t style) {
  return OpenHintingPanelFrame(canvas, panel, layout, size.width, size.height, key, offset.width, offset.height, title,
                               style);
}

// Gives a default place as an offset from the canvas's top-left corner, not as a screen position.
// With the canvas at x 100 and the options panel ending at x 300, the width returned is 300 + 4 -
// 100 = 204.
TTTOOL::Size TTTOOL::BesideOptions(CTTFrame* above) const {
  // Right of the options panel, level with it, or below the frame given.
  Rect view, options{}, frame{};
  canvas->GetWindowRect(&view);
  // Without an options panel to stand beside, the place is the canvas's left edge, 40 pixels down.
  if (!optionsFrame || !AfxIsLiveHost(optionsFrame)) return Size{0, 40};
  optionsFrame->GetWindowRect(&options);
  int32_t top = options.top;
  if (above && AfxIsLiveHost(above)) {
    above->GetWindowRect(&frame);
    int32_t bottom = frame.bottom;
    // Below the listing as tall as More makes it.
    if (above == programFrame && programPanel) {
      Rect client;
      above->GetClientRect(&client);
      // The title bar and borders: the outer height less the client height. An outer height of 200
      // with a client height of 180 gives 20, and an expanded panel of 300 then puts the bottom at
      // least 320 below the frame's top.
      const int32_t chrome = (frame.bottom - frame.top) - (client.bottom - client.top);
      bottom = std::max<int32_t>(bottom, frame.top + chrome + programPanel->PanelHeight(true));
    }
    top = bottom + 4;
  }
  return Size{int16_t(options.right + 4 - view.left), int16_t(top - view.top)};
}

void TTTOOL::SavePanelFrame(CTTFrame* frame, const char* key) { CloseHintingPanelFrame(frame, key); }

// Copies the tool's values into the panel before its frame is made. The way back is
// ReadOptionsPanel, which has to be called before the tool uses values the user may have changed.
void TTTOOL::CreateOptionsPanel() {
  auto* panel = new CTTH_Options(nullptr);
  panel->owner = frameWindow;
  panel->font = canvas->font;
  panel->SetSize(interpreter.ppm);
  panel->roundingType = alignType;
  panel->roundDestination = roundDestination;
  panel->roundWithoutStem = roundNoStem;
  // Below the canvas's top-left corner by 40 pixels, or by more when the
  // hinting toolbar floats there and is taller.
  int32_t dy = 40;
  if (CToolbarManager* manager = AfxGetToolbarManager())
    if (CToolbarObject* bar = manager->FindToolbarObject(kHintingToolbar, 0, nullptr);
        bar && bar->GetContainer() && bar->GetDockSide() == kDockFloating) {
      Rect view;
      canvas->GetWindowRect(&view);
      // Window bounds and the canvas rectangle are compared in the same coordinates. A bar whose
      // bottom is 58 below the canvas's top pushes the panel down to 58 + 2 = 60; one that ends at
      // 30 leaves the 40.
      const Rect& b = bar->GetContainer()->windowBounds;
      if (b.left < view.left + kTthOptionsWidth && b.right > view.left && b.top <= view.top + dy)
        dy = std::max<int32_t>(dy, b.bottom - view.top + 2);
    }
  optionsFrame = MakePanelFrame(panel, kTthOptionsLayout, Size{kTthOptionsWidth, kTthOptionsHeight}, "TTH_Container",
                                Size{0, int16_t(dy)}, "IDS_TT_OPTIONS_PANEL", 0x90C80100u);
  // The panel's pointer stays null when no frame was made, and the methods that use the panel test
  // for that.
  if (!optionsFrame) return;
  optionsPanel = panel;
  optionsFrame->ShowWindow(8);
  // The canvas takes the focus back after each panel is made or shown, so that keys go on reaching
  // the tool.
  canvas->SetFocus();
}

// The frame is made even when the preview is hidden, so showing it later is no more than a
// ShowWindow call. A profile without the entry leaves it hidden.
void TTTOOL::CreatePreviewPanel() {
  if (CProfileStore* store = AfxGetProfileStore()) previewShown = store->GetInt("General", "TTH_PreviewShow", 0) != 0;
  auto* panel = new CTTH_Preview(nullptr);
  panel->owner = frameWindow;
  // Expanded, the frame takes the height it had when it was last expanded.
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const int16_t height =
      int16_t(o.PreviewExpanded ? std::max<int32_t>(o.PreviewExpandedHeight, kTthPreviewHeight) : kTthPreviewHeight);
  // By default below the listing, right of the options panel: no panel
  // covers another when all three are shown.
  previewFrame = MakePanelFrame(panel, kTthPreviewLayout, Size{kTthPreviewWidth, height}, "TTH_Preview",
                                BesideOptions(programFrame), "IDS_TT_PREVIEW_PANEL", 0x80C80500u);
  if (!previewFrame) return;
  previewPanel = panel;
  // The area is fitted before the frame is shown, for the height chosen above and not for the
  // layout's own.
  panel->FitArea(height);
  if (previewShown) previewFrame->ShowWindow(8);
  canvas->SetFocus();
}

// The panel works on the tool's own interpreter through a pointer, so the listing and the canvas
// share one list of commands. The interpreter must outlive the panel, which is why the destructor
// closes the frame itself.
void TTTOOL::CreateProgramPanel() {
  TTTOOLSTATE& state = TheTTToolState();
  if (CProfileStore* store = AfxGetProfileStore()) {
    programShown = store->GetInt("General", "TTH_ProgramShow", 0) != 0;
    state.programExpanded = store->GetInt("General", "TTH_ProgramExpanded", state.programExpanded) != 0;
  }
  auto* panel = new CTTH_Program(nullptr);
  panel->owner = frameWindow;
  panel->interpreter = &interpreter;
  panel->font = canvas->font;
  programFrame =
      MakePanelFrame(panel, kTthProgramLayout, Size{kTthProgramWidth, 0}, "TTH_Program", BesideOptions(nullptr),
                     "IDS_TT_PROGRAM_PANEL", programShown ? 0x90C80500u : 0x80C80500u);
  if (!programFrame) return;
  programPanel = panel;
  // In its frame, the panel fits the frame to its expanded state. The
  // frame can be made taller or shorter, the list taking the difference,
  // and it opens at the height it had when it closed.
  programFrame->fitContent = 1;
  programFrame->SetResizable(false, true);
  // This sizes the frame for its expanded state, so it comes before the stored height is applied;
  // the other way round the stored height would be lost.
  panel->UpdateExpanded();
  // -1 stands for no stored height, and the frame then keeps the size that UpdateExpanded gave it.
  const int32_t height = AfxGetProfileStore() ? AfxGetProfileStore()->GetInt("General", "TTH_ProgramHeight", -1) : -1;
  if (height >= 0) {
    Rect outer;
    programFrame->GetWindowRect(&outer);
    programFrame->SetWindowPos(0, 0, outer.right - outer.left, height, 1);
  }
  if (programShown) programFrame->ShowWindow(8);
  canvas->SetFocus();
}

// The flag records the user's choice and is what the destructor stores; ShowToolPanel hides the
// frame without touching it.
void TTTOOL::ShowProgram(bool show) {
  if (!programFrame || !AfxIsLiveHost(programFrame)) return;
  programShown = show ? 1 : 0;
  programFrame->ShowWindow(show ? 8 : 0);
  canvas->SetFocus();
}

// A hidden listing is opened first, so that the command picked on the canvas can be seen.
void TTTOOL::PickCommandInListing(int32_t command) {
  if (!programPanel) return;
  if (!programShown) ShowProgram(true);
  programPanel->SelectCommand(command);
}

// The preview is updated after the flag is set, since its contents may be out of date from the
// time it was hidden.
void TTTOOL::ShowPreview(bool show) {
  if (!previewFrame || !AfxIsLiveHost(previewFrame)) return;
  previewShown = show ? 1 : 0;
  previewFrame->ShowWindow(show ? 8 : 0);
  UpdatePreview();
  canvas->SetFocus();
}

// Brings the controls into the panel's members, then into the tool. It runs when a gesture ends
// and when the rounding or stem control reports a change.
void TTTOOL::ReadOptionsPanel() {
  if (!optionsPanel) return;
  optionsPanel->UpdateData(true);
  deltaFirst = optionsPanel->deltaFirst;
  deltaLast = optionsPanel->deltaLast;
  deltaValue = optionsPanel->delta.value;
  alignType = optionsPanel->roundingType;
  roundDestination = optionsPanel->roundDestination;
  roundNoStem = optionsPanel->roundWithoutStem;
  // The two radio choices and the list are folded into one number: mode 0 gives -2, mode 1 gives
  // -1, and a listed stem its index from 0. In list mode with nothing selected the earlier choice
  // stays. FillStemList does the reverse.
  if (optionsPanel->stemMode == 0)
    stemChoice = -2;
  else if (optionsPanel->stemMode == 1)
    stemChoice = -1;
  else if (optionsPanel->stemIndex >= 0)
    stemChoice = optionsPanel->stemIndex;
}

// Distances in x are the widths of vertical stems, so the horizontal direction reads the vertical
// stem list. A stem without a name is labelled by its width, such as "X: 80"; an index out of
// range gives an empty text.
std::string TTTOOL::StemLabel(int32_t index) const {
  const bool horizontal = Direction() == 1;
  const std::vector<int32_t>& widths = horizontal ? interpreter.baseVstems : interpreter.baseHstems;
  if (index < 0 || index >= int32_t(widths.size())) return "";
  if (const FONT* font = canvas->font) {
    const EXARRAY<TTINFO_STEMRECORD>& records = horizontal ? font->ttInfo.vstem_data : font->ttInfo.hstem_data;
    // The font's records can be fewer than the interpreter's widths, so the index is tested again.
    // The name may fill its array with no ending zero, hence the bounded length.
    if (index < records.count && records.data[index].name[0])
      return std::string(records.data[index].name, strnlen(records.data[index].name, sizeof records.data[index].name));
  }
  char text[32];
  std::snprintf(text, sizeof text, horizontal ? "X: %d" : "Y: %d", int(widths[size_t(index)]));
  return text;
}

// Called again whenever the direction or the font's stems change, as the list belongs to one
// direction.
void TTTOOL::FillStemList() {
  if (!optionsPanel) return;
  const size_t count = (Direction() == 1 ? interpreter.baseVstems : interpreter.baseHstems).size();
  std::vector<std::string> texts;
  for (size_t i = 0; i < count; ++i) texts.push_back(StemLabel(int32_t(i)));
  // The reverse of the folding in ReadOptionsPanel: 3 gives mode 2 with item 3, -1 gives mode 1,
  // and -2 gives mode 0. A choice beyond the end of the list keeps mode 2 but selects nothing.
  const int32_t mode = stemChoice >= 0 ? 2 : stemChoice == -1 ? 1 : 0;
  optionsPanel->SetStems(texts, mode, stemChoice >= 0 && size_t(stemChoice) < count ? stemChoice : -1);
}

void TTTOOL::UpdateOptionsBitmap() {
  if (!optionsPanel) return;
  // Negative when the glyph has no bitmap at this size; the rendered raster is then shown, with
  // the second argument 0 in bitmap mode to tell the two cases apart.
  const int32_t stored = StoredBitmap(interpreter.ppm);
  if (mode == kTthModeBitmap && stored >= 0)
    optionsPanel->SetRaster(canvas->glyph->bitmaps.data[stored].image, 1);
  else
    optionsPanel->SetRaster(&raster, mode == kTthModeBitmap ? 0 : 1);
}

// 1 is horizontal and 0 vertical. The value lives in the shared state, so a new tool starts in the
// direction the last one used.
int32_t TTTOOL::Direction() const { return TheTTToolState().direction; }

// ---- Start ------------------------------------------------------------------------------------

void TTTOOL::Restart(bool ask) {
  // The mouse handlers return while this is 0, so events that arrive while a question is open do
  // not touch half-loaded commands.
  ready = 0;
  CheckGlyph(ask);
  // The commands loaded below are not yet stored by a suspend, so OnUndoBegin may store them
  // again.
  commandsStored = 0;
  // -1 means none for each of these indices; 0 is a real point, command or zone.
  targetPoint = startPoint = secondPoint = hotPoint = hotPoint2 = -1;
  hotCommand = hotCommand2 = listCommand = currentZone = -1;
  dragZone = hotZone = -1;
  deltaDragMoved = zoneDragMoved = 0;
  interpreter.value1 = interpreter.value2 = 0;
  // The old commands go before the new glyph is attached; otherwise those of the previous glyph
  // would stay in the list beside the new ones.
  interpreter.commands.DeleteAll();
  interpreter.Attach(canvas->glyph, canvas->font);
  interpreter.LoadGlyphCommands(canvas->glyph);
  tracking = 0;
  FillStemList();
  ready = 1;
  Update(interpreter.ppm, true, true);
}

// Makes the outline fit for TrueType hinting, asking first unless told not to. Returns 1 when the
// glyph can be worked on or there is nothing to check, and 0 when a question was declined or could
// not be asked because `ask` is false.
int32_t TTTOOL::CheckGlyph(bool ask) {
  GLYPH* g = canvas->glyph;
  if (!g || !canvas->font) return 1;
  TTTOOLSTATE& state = TheTTToolState();
  // The outline is hinted, not the mask shown in its place.
  if (g->maskShown) {
    GLYPH::SwapMask(g, 0);
    g->InvalidateCaches();
    canvas->Invalidate();
    ToolChanged(canvas);
  }
  // A glyph made purely of components has no nodes and passes these three tests, so it is not
  // decomposed.
  const bool hasNodes = g->nodeCount > 0;
  const bool wrongDirection = hasNodes && !OuterClockwise(g);
  const bool cubic = hasNodes && HasCubicCurves(g);
  const bool mixed = hasNodes && g->components && g->components->count > 0;
  // A wrong direction alone can be ignored by the user's choice, but cubic curves or nodes mixed
  // with components need the conversion.
  if (cubic || mixed || (wrongDirection && !state.ignoreDirection)) {
    if (!state.convertSilently) {
      if (!ask) return 0;
      CMsgDlg box(frameWindow ? frameWindow : AfxGetMainWnd(), 27374);
      std::string text = Text("IDSD_TTH_WARNING");
      if (cubic) text += Text("IDSD_3RD_ORDER_CURVES_ARE_PRESENT_");
      if (wrongDirection) text += Text("IDSD_CONTOUR_DIRECTION_IS_WRONG");
      box.message = text.c_str();
      box.headline = Text("IDSD_TTH_QUESTION").c_str();
      box.firstCheckCaption = Text("IDSD_TTH_ALWAYS").c_str();
      box.secondCheckCaption = Text("IDSD_IGNORE_THE_DIRECTION_WARNING").c_str();
      box.firstCheck = state.convertSilently;
      box.secondCheck = state.ignoreDirection;
      // Any other answer leaves the outline as it was and does not keep the two ticks.
      if (box.DoModal() != 900) return 0;
      state.convertSilently = box.firstCheck;
      state.ignoreDirection = box.secondCheck;
    }
    // One step that ends the tool when it is undone: the glyph comes back
    // as it was before the tool took it.
    ToolWillChange(canvas, kUndoStepEndsTool);
    g->InvalidateCaches();
    // The hints are told before and after the edits, so the calls must stay in pairs around the
    // changes below.
    if (g->hints) g->hints->BeginChange(g);
    if (cubic) ConvertToQuadratic(g);
    // The choice is read again here because the dialog may just have set it: ticking the box now
    // converts the curves but keeps the directions.
    if (wrongDirection && !state.ignoreDirection) CorrectDirections(g, 1);
    // Own nodes and components cannot be hinted together, so the components are turned into
    // outline, after the glyph's own nodes were converted.
    if (g->components && g->components->count > 0) g->Decompose(canvas->font->glyphs, 7);
    if (g->hints) g->hints->EndChange(g);
    ToolChanged(canvas);
    canvas->Invalidate();
  }
  // This one is a warning alone: accepting it goes on with the open contours unchanged. It is
  // asked after the conversion, as a second question.
  if (HasOpenContour(g) && !state.hideOpenContourWarning) {
    if (!ask) return 0;
    CMsgDlg box(frameWindow ? frameWindow : AfxGetMainWnd(), 27298);
    box.message = Text("IDSD_SOME_CONTOURS_IN_THIS_GLYPH_ARE_NOT_CLOSED").c_str();
    box.headline = Text("IDSD_IT_IS_RECOMMENDED_TO_CLOSE_ANY_OPEN_CONTOURS_OR_REMOVE_THEM").c_str();
    box.firstCheckCaption = Text("IDSD_DO_NOT_SHOW_THIS_WARNING_ANYMORE").c_str();
    box.firstCheck = 0;
    if (box.DoModal() != 900) return 0;
    state.hideOpenContourWarning = box.firstCheck;
  }
  return 1;
}

// ---- Tool operations --------------------------------------------------------------------------

void TTTOOL::OnUndoBegin(int32_t) {
  // The commands are written into the glyph before the undo unless OnSuspend has already done so.
  // A glyph with no instructions is skipped. The list is then emptied, since the undo may bring
  // back another outline; Restart loads it again.
  if (!commandsStored && canvas->glyph && canvas->glyph->instructionLength > 0) StoreCommands();
  DiscardTestFont();
  interpreter.commands.DeleteAll();
}

void TTTOOL::OnSuspend() {
  if (canvas->glyph && canvas->glyph->instructionLength > 0) StoreCommands();
  // Keeps OnUndoBegin from storing a second time until the next Restart clears the mark.
  commandsStored = 1;
}

void TTTOOL::StoreCommands() {
  if (GLYPH* g = canvas->glyph) interpreter.SaveProgram(g);
}

// Commands, points and zones may all belong to the old glyph, so everything is loaded again rather
// than adjusted.
void TTTOOL::OnGlyphChanged() {
  Restart(true);
  canvas->Invalidate();
}

void TTTOOL::OnKeyDown(uint32_t key, uint32_t, uint32_t) {
  if (canvas->glyph && key == 0x30) CycleMode(false);
}

// Hides or shows the panels for a while, as when the tool is covered by another. The preview and
// the listing come back only if the user had them open, and the call is passed on to the tool that
// lent the canvas.
void TTTOOL::ShowToolPanel(int32_t show) {
  if (optionsFrame && AfxIsLiveHost(optionsFrame)) optionsFrame->ShowWindow(show ? 8 : 0);
  if (previewFrame && AfxIsLiveHost(previewFrame) && previewShown) previewFrame->ShowWindow(show ? 8 : 0);
  if (programFrame && AfxIsLiveHost(programFrame) && programShown) programFrame->ShowWindow(show ? 8 : 0);
  if (parent) parent->ShowToolPanel(show);
}

// The box always takes in the origin and the advance, so both side lines stay in view. For an
// outline from 50 to 450 with an advance of 500 it runs from 0 to 500; y grows upwards, so the top
// is the larger value.
bool TTTOOL::GetExtent(__RECT<long>* box) {
  GLYPH* g = canvas->glyph;
  if (!g || !box) return false;
  __RECT<short> r;
  g->GetBoxWithComponents(ToolDrawParams(canvas), &r, canvas->font ? canvas->font->glyphs : nullptr, 0.0, 0);
  const int advance = PackedX(g->GetAdvance(0, nullptr));
  box->left = std::min<long>({r.left, 0, advance});
  box->right = std::max<long>({r.right, 0, advance});
  box->top = std::max<long>(r.top, 0);
  box->bottom = std::min<long>(r.bottom, 0);
  // Nothing is drawn in an empty glyph, so its box is flat whatever the glyph reported.
  if (g->nodeCount == 0 && !(g->components && g->components->count)) {
    box->top = box->bottom = 0;
  }
  return true;
}

void TTTOOL::InvalidateEdges(int32_t) {
  if (!canvas->glyph || !canvas->font) return;
  canvas->Invalidate();
}

// Sets the number alone; RefreshCursor has to follow for the change to show.
void TTTOOL::ChooseCursor() {
  const ModeRow* row = FindMode(mode);
  cursorId = row ? row->cursor : kAlignCursor;
}

// The stage of a gesture is told by which points are set: none, the first, or both references.
const char* TTTOOL::GetStatusKey() {
  switch (mode) {
    case kTthModeSingle:
      return startPoint < 0 ? "IDS_TTHS_SINGLELINK_1" : "IDS_TTHS_SINGLELINK_2";
    case kTthModeDouble:
      return startPoint < 0 ? "IDS_TTHS_DOUBLELINK_1" : "IDS_TTHS_DOUBLELINK_2";
    case kTthModeInterpolate:
      return startPoint < 0    ? "IDS_TTHS_INTERPOLATE_1"
             : secondPoint < 0 ? "IDS_TTHS_INTERPOLATE_2"
                               : "IDS_TTHS_INTERPOLATE_3";
    default: {
      const ModeRow* row = FindMode(mode);
      return row ? row->status : "IDS_TTHS_ALIGN";
    }
  }
}

void TTTOOL::SetMode(uint32_t newMode) {
  // The bitmap command again leaves the bitmap mode for the mode before.
  if (newMode == kTthModeBitmap && mode == kTthModeBitmap) newMode = modeBeforeBitmap;
  // The mode is remembered only on entry, so it is not the bitmap mode itself. Going from single
  // link to bitmap and giving the bitmap command again returns to single link.
  if (newMode == kTthModeBitmap && mode != kTthModeBitmap) modeBeforeBitmap = mode;
  // Compared before `mode` is overwritten. Entering or leaving the bitmap mode changes what the
  // canvas and panels show; switching between the other modes does not.
  const bool bitmapChanged = (newMode == kTthModeBitmap) != (mode == kTthModeBitmap);
  mode = newMode;
  if (bitmapChanged) {
    hotPoint = -1;
    canvas->Invalidate();
    UpdateOptionsBitmap();
    UpdatePreview();
  }
  // A half-made gesture does not carry over into the new mode, and the status below is therefore
  // that of the first stage.
  startPoint = secondPoint = -1;
  ChooseCursor();
  RefreshCursor();
  ShowStatusKey(GetStatusKey());
}

// The result tells whether the key was used, which is the case whenever there is a glyph.
bool TTTOOL::CycleMode(bool backwards) {
  if (!canvas->glyph) return false;
  constexpr int n = int(sizeof kModeCycle / sizeof kModeCycle[0]);
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (kModeCycle[i] == mode) at = i;
  // The bitmap mode is not in the cycle, so leaving it this way leads to align in either
  // direction.
  if (mode == kTthModeBitmap) {
    SetMode(kTthModeAlign);
    canvas->Invalidate();
  } else if (at >= 0) {
    // Adding n - 1 is one step back without a negative remainder: from align, at 0, backwards
    // gives (0 + 5) % 6 = 5, the final delta.
    SetMode(kModeCycle[(at + (backwards ? n - 1 : 1)) % n]);
  }
  return true;
}

void TTTOOL::SetDirection(int32_t direction) {
  TTTOOLSTATE& state = TheTTToolState();
  // Needed for more than speed: a second call with the same direction would swap the stem choices
  // below and pick the wrong one.
  if (state.direction == direction) return;
  // Each direction keeps its own choice, as an index into the vertical stems means nothing among
  // the horizontal ones. The list is filled after the direction is set, because it reads that
  // direction.
  std::swap(stemChoice, otherStemChoice);
  state.direction = direction;
  FillStemList();
  canvas->Invalidate();
}

// The state of the toolbar's commands. Either pointer may be null.
void TTTOOL::GetModeState(uint32_t id, bool* enabled, bool* checked) {
  bool on = true, check = false;
  const bool horizontal = Direction() == 1;
  switch (id) {
    case ID_TTH_IMAGE:
      check = showRaster;
      break;
    case ID_TTH_GRID:
      check = showGrid;
      break;
    case ID_TTH_CENTER:
      check = showPixelCentres;
      break;
    case ID_TTH_NUMBERS:
      check = showNumbers;
      break;
    case ID_TTH_OUTLINE:
      check = showOutline;
      break;
    case ID_TTH_PROGRAM:
      // Without a frame there is nothing to show, so the command is disabled.
      on = programFrame != nullptr;
      check = programShown;
      break;
    case ID_TTH_PREVIEW:
      on = previewFrame != nullptr;
      check = previewShown;
      break;
    case kTthModeAlign:
    case kTthModeSingle:
    case kTthModeDouble:
    case kTthModeInterpolate:
    case kTthModeMiddleDelta:
    case kTthModeFinalDelta:
    case kTthModeBitmap:
      check = id == mode;
      break;
    case ID_TTH_VERTICAL_MODE:
      // The two direction commands act as a pair: the current one is ticked and disabled, the
      // other enabled.
      on = horizontal;
      check = !horizontal;
      break;
    case ID_TTH_HORIZONTAL_MODE:
      on = !horizontal;
      check = horizontal;
      break;
    default:
      on = false;
      break;
  }
  if (enabled) *enabled = on;
  if (checked) *checked = check;
}

void TTTOOL::GetOptionState(uint32_t id, bool* enabled, bool* checked) {
  // The menu commands answer for themselves first; what follows covers commands that
  // MenuCommandState does not know.
  if (MenuCommandState(id, enabled, checked)) return;
  bool on = false;
  switch (id) {
    case ID_TTH_VIEW_PPMUP:
    case ID_TTH_VIEW_PPMDOWN:
    case ID_TTH_IMPORT_BITMAPS:
      on = true;
      break;
    default:
      break;
  }
  if (enabled) *enabled = on;
  if (checked) *checked = false;
}

bool TTTOOL::OnFrameCommand(uint32_t id, int32_t, intptr_t lParam) {
  // The two size commands of the frame: 33806 goes one pixel size up, 33805 one down.
  if (id == 33805 || id == 33806) {
    SetPPM(interpreter.ppm + (id == 33806 ? 1 : -1));
    return true;
  }
  // Shift-Tab: the mouse mode before the current one (Tab the next).
  if (id == ID_SHIFTTAB_KEY) return CycleMode(true);
  // An item of the bar's Show menu (1 and on) is that view's command.
  if (id == ID_TTH_LAYERS) {
    // An item number outside the table does nothing, yet the command still counts as handled.
    if (lParam >= 1 && size_t(lParam) <= std::size(kLayerItems)) OnCommand(kLayerItems[lParam - 1], 0);
    return true;
  }
  return false;
}

// Must list the same commands as OnFrameCommand; one missing here would be handled there but not
// reported as enabled.
bool TTTOOL::GetFrameCommandState(uint32_t id, bool* enabled, bool* checked) {
  if (id != 33805 && id != 33806 && id != ID_TTH_LAYERS && id != ID_SHIFTTAB_KEY) return false;
  if (enabled) *enabled = true;
  if (checked) *checked = false;
  return true;
}

// Cases that end in `break` change the view or the mode and share the menu marking and redraw at
// the end. Those that end in `return` leave any redraw to the methods they call.
void TTTOOL::OnCommand(uint32_t id, int32_t) {
  switch (id) {
    case ID_TTH_IMAGE:
      showRaster = !showRaster;
      break;
    case ID_TTH_GRID:
      showGrid = !showGrid;
      break;
    case ID_TTH_CENTER:
      showPixelCentres = !showPixelCentres;
      break;
    case ID_TTH_NUMBERS:
      showNumbers = !showNumbers;
      break;
    case ID_TTH_OUTLINE:
      showOutline = !showOutline;
      break;
    case kTthModeAlign:
    case kTthModeSingle:
    case kTthModeDouble:
    case kTthModeInterpolate:
    case kTthModeMiddleDelta:
    case kTthModeFinalDelta:
    case kTthModeBitmap:
      SetMode(id);
      break;
    case ID_TTH_VERTICAL_MODE:
      SetDirection(0);
      break;
    case ID_TTH_HORIZONTAL_MODE:
      SetDirection(1);
      break;
    case ID_TTH_VIEW_PPMUP:
    case ID_TTH_VIEW_PPMDOWN:
      SetPPM(interpreter.ppm + (id == ID_TTH_VIEW_PPMUP ? 1 : -1));
      break;
    case ID_TTH_IMPORT_BITMAPS:
      RunImportBitmaps();
      break;
    case ID_TTH_PREVIEW:
      ShowPreview(!previewShown);
      break;
    case ID_TTH_PROGRAM:
      ShowProgram(!programShown);
      break;
    case kTthProgramDelete:
      if (programPanel) DeleteCommand(programPanel->selection, true);
      return;
    case kTthProgramApply:
      // The edit runs inside ChangeProgram, so the dialog's values are stored as a change of the
      // program and not behind its back.
      if (programPanel) ChangeProgram([&] { programPanel->StoreCommandDialog(); });
      return;
    case kTthProgramHover:
      if (programPanel) SetListCommand(programPanel->hoverCommand);
      return;
    case kTthSampleChanged:
      Update(-1, true, false);
      return;
    case kTthZonesStemsChanged:
      // The hinting sheet changed the font's zones or stems (and maybe the
      // glyph's commands that name them).
      interpreter.SetFont(canvas->font);
      // The stems were just read from the font, so the list can be filled; before SetFont it would
      // show the old widths.
      FillStemList();
      // The commands are read again from the glyph, since the ones in memory may name zones and
      // stems by their old numbers.
      interpreter.commands.DeleteAll();
      interpreter.LoadGlyphCommands(canvas->glyph);
      Update(-1, true, true);
      return;
    case kTthPreviewSizePicked:
      // The area holds -1 until a size is picked.
      if (previewPanel && previewPanel->area.pickedPPM > 0) SetPPM(previewPanel->area.pickedPPM);
      return;
    case kTthRoundingChanged:
    case kTthStemChanged:
      ReadOptionsPanel();
      return;
    case kTthSizeChanged:
      if (optionsPanel) {
        // Text that does not start with a number gives 0 and is ignored, so the size stays while
        // the field is empty.
        const int size = std::atoi(optionsPanel->sizeText.c_str());
        if (size > 0) SetPPM(size);
      }
      return;
    default:
      RunMenuCommand(id);
      hotCommand2 = -1;
      if (id == ID_TTH_HILITE) MarkLayersMenu();
      return;
  }
  MarkLayersMenu();
  canvas->Invalidate();
}

// ---- Points and gestures ----------------------------------------------------------------------

double TTTOOL::UnitsOf64(int32_t v) const {
  // Keeps the division from a size of zero.
  const int p = std::max(interpreter.ppm, 1);
  return double(v) * interpreter.upm / p / 64.0;
}

// The outline's zero point is added after the scaling, the reverse of what FontPointOf takes away.
LONGPOINT TTTOOL::PointToDevice(int32_t x64, int32_t y64) const {
  const int32_t x = int32_t(std::lround(UnitsOf64(x64))) + interpreter.ZeroX();
  const int32_t y = int32_t(std::lround(UnitsOf64(y64))) + interpreter.ZeroY();
  return canvas->viewMap.ToDeviceXY(x, y);
}

// The commands pass to the interpreter's list, which deletes them later; the caller must not. They
// are saved into the glyph between the two announcements, so that all of them make one undo step.
void TTTOOL::AddCommands(const std::vector<TTH_BASIC_COMMAND*>& made) {
  GLYPH* g = canvas->glyph;
  if (made.empty() || !g) return;
  ToolWillChange(canvas, 0);
  for (TTH_BASIC_COMMAND* c : made) interpreter.Append(c);
  interpreter.SaveProgram(g);
  ToolChanged(canvas);
  Update(-1, true, true);
}

// A mouse position in font units, measured from the same zero point as the interpreter's outline,
// so it can be compared with UnitsOf64 values and zone positions.
LONGPOINT TTTOOL::FontPointOf(uint32_t point) const {
  LONGPOINT f = canvas->viewMap.ToFontXY(CanvasH(point), CanvasV(point));
  f.x -= interpreter.ZeroX();
  f.y -= interpreter.ZeroY();
  return f;
}

// Makes the align that suits a point. In y a point lying in an alignment zone is tied to the zone,
// unless `gridOnly` asks for plain rounding; in x there are no zones. The caller owns the result,
// and the point must be an index into the base outline.
TTH_BASIC_COMMAND* TTTOOL::AlignFor(int32_t p, bool gridOnly) const {
  if (Direction() == 1) return new TTH_COMMAND_ALIGNH(p, alignType);
  if (!gridOnly) {
    const int zone = interpreter.FindZone(interpreter.baseOutline[size_t(p)].y / 64);
    // FindZone numbers the bottom zones first and the top zones after them. With 3 bottom zones,
    // zone 4 is top zone 1.
    const int bottoms = int(interpreter.baseBottomZones.size());
    if (zone >= 0 && zone < bottoms) return new TTH_COMMAND_ALIGNBOTTOM(p, zone);
    if (zone >= bottoms) return new TTH_COMMAND_ALIGNTOP(p, zone - bottoms);
  }
  return new TTH_COMMAND_ALIGNV(p, alignType);
}

void TTTOOL::SetZoneDeltas(int32_t zone, int32_t delta) {
  FONT* font = canvas->font;
  if (!font || zone < 0 || !canvas->glyph) return;
  // The zone deltas are the font's; the change is announced like the
  // glyph's own, so that the font is marked and the windows follow.
  ToolWillChange(canvas, 0);
  // Both ends are included: 9 to 12 sets four sizes. A first size above the last sets none.
  for (int size = deltaFirst; size <= deltaLast; ++size) font->ttInfo.SetDelta(zone, size, delta);
  ToolChanged(canvas);
  Update(-1, true, true);
}

// A size without a record has no shift, so 0 is returned for it and for a missing font.
int32_t TTTOOL::ZoneDeltaAt(int32_t zone, int32_t size) const {
  const FONT* font = canvas->font;
  const int at = font ? font->ttInfo.FindDelta(zone, size) : -1;
  return at >= 0 ? font->ttInfo.zone_deltas.data[at].delta : 0;
}

// Starts a gesture. Outside the bitmap mode a point wins over anything drawn near it, then come
// zone markers, problem markers and command markers, and last the zone itself. OnMouseMove follows
// the gesture and OnLButtonUp makes the command.
void TTTOOL::OnLButtonDown(uint32_t, uint32_t point) {
  if (!ready || !canvas->glyph || tracking) return;
  pressCanvas_ = point;
  dragZone = -1;
  if (mode == kTthModeBitmap) {
    // Painting the stored bitmap: the press toggles the pixel, the drag
    // gives every pixel it crosses the value the first one took.
    if (StoredBitmap(interpreter.ppm) < 0) return;
    ToolWillChange(canvas, 0);
    tracking = 1;
    // -1 asks for a toggle; the result is kept for the rest of the drag.
    paintValue = PaintBitmapPixel(point, -1);
    return;
  }
  // The second stage of an interpolation: the point to interpolate.
  if (mode == kTthModeInterpolate && secondPoint >= 0) {
    // A miss gives -1, and the release then makes nothing and drops the two reference points as
    // well.
    targetPoint = HitPoint(point);
    tracking = 1;
    return;
  }
  const int32_t hit = HitPoint(point);
  if (hit < 0) {
    const int32_t zone = HitZoneMarker(point);
    if (zone >= 0) {
      // Not yet a drag: a press released without moving gives the zone the delta control's value
      // instead.
      dragZone = currentZone = zone;
      zoneDragMoved = 0;
      zoneDelta = 0;
      tracking = 1;
      canvas->Invalidate();
      return;
    }
    const int32_t problem = HitProblemMarker(point);
    if (problem >= 0) {
      ShowMessageAt(point, interpreter.problems[size_t(problem)].id);
      return;
    }
    const int32_t marker = HitCommandMarker(point);
    if (marker >= 0) {
      PickCommandInListing(marker);
      return;
    }
    // A press on empty ground inside a zone merely selects it; no tracking starts, so the release
    // does nothing.
    const int zoneAt = interpreter.FindZone(int(FontPointOf(point).y));
    if (zoneAt >= 0) {
      currentZone = zoneAt;
      canvas->Invalidate();
    }
    return;
  }
  tracking = 1;
  // For the links and the first stage of an interpolation the pressed point is the start, and the
  // target follows the mouse from there.
  targetPoint = startPoint = hit;
  if (mode == kTthModeMiddleDelta || mode == kTthModeFinalDelta) {
    deltaDragMoved = 0;
    deltaDragX = deltaDragY = 0;
    // Delta and align work on one point, so no start is kept.
    startPoint = -1;
  } else if (mode == kTthModeAlign) {
    startPoint = -1;
  }
  canvas->Invalidate();
}

void TTTOOL::OnMouseMove(uint32_t flags, uint32_t point) {
  if (!ready) return;
  if (!tracking) {
    // The hover: the point under the mouse is marked (the old mark drawn
    // again goes).
    const int32_t hit = mode == kTthModeBitmap ? -1 : HitPoint(point);
    if (hit != hotPoint) {
      XorPointMarker(hotPoint, false);
      hotPoint = hit;
      XorPointMarker(hotPoint, false);
    }
    return;
  }
  if (mode == kTthModeBitmap) {
    PaintBitmapPixel(point, paintValue == 0 ? 1 : 0);
    return;
  }
  const double s = double(interpreter.upm) / std::max(interpreter.ppm, 1);
  const LONGPOINT f = FontPointOf(point);
  // More than 3 pixels from the press make a drag, so a slight shake of the hand is still a click.
  const bool farEnough =
      std::hypot(double(CanvasH(point) - CanvasH(pressCanvas_)), double(CanvasV(point) - CanvasV(pressCanvas_))) > 3.0;
  if (dragZone >= 0) {
    if (!zoneDragMoved && !farEnough) return;
    // Once set, the drag goes on even when the mouse comes back near the press, so a delta can be
    // brought back to 0.
    zoneDragMoved = 1;
    const int bottoms = int(interpreter.baseBottomZones.size());
    // A zone number at or past the count of bottom zones indexes the top zones, less that count.
    const int position = dragZone < bottoms ? interpreter.baseBottomZones[size_t(dragZone)].position
                                            : interpreter.baseTopZones[size_t(dragZone - bottoms)].position;
    // The distance in eighths of a pixel, at most one pixel either way. With 50 units to a pixel,
    // 20 units above the zone give 20 * 8 / 50 = 3.2, hence 3; a half is rounded down, so 2.5
    // gives 2.
    zoneDelta = std::clamp(int32_t(std::ceil((f.y - position) * 8 / s - 0.5)), -8, 8);
    canvas->Invalidate();
    return;
  }
  if (mode == kTthModeMiddleDelta || mode == kTthModeFinalDelta) {
    if (targetPoint < 0 || (!deltaDragMoved && !farEnough)) return;
    deltaDragMoved = 1;
    // The shift is measured from where the point stands after hinting, not from its place in the
    // drawn outline.
    const TTH_POINT& p = Points()[size_t(targetPoint)];
    deltaDragX = std::clamp(int32_t(std::ceil(8 / s * (f.x - UnitsOf64(p.x)) - 0.5)), -8, 8);
    deltaDragY = std::clamp(int32_t(std::ceil(8 / s * (f.y - UnitsOf64(p.y)) - 0.5)), -8, 8);
    const bool shift = (flags & kToolShiftKey) != 0;
    // Clears the shift across the current direction. With the option at 0 this happens while Shift
    // is held; with the option on it happens unless Shift is held.
    if (shift == (AfxGetOptionsOrDefaults().TTToolReverseShift == 0)) (Direction() == 0 ? deltaDragX : deltaDragY) = 0;
    canvas->Invalidate();
    return;
  }
  // An align belongs to the pressed point, wherever the mouse is released.
  if (mode == kTthModeAlign) return;
  const int32_t hit = HitPoint(point);
  // Off every point the target becomes -1, so releasing there cancels the link.
  if (hit != targetPoint) {
    targetPoint = hit;
    canvas->Invalidate();
  }
}

void TTTOOL::OnLButtonUp(uint32_t flags, uint32_t) {
  if (!ready || !canvas->glyph || !tracking) return;
  if (mode == kTthModeBitmap) {
    tracking = 0;
    // Closes the change that the press announced; the whole stroke is one undo step.
    ToolChanged(canvas);
    UpdatePreview();
    return;
  }
  // Rounding, stem and delta are taken from the controls now, so a value just typed counts for
  // this gesture.
  ReadOptionsPanel();
  const bool horizontal = Direction() == 1;
  const bool finalDelta = mode == kTthModeFinalDelta;
  // The first stage of an interpolation: the two reference points.
  if (mode == kTthModeInterpolate && secondPoint < 0 && targetPoint >= 0 && targetPoint != startPoint) {
    // The drag joined the two references; the start and second points stay set, and the next press
    // chooses the point between them.
    secondPoint = targetPoint;
    targetPoint = -1;
    tracking = 0;
    canvas->Invalidate();
    return;
  }
  tracking = 0;
  if ((mode == kTthModeMiddleDelta || mode == kTthModeFinalDelta) && deltaDragMoved) {
    const int32_t point = targetPoint;
    deltaDragMoved = 0;
    targetPoint = -1;
    ToolWillChange(canvas, 0);
    // Both directions are written, one of them possibly 0, within a single undo step.
    SetDelta(true, deltaDragX, point, finalDelta);
    SetDelta(false, deltaDragY, point, finalDelta);
    // The control shows one value, so it takes the shift of the current direction.
    deltaValue = horizontal ? deltaDragX : deltaDragY;
    if (optionsPanel) optionsPanel->SetDelta(deltaValue);
    interpreter.SaveProgram(canvas->glyph);
    ToolChanged(canvas);
    Update(-1, true, true);
    return;
  }
  if (dragZone >= 0) {
    const int32_t zone = dragZone;
    // A drag gives its own shift, a plain click the one in the delta control.
    const int32_t delta = zoneDragMoved ? zoneDelta : deltaValue;
    if (zoneDragMoved) deltaValue = zoneDelta;
    if (zoneDragMoved && optionsPanel) optionsPanel->SetDelta(zoneDelta);
    zoneDragMoved = 0;
    dragZone = -1;
    SetZoneDeltas(zone, delta);
    return;
  }
  // The points are copied and cleared before any of the early returns below, so a gesture that
  // makes nothing still leaves the tool at its first stage.
  const int32_t target = targetPoint, start = startPoint, second = secondPoint;
  targetPoint = startPoint = secondPoint = -1;
  canvas->Invalidate();
  if (target < 0) return;
  const bool shift = (flags & kToolShiftKey) != 0, command = (flags & kToolCommandKey) != 0;
  const int direction = horizontal ? 1 : 0;
  // The stem a link uses. Shift means none, a listed stem is taken as it is, and otherwise one is
  // matched to the distance between the points. A negative result means no stem.
  auto stemFor = [&](int from, int to) {
    if (shift) return -1;
    if (stemChoice < -2) return -1;
    if (stemChoice >= 0) return int(stemChoice);
    const int axis = horizontal ? 0 : 1;
    auto at = [&](int p) {
      // The unhinted outline is measured, so the match does not depend on the current size.
      const TTH_POINT& q = interpreter.baseOutline[size_t(p)];
      return (axis == 0 ? q.x : q.y) / 64;
    };
    return interpreter.MatchStem(std::abs(at(to) - at(from)), horizontal);
  };
  std::vector<TTH_BASIC_COMMAND*> made;
  int replaced = -1;
  switch (mode) {
    case kTthModeMiddleDelta:
    case kTthModeFinalDelta:
      // A click: the delta control's shift in the current direction.
      ToolWillChange(canvas, 0);
      SetDelta(horizontal, deltaValue, target, finalDelta);
      interpreter.SaveProgram(canvas->glyph);
      ToolChanged(canvas);
      Update(-1, true, true);
      return;
    case kTthModeAlign:
      // The place of the point's existing align in the list, or -1.
      replaced = interpreter.FindAlign(horizontal, target);
      // Shift makes a plain rounding align even where the point lies in a zone.
      made.push_back(AlignFor(target, shift));
      break;
    case kTthModeSingle: {
      if (start < 0 || target == start) break;
      int stem = stemFor(start, target);
      // The start of a link should itself be placed, so an align is put before the link when no
      // other command moves that point. The Command key leaves it out. The order matters, as the
      // link starts from the aligned position.
      if (!command && interpreter.FindMover(direction, -1, start) < 0 &&
          (horizontal || interpreter.FindAlign(false, start) < 0))
        made.push_back(AlignFor(start, false));
      // Without a stem the number tells whether the distance is rounded: -2 when the option is
      // set, -1 when not.
      if (stem < 0) stem = roundNoStem ? -2 : -1;
      const int rounding = roundDestination ? alignType : -1;
      // The last but one point of the outline: in an outline of 20 points that is 18. With the
      // Command key such a link takes no stem and rounding 0, whatever the controls say.
      const bool fromOrigin = horizontal && command && start == int(interpreter.outline.size()) - 2;
      if (horizontal)
        made.push_back(fromOrigin ? new TTH_COMMAND_SINGLELINKH(start, target, -1, 0)
                                  : new TTH_COMMAND_SINGLELINKH(start, target, stem, rounding));
      else
        made.push_back(new TTH_COMMAND_SINGLELINKV(start, target, stem, rounding));
      break;
    }
    case kTthModeDouble: {
      if (start < 0 || target == start) break;
      const int stem = stemFor(start, target);
      made.push_back(horizontal ? static_cast<TTH_BASIC_COMMAND*>(new TTH_COMMAND_DOUBLELINKH(start, target, stem))
                                : new TTH_COMMAND_DOUBLELINKV(start, target, stem));
      break;
    }
    case kTthModeInterpolate: {
      // The three points must differ; releasing on one of the references makes nothing.
      if (start < 0 || second < 0 || target == start || target == second) break;
      const int rounding = roundDestination ? alignType : -1;
      made.push_back(
          horizontal ? static_cast<TTH_BASIC_COMMAND*>(new TTH_COMMAND_INTERPOLATEH(target, start, second, rounding))
                     : new TTH_COMMAND_INTERPOLATEV(target, start, second, rounding));
      break;
    }
    default:
      break;
  }
  // Returning here keeps an empty step out of the undo list.
  if (made.empty()) return;
  // An align takes the place of the point's earlier one.
  if (replaced >= 0 && made.size() == 1) {
    ToolWillChange(canvas, 0);
    // The list owns its commands, so the old one is freed before its slot is reused. Using the
    // slot keeps the order of the program, on which later commands can depend.
    delete interpreter.commands.data[replaced];
    interpreter.commands.data[replaced] = made.front();
    interpreter.SaveProgram(canvas->glyph);
    ToolChanged(canvas);
    Update(-1, true, true);
    return;
  }
  // A single link may bring two commands, the align and the link; they are added and undone
  // together.
  AddCommands(made);
}

// Makes the tool known to the canvas through its maker, with the two hint replacement parts; the
// tool cannot be created by kind before this has run.
void RegisterHintingTool() {
  RegisterToolMaker(ToolMakerKind::kTrueType, MakeTrueTypeTool);
  RegisterHintReplacePreview();
  RegisterHintReplaceOptions();
}
