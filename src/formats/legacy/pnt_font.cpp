// PNT outline font files (512-byte blocks, coordinates biased by 20000)
// and their ".tbl" character lists.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/rounding.h"
#include "base/text_utils.h"
#include "formats/legacy/digitized.h"
#include "geometry/contours/contour_direction.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/glyph_stream.h"
#include "platform/byte_order.h"
#include "platform/file_access.h"

namespace {

// The sizes fit together: three index blocks of 250 two-byte entries give the 750 slots, and an
// outline block holds 12 bytes of header and 100 records of 5 bytes, 512 in all.
constexpr size_t kBlock = 512;
constexpr int kSlots = 750;
constexpr int kBias = 20000;
constexpr int kMaxPoints = 500;

// Statuses of reading one slot.
enum { kPntOk = 0, kPntNoFile = -1, kPntBeyond = -2, kPntNestedComposite = -4, kPntBadBlock = -5, kPntEmpty = -6 };

// ReadGlyph appends to points and leaves fields it has no value for alone, so each slot needs a
// fresh one.
struct PNTGLYPH {
  bool composite = false;
  int base = 0, accent = 0, dx = 0, dy = 0;  // composite: slots (from 1) and the accent's shift
  int left = 0, ink = 0, right = 0;
  std::vector<std::pair<uint8_t, std::pair<int, int>>> points;  // kind, (x, y) biased back
};

// Keeps a reference to the caller's bytes, which must outlive it.
class PntFile {
 public:
  explicit PntFile(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  // Block n (from 1); null when it lies outside the file.
  const uint8_t* Block(int64_t n) const {
    // A block counts only when all its 512 bytes are there: a file of 1000 bytes has block 1 but
    // no block 2.
    if (n < 1 || uint64_t(n) * kBlock > bytes_.size()) return nullptr;
    return bytes_.data() + size_t(n - 1) * kBlock;
  }
  // Slot 260 is entry 10 of block 3. The block is not tested for null, so the caller must have
  // made sure that block 4 exists and that slot lies in 0 to 749.
  int16_t Entry(int slot) const {
    const uint8_t* b = Block(2 + slot / 250);
    return vx::GetS16LE(b + (slot % 250) * 2);
  }

  // The sign of the index entry picks the form: a positive entry names a single block, a negative
  // one the first block of a chain. A first word of 0 in that block marks a composite instead.
  int ReadGlyph(int slot, PNTGLYPH& g) const {
    if (slot > kSlots - 1) return kPntBeyond;
    const int16_t entry = Entry(slot);
    if (entry == 0) return kPntEmpty;
    const uint8_t* b = Block(std::abs(int(entry)));
    if (!b) return kPntBadBlock;
    auto w = [](const uint8_t* block, int i) { return int(vx::GetS16LE(block + 2 * i)); };
    if (w(b, 0) == 0) {
      g.composite = true;
      const uint8_t* e = nullptr;
      // 36 entries of 14 bytes from byte 8 fill the block to its end. Entries name slots from 1,
      // hence slot + 1, and the last match wins.
      for (int k = 0; k < 36; ++k)
        if (vx::GetS16LE(b + 8 + 14 * k) == slot + 1) e = b + 8 + 14 * k;
      if (!e) return kPntBadBlock;  // no entry describes the slot
      g.base = vx::GetS16LE(e + 2);
      g.accent = vx::GetS16LE(e + 4);
      g.dx = vx::GetS16LE(e + 6);
      g.dy = vx::GetS16LE(e + 8);
      g.left = vx::GetS16LE(e + 10);
      g.right = vx::GetS16LE(e + 12);
      int lb = 0, wb = 0, rb = 0, la = 0, wa = 0, ra = 0;
      // An empty component slot has entry 0, and Block(0) is null, so it fails the composite just
      // as a nested composite does.
      const int s1 = Metrics(g.base, &lb, &wb, &rb), s2 = Metrics(g.accent, &la, &wa, &ra);
      if (s1 != kPntOk) return s1;
      if (s2 != kPntOk) return s2;
      // The ink runs from the leftmost to the rightmost edge of both parts, the accent's edges
      // moved by dx. A base of bearings 50 and 40 and width 600 spans 50 to 560; an accent
      // spanning 250 to 350 after the shift lies inside it, so the ink is 510.
      g.ink = std::max(wb - rb, wa - ra + g.dx) - std::min(lb, la + g.dx);
      return kPntOk;
    }
    const int first = w(b, 1);
    if (entry > 0 && first >= 0) return kPntOk;  // a block without points
    g.left = w(b, 3) + kBias;
    // Word 4 is the whole width: stored words -19950, -19400 and -19960 give left 50, width 600
    // and right 40, so the ink is 510 and the three add up to 600 again.
    g.ink = w(b, 4) + kBias - g.left - (w(b, 5) + kBias);
    g.right = w(b, 5) + kBias;
    const uint8_t* block = b;
    // A link of 0 or more names the next block and means 100 records here; a negative one ends the
    // chain and is the total for the glyph. With -230 in the third block the takes are 100, 100
    // and 30.
    for (int blocks = 0;; ++blocks) {
      const int link = w(block, 1);
      const int total = link < 0 ? -link : 0;
      // The last block holds what is left of the count, at most a block's
      // 100 records; a chain ends at 500 points.
      int take = link < 0 ? std::min(total - int(g.points.size()), 100) : 100;
      // A total below what earlier blocks gave takes nothing rather than a negative number.
      take = std::max(0, std::min(take, kMaxPoints - int(g.points.size())));
      for (int k = 0; k < take; ++k) {
        const uint8_t* r = block + 12 + 5 * k;
        g.points.push_back({r[0], {vx::GetS16LE(r + 1) + kBias, vx::GetS16LE(r + 3) + kBias}});
      }
      // The point limit also ends a chain that links back to itself, after five blocks.
      if (entry > 0 || link < 0 || int(g.points.size()) > kMaxPoints - 1 || blocks > kSlots) break;
      block = Block(link);
      if (!block) return kPntBadBlock;
    }
    // The first record of a kind above 7 ends the outline. ReadPnt indexes a table of eight flags
    // by kind and relies on this cut.
    for (size_t k = 0; k < g.points.size(); ++k)
      if (g.points[k].first > 7) {
        g.points.resize(k);
        break;
      }
    return kPntOk;
  }

 private:
  // The bearings and width of the first block of a component's slot.
  int Metrics(int slot, int* l, int* w, int* r) const {
    if (slot < 1 || slot > kSlots) return kPntBadBlock;
    const uint8_t* b = Block(std::abs(int(Entry(slot - 1))));
    if (!b) return kPntBadBlock;
    if (vx::GetS16LE(b) == 0) return kPntNestedComposite;
    *l = vx::GetS16LE(b + 6) + kBias;
    *w = vx::GetS16LE(b + 8) + kBias;
    *r = vx::GetS16LE(b + 10) + kBias;
    return kPntOk;
  }

  const std::vector<uint8_t>& bytes_;
};

// A field filled to its last byte has no terminator, so the length is bounded by max.
std::string HeaderText(const uint8_t* header, size_t at, size_t max) {
  const char* t = reinterpret_cast<const char*>(header + at);
  return std::string(t, strnlen(t, max));
}

}  // namespace

// Reads all slots into local glyphs first and touches the font only when every slot was good, so a
// failure leaves a font passed in *out unchanged and frees one made here.
int DIGITIZEDREADER::ReadPnt(const std::vector<uint8_t>& file, FONT** out, const std::vector<CHARLISTENTRY>* list) {
  if (!out) return 0;
  PntFile pnt(file);
  // The header block and the three index blocks, each marked ".PNT".
  if (!pnt.Block(4)) return 0;
  for (int b = 2; b <= 4; ++b)
    if (std::memcmp(pnt.Block(b) + 506, ".PNT", 4) != 0) return 0;
  scale = 1.0;
  std::unique_ptr<FONT> created(*out ? nullptr : new FONT(1));
  FONT* font = created ? created.get() : *out;
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  std::vector<int> glyphOfSlot(kSlots, -1);
  struct COMPONENTS {
    size_t glyph;
    int base, accent, dx, dy;
  };
  std::vector<COMPONENTS> composites;
  // Kind 0 repeats the last flags set, so this lives outside the loop and carries over from slot
  // to slot: kinds 2, 0, 0, 3 give flags 4, 4, 4, 1.
  uint16_t lastKind = 0;
  int status = kPntOk;
  for (int slot = 0; status == kPntOk; ++slot) {
    PNTGLYPH g;
    status = pnt.ReadGlyph(slot, g);
    if (status == kPntEmpty) {
      status = kPntOk;
      continue;
    }
    if (status != kPntOk) break;
    auto glyph = std::make_unique<GLYPH>(1);
    glyph->SetAdvance(0, int16_t(g.left + g.ink + g.right), 0);
    char name[64];
    std::snprintf(name, sizeof name, "ik%06u", unsigned(slot + 1));
    // A list entry replaces the default name, which for slot 11 is "ik000012". When several
    // entries carry the number, the last one stays.
    for (size_t k = 0; list && k < list->size(); ++k)
      if ((*list)[k].number == slot + 1) std::snprintf(name, sizeof name, "%s", (*list)[k].name.c_str());
    glyph->SetName(name, true);
    if (g.composite) {
      // A component may sit in a later slot that has no glyph yet, so composites are linked after
      // the loop.
      composites.push_back({glyphs.size(), g.base, g.accent, g.dx, g.dy});
    } else {
      // This is the reader's own point list; it is emptied so that the contour and the sketch hold
      // this glyph alone.
      points.clear();
      for (const auto& [kind, xy] : g.points) {
        static const uint16_t kFlags[8] = {0, 6, 4, 1, 8, 6, 3, 10};
        if (kind != 0) lastKind = kFlags[kind];
        DIGITIZEDPOINT p;
        p.flags = lastKind;
        p.x = xy.first;
        p.y = xy.second;
        points.push_back(p);
      }
      std::unique_ptr<CONTOUR> contour(BuildContour());
      glyph->CONTOUR::Assign(contour.get());
      // The digitized points are kept with the glyph as well, in sixteenths of a unit: x 100 is
      // stored as 1600.
      std::vector<SKETCHVALUES> sketch;
      for (const DIGITIZEDPOINT& p : points)
        sketch.push_back({RoundToLong(p.x * 16.0), RoundToLong(p.y * 16.0), int16_t(p.flags)});
      PackSketchValues(*glyph, sketch.data(), int(sketch.size()));
    }
    CorrectDirections(glyph.get(), 0);
    glyphOfSlot[size_t(slot)] = int(glyphs.size());
    glyphs.push_back(std::move(glyph));
  }
  // The loop ends at the last slot; any other failure is a damaged file,
  // which fails the import without a half font.
  if (status != kPntBeyond) return 0;
  // Components name the glyphs made from their slots, wherever empty slots
  // left gaps between glyph indices.
  for (const COMPONENTS& c : composites) {
    auto index = [&](int slot) { return slot >= 1 && slot <= kSlots ? glyphOfSlot[size_t(slot - 1)] : -1; };
    GLYPH* g = glyphs[c.glyph].get();
    g->components = NewComponentArray();
    SEACDATA base, accent;
    base.index = index(c.base);
    accent.index = index(c.accent);
    // Only the accent is shifted; the base stays at its own origin.
    accent.shift[0] = PackShortPoint(c.dx, c.dy);
    if (base.index >= 0) g->components->Append(&base, 1);
    if (accent.index >= 0) g->components->Append(&accent, 1);
  }
  for (auto& g : glyphs) {
    GLYPH* raw = g.release();
    font->glyphs->Append(&raw, 1);
  }
  font->InvalidateNameIndex();
  // The texts start at byte 256 of the first block: family at 256, weight at 296, style at 318,
  // and the metrics from 338. An empty text leaves the font's value as it was.
  const uint8_t* header = pnt.Block(1) + 256;
  const std::string family = HeaderText(header, 0, 40);
  if (!family.empty()) {
    StrAssign(&font->info.font_name, family.c_str());
    StrAssign(&font->info.family_name, family.c_str());
    StrAssign(&font->info.full_name, family.c_str());
  }
  const std::string weight = HeaderText(header, 40, 22), style = HeaderText(header, 62, 20);
  if (!weight.empty()) StrAssign(&font->info.weight, weight.c_str());
  if (!style.empty()) StrAssign(&font->info.style_name, style.c_str());
  // These heights are taken as stored, without the bias that the outline coordinates carry.
  MASTERRECORD& m = font->masters.masters[0];
  m.cap_height = vx::GetS16LE(header + 82);
  m.x_height = vx::GetS16LE(header + 84);
  m.ascender = vx::GetS16LE(header + 94);
  m.descender = vx::GetS16LE(header + 96);
  font->GenerateUnicode(0, nullptr);
  // From here the caller owns the new font through *out.
  created.release();
  *out = font;
  return 1;
}

int ImportPntFont(const char* path, FONT** font, int16_t, const std::vector<CHARLISTENTRY>* list) {
  std::vector<uint8_t> bytes;
  if (!path || !font || !vx::ReadUserFile(path, &bytes, nullptr, kDigitizedFileLimit)) return 0;
  DIGITIZEDREADER reader;
  return reader.ReadPnt(bytes, font, list);
}

// Returns 0 and leaves the list alone when the stream is already bad, else 1, even if no line gave
// an entry.
int ReadPntCharList(std::istream& stream, std::vector<CHARLISTENTRY>* list) {
  if (!list || !stream) return 0;
  list->clear();
  std::string line;
  while (std::getline(stream, line)) {
    // An overlong line is cut to 510 characters and still parsed, but it is the last one read.
    const bool longLine = line.size() > 510;
    if (longLine) line.resize(510);
    if (!line.empty() && line[0] != ';') {
      int first = 0, number = 0;
      char word[512];
      // Only the second number and the name are kept: "12 34 Aacute" names slot 34. Lines without
      // all three parts are passed over.
      if (std::sscanf(line.c_str(), "%d%d%511s", &first, &number, word) == 3) {
        CHARLISTENTRY e;
        e.number = number;
        // 63 characters are what the name buffer in ReadPnt can hold.
        e.name = std::string(word).substr(0, 63);
        list->push_back(e);
      }
    }
    if (longLine) break;
  }
  return 1;
}
