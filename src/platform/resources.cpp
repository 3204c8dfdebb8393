/*
 * Keeps relocatable memory blocks behind handles and, on top of them, open resource files whose
 * resources are handed out as such handles. Opening a file reads its whole map into memory; a get
 * call copies an entry's data into a new handle and records which resource that handle stands for.
 * Edits travel back in steps: ChangedResource marks the handle, WriteResource or UpdateResFile
 * copies its bytes into the map, and UpdateResFile or CloseResFile writes the map to disk. Two
 * shared state records hold the handles and the files, and the calls leave their results there for
 * MemError and ResError.
 */
#include "platform/resources.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/endian_flippers.h"
#include "platform/file_access.h"

namespace {

// A handle's block: the master pointer comes first, so a Handle (char**)
// is the address of this record.
struct Block {
  char* ptr = nullptr;
  // The size asked for, without the extra byte that the allocation adds.
  Size size = 0;
};

struct HandleState {
  std::unordered_map<Handle, std::unique_ptr<Block>> blocks;
  // Reverse index from a block's current address to its handle. It has to follow each allocation,
  // move and release of a block, or RecoverHandle gives a stale answer.
  std::unordered_map<char*, Handle> byAddress;
  OSErr memError = noErr;
};

HandleState& Handles() {
  static HandleState state;
  return state;
}

struct OpenFile {
  std::string path;
  vx::ForkContainer fork = vx::ForkContainer::kDataFork;
  int8_t permission = fsRdPerm;
  vx::ResourceMap map;
  OSType type = 0, creator = 0;
  // The map differs from the file on disk. Cleared only after a successful write, so a failed
  // update is tried again by the next one.
  bool changed = false;
};

// A handle that stands for a resource of an open file.
struct ResourceRef {
  // The resource is named by file, type and ID rather than by a pointer to its entry, because
  // entries sit in a vector and can move when resources are added or removed.
  ResFileRefNum file = -1;
  ResType type = 0;
  int16_t id = 0;
  // The handle's bytes are newer than the entry in the map; separate from the file's own flag,
  // which compares the map with the disk.
  bool changed = false;
};

struct ResourceState {
  std::map<ResFileRefNum, OpenFile> files;
  std::vector<ResFileRefNum> chain;  // open order; the last opened is searched first
  std::unordered_map<Handle, ResourceRef> resources;
  ResFileRefNum current = -1;
  ResFileRefNum next = 1;
  OSErr error = noErr;
  std::string detail;
  bool load = true;
};

ResourceState& Res() {
  static ResourceState state;
  return state;
}

OpenFile* CurrentFile() {
  auto it = Res().files.find(Res().current);
  return it == Res().files.end() ? nullptr : &it->second;
}

bool Writable(const OpenFile& f) { return (f.permission & fsWrPerm) != 0; }

ResourceRef* RefOf(Handle h) {
  auto it = Res().resources.find(h);
  return it == Res().resources.end() ? nullptr : &it->second;
}

// The pointer is good only until the file's map gains or loses an entry, so look it up afresh
// instead of keeping it.
vx::ResourceEntry* EntryOf(const ResourceRef& r) {
  auto it = Res().files.find(r.file);
  return it == Res().files.end() ? nullptr : it->second.map.Find(r.type, r.id);
}

// The handle of a resource: the one handed out before, else a new one
// holding a copy of the data.
Handle HandleFor(ResFileRefNum file, const vx::ResourceEntry& e) {
  // Asking twice for the same resource has to give the same handle, otherwise two copies could be
  // edited apart and the last one stored would win.
  for (auto& [h, r] : Res().resources)
    if (r.file == file && r.type == e.type && r.id == e.id) return h;
  Handle h = NewHandle(Size(e.data.size()));
  if (!h) {
    Res().error = memFullErr;
    return nullptr;
  }
  if (!e.data.empty()) std::memcpy(*h, e.data.data(), e.data.size());
  // Types with a registered flipper reach the program in its own order.
  if (!e.data.empty()) CoreEndianFlipData(kCoreEndianResourceManagerDomain, e.type, e.id, *h, e.data.size(), false);
  Res().resources[h] = ResourceRef{file, e.type, e.id, false};
  return h;
}

// The handle's data as the file keeps it: big-endian for flipped types.
void StoreHandleData(vx::ResourceEntry& e, Handle h) {
  // The entry gets its own copy and only that copy is flipped, so the program can go on using the
  // handle in its own byte order. The entry's type and ID must be set beforehand, as they are
  // passed to the flipper.
  e.data.assign(*h, *h + GetHandleSize(h));
  if (!e.data.empty())
    CoreEndianFlipData(kCoreEndianResourceManagerDomain, e.type, e.id, e.data.data(), e.data.size(), true);
}

// The first byte is the length: the bytes 3, 'a', 'b', 'c' give "abc". A null name gives an empty
// string.
std::string FromPascal(ConstStringPtr name) {
  return name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : std::string();
}

}  // namespace

Handle NewHandle(Size size) {
  HandleState& s = Handles();
  if (size < 0) {
    s.memError = paramErr;
    return nullptr;
  }
  auto block = std::make_unique<Block>();
  // Never a null block, so that every handle has an address to recover.
  block->ptr = static_cast<char*>(std::malloc(size_t(size) + 1));
  if (!block->ptr) {
    s.memError = memFullErr;
    return nullptr;
  }
  block->size = size;
  // The handle is the address of a member inside the heap block. Moving the unique_ptr into the
  // table, or a rehash of the table, leaves the block where it is, so the handle stays the same
  // until it is disposed.
  Handle h = &block->ptr;
  s.byAddress[block->ptr] = h;
  s.blocks[h] = std::move(block);
  s.memError = noErr;
  return h;
}

Handle NewHandleClear(Size size) {
  Handle h = NewHandle(size);
  if (h) std::memset(*h, 0, size_t(size));
  return h;
}

bool IsHandleValid(Handle h) { return h && Handles().blocks.count(h) != 0; }

void DisposeHandle(Handle h) {
  HandleState& s = Handles();
  auto it = s.blocks.find(h);
  if (it == s.blocks.end()) {
    s.memError = h ? paramErr : noErr;
    return;
  }
  // The resource record goes with the handle. If it stayed, a later block allocated at the same
  // address would be taken for this resource.
  Res().resources.erase(h);
  s.byAddress.erase(it->second->ptr);
  std::free(it->second->ptr);
  s.blocks.erase(it);
  s.memError = noErr;
}

Size GetHandleSize(Handle h) {
  auto it = Handles().blocks.find(h);
  return it == Handles().blocks.end() ? 0 : it->second->size;
}

// The handle keeps its value but the block may move, so a pointer taken from *h before the call
// must be fetched again. On failure the old block and size remain.
void SetHandleSize(Handle h, Size size) {
  HandleState& s = Handles();
  auto it = s.blocks.find(h);
  if (it == s.blocks.end() || size < 0) {
    s.memError = paramErr;
    return;
  }
  char* p = static_cast<char*>(std::realloc(it->second->ptr, size_t(size) + 1));
  if (!p) {
    s.memError = memFullErr;
    return;
  }
  s.byAddress.erase(it->second->ptr);
  it->second->ptr = p;
  it->second->size = size;
  s.byAddress[p] = h;
  s.memError = noErr;
}

Handle RecoverHandle(Ptr p) {
  auto it = Handles().byAddress.find(p);
  return it == Handles().byAddress.end() ? nullptr : it->second;
}

OSErr MemError() { return Handles().memError; }

OSErr CreateResourceFile(const std::string& path, vx::ForkContainer fork, OSType type, OSType creator) {
  ResourceState& s = Res();
  // For AppleDouble the companion is what must not exist yet; the file itself may.
  // WriteResourceFork still gets the plain path, since it places the companion itself.
  const std::string file = fork == vx::ForkContainer::kAppleDouble ? vx::AppleDoubleCompanion(path) : path;
  s.detail.clear();
  if (vx::FileExists(file)) return s.error = dupFNErr;
  vx::ResourceMap empty;
  return s.error = vx::WriteResourceFork(path, fork, empty, type, creator, &s.detail);
}

OSErr OpenResourceFile(const std::string& path, vx::ForkContainer fork, int8_t permission, ResFileRefNum* refNum) {
  ResourceState& s = Res();
  if (refNum) *refNum = -1;
  s.detail.clear();
  OpenFile f;
  f.path = path;
  f.fork = fork;
  f.permission = permission == fsCurPerm ? int8_t(fsRdWrPerm) : permission;
  if (OSErr err = vx::ReadResourceFork(path, fork, &f.map, &f.type, &f.creator)) {
    // A container that holds no fork yet opens as an empty map for writing.
    if (!(err == eofErr && Writable(f))) return s.error = err;
  }
  // At most 0x7000 (28672) files are open, so the search for a free number ends. Numbers in use
  // are skipped and a counter that is not positive restarts at 1: with files 1 and 2 open and the
  // counter at 1, the new file gets 3.
  if (s.files.size() >= 0x7000) return s.error = memFullErr;
  while (s.files.count(s.next) || s.next <= 0) s.next = ResFileRefNum(s.next <= 0 ? 1 : s.next + 1);
  const ResFileRefNum n = s.next++;
  s.files[n] = std::move(f);
  s.chain.push_back(n);
  s.current = n;
  if (refNum) *refNum = n;
  return s.error = noErr;
}

OSErr OpenResourceMapAtRoot(vx::ResourceMap map, const std::string& name, ResFileRefNum* refNum) {
  ResourceState& s = Res();
  if (refNum) *refNum = -1;
  s.detail.clear();
  if (s.files.size() >= 0x7000) return s.error = memFullErr;
  OpenFile f;
  f.path = name;
  f.permission = fsRdPerm;
  f.map = std::move(map);
  while (s.files.count(s.next) || s.next <= 0) s.next = ResFileRefNum(s.next <= 0 ? 1 : s.next + 1);
  const ResFileRefNum n = s.next++;
  s.files[n] = std::move(f);
  // The front of the chain is searched last, so this map serves as a fallback for files opened
  // normally. With file 1 open and this map numbered 2, the chain is 2, 1 and a search from file 1
  // tries 1, then 2.
  s.chain.insert(s.chain.begin(), n);
  // Unlike OpenResourceFile, this leaves an existing current file in place.
  if (s.current < 0) s.current = n;
  if (refNum) *refNum = n;
  return s.error = noErr;
}

void UpdateResFile(ResFileRefNum refNum) {
  ResourceState& s = Res();
  auto it = s.files.find(refNum);
  if (it == s.files.end()) {
    s.error = resFNotFound;
    return;
  }
  OpenFile& f = it->second;
  // Marked handles are folded into the map before the changed flag is tested, because a file whose
  // only edits are in handles becomes changed right here.
  for (auto& [h, r] : s.resources) {
    if (r.file != refNum || !r.changed) continue;
    if (vx::ResourceEntry* e = f.map.Find(r.type, r.id)) StoreHandleData(*e, h);
    r.changed = false;
    f.changed = true;
  }
  s.error = noErr;
  if (!f.changed) return;
  if (!Writable(f)) {
    s.error = wrPermErr;
    return;
  }
  s.error = vx::WriteResourceFork(f.path, f.fork, f.map, f.type, f.creator, &s.detail);
  if (s.error == noErr) f.changed = false;
}

// The file is closed whatever the update's result, and ResError then reports that result.
void CloseResFile(ResFileRefNum refNum) {
  ResourceState& s = Res();
  if (!s.files.count(refNum)) {
    s.error = resFNotFound;
    return;
  }
  UpdateResFile(refNum);
  const OSErr result = s.error;
  // The handles are collected first because DisposeHandle erases from the table being walked,
  // which would invalidate the loop's iterator.
  std::vector<Handle> owned;
  for (auto& [h, r] : s.resources)
    if (r.file == refNum) owned.push_back(h);
  for (Handle h : owned) DisposeHandle(h);
  s.files.erase(refNum);
  s.chain.erase(std::remove(s.chain.begin(), s.chain.end(), refNum), s.chain.end());
  if (s.current == refNum) s.current = s.chain.empty() ? -1 : s.chain.back();
  s.error = result;
}

void UseResFile(ResFileRefNum refNum) {
  ResourceState& s = Res();
  if (!s.files.count(refNum)) {
    s.error = resFNotFound;
    return;
  }
  s.current = refNum;
  s.error = noErr;
}

ResFileRefNum CurResFile() { return Res().current; }
OSErr ResError() { return Res().error; }
const std::string& ResErrorDetail() { return Res().detail; }

bool GetResFileInfo(ResFileRefNum refNum, std::string* path, vx::ForkContainer* fork) {
  auto it = Res().files.find(refNum);
  if (it == Res().files.end()) return false;
  if (path) *path = it->second.path;
  if (fork) *fork = it->second.fork;
  return true;
}

int16_t Count1Types() {
  OpenFile* f = CurrentFile();
  Res().error = f ? OSErr(noErr) : OSErr(resFNotFound);
  // Capped at the largest int16_t: 40000 would otherwise turn negative, and here it gives 32767.
  return f ? int16_t(std::min<size_t>(f->map.Types().size(), 0x7FFF)) : 0;
}

void Get1IndType(ResType* type, int16_t index) {
  OpenFile* f = CurrentFile();
  *type = 0;
  if (!f) {
    Res().error = resFNotFound;
    return;
  }
  const std::vector<ResType> types = f->map.Types();
  // Indexes start at 1. The test for less than 1 comes first, since a negative index cast to
  // size_t would become huge.
  if (index < 1 || size_t(index) > types.size()) {
    Res().error = resNotFound;
    return;
  }
  *type = types[size_t(index) - 1];
  Res().error = noErr;
}

int16_t Count1Resources(ResType type) {
  OpenFile* f = CurrentFile();
  Res().error = f ? OSErr(noErr) : OSErr(resFNotFound);
  return f ? int16_t(std::min<size_t>(f->map.OfType(type).size(), 0x7FFF)) : 0;
}

Handle Get1IndResource(ResType type, int16_t index) {
  OpenFile* f = CurrentFile();
  if (!f) {
    Res().error = resFNotFound;
    return nullptr;
  }
  const std::vector<vx::ResourceEntry*> list = f->map.OfType(type);
  if (index < 1 || size_t(index) > list.size()) {
    Res().error = resNotFound;
    return nullptr;
  }
  // Set before HandleFor, which replaces it with memFullErr when no handle can be made. The other
  // get calls keep the same order.
  Res().error = noErr;
  return HandleFor(Res().current, *list[size_t(index) - 1]);
}

Handle Get1Resource(ResType type, int16_t id) {
  OpenFile* f = CurrentFile();
  if (!f) {
    Res().error = resFNotFound;
    return nullptr;
  }
  const vx::ResourceEntry* e = f->map.Find(type, id);
  if (!e) {
    Res().error = resNotFound;
    return nullptr;
  }
  Res().error = noErr;
  return HandleFor(Res().current, *e);
}

Handle GetResource(ResType type, int16_t id) {
  ResourceState& s = Res();
  // The search starts at the current file and goes on to those before it in the chain; files after
  // it are not searched. With no current file the loop does not run and the result is resNotFound.
  auto from = std::find(s.chain.rbegin(), s.chain.rend(), s.current);
  for (auto it = from; it != s.chain.rend(); ++it) {
    // Indexing the file table would create an empty file for an unknown number, so the chain and
    // the table must be changed together.
    const vx::ResourceEntry* e = s.files[*it].map.Find(type, id);
    if (e) {
      s.error = noErr;
      return HandleFor(*it, *e);
    }
  }
  s.error = resNotFound;
  return nullptr;
}

Handle GetIndResource(ResType type, int16_t index) {
  ResourceState& s = Res();
  auto from = std::find(s.chain.rbegin(), s.chain.rend(), s.current);
  int left = index;
  for (auto it = from; it != s.chain.rend() && left >= 1; ++it) {
    const std::vector<vx::ResourceEntry*> list = s.files[*it].map.OfType(type);
    if (size_t(left) <= list.size()) {
      s.error = noErr;
      return HandleFor(*it, *list[size_t(left) - 1]);
    }
    // The index runs on across files. With 2 resources of the type in the current file and 3 in
    // the next one searched, index 4 leaves 2 and picks the second there. A type and ID present in
    // both files counts twice.
    left -= int(list.size());
  }
  s.error = resNotFound;
  return nullptr;
}

ResFileRefNum HomeResFile(Handle h) {
  ResourceRef* r = RefOf(h);
  Res().error = r ? OSErr(noErr) : OSErr(resNotFound);
  return r ? r->file : ResFileRefNum(-1);
}

// Resources are always read whole; the switch is kept for callers that
// turn it off around an information query.
void SetResLoad(bool load) { Res().load = load; }
void LoadResource(Handle h) { Res().error = RefOf(h) ? noErr : resNotFound; }

// Each output may be null. The name buffer needs up to 256 bytes: the length byte and 255
// characters.
void GetResInfo(Handle h, int16_t* id, ResType* type, unsigned char* name) {
  ResourceRef* r = RefOf(h);
  vx::ResourceEntry* e = r ? EntryOf(*r) : nullptr;
  if (!e) {
    Res().error = resNotFound;
    return;
  }
  if (id) *id = e->id;
  if (type) *type = e->type;
  if (name) {
    name[0] = uint8_t(e->name.size());
    std::memcpy(name + 1, e->name.data(), e->name.size());
  }
  Res().error = noErr;
}

int16_t GetResAttrs(Handle h) {
  ResourceRef* r = RefOf(h);
  vx::ResourceEntry* e = r ? EntryOf(*r) : nullptr;
  Res().error = e ? noErr : resNotFound;
  return e ? int16_t(e->attributes) : 0;
}

void SetResInfo(Handle h, int16_t id, ConstStringPtr name) {
  ResourceRef* r = RefOf(h);
  vx::ResourceEntry* e = r ? EntryOf(*r) : nullptr;
  if (!e) {
    Res().error = resNotFound;
    return;
  }
  if (!Writable(Res().files[r->file])) {
    Res().error = wrPermErr;
    return;
  }
  // Two entries of one type with the same ID could not be told apart by Find, so a taken ID is
  // refused. Keeping the present ID is allowed, which lets a caller change only the name.
  if (id != e->id && Res().files[r->file].map.Find(e->type, id)) {
    Res().error = addResFailed;
    return;
  }
  e->id = id;
  // The record must change along with the entry, or EntryOf would look for the old ID and lose the
  // resource.
  r->id = id;
  // A null name keeps the old one; a Pascal string of length 0 clears it.
  if (name) e->name = FromPascal(name);
  Res().files[r->file].changed = true;
  Res().error = noErr;
}

void SetResAttrs(Handle h, int16_t attrs) {
  ResourceRef* r = RefOf(h);
  vx::ResourceEntry* e = r ? EntryOf(*r) : nullptr;
  if (!e) {
    Res().error = resNotFound;
    return;
  }
  // The changed bit is the Resource Manager's own and never stored.
  e->attributes = uint8_t(attrs & ~resChanged);
  Res().files[r->file].changed = true;
  Res().error = noErr;
}

void AddResource(Handle h, ResType type, int16_t id, ConstStringPtr name) {
  ResourceState& s = Res();
  OpenFile* f = CurrentFile();
  // The handle must be a live one that does not already stand for a resource, and the current file
  // must be writable.
  if (!f || !IsHandleValid(h) || RefOf(h) || !Writable(*f)) {
    s.error = addResFailed;
    return;
  }
  vx::ResourceEntry e;
  e.type = type;
  e.id = id;
  e.name = FromPascal(name);
  StoreHandleData(e, h);
  // A resource of that type and ID is replaced; its old handle lets go.
  for (auto it = s.resources.begin(); it != s.resources.end();)
    it = it->second.file == s.current && it->second.type == type && it->second.id == id ? s.resources.erase(it)
                                                                                        : std::next(it);
  f->map.Put(std::move(e));
  // Recorded after the old records are dropped, since that loop would remove this one too. The
  // data was copied just now, so the handle starts unmarked and later edits need ChangedResource.
  s.resources[h] = ResourceRef{s.current, type, id, false};
  f->changed = true;
  s.error = noErr;
}

// Only marks the handle; no bytes are copied until WriteResource or UpdateResFile, so edits made
// after this call are still picked up.
void ChangedResource(Handle h) {
  ResourceRef* r = RefOf(h);
  if (!r) {
    Res().error = resNotFound;
    return;
  }
  if (!Writable(Res().files[r->file])) {
    Res().error = wrPermErr;
    return;
  }
  r->changed = true;
  Res().error = noErr;
}

// Brings the map up to date but not the disk, which waits for UpdateResFile or CloseResFile. An
// unmarked handle is left alone and still gives noErr.
void WriteResource(Handle h) {
  ResourceRef* r = RefOf(h);
  vx::ResourceEntry* e = r ? EntryOf(*r) : nullptr;
  if (!e) {
    Res().error = resNotFound;
    return;
  }
  if (r->changed) {
    StoreHandleData(*e, h);
    r->changed = false;
    Res().files[r->file].changed = true;
  }
  Res().error = noErr;
}

void RemoveResource(Handle h) {
  ResourceRef* r = RefOf(h);
  if (!r || !Writable(Res().files[r->file])) {
    Res().error = rmvResFailed;
    return;
  }
  OpenFile& f = Res().files[r->file];
  f.map.Remove(r->type, r->id);
  f.changed = true;
  // The handle stays allocated as a plain one, which the caller now has to dispose of.
  Res().resources.erase(h);
  Res().error = noErr;
}

// The entry stays in the file's map, so the next get call makes a new handle, while this one now
// belongs to the caller.
void DetachResource(Handle h) { Res().error = Res().resources.erase(h) ? noErr : resNotFound; }

// Frees the handle but keeps the entry, so a later get call loads it again from the map. Edits not
// yet stored in the map go with the handle.
void ReleaseResource(Handle h) {
  if (!RefOf(h)) {
    Res().error = resNotFound;
    return;
  }
  DisposeHandle(h);
  Res().error = noErr;
}

// Counts up from 128 within the current file: with 128 and 129 taken, the result is 130.
int16_t Unique1ID(ResType type) {
  OpenFile* f = CurrentFile();
  int16_t id = 128;
  while (f && f->map.Find(type, id) && id < 32767) ++id;
  Res().error = f ? OSErr(noErr) : OSErr(resFNotFound);
  return id;
}

int16_t UniqueID(ResType type) {
  ResourceState& s = Res();
  int16_t id = 128;
  // Looks through the open files regardless of which one is current, unlike GetResource.
  auto used = [&](int16_t candidate) {
    for (auto& [n, f] : s.files)
      if (f.map.Find(type, candidate)) return true;
    return false;
  };
  while (used(id) && id < 32767) ++id;
  return id;
}

// Drops files and resource handles without writing anything back. Plain handles stay valid, and
// the number counter runs on, so old file numbers are not handed out again at once.
void ResetResourceFiles() {
  ResourceState& s = Res();
  std::vector<Handle> owned;
  for (auto& [h, r] : s.resources) owned.push_back(h);
  for (Handle h : owned) DisposeHandle(h);
  s.files.clear();
  s.chain.clear();
  s.resources.clear();
  s.current = -1;
  s.error = noErr;
}
