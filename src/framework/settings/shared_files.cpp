/*
 * Locates support folders and files across five levels: the user's data folder (0), the
 * application's (1), a shared folder for each (2 and 3) and a private temporary folder (4). The
 * constructor sets up the levels, RegisterDomain adds named folders to them, and the lookups walk
 * them in the order of kSharedSearchOrder. A 32-bit mask steers this, with one bit per level in
 * each byte: bits from 0 select a level, from 8 allow making folders, from 16 admit a folder to
 * GetFilePath, and from 24 select too and make an iterator descend into subfolders.
 */
#include "framework/settings/shared_files.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/sys_utils.h"
#include "framework/settings/file_paths.h"
#include "framework/settings/profile_store.h"
#include "platform/data_dir.h"
#include "platform/text_encoding.h"
#include "platform/user_folders.h"

namespace fs = std::filesystem;

namespace {

CSharedFilesMgr* g_sharedFilesMgr = nullptr;
// Empty until the folder is first needed, which lets a plain search test for it without making it.
std::string g_privateTemp;
bool g_privateTempCleanupRegistered = false;

bool LessNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }

bool IsFolder(const fs::path& p) {
  std::error_code ec;
  // With the error code nothing is thrown, and a path that cannot be examined counts as no folder.
  return fs::is_directory(p, ec);
}

// A folder that exists, or is made when allowed; false otherwise.
bool FindOrMake(const fs::path& p, bool create) {
  if (IsFolder(p)) return true;
  if (!create) return false;
  std::error_code ec;
  fs::create_directories(p, ec);
  // Judged by the folder being there, not by the result of create_directories, which is false when
  // another process made it in the meantime.
  return !ec && IsFolder(p);
}

// Copies the whole text with its zero or leaves the buffer untouched; a text is not cut to fit.
OSErr CopyOut(const std::string& text, char* buffer, size_t size) {
  if (!buffer || text.size() + 1 > size) return -210;  // the buffer is too small
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return noErr;
}

// Either the lowest or the highest byte can select a level: for level 2 the test is against
// 0x04000004.
bool LevelSelected(uint32_t mask, int level) { return (mask & (0x01000001u << level)) != 0; }

std::string WithSlash(std::string p) {
  if (p.empty() || p.back() != '/') p += '/';
  return p;
}

}  // namespace

// --- The private temporary folder

std::string GetPrivateTempFolder() {
  // Tested again at each call, so a folder deleted while the program runs is replaced by a new
  // one.
  if (!g_privateTemp.empty() && IsFolder(g_privateTemp)) return g_privateTemp;
  std::error_code ec;
  fs::path p = vx::MakePrivateTempDir("veltrax-", ec);
  if (ec) return {};
  g_privateTemp = p.string();
  // The folder may be made more than once in a run, but its removal at exit is registered once.
  if (!g_privateTempCleanupRegistered) {
    g_privateTempCleanupRegistered = true;
    std::atexit(RemovePrivateTempFolder);
  }
  return g_privateTemp;
}

void RemovePrivateTempFolder() {
  if (g_privateTemp.empty()) return;
  std::error_code ec;
  fs::remove_all(g_privateTemp, ec);
  // Forgetting the path lets a later GetPrivateTempFolder start afresh.
  g_privateTemp.clear();
}

// --- COneDomain

CSharedResource* COneDomain::Find(const char* name) const {
  if (!name) return nullptr;
  auto it = std::lower_bound(
      folders.begin(), folders.end(), name,
      [](const std::unique_ptr<CSharedResource>& r, const char* n) { return strcasecmp(r->name.c_str(), n) < 0; });
  if (it == folders.end() || strcasecmp((*it)->name.c_str(), name) != 0) return nullptr;
  return it->get();
}

std::string COneDomain::FolderOf(const CSharedResource& r, bool make) const {
  // Folders on the lasting levels were made, if allowed, when they were registered; here they just
  // have to exist. Those in the temporary folder are made on demand, and with `make` false neither
  // they nor the temporary folder itself come into being.
  if (!madeOnUse) return IsFolder(r.ref.path) ? r.ref.path : std::string();
  std::string base = make ? GetPrivateTempFolder() : g_privateTemp;
  if (base.empty()) return {};
  fs::path p = fs::path(base) / r.name;
  return FindOrMake(p, make && r.create) ? p.string() : std::string();
}

// --- CSharedFilesMgr

CSharedFilesMgr::CSharedFilesMgr(const char* company, const char* product, uint32_t mask_, const char* sharedUserPath,
                                 const char* applicationUserPath)
    : mask(mask_) {
  (void)company;  // the company and product folders are folded into "veltrax" here
  // An override counts only when its folder exists; otherwise the standard place is used.
  if (sharedUserPath && *sharedUserPath && IsFolder(sharedUserPath)) {
    sharedOverride = true;
    sharedRef.path = sharedUserPath;
  }
  if (applicationUserPath && *applicationUserPath && IsFolder(applicationUserPath)) {
    applicationOverride = true;
    applicationRef.path = applicationUserPath;
  }
  // Without a product no level is set up, so later lookups end in paramErr.
  if (!product || !*product) {
    status = paramErr;
    return;
  }
  for (int level = 0; level < 5; ++level) {
    if (!LevelSelected(mask, level)) continue;
    bool create = (mask >> (8 + level)) & 1;
    fs::path folder;
    bool found = false;
    switch (level) {
      case 0:
        if (applicationOverride) {
          folder = applicationRef.path;
          found = true;
        } else {
          folder = vx::UserDataDir();
          found = FindOrMake(folder, create);
        }
        break;
      case 2:
        if (sharedOverride) {
          folder = sharedRef.path;
          found = true;
        } else {
          // Made together with the user's own folder, as the maker's folder
          // that holds the product folder is on the Mac.
          folder = vx::UserDataDir() / "shared";
          found = FindOrMake(folder, create || ((mask >> 8) & 1));
        }
        break;
      case 1:
        folder = vx::ApplicationDataDir();  // installed data: never written
        found = IsFolder(folder);
        break;
      case 3:
        folder = vx::ApplicationDataDir() / "shared";
        found = IsFolder(folder);
        break;
      case 4:
        // The path stays empty here; FolderOf and GetLevelPath ask for the real folder when it is
        // wanted.
        found = create || !g_privateTemp.empty();  // made on first use
        break;
    }
    if (!found) continue;
    auto domain = std::make_unique<COneDomain>();
    domain->level = int16_t(level);
    // Gathers this level's four bits, one at the bottom of each byte: 0x1F11111F gives 0x01010101
    // for level 0 and 0x01000001 for level 1.
    domain->maskBits = (mask >> level) & 0x01010101u;
    domain->ref.path = folder.string();
    domain->madeOnUse = level == 4;
    levels.push_back(std::move(domain));
  }
}

CSharedFilesMgr::~CSharedFilesMgr() {
  // A manager installed after this one stays in place.
  if (g_sharedFilesMgr == this) g_sharedFilesMgr = nullptr;
}

const COneDomain* CSharedFilesMgr::Level(int level) const {
  for (const auto& d : levels)
    if (d->level == level) return d.get();
  return nullptr;
}

OSErr CSharedFilesMgr::RegisterDomain(const char* folder, uint32_t domainMask) {
  if (!folder || !*folder) return noErr;
  for (auto& d : levels) {
    int level = d->level;
    // A folder already registered on a level keeps its first mask there; a second registration
    // changes nothing.
    if (!LevelSelected(domainMask, level) || d->Find(folder)) continue;
    // The application's levels are installed data and are never written.
    bool create = ((domainMask >> (8 + level)) & 1) && level != 1 && level != 3;
    // A folder missing now stays registered: the lookups find it once it
    // is made (they pass over folders that do not exist).
    auto r = std::make_unique<CSharedResource>();
    r->maskBits = (domainMask >> level) & 0x01010101u;
    r->name = folder;
    r->lookup = (domainMask >> (16 + level)) & 1;
    r->create = create;
    if (!d->madeOnUse) {
      fs::path p = fs::path(d->ref.path) / folder;
      FindOrMake(p, create);
      r->ref.path = p.string();
    }
    // Inserted at its sorted place, as Find searches the list by halves, ignoring case.
    auto at = std::lower_bound(d->folders.begin(), d->folders.end(), r,
                               [](const auto& a, const auto& b) { return LessNoCase(a->name, b->name); });
    d->folders.insert(at, std::move(r));
  }
  return noErr;
}

// Finds a file that exists, on the first level in search order that has it, and makes no folders.
// The answer is fnfErr when at least one folder was there to look in, paramErr when none was.
OSErr CSharedFilesMgr::GetDomainPath(const char* folder, const char* file, char* buffer, size_t size,
                                     uint32_t m) const {
  if (!m) m = mask;
  if (!file || !*file) return paramErr;
  bool any = false;
  for (int level : kSharedSearchOrder) {
    const COneDomain* d = Level(level);
    if (!d || !LevelSelected(m, level)) continue;
    const CSharedResource* r = d->Find(folder);
    const std::string at = r ? d->FolderOf(*r, false) : std::string();
    if (at.empty()) continue;
    any = true;
    fs::path p = fs::path(at) / file;
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return CopyOut(p.string(), buffer, size);
  }
  return any ? fnfErr : paramErr;
}

// Builds the path where a file would go, without testing that the file exists. The first level
// whose folder has the lookup bit and is present, or can be made, decides. A null file name gives
// the folder with its slash.
OSErr CSharedFilesMgr::GetFilePath(const char* folder, const char* file, char* buffer, size_t size, uint32_t m) const {
  if (!m) m = mask;
  for (int level : kSharedSearchOrder) {
    const COneDomain* d = Level(level);
    if (!d || !LevelSelected(m, level)) continue;
    const CSharedResource* r = d->Find(folder);
    if (!r || !r->lookup) continue;
    const std::string at = d->FolderOf(*r, true);
    if (at.empty()) continue;
    std::string name = file ? file : "";
    std::string path = WithSlash(at) + name;
    // The 2 stands for the slash and the ending zero: "/a/Data" with "x.txt" needs 7 + 5 + 2 = 14
    // bytes.
    if (!buffer || size < at.size() + name.size() + 2) return -210;
    return CopyOut(path, buffer, size);
  }
  return paramErr;
}

// Lets a caller list the folders of one name by raising n from 0 until paramErr comes back.
OSErr CSharedFilesMgr::GetDomainFolder(const char* folder, int32_t n, char* buffer, size_t size, uint32_t m) const {
  if (!m) m = mask;
  if (n < 0) return paramErr;
  for (int level : kSharedSearchOrder) {
    const COneDomain* d = Level(level);
    if (!d || !LevelSelected(m, level)) continue;
    const CSharedResource* r = d->Find(folder);
    const std::string at = r ? d->FolderOf(*r, true) : std::string();
    if (at.empty()) continue;
    // Just the folders that are present are counted: with n = 1 the first one found is skipped and
    // the second returned.
    if (n-- > 0) continue;
    std::string p = at;
    // The slash is added when there is room for it. For "/a/Data" a buffer of 9 bytes gets the
    // slash, one of 8 gets the bare path, and one of 7 is refused.
    if (p.back() != '/' && p.size() + 2 <= size) p += '/';
    return CopyOut(p, buffer, size);
  }
  return paramErr;
}

OSErr CSharedFilesMgr::GetLevelPath(int32_t level, char* buffer, size_t size) const {
  const COneDomain* d = Level(level);
  if (!d) return paramErr;
  // Asking for this level's path makes the temporary folder if there is none yet.
  if (d->madeOnUse) {
    std::string t = GetPrivateTempFolder();
    return t.empty() ? OSErr(paramErr) : CopyOut(t, buffer, size);
  }
  return CopyOut(d->ref.path, buffer, size);
}

// Collects the matching files at once, so files added or removed later do not change the list. The
// caller owns the iterator and frees it with Delete.
CSharedFilesIterator* CSharedFilesMgr::NewIterator(const char* folder, const SharedIteratorParams& params) const {
  auto* it = new CSharedFilesIterator;
  it->mode = params.mode;
  it->givenMask = params.mask;
  // Without a mask levels 0 to 3 are searched with their subfolders, and the temporary folder is
  // left out.
  it->mask = params.mask ? params.mask : 0x0F00000Fu;
  it->userData = params.userData;
  it->pattern = params.pattern ? params.pattern : "";
  it->filter = params.filter;
  for (int16_t pos = 0; pos < 5; ++pos) {
    int level = kSharedSearchOrder[pos];
    const COneDomain* d = Level(level);
    if (!d || !LevelSelected(it->mask, level)) continue;
    const CSharedResource* r = d->Find(folder);
    const std::string at = r ? d->FolderOf(*r, false) : std::string();
    if (at.empty()) continue;
    it->position = pos;
    // A mask of 0x00000001 reads level 0 flat; 0x01000000 selects the same level and descends into
    // its subfolders.
    bool deep = (it->mask >> (24 + level)) & 1;
    std::error_code ec;
    std::vector<fs::path> found;
    if (deep) {
      for (fs::recursive_directory_iterator i(at, ec), end; !ec && i != end; i.increment(ec))
        if (i->is_regular_file(ec)) found.push_back(i->path());
    } else {
      for (fs::directory_iterator i(at, ec), end; !ec && i != end; i.increment(ec))
        if (i->is_regular_file(ec)) found.push_back(i->path());
    }
    it->status = ec ? OSErr(ioErr) : OSErr(noErr);
    for (const fs::path& p : found) {
      std::string name = p.filename().string();
      bool take = false;
      switch (it->mode) {
        case 1:
          take = true;
          break;
        case 2:
          take = MatchWildcard(it->pattern.c_str(), name.c_str()) != 0;
          break;
        case 3: {
          if (!it->filter) break;
          HFSUniStr255 uname;
          TextToUnicodeName(name.c_str(), name.size(), &uname);
          FSRef ref{p.string()};
          // The filter accepts a file by returning 0. It runs before the test for duplicates, so
          // it also sees files that an earlier level hides.
          take = it->filter(&uname, &ref, nullptr, name.c_str(), it->userData) == 0;
          break;
        }
        default:
          break;
      }
      if (!take) continue;
      // Names are compared without their folders and ignoring case, so in a deep search two files
      // of one name in different subfolders also count as one.
      bool dup = std::any_of(it->files.begin(), it->files.end(),
                             [&](const auto& f) { return strcasecmp(f->name.c_str(), name.c_str()) == 0; });
      if (dup) continue;  // the level visited first wins
      auto f = std::make_unique<CSharedFile>();
      f->name = name;
      // The place in the search order, not the number of the level.
      f->searchPosition = pos;
      f->ref.path = p.string();
      it->files.push_back(std::move(f));
    }
    std::stable_sort(it->files.begin(), it->files.end(),
                     [](const auto& a, const auto& b) { return LessNoCase(a->name, b->name); });
  }
  return it;
}

// --- CSharedFilesIterator

int32_t CSharedFilesIterator::GetCount(const CSharedFilesIterator* it) { return it ? int32_t(it->files.size()) : -1; }

// A null iterator or an index out of range gives -1, while a buffer that is too small gives the
// -210 of CopyOut.
OSErr CSharedFilesIterator::GetPath(const CSharedFilesIterator* it, int32_t index, char* buffer, size_t size) {
  if (!it || index < 0 || index >= int32_t(it->files.size())) return -1;
  return CopyOut(it->files[size_t(index)]->ref.path, buffer, size);
}

OSErr CSharedFilesIterator::GetFileRef(const CSharedFilesIterator* it, int32_t index, FSRef* ref) {
  if (!it || !ref || index < 0 || index >= int32_t(it->files.size())) return -1;
  *ref = it->files[size_t(index)]->ref;
  return noErr;
}

void CSharedFilesIterator::Delete(CSharedFilesIterator* it) { delete it; }

// --- The program's manager

CSharedFilesMgr* AfxGetSharedFilesMgr() { return g_sharedFilesMgr; }

// Stores the pointer and does not free a manager set before.
void AfxSetSharedFilesMgr(CSharedFilesMgr* manager) { g_sharedFilesMgr = manager; }

CSharedFilesMgr* AfxCreateSharedFilesMgr(CProfileStore* store) {
  std::string shared, application;
  // Both override paths are ignored unless this switch is on; with no store the standard folders
  // are used.
  if (store && store->GetInt("Options", "OverrideUserPaths", 0) != 0) {
    shared = store->GetString("Options", "SharedPathUser", "").c_str();
    application = store->GetString("Options", "ApplicationPathUser", "").c_str();
  }
  auto* mgr =
      new CSharedFilesMgr("Veltrax", "Corvale 5", CSharedFilesMgr::kDefaultMask, shared.c_str(), application.c_str());
  // Masks as described at the top. "Autosave", 0x11111111, uses levels 0 and 4, made when missing
  // and open to GetFilePath. "Codepage", 0x0F00000F, is searched on levels 0 to 3, but is neither
  // made nor offered by GetFilePath. "Mapping" has the making bits of levels 1 and 3 set too,
  // which RegisterDomain ignores.
  static const struct {
    const char* name;
    uint32_t mask;
  } kFolders[] = {
      {"Codepage", 0x0F00000F}, {"Data", 0x1F11111F},      {"Encoding", 0x1F14141F}, {"Mapping", 0x1F141F1F},
      {"Autosave", 0x11111111}, {"Kerning", 0x0F00000F},   {"Features", 0x11111111}, {"Macros", 0x03000003},
      {"Programs", 0x13111113}, {"Temporary", 0x11111111}, {"Test", 0x11111111},     {"Workspaces", 0x11111111},
      {"Plugins", 0x14141414},
  };
  // Registered before the manager is installed, so users of the global pointer find the folders in
  // place.
  for (const auto& f : kFolders) mgr->RegisterDomain(f.name, f.mask);
  AfxSetSharedFilesMgr(mgr);
  return mgr;
}
