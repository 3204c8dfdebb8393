#include "formats/postscript/autohint.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string_view>
#include <thread>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/postscript/autohint_library.h"
#include "geometry/contours/contour_direction.h"
#include "geometry/contours/curve_conversion.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/cpu_count.h"
#include "platform/data_dir.h"

extern char** environ;

namespace {

// The child: reads "F <n>" (font information) and "G <n>" (a glyph) blocks
// on stdin and answers "OK <n>" or "ER <n>" blocks. The hinter's own chatter
// on stdout is sent to stderr (which is /dev/null) so it cannot disturb the
// protocol. Its log messages would go there too, so the hinter gets a quiet
// stand-in for Python's logging module: loading the real one is most of the
// child's start time. The hinter logs many messages for every glyph, so the
// stand-in's loggers drop them in builtins (len), without running any
// Python code. Should the hinter not load with the stand-in, it is loaded
// again with the real module. At the end of its input the child
// leaves at once: it holds nothing that needs tidying.
constexpr const char* kBridgeScript = R"PY(
import os, sys, types
out = os.fdopen(os.dup(1), 'wb')
os.dup2(2, 1)
inp = sys.stdin.buffer
def reply(kind, data):
    out.write(kind + b' %d\n' % len(data) + data)
    out.flush()
def never(*args, **kwargs):
    return False
silent = types.SimpleNamespace(debug=len, info=len, warning=len, error=len, critical=len, log=never,
                               exception=never, isEnabledFor=never, setLevel=never, addHandler=never)
class Loggers(dict):
    def __missing__(self, name):
        return silent
quiet = types.ModuleType('logging')
quiet.getLogger = Loggers().__getitem__
quiet.DEBUG, quiet.INFO, quiet.WARNING, quiet.ERROR, quiet.CRITICAL = 10, 20, 30, 40, 50
def load():
    from psautohint import _psautohint
    return _psautohint
try:
    sys.modules['logging'] = quiet
    try:
        ac = load()
    except Exception:
        for name in [m for m in sys.modules if m == 'logging' or m.split('.')[0] == 'psautohint']:
            del sys.modules[name]
        ac = load()
except Exception as e:
    reply(b'ER', ('psautohint cannot be loaded: %s' % e).encode())
    sys.exit(1)
reply(b'OK', b'')
info = b''
while True:
    head = inp.readline()
    if not head:
        break
    kind, n = head.split()
    data = inp.read(int(n))
    if kind == b'F':
        info = data
        continue
    try:
        reply(b'OK', ac.autohint(info, data, False, True, False))
    except Exception as e:
        reply(b'ER', str(e).encode())
os._exit(0)
)PY";

// The program's environment for a child, with the log module (when there
// is one) preloaded before anything the environment already preloads.
// `preload` holds the one entry made here.
std::vector<char*> ChildEnvironment(const std::string& logModule, std::string& preload) {
  std::vector<char*> env;
  const bool use =
      !logModule.empty() && access(logModule.c_str(), R_OK) == 0 && logModule.find_first_of(": ") == std::string::npos;
  std::string before;
  for (char** e = environ; e && *e; ++e) {
    if (use && std::strncmp(*e, "LD_PRELOAD=", 11) == 0) {
      before = *e + 11;
      continue;
    }
    env.push_back(*e);
  }
  if (use) {
    preload = "LD_PRELOAD=" + logModule + (before.empty() ? "" : ":" + before);
    env.push_back(preload.data());
  }
  env.push_back(nullptr);
  return env;
}

std::string StemList(const int32_t* v, int n) {
  if (!v || n <= 0) return "[]";
  std::string s = "[";
  for (int i = 0; i < n; ++i) s += std::to_string(v[i]) + " ";
  return s + "]";
}

}  // namespace

// ---------------------------------------------------------------------------
// The children

namespace {

// A child gets this much bez text (a few milliseconds of hinting) to
// itself before the next one is started, and a job below it is hinted in
// this process without any child: a single glyph (the editor hinting a
// selection) never needs one. Our own child starts in a tenth of that
// time, Python's in several times as much.
constexpr size_t kSpreadLoad = 16 << 10;

// Glyphs asked for ahead go to a child while it has less than this still
// to answer: work for several milliseconds, which keeps it busy while the
// writer prepares the next glyphs. Once what waits in the pool would not
// give every child as much, the bound falls to an even share of it (down
// to kSpreadLoad), so that the children end within a few glyphs of each
// other however fast each one hints.
constexpr size_t kFeedLoad = 64 << 10;

// One child per core the process may use: the writers prepare glyphs on
// every core in short bursts and mostly wait for the hinting, which
// outweighs the preparation. Fewer children (one core left to the
// writer, or half the cores) save a little processor time but lengthen
// the run; the writer hinting a share itself while it waits would only
// fill the last children's tail, since the children start with the
// preparation and keep the cores busy until it ends.
int DefaultPoolSize() {
  const int cores = vx::UsableCores();
  return std::clamp(cores, 1, AUTOHINTPROCESS::kMaxChildren);
}

}  // namespace

namespace {

std::atomic<AUTOHINTPROCESS::LOCALHINTER> g_localHinter{nullptr};

}  // namespace

void AUTOHINTPROCESS::SetLocalHinter(LOCALHINTER hinter) { g_localHinter = hinter; }

AUTOHINTPROCESS::LOCALHINTER AUTOHINTPROCESS::LocalHinter() { return g_localHinter; }

int AUTOHINTPROCESS::ChildStarts() {
  std::lock_guard<std::mutex> lock(mutex_);
  return childStarts_;
}

int AUTOHINTPROCESS::LocalAnswers() {
  std::lock_guard<std::mutex> lock(mutex_);
  return localAnswers_;
}

bool AUTOHINTPROCESS::AnyChildRunning() const {
  return std::any_of(children_.begin(), children_.end(), [](const CHILD& c) { return c.pid > 0; });
}

namespace {

// A hash of a request's text for the pool's tables, sixteen bytes a step,
// each two words multiplied into one 128-bit product whose halves are
// folded (keys are told apart by their whole text; this only spreads them).
// The second word is first turned by a constant whose every byte has its
// high bit set, so that no text (of ASCII, as requests are) makes it zero.
uint64_t RequestHash(std::string_view text, uint64_t seed) {
  constexpr uint64_t kTurn = 0xA0F1C3D5E7B98DE3ull;
  auto fold = [](uint64_t a, uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return uint64_t(product) ^ uint64_t(product >> 64);
  };
  uint64_t hash = seed ^ (uint64_t(text.size()) * 0x9E3779B97F4A7C15ull);
  const char* at = text.data();
  size_t left = text.size();
  for (; left >= 16; at += 16, left -= 16) {
    uint64_t first, second;
    std::memcpy(&first, at, 8);
    std::memcpy(&second, at + 8, 8);
    hash = fold(first ^ hash, second ^ kTurn);
  }
  if (left > 0) {
    uint64_t words[2] = {0, 0};
    std::memcpy(words, at, left);
    hash = fold(words[0] ^ hash, words[1] ^ kTurn);
  }
  return hash ^ (hash >> 29);
}

}  // namespace

uint32_t AUTOHINTPROCESS::NewInfo(const std::string& fontInfo) {
  auto freeInfo = [&] {
    return size_t(std::find_if(infos_.begin(), infos_.end(), [](const INFO& i) { return !i.used; }) - infos_.begin());
  };
  size_t at = freeInfo();
  if (at == infos_.size() && infos_.size() >= infoRoom_) {
    // Those still named: by an answer asked for or kept, a glyph held or
    // queued, or a request a child is still to answer (its answer is
    // matched by key when it comes).
    std::vector<bool> named(infos_.size() + 1, false);
    for (const auto& a : answers_) named[a.first.info] = true;
    for (const auto& h : held_) named[h.first.info] = true;
    for (const QUEUED& q : queue_) named[q.key.info] = true;
    for (const CHILD& child : children_)
      for (const PENDING& p : child.pending) named[p.key.info] = true;
    size_t kept = 0;
    for (size_t k = 0; k < infos_.size(); ++k) {
      if (named[k + 1]) {
        ++kept;
        continue;
      }
      infos_[k] = INFO{std::string(), false};
      // A child told this text is told the next one under its number.
      for (CHILD& child : children_)
        if (child.infoSent == k + 1) child.infoSent = 0;
    }
    infoRoom_ = std::max(kKeptInfos, 2 * kept);
    at = freeInfo();
  }
  if (at == infos_.size()) infos_.emplace_back();
  infos_[at] = INFO{fontInfo, true};
  return static_cast<uint32_t>(at + 1);
}

size_t AUTOHINTPROCESS::InfoTexts() {
  std::lock_guard<std::mutex> lock(mutex_);
  return size_t(std::count_if(infos_.begin(), infos_.end(), [](const INFO& i) { return i.used; }));
}

uint64_t AUTOHINTPROCESS::BezHash(std::string_view bez) { return RequestHash(bez, 0); }

AUTOHINTPROCESS::KEYREF AUTOHINTPROCESS::Key(const std::string& fontInfo, const std::string& bez, uint64_t bezHash) {
  if (lastInfo_ == 0 || infos_[lastInfo_ - 1].text != fontInfo) {
    const auto known =
        std::find_if(infos_.begin(), infos_.end(), [&](const INFO& i) { return i.used && i.text == fontInfo; });
    lastInfo_ = known != infos_.end() ? static_cast<uint32_t>(known - infos_.begin() + 1) : NewInfo(fontInfo);
  }
  return KEYREF{bez, lastInfo_, size_t(bezHash ^ (lastInfo_ * 0x9E3779B97F4A7C15ull))};
}

void AUTOHINTPROCESS::SpillHeld() {
  // In the order they were asked for (those answered meanwhile are gone).
  std::vector<decltype(held_)::const_iterator> order;
  order.reserve(held_.size());
  for (auto h = held_.cbegin(); h != held_.cend(); ++h) order.push_back(h);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a->second.order < b->second.order; });
  for (const auto& h : order) {
    answers_[h->first] = ANSWER{ANSWER::kWaiting, std::string(), true, true};
    queue_.push_back(QUEUED{h->first, h->second.size});
    queuedLoad_ += h->second.size;
  }
  heldOrders_ = 0;
  held_.clear();
  heldLoad_ = 0;
  // What no child can take is still hinted at Run time, where the child
  // route is tried again.
  Feed();
  Pump(false);
}

bool AUTOHINTPROCESS::Feed() {
  bool flowing = false;
  while (!queue_.empty()) {
    const QUEUED& next = queue_.front();
    const auto it = answers_.find(next.key);
    if (it == answers_.end() || !it->second.queued) {  // sent already, or dropped
      queue_.pop_front();
      continue;
    }
    const size_t running = std::max<size_t>(
        1, size_t(std::count_if(children_.begin(), children_.end(), [](const CHILD& c) { return c.pid > 0; })));
    const size_t bound = std::clamp(queuedLoad_ / running, kSpreadLoad, kFeedLoad);
    bool started = false;
    std::string ignored;  // a child that cannot start is reported by Run
    CHILD* child = Route(started, ignored);
    if (!child || (!started && child->load >= bound)) break;
    it->second.queued = false;
    queuedLoad_ -= next.size;
    if (child->outboxSent == child->outbox.size()) flowing = true;
    Enqueue(*child, infos_[next.key.info - 1].text, next.key.bez, next.key, it->second.keep);
    queue_.pop_front();
  }
  return flowing;
}

bool AUTOHINTPROCESS::SendNow(const std::string& fontInfo, const std::string& bez, const KEY& key, ANSWER& answer,
                              std::string& message) {
  bool started = false;
  CHILD* child = Route(started, message);
  if (!child) return false;
  answer.queued = false;
  queuedLoad_ -= bez.size();
  Enqueue(*child, fontInfo, bez, key, answer.keep);
  return true;
}

void AUTOHINTPROCESS::DropQueue() {
  for (const QUEUED& q : queue_) {
    const auto it = answers_.find(q.key);
    if (it != answers_.end() && it->second.queued) answers_.erase(it);
  }
  queue_.clear();
  queuedLoad_ = 0;
}

AUTOHINTPROCESS& SharedAutohintProcess() {
  // A function's static: made on first use, destroyed (the children
  // stopped) when the program exits.
  static AUTOHINTPROCESS shared;
  return shared;
}

std::string AUTOHINTPROCESS::DefaultHinterProgram() {
  // Beside the program (veltrax and veltrax-editor share a folder), else
  // where the build put it (the test programs); never through PATH.
  static const std::string program = [] {
    std::vector<std::string> places = {(vx::ExecutableDir() / "veltrax-hinter").string()};
#ifdef VX_HINTER_PROGRAM
    places.push_back(VX_HINTER_PROGRAM);
#endif
    for (const std::string& place : places)
      if (place.front() == '/' && access(place.c_str(), X_OK) == 0) return place;
    return std::string();
  }();
  return program;
}

std::string AUTOHINTPROCESS::DefaultLogModule() {
#ifdef VX_HINTER_LOG_MODULE
  return VX_HINTER_LOG_MODULE;
#else
  return "";
#endif
}

AUTOHINTPROCESS::AUTOHINTPROCESS(int children)
    : size_(children > 0 ? std::min(children, kMaxChildren) : DefaultPoolSize()),
      children_(static_cast<size_t>(size_)) {}

AUTOHINTPROCESS::~AUTOHINTPROCESS() { Stop(); }

void AUTOHINTPROCESS::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  StopLocked();
  unavailable_.clear();
}

bool AUTOHINTPROCESS::Unavailable(std::string* why) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (why) *why = unavailable_;
  return !unavailable_.empty();
}

void AUTOHINTPROCESS::TryAgain() {
  std::lock_guard<std::mutex> lock(mutex_);
  unavailable_.clear();
}

pid_t AUTOHINTPROCESS::Pid() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const CHILD& child : children_)
    if (child.pid > 0) return child.pid;
  return -1;
}

std::vector<pid_t> AUTOHINTPROCESS::Pids() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<pid_t> pids;
  for (const CHILD& child : children_)
    if (child.pid > 0) pids.push_back(child.pid);
  return pids;
}

int AUTOHINTPROCESS::Size() {
  std::lock_guard<std::mutex> lock(mutex_);
  return size_;
}

void AUTOHINTPROCESS::SetSize(int children) {
  std::lock_guard<std::mutex> lock(mutex_);
  StopLocked();
  unavailable_.clear();
  size_ = children > 0 ? std::min(children, kMaxChildren) : DefaultPoolSize();
  children_.assign(static_cast<size_t>(size_), CHILD());
}

void AUTOHINTPROCESS::StopLocked() {
  DropQueue();
  // All are told first, then waited for: they end side by side.
  for (CHILD& child : children_) CloseChild(child);
  ReapLeaving(true);
}

void AUTOHINTPROCESS::LetGo() {
  std::lock_guard<std::mutex> lock(mutex_);
  DropQueue();
  for (CHILD& child : children_) CloseChild(child);
}

void AUTOHINTPROCESS::StopChild(CHILD& child) {
  const pid_t pid = child.pid;
  CloseChild(child);
  if (pid <= 0) return;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  leaving_.erase(std::remove(leaving_.begin(), leaving_.end(), pid), leaving_.end());
}

void AUTOHINTPROCESS::CloseChild(CHILD& child) {
  // Closing its input ends the child; one still busy with requests sent
  // ahead ends when it next writes to the closed pipe.
  if (child.toChild >= 0) close(child.toChild);
  if (child.fromChild >= 0) close(child.fromChild);
  if (child.pid > 0) leaving_.push_back(child.pid);
  // What this child was still to answer will not come.
  for (const PENDING& p : child.pending) {
    const auto it = answers_.find(p.key);
    if (it != answers_.end() && it->second.state == ANSWER::kWaiting) answers_.erase(it);
  }
  child = CHILD();
}

void AUTOHINTPROCESS::ReapLeaving(bool block) {
  size_t kept = 0;
  for (const pid_t pid : leaving_) {
    int status = 0;
    pid_t r;
    while ((r = waitpid(pid, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
    }
    if (r == 0) leaving_[kept++] = pid;  // still running
  }
  leaving_.resize(kept);
}

// Whether the child has ended since it last answered (it is then reaped).
bool AUTOHINTPROCESS::HasExited(CHILD& child) {
  int status = 0;
  pid_t r;
  while ((r = waitpid(child.pid, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (r == 0) return false;
  child.pid = -1;  // reaped, or not ours to wait for any more
  return true;
}

void AUTOHINTPROCESS::StopExited() {
  for (CHILD& child : children_)
    if (child.pid > 0 && HasExited(child)) StopChild(child);
  ReapLeaving(false);
}

// Starts the child without waiting for it: its greeting is the first
// answer to come.
bool AUTOHINTPROCESS::Start(CHILD& child, std::string& message) {
  int in[2], out[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) {
    message = std::strerror(errno);
    return false;
  }
  if (pipe2(out, O_CLOEXEC) != 0) {
    message = std::strerror(errno);
    close(in[0]);
    close(in[1]);
    return false;
  }
  // Our end of the answers only: the child's stdout stays blocking. A
  // larger pipe lets the child run further ahead (best effort).
  fcntl(out[0], F_SETFL, fcntl(out[0], F_GETFL) | O_NONBLOCK);
  fcntl(out[0], F_SETPIPE_SZ, 1 << 20);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[1], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // Our own child when the hinter's library loads here: it loads it the
  // same way, quiet log and arena included, so it needs no preloaded
  // module. Python's otherwise, with the log module.
  const bool own =
      !hinterProgram.empty() && access(hinterProgram.c_str(), X_OK) == 0 && libraryLoads && libraryLoads(nullptr);
  const std::string& program = own ? hinterProgram : python;
  const char* ownArgv[] = {program.c_str(), nullptr};
  const char* pythonArgv[] = {program.c_str(), "-c", kBridgeScript, nullptr};
  const char* const* argv = own ? ownArgv : pythonArgv;
  std::string preload;
  const std::vector<char*> env = ChildEnvironment(own ? std::string() : logModule, preload);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in[1]);
  close(out[1]);
  if (rc != 0) {
    close(in[0]);
    close(out[0]);
    message = "cannot start " + program + ": " + std::strerror(rc);
    return false;
  }
  child = CHILD();
  child.program = program;
  child.pid = pid;
  child.toChild = in[0];
  child.fromChild = out[0];
  child.pending.push_back(PENDING());  // the greeting
  ++childStarts_;
  return true;
}

AUTOHINTPROCESS::CHILD* AUTOHINTPROCESS::Route(bool& started, std::string& message) {
  started = false;
  // A hinter that could not run is not started again for every glyph.
  if (!unavailable_.empty()) {
    message = unavailable_;
    return nullptr;
  }
  CHILD* best = nullptr;
  for (CHILD& child : children_)
    if (child.pid > 0 && (!best || child.load < best->load)) best = &child;
  if (best && best->load < kSpreadLoad) return best;
  for (CHILD& child : children_) {
    if (child.pid > 0) continue;
    std::string why;
    if (Start(child, why)) {
      started = true;
      return &child;
    }
    if (!best) message = unavailable_ = why;
    break;
  }
  return best;
}

void AUTOHINTPROCESS::StartAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!unavailable_.empty() || size_ <= 1 || vx::UsableCores() <= 1) return;
  StopExited();
  // With none running, the first is waited for until it is ready: one that
  // cannot run the hinter is the only one started for the job.
  if (!AnyChildRunning()) {
    CHILD& first = children_.front();
    std::string message;
    if (!Start(first, message)) {
      unavailable_ = message;
      return;
    }
    for (;;) {
      if (TakeReplies(KEY(), message) == WAIT::kNotLoaded) {
        StopLocked();
        return;
      }
      if (first.pid <= 0 || !unavailable_.empty()) return;  // it ended before it was ready
      if (first.pending.empty()) break;                     // its greeting came
      if (!Pump(true)) return;
    }
  }
  for (CHILD& child : children_) {
    if (child.pid > 0) continue;
    std::string why;
    if (!Start(child, why)) break;  // those running serve the job
  }
}

void AUTOHINTPROCESS::Enqueue(CHILD& child, std::string_view fontInfo, std::string_view bez, const KEY& key,
                              bool keep) {
  auto block = [&](const char* kind, std::string_view data) {
    child.outbox.append(kind).append(" ").append(std::to_string(data.size())).append("\n").append(data);
  };
  if (child.infoSent != key.info) {
    block("F", fontInfo);
    child.infoSent = key.info;
  }
  block("G", bez);
  ANSWER& answer = answers_[key];
  answer.state = ANSWER::kWaiting;
  answer.keep = keep;
  answer.queued = false;
  child.pending.push_back(PENDING{key, bez.size()});
  child.load += bez.size();
}

bool AUTOHINTPROCESS::Pump(bool wait) {
  std::vector<pollfd> fds;
  std::vector<CHILD*> owners;
  for (CHILD& child : children_) {
    if (child.pid <= 0) continue;
    const bool writing = child.outboxSent < child.outbox.size();
    fds.push_back({child.fromChild, POLLIN, 0});
    fds.push_back({child.toChild, static_cast<short>(writing ? POLLOUT : 0), 0});
    owners.push_back(&child);
  }
  if (owners.empty()) return false;
  int ready;
  while ((ready = poll(fds.data(), fds.size(), wait ? -1 : 0)) < 0 && errno == EINTR) {
  }
  if (ready < 0) return false;
  for (size_t k = 0; k < owners.size(); ++k) {
    CHILD& child = *owners[k];
    const pollfd& in = fds[2 * k];
    const pollfd& out = fds[2 * k + 1];
    bool gone = false;
    // Answers first: a child that has ended may have answered before.
    if (in.revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[65536];
      const ssize_t r = read(child.fromChild, buffer, sizeof buffer);
      if (r == 0) gone = true;
      if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) gone = true;
      if (r > 0) child.inbox.append(buffer, static_cast<size_t>(r));
    }
    const bool writing = child.outboxSent < child.outbox.size();
    if (writing && (out.revents & (POLLERR | POLLHUP))) gone = true;
    if (!gone && (out.revents & POLLOUT)) {
      // The child's input is a socket, so a child that has died gives an
      // error here instead of a SIGPIPE for the whole program.
      const ssize_t w = send(child.toChild, child.outbox.data() + child.outboxSent,
                             child.outbox.size() - child.outboxSent, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) gone = true;
      if (w > 0) child.outboxSent += static_cast<size_t>(w);
      if (child.outboxSent == child.outbox.size()) {
        child.outbox.clear();
        child.outboxSent = 0;
      }
    }
    if (gone) {
      if (!child.pending.empty() && child.pending.front().key.info == 0) NoteEndBeforeReady(child);
      StopChild(child);
    }
  }
  return true;
}

// A child that ends before it has said it is ready: one whose greeting
// says it could not load the hinter, or that exited without one (it could
// not run), leaves the hinter unavailable; one ended by a signal (killed)
// is only replaced.
void AUTOHINTPROCESS::NoteEndBeforeReady(CHILD& child) {
  std::string kind, data;
  if (NextReply(child, kind, data) > 0) {
    if (kind == "ER") unavailable_ = data.empty() ? "the autohinter did not start" : data;
    return;
  }
  if (child.toChild >= 0) close(child.toChild);
  child.toChild = -1;
  int status = 0;
  pid_t r;
  while ((r = waitpid(child.pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (r != child.pid) return;
  child.pid = -1;  // reaped
  if (WIFEXITED(status))
    unavailable_ = "the autohinter ended before it was ready (" + child.program + " exited with status " +
                   std::to_string(WEXITSTATUS(status)) + ")";
}

int AUTOHINTPROCESS::NextReply(CHILD& child, std::string& kind, std::string& data) {
  std::string& inbox = child.inbox;
  const size_t end = inbox.find('\n', child.inboxTaken);
  if (end == std::string::npos) return inbox.size() - child.inboxTaken > 64 ? -1 : 0;
  const std::string head = inbox.substr(child.inboxTaken, end - child.inboxTaken);
  const size_t sp = head.find(' ');
  if (sp == std::string::npos || head.size() > 64) return -1;
  char* stop = nullptr;
  const long n = std::strtol(head.c_str() + sp + 1, &stop, 10);
  if (n < 0 || n > (64 << 20) || !stop || *stop) return -1;
  if (inbox.size() - (end + 1) < static_cast<size_t>(n)) return 0;
  kind = head.substr(0, sp);
  data.assign(inbox, end + 1, static_cast<size_t>(n));
  child.inboxTaken = end + 1 + static_cast<size_t>(n);
  if (child.inboxTaken == inbox.size() || child.inboxTaken > (1u << 20)) {
    inbox.erase(0, child.inboxTaken);
    child.inboxTaken = 0;
  }
  return 1;
}

// Files each child's answers in the order they were asked for; the one of
// `key` stays even when it was not asked for ahead (its Run takes it).
AUTOHINTPROCESS::WAIT AUTOHINTPROCESS::TakeReplies(const KEY& key, std::string& message) {
  for (CHILD& child : children_) {
    if (child.pid <= 0) continue;
    std::string kind, data;
    int got;
    while ((got = NextReply(child, kind, data)) > 0) {
      if (child.pending.empty()) break;  // an answer nobody asked for
      const PENDING asked = std::move(child.pending.front());
      child.pending.pop_front();
      child.load -= asked.size;
      if (asked.key.info == 0) {
        if (kind == "OK") continue;  // the greeting
        message = unavailable_ = data.empty() ? "the autohinter did not start" : data;
        return WAIT::kNotLoaded;
      }
      const auto it = answers_.find(asked.key);
      if (it == answers_.end()) continue;
      it->second.state = kind == "OK" ? ANSWER::kHinted : ANSWER::kRefused;
      it->second.text = std::move(data);
      if (!it->second.keep && asked.key != key) answers_.erase(it);  // forgotten on its way
    }
    // A child that speaks out of turn is not to be trusted with the rest.
    if (got != 0 && child.pid > 0) StopChild(child);
  }
  // Those that have answered have room for more.
  Feed();
  return WAIT::kAnswered;
}

// Takes the children's answers until the one of `key` has come; the others
// wait in `answers_` for their glyphs.
AUTOHINTPROCESS::WAIT AUTOHINTPROCESS::Await(const KEY& key, ANSWER& answer, std::string& message) {
  for (;;) {
    if (TakeReplies(key, message) == WAIT::kNotLoaded) return WAIT::kNotLoaded;
    const auto it = answers_.find(key);
    if (it == answers_.end()) return WAIT::kLost;  // its child has gone
    if (it->second.state != ANSWER::kWaiting) {
      answer = it->second;
      if (!answer.keep) answers_.erase(it);
      return WAIT::kAnswered;
    }
    if (!Pump(true)) return WAIT::kLost;
  }
}

bool AUTOHINTPROCESS::Run(const std::string& fontInfo, const std::string& bez, std::string& out, std::string& message) {
  return Run(fontInfo, bez, BezHash(bez), out, message);
}

bool AUTOHINTPROCESS::Run(const std::string& fontInfo, const std::string& bez, uint64_t bezHash, std::string& out,
                          std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  const KEYREF ref = Key(fontInfo, bez, bezHash);
  // A glyph held back for the local hinter, or one asked for while no child
  // runs, is hinted here unless the local hinter cannot serve.
  const LOCALHINTER local = allowLocal ? g_localHinter.load() : nullptr;
  const auto asked = answers_.find(ref);
  const bool queued = asked != answers_.end() && asked->second.queued;
  if (local && (asked == answers_.end() || queued)) {
    const auto h = held_.find(ref);
    const bool held = h != held_.end();
    if (held || !AnyChildRunning()) {
      int asks = 0;
      if (held) {
        heldLoad_ -= h->second.size;
        asks = h->second.asks;
        held_.erase(h);
      }
      std::string text;
      const int r = local(fontInfo, bez, text, message);
      if (r >= 0) {
        ++localAnswers_;
        if (queued) queuedLoad_ -= bez.size();
        // Kept, as an answer asked for ahead is, for identical glyphs: of
        // those held, only for one another glyph asked for too.
        if ((held && asks > 1) || queued)
          answers_[KEY(ref)] = ANSWER{r == 1 ? ANSWER::kHinted : ANSWER::kRefused, r == 1 ? text : message, true};
        if (r == 1) out = std::move(text);
        return r == 1;
      }
      message.clear();
    }
  }
  const KEY key(ref);
  for (int attempt = 0; attempt < 2; ++attempt) {
    ANSWER answer;
    const auto it = answers_.find(key);
    if (it != answers_.end() && it->second.state != ANSWER::kWaiting) {
      answer = it->second;
    } else {
      bool started = false;
      if (it == answers_.end()) {
        StopExited();
        CHILD* child = Route(started, message);
        if (!child) return false;
        Enqueue(*child, fontInfo, bez, key, false);
      } else if (it->second.queued) {
        // Asked for ahead and still waiting in the pool: it goes now.
        StopExited();
        if (!SendNow(fontInfo, bez, key, it->second, message)) return false;
      }
      const WAIT wait = Await(key, answer, message);
      if (wait == WAIT::kNotLoaded) {
        StopLocked();
        return false;
      }
      if (wait == WAIT::kLost) {
        // Nothing left to wait on while the glyph is still asked for: start
        // afresh.
        if (answers_.count(key)) StopLocked();
        message = unavailable_.empty() ? "the autohinter stopped" : unavailable_;
        // A child that was started for this glyph died on it: another one
        // would too.
        if (started) return false;
        continue;
      }
    }
    if (answer.state == ANSWER::kHinted)
      out = answer.text;
    else
      message = answer.text;
    return answer.state == ANSWER::kHinted;
  }
  return false;
}

void AUTOHINTPROCESS::Ahead(const std::string& fontInfo, const std::string& bez) { Ahead(fontInfo, bez, BezHash(bez)); }

void AUTOHINTPROCESS::Ahead(const std::string& fontInfo, const std::string& bez, uint64_t bezHash) {
  std::lock_guard<std::mutex> lock(mutex_);
  const KEYREF ref = Key(fontInfo, bez, bezHash);
  if (const auto it = answers_.find(ref); it != answers_.end()) {  // an identical glyph was asked for
    it->second.keep = true;
    return;
  }
  if (const auto h = held_.find(ref); h != held_.end()) {  // an identical glyph is held
    ++h->second.asks;
    return;
  }
  // Held back for the local hinter while the job is small, or whatever its
  // size when the process has one core only (a child would only take turns
  // with the writer on it, and its start costs more than it hints); once
  // it is not, the glyphs held go to the children with the rest.
  // The cores are counted as a job's first glyph is held (only while the
  // glyph could be held: with children running it goes to them).
  const bool mayHold = allowLocal && g_localHinter.load() && !AnyChildRunning();
  if (mayHold && heldOrders_ == 0) oneCore_ = vx::UsableCores() <= 1;
  if (mayHold && (oneCore_ || heldLoad_ + bez.size() <= kSpreadLoad)) {
    held_.emplace(KEY(ref), HELD{bez.size(), heldOrders_++});
    heldLoad_ += bez.size();
    return;
  }
  if (heldOrders_ != 0) SpillHeld();
  // A hinter that could not run is not asked (Run reports why).
  if (!unavailable_.empty()) return;
  // The glyph waits in the pool until a child has room for it. A child
  // that has died is found by Pump (its answers end), and the glyphs it had
  // are asked again by Run.
  const KEY key(ref);
  answers_[key] = ANSWER{ANSWER::kWaiting, std::string(), true, true};
  queue_.push_back(QUEUED{key, bez.size()});
  queuedLoad_ += bez.size();
  // A child given work with nothing else to write begins at once. Else the
  // requests wait in the outboxes, and a look every few glyphs, which also
  // takes the answers come and gives their children more, keeps the
  // children fed with far fewer system calls.
  if (Feed() || ++aheadCount_ % 16 == 0) {
    Pump(false);
    std::string message;
    if (TakeReplies(KEY(), message) == WAIT::kNotLoaded) StopLocked();
  }
}

void AUTOHINTPROCESS::Forget() {
  std::lock_guard<std::mutex> lock(mutex_);
  DropQueue();
  held_.clear();
  heldOrders_ = 0;
  heldLoad_ = 0;
  for (auto it = answers_.begin(); it != answers_.end();) {
    if (it->second.state == ANSWER::kWaiting) {
      it->second.keep = false;
      ++it;
    } else {
      it = answers_.erase(it);
    }
  }
}

// ---------------------------------------------------------------------------
// Glyphs in bez form

namespace {

// The text of each number below kBezTableSize with the space after it (all
// eight bytes are stored, those past the space overwritten after), and its
// length with the space.
constexpr unsigned kBezTableSize = 10000;
struct BEZDIGITS {
  std::array<std::array<char, 8>, kBezTableSize> text{};
  std::array<uint8_t, kBezTableSize> length{};
};
constexpr BEZDIGITS kDigits = [] {
  BEZDIGITS d;
  for (unsigned n = 0; n < kBezTableSize; ++n) {
    const unsigned count = n >= 1000 ? 4 : n >= 100 ? 3 : n >= 10 ? 2 : 1;
    for (unsigned k = count, rest = n; k-- > 0; rest /= 10) d.text[n][k] = char('0' + rest % 10);
    d.text[n][count] = ' ';
    d.length[n] = uint8_t(count + 1);
  }
  return d;
}();

// A glyph in bez form, written straight into a buffer of the thread's that
// always has room for one more element: its numbers, each followed by a
// space, and its operator and newline. The node behind each element goes
// into a second buffer of the thread's, which also always has room for one.
class BEZTEXT {
 public:
  BEZTEXT() : buf_(Scratch()), owners_(OwnerScratch()) {
    if (buf_.size() < kRoom) buf_.resize(kRoom);
    p_ = buf_.data();
    limit_ = buf_.data() + (buf_.size() - kRoom);
    owner_ = owners_.data();
    ownerEnd_ = owners_.data() + owners_.size();
  }
  // `v` as std::to_chars writes it, and a space, from `p`; the end. The
  // common coordinate, below 10,000, has its text from a table in one
  // store.
  __attribute__((always_inline)) static char* Put(char* p, long v) {
    unsigned long u = static_cast<unsigned long>(v);
    if (v < 0) {
      *p++ = '-';
      u = 0UL - u;
    }
    if (u < kBezTableSize) {
      std::memcpy(p, kDigits.text[u].data(), 8);
      return p + kDigits.length[u];
    }
    p = std::to_chars(p, p + 24, u).ptr;
    *p++ = ' ';
    return p;
  }
  // Where the next number goes: an element's numbers are put from here
  // (kept in a register, not reread after each byte), then End(p, ...).
  char* At() const { return p_; }
  void End(const char* op) { End(p_, op); }
  __attribute__((always_inline)) void End(char* p, const char* op) {
    p[0] = op[0];
    p[1] = op[1];
    p[2] = '\n';
    p_ = p + 3;
    if (p_ > limit_) [[unlikely]] {
      const size_t used = size_t(p_ - buf_.data());
      buf_.resize(2 * buf_.size());
      p_ = buf_.data() + used;
      limit_ = buf_.data() + (buf_.size() - kRoom);
    }
  }
  // A path element's end, drawn by the node `owner`.
  void End(char* p, const char* op, int owner) {
    End(p, op);
    *owner_++ = owner;
    if (owner_ == ownerEnd_) [[unlikely]] {
      const size_t used = owners_.size();
      owners_.resize(2 * used);
      owner_ = owners_.data() + used;
      ownerEnd_ = owners_.data() + owners_.size();
    }
  }
  std::string Text() const { return std::string(buf_.data(), size_t(p_ - buf_.data())); }
  void Owners(std::vector<int>* owners) const { owners->assign(owners_.data(), owner_); }

 private:
  static constexpr size_t kRoom = 6 * 25 + 3;  // six numbers at most
  static std::vector<char>& Scratch() {
    thread_local std::vector<char> scratch(16384);
    return scratch;
  }
  static std::vector<int>& OwnerScratch() {
    thread_local std::vector<int> scratch(1024);
    return scratch;
  }
  std::vector<char>& buf_;
  std::vector<int>& owners_;
  char* p_;
  char* limit_;  // past this, less than kRoom is left
  int* owner_;
  int* ownerEnd_;
};

// std::lround for the coordinates of an outline (well inside the range of
// a long): halves away from zero, without a call.
long Round(double v) {
  long r = static_cast<long>(v);  // toward zero; v - r is exact
  const double rest = v - static_cast<double>(r);
  if (rest >= 0.5) ++r;
  if (rest <= -0.5) --r;
  return r;
}

// The path elements of a glyph layer as the hinter is given them, between
// its start ("sc") and its end ("ed"), handed to `out`: each contour's
// move (out.Move), its lines and curves (out.Element, the controls rounded
// already) and its closing (out.Close), each with the node that draws it.
template <class SINK>
__attribute__((always_inline)) inline void WalkHinterPath(const GLYPH* glyph, int l, bool reverse, SINK& out) {
  const int L = glyph->layers;
  // A segment: its node (owner), whether a curve, its controls and its end.
  // Drawn forwards each goes out as it is found; backwards, a contour's
  // segments are kept (the thread's lists, from one contour and one glyph
  // to the next) and go out from the last, each from its end to its start,
  // controls swapped.
  struct SEG {
    int owner;
    bool curve;
    double c1x, c1y, c2x, c2y;
    int x, y;
  };
  thread_local std::vector<SEG> segs;
  thread_local std::vector<std::pair<int, int>> offs;
  // An element with its controls rounded already (a curve's from the
  // nodes are whole units, rounded as they are).
  auto put = [&](bool curve, long ax, long ay, long bx, long by, int x, int y, int owner)
      __attribute__((always_inline)) {
    out.Element(curve, ax, ay, bx, by, x, y, owner);
  };
  auto emit = [&](bool curve, double ax, double ay, double bx, double by, int x, int y, int owner)
      __attribute__((always_inline)) {
    if (curve)
      put(true, Round(ax), Round(ay), Round(bx), Round(by), x, y, owner);
    else
      put(false, 0, 0, 0, 0, x, y, owner);
  };
  // The node records one after another, each read once.
  const NODE* node = glyph->nodeCount > 0 ? glyph->GetNode(0) : nullptr;
  auto next = [L](const NODE* n) {
    return reinterpret_cast<const NODE*>(reinterpret_cast<const uint16_t*>(n) + n->Size(L) / 2);
  };
  for (int i = 0; i < glyph->nodeCount;) {
    const int start = i;
    segs.clear();
    offs.clear();
    const int sx = node->X(0, l, L), sy = node->Y(0, l, L);
    out.Move(sx, sy, start);
    int count = 0, lx = sx, ly = sy;  // segments so far, and where the last ends
    // The controls are whole units (the nodes') or any (raised from a
    // quadratic run).
    auto segment = [&](int owner, bool curve, auto c1x, auto c1y, auto c2x, auto c2y, int x, int y)
        __attribute__((always_inline)) {
      if (reverse)
        segs.push_back({owner, curve, double(c1x), double(c1y), double(c2x), double(c2y), x, y});
      else if constexpr (std::is_integral_v<decltype(c1x)>)
        put(curve, c1x, c1y, c2x, c2y, x, y, owner);
      else
        emit(curve, c1x, c1y, c2x, c2y, x, y, owner);
      ++count;
      lx = x;
      ly = y;
    };
    // Quadratic runs are raised to cubic pieces, the first from where the
    // last segment ends.
    auto flush = [&](int owner, int tx, int ty) __attribute__((always_inline)) {
      double cx = lx, cy = ly;
      for (size_t k = 0; k < offs.size(); ++k) {
        double ex = tx, ey = ty;
        if (k + 1 < offs.size()) {
          ex = (offs[k].first + offs[k + 1].first) / 2.0;
          ey = (offs[k].second + offs[k + 1].second) / 2.0;
        }
        const double qx = offs[k].first, qy = offs[k].second;
        segment(owner, true, cx + 2 * (qx - cx) / 3, cy + 2 * (qy - cy) / 3, ex + 2 * (qx - ex) / 3,
                ey + 2 * (qy - ey) / 3, static_cast<int>(Round(ex)), static_cast<int>(Round(ey)));
        cx = ex;
        cy = ey;
      }
      offs.clear();
    };
    int k = start + 1;
    for (node = k < glyph->nodeCount ? next(node) : nullptr; k < glyph->nodeCount; ++k, node = next(node)) {
      const NODE* n = node;
      const int type = n->Type();
      if (type == nMOVE) break;  // the next contour's start
      const int x = n->X(0, l, L), y = n->Y(0, l, L);
      if (type == nOFF) {
        offs.emplace_back(x, y);
      } else if (type == nCURVE) {
        segment(k, true, n->X(1, l, L), n->Y(1, l, L), n->X(2, l, L), n->Y(2, l, L), x, y);
      } else if (!offs.empty()) {
        flush(k, x, y);
      } else {
        segment(k, false, 0, 0, 0, 0, x, y);
      }
    }
    const int end = k - 1;
    if (!offs.empty()) flush(end, sx, sy);
    // The implicit closing line, when the contour does not end on its start.
    if (count > 0 && (lx != sx || ly != sy)) segment(end, false, 0.0, 0.0, 0.0, 0.0, sx, sy);
    for (size_t j = segs.size(); j-- > 0;) {
      const SEG& g = segs[j];
      const int px = j > 0 ? segs[j - 1].x : sx, py = j > 0 ? segs[j - 1].y : sy;
      emit(g.curve, g.c2x, g.c2y, g.c1x, g.c1y, px, py, g.owner);
    }
    out.Close();
    i = end + 1;
  }
}

// The bez text's lines, written as they come.
struct BEZTEXTSINK {
  BEZTEXT& text;
  __attribute__((always_inline)) void Move(int x, int y, int owner) {
    text.End(BEZTEXT::Put(BEZTEXT::Put(text.At(), x), y), "mt", owner);
  }
  __attribute__((always_inline)) void Element(bool curve, long ax, long ay, long bx, long by, int x, int y, int owner) {
    char* p = text.At();
    if (curve) {
      p = BEZTEXT::Put(p, ax);
      p = BEZTEXT::Put(p, ay);
      p = BEZTEXT::Put(p, bx);
      p = BEZTEXT::Put(p, by);
    }
    p = BEZTEXT::Put(p, x);
    p = BEZTEXT::Put(p, y);
    text.End(p, curve ? "ct" : "dt", owner);
  }
  __attribute__((always_inline)) void Close() { text.End("cp"); }
};

// The same elements in the reader's compact form (AutohintLibraryPathOf):
// an operator, then its numbers as the text's reader takes them (the low
// 32 bits of each), written from `at`, which has room for them all.
struct PATHSINK {
  int32_t* at;
  __attribute__((always_inline)) void Move(int x, int y, int) {
    at[0] = kHinterPathMove;
    at[1] = x;
    at[2] = y;
    at += 3;
  }
  __attribute__((always_inline)) void Element(bool curve, long ax, long ay, long bx, long by, int x, int y, int) {
    if (curve) {
      at[0] = kHinterPathCurve;
      at[1] = int32_t(uint32_t(ax));
      at[2] = int32_t(uint32_t(ay));
      at[3] = int32_t(uint32_t(bx));
      at[4] = int32_t(uint32_t(by));
      at[5] = x;
      at[6] = y;
      at += 7;
    } else {
      at[0] = kHinterPathLine;
      at[1] = x;
      at[2] = y;
      at += 3;
    }
  }
  __attribute__((always_inline)) void Close() { *at++ = kHinterPathClose; }
};

}  // namespace

std::string GlyphToBez(const GLYPH* glyph, int layer, bool reverse, std::vector<int>* owners) {
  const int l = std::clamp(layer, 0, glyph->layers - 1);
  BEZTEXT text;
  text.End("sc");
  BEZTEXTSINK sink{text};
  WalkHinterPath(glyph, l, reverse, sink);
  text.End("ed");
  if (owners) text.Owners(owners);
  return text.Text();
}

void GlyphToHinterPath(const GLYPH* glyph, int layer, bool reverse, std::vector<int32_t>* path) {
  // Each node gives one element at most (a curve's seven numbers), and a
  // contour its move, closing line and closing besides.
  const size_t room = 11 * size_t(std::max(glyph->nodeCount, 0)) + 1;
  if (path->size() < room) path->resize(room);
  PATHSINK sink{path->data()};
  WalkHinterPath(glyph, std::clamp(layer, 0, glyph->layers - 1), reverse, sink);
  path->resize(size_t(sink.at - path->data()));
}

// The hinter wants counter-clockwise outer contours; a clockwise glyph is
// handed over reversed, and every path element remembers the node of the
// user's outline that draws it, so hint sets map back exactly.
AUTOHINTOUTLINE HinterOutline(const GLYPH* glyph, int master, int clockwise) {
  AUTOHINTOUTLINE outline;
  const int layer = std::clamp(master, 0, glyph->layers - 1);
  outline.reverse = glyph->nodeCount > 0 && (clockwise >= 0 ? clockwise : glyph->IsOuterContourClockwise(layer)) != 0;
  outline.bez = GlyphToBez(glyph, layer, outline.reverse, &outline.owners);
  outline.bezHash = AUTOHINTPROCESS::BezHash(outline.bez);
  return outline;
}

namespace {

// The characters of the hinter's answer: those that separate words, the
// comment sign, and the rest.
constexpr uint8_t kBezWord = 0, kBezSpace = 1, kBezComment = 2;
constexpr std::array<uint8_t, 256> kBezChar = [] {
  std::array<uint8_t, 256> kinds{};
  for (const char c : {' ', '\n', '\t', '\r', '\v', '\f'}) kinds[uint8_t(c)] = kBezSpace;
  kinds[uint8_t('%')] = kBezComment;
  return kinds;
}();
// The characters of a path element's numbers and the spaces between them.
constexpr std::array<bool, 256> kBezElementChar = [] {
  std::array<bool, 256> is{};
  for (const char c : {' ', '-', '.', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}) is[uint8_t(c)] = true;
  return is;
}();

// The end of a run of path-element characters from `q`: sixteen at a time
// while sixteen lie before `end`, then one by one up to the answer's
// terminating NUL, which is none.
[[gnu::always_inline]] inline const char* ElementRunEnd(const char* q, const char* end) {
#if defined(__SSE2__)
  // The sign, the point and the digits are '-' (0x2d) to '9' (0x39) but
  // for '/'; and the space.
  const __m128i minus = _mm_set1_epi8('-'), span = _mm_set1_epi8('9' - '-'), slash = _mm_set1_epi8('/'),
                space = _mm_set1_epi8(' ');
  while (end - q >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const __m128i from = _mm_sub_epi8(v, minus);
    __m128i is = _mm_cmpeq_epi8(_mm_min_epu8(from, span), from);
    is = _mm_andnot_si128(_mm_cmpeq_epi8(v, slash), is);
    is = _mm_or_si128(is, _mm_cmpeq_epi8(v, space));
    const unsigned other = unsigned(_mm_movemask_epi8(is)) ^ 0xffffu;
    if (other) return q + __builtin_ctz(other);
    q += 16;
  }
#else
  (void)end;
#endif
  while (kBezElementChar[uint8_t(*q)]) ++q;
  return q;
}

// Past the newline from `q` on, or `end` without one. A short line (the
// hinter's comments) ends within the sixteen bytes looked at first.
[[gnu::always_inline]] inline const char* PastLineEnd(const char* q, const char* end) {
#if defined(__SSE2__)
  if (end - q >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    const unsigned newline = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
    if (newline) return q + __builtin_ctz(newline) + 1;
    q += 16;
  }
#endif
  const void* lineEnd = std::memchr(q, '\n', size_t(end - q));
  return lineEnd ? static_cast<const char*>(lineEnd) + 1 : end;
}

__attribute__((noinline)) bool BezNumberByStrtod(const char* begin, const char* end, double* value) {
  const std::string word(begin, end);
  char* stop = nullptr;
  *value = std::strtod(word.c_str(), &stop);
  return stop && *stop == 0;
}

// A word of the hinter's answer as a number, as strtod reads the whole
// word. Plain integers (nearly every word) and decimals of fifteen digits at
// most (the hinter writes two places) are read without it: a decimal's
// digits as an integer, exact, divided by its power of ten, exact too, is
// the nearest double to the decimal, strtod's answer.
inline bool BezNumber(const char* begin, const char* end, double* value) {
  const char* p = begin + (begin < end && *begin == '-');
  if (p < end && end - p <= 15) {
    long v = 0;
    const char* q = p;
    for (; q < end && static_cast<unsigned>(*q - '0') < 10; ++q) v = v * 10 + (*q - '0');
    if (q == end) {
      *value = double(*begin == '-' ? -v : v);
      return true;
    }
    if (*q == '.') {
      const char* const point = q;
      for (++q; q < end && static_cast<unsigned>(*q - '0') < 10; ++q) v = v * 10 + (*q - '0');
      if (q == end && end - p >= 2) {
        static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
        const double magnitude = double(v) / kTens[end - point - 1];
        *value = *begin == '-' ? -magnitude : magnitude;
        return true;
      }
    }
  }
  return BezNumberByStrtod(begin, end, value);
}

// Whether BezNumber reads `begin`..`end` as a number, mostly without reading
// its value: digits with a sign and a decimal point are numbers, a word that
// starts with a letter and not with "inf" or "nan" is none, and any other
// form is left to BezNumber.
bool IsBezNumber(const char* begin, const char* end) {
  const char c = *begin;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    // Only "inf" and "nan" (in any case) start a number with a letter.
    if (end - begin < 3) return false;
    const char lower[3] = {char(c | 0x20), char(begin[1] | 0x20), char(begin[2] | 0x20)};
    if (std::memcmp(lower, "inf", 3) != 0 && std::memcmp(lower, "nan", 3) != 0) return false;
  }
  const char* p = begin + (c == '-' || c == '+');
  bool digit = false, point = false;
  for (; p < end; ++p) {
    if (*p >= '0' && *p <= '9') {
      digit = true;
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (p == end && digit) return true;
  double v;
  return BezNumber(begin, end, &v);
}

// A plain integer from `p`, a sign and fifteen digits at most, as the
// answer's words are valued: the end of its digits, or null for any other
// form.
const char* PlainInteger(const char* p, long* value) {
  const bool minus = *p == '-';
  const char* const digits = p + minus;
  unsigned long v = 0;  // wraps past fifteen digits, which are refused
  const char* q = digits;
  for (unsigned d; (d = unsigned(uint8_t(*q)) - '0') < 10; ++q) v = v * 10 + d;
  if (q == digits || q - digits > 15) return nullptr;
  *value = minus ? -static_cast<long>(v) : static_cast<long>(v);
  return q;
}

SHINT StemOf(int16_t position, int16_t width) {
  SHINT h;
  h.position = position;
  h.width = width;
  return h;
}

// The first stem of a one-layer list that GLYPHHINTS::HintsEqual finds
// equal to (position, width), or the list's size: each stem is compared
// whole with the one given and with it turned round, where that fits.
int SameSpanIndex(const std::vector<SHINT>& list, int16_t position, int16_t width) {
  static_assert(sizeof(SHINT) == sizeof(uint32_t));
  auto bits = [](int p, int w) {
    const SHINT h = StemOf(static_cast<int16_t>(p), static_cast<int16_t>(w));
    uint32_t v;
    std::memcpy(&v, &h, sizeof v);
    return v;
  };
  const uint32_t same = bits(position, width);
  // A listed stem a is the one given b turned round when b.position +
  // b.width == a.position and b.width == -a.width, as ints.
  const int turnedPosition = position + width, turnedWidth = -width;
  const bool turns = turnedPosition >= INT16_MIN && turnedPosition <= INT16_MAX && turnedWidth <= INT16_MAX;
  const uint32_t turned = turns ? bits(turnedPosition, turnedWidth) : same;
  const SHINT* const data = list.data();
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t v;
    std::memcpy(&v, data + i, sizeof v);
    if (v == same || v == turned) return static_cast<int>(i);
  }
  return static_cast<int>(n);
}

// A stem's line from `s`, two plain integers and its operator as a word:
// the operator's end, with the stem's kind (1, 2) and the numbers as they
// are read one by one, or null for any other form.
[[gnu::always_inline]] inline const char* StemLineEnd(const char* s, const char* textEnd, int* kind, long* edge,
                                                      long* width) {
  const char* r = PlainInteger(s, edge);
  if (!r || *r != ' ' || !(r = PlainInteger(r + 1, width))) return nullptr;
  if (textEnd - r < 3 || r[0] != ' ' || r[1] != 'r' || (r[2] != 'b' && r[2] != 'y') ||
      (textEnd - r > 3 && kBezChar[uint8_t(r[3])] == kBezWord))
    return nullptr;
  *kind = r[2] == 'b' ? 1 : 2;
  return r + 3;
}

// Where a one-layer glyph's stem lines go: the stems by kind, the records
// of the hint sets, and where each set starts (ApplyAnswer's lists).
struct ONELAYERSTEMS {
  std::vector<SHINT>* stems;  // kinds 1 and 2
  std::vector<REPLACERECORD>* records;
  std::vector<size_t>* firsts;
  std::vector<int>* starts;
  bool* pendingNew;  // the next stem starts a set, at path element *element
  const int* element;
};

// A stem of a one-layer glyph's answer added to its lists: to the stems of
// its kind unless one equal to it is there, and to the current set.
[[gnu::always_inline]] inline void AddOneLayerStem(const ONELAYERSTEMS& to, int kind, int16_t position, int16_t width) {
  std::vector<SHINT>& list = to.stems[kind - 1];
  const int index = SameSpanIndex(list, position, width);
  if (index == static_cast<int>(list.size())) list.push_back(StemOf(position, width));
  if (*to.pendingNew) {
    to.firsts->push_back(to.records->size());
    to.starts->push_back(*to.element);
    *to.pendingNew = false;
  }
  to.records->push_back(REPLACERECORD{static_cast<uint16_t>(kind), index});
}

// The stem lines of a one-layer glyph's answer from `p` one after another,
// each two plain integers and its operator as a word, with the hinter's
// comment after it: each stem as ApplyAnswer adds it. The end of the last
// line read, or `p` when none is a stem's.
__attribute__((noinline)) const char* OneLayerStemLines(const char* p, const char* textEnd, const ONELAYERSTEMS& to) {
  while (p < textEnd) {
    int kind = 0;
    long edge = 0, width = 0;
    const char* const end = StemLineEnd(p, textEnd, &kind, &edge, &width);
    if (!end) break;
    // Integers of fifteen digits at most round to themselves.
    AddOneLayerStem(to, kind, static_cast<int16_t>(edge), static_cast<int16_t>(width));
    p = end;
    // The hinter's comment after it, the counts of the stem's path
    // elements: the rest of the line.
    if (textEnd - p >= 2 && p[0] == ' ' && p[1] == '%') p = PastLineEnd(p + 2, textEnd);
  }
  return p;
}

// std::lround of a stem's edge or width: Round where it is exact.
long RoundStem(double v) { return std::fabs(v) < 1e15 ? Round(v) : std::lround(v); }

}  // namespace

// ---------------------------------------------------------------------------
// CAutoColor

CAutoColor::CAutoColor(const AUTOHINTZONE* zones, int n, const AUTOHINTZONE* other, int m, const int32_t* hStems,
                       int hCount, const int32_t* vStems, int vCount, int unitsPerEm, uint32_t bridgeFlags,
                       AUTOHINTPROCESS* process)
    : flags(bridgeFlags), process_(process) {
  if (!process_) process_ = &SharedAutohintProcess();
  std::ostringstream s;
  auto item = [&](const char* key, const std::string& value) { s << key << " " << value << "\n"; };
  auto num = [&](const char* key, int value) { item(key, std::to_string(value)); };
  num("OrigEmSqUnits", unitsPerEm);
  item("FontName", "Anonymous");
  item("FlexOK", "false");
  if (zones && n > 0) {
    num("BaselineOvershoot", zones[0].lower);
    num("BaselineYCoord", zones[0].upper);
    if (n > 1) {
      num("LcHeight", zones[1].lower);
      num("LcOvershoot", zones[1].upper - zones[1].lower);
    }
    if (n > 2) {
      num("CapHeight", zones[2].lower);
      num("CapOvershoot", zones[2].upper - zones[2].lower);
    }
    if (n > 3) {
      num("AscenderHeight", zones[3].lower);
      num("AscenderOvershoot", zones[3].upper - zones[3].lower);
    }
    if (n > 4) {
      num("FigHeight", zones[4].lower);
      num("FigOvershoot", zones[4].upper - zones[4].lower);
    }
    if (n == 1 || n == 2) num("CapOvershoot", 0);
  } else {
    num("BaselineOvershoot", -250);
    num("BaselineYCoord", -250);
    num("CapHeight", 1100);
    num("AscenderHeight", 1100);
  }
  if (other && m > 0) {
    num("DescenderHeight", other[0].upper);
    num("DescenderOvershoot", other[0].lower - other[0].upper);
    if (m > 1) {
      num("Baseline5", other[1].upper);
      num("Baseline5Overshoot", other[1].lower - other[1].upper);
    }
    if (m > 2) {
      num("SuperiorBaseline", other[2].upper);
      num("SuperiorOvershoot", other[2].lower - other[2].upper);
    }
  }
  item("DominantH", StemList(hStems, hCount));
  item("StemSnapH", StemList(hStems, hCount));
  item("DominantV", StemList(vStems, vCount));
  item("StemSnapV", StemList(vStems, vCount));
  fontInfo = s.str();
}

CAutoColor::~CAutoColor() = default;

int CAutoColor::HintGlyph(int master, GLYPH* glyph, const AUTOHINTOUTLINE* given) {
  if (!glyph) return -1;
  AUTOHINTOUTLINE made;
  if (!given) made = HinterOutline(glyph, master);
  const AUTOHINTOUTLINE& outline = given ? *given : made;
  std::string result;
  if (!TakeAnswer(outline, &result, &lastMessage, glyph, master)) return -1;
  ApplyAnswer(glyph, outline, result);
  return 0;
}

bool CAutoColor::TakeAnswer(const AUTOHINTOUTLINE& outline, std::string* answer, std::string* message,
                            const GLYPH* glyph, int master) {
  // The glyph's path is made for the hinter only if it reads this text
  // here (not for an answer found, nor one a child gives), once.
  struct SOURCE {
    const GLYPH* glyph;
    int layer;
    bool reverse;
    bool made;
  } source{glyph, master, outline.reverse, false};
  struct PATHFOR {
    explicit PATHFOR(const char* text, const SOURCE* source) {
      AutohintLibraryPathOf(
          text,
          [](const void* context) -> const std::vector<int32_t>* {
            thread_local std::vector<int32_t> path;
            auto& s = *static_cast<SOURCE*>(const_cast<void*>(context));
            if (!s.made) GlyphToHinterPath(s.glyph, s.layer, s.reverse, &path);
            s.made = true;
            return &path;
          },
          source);
    }
    ~PATHFOR() { AutohintLibraryPathOf(nullptr, nullptr, nullptr); }
  };
  if (!glyph || outline.bez.empty())
    return process_->Run(fontInfo, outline.bez,
                         outline.bezHash ? outline.bezHash : AUTOHINTPROCESS::BezHash(outline.bez), *answer, *message);
  const PATHFOR pathFor(outline.bez.c_str(), &source);
  return process_->Run(fontInfo, outline.bez, outline.bezHash ? outline.bezHash : AUTOHINTPROCESS::BezHash(outline.bez),
                       *answer, *message);
}

void CAutoColor::ApplyAnswer(GLYPH* glyph, const AUTOHINTOUTLINE& outline, const std::string& result) const {
  const bool reverse = outline.reverse;
  const std::vector<int>& owners = outline.owners;
  const int L = glyph->layers;
  // The hints are gathered here; a glyph without any takes them as they
  // are, one with some a copy.
  auto made = std::make_unique<GLYPHHINTS>(L);
  GLYPHHINTS& holder = *made;
  if ((flags & kKeepHints) && glyph->hints) holder.Assign(glyph->hints);
  // Hint sets by path element: set k starts at element starts[k], and
  // its stems are records[firsts[k]] up to the next set's first. The
  // thread's lists, kept from glyph to glyph.
  thread_local std::vector<REPLACERECORD> records;
  thread_local std::vector<size_t> firsts;
  thread_local std::vector<int> starts;
  records.clear();
  firsts.assign(1, 0);
  starts.assign(1, 0);
  int element = 0;
  // The numbers since the last operator (most belong to path elements,
  // which pass without them); an operator takes six at most, so the last
  // eight are kept. A plain integer comes with its value, read as it was
  // found; any other word is read when a stem operator takes it.
  struct NUM {
    std::string_view word;
    double value;
    bool known;
  };
  std::array<NUM, 8> nums;
  size_t numCount = 0;
  auto num = [&](size_t fromEnd) {
    const NUM& n = nums[(numCount - fromEnd) % nums.size()];
    if (n.known) return n.value;
    double v = 0;
    BezNumber(n.word.data(), n.word.data() + n.word.size(), &v);
    return v;
  };
  auto pushNum = [&](const char* begin, const char* end, double value, bool known) {
    nums[numCount % nums.size()] = NUM{std::string_view(begin, size_t(end - begin)), value, known};
    ++numCount;
  };
  bool pendingNew = false;
  SHINT h[16];  // a stem in each master, the first L in use
  // The holder's stems by kind (1, 2), `HL` values each, gathered here and
  // handed to it at the end in one piece: those it keeps first, then each
  // new one that equals none before it.
  const int HL = holder.layers;
  thread_local std::vector<SHINT> stems[2];
  for (int kind = 1; kind <= 2; ++kind) {
    const EXARRAY<SHINT>* kept = holder.Hints(kind);
    stems[kind - 1].assign(kept->data, kept->data + size_t(kept->count) * size_t(HL));
  }
  const ONELAYERSTEMS oneLayer{stems, &records, &firsts, &starts, &pendingNew, &element};
  auto addHint = [&](int kind, int16_t position, int16_t width) {
    if (HL == 1) {
      AddOneLayerStem(oneLayer, kind, position, width);
      return;
    }
    std::vector<SHINT>& list = stems[kind - 1];
    int index = 0;
    for (int l = 0; l < L; ++l) {
      h[l].position = position;
      h[l].width = width;
    }
    const int known = static_cast<int>(list.size() / size_t(HL));
    while (index < known && !GLYPHHINTS::HintsEqual(list.data() + size_t(index) * size_t(HL), h, HL)) ++index;
    if (index == known) list.insert(list.end(), h, h + HL);
    if (pendingNew) {
      firsts.push_back(records.size());
      starts.push_back(element);
      pendingNew = false;
    }
    records.push_back(REPLACERECORD{static_cast<uint16_t>(kind), index});
  };
  auto addStem = [&](int kind, double pos, double width) {
    addHint(kind, static_cast<int16_t>(RoundStem(pos)), static_cast<int16_t>(RoundStem(width)));
  };
  auto pathElement = [&] {
    if (pendingNew) {  // an empty set
      firsts.push_back(records.size());
      starts.push_back(element);
      pendingNew = false;
    }
    ++element;
  };
  // Word by word; '%' starts a comment that runs to the end of its line.
  const char* const textEnd = result.data() + result.size();
  // A stem's line from `s`, two plain integers and its operator as a word,
  // with the stem those numbers make when read one by one: the operator's
  // end, or null (and no stem) for any other form.
  auto stemLine = [&](const char* s) __attribute__((always_inline)) {
    int kind = 0;
    long edge = 0, width = 0;
    const char* const end = StemLineEnd(s, textEnd, &kind, &edge, &width);
    // Integers of fifteen digits at most round to themselves.
    if (end) addHint(kind, static_cast<int16_t>(edge), static_cast<int16_t>(width));
    return end;
  };
  // The hinter's stems as its writer in this process gave them with the
  // text, where they are known: each hint set from its element, and its
  // stems (an empty one taken as the element is reached).
  const AUTOHINTANSWERSTEMS* const known = AutohintLibraryAnswerStems(result);
  if (known) {
    const AUTOHINTANSWERSTEM* const all = known->stems.data();
    size_t next = 0;
    auto addUpTo = [&](size_t end) {
      for (; next < end; ++next)
        addHint(all[next].kind, static_cast<int16_t>(all[next].edge), static_cast<int16_t>(all[next].width));
    };
    for (const AUTOHINTANSWERSET& set : known->sets) {
      addUpTo(set.firstStem);
      if (pendingNew) {
        firsts.push_back(records.size());
        starts.push_back(element);
      }
      pendingNew = true;
      element = set.element;
    }
    addUpTo(known->stems.size());
    if (pendingNew) {
      firsts.push_back(records.size());
      starts.push_back(element);
      pendingNew = false;
    }
  }
  const char* plainRunEnd = result.data();  // the end of the last run of element characters that is no path element
  for (const char* p = known ? textEnd : result.data(); p < textEnd;) {
    const uint8_t kind = kBezChar[uint8_t(*p)];
    if (kind == kBezSpace) {
      ++p;
      continue;
    }
    if (kind == kBezComment) {
      p = PastLineEnd(p + 1, textEnd);
      continue;
    }
    const char* const wordStart = p;
    const char first = *p;
    // The lines of letters the hinter writes around a hint set and at a
    // contour's end, as their words are read one by one: none is a number,
    // "snc" starts a new set.
    if (first >= 'b' && first <= 'n') {
      auto line = [&](std::string_view text) {
        return size_t(textEnd - p) >= text.size() && std::memcmp(p, text.data(), text.size()) == 0;
      };
      bool read = true;
      if (first == 'b' && line("beginsubr snc\n")) {
        pendingNew = true;
        p += 14;
      } else if (first == 'e' && line("endsubr enc\n")) {
        p += 12;
      } else if (first == 'n' && line("newcolors\n")) {
        p += 10;
      } else if (first == 'c' && line("cp\n")) {
        p += 3;
      } else {
        read = false;
      }
      if (read) {
        numCount = 0;
        continue;
      }
    }
    if ((first >= '0' && first <= '9') || first == '-') {
      // Most lines are path elements, numbers and a drawing operator: only
      // the operator counts, and none of the words before it, all of
      // digits, signs and points, is an operator or a comment. Any other
      // form is read word by word below.
      // The answer's terminating NUL is no element character: the scan
      // stops at the end without a bound of its own. A word inside a run
      // scanned already ends the same run, and so is no path element
      // either (a stem's numbers before its operator).
      if (p >= plainRunEnd) {
        const char* q = ElementRunEnd(p + 1, textEnd);
        // Whether a drawing operator (mt, dt or ct) follows the run after a
        // space, as a word.
        auto elementEnds = [&] {
          return textEnd - q >= 2 && q[-1] == ' ' && q[1] == 't' && (q[0] == 'm' || q[0] == 'd' || q[0] == 'c') &&
                 (textEnd - q == 2 || kBezChar[uint8_t(q[2])] != kBezWord);
        };
        if (elementEnds()) {
          // The path's lines one after another, while each is an element.
          for (;;) {
            pathElement();
            p = q + 2 + (q[2] == '\n');  // the line's end read with it
            if (p >= textEnd || !((*p >= '0' && *p <= '9') || *p == '-')) break;
            q = ElementRunEnd(p + 1, textEnd);
            if (!elementEnds()) {
              plainRunEnd = q;  // the next line's words, read one by one
              break;
            }
          }
          numCount = 0;
          continue;
        }
        plainRunEnd = q;
        // The stems' lines one after another, while each is one.
        if (HL == 1) {
          const char* const stemsEnd = OneLayerStemLines(p, textEnd, oneLayer);
          if (stemsEnd != p) {
            numCount = 0;
            p = stemsEnd;
            continue;
          }
        } else if (const char* stemEnd = stemLine(p)) {
          do {
            numCount = 0;
            p = stemEnd;
            // The hinter's comment after it, the counts of the stem's
            // path elements: the rest of the line.
            if (textEnd - p >= 2 && p[0] == ' ' && p[1] == '%') p = PastLineEnd(p + 2, textEnd);
          } while (p < textEnd && (stemEnd = stemLine(p)));
          continue;
        }
      }
      // The common word, a number of digits with a sign and a point, read
      // in one pass, with the space after it; an integer of fifteen digits
      // at most has its value so, as BezNumber reads it.
      const char* const digits = p + (first == '-');
      const char* q = digits;
      unsigned long v = 0;
      bool digit = false, point = false;
      for (;; ++q) {
        const char d = *q;
        if (d >= '0' && d <= '9') {
          digit = true;
          v = v * 10 + unsigned(d - '0');
        } else if (d == '.' && !point) {
          point = true;
        } else {
          break;
        }
      }
      if (digit && (q == textEnd || kBezChar[uint8_t(*q)] != kBezWord)) {
        const bool known = !point && q - digits <= 15;
        const long magnitude = known ? static_cast<long>(v) : 0;
        pushNum(wordStart, q, double(first == '-' ? -magnitude : magnitude), known);
        p = q + (*q == ' ');
        continue;
      }
    }
    while (p < textEnd && kBezChar[uint8_t(*p)] == kBezWord) ++p;
    if (IsBezNumber(wordStart, p)) {
      pushNum(wordStart, p, 0, false);
      continue;
    }
    const size_t length = size_t(p - wordStart);
    const char a = wordStart[0], b = length > 1 ? wordStart[1] : 0;
    if (length == 2 && a == 'r' && (b == 'b' || b == 'y')) {
      if (numCount >= 2) addStem(b == 'b' ? 1 : 2, num(2), num(1));
    } else if (length == 2 && a == 'r' && (b == 'm' || b == 'v')) {
      if (numCount >= 6)
        for (size_t k = 0; k < 3; ++k) addStem(b == 'm' ? 1 : 2, num(6 - 2 * k), num(5 - 2 * k));
    } else if (length == 3 && a == 's' && b == 'n' && wordStart[2] == 'c') {
      pendingNew = true;  // the stems that follow form a new set
    } else if (length == 2 && b == 't' && (a == 'm' || a == 'd' || a == 'c')) {
      pathElement();
    }
    numCount = 0;
  }
  for (int kind = 1; kind <= 2; ++kind) {
    EXARRAY<SHINT>* hints = holder.Hints(kind);
    const std::vector<SHINT>& list = stems[kind - 1];
    hints->count = 0;
    hints->Append(list.data(), static_cast<int32_t>(list.size() / size_t(HL)));
  }
  // The set of every node of the user's outline, then the table in node order.
  thread_local std::vector<REPLACERECORD> table;
  table.clear();
  if (firsts.size() > 1) {
    thread_local std::vector<int> nodeSet;
    nodeSet.assign(static_cast<size_t>(glyph->nodeCount), -1);
    // Element e is in the last set that starts at or before it.
    int* const setOf = nodeSet.data();
    const int* const startOf = starts.data();
    const int* const ownerOf = owners.data();
    const size_t sets = starts.size(), elements = owners.size();
    size_t set = 0;
    for (size_t e = 0; e < elements; ++e) {
      while (set + 1 < sets && startOf[set + 1] <= static_cast<int>(e)) ++set;
      // A node's set is that of its first element in the user's order:
      // drawn backwards, that is the last one sent.
      int& s = setOf[static_cast<size_t>(ownerOf[e])];
      if (s < 0 || reverse) s = static_cast<int>(set);
    }
    int current = -1;
    bool switched = false;
    for (int k = 0; k < glyph->nodeCount; ++k) {
      const int s = setOf[static_cast<size_t>(k)];
      if (s < 0 || s == current) continue;
      if (current >= 0) {
        table.push_back(REPLACERECORD{255, k});
        switched = true;
      }
      const size_t first = firsts[static_cast<size_t>(s)];
      const size_t last =
          static_cast<size_t>(s) + 1 < firsts.size() ? firsts[static_cast<size_t>(s) + 1] : records.size();
      table.insert(table.end(), records.begin() + static_cast<std::ptrdiff_t>(first),
                   records.begin() + static_cast<std::ptrdiff_t>(last));
      current = s;
    }
    // Without a switch there is one set, and no table.
    if (!switched) table.clear();
  }
  if (table.size() < 2) {
    holder.ClearReplaceTable();
  } else {
    holder.replace.count = 0;
    holder.replace.Append(table.data(), static_cast<int32_t>(table.size()));
  }
  if (!glyph->hints) {
    glyph->hints = made.release();
  } else {
    glyph->hints->Assign(&holder);
  }
}

// ---------------------------------------------------------------------------
// CAutoHint

CAutoHint::CAutoHint(uint32_t methodFlags, FONT* f) : method(methodFlags & 3), font(f) {
  if (font) unitsPerEm = font->info.upm;
}

CAutoHint::~CAutoHint() {
  if (askedAhead_) process->Forget();
  if (!process) return;
  // The next job tries a hinter that could not run once more.
  process->TryAgain();
  if (process->letGoAfterJob) process->LetGo();
}

void CAutoHint::SetMaster(int master) {
  if (!font || master == currentMaster || master < 0 || master >= kMaxMasters) {
    currentMaster = master;
    return;
  }
  const FONTINFOBLOCK& info = font->info;
  const MASTERRECORD& r = font->masters.masters[master];
  hStems.assign(r.stem_snap_h, r.stem_snap_h + std::clamp(info.stem_snap_h_num, 0, 12));
  vStems.assign(r.stem_snap_v, r.stem_snap_v + std::clamp(info.stem_snap_v_num, 0, 12));
  zones.clear();
  otherZones.clear();
  for (int k = 0; k + 1 < std::min(info.blue_values_num, 14); k += 2)
    zones.push_back({static_cast<int16_t>(r.blue_values[k]), static_cast<int16_t>(r.blue_values[k + 1])});
  for (int k = 0; k + 1 < std::min(info.other_blues_num, 10); k += 2)
    otherZones.push_back({static_cast<int16_t>(r.other_blues[k]), static_cast<int16_t>(r.other_blues[k + 1])});
  currentMaster = master;
}

bool CAutoHint::COLORINPUT::Holds(const CAutoHint& hint, uint32_t bridgeFlags) const {
  auto same = [](const std::vector<AUTOHINTZONE>& a, const std::vector<AUTOHINTZONE>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const AUTOHINTZONE& x, const AUTOHINTZONE& y) {
      return x.lower == y.lower && x.upper == y.upper;
    });
  };
  return same(hint.zones, zones) && same(hint.otherZones, otherZones) && hint.hStems == hStems &&
         hint.vStems == vStems && hint.unitsPerEm == unitsPerEm && bridgeFlags == flags && hint.process == process;
}

CAutoColor& CAutoHint::Color() {
  // Asked twice a glyph: the inputs are compared where they are, and
  // copied only when the bridge is made again.
  const uint32_t bridgeFlags = removeHints ? 0u : static_cast<uint32_t>(CAutoColor::kKeepHints);
  if (!color_ || !colorInput_.Holds(*this, bridgeFlags)) {
    color_ = std::make_unique<CAutoColor>(
        zones.data(), static_cast<int>(zones.size()), otherZones.data(), static_cast<int>(otherZones.size()),
        hStems.data(), static_cast<int>(hStems.size()), vStems.data(), static_cast<int>(vStems.size()),
        static_cast<int>(unitsPerEm), bridgeFlags, process);
    colorInput_ = COLORINPUT{zones, otherZones, hStems, vStems, unitsPerEm, bridgeFlags, process};
  }
  return *color_;
}

int CAutoHint::Autohint(int master, GLYPH* glyph, const AUTOHINTOUTLINE* outline) {
  if (!glyph) return -1;
  if (master >= 0) {
    master = std::clamp(master, 0, glyph->layers - 1);
    SetMaster(master);
  }
  if (method != 1) return -1;
  if (Color().HintGlyph(master < 0 ? 0 : master, glyph, outline) != 0) return -1;
  glyph->UpdateHintReplaceFlags();
  return 0;
}

void CAutoHint::HintAhead(int master, const std::vector<int32_t>& indices) {
  if (!font || method != 1 || master < 0) return;
  for (const int32_t i : indices) {
    const GLYPH* g = font->GetGlyph(i);
    const bool hinted =
        g && g->hints &&
        (g->hints->HintCount(1) || g->hints->HintCount(2) || g->hints->LinkCount(1) || g->hints->LinkCount(2));
    if (!g || hinted || g->nodeCount == 0 || (g->components && g->components->count) || (g->maskShown && g->mask))
      continue;
    // The outline as a Type 1 writer hands it over: cubic, outer contours
    // counter-clockwise.
    std::unique_ptr<GLYPH> copy;
    if (g->HasOffCurvePoints() || g->IsOuterContourClockwise(0)) {
      copy = std::make_unique<GLYPH>(*g);
      if (copy->HasOffCurvePoints()) ConvertToCubic(copy.get());
      if (copy->IsOuterContourClockwise(0)) CorrectDirections(copy.get(), 0);
      g = copy.get();
    }
    HintAhead(master, g);
  }
}

AUTOHINTOUTLINE CAutoHint::HintAhead(int master, const GLYPH* glyph) {
  if (!glyph || method != 1 || master < 0) return {};
  AUTOHINTOUTLINE outline = HinterOutline(glyph, master);
  SendAhead(master, outline);
  return outline;
}

bool CAutoHint::TakeAnswer(int master, const AUTOHINTOUTLINE& outline, std::string* answer, const GLYPH* glyph) {
  if (method != 1 || master < 0 || outline.bez.empty()) return false;
  SetMaster(master);
  std::string message;
  return Color().TakeAnswer(outline, answer, &message, glyph, master);
}

void CAutoHint::ApplyAnswer(GLYPH* glyph, const AUTOHINTOUTLINE& outline, const std::string& answer) const {
  color_->ApplyAnswer(glyph, outline, answer);
  glyph->UpdateHintReplaceFlags();
}

void CAutoHint::SendAhead(int master, const AUTOHINTOUTLINE& outline) {
  if (method != 1 || master < 0 || outline.bez.empty()) return;
  SetMaster(master);
  process->Ahead(Color().fontInfo, outline.bez,
                 outline.bezHash ? outline.bezHash : AUTOHINTPROCESS::BezHash(outline.bez));
  askedAhead_ = true;
}
