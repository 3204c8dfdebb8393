/*
 * Shows a test font through a chosen rendering engine: a sample line, a waterfall of one glyph at
 * several sizes and, when expanded, the sample at further sizes. Painting also records where
 * glyphs, columns and lines fell, and double clicks are resolved against those records. The sample
 * string is a global that typing, list choices and dropped glyphs all change, after which the
 * owner is told by command. Sizes, face and engine live in the program's options, the list of
 * samples in a text file. The options dialog hands both back through SaveSamples, which stores
 * them and reads them again.
 */
#include "windows/hinting/tt_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "controls/dragdrop/dragged_names.h"
#include "controls/dragdrop/host_drag.h"
#include "controls/panels/field_helpers.h"
#include "controls/panels/msg_dlg.h"
#include "framework/file_dialog.h"
#include "framework/font_dialog.h"
#include "framework/settings/options.h"
#include "framework/settings/shared_files.h"
#include "framework/window_messages.h"
#include "graphics/afxdc.h"
#include "graphics/color_word.h"
#include "graphics/gdi_objects.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_stream.h"
#include "platform/bundle.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/file_access.h"
#include "platform/mac_types.h"
#include "platform/qd_color.h"
#include "platform/safe_file.h"
#include "platform/text_encoding.h"
#include "render/engines/fie_context.h"
#include "render/glyph_drawing.h"
#include "windows/glyphwindow/mini_frames.h"
#include "windows/glyphwindow/tool.h"
#include "windows/hinting/tt_options.h"
#include "windows/hinting/tt_tool.h"
#include "windows/preview/host_geometry.h"

namespace {

constexpr int32_t kSampleField = 1545, kPlaceholder = 1531, kAreaId = 2003, kOptionsButton = 1770, kExpandButton = 1768;
// Where the expanded lines start, and the top of the area in the panel.
constexpr int32_t kFirstExpandedBaseline = 110;

// Draws a one-bit engine bitmap with its bottom-left corner at (x, bottom).
void DrawEngineBitmap(AFXDC& dc, const PixMap* bitmap, int32_t x, int32_t bottom, COLORWORD ink) {
  const Rect& b = bitmap->bounds;
  const int w = b.right - b.left, h = b.bottom - b.top;
  // The top bit of a PixMap's rowBytes is a flag, not part of the row length.
  const int rowBytes = bitmap->rowBytes & 0x7FFF;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = bitmap->baseAddr + rowBytes * y;
    // The leftmost pixel is the highest bit of its byte: pixel 10 is bit 5 of byte 1. The last row
    // lands at bottom - 1, so bottom itself stays clear.
    for (int i = 0; i < w; ++i)
      if ((row[i >> 3] >> (7 - (i & 7))) & 1) {
        const int32_t px = x + i, py = bottom - h + y;
        dc.FillSolidRect(RectLTRB(px, py, px + 1, py + 1), ink);
      }
  }
}

// The engines the program has ('cool' and 'fuse' read as FreeType's and
// are not offered).
constexpr TTHENGINEENTRY kEngines[] = {
    {5203, FourCC("free"), 0, false, 5, "FreeType B&W"}, {5204, FourCC("free"), 1, false, 5, "FreeType Grayscale"},
    {5205, FourCC("atsu"), 0, false, 2, "Apple B&W"},    {5206, FourCC("atsu"), 1, false, 2, "Apple Grayscale"},
    {5207, FourCC("mssc"), 0, true, 8, "MS B&W"},        {5208, FourCC("mssc"), 1, true, 8, "MS Grayscale"},
    {5211, FourCC("msct"), 1, true, 8, nullptr},
};
constexpr int32_t kIconSize = 10;

// The engine icon: black and white halves for one-bit rendering, a ramp
// of greys for smoothing, in a black frame.
void DrawEngineIcon(AFXDC& dc, const Rect& r) {
  // OnEngineCommand copies the smoothing of the engine it stores into this option, so the icon
  // follows the menu.
  const bool smooth = AfxGetOptionsOrDefaults().PreviewSmooth != 0;
  dc.FillSolidRect(RectLTRB(r.left, r.top, r.right, r.bottom), RGB(0, 0, 0));
  const LONGRECT inside = RectLTRB(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  const int32_t w = int32_t(inside.right - inside.left);
  for (int32_t i = 0; i < w; ++i) {
    // The 10 pixel icon has 8 columns inside its frame. Smoothed, they run from 255 through 219
    // down to 0; otherwise four are black and four white. The max keeps a one-column icon from
    // dividing by zero.
    const int32_t level = smooth ? 255 - 255 * i / std::max(w - 1, 1) : (i < w / 2 ? 0 : 255);
    dc.FillSolidRect(RectLTRB(inside.left + i, inside.top, inside.left + i + 1, inside.bottom),
                     RGB(level, level, level));
  }
}

// The expand button's text: what a click does.
std::string ExpandText(bool expanded) {
  const char* key = expanded ? "IDSD_TTHP_LESS" : "IDSD_TTHP_MORE";
  return vx::BundleCopyLocalizedString(key, key);
}

// A preference text cut to its field, whole characters only.
void CopyCut(char* field, size_t size, const char* text) {
  // One byte of the field is held back for the ending zero, so size must be at least 1. A null
  // text is stored as an empty one.
  const std::string_view kept = vx::Utf8Prefix(text ? text : "", size - 1);
  std::memcpy(field, kept.data(), kept.size());
  field[kept.size()] = 0;
}

// The sample list's text in the preferred face, when one is set.
void ApplySampleFace(CComboBox& list) {
  list.SetEditFace(vx::Utf8Prefix(AfxGetOptionsOrDefaults().PreviewFontName, 255));
}

// Adds the detail, when there is one, on a line below the general message. SaveSamples supplies
// the file's error text or else its path.
void ReportSampleFileError(const std::string& error) {
  CMsgDlg box(AfxGetMainWnd());
  std::string text = vx::BundleCopyLocalizedString("IDSD_TTHP_SAVE_FAILED", "The sample strings could not be saved.");
  if (!error.empty()) text += "\n" + error;
  box.message = text.c_str();
  box.okCaption = vx::BundleCopyLocalizedString("IDSD_OK", "OK").c_str();
  box.showCancel = 0;
  box.DoModal();
}

// A size in the stock digits, in its colour: the strip's white figures
// take the port's background colour, and "or" leaves the white area
// around them as it is.
void DrawSizeLabel(AFXDC& dc, int32_t x, int32_t y, int32_t size, uint32_t align, COLORWORD ink) {
  dc.SetColors(RGB(255, 255, 255), ink);
  dc.DrawNumber(x, y, size, align, InPortColours(srcOr));
}

}  // namespace

// Null for a command that is not an engine's, which is how the panel's WindowProc tells engine
// commands from the rest.
const TTHENGINEENTRY* FindEngineEntry(uint32_t command) {
  for (const TTHENGINEENTRY& e : kEngines)
    if (e.command == command) return &e;
  return nullptr;
}

// Lists the menu's commands in the order the context reports its engines, with 0 for a line
// between groups. Engines 'free' and then 'mssc' give 5203, 5204, 0, 5207, 5208. Entries without a
// label are left out, and a null context gives an empty list.
std::vector<uint32_t> EngineMenuCommands(FIEContext* context) {
  std::vector<uint32_t> commands;
  const int16_t count = context ? FIE_CountEngines(context) : 0;
  for (int16_t i = 0; i < count; ++i) {
    FIEInfo info;
    if (FIE_GetEngineInfo(context, i, &info) != 0) continue;
    const size_t before = commands.size();
    for (const TTHENGINEENTRY& e : kEngines)
      if (e.engine == info.id && e.label) commands.push_back(e.command);
    // An engine that added nothing gets no line after it. When the engines that follow add nothing
    // either, the 0 left at the end is trimmed below.
    if (commands.size() > before && i + 1 < count) commands.push_back(0);
  }
  while (!commands.empty() && commands.back() == 0) commands.pop_back();
  return commands;
}

// Tells whether the last word is an open escape, so that a plain character put right after it
// would be read as part of it. The run of equal marks that ends at the last mark decides: "ab/one"
// has a run of 1 and is open, "ab//" has 2, a literal slash, and is not. A space closes an escape.
bool SampleTextEndsInEscape(const std::string& text) {
  if (text.empty() || text.back() == ' ') return false;
  const size_t space = text.rfind(' ');
  const size_t start = space == std::string::npos ? 0 : space + 1;
  const size_t mark = text.find_last_of("\\/");
  if (mark == std::string::npos || mark < start) return false;
  size_t run = 0;
  for (size_t at = mark + 1; at > start && text[at - 1] == text[mark]; --at) ++run;
  return run % 2 == 1;
}

// Writes the cells' glyphs in the sample line's notation. A Unicode mapped font gives \0041 for
// code 41 hex. Otherwise codes 32 to 255 go in as the character and the rest as a slash and the
// glyph's name. Cells without a glyph are skipped.
std::string AppendDroppedGlyphs(std::string text, const FONT& font, const std::vector<int32_t>& cells) {
  bool inEscape = SampleTextEndsInEscape(text);
  for (int32_t cell : cells) {
    const GLYPH* g = font.GetGlyphAtCell(cell);
    if (!g) continue;
    const uint32_t code = font.GetCellCode(cell);
    if (font.IsUnicodeMapped()) {
      // Cells with either of these codes add nothing to the text.
      if (code == 0xFFFF || code == 0xFFFFFFFFu) continue;
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\%.4X", code);
      text += escape;
      inEscape = true;
    } else if (code < 32 || code > 255) {
      text += '/';
      text += g->name ? g->name : "";
      inEscape = true;
    } else {
      // Without the space the character would run into the escape before it: a glyph named one.alt
      // followed by A becomes "/one.alt A". Escapes need none between them, as each starts with
      // its own mark.
      if (inEscape) text += ' ';
      text += char(code);
      // A single slash would open a glyph name, so the character itself is written as two.
      if (code == '/') text += '/';
      inEscape = false;
    }
  }
  return text;
}

// A global, so the choice outlives a panel: SaveSamples sets it and OnInitDialog applies it to the
// new panel's field.
int32_t hintingSampleReadOnly = 0;

// The path for saving. Unlike SampleFilePath it also makes the directories above the file. An
// empty result means there is nowhere to write.
std::string SampleFileWritePath() {
  const CSharedFilesMgr* files = AfxGetSharedFilesMgr();
  if (!files) return "";
  char path[1024] = {0};
  if (files->GetFilePath("Data", "hinting.txt", path, sizeof path, 0) != noErr || !*path) return "";
  std::error_code ec;
  // The error code form does not throw. A directory that could not be made shows up when
  // SaveSamples opens the file.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return path;
}

std::string SampleFilePath() {
  const CSharedFilesMgr* files = AfxGetSharedFilesMgr();
  if (!files) return "";
  char path[1024] = {0};
  if (files->GetDomainPath("Data", "hinting.txt", path, sizeof path, 0) != noErr) return "";
  return path;
}

// ---- The drawing area ------------------------------------------------------------------------

void CTTH_Installed::ReadSizes() {
  // Rebuilds both size lists from the option texts, dropping zeros. It has to run again whenever
  // those options change, as SaveSamples does.
  int32_t count = 0;
  uint8_t* sizes = ParseNumberRanges(&count, AfxGetOptionsOrDefaults().PreviewPPMs);
  ppmList.clear();
  for (int32_t i = 0; i < count; ++i)
    if (sizes[i] > 0) ppmList.push_back(sizes[i]);
  // The parsed array is the caller's to free, and must go before the pointer takes the second one.
  delete[] sizes;
  sizes = ParseNumberRanges(&count, AfxGetOptionsOrDefaults().PreviewPPMsExpanded);
  ppmListExpanded.clear();
  for (int32_t i = 0; i < count; ++i)
    if (sizes[i] > 0) ppmListExpanded.push_back(sizes[i]);
  delete[] sizes;
  // One more entry than sizes: the last is where the waterfall ends.
  columnX.assign(ppmList.size() + 1, 2);
}

// Draws the sample slots from x along the baseline, moving the pen by the engine's advances. With
// record set it also notes the edges that OnDoubleClick searches; the expanded lines pass false so
// they do not overwrite those of the top line.
void CTTH_Installed::DrawSampleLine(AFXDC& dc, int32_t ppm, int32_t x, int32_t baseline, bool record) {
  FIE_SetSize(engineContext, int16_t(ppm));
  FIE_SetHinting(engineContext, 1);
  FIE_SetFlag(engineContext, 0);
  FIE_SetBitDepth(engineContext, 1);
  // One more edge than glyphs: glyph i spans sampleX[i] to sampleX[i + 1].
  if (record) sampleX.assign(sampleSlots.size() + 1, x);
  int32_t pen = x;
  for (size_t i = 0; i < sampleSlots.size(); ++i) {
    // A glyph that fails to render does not move the pen. Its two edges are then equal and no
    // click can fall between them.
    if (record) sampleX[i] = pen;
    PixMap* bitmap = nullptr;
    FIEGlyphMetrics m;
    if (FIE_RenderGlyphIndex(engineContext, uint32_t(sampleSlots[i] + 2), &bitmap, &m) == 0) {
      // A glyph may render without a bitmap; its advance still counts.
      if (bitmap)
        DrawEngineBitmap(dc, bitmap, pen + bitmap->bounds.left, baseline + bitmap->bounds.bottom, RGB(0, 0, 0));
      pen += int32_t(m.advanceX);
    }
    // Outside the success branch, so a bitmap handed back by a failed call is released too.
    if (bitmap) FIE_DisposeBitmap(bitmap);
  }
  if (record) sampleX.back() = pen;
}

void CTTH_Installed::Paint() {
  LPane* pane = GetPane();
  if (!pane || !pane->GetMacPort()) return;
  AFXDC dc = AFXDC::AFXDCOnHost(pane);
  Rect client;
  GetClientRect(&client);
  dc.FillSolidRect(RectLTRB(client.left, client.top, client.right, client.bottom), RGB(255, 255, 255));
  PaintLines(dc, client);
  // Drawn last, so that the sample line cannot cover it.
  DrawEngineIcon(dc, EngineIconRect());
}

// Paints from the top down and refills sampleX, columnX and expandedBaselines on the way. Clicks
// are therefore matched against the latest painting, not against the current options.
void CTTH_Installed::PaintLines(AFXDC& dc, const Rect& client) {
  if (installedFontName.empty() || !engineContext) {
    const std::string text = vx::BundleCopyLocalizedString("IDS_TTHP_NOTINSTALLED", "No test font");
    dc.TextOut(client.left + 8, (client.top + client.bottom) / 2, text.c_str(), int32_t(text.size()));
    return;
  }
  DrawSampleLine(dc, currentPPM, 2, 35, true);
  // The waterfall: the glyph at each size, its size below it.
  if (columnX.size() != ppmList.size() + 1) columnX.assign(ppmList.size() + 1, 2);
  int32_t x = 2;
  for (size_t i = 0; i < ppmList.size(); ++i) {
    const int32_t p = ppmList[i];
    FIE_SetSize(engineContext, int16_t(p));
    PixMap* bitmap = nullptr;
    FIEGlyphMetrics m;
    // Glyph 1 of the test font is the one shown in the waterfall; the sample slots start at glyph
    // 2.
    if (FIE_RenderGlyphIndex(engineContext, 1, &bitmap, &m) != 0) {
      if (bitmap) FIE_DisposeBitmap(bitmap);
      continue;
    }
    columnX[i] = x;
    // At least 12 pixels, which leaves room for the size label: a glyph 7 wide gets 12, one 20
    // wide gets 22.
    const int32_t w = std::max(12, int32_t(m.right - m.left) + 2);
    // A column that the area would cut at its right edge is left out.
    if (x + w <= client.right) {
      if (bitmap) DrawEngineBitmap(dc, bitmap, x, 70 + bitmap->bounds.bottom, RGB(0, 0, 0));
      // The current size in black, a size the glyph has a stored bitmap
      // for in dark red, the others in grey.
      const COLORWORD ink = p == currentPPM                                     ? RGB(0, 0, 0)
                            : currentGlyph && FindBitmap(*currentGlyph, p) >= 0 ? RGB(128, 0, 0)
                                                                                : RGB(128, 128, 128);
      DrawSizeLabel(dc, x + w / 2, 80, p, 2, ink);
      // The current size is inverted to white figures on black. The box is 7 pixels wide for one
      // digit and 10 for more.
      if (p == currentPPM) {
        const int32_t a = p <= 9 ? 3 : 5, b = p <= 9 ? 4 : 5;
        dc.InvertRect(RectLTRB(x + w / 2 - a, 78, x + w / 2 + b, 87));
      }
    }
    if (bitmap) FIE_DisposeBitmap(bitmap);
    // x moves on even when the column was left out. It then lies past the right edge, so the later
    // columns are left out as well.
    x += w;
  }
  columnX.back() = x;
  // Expanded: the sample line at each expanded size, labelled.
  expandedBaselines.clear();
  if (!AfxGetOptionsOrDefaults().PreviewExpanded) return;
  int32_t y = kFirstExpandedBaseline;
  for (size_t k = 0; k < ppmListExpanded.size(); ++k) {
    const int32_t q = ppmListExpanded[k];
    // Noted even when the line is too low to be drawn, so that entry k stays the baseline of
    // ppmListExpanded[k].
    expandedBaselines.push_back(y);
    if (y - q < client.bottom) {
      DrawSampleLine(dc, q, 20, y, false);
      DrawSizeLabel(dc, 2, y - 5, q, 0, q == currentPPM ? RGB(0, 0, 0) : RGB(128, 128, 128));
    }
    // The step is the next line's size plus 2: sizes 12 and 14 put their baselines at 110 and 126.
    if (k + 1 < ppmListExpanded.size()) y += 2 + ppmListExpanded[k + 1];
  }
}

// Worked out from the client area on each call, so painting and the click test agree after a
// resize. In an area 200 wide the icon runs from 186 to 196. Rect takes top, left, bottom, right.
Rect CTTH_Installed::EngineIconRect() const {
  Rect client;
  const_cast<CTTH_Installed*>(this)->GetClientRect(&client);
  return Rect{int16_t(client.top + 4), int16_t(client.right - 4 - kIconSize), int16_t(client.top + 4 + kIconSize),
              int16_t(client.right - 4)};
}

// Builds the menu from the context's engines and sends the choice to the parent panel, whose
// WindowProc stores it. Nothing opens without a CTTH_Preview as parent or without engines to list.
void CTTH_Installed::ShowEngineMenu(int32_t x, int32_t y) {
  auto* panel = dynamic_cast<CTTH_Preview*>(GetParent());
  const std::vector<uint32_t> commands = EngineMenuCommands(engineContext);
  if (!panel || commands.empty()) return;
  MenuRef menu = NewMenu(3000, reinterpret_cast<const unsigned char*>("\0"));
  if (!menu) return;
  for (uint32_t command : commands) {
    MenuItemIndex item = 0;
    // The dividing line takes an item number too, which keeps item n equal to commands[n - 1].
    if (command == 0) {
      AppendMenuItemText(menu, "-", 0, 0, &item);
      continue;
    }
    // The items carry no command of their own: the panel, not the
    // program's command states, decides what is enabled and checked.
    const TTHENGINEENTRY& entry = *FindEngineEntry(command);
    AppendMenuItemText(menu, entry.label, 0, 0, &item);
    bool enabled = false, checked = false;
    panel->EngineState(entry, &enabled, &checked);
    if (!enabled) DisableMenuItem(menu, item);
    CheckMenuItem(menu, item, checked);
  }
  Point at{int16_t(y), int16_t(x)};
  ClientToScreen(&at);
  const SInt32 choice = PopUpMenuSelect(menu, at.v, at.h, 0);
  DisposeMenu(menu);
  // The low word of the result is the item, counted from 1, and 0 when nothing was picked.
  const size_t item = size_t(choice & 0xFFFF);
  if (item >= 1 && item <= commands.size() && commands[item - 1])
    panel->SendMessage(kMsgCommand | commands[item - 1], 0, 0);
}

// Adds the glyphs to the sample text, or starts it afresh with replace. The field is refreshed
// before the owner is told; otherwise the next UpdateData(true) would bring the old text back.
// Clearing dragSource makes a further drop wait for a new kMsgDragEnd.
void CTTH_Installed::DropGlyphs(const FONT& font, const std::vector<int32_t>& cells, bool replace) {
  hintingSampleText = AppendDroppedGlyphs(replace ? std::string() : hintingSampleText, font, cells);
  if (auto* panel = dynamic_cast<CTTH_Preview*>(GetParent())) panel->UpdateData(false);
  if (owner) owner->SendMessage(kMsgCommand | kTthSampleChanged, 0, 0);
  dragSource = nullptr;
}

// Resolves the point by its band: the sample line on top, the waterfall below it, then the
// expanded lines. A picked size is left in pickedPPM for the owner to read when the command
// arrives.
void CTTH_Installed::OnDoubleClick(int32_t x, int32_t y) {
  pickedPPM = -1;
  if (y < 35) {
    // A sample glyph: the main window shows it in a glyph window.
    for (size_t i = 0; i + 1 < sampleX.size() && i < sampleGlyphs.size(); ++i)
      if (sampleX[i] < x && x <= sampleX[i + 1]) {
        const LRESULT font = owner ? owner->SendMessage(kMsgQueryFontIndex, 0, 0) : 0;
        SendToMainWindow(kMsgOpenGlyphWindow, WPARAM(sampleGlyphs[i]), LPARAM(font));
        return;
      }
    return;
  }
  if (y >= 36 && y < 110) {
    for (size_t i = 0; i + 1 < columnX.size() && i < ppmList.size(); ++i)
      if (columnX[i] < x && x <= columnX[i + 1]) {
        pickedPPM = ppmList[i];
        break;
      }
    // Sent even when no column holds the point; pickedPPM is then -1.
    if (owner) owner->SendMessage(kMsgCommand | kTthPreviewSizePicked, 0, 0);
    return;
  }
  // An expanded line: the size whose line holds the point.
  if (y >= 111 && AfxGetOptionsOrDefaults().PreviewExpanded) {
    // A line owns the height of its size above the baseline and 2 pixels below, which is where the
    // next line's band begins. Size 14 with its baseline at 126 takes y from 113 to 128.
    for (size_t k = 0; k < expandedBaselines.size() && k < ppmListExpanded.size(); ++k)
      if (expandedBaselines[k] - ppmListExpanded[k] < y && y <= expandedBaselines[k] + 2) {
        pickedPPM = ppmListExpanded[k];
        if (owner) owner->SendMessage(kMsgCommand | kTthPreviewSizePicked, 0, 0);
        return;
      }
  }
}

LRESULT CTTH_Installed::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    Paint();
    return 1;
  }
  if (message == WM_LBUTTONDBLCLK) {
    const Point at = PointFromParam(lParam);
    OnDoubleClick(at.h, at.v);
    return 1;
  }
  switch (message) {
    case WM_LBUTTONDOWN: {
      const Point at = PointFromParam(lParam);
      const Rect icon = EngineIconRect();
      // The right and bottom edges are outside, as in the painted icon. A press elsewhere in the
      // area is consumed without effect.
      if (at.h >= icon.left && at.h < icon.right && at.v >= icon.top && at.v < icon.bottom) {
        SetFocus();
        ShowEngineMenu(at.h, at.v);
      }
      return 1;
    }
    // Glyphs of a font window may be dropped here.
    case kMsgDragAccept:
      return wParam == 2 ? kDragAccepted : 0;
    case kMsgDragEnd:
      // Only remembered here; the drop message that follows uses it.
      dragSource = reinterpret_cast<AFXHost*>(lParam);
      return 0;
    case kMsgDragDrop: {
      // The source window may have gone since it was noted, so it is checked before its cells are
      // asked for.
      if (wParam != 2 || !dragSource || !AfxIsLiveHost(dragSource)) return 0;
      std::vector<int32_t> cells;
      const FONT* font = DraggedCells(dragSource, &cells);
      if (!font) return 0;
      // With the modifier key held the dropped glyphs replace the sample text instead of extending
      // it.
      DropGlyphs(*font, cells, (GetCurrentKeyModifiers() & kToolCommandKey) != 0);
      return 1;
    }
    default:
      break;
  }
  return AFXHost::WindowProc(message, wParam, lParam);
}

// ---- The panel -------------------------------------------------------------------------------

CTTH_Preview::CTTH_Preview(AFXHost* parent) : AFXDialog(kTthPreviewLayout, parent) {}

// The order matters: the sizes are read before the area exists to paint them, and owner must
// already be set to be passed on. The first UpdateData binds sampleList, which the read-only
// state, the face and LoadSamples need.
int CTTH_Preview::OnInitDialog() {
  AFXDialog::OnInitDialog();
  area.ReadSizes();
  area.owner = owner;
  area.Create(0x50000000u, TakePlaceholder(*this, kPlaceholder), this, kAreaId);
  SetDlgItemText(kExpandButton, ExpandText(AfxGetOptionsOrDefaults().PreviewExpanded != 0).c_str());
  UpdateData(false);
  sampleList.SetEditReadOnly(hintingSampleReadOnly != 0);
  ApplySampleFace(sampleList);
  LoadSamples();
  return 1;
}

// The sample field is exchanged directly with the global hintingSampleText. While the field has no
// pane the text is left alone in both directions.
void CTTH_Preview::DoDataExchange(CDataExchange* dx) {
  AFXDialog::DoDataExchange(dx);
  DDX_Control(dx, kSampleField, sampleList);
  if (!sampleList.GetComboPane()) return;
  if (dx->m_bSaveAndValidate) {
    CRefString text;
    sampleList.GetWindowText(text);
    hintingSampleText = static_cast<const char*>(text);
  } else {
    sampleList.SetWindowText(hintingSampleText.c_str());
  }
}

// Fills the list from the sample file and then shows the current string again, which the file need
// not contain. A file that cannot be read leaves the list empty. A refused AddString ends the
// filling.
void CTTH_Preview::LoadSamples() {
  const std::string path = SampleFilePath();
  if (path.empty() || !sampleList.GetComboPane()) return;
  std::string text;
  const bool read = vx::ReadUserFile(path, &text, nullptr, vx::kTextFileLimit);
  sampleList.ResetContent();
  if (read)
    for (const std::string& line : SplitSampleLines(text))
      if (sampleList.AddString(line.c_str()) < 0) break;
  // The current string chosen where the list holds it (compared exactly).
  for (int32_t i = 0; i < sampleList.GetCount(); ++i) {
    CRefString item;
    sampleList.GetLBText(i, item);
    if (hintingSampleText == item.c_str()) {
      sampleList.SetCurSel(i);
      return;
    }
  }
  // The current string is not in the list, so it is put into the field as plain text.
  sampleList.SetWindowText(hintingSampleText.c_str());
}

// One string per line, the current one first and not repeated: with "abc" current and a list of
// "xyz" and "abc" the result is "abc", then "xyz". The dialog edits this text and SaveSamples
// writes it as the file.
std::string CTTH_Preview::ComposeSampleText() const {
  std::string text = hintingSampleText;
  auto& list = const_cast<CComboBox&>(sampleList);
  for (int32_t i = 0; list.GetComboPane() && i < list.GetCount(); ++i) {
    CRefString item;
    list.GetLBText(i, item);
    if (hintingSampleText == item.c_str()) continue;
    if (!text.empty()) text += '\n';
    text += item.c_str();
  }
  return text;
}

void CTTH_Preview::OnOptions() {
  // Picks up text still being typed, so that ComposeSampleText puts it first.
  UpdateData(true);
  CTTH_PreviewOptions dialog(owner, this);
  auto ranges = [](const std::vector<int32_t>& sizes) {
    std::vector<uint8_t> bytes;
    // FormatNumberRanges takes bytes, so sizes are held to 0 .. 255 rather than wrapped.
    for (int32_t s : sizes) bytes.push_back(uint8_t(std::clamp(s, 0, 255)));
    return FormatNumberRanges(bytes.data(), int32_t(bytes.size()));
  };
  dialog.sizeText = ranges(area.ppmList);
  dialog.expandedText = ranges(area.ppmListExpanded);
  dialog.fontName = AfxGetOptionsOrDefaults().PreviewFontName;
  dialog.readOnly = hintingSampleReadOnly;
  dialog.sampleText = ComposeSampleText().c_str();
  // 900 is the result the dialog gives its first button. Leaving another way saves nothing more,
  // but what its apply button saved stays.
  if (dialog.DoModal() != 900) return;
  std::string error;
  if (!SaveSamples(dialog, &error)) ReportSampleFileError(error);
}

// Stores the dialog's values and brings the panel up to date, both for OnOptions and for the apply
// button while the dialog is open. The options are written before ReadSizes and ApplySampleFace,
// which read them back. False means that the file was not written.
bool CTTH_Preview::SaveSamples(CTTH_PreviewOptions& dialog, std::string* error) {
  hintingSampleReadOnly = dialog.readOnly ? 1 : 0;
  sampleList.SetEditReadOnly(hintingSampleReadOnly != 0);
  if (OPTIONS* o = AfxGetOptions()) {
    CopyCut(o->PreviewPPMs, sizeof o->PreviewPPMs, dialog.sizeText.c_str());
    CopyCut(o->PreviewPPMsExpanded, sizeof o->PreviewPPMsExpanded, dialog.expandedText.c_str());
    CopyCut(o->PreviewFontName, sizeof o->PreviewFontName, dialog.fontName.c_str());
  }
  area.ReadSizes();
  ApplySampleFace(sampleList);
  area.Invalidate();
  const std::string path = SampleFileWritePath();
  bool written = true;
  if (!path.empty()) {
    vx::SafeFile file(path);
    const std::string text = dialog.sampleText.c_str();
    // Stops at the first step that fails. The error is the file's own text or, where that is
    // empty, its path.
    written = file.IsOpen() && file.Write(text) && file.Commit();
    if (!written && error) *error = file.Error().empty() ? path : file.Error();
  }
  // Runs after a failed write too, so the list shows what the file really holds.
  LoadSamples();
  return written;
}

// Stretches the area to 4 pixels above the given panel height, keeping its top, left and width.
// With its top at 40, a height of 300 puts the bottom at 296; a height of 50 puts it at 60, as the
// area keeps at least 20 pixels.
void CTTH_Preview::FitArea(int32_t height) {
  if (!area.GetPane()) return;
  Rect place;
  area.GetWindowRect(&place);
  Rect mine;
  GetWindowRect(&mine);
  const int16_t top = int16_t(place.top - mine.top), left = int16_t(place.left - mine.left);
  area.MoveWindow(
      Rect{top, left, int16_t(std::max<int32_t>(top + 20, height - 4)), int16_t(left + place.right - place.left)});
  area.Invalidate();
}

void CTTH_Preview::ToggleExpanded() {
  OPTIONS* o = AfxGetOptions();
  if (!o) return;
  auto* frame = dynamic_cast<CTTFrame*>(GetParent());
  // The height is noted while still expanded, so that the next expansion comes back to it.
  if (o->PreviewExpanded && frame) {
    Rect place;
    frame->GetWindowRect(&place);
    o->PreviewExpandedHeight = place.bottom - place.top;
  }
  o->PreviewExpanded = o->PreviewExpanded ? 0 : 1;
  const int32_t height =
      o->PreviewExpanded ? std::max<int32_t>(o->PreviewExpandedHeight, kTthPreviewHeight) : kTthPreviewHeight;
  if (frame) {
    Rect place;
    frame->GetWindowRect(&place);
    frame->fixedHeight = int16_t(height);
    frame->SetWindowPos(0, 0, place.right - place.left, height, 1);
    // The insets are in Rect order: top, left, bottom, right. The panel fills what they leave of
    // the frame.
    MoveWindow(Rect{frame->insets[0], frame->insets[1], int16_t(height - frame->insets[2]),
                    int16_t(place.right - place.left - frame->insets[3])});
  }
  // FitArea wants the panel's height, not the frame's, so the top and bottom insets come off.
  FitArea(height - (frame ? frame->insets[0] + frame->insets[2] : 0));
  SetDlgItemText(kExpandButton, ExpandText(o->PreviewExpanded != 0).c_str());
}

// Stores the engine in one of two option pairs, chosen by psMode, so each kind of font keeps its
// own engine. An entry for TrueType alone is refused in psMode even if its command arrives some
// other way than the menu.
void CTTH_Preview::OnEngineCommand(const TTHENGINEENTRY& entry) {
  OPTIONS* o = AfxGetOptions();
  if (!o) return;
  if (area.psMode) {
    if (entry.trueTypeOnly) return;
    o->ATMScaler = entry.code;
    o->ATMSmooth = entry.smooth;
    o->PreviewSmooth = o->ATMSmooth;
  } else {
    o->TTFScaler = entry.code;
    o->TTFSmooth = entry.smooth;
    o->PreviewSmooth = o->TTFSmooth;
  }
  if (owner) {
    owner->SendMessage(kMsgCommand | kTthSampleChanged, 0, 0);
    owner->SendMessage(kMsgCommand | kTthSizeChanged, 0, 0);
  }
}

// Reads the same option pair that OnEngineCommand writes. An entry that is not enabled is not
// checked either, and a null pointer skips that answer.
void CTTH_Preview::EngineState(const TTHENGINEENTRY& entry, bool* enabled, bool* checked) const {
  const OPTIONS& o = AfxGetOptionsOrDefaults();
  const bool on = !(area.psMode && entry.trueTypeOnly);
  const uint32_t scaler = area.psMode ? o.ATMScaler : o.TTFScaler;
  const int32_t smooth = area.psMode ? o.ATMSmooth : o.TTFSmooth;
  if (enabled) *enabled = on;
  if (checked) *checked = on && scaler == entry.code && smooth == entry.smooth;
}

LRESULT CTTH_Preview::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  // Commands that belong to no engine fall through to the tests below and then to the dialog.
  if ((message & 0xF0000000u) == kMsgCommand)
    if (const TTHENGINEENTRY* entry = FindEngineEntry(message & 0xFFFFu)) {
      OnEngineCommand(*entry);
      return 1;
    }
  if (message == (kMsgControlNotify | uint32_t(kExpandButton))) {
    ToggleExpanded();
    return 1;
  }
  if (message == (kMsgControlNotify | uint32_t(kOptionsButton))) {
    OnOptions();
    return 1;
  }
  // A sample string chosen from the list.
  if (message == (kMsgControlNotify | uint32_t(kSampleField))) {
    const int32_t chosen = sampleList.GetCurSel();
    // The string comes from the list item rather than the edit field. Without a selection the
    // sample stays as it was.
    if (chosen >= 0) {
      CRefString item;
      sampleList.GetLBText(chosen, item);
      hintingSampleText = item.c_str();
      if (owner) owner->SendMessage(kMsgCommand | kTthSampleChanged, 0, 0);
    }
    return 1;
  }
  // The sample text typed: the tool builds its test font again.
  if (message == (kMsgTextChanged | uint32_t(kSampleField))) {
    UpdateData(true);
    if (owner) owner->SendMessage(kMsgCommand | kTthSampleChanged, 0, 0);
    return 1;
  }
  return AFXDialog::WindowProc(message, wParam, lParam);
}

// ---- The options dialog ----------------------------------------------------------------------

namespace {

// The revert button shares 1770 with the panel's options button; they sit in different dialogs,
// each with its own WindowProc.
constexpr int32_t kPoSizes = 1774, kPoExpanded = 1472, kPoFace = 1776, kPoSamples = 1773, kPoReadOnly = 1849,
                  kPoRevertSizes = 1770, kPoRevertExpanded = 1771, kPoApply = 3, kPoChooseFace = 1775,
                  kPoReadText = 1777;
constexpr size_t kLongestTextLine = 8192;
constexpr int32_t kMostTextLines = 10000;

}  // namespace

// The panel is borrowed, not owned. It is needed just for the apply button, which does nothing
// when it is null.
CTTH_PreviewOptions::CTTH_PreviewOptions(AFXHost* parent, CTTH_Preview* previewPanel)
    : AFXDialog(kTthPreviewOptionsLayout, parent), preview(previewPanel) {}

int CTTH_PreviewOptions::OnInitDialog() {
  AFXDialog::OnInitDialog();
  // These are the results DoModal returns for the two buttons; OnOptions takes 900 as consent.
  SetButtonRole(1, 900);
  SetButtonRole(2, 901);
  UpdateData(false);
  return 1;
}

void CTTH_PreviewOptions::DoDataExchange(CDataExchange* dx) {
  AFXDialog::DoDataExchange(dx);
  DDX_Text(dx, kPoSizes, sizeText);
  DDX_Text(dx, kPoExpanded, expandedText);
  DDX_Text(dx, kPoFace, fontName);
  DDX_Text(dx, kPoSamples, sampleText);
  DDX_Value(dx, kPoReadOnly, readOnly);
}

// Replaces the sample text with the file's lines. A file that cannot be opened leaves it empty.
// Blank lines are dropped, and reading ends after kMostTextLines reads.
void CTTH_PreviewOptions::ReadSampleFile(const std::string& path) {
  sampleText = "";
  std::ifstream in;
  if (!vx::OpenUserStream(in, path, vx::kTextFileLimit)) return;
  std::string text;
  std::string line;
  for (int32_t reads = 0; reads < kMostTextLines && in; ++reads) {
    // One read: up to a line end or the longest line, whichever is first.
    line.clear();
    // The length is tested before a character is taken, so none is lost at the limit: a line of
    // 10000 becomes one of 8192 and one of 1808.
    int c = 0;
    while (line.size() < kLongestTextLine && (c = in.get()) != EOF && c != '\n' && c != '\r') line += char(c);
    // A return and line feed together count as one line end.
    if (c == '\r' && in.peek() == '\n') in.get();
    if (!line.empty()) text += line + "\n";
    if (c == EOF) break;
  }
  sampleText = text.c_str();
}

LRESULT CTTH_PreviewOptions::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  if ((message & 0xFFFF0000u) == kMsgControlNotify) switch (int32_t(message & 0xFFFFu)) {
      case kPoRevertSizes:
      case kPoRevertExpanded: {
        // Read first, because UpdateData(false) below rewrites all the fields and would drop what
        // was typed in the others.
        UpdateData(true);
        const OPTIONS& o = AfxGetOptionsOrDefaults();
        if ((message & 0xFFFFu) == kPoRevertSizes)
          sizeText = o.PreviewPPMs;
        else
          expandedText = o.PreviewPPMsExpanded;
        UpdateData(false);
        return 1;
      }
      case kPoApply:
        // SaveSamples takes its values from this dialog's members, so the fields must be read
        // before it.
        UpdateData(true);
        if (preview) {
          std::string error;
          if (!preview->SaveSamples(*this, &error)) ReportSampleFileError(error);
        }
        return 1;
      case kPoChooseFace: {
        UpdateData(true);
        LOGFONT record{};
        // Cuts a long face name to the record's field and ends it with a zero.
        std::snprintf(record.lfFaceName, sizeof record.lfFaceName, "%s", fontName.c_str());
        record.lfHeight = 80;
        CFontDialog chooser(&record, 0x1300040u, this);
        if (chooser.DoModal() == 900) {
          fontName = chooser.GetFaceName();
          UpdateData(false);
        }
        return 1;
      }
      case kPoReadText: {
        CFileDialogEx chooser(true, "txt", "", 0x1004, "130", this);
        if (const char* folder = GetStoredDirectory("PreviewText")) chooser.initialFolder = folder;
        if (chooser.DoModal() != 900) return 1;
        const std::string path = chooser.GetPathName();
        SetStoredDirectory(std::filesystem::path(path).parent_path().c_str(), "PreviewText");
        // Comes before the file is read: in the other order the field's old text would replace the
        // lines just loaded.
        UpdateData(true);
        ReadSampleFile(path);
        UpdateData(false);
        return 1;
      }
      default:
        break;
    }
  return AFXDialog::WindowProc(message, wParam, lParam);
}
