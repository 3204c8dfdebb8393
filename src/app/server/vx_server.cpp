// The partner server: the Apple event handlers and the socket that carries
// the events between processes. The main frame's side of the requests is
// the host it is made with (app/frame_server_host.cpp).
#include "app/server/vx_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/server/server_state.h"
#include "app/server/vx_plugins.h"
#include "app/server/vx_server_request.h"
#include "platform/byte_order.h"
#include "platform/signal_cleanup.h"
#include "platform/user_folders.h"

namespace {

constexpr const char* kSocketVariable = "VELTRAX_PARTNER_SOCKET";
// Bytes taken from one peer in one pass, so that a large request leaves
// the interface time to breathe.
constexpr size_t kReadPerPass = 1u << 20;
constexpr uint32_t kRefusedCommands[] = {0x2AD3, 0x2AD4, 0x2AD6};
// Partners connected at once.
constexpr size_t kMaxPeers = 64;
// The bytes all peers' requests and replies may hold together: one
// request of the largest size and as much for the answers, never as many
// as the peers could announce.
constexpr size_t kPeerBudget = (size_t(kMaxPartnerRequest) + 8) * 2;
// A request (or a reply) takes no longer than the idle limit and a second
// for each of these many bytes.
constexpr size_t kSlowestBytesPerSecond = 256u << 10;
// A peer's status when its request would exceed the budget (memFullErr).
constexpr int32_t kRefusedForMemory = -108;

// The direct parameter of the event when it has one of the types (or is
// an object specifier, which nothing here can resolve); its status.
OSErr DirectParameter(const AppleEvent* event, DescType type, AEDesc* desc) {
  const OSErr err = AEGetParamDesc(event, keyDirectObject, typeAnyDesc, desc);
  if (err != noErr) return err;
  if (desc->descriptorType == typeObjectSpecifier) return errAECoercionFail;
  if (desc->descriptorType != type) return errAEWrongDataType;
  return noErr;
}

OSErr HandleCheck(const AppleEvent* event, AppleEvent* reply, SRefCon) {
  AEDesc desc;
  if (const OSErr err = DirectParameter(event, typeLongInteger, &desc)) return err;
  if (desc.data.empty()) return paramErr;
  const int32_t version = kServerVersion;
  return AEPutParamPtr(reply, keyDirectObject, typeLongInteger, &version, sizeof version);
}

OSErr HandleCommand(const AppleEvent* event, AppleEvent* reply, SRefCon refCon) {
  AEDesc desc;
  if (const OSErr err = DirectParameter(event, typeCommandRecord, &desc)) return err;
  // int16 code, two bytes not read, int32 first, int32 second; host order.
  if (desc.data.size() < 12) return paramErr;
  int16_t code;
  int32_t first, second;
  std::memcpy(&code, desc.data.data(), 2);
  std::memcpy(&first, desc.data.data() + 4, 4);
  std::memcpy(&second, desc.data.data() + 8, 4);
  const uint32_t message = uint16_t(code);
  if (VXServer::IsRefusedCommand(message)) return paramErr;
  auto* host = reinterpret_cast<VXServerHost*>(refCon);
  const int32_t result = int32_t(host->SendToFrame(message, first, second));
  return AEPutParamPtr(reply, keyDirectObject, typeLongInteger, &result, sizeof result);
}

// The handle parameter of the glyph and request events, read where it lies
// (a request may be hundreds of megabytes: no copy).
OSErr HandleParameter(const AppleEvent* event, const AEDesc** desc) {
  *desc = AEParamDescInPlace(event, keyDirectObject);
  if (!*desc) return errAEDescNotFound;
  if ((*desc)->descriptorType == typeObjectSpecifier) return errAECoercionFail;
  if ((*desc)->descriptorType != typeHandle) return errAEWrongDataType;
  return noErr;
}

// The answer moves into the reply.
OSErr PutHandleAnswer(AppleEvent* reply, std::vector<uint8_t>&& answer) {
  AEDesc desc;
  desc.descriptorType = typeHandle;
  desc.data = std::move(answer);
  return AEPutParamDesc(reply, keyDirectObject, std::move(desc));
}

OSErr HandleGlyphs(const AppleEvent* event, AppleEvent* reply, SRefCon refCon) {
  const AEDesc* desc = nullptr;
  if (const OSErr err = HandleParameter(event, &desc)) return err;
  if (desc->data.empty()) return paramErr;
  auto* host = reinterpret_cast<VXServerHost*>(refCon);
  return PutHandleAnswer(reply, DropServerGlyphs(*host, desc->data.data(), desc->data.size()));
}

OSErr HandleServe(const AppleEvent* event, AppleEvent* reply, SRefCon refCon) {
  const AEDesc* desc = nullptr;
  if (const OSErr err = HandleParameter(event, &desc)) return err;
  auto* host = reinterpret_cast<VXServerHost*>(refCon);
  return PutHandleAnswer(reply, RunServerRequest(*host, desc->data.data(), desc->data.size()));
}

struct HandlerRow {
  AEEventID id;
  AEEventHandlerProcPtr proc;
};
constexpr HandlerRow kHandlers[] = {
    {kEventGlyphs, HandleGlyphs},
    {kEventCheck, HandleCheck},
    {kEventCommand, HandleCommand},
    {kEventServe, HandleServe},
};

DescType ParameterType(uint32_t id) {
  if (id == kEventCheck) return typeLongInteger;
  if (id == kEventCommand) return typeCommandRecord;
  return typeHandle;
}

void PollTimer(EventLoopTimerRef, void* server) { static_cast<VXServer*>(server)->Poll(0); }
void PollReady(EventLoopDescriptorRef, short, void* server) { static_cast<VXServer*>(server)->Poll(0); }

// A folder only this user can enter: made 0700, or found so and ours.
bool PrivateFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  if ((st.st_mode & 0777) != 0700 && chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

// Whether a program listens on the socket already.
bool SomeoneListens(const sockaddr_un& address) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool live = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return live;
}

// A socket's path fits the address (with its terminating zero).
bool FitsSocketAddress(const std::string& path) { return path.size() < sizeof(sockaddr_un::sun_path); }

// Listens at the path; -1 with `why` set when it cannot.
int ListenAt(const std::string& path, std::string* why) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (!FitsSocketAddress(path)) {
    *why = path + " is longer than a socket's path may be";
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    // Another run of the program serves there, or something that is not a
    // socket sits in the way: neither is ours to remove.
    if (!S_ISSOCK(st.st_mode) || SomeoneListens(address)) {
      *why = path + (S_ISSOCK(st.st_mode) ? " is served by another run of the program" : " is not a socket");
      return -1;
    }
    unlink(path.c_str());
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *why = std::string("no socket: ") + std::strerror(errno);
    return -1;
  }
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    *why = path + ": " + std::strerror(errno);
    close(fd);
    return -1;
  }
  if (chmod(path.c_str(), 0600) != 0 || listen(fd, 8) != 0) {
    *why = path + ": " + std::strerror(errno);
    close(fd);
    unlink(path.c_str());
    return -1;
  }
  return fd;
}

using Clock = std::chrono::steady_clock;

}  // namespace

struct VXServer::Connection {
  int fd = -1;
  std::vector<uint8_t> in;
  // The reply: its 8-byte head and its bytes, sent one after the other.
  std::vector<uint8_t> outHead, outBody;
  size_t sent = 0;
  bool peerDone = false;
  EventLoopDescriptorRef watch = nullptr;
  // When the peer last sent or took a byte, and when the request that
  // arrives now began to.
  Clock::time_point lastProgress = Clock::now();
  Clock::time_point requestStart{};

  // A whole request waits in `in`.
  bool HasRequest() const { return in.size() >= 8 && in.size() - 8 >= vx::GetU32BE(in.data() + 4); }
  // The length of the request whose head has come (0 before that).
  size_t Announced() const { return in.size() >= 8 ? 8 + size_t(vx::GetU32BE(in.data() + 4)) : 0; }
  bool Replying() const { return sent < outHead.size() + outBody.size(); }
  // The bytes the peer holds of the budget: its request as announced, and
  // what is left of its reply.
  size_t Held() const { return std::max(Announced(), in.size()) + outHead.size() + outBody.size() - sent; }
};

void VXServer::Watch() {
  if (listenFd_ < 0) return;
  // While a request is served (a dialog of it runs the loop) nothing more
  // is taken: the sockets wake nobody meanwhile.
  const short listen = serving_ ? 0 : POLLIN;
  if (!listenWatch_)
    InstallEventLoopDescriptor(GetMainEventLoop(), listenFd_, listen, PollReady, this, &listenWatch_);
  else
    SetEventLoopDescriptorEvents(listenWatch_, listen);
  bool waiting = false;
  for (auto& c : connections_) {
    // A peer that said all it will say stays readable: it is watched only
    // for the room its reply needs.
    short events = c->Replying() ? POLLOUT : 0;
    if (!c->peerDone && !c->HasRequest()) events |= POLLIN;
    if (serving_) events = 0;
    if (!c->watch)
      InstallEventLoopDescriptor(GetMainEventLoop(), c->fd, events, PollReady, this, &c->watch);
    else
      SetEventLoopDescriptorEvents(c->watch, events);
    waiting = waiting || (c->HasRequest() && !c->Replying());
  }
  if (!timer_) return;
  // The timer brings back a request already read, or the first peer's
  // time limit.
  EventTimeout next = kEventDurationForever;
  if (serving_)
    next = kEventDurationForever;
  else if (waiting)
    next = 0;
  else if (!connections_.empty()) {
    Clock::time_point soonest = Clock::time_point::max();
    for (auto& c : connections_) soonest = std::min(soonest, Deadline(*c));
    next = std::max(0.0, std::chrono::duration<double>(soonest - Clock::now()).count()) + 0.01;
  }
  SetEventLoopTimerNextFireTime(timer_, next);
}

std::chrono::steady_clock::time_point VXServer::Deadline(const Connection& c) const {
  // Idle: nothing sent or taken for the idle limit. Slow: a request (or a
  // reply) that takes longer than the limit and a second for every
  // kSlowestBytesPerSecond of its bytes.
  Clock::time_point deadline = c.lastProgress + idleLimit_;
  const size_t bytes = c.Replying() ? c.outHead.size() + c.outBody.size() : c.Announced();
  if (bytes > 0 && c.requestStart != Clock::time_point{})
    deadline = std::min(deadline, c.requestStart + idleLimit_ +
                                      std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(double(bytes) / kSlowestBytesPerSecond)));
  return deadline;
}

size_t VXServer::HeldByPeers() const {
  size_t held = 0;
  for (auto& c : connections_) held += c->Held();
  return held;
}

void VXServer::Unwatch(Connection& c) {
  if (c.watch) RemoveEventLoopDescriptor(c.watch);
  c.watch = nullptr;
}

VXServer* VXServer::Get() { return TheServerState().server; }

bool VXServer::IsRefusedCommand(uint32_t code) {
  return std::find(std::begin(kRefusedCommands), std::end(kRefusedCommands), code) != std::end(kRefusedCommands);
}

VXServer::VXServer(std::unique_ptr<VXServerHost> host)
    : plugins_(std::make_unique<CPluginsMenu>()), host_(std::move(host)) {
  TheServerState().server = this;
  GetCurrentProcess(&ownProcess_);
  for (const HandlerRow& row : kHandlers)
    AEInstallEventHandler(kVeltraxEventClass, row.id, NewAEEventHandlerUPP(row.proc), SRefCon(host_.get()), false);
  OpenSocket();
  if (listenFd_ < 0) return;
  // The loop wakes for the sockets; the timer only brings back a request
  // already read while another was served.
  InstallEventLoopTimer(GetMainEventLoop(), 0, 0, PollTimer, this, &timer_);
  SetEventLoopTimerNextFireTime(timer_, kEventDurationForever);
  Watch();
}

VXServer::~VXServer() {
  if (timer_) RemoveEventLoopTimer(timer_);
  timer_ = nullptr;
  for (auto& c : connections_) Unwatch(*c);
  if (listenWatch_) RemoveEventLoopDescriptor(listenWatch_);
  listenWatch_ = nullptr;
  CloseSocket();
  for (const HandlerRow& row : kHandlers) AERemoveEventHandler(kVeltraxEventClass, row.id, row.proc, false);
  if (TheServerState().server == this) TheServerState().server = nullptr;
  plugins_.reset();
}

void VXServer::OpenSocket() {
  std::string why;
  // The runtime folder's socket, where partners look first; else one in a
  // private folder of a short name under the temporary folder, or /tmp
  // when that one's path is too long for a socket.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::filesystem::path f = std::filesystem::path(runtime) / "veltrax";
    const std::string path = (f / "partner.sock").string();
    if (!FitsSocketAddress(path))
      why = path + " is longer than a socket's path may be";
    else if (!PrivateFolder(f))
      why = f.string() + " is no private folder of this user";
    else if ((listenFd_ = ListenAt(path, &why)) >= 0)
      socketPath_ = path;
  }
  const std::string own = "vxp-" + std::to_string(getpid()) + "-XXXXXX/partner.sock";
  for (const std::filesystem::path& base : {vx::TempBaseDir(), std::filesystem::path("/tmp")}) {
    if (listenFd_ >= 0) break;
    if (!FitsSocketAddress((base / own).string())) continue;
    std::error_code ec;
    const std::filesystem::path f = vx::MakePrivateTempDir(base, "vxp-", ec);
    if (ec || f.empty()) {
      why = base.string() + ": " + ec.message();
      continue;
    }
    const std::string path = (f / "partner.sock").string();
    if ((listenFd_ = ListenAt(path, &why)) < 0) {
      rmdir(f.c_str());
      continue;
    }
    privateFolder_ = f.string();
    socketPath_ = path;
  }
  if (listenFd_ < 0) {
    socketPath_.clear();
    std::fprintf(stderr, "veltrax: partner applications cannot connect: %s\n", why.c_str());
    return;
  }
  setenv(kSocketVariable, socketPath_.c_str(), 1);
  // A signal that ends the program still takes the socket and its folder.
  socketSlot_ = vx::RememberTemporaryFile(socketPath_.c_str());
  if (!privateFolder_.empty()) folderSlot_ = vx::RememberTemporaryFolder(privateFolder_.c_str());
}

void VXServer::CloseSocket() {
  for (auto& c : connections_) close(c->fd);
  connections_.clear();
  if (listenFd_ >= 0) {
    close(listenFd_);
    listenFd_ = -1;
    unlink(socketPath_.c_str());
  }
  vx::ForgetTemporaryFile(socketSlot_);
  vx::ForgetTemporaryFile(folderSlot_);
  socketSlot_ = folderSlot_ = -1;
  if (!privateFolder_.empty()) rmdir(privateFolder_.c_str());
  privateFolder_.clear();
  if (const char* named = std::getenv(kSocketVariable); named && !socketPath_.empty() && socketPath_ == named)
    unsetenv(kSocketVariable);
  socketPath_.clear();
}

void VXServer::Accept() {
  for (;;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != geteuid()) {
      close(fd);
      continue;
    }
    if (connections_.size() >= kMaxPeers) {
      close(fd);
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    connections_.push_back(std::move(c));
  }
}

bool VXServer::ReadFrom(Connection& c) {
  if (c.peerDone) return true;
  uint8_t buffer[65536];
  size_t taken = 0;
  while (taken < kReadPerPass) {
    // A whole request waits: the next is read once it was served, so that a
    // peer sending many requests at once fills no memory.
    if (c.HasRequest()) break;
    const bool headKnown = c.in.size() >= 8;
    const ssize_t n = recv(c.fd, buffer, std::min(sizeof buffer, kReadPerPass - taken), 0);
    if (n > 0) {
      if (c.in.empty()) c.requestStart = Clock::now();
      c.lastProgress = Clock::now();
      c.in.insert(c.in.end(), buffer, buffer + n);
      taken += size_t(n);
      if (c.in.size() >= 8 && vx::GetU32BE(c.in.data() + 4) > kMaxPartnerRequest) return false;
      // A request announced beyond what all peers may hold is answered
      // with memFullErr unread, and the peer closed once it has the answer.
      if (!headKnown && c.in.size() >= 8 && HeldByPeers() > kPeerBudget) {
        c.in.clear();
        c.outHead.assign(8, 0);
        vx::PutU32BE(c.outHead.data(), uint32_t(kRefusedForMemory));
        c.outBody.clear();
        c.sent = 0;
        c.peerDone = true;
        return true;
      }
      continue;
    }
    if (n == 0) {
      c.peerDone = true;
      return true;
    }
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK;
  }
  return true;
}

bool VXServer::ServeOne(Connection& c) {
  if (!c.HasRequest()) return false;
  const uint32_t id = vx::GetU32BE(c.in.data());
  const size_t end = 8 + size_t(vx::GetU32BE(c.in.data() + 4));
  // The request's bytes go on as they are, without a copy; what came of
  // the next request stays.
  std::vector<uint8_t> data = std::move(c.in);
  c.in.assign(data.begin() + long(end), data.end());
  data.resize(end);
  data.erase(data.begin(), data.begin() + 8);
  c.outBody = Dispatch(id, std::move(data), &c.outHead);
  c.sent = 0;
  return true;
}

bool VXServer::Flush(Connection& c) {
  while (c.Replying()) {
    const bool head = c.sent < c.outHead.size();
    const uint8_t* from = head ? c.outHead.data() + c.sent : c.outBody.data() + (c.sent - c.outHead.size());
    const size_t left = head ? c.outHead.size() - c.sent : c.outBody.size() - (c.sent - c.outHead.size());
    const ssize_t n = send(c.fd, from, left, MSG_NOSIGNAL);
    if (n > 0) {
      c.sent += size_t(n);
      c.lastProgress = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  c.outHead.clear();
  c.outBody.clear();
  c.outBody.shrink_to_fit();
  c.sent = 0;
  c.requestStart = {};
  return true;
}

std::vector<uint8_t> VXServer::Dispatch(uint32_t id, std::vector<uint8_t>&& data, std::vector<uint8_t>* head) {
  OSErr status = errAEEventNotHandled;
  std::vector<uint8_t> bytes;
  if (std::any_of(std::begin(kHandlers), std::end(kHandlers), [&](const HandlerRow& row) { return row.id == id; })) {
    AppleEvent event, reply;
    AECreateAppleEvent(kVeltraxEventClass, id, nullptr, kAutoGenerateReturnID, kAnyTransactionID, &event);
    AEDesc parameter;
    parameter.descriptorType = ParameterType(id);
    parameter.data = std::move(data);
    AEPutParamDesc(&event, keyDirectObject, std::move(parameter));
    status = AESendToSelf(&event, &reply);
    if (AEDesc* answer = status == noErr ? AEParamDescInPlace(&reply, keyDirectObject) : nullptr) {
      bytes = std::move(answer->data);
      // A 'long' travels big-endian, as every number of the requests.
      if (answer->descriptorType == typeLongInteger && bytes.size() == 4) {
        int32_t v;
        std::memcpy(&v, bytes.data(), 4);
        vx::PutU32BE(bytes.data(), uint32_t(v));
      }
    }
  }
  head->assign(8, 0);
  vx::PutU32BE(head->data(), uint32_t(int32_t(status)));
  vx::PutU32BE(head->data() + 4, uint32_t(bytes.size()));
  return bytes;
}

void VXServer::SetIdleLimit(std::chrono::milliseconds limit) {
  idleLimit_ = limit;
  Watch();
}

void VXServer::Poll(int milliseconds) {
  if (listenFd_ < 0 || serving_) return;
  std::vector<pollfd> fds;
  fds.push_back({listenFd_, POLLIN, 0});
  for (auto& c : connections_) fds.push_back({c->fd, short(POLLIN | (c->Replying() ? POLLOUT : 0)), 0});
  const bool waiting =
      std::any_of(connections_.begin(), connections_.end(), [](auto& c) { return c->HasRequest() && !c->Replying(); });
  const Clock::time_point now = Clock::now();
  const bool late = std::any_of(connections_.begin(), connections_.end(), [&](auto& c) { return Deadline(*c) <= now; });
  if (poll(fds.data(), fds.size(), waiting || late ? 0 : milliseconds) <= 0 && !waiting && !late) return;
  if (fds[0].revents & POLLIN) Accept();
  serving_ = true;
  Watch();
  for (size_t i = 0; i < connections_.size();) {
    Connection& c = *connections_[i];
    bool keep = ReadFrom(c);
    // One request a peer a pass: the others wait for the next pass. The
    // time a request takes (a dialog of it waits for the user) is nobody's
    // idle time.
    if (keep && !c.Replying()) {
      const Clock::time_point start = Clock::now();
      if (ServeOne(c)) {
        const Clock::duration spent = Clock::now() - start;
        for (auto& other : connections_) {
          other->lastProgress += spent;
          if (other->requestStart != Clock::time_point{}) other->requestStart += spent;
        }
        c.lastProgress = c.requestStart = Clock::now();
      }
    }
    if (keep) keep = Flush(c);
    const bool finished = c.peerDone && !c.Replying() && !c.HasRequest();
    // A peer that is idle or too slow past its time is closed (its place
    // and its bytes go to others).
    if (keep && !finished && Deadline(c) <= Clock::now()) keep = false;
    if (!keep || finished) {
      Unwatch(c);
      close(c.fd);
      connections_.erase(connections_.begin() + long(i));
      continue;
    }
    ++i;
  }
  serving_ = false;
  Watch();
}
