// Naming glyphs that a font file left unnamed, from the substitutions that
// produce them: "a" + "smcp" gives "a.smcp", "f" "f" "i" give "f_f_i".
#include "opentype/ot_data.h"

namespace {

const OT_TAG kaalt = MakeTag("aalt");

bool Give(const OT_GLYPHSOURCE* font, const OT_GLYPHREF& glyph, const std::string& name) {
  if (name.empty() || name.size() > 63 || font->NameTaken(name)) return false;
  return font->SetGlyphName(glyph.glyphId, name);
}

}  // namespace

void OT_LSS_SINGLE::NameGlyphs(OT_DATA&, OT_TAG tag, const OT_GLYPHSOURCE* font, const OT_PROGRESS& progress) {
  const std::string t = TagToString(tag);
  for (size_t i = 0; i < coverage.glyphs.size() && i < substitutes.glyphs.size(); ++i) {
    const std::string n = coverage.glyphs[i].name;
    if (IsAutoGlyphName(n.c_str()) || !IsAutoGlyphName(substitutes.glyphs[i].name)) continue;
    const OT_GLYPHREF& target = substitutes.glyphs[i];
    std::string work = n;
    bool given = false;
    size_t dot = work.find('.');
    if (dot != std::string::npos) {
      given = Give(font, target, work.substr(0, dot) + "." + t);
      // Then the further dots, each turned into "_" in turn: "a.sc.alt"
      // tries "a_sc_smcp".
      for (size_t p = work.find('.', dot + 1); !given && p != std::string::npos; p = work.find('.', p + 1)) {
        for (size_t q = 0; q < p; ++q)
          if (work[q] == '.') work[q] = '_';
        given = Give(font, target, work.substr(0, p) + "_" + t);
      }
    }
    if (!given) Give(font, target, work + (work.find('.') != std::string::npos ? "_" : ".") + t);
    if (progress) progress(0, 0);
  }
}

void OT_LSS_LIGATURE::NameGlyphs(OT_DATA&, OT_TAG, const OT_GLYPHSOURCE* font, const OT_PROGRESS& progress) {
  for (size_t i = 0; i < components.size() && i < ligatures.glyphs.size(); ++i) {
    if (!IsAutoGlyphName(ligatures.glyphs[i].name)) continue;
    std::string joined;
    bool ok = components[i]->Count() > 0;
    for (const OT_GLYPHREF& c : components[i]->glyphs) {
      if (!font->GlyphExists(c.glyphId) || IsAutoGlyphName(c.name)) ok = false;
      joined += (joined.empty() ? "" : "_") + std::string(c.name);
    }
    if (ok && joined.size() < 512) Give(font, ligatures.glyphs[i], joined);
    if (progress) progress(0, 0);
  }
}

void OT_LSS_CHAINED_CONTEXT::NameGlyphs(OT_DATA& data, OT_TAG tag, const OT_GLYPHSOURCE* font,
                                        const OT_PROGRESS& progress) {
  if (data.nestingDepth > 16) return;
  ++data.nestingDepth;
  for (auto& rule : rules)
    for (const OT_LOOKUPRECORD& r : rule->records) {
      OT_LOOKUP* lookup = data.LookupAtIndex(int64_t(r.lookupIndex) + data.lookupBase);
      if (!lookup || lookup->lookupType == 5) continue;
      for (auto& s : lookup->subtables) s->NameGlyphs(data, tag, font, progress);
    }
  --data.nestingDepth;
}

void OT_DATA::NameGlyphs(const OT_GLYPHSOURCE* font, const OT_PROGRESS& progress) {
  if (!font) return;
  for (auto& f : features) {
    if (f->tag == kaalt || f->languages.empty() || f->lookupIndices.empty()) continue;
    for (int32_t l : f->lookupIndices) {
      OT_LOOKUP* lookup = LookupAtIndex(l);
      if (!lookup || lookup->tableKind != OT_KIND_GSUB) continue;
      for (auto& s : lookup->subtables) s->NameGlyphs(*this, f->tag, font, progress);
    }
  }
  RefreshGlyphs(font);
}
