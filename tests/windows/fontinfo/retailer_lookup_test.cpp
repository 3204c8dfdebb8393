// The retailer lookup's requests and answers against a fake retailer on
// 127.0.0.1: the list read, and each bad answer (a web page, 10 MB, a
// stalled body, a redirect to a file, a bad id, a huge count) ends with a
// reason and no hang; only https addresses are asked elsewhere.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "signing/http_post.h"
#include "support/loopback_server.h"
#include "windows/fontinfo/retailer_dlg.h"

namespace {

vx::HTTP_LIMITS Limits(int32_t maxBody) {
  vx::HTTP_LIMITS limits;
  limits.timeoutMs = 1500;
  limits.maxBody = maxBody;
  limits.secureOnly = true;
  limits.okOnly = true;
  return limits;
}

TEST(RetailerLookup, ListAnswers) {
  struct Case {
    const char* answer;
    std::vector<std::string> rows;  // handle, type, name
    bool readable;
  };
  const Case cases[] = {
      {"2,10,Alpha,TrueType,11,Beta,OpenType", {"10", "TT", "Alpha", "11", "PS", "Beta"}, true},
      {"0", {}, true},
      {"5, 10, Alpha, truetype", {"10", "TT", "Alpha"}, true},  // the complete rows only
      {"999999999999,1,A,TrueType", {"1", "TT", "A"}, true},    // a huge count bounds nothing
      {"2,1&x=2,Evil,TrueType,12,Good,PS", {"12", "PS", "Good"}, true},
      {"<html><body>Not found</body></html>", {}, false},
      {"", {}, false},
  };
  for (const Case& c : cases) {
    std::string why;
    const std::vector<RETAILERFONT> fonts = ParseRetailerList(c.answer, &why);
    std::vector<std::string> rows;
    for (const RETAILERFONT& f : fonts) rows.insert(rows.end(), {f.handle, f.type, f.name});
    EXPECT_EQ(rows, c.rows) << c.answer;
    EXPECT_EQ(why.empty(), c.readable) << c.answer;
  }
  EXPECT_EQ(RetailerQueryValue("My Font & Co"), "My+Font+%26+Co");
  EXPECT_EQ(RetailerQueryValue("caf\xC3\xA9 x", true), "caf+x");
}

TEST(RetailerLookup, BadAnswersEndWithAReason) {
  using Mode = LoopbackServer::Mode;
  LoopbackServer server({
      {"/list", LoopbackServer::Ok("text/plain", "2,10,Alpha,TrueType,11,Beta,OpenType")},
      {"/html", LoopbackServer::Ok("text/html", "<html><body>Moved</body></html>")},
      {"/huge", "HTTP/1.1 200 OK\r\nContent-Length: 10485760\r\n\r\n"},
      {"/endless", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n", Mode::kEndless},
      {"/stall", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n12,", Mode::kStall},
      {"/tofile", "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n"},
      {"/toplain", "HTTP/1.1 302 Found\r\nLocation: http://example.org/x\r\nContent-Length: 0\r\n\r\n"},
      {"/missing", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
  });
  vx::HTTP_REPLY reply;
  EXPECT_EQ(vx::HttpGet(server.Base() + "/list", "text/*", Limits(1 << 20), reply), "");
  EXPECT_EQ(ParseRetailerList(reply.body).size(), 2u);
  EXPECT_EQ(vx::HttpGet(server.Base() + "/html", "text/*", Limits(1 << 20), reply), "");
  std::string why;
  EXPECT_TRUE(ParseRetailerList(reply.body, &why).empty());
  EXPECT_FALSE(why.empty());
  struct Case {
    const char* path;
    const char* reason;  // a part of the reason given
  };
  for (const Case& c : {Case{"/huge", "larger than"},
                        {"/endless", "larger than"},
                        {"/stall", "in time"},
                        {"/tofile", "redirect was refused"},
                        {"/toplain", "not a secure"},
                        {"/missing", "404"}}) {
    const auto start = std::chrono::steady_clock::now();
    const std::string reason = vx::HttpGet(server.Base() + c.path, "text/*", Limits(1 << 20), reply);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.path << ": " << reason;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.path;
  }
  // Only https elsewhere: nothing is sent to a plain http address.
  EXPECT_NE(vx::HttpGet("http://example.org/fontnav", "text/*", Limits(1 << 20), reply).find("not a secure"),
            std::string::npos);
  EXPECT_NE(vx::HttpGet("file:///etc/passwd", "text/*", Limits(1 << 20), reply), "");
}

}  // namespace
