// The text codecs of the time-stamp exchange: a base64 encoder that cuts
// its output into lines of 72 characters, and a decoder of a service's
// reply, base64 lines that may follow MIME header lines. Neither raises
// errors: the decoder keeps what it decoded up to the end of useful data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

class Base64LineEncoder {
 public:
  static constexpr int kLineLength = 72;
  void Start(const uint8_t* bytes, int32_t length);
  // The next line (valid until the next call), or null at the end.
  const char* NextLine();
  void Finish() {}

 private:
  const uint8_t* source_ = nullptr;
  int32_t position_ = 0;
  int32_t length_ = 0;
  char line_[256] = {};
  int32_t count_ = 0;
  uint32_t bits_ = 0;
  int32_t bitCount_ = 0;
};

class MimeBase64Decoder {
 public:
  // Handles one line of the reply: 0 to go on, -1 to stop.
  int ParseLine(char* line);
  std::vector<uint8_t> output;

 private:
  int DecodeLine(const char* line);
  int lineMode_ = 0;  // 0 header lines, 1 data lines
  bool notBase64_ = false;
  bool contentTypeContinues_ = false;
  uint32_t bits_ = 0;
  int32_t bitCount_ = 0;
};

// 1 for a line of base64 data, 0 for an empty line, -2 for anything else.
int ClassifyMimeLine(const char* line);

// The bytes of a reply text (header lines, then base64 lines); empty when
// it holds no data.
std::vector<uint8_t> DecodeTimeStampReply(std::string text);

}  // namespace vx
