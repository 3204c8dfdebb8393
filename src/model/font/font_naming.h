// The naming rules of the font model: weight and width names and their
// numeric classes, the copyright holder and year of a copyright notice, the
// shortening of long names to the room of menu names in metrics files, and
// small text helpers of the metrics writers and of name sorting.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class FONT;
struct FONTINFOBLOCK;
struct TTINFO;

// Weight value of a weight name: 0 for names starting with "all" or "any",
// -1 for null or an unknown name.
int32_t WeightClassFromName(const char* name);
// A weight name for a value (never null).
const char* WeightNameFromValue(int32_t value);
// Width class 0..9 of a name; 5 for null or no match.
int32_t WidthClassFromName(const char* name);
// Name of width class 0..9, null for any other value.
const char* WidthNameFromClass(int32_t widthClass);
inline int32_t WidthClassFromOs2(int32_t os2Class) { return os2Class; }

// The source shortened to at most n characters (n >= 3) into a destination
// of n + 1 bytes; kept trailing "M"s end the result.
char* ShortenMenuName(char* destination, const char* source, int n);
// At most n - 1 characters of the source (never more than 1022); null
// gives an empty text.
char* CopyTextToFit(char* destination, const char* source, int n);

// strcmp of the texts a and b point to.
int32_t CompareNamePointers(const void* a, const void* b);
// Shorter names first, equal lengths by bytes; null before everything.
int32_t CompareByLengthThenText(const char* a, const char* b);

// Year and holder of the block's copyright into `year` and `source`.
void ParseCopyright(FONTINFOBLOCK* block);
// The holder ParseCopyright finds in a copyright notice, and its year.
std::string CopyrightHolder(const char* copyright, unsigned* year = nullptr);

// Whether generation leaves out the English name record of id `nid` that it
// builds on platform `pid` (1 Macintosh, 3 Windows) from the font's names:
// the font was read from a font file whose name table had no such record,
// and the text it would hold is not one the user gave. A Macintosh record
// the file lacked stays out (the Windows one carries the name); of a
// Windows one, the manufacturer found in the copyright (8), and the unique
// id (3), full name (4) and version (5) the builder makes up when the font
// has none.
bool NameLeftOutAsRead(const TTINFO& tt, const FONTINFOBLOCK& info, int pid, int nid);

// The weight-class table of instances and axis cuts: the weight name and
// code for a design value on a weight axis.
void WeightForDesignValue(int value, const char** name, int32_t* code);

// The TrueType unique identifier of a font block: its tt_u_id when set and
// `rebuild` is false; else "maker: full name: year", the maker being the
// source without blanks or control characters, or else the vendor code
// (the given one, or the block's when null), each part left out with its
// ": " when the block has none.
std::string MakeTTUniqueID(const FONTINFOBLOCK& info, const char* vendor, bool rebuild);

// Makes the font's names follow an edit of its information, `before`
// holding the information as it was. A name that only repeated another
// (a preferred family equal to the family, a full name equal to it, the
// Macintosh names and menu name of a regular face) takes that name's new
// text when it was left as it was; and each name record whose text is that
// of the information's name for its name id as it was takes the new text
// (leaves the font when the name is now empty). Records set by hand, which
// repeat no name, stay. Answers the number of records changed.
int FollowNameEdit(FONT* font, const FONTINFOBLOCK& before);
// Runs `edit` on the font's information and makes the names follow it
// (FollowNameEdit); answers the number of records changed.
int EditFollowingNames(FONT* font, const std::function<void()>& edit);
