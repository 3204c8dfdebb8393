// FMAIN: the program's main frame, the one target of the framework's
// messages and the last stop of every command. It owns the command table,
// the workspace, the preferences record, the toolbar manager, the recent
// files and the Window menu; it creates the program's shared data (glyph
// names, groups, neighbours, tag names, and once its window has shown the
// installed-font list) for its lifetime; it sorts every message by its
// code into a handler (commands and their state queries, the program's
// notifications, the framework's messages), keeps the panels and document
// windows in step with the current font, and carries the document
// lifecycle: opening (the Open panel, files named at start-up or dropped
// on the window), saving, Save As, closing with the save question, Revert,
// New, generating font files and trying them as temporarily activated
// fonts. It shows the About box and cascades new empty document windows
// from a default size.
//
// The windows and panels of later libraries are made through the table of
// frame_objects.h; a kind nobody registered is a null pointer, and every
// handler that needs it does nothing.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/dialogs/frame_file_panel.h"
#include "app/dialogs/frame_notifications.h"
#include "app/frame_objects.h"
#include "app/server/vx_server.h"
#include "app/vx_frame_wnd.h"
#include "base/ref_string.h"
#include "framework/afx_commands.h"
#include "framework/commands/command_ids.h"
#include "framework/settings/options.h"
#include "framework/windows.h"
#include "framework/workspace.h"

// The document window's pane ID (its kind for window-limited shortcuts).
inline constexpr int32_t kDocumentWindowID = 1001;
// The main menu bar of the workspace.
inline constexpr int32_t kMainMenuBarID = IDR_MAINFRAME;
// The outer frame new documents start from (top, left, bottom, right),
// cascaded from the free desktop's top-left.
inline constexpr Rect kNewDocumentRect{0, 0, 480, 640};

class AFXWinMenu;
class CWorkspacesMenu;
class CMacroBarDlg;
class CToolbarObject;
class LWindow;
class CMRUList;
class CStockObjects;
class FONT;
class GLYPH;
class WEIGHTVECTOR;
class CPMSupport;
class VXStatusBar;
enum class FontListEvent : int32_t;

// The message that a report of the open-font list becomes: the main frame's
// notifier of the list (frame_questions.cpp) sends it to the frame.
MSG_RECORD FontListMessage(FontListEvent event, intptr_t value, intptr_t datum);

// The user-toolbar commands and the workspace commands are answered as
// ranges.
inline constexpr uint32_t kFirstUserToolbarCommand = ID_VIEW_USER_TOOLBAR1,
                          kLastUserToolbarCommand = ID_VIEW_USER_TOOLBAR10;
inline constexpr uint32_t kFirstWorkspaceCommand = ID_WS_1, kLastWorkspaceCommand = ID_WS_16;

// The timer of the main frame's housekeeping tick.
inline constexpr uint32_t kHousekeepingTimer = 37;
inline constexpr uint32_t kHousekeepingMilliseconds = 500;

// The client area in which the document windows live.
class CVXMDIClient : public AFXHost {
 public:
  CVXMDIClient() : AFXHost(nullptr) {}
};

// The settings of the class-kerning expansion's options dialog, seeded
// from the preferences at start and kept for the whole run: the flags
// (2 restrict to the chosen tables, 4 the (1,0) cmap's code page chosen, 8
// the font window's code page chosen, 16 limit the pairs, 32 the third
// option), its three check boxes, the pair limit and the chosen tables (0
// the cmap's code page, 1 the font window's, 2 + i loaded code page i,
// 10000 + i encoding file i).
struct KERNEXPANSIONSEED {
  int32_t firstChoice = 0;   // limit the number of pairs
  int32_t secondChoice = 0;  // restrict to the chosen tables
  int32_t thirdChoice = 0;   // the third option
  int32_t count = 0;
  uint32_t flags = 0;
  std::vector<int32_t> chosen;
};
KERNEXPANSIONSEED& KernExpansionSeed();

class FMAIN : public VXFrameWnd {
 public:
  FMAIN();
  ~FMAIN() override;

  // Start-up and quit steps are told to the state record's stepObserver
  // (tests), with the step's name.

  // ---- Dispatch (fmain_dispatch.cpp) ----
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnCommand(uint32_t id, LPARAM lParam) override;
  void OnLoopStarted() override;
  void OnDestroy() override;
  // Whether the main frame executes the command (the handled-query answer).
  static bool ExecutesCommand(uint32_t command);
  // Running scripts: while the counter is above 0, Close and Close All are
  // refused.
  int32_t ScriptCounter() const { return scriptCounter_; }
  void SetScriptRunning(bool running);
  bool CommandFilterAllows(uint32_t command) const;

  // ---- Opening (fmain_open.cpp) ----
  // 1 when the file was handled (opened, brought forward, given away).
  // Flags: 1 adds the path to the recent files, 4 opens it untitled.
  int OpenDocument(const char* path, uint32_t flags, int16_t face);
  // Queues paths to open (the start-up files and files dropped on the
  // window): once the loop runs, one on each of its passes, so the window
  // draws between them.
  void QueueDocuments(const std::vector<std::string>& paths);
  // The paths that wait to be opened (also where the recent-files menu
  // puts the path it chose).
  std::vector<std::string> pendingDocuments;
  void ShowOpenError(int code);
  void AddRecentFileAndSelect(const char* path);
  AFXHost* OpenFontWindow();
  // The font window of the font (negative: the current font); null for none.
  AFXHost* FindFontWindow(int32_t index);
  // The first document window that `fits`, walking from the active one in
  // activation order, then the windows that order does not reach yet.
  AFXMDIWindow* FindDocumentWindow(const std::function<bool(AFXMDIWindow*)>& fits);
  // The design position (four values, one per axis) at which the current
  // font's first window other than its font window shows it; false, and
  // `out` untouched, without a current font, such a window or its weights.
  bool CurrentDesignPosition(double* out);
  void OnFileOpen();
  void OnFileOpenInstalled();
  // A suitcase or .dfont file opened face by face: the open procedure asks
  // which faces when it holds several.
  void OnImportSuitcase();
  void OnFileNew();
  void OnFileRevert();
  // The kind of a document window (kMsgQueryWindowKind), 0 for none.
  static int32_t WindowKind(AFXHost* window);

  // ---- Saving and closing (fmain_save.cpp) ----
  void SaveFont(int32_t index);
  // With "AutoSave", every "AutoSaveTick" minutes the modified fonts whose
  // file is a native document (the file Save writes without a question)
  // are saved; the timer follows the options (armed again after the
  // Preferences).
  void ArmAutoSave();
  void AutoSaveFonts();
  void OnFileSaveAll();
  void SaveFontAs(int32_t index);
  int AskSaveBeforeClose(int32_t index);
  int CloseFont(int32_t index, bool closeWindow, bool noQuestion);
  void OnFileCloseAll();
  bool MayCloseFonts() const { return mayCloseFonts_; }

  // ---- Generating and testing (fmain_generate.cpp) ----
  // The Generate panel for the font, then GenerateFontFile.
  void GenerateFont(int32_t index);
  // Writes the font in the panel's format code (0 native, 1 PFB, 2 PFA,
  // 3 TrueType, 6 OpenType, 20 and 21 the multiple-master PFB and PFA),
  // remembers the code, installs the file when asked; the generate
  // procedure's result.
  int GenerateFontFile(int32_t index, const std::string& path, int32_t format, bool install);
  // The same without remembering the code and the folder for the Generate
  // panel (batch generation).
  int WriteFontFile(int32_t index, const std::string& path, int32_t format, bool install);
  // Generates the current font under a temporary family name into a
  // private folder, tries it in the font sample window, removes it.
  void TestFont(int format, const char* extension);
  // Activates the file for this process while the font sample window
  // shows it; the status of the activation.
  int TestFontInSampleWindow(AFXHost* parent, const char* fontPath, const std::string& familyName,
                             const std::string& displayName);
  int32_t LastGenerateFormat() const { return lastGenerateFormat_; }

  // ---- Active window and queries (fmain_active.cpp) ----
  // The active document window changed (none: no document window is
  // left): its font becomes current and the status panes follow its kind.
  LRESULT OnActiveWindowChanged(WPARAM none, LPARAM window);
  // The answers of kMsgFrameQuery.
  LRESULT Query(WPARAM question, LPARAM argument);
  // Opens or brings forward a glyph window of the font on the glyph.
  LRESULT OpenGlyphWindow(WPARAM glyph, LPARAM font);
  // The status bar's panes (55555 is the message pane) and its message.
  const std::vector<uint32_t>& StatusPanes() const { return statusPanes_; }
  const std::string& StatusMessage() const { return statusMessage_; }

  // Sends the notification to every document window, the active one first.
  void BroadcastToDocuments(uint32_t code, WPARAM wParam, LPARAM lParam);

  // ---- Workspace, menus, recent files ----
  // A new, empty document window, cascaded from the last one at the
  // default size.
  AFXMDIWindow* NewDocumentWindow();
  // Empties the workspace, reads the file and shows its main menu bar;
  // false (and a message in `error`) when the file cannot be read.
  bool LoadWorkspace(const std::filesystem::path& file, std::string* error);
  // The user's current workspace file (CurrentWorkspace51.rc in the user's
  // "Workspaces" data folder), read at start and written at quit.
  std::filesystem::path CurrentWorkspaceFile() const;
  // Writes the workspace as the current workspace file; the old file stays
  // unless the new one is completely written. False (and why in `error`)
  // when nothing was written.
  bool SaveCurrentWorkspace(std::string* error);
  // A script changed the font's glyph list: the document windows hear of
  // it and redraw.
  void OnScriptChangedFont(FONT* font);
  AFXCommands* GetCommands() const { return commands_.get(); }
  WORKSPACE* GetWorkspace() const { return workspace_.get(); }
  const std::vector<std::string>& WorkspaceFiles() const { return workspaceFiles_; }

  // Runs once the loop has started (the screenshot of a scripted run).
  std::function<void()> onLoopStarted;
  // A screenshot run pictures the start and ends with it: the work that
  // waits for the first picture (the installed-font list, the scripting
  // runtime at the first housekeeping tick) is held, so that a slow start
  // neither pays for it nor shows what it did.
  bool holdWorkAfterStart = false;

  // ---- Scripting runtime, event macros, macro bar, fonts panel ----
  // (fmain_scripting.cpp, macro_bar.cpp, fonts_panel.cpp)
  // The interpreter lives in a library linked after this one: the program
  // (or a test) fills this table (in the state record); with an entry
  // missing, that step does nothing.
  struct ScriptingHooks {
    // Starts the interpreter with the folders on its search path and the
    // frame's output, trace and heartbeat hooks; false when it cannot.
    bool (*start)(FMAIN* frame, const std::vector<std::string>& searchFolders) = nullptr;
    void (*shutdown)() = nullptr;
    // Runs text in the main module; `path` names it in tracebacks and is
    // the current macro path meanwhile.
    void (*runText)(const std::string& text, const std::string& path) = nullptr;
    // Asks a running script to stop at its next line or heartbeat.
    void (*requestStop)() = nullptr;
    // Tells the application object which font is current (null: none).
    void (*setCurrentFont)(FONT* font) = nullptr;
    // Imports a module by its name (an identifier); errors are printed.
    void (*importModule)(const std::string& name) = nullptr;
    // Another script-tool module was chosen: the glyph window (the active
    // one, or null) rebuilds its Python tool when that is its main tool.
    void (*scriptToolChosen)(AFXMDIWindow* glyphWindow) = nullptr;
  };
  static ScriptingHooks& Scripting();
  // Whether the runtime is on (started from "EnablePython").
  bool ScriptingOn() const { return scriptingOn_; }
  bool ScriptIsRunning() const { return scriptRunning_; }
  void StartScripting();
  // Restarts the runtime; `reloadData` (Option held) also reloads the
  // workspace list and the data tables.
  void RestartScripting(bool reloadData);
  void ShutdownScripting();
  // Tells the document windows and the fonts panel that the macro lists
  // were read again.
  void TellMacrosRebuilt();
  void NotifyScriptCurrentFont(FONT* font);
  // The module of the script-tool selector (empty: none), which the
  // Python tool asks for (query 13); choosing one takes effect at once.
  void SetScriptToolModule(const std::string& name);
  const std::string& ScriptToolModule() const { return scriptToolModule_; }
  // Runs the event macro at this index of the macro table.
  void RunEventMacro(int32_t index);
  void RunFirstEventMacro(int32_t kind);
  void RunScriptFile(const std::string& path);
  // Script output: whole lines go to the output panel (at most 500 kept).
  void AppendOutputText(std::string_view text);
  const std::vector<std::string>& OutputLines() const { return outputLines_; }
  void ClearOutput();
  // Called on each traced line of a run: 0 stops the script.
  int ScriptStepCallback();
  // Called by the interpreter's heartbeat while a script runs.
  void ScriptHeartbeat();
  // A script changed an option: the windows redraw; a grid step goes to
  // the active glyph window (kMsgGridStepChanged, wParam the axis, lParam the
  // step).
  void OnScriptOptionsChanged();
  void OnScriptGridChanged(int axis, int step);
  // Reloads the data files the frame read at start.
  void ReloadDataTables();

  // Macro bar (macro_bar.cpp): the files of the chosen folder and the ten
  // quick-macro slots.
  struct MacroFile {
    std::string path;
    std::string name;
  };
  const std::vector<MacroFile>& MacroFiles() const { return macroFiles_; }
  const std::vector<std::string>& MacroFolders() const { return macroFolders_; }
  // A scripted tool of the macro bar: its event macro's index in the macro
  // table, its module and its menu name.
  struct MacroTool {
    int32_t index;
    std::string module;
    std::string title;
  };
  const std::vector<MacroTool>& MacroTools() const { return macroTools_; }
  void BuildMacroBar();
  // Puts the tables into the shown macro bar's four pop-ups (nothing while
  // the bar is closed), and takes a choice made in one of them (the
  // pop-up's control ID, the chosen item from 0).
  void FillMacroBarMenus();
  // Fills the macro bar's assign menu (34206) as it opens; other menus are
  // left alone.
  int32_t OnMacroAssignMenu(uint32_t menuCommand);
  void OnMacroBarChoice(int32_t control, int32_t item);
  // The chosen scripted tool's menu name (empty: none).
  const std::string& MacroToolName() const { return macroToolName_; }
  void FillMacroList(const std::string& folder);
  int AddMacroFile(const std::string& path);
  void SelectMacroFolder(const std::string& folder);
  // The bar's refresh: the chosen folder's macros listed again (files added
  // or removed since), the chosen macro kept when it is still there.
  void RefreshMacroList();
  // The chosen macro (an index of MacroFiles(), -1 for none).
  int32_t selectedMacro = -1;
  void OnMacroCallRun();
  void OnMacroCallEdit(bool optionHeld);
  void AssignMacroSlot(int32_t slot);
  void RunMacroSlot(int32_t slot);
  void SaveMacroSlots();
  void LoadMacroSlots();
  const CRefString& MacroSlotPath(int32_t slot) const { return macroSlots_[0][size_t(slot)]; }
  const CRefString& MacroSlotName(int32_t slot) const { return macroSlots_[1][size_t(slot)]; }

  // Projects (fonts_panel.cpp): closes every open font (stopping at the
  // first cancelled question), then opens the fonts the project names and
  // places their windows. False, with why in `error`, when the file is
  // refused or a font stays open.
  bool OpenProject(const std::string& path, std::string* error);
  // Writes a project of the open fonts; false with why in `error`.
  bool SaveProject(const std::string& path, std::string* error);

  // Metrics files (fmain_metrics.cpp). The kind of a file by its extension
  // (any case): 1 PFM, 2 AFM, 3 MMM, 4 AMM, 0 other.
  static int32_t MetricsKindOfPath(const std::string& path);
  // Writes the font's metrics for the master (-1 its current instance) in
  // the kind the path's extension names, with an INF file beside an AFM
  // when asked. A path of no kind, a multiple-master kind for a font of
  // one master, or a failed write shows a message; true when written.
  bool WriteMetricsFile(int32_t font, const std::string& path, int32_t master, bool withInf,
                        const WEIGHTVECTOR* weights = nullptr);
  // Merges the AFM or PFM file (the one named, else the one beside it with
  // the same name) into the font's master, or the family metrics of a
  // suitcase's font (the one chosen when it holds several); a file that
  // cannot be read shows a message and leaves the font as it was.
  bool ReadMetricsFile(int32_t font, const std::string& path, int32_t master);
  // What Open Metrics does with the chosen file: a multiple-master metrics
  // file is read into the masters after DMMM; a multiple-master font takes
  // a suitcase's family metrics as ReadMetricsFile reads them; an AFM, a
  // PFM or the family metrics of a suitcase's font (the one chosen when it
  // holds several) are compared with the current font, and DAFM's choices
  // merge them into the master (the quick
  // backup "~SAVE.AFM" of the Autosave folder is only shown). Pairs the
  // merge marks with 32767 are then kerned automatically. True when the
  // font changed.
  bool ImportMetricsFile(const std::string& path, int32_t master);
  // Kerns every pair of the master whose value is 32767, at a tenth of
  // the average width of A to Z, under the progress dialog; a pair that
  // cannot be measured becomes 0. The pairs kerned.
  int32_t KernMarkedPairs(FONT* font, int32_t master);

  // ---- Commands, notifications, panels and master synchronisation ----
  // (fmain_commands.cpp: the commands beyond the file commands and their
  // state rules, the status-bar fields; fmain_notify.cpp: the program's
  // notifications, the font-change fan-out, undo steps, settings and the
  // Properties page choice; fmain_sync.cpp: masters, new glyph windows and
  // the current glyph.)
  // The floating panels of the main frame. A panel's own library gives
  // its host with AttachPanel; until then the slot is null and every
  // command and notification that needs the panel does nothing.
  enum class FramePanel : int32_t {
    kVectors,
    kLayers,
    kPrimitives,
    kELayers,
    kTransformation,
    kMapFrame,
    kProperties,
    kOpenTypeDialog,
    kClasses,
    kAnchors,
    kFeaturePreview,
    kCoverageMap,
    kOutput,
    kOpenTypeBar,
    kOpenTypeSample,
    kCollection,
    // The fonts panel's frame (CFontsFrame).
    kFonts,
    kCount
  };
  void AttachPanel(FramePanel panel, AFXHost* host) { panels_[size_t(panel)] = host; }
  // The macro editor, when its library made it.
  FrameMacroEditor* MacroEditor() const;
  // The fonts panel shows the open fonts again (nothing without it).
  void RefreshFontsPanel();
  AFXHost* Panel(FramePanel panel) const { return panels_[size_t(panel)]; }
  // A panel is shown when its host exists and is visible.
  bool PanelShown(FramePanel panel) const;
  // Whether the main frame's own state handler or executor knows the
  // command (fmain_commands.cpp); the "always" rows have no state handler.
  static bool ExecutesFrameCommand(uint32_t command);
  bool ExecuteFrameCommand(uint32_t command, LPARAM lParam);
  bool UpdateFrameCommand(uint32_t command, CCmdUI* ui);
  // The main window's bars: the stored layout, else the default bars
  // titled and stored as "Toolbars:Default" records (false then).
  void CreateMainWindow() override;
  bool CreateMainWindowBars();
  bool TitleToolbar(uint32_t number);
  // Closes the bar when it is open (its record stored in "Toolbars:User"
  // and its place recorded), else opens it with its show flags: at its
  // last place, else on its own side.
  void ToggleToolbar(uint32_t number);
  // The flags a bar of the main frame is shown with: 128 (its last place)
  // and its side; 130 for a bar the table does not name.
  static int32_t ToolbarShowFlags(uint32_t number);
  // Gives the paint bar's two menu buttons their menus (the brush widths and
  // options, the stroke presets) and stores the bar as its default; other
  // bars are left as they are.
  static void AttachPaintBarMenus(CToolbarObject* bar);
  // Enabled, marked while the bar is open and visible.
  void OnUpdateToolbar(CCmdUI* ui, uint32_t number);
  // What the bars tell the main window. A bar moved to another container or
  // opened floating: the macro bar is built again, the status bar takes its
  // panes, a glyph window's local or meter bar is brought up to date; 0.
  int32_t OnToolbarClosed(uint32_t number);
  // A contextual click on a container: the bars menu (the first menu of
  // workspace menu 26034) pops up at the global point; nothing without it.
  void PopupToolbarsMenu(Point where);
  // A bar rebuilt from its stored record: the macro bar's menus are filled
  // again, the meter bar goes to the active glyph window, a local bar is
  // brought up to date; 0.
  int32_t OnMacroBarMenu(uint32_t number, LPARAM bar);
  bool DocumentTabs() const { return documentTabs_; }

  // ---- The interface around the main window and its workspaces ----
  // (fmain_workspace.cpp)
  // The window's creation: the first start's bars and settings, the status
  // panes; 0. OnClose lets every font be saved or discarded, stores the
  // options, panel places, bar layout and the current workspace, and ends
  // the run; a cancelled save question keeps the program running.
  int OnCreate(LPARAM lParam) override;
  void OnClose() override;
  bool Closed() const { return closed_; }
  // The reset dialog of a start with Control held: the default workspace
  // (a fresh start) or a workspace file replaces menus and bars.
  void ResetInterfaceAtStart();
  // 1 when "Initialized" or the options were stored before this run, -2
  // on the first start.
  int32_t FirstStartState() const { return firstStart_; }
  // The places and shown states of the floating panels that exist, in the
  // "General" section.
  void SavePanelPlaces();
  void RestorePanelPlaces();
  // The places the person gave the panels, as the last run left them.
  void RestorePanelPositions();
  // Shows a panel (ShowWindow's code). The first time it shows without a
  // place saved from an earlier run, it takes its own place beside the
  // front document window, off the panels shown.
  void RevealPanel(FramePanel panel, int code);
  // Moves a panel to its own place beside the front window (again, once a
  // panel that fits its page has its size).
  void PlacePanelBeside(FramePanel panel);
  bool PanelHasSavedPlace(FramePanel panel) const;
  // The person dragged the window of a panel: its place is theirs.
  void NotePanelPlacedByUser(AFXHost* window);
  // Applies the workspace file of the workspace command (ID_WS_1 + its index
  // in WorkspaceFiles()) after a question; writes the current workspace to
  // a file the person names (a file that cannot be written shows a message).
  void OnApplyWorkspace(uint32_t command);
  void OnExportWorkspace();
  // The Customize window (fmain_customize.cpp) with the standard toolbars
  // and the window menus; set while it is open.
  void OnCustomize();
  bool customising = false;
  // The default workspace's menus in place of the current ones (false
  // when it cannot be read); menus edited in the Customize window in place
  // of the workspace's of the same IDs (the workspace takes them).
  bool ResetWorkspaceMenus();
  void ReplaceWorkspaceMenus(std::vector<AFXMenu*> menus);
  // Writes the running application's workspace (menus, bars, shortcuts,
  // panels) to the file; false with why in `error`.
  // With `keepSame`, a file that already holds the workspace is not
  // written again (the current workspace at quit).
  bool ExportWorkspace(const std::filesystem::path& file, std::string* error, bool keepSame = false);
  // The bar number of the k-th stored user toolbar (from 0), 0 for none;
  // the user-toolbar commands toggle it and are disabled without one.
  static uint32_t UserToolbarNumber(int32_t k);
  void OnUserToolbarCommand(uint32_t command);
  void OnUpdateUserToolbarCommand(uint32_t command, CCmdUI* ui);
  // The panel commands of fmain_panel_commands.cpp (true when the number
  // is one of them): metrics save and open for the current font (a
  // master), status panes, the macro bar, relays to the windows.
  bool OnPanelCommand(int32_t command, LPARAM argument);
  void SaveMetrics(int32_t master, const WEIGHTVECTOR* weights = nullptr);
  // The Font Info dialog on an open font (-1: the current one).
  void FontInfo(int32_t font);
  void OpenMetrics(int32_t master);
  // Panel command 2025: the glyph becomes a component of the active font
  // window's chosen glyphs, or of another active window's current glyph.
  void AddComponentToChosenGlyphs(int32_t component);
  // Panel command 2049, sent by a font window (`argument`) before it
  // deletes its selected glyphs, or with a font index for the active font
  // window: the glyph windows of that font showing a selected glyph close.
  void CloseGlyphWindowsOfSelection(LPARAM argument);
  // Puts the manual and the web page at the end of the Help menu.
  void AddHelpItems();
  // The menu bar and the lists of dynamic items again after menus changed.
  void SwitchMainMenuBar();
  // The remembered shown state of a panel by its setting number (11 to
  // 25 of kMsgFrameSetting).
  int32_t RememberedPanelState(int32_t setting) const;
  // The notifications of the program (fmain_notify.cpp): true with
  // `result` set when the code is one the main frame handles.
  bool DispatchNotification(uint32_t message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // The glyph event callback the main frame gives every font of the
  // open-font list: the end of a glyph change (FONT::geGlyphChanged)
  // reaches the main frame as the changed notification the windows know.
  static void OnFontGlyphEvent(int code, FONT* font, intptr_t data);
  // The hook through which actions and transformation runs tell the main
  // frame of the glyphs they change (TransformNotify while the frame lives).
  static intptr_t PassTransformNotice(uint32_t message, intptr_t wParam, intptr_t lParam);
  LRESULT OnFontChanged(WPARAM index, LPARAM flags);
  LRESULT UpdatePropertiesPanel(WPARAM kind, LPARAM value);
  // The Properties panel's frame, made (hidden) and attached; null when no
  // library registered it.
  AFXHost* MakePropertiesPanel();
  LRESULT OnSetting(WPARAM number, LPARAM value);
  // Settings 16 to 18: a flag word of the options and of the active glyph
  // window's canvas.
  void SetGlyphWindowWord(int32_t number, uint32_t value);
  // Panel command 2009: the font window of the active window's font comes
  // forward with the active window's glyph selected alone.
  void ShowFontWindowOfActiveGlyph();
  LRESULT RouteCommandToPanels(WPARAM command, LPARAM value);
  // The Properties page chosen last (-1 none) and its caption key.
  int32_t PropertiesPage() const { return propertiesPage_; }
  const std::string& PropertiesCaption() const { return propertiesCaption_; }
  // Masters and glyph windows (fmain_sync.cpp).
  LRESULT OnSetMaster(WPARAM fromWindow, LPARAM master);
  void OnNextMaster();
  void OnPreviousMaster();
  // The active window's master moves by `step` (1 or -1), round the masters.
  void StepMaster(int32_t step);
  AFXHost* OpenNewGlyphWindow(int32_t glyph, int32_t font, int32_t master, const WEIGHTVECTOR* weights);
  AFXMDIWindow* GetActiveGlyphWindow() const;
  AFXMDIWindow* GetActiveMetricsWindow() const;
  // The active window's current glyph, else the option "DefaultGlyph".
  int32_t GetCurrentGlyphIndex();
  // The active document window's current glyph (kMsgQueryCurrentGlyph), -1
  // without one.
  LRESULT OnQueryCurrentGlyph(WPARAM wParam, LPARAM lParam);
  // The current glyph of the active document window in the current font,
  // null when there is none.
  GLYPH* GetCurrentGlyph();
  // The current font, null when no font is open.
  FONT* CurrentFont() const;
  // Shows (code 5) or hides a panel that exists.
  void ShowPanel(FramePanel panel, bool show);
  // The Layers and Vectors panels follow the font and the window: shown
  // when remembered so and the font has two masters or more (the Layers
  // panel never for a font window); they take the window's master or
  // weights.
  void AttachLayersPanel(FONT* font, AFXHost* window);
  void AttachVectorsPanel(FONT* font, AFXHost* window);
  // With "HideToolbars": the edit and paint bars close while no glyph
  // window is active, and those that were open come back with one.
  void HideEditAndPaintBars();
  void RestoreEditAndPaintBars();
  // The document windows in broadcast order: the active one, then the
  // window order.
  static std::vector<AFXHost*> DocumentWindowsInOrder();

 private:
  std::array<AFXHost*, size_t(FramePanel::kCount)> panels_{};
  // The panels that took their first place this run.
  std::array<bool, size_t(FramePanel::kCount)> panelsPlaced_{};
  // The Properties panel fits its page after it shows: placed again then.
  bool propertiesPlacePending_ = false;
  std::array<int32_t, 26> rememberedPanels_{};
  std::array<intptr_t, 3> lastLayerGroups_{-1, -1, -1};
  // The floating windows shown (queries 1008 and 1009).
  std::vector<AFXHost*> floatingWindows_;
  bool documentTabs_ = false;
  // Cleared when the frame's window goes: active-window changes are then
  // ignored.
  bool frameAlive_ = true;
  // The edit and paint bars closed by HideEditAndPaintBars, and whether
  // each was open.
  bool barsHidden_ = false;
  std::array<bool, 2> barsWereOpen_{};
  bool propertiesSwitching_ = false;
  int32_t propertiesPage_ = -1;
  std::string propertiesCaption_;

 public:
 private:
  // Dispatch: true with `result` set when the code is one of the main
  // frame's.
  bool Dispatch(uint32_t message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  bool ExecuteCommand(uint32_t command, LPARAM lParam);
  bool UpdateCommand(uint32_t command, CCmdUI* ui);
  void OnTimer(uint32_t id);
  void ArmHousekeeping();
  // Opens the queued documents from the loop's next pass on.
  void ArmDocumentOpening();
  void SyncMacroBar();
  void OnOpenDocuments(LPARAM files);
  LRESULT OnScriptBusy(WPARAM start);
  LRESULT SetStatusMessage(WPARAM key, LPARAM text);
  // Gives the status bar the panes and the message the frame keeps (the
  // toolbar manager asks on its idle passes): its indicators are set again
  // only when the list changed.
  void ApplyStatus(VXStatusBar* bar) const;
  void Step(const char* name);
  void ListWorkspaceFiles();
  void ClearWorkspaceList();
  bool OnInitialWorkspace();
  // Opening.
  LRESULT ActivateFontWindow(WPARAM index);
  void OpenNextPendingDocument();
  // Builds the installed-font list once, `delay` seconds from now.
  void ArmFontListCache(double delay);
  // The first new-font event macro (kind 2) with a font another part
  // added current to scripts; a font added before the runtime is up waits
  // for its start.
  void RunOpenMacro(FONT* font);
  // Saving.
  void RunSaveMacro(int32_t index);
  void OnFileSave();
  // The open questions and the open-font list's notifier and glyph
  // listener (frame_questions.cpp).
  void InstallOpenQuestions();
  void RemoveOpenQuestions();

  std::unique_ptr<AFXCommands> commands_;
  std::unique_ptr<WORKSPACE> workspace_;
  std::unique_ptr<OPTIONS> options_;
  std::unique_ptr<CStockObjects> stockObjects_;
  std::unique_ptr<CMRUList> recentFiles_;
  std::unique_ptr<AFXWinMenu> windowMenu_;
  // The workspace files in the Workspaces submenu, and whether the window
  // was closed (the run then ends).
  std::unique_ptr<CWorkspacesMenu> workspacesMenu_;
  bool closed_ = false;
  // Quitting from the system (the window's close box) goes through OnClose.
  EventHandlerRef quitHandler_ = nullptr;
  // The metrics format chosen last (1 PFM, 2 AFM, 3 MMM, 4 AMM; 0 none yet).
  int32_t lastMetricsFormat_ = 0;

  // The members of the frame, in the order they are built.
  CVXMDIClient mdiClient_;
  int32_t firstStart_ = 1;
  std::array<std::array<CRefString, 10>, 2> macroSlots_;
  std::vector<std::string> workspaceFiles_;
  // ---- Partner applications (vx_server.h) and font-level commands
  // (fmain_font_commands.cpp). The server lives as long as the frame.
  VXServer server_;

 public:
  VXServer& Server() { return server_; }
  // Asks for a BDF file and lays its bitmaps under the current font's
  // glyphs; ImportBDFFile does it for a file (non-BDF names are ignored).
  void OnImportBDF();
  void ImportBDFFile(const std::string& path);
  // The font-level commands beyond the file commands (fmain_font_commands.cpp
  // and the fmain_*_commands.cpp files): true when the command is one of
  // them (executed, or its state set).
  bool ExecuteFontCommand(uint32_t command);
  bool UpdateFontCommand(uint32_t command, CCmdUI* ui);
  static bool IsFontCommand(uint32_t command);
  // Apply One Action, its metrics-bar presets and Repeat
  // (fmain_one_action.cpp): the target from the active window, the dialog
  // with a preset kind (-1: the one chosen last), and the repeat of the
  // last applied action when a window has something to act on.
  bool ExecuteOneActionCommand(uint32_t command);
  bool UpdateOneActionCommand(uint32_t command, CCmdUI* ui);
  static bool IsOneActionCommand(uint32_t command);
  FrameDialogRecord::ONEACTION FillOneActionTarget();
  void OpenOneActionDialog(int32_t preset);
  bool CanRepeatAction();
  void RepeatAction();
  std::string LastOneActionName();
  void OnTransformRange();
  // Automatic kerning and metrics classes for the open font (negative: the
  // current font), after the options dialog (fmain_class_commands.cpp).
  void AutoKerningClasses(int32_t index);
  // Add Axis and Assign Master (fmain_master_commands.cpp). Assigning fills
  // the master of the target from the source's glyphs of the same names,
  // blended at the weights (null: the source's first master) and scaled to
  // the target's units per em; the source font is only read.
  void OnAddAxis();
  void OnAssignMaster();
  void AssignMasterFrom(FONT* target, const FONT& source, int32_t master, const WEIGHTVECTOR* weights, uint32_t flags);
  // The masters in the order the dialog gives (the present order changes
  // nothing); one axis removed after a question, the Layers page keeping
  // its master while it exists.
  void OnRearrangeMasters();
  void OnRemoveAxis();
  // A single-master instance of the current font at the dialog's axis
  // positions, opened as a new untitled font with its window.
  void OnGenerateInstance();
  // The glyphs of the open font the dialog chooses merged into the current
  // font with the dialog's flags, once the person agrees to drop the
  // stored layout tables the merge would make wrong.
  void OnMergeFonts();
  void OnBlendFonts();
  // The axes' names, short names and types from the dialog's copy of the
  // design, the master shown kept within the masters.
  void OnModifyAxisNames();
  // The axis graph on the current font's design data; a Cancel after Apply
  // puts back the design the font had before, and the font's windows and
  // panels hear of every change that stays or is undone.
  void OnEditAxisGraph();
  // The Font menu's class panels on the current font: the class kerning
  // panel, the metrics classes panel, each opening on the class that the
  // classes panel shows.
  void RunClassPanel(FrameDialogKind kind);
  // The pair kerning editor on the current font and glyph in the master
  // (-1: the active window's). Cancel puts the current glyph's kerning
  // back as it was when the editor opened.
  void OpenKerningDialog(int32_t master);
  // The masks of the current font's glyphs from the glyphs of the same
  // names in the open font the dialog chooses (all of them, adding the
  // missing ones, or the font window's selection with an undo step each).
  void OnAssignMask();
  // A new metrics window for the current font whose text is the glyphs the
  // active document window shows (fmain_metrics_window.cpp).
  AFXHost* OnNewMetricsWindow();
  // Glyph naming (fmain_glyph_commands.cpp): every Unicode value of the
  // current font removed after a question; glyphs of the listed names
  // built and added to the open font (negative: the current font) after
  // the dialog, which shows the list and the anchor suffix.
  void OnClearUnicode();
  // Finds the glyph the person types in the active document window, or
  // creates it (Go to Glyph).
  void OnGetGlyph();
  void AddGlyphs(const std::string& list, int32_t font, const std::string& suffix);
  // Generate Names (false) and Generate Unicode (true) for the current font
  // by the table chosen in their dialog; Rename Glyph for the current glyph.
  void GenerateNamesOrUnicode(bool unicode);
  void OnRenameGlyph();
  // The "kern" feature rebuilt from the current font's kerning at the
  // active window's master or weights, after a question when the font has
  // one; the page setup of the program's print record (128 cancelled);
  // the manual opened by the desktop (-43 when it is not installed)
  // (fmain_layout_commands.cpp).
  void OnUpdateKernFeature();
  // The Preferences dialog on `page` (-1: the page shown last); OK applies
  // and saves the options, Cancel puts them back (fmain_preferences.cpp).
  void RunPreferences(int32_t page);
  int32_t OnFilePageSetup();
  int32_t OnHelpManual();
  static CPMSupport& PrintRecord();

 private:
  std::string outputText_;
  std::vector<uint32_t> statusPanes_ = {55555};
  std::string statusMessage_;
  int32_t untitled_ = 0;
  int32_t lastGenerateFormat_ = -1;
  int32_t scriptCounter_ = 0;
  int32_t ticks_ = 0;
  // The housekeeping tick runs only while it has work: the first pass
  // after the run starts (held back while documents wait to open).
  bool housekeepingArmed_ = false;
  bool loopStarted_ = false;
  EventLoopTimerRef fontListTimer_ = nullptr;
  bool fontListCached_ = false;
  // Fires on the loop's passes while documents wait to open.
  EventLoopTimerRef documentsTimer_ = nullptr;
  EventLoopTimerRef autoSaveTimer_ = nullptr;
  int32_t autoSaveMinutes_ = 0;
  // Fonts added before the runtime started, for their new-font event
  // macro.
  std::vector<FONT*> fontsAwaitingOpenMacro_;
  bool ownsNameData_ = false;
  bool ownsEncodings_ = false;
  // Code pages loaded before the frame belong to their caller; those its
  // windows and dialogs read and left are released with the frame.
  bool codePagesBefore_ = false;
  bool pythonStarted_ = false;
  bool mayCloseFonts_ = true;
  bool panelSticking_ = false;

  // Scripting runtime and macro bar state (fmain_scripting.cpp,
  // macro_bar.cpp).
  bool scriptingOn_ = false;
  bool scriptRunning_ = false;
  std::string pendingOutput_;
  std::vector<std::string> outputLines_;
  std::string currentScriptPath_;
  uint32_t scriptStartTick_ = 0;
  int32_t tracedLines_ = 0;
  std::vector<MacroFile> macroFiles_;
  std::vector<std::string> macroFolders_;
  std::vector<MacroTool> macroTools_;
  std::string macroFolder_;
  std::string macroName_;
  std::string macroToolName_;
  std::string scriptToolModule_;
  // The fonts panel's frame, which the frame destroys.
  AFXHost* fontsFrame_ = nullptr;
  // The macro editor's frame (made by its library; null without it).
  AFXHost* macroFrame_ = nullptr;
  // The macro bar's pop-ups while the bar is shown.
  std::unique_ptr<CMacroBarDlg> macroBar_;
  void BeginScriptRun();
  void EndScriptRun();
  void OnFirstTick();
  LRESULT OnScriptMessage(uint32_t message, WPARAM wParam, LPARAM lParam);
};

FMAIN* AfxGetMainFrame();
// The font's name as the default of a file name (at most 255 bytes; empty
// when it has none).
std::string FontNameForFile(const FONT* font);
// The font change hook of scripts (a font's glyph list changed): passes the
// change to the main frame while there is one.
void MainFrameScriptChangedFont(FONT* font);
