// The kerning table.
#include "printing/kerning_print.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/view_map.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/font/font_naming.h"
#include "model/glyph/draw_params.h"
#include "model/glyph/glyph.h"

namespace {

// Prints a font's kerning pairs as a two-column table. Layout collects the pairs from the glyphs,
// tags them with their kerning classes, filters and sorts them, and works out line height and page
// count. DrawPageBody then draws from current_ and leaves it at the first pair that did not fit.
// The pages must therefore be drawn in order, once each, after Layout has set current_ back to 0;
// the page index only reaches the header.
struct KERNCLASSINFO {
  // Index of the left class that has this glyph as its key, -1 for none; if several do, the last
  // one wins. The field below does the same for right classes.
  int16_t left = -1;
  int16_t right = -1;
  int16_t flags = 0;  // bit 0 member of a left class, bit 1 of a right class
};

// The set is a bit array with 32 glyphs to a word: glyph 70 is bit 6 of word 2. Numbers beyond the
// array count as not in the set. The set itself must not be null.
bool InSet(const std::vector<uint32_t>* set, int32_t g) {
  return g >= 0 && size_t(g) / 32 < set->size() && ((*set)[size_t(g) / 32] >> (g % 32) & 1u);
}

// A glyph without a name gives null just like a missing one, so sorting and drawing treat both as
// missing.
const char* NameOf(const FONT* font, int32_t g) {
  const GLYPH* glyph = font && g >= 0 && g < font->GlyphCount() ? font->GetGlyph(g) : nullptr;
  return glyph && glyph->name ? glyph->name : nullptr;
}

// The order of the three sort modes; a pair whose glyph is missing first.
int ComparePairs(FONT* font, int32_t mode, const KERNPRINTPAIR& a, const KERNPRINTPAIR& b) {
  const GLYPH* al = NameOf(font, a.left) ? font->GetGlyph(a.left) : nullptr;
  const GLYPH* bl = NameOf(font, b.left) ? font->GetGlyph(b.left) : nullptr;
  const GLYPH* ar = NameOf(font, a.right) ? font->GetGlyph(a.right) : nullptr;
  const GLYPH* br = NameOf(font, b.right) ? font->GetGlyph(b.right) : nullptr;
  // Two pairs that both lack the left glyph tie, whatever their right glyphs are; this keeps the
  // order consistent for the sort.
  if (!al || !bl) return !al ? (!bl ? 0 : -1) : 1;
  if (!ar || !br) return !ar ? (!br ? 0 : -1) : 1;
  auto glyphs = [&](int32_t x, int32_t y, const GLYPH* gx, const GLYPH* gy) {
    return FONT::CompareGlyphsForSort(font, x, y, gx, gy);
  };
  switch (mode) {
    case 0:
      if (int c = glyphs(a.left, b.left, al, bl)) return c;
      return glyphs(a.right, b.right, ar, br);
    case 1:
      if (int c = glyphs(a.right, b.right, ar, br)) return c;
      return glyphs(a.left, b.left, al, bl);
    case 2: {
      // Bit 2 marks a left glyph that is a non-key class member. Those pairs go last; within each
      // group values rise, so -80 comes before -20 and 15, and names break ties.
      const bool am = a.classFlags & 4, bm = b.classFlags & 4;
      if (am != bm) return am ? 1 : -1;
      if (a.value != b.value) return a.value < b.value ? -1 : 1;
      if (int c = CompareByLengthThenText(al->name, bl->name)) return c;
      return CompareByLengthThenText(ar->name, br->name);
    }
    default:
      return 0;
  }
}

}  // namespace

std::string CKerningPrint::GetJobTitle() { return JobTitleWithFont("IDSD_VX_KERNING", P().font); }

void CKerningPrint::SetupPage() {
  pageRect_ = DeflateRect(pageRect_, 2 * titleHeight_);
  gap_ = smallHeight_ / 4;
  SetHeaderHeight(titleHeight_ + normalHeight_ + 4 * smallHeight_);
  current_ = 0;
}

// Everything the drawing relies on is set here: pairs_, layer_ and the line measures. It has to
// run again when the font, filter, sort mode or flags change.
void CKerningPrint::Layout() {
  pageWidth_ = pageRect_.right - pageRect_.left;
  pageHeight_ = pageRect_.bottom - pageRect_.top;
  rowsPerPage_ = columns_ = rowsInAll_ = pageCount_ = 1;
  current_ = 0;
  pairs_.clear();
  KerningPrintParams& p = P();
  FONT* font = p.font;
  // Without a font the count stays at one page, whose body draws nothing.
  if (!font) return;
  const int layers = std::max(1, font->LayerCount());
  // With several layers, -1 asks for values blended by the font's saved weights; a single layer is
  // read directly as layer 0.
  layer_ = layers > 1 ? -1 : 0;
  const WEIGHTVECTOR* weights = layers > 1 ? &font->savedWeights : nullptr;
  const int32_t n = font->GlyphCount();
  std::vector<KERNCLASSINFO> info(size_t(std::max(0, n)));
  EXARRAY<CLASSFLAGS> flags;
  font->GetClassFlags(flags);
  for (int i = 0; i < font->classes.count && i < flags.count; ++i) {
    const char* def = font->classes.data[i];
    // Only classes whose definition starts with an underscore are taken as kerning classes.
    if (!def || def[0] != '_') continue;
    EXARRAY<int> members;
    const int key = font->ParseKerningClass(members, def);
    // The key is a position in the member list, not a glyph number. A class without a usable key
    // is skipped whole.
    if (key < 0 || key >= members.count) continue;
    const CLASSFLAGS& f = flags.data[i];
    for (int k = 0; k < members.count; ++k) {
      const int g = members.data[k];
      if (g < 0 || g >= n) continue;
      // The key glyph gets the class index, which later brings out the member list; the other
      // members only get a flag bit.
      if (k == key) {
        if (f.left) info[size_t(g)].left = int16_t(i);
        if (f.right) info[size_t(g)].right = int16_t(i);
      } else {
        if (f.left) info[size_t(g)].flags |= 1;
        if (f.right) info[size_t(g)].flags |= 2;
      }
    }
  }
  // Without a selection or with filter 0 every pair is kept. This test also keeps a null selection
  // away from InSet.
  const bool filtered = p.selection && p.filter != 0;
  for (int32_t g = 0; g < n; ++g) {
    const GLYPH* glyph = font->GetGlyph(g);
    if (!glyph) continue;
    for (int k = 0; k < glyph->KerningPairCount(); ++k) {
      const int32_t r = glyph->kernRight.data[k];
      if (filtered) {
        const bool one = InSet(p.selection, g) || InSet(p.selection, r);
        const bool both = InSet(p.selection, g) && InSet(p.selection, r);
        // Filters 1 and 3 need one glyph of the pair in the selection, 2 and 4 need both. With
        // only A selected, the pair A V passes 1 but not 2.
        if ((p.filter == 1 || p.filter == 3) && !one) continue;
        if ((p.filter == 2 || p.filter == 4) && !both) continue;
      }
      KERNPRINTPAIR pair;
      pair.left = g;
      pair.right = r;
      pair.value = glyph->GetKerningValue(k, layer_, weights);
      pair.leftClass = info[size_t(g)].left;
      // The right glyph number may lie outside the font, so it is checked before info is indexed.
      // Such a pair stays in the table.
      pair.rightClass = r >= 0 && r < n ? info[size_t(r)].right : -1;
      if (info[size_t(g)].flags & 1) pair.classFlags |= 4;
      if (r >= 0 && r < n && (info[size_t(r)].flags & 2)) pair.classFlags |= 8;
      pairs_.push_back(pair);
    }
  }
  // The stable sort keeps tied pairs in the order they were collected, by left glyph number and
  // then by place in its pair list.
  std::stable_sort(pairs_.begin(), pairs_.end(), [&](const KERNPRINTPAIR& a, const KERNPRINTPAIR& b) {
    return ComparePairs(font, p.sort, a, b) < 0;
  });
  lineHeight_ = smallHeight_ + normalHeight_;
  // Flag bits 1 and 2 together print the class members under the names, which needs more room.
  // With small 40, normal 60 and title 120, a line grows from 100 to 200; with only the drawn pair
  // (bit 0) it becomes 160.
  if ((p.flags & 6) == 6) lineHeight_ += smallHeight_ / 2 + 2 * smallHeight_;
  if (p.flags & 1) lineHeight_ = std::max(lineHeight_, titleHeight_ + smallHeight_);
  linesPerColumn_ = std::max(1, (pageHeight_ - headerHeight_) / std::max(1, lineHeight_));
  const int32_t perPage = 2 * linesPerColumn_;
  // Rounds up: 101 pairs at 25 lines a column make 50 a page and so 3 pages. No pairs give 0
  // pages.
  pageCount_ = (int32_t(pairs_.size()) + perPage - 1) / perPage;
}

void CKerningPrint::DrawPageHeader(const LONGRECT& rect, int32_t pageIndex) {
  PRINTHEADER texts;
  texts.caption = "IDSD_VELTRAX_KERNING_TABLE";
  texts.titleFormat = "IDS_PPO_FONT";
  texts.pageFormat = "IDS_PPO_PAGE";
  texts.summary = PrintFormat("IDSD_TOTAL_PAIRS_TO_PRINT_D", int(pairs_.size()));
  DrawStandardHeader(rect, pageIndex, P().font, texts);
}

std::string CKerningPrint::ClassMembersText(int32_t cls) {
  FONT* font = P().font;
  std::string text;
  if (!font || cls < 0 || cls >= font->classes.count) return text;
  EXARRAY<int> members;
  const int key = font->ParseKerningClass(members, font->classes.data[cls]);
  for (int k = 0; k < members.count; ++k) {
    // The key glyph is left out because its name already stands on the line above the members.
    if (k == key) continue;
    if (const char* name = NameOf(font, members.data[k])) {
      if (!text.empty()) text += ' ';
      text += name;
    }
  }
  return text;
}

// Only the left and right of r count; the vertical place comes from line, which is why callers
// pass zeros for top and bottom.
void CKerningPrint::DrawName(const LONGRECT& r, int32_t glyph, int32_t cls, const LONGRECT& line) {
  KerningPrintParams& p = P();
  const char* name = NameOf(p.font, glyph);
  if (!name) return;
  AFXDC& dc = DC();
  const int32_t s = smallHeight_;
  dc.SelectFont(boldFont_.GetFontRecord());
  dc.SetForeColor((p.flags & 2) && cls >= 0 ? RGB(0, 0, 128) : RGB(0, 0, 0));
  const LONGRECT nameRect = RectLTRB(r.left, line.top + s / 2, r.right, line.top + s / 2 + normalHeight_);
  // Clipping cuts a long name at its own column instead of letting it run into the next.
  dc.ExtTextOut(nameRect.left, nameRect.top, ETO_CLIPPED, &nameRect, name, int32_t(std::strlen(name)));
  if ((p.flags & 6) == 6 && cls >= 0) {
    const std::string members = ClassMembersText(cls);
    dc.SelectFont(tinyFont_.GetFontRecord());
    // With small 40, normal 60 and a line of 200, the name takes 20 to 80 and the members 80 to
    // 160.
    const LONGRECT below = RectLTRB(r.left, nameRect.bottom, r.right, line.bottom - s);
    if (below.bottom > below.top) dc.DrawText(below, members.c_str(), 0x800 /* no prefix */, false, srcOr);
  }
}

void CKerningPrint::DrawPageBody(const LONGRECT& b) {
  KerningPrintParams& p = P();
  FONT* font = p.font;
  if (!font) return;
  AFXDC& dc = DC();
  const int32_t s = smallHeight_, g = gap_;
  const int layers = std::max(1, font->LayerCount());
  const WEIGHTVECTOR* weights = layers > 1 ? &font->savedWeights : nullptr;
  const double upm = std::max(1, font->UnitsPerEm());
  VIEWMAP view;
  // One em becomes titleHeight_ pixels: at 120 pixels and 1000 units, a kern of -50 is -6 pixels.
  // The y scale is negative because font y grows upwards, and the resolution ratio evens out
  // unequal pixels.
  view.scaleX = titleHeight_ / upm;
  view.scaleY = -titleHeight_ / upm * vres_ / hres_;
  DRAWPARAMS params(layer_, weights, 0, &view);
  const double slant = std::tan(font->info.slant_angle * M_PI / 180);
  const int32_t ascent = int32_t(double(titleHeight_) * DefaultOptions().FitAscender / 1000);
  const int32_t middle = (b.left + b.right) / 2;
  dc.SelectFont(boldFont_.GetFontRecord());
  // Measured with the bold font just selected, since the values are drawn in it.
  const int32_t valueWidth = Measure("-88888").cx;
  dc.SetBkColor(RGB(255, 255, 255));
  dc.SetTextMode(36);
  dc.SetTextAlign(0);
  bool right = false;
  int32_t y = b.top, counter = 0;
  for (; current_ < int32_t(pairs_.size()); ++current_) {
    if (y + lineHeight_ > b.bottom) {
      // Leaving here keeps current_ on this pair for the next page. After the change of column the
      // height is not tested again, so a page prints at least one pair even if a line is taller
      // than the body.
      if (right) break;
      // The rule between the columns, then the right column.
      dc.FillRectColorXYWH(middle - g / 2, b.top, std::max(1, g), b.bottom - b.top, RGB(128, 128, 128));
      right = true;
      y = b.top;
      // Restarting the count makes both columns begin with a shaded line.
      counter = 0;
    }
    const KERNPRINTPAIR& pair = pairs_[size_t(current_)];
    const int32_t colLeft = right ? middle + s : b.left, colRight = right ? b.right : middle - s;
    const int32_t width = colRight - colLeft;
    const LONGRECT line = RectLTRB(colLeft, y, colRight, y + lineHeight_);
    if (counter % 2 == 0) dc.FillRectColorXYWH(colLeft, y, width, lineHeight_, RGB(195, 195, 190));
    // The room beside the value is split among the two names and, with bit 0, the drawn pair: 1000
    // wide with 160 for the value gives 420 or 280 each.
    const int32_t unit = (width - valueWidth) / ((p.flags & 1) ? 3 : 2);
    const bool rtl = p.flags & 0x100;
    GLYPH* lg = NameOf(font, pair.left) ? font->GetGlyph(pair.left) : nullptr;
    GLYPH* rg = NameOf(font, pair.right) ? font->GetGlyph(pair.right) : nullptr;
    int32_t nameX = colLeft;
    const int32_t baseline = y + ascent;
    if (p.flags & 1) {
      // Only the low 16 bits of the advance are used, read as a signed number.
      const int32_t la = lg ? int32_t(std::lround(int16_t(lg->GetAdvance(layer_, weights) & 0xFFFF) * view.scaleX)) : 0;
      const int32_t kern = int32_t(std::lround(pair.value * view.scaleX));
      view.originY = baseline;
      if (!rtl) {
        view.originX = colLeft + s;
        PrintGlyph(lg, &params, dc, font, slant);
        // An advance of 72 pixels and a kern of -6 put the second glyph 66 pixels after the first.
        view.originX = colLeft + s + la + kern;
        PrintGlyph(rg, &params, dc, font, slant);
        nameX = colLeft + unit;
      } else {
        const int32_t ra =
            rg ? int32_t(std::lround(int16_t(rg->GetAdvance(layer_, weights) & 0xFFFF) * view.scaleX)) : 0;
        // Right to left, the first glyph ends at the right edge and the second lies to its left.
        // With advances of 72 and 60 and a kern of -6, its origin is 126 pixels before that edge,
        // an overlap of 6.
        view.originX = colRight - s - la;
        PrintGlyph(lg, &params, dc, font, slant);
        view.originX = colRight - s - la - kern - ra;
        PrintGlyph(rg, &params, dc, font, slant);
      }
    }
    char value[16];
    std::snprintf(value, sizeof value, "%d", pair.value);
    const COLORWORD valueColour = (p.flags & 2) && pair.classFlags ? RGB(100, 0, 0) : RGB(0, 0, 0);
    if (!rtl) {
      DrawName(RectLTRB(nameX, 0, nameX + unit - s / 2, 0), pair.left, pair.leftClass, line);
      DrawName(RectLTRB(nameX + unit, 0, nameX + 2 * unit - s / 2, 0), pair.right, pair.rightClass, line);
      dc.SelectFont(boldFont_.GetFontRecord());
      dc.SetForeColor(valueColour);
      dc.TextOut(nameX + 2 * unit, y + s / 2, value, int32_t(std::strlen(value)));
    } else {
      // The columns are mirrored too: the left glyph's name stands to the right of the other, and
      // the value goes to the left edge.
      const int32_t edge = colRight - ((p.flags & 1) ? unit : 0) - 2 * unit / 3;
      DrawName(RectLTRB(edge - unit, 0, edge - s / 2, 0), pair.left, pair.leftClass, line);
      DrawName(RectLTRB(edge - 2 * unit, 0, edge - unit - s / 2, 0), pair.right, pair.rightClass, line);
      dc.SelectFont(boldFont_.GetFontRecord());
      dc.SetForeColor(valueColour);
      dc.TextOut(colLeft + s / 2, y + s / 2, value, int32_t(std::strlen(value)));
    }
    y += lineHeight_;
    ++counter;
  }
}
