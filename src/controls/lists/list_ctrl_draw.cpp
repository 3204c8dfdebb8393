// The list control's look: cell layout in the four view kinds, drawing
// with the owner's custom-draw and cell-painting messages, grid lines, the
// column-title strip with its divider drags and column menu, and printing
// pages of rows with their titles and a page caption.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/image_list.h"
#include "controls/lists/list_ctrl.h"
#include "framework/print_support.h"
#include "platform/carbon/appearance.h"
#include "platform/carbon/carbon_events.h"
#include "platform/carbon/carbon_menus.h"
#include "platform/kit/l_stream.h"
#include "platform/qd/clip_to_rect.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/region.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_layout.h"
#include "platform/qd/text_traits.h"

namespace {

constexpr RGBColor kGridGrey{0xC000, 0xC000, 0xC000};
constexpr RGBColor kPrintedHeadingGrey{0xC000, 0xC000, 0xC000};

// Packs a colour as 0x00RRGGBB by keeping the high byte of each 16-bit channel; the low byte is
// lost.
uint32_t ColorWord(const RGBColor& c) {
  return (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | (c.blue >> 8);
}
// Doubles each byte to fill 16 bits, so 0xC0 becomes 0xC0C0. Black and full white survive a round
// trip through ColorWord exactly, but 0xC000 comes back as 0xC0C0, which matters when SameColor
// compares the result.
RGBColor WordColor(uint32_t w) {
  return RGBColor{uint16_t(((w >> 16) & 0xFF) * 0x101), uint16_t(((w >> 8) & 0xFF) * 0x101),
                  uint16_t((w & 0xFF) * 0x101)};
}
bool SameColor(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

int32_t TextWidthInPort(const char* text, size_t length) { return MeasureUTF8TextInPort(text, length).width; }

// The list's text traits in the current port (half as large again for
// the printer); answers the justification.
int16_t ApplyListTraits(int16_t traitsID, bool printing) {
  // If the traits can't be loaded, font 0 at size 12 is used, and a size of zero or less is also
  // taken as 12. Printing enlarges the result with integer arithmetic: 12 gives 18, 9 gives 13.
  TextTraitsRecord traits;
  if (!LoadTextTraits(traitsID, traits)) {
    traits.size = 12;
    traits.fontNumber = 0;
  }
  if (traits.size <= 0) traits.size = 12;
  if (printing) traits.size = int16_t(traits.size * 3 / 2);
  SetPortTextTraits(traits);
  return traits.justification;
}

// Takes -1 as flush right, 1 as centred and other values as flush left. In a box from 10 to 110,
// text 40 wide starts at 70, 40 or 10 respectively. Text wider than the box starts at the left
// edge whatever the justification, so its beginning stays visible.
void DrawJustified(const char* text, size_t length, const Rect& box, int16_t just, int32_t baseline) {
  const int32_t width = TextWidthInPort(text, length);
  int32_t h = box.left;
  if (just == -1)
    h = std::max<int32_t>(box.left, box.right - width);
  else if (just == 1)
    h = box.left + std::max(0, (box.right - box.left - width) / 2);
  DrawUTF8TextAt(text, length, h, baseline);
}

// While this is null, ClickSelf falls back on PopUpColumnMenu. A replacement must answer in the
// same way: a column number from 1, or 0 for no choice.
LCLCColumnMenuChooser gMenuChooser = nullptr;

TableIndexT PopUpColumnMenu(LCustomListCtrl* list, Point global, TableIndexT current) {
  MenuRef menu = NewMenu(19000, reinterpret_cast<const unsigned char*>("\0"));
  if (!menu) return 0;
  SetMenuFont(menu, 0, 0);
  // Hidden columns are listed too, so that they can be brought back. One item per column in column
  // order makes the item number equal the column number, which the answer relies on; columns with
  // a width get a mark.
  for (int32_t c = 0; c < list->GetColumnCount(); ++c) {
    AppendMenuItemText(menu, " " + list->GetColumnTitle(c), 0, 0, nullptr);
    if (list->GetColWidth(TableIndexT(c) + 1) > 0) SetItemMark(menu, MenuItemIndex(c + 1), CharParameter(0xA5));
  }
  const SInt32 answer = PopUpMenuSelect(menu, global.v, global.h, int16_t(current));
  DisposeMenu(menu);
  // The low word of the answer is the item number, and 0 means nothing was chosen.
  return TableIndexT(answer & 0xFFFF);
}

}  // namespace

void SetLCLCColumnMenuChooser(LCLCColumnMenuChooser chooser) { gMenuChooser = chooser; }

// The page is counted from the pages skipped before it: page 5 with offset 2 and count 4 gives
// "[3/4]". The subtraction is unsigned, so page must not be less than offset.
std::string FormatListPageText(uint32_t page, uint32_t offset, uint32_t count) {
  return "[" + std::to_string(page - offset) + "/" + std::to_string(count) + "]";
}

// Cell layout ----------------------------------------------------------------

bool LCustomListCtrl::LayOutCell(const STableCell& cell, const Rect& cellRect, bool fitting,
                                 LCLC_CellLayout& layout) const {
  // Clears whatever the caller's record held, so a cell without check box or image leaves those
  // rectangles empty and images null.
  layout = LCLC_CellLayout();
  // An empty rectangle has nothing to lay out. Outside report view a row is a single item in
  // column 1, so other columns are refused as well. Callers skip the cell on false.
  if (cellRect.right <= cellRect.left || cellRect.bottom <= cellRect.top) return false;
  const uint32_t view = ViewKind();
  if (cell.col != 1 && view != kLCLCReportView) return false;
  LCLC_RowData* row = storage_->Row(cell.row);
  // A row absent from storage is treated as an error and throws, unlike the ordinary refusals
  // above, which return false.
  if (!row) throw int32_t(kErrNilP);
  layout.row = row;
  layout.just = just_;
  layout.text = cellRect;
  // The check column is reserved for drawing only. With a cell left of 0 and a width of 16 the
  // check area spans 5 to 21 and the text starts at 26. The area keeps the cell's full height;
  // DrawCellDefault centres the box in it.
  if (!fitting && (exStyle_ & kLCLCCheckBoxes) && view != kLCLCIconView && cell.col == 1) {
    SInt32 w = 0;
    if (GetThemeMetric(kThemeMetricCheckBoxHeight, &w) != noErr || w < 1) w = 16;
    w = std::max<SInt32>(w, 16);
    layout.check = Rect{cellRect.top, int16_t(cellRect.left + 5), cellRect.bottom, int16_t(cellRect.left + 5 + w)};
    layout.text.left = int16_t(std::min<int32_t>(layout.check.right + 5, cellRect.right));
  }
  const LCLC_CellData* data = storage_->Cell(cell);
  layout.cellText = data ? data->Text() : "";
  layout.length = int32_t(std::strlen(layout.cellText));
  if (cell.col == 1 && row->image >= 0) {
    // Icon view takes its pictures from images_[0], the other views from images_[1]. Without the
    // matching list, the row is laid out as text alone.
    if (view == kLCLCIconView && images_[0]) {
      CImageList* list = images_[0];
      layout.images = list;
      const int32_t textHeight = font_.ascent + font_.descent + font_.leading;
      // The title takes one line at the bottom and the picture ends 3 pixels above it. In a cell
      // from 0 to 64 with 16-pixel text and a 32-pixel picture, the text starts at 48 and the
      // picture spans 13 to 45. Both are centred, whatever the list's own justification.
      layout.text.top = int16_t(std::max<int32_t>(cellRect.top, cellRect.bottom - textHeight));
      const int32_t bottom = layout.text.top - 3;
      const int32_t top = std::max<int32_t>(cellRect.top, bottom - list->GetHeight());
      const int32_t left = cellRect.left + (cellRect.right - cellRect.left - list->GetWidth()) / 2;
      layout.image = Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(left + list->GetWidth())};
      layout.just = 1;
    } else if (view != kLCLCIconView && images_[1]) {
      CImageList* list = images_[1];
      layout.images = list;
      const int32_t freeWidth = layout.text.right - layout.text.left - list->GetWidth();
      const int32_t freeHeight = layout.text.bottom - layout.text.top - list->GetHeight();
      // In report view a picture without text is centred in the column. Otherwise the row's indent
      // is used twice, before the picture and between picture and text: indent 4 and a 16-pixel
      // picture put the picture at 4 to 20 and the text at 24.
      const int32_t dh = view == kLCLCReportView && layout.length == 0 ? freeWidth / 2 : row->indent;
      const int32_t left = layout.text.left + dh, top = layout.text.top + freeHeight / 2;
      layout.image =
          Rect{int16_t(top), int16_t(left), int16_t(top + list->GetHeight()), int16_t(left + list->GetWidth())};
      layout.text.left = int16_t(std::min<int32_t>(layout.image.right + row->indent, cellRect.right));
    }
  }
  // The fitting form shrinks the text rectangle to the measured text, so the list's font must
  // already be set in the port; both region methods call ApplyTraits first. In report view the
  // text keeps the rest of its column.
  if (fitting && view != kLCLCReportView) {
    const int32_t w = TextWidthInPort(layout.cellText, size_t(layout.length));
    Rect& t = layout.text;
    if (layout.just == -1) {
      t.left = int16_t(std::max<int32_t>(t.left, t.right - w));
    } else if (layout.just == 1) {
      // Centred text gets 3 pixels on each side: 40 wide in 0 to 100 gives 27 to 73. The limits
      // keep the result inside the original rectangle.
      const int32_t left = std::max<int32_t>(t.left, t.left + (t.right - t.left - w) / 2 - 3);
      t.right = int16_t(std::min<int32_t>(t.right, left + w + 6));
      t.left = int16_t(left);
    } else {
      t.right = int16_t(std::min<int32_t>(t.right, t.left + w + 3));
    }
  }
  // For drawing, the text rectangle becomes one line high and vertically centred: a line of 12 in
  // 0 to 18 becomes 3 to 15. If there is no spare room it is left alone, so the text starts at its
  // top.
  if (!fitting) {
    const int32_t height = font_.ascent + font_.descent;
    const int32_t room = layout.text.bottom - layout.text.top - height;
    if (room > 0) {
      layout.text.top = int16_t(layout.text.top + room / 2);
      layout.text.bottom = int16_t(layout.text.top + height);
    }
  }
  return true;
}

// Drawing --------------------------------------------------------------------

void LCustomListCtrl::ApplyTraits() {
  // The order matters: the font must be set in the port before GetFontInfo measures it. LayOutCell
  // and DrawCellDefault then work from just_ and font_, so this has to run before either is used
  // in a newly focused port.
  just_ = ApplyListTraits(traitsID_, printing_);
  GetFontInfo(&font_);
}

// Asks the owner once for the whole list, then draws the cells. The answer is kept in drawAnswer_
// for DrawCellDefault: zero means no custom-draw message is sent for single cells.
void LCustomListCtrl::DrawSelf() {
  LCLC_CustomDraw whole;
  whole.w[3] = 1;
  drawAnswer_ = SendDirect(kLCLCCustomDraw, 0, reinterpret_cast<intptr_t>(&whole));
  ApplyTraits();
  back_ = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  fore_ = RGBColor{0, 0, 0};
  Rect frame;
  if (!CalcPortFrameRect(frame)) return;
  // The whole frame is filled here, so a cell fills its own background only when the owner picks
  // another colour or the row is selected.
  FillThemeRect(frame, back_);
  for (TableIndexT row = 1; row <= rows_; ++row)
    for (TableIndexT col = 1; col <= cols_; ++col) {
      Rect r;
      if (GetLocalCellRect(STableCell(row, col), r)) {
        ClipToRect clip(frame);
        DrawCell(STableCell(row, col), r);
      }
    }
  // The grid comes last, because cell backgrounds and selection fills would cover it.
  if ((exStyle_ & kLCLCGridLines) && ViewKind() == kLCLCReportView) DrawGridLines(frame);
}

// Drag feedback ----------------------------------------------------------------

namespace {

// Adds a rectangle, shrunk by inset on each side, to the region. One that shrinks to nothing is
// skipped, and the temporary region is disposed here.
void AddRectToRgn(RgnHandle region, const Rect& r, int16_t inset) {
  const Rect in{int16_t(r.top + inset), int16_t(r.left + inset), int16_t(r.bottom - inset), int16_t(r.right - inset)};
  if (in.bottom <= in.top || in.right <= in.left) return;
  RgnHandle part = NewRgn();
  RectRgn(part, &in);
  UnionRgn(region, part, region);
  DisposeRgn(part);
}

// The fitted parts of one shown cell: its text rectangle and, in the first
// column with an image list, its image rectangle.
void AddFittedCell(const LCLC_CellLayout& layout, RgnHandle region, int16_t inset) {
  AddRectToRgn(region, layout.text, inset);
  if (layout.images) AddRectToRgn(region, layout.image, inset);
}

}  // namespace

// Collects the selected rows' fitted cells in port coordinates. The region is emptied first, so a
// list that is not revealed or can't be focused yields an empty region and not the caller's old
// one.
void LCustomListCtrl::GetHiliteRegion(RgnHandle region) {
  SetEmptyRgn(region);
  Rect revealed;
  if (!CalcRevealedRect(revealed) || !FocusDraw()) return;
  // The fitting form measures texts in the list's font.
  ApplyTraits();
  for (TableIndexT row = 1; row <= rows_; ++row) {
    const LCLC_RowData* data = storage_->Row(row);
    if (!data || !(data->state & kLCLCSelected)) continue;
    for (TableIndexT col = 1; col <= cols_; ++col) {
      Rect r;
      // Cells wholly outside the revealed part are left out; one that merely touches its edge
      // counts as outside.
      if (!GetLocalCellRect(STableCell(row, col), r) || r.right <= revealed.left || r.left >= revealed.right ||
          r.bottom <= revealed.top || r.top >= revealed.bottom)
        continue;
      LCLC_CellLayout layout;
      if (LayOutCell(STableCell(row, col), r, true, layout)) AddFittedCell(layout, region, 0);
    }
  }
}

// Builds the region of one item over columns first to last, both counted from 0 and inclusive. The
// caller owns the region and must dispose of it; it is created before the checks, so a bad item
// number gives an empty region.
RgnHandle LCustomListCtrl::GetItemRegion(int32_t item, int32_t first, int32_t last, bool global) {
  RgnHandle region = NewRgn();
  if (item < 0 || item >= GetItemCount() || !FocusDraw()) return region;
  ApplyTraits();
  // Out-of-range columns are clamped, so a large last simply means up to the final column. The
  // cells themselves count from 1.
  first = std::max(first, 0);
  last = std::min(last, GetColumnCount() - 1);
  for (int32_t col = first; col <= last; ++col) {
    const STableCell cell(TableIndexT(item) + 1, TableIndexT(col) + 1);
    Rect r;
    LCLC_CellLayout layout;
    if (GetLocalCellRect(cell, r) && LayOutCell(cell, r, true, layout)) AddFittedCell(layout, region, 1);
  }
  if (global && !EmptyRgn(region)) {
    // The port's own origin, converted to global coordinates, is the distance the region has to
    // move.
    Point origin{0, 0};
    PortToGlobalPoint(origin);
    OffsetRgn(region, origin.h, origin.v);
  }
  return region;
}

void LCustomListCtrl::DrawGridLines(const Rect& frame) {
  ClipToRect clip(frame);
  RGBForeColor(&kGridGrey);
  PenNormal();
  const SPoint32 origin = PortImageOrigin();
  // At least 1, since a row height of zero would divide by zero below and keep the line loop from
  // advancing.
  const int32_t step = std::max<int32_t>(1, rowHeight_);
  // Starts at the last line at or above the frame: with the top at 0, an image origin of -45 and
  // rows of 20, k starts at 2 and the lines fall at -5, 15, 35 and so on. Starting no lower than 1
  // omits a line along the table's top. Lines continue below the last row to the frame's bottom.
  int32_t first = std::max<int32_t>(1, (frame.top - origin.v) / step);
  for (int32_t k = first;; ++k) {
    const int32_t v = origin.v + k * step;
    if (v >= frame.bottom) break;
    MoveTo(frame.left, v);
    LineTo(frame.right, v);
  }
  int32_t x = 0;
  for (TableIndexT c = 1; c <= cols_; ++c) {
    x += GetColWidth(c);
    // The line takes the column's last pixel, matching the edges in VisibleColumns. A hidden first
    // column would give frame.left - 1, which the test below drops.
    const int32_t h = frame.left + x - 1;
    if (h >= frame.left && h < frame.right) {
      MoveTo(h, frame.top);
      LineTo(h, frame.bottom);
    }
  }
}

void LCustomListCtrl::DrawCell(const STableCell& cell, const Rect& rect) {
  // The cell being edited is not drawn at all, neither by the owner nor by default.
  if (editing_ && cell == GetEditCell()) return;
  LCLC_CellLayout layout;
  if (!LayOutCell(cell, rect, false, layout)) return;
  // The owner gets the first chance at the cell, with row and column counted from 0. Slots 8 and
  // 11 hold addresses of locals, valid only during this call. DrawCellDefault reads the same
  // slots, so the two must be changed together.
  LCLC_ItemDraw record;
  record.w[2] = intptr_t(cell.row) - 1;
  record.w[3] = intptr_t(cell.col) - 1;
  record.w[8] = reinterpret_cast<intptr_t>(&rect);
  record.w[11] = reinterpret_cast<intptr_t>(&layout);
  // A nonzero answer means the owner has drawn the cell.
  if (SendDirect(kLCLCItemDraw, 0, reinterpret_cast<intptr_t>(&record))) return;
  DrawCellDefault(record);
}

void LCustomListCtrl::DrawCellDefault(const LCLC_ItemDraw& record) {
  const Rect& rect = *reinterpret_cast<const Rect*>(record.w[8]);
  const LCLC_CellLayout& layout = *reinterpret_cast<const LCLC_CellLayout*>(record.w[11]);
  const STableCell cell(TableIndexT(record.w[2]) + 1, TableIndexT(record.w[3]) + 1);
  LCLC_RowData* row = layout.row;
  if (!row) return;
  // The owner may alter the colours in slots 10 and 11 and they are read back afterwards, while a
  // nonzero answer ends the drawing here. If no message is sent, the list's own colours pass
  // through unchanged.
  LCLC_CustomDraw item;
  item.w[3] = drawAnswer_ == 0x20 ? 0x30001 : 0;
  item.w[7] = record.w[2];
  item.w[9] = row->value;
  item.w[10] = intptr_t(ColorWord(fore_));
  item.w[11] = intptr_t(ColorWord(back_));
  item.w[12] = record.w[3];
  if (drawAnswer_ && SendDirect(kLCLCCustomDraw, 0, reinterpret_cast<intptr_t>(&item))) return;
  const RGBColor textColor = WordColor(uint32_t(item.w[10])), background = WordColor(uint32_t(item.w[11]));
  // The list's white background survives the conversion to a word and back, so an unaltered colour
  // is not filled again.
  if (!SameColor(background, back_)) FillThemeRect(rect, background);
  // Printed pages show no selection. On screen the selection fill covers the owner's background
  // colour.
  const bool selected = (row->state & kLCLCSelected) != 0 && !printing_;
  if (selected) FillThemeRect(rect, IsActive() ? kThemeFacePressed : kThemeSelectionInactive);
  const bool checkBoxes = (exStyle_ & kLCLCCheckBoxes) && ViewKind() != kLCLCIconView;
  if (checkBoxes && cell.col == 1 && layout.check.right > layout.check.left) {
    const int16_t side = 12;
    // Centres the 12-pixel box in the check area: an area from 0 to 18 puts it at 3 to 15.
    const int16_t top = int16_t(layout.check.top + (layout.check.bottom - layout.check.top - side) / 2);
    Rect box{top, layout.check.left, int16_t(top + side), int16_t(layout.check.left + side)};
    const bool pressed = pressedCheckRow_ == int32_t(cell.row);
    FillThemeRect(box, pressed ? kThemeFacePressed : kThemeWhite);
    FrameThemeRect(box, IsActive() ? kThemeText : kThemeTextDisabled);
    if (row->check) {
      RGBForeColor(&kThemeText);
      PenNormal();
      PenSize(2, 2);
      MoveTo(box.left + 2, box.top + 5);
      LineTo(box.left + 4, box.bottom - 4);
      LineTo(box.right - 4, box.top + 2);
      PenNormal();
    }
  }
  if (layout.images && (cell.col == 1 || !checkBoxes))
    layout.images->Draw(nullptr, row->image, Point{layout.image.top, layout.image.left}, 0);
  // An image-only cell is finished here, after its picture is drawn.
  if (layout.length == 0) return;
  ClipToRect clip(layout.text);
  // Set only now, because drawing the check box changes the port's foreground colour.
  RGBForeColor(&textColor);
  TextMode(srcOr);
  const int32_t baseline = layout.text.top + font_.ascent;
  const int32_t left = layout.text.left + 3;
  // With tab stops the text is split at its tabs and the justification is not used. Stops are
  // measured from the text's left edge, and pieces beyond the last stop reuse it: stops 50 and 120
  // place four pieces at 0, 50, 120 and 120.
  if (!tabStops_.empty()) {
    const char* text = layout.cellText;
    size_t start = 0, column = 0;
    const size_t length = size_t(layout.length);
    // The test includes length so that text ending in a tab yields a last, empty piece; start then
    // becomes length + 1 and the loop ends.
    while (start <= length) {
      size_t end = start;
      while (end < length && text[end] != '\t') ++end;
      const int32_t h = column == 0 ? left : left + tabStops_[std::min(column - 1, tabStops_.size() - 1)];
      DrawUTF8TextAt(text + start, end - start, h, baseline);
      start = end + 1;
      ++column;
    }
    return;
  }
  Rect box = layout.text;
  box.left = int16_t(left);
  DrawJustified(layout.cellText, size_t(layout.length), box, layout.just, baseline);
}

// Titles ---------------------------------------------------------------------

void LCustomListCtrl::UpdateTitlePane() {
  // The title strip exists only in report view and only while at least one column has a non-empty
  // title. This method creates, redraws or removes it to match, so it must run after a change of
  // either.
  bool needed = false;
  if (ViewKind() == kLCLCReportView)
    for (const std::string& t : titles_text_) needed = needed || !t.empty();
  if (needed && !titles_) {
    if (!superView_) return;
    // Read before the list moves, because the strip takes over the list's old top edge.
    SPoint32 at = GetFrameLocationInSuper();
    SPaneInfo info;
    info.paneID = 0;
    info.width = frameSize_.width;
    info.height = int16_t(rowHeight_);
    info.left = at.h;
    info.top = at.v;
    info.bindings = bindings_;
    // Not bound at the bottom, so the strip keeps its height when the superview is resized.
    info.bindings.bottom = false;
    info.superView = superView_;
    // Shown with the list: a list in a window not shown yet is latent.
    info.visible = GetVisibleState() != triState_Off;
    SBooleanRect bindings = bindings_;
    // The list gives up one row height at the top for the strip; the removal branch below reverses
    // exactly this.
    ResizeFrameBy(0, int16_t(-rowHeight_), false);
    MoveBy(0, rowHeight_, false);
    SetFrameBinding(bindings);
    titles_ = new LCLCTitles(info, this);
    titles_->FinishCreate();
    // The list hears of heading clicks and column resizing through the strip's broadcasts.
    titles_->AddListener(this);
    if (superView_) superView_->Refresh();
  } else if (needed) {
    titles_->Refresh();
  } else if (titles_) {
    LCLCTitles* titles = titles_;
    // Cleared before the delete, since the strip's destructor calls back into the list through
    // TitlesGone.
    titles_ = nullptr;
    delete titles;  // leaves its superview
    MoveBy(0, -rowHeight_, false);
    ResizeFrameBy(0, int16_t(rowHeight_), false);
    if (superView_) superView_->Refresh();
  }
}

// Fits strip and list together into rect; an inverted rectangle is ignored. With rows of 18, a
// rect from 0 to 200 gives the strip 0 to 18 and the list 18 to 200. If the rect is lower than a
// row, the strip takes it all and the list gets height zero.
void LCustomListCtrl::PlaceWithTitles(const Rect& rect) {
  if (rect.right < rect.left || rect.bottom < rect.top) return;
  const int16_t width = int16_t(rect.right - rect.left);
  int32_t top = rect.top;
  if (titles_) {
    const int32_t strip = std::min<int32_t>(rowHeight_, rect.bottom - rect.top);
    titles_->PlaceInSuperImageAt(rect.left, top, true);
    titles_->ResizeFrameTo(width, int16_t(strip), true);
    top += strip;
  }
  PlaceInSuperImageAt(rect.left, top, true);
  ResizeFrameTo(width, int16_t(rect.bottom - top), true);
}

LCLCTitles::LCLCTitles(const SPaneInfo& pane, LCustomListCtrl* list) : LView(pane, SViewInfo{}), list_(list) {}

// A strip read from a stream has no list yet, so drawing and clicking do nothing while list_ is
// null.
LCLCTitles::LCLCTitles(LStream* stream) : LView(stream), list_(nullptr) {}

LCLCTitles::~LCLCTitles() {
  if (list_) list_->TitlesGone(this);
}

// Fills two parallel vectors: column numbers from 1, and right edges in port coordinates. With the
// frame at 0 and widths 50, 0 and 30 they hold 1, 3 and 49, 79. Hidden columns are absent, so an
// index here is not a column number.
void LCLCTitles::VisibleColumns(std::vector<TableIndexT>& columns, std::vector<int32_t>& rights) const {
  columns.clear();
  rights.clear();
  if (!list_) return;
  Rect frame;
  list_->CalcPortFrameRect(frame);
  int32_t edge = frame.left - 1;
  for (TableIndexT c = 1; c <= TableIndexT(list_->GetColumnCount()); ++c) {
    const int32_t w = list_->GetColWidth(c);
    if (w == 0) continue;
    edge += w;
    columns.push_back(c);
    rights.push_back(edge);
  }
}

namespace {

// Draws the headings of the visible columns along a strip.
void DrawHeadings(LCustomListCtrl* list, const Rect& strip, int32_t listLeft, int32_t pressed, bool printing,
                  bool active, const std::vector<int32_t>* widths) {
  const int16_t just = ApplyListTraits(list->GetTextTraitsID(), printing);
  FontInfo info;
  GetFontInfo(&info);
  if (printing)
    FillThemeRect(strip, kPrintedHeadingGrey);
  else
    FillThemeRect(strip, kThemeFace);
  int32_t left = listLeft - 1;
  std::vector<int32_t> visible;
  for (int32_t c = 0; c < list->GetColumnCount(); ++c) {
    // Given widths replace the list's own, which lets the printed headings follow the print job's
    // column widths. They are indexed from 0 and need an entry for each column.
    const int32_t w = widths ? (*widths)[size_t(c)] : list->GetColWidth(TableIndexT(c) + 1);
    if (w > 0) visible.push_back(c);
  }
  for (size_t i = 0; i < visible.size(); ++i) {
    const int32_t c = visible[i];
    const int32_t w = widths ? (*widths)[size_t(c)] : list->GetColWidth(TableIndexT(c) + 1);
    int32_t right = left + w;
    // The last visible heading is stretched to the strip's end, so no bare strip is left beside
    // it.
    if (i + 1 == visible.size()) right = strip.right + 1;
    const Rect heading{strip.top, int16_t(left), strip.bottom, int16_t(right)};
    // The pressed column counts from 1; -1 matches none.
    if (!printing)
      DrawThemeButtonFace(heading, pressed == c + 1, active, false);
    else
      FrameThemeRect(heading, kThemeEdge);
    const std::string& title = list->GetColumnTitle(c);
    Rect box{int16_t(heading.top + 2), int16_t(heading.left + 4), heading.bottom, int16_t(heading.right - 4)};
    const int32_t height = info.ascent + info.descent;
    int32_t top = box.top;
    if (box.bottom - box.top > height) top = box.top + (box.bottom - box.top - height) / 2;
    {
      ClipToRect clip(box);
      RGBForeColor(active || printing ? &kThemeText : &kThemeTextDisabled);
      DrawJustified(title.data(), title.size(), box, just, top + info.ascent);
    }
    left = right;
  }
}

}  // namespace

void LCLCTitles::DrawSelf() {
  Rect strip;
  if (!list_ || !CalcPortFrameRect(strip)) return;
  Rect listFrame;
  // Headings are placed from the list's left edge and not the strip's, so that they line up with
  // the columns below.
  list_->CalcPortFrameRect(listFrame);
  DrawHeadings(list_, strip, listFrame.left, printing_ ? -1 : pressed_, printing_, list_->IsActive(), nullptr);
}

void LCLCTitles::ClickSelf(const SMouseDownEvent& event) {
  if (!list_) return;
  LCommander::SwitchTarget(list_);
  std::vector<TableIndexT> columns;
  std::vector<int32_t> rights;
  VisibleColumns(columns, rights);
  const int32_t h = event.wherePort.h;
  const uint32_t modifiers = event.macEvent ? event.macEvent->modifiers : 0;
  if (modifiers & kLCLCControlKey) {
    // The column under the click is the menu's current item.
    TableIndexT current = 0;
    // A divider's right-hand pixels still belong to the column on its left. A click beyond the
    // last column leaves current at 0.
    for (size_t i = 0; i < columns.size() && !current; ++i)
      if (h <= rights[i] + 2) current = columns[i];
    Point global = event.wherePort;
    PortToGlobalPoint(global);
    const TableIndexT chosen = (gMenuChooser ? gMenuChooser : PopUpColumnMenu)(list_, global, current);
    if (chosen) ToggleColumn(chosen);
    return;
  }
  // Searched from the right, so where the zones of two close dividers overlap, the right one wins
  // and a very narrow column can be widened again. An edge at 49 with width 50 makes 47 to 51 the
  // divider and 2 to 46 the heading.
  for (size_t i = columns.size(); i-- > 0;) {
    const int32_t right = rights[i], width = list_->GetColWidth(columns[i]);
    if (h >= right - 2 && h <= right + 2) {
      // Normally the divider trades width between its two neighbours. With the command key, or at
      // the last column, only the dragged column is set directly and any columns after it are
      // rescaled.
      const bool pair = !(modifiers & kLCLCCmdKey) && i + 1 < columns.size();
      DragDivider(i, columns, rights, pair);
      return;
    }
    if (right - width + 2 < h && h < right - 2) {
      Rect strip;
      CalcPortFrameRect(strip);
      PressHeading(columns[i], Rect{strip.top, int16_t(right - width), strip.bottom, int16_t(right)});
      return;
    }
  }
}

void LCLCTitles::DragDivider(size_t index, const std::vector<TableIndexT>& columns, const std::vector<int32_t>& rights,
                             bool pair) {
  const TableIndexT column = columns[index];
  const int32_t columnLeft = rights[index] - list_->GetColWidth(column);
  Rect listFrame;
  list_->CalcPortFrameRect(listFrame);
  // In a pair the divider can't pass the next column's right edge; otherwise it stops at the
  // list's right edge.
  const int32_t limit = pair ? rights[index] + list_->GetColWidth(columns[index + 1]) : listFrame.right + 1;
  int32_t previous = rights[index];
  bool changed = false;
  auto apply = [&](int32_t h) {
    h = std::clamp(h, columnLeft, limit);
    if (h == previous) return;
    const int32_t width = std::max(0, h - columnLeft);
    if (width != list_->GetColWidth(column)) {
      list_->SetColWidth(UInt16(width), column, column);
      changed = true;
    }
    if (pair) {
      const TableIndexT next = columns[index + 1];
      // The next column gets what remains, so the pair's sum stays fixed: columns of 50 and 30
      // dragged to 60 become 60 and 20.
      list_->SetColWidth(UInt16(std::max(0, (limit - columnLeft) - width)), next, next);
    } else if (index + 1 < columns.size()) {
      // Later columns shrink or grow with the room left to them. With limit 200 and a divider
      // moving from 100 to 120 the scale is 0.8, so columns of 60 and 40 become 48 and 32. The
      // last one takes the remainder, which absorbs the rounding. A divider already at the limit
      // uses scale 0 to avoid dividing by zero.
      const double scale = limit - previous != 0 ? double(limit - h) / double(limit - previous) : 0.0;
      int32_t edge = h;
      for (size_t k = index + 1; k < columns.size(); ++k) {
        const TableIndexT c = columns[k];
        int32_t w = k + 1 < columns.size() ? int32_t(std::lround(list_->GetColWidth(c) * scale)) : limit - edge;
        w = std::max(0, w);
        list_->SetColWidth(UInt16(w), c, c);
        edge += w;
      }
    }
    // The scale is applied to the current widths, so previous must be the position they were last
    // laid out for, not where the drag began.
    previous = h;
    list_->LayOutTable();
    Refresh();
    UpdatePort();
  };
  while (StillDown()) {
    Point mouse;
    GetGlobalMouse(&mouse);
    GlobalToPortPoint(mouse);
    apply(mouse.h);
  }
  // Reads the mouse once more after release, to catch movement since the last pass of the loop.
  Point mouse;
  GetGlobalMouse(&mouse);
  GlobalToPortPoint(mouse);
  apply(mouse.h);
  // Sent once when the drag ends, and not if the dragged column's width was never changed.
  if (changed) BroadcastMessage(msg_LCLCColumnsResized, nullptr);
}

// Tracks the mouse until release, showing the heading pressed only while the pointer is over it.
// The position after release decides, so letting go elsewhere cancels the click.
void LCLCTitles::PressHeading(TableIndexT column, const Rect& heading) {
  auto inside = [&heading](Point p) {
    return p.h >= heading.left && p.h < heading.right && p.v >= heading.top && p.v < heading.bottom;
  };
  pressed_ = int32_t(column);
  Refresh();
  UpdatePort();
  Point mouse{};
  while (StillDown()) {
    GetGlobalMouse(&mouse);
    GlobalToPortPoint(mouse);
    const int32_t now = inside(mouse) ? int32_t(column) : -1;
    if (now != pressed_) {
      pressed_ = now;
      Refresh();
      UpdatePort();
    }
  }
  GetGlobalMouse(&mouse);
  GlobalToPortPoint(mouse);
  pressed_ = -1;
  Refresh();
  // The column number itself travels in the pointer argument; it is not an address.
  if (inside(mouse)) BroadcastMessage(msg_LCLCColumnClick, reinterpret_cast<void*>(intptr_t(column)));
}

// Shows or hides column k by trading width with the nearest visible columns on either side.
// Numbers outside the column range, including a menu answer, are ignored.
void LCLCTitles::ToggleColumn(TableIndexT k) {
  if (!list_ || k < 1 || k > TableIndexT(list_->GetColumnCount())) return;
  const TableIndexT count = TableIndexT(list_->GetColumnCount());
  auto width = [this](TableIndexT c) { return int32_t(list_->GetColWidth(c)); };
  auto set = [this](TableIndexT c, int32_t w) { list_->SetColWidth(UInt16(std::max(0, w)), c, c); };
  TableIndexT prev = 0, next = 0;
  for (TableIndexT c = k - 1; c >= 1 && !prev; --c)
    if (width(c) > 0) prev = c;
  for (TableIndexT c = k + 1; c <= count && !next; ++c)
    if (width(c) > 0) next = c;
  if (width(k) == 0) {
    // A column shown between two neighbours takes about a third of their joint width: 60 and 40
    // become 33 and 33, and the new column gets 34.
    if (prev && next) {
      const int32_t total = width(prev) + width(next);
      set(prev, total / 3);
      set(next, total / 3);
      set(k, total - (2 * total) / 3);
    } else if (prev || next) {
      // With one visible neighbour the width is halved, the odd pixel going to the new column: 51
      // becomes 25 and 26.
      const TableIndexT m = prev ? prev : next;
      const int32_t w = width(m);
      set(m, w / 2);
      set(k, w - w / 2);
    } else {
      return;
    }
  } else {
    if (!prev && !next) return;  // the only visible column stays
    const int32_t w = width(k);
    set(k, 0);
    // The freed width goes to the left neighbour if there is one, otherwise to the right.
    if (prev)
      set(prev, width(prev) + w);
    else
      set(next, width(next) + w);
  }
  list_->LayOutTable();
  Refresh();
  BroadcastMessage(msg_LCLCColumnsResized, nullptr);
}

// Printing -------------------------------------------------------------------

namespace {

// Prints the list in pages of whole rows. It keeps its own widths, one entry per column with 0 for
// hidden, so page scaling never touches the list on screen.
class LCLCPrintJob : public CPMSupport {
 public:
  LCLCPrintJob(LCustomListCtrl* list, const std::string& title, std::vector<int32_t> widths)
      : list_(list), title_(title), widths_(std::move(widths)) {}

  OSStatus GetPageCount(uint32_t* count) override {
    *count = PageCount();
    return 0;
  }
  void DrawPage(uint32_t page) override;

  uint32_t PageCount() {
    const uint32_t rows = uint32_t(std::max(0, list_->GetItemCount()));
    // Rounds up, so 45 rows at 20 per page need 3 pages. An empty list still gets one page with
    // its caption.
    return std::max<uint32_t>(1, (rows + RowsPerPage() - 1) / RowsPerPage());
  }

 private:
  static constexpr int32_t kMargin = 36;
  static constexpr int32_t kCaption = 30;
  // Half as large again, the same factor ApplyListTraits uses for printed text.
  int32_t RowHeight() const { return list_->GetListRowHeight() * 3 / 2; }
  bool HasTitles() const { return list_->GetTitlePane() != nullptr; }
  uint32_t RowsPerPage() {
    const PMRect page = GetPageRect();
    // On a page 792 high with list rows of 18, printed rows are 27, and 792 - 72 - 30 - 27 leaves
    // 663, or 24 rows. The result is at least 1, which keeps PageCount's division valid.
    const int32_t room = int32_t(page.bottom - page.top) - 2 * kMargin - kCaption - (HasTitles() ? RowHeight() : 0);
    return uint32_t(std::max(1, room / std::max(1, RowHeight())));
  }

  LCustomListCtrl* list_;
  std::string title_;
  std::vector<int32_t> widths_;
};

void LCLCPrintJob::DrawPage(uint32_t page) {
  const PMRect pageRect = GetPageRect();
  const int32_t right = int32_t(pageRect.right - pageRect.left) - kMargin;
  // The caption: the title flush left, the page text flush right.
  uint32_t first = Settings().firstPage, last = std::min<uint32_t>(Settings().lastPage, PageCount());
  // The caption counts within the printed range: when pages 3 to 5 are printed, page 3 reads
  // "[1/3]". Limiting first to last keeps the count at 1 or more.
  first = std::min(first, last);
  const std::string pageText = FormatListPageText(page, first - 1, last - first + 1);
  TextFont(0);
  TextSize(20);
  TextFace(bold);
  RGBForeColor(&kThemeText);
  FontInfo caption;
  GetFontInfo(&caption);
  DrawUTF8TextAt(title_.data(), title_.size(), kMargin, kMargin + caption.ascent);
  const int32_t pageWidth = TextWidthInPort(pageText.data(), pageText.size());
  DrawUTF8TextAt(pageText.data(), pageText.size(), right - pageWidth, kMargin + caption.ascent);
  TextFace(normal);
  int32_t top = kMargin + kCaption;
  if (HasTitles()) {
    const Rect strip{int16_t(top), int16_t(kMargin), int16_t(top + RowHeight()), int16_t(right)};
    DrawHeadings(list_, strip, kMargin, -1, true, true, &widths_);
    top += RowHeight();
  }
  const int32_t rowsPerPage = int32_t(RowsPerPage());
  // Pages count from 1 and rows from 0. The step must be the same RowsPerPage that PageCount uses,
  // or rows would be repeated or lost between pages.
  const int32_t firstRow = int32_t(page - 1) * rowsPerPage;
  const int32_t lastRow = std::min(list_->GetItemCount(), firstRow + rowsPerPage);
  const int32_t tableTop = top;
  for (int32_t r = firstRow; r < lastRow; ++r, top += RowHeight()) {
    int32_t left = kMargin;
    for (int32_t c = 0; c < list_->GetColumnCount(); ++c) {
      const int32_t w = widths_[size_t(c)];
      if (w <= 0) continue;
      // Cells are cut at the right margin. A column starting beyond it gets an empty rectangle,
      // which LayOutCell refuses.
      const Rect cell{int16_t(top), int16_t(left), int16_t(top + RowHeight()), int16_t(std::min(left + w, right))};
      list_->PaintCellForPrint(STableCell(TableIndexT(r) + 1, TableIndexT(c) + 1), cell);
      left += w;
      // In the other views only the first visible column is printed for each row.
      if (list_->ViewKind() != kLCLCReportView) break;
    }
  }
  if (list_->ViewKind() == kLCLCReportView) {
    // A grey border on the left, bottom and right, and the grid.
    RGBForeColor(&kGridGrey);
    PenNormal();
    MoveTo(kMargin, tableTop);
    LineTo(kMargin, top);
    LineTo(right, top);
    LineTo(right, tableTop);
    // By now top is the bottom of the last printed row, so the grid ends there on a partly filled
    // page.
    for (int32_t v = tableTop + RowHeight(); v < top; v += RowHeight()) {
      MoveTo(kMargin, v);
      LineTo(right, v);
    }
    int32_t x = kMargin;
    for (int32_t w : widths_) {
      x += w;
      if (w > 0 && x < right) {
        MoveTo(x - 1, tableTop);
        LineTo(x - 1, top);
      }
    }
  }
}

}  // namespace

void LCustomListCtrl::PaintCellForPrint(const STableCell& cell, const Rect& rect) {
  // Needed for each cell, because the caption and headings leave other fonts in the port. With
  // printing_ set this selects the enlarged font.
  ApplyTraits();
  DrawCell(cell, rect);
}

OSStatus LCustomListCtrl::PrintList(const PMJobSettings& settings, const std::string& title,
                                    const std::vector<uint32_t>* percentages) {
  const PMRect page = PMRect{0, 0, settings.paperHeight, settings.paperWidth};
  // The 72 is the left and right margin together, twice the print job's kMargin.
  const int32_t pageWidth = int32_t(page.right - page.left) - 72;
  std::vector<int32_t> widths;
  int32_t rest = pageWidth;
  for (TableIndexT c = 1; c <= cols_; ++c) widths.push_back(GetColWidth(c));
  // An entry of 0xFFFFFFFF keeps a column's present width; the others are percentages of what is
  // left. On 540 with one column kept at 140, entries of 25 and 75 share 400 and become 100 and
  // 300. Columns without an entry keep their width.
  if (percentages) {
    for (size_t c = 0; c < widths.size() && c < percentages->size(); ++c)
      if ((*percentages)[c] == 0xFFFFFFFFu) rest -= widths[c];
    for (size_t c = 0; c < widths.size() && c < percentages->size(); ++c)
      if ((*percentages)[c] != 0xFFFFFFFFu)
        widths[c] = int32_t(std::lround(double((*percentages)[c]) * std::max(0, rest) / 100.0));
  }
  LCLCPrintJob job(this, title, widths);
  job.Settings() = settings;
  const bool wasEditing = editing_;
  // An open edit is closed first, because DrawCell skips the cell being edited and it would print
  // blank. It is not reopened afterwards.
  if (wasEditing) CloseEdit();
  printing_ = true;
  OSStatus status = 0;
  try {
    status = job.Print();
  } catch (...) {
    // The flag must be cleared on failure too, or the list would go on drawing on screen with
    // enlarged text and no selection.
    printing_ = false;
    throw;
  }
  printing_ = false;
  return status;
}
