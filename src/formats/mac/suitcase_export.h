// Exporting font files as Mac suitcases and reading single faces out of
// them: TrueType and OpenType files become 'sfnt' resources of a .dfont (or
// resource-fork) suitcase, PFB files become LWFN files beside the suitcase;
// fonts of one family name share one family record, with bitmap strikes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/settings/options_fwd.h"
#include "platform/resource_map.h"

class CMacFOND;

struct SuitcaseSource {
  SuitcaseSource() = default;
  SuitcaseSource(std::string file, int styleBits) : path(std::move(file)), style(styleBits) {}
  std::string path;
  int style = -1;  // QuickDraw style bits; -1 takes them from the font
  // The family the font goes in (empty: the font's own family name), and
  // the family record whose name, ID, header flags, metrics and font class
  // that family takes (null: a new ID, metrics from its fonts).
  std::string family;
  const CMacFOND* record = nullptr;
};

// A family of the suitcase being updated that stays as it is there, found
// by its name in the suitcase; it takes the name, ID, header flags, family
// metrics and font class of `record` when one is given.
struct KeptSuitcaseFamily {
  std::string name;
  const CMacFOND* record = nullptr;
};

// Writes the fonts into the suitcase at `out`, grouped into families by
// name. An existing suitcase there is updated: a family of the same name
// is replaced, and its other families and resources stay, or, with
// `keep`, only the families it names stay. Nothing at `out` (or at an LWFN
// path) changes unless the whole export succeeded, except LWFN files
// written before a later failure. The suitcase's lock (vx::FileSetLock) is
// held from the read to the replacement, so that exports into one
// suitcase at once each keep the others' families. 0, or a negative code
// with `detail`.
int ExportSuitcase(const std::vector<SuitcaseSource>& fonts, const std::string& out, vx::ForkContainer fork,
                   const int16_t* sizes, int sizeCount, std::string* detail,
                   const std::vector<KeptSuitcaseFamily>* keep = nullptr);

// The bytes of face `face` (from 0, in the suitcase's font-list order) of a
// suitcase: the 'sfnt' resource, or for a PostScript font the PFB read
// from its LWFN file. 0, -1 when there is no such face, or the file error.
int ReadSuitcaseFace(const std::string& path, int face, std::vector<uint8_t>* bytes, bool* postScript,
                     std::string* detail);

// The number of fonts a suitcase's font list names; 0 when it cannot be
// read (or lists none).
int SuitcaseFontCount(const std::string& path);

// "X.dfont#2" names face 2 of X.dfont: true with the path and face when
// the text ends in '#' and digits.
bool SplitFaceSuffix(const std::string& text, std::string* path, int* face);

// The form of resource fork a suitcase path is written in: .dfont in the
// data fork, .bin as MacBinary, anything else with an AppleDouble companion.
vx::ForkContainer SuitcaseForkForPath(const std::string& path);

class FONT;

// A multiple-master Type 1 font, whose PFB the generator wrote, as one
// family per master and one per named design position: the LWFN file with
// its BLND resource beside the suitcase, each family with the metrics of
// its master or position and a 10-point strike drawn there. Families of
// the same names in an existing suitcase are replaced, and the suitcase is
// written only when every family could be made. The preferences give the
// Type 1 export options of a font without its own. The families' IDs run
// from `familyBase` when those IDs are free (or held by families of the
// font that the export replaces), else from the ID of the first master's
// family already in the suitcase, else from a free base drawn at random.
int ExportMultipleMasterSuitcase(const FONT* font, const std::string& pfb, const std::string& out,
                                 vx::ForkContainer fork, std::string* detail,
                                 const OPTIONS& preferences = DefaultOptions(), int16_t familyBase = 0);
