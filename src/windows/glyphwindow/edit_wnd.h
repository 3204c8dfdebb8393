// CEditWnd: the drawing and input surface of the glyph window. It shows one
// glyph of one font at a zoom and scroll position, draws it with its grid,
// metrics, hints, guides and overlays, and hands every mouse event, key,
// timer tick and wheel turn to its current tool (TOOL). WGEDIT is the
// glyph window's concrete canvas: it draws the window contents.
//
// A tool may replace itself (finish, or push a sub-tool) inside any call,
// so the canvas reads `currentTool` again after every call into a tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/view_map.h"
#include "base/weight_vector.h"
#include "controls/dragdrop/drag_wnd.h"
#include "framework/commands/command_ids.h"
#include "model/font/glyph_line_text.h"
#include "model/glyph/draw_params.h"

class AFXDC;
class CPlaceEdit;
class PixPatBrush;
class FONT;
class GLYPH;
class TOOL;

// View flags (viewFlags).
enum : uint32_t {
  kViewNodes = 0x1,
  kViewVectors = 0x2,
  kViewConnections = 0x4,
  kViewBackground = 0x80,
  kViewFilled = 0x100,
  kViewMetrics = 0x800,
  kViewVMetrics = 0x1000,
  kViewTemplate = 0x2000,
  kViewGroup = 0x4000,
  kViewNeighbours = 0x8000,
  kViewHints = 0x10000,
  kViewGuides = 0x40000,
  kViewGrid = 0x80000,
  kViewMask = 0x100000,
  kViewZones = 0x200000,
  kViewProblems = 0x400000,
  kViewOpenType = 0x800000,
  kViewNothing = 0x1000000,
  kViewPositions = 0x4000000,
  kViewClosepaths = 0x20000000,
};
// Snap flags (snapFlags).
enum : uint32_t {
  kSnapFlagHints = 0x1,
  kSnapFlagGuides = 0x2,
  kSnapFlagMask = 0x4,
  kSnapFlagGrid = 0x8,
  kSnapFlagOutline = 0x10,
  kSnapFlagMetrics = 0x20,
  kSnapFlagTemplate = 0x40,
  kSnapFlagZones = 0x80,
  kSnapFlagVMetrics = 0x100,
  kSnapFlagOpenType = 0x200,
};
// Lock flags (lockFlags).
enum : uint32_t {
  kLockHints = 0x1,
  kLockGuides = 0x2,
  kLockMask = 0x4,
  kLockOutline = 0x10,
  kLockMetrics = 0x20,
  kLockTemplate = 0x40,
  kLockComponents = 0x80,
  kLockOpenType = 0x100,
  kLockZones = 0x200,
  kLockVMetrics = 0x400,
};

// The bits of the three flag words kept when read from or written to the
// settings. 0x200 and 0x01000000 of the view word are states of a tool (a
// picture of its own, an outline pen of its own) and 0x40000000 is the
// autoscroll state, never a stored choice; the other view bits are also
// the glyph drawing's options.
inline constexpr uint32_t kStoredViewBits = ~0x41000200u;
inline constexpr uint32_t kStoredSnapBits = 0x3FFu;
inline constexpr uint32_t kStoredLockBits = 0x7F7u;

// Messages of the canvas.
// The zoom limits of one step in and out.
inline constexpr double kMaxZoomScale = 7.0;
inline constexpr double kMinZoomScale = 0.05;

class CEditWnd : public CDragWnd {
 public:
  explicit CEditWnd(AFXHost* parent = nullptr);
  ~CEditWnd() override;
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  FONT* font = nullptr;
  int32_t glyphIndex = -1;
  GLYPH* glyph = nullptr;
  TOOL* currentTool = nullptr;
  VIEWMAP viewMap;
  // The instance the canvas shows where it blends the masters (the Axis
  // panel's weights); the drawing parameters point at it.
  WEIGHTVECTOR weights;
  DRAWPARAMS drawParams;
  uint32_t viewFlags = 0;
  uint32_t snapFlags = 0;
  uint32_t lockFlags = 0;
  uint16_t visibleLayers = 0xFFFF;
  int16_t gridStep[2] = {100, 100};
  Rect glyphRect{0, 0, 0, 0};
  int32_t previewing = 0;
  int32_t typeAhead = 0;
  std::string typeBuffer;
  int64_t lastTypeTime = 0;
  int32_t mainToolKind = 0;
  // The window's mode of the contour editing tool (0 plain editing, 1 to 3
  // adding nodes, 4 drawing, 5 knife, 6 eraser, 7 contour pick, 8 to 10
  // scale, rotate, slant): each glyph window keeps its own. The Command-key
  // switch sets it to 0 for as long as Command is held (savedEditMode).
  int32_t editToolMode = 0;
  int32_t savedMainToolKind = 0, savedEditMode = 0, savedKindNumber = 0;
  uint32_t savedViewBits = 0;
  int32_t commandSwitchPending = 0;
  int64_t commandPressTime = 0;
  uint32_t commandPressPoint = 0;
  uint32_t lastRightClick = 0;
  int16_t measureCursorId = 128;
  int16_t spaceCursorId = 172;
  // The glyphs shown beside the edited one (the neighbour table's entry for
  // its name), -1 for none, and how far (canvas pixels) each was shifted
  // when last drawn.
  int32_t leftNeighbourIndex = -1, rightNeighbourIndex = -1;
  int32_t leftShift = 0, rightShift = 0;
  // The other glyphs of the edited glyph's group (the program's group
  // table), the group found and the glyph's own place in it; and where each
  // member was drawn last, in canvas pixels from the glyph's own place.
  std::vector<int32_t> groupMembers;
  std::vector<Point> groupOffsets;
  int32_t groupIndex = -1, groupOwnIndex = -1;
  // The anchor whose name is being retyped in place (-1: none), the glyph
  // it belongs to and its name at the start; the field, made at the first
  // such edit and kept hidden between edits.
  int32_t renamedAnchor = -1;
  int32_t renameGlyphIndex = 0;
  std::string renameText;
  CPlaceEdit* placeEdit = nullptr;

  bool HasGlyph() const { return font && glyph; }
  int32_t GetToolKind() const;
  // The frame: which glyph of which font (null, -1: none); the view is
  // fitted to the glyph when it changes.
  void SetGlyph(FONT* newFont, int32_t index);
  // Makes a tool current (the previous one stays as its parent when the
  // tool was made over it).
  void SetCurrentTool(TOOL* tool) { currentTool = tool; }
  // Destroys the current tool and then each parent; no tool afterwards.
  void DestroyTools();
  // Invalidates the glyph's area: where it was drawn last and where its
  // points stand now, with room for the markers and labels around them.
  void InvalidateEditRect();
  // The canvas rectangle of the glyph's points (control points too) and
  // components in the current layer; empty without a glyph.
  Rect GlyphExtent() const;
  // Makes (element kind, value) the glyph's current element, as the
  // Properties panel shows it: kind 0 the glyph itself, 1 a node (with its
  // handle), otherwise the element's index.
  void SetCurrentElement(int32_t kind, intptr_t value);
  void Scroll(int32_t dx, int32_t dy);
  void ZoomAt(uint32_t point, bool showNode);
  void ZoomOutAt(uint32_t point);
  // Places the glyph in the canvas at the frame's zoom (1.0 is one pixel a
  // unit; 0 fits the whole em).
  void FitGlyph();
  void GoToCharacter(uint32_t character);
  void TypeAhead(const std::string& text);
  void ContextMenuAtCursor();
  // Scrolls so that a node, one of its control points (part 1, 2) or, with
  // `middle`, the middle of the segment ending at it comes to the centre of
  // the canvas; nothing when it is in view already.
  void ShowNode(int32_t node, int32_t part, bool middle);
  // Looks the glyph's neighbours up in the program's neighbour table (for a
  // composite of two components and no contours, those of its first
  // component); entry 0 stands for a name the table lacks.
  void BuildNeighbours();
  // Where the left (side 0) or right (side 1) neighbour's origin stands, in
  // font units from the glyph's: beside the advances, moved by the pair's
  // kerning under "GroupKerning". The neighbour itself is set, or null.
  int32_t NeighbourOrigin(int side, const GLYPH** neighbour) const;
  // Looks the glyph's group up in the program's group table (for a
  // composite of two components and no contours, its first component's).
  void BuildGroupMembers();
  bool IsGroupMember(int32_t index) const;
  // Where group member k stands beside the glyph, in font units: in a row
  // by the advances with the glyph in the middle ("GroupUseMetrics"),
  // else each a step of ("GroupShiftX", "GroupShiftY") per cent of the em
  // further, centred on the glyph's advance under "GroupCenter".
  Point GroupMemberOrigin(size_t k) const;
  // How the group members and the neighbours are drawn beside the glyph:
  // 0 outlined, else filled at that opacity (per cent) in their colour.
  // The glyph's mask view ("GroupMask" on) takes "GroupShapeMask", any
  // other view "GroupShapeFill": a shape at "GroupShapeOpacity"; without a
  // shape they are filled solid where the canvas fills outlines and
  // "GroupFill" says so.
  int32_t BesideFillOpacity() const;
  // Whether the members show their masks: the glyph shows its own and
  // "GroupMask" is on.
  bool GroupMaskView() const;
  // Turns a copy of a group member into the shape the canvas shows: in
  // the mask view its mask (when it has one) stands for its outline.
  void AsGroupMemberShape(GLYPH* copy) const;
  // The Command-key switch: pushes a temporary edit tool over the current
  // tool (or puts the default edit tool into plain editing), and undoes
  // that when Command comes up.
  void SwitchTemporaryEditTool(bool on);
  // The glyph's background image as a picture on the clipboard; false
  // without an image or when the clipboard cannot take it.
  bool CopyImageToClipboard();
  // The clipboard's picture as the glyph's background image, placed over
  // the outline; `announce` sends the undo step first. False when the
  // clipboard holds no readable picture (the glyph unchanged).
  bool PasteImageFromClipboard(bool announce);
  static bool ClipboardHasPicture();
  AFXHost* Frame() const { return GetParent(); }
  // Shows the name field over anchor i of the glyph, its name selected and
  // the keyboard in the field; nothing without such an anchor.
  void BeginAnchorRename(int32_t anchor);
  // The field's end: the edited name (cut to the anchor name's limit on a
  // character boundary) becomes the anchor's, as one undo step, when the
  // glyph is the same, the anchor still there and the name differs.
  void CommitAnchorRename(const std::string& text);
  void CancelAnchorRename() { renamedAnchor = -1; }
  // Whether the name field is up.
  bool RenamingAnchor() const;
  void PlaceEditGone() { placeEdit = nullptr; }

  // The note box: a 10 by 10 pixel square 2 pixels from the top and the
  // right edge of the client area, where a glyph with a note shows its
  // marker. Whether the canvas point lies in it (always false for a glyph
  // without a note).
  bool InNoteBox(uint32_t point);
  // The glyph's note in the note dialog: shown only (readOnly), or edited,
  // an accepted change of the text becoming the glyph's note as one undo
  // step. 1 when the note changed.
  // `mouse` (global) is the click's point; without one, the mouse's.
  int32_t OpenNoteDialog(bool readOnly, const Point* mouse = nullptr);
  // A packed canvas point in global coordinates.
  Point GlobalPointOf(uint32_t point);

  // The handlers of the canvas's messages (points are canvas points).
  void OnLButtonDown(uint32_t flags, uint32_t point);
  void OnLButtonUp(uint32_t flags, uint32_t point);
  void OnLButtonDblClk(uint32_t flags, uint32_t point);
  void OnRButtonDown(uint32_t flags, uint32_t point);
  void OnRButtonUp(uint32_t flags, uint32_t point);
  virtual void OnRButtonDblClk(uint32_t flags, uint32_t point);
  void OnMouseMove(uint32_t flags, uint32_t point);
  virtual void OnMouseWheel(uint32_t flags, int32_t delta, Point global);
  void OnKeyDown(uint32_t key, uint32_t low, uint32_t high);
  void OnKeyUp(uint32_t key, uint32_t low, uint32_t high);
  virtual void OnTimer(uint32_t id);
  virtual void OnPaint();
  // The cursor over the client area: a text cursor while the name field is
  // up, the arrow over the note box, the hand while only the space bar is
  // held, else the tool's.
  LRESULT OnSetCursor(WPARAM wParam, LPARAM hit, int) override;
  // A file dropped on the canvas: a picture becomes the glyph's background
  // on the current layer, else the file is read as EPS outlines into the
  // glyph. The path is taken whole; one longer than the system allows is
  // refused. 1 when the glyph took the file.
  virtual int32_t OnDropFile(const std::string& path);
  virtual void DrawContents(AFXDC& dc, const __RECT<long>& rect);

 private:
  void AfterToolEvent(bool refreshPanels);
  bool ToolAndGlyph() const { return !previewing && currentTool && HasGlyph(); }
};

class WGEDIT : public CEditWnd {
 public:
  explicit WGEDIT(AFXHost* parent = nullptr) : CEditWnd(parent) {}
  void DrawContents(AFXDC& dc, const __RECT<long>& rect) override;

 private:
  void DrawNeighbours(AFXDC& dc);
  void DrawGroupMembers(AFXDC& dc);
  // Draws another glyph outlined with the pen or filled in its colour as
  // BesideFillOpacity says, its origin at font point (x, y) of this
  // glyph's; answers the shift in canvas pixels.
  Point DrawBeside(AFXDC& dc, const GLYPH* other, int32_t x, int32_t y, PixPatBrush* pen);
};

// The zoom steps of a canvas: a scale and an origin coordinate about a
// fixed canvas coordinate p, as one step in (factor z < 1 divides) or out
// (multiplies); the scale limits are the caller's.
int32_t ZoomedOrigin(int32_t origin, int32_t p, double factor);
