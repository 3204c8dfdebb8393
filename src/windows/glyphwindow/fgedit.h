// FGEDIT: the glyph window, the document window that shows one glyph of one
// open font on its editing canvas (WGEDIT). It keeps the zoom level and
// its label, the title, the canvas's view, snap and lock words (stored in
// the preferences, masked to their known bits), answers the program's
// notifications about its font and glyph, and runs the zoom, flag and
// glyph-stepping commands. RegisterGlyphWindow hands its maker to the main
// frame's table, so that opening a glyph shows it.
#pragma once

#include <cstdint>
#include <string>

#include "app/frame_objects.h"
#include "framework/commands/command_ids.h"
#include "framework/windows.h"

struct METERINFO;
struct TOOLMENUREQUEST;
enum class ToolMakerKind : int32_t;
class CButton;
class CGlyphsBar;
class CMarksWnd;
class CMeterBar;
class DGEDIT;
namespace cframe {
class HRULER;
class VRULER;
class LEFTTOP;
}  // namespace cframe
class CTTFrame;
class CScrollBar;
class FONT;
class WGEDIT;

// The window kind of the glyph window (kMsgQueryWindowKind).
inline constexpr int32_t kGlyphWindowKindAnswer = 1971;
// The kind of an undo step a tool records for its own temporary state: an
// undo or redo of it ends the current tool.
inline constexpr uint16_t kUndoStepEndsTool = 15555;

// The zoom table: level 0 is the interactive zoom, 1 fits the glyph, 2 to
// 10 are percentages of the fitted em, 11 to 15 fixed scales (-n: n/1000
// pixels a unit).
struct ZoomStep {
  uint32_t command;
  double value;
  const char* label;  // a string key for levels 0 and 1
};
inline constexpr int32_t kZoomLevels = 16;
const ZoomStep& ZoomStepAt(int32_t level);
// The level of a zoom command, -1 for another command.
int32_t ZoomLevelOfCommand(uint32_t command);
// The shown label of a level ("Zoom" and "Fit" localised).
std::string ZoomLabel(int32_t level);

// A flag-word toggle: which word (0 view, 1 snap, 2 lock) and which bit.
struct FlagCommand {
  uint32_t command;
  int32_t word;
  uint32_t bit;
};
// The toggle of a command, null for another command.
const FlagCommand* FindFlagCommand(uint32_t command);

class FGEDIT : public AFXMDIWindow, public FrameDocument {
 public:
  explicit FGEDIT(AFXHost* parent = nullptr);
  ~FGEDIT() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  bool CreateChildren();
  void RecalcLayout();
  FONT* GetFont() const;
  void SetFontIndex(int32_t index);
  // Shows glyph `index` of the font (the view fitted at the zoom level).
  void SelectGlyph(int32_t index);
  // The cell that shows the glyph, -1 without one.
  int32_t GetGlyphIndex() const;
  void UpdateTitle();
  void SetZoomLevel(int32_t level);
  // Fits the view again at the zoom level.
  void RecalcView();
  // Inverts a bit of a flag word, stores the word and redraws.
  void ToggleFlag(int32_t word, uint32_t bit);
  // The canvas takes a flag word the main frame set (its settings 16 view,
  // 17 snap, 18 lock of kMsgFrameSetting).
  void TakeFrameWord(int32_t number, uint32_t word);
  // The next (delta 1) or previous (-1) cell of the strip that holds a
  // glyph; without a current cell, the neighbour in glyph order. Nothing
  // at either end.
  void StepGlyph(int32_t delta);
  // The font's glyph `index` was deleted (-1: some glyphs): the window goes
  // with the shown glyph, and follows it when an earlier one went.
  void OnGlyphDeleted(int32_t index, const FONT* changed);
  // The font's glyph list changed (a script added, deleted or moved
  // glyphs): the window follows the shown glyph to its new index, and
  // goes when the glyph is no longer in the font.
  void OnGlyphsReordered(const FONT* changed);

  // Undo and redo of the shown glyph's last step in the font's undo list:
  // whether there is one, and restoring it (a beep when there is none).
  int32_t CanUndoGlyph() const;
  int32_t CanRedoGlyph() const;
  void UndoGlyph() { RestoreShownGlyph(false); }
  void RedoGlyph() { RestoreShownGlyph(true); }

  // The scroll bars follow the view (flags: 1 horizontal, 2 vertical, 4
  // ranges and steps too); a bar's code moves the view (0 line back, 1
  // line forward, 2 page back, 3 page forward, 4 and 5 to `position`, 6
  // the start, 7 the end).
  void UpdateScrollBars(uint32_t flags);
  void OnScroll(bool vertical, int32_t code, int32_t position);
  // The zoom label of a level (levels 16 and above keep the label); the
  // local toolbar's zoom pop-up gets the level too. Level 0, a scale of no
  // step (the zoom tool's, the wheel's), shows its percentage.
  void ShowZoomLabel(int32_t level);
  // The canvas's scale as a percentage of the 100 % step's (0 without a
  // glyph), and whether the canvas shows the view of the zoom level.
  double ShownZoomPercent();
  bool ShowsZoomLevel();
  // The strip's cell follows the shown glyph.
  void SyncStrip();
  void ShowStrip(bool show);
  // The glyph of a cell (-1 for an empty cell or none).
  void GoToCell(int32_t cell);

  // Tool selection: the main tools replace the whole chain (the mode
  // records which), the zoom tool goes over the current one; the main
  // frame hears of each change.
  void SelectEditTool(int32_t subtool);
  void SelectEraseTool();
  void SelectMeterTool();
  // Makes the main tool of `mode`; a missing maker leaves the current tool.
  void SelectMainTool(ToolMakerKind maker, int32_t mode, int32_t flags = 0);
  // The paint tool with a subtool kind (-1: its saved one); a paint tool
  // already current keeps going.
  void SelectPaintTool(int32_t subtool);
  // The temporary tool commands: a second command of the current kind
  // switches the tool off, another kind's tool finishes first.
  void ToggleTemporaryTool(int32_t kind, int32_t maker);
  bool TemporaryToolEnabled(int32_t kind, int32_t maker) const;
  void StartZoomTool();
  // Puts the primitive tool for the registry entry on the canvas, the
  // primitive placed at the canvas's centre.
  void StartPrimitive(int32_t kind);
  void NotifyToolChanged();

  // The floating tool frame of the current tool: opened with the tool's
  // datum and a title (none: the default title) at its remembered offset
  // from the canvas; closing remembers the offset.
  void OpenToolFrame(intptr_t value, const char* title);
  void CloseToolFrame();
  void ShowToolFrame(bool show);

  // Presses on the rulers (modifier flags, the press point in canvas
  // coordinates): a new guide or, with Command, a hint at the canvas's
  // edge, handed to the canvas's tool that drags it; the corner box's
  // two guides.
  void StartHRulerDrag(uint32_t flags, Point canvasPoint);
  void StartVRulerDrag(uint32_t flags, Point canvasPoint);
  void StartTwoGuides();
  void ShowRulers(bool show);
  // The marks strip at the right end of the horizontal ruler.
  void LayoutMarks();

  // The meter bar (toolbar 209): made and opened, or closed and deleted.
  void ShowMeterPanel(bool show);
  void RemoveMeterPanel();
  // A tool's measurement (null: nothing changes).
  void OnMeterInfo(const METERINFO* info);
  // A tool's context menu (kMsgFrameRequest, code 2).
  void ShowToolMenu(const TOOLMENUREQUEST& request);
  // The bar visibilities into "Local_BarVisible" and "Meter_BarVisible".
  void SaveBarVisibility();
  // The local bar: declared, then made (DGEDIT, bound to toolbar 210 or
  // 211); the toolbar the font needs; shown, toggled, and swapped when the
  // font's masters cross two.
  bool DeclareLocalBar();
  bool CreateLocalBar();
  uint32_t LocalBarNumber() const;
  void ShowLocalBar(bool show, bool fromActivation);
  void ToggleLocalBar();
  void RefreshBarsForFont();

  // FrameDocument.
  bool IsZoomed() override { return IsWindowZoomed(); }
  int32_t ToolKind() override;

  int32_t fontNumber = -1;
  int32_t zoomLevel = 1;
  WGEDIT* canvas = nullptr;
  std::string title;
  CScrollBar* hBar = nullptr;
  CScrollBar* vBar = nullptr;
  int32_t lineStep[2] = {10, 10};  // font units, horizontal and vertical
  int32_t pageStep[2] = {50, 50};
  CButton* zoomButton = nullptr;
  std::string zoomLabel;
  CGlyphsBar* strip = nullptr;
  int32_t stripShown = 0;
  int32_t stripAtTop = 1;
  // The local toolbar's panel of this window (none until one binds itself).
  DGEDIT* localBar = nullptr;
  int32_t localBarFlag = 0;  // 0x10000 once declared
  int32_t localBarVisible = 0;
  CMeterBar* meterBar = nullptr;
  int32_t meterBarVisible = 0;
  int32_t active = 0;
  CTTFrame* toolFrame = nullptr;
  int16_t toolFrameOffset[2] = {100, 100};  // vertical, horizontal
  cframe::HRULER* hRuler = nullptr;
  cframe::VRULER* vRuler = nullptr;
  cframe::LEFTTOP* corner = nullptr;
  int32_t rulersShown = 1;
  CMarksWnd* marks = nullptr;
  // The source of the last drag that ended over the window (its drop
  // follows), null when none.
  AFXHost* dragSource = nullptr;

 private:
  void StartRulerDrag(bool vertical, uint32_t flags, Point canvasPoint);
  // Lets go of a glyph that left the font and closes the window.
  void CloseEmptied();
  void RestoreShownGlyph(bool redo);
  // Gives the canvas the default tool when it has none left.
  void EnsureTool();
  friend class DocumentWindow;
  // The window's font closed: the window stays, empty.
  void OnFontClosed();
  LRESULT OnCommandMessage(uint32_t id);
  bool CommandEnabled(uint32_t id, bool* known, int* check);
};

void RegisterGlyphWindow();
AFXHost* MakeGlyphWindow(FMAIN* frame, const char* caption, uint32_t style);
