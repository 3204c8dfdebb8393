// WPREVIEW: the glyph line of the metrics window. It shows one font's text
// as lines of glyphs in one of five modes (0 Preview, 1 Metrics, 2 Kerning,
// 3 Text, 4 a frame around the current glyph), with the value table and
// the kerning band above or below them, and lets the person read and
// change sidebearings, advance widths and kerning pairs with the mouse.
// The view keeps its slots (the text's glyphs with their kerning) and the
// laid-out items in fixed arrays; a drag changes only the items until the
// release, which writes the font through the model's change scope (one
// undo step) and tells the owner, the metrics window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/view_map.h"
#include "base/weight_vector.h"
#include "controls/text/caret_mixin.h"
#include "framework/afx_host.h"
#include "model/font/class_kerning.h"
#include "windows/preview/glyph_run.h"

class AFXDC;
class CMetricsEdit;
class CScrollBar;
class FONT;

// The rounding of the glyph line: ceil(v - 0.5).
int32_t RoundPixel(double v);

// A 16-bit rectangle; the empty one is (32767, 32767, -32767, -32767), so
// that it is neutral in a union.
struct RECT16 {
  int16_t left = 32767, top = 32767, right = -32767, bottom = -32767;
  static RECT16 Empty() { return RECT16{}; }
  static RECT16 Of(int32_t l, int32_t t, int32_t r, int32_t b);
  bool IsEmpty() const { return left > right || top > bottom; }
  void Inflate(int16_t d);
  // Shrinks by d on every side; a result turned inside out is empty.
  void Deflate(int16_t d);
  static RECT16 Union(const RECT16& a, const RECT16& b);
  bool operator==(const RECT16&) const = default;
};

// What a scroll request makes of a bar's position (line: a fiftieth of
// the range, at least 1; page: a tenth, at least 10), within the range.
int32_t ScrollRequestPosition(int32_t code, int32_t thumb, int32_t position, int32_t minimum, int32_t maximum);

// The handle area's depth below a baseline at a pixel size (at least 30).
int32_t HandleDepthForSize(int32_t pixelsPerEm);

// The event macros a mode's context menu offers: those of the macro
// kind `key` (Preview 800, Metrics 200, Kerning 700, Text 750), the n-th
// as command base + n (11800, 11200, 11700, 11750); false in frame mode.
// The event-macro record a macro command means in a mode, -1 when none.
bool ModeMacroCommands(int32_t mode, int32_t* key, int32_t* base);
int32_t ModeMacroRecord(int32_t mode, uint32_t command);
inline constexpr uint32_t kFirstMacroCommand = 11000, kLastMacroCommand = 13000;

class AFXMenu;
class AFXPopup;

class WPREVIEW : public AFXHost, public CCaretMixIn {
 public:
  static constexpr int kMaxGlyphs = 4096;
  static constexpr int kMaxSlots = 8192;
  static constexpr int kMaxCharacters = 16384;
  // Drag kinds.
  enum : int32_t {
    kDragNone = 0,
    kDragLeft = 1,
    kDragRight = 2,
    kDragKerning = 3,
    kDragGlyph = 4,
    kDragGlyphVertical = 5,
    kDragText = 7,
    kDragGuide = 10,
    kDragMetricLine = 11,
  };
  // Hit parts.
  enum : int32_t {
    kPartGlyph = 0,
    kPartLeft = 1,
    kPartRight = 2,  // right sidebearing (Metrics) or kerning handle (Kerning)
    kPartClassMark = 5,
    kPartRightClassMark = 6,
    kPartTable = 127,
    kPartNone = 128,
  };
  // Widths of the value table.
  static constexpr int32_t kTableLabelWidth = 30;
  static constexpr int32_t kTableColumnWidth = 52;
  static constexpr int32_t kTableHeight = 70;

  explicit WPREVIEW(AFXHost* owner);
  ~WPREVIEW() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  // The font (null: none) and the text; both rebuild the line.
  void SetFont(FONT* f);
  FONT* Font() const { return font; }
  // At most 16,384 characters are kept, cut at a character boundary.
  void SetText(const std::u32string& text);
  const std::u32string& Text() const { return text; }
  void SetMode(int32_t newMode);
  int32_t Mode() const { return mode; }
  void SetLayer(int32_t newLayer);

  // The text to slots, their kerning, and the layout (no drawing); the
  // second line's glyphs (the preference PreviewSecondLine), drawn a line
  // below the text.
  void Rebuild();
  void BuildSecondLine();
  // Pixels from one baseline to the next.
  int32_t LineStep() const;
  void Layout();
  void RecalcBands();
  int32_t UpdateLineWidth();
  void ResetOrigin(bool horizontal, bool vertical);
  // Scales: from a pixel size (previewSize), or fitted to the window times
  // a factor (zoom mode, previewSize -1); Zoom multiplies the scales.
  void SetPreviewSize(int32_t size, bool relayout);
  void SetZoom(double factor, bool rebuild);
  void Zoom(double factor);
  // The scales made again when the font's units per em are no longer
  // those they were made for (a rescale): the line keeps its pixel size.
  void FollowUnitsPerEm();
  int32_t scaledUnitsPerEm = 0;
  // Shows or hides the kerning band and the value table.
  void ShowKernBand(bool on);
  void ShowTable(bool on);
  // The scroll bars (children of the view, made once it has its pane),
  // their ranges from the line (the vertical one when asked; the
  // horizontal origin put back to the start when asked), and the view
  // moved within them; ScrollBy answers whether anything moved.
  void CreateScrollBars();
  void UpdateScrollBars(bool vertical, bool resetHorizontal);
  bool ScrollBy(int32_t dx, int32_t dy);
  void OnScroll(bool vertical, int32_t code, int32_t thumb);
  // With the preference PreviewAutoScroll on, scrolls so that item `index`
  // shows whole (20 pixels beside it, its line and handles above the
  // bottom band, its top below the kerning band); true when it asked to
  // scroll. ScrollToChangedSlot does so for the first glyph the last
  // rebuild changed, when nothing is current.
  bool ScrollItemIntoView(int32_t index);
  void ScrollToChangedSlot();
  // Pixels from the top of the first line to the bottom of item i's line.
  int32_t LinesHeight(int32_t i) const;
  int32_t vScrollShown = 0, hScrollShown = 0;

  // Makes an item current (-1: none); false when refused.
  bool SelectItem(int32_t index, int32_t flags = 0);
  void UpdateClassLists();
  // Text mode: the caret position (the current item, plus one after it),
  // and the selection after the caret moved from `anchor` (Shift extends
  // it, else it is cleared).
  int32_t CaretPosition() const { return current < 0 ? -1 : current + (caretTrailing ? 1 : 0); }
  void ExtendSelection(int32_t anchor, bool shift);

  // Hit tests (client pixels): the item under the point, and the item and
  // part (kPart...).
  int32_t HitTestItem(int32_t x, int32_t y, int32_t line, bool extend);
  int32_t HitTestPart(int32_t x, int32_t y, int32_t* part, bool extend);
  // The cursor resource over a view point (0: the arrow).
  int16_t CursorAt(int32_t x, int32_t y);
  // The status text key of the view's state.
  const char* StatusKey() const;

  // The kerning handle's x of the current pair.
  int32_t KerningHandleX() const;
  // Whether the pair at slot i is governed by classes that are locked.
  bool PairLocked(int32_t i) const;
  // A nudge of the current item's metrics (Metrics) or kerning (Kerning)
  // by dx font units (dy: vertical, Metrics only); centred: the advance
  // grows by dx with the outline kept in the middle. undoKind -1 records
  // no undo step (the later keys of a key run).
  void ChangeMetric(int32_t dx, int32_t dy, bool widthToo, int32_t undoKind, bool centred = false);
  // Set while ChangeMetric writes the font: the owner leaves the line and
  // the value panel to it (the change of a glyph that composites are built
  // on tells of each of them), and it builds them again once at the end.
  int32_t writingChange = 0;
  // Writes the kerning of the current pair through the class rules (one
  // undo step of undoKind, none when negative); false when refused (a
  // value outside 16 bits) or nothing changed.
  bool WriteKerning(int32_t value, int32_t undoKind, bool allLayers = false);

  // Keys: navigation, nudges (one undo step per key run), Text-mode
  // editing, and typed names or characters replacing the current glyph.
  void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t modifiers) override;
  void OnKeyUp(uint32_t key);
  void OnChar(uint32_t character);
  void ReplaceWithTyped(const std::string& typed, bool insert);
  void ReplaceWithCharacter(uint32_t character, bool insert);
  // Replaces (insert false) or inserts a glyph at the current item
  // (Kerning: the pair's right glyph), or in Text mode at the caret,
  // replacing a selection; kDeleteBackward and kDeleteForward delete at
  // the caret (or the selection); kLineBreak inserts a line break.
  enum : int32_t { kDeleteForward = -1, kDeleteBackward = -2, kLineBreak = -3 };
  // Virtual key codes.
  enum : uint8_t {
    kKeyReturn = 36,
    kKeyTab = 48,
    kKeyDelete = 51,
    kKeyEscape = 53,
    kKeyEnter = 76,
    kKeyHome = 115,
    kKeyPageUp = 116,
    kKeyForwardDelete = 117,
    kKeyEnd = 119,
    kKeyPageDown = 121,
    kKeyLeft = 123,
    kKeyRight = 124,
    kKeyDown = 125,
    kKeyUp = 126,
  };
  void EditText(int32_t glyph, bool insert);
  // The caret put at a position between items (Text mode).
  void PlaceCaret(int32_t position);
  // The item (and its side) dy lines up or down from the current one at
  // the caret's x (the item's middle outside Text mode); -1 without a
  // current item. Text mode's Up and Down move the caret a line, Page Up
  // and Page Down two, Shift extending the selection.
  int32_t CaretLineMove(int32_t dy, int32_t* trailing);
  void MoveCaretByLines(int32_t lines, bool shift);

  // Text mode's blinking caret at the caret position: started when the
  // view takes the focus, moved with the current item, stopped when the
  // focus goes or the mode changes.
  void StartTextCaret();
  void MoveTextCaret();
  void StopTextCaret();
  int32_t CaretHeight() const;
  int32_t caretBlinking = 0, caretPlaced = 0;
  int16_t caretX = 0, caretY = 0;
  static constexpr uint32_t kCaretTimer = 7;

  // The in-place value editor over the value table: editField 201 left
  // sidebearing, 202 right sidebearing, 203 advance width, 204 kerning.
  // A press on a value cell opens it; ShowValueEditor puts it over the
  // cell of editField of the current column; NotifyEditField lets the
  // owner apply its value; StepEditField commits and moves a row down or
  // up; the item steps commit and move a column (Tab).
  bool OpenValueEditor(int32_t x, int32_t y);
  bool ShowValueEditor();
  void NotifyEditField();
  void StepEditField(bool down);
  void SelectPreviousItem();
  void SelectNextItem();
  bool EditingValue() const;
  void ValueEditGone() { valueEdit = nullptr; }
  CMetricsEdit* valueEdit = nullptr;
  int32_t editField = 203;
  // A key changed a value since the last key release; the time of the
  // last typed character and the characters typed within a second.
  int32_t keyChanged = 0;
  int64_t lastTypedTick = 0;
  std::string typeAhead;

  // Mouse.
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y);
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y);
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y);
  void OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y);
  void OnContextClick(int32_t x, int32_t y);
  // A press on a class mark (the left one: the current glyph's, else the
  // next glyph's): the menu of its classes, whose commands the window
  // runs (copying metrics to a class, showing it); Command-click in
  // Kerning mode puts the key glyph of its class in its place.
  void OnClassMark(uint32_t flags, int32_t x, int32_t y, bool left);
  // The pop-up of a class mark as a menu bar of the workspace (30100 for
  // the left mark, 3100 for the right): its first popup (30000, 3000)
  // offers copying to the composites and the submenus 3001 and 3002 of the
  // classes the glyph keys or is in, each class a command (7000 + class
  // left, 6000 + class right). Null when it would offer nothing.
  std::unique_ptr<AFXMenu> BuildClassMarkMenu(bool left) const;
  // The mode's event macros added to its context menu (a separator
  // first); the number of items added.
  int32_t AppendMacroItems(AFXPopup* popup) const;
  LRESULT OnMouseWheel(WPARAM wParam);

  // Glyphs dragged in from another window: the owner says which drags it
  // takes. While one hovers, a grey insertion caret stands before item
  // hoverItem (after it with hoverTrailing) where the drop will go; with
  // Command or Shift held there is no place (-1), and the owner replaces
  // or extends the line instead.
  int32_t hoverItem = -1, hoverTrailing = 0, hoverShown = 0;
  // The item whose caret place lies under a point, as Text mode finds it,
  // and whether the place is after it; -1 off the glyphs.
  int32_t HitTestTextCaret(int32_t x, int32_t y, int32_t* trailing);
  void OnDragEnter();
  void OnDragOver(int32_t x, int32_t y);
  void OnDragLeave();
  void SetHoverPlace(int32_t x, int32_t y);
  void InvalidateHoverCaret();
  void DrawHoverCaret(AFXDC& dc);

  void OnPaint();

  // State (the names of the metrics window's description).
  std::u32string text;
  int32_t mode = 1;
  FONT* font = nullptr;
  VIEWMAP viewMap;
  uint32_t paintOptions = 0;
  uint32_t lockOptions = 0;
  int32_t layer = 0;
  WEIGHTVECTOR weights;
  double zoom = 1.0;
  int32_t previewSize = 72;
  int32_t handleDepth = 30;
  int32_t rightToLeft = 0;
  int32_t flipped = 0;
  int32_t autoWrap = 1;
  int32_t lineWidth = 0;
  int32_t bandHeight = 15;
  int32_t showTable = 1;
  int32_t showKernBand = 1;
  int32_t tableCaption = 0;
  int32_t showClassFlags = 1;
  int32_t dependMode = 2;
  int32_t useClassKerning = 1;
  int32_t showKernMarks = 1;
  int32_t useMeasurementLine = 0;
  int32_t showUnderline = 0;
  int32_t showStrikeout = 0;
  // Bands.
  int32_t glyphTop = 0;
  int32_t bottomReserved = 0;
  int32_t tableHeight = 0;
  int32_t tableAtTop = 1;
  int32_t tableTopHeight = 0;
  int32_t tableY = 0;
  int32_t reservedHeight = 0;
  int32_t kernBandHeight = 0;
  int32_t baselineY = 200;
  int32_t tableFirst = 0;
  // The line.
  int32_t slotCount = 0;
  std::vector<PREVIEWGLYPHSLOT> slots;
  int32_t itemCount = 0;
  std::vector<PREVIEWRUNITEM> items;
  int32_t firstChangedSlot = -1;
  std::u32string secondLineText;
  std::vector<PREVIEWGLYPHSLOT> secondLineSlots;
  CLASSKERNINGRULES rules;
  CURRENTCLASSES classes;
  int32_t current = -1;
  int32_t currentLine = 0;
  int32_t caretTrailing = 0;
  int32_t selFirst = -1, selLast = -1;
  // A drag.
  int32_t dragging = 0;
  int32_t dragKind = kDragNone;
  int32_t pressX = 0, pressY = 0;  // pressX -200 once the mouse left the dead zone
  int32_t lastX = 0, lastY = 0;
  PREVIEWRUNITEM dragItem;
  int32_t grabOffsetX = 0;
  int32_t dragDx = 0, dragDy = 0;
  // The kerning of the current slot when a kerning drag began.
  int32_t dragKernBefore = 0, dragPairKernBefore = kNoPair;
  // A guide drag: the guide, a new one pulled out of the kerning band
  // (written into every master), and its position before the drag.
  int32_t dragGuide = -1;
  int32_t pullingGuide = 0;
  int32_t guideBefore = 0;
  // Hand scrolling (Preview mode) and its last point.
  int32_t panning = 0;
  int32_t panX = 0, panY = 0;
  // The value table dragged to the top or the bottom.
  int32_t tableDrag = 0;
  int32_t tableDragTop = 0;

  // The global guide (upright in the layer shown) within the hit distance
  // of a view y, or -1; and the y of a font value on the current line.
  int32_t HitTestGuide(int32_t y) const;
  // The vertical-metric line within the hit distance: 0 the measurement
  // line, 2 ascender, 3 descender, 4 x-height, 5 caps height; -1 none.
  int32_t HitTestVerticalMetric(int32_t y) const;
  int32_t FontValueY(int32_t value) const;

 private:
  AFXHost* owner_;
  CScrollBar* hBar_ = nullptr;
  CScrollBar* vBar_ = nullptr;
  void PlaceScrollBars();
  // Drawing.
  void DrawTableAndBand(AFXDC& dc, const Rect& client);
  void DrawKerningBars(AFXDC& dc);
  void DrawSidebearingHandles(AFXDC& dc);
  void DrawKerningHandle(AFXDC& dc);
  void DrawFrameMode(AFXDC& dc);
  void DrawSelection(AFXDC& dc, const Rect& client);
  void DrawGuides(AFXDC& dc, const Rect& client);
  // The value a guide or metric-line drag moves, and writing it.
  int32_t DraggedValue() const;
  void SetDraggedValue(int32_t value);
  // Presses, moves and releases of the guides and the table placement;
  // true when the press was taken.
  bool PressGuideOrTable(int32_t x, int32_t y);
  void MoveGuideOrTable(int32_t x, int32_t y);
  // A dragged height (font units) caught by the current glyph in the
  // master shown: the outline under (x, the height's y) within the hit
  // distance gives the height of its nearest point; with the preference
  // ContourSnapAllPoints, or without x, the nearest node height within
  // the hit distance (exact matches only unless nodes are shown and the
  // snap word asks for nodes). True when the height changed.
  bool SnapToNodeHeight(int32_t* height, const int32_t* x);
  void ReleaseGuideOrTable(int32_t x, int32_t y);
  // Mouse helpers.
  bool Moved() const { return pressX <= -100; }
  void PressMetrics(uint32_t flags, int32_t x, int32_t y, int32_t index, int32_t part, bool resent);
  void PressKerning(uint32_t flags, int32_t x, int32_t y, int32_t index, int32_t part, bool resent);
  void MoveKerning(uint32_t flags, int32_t x);
  void StoreKerning(bool allLayers);
  void StoreMetrics(bool allLayers);
  void EndKerningDragWithoutChange();
  void Notify(int32_t what);
  int32_t CurrentBaseline() const;
  bool LineEndsAfter(int32_t i) const;
  bool ItemHasGlyph(int32_t i) const;
  // With the measurement line on in an upright font shown in one master:
  // the items' sidebearings at the font's measurement height.
  void MeasureAtMeasurementLine();
  int32_t ParamsLayer() const;
  const WEIGHTVECTOR* ParamsWeights() const;
};
