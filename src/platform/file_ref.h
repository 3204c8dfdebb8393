// File references and long Unicode names. The Mac's opaque file reference
// is, here, the absolute POSIX path of an existing item; the long name
// record is the same 255-unit UTF-16 name.
#pragma once

#include <string>

#include "platform/mac_types.h"

struct FSRef {
  std::string path;  // absolute POSIX path in UTF-8; empty for no reference
};

struct HFSUniStr255 {
  UInt16 length = 0;
  UniChar unicode[255] = {};
};

// The older file record (FSSpec): here, like FSRef, the POSIX path of
// the file (which need not exist yet).
struct FSSpec {
  std::string path;
};
