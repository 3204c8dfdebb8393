// The kinds of font file that the open and generate procedures tell apart.
// The numbers are those that scripts, settings and callers pass as a kind,
// so they never change; a switch over a kind lists every one of them and
// has no default, so that a kind left out is a compiler warning.
#pragma once

#include <cstddef>

enum class FileKind : int {
  kNative = 0,              // kzd, bak
  kType1Binary = 1,         // pfb
  kType1Text = 2,           // pfa, ps
  kTrueType = 3,            // ttf
  kOlderNative = 4,         // kza, read only
  kCid = 5,                 // cid, refused
  kOpenType = 6,            // otf
  kProject = 7,             // vxw
  kIkOutline = 8,           // ik, with a ".cha" character file
  kPntOutline = 9,          // pnt, with a ".tbl" character file
  kTrueTypeImport = 10,     // tte: read as TrueType with the import flag 0x100
  kCollection = 11,         // ttc, refused
  kInkvale = 12,            // ikv
  kMultipleMasterPfb = 20,  // generation only: kind 1 as a multiple-master font
  kMultipleMasterPfa = 21,  // generation only: kind 2 as a multiple-master font
  kLwfn = 23,               // Mac PostScript outline file
  kSuitcase = 30,           // Mac font suitcase (resource fork)
  kDataForkSuitcase = 31,   // dfont
};

// The number a kind is passed as; -1 stands for no kind.
constexpr int KindNumber(FileKind kind) { return static_cast<int>(kind); }

// The most bytes a file of the kind may hold to be read: beyond any real
// font of the kind, and within what its reader can address.
size_t FontFileLimit(FileKind kind);
