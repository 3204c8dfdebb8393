// Undo and redo of one glyph in place.
#include "model/font/glyph_undo.h"

#include "model/font/font.h"
#include "model/glyph/glyph.h"

int RestoreGlyphStep(FONT* font, int index, bool redo, uint16_t* kind, uint32_t* flags) {
  if (!font || !font->undo || index < 0 || index >= font->GlyphCount()) return 0;
  GLYPH* g = font->GetGlyph(index);
  UNDOFONTDATA data = font->UndoData();
  uint32_t restored = 0;
  uint16_t stepKind = 0;
  int at = index;
  GLYPH* copy =
      redo ? font->undo->Redo(&data, &at, &restored, &stepKind) : font->undo->Undo(&data, g, &at, &restored, &stepKind);
  if (!copy) return 0;
  if (g) {
    g->Assign(copy);
    delete copy;
  } else {
    font->glyphs->data[index] = copy;
  }
  font->InvalidateNameIndex();
  if (kind) *kind = stepKind;
  if (flags) *flags = restored;
  return 1;
}
