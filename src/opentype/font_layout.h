// The layout model's entry points on a FONT: the font's glyphs as the
// table reader sees them, the font's layout data and feature code, kerning
// classes from an imported "kern" feature, the generated kern feature, and
// the VOLT project and GDEF table built from the font.
#pragma once

#include <cstdint>
#include <vector>

#include "opentype/gdef_table.h"
#include "opentype/kern_feature.h"
#include "opentype/ot_data.h"
#include "opentype/volt_project.h"

class FONT;
class WEIGHTVECTOR;

// The font's glyphs for OT_GLYPHREF::Resolve: names unnamed glyphs from
// their Unicode values, takes anchors onto the
// glyphs' OpenType data and renames glyphs for OT_DATA::NameGlyphs.
class OT_FONTGLYPHS : public OT_GLYPHSOURCE {
 public:
  explicit OT_FONTGLYPHS(FONT* font) : font_(font) {}
  bool GlyphExists(uint16_t id) const override;
  std::string GlyphName(uint16_t id) const override;
  uint16_t GlyphClass(uint16_t id) const override;
  void AddAnchor(uint16_t id, const OT_ANCHOR& anchor) const override;
  bool NameTaken(const std::string& name) const override;
  bool SetGlyphName(uint16_t id, const std::string& name) const override;

 private:
  FONT* font_;
};

// The font's layout data, created on demand when create is set.
OT_DATA* FontLayoutData(FONT* font, bool create);

// A fingerprint of layout data's feature code as written out (its prefix
// and every block, as native documents keep it); no data counts as data
// without code.
uint32_t FeatureCodeFingerprint(OT_DATA* data);
// Whether the font was read with Apple layout tables alone and its feature
// code is still what the reading made of them (TTINFO::apple_layout_code):
// its generated fonts get no OpenType layout, which shapers would take
// over the Apple tables the fonts keep. A change of the code ends that.
bool AppleLayoutAsRead(FONT* font);

// The feature code of layout data read from binary tables: the blocks
// written from its features and lookups; the classes its lookups use put
// in the font's class list (a class of the same name replaced, else
// appended; the list sorted when asked); the "aalt" block added; the key
// glyphs brought up to date; and the prefix: the language systems, then the
// class definitions (unless the classes go to the font) and the
// stand-alone lookups that contextual rules name. True when the font's
// classes changed. With deferPrefix the prefix's blocks are built when the
// prefix is first read (OT_DATA::DeferPrefixBlocks); the class records
// are then to go through OT_DATA::DropClassRecords.
bool BuildLayoutCode(OT_DATA& data, FONT* font, bool classesToFont, bool sortClasses, bool deferPrefix = false);

// The font-level forms of the feature-code operations.
int32_t FontFindFeature(FONT* font, const char* tag);
void FontReadFeatureCode(FONT* font, std::istream& in, size_t length);
void FontWriteFeatureCode(FONT* font, std::ostream& out, const char* excludedTag);
void FontWriteFeaturePrefix(FONT* font, std::ostream& out);

// Marks the classes that the "kern" feature's pair rules use as left or
// right kerning classes of the font; with keep = 0 the font's packed
// class flags are put back afterwards.
void ImportKernClasses(OT_DATA& data, FONT* font, int keep);

// The kern feature of the font's kerning: values of master `layer`, or
// blended with `weights` for layer -1 (layer 0 without weights). The key
// glyph of every flag record is filled in. Null for a null font.
std::unique_ptr<OT_FEATURE_INFO> MakeKernFeature(FONT* font, EXARRAY<CLASSFLAGS>& flags, int layer,
                                                 const WEIGHTVECTOR* weights);
// Writes the font's kern feature (its current weights) and a line end;
// nothing for a null font or one without kerning pairs.
void WriteKernFeature(FONT* font, std::ostream& out);

// The VOLT project of the layout data. With `order` (generated glyph index
// to font glyph index) the glyph ids are those of a generated font.
void WriteVoltProject(OT_DATA& data, std::ostream& out, FONT* font, const std::vector<int32_t>* order = nullptr);
std::unique_ptr<uint8_t[]> BuildGDEFTable(uint32_t& size, FONT* font, uint32_t parts);
