// The exception object that the window platform throws for a missing
// object, a failed call or a refused request: a Mac error code (an OSErr or
// a four-character code such as 'nilP').
#pragma once

#include <cstdint>
#include <exception>

class LException : public std::exception {
 public:
  explicit LException(int32_t code) : code_(code) {}
  int32_t GetErrorCode() const { return code_; }
  const char* what() const noexcept override { return "window platform error"; }

 private:
  int32_t code_;
};
