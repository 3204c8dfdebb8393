#include "platform/signal_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/user_folders.h"

namespace vx {

namespace {

constexpr int kSlots = 64;
constexpr size_t kPathSize = 4096;

// A slot is free (0), being filled (1) or holds a path (2); only a slot
// that holds a path is read by the handler.
struct TemporarySlot {
  std::atomic<int> state{0};
  bool folder = false;
  char path[kPathSize];
};

TemporarySlot gTemporaries[kSlots];
// The folder the private folders are made in, fixed when the handlers are
// installed.
char gTempBase[kPathSize];
std::atomic<bool> gInstalled{false};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The record getdents64 fills (the C library gives no declaration of it).
struct DirectoryEntry {
  uint64_t inode;
  int64_t offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};

// Calls `each` with the name of every entry of the open folder but "."
// and "..", from its start.
template <typename Each>
void ForEachEntry(int folder, Each each) {
  if (lseek(folder, 0, SEEK_SET) != 0) return;
  alignas(8) char buffer[4096];
  for (;;) {
    const long n = syscall(SYS_getdents64, folder, buffer, sizeof buffer);
    if (n <= 0) return;
    for (long at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const DirectoryEntry*>(buffer + at);
      at += entry->length;
      const char* name = entry->name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      each(name);
    }
  }
}

// Removes the folder `name` within `parent` with what it holds, folders
// within it to `depth` levels; true when it went.
bool RemoveFolder(int parent, const char* name, int depth) {
  const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return false;
  // Entries are removed while the folder is read, so it is read again
  // until a pass removes nothing.
  for (int pass = 0, removed = 1; pass < 16 && removed; ++pass) {
    removed = 0;
    ForEachEntry(folder, [&](const char* entry) {
      if (unlinkat(folder, entry, 0) == 0 || (depth > 0 && RemoveFolder(folder, entry, depth - 1))) removed = 1;
    });
  }
  close(folder);
  return unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

// Whether a name is that of a private folder of process `pid`: "veltrax"
// or "vx" first, then the process number, a dash and six characters.
bool IsPrivateFolderOf(const char* name, const char* pid) {
  if (std::strncmp(name, "vx", 2) != 0 && std::strncmp(name, "veltrax", 7) != 0) return false;
  const size_t length = std::strlen(name), digits = std::strlen(pid);
  if (length < digits + 9 || name[length - 7] != '-') return false;
  const char* number = name + length - 7 - digits;
  if (std::strncmp(number, pid, digits) != 0) return false;
  return number[-1] < '0' || number[-1] > '9';
}

void RemovePrivateFolders() {
  char pid[24];
  size_t n = 0;
  char reversed[24];
  for (unsigned long v = static_cast<unsigned long>(getpid()); n == 0 || v > 0; v /= 10)
    reversed[n++] = char('0' + v % 10);
  for (size_t i = 0; i < n; ++i) pid[i] = reversed[n - 1 - i];
  pid[n] = 0;
  const int base = open(gTempBase, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base < 0) return;
  // A second pass finds what removing during the first may have skipped.
  for (int pass = 0; pass < 2; ++pass)
    ForEachEntry(base, [&](const char* name) {
      if (IsPrivateFolderOf(name, pid)) RemoveFolder(base, name, 4);
    });
  close(base);
}

void RemoveTemporariesAndEnd(int signal) {
  const int saved = errno;
  for (TemporarySlot& slot : gTemporaries)
    if (slot.state.load() == 2 && !slot.folder) unlink(slot.path);
  for (TemporarySlot& slot : gTemporaries)
    if (slot.state.load() == 2 && slot.folder) rmdir(slot.path);
  RemovePrivateFolders();
  // The signal then ends the process as it would have without us: the
  // exit status tells the caller which one it was.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  raise(signal);
  errno = saved;
}

}  // namespace

void RemoveTemporariesOnSignals(bool keepHandlers) {
  if (gInstalled.exchange(true)) return;
  const std::string base = TempBaseDir().string();
  if (base.size() >= kPathSize) return;
  std::memcpy(gTempBase, base.c_str(), base.size() + 1);
  struct sigaction action {};
  action.sa_handler = RemoveTemporariesAndEnd;
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) sigaddset(&action.sa_mask, s);
  for (int s : kSignals) {
    struct sigaction old {};
    if (sigaction(s, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    if (keepHandlers && ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)) continue;
    sigaction(s, &action, nullptr);
  }
}

namespace {

int Remember(const char* path, bool folder) {
  if (!path || std::strlen(path) >= kPathSize) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (!gTemporaries[i].state.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(gTemporaries[i].path, path, std::strlen(path) + 1);
    gTemporaries[i].folder = folder;
    gTemporaries[i].state.store(2);
    return i;
  }
  return -1;
}

}  // namespace

int RememberTemporaryFile(const char* path) { return Remember(path, false); }

int RememberTemporaryFolder(const char* path) { return Remember(path, true); }

void ForgetTemporaryFile(int slot) {
  if (slot >= 0 && slot < kSlots) gTemporaries[slot].state.store(0);
}

}  // namespace vx
