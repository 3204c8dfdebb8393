// One HTTP or HTTPS POST (the time-stamp exchange) or GET (the retailer
// lookup) with its answer read whole: bounded in time and size, following
// at most a few redirects and only to http or https addresses, checking
// the status code, and
// keeping the progress display alive (and its Cancel button heard) while
// it waits. HTTPS verifies the server's certificate and name against the
// system's trusted authorities.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vx {

struct HTTP_LIMITS {
  int32_t timeoutMs = 30000;  // for the whole exchange, redirects included
  int32_t maxBody = 1 << 20;  // bytes of the answer's body
  int32_t maxRedirects = 3;
  // Only https addresses, redirects included (plain http to this machine's
  // loopback addresses stays allowed, for tests).
  bool secureOnly = false;
  // Only the status 200 counts as an answer.
  bool okOnly = false;
};

struct HTTP_REPLY {
  int status = 0;
  std::string body;
  std::string finalUrl;
};

// Sends `body` to `url` with the given header fields; "" on a 2xx answer
// (its body in reply), else why the exchange failed.
std::string HttpPost(const std::string& url, const std::string& body,
                     const std::vector<std::pair<std::string, std::string>>& headers, const HTTP_LIMITS& limits,
                     HTTP_REPLY& reply);

// Asks `url` with a GET request accepting the given media types; "" on an
// answer (its body in reply), else why the exchange failed.
std::string HttpGet(const std::string& url, const std::string& accept, const HTTP_LIMITS& limits, HTTP_REPLY& reply);

}  // namespace vx
