/*
 * Sets the optional name and comment of layout objects, and tells which glyph classes a lookup's
 * flag passes over.
 */
#include "opentype/ot_object.h"

#include <cstring>
#include <utility>

#include "opentype/ot_subtable.h"

void OT_TAGOBJECT::SetName(const char* text) {
  hasName = text != nullptr;
  name = text ? text : "";
}

void OT_TAGOBJECT::SetName(std::string&& text) {
  hasName = true;
  text.resize(std::strlen(text.c_str()));
  name = std::move(text);
}

void OT_TAGOBJECT::SetComment(const char* text) {
  hasComment = text != nullptr;
  comment = text ? text : "";
}

OT_LOOKUP::OT_LOOKUP() = default;
OT_LOOKUP::~OT_LOOKUP() = default;

// GDEF glyph classes: 1 base, 2 ligature, 3 mark. Glyphs of class 0 or 4 are not skipped.
bool OT_LOOKUP::Skips(uint16_t glyphClass) const {
  return (glyphClass == 2 && (lookupFlag & OT_FLAG_IGNORE_LIGATURES)) ||
         (glyphClass == 3 && (lookupFlag & OT_FLAG_IGNORE_MARKS)) ||
         (glyphClass == 1 && (lookupFlag & OT_FLAG_IGNORE_BASE));
}
