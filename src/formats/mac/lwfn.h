// LWFN printer font files: a Type 1 font held in the 'POST' resources of a
// resource fork, converted from and to PFB segments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/resource_map.h"
#include "platform/resources.h"

// Result codes besides 0 and the system's file errors.
enum : int {
  kLwfnBadPfb = -1,    // a segment header cut short, a segment longer than the
                       // file, or no end-of-file segment
  kLwfnTooLarge = -2,  // more than 10,485,760 bytes of 'POST' resources
};

// The 'POST' resources of a PFB: 501 upwards, at most 2000 bytes each (type
// byte, 0, then up to 1998 bytes of the segment), ended by the two bytes 5 0.
int PFBToPOSTResources(const uint8_t* pfb, size_t size, vx::ResourceMap* map);
// Writes the PFB as an LWFN file (type 'LWFN', creator 'VXDG') in the given
// form. Nothing is written unless the whole PFB converts; an existing file
// is replaced only by a complete new one.
int WriteLWFN(const uint8_t* pfb, size_t size, const std::string& path, vx::ForkContainer fork,
              std::string* detail = nullptr);
int ConvertPFBToLWFN(const std::string& pfbPath, const std::string& lwfnPath, vx::ForkContainer fork,
                     std::string* detail = nullptr);
// The PFB bytes of an LWFN file: the 'POST' resources in ID order, text and
// binary chunks joined into segments. 0, fnfErr, mapReadErr, or -1 when the
// file holds no font program.
int ReadLWFN(const std::string& path, std::vector<uint8_t>* pfb);

// Finder icons and version resources. The icon family of a custom icon
// lies under this ID.
constexpr int16_t kCustomIconId = -16455;

// Copies one resource with its ID and name from one open resource file to
// another, replacing one of the same type and ID there. 1 when copied, 0
// when the source has none; the destination is left current.
int CopyOneResource(ResFileRefNum source, ResFileRefNum destination, ResType type, int16_t id);
// Gives the file at `path` the source's 'vers' 1 and 2 and custom icon
// resources, and the creator (its type unchanged). 0, or -1 when its
// resources cannot be opened; -43 (ToPath) when there is no such file.
int CopyVersionAndIcons(ResFileRefNum source, const std::string& path, OSType creator);
int CopyVersionAndIconsToPath(ResFileRefNum source, const std::string& path, OSType creator);
// Gives the file at `path` a bundle with its icons from `source` (0: the
// program's own resources, found through their 'opTc' resource), and the
// owner's signature resource copied from the source or, with no source,
// made from `text`. The file becomes type 'LWFN' with the bundle's
// signature as creator. 0; -1 when the file cannot be opened or no bundle
// is found; -43 (SetCustomFileIcon) when there is no such file.
int CopyIconResources(ResFileRefNum source, const std::string& path, const char* text);
int SetCustomFileIcon(ResFileRefNum source, const std::string& path, const char* text);
