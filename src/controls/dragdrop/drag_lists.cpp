// Drag lists, the rearrangeable list and the glyph collection list.
#include "controls/dragdrop/drag_lists.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "controls/lists/list_ctrl.h"
#include "controls/lists/string_helpers.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/settings/options.h"
#include "graphics/color_word.h"
#include "graphics/pixmap.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/ot_glyph_data.h"
#include "platform/carbon/carbon_events.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "render/cell_images.h"
#include "render/glyph_raster.h"
#include "render/glyph_ref.h"

namespace {

constexpr int32_t kSubMoved = 2015;
constexpr int32_t kSubFileDropped = 2001;
constexpr int32_t kSubAddGlyph = 10001;
constexpr int32_t kSubDeleteOrListDrop = 10002;
constexpr int32_t kSubBatchEnd = 10003;
constexpr int32_t kSubFontWindowDrop = 10004;
constexpr uint32_t kDropHilited = 8;  // the row state a drop would land on

GLYPH* GlyphOf(FONT* font, int32_t index) {
  if (!font || !font->glyphs || index < 0 || index >= font->glyphs->Count()) return nullptr;
  return font->glyphs->data[index];
}

// Width, left and right side bearings of the first layer; with `mask` the
// mask's outline stands in for the glyph's while they are measured.
struct Measures {
  int32_t width = 0, left = 0, right = 0;
};

Measures Measure(FONT* font, GLYPH* g, bool mask) {
  Measures m;
  if (!g) return m;
  const bool swap = mask && g->mask;
  if (swap) GLYPH::SwapMask(g, 0);
  m.width = int32_t(g->GetAdvance(0, nullptr));
  __RECT<short> box;
  g->GetBoundingBox(0, &box, font ? font->glyphs : nullptr);
  if (box.left <= box.right) {
    m.left = box.left;
    m.right = m.width - box.right;
  }
  if (swap) GLYPH::SwapMask(g, 0);
  return m;
}

int32_t KindOf(const GLYPH* g) { return g && g->otdata ? g->otdata->glyphClass : 0; }

// The sort of one run: the column and the font the comparison reads.
struct SortState {
  int32_t column = 0;
  FONT* font = nullptr;
};
SortState gSort;

int CompareRows(intptr_t a, intptr_t b, intptr_t) {
  return CCollectListCtrl::CompareGlyphs(gSort.font, int32_t(a & 0xFFFF), int32_t(b & 0xFFFF), gSort.column);
}

}  // namespace

// Drag lists -------------------------------------------------------------------------

void CDragListCtrl::ShowDropFeedback() {
  feedbackShown_ = true;
  LPane* pane = GetOuterPane();
  if (!pane) return;
  Rect r;
  pane->CalcPortFrameRect(r);
  DrawDragFrame(pane, r);
}

void CDragListCtrl::HideDropFeedback() {
  feedbackShown_ = false;
  LPane* pane = GetOuterPane();
  if (!pane) return;
  Rect r;
  pane->CalcPortFrameRect(r);
  // Only the two-pixel ring is drawn again.
  pane->RefreshRect(Rect{r.top, r.left, int16_t(r.top + 2), r.right});
  pane->RefreshRect(Rect{int16_t(r.bottom - 2), r.left, r.bottom, r.right});
  pane->RefreshRect(Rect{r.top, r.left, r.bottom, int16_t(r.left + 2)});
  pane->RefreshRect(Rect{r.top, int16_t(r.right - 2), r.bottom, r.right});
}

void CDragListCtrl::BeginDrag(Point global) {
  if (dragging) return;
  Point local = global;
  ScreenToClient(&local);
  const intptr_t kind = GetDragKind(local);
  if (kind == 0) return;
  StartHostDrag(this, kind, global);
  SetTimer(kDragTimer, 150);
}

void CDragListCtrl::TrackDrag(Point global) { TrackHostDrag(this, global); }

void CDragListCtrl::EndDrag(Point global, bool cancelled) {
  if (!dragging) return;
  KillTimer(kDragTimer);
  HideDropFeedback();
  FinishHostDrag(this, global, cancelled, GetDragValue());
}

void CDragListCtrl::CancelDrag() {
  Point mouse;
  GetGlobalMouse(&mouse);
  EndDrag(mouse, true);
}

LRESULT CDragListCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgReflected + ((uint32_t(kLVNBeginDrag) & 0xFFF) << 16): {
      Point mouse;
      GetGlobalMouse(&mouse);
      BeginDrag(mouse);
      return dragging ? 1 : 0;
    }
    case WM_TIMER:
      if (wParam == kDragTimer && dragging) {
        Point mouse;
        GetGlobalMouse(&mouse);
        TrackDrag(mouse);
        return 1;
      }
      break;
    case WM_MOUSEMOVE:
      if (dragging) {
        Point p = PointFromParam(lParam);
        ClientToScreen(&p);
        TrackDrag(p);
        return 1;
      }
      break;
    case WM_LBUTTONUP:
      if (dragging) {
        Point p = PointFromParam(lParam);
        ClientToScreen(&p);
        EndDrag(p, false);
        return 1;
      }
      break;
    default:
      break;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

// Rearranging -----------------------------------------------------------------------

intptr_t CRearrangeListCtrl::GetDragValue() {
  int32_t position = GetFirstSelectedItemPosition();
  const int32_t row = GetNextSelectedItem(position);
  return row >= 0 ? GetItemData(row) : 0;
}

void CRearrangeListCtrl::MoveRow(int32_t row, int32_t insertRow) {
  const int32_t count = GetItemCount();
  if (row < 0 || row >= count) return;
  if (insertRow < 0 || insertRow > count) insertRow = count;
  std::vector<CRefString> texts;
  for (int32_t c = 0; c < GetColumnCount(); ++c) texts.push_back(GetItemText(row, c));
  LVITEM item;
  item.mask = 0xFFFF;
  item.item = row;
  item.stateMask = 0xFFFFFFFF;
  GetItem(item);
  const intptr_t data = GetItemData(row);
  const int32_t at = InsertItem(insertRow, texts.empty() ? "" : static_cast<const char*>(texts[0]), item.image);
  for (int32_t c = 1; c < int32_t(texts.size()); ++c) SetItemText(at, c, texts[size_t(c)]);
  SetItemState(at, item.state, 0xFFFF);
  SetItemData(at, data);
  DeleteItem(row > insertRow ? row + 1 : row);
  SendToParent(kMsgPanelCommand, kSubMoved, row < insertRow ? insertRow - 1 : insertRow);
}

int32_t CRearrangeListCtrl::RowAt(Point global) {
  LVHITTESTINFO info;
  info.point = global;
  if (LPane* pane = GetOuterPane()) pane->GlobalToPortPoint(info.point);
  return SubItemHitTest(&info);
}

void CRearrangeListCtrl::StartInternalDrag(int32_t row) {
  if (internalDrag || row < 0 || row >= GetItemCount()) return;
  internalDrag = true;
  draggedRow = row;
  insertRow = -1;
  GetGlobalMouse(&lastPoint_);
  // A list of its own kind also offers the row to other hosts.
  if (ownKind != 0) CDragListCtrl::BeginDrag(lastPoint_);
  SetCapture();
  // The list pane reports the drag from inside its click: the moves and the
  // release are tracked here, before the click returns.
  Point mouse = lastPoint_;
  DragMouseMoved(mouse);
  while (internalDrag && StillDown()) {
    GetGlobalMouse(&mouse);
    DragMouseMoved(mouse);
  }
  GetGlobalMouse(&mouse);
  DragMouseUp(mouse);
}

void CRearrangeListCtrl::DragMouseMoved(Point global) {
  if (!internalDrag) return;
  if (dragging) TrackDrag(global);
  lastPoint_ = global;
  const int32_t row = RowAt(global);
  if (row != insertRow) {
    if (insertRow >= 0) SetItemState(insertRow, 0, kDropHilited);
    if (row >= 0) SetItemState(row, kDropHilited, kDropHilited);
    insertRow = row;
  }
  // At either edge the next row comes into view.
  if (row < 0) return;
  const int32_t top = GetTopIndex();
  if (row == top && row > 0)
    EnsureVisible(row - 1);
  else if (row == top + GetCountPerPage() - 1 && row < GetItemCount() - 1)
    EnsureVisible(row + 1);
}

void CRearrangeListCtrl::DragMouseUp(Point global) {
  if (!internalDrag) return;
  if (dragging) EndDrag(global, false);
  AFXHost::ReleaseCapture();
  KillTimer(1);
  KillTimer(3);
  internalDrag = false;
  if (insertRow >= 0) SetItemState(insertRow, 0, kDropHilited);
  insertRow = -1;
  // Released over the list: the row goes before the row a little below
  // the last point (so a drop on the lower row of two moves past it).
  LPane* pane = GetOuterPane();
  Point port = global;
  if (!pane) return;
  pane->GlobalToPortPoint(port);
  if (!pane->PointIsInFrame(port.h, port.v)) return;
  Point below = lastPoint_;
  below.v = int16_t(below.v + 10);
  const int32_t at = RowAt(below);
  MoveRow(draggedRow, at < 0 ? GetItemCount() : at);
}

LRESULT CRearrangeListCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgReflected + ((uint32_t(kLVNBeginDrag) & 0xFFF) << 16): {
      const auto* note = reinterpret_cast<const LCLC_Notify*>(lParam);
      int32_t position = GetFirstSelectedItemPosition();
      StartInternalDrag(note ? int32_t(note->w[3]) : GetNextSelectedItem(position));
      return internalDrag ? 1 : 0;
    }
    case WM_MOUSEMOVE:
      if (internalDrag) {
        Point p = PointFromParam(lParam);
        ClientToScreen(&p);
        DragMouseMoved(p);
        return 1;
      }
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (internalDrag) {
        Point p = PointFromParam(lParam);
        ClientToScreen(&p);
        DragMouseUp(p);
        return 1;
      }
      break;
    case kMsgDragAccept: {
      const intptr_t kind = intptr_t(wParam);
      const bool own = reinterpret_cast<AFXHost*>(lParam) == this && kind == ownKind;
      return own || kind == 2 || kind == 3 ? kDragAccepted : 0;
    }
    case kMsgDragEnter:
    case kMsgDragLeave:
      return 0;
    case kMsgDragEnd:
      lastEndSource = reinterpret_cast<AFXHost*>(lParam);
      return 0;
    case kMsgDragDrop:
      // A row of a glyph list is not taken: one beep.
      if (intptr_t(wParam) == 2 && lastEndSource) {
        SysBeep(1);
        lastEndSource = nullptr;
      }
      return 0;
    default:
      break;
  }
  return CDragListCtrl::WindowProc(message, wParam, lParam);
}

// The glyph collection list -----------------------------------------------------

namespace {

// The glyph's font-window cell picture of side x side pixels as a 32-bit
// image: black ink on white, or the grey levels of smooth cells. The
// glyph's own cached cell picture is kept as it was.
std::unique_ptr<CPixMap> CellPicture(FONT* font, GLYPH* g, int side) {
  uint8_t* const savedPixels = g->cellPixels;
  const uint32_t savedBytes = g->cellBytes;
  const uint16_t savedWidth = g->cellWidth, savedHeight = g->cellHeight;
  g->cellPixels = nullptr;
  g->cellBytes = 0;
  GLYPHREF ref;
  ref.glyph = g;
  ref.layers = font ? font->LayerCount() : 1;
  // Black and white or grey, as the user's font windows draw their cells.
  MakeChartCellImage(&ref, PackCellSize(side, side), font, font ? font->info.upm : 1000, nullptr,
                     AfxGetOptionsOrDefaults());
  uint8_t* const bits = g->cellPixels;
  const uint32_t bytes = g->cellBytes;
  g->cellPixels = savedPixels;
  g->cellBytes = savedBytes;
  g->cellWidth = savedWidth;
  g->cellHeight = savedHeight;
  if (!bits) return nullptr;
  const int rowBytes = CellRowBytes(side), planeBytes = rowBytes * side;
  const bool grey = bytes >= uint32_t(planeBytes * 3);
  auto picture = std::make_unique<CPixMap>(Rect{0, 0, int16_t(side), int16_t(side)}, 32);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const size_t at = size_t(y) * size_t(rowBytes) + size_t(x / 8);
      const uint8_t bit = uint8_t(0x80 >> (x & 7));
      uint32_t paper = 0;  // 0 full ink .. 255 paper
      if (grey) {
        int level = 0;  // 0 full ink .. 7 paper
        for (int k = 0; k < 3; ++k)
          if (bits[size_t(k) * size_t(planeBytes) + at] & bit) level |= 1 << k;
        paper = uint32_t(level * 255 / 7);
      } else if (at < bytes) {
        paper = (bits[at] & bit) ? 0 : 255;
      } else {
        paper = 255;
      }
      picture->SetPixel(x, y, MakeColorWord(0xFF, uint8_t(paper), uint8_t(paper), uint8_t(paper)));
    }
  std::free(bits);
  return picture;
}

}  // namespace

void CCollectListCtrl::SetUpColumns() {
  smallImages.Create(16, 16, 0, 0, 256);
  largeImages.Create(32, 32, 0, 0, 256);
  SetImageList(1, &smallImages);
  SetImageList(0, &largeImages);
  // Each column at least as wide as its title (a heading keeps 4 pixels
  // either side of it, and the divider one more).
  auto column = [this](int32_t index, const char* title, int32_t width) {
    InsertColumn(index, title, 0, std::max(width, GetStringWidth(title) + 9));
  };
  column(0, GetResString("IDSD_NAME"), 100);
  column(1, GetResString("IDSD_UNICODE"), 50);
  column(2, GetResString("IDSD_WIDTH"), 50);
  column(3, "<--", 40);
  column(4, "-->", 40);
  column(5, GetResString("IDSD_TYPE"), 50);
}

void CCollectListCtrl::FillRow(int32_t row, int32_t glyphIndex, bool mask) {
  GLYPH* g = GlyphOf(font, glyphIndex);
  if (!g) return;
  SetItemText(row, 0, g->name ? g->name : "");
  std::string codes;
  for (int i = 0; i < g->UnicodeCount(); ++i) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%.4X", unsigned(g->GetUnicode(i)));
    if (!codes.empty()) codes += ' ';
    codes += hex;
  }
  SetItemText(row, 1, codes.empty() ? "xxxx" : codes.c_str());
  const Measures m = Measure(font, g, mask);
  SetItemText(row, 2, std::to_string(m.width).c_str());
  SetItemText(row, 3, std::to_string(m.left).c_str());
  SetItemText(row, 4, std::to_string(m.right).c_str());
  static const char* const kKinds[] = {"", "IDSD_SIMPLE", "IDSD_LIGATURE", "IDSD_MARK", "IDSD_COMPONENT"};
  const int32_t kind = KindOf(g);
  SetItemText(row, 5, kind >= 1 && kind <= 4 ? GetResString(kKinds[kind]) : "");
}

int32_t CCollectListCtrl::MakePictures(int32_t glyphIndex, int32_t replace) {
  GLYPH* g = GlyphOf(font, glyphIndex);
  if (!g) return -1;
  std::unique_ptr<CPixMap> small = CellPicture(font, g, 16), large = CellPicture(font, g, 32);
  if (!small || !large) return -1;
  if (replace >= 0) {
    smallImages.Replace(replace, *small);
    largeImages.Replace(replace, *large);
    return replace;
  }
  if (smallImages.GetImageCount() >= 256) return -1;
  largeImages.Add(*large);
  return smallImages.Add(*small);
}

void CCollectListCtrl::AddGlyph(int32_t index, FONT* f, int32_t glyphIndex, bool mask, bool picture) {
  fontIndex = index;
  font = f;
  GLYPH* g = GlyphOf(font, glyphIndex);
  if (!g) return;
  const intptr_t data = (glyphIndex & 0xFFFF) | (mask ? 0x10000 : 0);
  // A row above that shows the glyph lends its picture.
  int32_t image = -1;
  for (int32_t row = 0; row < std::min(GetItemCount(), kPictureRows) && image < 0; ++row) {
    if (GetItemData(row) != data) continue;
    LVITEM item;
    item.mask = kLCLCMaskImage;
    item.item = row;
    if (GetItem(item) && item.image > 0) image = item.image;
  }
  if (image < 0 && picture && rowsAdded < kPictureRows) image = MakePictures(glyphIndex);
  const int32_t row = InsertItem(GetItemCount(), g->name ? g->name : "", std::max(image, 0));
  FillRow(row, glyphIndex, mask);
  SetItemData(row, data);
  ++rowsAdded;
}

void CCollectListCtrl::RefreshRows(FONT* f, int32_t glyphIndex) {
  font = f;
  LPane* pane = GetOuterPane();
  // Every row is refilled only while the list shows.
  if (glyphIndex == -1 && (!pane || !pane->IsVisible())) return;
  std::vector<int32_t> remade;
  for (int32_t row = 0; row < GetItemCount(); ++row) {
    const intptr_t data = GetItemData(row);
    if (glyphIndex != -1 && int32_t(data & 0xFFFF) != glyphIndex) continue;
    FillRow(row, int32_t(data & 0xFFFF), data & 0x10000);
    LVITEM item;
    item.mask = kLCLCMaskImage;
    item.item = row;
    // Pictures shared by rows of one glyph are made once.
    if (!GetItem(item) || item.image <= 0 || item.image >= smallImages.GetImageCount()) continue;
    if (std::find(remade.begin(), remade.end(), item.image) != remade.end()) continue;
    remade.push_back(item.image);
    MakePictures(int32_t(data & 0xFFFF), item.image);
  }
  if (pane) pane->Refresh();
}

int CCollectListCtrl::CompareGlyphs(FONT* f, int32_t a, int32_t b, int32_t column) {
  GLYPH* ga = GlyphOf(f, a);
  GLYPH* gb = GlyphOf(f, b);
  if (!ga || !gb) return ga ? -1 : gb ? 1 : 0;
  auto order = [](int64_t x, int64_t y) { return x < y ? -1 : x > y ? 1 : 0; };
  // Missing values (no Unicode value, no kind) sort last.
  auto lastWhenNone = [&](bool hasA, bool hasB, int64_t x, int64_t y) {
    if (hasA != hasB) return hasA ? -1 : 1;
    return hasA ? order(x, y) : 0;
  };
  switch (column) {
    case 0:
      return std::string(ga->name ? ga->name : "").compare(gb->name ? gb->name : "") < 0   ? -1
             : std::string(ga->name ? ga->name : "").compare(gb->name ? gb->name : "") > 0 ? 1
                                                                                           : 0;
    case 1:
      return lastWhenNone(ga->UnicodeCount() > 0, gb->UnicodeCount() > 0, ga->GetUnicode(0), gb->GetUnicode(0));
    case 2:
      return order(Measure(f, ga, false).width, Measure(f, gb, false).width);
    case 3:
      return order(Measure(f, ga, false).left, Measure(f, gb, false).left);
    case 4:
      return order(Measure(f, ga, false).right, Measure(f, gb, false).right);
    case 5:
      return lastWhenNone(KindOf(ga) != 0, KindOf(gb) != 0, KindOf(ga), KindOf(gb));
    default:
      return 0;
  }
}

void CCollectListCtrl::Sort(int32_t column) {
  gSort.column = column;
  gSort.font = font;
  SortItems(CompareRows, 0);
}

void CCollectListCtrl::BeginDrag(Point global) {
  int32_t position = GetFirstSelectedItemPosition();
  const int32_t first = GetNextSelectedItem(position);
  firstSelected = first >= 0 ? int32_t(GetItemData(first) & 0xFFFF) : -1;
  CDragListCtrl::BeginDrag(global);
  collected.clear();
  if (!dragging) return;
  position = GetFirstSelectedItemPosition();
  for (int32_t row = GetNextSelectedItem(position); row >= 0; row = GetNextSelectedItem(position))
    collected.push_back(int32_t(GetItemData(row) & 0xFFFF));
}

bool CCollectListCtrl::DropFile(const std::string& path) {
  if (path.empty() || path.size() > PATH_MAX) return false;
  Tell(kSubFileDropped, reinterpret_cast<intptr_t>(path.c_str()));
  return true;
}

void CCollectListCtrl::OnControlMessage(MessageT message, void* ioParam) {
  if (message == msg_LCLCKeyDown && ioParam) {
    const auto* event = static_cast<const EventRecord*>(ioParam);
    const uint32_t key = (event->message >> 8) & 0xFF;
    if (key == 51 || key == 117) {
      Tell(kSubDeleteOrListDrop, 0);
      return;
    }
    if (key == 120) {
      int32_t position = GetFirstSelectedItemPosition();
      const int32_t row = GetNextSelectedItem(position);
      if (row >= 0) EditLabel(row, 0);
      return;
    }
  }
  CDragListCtrl::OnControlMessage(message, ioParam);
}

LRESULT CCollectListCtrl::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgDragQuery:
      if (wParam == 1 || wParam == 6) return LRESULT(collected.size());
      if (wParam == 2) return lParam >= 0 && size_t(lParam) < collected.size() ? collected[size_t(lParam)] : -1;
      return 0;
    case kMsgDragAccept: {
      const intptr_t kind = intptr_t(wParam);
      if (kind == 2) return kDragAccepted;
      if (kind == 3) return TheFontList().current != fontIndex ? kDragAccepted : 0;
      return 0;
    }
    case kMsgDragEnd:
      dropSource = reinterpret_cast<AFXHost*>(lParam);
      return 0;
    case kMsgDragEnter:
    case kMsgDragLeave:
    case kMsgDragOver:
      return 0;
    case kMsgDragDrop: {
      AFXHost* source = dropSource;
      dropSource = nullptr;
      if (!source) return 0;
      if (intptr_t(wParam) == 2) {
        const int32_t index = int32_t(source->SendMessage(kMsgQueryFontIndex, 0, 0));
        const int32_t first = int32_t(source->SendMessage(kMsgDragQuery, 2, 0));
        const int32_t last = int32_t(source->SendMessage(kMsgDragQuery, 4, 0));
        FONT* from = TheFontList().GetFont(index);
        const int32_t firstGlyph = from && first >= 0 ? from->CellToGlyphIndex(first) : -1;
        Tell(kSubFontWindowDrop, firstGlyph);
        for (int32_t cell = first; from && first >= 0 && cell <= last; ++cell) {
          if (!source->SendMessage(kMsgDragQuery, 5, cell)) continue;
          const int32_t glyph = from->CellToGlyphIndex(cell);
          if (glyph >= 0) Tell(kSubAddGlyph, glyph);
        }
        Tell(kSubBatchEnd, 0);
      } else if (intptr_t(wParam) == 3) {
        Tell(kSubDeleteOrListDrop, 0);
        const int32_t count = int32_t(source->SendMessage(kMsgDragQuery, 1, 0));
        for (int32_t k = 0; k < count; ++k) Tell(kSubAddGlyph, source->SendMessage(kMsgDragQuery, 2, k));
        Tell(kSubBatchEnd, 0);
      }
      return 0;
    }
    default:
      return CDragListCtrl::WindowProc(message, wParam, lParam);
  }
}
