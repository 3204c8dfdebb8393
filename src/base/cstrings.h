// CStrings: a list of C strings, each stored with its terminator. Indices
// are 0-based. A pointer from GetAt stays valid until the next change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CStrings {
 public:
  int32_t GetCount() const { return int32_t(entries_.size()); }
  // The entry's text; null for an index out of range.
  const char* GetAt(int32_t index) const;
  // Appends the text; returns its index.
  int32_t Add(const char* text);
  // Inserts before index (appends past the end); returns the entry's index.
  int32_t InsertAt(int32_t index, const char* text);
  // Index of the entry equal to the text, -1 when absent.
  int32_t Find(const char* text) const;
  void RemoveAt(int32_t index);
  void RemoveAll() { entries_.clear(); }

 private:
  std::vector<std::string> entries_;
};
