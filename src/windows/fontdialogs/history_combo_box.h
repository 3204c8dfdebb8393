// CHistoryComboBox: a combo box whose items are the texts last entered
// (newest first, each once without regard to letter case) followed by a
// few fixed items ("-", Clear, Browse…). The history is kept in the
// settings store under numbered keys and survives the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/buttons/combo_wrappers.h"

// The history rule on a plain list: a folder gets a trailing "/"; an equal
// text (ignoring case) moves to the top; beyond `maximum` texts the oldest
// goes before the insertion, so the list holds at most maximum + 1.
void AddToHistoryList(std::vector<std::string>& history, std::string text, bool folder, size_t maximum);

class CHistoryComboBox : public CComboBox {
 public:
  // Fixed items after the history; they are never removed.
  void AddFixedItem(const std::string& text);
  void AddToHistory(const std::string& text, bool folder);
  // Reads prefix0, prefix1, … of the section up to the first empty value
  // (at most maxHistory) so that prefix0 ends on top.
  void LoadHistory(const char* section, const char* prefix, bool folder);
  // Writes prefix0 to prefix9: the history's texts, empty past its end.
  void SaveHistory(const char* section, const char* prefix) const;

  const std::vector<std::string>& History() const { return history_; }
  // Whether the item is one of the fixed ones, and which (0 first).
  int32_t FixedIndex(int32_t item) const;

  size_t maxHistory = 10;

 private:
  void Rebuild();
  std::vector<std::string> history_;
  std::vector<std::string> fixed_;
};
