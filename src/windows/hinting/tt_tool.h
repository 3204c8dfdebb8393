// TTTOOL: the glyph window's visual TrueType hinting tool. While it is the
// canvas's tool the glyph shows as a TrueType rasteriser sees it at one
// pixel size: its points with their TrueType numbers, the pixel grid, the
// raster of a small test font built in memory from the font with the
// glyph's commands compiled, the zones at that size and the hint commands
// (aligns, links, interpolations, deltas) the mouse adds. The commands live
// in the glyph as a command stream that the interpreter holds, compiles and
// checks.
//
// The glyph must be one TrueType can take: on every start the tool offers
// to make its curves quadratic, set its contour directions right and
// decompose its components, as one undoable step that also ends the tool
// when it is undone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/curve.h"
#include "formats/sfnt/ttf_file.h"
#include "formats/sfnt/tth_interpreter.h"
#include "model/glyph/image.h"
#include "windows/glyphwindow/tool.h"

class AFXHost;
class CTTFrame;
class CTTH_Options;
class CTTH_Preview;
class CTTH_Program;
class FONT;
struct FIEContext;
struct TTINFO;

// The mouse modes: the commands of the hinting toolbar.
enum : uint32_t {
  kTthModeAlign = 40072,
  kTthModeSingle = 40073,
  kTthModeDouble = 40074,
  kTthModeInterpolate = 40075,
  kTthModeMiddleDelta = 40064,
  kTthModeFinalDelta = 40065,
  kTthModeBitmap = 40053,
};

// How far the inner control points of a link's curve are pushed aside, in
// pixels (right of a vertical link, below a horizontal one).
inline constexpr int32_t kLinkPush = 8;

// The context menus: IDR_TTH and its submenus by what the right button
// hit, and IDR_TTH_BITMAP of the bitmap mode.
inline constexpr int32_t kTthMenu = 26108;
inline constexpr int32_t kTthBitmapMenu = 26109;
enum : int32_t {
  kTthMenuCanvas = 0,
  kTthMenuPoint = 1,
  kTthMenuSingleLink = 2,
  kTthMenuDoubleLink = 3,
  kTthMenuOther = 4,
  kTthMenuZone = 5,
  kTthMenuAlign = 6,
  kTthMenuInterpolation = 7,
  kTthMenuDelta = 8,
};

// The preview's sample text changed: the test font is made again.
inline constexpr uint32_t kTthSampleChanged = 40981;

// What every hinting tool shares for the program run (never saved).
struct TTTOOLSTATE {
  int32_t direction = 0;  // 0 vertical (y commands), 1 horizontal
  int32_t convertSilently = 0;
  int32_t ignoreDirection = 0;
  int32_t hideOpenContourWarning = 0;
  int32_t programExpanded = 0;
};
TTTOOLSTATE& TheTTToolState();

class CPixMap;

// Icons of the strip (picture 230) that the canvas draws, by number.
enum : int32_t {
  kTthIconTopZoneAlign = 0,
  kTthIconBottomZoneAlign = 1,
  kTthIconFinalDelta = 2,
  kTthIconLinkStem = 3,
  kTthIconLinkNoStem = 4,
  kTthIconProblem = 6,
  kTthIconDoubleNoStem = 7,
  kTthIconDoubleStem = 8,
  kTthIconInterpolation = 9,
  kTthIconFinalDeltaElsewhere = 16,
  kTthIconMiddleDeltaElsewhere = 17,
  kTthIconMiddleDelta = 18,
  kTthIconStemChosen = 19,
  kTthIconRounding = 20,
  kTthIconOrigin = 21,
  kTthIconAdvance = 22,
  kTthIconTopZone = 23,
  kTthIconBottomZone = 24,
  kTthIconZoneDeltaElsewhere = 25,
  kTthIconZoneDelta = 26,
};

class TTTOOL : public TOOL {
 public:
  TTTOOL(CEditWnd* canvas, TOOL* parent);
  ~TTTOOL() override;

  AFXHost* frameWindow = nullptr;
  int32_t ready = 0;
  // The options panel in its floating frame (owned), and where the frame
  // stands on the screen.
  CTTFrame* optionsFrame = nullptr;
  CTTH_Options* optionsPanel = nullptr;
  int32_t optionsPos[2] = {0, 0};
  // The preview panel in its frame (owned), shown or not.
  CTTFrame* previewFrame = nullptr;
  CTTH_Preview* previewPanel = nullptr;
  int32_t previewShown = 0;
  // The instruction listing in its frame (owned), shown or not.
  CTTFrame* programFrame = nullptr;
  CTTH_Program* programPanel = nullptr;
  int32_t programShown = 0;
  std::vector<int32_t> sampleSlots, sampleGlyphs;
  TTH_INTERPRETER interpreter;
  int32_t showGrid = 1;
  int32_t showPixelCentres = 0;
  int32_t showRaster = 1;
  int32_t showNumbers = 0;
  int32_t showOutline = 1;
  int32_t rasterVariant = 0;
  int32_t commandsStored = 0;
  int32_t exportArmed = 1;
  int32_t currentZone = -1;
  int32_t stemChoice = -2;
  int32_t otherStemChoice = -2;
  int32_t targetPoint = -1, startPoint = -1, secondPoint = -1;
  int32_t hotPoint = -1, hotPoint2 = -1;
  int32_t hotCommand = -1, hotCommand2 = -1, listCommand = -1;
  int32_t leftMarkerWidth = 0, rightMarkerWidth = 0;
  int32_t alignType = 0;
  int32_t roundDestination = 0;
  int32_t roundNoStem = 1;
  uint32_t mode = kTthModeAlign;
  uint32_t modeBeforeBitmap = kTthModeAlign;
  // The glyph rendered at the current size and its edges in 26.6 units
  // (left, top, right, bottom; y upward).
  IMAGE raster;
  int32_t rasterBox[4]{};
  // The points after hinting: the test font's, read back from the engine,
  // or the interpreter's own when there is no test font.
  std::vector<TTH_POINT> hinted;
  // The test font: a unique name, the memory file it was built in and the
  // engine that renders it.
  std::string testFontPath;
  std::string testFontName;
  int32_t testFontReady = 0;
  std::unique_ptr<vx::TTF_FILE_RAM> testFontFile;
  FIEContext* engine = nullptr;
  // Picture 230: 13 x 13 icons, the masks in its first row and the
  // colours in its second.
  std::unique_ptr<CPixMap> iconStrip;
  // Counts of the exports tried and failed (the view and the tests read
  // where the raster came from).
  int32_t exportsFailed = 0;

  int32_t Ppm() const { return interpreter.ppm; }
  // The set-up for the current glyph: the glyph check (with its questions
  // when `ask`), the interpreter attached and the raster made.
  void Restart(bool ask = true);
  // Makes the glyph one TrueType can take; 0 when the user cancelled.
  int32_t CheckGlyph(bool ask);
  // Recompiles and checks the commands and renders the glyph again at
  // `ppm` (negative: the current size), with a new test font when asked.
  void Update(int32_t ppm, bool exportFont, bool refreshProgram);
  // 0 when a test font was made (or the export skipped once), 1 on failure.
  int32_t ExportTestFont();
  void DiscardTestFont();
  void RenderRaster(IMAGE* image, int32_t box[4]);
  // Writes the interpreter's commands into the glyph.
  void StoreCommands();
  void SetDirection(int32_t direction);
  void SetMode(uint32_t newMode);
  // The device point of an interpreter point position (26.6 at the current
  // size), and the font-unit value of a 26.6 value.
  LONGPOINT PointToDevice(int32_t x64, int32_t y64) const;
  double UnitsOf64(int32_t v) const;
  // The current points at the current size: the hinted ones when the
  // rasteriser gave as many as the interpreter has, else the interpreter's.
  const std::vector<TTH_POINT>& Points() const;
  // The first point within 3 pixels of a canvas point (a phantom point also
  // within 5 pixels of the place 10 pixels below it); -1 when none.
  int32_t HitPoint(uint32_t canvasPoint) const;
  // The zone whose edge marker (bottom zones first, then top zones, at x
  // 2, 4, 6 ...) is within 5 pixels; -1 when none.
  int32_t HitZoneMarker(uint32_t canvasPoint) const;
  // The zone (combined index) nearest to a command's first point and the
  // gap in font units (0 inside or within 2 units); -1 without zones.
  int32_t FindNearestZone(const TTH_BASIC_COMMAND& command, int32_t* distance) const;
  // The command the listing's mouse is over, highlighted on the canvas
  // (-1 none).
  void SetListCommand(int32_t index);
  // Where a command's marker stands on the canvas.
  LONGPOINT GetCommandMarker(int32_t index) const;
  // The curve a link (or an interpolation's reference) is drawn as from
  // one device point to another: a cubic whose inner control points lie a
  // third of the way from each end, pushed kLinkPush pixels aside.
  CURVE LinkCurve(const TTH_BASIC_COMMAND& command, LONGPOINT start, LONGPOINT end) const;
  // The command whose marker is under a canvas point: the deltas of the
  // current size and direction first (within 4 pixels), then every command
  // of the direction (within 5); -1 when none.
  int32_t HitCommandMarker(uint32_t canvasPoint) const;
  // The problem of the current direction whose marker (4 pixels right and
  // below its command's) is within 5 pixels; -1 when none.
  int32_t HitProblemMarker(uint32_t canvasPoint) const;
  // Shows a message beside a canvas point (the position form of the
  // problem dialog); the key shown last is kept.
  void ShowMessageAt(uint32_t canvasPoint, const char* key);
  std::string lastMessage;
  // Deltas of one size each, none with a shift of 0.
  void NormalizeDeltaCommands();
  // Sets (or with a shift of 0 removes) the deltas of a point at each size
  // of the delta range.
  void SetDelta(bool horizontal, int32_t shift, int32_t point, bool final);
  // Deletes a command (a delta only at the delta range's sizes unless
  // `whole`) as one glyph change.
  void DeleteCommand(int32_t index, bool whole);
  // The pixel size, clamped to 2..128; the delta range follows it.
  void SetPPM(int32_t size);
  // The record of the glyph's stored bitmap at a size, -1 when none.
  int32_t StoredBitmap(int32_t size) const;
  // Imports the strike of a BDF file into the font's glyphs (one undoable
  // change each) and makes its size current; any other file is read as an
  // sfnt file's embedded bitmaps. 0, or the reader's error code (-1: the
  // file cannot be opened or read) with the text to show in `message`.
  int32_t ImportBitmapFile(const std::string& path, std::string* message, bool replace = false);
  // The 1-bit strikes of an sfnt file into the font's glyphs by Unicode
  // value (`replace`: each glyph's old bitmaps go first); 0 done.
  int32_t ImportEmbeddedBitmaps(const std::string& path, bool replace, std::string* message);
  // The import command: the file chosen, imported, a failure shown.
  void RunImportBitmaps();
  // The font point (minus the grid origin) of a canvas point.
  LONGPOINT FontPointOf(uint32_t point) const;
  // A new align of a point in the current direction: to the zone that
  // holds it (vertical, unless `gridOnly`), else to the grid.
  TTH_BASIC_COMMAND* AlignFor(int32_t point, bool gridOnly) const;
  // The font's zone delta of a zone (bottom zones first) at each size of
  // the delta range (0 removes it), as one announced change.
  void SetZoneDeltas(int32_t zone, int32_t delta);
  int32_t ZoneDeltaAt(int32_t zone, int32_t size) const;
  // The gestures' state: a delta drag, a zone-delta drag, the context
  // menu's zone; the delta control's value.
  int32_t deltaDragMoved = 0, deltaDragX = 0, deltaDragY = 0;
  int32_t dragZone = -1, zoneDragMoved = 0, zoneDelta = 0;
  int32_t hotZone = -1, hotZoneDelta = -1;
  int32_t deltaValue = 0;
  // The marker of a picked point (the target's thicker), drawn in
  // exclusive-or: drawn twice it is gone. XorPointMarker draws it on the
  // canvas at once, outside a paint.
  void DrawPointMarker(AFXDC* dc, int32_t point, bool target);
  void XorPointMarker(int32_t point, bool target);
  // Paints one pixel of the stored bitmap at the current size under a
  // canvas point: 0, 1, or -1 to toggle; answers the old value (0 without
  // a bitmap, which changes nothing).
  int32_t PaintBitmapPixel(uint32_t canvasPoint, int32_t value);
  int32_t paintValue = 0;
  // The options panel's bitmap: the raster, or in the bitmap mode the
  // glyph's stored bitmap at this size when it has one.
  void UpdateOptionsBitmap();
  // Hands the test font and the size to the preview and redraws it.
  void UpdatePreview();
  void ShowPreview(bool show);
  void ShowProgram(bool show);
  // A command picked on the canvas: its row is selected in the listing,
  // which shows (and opens the listing when it is hidden).
  void PickCommandInListing(int32_t command);
  // Takes the delta range and shift, the stem choice and the rounding
  // from the options panel.
  void ReadOptionsPanel();
  // The text of a stem of the direction: its name, else "Y: width" ("X:"
  // in the horizontal direction).
  std::string StemLabel(int32_t index) const;
  // The options panel's stem list and choice for the direction.
  void FillStemList();
  // The context menus' commands and their states; false for ids that are
  // none of them.
  bool RunMenuCommand(uint32_t id);
  bool MenuCommandState(uint32_t id, bool* enabled, bool* checked);
  // The stem submenu of a link's context menu: its three fixed items, then
  // the stems of the direction.
  void FillStemMenu(int32_t submenu);
  // The stem whose width matches a link's distance; -1 when none does.
  int32_t StemForLink(const TTH_BASIC_COMMAND& link) const;
  // One change of the commands (the undo step before; the commands written
  // into the glyph, the windows told and the view made again after), and
  // one of the font's zone deltas.
  void ChangeProgram(const std::function<void()>& edit);
  void ChangeZoneDeltas(const std::function<void(TTINFO&)>& edit);
  void SendMenuRequest(uint32_t point, int32_t submenu, int32_t menu);
  // The glyph's stored bitmap at the current size: made from the raster,
  // removed, copied into the background image; each one change.
  void GenerateBitmap();
  void RemoveBitmap();
  void CopyBitmapToBackground();
  // Raster pixels that differ from the stored bitmap are marked (for the
  // program run).
  static int32_t highlightBitmapDifferences;
  // The sizes new deltas are made for.
  int32_t deltaFirst = 12, deltaLast = 12;

  // Test hook: the export fails when set (the interpreter's raster is used).
  static bool failExportForTests;

  // The tool operations.
  void OnLButtonDown(uint32_t flags, uint32_t point) override;
  void OnLButtonUp(uint32_t flags, uint32_t point) override;
  void OnMouseMove(uint32_t flags, uint32_t point) override;
  void OnRButtonDown(uint32_t flags, uint32_t point) override;
  void OnKeyDown(uint32_t key, uint32_t, uint32_t) override;
  bool WantsRightButton(uint32_t, uint32_t) override { return true; }
  void OnUndoBegin(int32_t glyphIndex) override;
  void OnUndoEnd() override { Restart(false); }
  bool OnMouseWheel(uint32_t, int32_t, int32_t, int32_t) override { return tracking != 0; }
  void InvalidateEdges(int32_t) override;
  void OnGlyphChanged() override;
  void ShowToolPanel(int32_t show) override;
  void OnSuspend() override;
  bool HasExtent() override { return true; }
  bool GetExtent(__RECT<long>* box) override;
  void Paint(AFXDC* dc) override;
  void ChooseCursor() override;
  void OnCommand(uint32_t id, int32_t parameter) override;
  void OnReturn() override { Finish(); }
  void OnEscape() override {
    commandsStored = 1;
    Finish();
  }
  void GetModeState(uint32_t id, bool* enabled, bool* checked) override;
  void GetOptionState(uint32_t id, bool* enabled, bool* checked) override;
  bool OnFrameCommand(uint32_t id, int32_t, intptr_t) override;
  bool GetFrameCommandState(uint32_t id, bool* enabled, bool* checked) override;
  void ShowContextMenu(uint32_t point) override;
  bool OnTab() override { return CycleMode(false); }
  const char* GetStatusKey() override;
  bool CycleMode(bool backwards);

  // The last context-menu request (the frame pops it up).
  TOOLMENUREQUEST lastMenu;

 private:
  // A panel in a floating frame at its saved place (the settings <key>PosX
  // and <key>PosY of "General"; by default at the offset from the canvas's
  // top-left corner), started; null when it cannot be made.
  struct Size {
    int16_t width, height;
  };
  CTTFrame* MakePanelFrame(class AFXDialog* panel, int32_t layout, const Size& size, const char* key,
                           const Size& offset, const char* title, uint32_t style);
  // The default offset from the canvas's top-left corner of a panel right
  // of the options panel: level with it, or below the frame given.
  Size BesideOptions(CTTFrame* above) const;
  // Keeps a frame's place in the settings and destroys it.
  void SavePanelFrame(CTTFrame* frame, const char* key);
  void CreateOptionsPanel();
  void CreatePreviewPanel();
  void CreateProgramPanel();
  // The hinting toolbar with its title and its Show menu; the marks of
  // that menu follow the view toggles.
  void ShowHintingToolbar();
  void MarkLayersMenu();
  void DrawRaster(AFXDC* dc);
  void DrawGrid(AFXDC* dc);
  void DrawZones(AFXDC* dc);
  void DrawPoints(AFXDC* dc);
  void DrawCommands(AFXDC* dc);
  void DrawProblems(AFXDC* dc);
  void DrawZoneDeltas(AFXDC* dc);
  // The zones' names at the right edge of the view, each under its band.
  void DrawZoneNames(AFXDC* dc, const struct Rect& client);
  // One command as the current direction shows it, and the command
  // highlighted from the listing.
  void DrawCommand(AFXDC* dc, int32_t index);
  void DrawCommandHighlight(AFXDC* dc, int32_t index);
  // A link's curve with arrow heads at the ends asked for.
  void DrawLinkCurve(AFXDC* dc, const CURVE& curve, bool arrowAtStart, bool arrowAtEnd, uint32_t colour) const;
  // The name of a link's stem beside the middle of its curve, when the
  // link is long enough for it.
  void DrawStemName(AFXDC* dc, const CURVE& curve, int32_t stem);
  // Icon n of the strip at (x, y) placed by the drawing layer's alignment
  // flags (low four bits 0 left, 1 right, 2 centred; high four bits 0 top,
  // 16 above, 32 centred): its mask, then its colours.
  void DrawIcon(AFXDC* dc, int32_t x, int32_t y, int32_t n, uint32_t align) const;
  // The rounding mark with its top-left corner at (x, y) and, 8 pixels
  // lower, the strip of the rounding type (0 to 4).
  void DrawRoundingMark(AFXDC* dc, int32_t x, int32_t y, int32_t type) const;
  // The marker of a grid align of rounding type `kind` at p.
  void DrawAlignMarker(AFXDC* dc, LONGPOINT p, bool horizontal, int32_t kind) const;
  // A one-bit image of pixels at (x0, y0) (its rows running upward from
  // its lower-left corner, or down from its upper-left one), as squares
  // (or dots) of the colour, with a frame when asked.
  void DrawBitmapPixels(AFXDC* dc, const IMAGE& image, int32_t x0, int32_t y0, bool rowsUp, bool frame, uint32_t colour,
                        bool dots = false);
  // The pixels where the stored bitmap and the raster differ, in red.
  void DrawBitmapDifferences(AFXDC* dc, const struct GLYPHBITMAP& bitmap);
  // A new command made by a gesture, inside one glyph change.
  void AddCommands(const std::vector<TTH_BASIC_COMMAND*>& made);
  int32_t Direction() const;
  uint32_t pressCanvas_ = 0;
};

// The sample text of the hinting previews; an at sign stands for the glyph
// being hinted.
extern std::string hintingSampleText;

// The test font of a glyph: glyph 0, the glyph, then the glyphs of the
// sample text (at most 32) and the components of both, with the glyphs'
// commands compiled, built into `file` under the family name given (the
// font's own comes back afterwards). Answers the export's result.
// `slots`, when given, receives for each sample glyph its place among the
// glyphs after the first two, and `glyphs` its index in the font.
uint32_t BuildHintingTestFont(FONT* font, int32_t glyphIndex, const std::string& sampleText, const std::string& family,
                              vx::TTF_FILE_RAM* file, std::vector<int32_t>* slots = nullptr,
                              std::vector<int32_t>* glyphs = nullptr);
// Hands the built font to the engine of a scaler code ('atsu', 'mssc',
// 'msct', 'free'; other codes read as 'free'); false when refused.
bool LoadHintingTestFont(FIEContext* engine, const vx::TTF_FILE_RAM& file, uint32_t scaler);
// Renders glyph 1 of the loaded test font at ppm into a one-bit image with
// its box (26.6, left, top, right, bottom, y upward) and reads back the
// hinted points, the two phantom points last.
void RenderHintingTestGlyph(FIEContext* engine, int32_t ppm, int32_t upm, IMAGE* image, int32_t box[4],
                            std::vector<TTH_POINT>* hinted);

// Hands the hinting tool's maker to the canvas's table, and the preview
// panel's PostScript mode and the options panel to the hint-replacement
// tool.
void RegisterHintingTool();
void RegisterHintReplacePreview();
