/*
 * Turns the type services' catalogue into a sorted array of entries without duplicates and answers
 * questions about it by family and member index. Build collects the entries through AddEntry,
 * sorts them with FIECompareFontListEntries, drops repeats, then records every family as a run in
 * that array. The reading calls compare the stored generation with the current one first, so an
 * index means something only until the next rebuild.
 */
#include "render/engines/font_list.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/typeservices/type_services.h"

namespace {

constexpr int32_t kStaleList = 10, kBadIndex = 8;

// The position in this table is the rank. Names stand without spaces or hyphens because
// FIEStyleRank strips both before it compares, and its loop bound of 12 must follow the table's
// size.
const char* const kStyleOrder[] = {"Regular", "Roman",   "Plain",      "Book",        "Bold",        "Black",
                                   "Italic",  "Oblique", "BoldItalic", "BlackItalic", "BoldOblique", "BlackOblique"};

// Text order without regard to letter case.
int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast matters: std::tolower is undefined for negative values, which bytes above 127 are
    // where char is signed.
    int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // With equal beginnings the shorter text comes first: "Arial" before "Arial Black".
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

void AddEntry(FIEFontList* list, ATSUFontID font, uint32_t instance, const ATSFontDescription& d,
              const std::string& style) {
  // The test for an empty name must come first, since the others read its first character.
  if (d.family.empty() || d.family[0] == '.' || d.family[0] == '%') return;
  auto entry = std::make_unique<FIEFontListEntry>();
  entry->fontID = font;
  entry->instanceIndex = instance;
  entry->family = d.family;
  entry->style = style;
  list->entries.push_back(std::move(entry));
}

void Build(FIEFontList* list) {
  list->entries.clear();
  list->families.clear();
  // Taken before the walk, so a catalogue change during it leaves the list stale instead of
  // seemingly current.
  list->generation = FMGetGeneration();
  for (ATSUFontID font : ATSUGetFontIDs()) {
    ATSFontDescription d;
    if (!ATSFontDescribe(font, &d)) continue;
    std::vector<ATSFontInstance> instances = ATSUFontInstances(font);
    bool defaultListed = false;
    for (size_t i = 0; i < instances.size(); ++i) {
      AddEntry(list, font, uint32_t(i), d, instances[i].style);
      defaultListed |= instances[i].isDefault;
    }
    // The font's own design gets an entry only if no instance stands for it. A font without
    // instances thus gets one entry, and one with Light, Regular (default) and Bold gets three.
    if (!defaultListed) AddEntry(list, font, 32767, d, d.style);
  }
  // In list order; of entries that compare equal the first added stays.
  auto before = [](const auto& a, const auto& b) { return FIECompareFontListEntries(*a, *b) < 0; };
  std::stable_sort(list->entries.begin(), list->entries.end(), before);
  // std::unique sees only neighbours, so it relies on the sort. "Bold Italic" and "BoldItalic" of
  // one family share rank 8 and become one entry.
  list->entries.erase(std::unique(list->entries.begin(), list->entries.end(),
                                  [](const auto& a, const auto& b) { return FIECompareFontListEntries(*a, *b) == 0; }),
                      list->entries.end());
  // Sorting by family first makes each family one run: Arial, Arial, Courier gives {0, 2} and {2,
  // 1}.
  for (uint32_t i = 0; i < list->entries.size();) {
    uint32_t j = i + 1;
    while (j < list->entries.size() && CompareText(list->entries[j]->family, list->entries[i]->family) == 0) ++j;
    list->families.push_back({i, j - i});
    i = j;
  }
}

bool Stale(FIEFontList* list) { return !list || list->generation != FMGetGeneration(); }

void CopyName(const std::string& name, char* buffer, uint32_t* length) {
  if (!buffer || !length || *length == 0) {
    if (length && buffer) *length = 0;
    return;
  }
  // One byte is kept for the zero: "Arial" with a length of 4 is copied as "Ari" and the length
  // becomes 3.
  uint32_t n = std::min<uint32_t>(uint32_t(name.size()), *length - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  *length = n;
}

}  // namespace

int FIEStyleRank(std::string_view style) {
  std::string squeezed;
  for (char c : style)
    if (c != ' ' && c != '-') squeezed += c;
  for (int i = 0; i < 12; ++i)
    if (CompareText(squeezed, kStyleOrder[i]) == 0) return i;
  return -1;
}

int FIECompareFontListEntries(const FIEFontListEntry& a, const FIEFontListEntry& b) {
  if (int c = CompareText(a.family, b.family)) return c;
  int ra = FIEStyleRank(a.style), rb = FIEStyleRank(b.style);
  // Two known styles are equal when their ranks are, a known one precedes an unknown one, and two
  // unknown ones compare by their full text, spaces and hyphens included.
  if (ra >= 0 && rb >= 0) return ra == rb ? 0 : ra < rb ? -1 : 1;
  if (ra >= 0) return -1;
  if (rb >= 0) return 1;
  return CompareText(a.style, b.style);
}

FIEFontList* FIE_CreateFontList() {
  auto* list = new FIEFontList;
  Build(list);
  return list;
}

int32_t FIE_DisposeFontList(FIEFontList* list) {
  delete list;
  return 0;
}

// A rebuild replaces the entries, so family and member indexes taken earlier no longer hold.
int32_t FIE_RefreshFontList(FIEFontList* list) {
  if (list && list->generation != FMGetGeneration()) Build(list);
  return 0;
}

int32_t FIE_CountFontFamilies(FIEFontList* list) {
  if (Stale(list)) return -1;
  return int32_t(list->families.size());
}

int32_t FIE_GetFontFamilyName(FIEFontList* list, uint32_t family, char* buffer, uint32_t* length) {
  if (Stale(list)) return kStaleList;
  if (list->entries.empty() || family >= list->families.size()) return kBadIndex;
  CopyName(list->entries[list->families[family].first]->family, buffer, length);
  return 0;
}

// A stale list and a bad index both give -1 here.
int32_t FIE_CountFamilyMembers(FIEFontList* list, uint32_t family) {
  if (Stale(list) || family >= list->families.size()) return -1;
  return int32_t(list->families[family].second);
}

int32_t FIE_GetFamilyMember(FIEFontList* list, uint32_t family, uint32_t member, uint32_t* fontID, char* buffer,
                            uint32_t* length) {
  if (Stale(list)) return kStaleList;
  if (list->entries.empty() || family >= list->families.size() || member >= list->families[family].second)
    return kBadIndex;
  // The bound on member keeps the sum inside the family's run. Instances of one variable font
  // report the same fontID.
  const FIEFontListEntry& e = *list->entries[list->families[family].first + member];
  if (fontID) *fontID = e.fontID;
  CopyName(e.style, buffer, length);
  return 0;
}
