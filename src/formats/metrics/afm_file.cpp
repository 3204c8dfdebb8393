// AFM (Adobe Font Metrics) files: writing a font-information record as an
// AFM text and reading one back into a fresh record.
#include "formats/metrics/afm_file.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/rounding.h"
#include "base/text_utils.h"
#include "formats/metrics/metrics_files.h"
#include "model/font/font.h"
#include "platform/file_access.h"
#include "platform/safe_file.h"
#include "platform/text_encoding.h"

namespace {

const char* const kAfmKeywords[55] = {
    "false",
    "true",
    "Comment",
    "Version",
    "Notice",
    "FontBBox",
    "StartFontMetrics",
    "FontName",
    "FullName",
    "FamilyName",
    "Weight",
    "ItalicAngle",
    "IsFixedPitch",
    "UnderlinePosition",
    "UnderlineThickness",
    "CapHeight",
    "XHeight",
    "Descender",
    "Ascender",
    "StartCharMetrics",
    "C",
    "WX",
    "N",
    "B",
    "EndCharMetrics",
    "StartKernData",
    "StartKernPairs",
    "KPX",
    "EndKernPairs",
    "EndKernData",
    "StartComposites",
    "CC",
    "PCC",
    "EndComposites",
    "EndFontMetrics",
    "EncodingScheme",
    ";",
    "StartTrackKern",
    "TrackKern",
    "EndTrackKern",
    "StandardEncoding",
    "AdobeStandardEncoding",
    "FontSpecific",
    "Copyright",
    "UniqueID",
    "CreationDate",
    "Panose",
    "MetricsSets",
    "Characters",
    "CharacterSet",
    "IsBaseFont",
    "IsCIDFont",
    "StartDirection",
    "EndDirection",
    "\n",
};

enum {
  kwComment = 2,
  kwVersion = 3,
  kwNotice = 4,
  kwFontBBox = 5,
  kwFontName = 7,
  kwFullName = 8,
  kwFamilyName = 9,
  kwWeight = 10,
  kwItalicAngle = 11,
  kwIsFixedPitch = 12,
  kwUnderlinePosition = 13,
  kwUnderlineThickness = 14,
  kwCapHeight = 15,
  kwXHeight = 16,
  kwDescender = 17,
  kwAscender = 18,
  kwStartCharMetrics = 19,
  kwStartKernPairs = 26,
  kwEncodingScheme = 35,
  kwStartTrackKern = 37,
};

int FindKeyword(const char* word) {
  for (int i = 0; i < 54; ++i)
    if (strcasecmp(word, kAfmKeywords[i]) == 0) return i;
  return -1;
}

// Reads one text line into a string (for the tokenised sections).
std::string RestOfLine(std::istream& in) {
  char buffer[65536];
  ReadRestOfLine(in, buffer, sizeof buffer - 1);
  return buffer;
}

std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : line) {
    if (c == ' ' || c == ';' || c == '\n' || c == '\t' || c == '\r') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Hands the tokens of each following non-empty line to `line` until it
// answers false or the stream ends.
template <class F>
void ReadTokenLines(std::istream& in, F line) {
  while (in) {
    const std::string l = RestOfLine(in);
    if (l.empty()) {
      if (!in || in.peek() == EOF) return;
      continue;
    }
    if (!line(Tokens(l))) return;
  }
}

int ScanInt(const std::string& s) {
  int v = 0;
  std::sscanf(s.c_str(), "%i", &v);
  return v;
}

// A metric value: AFM allows decimals (700.0, -27.778), rounded to the
// nearest unit; a word that is no number gives 0.
int32_t ScanMetric(const std::string& s) { return RoundToLong(std::strtod(s.c_str(), nullptr)); }

// A font-wide line or measure, held within what every font format stores
// it in (the OpenType compiler takes -32767 to 32767): a damaged file's
// extreme value cannot reach the arithmetic of the lines (line gaps,
// heights) beyond that.
int16_t ScanMetric16(const std::string& s) {
  return static_cast<int16_t>(std::clamp<int32_t>(ScanMetric(s), -INT16_MAX, INT16_MAX));
}

bool IsNotdef(const char* name) { return name && std::strcmp(name, ".notdef") == 0; }

}  // namespace

namespace {

// Each value as text: the version as written, the pitch 0 or 1, the angle
// with every digit.
const char* const kMetricsFileKeys[] = {"Version", "IsFixedPitch", "ItalicAngle"};

std::string MetricsValueText(const FONTINFOBLOCK& b, const std::string& key) {
  if (key == "Version") return b.version ? b.version : "";
  if (key == "IsFixedPitch") return b.is_fixed_pitch ? "1" : "0";
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", b.italic_angle);
  return text;
}

}  // namespace

void KeepMetricsFileValues(FONT& font, const FONTINFOBLOCK& file) {
  auto& held = font.type1Kept.metrics;
  held.clear();
  for (const char* key : kMetricsFileKeys)
    held.push_back({key, MetricsValueText(file, key), MetricsValueText(font.info, key)});
}

void KeepMetricsFileKerning(FONT& font, const FONTINFO& file) {
  auto& held = font.type1Kept.kerning;
  held.clear();
  if (font.LayerCount() != 1) return;  // a blend gives the pairs other values
  const double s = font.info.upm ? double(file.upm) / font.info.upm : 1.0;
  for (int i = 0; i < file.characters.count; ++i) {
    const CHARMETRICRECORD* c = file.characters.data[i];
    int left = -1;
    if (c->kerning.count == 0 || !c->name || !font.FindGlyphByName(c->name, &left, 1)) continue;
    const GLYPH* g = font.GetGlyph(left);
    for (int p = 0; g && p < c->kerning.count; ++p) {
      const CHARKERNPAIR& kp = c->kerning.data[p];
      const char* rightName =
          kp.right >= 0 && kp.right < file.characters.count ? file.characters.data[kp.right]->name : nullptr;
      int right = -1;
      if (!rightName || !font.FindGlyphByName(rightName, &right, 1)) continue;
      const int pair = g->FindKerningPair(right);
      if (pair < 0) continue;
      // What a metrics file made from the font would say.
      const int32_t back = RoundToLong(g->GetKerningValue(pair, 0, nullptr) * s);
      const auto text = file.kernText.empty() ? file.kernText.end() : file.kernText.find({i, kp.right});
      const double exact = text != file.kernText.end() ? std::strtod(text->second.c_str(), nullptr) : kp.value;
      if (exact == back) continue;
      held.push_back({c->name, rightName, text != file.kernText.end() ? text->second : std::to_string(kp.value), back});
    }
  }
  // Pairs the file lists with a value of 0 (or less than half a unit): no
  // character record holds them, nor does the font, which kerns nothing
  // there; they come back while the font still kerns nothing there.
  for (const auto& [pair, text] : file.kernText) {
    const auto [leftAt, rightAt] = pair;
    if (leftAt < 0 || rightAt < 0 || leftAt >= file.characters.count || rightAt >= file.characters.count) continue;
    const CHARMETRICRECORD* c = file.characters.data[leftAt];
    bool listed = false;
    for (int p = 0; p < c->kerning.count && !listed; ++p) listed = c->kerning.data[p].right == rightAt;
    const char* rightName = file.characters.data[rightAt]->name;
    int left = -1, right = -1;
    if (listed || !c->name || !rightName || !font.FindGlyphByName(c->name, &left, 1) ||
        !font.FindGlyphByName(rightName, &right, 1))
      continue;
    if (const GLYPH* g = font.GetGlyph(left); g && g->FindKerningPair(right) < 0)
      held.push_back({c->name, rightName, text, 0});
  }
  held.shrink_to_fit();
}

namespace {

// Held boxes, widths and ligatures and the listed .notdef sit among the
// metrics file's values under keys of their own.
const char kHeldBox[] = "B ", kHeldWidth[] = "W ", kHeldLigatures[] = "L ", kHeldCodes[] = "N ", kHeldUnlisted[] = "U ",
           kHeldNotdef[] = "C .notdef";

// A list of codes as a metrics file's character lines give them: the codes
// separated by blanks, "-1" for none.
class CODELIST {
 public:
  void Add(int code) {
    if (!text_.empty()) text_ += ' ';
    text_ += std::to_string(code);
  }
  std::string Text() const { return text_.empty() ? "-1" : text_; }

 private:
  std::string text_;
};

// The codes at which an encoding names a glyph.
std::string CodesText(const ENCODING* encoding, const char* name) {
  CODELIST list;
  for (int c = 0; encoding && name && c < 256; ++c)
    if (const char* n = encoding->GetName(c); n && std::strcmp(n, name) == 0) list.Add(c);
  return list.Text();
}

// The heights of the file's header, held as the file wrote them ("" for a
// height it did not give) beside the font's value, and their bits in
// FONTINFO::heightsGiven.
const struct {
  const char* key;
  unsigned bit;
  int32_t MASTERRECORD::*value;
} kHeldHeights[] = {{"Ascender", 1, &MASTERRECORD::ascender},
                    {"Descender", 2, &MASTERRECORD::descender},
                    {"XHeight", 4, &MASTERRECORD::x_height},
                    {"CapHeight", 8, &MASTERRECORD::cap_height}};

bool IsHeldHeight(const std::string& key) {
  return std::any_of(std::begin(kHeldHeights), std::end(kHeldHeights), [&](const auto& h) { return key == h.key; });
}

std::string BoxText(const int16_t* box) {
  return std::to_string(box[0]) + " " + std::to_string(box[1]) + " " + std::to_string(box[2]) + " " +
         std::to_string(box[3]);
}

}  // namespace

namespace {

// The font's bounding box as a metrics file writes it.
std::string FontBoxText(const MASTERBBOX& b) {
  return std::to_string(b.xMin) + " " + std::to_string(b.yMin) + " " + std::to_string(b.xMax) + " " +
         std::to_string(b.yMax);
}

// The font's encoding by its names, cell by cell: a held EncodingScheme
// holds while these are as they were.
std::string EncodingNamesText(const FONT& font) {
  std::string text;
  for (int c = 0; font.encoding && c < 256; ++c) {
    const char* name = font.encoding->GetName(c);
    text += (name ? name : "") + std::string(" ");
  }
  return text;
}

// The file's values held beside the font's own under these keys.
const char* const kHeldFileKeys[] = {"FontBBox", "UnderlinePosition", "UnderlineThickness", "EncodingScheme",
                                     "TrackKern"};

}  // namespace

void KeepMetricsFileBoxes(FONT& font, const FONTINFO& file) {
  if (font.LayerCount() != 1) return;
  auto& held = font.type1Kept.metrics;
  held.erase(std::remove_if(held.begin(), held.end(),
                            [](const TYPE1KEPT::MetricsValue& v) {
                              return v.key == kHeldNotdef || v.key.compare(0, 2, kHeldBox) == 0 ||
                                     v.key.compare(0, 2, kHeldWidth) == 0 || v.key.compare(0, 2, kHeldLigatures) == 0 ||
                                     v.key.compare(0, 2, kHeldCodes) == 0 || v.key.compare(0, 2, kHeldUnlisted) == 0 ||
                                     IsHeldHeight(v.key) ||
                                     std::find(std::begin(kHeldFileKeys), std::end(kHeldFileKeys), v.key) !=
                                         std::end(kHeldFileKeys);
                            }),
             held.end());
  const FONTINFO now(&font, nullptr, false);
  // The file's own font box, underline (in its thousandths of an em, which
  // the font's units may not give back) and encoding name, and its track
  // kerning, which the font model does not hold.
  // Each as the file wrote it, with its fractions.
  auto text = [&](const char* key, const std::string& value) {
    const auto it = file.headerText.find(key);
    return it != file.headerText.end() && !it->second.empty() ? it->second : value;
  };
  const std::string fileBox = text("FontBBox", FontBoxText(file.master.bbox));
  if (fileBox != FontBoxText(now.master.bbox)) held.push_back({"FontBBox", fileBox, FontBoxText(now.master.bbox)});
  // The font's own underline is told later (KeepMetricsFileUnderline): the
  // file's has been applied to the font for now.
  held.push_back({"UnderlinePosition", text("UnderlinePosition", std::to_string(file.underline_position)), ""});
  held.push_back({"UnderlineThickness", text("UnderlineThickness", std::to_string(file.underline_thickness)), ""});
  // The heights as the file gave them, or "" for one it did not give; the
  // font's value is told once its missing lines are measured
  // (KeepMetricsFileHeights).
  for (const auto& h : kHeldHeights)
    held.push_back({h.key, (file.heightsGiven & h.bit) ? text(h.key, std::to_string(file.master.*h.value)) : "", ""});
  if (!file.encodingScheme.empty()) held.push_back({"EncodingScheme", file.encodingScheme, EncodingNamesText(font)});
  if (!file.trackKern.empty()) {
    std::string lines;
    for (const std::string& line : file.trackKern) lines += line + "\n";
    held.push_back({"TrackKern", lines, ""});
  }
  const NAMEINDEX names = now.CharacterIndex();
  std::vector<char> listed(static_cast<size_t>(now.characters.count), 0);
  for (int i = 0; i < file.characters.count; ++i) {
    const CHARMETRICRECORD* c = file.characters.data[i];
    const int at = c->name ? names.Find(c->name) : -1;
    if (at < 0) continue;
    listed[static_cast<size_t>(at)] = 1;
    if (IsNotdef(c->name)) held.push_back({kHeldNotdef, "", ""});
    // Codes the file gives otherwise than the font's encoding does (two
    // codes for one glyph, a code the encoding lacks).
    if (const auto codes = file.codes.find(i); codes != file.codes.end()) {
      const std::string own = CodesText(font.encoding, c->name);
      if (codes->second.second != own) held.push_back({kHeldCodes + std::string(c->name), codes->second.second, own});
    }
    const std::string box = BoxText(c->bbox), outline = BoxText(now.characters.data[at]->bbox);
    if (box != outline) held.push_back({kHeldBox + std::string(c->name), box, outline});
    // A width the font's units do not give back (a font of 1,090 units
    // whose file truncated 740 to 678 where the font's gives 679).
    // So does one with decimals.
    const int32_t width = now.characters.data[at]->width;
    const auto widthText = file.widthText.find(i);
    const std::string fileWidth = widthText != file.widthText.end() ? widthText->second : std::to_string(c->width);
    if (fileWidth != std::to_string(width))
      held.push_back({kHeldWidth + std::string(c->name), fileWidth, std::to_string(width)});
    // The ligatures of its line, which the font model has no place for:
    // "successor ligature" pairs, given back while the glyphs are there.
    const auto ligatures = file.ligatures.find(i);
    if (ligatures == file.ligatures.end()) continue;
    std::string pairs;
    for (const auto& [next, ligature] : ligatures->second) pairs += (pairs.empty() ? "" : " ") + next + " " + ligature;
    held.push_back({kHeldLigatures + std::string(c->name), pairs, ""});
  }
  // The font's glyphs the file does not list (.notdef has a key of its own).
  for (int i = 0; i < now.characters.count; ++i) {
    const char* name = now.characters.data[i]->name;
    if (!listed[static_cast<size_t>(i)] && name && !IsNotdef(name) && names.Find(name) == i)
      held.push_back({kHeldUnlisted + std::string(name), "", ""});
  }
}

void KeepMetricsFileUnderline(FONT& font) {
  if (font.LayerCount() != 1) return;
  auto& held = font.type1Kept.metrics;
  const FONTINFO now(&font, nullptr, false);
  for (auto& v : held)
    if (v.key == "UnderlinePosition" || v.key == "UnderlineThickness")
      v.font = std::to_string(v.key == "UnderlinePosition" ? now.underline_position : now.underline_thickness);
  // Values the font gives back as they are need no holding.
  held.erase(std::remove_if(held.begin(), held.end(),
                            [](const TYPE1KEPT::MetricsValue& v) {
                              return (v.key == "UnderlinePosition" || v.key == "UnderlineThickness") &&
                                     v.file == v.font;
                            }),
             held.end());
}

unsigned MetricsFileHeightsToMeasure(const FONT& font) {
  unsigned lines = 0;
  for (const auto& held : font.type1Kept.metrics)
    for (const auto& h : kHeldHeights)
      if (held.key == h.key && (held.file.empty() || std::strtod(held.file.c_str(), nullptr) == 0)) lines |= h.bit;
  return lines;
}

void KeepMetricsFileHeights(FONT& font) {
  if (font.LayerCount() != 1) return;
  const MASTERRECORD& m = font.masters.masters[0];
  auto& held = font.type1Kept.metrics;
  for (auto& v : held)
    for (const auto& h : kHeldHeights)
      if (v.key == h.key) v.font = std::to_string(m.*h.value);
  // A height the font gives back as the file wrote it needs no holding.
  std::erase_if(held, [](const TYPE1KEPT::MetricsValue& v) { return IsHeldHeight(v.key) && v.file == v.font; });
}

void RestoreMetricsFileHeights(FONTINFO& record, const FONT& font, const WEIGHTVECTOR& weights) {
  MASTERRECORD m = font.masters.masters[0];
  if (font.LayerCount() >= 2) m.SetBlended(font.masters, weights);
  for (const auto& held : font.type1Kept.metrics)
    for (const auto& h : kHeldHeights)
      if (held.key == h.key && held.font == std::to_string(m.*h.value)) record.headerText[h.key] = held.file;
}

void RestoreMetricsFileValues(FONTINFO& record, const FONT& font) {
  const NAMEINDEX names = record.CharacterIndex();
  for (const auto& held : font.type1Kept.metrics) {
    if (IsHeldHeight(held.key)) continue;  // RestoreMetricsFileHeights
    if (held.key == kHeldNotdef) {
      record.listsNotdef = true;
      continue;
    }
    if (held.key == "FontBBox") {
      MASTERBBOX& b = record.master.bbox;
      double v[4];
      if (FontBoxText(b) == held.font &&
          std::sscanf(held.file.c_str(), "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) == 4) {
        int16_t* box[4] = {&b.xMin, &b.yMin, &b.xMax, &b.yMax};
        for (int k = 0; k < 4; ++k) *box[k] = int16_t(std::clamp<int32_t>(RoundToLong(v[k]), INT16_MIN, INT16_MAX));
        record.headerText["FontBBox"] = held.file;
      }
      continue;
    }
    if (held.key == "UnderlinePosition" || held.key == "UnderlineThickness") {
      auto& value = held.key == "UnderlinePosition" ? record.underline_position : record.underline_thickness;
      if (std::to_string(value) == held.font) {
        value =
            int16_t(std::clamp<int32_t>(RoundToLong(std::strtod(held.file.c_str(), nullptr)), -INT16_MAX, INT16_MAX));
        record.headerText[held.key] = held.file;
      }
      continue;
    }
    if (held.key.compare(0, 2, kHeldCodes) == 0) {
      if (const int at = names.Find(held.key.c_str() + 2); at >= 0) record.codes[at] = {held.font, held.file};
      continue;
    }
    if (held.key.compare(0, 2, kHeldUnlisted) == 0) {
      if (const int at = names.Find(held.key.c_str() + 2); at >= 0) record.unlisted.push_back(at);
      continue;
    }
    if (held.key.compare(0, 2, kHeldLigatures) == 0) {
      const int at = names.Find(held.key.c_str() + 2);
      if (at < 0) continue;
      std::istringstream words(held.file);
      std::string next, ligature;
      auto& list = record.ligatures[at];
      list.clear();
      while (words >> next >> ligature)
        if (names.Find(next.c_str()) >= 0 && names.Find(ligature.c_str()) >= 0) list.emplace_back(next, ligature);
      if (list.empty()) record.ligatures.erase(at);
      continue;
    }
    if (held.key == "EncodingScheme") {
      if (EncodingNamesText(font) == held.font) record.encodingScheme = held.file;
      continue;
    }
    if (held.key == "TrackKern") {
      record.trackKern.clear();
      for (size_t at = 0, end; (end = held.file.find('\n', at)) != std::string::npos; at = end + 1)
        record.trackKern.push_back(held.file.substr(at, end - at));
      continue;
    }
    if (held.key.compare(0, 2, kHeldWidth) == 0) {
      const int at = names.Find(held.key.c_str() + 2);
      CHARMETRICRECORD* c = at >= 0 ? record.characters.data[at] : nullptr;
      if (c && std::to_string(c->width) == held.font) {
        c->width = RoundToLong(std::strtod(held.file.c_str(), nullptr));
        if (std::to_string(c->width) != held.file) record.widthText[at] = held.file;
      }
      continue;
    }
    if (held.key.compare(0, 2, kHeldBox) == 0) {
      const int at = names.Find(held.key.c_str() + 2);
      CHARMETRICRECORD* c = at >= 0 ? record.characters.data[at] : nullptr;
      if (c && BoxText(c->bbox) == held.font)
        std::sscanf(held.file.c_str(), "%hd %hd %hd %hd", &c->bbox[0], &c->bbox[1], &c->bbox[2], &c->bbox[3]);
      continue;
    }
    if (MetricsValueText(font.info, held.key) != held.font) continue;
    if (held.key == "Version")
      StrAssign(&record.version, held.file.c_str());
    else if (held.key == "IsFixedPitch")
      record.is_fixed_pitch = held.file == "1" ? 1 : 0;
    else if (held.key == "ItalicAngle")
      record.italic_angle = std::strtod(held.file.c_str(), nullptr);
  }
  const auto& pairs = font.type1Kept.kerning;
  if (pairs.empty()) return;
  for (const auto& held : pairs) {
    const int left = names.Find(held.left.c_str()), right = names.Find(held.right.c_str());
    if (left < 0 || right < 0) continue;
    const EXARRAY<CHARKERNPAIR>& kerning = record.characters.data[left]->kerning;
    bool listed = false;
    for (int p = 0; p < kerning.count; ++p) {
      if (kerning.data[p].right != right) continue;
      listed = true;
      if (kerning.data[p].value == held.font) record.kernText[{left, right}] = held.file;
    }
    // A pair of value 0, while the font kerns nothing there.
    if (!listed && held.font == 0) record.kernText[{left, right}] = held.file;
  }
}

void AppendAfmNameLines(std::string& out, const FONTINFOBLOCK& b, const char* weight, const char* eol, uint8_t latin1) {
  // A text line, its text in Latin-1 bytes where its bit says so.
  auto line = [&](const std::string& s, uint8_t bit = 0) {
    std::string bytes;
    if ((latin1 & bit) && vx::IsValidUtf8(s)) vx::Utf8ToLatin1(s, bytes);
    out += (!bytes.empty() ? bytes : s) + eol;
  };
  if (b.notice) line(std::string("Comment Copyright ") + b.notice, 2);
  if (b.unique_id > 0) line("Comment UniqueID " + std::to_string(b.unique_id));
  std::string panose = "Comment Panose";
  for (uint8_t v : b.panose) {
    panose += ' ';
    panose += std::to_string(v);
  }
  line(panose);
  if (b.full_name) line(std::string("FullName ") + b.full_name, 8);
  if (b.font_name) line(std::string("FontName ") + b.font_name);
  if (b.family_name || b.pref_family_name)
    line(std::string("FamilyName ") + (b.family_name ? b.family_name : b.pref_family_name), 16);
  if (weight) line(std::string("Weight ") + weight, 32);
  if (b.copyright) line(std::string("Notice ") + b.copyright, 4);
  if (b.version) line(std::string("Version ") + b.version, 1);
  line(std::string("IsFixedPitch ") + (b.is_fixed_pitch ? "true" : "false"));
  char angle[64];
  // As many digits as the angle has (-14.0362 stays -14.0362), not a fixed
  // two decimals.
  std::snprintf(angle, sizeof angle, "ItalicAngle %.8g", b.italic_angle);
  line(angle);
}

void AppendAfmMetricLines(std::string& out, const MASTERRECORD& m, const FONTINFOBLOCK& b, const char* eol,
                          const std::map<std::string, std::string>* text) {
  // A keyword's held text in place of the value; none at all for "".
  auto line = [&](const char* key, const std::string& value) {
    const auto held = text ? text->find(key) : std::map<std::string, std::string>::const_iterator();
    if (!text || held == text->end())
      out += key + (" " + value) + eol;
    else if (!held->second.empty())
      out += key + (" " + held->second) + eol;
  };
  line("FontBBox", FontBoxText(m.bbox));
  line("Ascender", std::to_string(m.ascender));
  line("Descender", std::to_string(m.descender));
  line("XHeight", std::to_string(m.x_height));
  line("CapHeight", std::to_string(m.cap_height));
  line("UnderlinePosition", std::to_string(b.underline_position));
  line("UnderlineThickness", std::to_string(b.underline_thickness));
}

int WriteMetricsFile(const char* path, std::string_view bytes) {
  // A file that cannot be written is a failure, never reported as written.
  if (!path || !*path) return 1;
  return vx::WriteFileAtomically(path, bytes).empty() ? 0 : 1;
}

void ReadRestOfLine(std::istream& in, char* buffer, int n) {
  int k = 0;
  bool started = false;
  while (k < n) {
    const int c = in.get();
    if (c == EOF) {
      in.clear(in.rdstate() & ~std::ios::failbit);
      break;
    }
    if (c == '\r' || c == '\n') break;
    if (!started && c < 33) continue;
    started = true;
    buffer[k++] = static_cast<char>(c);
  }
  buffer[k] = 0;
}

// ---- writing ----

CHARCODES AssignCharCodes(const FONTINFO& r, const ENCODING& table) {
  CHARCODES a;
  const int n = r.characters.count;
  a.code.assign(static_cast<size_t>(n), -1);
  for (int c = 0; c < 256; ++c) a.record[c] = -1;
  // Names are looked up through indexes built once, so the work grows with
  // the number of characters, not with their square.
  const NAMEINDEX characters = r.CharacterIndex();
  for (int c = 0; c < 256; ++c) {
    const char* name = table.GetName(c);
    if (!name || !*name) continue;
    // A character the table names at several codes has each of them (its
    // first is its code).
    const int i = characters.Find(name);
    if (i < 0) continue;
    a.record[c] = i;
    if (a.code[i] < 0) a.code[i] = c;
  }
  const NAMEINDEX tableCodes = table.NameIndex();
  for (int i = 0; i < n; ++i) {
    const char* name = r.characters.data[i]->name;
    if (a.code[i] >= 0 || !name || IsNotdef(name)) continue;
    const int c = tableCodes.Find(name);
    if (c >= 0 && c < 256 && a.record[c] < 0) {
      a.record[c] = i;
      a.code[i] = c;
    }
  }
  // The sort keys: a name's code in the record's own encoding, or -1.
  const NAMEINDEX ownCodes = r.encoding.NameIndex();
  std::vector<int> ownCode(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) ownCode[i] = ownCodes.Find(r.characters.data[i]->name);
  a.order.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) a.order[i] = i;
  std::stable_sort(a.order.begin(), a.order.end(), [&](int x, int y) {
    const char* nx = r.characters.data[x]->name;
    const char* ny = r.characters.data[y]->name;
    // .notdef goes last, or among the names where the file lists it.
    const bool lastX = !nx || (IsNotdef(nx) && !r.listsNotdef), lastY = !ny || (IsNotdef(ny) && !r.listsNotdef);
    if (lastX != lastY) return lastY;
    if (lastX) return false;
    const int cx = ownCode[x], cy = ownCode[y];
    if (cx >= 0 && cy >= 0) return cx < cy;
    if ((cx >= 0) != (cy >= 0)) return cx >= 0;
    return std::strcmp(nx, ny) < 0;
  });
  return a;
}

int WriteAFM(const FONTINFO* rec, const char* path, uint16_t flags) {
  const FONTINFO& r = *rec;
  const bool mac = (flags & 0x2000) != 0;
  const char* eol = mac ? "\r" : "\r\n";
  int k = r.encodingNumber;
  const int stored = k;
  int standard = k == 2 ? 1 : k == 4 ? (mac ? 1 : 0) : k == 1 ? (mac ? 0 : 1) : 0;
  switch (flags & 3) {
    case 0:
    case 3:
      standard = 0;
      break;
    case 1:
      standard = 1;
      break;
    default:
      break;
  }
  if (r.ms_charset != 0)
    standard = 0;
  else if (standard == 1 && k != 2)
    k = mac ? 4 : 1;
  // The scheme the font's metrics file named, while the encoding is as it was.
  const char* scheme = !r.encodingScheme.empty() ? r.encodingScheme.c_str()
                       : standard                ? "AdobeStandardEncoding"
                       : r.ms_charset == 204     ? "AdobeStandardCyrillic"
                                                 : "FontSpecific";
  ENCODING table;
  if (stored == 0 || r.ms_charset != 0)
    table.Assign(&r.encoding);
  else
    SelectEncoding(k, table, &r.encoding);
  CHARCODES a = AssignCharCodes(r, table);
  // The codes the file the font was read with listed, while the table gives
  // the character the codes it gave then.
  for (const auto& [i, codes] : r.codes) {
    if (i < 0 || i >= r.characters.count) continue;
    CODELIST now;
    for (int c = 0; c < 256; ++c)
      if (a.record[c] == i) now.Add(c);
    if (now.Text() != codes.first) continue;
    for (int c = 0; c < 256; ++c)
      if (a.record[c] == i) a.record[c] = -1;
    a.code[static_cast<size_t>(i)] = -1;
    std::istringstream words(codes.second);
    for (int c; words >> c;)
      if (c >= 0 && c < 256 && a.record[c] < 0) {
        a.record[c] = i;
        if (a.code[static_cast<size_t>(i)] < 0) a.code[static_cast<size_t>(i)] = c;
      }
  }
  std::vector<char> unlisted(static_cast<size_t>(r.characters.count), 0);
  for (int32_t i : r.unlisted)
    if (i >= 0 && i < r.characters.count) unlisted[static_cast<size_t>(i)] = 1;

  std::string out;
  auto line = [&](const std::string& s) { out += s + eol; };
  const FONTINFOBLOCK& b = r;
  const MASTERRECORD& m = r.master;
  line("StartFontMetrics 2.0");
  AppendAfmNameLines(out, b, b.weight, eol, r.latin1Text);
  AppendAfmMetricLines(out, m, b, eol, &r.headerText);
  if (b.stem_snap_h_num > 0) line("StdHW " + std::to_string(m.stem_snap_h[0]));
  if (b.stem_snap_v_num > 0) line("StdVW " + std::to_string(m.stem_snap_v[0]));
  line(std::string("EncodingScheme ") + scheme);

  auto written = [&](int i) {
    const char* n = r.characters.data[i]->name;
    return n && (!IsNotdef(n) || r.listsNotdef) && !unlisted[static_cast<size_t>(i)];
  };
  std::vector<std::string> chars;
  auto charLine = [&](int i, int code) {
    const CHARMETRICRECORD* c = r.characters.data[i];
    const auto width = r.widthText.find(i);
    std::string text = "C " + std::to_string(code) + " ; WX " +
                       (width != r.widthText.end() ? width->second : std::to_string(c->width)) + " ; N " + c->name +
                       " ; B " + std::to_string(c->bbox[0]) + " " + std::to_string(c->bbox[1]) + " " +
                       std::to_string(c->bbox[2]) + " " + std::to_string(c->bbox[3]) + " ;";
    if (const auto ligatures = r.ligatures.find(i); ligatures != r.ligatures.end())
      for (const auto& [next, ligature] : ligatures->second) text += " L " + next + " " + ligature + " ;";
    return text;
  };
  for (int c = 0; c < 256; ++c)
    if (a.record[c] >= 0 && written(a.record[c])) chars.push_back(charLine(a.record[c], c));
  for (int i : a.order)
    if (a.code[i] < 0 && written(i)) chars.push_back(charLine(i, -1));
  line("StartCharMetrics " + std::to_string(chars.size()));
  for (const std::string& s : chars) line(s);
  line("EndCharMetrics");

  // Each character's pairs: those of non-zero value, and those of value 0
  // that the record holds as text only (the file read listed them).
  auto pairsOf = [&](int i) {
    std::vector<std::pair<int, std::string>> out;
    const CHARMETRICRECORD* c = r.characters.data[i];
    for (int p = 0; p < c->kerning.count; ++p) {
      const CHARKERNPAIR& kp = c->kerning.data[p];
      if (kp.value == 0 || kp.right < 0 || kp.right >= r.characters.count) continue;
      const auto text = r.kernText.empty() ? r.kernText.end() : r.kernText.find({i, kp.right});
      out.emplace_back(kp.right, text != r.kernText.end() ? text->second : std::to_string(kp.value));
    }
    for (auto at = r.kernText.lower_bound({i, INT32_MIN}); at != r.kernText.end() && at->first.first == i; ++at) {
      const int right = at->first.second;
      bool listed = false;
      for (int p = 0; p < c->kerning.count && !listed; ++p) listed = c->kerning.data[p].right == right;
      if (!listed && right >= 0 && right < r.characters.count && written(right)) out.emplace_back(right, at->second);
    }
    return out;
  };
  std::vector<std::vector<std::pair<int, std::string>>> kerning(static_cast<size_t>(r.characters.count));
  size_t pairs = 0;
  for (int i : a.order) {
    if (!written(i)) continue;
    kerning[static_cast<size_t>(i)] = pairsOf(i);
    pairs += kerning[static_cast<size_t>(i)].size();
  }
  if (pairs > 0 || !r.trackKern.empty()) line("StartKernData");
  if (pairs > 0) {
    line("StartKernPairs " + std::to_string(pairs));
    for (int i : a.order) {
      const auto& list = kerning[static_cast<size_t>(i)];
      if (list.empty()) continue;
      for (const auto& [right, value] : list) {
        const char* name = r.characters.data[right]->name;
        line(std::string("KPX ") + r.characters.data[i]->name + " " + (name ? name : "") + " " + value);
      }
      line("");
    }
    line("EndKernPairs");
  }
  for (const std::string& track : r.trackKern) line(track);
  if (pairs > 0 || !r.trackKern.empty()) line("EndKernData");
  line("EndFontMetrics");

  return WriteMetricsFile(path, out);
}

int ReadAFM(FONTINFO* rec, const char* path) {
  FONTINFO& r = *rec;
  if (!path || !vx::UserFileProblem(path, kMetricsFileLimit).empty()) return 1;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return 1;  // unreadable: fail, so no caller applies an empty record
  FONTINFOBLOCK& b = r;
  MASTERRECORD& m = r.master;
  char word[256];
  auto nextWord = [&]() -> std::string {
    std::string w;
    if (in >> std::setw(sizeof word) >> word) w = word;
    return w;
  };
  auto rest = [&]() { return RestOfLine(in); };
  // An AFM file opens with StartFontMetrics: an empty file or another kind
  // of text is refused before it can clear what the caller applies it to.
  if (strcasecmp(nextWord().c_str(), "StartFontMetrics") != 0) return 1;
  rest();
  r.heightsGiven = 0;
  // A header number: its text kept as written beside the value read.
  auto headerWord = [&](const char* key) {
    const std::string w = nextWord();
    r.headerText[key] = w;
    return w;
  };
  while (in) {
    std::string w = nextWord();
    if (w.empty()) break;
    const int key = FindKeyword(w.c_str());
    switch (key) {
      case kwComment: {
        const std::string sub = nextWord();
        if (sub == "Copyright")
          StrAssign(&b.notice, rest().c_str());
        else if (sub == "UniqueID") {
          int v = 0;
          if (in >> v)
            b.unique_id = v;
          else
            in.clear();
          rest();
        } else
          rest();
        break;
      }
      case kwVersion:
        StrAssign(&b.version, rest().c_str());
        break;
      case kwNotice:
        StrAssign(&b.notice, rest().c_str());
        break;
      case kwFontBBox: {
        double v[4] = {0, 0, 0, 0};
        std::string text;
        for (double& d : v) {
          const std::string w = nextWord();
          char* end = nullptr;
          d = std::strtod(w.c_str(), &end);
          if (w.empty() || end == w.c_str()) break;
          text += (text.empty() ? "" : " ") + w;
        }
        r.headerText["FontBBox"] = text;
        m.bbox.xMin = static_cast<int16_t>(RoundToLong(v[0]));
        m.bbox.yMin = static_cast<int16_t>(RoundToLong(v[1]));
        m.bbox.xMax = static_cast<int16_t>(RoundToLong(v[2]));
        m.bbox.yMax = static_cast<int16_t>(RoundToLong(v[3]));
        break;
      }
      case kwFontName:
        StrAssign(&b.font_name, rest().c_str());
        break;
      case kwFullName: {
        const std::string s = rest();
        StrAssign(&b.full_name, s.c_str());
        StrAssign(&b.mac_compatible, s.c_str());
        break;
      }
      case kwFamilyName: {
        const std::string s = rest();
        StrAssign(&b.family_name, s.c_str());
        StrAssign(&b.menu_name, s.c_str());
        StrAssign(&b.apple_name, s.c_str());
        break;
      }
      case kwWeight:
        StrAssign(&b.weight, nextWord().c_str());
        break;
      case kwItalicAngle:
        in >> b.italic_angle;
        break;
      case kwIsFixedPitch:
        b.is_fixed_pitch = strcasecmp(nextWord().c_str(), "true") == 0 ? 1 : 0;
        if (b.is_fixed_pitch) b.panose[3] = 9;
        break;
      case kwUnderlinePosition:
        b.underline_position = ScanMetric16(headerWord("UnderlinePosition"));
        break;
      case kwUnderlineThickness:
        b.underline_thickness = ScanMetric16(headerWord("UnderlineThickness"));
        break;
      case kwCapHeight:
        m.cap_height = ScanMetric16(headerWord("CapHeight"));
        r.heightsGiven |= 8;
        break;
      case kwXHeight:
        m.x_height = ScanMetric16(headerWord("XHeight"));
        r.heightsGiven |= 4;
        break;
      case kwDescender:
        m.descender = ScanMetric16(headerWord("Descender"));
        r.heightsGiven |= 2;
        break;
      case kwAscender:
        m.ascender = ScanMetric16(headerWord("Ascender"));
        r.heightsGiven |= 1;
        break;
      case kwEncodingScheme: {
        const std::string s = nextWord();
        r.encodingScheme = s;
        if (s == "StandardEncoding" || s == "AdobeStandardEncoding") {
          r.encodingNumber = 1;
          b.ms_charset = 0;
        } else if (s == "FontSpecific") {
          r.encodingNumber = 0;
          b.ms_charset = 200;
        }
        break;
      }
      case kwStartCharMetrics: {
        rest();
        // A name listed twice is one character, of its last line's values,
        // as a PostScript font keeps the last of a glyph defined twice.
        std::map<std::string, int32_t> listed;
        ReadTokenLines(in, [&](const std::vector<std::string>& t) {
          if (t.empty() || t[0] == "EndCharMetrics") return false;
          std::string name;
          for (size_t k = 0; k + 1 < t.size() && name.empty(); ++k)
            if (t[k] == "N") name = t[k + 1];
          const auto earlier = name.empty() ? listed.end() : listed.find(name);
          int32_t at = earlier != listed.end() ? earlier->second : r.characters.count;
          CHARMETRICRECORD* c = earlier != listed.end() ? r.characters.data[at] : r.AddChar();
          if (!name.empty()) listed[name] = at;
          if (earlier != listed.end()) r.ligatures.erase(at);
          int code = -1;
          for (size_t k = 0; k < t.size(); ++k) {
            if (t[k] == "C" && k + 1 < t.size())
              code = ScanInt(t[++k]);
            else if (t[k] == "WX" && k + 1 < t.size()) {
              c->width = ScanMetric(t[++k]);
              if (std::strtod(t[k].c_str(), nullptr) != c->width)
                r.widthText[at] = t[k];
              else
                r.widthText.erase(at);
            } else if (t[k] == "N" && k + 1 < t.size())
              StrAssign(&c->name, t[++k].c_str());
            else if (t[k] == "L" && k + 2 < t.size()) {
              r.ligatures[at].emplace_back(t[k + 1], t[k + 2]);
              k += 2;
            } else if (t[k] == "B") {
              int16_t* box[4] = {&c->bbox[0], &c->bbox[1], &c->bbox[2], &c->bbox[3]};
              for (int q = 0; q < 4 && k + 1 < t.size(); ++q) {
                char* end = nullptr;
                const double v = std::strtod(t[k + 1].c_str(), &end);
                if (end == t[k + 1].c_str()) break;
                *box[q] = static_cast<int16_t>(std::clamp<int32_t>(RoundToLong(v), INT16_MIN, INT16_MAX));
                ++k;
              }
            }
          }
          if (code >= 0 && code < r.encodingSize) r.encoding.SetName(code, c->name);
          std::string& codes = r.codes[at].second;
          if (earlier == listed.end() || code < 0 || codes == "-1")
            codes = std::to_string(code);
          else
            codes += " " + std::to_string(code);
          return true;
        });
        break;
      }
      case kwStartTrackKern: {
        // Kept as written: the font model has no track kerning.
        r.trackKern.assign(1, "StartTrackKern " + rest());
        ReadTokenLines(in, [&](const std::vector<std::string>& t) {
          std::string line;
          for (const std::string& word : t) line += (line.empty() ? "" : " ") + word;
          r.trackKern.push_back(line);
          return !t.empty() && t[0] != "EndTrackKern";
        });
        if (r.trackKern.back().compare(0, 12, "EndTrackKern") != 0) r.trackKern.push_back("EndTrackKern");
        break;
      }
      case kwStartKernPairs: {
        rest();
        // No record is added or renamed while the pairs are read: one
        // index serves every pair, so reading costs time in proportion to
        // the pairs, not to pairs times characters.
        const NAMEINDEX names = r.CharacterIndex();
        ReadTokenLines(in, [&](const std::vector<std::string>& t) {
          if (t.empty() || t[0] != "KPX") return false;
          const int left = t.size() >= 4 ? names.Find(t[1].c_str()) : -1;
          const int right = left >= 0 ? names.Find(t[2].c_str()) : -1;
          if (right < 0) return true;
          // A value with decimals keeps its text beside the whole value;
          // so does a pair of value 0 (or less than half a unit), which no
          // character record holds but the file lists.
          const double exact = std::strtod(t[3].c_str(), nullptr);
          const int32_t whole = RoundToLong(exact);
          r.characters.data[left]->SetKern(right, whole);
          if (exact != whole || whole == 0)
            r.kernText[{left, right}] = t[3];
          else if (!r.kernText.empty())
            r.kernText.erase({left, right});
          return true;
        });
        break;
      }
      default:
        rest();
        break;
    }
  }
  return in.bad() ? 1 : 0;
}
