// Cycles of lookup calls: a depth-first search over the calls, and the
// calls of a binary layout table read from its contextual subtables
// (context and chained context, also behind extension subtables).
#include "opentype/lookup_cycle.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "opentype/layout_table_bytes.h"

std::string CallCycle(const std::map<std::string, std::set<std::string>>& calls) {
  // A lookup reached again while it is on the path closes a cycle.
  std::map<std::string_view, int> state;  // 1 on the path, 2 done
  std::vector<std::string_view> path;
  std::string found;
  auto visit = [&](auto& self, std::string_view name) -> bool {
    state[name] = 1;
    path.push_back(name);
    auto it = calls.find(std::string(name));
    if (it != calls.end())
      for (const std::string& next : it->second) {
        if (state[next] == 1) {
          auto from = std::find(path.begin(), path.end(), std::string_view(next));
          for (; from != path.end(); ++from) found += std::string(*from) + " -> ";
          found += next;
          return true;
        }
        if (state[next] == 0 && self(self, next)) return true;
      }
    path.pop_back();
    state[name] = 2;
    return false;
  };
  for (const auto& [name, callees] : calls)
    if (state[name] == 0 && visit(visit, name)) break;
  return found;
}

namespace {

// The lookup indices that a sequence of lookup records names.
void AddRecords(const LayoutTableBytes& t, size_t at, uint16_t count, std::set<std::string>& out) {
  if (!t.Has(at, size_t(count) * 4)) return;
  for (uint16_t i = 0; i < count; ++i) out.insert(std::to_string(t.U16(at + 4 * size_t(i) + 2)));
}

// A rule of a context subtable (formats 1 and 2): glyph count, record
// count, the input after the first glyph, the records.
void AddRule(const LayoutTableBytes& t, size_t rule, std::set<std::string>& out) {
  const uint16_t glyphs = t.U16(rule), records = t.U16(rule + 2);
  AddRecords(t, rule + 4 + 2 * size_t(glyphs > 0 ? glyphs - 1 : 0), records, out);
}

// A rule of a chained context subtable: backtrack, input, lookahead, then
// the records.
void AddChainRule(const LayoutTableBytes& t, size_t rule, std::set<std::string>& out) {
  size_t at = rule;
  at += 2 + 2 * size_t(t.U16(at));
  const uint16_t input = t.U16(at);
  at += 2 + 2 * size_t(input > 0 ? input - 1 : 0);
  at += 2 + 2 * size_t(t.U16(at));
  AddRecords(t, at + 2, t.U16(at), out);
}

void AddSubtable(const LayoutTableBytes& t, size_t at, uint16_t type, bool gpos, int depth,
                 std::set<std::string>& out) {
  const uint16_t context = gpos ? 7 : 5, chained = gpos ? 8 : 6, extension = gpos ? 9 : 7;
  const uint16_t format = t.U16(at);
  if (type == extension) {
    // An extension subtable holding another extension is not followed.
    if (format == 1 && depth == 0) AddSubtable(t, at + t.U32(at + 4), t.U16(at + 2), gpos, depth + 1, out);
    return;
  }
  if (type == context) {
    if (format == 1 || format == 2) {
      const size_t offsets = at + (format == 1 ? 6 : 8);
      ForEachContextRule(t, at, offsets, t.U16(offsets - 2), [&](size_t rule) { AddRule(t, rule, out); });
    } else if (format == 3) {
      AddRecords(t, at + 6 + 2 * size_t(t.U16(at + 2)), t.U16(at + 4), out);
    }
  } else if (type == chained) {
    if (format == 1 || format == 2) {
      const size_t offsets = at + (format == 1 ? 6 : 12);
      ForEachContextRule(t, at, offsets, t.U16(offsets - 2), [&](size_t rule) { AddChainRule(t, rule, out); });
    } else if (format == 3) {
      size_t p = at + 2;
      for (int part = 0; part < 3; ++part) p += 2 + 2 * size_t(t.U16(p));
      AddRecords(t, p + 2, t.U16(p), out);
    }
  }
}

}  // namespace

std::string BinaryLookupCycle(const uint8_t* table, size_t size, bool gpos) {
  if (!table || size < 10) return "";
  const LayoutTableBytes t(table, size);
  const size_t list = t.U16(8);
  if (!list) return "";
  const uint16_t count = t.U16(list);
  std::map<std::string, std::set<std::string>> calls;
  for (uint16_t i = 0; i < count && t.Spend(); ++i) {
    const uint16_t offset = t.U16(list + 2 + 2 * size_t(i));
    if (!offset) continue;
    const size_t lookup = list + offset;
    const uint16_t type = t.U16(lookup), subtables = t.U16(lookup + 4);
    std::set<std::string>& out = calls[std::to_string(i)];
    for (uint16_t s = 0; s < subtables && t.Spend(); ++s)
      if (const uint16_t sub = t.U16(lookup + 6 + 2 * size_t(s))) AddSubtable(t, lookup + sub, type, gpos, 0, out);
  }
  return CallCycle(calls);
}
