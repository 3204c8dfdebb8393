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

// Writes the bytes to a new file beside path, flushes it and renames it over
// path, so that a failure leaves the old file as it was. False on failure.
bool WriteFileReplacing(const char* path, const void* data, size_t size);
