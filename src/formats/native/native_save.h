// Saving a native document without ever destroying the old one: the
// document is written to a new file with a unique name in the same folder,
// flushed to the disk, and only then renamed over the old document. With a
// backup, the old document stays as "<name>.kzdak" (an older backup is
// replaced). On any failure the old document and its backup are left as
// they were and the temporary file is removed.
#pragma once

#include <string>

class FONT;

// 1 on success; 0 with `error` set to a short reason otherwise.
int SaveNativeDocument(FONT* font, const char* path, int cellViewIndex, bool backup, std::string* error);
// "<folder>/<name>.kzdak" for "<folder>/<name>.<any extension>".
std::string NativeBackupPath(const char* path);
