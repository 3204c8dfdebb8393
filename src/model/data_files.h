// Where the model's text data files live: a domain folder ("Data",
// "Mapping") at the user level ($XDG_DATA_HOME/veltrax/<domain>) and at the
// application level (the shipped data folder's <domain>), searched in that
// order. Files are written into the user level.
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
