#include "platform/qd/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>

#include "platform/data_dir.h"
#include "platform/qd/data_lines.h"
#include "platform/qd/font_matches.h"
#include "platform/qd/qd_text.h"
#include "platform/qd/raster.h"

namespace qd_fonts {

namespace {

constexpr const char* kInterfaceFamily = "DejaVu Sans";

struct FontEntry {
  int16_t number = 0;
  std::string name;
  std::string family;
};

// Numbers of the families found by name beyond the list (below the
// catalogue's activated families).
constexpr int16_t kFirstFoundNumber = 0x3000;

struct FontState {
  bool initialised = false;
  bool ok = false;
  std::string error;
  FT_Library library = nullptr;
  std::vector<FontEntry> list;
  // Names the list does not hold, looked up through fontconfig once each:
  // those found (a generic family drawn by the desktop's choice, or an
  // installed family) and those not.
  std::deque<FontEntry> found;
  std::vector<std::string> notFound;
  std::map<std::tuple<std::string, bool, bool>, std::unique_ptr<FaceEntry>> faces;
  // The face of each listed font number and style asked for so far (faces
  // live as long as the process): text measured for every label of a
  // window asks for the same few many times.
  std::map<std::tuple<int16_t, bool, bool>, FaceEntry*> listedFaces;
  FamilyFinder finder = nullptr;
  // fontconfig's answers of earlier starts, read at the first question.
  FontMatchRecord record;
  bool recordRead = false;
  int64_t fontconfigStartedNs = 0;
};

FontState& State() {
  static FontState state;
  return state;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// data/fonts.txt: "number | Mac name | family", one font a line.
bool ReadFontList(std::vector<FontEntry>& list, std::string* error) {
  std::filesystem::path path = vx::ApplicationDataDir() / "fonts.txt";
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "The font list " + path.string() + " cannot be read.";
    return false;
  }
  for (const std::vector<std::string>& fields : qd_data::ReadFieldLines(in)) {
    if (fields.size() != 3 || fields[1].empty() || fields[2].empty()) continue;
    char* end = nullptr;
    long number = std::strtol(fields[0].c_str(), &end, 10);
    if (!end || *end || number < -32768 || number > 32767) continue;
    list.push_back(FontEntry{int16_t(number), fields[1], fields[2]});
  }
  return true;
}

// The faces of the DejaVu families the font list names, where the DejaVu
// packages install them (the files fontconfig matches there): found
// without fontconfig, whose set-up (every configuration file parsed, the
// caches read) is a tenth of a start that needs no other family.
bool InstalledDejaVuFace(const std::string& family, bool boldFace, bool italicFace, std::string& file, int& index) {
  static const char* const kFamilies[] = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "DejaVu Sans Condensed"};
  if (std::none_of(std::begin(kFamilies), std::end(kFamilies), [&](const char* f) { return family == f; }))
    return false;
  std::string path = "/usr/share/fonts/truetype/dejavu/";
  for (char c : family)
    if (c != ' ') path += c;
  const char* slanted = family == "DejaVu Serif" ? "Italic" : "Oblique";
  if (boldFace || italicFace) path += std::string("-") + (boldFace ? "Bold" : "") + (italicFace ? slanted : "");
  path += ".ttf";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  file = path;
  index = 0;
  return true;
}

// Starts fontconfig the first time a family is looked up through it.
bool FontconfigStarted() {
  static const bool started = [] {
    State().fontconfigStartedNs = FontMatchRecord::NowNs();
    return FcInit() == FcTrue;
  }();
  return started;
}

// The answers remembered from earlier starts.
FontMatchRecord& Record() {
  FontState& s = State();
  if (!s.recordRead) {
    s.recordRead = true;
    s.record.Load(FontMatchRecord::DefaultFile());
  }
  return s.record;
}

// An answer fontconfig gave, remembered for the starts after this one.
void Remember(const std::string& question, const std::string& answer) {
  FontMatchRecord& record = Record();
  record.Put(question, answer);
  record.Save(FontMatchRecord::DefaultFile(), nullptr, State().fontconfigStartedNs);
}

// fontconfig's best match for a family and style (null when none; the
// caller destroys it).
FcPattern* BestMatch(const std::string& family, bool boldFace, bool italicFace) {
  if (!FontconfigStarted()) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, boldFace ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italicFace ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  return match;
}

// The file of a family and style through fontconfig, when fontconfig's best
// match really is that family (it substitutes silently otherwise).
bool FindFace(const std::string& family, bool boldFace, bool italicFace, std::string& file, int& index) {
  if (InstalledDejaVuFace(family, boldFace, italicFace, file, index)) return true;
  // Remembered as "file|index", or empty for none.
  const std::string question = std::string("face|") + (boldFace ? "b" : "") + (italicFace ? "i" : "") + "|" + family;
  if (const std::string* answer = Record().Find(question)) {
    const size_t bar = answer->rfind('|');
    if (answer->empty() || bar == std::string::npos || bar == 0) return false;
    file = answer->substr(0, bar);
    index = std::atoi(answer->c_str() + bar + 1);
    return true;
  }
  FcPattern* match = BestMatch(family, boldFace, italicFace);
  if (!match) return false;
  bool found = false;
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    if (SameName(reinterpret_cast<const char*>(value), family)) found = true;
  FcChar8* path = nullptr;
  if (found && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  } else {
    found = false;
  }
  FcPatternDestroy(match);
  Remember(question, found ? file + "|" + std::to_string(index) : std::string());
  return found;
}

const FontEntry* EntryFor(int16_t number) {
  for (const FontEntry& e : State().list)
    if (e.number == number) return &e;
  for (const FontEntry& e : State().found)
    if (e.number == number) return &e;
  return nullptr;
}

// fontconfig's generic families: the desktop's configuration chooses the
// family that draws each.
bool IsGenericFamily(std::string_view name) {
  for (const char* generic : {"sans-serif", "serif", "monospace", "system-ui", "sans", "mono"})
    if (SameName(name, generic)) return true;
  return false;
}

// The family fontconfig's best match for a name has (empty when none).
std::string MatchedFamily(const std::string& name) {
  const std::string question = "family|" + name;
  if (const std::string* answer = Record().Find(question)) return *answer;
  FcPattern* match = BestMatch(name, false, false);
  if (!match) return {};
  std::string family;
  FcChar8* value = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch && value)
    family = reinterpret_cast<const char*>(value);
  FcPatternDestroy(match);
  Remember(question, family);
  return family;
}

// The entry of a name the list does not hold: a generic family, drawn by
// the family the desktop's configuration matches to it, or an installed
// family; null for any other name. Each name is looked up once.
const FontEntry* FoundEntry(std::string_view name) {
  FontState& s = State();
  if (name.empty()) return nullptr;
  for (const FontEntry& e : s.found)
    if (SameName(e.name, name)) return &e;
  for (const std::string& n : s.notFound)
    if (SameName(n, name)) return nullptr;
  const std::string wanted(name);
  std::string family;
  if (IsGenericFamily(wanted)) {
    family = MatchedFamily(wanted);
  } else {
    std::string file;
    int index = 0;
    if (FindFace(wanted, false, false, file, index)) family = wanted;
  }
  const int32_t number = kFirstFoundNumber + int32_t(s.found.size());
  if (family.empty() || number >= 0x4000) {
    s.notFound.push_back(wanted);
    return nullptr;
  }
  s.found.push_back(FontEntry{int16_t(number), wanted, family});
  return &s.found.back();
}

}  // namespace

bool Initialise(std::string* error) {
  FontState& s = State();
  if (!s.initialised) {
    s.initialised = true;
    // fontconfig keeps its configuration until told to let it go (it
    // starts when a family other than the interface font's is looked up).
    std::atexit([] { FcFini(); });
    if (FT_Init_FreeType(&s.library) != 0) {
      s.error = "FreeType cannot be started.";
    } else if (ReadFontList(s.list, &s.error)) {
      std::string file;
      int index = 0;
      if (FindFace(kInterfaceFamily, false, false, file, index))
        s.ok = true;
      else
        s.error = "The interface font DejaVu Sans cannot be found; install the package fonts-dejavu-core.";
    }
  }
  if (!s.ok && error) *error = s.error;
  return s.ok;
}

FT_Library Library() {
  Initialise(nullptr);
  return State().library;
}

int16_t NumberFromName(std::string_view name, bool* found, bool beyondList) {
  if (found) *found = false;
  if (!Initialise(nullptr)) return 0;
  for (const FontEntry& e : State().list)
    if (SameName(e.name, name)) {
      if (found) *found = true;
      return e.number;
    }
  if (const FontEntry* e = beyondList ? FoundEntry(name) : nullptr) {
    if (found) *found = true;
    return e->number;
  }
  return 0;
}

std::string FamilyOfName(std::string_view name) {
  if (!Initialise(nullptr)) return kInterfaceFamily;
  bool found = false;
  const int16_t number = NumberFromName(name, &found);
  const FontEntry* e = found ? EntryFor(number) : nullptr;
  return e ? e->family : kInterfaceFamily;
}

std::vector<int16_t> ListedNumbers() {
  std::vector<int16_t> out;
  if (!Initialise(nullptr)) return out;
  for (const FontEntry& e : State().list) out.push_back(e.number);
  return out;
}

void SetFamilyFinder(FamilyFinder finder) { State().finder = finder; }

std::string NameFromNumber(int16_t number) {
  if (!Initialise(nullptr)) return std::string();
  if (const FontEntry* e = EntryFor(number)) return e->name;
  std::string name;
  if (FamilyFinder finder = State().finder; finder && finder(number, normal, &name, nullptr)) return name;
  return std::string();
}

FaceEntry& FaceFor(int16_t font, Style style) {
  if (!Initialise(nullptr)) throw kQDErrNilPointer;
  FontState& s = State();
  const bool b = (style & bold) != 0, i = (style & italic) != 0;
  if (const auto listed = s.listedFaces.find({font, b, i}); listed != s.listedFaces.end()) return *listed->second;
  const FontEntry* entry = EntryFor(font);
  FaceEntry* found = nullptr;
  if (!entry && s.finder && s.finder(font, style, nullptr, &found) && found) return *found;
  std::string family = entry ? entry->family : kInterfaceFamily;
  auto key = std::make_tuple(family, b, i);
  auto it = s.faces.find(key);
  if (it != s.faces.end()) {
    if (entry) s.listedFaces[{font, b, i}] = it->second.get();
    return *it->second;
  }
  std::string file;
  int index = 0;
  // A family or style that is missing falls back to the interface font.
  if (!FindFace(family, b, i, file, index) && !FindFace(kInterfaceFamily, b, i, file, index) &&
      !FindFace(kInterfaceFamily, false, false, file, index))
    throw kQDErrNilPointer;
  FT_Face face = nullptr;
  if (FT_New_Face(s.library, file.c_str(), index, &face) != 0) throw kQDErrNilPointer;
  auto entryPtr = std::make_unique<FaceEntry>(face, file);
  FaceEntry& result = *entryPtr;
  s.faces[key] = std::move(entryPtr);
  if (entry) s.listedFaces[{font, b, i}] = &result;
  return result;
}

int32_t PixelSizeOf(const GrafPort& port) {
  int32_t size = port.txSize > 0 ? port.txSize : kSystemFontSize;
  return size * std::max<int32_t>(1, port.scale);
}

int32_t StyleExtra(Style style) {
  int32_t extra = 0;
  if (style & outline) extra += 1;
  if (style & shadow) extra += 2;
  if (style & condense) extra -= 1;
  if (style & extend) extra += 1;
  return extra;
}

// ---------------------------------------------------------------------------
// FaceEntry

FaceEntry::FaceEntry(FT_Face face, std::string path) : face_(face), path_(std::move(path)) {
  FT_Set_Pixel_Sizes(face_, 0, 12);
  ppem_ = 12;
  hb_ = hb_ft_font_create_referenced(face_);
}

FaceEntry::~FaceEntry() {
  hb_font_destroy(hb_);
  FT_Done_Face(face_);
}

void FaceEntry::SetPixelSize(int32_t ppem) {
  ppem = std::clamp(ppem, 1, 4096);
  if (ppem == ppem_) return;
  FT_Set_Pixel_Sizes(face_, 0, FT_UInt(ppem));
  ppem_ = ppem;
  hb_ft_font_changed(hb_);
}

uint32_t FaceEntry::GlyphIndex(char32_t c) const { return FT_Get_Char_Index(face_, FT_ULong(c)); }

const GlyphImage& FaceEntry::Glyph(uint32_t glyphIndex) {
  uint64_t key = (uint64_t(uint32_t(ppem_)) << 32) | glyphIndex;
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  GlyphImage g;
  if (FT_Load_Glyph(face_, glyphIndex, FT_LOAD_DEFAULT) == 0) {
    FT_GlyphSlot slot = face_->glyph;
    g.advance26 = int32_t(slot->advance.x);
    g.linear16 = int32_t(slot->linearHoriAdvance);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      const FT_Bitmap& bm = slot->bitmap;
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.width = int32_t(bm.width);
      g.rows = int32_t(bm.rows);
      g.coverage.resize(size_t(g.width) * size_t(g.rows));
      for (int32_t r = 0; r < g.rows; ++r)
        std::copy_n(bm.buffer + ptrdiff_t(r) * bm.pitch, g.width, g.coverage.begin() + ptrdiff_t(r) * g.width);
    }
  }
  if (cache_.size() > 20000) cache_.clear();
  return cache_.emplace(key, std::move(g)).first->second;
}

FontInfo FaceEntry::Metrics() {
  const FT_Size_Metrics& m = face_->size->metrics;
  FontInfo info;
  info.ascent = int16_t((m.ascender + 63) >> 6);
  info.descent = int16_t((-m.descender + 63) >> 6);
  info.leading = int16_t(std::max<long>(0, (m.height >> 6) - info.ascent - info.descent));
  info.widMax = int16_t((m.max_advance + 63) >> 6);
  return info;
}

// ---------------------------------------------------------------------------
// Drawing glyphs

namespace {

bool BlendsCoverage(int mode) {
  switch (mode) {
    case srcCopy:
    case srcOr:
    case transparent:
    case grayishTextOr:
    case blend:
      return true;
    default:
      return false;
  }
}

}  // namespace

void DrawGlyph(GrafPort& port, const MacRegion& clip, const GlyphImage& g, int32_t x, int32_t y) {
  if (g.coverage.empty() || !port.portPixMap.baseAddr) return;
  qd_raster::PixelIO io(port.portPixMap);
  qd_raster::ModeColors colours = qd_raster::ColorsOf(port);
  int mode = port.txMode & ~ditherCopy;
  bool blendMode = BlendsCoverage(mode);
  int32_t x0 = x + g.left, y0 = y - g.top;
  IRect box = SectIRect(IRect{x0, y0, x0 + g.width, y0 + g.rows}, clip.Bounds());
  if (box.IsEmpty()) return;
  bool rect = clip.IsRectangular();
  for (int32_t py = box.top; py < box.bottom; ++py) {
    const std::vector<int32_t>* row = rect ? nullptr : clip.RowAt(py);
    if (!rect && !row) continue;
    uint8_t* dst = io.Row(py);
    const uint8_t* cov = &g.coverage[size_t(py - y0) * size_t(g.width)];
    for (int32_t px = box.left; px < box.right; ++px) {
      uint32_t c = cov[px - x0];
      if (c == 0) continue;
      if (!rect) {
        size_t n = size_t(std::upper_bound(row->begin(), row->end(), px) - row->begin());
        if ((n & 1) == 0) continue;
      }
      uint32_t d = io.Read(dst, px);
      uint32_t out;
      if (blendMode) {
        uint32_t f = colours.fore;
        out = 0;
        for (int shift : {16, 8, 0}) {
          uint32_t dc = (d >> shift) & 255, fc = (f >> shift) & 255;
          out |= ((dc * (255 - c) + fc * c + 127) / 255) << shift;
        }
      } else {
        if (c < 128) continue;
        out = qd_raster::CombineSource(mode, 0, d, colours);
      }
      io.Write(dst, px, out);
    }
  }
}

GlyphImage Dilate(const GlyphImage& g) {
  GlyphImage d = g;
  d.left = g.left - 1;
  d.top = g.top + 1;
  d.width = g.width + 2;
  d.rows = g.rows + 2;
  d.coverage.assign(size_t(d.width) * size_t(d.rows), 0);
  for (int32_t r = 0; r < g.rows; ++r)
    for (int32_t c = 0; c < g.width; ++c) {
      uint8_t v = g.coverage[size_t(r * g.width + c)];
      if (!v) continue;
      for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx) {
          uint8_t& t = d.coverage[size_t((r + dy) * d.width + c + dx)];
          t = std::max(t, v);
        }
    }
  return d;
}

void DrawUnderline(GrafPort& port, const MacRegion& clip, int32_t x0, int32_t x1, int32_t y, int32_t thickness) {
  if (x1 <= x0) return;
  GlyphImage bar;
  bar.left = 0;
  bar.top = -1;
  bar.width = x1 - x0;
  bar.rows = std::max(1, thickness);
  bar.coverage.assign(size_t(bar.width) * size_t(bar.rows), 255);
  DrawGlyph(port, clip, bar, x0, y);
}

void DrawGlyphRun(GrafPort& port, FaceEntry& face, const std::vector<PlacedGlyph>& glyphs, int32_t x0, int32_t x1,
                  int32_t y, Style style) {
  MacRegion clip = qd_raster::DeviceClip(port);
  if (clip.IsEmpty()) return;
  int32_t scale = std::max<int32_t>(1, port.scale);
  if ((port.txMode & ~ditherCopy) == srcCopy) {
    // Copy mode paints the text's line box with the background colour first.
    FontInfo fi = face.Metrics();
    MacRegion box;
    box.SetRect(IRect{std::min(x0, x1), y - fi.ascent, std::max(x0, x1), y + fi.descent});
    PixPat solid;
    RGBColor fore = port.rgbFgColor;
    port.rgbFgColor = port.rgbBkColor;
    qd_raster::PaintFill fill;
    fill.pattern = &solid;
    fill.mode = patCopy;
    qd_raster::PaintArea(port, box, clip, fill);
    port.rgbFgColor = fore;
  }
  bool outlined = (style & (outline | shadow)) != 0;
  for (const PlacedGlyph& pg : glyphs) {
    const GlyphImage& g = face.Glyph(pg.index);
    if (outlined) {
      // The grown glyph in the foreground colour, the glyph itself in the
      // background colour on top: an outline.
      GlyphImage grown = Dilate(g);
      DrawGlyph(port, clip, grown, pg.x, y);
      if (style & shadow) DrawGlyph(port, clip, grown, pg.x + scale, y + scale);
      RGBColor fore = port.rgbFgColor;
      port.rgbFgColor = port.rgbBkColor;
      DrawGlyph(port, clip, g, pg.x, y);
      port.rgbFgColor = fore;
    } else {
      DrawGlyph(port, clip, g, pg.x, y);
    }
  }
  if (style & underline) DrawUnderline(port, clip, x0, x1, y, scale);
}

}  // namespace qd_fonts
