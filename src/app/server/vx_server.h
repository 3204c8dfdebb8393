// VXServer: the server of partner applications. It installs the handlers
// of the four private Apple events of class 'Vltx' ('CHCK' version check,
// 'CMDf' one message to the main frame, 'GLFS' glyphs dropped into the
// current font, 'Serv' a request stream) and carries them between
// processes over a Unix-domain stream socket:
//
//   $XDG_RUNTIME_DIR/veltrax/partner.sock   (else a private temporary
//   folder), named to partners in the environment as
//   VELTRAX_PARTNER_SOCKET.
//
// A request is the event ID (four bytes), a big-endian 32-bit length and
// the direct parameter's bytes; the reply is a big-endian int32 status, a
// length and the reply's '----' bytes (a 'long' answer as a big-endian
// int32). Requests become in-process Apple events served one at a time on
// the main thread, when the event loop finds a socket ready; sockets never
// block, so a partner that sends half a request holds up nobody.
//
// Only the user may connect: the socket's folder is 0700, a peer whose
// credentials name another user is closed unanswered, and so is one that
// announces more than 256 MiB. All peers together hold at most twice that
// (a request beyond it is answered memFullErr and closed), a request's
// bytes reach its handler without a copy, and a peer that sends or takes
// nothing for the idle limit (30 s), or whose request or reply comes
// slower than 256 KiB a second past it, is closed. When no socket can be
// made (a runtime folder whose path is too long takes a short private
// folder under the temporary folder, or /tmp), the program says so.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/carbon/apple_events.h"
#include "platform/carbon/process_manager.h"

class FONT;
class VXServerHost;
class CPluginsMenu;

inline constexpr AEEventClass kVeltraxEventClass = FourCC("Vltx");
inline constexpr AEEventID kEventCheck = FourCC("CHCK");
inline constexpr AEEventID kEventCommand = FourCC("CMDf");
inline constexpr AEEventID kEventGlyphs = FourCC("GLFS");
inline constexpr AEEventID kEventServe = FourCC("Serv");
inline constexpr DescType typeCommandRecord = FourCC("CmdS");
inline constexpr DescType typeLongInteger = FourCC("long");
inline constexpr DescType typeObjectSpecifier = FourCC("obj ");
inline constexpr DescType typeAnyDesc = FourCC("****");

// The largest request a peer may announce.
inline constexpr uint32_t kMaxPartnerRequest = 256u << 20;

class VXServer {
 public:
  // The requests reach the program through the host (the main frame's:
  // app/frame_server_host.h).
  explicit VXServer(std::unique_ptr<VXServerHost> host);
  virtual ~VXServer();
  VXServer(const VXServer&) = delete;
  VXServer& operator=(const VXServer&) = delete;

  // The server while one exists.
  static VXServer* Get();

  // Where partners connect (empty when no socket could be made).
  const std::string& SocketPath() const { return socketPath_; }
  // Serves what waits: new peers, request bytes, replies to send. Waits up
  // to `milliseconds` for something to arrive; runs no request while one
  // is being served (a modal dialog inside a request runs the loop).
  void Poll(int milliseconds = 0);
  // Peers connected now.
  int ConnectionCount() const { return int(connections_.size()); }
  // How long a peer may send or take nothing before it is closed.
  void SetIdleLimit(std::chrono::milliseconds limit);

  // The codes of 'CMDf' that a partner may not send: their parameter is
  // read as a pointer.
  static bool IsRefusedCommand(uint32_t code);

  // The plug-ins menu, made first and gone last.
  CPluginsMenu* PluginsMenu() const { return plugins_.get(); }

 private:
  struct Connection;
  void OpenSocket();
  void CloseSocket();
  void Accept();
  // False when the peer is to be closed.
  bool ReadFrom(Connection& c);
  bool ServeOne(Connection& c);
  bool Flush(Connection& c);
  // Tells the loop which sockets to wake for (and whether a request read
  // already waits); nothing while a request is served.
  void Watch();
  void Unwatch(Connection& c);
  // Runs the request (whose bytes move into the event); the reply's bytes,
  // with their status and length in `head`.
  std::vector<uint8_t> Dispatch(uint32_t id, std::vector<uint8_t>&& data, std::vector<uint8_t>* head);
  // When the peer is closed unless it makes progress.
  std::chrono::steady_clock::time_point Deadline(const Connection& c) const;
  // The bytes all peers' requests and replies hold of the budget.
  size_t HeldByPeers() const;

  std::unique_ptr<CPluginsMenu> plugins_;
  ProcessSerialNumber ownProcess_;
  std::unique_ptr<VXServerHost> host_;
  std::string socketPath_;
  std::string privateFolder_;              // a temporary folder made for the socket
  int socketSlot_ = -1, folderSlot_ = -1;  // their places in the signal clean-up
  int listenFd_ = -1;
  std::chrono::milliseconds idleLimit_{30000};
  std::vector<std::unique_ptr<Connection>> connections_;
  EventLoopTimerRef timer_ = nullptr;
  EventLoopDescriptorRef listenWatch_ = nullptr;
  bool serving_ = false;
};
