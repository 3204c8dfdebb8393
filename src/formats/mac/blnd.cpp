/*
 * Reads and writes the BLND resource 501, which holds a multiple master design: axes with their
 * maps, master names, style records and design positions. In reading, Open finds the resource,
 * Parse decodes it into members, and ApplyToFont hands the design to a font and takes one master's
 * metrics from a suitcase. In writing, BuildFromFont turns a font's design into byte blocks, and
 * Write has Serialize join them and fill in the offsets. BuildFromFont must therefore run before
 * Write, with the two ID bases already set, since it stores IDs in the position block.
 * GetMasterInfo and GetInstanceInfo answer from the same members.
 */
#include "formats/mac/blnd.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/rounding.h"
#include "formats/mac/mac_suit.h"
#include "formats/mac/vxx_mac_suit.h"
#include "model/font/font.h"
#include "model/font/font_info.h"
#include "model/font/font_naming.h"
#include "model/font/mm_design.h"
#include "model/glyph/glyph.h"
#include "platform/bundle.h"
#include "platform/resources.h"

namespace {

constexpr ResType kBlndType = FourCC("BLND");
constexpr int16_t kBlndId = 501;

// Keeps the low 16 bits only, which lets Put32 pass its low half unmasked.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v);
}

// Overwrites four bytes that must already be there; it does not grow the vector.
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = uint8_t(v >> 24), out[at + 1] = uint8_t(v >> 16), out[at + 2] = uint8_t(v >> 8), out[at + 3] = uint8_t(v);
}

// A counted string padded with a zero to an even length.
void PutCounted(std::vector<uint8_t>& out, const std::string& text) {
  // The length has one byte, so a longer text is cut to 255.
  const size_t n = std::min<size_t>(text.size(), 255);
  out.push_back(uint8_t(n));
  out.insert(out.end(), text.begin(), text.begin() + long(n));
  // The count byte is part of the length made even: "ab" takes 3 bytes and gets a zero, "abc"
  // takes 4 and gets none.
  if ((n + 1) % 2) out.push_back(0);
}

// Reads big-endian values and counted strings, refusing anything past the
// end of the data.
class Reader {
 public:
  // Failure is lasting: after one read past the end every later read gives 0 or an empty string.
  // Callers can thus read a whole record and test ok() once.
  Reader(const uint8_t* data, size_t size, size_t at) : data_(data), size_(size), at_(at) {}
  bool ok() const { return ok_; }
  bool Skip(size_t n) { return Need(n) ? (at_ += n, true) : false; }
  uint8_t U8() { return Need(1) ? data_[at_++] : 0; }
  uint16_t U16() {
    if (!Need(2)) return 0;
    const uint16_t v = uint16_t(data_[at_] << 8 | data_[at_ + 1]);
    at_ += 2;
    return v;
  }
  uint32_t U32() {
    // The high half is read in a statement of its own, because C++ does not fix which operand of |
    // is evaluated first.
    const uint32_t hi = U16();
    return hi << 16 | U16();
  }
  std::string Counted() {
    const size_t n = U8();
    if (!Need(n)) return {};
    std::string s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    // The padding byte is required: a string that ends the data without it counts as a failed
    // read.
    if ((n + 1) % 2) Skip(1);
    return s;
  }

 private:
  bool Need(size_t n) {
    // The position comes from offsets in the file and may lie past the end, so it is compared
    // first; otherwise the subtraction would wrap round.
    if (!ok_ || at_ > size_ || size_ - at_ < n) ok_ = false;
    return ok_;
  }
  const uint8_t* data_;
  size_t size_;
  size_t at_;
  bool ok_ = true;
};

// Counts from a design go through this before they index its fixed arrays.
int Clamp(int n, int limit) { return n < 0 ? 0 : (n > limit ? limit : n); }

std::string Lowered(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

const char* Text(const char* s) { return s ? s : ""; }

// A master's corner: the axis's last map point where bit k of m is set,
// else its first.
void MasterCorner(const MMDESIGN& d, int m, int coordinates[4]) {
  for (int k = 0; k < 4; ++k) coordinates[k] = 0;
  for (int k = 0; k < Clamp(d.axisCount, kMaxAxes); ++k) {
    const int last = Clamp(d.mapCount[k], kMaxDesignMapPoints) - 1;
    if (last < 0) continue;
    // With two axes, master 2 (binary 10) takes the first point of axis 0 and the last of axis 1.
    // An axis without map points stays at 0.
    coordinates[k] = RoundToLong((m >> k & 1) ? d.map[k][last].design : d.map[k][0].design);
  }
}

std::string JoinCoordinates(const int* c, int n) {
  std::string s;
  for (int k = 0; k < n; ++k) s += (k ? " " : "") + std::to_string(c[k]);
  return s;
}

}  // namespace

// The font name falls back to family and style, and the style to words for width, weight and
// slant. Family "My Font" with style "Bold" gives "MyFont-Bold", while the family name keeps its
// space. Either result pointer may be null.
void MakeBLNDNames(const FONT* font, std::string* fontName, std::string* familyName) {
  const FONTINFOBLOCK& info = font->info;
  std::string family = Text(info.family_name);
  if (family.empty()) family = vx::BundleCopyLocalizedString("IDSD_UNTITLED", "Untitled");
  std::string name = Text(info.font_name);
  if (name.empty()) {
    std::string style = Text(info.style_name);
    if (style.empty()) {
      std::vector<std::string> words;
      const int width = WidthClassFromName(info.width);
      // Width class 5 and weight classes 5 to 7 add no word to the style.
      if (width >= 1 && width <= 9 && width != 5) words.push_back(Text(info.width));
      const int weight = WeightClassFromName(info.weight);
      if ((weight >= 1 && weight <= 4) || (weight >= 8 && weight <= 18)) words.push_back(Text(info.weight));
      if (info.italic_angle != 0) words.push_back(vx::BundleCopyLocalizedString("IDS_ITALIC", "Italic"));
      for (size_t i = 0; i < words.size(); ++i) style += (i ? " " : "") + words[i];
    }
    name = family;
    if (!style.empty() && Lowered(style) != "regular") name += "-" + style;
  }
  std::string stripped;
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 33) stripped += c;
  if (fontName) *fontName = stripped;
  if (familyName) *familyName = family;
}

// A constructor returns nothing, so the outcome is left in status.
CMacXBLND::CMacXBLND(const std::string& path, bool write) { Open(path, write); }

CMacXBLND::~CMacXBLND() {
  // The design is still owned here unless ApplyToFont has passed it on; then the pointer is null
  // and the delete does nothing.
  delete design;
  if (refNum != -1) CloseResFile(refNum);
}

// The file stays open until the destructor, since Write needs refNum later; refNum is -1 when
// opening failed.
int16_t CMacXBLND::Open(const std::string& path, bool write) {
  vx::ForkContainer fork = vx::ForkContainer::kDataFork;
  OSErr err = vx::DetectForkContainer(path, &fork);
  if (err == noErr) {
    // The current resource file is global to the process, so it is remembered here and put back
    // below.
    const ResFileRefNum previous = CurResFile();
    err = OpenResourceFile(path, fork, write ? fsRdWrPerm : fsRdPerm, &refNum);
    if (err != noErr) {
      refNum = -1;
    } else {
      // Get1Resource looks in the current file only, so this file has to be made current first.
      UseResFile(refNum);
      if (write) {
        // Opening to write does not read a BLND that the file already has; the content comes from
        // BuildFromFont.
        std::memset(header, 0, sizeof header);
      } else {
        // Stays in force when the file has no such resource.
        err = -1;
        if (Handle h = Get1Resource(kBlndType, kBlndId)) {
          err = int16_t(Parse(reinterpret_cast<const uint8_t*>(*h), size_t(GetHandleSize(h))));
          // Parse copies what it keeps, so the resource can go at once.
          ReleaseResource(h);
        }
      }
    }
    if (previous != -1) UseResFile(previous);
  }
  status = err;
  return status;
}

// Builds everything in locals and stores it in the members only at the end, so an error return
// leaves the object as it was.
int CMacXBLND::Parse(const uint8_t* data, size_t size) {
  if (!data || size < 14) return kBlndTooShort;
  Reader head(data, size, 0);
  uint16_t h[7];
  for (uint16_t& v : h) v = head.U16();
  if (h[0] != 2 && h[0] != 3) return kBlndBadVersion;
  // Words 2 and 3 of the header are the counts of axes and masters. They are checked before use
  // because they index arrays of fixed size.
  const int axes = h[2], masters = h[3];
  if (axes > kMaxAxes || masters > kMaxDesignMasters) return kBlndTooLarge;
  // The offsets: one per axis, then master names, style records, design
  // positions and position names.
  const int offsets = axes + 4;
  std::vector<uint32_t> at(size_t(offsets), 0);
  for (uint32_t& o : at) o = head.U32();
  if (!head.ok()) return kBlndTooShort;

  auto parsed = std::make_unique<MMDESIGN>();
  MMDESIGN& d = *parsed;
  d.axisCount = axes;
  for (int i = 0; i < axes; ++i) {
    // The offset is taken as found; one that points outside the data makes the reads fail and is
    // caught by the ok() test below.
    Reader r(data, size, at[size_t(i)]);
    const uint16_t flags = r.U16();
    const int16_t minimum = int16_t(r.U16()), maximum = int16_t(r.U16());
    const std::string type = r.Counted(), name = r.Counted(), shortText = r.Counted();
    auto axis = std::make_unique<MMAXIS>(name.c_str());
    std::snprintf(axis->typeName, sizeof axis->typeName, "%s", type.c_str());
    std::string shortName;
    // The stored short name is wrapped in spaces by BuildFromFont; keeping only letters and
    // digits, at most five, turns " wt " back into "wt".
    for (char c : shortText)
      if (std::isalnum(static_cast<unsigned char>(c)) && shortName.size() < 5) shortName += c;
    std::snprintf(axis->shortName, sizeof axis->shortName, "%s", shortName.c_str());
    int points = 0;
    if (flags == 1) {
      points = r.U16();
      if (points > kMaxDesignMapPoints) return kBlndTooLarge;
      for (int p = 0; p < points; ++p) {
        const int16_t design = int16_t(r.U16());
        const int16_t whole = int16_t(r.U16());
        const uint16_t fraction = r.U16();
        // The normal value is a signed whole part plus a fraction of 65535, so 0 and 16384 give
        // about 0.25.
        d.map[i][p] = {double(design), whole + fraction / 65535.0};
      }
    }
    if (!r.ok()) return kBlndTooShort;
    // Without a map the axis runs straight from its minimum at 0 to its maximum at 1.
    if (points < 1) {
      points = 2;
      d.map[i][0] = {double(minimum), 0.0};
      d.map[i][1] = {double(maximum), 1.0};
    }
    d.mapCount[i] = points;
    // An axis the new design may already hold here is freed before it is replaced.
    delete d.axes[i];
    d.axes[i] = axis.release();
  }
  // The count starts from 0 so that AddMaster adds exactly the resource's masters.
  d.masterCount = 0;
  for (int m = 0; m < masters; ++m) {
    double position[kMaxAxes] = {};
    // Bit k of the master number puts it at the far end of axis k, the same rule as in
    // MasterCorner: master 1 of two axes sits at (1, 0).
    for (int k = 0; k < axes; ++k) position[k] = (m >> k & 1) ? 1.0 : 0.0;
    d.AddMaster(position);
  }

  std::vector<BLND_STYLE_RECORD> records;
  Reader styles(data, size, at[size_t(axes) + 1]);
  // The ok() test stops a count larger than the data holds at the first failed read.
  for (int n = styles.U16(), i = 0; i < n && styles.ok(); ++i) {
    BLND_STYLE_RECORD record;
    record.s1 = styles.U8();
    styles.U8();
    // The file stores this value plus one, and BuildFromFont adds the one back; a stored 0 also
    // becomes 0.
    record.s0 = uint8_t(std::max(0, int(styles.U16()) - 1));
    const int pairs = styles.U16();
    record.w1 = int32_t(styles.U32());
    record.w2 = int32_t(styles.U32());
    if (pairs >= 2) {
      record.w3 = int32_t(styles.U32());
      record.w4 = int32_t(styles.U32());
    }
    // The record has room for two pairs. Further ones, 8 bytes each, are skipped so that the next
    // record starts in the right place.
    if (pairs > 2) styles.Skip(size_t(pairs - 2) * 8);
    records.push_back(record);
  }
  if (!styles.ok()) return kBlndTooShort;

  std::vector<DESIGNPOS> designPositions;
  Reader places(data, size, at[size_t(axes) + 2]);
  for (int n = places.U16(), i = 0; i < n && places.ok(); ++i) {
    DESIGNPOS p;
    for (int k = 0; k < axes; ++k) p.v[k] = int16_t(places.U16());
    places.Skip(8);  // name offset and the two resource IDs
    designPositions.push_back(p);
  }
  if (!places.ok()) return kBlndTooShort;

  std::vector<std::string> names;
  // The offset table puts the master names before the styles, but each reader starts from its own
  // offset, so the order of reading is free.
  Reader nameReader(data, size, at[size_t(axes)]);
  for (int m = 0; m < masters; ++m) names.push_back(nameReader.Counted());
  if (!nameReader.ok()) return kBlndTooShort;

  std::memcpy(header, h, sizeof header);
  delete design;
  design = parsed.release();
  // These three lists are added to, not replaced.
  styleRecords.insert(styleRecords.end(), records.begin(), records.end());
  positions.insert(positions.end(), designPositions.begin(), designPositions.end());
  masterNames.insert(masterNames.end(), names.begin(), names.end());
  return 0;
}

// The font takes over the design, so a second call returns -1. The font's style records and
// instances are replaced, and without a suitcase the work ends there with 0.
int CMacXBLND::ApplyToFont(FONT* font, CMacSuit* suitcase, uint16_t style, const OPTIONS& preferences) {
  if (!design || !font) return -1;
  delete font->design;
  font->design = design;
  design = nullptr;
  font->axisRecords.SetSize(0);
  if (!styleRecords.empty()) font->axisRecords.Append(styleRecords.data(), int32_t(styleRecords.size()));
  font->instances.SetSize(0);
  for (const DESIGNPOS& p : positions) {
    MMINSTANCE instance{};
    for (int k = 0; k < 4; ++k) instance.position[k] = p.v[k];
    font->instances.Append(&instance, 1);
  }
  if (!suitcase) return 0;
  CMacFOND* family = nullptr;
  int master = -1;
  // Stops at the first master whose family is in the suitcase, so one call brings in the metrics
  // of one master at most.
  for (size_t m = 0; m < masterNames.size() && !family; ++m)
    if ((family = suitcase->FindFONDByName(masterNames[m]))) master = int(m);
  if (!family || master >= kMaxDesignMasters) return 0;
  // Master m's metrics: a record of 1000 units from that master, given the
  // family's ascent and descent and the style's widths and kerning, merged
  // into the master (vertical metrics and kerning replaced).
  WEIGHTVECTOR single(font->LayerCount() > 1 ? font->LayerCount() : 1);
  single.SetSingleMaster(font->LayerCount() > 1 ? master : 0);
  FONTINFO record(font, &single, false, preferences);
  // The family stores heights in units of 1/4096 em: an ascent of 3072 becomes 750 of 1000.
  record.master.ascender = RoundToLong(family->ascent * 1000.0 / 4096.0);
  record.master.descender = RoundToLong(family->descent * 1000.0 / 4096.0);
  CVXXMacSuit importer(vx::ForkContainer::kDataFork);
  CVXXMacSuit::BuildFONDEncoding(font, &record, preferences);
  importer.ImportFONDMetrics(*family, &record, style, 0, kFondWidths | kFondKerning);
  font->ApplyMetrics(record, 272, 0.1, master);
  return 0;
}

// Clears the results of an earlier build first, so it can be called again. A font without a design
// leaves the blocks and lists empty.
void CMacXBLND::BuildFromFont(const FONT* font) {
  axisBlocks_.clear(), styleBlock_.clear(), positionBlock_.clear(), nameBlock_.clear();
  positions.clear(), positionTexts_.clear(), masterNames.clear(), masterFamilyNames.clear();
  const MMDESIGN* d = font ? font->design : nullptr;
  if (!d) return;
  const int axes = Clamp(d->axisCount, kMaxAxes), masters = Clamp(d->masterCount, kMaxDesignMasters);
  std::memset(header, 0, sizeof header);
  // Word 6 is the number of offsets that Serialize writes: one per axis and four more.
  header[0] = 2, header[2] = uint16_t(axes), header[3] = uint16_t(masters), header[6] = uint16_t(axes + 4);
  MakeBLNDNames(font, &fontName, &familyName);

  for (int k = 0; k < axes; ++k) {
    std::vector<uint8_t> block;
    const int points = Clamp(d->mapCount[k], kMaxDesignMapPoints);
    const MMAXIS* axis = d->axes[k];
    // A map is written only for more than two points. With two, the minimum and maximum are
    // enough, and Parse rebuilds the ends at 0 and 1 from them.
    Put16(block, points > 2 ? 1 : 0);
    Put16(block, uint16_t(int16_t(points ? d->map[k][0].design : 0)));
    Put16(block, uint16_t(int16_t(points ? d->map[k][points - 1].design : 0)));
    PutCounted(block, axis ? axis->typeName : "");
    PutCounted(block, axis ? axis->name : "");
    PutCounted(block, Lowered(std::string(" ") + (axis ? axis->shortName : "") + " "));
    if (points > 2) {
      Put16(block, uint16_t(points));
      for (int p = 0; p < points; ++p) {
        const double normal = d->map[k][p].normal;
        const double whole = std::trunc(normal);
        Put16(block, uint16_t(int16_t(d->map[k][p].design)));
        Put16(block, uint16_t(int16_t(whole)));
        // Rounds the fraction to the nearest step of 65535: 0.25 gives 16383.75 and is written as
        // 16384.
        Put16(block, uint16_t(std::ceil((normal - whole) * 65535 - 0.5)));
      }
    }
    axisBlocks_.push_back(std::move(block));
  }

  const std::string psFont = MakePSFileName(fontName, false), psFamily = MakePSFileName(familyName, false);
  for (int m = 0; m < masters; ++m) {
    int corner[4];
    MasterCorner(*d, m, corner);
    const std::string coordinates = JoinCoordinates(corner, axes);
    // With corner 200 and 300, a font X gets the name "%MX_200 300". ApplyToFont looks up families
    // in the suitcase by these names.
    masterNames.push_back("%M" + psFont + "_" + coordinates);
    masterFamilyNames.push_back("%M" + psFamily + "_" + coordinates);
  }

  Put16(styleBlock_, uint16_t(font->axisRecords.count));
  for (int i = 0; i < font->axisRecords.count; ++i) {
    BLND_STYLE_RECORD r;
    // The list holds raw bytes, so the record is copied out instead of being read through a cast
    // pointer.
    std::memcpy(&r, font->axisRecords.data + size_t(i) * sizeof r, sizeof r);
    // The second pair is written only when it is not all zero, and the count before the pairs
    // tells Parse which case it has.
    const bool two = r.w3 != 0 || r.w4 != 0;
    styleBlock_.push_back(r.s1);
    styleBlock_.push_back(0);
    Put16(styleBlock_, uint16_t(r.s0 + 1));
    Put16(styleBlock_, two ? 2 : 1);
    Put32(styleBlock_, uint32_t(r.w1));
    Put32(styleBlock_, uint32_t(r.w2));
    if (two) Put32(styleBlock_, uint32_t(r.w3)), Put32(styleBlock_, uint32_t(r.w4));
  }

  // The current design position leads unless it is one of the instances.
  double current[kMaxAxes];
  d->WeightsToDesign(font->info.weight_vector, current);
  int match = -1;
  for (int i = 0; i < font->instances.count && match < 0; ++i) {
    bool same = true;
    // Compared after rounding, because positions are stored as whole numbers and a tiny difference
    // must not give a second entry.
    for (int k = 0; k < axes; ++k)
      same = same && RoundToLong(font->instances.data[i].position[k]) == RoundToLong(current[k]);
    if (same) match = i;
  }
  // The base name comes first in the block, and each position's text follows it.
  PutCounted(nameBlock_, psFont + "_");
  familyBase_ = psFamily + "_";
  if (match < 0) {
    // Word 5 is the number, from 1, of the current position. When no instance matches, that
    // position is added ahead of the instances and is number 1; a match with instance 2 gives 3.
    header[5] = 1;
    AddDesignPosition(current, *d);
  } else {
    header[5] = uint16_t(match + 1);
  }
  for (int i = 0; i < font->instances.count; ++i) AddDesignPosition(font->instances.data[i].position, *d);
}

void CMacXBLND::AddDesignPosition(const double coordinates[4], const MMDESIGN& d) {
  const int axes = Clamp(d.axisCount, kMaxAxes), masters = Clamp(d.masterCount, kMaxDesignMasters);
  // Taken before the position is added, so the first one has index 0.
  const int index = int(positions.size());
  DESIGNPOS p;
  int rounded[4] = {};
  for (int k = 0; k < axes; ++k) p.v[k] = rounded[k] = RoundToLong(coordinates[k]);
  std::string text;
  for (int k = 0; k < axes; ++k)
    text += (k ? " " : "") + std::to_string(rounded[k]) + " " + (d.axes[k] ? d.axes[k]->shortName : "");
  for (int k = 0; k < axes; ++k) Put16(positionBlock_, uint16_t(int16_t(rounded[k])));
  // The offset is where the text is about to start, so it must be written before the text is added
  // below.
  Put32(positionBlock_, uint32_t(nameBlock_.size()));  // relocated when written
  // Positions are numbered after the masters: base 100 with 4 masters gives the first position
  // 104. GetInstanceInfo repeats this sum and has to stay in step.
  Put16(positionBlock_, uint16_t(firstIdBase + masters + index));
  Put16(positionBlock_, uint16_t(secondIdBase + masters + index));
  PutCounted(nameBlock_, text);
  positions.push_back(p);
  positionTexts_.push_back(text);
}

std::vector<uint8_t> CMacXBLND::Serialize() {
  const int axes = header[2];
  std::vector<uint8_t> out;
  for (uint16_t v : header) Put16(out, v);
  const size_t table = out.size();
  // Leaves room for the offsets, which are known only once each block is placed.
  out.resize(out.size() + 4 * size_t(axes + 4), 0);
  int slot = 0;
  // Each call fills the next offset, so the calls below must keep the order that Parse expects:
  // axes, master names, styles, positions, position names.
  auto block = [&](const std::vector<uint8_t>& bytes) {
    Set32(out, table + 4 * size_t(slot++), uint32_t(out.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
  };
  for (int k = 0; k < axes && k < int(axisBlocks_.size()); ++k) block(axisBlocks_[size_t(k)]);
  std::vector<uint8_t> names;
  for (const std::string& n : masterNames) PutCounted(names, n);
  block(names);
  block(styleBlock_);
  // Each position's name offset counts from the start of the name block;
  // the resource counts from its own start.
  const uint32_t namesAt = uint32_t(out.size() + 2 + positionBlock_.size());
  nameBlockOffset_ = namesAt;
  std::vector<uint8_t> placed;
  Put16(placed, uint16_t(positions.size()));
  // With two axes a record has 12 bytes, and its name offset stands after the 4 bytes of
  // coordinates.
  const size_t record = 2 * size_t(axes) + 8;
  placed.insert(placed.end(), positionBlock_.begin(), positionBlock_.end());
  for (size_t i = 0; i < positions.size(); ++i) {
    const size_t at = 2 + i * record + 2 * size_t(axes);
    const uint32_t relative =
        uint32_t(placed[at]) << 24 | uint32_t(placed[at + 1]) << 16 | uint32_t(placed[at + 2]) << 8 | placed[at + 3];
    // Only the copy is changed: a stored offset of 6 with names at 300 becomes 306. The position
    // block keeps its relative offsets, so a second call gives the same bytes.
    Set32(placed, at, relative + namesAt);
  }
  block(placed);
  block(nameBlock_);
  return out;
}

OSErr CMacXBLND::Write(const FONT*) {
  // Without an open file the error that Open left is returned, or -1 if it left none.
  if (refNum == -1) return status ? status : OSErr(-1);
  const std::vector<uint8_t> bytes = Serialize();
  const ResFileRefNum previous = CurResFile();
  UseResFile(refNum);
  // A font file written again replaces its resource instead of failing on it.
  if (Handle old = Get1Resource(kBlndType, kBlndId)) RemoveResource(old);
  Handle h = NewHandle(Size(bytes.size()));
  // MemError tells about the latest Memory Manager call, so it is read straight after NewHandle.
  OSErr err = MemError();
  if (h && err == noErr) {
    std::memcpy(*h, bytes.data(), bytes.size());
    static const unsigned char kNoName[1] = {0};
    // On success the handle belongs to the resource file and must not be disposed here; only after
    // a failure is it still ours to free.
    AddResource(h, kBlndType, kBlndId, kNoName);
    err = ResError();
    if (err == noErr) {
      WriteResource(h);
      UpdateResFile(refNum);
      err = ResError();
    } else {
      DisposeHandle(h);
    }
  }
  if (previous != -1) UseResFile(previous);
  return err;
}

int CMacXBLND::GetMasterInfo(int m, const FONT* font, int16_t* firstId, int16_t* secondId, std::string* name,
                             std::string* family, int coordinates[4]) const {
  if (m < 0 || m >= header[3]) return -1;
  // After ApplyToFont the design belongs to the font, so the font's is used when none is held
  // here.
  const MMDESIGN* d = design ? design : (font ? font->design : nullptr);
  if (name) *name = size_t(m) < masterNames.size() ? masterNames[size_t(m)] : std::string();
  // Only BuildFromFont fills the family names; after Parse alone this gives an empty string.
  if (family) *family = size_t(m) < masterFamilyNames.size() ? masterFamilyNames[size_t(m)] : std::string();
  if (coordinates) {
    if (d) {
      MasterCorner(*d, m, coordinates);
    } else {
      for (int k = 0; k < 4; ++k) coordinates[k] = 0;
    }
  }
  if (firstId) *firstId = int16_t(firstIdBase + m);
  if (secondId) *secondId = int16_t(secondIdBase + m);
  return m;
}

int CMacXBLND::GetInstanceInfo(int i, const FONT*, int16_t* firstId, int16_t* secondId, std::string* family,
                               std::string* fontNameOut, std::string* styleName, int coordinates[4]) const {
  if (i < 0 || size_t(i) >= positions.size()) return -1;
  const int masters = header[3];
  // Drops the "_" that BuildFromFont added at the end.
  if (family) *family = familyBase_.empty() ? std::string() : familyBase_.substr(0, familyBase_.size() - 1);
  if (fontNameOut) {
    const std::string first = MakePSFileName(fontName, false);
    *fontNameOut = first;
  }
  if (styleName) {
    std::string text = size_t(i) < positionTexts_.size() ? positionTexts_[size_t(i)] : std::string();
    // "200 wt 300 wd" becomes "_200_wt_300_wd". After Parse alone there are no texts, and the
    // style name is just "_".
    for (char& c : text)
      if (std::isspace(static_cast<unsigned char>(c))) c = '_';
    *styleName = "_" + text;
  }
  if (coordinates)
    for (int k = 0; k < 4; ++k) coordinates[k] = RoundToLong(positions[size_t(i)].v[k]);
  // The same IDs as AddDesignPosition put into the position block.
  if (firstId) *firstId = int16_t(firstIdBase + masters + i);
  if (secondId) *secondId = int16_t(secondIdBase + masters + i);
  return i;
}
