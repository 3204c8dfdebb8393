// The glyph window.
#include "windows/glyphwindow/fgedit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/fmain.h"
#include "app/frame_codes.h"
#include "app/print_params.h"
#include "controls/buttons/control_wrappers.h"
#include "controls/dragdrop/host_drag.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/commands/command_ids.h"
#include "framework/dialogs.h"
#include "framework/menu_tree.h"
#include "framework/settings/options.h"
#include "framework/submenus.h"
#include "framework/window_messages.h"
#include "framework/window_services.h"
#include "framework/workspace.h"
#include "geometry/editing/glyph_view.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/glyph_undo.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_events.h"
#include "platform/text_encoding.h"
#include "windows/document_window.h"
#include "windows/glyphwindow/edit_wnd.h"
#include "windows/glyphwindow/glyph_bitmap_commands.h"
#include "windows/glyphwindow/glyph_clipboard.h"
#include "windows/glyphwindow/glyph_layer_commands.h"
#include "windows/glyphwindow/glyph_navigation.h"
#include "windows/glyphwindow/glyph_outline_commands.h"
#include "windows/glyphwindow/glyph_strip_commands.h"
#include "windows/glyphwindow/glyphs_bar.h"
#include "windows/glyphwindow/local_bar.h"
#include "windows/glyphwindow/marks_window.h"
#include "windows/glyphwindow/meter_bar.h"
#include "windows/glyphwindow/mini_frames.h"
#include "windows/glyphwindow/primitive_dialogs.h"
#include "windows/glyphwindow/rulers.h"
#include "windows/glyphwindow/tool.h"

namespace {

// File > Print: the print dialog on the glyph page with the window's font,
// glyph, layer and visible area in font units (supplied and chosen).
void PrintGlyph(FGEDIT* window, WGEDIT* canvas) {
  FONT* font = window->GetFont();
  // The glyph's own index (the window's GetGlyphIndex names its cell).
  const int32_t g = canvas && canvas->HasGlyph() ? int32_t(canvas->glyphIndex) : -1;
  // Nothing is printed for a window without a font, a canvas without a glyph (-1), or an index
  // outside the font's current glyph list.
  if (!font || g < 0 || g >= font->GlyphCount()) return;
  // The dialog receives a pointer to this record, so it has static storage and stays valid after
  // the function returns. The assignment below resets it, so no field of an earlier print carries
  // over into this one.
  static GlyphPrintParams record;
  record = GlyphPrintParams();
  record.font = font;
  record.glyph = g;
  record.areaFlags = 513;
  if (canvas) {
    record.layer = canvas->drawParams.layer;
    // Bit 0x1 is set for each print, while 0x800 follows the canvas. RecalcView copies viewFlags
    // into drawParams.options, and there 0x800 is kViewMetrics.
    record.options = 0x1 | (canvas->drawParams.options & 0x800);
    Rect client{};
    canvas->GetClientRect(&client);
    __RECT<long> area;
    canvas->drawParams.DeviceRectToFont(&area, __RECT<long>(client.left, client.top, client.right, client.bottom));
    // Left, bottom, right, top.
    record.windowArea[0] = int32_t(std::min(area.left, area.right));
    // The view's y scale is negative, so the top of the device rectangle maps to the larger font
    // y. Taking the minimum and maximum puts the area in order whichever way an axis runs.
    record.windowArea[1] = int32_t(std::min(area.top, area.bottom));
    record.windowArea[2] = int32_t(std::max(area.left, area.right));
    record.windowArea[3] = int32_t(std::max(area.top, area.bottom));
    // The area chosen for printing starts out equal to the visible area, and the dialog receives
    // both.
    std::copy(record.windowArea, record.windowArea + 4, record.printArea);
  }
  FrameDialogRecord dialog;
  dialog.font = font;
  dialog.printType = kPrintTypeGlyph;
  dialog.printParams = &record;
  RunFrameDialog(FrameDialogKind::kPrint, window, dialog);
}

// IDs given to the child controls when CreateChildren makes them. They must differ from one
// another within the window.
constexpr int32_t kCanvasID = 1980;
constexpr int32_t kHBarID = 184, kVBarID = 185, kZoomButtonID = 186, kStripID = 183;
constexpr int32_t kHRulerID = 187, kVRulerID = 188, kCornerID = 189, kMarksID = 141;
// The width of a vertical scroll bar and the height of a horizontal one.
constexpr int16_t kBarSize = 15;
// The expand button's notice, which a Tab no tool takes turns into.
constexpr uint32_t kExpandButtonNotice = 0xE00182F6;
// The main frame: a toolbar was built (number); store the bars' visibility;
// show the local bar (show, from activation).
constexpr uint32_t kMsgToolbarBuilt = 0x2AD6;

// Rounds to the nearest integer, with an exact half going to the lower one: 2.5 gives ceil(2.0) =
// 2, 2.6 gives ceil(2.1) = 3, and -2.5 gives -3. The scroll ranges, scroll positions and pixel
// shifts all go through it, so they round alike.
int32_t RoundHalfUp(double v) { return int32_t(std::ceil(v - 0.5)); }

// The position in this table is the zoom level itself, which SetZoomLevel stores in EditZoomMode,
// so moving an entry changes what a stored setting means. Levels 0 and 1 are special: custom and
// fit. Positive values are percentages, 0 asks for the fit, and negative values are ratios in
// thousandths, so 1:4 is -250 and 2:1 is -2000.
constexpr std::array<ZoomStep, kZoomLevels> kZoomTable{{
    {ID_ZOOM_CUSTOM, 0, "Zoom"},
    {ID_ZOOM_FIT, 0, "Fit"},
    {ID_ZOOM_625, 6.25, "6.25%"},
    {ID_ZOOM_125, 12.5, "12.5%"},
    {ID_ZOOM_25, 25, "25%"},
    {ID_ZOOM_50, 50, "50%"},
    {ID_ZOOM_75, 75, "75%"},
    {ID_ZOOM_100, 100, "100%"},
    {ID_ZOOM_150, 150, "150%"},
    {ID_ZOOM_200, 200, "200%"},
    {ID_ZOOM_400, 400, "400%"},
    {ID_ZOOM_1_4, -250, "1:4"},
    {ID_ZOOM_1_2, -500, "1:2"},
    {ID_ZOOM_1_1, -1000, "1:1"},
    {ID_ZOOM_2_1, -2000, "2:1"},
    {ID_ZOOM_4_1, -4000, "4:1"},
}};

// Each entry ties a command to one bit of one of the canvas's flag words: 0 is viewFlags, 1
// snapFlags, 2 lockFlags. The bits must agree with the kView, kSnapFlag and kLock values of the
// canvas. ToggleFlag flips the bit and CommandEnabled reads it for the check mark, both through
// this table.
constexpr FlagCommand kFlagCommands[] = {
    // The view word.
    {ID_TOOL_NODES, 0, 0x1},
    {ID_TOOL_VECTORS, 0, 0x2},
    {ID_TOOL_CONNECTIONS, 0, 0x4},
    {ID_TOOL_BITMAP, 0, 0x80},
    {ID_TOOL_PREVIEW, 0, 0x100},
    {ID_TOOL_METRICS, 0, 0x800},
    {ID_VIEW_VERTICALMETRICS, 0, 0x1000},
    {ID_VIEW_TEMPLATE, 0, 0x2000},
    {ID_VIEW_GROUPS, 0, 0x4000},
    {ID_VIEW_NEIGHBOURS, 0, 0x8000},
    {ID_TOOL_HINTS, 0, 0x10000},
    {ID_TOOL_GUIDES, 0, 0x40000},
    {ID_TOOL_GRID, 0, 0x80000},
    {ID_TOOL_MASK, 0, 0x100000},
    {ID_TOOL_BLUES, 0, 0x200000},
    {ID_TOOL_AUDIT, 0, 0x400000},
    {ID_VIEW_OPENTYPE, 0, 0x800000},
    {ID_TOOL_POSITIONS, 0, 0x4000000},
    {ID_TOOL_CLOSEPATH, 0, 0x20000000},
    // The snap word.
    {ID_SNAP_HINTS, 1, 0x1},
    {ID_SNAP_GUIDES, 1, 0x2},
    {ID_SNAP_MASK, 1, 0x4},
    {ID_SNAP_GRID, 1, 0x8},
    {ID_SNAP_OUTLINE, 1, 0x10},
    {ID_SNAP_METRICS, 1, 0x20},
    {ID_SNAP_TEMPLATE, 1, 0x40},
    {ID_SNAP_BLUES, 1, 0x80},
    {ID_SNAP_VERTICALMETRICS, 1, 0x100},
    {ID_SNAP_OPENTYPE, 1, 0x200},
    // The lock word.
    {ID_LOCK_HINTS, 2, 0x1},
    {ID_LOCK_GUIDES, 2, 0x2},
    {ID_LOCK_MASK, 2, 0x4},
    {ID_LOCK_OUTLINE, 2, 0x10},
    {ID_LOCK_METRICS, 2, 0x20},
    {ID_LOCK_TEMPLATE, 2, 0x40},
    {ID_LOCK_COMPONENTS, 2, 0x80},
    {ID_LOCK_OPENTYPE, 2, 0x100},
    {ID_LOCK_BLUES, 2, 0x200},
    {ID_LOCK_VERTICALMETRICS, 2, 0x400},
};

// The tool commands: the main tools (their mode; a maker kind of -1 has no
// constructor yet, so its command stays off), and the temporary tools with
// their kinds and makers (again -1 where none exists yet).
struct MainToolCommand {
  uint32_t command;
  // Becomes the canvas's mainToolKind when the tool is chosen. OnCommandMessage branches on these
  // numbers, and CommandEnabled compares them with mainToolKind for the check mark.
  int32_t mode;
  int32_t maker;  // a ToolMakerKind, -1 for none
};
constexpr MainToolCommand kMainToolCommands[] = {
    {ID_TOOL_EDIT, 1, int32_t(ToolMakerKind::kEdit)},     {ID_TOOL_ERASE, 2, int32_t(ToolMakerKind::kEraser)},
    {ID_TOOL_CONTOUR, 3, int32_t(ToolMakerKind::kPaint)}, {ID_TOOL_METER, 4, int32_t(ToolMakerKind::kMeasurement)},
    {ID_TOOL_PYTHON, 7, int32_t(ToolMakerKind::kPython)}, {ID_TOOL_DRAW, 8, int32_t(ToolMakerKind::kSketch)},
};
struct TemporaryToolCommand {
  uint32_t command;
  // Compared with the kind the current tool reports. Equality checks the menu item and makes the
  // same command switch the tool off again.
  int32_t kind;
  int32_t maker;  // a ToolMakerKind, -1 for none
};
constexpr TemporaryToolCommand kTemporaryToolCommands[] = {
    {ID_OPER_REVERSECONTOURS, kToolKindReverse, int32_t(ToolMakerKind::kReverse)},
    {ID_OPER_SETNEWSTARTPOINT, kToolKindStartPoint, int32_t(ToolMakerKind::kStartPoint)},
    {ID_OPER_HINTING, kToolKindHintReplace, int32_t(ToolMakerKind::kHintReplace)},
    {ID_OPER_TRANSFORM, kToolKindTransform, int32_t(ToolMakerKind::kTransform)},
    {ID_OPER_TRUETYPE, kToolKindTrueType, int32_t(ToolMakerKind::kTrueType)},
    {ID_OPER_MORPH, kToolKindInterpolate, int32_t(ToolMakerKind::kInterpolate)},
    {ID_OPER_BITMAP, kToolKindBitmap, int32_t(ToolMakerKind::kBitmap)},
    {ID_ACTION_WARP, kToolKindEnvelope, int32_t(ToolMakerKind::kEnvelope)},
    {ID_OPER_CURVE, kToolKindCurve, int32_t(ToolMakerKind::kCurve)},
    {ID_OPER_SET, kToolKindNumeric, int32_t(ToolMakerKind::kNumeric)},
};

// The pointer leads into a constant table, so it stays valid and nobody frees it. Null means the
// command is not a main tool's, and the callers then go on to the next table.
const MainToolCommand* FindMainToolCommand(uint32_t command) {
  for (const MainToolCommand& c : kMainToolCommands)
    if (c.command == command) return &c;
  return nullptr;
}

const TemporaryToolCommand* FindTemporaryToolCommand(uint32_t command) {
  for (const TemporaryToolCommand& c : kTemporaryToolCommands)
    if (c.command == command) return &c;
  return nullptr;
}

// The key is passed as the fallback text too, so a label without a translation appears as the key
// itself.
std::string Text(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// The content of the tool frame: its buttons of the tool-command range
// reach the current tool as the window's commands.
class CToolPanelPage : public AFXDialog {
 public:
  // The panel does not own the glyph window. Its frame is created under the main window and not
  // under the glyph window, which is why WindowProc asks whether window_ is still alive before
  // using it.
  CToolPanelPage(FGEDIT* window, AFXHost* parent) : AFXDialog(0, parent), window_(window) {}
  // The low 16 bits of a message carry the control's ID and the high bits its sort. A click on
  // button 40005 arrives as kMsgControlNotify | 40005 and is sent on as kMsgCommand | 40005, which
  // FGEDIT::WindowProc hands to the current tool. State queries take the same way as
  // kMsgCommandState, and any other message goes to the dialog class.
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override {
    const uint32_t id = message & 0xFFFFu;
    if (id >= 40000 && id < 41000 && AfxIsLiveHost(window_)) {
      if ((message & 0xFFFF0000u) == kMsgControlNotify) return window_->SendMessage(kMsgCommand | id, 0, 0);
      // The buttons' states are the tool's.
      if ((message & 0xF0000000u) == kMsgStateHandler || (message & 0xF0000000u) == kMsgCommandState)
        return window_->SendMessage(kMsgCommandState | id, wParam, lParam);
    }
    return AFXDialog::WindowProc(message, wParam, lParam);
  }
  // The controls only: the canvas keeps Return, so no button is the
  // default one.
  int OnInitDialog() override { return UpdateData(false) ? 1 : 0; }
  // OK and Cancel are overridden to do nothing, so neither ends the panel through the dialog
  // class. The glyph window takes it down with CloseToolFrame.
  void OnOK() override {}
  void OnCancel() override {}

 private:
  FGEDIT* window_;
};
// The edit tool's mode commands, which the sketch tool shares.
bool IsEditModeCommand(uint32_t id) {
  switch (id) {
    case ID_MAGIC:
    case ID_IC_ERASE:
    case ID_IC_ERASER:
    case ID_IC_EDIT:
    case ID_IC_CORNER:
    case ID_IC_TANGENT:
    case ID_IC_CURVE:
    case ID_IC_ROTATE:
    case ID_IC_SCALE:
    case ID_IC_SLANT:
    case ID_IC_DRAW:
      return true;
    default:
      return false;
  }
}

// With the combined tools an edit mode chosen while another tool than the
// edit or the sketch tool is current is the edit tool's: the window
// answers it and makes the edit tool current in that mode.
bool EditModeCommandIsTheWindows(const CEditWnd* canvas, uint32_t id) {
  // The sketch tool (mainToolKind 8) and a plain current edit tool take the mode commands
  // themselves, so both give false. With the eraser (2) the answer is true. It is also true when a
  // temporary tool lies over the edit tool, because GetToolKind is then not 0.
  return canvas && IsEditModeCommand(id) && AfxGetOptionsOrDefaults().EditCombinedTools && canvas->mainToolKind != 8 &&
         !(canvas->mainToolKind == 1 && canvas->GetToolKind() == 0);
}

// The paint subtool a paint command starts from another tool (the brush
// and the line round), or -1.
int32_t PaintSubtoolOfCommand(uint32_t id) {
  // The numbers are the subtools that SelectPaintTool passes on to the paint tool's maker.
  // WindowProc treats -1 as "not a paint command" and lets the message go on.
  switch (id) {
    case ID_PAINT_TEXT:
      return 10;
    case ID_PAINT_SELECT:
      return 9;
    case ID_PAINT_BRUSH:
      return 1;
    case ID_PAINT_LINE:
      return 5;
    case ID_PAINT_POLYGON:
      return 8;
    case ID_PAINT_RECTANGLE:
      return 7;
    case ID_PAINT_ELLIPSE:
      return 6;
    case ID_PAINT_PENCIL:
      return 3;
    default:
      return -1;
  }
}

}  // namespace

// An out-of-range level is clamped and never indexes outside the table: -3 gives the custom entry
// and 99 the last one.
const ZoomStep& ZoomStepAt(int32_t level) { return kZoomTable[size_t(std::clamp(level, 0, kZoomLevels - 1))]; }

// Returns -1 for a command that is no zoom step. Since 0 is a valid level (custom), callers must
// test for level >= 0 and not for non-zero.
int32_t ZoomLevelOfCommand(uint32_t command) {
  for (int32_t i = 0; i < kZoomLevels; ++i)
    if (kZoomTable[size_t(i)].command == command) return i;
  return -1;
}

// The first two labels are words and are translated. The percentages and ratios are shown as they
// stand in the table.
std::string ZoomLabel(int32_t level) {
  const ZoomStep& step = ZoomStepAt(level);
  return level <= 1 ? Text(step.label) : step.label;
}

const FlagCommand* FindFlagCommand(uint32_t command) {
  for (const FlagCommand& f : kFlagCommands)
    if (f.command == command) return &f;
  return nullptr;
}

FGEDIT::FGEDIT(AFXHost* parent) : AFXMDIWindow(parent) {
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const int32_t mode = o.EditZoomMode;
  // A stored level counts from 1 up. The custom step 0 has no scale of its own to restore, so it
  // falls back to the fit, as does any number outside the table.
  zoomLevel = mode >= 1 && mode < kZoomLevels ? mode : 1;
  stripShown = o.GlyphsBarOpen ? 1 : 0;
  stripAtTop = o.GlyphsBarTop ? 1 : 0;
}

FGEDIT::~FGEDIT() {
  // The bars' visibility is saved first, while the meter panel and the local bar still exist. The
  // lines below take both down.
  SaveBarVisibility();
  RemoveMeterPanel();
  delete localBar;
  // This must come before the canvas is deleted, because CloseToolFrame measures the panel's place
  // against the canvas's window.
  CloseToolFrame();
  delete marks;
  delete hRuler;
  delete vRuler;
  delete corner;
  delete canvas;
  delete strip;
  delete hBar;
  delete vBar;
  delete zoomButton;
}

// The window holds a number in the open font list and no pointer, so the font is looked up afresh
// at each call. A number of -1 means no font, and callers must expect null.
FONT* FGEDIT::GetFont() const { return fontNumber >= 0 ? TheFontList().GetFont(fontNumber) : nullptr; }

// The canvas comes first, and its failure is the one that ends the creation with false. The
// rectangles given to the controls are provisional: RecalcLayout, near the end, moves them to
// their real places once the children it arranges exist.
bool FGEDIT::CreateChildren() {
  canvas = new WGEDIT(this);
  Rect client;
  GetClientRect(&client);
  if (!canvas->Create(0x50000000u, client, this, kCanvasID)) return false;
  // With no edge bound, the pane does not stretch along when its container is resized.
  // RecalcLayout alone decides its size, and the rulers and the marks get the same treatment for
  // the same reason.
  if (LPane* pane = canvas->GetPane()) pane->SetFrameBinding(SBooleanRect{false, false, false, false});
  canvas->EnableDropTarget();
  hBar = new CScrollBar;
  // A Rect is given as top, left, bottom, right. This one is a band kBarSize (15) pixels high
  // along the lower edge of the client area.
  hBar->Create(0x50000000u, Rect{int16_t(client.bottom - kBarSize), 0, client.bottom, 100}, this, kHBarID);
  vBar = new CScrollBar;
  vBar->Create(0x50000000u, Rect{0, int16_t(client.right - kBarSize), 100, client.right}, this, kVBarID);
  zoomButton = new CButton;
  zoomButton->Create("", 0x50000000u, Rect{int16_t(client.bottom - kBarSize), 2, client.bottom, 47}, this,
                     kZoomButtonID);
  strip = new CGlyphsBar(this);
  strip->frame = this;
  strip->stripId = kStripID;
  // The strip is created without the 0x10000000 style bit that the other children have, and its
  // visibility is then set from the stored stripShown.
  strip->Create(0x40000000u, Rect{0, 0, int16_t(strip->cellHeight), client.right}, this, kStripID);
  strip->ShowWindow(stripShown ? 1 : 0);
  hRuler = new cframe::HRULER(this);
  vRuler = new cframe::VRULER(this);
  corner = new cframe::LEFTTOP(this);
  hRuler->Create(0x50000000u, Rect{0, 0, kRulerThickness, 100}, this, kHRulerID);
  vRuler->Create(0x50000000u, Rect{0, 0, 100, kVRulerWidth}, this, kVRulerID);
  corner->Create(0x50000000u, Rect{0, 0, kRulerThickness, kVRulerWidth}, this, kCornerID);
  for (cframe::RULERBASE* r : std::initializer_list<cframe::RULERBASE*>{hRuler, vRuler, corner}) {
    r->frame = this;
    if (LPane* pane = r->GetPane()) pane->SetFrameBinding(SBooleanRect{false, false, false, false});
  }
  if (DeclareLocalBar() && localBarFlag) CreateLocalBar();
  // The masters pop-up waits for a font with masters.
  if (localBar) localBar->SendMessage(kMsgLocalBarValue, 3, 0);
  if (CProfileStore* store = AfxGetProfileStore()) {
    localBarVisible = store->GetInt("General", "Local_BarVisible", 0) ? 1 : 0;
    if (store->GetInt("General", "Meter_BarVisible", 0)) ShowMeterPanel(true);
  }
  if (localBarVisible) ShowLocalBar(true, false);
  marks = new CMarksWnd(this);
  marks->frame = this;
  marks->Create(0x50000000u, Rect{0, 0, 15, kMarksWidth}, this, kMarksID);
  if (LPane* pane = marks->GetPane()) pane->SetFrameBinding(SBooleanRect{false, false, false, false});
  // The label reads "50%" until the first fit of the view.
  ShowZoomLabel(5);
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  // Replaces the canvas's initial step of 100 by 100 with the settings. Later changes arrive one
  // axis at a time through kMsgGridStepChanged.
  canvas->gridStep[0] = int16_t(o.EditGridX);
  canvas->gridStep[1] = int16_t(o.EditGridY);
  EnsureTool();
  RecalcLayout();
  return true;
}

// Cuts the client area up from the outside in: the strip, the scroll bars, the rulers, then the
// canvas in what is left. Each step shrinks `area`, so their order matters. With a 600 by 400
// client and neither strip nor rulers, right is 585 and bottom 385, the zoom button spans x 2 to
// 47, and the horizontal bar runs from 48 to 585.
void FGEDIT::RecalcLayout() {
  if (!canvas) return;
  Rect client;
  GetClientRect(&client);
  Rect area = client;
  if (strip && stripShown) {
    const int16_t height = int16_t(strip->cellHeight);
    if (stripAtTop) {
      strip->MoveWindow(Rect{area.top, area.left, int16_t(area.top + height), area.right});
      area.top = int16_t(area.top + height);
    } else {
      strip->MoveWindow(Rect{int16_t(area.bottom - height), area.left, area.bottom, area.right});
      area.bottom = int16_t(area.bottom - height);
    }
    strip->SendMessage(WM_SIZE, 0, 0);
  }
  // The maximum keeps a tiny window from producing a rectangle turned inside out: at a width of
  // 10, 10 - 15 would be -5, and right becomes area.left instead. The rulers are held within right
  // and bottom by a minimum in the same way.
  const int16_t right = int16_t(std::max<int32_t>(area.right - kBarSize, area.left));
  const int16_t bottom = int16_t(std::max<int32_t>(area.bottom - kBarSize, area.top));
  if (vBar) vBar->MoveWindow(Rect{area.top, right, bottom, area.right});
  // The rulers above and left of the canvas, the corner box where they meet.
  if (hRuler && vRuler && corner) {
    for (AFXHost* r : std::initializer_list<AFXHost*>{hRuler, vRuler, corner}) r->ShowWindow(rulersShown ? 1 : 0);
    if (rulersShown) {
      const int16_t top = area.top, left = area.left;
      area.top = int16_t(std::min<int32_t>(top + kRulerThickness, bottom));
      area.left = int16_t(std::min<int32_t>(left + kVRulerWidth, right));
      corner->MoveWindow(Rect{top, left, area.top, area.left});
      hRuler->MoveWindow(Rect{top, area.left, area.top, right});
      vRuler->MoveWindow(Rect{area.top, left, bottom, area.left});
    }
  }
  canvas->MoveWindow(Rect{area.top, area.left, bottom, right});
  LayoutMarks();
  // Two pixels of gap plus three bar widths, 2 + 45 = 47, the extent the button was created with.
  // It counts from area.left, which the vertical ruler has already pushed right when the rulers
  // are shown.
  const int16_t zoomRight = int16_t(area.left + 2 + 3 * kBarSize);
  if (zoomButton) zoomButton->MoveWindow(Rect{bottom, int16_t(area.left + 2), area.bottom, zoomRight});
  if (hBar) hBar->MoveWindow(Rect{bottom, int16_t(zoomRight + 1), area.bottom, right});
  UpdateScrollBars(7);
  Invalidate();
}

// stripShown has to change before RecalcLayout runs, since the layout reads it to decide whether
// the strip takes any room. The setting is stored even when the strip has not been created yet.
void FGEDIT::ShowStrip(bool show) {
  stripShown = show ? 1 : 0;
  if (OPTIONS* o = AfxGetOptions()) o->GlyphsBarOpen = stripShown;
  if (!strip) return;
  strip->ShowWindow(show ? 1 : 0);
  RecalcLayout();
  if (show) {
    SyncStrip();
    // While the strip is hidden, SyncStrip records the cell without scrolling to it. On showing,
    // the cell then already equals strip->selected and SyncStrip does not scroll either, so it is
    // brought into view here.
    strip->EnsureVisible(strip->selected);
  }
}

// Brings the strip in line with the canvas: the same font, and the glyph's cell as the current
// one. It scrolls just when the current cell changes, so a strip the user has scrolled away stays
// put when the same glyph is selected again.
void FGEDIT::SyncStrip() {
  if (!strip) return;
  FONT* font = GetFont();
  if (strip->font != font) strip->SetFont(font);
  const int32_t cell = GetGlyphIndex();
  if (cell < 0) {
    // No cell shows the glyph: the strip has no current cell.
    strip->selected = -1;
    strip->Invalidate();
    return;
  }
  if (!stripShown) {
    strip->selected = cell;
    return;
  }
  strip->Invalidate();
  if (cell != strip->selected) {
    strip->InvalidateCell(strip->selected);
    strip->selected = cell;
    strip->InvalidateCell(cell);
    strip->EnsureVisible(cell);
  }
}

void FGEDIT::GoToCell(int32_t cell) {
  FONT* font = GetFont();
  if (!font || cell < 0) return;
  // A cell past the end is taken as the last cell, so with lastCell 255 a request for 300 goes to
  // 255. A cell that holds no glyph leaves the window as it is.
  cell = std::min(cell, font->lastCell);
  const int32_t index = font->CellToGlyphIndex(cell);
  if (index < 0) return;
  SelectGlyph(index);
  // A glyph in several cells: the strip stays on the cell asked for.
  if (strip && strip->selected != cell) {
    strip->InvalidateCell(strip->selected);
    strip->selected = cell;
    strip->InvalidateCell(cell);
    if (stripShown) strip->EnsureVisible(cell);
  }
}

namespace {

// The scale the canvas would take at a zoom step's value (0: the fit).
double StepScale(CEditWnd* canvas, double value) {
  Rect client;
  canvas->GetClientRect(&client);
  __RECT<long> device(client.left, client.top, client.right, client.bottom);
  // FitGlyphView writes its result through drawParams.viewmap, so that pointer is turned to a
  // local copy for the length of the call. The view on screen does not move.
  VIEWMAP map = canvas->viewMap;
  const VIEWMAP* shown = canvas->drawParams.viewmap;
  canvas->drawParams.viewmap = &map;
  FitGlyphView(canvas->glyph, &canvas->drawParams, value, &device, canvas->font, 1, canvas->font->UnitsPerEm());
  // The pointer must be put back before returning, because `map` ends with this function and the
  // canvas would be left pointing at dead stack memory.
  canvas->drawParams.viewmap = shown;
  return std::abs(map.scaleX);
}

}  // namespace

double FGEDIT::ShownZoomPercent() {
  if (!canvas || !canvas->HasGlyph() || !canvas->font) return 0;
  const double full = StepScale(canvas, 100);
  return full > 0 ? 100 * std::abs(canvas->viewMap.scaleX) / full : 0;
}

bool FGEDIT::ShowsZoomLevel() {
  if (zoomLevel < 1 || zoomLevel >= kZoomLevels || !canvas || !canvas->HasGlyph() || !canvas->font) return false;
  const double step = StepScale(canvas, ZoomStepAt(zoomLevel).value), now = std::abs(canvas->viewMap.scaleX);
  // The scales are doubles reached by different calculations, so they are compared with a relative
  // tolerance of one part in 10^9 and not for equality. Level 0 has already returned false above,
  // since the custom zoom is no step.
  return std::abs(step - now) <= 1e-9 * std::max(step, now);
}

void FGEDIT::ShowZoomLabel(int32_t level) {
  if (level < 0 || level >= kZoomLevels) return;
  zoomLabel = ZoomLabel(level);
  // The measured percentage replaces the label at level 0 alone. For other levels percent stays 0
  // and the step's own label is kept.
  if (const double percent = level == 0 ? ShownZoomPercent() : 0; percent > 0) {
    char text[32];
    // From 9.95 up the number is shown whole, below that with one decimal. So 9.96 reads "10%" and
    // not "10.0%", 9.94 reads "9.9%", and 42.4 reads "42%".
    std::snprintf(text, sizeof text, percent >= 9.95 ? "%.0f%%" : "%.1f%%", percent);
    zoomLabel = text;
  }
  if (zoomButton) zoomButton->SetWindowTextUTF8(zoomLabel.c_str());
  // The local toolbar's zoom pop-up, once a toolbar panel has bound itself
  // to this window.
  if (localBar) localBar->SendMessage(kMsgLocalBarValue, 1, level);
}

// The place is derived from the horizontal ruler, so RecalcLayout calls this after moving the
// rulers. With the rulers hidden it does not move them, and the ruler's last rectangle is what
// counts here.
void FGEDIT::LayoutMarks() {
  if (!hRuler || !marks || !hRuler->GetPane() || !marks->GetPane()) return;
  Rect r;
  hRuler->GetWindowRect(&r);
  // GetWindowRect answers in screen coordinates, while MoveWindow and the test of r.top below need
  // the window's own.
  ScreenToClientRect(&r);
  Rect place;
  if (rulersShown) {
    place = Rect{int16_t(r.top + 2), int16_t(r.right - kMarksWidth), int16_t(r.bottom - 1), r.right};
  } else if (r.top < 4) {
    const int32_t left = r.right - kMarksWidth - 2 * GetSystemMetrics(21);
    place = Rect{1, int16_t(left), int16_t(1 + GetSystemMetrics(20) - 2), int16_t(left + kMarksWidth)};
  } else {
    place = Rect{2, int16_t(r.right - kMarksWidth), int16_t(2 + GetSystemMetrics(20)), r.right};
  }
  marks->MoveWindow(place);
  marks->Invalidate();
}

void FGEDIT::ShowRulers(bool show) {
  rulersShown = show ? 1 : 0;
  RecalcLayout();
}

// The flags choose the work: 1 the horizontal bar, 2 the vertical bar, 4 also the ranges and step
// sizes. With 7 everything is redone, while 3 moves both positions within the ranges already set.
// Without a glyph both bars are emptied and disabled, whatever the flags say.
void FGEDIT::UpdateScrollBars(uint32_t flags) {
  // The rulers and marks follow every change of the view.
  if (hRuler && rulersShown) {
    hRuler->Invalidate();
    vRuler->Invalidate();
  }
  if (marks) marks->Invalidate();
  if (!hBar || !vBar || !canvas) return;
  if (!canvas->HasGlyph()) {
    for (CScrollBar* bar : {hBar, vBar}) {
      bar->SetScrollRange(0, 0);
      bar->EnableWindow(false);
    }
    return;
  }
  const GLYPH* g = canvas->glyph;
  const FONT* font = canvas->font;
  // Layer -1 is a valid choice of the canvas but no index into the metrics, so the first master
  // stands in for it.
  const int32_t master = std::max(canvas->drawParams.layer, 0);
  __RECT<short> box;
  g->GetBoundingBox(master, &box, font->glyphs);
  int32_t left = std::min(box.left, box.right), right = std::max(box.left, box.right);
  int32_t bottom = std::min(box.top, box.bottom), top = std::max(box.top, box.bottom);
  // A glyph without an outline still gets a usable range, built from the origin, the advance and
  // the font's metric lines below.
  if (box.IsEmpty()) left = right = bottom = top = 0;
  // The advance belongs to what the view shows.
  left = std::min(left, 0);
  right = std::max<int32_t>(right, g->metrics[master][0]);
  bottom = std::min(bottom, 0);
  const int32_t margin = font->UnitsPerEm() / 5;
  // A fifth of the em is added beyond the outline, and the font's metric lines may widen the range
  // further but not narrow it. At 1000 units per em the margin is 200, so an outline reaching down
  // to -210 gives at most -410 as the bottom.
  bottom = std::min(bottom - margin, GetMetricLine(*font, master, 3));
  top = std::max(top + margin, GetMetricLine(*font, master, 2));
  Rect client;
  canvas->GetClientRect(&client);
  const double sx = std::abs(canvas->viewMap.scaleX), sy = std::abs(canvas->viewMap.scaleY);
  if ((flags & 1) && sx > 0) {
    hBar->EnableWindow(true);
    // The position is the font x at the canvas's left edge, so the range starts one canvas width
    // before the glyph. A canvas of 600 pixels at scale 0.5 shows 1200 units. For a glyph from 0
    // to 700 the range is -1200 to 700, the line step 1900 / 100 = 19 and the page step 1900 / 20
    // = 95.
    const int32_t low = left - RoundHalfUp((client.right - client.left) / sx);
    if (flags & 4) {
      hBar->SetScrollRange(low, right);
      lineStep[0] = std::max(1, (right - low) / 100);
      pageStep[0] = std::max(10, (right - low) / 20);
    }
    // Solves originX + x * scaleX = 0 for x, the font coordinate at the canvas's left edge. An
    // origin of 100 pixels at scale 0.5 gives -200.
    hBar->SetScrollPos(RoundHalfUp(-canvas->viewMap.originX / canvas->viewMap.scaleX));
  }
  if ((flags & 2) && sy > 0) {
    vBar->EnableWindow(true);
    const int32_t low = RoundHalfUp((client.bottom - client.top) / sy) - top;
    if (flags & 4) {
      vBar->SetScrollRange(low, -bottom);
      lineStep[1] = std::max(1, (-bottom - low) / 100);
      pageStep[1] = std::max(10, (-bottom - low) / 20);
    }
    // The position grows downward: minus the font y at the canvas's top.
    vBar->SetScrollPos(RoundHalfUp(canvas->viewMap.originY / canvas->viewMap.scaleY));
  }
}

// Codes 0 and 1 step a line, 2 and 3 a page, 4 and 5 go to the given position, 6 and 7 go to the
// ends. The bar's position is in font units and the canvas scrolls in pixels, so the difference is
// multiplied by the view's scale before it reaches Scroll.
void FGEDIT::OnScroll(bool vertical, int32_t code, int32_t position) {
  CScrollBar* bar = vertical ? vBar : hBar;
  if (!bar || !canvas || !canvas->HasGlyph()) return;
  const int32_t old = bar->GetScrollPos();
  int32_t low = 0, high = 0;
  bar->GetScrollRange(&low, &high);
  const int32_t axis = vertical ? 1 : 0;
  int32_t next = old;
  switch (code) {
    case 0:
      if (old <= low) return;
      next = std::max(old - lineStep[axis], low);
      break;
    case 1:
      if (old >= high) return;
      next = std::min(old + lineStep[axis], high);
      break;
    case 2:
      if (old <= low) return;
      next = std::max(old - pageStep[axis], low);
      break;
    case 3:
      if (old >= high) return;
      next = std::min(old + pageStep[axis], high);
      break;
    case 4:
    case 5:
      // The position comes from the message and may lie outside the range. The line and page steps
      // above are limited to the range in the same way.
      next = std::clamp(position, low, high);
      break;
    case 6:
      next = low;
      break;
    case 7:
      next = high;
      break;
    default:
      return;
  }
  if (next == old) return;
  if (vertical) {
    // The view's y scale is negative: a later position moves the origin up.
    const int32_t delta = RoundHalfUp((next - old) * canvas->viewMap.scaleY);
    canvas->Scroll(0, delta);
  } else {
    // Moving forward along the bar shifts the drawing left, hence old minus next. From 0 to 40 at
    // scale 0.5 the shift is -20 pixels.
    const int32_t delta = RoundHalfUp((old - next) * canvas->viewMap.scaleX);
    canvas->Scroll(delta, 0);
  }
  // The bar takes the position in font units that was asked for, not one worked back from the
  // rounded pixel shift, so rounding does not build up over many small steps.
  bar->SetScrollPos(next);
}

// Despite its name this answers the glyph's cell, the value SyncStrip compares with
// strip->selected. The index in the font's glyph list is canvas->glyphIndex. Mixing the two picks
// the wrong glyph wherever cells and glyphs are numbered differently.
int32_t FGEDIT::GetGlyphIndex() const {
  FONT* font = GetFont();
  if (!font || !canvas || !canvas->HasGlyph()) return -1;
  return font->CellToGlyphIndexReverse(canvas->glyphIndex);
}

// The canvas gets the new font with glyph -1, so no glyph of the earlier font stays on display. A
// glyph has to be chosen afterwards with SelectGlyph.
void FGEDIT::SetFontIndex(int32_t index) {
  fontNumber = index;
  if (canvas) canvas->SetGlyph(GetFont(), -1);
  if (strip) strip->SetFont(GetFont());
  UpdateTitle();
}

void FGEDIT::SelectGlyph(int32_t index) {
  if (!canvas) return;
  FONT* font = GetFont();
  // The current tool is notified with the old index while the canvas still shows the old glyph.
  // After SetGlyph it would find the new glyph in its place.
  if (canvas->currentTool && canvas->glyphIndex != index) canvas->currentTool->OnUndoBegin(canvas->glyphIndex);
  // This has to be worked out before SetGlyph overwrites the values compared. Selecting the same
  // glyph again then leaves the zoom and scroll position set by the user alone.
  const bool changed = canvas->font != font || canvas->glyphIndex != index;
  canvas->SetGlyph(font, index);
  if (changed) RecalcView();
  UpdateTitle();
  SyncStrip();
  // The Properties panel shows the glyph of the window in front: moved to
  // another glyph, that window's panel page is the new glyph's.
  if (changed && AfxActiveDocumentWindow() == this)
    if (AFXHost* main = AfxGetMainWnd())
      main->SendMessage(kMsgUpdateProperties, 0, reinterpret_cast<LPARAM>(static_cast<CEditWnd*>(canvas)));
}

void FGEDIT::UpdateTitle() {
  FONT* font = GetFont();
  title = vx::BundleCopyLocalizedString("IDSD_20", "Glyph");
  if (canvas && canvas->HasGlyph()) {
    const GLYPH* g = canvas->glyph;
    title += " - ";
    // A missing name and an empty one both show as "---". With the fallback text a finished title
    // reads "Glyph - name [full name]", and the bracket is left out when the font has no full
    // name.
    title += g->name && g->name[0] ? g->name : "---";
    const char* full = font->info.full_name;
    if (full && full[0]) title += std::string(" [") + full + "]";
  }
  title = DocumentWindow::CutTitle(std::move(title));
  SetWindowTextUTF8(title.c_str());
}

void FGEDIT::SetZoomLevel(int32_t level) {
  if (level < 0 || level >= kZoomLevels) return;
  if (level == 0) {
    // The interactive zoom tool over the current one.
    StartZoomTool();
    // Unlike the steps below, the custom level is not written to the settings, which fits the
    // constructor accepting stored levels from 1 up.
    zoomLevel = 0;
    ShowZoomLabel(0);
    return;
  }
  zoomLevel = level;
  if (OPTIONS* o = AfxGetOptions()) o->EditZoomMode = level;
  RecalcView();
}

void FGEDIT::RecalcView() {
  if (!canvas || !canvas->HasGlyph()) return;
  Rect client;
  GetClientRect(&client);
  canvas->GetClientRect(&client);
  __RECT<long> device(client.left, client.top, client.right, client.bottom);
  // At the custom level 0 there is no step to return to, so the value 0 asks for the fit. That is
  // also what ID_TOOL_ZOOMOUT does after a zoom with the tool.
  const double value = zoomLevel >= 1 ? ZoomStepAt(zoomLevel).value : 0;
  // The drawing parameters must point at the canvas's own map before the fit, because FitGlyphView
  // stores the new scale and origin through that pointer.
  canvas->drawParams.viewmap = &canvas->viewMap;
  canvas->drawParams.options = canvas->viewFlags;
  FitGlyphView(canvas->glyph, &canvas->drawParams, value, &device, canvas->font, 1, canvas->font->UnitsPerEm());
  canvas->Invalidate();
  UpdateScrollBars(7);
  ShowZoomLabel(zoomLevel);
}

// Flips one bit of a flag word and writes the word to the settings, masked with the stored bits so
// that passing tool and autoscroll states in the view word are not saved. Only the view word
// repaints the canvas here. The default case is the lock word, number 2.
void FGEDIT::ToggleFlag(int32_t word, uint32_t bit) {
  if (!canvas) return;
  OPTIONS* o = AfxGetOptions();
  switch (word) {
    case 0:
      canvas->viewFlags ^= bit;
      if (o) o->PaintStyleEx = int32_t(canvas->viewFlags & kStoredViewBits);
      canvas->Invalidate();
      break;
    case 1:
      canvas->snapFlags ^= bit;
      if (o) o->SnapStyleEx = int32_t(canvas->snapFlags & kStoredSnapBits);
      break;
    default:
      canvas->lockFlags ^= bit;
      if (o) o->LockStyleEx = int32_t(canvas->lockFlags & kStoredLockBits);
      break;
  }
  SendPanelCommand(2013, 0);
}

// Walks the cells and skips empty ones: from cell 9, with 10 and 11 empty, a step forward lands on
// 12. Past either end nothing happens and there is no wrap. delta must not be zero, or the walk
// could never leave an empty cell; the commands pass 1 and -1.
void FGEDIT::StepGlyph(int32_t delta) {
  FONT* font = GetFont();
  if (!font || !canvas || !canvas->HasGlyph()) return;
  const int32_t current = strip ? strip->selected : -1;
  if (current < 0) {
    // No current cell: the neighbour in glyph order.
    const int32_t next = canvas->glyphIndex + delta;
    if (next < 0 || next >= font->GlyphCount()) return;
    SelectGlyph(next);
    return;
  }
  // The nearest cell that holds a glyph, in the direction asked.
  for (int32_t cell = current + delta; cell >= 0 && cell <= font->lastCell; cell += delta) {
    if (font->CellToGlyphIndex(cell) < 0) continue;
    GoToCell(cell);
    return;
  }
}

int32_t FGEDIT::ToolKind() { return canvas ? canvas->GetToolKind() : -1; }

// Takes over a whole flag word sent by the main frame. In contrast to ToggleFlag it neither writes
// the settings nor sends a panel command.
void FGEDIT::TakeFrameWord(int32_t number, uint32_t word) {
  if (!canvas) return;
  switch (number) {
    case kSettingViewWord:
      canvas->viewFlags = word;
      // The problem marks are looked for again in the glyph shown.
      if (word & kViewProblems) canvas->SetGlyph(canvas->font, canvas->glyphIndex);
      canvas->Invalidate();
      break;
    case kSettingSnapWord:
      canvas->snapFlags = word & 0xFFFF;
      break;
    case kSettingLockWord:
      canvas->lockFlags = word & 0xFFFF;
      break;
    default:
      break;
  }
}

// Undo steps are kept by glyph index in the font's undo store. Without a font, a store or a shown
// glyph the answer is 0, which disables the command; CanRedoGlyph follows the same rule.
int32_t FGEDIT::CanUndoGlyph() const {
  const FONT* font = GetFont();
  return font && font->undo && canvas && canvas->HasGlyph() ? font->undo->CanUndo(canvas->glyphIndex) : 0;
}

int32_t FGEDIT::CanRedoGlyph() const {
  const FONT* font = GetFont();
  return font && font->undo && canvas && canvas->HasGlyph() ? font->undo->CanRedo(canvas->glyphIndex) : 0;
}

// Does nothing while a tool exists, so a caller wanting a fresh edit tool must call DestroyTools
// first, as SelectEditTool does. With a canvas, a current tool is there afterwards in either case.
void FGEDIT::EnsureTool() {
  if (!canvas || canvas->currentTool) return;
  // Without a registered edit tool (tests of the frame alone) a bare one.
  TOOL* tool = MakeTool(ToolMakerKind::kEdit, canvas, nullptr);
  canvas->SetCurrentTool(tool ? tool : new TOOL(canvas, nullptr));
  canvas->mainToolKind = 1;
}

void FGEDIT::OpenToolFrame(intptr_t value, const char* title) {
  // Closing the previous panel also records its offset from the canvas, and the new panel is
  // placed with that offset a few lines further down.
  CloseToolFrame();
  if (!canvas) return;
  const std::string text = title && title[0] ? std::string(title) : Text("IDSD_3");
  Point corner{0, 0};
  canvas->ClientToScreen(&corner);
  int32_t x = corner.h, y = corner.v;
  // Index 0 is the vertical offset and index 1 the horizontal one. If either is zero, both are
  // ignored and the panel opens at the canvas's upper left corner.
  if (toolFrameOffset[0] && toolFrameOffset[1]) {
    x += toolFrameOffset[1];
    y += toolFrameOffset[0];
  }
  ClampPanelPosition(&x, &y);
  const Rect place{int16_t(y), int16_t(x), int16_t(y + 60), int16_t(x + 120)};
  // The panel of the opener's layout; without one, an empty view the tool
  // fills.
  const bool hasLayout = value > 0 && value <= 0x7FFF;
  // The first pass uses the requested layout and the second an empty one, in case the first frame
  // cannot be created. The loop stops as soon as a frame exists.
  for (const int32_t layout : {hasLayout ? int32_t(value) : 0, 0}) {
    if (toolFrame) break;
    auto* frame = new CTTFrame;
    frame->content = new CToolPanelPage(this, frame);
    frame->value = value;
    frame->contentResource = layout;
    // The primitive tool's panel: its three buttons.
    if (layout == kPrimToolPanelLayout) {
      frame->fixedWidth = 168;
      frame->fixedHeight = 68;
    }
    if (frame->Create(text.c_str(), 0x80C80100u, place, AfxGetMainWnd())) toolFrame = frame;
  }
  if (!toolFrame) return;
  // Shown without taking the activation from the document window.
  toolFrame->ShowWindow(8);
  // Keys must go on reaching the canvas, and with it the tool that asked for the panel.
  canvas->SetFocus();
}

void FGEDIT::CloseToolFrame() {
  if (!toolFrame) return;
  // The panel may have been destroyed already by other means. In that case it is not touched and
  // just the pointer is dropped.
  if (AfxIsLiveHost(toolFrame)) {
    Rect outer, place;
    toolFrame->GetWindowRect(&outer);
    if (canvas && AfxIsLiveHost(canvas)) {
      canvas->GetWindowRect(&place);
      // The place is kept relative to the canvas, so the next panel follows a moved window. A
      // panel at top 150, left 420 over a canvas at 100, 40 stores 50 and 380; with the canvas
      // then at 200, 40 it reopens at 250, 420.
      toolFrameOffset[0] = int16_t(outer.top - place.top);
      toolFrameOffset[1] = int16_t(outer.left - place.left);
    }
    toolFrame->DestroyWindow();
  }
  toolFrame = nullptr;
}

void FGEDIT::ShowToolFrame(bool show) {
  if (toolFrame && AfxIsLiveHost(toolFrame)) toolFrame->ShowWindow(show ? 8 : 0);
}

// Sends 1 when a main tool is at work or there is no canvas, and 0 while a temporary tool (kind
// other than 0) is current.
void FGEDIT::NotifyToolChanged() { SendFrameSetting(3, canvas && canvas->GetToolKind() != 0 ? 0 : 1); }

void FGEDIT::SelectEditTool(int32_t subtool) {
  if (!canvas) return;
  TOOL* current = canvas->currentTool;
  // The edit tool already current keeps going (its modes come with it).
  (void)subtool;
  // Keeping the tool requires that it has no parent. An edit tool pushed over another tool reports
  // kind 0 as well, but it does not count, and the chain is rebuilt.
  if (canvas->mainToolKind == 1 && canvas->GetToolKind() == 0 && current && !current->parent) return;
  canvas->DestroyTools();
  EnsureTool();
  canvas->mainToolKind = 1;
  NotifyToolChanged();
  canvas->Invalidate();
}

void FGEDIT::SelectEraseTool() { SelectMainTool(ToolMakerKind::kEraser, 2); }

void FGEDIT::SelectMeterTool() { SelectMainTool(ToolMakerKind::kMeasurement, 4); }

void FGEDIT::SelectPaintTool(int32_t subtool) {
  if (!canvas) return;
  // A negative subtool means the paint tool in whatever state it is, so a paint tool already
  // current is kept. A definite subtool makes a new one.
  if (canvas->mainToolKind == 3 && canvas->GetToolKind() == 0 && canvas->currentTool && subtool < 0) return;
  SelectMainTool(ToolMakerKind::kPaint, 3, subtool);
}

void FGEDIT::SelectMainTool(ToolMakerKind maker, int32_t mode, int32_t flags) {
  if (!canvas) return;
  // A main tool is made with no parent and replaces the whole chain. Temporary tools are instead
  // given the current tool as parent and lie over it.
  TOOL* tool = MakeTool(maker, canvas, nullptr, flags);
  if (!tool) return;
  // The tool is made before the chain goes, so that a missing maker
  // leaves the current tool.
  canvas->DestroyTools();
  canvas->SetCurrentTool(tool);
  canvas->mainToolKind = mode;
  NotifyToolChanged();
}

bool FGEDIT::TemporaryToolEnabled(int32_t kind, int32_t maker) const {
  if (!canvas || !canvas->HasGlyph() || maker < 0 || !HasToolMaker(ToolMakerKind(maker))) return false;
  switch (kind) {
    case kToolKindReverse:
    case kToolKindStartPoint:
      // Reversing contours and moving a start point need the edit tool as the main tool, an
      // unlocked outline and at least one node. The numeric tool below works over any main tool
      // but needs two nodes or more.
      return canvas->mainToolKind == 1 && !(canvas->lockFlags & kLockOutline) && canvas->glyph->nodeCount > 0;
    case kToolKindNumeric:
      return !(canvas->lockFlags & kLockOutline) && canvas->glyph->nodeCount > 1;
    default:
      return true;
  }
}

void FGEDIT::ToggleTemporaryTool(int32_t kind, int32_t maker) {
  if (!canvas || !canvas->HasGlyph()) return;
  const int32_t current = canvas->GetToolKind();
  // These two kinds are ended by their own Finish and are started over a plain edit tool. The
  // other kinds are switched off by rebuilding the edit tool and are started over whatever main
  // tool is current.
  const bool finishes = kind == kToolKindHintReplace || kind == kToolKindTrueType;
  // The command of the current tool's kind switches it off.
  if (current == kind) {
    if (finishes && canvas->currentTool)
      canvas->currentTool->Finish();
    else
      SelectEditTool(-1);
    NotifyToolChanged();
    return;
  }
  if (!TemporaryToolEnabled(kind, maker)) return;
  // Another temporary tool is finished first, so that the new one does not lie on top of it.
  // Finish may replace the current tool, which is why canvas->currentTool is read again for the
  // parent when the new tool is made.
  if (current != 0 && canvas->currentTool) canvas->currentTool->Finish();
  if (finishes) SelectEditTool(-1);
  if (TOOL* tool = MakeTool(ToolMakerKind(maker), canvas, canvas->currentTool)) canvas->SetCurrentTool(tool);
  NotifyToolChanged();
  canvas->Invalidate();
}

void FGEDIT::StartPrimitive(int32_t kind) {
  if (!canvas || !canvas->HasGlyph() || !HasToolMaker(ToolMakerKind::kPrimitive)) return;
  Rect client;
  canvas->GetClientRect(&client);
  // A new primitive starts at the middle of the visible area, converted to font units and passed
  // to the maker as a packed pair of short integers.
  const LONGPOINT center = canvas->viewMap.ToFontXY((client.left + client.right) / 2, (client.top + client.bottom) / 2);
  // A primitive already being placed ends first.
  if (canvas->GetToolKind() == kToolKindPrimitives && canvas->currentTool) canvas->currentTool->Finish();
  if (TOOL* tool = MakeTool(ToolMakerKind::kPrimitive, canvas, canvas->currentTool, kind,
                            PackShortPoint(int(center.x), int(center.y))))
    canvas->SetCurrentTool(tool);
  NotifyToolChanged();
}

void FGEDIT::StartZoomTool() {
  // With a zoom tool already current nothing is made, so repeated commands do not stack one zoom
  // tool on another.
  if (!canvas || !canvas->HasGlyph() || canvas->GetToolKind() == kToolKindZoom) return;
  if (TOOL* zoom = MakeTool(ToolMakerKind::kZoom, canvas, canvas->currentTool)) canvas->SetCurrentTool(zoom);
  ShowZoomLabel(0);
  NotifyToolChanged();
}

void FGEDIT::RestoreShownGlyph(bool redo) {
  // Never under a drag that holds the glyph.
  if (AFXHost::GetCapture()) return;
  FONT* font = GetFont();
  if (!font || !canvas) return;
  if (!(redo ? CanRedoGlyph() : CanUndoGlyph())) {
    SysBeep(1);
    return;
  }
  // The index is kept in a local because the tool is called and the glyph record restored before
  // it is used again.
  const int32_t index = canvas->glyphIndex;
  if (canvas->currentTool) canvas->currentTool->OnUndoBegin(index);
  // The left bounds must be read before the step is restored. ShiftComponentsWithOutline needs the
  // state from before the undo to see how far the outline moved. Redo does not use them and passes
  // an empty list.
  const std::vector<int16_t> leftsBefore = redo ? std::vector<int16_t>() : GlyphLeftBounds(font, index);
  uint16_t kind = 0;
  if (!RestoreGlyphStep(font, index, redo, &kind)) {
    SysBeep(1);
    return;
  }
  // Undoing a sidebearing drag: the glyphs built from this one keep their
  // look.
  std::vector<int32_t> moved;
  if (!redo && kind == kUndoShiftsComponents) moved = ShiftComponentsWithOutline(font, index, leftsBefore);
  canvas->SetGlyph(font, index);
  // The tool read again: the call above may have ended it.
  if (TOOL* tool = canvas->currentTool) {
    if (kind == kUndoStepEndsTool)
      tool->Finish();
    else
      tool->OnUndoEnd();
  }
  // Finishing the tool can leave the canvas without one, and the canvas has to go on with a tool
  // to receive events.
  EnsureTool();
  canvas->Invalidate();
  UpdateTitle();
  if (AFXHost* main = AfxGetMainWnd()) {
    // The canvas is named as the sender. When the message comes back to this window, the
    // kMsgGlyphEdited case sees its own canvas and does not invalidate it a second time.
    main->SendMessage(kMsgGlyphEdited, WPARAM(index), reinterpret_cast<LPARAM>(static_cast<CEditWnd*>(canvas)));
    main->SendMessage(kMsgPanelCommand, 2015, reinterpret_cast<LPARAM>(this));
    for (const int32_t other : moved)
      main->SendMessage(kMsgFontGlyphChanged, WPARAM(other), reinterpret_cast<LPARAM>(font));
  }
}

void FGEDIT::CloseEmptied() {
  // The glyph is gone: nothing may draw or edit it until the window closes
  // (posted, since the notification's sender still holds this window).
  canvas->DestroyTools();
  canvas->SetGlyph(nullptr, -1);
  PostMessage(WM_CLOSE, 0, 0);
}

void FGEDIT::OnGlyphDeleted(int32_t index, const FONT* changed) {
  FONT* font = GetFont();
  if (strip && font && changed == font) strip->SetFont(font);
  if (!font || changed != font || !canvas || !canvas->HasGlyph()) return;
  // Index -1 closes the window just as the deletion of the shown glyph does.
  if (index == -1 || index == canvas->glyphIndex) {
    CloseEmptied();
    return;
  }
  // The glyph record itself stays where it is.
  if (index < canvas->glyphIndex) canvas->glyphIndex -= 1;
  canvas->Invalidate();
}

void FGEDIT::OnGlyphsReordered(const FONT* changed) {
  FONT* font = GetFont();
  // A null font in this notification stands for any font, so the window then checks its own list
  // too.
  if (strip && font && (!changed || changed == font)) strip->SetFont(font);
  if (!font || (changed && changed != font) || !canvas || !canvas->HasGlyph()) return;
  // The glyph records stay where they are when the list changes: the shown
  // one is found by its address (only compared, never read).
  int32_t found = -1;
  for (int32_t i = 0; i < font->GlyphCount() && found < 0; ++i)
    if (font->GetGlyph(i) == canvas->glyph) found = i;
  if (found < 0) {
    CloseEmptied();
    return;
  }
  canvas->glyphIndex = found;
  canvas->Invalidate();
  UpdateTitle();
}

// Answers a menu's question for one command: the result is whether it is enabled, *check is 1 or 0
// for a check mark and -1 for none, and *known is false when the command is not handled here. The
// tables are searched in the same order as in OnCommandMessage, and a command added to one belongs
// in the other.
bool FGEDIT::CommandEnabled(uint32_t id, bool* known, int* check) {
  *known = true;
  *check = -1;
  const bool glyph = canvas && canvas->HasGlyph();
  const int32_t level = ZoomLevelOfCommand(id);
  if (level >= 0) {
    *check = zoomLevel == level ? 1 : 0;
    return glyph;
  }
  if (const FlagCommand* f = FindFlagCommand(id)) {
    const uint32_t word = f->word == 0 ? canvas->viewFlags : f->word == 1 ? canvas->snapFlags : canvas->lockFlags;
    *check = (word & f->bit) ? 1 : 0;
    // Positions are shown with the nodes only.
    if (id == ID_TOOL_POSITIONS) return glyph && (canvas->viewFlags & kViewNodes);
    return glyph;
  }
  if (const MainToolCommand* c = FindMainToolCommand(id)) {
    // A main tool is checked just while no temporary tool lies over it, since the check mark then
    // belongs to the temporary tool's command.
    const bool idle = canvas && canvas->GetToolKind() == 0;
    *check = canvas && canvas->mainToolKind == c->mode && idle ? 1 : 0;
    // The edit tool needs no registered maker, because EnsureTool falls back to a bare tool.
    if (c->mode == 1) return glyph;
    if (c->mode == 3 && glyph && (canvas->lockFlags & kLockOutline)) return false;
    return glyph && c->maker >= 0 && HasToolMaker(ToolMakerKind(c->maker));
  }
  if (const TemporaryToolCommand* c = FindTemporaryToolCommand(id)) {
    *check = canvas && canvas->GetToolKind() == c->kind ? 1 : 0;
    return TemporaryToolEnabled(c->kind, c->maker);
  }
  // Each helper returns true when the command is one of its own and then leaves the enabled state
  // in `on`. The first to recognise the command decides.
  if (bool on = false; GlyphClipboardState(this, id, &on)) return on;
  if (bool on = false; GlyphOutlineState(this, id, &on)) return on;
  if (bool on = false; GlyphBitmapState(this, id, &on)) return on;
  switch (id) {
    case ID_FILE_PRINT:
      return glyph && HasFrameDialog(FrameDialogKind::kPrint);
    case ID_EXPAND_BUTTON:
      *check = stripShown;
      return true;
    case ID_FILE_CLOSE:
    case ID_TAB_KEY:
    case ID_SPACE:
      return true;
    case ID_VIEW_RULERS:
      *check = rulersShown;
      return true;
    case ID_VIEW_SHOWLOCALBAR:
      *check = localBarVisible;
      return localBarFlag != 0;
    case ID_TOOL_ZOOMIN:
      *check = canvas && canvas->GetToolKind() == kToolKindZoom ? 1 : 0;
      return glyph && HasToolMaker(ToolMakerKind::kZoom);
    case ID_EDIT_UNDO:
      return CanUndoGlyph() != 0;
    case ID_EDIT_REDO:
      return CanRedoGlyph() != 0;
    case ID_AB_PREV:
      return glyph && canvas->glyphIndex > 0;
    case ID_AB_NEXT:
      return glyph && canvas->glyphIndex + 1 < canvas->font->GlyphCount();
    case ID_ACTION_QUICKZOOMIN:
    case ID_ACTION_QUICKZOOMOUT:
    case ID_ACTION_QUICKZOOMIN_MENU:
    case ID_ACTION_QUICKZOOMOUT_MENU:
    case ID_TOOL_ZOOMOUT:
      *check = 0;
      return glyph;
    default:
      *known = false;
      return false;
  }
}

// Returns 1 for a command that belongs to this window even when it has no effect, for instance
// without a glyph, so that it is not offered elsewhere. 0 means the command is unknown here.
LRESULT FGEDIT::OnCommandMessage(uint32_t id) {
  const int32_t level = ZoomLevelOfCommand(id);
  if (level >= 0) {
    if (!canvas || !canvas->HasGlyph()) return 1;
    SetZoomLevel(level);
    SendMessage(kMsgPanelCommand, 2007, level);
    return 1;
  }
  if (const FlagCommand* f = FindFlagCommand(id)) {
    if (canvas && canvas->HasGlyph()) ToggleFlag(f->word, f->bit);
    return 1;
  }
  if (const MainToolCommand* c = FindMainToolCommand(id)) {
    if (!canvas || !canvas->HasGlyph()) return 1;
    if (c->mode == 1)
      SelectEditTool(-1);
    else if (c->mode == 2)
      SelectEraseTool();
    else if (c->mode == 3)
      SelectPaintTool(-1);
    else if (c->mode == 4)
      SelectMeterTool();
    else if (c->mode == 7)
      SelectMainTool(ToolMakerKind::kPython, 7);
    else if (c->mode == 8 && canvas->mainToolKind == 8 && canvas->GetToolKind() == 0)
      SelectEditTool(-1);  // the command toggles the sketch tool off
    else if (c->mode == 8 && HasToolMaker(ToolMakerKind::kSketch)) {
      // The old chain goes first: the new sketch tool takes the view as
      // the edit tool left it.
      canvas->DestroyTools();
      // The maker was checked before the chain was destroyed. SelectMainTool returns without
      // setting a tool when none can be made, and by then there would be no old tool left to keep.
      SelectMainTool(ToolMakerKind::kSketch, 8);
    }
    return 1;
  }
  if (const TemporaryToolCommand* c = FindTemporaryToolCommand(id)) {
    ToggleTemporaryTool(c->kind, c->maker);
    return 1;
  }
  if (GlyphClipboardCommand(this, id)) return 1;
  if (GlyphLayerCommand(this, id) || GlyphNavigationCommand(this, id) || GlyphStripCommand(this, id)) return 1;
  if (GlyphOutlineCommand(this, id)) return 1;
  if (GlyphBitmapCommand(this, id)) return 1;
  switch (id) {
    case ID_TOOL_ZOOMIN:
      StartZoomTool();
      return 1;
    case ID_FILE_CLOSE:
      PostMessage(WM_CLOSE, 0, 0);
      return 1;
    case ID_FILE_PRINT:
      PrintGlyph(this, canvas);
      return 1;
    case ID_VIEW_RULERS:
      ShowRulers(!rulersShown);
      return 1;
    case ID_VIEW_SHOWLOCALBAR:
      if (localBarFlag) ToggleLocalBar();
      return 1;
    case ID_EDIT_UNDO:
      UndoGlyph();
      return 1;
    case ID_EDIT_REDO:
      RedoGlyph();
      return 1;
    case ID_AB_PREV:
      StepGlyph(-1);
      return 1;
    case ID_AB_NEXT:
      StepGlyph(1);
      return 1;
    case ID_ACTION_QUICKZOOMIN:
    case ID_ACTION_QUICKZOOMOUT:
    case ID_ACTION_QUICKZOOMIN_MENU:
    case ID_ACTION_QUICKZOOMOUT_MENU: {
      if (!canvas || !canvas->HasGlyph()) return 1;
      Rect client;
      canvas->GetClientRect(&client);
      uint32_t point = PackCanvasPoint((client.left + client.right) / 2, (client.top + client.bottom) / 2);
      // These two zoom about the mouse when it is over the canvas. Otherwise, and for the two menu
      // variants, the fixed point is the middle of the canvas computed above.
      if (id == ID_ACTION_QUICKZOOMIN || id == ID_ACTION_QUICKZOOMOUT) {
        Point p;
        GetCursorPos(&p);
        if (AFXHost::HostFromPoint(p) == canvas) {
          canvas->ScreenToClient(&p);
          point = PackCanvasPoint(p.h, p.v);
        }
      }
      if (id == ID_ACTION_QUICKZOOMIN || id == ID_ACTION_QUICKZOOMIN_MENU)
        canvas->ZoomAt(point, false);
      else
        canvas->ZoomOutAt(point);
      // A scale of no zoom step: the pop-up shows the custom entry.
      ShowZoomLabel(0);
      return 1;
    }
    case ID_TOOL_ZOOMOUT:
      RecalcView();
      return 1;
    case ID_TAB_KEY:
      // The current tool has first claim on Tab. If it declines, the key becomes the expand
      // button's notice, which shows or hides the strip.
      if (!canvas || !canvas->currentTool || !canvas->currentTool->OnTab())
        PostMessage(WM_COMMAND, kExpandButtonNotice, 0);
      return 1;
    case ID_SPACE:
      if (canvas && canvas->currentTool) canvas->currentTool->OnSpace(0);
      return 1;
    case ID_EXPAND_BUTTON:
      ShowStrip(!stripShown);
      if (stripShown && strip) strip->SetFocus();
      return 1;
    default:
      return 0;
  }
}

void FGEDIT::OnFontClosed() {
  // The window stays, empty.
  if (canvas) {
    canvas->DestroyTools();
    canvas->SetGlyph(nullptr, -1);
    // A bare tool takes the place of the destroyed chain, so code that reads currentTool still
    // finds one while the window has no font.
    canvas->SetCurrentTool(new TOOL(canvas, nullptr));
  }
  fontNumber = -1;
  if (strip) strip->SetFont(nullptr);
  UpdateScrollBars(7);
  UpdateTitle();
}

LRESULT FGEDIT::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The tools' commands and states come before the window's own.
  if ((message & 0xF0000000u) == kMsgCommand) {
    const uint32_t id = message & 0xFFFFu;
    if (EditModeCommandIsTheWindows(canvas, id)) {
      if (canvas->HasGlyph()) {
        // SelectEditTool makes the tool current but sets no mode. The mode comes from the
        // OnToolCommand call that follows with the same command.
        SelectEditTool(int32_t(id));
        if (canvas->currentTool) canvas->currentTool->OnToolCommand(id, lParam);
      }
      return 1;
    }
    // The paint subtool commands start the paint tool from another tool.
    if (const int32_t sub = PaintSubtoolOfCommand(id); sub >= 0 && canvas && canvas->mainToolKind != 3) {
      if (canvas->HasGlyph()) SelectPaintTool(sub);
      return 1;
    }
    // The tool commands go to the current tool.
    if (id >= 40000 && id < 41000) {
      if (canvas && canvas->currentTool) canvas->currentTool->OnToolCommand(id, lParam);
      return 1;
    }
    if (canvas && canvas->currentTool && canvas->currentTool->OnFrameCommand(id, 0, lParam)) return 1;
  }
  if ((message & 0xF0000000u) == kMsgCommandState) {
    const uint32_t id = message & 0xFFFFu;
    auto* ui = reinterpret_cast<CCmdUI*>(lParam);
    if (id >= 40000 && id <= 41000 && canvas) {
      bool enabled = false, checked = false;
      if (EditModeCommandIsTheWindows(canvas, id)) {
        // With the outline locked, plain editing is the one edit mode that can still be chosen.
        enabled = canvas->HasGlyph() && (id == ID_IC_EDIT || !(canvas->lockFlags & kLockOutline));
      } else if (PaintSubtoolOfCommand(id) >= 0 && canvas->mainToolKind != 3) {
        enabled = canvas->HasGlyph() && !(canvas->lockFlags & kLockOutline);
      } else if (canvas->currentTool) {
        // The tool range is split: IDs below 40100 ask for a mode's state, the rest for an
        // option's.
        if (id < 40100)
          canvas->currentTool->GetModeState(id, &enabled, &checked);
        else
          canvas->currentTool->GetOptionState(id, &enabled, &checked);
      }
      if (ui) {
        ui->Enable(enabled);
        ui->SetCheck(checked ? 1 : 0);
      }
      return 1;
    }
    if (canvas && canvas->currentTool) {
      bool enabled = false, checked = false;
      if (canvas->currentTool->GetFrameCommandState(id, &enabled, &checked)) {
        if (ui) {
          ui->Enable(enabled);
          ui->SetCheck(checked ? 1 : 0);
        }
        return 1;
      }
    }
    if (GlyphNavigationState(this, id, ui) || GlyphStripState(this, id, ui)) return 1;
    int mark = 0;
    if (bool on = false; GlyphLayerState(this, id, &on, &mark)) {
      if (ui) {
        ui->Enable(on);
        ui->SetCheck(mark);
      }
      return 1;
    }
  }
  // The answer shared by the document windows is optional. If it holds a value, the message is
  // settled, and the cases below do not see it.
  if (const auto shared =
          DocumentWindow::Answer(this, {fontNumber, canvas, kGlyphWindowKindAnswer}, message, wParam, lParam))
    return *shared;
  FONT* font = GetFont();
  switch (message) {
    case kExpandButtonNotice:
      return OnCommandMessage(ID_EXPAND_BUTTON);
    case kMsgQueryCurrentGlyph:
      return canvas && canvas->HasGlyph() ? canvas->glyphIndex : -1;
    case kMsgQueryMaster:
      return canvas ? std::max(canvas->drawParams.layer, 0) : 0;
    case kMsgQueryWeights:
      // This hands out the address of the canvas's own weights, not a copy, so the receiver may
      // use it just as long as the canvas lives.
      return canvas ? reinterpret_cast<LRESULT>(&canvas->weights) : 0;
    case kMsgSelectGlyph:
      SelectGlyph(int32_t(wParam));
      return 1;
    case kMsgFontChanged:
      // A wParam of -1 addresses the windows of all fonts. Otherwise a window showing another font
      // ignores the message.
      if (int32_t(wParam) != -1 && int32_t(wParam) != fontNumber) return 0;
      if (canvas && font) canvas->SetGlyph(font, canvas->glyphIndex);
      // The rulers, the marks and the bars' ranges follow what the font
      // holds now (a new units per em, new vertical metrics).
      UpdateScrollBars(7);
      UpdateTitle();
      // Masters may have come or gone: the local bar's toolbar follows.
      if (localBarVisible) RefreshBarsForFont();
      return 0;
    case kMsgGlyphDeleted:
      OnGlyphDeleted(int32_t(wParam), reinterpret_cast<const FONT*>(lParam));
      return 0;
    case kMsgGlyphsReordered:
      OnGlyphsReordered(reinterpret_cast<const FONT*>(lParam));
      return 0;
    case kMsgGlyphEdited:
    case kMsgGlyphChanging:
      // The strip's cells of the glyph show the change, this canvas's own
      // changes included.
      if (strip && stripShown && message == kMsgGlyphEdited) strip->InvalidateGlyph(int32_t(wParam));
      if (marks && message == kMsgGlyphEdited && canvas && int32_t(wParam) == canvas->glyphIndex) marks->Invalidate();
      // The canvas that made the change is the message's lParam and is left out here; other
      // windows showing the same glyph repaint.
      if (canvas && canvas->HasGlyph() && int32_t(wParam) == canvas->glyphIndex &&
          reinterpret_cast<CEditWnd*>(lParam) != canvas)
        canvas->Invalidate();
      return 0;
    case kMsgFrameSetting:
      TakeFrameWord(int32_t(wParam), uint32_t(lParam));
      return 0;
    case kMsgRevertToolEdit:
      // A tool's Escape: its change so far is undone.
      UndoGlyph();
      if (canvas) canvas->Invalidate();
      return 0;
    case kMsgGridStepChanged:
      if (canvas && (wParam == 0 || wParam == 1) && lParam > 0) {
        // wParam was checked to be 0 or 1 and selects the axis. The step is limited to 32767
        // because gridStep holds 16-bit values.
        canvas->gridStep[wParam] = int16_t(std::min<LPARAM>(lParam, 32767));
        if (canvas->viewFlags & kViewGrid) canvas->Invalidate();
      }
      return 0;
    case kMsgUpdateProperties:
      // The canvas's "nothing current" goes to the main frame, which makes
      // the glyph current here and shows it in the Properties panel.
      if (wParam == 22) {
        if (AFXHost* main = AfxGetMainWnd()) main->SendMessage(message, wParam, lParam);
      } else if (canvas) {
        canvas->SetCurrentElement(int32_t(wParam), intptr_t(lParam));
      }
      return 0;
    case kMsgPanelCommand:
      if (wParam == kPanelRefresh) DocumentWindow::FocusView(canvas);
      // Another font became current: with "ChartAutoHide" only its glyph
      // windows stay in view.
      if (wParam == kPanelCurrentFont && AfxGetOptionsOrDefaults().ChartAutoHide && lParam >= 0)
        ShowWindow(lParam == fontNumber ? 5 : 0);
      if (wParam == kPanelInsertPrimitive) StartPrimitive(int32_t(lParam));
      // The main window opened or moved the local bar or the meter bar.
      if (wParam == kPanelLocalBarChanged) RefreshBarsForFont();
      if (wParam == kPanelMeterBarChanged) SendMessage(kMsgToolbarBuilt, kMeterToolbar, 0);
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      // The scroll code is in the low word and the position in the high word. The cast through
      // int16_t keeps the sign: a high word of 0xFF38 is -200, and negative positions are ordinary
      // since the horizontal range begins left of the origin.
      OnScroll(message == WM_VSCROLL, int32_t(wParam & 0xFFFF), int32_t(int16_t(uint32_t(wParam) >> 16)));
      return 1;
    case kMsgOpenToolPanel:
      OpenToolFrame(wParam, reinterpret_cast<const char*>(lParam));
      return 0;
    case kMsgCloseToolPanel:
      CloseToolFrame();
      return 0;
    case kMsgMeterInfo:
      OnMeterInfo(reinterpret_cast<const METERINFO*>(lParam));
      return 0;
    case kMsgToolbarBuilt:
      if (wParam == kMeterToolbar && meterBar) {
        meterBar->AttachFields();
        meterBar->UpdateValues();
      }
      return 0;
    case kMsgSaveUIState:
      SaveBarVisibility();
      return 0;
    case kMsgShowLocalBar:
      ShowLocalBar(wParam != 0, lParam != 0);
      return 0;
    case kMsgShowToolPanel:
      ShowToolFrame(wParam != 0);
      return 0;
    case kMsgViewChanged:
      UpdateScrollBars(7);
      // A zoom about a point leaves the steps: the label shows its percentage.
      if (!ShowsZoomLevel()) ShowZoomLabel(0);
      return 0;
    case kMsgRulerNotice:
      // Notice 4 updates both bars, 5 the horizontal and 6 the vertical one. None of them passes
      // flag 4, so the ranges stay fixed while the view follows and just the positions move.
      if (wParam >= 4 && wParam <= 6 && AfxGetOptionsOrDefaults().EditFollowScroll)
        UpdateScrollBars(wParam == 4 ? 3 : wParam == 5 ? 1 : 2);
      return 0;
    case kMsgSetMaster:
      // The main frame's choice of master (its origin 0).
      if (wParam == 0 && canvas && canvas->HasGlyph() && lParam >= -1 && lParam < canvas->glyph->layers)
        GlyphSelectLayer(this, int32_t(lParam));
      return 0;
    case kMsgWeightsChanged:
      // The main frame's weights for the window (origin 1 is the window's
      // own announcement coming back): the canvas shows them at once and
      // the current tool follows (the hint replacement tool draws its
      // preview again).
      if (wParam == 1 || !lParam || !canvas) return 0;
      // The weights are copied into the canvas's own vector, since the drawing parameters point at
      // that vector and not at the sender's.
      canvas->weights.Copy(reinterpret_cast<const WEIGHTVECTOR*>(lParam));
      canvas->Invalidate();
      // The canvas is painted at once, before the tool is told, so that whatever the tool draws in
      // response comes after the new picture.
      canvas->UpdateWindow();
      if (canvas->currentTool) canvas->currentTool->OnWeightVectorChanged();
      return 0;
    case kMsgFontMastersChanged:
      GlyphMastersChanged(this, int32_t(wParam));
      return 0;
    case kMsgAnchorNamed:
      GlyphAnchorNamed(this, lParam ? reinterpret_cast<const char*>(lParam) : "");
      return 0;
    case kMsgDragAccept:
      return kDragAccepted;
    case kMsgDragEnd:
      GlyphDragEnded(this, reinterpret_cast<AFXHost*>(lParam));
      return 0;
    case kMsgDragDrop:
      return GlyphDrop(this, int32_t(wParam), intptr_t(lParam));
    case kMsgRefreshAll:
      GlyphStripSettingsChanged(this);
      return 0;
    case kMsgFrameRequest:
      // The local bar's zoom pop-up picked step n (1, n) and its masters
      // pop-up master n (3, n).
      if (wParam == 1 && lParam > 0 && lParam < kZoomLevels) {
        if (canvas && canvas->HasGlyph()) SetZoomLevel(int32_t(lParam));
        return 1;
      }
      if (wParam == 3) {
        if (canvas && canvas->HasGlyph() && lParam >= 0 && lParam < canvas->font->LayerCount() &&
            lParam < canvas->glyph->layers)
          GlyphSelectLayer(this, int32_t(lParam));
        return 1;
      }
      if (wParam == 2) {
        if (lParam) ShowToolMenu(*reinterpret_cast<const TOOLMENUREQUEST*>(lParam));
        return 1;
      }
      // Command and the space bar, or the custom zoom step: a temporary
      // zoom tool over the current one.
      if (wParam == 1 && canvas && canvas->HasGlyph() && canvas->GetToolKind() != kToolKindZoom)
        if (TOOL* zoom = MakeTool(ToolMakerKind::kZoom, canvas, canvas->currentTool)) canvas->SetCurrentTool(zoom);
      return 1;
    case WM_CLOSE:
      // The panel goes first, because its place is measured against the canvas. The tools are
      // destroyed while the canvas is still whole, and then the base class closes the window.
      CloseToolFrame();
      if (canvas) canvas->DestroyTools();
      return AFXMDIWindow::WindowProc(message, wParam, lParam);
    default:
      return AFXMDIWindow::WindowProc(message, wParam, lParam);
  }
}

// A tool's context menu: the pop-up `submenu` of the workspace's menu
// `menu` at the canvas point. The items' states come from the current tool
// while the menu opens, and the chosen command goes back to it through this
// window's tool commands. A request without a menu of its own shows
// nothing.
void FGEDIT::ShowToolMenu(const TOOLMENUREQUEST& request) {
  WORKSPACE* ws = AfxGetWorkspace();
  AFXMenu* menu = ws && request.menu >= 0 ? ws->FindMenu(request.menu) : nullptr;
  // A negative submenu number selects the first pop-up. A number past the end gives no pop-up, and
  // nothing is shown.
  const int32_t index = std::max(request.submenu, 0);
  AFXPopup* popup = menu && index < menu->GetCount() ? menu->GetPopup(index, true) : nullptr;
  if (!canvas || !popup) return;
  // A Point is written vertical first, so CanvasV comes before CanvasH.
  Point at{CanvasV(request.point), CanvasH(request.point)};
  canvas->ClientToScreen(&at);
  AFXContextualMenusMixIn menus;
  // This window's commander receives the chosen command, which so runs through WindowProc to the
  // tool. The choice may replace the tool, so the line after the menu reads canvas->currentTool
  // afresh.
  menus.ShowMenu(popup->menu, at, GetCommander(), true);
  // A menu closed without a choice still ends the tool's request.
  if (canvas && canvas->currentTool && canvas->currentTool->menuPending) canvas->currentTool->OnMenuPopup();
}

AFXHost* MakeGlyphWindow(FMAIN* frame, const char* caption, uint32_t style) {
  return DocumentWindow::Make<FGEDIT>(frame, caption, style);
}

void RegisterGlyphWindow() {
  // Registers the function that makes glyph windows under its kind, so the frame can create one
  // without knowing the FGEDIT class.
  RegisterFrameObject(FrameObjectKind::kGlyphWindow, MakeGlyphWindow);
  RegisterMeterPaneClass();
  RegisterPrimitivesPanel();
}
