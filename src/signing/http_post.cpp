/*
 * Sends an HTTP/1.1 request over a plain or TLS socket and gathers the answer, reporting failures
 * as text, where "" means success. HttpPost and HttpGet both run Request, which loops over
 * redirects: it parses the address and checks it against the limits, then Exchange opens a fresh
 * Connection for that hop, sends the request text and reads header and body. One deadline, fixed
 * at the start, is shared by the hops and handed to the connection, whose socket waits poll in
 * slices and pump the progress dialog. The TLS functions are called through tables loaded at run
 * time.
 */
#include "signing/http_post.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include "framework/progress/status_dlg.h"
#include "signing/openssl_library.h"

namespace vx {

namespace {

using Clock = std::chrono::steady_clock;

// An address taken apart for the connection and the request line. After ParseUrl succeeds, host
// has no brackets even for IPv6, port lies in 1 to 65535, and path starts with '/' and includes
// the query but not the fragment.
struct Url {
  bool https = false;
  std::string host;
  int port = 0;
  std::string path = "/";
};

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, and a plain char above 127 can be
  // negative, hence the cast.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "" when the text is an http or https address we can use.
std::string ParseUrl(const std::string& text, Url& url) {
  size_t colon = text.find("://");
  if (colon == std::string::npos) return "the address " + text + " is not a web address";
  std::string scheme = Lower(text.substr(0, colon));
  if (scheme != "http" && scheme != "https") return "the address " + text + " is neither http nor https";
  url.https = scheme == "https";
  size_t start = colon + 3;
  size_t end = text.find_first_of("/?#", start);
  std::string authority = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  url.path = end == std::string::npos ? "/" : text.substr(end);
  // A fragment has meaning for the client alone and is not part of what HTTP sends.
  if (size_t hash = url.path.find('#'); hash != std::string::npos) url.path.erase(hash);
  if (url.path.empty() || url.path[0] != '/') url.path = "/" + url.path;
  if (authority.empty() || authority.find('@') != std::string::npos)
    return "the address " + text + " names no usable host";
  std::string port;
  // An IPv6 address holds colons itself, so the port is looked for after the bracket: "[::1]:8080"
  // gives the host "::1" and the port "8080".
  if (authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) return "the address " + text + " names no usable host";
    url.host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return "the address " + text + " names no usable host";
      port = authority.substr(close + 2);
    }
  } else {
    // Without a colon c is npos, so substr takes the whole authority and port stays empty.
    size_t c = authority.rfind(':');
    url.host = authority.substr(0, c);
    if (c != std::string::npos) port = authority.substr(c + 1);
  }
  url.port = url.https ? 443 : 80;
  if (!port.empty()) {
    // At most five digits keep atoi well inside an int; the range test after it then turns down 0
    // and values such as 70000.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      return "the address " + text + " has a bad port";
    url.port = std::atoi(port.c_str());
    if (url.port < 1 || url.port > 65535) return "the address " + text + " has a bad port";
  }
  // The path goes unescaped into the request line, where a space or line break would end it early.
  for (char ch : url.path)
    if (static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7F) return "the address " + text + " holds spaces";
  return url.host.empty() ? "the address " + text + " names no usable host" : "";
}

// Where a redirect's Location leads from `base`.
std::string Resolve(const Url& base, const std::string& location) {
  if (location.find("://") != std::string::npos) return location;
  // ParseUrl stripped the brackets of an IPv6 host; they are put back here, or ParseUrl would take
  // the last colon group for a port on the next round.
  std::string origin = std::string(base.https ? "https" : "http") + "://" +
                       (base.host.find(':') != std::string::npos ? "[" + base.host + "]" : base.host) + ":" +
                       std::to_string(base.port);
  // Tested before the single slash, because "//other/x" names another host and keeps just the
  // scheme of the base.
  if (location.rfind("//", 0) == 0) return std::string(base.https ? "https:" : "http:") + location;
  if (!location.empty() && location[0] == '/') return origin + location;
  std::string dir = base.path.substr(0, base.path.rfind('/') + 1);
  return origin + dir + location;
}

// One connection, plain or TLS, with waits bounded by the deadline.
class Connection {
 public:
  explicit Connection(Clock::time_point deadline) : deadline_(deadline) {}
  ~Connection() {
    // The session goes first, then its context, then the socket beneath. SSL_set_fd does not hand
    // over ownership of the descriptor, so it is closed here for TLS as well.
    if (ssl_) tls_->SSL_free(ssl_);
    if (ctx_) tls_->SSL_CTX_free(ctx_);
    if (fd_ >= 0) ::close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Tries the resolved addresses in order and keeps the first that connects, then runs the TLS
  // handshake for https. On failure the text tells of the last recorded cause.
  std::string Open(const Url& url) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string port = std::to_string(url.port);
    if (getaddrinfo(url.host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
      return "the host " + url.host + " cannot be found";
    std::string why = "the service at " + url.host + " cannot be reached";
    for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
      int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
      if (fd < 0) continue;
      // The socket is non-blocking, so connect normally returns at once with EINPROGRESS and goes
      // on in the background.
      if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        continue;
      }
      std::string waited = Wait(fd, POLLOUT);
      int err = 0;
      socklen_t len = sizeof err;
      // Writable means just that the attempt has ended; SO_ERROR tells whether it ended in a
      // connection.
      if (waited.empty() && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) {
        fd_ = fd;
      } else {
        ::close(fd);
        if (!waited.empty()) why = waited;
        // The deadline and the Cancel button concern the whole request, so trying further
        // addresses would be pointless.
        if (waited == kTimedOut || waited == kCancelled) break;
      }
    }
    freeaddrinfo(found);
    if (fd_ < 0) return why;
    return url.https ? StartTls(url.host) : "";
  }

  std::string Send(const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
      ssize_t n = 0;
      if (ssl_) {
        size_t written = 0;
        // After a wait the call is repeated with the same pointer and length, since done has not
        // moved; OpenSSL demands this of a retried write.
        int r = tls_->SSL_write_ex(ssl_, bytes.data() + done, bytes.size() - done, &written);
        if (r <= 0) {
          std::string w = TlsWait(r);
          if (!w.empty()) return w;
          continue;
        }
        n = ssize_t(written);
      } else {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE
        // could end the process. A short count is normal, and the loop sends the rest.
        n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
          if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return "the request could not be sent";
          std::string w = Wait(fd_, POLLOUT);
          if (!w.empty()) return w;
          continue;
        }
      }
      done += size_t(n);
    }
    return "";
  }

  // Appends what arrives to `into`; `closed` at the end of the stream.
  std::string Receive(std::string& into, bool& closed) {
    char buf[4096];
    closed = false;
    for (;;) {
      if (ssl_) {
        size_t got = 0;
        int r = tls_->SSL_read_ex(ssl_, buf, sizeof buf, &got);
        if (r > 0) {
          into.append(buf, got);
          return "";
        }
        int e = tls_->SSL_get_error(ssl_, r);
        if (e == SSL_ERROR_ZERO_RETURN) {
          closed = true;
          return "";
        }
        if (e == SSL_ERROR_SYSCALL && crypto_->ERR_peek_error() == 0) {
          closed = true;  // the peer closed without a TLS close notice
          return "";
        }
        std::string w = TlsWait(r);
        if (!w.empty()) return w;
        continue;
      }
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n > 0) {
        into.append(buf, size_t(n));
        return "";
      }
      if (n == 0) {
        closed = true;
        return "";
      }
      // These three mean that nothing has arrived yet or a signal broke in; the call is tried
      // again after a wait.
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return "the connection was broken";
      std::string w = Wait(fd_, POLLIN);
      if (!w.empty()) return w;
    }
  }

  // Open compares Wait's result with these texts to tell a spent deadline or a cancel from an
  // address that merely failed.
  static constexpr const char* kTimedOut = "the service did not answer in time";
  static constexpr const char* kCancelled = "the request was cancelled";

 private:
  // Waits for the socket in short slices, so that the progress display
  // stays alive and its Cancel button is heard.
  std::string Wait(int fd, short events) {
    for (;;) {
      // The time left is worked out anew on each turn, so slices and interruptions add nothing to
      // the total. With 250 ms left, the polls last at most 100, 100 and 50 ms.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
      if (left <= 0) return kTimedOut;
      pollfd p{fd, events, 0};
      int r = ::poll(&p, 1, int(std::min<long long>(left, 100)));
      // Errors and hang-ups also count as ready; the socket call that follows reports them.
      if (r > 0) return "";
      if (r < 0 && errno != EINTR) return "the connection was broken";
      CStatusDlg::PumpEvents();
      if (CStatusDlg::IsCancelled()) return kCancelled;
    }
  }

  // Which way to wait comes from OpenSSL and not from the operation, because a TLS read may need
  // to write first and a write may need to read.
  std::string TlsWait(int result) {
    int e = tls_->SSL_get_error(ssl_, result);
    if (e == SSL_ERROR_WANT_READ) return Wait(fd_, POLLIN);
    if (e == SSL_ERROR_WANT_WRITE) return Wait(fd_, POLLOUT);
    return "the secure connection failed";
  }

  std::string StartTls(const std::string& host) {
    std::string why;
    tls_ = LoadTls(&why);
    if (!tls_) return "the secure connection needs OpenSSL, which cannot be loaded (" + why + ")";
    // LoadTls has already loaded libcrypto, as it does not succeed without it.
    crypto_ = LoadCrypto();
    const TLS_FUNCTIONS& t = *tls_;
    ctx_ = t.SSL_CTX_new(t.TLS_client_method());
    if (!ctx_) return "the secure connection cannot be set up";
    // Called through SSL_CTX_ctrl because OpenSSL's own name for this setting is a macro, which
    // cannot be looked up in a shared library.
    t.SSL_CTX_ctrl(ctx_, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
    t.SSL_CTX_set_default_verify_paths(ctx_);
    // With SSL_VERIFY_PEER a client's handshake fails when the certificate does not verify, so no
    // request bytes are sent to such a server.
    t.SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    ssl_ = t.SSL_new(ctx_);
    if (!ssl_ || !t.SSL_set_fd(ssl_, fd_)) return "the secure connection cannot be set up";
    unsigned char ip[16];
    // A literal address is matched against the certificate's IP entries, a name against its host
    // names. The server name extension is defined for names alone, so it is left out for literals.
    const bool literal = inet_pton(AF_INET, host.c_str(), ip) == 1 || inet_pton(AF_INET6, host.c_str(), ip) == 1;
    X509_VERIFY_PARAM* param = t.SSL_get0_param(ssl_);
    if (literal) {
      crypto_->X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
    } else {
      // The server name sent in the greeting.
      t.SSL_ctrl(ssl_, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name, const_cast<char*>(host.c_str()));
      crypto_->X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0);
    }
    for (;;) {
      // On the non-blocking socket the handshake takes several calls, with a wait in between for
      // the direction OpenSSL asks for.
      int r = t.SSL_connect(ssl_);
      if (r == 1) return "";
      int e = t.SSL_get_error(ssl_, r);
      if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
        // The verification result separates a rejected certificate, which the user can be told
        // about, from other handshake failures.
        long verify = t.SSL_get_verify_result(ssl_);
        if (verify != X509_V_OK)
          return std::string("the service's certificate is not trusted (") +
                 crypto_->X509_verify_cert_error_string(verify) + ")";
        return "the secure connection to " + host + " failed";
      }
      std::string w = Wait(fd_, e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT);
      if (!w.empty()) return w;
    }
  }

  Clock::time_point deadline_;
  // -1 until an address has connected; from then on the destructor closes it.
  int fd_ = -1;
  // Set once a secure connection starts.
  const TLS_FUNCTIONS* tls_ = nullptr;
  const CRYPTO_FUNCTIONS* crypto_ = nullptr;
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
};

// The value of a header field in the header block, "" when absent.
std::string HeaderValue(const std::string& head, const char* name) {
  // Starting at the first line break skips the status line. Names match without regard to case,
  // and the first matching field wins.
  size_t pos = head.find("\r\n");
  const size_t n = std::strlen(name);
  while (pos != std::string::npos && pos + 2 < head.size()) {
    size_t start = pos + 2;
    size_t end = head.find("\r\n", start);
    std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The colon must follow the name directly, so a longer field name that merely begins with it
    // does not match.
    if (line.size() > n && line[n] == ':' && strncasecmp(line.c_str(), name, n) == 0) {
      size_t v = line.find_first_not_of(" \t", n + 1);
      size_t e = line.find_last_not_of(" \t");
      return v == std::string::npos ? "" : line.substr(v, e - v + 1);
    }
    pos = end;
  }
  return "";
}

// Decodes the chunks of a chunked body that have arrived; true once the
// last chunk was seen. Fails (why set) on a malformed chunk header.
bool Dechunk(const std::string& raw, size_t& at, std::string& body, std::string& why) {
  for (;;) {
    size_t eol = raw.find("\r\n", at);
    if (eol == std::string::npos) return false;
    std::string sizeText = raw.substr(at, eol - at);
    // Extensions after a semicolon are dropped: "1a;x=y" is a chunk of 26 bytes.
    if (size_t semi = sizeText.find(';'); semi != std::string::npos) sizeText.erase(semi);
    // Checking the digits first keeps stoul from throwing, and eight of them give at most
    // 0xFFFFFFFF, which fits an unsigned long.
    if (sizeText.empty() || sizeText.size() > 8 || !std::all_of(sizeText.begin(), sizeText.end(), [](char c) {
          return std::isxdigit(static_cast<unsigned char>(c));
        })) {
      why = "the service's answer is malformed";
      return false;
    }
    size_t size = std::stoul(sizeText, nullptr, 16);
    if (size == 0) return true;
    // A chunk is taken when its data and closing line break are both there. For "5\r\nhello\r\n"
    // eol is 1, so 10 bytes are needed and at moves to 10. False with why still empty means more
    // input is needed.
    if (raw.size() < eol + 2 + size + 2) return false;
    body.append(raw, eol + 2, size);
    at = eol + 2 + size + 2;
  }
}

// One request and its answer, without redirects.
std::string Exchange(const Url& url, const std::string& request, Clock::time_point deadline, int32_t maxBody,
                     int& status, std::string& location, std::string& body) {
  Connection c(deadline);
  if (std::string why = c.Open(url); !why.empty()) return why;
  if (std::string why = c.Send(request); !why.empty()) return why;
  std::string raw;
  size_t headerEnd = std::string::npos;
  constexpr size_t kMaxHeader = 65536;
  bool closed = false;
  while (headerEnd == std::string::npos) {
    if (std::string why = c.Receive(raw, closed); !why.empty()) return why;
    headerEnd = raw.find("\r\n\r\n");
    // The end of the header is looked for first, so this limit applies to an answer whose header
    // is still open.
    if (headerEnd == std::string::npos && (closed || raw.size() > kMaxHeader))
      return "the service's answer is malformed";
  }
  const std::string head = raw.substr(0, headerEnd);
  // Twelve characters are the shortest usable status line, "HTTP/1.1 200".
  if (head.compare(0, 5, "HTTP/") != 0 || head.size() < 12) return "the service's answer is not HTTP";
  // In "HTTP/1.1 200 OK" the space is at index 8, so atoi reads from 9 and stops after 200.
  // Without a space, npos + 1 wraps to 0 and the status becomes 0, which Request reports as a
  // failure.
  status = std::atoi(head.c_str() + head.find(' ') + 1);
  location = HeaderValue(head, "Location");
  // The body of a redirect is not read; leaving the function closes the connection.
  if (status >= 300 && status < 400) return "";
  const bool chunked = Lower(HeaderValue(head, "Transfer-Encoding")).find("chunked") != std::string::npos;
  const std::string lengthText = HeaderValue(head, "Content-Length");
  long long length = -1;
  // Chunked coding takes precedence, so a Content-Length beside it is ignored. Otherwise length
  // stays -1 when no length was given, and the body then runs until the peer closes.
  if (!chunked && !lengthText.empty()) {
    length = std::atoll(lengthText.c_str());
    if (length < 0) return "the service's answer is malformed";
    if (length > maxBody) return "the service's answer is larger than " + std::to_string(maxBody) + " bytes";
  }
  raw.erase(0, headerEnd + 4);
  size_t chunkAt = 0;
  for (;;) {
    if (chunked) {
      std::string why;
      // All the text received so far is decoded again after each read. Body and offset must be
      // reset together: resetting the offset alone would repeat chunks, clearing the body alone
      // would lose them.
      body.clear();
      chunkAt = 0;
      if (Dechunk(raw, chunkAt, body, why)) return "";
      if (!why.empty()) return why;
    } else {
      body = raw;
      // Tested before the next read, so a Content-Length of 0 finishes at once; bytes beyond the
      // length are cut off.
      if (length >= 0 && (long long)body.size() >= length) {
        body.resize(size_t(length));
        return "";
      }
    }
    // The raw text gets 65536 bytes more than the body, as room for the chunk headers.
    if (body.size() > size_t(maxBody) || raw.size() > size_t(maxBody) + 65536)
      return "the service's answer is larger than " + std::to_string(maxBody) + " bytes";
    if (closed) {
      // With a known length or chunked coding, a close before the end means a truncated answer;
      // without either, the close is the proper end.
      if (chunked || length >= 0) return "the service's answer ended early";
      return "";
    }
    if (std::string why = c.Receive(raw, closed); !why.empty()) return why;
  }
}

// A loopback host: 127.0.0.0/8, ::1 or localhost.
bool IsLoopback(const std::string& host) { return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0; }

// "" when the address may be asked under the limits' rules.
std::string Allowed(const Url& url, const std::string& text, const HTTP_LIMITS& limits) {
  if (limits.secureOnly && !url.https && !IsLoopback(url.host))
    return "the address " + text + " is not a secure (https) address";
  return "";
}

std::string Request(const char* method, const std::string& address, const std::string& body,
                    const std::vector<std::pair<std::string, std::string>>& headers, const HTTP_LIMITS& limits,
                    HTTP_REPLY& reply) {
  // Taken once, before the loop, so redirects do not renew the allowance.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.timeoutMs);
  std::string current = address;
  for (int redirects = 0;; ++redirects) {
    Url url;
    if (std::string why = ParseUrl(current, url); !why.empty()) return why;
    if (std::string why = Allowed(url, current, limits); !why.empty()) return why;
    // The Host field needs the brackets of an IPv6 address, and a port just when it differs from
    // the scheme's default.
    std::string hostField = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
    if (url.port != (url.https ? 443 : 80)) hostField += ":" + std::to_string(url.port);
    std::string request = std::string(method) + " " + url.path + " HTTP/1.1\r\nHost: " + hostField + "\r\n";
    for (const auto& [name, value] : headers) request += name + ": " + value + "\r\n";
    // Asking the server to close lets Exchange read a body of unstated length to the end of the
    // stream.
    request += "Connection: close\r\n\r\n" + body;
    std::string location;
    // Cleared for each hop, so nothing of a redirect's answer remains in the final reply.
    reply = HTTP_REPLY();
    reply.finalUrl = current;
    if (std::string why = Exchange(url, request, deadline, limits.maxBody, reply.status, location, reply.body);
        !why.empty())
      return why;
    // A 3xx answer without a Location cannot be followed and drops to the status check below,
    // which reports it.
    if (reply.status >= 300 && reply.status < 400 && !location.empty()) {
      // With maxRedirects at 3, up to four requests are sent; a redirect in the fourth answer,
      // when redirects is 3, is refused.
      if (redirects >= limits.maxRedirects)
        return "the service redirected more than " + std::to_string(limits.maxRedirects) + " times";
      current = Resolve(url, location);
      // Parsed here as well as at the top of the loop so that the message can say a redirect was
      // at fault.
      Url next;
      if (std::string why = ParseUrl(current, next); !why.empty()) return "a redirect was refused: " + why;
      if (std::string why = Allowed(next, current, limits); !why.empty()) return "a redirect was refused: " + why;
      continue;
    }
    // The reply stays filled when the status is refused, so the caller can still look at its
    // status and body.
    if (limits.okOnly ? reply.status != 200 : (reply.status < 200 || reply.status > 299))
      return "the service answered with the HTTP status " + std::to_string(reply.status);
    return "";
  }
}

}  // namespace

// Just Host and Connection are added to the given headers, so the caller has to supply
// Content-Length and Content-Type for the body.
std::string HttpPost(const std::string& address, const std::string& body,
                     const std::vector<std::pair<std::string, std::string>>& headers, const HTTP_LIMITS& limits,
                     HTTP_REPLY& reply) {
  return Request("POST", address, body, headers, limits, reply);
}

std::string HttpGet(const std::string& address, const std::string& accept, const HTTP_LIMITS& limits,
                    HTTP_REPLY& reply) {
  return Request("GET", address, "", {{"Accept", accept}}, limits, reply);
}

}  // namespace vx
