// The main frame: its construction and destruction, the data it holds for
// the program, its workspace and the panels it keeps.
#include "app/fmain.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/app_state.h"
#include "app/frame_server_host.h"
#include "app/macro_bar_window.h"
#include "app/workspaces_menu.h"
#include "controls/panels/control_classes.h"
#include "controls/tool_tips.h"
#include "formats/fontlist/open_font_list.h"
#include "formats/metrics/metrics_template.h"
#include "framework/font_dialog.h"
#include "framework/mru_list.h"
#include "framework/progress/status_dlg.h"
#include "framework/settings/app_preferences.h"
#include "framework/settings/options.h"
#include "framework/settings/shared_files.h"
#include "framework/submenus.h"
#include "framework/window_messages.h"
#include "graphics/stock_objects.h"
#include "model/encoding/aliases.h"
#include "model/encoding/code_page.h"
#include "model/encoding/data_files.h"
#include "model/encoding/encoding.h"
#include "model/encoding/glyph_groups.h"
#include "model/encoding/name_data.h"
#include "model/encoding/name_table.h"
#include "opentype/ot_tag.h"
#include "platform/bundle.h"
#include "platform/data_dir.h"
#include "platform/file_access.h"
#include "platform/kit/l_menu.h"
#include "platform/safe_file.h"
#include "render/glyph_raster.h"
#include "toolbars/toolbar_manager.h"
#include "transform/action_base.h"
#include "transform/preview_place.h"

namespace {

std::string AfxText(const char* key) { return vx::BundleCopyLocalizedString(key, key, "AFX"); }

// Whether the file reads as a workspace with the main menu bar. Only the
// menus are read, into a scratch model, so a damaged file changes no
// shortcut, toolbar or panel before it is turned down.
bool HoldsMainMenuBar(const std::filesystem::path& file, WORKSPACE* current) {
  std::ifstream in;
  vx::OpenUserStream(in, file, vx::kTextFileLimit);
  if (!in) return false;
  bool found = false;
  {
    WORKSPACE scratch;
    WORKSPACE_HEADER header;
    WORKSPACE::Reset(header);
    scratch.ReadMenus(header, in);
    found = scratch.FindMenu(kMainMenuBarID) != nullptr;
  }
  AfxSetWorkspace(current);
  return found;
}

// The tool tips of command buttons show the command's description.
std::string CommandTipText(int32_t command) {
  AFXCommands* commands = AfxGetCommands();
  if (!commands) return {};
  std::string tip = commands->GetTooltip(uint32_t(command));
  return tip.empty() ? commands->GetPrompt(uint32_t(command)) : tip;
}

// The kerning-expansion message starts from the preference words: bit 4
// of the flags gives the first choice, bit 1 the second, bit 5 the third;
// the chosen list starts with item 0 when bit 2 is set, else item 1 when
// bit 3 is set.
void SeedKernExpansion(const OPTIONS& options) {
  KERNEXPANSIONSEED& seed = KernExpansionSeed();
  const uint32_t flags = options.ExpandKernFlags;
  seed.firstChoice = (flags >> 4) & 1;
  seed.secondChoice = (flags >> 1) & 1;
  seed.thirdChoice = (flags >> 5) & 1;
  seed.count = options.ExpandKernCount;
  seed.flags = flags & 0x3E;
  seed.chosen.clear();
  if (flags & 4)
    seed.chosen.push_back(0);
  else if (flags & 8)
    seed.chosen.push_back(1);
}

}  // namespace

KERNEXPANSIONSEED& KernExpansionSeed() { return TheAppState().kernExpansion; }

FMAIN* AfxGetMainFrame() { return TheAppState().mainFrame; }

void MainFrameScriptChangedFont(FONT* font) {
  if (FMAIN* frame = TheAppState().mainFrame) frame->OnScriptChangedFont(font);
}

void FMAIN::Step(const char* name) {
  if (auto observer = TheAppState().stepObserver) observer(name);
}

FMAIN::FMAIN()
    : commands_(std::make_unique<AFXCommands>()),
      workspace_(std::make_unique<WORKSPACE>()),
      options_(std::make_unique<OPTIONS>()),
      server_(MakeFrameServerHost()) {
  TheAppState().mainFrame = this;
  Step("members");
  // Run-time state: no script output, no script run, the open-font list
  // announces nothing until a Save All asks it to.
  outputText_.clear();
  pythonStarted_ = false;
  TheFontList().announced = -1;
  TheFontList().lastError = 0;
  SetScriptRunning(false);
  mayCloseFonts_ = true;
  lastGenerateFormat_ = -1;
  Step("run-time state");
  options_->SetDefaults();
  AfxSetOptions(options_.get());
  // The open and generate procedures follow the program's preferences.
  TheFontList().preferences = options_.get();
  panelSticking_ = options_->EnableStickPanels != 0;
  Step("preferences");
  RasterPoolsInit();
  Step("render pool");
  // Where the program editor's preview stood, and its detail setting.
  TheTransformPreviewPlace().Load();
  // The stored preferences, and what is seeded from them (after the load,
  // so that the stored choices count).
  if (AfxGetAppPreferences()) options_->Load();
  Step("preferences loaded");
  // The pens, brushes, node-marker pictures and fonts every window draws
  // with, in the colours of the loaded preferences.
  stockObjects_ = std::make_unique<CStockObjects>(*options_);
  SetStockObjects(stockObjects_.get());
  ListWorkspaceFiles();
  Step("workspace files");
  SeedKernExpansion(*options_);
  Step("kerning expansion");
  SetToolTipsEnabled(options_->EnableTooltips != 0);
  SetToolTipCommandTextSource(CommandTipText);
  SetToolbarManager(std::make_unique<CToolbarManager>(1));
  RegisterVeltraxPaneClasses();
  // The encodings and the glyph names, as the command line loads them; a
  // caller that loaded them already keeps them.
  if (ENCODINGLIBRARY::Records().count == 0) ownsEncodings_ = ENCODINGLIBRARY::Load();
  codePagesBefore_ = CodePageCount() > 0;
  if (!NAMETABLE::global) {
    AFXApplication* app = AfxGetApp();
    LoadGlyphNameData(app ? &app->GetProfileStore() : nullptr);
    ownsNameData_ = true;
  }
  Step("glyph names");
  LoadTagNamesFromDataDir();
  Step("tag names");
  // The metrics template, read once for the whole run.
  AFXApplication* application = AfxGetApp();
  LoadMetricsTemplate(application ? &application->GetProfileStore() : nullptr, AfxGetSharedFilesMgr());
  recentFiles_ = std::make_unique<CMRUList>();
  windowMenu_ = std::make_unique<AFXWinMenu>();
  InstallOpenQuestions();
}

FMAIN::~FMAIN() {
  if (TransformNotify == PassTransformNotice) TransformNotify = nullptr;
  if (CToolbarManager* manager = AfxGetToolbarManager()) manager->SetStatusSource(nullptr);
  // Document windows still open go before the frame they belong to.
  for (AFXMDIWindow* doc : std::vector<AFXMDIWindow*>(AfxDocumentWindows()))
    if (AfxIsLiveHost(doc)) doc->DestroyWindow();
  // The classes panel's frame goes with the frame that made it.
  if (AFXHost* collect = Panel(FramePanel::kCollection); collect && AfxIsLiveHost(collect)) collect->DestroyWindow();
  AttachPanel(FramePanel::kCollection, nullptr);
  AttachPanel(FramePanel::kClasses, nullptr);
  // So does the Properties panel's frame.
  if (AFXHost* properties = Panel(FramePanel::kProperties); properties && AfxIsLiveHost(properties))
    properties->DestroyWindow();
  AttachPanel(FramePanel::kProperties, nullptr);
  // And the primitives panel's.
  if (AFXHost* primitives = Panel(FramePanel::kPrimitives); primitives && AfxIsLiveHost(primitives))
    primitives->DestroyWindow();
  AttachPanel(FramePanel::kPrimitives, nullptr);
  // And the Masters, Layers, map, output, Transformation and Axis panels'
  // frames.
  for (FramePanel panel : {FramePanel::kLayers, FramePanel::kELayers, FramePanel::kMapFrame, FramePanel::kOutput,
                           FramePanel::kTransformation, FramePanel::kVectors}) {
    if (AFXHost* host = Panel(panel); host && AfxIsLiveHost(host)) host->DestroyWindow();
    AttachPanel(panel, nullptr);
  }
  AttachPanel(FramePanel::kCoverageMap, nullptr);
  // And the OpenType preview window with its tabs.
  if (AFXHost* preview = Panel(FramePanel::kOpenTypeSample); preview && AfxIsLiveHost(preview))
    preview->DestroyWindow();
  for (FramePanel panel : {FramePanel::kOpenTypeSample, FramePanel::kFeaturePreview, FramePanel::kAnchors})
    AttachPanel(panel, nullptr);
  // And the fonts panel's (kept apart from the panel table, which may have
  // been handed other hosts).
  if (fontsFrame_ && AfxIsLiveHost(fontsFrame_)) fontsFrame_->DestroyWindow();
  fontsFrame_ = nullptr;
  AttachPanel(FramePanel::kFonts, nullptr);
  if (macroFrame_ && AfxIsLiveHost(macroFrame_)) macroFrame_->DestroyWindow();
  macroFrame_ = nullptr;
  RemoveOpenQuestions();
  macroBar_.reset();
  // The macro slots are saved only when scripting ran; the interpreter
  // goes before the fonts its objects may name.
  if (pythonStarted_) SaveMacroSlots();
  Step("macro slots");
  ShutdownScripting();
  Step("scripting shut down");
  if (ownsNameData_) {
    delete NAMETABLE::global;
    delete ALIASES::global;
    delete GLYPHGROUPS::global;
    NAMETABLE::global = nullptr;
    ALIASES::global = nullptr;
    GLYPHGROUPS::global = nullptr;
  }
  Step("name tables released");
  // The neighbours go back to the user's Data folder, changed or not.
  SaveGlyphNeighbors();
  Step("neighbours saved");
  CFontDialog::ReleaseFontList();
  Step("installed fonts released");
  if (ownsNameData_) FreeGlyphNameData();
  Step("neighbours released");
  stockObjects_.reset();
  if (AfxGetOptions() == options_.get()) AfxSetOptions(nullptr);
  if (TheFontList().preferences == options_.get()) TheFontList().preferences = nullptr;
  options_.reset();
  Step("preferences released");
  ClearWorkspaceList();
  Step("workspace files released");
  CStatusDlg::Close();
  Step("progress closed");
  RasterPoolsDone();
  Step("render pool released");
  windowMenu_.reset();
  workspacesMenu_.reset();
  recentFiles_.reset();
  // The shown menu bar and the popups go before the command table; the
  // bars it closes are not laid out again.
  if (CToolbarManager* manager = AfxGetToolbarManager()) manager->BeginShutdown();
  workspace_.reset();
  Step("workspace released");
  TheMetricsTemplates().Clear();
  if (ownsEncodings_) ENCODINGLIBRARY::Clear();
  if (!codePagesBefore_) FreeCodePages();
  SetToolTipCommandTextSource(nullptr);
  RemoveToolTipTimer();
  if (fontListTimer_) RemoveEventLoopTimer(fontListTimer_);
  if (documentsTimer_) RemoveEventLoopTimer(documentsTimer_);
  if (quitHandler_) RemoveEventHandler(quitHandler_);
  if (TheAppState().mainFrame == this) TheAppState().mainFrame = nullptr;
  Step("members released");
}

bool FMAIN::LoadWorkspace(const std::filesystem::path& file, std::string* error) {
  if (!HoldsMainMenuBar(file, workspace_.get())) {
    if (error) *error = "the workspace " + file.string() + " cannot be read or has no main menu bar";
    return false;
  }
  std::ifstream in;
  vx::OpenUserStream(in, file, vx::kTextFileLimit);
  if (!in) {
    if (error) *error = "cannot read the workspace " + file.string();
    return false;
  }
  // The lists' items are not the workspace's: they leave the menus first.
  RemoveAllSubMenus();
  workspace_->Clear();
  WORKSPACE_HEADER header;
  WORKSPACE::Reset(header);
  if (!workspace_->ReadFile(header, in) || !workspace_->FindMenu(kMainMenuBarID)) {
    if (error) *error = "the workspace " + file.string() + " has no main menu bar";
    return false;
  }
  workspace_->SwitchMenuBar(kMainMenuBarID);
  InvalidateAllSubMenus();
  return true;
}

std::filesystem::path FMAIN::CurrentWorkspaceFile() const {
  return UserDataFilePath("Workspaces", "CurrentWorkspace51.rc");
}

bool FMAIN::SaveCurrentWorkspace(std::string* error) {
  // A workspace without its main menu bar (nothing could be read) would
  // leave the next start without menus: the file keeps what it has.
  if (!workspace_->FindMenu(kMainMenuBarID)) {
    if (error) *error = "the workspace has no main menu bar";
    return false;
  }
  const std::filesystem::path file = CurrentWorkspaceFile();
  if (file.empty()) {
    if (error) *error = "there is no folder for the current workspace";
    return false;
  }
  return ExportWorkspace(file, error, true);
}

void FMAIN::OnScriptChangedFont(FONT* font) {
  for (AFXMDIWindow* doc : std::vector<AFXMDIWindow*>(AfxDocumentWindows())) {
    if (!AfxIsLiveHost(doc)) continue;
    doc->SendMessage(kMsgGlyphsReordered, WPARAM(-1), reinterpret_cast<LPARAM>(font));
    doc->Invalidate();
  }
  SendMessage(kMsgSelectionChanged, 1, 0);
}

AFXMDIWindow* FMAIN::NewDocumentWindow() {
  auto* doc = new AFXMDIWindow(this);
  std::string title = AfxText("AFX_IDS_UNTITLED");
  if (++untitled_ > 1) title += " " + std::to_string(untitled_);
  // A new document has no placement of its own: the last saved one belongs
  // to another document (and may have been zoomed or squeezed), so new
  // windows cascade from the default size.
  Rect place = kNewDocumentRect;
  doc->SetPaneID(kDocumentWindowID);
  doc->CalcCascadePosition(&place);
  doc->CreateMDI(title.c_str(), 0x10000000u, place, this, kDocumentWindowID);
  return doc;
}
