// The base64 line encoder of time-stamp requests and the decoder of the
// service's replies.
#include "signing/mime_base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vx;

namespace {

std::vector<std::string> Lines(const std::string& data) {
  Base64LineEncoder e;
  e.Start(reinterpret_cast<const uint8_t*>(data.data()), int32_t(data.size()));
  std::vector<std::string> lines;
  while (const char* line = e.NextLine()) lines.emplace_back(line);
  e.Finish();
  return lines;
}

std::string Decoded(const std::string& reply) {
  std::vector<uint8_t> b = DecodeTimeStampReply(reply);
  return std::string(b.begin(), b.end());
}

}  // namespace

TEST(Base64Lines, Encoding) {
  EXPECT_EQ(Lines("abc"), std::vector<std::string>{"YWJj"});
  EXPECT_EQ(Lines("ab"), std::vector<std::string>{"YWI="});
  EXPECT_EQ(Lines("a"), std::vector<std::string>{"YQ=="});
  EXPECT_TRUE(Lines("").empty());
  std::vector<std::string> one = Lines(std::string(54, 'x'));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].size(), 72u);
  std::vector<std::string> two = Lines(std::string(55, 'x'));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1], "eA==");
  // The lines together are the plain base64 text of the input.
  std::string all;
  for (const auto& l : Lines(std::string(200, '\xC3'))) all += l;
  std::string back = Decoded(all);
  EXPECT_EQ(back, std::string(200, '\xC3'));
}

TEST(Base64Lines, RepliesWithAndWithoutHeaders) {
  const std::string data(100, 'Q');
  std::string body;
  for (const auto& l : Lines(data)) body += l + "\r\n";
  EXPECT_EQ(Decoded(body), data);
  EXPECT_EQ(Decoded(body.substr(0, body.size() - 2)), data);  // no final line break
  EXPECT_EQ(Decoded("Content-Type: application/octet-stream\r\nContent-transfer-encoding: base64\r\n\r\n" + body),
            data);
  // With another transfer encoding the first data line is passed over.
  std::vector<std::string> lines = Lines(data);
  std::string seven =
      "Content-Type: text/plain\r\nContent-Transfer-Encoding: 7bit\r\n\r\n" + lines[0] + "\r\n" + lines[1];
  EXPECT_EQ(Decoded(seven), data.substr(54));
  EXPECT_EQ(Decoded("QUJD\r\nQUJD REVG\r\nQUJD"), "ABCABCABC");
  EXPECT_EQ(Decoded("QQ==\r\nQUJD"), "A");  // '=' ends the data
  EXPECT_TRUE(Decoded("<html><body>Not found</body></html>").size() < 4);
  EXPECT_TRUE(Decoded("").empty());
}
