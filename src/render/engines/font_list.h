// The installed-font list: every font of the type services' catalogue
// (fontconfig's fonts and those this process activated), each named
// instance of a variable font as its own member, grouped into families by
// name without regard to case, each family's styles in a fixed order
// (Regular, Roman, Plain, Book, Bold, Black, Italic, Oblique, BoldItalic,
// BlackItalic, BoldOblique, BlackOblique, then the others by name). A list
// is valid while the catalogue's generation stays the same; the reading
// calls report a stale list and FIE_RefreshFontList builds it again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct FIEFontListEntry {
  uint32_t fontID = 0;
  uint32_t instanceIndex = 32767;  // the font's own design
  std::string family;
  std::string style;
};

struct FIEFontList {
  uint32_t generation = 0;
  std::vector<std::unique_ptr<FIEFontListEntry>> entries;
  std::vector<std::pair<uint32_t, uint32_t>> families;  // first entry, count
};

// The rank of a style name in the style order (spaces and hyphens
// ignored, letter case too), or -1.
int FIEStyleRank(std::string_view style);
// The list's order of two entries: negative, 0 (the same entry) or positive.
int FIECompareFontListEntries(const FIEFontListEntry& a, const FIEFontListEntry& b);

FIEFontList* FIE_CreateFontList();
int32_t FIE_DisposeFontList(FIEFontList* list);
int32_t FIE_RefreshFontList(FIEFontList* list);
// The family count, or -1 when the catalogue changed since the build.
int32_t FIE_CountFontFamilies(FIEFontList* list);
// 0; 10 for a stale list; 8 for a bad index. With a buffer, copies at most
// length - 1 bytes of the name, adds a zero byte and sets the length to the
// bytes copied.
int32_t FIE_GetFontFamilyName(FIEFontList* list, uint32_t family, char* buffer, uint32_t* length);
int32_t FIE_CountFamilyMembers(FIEFontList* list, uint32_t family);
int32_t FIE_GetFamilyMember(FIEFontList* list, uint32_t family, uint32_t member, uint32_t* fontID, char* buffer,
                            uint32_t* length);
