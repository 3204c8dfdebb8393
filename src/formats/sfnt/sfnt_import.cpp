#include "formats/sfnt/sfnt_import.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formats/sfnt/cff_reader.h"
#include "formats/sfnt/cmap_table.h"
#include "framework/settings/options.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/name_made.h"
#include "opentype/aat_kern.h"
#include "opentype/aat_morph.h"
#include "opentype/font_layout.h"
#include "opentype/kern_import.h"
#include "platform/byte_order.h"

namespace vx {

namespace {

void Skip(SFNTIMPORTNOTES* notes, const char* table, const char* why) {
  if (notes) notes->skipped.push_back(std::string("the ") + table + " table is damaged (" + why + ") and was left out");
}

// The lookups of a layout table that were left out, by their index in the
// table, with the reason of the first.
std::string DamagedLookupsNote(const char* table, const std::vector<std::pair<int32_t, int32_t>>& lookups) {
  constexpr size_t kListed = 8;
  std::string which;
  for (size_t i = 0; i < lookups.size() && i < kListed; ++i) {
    if (i > 0) which += i + 1 == std::min(lookups.size(), kListed) && lookups.size() <= kListed ? " and " : ", ";
    which += std::to_string(lookups[i].first);
  }
  if (lookups.size() > kListed) which += " and " + std::to_string(lookups.size() - kListed) + " more";
  return std::string("the ") + table + " table is damaged (" + OT_ErrorText(lookups[0].second) + "): its " +
         (lookups.size() == 1 ? "lookup " : "lookups ") + which + (lookups.size() == 1 ? " was" : " were") +
         " left out";
}

// The font's glyphs as the layout reader sees them: a glyph takes a name
// made from the layout ("a.smcp", "f_f_i") only when the font left it
// unnamed; a name the font gave, even one that looks made ("_670"), stays.
class ImportedGlyphs : public OT_FONTGLYPHS {
 public:
  ImportedGlyphs(FONT* font, const std::vector<bool>& renamable) : OT_FONTGLYPHS(font), renamable_(renamable) {}
  bool SetGlyphName(uint16_t id, const std::string& name) const override {
    if (!(id < renamable_.size() && renamable_[id] && OT_FONTGLYPHS::SetGlyphName(id, name))) return false;
    if (id < known_.size()) known_[id] = 0;
    return true;
  }
  // The layout tables name most glyphs many times over (every coverage,
  // class and rule), and reading names them all again after the naming
  // pass: each glyph is resolved once, until it is renamed here. The font's
  // names change through this source alone while the layout is read.
  const OT_GLYPHREF* ResolvedBefore(uint16_t id) const override {
    return id < known_.size() && known_[id] ? &resolved_[id] : nullptr;
  }
  void KeepResolved(const OT_GLYPHREF& reference) const override {
    const uint16_t id = reference.glyphId;
    if (id >= known_.size()) {
      known_.resize(size_t(id) + 1, 0);
      resolved_.resize(size_t(id) + 1);
    }
    resolved_[id] = reference;
    known_[id] = 1;
  }

 private:
  const std::vector<bool>& renamable_;
  mutable std::vector<OT_GLYPHREF> resolved_;
  mutable std::vector<uint8_t> known_;
};

// Vertical metrics of a CFF font from vhea and vmtx.
void ReadVerticalMetrics(const OTF_READER& reader, FONT* font) {
  std::vector<uint8_t> vhea, vmtx;
  if (!reader.TableBytes(MakeTag("vhea"), vhea) || vhea.size() < 36) return;
  const uint32_t longMetrics = GetU16BE(vhea.data() + 34);
  if (!reader.TableBytes(MakeTag("vmtx"), vmtx)) return;
  // The vertical origins of VORG: a glyph without an outline has no top
  // for its side bearing to measure from, and takes its origin there.
  std::vector<uint8_t> vorg;
  int32_t defaultOrigin = 0;
  std::unordered_map<uint32_t, int16_t> origins;
  if (reader.TableBytes(MakeTag("VORG"), vorg) && vorg.size() >= 8 && GetU16BE(vorg.data()) == 1) {
    defaultOrigin = int16_t(GetU16BE(vorg.data() + 4));
    const size_t n = std::min<size_t>(GetU16BE(vorg.data() + 6), (vorg.size() - 8) / 4);
    for (size_t i = 0; i < n; ++i)
      origins[GetU16BE(vorg.data() + 8 + 4 * i)] = int16_t(GetU16BE(vorg.data() + 10 + 4 * i));
  } else {
    vorg.clear();
  }
  size_t pos = 0;
  uint16_t advance = 0;
  for (int g = 0; g < font->GlyphCount(); ++g) {
    if (uint32_t(g) < longMetrics) {
      if (pos + 2 > vmtx.size()) break;
      advance = GetU16BE(vmtx.data() + pos);
      pos += 2;
    }
    if (pos + 2 > vmtx.size()) break;
    const int16_t tsb = int16_t(GetU16BE(vmtx.data() + pos));
    pos += 2;
    GLYPH* glyph = font->GetGlyph(g);
    if (!glyph) continue;
    // A glyph without outlines (a space) has its advance all the same,
    // measured from a top at 0.
    int yMax = 0;
    int origin = tsb;
    if (glyph->Present(1) || glyph->Present(32)) {
      __RECT<short> box;
      glyph->GetBoundingBox(0, &box, font->glyphs);
      yMax = std::max(box.top, box.bottom);
      origin = tsb + yMax;
    } else if (!vorg.empty()) {
      const auto at = origins.find(uint32_t(g));
      origin = at != origins.end() ? at->second : defaultOrigin;
    }
    const uint32_t old = glyph->GetAdvance(0, nullptr);
    if (advance || tsb || origin) {
      glyph->SetAdvance(0, PackedX(old), origin);
      glyph->vsb[0] = int16_t(origin - advance);
    } else {
      glyph->SetAdvance(0, PackedX(old), 0);
      glyph->vsb[0] = 0;
    }
  }
}

// Glyph classes, attachment points and ligature carets from GDEF.
void ReadGDEF(OT_DATA& data, FONT* font, std::vector<uint8_t>& bytes) {
  OT_FONTGLYPHS glyphs(font);
  data.SetData(bytes.data(), uint32_t(bytes.size()));
  data.Seek(4);
  const uint16_t classDef = data.ReadU16(), attachList = data.ReadU16(), caretList = data.ReadU16();
  const int count = font->GlyphCount();
  auto glyph = [&](uint32_t id) { return id < uint32_t(count) ? font->GetGlyph(int(id)) : nullptr; };
  if (classDef) {
    const uint16_t format = data.ReadU16(classDef);
    auto setClass = [&](uint32_t id, uint16_t cls) {
      if (cls == 0) return;
      if (GLYPH* g = glyph(id)) g->GetOTData()->glyphClass = cls;
    };
    if (format == 1) {
      const uint16_t start = data.ReadU16(), n = data.ReadU16();
      for (uint32_t i = 0; i < n; ++i) setClass(start + i, data.ReadU16());
    } else if (format == 2) {
      const uint16_t ranges = data.ReadU16();
      for (uint32_t r = 0; r < ranges; ++r) {
        const uint16_t first = data.ReadU16(classDef + 4 + 6 * r), last = data.ReadU16(), cls = data.ReadU16();
        for (uint32_t id = first; id <= last && id < uint32_t(count); ++id) setClass(id, cls);
      }
    }
  }
  if (attachList) {
    OT_COVERAGE coverage;
    OT_COVERAGE::Read(coverage, data, attachList + data.ReadU16(attachList), &glyphs);
    const uint16_t n = data.ReadU16(attachList + 2);
    for (uint32_t i = 0; i < n && i < uint32_t(coverage.Count()); ++i) {
      const uint32_t at = attachList + data.ReadU16(attachList + 4 + 2 * i);
      const uint16_t points = data.ReadU16(at);
      GLYPH* g = glyph(coverage.glyphs[i].glyphId);
      for (uint32_t p = 0; p < points; ++p) {
        const uint16_t index = data.ReadU16(at + 2 + 2 * p);
        if (!g) continue;
        char name[16];
        std::snprintf(name, sizeof name, "x%d", int(index));
        OTANCHOR* a = g->GetOTData()->AddAnchor(name);
        int32_t x = 0, y = 0;
        bool found = true;
        if (index == g->nodeCount) {
        } else if (index == g->nodeCount + 1) {
          x = PackedX(g->GetAdvance(0, nullptr));
        } else if (index < g->nodeCount) {
          const NODE* node = g->GetNode(index);
          x = node->X(0, 0, g->layers), y = node->Y(0, 0, g->layers);
        } else if (g->components && g->components->count) {
          GLYPH flat(*g);
          flat.Decompose(font->glyphs, 7);
          found = index < flat.nodeCount;
          if (found) x = flat.GetNode(index)->X(0, 0, flat.layers), y = flat.GetNode(index)->Y(0, 0, flat.layers);
        } else {
          found = false;
        }
        if (found) {
          a->x.value = int16_t(x);
          a->y.value = int16_t(y);
          a->SetAllLayersFromCoords();
        }
      }
    }
  }
  if (caretList) {
    OT_COVERAGE coverage;
    OT_COVERAGE::Read(coverage, data, caretList + data.ReadU16(caretList), &glyphs);
    const uint16_t n = data.ReadU16(caretList + 2);
    for (uint32_t i = 0; i < n && i < uint32_t(coverage.Count()); ++i) {
      const uint32_t lig = caretList + data.ReadU16(caretList + 4 + 2 * i);
      const uint16_t carets = data.ReadU16(lig);
      GLYPH* g = glyph(coverage.glyphs[i].glyphId);
      for (uint32_t c = 0; c < carets; ++c) {
        const uint32_t at = lig + data.ReadU16(lig + 2 + 2 * c);
        const uint16_t format = data.ReadU16(at);
        int16_t value = 0;
        uint16_t point = 0xFFFF;
        if (format == 1 || format == 3) {
          value = data.ReadS16();
        } else if (format == 2) {
          point = data.ReadU16();
          if (g && point < g->nodeCount) value = g->GetNode(point)->X(0, 0, g->layers);
        }
        if (g) g->GetOTData()->AddCaret(value)->point = point;
      }
    }
  }
}

}  // namespace

uint32_t SfntImportFlags(const char* extension, const OPTIONS& o) {
  uint32_t f = 0;
  if (o.TTIKeepHints) f |= kTTIKeepHints;
  if (o.TTIConvert) f |= kTTIConvert;
  if (o.TTIScale1000) f |= kTTIScale1000;
  if (o.TTIDecompose) f |= kTTIDecompose;
  if (o.TTIAutohint) f |= kTTIAutohint;
  if (o.TTIReadBitmaps) f |= kTTIReadBitmaps;
  if (o.TTIStoreTables) f |= kTTIStoreTables;
  if (extension && strcasecmp(extension, "tte") == 0) f |= kTTIRemoveEmpty;
  if (o.TTIReadBinaryOT) f |= kTTIReadBinaryOT;
  if (o.TTIStoreBinaryOT) f |= kTTIStoreBinaryOT;
  return f;
}

std::string SfntTableList(const char* path) {
  TTF_FILE_BUFFERED file(path ? path : "", 0);
  if (!file.IsOK()) return {};
  OTF_READER reader;
  reader.input = &file;
  try {
    reader.Read();
  } catch (OT_EXCEPTION&) {
    return {};
  }
  std::string list;
  for (const auto& t : reader.tables) {
    if (!list.empty()) list += ' ';
    list += TagToString(t->tag);
  }
  return list;
}

int ImportSfntFont(OTF_READER& reader, TTF_FILE* file, FONT* font, TTProgress progress, int reserved, uint32_t flags,
                   SFNTIMPORTNOTES* notes, const OPTIONS& options) {
  (void)reserved;
  auto fail = [&](int code, const std::string& why) {
    if (notes) notes->failure = why;
    return code;
  };
  // 1. The directory.
  reader.input = file;
  try {
    reader.Read();
  } catch (OT_EXCEPTION& e) {
    if (e.code == OT_ERR_NO_INPUT) return fail(-e.code - 1, "the file is empty");
    return fail(-e.code - 1, "the table directory is damaged" + (reader.failure.empty() ? "" : ": " + reader.failure));
  } catch (...) {
    return fail(kSfntFailed, "the table directory cannot be read");
  }
  const bool hasCff = reader.GetTable(MakeTag("CFF ")) != nullptr;
  const bool hasFvar = reader.GetTable(MakeTag("fvar")) != nullptr;
  CFF_READER cff;
  // The TrueType tables stay loaded until the import ends: their failures are
  // reported and their glyph names tell which ones the layout may rename.
  TT_IMPORTER tt(file);
  tt.preferences = &options;
  // 3. A multiple-master CFF font takes its axes from fvar before its
  // Top DICT names its masters.
  if (hasCff && hasFvar) {
    std::vector<uint8_t> fvar;
    if (!reader.TableBytes(MakeTag("fvar"), fvar) || cff.ReadFvar(fvar.data(), uint32_t(fvar.size()), font) != 0)
      return fail(kSfntFailed, "the fvar table cannot be read");
  }
  // 4. Outlines.
  if (!hasCff && !reader.GetTable(MakeTag("glyf")) && reader.GetTable(MakeTag("CFF2")))
    return fail(kSfntFailed, "the outlines are in a CFF2 table (variable PostScript outlines), which cannot be read");
  if (!hasCff) {
    FONT* f = font;
    const int r = tt.ImportTrueTypeFont(f, progress, flags);
    if (r != kTTImportOk)
      return fail(r, r == kTTImportCancelled  ? "cancelled"
                     : r == kTTImportTooLarge ? "the font has more than 1000 glyphs"
                     : !tt.failure.empty()    ? "the TrueType tables cannot be read: " + tt.failure
                                           : "the TrueType tables cannot be read (no usable head, maxp, loca or glyf)");
  } else {
    const OTF_TABLE* t = reader.GetTable(MakeTag("CFF "));
    const int r = cff.ImportCFFFont(file, t->offset, t->length, font, progress);
    if (r == kCffCancelled) return fail(kTTImportCancelled, "cancelled");
    if (r != 0) return fail(kSfntFailed, std::string("the CFF table cannot be read: ") + CffErrorText(r));
    // The TrueType reader keeps the CFF bytes rather than reading them again.
    tt.GiveTableBytes(FourCC("CFF "), t->offset, cff.TakeBytes());
    FONT* f = font;
    tt.ImportTrueTypeFont(f, nullptr,
                          (flags & (kTTIStoreTables | kTTIReadBinaryOT | kTTIReadBitmaps)) | kTTINoOutlines);
    font->MapCellsByEncoding();
    ReadVerticalMetrics(reader, font);
  }
  if (notes && !tt.bitmapOnlyTables.empty())
    notes->skipped.push_back("the font holds its glyphs only as bitmaps (" + tt.bitmapOnlyTables +
                             "): the glyphs were opened without outlines; the bitmap tables cannot be edited "
                             "and are kept as they are");
  if (reader.GetTable(MakeTag("kern")) && !reader.GetTable(MakeTag("GPOS")))
    font->ttInfo.head_flags |= kTTKernTableOnly;
  else
    font->ttInfo.head_flags &= ~kTTKernTableOnly;
  // A table the TrueType reader could not decode counts as absent: say
  // which, where and why.
  if (notes && tt.Tables())
    for (TTObject* c : tt.Tables()->children)
      if (auto* t = dynamic_cast<TTF_TABLE*>(c); t && t->error)
        notes->skipped.push_back(t->FailureText() + "; the table was left out");
  // Codes past the last Unicode value (U+10FFFF) that a cmap subtable maps
  // have no character to stand for: the font opens without them.
  if (notes && tt.Tables())
    if (const auto* cmap = tt.Tables()->Get<cmapTABLE>(kcmap)) {
      uint32_t first = 0;
      uint64_t count = 0;
      for (int32_t i = 0; i < cmap->ChildCount(); ++i)
        for (const CmapGroup& g : cmap->Subtable(i)->groups)
          if (g.endCharCode > 0x10FFFF) {
            const uint32_t from = std::max<uint32_t>(g.startCharCode, 0x110000);
            if (!count || from < first) first = from;
            count += uint64_t(g.endCharCode) - from + 1;
          }
      if (count) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%X", unsigned(first));
        notes->skipped.push_back(
            "the cmap maps " + std::to_string(count) + (count == 1 ? " code" : " codes") +
            " past U+10FFFF, the last Unicode value (" + code + (count == 1 ? "" : ", ...") + "): " +
            (count == 1 ? "it stands for no character and was" : "they stand for no character and were") + " left out");
      }
    }
  // 5. A variable font opens as its default instance: the outlines and
  // advances glyf and hmtx hold. Its variation tables are not read, and the
  // tables that only vary it are not kept (see the TrueType import's list).
  if (!hasCff && hasFvar && notes)
    notes->skipped.push_back(
        "the font is variable: it was opened at its default instance; its variations are not kept");
  // A TrueType font that named no glyphs: the names were made here (from
  // the cmap, the layout or the index), and the glyphs carry that mark until
  // they are renamed.
  const bool namesMade = !hasCff && !tt.glyphNamesRead;
  // An Apple kern table (version 1.0) is stored as read: its subtables,
  // class ones among them, are written back as they are while the kerning
  // is what the reading made of them (TTINFO::apple_kerning).
  font->ttInfo.apple_kerning = font->ttInfo.apple_layout_code = 0;
  auto keepAppleKern = [&]() {
    std::vector<uint8_t> kern;
    if (!reader.TableBytes(MakeTag("kern"), kern) || kern.size() < 8 || GetU32BE(kern.data()) != 0x00010000) return;
    if (font->FindStoredTable("kern") < 0) {
      auto* record = new TT_CUSTOM_TABLE();
      record->tag = uint32_t('k') | uint32_t('e') << 8 | uint32_t('r') << 16 | uint32_t('n') << 24;
      record->SetData(kern.data(), int(kern.size()));
      font->storedTables.Append(&record, 1);
    }
    font->ttInfo.apple_kerning = font->KerningStamp();
  };
  auto markMadeNames = [&]() {
    if (namesMade)
      for (int i = 0; i < font->GlyphCount(); ++i)
        if (GLYPH* g = font->GetGlyph(i)) g->flags |= kGlyphNameMade;
    keepAppleKern();
    // The kerning that the layout tables and the kern feature read hold,
    // against which later edits are told.
    font->layoutKerningStamp = font->kernFeatureStamp = font->KerningStamp();
    font->auxFlag = 0;
    return 0;
  };
  // 6. Layout only when asked for.
  OT_DATA* data = reader.layout;
  if (!data || !options.TTIReadOT || !options.TTIReadBinaryOT) return markMadeNames();
  ImportedGlyphs glyphs(font, tt.namedByIndex);
  if (font->info.tt_version &&
      (std::strstr(font->info.tt_version, "Core ") || std::strstr(font->info.tt_version, "Core;")))
    data->flags |= 1;
  // 8. GDEF: a damaged one ends the layout import, the font still opens.
  std::vector<uint8_t> bytes;
  if (reader.TableBytes(MakeTag("GDEF"), bytes)) {
    try {
      ReadGDEF(*data, font, bytes);
    } catch (OT_EXCEPTION& e) {
      Skip(notes, "GDEF", OT_ErrorText(e.code));
      return markMadeNames();
    }
    // The mark classes and mark sets that lookup flags name: read before
    // GPOS and GSUB so their lookups find them.
    const int32_t r = data->ReadGDEF(bytes.data(), uint32_t(bytes.size()), &glyphs);
    if (r < 0) Skip(notes, "GDEF mark classes", OT_ErrorText(r));
  }
  // 9, 10. GPOS then GSUB; a damaged list is left out and reported.
  for (const char* tag : {"GPOS", "GSUB"}) {
    if (!reader.TableBytes(MakeTag(tag), bytes)) continue;
    const uint16_t kind = tag[2] == 'O' ? OT_KIND_GPOS : OT_KIND_GSUB;
    const int32_t r = data->ReadTable(bytes.data(), uint32_t(bytes.size()), kind, &glyphs);
    if (r < 0) Skip(notes, tag, OT_ErrorText(r));
    if (!data->damagedLookups.empty() && notes) notes->skipped.push_back(DamagedLookupsNote(tag, data->damagedLookups));
    if (kind == OT_KIND_GPOS && options.TTIReadKernFeature) ImportKernFeature(font, *data, nullptr, nullptr);
  }
  data->SetData(nullptr, 0);
  // 11. Apple morphs.
  bool apple = false;
  if (options.OTReadMort) {
    const bool morx = reader.TableBytes(MakeTag("morx"), bytes);
    if (morx || reader.TableBytes(MakeTag("mort"), bytes)) {
      try {
        if (ImportMorph(*data, font, bytes.data(), uint32_t(bytes.size()), morx, 0x30008) != 0)
          Skip(notes, morx ? "morx" : "mort", "malformed");
      } catch (OT_EXCEPTION& e) {
        Skip(notes, morx ? "morx" : "mort", OT_ErrorText(e.code));
      }
      apple = true;
    }
  }
  // 12. Apple kerning: class kerning into the kern feature; the subtables
  // that vary it are not read (the font opens as its default instance).
  if (reader.TableBytes(MakeTag("kern"), bytes)) {
    AATKerningReader kern;
    kern.SetData(bytes.data(), uint32_t(bytes.size()));
    int classFound = 0;
    try {
      kern.Import(font, *data, 0, classFound);
    } catch (OT_EXCEPTION& e) {
      Skip(notes, "kern", OT_ErrorText(e.code));
    }
    if (classFound && options.TTIReadKernFeature) ImportKernFeature(font, *data, &kern, nullptr);
    if (classFound) apple = true;
  }
  // 13, 14. The feature code, the classes it uses and its prefix.
  data->NameClasses();
  if (options.TTIGenerateNames) data->NameGlyphs(&glyphs, [](int, int) { return 0; });
  // The prefix's stand-alone lookups, the largest part of the text, are
  // written when the text is first read: a font generated unchanged hands
  // its own tables to the compiler instead.
  BuildLayoutCode(*data, font, options.OTAddClasses != 0, true, true);
  // 15. Kerning classes; converted Apple data lives on in the feature code.
  if (options.TTIReadKernFeature) ImportKernClasses(*data, font, 1);
  if (apple) data->Clear();
  data->DropClassRecords();
  // A font of Apple layout alone keeps to it (see AppleLayoutAsRead).
  if (apple && !reader.GetTable(MakeTag("GSUB")) && !reader.GetTable(MakeTag("GPOS")) &&
      !reader.GetTable(MakeTag("GDEF")))
    font->ttInfo.apple_layout_code = FeatureCodeFingerprint(data);
  return markMadeNames();
}

}  // namespace vx
