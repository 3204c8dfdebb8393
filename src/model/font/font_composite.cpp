// Composite glyphs built from text recipes: accented letters from a base and
// accents (placed by anchors or by the boxes and vertical metrics),
// ligatures from parts, alternates from their base, and whatever the alias
// table knows how to compose.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/font/font.h"
#include "model/font/font_records.h"
#include "model/font/font_refs.h"

namespace {

// Longer recipes are cut to this many bytes. The alias buffer in GenerateGlyph adds one for the
// terminator.
constexpr size_t kRecipeMax = 255;
constexpr size_t kPartNameMax = 127;

// Halves go down, not away from zero: 2.5 gives 2 and -2.5 gives -3.
int Round(double v) { return int(std::ceil(v - 0.5)); }
int AdvanceX(const GLYPH* g, int layer) { return g ? PackedX(g->GetAdvance(layer, nullptr)) : 0; }

// Appends the outline of `part` (components turned into outline) shifted by
// dx[l] in each layer.
void AppendShiftedOutline(GLYPH* target, const GLYPH* part, const int* dx, EXARRAY<GLYPH*>* glyphs) {
  // Decompose changes the glyph it is given, so it works on a copy and the font's own part stays
  // as it was.
  GLYPH copy(*part);
  fontrefs::Decompose(&copy, glyphs);
  const int L = target->layers;
  for (int i = 0; i < copy.nodeCount; ++i) {
    const NODE* n = copy.GetNode(i);
    NODE out;
    NODE::Init(&out, L, n->header);
    for (int p = 0; p < n->PointCount(); ++p)
      for (int l = 0; l < L; ++l) {
        // A part with fewer layers than the target lends its layer 0 to the layers it lacks.
        const int sl = l < copy.layers ? l : 0;
        out.SetXY(p, l, L, n->X(p, sl, copy.layers) + dx[l], n->Y(p, sl, copy.layers));
      }
    target->AppendNode(&out);
  }
}

// Moves nodes only. Components keep their shifts, so a glyph that has any must be decomposed
// first.
void ShiftOutline(GLYPH* g, const int* dx) {
  const int L = g->layers;
  for (int i = 0; i < g->nodeCount; ++i) {
    NODE* n = g->GetNode(i);
    for (int p = 0; p < n->PointCount(); ++p)
      for (int l = 0; l < L; ++l) n->SetXY(p, l, L, n->X(p, l, L) + dx[l], n->Y(p, l, L));
  }
}

// Both coordinates share one packed value, so they are unpacked, added to and packed again
// together.
void AddToShift(SEACDATA& c, int l, int dx, int dy) {
  c.shift[l] = PackShortPoint(PackedX(c.shift[l]) + dx, PackedY(c.shift[l]) + dy);
}

// Reads a decimal run (at most 255 digits) with an optional minus sign.
bool ReadNumber(const std::string& s, size_t& i, bool allowSign, long* out) {
  size_t j = i;
  bool neg = false;
  if (allowSign && j < s.size() && s[j] == '-') {
    neg = true;
    ++j;
  }
  const size_t start = j;
  long v = 0;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9' && j - start < 255) {
    // Once v reaches 100000000, further digits are consumed but ignored. The largest result is
    // therefore 999999999, which fits a 32-bit long.
    if (v < 100000000) v = v * 10 + (s[j] - '0');
    ++j;
  }
  if (j == start) return false;
  i = j;
  *out = neg ? -v : v;
  return true;
}

}  // namespace

// Pairs an anchor of the mark whose name starts with '_' with the base anchor of the same name
// without it, so "_top" meets "top". The shift makes the two coincide: base anchor (300, 700) and
// mark anchor (150, 500) give (150, 200). Returns 0 and leaves `shifts` untouched when either is
// missing.
int FONT::AttachByAnchor(const GLYPH* base, const GLYPH* mark, const char* anchorName, int32_t (*shifts)[2],
                         int layers) {
  if (!anchorName || anchorName[0] != '_' || !base || !mark || !base->otdata || !mark->otdata) return 0;
  const int m = mark->otdata->FindAnchor(anchorName, false);
  const int b = base->otdata->FindAnchor(anchorName + 1, false);
  if (m < 0 || b < 0) return 0;
  const OTANCHOR& ma = mark->otdata->anchors.data[m];
  const OTANCHOR& ba = base->otdata->anchors.data[b];
  for (int l = 0; l < layers && l < 16; ++l) {
    shifts[l][0] = ba.positions[l][0] - ma.positions[l][0];
    shifts[l][1] = ba.positions[l][1] - ma.positions[l][1];
  }
  return 1;
}

// The name is set after Assign so that the requested one wins, and the Unicode values are then
// derived from that name.
int FONT::CopyGlyphAs(GLYPH* target, const char* name, int index) {
  const GLYPH* src = GetGlyph(index);
  if (!src || !target) return 0;
  target->Assign(src);
  target->SetName(name, true);
  AssignUnicodeFromName(target);
  return 1;
}

// Builds a new glyph and returns it without adding it to the font here. It tries an existing
// glyph, an alias and a dotted suffix first, then walks the recipe part by part. Flag 1 keeps
// ligature parts as components instead of outlines; flag 2 lets an alias win over an existing
// glyph. Returns null for a null recipe, or when the recipe names an existing glyph that is also
// the target and flag 2 is off.
GLYPH* FONT::GenerateGlyph(const char* recipeText, const char* name, bool rightToLeft, unsigned flags,
                           const char* anchorName) {
  if (!recipeText) return nullptr;
  std::string recipe(recipeText, strnlen(recipeText, kRecipeMax));
  std::string target;
  if (name) {
    target = name;
  } else {
    // Without an explicit name, "A+acute=Aacute" splits into recipe "A+acute" and target "Aacute".
    // With no '=', the recipe itself serves as the name.
    const size_t eq = recipe.find('=');
    if (eq != std::string::npos) {
      target = recipe.substr(eq + 1);
      recipe.resize(eq);
    } else {
      target = recipe;
    }
  }
  const int layers = LayerCount();
  GLYPH* glyph = new GLYPH(layers);
  glyph->SetName(target.c_str(), true);
  AssignUnicodeFromName(glyph);
  InvalidateNameIndex();

  auto copyExisting = [&](int index) -> GLYPH* {
    CopyGlyphAs(glyph, target.c_str(), index);
    return glyph;
  };
  // A recipe without '+' may simply be a glyph name, and this includes ligature names such as
  // "f_i", which are looked up whole before being split.
  if (recipe.find('+') == std::string::npos) {
    int existing = -1;
    const bool exists = FindGlyphByName(recipe.c_str(), &existing, 1);
    if (exists && !(flags & 2)) {
      if (recipe != target) return copyExisting(existing);
      delete glyph;
      return nullptr;
    }
    char alias[kRecipeMax + 1];
    if (FindAlias(recipe.c_str(), alias, sizeof alias)) {
      recipe = alias;
    } else if (exists) {
      return copyExisting(existing);
    }
    if (recipe.find('+') == std::string::npos) {
      // An alias may expand to a plain glyph name. With flag 2 that glyph is copied outright;
      // otherwise the loop below adds it as a component.
      int again = -1;
      if (FindGlyphByName(recipe.c_str(), &again, 1) && (flags & 2)) return copyExisting(again);
    }
  }
  if (recipe.find('.') != std::string::npos && recipe.find('+') == std::string::npos &&
      recipe.find('_') == std::string::npos) {
    // Only the last suffix goes, so "a.sc.alt" is built from "a.sc".
    recipe.resize(recipe.rfind('.'));
    if (const GLYPH* base = GetGlyphByName(recipe.c_str())) {
      glyph->CONTOUR::Assign(base);
      for (int l = 0; l < layers; ++l) glyph->SetAdvance(l, AdvanceX(base, l));
      return glyph;
    }
  }

  // Says how the next part is placed. The separator after each part sets it for the one that
  // follows.
  enum { kBase, kAccent, kLigature, kEnd } mode = kBase;
  // The per-layer arrays have 16 slots and are indexed up to `layers`, so the font must not have
  // more layers than that.
  int advance[16] = {};
  // Stands in for the first part that can't be found, so `base`, `first` and `previous` still
  // point at a glyph. Later missing parts are skipped.
  GLYPH* placeholder = nullptr;
  const GLYPH* base = nullptr;      // what accents attach to
  const GLYPH* first = nullptr;     // whose advance centres accents
  const GLYPH* previous = nullptr;  // previous ligature part, for kerning
  int missing = 0;
  bool decompose = false;
  // Placement modifiers of the current accent.
  int hmode = 0, vmode = 0, offset = 0, scale = 100;
  const int upm = UnitsPerEm();

  size_t i = 0;
  // The `<=` lets an empty name be read at the very end, as after the '+' in "A+". It counts as a
  // missing part.
  while (mode != kEnd && i <= recipe.size()) {
    // The part's name, quoted or unquoted.
    std::string part;
    // Quotes let a name contain separator characters. An unclosed quote runs to the end of the
    // recipe.
    if (i < recipe.size() && recipe[i] == '\'') {
      const size_t close = recipe.find('\'', i + 1);
      const size_t end = close == std::string::npos ? recipe.size() : close;
      part = recipe.substr(i + 1, end - i - 1);
      i = close == std::string::npos ? recipe.size() : close + 1;
    } else {
      const size_t end = recipe.find_first_of("+_=%", i);
      const size_t stop = end == std::string::npos ? recipe.size() : end;
      part = recipe.substr(i, stop - i);
      i = stop;
    }
    if (part.size() > kPartNameMax) part.resize(kPartNameMax);
    int index = -1;
    const GLYPH* pg = nullptr;
    if (!part.empty() && FindGlyphByName(part.c_str(), &index, 1)) pg = GetGlyph(index);
    bool skip = false;
    if (!pg) {
      if (missing++ == 0) {
        placeholder = new GLYPH(layers);
        pg = placeholder;
        index = -1;
      } else {
        skip = true;
      }
    }
    if (!skip) {
      if (mode == kBase) {
        base = first = previous = pg;
        if (pg != placeholder) fontrefs::AddComponent(glyph, index, glyphs);
        for (int l = 0; l < layers; ++l) advance[l] += AdvanceX(pg, l);
      } else if (mode == kAccent) {
        const bool noComponents = !glyph->components || glyph->components->count == 0;
        // The base was missing and nothing has been placed yet, so this accent supplies the width:
        // an advance of 300 at scale 50 gives 150. The placeholder gets the unscaled advance,
        // which the centring below reads.
        if (base == placeholder && noComponents) {
          for (int l = 0; l < layers; ++l) {
            const int w = Round(AdvanceX(pg, l) * scale / 100.0);
            glyph->SetAdvance(l, w);
            // Without a base the accent keeps its own advance.
            advance[l] = w;
            placeholder->SetAdvance(l, AdvanceX(pg, l));
          }
        }
        int32_t shifts[16][2] = {};
        bool attached = false;
        if (!noComponents && base && base->otdata && pg->otdata) {
          int box[4];
          bool empty = true;
          fontrefs::Bounds(pg, 0, glyphs, box, &empty);
          // Compares the sum of the box's bottom and top with a quarter em. At 1000 units, a box
          // from -200 to 0 sums to -200 and tries "_bottom"; one from 500 to 700 tries "_top". If
          // that fails, the caller's anchor name is tried, then the accent's own anchors in order
          // until one attaches.
          const char* side = (box[1] + box[3]) < upm / 4 ? "_bottom" : "_top";
          attached = AttachByAnchor(base, pg, side, shifts, layers);
          if (!attached && anchorName) attached = AttachByAnchor(base, pg, anchorName, shifts, layers);
          for (int k = 0; !attached && k < pg->otdata->anchors.count; ++k)
            attached = AttachByAnchor(base, pg, pg->otdata->anchors.data[k].name, shifts, layers);
        }
        if (!attached) {
          for (int l = 0; l < layers; ++l) {
            int abox[4], bbox[4];
            bool aEmpty = true, bEmpty = true;
            fontrefs::Bounds(pg, l, glyphs, abox, &aEmpty);
            // Using the accent's own box in place of a missing base makes edge alignment leave it
            // where it is, apart from the offset.
            if (base == placeholder) {
              std::memcpy(bbox, abox, sizeof bbox);
              bEmpty = aEmpty;
            } else {
              fontrefs::Bounds(base, l, glyphs, bbox, &bEmpty);
            }
            // Mode 1 aligns left edges and 2 right edges, with positive offsets pointing outwards;
            // 3 uses the bare offset. Mode 0 centres on the first part's advance: advance 600 and
            // a box from 100 to 300 give (600 - 400) / 2 = 100, which puts the accent's middle at
            // 300.
            int dx;
            if (aEmpty)
              dx = offset;
            else if (hmode == 1)
              dx = bbox[0] - abox[0] - offset;
            else if (hmode == 2)
              dx = offset + bbox[2] - abox[2];
            else if (hmode == 3)
              dx = offset;
            else
              dx = (AdvanceX(first, l) - (abox[0] + abox[2])) / 2;
            const int cap = fontrecords::CapHeight(this, l);
            const int xh = fontrecords::XHeight(this, l);
            // Accents drawn for lowercase are raised over capitals: cap height 700 and x-height
            // 500 give 200. Unless '^' forces it, this needs the accent's bottom above half the
            // x-height, so marks below the letter stay put. '~' turns it off.
            int dy = 0;
            if (vmode == 1)
              dy = cap - xh;
            else if (vmode == 0 && !aEmpty && first && first->IsUppercase() && !pg->IsUppercase() && abox[1] > xh / 2)
              dy = cap - xh;
            shifts[l][0] = dx;
            shifts[l][1] = dy;
          }
        }
        if (pg != placeholder) {
          const int before = glyph->components ? glyph->components->count : 0;
          if (fontrefs::AddComponent(glyph, index, glyphs))
            for (int k = before; k < glyph->components->count; ++k) {
              // Covers every component the call appended, starting at `before`; earlier parts must
              // not be scaled or moved again.
              SEACDATA& c = glyph->components->data[k];
              for (int l = 0; l < layers; ++l) {
                c.scale[l][0] *= scale / 100.0;
                c.scale[l][1] *= scale / 100.0;
                AddToShift(c, l, shifts[l][0], shifts[l][1]);
              }
            }
        }
      } else if (mode == kLigature) {
        int kern[16] = {};
        // Kerning is taken against the previous base or ligature part, because accents don't
        // update `previous`.
        const int pair = fontrefs::FindKerningPair(previous, index);
        if (pair >= 0)
          for (int l = 0; l < layers; ++l) kern[l] = previous->GetKerningValue(pair, l, nullptr);
        if (!rightToLeft) {
          // Kerning goes in before placement, and the part's width only afterwards. With a first
          // part 300 wide and kerning -20, the second starts at 280.
          for (int l = 0; l < layers; ++l) advance[l] += kern[l];
          if (flags & 1) {
            const int before = glyph->components ? glyph->components->count : 0;
            if (pg != placeholder && fontrefs::AddComponent(glyph, index, glyphs))
              for (int k = before; k < glyph->components->count; ++k)
                for (int l = 0; l < layers; ++l) AddToShift(glyph->components->data[k], l, advance[l], 0);
          } else {
            // Earlier components must become outline first, so that all parts end up as nodes of
            // one glyph.
            fontrefs::Decompose(glyph, glyphs);
            AppendShiftedOutline(glyph, pg, advance, glyphs);
          }
        } else {
          // Right to left, the new part sits at the origin and everything already placed moves
          // right by its width plus kerning: 250 and -20 give 230.
          int d[16] = {};
          for (int l = 0; l < layers; ++l) d[l] = AdvanceX(pg, l) + kern[l];
          if (flags & 1) {
            // Runs before AddComponent so that the new part isn't shifted along with the old ones.
            if (glyph->components)
              for (int k = 0; k < glyph->components->count; ++k)
                for (int l = 0; l < layers; ++l) AddToShift(glyph->components->data[k], l, d[l], 0);
            if (pg != placeholder) fontrefs::AddComponent(glyph, index, glyphs);
          } else {
            fontrefs::Decompose(glyph, glyphs);
            ShiftOutline(glyph, d);
            const int zero[16] = {};
            AppendShiftedOutline(glyph, pg, zero, glyphs);
          }
        }
        previous = pg;
        for (int l = 0; l < layers; ++l) advance[l] += AdvanceX(pg, l);
      }
    }
    // What follows the name.
    if (i >= recipe.size()) break;
    const char c = recipe[i++];
    if (c == '+') {
      // Modifiers apply to one accent only, so each '+' starts again from the defaults.
      hmode = vmode = offset = 0;
      scale = 100;
      while (i < recipe.size() && std::strchr("<^>~|:%*", recipe[i])) {
        const char m = recipe[i++];
        long v = 0;
        switch (m) {
          case ':':
          case '<':
          case '>':
          case '|':
            hmode = m == ':' ? 0 : m == '<' ? 1 : m == '>' ? 2 : 3;
            // Offsets are written in thousandths of an em: 50 becomes 100 units when the em is
            // 2000.
            if (ReadNumber(recipe, i, true, &v)) offset = int(v * upm / 1000);
            break;
          case '^':
            vmode = 1;
            break;
          case '~':
            vmode = 2;
            break;
          case '*':
            if (ReadNumber(recipe, i, false, &v)) scale = int(v);
            break;
          default:
            break;
        }
      }
      mode = kAccent;
    } else if (c == '_') {
      mode = kLigature;
    } else if (c == '=') {
      // A name still present in the recipe text replaces the one set at the start.
      glyph->SetName(recipe.substr(i).c_str(), true);
      AssignUnicodeFromName(glyph);
      mode = kEnd;
    } else if (c == '%') {
      // '%' ends the recipe and asks for outlines. The work waits until after the loop because
      // accents are placed through their components.
      decompose = true;
      if (i < recipe.size() && recipe[i] == '=') {
        ++i;
        glyph->SetName(recipe.substr(i).c_str(), true);
        AssignUnicodeFromName(glyph);
      }
      mode = kEnd;
    }
  }
  if (decompose) fontrefs::Decompose(glyph, glyphs);
  for (int l = 0; l < layers; ++l) glyph->SetAdvance(l, advance[l]);
  // Must come after the loop, since `base`, `first` and `previous` may point at the placeholder.
  delete placeholder;
  AssignUnicodeFromName(glyph);
  return glyph;
}
