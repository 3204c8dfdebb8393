// CKerningPrint: the kerning pairs of one font as a table of two columns of
// pair lines a page: the left and right glyph names, optionally the pair
// drawn kerned and the members of the kerning classes, and the value.
// Pairs can be limited to a set of glyphs and sorted three ways.
#pragma once

#include <cstdint>
#include <vector>

#include "app/print_params.h"
#include "printing/print_chart.h"

class FONT;

struct KERNPRINTPAIR {
  int32_t left = 0;
  int32_t right = 0;
  int32_t value = 0;
  int32_t leftClass = -1;  // the class whose key glyph the left glyph is
  int32_t rightClass = -1;
  int32_t classFlags = 0;  // bit 2 left glyph a class member, bit 3 right
};

class CKerningPrint : public CPrintChart {
 public:
  std::string GetJobTitle() override;
  void SetupPage() override;
  void Layout() override;
  void DrawPageHeader(const LONGRECT& rect, int32_t pageIndex) override;
  void DrawPageBody(const LONGRECT& rect) override;

  const std::vector<KERNPRINTPAIR>& Pairs() const { return pairs_; }
  int32_t LineHeight() const { return lineHeight_; }
  int32_t LinesPerColumn() const { return linesPerColumn_; }
  // The pair that the next page starts with.
  int32_t CurrentPair() const { return current_; }

 private:
  KerningPrintParams& P() { return *static_cast<KerningPrintParams*>(params); }
  std::string ClassMembersText(int32_t cls);
  void DrawName(const LONGRECT& r, int32_t glyph, int32_t cls, const LONGRECT& line);
  std::vector<KERNPRINTPAIR> pairs_;
  int32_t current_ = 0;
  int32_t lineHeight_ = 0;
  int32_t linesPerColumn_ = 1;
  int32_t layer_ = 0;
};
