#include "model/font/font_naming.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/text_utils.h"
#include "model/font/font.h"
#include "model/font/font_info_block.h"
#include "model/font/tt_info.h"
#include "platform/text_encoding.h"

namespace {

struct WeightRow {
  const char* name;
  int32_t value;
};

// Whole names are compared without regard to case, so "Ultra" (900) and "UltraLight" (200) can't
// be confused and the order of rows doesn't matter. Several names share a value, so a value
// doesn't lead back to one name.
const WeightRow kWeights[24] = {
    {"Thin", 100},    {"UltraLight", 200},  {"ExtraLight", 200}, {"Light", 300}, {"Book", 400},
    {"Regular", 400}, {"Plain", 400},       {"Normal", 400},     {"Roman", 400}, {"Medium", 500},
    {"Demi", 600},    {"DemiBold", 600},    {"SemiBold", 600},   {"Bold", 700},  {"ExtraBold", 800},
    {"Heavy", 900},   {"Heavyface", 900},   {"Black", 900},      {"Ultra", 900}, {"UltraBlack", 900},
    {"Fat", 1000},    {"ExtraBlack", 1000}, {"Obese", 1000},     {"All", 0},
};

// The index is the width class itself: "Normal" must stay at 5, the class given for null or
// unmatched names.
const char* const kWidths[10] = {"All",    "Ultra-condensed", "Extra-condensed", "Condensed",      "Semi-condensed",
                                 "Normal", "Semi-expanded",   "Expanded",        "Extra-expanded", "Ultra-expanded"};

bool StartsWithAllOrAny(const char* name) {
  return strncasecmp(name, "all", 3) == 0 || strncasecmp(name, "any", 3) == 0;
}

std::string Lower(const char* text) {
  std::string s(text ? text : "");
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

int32_t WeightClassFromName(const char* name) {
  if (!name) return -1;
  if (StartsWithAllOrAny(name)) return 0;
  for (const WeightRow& row : kWeights)
    if (strcasecmp(name, row.name) == 0) return row.value;
  return -1;
}

// Each value goes to the nearest hundred, with halves going up: 449 is "Normal", 450 is "Medium".
// It doesn't invert WeightClassFromName: "Black" gives 900, which comes back as "Heavy", and the
// -1 of an unknown name comes back as "Normal".
const char* WeightNameFromValue(int32_t v) {
  if (v < 0) return "Normal";
  if (v == 0) return "All";
  if (v < 150) return "Thin";
  if (v < 250) return "UltraLight";
  if (v < 350) return "Light";
  if (v < 450) return "Normal";
  if (v < 550) return "Medium";
  if (v < 650) return "DemiBold";
  if (v < 750) return "Bold";
  if (v < 850) return "ExtraBold";
  return "Heavy";
}

// Bounds are inclusive, and the first row that reaches the value wins, so the rows must stay in
// rising order. Zero and negative values land in "Thin" here, unlike in WeightNameFromValue. The
// name returned is a string constant and must not be freed.
void WeightForDesignValue(int v, const char** name, int32_t* code) {
  static const struct {
    int upTo;
    const char* name;
    int32_t code;
  } kTable[] = {{149, "Thin", 100},   {249, "UltraLight", 200}, {349, "Light", 300}, {449, "Normal", 400},
                {549, "Medium", 500}, {649, "DemiBold", 600},   {749, "Bold", 700},  {849, "ExtraBold", 800}};
  for (const auto& row : kTable)
    if (v <= row.upTo) {
      *name = row.name;
      *code = row.code;
      return;
    }
  *name = "Heavy";
  *code = 900;
}

int32_t WidthClassFromName(const char* name) {
  if (!name) return 5;
  const std::string lower = Lower(std::string(name).substr(0, 511).c_str());
  if (lower.compare(0, 3, "all") == 0 || lower.compare(0, 3, "any") == 0) return 0;
  int32_t found = -1;
  for (int32_t k = 0; k < 10; ++k) {
    const std::string row = Lower(kWidths[k]);
    // An exact name returns at once, even after an earlier row was found inside it:
    // "Semi-condensed" first sets found to 3 through "Condensed", then returns 4.
    if (row == lower) return k;
    if (lower.find(row) != std::string::npos) found = k;
  }
  return found < 0 ? 5 : found;
}

const char* WidthNameFromClass(int32_t c) { return c >= 0 && c < 10 ? kWidths[c] : nullptr; }

// The buffer must have room for the weight name and its terminator, since no size is passed. A
// weight of "all" names no single weight, so the given weight vector decides between "Bold" and
// "Normal"; a null weight counts as "Normal".
void FONT::GetWeightNameForWeights(char* buffer, const WEIGHTVECTOR* weights) const {
  if (!buffer || !weights) return;
  const char* name = info.weight;
  if (!name)
    name = "Normal";
  else if (strcasecmp(name, "all") == 0)
    name = IsForceBold(masters, *weights) == 1 ? "Bold" : "Normal";
  std::strcpy(buffer, name);
}

std::string CopyrightHolder(const char* copyright, unsigned* yearOut) {
  if (yearOut) *yearOut = 0;
  if (!copyright) return "";
  std::string a = copyright;
  {
    // Lowering keeps the length, so a position found in the lowered copy is valid in the text
    // itself.
    const std::string lower = Lower(a.c_str());
    const size_t cut = lower.find("all rights reserved");
    if (cut != std::string::npos) a.resize(cut);
  }
  // Year: the last number of the text; digits and commas of each number
  // read are blanked.
  unsigned year = 0;
  for (;;) {
    const size_t d = a.find_first_of("0123456789");
    if (d == std::string::npos) break;
    year = unsigned(std::strtoul(a.c_str() + d, nullptr, 10));
    // Blanking the number is what ends the loop: the next search can't find the same digits again.
    for (size_t i = d; i < a.size() && (std::isdigit(static_cast<unsigned char>(a[i])) || a[i] == ','); ++i) a[i] = ' ';
  }
  if (yearOut) *yearOut = year;
  // The holder's name starts after "(c)" or the copyright sign; a second
  // one ends the text.
  size_t start = 0;
  size_t mark = a.find("(c)");
  size_t markLength = 3;
  if (mark == std::string::npos) {
    mark = a.find('\xA9');
    markLength = 1;
  }
  if (mark != std::string::npos) {
    start = mark + markLength;
    const size_t second = markLength == 3 ? a.find("(c)", start) : a.find('\xA9', start);
    if (second != std::string::npos) a.resize(second);
  }
  std::string s = a.substr(start);
  const size_t word = s.find("Copyright");
  if (word != std::string::npos) s.erase(0, word + 9);
  size_t lead = 0;
  while (lead < s.size() && (static_cast<unsigned char>(s[lead]) < 65 || static_cast<unsigned char>(s[lead]) >= 128))
    ++lead;
  s.erase(0, lead);
  std::string collapsed;
  for (char c : s)
    if (!(c == ' ' && !collapsed.empty() && collapsed.back() == ' ')) collapsed += c;
  while (!collapsed.empty() && (collapsed.back() == ' ' || collapsed.back() == '.')) collapsed.pop_back();
  const std::string lower = Lower(collapsed.c_str());
  for (const char* suffix : {"intl.", "corp.", "plc.", "ltd.", "inc.", "int."}) {
    const size_t at = lower.find(suffix);
    if (at != std::string::npos) {
      // Cuts right after the company suffix but without its dot: "Foo Inc. of Boston" finds "inc."
      // at 4 and keeps 4 + 4 - 1 = 7 characters, "Foo Inc". The order of the list, not of the
      // text, decides which suffix is used.
      collapsed.resize(at + std::strlen(suffix) - 1);
      break;
    }
  }
  return collapsed;
}

bool NameLeftOutAsRead(const TTINFO& tt, const FONTINFOBLOCK& info, int pid, int nid) {
  const uint32_t read = pid == 1 ? tt.names_read_mac : pid == 3 ? tt.names_read_windows : 0;
  // Bit `nid` of the mask tells that the file had that record. The range test must come before the
  // shift, which is undefined for a negative or too large count.
  if (!(read & TTINFO::kNamesRead) || nid < 0 || nid >= 31 || (read & (1u << nid))) return false;
  if (pid == 1) return true;
  auto empty = [](const char* s) { return !s || !*s; };
  switch (nid) {
    case 3:
      return empty(info.tt_u_id);
    case 4:
      return empty(info.full_name);
    case 5:
      return empty(info.tt_version);
    case 8:
      // A source equal to the holder found in the notice counts as derived, not given by the user.
      // The empty test comes first because comparing a std::string with a null pointer is not
      // allowed.
      return empty(info.source) || CopyrightHolder(info.copyright) == info.source;
    default:
      return false;
  }
}

// Replaces year and source even when the notice yields nothing: the year becomes 0 and the source
// is assigned an empty text.
void ParseCopyright(FONTINFOBLOCK* b) {
  if (!b || !b->copyright) return;
  unsigned year = 0;
  const std::string holder = CopyrightHolder(b->copyright, &year);
  b->year = uint16_t(year);
  StrAssign(&b->source, holder.c_str());
}

char* ShortenMenuName(char* d, const char* source, int n) {
  // Clearing all n + 1 bytes supplies the terminator, as the copies below write at most n bytes
  // and add none.
  std::memset(d, 0, size_t(n) + 1);
  std::string t(source ? source : "");
  if (t.size() > 253) t.resize(253);
  if (int(t.size()) <= n) {
    std::memcpy(d, t.data(), t.size());
    return d;
  }
  // Blanks, control characters and non-ASCII bytes go only when the name is too long; a name that
  // fits keeps them.
  t.erase(std::remove_if(t.begin(), t.end(),
                         [](char c) {
                           const unsigned u = static_cast<unsigned char>(c);
                           return u <= 32 || u >= 128;
                         }),
          t.end());
  if (int(t.size()) <= n) {
    std::memcpy(d, t.data(), t.size());
    return d;
  }
  const int m = int(t.size());
  int keptMs = 0;
  if (t[size_t(m - 1)] == 'M') {
    keptMs = 1;
    if (m >= 2 && t[size_t(m - 2)] == 'M') keptMs = 2;
  }
  // From here the start of the name is kept, then each later capital with a few letters after it.
  // With n = 12, "MinionCondensedBoldMM" has room 10, C = 2, P = 6, K = 2, F = 6 and E = 2;
  // "Minion" gains "Co" and "Bo", and the result is "MinionCoBoMM".
  const int room = n - keptMs;  // positions left for the text
  const int L = m - keptMs;
  // Digits count as capitals, so each digit of a number can be kept in its own right.
  auto isCapital = [&](int i) {
    const char c = t[size_t(i)];
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  int C = 0, P = 0;
  for (int i = 1; i < L; ++i)
    if (isCapital(i)) {
      if (C == 0) P = i;
      ++C;
    }
  // At most room - 1 capitals are reserved, so at least one position remains for the start of the
  // name.
  const int K = std::min(room - 1, C);
  const int F = P == 0 ? room - K : std::min(P, room - K);
  std::string out = t.substr(0, size_t(F));
  int E = room - F - K;
  int per = 0, rem = 0;
  if (E > 0 && K > 0) {
    per = std::max(E / K, 1);
    rem = std::max(E - K * per, 1);
  } else if (E < 0) {
    E = 0;
  }
  int i = F, j = 0;
  while (i < L && int(out.size()) < room) {
    if (!isCapital(i)) {
      ++i;
      continue;
    }
    out += t[size_t(i++)];
    if (E > 0) {
      int c = j == 0 ? rem : per;
      c = std::min({c, E, L - i, room - int(out.size())});
      if (c > 0) {
        out.append(t, size_t(i), size_t(c));
        i += c;
        E -= c;
      }
    }
    ++j;
  }
  // The kept Ms follow the text directly, so that they always end the name
  // (the walk may stop short of the room it was given).
  out.append(size_t(keptMs), 'M');
  std::memcpy(d, out.data(), std::min(out.size(), size_t(n)));
  return d;
}

char* CopyTextToFit(char* d, const char* source, int n) {
  int k = 0;
  if (source) {
    const int limit = std::min(n - 1, 1022);
    while (k < limit && source[k]) {
      d[k] = source[k];
      ++k;
    }
  }
  // Here n is the full size of the destination, terminator included, unlike in ShortenMenuName.
  // With n = 0 nothing is written.
  if (n > 0) d[k] = 0;
  return d;
}

// The arguments point to array elements that are themselves text pointers, as qsort passes them,
// hence the extra dereference. Neither text may be null.
int32_t CompareNamePointers(const void* a, const void* b) {
  return std::strcmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

// Length decides before the letters do: "Zed" sorts before "Alpha".
int32_t CompareByLengthThenText(const char* a, const char* b) {
  if (!a) return -1;
  if (!b) return 1;
  const size_t la = std::strlen(a), lb = std::strlen(b);
  if (la != lb) return la < lb ? -1 : 1;
  return std::strcmp(a, b);
}

// Only a null full name falls back to the font name; an empty one is returned as it is, whereas
// MakeTTUniqueID treats empty as absent.
const char* FONT::GetFullOrFontName() const { return info.full_name ? info.full_name : info.font_name; }

// Source "Foo Type Inc", full name "Foo Sans Bold" and year 1995 give "FooTypeInc: Foo Sans Bold:
// 1995".
std::string MakeTTUniqueID(const FONTINFOBLOCK& info, const char* vendor, bool rebuild) {
  if (!rebuild && info.tt_u_id && *info.tt_u_id) return info.tt_u_id;
  std::string id;
  for (const char* p = info.source; p && *p; ++p)
    if (static_cast<unsigned char>(*p) >= 33) id += *p;
  // A vendor code is four bytes that may lack a terminator, so the length is bounded and padding
  // is removed after: "ABC " becomes "ABC".
  if (id.empty()) {
    if (vendor)
      id.assign(vendor, strnlen(vendor, 4));
    else if (info.vendor[0])
      id.assign(info.vendor, 4);
    while (!id.empty() && (id.back() == ' ' || id.back() == '\0')) id.pop_back();
  }
  if (!id.empty()) id += ": ";
  const char* name = info.full_name && *info.full_name ? info.full_name : info.font_name;
  if (name && *name) id += std::string(name) + ": ";
  if (info.year) id += std::to_string(info.year);
  return id;
}

namespace {

// Null and empty count as the same name.
bool SameName(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// The name of the information each name id of a record repeats, as the
// TrueType import fills the information from the records.
char* FONTINFOBLOCK::*NameOfRecord(uint16_t nameId) {
  // A pointer to member lets the caller read the same name in both the old and the current block.
  // Ids without a case, such as 15, give null, and their records are left alone.
  switch (nameId) {
    case 0:
      return &FONTINFOBLOCK::copyright;
    case 1:
      return &FONTINFOBLOCK::family_name;
    case 2:
      return &FONTINFOBLOCK::style_name;
    case 3:
      return &FONTINFOBLOCK::tt_u_id;
    case 4:
      return &FONTINFOBLOCK::full_name;
    case 5:
      return &FONTINFOBLOCK::tt_version;
    case 6:
      return &FONTINFOBLOCK::font_name;
    case 7:
      return &FONTINFOBLOCK::trademark;
    case 8:
      return &FONTINFOBLOCK::source;
    case 9:
      return &FONTINFOBLOCK::designer;
    case 10:
      return &FONTINFOBLOCK::notice;
    case 11:
      return &FONTINFOBLOCK::vendor_url;
    case 12:
      return &FONTINFOBLOCK::designer_url;
    case 13:
      return &FONTINFOBLOCK::license;
    case 14:
      return &FONTINFOBLOCK::license_url;
    case 16:
      return &FONTINFOBLOCK::pref_family_name;
    case 17:
      return &FONTINFOBLOCK::pref_style_name;
    case 18:
      return &FONTINFOBLOCK::mac_compatible;
    case 19:
      return &FONTINFOBLOCK::sample_text;
    default:
      return nullptr;
  }
}

std::u32string RecordCharacters(const FONTNAMERECORD& record) {
  std::u32string text;
  for (const uint32_t* c = record.text; c && *c; ++c) text += char32_t(*c);
  return text;
}

}  // namespace

// Ownership of `before` stays with the caller. The first loop must finish before the records are
// looked at, because a record may repeat a name that only changes by following another.
int FollowNameEdit(FONT* font, const FONTINFOBLOCK& before) {
  if (!font) return 0;
  FONTINFOBLOCK& info = font->info;
  // Names that repeated another follow it, in this order: the full name
  // follows the family before the names that repeat the full name.
  struct Follower {
    char* FONTINFOBLOCK::*name;
    char* FONTINFOBLOCK::*leader;
  };
  static const Follower kFollowers[] = {
      {&FONTINFOBLOCK::pref_family_name, &FONTINFOBLOCK::family_name},
      {&FONTINFOBLOCK::pref_style_name, &FONTINFOBLOCK::style_name},
      {&FONTINFOBLOCK::full_name, &FONTINFOBLOCK::family_name},
      {&FONTINFOBLOCK::menu_name, &FONTINFOBLOCK::family_name},
      {&FONTINFOBLOCK::apple_name, &FONTINFOBLOCK::family_name},
      {&FONTINFOBLOCK::mac_compatible, &FONTINFOBLOCK::full_name},
      {&FONTINFOBLOCK::tt_u_id, &FONTINFOBLOCK::full_name},
  };
  for (const Follower& f : kFollowers) {
    const char* was = before.*f.leader;
    if (!was || !*was || SameName(was, info.*f.leader)) continue;
    // Both tests are needed: the name must have equalled its leader before, and the edit must not
    // have touched it. If family and full name were "Foo" and the family becomes "Bar", the full
    // name turns to "Bar", but one the edit set to "Baz" stays.
    if (SameName(before.*f.name, was) && SameName(info.*f.name, before.*f.name))
      StrAssign(&(info.*f.name), info.*f.leader);
  }
  int changed = 0;
  EXARRAY<FONTNAMERECORD*>& records = font->ttInfo.names;
  // Goes backwards so that RemoveAt doesn't shift records still to be visited.
  for (int i = records.count - 1; i >= 0; --i) {
    FONTNAMERECORD* record = records.data[i];
    char* FONTINFOBLOCK::*name = record ? NameOfRecord(record->nid) : nullptr;
    if (!name || !record->text) continue;
    const char* was = before.*name;
    if (!was || !*was || SameName(was, info.*name)) continue;
    std::u32string old;
    // The old name is UTF-8 and the record holds 32-bit characters, so both are compared as code
    // points. A record with other text, or an old name that can't be decoded, leaves the record
    // unchanged.
    if (!vx::DecodeUtf8(was, old) || RecordCharacters(*record) != old) continue;
    ++changed;
    const char* now = info.*name;
    // A record removed here has already been counted as changed.
    if (!now || !*now) {
      delete record;
      records.RemoveAt(i);
      continue;
    }
    // The text as it stands: a backslash is no escape here.
    std::string text;
    for (const char* c = now; *c; ++c) text += *c == '\\' ? "\\\\" : std::string(1, *c);
    record->SetText(text.c_str());
  }
  return changed;
}

int EditFollowingNames(FONT* font, const std::function<void()>& edit) {
  if (!font) {
    edit();
    return 0;
  }
  // The copy must be complete before edit() runs, since it is the only trace of the old texts, and
  // it is freed only after the comparison. Without a font the edit still runs, but nothing follows
  // it.
  FONTINFOBLOCK before{};
  before.Init();
  before.AssignBlock(font->info);
  edit();
  const int changed = FollowNameEdit(font, before);
  before.Free();
  return changed;
}
