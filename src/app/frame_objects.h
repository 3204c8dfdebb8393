// The windows and dialogs that the main frame makes but that live in
// libraries linked after it (the font, glyph and metrics windows, the
// dialogs of the font-level commands). Each of those libraries registers a
// maker per kind at start-up (the program's main routine calls their
// registration functions); a kind nobody registered makes nothing, and the
// main frame then goes on as without that object.
//
// A document window is a host that answers the program's notifications
// (window kind kMsgQueryWindowKind, font index kMsgQueryFontIndex, current
// glyph kMsgQueryCurrentGlyph, master kMsgQueryMaster, weights
// kMsgQueryWeights) and, where the main frame calls it directly, the
// operations of FrameDocument.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/weight_vector.h"
#include "framework/afx_host.h"

class FMAIN;
class FONT;
class OPTIONS;

// Window kinds: the answer of a document window to kMsgQueryWindowKind.
enum : int32_t {
  kGlyphWindowKind = 1971,
  kMetricsWindowKind = 1972,
  kFontWindowKind = 1973,
  kCellChartKind = 1974,
};

// The windows the main frame makes by kind.
enum class FrameObjectKind : int32_t {
  kFontWindow,     // FCHART
  kGlyphWindow,    // FGEDIT
  kMetricsWindow,  // the metrics window
  // The classes panel's floating frame, made hidden once the main window
  // exists; its maker hands the frame and the panel to the main frame.
  kCollectFrame,
  // The Properties panel's floating frame (CPropertyFrame), made hidden the
  // first time a page is needed; the main frame attaches it as its panel.
  kPropertyFrame,
  // The primitives panel's floating frame, made hidden once the main window
  // exists; its maker attaches it as the main frame's panel.
  kPrimitivesFrame,
  // The Masters, Layers and code-point map panels' floating frames, made
  // hidden once the main window exists; each maker attaches its frame (and
  // the map panel its page) as the main frame's panels.
  kMastersFrame,
  kEditLayersFrame,
  kMapFrame,
  // The output panel's bar (CMacroOutputBar), made hidden once the main
  // window exists; its maker attaches it as the main frame's panel.
  kOutputBar,
  // The macro editor's frame (CMacroFrame), made hidden once the main
  // window exists; the main frame reaches it through FrameMacroEditor.
  kMacroFrame,
  // The Transformation panel's floating frame, made hidden once the main
  // window exists; its maker attaches it as the main frame's panel.
  kTransformationFrame,
  // The OpenType window (COpenTypeBar) with the feature editor, made
  // hidden once the main window exists; its maker attaches the window and
  // the editor as the main frame's panels.
  kOpenTypeBar,
  // The OpenType preview frame (COTS_Frame) with its sample, preview and
  // anchors tabs, made hidden once the main window exists.
  kOpenTypeFrame,
  // The Axis panel's floating frame (CDesignVector), made hidden once the
  // main window exists; its maker attaches it as the main frame's panel.
  kVectorsFrame,
  kCount
};

// The style bit of a document window that opens zoomed.
inline constexpr uint32_t kZoomedWindowStyle = 0x01000000u;

// Makes the window with the main frame as its parent and the caption
// (null: none made). The window is created but not yet shown.
using FrameObjectMaker = AFXHost* (*)(FMAIN* frame, const char* caption, uint32_t style);
void RegisterFrameObject(FrameObjectKind kind, FrameObjectMaker maker);
AFXHost* MakeFrameObject(FrameObjectKind kind, FMAIN* frame, const char* caption, uint32_t style);
bool HasFrameObject(FrameObjectKind kind);
// Forgets every registration (tests).
void ResetFrameObjects();

// What the main frame calls on the macro editor's frame.
class FrameMacroEditor {
 public:
  virtual ~FrameMacroEditor() = default;
  // Shows the file in the editor (false: it cannot be read or is empty,
  // the editor unchanged); OpenMacroFile asks to save changes first.
  virtual bool LoadMacroFile(const std::string& path) = 0;
  virtual bool OpenMacroFile(const std::string& path) = 0;
  // Runs the editor's text (nothing while a script runs).
  virtual void RunMacro() = 0;
  virtual bool MacroShown() = 0;
  virtual void ShowMacroEditor() = 0;
  // True while the editor runs its text (the macro bar's Run and Stop are
  // off meanwhile).
  virtual bool MacroRunning() = 0;
};

// What the main frame calls on a document window directly.
class FrameDocument {
 public:
  virtual ~FrameDocument() = default;
  // Font windows: redraw the cells after the font changed.
  virtual void RefreshCells() {}
  // The font window's value handed to the native writer (its cell view).
  virtual int32_t CellViewIndex() { return -1; }
  // Whether the window fills the work area.
  virtual bool IsZoomed() { return false; }
  // Collapsed windows come forward expanded.
  virtual void Expand() {}
  // Font windows: the number of selected cells, whether the cell of the
  // glyph is selected, and the selection set (null without one).
  virtual int32_t SelectedCellCount() { return 0; }
  virtual bool IsGlyphCellSelected(int32_t glyph) {
    (void)glyph;
    return false;
  }
  virtual void* SelectionSet() { return nullptr; }
  // Font windows: selects the cell of the glyph (adding to the selection,
  // or alone) and shows it; empties the selection.
  virtual void SelectGlyphCell(int32_t glyph, bool add) { (void)glyph, (void)add; }
  // Font windows: the cell of the glyph leaves the selection.
  virtual void DeselectGlyphCell(int32_t glyph) { (void)glyph; }
  virtual void ClearCellSelection() {}
  // Font windows: the glyphs of the selected cells in cell order, or of
  // the current cell when none is selected; an empty cell gets a glyph
  // made for it first, a cell whose glyph cannot be had is left out.
  virtual std::vector<int32_t> GlyphsOfChosenCells() { return {}; }
  // Glyph windows: the kind of the canvas's current tool (-1 without a
  // canvas).
  virtual int32_t ToolKind() { return -1; }
  // Metrics windows: the text of the text line (UTF-8, in the window's
  // glyph-text syntax), given to the text line and both text fields.
  virtual std::string MetricsText() { return {}; }
  virtual void SetMetricsText(const std::string& text) { (void)text; }
  // Metrics windows: the text mode (0 to 3; -1 for other windows).
  virtual int32_t MetricsTextMode() { return -1; }
};

// The dialogs that the main frame's commands run and that live in later
// libraries. A registered runner shows the dialog modally over the parent,
// fills the record and answers the end code (900 OK, 901 Cancel). An
// unregistered kind runs nothing and answers the record's answer as the
// caller left it.
enum class FrameDialogKind : int32_t {
  kOpenInstalled,  // the installed-font chooser: gives `text` (path) and `face`
  kFontSample,     // the font sample window: shows `familyName` as `displayName`
  // The batch generate-fonts dialog, the suitcase export dialog and the
  // find-font-files dialog: run over the main frame, nothing read back.
  kGenerateFonts,
  kMacExport,
  kFindFontFiles,
  // The drawing test of the frame's command 1011, run over the frame.
  kRenderingTest,
  // The Preferences dialog: edits the options record given (`options`),
  // opens at `page` (-1 the page shown last), knows the active glyph and
  // metrics windows, and says whether it applied changes while open.
  kPreferences,
  // Merge Fonts: given the current font (`font`), answers the open font
  // chosen as the source (`source`, -1 none) and the merge flags (`flags`).
  kMergeFonts,
  // Assign Mask: given the current font (`font`) and whether the active
  // window is a font window (`fontWindow`), answers the source (`source`),
  // the sample's weights (`weights`) and the options in `flags`:
  // kMaskAllGlyphs, kMaskSelectedOnly and kMaskByMasters.
  kAssignMask,
  // Font Info on the font given (`font`, `fontIndex`): answers the fonts
  // it changed with their copies from before (`fontInfoBackups`) and
  // whether a name changed (`namesChanged`).
  kFontInfo,
  // The one-action dialog on the target in the record's one-action fields
  // (`oneAction`): run with its preset kind, or (repeat) the last applied
  // action applied without showing the dialog, or only asked for the last
  // applied action's name (`text`, empty when none).
  kOneAction,
  // The transformation program editor on the target in `oneAction` (its
  // glyph is the current glyph), with a metrics window's text as the glyph
  // list (`text`) and the first target kind (`page`, -1: the editor's).
  kTransformRange,
  // The axis graph on the font given (`font`): edits the font's design
  // data in place (Apply and OK write it) and answers in `flags` whether
  // the shown map changed (kAxisGraphModified) and whether Apply ran
  // (kAxisGraphApplied).
  kAxisGraph,
  // Blend Fonts: chooses two open fonts and blends them itself (a new font
  // goes to the frame through kPanelAddFont); nothing read back.
  kBlendFonts,
  // Generate Instance on the font given (`font`): answers the sample's
  // weights (`weights`), the instance name (`text`) and in `flags` 1 when
  // the name is to be used.
  kGenerateInstance,
  // Assign Master into the font given (`font`): answers the open font
  // chosen (`source`), the target master (`master`), the sample's weights
  // (`weights`) and the outline matching's option bits (`flags`).
  kAssignMaster,
  // The class panels of the Font menu, run on the font given (`font`) with
  // the master (`master`): the class kerning panel and the metrics classes
  // panel open on the class `page` (-1 the first); the pair kerning editor
  // edits the pairs of every glyph, or of the glyph `currentGlyph` alone.
  // The answer is the panel's end code (901 changed nothing the panel
  // keeps; the class kerning panel ends with 3 after the kern feature and
  // 1768 after an expansion or a member-pair removal).
  kKerningAssistance,
  kMetricsAssistance,
  kKerningDialog,
  // The print dialog, opened on the type `printType` (526 to 532) with the
  // caller's parameter record `printParams` of that type (null: the
  // type's own defaults); `controlHeld` makes that type the one shown.
  kPrint,
  // Add Glyphs on the font given (`font`) with the list `text` and the
  // anchor suffix `extraText`: answers both as edited; OK stores the
  // options in AddGlyphOptions().
  kAddGlyphs,
  // Rearrange Masters on the font given (`font`): answers in `order` the
  // old index of the master at each place.
  kRearrangeMasters,
  kCount
};

struct FrameDialogRecord {
  FONT* font = nullptr;    // the current font
  int32_t answer = -1;     // the end code
  std::string text;        // a path the dialog gives
  int32_t face = -1;       // a face number the dialog gives
  std::string familyName;  // font sample: the family to draw with
  std::string displayName;
  // Preferences.
  OPTIONS* options = nullptr;
  int32_t page = -1;
  AFXHost* glyphWindow = nullptr;
  AFXHost* metricsWindow = nullptr;
  bool appliedWhileOpen = false;
  // Merge Fonts and Assign Mask.
  int32_t source = -1;
  uint32_t flags = 0;
  bool fontWindow = false;
  WEIGHTVECTOR weights;
  // The one-action dialog: what it acts on and how it runs.
  struct ONEACTION {
    enum MODE : int32_t { kRun, kRepeat, kLastName };
    int32_t mode = kRun;
    int32_t preset = -1;  // the kind chosen at opening (-1: the one chosen last)
    // Cells first..last of a font window with its selection set (one bit a
    // cell in 32-bit words; null: every cell), else the glyph `glyph`.
    int32_t firstCell = -1, lastCell = -1, glyph = -1;
    const std::vector<uint32_t>* selection = nullptr;
    int32_t layer = 0;          // 0 every master, k + 1 master k
    bool maskHandling = false;  // a glyph showing its mask gets its outline back first
  } oneAction;
  // Font Info: every font the dialog showed, with a copy of its
  // information from before the dialog changed it (Cancel puts it back),
  // its modified flag and its units per em from then.
  struct FontBackup {
    FONT* font = nullptr;
    std::shared_ptr<FONT> copy;
    int32_t modified = 0;
    int32_t upm = 0;
  };
  int32_t fontIndex = -1;
  std::vector<FontBackup> fontInfoBackups;
  bool namesChanged = false;
  // The class panels and the pair kerning editor.
  int32_t master = 0;
  int32_t currentGlyph = -1;
  // The print dialog.
  int32_t printType = -1;
  void* printParams = nullptr;
  bool controlHeld = false;
  // Font Info after OK: the fonts whose native TrueType hinting goes.
  std::vector<FONT*> removeHinting;
  // Add Glyphs: the anchor suffix. Rearrange Masters: the new order.
  std::string extraText;
  std::vector<int32_t> order;
};

// Assign Mask's options: every glyph of the source, glyphs the target lacks
// added; only the glyphs selected in the font window; the source's masters
// layer by layer instead of one blend.
inline constexpr uint32_t kMaskAllGlyphs = 1, kMaskSelectedOnly = 2, kMaskByMasters = 4;
// The axis graph's answer.
inline constexpr uint32_t kAxisGraphModified = 1, kAxisGraphApplied = 2;

using FrameDialogRunner = int32_t (*)(AFXHost* parent, FrameDialogRecord& record);
void RegisterFrameDialog(FrameDialogKind kind, FrameDialogRunner runner);
// Runs the dialog; the record's answer unchanged when none is registered.
int32_t RunFrameDialog(FrameDialogKind kind, AFXHost* parent, FrameDialogRecord& record);
bool HasFrameDialog(FrameDialogKind kind);
