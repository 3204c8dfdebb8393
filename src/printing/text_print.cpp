// The text sample print job.
#include "printing/text_print.h"

#include <algorithm>
#include <cstring>

#include "platform/text_encoding.h"
#include "printing/font_sample_dlg.h"

namespace {

// Bytes of the UTF-8 character at `at` (1 for a byte that starts none).
size_t CharLength(const std::string& text, size_t at) {
  char32_t c = 0;
  const int n = vx::DecodeUtf8Char(std::string_view(text).substr(at), c);
  // At least one byte is returned, so Layout's scan moves on even over malformed text.
  return n > 0 ? size_t(n) : 1;
}

}  // namespace

std::string CTextPrint::GetJobTitle() { return std::string("VX Text-") + P().displayName; }

void CTextPrint::SetupPage() {
  pageRect_ = DeflateRect(pageRect_, 2 * titleHeight_);
  gap_ = smallHeight_ / 4;
  // Converts points to tenths of a device dot: 12 points at 600 dots per inch give 1000, a font
  // 100 dots high.
  const int32_t tenths = int32_t(double(P().size) * 10 * vres_ / 72);
  textFont_.CreatePointFont(tenths, P().fontName);
  // The test font is active under its family name for this program.
  if (const int16_t family = ActiveFamilyNumber(P().fontName)) textFont_.SetFontNumber(family);
  DC().SelectFont(textFont_.GetFontRecord());
  // The text font is selected just before, so that "H" is measured in it. The minimum of 1 keeps
  // lines advancing down the page if the measured height is zero.
  lineHeight_ = std::max<int32_t>(1, Measure("H").cy);
  SetHeaderHeight(titleHeight_ + normalHeight_ + 4 * smallHeight_);
  lastPage_ = 0;
}

// Measures the bytes from start up to, but not including, end in the font the DC holds, so the
// caller selects textFont_ first.
int32_t CTextPrint::Width(const std::string& text, size_t start, size_t end) {
  SIZE size{};
  DC().GetTextExtentPoint(text.data() + start, int32_t(end - start), &size);
  return size.cx;
}

void CTextPrint::Layout() {
  columns_ = rowsPerPage_ = rowsInAll_ = 1;
  pageCount_ = 1;
  pageWidth_ = pageRect_.right - pageRect_.left;
  pageHeight_ = pageRect_.bottom - pageRect_.top;
  lines_.clear();
  const std::string& text = P().text;
  if (text.empty()) return;
  DC().SelectFont(textFont_.GetFontRecord());
  const int32_t top = pageRect_.top + headerHeight_;
  int32_t y = top, page = 0;
  auto append = [&](size_t start, size_t end) {
    // The line takes the current page before y moves on, so the test below settles the page of the
    // next line. With top 100, bottom 1000 and a line height of 400, two lines fit and the third
    // goes to page 1.
    lines_.push_back(TEXTLINERECORD{int32_t(start), int32_t(end - start), page});
    y += lineHeight_;
    // A line that would reach past the page's bottom starts the next page.
    if (y + lineHeight_ > pageRect_.bottom) {
      ++page;
      y = top;
    }
  };
  size_t start = 0, lastBlank = std::string::npos;
  size_t k = 0;
  while (k < text.size()) {
    const char c = text[k];
    if (c == '\r' || c == '\n') {
      append(start, k);
      // CR LF and LF CR are one break.
      size_t next = k + 1;
      // Only two different characters pair up: CR LF is one break, while LF LF is two and leaves
      // an empty line.
      if (next < text.size() && (text[next] == '\r' || text[next] == '\n') && text[next] != c) ++next;
      start = k = next;
      lastBlank = std::string::npos;
      continue;
    }
    const size_t end = k + CharLength(text, k);
    // A line takes at least one character, however narrow the page; otherwise the scan would stay
    // at the same place forever.
    if (k > start && Width(text, start, end) > pageWidth_) {
      if (lastBlank != std::string::npos && lastBlank > start) {
        append(start, lastBlank);
        // Scanning resumes after the blanks, and the characters already passed are measured again
        // for the new line. If "one two" overflows at "w", the line is "one" and k goes back to 4.
        k = lastBlank;
        while (k < text.size() && text[k] == ' ') ++k;
      } else {
        // No blank: the line ends before the character that overflows.
        append(start, k);
      }
      start = k;
      lastBlank = std::string::npos;
      continue;
    }
    if (c == ' ') lastBlank = k;
    k = end;
  }
  if (start < text.size()) append(start, text.size());
  // Counted from the last line, because append may already have moved page on after a line that
  // filled its page.
  pageCount_ = lines_.empty() ? 1 : lines_.back().page + 1;
}

void CTextPrint::DrawPageHeader(const LONGRECT& rect, int32_t pageIndex) {
  PRINTHEADER texts;
  texts.caption = "VELTRAX FONT TEST";
  texts.titleFormat = "IDS_PPO_FONT";
  texts.pageFormat = "IDS_PPO_PAGE";
  texts.summary = PrintFormat("IDSD_SIZE_D", int(P().size));
  // The header names the test font by its display name.
  DrawStandardHeader(rect, pageIndex, P().displayName, nullptr, texts);
  // DrawPageBody gets no page number and picks its lines by this one, so the header must be drawn
  // first.
  lastPage_ = pageIndex;
}

void CTextPrint::DrawPageBody(const LONGRECT& rect) {
  if (rect.bottom == 0 && rect.right == 0) return;
  AFXDC& dc = DC();
  dc.SetForeColor(RGB(0, 0, 0));
  dc.SetBkColor(RGB(255, 255, 255));
  dc.SetTextMode(36);
  dc.SetTextAlign(0);
  dc.SelectFont(textFont_.GetFontRecord());
  const std::string& text = P().text;
  int32_t y = rect.top;
  for (const TEXTLINERECORD& line : lines_) {
    if (line.page != lastPage_) continue;
    // Empty lines print nothing but still move y. The offsets point into P().text, which must stay
    // unchanged after Layout.
    if (line.length > 0) dc.TextOut(rect.left, y, text.data() + line.start, line.length);
    y += lineHeight_;
  }
}
