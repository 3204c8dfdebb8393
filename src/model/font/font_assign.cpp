// Copying one font into another, copying and merging glyph classes, and
// putting another font's outlines into the mask layer of this font's glyphs.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "framework/progress/status_dlg.h"
#include "model/encoding/encoding.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/undo_history.h"
#include "model/glyph/glyph_hints.h"

namespace {

// Rebuilds target as a fresh copy of source. The new object is created with the source's layer
// count before Assign fills it, and a null source leaves target null.
template <class T>
void CopyOwned(T*& target, const T* source) {
  delete target;
  target = nullptr;
  if (source) {
    target = new T(source->layers);
    target->Assign(source);
  }
}

// The old block is freed before the copy, so source must not point into target's own buffer.
// Pointer and byte count change together: a null source or an n of 0 or less leaves null and 0.
void CopyBlock(uint8_t*& target, int32_t& bytes, const uint8_t* source, int32_t n) {
  delete[] target;
  target = nullptr;
  bytes = 0;
  if (source && n > 0) {
    target = new uint8_t[size_t(n)];
    std::memcpy(target, source, size_t(n));
    bytes = n;
  }
}

// An existing encoding object is reused rather than replaced, so pointers to it stay valid across
// the copy. Only a null source deletes it.
void CopyEncodingInto(ENCODING*& target, const ENCODING* source) {
  if (!source) {
    delete target;
    target = nullptr;
    return;
  }
  if (!target) target = new ENCODING();
  target->Assign(source);
}

// Kind bit of a class by its name's first character.
unsigned ClassKind(const char* definition) {
  // Null gives 0, which matches no flag mask, but an empty string gives 1, so MergeClasses tests
  // for empty text before it uses the bit.
  if (!definition) return 0;
  return definition[0] == '.' ? 4u : definition[0] == '_' ? 2u : 1u;
}

std::string ClassName(const char* definition) {
  char name[256];
  FONT::GetClassName(name, sizeof name, definition);
  return name;
}

}  // namespace

// Makes this font a copy of s. Without withGlyphs the glyphs, the Unicode map and the cell data
// stay as they are and only font-level data changes. Copying a font onto itself must return early,
// because the steps below delete this font's objects before reading the source's.
void FONT::Assign(const FONT* s, bool withGlyphs) {
  if (!s || s == this) return;
  delete fontContour;
  fontContour = nullptr;
  if (s->fontContour) {
    fontContour = new CONTOUR(s->fontContour->layers);
    fontContour->Assign(s->fontContour);
  }
  StrAssign(&defaultCharacter, s->defaultCharacter);
  StrAssign(&note, s->note);
  design->Assign(*s->design);
  CopyEncodingInto(encoding, s->encoding);
  info.AssignBlock(s->info);
  ttInfo.Assign(s->ttInfo, kTTInfoAll);
  glyphList.Assign(&s->glyphList);
  // Reads this font's own info, so it has to come after AssignBlock has replaced it.
  savedWeights.Copy(&info.weight_vector);
  masters = s->masters;
  upmBeforeEdit = -1;
  CopyEncodingInto(customEncoding, s->customEncoding);
  StrAssign(&customData, s->customData);
  StrAssign(&customDict, s->customDict);
  CopyStoredTables(storedTables, s->storedTables);
  // The options are cloned, so each font owns and deletes its own object.
  delete exportOptions;
  exportOptions = s->exportOptions ? new EXPORTOPTIONS(*s->exportOptions) : nullptr;
  // 4096 selects the branch of MergeClasses that replaces everything and returns before any
  // question is asked, so no callback is needed.
  MergeClasses(s, 4096, nullptr);
  CopyBlock(auxBlock, auxBlockBytes, s->auxBlock, s->auxBlockBytes);
  exportFlags = s->exportFlags;
  CopyOwned(guides, s->guides);
  encodingId = s->encodingId;
  instances.Assign(&s->instances);
  axisRecords.Assign(&s->axisRecords);
  std::memcpy(infoExtra, s->infoExtra, sizeof infoExtra);
  auxWord = s->auxWord;
  bluesOptionValue = s->bluesOptionValue;
  type1Kept = s->type1Kept;
  layoutKerningStamp = s->layoutKerningStamp;
  kernFeatureStamp = s->kernFeatureStamp;
  SetModified(0);
  // The recorded steps belong to the contents just replaced.
  if (undo) undo->Clear();
  if (withGlyphs) {
    cellKind = s->cellKind;
    // The map has one 16-bit entry for each code from 0 to 65535. An existing table is overwritten
    // in place, and a source without a map removes this font's table too.
    if (s->unicodeToGlyph) {
      if (!unicodeToGlyph) unicodeToGlyph = new uint16_t[65536];
      std::memcpy(unicodeToGlyph, s->unicodeToGlyph, 65536 * sizeof(uint16_t));
    } else {
      delete[] unicodeToGlyph;
      unicodeToGlyph = nullptr;
    }
    bigUnicodes.Assign(&s->bigUnicodes);
    cellMap->Assign(s->cellMap);
    lastCell = s->lastCell;
    for (int g = 0; g < GlyphCount(); ++g) {
      // Sent while the glyph still exists and its index still counts; the list is emptied only
      // after the loop.
      NotifyGlyphRemoved(g);
      delete glyphs->data[g];
      glyphs->data[g] = nullptr;
    }
    glyphs->count = 0;
    InvalidateNameIndex();
    for (int g = 0; g < s->GlyphCount(); ++g) {
      GLYPH* copy = nullptr;
      if (const GLYPH* src = s->GetGlyph(g)) {
        // The layer count is read here, after info and masters have been taken over from the
        // source.
        copy = new GLYPH(LayerCount());
        copy->Assign(src);
      }
      // An empty source slot is appended as null instead of being skipped, so each copy is
      // appended at the index it has in the source.
      glyphs->Append(&copy, 1);
    }
    glyphs->Compact(false);
  }
  SetModified(1);
}

// Bits 1, 2 and 4 of flags select class kinds as ClassKind returns them; for example, 3 replaces
// the classes whose names start with neither '.' nor a null text and leaves the '.' classes alone.
// This font's classes of those kinds are dropped, the source's are added, and askMissing then
// decides about members this font lacks. Bit 4096 overrides the kinds and replaces the whole class
// list.
void FONT::MergeClasses(const FONT* s, unsigned flags, AskMissingFunc askMissing) {
  if (!s) return;
  if (flags & 4096) {
    CopyBlock(classMetricsFlags, classMetricsFlagsBytes, s->classMetricsFlags, s->classMetricsFlagsBytes);
    CopyBlock(classKerningFlags, classKerningFlagsBytes, s->classKerningFlags, s->classKerningFlagsBytes);
    ClearClasses();
    for (int i = 0; i < s->classes.count; ++i) AddClass(s->classes.data[i]);
    return;
  }
  // Entry i of these arrays belongs to class i. They are read before the class list changes, every
  // later removal is repeated in them, and they are written back at the end. Skipping one removal
  // would shift the flags of the classes behind it.
  EXARRAY<CLASSFLAGS> ownFlags, srcFlags;
  EXARRAY<CLASSMETRICSFLAGS> ownMetrics, srcMetrics;
  GetClassFlags(ownFlags);
  GetClassMetricsFlags(ownMetrics);
  s->GetClassFlags(srcFlags);
  s->GetClassMetricsFlags(srcMetrics);
  // Drop this font's classes of the selected kinds and the empty entries.
  for (int i = classes.count - 1; i >= 0; --i) {
    // Walking from the end keeps the indices still to be visited valid after RemoveAt.
    const char* def = classes.data[i];
    if (def && *def && !(ClassKind(def) & flags)) continue;
    StrFree(&classes.data[i]);
    classes.RemoveAt(i);
    // The flag arrays may be shorter than the class list, hence the separate bounds tests.
    if (i < ownFlags.count) ownFlags.RemoveAt(i);
    if (i < ownMetrics.count) ownMetrics.RemoveAt(i);
  }
  std::vector<std::string> missing;
  std::vector<std::pair<int, std::string>> appended;  // class index, reduced text ("" none)
  for (int c = 0; c < s->classes.count; ++c) {
    const char* def = s->classes.data[c];
    if (!def || !*def || !(ClassKind(def) & flags)) continue;
    const std::string name = ClassName(def);
    EXARRAY<int> members;
    const char* colon = std::strchr(def, ':');
    // The key is a position in members, not a glyph index. Without a colon members stays empty and
    // the class text is just its name and a colon.
    const int key = colon ? s->ParseClassGlyphList(members, colon + 1) : -1;
    // Two texts are built side by side: full names every source member, reduced only those this
    // font has. If the source has "X: A' B C" and A is missing here, full is "X: A' B C" and
    // reduced is "X: B' C".
    std::string full = name + ":", reduced = name + ":";
    bool anyPresent = false, keyPending = false;
    for (int m = 0; m < members.count; ++m) {
      const GLYPH* g = s->GetGlyph(members.data[m]);
      if (!g || !g->name) continue;
      std::string member(g->name, strnlen(g->name, 254));
      const bool isKey = m == key;
      full += " " + member + (isKey ? "'" : "");
      int own = -1;
      if (FindGlyphByName(member.c_str(), &own, 1) && own >= 0) {
        reduced += " " + member + ((isKey || keyPending) ? "'" : "");
        keyPending = false;
        anyPresent = true;
      } else {
        if (isKey) keyPending = true;  // the mark moves on to the next member present
        // Each missing name is listed once, in the order first met, even when several classes use
        // it.
        if (std::find(missing.begin(), missing.end(), member) == missing.end()) missing.push_back(member);
      }
    }
    // A source class without a flag entry gets default flags.
    const CLASSFLAGS kf = c < srcFlags.count ? srcFlags.data[c] : CLASSFLAGS{0, 0, 0, -1, 0};
    const CLASSMETRICSFLAGS mf = c < srcMetrics.count ? srcMetrics.data[c] : CLASSMETRICSFLAGS{};
    // A class with the same name is overwritten in place, so the name is not listed twice.
    const int existing = FindClass(name.c_str());
    if (existing >= 0) {
      StrAssign(&classes.data[existing], full.c_str());
      *ownFlags.GetAt(existing) = kf;
      *ownMetrics.GetAt(existing) = mf;
    } else {
      // The new class is taken to be the last one, and its flags are stored under the same index.
      AddClass(full.c_str());
      *ownFlags.GetAt(classes.count - 1) = kf;
      *ownMetrics.GetAt(classes.count - 1) = mf;
      // Empty text marks a class with no member in this font; answer 6 removes it instead of
      // keeping an empty class.
      appended.push_back({classes.count - 1, anyPresent ? reduced : std::string()});
    }
  }
  // Answer 1 generates the missing glyphs and answer 6 cuts the appended classes down to their
  // reduced text. Any other answer, or no callback, keeps the full text, including names this font
  // has no glyph for.
  if (askMissing && !missing.empty()) {
    const int answer = askMissing(missing);
    if (answer == 1) {
      // Mark 245 is cleared first, so that afterwards it singles out the glyphs generated here.
      for (int g = 0; g < GlyphCount(); ++g)
        if (GLYPH* glyph = GetGlyph(g); glyph && glyph->mark == 245) glyph->mark = 0;
      for (const std::string& name : missing)
        if (GLYPH* made = GenerateGlyph(name.c_str(), nullptr, false, 0, nullptr)) {
          made->mark = 245;
          AddGlyph(made, 0);
        }
      SetModified(1);
    } else if (answer == 6) {
      // The indices rise, so removal runs backwards. With entries 5 and 7, removing 5 first would
      // move 7 to 6 and the second removal would hit the wrong class.
      for (auto it = appended.rbegin(); it != appended.rend(); ++it) {
        const int i = it->first;
        if (!it->second.empty()) {
          StrAssign(&classes.data[i], it->second.c_str());
        } else {
          StrFree(&classes.data[i]);
          classes.RemoveAt(i);
          if (i < ownFlags.count) ownFlags.RemoveAt(i);
          if (i < ownMetrics.count) ownMetrics.RemoveAt(i);
        }
      }
    }
  }
  SetClassFlags(ownFlags);
  SetClassMetricsFlags(ownMetrics);
  UpdateKeyGlyphClasses();
}

// Without bit 1 in flags, this font's glyphs look up their namesakes in s, and a glyph without one
// loses its mask. With bit 1, every mask is cleared first and the source is walked instead, adding
// glyphs this font lacks; cells has no effect there.
void FONT::AssignMask(const FONT* s, const WEIGHTVECTOR* weights, unsigned flags, const std::vector<bool>* cells) {
  if (!s) return;
  // Without weights, layers are matched one to one, so the source needs a single layer or as many
  // as this font. Otherwise nothing changes.
  if (!weights && s->LayerCount() > 1 && s->LayerCount() != LayerCount()) return;
  // A 2048-unit source going into a 1000-unit font gives 1000 / 2048, about 0.488. A source with 0
  // units per em is taken unscaled.
  const double scale = s->UnitsPerEm() ? double(UnitsPerEm()) / s->UnitsPerEm() : 1.0;
  SetModified(1);
  // The mask from a source glyph: components resolved into outline first.
  auto setMask = [&](GLYPH* target, const GLYPH* src) {
    // The const is cast away because a source showing its mask is swapped for the duration of the
    // copy. The state is saved in shown beforehand, and the second swap restores the source, so no
    // return may come between the two.
    GLYPH* source = const_cast<GLYPH*>(src);
    const bool shown = source->maskShown != 0;
    if (shown) GLYPH::SwapMask(source, 0);
    if (source->components && source->components->count > 0) {
      // Decomposing works on a copy, so the source keeps its components. They are resolved against
      // the source font's glyph list, and a result without nodes leaves the target's mask as it
      // was.
      GLYPH copy(*source);
      copy.Decompose(s->glyphs, 7);
      if (copy.nodeCount > 0) target->SetMaskFromGlyph(&copy, weights, scale);
    } else {
      target->SetMaskFromGlyph(source, weights, scale);
    }
    if (shown) GLYPH::SwapMask(source, 0);
  };
  if (!(flags & 1)) {
    for (int g = 0; g < GlyphCount(); ++g) {
      GLYPH* glyph = GetGlyph(g);
      if (!glyph) continue;
      if (cells) {
        // The selection is indexed by cell, not by glyph. Glyphs without a cell, or with one
        // outside the selection, keep their mask.
        const int cell = CellToGlyphIndexReverse(g);
        if (cell < 0 || cell >= int(cells->size()) || !(*cells)[size_t(cell)]) continue;
      }
      if (glyph->maskShown) GLYPH::SwapMask(glyph, 0);
      const GLYPH* src = glyph->name ? s->GetGlyphByName(glyph->name) : nullptr;
      if (src)
        setMask(glyph, src);
      else
        glyph->ClearMask();
    }
    return;
  }
  for (int g = 0; g < GlyphCount(); ++g)
    if (GLYPH* glyph = GetGlyph(g)) {
      if (glyph->maskShown) GLYPH::SwapMask(glyph, 0);
      glyph->ClearMask();
    }
  // Off while glyphs are being added between lookups by name; it is turned on again after the
  // loop.
  useNameIndex = 0;
  const bool progress = s->GlyphCount() > 128;
  if (progress) {
    CStatusDlg::Begin();
    CStatusDlg::SetTextId("Assigning font mask");
    CStatusDlg::SetText2Id("IDSD_WORKING");
    CStatusDlg::SetRange(0, s->GlyphCount());
  }
  for (int j = 0; j < s->GlyphCount(); ++j) {
    const GLYPH* src = s->GetGlyph(j);
    if (!src || !src->name) continue;
    if (GLYPH* own = GetGlyphByName(src->name)) {
      setMask(own, src);
    } else {
      auto* glyph = new GLYPH(LayerCount());
      glyph->SetName(src->name, false);
      // A code that a glyph of this font already holds is not given to the new glyph as well.
      for (int i = 0; i < src->UnicodeCount(); ++i)
        if (FindGlyphByUnicode(src->GetUnicode(i)) < 0) glyph->AddUnicode(src->GetUnicode(i));
      InvalidateNameIndex();
      setMask(glyph, src);
      for (int l = 0; l < LayerCount(); ++l) {
        // A single-layer source supplies the same width to every layer. Otherwise layer l takes
        // the source's layer l or, with weights, the one blended width.
        int width;
        if (!weights)
          width = PackedX(src->GetAdvance(src->layers == 1 ? 0 : l, nullptr));
        else
          width = PackedX(src->GetAdvance(src->layers == 1 ? 0 : -1, weights));
        glyph->SetAdvance(l, width);
      }
      AddGlyph(glyph, 0);
    }
    // A cancel keeps the glyphs done so far.
    if (progress) {
      CStatusDlg::SetPos(j + 1);
      CStatusDlg::PumpEvents();
      // Leaves by break, not return, so that the dialog is closed and useNameIndex restored below.
      if (CStatusDlg::IsCancelled()) break;
    }
  }
  if (progress) CStatusDlg::End();
  useNameIndex = 1;
}
