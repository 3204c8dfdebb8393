// Finder type and creator codes. Linux files carry none of their own: the
// codes are kept in the extended attribute "user.com.apple.FinderInfo"
// (the 32-byte Finder information record, as file servers keep it for Mac
// clients) where the file system allows; a file without one has its type
// told from its name's extension and then from its content.
#pragma once

#include <string>

#include "platform/mac_types.h"

namespace vx {

// noErr with the codes (creator 0 when only the type could be told);
// fnfErr when the path does not exist, notAFileErr for a folder.
OSErr GetFinderTypeCreator(const std::string& path, OSType* type, OSType* creator);
// Stores the codes; a code of 0 leaves that one unchanged. noErr also when
// the file system keeps no extended attributes (the type is then told from
// name and content); fnfErr, notAFileErr, or ioErr when writing failed.
OSErr SetFinderTypeCreator(const std::string& path, OSType type, OSType creator);

// The type a Mac would have given the file, from its extension, else from
// its first bytes; 0 when neither tells.
OSType GuessFileType(const std::string& path);

}  // namespace vx
