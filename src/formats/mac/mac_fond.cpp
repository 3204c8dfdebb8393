// The 'FOND' family record: parsing with every table bounded by the
// resource's bytes, the layout and writing of the resource.
#include <algorithm>
#include <cstring>

#include "formats/mac/fond_style_table.h"
#include "formats/mac/mac_suit.h"
#include "platform/byte_order.h"

namespace {

constexpr size_t kHeaderSize = 52;
constexpr size_t kAssocStart = 54;

// Consulted by Parse for each family: value 1 loads the data of bitmap fonts, value 2 that of
// outline fonts. Without the flag only the name and attributes are looked up and the data stays in
// the file.
uint32_t gLoadFlags = 0;
// Codes for ComputeLayout: 1 is the width table, 2 kerning, 3 the style table. The order decides
// where the tables lie in the record; Parse finds them through the header's offsets.
int gTableOrder[3] = {1, 2, 3};

// The position in the list is the style's bit number, and each word brings its own separator.
// Style 3 yields "bold, italic, ", from which Parse drops the last two characters.
const char* const kStyleWords[] = {"bold, ",   "italic, ",   "underline, ", "outline, ",
                                   "shadow, ", "condense, ", "extend, "};

// Lists stay sorted by style and are searched by halving, so that a
// resource with thousands of entries costs no more than sorting them once.
template <class T>
auto StylePlace(const std::vector<std::unique_ptr<T>>& list, uint16_t style) {
  return std::lower_bound(list.begin(), list.end(), style,
                          [](const auto& item, uint16_t s) { return item->style < s; });
}

template <class T>
T* FindByStyle(const std::vector<std::unique_ptr<T>>& list, uint16_t style) {
  auto it = StylePlace(list, style);
  return it != list.end() && (*it)->style == style ? it->get() : nullptr;
}

// The list must not hold this style yet, so the callers search first. The returned pointer stays
// good as the list grows, since only the owning pointers move, not the items.
template <class T>
T* InsertByStyle(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item) {
  T* kept = item.get();
  list.insert(list.begin() + (StylePlace(list, item->style) - list.begin()), std::move(item));
  return kept;
}

// Association entries are kept sorted by size, then style, as the Font
// Manager expects.
bool AssocBefore(const std::unique_ptr<CFONDAssocItem>& a, std::pair<int16_t, uint16_t> key) {
  // Outline entries have size 0 and so come ahead of the bitmap sizes, as in (0, 1), (9, 0), (12,
  // 0), (12, 1).
  return a->size != key.first ? a->size < key.first : a->style < key.second;
}

void SortPairs(std::vector<CFONDKernPair>& pairs) {
  std::stable_sort(pairs.begin(), pairs.end(), [](const CFONDKernPair& a, const CFONDKernPair& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  });
}

}  // namespace

// A string that is not three digits from 1 to 3, null included, brings back the order 1, 2, 3. The
// setting is shared by all families written afterwards.
void SetFONDTableOrder(const char* order) {
  const bool ok =
      order && std::strlen(order) == 3 && std::all_of(order, order + 3, [](char c) { return c >= '1' && c <= '3'; });
  for (int i = 0; i < 3; ++i) gTableOrder[i] = ok ? order[i] - '0' : i + 1;
}
uint32_t GetFONDLoadFlags() { return gLoadFlags; }
void SetFONDLoadFlags(uint32_t flags) { gLoadFlags = flags; }

CMacFOND::CMacFOND(CMacSuit* o) : owner(o) {}

CMacFOND::CMacFOND(CMacSuit* o, int16_t id, const uint8_t* data, size_t size) : owner(o), familyId(id) {
  if (data)
    Parse(data, size, id);
  else
    Read(id, -1);
}

// A deep copy clones the items, so the two families share none. A shallow one takes the header
// values and, if there is a style table, a new one with only its base name and class; it has no
// association, width, kerning or box entries.
CMacFOND::CMacFOND(const CMacFOND& s, bool deep, CMacSuit* o)
    : owner(o ? o : s.owner),
      familyId(s.familyId),
      name(s.name),
      attributes(s.attributes),
      flags(s.flags),
      firstChar(s.firstChar),
      lastChar(s.lastChar),
      ascent(s.ascent),
      descent(s.descent),
      leading(s.leading),
      widMax(s.widMax),
      version(s.version) {
  std::memcpy(properties, s.properties, sizeof properties);
  if (!deep) {
    if (s.styleTable_) {
      NewStyleTable(s.styleTable_->baseName);
      styleTable_->fontClass = s.styleTable_->fontClass;
    }
    return;
  }
  if (s.styleTable_) styleTable_ = std::make_unique<CFONDStyleTable>(*s.styleTable_);
  for (const auto& f : s.fonts_) fonts_.push_back(std::make_unique<COutlineFamilyFont>(*f));
  for (const auto& b : s.boxes_) boxes_.push_back(std::make_unique<CFONDBBoxItem>(*b));
  for (const auto& w : s.widths_) widths_.push_back(std::make_unique<CFONDWidthItem>(*w));
  for (const auto& k : s.kerns_) kerns_.push_back(std::make_unique<CFONDKernItem>(*k));
  for (const auto& a : s.assoc_) assoc_.push_back(std::make_unique<CFONDAssocItem>(*a));
}

CMacFOND::~CMacFOND() = default;

// Both the current file and the owner's file number are switched, because Parse looks up names and
// font resources through the owner and these must come from the same file as the record. Both are
// put back even when reading fails. The status is -1 without an owner or a file.
int16_t CMacFOND::Read(int16_t id, ResFileRefNum refNum) {
  status = 0;
  if (!owner) return status = -1;
  const ResFileRefNum remembered = owner->CurrentFile();
  const ResFileRefNum file = refNum != -1 ? refNum : owner->GetRefNum();
  if (file == -1) return status = -1;
  owner->UseFile(file);
  const ResFileRefNum saved = owner->GetRefNum();
  owner->SetRefNum(file);
  std::vector<uint8_t> data;
  status = owner->GetResourceData(FourCC("FOND"), id, &data);
  if (status == 0) status = Parse(data.data(), data.size(), id);
  owner->SetRefNum(saved);
  owner->UseFile(remembered);
  return status;
}

// Reads the record in steps: header, association entries, bounding boxes, widths, kerning, style
// table. A record cut in the association or offset tables gives -2 and the later tables are not
// read, while what was read before stays. In the box, width and kerning lists a cut just ends the
// list, with the entries that fit kept and no error.
int16_t CMacFOND::Parse(const uint8_t* data, size_t size, int id) {
  int16_t result = 0;
  auto finish = [&](int16_t r) {
    // Fonts of a family with a style table are listed under its base name.
    if (styleTable_)
      for (auto& f : fonts_)
        if (!f->postScript) f->familyName = styleTable_->baseName;
    return r;
  };
  if (!data || size < kAssocStart) return finish(-2);
  flags = vx::GetU16BE(data);
  // An id of -1 takes the family ID stored in the record; otherwise the ID passed in wins, and the
  // lookup of name and attributes below uses it.
  familyId = int16_t(id == -1 ? vx::GetS16BE(data + 2) : id);
  firstChar = vx::GetS16BE(data + 4);
  lastChar = vx::GetS16BE(data + 6);
  ascent = vx::GetS16BE(data + 8);
  descent = vx::GetS16BE(data + 10);
  leading = vx::GetS16BE(data + 12);
  widMax = vx::GetS16BE(data + 14);
  const uint32_t widthOffset = vx::GetU32BE(data + 16);
  const uint32_t kernOffset = vx::GetU32BE(data + 20);
  const uint32_t styleOffset = vx::GetU32BE(data + 24);
  std::memcpy(properties, data + 28, sizeof properties);
  version = vx::GetU16BE(data + 50);
  if (owner) {
    std::string n;
    uint16_t a = 0;
    if (owner->GetResourceInfo(FourCC("FOND"), familyId, &n, &a) == 0) {
      name = n;
      attributes = a;
    }
  }
  // The association table: count less one, then six-byte entries.
  const int count = vx::GetS16BE(data + 52) + 1;
  // Only whole entries within the bytes are read. A 66-byte record has room for (66 - 54) / 6 = 2;
  // if it claims 5, both are kept and the test after the loop gives -2.
  const size_t available = (size - kAssocStart) / 6;
  const size_t entries = std::min(size_t(std::max(count, 0)), available);
  for (size_t i = 0; i < entries; ++i) {
    const uint8_t* e = data + kAssocStart + 6 * i;
    CFONDAssocItem* a = AddAssocEntry(vx::GetS16BE(e), vx::GetU16BE(e + 2), vx::GetS16BE(e + 4));
    a->data.clear();
    a->ascent = a->descent = a->leading = 0;
    if (!owner) continue;
    if (a->size == 0) {
      // Replaces the state from AddAssocEntry. If no 'sfnt' resource is found, the entry stays
      // with neither the found nor the loaded flag: no font is listed for it and Write copies no
      // resource for it.
      a->state = kAssocSfnt;
      if (owner->GetResourceInfo(FourCC("sfnt"), a->id, &a->name, &a->attributes) == 0) {
        if ((gLoadFlags & 2) && owner->GetResourceData(FourCC("sfnt"), a->id, &a->data) == 0)
          a->state |= kAssocDataLoaded;
        else
          a->state |= kAssocFoundInSource;
        COutlineFamilyFont f;
        f.style = int16_t(a->style);
        f.outlineId = a->id;
        f.familyId = familyId;
        f.familyName = f.familyResourceName = name;
        if (!a->name.empty()) {
          f.fontName = a->name;
        } else {
          f.fontName = name;
          if (a->style) {
            std::string words;
            for (int b = 0; b < 7; ++b)
              if (a->style & (1 << b)) words += kStyleWords[b];
            words.resize(words.size() - 2);
            f.fontName += " (" + words + ")";
          }
        }
        AddFontEntry(f);
      }
    } else if (gLoadFlags & 1) {
      if (owner->GetResourceData(FourCC("NFNT"), a->id, &a->data) == 0) {
        owner->GetResourceInfo(FourCC("NFNT"), a->id, &a->name, &a->attributes);
        a->state = kAssocDataLoaded;
      }
    } else if (owner->GetResourceInfo(FourCC("NFNT"), a->id, &a->name, &a->attributes) == 0) {
      a->state = kAssocFoundInSource;
    }
  }
  if (size_t(std::max(count, 0)) > available) return finish(-2);
  const size_t A = kAssocStart + 6 * entries;
  if (A >= size) return finish(-2);
  // Version 2 keeps an offset table (to the bounding boxes) right after the
  // association table.
  if (version >= 2 && !(widthOffset != 0 && widthOffset <= A) && !(kernOffset != 0 && kernOffset <= A)) {
    if (size - A < 6) return finish(-2);
    const int offsets = vx::GetS16BE(data + A) + 1;
    if (offsets < 1 || A + 2 + 4 * size_t(offsets) > size) return finish(-2);
    // The stored offset counts from the start of the offset table. The sum is kept in 64 bits so
    // that a large offset cannot wrap around and pass the test below.
    const uint64_t boxes = uint64_t(A) + vx::GetU32BE(data + A + 2);
    if (boxes + 2 > size) return finish(-2);
    const int n = vx::GetS16BE(data + boxes) + 1;
    for (int i = 0; i < n && boxes + 2 + 10 * uint64_t(i + 1) <= size; ++i) {
      const uint8_t* e = data + boxes + 2 + 10 * size_t(i);
      // Stored as style, b2, b1, b4, b3.
      AddBBoxEntry(vx::GetU16BE(e), vx::GetS16BE(e + 4), vx::GetS16BE(e + 2), vx::GetS16BE(e + 8), vx::GetS16BE(e + 6));
    }
  }
  // Each style has one width per character plus two more: for characters 32 to 255 that is 226
  // values, or 454 bytes with the style word. A range that comes out at zero or less has no widths
  // to read.
  const int perEntry = lastChar - firstChar + 3;
  if (widthOffset != 0 && size_t(widthOffset) + 2 <= size && perEntry > 0) {
    const int n = vx::GetS16BE(data + widthOffset) + 1;
    size_t at = widthOffset + 2;
    for (int i = 0; i < n && at + 2 + 2 * size_t(perEntry) <= size; ++i) {
      std::vector<int16_t> w(static_cast<size_t>(perEntry));
      for (int k = 0; k < perEntry; ++k) w[size_t(k)] = vx::GetS16BE(data + at + 2 + 2 * size_t(k));
      AddWidthEntry(vx::GetU16BE(data + at), std::move(w));
      at += 2 + 2 * size_t(perEntry);
    }
  }
  if (kernOffset != 0 && size_t(kernOffset) + 2 <= size) {
    const int n = vx::GetS16BE(data + kernOffset) + 1;
    size_t at = kernOffset + 2;
    for (int i = 0; i < n && at + 4 <= size; ++i) {
      const uint16_t style = vx::GetU16BE(data + at);
      const int pairs = std::max<int>(vx::GetS16BE(data + at + 2), 0);
      // A list that runs past the end is dropped whole, and those after it cannot be located.
      if (at + 4 + 4 * size_t(pairs) > size) break;
      std::vector<CFONDKernPair> list(static_cast<size_t>(pairs));
      for (int k = 0; k < pairs; ++k) {
        const uint8_t* p = data + at + 4 + 4 * size_t(k);
        list[size_t(k)] = {p[0], p[1], vx::GetS16BE(p + 2)};
      }
      AddKernEntry(style, std::move(list));
      at += 4 + 4 * size_t(pairs);
    }
  }
  if (styleOffset != 0 && styleOffset < size) {
    auto table = std::make_unique<CFONDStyleTable>();
    // A cut style table is still used with the strings read before the cut; its styleMap then
    // drives the search for PostScript font files.
    table->Read(data + styleOffset, size - styleOffset);
    styleTable_ = std::move(table);
    if (owner) {
      for (const auto& m : styleTable_->styleMap) {
        if (owner->HasLWFNFile(MakePSFileName(m.name, true)) != 1) continue;
        COutlineFamilyFont f;
        f.style = m.style;
        f.postScript = 1;
        f.familyId = familyId;
        f.familyName = styleTable_->baseName;
        f.fontName = m.name;
        f.familyResourceName = name;
        AddFontEntry(f);
      }
    }
  }
  return finish(result);
}

// Besides giving the size, this sorts the kerning pairs and builds the style table's bytes, which
// Write copies afterwards. An offset of 0 means the table is absent. The 62 bytes are 52 of
// header, 2 for the entry count and 8 for the bounding-box offset table and box count, which are
// reserved even without boxes: with three live entries and no boxes the first table starts at 62 +
// 18 = 80.
size_t CMacFOND::ComputeLayout(uint32_t* widthOffset, uint32_t* styleOffset, uint32_t* kernOffset) {
  *widthOffset = *styleOffset = *kernOffset = 0;
  size_t size = 62 + 6 * size_t(CountLiveAssoc()) + 10 * boxes_.size();
  for (int code : gTableOrder) {
    if (code == 1 && !widths_.empty()) {
      *widthOffset = uint32_t(size);
      size += 2 + size_t(2 * std::max(lastChar - firstChar + 3, 0) + 2) * widths_.size();
    } else if (code == 2 && !kerns_.empty()) {
      *kernOffset = uint32_t(size);
      size += 2;
      for (auto& k : kerns_) {
        if (k->pairs.size() > 1) SortPairs(k->pairs);
        size += 4 + 4 * k->pairs.size();
      }
    } else if (code == 3 && styleTable_) {
      *styleOffset = uint32_t(size);
      styleTable_->Build(true);
      size += styleTable_->built.size();
    }
  }
  return size;
}

// Font resources go into the destination first, the family record last. A failed step does not
// stop the writing: the first error is kept and returned, and the rest is still tried. The member
// version can change, since it follows from whether there are bounding boxes.
int16_t CMacFOND::Write(ResFileRefNum destination) {
  if (!owner) return status = -1;
  const ResFileRefNum source = owner->GetRefNum();
  const ResFileRefNum remembered = owner->CurrentFile();
  uint32_t widthOffset, styleOffset, kernOffset;
  const size_t size = ComputeLayout(&widthOffset, &styleOffset, &kernOffset);
  std::vector<uint8_t> out(size, 0);
  uint8_t* p = out.data();
  const int live = CountLiveAssoc();
  vx::PutU16BE(p, flags);
  vx::PutU16BE(p + 2, uint16_t(familyId));
  vx::PutU16BE(p + 4, uint16_t(firstChar));
  vx::PutU16BE(p + 6, uint16_t(lastChar));
  vx::PutU16BE(p + 8, uint16_t(ascent));
  vx::PutU16BE(p + 10, uint16_t(descent));
  vx::PutU16BE(p + 12, uint16_t(leading));
  vx::PutU16BE(p + 14, uint16_t(widMax));
  vx::PutU32BE(p + 16, widthOffset);
  vx::PutU32BE(p + 20, kernOffset);
  vx::PutU32BE(p + 24, styleOffset);
  std::memcpy(p + 28, properties, sizeof properties);
  // With no live entries this stores 0xFFFF, which Parse reads as -1 and turns back into a count
  // of 0.
  vx::PutU16BE(p + 52, uint16_t(live - 1));
  int16_t result = 0;
  // Runs a Resource Manager step in the destination; the first failure is kept.
  auto inDestination = [&](auto&& step) {
    owner->SetRefNum(destination);
    const int16_t r = step();
    owner->SetRefNum(source);
    if (r != 0 && result == 0) result = r;
  };
  size_t at = kAssocStart;
  for (const auto& a : assoc_) {
    if (!a->Live()) continue;
    vx::PutU16BE(p + at, uint16_t(a->size));
    vx::PutU16BE(p + at + 2, a->style);
    vx::PutU16BE(p + at + 4, uint16_t(a->id));
    at += 6;
    const ResType type = (a->state & kAssocSfnt) ? FourCC("sfnt") : FourCC("NFNT");
    bool present = false;
    // Absence is no error here, so the step reports 0 and the answer goes into present. A font
    // already in the destination is left as it is.
    inDestination([&] {
      present = owner->CheckResource(type, a->id) == 0;
      return int16_t(0);
    });
    if (present) continue;
    // Data held in memory is written directly; a font known only from the source file is fetched
    // into a temporary buffer first. Entries marked as shared copies are written by neither
    // branch.
    if ((a->state & kAssocDataLoaded) && !(a->state & kAssocSharedCopy)) {
      inDestination([&] { return owner->AddResourceData(a->data, type, a->id, a->name); });
      inDestination([&] { return owner->SetResourceInfo(type, a->id, a->name, a->attributes); });
    } else if (source != -1 && (a->state & (kAssocFoundInSource | kAssocSharedCopy)) == kAssocFoundInSource) {
      std::vector<uint8_t> data;
      std::string n;
      uint16_t attrs = 0;
      int16_t r = owner->GetResourceData(type, a->id, &data);
      if (r == 0) r = owner->GetResourceInfo(type, a->id, &n, &attrs);
      if (r != 0 && result == 0) result = r;
      if (r == 0) {
        inDestination([&] { return owner->AddResourceData(data, type, a->id, n); });
        inDestination([&] { return owner->SetResourceInfo(type, a->id, n, attrs); });
      }
    }
  }
  at = kAssocStart + 6 * size_t(live);
  // Without boxes the 8 reserved bytes stay zero, and version 1 tells Parse not to look for an
  // offset table.
  if (boxes_.empty()) {
    version = 1;
  } else {
    vx::PutU16BE(p + at, 0);
    vx::PutU32BE(p + at + 2, 6);
    vx::PutU16BE(p + at + 6, uint16_t(boxes_.size() - 1));
    at += 8;
    for (const auto& b : boxes_) {
      vx::PutU16BE(p + at, b->style);
      vx::PutU16BE(p + at + 2, uint16_t(b->b2));
      vx::PutU16BE(p + at + 4, uint16_t(b->b1));
      vx::PutU16BE(p + at + 6, uint16_t(b->b4));
      vx::PutU16BE(p + at + 8, uint16_t(b->b3));
      at += 10;
    }
    if (version < 2) version = 2;
  }
  vx::PutU16BE(p + 50, version);
  if (widthOffset) {
    at = widthOffset;
    const size_t perEntry = size_t(std::max(lastChar - firstChar + 3, 0));
    vx::PutU16BE(p + at, uint16_t(widths_.size() - 1));
    at += 2;
    for (const auto& w : widths_) {
      vx::PutU16BE(p + at, w->style);
      at += 2;
      // An entry with fewer widths than the family's range is padded with 0.
      for (size_t k = 0; k < perEntry; ++k, at += 2)
        vx::PutU16BE(p + at, uint16_t(k < w->widths.size() ? w->widths[k] : 0));
    }
  }
  if (kernOffset) {
    at = kernOffset;
    vx::PutU16BE(p + at, uint16_t(kerns_.size() - 1));
    at += 2;
    for (const auto& k : kerns_) {
      vx::PutU16BE(p + at, k->style);
      vx::PutU16BE(p + at + 2, uint16_t(k->pairs.size()));
      at += 4;
      for (const CFONDKernPair& pair : k->pairs) {
        p[at] = pair.first;
        p[at + 1] = pair.second;
        vx::PutU16BE(p + at + 2, uint16_t(pair.value));
        at += 4;
      }
    }
  }
  if (styleOffset) std::memcpy(p + styleOffset, styleTable_->built.data(), styleTable_->built.size());
  inDestination([&] { return owner->AddResourceData(out, FourCC("FOND"), familyId, name); });
  inDestination([&] { return owner->SetResourceInfo(FourCC("FOND"), familyId, name, attributes); });
  owner->SetRefNum(source);
  owner->UseFile(remembered);
  return status = result;
}

CFONDAssocItem* CMacFOND::AddAssocEntry(int16_t size, uint16_t style, int16_t id) {
  auto a = std::make_unique<CFONDAssocItem>();
  a->size = size;
  a->style = style;
  a->id = id;
  a->state = size == 0 ? (kAssocSfnt | kAssocNew) : kAssocNew;
  return AddAssoc(std::move(a));
}

// An entry of the same size and style is updated in place and the new object dropped, so earlier
// pointers to it stay good and callers have to use the returned one.
CFONDAssocItem* CMacFOND::AddAssoc(std::unique_ptr<CFONDAssocItem> entry) {
  const std::pair<int16_t, uint16_t> key(entry->size, entry->style);
  auto it = std::lower_bound(assoc_.begin(), assoc_.end(), key, AssocBefore);
  if (it != assoc_.end() && (*it)->size == entry->size && (*it)->style == entry->style) {
    CFONDAssocItem* a = it->get();
    a->id = entry->id;
    a->data = std::move(entry->data);
    a->state = entry->state;
    a->ascent = entry->ascent;
    a->descent = entry->descent;
    a->leading = entry->leading;
    return a;
  }
  CFONDAssocItem* kept = entry.get();
  assoc_.insert(it, std::move(entry));
  return kept;
}

CFONDAssocItem* CMacFOND::FindAssoc(uint16_t style, int16_t size) const {
  auto it = std::lower_bound(assoc_.begin(), assoc_.end(), std::pair<int16_t, uint16_t>(size, style), AssocBefore);
  return it != assoc_.end() && (*it)->size == size && (*it)->style == style ? it->get() : nullptr;
}

// The kind chooses the entries: negative for either sort, 0 for outlines, positive for bitmaps.
int CMacFOND::HasAssoc(uint16_t style, int kind) const {
  for (const auto& a : assoc_)
    if (a->style == style && (kind < 0 || (kind > 0 ? a->size > 0 : a->size == 0))) return 1;
  return 0;
}

void CMacFOND::RemoveAssoc(int i) {
  if (i >= 0 && i < GetAssocCount()) assoc_.erase(assoc_.begin() + i);
}

// Needed after the size or style of an entry is changed directly, because AddAssoc and FindAssoc
// search by halving.
void CMacFOND::SortAssoc() {
  std::stable_sort(assoc_.begin(), assoc_.end(), [](const auto& a, const auto& b) {
    return a->size != b->size ? a->size < b->size : a->style < b->style;
  });
}

// Write skips entries by the same Live test, which makes the six bytes per entry reserved by
// ComputeLayout come out right.
int CMacFOND::CountLiveAssoc() const {
  return int(std::count_if(assoc_.begin(), assoc_.end(), [](const auto& a) { return a->Live(); }));
}

// The number of widths is not checked against the character range; Write pads a short entry and
// leaves out what goes beyond the range.
CFONDWidthItem* CMacFOND::AddWidthEntry(uint16_t style, std::vector<int16_t> widths) {
  if (CFONDWidthItem* w = FindWidth(style)) {
    w->widths = std::move(widths);
    return w;
  }
  auto w = std::make_unique<CFONDWidthItem>();
  w->style = style;
  w->widths = std::move(widths);
  return InsertByStyle(widths_, std::move(w));
}

CFONDWidthItem* CMacFOND::FindWidth(uint16_t style) const { return FindByStyle(widths_, style); }

CFONDBBoxItem* CMacFOND::AddBBoxEntry(uint16_t style, int16_t b1, int16_t b2, int16_t b3, int16_t b4) {
  CFONDBBoxItem* b = FindBBox(style);
  if (!b) {
    auto fresh = std::make_unique<CFONDBBoxItem>();
    fresh->style = style;
    b = InsertByStyle(boxes_, std::move(fresh));
  }
  b->b1 = b1;
  b->b2 = b2;
  b->b3 = b3;
  b->b4 = b4;
  return b;
}

CFONDBBoxItem* CMacFOND::FindBBox(uint16_t style) const { return FindByStyle(boxes_, style); }

// ComputeLayout sorts again before writing, since pairs can be changed through the returned
// pointer.
CFONDKernItem* CMacFOND::AddKernEntry(uint16_t style, std::vector<CFONDKernPair> pairs) {
  if (pairs.size() > 1) SortPairs(pairs);
  if (CFONDKernItem* k = FindKern(style)) {
    k->pairs = std::move(pairs);
    return k;
  }
  auto k = std::make_unique<CFONDKernItem>();
  k->style = style;
  k->pairs = std::move(pairs);
  return InsertByStyle(kerns_, std::move(k));
}

CFONDKernItem* CMacFOND::FindKern(uint16_t style) const { return FindByStyle(kerns_, style); }

// Null takes the table away, and ComputeLayout then gives a style offset of 0.
void CMacFOND::SetStyleTable(std::unique_ptr<CFONDStyleTable> table) { styleTable_ = std::move(table); }

void CMacFOND::NewStyleTable(const std::string& n) {
  styleTable_ = std::make_unique<CFONDStyleTable>();
  styleTable_->fontClass = 93;
  styleTable_->baseName = StripWhiteSpace(n);
}

// The result is -5 when a live entry of the same kind already uses the ID. Outlines and bitmaps
// are numbered separately, so 'sfnt' 128 and 'NFNT' 128 do not clash; a type other than 'sfnt' is
// compared with the bitmap entries.
int16_t CMacFOND::CheckFontID(ResType type, int16_t id) {
  status = 0;
  const bool sfnt = type == FourCC("sfnt");
  for (const auto& a : assoc_)
    if (a->Live() && ((a->state & kAssocSfnt) != 0) == sfnt && a->id == id) return status = -5;
  return status;
}
