// Cleaning up after a signal that ends the process (SIGINT, SIGTERM,
// SIGHUP): the temporary files beside outputs that are being written and
// the process's private temporary folders are removed before the signal
// ends the process as it would have. The old outputs stay as they were,
// since they are replaced only by a rename at the end.
//
// The handler runs with only async-signal-safe calls: temporary files are
// kept in a fixed table of paths, and the private folders are found by
// their names (they carry the process number, see MakePrivateTempDir).
#pragma once

namespace vx {

// Installs the handlers (once; later calls do nothing). Signals that were
// ignored when the process started stay ignored; with `keepHandlers` so do
// signals that have a handler already (a window library's, which turns
// them into a quit request whose end removes the temporaries itself).
void RemoveTemporariesOnSignals(bool keepHandlers = false);

// A temporary file to remove should such a signal come: the slot to give
// back to ForgetTemporaryFile, or -1 when the table is full or the path too
// long (the file is then left behind).
int RememberTemporaryFile(const char* path);
void ForgetTemporaryFile(int slot);
// An empty folder to remove should such a signal come, after the files
// (a socket's private folder); forgotten by ForgetTemporaryFile.
int RememberTemporaryFolder(const char* path);

}  // namespace vx
