// CPrintChart: the base of every print job of the program. Over the page
// loop of CPMSupport it keeps the page geometry in device pixels at the
// print port's resolution, five caption fonts (Helvetica 16, 9, 7, 6 and
// 9 bold points), a grid of equal cells with an optional selection, the
// standard page header every job draws, and two runs: the run with the
// print dialog (jobs that draw whole pages) and the cell run (the font
// table and the glyph list).
//
// A job is made on the stack, given its parameter record and item count,
// run once and destroyed:
//     CKerningPrint job;
//     job.params = &record;
//     job.SetItemCount(1);
//     job.PrintWithDialog(owner);
//
// Pages keep a running position (an item, a pair, a size, a line): when the
// person prints a range that starts after page 1, the pages before it are
// stepped through without drawing, so page k always shows page k's items.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/point_helpers.h"
#include "base/rect.h"
#include "framework/print_support.h"
#include "graphics/afxdc.h"
#include "graphics/gdi_objects.h"

class AFXHost;
class FONT;
class GLYPH;

// The texts of one job's standard page header: string-table keys of the
// caption, the title format (applied to the font's name) and the page
// format (page number, page count); the summary line is a text.
struct PRINTHEADER {
  const char* caption = "";
  const char* titleFormat = "";
  const char* pageFormat = "";
  std::string summary;
  // A caption not looked up in the string tables (the job title itself).
  bool captionIsText = false;
};

class CPrintChart : public CPMSupport {
 public:
  CPrintChart();
  ~CPrintChart() override;

  void SetItemCount(int32_t n) { itemCount_ = n; }
  void SetCellSize(int32_t width, int32_t height) {
    cellWidth_ = width;
    cellHeight_ = height;
  }
  void SetHeaderHeight(int32_t height) { headerHeight_ = height; }
  // Owned from here on: one bit per item (item i is bit i % 32 of word
  // i / 32); null prints every item.
  void SetSelection(std::vector<uint32_t> selection) { selection_ = std::move(selection); }

  // The printer's resolution, stored for the geometry and the page ports:
  // the vertical one, or 1200 when it cannot be read.
  int32_t ValidatePrinterResolution();
  // Prepares geometry and layout; 0 with the count, -50 when it is 0.
  OSStatus CountPages(int32_t* count);
  // The page rectangle from the paper (device pixels).
  OSStatus UpdatePageRect();
  // Shows the print dialog for the job's pages; true when the person
  // printed. A job without pages shows neither dialog nor message.
  bool ShowPrintDialog(AFXHost* owner = nullptr);
  // The run of the jobs that draw whole pages: true when the person
  // confirmed the print dialog, whatever happened while printing. A
  // failure is shown once; a cancel while pages are made ends quietly.
  bool PrintWithDialog(AFXHost* owner = nullptr);
  // The cell run (font table, glyph list): false when the person cancelled
  // the print dialog. Failures are shown by the page loop.
  bool PrintPages(AFXHost* owner = nullptr);

  // Read access for tests and panels.
  const LONGRECT& PageRect() const { return pageRect_; }
  int32_t Columns() const { return columns_; }
  int32_t RowsPerPage() const { return rowsPerPage_; }
  int32_t RowsInAll() const { return rowsInAll_; }
  int32_t PageCount() const { return pageCount_; }
  int32_t HeaderHeight() const { return headerHeight_; }
  int32_t ItemCount() const { return itemCount_; }
  int32_t TitleHeight() const { return titleHeight_; }
  int32_t NormalHeight() const { return normalHeight_; }
  int32_t SmallHeight() const { return smallHeight_; }
  int32_t TinyHeight() const { return tinyHeight_; }
  int32_t HorizontalResolution() const { return hres_; }
  int32_t VerticalResolution() const { return vres_; }
  bool FitFlag() const { return fit_; }
  // Sets the page rectangle directly (tests of a job's geometry).
  void SetPageRectForTest(const LONGRECT& r) { pageRect_ = r; }

  // The job's parameter record; its type is the job's own.
  void* params = nullptr;

  // CPMSupport.
  OSStatus GetPageCount(uint32_t* count) override;
  void DrawPage(uint32_t page) override;
  PMRect GetPageRect() override;

  // The job's operations.
  virtual LONGRECT GetLogicalPageRect();
  virtual void Layout();
  virtual void CreateFonts();
  virtual void AfterCreateFonts() {}
  virtual void EndPrint() {}
  virtual void DrawPageHeader(const LONGRECT& rect, int32_t pageIndex) {
    (void)rect;
    (void)pageIndex;
  }
  virtual void DrawCell(const LONGRECT& rect, int32_t column, int32_t row, int32_t item, int32_t pageIndex) {
    (void)rect, (void)column, (void)row, (void)item, (void)pageIndex;
  }
  virtual void DrawPageBody(const LONGRECT& rect) { (void)rect; }
  virtual std::string GetJobTitle();
  virtual void SetupPage() {}

 protected:
  // Draws the standard header band in `r` for the font (may be null).
  void DrawStandardHeader(const LONGRECT& r, int32_t pageIndex, const FONT* font, const PRINTHEADER& texts);
  // The same with the name in the title and the source text at the right
  // given (either may be null or empty).
  void DrawStandardHeader(const LONGRECT& r, int32_t pageIndex, const char* name, const char* source,
                          const PRINTHEADER& texts);
  // Fills and steps through the cells of page `page` (1-based): drawn when
  // `draw`, else only the running item index moves on.
  void RunCells(uint32_t page, bool draw);
  bool Selected(int32_t item) const;
  // The drawing context of the page being drawn (a measuring one outside
  // pages).
  AFXDC& DC();
  // The width and height of a text in the selected font.
  SIZE Measure(const std::string& text);

  LONGRECT pageRect_;
  int32_t cellWidth_ = 0, cellHeight_ = 0;
  int32_t pageWidth_ = 0, pageHeight_ = 0;
  int32_t rowsPerPage_ = 0, columns_ = 0, rowsInAll_ = 0, pageCount_ = 0;
  int32_t headerHeight_ = 0;
  int32_t itemCount_ = 0;
  std::vector<uint32_t> selection_;
  int32_t runningItem_ = 0;
  int32_t cellsDrawn_ = 0;
  CFont titleFont_, normalFont_, smallFont_, tinyFont_, boldFont_;
  int32_t titleHeight_ = 0, tinyHeight_ = 0, smallHeight_ = 0, normalHeight_ = 0;
  int32_t gap_ = 0;
  int32_t hres_ = 1200, vres_ = 1200;
  bool fit_ = false;

 private:
  bool cellRun_ = false;
  // Pages whose running position the job has passed since its layout.
  uint32_t pagesPassed_ = 0;
  AFXDC* pageDC_ = nullptr;
  std::unique_ptr<AFXDC> measureDC_;
};

// Shared by the jobs ---------------------------------------------------------

// Each side moved outwards by n.
inline LONGRECT GrowRect(const LONGRECT& r, int32_t n) {
  return RectLTRB(r.left - n, r.top - n, r.right + n, r.bottom + n);
}
// A text of the program's string tables (the key itself when missing).
std::string PrintText(const char* key);
// printf of a string-table format with the arguments.
std::string PrintFormat(const char* key, ...);
// The key's text, "-" and the font's full name, else its font name, else
// its family name (the key's text alone without a font or names).
std::string JobTitleWithFont(const char* key, const FONT* font);
// ceil(v - 0.5): the rounding of the print geometry.
int32_t PrintRound(double v);
// The font's ascender and descender of the layer, or blended over the
// masters with the font's weights when the layer is negative or the font
// has several masters and `blendMany` is set.
void PrintAscenderDescender(const FONT* font, int32_t layer, bool blendMany, int32_t* ascender, int32_t* descender);
// Line height in font units: ascender - descender + the line gap.
int32_t PrintLineHeight(const FONT* font, int32_t ascender, int32_t descender);
// The items of a UTF-8 text as glyph indices of the font (at most max).
std::vector<int> PrintParseGlyphs(const FONT* font, const char* utf8, int max = 4096);
// Draws a glyph filled at the parameters' mapping into the context.
void PrintGlyph(GLYPH* glyph, class DRAWPARAMS* params, AFXDC& dc, const FONT* font, double slant);
