/*
 * Holds the font families of a Mac resource file, edits them and writes them to a new file.
 * CMacSuit owns the CMacFOND objects and wraps the Resource Manager; its resource methods act on
 * the file in refNum_, made current just for the call by InFile. CMacOSXSuitcase adds the path and
 * the kind of fork container: OpenPath records both, and CreateAtPath uses that container again
 * when it builds a replacement file. SplitStyleFamilies and BuildFontList work on the families in
 * memory, so these have to be read or added first.
 */
#include "formats/mac/mac_suit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/mac/fond_style_table.h"
#include "platform/file_access.h"
#include "platform/finder_info.h"
#include "platform/safe_file.h"

namespace {

// Runs `step` with `file` as the current resource file, then restores it.
template <class F>
auto InFile(ResFileRefNum file, F&& step) {
  // The Get1 and Count1 calls look only in the current resource file, which is state shared by the
  // whole process. Putting the old file back keeps these methods from redirecting other resource
  // code.
  const ResFileRefNum remembered = CurResFile();
  if (file != -1) UseResFile(file);
  auto r = step();
  if (remembered != -1) UseResFile(remembered);
  return r;
}

}  // namespace

CMacSuit::~CMacSuit() { Close(); }

int16_t CMacSuit::Close() {
  if (refNum_ != -1) CloseResFile(refNum_);
  // Resetting the number makes a second Close do nothing, which matters because both destructors
  // in this file call it.
  refNum_ = -1;
  return 0;
}

int16_t CMacSuit::ReadFONDs(ResFileRefNum refNum) {
  status = 0;
  // Passing -1 keeps the file already held; any other number is taken over and later closed by
  // Close.
  if (refNum != -1) refNum_ = refNum;
  if (refNum_ == -1) return status = -1;
  const int n = CountResources(FourCC("FOND"));
  // Resource indexes start at 1. Families are appended, so those already in the list stay.
  for (int i = 1; i <= n; ++i) {
    std::vector<uint8_t> data;
    int16_t id = 0;
    status = GetIndResourceData(FourCC("FOND"), i, &data, &id);
    if (status == 0) AddFOND(std::make_unique<CMacFOND>(this, id, data.data(), data.size()));
  }
  return status;
}

int16_t CMacSuit::WriteAll(ResFileRefNum destination, bool copyOthers) {
  status = 0;
  for (auto& f : fonds_) {
    status = f->Write(destination);
    if (status != 0) break;
  }
  // The other resources can only come from an open source file; a suitcase built in memory just
  // writes its families.
  if (status == 0 && refNum_ != -1 && copyOthers) status = CopyOtherResources(destination);
  return status;
}

// Reads from refNum_ and writes to the destination by swapping refNum_ for the duration of each
// write, since the helper methods know no other file.
int16_t CMacSuit::CopyOtherResources(ResFileRefNum destination) {
  const ResFileRefNum source = refNum_;
  int16_t result = 0;
  const int types = CountTypes();
  for (int t = 1; t <= types && result == 0; ++t) {
    const ResType type = GetIndType(t);
    // These types are not copied here; WriteAll has already called Write on the families.
    if (type == FourCC("FOND") || type == FourCC("sfnt") || type == FourCC("NFNT")) continue;
    const int n = CountResources(type);
    for (int i = 1; i <= n && result == 0; ++i) {
      std::vector<uint8_t> data;
      int16_t id = 0;
      std::string name;
      uint16_t attrs = 0;
      // A resource that can't be read or described is passed over and does not stop the copy. A
      // failed write does.
      if (GetIndResourceData(type, i, &data, &id) != 0 || GetResourceInfo(type, id, &name, &attrs) != 0) continue;
      refNum_ = destination;
      result = AddResourceData(data, type, id, name);
      // AddResourceData takes no attributes, so they are carried over in a second step.
      if (result == 0) result = SetResourceInfo(type, id, name, attrs);
      // Has to happen in each round, or the next read would come from the destination.
      refNum_ = source;
    }
  }
  refNum_ = source;
  return result;
}

int16_t CMacSuit::AddResourceData(const std::vector<uint8_t>& data, ResType type, int16_t id, const std::string& name) {
  if (refNum_ == -1) return -1;
  return InFile(refNum_, [&]() -> int16_t {
    Handle h = NewHandle(Size(data.size()));
    if (!h) return memFullErr;
    if (!data.empty()) std::memcpy(*h, data.data(), data.size());
    Str255 pname;
    // A Pascal string keeps its length in one byte, so longer names are cut to 255 bytes.
    pname[0] = uint8_t(std::min<size_t>(name.size(), 255));
    std::memcpy(pname + 1, name.data(), pname[0]);
    AddResource(h, type, id, pname);
    OSErr err = ResError();
    if (err == noErr) {
      // AddResource hands the handle to the resource map. The data is written at once and the
      // handle detached, so that DisposeHandle below frees ordinary memory in both the good and
      // the failed case. The error is read before DetachResource, which would replace it.
      WriteResource(h);
      err = ResError();
      DetachResource(h);
    }
    DisposeHandle(h);
    return err;
  });
}

int16_t CMacSuit::RemoveResource(ResType type, int16_t id) {
  if (refNum_ == -1) return -1;
  return InFile(refNum_, [&]() -> int16_t {
    Handle h = Get1Resource(type, id);
    if (!h) return -2;
    ::RemoveResource(h);
    const OSErr err = ResError();
    if (err == noErr) {
      // Once removed from the map the handle is plain memory and must be disposed of; if removal
      // failed it still belongs to the file and is only released.
      DisposeHandle(h);
      UpdateResFile(refNum_);
    } else {
      ReleaseResource(h);
    }
    return -1;  // the resource was there
  });
}

int16_t CMacSuit::CountTypes() {
  // With no file open the count is -1, so a loop from 1 to the count does not run.
  if (refNum_ == -1) return -1;
  return InFile(refNum_, [] { return Count1Types(); });
}

ResType CMacSuit::GetIndType(int index) {
  if (refNum_ == -1) return ResType(-1);
  return InFile(refNum_, [&] {
    ResType t = 0;
    Get1IndType(&t, int16_t(index));
    return t;
  });
}

int16_t CMacSuit::CountResources(ResType type) {
  if (refNum_ == -1) return -1;
  return InFile(refNum_, [&] { return Count1Resources(type); });
}

int16_t CMacSuit::GetIndResourceData(ResType type, int index, std::vector<uint8_t>* data, int16_t* id) {
  if (refNum_ == -1) return -1;
  return InFile(refNum_, [&]() -> int16_t {
    Handle h = Get1IndResource(type, int16_t(index));
    if (!h) return -2;
    GetResInfo(h, id, nullptr, nullptr);
    // The bytes are copied out before the release, so the caller's vector does not depend on the
    // resource handle.
    data->assign(*h, *h + GetHandleSize(h));
    ReleaseResource(h);
    return 0;
  });
}

int16_t CMacSuit::GetResourceInfo(ResType type, int16_t id, std::string* name, uint16_t* attributes) {
  if (refNum_ == -1) return -1;
  return InFile(refNum_, [&]() -> int16_t {
    // With loading off, Get1Resource finds the map entry without reading the data. The switch is
    // global, so it is turned on again before anything can return.
    SetResLoad(false);
    Handle h = Get1Resource(type, id);
    SetResLoad(true);
    if (!h) return -2;
    Str255 pname;
    GetResInfo(h, nullptr, nullptr, pname);
    const int16_t attrs = GetResAttrs(h);
    const OSErr err = ResError();
    ReleaseResource(h);
    if (err != noErr) return -2;
    // Both outputs are optional; CheckResource passes null for each to test only whether the
    // resource exists.
    if (name) *name = PascalToString(pname);
    if (attributes) *attributes = uint16_t(attrs);
    return 0;
  });
}

int16_t CMacSuit::SetResourceInfo(ResType type, int16_t id, const std::string& name, uint16_t attributes) {
  if (refNum_ == -1) return -1;
  return InFile(refNum_, [&]() -> int16_t {
    Handle h = Get1Resource(type, id);
    if (!h) return -2;
    Str255 pname;
    pname[0] = uint8_t(std::min<size_t>(name.size(), 255));
    std::memcpy(pname + 1, name.data(), pname[0]);
    // The name goes first: attributes may include protection, and a protected resource refuses a
    // new name.
    SetResInfo(h, id, pname);
    OSErr err = ResError();
    if (err == noErr) {
      SetResAttrs(h, int16_t(attributes));
      err = ResError();
    }
    ReleaseResource(h);
    return err == noErr ? 0 : -2;
  });
}

int16_t CMacSuit::GetResourceData(ResType type, int16_t id, std::vector<uint8_t>* data) {
  if (refNum_ == -1) return -1;
  return InFile(refNum_, [&]() -> int16_t {
    Handle h = Get1Resource(type, id);
    if (!h) return -2;
    data->assign(*h, *h + GetHandleSize(h));
    ReleaseResource(h);
    return 0;
  });
}

int16_t CMacSuit::CheckResource(ResType type, int16_t id) { return GetResourceInfo(type, id, nullptr, nullptr); }

// Looks for a PostScript printer font in the suitcase's own folder and returns its path, or an
// empty string. Names with a slash are refused, so the search can't leave that folder.
std::string CMacSuit::FindLWFNFile(const std::string& fileName) const {
  if (path_.empty() || !IsPlainFileName(fileName)) return {};
  const std::string folder = FolderOf(path_);
  // The printer font arrives as the bare name (with an AppleDouble
  // companion) or as a MacBinary file with ".bin" added.
  for (const std::string& candidate : {folder + "/" + fileName, folder + "/" + fileName + ".bin"}) {
    if (vx::KindOfPath(candidate) != vx::PathKind::kFile) continue;
    vx::ForkContainer fork;
    OSType type = 0, creator = 0;
    vx::ResourceMap map;
    // A candidate counts if its Finder type is LWFN or, where the type doesn't say so, if it has
    // POST resource 501, the usual first piece of such a font. Otherwise the next candidate is
    // tried.
    if (vx::DetectForkContainer(candidate, &fork) == noErr &&
        vx::ReadResourceFork(candidate, fork, &map, &type, &creator) == noErr &&
        (type == FourCC("LWFN") || map.Find(FourCC("POST"), 501)))
      return candidate;
  }
  return {};
}

int CMacSuit::HasLWFNFile(const std::string& fileName) const { return FindLWFNFile(fileName).empty() ? 0 : 1; }

CMacFOND* CMacSuit::FindFOND(int16_t id) const {
  for (const auto& f : fonds_)
    if (f->familyId == id) return f.get();
  return nullptr;
}

CMacFOND* CMacSuit::FindFONDByName(const std::string& name) const {
  for (const auto& f : fonds_)
    if (f->name == name) return f.get();
  return nullptr;
}

// Takes ownership and sets the back pointer. Duplicate family IDs are not looked for here;
// CheckResourceID answers that beforehand.
int16_t CMacSuit::AddFOND(std::unique_ptr<CMacFOND> fond) {
  fond->owner = this;
  fonds_.push_back(std::move(fond));
  return 0;
}

// Returns everything from the first underscore on, that character included: "Sample_400" gives
// "_400".
std::string CMacSuit::GetUnderscoreSuffix(const std::string& name) {
  const size_t at = name.find('_');
  return at == std::string::npos ? std::string() : name.substr(at);
}

// Gives each named bold, italic and bold italic style a family of its own in which it is the plain
// style. The source family is renamed after its plain style and keeps its entries. Families
// without a plain style name are left alone.
int16_t CMacSuit::SplitStyleFamilies(bool shortNames) {
  // New IDs follow the highest one in use; starting at -1 means they never begin below 0.
  int nextId = -1;
  for (const auto& f : fonds_) nextId = std::max<int>(nextId, f->familyId);
  ++nextId;
  // The count is fixed beforehand because AddFOND appends to the same list, and the new families
  // must not be split in turn. The family pointer survives the vector's growth, since the vector
  // holds only pointers to the objects.
  const size_t existing = fonds_.size();
  for (size_t i = 0; i < existing; ++i) {
    CMacFOND* family = fonds_[i].get();
    CFONDStyleTable* table = family->GetStyleTable();
    const std::string* plain = table ? table->FindStyleName(0) : nullptr;
    if (!plain) continue;
    // A family's own and its members' names: the style's full name, or the
    // short file name that keeps a multiple-master "%" and the suffix.
    auto shortForm = [&](const std::string& styleName, const std::string& familyName) {
      // For style "Sample-Bold" in family "%Samp_400" this gives "%MSamplBol_400".
      return (familyName.rfind('%', 0) == 0 ? std::string("%M") : std::string()) + MakePSFileName(styleName, false) +
             GetUnderscoreSuffix(familyName);
    };
    std::string names[4];
    for (int s = 0; s < 4; ++s)
      if (const std::string* n = table->FindStyleName(s)) names[s] = *n;
    // Members below take their prefix and suffix from this new name. That works because the short
    // form keeps a leading "%" and the underscore suffix.
    family->name = shortNames ? shortForm(names[0], family->name) : names[0];
    for (int s = 1; s <= 3; ++s) {
      if (names[s].empty()) continue;
      auto member = std::make_unique<CMacFOND>(this);
      member->familyId = int16_t(nextId++);
      member->name = shortNames ? shortForm(names[s], family->name) : names[s];
      member->flags = family->flags;
      member->firstChar = family->firstChar, member->lastChar = family->lastChar;
      member->ascent = family->ascent, member->descent = family->descent;
      member->leading = family->leading, member->widMax = family->widMax;
      std::copy(std::begin(family->properties), std::end(family->properties), member->properties);
      member->version = family->version;
      member->NewStyleTable(table->baseName);
      CFONDStyleTable* memberTable = member->GetStyleTable();
      memberTable->BuildStyleMap();
      memberTable->fontClass = table->fontClass;
      for (int j = s; j <= 3; ++j) {
        // Styles are bit sets, 1 for bold and 2 for italic. A member takes the styles that contain
        // its own, with its bits removed: for s = 1, j = 1 becomes 0 and j = 3 becomes 2; for s =
        // 3 only j = 3 remains, as 0.
        if ((j & s) != s || names[j].empty()) continue;
        const uint16_t d = uint16_t(j == s ? 0 : (j & ~s));
        memberTable->SetStyleName(d, names[j]);
        memberTable->BuildFromNames(true);
        memberTable->BuildStyleMap();
        // Metrics are looked up under the old style j and filed under the new style d.
        if (const CFONDBBoxItem* b = family->FindBBox(uint16_t(j))) member->AddBBoxEntry(d, b->b1, b->b2, b->b3, b->b4);
        if (const CFONDWidthItem* w = family->FindWidth(uint16_t(j))) member->AddWidthEntry(d, w->widths);
        if (const CFONDKernItem* k = family->FindKern(uint16_t(j))) member->AddKernEntry(d, k->pairs);
        // Strikes are shared: the entry is written, the resource is not
        // copied again.
        for (int a = 0; a < family->GetAssocCount(); ++a) {
          const CFONDAssocItem* e = family->GetAssoc(a);
          // Entries of size 0 stand for outlines, not strikes, and are not passed on.
          if (e->style != j || e->size < 1) continue;
          CFONDAssocItem* copy = member->AddAssocEntry(e->size, d, e->id);
          copy->name = e->name;
          copy->attributes = e->attributes;
          copy->state = kAssocDataLoaded | kAssocSharedCopy;
        }
      }
      AddFOND(std::move(member));
    }
  }
  return 0;
}

// Returns 0 if no family objects to the ID, else the first non-zero answer. A FOND ID in use gives
// -5, and a type other than these three gives -1 as soon as there is a family.
int16_t CMacSuit::CheckResourceID(ResType type, int16_t id) {
  status = 0;
  for (const auto& f : fonds_) {
    if (status != 0) break;
    if (type == FourCC("NFNT") || type == FourCC("sfnt"))
      status = f->CheckFontID(type, id);
    else if (type == FourCC("FOND"))
      status = f->familyId == id ? -5 : 0;
    else
      status = -1;
  }
  return status;
}

int CMacSuit::IsFontListed(uint8_t postScript, const std::string& fontName, int16_t outlineId) const {
  // PostScript fonts are compared by shortened file name, so "Sample-Bold" and "SampleBold" both
  // become "SamplBol" and count as one font. Others are compared by outline ID.
  const std::string shortName = postScript ? MakePSFileName(fontName, true) : std::string();
  for (const auto& f : fontList_) {
    if (f->postScript != postScript) continue;
    if (postScript ? MakePSFileName(f->fontName, true) == shortName : f->outlineId == outlineId) return 1;
  }
  return 0;
}

// Fills fontList_ with one entry per distinct font. The list isn't emptied first, so a repeated
// call adds only fonts that are not yet listed.
int16_t CMacSuit::BuildFontList() {
  if (fonds_.empty()) return status = -1;
  struct Key {
    size_t index;
    int count;
    char c0, c1;
  };
  std::vector<Key> keys;
  for (size_t i = 0; i < fonds_.size(); ++i) {
    const std::string& n = fonds_[i]->name;
    keys.push_back({i, fonds_[i]->GetFontCount(), n.size() > 0 ? n[0] : '\0', n.size() > 1 ? n[1] : '\0'});
  }
  const size_t n = keys.size();
  // The order decides which family supplies the entry for a font that several contain, because
  // later ones are skipped as listed. The swap rule can hold for a pair in both directions, for
  // example when a later family shares the first two letters but has fewer fonts. It is therefore
  // unfit for std::sort, while the fixed number of passes always ends.
  for (size_t p = 0; p + 1 < n; ++p) {
    for (size_t j = 0; j + p + 1 < n; ++j) {
      const Key& cur = keys[j];
      const Key& next = keys[j + 1];
      const bool swap = (next.c0 == '%' && next.c1 == 'M' && cur.c0 != '%' && cur.c1 != 'M') ||
                        next.count > cur.count || (cur.index < next.index && cur.c0 == next.c0 && cur.c1 == next.c1);
      if (swap) std::swap(keys[j], keys[j + 1]);
    }
  }
  for (const Key& k : keys) {
    const CMacFOND* family = fonds_[k.index].get();
    for (int e = 0; e < family->GetFontCount(); ++e) {
      const COutlineFamilyFont* entry = family->GetFontEntry(e);
      if (IsFontListed(entry->postScript, entry->fontName, entry->outlineId)) continue;
      auto copy = std::make_unique<COutlineFamilyFont>(*entry);
      const std::string shortName = entry->postScript ? MakePSFileName(entry->fontName, true) : std::string();
      for (const auto& other : fonds_) {
        for (int o = 0; o < other->GetFontCount(); ++o) {
          const COutlineFamilyFont* x = other->GetFontEntry(o);
          // Among entries for the same font the highest style wins, and its family ID and resource
          // name go with it. Styles 0, 1 and 3 end as 3; on a tie the earlier entry stays.
          if (x->postScript != entry->postScript || x->style <= copy->style) continue;
          const bool same =
              entry->postScript ? MakePSFileName(x->fontName, true) == shortName : x->outlineId == entry->outlineId;
          if (!same) continue;
          copy->style = x->style;
          copy->familyId = x->familyId;
          copy->familyResourceName = x->familyResourceName;
        }
      }
      fontList_.push_back(std::move(copy));
    }
  }
  return status = 0;
}

void CMacSuit::Clear() {
  fontList_.clear();
  fonds_.clear();
}

CMacOSXSuitcase::CMacOSXSuitcase(const std::string& path, int8_t permission) {
  status = OpenPathAndRead(path, permission);
}

CMacOSXSuitcase::~CMacOSXSuitcase() { Close(); }

int16_t CMacOSXSuitcase::OpenPath(const std::string& path, int8_t permission) {
  Close();
  path_ = path;
  // The detected container is remembered in fork_, and CreateAtPath writes the new file in the
  // same form.
  if (vx::DetectForkContainer(path, &fork_) != noErr) return status = fnfErr;
  ResFileRefNum n = -1;
  status = OpenResourceFile(path, fork_, permission, &n);
  refNum_ = status == noErr ? n : -1;
  return status;
}

int16_t CMacOSXSuitcase::OpenPathAndRead(const std::string& path, int8_t permission) {
  if (OpenPath(path, permission) != 0) return status;
  return status = ReadFONDs(refNum_);
}

int16_t CMacOSXSuitcase::CreateAtPath(const std::string& path, bool copyOthers) {
  detail_.clear();
  // The new file is made under a unique name beside the target and only
  // renamed over it once complete.
  std::string pattern = path + ".~dsXXXXXX";
  // mkstemp overwrites the X characters in place, so it needs a writable, zero-terminated buffer.
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back(0);
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    detail_ = std::string("cannot create a file beside ") + path + ": " + std::strerror(errno);
    return status = ioErr;
  }
  // Only the reserved name is needed; the resource calls open the file again by path.
  close(fd);
  const std::string tempPath(temp.data());
  auto removeTemp = [&] {
    std::remove(tempPath.c_str());
    if (fork_ == vx::ForkContainer::kAppleDouble) std::remove(vx::AppleDoubleCompanion(tempPath).c_str());
  };
  const bool resourceFork = fork_ != vx::ForkContainer::kDataFork;
  const OSType type = resourceFork ? FourCC("FFIL") : 0, creator = resourceFork ? FourCC("DMOV") : 0;
  vx::ResourceMap empty;
  // An empty resource fork has to exist before the file can be opened as a resource file.
  OSErr err = vx::WriteResourceFork(tempPath, fork_, empty, type, creator, &detail_);
  ResFileRefNum destination = -1;
  if (err == noErr) err = OpenResourceFile(tempPath, fork_, fsRdWrPerm, &destination);
  if (err != noErr) {
    removeTemp();
    return status = err;
  }
  const ResFileRefNum remembered = refNum_;
  int16_t result = WriteAll(destination, copyOthers);
  // Whatever the writing did to refNum_, this object goes on using its source file.
  refNum_ = remembered;
  CloseResFile(destination);
  // Closing writes what is still pending, so its error counts as a write error and has to be
  // checked before the target is replaced.
  if (result == 0 && ResError() != noErr) {
    result = ResError();
    detail_ = ResErrorDetail();
  }
  if (result == 0) {
    // With AppleDouble the resources are in the companion file, so that is the file to be renamed.
    const std::string from = fork_ == vx::ForkContainer::kAppleDouble ? vx::AppleDoubleCompanion(tempPath) : tempPath;
    const std::string to = fork_ == vx::ForkContainer::kAppleDouble ? vx::AppleDoubleCompanion(path) : path;
    // The new file gets the permissions of the one it replaces, else the
    // usual ones (the temporary file was made private).
    struct stat old;
    const mode_t mode = stat(to.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~vx::CurrentUmask());
    chmod(from.c_str(), mode);
    if (fork_ == vx::ForkContainer::kAppleDouble) chmod(tempPath.c_str(), mode);
    if (std::rename(from.c_str(), to.c_str()) != 0) {
      detail_ = std::string("cannot replace ") + to + ": " + std::strerror(errno);
      result = ioErr;
    } else if (fork_ == vx::ForkContainer::kAppleDouble) {
      struct stat st;
      // An existing data file beside the companion is left as it is; the temporary one moves in
      // only where there is none.
      if (stat(path.c_str(), &st) != 0) {
        if (std::rename(tempPath.c_str(), path.c_str()) != 0) result = ioErr;
      }
    }
  }
  // Names already moved away no longer exist, so this clears just what remains, including after a
  // failure.
  removeTemp();
  if (result == 0 && fork_ != vx::ForkContainer::kDataFork) vx::SetFinderTypeCreator(path, type, creator);
  return status = result;
}

// Builds the short printer font file name: up to five characters, then each later capital with at
// most two characters after it. "Sample-BoldItalic" becomes "SamplBolIta". An underscore is
// skipped or ends the name, depending on the flag.
std::string MakePSFileName(const std::string& name, bool underscoreDropped) {
  std::string out;
  int budget = 5;
  for (size_t i = 0; i < name.size() && i < 255; ++i) {
    const char c = name[i];
    if (c == ' ' || c == '-') continue;
    if (c == '_') {
      if (!underscoreDropped) break;
      continue;
    }
    // The first character is excluded so that a leading capital counts towards the five.
    if (i >= 1 && c >= 'A' && c <= 'Z') {
      out += c;
      budget = 2;
    } else if (budget > 0) {
      out += c;
      --budget;
    }
  }
  return out;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "/fonts/a" gives "/fonts", "/a" gives "/" and a bare "a" gives ".".
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The cast keeps bytes from 0x80 up, as in UTF-8 names, from comparing as negative and being
  // refused as control characters.
  return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || (unsigned char)c < 0x20; });
}

// IDs below 16384, negative ones included, belong to script 0; above that each script has a block
// of 512. 16895 gives 1 and 16896 gives 2.
int MacScriptFromFondID(int16_t id) { return id < 16384 ? 0 : ((id - 16384) >> 9) + 1; }

// Picks an ID in the script's range without checking whether it is taken. For script 1 the range
// is 16400 to 16895, which MacScriptFromFondID maps back to 1; keepTop leaves out the top 64.
int16_t MacRandomFondID(int script, bool keepTop) {
  int low, high;
  if (script <= 0) {
    low = 1024;
    high = 16384;
  } else {
    low = 15888 + 512 * script;
    high = 16384 + 512 * script;
  }
  if (keepTop) high -= 64;
  // Scales 16 random bits to the span, so the result stays below high: for script 1 a random 32768
  // gives 32768 * 496 >> 16 = 248, hence 16648.
  const int value = low + int((uint32_t(std::rand() & 0xFFFF) * uint32_t((high - low) & 0xFFFF)) >> 16);
  return int16_t(value);
}
