// The orders of the class records.
#include "app/dialogs/class_records.h"

#include <cstdio>
#include <cstring>

#include "model/glyph/glyph.h"

namespace {

// A missing glyph or name counts as empty text, because strcmp and strlen cannot take null.
const char* GlyphName(const CLASSRECORD* r) { return r->glyph && r->glyph->name ? r->glyph->name : ""; }

int ByName(const CLASSRECORD* a, const CLASSRECORD* b) { return std::strcmp(GlyphName(a), GlyphName(b)); }

int ByNameLength(const CLASSRECORD* a, const CLASSRECORD* b) {
  const size_t la = std::strlen(GlyphName(a)), lb = std::strlen(GlyphName(b));
  return la == lb ? 0 : (la < lb ? -1 : 1);
}

// The member pointer picks the left or right key, so both side orders share one set of rules.
// Records without a key come before those with one, and two without a key are ordered by glyph
// name alone.
int BySide(const CLASSRECORD* a, const CLASSRECORD* b, char* CLASSRECORD::*key) {
  if (a->group == -1) return -1;
  if (b->group == -1) return 1;
  const char* ka = a->*key;
  const char* kb = b->*key;
  if (ka) {
    if (!kb) return 1;
    // An order or group number decides only when both records have one and they differ; otherwise
    // the next criterion is tried.
    if (a->order != kNoClassOrder && b->order != kNoClassOrder && a->order != b->order) return a->order - b->order;
    if (a->group != 0 && b->group != 0 && a->group != b->group) return a->group - b->group;
    if (const int c = std::strcmp(ka, kb)) return c;
    // Among equal keys the shorter glyph name comes first, so "V" precedes "Aacute" although byte
    // order would reverse them.
    if (const int c = ByNameLength(a, b)) return c;
  } else if (kb) {
    return -1;
  }
  return ByName(a, b);
}

}  // namespace

int CompareStrings(const char* const* a, const char* const* b) { return std::strcmp(*a, *b); }

int CompareClassRecordsByLeft(const CLASSRECORD* a, const CLASSRECORD* b) { return BySide(a, b, &CLASSRECORD::left); }

int CompareClassRecordsByRight(const CLASSRECORD* a, const CLASSRECORD* b) { return BySide(a, b, &CLASSRECORD::right); }

int CompareClassRecordsByPair(const CLASSRECORD* a, const CLASSRECORD* b) {
  if (a->group == -1) return -1;
  if (b->group == -1) return 1;
  if (!a->left || !a->right) return -1;
  if (!b->left || !b->right) return 1;
  if (a->group != 0 && b->group != 0 && a->group != b->group) return a->group - b->group;
  char ka[512], kb[512];
  // Both keys are compared as one text, left key first. Each buffer holds 511 characters, so pairs
  // that differ only beyond that fall through to the name comparisons.
  std::snprintf(ka, sizeof ka, "%s  %s", a->left, a->right);
  std::snprintf(kb, sizeof kb, "%s  %s", b->left, b->right);
  if (const int c = std::strcmp(ka, kb)) return c;
  if (const int c = ByNameLength(a, b)) return c;
  return ByName(a, b);
}
