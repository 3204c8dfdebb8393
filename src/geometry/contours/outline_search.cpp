/*
 * Searches outlines as text: glyph and pattern become signature strings, a substring search finds
 * the place, and counting item letters turns the byte position back into a node index. The
 * selection is both the result and the state of the search, since the next search in a glyph
 * starts from it. The font walk relies on this and clears each glyph's selection to have it
 * searched whole.
 */
#include "geometry/contours/outline_search.h"

#include "geometry/contours/outline_signature.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

bool IsSignatureItemLetter(char c) { return c == 'm' || c == 'l' || c == 'c' || c == 'o'; }

// The pattern's searched part: its signature from the second node on.
std::string SearchedPatternBody(const CONTOUR* pattern) {
  // Callers must stop on an empty body, because find would match an empty string in any signature.
  if (!pattern || pattern->nodeCount < 2) return {};
  return SignatureBody(GetOutlineSignature(pattern, kOutlineSearchGrid));
}

}  // namespace

int32_t SignatureNodeIndex(const std::string& signature, size_t position) {
  if (position >= signature.size()) return -1;
  int32_t node = -1;
  for (size_t i = 0; i <= position; ++i)
    if (IsSignatureItemLetter(signature[i])) ++node;
  return node;
}

size_t SignatureNodePosition(const std::string& signature, int32_t node) {
  if (node < 0) return std::string::npos;
  // The countdown runs only on item letters, as && skips it for other characters; node 2 passes
  // two letters and returns the third.
  for (size_t i = 0; i < signature.size(); ++i)
    if (IsSignatureItemLetter(signature[i]) && node-- == 0) return i;
  return std::string::npos;
}

int GlyphContainsPattern(const CONTOUR* glyph, const CONTOUR* pattern) {
  const std::string body = SearchedPatternBody(pattern);
  if (body.empty()) return -1;
  if (!glyph || glyph->nodeCount == 0 || glyph->layers != pattern->layers) return 0;
  return GetOutlineSignature(glyph, kOutlineSearchGrid).find(body) != std::string::npos ? 1 : 0;
}

int FindPatternInGlyph(CONTOUR* glyph, const CONTOUR* pattern, bool wrap) {
  const std::string body = SearchedPatternBody(pattern);
  if (body.empty()) return -1;
  if (!glyph || glyph->nodeCount == 0) return 0;
  if (glyph->layers != pattern->layers) return 0;
  const std::string signature = GetOutlineSignature(glyph, kOutlineSearchGrid);
  int32_t firstSelected = -1;
  for (int i = 0; i < glyph->nodeCount && firstSelected < 0; ++i)
    if (glyph->GetNode(i)->IsSelected()) firstSelected = i;
  size_t from = 0;
  if (firstSelected >= 0) {
    // The search resumes after the letter of the match's last node: a 4-node pattern selected from
    // node 5 ends on node 8. As the body starts at the pattern's second node, the next match may
    // begin on node 8 itself.
    const size_t last = SignatureNodePosition(signature, firstSelected + pattern->nodeCount - 1);
    from = last == std::string::npos ? signature.size() : last + 1;
  }
  size_t at = signature.find(body, from);
  if (at == std::string::npos && wrap && firstSelected > 0) at = signature.find(body);
  if (at == std::string::npos) return 0;
  const int32_t node = SignatureNodeIndex(signature, at);
  // The pattern's first node lies just before the item found, so node 0 can't be a match. A 3-node
  // pattern found at node 6 selects nodes 5 to 7.
  if (node < 1) return 0;
  glyph->UnselectAll();
  for (int i = node - 1; i < node - 1 + pattern->nodeCount && i < glyph->nodeCount; ++i)
    glyph->GetNode(i)->SetSelected(true);
  return 1;
}

int32_t FindPatternInFont(FONT* font, const CONTOUR* pattern, int32_t current, bool currentOnly) {
  if (!font || SearchedPatternBody(pattern).empty()) return -1;
  const int32_t count = font->GlyphCount();
  // An index past the end counts as no current glyph.
  if (current >= count) current = -1;
  if (current >= 0) {
    if (GLYPH* g = font->GetGlyph(current)) {
      const int r = FindPatternInGlyph(g, pattern, currentOnly);
      if (r == 1) return current;
      if (r < 0) return -1;
    }
    if (currentOnly) return -1;
  } else if (currentOnly) {
    return -1;
  }
  // Round the font from the glyph after the current one; the current one
  // is searched whole last.
  const int32_t first = current >= 0 ? current + 1 : 0;
  for (int32_t k = 0; k < count; ++k) {
    // With 5 glyphs and current 3 the order is 4, 0, 1, 2, 3.
    const int32_t index = (first + k) % count;
    GLYPH* g = font->GetGlyph(index);
    if (!g) continue;
    // Without this the search would start after an old selection and could miss earlier matches;
    // glyphs passed without a match stay unselected.
    g->UnselectAll();
    const int r = FindPatternInGlyph(g, pattern, false);
    if (r == 1) return index;
    if (r < 0) return -1;
  }
  return -1;
}

int32_t MarkGlyphsWithPattern(FONT* font, const CONTOUR* pattern) {
  if (!font || SearchedPatternBody(pattern).empty()) return 0;
  int32_t marked = 0;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* g = font->GetGlyph(i);
    // A null glyph gives 0 here, so g is valid below.
    if (GlyphContainsPattern(g, pattern) != 1) continue;
    g->mark = kOutlineSearchMark;
    ++marked;
  }
  if (marked) font->SetModified(1);
  return marked;
}
