// Adding, placing, moving and deleting glyphs in cells. Each operation keeps
// the glyph's name and Unicode values, the cell map, the Unicode tables and
// every glyph reference in step by the rules of the cell kind.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/encoding/encoding.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/font/font_records.h"
#include "model/font/font_refs.h"

namespace {

// A cell entry has three forms. Both 0xFFFF and -1 mean empty, so code that tests for an empty
// cell must accept either value.
bool IsEmptyEntry(int e) { return e == 0xFFFF || e == -1; }
// The direct form stores glyph index minus 65536, which covers -65536 to -2: glyph 0 is -65536 and
// glyph 5 is -65531. The value -1 is left out because it means empty.
bool IsDirect(int e) { return uint32_t(e) >= 0xFFFF0000u && uint32_t(e) != 0xFFFFFFFFu; }
// Whatever is neither empty nor direct is read as a Unicode value. This reading holds for the
// Unicode-mapped kinds; in the encoding kind the entries are plain glyph indices.
bool IsCode(int e) { return !IsEmptyEntry(e) && !IsDirect(e); }
int Direct(int g) { return g - 65536; }

// Does nothing for a null glyph or a value the glyph does not carry, so callers need not test
// first.
void RemoveUnicode(GLYPH* g, uint32_t u) {
  if (!g) return;
  const int at = g->FindUnicode(u);
  if (at >= 0) g->RemoveUnicodeAt(at);
}

}  // namespace

// ---- Adding ----

int FONT::AddGlyph(GLYPH* glyph, unsigned flags) {
  SetModified(1);
  // On success the font keeps the pointer in its glyph list, or PlaceGlyph copies the contents
  // into an existing glyph and deletes the object. The caller must go on with the returned index,
  // not with the pointer.
  if (!glyph) return -1;
  char buf[256];
  // An unnamed glyph is named from its Unicode values, first through the name table. A candidate
  // that some glyph of the font already holds is passed over, so this step creates no duplicate.
  if (!glyph->name || !glyph->name[0]) {
    bool named = false;
    if (NAMETABLE::global)
      for (int k = 0; k < glyph->UnicodeCount() && !named; ++k) {
        char name[NAMETABLE::kNameBufferSize];
        int h = -1;
        if (NAMETABLE::global->GetNameForUnicode(name, glyph->GetUnicode(k)) && !FindGlyphByName(name, &h, 1)) {
          glyph->SetName(name, true);
          named = true;
        }
      }
    if (!named)
      for (int k = 0; k < glyph->UnicodeCount(); ++k) {
        const uint32_t u = glyph->GetUnicode(k);
        // Values below 0x10000 get at least four hex digits and larger ones the short prefix: 0x41
        // gives uni0041 and 0x1F600 gives u1F600.
        std::snprintf(buf, sizeof buf, u < 0x10000 ? "uni%.4X" : "u%X", u);
        int h = -1;
        if (!FindGlyphByName(buf, &h, 1)) glyph->SetName(buf, true);
      }
  }
  const bool hasName = glyph->name && glyph->name[0];
  int h = -1;
  // From here on h is the index of the glyph that already has this name. It must be corrected when
  // a deletion below renumbers the glyphs.
  const bool held = hasName && FindGlyphByName(glyph->name, &h, 1);

  // In this kind cell n shows glyph n and glyphs carry no Unicode values. Appending the glyph,
  // raising lastCell and writing the identity entry therefore belong together.
  if (cellKind == ckGlyphIndex) {
    if (held) {
      MakeUniqueName(glyph->name, buf);
      glyph->SetName(buf, true);
    } else if (!hasName && MakeNewGlyphName(GlyphCount(), buf, false) >= 0) {
      glyph->SetName(buf, true);
    }
    glyph->ResetUnicodes();
    const int n = GlyphCount();
    AppendGlyph(glyph);
    ++lastCell;
    *cellMap->GetAt(n) = n;
    return n;
  }
  // Without a built cell map there are no cells to keep in step, so the glyph is only appended.
  if (!cellMapBuilt) {
    const int n = GlyphCount();
    AppendGlyph(glyph);
    return n;
  }
  if (IsUnicodeMapped()) {
    // Collects the glyphs that own one of the new glyph's values, each once even when it owns
    // several, because the loop below may delete them.
    std::vector<int> conflicts;
    for (int k = 0; k < glyph->UnicodeCount(); ++k) {
      const int c = UnicodeToGlyphIndex(glyph->GetUnicode(k));
      if (c >= 0 && c != 0xFFFF && std::find(conflicts.begin(), conflicts.end(), c) == conflicts.end())
        conflicts.push_back(c);
    }
    // Flag 16 settles a conflict in favour of the old glyphs: the newcomer gives up all its
    // values, including those nobody else uses.
    if ((flags & 16) && !conflicts.empty()) {
      glyph->ResetUnicodes();
      conflicts.clear();
    }
    for (size_t k = 0; k < conflicts.size(); ++k) {
      const int c = conflicts[k];
      // Without flag 8 the old owner stays in the font but loses all its values, not just the
      // shared one. The extra direct cell keeps it reachable.
      if (!(flags & 8)) {
        if (GLYPH* cg = GetGlyph(c)) cg->ResetUnicodes();
        ++lastCell;
        *cellMap->GetAt(lastCell) = Direct(c);
      } else {
        // With flag 8 the old owner is deleted, which lowers every higher index by one. The name
        // holder h follows, or becomes -1 when it is the deleted glyph itself.
        if (h == c)
          h = -1;
        else if (h > c)
          --h;
        DeleteGlyphs(c, c);
        // The remaining conflicts are indices too. With conflicts 3 and 7, deleting 3 turns 7 into
        // 6, and without this step the next round would delete the wrong glyph.
        for (size_t j = k + 1; j < conflicts.size(); ++j)
          if (conflicts[j] > c) --conflicts[j];
        ForgetGlyphInUnicodeTables(c);
        // Cells that name later glyphs directly follow the deletion.
        for (int cell = 0; cell <= lastCell && cell < cellMap->count; ++cell) {
          // After glyph 5 is deleted, a cell that named 5 directly becomes empty and one that
          // named 8 names 7. Cells holding a code need no change, since they find their glyph
          // through the Unicode tables.
          const int e = cellMap->data[cell];
          if (!IsDirect(e)) continue;
          const int g = e + 65536;
          if (g == c)
            cellMap->data[cell] = -1;
          else if (g > c)
            cellMap->data[cell] = Direct(g - 1);
        }
      }
    }
    // Read only now, because the deletions above lower the count and n must be the index
    // AppendGlyph will give.
    const int n = GlyphCount();
    if (!hasName) {
      if (MakeNewGlyphName(n, buf, false) >= 0) glyph->SetName(buf, true);
    } else if (held && !(flags & 16)) {
      // The newcomer keeps its name and the old holder is renamed. The names are compared again
      // because the holder may have been deleted in the conflict loop.
      if (GLYPH* hg = GetGlyph(h); hg && hg->name && glyph->name && !std::strcmp(hg->name, glyph->name)) {
        if (MakeNewGlyphName(h, buf, false) >= 0) hg->SetName(buf, true);
      }
    } else if (held) {
      MakeUniqueName(glyph->name, buf);
      glyph->SetName(buf, true);
    }
    AppendGlyph(glyph);
    for (int k = 0; k < glyph->UnicodeCount(); ++k) {
      const uint32_t u = glyph->GetUnicode(k);
      // The value now leads to the new glyph. A cell that already holds this code needs no new
      // entry, so a cell is appended only when the search finds none.
      SetUnicodeGlyph(u, n);
      bool shown = false;
      for (int cell = 0; cell <= lastCell && cell < cellMap->count && !shown; ++cell)
        shown = uint32_t(cellMap->data[cell]) == u;
      if (!shown) {
        ++lastCell;
        *cellMap->GetAt(lastCell) = int(u);
      }
    }
    glyphToCellValid = 0;
    return n;
  }
  // The encoding kind.
  if (!hasName) {
    if (MakeNewGlyphName(GlyphCount(), buf, false) >= 0) glyph->SetName(buf, true);
  }
  if (!held) {
    int code = -1;
    // A name known to the encoding decides the cell; any other name goes to a new cell after the
    // last one.
    const int cell = (encoding && encoding->FindName(glyph->name, &code) && code >= 0) ? code : lastCell + 1;
    // Flag 16 must be cleared here, since PlaceGlyph hands such calls back to AddGlyph and the two
    // would call each other without end.
    return PlaceGlyph(cell, glyph, flags & ~16u);
  }
  // The name is taken, so the new glyph goes to the first cell that shows the holder. PlaceGlyph
  // then replaces or displaces that glyph depending on flag 8. If no cell shows it, a new last
  // cell is used.
  if (!(flags & 16)) {
    int cell = lastCell + 1;
    for (int c = 0; c <= lastCell; ++c)
      if (CellToGlyphIndex(c) == h) {
        cell = c;
        break;
      }
    return PlaceGlyph(cell, glyph, flags);
  }
  MakeUniqueName(glyph->name, buf);
  glyph->SetName(buf, true);
  return PlaceGlyph(lastCell + 1, glyph, 0);
}

// ---- Placing ----

// Replacing placement: the glyph in slot i takes the contents of `glyph`,
// which is deleted; every other reference keeps its index.
static void ReplaceInSlot(FONT* font, int i, GLYPH* glyph) {
  // The removal notice and the undo step come before the slot's contents change. The selection
  // list then drops i, as the old glyph no longer exists although its index does.
  font->NotifyGlyphRemoved(i);
  fontrecords::UndoDropGlyph(font, i);
  {
    int w = 0;
    for (int k = 0; k < font->glyphList.count; ++k)
      if (font->glyphList.data[k] != i) font->glyphList.data[w++] = font->glyphList.data[k];
    font->glyphList.count = w;
  }
  GLYPH* g = font->glyphs->data[i];
  // The name is copied out first because Assign overwrites the contents of g. The slot thus keeps
  // its old name, and references by name still find it.
  char name[256];
  std::snprintf(name, sizeof name, "%s", g->name ? g->name : "");
  g->Assign(glyph);
  g->SetName(name, true);
  delete glyph;
  font->InvalidateNameIndex();
  // Glyphs that use i as a component now show other contents, so each of them is reported.
  if (font->glyphEvent)
    for (int j = 0; j < font->GlyphCount(); ++j)
      if (fontrefs::UsesComponent(font->glyphs->data[j], i)) font->glyphEvent(FONT::geComponentChanged, font, j);
}

// Places a glyph at a cell and returns its index, or -1 for null. Flag 16 and the other cell kinds
// branch off first; the rest serves the encoding kind, where a map entry is a glyph index. Flag 8
// replaces the glyph in the cell, and without it that glyph moves to a new last cell.
int FONT::PlaceGlyph(int cell, GLYPH* glyph, unsigned flags) {
  SetModified(1);
  if (!glyph) return -1;
  if (flags & 16) return AddGlyph(glyph, flags);
  if (IsUnicodeMapped()) return PlaceGlyphByUnicode(cell, glyph, flags);
  if (cellKind == ckGlyphIndex) return PlaceGlyphByIndex(cell, glyph, flags);
  const int n = GlyphCount();
  char buf[256];
  int h = -1;
  const bool held = glyph->name && glyph->name[0] && FindGlyphByName(glyph->name, &h, 1);
  int code = -1;
  const bool listed = glyph->name && encoding && encoding->FindName(glyph->name, &code);
  if (flags & 128) {
    // Flag 128 keeps the glyph's own values except those the font already has. The loop runs from
    // the end because a removal moves the later values down.
    for (int k = glyph->UnicodeCount() - 1; k >= 0; --k)
      if (FindGlyphByUnicode(glyph->GetUnicode(k)) >= 0) glyph->RemoveUnicodeAt(k);
  } else {
    glyph->ResetUnicodes();
  }
  if (cell > lastCell || cell < 0) {
    // A cell past the encoded range must not carry a name the encoding lists for some code, so a
    // listed name is changed just like one already in use.
    if (held || listed) {
      MakeUniqueName(glyph->name, buf);
      glyph->SetName(buf, true);
    }
    ++lastCell;
    *cellMap->GetAt(lastCell) = n;
    AppendGlyph(glyph);
    if (!(flags & 128)) AssignUnicodeFromName(glyph);
    glyphToCellValid = 0;
    return n;
  }
  const int i = CellToGlyphIndex(cell);
  if (i < 0 || !GetGlyph(i)) {
    // Only cells below cellCount have a name in the encoding. For an empty cell there that name
    // wins over the glyph's own.
    const char* encName = (encoding && cell < cellCount) ? encoding->GetName(cell) : nullptr;
    if (encName) {
      glyph->SetName(encName, true);
    } else if (held) {
      MakeUniqueName(glyph->name, buf);
      glyph->SetName(buf, true);
    }
    *cellMap->GetAt(cell) = n;
    AppendGlyph(glyph);
    if (!(flags & 128)) AssignUnicodeFromName(glyph);
    glyphToCellValid = 0;
    return n;
  }
  GLYPH* g = glyphs->data[i];
  // The new glyph takes over the name that belongs to this cell. Whether the old glyph ends or is
  // renamed is decided next.
  glyph->SetName(g->name, true);
  if (flags & 8) {
    ReplaceInSlot(this, i, glyph);
    g->SetModified(1);
    AssignUnicodeFromName(g);
    return i;
  }
  // The displaced glyph needs another name before the new one is appended, or two glyphs would
  // share it. Its Unicode is then derived again from the changed name.
  MakeUniqueName(g->name, buf);
  g->SetName(buf, true);
  InvalidateNameIndex();
  AssignUnicodeFromName(g);
  ++lastCell;
  *cellMap->GetAt(lastCell) = i;
  cellMap->data[cell] = n;
  AppendGlyph(glyph);
  AssignUnicodeFromName(glyph);
  glyphToCellValid = 0;
  return n;
}

int FONT::PlaceGlyphByUnicode(int cell, GLYPH* glyph, unsigned flags) {
  SetModified(1);
  if (!glyph) return -1;
  // The glyph's own values are dropped in all cases. What it gets below comes from the cell it
  // lands in.
  glyph->ResetUnicodes();
  const int n = GlyphCount();
  char buf[256];
  int h = -1;
  const bool held = glyph->name && glyph->name[0] && FindGlyphByName(glyph->name, &h, 1);
  int code = -1;
  const bool listed = glyph->name && encoding && encoding->FindName(glyph->name, &code);
  if (cell > lastCell || cell < 0) {
    if (held || listed) {
      MakeUniqueName(glyph->name, buf);
      glyph->SetName(buf, true);
    }
    ++lastCell;
    *cellMap->GetAt(lastCell) = Direct(n);
    AppendGlyph(glyph);
    glyphToCellValid = 0;
    return n;
  }
  const int i = CellToGlyphIndex(cell);
  if (i < 0 || !GetGlyph(i)) {
    const uint32_t c = GetCellCode(cell);
    // An empty cell may still stand for a code. Then the entry, the Unicode table and the glyph's
    // values are all set to it; otherwise the cell names the glyph directly.
    if (c != 0xFFFF && c != 0xFFFFFFFFu) {
      *cellMap->GetAt(cell) = int(c);
      SetUnicodeGlyph(c, n);
      glyph->AddUnicode(c);
    } else {
      *cellMap->GetAt(cell) = Direct(n);
    }
    if (!glyph->name || !glyph->name[0] || held) NameGlyphFromUnicode(glyph, cell);
    AppendGlyph(glyph);
    glyphToCellValid = 0;
    return n;
  }
  GLYPH* g = glyphs->data[i];
  const int e = cellMap->data[cell];
  glyph->SetName(g->name, true);
  // Decided before any value is removed, because the count of g changes below. Outside the encoded
  // range the code passes on only if the old glyph carried values at all.
  const bool takesCode = IsCode(e) && (cell < cellCount || g->UnicodeCount() > 0);
  if (flags & 8) {
    ReplaceInSlot(this, i, glyph);
    g->ResetUnicodes();
    if (takesCode) g->AddUnicode(uint32_t(e));
    return i;
  }
  // The displaced glyph loses only this cell's code and keeps its others. A direct cell at the end
  // still shows it if no value is left.
  if (IsCode(e)) RemoveUnicode(g, uint32_t(e));
  MakeUniqueName(g->name, buf);
  g->SetName(buf, true);
  InvalidateNameIndex();
  ++lastCell;
  *cellMap->GetAt(lastCell) = Direct(i);
  if (takesCode) glyph->AddUnicode(uint32_t(e));
  // A cell with a code keeps its entry, since only the table behind it has to point to n. A direct
  // cell must be rewritten itself.
  if (IsCode(e))
    SetUnicodeGlyph(uint32_t(e), n);
  else
    cellMap->data[cell] = Direct(n);
  AppendGlyph(glyph);
  glyphToCellValid = 0;
  return n;
}

int FONT::PlaceGlyphByIndex(int cell, GLYPH* glyph, unsigned flags) {
  if (!glyph) return -1;
  if (cell < 0) cell = 0;
  if (cell >= GlyphCount()) return AddGlyph(glyph, flags);
  SetModified(1);
  char buf[256];
  // The name of the new glyph must not collide with the glyph it replaces
  // or displaces; the number is the cell.
  if (MakeNewGlyphName(cell, buf, false) >= 0) glyph->SetName(buf, true);
  glyph->ResetUnicodes();
  if (!(flags & 8)) {
    const int n = GlyphCount();
    AppendGlyph(glyph);
    // Appending and swapping avoids shifting the glyphs between. With 10 glyphs and cell 3, the
    // new glyph arrives as 10 and ends at 3, while the old one moves to 10.
    SwapGlyphs(cell, n);
    *cellMap->GetAt(n) = n;
    ++lastCell;
    return cell;
  }
  const int before = GlyphCount();
  DeleteGlyphs(cell, cell);
  // DeleteGlyphs closed the gap, so references from this index on are raised again to make room
  // for the insertion below.
  for (int i = 0; i < GlyphCount(); ++i) fontrefs::Shift(glyphs->data[i], cell, 1);
  {
    std::vector<int> raise(size_t(before), 0);
    // For cell 2 and 5 glyphs the table is 0, 1, 3, 4, 5: indices from the cell on go up by one.
    // The undo records and the glyph list get the same shift.
    for (int k = 0; k < before; ++k) raise[size_t(k)] = k >= cell ? k + 1 : k;
    fontrecords::UndoMapGlyphs(this, raise.data(), before);
    for (int k = 0; k < glyphList.count; ++k)
      if (glyphList.data[k] >= cell) ++glyphList.data[k];
  }
  glyphs->InsertAt(&glyph, cell, 1);
  InvalidateNameIndex();
  return cell;
}

int FONT::NewGlyph(const char* name, const int16_t* widths) {
  const int layers = LayerCount();
  GLYPH* g = new GLYPH(layers);
  g->SetName(name, true);
  // When widths is given it must hold an entry for each layer; null gives zero advances.
  for (int l = 0; l < layers; ++l) g->SetAdvance(l, widths ? widths[l] : 0);
  return AddGlyph(g, 0);
}

int FONT::NewGlyphHalfEm(const char* name) {
  int16_t widths[16];
  for (int16_t& w : widths) w = int16_t(UnitsPerEm() >> 1);
  return NewGlyph(name, widths);
}

// ---- Moving ----

// Renames through the encoding (flag 64): the target code takes the glyph's
// name and the source code, when encoded, a placeholder name.
static void RenameEncodingCodes(FONT* font, int from, int to, const char* name) {
  // Both encodings are changed so that they stay alike. Source code 65 would get the name _0065.
  for (ENCODING* e : {font->encoding, font->customEncoding}) {
    if (!e) continue;
    e->SetName(to, name);
    if (from < e->Count()) {
      char ph[32];
      std::snprintf(ph, sizeof ph, "_%04i", from);
      e->SetName(from, ph);
    }
  }
}

int FONT::MoveCell(int from, int to, unsigned flags) {
  if (IsUnicodeMapped()) return MoveCellByUnicode(from, to, flags);
  if (from == to) return 1;
  if (cellKind == ckGlyphIndex) return MoveGlyph(from, to);
  const int a = CellToGlyphIndex(from), b = CellToGlyphIndex(to);
  GLYPH* A = GetGlyph(a);
  GLYPH* B = GetGlyph(b);
  // Nothing is changed when there is no encoding, when both cells are empty or when both show
  // glyph 0.
  if (!encoding || (!A && !B) || (a == 0 && b == 0)) return 0;
  SetModified(1);
  char buf[256];
  // Runs after the target is written: with flag 2 RemoveCell may close the gap and move later
  // cells down, so cell numbers taken before it can be stale.
  auto vacate = [&]() {
    if (flags & 2)
      RemoveCell(from);
    else
      *cellMap->GetAt(from) = 0xFFFF;
  };
  if (A && !B) {
    if (flags & 1) {
      // With flag 1 the name follows the cell. Leaving the encoded range gives a new name;
      // entering it either takes the encoding's name or, with flag 64, changes the encoding to fit
      // the glyph.
      if (from < cellCount && to >= cellCount) {
        if (MakeNewGlyphName(to, buf, false) >= 0) A->SetName(buf, true);
      } else if (to < cellCount) {
        if (flags & 64)
          RenameEncodingCodes(this, from, to, A->name);
        else if (const char* en = encoding->GetName(to))
          A->SetName(en, true);
      }
      InvalidateNameIndex();
    }
    *cellMap->GetAt(to) = a;
    vacate();
  } else if (!A && B) {
    // Moving an empty cell onto a glyph clears the target: flag 8 deletes the glyph, otherwise one
    // in the encoded range moves to a new last cell.
    if (flags & 8) {
      DeleteCells(to, to, nullptr);
    } else if (to < cellCount) {
      MakeUniqueName(B->name, buf);
      B->SetName(buf, true);
      InvalidateNameIndex();
      ++lastCell;
      *cellMap->GetAt(lastCell) = b;
      cellMap->data[to] = 0xFFFF;
    }
  } else {
    if (flags & 1) {
      if ((flags & 64) && to < cellCount)
        RenameEncodingCodes(this, from, to, A->name);
      else
        A->SetName(B->name, true);
      InvalidateNameIndex();
    }
    if (flags & 8) {
      // The index map stays open until the last use of indexMap[a]. With a = 7 and b = 3, the
      // moved glyph is 6 after the deletion, and the target cell must get 6.
      BeginIndexMap();
      DeleteGlyphs(b, b);
      IndexMapDelete(b);
      RemapCellEntriesThroughMap(indexMap, indexMapCount);
      *cellMap->GetAt(to) = indexMap[a];
      vacate();
      if (GLYPH* moved = GetGlyph(indexMap[a])) moved->SetModified(1);
      EndIndexMap();
    } else {
      // With flag 1 A may already have B's name, so B is renamed before both remain in the font.
      MakeUniqueName(B->name, buf);
      B->SetName(buf, true);
      InvalidateNameIndex();
      ++lastCell;
      *cellMap->GetAt(lastCell) = b;
      *cellMap->GetAt(to) = a;
      vacate();
    }
  }
  if (to > lastCell) lastCell = to;
  glyphToCellValid = 0;
  return 1;
}

// Cell entries that are glyph indices follow an index map; entries that
// are not indices of the map read as empty afterwards.
void FONT::RemapCellEntriesThroughMap(const int* map, int count) {
  for (int c = 0; c <= lastCell && c < cellMap->count; ++c) {
    const int e = cellMap->data[c];
    cellMap->data[c] = (e >= 0 && e < count) ? map[e] : -1;
  }
}

// Unicode tables and direct-form cells follow an index map.
void FONT::RewriteLookupsThroughMap(const int* map, int count) {
  if (unicodeToGlyph)
    for (int u = 0; u < 65536; ++u) {
      const int v = unicodeToGlyph[u];
      if (v == 0xFFFF) continue;
      const int nv = v < count ? map[v] : -1;
      unicodeToGlyph[u] = nv < 0 ? 0xFFFF : uint16_t(nv);
    }
  for (int c = 0; c <= lastCell && c < cellMap->count; ++c) {
    const int e = cellMap->data[c];
    if (!IsDirect(e)) continue;
    const int g = e + 65536;
    const int ng = g < count ? map[g] : -1;
    cellMap->data[c] = ng < 0 ? -1 : Direct(ng);
  }
  // Runs from the end because RemoveAt moves the later records down.
  for (int k = bigUnicodes.count - 1; k >= 0; --k) {
    const int g = bigUnicodes.data[k].glyph;
    const int ng = (g >= 0 && g < count) ? map[g] : -1;
    if (ng < 0)
      bigUnicodes.RemoveAt(k, 1);
    else
      bigUnicodes.data[k].glyph = ng;
  }
}

int FONT::MoveCellByUnicode(int from, int to, unsigned flags) {
  if (from == to) return 1;
  const int a = CellToGlyphIndex(from), b = CellToGlyphIndex(to);
  GLYPH* A = GetGlyph(a);
  GLYPH* B = GetGlyph(b);
  if (!A && !B) return 0;
  // Gives the code in a cell, or -1 when the cell is empty, direct or outside the map, so one sign
  // test covers these cases below.
  auto entry = [&](int cell) {
    const int e = (cell >= 0 && cell < cellMap->count) ? cellMap->data[cell] : -1;
    return IsCode(e) ? e : -1;
  };
  const int cf = entry(from), ct = entry(to);
  const bool keepSource = flags & 32;
  bool raise = true;
  if (A && !B) {
    const uint32_t c = GetCellCode(to);
    const bool hasCode = c != 0xFFFF && c != 0xFFFFFFFFu;
    // Keeping the source means giving A a further code. Without a code at the target there is none
    // to add, and the call returns before changing anything.
    if (keepSource && !hasCode) return 0;
    if (!keepSource) {
      if (cf >= 0) {
        RemoveUnicode(A, uint32_t(cf));
        SetUnicodeGlyph(uint32_t(cf), -1);
      }
      *cellMap->GetAt(from) = 0xFFFF;
    }
    if (!hasCode) {
      *cellMap->GetAt(to) = Direct(a);
    } else {
      *cellMap->GetAt(to) = int(c);
      SetUnicodeGlyph(c, a);
      A->AddUnicode(c);
    }
  } else if (!A && B) {
    if (flags & 8) {
      DeleteCells(to, to, nullptr);
    } else {
      if (ct >= 0) {
        RemoveUnicode(B, uint32_t(ct));
        SetUnicodeGlyph(uint32_t(ct), -1);
      }
      *cellMap->GetAt(to) = 0xFFFF;
      ++lastCell;
      *cellMap->GetAt(lastCell) = Direct(b);
    }
  } else if (!(flags & 8)) {
    raise = false;
    // Taken before B loses the target code, because both the transfer to A and the need for a
    // spare cell depend on the old count.
    const int bCount = B->UnicodeCount();
    if (ct < 0)
      *cellMap->GetAt(to) = Direct(a);
    else
      SetUnicodeGlyph(uint32_t(ct), a);
    if (bCount > 0 && ct >= 0) A->AddUnicode(uint32_t(ct));
    if (ct >= 0) RemoveUnicode(B, uint32_t(ct));
    // With two or more values B remains visible under its other codes. With fewer it would vanish
    // from the cells, so it gets a direct one.
    if (bCount < 2) {
      ++lastCell;
      *cellMap->GetAt(lastCell) = Direct(b);
    }
    if (ct < 0 || !keepSource) {
      if (cf >= 0) {
        SetUnicodeGlyph(uint32_t(cf), -1);
        RemoveUnicode(A, uint32_t(cf));
      }
      *cellMap->GetAt(from) = 0xFFFF;
    }
  } else {
    if (!keepSource) {
      if (cf >= 0) RemoveUnicode(A, uint32_t(cf));
      A->SetModified(1);
    }
    if (B->UnicodeCount() > 0 && ct >= 0) A->AddUnicode(uint32_t(ct));
    BeginIndexMap();
    // Must precede DropCellCode, which may remove one of B's values. Both test for fewer than two
    // values, so the map records a deletion exactly when the glyph is deleted.
    if (B->UnicodeCount() < 2) IndexMapDelete(b);
    if (DropCellCode(to)) {
      DeleteGlyphs(b, b);
      RewriteLookupsThroughMap(indexMap, indexMapCount);
    }
    // The index of A after a possible deletion of B. The tables were rewritten above, so the
    // entries set from here on must use the new number.
    const int a2 = indexMap[a];
    if (ct < 0)
      *cellMap->GetAt(to) = Direct(a2);
    else
      SetUnicodeGlyph(uint32_t(ct), a2);
    if (ct < 0 || !keepSource) {
      if (cf >= 0) SetUnicodeGlyph(uint32_t(cf), -1);
      *cellMap->GetAt(from) = 0xFFFF;
    }
    EndIndexMap();
  }
  if (raise && to > lastCell) lastCell = to;
  glyphToCellValid = 0;
  SetModified(1);
  return 1;
}

// ---- Deleting ----

int FONT::DropCellCode(int cell) {
  // Returns 1 when the caller should delete the glyph, because it has fewer than two values.
  // Otherwise it takes away this cell's value, or the first one when the cell's is not found, and
  // returns 0.
  if (cell > 10000000) return 0;
  GLYPH* g = GetGlyph(CellToGlyphIndex(cell));
  if (!g) return 0;
  if (g->UnicodeCount() < 2) return 1;
  const int e = cell < cellMap->count ? cellMap->data[cell] : -1;
  const int at = g->FindUnicode(uint32_t(e));
  g->RemoveUnicodeAt(at >= 0 ? at : 0);
  return 0;
}

void FONT::DeleteCells(int first, int last, const uint32_t* selection) {
  SetModified(1);
  InvalidateNameIndex();
  const int n = GlyphCount();
  // Counts how many uses each glyph has left; it is deleted at zero. In the Unicode-mapped kinds a
  // glyph with two values survives the loss of one cell, while in the others a single cell is
  // enough.
  std::vector<int> counter(size_t(std::max(n, 1)), 1);
  if (IsUnicodeMapped())
    for (int i = 0; i < n; ++i)
      if (glyphs->data[i]) counter[size_t(i)] = std::max(1, glyphs->data[i]->UnicodeCount());
  BeginIndexMap();
  for (int c = std::max(first, 0); c <= last; ++c) {
    // The selection is a bit set with 32 cells to a word: cell 37 is bit 5 of word 1. A null
    // selection takes the whole range.
    if (selection && !(selection[c >> 5] >> (c & 31) & 1u)) continue;
    const int g = CellToGlyphIndex(c);
    if (g < 0 || g >= n || !glyphs->data[g]) continue;
    if (IsUnicodeMapped() && counter[size_t(g)] > 1) {
      const int e = cellMap->data[c];
      GLYPH* glyph = glyphs->data[g];
      const int at = glyph->FindUnicode(uint32_t(e));
      glyph->RemoveUnicodeAt(at >= 0 ? at : 0);
    }
    --counter[size_t(g)];
  }
  int next = 0;
  // Survivors are numbered without gaps and the rest get -1. Of four glyphs with glyph 1 deleted,
  // the map is 0, -1, 1, 2.
  for (int i = 0; i < n; ++i) indexMap[i] = (glyphs->data[i] && counter[size_t(i)] > 0) ? next++ : -1;
  // References, undo records and the glyph list are mapped while the array still has its old
  // order, since the map is indexed by old numbers.
  for (int i = 0; i < n; ++i)
    if (indexMap[i] >= 0) fontrefs::RemapByTable(glyphs->data[i], indexMap, n, glyphs, true);
  fontrecords::UndoRemapGlyphs(this, indexMap, n);
  {
    int w = 0;
    for (int k = 0; k < glyphList.count; ++k) {
      const int v = glyphList.data[k];
      const int nv = (v >= 0 && v < n) ? indexMap[v] : v;
      if (nv >= 0) glyphList.data[w++] = nv;
    }
    glyphList.count = w;
  }
  int w = 0;
  for (int i = 0; i < n; ++i) {
    if (indexMap[i] < 0) {
      delete glyphs->data[i];
      continue;
    }
    glyphs->data[w++] = glyphs->data[i];
  }
  glyphs->count = w;
  glyphs->Compact(false);
  // Comes before EndIndexMap because the listeners' renumbering needs the map.
  NotifyGlyphsRenumbered(indexMap);
  EndIndexMap();
}

void FONT::DeleteGlyphAtCell(int cell, unsigned flags) {
  int g = CellToGlyphIndex(cell);
  if (g < 0) return;
  // Flag 4 is for cells still numbered by an open index map. The index is translated first, and
  // nothing happens when no map is open or the glyph is already gone.
  if (flags & 4) {
    if (!indexMap || g >= indexMapCount) return;
    g = indexMap[g];
    if (g < 0) return;
  }
  DeleteGlyphs(g, g);
  if (!(flags & 128)) RemoveGlyphFromCellMap(g);
}

void FONT::RemoveGlyphFromCellMap(int g) {
  if (cellKind == ckGlyphIndex) {
    --lastCell;
    return;
  }
  if (cellKind != ckEncoding && !IsUnicodeMapped()) return;
  // Which cells show g is decided before the tables change.
  std::vector<bool> shows(size_t(std::max(lastCell + 1, 0)), false);
  for (int c = 0; c <= lastCell; ++c) shows[size_t(c)] = CellToGlyphIndex(c) == g;
  std::vector<int> kept;
  for (int c = 0; c <= lastCell && c < cellMap->count; ++c) {
    int e = cellMap->data[c];
    // Cells in the encoded range stay and become empty, while later cells that showed g are
    // dropped and the following ones move down. In the encoding kind indices above g also fall by
    // one, so 8 becomes 7 when g is 5.
    if (c < cellCount) {
      if (shows[size_t(c)])
        e = 0xFFFF;
      else if (cellKind == ckEncoding && e > g && e != 0xFFFF)
        --e;
      kept.push_back(e);
    } else if (!shows[size_t(c)]) {
      if (cellKind == ckEncoding && e > g && e != 0xFFFF) --e;
      kept.push_back(e);
    }
  }
  if (IsUnicodeMapped())
    for (int& e : kept)
      if (IsDirect(e) && e + 65536 > g) --e;
  // Taken before lastCell changes, so the cells freed at the end of the old range can be cleared.
  const int oldCount = std::min(lastCell + 1, cellMap->count);
  for (int c = 0; c < int(kept.size()); ++c) cellMap->data[c] = kept[size_t(c)];
  for (int c = int(kept.size()); c < oldCount; ++c) cellMap->data[c] = -1;
  lastCell = int(kept.size()) - 1;
  if (IsUnicodeMapped()) ForgetGlyphInUnicodeTables(g);
  glyphToCellValid = 0;
}

void FONT::RemoveCell(int cell) {
  if (cell > 10000000 || cell < 0) return;
  // A cell in the encoded range is only emptied, because its number is its code. A later one is
  // cut out and its successors move down. No glyph is deleted in either case.
  if (cell < cellCount) {
    *cellMap->GetAt(cell) = 0xFFFF;
    return;
  }
  if (cell > lastCell) return;
  for (int c = cell; c < lastCell && c + 1 < cellMap->count; ++c) cellMap->data[c] = cellMap->data[c + 1];
  if (lastCell < cellMap->count) cellMap->data[lastCell] = -1;
  --lastCell;
  glyphToCellValid = 0;
}
