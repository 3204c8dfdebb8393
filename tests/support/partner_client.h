// A partner application's side of the partner server, for tests: builds
// request streams, sends events over the server's Unix-domain socket and
// reads the replies. The server runs on the test's own thread, so every
// wait of the client calls a pump (the server's Poll) instead of blocking.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A request stream: big-endian numbers, counted strings, raw bytes.
struct PartnerRequest {
  std::vector<uint8_t> bytes;
  PartnerRequest& I32(int32_t v);
  PartnerRequest& I16(int16_t v);
  PartnerRequest& U8(uint8_t v);
  PartnerRequest& Text(const std::string& text);  // int32 length, bytes
  PartnerRequest& Raw(const void* data, size_t n);
};

// Reads a reply stream; a read past the end sets `failed` and yields 0.
struct PartnerReply {
  std::vector<uint8_t> bytes;
  size_t at = 0;
  bool failed = false;
  int32_t I32();
  int16_t I16();
  uint8_t U8();
  std::string Text();
  std::vector<uint8_t> Raw(size_t n);
  size_t Left() const { return at <= bytes.size() ? bytes.size() - at : 0; }
};

class PartnerClient {
 public:
  PartnerClient() = default;
  ~PartnerClient();
  PartnerClient(const PartnerClient&) = delete;
  PartnerClient& operator=(const PartnerClient&) = delete;

  // Connects to the socket; false with errno's text in `error`.
  bool Connect(const std::string& path, std::string* error = nullptr);
  void Close();
  int fd() const { return fd_; }

  // Sends the event (four-character ID, data) and reads its reply, calling
  // `pump` whenever the socket would wait. False when the peer closed or
  // the reply did not come within `maxPumps` waits.
  bool Exchange(const char* id, const std::vector<uint8_t>& data, const std::function<void()>& pump, int32_t* status,
                PartnerReply* reply, int maxPumps = 20000);
  // Sends bytes as they are (a cut request); false when the peer closed.
  bool SendRaw(const std::vector<uint8_t>& bytes, const std::function<void()>& pump, int maxPumps = 20000);
  // Reads one reply; false when none came.
  bool ReadReply(const std::function<void()>& pump, int32_t* status, PartnerReply* reply, int maxPumps = 20000);
  // Whether the server closed the connection (pumping until it did or
  // `maxPumps` waits passed).
  bool WaitClosed(const std::function<void()>& pump, int maxPumps = 200);

 private:
  bool ReadExactly(uint8_t* out, size_t n, const std::function<void()>& pump, int maxPumps);
  int fd_ = -1;
};
