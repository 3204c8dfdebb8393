// The program's suitcase: adds whole fonts to family records (the TrueType
// outline as an 'sfnt' resource, or a Type 1 font as an LWFN file beside
// the suitcase), with family metrics in 4.12 fixed point and bitmap strikes
// rendered by FreeType, and writes the suitcase or .dfont file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/mac/mac_suit.h"
#include "framework/settings/options_fwd.h"

class FONT;
class FONTINFO;
class WEIGHTVECTOR;

// 4.12 fixed point of value / unit (4096 = one em), as the family record stores it.
int16_t FixRatio412(int32_t value, int32_t unit);
// Thousandths of an em of a 4.12 value: ceil(v / 4096 * 1000 - 0.5).
int Thousandths412(int16_t v);

// Metric flags of the family-record fills.
enum : uint32_t {
  kFondWidths = 1,
  kFondKerning = 2,
  kFondKerningAdded = 4,  // import only: kerning added to what the font has
  kFondBBox = 8,
  kFondSetFamily = 16,
  kFondWidenFamily = 32,
  kFondSetLeading = 64,
  kFondWidenLeading = 128,
};

// Bitmap point sizes: "10, 12" style lists, at most 48 sizes of 1 to 128.
int ParseSizeList(const char* text, int16_t sizes[48]);
std::string FormatSizeList(int count, const int16_t* sizes);

class CVXXMacSuit : public CMacOSXSuitcase {
 public:
  explicit CVXXMacSuit(vx::ForkContainer fork) : CMacOSXSuitcase(fork) {}
  CVXXMacSuit(const std::string& path, int8_t permission) : CMacOSXSuitcase(path, permission) {}

  // A new family record owned by this suitcase (not yet added).
  std::unique_ptr<CMacFOND> NewFamily(const std::string& familyName, int16_t familyId);
  // Fills the style's widths, kerning, bounding box and the family's
  // vertical metrics from a font file that FreeType reads (TrueType,
  // OpenType or PFB, with the kerning of the AFM file `metrics` when given).
  // 0, -2 for a font FreeType cannot read, -6 for more than 32767 kerning
  // pairs.
  int16_t FillFONDFromFontFile(CMacFOND* family, const std::vector<uint8_t>& font, uint16_t style, uint32_t flags,
                               const std::string& metrics = {});
  // The TrueType or OpenType font as an 'sfnt' resource of the family, its
  // metrics, and one strike per size.
  int16_t AddSfntFont(CMacFOND* family, const std::vector<uint8_t>& sfnt, uint16_t style, const std::string& fontName,
                      const int16_t* sizes, int sizeCount);
  // A Type 1 font (PFB bytes) as an LWFN file beside `suitcasePath`, named
  // by the 5-3-3 rule from `postScriptName`, with its metrics and strikes in
  // the family. The LWFN file is written completely before anything is
  // added; any failure returns its code and leaves the family unchanged.
  int16_t AddType1Font(CMacFOND* family, const std::vector<uint8_t>& pfb, uint16_t style,
                       const std::string& postScriptName, const std::string& suitcasePath, vx::ForkContainer lwfnFork,
                       const int16_t* sizes, int sizeCount, const std::string& metrics = {});
  // Family metrics from and into the font model (records of 1000 units).
  // The codes of the family record are named through the record's
  // encoding, which BuildFONDEncoding fills from the font. The preferences
  // give the Type 1 export options of a font without its own (here and
  // below).
  static void BuildFONDEncoding(const FONT* font, FONTINFO* record, const OPTIONS& preferences = DefaultOptions());
  // Widths, kerning and family vertical metrics of one style: 0, or -6
  // for more than 32767 kerning pairs (no kerning entry is written).
  int16_t SetFONDMetrics(CMacFOND* family, const FONTINFO& record, uint16_t style, uint32_t flags);
  // The same from a font (one master, or with master -1 the blend of the
  // weights), with the style's bounding box and the family's leading.
  int16_t FillFONDFromFont(CMacFOND* family, const FONT* font, uint16_t style, int master, const WEIGHTVECTOR* weights,
                           uint32_t flags, const OPTIONS& preferences = DefaultOptions());
  // Reads one style's widths and kerning into the record; the answer is
  // the kerning flag for FONT::ApplyMetrics (16 replace, 32 add, 0 none).
  int ImportFONDMetrics(const CMacFOND& family, FONTINFO* record, uint16_t style, int unused, uint32_t flags);
  int ImportFONDMetricsAt(int index, FONTINFO* record, uint16_t style, int unused, uint32_t flags);
  // One style's metrics (and with flags 16 or 32 the family's vertical
  // metrics) merged into a master of the font.
  int16_t ImportFamilyForType1(const CMacFOND& family, FONT* font, uint16_t style, int master, uint32_t flags,
                               const OPTIONS& preferences = DefaultOptions());

  // One strike of the font at `size` pixels per em (72 dpi points).
  // A multiple-master font is drawn at the given design coordinates.
  static int16_t RenderStrike(const std::vector<uint8_t>& font, int size, std::vector<uint8_t>* strike,
                              const std::vector<long>& design = {});

  // The pairs of a style's kerning table as glyph names: the codes are the
  // absolute character codes the export writes, named by the style-mapping
  // table's glyph names where it has them, else by `codeNames`.
  static std::vector<std::pair<std::pair<std::string, std::string>, int>> KerningByName(
      const CMacFOND& family, uint16_t style, const std::vector<std::string>& codeNames);

  std::string detail;  // the text of the last failure
  int16_t nextBitmapId = 1280;

 private:
  bool RenderStrikes(const std::vector<uint8_t>& font, const int16_t* sizes, int sizeCount,
                     std::vector<std::vector<uint8_t>>* strikes);
  static uint32_t MetricFlags(const CMacFOND& family);
};

// Whether the family carries the Macintosh re-encoding class bit and, on
// export, names its codes by the Mac standard encoding: 0 or 1. The font's
// own export options decide when it marks them for Type 1, else those of
// the preferences.
int NeedsMacReencoding(const FONT* font, const OPTIONS& preferences = DefaultOptions());

// The glyph names of codes 0 to 255 of a font file read by FreeType (empty
// names for codes it does not map).
std::vector<std::string> FontCodeNames(const std::vector<uint8_t>& font);
