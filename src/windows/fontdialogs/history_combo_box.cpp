/*
 * Keeps a newest-first list of entered texts and mirrors it, followed by the fixed items, in a
 * combo box. The two vectors are the master copy; after a change to the history, Rebuild refills
 * the box from them. Loading and saving go through the profile store and do nothing when there is
 * none.
 */
#include "windows/fontdialogs/history_combo_box.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "framework/settings/profile_store.h"

namespace {

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // unsigned char parameters keep std::tolower defined for bytes above 127.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The settings key of history entry n.
std::string HistoryKey(const char* prefix, size_t n) {
  char key[128];
  std::snprintf(key, sizeof key, "%s%zu", prefix, n);
  return key;
}

}  // namespace

void AddToHistoryList(std::vector<std::string>& history, std::string text, bool folder, size_t maximum) {
  // The slash is added before the search, so "a" and "a/" count as the same folder. An empty
  // folder becomes "/".
  if (folder && (text.empty() || text.back() != '/')) text += '/';
  const auto same = std::find_if(history.begin(), history.end(),
                                 [&](const std::string& item) { return SameTextIgnoringCase(item, text); });
  // Erasing the duplicate before trimming means that re-entering a listed text does not push out
  // an older one.
  if (same != history.end()) history.erase(same);
  while (history.size() > maximum) history.pop_back();
  history.insert(history.begin(), std::move(text));
}

void CHistoryComboBox::AddFixedItem(const std::string& text) {
  fixed_.push_back(text);
  // This appends straight to the box, while fixed_ keeps the text for later rebuilds.
  AddString(text.c_str());
}

int32_t CHistoryComboBox::FixedIndex(int32_t item) const {
  // Fixed items start right after the history: with 3 history texts and 2 fixed items, item 3
  // gives 0, item 4 gives 1, and items 2 and 5 give -1.
  const int32_t first = int32_t(history_.size());
  return item >= first && item < first + int32_t(fixed_.size()) ? item - first : -1;
}

void CHistoryComboBox::AddToHistory(const std::string& text, bool folder) {
  AddToHistoryList(history_, text, folder, maxHistory);
  Rebuild();
}

void CHistoryComboBox::LoadHistory(const char* section, const char* prefix, bool folder) {
  CProfileStore* store = AfxGetProfileStore();
  if (!store) return;
  std::vector<std::string> read;
  for (size_t n = 0; n < maxHistory; ++n) {
    const std::string value = store->GetString(section, HistoryKey(prefix, n).c_str(), "").c_str();
    if (value.empty()) break;
    read.push_back(value);
  }
  // Each insertion goes on top, so the texts are added from last to first. They join whatever the
  // history already holds.
  for (auto it = read.rbegin(); it != read.rend(); ++it) AddToHistoryList(history_, *it, folder, maxHistory);
  Rebuild();
}

void CHistoryComboBox::SaveHistory(const char* section, const char* prefix) const {
  CProfileStore* store = AfxGetProfileStore();
  if (!store) return;
  // Writing empty texts past the end wipes entries left from a longer list; LoadHistory stops at
  // the first of them.
  for (size_t n = 0; n < 10; ++n)
    store->WriteString(section, HistoryKey(prefix, n).c_str(), n < history_.size() ? history_[n].c_str() : "");
}

void CHistoryComboBox::Rebuild() {
  if (!GetComboPane()) return;
  // The edit text is put aside and restored, because resetting a combo box also clears what the
  // user has typed.
  CRefString text;
  GetWindowText(text);
  ResetContent();
  for (const std::string& item : history_) AddString(item.c_str());
  for (const std::string& item : fixed_) AddString(item.c_str());
  SetWindowText(text.c_str());
}
