// The Resource Manager stand-in and the Memory Manager handles it hands
// out. Resource files are opened by path in one of the forms of
// platform/resource_map.h; the calls keep the Mac's meaning: a chain of
// open files with a current one, the "1" calls that look at the current
// file only, resources as handles owned by their file until detached, and
// changes written back by UpdateResFile and CloseResFile (never in place:
// the whole file is replaced once it is completely written).
#pragma once

#include <cstdint>
#include <string>

#include "platform/mac_types.h"
#include "platform/resource_map.h"

using Ptr = char*;
using Handle = char**;
using Size = long;
using ResFileRefNum = int16_t;

// Status codes of the resource calls beyond those of mac_types.h.
enum : OSErr {
  resFNotFound = -193,
  addResFailed = -194,
  rmvResFailed = -196,
  resAttrErr = -198,
};

// Open permissions.
enum : int8_t { fsCurPerm = 0, fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3 };

// Resource attribute bits.
enum : int16_t {
  resSysHeap = 64,
  resPurgeable = 32,
  resLocked = 16,
  resProtected = 8,
  resPreload = 4,
  resChanged = 2,
};

// Handles: a relocatable block reached through a master pointer. The block
// address (*h) stays valid until the handle is resized or disposed.
Handle NewHandle(Size size);
Handle NewHandleClear(Size size);
void DisposeHandle(Handle h);  // null or a handle that is no block: nothing
Size GetHandleSize(Handle h);  // 0 for null or no block
void SetHandleSize(Handle h, Size size);
bool IsHandleValid(Handle h);
// The handle whose block starts at `p`; null when `p` starts no block.
Handle RecoverHandle(Ptr p);
OSErr MemError();
inline void HLock(Handle) {}
inline void HUnlock(Handle) {}
inline void HNoPurge(Handle) {}

// Resource files. `refNum` receives the file's number; the opened file
// becomes the current one.
OSErr OpenResourceFile(const std::string& path, vx::ForkContainer fork, int8_t permission, ResFileRefNum* refNum);
// Creates an empty resource file (an empty map); dupFNErr when the file,
// or for AppleDouble its companion, exists already.
OSErr CreateResourceFile(const std::string& path, vx::ForkContainer fork, OSType type = 0, OSType creator = 0);
// Opens a map held in memory (the program's own resources, built from its
// data files) read-only at the root of the chain: GetResource looks in it
// after every other open file. It becomes the current file only when no
// other file is open. `name` is what GetResFileInfo answers as its path.
OSErr OpenResourceMapAtRoot(vx::ResourceMap map, const std::string& name, ResFileRefNum* refNum);
void CloseResFile(ResFileRefNum refNum);
void UpdateResFile(ResFileRefNum refNum);
void UseResFile(ResFileRefNum refNum);
ResFileRefNum CurResFile();
OSErr ResError();
// The failure text of the last write that failed, for the message a caller shows.
const std::string& ResErrorDetail();
// The path and form a file number was opened with; false for no open file.
bool GetResFileInfo(ResFileRefNum refNum, std::string* path, vx::ForkContainer* fork);

int16_t Count1Types();
void Get1IndType(ResType* type, int16_t index);  // index from 1
int16_t Count1Resources(ResType type);
Handle Get1IndResource(ResType type, int16_t index);
Handle Get1Resource(ResType type, int16_t id);
// Searches the current file, then the files opened before it.
Handle GetResource(ResType type, int16_t id);
// The index-th resource of a type (from 1) over the current file and the
// files opened before it, and the file a resource handle belongs to (-1
// for a detached or unknown handle).
Handle GetIndResource(ResType type, int16_t index);
ResFileRefNum HomeResFile(Handle h);
void SetResLoad(bool load);
void LoadResource(Handle h);

void GetResInfo(Handle h, int16_t* id, ResType* type, unsigned char* name);
int16_t GetResAttrs(Handle h);
void SetResInfo(Handle h, int16_t id, ConstStringPtr name);
void SetResAttrs(Handle h, int16_t attrs);
// Makes the (non-resource) handle a resource of the current file.
void AddResource(Handle h, ResType type, int16_t id, ConstStringPtr name);
void ChangedResource(Handle h);
void WriteResource(Handle h);
// Takes the resource out of its file; the handle stays for the caller to dispose.
void RemoveResource(Handle h);
// The handle stops being a resource and belongs to the caller.
void DetachResource(Handle h);
void ReleaseResource(Handle h);
// An ID that the current file does not use for the type, 128 or above.
int16_t Unique1ID(ResType type);
int16_t UniqueID(ResType type);

// Closes every open resource file without writing (for tests).
void ResetResourceFiles();
