#include "formats/otf/otf_generate.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <tuple>
#include <unordered_set>

#include "base/rounding.h"
#include "formats/otf/compiler_names.h"
#include "formats/postscript/t1_estream.h"
#include "formats/sfnt/cff_reader.h"
#include "formats/sfnt/cmap_table.h"
#include "formats/sfnt/name_table.h"
#include "formats/sfnt/tt_import.h"
#include "formats/sfnt/variation_tables.h"
#include "framework/settings/options.h"
#include "model/font/export_options.h"
#include "model/font/font.h"
#include "model/font/font_naming.h"
#include "model/font/tt_info.h"
#include "model/glyph/glyph.h"
#include "opentype/compiler_text.h"
#include "opentype/font_layout.h"
#include "opentype/lookup_cycle.h"
#include "opentype/max_context.h"
#include "opentype/ot_data.h"
#include "platform/byte_order.h"
#include "platform/safe_file.h"
#include "signing/dsig_table.h"

namespace {

uint32_t Tag(const char* t) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}

bool IsLayoutTag(uint32_t tag) {
  return tag == Tag("GPOS") || tag == Tag("GSUB") || tag == Tag("GDEF") || tag == Tag("DSIG");
}

bool HasBinaryLayout(const FONT* font) {
  return font->FindStoredTable("GDEF") >= 0 || font->FindStoredTable("GSUB") >= 0 || font->FindStoredTable("GPOS") >= 0;
}

bool HasFeatureCode(FONT* font) {
  OT_DATA* data = FontLayoutData(font, false);
  return data && (!data->featureBlocks.empty() || !data->PrefixEmpty());
}

// While it lives, the font's glyphs go by the names the compiler knows
// them by (see CompilerGlyphNames); their own names come back after.
class CompilerNamesInFont {
 public:
  explicit CompilerNamesInFont(FONT* font) : CompilerNamesInFont(font, CompilerGlyphNames(font)) {}
  // With the names of CompilerGlyphNames(font), found already.
  CompilerNamesInFont(FONT* font, const COMPILERNAMES& names) : font_(font) {
    for (int i = 0; i < font->GlyphCount(); ++i) {
      GLYPH* g = font->GetGlyph(i);
      if (!g || !g->name || names.working[size_t(i)].empty() || names.working[size_t(i)] == g->name) continue;
      swapped_.push_back({g, g->name, names.working[size_t(i)]});
    }
    for (Swap& s : swapped_) s.glyph->name = s.working.data();
    if (!swapped_.empty()) font_->InvalidateNameIndex();
  }
  ~CompilerNamesInFont() {
    for (Swap& s : swapped_) s.glyph->name = s.own;
    if (!swapped_.empty()) font_->InvalidateNameIndex();
  }
  CompilerNamesInFont(const CompilerNamesInFont&) = delete;
  CompilerNamesInFont& operator=(const CompilerNamesInFont&) = delete;

 private:
  struct Swap {
    GLYPH* glyph;
    char* own;
    std::string working;
  };
  FONT* font_;
  std::vector<Swap> swapped_;
};

// The class lines "@name=[glyphs];" of the font with each glyph named as
// the compiler knows it.
std::string ClassesUnderCompilerNames(FONT* font, const std::string& classes) {
  if (classes.empty()) return classes;
  const COMPILERNAMES names = CompilerGlyphNames(font);
  std::map<std::string, std::string> working;
  for (int i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (g && g->name && !names.working[size_t(i)].empty() && names.working[size_t(i)] != g->name)
      working[g->name] = names.working[size_t(i)];
  }
  std::istringstream in(classes);
  std::string out, line;
  while (std::getline(in, line)) {
    const size_t open = line.find("=["), close = line.rfind("];");
    if (open != std::string::npos && close != std::string::npos && close > open) {
      std::istringstream words(line.substr(open + 2, close - open - 2));
      std::string list, word;
      while (words >> word) {
        const auto to = working.find(word);
        const std::string& name = to != working.end() ? to->second : word;
        // A name that is a word of the syntax ("NULL") goes after a backslash.
        const std::string written = FeatureTextName(name.c_str());
        list += (list.empty() ? "" : " ") + (written.empty() ? name : written);
      }
      line = line.substr(0, open + 2) + list + line.substr(close);
    }
    out += line + "\n";
  }
  return out;
}

// The Type 1 font for the compiler, written straight into the host's
// private folder. It is a scratch file, read once and removed with the
// folder, so it goes without the flushes to disk that replacing a user's
// file takes (WriteType1File).
bool WriteScratchType1(FONT* font, const std::string& path, uint32_t flags, std::string* message,
                       std::string* hintingFailure, const std::vector<__RECT<short>>* boxes,
                       const std::vector<char>* cubic, bool conflictsFlagged,
                       const std::vector<int32_t>* glyphs = nullptr) {
  errno = 0;
  T1ESTREAM out(path.c_str(), 0);
  out.glyphBoxes = boxes;
  out.cubicOutlines = cubic;
  out.conflictsFlagged = conflictsFlagged;
  // Only the glyphs listed, when a list is given.
  std::vector<int32_t> list;
  if (glyphs) {
    list.push_back(int32_t(glyphs->size()));
    list.insert(list.end(), glyphs->begin(), glyphs->end());
    out.glyphList = list.data();
  }
  const bool ok = out.is_open() && out.WriteInstance(font, flags, nullptr, nullptr) != 0;
  const int error = out.error;
  if (hintingFailure->empty()) *hintingFailure = out.hintingFailure;
  out.close();
  if (ok && !out.fail()) return true;
  const int reason = errno;
  *message = error == T1ESTREAM::errOverflow ? "a glyph is too complex for a Type 1 charstring"
             : error == T1ESTREAM::errCancel ? "cancelled"
             : reason ? "the font could not be written for the compiler: " + vx::WriteFailureText(reason)
                      : "the font could not be written for the compiler";
  return false;
}

// The compiled name table with the records the font was read with that the
// compiler left out: its own records in any language (the feature syntax
// cannot give subfamily names, and the compiler drops typographic names
// equal to the family and style), and the English typographic and
// Mac-compatible names a font read from a file had (`mode` is the export
// option of font names: 1 the made names only, 2 the font's own only); the
// font's own subfamily names replace the compiler's, and a font read
// without Macintosh names loses the compiler's. Empty when nothing
// changes or the table is not one this reads (format 0, 16-bit offsets).
std::vector<uint8_t> WithNamesTheCompilerLeftOut(const std::vector<uint8_t>& name, const FONT& font, int mode) {
  const TTINFO& tt = font.ttInfo;
  auto u16 = [&](size_t at) { return uint16_t(name[at] << 8 | name[at + 1]); };
  if (name.size() < 6 || u16(0) != 0) return {};
  const size_t count = u16(2), storage = u16(4);
  if (6 + 12 * count > name.size() || storage > name.size()) return {};
  struct Entry {
    uint16_t pid, eid, lid, nid;
    std::vector<uint8_t> bytes;
  };
  std::vector<Entry> entries;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 6 + 12 * i, length = u16(at + 8), offset = u16(at + 10);
    if (storage + offset + length > name.size()) return {};
    const auto begin = name.begin() + std::ptrdiff_t(storage + offset);
    entries.push_back({u16(at), u16(at + 2), u16(at + 4), u16(at + 6), {begin, begin + std::ptrdiff_t(length)}});
  }
  // With `replace`, the record takes the place of the compiler's record of
  // the same ids.
  bool changed = false;
  // The font's own Macintosh records of other scripts (NanumMyeongjo's
  // Korean ones) are written in their script, as the TrueType output does.
  auto add = [&](uint16_t pid, uint16_t eid, uint16_t lid, uint16_t nid, const std::u32string& text, bool replace,
                 bool own = false) {
    if (text.empty() || !(pid == 0 || pid == 3 || (pid == 1 && (eid == 0 || own)))) return;
    const auto present = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
      return e.pid == pid && e.eid == eid && e.lid == lid && e.nid == nid;
    });
    if (present != entries.end() && !replace) return;
    std::vector<uint8_t> bytes;
    if (pid != 1) {
      auto unit = [&](uint32_t v) {
        bytes.push_back(uint8_t(v >> 8));
        bytes.push_back(uint8_t(v));
      };
      for (char32_t c : text) {
        if (c > 0xFFFF) {
          unit(0xD800 + ((c - 0x10000) >> 10));
          unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
          unit(c);
        }
      }
    } else if (eid != 0) {
      const std::string script = vx::MacRecordBytes(eid, lid, text);
      bytes.assign(script.begin(), script.end());
    } else {
      std::string roman(text.size() + 1, '\0');
      roman.resize(size_t(vx::ConvertFromWideString(roman.data(), text.c_str(), int32_t(roman.size()), false)));
      bytes.assign(roman.begin(), roman.end());
    }
    if (present != entries.end()) {
      if (present->bytes == bytes) return;
      present->bytes = std::move(bytes);
    } else {
      entries.push_back({pid, eid, lid, nid, std::move(bytes)});
    }
    changed = true;
  };
  if (mode != 1) {
    for (int i = 0; i < tt.names.count; ++i) {
      const FONTNAMERECORD* own = tt.names.data[i];
      if (!own || !own->text) continue;
      // The compiler makes the subfamily name (ID 2) from the style menu
      // names (Regular, Italic, Bold, Bold Italic): the font's own one
      // ("Initials", "Semibold Italic", "Book") takes its place.
      add(own->pid, own->eid, own->lid, own->nid, NameRecordCharacters(*own), own->nid == 2, true);
    }
  }
  if (mode != 2 && tt.os2_version >= 0) {
    // The Windows records take the encoding of the compiled family name
    // (symbol fonts use encoding 0).
    uint16_t eid = 1;
    for (const Entry& e : entries)
      if (e.pid == 3 && e.nid == 1 && e.lid == 0x409) eid = e.eid;
    const FONTINFOBLOCK& info = font.info;
    for (const auto& [nid, text] : {std::pair<uint16_t, const char*>{16, info.pref_family_name},
                                    std::pair<uint16_t, const char*>{17, info.pref_style_name}}) {
      add(3, eid, 0x409, nid, NameCharacters(text), false);
      add(1, 0, 0, nid, NameCharacters(text), false);
    }
    add(1, 0, 0, 18, NameCharacters(info.mac_compatible), false);
  }
  // A font read without Macintosh names is written without them; nor are
  // records made that the file the font was read from lacked, a record of
  // the font's own excepted.
  {
    const size_t before = entries.size();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) {
                                   if (e.pid == 1 && (tt.head_flags & vx::kTTNoMacNames)) return true;
                                   const bool english = e.pid == 1 ? e.eid == 0 && e.lid == 0 : e.lid == 0x409;
                                   return english && NameLeftOutAsRead(tt, font.info, e.pid, e.nid) &&
                                          tt.FindNameRecord(e.pid, e.eid, e.lid, e.nid) < 0;
                                 }),
                  entries.end());
    changed = changed || entries.size() != before;
  }
  if (!changed) return {};
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.pid, a.eid, a.lid, a.nid) < std::tie(b.pid, b.eid, b.lid, b.nid);
  });
  std::vector<uint8_t> out;
  auto put = [&](size_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
  };
  put(0);
  put(entries.size());
  put(6 + 12 * entries.size());
  std::vector<uint8_t> strings;
  for (const Entry& e : entries) {
    if (strings.size() + e.bytes.size() > 0xFFFF) return {};
    for (size_t v : {size_t(e.pid), size_t(e.eid), size_t(e.lid), size_t(e.nid), e.bytes.size(), strings.size()})
      put(v);
    strings.insert(strings.end(), e.bytes.begin(), e.bytes.end());
  }
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

// The glyphs whose compiler names are none of the CFF standard strings.
size_t NonStandardGlyphNameCount(const COMPILERNAMES& names) {
  std::unordered_set<std::string_view> standard;
  standard.reserve(391);
  for (int sid = 0; sid < 391; ++sid)
    if (const char* name = vx::CffStandardString(sid)) standard.insert(name);
  size_t count = 0;
  for (const std::string& name : names.final) count += !name.empty() && !standard.count(name);
  return count;
}

}  // namespace

std::vector<uint8_t> SfntTableBytes(const std::string& image, const char* tag) {
  auto be32 = [&](size_t at) {
    return at + 4 <= image.size() ? uint32_t(uint8_t(image[at])) << 24 | uint32_t(uint8_t(image[at + 1])) << 16 |
                                        uint32_t(uint8_t(image[at + 2])) << 8 | uint8_t(image[at + 3])
                                  : 0;
  };
  const uint32_t count = image.size() >= 12 ? be32(4) >> 16 : 0;
  const uint32_t want = Tag(tag);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = 12 + 16 * size_t(i);
    if (be32(entry) != want) continue;
    const size_t offset = be32(entry + 8), length = be32(entry + 12);
    if (offset > image.size() || length > image.size() - offset) return {};
    return std::vector<uint8_t>(image.begin() + long(offset), image.begin() + long(offset + length));
  }
  return {};
}

std::vector<int32_t> CompiledGlyphOrder(FONT* font, const std::string& image) {
  return font ? CompiledGlyphOrder(font, image, CompilerGlyphNames(font)) : std::vector<int32_t>();
}

std::vector<int32_t> CompiledGlyphOrder(FONT* font, const std::string& image, const COMPILERNAMES& working) {
  return font ? CompiledGlyphOrder(font, SfntTableBytes(image, "CFF "), working) : std::vector<int32_t>();
}

std::vector<int32_t> CompiledGlyphOrder(FONT* font, const std::vector<uint8_t>& cff, const COMPILERNAMES& working) {
  std::vector<std::string> names;
  if (!font || !CffGlyphNames(cff, &names)) return {};
  // The compiler renames a few glyphs by its own table (".null" becomes
  // "NULL"); with the glyph order kept, the glyph at their identifier is
  // the one the order file listed there.
  std::vector<int32_t> listed;
  for (int i = 0; i < font->GlyphCount(); ++i)
    if (!working.working[size_t(i)].empty()) listed.push_back(i);
  // The compiled order is mostly the font's: with every name held once,
  // the glyph at the same place, when it has the name, is the one a lookup
  // finds.
  const bool namedOnce = font->EveryGlyphNamedOnce();
  const size_t glyphCount = size_t(font->GlyphCount());
  std::vector<int32_t> order;
  order.reserve(names.size());
  for (size_t id = 0; id < names.size(); ++id) {
    int index = -1;
    if (namedOnce && id < glyphCount && names[id] == font->GetGlyph(int(id))->name)
      index = int(id);
    else if (!font->FindGlyphByName(names[id].c_str(), &index, 1) || index < 0)
      index = listed.size() == names.size() ? listed[id] : -1;
    order.push_back(index);
  }
  return order;
}

namespace {

// The box of font glyph `g` (its real outline, not a mask shown in its
// place): the one measured already when there is one.
__RECT<short> GlyphBox(FONT* font, const GLYPH* g, int32_t index, const std::vector<__RECT<short>>* boxes) {
  if (boxes && index >= 0 && size_t(index) < boxes->size()) return (*boxes)[size_t(index)];
  __RECT<short> box;
  g->GetBoundingBox(0, &box, font->glyphs, 0, 1);
  return box;
}

}  // namespace

SFNTTABLES VerticalMetricsTables(FONT* font, const std::vector<int32_t>& order,
                                 const std::vector<__RECT<short>>* boxes) {
  // Per glyph: its advance height and top side bearing, measured from its
  // vertical origin (the top of its vertical advance) to its top.
  std::vector<std::pair<uint16_t, int16_t>> metrics;
  // Each glyph's vertical origin for VORG, whether it is listed there
  // (those without vertical metrics are not), and whether it counts towards
  // the default (one without an outline whose origin is 0, as a TrueType
  // font's space has, does not).
  struct Origin {
    int16_t y = 0;
    bool listed = false, counted = false;
  };
  std::vector<Origin> origins;
  int32_t advMax = 0, minTop = 32767, minBottom = 32767, extent = 0;
  for (int32_t index : order) {
    const GLYPH* g = index >= 0 ? font->GetGlyph(index) : nullptr;
    uint16_t advance = 0;
    int16_t top = 0;
    origins.emplace_back();
    if (g) {
      const int origin = g->metrics[0][1];
      const int bottom = g->vsb ? g->vsb[0] : g->inlineVsb;
      // Without vertical metrics both are 0; an origin of 0 above an
      // advance is one.
      const bool vertical = origin != 0 || bottom != 0;
      advance = vertical ? uint16_t(std::clamp(origin - bottom, 0, 65535)) : 0;
      const __RECT<short> box = GlyphBox(font, g, index, boxes);
      origins.back() = {int16_t(std::clamp(origin, -32768, 32767)), vertical,
                        vertical && (origin != 0 || !box.IsEmpty())};
      if (!box.IsEmpty()) {
        // Boxes run upwards: top is the lowest y, bottom the highest.
        top = vertical ? int16_t(std::clamp(origin - box.bottom, -32768, 32767)) : 0;
        const int32_t height = box.bottom - box.top;
        minTop = std::min<int32_t>(minTop, top);
        minBottom = std::min<int32_t>(minBottom, advance - (top + height));
        extent = std::max<int32_t>(extent, top + height);
      }
    }
    advMax = std::max<int32_t>(advMax, advance);
    metrics.emplace_back(advance, top);
  }
  // Trailing glyphs of the last glyph's advance keep only their bearing.
  size_t longCount = metrics.size();
  while (longCount > 1 && metrics[longCount - 2].first == metrics.back().first) --longCount;
  if (minTop == 32767) minTop = minBottom = 0;
  const int upm = font->info.upm > 0 ? font->info.upm : 1000;
  std::vector<uint8_t> vhea;
  auto put16 = [](std::vector<uint8_t>& b, int32_t v) {
    b.push_back(uint8_t(uint16_t(v) >> 8));
    b.push_back(uint8_t(v));
  };
  put16(vhea, 1);
  put16(vhea, 0x1000);  // version 1.1
  // The values read from a font stay; a font without them is centred on
  // half the em, the descender below the centre line and so negative.
  const TTINFO& tt = font->ttInfo;
  const bool stored = (tt.head_flags & kTTOwnVerticalLineMetrics) || tt.vhea_ascender != 0 || tt.vhea_descender != 0 ||
                      tt.vhea_line_gap != 0;
  const double ratio = tt.head_units_per_em ? double(upm) / tt.head_units_per_em : 1.0;
  auto scaled = [&](int32_t v) { return int32_t(std::lround(v * ratio)); };
  put16(vhea, stored ? scaled(tt.vhea_ascender) : upm / 2);      // vertTypoAscender
  put16(vhea, stored ? scaled(tt.vhea_descender) : -(upm / 2));  // vertTypoDescender
  put16(vhea, stored ? scaled(tt.vhea_line_gap) : 0);            // vertTypoLineGap
  put16(vhea, advMax);                                           // advanceHeightMax
  put16(vhea, minTop);                                           // minTopSideBearing
  put16(vhea, minBottom);                                        // minBottomSideBearing
  put16(vhea, extent);                                           // yMaxExtent
  put16(vhea, 0);                                                // caretSlopeRise
  put16(vhea, 1);                                                // caretSlopeRun
  for (int k = 0; k < 6; ++k) put16(vhea, 0);                    // caretOffset, reserved, metricDataFormat
  put16(vhea, int32_t(longCount));
  std::vector<uint8_t> vmtx;
  for (size_t i = 0; i < metrics.size(); ++i) {
    if (i < longCount) put16(vmtx, metrics[i].first);
    put16(vmtx, metrics[i].second);
  }
  SFNTTABLES tables;
  tables.emplace_back(Tag("vhea"), std::move(vhea));
  tables.emplace_back(Tag("vmtx"), std::move(vmtx));
  // VORG: the origin most glyphs have (the higher of two as common), and
  // each glyph whose origin is another.
  std::map<int16_t, int32_t> counts;
  for (const Origin& o : origins)
    if (o.counted) ++counts[o.y];
  if (!counts.empty() && !(tt.head_flags & kTTNoVORG)) {
    int16_t common = counts.begin()->first;
    for (const auto& [origin, count] : counts)
      if (count >= counts[common]) common = origin;
    std::vector<uint8_t> vorg;
    put16(vorg, 1);
    put16(vorg, 0);
    put16(vorg, common);
    size_t listed = 0;
    for (size_t id = 0; id < origins.size() && id <= 0xFFFF; ++id)
      listed += origins[id].listed && origins[id].y != common;
    put16(vorg, int32_t(listed));
    for (size_t id = 0; id < origins.size() && id <= 0xFFFF; ++id)
      if (origins[id].listed && origins[id].y != common) {
        put16(vorg, int32_t(id));
        put16(vorg, origins[id].y);
      }
    tables.emplace_back(Tag("VORG"), std::move(vorg));
  }
  return tables;
}

namespace {

// The least x of a glyph's own outline, curve extremes included, rounded
// once: from the exact positions it was read with where it has them, else
// from its points, quadratic runs (a TrueType outline, written as the
// cubics that trace them) included; the cached box of a curve can lie a
// unit off its extreme. The components of a composite (decomposed in the
// output) count at their places. 1e9 for an empty outline, NaN when the
// least x cannot be told here.
// Whether a composite has a component turned or skewed, however deep.
bool HasSkewedParts(const FONT* font, const GLYPH* g, int depth) {
  for (int c = 0; g->components && c < g->components->count && depth <= 8; ++c) {
    const SEACDATA& d = g->components->data[c];
    const GLYPH* part = d.index >= 0 ? font->GetGlyph(d.index) : nullptr;
    if (d.Skewed(0) || (part && HasSkewedParts(font, part, depth + 1))) return true;
  }
  return false;
}

// The least x of each font glyph of no components found so far (NaN where
// not yet): the same at any depth, and most composites share their parts.
using LEASTXS = std::vector<double>;

double OutlineLeastXOf(const FONT* font, const GLYPH* g, int depth, LEASTXS* found);

// OutlineLeastX of font glyph `index` (-1 for a glyph of no index), taken
// from `found` where the glyph has no components.
double OutlineLeastX(const FONT* font, const GLYPH* g, int index, int depth, LEASTXS* found) {
  const bool leaf = found && index >= 0 && size_t(index) < found->size() && depth <= 8 &&
                    !(g->components && g->components->count > 0);
  if (!leaf) return OutlineLeastXOf(font, g, depth, found);
  double& x = (*found)[size_t(index)];
  if (std::isnan(x)) x = OutlineLeastXOf(font, g, depth, found);
  return x;
}

double OutlineLeastXOf(const FONT* font, const GLYPH* g, int depth, LEASTXS* found) {
  constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
  if (g->layers != 1 || depth > 8) return kUnknown;
  if (depth == 0 && HasSkewedParts(font, g, 0)) {
    // Turned parts: the outline decomposed as the output writes it.
    GLYPH flat(*g);
    DecomposeAsWritten(&flat, *font->glyphs);
    return OutlineLeastXOf(font, &flat, depth + 1, found);
  }
  double least = 1e9;
  for (int c = 0; g->components && c < g->components->count; ++c) {
    const SEACDATA& d = g->components->data[c];
    const GLYPH* part = d.index >= 0 ? font->GetGlyph(d.index) : nullptr;
    // A mirrored part's least x is its greatest: told from the cached box.
    if (!part || d.scale[0][0] <= 0) return kUnknown;
    const double x = OutlineLeastX(font, part, d.index, depth + 1, found);
    if (std::isnan(x)) return kUnknown;
    double tx, ty;
    d.Translation(0, &tx, &ty);
    if (x != 1e9) least = std::min(least, x * d.scale[0][0] + tx);
  }
  const int32_t* exact = g->ExactPoints();
  // The nodes read in order, straight through their records (one layer).
  auto forEachNode = [g](auto fn) {
    const uint16_t* at = g->buffer;
    for (int i = 0; i < g->nodeCount && at; ++i) {
      const NODE* n = reinterpret_cast<const NODE*>(at);
      at += n->Size(1) / 2;
      if (!fn(n)) return false;
    }
    return true;
  };
  // A curve lies within its points' hull: when no point lies left of the
  // least on-curve one (the outline's first node a move), that one is the
  // least x, and no curve's extremes need finding.
  // (In whole units: the points are.)
  if (!exact && g->nodeCount > 0 && g->buffer && reinterpret_cast<const NODE*>(g->buffer)->Type() == nMOVE) {
    // The least on-curve x, and the least x of the controls and off-curve
    // points. A move counts with the on-curve points when a node of its
    // contour draws (a contour of its one move draws nothing: the compiled
    // outline leaves it out), that is when a node follows it that is no
    // move. The records are read straight through, each type at its fixed
    // length (one layer).
    constexpr int kNone = std::numeric_limits<int>::max();
    int onCurve = kNone, controls = kNone;
    const int16_t* at = reinterpret_cast<const int16_t*>(g->buffer);
    for (int i = 0, last = g->nodeCount - 1; i <= last; ++i) {
      const uint16_t type = uint16_t(at[0]) & 0xFF;
      const int x = at[1];
      if (type == nCURVE) {
        controls = std::min(controls, std::min<int>(at[3], at[5]));
        onCurve = std::min(onCurve, x);
        at += 7;
      } else if (type == nLINE) {
        onCurve = std::min(onCurve, x);
        at += 3;
      } else if (type == nMOVE) {
        at += 3;
        if (i < last && (uint16_t(at[0]) & 0xFF) != nMOVE) onCurve = std::min(onCurve, x);
      } else if (type == nOFF) {
        controls = std::min(controls, x);
        at += 3;
      } else {
        return kUnknown;
      }
    }
    if (onCurve <= controls) return std::min(least, onCurve == kNone ? 1e9 : double(onCurve));
  }
  auto consider = [&](double x) { least = std::min(least, x); };
  // The turning points in (0, 1) of a cubic's and a quadratic's x.
  auto cubic = [&](double p0, double p1, double p2, double p3) {
    const double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
    auto at = [&](double t) {
      if (t <= 0 || t >= 1) return;
      const double u = 1 - t;
      consider(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
    };
    if (std::abs(a) < 1e-12) {
      if (std::abs(b) > 1e-12) at(-c / b);
    } else if (const double d = b * b - 4 * a * c; d >= 0) {
      at((-b + std::sqrt(d)) / (2 * a));
      at((-b - std::sqrt(d)) / (2 * a));
    }
  };
  auto quadratic = [&](double p0, double c, double p2) {
    const double d = p0 - 2 * c + p2;
    if (std::abs(d) < 1e-12) return;
    const double t = (p0 - c) / d, u = 1 - t;
    if (t > 0 && t < 1) consider(u * u * p0 + 2 * u * t * c + t * t * p2);
  };
  double previous = 0, contourStart = 0;
  bool moved = false;
  std::vector<double> offs;  // the off-curve run since the last on-curve point
  auto endRun = [&](double to) {
    for (size_t k = 0; k < offs.size(); ++k) {
      const double end = k + 1 < offs.size() ? (offs[k] + offs[k + 1]) / 2 : to;
      quadratic(previous, offs[k], end);
      consider(end);
      previous = end;
    }
    offs.clear();
  };
  const bool known = forEachNode([&](const NODE* n) {
    const uint16_t type = n->Type();
    if (type != nMOVE && type != nLINE && type != nCURVE && type != nOFF) return false;
    if (type == nOFF && exact) return false;  // exact positions belong to cubic outlines
    double xs[3] = {};
    for (int p = 0; p < n->PointCount() && p < 3; ++p) xs[p] = exact ? exact[2 * p] / 65536.0 : n->X(p, 0, 1);
    if (exact) exact += 2 * n->PointCount();
    if (type == nOFF) {
      offs.push_back(xs[0]);
      return true;
    }
    if (type == nMOVE) {
      endRun(contourStart);
      contourStart = previous = xs[0];
      moved = true;
      return true;
    }
    if (moved) consider(contourStart);  // a move counts once its contour draws
    moved = false;
    endRun(xs[0]);
    if (type == nCURVE) cubic(previous, xs[1], xs[2], xs[0]);
    consider(xs[0]);
    previous = xs[0];
    return true;
  });
  if (!known) return kUnknown;
  endRun(contourStart);
  return least;
}

// The least x of font glyph `index` rounded once, or `fallback`.
int OutlineXMin(const FONT* font, const GLYPH* g, int index, int fallback, LEASTXS* found) {
  const double least = OutlineLeastX(font, g, index, 0, found);
  return std::isnan(least) || least == 1e9 ? fallback : RoundToLong(least);
}

}  // namespace

namespace {

// Decodes the cmap of a compiled font image, or the bytes that replace it,
// where they lie: the table is not copied out of the image first.
bool DecodeCompiledCmap(vx::cmapTABLE& cmap, const std::vector<uint8_t>* patch, const std::string& image) {
  if (patch) return cmap.Decode(*patch);
  auto be32 = [&](size_t at) {
    return at + 4 <= image.size() ? uint32_t(uint8_t(image[at])) << 24 | uint32_t(uint8_t(image[at + 1])) << 16 |
                                        uint32_t(uint8_t(image[at + 2])) << 8 | uint8_t(image[at + 3])
                                  : 0;
  };
  const uint32_t count = image.size() >= 12 ? be32(4) >> 16 : 0;
  const uint32_t want = Tag("cmap");
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = 12 + 16 * size_t(i);
    if (be32(entry) != want) continue;
    const size_t offset = be32(entry + 8), length = be32(entry + 12);
    if (offset > image.size() || length > image.size() - offset) break;
    return cmap.Decode(reinterpret_cast<const uint8_t*>(image.data()) + offset, length);
  }
  return cmap.Decode(nullptr, 0);
}

}  // namespace

// Whether a cmap maps no character in any of its subtables.
bool MapsNothing(const vx::cmapTABLE& cmap) {
  for (int32_t i = 0; i < cmap.ChildCount(); ++i) {
    const vx::TTcmapSubtable* sub = cmap.Subtable(i);
    if (!sub) continue;
    if (!sub->rawBytes.empty()) return false;  // a format kept as read maps something
    for (const vx::CmapGroup& group : sub->groups)
      if (group.startGlyphID != 0 || group.endCharCode > group.startCharCode) return false;
    for (uint16_t glyph : sub->glyphMap)
      if (glyph != 0) return false;
  }
  return true;
}

// hmtx with each glyph's left side bearing its own xMin and its own
// advance, and hhea's summaries to match: the compiler takes the bearings
// from bounds of its own that fall one unit short of most glyphs, and reads
// an advance beyond 32000 as 0 (as its Type 1 reader takes such a number
// for the first operand of a division). Empty when the tables cannot be
// read or nothing changes.
SFNTTABLES HorizontalMetricsTables(FONT* font, const std::string& image, const std::vector<int32_t>& order,
                                   const std::vector<__RECT<short>>* boxes, const std::vector<char>* leftIsLeastX) {
  std::vector<uint8_t> hhea = SfntTableBytes(image, "hhea"), hmtx = SfntTableBytes(image, "hmtx");
  const std::vector<uint8_t> head = SfntTableBytes(image, "head");
  // Only where the outlines are the font's own: one master, in its units.
  if (hhea.size() < 36 || head.size() < 54 || font->LayerCount() != 1 || vx::GetU16BE(&head[18]) != font->UnitsPerEm())
    return {};
  const size_t longCount = vx::GetU16BE(&hhea[34]), glyphs = order.size();
  if (longCount < 1 || longCount > glyphs || hmtx.size() < 4 * longCount + 2 * (glyphs - longCount)) return {};
  auto at = [&](size_t gid) { return gid < longCount ? 4 * gid + 2 : 4 * longCount + 2 * (gid - longCount); };
  std::vector<uint16_t> advances(glyphs);
  std::vector<int16_t> bearings(glyphs);
  for (size_t gid = 0; gid < glyphs; ++gid) {
    advances[gid] = vx::GetU16BE(&hmtx[4 * std::min(gid, longCount - 1)]);
    bearings[gid] = int16_t(vx::GetU16BE(&hmtx[at(gid)]));
  }
  bool changed = false, advanced = false;
  int32_t minLeft = 32767, minRight = 32767, extent = -32768;
  LEASTXS found(size_t(std::max(font->GlyphCount(), 0)), std::numeric_limits<double>::quiet_NaN());
  // Where the measured box has the least x of what the outline draws for
  // its left, that is the least x, unless the outline has fractions (or
  // held them) or a mask is shown in its place (whose nodes the glyph then
  // holds).
  if (boxes && leftIsLeastX && boxes->size() == found.size() && leftIsLeastX->size() == found.size())
    for (size_t i = 0; i < found.size(); ++i)
      if ((*leftIsLeastX)[i])
        if (const GLYPH* g = font->GetGlyph(int(i)); g && !g->maskShown && !g->exactPoints) found[i] = (*boxes)[i].left;
  for (size_t gid = 0; gid < glyphs; ++gid) {
    const GLYPH* g = order[gid] >= 0 ? font->GetGlyph(order[gid]) : nullptr;
    if (!g) continue;
    // A width read above 32,767 the model holds as its 16-bit pattern (a
    // negative number): it goes back as that pattern.
    const int own = PackedX(g->GetAdvance(0, nullptr));
    if (uint16_t(own) != advances[gid]) {
      advances[gid] = uint16_t(own);
      advanced = changed = true;
    }
    const __RECT<short> box = GlyphBox(font, g, order[gid], boxes);
    if (box.IsEmpty()) continue;
    // The outline's own least x (exact where it has fractions), rounded
    // once; a mask shown in the glyph's place holds its nodes, so there the
    // real outline's box tells it.
    const int16_t left = int16_t(g->maskShown ? box.left : OutlineXMin(font, g, order[gid], box.left, &found));
    if (bearings[gid] != left) {
      bearings[gid] = left;
      changed = true;
    }
    minLeft = std::min<int32_t>(minLeft, left);
    minRight = std::min<int32_t>(minRight, advances[gid] - box.right);
    extent = std::max<int32_t>(extent, box.right);
  }
  if (!changed) return {};
  if (advanced) {
    // An advance given back may break the run of equal advances the table
    // ends with: every glyph gets a long metric.
    hmtx.assign(4 * glyphs, 0);
    for (size_t gid = 0; gid < glyphs; ++gid) {
      vx::PutU16BE(&hmtx[4 * gid], advances[gid]);
      vx::PutU16BE(&hmtx[4 * gid + 2], uint16_t(bearings[gid]));
    }
    vx::PutU16BE(&hhea[34], uint16_t(glyphs));
    vx::PutU16BE(&hhea[10], *std::max_element(advances.begin(), advances.end()));
  } else {
    for (size_t gid = 0; gid < glyphs; ++gid) vx::PutU16BE(&hmtx[at(gid)], uint16_t(bearings[gid]));
  }
  if (minLeft != 32767) {
    vx::PutU16BE(&hhea[12], uint16_t(int16_t(minLeft)));
    vx::PutU16BE(&hhea[14], uint16_t(int16_t(minRight)));
    vx::PutU16BE(&hhea[16], uint16_t(int16_t(extent)));
  }
  SFNTTABLES tables;
  tables.emplace_back(Tag("hhea"), std::move(hhea));
  tables.emplace_back(Tag("hmtx"), std::move(hmtx));
  return tables;
}

std::string PatchSfntTables(const std::string& image, SFNTTABLES tables) {
  // The image is read in place: reading the tables never writes to it.
  if (image.empty()) return "";
  vx::TTF_FILE_RAM input(reinterpret_cast<uint8_t*>(const_cast<char*>(image.data())), int32_t(image.size()));
  vx::MY_TT_FONT font;
  if (!font.ReadAllTables(&input)) return "";
  // A table replaced keeps its place among the others: the writer lays
  // out the tables it has no rank for in the order they stand, so the
  // image does not depend on which tables were patched, or when.
  for (auto& [tag, data] : tables) {
    const int32_t at = font.FindTable(tag);
    if (data.empty()) {
      font.RemoveTableAt(at);
      continue;
    }
    auto* table = font.CreateTable(tag, uint32_t(data.size()), 0, 0);
    table->dataSize = uint32_t(data.size());
    table->data = std::move(data);
    table->loaded = true;
    table->state = vx::ttsChanged;
    if (at >= 0)
      font.ReplaceTableAt(at, table);
    else
      font.AddTable(table);
  }
  vx::TTF_FILE_RAM output(int32_t(image.size()) + 65536);
  if (!font.WriteTo(&output)) return "";
  return std::string(reinterpret_cast<const char*>(output.GetBuffer()), size_t(output.GetLength()));
}

namespace {

// The glyph classes and ligature carets of the glyphs' OpenType data as the
// text's GDEF block: the compiler would otherwise make the classes up from
// the rules, and shapers skip and attach marks by them. Empty when no
// glyph has a class or a caret. Glyphs go by the names the compiler knows
// them by; one whose name the syntax cannot hold is left out.
std::string GlyphClassesFeatureText(FONT* font) {
  std::vector<std::string> lists[4];
  std::string carets;
  bool any = false;
  for (int i = 0; i < font->GlyphCount() && !any; ++i)
    if (const GLYPH* g = font->GetGlyph(i); g && g->otdata && (g->otdata->glyphClass || g->otdata->carets.count))
      any = true;
  if (!any) return "";
  const COMPILERNAMES names = CompilerGlyphNames(font);
  for (int i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->otdata || size_t(i) >= names.working.size()) continue;
    const std::string name = FeatureTextName(names.working[size_t(i)].c_str());
    if (name.empty()) continue;
    const uint16_t glyphClass = g->otdata->glyphClass;
    if (glyphClass >= 1 && glyphClass <= 4) lists[glyphClass - 1].push_back(name);
    if (g->otdata->carets.count) {
      carets += "  LigatureCaretByPos " + name;
      for (int c = 0; c < g->otdata->carets.count; ++c) carets += " " + std::to_string(g->otdata->carets.data[c].value);
      carets += ";\n";
    }
  }
  std::string text = "table GDEF {\n";
  if (!lists[0].empty() || !lists[1].empty() || !lists[2].empty() || !lists[3].empty()) {
    text += "  GlyphClassDef ";
    for (int k = 0; k < 4; ++k) {
      if (k) text += ", ";
      if (lists[k].empty()) continue;
      text += "[";
      for (size_t j = 0; j < lists[k].size(); ++j) text += (j ? " " : "") + lists[k][j];
      text += "]";
    }
    text += ";\n";
  }
  return text + carets + "} GDEF;\n";
}

}  // namespace

std::string CompilerFeatureText(FONT* font, bool classes, bool features, bool kern, const char* leftOut,
                                const OPTIONS& preferences) {
  std::ostringstream out;
  if (!font || !(features || kern)) return "";
  if (classes) {
    std::string text;
    font->WriteClassesFeatureText(text, preferences);
    out << ClassesUnderCompilerNames(font, text);
  }
  if (features) FontWriteFeatureCode(font, out, leftOut);
  if (kern && !(features && FontFindFeature(font, "kern") >= 0)) {
    CompilerNamesInFont names(font);
    WriteKernFeature(font, out);
  }
  std::string text = std::move(out).str();
  if (preferences.OTWriteGDEF && !FeatureTextDefinesTable(text, "GDEF")) text += GlyphClassesFeatureText(font);
  return text;
}

unsigned OpenTypeLayoutSources(FONT* font, const OTFGENERATION& job) {
  const EXPORTOPTIONS& options = *job.options;
  unsigned sources = 0;
  // A font of Apple layout alone, as read, keeps to its Apple tables.
  if (AppleLayoutAsRead(font)) return sources;
  if (options.TTEExportOT && options.TTENoReorder && HasBinaryLayout(font)) sources |= kOtfBinaryLayout;
  if (job.preferences->OTCompileFeatures && options.TTEExportOT && HasFeatureCode(font))
    sources |= kOtfCompiledFeatures;
  // A font that kerned through its kern table alone keeps to it while the
  // table is written.
  const bool kernTableAlone = job.extraTables && (font->ttInfo.head_flags & kTTKernTableOnly) && options.TTENoReorder &&
                              options.TTEWriteKernTable && !(font->ttInfo.head_flags & kTTNoKernTable);
  if (options.TTEWriteKernFeature && font->HasKerning() && !kernTableAlone) sources |= kOtfKernFeature;
  return sources;
}

bool UsesBinaryLayout(unsigned sources, const OTFGENERATION& job) {
  return (sources & kOtfBinaryLayout) && (!(sources & (kOtfCompiledFeatures | kOtfKernFeature)) || job.preferBinary);
}

int FeatureCodeLeftOutLookups(FONT* font) {
  if (!font || !FontLayoutData(font, false)) return 0;
  std::ostringstream text;
  FontWriteFeatureCode(font, text, nullptr);
  int leftOut = 0;
  CompilableFeatureText(text.str(), &leftOut);
  return leftOut;
}

std::string OpenTypeFeatureText(FONT* font, const OTFGENERATION& job) {
  const unsigned sources = OpenTypeLayoutSources(font, job);
  return CompilerFeatureText(font, job.preferences->OTAddClasses != 0, sources & kOtfCompiledFeatures,
                             sources & kOtfKernFeature, nullptr, *job.preferences);
}

int GenerateOpenTypeFont(FONT* font, const char* path, const OTFGENERATION& job, std::string* why) {
  auto fail = [&](const std::string& text) {
    if (why) *why = text;
    return -128;
  };
  if (!font || !path || !job.options || !job.preferences) return fail("nothing to generate");
  const EXPORTOPTIONS& options = *job.options;
  FEATURECOMPILER* host = nullptr;
  try {
    host = FEATURECOMPILER::Create("veltrax", job.featureFolder.c_str());
  } catch (int) {
    return fail("no temporary folder for the compiler");
  }
  struct Release {
    FEATURECOMPILER* host;
    ~Release() { FEATURECOMPILER::Destroy(host); }
  } release{host};

  // The Type 1 font for the compiler, in the host's private folder.
  uint32_t flags = font->info.export_flag ? 1424 : 400;
  if (options.T1Autohint & 2) flags |= T1ESTREAM::kAutohint;
  if (options.AutohintReadWithoutHints) flags |= T1ESTREAM::kAutohintAsRead;
  if (!job.preferences->AutohintingRemoveHints) flags |= T1ESTREAM::kAutohintKeepHints;
  if (options.TTEDecompose) flags |= T1ESTREAM::kDecompose;
  if (job.preferences->T1UseTrademarkName) flags |= T1ESTREAM::kTrademarkCopyright;
  flags |= job.type1Flags | T1ESTREAM::kCompilerStrings;
  // A CFF table that names its glyphs gives each name outside the standard
  // strings a 16-bit string id, shared with the font's own strings; past
  // that the compiler stops ("INDEX bounds"). Such a font is written
  // CID-keyed: its glyphs go by identifier. The compiler's Type 1 reader
  // holds no more names than that either, so the font is staged in parts
  // that the CID font is merged from; small ones, as the merger looks each
  // glyph up in its part's list (a time growing with the part's square).
  // The names the compiler knows the glyphs by, found once: the font's
  // names and layout data stay as they are while it is written.
  const COMPILERNAMES compilerNames = CompilerGlyphNames(font);
  // Each glyph has one name at most, so only a font of that many glyphs
  // can have that many names of its own: only then are they counted.
  const bool cidKeyed =
      compilerNames.final.size() + 391 + 8 > 0xFFFF && NonStandardGlyphNameCount(compilerNames) + 391 + 8 > 0xFFFF;
  // Each glyph is measured once, for the Type 1 font's box (each part of a
  // CID-keyed one measures the whole font) and for hmtx and vmtx. Only a
  // one-master font: the compiled outlines are those of its layer 0.
  std::vector<__RECT<short>> measured;
  std::vector<char> leftIsLeastX;
  if (font->LayerCount() == 1) measured = font->MeasureGlyphBoxes(0, 0, &leftIsLeastX);
  const std::vector<__RECT<short>>* boxes = measured.empty() ? nullptr : &measured;
  // A glyph whose box left is its least x was read as moves, lines and
  // cubic curves alone.
  const std::vector<char>* cubic = measured.empty() ? nullptr : &leftIsLeastX;
  const std::string type1 = (host->Folder() / "font.pfb").string();
  std::string message, hintingFailure;
  bool written = true;
  {
    CompilerNamesInFont names(font, compilerNames);
    if (!cidKeyed) {
      // The compiler reads the private part and charstrings unencrypted.
      written = WriteScratchType1(font, type1, flags | T1ESTREAM::kPlainPrivate, &message, &hintingFailure, boxes,
                                  cubic, job.conflictsFlagged);
    } else {
      // .notdef, which becomes CID 0, goes into the first part wherever the
      // font has it.
      int notdef = -1;
      for (int i = 0; i < font->GlyphCount() && notdef < 0; ++i)
        if (const GLYPH* g = font->GetGlyph(i); g && g->name && std::strcmp(g->name, ".notdef") == 0) notdef = i;
      constexpr int kPartGlyphs = 4000;
      std::vector<std::pair<std::string, std::vector<int32_t>>> parts;
      for (int first = 0; first < font->GlyphCount() && written; first += kPartGlyphs) {
        std::vector<int32_t> glyphs;
        if (first == 0 && notdef >= 0) glyphs.push_back(notdef);
        for (int i = first; i < std::min(font->GlyphCount(), first + kPartGlyphs); ++i)
          if (i != notdef) glyphs.push_back(i);
        const std::string path =
            parts.empty() ? type1 : (host->Folder() / ("font" + std::to_string(parts.size()) + ".pfb")).string();
        written = WriteScratchType1(font, path, flags, &message, &hintingFailure, boxes, cubic, job.conflictsFlagged,
                                    &glyphs);
        parts.emplace_back(path, std::move(glyphs));
      }
      host->SetCidParts(std::move(parts));
    }
  }
  if (!written) return fail(message);

  // Binary layout tables stored with the font replace compiled ones when
  // glyphs keep their order (their glyph identifiers stay valid).
  const bool binary = UsesBinaryLayout(OpenTypeLayoutSources(font, job), job);
  std::string featureText;
  if (!binary) featureText = OpenTypeFeatureText(font, job);
  std::string featurePath;
  if (!featureText.empty()) {
    featurePath = (host->Folder() / "font.fea").string();
    std::ofstream out(featurePath, std::ios::binary);
    out << featureText;
    if (!out.flush()) return fail("the feature file could not be written");
  }

  uint16_t words[2] = {0, 0};
  if (cidKeyed) words[1] |= kOtfCidKeyed;
  if (options.TTENoReorder) words[0] |= kOtfNoReorder;
  if (options.TTESubrize) words[0] |= kOtfSubroutinize;
  if (job.preferences->OTOldContextRule) words[1] |= kOtfOldContextRule;
  if (job.unicodeMode) words[1] |= kOtfUnicodeMode;
  // The subroutines are found while the tables below are patched.
  host->deferSubroutines = true;
  std::string image;
  try {
    image = host->BuildOTF(job.sink, font, type1.c_str(), featurePath.empty() ? nullptr : featurePath.c_str(), words[0],
                           words[1], *job.preferences, &compilerNames);
  } catch (int) {
    if (job.sink)
      job.sink(-1, "ERROR: There was a problem while compiling OpenType font. Final .otf font is not saved.");
    return fail("the OpenType compiler failed");
  }
  if (job.leftOutLookups) *job.leftOutLookups = featurePath.empty() ? 0 : host->LeftOutLookups();
  if (job.heldValues) *job.heldValues = host->HeldValues();

  // The font glyph of each compiled glyph identifier, found once.
  std::vector<int32_t> compiledOrder;
  auto orderOfCompiled = [&]() -> const std::vector<int32_t>& {
    if (compiledOrder.empty())
      compiledOrder = cidKeyed                  ? host->CidOrder()
                      : host->HeldCff().empty() ? CompiledGlyphOrder(font, image, compilerNames)
                                                : CompiledGlyphOrder(font, host->HeldCff(), compilerNames);
    return compiledOrder;
  };
  if (job.cidKeyed) *job.cidKeyed = cidKeyed;

  // Tables the compiler does not make: the font's stored tables, and its
  // binary layout tables when they were chosen.
  // A table the model has no place for (MATH, BASE...) is always kept.
  SFNTTABLES patches;
  {
    const bool bitmaps = vx::KeepsStoredBitmapTables(*font);
    for (int i = 0; i < font->storedTables.count; ++i) {
      const TT_CUSTOM_TABLE* t = font->storedTables.data[i];
      // Stored tags keep their first character in the lowest byte; the
      // file's are the other way round.
      // The cmap the font was read with gives only the subtables the
      // compiler's lacks (below).
      if (!t || !t->data || !t->length || IsLayoutTag(t->FileTag()) || t->FileTag() == Tag("cmap")) continue;
      if (!job.preferences->TTEStoreTables && vx::IsInterpretedTable(t->FileTag()) && !vx::IsKeptAsRead(t->FileTag()) &&
          !vx::IsTrueTypeProgramTable(t->FileTag()) && !(bitmaps && vx::IsEmbeddedBitmapTable(t->FileTag())))
        continue;
      // Apple's morph tables name glyphs by index; the older mort goes out
      // while the preferences ask for it.
      if ((t->FileTag() == Tag("morx") || t->FileTag() == Tag("mort") || t->FileTag() == Tag("feat")) &&
          !options.TTENoReorder)
        continue;
      if (t->FileTag() == Tag("mort") && !job.preferences->OTWriteMort) continue;
      if (std::find(job.leftOutTables.begin(), job.leftOutTables.end(), t->FileTag()) != job.leftOutTables.end())
        continue;
      patches.emplace_back(t->FileTag(), std::vector<uint8_t>(t->data, t->data + t->length));
    }
  }
  if (binary) {
    for (const char* tag : {"GDEF", "GPOS", "GSUB"}) {
      const int at = font->FindStoredTable(tag);
      const TT_CUSTOM_TABLE* t = at >= 0 ? font->storedTables.data[at] : nullptr;
      // A stored lookup that calls itself would make a font whose layout
      // never ends.
      if (t && t->data && tag[0] == 'G' && tag[1] != 'D')
        if (const std::string cycle = BinaryLookupCycle(t->data, t->length, tag[1] == 'P'); !cycle.empty()) {
          if (job.sink)
            job.sink(-1, std::string("ERROR: the font's ") + tag + " table has lookups that call themselves: " + cycle);
          return fail(std::string("the font's ") + tag + " table has lookups that call themselves: " + cycle);
        }
      patches.emplace_back(
          Tag(tag), !t || !t->data ? std::vector<uint8_t>() : vx::WithoutVariations(Tag(tag), t->data, t->length));
    }
  }
  // The exporter's kern table, and its cmap from the font's own cmap
  // records, fit only a font that kept its glyph order.
  const bool kernTable = options.TTENoReorder && options.TTEWriteKernTable && font->HasKerning() &&
                         !(font->ttInfo.head_flags & kTTNoKernTable);
  const bool cmapTable = options.TTENoReorder && (font->exportFlags & 4) && font->ttInfo.cmaps.count > 0;
  // The glyphs' embedded bitmaps, as the TrueType output writes them (a
  // font of bitmaps alone keeps its stored tables instead).
  bool bitmapTables = false;
  if (options.TTEWriteBitmaps && !vx::KeepsStoredBitmapTables(*font))
    for (int i = 0; i < font->GlyphCount() && !bitmapTables; ++i)
      if (const GLYPH* g = font->GetGlyph(i)) bitmapTables = g->bitmaps.count > 0;
  if (job.extraTables && (kernTable || cmapTable || bitmapTables)) {
    const std::vector<int32_t>& order = orderOfCompiled();
    if (order.empty()) return fail("the compiled font could not be read back");
    for (auto& table : job.extraTables(font, order, kernTable, cmapTable, bitmapTables))
      if (!table.second.empty()) patches.push_back(std::move(table));
  }
  // Lone surrogates the font maps (U+D800 to U+DFFF), which the compiler
  // leaves out of its cmap, through the compiled glyph order.
  {
    std::map<uint32_t, uint16_t> surrogates;
    for (int i = 0; i < font->GlyphCount(); ++i)
      if (const GLYPH* g = font->GetGlyph(i))
        for (int k = 0; k < g->UnicodeCount(); ++k)
          if (const uint32_t u = g->GetUnicode(k); u >= 0xD800 && u <= 0xDFFF) surrogates.emplace(u, uint16_t(0));
    if (!surrogates.empty()) {
      const std::vector<int32_t>& order = orderOfCompiled();
      if (order.empty()) return fail("the compiled font could not be read back");
      std::vector<int32_t> compiledId(size_t(font->GlyphCount()), -1);
      for (size_t id = 0; id < order.size(); ++id)
        if (order[id] >= 0 && order[id] < font->GlyphCount() && compiledId[size_t(order[id])] < 0)
          compiledId[size_t(order[id])] = int32_t(id);
      for (int i = 0; i < font->GlyphCount(); ++i)
        if (const GLYPH* g = font->GetGlyph(i); g && compiledId[size_t(i)] > 0)
          for (int k = 0; k < g->UnicodeCount(); ++k)
            if (const auto at = surrogates.find(g->GetUnicode(k)); at != surrogates.end() && !at->second)
              at->second = uint16_t(compiledId[size_t(i)]);
      const auto patched =
          std::find_if(patches.begin(), patches.end(), [](const auto& p) { return p.first == Tag("cmap"); });
      vx::cmapTABLE cmap;
      if (DecodeCompiledCmap(cmap, patched != patches.end() ? &patched->second : nullptr, image) &&
          vx::AddUnicodeCodes(cmap, surrogates) > 0) {
        std::vector<uint8_t> bytes = cmap.Encode().bytes;
        if (patched != patches.end())
          patched->second = std::move(bytes);
        else
          patches.emplace_back(Tag("cmap"), std::move(bytes));
      }
    }
  }
  // Whether the cmap as it stands maps nothing, when the pass below read it
  // and left it as it was (reading it again would give the same answer).
  std::optional<bool> mapsNothing;
  // The subtables of the cmap the font was read with that the compiled one
  // lacks (Macintosh and older encodings, variation sequences), through the
  // compiled glyph order.
  if (const int at = font->FindStoredTable("cmap");
      at >= 0 && font->storedTables.data[at]->data &&
      std::find(job.leftOutTables.begin(), job.leftOutTables.end(), Tag("cmap")) == job.leftOutTables.end()) {
    const TT_CUSTOM_TABLE* stored = font->storedTables.data[at];
    const std::vector<int32_t>& order = orderOfCompiled();
    if (order.empty()) return fail("the compiled font could not be read back");
    std::vector<int32_t> compiledId(size_t(font->GlyphCount()), -1);
    for (size_t id = 0; id < order.size(); ++id)
      if (order[id] >= 0 && order[id] < font->GlyphCount()) compiledId[size_t(order[id])] = int32_t(id);
    const auto patched =
        std::find_if(patches.begin(), patches.end(), [](const auto& p) { return p.first == Tag("cmap"); });
    vx::cmapTABLE cmap;
    const bool decoded = DecodeCompiledCmap(cmap, patched != patches.end() ? &patched->second : nullptr, image);
    if (decoded && vx::AddSourceSubtables(cmap, stored->data, stored->length,
                                          [&](uint32_t g) { return g < compiledId.size() ? compiledId[g] : -1; }) > 0) {
      std::vector<uint8_t> bytes = cmap.Encode().bytes;
      if (patched != patches.end())
        patched->second = std::move(bytes);
      else
        patches.emplace_back(Tag("cmap"), std::move(bytes));
    } else if (font->encoding) {
      // Nothing added: the table is the bytes read.
      mapsNothing = decoded && MapsNothing(cmap);
    }
  }
  // A font whose glyph names give no Unicode value (a symbol font, one of
  // names like "a12") compiles to a cmap that maps nothing, which readers
  // refuse: it gets a symbol cmap (3,0) of its encoding's codes, at U+F000
  // plus the code, as Windows takes symbol fonts (and the Macintosh one
  // maps the codes themselves).
  std::pair<int, int> symbolCodes{256, -1};
  {
    const auto patched =
        std::find_if(patches.begin(), patches.end(), [](const auto& p) { return p.first == Tag("cmap"); });
    vx::cmapTABLE cmap;
    if (font->encoding &&
        (mapsNothing ? *mapsNothing
                     : DecodeCompiledCmap(cmap, patched != patches.end() ? &patched->second : nullptr, image) &&
                           MapsNothing(cmap))) {
      const std::vector<int32_t>& order = orderOfCompiled();
      if (order.empty()) return fail("the compiled font could not be read back");
      std::vector<int32_t> compiledId(size_t(font->GlyphCount()), -1);
      for (size_t id = 0; id < order.size(); ++id)
        if (order[id] >= 0 && order[id] < font->GlyphCount()) compiledId[size_t(order[id])] = int32_t(id);
      vx::cmapTABLE symbol;
      vx::TTcmapSubtable* windows = symbol.GetOrAddSubtable(3, 0, 4);
      vx::TTcmapSubtable* mac = symbol.GetOrAddSubtable(1, 0, 6);
      for (int code = 0; code < 256; ++code) {
        int g = -1;
        const char* name = font->encoding->GetName(code);
        if (!name || std::strcmp(name, ".notdef") == 0 || !font->FindGlyphByName(name, &g, 1) ||
            compiledId[size_t(g)] <= 0)
          continue;
        windows->GlyphRef(0xF000 + uint32_t(code)) = uint16_t(compiledId[size_t(g)]);
        mac->GlyphRef(uint32_t(code)) = uint16_t(compiledId[size_t(g)]);
        symbolCodes = {std::min(symbolCodes.first, code), std::max(symbolCodes.second, code)};
      }
      if (symbolCodes.second >= 0) {
        std::vector<uint8_t> bytes = symbol.Encode().bytes;
        if (patched != patches.end())
          patched->second = std::move(bytes);
        else
          patches.emplace_back(Tag("cmap"), std::move(bytes));
        if (job.symbolCmap) *job.symbolCmap = true;
      }
    }
  }
  const TTINFO& tt = font->ttInfo;
  // Vertical metrics, which the compiler makes only for CID fonts, for a
  // font read with them.
  if ((tt.head_flags & kTTHasVerticalMetrics) && font->FindStoredTable("vhea") < 0 &&
      font->FindStoredTable("vmtx") < 0) {
    const std::vector<int32_t>& order = orderOfCompiled();
    if (order.empty()) return fail("the compiled font could not be read back");
    for (auto& table : VerticalMetricsTables(font, order, boxes)) patches.push_back(std::move(table));
  }
  // Left side bearings from the glyphs' own bounds.
  {
    const std::vector<int32_t>& order = orderOfCompiled();
    if (order.empty()) return fail("the compiled font could not be read back");
    for (auto& table : HorizontalMetricsTables(font, image, order, boxes, &leftIsLeastX))
      patches.push_back(std::move(table));
  }
  // The font's grid-fitting ranges (gasp) hold for CFF outlines too.
  if (tt.gasp && tt.gasp_count > 0 && font->FindStoredTable("gasp") < 0) {
    std::vector<uint8_t> gasp{0, 0, uint8_t(tt.gasp_count >> 8), uint8_t(tt.gasp_count)};
    for (int i = 0; i < tt.gasp_count; ++i) {
      if (tt.gasp[i].behavior & ~0x3) gasp[1] = 1;
      for (uint16_t v : {uint16_t(tt.gasp[i].ppm), uint16_t(tt.gasp[i].behavior)}) {
        gasp.push_back(uint8_t(v >> 8));
        gasp.push_back(uint8_t(v));
      }
    }
    patches.emplace_back(Tag("gasp"), std::move(gasp));
  }
  // The OS/2 values of a font read from a file, which the feature syntax
  // cannot give the compiler: sub- and superscript, strikeout, family class,
  // the context length. Other fonts get the context length of the layout
  // tables the file gets.
  {
    std::vector<uint8_t> os2 = SfntTableBytes(image, "OS/2");
    auto put = [&](size_t at, long v) {
      os2[at] = uint8_t(uint16_t(v) >> 8);
      os2[at + 1] = uint8_t(v);
    };
    bool changed = false;
    if (tt.os2_version >= 0 && os2.size() >= 32) {
      const double ratio = tt.head_units_per_em ? double(font->info.upm) / tt.head_units_per_em : 1.0;
      const int32_t values[] = {tt.os2_y_subscript_x_size,     tt.os2_y_subscript_y_size,
                                tt.os2_y_subscript_x_offset,   tt.os2_y_subscript_y_offset,
                                tt.os2_y_superscript_x_size,   tt.os2_y_superscript_y_size,
                                tt.os2_y_superscript_x_offset, tt.os2_y_superscript_y_offset,
                                tt.os2_y_strikeout_size,       tt.os2_y_strikeout_position};
      for (size_t k = 0; k < std::size(values); ++k) put(10 + 2 * k, std::lround(values[k] * ratio));
      put(30, tt.os2_s_family_class);
      // The compiler sets REGULAR only for the weight it takes for regular;
      // a font read with the bit on another weight (Cantarell Light,
      // ExtraBold) keeps it while it is neither bold nor italic.
      if (os2.size() >= 64 && (font->info.font_style & 0x21) == 0) {
        const uint16_t selection = vx::GetU16BE(&os2[62]);
        put(62, (selection & ~0x40u) | (font->info.font_style & 0x40u));
      }
      changed = true;
    }
    if (os2.size() >= 96) {
      uint16_t context = 0;
      for (const char* tag : {"GSUB", "GPOS"}) {
        const auto patched =
            std::find_if(patches.begin(), patches.end(), [&](const auto& p) { return p.first == Tag(tag); });
        const std::vector<uint8_t> bytes = patched != patches.end() ? patched->second : SfntTableBytes(image, tag);
        context = std::max(context, BinaryMaxContext(bytes.data(), bytes.size(), tag[1] == 'P'));
      }
      // A font read with the field keeps its value, as its TrueType output
      // does: beside its own layout tables as it is, beside a compiled
      // layout unless that reaches further.
      if (tt.os2_version >= 2) context = binary ? ReadMaxContext(tt) : std::max(context, ReadMaxContext(tt));
      if (vx::GetU16BE(&os2[94]) != context) {
        put(94, context);
        changed = true;
      }
    }
    // A symbol cmap's codes: the first and last character, and the symbol
    // character set.
    if (symbolCodes.second >= 0 && os2.size() >= 82) {
      put(64, 0xF000 + symbolCodes.first);
      put(66, 0xF000 + symbolCodes.second);
      vx::PutU32BE(&os2[78], 0x80000000u);  // no Latin character is mapped
      changed = true;
    }
    // A version 1 table (without the x-height and the context fields) stays
    // one: the compiler writes version 2 and above only.
    if (tt.os2_version == 1 && os2.size() > 86) {
      put(0, 1);
      os2.resize(86);
      changed = true;
    }
    // The average width as the TrueType output writes it: the compiler
    // takes the mean of all advances whatever the table's version.
    if (os2.size() >= 4) {
      const double ratio = tt.head_units_per_em ? double(font->info.upm) / tt.head_units_per_em : 1.0;
      const long width = std::lround(font->Os2AverageWidthToWrite(vx::GetU16BE(&os2[0])) * ratio);
      if (vx::GetS16BE(&os2[2]) != width) {
        put(2, width);
        changed = true;
      }
    }
    if (changed) patches.emplace_back(Tag("OS/2"), std::move(os2));
  }
  // head.macStyle and fontRevision as the TrueType output writes them: the
  // compiler takes bold and italic from the style alone, drops the other
  // style bits, and holds the revision in thousandths.
  {
    std::vector<uint8_t> head = SfntTableBytes(image, "head");
    if (head.size() >= 54) {
      const uint16_t style = MacStyleToWrite(tt, font->info.font_style);
      const uint32_t revision = FontRevisionToWrite(tt, font->info.version_major, font->info.version_minor);
      if (style != vx::GetU16BE(&head[44]) || revision != vx::GetU32BE(&head[4])) {
        head[44] = uint8_t(style >> 8);
        head[45] = uint8_t(style);
        vx::PutU32BE(&head[4], revision);
        patches.emplace_back(Tag("head"), std::move(head));
      }
    }
  }
  // The CFF with the glyphs' own names and the subroutines found
  // meanwhile, and ForceBold, which the compiler leaves out of the Private
  // DICT.
  const bool forceBold = font->LayerCount() > 1 ? IsForceBold(font->masters, font->info.weight_vector) != 0
                                                : font->masters.masters[0].force_bold != 0;
  {
    std::vector<uint8_t> cff = host->TakeSubroutinizedCff();
    bool changed = !cff.empty();
    if (!cidKeyed && forceBold) {
      if (!changed) cff = SfntTableBytes(image, "CFF ");
      changed = SetCffForceBold(cff) || changed;
    }
    if (changed) patches.emplace_back(Tag("CFF "), std::move(cff));
  }
  {
    std::vector<uint8_t> name = WithNamesTheCompilerLeftOut(SfntTableBytes(image, "name"), *font, options.TTEFontNames);
    if (!name.empty()) patches.emplace_back(Tag("name"), std::move(name));
  }
  if (!patches.empty()) {
    image = PatchSfntTables(image, std::move(patches));
    if (image.empty()) return fail("the compiled font could not be read back");
  }
  const std::string error = vx::WriteFileAtomically(path, image);
  if (!error.empty()) return fail(error);
  if (job.replacedNames && !cidKeyed) *job.replacedNames = compilerNames.replaced;
  if (job.longNames && !cidKeyed) *job.longNames = compilerNames.longNames;
  if (job.hintingFailure) *job.hintingFailure = hintingFailure;
  return 0;
}
