// Where the model's text data files live: the domain folders ("Data",
// "Mapping") of the program's shared files manager; before one exists (tools
// and tests), the user level ($XDG_DATA_HOME/veltrax/<domain>) and the
// application level (the shipped data folder's <domain>), in that order.
// Files are written into the user level.
#pragma once

#include <string>

// True for a plain file name: not empty, no path separator, not "." or "..".
bool IsPlainFileName(const char* fileName);
// The full path of the first file of that name in the domain folders, or an
// empty string (also for a name that is not plain).
std::string FindSharedDataFile(const char* domain, const char* fileName);
// The path at which the file is written in the user's domain folder, which is
// created when missing; empty for a name that is not plain.
std::string UserDataFilePath(const char* domain, const char* fileName);
