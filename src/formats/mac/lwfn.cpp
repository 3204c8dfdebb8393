/*
 * Converts Type 1 fonts between PFB segments and numbered 'POST' resources, and copies icons and
 * version resources between resource files. Conversion goes through memory: a PFB becomes a
 * resource map, which is written only once it is finished, and reading joins the map's entries
 * back into segments. The copying half works through the Resource Manager's current file, so its
 * functions switch that file as they go. The two that open a destination close it and make the
 * earlier file current again before they return.
 */
#include "formats/mac/lwfn.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_order.h"
#include "platform/file_access.h"
#include "platform/finder_info.h"
#include "platform/mac_types.h"

namespace {

constexpr size_t kChunk = 1998;
constexpr size_t kMaxTotal = 10485760;

}  // namespace

// A segment is cut into pieces of 1998 bytes: 5000 bytes become resources 501 to 503 of 2000, 2000
// and 1006 bytes. On failure the map keeps the pieces made so far, so a caller must check the
// result before using it, as WriteLWFN does.
int PFBToPOSTResources(const uint8_t* pfb, size_t size, vx::ResourceMap* map) {
  map->entries.clear();
  int16_t id = 501;
  size_t total = 0, at = 0;
  while (at < size) {
    if (size - at >= 2 && pfb[at] == 0x80 && pfb[at + 1] == 3) {
      vx::ResourceEntry end;
      end.type = FourCC("POST");
      end.id = id;
      end.data = {5, 0};
      map->Put(std::move(end));
      return 0;
    }
    if (size - at < 6 || pfb[at] != 0x80 || (pfb[at + 1] != 1 && pfb[at + 1] != 2)) return kLwfnBadPfb;
    const uint8_t type = pfb[at + 1];
    const uint32_t length = vx::GetU32LE(pfb + at + 2);
    at += 6;
    // A segment longer than the file is a cut file, not one to pad with zeros.
    if (length > size - at) return kLwfnBadPfb;
    for (size_t done = 0; done < length; done += kChunk) {
      const size_t n = std::min(kChunk, length - done);
      total += n + 2;
      if (total > kMaxTotal) return kLwfnTooLarge;
      vx::ResourceEntry e;
      e.type = FourCC("POST");
      e.id = id++;
      e.data.assign(n + 2, 0);
      e.data[0] = type;
      std::copy_n(pfb + at + done, n, e.data.begin() + 2);
      map->Put(std::move(e));
      // The 16-bit ID turns negative after 32767, and stopping here also keeps an ID free for the
      // end resource.
      if (id < 501) return kLwfnTooLarge;  // IDs ran out
    }
    at += length;
  }
  // No end-of-file segment: the file was cut.
  return kLwfnBadPfb;
}

int WriteLWFN(const uint8_t* pfb, size_t size, const std::string& path, vx::ForkContainer fork, std::string* detail) {
  vx::ResourceMap map;
  if (int r = PFBToPOSTResources(pfb, size, &map)) return r;
  return vx::WriteResourceFork(path, fork, map, FourCC("LWFN"), FourCC("VXDG"), detail);
}

int ConvertPFBToLWFN(const std::string& pfbPath, const std::string& lwfnPath, vx::ForkContainer fork,
                     std::string* detail) {
  std::vector<uint8_t> bytes;
  if (!vx::ReadUserFile(pfbPath, &bytes, nullptr, vx::kFontFileLimit)) return -1;
  return WriteLWFN(bytes.data(), bytes.size(), lwfnPath, fork, detail);
}

// Each change between types 1 and 2 opens a new segment. Type 1 resources with 1998 and 500 bytes
// of font data followed by a type 2 resource give a first length of 2498 and a second header at
// 2504.
int ReadLWFN(const std::string& path, std::vector<uint8_t>* pfb) {
  pfb->clear();
  vx::ForkContainer fork;
  if (OSErr err = vx::DetectForkContainer(path, &fork)) return err;
  vx::ResourceMap map;
  if (OSErr err = vx::ReadResourceFork(path, fork, &map)) return err;
  std::vector<vx::ResourceEntry*> posts = map.OfType(FourCC("POST"));
  std::stable_sort(posts.begin(), posts.end(), [](const auto* a, const auto* b) { return a->id < b->id; });
  size_t header = 0;  // where the open segment's header is
  int open = 0;       // its type, 0 when none
  for (const vx::ResourceEntry* e : posts) {
    if (e->data.size() < 2) continue;
    const uint8_t type = e->data[0];
    if (type == 0) continue;                // a comment
    if (type == 3 || type == 5) break;      // the end (a font without one is still read whole)
    if (type != 1 && type != 2) return -1;  // data-fork fonts are not supported
    if (type != open) {
      header = pfb->size();
      pfb->insert(pfb->end(), {0x80, type, 0, 0, 0, 0});
      open = type;
    }
    pfb->insert(pfb->end(), e->data.begin() + 2, e->data.end());
    // Rewritten after every chunk, so the length is right whichever chunk turns out to be the
    // segment's last; 6 is the header's own size.
    vx::PutU32LE(pfb->data() + header + 2, uint32_t(pfb->size() - header - 6));
  }
  if (pfb->empty()) return -1;
  pfb->insert(pfb->end(), {0x80, 3});
  return 0;
}

namespace {

constexpr ResType kIconTypes[] = {FourCC("ICN#"), FourCC("icl4"), FourCC("icl8"), FourCC("ics#"),
                                  FourCC("ics4"), FourCC("ics8"), FourCC("icns")};

// Opens the resources of an existing file for writing; -1 when it has none
// that can be opened.
ResFileRefNum OpenForWriting(const std::string& path) {
  vx::ForkContainer fork;
  ResFileRefNum n = -1;
  if (vx::DetectForkContainer(path, &fork) != noErr) return -1;
  if (OpenResourceFile(path, fork, fsRdWrPerm, &n) != noErr) return -1;
  return n;
}

bool Exists(const std::string& path) {
  vx::ForkContainer fork;
  return vx::DetectForkContainer(path, &fork) == noErr;
}

// Adds a block as a new resource of the current file, replacing one of
// the same type and ID.
void AddBlock(const void* data, size_t size, ResType type, int16_t id, const unsigned char* name) {
  if (Handle old = Get1Resource(type, id)) {
    // A removed resource is a plain block of its own, freed here.
    RemoveResource(old);
    if (ResError() == noErr)
      DisposeHandle(old);
    else
      ReleaseResource(old);
  }
  Handle h = NewHandle(Size(size));
  if (!h) return;
  if (size) std::memcpy(*h, data, size);
  AddResource(h, type, id, name);
  if (ResError() != noErr) {
    DisposeHandle(h);
    return;
  }
  // The Resource Manager owns the handle once AddResource succeeds, so it is written out and
  // released, not disposed of as on the failure path above.
  WriteResource(h);
  ReleaseResource(h);
}

void CopyVersionsAndCustomIcon(ResFileRefNum source, ResFileRefNum destination) {
  CopyOneResource(source, destination, FourCC("vers"), 1);
  CopyOneResource(source, destination, FourCC("vers"), 2);
  for (ResType t : kIconTypes) CopyOneResource(source, destination, t, kCustomIconId);
}

}  // namespace

// Taking the bytes into a vector lets the source's handle be released before a new one is added to
// the destination. When the source has no such resource, the source stays current, so a caller
// adding to the destination next has to select it first.
int CopyOneResource(ResFileRefNum source, ResFileRefNum destination, ResType type, int16_t id) {
  UseResFile(source);
  Handle h = Get1Resource(type, id);
  if (!h) return 0;
  unsigned char name[256] = {0};
  int16_t ignoredId = 0;
  ResType ignoredType = 0;
  GetResInfo(h, &ignoredId, &ignoredType, name);
  const std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + GetHandleSize(h));
  ReleaseResource(h);
  UseResFile(destination);
  AddBlock(bytes.data(), bytes.size(), type, id, name);
  return 1;
}

// The current file is noted before opening, because opening a resource file makes it the current
// one.
int CopyVersionAndIcons(ResFileRefNum source, const std::string& path, OSType creator) {
  const ResFileRefNum previous = CurResFile();
  const ResFileRefNum destination = OpenForWriting(path);
  if (destination == -1) return -1;
  CopyVersionsAndCustomIcon(source, destination);
  CloseResFile(destination);
  vx::SetFinderTypeCreator(path, 0, creator);
  if (previous != -1) UseResFile(previous);
  return 0;
}

int CopyVersionAndIconsToPath(ResFileRefNum source, const std::string& path, OSType creator) {
  return Exists(path) ? CopyVersionAndIcons(source, path, creator) : -43;
}

int CopyIconResources(ResFileRefNum source, const std::string& path, const char* text) {
  const ResFileRefNum previous = CurResFile();
  const ResFileRefNum destination = OpenForWriting(path);
  if (destination == -1) return -1;
  auto finish = [&](int result) {
    CloseResFile(destination);
    if (previous != -1) UseResFile(previous);
    return result;
  };
  ResFileRefNum from = source;
  // GetIndResource searches the open resource files, the destination included, so the file found
  // can be the destination itself; the test below then gives up with -1.
  if (from == 0) {
    Handle own = GetIndResource(FourCC("opTc"), 1);
    from = own ? HomeResFile(own) : -1;
    if (own) ReleaseResource(own);
  }
  if (from == -1 || from == destination) return finish(-1);

  // The bundle: a 'BND_' resource, else a 'BNDL' that is not the program's own.
  UseResFile(from);
  Handle bundle = Get1IndResource(FourCC("BND_"), 1);
  // Resources count from 1. A bundle too short to hold a signature is passed over too, and those
  // turned down are released.
  for (int i = 1; !bundle && i <= Count1Resources(FourCC("BNDL")); ++i) {
    Handle h = Get1IndResource(FourCC("BNDL"), int16_t(i));
    if (h && GetHandleSize(h) >= 4 && vx::GetU32BE(reinterpret_cast<const uint8_t*>(*h)) != FourCC("Vltx"))
      bundle = h;
    else if (h)
      ReleaseResource(h);
  }
  if (!bundle) return finish(-1);
  unsigned char name[256] = {0};
  int16_t bundleId = 0;
  ResType ignored = 0;
  GetResInfo(bundle, &bundleId, &ignored, name);
  const std::vector<uint8_t> b(reinterpret_cast<uint8_t*>(*bundle),
                               reinterpret_cast<uint8_t*>(*bundle) + GetHandleSize(bundle));
  ReleaseResource(bundle);
  UseResFile(destination);
  AddBlock(b.data(), b.size(), FourCC("BNDL"), bundleId, name);

  // The bundle lists its types and, per type, pairs of local and resource
  // IDs; every listed resource comes along (an icon list brings its family).
  const OSType signature = b.size() >= 8 ? vx::GetU32BE(b.data()) : 0;
  const int16_t versionId = b.size() >= 8 ? int16_t(vx::GetU16BE(b.data() + 4)) : 0;
  size_t at = 6;
  if (b.size() >= 8) {
    const int types = vx::GetU16BE(b.data() + at) + 1;
    at += 2;
    // The position stays within the bundle because each step follows a test for that many bytes,
    // so the subtraction does not wrap and a cut bundle just ends the loops.
    for (int t = 0; t < types && b.size() - at >= 6; ++t) {
      const ResType type = vx::GetU32BE(b.data() + at);
      const int ids = vx::GetU16BE(b.data() + at + 4) + 1;
      at += 6;
      for (int i = 0; i < ids && b.size() - at >= 4; ++i, at += 4) {
        const int16_t resourceId = int16_t(vx::GetU16BE(b.data() + at + 2));
        if (type == FourCC("ICN#")) {
          for (ResType icon : kIconTypes) CopyOneResource(from, destination, icon, resourceId);
        } else {
          CopyOneResource(from, destination, type, resourceId);
        }
      }
    }
  }
  // With a given source its signature resource, versions and custom icon come along. With 0 the
  // version and custom icon resources are not copied, and the signature resource is made from the
  // text if there is one, else copied from the program.
  if (source != 0) {
    CopyOneResource(from, destination, signature, versionId);
    CopyVersionsAndCustomIcon(from, destination);
  } else if (text) {
    // The owner's signature resource: the text as a counted string.
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    std::vector<uint8_t> counted(1, uint8_t(n));
    counted.insert(counted.end(), text, text + n);
    static const unsigned char kNoName[1] = {0};
    UseResFile(destination);
    AddBlock(counted.data(), counted.size(), signature, versionId, kNoName);
  } else {
    CopyOneResource(from, destination, signature, versionId);
  }
  CloseResFile(destination);
  vx::SetFinderTypeCreator(path, FourCC("LWFN"), signature);
  if (previous != -1) UseResFile(previous);
  return 0;
}

int SetCustomFileIcon(ResFileRefNum source, const std::string& path, const char* text) {
  return Exists(path) ? CopyIconResources(source, path, text) : -43;
}
