// Undo and redo of one glyph in place.
#include "model/font/glyph_undo.h"

#include <algorithm>

#include "model/font/font.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph.h"

// The caller's outputs are written only after a step has been restored; with a result of 0 they
// keep their old values.
int RestoreGlyphStep(FONT* font, int index, bool redo, uint16_t* kind, uint32_t* flags, int* restoredIndex) {
  const bool marked = index == kUndoLastMarked;
  if (!font || !font->undo || (!marked && (index < 0 || index >= font->GlyphCount()))) return 0;
  GLYPH* g = marked ? nullptr : font->GetGlyph(index);
  UNDOFONTDATA data = font->UndoData();
  uint32_t restored = 0;
  uint16_t stepKind = 0;
  int at = index;
  GLYPH* copy =
      redo ? font->undo->Redo(&data, &at, &restored, &stepKind) : font->undo->Undo(&data, g, &at, &restored, &stepKind);
  if (!copy) return 0;
  // The index now comes from the undo list and not from the caller, so it is checked again. The
  // copy belongs to this function and is deleted if its slot no longer exists.
  if (at < 0 || at >= font->GlyphCount()) {
    delete copy;
    return 0;
  }
  g = font->GetGlyph(at);
  if (g) {
    g->Assign(copy);
    delete copy;
  } else {
    // An empty slot takes over the copy itself, so here it must not be deleted.
    font->glyphs->data[at] = copy;
  }
  // The restored glyph may carry another name than the one it replaced.
  font->InvalidateNameIndex();
  if (kind) *kind = stepKind;
  if (flags) *flags = restored;
  if (restoredIndex) *restoredIndex = at;
  return 1;
}

int RestoreGlyphGroup(FONT* font, bool redo, std::vector<int32_t>* changed, uint32_t* flags) {
  // The flags are cleared before the first return, so they read 0 even when the font has no undo
  // list.
  if (flags) *flags = 0;
  if (!font || !font->undo) return 0;
  UNDOFONTDATA data = font->UndoData();
  auto current = [font](int index) -> const GLYPH* {
    return index >= 0 && index < font->GlyphCount() ? font->GetGlyph(index) : nullptr;
  };
  // RestoreGroup calls this for the glyphs of the group. It takes ownership of the copy: it is
  // deleted or ends up in the font.
  auto place = [font, changed](int index, GLYPH* copy, uint16_t kind) {
    if (index < 0 || index >= font->GlyphCount()) {
      delete copy;
      return;
    }
    // The bounds must be measured before Assign overwrites the outline, as the shift is the
    // difference between the two states.
    const std::vector<int16_t> leftsBefore = GlyphLeftBounds(font, index);
    if (GLYPH* g = font->GetGlyph(index)) {
      g->Assign(copy);
      delete copy;
    } else {
      font->glyphs->data[index] = copy;
    }
    std::vector<int32_t> moved;
    if (kind == kUndoShiftsComponents) moved = ShiftComponentsWithOutline(font, index, leftsBefore);
    if (!changed) return;
    for (int32_t g : moved)
      if (std::find(changed->begin(), changed->end(), g) == changed->end()) changed->push_back(g);
    if (std::find(changed->begin(), changed->end(), index) == changed->end()) changed->push_back(index);
  };
  const int n = font->undo->RestoreGroup(&data, redo, current, place, flags);
  if (n > 0) font->InvalidateNameIndex();
  return n;
}

bool CanRestoreGlyphGroup(const FONT* font, bool redo) {
  if (!font || !font->undo) return false;
  return (redo ? font->undo->GroupToRedo() : font->undo->GroupToUndo()) > 0;
}

std::vector<int16_t> GlyphLeftBounds(const FONT* font, int index) {
  std::vector<int16_t> lefts;
  const GLYPH* g = font && index >= 0 && index < font->GlyphCount() ? font->GetGlyph(index) : nullptr;
  if (!g || g->GetNodeCount() == 0) return lefts;
  for (int m = 0; m < g->layers; ++m) {
    __RECT<short> box;
    g->GetBoundingBox(m, &box, font->glyphs);
    lefts.push_back(box.left);
  }
  return lefts;
}

std::vector<int32_t> ShiftComponentsWithOutline(FONT* font, int index, const std::vector<int16_t>& leftsBefore) {
  std::vector<int32_t> changed;
  const std::vector<int16_t> lefts = GlyphLeftBounds(font, index);
  if (lefts.empty() || leftsBefore.empty()) return changed;
  // Masters that exist on only one side have nothing to compare with and are left out.
  const size_t masters = std::min(lefts.size(), leftsBefore.size());
  for (int i = 0; i < font->GlyphCount(); ++i) {
    GLYPH* other = font->GetGlyph(i);
    if (!other || !other->components) continue;
    bool touched = false;
    for (int c = 0; c < other->components->count; ++c) {
      SEACDATA& s = other->components->data[c];
      if (s.index != index) continue;
      for (size_t m = 0; m < masters && int(m) < other->layers; ++m) {
        // If the left bound goes from 50 back to 30, the move is -20 and a component at x 10 goes
        // to 30. Its left edge stays at 60.
        const int32_t move = int32_t(lefts[m]) - leftsBefore[m];
        const int16_t x = int16_t(int16_t(s.shift[m] & 0xFFFF) - move);
        // Only the low 16 bits hold x; the high half is kept as it is. The cast to uint16_t stops
        // the sign of a negative x from spilling into it: 0x0005000A becomes 0x0005001E for an x
        // of 30.
        s.shift[m] = (s.shift[m] & 0xFFFF0000u) | uint16_t(x);
      }
      touched = true;
    }
    if (touched) {
      other->SetModified(1);
      changed.push_back(i);
    }
  }
  return changed;
}
