// KERNRIGHTLIST: the right-hand glyphs of a glyph's kerning pairs, in pair
// order, with a lookup of a right-hand glyph's pair that stays fast for
// thousands of pairs.
//
// Readers use `count` and `data` as they would an array's; every change
// goes through the operations below (data points to const, so writing an
// element does not compile), which keep the lookup's index true. The
// index is a sorted copy of (glyph, pair) made on first lookup once a
// glyph has many pairs; pairs appended since are searched one by one until
// there are enough of them to merge in, so that appending pair after pair
// (a reader, a kerning assistant) and looking each one up stays near
// linear. Other changes (removal, insertion, replacement) drop the index;
// the next lookup makes it again. Looking up is safe from several threads
// at once (the index is made under a lock); changing is not, as for any
// array of the model.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/exarray.h"

class KERNRIGHTLIST {
  EXARRAY<int> items_;  // the pairs' glyphs; first, since `count` refers to it

 public:
  const int* data = nullptr;  // the right-hand glyphs, `count` of them (read only)
  const int32_t& count = items_.count;

  KERNRIGHTLIST() = default;
  KERNRIGHTLIST(const KERNRIGHTLIST& other);
  KERNRIGHTLIST& operator=(const KERNRIGHTLIST& other);

  // The first pair whose right-hand glyph is `right`, -1 when none.
  int Find(int right) const;

  void Append(int right);
  void Append(const int* rights, int n);
  void InsertAt(int index, int right);  // at or past the end: appended
  void Set(int index, int right);       // index within the pairs
  // Removes n pairs at index (past the end: cut at index); `compact` gives
  // unused room back as the array's RemoveAt does.
  void RemoveAt(int index, int n = 1, bool compact = false);
  // No pairs, and no memory held.
  void Clear();
  void Assign(const KERNRIGHTLIST& other);

  // Lists shorter than this are searched one by one.
  static constexpr int kIndexFrom = 24;

 private:
  // Takes data from the array, and drops the index.
  void Changed();
  void Synced() { data = items_.data; }
  void MakeIndex() const;

  // (right-hand glyph, pair) of the first `indexed_` pairs, sorted.
  mutable std::vector<std::pair<int, int>> index_;
  mutable int32_t indexed_ = 0;
};
