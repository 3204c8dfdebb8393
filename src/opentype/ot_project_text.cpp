// GSUB subtables in the VOLT project syntax; every line ends with a
// carriage return alone.
#include <cstdio>

#include "opentype/ot_data.h"

namespace {
constexpr char CR = '\r';
void Glyph(std::ostream& out, const OT_GLYPHREF& g) { out << " GLYPH \"" << g.name << "\""; }
}  // namespace

void OT_LSS_SINGLE::WriteProjectText(std::ostream& out, OT_DATA&) {
  for (size_t i = 0; i < coverage.glyphs.size() && i < substitutes.glyphs.size(); ++i) {
    out << "SUB";
    Glyph(out, coverage.glyphs[i]);
    out << CR << "WITH";
    Glyph(out, substitutes.glyphs[i]);
    out << CR << "END_SUB" << CR;
  }
}

void OT_LSS_MULTIPLE::WriteProjectText(std::ostream& out, OT_DATA&) {
  for (size_t i = 0; i < coverage.glyphs.size() && i < sequences.size(); ++i) {
    out << "SUB";
    Glyph(out, coverage.glyphs[i]);
    out << CR << "WITH";
    for (auto& g : sequences[i]->glyphs) Glyph(out, g);
    out << CR << "END_SUB" << CR;
  }
}

// Writes one SUB block per alternate: a glyph with three alternates gives three blocks with the
// same source.
void OT_LSS_ALTERNATE::WriteProjectText(std::ostream& out, OT_DATA&) {
  for (size_t i = 0; i < coverage.glyphs.size() && i < sequences.size(); ++i)
    for (auto& g : sequences[i]->glyphs) {
      out << "SUB";
      Glyph(out, coverage.glyphs[i]);
      out << CR << "WITH";
      Glyph(out, g);
      out << CR << "END_SUB" << CR;
    }
}

// Relies on ligatures holding one glyph for each component list, as OT_LSS_LIGATURE::Read fills
// them.
void OT_LSS_LIGATURE::WriteProjectText(std::ostream& out, OT_DATA&) {
  for (size_t i = 0; i < components.size(); ++i) {
    out << "SUB";
    for (auto& g : components[i]->glyphs) Glyph(out, g);
    out << CR << "WITH";
    Glyph(out, ligatures.glyphs[i]);
    out << CR << "END_SUB" << CR;
  }
}

void OT_LSS_CHAINED_CONTEXT::WriteProjectText(std::ostream& out, OT_DATA& data) {
  for (auto& r : rules) r->WriteProjectText(out, data);
}

// Writes the rule around its first record. The glyph at sequenceIndex is the one substituted: with
// three inputs and index 1, input 0 goes to LEFT after the backtrack and input 2 to RIGHT before
// the lookahead.
void OT_CONTEXT::WriteProjectText(std::ostream& out, OT_DATA& data) {
  if (records.empty()) return;
  const OT_LOOKUPRECORD& record = records[0];
  const int32_t s = record.sequenceIndex;
  auto item = [&](const OT_COVERAGE& c) {
    if (c.Count() == 1) {
      Glyph(out, c.glyphs[0]);
    } else {
      char name[32];
      // At least three digits: group 7 is written as "cntx007".
      std::snprintf(name, sizeof name, "cntx%.3d", int(c.groupNumber));
      out << " GROUP \"" << name << "\"";
    }
  };
  out << "IN_CONTEXT" << CR;
  if (s + int64_t(backtrack.size()) > 0) {
    out << " LEFT";
    for (auto& c : backtrack) item(*c);
    for (int32_t k = 0; k < s && size_t(k) < input.size(); ++k) item(*input[size_t(k)]);
    out << CR;
  }
  // Counted in signed numbers, since an index at or past the end of input would make an unsigned
  // difference wrap to a huge value.
  if (int64_t(input.size()) - s - 1 + int64_t(lookahead.size()) > 0) {
    out << " RIGHT";
    for (size_t k = size_t(s) + 1; k < input.size(); ++k) item(*input[k]);
    for (auto& c : lookahead) item(*c);
    out << CR;
  }
  out << "END_CONTEXT" << CR << "AS_SUBSTITUTION" << CR;
  if (OT_LOOKUP* lookup = data.LookupAtIndex(int64_t(record.lookupIndex) + data.lookupBase))
    if (data.nestingDepth < 16) {
      // Keeps lookups that refer to each other from recursing without end. At depth 16 the nested
      // lookup is left out, and the AS_SUBSTITUTION block is still closed.
      ++data.nestingDepth;
      for (auto& sub : lookup->subtables) sub->WriteProjectText(out, data);
      --data.nestingDepth;
    }
  out << "END_SUBSTITUTION" << CR;
}
