// The glyph names of drags and class entries.
#include "controls/dragdrop/dragged_names.h"

#include "framework/afx_host.h"
#include "framework/window_messages.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

FONT* SourceFont(AFXHost* source) {
  if (!source || !AfxIsLiveHost(source)) return nullptr;
  const int32_t fontIndex = int32_t(source->SendMessage(kMsgQueryFontIndex, 0, 0));
  AFXHost* main = AfxGetMainWnd();
  return main ? reinterpret_cast<FONT*>(main->SendMessage(kMsgQueryFontByIndex, WPARAM(fontIndex), 0)) : nullptr;
}

}  // namespace

FONT* DraggedCells(AFXHost* source, std::vector<int32_t>* cells) {
  cells->clear();
  FONT* font = SourceFont(source);
  if (!font) return nullptr;
  // A run of cells: those between the first and the last selected one
  // that the source reports selected.
  const int32_t first = int32_t(source->SendMessage(kMsgDragQuery, 2, 0));
  const int32_t last = int32_t(source->SendMessage(kMsgDragQuery, 4, 0));
  for (int32_t cell = first; first >= 0 && cell <= last; ++cell)
    if (source->SendMessage(kMsgDragQuery, 5, cell)) cells->push_back(cell);
  return font;
}

std::vector<std::string> DraggedGlyphNames(AFXHost* source, int32_t kind) {
  std::vector<std::string> names;
  FONT* font = SourceFont(source);
  if (!font) return names;
  auto add = [&](int32_t glyph) {
    if (glyph < 0 || glyph >= font->GlyphCount()) return;
    if (const GLYPH* g = font->GetGlyph(glyph); g && g->name) names.emplace_back(g->name);
  };
  if (kind == 2) {
    std::vector<int32_t> cells;
    DraggedCells(source, &cells);
    for (int32_t cell : cells) add(font->CellToGlyphIndex(cell));
  } else {
    const int32_t count = int32_t(source->SendMessage(kMsgDragQuery, 1, 0));
    for (int32_t k = 0; k < count; ++k) add(int32_t(source->SendMessage(kMsgDragQuery, 2, k)));
  }
  return names;
}

std::vector<std::string> ClassEntryNames(std::string_view entry) {
  std::vector<std::string> names;
  const size_t colon = entry.find(':');
  if (colon == std::string_view::npos) return names;
  std::string piece;
  auto flush = [&] {
    const size_t b = piece.find_first_not_of(' '), e = piece.find_last_not_of(' ');
    if (b != std::string::npos) names.push_back(piece.substr(b, e - b + 1));
    piece.clear();
  };
  for (char c : entry.substr(colon + 1)) {
    // Classes list their glyphs separated by spaces, the key glyph marked
    // with "'": a space splits names too, no glyph name holds one.
    if (c == ',' || c == ';' || c == '\t' || c == '\r' || c == '\n' || c == '\'' || c == ' ')
      flush();
    else
      piece += c;
  }
  flush();
  return names;
}
