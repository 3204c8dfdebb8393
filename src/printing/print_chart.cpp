// The print job base: geometry, caption fonts, the standard page header,
// the cell run and the run with the print dialog.
#include "printing/print_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/weight_vector.h"
#include "framework/dialogs.h"
#include "framework/message_box.h"
#include "framework/settings/system_services.h"
#include "model/font/font.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/qd/port.h"
#include "platform/qd/qd_text.h"
#include "platform/text_encoding.h"
#include "render/glyph_fill.h"
#include "render/glyph_ref.h"

namespace {

// CountPages returns this when the layout leaves no page, as the base Layout does for an item
// count of 0 or an unset cell size.
constexpr OSStatus kNoPages = -50;

}  // namespace

std::string PrintText(const char* key) { return vx::BundleCopyLocalizedString(key, key); }

// The format comes from the string table, so its conversions must agree in number and type with
// the arguments a caller passes. The result is cut at 1,023 bytes.
std::string PrintFormat(const char* key, ...) {
  const std::string format = PrintText(key);
  va_list args;
  va_start(args, key);
  char buffer[1024];
  std::vsnprintf(buffer, sizeof buffer, format.c_str(), args);
  va_end(args);
  return buffer;
}

std::string JobTitleWithFont(const char* key, const FONT* font) {
  std::string title = PrintText(key);
  if (!font) return title;
  const char* name = font->info.full_name;
  if (!name || !*name) name = font->info.font_name;
  if (!name || !*name) name = font->info.family_name;
  if (name && *name) title += std::string("-") + name;
  return title;
}

// Halves go down: 2.5 gives 2, 2.6 gives 3 and -2.5 gives -3.
int32_t PrintRound(double v) { return int32_t(std::ceil(v - 0.5)); }

void PrintAscenderDescender(const FONT* font, int32_t layer, bool blendMany, int32_t* ascender, int32_t* descender) {
  *ascender = 800;
  *descender = -200;
  if (!font) return;
  const int layers = std::max(1, font->LayerCount());
  // Blending needs more than one layer; a font with a single layer falls through to its first
  // master even when the layer is -1.
  if ((layer < 0 || (blendMany && layers > 1)) && layers > 1) {
    // The record's size is passed as the stride, so the blend steps through the same field of
    // consecutive master records.
    const MASTERRECORD& first = font->masters.masters[0];
    *ascender = font->savedWeights.BlendX(&first.ascender, int32_t(sizeof(MASTERRECORD)));
    *descender = font->savedWeights.BlendX(&first.descender, int32_t(sizeof(MASTERRECORD)));
    return;
  }
  const MASTERRECORD& m = font->masters.masters[std::clamp(layer, 0, kMaxMasters - 1)];
  *ascender = m.ascender;
  *descender = m.descender;
}

int32_t PrintLineHeight(const FONT* font, int32_t ascender, int32_t descender) {
  int32_t gap = 0;
  if (font) gap = font->ttInfo.hhea_line_gap;
  // The descender is normally negative, so subtracting it adds height: 750 and -250 with a gap of
  // 90 give 1090.
  return ascender - descender + gap;
}

std::vector<int> PrintParseGlyphs(const FONT* font, const char* utf8, int max) {
  std::vector<int> out;
  if (!font || !utf8) return out;
  std::u32string wide;
  std::string_view text(utf8);
  // Bad bytes end the text where they stand.
  for (size_t at = 0; at < text.size();) {
    char32_t c = 0;
    const int n = vx::DecodeUtf8Char(text.substr(at), c);
    if (n <= 0) break;
    wide.push_back(c);
    at += size_t(n);
  }
  // The parser writes into a buffer of full size, which is then cut to the count it returned; the
  // clamp turns a negative count into an empty list.
  out.resize(size_t(max));
  const int n = font->ParseGlyphText(out.data(), max, wide.c_str(), nullptr, -1, 1u);
  out.resize(size_t(std::clamp(n, 0, max)));
  return out;
}

void PrintGlyph(GLYPH* glyph, DRAWPARAMS* params, AFXDC& dc, const FONT* font, double slant) {
  if (!glyph) return;
  GLYPHREF ref(glyph);
  // At least one layer is passed on, also without a font.
  ref.layers = font ? std::max(1, font->LayerCount()) : 1;
  DrawGlyphForPrint(&ref, params, &dc, kNoPen, nullptr, font, slant, 0);
}

// The job ------------------------------------------------------------------------

CPrintChart::CPrintChart() {
  pageRect_ = RectLTRB(0, 0, 0, 0);
  PrepareFormats();
  ValidatePrinterResolution();
}

CPrintChart::~CPrintChart() = default;

int32_t CPrintChart::ValidatePrinterResolution() {
  double h = 0, v = 0;
  // One unreadable axis replaces both, so the two resolutions come from the same source: 0 by 600
  // becomes the maximum both ways.
  if (GetPrinterResolution(&h, &v) != 0 || h < 1 || v < 1) h = v = kPrintPortMaxResolution;
  hres_ = int32_t(h);
  vres_ = int32_t(v);
  settings_.resolution = vres_;
  return vres_;
}

// In points, not device pixels, and in PMRect's order of top, left, bottom, right, hence the
// height before the width.
PMRect CPrintChart::GetPageRect() { return PMRect{0, 0, settings_.paperHeight, settings_.paperWidth}; }

// A Letter page, 8.5 by 11 inches, in device pixels: 10200 by 13200 at 1200 dpi.
LONGRECT CPrintChart::GetLogicalPageRect() { return RectLTRB(0, 0, int32_t(8.5 * hres_), 11 * vres_); }

OSStatus CPrintChart::UpdatePageRect() {
  PrepareFormats();
  double top = 0, left = 0;
  double bottom = settings_.paperHeight * vres_ / 72.0, right = settings_.paperWidth * hres_ / 72.0;
  // A border on paper larger than Letter prints the Letter page at the
  // paper's bottom left.
  fit_ = settings_.border && (settings_.paperWidth > 612 || settings_.paperHeight > 792);
  if (fit_) {
    const LONGRECT logical = GetLogicalPageRect();
    const double height = logical.bottom - logical.top, width = logical.right - logical.left;
    // Rows grow downwards, so adding the spare height to top moves the page to the paper's foot.
    // Paper 842 points high at 1200 dpi ends at 14033, which puts the top at 833.
    top = top + (bottom - top - height);
    bottom = top + height;
    right = left + width;
  }
  pageRect_ = RectLTRB(int16_t(left), int16_t(top), int16_t(right), int16_t(bottom));
  return 0;
}

void CPrintChart::CreateFonts() {
  const double scale = vres_ / 72.0;
  // CreatePointFont takes tenths of a point; the scale turns points into device pixels, as the
  // page is drawn in those.
  titleFont_.CreatePointFont(int32_t(scale * 160), "Helvetica");
  normalFont_.CreatePointFont(int32_t(scale * 90), "Helvetica");
  smallFont_.CreatePointFont(int32_t(scale * 70), "Helvetica");
  tinyFont_.CreatePointFont(int32_t(scale * 60), "Helvetica");
  LOGFONT lf;
  normalFont_.GetLogFont(&lf);
  lf.lfWeight = 700;
  boldFont_.CreateFontIndirect(lf);
  // Heights are measured through DC(), which outside a page is the measuring context. SetupPage
  // builds its geometry on them, so the fonts must be made before it runs.
  auto height = [&](CFont& font) {
    DC().SelectFont(font.GetFontRecord());
    return int32_t(Measure("H").cy);
  };
  titleHeight_ = height(titleFont_);
  normalHeight_ = height(normalFont_);
  smallHeight_ = height(smallFont_);
  tinyHeight_ = height(tinyFont_);
  gap_ = smallHeight_ / 6;
}

AFXDC& CPrintChart::DC() {
  // While a page is drawn this is that page's context, which ends with DrawPage, so the reference
  // must not be kept beyond the page.
  if (pageDC_) return *pageDC_;
  if (!measureDC_) measureDC_ = std::make_unique<AFXDC>(0);
  return *measureDC_;
}

SIZE CPrintChart::Measure(const std::string& text) {
  SIZE size{};
  DC().GetTextExtentPoint(text.data(), int32_t(text.size()), &size);
  return size;
}

void CPrintChart::Layout() {
  pageWidth_ = pageRect_.right - pageRect_.left;
  pageHeight_ = pageRect_.bottom - pageRect_.top;
  if (itemCount_ > 0 && cellWidth_ > 0 && cellHeight_ > 0) {
    // A cell larger than the page still gets one column and one row. 10 items in 3 columns make 4
    // rows, and with 3 rows a page that is 2 pages. With a selection, itemCount_ should be the
    // number of chosen items, since RunCells counts drawn cells against it.
    columns_ = std::max(1, pageWidth_ / cellWidth_);
    rowsPerPage_ = std::max(1, (pageHeight_ - headerHeight_) / cellHeight_);
    rowsInAll_ = (itemCount_ + columns_ - 1) / columns_;
    pageCount_ = (rowsInAll_ + rowsPerPage_ - 1) / rowsPerPage_;
  } else {
    pageCount_ = 0;
  }
}

OSStatus CPrintChart::CountPages(int32_t* count) {
  // The order matters: the rectangle sets the page, the fonts give the caption heights, SetupPage
  // uses both and Layout divides what is left.
  UpdatePageRect();
  CreateFonts();
  AfterCreateFonts();
  SetupPage();
  Layout();
  // The running position starts over with each count, so pages drawn afterwards begin at the first
  // item again.
  runningItem_ = 0;
  cellsDrawn_ = 0;
  pagesPassed_ = 0;
  if (count) *count = pageCount_;
  return pageCount_ > 0 ? 0 : kNoPages;
}

OSStatus CPrintChart::GetPageCount(uint32_t* count) {
  int32_t n = 0;
  OSStatus status = CountPages(&n);
  *count = uint32_t(std::max(0, n));
  return status;
}

std::string CPrintChart::GetJobTitle() { return PrintText("IDSD_VELTRAX_DOCUMENT"); }

bool CPrintChart::Selected(int32_t item) const {
  if (selection_.empty()) return true;
  const size_t word = size_t(item) / 32;
  // Item 37 is bit 5 of word 1. A negative item or one past the last word is not selected.
  return item >= 0 && word < selection_.size() && (selection_[word] >> (item % 32) & 1u);
}

void CPrintChart::RunCells(uint32_t page, bool draw) {
  const int32_t pageIndex = int32_t(page) - 1;
  for (int32_t row = 0; row < rowsPerPage_; ++row)
    for (int32_t column = 0; column < columns_;) {
      // cellsDrawn_ counts filled cells while runningItem_ is the item's index; with a selection
      // the second runs ahead of the first.
      if (cellsDrawn_ >= itemCount_) return;
      // Unselected items are passed over and the same cell is tried again;
      // past the selection's end nothing is left to draw.
      if (!selection_.empty() && !Selected(runningItem_)) {
        if (size_t(runningItem_) / 32 >= selection_.size()) return;
        ++runningItem_;
        continue;
      }
      // Both counters below move on without drawing too, which is how skipped pages keep the
      // position right.
      if (draw) {
        const int32_t top = pageRect_.top + headerHeight_ + row * cellHeight_;
        const int32_t left = pageRect_.left + column * cellWidth_;
        DrawCell(RectLTRB(left, top, left + cellWidth_, top + cellHeight_), column, row, runningItem_, pageIndex);
      }
      ++cellsDrawn_;
      ++column;
      ++runningItem_;
    }
}

void CPrintChart::DrawPage(uint32_t page) {
  AFXDC dc(0);
  // DC() hands out this local context from here on, so the pointer has to be cleared on both ways
  // out.
  pageDC_ = &dc;
  const LONGRECT header = RectLTRB(pageRect_.left, pageRect_.top, pageRect_.right, pageRect_.top + headerHeight_);
  const LONGRECT body = RectLTRB(pageRect_.left, pageRect_.top + headerHeight_, pageRect_.right, pageRect_.bottom);
  try {
    // Pages before the first one printed move the running position on
    // with the pen hidden: the page port draws nothing then.
    while (pagesPassed_ + 1 < page) {
      // For a range that starts at page 3, pagesPassed_ goes from 0 to 2 here, and page 3 is then
      // drawn below.
      HidePen();
      if (cellRun_) {
        RunCells(pagesPassed_ + 1, false);
      } else {
        // A job of whole pages learns where a page ends by drawing it, so header and body really
        // run, with the pen hidden.
        DrawPageHeader(header, int32_t(pagesPassed_));
        DrawPageBody(body);
      }
      ShowPen();
      ++pagesPassed_;
    }
    if (cellRun_) {
      // Past the last page a cell run draws neither header nor cells.
      const bool inJob = page >= 1 && int32_t(page) <= pageCount_;
      if (inJob) DrawPageHeader(header, int32_t(page) - 1);
      RunCells(page, inJob);
    } else {
      DrawPageHeader(header, int32_t(page) - 1);
      DrawPageBody(body);
    }
    // The next page in sequence then finds nothing to skip. The position cannot go back without a
    // new CountPages.
    pagesPassed_ = page;
  } catch (...) {
    pageDC_ = nullptr;
    throw;
  }
  pageDC_ = nullptr;
}

bool CPrintChart::ShowPrintDialog(AFXHost* owner) {
  PrepareFormats();
  if (PrintDialog(owner) != 0) return false;
  // The dialog may have changed paper or border: lay out for them.
  ValidatePrinterResolution();
  int32_t count = 0;
  CountPages(&count);
  return true;
}

bool CPrintChart::PrintWithDialog(AFXHost* owner) {
  // The template-less dialog stands in the list of open dialogs while the
  // job runs.
  std::unique_ptr<AFXDialog> standIn(AFXDialogNoTemplate(owner));
  // DrawPage reads this flag to choose between cells and whole pages, so it is set before the
  // dialog and the run.
  cellRun_ = false;
  if (!ShowPrintDialog(owner)) return false;
  settings_.jobName = GetJobTitle();
  Print();
  // The page loop shows its own failures; a cancel ends quietly.
  if (status_ != 0 && status_ != kPMCancel && !ErrorShown()) {
    AfxMessageBox(PrintFormat("IDSD_ERRORNPRINTING_IS_NOT_POSSIBLE_ED", int(status_)).c_str(), MB_OK | MB_ICONSTOP);
  }
  // Called after a failed or cancelled run as well, but not when the print dialog itself was
  // dismissed.
  EndPrint();
  return true;
}

bool CPrintChart::PrintPages(AFXHost* owner) {
  cellRun_ = true;
  if (!ShowPrintDialog(owner)) {
    // Cleared on both ways out, so a later run of the same object does not inherit the cell mode.
    cellRun_ = false;
    return false;
  }
  settings_.jobName = GetJobTitle();
  Print();
  EndPrint();
  cellRun_ = false;
  return true;
}

// The standard page header -------------------------------------------------------

void CPrintChart::DrawStandardHeader(const LONGRECT& r, int32_t pageIndex, const FONT* font, const PRINTHEADER& texts) {
  // Without a font both texts are null: the title falls back to the untitled text and the source
  // is left out.
  DrawStandardHeader(r, pageIndex, font ? font->info.font_name : nullptr, font ? font->info.source : nullptr, texts);
}

void CPrintChart::DrawStandardHeader(const LONGRECT& r, int32_t pageIndex, const char* name, const char* source,
                                     const PRINTHEADER& texts) {
  AFXDC& dc = DC();
  const int32_t s = smallHeight_, n = normalHeight_;
  dc.SetForeColor(RGB(255, 255, 255));
  dc.SetBkColor(RGB(0, 0, 0));
  dc.SetTextMode(36);
  dc.SelectFont(boldFont_.GetFontRecord());
  dc.SetTextAlign(0);
  LONGRECT band = RectLTRB(r.left, r.top, r.right, r.top + n + 3 * (s / 6));
  const std::string caption = texts.captionIsText ? std::string(texts.caption) : PrintText(texts.caption);
  dc.ExtTextOut(r.left + s / 6, r.top + 2 * (s / 6), ETO_OPAQUE, &band, caption.data(), int32_t(caption.size()));
  if (source && *source) {
    dc.SetTextAlign(TA_RIGHT);
    // The opaque rectangle shrinks to the right half; with the full band it would paint over the
    // caption just drawn.
    band.left = band.left + (band.right - band.left) / 2;
    dc.ExtTextOut(r.right - s / 6, r.top + 2 * (s / 6), ETO_OPAQUE, &band, source, int32_t(std::strlen(source)));
  }
  dc.SetForeColor(RGB(0, 0, 0));
  dc.SetBkColor(RGB(255, 255, 255));
  const int32_t y1 = r.top + n + s;
  const CTime now = CTime::GetCurrentTime();
  char date[64];
  // Minutes in two digits: 19:05, not 19:5.
  std::snprintf(date, sizeof date, "%i/%i/%i %i:%02i", now.GetMonth(), now.GetDay(), now.GetYear(), now.GetHour(),
                now.GetMinute());
  dc.SelectFont(smallFont_.GetFontRecord());
  dc.SetTextAlign(TA_RIGHT);
  dc.TextOut(r.right, y1, date, int32_t(std::strlen(date)));
  // An empty name counts as a missing one.
  if (name && !*name) name = nullptr;
  const std::string untitled = PrintText("IDSD_UNTITLED");
  const std::string title = PrintFormat(texts.titleFormat, name ? name : untitled.c_str());
  dc.SelectFont(titleFont_.GetFontRecord());
  dc.SetTextAlign(0);
  dc.TextOut(r.left, y1, title.data(), int32_t(title.size()));
  // The index is 0-based and the printed number 1-based; the total comes from the last Layout.
  const std::string pageLine = PrintFormat(texts.pageFormat, int(pageIndex + 1), int(pageCount_));
  dc.SelectFont(normalFont_.GetFontRecord());
  // With bottom alignment the y value is the text's lower edge, so page line and summary stand on
  // one line above the rule.
  dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
  dc.TextOut(r.right, r.bottom - (3 * s) / 2, pageLine.data(), int32_t(pageLine.size()));
  if (!texts.summary.empty()) {
    dc.SetTextAlign(TA_BOTTOM);
    dc.TextOut(r.left, r.bottom - (3 * s) / 2, texts.summary.data(), int32_t(texts.summary.size()));
  }
  // Callers draw their own lines after this and rely on left and top alignment being back.
  dc.SetTextAlign(0);
  dc.FillRectColorXYWH(r.left, r.bottom - s, r.right - r.left, std::max(1, s / 4), RGB(0, 0, 0));
}
