/*
 * Writes the whole project text to one stream: glyph definitions, glyph groups, scripts with their
 * languages and features, groups for contextual rules, the lookups and the closing settings. Only
 * lookups of the GSUB kind are written. Numbering the contextual groups stores groupNumber in the
 * coverages of data, so writing changes data, and that step runs before the subtables add their
 * own text through WriteProjectText.
 */
#include "opentype/volt_project.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <set>

namespace {

constexpr char kVoltCr = '\r';

// Falls back to the four tag characters when the name table has no entry; returning a std::string
// copies the text out of TagToString's shared buffer.
std::string DisplayName(OT_DATA& data, OT_TAG tag, uint16_t kind) {
  char name[64];
  if (FindTagName(&data, tag, kind, name, sizeof name)) return name;
  return TagToString(tag);
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void DefLookupLine(std::ostream& out, const std::string& name, const OT_LOOKUP& lookup) {
  out << "DEF_LOOKUP \"" << name << "\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION "
      << ((lookup.lookupFlag & OT_FLAG_RIGHT_TO_LEFT) ? "RTL" : "LTR") << kVoltCr;
}

}  // namespace

void WriteVoltProject(OT_DATA& data, std::ostream& out, const std::vector<VOLT_GLYPH>& glyphs,
                      const std::vector<VOLT_CLASS>& classes) {
  out << kVoltCr;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const VOLT_GLYPH& g = glyphs[i];
    // The glyph ID is the position in glyphs, so the caller must pass them in glyph order without
    // gaps.
    out << "DEF_GLYPH \"" << g.name << "\" ID " << i;
    if (!g.unicodes.empty()) out << " UNICODE " << g.unicodes[0];
    if (g.hasData) {
      switch (g.glyphClass) {
        case 1:
          out << " TYPE BASE";
          break;
        case 2:
          // Carets stand between components, so two carets mean three components.
          out << " TYPE LIGATURE COMPONENTS " << g.caretCount + 1;
          break;
        case 3:
          out << " TYPE MARK";
          break;
        case 4:
          out << " TYPE COMPONENT";
          break;
      }
    }
    out << " END_GLYPH" << kVoltCr;
  }

  std::set<std::string> used;  // group names, compared without regard to case
  for (const VOLT_CLASS& c : classes) {
    if (c.members.empty()) continue;
    std::string name = c.name;
    // Names that differ only in case clash: after "Kern", a class "kern" becomes "kern001". Each
    // try starts from c.name, so suffixes do not pile up, and the search ends after 999.
    for (int n = 1; used.count(Lower(name)) && n < 1000; ++n) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "%.3d", n);
      name = c.name + suffix;
    }
    used.insert(Lower(name));
    out << "DEF_GROUP \"" << name << "\"" << kVoltCr << " ENUM ";
    for (const std::string& m : c.members)
      if (!m.empty()) out << "GLYPH \"" << m << "\" ";
    out << "END_ENUM" << kVoltCr << "END_GROUP" << kVoltCr;
  }

  auto writeLanguage = [&](const OT_LANGUAGE& language) {
    for (int32_t f : language.featureIndices) {
      if (f < 0 || size_t(f) >= data.features.size()) continue;
      const OT_FEATURE& feature = *data.features[size_t(f)];
      std::vector<const OT_LOOKUP*> gsub;
      for (int32_t l : feature.lookupIndices)
        if (const OT_LOOKUP* lookup = data.LookupAtIndex(l))
          if (lookup->tableKind == OT_KIND_GSUB) gsub.push_back(lookup);
      // A feature whose lookups are all missing or of another kind gets no entry.
      if (gsub.empty()) continue;
      out << "DEF_FEATURE NAME \"" << DisplayName(data, feature.tag, OT_TAGKIND_FEATURE) << "\" TAG \""
          << TagToString(feature.tag) << "\"" << kVoltCr;
      for (const OT_LOOKUP* lookup : gsub) out << " LOOKUP \"" << TagToString(lookup->tag) << "\"" << kVoltCr;
      out << "END_FEATURE" << kVoltCr;
    }
    // Closes the DEF_LANGSYS that the caller has written just before.
    out << "END_LANGSYS" << kVoltCr;
  };
  for (auto& script : data.scripts) {
    out << "DEF_SCRIPT NAME \"" << DisplayName(data, script->tag, OT_TAGKIND_SCRIPT) << "\" TAG \""
        << TagToString(script->tag) << "\"" << kVoltCr << kVoltCr;
    if (script->defaultLanguage) {
      out << "DEF_LANGSYS NAME \"Default\" TAG \"dflt\"" << kVoltCr << kVoltCr;
      writeLanguage(*script->defaultLanguage);
    }
    for (auto& language : script->languages) {
      out << "DEF_LANGSYS NAME \"" << DisplayName(data, language->tag, OT_TAGKIND_LANGUAGE) << "\" TAG \""
          << TagToString(language->tag) << "\"" << kVoltCr;
      writeLanguage(*language);
    }
    out << "END_SCRIPT" << kVoltCr;
  }

  // Glyph sets of contextual rules that hold several glyphs become groups.
  int32_t group = 0;
  for (auto& lookup : data.lookups) {
    if (lookup->tableKind != OT_KIND_GSUB || (lookup->lookupType != 5 && lookup->lookupType != 6)) continue;
    for (auto& sub : lookup->subtables) {
      auto* context = dynamic_cast<OT_LSS_CHAINED_CONTEXT*>(sub.get());
      if (!context) continue;
      for (auto& rule : context->rules)
        rule->ForEachCoverage([&](OT_COVERAGE& c) {
          if (c.Count() < 2) {
            // -1 marks a set with fewer than two glyphs as having no group, and replaces a number
            // left by an earlier run.
            c.groupNumber = -1;
            return;
          }
          // Numbers run on through all contextual lookups, used or not: the third set with several
          // glyphs gets 2 and the name "cntx002".
          c.groupNumber = group++;
          char name[32];
          std::snprintf(name, sizeof name, "cntx%.3d", int(c.groupNumber));
          out << "DEF_GROUP \"" << name << "\"" << kVoltCr << " ENUM";
          for (auto& g : c.glyphs) out << " GLYPH \"" << g.name << "\"";
          out << " END_ENUM" << kVoltCr << "END_GROUP" << kVoltCr;
        });
    }
  }

  for (auto& lookup : data.lookups) {
    if (lookup->tableKind != OT_KIND_GSUB || !lookup->used || lookup->lookupType < 1 || lookup->lookupType > 6)
      continue;
    // Kept as a copy, because the next TagToString call overwrites the shared buffer.
    const std::string tag = TagToString(lookup->tag);
    if (lookup->lookupType <= 4) {
      DefLookupLine(out, tag, *lookup);
      out << "IN_CONTEXT" << kVoltCr << "END_CONTEXT" << kVoltCr << "AS_SUBSTITUTION" << kVoltCr;
      for (auto& sub : lookup->subtables) sub->WriteProjectText(out, data);
      out << "END_SUBSTITUTION" << kVoltCr;
    } else {
      // Contextual lookups get one DEF_LOOKUP for each subtable; the second subtable of "calt"
      // becomes "calt-001". Types 1 to 4 put their subtables in a single substitution block
      // instead.
      for (size_t k = 0; k < lookup->subtables.size(); ++k) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%.3d", int(k));
        DefLookupLine(out, tag + suffix, *lookup);
        lookup->subtables[k]->WriteProjectText(out, data);
      }
    }
  }
  out << "GRID_PPEM 20" << kVoltCr << "PRESENTATION_PPEM 72" << kVoltCr << "PPOSITIONING_PPEM 144" << kVoltCr
      << "CMAP_FORMAT 1 0 0" << kVoltCr << "CMAP_FORMAT 3 1 4 END" << kVoltCr;
}
