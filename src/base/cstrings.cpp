/*
 * Keeps an ordered list of owned string copies in a vector, taking a null text as the empty string
 * when adding, inserting or searching.
 */
#include "base/cstrings.h"

const char* CStrings::GetAt(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return entries_[size_t(index)].c_str();
}

int32_t CStrings::Add(const char* text) {
  entries_.emplace_back(text ? text : "");
  return GetCount() - 1;
}

int32_t CStrings::InsertAt(int32_t index, const char* text) {
  if (index < 0) index = 0;
  if (index > GetCount()) index = GetCount();
  entries_.emplace(entries_.begin() + index, text ? text : "");
  return index;
}

int32_t CStrings::Find(const char* text) const {
  // The view compares length and bytes without building a string for the search.
  std::string_view wanted(text ? text : "");
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i] == wanted) return int32_t(i);
  return -1;
}

void CStrings::RemoveAt(int32_t index) {
  if (index >= 0 && index < GetCount()) entries_.erase(entries_.begin() + index);
}
