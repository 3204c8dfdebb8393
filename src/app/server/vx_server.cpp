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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/server/server_state.h"
#include "app/server/vx_plugins.h"
#include "app/server/vx_server_request.h"
#include "platform/byte_order.h"
#include "platform/user_folders.h"

namespace {

constexpr const char* kSocketVariable = "VELTRAX_PARTNER_SOCKET";
// Bytes taken from one peer in one pass, so that a large request leaves
// the interface time to breathe.
constexpr size_t kReadPerPass = 1u << 20;
constexpr uint32_t kRefusedCommands[] = {0x2AD3, 0x2AD4, 0x2AD6};
// Partners connected at once.
constexpr size_t kMaxPeers = 64;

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

OSErr HandleGlyphs(const AppleEvent* event, AppleEvent* reply, SRefCon refCon) {
  AEDesc desc;
  if (const OSErr err = DirectParameter(event, typeHandle, &desc)) return err;
  if (desc.data.empty()) return paramErr;
  auto* host = reinterpret_cast<VXServerHost*>(refCon);
  const std::vector<uint8_t> answer = DropServerGlyphs(*host, desc.data.data(), desc.data.size());
  return AEPutParamPtr(reply, keyDirectObject, typeHandle, answer.data(), Size(answer.size()));
}

OSErr HandleServe(const AppleEvent* event, AppleEvent* reply, SRefCon refCon) {
  AEDesc desc;
  if (const OSErr err = DirectParameter(event, typeHandle, &desc)) return err;
  auto* host = reinterpret_cast<VXServerHost*>(refCon);
  const std::vector<uint8_t> answer = RunServerRequest(*host, desc.data.data(), desc.data.size());
  return AEPutParamPtr(reply, keyDirectObject, typeHandle, answer.data(), Size(answer.size()));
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

int ListenAt(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    // Another run of the program serves there, or something that is not a
    // socket sits in the way: neither is ours to remove.
    if (!S_ISSOCK(st.st_mode) || SomeoneListens(address)) return -1;
    unlink(path.c_str());
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || chmod(path.c_str(), 0600) != 0 ||
      listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

struct VXServer::Connection {
  int fd = -1;
  std::vector<uint8_t> in;
  std::vector<uint8_t> out;
  size_t sent = 0;
  bool peerDone = false;
  EventLoopDescriptorRef watch = nullptr;

  // A whole request waits in `in`.
  bool HasRequest() const { return in.size() >= 8 && in.size() - 8 >= vx::GetU32BE(in.data() + 4); }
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
    short events = c->out.empty() ? 0 : POLLOUT;
    if (!c->peerDone && !c->HasRequest()) events |= POLLIN;
    if (serving_) events = 0;
    if (!c->watch)
      InstallEventLoopDescriptor(GetMainEventLoop(), c->fd, events, PollReady, this, &c->watch);
    else
      SetEventLoopDescriptorEvents(c->watch, events);
    waiting = waiting || (c->HasRequest() && c->out.empty());
  }
  if (timer_) SetEventLoopTimerNextFireTime(timer_, waiting && !serving_ ? 0 : kEventDurationForever);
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
  std::string folder;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::filesystem::path f = std::filesystem::path(runtime) / "veltrax";
    if (PrivateFolder(f)) {
      socketPath_ = (f / "partner.sock").string();
      listenFd_ = ListenAt(socketPath_);
    }
  }
  if (listenFd_ < 0) {
    std::error_code ec;
    const std::filesystem::path f = vx::MakePrivateTempDir("veltrax-partner-", ec);
    if (!ec && !f.empty()) {
      privateFolder_ = f.string();
      socketPath_ = (f / "partner.sock").string();
      listenFd_ = ListenAt(socketPath_);
    }
  }
  if (listenFd_ < 0) {
    socketPath_.clear();
    return;
  }
  setenv(kSocketVariable, socketPath_.c_str(), 1);
}

void VXServer::CloseSocket() {
  for (auto& c : connections_) close(c->fd);
  connections_.clear();
  if (listenFd_ < 0) return;
  close(listenFd_);
  listenFd_ = -1;
  unlink(socketPath_.c_str());
  if (!privateFolder_.empty()) rmdir(privateFolder_.c_str());
  if (const char* named = std::getenv(kSocketVariable); named && socketPath_ == named) unsetenv(kSocketVariable);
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
    const ssize_t n = recv(c.fd, buffer, std::min(sizeof buffer, kReadPerPass - taken), 0);
    if (n > 0) {
      c.in.insert(c.in.end(), buffer, buffer + n);
      taken += size_t(n);
      if (c.in.size() >= 8 && vx::GetU32BE(c.in.data() + 4) > kMaxPartnerRequest) return false;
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
  if (c.in.size() < 8) return false;
  const uint32_t length = vx::GetU32BE(c.in.data() + 4);
  if (c.in.size() - 8 < length) return false;
  const uint32_t id = vx::GetU32BE(c.in.data());
  const std::vector<uint8_t> data(c.in.begin() + 8, c.in.begin() + 8 + length);
  c.in.erase(c.in.begin(), c.in.begin() + 8 + length);
  const std::vector<uint8_t> answer = Dispatch(id, data);
  c.out.insert(c.out.end(), answer.begin(), answer.end());
  return true;
}

bool VXServer::Flush(Connection& c) {
  while (c.sent < c.out.size()) {
    const ssize_t n = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (n > 0) {
      c.sent += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  c.out.clear();
  c.sent = 0;
  return true;
}

std::vector<uint8_t> VXServer::Dispatch(uint32_t id, const std::vector<uint8_t>& data) {
  OSErr status = errAEEventNotHandled;
  std::vector<uint8_t> bytes;
  if (std::any_of(std::begin(kHandlers), std::end(kHandlers), [&](const HandlerRow& row) { return row.id == id; })) {
    AppleEvent event, reply;
    AECreateAppleEvent(kVeltraxEventClass, id, nullptr, kAutoGenerateReturnID, kAnyTransactionID, &event);
    AEPutParamPtr(&event, keyDirectObject, ParameterType(id), data.data(), Size(data.size()));
    status = AESendToSelf(&event, &reply);
    AEDesc answer;
    if (status == noErr && AEGetParamDesc(&reply, keyDirectObject, typeAnyDesc, &answer) == noErr) {
      bytes = answer.data;
      // A 'long' travels big-endian, as every number of the requests.
      if (answer.descriptorType == typeLongInteger && bytes.size() == 4) {
        int32_t v;
        std::memcpy(&v, bytes.data(), 4);
        vx::PutU32BE(bytes.data(), uint32_t(v));
      }
    }
  }
  std::vector<uint8_t> out(8 + bytes.size());
  vx::PutU32BE(out.data(), uint32_t(int32_t(status)));
  vx::PutU32BE(out.data() + 4, uint32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(out.data() + 8, bytes.data(), bytes.size());
  return out;
}

void VXServer::Poll(int milliseconds) {
  if (listenFd_ < 0 || serving_) return;
  std::vector<pollfd> fds;
  fds.push_back({listenFd_, POLLIN, 0});
  for (auto& c : connections_) fds.push_back({c->fd, short(POLLIN | (c->out.empty() ? 0 : POLLOUT)), 0});
  const bool waiting =
      std::any_of(connections_.begin(), connections_.end(), [](auto& c) { return c->HasRequest() && c->out.empty(); });
  if (poll(fds.data(), fds.size(), waiting ? 0 : milliseconds) <= 0 && !waiting) return;
  if (fds[0].revents & POLLIN) Accept();
  serving_ = true;
  Watch();
  for (size_t i = 0; i < connections_.size();) {
    Connection& c = *connections_[i];
    bool keep = ReadFrom(c);
    // One request a peer a pass: the others wait for the next pass.
    if (keep && c.out.empty()) ServeOne(c);
    if (keep) keep = Flush(c);
    const bool finished = c.peerDone && c.out.empty() && !c.HasRequest();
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
