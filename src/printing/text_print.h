// CTextPrint: the font sample window's text printed in the activated test
// font at the chosen size under the standard page header. The layout
// breaks the whole text into lines (at line breaks, else at the last blank
// that fits, else before the character that overflows) and pages; each
// page draws its own lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "printing/print_chart.h"

// The record the font sample window fills.
struct TEXTPRINTPARAMS {
  std::string text;             // UTF-8; empty: none
  int32_t length = 0;           // characters of the text
  int32_t size = 12;            // points
  char fontName[256] = {0};     // the name under which the test font is active
  char displayName[256] = {0};  // the font's name in titles
};

// One laid-out line: its bytes of the text and its page.
struct TEXTLINERECORD {
  int32_t start = 0;
  int32_t length = 0;
  int32_t page = 0;
};

class CTextPrint : public CPrintChart {
 public:
  std::string GetJobTitle() override;
  void SetupPage() override;
  void Layout() override;
  void DrawPageHeader(const LONGRECT& rect, int32_t pageIndex) override;
  void DrawPageBody(const LONGRECT& rect) override;

  const std::vector<TEXTLINERECORD>& Lines() const { return lines_; }
  int32_t LineHeight() const { return lineHeight_; }

 private:
  TEXTPRINTPARAMS& P() { return *static_cast<TEXTPRINTPARAMS*>(params); }
  int32_t Width(const std::string& text, size_t start, size_t end);
  CFont textFont_;
  int32_t lineHeight_ = 0;
  int32_t lastPage_ = 0;
  std::vector<TEXTLINERECORD> lines_;
};
