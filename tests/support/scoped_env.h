// An environment variable set (or, for null, taken away) for one scope.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Saves a variable's value, changes it, and restores the old state on destruction, telling unset
// from empty.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before the change, since setenv may invalidate what getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Not copied: the name must outlive this object.
  const char* name_;
  std::optional<std::string> old_;
};
