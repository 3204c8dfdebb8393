#include "formats/mac/lwfn.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/byte_order.h"
#include "platform/mac_types.h"

namespace {

constexpr size_t kChunk = 1998;
constexpr size_t kMaxTotal = 10485760;

}  // namespace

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
  std::ifstream in(pfbPath, std::ios::binary);
  if (!in) return -1;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return -1;
  return WriteLWFN(bytes.data(), bytes.size(), lwfnPath, fork, detail);
}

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
    vx::PutU32LE(pfb->data() + header + 2, uint32_t(pfb->size() - header - 6));
  }
  if (pfb->empty()) return -1;
  pfb->insert(pfb->end(), {0x80, 3});
  return 0;
}
