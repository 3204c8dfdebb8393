/*
 * Converts between text and four-byte tags, orders tags, and keeps a table of display names for
 * them. LoadTagNamesFromDataDir opens the file and hands it to LoadTagNames, which takes its
 * fields one at a time from ReadQuotedField and appends to OT_TAGNAMES. FindTagName searches that
 * table, so it finds nothing until the table has been filled.
 */
#include "opentype/ot_tag.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "base/text_utils.h"
#include "platform/data_dir.h"

std::vector<OT_TAGNAME> OT_TAGNAMES;

void ResetTagNames() { OT_TAGNAMES.clear(); }

void SetTag(OT_TAG& tag, const char* text) {
  tag = 0;
  if (!text || std::strlen(text) < 4) return;
  std::memcpy(&tag, text, 4);
}

OT_TAG MakeTag(const char* text) {
  OT_TAG t;
  SetTag(t, text);
  return t;
}

bool OpenTypeTagEquals(OT_TAG a, const char* b) { return b && std::strlen(b) >= 4 && std::memcmp(&a, b, 4) == 0; }

const char* TagToString(OT_TAG tag) {
  static char buffer[5];
  std::memcpy(buffer, &tag, 4);
  buffer[4] = 0;
  return buffer;
}

int TagCompare(OT_TAG a, OT_TAG b) {
  // Equality is settled first, so that DFLT against itself gives 0 and not -1.
  if (a == b) return 0;
  static const OT_TAG kDFLT = MakeTag("DFLT"), kdflt = MakeTag("dflt");
  if (a == kDFLT || a == kdflt) return -1;
  if (b == kDFLT || b == kdflt) return 1;
  // Bytes are compared in memory order; as integers on a little-endian machine the last character
  // would weigh most.
  return std::memcmp(&a, &b, 4) < 0 ? -1 : 1;
}

bool TagLess(OT_TAG a, OT_TAG b) { return TagCompare(a, b) < 0; }

int FindTagName(const OT_DATA*, OT_TAG tag, uint16_t kind, char* buffer, int size) {
  // The first match wins, so among entries with the same kind and tag the earliest loaded counts.
  for (const OT_TAGNAME& t : OT_TAGNAMES) {
    if (t.kind == kind && t.tag == tag) {
      if (buffer && size > 0) {
        CopyCString(buffer, size_t(size), t.name);
      }
      return 1;
    }
  }
  return 0;
}

bool ReadQuotedField(std::istream& in, char* buffer, int size) {
  std::string raw;
  int c;
  while (raw.size() < 255 && (c = in.get()) != EOF) {
    if (c == ',') break;
    raw.push_back(char(c));
  }
  if (raw.empty() && !in) return false;
  size_t q1 = raw.find('"');
  // A field without quotes counts as read but leaves buffer untouched, which is why LoadTagNames
  // zeroes its arrays before each triple.
  if (q1 == std::string::npos) return true;
  size_t q2 = raw.find('"', q1 + 1);
  std::string field = raw.substr(q1 + 1, q2 == std::string::npos ? std::string::npos : q2 - q1 - 1);
  if (size > 0) {
    std::strncpy(buffer, field.c_str(), size_t(size - 1));
    buffer[size - 1] = 0;
  }
  return true;
}

int LoadTagNames(std::istream& in) {
  int added = 0;
  for (;;) {
    char kind[256] = {}, name[256] = {}, tag[256] = {};
    if (!ReadQuotedField(in, kind, sizeof kind) || !kind[0] || std::strcmp(kind, "END") == 0) break;
    uint16_t k = 0;
    if (strcasecmp(kind, "SCRIPT") == 0)
      k = OT_TAGKIND_SCRIPT;
    else if (strcasecmp(kind, "LANGUAGE") == 0)
      k = OT_TAGKIND_LANGUAGE;
    else if (strcasecmp(kind, "FEATURE") == 0)
      k = OT_TAGKIND_FEATURE;
    ReadQuotedField(in, name, sizeof name);
    ReadQuotedField(in, tag, sizeof tag);
    // An unknown kind is dropped only now, after its name and tag are read, so that the next
    // triple starts at the right field.
    if (!k) continue;
    OT_TAGNAME t;
    t.kind = k;
    // Tags shorter than four characters ("ARA ", "ZHS") are padded with blanks.
    char padded[5] = "    ";
    std::memcpy(padded, tag, std::min<size_t>(4, std::strlen(tag)));
    SetTag(t.tag, padded);
    const size_t n = std::min(std::strlen(name), sizeof t.name - 1);
    std::memcpy(t.name, name, n);
    t.name[n] = 0;
    OT_TAGNAMES.push_back(t);
    ++added;
  }
  return added;
}

int LoadTagNamesFromDataDir() {
  std::ifstream in(vx::ApplicationDataDir() / "tags.txt", std::ios::binary);
  if (!in) return 0;
  return LoadTagNames(in);
}
