// The consistency check of kerning classes.
#include "model/font/class_check.h"

#include <vector>

CLASSCONFLICT FindClassConflict(const FONT* font, const EXARRAY<CLASSFLAGS>& records, bool leftSide) {
  CLASSCONFLICT found;
  if (!font) return found;
  // Storing class + 1 leaves 0 free for "not met", so class 0 can be recorded too. If classes 2
  // and 5 hold glyph 40, seen[40] is 3 after class 2, and class 5 then reports earlier 2, later 5.
  std::vector<int> seen(size_t(font->GlyphCount()), 0);  // class + 1 where a glyph was met
  for (int i = 0; i < records.count && i < font->classes.count && !found.Found(); ++i) {
    if (!(leftSide ? records.data[i].left : records.data[i].right)) continue;
    EXARRAY<int> members;
    const int keyAt = font->ParseKerningClass(members, font->classes.data[i]);
    if (keyAt < 0 || keyAt >= members.count) continue;
    const int key = members.data[keyAt];
    const GLYPH* keyGlyph = font->GetGlyph(key);
    if (!keyGlyph) continue;
    // A class whose key glyph has no kerning on this side has no effect there, so its members are
    // not even entered in seen.
    if (leftSide ? keyGlyph->KerningPairCount() == 0 : font->CountKerningReferences(key) == 0) continue;
    for (int k = 0; k < members.count; ++k) {
      const int g = members.data[k];
      if (g < 0 || size_t(g) >= seen.size()) continue;
      if (seen[size_t(g)] > 0) {
        found.earlier = seen[size_t(g)] - 1;
        found.later = i;
        found.glyph = g;
        break;
      }
      // Entered at once, so a glyph listed twice in one class is reported with earlier equal to
      // later.
      seen[size_t(g)] = i + 1;
    }
  }
  return found;
}

CLASSCHECKRESULT CheckClassConsistency(const FONT* font, EXARRAY<CLASSFLAGS>& records) {
  // Old marks go first, even when font is null; the other bits of reserved are kept.
  for (int i = 0; i < records.count; ++i) records.data[i].reserved &= ~(kLeftConflictMark | kRightConflictMark);
  CLASSCHECKRESULT result;
  result.left = FindClassConflict(font, records, true);
  if (result.left.Found()) {
    records.data[result.left.earlier].reserved |= kLeftConflictMark;
    records.data[result.left.later].reserved |= kLeftConflictMark;
  }
  result.right = FindClassConflict(font, records, false);
  if (result.right.Found()) {
    records.data[result.right.earlier].reserved |= kRightConflictMark;
    records.data[result.right.later].reserved |= kRightConflictMark;
  }
  return result;
}
