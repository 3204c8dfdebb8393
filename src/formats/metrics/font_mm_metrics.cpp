// Binary multiple-master metrics files (".mmm"): reading one into a font.
// Every number is little-endian; fixed values are 16.16.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "base/rounding.h"
#include "base/text_utils.h"
#include "formats/metrics/afm_file.h"
#include "formats/metrics/metrics_files.h"
#include "model/encoding/encoding.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/font_naming.h"
#include "model/font/mm_instance.h"
#include "platform/byte_order.h"
#include "platform/file_access.h"
#include "platform/safe_file.h"

namespace {

constexpr size_t kHeaderSize = 376;
constexpr size_t kMasterRecordSize = 152;
constexpr size_t kAxisRecordSize = 108;

// Bounds-checked reads of the file's bytes: every offset the file gives is
// tested against its size before it is used.
struct MMMFILE {
  std::vector<uint8_t> bytes;

  bool Has(size_t offset, size_t n) const { return offset <= bytes.size() && n <= bytes.size() - offset; }
  int U16(size_t o) const { return Has(o, 2) ? vx::GetU16LE(bytes.data() + o) : 0; }
  int S16(size_t o) const { return static_cast<int16_t>(U16(o)); }
  uint32_t U32(size_t o) const { return Has(o, 4) ? vx::GetU32LE(bytes.data() + o) : 0; }
  double Fixed(size_t o) const { return static_cast<int32_t>(U32(o)) / 65536.0; }
  std::string Text(size_t o, size_t max) const {
    std::string s;
    for (size_t i = o; i < bytes.size() && i < o + max && bytes[i]; ++i) s.push_back(static_cast<char>(bytes[i]));
    return s;
  }
};

std::string Trimmed(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

int ReadBinaryMetrics(FONT* font, const char* path, unsigned what) {
  MMMFILE f;
  if (!path || !vx::ReadUserFile(path, &f.bytes, nullptr, kMetricsFileLimit) || f.bytes.empty()) return -1;
  // Everything the file claims is checked before anything of the font
  // changes: the header, the master count, and each section's extent.
  if (!f.Has(0, kHeaderSize)) return -1;
  const int masterCount = f.U16(198), axisCount = f.U16(196);
  if (masterCount != font->LayerCount() || axisCount > kMaxAxes) return -1;
  const int first = f.U16(170), last = f.U16(172);
  const int codes = last >= first ? last - first + 1 : 0;
  if (first > 255 || last > 255) return -1;
  const int encodedPairs = f.U16(178), unencodedCount = f.U16(182), unencodedPairs = f.U16(186);
  const uint32_t namesAt = f.U32(320), encPairsAt = f.U32(324), unencPairsAt = f.U32(328);
  const uint32_t axesAt = f.U32(340), mastersAt = f.U32(344), instancesAt = f.U32(348);
  const int instanceCount = f.U16(200);
  if ((unencodedCount && !f.Has(namesAt, f.U16(184))) || (encodedPairs && !f.Has(encPairsAt, 2u * encodedPairs)) ||
      (unencodedPairs && !f.Has(unencPairsAt, 4u * unencodedPairs)) || (axisCount && !f.Has(axesAt, 4u * axisCount)) ||
      !f.Has(mastersAt, 4u * masterCount) || (instanceCount && !f.Has(instancesAt, 32u * instanceCount)))
    return -1;
  std::vector<size_t> masterAt(static_cast<size_t>(masterCount));
  for (int m = 0; m < masterCount; ++m) {
    masterAt[m] = mastersAt + f.U32(mastersAt + 4u * m);
    const size_t r = masterAt[m];
    if (!f.Has(r, kMasterRecordSize) || !f.Has(r + f.U32(r + 124), 4u * axisCount) ||
        !f.Has(r + f.U32(r + 132), 2u * codes) || (f.U32(r + 136) && !f.Has(r + f.U32(r + 136), 2u * unencodedCount)) ||
        (f.U32(r + 140) && !f.Has(r + f.U32(r + 140), 2u * encodedPairs)) ||
        (f.U32(r + 144) && !f.Has(r + f.U32(r + 144), 2u * unencodedPairs)))
      return -1;
  }
  std::vector<size_t> axisAt(static_cast<size_t>(axisCount));
  for (int a = 0; a < axisCount; ++a) {
    axisAt[a] = axesAt + f.U32(axesAt + 4u * a);
    if (!f.Has(axisAt[a], kAxisRecordSize) ||
        !f.Has(axisAt[a] + kAxisRecordSize, 8u * std::min(f.U16(axisAt[a] + 76), kMaxDesignMapPoints)))
      return -1;
  }

  if (what & 8) {
    StrAssign(&font->info.menu_name, f.Text(208, 32).c_str());
    font->info.ms_charset = static_cast<uint16_t>(f.U16(168));
    const int family = f.U16(166) & 0xF0;
    font->info.ms_id = family >= 16 && family <= 80 ? static_cast<uint32_t>(family / 16) : 0;
  }

  // Glyphs of the codes (library encoding 8) and of the unencoded names.
  ENCODING table;
  ENCODINGLIBRARY::GetEncoding(8, table, true);
  std::vector<int> codeGlyph(static_cast<size_t>(codes), -1), unencodedGlyph;
  for (int c = 0; c < codes; ++c) {
    int g = -1;
    if (font->FindGlyphByName(table.GetName(first + c), &g, 1)) codeGlyph[c] = g;
  }
  {
    size_t at = namesAt;
    const size_t end = namesAt + f.U16(184);
    for (int k = 0; k < unencodedCount && at < end; ++k) {
      const std::string name = f.Text(at, end - at);
      at += name.size() + 1;
      int g = -1;
      unencodedGlyph.push_back(font->FindGlyphByName(name.c_str(), &g, 1) ? g : -1);
    }
  }

  if ((what & 4) && axisCount > 0 && font->design) {
    font->design->ClearAxes();
    font->design->axisCount = axisCount;
    for (int a = 0; a < axisCount; ++a) {
      const size_t r = axisAt[a];
      MMAXIS* axis = new MMAXIS(f.Text(r + 34, 32).c_str());
      const std::string type = f.Text(r + 2, 31), shortName = Trimmed(f.Text(r + 66, 5));
      std::memset(axis->typeName, 0, sizeof axis->typeName);
      std::memcpy(axis->typeName, type.data(), type.size());
      if (!shortName.empty()) {
        std::memset(axis->shortName, 0, sizeof axis->shortName);
        std::memcpy(axis->shortName, shortName.data(), shortName.size());
      }
      font->design->axes[a] = axis;
      const int points = std::min(f.U16(r + 76), kMaxDesignMapPoints);
      font->design->mapCount[a] = 2;
      font->design->map[a][0] = {double(f.S16(r + 72)), 0.0};
      font->design->map[a][1] = {double(f.S16(r + 74)), 1.0};
      if (points >= 2) {
        font->design->mapCount[a] = points;
        for (int p = 0; p < points; ++p)
          font->design->map[a][p] = {double(f.S16(r + kAxisRecordSize + 8u * p)),
                                     f.Fixed(r + kAxisRecordSize + 8u * p + 4)};
      }
    }
    font->design->masterCount = masterCount;
    for (int m = 0; m < masterCount; ++m) {
      const size_t coords = masterAt[m] + f.U32(masterAt[m] + 124);
      for (int a = 0; a < kMaxAxes; ++a)
        font->design->masters[m].position[a] = a < axisCount ? f.Fixed(coords + 4u * a) : 0.0;
    }
  }

  for (int m = 0; m < masterCount; ++m) {
    const size_t r = masterAt[m];
    if (what & 8) {
      MASTERRECORD& mr = font->masters.masters[m];
      mr.ascender = f.S16(r + 32);
      mr.cap_height = f.S16(r + 42);
      mr.x_height = f.S16(r + 44);
      mr.descender = -f.S16(r + 48);
    }
    if (what & 2) {
      const size_t widths = r + f.U32(r + 132);
      for (int c = 0; c < codes; ++c)
        if (GLYPH* g = font->GetGlyph(codeGlyph[c]))
          g->SetAdvance(m, f.S16(widths + 2u * c), PackedY(g->GetAdvance(m, nullptr)));
      if (f.U32(r + 136)) {
        const size_t uw = r + f.U32(r + 136);
        for (size_t k = 0; k < unencodedGlyph.size(); ++k)
          if (GLYPH* g = font->GetGlyph(unencodedGlyph[k]))
            g->SetAdvance(m, f.S16(uw + 2 * k), PackedY(g->GetAdvance(m, nullptr)));
      }
    }
  }

  if (what & 1) {
    for (int i = 0; i < font->GlyphCount(); ++i)
      if (GLYPH* g = font->GetGlyph(i)) g->ClearKerning();
    auto setPair = [&](int left, int right, uint32_t valuesField, int index) {
      GLYPH* g = font->GetGlyph(left);
      if (!g || !font->GetGlyph(right)) return;
      uint16_t values[16] = {};
      for (int m = 0; m < masterCount; ++m) {
        const size_t r = masterAt[m];
        values[m] = f.U32(r + valuesField) ? static_cast<uint16_t>(f.U16(r + f.U32(r + valuesField) + 2u * index)) : 0;
      }
      g->SetKerningPair(right, static_cast<int16_t>(values[0]), 0, false, values);
    };
    for (int p = 0; p < encodedPairs; ++p) {
      const int a = f.bytes[encPairsAt + 2u * p] - first, b = f.bytes[encPairsAt + 2u * p + 1] - first;
      if (a < 0 || b < 0 || a >= codes || b >= codes) continue;
      setPair(codeGlyph[a], codeGlyph[b], 140, p);
    }
    for (int p = 0; p < unencodedPairs; ++p) {
      const int a = f.U16(unencPairsAt + 4u * p), b = f.U16(unencPairsAt + 4u * p + 2);
      if (a >= static_cast<int>(unencodedGlyph.size()) || b >= static_cast<int>(unencodedGlyph.size())) break;
      setPair(unencodedGlyph[a], unencodedGlyph[b], 144, p);
    }
  }

  // The instance list: design values are the words at even positions of
  // each name; the name is made again from the design space.
  font->instances.SetSize(0);
  for (int k = 0; k < instanceCount && font->design; ++k) {
    const std::string name = f.Text(instancesAt + 32u * k, 32);
    MMINSTANCE inst{};
    size_t pos = 0;
    for (int word = 0, axis = 0; pos < name.size() && axis < kMaxAxes; ++word) {
      while (pos < name.size() && name[pos] == ' ') ++pos;
      const size_t end = std::min(name.find(' ', pos), name.size());
      if (word % 2 == 0) inst.position[axis++] = std::atof(name.substr(pos, end - pos).c_str());
      pos = end;
    }
    WEIGHTVECTOR weights;
    font->design->GetWeightVector(inst.position, weights);
    char made[256] = {};
    font->design->MakeInstanceName(made, sizeof made, "", weights, " ");
    std::memcpy(inst.name, made, std::min<size_t>(std::strlen(made), 30));  // at most 30 characters
    *font->instances.GetAt(font->instances.count) = inst;
  }
  font->SetModified(1);
  return 0;
}

namespace {

// A growing little-endian byte buffer.
struct BYTES {
  std::vector<uint8_t> b;
  size_t Size() const { return b.size(); }
  void U16(int v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  void U32(uint32_t v) {
    U16(static_cast<int>(v & 0xFFFF));
    U16(static_cast<int>(v >> 16));
  }
  void Fixed(double v) { U32(static_cast<uint32_t>(static_cast<int32_t>(RoundToLong(v * 65536.0)))); }
  void Text(const std::string& s, size_t room) {
    for (size_t i = 0; i < room; ++i) b.push_back(i < s.size() && i + 1 < room ? static_cast<uint8_t>(s[i]) : 0);
  }
  void Pad(size_t multiple) {
    while (b.size() % multiple) b.push_back(0);
  }
  void PutU16(size_t at, int v) { vx::PutU16LE(b.data() + at, static_cast<uint16_t>(v)); }
  void PutU32(size_t at, uint32_t v) { vx::PutU32LE(b.data() + at, v); }
};

const char* FirstName(std::initializer_list<const char*> names, const char* fallback) {
  for (const char* n : names)
    if (n && *n) return n;
  return fallback;
}

bool HasAxisNamed(const MMDESIGN* d, const char* name) {
  for (int a = 0; d && a < d->axisCount; ++a)
    if (d->axes[a] && strcasecmp(d->axes[a]->name, name) == 0) return true;
  return false;
}

}  // namespace

int WriteBinaryMetrics(FONT* font, const char* path) {
  if (!font->encoding) return -2;
  const int M = font->LayerCount();
  const int axisCount = font->design ? std::clamp(font->design->axisCount, 0, kMaxAxes) : 0;
  ENCODING table;
  ENCODINGLIBRARY::GetEncoding(font->encodingId == 1 || font->encodingId == 2 ? 8 : font->encodingId, table, true);

  // Encoded glyphs by code, unencoded glyphs in a list.
  int codeGlyph[256];
  std::fill(codeGlyph, codeGlyph + 256, -1);
  std::vector<int> unencoded;
  std::vector<int> codeOf(static_cast<size_t>(font->GlyphCount()), -1),
      numberOf(static_cast<size_t>(font->GlyphCount()), -1);
  for (int i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || !g->name || !*g->name || std::strcmp(g->name, ".notdef") == 0) continue;
    int c = -1;
    if (table.FindName(g->name, &c) && c > 0 && c < 256) {
      if (codeGlyph[c] >= 0) codeOf[codeGlyph[c]] = -1;
      codeGlyph[c] = i;
      codeOf[i] = c;
    } else {
      numberOf[i] = static_cast<int>(unencoded.size());
      unencoded.push_back(i);
    }
  }
  int first = 255, last = 0;
  for (int c = 0; c <= 254; ++c)
    if (codeGlyph[c] >= 0) {
      first = c;
      break;
    }
  for (int c = 255; c >= 1; --c)
    if (codeGlyph[c] >= 0) {
      last = c;
      break;
    }
  const int codes = std::max(last - first + 1, 0);
  int defaultField = 0;
  for (const char* n :
       {static_cast<const char*>(font->defaultCharacter), "space", "bullet", "middot", "periodcentered"}) {
    int g = -1;
    if (!n || !font->FindGlyphByName(n, &g, 1) || g < 0) continue;
    // An unencoded default character gets the first code itself.
    defaultField = codeOf[g] >= 0 ? codeOf[g] - first : first;
    break;
  }
  font->CalcBoundingBox(-1, false, false);
  font->CalcAverageWidth(-1);

  // Kerning pairs: (left, right, values per master).
  struct PAIR {
    int left, right;
    int16_t values[16];
  };
  std::vector<PAIR> encPairs, unencPairs;
  for (int i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* g = font->GetGlyph(i);
    if (!g || (codeOf[i] < 0 && numberOf[i] < 0)) continue;
    for (int p = 0; p < g->KerningPairCount(); ++p) {
      const int r = g->kernRight.data[p];
      if (r < 0 || r >= font->GlyphCount()) continue;
      PAIR pr{};
      for (int m = 0; m < M; ++m) pr.values[m] = static_cast<int16_t>(g->GetKerningValue(p, m, nullptr));
      if (codeOf[i] >= 0 && codeOf[r] >= 1) {
        pr.left = codeOf[i];
        pr.right = codeOf[r];
        encPairs.push_back(pr);
      } else if (numberOf[i] >= 0 && numberOf[r] > 0) {
        pr.left = numberOf[i];
        pr.right = numberOf[r];
        unencPairs.push_back(pr);
      }
    }
  }

  BYTES f;
  f.b.assign(kHeaderSize, 0);
  // Sections.
  const size_t namesAt = unencoded.empty() ? 0 : f.Size();
  size_t namesBytes = 0;
  for (int g : unencoded) {
    const std::string n = font->GetGlyph(g)->name;
    f.b.insert(f.b.end(), n.begin(), n.end());
    f.b.push_back(0);
    namesBytes += n.size() + 1;
  }
  f.Pad(2);
  const size_t encAt = encPairs.empty() ? 0 : f.Size();
  for (const PAIR& p : encPairs) {
    f.b.push_back(static_cast<uint8_t>(p.left));
    f.b.push_back(static_cast<uint8_t>(p.right));
  }
  f.Pad(4);
  const size_t unencAt = unencPairs.empty() ? 0 : f.Size();
  for (const PAIR& p : unencPairs) {
    f.U16(p.left);
    f.U16(p.right);
  }
  f.Pad(4);
  const size_t axesAt = f.Size();
  {
    size_t offset = 4u * axisCount;
    for (int a = 0; a < axisCount; ++a) {
      f.U32(static_cast<uint32_t>(offset));
      offset += kAxisRecordSize + 8u * std::clamp(font->design->mapCount[a], 0, kMaxDesignMapPoints);
    }
    for (int a = 0; a < axisCount; ++a) {
      const int points = std::clamp(font->design->mapCount[a], 0, kMaxDesignMapPoints);
      const MMAXIS* axis = font->design->axes[a];
      f.U16(static_cast<int>(kAxisRecordSize + 8u * points));
      f.Text(axis ? axis->typeName : "", 32);
      f.Text(axis ? axis->name : "", 32);
      std::string shortName = " " + std::string(axis ? axis->shortName : "").substr(0, 3);
      if (shortName.size() < 5) shortName += " ";
      for (char& c : shortName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (size_t i = 0; i < 6; ++i) f.b.push_back(i < shortName.size() ? static_cast<uint8_t>(shortName[i]) : 0);
      f.U16(points ? static_cast<int>(font->design->map[a][0].design) : 0);
      f.U16(points ? static_cast<int>(font->design->map[a][points - 1].design) : 0);
      f.U16(points);
      f.b.insert(f.b.end(), 22, 0);
      f.U32(static_cast<uint32_t>(kAxisRecordSize));
      f.U32(0);
      for (int p = 0; p < points; ++p) {
        f.U16(static_cast<int>(font->design->map[a][p].design));
        f.U16(0);
        f.Fixed(font->design->map[a][p].normal);
      }
    }
  }
  const size_t mastersAt = f.Size();
  {
    const size_t dataBytes = 4u * axisCount + 2u * axisCount + 2u * codes + 2u * unencoded.size() +
                             2u * encPairs.size() + 2u * unencPairs.size();
    for (int m = 0; m < M; ++m) f.U32(static_cast<uint32_t>(4u * M + m * (kMasterRecordSize + dataBytes)));
    const int upm = std::max(1, font->UnitsPerEm());
    for (int m = 0; m < M; ++m) {
      const MASTERRECORD& r = font->masters.masters[m];
      const size_t start = f.Size();
      f.U16(r.bbox.xMin);
      f.U16(r.bbox.yMin);
      f.U16(r.bbox.xMax);
      f.U16(r.bbox.yMax);
      for (double v : r.font_matrix) f.Fixed(v);
      const int lineGap = std::max(0, std::max(0, -int(r.bbox.yMin)) + r.bbox.yMax - upm) * 1000 / upm;
      const int16_t fields[26] = {int16_t(r.ascender),
                                  int16_t(lineGap),
                                  int16_t(r.force_bold ? 800 : 400),
                                  int16_t(r.avg_width),
                                  int16_t(r.max_width),
                                  int16_t(r.cap_height),
                                  int16_t(r.x_height),
                                  int16_t(r.ascender),
                                  int16_t(-r.descender),
                                  0,
                                  int16_t(r.stem_value_v),
                                  0,
                                  int16_t(r.stem_value_h),
                                  0,
                                  -500,
                                  250,
                                  500,
                                  500,
                                  int16_t(-font->info.underline_position),
                                  font->info.underline_thickness,
                                  50,
                                  100,
                                  25,
                                  25,
                                  int16_t(RoundToLong((r.x_height - font->info.underline_thickness) / 2.0)),
                                  font->info.underline_thickness};
      for (int16_t v : fields) f.U16(v);
      f.b.resize(start + 124, 0);
      const uint32_t coords = kMasterRecordSize, designAt = coords + 4u * axisCount, widths = designAt + 2u * axisCount,
                     uwidths = widths + 2u * codes, kern = uwidths + 2u * unencoded.size(),
                     ukern = kern + 2u * encPairs.size();
      f.U32(coords);
      f.U32(designAt);
      f.U32(widths);
      f.U32(unencoded.empty() ? 0 : uwidths);
      f.U32(encPairs.empty() ? 0 : kern);
      f.U32(unencPairs.empty() ? 0 : ukern);
      f.U32(0);
      for (int a = 0; a < axisCount; ++a) f.Fixed(font->design->masters[m].position[a]);
      WEIGHTVECTOR alone(M);
      alone.SetSingleMaster(m);
      double pos[kMaxAxes] = {};
      if (font->design) font->design->WeightsToDesign(alone, pos);
      for (int a = 0; a < axisCount; ++a) f.U16(static_cast<int>(pos[a]));
      for (int c = first; c < first + codes; ++c) {
        const GLYPH* g = font->GetGlyph(codeGlyph[c]);
        f.U16(g ? g->metrics[std::min(m, g->layers - 1)][0] : r.avg_width);
      }
      for (int g : unencoded) f.U16(font->GetGlyph(g)->metrics[std::min(m, font->GetGlyph(g)->layers - 1)][0]);
      for (const PAIR& p : encPairs) f.U16(p.values[m]);
      for (const PAIR& p : unencPairs) f.U16(p.values[m]);
    }
  }
  const size_t instancesAt = f.Size();
  int instanceCount = 0;
  {
    std::vector<std::vector<double>> listed;
    auto add = [&](const double* position) {
      std::vector<double> p(position, position + kMaxAxes);
      for (const auto& l : listed)
        if (l == p) return;
      listed.push_back(p);
      WEIGHTVECTOR w(M);
      if (font->design) font->design->GetWeightVector(position, w);
      char name[256] = {};
      if (font->design) font->design->MakeInstanceName(name, sizeof name, "", w, " ");
      std::string upper = Trimmed(name);
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      f.Text(upper, 32);
      ++instanceCount;
    };
    double current[kMaxAxes] = {};
    if (font->design) font->design->WeightsToDesign(font->info.weight_vector, current);
    for (double& v : current) v = RoundToLong(v);
    add(current);
    for (int k = 0; k < font->instances.count; ++k) add(font->instances.data[k].position);
  }

  // Header.
  uint8_t* h = f.b.data();
  vx::PutU16LE(h + 0, 263);
  vx::PutU16LE(h + 2, static_cast<uint16_t>((font->info.is_fixed_pitch ? 11 : 3) +
                                            (font->info.panose[1] == 4 || font->info.panose[1] == 5 ? 4 : 0)));
  CopyTextToFit(reinterpret_cast<char*>(h + 4), font->info.copyright, 72);
  std::snprintf(reinterpret_cast<char*>(h + 76), 8, "%03u.%03u", font->info.version_major % 1000u,
                font->info.version_minor % 1000u);
  {
    const std::string name =
        FirstName({font->info.font_name, font->info.family_name, font->info.pref_family_name}, "Untitled");
    std::memcpy(h + 84, name.data(), std::min<size_t>(name.size(), 79));
  }
  int style = (font->info.font_style & 1) ? 1 : 0;
  if (font->info.panose[2] >= 2 && font->info.panose[2] <= 10) style |= 4;
  if (HasAxisNamed(font->design, "italic")) style |= 0x100;
  if (HasAxisNamed(font->design, "weight")) style |= 0x200;
  if (HasAxisNamed(font->design, "serif")) style |= 0x400;
  static const uint16_t kFamily[6] = {0, 16, 32, 48, 64, 80};
  const uint16_t words[] = {static_cast<uint16_t>(style),
                            font->info.ms_id <= 5 ? kFamily[font->info.ms_id] : uint16_t(0),
                            font->info.ms_charset,
                            static_cast<uint16_t>(first),
                            static_cast<uint16_t>(last),
                            static_cast<uint16_t>(defaultField),
                            0,
                            static_cast<uint16_t>(encPairs.size()),
                            0,
                            static_cast<uint16_t>(unencoded.size()),
                            static_cast<uint16_t>(namesBytes),
                            static_cast<uint16_t>(unencPairs.size()),
                            static_cast<uint16_t>(font->UnitsPerEm()),
                            static_cast<uint16_t>(font->UnitsPerEm())};
  for (size_t k = 0; k < std::size(words); ++k) vx::PutU16LE(h + 164 + 2 * k, words[k]);
  vx::PutU32LE(h + 192, 644);
  vx::PutU16LE(h + 196, static_cast<uint16_t>(axisCount));
  vx::PutU16LE(h + 198, static_cast<uint16_t>(M));
  vx::PutU16LE(h + 200, static_cast<uint16_t>(instanceCount));
  {
    const std::string stem = std::filesystem::path(path ? path : "").filename().string();
    std::memcpy(h + 202, stem.data(), std::min<size_t>(stem.size(), 4));
    char menu[64] = {};
    ShortenMenuName(
        menu,
        FirstName({font->info.menu_name, font->info.family_name, font->info.pref_family_name, font->info.font_name},
                  "Untitled"),
        M > 1 ? 7 : 27);
    std::memcpy(h + 208, menu, std::min<size_t>(std::strlen(menu), 31));
  }
  vx::PutU32LE(h + 320, static_cast<uint32_t>(namesAt));
  vx::PutU32LE(h + 324, static_cast<uint32_t>(encAt));
  vx::PutU32LE(h + 328, static_cast<uint32_t>(unencAt));
  vx::PutU32LE(h + 340, static_cast<uint32_t>(axesAt));
  vx::PutU32LE(h + 344, static_cast<uint32_t>(mastersAt));
  vx::PutU32LE(h + 348, static_cast<uint32_t>(instancesAt));
  if (!path || !*path) return 1;
  return vx::WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(f.b.data()), f.b.size())).empty()
             ? 0
             : 1;
}

int WriteMasterMetrics(FONT* font, const char* path, unsigned exportFlags, const OPTIONS& preferences) {
  if (!path || !*path) return 1;
  const char* eol = (exportFlags & 0x2000) ? "\r" : "\r\n";
  const int M = font->LayerCount();
  const int axisCount = font->design ? std::clamp(font->design->axisCount, 0, kMaxAxes) : 0;
  std::string out;
  auto line = [&](const std::string& s) { out += s + eol; };
  auto fmt = [](const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return std::string(b);
  };
  line("StartMasterFontMetrics 4.1");
  const char* family = font->info.family_name ? font->info.family_name : font->info.pref_family_name;
  // The values of the AFM file the font was read with, in each file
  // written, as the font's own metrics file keeps them: its texts in the
  // bytes read, its version, pitch and angle, and where the font still has
  // the values it was read with, its numbers with their decimals, its
  // ligatures, codes and kerning, and no height it did not give.
  const uint8_t latin1 = font->type1Kept.known ? uint8_t(63 & ~font->type1Kept.utf8Strings) : 0;
  {
    // Box and vertical metrics of the font at its current weights.
    FONTINFO blended(font, &font->info.weight_vector, false, preferences);
    RestoreMetricsFileValues(blended, *font);
    RestoreMetricsFileHeights(blended, *font, font->info.weight_vector);
    AppendAfmNameLines(out, blended,
                       HasAxisNamed(font->design, "weight") ? "All"
                       : font->info.weight                  ? font->info.weight
                                                            : "Roman",
                       eol, latin1);
    AppendAfmMetricLines(out, blended.master, blended, eol, &blended.headerText);
  }
  {
    bool standard = false;
    if (font->info.ms_charset != 2 && font->info.ms_charset != 200) {
      standard = (exportFlags & 0x2000) != 0;
      if (font->encodingId == 2)
        standard = true;
      else if (font->encodingId == 1)
        standard = !(exportFlags & 0x2000);
      else if (font->encodingId != 4)
        standard = false;
      switch (exportFlags & 3) {
        case 1:
          standard = true;
          break;
        case 0:
        case 3:
          standard = false;
          break;
        default:
          break;
      }
    }
    line(std::string("EncodingScheme ") + (standard ? "AdobeStandardEncoding" : "FontSpecific"));
  }
  line("Masters " + std::to_string(M));
  line("Axes " + std::to_string(axisCount));
  {
    std::string w = "WeightVector [";
    for (int m = 0; m < M; ++m) w += fmt("%.4f ", font->info.weight_vector.h[m]);
    line(w + "]");
    std::string p = "BlendDesignPositions [";
    for (int m = 0; m < M; ++m) {
      p += "[";
      for (int a = 0; a < axisCount; ++a) p += fmt("%.4f ", font->design->masters[m].position[a]);
      p += "]";
    }
    line(p + "]");
    std::string map = "BlendDesignMap [";
    for (int a = 0; a < axisCount; ++a) {
      map += "[";
      for (int k = 0; k < std::clamp(font->design->mapCount[a], 0, kMaxDesignMapPoints); ++k) {
        map += '[';
        map += fmt("%.2f ", font->design->map[a][k].design);
        map += fmt("%.2f ", font->design->map[a][k].normal);
        map += ']';
      }
      map += "]";
    }
    line(map + "]");
    std::string types = "BlendAxisTypes [";
    for (int a = 0; a < axisCount; ++a)
      types += std::string("/") + (font->design->axes[a] ? font->design->axes[a]->name : "") + " ";
    line(types + "]");
  }
  for (int a = 0; a < axisCount; ++a) {
    line("StartAxis");
    line(std::string("AxisLabel ") + (font->design->axes[a] ? font->design->axes[a]->name : ""));
    line(std::string("AxisType ") + (font->design->axes[a] ? font->design->axes[a]->typeName : ""));
    line("EndAxis");
  }
  line("StartPrimaryFonts " + std::to_string(font->instances.count));
  {
    std::string pc;
    for (int k = 0; k < font->instances.count; ++k) {
      pc += "PC ";
      for (int a = 0; a < axisCount; ++a) pc += fmt("%.1f", font->instances.data[k].position[a]) + " ";
      pc += "; ";
    }
    line(pc + "EndPrimaryFonts");
  }
  for (int m = 0; m < M; ++m) {
    WEIGHTVECTOR alone(M);
    alone.SetSingleMaster(m);
    line("StartMaster");
    std::string w = "WeightVector [";
    for (int k = 0; k < M; ++k) w += fmt("%.4f ", alone.h[k]);
    line(w + "]");
    char name[512];
    if (font->info.font_name && font->design) {
      font->design->MakeInstanceName(name, sizeof name, font->info.font_name, alone, "_");
      line(std::string("FontName ") + name);
    }
    if (font->info.full_name && font->design) {
      font->design->MakeInstanceName(name, sizeof name, font->info.full_name, alone, " ");
      line(std::string("FullName ") + name);
    }
    if (family) line(std::string("FamilyName ") + family);
    line("EndMaster");
  }
  line("EndMasterFontMetrics");
  if (vx::WriteFileAtomically(path, out).empty() == false) return 1;
  if (!(exportFlags & 0x4000)) {
    const std::string base = std::string(path).substr(0, std::max<size_t>(std::strlen(path), 3) - 3);
    for (int m = 0; m < M; ++m) {
      WEIGHTVECTOR alone(M);
      alone.SetSingleMaster(m);
      FONTINFO record(font, &alone, false, preferences);
      record.latin1Text = latin1;
      RestoreMetricsFileValues(record, *font);
      RestoreMetricsFileHeights(record, *font, alone);
      char number[16];
      std::snprintf(number, sizeof number, "%02d", m);
      if (WriteAFM(&record, (base + number + ".afm").c_str(), static_cast<uint16_t>(exportFlags & 0xFFFF)) != 0)
        return 1;
    }
  }
  return 0;
}

int ExportMetrics(FONT* font, const char* path, unsigned exportFlags, int master, const OPTIONS& preferences,
                  const WEIGHTVECTOR* given) {
  const unsigned kinds = exportFlags >> 16;
  if (!path) path = font->filePath;
  if (!kinds || !path || !*path) return -1;
  const std::filesystem::path p(path);
  const std::filesystem::path stem = p.parent_path() / p.stem();
  // The file the user named keeps its name ("X.AFM" stays X.AFM); the
  // other kinds go beside it with their usual extensions.
  auto fileFor = [&](const char* extension) {
    return strcasecmp(p.extension().c_str(), extension) == 0 ? p.string() : stem.string() + extension;
  };
  const uint16_t flags = static_cast<uint16_t>(exportFlags & 0xFFFF);
  const int M = font->LayerCount();
  if (M >= 2 && !(kinds & 4)) {
    if (exportFlags & 0x2000) return WriteMasterMetrics(font, fileFor(".amm").c_str(), exportFlags, preferences);
    return WriteBinaryMetrics(font, fileFor(".mmm").c_str());
  }
  std::string menu = FirstName(
      {font->info.menu_name, font->info.family_name, font->info.pref_family_name, font->info.font_name}, "Untitled");
  std::string fontName =
      FirstName({font->info.font_name, font->info.family_name, font->info.pref_family_name}, "Untitled");
  WEIGHTVECTOR weights(M);
  if (master < 0) {
    weights = given && given->count == M ? *given : font->info.weight_vector;
    if (M > 1 && font->design) {
      char name[512];
      font->design->MakeInstanceName(name, sizeof name, menu.c_str(), weights, "_");
      menu = name;
      font->design->MakeInstanceName(name, sizeof name, fontName.c_str(), weights, "_");
      fontName = name;
    }
  } else {
    weights.SetSingleMaster(std::min(master, M - 1));
  }
  FONTINFO record(font, &weights, false, preferences);
  record.latin1Text = font->type1Kept.known ? uint8_t(63 & ~font->type1Kept.utf8Strings) : 0;
  StrAssign(&record.menu_name, menu.c_str());
  StrAssign(&record.font_name, fontName.c_str());
  int result = -1;
  if (kinds & 2) {
    // The AFM file's own values where the font kept them (its version,
    // pitch, italic angle, underline, heights...); the other files take the
    // font's.
    const std::string version = record.version ? record.version : "";
    const bool hadVersion = record.version != nullptr;
    const double angle = record.italic_angle;
    const uint32_t pitch = record.is_fixed_pitch;
    const int16_t underline[2] = {record.underline_position, record.underline_thickness};
    RestoreMetricsFileValues(record, *font);
    RestoreMetricsFileHeights(record, *font, weights);
    result = WriteAFM(&record, fileFor(".afm").c_str(), flags);
    StrAssign(&record.version, hadVersion ? version.c_str() : nullptr);
    record.italic_angle = angle;
    record.is_fixed_pitch = pitch;
    record.underline_position = underline[0];
    record.underline_thickness = underline[1];
  }
  if (!(kinds & 8)) result = WriteINF(&record, fileFor(".inf").c_str(), flags);
  if (kinds & 1) result = WritePFM(&record, fileFor(".pfm").c_str(), flags, preferences);
  return result;
}
