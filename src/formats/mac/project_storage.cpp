/*
 * Keeps a tree of families, styles and font items, and edits it by adding, marking, moving and
 * counting. The storage owns the font entries in one flat list, while items in the tree only point
 * at them, so a move can hand the same entry to another style. Positions in a ProjectPath count
 * from 1; 0 means not found in a search result and the whole level in a request. Inserting keeps
 * families, styles and items sorted, so an insertion or a purge can shift positions taken earlier.
 * Removal has two steps: items are marked first, and Purge later erases them together with
 * families left without items.
 */
#include "formats/mac/project_storage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

[[noreturn]] void Assert() { throw kOrganiserAssert; }

// Outlines first (size 0, b 1), then strikes by increasing size.
int64_t ItemKey(const CProjectItem& item) {
  // The size sits above bit 16 and the tick or outline flag in bit 0, so size decides first. A 12
  // point strike gives 1572864 unticked and 1572865 ticked, and so sorts after its unticked twin;
  // an outline of size 0 gives 1.
  if (!item.entry) Assert();
  const int b = item.ticked || item.entry->outline ? 1 : 0;
  return (int64_t(item.entry->pointSize) << 17) | b;
}

// Sorted insertion after the equal elements already there.
template <typename T, typename Less>
size_t InsertSorted(std::vector<std::unique_ptr<T>>* v, std::unique_ptr<T> element, Less less) {
  auto at = std::upper_bound(v->begin(), v->end(), element,
                             [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) { return less(*a, *b); });
  // The index has to be taken before the insert, which may reallocate the vector and invalidate
  // the iterator.
  const size_t index = size_t(at - v->begin());
  v->insert(at, std::move(element));
  return index;
}

bool FamilyLess(const CFamily& a, const CFamily& b) {
  // A byte comparison, so capitals sort before lower case whatever the locale.
  return std::strcmp(a.info.familyName.c_str(), b.info.familyName.c_str()) < 0;
}

}  // namespace

void CFamilyInfo::Update(const CFamilyInfo& from) {
  // The name is the key by which families are sorted and found, so it must survive the assignment;
  // kind and id are held back in the same way.
  const int32_t keepKind = kind, keepId = familyId;
  const std::string keepName = familyName;
  *this = from;
  kind = keepKind;
  familyId = keepId;
  familyName = keepName;
}

// ---- CFontEntry

bool CFontEntry::IsSameFont(const CFontEntry& other) const {
  // Which fields identify a font depends on where it comes from. In an open font, outlines compare
  // by index and strikes by point size; a linked outline compares by its file path; the rest
  // compare by size, style and id of their key. The names and the copied flag play no part, so a
  // clone counts as the same font as its source.
  if (this == &other) return true;
  if (outline != other.outline || linked != other.linked || fromOpenFont != other.fromOpenFont) return false;
  if (fromOpenFont) return outline ? openFontIndex == other.openFontIndex : pointSize == other.pointSize;
  if (outline && linked) return filePath == other.filePath;
  return keySize == other.keySize && keyStyle == other.keyStyle && keyId == other.keyId;
}

// The text is rebuilt in a member at each call, so the returned reference shows the new text after
// the next call and lasts no longer than the entry.
const std::string& CFontEntry::GetDisplayText() const {
  if (!outline)
    display_ = std::to_string(pointSize) + ", " + name;
  else if (linked)
    display_ = name + " (linked to file: " + GetLinkedFileName() + ")";
  else
    display_ = name;
  return display_;
}

// Copies field by field under the same owner. The display text is left out because GetDisplayText
// rebuilds it; a new field of the entry has to be added here by hand.
std::unique_ptr<CFontEntry> CFontEntry::Clone() const {
  auto copy = std::make_unique<CFontEntry>(owner_);
  copy->name = name;
  copy->secondName = secondName;
  copy->outline = outline;
  copy->linked = linked;
  copy->fromOpenFont = fromOpenFont;
  copy->copied = copied;
  copy->sourceFond = sourceFond;
  copy->sourceStyle = sourceStyle;
  copy->openFontIndex = openFontIndex;
  copy->primary = primary;
  copy->pointSize = pointSize;
  copy->keySize = keySize;
  copy->keyStyle = keyStyle;
  copy->keyId = keyId;
  copy->filePath = filePath;
  return copy;
}

void CFontEntry::SetLinkedFileName(const std::string& fileName) {
  // Keeps the folder with its slash and swaps the rest: "/a/b/Old" with "New" becomes "/a/b/New".
  // A path without a slash is replaced whole.
  const size_t slash = filePath.rfind('/');
  filePath = (slash == std::string::npos ? std::string() : filePath.substr(0, slash + 1)) + fileName;
}

std::string CFontEntry::GetLinkedFileName() const {
  const size_t slash = filePath.rfind('/');
  return slash == std::string::npos ? filePath : filePath.substr(slash + 1);
}

// ---- Style names

std::string StyleNameFromBits(int32_t styleBits) {
  // Just the low 16 bits count, so 0x10000 is named "Plain".
  const uint16_t style = uint16_t(styleBits);
  if (style == 0) return "Plain";
  static const char* const kWords[] = {" Bold", " Italic", " Underline", " Outline", " Shadow", " Condense", " Extend"};
  std::string name;
  for (int bit = 0; bit < 7; ++bit)
    if (style & (1 << bit)) name += kWords[bit];
  if (style & 0xFF80) {
    char others[32];
    std::snprintf(others, sizeof others, " Others (0x%.2x)", unsigned(style & 0xFF80));
    name += others;
  }
  // Each part begins with a space and a nonzero style adds at least one part, so there is always a
  // first character to drop. 3 gives "Bold Italic", and 0x81 gives "Bold Others (0x80)".
  return name.substr(1);
}

// ---- CStyle

CStyle::CStyle(const CStyleInfo& i) : info(i), name(StyleNameFromBits(i.styleBits)) {}

int32_t CStyle::AddEntry(CFontEntry* entry, bool ticked) {
  if (!entry) Assert();
  // A font already here is not added twice: its position is returned and its tick stays as it was.
  // Marked items are passed over, since they are due to go and must not stand in for the new one.
  for (size_t i = 0; i < items.size(); ++i)
    if (!items[i]->marked && items[i]->entry->IsSameFont(*entry)) return int32_t(i + 1);
  auto item = std::make_unique<CProjectItem>();
  item->owner = entry->GetOwner();
  item->entry = entry;
  item->ticked = ticked;
  return int32_t(InsertSorted(&items, std::move(item),
                              [](const CProjectItem& a, const CProjectItem& b) { return ItemKey(a) < ItemKey(b); }) +
                 1);
}

int32_t CStyle::CountItems(bool bitmapsOnly) const {
  if (!bitmapsOnly) return int32_t(items.size());
  // Items marked for removal are still counted, here and in the full count, until Purge erases
  // them.
  return int32_t(std::count_if(items.begin(), items.end(), [](const auto& i) { return !i->entry->outline; }));
}

bool CStyle::IsTicked() const {
  return std::any_of(items.begin(), items.end(), [](const auto& i) { return i->ticked; });
}

CProjectItem* CStyle::GetItemAt(int32_t i) const {
  // Positions run from 1 to the item count; anything else, or an item without an entry, throws.
  if (i < 1 || i > int32_t(items.size()) || !items[size_t(i - 1)]->entry) Assert();
  return items[size_t(i - 1)].get();
}

// ---- CFamily

CFamily::CFamily(const CFamilyInfo& i, std::unique_ptr<CMacFOND> f) : fond(std::move(f)), info(i) {}

int32_t CFamily::FindStyle(int32_t styleBits) const {
  // Compares the low 16 bits alone, so 0x10001 finds a style stored as 1.
  for (size_t i = 0; i < styles.size(); ++i)
    if (int16_t(styles[i]->info.styleBits) == int16_t(styleBits)) return int32_t(i + 1);
  return 0;
}

int32_t CFamily::FindOrAddStyle(const CStyleInfo& style) {
  if (int32_t found = FindStyle(style.styleBits)) return found;
  // A new style goes in by increasing bits and pushes later ones up by one, so positions held for
  // this family must be looked up again.
  return int32_t(InsertSorted(&styles, std::make_unique<CStyle>(style),
                              [](const CStyle& a, const CStyle& b) { return a.info.styleBits < b.info.styleBits; }) +
                 1);
}

void CFamily::EnsureBasicStyles() {
  // Bits 0 to 3 are plain, bold, italic and bold italic. Styles that exist are left alone, so
  // repeated calls are harmless.
  for (int32_t bits = 0; bits < 4; ++bits) {
    CStyleInfo style;
    style.styleBits = bits;
    FindOrAddStyle(style);
  }
}

int32_t CFamily::CountFonts(int32_t style, bool bitmapsOnly) const {
  // A style past the end counts as 0 instead of throwing, and one below 1 sums the whole family.
  if (style > GetStyleCount()) return 0;
  if (style >= 1) return styles[size_t(style - 1)]->CountItems(bitmapsOnly);
  int32_t n = 0;
  for (const auto& s : styles) n += s->CountItems(bitmapsOnly);
  return n;
}

bool CFamily::IsTicked() const {
  return std::any_of(styles.begin(), styles.end(), [](const auto& s) { return s->IsTicked(); });
}

CStyle* CFamily::GetStyleAt(int32_t i) const {
  if (i < 1 || i > GetStyleCount()) Assert();
  return styles[size_t(i - 1)].get();
}

void CFamily::AddEntryToStyle(CFontEntry* entry, bool ticked, ProjectPath* path) {
  // The caller must have set path->style already; just the item position is filled in, which is
  // that of the existing item if the font was there before.
  path->item = GetStyleAt(path->style)->AddEntry(entry, ticked);
}

// ---- CProjectStorage

CProjectStorage::CProjectStorage(const std::string& n, uint32_t type) : name(n), fileType(type) {}

CProjectStorage::~CProjectStorage() { DeleteAll(); }

void CProjectStorage::DeleteAll() {
  // The tree goes first because its items point into the entry list without owning anything there.
  families_.clear();
  entries_.clear();
}

CFamily* CProjectStorage::GetFamilyAt(int32_t i) const {
  if (i < 1 || i > GetFamilyCount()) Assert();
  return families_[size_t(i - 1)].get();
}

int32_t CProjectStorage::GetStyleCount(int32_t family) const {
  return family >= 1 && family <= GetFamilyCount() ? GetFamilyAt(family)->GetStyleCount() : 0;
}

int32_t CProjectStorage::IndexOf(const CFamily* family) const {
  for (size_t i = 0; i < families_.size(); ++i)
    if (families_[i].get() == family) return int32_t(i + 1);
  return 0;
}

int32_t CProjectStorage::FindFamily(const std::string& familyName) const {
  for (size_t i = 0; i < families_.size(); ++i)
    if (families_[i]->info.familyName == familyName) return int32_t(i + 1);
  return 0;
}

int32_t CProjectStorage::AddFamily(const CFamilyInfo& info, std::unique_ptr<CMacFOND> fond) {
  // Names are unique in the storage. If the name is taken, the existing family keeps its own info
  // and record, and the record passed in is destroyed on return.
  if (int32_t found = FindFamily(info.familyName)) return found;
  return int32_t(InsertSorted(&families_, std::make_unique<CFamily>(info, std::move(fond)), FamilyLess) + 1);
}

CFontEntry* CProjectStorage::Adopt(std::unique_ptr<CFontEntry> entry) {
  if (!entry) Assert();
  // The list holds the entries by pointer, so the address returned stays valid when the list
  // grows.
  entries_.push_back(std::move(entry));
  return entries_.back().get();
}

ProjectPath CProjectStorage::AddFont(const CFamilyInfo& family, const CStyleInfo& style,
                                     std::unique_ptr<CFontEntry> entry, bool ticked, bool update) {
  ProjectPath path;
  CFontEntry* adopted = Adopt(std::move(entry));
  path.family = FindFamily(family.familyName);
  // With update set, a family that was already there takes the new info except name, kind and id,
  // and an existing style takes all of its info. Without it both stay as they are; new ones are
  // built from the arguments either way.
  if (path.family && update) GetFamilyAt(path.family)->info.Update(family);
  if (!path.family) path.family = AddFamily(family, nullptr);
  CFamily* f = GetFamilyAt(path.family);
  path.style = f->FindStyle(style.styleBits);
  if (path.style && update) f->GetStyleAt(path.style)->info = style;
  if (!path.style) path.style = f->FindOrAddStyle(style);
  f->AddEntryToStyle(adopted, ticked, &path);
  return path;
}

void CProjectStorage::AddEntryAt(std::unique_ptr<CFontEntry> entry, bool ticked, ProjectPath* path) {
  GetFamilyAt(path->family)->AddEntryToStyle(Adopt(std::move(entry)), ticked, path);
}

int32_t CProjectStorage::FindOrAddStyle(int32_t family, const CStyleInfo& info) {
  return GetFamilyAt(family)->FindOrAddStyle(info);
}

void CProjectStorage::Resort() {
  // Needed once a family's name has been changed in place, as insertion relies on the order being
  // intact. Family objects keep their addresses, but their positions may change.
  std::stable_sort(
      families_.begin(), families_.end(),
      [](const std::unique_ptr<CFamily>& a, const std::unique_ptr<CFamily>& b) { return FamilyLess(*a, *b); });
}

void CProjectStorage::EnsureBasicStyles() {
  for (auto& f : families_) f->EnsureBasicStyles();
}

int32_t CProjectStorage::CountFonts(const ProjectPath& path) const {
  // A family past the end gives 0, whereas IsTicked throws for one.
  if (path.family > GetFamilyCount()) return 0;
  if (path.family < 1) {
    int32_t n = 0;
    for (const auto& f : families_) n += f->CountFonts(0);
    return n;
  }
  return GetFamilyAt(path.family)->CountFonts(path.style);
}

bool CProjectStorage::IsTicked(const ProjectPath& path) const {
  if (path.family < 1) return std::any_of(families_.begin(), families_.end(), [](auto& f) { return f->IsTicked(); });
  CFamily* f = GetFamilyAt(path.family);
  if (path.style < 1) return f->IsTicked();
  CStyle* s = f->GetStyleAt(path.style);
  return path.item < 1 ? s->IsTicked() : s->GetItemAt(path.item)->ticked;
}

bool CProjectStorage::FindEntry(const CFontEntry& entry, ProjectPath* path) const {
  for (size_t f = 0; f < families_.size(); ++f)
    for (size_t s = 0; s < families_[f]->styles.size(); ++s) {
      const auto& items = families_[f]->styles[s]->items;
      for (size_t i = 0; i < items.size(); ++i)
        if (!items[i]->marked && items[i]->entry->IsSameFont(entry)) {
          // Written on success only; a failed search leaves the caller's path untouched.
          if (path) *path = {int32_t(f + 1), int32_t(s + 1), int32_t(i + 1)};
          return true;
        }
    }
  return false;
}

void CProjectStorage::MarkForRemoval(const ProjectPath& path) {
  // Each level of the path is applied separately, so a 0 above does not cancel a number below: {0,
  // 2, 0} marks the second style of every family, and throws at a family that has fewer than two.
  auto markStyle = [&](CStyle* s) {
    if (path.item >= 1)
      s->GetItemAt(path.item)->marked = true;
    else
      for (auto& i : s->items) i->marked = true;
  };
  auto markFamily = [&](CFamily* f) {
    if (path.style >= 1)
      markStyle(f->GetStyleAt(path.style));
    else
      for (auto& s : f->styles) markStyle(s.get());
  };
  if (path.family >= 1)
    markFamily(GetFamilyAt(path.family));
  else
    for (auto& f : families_) markFamily(f.get());
}

void CProjectStorage::ExpandStylesWithFonts(const ProjectPath& path) {
  auto expand = [&](CFamily* f) {
    if (path.style >= 1) {
      CStyle* s = f->GetStyleAt(path.style);
      // Empty styles keep their state, so opening a family does not unfold styles with nothing to
      // show.
      if (s->CountItems() > 0) s->expanded = true;
    } else {
      for (auto& s : f->styles)
        if (s->CountItems() > 0) s->expanded = true;
    }
  };
  if (path.family >= 1)
    expand(GetFamilyAt(path.family));
  else
    for (auto& f : families_) expand(f.get());
}

bool CProjectStorage::Purge() {
  bool removed = false;
  // Both loops run backwards so that an erase shifts only elements already visited.
  for (size_t f = families_.size(); f-- > 0;) {
    CFamily* family = families_[f].get();
    for (auto& style : family->styles)
      for (size_t i = style->items.size(); i-- > 0;)
        if (style->items[i]->marked) {
          style->items.erase(style->items.begin() + long(i));
          removed = true;
        }
    // This also drops families that had no items to begin with, along with their records. In a
    // family that stays, empty styles are kept.
    if (family->CountFonts(0) == 0) {
      families_.erase(families_.begin() + long(f));
      removed = true;
    }
  }
  return removed;
}

std::string CProjectStorage::GetName(const ProjectPath& path) const {
  if (path.family < 1) return rootName;
  CFamily* f = GetFamilyAt(path.family);
  if (path.style < 1) return f->info.familyName;
  // Called for its range check: a bad style position throws, a good one yields an empty name.
  f->GetStyleAt(path.style);
  return {};
}

int32_t CProjectStorage::MoveItems(CProjectStorage* source, const MoveRequest& request, std::string* why) {
  // Rows carry indices into their own organiser only.
  if (source != this || (request.destination && request.destination != this)) return kMoveOtherStorage;
  struct Moving {
    CFamily* family;
    CStyle* style;
    CProjectItem* item;
  };
  // The items the walk covers are taken before anything moves, so that
  // those added to a style the walk visits are not walked again.
  std::vector<Moving> moving;
  // Plain pointers are enough here, since the vectors own their elements through unique_ptr and an
  // insertion during the move shifts the owners, not the objects. Positions would go stale.
  auto takeStyle = [&](CFamily* f, CStyle* s, int32_t item) {
    if (item >= 1)
      moving.push_back({f, s, s->GetItemAt(item)});
    else
      for (auto& i : s->items) moving.push_back({f, s, i.get()});
  };
  auto takeFamily = [&](CFamily* f, int32_t style, int32_t item) {
    if (style >= 1)
      takeStyle(f, f->GetStyleAt(style), item);
    else
      for (auto& s : f->styles) takeStyle(f, s.get(), 0);
  };
  const ProjectPath& from = request.source;
  if (from.family < 1)
    for (auto& f : families_) takeFamily(f.get(), 0, 0);
  else
    takeFamily(GetFamilyAt(from.family), from.style, from.item);
  CFamily* toFamily = request.family >= 1 ? GetFamilyAt(request.family) : nullptr;
  CStyle* toStyle = toFamily && request.style >= 1 ? toFamily->GetStyleAt(request.style) : nullptr;
  // The first failure ends the walk, and items handled before it stay moved or copied.
  for (const Moving& m : moving)
    if (int32_t r = MoveItem(m.family, m.style, m.item, request, toFamily, toStyle, why)) return r;
  return kMoveDone;
}

int32_t CProjectStorage::MoveItem(CFamily* family, CStyle* style, CProjectItem* item, const MoveRequest& request,
                                  CFamily* toFamily, CStyle* toStyle, std::string* why) {
  // Without a target style an item keeps its own, so a drop on its own family changes nothing.
  if (toFamily == family && !toStyle) return kMoveDone;
  CFontEntry* entry = item->entry;
  if (!toFamily) {
    // Only an open document's own outline founds a family of its own.
    if (!entry->outline || !entry->fromOpenFont || entry->copied) return kMoveDone;
    int16_t familyId = 0;
    if (!openFontFamilyId || !openFontFamilyId(entry->openFontIndex, &familyId)) {
      if (why) *why = entry->name;
      return kMoveFontClosed;
    }
    // The new family is named after the entry's second name. If a family of that name exists,
    // AddFamily returns it and the record copied below is discarded.
    CFamilyInfo info = family->info;
    info.familyName = entry->secondName;
    std::unique_ptr<CMacFOND> fond;
    if (family->fond) {
      fond = std::make_unique<CMacFOND>(*family->fond, true, nullptr);
      fond->familyId = familyId;
      // A Mac resource name has a one-byte length, hence at most 255 bytes.
      fond->name = entry->secondName.substr(0, 255);
    }
    toFamily = GetFamilyAt(AddFamily(info, std::move(fond)));
  }
  // Without a target style the item goes to the style with the same bits in the target family,
  // which is created if needed.
  CStyle* destination = toStyle ? toStyle : toFamily->GetStyleAt(toFamily->FindOrAddStyle(style->info));
  if (request.mode == kCopyItems) {
    // A copy gets an entry of its own, which remembers the family record and style it was taken
    // from.
    std::unique_ptr<CFontEntry> copy = entry->Clone();
    copy->copied = true;
    copy->sourceFond = family->fond.get();
    copy->sourceStyle = style->info.styleBits;
    destination->AddEntry(Adopt(std::move(copy)), item->ticked);
  } else {
    // The source stays in the tree, marked, until the next purge.
    item->marked = true;
    destination->AddEntry(entry, item->ticked);
  }
  // The position is searched for again because adding a family or style may have shifted it.
  for (size_t s = 0; s < toFamily->styles.size(); ++s)
    if (toFamily->styles[s].get() == destination) ExpandStylesWithFonts({IndexOf(toFamily), int32_t(s + 1), 0});
  return kMoveDone;
}
