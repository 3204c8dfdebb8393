// The partner server: the Apple event handlers, the socket that carries
// the events between processes, and the main frame's side of the requests.
#include "app/vx_server.h"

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

#include "app/fmain.h"
#include "app/frame_objects.h"
#include "app/vx_plugins.h"
#include "app/vx_server_request.h"
#include "formats/fontlist/open_font_list.h"
#include "framework/windows.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/byte_order.h"
#include "platform/user_folders.h"
#include "render/glyph_raster.h"
#include "render/glyph_ref.h"

namespace {

// Set by the constructor and read through Get. The destructor clears it only when it still names
// the object being destroyed, so a server created later keeps its place.
VXServer* gServer = nullptr;

constexpr const char* kSocketVariable = "VELTRAX_PARTNER_SOCKET";
// Fifty passes a second. Each tick calls Poll(0), so a pass never sleeps while it waits for a
// peer.
constexpr double kPollSeconds = 0.02;
// Bytes taken from one peer in one pass, so that a large request leaves
// the interface time to breathe.
constexpr size_t kReadPerPass = 1u << 20;
// HandleCommand answers these codes with paramErr before anything reaches the main frame.
constexpr uint32_t kRefusedCommands[] = {0x2AD3, 0x2AD4, 0x2AD6};
// Partners connected at once.
constexpr size_t kMaxPeers = 64;

// The live test comes first: the && stops there, so no message goes to a window that is gone.
bool ShowsFont(AFXHost* window, int font) {
  return AfxIsLiveHost(window) && int32_t(window->SendMessage(kQueryFontIndex)) == font;
}

// Takes the first match in the order of DocumentWindowsInOrder. With withCurrentGlyph set, a
// window that answers -1 is passed over and the search goes on, so a later window of the same font
// can supply the glyph.
AFXHost* FirstFontWindow(int font, bool withCurrentGlyph) {
  for (AFXHost* w : FMAIN::DocumentWindowsInOrder()) {
    if (FMAIN::WindowKind(w) != kFontWindowKind || !ShowsFont(w, font)) continue;
    if (withCurrentGlyph && int32_t(w->SendMessage(kQueryCurrentGlyph)) == -1) continue;
    return w;
  }
  return nullptr;
}

// The main frame's side of the requests.
class FrameServerHost : public VXServerHost {
 public:
  int FontCount() override { return TheFontList().Count(); }
  FONT* GetFont(int index) override {
    return index >= 0 && index < TheFontList().Count() ? TheFontList().GetFont(index) : nullptr;
  }
  // The list's current index counts only while the list holds a font; an empty list gives -1,
  // which GetFont turns into null.
  int CurrentFontIndex() override { return TheFontList().Count() > 0 ? TheFontList().current : -1; }
  intptr_t SendToFrame(uint32_t message, intptr_t wParam, intptr_t lParam) override {
    FMAIN* frame = AfxGetMainFrame();
    return frame ? frame->SendMessage(message, WPARAM(wParam), LPARAM(lParam)) : 0;
  }
  void SelectGlyphInFontWindows(int font, int glyph) override {
    AFXHost* first = FirstFontWindow(font, false);
    if (first) first->SendMessage(kSelectGlyph, WPARAM(glyph), 0);
    AFXHost* active = GetActiveMDIWindow();
    // The active window may be a second view of the same font. Comparing it with first keeps one
    // window from getting the selection twice.
    if (active && active != first && ShowsFont(active, font)) active->SendMessage(kSelectGlyph, WPARAM(glyph), 0);
  }
  int CurrentGlyphOfFontWindows(int font) override {
    AFXHost* w = FirstFontWindow(font, true);
    return w ? int32_t(w->SendMessage(kQueryCurrentGlyph)) : -1;
  }
  void BringFontWindowForward(int font) override {
    if (AFXHost* w = FirstFontWindow(font, false)) w->ActivateFrame();
  }
  int AskNameClash(const std::vector<std::string>& names, bool notify, bool* checked) override {
    // Without an installed dialog nobody can be asked, so the answer is 901 at once and checked
    // stays untouched.
    if (!VXServer::nameClashDialog) return 901;
    ProcessSerialNumber own, front;
    GetCurrentProcess(&own);
    GetFrontProcess(&front);
    // Starts as true, so that if SameProcess leaves it unset the program counts as being in front
    // and neither posts a notice nor changes the front process.
    Boolean same = true;
    SameProcess(&own, &front, &same);
    // The question waits for the user: bring the program forward, or (a
    // drop from another program) ask for the user's attention.
    static const std::string kAttentionText =
        "Veltrax requires your attention at this time. Please bring Veltrax to the front.";
    unsigned char attention[256];
    // A Pascal string: the length byte, then the text without a closing zero. The text has 80
    // characters, so 81 bytes are used; a length byte could not describe more than 255.
    attention[0] = uint8_t(kAttentionText.size());
    std::memcpy(attention + 1, kAttentionText.data(), kAttentionText.size());
    NMRec request;
    request.qType = nmType;
    request.nmMark = 1;
    request.nmSound = reinterpret_cast<void*>(intptr_t(-1));
    request.nmStr = attention;
    bool posted = false;
    if (!same) {
      if (notify)
        posted = NMInstall(&request) == noErr;
      else
        SetFrontProcess(&own);
    }
    const int32_t answer = VXServer::nameClashDialog(names, checked);
    // The notification queue holds a pointer to request, and request points to attention. Both
    // live on this stack frame, so the notice must be taken out before the function returns.
    if (posted) NMRemove(&request);
    return answer;
  }
  bool RenderGlyph(FONT* font, const GLYPH& glyph, int unitsPerEm, int height, int width,
                   std::vector<uint8_t>* pixels) override {
    (void)unitsPerEm;
    // The reference needs a glyph it may point to without const, so it gets a copy. Its layers
    // must come from that same copy, which has to outlive the RasteriseGlyph call.
    GLYPH copy(glyph);
    GLYPHREF ref;
    ref.glyph = &copy;
    ref.layers = copy.layers;
    uint8_t* bits = RasteriseGlyph(&ref, PackCellSize(width, height), font, 0, nullptr);
    if (!bits) return false;
    // The raster has one bit a pixel, leftmost pixel in the highest bit, and rows of rowBytes
    // bytes. Pixel x = 10 is in byte 1 of its row under mask 0x80 >> 2 = 0x20. The result has one
    // byte a pixel, 0 or 255, with no padding between rows.
    const int rowBytes = CellRowBytes(width);
    pixels->assign(size_t(height) * size_t(width), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (bits[size_t(y) * size_t(rowBytes) + size_t(x >> 3)] & (0x80 >> (x & 7)))
          (*pixels)[size_t(y) * size_t(width) + size_t(x)] = 255;
    std::free(bits);
    return true;
  }
  // The font joins the list even without a main frame; only the window work is skipped then. The
  // result is the list's current index after the frame has handled the command, not a number
  // returned by AddFont.
  int AddReceivedFont(FONT* font) override {
    FMAIN* frame = AfxGetMainFrame();
    TheFontList().AddFont(font, nullptr);
    if (frame) {
      frame->AddRecentFileAndSelect(nullptr);
      frame->SendMessage(WM_COMMAND, ID_NEW_CHART, 0);
    }
    return CurrentFontIndex();
  }
};

// The direct parameter of the event when it has one of the types (or is
// an object specifier, which nothing here can resolve); its status.
OSErr DirectParameter(const AppleEvent* event, DescType type, AEDesc* desc) {
  // Asking for typeAnyDesc brings the parameter in the type it was sent with, so the tests below
  // see the real type and not a coerced one.
  const OSErr err = AEGetParamDesc(event, keyDirectObject, typeAnyDesc, desc);
  if (err != noErr) return err;
  // Tested before the general comparison, which would otherwise report an object specifier as
  // errAEWrongDataType.
  if (desc->descriptorType == typeObjectSpecifier) return errAECoercionFail;
  if (desc->descriptorType != type) return errAEWrongDataType;
  return noErr;
}

// The value of the incoming long is not looked at; one that holds data is answered with
// kServerVersion. The reply is in host order, and Dispatch turns it round for socket peers.
OSErr HandleCheck(const AppleEvent* event, AppleEvent* reply, SRefCon) {
  AEDesc desc;
  if (const OSErr err = DirectParameter(event, typeLongInteger, &desc)) return err;
  if (desc.data.empty()) return paramErr;
  const int32_t version = kServerVersion;
  return AEPutParamPtr(reply, keyDirectObject, typeLongInteger, &version, sizeof version);
}

OSErr HandleCommand(const AppleEvent* event, AppleEvent* reply, SRefCon) {
  AEDesc desc;
  if (const OSErr err = DirectParameter(event, typeCommandRecord, &desc)) return err;
  // int16 code, two bytes not read, int32 first, int32 second; host order.
  if (desc.data.size() < 12) return paramErr;
  int16_t code;
  int32_t first, second;
  std::memcpy(&code, desc.data.data(), 2);
  std::memcpy(&first, desc.data.data() + 4, 4);
  std::memcpy(&second, desc.data.data() + 8, 4);
  // Going through uint16_t prevents sign extension: the bytes of 0x8001 read as int16 are -32767,
  // which would widen to 0xFFFF8001 and match no 16-bit message.
  const uint32_t message = uint16_t(code);
  if (VXServer::IsRefusedCommand(message)) return paramErr;
  FMAIN* frame = AfxGetMainFrame();
  // Without a main frame the event still succeeds, with 0 as its result. A result wider than 32
  // bits is cut to its low half.
  const int32_t result = frame ? int32_t(frame->SendMessage(message, WPARAM(first), LPARAM(second))) : 0;
  return AEPutParamPtr(reply, keyDirectObject, typeLongInteger, &result, sizeof result);
}

OSErr HandleGlyphs(const AppleEvent* event, AppleEvent* reply, SRefCon refCon) {
  AEDesc desc;
  if (const OSErr err = DirectParameter(event, typeHandle, &desc)) return err;
  if (desc.data.empty()) return paramErr;
  // The refCon is the host pointer given when the handlers were installed, so the host must exist
  // for as long as they are registered.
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
// The constructor, the destructor and Dispatch all go by this table. A new row also needs its
// parameter type in ParameterType unless it takes a handle.
constexpr HandlerRow kHandlers[] = {
    {kEventGlyphs, HandleGlyphs},
    {kEventCheck, HandleCheck},
    {kEventCommand, HandleCommand},
    {kEventServe, HandleServe},
};

// Must agree with the type each handler passes to DirectParameter; a mismatch makes the handler
// answer errAEWrongDataType to every socket request of that id.
DescType ParameterType(uint32_t id) {
  if (id == kEventCheck) return typeLongInteger;
  if (id == kEventCommand) return typeCommandRecord;
  return typeHandle;
}

void PollTimer(EventLoopTimerRef, void* server) { static_cast<VXServer*>(server)->Poll(0); }

// A folder only this user can enter: made 0700, or found so and ours.
bool PrivateFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  struct stat st;
  // The outcome of create_directories is not used, since this test decides. lstat does not follow
  // links, so a symbolic link in the folder's place is refused even when it leads to a folder of
  // this user.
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
  // The path and its closing zero must both fit: with the 108 bytes of Linux, 107 characters pass
  // and 108 do not.
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    // Another run of the program serves there, or something that is not a
    // socket sits in the way: neither is ours to remove.
    if (!S_ISSOCK(st.st_mode) || SomeoneListens(address)) return -1;
    // A socket file outlives the program that bound it, and bind fails while the name exists, so a
    // leftover has to go first.
    unlink(path.c_str());
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // chmod comes before listen: a bound socket refuses connections until it listens, so no peer
  // gets in while the file still has the mode the umask gave it.
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || chmod(path.c_str(), 0600) != 0 ||
      listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

// One peer's state between passes. The bytes in in are not yet served, and those of out from sent
// onward are not yet delivered. peerDone means that the peer ended its sending side, though it may
// still read replies. Nothing here closes fd: whoever drops the connection must do so.
struct VXServer::Connection {
  int fd = -1;
  std::vector<uint8_t> in;
  std::vector<uint8_t> out;
  size_t sent = 0;
  bool peerDone = false;
};

int32_t (*VXServer::nameClashDialog)(const std::vector<std::string>& names, bool* checked) = nullptr;

VXServer* VXServer::Get() { return gServer; }

bool VXServer::IsRefusedCommand(uint32_t code) {
  return std::find(std::begin(kRefusedCommands), std::end(kRefusedCommands), code) != std::end(kRefusedCommands);
}

VXServer::VXServer() : plugins_(std::make_unique<CPluginsMenu>()), host_(std::make_unique<FrameServerHost>()) {
  gServer = this;
  GetCurrentProcess(&ownProcess_);
  // The handlers are installed even when no socket can be opened, so events sent inside the
  // process still work; only the timer depends on the socket.
  for (const HandlerRow& row : kHandlers)
    AEInstallEventHandler(kVeltraxEventClass, row.id, NewAEEventHandlerUPP(row.proc), SRefCon(host_.get()), false);
  OpenSocket();
  if (listenFd_ >= 0) InstallEventLoopTimer(GetMainEventLoop(), kPollSeconds, kPollSeconds, PollTimer, this, &timer_);
}

VXServer::~VXServer() {
  // The timer holds a bare pointer to this object, so it goes first. The handlers hold one to
  // host_ and are removed while that member still exists.
  if (timer_) RemoveEventLoopTimer(timer_);
  timer_ = nullptr;
  CloseSocket();
  for (const HandlerRow& row : kHandlers) AERemoveEventHandler(kVeltraxEventClass, row.id, row.proc, false);
  if (gServer == this) gServer = nullptr;
  plugins_.reset();
}

// Tries the user's runtime folder first and turns to a fresh temporary folder when that is unset,
// not private, too long a path or already served by another run. Only the temporary folder is
// noted in privateFolder_, so CloseSocket leaves the shared one in place.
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
  // Programs started from here inherit the variable and find the socket by it.
  setenv(kSocketVariable, socketPath_.c_str(), 1);
}

void VXServer::CloseSocket() {
  for (auto& c : connections_) close(c->fd);
  connections_.clear();
  if (listenFd_ < 0) return;
  close(listenFd_);
  listenFd_ = -1;
  unlink(socketPath_.c_str());
  // rmdir removes only an empty folder, so the socket file has to be unlinked before this.
  if (!privateFolder_.empty()) rmdir(privateFolder_.c_str());
  // The variable is removed only while it still names this socket; a value set by someone else
  // stays.
  if (const char* named = std::getenv(kSocketVariable); named && socketPath_ == named) unsetenv(kSocketVariable);
  socketPath_.clear();
}

// Runs until accept4 fails, which on this non-blocking socket includes an empty queue. Peers of
// another user or beyond kMaxPeers are accepted and closed at once, because left in the queue they
// would keep the listening socket readable.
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

// False means that the connection must be dropped: a receive error or a declared length above
// kMaxPartnerRequest. The end of the peer's data is not a failure, since a whole request may still
// wait in the buffer.
bool VXServer::ReadFrom(Connection& c) {
  if (c.peerDone) return true;
  uint8_t buffer[65536];
  size_t taken = 0;
  while (taken < kReadPerPass) {
    // A whole request waits: the next is read once it was served, so that a
    // peer sending many requests at once fills no memory.
    if (c.in.size() >= 8 && c.in.size() - 8 >= vx::GetU32BE(c.in.data() + 4)) break;
    const ssize_t n = recv(c.fd, buffer, std::min(sizeof buffer, kReadPerPass - taken), 0);
    if (n > 0) {
      c.in.insert(c.in.end(), buffer, buffer + n);
      taken += size_t(n);
      // The length is judged as soon as the 8 header bytes are in, before the body has piled up in
      // memory.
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
  // A request is a 4-byte id, a 4-byte length and the body: length 12 takes 20 bytes. The size
  // test above must come first, because size() - 8 is unsigned and would wrap on a shorter buffer.
  if (c.in.size() - 8 < length) return false;
  const uint32_t id = vx::GetU32BE(c.in.data());
  const std::vector<uint8_t> data(c.in.begin() + 8, c.in.begin() + 8 + length);
  c.in.erase(c.in.begin(), c.in.begin() + 8 + length);
  const std::vector<uint8_t> answer = Dispatch(id, data);
  c.out.insert(c.out.end(), answer.begin(), answer.end());
  return true;
}

// True with bytes left over means that the peer takes no more for now; sent remembers where the
// next pass goes on. MSG_NOSIGNAL turns a vanished peer into an error here, where SIGPIPE could
// end the program.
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

// Sends a socket request through the same Apple event handlers as any other event. An unknown id,
// or a failed one, still gets a full reply: its status and a length of 0.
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
  std::vector<uint8_t> out(8);
  // The status is widened with its sign: errAEEventNotHandled, -1708, travels as FF FF F9 54.
  vx::PutU32BE(out.data(), uint32_t(int32_t(status)));
  vx::PutU32BE(out.data() + 4, uint32_t(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

// One pass: accept new peers, then for each one read, serve at most one request and send what the
// socket takes, so a short request can be answered within the pass. While out still holds bytes no
// further request is served, so replies do not pile up for a peer that does not read.
void VXServer::Poll(int milliseconds) {
  if (listenFd_ < 0 || serving_) return;
  std::vector<pollfd> fds;
  fds.push_back({listenFd_, POLLIN, 0});
  // Write readiness is asked for only with a reply waiting; an idle socket is nearly always
  // writable and would make poll return at once.
  for (auto& c : connections_) fds.push_back({c->fd, short(POLLIN | (c->out.empty() ? 0 : POLLOUT)), 0});
  if (poll(fds.data(), fds.size(), milliseconds) <= 0) return;
  if (fds[0].revents & POLLIN) Accept();
  // A handler that runs an event loop, as a dialog does, lets the timer call Poll again. The flag
  // turns that call away, since it could change connections_ while c refers to one of its
  // elements.
  serving_ = true;
  for (size_t i = 0; i < connections_.size();) {
    Connection& c = *connections_[i];
    bool keep = ReadFrom(c);
    // One request a peer a pass: the others wait for the next tick.
    if (keep && c.out.empty()) ServeOne(c);
    if (keep) keep = Flush(c);
    // A peer that stopped sending is kept until its replies are out and no whole request is left.
    // With length 12, 20 buffered bytes are still a request to serve, while 19 can never become
    // one.
    const bool finished =
        c.peerDone && c.out.empty() && (c.in.size() < 8 || c.in.size() - 8 < vx::GetU32BE(c.in.data() + 4));
    if (!keep || finished) {
      close(c.fd);
      // The next connection moves into slot i, so i must not advance; c is dangling from here on.
      connections_.erase(connections_.begin() + long(i));
      continue;
    }
    ++i;
  }
  serving_ = false;
}
