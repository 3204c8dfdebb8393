/*
 * Carries data both ways between a FONT and the layout model. Glyphs, classes and kerning are
 * copied into plain records, from which builders that take no FONT make kern code, a VOLT project
 * or GDEF bytes; names, anchors, class definitions and packed class flags go back into the font.
 * The feature code operations meet in the OT_DATA that FontLayoutData finds on the font. In a
 * class definition string the name stands before the first colon and the glyphs after it.
 */
#include "opentype/font_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "base/fingerprint.h"
#include "base/pack_stream.h"
#include "base/text_utils.h"
#include "model/encoding/name_table.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/ot_glyph_data.h"

namespace {

GLYPH* GlyphOf(FONT* font, uint16_t id) { return font && id < font->GlyphCount() ? font->GetGlyph(id) : nullptr; }

std::string ClassNameOf(const char* definition) {
  char buffer[256];
  FONT::GetClassName(buffer, sizeof buffer, definition);
  return buffer;
}

// The glyph indices a class definition lists, in the order written.
std::vector<int32_t> ClassMembers(const FONT* font, const char* definition) {
  EXARRAY<int> members;
  // A null definition or one without a colon gives no members, not an error.
  const char* colon = definition ? std::strchr(definition, ':') : nullptr;
  if (colon) font->ParseClassGlyphList(members, colon + 1);
  return std::vector<int32_t>(members.data, members.data + members.count);
}

// The longest class name FONT::FindClass compares.
constexpr size_t kFoundClassName = 254;

// A glyph really called "null" or "null.alt" is named like any other.
bool HasRealName(const GLYPH* g) { return g->name && g->name[0]; }

}  // namespace

bool OT_FONTGLYPHS::GlyphExists(uint16_t id) const { return GlyphOf(font_, id) != nullptr; }

// Although const, this can change the font: a glyph without a name is given one, which later calls
// then return directly.
std::string OT_FONTGLYPHS::GlyphName(uint16_t id) const {
  GLYPH* g = GlyphOf(font_, id);
  if (!g) return std::string();
  if (HasRealName(g)) return g->name;
  // An unnamed glyph takes a name from its Unicode values, else the
  // fallback "_<id>", and keeps it.
  char name[NAMETABLE::kNameBufferSize] = {};
  // With a single value the table's name is taken as it comes; with several, the first one that no
  // glyph of the font already bears wins, so a taken name for value 0 moves the search to value 1.
  const int n = g->UnicodeCount();
  bool found = false;
  if (NAMETABLE::global && n == 1) {
    found = NAMETABLE::global->GetNameForUnicode(name, g->GetUnicode(0)) && name[0];
  } else if (NAMETABLE::global && n > 1) {
    for (int i = 0; i < n && !found; ++i) {
      int other = -1;
      found = NAMETABLE::global->GetNameForUnicode(name, g->GetUnicode(i)) && name[0] &&
              !font_->FindGlyphByName(name, &other, 1);
    }
  }
  // The buffer may still hold a rejected name here, which the fallback overwrites: glyph 37
  // becomes "_37".
  if (!found) std::snprintf(name, sizeof name, "_%d", int(id));
  g->SetName(name, true);
  font_->InvalidateNameIndex();
  return g->name ? g->name : std::string();
}

uint16_t OT_FONTGLYPHS::GlyphClass(uint16_t id) const {
  GLYPH* g = GlyphOf(font_, id);
  return g && g->otdata ? g->otdata->glyphClass : 0;
}

void OT_FONTGLYPHS::AddAnchor(uint16_t id, const OT_ANCHOR& anchor) const {
  GLYPH* g = GlyphOf(font_, id);
  if (!g || !anchor.Present()) return;
  OTANCHOR* a = g->GetOTData()->AddAnchor(anchor.name.c_str());
  a->x.value = anchor.x;
  a->y.value = anchor.y;
  // A negative point means none is given, and the anchor's own point fields are left as they are;
  // otherwise both axes refer to the same one.
  if (anchor.point >= 0) a->x.point = a->y.point = uint16_t(anchor.point);
  a->SetAllLayersFromCoords();
}

bool OT_FONTGLYPHS::NameTaken(const std::string& name) const {
  int index = -1;
  return font_ && font_->FindGlyphByName(name.c_str(), &index, 1);
}

bool OT_FONTGLYPHS::SetGlyphName(uint16_t id, const std::string& name) const {
  GLYPH* g = GlyphOf(font_, id);
  if (!g) return false;
  g->SetName(name.c_str(), true);
  font_->InvalidateNameIndex();
  return true;
}

OT_DATA* FontLayoutData(FONT* font, bool create) {
  if (!font) return nullptr;
  if (!font->otData && create) font->otData = new OT_DATA();
  // The cast yields null when the font holds layout data of another type, so a null result is
  // possible even with create set.
  return dynamic_cast<OT_DATA*>(font->otData);
}

uint32_t FeatureCodeFingerprint(OT_DATA* data) {
  std::ostringstream text;
  if (data) data->WriteFeatureCode(text, "");
  FINGERPRINT f;
  f.Add(text.view());
  return f.Value();
}

bool AppleLayoutAsRead(FONT* font) {
  // A recorded value of 0 never counts as a match, and testing it first spares writing out all the
  // feature code just to hash it.
  return font && font->ttInfo.apple_layout_code != 0 &&
         FeatureCodeFingerprint(FontLayoutData(font, false)) == font->ttInfo.apple_layout_code;
}

int32_t FontFindFeature(FONT* font, const char* tag) {
  OT_DATA* d = FontLayoutData(font, false);
  return d ? d->FindFeature(tag) : -1;
}

void FontReadFeatureCode(FONT* font, std::istream& in, size_t length) {
  if (OT_DATA* d = FontLayoutData(font, true)) d->ReadFeatureCode(in, length);
}

void FontWriteFeatureCode(FONT* font, std::ostream& out, const char* excludedTag) {
  if (OT_DATA* d = FontLayoutData(font, false)) d->WriteFeatureCode(out, excludedTag);
}

void FontWriteFeaturePrefix(FONT* font, std::ostream& out) {
  if (OT_DATA* d = FontLayoutData(font, false)) d->WriteFeaturePrefix(out);
}

// The steps depend on their order: the blocks are built first, class texts then go to the font,
// sorting and key glyphs follow once the list is complete, and the prefix comes last.
bool BuildLayoutCode(OT_DATA& data, FONT* font, bool classesToFont, bool sortClasses, bool deferPrefix) {
  // Emptied first so that a repeated call does not list the same menu names twice. A subfamily
  // name id of 0 means there is no name to collect.
  data.sizeMenuNames.clear();
  if (font && data.sizeParams.present && data.sizeParams.subfamilyNameId)
    for (int i = 0; i < font->ttInfo.names.count; ++i)
      if (const FONTNAMERECORD* r = font->ttInfo.names.data[i];
          r && r->text && r->nid == data.sizeParams.subfamilyNameId) {
        OT_MENUNAME name{r->pid, r->eid, r->lid, {}};
        for (const uint32_t* c = r->text; *c; ++c) name.text += char32_t(*c);
        data.sizeMenuNames.push_back(std::move(name));
      }
  // The prefix is written below, once: its stand-alone lookups are the
  // largest part of the text.
  data.BuildFeatureCode(true, false);
  bool classesChanged = false;
  // The font's classes by name, as FONT::FindClass finds them (the text
  // before the colon, cut to 254 characters; the first class of a name),
  // kept as classes are added: a font read with many classes would
  // otherwise be searched from its first class for each.
  std::unordered_map<std::string, int> classAt;
  bool classesIndexed = false;
  auto keyOf = [](const char* definition) {
    const char* colon = definition ? std::strchr(definition, ':') : nullptr;
    return colon ? std::string(definition, std::min<size_t>(size_t(colon - definition), kFoundClassName))
                 : std::string();
  };
  for (const OT_CLASSRECORD& r : data.classRecords) {
    if (r.useCount <= 0 || !font) continue;
    if (!classesIndexed) {
      // emplace keeps the entry already there: with one name at positions 3 and 9 the index gives
      // 3.
      for (int i = 0; i < font->classes.count; ++i) classAt.emplace(keyOf(font->classes.data[i]), i);
      classesIndexed = true;
    }
    const std::string text = data.MakeClassText(r);
    // A name found has at most 254 characters: the class keeps it when it
    // takes the new text.
    if (const auto at = classAt.find(ClassNameOf(text.c_str())); at != classAt.end()) {
      StrAssign(&font->classes.data[at->second], text.c_str());
    } else {
      font->AddClass(text.c_str());
      classAt.emplace(keyOf(text.c_str()), font->classes.count - 1);
    }
    // Set even when the new text equals the old, so true means that classes were written, not that
    // they differ.
    classesChanged = true;
  }
  // A font's own "aalt" stays: one built from the other features would
  // hold alternates the font did not give (its "case", its "locl").
  if (data.FindBinaryFeature("aalt") < 0) data.BuildAalt();
  // Sorting moves the classes and makes the positions in classAt stale, so it waits until the last
  // lookup. The order is by byte value, null definitions counting as empty and so coming first.
  if (font && sortClasses)
    std::sort(font->classes.data, font->classes.data + font->classes.count,
              [](const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") < 0; });
  if (font) font->UpdateKeyGlyphClasses();
  std::ostringstream prefix;
  data.WriteLanguageSystems(prefix);
  prefix << "\r\n";
  // The blocks of a prefix written over none are the layout objects' alone.
  if (deferPrefix && !data.HasPrefix()) {
    // BuildFeatureCode found the nested lookups; what came since (class
    // texts, the aalt block) changed no lookup and no feature's lookups.
    data.DeferPrefixBlocks(std::move(prefix).str(), !classesToFont, true);
    data.SetLanguageSystems(nullptr);
    return classesChanged;
  }
  // The text is collected apart so that an empty one adds no blank line after the language
  // systems.
  std::ostringstream blocks;
  if (!classesToFont)
    data.WriteFeaturePrefix(blocks);
  else
    data.WriteNestedLookups(blocks);
  if (const std::string text = std::move(blocks).str(); !text.empty()) prefix << text << "\r\n";
  data.SetPrefix(std::move(prefix).str().c_str());
  data.SetLanguageSystems(nullptr);
  return classesChanged;
}

// Without a font or a "kern" feature nothing is touched, and the font's present class flags stay.
void ImportKernClasses(OT_DATA& data, FONT* font, int keep) {
  int32_t kern = data.FindBinaryFeature("kern");
  if (!font || kern < 0) return;
  // Separate bits, so a class used on both sides ends with 0xC00.
  const int32_t kLeft = 0x400, kRight = 0x800;
  for (OT_CLASSRECORD& r : data.classRecords) r.flags = 0;
  auto recordOf = [&](const OT_COVERAGE& c) -> OT_CLASSRECORD* {
    return c.classIndex >= 0 && size_t(c.classIndex) < data.classRecords.size()
               ? &data.classRecords[size_t(c.classIndex)]
               : nullptr;
  };
  for (int32_t l : data.features[size_t(kern)]->lookupIndices) {
    OT_LOOKUP* lookup = data.LookupAtIndex(l);
    // Type 2 in GPOS is pair adjustment, whose rules set a left side against a right one.
    if (!lookup || lookup->tableKind != OT_KIND_GPOS || lookup->lookupType != 2) continue;
    for (auto& s : lookup->subtables) {
      auto* pair = dynamic_cast<OT_LSP_PAIR*>(s.get());
      if (!pair) continue;
      // Only `rules` can name a class: the glyph pairs name single glyphs.
      for (auto& rule : pair->rules) {
        // A rule with "_space" on the left is passed over when that side has at least 101 glyphs
        // and the right at most 3: 150 against 2 is not marked, 100 against 2 or 150 against 4 is.
        // Its right side is still marked below.
        if (OT_CLASSRECORD* left = recordOf(rule->first))
          if (!(std::strcmp(left->name, "_space") == 0 && rule->second.Count() <= 3 && rule->first.Count() >= 101))
            left->flags |= kLeft;
        if (OT_CLASSRECORD* right = recordOf(rule->second)) right->flags |= kRight;
      }
    }
  }
  PACKSTREAM stream;
  stream.Create(2048);
  stream.grow = 1;
  // The count goes ahead of the entries, so this test must match the one in the writing loop, or
  // the number would not agree with what follows it.
  int32_t marked = 0;
  for (const OT_CLASSRECORD& r : data.classRecords)
    if (r.flags && r.useCount > 0) ++marked;
  stream.WriteNumber(marked);
  for (const OT_CLASSRECORD& r : data.classRecords) {
    if (!r.flags || r.useCount <= 0) continue;
    stream.WriteString(r.name);
    stream.WriteNumber(r.flags);
    stream.WriteNumber(0);
  }
  uint8_t* previous = font->classKerningFlags;
  const int32_t previousBytes = font->classKerningFlagsBytes;
  font->classKerningFlagsBytes = stream.GetLength();
  font->classKerningFlags = new uint8_t[size_t(std::max(font->classKerningFlagsBytes, 1))];
  std::memcpy(font->classKerningFlags, stream.start, size_t(font->classKerningFlagsBytes));
  EXARRAY<CLASSFLAGS> flags;
  font->GetClassFlags(flags);
  // One of the two blocks is freed here and the other stays with the font, together with the byte
  // count that belongs to it.
  if (keep) {
    delete[] previous;
  } else {
    delete[] font->classKerningFlags;
    font->classKerningFlags = previous;
    font->classKerningFlagsBytes = previousBytes;
  }
}

std::unique_ptr<OT_FEATURE_INFO> MakeKernFeature(FONT* font, EXARRAY<CLASSFLAGS>& flags, int layer,
                                                 const WEIGHTVECTOR* weights) {
  if (!font) return nullptr;
  KERN_SOURCE src;
  // One record for each glyph index, gaps included, since kerning pairs refer to their right glyph
  // by index.
  src.glyphs.resize(size_t(std::max(font->GlyphCount(), 0)));
  for (int g = 0; g < font->GlyphCount(); ++g) {
    GLYPH* glyph = font->GetGlyph(g);
    KERN_GLYPH& k = src.glyphs[size_t(g)];
    k.exists = glyph != nullptr;
    if (!glyph) continue;
    k.hasName = glyph->name != nullptr;
    if (glyph->name) k.name = glyph->name;
    for (int p = 0; p < glyph->KerningPairCount(); ++p)
      k.pairs.push_back({glyph->kernRight.data[p], glyph->GetKerningValue(p, layer, layer < 0 ? weights : nullptr)});
  }
  for (int i = 0; i < font->classes.count; ++i) {
    const char* def = font->classes.data[i];
    KERN_CLASS c;
    c.name = ClassNameOf(def);
    c.members = ClassMembers(font, def);
    char buffer[256];
    if (FONT::GetClassKeyGlyphName(buffer, sizeof buffer, def)) c.keyGlyphName = buffer;
    // Flag records belong to classes by position. Classes beyond the last flag record keep the
    // sides KERN_CLASS starts with.
    if (i < flags.count) {
      c.left = flags.data[i].left != 0;
      c.right = flags.data[i].right != 0;
    }
    src.classes.push_back(c);
  }
  auto block = MakeKernFeature(src);
  for (int i = 0; i < flags.count && size_t(i) < src.classes.size(); ++i)
    flags.data[i].keyGlyph = src.classes[size_t(i)].keyGlyph;
  // The kerning as it is now has its feature text.
  font->auxFlag = 0;
  font->kernFeatureStamp = font->KerningStamp();
  return block;
}

void WriteKernFeature(FONT* font, std::ostream& out) {
  if (!font) return;
  int pairs = 0;
  for (int g = 0; g < font->GlyphCount(); ++g)
    if (GLYPH* glyph = font->GetGlyph(g)) pairs += glyph->KerningPairCount();
  if (!pairs) return;
  EXARRAY<CLASSFLAGS> flags;
  font->GetClassFlags(flags);
  auto block = MakeKernFeature(font, flags, -1, &font->savedWeights);
  if (block) out << block->name << "\n";
}

void WriteVoltProject(OT_DATA& data, std::ostream& out, FONT* font, const std::vector<int32_t>* order) {
  std::vector<VOLT_GLYPH> glyphs;
  std::vector<VOLT_CLASS> classes;
  if (font) {
    const int count = order ? int(order->size()) : font->GlyphCount();
    for (int i = 0; i < count; ++i) {
      // With order {0, 5, 3}, record 1 describes font glyph 5. An entry outside the font, such as
      // -1, still pushes a blank record, so that later glyph ids do not shift.
      const int g = order ? (*order)[size_t(i)] : i;
      VOLT_GLYPH v;
      if (GLYPH* glyph = g >= 0 && g < font->GlyphCount() ? font->GetGlyph(g) : nullptr) {
        if (glyph->name) v.name = glyph->name;
        for (int u = 0; u < glyph->UnicodeCount(); ++u) v.unicodes.push_back(glyph->GetUnicode(u));
        if (glyph->otdata) {
          v.hasData = true;
          v.glyphClass = glyph->otdata->glyphClass;
          v.caretCount = glyph->otdata->carets.count;
        }
      }
      glyphs.push_back(v);
    }
    for (int i = 0; i < font->classes.count; ++i) {
      const char* def = font->classes.data[i];
      VOLT_CLASS c;
      c.name = ClassNameOf(def);
      // Members are indices in the font, not places in order, so they are passed on by name; a
      // missing or unnamed glyph leaves an empty string in its place.
      for (int32_t k : ClassMembers(font, def)) {
        GLYPH* m = font->GetGlyph(k);
        c.members.push_back(m && m->name ? m->name : "");
      }
      classes.push_back(c);
    }
  }
  WriteVoltProject(data, out, glyphs, classes);
}

std::unique_ptr<uint8_t[]> BuildGDEFTable(uint32_t& size, FONT* font, uint32_t parts) {
  size = 0;
  if (!font) return nullptr;
  // Records sit at their glyph index; a glyph without OpenType data keeps the blank one, so the
  // index stays the glyph id the table is written with.
  std::vector<GDEF_GLYPH> glyphs(size_t(std::max(font->GlyphCount(), 0)));
  for (int g = 0; g < font->GlyphCount(); ++g) {
    GLYPH* glyph = font->GetGlyph(g);
    if (!glyph || !glyph->otdata) continue;
    GDEF_GLYPH& d = glyphs[size_t(g)];
    d.hasData = true;
    d.glyphClass = glyph->otdata->glyphClass;
    for (int c = 0; c < glyph->otdata->carets.count; ++c) d.carets.push_back(glyph->otdata->carets.data[c].value);
  }
  return BuildGDEFTable(size, &glyphs, parts);
}
