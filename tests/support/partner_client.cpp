// The test partner's socket and streams.
#include "support/partner_client.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/byte_order.h"

// Builds big-endian requests, sends them over a non-blocking Unix-domain socket and decodes the
// replies. PartnerRequest appends to one byte vector through Raw; Exchange frames those bytes with
// an ID and a length, sends them and has ReadReply fill a PartnerReply, which then reads itself
// from front to back. Whenever the socket would wait, the client calls the pump, so a server on
// the same thread can make progress. Connect must succeed before anything is sent or read.
PartnerRequest& PartnerRequest::I32(int32_t v) {
  uint8_t b[4];
  vx::PutU32BE(b, uint32_t(v));
  return Raw(b, 4);
}
PartnerRequest& PartnerRequest::I16(int16_t v) {
  uint8_t b[2];
  vx::PutU16BE(b, uint16_t(v));
  return Raw(b, 2);
}
PartnerRequest& PartnerRequest::U8(uint8_t v) { return Raw(&v, 1); }
// The count is in bytes, with no terminator: "ab" becomes 00 00 00 02 61 62.
PartnerRequest& PartnerRequest::Text(const std::string& text) {
  I32(int32_t(text.size()));
  return Raw(text.data(), text.size());
}
PartnerRequest& PartnerRequest::Raw(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes.insert(bytes.end(), p, p + n);
  return *this;
}

int32_t PartnerReply::I32() {
  if (Left() < 4) {
    failed = true;
    // Moving to the end makes later number reads fail too, rather than decode the leftover bytes.
    // `failed` stays set, so a caller can check it once after a run of reads.
    at = bytes.size();
    return 0;
  }
  const int32_t v = int32_t(vx::GetU32BE(bytes.data() + at));
  at += 4;
  return v;
}
int16_t PartnerReply::I16() {
  if (Left() < 2) {
    failed = true;
    at = bytes.size();
    return 0;
  }
  const int16_t v = int16_t(vx::GetU16BE(bytes.data() + at));
  at += 2;
  return v;
}
uint8_t PartnerReply::U8() {
  if (Left() < 1) {
    failed = true;
    return 0;
  }
  return bytes[at++];
}
std::string PartnerReply::Text() {
  const int32_t n = I32();
  // The sign is tested first, since a negative count cast to size_t would turn huge. When the
  // count itself could not be read, I32 has set `failed` and the text is empty.
  if (n < 0 || size_t(n) > Left()) {
    failed = true;
    return {};
  }
  std::string text(reinterpret_cast<const char*>(bytes.data() + at), size_t(n));
  at += size_t(n);
  return text;
}
std::vector<uint8_t> PartnerReply::Raw(size_t n) {
  if (n > Left()) {
    failed = true;
    at = bytes.size();
    return {};
  }
  std::vector<uint8_t> out(bytes.begin() + long(at), bytes.begin() + long(at + n));
  at += n;
  return out;
}

PartnerClient::~PartnerClient() { Close(); }

bool PartnerClient::Connect(const std::string& path, std::string* error) {
  Close();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path of exactly the array's size is refused as well, because the copy below includes the
  // terminating zero.
  if (path.size() >= sizeof address.sun_path) {
    if (error) *error = "path too long";
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0 || connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // The text is taken before Close, whose own system call could change errno.
    if (error) *error = std::strerror(errno);
    Close();
    return false;
  }
  return true;
}

void PartnerClient::Close() {
  if (fd_ >= 0) close(fd_);
  // Resetting to -1 makes a second Close harmless, so Connect and the destructor can call it
  // unconditionally.
  fd_ = -1;
}

bool PartnerClient::SendRaw(const std::vector<uint8_t>& bytes, const std::function<void()>& pump, int maxPumps) {
  size_t sent = 0;
  int pumps = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // would end the test program.
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += size_t(n);
      continue;
    }
    // Only waits use up `maxPumps`, and the count covers the whole call: progress does not reset
    // it.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && pumps++ < maxPumps) {
      pump();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
  return true;
}

bool PartnerClient::ReadExactly(uint8_t* out, size_t n, const std::function<void()>& pump, int maxPumps) {
  size_t got = 0;
  int pumps = 0;
  while (got < n) {
    const ssize_t r = recv(fd_, out + got, n - got, 0);
    if (r > 0) {
      got += size_t(r);
      continue;
    }
    // End of stream before `n` bytes is a failure, even when part of them has arrived.
    if (r == 0) return false;
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && pumps++ < maxPumps) {
      pump();
      continue;
    }
    return false;
  }
  return true;
}

bool PartnerClient::ReadReply(const std::function<void()>& pump, int32_t* status, PartnerReply* reply, int maxPumps) {
  uint8_t head[8];
  // The head is two big-endian 32-bit numbers, the status and then the length of the data.
  // `status` is therefore already written if reading the data fails.
  if (!ReadExactly(head, 8, pump, maxPumps)) return false;
  *status = int32_t(vx::GetU32BE(head));
  reply->bytes.assign(vx::GetU32BE(head + 4), 0);
  reply->at = 0;
  reply->failed = false;
  // A length of 0 succeeds at once, without touching the socket.
  return ReadExactly(reply->bytes.data(), reply->bytes.size(), pump, maxPumps);
}

bool PartnerClient::Exchange(const char* id, const std::vector<uint8_t>& data, const std::function<void()>& pump,
                             int32_t* status, PartnerReply* reply, int maxPumps) {
  // Takes exactly four characters, so `id` must have at least that many. Data of 3 bytes makes a
  // message of 4 + 4 + 3 = 11.
  std::vector<uint8_t> message(id, id + 4);
  uint8_t length[4];
  vx::PutU32BE(length, uint32_t(data.size()));
  message.insert(message.end(), length, length + 4);
  message.insert(message.end(), data.begin(), data.end());
  return SendRaw(message, pump, maxPumps) && ReadReply(pump, status, reply, maxPumps);
}

bool PartnerClient::WaitClosed(const std::function<void()>& pump, int maxPumps) {
  for (int i = 0; i < maxPumps; ++i) {
    uint8_t byte;
    // Peeking leaves a waiting byte in the stream, so a later ReadReply still finds it.
    const ssize_t r = recv(fd_, &byte, 1, MSG_PEEK);
    if (r == 0) return true;
    if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return true;
    // Unread data answers false at once, without pumping further; read pending replies before
    // asking.
    if (r > 0) return false;
    pump();
  }
  return false;
}
