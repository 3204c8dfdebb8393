/*
 * Turns bytes into base64 lines and a service's text reply back into bytes. Both directions shift
 * bits through a small accumulator that survives from call to call, so groups may cross line ends
 * when decoding. DecodeTimeStampReply cuts the reply into lines and feeds them in order to one
 * decoder, which passes from header to data at the first line that looks like base64 and does not
 * go back.
 */
#include "signing/mime_base64.h"

#include <strings.h>

#include <cctype>
#include <cstring>

namespace vx {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(unsigned char c) {
  // strchr also finds the terminating zero, which would give a zero byte the value 64, so it is
  // ruled out first.
  const char* p = c ? std::strchr(kAlphabet, c) : nullptr;
  return p ? int(p - kAlphabet) : -1;
}

bool TokenChar(unsigned char c) {
  return std::isalnum(c) || c == '/' || c == '-' || c == '~' || c == '.' || c == '\\' || c == '_';
}

// The tokens of a header line: runs of token characters; ';' and '=' and
// everything else separate them.
std::vector<std::string> Tokens(const char* line) {
  std::vector<std::string> tokens;
  for (const char* p = line; *p;) {
    if (static_cast<unsigned char>(*p) < 0x20 && *p != '\t') break;  // a control character ends the line
    if (!TokenChar(static_cast<unsigned char>(*p))) {
      ++p;
      continue;
    }
    const char* start = p;
    while (*p && TokenChar(static_cast<unsigned char>(*p))) ++p;
    tokens.emplace_back(start, p);
  }
  return tokens;
}

}  // namespace

// The bytes are not copied; they must stay in place until NextLine has returned null.
void Base64LineEncoder::Start(const uint8_t* bytes, int32_t length) {
  source_ = bytes;
  position_ = 0;
  length_ = length;
  bits_ = 0;
  bitCount_ = 0;
}

const char* Base64LineEncoder::NextLine() {
  count_ = 0;
  line_[0] = 0;
  bool finished = false;
  while (!finished) {
    if (position_ < length_) {
      bits_ = (bits_ << 8) | source_[position_++];
      bitCount_ += 8;
    } else if (bitCount_ == 0) {
      finished = true;
      break;
    } else {
      // Past the end of the input, zero bits fill up the last character two at a time. The single
      // byte 0x41 gives 'Q', leaves two bits, and after two rounds gives another 'Q'; padding
      // makes it "QQ==".
      bits_ <<= 2;
      bitCount_ += 2;
    }
    while (bitCount_ >= 6) {
      line_[count_++] = kAlphabet[(bits_ >> (bitCount_ - 6)) & 0x3F];
      bitCount_ -= 6;
      bits_ &= (1u << bitCount_) - 1;
      // 72 characters are exactly 54 bytes, so no bits are pending when a full line is returned.
      if (count_ == kLineLength) {
        line_[count_] = 0;
        return line_;
      }
    }
  }
  if (count_ == 0) return nullptr;
  while (count_ % 4) line_[count_++] = '=';
  line_[count_] = 0;
  return line_;
}

int ClassifyMimeLine(const char* line) {
  if (!*line || *line == '\n') return 0;
  for (const char* p = line; *p && *p != '\n'; ++p) {
    if (Value(static_cast<unsigned char>(*p)) >= 0 || *p == '=') continue;
    if (*p == ' ') {
      // Blanks may only trail the data; text after them, as in a header line, rules the line out.
      for (const char* q = p; *q && *q != '\n'; ++q)
        if (*q != ' ' && *q != '\t') return -2;
      return 1;
    }
    return -2;
  }
  return 1;
}

int MimeBase64Decoder::DecodeLine(const char* line) {
  for (const char* p = line; *p && *p != '\n' && *p != ' '; ++p) {
    int v = Value(static_cast<unsigned char>(*p));
    if (v < 0) return -1;  // '=' or a stray character ends the data
    bits_ = (bits_ << 6) | uint32_t(v);
    bitCount_ += 6;
    if (bitCount_ >= 8) {
      output.push_back(uint8_t(bits_ >> (bitCount_ - 8)));
      bitCount_ -= 8;
      // Fewer than eight bits remain after each character. "QUI=" yields 0x41 and 0x42, leaves two
      // bits, and stops at '='.
      bits_ &= (1u << bitCount_) - 1;
    }
  }
  return 0;
}

int MimeBase64Decoder::ParseLine(char* line) {
  if (lineMode_ == 0) {
    if (ClassifyMimeLine(line) == 1) {
      lineMode_ = 1;
      if (notBase64_) return 0;
      contentTypeContinues_ = false;
      return DecodeLine(line);
    }
    std::vector<std::string> tokens = Tokens(line);
    if (tokens.empty()) return 0;
    if (strcasecmp(tokens[0].c_str(), "Content-transfer-encoding") == 0) {
      contentTypeContinues_ = false;
      notBase64_ = true;
      for (size_t i = 1; i < tokens.size(); ++i)
        if (strcasecmp(tokens[i].c_str(), "base64") == 0) notBase64_ = false;
      return 0;
    }
    if (strcasecmp(tokens[0].c_str(), "Content-Type") == 0 || contentTypeContinues_) contentTypeContinues_ = true;
    return 0;
  }
  // '+' is the lowest base64 character, so a line starting below it holds no data. It is skipped
  // between whole groups but ends the decoding when bits are pending.
  if (static_cast<unsigned char>(line[0]) < '+') return bitCount_ ? -1 : 0;
  contentTypeContinues_ = false;
  return DecodeLine(line);
}

// Taken by value because the line ends are overwritten with zeros in place.
std::vector<uint8_t> DecodeTimeStampReply(std::string text) {
  MimeBase64Decoder decoder;
  char* p = text.data();
  char* end = p + text.size();
  while (p < end && *p) {
    if (*p == '\r' || *p == '\n') {
      ++p;
      continue;
    }
    char* start = p;
    while (p < end && *p && *p != '\r' && *p != '\n') ++p;
    // Noted before the line end is overwritten, since the zero written next would otherwise look
    // like the end of the text.
    bool last = p >= end || !*p;
    if (!last) *p++ = 0;
    if (decoder.ParseLine(start) < 0 || last) break;
  }
  return std::move(decoder.output);
}

}  // namespace vx
