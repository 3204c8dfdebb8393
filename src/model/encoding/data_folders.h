// The folders of the shared data domains ("Encoding", "Codepage" ...) whose
// files the model lists, and how it writes a data file without risking the
// old copy.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The folders of a data domain in search order: the user level
// ($XDG_DATA_HOME/veltrax/<domain>), then the application level (the
// shipped data folder's <domain>). Folders that do not exist are left out.
std::vector<std::string> DataDomainFolders(const char* domain);

// The files of a data domain whose names match the pattern ("*.enc"), as
// full paths: through the program's shared-files manager when there is one,
// else from the folders above, each folder's files in name order.
std::vector<std::string> DataDomainFiles(const char* domain, const char* pattern);

// The matching files of the given folders, each folder's in name order.
std::vector<std::string> FolderFiles(const std::vector<std::string>& folders, const char* pattern);

// Writes the bytes to a new file beside path, flushes it and renames it over
// path, so that a failure leaves the old file as it was. False on failure.
bool WriteFileReplacing(const char* path, const void* data, size_t size);
